#pragma once

#include <cstddef>
#include <string>

namespace parlune {

// Picks the message catalogue for the user's locale. The program's own
// build tree is looked in first when it runs from there, so the tests see
// the catalogue they were built with.
void initMessages(const char* argv0);

// The message in the user's language; English when there is no catalogue.
const char* tr(const char* english);
const char* trn(const char* singular, const char* plural, unsigned long count);

// printf-style formatting for translated texts, whose arguments a
// translation may reorder with %1$s.
#ifdef __MINGW32__
// MinGW's printf here is its own, which knows %zu as the C standard has it.
std::string format(const char* pattern, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace parlune
