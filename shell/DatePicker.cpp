#include "shell/DatePicker.h"

#include <wx/calctrl.h>
#include <wx/textctrl.h>

namespace parlune {
namespace {

wxDateTime toDateTime(CalendarDate date)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                      static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

CalendarDate fromDateTime(const wxDateTime& value)
{
    return {value.GetYear(), static_cast<int>(value.GetMonth()) + 1, value.GetDay()};
}

// The toolkit's own calendar, so its month and day names are the desktop's.
class CalendarPopup final : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CalendarPopup(DatePicker& picker) : picker_(picker) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, toDateTime(picker_.date()), wxPoint(0, 0),
                                    wxDefaultSize, wxCAL_SHOW_HOLIDAYS))
            return false;
        SetDateRange(toDateTime(DatePicker::lowest), toDateTime(DatePicker::highest));
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& event) {
            picker_.choose(fromDateTime(event.GetDate()));
        });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }

    wxWindow* GetControl() override { return this; }

    void OnPopup() override { SetDate(toDateTime(picker_.date())); }

    wxString GetStringValue() const override { return picker_.dateText(); }

    wxSize GetAdjustedSize(int minWidth, int, int) override
    {
        const wxSize best = GetBestSize();
        return {std::max(best.x, minWidth), best.y};
    }

private:
    DatePicker& picker_;
};

}  // namespace

DatePicker::DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxComboCtrl(parent, wxID_ANY, wxString(), position, size)
    , locale_(userDateLocale())
{
    SetPopupControl(new CalendarPopup(*this));
    ChangeValue(dateText());
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        takeTypedText();
        event.Skip();
    });
}

wxString DatePicker::dateText() const
{
    return wxString::FromUTF8(shortDateText(date_.year, date_.month, date_.day, locale_));
}

void DatePicker::choose(CalendarDate date)
{
    if (date >= lowest && date <= highest)
        date_ = date;
    ChangeValue(dateText());
}

void DatePicker::takeTypedText()
{
    const auto typed = parseShortDate(GetValue().utf8_string(), locale_);
    choose(typed.value_or(date_));
}

}  // namespace parlune
