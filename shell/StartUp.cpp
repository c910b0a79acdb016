#include "shell/StartUp.h"

#include "shell/Form1.h"
#include "shell/Form2.h"

namespace parlune {

Form1& runStartUp(SecondsClock& clock, const std::function<Form1*()>& buildMainWindow)
{
    auto* splash = new Form2(clock);
    splash->showPainted();
    // Built between the paint and the wait, handling no events: the wait
    // counts from the paint, so this takes nothing from the six seconds.
    Form1& form = *buildMainWindow();
    // Waits out the rest, then destroys the splash, which leaves the screen
    // at once.
    splash->Close(true);
    setStartDefaults(form);
    return form;
}

void showMainWindow(Form1& form)
{
    form.Show();
    form.List1().SetFocus();
}

void setStartDefaults(Form1& form)
{
    form.WebBrowser1().navigate(BrowserPane::startPage);
    form.Text1().ChangeValue("http://");
    form.Text3().ChangeValue("NoTitle");
}

}  // namespace parlune
