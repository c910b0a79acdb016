#include "tests/support/GuiTestSupport.h"
