#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/SaveListFile.h"
#include "Items.h"
#include "tests/support/ScratchFolder.h"

namespace parlune::test {

// A register folder and a backup folder of its own, side by side.
class SaveListFile : public testing::Test {
protected:
    std::filesystem::path file() const { return registerFolder / "wendle.data"; }

    SavedList save(const ItemList& items, const std::filesystem::path& path)
    {
        return saveListFile(path, items, utf8(), backups);
    }
    SavedList save(const ItemList& items) { return save(items, file()); }

    std::filesystem::path backupFolder() const
    {
        return backups.folderFor(std::filesystem::canonical(registerFolder));
    }

    std::vector<std::string> backupsOf(const std::string& fileName) const
    {
        std::vector<std::string> found;
        if (!std::filesystem::exists(backupFolder())) return found;
        for (const std::string& name : namesIn(backupFolder()))
            if (name.starts_with(fileName + ".")) found.push_back(name);
        return found;
    }

    test::ScratchFolder scratch;
    std::filesystem::path registerFolder = scratch / "register";
    BackupFolder backups{scratch / "state" / "parlune" / "backups"};

    void SetUp() override { std::filesystem::create_directory(registerFolder); }
};

}  // namespace parlune::test
