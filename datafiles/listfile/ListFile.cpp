#include "datafiles/listfile/ListFile.h"

#include <cstring>

namespace parlune {
namespace {

constexpr char quote = '"';

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Reads fields one at a time; each is a view into the file's bytes unless
// doubled quotes had to be undone.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ == bytes_.size(); }

    std::string_view next()
    {
        while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == quote) {
            ++pos_;
            const std::string_view field = quoted();
            // Anything after the closing quote, up to the next comma or line
            // break, is ignored.
            skipSeparator(findSeparator());
            return field;
        }
        const std::size_t end = findSeparator();
        std::string_view field = bytes_.substr(pos_, end - pos_);
        // Tabs were skipped at the start, but only spaces go at the end.
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        skipSeparator(end);
        return field;
    }

private:
    // The text up to the closing quote, which is consumed; "" inside stands
    // for one quote. With no closing quote it runs to the end of the file.
    //
    // A "" just before a line break closes the field instead: files written
    // before quotes were doubled hold items that end in a quote ("5"" for
    // 5"), and reading one must not run on into the records after it. Our
    // own writer puts "" before a break only for an item with a quote right
    // before a line break of its own, which a text box cannot hold.
    std::string_view quoted()
    {
        std::size_t start = pos_;
        bool copying = false;  // a "" was met, so the text is built in undoubled_
        for (;;) {
            const std::size_t close = findQuote(start);
            const bool doubled = close + 1 < bytes_.size() && bytes_[close + 1] == quote &&
                                 !endsLine(close + 2);
            if (!doubled) {
                pos_ = close == bytes_.size() ? close : close + 1;
                const std::string_view last = bytes_.substr(start, close - start);
                if (!copying) return last;
                undoubled_.append(last);
                return undoubled_;
            }
            if (!copying) undoubled_.clear();
            copying = true;
            undoubled_.append(bytes_.substr(start, close + 1 - start));
            start = close + 2;
        }
    }

    bool endsLine(std::size_t at) const
    {
        return at >= bytes_.size() || bytes_[at] == '\r' || bytes_[at] == '\n';
    }

    std::size_t findQuote(std::size_t from) const
    {
        const void* found = std::memchr(bytes_.data() + from, quote, bytes_.size() - from);
        return found == nullptr ? bytes_.size()
                                : static_cast<std::size_t>(static_cast<const char*>(found) -
                                                           bytes_.data());
    }

    std::size_t findSeparator() const
    {
        std::size_t i = pos_;
        while (i < bytes_.size() && !isSeparator(bytes_[i])) ++i;
        return i;
    }

    // Moves past the comma or line break at separator; CR LF is one break.
    void skipSeparator(std::size_t separator)
    {
        pos_ = separator;
        if (pos_ == bytes_.size()) return;
        const char c = bytes_[pos_++];
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string undoubled_;
};

void appendDoublingQuotes(std::string_view text, std::string& out)
{
    for (;;) {
        const std::size_t found = text.find(quote);
        if (found == std::string_view::npos) break;
        out.append(text.substr(0, found + 1));
        out += quote;
        text.remove_prefix(found + 1);
    }
    out.append(text);
}

// memchr steps over a line at a time, far faster than a byte-wise count.
std::size_t countOf(char c, std::string_view bytes)
{
    std::size_t count = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (const void* found = std::memchr(p, c, static_cast<std::size_t>(end - p))) {
        ++count;
        p = static_cast<const char*>(found) + 1;
    }
    return count;
}

}  // namespace

bool ListEncoder::next(std::string& block, std::size_t blockBytes)
{
    block.clear();
    if (unencodable_) return false;
    const std::size_t first = next_;
    for (; next_ < items_.size() && block.size() < blockBytes; ++next_) {
        std::string_view text = items_[next_];
        if (!codePage_.isUtf8()) {
            narrow_.clear();
            if (!codePage_.appendNarrow(text, narrow_)) {
                unencodable_ = next_;
                block.clear();
                return false;
            }
            text = narrow_;
        }
        block += quote;
        appendDoublingQuotes(text, block);
        block += "\"\r\n";
    }
    return next_ > first;
}

EncodedList encodeList(const ItemList& items, const NarrowCodePage& codePage)
{
    EncodedList encoded;
    // Quotes and CR LF add four bytes an item; the text rarely grows.
    encoded.bytes.reserve(items.textBytes() + 4 * items.size());
    ListEncoder encoder(items, codePage);
    encoder.next(encoded.bytes, encoded.bytes.capacity());
    // One block may stop short where the text grew.
    std::string more;
    while (encoder.next(more, std::size_t{1} << 20)) encoded.bytes += more;
    encoded.unencodableItem = encoder.unencodableItem();
    return encoded;
}

std::optional<std::size_t> firstUnencodableItem(const ItemList& items, const NarrowCodePage& codePage)
{
    ListEncoder encoder(items, codePage);
    std::string block;
    while (encoder.next(block, std::size_t{256} << 10)) {
    }
    return encoder.unencodableItem();
}

ItemList decodeList(std::string_view bytes, const NarrowCodePage& codePage)
{
    ItemList items;
    // One item a line as a rule, so one count of the line feeds (or, in an
    // old Mac file, the carriage returns) sizes the offsets; taking out
    // quotes and separators only shrinks UTF-8 text, so the pool is
    // allocated once unless CP932 fields grow it.
    std::size_t lines = countOf('\n', bytes);
    if (lines == 0) lines = countOf('\r', bytes);
    items.reserve(lines + 1, bytes.size());
    FieldReader reader(bytes);
    // Fields are cut at ASCII bytes, so a file that reads as itself as a
    // whole has only fields that do; then each is kept as it is, unchecked.
    if (codePage.readsAsItself(bytes)) {
        while (!reader.atEnd()) items.append(reader.next());
        return items;
    }
    std::string converted;
    while (!reader.atEnd()) items.append(codePage.toUtf8(reader.next(), converted));
    return items;
}

}  // namespace parlune
