#pragma once

#include <cstdint>
#include <string_view>

namespace parlune {

// The translations of a compiled message catalogue (a GNU .mo file, as
// msgfmt writes it), looked up in place: the bytes must outlive it. Used
// where no gettext library is at hand, with the catalogue built into the
// program.
class Catalogue {
public:
    // An empty catalogue when the bytes are not one.
    explicit Catalogue(std::string_view bytes);

    bool empty() const { return count_ == 0; }

    // The translation, or nullptr when the catalogue has none (then the
    // English text is the one to show).
    const char* find(const char* english) const;
    const char* findPlural(const char* singular, unsigned long count) const;

private:
    std::uint32_t word(std::size_t offset) const;
    // The string of table entry i, or empty when it lies outside the bytes.
    std::string_view entry(std::uint32_t table, std::uint32_t i) const;
    // Index of the original whose first string is key, or count_ for none.
    std::uint32_t indexOf(std::string_view key) const;
    unsigned long pluralForm(unsigned long count) const;

    std::string_view bytes_;
    bool swapped_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
    // The plural rules read: one form, or English's two ("n != 1"). A
    // catalogue of another rule gives no plural translations.
    unsigned long forms_ = 2;
    bool pluralKnown_ = false;
};

}  // namespace parlune
