/*
 * Reads, replaces and removes files by name on the real file system, inside a scratch folder.
 * Reading must return the bytes exactly, stop near the size the file had when opened, and turn
 * down directories and pipes. Replacing must leave the new contents with the right permissions, or
 * an error with the old entry untouched, and the folder is listed afterwards to catch stray
 * temporary files. Two tests change the umask or the current directory, which the whole process
 * shares, and put it back before they check their results.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "datafiles/listfile/DataFile.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::contents;
using test::write;

class DataFile : public testing::Test {
protected:
    fs::path at(const char* name) const { return scratch_ / name; }

    std::set<std::string> names() const { return test::namesIn(scratch_.path()); }

    static mode_t permissions(const fs::path& path)
    {
        // Zeroed first, so a failed stat yields mode 0, which matches none of the modes expected
        // here.
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type bits: a regular file's 0100640 becomes 0640.
        return info.st_mode & 0777;
    }

    test::ScratchFolder scratch_;
};

TEST_F(DataFile, ReadsEveryByte)
{
    // The s suffix keeps the zero byte and what follows it; a plain literal would end there.
    const std::string bytes = "\"a\"\r\n\0\xff"s + std::string(100000, 'x');
    write(at("wendle.data"), bytes);
    const FileRead read = readWholeFile(at("wendle.data"));
    EXPECT_TRUE(read.opened);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.bytes(), bytes);
}

// Something keeps writing to the file from the moment Load opens it; Load
// must stop at what was there then, not follow the writer.
TEST_F(DataFile, ReadsNoMoreThanTheFileHeldWhenOpened)
{
    // 32 MiB, to keep the reader busy long enough for the writer to start appending.
    const std::string start(32 << 20, 'a');
    write(at("wendle.data"), start);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after the file is written, so that open is not reported, and before the read, so that
    // its open is.
    ASSERT_GE(::inotify_add_watch(watch, at("wendle.data").c_str(), IN_OPEN), 0);

    std::atomic<bool> done = false;
    // Needs no atomic: only the writer touches it while running, and the test reads it after the
    // join.
    std::size_t appended = 0;
    constexpr std::size_t mostAppended = std::size_t{256} << 20;
    std::thread writer([&] {
        inotify_event event;
        // Blocks until the file is opened. Watching a file rather than a folder gives events
        // without a name, so one fits the bare struct.
        if (::read(watch, &event, sizeof event) <= 0) return;
        const int fd = ::open(at("wendle.data").c_str(), O_WRONLY | O_APPEND);
        const std::string more(1 << 20, 'b');
        // The cap ends the loop even if the reader follows the writer and never returns before it
        // stops.
        while (!done && appended < mostAppended &&
               ::write(fd, more.data(), more.size()) == static_cast<ssize_t>(more.size()))
            appended += more.size();
        ::close(fd);
    });
    const FileRead read = readWholeFile(at("wendle.data"));
    // Must come before the join, or the writer would go on until its cap.
    done = true;
    writer.join();
    ::close(watch);

    EXPECT_TRUE(read.complete);
    ASSERT_GE(read.size, start.size());
    EXPECT_EQ(read.bytes().substr(0, start.size()), start);
    // The writer may get in between the open and the size being taken, the
    // more so on a busy machine, but a reader that chases it takes it all.
    EXPECT_LT(read.size, start.size() + mostAppended / 2) << appended << " bytes appended";
}

TEST_F(DataFile, MissingFileDirectoryOrPipeIsNotOpened)
{
    // A directory can be opened for reading on Linux, so a successful open call alone is not
    // enough to count as opened.
    fs::create_directory(at("wendle2.data"));
    EXPECT_FALSE(readWholeFile(at("wendle.data")).opened);
    EXPECT_FALSE(readWholeFile(at("wendle2.data")).opened);
    // A pipe with no writer would otherwise wait for one for ever.
    ASSERT_EQ(::mkfifo(at("wendle3.data").c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(at("wendle3.data")).opened);
}

TEST_F(DataFile, ReplaceCreatesWithTheUsualMode)
{
    const mode_t old = ::umask(027);
    const std::error_code error = replaceFile(at("wendle.data"), "\"a\"\r\n");
    ::umask(old);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(contents(at("wendle.data")), "\"a\"\r\n");
    // The usual 0666 for a new file, less the umask 027, gives 0640.
    EXPECT_EQ(permissions(at("wendle.data")), 0640u);
    EXPECT_EQ(names(), std::set<std::string>{"wendle.data"});
}

TEST_F(DataFile, ReplaceKeepsTheOldMode)
{
    // Longer than the new text, so a tail left over from the old contents would show.
    write(at("wendle.data"), "old contents that are longer");
    // A common umask such as 022 would give a new file 0644, so 0604 can only have been carried
    // over from the old one.
    fs::permissions(at("wendle.data"), fs::perms(0604));
    ASSERT_FALSE(replaceFile(at("wendle.data"), "new"));
    EXPECT_EQ(contents(at("wendle.data")), "new");
    EXPECT_EQ(permissions(at("wendle.data")), 0604u);
    EXPECT_EQ(names(), std::set<std::string>{"wendle.data"});
}

TEST_F(DataFile, ReplaceWithNothingLeavesAnEmptyFile)
{
    write(at("wendle.data"), "old");
    ASSERT_FALSE(replaceFile(at("wendle.data"), ""));
    const FileRead read = readWholeFile(at("wendle.data"));
    // An empty file still counts as opened and complete, which tells it apart from a missing one.
    EXPECT_TRUE(read.opened && read.complete);
    EXPECT_EQ(read.bytes(), "");
}

TEST_F(DataFile, DirectoryInThePlaceIsAnErrorAndStays)
{
    fs::create_directory(at("wendle.data"));
    // Something inside shows that the directory was neither emptied nor swapped for a new one.
    write(at("wendle.data") / "inside", "kept");
    const std::error_code error = replaceFile(at("wendle.data"), "\"a\"\r\n");
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(at("wendle.data")));
    EXPECT_EQ(contents(at("wendle.data") / "inside"), "kept");
    EXPECT_EQ(names(), std::set<std::string>{"wendle.data"});
}

TEST_F(DataFile, MissingDirectoryIsAnError)
{
    EXPECT_EQ(replaceFile(at("none") / "wendle.data", "x"), std::errc::no_such_file_or_directory);
    // The missing folder is not created on the way to the error.
    EXPECT_TRUE(names().empty());
}

// Relative names follow the current directory at the time of the call.
TEST_F(DataFile, RelativeNamesUseTheCurrentDirectory)
{
    const fs::path before = fs::current_path();
    fs::current_path(scratch_.path());
    const std::error_code error = replaceFile("wendle3.data", "\"t\"\r\n");
    const FileRead read = readWholeFile("wendle3.data");
    const bool removed = removeFile("wendle3.data");
    // With the file already gone, the second call has nothing to remove and returns false.
    const bool removedAgain = removeFile("wendle3.data");
    // Restored before the checks, and the results are held in variables until then, so a failure
    // cannot leave later tests in the scratch folder.
    fs::current_path(before);

    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(read.bytes(), "\"t\"\r\n");
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedAgain);
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace parlune
