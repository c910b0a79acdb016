#include "shell/CalendarPopup.h"

#include <memory>

#include <wx/calctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "shell/DatePicker.h"
#include "shell/DateSteps.h"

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

#ifdef __WXGTK__
// GtkCalendar keeps a focus ring of its own that no call can move: it
// stays on the last day clicked while the cursor (the highlighted day)
// moves on, so it would mark a second day.
void hideOwnFocusRing(wxCalendarCtrl& calendar)
{
    std::unique_ptr<GtkCssProvider, decltype(&g_object_unref)> css(gtk_css_provider_new(),
                                                                    g_object_unref);
    gtk_css_provider_load_from_data(css.get(), "calendar { outline-style: none; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(calendar.GetHandle())),
                                   GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
#endif

}  // namespace

CalendarPopup::CalendarPopup(DatePicker& picker, std::string localeName)
    : wxPopupTransientWindow(&picker, wxBORDER_SIMPLE)
    , picker_(picker)
    , locale_(std::move(localeName))
    , calendar_(new wxCalendarCtrl(this, wxID_ANY, toDateTime(picker.date()), wxPoint(0, 0),
                                   wxDefaultSize, wxCAL_SHOW_HOLIDAYS))
    , cursor_(picker.date())
{
    calendar_->SetDateRange(toDateTime(DatePicker::lowest), toDateTime(DatePicker::highest));
#ifdef __WXGTK__
    hideOwnFocusRing(*calendar_);
    // GTK's calendar tells a screen reader nothing but its role.
    atk_object_set_description(
        gtk_widget_get_accessible(GTK_WIDGET(calendar_->GetHandle())),
        "矢印キーで日を、Page Up・Page Down で月を、Ctrl を添えて年を移し、Enter で選びます");
#endif
    // Only the mouse changes the toolkit's selection; the keys set it
    // without an event.
    calendar_->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& event) {
        moveCursor(fromDateTime(event.GetDate()));
        picker_.choose(cursor_);
    });
    calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { close(); });
    calendar_->Bind(wxEVT_KEY_DOWN, &CalendarPopup::onKey, this);
}

void CalendarPopup::open()
{
    // No narrower than the box it drops from, so the days do not crowd.
    wxSize size = calendar_->GetBestSize();
    size.IncTo(wxSize(picker_.GetSize().x, -1));
    SetClientSize(size);
    calendar_->SetSize(GetClientSize());
    moveCursor(picker_.date());
    Position(picker_.ClientToScreen(wxPoint(0, 0)), wxSize(0, picker_.GetSize().y));
    Popup(calendar_);
}

void CalendarPopup::moveCursor(CalendarDate day)
{
    const CalendarDate shown = fromDateTime(calendar_->GetDate());
    cursor_ = clampedDate(day, DatePicker::lowest, DatePicker::highest);
    // GTK looks for the old day in the new month to unmark it: the 31st
    // must not be marked on the way to a shorter month.
    if (cursor_.year != shown.year || cursor_.month != shown.month)
        calendar_->SetDate(toDateTime({shown.year, shown.month, 1}));
    calendar_->SetDate(toDateTime(cursor_));
#ifdef __WXGTK__
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(calendar_->GetHandle())),
                        longDateText(cursor_, locale_).c_str());
#endif
}

void CalendarPopup::close()
{
    Dismiss();
    picker_.SetFocus();
}

void CalendarPopup::onKey(wxKeyEvent& event)
{
    const bool control = event.GetModifiers() == wxMOD_CONTROL;
    // Alt+Down or F4 dropped it down; Alt+Up, Alt+Down or F4 closes it.
    if ((event.GetModifiers() == wxMOD_ALT &&
         (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN)) ||
        (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_F4)) {
        close();
        return;
    }
    const int yearOrMonth = control ? 12 : 1;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        moveCursor(control ? addedMonths(cursor_, -1) : addedDays(cursor_, -1));
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        moveCursor(control ? addedMonths(cursor_, 1) : addedDays(cursor_, 1));
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveCursor(control ? addedMonths(cursor_, -12) : addedDays(cursor_, -7));
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        moveCursor(control ? addedMonths(cursor_, 12) : addedDays(cursor_, 7));
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        moveCursor(addedMonths(cursor_, -yearOrMonth));
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        moveCursor(addedMonths(cursor_, yearOrMonth));
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        moveCursor({cursor_.year, cursor_.month, 1});
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        moveCursor({cursor_.year, cursor_.month, daysInMonth(cursor_.year, cursor_.month)});
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        picker_.choose(cursor_);
        close();
        break;
    case WXK_ESCAPE:
        close();
        break;
    default:
        event.Skip();
    }
}

}  // namespace parlune
