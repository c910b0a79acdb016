/*
 * Saves item lists over hand-written old files and checks which of the replaced bytes end up in
 * the backup folder. Old bytes are kept when they differ from the new ones, up to a fixed number
 * of versions for each file name, and an unchanged, missing or empty file adds nothing. The
 * failure tests look at the other side: when the old version cannot be kept or an item cannot be
 * encoded, the data file must stay as it was. The last test covers the time text, whose plain text
 * order has to be its order in time.
 */
#include <gtest/gtest.h>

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

// What a save keeps of the versions it replaces, on every system.
namespace parlune::test {
namespace {

namespace fs = std::filesystem;

TEST_F(SaveListFile, ANewOrEmptyFileHasNothingToKeep)
{
    ASSERT_TRUE(save(itemList({"first"})).saved());
    write(registerFolder / "wendle2.data", "");
    ASSERT_TRUE(save(itemList({"date"}), registerFolder / "wendle2.data").saved());
    EXPECT_EQ(contents(registerFolder / "wendle2.data"), "\"date\"\r\n");
    // Checked after both saves, so neither a missing file nor one of zero bytes may even cause the
    // folder to be made.
    EXPECT_FALSE(fs::exists(backupFolder()));
}

// Old and new files that differ only where a block-wise comparison could
// slip: at the very end, in length alone, or far past the first block.
TEST_F(SaveListFile, AnyDifferenceIsFoundAndKept)
{
    // Each item takes 24 characters, its number, two quotes and CR LF, which makes 1,968,890 bytes
    // in all, well past the 1,048,576 asked for below.
    ItemList large;
    for (int i = 0; i < 60000; ++i) large.append("https://example.jp/item/" + std::to_string(i));
    const std::string bytes = encodeList(large, utf8()).bytes;
    ASSERT_GT(bytes.size(), 1u << 20);

    struct Case {
        const char* name;
        std::string old;
    };
    std::string lastByte = bytes;
    lastByte.back() = 'x';
    std::string middle = bytes;
    // Flipping the lowest bit changes the byte whatever it was and leaves the length alone, so
    // only a comparison of the contents can notice.
    middle[bytes.size() / 2 + 7] ^= 1;
    // The two cut cases are prefixes of the new bytes: all they hold matches, and only the length
    // tells them apart.
    const Case cases[] = {
        {"last byte", lastByte},
        {"one byte past a block", bytes.substr(0, 256 * 1024 + 1)},
        {"shorter", bytes.substr(0, bytes.size() - 1)},
        {"longer", bytes + "\"extra\"\r\n"},
        {"middle", middle},
    };
    for (const Case& c : cases) {
        // The save of the round before left the new bytes here, so each round has to put its own
        // old version back.
        write(file(), c.old);
        const SavedList saved = save(large);
        ASSERT_TRUE(saved.saved()) << c.name;
        EXPECT_EQ(contents(file()), bytes) << c.name;
        EXPECT_EQ(contents(saved.backup), c.old) << c.name;
    }
    EXPECT_EQ(backupsOf("wendle.data").size(), std::size(cases));

    // The file already holds exactly these bytes, so the save succeeds and names no backup.
    const SavedList again = save(large);
    EXPECT_TRUE(again.saved() && again.backup.empty());
}

TEST_F(SaveListFile, KeepsTheLastTwentyVersionsOfEachFile)
{
    // Another file's backups in the same folder are not counted or touched.
    write(registerFolder / "wendle3.data", "\"title\"\r\n");
    // This backup is older than the 25 that follow, so a limit counted over the whole folder would
    // drop it first.
    ASSERT_TRUE(save(itemList({"other"}), registerFolder / "wendle3.data").saved());
    for (int version = 0; version < 25; ++version) {
        write(file(), "\"" + std::to_string(version) + "\"\r\n");
        ASSERT_TRUE(save(itemList({"saved"})).saved()) << version;
    }
    const std::vector<std::string> kept = backupsOf("wendle.data");
    ASSERT_EQ(kept.size(), BackupFolder::versionsKept);
    std::set<std::string> keptContents;
    for (const std::string& name : kept) keptContents.insert(contents(backupFolder() / name));
    std::set<std::string> newest;
    // With 25 versions written and 20 kept, versions 0 to 4 are gone and 5 to 24 remain. Comparing
    // sets of contents also shows that none was kept twice.
    for (int version = 5; version < 25; ++version)
        newest.insert("\"" + std::to_string(version) + "\"\r\n");
    EXPECT_EQ(keptContents, newest);
    EXPECT_EQ(backupsOf("wendle3.data").size(), 1u);
}

TEST_F(SaveListFile, AVersionThatCannotBeKeptIsNotReplaced)
{
    write(file(), "\"old\"\r\n");
    fs::create_directories(backups.root().parent_path());
    // A plain file in this place makes it impossible to create folders below it, which gives the
    // not_a_directory error expected below.
    write(backups.root(), "a file where the backup folder should be");

    const SavedList saved = save(itemList({"new"}));
    EXPECT_FALSE(saved.saved());
    EXPECT_TRUE(saved.backupFailed);
    EXPECT_EQ(saved.error, std::errc::not_a_directory);
    EXPECT_EQ(contents(file()), "\"old\"\r\n");
    // Only the data file is listed, so the refused save left no temporary file beside it.
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});

    const SavedList nowhere = saveListFile(file(), itemList({"new"}), utf8(), BackupFolder({}));
    EXPECT_TRUE(nowhere.backupFailed);
    EXPECT_EQ(contents(file()), "\"old\"\r\n");
}

TEST_F(SaveListFile, AnItemTheCodePageCannotHoldChangesNothing)
{
    write(file(), "\"old\"\r\n");
    const SavedList saved =
        saveListFile(file(), itemList({"fine", "Ω≠ü😀"}), NarrowCodePage("windows-932"), backups);
    ASSERT_TRUE(saved.unencodableItem);
    // Items count from 0, so 1 is the second one; "fine" encodes without trouble.
    EXPECT_EQ(*saved.unencodableItem, 1u);
    EXPECT_EQ(contents(file()), "\"old\"\r\n");
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
    // No backup folder means that the encoding failed before any backup was begun.
    EXPECT_FALSE(fs::exists(backupFolder()));
}

TEST(BackupTime, SortsAsTimePasses)
{
    using namespace std::chrono;
    const sys_days day = 2026y / 12 / 18;
    EXPECT_EQ(backupTime(day + 13h + 5min + 0s + 123ms), "2026-12-18T13-05-00.123Z");
    EXPECT_EQ(backupTime(day + 9h + 7ms), "2026-12-18T09-00-00.007Z");
    // The hour is padded to two digits, so 09 sorts before 10; a bare 9 would sort after it.
    EXPECT_LT(backupTime(day + 9h + 999ms), backupTime(day + 10h));
}

}  // namespace
}  // namespace parlune::test
