// parlune-register with 100,000 bookmarks: reading a browser's bookmark
// file, the whole import into an empty register, and the export; and
// reading files shaped to be slow: deep nesting, endless attributes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/BookmarkExport.h"
#include "cli/BookmarkImport.h"
#include "cli/Commands.h"
#include "cli/DateFormat.h"
#include "cli/Register.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Keep it a multiple of 1000: bookmarkFile() writes whole folders of a thousand, so 100,500 would
// still yield 100,000 links and ParseBookmarkFile would report that not all were read.
constexpr std::size_t bookmarkCount = 100000;

// As Firefox exports them: a thousand bookmarks in each of a hundred
// folders, dates over ten years, entities in addresses and titles.
const std::string& bookmarkFile()
{
    static const std::string html = [] {
        std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                          "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                          "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n<DL><p>\n";
        for (std::size_t folder = 0; folder < bookmarkCount / 1000; ++folder) {
            out += "    <DT><H3 ADD_DATE=\"1500000000\">フォルダー " + std::to_string(folder) + "</H3>\n"
                   "    <DL><p>\n";
            for (std::size_t i = 0; i < 1000; ++i) {
                // Numbers the bookmarks through all folders: folder 2, i = 5 gives n = 2005, on
                // host www65, added at 1400000000 + 2005 * 3153 = 1406321765. The step of 3153
                // seconds spreads the 100,000 dates over the ten years.
                const std::size_t n = folder * 1000 + i;
                out += "        <DT><A HREF=\"https://www" + std::to_string(n % 97) +
                       ".example.org/articles/" + std::to_string(n) + "?ref=bookmarks&amp;lang=ja\" ADD_DATE=\"" +
                       std::to_string(1400000000 + n * 3153) + "\" LAST_MODIFIED=\"1700000000\">記事 " +
                       std::to_string(n) + " &amp; notes on the subject</A>\n";
            }
            out += "    </DL><p>\n";
        }
        out += "</DL>\n";
        return out;
    }();
    return html;
}

// Keeps the register, loose files and backups side by side in one temporary directory, so that the
// register can be emptied without touching the bookmark file or the backups.
class ScratchFolder {
public:
    // folder_ is constructed before this body runs, so register_() already has a directory to
    // stand in.
    ScratchFolder() { std::filesystem::create_directory(register_()); }

    std::filesystem::path register_() const { return folder_ / "register"; }
    std::filesystem::path file(const char* name) const { return folder_ / name; }
    parlune::BackupFolder backups() const { return parlune::BackupFolder(folder_ / "backups"); }

    // Const because it changes the disk and no member. The directory is made again at once, as the
    // commands are pointed at an existing folder.
    void emptyRegister() const
    {
        std::filesystem::remove_all(register_());
        std::filesystem::create_directory(register_());
    }

private:
    parlune::test::ScratchFolder folder_;
};

// Takes the messages of the commands, so that no terminal output is timed. It owns the open file;
// a copy would close the same one twice.
struct NullFile {
    std::FILE* file = std::fopen("/dev/null", "w");
    ~NullFile() { std::fclose(file); }
};

void ParseBookmarkFile(benchmark::State& state)
{
    for (auto _ : state) {
        const auto bookmarks = parlune::parseBookmarkFile(bookmarkFile());
        if (!bookmarks || bookmarks->bookmarks.size() != bookmarkCount) state.SkipWithError("not all read");
        benchmark::DoNotOptimize(bookmarks->bookmarks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bookmarkFile().size()));
}
BENCHMARK(ParseBookmarkFile)->Unit(benchmark::kMillisecond);

std::string repeated(std::string_view text, std::size_t times)
{
    std::string out;
    // Reserving the full length first spares the copying of a growing string.
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Each a few megabytes, each once quadratic or worse in some parser.
std::string hostileFile(std::int64_t shape)
{
    constexpr std::size_t n = 100000;
    const std::string head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    const std::string link = "<DT><A HREF=\"https://a.example/\">a</A>\n";
    std::string html = head;
    // The numbers match the order of the labels in ParseHostileBookmarkFile and its DenseRange.
    // Each shape holds at least one link, which the check there for an empty result relies on.
    switch (shape) {
    case 0:  // inline elements in a link
        html += "<DT><A HREF=\"https://a.example/\">" + repeated("<b>", n) + "t" + repeated("</b>", n) + "</A>";
        break;
    case 1:  // inline elements in a heading
        html += "<DT><H3>" + repeated("<span>", n) + "f" + repeated("</span>", n) + "</H3><DL>" + link + "</DL>";
        break;
    case 2:  // attributes on one link
        html += "<DT><A HREF=\"https://a.example/\"";
        // 200,000 attributes, a0 to a199999, all with different names, so a parser that looks for
        // duplicates finds none to cut the search short.
        for (std::size_t i = 0; i < 2 * n; ++i) html += " a" + std::to_string(i) + "=1";
        html += ">a</A>";
        break;
    case 3:  // folders in folders, a link in each
        // Each folder's list is left open, so folder i lies i levels deep; the 100,000 closing
        // tags follow together after the loop.
        for (std::size_t i = 0; i < n; ++i) html += "<DT><H3>f" + std::to_string(i) + "</H3>\n<DL><p>\n" + link;
        html += repeated("</DL><p>\n", n);
        break;
    default:  // lists in lists
        html += repeated("<DL>", n) + link + repeated("</DL>", n);
        break;
    }
    // Closes the list that head opened.
    return html + "</DL>\n";
}

void ParseHostileBookmarkFile(benchmark::State& state)
{
    static constexpr const char* shapes[] = {"inline in link", "inline in heading", "attributes",
                                             "nested folders", "nested lists"};
    state.SetLabel(shapes[state.range(0)]);
    // Built before the loop, so that the timing holds the parsing alone.
    const std::string html = hostileFile(state.range(0));
    for (auto _ : state) {
        const auto bookmarks = parlune::parseBookmarkFile(html);
        if (!bookmarks || bookmarks->bookmarks.empty()) state.SkipWithError("not read");
        benchmark::DoNotOptimize(bookmarks->bookmarks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
// One run per label; a new shape needs its case, its label and a wider range here.
BENCHMARK(ParseHostileBookmarkFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The command as run: read the file, parse, date, encode and durably save
// the three files of an empty register.
void ImportIntoEmptyRegister(benchmark::State& state)
{
    const ScratchFolder scratch;
    {
        std::FILE* f = std::fopen(scratch.file("bookmarks.html").c_str(), "wb");
        std::fwrite(bookmarkFile().data(), 1, bookmarkFile().size(), f);
        // Closing flushes the buffered bytes; the import opens the file by name and must find it
        // complete.
        std::fclose(f);
    }
    // Points the user's state directory into the scratch folder before the command runs, so that
    // what is kept there stays out of the real one.
    setenv("XDG_STATE_HOME", scratch.file("backups").c_str(), 1);
    parlune::Options options;
    options.command = parlune::Command::importFile;
    options.folder = scratch.register_();
    options.file = scratch.file("bookmarks.html");
    const NullFile out;
    for (auto _ : state) {
        // Emptying the register is left out of the timing. It is needed before each pass, or the
        // second import would meet the bookmarks of the first.
        state.PauseTiming();
        scratch.emptyRegister();
        state.ResumeTiming();
        parlune::runImport(options, out.file, out.file);
    }
}
BENCHMARK(ImportIntoEmptyRegister)->Unit(benchmark::kMillisecond);

// Made from bookmarkFile() on the first call and kept for both export benchmarks. The three lists
// grow in step, so index i is the same bookmark in each.
const parlune::Register& registerOf100000()
{
    static const parlune::Register lists = [] {
        parlune::Register lists;
        parlune::DateFormat dates("ja_JP");
        const auto bookmarks = parlune::parseBookmarkFile(bookmarkFile());
        for (const auto& bookmark : bookmarks->bookmarks) {
            lists.addresses.append(bookmark.address);
            // added may be dereferenced unchecked because bookmarkFile() gives each link an
            // ADD_DATE.
            lists.dates.append(dates.textOf(*bookmark.added));
            lists.titles.append(bookmark.title);
        }
        return lists;
    }();
    return lists;
}

void WriteBookmarkFile(benchmark::State& state)
{
    // The same locale as the one registerOf100000() wrote the date texts with, since they have to
    // be read back here.
    parlune::DateFormat dates("ja_JP");
    for (auto _ : state) {
        const std::string html = parlune::bookmarkFileOf(registerOf100000(), dates);
        benchmark::DoNotOptimize(html.data());
    }
}
BENCHMARK(WriteBookmarkFile)->Unit(benchmark::kMillisecond);

// The command as run: load the three files, parse the dates back and
// write the bookmark file durably.
void ExportToFile(benchmark::State& state)
{
    const ScratchFolder scratch;
    setenv("XDG_STATE_HOME", scratch.file("backups").c_str(), 1);
    // The register's dates are written as ja_JP text; the command is given that locale through the
    // environment, where WriteBookmarkFile passes it directly.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    parlune::RegisterFolder folder(scratch.register_(), scratch.backups());
    folder.load();
    // Puts the three files in place before timing, so the loop measures the export alone. From the
    // second pass on out.html already exists and is written over.
    folder.save(registerOf100000());
    parlune::Options options;
    options.command = parlune::Command::exportFile;
    options.folder = scratch.register_();
    options.file = scratch.file("out.html");
    const NullFile out;
    for (auto _ : state) parlune::runExport(options, out.file, out.file);
    // The environment belongs to the whole process, so the setting is taken back for whatever runs
    // next.
    unsetenv("LC_ALL");
}
BENCHMARK(ExportToFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
