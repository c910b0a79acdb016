#include "cli/BookmarkImport.h"

#include <gumbo.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <vector>

namespace parlune {
namespace {

// Gumbo allocates and frees small blocks for nearly every character it
// reads. Handing them out of large blocks that go all at once, with the
// tree, is a fifth faster than malloc and leaves no tree to walk and free.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    static void* allocate(void* arena, size_t size) { return static_cast<Arena*>(arena)->take(size); }
    static void release(void*, void*) {}

private:
    void* take(std::size_t size)
    {
        size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (size > left_) {
            constexpr std::size_t blockSize = std::size_t{1} << 20;
            // Not zero-filled: gumbo writes every byte it reads back.
            blocks_.emplace_back(new std::byte[std::max(size, blockSize)]);
            next_ = blocks_.back().get();
            left_ = std::max(size, blockSize);
        }
        void* taken = next_;
        next_ += size;
        left_ -= size;
        return taken;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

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

// As a browser reads an address: without the white space around it and
// without tabs and line breaks inside, which a hand-wrapped HREF may hold.
std::string addressOf(std::string_view href)
{
    std::string address;
    for (const char c : trimmed(href))
        if (c != '\t' && c != '\n' && c != '\r') address += c;
    return address;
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
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    options.max_errors = 0;  // the errors are not looked at; keeping them costs time
    const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (output == nullptr) return std::nullopt;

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
            bookmark.address = addressOf(href->value);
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
