/*
 * Checks that RegisterLock keeps two processes from saving in one folder at once. OtherSave forks
 * a child that takes the lock, reports over a pipe whether it got it, and holds it until told to
 * go or until its time is up. The tests then try the lock from the parent and look at taken(),
 * holder() and the time spent waiting.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/RegisterLock.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Another process that holds the lock of a folder until told to let go,
// or for a while.
class OtherSave {
public:
    OtherSave(const fs::path& folder, std::chrono::milliseconds holdFor = 10s)
    {
        int ready[2], release[2];
        // On failure the members keep their defaults, so taken() is false and the destructor has
        // no child to wait for.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Lives until the child ends. _exit runs no destructors, so the lock goes with the
            // process, as it would for a killed save.
            const RegisterLock lock(folder, 0ms);
            char byte = lock.taken() ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            // Waits for the word to go, or until holdFor has passed.
            timeval timeout{holdFor.count() / 1000, static_cast<long>(holdFor.count() % 1000) * 1000};
            fd_set set;
            FD_ZERO(&set);
            // Closing the parent's write end makes this end readable as end of file. The child had
            // to close its own copy of that end first, or the end of file would not come.
            FD_SET(release[0], &set);
            ::select(release[0] + 1, &set, nullptr, nullptr, &timeout);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        // With the parent's copy of the write end closed, a child that dies before reporting gives
        // a read of 0 bytes, not a hang, and counts as not taken.
        taken_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
    }
    ~OtherSave()
    {
        // Must come before waitpid, or the destructor would sit out the rest of holdFor.
        letGo();
        int status = 0;
        if (child_ > 0) ::waitpid(child_, &status, 0);
    }

    bool taken() const { return taken_; }
    pid_t process() const { return child_; }
    void letGo()
    {
        if (release_ >= 0) ::close(release_);
        // Keeps a second call, such as the destructor's after an explicit letGo, from closing a
        // descriptor number that may since belong to something else.
        release_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool taken_ = false;
};

std::string programName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(RegisterLock, ASecondSaveOfTheFolderIsToldWhoHoldsIt)
{
    test::ScratchFolder folder;
    OtherSave other(folder.path());
    ASSERT_TRUE(other.taken());

    const RegisterLock lock(folder.path(), 50ms);
    EXPECT_FALSE(lock.taken());
    ASSERT_TRUE(lock.holder());
    EXPECT_EQ(lock.holder()->process, other.process());
    EXPECT_EQ(lock.holder()->program, programName());  // the child is a copy of this one

    // The same folder by another name is the same register; another folder is not.
    fs::create_directory_symlink(folder.path(), folder / "link");
    EXPECT_FALSE(RegisterLock(folder / "link" / ".", 0ms).taken());
    fs::create_directory(folder / "other");
    EXPECT_TRUE(RegisterLock(folder / "other", 0ms).taken());
}

TEST(RegisterLock, ASecondSaveWaitsForTheFirstToEnd)
{
    test::ScratchFolder folder;
    OtherSave other(folder.path(), 200ms);
    ASSERT_TRUE(other.taken());
    const Clock::time_point start = Clock::now();
    const RegisterLock lock(folder.path(), 5s);
    EXPECT_TRUE(lock.taken());
    // The clock starts after the child has reported, when part of its 200ms may be gone, hence the
    // lower bound of 150ms. The upper bound stays under the 5s limit, to show that the lock came
    // by release.
    EXPECT_GE(Clock::now() - start, 150ms);
    EXPECT_LT(Clock::now() - start, 4s);
}

// Replacing or erasing the data files does not touch the folder, so the
// lock outlives both.
TEST(RegisterLock, HoldsWhileTheDataFilesAreReplacedAndErased)
{
    test::ScratchFolder folder;
    test::write(folder / addressFileName, "\"old\"\r\n");
    const RegisterLock lock(folder.path(), 0ms);
    ASSERT_TRUE(lock.taken());
    // The two calls report in opposite senses: replaceFile's result is true on failure,
    // removeFile's on success.
    ASSERT_FALSE(replaceFile(folder / addressFileName, "\"new\"\r\n"));
    ASSERT_TRUE(removeFile(folder / addressFileName));
    OtherSave other(folder.path());
    EXPECT_FALSE(other.taken());
    // An empty folder also shows that the lock leaves no file of its own there.
    EXPECT_EQ(test::namesIn(folder.path()), std::set<std::string>{});
}

TEST(RegisterLock, AFolderThatCannotBeOpenedIsLeftToTheSave)
{
    test::ScratchFolder folder;
    EXPECT_TRUE(RegisterLock(folder / "missing", 0ms).taken());
}

}  // namespace
}  // namespace parlune
