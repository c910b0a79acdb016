#pragma once

#include <string>

#include <wx/calctrl.h>
#include <wx/popupwin.h>

#include "datafiles/listfile/DateText.h"

namespace parlune {

class DatePicker;

// The calendar the picker drops down. It takes the keyboard focus, and its
// day cursor is the highlighted day: arrows move it a day or a week, Page
// Up/Down a month, Ctrl+Page Up/Down a year (GTK's own Ctrl+arrows too),
// Home and End to the month's ends, all within the picker's range. Return
// or Space picks the day under the cursor; Escape (or Alt+Up, Alt+Down,
// F4) closes and keeps the date the picker had. A click picks a day at once, as ever.
//
// Screen readers hear the calendar named by the day under its cursor,
// "2001年7月12日", renamed as the cursor moves.
class CalendarPopup final : public wxPopupTransientWindow {
public:
    CalendarPopup(DatePicker& picker, std::string localeName);

    // Drops down under the picker, on the picker's date.
    void open();
    wxCalendarCtrl& calendar() const { return *calendar_; }
    CalendarDate cursor() const { return cursor_; }

private:
    void moveCursor(CalendarDate day);
    void onKey(wxKeyEvent& event);
    void close();

    DatePicker& picker_;
    std::string locale_;
    wxCalendarCtrl* calendar_;
    CalendarDate cursor_;
};

}  // namespace parlune
