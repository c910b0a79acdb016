/*
 * Gives the save tests a scratch register folder with a backup folder beside it, so that nothing
 * touches the user's own files. RegisterFolderTest makes the folders and finds backups, and the
 * two fixtures derived from it save either one file or all three through the real save functions.
 * SetUp creates only the register folder; the backup folder is left for the save to create.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "tests/support/ScratchFolder.h"

namespace parlune::test {

inline const char* const fileNames[] = {"wendle.data", "wendle2.data", "wendle3.data"};

// A register folder and a backup folder of its own, side by side.
class RegisterFolderTest : public testing::Test {
protected:
    explicit RegisterFolderTest(const std::filesystem::path& registerName = "register",
                                const std::filesystem::path& backupsUnder = std::filesystem::path("state") /
                                                                            "parlune" / "backups")
        : registerFolder(scratch / registerName), backups{scratch / backupsUnder}
    {
    }

    void SetUp() override { std::filesystem::create_directory(registerFolder); }

    std::filesystem::path backupFolder() const
    {
        // canonical needs an existing folder and resolves links in its path, so this works only
        // after SetUp.
        return backups.folderFor(std::filesystem::canonical(registerFolder));
    }

    // The backups of one file, oldest first.
    std::vector<std::string> backupsOf(const std::string& fileName) const
    {
        std::vector<std::string> found;
        // Before the first backup there may be no folder to list, which counts as no backups.
        if (!std::filesystem::exists(backupFolder())) return found;
        for (const std::string& name : namesIn(backupFolder()))
            if (name.starts_with(fileName + ".")) found.push_back(name);
        return found;
    }

    // Must stay declared before the two members below, whose initializers build their paths from
    // it.
    test::ScratchFolder scratch;
    std::filesystem::path registerFolder;
    BackupFolder backups;
};

// One list file of the register folder saved on its own.
class SaveListFile : public RegisterFolderTest {
protected:
    std::filesystem::path file() const { return registerFolder / fileNames[0]; }

    SavedList save(const ItemList& items, const std::filesystem::path& path)
    {
        return saveListFile(path, items, utf8(), backups);
    }
    SavedList save(const ItemList& items) { return save(items, file()); }
};

// The three files of the register folder saved together.
class ThreeListFiles : public RegisterFolderTest {
protected:
    using RegisterFolderTest::RegisterFolderTest;

    std::filesystem::path file(std::size_t i) const { return registerFolder / fileNames[i]; }

    // Taking a reference to an array of three lets the compiler reject any other number of lists.
    std::vector<SavedList> save(const ItemList (&lists)[3], WhenOneFails whenOneFails = WhenOneFails::replaceNone,
                                const NarrowCodePage& codePage = utf8())
    {
        // The order matters: results come back by position, and WhenOneFails::replaceThoseBefore
        // goes by which files stand earlier here.
        const ListToSave files[] = {{file(0), lists[0]}, {file(1), lists[1]}, {file(2), lists[2]}};
        return saveListFiles(files, codePage, backups, whenOneFails);
    }

    using RegisterFolderTest::backupsOf;
    // The std::string picks the base class overload. Without the using-declaration above, this
    // function would hide that overload.
    std::vector<std::string> backupsOf(std::size_t i) const { return backupsOf(std::string(fileNames[i])); }
};

}  // namespace parlune::test
