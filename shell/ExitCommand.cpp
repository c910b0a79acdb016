/*
 * Passes true to Close, so a close handler cannot veto it.
 */
#include "shell/ExitCommand.h"

#include "shell/Form1.h"

namespace parlune {

void exitProgram(Form1& form)
{
    form.Close(true);
}

}  // namespace parlune
