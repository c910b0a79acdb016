// The entry of the window benchmarks: the toolkit started as the program
// starts it, then the benchmarks.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "shell/DesktopLocale.h"

namespace parlune {
namespace {

class BenchApp final : public wxApp {
public:
    bool OnInit() override
    {
        useDesktopLocale();
        wxInitAllImageHandlers();
        return true;
    }
};

}  // namespace
}  // namespace parlune

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new parlune::BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
