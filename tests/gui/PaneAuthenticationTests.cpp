/*
 * Tests how the browser pane asks for a name and password when a site refuses a page with 401. A
 * loopback server sends the refusals, and either a scripted dialog or the pane's real one takes
 * the question. The answer travels back through a callback, and the tests then look at the page
 * title, the request the server received and the dialogs still shown. The last test drives the
 * real dialog directly, with no server, to check its wording, its controls and what it hands back.
 */
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "browser/SignInDialog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

// Answers in turn as the test says; with no answer left a question stays up.
class FakeSignInDialog final : public SignInDialog {
public:
    // The question and its callback are stored before onAsk runs, so the hook already sees this
    // question as up.
    void ask(wxWindow*, const SignInQuestion& question, Answered answered) override
    {
        asked.push_back(question);
        pending_ = std::move(answered);
        if (onAsk)
            std::exchange(onAsk, nullptr)();
        if (answers.empty())
            return;
        // The answer is posted to the event loop, so ask() returns before its caller hears back.
        // The lambda holds its own copy because the queue is popped straight after. A withdraw()
        // in between empties pending_, and the answer is then dropped.
        wxTheApp->CallAfter([this, answer = answers.front()] {
            if (pending_)
                std::exchange(pending_, nullptr)(answer);
        });
        answers.pop_front();
    }
    void withdraw() override
    {
        // Only a question still waiting counts, so a withdraw() after the answer leaves the number
        // alone.
        if (pending_)
            ++withdrawn;
        pending_ = nullptr;
    }
    bool isUp() const { return pending_ != nullptr; }

    std::vector<SignInQuestion> asked;
    std::deque<std::optional<SignIn>> answers;  // nothing: the user cancels
    std::function<void()> onAsk;                // once, at the next question
    int withdrawn = 0;

private:
    Answered pending_;
};

// The realm goes between the quotes unescaped, so it must not contain a double quote itself.
LoopbackServer::Answer refusal(const std::string& realm)
{
    return {"<!DOCTYPE html><title>Refused</title>", "text/html",
            "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n", "401 Unauthorized"};
}

TEST(PaneSignIn, TheNameAndPasswordReachTheSiteAndACancelShowsItsRefusal)
{
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    server.serve("/private.html", refusal("<b>Staff</b> & co"));
    server.serve("/other.html", refusal("Other"));
    server.serve("/plain.html", {"<!DOCTYPE html><title>Plain</title>"});
    MainWindow window;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    auto made = std::make_unique<FakeSignInDialog>();
    // Taken before the move below gives the dialog to the pane; the reference must not be used
    // once the pane has let the dialog go.
    FakeSignInDialog& fake = *made;
    form.WebBrowser1().signIn().setDialog(std::move(made));
    const std::string site = "127.0.0.1:" + std::to_string(server.port());

    // Refused once, then let in once the name and password come.
    fake.answers = {SignIn{"user", "pass"}, std::nullopt};
    // The page is swapped while the question is up, before the answer is posted, so the request
    // that carries the password finds the real page.
    fake.onAsk = [&] { server.serve("/private.html", {"<!DOCTYPE html><title>Private</title>"}); };
    openAddress(form, server.url("/private.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Private"); })) << view.GetCurrentTitle();
    // Basic authentication sends the name and password joined by a colon, in base64, so this value
    // has to change along with the SignIn queued above.
    EXPECT_NE(server.lastRequestFor("/private.html").find("Authorization: Basic dXNlcjpwYXNz\r\n"),
              std::string::npos);
    EXPECT_EQ(fake.asked[0].site, site);
    EXPECT_EQ(fake.asked[0].realm, "<b>Staff</b> & co");
    EXPECT_FALSE(fake.asked[0].retry);
    EXPECT_FALSE(fake.asked[0].proxy);
    EXPECT_TRUE(fake.asked[0].unencrypted);

    // A cancel shows what the site sends with its refusal.
    openAddress(form, server.url("/other.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Refused"); }));
    ASSERT_EQ(fake.asked.size(), 2u);
    EXPECT_EQ(fake.asked[1].realm, "Other");

    // A wrong password is asked again as such.
    fake.answers = {SignIn{"user", "wrong"}, std::nullopt};
    server.serve("/other.html", refusal("Other"));
    openAddress(form, server.url("/other.html"));
    // Two questions came before, and this address adds two: the first gets the wrong password, the
    // second is cancelled.
    ASSERT_TRUE(waitUntil([&] { return fake.asked.size() == 4; }));
    EXPECT_FALSE(fake.asked[2].retry);
    EXPECT_TRUE(fake.asked[3].retry);
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Refused"); }));

    // A question left up goes when the user opens another address.
    openAddress(form, server.url("/other.html"));
    // Both queued answers are used up by now, so this fifth question stays pending until something
    // withdraws it.
    ASSERT_TRUE(waitUntil([&] { return fake.isUp(); }));
    openAddress(form, server.url("/plain.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Plain"); }));
    EXPECT_FALSE(fake.isUp());
    EXPECT_EQ(fake.withdrawn, 1);
}

// Hidden dialogs are left out, since a closed one can stay in wxTopLevelWindows until it is
// deleted.
std::vector<wxDialog*> shownDialogs()
{
    std::vector<wxDialog*> shown;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown())
            shown.push_back(dialog);
    }
    return shown;
}

// The engine's own dialog lives inside the view.
bool enginesOwnDialogIsUp(wxWebView& view)
{
    bool found = false;
    // Unlike gtk_container_foreach, forall also visits a container's internal children. It looks
    // one level deep only. The type is matched by name because WebKitGTK's public headers don't
    // declare it.
    gtk_container_forall(
        GTK_CONTAINER(view.GetNativeBackend()),
        [](GtkWidget* child, gpointer up) {
            if (std::string(G_OBJECT_TYPE_NAME(child)) == "WebKitAuthenticationDialog")
                *static_cast<bool*>(up) = true;
        },
        &found);
    return found;
}

TEST(PaneSignIn, ThePanesOwnDialogAsksAndGoesWithThePage)
{
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    server.serve("/private.html", refusal("Staff"));
    server.serve("/plain.html", {"<!DOCTYPE html><title>Plain</title>"});
    MainWindow window;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    // The second round shows that a question can come up again after an earlier one went away with
    // its page.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        openAddress(form, server.url("/private.html"));
        ASSERT_TRUE(waitUntil([&] { return shownDialogs().size() == 1; }));
        EXPECT_EQ(shownDialogs()[0]->GetTitle(), utf8("認証が必要です"));
        EXPECT_FALSE(enginesOwnDialogIsUp(view));
        openAddress(form, server.url("/plain.html"));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Plain") && shownDialogs().empty(); }));
    }
}

// Looks at direct children only and keeps their order in the parent, which the callers rely on
// when they pick controls by index.
template <typename Control>
std::vector<Control*> childrenOf(wxWindow& parent)
{
    std::vector<Control*> found;
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* control = dynamic_cast<Control*>(child))
            found.push_back(control);
    }
    return found;
}

TEST(ToolkitSignInDialog, AsksInJapaneseWithTheSitesWordsAsTextAndNoWayToKeepThePassword)
{
    MainWindow window;
    ToolkitSignInDialog dialog;
    std::vector<std::optional<SignIn>> answers;
    // The first flag marks a proxy, as the second question below does. The other two are both set,
    // so the message must carry the unencrypted and the wrong-password lines together.
    const SignInQuestion question{"127.0.0.1:8080", "<i>Staff</i> & _co_", false, true, true};
    dialog.ask(window.form, question, [&](const std::optional<SignIn>& a) { answers.push_back(a); });
    ASSERT_EQ(shownDialogs().size(), 1u);
    wxDialog& shown = *shownDialogs()[0];
    EXPECT_EQ(shown.GetTitle(), utf8("認証が必要です"));
    // A modal dialog would hold the test inside ask(), and nothing could press its buttons.
    EXPECT_FALSE(shown.IsModal());

    const std::vector<wxStaticText*> texts = childrenOf<wxStaticText>(shown);
    ASSERT_EQ(texts.size(), 3u);
    // Read from GTK rather than wx, because this is the text after any markup or mnemonics were
    // parsed: had the realm been taken as either, its <i> tags or underscores would be missing.
    const std::string said = gtk_label_get_text(GTK_LABEL(texts[0]->GetHandle()));
    EXPECT_EQ(said, "127.0.0.1:8080 がユーザー名とパスワードを求めています。\n"
                    "サイトからのメッセージ: 「<i>Staff</i> & _co_」\n"
                    "この接続は暗号化されていないため、パスワードが読み取られるおそれがあります。\n"
                    "ユーザー名またはパスワードが違います。");
    EXPECT_EQ(texts[1]->GetLabel(), utf8("ユーザー名"));
    EXPECT_EQ(texts[2]->GetLabel(), utf8("パスワード"));
    auto* ok = dynamic_cast<wxButton*>(shown.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(shown.FindWindow(wxID_CANCEL));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->GetLabel(), utf8("ログイン"));
    EXPECT_EQ(cancel->GetLabel(), utf8("キャンセル"));
    // Three texts, two boxes and two buttons make seven; an added checkbox would make eight.
    EXPECT_EQ(shown.GetChildren().size(), 7u) << "nothing offers to keep the password";
    const std::vector<wxTextCtrl*> boxes = childrenOf<wxTextCtrl>(shown);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1]->HasFlag(wxTE_PASSWORD));

    boxes[0]->ChangeValue(utf8("利用者"));
    boxes[1]->ChangeValue("secret");
    press(*ok);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->user, utf8("利用者"));
    EXPECT_EQ(answers[0]->password, "secret");
    EXPECT_TRUE(shownDialogs().empty());

    // The same dialog object is asked a second time, now for a proxy and with an empty realm.
    dialog.ask(window.form, {"proxy.example:3128", "", true, false, true},
               [&](const std::optional<SignIn>& a) { answers.push_back(a); });
    ASSERT_EQ(shownDialogs().size(), 1u);
    const std::vector<wxStaticText*> proxyTexts = childrenOf<wxStaticText>(*shownDialogs()[0]);
    EXPECT_TRUE(proxyTexts[0]->GetLabelText().StartsWith(utf8("プロキシ proxy.example:3128 が")));
    press(*dynamic_cast<wxButton*>(shownDialogs()[0]->FindWindow(wxID_CANCEL)));
    ASSERT_EQ(answers.size(), 2u);
    // A cancel still calls back, with an empty optional, so the asker isn't left waiting.
    EXPECT_FALSE(answers[1]);
}

}  // namespace
}  // namespace parlune::test
