#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::itemList;
using test::namesIn;
using test::statusOf;
using test::write;

using test::utf8;

// A register folder and a backup folder of its own, side by side.
class SaveListFile : public testing::Test {
protected:
    fs::path file() const { return registerFolder / "wendle.data"; }

    SavedList save(const ItemList& items, const fs::path& path)
    {
        return saveListFile(path, items, utf8(), backups);
    }
    SavedList save(const ItemList& items) { return save(items, file()); }

    fs::path backupFolder() const { return backups.folderFor(fs::canonical(registerFolder)); }

    std::vector<std::string> backupsOf(const std::string& fileName) const
    {
        std::vector<std::string> found;
        if (!fs::exists(backupFolder())) return found;
        for (const std::string& name : namesIn(backupFolder()))
            if (name.starts_with(fileName + ".")) found.push_back(name);
        return found;
    }

    test::ScratchFolder scratch;
    fs::path registerFolder = scratch / "register";
    BackupFolder backups{scratch / "state" / "parlune" / "backups"};

    void SetUp() override { fs::create_directory(registerFolder); }
};

TEST_F(SaveListFile, KeepsTheReplacedVersionUnderAReadableName)
{
    write(file(), "\"old\"\r\n");
    const auto before = std::chrono::system_clock::now();
    const SavedList saved = save(itemList({"new"}));
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(saved.saved()) << saved.error.message();

    EXPECT_EQ(contents(file()), "\"new\"\r\n");
    const std::vector<std::string> kept = backupsOf("wendle.data");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(saved.backup, backupFolder() / kept[0]);
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
    // The file's name and the time of the save, in a folder named after the
    // register folder's path.
    ASSERT_TRUE(kept[0].starts_with("wendle.data."));
    const std::string time = kept[0].substr(12);
    EXPECT_LE(backupTime(before), time);
    EXPECT_LE(time, backupTime(after));
    EXPECT_EQ(backupFolder().filename(), backupFolderName(fs::canonical(registerFolder)));
    EXPECT_EQ(statusOf(backups.root()).st_mode & 0777, 0700u);
    EXPECT_EQ(statusOf(backupFolder()).st_mode & 0777, 0700u);
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
}

TEST_F(SaveListFile, SameBytesLeaveTheFileAloneAndKeepNothing)
{
    const ItemList items = itemList({"a", "b"});
    write(file(), "\"a\"\r\n\"b\"\r\n");
    const ino_t inode = statusOf(file()).st_ino;
    ASSERT_TRUE(save(items).saved());
    EXPECT_EQ(statusOf(file()).st_ino, inode);
    EXPECT_TRUE(backupsOf("wendle.data").empty());
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
}

TEST_F(SaveListFile, ANewOrEmptyFileHasNothingToKeep)
{
    ASSERT_TRUE(save(itemList({"first"})).saved());
    write(registerFolder / "wendle2.data", "");
    ASSERT_TRUE(save(itemList({"date"}), registerFolder / "wendle2.data").saved());
    EXPECT_EQ(contents(registerFolder / "wendle2.data"), "\"date\"\r\n");
    EXPECT_FALSE(fs::exists(backupFolder()));
}

// Old and new files that differ only where a block-wise comparison could
// slip: at the very end, in length alone, or far past the first block.
TEST_F(SaveListFile, AnyDifferenceIsFoundAndKept)
{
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
    middle[bytes.size() / 2 + 7] ^= 1;
    const Case cases[] = {
        {"last byte", lastByte},
        {"one byte past a block", bytes.substr(0, 256 * 1024 + 1)},
        {"shorter", bytes.substr(0, bytes.size() - 1)},
        {"longer", bytes + "\"extra\"\r\n"},
        {"middle", middle},
    };
    for (const Case& c : cases) {
        write(file(), c.old);
        const SavedList saved = save(large);
        ASSERT_TRUE(saved.saved()) << c.name;
        EXPECT_EQ(contents(file()), bytes) << c.name;
        EXPECT_EQ(contents(saved.backup), c.old) << c.name;
    }
    EXPECT_EQ(backupsOf("wendle.data").size(), std::size(cases));

    const SavedList again = save(large);
    EXPECT_TRUE(again.saved() && again.backup.empty());
}

TEST_F(SaveListFile, KeepsTheLastTwentyVersionsOfEachFile)
{
    // Another file's backups in the same folder are not counted or touched.
    write(registerFolder / "wendle3.data", "\"title\"\r\n");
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
    for (int version = 5; version < 25; ++version)
        newest.insert("\"" + std::to_string(version) + "\"\r\n");
    EXPECT_EQ(keptContents, newest);
    EXPECT_EQ(backupsOf("wendle3.data").size(), 1u);
}

TEST_F(SaveListFile, AVersionThatCannotBeKeptIsNotReplaced)
{
    write(file(), "\"old\"\r\n");
    fs::create_directories(backups.root().parent_path());
    write(backups.root(), "a file where the backup folder should be");

    const SavedList saved = save(itemList({"new"}));
    EXPECT_FALSE(saved.saved());
    EXPECT_TRUE(saved.backupFailed);
    EXPECT_EQ(saved.error, std::errc::not_a_directory);
    EXPECT_EQ(contents(file()), "\"old\"\r\n");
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
    EXPECT_EQ(*saved.unencodableItem, 1u);
    EXPECT_EQ(contents(file()), "\"old\"\r\n");
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
    EXPECT_FALSE(fs::exists(backupFolder()));
}

// A link into a synced folder must keep leading there.
TEST_F(SaveListFile, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
    const fs::path synced = scratch / "synced";
    fs::create_directory(synced);
    write(synced / "register.data", "\"old\"\r\n");
    fs::create_symlink("../synced/middle", file());          // relative, and
    fs::create_symlink(synced / "register.data", synced / "middle");  // a chain

    const SavedList saved = save(itemList({"new"}));
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_symlink(synced / "middle"));
    EXPECT_EQ(contents(synced / "register.data"), "\"new\"\r\n");
    EXPECT_EQ(namesIn(synced), (std::set<std::string>{"middle", "register.data"}));
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
    // Kept under the folder and name of the file that was replaced.
    EXPECT_EQ(saved.backup.parent_path(), backups.folderFor(fs::canonical(synced)));
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");

    fs::remove(synced / "register.data");  // a dangling link gets its file
    ASSERT_TRUE(save(itemList({"again"})).saved());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(contents(synced / "register.data"), "\"again\"\r\n");
}

TEST_F(SaveListFile, ALoopOfLinksIsAnError)
{
    fs::create_symlink("wendle.data", file());
    const SavedList saved = save(itemList({"x"}));
    EXPECT_EQ(saved.error, std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(fs::is_symlink(file()));
}

TEST_F(SaveListFile, ModeOwnerAndGroupAreKept)
{
    write(file(), "\"old\"\r\n");
    fs::permissions(file(), fs::perms(0640));
    const bool mayGiveAway = ::geteuid() == 0;
    if (mayGiveAway) {
        ASSERT_EQ(::chown(file().c_str(), 4321, 4322), 0);
    }

    ASSERT_TRUE(save(itemList({"new"})).saved());
    const struct stat after = statusOf(file());
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    if (!mayGiveAway) GTEST_SKIP() << "only root can hand a file to another owner";
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
}

TEST_F(SaveListFile, RemovesOnlyTheTemporaryFilesOfKilledSaves)
{
    const std::vector<std::string> dead = {".wendle.data.AbC123", ".wendle.data.zzzzzz"};
    const std::vector<std::string> others = {
        ".wendle.data.AbC12",   ".wendle.data.AbC1234", ".wendle.data.AbC-12",
        "wendle.data.AbC123",   ".wendle2.data.AbC123", ".wendle.data.AbC123.bak",
        ".other.data.AbC123",
    };
    for (const auto& name : dead) write(registerFolder / name, "partial");
    for (const auto& name : others) write(registerFolder / name, "not ours");
    fs::create_directory(registerFolder / ".wendle.data.Dir123");
    // One another copy of the program is writing right now.
    write(registerFolder / ".wendle.data.Live12", "being written");
    const int live = ::open((registerFolder / ".wendle.data.Live12").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(save(itemList({"x"})).saved());
    ::close(live);

    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"wendle.data", ".wendle.data.Dir123", ".wendle.data.Live12"});
    EXPECT_EQ(namesIn(registerFolder), expected);
}

// Another name for the data file might still change it, so the backup is a
// copy of its own; a backup folder on another file system needs one too.
TEST_F(SaveListFile, BacksUpByCopyWhereALinkWouldNotDo)
{
    write(file(), "\"old\"\r\n");
    fs::create_hard_link(file(), scratch / "another name");
    SavedList saved = save(itemList({"new"}));
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_NE(statusOf(saved.backup).st_ino, statusOf(scratch / "another name").st_ino);
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
    EXPECT_EQ(statusOf(saved.backup).st_mode & 0777, 0600u);

    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
    const test::ScratchFolder shm("/dev/shm");
    const BackupFolder onShm{shm / "backups"};
    saved = saveListFile(file(), itemList({"newer"}), utf8(), onShm);
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_EQ(contents(saved.backup), "\"new\"\r\n");
}

TEST(BackupFolderName, IsFlatReadableAndUnambiguous)
{
    struct Case {
        const char* directory;
        const char* name;
    };
    const Case cases[] = {
        {"/home/user/work", "home-user-work"},
        {"/home/user-work", "home-user\\x2dwork"},
        {"/home/user\\x2dwork", "home-user\\x5cx2dwork"},
        {"/", "-"},
        {"/home/ユーザー/登録簿", "home-ユーザー-登録簿"},
        {"/.hidden/a", "\\x2ehidden-a"},
        {"/tab\there", "tab\\x09here"},
    };
    for (const Case& c : cases) EXPECT_EQ(backupFolderName(c.directory), c.name) << c.directory;

    const std::string deep = "/" + std::string(300, 'a');
    const std::string name = backupFolderName(deep);
    EXPECT_LE(name.size(), 255u);
    EXPECT_NE(name, backupFolderName(deep + "b"));
}

TEST(BackupTime, SortsAsTimePasses)
{
    using namespace std::chrono;
    const sys_days day = 2026y / 12 / 18;
    EXPECT_EQ(backupTime(day + 13h + 5min + 0s + 123ms), "2026-12-18T13-05-00.123Z");
    EXPECT_EQ(backupTime(day + 9h + 7ms), "2026-12-18T09-00-00.007Z");
    EXPECT_LT(backupTime(day + 9h + 999ms), backupTime(day + 10h));
}

// Sets one variable for a test and puts back what was there.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Variable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(BackupFolder, IsInTheUsersStateFolder)
{
    const Variable home("HOME", "/home/someone");
    {
        const Variable state("XDG_STATE_HOME", "/var/state/someone");
        EXPECT_EQ(BackupFolder::forUser().root(), "/var/state/someone/parlune/backups");
    }
    for (const char* ignored : {"relative/state", "", static_cast<const char*>(nullptr)}) {
        const Variable state("XDG_STATE_HOME", ignored);
        EXPECT_EQ(BackupFolder::forUser().root(), "/home/someone/.local/state/parlune/backups");
    }
}

}  // namespace
}  // namespace parlune
