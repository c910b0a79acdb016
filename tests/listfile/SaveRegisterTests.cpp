#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "SaveListFileFixture.h"
#include "tests/support/ScratchFolder.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// The three files of a register folder saved together, with a backup folder
// of their own beside it.
using SaveRegister = ThreeListFiles;

TEST_F(SaveRegister, TheBackupsOfOneSaveShareItsTime)
{
    for (std::size_t i = 0; i < 3; ++i) write(file(i), "\"old\"\r\n");
    const ItemList lists[3] = {itemList({"a"}), itemList({"d"}), itemList({"t"})};
    const std::vector<SavedList> saved = save(lists, WhenOneFails::replaceNone);
    ASSERT_EQ(saved.size(), 3u);
    std::set<std::string> times;
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(saved[i].saved() && saved[i].replaced) << fileNames[i];
        const std::string name = saved[i].backup.filename().string();
        ASSERT_TRUE(name.starts_with(std::string(fileNames[i]) + ".")) << name;
        times.insert(name.substr(std::string(fileNames[i]).size() + 1));
        EXPECT_EQ(contents(saved[i].backup), "\"old\"\r\n");
    }
    EXPECT_EQ(times.size(), 1u);
}

// Which files a failure leaves as they were: the window's Save replaces
// those before it, import none.
TEST_F(SaveRegister, AFileThatCannotBeWrittenStopsTheSaveThere)
{
    struct Case {
        const char* name;
        std::size_t failing;
        bool unencodable;  // else a folder stands at the file's name
        WhenOneFails whenOneFails;
        std::size_t replaced;  // how many files from the first hold the new lists
    };
    const Case cases[] = {
        {"second is a folder, the one before replaced", 1, false, WhenOneFails::replaceThoseBefore, 1},
        {"third cannot be encoded, those before replaced", 2, true, WhenOneFails::replaceThoseBefore, 2},
        {"first cannot be encoded, none replaced", 0, true, WhenOneFails::replaceThoseBefore, 0},
        {"third is a folder, none replaced", 2, false, WhenOneFails::replaceNone, 0},
        {"second cannot be encoded, none replaced", 1, true, WhenOneFails::replaceNone, 0},
    };
    const NarrowCodePage cp932("windows-932");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(registerFolder);
        fs::create_directory(registerFolder);
        ItemList lists[3] = {itemList({"new a"}), itemList({"new d"}), itemList({"new t"})};
        for (std::size_t i = 0; i < 3; ++i) {
            if (i == c.failing && !c.unencodable)
                fs::create_directory(file(i));
            else
                write(file(i), "\"old\"\r\n");
        }
        if (c.unencodable) lists[c.failing].append("😀");

        const std::vector<SavedList> saved = save(lists, c.whenOneFails, cp932);
        ASSERT_EQ(saved.size(), c.failing + 1);
        EXPECT_FALSE(saved.back().saved());
        EXPECT_EQ(bool(saved.back().unencodableItem), c.unencodable);
        for (std::size_t i = 0; i < 3; ++i) {
            if (i == c.failing && !c.unencodable) {
                EXPECT_TRUE(fs::is_directory(file(i)));
                continue;
            }
            const std::string expected = i < c.replaced ? encodeList(lists[i], cp932).bytes : "\"old\"\r\n";
            EXPECT_EQ(contents(file(i)), expected) << fileNames[i];
            if (i < saved.size()) {
                EXPECT_EQ(saved[i].replaced, i < c.replaced) << fileNames[i];
            }
        }
        EXPECT_EQ(namesIn(registerFolder).size(), 3u) << "no temporary file is left behind";
    }
}

// A save killed after it kept the old version but before it replaced the
// file leaves the newest backup equal to the file; the next save must not
// keep it a second time and so push an older version out, but give it its
// own time.
TEST_F(SaveRegister, AVersionEqualToTheNewestBackupIsNotKeptAgain)
{
    struct Case {
        const char* name;
        std::string newest;  // the newest backup, next to the file's "\"current\"\r\n"
        bool hardLink;       // the newest backup is another name of the file itself
        bool keptAgain;
    };
    const std::string current = "\"current\"\r\n";
    const Case cases[] = {
        {"the same file", "", true, false},
        {"a copy of the same bytes", current, false, false},
        {"the same size, one byte apart", "\"curreNt\"\r\n", false, true},
        {"a different size", "\"current\"\r\n\"\"\r\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(backups.root());
        write(file(0), current);
        fs::create_directories(backupFolder());
        // Older backups, one equal to the file: only the newest counts.
        write(backupFolder() / "wendle.data.2026-01-01T00-00-00.000Z", current);
        write(backupFolder() / "wendle.data.2026-01-01T00-00-00.000Z-9", "\"older\"\r\n");
        const fs::path newest = backupFolder() / "wendle.data.2026-01-01T00-00-00.000Z-10";
        if (c.hardLink)
            fs::create_hard_link(file(0), newest);
        else
            write(newest, c.newest);

        const SavedList saved = saveListFile(file(0), itemList({"next"}), utf8(), backups);
        ASSERT_TRUE(saved.saved()) << saved.error.message();
        EXPECT_EQ(contents(file(0)), "\"next\"\r\n");
        EXPECT_EQ(backupsOf(0).size(), c.keptAgain ? 4u : 3u);
        EXPECT_EQ(contents(saved.backup), current);
        // Under this save's time, as the other files' backups are.
        EXPECT_NE(saved.backup, newest);
        EXPECT_EQ(fs::exists(newest), c.keptAgain);
        EXPECT_GT(saved.backup.filename().string(), newest.filename().string());
    }
}

#ifndef _WIN32  // Windows' live temporaries are tested in tests/windows
TEST_F(SaveRegister, RemovesOnlyTheBackupCopiesOfKilledSaves)
{
    fs::create_directories(backupFolder());
    const std::vector<std::string> dead = {".wendle.data.AbC123", ".wendle3.data.xyz789"};
    const std::vector<std::string> others = {"wendle.data.2026-01-01T00-00-00.000Z",
                                             ".wendle.data.AbC12", ".notes.AbC123"};
    for (const auto& name : dead) write(backupFolder() / name, "cut off");
    for (const auto& name : others) write(backupFolder() / name, "\"not ours\"\r\n");
    write(backupFolder() / ".wendle2.data.Live12", "being copied");
    const int live = ::open((backupFolder() / ".wendle2.data.Live12").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    for (std::size_t i = 0; i < 3; ++i) write(file(i), "\"old\"\r\n");
    const ItemList lists[3] = {itemList({"a"}), itemList({"d"}), itemList({"t"})};
    const std::vector<SavedList> saved = save(lists, WhenOneFails::replaceNone);
    ::close(live);
    ASSERT_TRUE(saved.back().saved());

    std::set<std::string> expected(others.begin(), others.end());
    expected.insert(".wendle2.data.Live12");
    for (const SavedList& list : saved) expected.insert(list.backup.filename().native());
    EXPECT_EQ(namesIn(backupFolder()), expected);
}
#endif

}  // namespace
}  // namespace parlune::test
