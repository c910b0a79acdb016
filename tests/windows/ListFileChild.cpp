// What the Windows tests of the core run in a process of its own, as
// another copy of the program would be:
//   hold <folder>   takes the folder's register lock, says 'y' (or 'n') on
//                   its output and holds it until its input ends;
//   save <file>     says 'y', then saves <file> over and over, each time
//                   all of one letter, with backups in "backups" beside
//                   the file's folder, until it is killed.
#include <windows.h>

#include <string>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/FileHandle.h"
#include "datafiles/listfile/RegisterLock.h"
#include "datafiles/listfile/SaveListFile.h"

namespace {

using namespace parlune;

void say(char word)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &word, 1, &written, nullptr);
}

void waitForTheEndOfInput()
{
    char byte;
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
    }
}

std::filesystem::path argument(int i)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::filesystem::path path = i < count ? arguments[i] : L"";
    ::LocalFree(arguments);
    return path;
}

}  // namespace

int main()
{
    const std::string mode = utf8Of(argument(1));
    const std::filesystem::path path = argument(2);
    if (mode == "hold") {
        const RegisterLock lock(path, std::chrono::milliseconds(0));
        say(lock.taken() ? 'y' : 'n');
        waitForTheEndOfInput();
        return 0;
    }
    if (mode == "save") {
        const BackupFolder backups(path.parent_path().parent_path() / "backups");
        say('y');
        for (char letter = 'a';; letter = letter == 'z' ? 'a' : letter + 1) {
            ItemList items;
            items.append(std::string(4 << 20, letter));
            const NarrowCodePage codePage("UTF-8");
            saveListFile(path, items, codePage, backups);
        }
    }
    return 2;
}
