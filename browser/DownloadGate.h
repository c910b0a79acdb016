#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// Keeps a page from burying the window in save dialogs. One dialog shows
// at a time, and a download the page starts while it is open is cancelled,
// not queued. Once the user has cancelled one, every further download the
// page starts is cancelled unasked until the page of the next Open has
// arrived. A download the user asks for is still asked about: one started
// by a real click in the page, which the engine marks on its navigation,
// or the address of the Open itself.
class DownloadGate {
public:
    explicit DownloadGate(WebKitWebView* view);
    ~DownloadGate();
    DownloadGate(const DownloadGate&) = delete;
    DownloadGate& operator=(const DownloadGate&) = delete;

    // Whether a download of the address, just started, may go on as far as
    // the save dialog.
    bool mayStart(const char* address) const;

    // Whether the save dialog may show now for a download of the address;
    // if so it counts as open until answered().
    bool mayAsk(const char* address);

    // The save dialog has closed, with a place chosen or cancelled.
    void answered(bool chosen);

    // Called once the pane has been sent to the next address.
    void opened();

private:
    static int notePolicy(WebKitWebView* view, void* decision, int type, DownloadGate* gate);
    static void loadChanged(WebKitWebView* view, int event, DownloadGate* gate);
    bool askedFor(const char* address) const;

    WebKitWebView* view_;
    unsigned long policyHandler_;
    unsigned long loadHandler_;
    bool asking_ = false;
    bool refused_ = false;
    bool opening_ = false;   // until the opened page arrives
    std::string askedFor_;  // the address the user last asked for
};

}  // namespace parlune
