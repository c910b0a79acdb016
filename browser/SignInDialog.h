#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>
#include <wx/weakref.h>

class wxDialog;
class wxWindow;

namespace parlune {

// A site's request for a user name and password, as the pane puts it.
struct SignInQuestion {
    wxString site;       // "host:port" of the server, or of the proxy
    wxString realm;      // the server's own words, shown as plain text
    bool proxy = false;
    bool retry = false;  // the last name and password were refused
    bool unencrypted = false;  // they would travel over plain HTTP
};

struct SignIn {
    wxString user;
    wxString password;
};

// The dialog the name and password are asked in. Like the pane's script
// dialog it holds up only the page, and tests put a fake in its place.
class SignInDialog {
public:
    using Answered = std::function<void(const std::optional<SignIn>&)>;
    virtual ~SignInDialog() = default;
    // Shows the question and returns at once; answered is called once from
    // the event loop: the name and password, or nothing for a cancel.
    virtual void ask(wxWindow* parent, const SignInQuestion& question, Answered answered) = 0;
    // Takes the question down unanswered, if one is up.
    virtual void withdraw() = 0;
};

// A dialog of the toolkit's in Japanese. It offers no way to keep the
// password: nothing of it is written anywhere.
class ToolkitSignInDialog final : public SignInDialog {
public:
    ~ToolkitSignInDialog() override;
    void ask(wxWindow* parent, const SignInQuestion& question, Answered answered) override;
    void withdraw() override;

private:
    wxWeakRef<wxDialog> shown_;
};

// What the dialog says, line by line, above the name and password boxes.
wxString signInText(const SignInQuestion& question);

}  // namespace parlune
