// Reading and writing a large list file: 100,000 records of about 100 bytes,
// addresses, dates and titles mixing ASCII and Japanese.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "datafiles/format/DataFile.h"
#include "datafiles/format/ListFile.h"

namespace {

using parlune::ItemList;
using parlune::NarrowCodePage;

constexpr std::size_t recordCount = 100000;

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

    std::mt19937 random(20240501);
    auto pick = [&random](std::size_t count) {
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
            text += "/page-" + std::to_string(i) + ".html?ref=top&lang=ja";
            break;
        case 1:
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

const ItemList& records()
{
    static const ItemList made = makeRecords();
    return made;
}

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
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(0, end);
        if (line.size() >= 3) line = line.substr(1, line.size() - 3);
        items.emplace_back(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return items;
}

void setBytes(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void SplitFloor(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    for (auto _ : state) {
        auto items = splitLines(bytes);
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
    const std::string bytes = encodeList(records(), NarrowCodePage("windows-932")).bytes;
    const NarrowCodePage utf8("UTF-8");
    for (auto _ : state) {
        ItemList items = decodeList(bytes, utf8);
        benchmark::DoNotOptimize(items.textBytes());
    }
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
    setBytes(state, recordBytes());
}
BENCHMARK(EncodeWindows932)->Unit(benchmark::kMillisecond);

// A data file's place in a fresh directory, which goes again with it.
class ScratchFile {
public:
    ScratchFile()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parlune-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), pattern);
        directory_ = pattern;
    }
    ~ScratchFile() { std::filesystem::remove_all(directory_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::filesystem::path path() const { return directory_ / "wendle.data"; }

private:
    std::filesystem::path directory_;
};

// Durable: written beside the old file, synced and renamed over it.
void ReplaceFile(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    const ScratchFile file;
    for (auto _ : state) {
        if (auto error = parlune::replaceFile(file.path(), bytes)) {
            state.SkipWithError(error.message().c_str());
            break;
        }
    }
    setBytes(state, bytes);
}
BENCHMARK(ReplaceFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadWholeFile(benchmark::State& state)
{
    const std::string& bytes = recordBytes();
    const ScratchFile file;
    parlune::replaceFile(file.path(), bytes);
    for (auto _ : state) {
        auto read = parlune::readWholeFile(file.path());
        benchmark::DoNotOptimize(read.bytes().data());
    }
    setBytes(state, bytes);
}
BENCHMARK(ReadWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
