#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "browser/BrowserPane.h"
#include "tests/windows/browser/ActiveLoop.h"

namespace parlune::test {

// Whether the engine is asked for a page of the pane's own, a refusal or a
// failure, rather than for an address it was given.
inline bool isOwnPage(const wxString& address)
{
    return address.StartsWith("parlune:page-");
}

// The pane where the window has it, in a frame of its own. The frame is shown
// in SetUp, so that a fixture's constructor can bind what it watches before
// the engine has anything to say.
class PaneInShownFrame : public testing::Test {
protected:
    // beforePane runs once the event loop is active and before the pane is
    // made, for what the pane must not find.
    explicit PaneInShownFrame(void (*beforePane)() = nullptr)
    {
        if (beforePane)
            beforePane();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Parlune", wxDefaultPosition, wxSize(640, 480));
        panel_ = new wxPanel(frame_);
        pane_ = std::make_unique<BrowserPane>(panel_, wxPoint(16, 104), wxSize(401, 209));
    }

    ~PaneInShownFrame() override
    {
        pane_.reset();
        frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    void SetUp() override { frame_->Show(); }

    ActiveLoop loop_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::unique_ptr<BrowserPane> pane_;
};

}  // namespace parlune::test
