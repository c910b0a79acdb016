#include "shell/StartUp.h"

#include "shell/Form1.h"
#include "shell/Form2.h"

namespace parlune {

void runStartUp(Form1& form, SecondsClock& clock)
{
    auto* splash = new Form2(clock);
    splash->showPainted();
    // Waits, then destroys the splash, which leaves the screen at once.
    splash->Close(true);
    setStartDefaults(form);
}

void setStartDefaults(Form1& form)
{
    form.WebBrowser1().navigate(BrowserPane::startPage);
    form.Text1().ChangeValue("http://");
    form.Text3().ChangeValue("NoTitle");
}

}  // namespace parlune
