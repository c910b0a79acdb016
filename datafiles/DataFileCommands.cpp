#include "datafiles/DataFileCommands.h"

#include "shell/Form1.h"

namespace parlune {

void saveRegister(Form1&)
{
}

void loadRegister(Form1& form)
{
    form.Command1().Enable();
    form.Command6().Enable();
    form.Command7().Enable();
}

void eraseRegister(Form1&)
{
}

}  // namespace parlune
