#pragma once

#include "browser/PanePages.h"

namespace parlune::test {

// Every page the pane has for a failure, for the tests that go through all.
constexpr PaneFailure everyFailure[] = {
    PaneFailure::NoAnswer,       PaneFailure::HostNotFound,  PaneFailure::FileNotFound,
    PaneFailure::FileNotReadable, PaneFailure::ConnectionLost, PaneFailure::CannotShow,
    PaneFailure::RestrictedPort, PaneFailure::Certificate,   PaneFailure::TooLong,
    PaneFailure::TooMuchMemory,  PaneFailure::ProcessEnded,  PaneFailure::Other,
};

}  // namespace parlune::test
