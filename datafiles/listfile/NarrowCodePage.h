#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace parlune {

// The system's narrow code page, in which the data files are stored.
//
// Conversions reuse the converters held here, so one code page must not be
// used from two threads at once.
class NarrowCodePage {
public:
    // The system's code page: the ANSI code page on Windows, UTF-8 elsewhere
    // under every locale.
    static NarrowCodePage system();

    // An ICU converter name such as "UTF-8" or "windows-932"; throws
    // std::invalid_argument for a name ICU does not know.
    explicit NarrowCodePage(std::string name);
    ~NarrowCodePage();
    NarrowCodePage(NarrowCodePage&&) noexcept;
    NarrowCodePage& operator=(NarrowCodePage&&) noexcept;

    const std::string& name() const { return name_; }
    bool isUtf8() const { return utf8_; }

    // Appends the UTF-8 form of narrow text to out. Text that is not valid in
    // this code page is taken as CP932 when this code page is UTF-8; bytes
    // invalid even then become U+FFFD.
    void appendUtf8(std::string_view narrow, std::string& out) const;

    // The same without a copy where none is needed: narrow itself when it
    // already is UTF-8 (valid UTF-8 in a UTF-8 code page, or ASCII in one
    // that holds ASCII as it is), else its conversion, held in buffer (which
    // is overwritten).
    std::string_view toUtf8(std::string_view narrow, std::string& buffer) const;

    // Whether narrow reads as itself, so needs no converting: valid UTF-8 in
    // a UTF-8 code page, or ASCII in one that holds ASCII as it is. Any part
    // cut from such text at ASCII bytes reads as itself too.
    bool readsAsItself(std::string_view narrow) const { return isAlreadyUtf8(narrow); }

    // Appends the narrow form of UTF-8 text to out; false when some character
    // has no narrow form (out then holds part of the text).
    bool appendNarrow(std::string_view utf8, std::string& out) const;

private:
    struct ConverterDeleter { void operator()(UConverter* converter) const; };
    using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

    bool isAlreadyUtf8(std::string_view narrow) const;
    void convertToUtf8(std::string_view narrow, std::string& out) const;

    std::string name_;
    bool utf8_ = true;
    Converter narrow_;  // this code page, unless it is UTF-8
    Converter cp932_;   // fallback for text that is not UTF-8
    Converter unicode_; // the UTF-8 side of every conversion
    // The narrow converter moves 0x1A, 0x1C and 0x7F as IBM PCs do, and
    // they are swapped back to ASCII as Windows has them.
    bool keepAsciiControls_ = false;
    // ASCII reads and writes as itself, so ASCII text needs no converting.
    bool asciiCompatible_ = false;
};

}  // namespace parlune
