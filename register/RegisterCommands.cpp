/*
 * Carries out the registration form's commands by reading its input controls and changing its
 * three lists. An address, a date and a title are appended together but deleted one list at a
 * time, so after a deletion the same row number need not belong to one registration.
 */
#include "register/RegisterCommands.h"

#include "datafiles/listfile/DateText.h"
#include "shell/Form1.h"

namespace parlune {
namespace {

void deleteSelected(Form1& form, ListBox& list)
{
    form.Command2().Enable();
    if (const auto selected = list.selectedIndex())
        list.removeAt(*selected);
}

}  // namespace

void addRegistration(Form1& form)
{
    form.Command2().Enable();
    form.List1().append(form.Text1().GetValue().utf8_string());
    const CalendarDate date = form.DTPicker1().date();
    form.List2().append(shortDateText(date.year, date.month, date.day, userDateLocale()));
    form.List3().append(form.Text3().GetValue().utf8_string());
}

void deleteSelectedAddress(Form1& form)
{
    deleteSelected(form, form.List1());
}

void deleteSelectedTitle(Form1& form)
{
    deleteSelected(form, form.List3());
}

void deleteSelectedDate(Form1& form)
{
    deleteSelected(form, form.List2());
}

void selectAddress(Form1& form)
{
    form.Command5().Enable();
    const auto selected = form.List1().selectedIndex();
    if (!selected)
        return;
    const std::string_view address = form.List1().item(*selected);
    // ChangeValue sets the text without sending a text event, as SetValue would.
    form.Text2().ChangeValue(wxString::FromUTF8(address.data(), address.size()));
}

}  // namespace parlune
