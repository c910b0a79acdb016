#include "datafiles/DataFileCommands.h"

#include <exception>
#include <iterator>
#include <optional>
#include <vector>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/RegisterLock.h"
#include "datafiles/listfile/SaveListFile.h"
#include "shell/Form1.h"

namespace parlune {
namespace {

struct DataFile {
    const char* name;  // relative: found in the current directory of the moment
    ListBox& (Form1::*list)() const;
};

// Always handled in this order: addresses, dates, titles.
constexpr DataFile dataFiles[] = {
    {addressFileName, &Form1::List1},
    {dateFileName, &Form1::List2},
    {titleFileName, &Form1::List3},
};

wxString notSavedMessage(const char* fileName, const wxString& reason)
{
    return wxString::Format(wxString::FromUTF8("「%s」を保存できませんでした。\n%s\n\n"
                                               "一覧はそのまま残っています。"),
                            fileName, reason);
}

wxString unencodableReason(const ItemList& items, std::size_t index, const NarrowCodePage& codePage)
{
    // Enough of the item to recognise it: a data file may hold one of megabytes.
    constexpr std::size_t shownCharacters = 200;
    const std::string_view item = items[index];
    wxString shown = wxString::FromUTF8(item.data(), item.size());
    if (shown.length() > shownCharacters)
        shown = shown.Left(shownCharacters) + wxString::FromUTF8("…");
    return wxString::Format(wxString::FromUTF8("%zu 番目の項目「%s」に、このシステムの文字コード"
                                               "（%s）で書けない文字があります。ファイルは以前のままです。"),
                            index + 1, shown, codePage.name());
}

wxString backupReason(const SavedList& saved, const BackupFolder& backups)
{
    const wxString folder = backups.root().empty()
                                ? wxString::FromUTF8("ホームフォルダーが分からないため、ありません")
                                : wxString(backups.root().c_str(), *wxConvFileName);
    return wxString::Format(wxString::FromUTF8("以前の内容をバックアップに残せないため、ファイルは以前のままです"
                                               "（バックアップのフォルダー: %s）。\n%s"),
                            folder, saved.error.message());
}

// Why one list could not be saved.
wxString failureReason(const SavedList& saved, const ItemList& items, const NarrowCodePage& codePage,
                       const BackupFolder& backups)
{
    if (saved.unencodableItem)
        return unencodableReason(items, *saved.unencodableItem, codePage);
    if (saved.backupFailed)
        return backupReason(saved, backups);
    return wxString(saved.error.message());
}

wxString busyMessage(const RegisterLock& lock)
{
    wxString other = wxString::FromUTF8("別のプログラム");
    if (const auto& holder = lock.holder()) {
        other = holder->program.empty()
                    ? wxString::Format(wxString::FromUTF8("別のプログラム（プロセス %d）"), int(holder->process))
                    : wxString::Format(wxString::FromUTF8("%s（プロセス %d）"),
                                       wxString::FromUTF8(holder->program), int(holder->process));
    }
    return wxString::Format(wxString::FromUTF8("登録簿を保存できませんでした。\n"
                                               "このフォルダー（%s）では%sが登録簿を書き換えています。"
                                               "少し待ってから、もう一度保存してください。\n\n"
                                               "ファイルは以前のままで、一覧もそのまま残っています。"),
                            wxGetCwd(), other);
}

}  // namespace

// Stops at the first file it cannot write, so that the files after it keep
// matching each other; those before it are still replaced. The three are
// written first and renamed into place together, with another program's
// save of the folder kept out meanwhile.
void saveRegister(Form1& form)
{
    std::optional<wxString> failure;
    {
        const wxBusyCursor working;
        try {
            const NarrowCodePage codePage = NarrowCodePage::system();
            const BackupFolder backups = BackupFolder::forUser();
            const RegisterLock lock(".");
            if (!lock.taken()) {
                failure = busyMessage(lock);
            } else {
                const ListToSave lists[] = {
                    {dataFiles[0].name, (form.*dataFiles[0].list)().items()},
                    {dataFiles[1].name, (form.*dataFiles[1].list)().items()},
                    {dataFiles[2].name, (form.*dataFiles[2].list)().items()},
                };
                static_assert(std::size(lists) == std::size(dataFiles));
                const std::vector<SavedList> saved =
                    saveListFiles(lists, codePage, backups, WhenOneFails::replaceThoseBefore);
                if (!saved.back().saved()) {
                    const std::size_t failed = saved.size() - 1;
                    failure = notSavedMessage(dataFiles[failed].name,
                                              failureReason(saved.back(), lists[failed].items,
                                                            codePage, backups));
                }
            }
        } catch (const std::exception& error) {
            // No code page to write in: nothing was written, and the lists stay.
            failure = notSavedMessage(dataFiles[0].name, error.what());
        }
    }
    // Told with the usual pointer, once the work is over.
    if (failure)
        form.showError(*failure);
}

void loadRegister(Form1& form)
{
    form.Command1().Enable();
    form.Command6().Enable();
    form.Command7().Enable();
    const wxBusyCursor working;
    try {
        const NarrowCodePage codePage = NarrowCodePage::system();
        for (const DataFile& file : dataFiles) {
            const FileRead read = readWholeFile(file.name);
            if (!read.opened)
                return;
            (form.*file.list)().assign(decodeList(read.bytes(), codePage));
            if (!read.complete)
                return;
        }
    } catch (const std::exception&) {
        // Load ends quietly on any failure, keeping the lists it has filled.
    }
}

void eraseRegister(Form1&)
{
    removeFile(dataFiles[0].name);
}

}  // namespace parlune
