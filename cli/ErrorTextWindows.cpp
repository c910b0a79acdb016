/*
 * Asks Windows itself for a system error's message in UTF-16, trims its end and returns it in
 * UTF-8.
 */
#include "cli/ErrorText.h"

#include <windows.h>

#include <memory>

#include "cli/WideTextWindows.h"

namespace parlune {
namespace {

struct LocalDeleter {
    void operator()(wchar_t* memory) const { ::LocalFree(memory); }
};

}  // namespace

std::string errorText(const std::error_code& error)
{
    // The values of other categories, such as errno's, would be looked up as unrelated Windows
    // errors.
    if (error.category() != std::system_category()) return error.message();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    // Frees the buffer FormatMessageW allocated on every way out; a null text is not freed.
    const std::unique_ptr<wchar_t, LocalDeleter> owned(text);
    if (length == 0) return error.message();
    std::wstring_view wide(text, length);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.remove_suffix(1);
    return utf8OfWide(wide);
}

}  // namespace parlune
