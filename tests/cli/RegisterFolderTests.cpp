#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cli/Register.h"
#include "datafiles/format/DataFile.h"
#include "Lists.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;

class ScratchFolder : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("parlune-register-test-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const char* name, std::string_view bytes)
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string read(const char* name) { return readWholeFile(folder_ / name).bytes; }

    fs::path folder_;
};

TEST_F(ScratchFolder, MissingFilesAreEmptyListsAndOthersReadAsTheWindowReadsThem)
{
    write("wendle.data", "\"https://a.example/\"\r\n\"b, with comma\"\r\n");
    write("wendle3.data", "\"only title\"\r\n");
    RegisterFolder folder(folder_);
    const Register lists = folder.load();
    EXPECT_EQ(lists.addresses.size(), 2u);
    EXPECT_EQ(lists.addresses[1], "b, with comma");
    EXPECT_TRUE(lists.dates.empty());
    EXPECT_EQ(lists.rows(), 2u);
    EXPECT_FALSE(lists.inStep());
    EXPECT_NE(outOfStepWarning(lists).find("2"), std::string::npos);
}

TEST_F(ScratchFolder, WhatCannotBeReadIsAnError)
{
    fs::create_directory(folder_ / "wendle2.data");
    RegisterFolder folder(folder_);
    EXPECT_THROW(folder.load(), RegisterError);
    EXPECT_THROW(RegisterFolder(folder_ / "no such folder").load(), RegisterError);
}

TEST_F(ScratchFolder, SaveWritesTheWindowsFormatAndSkipsUnchangedFiles)
{
    write("wendle.data", "\"a\"\r\n");
    write("wendle2.data", "\"d\"\r\n");
    write("wendle3.data", "\"t\"\r\n");
    ::chmod((folder_ / "wendle2.data").c_str(), 0640);
    RegisterFolder folder(folder_);
    Register lists = folder.load();
    lists.addresses.append("b");
    lists.dates.append("e");
    const auto titleFile = fs::last_write_time(folder_ / "wendle3.data");
    folder.save(lists);
    EXPECT_EQ(read("wendle.data"), "\"a\"\r\n\"b\"\r\n");
    EXPECT_EQ(read("wendle2.data"), "\"d\"\r\n\"e\"\r\n");
    EXPECT_EQ(fs::status(folder_ / "wendle2.data").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::last_write_time(folder_ / "wendle3.data"), titleFile);
}

// The third file cannot be replaced: the two already written are put back.
TEST_F(ScratchFolder, FailedSaveLeavesEveryFileAsItWas)
{
    write("wendle.data", "\"a\"\r\n");
    RegisterFolder folder(folder_);
    Register lists = folder.load();
    lists.addresses.append("b");
    lists.dates.append("e");
    lists.titles.append("t");
    fs::create_directory(folder_ / "wendle3.data");
    EXPECT_THROW(folder.save(lists), RegisterError);
    EXPECT_EQ(read("wendle.data"), "\"a\"\r\n");
    EXPECT_FALSE(fs::exists(folder_ / "wendle2.data"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++entries;
    EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace parlune
