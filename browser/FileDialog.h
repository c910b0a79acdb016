#pragma once

#include <memory>

#include <wx/string.h>

class wxFileDialog;
class wxWindow;

namespace parlune {

// The file dialog as Browse uses it: one call that shows it and returns when
// the user has closed it, then the file name read as text.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual void show(wxWindow* parent) = 0;
    virtual wxString fileName() const = 0;
};

// The platform's open-file dialog, titled and filtered in the program's own
// words. A cancel keeps the file name as it was: empty before any choice,
// else the last one.
class OpenFileDialog final : public FileDialog {
public:
    void show(wxWindow* parent) override;
    wxString fileName() const override { return fileName_; }

private:
    wxString fileName_;
};

// The dialog OpenFileDialog shows, made and not yet shown.
std::unique_ptr<wxFileDialog> makeOpenFileDialog(wxWindow* parent);

}  // namespace parlune
