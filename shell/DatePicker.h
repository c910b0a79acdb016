#pragma once

#include <wx/datectrl.h>

namespace parlune {

struct CalendarDate {
    int year;
    int month;  // 1-12
    int day;
    bool operator==(const CalendarDate&) const = default;
};

// The registration date picker: opens on 12 July 2001 at every start and
// ranges over 1601-01-01 to 9999-12-31; the program only reads it.
class DatePicker final : public wxDatePickerCtrl {
public:
    DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size);

    CalendarDate date() const;
};

}  // namespace parlune
