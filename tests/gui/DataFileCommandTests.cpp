#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::size_t openFileCount()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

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
        form->setErrorDisplay([this](const wxString& message) { errors.push_back(message); });
        form->Command2().Enable();
    }
    std::vector<wxString> errors;
};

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
    EXPECT_EQ(fileBytes("wendle2.data"),
              "\"2001/07/12\"\r\n\"\"\r\n\"1601/01/01\"\r\n\"9999/12/31\"\r\n");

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
    for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
        EXPECT_EQ(fs::file_size(name), 0u) << name;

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
    EXPECT_EQ(window.form->List1().count(), 1u);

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
    const std::size_t openBefore = openFileCount();
    fs::create_directory("wendle.data");  // cannot be read as a file
    press(window.form->Command4());
    EXPECT_EQ(openFileCount(), openBefore);
    EXPECT_EQ(window.form->List1().count(), 0u);

    fs::remove("wendle.data");
    writeFile("wendle.data", "\"http://a/\"\r\n");
    press(window.form->Command4());
    EXPECT_EQ(itemsOf(window.form->List1()), std::vector<std::string>{"http://a/"});
    press(window.form->Command2());
    EXPECT_EQ(openFileCount(), openBefore);
}

TEST(DataFileCommands, FilesAreLookedForInTheCurrentDirectoryOfEachCommand)
{
    TemporaryCurrentDirectory first;
    EditedWindow window;
    fill(window.form->List1(), {"saved in the first"});
    press(window.form->Command2());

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
    fs::create_directory("wendle2.data");
    writeFile("wendle3.data", "\"old title\"\r\n");
    fill(window.form->List1(), {"http://new/"});
    fill(window.form->List2(), {"2001/07/12"});
    fill(window.form->List3(), {"new title"});

    press(window.form->Command2());

    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(window.errors[0].Contains("wendle2.data")) << window.errors[0];
    EXPECT_EQ(fileBytes("wendle.data"), "\"http://new/\"\r\n");
    EXPECT_TRUE(fs::is_directory("wendle2.data"));
    EXPECT_EQ(fileBytes("wendle3.data"), "\"old title\"\r\n");
    EXPECT_EQ(window.form->List3().count(), 1u);
    // Only the data files themselves: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace parlune::test
