/*
 * Carries text between the form's controls: Text2 into the browser pane, the file dialog's name
 * into Text1.
 */
#include "browser/BrowserCommands.h"

#include "shell/Form1.h"

namespace parlune {

void openSelectedAddress(Form1& form)
{
    form.WebBrowser1().navigate(form.Text2().GetValue());
}

void browseForFile(Form1& form)
{
    form.CommonDialog1().show(&form);
    const wxString fileName = form.CommonDialog1().fileName();
    form.Text1().SetValue(fileName);
}

}  // namespace parlune
