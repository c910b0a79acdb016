// What the pane's memory watch costs: one look at a web process's resident
// memory (four a second while a page is shown), and the search of /proc for
// the web processes (once a page has arrived). No display needed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "browser/MemoryWatch.h"

namespace parlune {
namespace {

void residentMemoryLook(benchmark::State& state)
{
    const pid_t self = ::getpid();
    for (auto _ : state)
        benchmark::DoNotOptimize(residentBytes(self));
}
BENCHMARK(residentMemoryLook);

void webProcessSearch(benchmark::State& state)
{
    const pid_t self = ::getpid();
    for (auto _ : state)
        benchmark::DoNotOptimize(webProcessesUnder(self));
}
BENCHMARK(webProcessSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace parlune

BENCHMARK_MAIN();
