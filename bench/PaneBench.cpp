// The pane of the real main window after hostile pages: how soon Open
// shows a plain page after a page of each kind, and how much the window's
// own memory grows under a page that floods it with downloads while the
// user cancels. Needs a display (run under xvfb-run).
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/SaveDialog.h"
#include "shell/EventWiring.h"
#include "shell/Form1.h"
#include "tests/support/LoopbackServer.h"

namespace parlune {
namespace {

using clock = std::chrono::steady_clock;

bool runUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(30))
{
    const auto end = clock::now() + timeout;
    while (!condition()) {
        if (clock::now() >= end)
            return false;
        g_main_context_iteration(nullptr, FALSE);
    }
    return true;
}

void runFor(std::chrono::milliseconds duration)
{
    const auto end = clock::now() + duration;
    runUntil([&] { return clock::now() >= end; });
}

// The window's resident memory, in MiB.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

// The user cancels each save dialog after a second, the event loop running
// on meanwhile as under the real dialog.
class CancellingSaveDialog final : public SaveDialog {
public:
    std::optional<wxString> choose(wxWindow*, const wxString&, const wxString&) override
    {
        ++shown;
        runFor(std::chrono::seconds(1));
        return std::nullopt;
    }
    int shown = 0;
};

class PaneWindow {
public:
    PaneWindow()
    {
        form_ = newMainWindow();
        form_->Show();
        auto dialog = std::make_unique<CancellingSaveDialog>();
        saveDialog = dialog.get();
        form_->WebBrowser1().setSaveDialog(std::move(dialog));
    }
    ~PaneWindow()
    {
        form_->Destroy();
        runFor(std::chrono::milliseconds(50));
    }
    PaneWindow(const PaneWindow&) = delete;
    PaneWindow& operator=(const PaneWindow&) = delete;

    void open(const std::string& path) { form_->WebBrowser1().navigate(server.url(path)); }
    bool shows(const char* title) const
    {
        wxWebView& view = form_->WebBrowser1().view();
        return !view.IsBusy() && view.GetCurrentTitle() == title;
    }
    WebKitWebView* engine() const
    {
        return static_cast<WebKitWebView*>(form_->WebBrowser1().view().GetNativeBackend());
    }

    test::LoopbackServer server;
    CancellingSaveDialog* saveDialog = nullptr;

private:
    Form1* form_ = nullptr;
};

test::LoopbackServer::Answer page(const std::string& html)
{
    return {html, "text/html; charset=utf-8", ""};
}

struct Hostile {
    const char* kind;
    const char* script;
};
const Hostile hostiles[] = {
    {"plain", ""},
    {"print on a timer", "setInterval(() => print(), 20);"},
    {"print in a loop", "onload = () => setTimeout(() => { for (;;) print(); }, 50);"},
    {"endless script", "onload = () => setTimeout(() => { for (;;) {} }, 50);"},
};

// Open of a plain page, timed until it shows, after a page of the kind.
void OpenAfter(benchmark::State& state)
{
    const Hostile& hostile = hostiles[state.range(0)];
    state.SetLabel(hostile.kind);
    PaneWindow w;
    int pages = 0;
    for (auto _ : state) {
        const std::string before = "/hostile-" + std::to_string(++pages) + ".html";
        const std::string after = "/plain-" + std::to_string(pages) + ".html";
        w.server.serve(before, page(std::string("<!DOCTYPE html><title>Hostile</title><script>") +
                                    hostile.script + "</script>"));
        w.server.serve(after, page("<!DOCTYPE html><title>Plain</title>"));
        w.open(before);
        if (!runUntil([&] { return w.shows("Hostile"); }))
            state.SkipWithError("the hostile page did not show");
        runFor(std::chrono::milliseconds(500));

        const auto start = clock::now();
        w.open(after);
        if (!runUntil([&] { return w.shows("Plain"); }))
            state.SkipWithError("the plain page did not show");
        state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
    }
}
BENCHMARK(OpenAfter)->DenseRange(0, 3)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten seconds of a page starting a download of 1 MiB every 100 ms, by
// data: or blob: address, with the user cancelling the first dialog.
void DownloadFlood(benchmark::State& state)
{
    const bool blob = state.range(0) == 1;
    state.SetLabel(blob ? "blob:" : "data:");
    const std::string address =
        blob ? "URL.createObjectURL(new Blob([new Uint8Array(1 << 20)]))"
             : "'data:application/octet-stream;base64,' + btoa('x'.repeat(3 << 18))";
    PaneWindow w;
    int started = 0;
    const gulong counting = g_signal_connect_swapped(
        webkit_web_context_get_default(), "download-started",
        G_CALLBACK(+[](int* count) { ++*count; }), &started);
    double growth = 0;
    for (auto _ : state) {
        const double before = residentMiB();
        w.server.serve("/flood.html",
                       page("<!DOCTYPE html><title>Flood</title><script>setInterval(() => {"
                            "const a = document.createElement('a'); a.download = 'flood.bin'; a.href = " +
                            address + "; document.body.appendChild(a); a.click(); a.remove(); }, 100);"
                            "</script>"));
        w.open("/flood.html");
        runFor(std::chrono::seconds(10));
        growth = residentMiB() - before;
    }
    g_signal_handler_disconnect(webkit_web_context_get_default(), counting);
    state.counters["window_growth_MiB"] = growth;
    state.counters["downloads"] = started;
    state.counters["dialogs"] = w.saveDialog->shown;
}
BENCHMARK(DownloadFlood)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace parlune
