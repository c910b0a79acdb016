#pragma once

#include <string>

#include <wx/combo.h>

#include "datafiles/format/DateText.h"

namespace parlune {

// The registration date picker: a date box with a calendar to drop down.
// It opens on 12 July 2001 at every start and ranges over 1601-01-01 to
// 9999-12-31; the program only reads it.
//
// The box shows the date in the very form Add writes into the date list
// (the C library's %x differs from it, e.g. 2001年07月12日 under ja_JP),
// and takes a typed date in that form.
class DatePicker final : public wxComboCtrl {
public:
    static constexpr CalendarDate lowest{1601, 1, 1};
    static constexpr CalendarDate highest{9999, 12, 31};

    DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size);

    CalendarDate date() const { return date_; }
    wxString dateText() const;

    // What the calendar or the typed text chose; a date out of range is
    // refused and the box shows the date it had.
    void choose(CalendarDate date);

private:
    void takeTypedText();

    std::string locale_;
    CalendarDate date_{2001, 7, 12};
};

}  // namespace parlune
