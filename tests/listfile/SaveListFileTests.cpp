/*
 * Saves a single list file on a real file system and inspects what is left: contents, inode, mode,
 * links, stray temporaries and the backup of the old version. Most tests prepare the register
 * folder by hand, call the fixture's save once and compare the folder with what should remain. The
 * last part tests the naming and placing of backup folders without saving, and changes environment
 * variables only through Variable, which restores them.
 */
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
#include "SaveListFileFixture.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

TEST_F(SaveListFile, KeepsTheReplacedVersionUnderAReadableName)
{
    write(file(), "\"old\"\r\n");
    // Taken on both sides of the save, so that the time in the backup's name can be checked to lie
    // between them without a fixed clock.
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
    // 12 is the length of "wendle.data.", so what remains is the time.
    const std::string time = kept[0].substr(12);
    // Compared as text, which works because the form backupTime gives sorts in order of time.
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
    // A replacement would put a different file, with another inode, at this name. The same inode
    // after the save shows that the file was not replaced by an equal one.
    const ino_t inode = statusOf(file()).st_ino;
    ASSERT_TRUE(save(items).saved());
    EXPECT_EQ(statusOf(file()).st_ino, inode);
    EXPECT_TRUE(backupsOf("wendle.data").empty());
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
}

// A link into a synced folder must keep leading there.
TEST_F(SaveListFile, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
    const fs::path synced = scratch / "synced";
    fs::create_directory(synced);
    write(synced / "register.data", "\"old\"\r\n");
    // A relative target is resolved from the folder that holds the link, so this leads from the
    // register folder to synced/middle, and from there to register.data.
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
    // The link names itself, so following it never reaches a file. The save must give up with an
    // error and leave the link in place.
    fs::create_symlink("wendle.data", file());
    const SavedList saved = save(itemList({"x"}));
    EXPECT_EQ(saved.error, std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(fs::is_symlink(file()));
}

TEST_F(SaveListFile, ModeOwnerAndGroupAreKept)
{
    write(file(), "\"old\"\r\n");
    fs::permissions(file(), fs::perms(0640));
    // Changing a file's owner takes root. Other users still get the mode check below before the
    // test is skipped.
    const bool mayGiveAway = ::geteuid() == 0;
    if (mayGiveAway) {
        // A replaced file is a new one and would belong to whoever runs the save, so ids unlike
        // root's are needed to show that the old ones were carried over.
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
    // Each name misses the pattern of a dot, the file's name, a dot and six letters or digits in
    // one way: five or seven characters, a hyphen, no leading dot, another file's name, or
    // something after the six.
    const std::vector<std::string> others = {
        ".wendle.data.AbC12",   ".wendle.data.AbC1234", ".wendle.data.AbC-12",
        "wendle.data.AbC123",   ".wendle2.data.AbC123", ".wendle.data.AbC123.bak",
        ".other.data.AbC123",
    };
    for (const auto& name : dead) write(registerFolder / name, "partial");
    for (const auto& name : others) write(registerFolder / name, "not ours");
    // Fits the pattern but is a folder, so it must stay.
    fs::create_directory(registerFolder / ".wendle.data.Dir123");
    // One another copy of the program is writing right now.
    write(registerFolder / ".wendle.data.Live12", "being written");
    const int live = ::open((registerFolder / ".wendle.data.Live12").c_str(), O_RDONLY);
    // flock belongs to the open file, not to the process, so the save's own attempt to lock this
    // file is refused even though the test runs in the same process. The descriptor must stay open
    // until the save is over.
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
    // "another name" still leads to the old file after the replacement. A backup sharing its inode
    // would change with every write made through that name.
    EXPECT_NE(statusOf(saved.backup).st_ino, statusOf(scratch / "another name").st_ino);
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
    EXPECT_EQ(statusOf(saved.backup).st_mode & 0777, 0600u);

    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at /dev/shm";
    const test::ScratchFolder shm("/dev/shm");
    const BackupFolder onShm{shm / "backups"};
    // The file now holds "new" from the first save and has a single name, so what calls for a copy
    // here is the other file system.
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
    // A slash becomes a hyphen, so a real hyphen has to be escaped: /home/user/work gives
    // home-user-work and /home/user-work gives home-user\x2dwork. The backslash is escaped in
    // turn, or a folder really named user\x2dwork would share that second name.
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

    // Its 301 bytes exceed the 255 that common file systems allow in one name. Merely cutting the
    // name off would give this path and the one with a b added the same folder, so the shortened
    // names must still differ.
    const std::string deep = "/" + std::string(300, 'a');
    const std::string name = backupFolderName(deep);
    EXPECT_LE(name.size(), 255u);
    EXPECT_NE(name, backupFolderName(deep + "b"));
}

// Sets one variable for a test and puts back what was there.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        // Copied before the change, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was not set before is removed again, not left empty.
    ~Variable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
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
    // A relative path, an empty value and an unset variable must all fall back to the folder under
    // HOME. The cast gives the three elements one type, without which the loop's list would not
    // compile.
    for (const char* ignored : {"relative/state", "", static_cast<const char*>(nullptr)}) {
        const Variable state("XDG_STATE_HOME", ignored);
        EXPECT_EQ(BackupFolder::forUser().root(), "/home/someone/.local/state/parlune/backups");
    }
}

}  // namespace
}  // namespace parlune::test
