#pragma once

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// The most memory a web process may take before the engine ends it.
constexpr unsigned webProcessMemoryLimitMiB = 1024;

// Settles, once per process and before the first pane is made, what the
// engine's web processes may reach and use: the sandbox, where it can
// start, and the memory limit. Returns the context every pane uses.
// The sandbox is tried with the given bubblewrap; the engine itself always
// runs the system's, so a test can only make the trial fail.
WebKitWebContext* prepareEngine(const char* bubblewrap = "/usr/bin/bwrap");

// Whether bubblewrap can make the namespaces the engine's sandbox asks for.
// Where it cannot, the engine would abort the whole program at the first
// page instead of failing the page.
bool sandboxCanStart(const char* bubblewrap);

// A page or text file that names no encoding is read as UTF-8, as the
// register's own files and most local text are, rather than as Latin-1.
void readUndeclaredTextAsUtf8(WebKitWebView* view);

}  // namespace parlune
