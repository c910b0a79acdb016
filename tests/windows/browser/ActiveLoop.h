#pragma once

#include <wx/evtloop.h>

namespace parlune::test {

// The engine's events come through the active event loop, as they do in
// the program; without one they wait.
class ActiveLoop {
    wxEventLoop loop_;
    wxEventLoopActivator active_{&loop_};
};

}  // namespace parlune::test
