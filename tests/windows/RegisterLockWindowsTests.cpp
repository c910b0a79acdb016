/*
 * Checks that the register lock of a folder keeps out other processes and other holders in this
 * one, whatever path names the folder. The other process is the child in "hold" mode: its letter
 * must be read before the test tries the lock, or the two would race for it. The duration given to
 * RegisterLock is how long it waits for a held lock, and zero does not wait.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ChildProcess.h"
#include "datafiles/listfile/FileHandle.h"
#include "datafiles/listfile/RegisterLock.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WindowsRegisterLock : public testing::Test {
protected:
    test::ScratchFolder scratch;
    // Built from scratch, so it must stay declared after it.
    fs::path folder = scratch / pathOfUtf8("登録簿");

    void SetUp() override { fs::create_directory(folder); }
};

TEST_F(WindowsRegisterLock, ASecondSaveIsKeptOutAndToldWhoHoldsIt)
{
    test::ChildProcess other(L"hold", folder);
    ASSERT_EQ(other.word(), 'y');

    const Clock::time_point start = Clock::now();
    const RegisterLock lock(folder, 300ms);
    EXPECT_FALSE(lock.taken());
    // 50 ms under the wait asked for, as timers are not exact.
    EXPECT_GE(Clock::now() - start, 250ms);
    ASSERT_TRUE(lock.holder());
    EXPECT_EQ(lock.holder()->process, static_cast<std::int64_t>(other.id()));
    EXPECT_EQ(lock.holder()->program, "listfile_child");

    // The same folder by another name is the same register; another folder is not.
    EXPECT_FALSE(RegisterLock(folder / "." / ".." / folder.filename(), 0ms).taken());
    fs::create_directory(scratch / "other");
    EXPECT_TRUE(RegisterLock(scratch / "other", 0ms).taken());
}

// A mutex is its thread's again and again, the lock not.
TEST_F(WindowsRegisterLock, KeepsOutASecondHolderInTheSameProcess)
{
    auto first = std::make_unique<RegisterLock>(folder, 0ms);
    ASSERT_TRUE(first->taken());
    const RegisterLock second(folder, 100ms);
    EXPECT_FALSE(second.taken());
    ASSERT_TRUE(second.holder());
    EXPECT_EQ(second.holder()->process, static_cast<std::int64_t>(::GetCurrentProcessId()));
    // second is still alive here but never held the lock, so releasing first is enough. The
    // temporary in the next check lets go at the end of its statement, which leaves the lock free
    // for the child.
    first.reset();
    EXPECT_TRUE(RegisterLock(folder, 0ms).taken());
    test::ChildProcess other(L"hold", folder);
    EXPECT_EQ(other.word(), 'y');
}

TEST_F(WindowsRegisterLock, ASecondSaveWaitsForTheFirstToEnd)
{
    test::ChildProcess other(L"hold", folder);
    ASSERT_EQ(other.word(), 'y');
    std::thread ending([&] {
        std::this_thread::sleep_for(200ms);
        other.letGo();
    });
    const Clock::time_point start = Clock::now();
    const RegisterLock lock(folder, 5s);
    ending.join();
    EXPECT_TRUE(lock.taken());
    // The 200 ms may begin before start is read, hence the lower 150. Staying under 4 s shows that
    // the release ended the wait and not the 5 s limit.
    EXPECT_GE(Clock::now() - start, 150ms);
    EXPECT_LT(Clock::now() - start, 4s);
}

// The system gives a killed holder's mutex to the next.
TEST_F(WindowsRegisterLock, IsTakenOnceAKilledHolderIsGone)
{
    test::ChildProcess other(L"hold", folder);
    ASSERT_EQ(other.word(), 'y');
    EXPECT_FALSE(RegisterLock(folder, 0ms).taken());
    other.kill();
    const RegisterLock lock(folder, 2s);
    EXPECT_TRUE(lock.taken());
    // The 'n' proves that lock really owns the mutex after the kill.
    test::ChildProcess next(L"hold", folder);
    EXPECT_EQ(next.word(), 'n');
}

TEST_F(WindowsRegisterLock, AFolderThatCannotBeOpenedIsLeftToTheSave)
{
    EXPECT_TRUE(RegisterLock(folder / "missing", 0ms).taken());
}

}  // namespace
}  // namespace parlune
