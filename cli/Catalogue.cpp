/*
 * Looks up translations in place, in the bytes of a compiled catalogue. The constructor checks the
 * layout and reads the plural rule once; until it sets count_ every lookup finds nothing, so
 * rejected bytes act as an empty catalogue. A lookup then searches the originals for an index and
 * takes the string at the same index in the translations table.
 */
#include "cli/Catalogue.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace parlune {
namespace {

constexpr std::uint32_t magic = 0x950412de;

// The rest of the line after name, leading spaces included, or empty when name does not occur.
std::string_view headerField(std::string_view header, std::string_view name)
{
    const std::size_t start = header.find(name);
    if (start == std::string_view::npos) return {};
    std::string_view value = header.substr(start + name.size());
    return value.substr(0, value.find('\n'));
}

// "n != 1" with any spaces and brackets around it.
bool isNotOne(std::string_view formula)
{
    std::string bare;
    for (const char c : formula)
        if (c != ' ' && c != '(' && c != ')' && c != ';') bare += c;
    return bare == "n!=1";
}

}  // namespace

Catalogue::Catalogue(std::string_view bytes) : bytes_(bytes)
{
    if (bytes_.size() < 28) return;
    const std::uint32_t first = word(0);
    if (first != magic) {
        // Set before reading again, because word() reverses the bytes only when swapped_ is true.
        swapped_ = true;
        if (word(0) != magic) return;
    }
    const std::uint32_t count = word(8);
    originals_ = word(12);
    translations_ = word(16);
    // Each table needs 8 bytes per entry. Dividing the room behind the later table, instead of
    // multiplying count, cannot overflow: with 100 bytes and tables at 28 and 52, (100 - 52) / 8
    // allows 6 entries.
    if (originals_ > bytes_.size() || translations_ > bytes_.size() ||
        count > (bytes_.size() - std::max(originals_, translations_)) / 8)
        return;
    count_ = count;

    // The header is the translation of "": which plural form a count takes.
    const std::uint32_t header = indexOf("");
    // Without a header pluralKnown_ stays false: find still works, findPlural gives nullptr.
    if (header == count_) return;
    const std::string_view fields = entry(translations_, header);
    const std::string_view plural = headerField(fields, "Plural-Forms:");
    const std::string_view forms = headerField(plural, "nplurals=");
    if (!forms.empty() && forms.front() >= '1' && forms.front() <= '9')
        forms_ = static_cast<unsigned long>(forms.front() - '0');
    // This does not match inside "nplurals=", where an s stands before the equals sign.
    const std::string_view formula = headerField(plural, "plural=");
    pluralKnown_ = forms_ == 1 || (forms_ == 2 && isNotOne(formula));
}

std::uint32_t Catalogue::word(std::size_t offset) const
{
    if (offset + 4 > bytes_.size()) return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes_.data() + offset, 4);
    if (swapped_)
        value = (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
    return value;
}

std::string_view Catalogue::entry(std::uint32_t table, std::uint32_t i) const
{
    const std::uint32_t length = word(table + 8 * std::size_t{i});
    const std::uint32_t offset = word(table + 8 * std::size_t{i} + 4);
    // The string is followed by its terminating null.
    if (offset > bytes_.size() || length >= bytes_.size() - offset) return {};
    return bytes_.substr(offset, length);
}

std::uint32_t Catalogue::indexOf(std::string_view key) const
{
    // msgfmt writes the originals sorted by their bytes.
    std::uint32_t low = 0, high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::string_view original = entry(originals_, middle);
        // An original with a plural holds both strings with a null between; only the first is the
        // key.
        const std::string_view singular = original.substr(0, original.find('\0'));
        const int order = singular.compare(key);
        if (order == 0) return middle;
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return count_;
}

const char* Catalogue::find(const char* english) const
{
    const std::uint32_t i = indexOf(english);
    if (i == count_) return nullptr;
    const std::string_view translation = entry(translations_, i);
    // An empty translation counts as none, so the caller shows the English text.
    return translation.empty() ? nullptr : translation.data();
}

unsigned long Catalogue::pluralForm(unsigned long count) const
{
    return forms_ == 1 || count == 1 ? 0 : 1;
}

const char* Catalogue::findPlural(const char* singular, unsigned long count) const
{
    const std::uint32_t i = pluralKnown_ ? indexOf(singular) : count_;
    if (i == count_) return nullptr;
    // The forms follow each other, each ending in a null.
    std::string_view forms = entry(translations_, i);
    // With two forms, a count of 5 gives form 1, so one string and its null are skipped; a count
    // of 1 skips nothing. An entry with too few forms gives nullptr.
    for (unsigned long form = pluralForm(count); form > 0; --form) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return nullptr;
        forms.remove_prefix(end + 1);
    }
    return forms.empty() ? nullptr : forms.data();
}

}  // namespace parlune
