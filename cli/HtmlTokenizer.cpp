/*
 * Splits HTML into doctypes, tags and text in a single pass and hands each to an HtmlTokenHandler.
 * A Tokenizer moves its position at_ forward: data() sends text on up to a '<' or '&', markup()
 * picks what a '<' opens, and tag() collects a tag until its '>'. After certain start tags
 * emitTag() sets textUntil_, which makes run() read plain text until that element's end tag. What
 * the handler gets lies in the input or in buffers that are used again, so it must copy what it
 * wants to keep.
 */
#include "cli/HtmlTokenizer.h"

#include <algorithm>
#include <cstdint>

namespace parlune {
namespace {

struct NamedReference {
    std::string_view name;  // with its semicolon where it has one
    std::string_view text;
};

// Must be sorted by name in byte order, since namedReference does a binary search in it.
constexpr NamedReference namedReferences[] = {
#include "cli/NamedCharacterReferences.inc"
};

// Caps the letters and digits read after a '&', so that one reference costs at most 33 lookups
// however long the word is.
constexpr std::size_t longestReferenceName = 32;
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// These tests know ASCII only: the bytes of a longer UTF-8 character belong to no class, whatever
// the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lowers only text, so prefix must already be in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowered(text[i]) != prefix[i]) return false;
    return true;
}

// c must be a code point that UTF-8 can carry; numericReference replaces the others. U+20AC takes
// the third branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// &#128; to &#159; name windows-1252's characters on the web, as the
// pages that wrote them meant; the five it leaves out stay as they are.
char32_t numericReference(std::uint32_t value)
{
    static constexpr char16_t windows1252[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // UTF-8 has no form for surrogates or for values above 0x10FFFF; they and zero become U+FFFD.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    // "&#150;" is 0x96, so entry 22 gives U+2013.
    if (value >= 0x80 && value <= 0x9F) return windows1252[value - 0x80];
    return value;
}

const NamedReference* namedReference(std::string_view name)
{
    const auto found = std::lower_bound(std::begin(namedReferences), std::end(namedReferences), name,
                                        [](const NamedReference& r, std::string_view n) { return r.name < n; });
    // lower_bound gives the first entry not below name, which may be another name or the end of
    // the table.
    return found != std::end(namedReferences) && found->name == name ? found : nullptr;
}

// Decodes the character reference at html[at] == '&' onto out and returns
// where reading goes on; a lone '&' is itself. In an attribute a legacy
// name followed by '=' or a letter stays as written ("?a=1&copy=2").
std::size_t decodeReference(std::string_view html, std::size_t at, bool inAttribute, std::string& out)
{
    const std::size_t size = html.size();
    std::size_t p = at + 1;
    if (p < size && html[p] == '#') {
        ++p;
        const bool hex = p < size && (html[p] == 'x' || html[p] == 'X');
        if (hex) ++p;
        const std::size_t digits = p;
        std::uint32_t value = 0;
        for (; p < size; ++p) {
            const char c = html[p];
            std::uint32_t digit;
            if (isDigit(c)) digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && lowered(c) >= 'a' && lowered(c) <= 'f') digit = static_cast<std::uint32_t>(lowered(c) - 'a' + 10);
            else break;
            // Held at 0x110000, one past the last code point: further digits cannot overflow 32
            // bits, and numericReference still sees a value out of range.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        // No digits, as in "&#;": only the '&' is taken, and "#;" is then read as text.
        if (p == digits) {
            out += '&';
            return at + 1;
        }
        // The semicolon may be missing: "&#65 " gives "A" too.
        if (p < size && html[p] == ';') ++p;
        appendUtf8(out, numericReference(value));
        return p;
    }

    const std::size_t name = p;
    while (p < size && p - name < longestReferenceName && isAlnum(html[p])) ++p;
    if (p < size && html[p] == ';')
        if (const NamedReference* reference = namedReference(html.substr(name, p + 1 - name))) {
            out += reference->text;
            return p + 1;
        }
    // The longest name without a semicolon that the text starts with.
    for (std::size_t end = p; end > name; --end) {
        // For "&notit;" there is no "notit;", so "notit", "noti" and "not" are tried in turn; the
        // last gives the not sign and leaves "it;" as text.
        const NamedReference* reference = namedReference(html.substr(name, end - name));
        if (reference == nullptr) continue;
        // The longest match decides, so this gives up rather than try a shorter name; the caller
        // then copies the letters after the '&'.
        if (inAttribute && end < size && (html[end] == '=' || isAlnum(html[end]))) break;
        out += reference->text;
        return end;
    }
    out += '&';
    return at + 1;
}

// Keeps only references to the text and the handler, so both must outlive it. at_ is the next byte
// to read and never goes back.
class Tokenizer {
public:
    Tokenizer(std::string_view html, HtmlTokenHandler& handler) : html_(html), handler_(handler) {}

    void run()
    {
        // Each round moves at_ on or clears textUntil_, so the loop ends.
        while (at_ < html_.size()) {
            if (!textUntil_.empty()) textElement();
            else data();
        }
    }

private:
    // Text up to the next markup; NUL in text is dropped, as browsers do.
    void data()
    {
        const std::size_t start = at_;
        while (at_ < html_.size() && html_[at_] != '<' && html_[at_] != '&' && html_[at_] != '\0') ++at_;
        if (at_ > start) handler_.text(html_.substr(start, at_ - start));
        if (at_ == html_.size()) return;
        switch (html_[at_]) {
        case '&':
            reference_.clear();
            at_ = decodeReference(html_, at_, false, reference_);
            handler_.text(reference_);
            break;
        case '\0': ++at_; break;
        default: markup(); break;
        }
    }

    void markup()
    {
        // The order counts: "<!--" must be tried before "<!", which would end a comment at its
        // first '>'. "<3" is text, while "</3>" is skipped whole.
        const std::string_view rest = html_.substr(at_);
        if (rest.size() > 1 && isAlpha(rest[1])) {
            at_ += 1;
            tag(false);
        } else if (rest.size() > 2 && rest[1] == '/' && isAlpha(rest[2])) {
            at_ += 2;
            tag(true);
        } else if (rest.size() > 2 && rest[1] == '/' && rest[2] == '>') {
            at_ += 3;  // "</>" is nothing at all
        } else if (rest.starts_with("<!--")) {
            comment();
        } else if (startsWithIgnoringCase(rest, "<!doctype")) {
            doctype();
        } else if (rest.starts_with("<!") || rest.starts_with("<?") || (rest.starts_with("</") && rest.size() > 2)) {
            skipPast('>');  // CDATA, "<?xml ...>" and other such are comments in HTML
        } else {  // a '<' that opens nothing is text
            handler_.text(rest.substr(0, 1));
            at_ += 1;
        }
    }

    void skipPast(char c)
    {
        // Where c does not come again, the rest of the text is skipped.
        const std::size_t end = html_.find(c, at_);
        at_ = end == std::string_view::npos ? html_.size() : end + 1;
    }

    void skipSpaces()
    {
        while (at_ < html_.size() && isSpace(html_[at_])) ++at_;
    }

    // "<!-->" and "<!--->" end at once; "--!>" ends one as "-->" does.
    void comment()
    {
        std::size_t p = at_ + 4;
        const std::string_view rest = html_.substr(p);
        if (rest.starts_with(">")) {
            at_ = p + 1;
            return;
        }
        if (rest.starts_with("->")) {
            at_ = p + 2;
            return;
        }
        for (std::size_t dashes = html_.find("--", p); dashes != std::string_view::npos;
             dashes = html_.find("--", dashes + 1)) {
            // The search goes on by one character, not two, so that "--->" ends a comment: "->"
            // follows its first pair of dashes, but ">" follows the second.
            const std::string_view after = html_.substr(dashes + 2);
            if (after.starts_with(">")) {
                at_ = dashes + 3;
                return;
            }
            if (after.starts_with("!>")) {
                at_ = dashes + 4;
                return;
            }
        }
        // A comment that never ends takes the rest of the text with it.
        at_ = html_.size();
    }

    void doctype()
    {
        // Steps past "<!doctype". The name ends at a space or '>', so "<!DOCTYPE HTML PUBLIC ...>"
        // gives "html".
        at_ += 9;
        skipSpaces();
        std::string name;
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>') {
            if (html_[at_] == '\0') name += replacementCharacter;
            else name += lowered(html_[at_]);
            ++at_;
        }
        skipPast('>');
        handler_.doctype(name);
    }

    // A start or end tag from its name on; one cut off by the end of the
    // text is dropped, as browsers drop it.
    void tag(bool end)
    {
        tag_.name.clear();
        tag_.end = end;
        tag_.attributes.clear();
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '/' && html_[at_] != '>')
            appendNameCharacter(tag_.name, html_[at_++]);
        for (;;) {
            skipSpaces();
            if (at_ == html_.size()) return;
            const char c = html_[at_];
            if (c == '>') {
                ++at_;
                emitTag();
                return;
            }
            if (c == '/') {  // self-closing, which HTML elements ignore
                ++at_;
                continue;
            }
            // Reads at least one character, so this loop always gets on.
            attribute();
        }
    }

    void attribute()
    {
        // The reference stays good because nothing else is added to the vector before this
        // returns.
        HtmlAttribute& attribute = tag_.attributes.emplace_back();
        // An '=' that starts a name is part of it.
        appendNameCharacter(attribute.name, html_[at_++]);
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '/' && html_[at_] != '>' &&
               html_[at_] != '=')
            appendNameCharacter(attribute.name, html_[at_++]);
        skipSpaces();
        // Without an '=' the value stays empty and at_ is at the next name, so "a b" gives two
        // attributes.
        if (at_ == html_.size() || html_[at_] != '=') return;
        ++at_;
        skipSpaces();
        if (at_ == html_.size()) return;
        const char quote = html_[at_];
        // The '>' is left for tag() to end the tag with.
        if (quote == '>') return;  // no value
        const bool quoted = quote == '"' || quote == '\'';
        if (quoted) ++at_;
        std::string& value = attribute.value;
        while (at_ < html_.size()) {
            const char c = html_[at_];
            // A quoted value may hold spaces and '>'. An unquoted one does not end at '/': href=a/
            // gives "a/".
            if (quoted ? c == quote : (isSpace(c) || c == '>')) break;
            if (c == '&') {
                at_ = decodeReference(html_, at_, true, value);
                continue;
            }
            if (c == '\0') value += replacementCharacter;
            else value += c;
            ++at_;
        }
        if (quoted && at_ < html_.size()) ++at_;
    }

    void appendNameCharacter(std::string& name, char c)
    {
        if (c == '\0') name += replacementCharacter;
        else name += lowered(c);
    }

    void emitTag()
    {
        handler_.tag(tag_);
        // An end tag opens no text: after "</title>" reading goes on as markup.
        if (tag_.end) return;
        // These hold text, not markup, up to their own end tag.
        static constexpr std::string_view escapable[] = {"title", "textarea"};
        static constexpr std::string_view raw[] = {"script", "style", "xmp", "iframe", "noembed",
                                                   "noframes", "plaintext"};
        const std::string& name = tag_.name;
        if (std::find(std::begin(escapable), std::end(escapable), name) != std::end(escapable)) {
            textUntil_ = name;
            referencesInText_ = true;
        } else if (std::find(std::begin(raw), std::end(raw), name) != std::end(raw)) {
            textUntil_ = name;
            // "&amp;" in a script stays as written.
            referencesInText_ = false;
        }
    }

    // PLAINTEXT has no end: the rest of the file is its text.
    bool atEndTagOfTextElement(std::size_t p) const
    {
        if (textUntil_ == "plaintext") return false;
        const std::string_view rest = html_.substr(p);
        if (!rest.starts_with("</") || !startsWithIgnoringCase(rest.substr(2), textUntil_)) return false;
        const std::size_t after = 2 + textUntil_.size();
        // "</titles>" does not end TITLE: a space, '/' or '>' must follow the name. "</title" at
        // the very end of the file counts as text.
        return after < rest.size() && (isSpace(rest[after]) || rest[after] == '/' || rest[after] == '>');
    }

    void textElement()
    {
        std::string text;
        while (at_ < html_.size()) {
            const char c = html_[at_];
            if (c == '<' && atEndTagOfTextElement(at_)) {
                // at_ stays on the '<', so that data() reads the end tag like any other.
                textUntil_.clear();
                break;
            }
            if (c == '&' && referencesInText_) {
                at_ = decodeReference(html_, at_, false, text);
                continue;
            }
            if (c == '\0') text += replacementCharacter;
            else text += c;
            ++at_;
        }
        if (at_ == html_.size()) textUntil_.clear();
        // The element's text goes out in one piece; an empty element gives no call.
        if (!text.empty()) handler_.text(text);
    }

    std::string_view html_;
    HtmlTokenHandler& handler_;
    std::size_t at_ = 0;
    HtmlTag tag_;
    std::string reference_;
    std::string textUntil_;  // the element whose end tag ends the text, or none
    bool referencesInText_ = false;
};

}  // namespace

// Stored names are in lower case, so name must be too. The pointer is into attributes; null means
// that no attribute has that name.
const HtmlAttribute* HtmlTag::attribute(std::string_view name) const
{
    for (const HtmlAttribute& a : attributes)
        if (a.name == name) return &a;
    return nullptr;
}

void tokenizeHtml(std::string_view html, HtmlTokenHandler& handler)
{
    Tokenizer(html, handler).run();
}

}  // namespace parlune
