#pragma once

#include <string>

#include <wx/datectrl.h>

#include "datafiles/listfile/DateText.h"

namespace parlune {

// The registration date picker: on Windows the system's own date picker
// with its drop-down calendar, which shows dates as the user's region
// format has them. It opens on 12 July 2001 at every start and ranges over
// 1601-01-01 to 9999-12-31; the program only reads it.
class DatePicker final : public wxDatePickerCtrl {
public:
    static constexpr CalendarDate lowest{1601, 1, 1};
    static constexpr CalendarDate highest{9999, 12, 31};

    DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size);

    CalendarDate date() const;
    // The date in the very form Add writes into the date list.
    wxString dateText() const;

    // What the program chooses; a date out of range is refused and the
    // picker keeps the date it had.
    void choose(CalendarDate date);
};

// The system's picker shows dates in the region format's own short form,
// which may drop the leading zeros (2001/ 7 /12 in Wine's Japanese); it is
// given the form Add writes instead, as the system's format string, read
// off that form's text of a date whose year, month and day cannot be taken
// for one another. Empty where the text is not of that date.
wxString pickerFormat(const std::string& locale);

}  // namespace parlune
