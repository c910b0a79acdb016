// The yardstick for launch to splash: a bare frame holding a web view, as
// small as a wx program with a browser pane can be. Shown at once.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

namespace {

class BareApp final : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare web view frame", wxDefaultPosition,
                                  wxSize(561, 488));
        wxWebView::New(frame, wxID_ANY);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareApp);
