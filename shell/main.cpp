/*
 * Has wxWidgets generate the entry point that creates and runs ParluneApp.
 */
#include "shell/ParluneApp.h"

wxIMPLEMENT_APP(parlune::ParluneApp);
