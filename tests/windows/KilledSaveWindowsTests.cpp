/*
 * Kills a process that saves one file over and over, at three different delays, and checks what is
 * on disk after each. A round starts from the same small old file, looks at the data file and its
 * backups once the child is dead, then saves from this process to see the leftovers cleared.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::contents;

// What a save of the child writes: one letter, four megabytes of it.
bool isWhole(const std::string& bytes)
{
    // 4 << 20 is 4194304 letters, and the quotes, CR and LF add four bytes. The first byte unlike
    // bytes[1] must then be the closing quote, at index 4194305.
    constexpr std::size_t length = 4 << 20;
    return bytes.size() == length + 4 && bytes.front() == '"' && bytes.ends_with("\"\r\n") &&
           bytes.find_first_not_of(bytes[1], 1) == length + 1;
}

// A save killed at any moment leaves the old file or the new one whole, and
// its backups whole; the next save clears what it left.
TEST(WindowsKilledSave, LeavesTheOldFileOrTheNewOneWhole)
{
    const test::ScratchFolder scratch;
    const fs::path folder = scratch / "register";
    fs::create_directory(folder);
    const fs::path file = folder / "wendle.data";
    test::write(file, "\"old\"\r\n");
    for (const auto after : {150ms, 400ms, 700ms}) {
        {
            test::ChildProcess saving(L"save", file);
            // The child says 'y' just before its first save, so the delay does not count its
            // start-up.
            ASSERT_EQ(saving.word(), 'y');
            std::this_thread::sleep_for(after);
            saving.kill();
        }
        const std::string left = contents(file);
        EXPECT_TRUE(left == "\"old\"\r\n" || isWhole(left)) << left.size() << " bytes after " << after.count();
        const fs::path backups = scratch / "backups";
        if (fs::exists(backups))
            for (const auto& kept : fs::recursive_directory_iterator(backups)) {
                if (!kept.is_regular_file() || kept.path().filename().string().starts_with(".")) continue;
                const std::string bytes = contents(kept.path());
                EXPECT_TRUE(bytes == "\"old\"\r\n" || isWhole(bytes)) << kept.path().string();
            }

        const SavedList saved = saveListFile(file, test::itemList({"after"}), test::utf8(),
                                             BackupFolder(scratch / "backups"));
        ASSERT_TRUE(saved.saved()) << saved.error.message();
        EXPECT_EQ(test::namesIn(folder), std::set<std::string>{"wendle.data"});
        // The next child may die before its first save is done, and "after" would pass as neither
        // old nor whole.
        test::write(file, "\"old\"\r\n");
    }
}

}  // namespace
}  // namespace parlune
