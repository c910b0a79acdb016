/*
 * Builds on the toolkit's date picker, converting between its zero-based months and CalendarDate's
 * one-based ones. At construction, a sample date's text is turned into a format string and sent to
 * the native control by window message. Readers get the control's current value, as a date or as
 * text made from it by shortDateText; the user's locale is looked up afresh for each text.
 */
#include "shell/DatePicker.h"

#include <wx/msw/wrapcctl.h>

namespace parlune {
namespace {

wxDateTime dateTimeOf(CalendarDate date)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                      static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

}  // namespace

wxString pickerFormat(const std::string& locale)
{
    // A sample of "2001/07/12" gives yyyy'/'MM'/'dd: digit groups become fields, and whatever lies
    // between them is quoted so that its letters are not read as fields.
    const wxString sample = wxString::FromUTF8(shortDateText(2001, 7, 12, locale));
    const struct {
        const char* digits;
        const char* field;
    } fields[] = {{"2001", "yyyy"}, {"07", "MM"}, {"12", "dd"}};
    wxString format;
    wxString literal;
    const auto endLiteral = [&] {
        if (!literal.empty())
            format << '\'' << literal << '\'';
        literal.clear();
    };
    int found = 0;
    for (std::size_t at = 0; at < sample.length();) {
        bool matched = false;
        for (const auto& [digits, field] : fields) {
            const std::size_t length = std::char_traits<char>::length(digits);
            if (sample.compare(at, length, digits) == 0) {
                endLiteral();
                format << field;
                at += length;
                ++found;
                matched = true;
                break;
            }
        }
        if (!matched) {
            // Within a quoted literal an apostrophe has to be doubled, or it would end the literal
            // early.
            literal << (sample[at] == '\'' ? wxString("''") : wxString(sample[at]));
            ++at;
        }
    }
    endLiteral();
    // With any other count the constructor sends no format, and the control keeps its own.
    return found == 3 ? format : wxString();
}

DatePicker::DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDatePickerCtrl(parent, wxID_ANY, dateTimeOf({2001, 7, 12}), position, size,
                       wxDP_DROPDOWN | wxDP_SHOWCENTURY)
{
    SetRange(dateTimeOf(lowest), dateTimeOf(highest));
    const wxString format = pickerFormat(userDateLocale());
    if (!format.empty())
        ::SendMessageW(GetHWND(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.wc_str()));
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
