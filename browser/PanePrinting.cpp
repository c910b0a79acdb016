#include "browser/PanePrinting.h"

#include <webkit2/webkit2.h>

namespace parlune {
namespace {

// A page that prints this often within a second is calling print in a loop,
// or near enough that ending its process at the next Open loses nothing.
constexpr unsigned loopingPrintsPerSecond = 50;
constexpr std::int64_t second = G_USEC_PER_SEC;

}  // namespace

PanePrinting::PanePrinting(WebKitWebView* view)
    : view_(view)
    , handler_(g_signal_connect(view, "print", G_CALLBACK(refuse), this))
{
}

PanePrinting::~PanePrinting()
{
    g_signal_handler_disconnect(view_, handler_);
}

// Handled here, so the engine shows no dialog of its own.
int PanePrinting::refuse(WebKitWebView*, void*, PanePrinting* printing)
{
    const std::int64_t now = g_get_monotonic_time();
    if (now - printing->countingSince_ > second) {
        printing->countingSince_ = now;
        printing->refusedSince_ = 0;
    }
    ++printing->refusedSince_;
    return TRUE;
}

void PanePrinting::leavePage()
{
    const bool looping = refusedSince_ >= loopingPrintsPerSecond &&
                         g_get_monotonic_time() - countingSince_ <= second;
    refusedSince_ = 0;
    if (looping)
        webkit_web_view_terminate_web_process(view_);
}

}  // namespace parlune
