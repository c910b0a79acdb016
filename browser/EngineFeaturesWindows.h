#pragma once

#include <span>

#include <urlmon.h>

namespace parlune {

// Internet Explorer's protections the pane turns on for this process alone,
// before its first control is made. They are kept nowhere: the registry,
// where Windows would keep them for every program, is left as it is.
void lockDownEngine();

// The protections lockDownEngine turns on.
std::span<const INTERNETFEATURELIST> engineLockdown();

}  // namespace parlune
