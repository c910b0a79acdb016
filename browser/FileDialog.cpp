#include "browser/FileDialog.h"

#include <wx/filedlg.h>

namespace parlune {

std::unique_ptr<wxFileDialog> makeOpenFileDialog(wxWindow* parent)
{
    // The toolkit's own title and filter name would be in English where its
    // catalogue has no words for them.
    return std::make_unique<wxFileDialog>(parent, wxString::FromUTF8("ファイルを開く"),
                                          wxString(), wxString(),
                                          wxString::FromUTF8("すべてのファイル (*)|*"));
}

void OpenFileDialog::show(wxWindow* parent)
{
    const std::unique_ptr<wxFileDialog> dialog = makeOpenFileDialog(parent);
    if (dialog->ShowModal() == wxID_OK)
        fileName_ = dialog->GetPath();
}

}  // namespace parlune
