#include "browser/FileDialog.h"

#include <wx/filedlg.h>

namespace parlune {

void OpenFileDialog::show(wxWindow* parent)
{
    wxFileDialog dialog(parent);
    if (dialog.ShowModal() == wxID_OK)
        fileName_ = dialog.GetPath();
}

}  // namespace parlune
