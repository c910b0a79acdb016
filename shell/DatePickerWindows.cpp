#include "shell/DatePicker.h"

namespace parlune {
namespace {

wxDateTime dateTimeOf(CalendarDate date)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                      static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

}  // namespace

DatePicker::DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDatePickerCtrl(parent, wxID_ANY, dateTimeOf({2001, 7, 12}), position, size,
                       wxDP_DROPDOWN | wxDP_SHOWCENTURY)
{
    SetRange(dateTimeOf(lowest), dateTimeOf(highest));
}

CalendarDate DatePicker::date() const
{
    const wxDateTime value = GetValue();
    return {value.GetYear(), static_cast<int>(value.GetMonth()) + 1, value.GetDay()};
}

wxString DatePicker::dateText() const
{
    const CalendarDate shown = date();
    return wxString::FromUTF8(shortDateText(shown.year, shown.month, shown.day, userDateLocale()));
}

void DatePicker::choose(CalendarDate date)
{
    if (date >= lowest && date <= highest)
        SetValue(dateTimeOf(date));
}

}  // namespace parlune
