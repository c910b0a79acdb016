#pragma once

#include <optional>

#include <wx/string.h>

class wxWindow;

namespace parlune {

// The save dialog a download waits on: one call that shows it, starting in
// a folder with a file name offered, and returns when the user has closed
// it: the chosen path, or nothing after a cancel. A chosen file that exists
// has already been confirmed for replacing.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual std::optional<wxString> choose(wxWindow* parent, const wxString& folder,
                                           const wxString& fileName) = 0;
};

// The platform's save dialog, asking before it lets a file be replaced.
class ToolkitSaveDialog final : public SaveDialog {
public:
    std::optional<wxString> choose(wxWindow* parent, const wxString& folder,
                                   const wxString& fileName) override;
};

}  // namespace parlune
