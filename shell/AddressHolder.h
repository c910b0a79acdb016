#pragma once

#include <wx/textctrl.h>

namespace parlune {

// The selected-address holder (`Text2`): a text box never shown, which must
// give back exactly the address put into it. The toolkit's entry keeps at
// most 65,534 bytes of text and drops the rest without a word, so the whole
// text is kept beside it.
class AddressHolder final : public wxTextCtrl {
public:
    AddressHolder(wxWindow* parent, const wxString& value, const wxPoint& position, const wxSize& size)
        : wxTextCtrl(parent, wxID_ANY, value, position, size), value_(value)
    {
    }

    wxString GetValue() const override { return value_; }

protected:
    void DoSetValue(const wxString& value, int flags) override
    {
        value_ = value;
        wxTextCtrl::DoSetValue(value, flags);
    }

private:
    wxString value_;
};

}  // namespace parlune
