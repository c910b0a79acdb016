#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace parlune::test {

// The engine's web processes started by this test process, found through
// /proc: they run as grandchildren under bubblewrap when sandboxed.
std::vector<pid_t> webProcesses();

// A process's namespace of the given kind ("net", "mnt", "pid"...), as the
// link in /proc names it.
std::string namespaceOf(pid_t process, const char* kind);

// The line of /proc/PID/status for the field, without its name.
std::string statusField(pid_t process, const char* field);

}  // namespace parlune::test
