// Reading and writing a large list file: 100,000 records of about 100 bytes,
// addresses, dates and titles mixing ASCII and Japanese.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/SaveListFile.h"
#include "tests/support/ScratchFolder.h"

namespace {

using parlune::ItemList;
using parlune::NarrowCodePage;

// Shared by the single-list benchmarks through records() and recordBytes(); a change here shifts
// all their timings and the file_MB counter together.
constexpr std::size_t recordCount = 100000;

// Cycles through three kinds of text by i % 3: record 0 is an address, 1 a date, 2 a title, 3 an
// address again. The kinds thus alternate within one list, unlike in a Register, where each has a
// list of its own.
ItemList makeRecords()
{
    static constexpr std::array<std::string_view, 6> hosts = {
        "https://www.example.co.jp", "https://news.example.jp", "http://blog.example.com",
        "https://shop.example.ne.jp", "file:///home/user/documents", "https://wiki.example.org"};
    static constexpr std::array<std::string_view, 8> words = {
        "ニュース", "天気予報", "article", "東京", "index", "レシピ", "2024", "search"};
    static constexpr std::array<std::string_view, 8> titles = {
        "今日の天気と週間予報", "Example News - 最新ニュース", "簡単レシピ集",
        "Release notes for version", "東京都の観光スポット", "プログラミング入門",
        "Weekly report", "よくある質問"};

    // A fixed seed gives the same records on each run with the same standard library, so timings
    // of two runs compare like with like.
    std::mt19937 random(20240501);
    auto pick = [&random](std::size_t count) {
        // Both ends of the distribution are included, hence count - 1: pick(6) gives 0 to 5. count
        // must not be 0, which would wrap round to the largest size_t.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    ItemList records;
    std::string text;
    for (std::size_t i = 0; i < recordCount; ++i) {
        text.clear();
        switch (i % 3) {
        case 0:
            text += hosts[pick(hosts.size())];
            for (int part = 0; part < 6; ++part) {
                text += '/';
                text += words[pick(words.size())];
            }
            // The record's index makes each address distinct, even where host and words come out
            // the same: record 3 ends in /page-3.html?ref=top&lang=ja.
            text += "/page-" + std::to_string(i) + ".html?ref=top&lang=ja";
            break;
        case 1:
            // Days stop at 28, so that each date exists in any month. Minutes and seconds run from
            // 10 to 59 and so need no padding, while month, day and hour may have one digit, which
            // varies the length.
            text = "2024/" + std::to_string(1 + pick(12)) + "/" + std::to_string(1 + pick(28)) +
                   " " + std::to_string(pick(24)) + ":" + std::to_string(10 + pick(50)) + ":" +
                   std::to_string(10 + pick(50));
            break;
        default:
            for (int part = 0; part < 5; ++part) {
                if (part > 0) text += " | ";
                text += titles[pick(titles.size())];
            }
            text += " (" + std::to_string(i) + ")";
            break;
        }
        records.append(text);
    }
    return records;
}

// Built on the first call and kept until the process ends, so the reference stays valid for all
// callers. A benchmark that calls this before its loop keeps the building out of its timing.
const ItemList& records()
{
    static const ItemList made = makeRecords();
    return made;
}

// The records as UTF-8 list file bytes, encoded once. They are the input of SplitFloor and
// DecodeUtf8, the content written by ReplaceFile, and the size by which both encoders' rates are
// reckoned.
const std::string& recordBytes()
{
    static const std::string bytes = encodeList(records(), NarrowCodePage("UTF-8")).bytes;
    return bytes;
}

// The least any reader must do: cut the bytes at line breaks, drop the
// quotes and keep each text in a string of its own.
std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> items;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        // A last line without a break runs to the end of the bytes.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(0, end);
        // Takes off the opening quote, and at the end the closing quote and the one character
        // before the line feed. A line of 6 bytes, quote, abc, quote and carriage return, leaves
        // substr(1, 3), abc; an empty text has 3 bytes and leaves nothing. Shorter lines are kept
        // as they are, since size() - 3 would wrap.
        if (line.size() >= 3) line = line.substr(1, line.size() - 3);
        items.emplace_back(line);
        // With no final line break end + 1 is one past the size, and remove_prefix must not be
        // given more than there is.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return items;
}

// To be called after the timed loop, when iterations() tells how many passes were run. file_MB
// counts in millions of bytes, not MiB.
void setBytes(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

// The floor to hold DecodeUtf8 against: both take the same bytes. The vector dies inside the loop,
// so freeing the strings is timed along with making them.
void SplitFloor(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    for (auto _ : state) {
        auto items = splitLines(bytes);
        // Without a use of the result the compiler would be free to drop the work being measured.
        benchmark::DoNotOptimize(items.data());
    }
    setBytes(state, bytes);
}
BENCHMARK(SplitFloor)->Unit(benchmark::kMillisecond);

void DecodeUtf8(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    const NarrowCodePage utf8("UTF-8");
    for (auto _ : state) {
        ItemList items = decodeList(bytes, utf8);
        benchmark::DoNotOptimize(items.textBytes());
    }
    setBytes(state, bytes);
}
BENCHMARK(DecodeUtf8)->Unit(benchmark::kMillisecond);

// The same records saved on Windows: every field fails UTF-8 and is
// converted from CP932.
void DecodeCp932InUtf8CodePage(benchmark::State& state)
{
    // Encoded before the loop, so that the timing holds the decoding alone.
    const std::string bytes = encodeList(records(), NarrowCodePage("windows-932")).bytes;
    const NarrowCodePage utf8("UTF-8");
    for (auto _ : state) {
        ItemList items = decodeList(bytes, utf8);
        benchmark::DoNotOptimize(items.textBytes());
    }
    // The rate goes by the CP932 bytes, which are fewer than the UTF-8 ones for the same records:
    // a kana or kanji takes two bytes here and three there. Compare times rather than rates with
    // DecodeUtf8.
    setBytes(state, bytes);
}
BENCHMARK(DecodeCp932InUtf8CodePage)->Unit(benchmark::kMillisecond);

void EncodeUtf8(benchmark::State& state)
{
    const NarrowCodePage utf8("UTF-8");
    for (auto _ : state) {
        auto encoded = encodeList(records(), utf8);
        benchmark::DoNotOptimize(encoded.bytes.data());
    }
    setBytes(state, recordBytes());
}
BENCHMARK(EncodeUtf8)->Unit(benchmark::kMillisecond);

void EncodeWindows932(benchmark::State& state)
{
    const NarrowCodePage cp932("windows-932");
    for (auto _ : state) {
        auto encoded = encodeList(records(), cp932);
        benchmark::DoNotOptimize(encoded.bytes.data());
    }
    // Reckoned by the UTF-8 size, though the output is CP932, so the rate stands on the same
    // footing as EncodeUtf8's.
    setBytes(state, recordBytes());
}
BENCHMARK(EncodeWindows932)->Unit(benchmark::kMillisecond);

// A data file's place in a fresh directory, which goes again with it.
class ScratchFile {
public:
    std::filesystem::path path() const { return folder_ / "wendle.data"; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    // Owns the directory on disk, so a ScratchFile has to outlive the use of any path taken from
    // it.
    parlune::test::ScratchFolder folder_;
};

// Durable: written beside the old file, synced and renamed over it.
void ReplaceFile(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    const ScratchFile file;
    for (auto _ : state) {
        if (auto error = parlune::replaceFile(file.path(), bytes)) {
            // SkipWithError marks the run as failed but does not leave the loop; the break does.
            state.SkipWithError(error.message().c_str());
            break;
        }
    }
    setBytes(state, bytes);
}
// Wall clock time, because waiting for the disk to sync costs hardly any processor time and would
// otherwise not show.
BENCHMARK(ReplaceFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadWholeFile(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    const ScratchFile file;
    // Written just before the loop, so the reads are likely to be served from the system's file
    // cache and not from the disk.
    parlune::replaceFile(file.path(), bytes);
    for (auto _ : state) {
        auto read = parlune::readWholeFile(file.path());
        benchmark::DoNotOptimize(read.bytes().data());
    }
    setBytes(state, bytes);
}
BENCHMARK(ReadWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A register of a million registrations, shaped as the window benchmark's:
// addresses of about 60 bytes, dates of 10, titles of about 40 in Japanese.
// The last registration differs between the two versions, so that saving one
// over the other replaces every file.
struct Register {
    // Addresses, dates and titles, in the order of dataFileNames. One registration has the same
    // index in all three.
    std::array<ItemList, 3> lists;
};

Register makeRegister(std::size_t registrations, int version)
{
    Register made;
    std::string text;
    for (std::size_t i = 0; i < registrations; ++i) {
        // Shifts the number of the last registration alone. Of a million, version 0 ends with n =
        // 999999 and the date 2019/01/19, version 1 with n = 1000000 and 2020/02/10; address and
        // title differ as well, so none of the three lists is equal in both versions.
        const std::size_t n = i + 1 == registrations ? i + static_cast<std::size_t>(version) : i;
        made.lists[0].append("https://www.example.com/articles/" + std::to_string(n) +
                             "/index.html?ref=register");
        made.lists[1].append("20" + std::to_string(10 + n % 15) + "/0" + std::to_string(1 + n % 9) +
                             "/1" + std::to_string(n % 10));
        made.lists[2].append("記事 " + std::to_string(n) + " のタイトル: Parlune register");
    }
    return made;
}

// Indexed by version. Both are built on the first call and stay in memory, so callers that fetch
// them before measuring have them in the starting size and not in the peak.
const std::array<Register, 2>& millionRegisters()
{
    static const std::array<Register, 2> made = {makeRegister(1'000'000, 0),
                                                 makeRegister(1'000'000, 1)};
    return made;
}

constexpr std::array<const char*, 3> dataFileNames = {"wendle.data", "wendle2.data", "wendle3.data"};

// Finds a line such as "VmRSS:   1234 kB" and gives 1234: strtoul skips the blanks after the name
// and stops at the unit. The field must be passed with its colon, or the number would not be
// reached. Gives 0 if there is no such line.
std::size_t statusKilobytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::strtoul(line.c_str() + field.size(), nullptr, 10);
    return 0;
}

// The most memory the process held during body, above what it held before:
// the kernel's peak resident size, reset first.
template <typename Body>
double peakMegabytesAbove(Body&& body)
{
    // The temporary stream is closed at the end of this statement, so the reset has reached the
    // kernel before the starting size is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = statusKilobytes("VmRSS:");
    body();
    return static_cast<double>(statusKilobytes("VmHWM:") - before) / 1024.0;
}

// Save as the window does it, each time over the other version, so that
// every file is compared, kept in the backups and replaced, durably.
void SaveMillion(benchmark::State& state)
{
    const auto& registers = millionRegisters();
    const ScratchFile scratch;
    const parlune::BackupFolder backups(scratch.folder() / "backups");
    const NarrowCodePage codePage("UTF-8");
    auto save = [&](const Register& saved) {
        const parlune::ListToSave files[] = {
            {scratch.folder() / dataFileNames[0], saved.lists[0]},
            {scratch.folder() / dataFileNames[1], saved.lists[1]},
            {scratch.folder() / dataFileNames[2], saved.lists[2]},
        };
        const auto result = parlune::saveListFiles(files, codePage, backups,
                                                   parlune::WhenOneFails::replaceThoseBefore);
        if (!result.back().saved()) throw std::system_error(result.back().error);
    };
    // Puts version 1 on disk before timing. The loop starts with version 0, so its first save
    // already finds different files to replace.
    save(registers[1]);
    double peak = 0;
    int version = 0;
    for (auto _ : state) {
        const Register& saved = registers[static_cast<std::size_t>(version)];
        // The highest peak of all passes is kept, not the mean.
        peak = std::max(peak, peakMegabytesAbove([&] { save(saved); }));
        // Swaps 0 and 1, so that each pass saves the version that is not on disk.
        version ^= 1;
    }
    state.counters["peak_MB_above"] = peak;
}
BENCHMARK(SaveMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same register again: nothing is written.
void SaveMillionUnchanged(benchmark::State& state)
{
    const Register& saved = millionRegisters()[0];
    const ScratchFile scratch;
    const parlune::BackupFolder backups(scratch.folder() / "backups");
    const NarrowCodePage codePage("UTF-8");
    auto save = [&] {
        for (std::size_t i = 0; i < dataFileNames.size(); ++i)
            parlune::saveListFile(scratch.folder() / dataFileNames[i], saved.lists[i], codePage,
                                  backups);
    };
    // The first save creates the files, outside the timing; those in the loop meet their own
    // content again.
    save();
    double peak = 0;
    for (auto _ : state) peak = std::max(peak, peakMegabytesAbove(save));
    state.counters["peak_MB_above"] = peak;
}
BENCHMARK(SaveMillionUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load's own part: reading and decoding the three files of a million
// registrations, before any list is shown.
void ReadMillion(benchmark::State& state)
{
    const Register& register_ = millionRegisters()[0];
    const ScratchFile scratch;
    const NarrowCodePage codePage("UTF-8");
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < dataFileNames.size(); ++i) {
        // Each encoded list is dropped before the next is made; just the sizes are summed, for
        // files_MB.
        const auto encoded = encodeList(register_.lists[i], codePage);
        parlune::replaceFile(scratch.folder() / dataFileNames[i], encoded.bytes);
        bytes += encoded.bytes.size();
    }
    for (auto _ : state) {
        for (const char* name : dataFileNames) {
            // Declared inside the loop, so one file's bytes and list are freed before the next
            // file is read, and that freeing is timed too.
            const auto read = parlune::readWholeFile(scratch.folder() / name);
            ItemList items = decodeList(read.bytes(), codePage);
            benchmark::DoNotOptimize(items.textBytes());
        }
    }
    state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ReadMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each file built whole in memory first and then replaced, with no backup:
// how Save worked before it wrote in pieces.
void SaveMillionWholeFiles(benchmark::State& state)
{
    const auto& registers = millionRegisters();
    const ScratchFile scratch;
    const NarrowCodePage codePage("UTF-8");
    double peak = 0;
    int version = 0;
    for (auto _ : state) {
        const Register& saved = registers[static_cast<std::size_t>(version)];
        peak = std::max(peak, peakMegabytesAbove([&] {
            for (std::size_t i = 0; i < dataFileNames.size(); ++i) {
                // Lives for one turn of the loop, so at most one file's encoded bytes are held at
                // a time. peak_MB_above is measured as in SaveMillion and can be set beside it.
                const auto encoded = encodeList(saved.lists[i], codePage);
                parlune::replaceFile(scratch.folder() / dataFileNames[i], encoded.bytes);
            }
        }));
        version ^= 1;
    }
    state.counters["peak_MB_above"] = peak;
}
BENCHMARK(SaveMillionWholeFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The shared data is made on first use, so a run narrowed with --benchmark_filter does not build
// what its benchmarks never ask for.
BENCHMARK_MAIN();
