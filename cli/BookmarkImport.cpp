#include "cli/BookmarkImport.h"

#include <algorithm>
#include <charconv>

#include "cli/HtmlTokenizer.h"

namespace parlune {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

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
std::optional<std::time_t> addedTime(const HtmlTag& link)
{
    const HtmlAttribute* attribute = link.attribute("add_date");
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

bool isHeading(const std::string& tag)
{
    return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6';
}

// Follows the tags as they come, keeping only what makes bookmarks: the
// lists open, the heading that names the next list, and the text of the
// link or heading being read. A link or heading its writer left open ends
// where the next item or list begins.
class BookmarkReader final : public HtmlTokenHandler {
public:
    void doctype(std::string_view name) override
    {
        // Only a doctype before everything else counts, as in a browser.
        if (!begun_) bookmarkDoctype_ = name == "netscape-bookmark-file-1";
        begun_ = true;
    }

    void tag(const HtmlTag& tag) override
    {
        begun_ = true;
        if (tag.end)
            closed(tag.name);
        else
            opened(tag);
    }

    // Every run of white space made one space: a title is one line.
    void text(std::string_view text) override
    {
        if (!begun_) begun_ = !std::all_of(text.begin(), text.end(), isSpace);
        if (reading_ == Reading::nothing) return;
        for (const char c : text) {
            if (isSpace(c)) {
                if (!text_.empty() && text_.back() != ' ') text_ += ' ';
            } else {
                text_ += c;
            }
        }
    }

    std::optional<BookmarkFile> result()
    {
        finishReading();
        if (!bookmarkDoctype_ && !linkInList_) return std::nullopt;
        return std::move(file_);
    }

private:
    enum class Reading { nothing, link, heading };

    // An end tag ends the link or heading only if it names it.
    void closed(const std::string& name)
    {
        if (name == "a") {
            if (reading_ == Reading::link) finishReading();
        } else if (isHeading(name)) {
            if (reading_ == Reading::heading) finishReading();
        } else if (name == "dl") {
            finishReading();
            if (!lists_.empty()) lists_.pop_back();
        } else if (name == "dt" || name == "dd") {
            finishReading();
        }
    }

    void opened(const HtmlTag& tag)
    {
        const std::string& name = tag.name;
        if (name == "a") {
            if (reading_ == Reading::heading) return;  // a link in a heading is its text
            finishReading();
            heading_.reset();
            if (const HtmlAttribute* href = tag.attribute("href")) startLink(tag, href->value);
        } else if (isHeading(name)) {
            finishReading();
            if (name == "h3") startReading(Reading::heading);
        } else if (name == "dl") {
            finishReading();
            openList();
        } else if (name == "dt" || name == "dd") {
            finishReading();
        }
    }

    void startLink(const HtmlTag& link, std::string_view href)
    {
        link_.address = addressOf(href);
        if (link_.address.empty()) {
            // Nothing to open: a row of the register needs one.
            ++file_.withoutAddress;
            return;
        }
        link_.added = addedTime(link);
        link_.dateUnreadable = !link_.added && link.attribute("add_date") != nullptr;
        link_.folder = currentFolder();
        linkInList_ = linkInList_ || !lists_.empty();
        startReading(Reading::link);
    }

    // A list that follows a heading, with no link between, is the folder
    // the heading names.
    void openList()
    {
        if (heading_) {
            file_.folders.push_back({std::move(*heading_), currentFolder()});
            lists_.push_back(file_.folders.size() - 1);
        } else {
            lists_.push_back(currentFolder());
        }
        heading_.reset();
    }

    std::size_t currentFolder() const { return lists_.empty() ? noFolder : lists_.back(); }

    void startReading(Reading what)
    {
        reading_ = what;
        text_.clear();
    }

    void finishReading()
    {
        if (!text_.empty() && text_.back() == ' ') text_.pop_back();
        if (reading_ == Reading::link) {
            link_.title = std::move(text_);
            file_.bookmarks.push_back(std::move(link_));
            link_ = {};
        } else if (reading_ == Reading::heading) {
            heading_ = std::move(text_);
        }
        text_.clear();
        reading_ = Reading::nothing;
    }

    BookmarkFile file_;
    std::vector<std::size_t> lists_;  // the folder of each open list
    std::optional<std::string> heading_;
    Reading reading_ = Reading::nothing;
    std::string text_;
    Bookmark link_;
    bool begun_ = false;
    bool bookmarkDoctype_ = false;
    bool linkInList_ = false;
};

// Cut at a character's start, so the title stays UTF-8.
std::string_view firstBytes(std::string_view text, std::size_t most)
{
    if (text.size() <= most) return text;
    while (most > 0 && (static_cast<unsigned char>(text[most]) & 0xC0) == 0x80) --most;
    return text.substr(0, most);
}

}  // namespace

std::vector<std::string_view> BookmarkFile::folderNames(const Bookmark& bookmark) const
{
    std::vector<std::string_view> names;
    for (std::size_t f = bookmark.folder; f != noFolder; f = folders[f].parent)
        names.push_back(folders[f].name);
    std::reverse(names.begin(), names.end());
    return names;
}

std::string titleWithFolders(const BookmarkFile& file, const Bookmark& bookmark)
{
    // Bounds the path both in bytes and in folders looked at, so that a
    // file of folders in folders cannot make every title as long as itself.
    constexpr std::size_t longestPath = 1024;
    constexpr std::string_view separator = " / ";
    constexpr std::string_view cut = "\xE2\x80\xA6 / ";  // "… / "
    std::vector<std::string_view> names;
    std::size_t length = 0;
    std::size_t looked = 0;
    bool whole = true;
    for (std::size_t f = bookmark.folder; f != noFolder; f = file.folders[f].parent) {
        if (++looked > longestPath || length >= longestPath) {
            whole = false;
            break;
        }
        const std::string_view name = file.folders[f].name;
        if (name.empty()) continue;  // a heading with no text names nothing
        const std::string_view kept = firstBytes(name, longestPath - length);
        names.push_back(kept);
        length += kept.size() + separator.size();
        if (kept.size() < name.size()) {
            whole = false;
            break;
        }
    }
    std::string title;
    title.reserve(length + cut.size() + bookmark.title.size());
    if (!whole) title += cut;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        title += *name;
        title += separator;
    }
    return title + bookmark.title;
}

std::optional<BookmarkFile> parseBookmarkFile(std::string_view html)
{
    BookmarkReader reader;
    tokenizeHtml(html, reader);
    return reader.result();
}

}  // namespace parlune
