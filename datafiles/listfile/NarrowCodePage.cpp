#include "datafiles/listfile/NarrowCodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace parlune {
namespace {

// ICU's name for Microsoft's CP932 (ibm-943_P15A-2003): 0x5C is a backslash
// and 0x8160 a full-width tilde, as on Windows.
constexpr const char* cp932Name = "windows-932";

bool isAscii(std::string_view text)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    for (; end - begin >= 8; begin += 8) {
        std::uint64_t word;
        std::memcpy(&word, begin, sizeof word);
        if (word & 0x8080808080808080u) return false;
    }
    for (; begin != end; ++begin) {
        if (*begin & 0x80) return false;
    }
    return true;
}

// Well-formed UTF-8 as the Unicode Standard's table 3-7 has it (no overlong
// forms, no surrogates, nothing past U+10FFFF), checked by a DFA whose
// states are bit offsets into one 64-bit word of next states per byte, so a
// step is one shift. Branching on lead bytes took twice as long as the rest
// of reading a file.
namespace utf8 {

enum State : unsigned {
    accept = 0, reject = 6, need1 = 12, need2 = 18, need3 = 24,
    afterE0 = 30, afterED = 36, afterF0 = 42, afterF4 = 48,
};

constexpr std::array<std::uint64_t, 256> transitions = [] {
    constexpr unsigned states[] = {accept, reject, need1,   need2,  need3,
                                   afterE0, afterED, afterF0, afterF4};
    std::array<std::uint64_t, 256> table{};
    for (auto& next : table) {
        for (unsigned state : states) next |= std::uint64_t{reject} << state;
    }
    auto on = [&table](unsigned from, unsigned first, unsigned last, unsigned to) {
        for (unsigned byte = first; byte <= last; ++byte) {
            table[byte] &= ~(std::uint64_t{63} << from);
            table[byte] |= std::uint64_t{to} << from;
        }
    };
    on(accept, 0x00, 0x7F, accept);
    on(accept, 0xC2, 0xDF, need1);
    on(accept, 0xE0, 0xE0, afterE0);
    on(accept, 0xE1, 0xEC, need2);
    on(accept, 0xED, 0xED, afterED);
    on(accept, 0xEE, 0xEF, need2);
    on(accept, 0xF0, 0xF0, afterF0);
    on(accept, 0xF1, 0xF3, need3);
    on(accept, 0xF4, 0xF4, afterF4);
    on(need1, 0x80, 0xBF, accept);
    on(need2, 0x80, 0xBF, need1);
    on(need3, 0x80, 0xBF, need2);
    on(afterE0, 0xA0, 0xBF, need1);
    on(afterED, 0x80, 0x9F, need1);
    on(afterF0, 0x90, 0xBF, need2);
    on(afterF4, 0x80, 0x8F, need2);
    return table;
}();

}  // namespace utf8

bool isValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    unsigned state = utf8::accept;
    while (p != end) {
        // Most text is ASCII: step over it a word at a time, and straight
        // to the first byte that is not.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t high = word & 0x8080808080808080u;
            if (high != 0) {
                if constexpr (std::endian::native == std::endian::little) {
                    p += std::countr_zero(high) / 8;
                }
                break;
            }
            p += 8;
        }
        if (p == end) break;
        // Then character by character until ASCII follows a whole one:
        // the two- and three-byte forms with no range of their own (all of
        // Japanese but a few) at once, any other byte by byte.
        do {
            if (state == utf8::accept && end - p >= 3) {
                const bool twoBytes = *p >= 0xC2 && *p <= 0xDF && (p[1] & 0xC0) == 0x80;
                if (twoBytes) {
                    p += 2;
                    continue;
                }
                const bool threeBytes = *p >= 0xE1 && *p <= 0xEF && *p != 0xED &&
                                        (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80;
                if (threeBytes) {
                    p += 3;
                    continue;
                }
            }
            state = (utf8::transitions[*p++] >> state) & 63;
            if (state == utf8::reject) return false;
        } while (p != end && (*p >= 0x80 || state != utf8::accept));
    }
    return state == utf8::accept;
}

// The five single bytes Windows reads in CP932 by its best-fit table,
// though the code page assigns them nothing; they must come back as the
// same bytes when written in CP932 again.
constexpr std::array<std::pair<unsigned char, UChar>, 5> cp932BestFit = {{
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
}};

// Set as a callback's context on converters of CP932.
constexpr int bestFitContext = 0;

// Invalid bytes become U+FFFD; ICU's own substitute is U+001A for a single
// byte, which would pass for a control character.
void replaceInvalid(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                    int32_t length, UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) return;
    UChar replacement = 0xFFFD;
    if (context == &bestFitContext && length == 1) {
        for (const auto& [byte, character] : cp932BestFit)
            if (static_cast<unsigned char>(bytes[0]) == byte) replacement = character;
    }
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

// Stops at a character the code page cannot hold, as ICU's own stop does,
// except for those CP932 reads by best fit.
void stopUnlessBestFit(const void* context, UConverterFromUnicodeArgs* args, const UChar*,
                       int32_t, UChar32 character, UConverterCallbackReason reason,
                       UErrorCode* error)
{
    if (context != &bestFitContext || reason != UCNV_UNASSIGNED) return;
    for (const auto& [byte, bestFit] : cp932BestFit) {
        if (character == bestFit) {
            const char narrow = static_cast<char>(byte);
            *error = U_ZERO_ERROR;
            ucnv_cbFromUWriteBytes(args, &narrow, 1, 0, error);
            return;
        }
    }
}

UConverter* openConverter(const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    if (U_FAILURE(error)) {
        throw std::invalid_argument(std::string("unknown code page: ") + name);
    }
    // Whatever name it was asked by (Shift_JIS, CP932, windows-31j...).
    static const std::string cp932Canonical = [] {
        UErrorCode openError = U_ZERO_ERROR;
        UConverter* cp932 = ucnv_open(cp932Name, &openError);
        std::string canonical = U_SUCCESS(openError) ? ucnv_getName(cp932, &openError) : "";
        ucnv_close(cp932);
        return canonical;
    }();
    const bool cp932 = ucnv_getName(converter, &error) == cp932Canonical;
    const void* context = cp932 ? &bestFitContext : nullptr;
    ucnv_setToUCallBack(converter, replaceInvalid, context, nullptr, nullptr, &error);
    ucnv_setFromUCallBack(converter, stopUnlessBestFit, context, nullptr, nullptr, &error);
    return converter;
}

bool movesAsciiControls(UConverter* converter)
{
    static constexpr char controls[] = {0x1A, 0x1C, 0x7F};
    std::array<UChar, 8> unicode{};
    UErrorCode error = U_ZERO_ERROR;
    const auto length = ucnv_toUChars(converter, unicode.data(), unicode.size(), controls,
                                      sizeof controls, &error);
    ucnv_reset(converter);
    return U_SUCCESS(error) && length == 3 && unicode[0] == 0x1C && unicode[1] == 0x7F &&
           unicode[2] == 0x1A;
}

// ICU's CP932 puts three controls where IBM PCs have them: byte 0x1A is
// U+001C, 0x1C is U+007F and 0x7F is U+001A. Windows keeps them as ASCII.
// They are single bytes on both sides and nothing else maps to them, so
// swapping them in the UTF-8 before or after ICU gives the Windows mapping.
char fromIbmControl(char byte)
{
    switch (byte) {
    case 0x1C: return 0x1A;
    case 0x7F: return 0x1C;
    case 0x1A: return 0x7F;
    default: return byte;
    }
}

char toIbmControl(char byte)
{
    switch (byte) {
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    case 0x7F: return 0x1A;
    default: return byte;
    }
}

bool hasMovedControl(std::string_view text)
{
    for (const char control : {'\x1A', '\x1C', '\x7F'}) {
        if (std::memchr(text.data(), control, text.size()) != nullptr) return true;
    }
    return false;
}

// Converts all of in, appending to out; false when a callback stopped it.
// growth, the expected ratio of output to input size, only saves regrowing.
bool convertAppend(UConverter* to, UConverter* from, std::string_view in, std::string& out,
                   double growth)
{
    if (in.empty()) return true;
    std::array<UChar, 1024> pivot;
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* source = in.data();
    const char* const sourceLimit = in.data() + in.size();
    std::size_t written = out.size();
    out.resize(written + static_cast<std::size_t>(static_cast<double>(in.size()) * growth) + 16);
    bool reset = true;
    for (;;) {
        char* target = out.data() + written;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, sourceLimit,
                       pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(),
                       reset, true, &error);
        written = static_cast<std::size_t>(target - out.data());
        reset = false;
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(written);
        return U_SUCCESS(error);
    }
}

}  // namespace

void NarrowCodePage::ConverterDeleter::operator()(UConverter* converter) const
{
    ucnv_close(converter);
}

NarrowCodePage NarrowCodePage::system()
{
#ifdef _WIN32
    return NarrowCodePage("windows-" + std::to_string(GetACP()));
#else
    // UTF-8 whatever the locale: which locale the user runs under must not
    // change a byte of the files.
    return NarrowCodePage("UTF-8");
#endif
}

NarrowCodePage::NarrowCodePage(std::string name) : name_(std::move(name))
{
    Converter requested(openConverter(name_.c_str()));
    UErrorCode error = U_ZERO_ERROR;
    const std::string_view canonical = ucnv_getName(requested.get(), &error);
    // Plain ASCII would lose every other character; UTF-8 keeps them.
    utf8_ = canonical == "UTF-8" || canonical == "US-ASCII";
    if (utf8_) {
        unicode_ = canonical == "UTF-8" ? std::move(requested) : Converter(openConverter("UTF-8"));
        cp932_.reset(openConverter(cp932Name));
    } else {
        narrow_ = std::move(requested);
        unicode_.reset(openConverter("UTF-8"));
    }
    // The UTF-8 side reads items when writing: a malformed one must stop it.
    ucnv_setToUCallBack(unicode_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
    keepAsciiControls_ = movesAsciiControls(utf8_ ? cp932_.get() : narrow_.get());
    // Most code pages, CP932 among them once its controls are mended, hold
    // ASCII as it is.
    if (!utf8_) {
        std::string ascii(0x80, '\0');
        for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
        std::string decoded, encoded;
        convertToUtf8(ascii, decoded);
        asciiCompatible_ = decoded == ascii && appendNarrow(ascii, encoded) && encoded == ascii;
    }
}

NarrowCodePage::~NarrowCodePage() = default;
NarrowCodePage::NarrowCodePage(NarrowCodePage&&) noexcept = default;
NarrowCodePage& NarrowCodePage::operator=(NarrowCodePage&&) noexcept = default;

void NarrowCodePage::convertToUtf8(std::string_view narrow, std::string& out) const
{
    const std::size_t start = out.size();
    // Two bytes of CP932 make three of UTF-8.
    convertAppend(unicode_.get(), utf8_ ? cp932_.get() : narrow_.get(), narrow, out, 1.5);
    if (keepAsciiControls_ && hasMovedControl(std::string_view(out).substr(start))) {
        const auto from = out.begin() + static_cast<std::ptrdiff_t>(start);
        std::transform(from, out.end(), from, fromIbmControl);
    }
}

bool NarrowCodePage::isAlreadyUtf8(std::string_view narrow) const
{
    if (utf8_) return isValidUtf8(narrow);
    return asciiCompatible_ && isAscii(narrow);
}

std::string_view NarrowCodePage::toUtf8(std::string_view narrow, std::string& buffer) const
{
    if (isAlreadyUtf8(narrow)) return narrow;
    buffer.clear();
    convertToUtf8(narrow, buffer);
    return buffer;
}

void NarrowCodePage::appendUtf8(std::string_view narrow, std::string& out) const
{
    if (isAlreadyUtf8(narrow)) {
        out.append(narrow);
        return;
    }
    convertToUtf8(narrow, out);
}

bool NarrowCodePage::appendNarrow(std::string_view utf8, std::string& out) const
{
    const bool ascii = !utf8_ && isAscii(utf8);
    if (utf8_ || (asciiCompatible_ && ascii)) {
        out.append(utf8);
        return true;
    }
    const std::size_t start = out.size();
    bool converted;
    if (keepAsciiControls_ && hasMovedControl(utf8)) {
        std::string moved(utf8);
        std::transform(moved.begin(), moved.end(), moved.begin(), toIbmControl);
        converted = convertAppend(narrow_.get(), unicode_.get(), moved, out, 1.0);
    } else {
        converted = convertAppend(narrow_.get(), unicode_.get(), utf8, out, 1.0);
    }
    if (!converted) return false;
    if (ascii) return true;
    // ICU drops default-ignorable characters (U+200B, U+00AD, ...) it cannot
    // map instead of stopping, so only reading the bytes back shows that
    // every character made it.
    std::string back;
    convertToUtf8(std::string_view(out).substr(start), back);
    return back == utf8;
}

}  // namespace parlune
