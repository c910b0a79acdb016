#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "tests/support/ScratchFolder.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test::utf8;

const char* const fileNames[] = {"wendle.data", "wendle2.data", "wendle3.data"};

// Large enough that a save takes long enough on a real disk for kills to
// land while it writes, syncs and keeps its backups.
constexpr std::size_t baseRows = 120000;
constexpr int kills = 15;

// Version v of the register: baseRows + v registrations, as Add makes them.
// Each file's size tells its version.
ItemList versionOf(std::size_t file, int version)
{
    ItemList items;
    for (std::size_t row = 0; row < baseRows + static_cast<std::size_t>(version); ++row) {
        const std::string number = std::to_string(row);
        if (file == 0) items.append("https://example.jp/register/entry/" + number + "/page.html");
        if (file == 1) items.append("2026/12/" + std::to_string(row % 28 + 10));
        if (file == 2) items.append("登録 " + number + " のタイトル");
    }
    return items;
}

struct Fingerprint {
    int version;
    std::size_t hash;
};

// What every version of each file looks like, by size.
class Versions {
public:
    void add(int version, const ItemList (&lists)[3])
    {
        for (std::size_t file = 0; file < 3; ++file) {
            const std::string bytes = encodeList(lists[file], utf8()).bytes;
            known_[file][bytes.size()] = {version, std::hash<std::string>()(bytes)};
        }
    }

    // The version the bytes are whole, or -1.
    int of(std::size_t file, const std::string& bytes) const
    {
        const auto found = known_[file].find(bytes.size());
        if (found == known_[file].end() || std::hash<std::string>()(bytes) != found->second.hash)
            return -1;
        return found->second.version;
    }

private:
    std::map<std::size_t, Fingerprint> known_[3];
};

// Saves in a child process, killed after delay unless it is done by then.
// True when it finished.
bool saveKilledAfter(const std::function<void()>& save, Clock::duration delay)
{
    const pid_t child = ::fork();
    if (child == 0) {
        save();
        ::_exit(0);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status);
}

class KilledSave : public testing::TestWithParam<bool> {
protected:
    bool otherNames() const { return GetParam(); }
    fs::path file(std::size_t i) const { return registerFolder / fileNames[i]; }
    fs::path backupFolder() const { return backups.folderFor(fs::canonical(registerFolder)); }

    std::vector<SavedList> save(const ItemList (&lists)[3]) const
    {
        const ListToSave files[] = {{file(0), lists[0]}, {file(1), lists[1]}, {file(2), lists[2]}};
        return saveListFiles(files, utf8(), backups, WhenOneFails::replaceThoseBefore);
    }

    // A second name for each data file makes its backup a copy, which takes
    // as long as writing the file did.
    void giveOtherNames() const
    {
        if (!otherNames()) return;
        for (std::size_t i = 0; i < 3; ++i) {
            const fs::path other = scratch / "other names" / fileNames[i];
            fs::remove(other);
            fs::create_hard_link(file(i), other);
        }
    }

    test::ScratchFolder scratch;
    fs::path registerFolder = scratch / "register";
    BackupFolder backups{scratch / "state" / "backups"};
};

// A kill at any moment of a Save leaves each data file old or new, the
// files replaced in order, every backup whole, and no version kept twice
// in a row; the next Save clears what the killed ones left.
TEST_P(KilledSave, LeavesWholeFilesAndWholeBackups)
{
    fs::create_directory(registerFolder);
    fs::create_directory(scratch / "other names");
    Versions versions;
    ItemList current[3];
    for (std::size_t i = 0; i < 3; ++i) current[i] = versionOf(i, 0);
    versions.add(0, current);
    save(current);

    // A save that runs to its end, to spread the kills over its length.
    ItemList next[3];
    for (std::size_t i = 0; i < 3; ++i) next[i] = versionOf(i, 1);
    versions.add(1, next);
    giveOtherNames();
    const Clock::time_point start = Clock::now();
    save(next);
    const Clock::duration length = Clock::now() - start;

    int fileVersion[3] = {1, 1, 1};
    int finished = 0, outOfStep = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const int version = kill + 2;
        for (std::size_t i = 0; i < 3; ++i) next[i] = versionOf(i, version);
        versions.add(version, next);
        giveOtherNames();
        const auto delay = length * (kill + 1) / kills;
        if (saveKilledAfter([&] { save(next); }, delay)) ++finished;

        for (std::size_t i = 0; i < 3; ++i) {
            const int found = versions.of(i, test::contents(file(i)));
            ASSERT_TRUE(found == fileVersion[i] || found == version)
                << fileNames[i] << " after kill " << kill << " holds version " << found;
            fileVersion[i] = found;
        }
        // Replaced in order, and only once all three were written.
        EXPECT_FALSE(fileVersion[1] == version && fileVersion[0] != version) << kill;
        EXPECT_FALSE(fileVersion[2] == version && fileVersion[1] != version) << kill;
        if (fileVersion[0] != fileVersion[2]) ++outOfStep;
    }
    // Only a kill in the moment between two renames, microseconds of a save
    // of a few hundred milliseconds, leaves the files out of step.
    EXPECT_LE(outOfStep, 1);

    const auto checkBackups = [&] {
        for (std::size_t i = 0; i < 3; ++i) {
            int previous = -1;
            for (const std::string& name : test::namesIn(backupFolder())) {
                if (!name.starts_with(std::string(fileNames[i]) + ".")) continue;
                const int found = versions.of(i, test::contents(backupFolder() / name));
                EXPECT_GE(found, 0) << name << " is not a whole version";
                EXPECT_NE(found, previous) << name << " repeats the backup before it";
                previous = found;
            }
        }
    };
    checkBackups();

    // The next Save removes what the killed ones left, here and with the
    // backups.
    for (std::size_t i = 0; i < 3; ++i) next[i] = versionOf(i, kills + 2);
    versions.add(kills + 2, next);
    const std::vector<SavedList> last = save(next);
    checkBackups();
    // Its three backups carry its one time, even those a killed save had
    // already kept.
    ASSERT_EQ(last.size(), 3u);
    std::set<std::string> times;
    for (std::size_t i = 0; i < 3; ++i)
        times.insert(last[i].backup.filename().native().substr(std::string(fileNames[i]).size()));
    EXPECT_EQ(times.size(), 1u);
    for (const fs::path& folder : {registerFolder, backupFolder()})
        for (const std::string& name : test::namesIn(folder))
            EXPECT_FALSE(name.starts_with(".")) << folder << ": " << name;
    RecordProperty("kills", kills - finished);
    RecordProperty("saveMilliseconds",
                   int(std::chrono::duration_cast<std::chrono::milliseconds>(length).count()));
}

INSTANTIATE_TEST_SUITE_P(Backups, KilledSave, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ByCopy" : "ByLink";
                         });

}  // namespace
}  // namespace parlune
