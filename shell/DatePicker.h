#pragma once

#ifdef __WXMSW__
#include "shell/DatePickerWindows.h"
#else

#include <string>

#include <wx/calctrl.h>
#include <wx/textctrl.h>

#include "datafiles/listfile/DateText.h"

namespace parlune {

class CalendarPopup;

// The registration date picker: a date box with a drop button inside it
// (and Alt+Down) for the toolkit's calendar. It opens on 12 July 2001 at
// every start and ranges over 1601-01-01 to 9999-12-31; the program only
// reads it.
//
// The box shows the date in the very form Add writes into the date list
// (the C library's %x differs from it, e.g. 2001年07月12日 under ja_JP),
// and takes a typed date in that form. Up and Down step the year, month
// or day under the caret, Page Up and Page Down the month.
class DatePicker final : public wxTextCtrl {
public:
    static constexpr CalendarDate lowest{1601, 1, 1};
    static constexpr CalendarDate highest{9999, 12, 31};

    DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~DatePicker() override;

    CalendarDate date() const { return date_; }
    wxString dateText() const;

    // What the calendar or the typed text chose; a date out of range is
    // refused and the box shows the date it had.
    void choose(CalendarDate date);

    // The box is the picker itself; this keeps the reach of code that asks
    // a picker for its box.
    wxTextCtrl* GetTextCtrl() { return this; }

    void openCalendar();
    bool calendarShown() const;
    wxCalendarCtrl& calendar() const;

private:
    wxSize DoGetBestSize() const override;
    void takeTypedText();
    void onKey(wxKeyEvent& event);
    void step(DatePart part, int steps);

    std::string locale_;
    ShortDateForm form_;
    CalendarDate date_{2001, 7, 12};
    CalendarPopup* popup_;  // a child window: the toolkit owns it
    unsigned long iconPressHandler_ = 0;
};

}  // namespace parlune

#endif
