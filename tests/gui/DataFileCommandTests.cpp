/*
 * Presses the window's Save, Load and Erase buttons (Command2, Command4 and Command6) and checks
 * what becomes of the three data files, the three lists, the recorded errors and the kept backups.
 * Every test first enters a temporary current directory, because the commands and the helpers here
 * name the files relative to it. Most failures are staged with real file system objects, such as a
 * directory or a FIFO under a data file's name. The last tests hold the folder's lock or run the
 * import program beside Save, to check that two writers take turns.
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/RegisterLock.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does, so a test that
// must tell them apart asks fs::exists or fs::file_size.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before a button is pressed.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Files of the register folder the process holds open: the engine opens
// and closes descriptors of its own at any time, so only these are counted.
std::size_t openFilesIn(const fs::path& folder)
{
    std::size_t open = 0;
    // The links in /proc/self/fd hold resolved paths, so the folder must be resolved too. The
    // closing slash keeps out a sibling: "/tmp/a/" does not match "/tmp/ab/x".
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::error_code gone;  // a descriptor may close while it is looked at
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        const fs::path target = fs::read_symlink(entry.path(), gone);
        // Each read_symlink call sets or clears the error anew, so one descriptor that vanished
        // does not hide the next. Sockets and pipes have targets that are not paths and fail the
        // prefix test.
        if (!gone && target.string().starts_with(prefix))
            ++open;
    }
    return open;
}

// The versions Save kept of a data file of the current directory, oldest first.
std::vector<std::string> backupsOf(const std::string& fileName)
{
    // The backup folder is derived from the resolved current directory, so call this while the
    // directory that was saved in is still the current one.
    const fs::path folder = BackupFolder::forUser().folderFor(fs::canonical(fs::current_path()));
    std::vector<std::string> kept;
    // No folder means that nothing has been kept, and the result is empty rather than an error.
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().native().starts_with(fileName + "."))
                kept.push_back(fileBytes(entry.path()));
    }
    return kept;
}

// Appends to what the list already holds; it does not clear it first.
void fill(ListBox& list, const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        list.append(item);
}

// A window whose Save is enabled, as after an Add, with its errors recorded
// instead of shown in a message box.
struct EditedWindow : MainWindow {
    EditedWindow()
    {
        // Tests count the entries as well as read them, so a command that reports the same failure
        // twice is caught.
        form->setErrorDisplay([this](const wxString& message) { errors.push_back(message); });
        form->Command2().Enable();
    }
    std::vector<wxString> errors;
};

// The items of these three lists cover what a quoted text format can trip on: commas, inner
// quotes, outer spaces, empty items and Japanese text. The empty item stands at a different place
// in the addresses and dates than in the titles.
const std::vector<std::string> addresses = {"http://example.com/a,b", "", "  /home/user/メモ.txt  ",
                                            "say \"hi\""};
const std::vector<std::string> dates = {"2001/07/12", "", "1601/01/01", "9999/12/31"};
const std::vector<std::string> titles = {"日本語のタイトル", "a,b", "", "NoTitle"};

TEST(DataFileCommands, SaveThenLoadGivesBackEveryListItemForItem)
{
    TemporaryCurrentDirectory directory;
    {
        EditedWindow window;
        fill(window.form->List1(), addresses);
        fill(window.form->List2(), dates);
        fill(window.form->List3(), titles);
        press(window.form->Command2());
        EXPECT_TRUE(window.errors.empty());
        EXPECT_TRUE(window.form->Command2().IsEnabled());
    }
    // Every item is a record in double quotes ended by CR LF, and an empty item is still a record
    // of two quotes. Four dates therefore give four lines, and no row is lost on reading back.
    EXPECT_EQ(fileBytes("wendle2.data"),
              "\"2001/07/12\"\r\n\"\"\r\n\"1601/01/01\"\r\n\"9999/12/31\"\r\n");

    // A second window with empty lists, so that whatever it shows after Load can only have come
    // from the files.
    MainWindow fresh;
    press(fresh.form->Command4());
    EXPECT_EQ(itemsOf(fresh.form->List1()), addresses);
    EXPECT_EQ(itemsOf(fresh.form->List2()), dates);
    EXPECT_EQ(itemsOf(fresh.form->List3()), titles);
    EXPECT_FALSE(fresh.form->Command2().IsEnabled());
    EXPECT_FALSE(fresh.form->Command5().IsEnabled());
    EXPECT_FALSE(fresh.form->List1().selectedIndex());
}

TEST(DataFileCommands, EmptyListsSaveAsEmptyFilesThatLoadAsEmptyLists)
{
    TemporaryCurrentDirectory directory;
    EditedWindow window;
    press(window.form->Command2());
    // An empty list must give zero bytes. A lone pair of quotes with its line end would be one
    // empty item, not an empty list.
    for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
        EXPECT_EQ(fs::file_size(name), 0u) << name;

    // Filled again before Load, so that the zero counts below show that Load emptied the lists,
    // not that they had stayed empty.
    fill(window.form->List1(), addresses);
    fill(window.form->List3(), titles);
    press(window.form->Command4());
    EXPECT_EQ(window.form->List1().count(), 0u);
    EXPECT_EQ(window.form->List3().count(), 0u);
}

TEST(DataFileCommands, LoadStopsQuietlyAtTheFirstMissingFile)
{
    TemporaryCurrentDirectory directory;
    EditedWindow window;
    fill(window.form->List2(), {"kept date"});
    fill(window.form->List3(), {"kept title"});

    press(window.form->Command4());  // no files at all
    EXPECT_EQ(itemsOf(window.form->List2()), std::vector<std::string>{"kept date"});

    writeFile("wendle.data", "\"http://a/\"\r\n\"http://b/\"\r\n");
    // This file is there to tell stopping from skipping: a Load that merely passed over the
    // missing date file would go on to replace the kept title.
    writeFile("wendle3.data", "\"not read: the date file before it is missing\"\r\n");
    press(window.form->Command4());
    EXPECT_EQ(itemsOf(window.form->List1()), (std::vector<std::string>{"http://a/", "http://b/"}));
    EXPECT_EQ(itemsOf(window.form->List2()), std::vector<std::string>{"kept date"});
    EXPECT_EQ(itemsOf(window.form->List3()), std::vector<std::string>{"kept title"});
    EXPECT_TRUE(window.errors.empty());
}

TEST(DataFileCommands, EraseRemovesOnlyTheAddressFileAndALaterLoadChangesNothing)
{
    TemporaryCurrentDirectory directory;
    EditedWindow window;
    fill(window.form->List1(), {"http://a/"});
    fill(window.form->List2(), {"2001/07/12"});
    fill(window.form->List3(), {"A"});
    press(window.form->Command2());
    press(window.form->Command4());  // enables Erase

    press(window.form->Command6());
    EXPECT_FALSE(fs::exists("wendle.data"));
    EXPECT_TRUE(fs::exists("wendle2.data"));
    EXPECT_TRUE(fs::exists("wendle3.data"));
    // Erase deletes the file but leaves the list in the window as it was.
    EXPECT_EQ(window.form->List1().count(), 1u);

    // A marker row: wendle2.data still exists with one date, so a Load that went on past the
    // missing address file would bring the count back from 2 to 1.
    window.form->List2().append("added after the erase");
    press(window.form->Command4());
    EXPECT_EQ(window.form->List1().count(), 1u);
    EXPECT_EQ(window.form->List2().count(), 2u);

    press(window.form->Command6());  // nothing left to erase: ends quietly
    EXPECT_TRUE(window.errors.empty());
}

TEST(DataFileCommands, ALoadThatFailedLeavesNothingInTheWayOfTheNext)
{
    TemporaryCurrentDirectory directory;
    EditedWindow window;
    fs::create_directory("wendle.data");  // cannot be read as a file
    press(window.form->Command4());
    // A descriptor left open by the failed read would still be counted here, since the window
    // lives on.
    EXPECT_EQ(openFilesIn(directory.path()), 0u);
    EXPECT_EQ(window.form->List1().count(), 0u);

    // Removes the empty directory, so that a regular file can take its name.
    fs::remove("wendle.data");
    writeFile("wendle.data", "\"http://a/\"\r\n");
    press(window.form->Command4());
    EXPECT_EQ(itemsOf(window.form->List1()), std::vector<std::string>{"http://a/"});
    press(window.form->Command2());
    EXPECT_EQ(openFilesIn(directory.path()), 0u);
}

TEST(DataFileCommands, FilesAreLookedForInTheCurrentDirectoryOfEachCommand)
{
    TemporaryCurrentDirectory first;
    EditedWindow window;
    fill(window.form->List1(), {"saved in the first"});
    press(window.form->Command2());

    // Changes the current directory while the window stays open, so a folder remembered from the
    // first Save would show up as the wrong item below.
    TemporaryCurrentDirectory second;
    writeFile("wendle.data", "\"found in the second\"\r\n");
    press(window.form->Command4());
    EXPECT_EQ(itemsOf(window.form->List1()), std::vector<std::string>{"found in the second"});
    EXPECT_EQ(fileBytes(first.path() / "wendle.data"), "\"saved in the first\"\r\n");
}

TEST(DataFileCommands, SaveThatCannotWriteAFileSaysSoOnceAndStopsThere)
{
    TemporaryCurrentDirectory directory;
    EditedWindow window;
    // A directory under the second file's name makes the middle one of the three writes fail,
    // which shows what happens both before and after a failure.
    fs::create_directory("wendle2.data");
    writeFile("wendle3.data", "\"old title\"\r\n");
    fill(window.form->List1(), {"http://new/"});
    fill(window.form->List2(), {"2001/07/12"});
    fill(window.form->List3(), {"new title"});

    press(window.form->Command2());

    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(window.errors[0].Contains("wendle2.data")) << window.errors[0];
    // The files are written in turn and not undone as a group: the first is already new when the
    // second fails, and the third keeps its old title.
    EXPECT_EQ(fileBytes("wendle.data"), "\"http://new/\"\r\n");
    EXPECT_TRUE(fs::is_directory("wendle2.data"));
    EXPECT_EQ(fileBytes("wendle3.data"), "\"old title\"\r\n");
    EXPECT_EQ(window.form->List3().count(), 1u);
    // Only the data files themselves: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

// Forgetting Load before Add and Save must not lose the register on disk.
TEST(DataFileCommands, SaveKeepsTheVersionsItReplaces)
{
    TemporaryCurrentDirectory directory;
    // The trailing underscore is needed because "register" is a reserved word in C++.
    const std::string register_ = "\"http://a/\"\r\n\"http://b/\"\r\n";
    writeFile("wendle.data", register_);
    writeFile("wendle2.data", "\"2001/07/12\"\r\n\"2001/07/13\"\r\n");
    EditedWindow window;
    fill(window.form->List1(), {"http://new/"});
    fill(window.form->List2(), {"2001/07/12"});
    fill(window.form->List3(), {"new"});
    press(window.form->Command2());
    press(window.form->Command2());  // the same again: nothing more to keep

    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(fileBytes("wendle.data"), "\"http://new/\"\r\n");
    // Exactly one entry: the second Save found its own output on disk and kept no copy of it.
    EXPECT_EQ(backupsOf("wendle.data"), std::vector<std::string>{register_});
    EXPECT_EQ(backupsOf("wendle2.data"),
              std::vector<std::string>{"\"2001/07/12\"\r\n\"2001/07/13\"\r\n"});
    EXPECT_TRUE(backupsOf("wendle3.data").empty());  // there was none before
}

// Load stops quietly at an address file it cannot read, and the lists after
// it stay empty; Save then writes them empty, but keeps what they replace.
TEST(DataFileCommands, SaveAfterALoadThatStoppedEarlyLosesNothing)
{
    TemporaryCurrentDirectory directory;
    // A FIFO exists but is no regular file. With no writer, a plain blocking open for reading
    // would never return, so this also checks that Load does not hang on one.
    ASSERT_EQ(::mkfifo("wendle.data", 0600), 0);
    writeFile("wendle2.data", "\"2001/07/12\"\r\n");
    writeFile("wendle3.data", "\"title\"\r\n");
    EditedWindow window;
    press(window.form->Command4());
    // Shows that Load stopped before the dates; otherwise Save would write them back and there
    // would be nothing to lose.
    ASSERT_EQ(window.form->List2().count(), 0u);
    press(window.form->Command2());

    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(fs::file_size("wendle2.data"), 0u);
    EXPECT_EQ(backupsOf("wendle2.data"), std::vector<std::string>{"\"2001/07/12\"\r\n"});
    EXPECT_EQ(backupsOf("wendle3.data"), std::vector<std::string>{"\"title\"\r\n"});
}

TEST(DataFileCommands, SaveThatCannotKeepABackupReplacesNothingAndSaysSo)
{
    TemporaryCurrentDirectory directory;
    writeFile("wendle.data", "\"old\"\r\n");
    // A regular file where a folder is needed makes creating the backup folder fail even for root,
    // whom permission bits would not stop.
    writeFile("state", "a file where the state folder should be");
    // The variable must already be set when the test starts, as a std::string cannot be made from
    // a null pointer.
    const std::string state = getenv("XDG_STATE_HOME");
    setenv("XDG_STATE_HOME", (directory.path() / "state").c_str(), 1);
    EditedWindow window;
    fill(window.form->List1(), {"http://new/"});
    press(window.form->Command2());
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests in this process would inherit the broken folder.
    setenv("XDG_STATE_HOME", state.c_str(), 1);

    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(window.errors[0].Contains("wendle.data")) << window.errors[0];
    EXPECT_TRUE(window.errors[0].Contains(utf8("バックアップ"))) << window.errors[0];
    EXPECT_EQ(fileBytes("wendle.data"), "\"old\"\r\n");
    // Save gave up at the first file, so the later ones were not even created.
    EXPECT_FALSE(fs::exists("wendle2.data"));
    EXPECT_EQ(itemsOf(window.form->List1()), std::vector<std::string>{"http://new/"});
}

// The expected bytes of a data file: the items a and b give "a" and "b", each in quotes and ended
// by CR LF. Quotes inside an item are not treated, so pass items without them.
std::string records(const std::vector<std::string>& items)
{
    std::string bytes;
    for (const std::string& item : items) bytes += "\"" + item + "\"\r\n";
    return bytes;
}

TEST(DataFileCommands, SaveWaitsForAnotherSaveOfTheFolderAndRefusesWhenItGoesOn)
{
    using namespace std::chrono_literals;
    TemporaryCurrentDirectory directory;
    writeFile("wendle.data", "\"http://old/\"\r\n");
    EditedWindow window;
    fill(window.form->List1(), {"http://new/"});

    // Another save that ends while Save waits for it.
    auto other = std::make_unique<RegisterLock>(".", 0ms);
    // The lock must count between two holders in one process, since the test and the window share
    // one. With a patience of 0ms it is either taken at once or not at all.
    ASSERT_TRUE(other->taken());
    // The release has to come from another thread, because press does not return until Save has
    // finished waiting. The 300ms must stay below the patience of Save.
    std::thread ending([&other] {
        std::this_thread::sleep_for(300ms);
        other.reset();
    });
    press(window.form->Command2());
    // Joined before the checks, since destroying a thread that is still joinable would end the
    // program.
    ending.join();
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(fileBytes("wendle.data"), "\"http://new/\"\r\n");

    // One that goes on: Save gives up after a while, names it and changes nothing.
    const RegisterLock goingOn(".", 0ms);
    ASSERT_TRUE(goingOn.taken());
    // Makes the list differ from the file, so that the unchanged bytes below prove that nothing
    // was written.
    window.form->List1().append("http://newer/");
    const auto start = std::chrono::steady_clock::now();
    press(window.form->Command2());
    EXPECT_GE(std::chrono::steady_clock::now() - start, RegisterLock::usualPatience);
    ASSERT_EQ(window.errors.size(), 1u);
    // The kernel keeps a shortened program name here, so the expected name is read from the same
    // place rather than taken from the command line.
    std::ifstream comm("/proc/self/comm");
    std::string program;
    std::getline(comm, program);
    // The holder named in the message is this very process, because the test itself took the lock.
    const wxString holder = wxString::Format(utf8("%s（プロセス %d）"), program, int(::getpid()));
    EXPECT_TRUE(window.errors[0].Contains(holder)) << window.errors[0];
    EXPECT_TRUE(window.errors[0].Contains(utf8("保存できませんでした"))) << window.errors[0];
    EXPECT_EQ(fileBytes("wendle.data"), "\"http://new/\"\r\n");
    EXPECT_EQ(window.form->List1().count(), 2u);
}

#ifdef PARLUNE_REGISTER_PROGRAM
// parlune-register's import and the window's Save in one folder at once:
// one waits for the other, so the register on disk is either the window's
// lists or the window's lists with the bookmarks after them, never the
// bookmarks added to what the window's Save replaced.
TEST(DataFileCommands, SaveAndAnImportAtOnceDoNotInterleave)
{
    using namespace std::chrono_literals;
    TemporaryCurrentDirectory directory;
    // Large enough that the import takes a while to read and write.
    constexpr int rows = 200000;
    // These local lists hide the short ones of the same names above.
    std::vector<std::string> addresses, dates, titles;
    for (int row = 0; row < rows; ++row) {
        addresses.push_back("https://example.jp/register/entry/" + std::to_string(row));
        dates.push_back("2026/12/18");
        titles.push_back("登録 " + std::to_string(row));
    }
    const std::string onDisk[] = {records(addresses), records(dates), records(titles)};
    std::string bookmarks = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n";
    for (int i = 0; i < 100; ++i)
        bookmarks += "<DT><A HREF=\"https://b.example/" + std::to_string(i) + "\">b</A>\n";
    writeFile("b.html", bookmarks + "</DL><p>\n");

    EditedWindow window;
    const std::vector<std::string> windows[] = {{"https://window.example/"}, {"2026/12/18"}, {"window"}};
    for (int list = 0; list < 3; ++list) {
        ListBox& box = list == 0 ? window.form->List1() : list == 1 ? window.form->List2() : window.form->List3();
        fill(box, windows[list]);
    }
    int importFirst = 0, saveFirst = 0;
    // The delays shift Save against the import, to give either one the chance to get the lock
    // first; nothing forces an order.
    for (const auto delay : {0ms, 2ms, 5ms, 10ms, 20ms, 40ms}) {
        // Each round changes the files, so the large register is put back before the next one.
        writeFile("wendle.data", onDisk[0]);
        writeFile("wendle2.data", onDisk[1]);
        writeFile("wendle3.data", onDisk[2]);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // Sends only the child's standard output away; its error output still reaches the test
        // log.
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        // Writable arrays, because the argument list takes pointers to non-const char, which
        // string literals cannot give.
        char program[] = PARLUNE_REGISTER_PROGRAM, import[] = "import", file[] = "b.html";
        char* arguments[] = {program, import, file, nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program, &quiet, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        std::this_thread::sleep_for(delay);
        press(window.form->Command2());
        int status = 0;
        // The files are final only once the import has ended, so nothing is read before this.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(window.errors.empty());

        const std::string saved = fileBytes("wendle.data");
        const std::size_t lines = std::count(saved.begin(), saved.end(), '\n');
        for (int list = 0; list < 3; ++list) {
            const std::string bytes = fileBytes(list == 0 ? "wendle.data" : list == 1 ? "wendle2.data" : "wendle3.data");
            EXPECT_TRUE(bytes.starts_with(records(windows[list]))) << "delay " << delay.count();
            // A row is spread over the three files, so equal line counts show that no list was
            // saved without the others.
            EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')), lines);
        }
        // Import first: its 200100 rows are replaced by the window's one, leaving 1. Save first:
        // the 100 bookmarks follow that one row, making 101. Any other count means that the two
        // mixed.
        ASSERT_TRUE(lines == 1 || lines == 101) << lines << " rows after delay " << delay.count();
        ++(lines == 1 ? importFirst : saveFirst);
    }
    // Goes into the test report and decides nothing: a run in which one order never came up still
    // passes, and these counts are what shows it.
    RecordProperty("importFirst", importFirst);
    RecordProperty("saveFirst", saveFirst);
}
#endif

}  // namespace
}  // namespace parlune::test
