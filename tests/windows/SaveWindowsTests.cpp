/*
 * Saves, replaces and removes real files in a scratch register folder and checks what Windows
 * holds afterwards: contents, attributes, names left in the folder, backups and errors. The
 * fixture keeps the backups outside the register folder, so a listing of that folder shows at once
 * whether a save left a temporary behind. The last two tests write no files: they check how a
 * folder's path becomes a single backup folder name, and where the user's backups go.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/FileHandle.h"
#include "datafiles/listfile/RegisterLock.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "SaveListFileFixture.h"
#include "tests/support/ScratchFolder.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// A register folder with a Japanese name, as a user's is likely to have, and
// a backup folder of its own beside it.
class WindowsSave : public ThreeListFiles {
protected:
    WindowsSave() : ThreeListFiles(pathOfUtf8("登録簿"), fs::path("Local") / "parlune" / "backups") {}

    static DWORD attributesOf(const fs::path& path) { return ::GetFileAttributesW(path.c_str()); }
};

TEST_F(WindowsSave, ReplacesAllThreeFilesAndKeepsTheOldOnesUnderOneTime)
{
    // Each file gets its own number, so a backup taken from the wrong file would show.
    for (std::size_t i = 0; i < 3; ++i) write(file(i), "\"old " + std::to_string(i) + "\"\r\n");
    const ItemList lists[3] = {itemList({"http://example.jp/"}), itemList({"2001/07/12"}),
                               itemList({"タイトル"})};
    const std::vector<SavedList> saved = save(lists);
    ASSERT_EQ(saved.size(), 3u);
    std::set<std::string> times;
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(saved[i].saved() && saved[i].replaced) << fileNames[i] << ": " << saved[i].error.message();
        EXPECT_EQ(contents(file(i)), "\"" + std::string(lists[i][0]) + "\"\r\n");
        EXPECT_EQ(saved[i].backup.parent_path(), backupFolder());
        EXPECT_EQ(contents(saved[i].backup), "\"old " + std::to_string(i) + "\"\r\n");
        // A backup is named after its file, then a dot and the time. For "wendle.data", 11
        // characters long, the first 12 are cut off and the time remains.
        const std::string name = utf8Of(saved[i].backup.filename());
        ASSERT_TRUE(name.starts_with(std::string(fileNames[i]) + ".")) << name;
        times.insert(name.substr(std::string(fileNames[i]).size() + 1));
    }
    // Equal times fall together in the set, so one entry means that the three backups can be
    // recognised as one save.
    EXPECT_EQ(times.size(), 1u);
    EXPECT_EQ(namesIn(registerFolder), (std::set<std::string>{fileNames, fileNames + 3}));
    EXPECT_TRUE(utf8Of(backupFolder().filename()).ends_with("-登録簿")) << utf8Of(backupFolder());

    // Saved again unchanged: nothing replaced, nothing more kept.
    const std::vector<SavedList> again = save(lists);
    // An unchanged list still counts as saved; only replaced and backup tell that nothing was
    // written.
    for (const SavedList& one : again) EXPECT_TRUE(one.saved() && !one.replaced && one.backup.empty());
    EXPECT_EQ(namesIn(backupFolder()).size(), 3u);
}

// As on POSIX, where the folder and not the file decides: the file is
// replaced and stays read-only, and so does its backup.
TEST_F(WindowsSave, AReadOnlyFileIsReplacedAndStaysReadOnly)
{
    write(file(0), "\"old\"\r\n");
    // A replacing file is a new file with attributes of its own, so both of these have to be
    // carried over to it.
    ASSERT_TRUE(::SetFileAttributesW(file(0).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const SavedList saved = saveListFile(file(0), itemList({"new"}), utf8(), backups);
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_EQ(contents(file(0)), "\"new\"\r\n");
    EXPECT_NE(attributesOf(file(0)) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_NE(attributesOf(file(0)) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});

    // Erased as on POSIX too.
    EXPECT_TRUE(removeFile(file(0)));
    EXPECT_FALSE(fs::exists(file(0)));
}

// As a virus scanner holds a file for a moment: open, and without leave to
// rename or delete it.
TEST_F(WindowsSave, WaitsAMomentForAFileHeldWithoutLeaveToReplaceIt)
{
    write(file(0), "\"old\"\r\n");
    // Leaving out FILE_SHARE_DELETE is what withholds that leave. Reading stays shared, so the old
    // contents can still be backed up meanwhile.
    FileHandle held(::CreateFileW(file(0).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // The save has to keep trying for longer than these 300 ms to succeed. The join comes before
    // held is used again, as both threads touch it.
    std::thread scanner([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    const SavedList saved = saveListFile(file(0), itemList({"new"}), utf8(), backups);
    scanner.join();
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_EQ(contents(file(0)), "\"new\"\r\n");

    // Held for good, it is an error, and the file is as it was.
    held = FileHandle(::CreateFileW(file(0).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    ::SetFileAttributesW(file(0).c_str(), FILE_ATTRIBUTE_READONLY);
    const SavedList refused = saveListFile(file(0), itemList({"newer"}), utf8(), backups);
    held.reset();
    if (refused.saved()) GTEST_SKIP() << "this system renames over a file held open";
    EXPECT_EQ(refused.error, std::errc::permission_denied);
    EXPECT_EQ(contents(file(0)), "\"new\"\r\n");
    // A save that clears the attribute in order to replace the file must also restore it when the
    // replacing fails.
    EXPECT_NE(attributesOf(file(0)) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
}

TEST_F(WindowsSave, RemovesTheTemporariesOfDeadSavesAndKeepsLiveOnes)
{
    write(registerFolder / ".wendle.data.AbC123", "partial");
    write(registerFolder / ".wendle.data.ReadOn", "killed after finishing");
    ::SetFileAttributesW((registerFolder / ".wendle.data.ReadOn").c_str(), FILE_ATTRIBUTE_READONLY);
    // This name and the next differ from a temporary of wendle.data in one point each: the file it
    // belongs to, and the missing dot in front. Both must survive the clearing.
    write(registerFolder / ".wendle2.data.AbC123", "another file's");
    write(registerFolder / "wendle.data.AbC123", "not a temporary");
    // One open as a save writes it, one that only someone holds locked.
    const fs::path writing = registerFolder / ".wendle.data.Live12";
    // Deleting is not shared, so the open handle itself protects this file.
    const FileHandle live(::CreateFileW(writing.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(live);
    write(registerFolder / ".wendle.data.Lock12", "locked");
    // This handle shares everything, deleting included, so only the lock taken on it below can
    // show that the file is in use.
    const FileHandle locked(::CreateFileW((registerFolder / ".wendle.data.Lock12").c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    // Zeroed, it starts the lock at offset 0, and the two MAXDWORD halves of the length cover a
    // file of any size.
    OVERLAPPED whole {};
    ASSERT_TRUE(::LockFileEx(locked.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

    ASSERT_TRUE(saveListFile(file(0), itemList({"x"}), utf8(), backups).saved());
    EXPECT_EQ(namesIn(registerFolder),
              (std::set<std::string>{"wendle.data", ".wendle2.data.AbC123", "wendle.data.AbC123",
                                     ".wendle.data.Live12", ".wendle.data.Lock12"}));
}

TEST_F(WindowsSave, AFolderInTheFilesPlaceOrNoFolderIsAnError)
{
    fs::create_directory(file(0));
    EXPECT_EQ(replaceFile(file(0), "x"), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(file(0)));
    EXPECT_EQ(replaceFile(registerFolder / "none" / "wendle.data", "x"), std::errc::no_such_file_or_directory);

    write(file(1), "\"old\"\r\n");
    // Only the parent is made, so that a plain file can take the place of the backup folder
    // itself.
    fs::create_directories(backups.root().parent_path());
    write(backups.root(), "a file where the backup folder should be");
    const SavedList saved = saveListFile(file(1), itemList({"new"}), utf8(), backups);
    // The backup comes before the replacing: when it fails the save stops, and the data file keeps
    // its old contents.
    EXPECT_TRUE(saved.backupFailed);
    EXPECT_EQ(saved.error, std::errc::not_a_directory);
    EXPECT_EQ(contents(file(1)), "\"old\"\r\n");
}

// A second name for the data file might still change it, so the backup is a
// copy of its own rather than a link.
TEST_F(WindowsSave, BacksUpByCopyWhereTheFileHasAnotherName)
{
    write(file(0), "\"old\"\r\n");
    ASSERT_TRUE(::CreateHardLinkW((scratch / "another name").c_str(), file(0).c_str(), nullptr));
    const SavedList saved = saveListFile(file(0), itemList({"new"}), utf8(), backups);
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
    // Replacing gives the name to a new file and does not write into the old one, so the other
    // name still shows the old bytes.
    EXPECT_EQ(contents(scratch / "another name"), "\"old\"\r\n");
    // A backup made as a link would count 2 here, itself and "another name".
    EXPECT_EQ(statusOf(saved.backup)->links, 1u);
}

// A link into a synced folder must keep leading there.
TEST_F(WindowsSave, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
    const fs::path synced = scratch / "synced";
    fs::create_directory(synced);
    write(synced / "register.data", "\"old\"\r\n");
    // Wine 8 says it made one and makes none.
    if (!::CreateSymbolicLinkW(file(0).c_str(), (synced / "register.data").c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        attributesOf(file(0)) == INVALID_FILE_ATTRIBUTES ||
        (attributesOf(file(0)) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "no symbolic links here";

    const SavedList saved = saveListFile(file(0), itemList({"new"}), utf8(), backups);
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    // Still a reparse point, so the link was not itself replaced by a plain file.
    EXPECT_NE(attributesOf(file(0)) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(contents(synced / "register.data"), "\"new\"\r\n");
    EXPECT_EQ(namesIn(synced), std::set<std::string>{"register.data"});
    // The backup is filed under the folder the link leads to, not under the one the link is in.
    EXPECT_EQ(saved.backup.parent_path(), backups.folderFor(fs::canonical(synced)));
    EXPECT_EQ(contents(saved.backup), "\"old\"\r\n");
}

TEST_F(WindowsSave, ReadsEveryByteOfAJapaneseName)
{
    // The length 7 is needed because of the NUL: without it the string would end after the five
    // bytes before it. The name is Japanese through its folder.
    const std::string bytes = std::string("\"a\"\r\n\0\xff", 7) + std::string(100000, 'x');
    // replaceFile returns an error, which is false when there is none.
    ASSERT_FALSE(replaceFile(file(2), bytes));
    const FileRead read = readWholeFile(file(2));
    EXPECT_TRUE(read.opened && read.complete);
    EXPECT_EQ(read.bytes(), bytes);
    EXPECT_FALSE(readWholeFile(registerFolder).opened);
    EXPECT_FALSE(readWholeFile(registerFolder / "missing").opened);
}

// As the window saves: names relative to the current directory, its lock
// on ".".
TEST_F(WindowsSave, RelativeNamesUseTheCurrentDirectory)
{
    write(file(0), "\"old\"\r\n");
    // The current directory belongs to the whole process. It is put back before any check, since a
    // failed ASSERT returns at once and would leave later tests in the scratch folder.
    const fs::path before = fs::current_path();
    fs::current_path(registerFolder);
    const RegisterLock lock(".", std::chrono::milliseconds(0));
    const SavedList saved = saveListFile(fileNames[0], itemList({"new"}), utf8(), backups);
    const bool removed = removeFile(fileNames[2]);
    fs::current_path(before);

    EXPECT_TRUE(lock.taken());
    ASSERT_TRUE(saved.saved()) << saved.error.message();
    EXPECT_EQ(contents(file(0)), "\"new\"\r\n");
    EXPECT_EQ(saved.backup.parent_path(), backupFolder());
    EXPECT_FALSE(removed);
    EXPECT_EQ(namesIn(registerFolder), std::set<std::string>{"wendle.data"});
    // lock is still alive, so the full path is refused: it names the same register as "." did when
    // the lock was taken.
    EXPECT_FALSE(RegisterLock(registerFolder, std::chrono::milliseconds(0)).taken());
}

TEST(WindowsBackupFolderName, IsOneNameWindowsAllows)
{
    struct Case {
        const char* directory;
        const char* name;
    };
    // The drive's colon goes and each separator becomes '-', so a '-' or '%' inside a name is
    // escaped to keep names distinct: "C:\a-b" gives "C-a%2Db" but "C:\a\b" gives "C-a-b".
    // Characters Windows forbids are escaped as well, and so is a dot or space at the end, which
    // it would drop. A device name such as CON has its first letter escaped, while COMMON merely
    // begins like one and stays.
    const Case cases[] = {
        {"C:\\Users\\user\\work", "C-Users-user-work"},
        {"C:\\", "C-"},
        {"D:\\a-b\\100%", "D-a%2Db-100%25"},
        {"C:\\Users\\ユーザー\\登録簿", "C-Users-ユーザー-登録簿"},
        {"\\\\server\\share\\register", "--server-share-register"},
        {"\\\\?\\C:\\long", "C-long"},
        {"\\\\?\\UNC\\server\\share", "--server-share"},
        {"C:/forward/slashes", "C-forward-slashes"},
        {"C:\\odd:name*?\"<>|", "C-odd%3Aname%2A%3F%22%3C%3E%7C"},
        {".hidden\\a", "%2Ehidden-a"},
        {"C:\\ends in a dot.", "C-ends in a dot%2E"},
        {"C:\\ends in a space ", "C-ends in a space%20"},
        {"CON", "%43ON"},
        {"nul.txt", "%6Eul.txt"},
        {"COM1", "%43OM1"},
        {"COMMON", "COMMON"},
        {"C:\\tab\there", "C-tab%09here"},
    };
    for (const Case& c : cases) {
        const std::string name = backupFolderName(pathOfUtf8(c.directory));
        EXPECT_EQ(name, c.name) << c.directory;
        // Checked apart from the table, so that a wrong expected name added there is caught too.
        EXPECT_EQ(name.find_first_of("\\/:*?\"<>|"), std::string::npos) << name;
    }
    // Two paths, one name: never.
    EXPECT_NE(backupFolderName(pathOfUtf8("C:\\a-b")), backupFolderName(pathOfUtf8("C:\\a\\b")));
    // A share keeps both leading separators, giving "--s-x", where the drive gives "S-x".
    EXPECT_NE(backupFolderName(pathOfUtf8("\\\\s\\x")), backupFolderName(pathOfUtf8("S:\\x")));

    // A deep folder keeps its start, whole characters and a hash of the rest.
    std::string deep = "C:";
    // Each step adds 7 bytes in UTF-8, a separator and two characters of three, so the path comes
    // to 282 bytes, about twice what the name may have.
    for (int i = 0; i < 40; ++i) deep += "\\登録";
    const std::string name = backupFolderName(pathOfUtf8(deep));
    EXPECT_LE(name.size(), 140u);
    // The added letter lies beyond the part that is kept, so only the hash can tell the two apart.
    EXPECT_NE(name, backupFolderName(pathOfUtf8(deep + "x")));
    // A cut inside a three-byte character would leave invalid UTF-8, which this conversion is
    // there to catch.
    EXPECT_NO_THROW(pathOfUtf8(name).wstring());
    EXPECT_TRUE(name.starts_with("C-登録-登録"));
}

TEST(WindowsBackupFolder, IsInTheUsersLocalApplicationData)
{
    wchar_t old[4096];
    // A length of 0 means that the variable was not set; passing nullptr when restoring then
    // removes it again.
    const DWORD had = ::GetEnvironmentVariableW(L"LOCALAPPDATA", old, 4096);
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\Users\\太郎\\AppData\\Local");
    const fs::path root = BackupFolder::forUser().root();
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", L"relative");
    // A relative value must not be used, as the backups would then move with the current
    // directory.
    const fs::path known = BackupFolder::forUser().root();
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", had > 0 ? old : nullptr);

    EXPECT_EQ(utf8Of(root), "C:\\Users\\太郎\\AppData\\Local\\parlune\\backups");
    // Otherwise where the system keeps it.
    EXPECT_TRUE(known.is_absolute()) << utf8Of(known);
    EXPECT_TRUE(utf8Of(known).ends_with("\\parlune\\backups")) << utf8Of(known);
}

}  // namespace
}  // namespace parlune::test
