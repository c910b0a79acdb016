#pragma once

#include <optional>

#include <wx/string.h>

#include "browser/PanePages.h"

namespace parlune {

// The page of the program's own for Internet Explorer's failure to open an
// address, by the name the toolkit gives the engine's error (empty for a
// code it has no name for). Nothing for a cancel, nor for an answer of the
// server's own such as "not found", whose page the engine shows as it came.
std::optional<PaneFailure> failureOfNavigateError(const wxString& errorName, const wxString& address);

}  // namespace parlune
