#pragma once

#include <wx/app.h>

#include "shell/SecondsClock.h"

namespace parlune {

class ParluneApp final : public wxApp {
public:
    bool OnInit() override;

private:
    SteadySecondsClock clock_;  // its origin is the program's start
};

}  // namespace parlune
