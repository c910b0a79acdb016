#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlune {

struct HtmlAttribute {
    std::string name;  // in lower case
    std::string value;  // character references decoded
};

struct HtmlTag {
    std::string name;  // in lower case
    bool end = false;
    std::vector<HtmlAttribute> attributes;  // as written, repeats included

    // The first attribute of that name, as browsers keep the first.
    const HtmlAttribute* attribute(std::string_view name) const;
};

// What the tokenizer finds, in file order. Comments are left out.
class HtmlTokenHandler {
public:
    virtual void doctype(std::string_view name) = 0;  // in lower case
    virtual void tag(const HtmlTag& tag) = 0;
    // Text with character references decoded, in pieces of any length.
    virtual void text(std::string_view text) = 0;

protected:
    ~HtmlTokenHandler() = default;
};

// Splits UTF-8 HTML into tags and text as a browser's tokenizer does: tags
// and attributes in any case, quoted or not, character references in text
// and values (the legacy ones without a semicolon too), comments, and the
// text of TITLE, TEXTAREA, SCRIPT, STYLE and the like taken as text. One
// pass and no tree, so time is linear in the text whatever its shape.
void tokenizeHtml(std::string_view html, HtmlTokenHandler& handler);

}  // namespace parlune
