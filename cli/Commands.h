#pragma once

#include <cstdio>

#include "cli/Options.h"

namespace parlune {

// Exit statuses: 0 done, 1 check found broken addresses, 2 an error.
enum ExitStatus { exitDone = 0, exitBroken = 1, exitError = 2 };

// Each command reads and writes the register in options.folder, writes its
// results to out and its warnings and progress to err. Errors the user must
// see are thrown as RegisterError.
int runList(const Options& options, std::FILE* out, std::FILE* err);
int runImport(const Options& options, std::FILE* out, std::FILE* err);
int runExport(const Options& options, std::FILE* out, std::FILE* err);
int runCheck(const Options& options, std::FILE* out, std::FILE* err);

// Writes all of text or throws RegisterError naming what.
void writeAll(std::FILE* file, std::string_view text, const char* what);
void warn(std::FILE* err, const std::string& message);

}  // namespace parlune
