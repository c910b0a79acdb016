#include "shell/EventWiring.h"

#include "browser/BrowserCommands.h"
#include "datafiles/DataFileCommands.h"
#include "register/RegisterCommands.h"
#include "shell/ExitCommand.h"
#include "shell/Form1.h"

namespace parlune {
namespace {

void onPress(wxButton& button, Form1& form, void (*command)(Form1&))
{
    button.Bind(wxEVT_BUTTON, [&form, command](wxCommandEvent&) { command(form); });
}

}  // namespace

// These are the only events the program handles: no resize, no close
// handler of its own, nothing from the pane or the picker.
void wireEvents(Form1& form)
{
    onPress(form.Command1(), form, addRegistration);
    onPress(form.Command2(), form, saveRegister);
    onPress(form.Command3(), form, exitProgram);
    onPress(form.Command4(), form, loadRegister);
    onPress(form.Command5(), form, openSelectedAddress);
    onPress(form.Command6(), form, eraseRegister);
    onPress(form.Command7(), form, browseForFile);
    onPress(form.Command8(), form, deleteSelectedAddress);
    onPress(form.Command9(), form, deleteSelectedTitle);
    onPress(form.Command10(), form, deleteSelectedDate);
    form.List1().Bind(wxEVT_LISTBOX, [&form](wxCommandEvent&) { selectAddress(form); });
}

Form1* newMainWindow(std::unique_ptr<FileDialog> commonDialog)
{
    auto* form = new Form1(std::move(commonDialog));
    wireEvents(*form);
    return form;
}

}  // namespace parlune
