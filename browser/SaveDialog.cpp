/*
 * Runs the platform's save dialog modally and returns its path; closing it in any way but OK gives
 * nothing. The overwrite prompt comes before OK is reported.
 */
#include "browser/SaveDialog.h"

#include <wx/filedlg.h>

namespace parlune {

std::optional<wxString> ToolkitSaveDialog::choose(wxWindow* parent, const wxString& folder,
                                                  const wxString& fileName)
{
    wxFileDialog dialog(parent, wxString::FromUTF8("ダウンロードの保存先"), folder, fileName,
                        wxFileSelectorDefaultWildcardStr, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

}  // namespace parlune
