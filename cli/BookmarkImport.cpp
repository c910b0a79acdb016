#include "cli/BookmarkImport.h"

#include <gumbo.h>
#include <strings.h>

#include <charconv>
#include <memory>

namespace parlune {
namespace {

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};
using Output = std::unique_ptr<GumboOutput, OutputDeleter>;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Appends the node's text with every run of white space made one space: a
// title in the register is one line.
void appendText(const GumboNode* node, std::string& text)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
        node->type == GUMBO_NODE_CDATA) {
        for (const char* c = node->v.text.text; *c != '\0'; ++c) {
            if (isSpace(*c)) {
                if (!text.empty() && text.back() != ' ') text += ' ';
            } else {
                text += *c;
            }
        }
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        appendText(static_cast<const GumboNode*>(children.data[i]), text);
}

std::string textOf(const GumboNode* node)
{
    std::string text;
    appendText(node, text);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Seconds since 1970; some exporters write milliseconds or microseconds,
// which would land past the year 9999.
std::optional<std::time_t> addedTime(const GumboNode* link)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&link->v.element.attributes, "add_date");
    if (attribute == nullptr) return std::nullopt;
    const std::string_view text = trimmed(attribute->value);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds <= 0)
        return std::nullopt;
    constexpr long long lastSecondOf9999 = 253402300799;
    while (seconds > lastSecondOf9999) seconds /= 1000;
    return static_cast<std::time_t>(seconds);
}

bool isBookmarkDoctype(const GumboDocument& document)
{
    return document.has_doctype && document.name != nullptr &&
           strcasecmp(document.name, "netscape-bookmark-file-1") == 0;
}

}  // namespace

std::optional<std::vector<Bookmark>> parseBookmarkFile(std::string_view html)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // the errors are not looked at; keeping them costs time
    Output output(gumbo_parse_with_options(&options, html.data(), html.size()));
    if (!output) return std::nullopt;

    std::vector<Bookmark> bookmarks;
    std::vector<std::string> folders;
    // Each list knows whether it opened a folder; the heading comes first.
    std::optional<std::string> heading;
    bool linkInList = false;

    struct Visit {
        const GumboNode* node;
        unsigned next;      // index of the next child to enter
        bool openedFolder;  // a DL that pushed onto folders
    };
    std::vector<Visit> stack{{output->root, 0, false}};
    std::size_t openLists = 0;
    while (!stack.empty()) {
        Visit& top = stack.back();
        const GumboVector& children = top.node->v.element.children;
        if (top.next == children.length) {
            if (top.node->v.element.tag == GUMBO_TAG_DL) {
                --openLists;
                if (top.openedFolder) folders.pop_back();
            }
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
        if (child->type != GUMBO_NODE_ELEMENT) continue;

        switch (child->v.element.tag) {
        case GUMBO_TAG_H3:
            heading = textOf(child);
            continue;
        case GUMBO_TAG_A: {
            heading.reset();
            const GumboAttribute* href = gumbo_get_attribute(&child->v.element.attributes, "href");
            if (href == nullptr) continue;
            Bookmark bookmark;
            bookmark.address = trimmed(href->value);
            bookmark.title = textOf(child);
            bookmark.folders = folders;
            bookmark.added = addedTime(child);
            bookmarks.push_back(std::move(bookmark));
            linkInList = linkInList || openLists > 0;
            continue;
        }
        case GUMBO_TAG_DL: {
            ++openLists;
            const bool opensFolder = heading.has_value();
            if (opensFolder) folders.push_back(std::move(*heading));
            heading.reset();
            stack.push_back({child, 0, opensFolder});
            continue;
        }
        default:
            stack.push_back({child, 0, false});
            continue;
        }
    }

    if (!isBookmarkDoctype(output->document->v.document) && !linkInList) return std::nullopt;
    return bookmarks;
}

}  // namespace parlune
