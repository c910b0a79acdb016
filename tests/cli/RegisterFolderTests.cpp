/*
 * Checks how RegisterFolder loads the three data files of a register and saves them again. Tests
 * write raw bytes into a scratch folder, load, change the lists in memory, save, and then look at
 * the bytes, the permissions and the backups on disk. wendle.data holds the addresses,
 * wendle2.data the dates and wendle3.data the titles.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/Register.h"
#include "datafiles/listfile/DataFile.h"
#include "tests/support/ScratchFolder.h"
#include "Lists.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;

class ScratchFolder : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(register_()); }

    fs::path register_() const { return folder_ / "register"; }
    // Lies beside the register and not inside it, so backups do not add to the entries counted
    // there.
    BackupFolder backups() const { return BackupFolder(folder_ / "backups"); }

    void write(const char* name, std::string_view bytes)
    {
        std::ofstream(register_() / name, std::ios::binary) << bytes;
    }
    // Copies the bytes, because the object that readWholeFile returns is gone at the end of the
    // statement.
    std::string read(const char* name) { return std::string(readWholeFile(register_() / name).bytes()); }

    // Must stay above folder_, which is initialised from its path.
    const test::ScratchFolder scratch_;
    const fs::path folder_ = scratch_.path();
};

TEST_F(ScratchFolder, MissingFilesAreEmptyListsAndOthersReadAsTheWindowReadsThem)
{
    write("wendle.data", "\"https://a.example/\"\r\n\"b, with comma\"\r\n");
    write("wendle3.data", "\"only title\"\r\n");
    RegisterFolder folder(register_(), backups());
    const Register lists = folder.load();
    EXPECT_EQ(lists.addresses.size(), 2u);
    EXPECT_EQ(lists.addresses[1], "b, with comma");
    EXPECT_TRUE(lists.dates.empty());
    // The longest list gives the number of rows: two addresses, no dates and one title make two.
    EXPECT_EQ(lists.rows(), 2u);
    EXPECT_FALSE(lists.inStep());
    EXPECT_NE(outOfStepWarning(lists).find("2"), std::string::npos);
}

TEST_F(ScratchFolder, WhatCannotBeReadIsAnError)
{
    // A folder under a data file's name exists but cannot be read as a file, which must not pass
    // for an absent file and load as an empty list.
    fs::create_directory(register_() / "wendle2.data");
    RegisterFolder folder(register_(), backups());
    EXPECT_THROW(folder.load(), RegisterError);
    EXPECT_THROW(RegisterFolder(folder_ / "no such folder", backups()).load(), RegisterError);
}

TEST_F(ScratchFolder, SaveWritesTheWindowsFormatAndSkipsUnchangedFiles)
{
    write("wendle.data", "\"a\"\r\n");
    write("wendle2.data", "\"d\"\r\n");
    write("wendle3.data", "\"t\"\r\n");
#ifndef _WIN32
    ::chmod((register_() / "wendle2.data").c_str(), 0640);
#endif
    RegisterFolder folder(register_(), backups());
    Register lists = folder.load();
    // The titles are left alone, so wendle3.data is the file that the save has to skip.
    lists.addresses.append("b");
    lists.dates.append("e");
    const auto titleFile = fs::last_write_time(register_() / "wendle3.data");
    folder.save(lists);
    EXPECT_EQ(read("wendle.data"), "\"a\"\r\n\"b\"\r\n");
    EXPECT_EQ(read("wendle2.data"), "\"d\"\r\n\"e\"\r\n");
#ifndef _WIN32
    // Windows has no modes; the core's own tests keep its read-only attribute.
    EXPECT_EQ(fs::status(register_() / "wendle2.data").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    // An unchanged time of writing shows that the file was not written again, even with the same
    // bytes.
    EXPECT_EQ(fs::last_write_time(register_() / "wendle3.data"), titleFile);

    // The versions replaced are kept as the window's Save keeps them.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(backups().folderFor(register_())))
        kept.emplace_back(readWholeFile(entry.path()).bytes());
    // A folder is listed in no fixed order. Two backups are expected, since the title file was not
    // replaced.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"\"a\"\r\n", "\"d\"\r\n"}));
}

// The third file cannot be written: the two before it are not replaced.
TEST_F(ScratchFolder, FailedSaveLeavesEveryFileAsItWas)
{
    write("wendle.data", "\"a\"\r\n");
    RegisterFolder folder(register_(), backups());
    Register lists = folder.load();
    lists.addresses.append("b");
    lists.dates.append("e");
    lists.titles.append("t");
    // Made only after the load, which would otherwise fail on it. It stands where the title file
    // has to go, so the save fails at the third file.
    fs::create_directory(register_() / "wendle3.data");
    EXPECT_THROW(folder.save(lists), RegisterError);
    EXPECT_EQ(read("wendle.data"), "\"a\"\r\n");
    // There was no date file before, so putting things back means that there is none now.
    EXPECT_FALSE(fs::exists(register_() / "wendle2.data"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(register_())) ++entries;
    // The two are wendle.data and the folder wendle3.data.
    EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace parlune
