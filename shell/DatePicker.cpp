#include "shell/DatePicker.h"

namespace parlune {

DatePicker::DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDatePickerCtrl(parent, wxID_ANY, wxDateTime(12, wxDateTime::Jul, 2001), position, size)
{
    SetRange(wxDateTime(1, wxDateTime::Jan, 1601), wxDateTime(31, wxDateTime::Dec, 9999));
}

CalendarDate DatePicker::date() const
{
    const wxDateTime value = GetValue();
    return {value.GetYear(), static_cast<int>(value.GetMonth()) + 1, value.GetDay()};
}

}  // namespace parlune
