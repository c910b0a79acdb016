/*
 * Keeps one accepted date, date_, and shows it as text in the box. Typed text, key steps and days
 * picked in the calendar end in choose, which takes or refuses the date and then rewrites the box
 * from date_. Typing alone changes nothing but the text: takeTypedText parses it when the box
 * loses the focus, before the calendar opens and before a step. The calendar popup is built once,
 * with the box, and reads the date back each time it opens.
 */
#include "shell/DatePicker.h"

#include <algorithm>

#include <wx/calctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "shell/CalendarPopup.h"
#include "shell/DateSteps.h"

namespace parlune {
namespace {

#ifdef __WXGTK__
constexpr const char* dropButtonName = "カレンダーを開く";

GtkEntry* entryOf(wxTextCtrl& box)
{
    return GTK_ENTRY(box.GetHandle());
}

void onIconPress(GtkEntry*, GtkEntryIconPosition, GdkEvent*, gpointer picker)
{
    auto& self = *static_cast<DatePicker*>(picker);
    if (!self.calendarShown())
        self.openCalendar();
}

// The drop button is an icon of the entry, which GTK offers to screen
// readers as a child of the box with an "activate" action; it is named by
// the icon's file name unless given a name.
void nameDropButton(wxTextCtrl& box)
{
    AtkObject* entry = gtk_widget_get_accessible(GTK_WIDGET(box.GetHandle()));
    atk_object_set_role(entry, ATK_ROLE_DATE_EDITOR);
    for (int i = 0; i < atk_object_get_n_accessible_children(entry); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(entry, i);
        if (atk_object_get_role(child) == ATK_ROLE_ICON) {
            atk_object_set_role(child, ATK_ROLE_PUSH_BUTTON);
            atk_object_set_name(child, dropButtonName);
        }
        g_object_unref(child);
    }
}
#endif

}  // namespace

// The base starts with empty text because form_ does not exist until the base is built. locale_
// must stay declared before form_, which is built from it.
DatePicker::DatePicker(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, wxID_ANY, wxString(), position, size)
    , locale_(userDateLocale())
    , form_(locale_)
{
    ChangeValue(dateText());
#ifdef __WXGTK__
    GtkEntry* entry = entryOf(*this);
    gtk_entry_set_icon_from_icon_name(entry, GTK_ENTRY_ICON_SECONDARY, "pan-down-symbolic");
    gtk_entry_set_icon_tooltip_text(entry, GTK_ENTRY_ICON_SECONDARY,
                                    (std::string(dropButtonName) + " (Alt+↓)").c_str());
    iconPressHandler_ = g_signal_connect(entry, "icon-press", G_CALLBACK(onIconPress), this);
    // The icon must be set by now: it is found among the entry's accessible children.
    nameDropButton(*this);
#endif
    popup_ = new CalendarPopup(*this, locale_);
    Bind(wxEVT_KEY_DOWN, &DatePicker::onKey, this);
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        takeTypedText();
        event.Skip();
    });
}

DatePicker::~DatePicker()
{
#ifdef __WXGTK__
    // The handler holds a bare pointer to this object, so it goes before the base class destroys
    // the entry.
    if (iconPressHandler_ != 0)
        g_signal_handler_disconnect(entryOf(*this), iconPressHandler_);
#endif
}

wxSize DatePicker::DoGetBestSize() const
{
    wxSize best = wxTextCtrl::DoGetBestSize();
#ifdef __WXGTK__
    // The theme's entry with its drop button can need more than the text.
    int height = 0;
    gtk_widget_get_preferred_height(GTK_WIDGET(GetHandle()), &height, nullptr);
    // The -1 leaves the width as it was; only the height can grow.
    best.IncTo(wxSize(-1, height));
#endif
    return best;
}

wxString DatePicker::dateText() const
{
    return wxString::FromUTF8(form_.text(date_));
}

void DatePicker::choose(CalendarDate date)
{
    if (date >= lowest && date <= highest)
        date_ = date;
    // Runs for a refused date too, putting the old date back over whatever was typed. ChangeValue
    // sends no text event.
    ChangeValue(dateText());
}

void DatePicker::openCalendar()
{
    takeTypedText();
    popup_->open();
}

bool DatePicker::calendarShown() const
{
    return popup_->IsShown();
}

wxCalendarCtrl& DatePicker::calendar() const
{
    return popup_->calendar();
}

void DatePicker::takeTypedText()
{
    const auto typed = form_.parse(GetValue().utf8_string());
    // Text that does not parse falls back to date_, so choose restores the box.
    choose(typed.value_or(date_));
}

void DatePicker::step(DatePart part, int steps)
{
    // A half-typed date is taken, or dropped, before the step, as on
    // leaving the box; the caret keeps its place in the part it is in.
    const auto caret = static_cast<std::size_t>(GetInsertionPoint());
    // Rewrites the text, so the caret had to be read first.
    takeTypedText();
    const std::vector<DatePartSpan> before = form_.parts(date_);
    const DatePart caretPart = partAtCaret(before, caret);
    std::size_t intoPart = 0;
    for (const DatePartSpan& span : before)
        if (span.part == caretPart)
            intoPart = caret - std::min(caret, span.begin);

    // Clamped first, since choose would refuse a date past the range: a month back from 1601-01-15
    // lands on 1601-01-01 instead of doing nothing.
    choose(clampedDate(steppedDate(date_, part, steps), lowest, highest));

    // The spans are worked out again because a step can change a part's width. With the caret at 8
    // in 2001/9/30, one place into the day, a month up gives 2001/10/30 and the caret goes to 9.
    for (const DatePartSpan& span : form_.parts(date_))
        if (span.part == caretPart)
            SetInsertionPoint(static_cast<long>(span.begin + std::min(intoPart, span.end - span.begin)));
}

void DatePicker::onKey(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    const int key = event.GetKeyCode();
    const bool up = key == WXK_UP || key == WXK_NUMPAD_UP;
    const bool down = key == WXK_DOWN || key == WXK_NUMPAD_DOWN;
    if ((modifiers == wxMOD_ALT && down) || (modifiers == wxMOD_NONE && key == WXK_F4)) {
        openCalendar();
        return;
    }
    if (modifiers == wxMOD_NONE && (up || down)) {
        const auto caret = static_cast<std::size_t>(GetInsertionPoint());
        step(partAtCaret(form_.parts(date_), caret), up ? 1 : -1);
        return;
    }
    if (modifiers == wxMOD_NONE && (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP)) {
        step(DatePart::month, 1);
        return;
    }
    if (modifiers == wxMOD_NONE && (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN)) {
        step(DatePart::month, -1);
        return;
    }
    // Other keys, typing included, go on to the box; those handled above stop here.
    event.Skip();
}

}  // namespace parlune
