/*
 * Tells whether an address is a script by matching its start against a scheme name, skipping
 * ignored characters in place rather than building a stripped copy.
 */
#include "browser/ScriptAddress.h"

#include <string_view>

namespace parlune {

namespace {

bool readsAs(const wxString& address, std::string_view scheme)
{
    const auto at = [&](std::size_t i) { return address[i].GetValue(); };
    std::size_t begin = 0;
    std::size_t end = address.length();
    // C0 controls and space, as a URL parser strips them from both ends.
    while (begin < end && at(begin) <= ' ')
        ++begin;
    while (end > begin && at(end - 1) <= ' ')
        --end;
    std::size_t matched = 0;
    // A tab or line break uses up no scheme character, so "Java", a tab and "Script:1" match all
    // 11 characters of "javascript:". An address that ends early, such as "java", leaves matched
    // short.
    for (std::size_t i = begin; i < end && matched < scheme.size(); ++i) {
        auto c = at(i);
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != static_cast<unsigned char>(scheme[matched]))
            return false;
        ++matched;
    }
    return matched == scheme.size();
}

}  // namespace

bool isScriptAddress(const wxString& address)
{
#ifdef _WIN32
    if (readsAs(address, "vbscript:"))
        return true;
#endif
    return readsAs(address, "javascript:");
}

}  // namespace parlune
