/*
 * Tests how the pane handles alert, confirm and prompt from a page: who shows the question, how
 * the answer gets back to the script, and what happens when the page is left or silenced. Most
 * tests put a FakeScriptDialog in the pane, which records each question and gives queued answers
 * from the event loop; the page then writes what it received into its title, where the test reads
 * it. One test uses the pane's own dialog, and the last two exercise ToolkitScriptDialog and the
 * message cutting directly.
 */
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "browser/ScriptDialog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

using Kind = ScriptQuestion::Kind;

// Answers in turn as the test says; with no answer left a question stays up.
class FakeScriptDialog final : public ScriptDialog {
public:
    // Keeps the callback and returns at once. With an answer queued it is called later; with none
    // the question stays up until withdraw.
    void ask(wxWindow*, const ScriptQuestion& question, Answered answered) override
    {
        asked.push_back(question);
        pending_ = std::move(answered);
        // The queue is filled before the page is opened. Leaving it empty is how a test holds a
        // question up.
        if (answers.empty())
            return;
        // As the user would, from the event loop once the dialog is up.
        wxTheApp->CallAfter([this, answer = answers.front()] {
            // The question may have been withdrawn between posting and running, so the callback is
            // checked again. It is cleared before being called, so isUp is already false inside it
            // and a further question can take its place.
            if (pending_)
                std::exchange(pending_, nullptr)(answer);
        });
        // The posted call has its own copy of the answer, so the queue can move on now.
        answers.pop_front();
    }
    void withdraw() override
    {
        // Counts only a question that was really up, and drops the callback without calling it.
        if (pending_)
            ++withdrawn;
        pending_ = nullptr;
    }
    bool isUp() const { return pending_ != nullptr; }

    std::vector<ScriptQuestion> asked;
    std::deque<ScriptAnswer> answers;
    int withdrawn = 0;

private:
    Answered pending_;
};

// A page that asks without end, saying in its title how many it was answered.
std::string askingPage(const std::string& call)
{
    // The call is pasted in as script and may use n. With confirm answered yes, the first title is
    // "1:true".
    return "<!DOCTYPE html><title>Asking</title><script>"
           "let n = 0;"
           "function ask() { n++; const answer = " + call + "; document.title = n + ':' + answer;"
           "  setTimeout(ask, 10); }"
           "setTimeout(ask, 10);</script>";
}

// Dialogs that are hidden but not yet deleted stay in the toolkit's list, so only shown ones are
// returned. The pointers are not owned.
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
int enginesOwnDialogs(wxWebView& view)
{
    int found = 0;
    // forall also visits children that a container treats as internal, which foreach would leave
    // out. It looks one level down, not deeper.
    gtk_container_forall(
        GTK_CONTAINER(view.GetNativeBackend()),
        [](GtkWidget* child, gpointer count) {
            // Compared by name because the type is private to WebKit and has no public macro to
            // test it.
            if (std::string(G_OBJECT_TYPE_NAME(child)) == "WebKitScriptDialogImpl")
                ++*static_cast<int*>(count);
        },
        &found);
    return found;
}

struct DialogWindow : ServedWindow {
    DialogWindow()
    {
        server.serve("/alerts.html", {askingPage("alert('message ' + n)")});
        server.serve("/confirms.html", {askingPage("confirm('question ' + n)")});
        server.serve("/prompts.html", {askingPage("prompt('question ' + n, 'default')")});
        server.serve("/plain.html", {"<!DOCTYPE html><title>Plain</title>"});
    }
    // Has to be called before the page that asks is opened. The pane takes ownership and the test
    // keeps a plain pointer, good only as long as the pane holds on to this dialog.
    FakeScriptDialog& fake()
    {
        auto made = std::make_unique<FakeScriptDialog>();
        // Taken before the move, which leaves made empty.
        fake_ = made.get();
        form().WebBrowser1().scriptDialogs().setDialog(std::move(made));
        return *fake_;
    }
    void openPlain()
    {
        openAddress(form(), server.url("/plain.html"));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(view(), "Plain"); }));
    }

    FakeScriptDialog* fake_ = nullptr;
};

// Uses the pane's own dialog, not the fake. Alerts come round again at the end, to show that the
// kind still works after the others were taken down.
TEST(PaneScriptDialogs, OpenTakesDownTheDialogOfThePageItLeaves)
{
    DialogWindow w;
    const wxString title = utf8("127.0.0.1 からのメッセージ");
    for (const char* page : {"/alerts.html", "/confirms.html", "/prompts.html", "/alerts.html"}) {
        SCOPED_TRACE(page);
        openAddress(w.form(), w.server.url(page));
        // Exactly one: the page's loop is held up by its first question and cannot ask a second.
        ASSERT_TRUE(waitUntil([&] { return shownDialogs().size() == 1; }));
        EXPECT_EQ(shownDialogs()[0]->GetTitle(), title);
        EXPECT_EQ(enginesOwnDialogs(w.view()), 0);

        w.openPlain();
        EXPECT_TRUE(shownDialogs().empty());
        EXPECT_EQ(enginesOwnDialogs(w.view()), 0);
    }
}

TEST(PaneScriptDialogs, TheUsersAnswersReachThePage)
{
    DialogWindow w;
    FakeScriptDialog& fake = w.fake();
    w.server.serve("/questions.html",
                   {"<!DOCTYPE html><title>Questions</title><script>"
                    "setTimeout(() => { const r = [];"
                    "  r.push(confirm('one')); r.push(confirm('two'));"
                    "  r.push(prompt('three', 'given')); r.push(prompt('four'));"
                    "  r.push(alert('<b>five</b> & _six_'));"
                    "  document.title = JSON.stringify(r); }, 10);</script>"});
    // Questions in the order the script asks them. A prompt given no default arrives with an empty
    // one, and markup in the alert's message arrives unchanged.
    const struct {
        Kind kind;
        const char* message;
        const char* defaultText;
        ScriptAnswer answer;
    } questions[] = {
        {Kind::confirm, "one", "", {true}},
        {Kind::confirm, "two", "", {false}},
        {Kind::prompt, "three", "given", {true, utf8("答え")}},
        {Kind::prompt, "four", "", {false, "typed, then cancelled"}},
        {Kind::alert, "<b>five</b> & _six_", "", {true}},
    };
    for (const auto& q : questions)
        fake.answers.push_back(q.answer);

    openAddress(w.form(), w.server.url("/questions.html"));
    // The cancelled prompt gives null even though text was typed. The alert returns undefined,
    // which JSON.stringify writes as null inside an array.
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), utf8("[true,false,\"答え\",null,null]")); }))
        << w.view().GetCurrentTitle();
    // Stops here on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(fake.asked.size(), std::size(questions));
    for (std::size_t i = 0; i < fake.asked.size(); ++i) {
        SCOPED_TRACE(questions[i].message);
        EXPECT_EQ(fake.asked[i].kind, questions[i].kind);
        EXPECT_EQ(fake.asked[i].message, questions[i].message);
        EXPECT_EQ(fake.asked[i].defaultText, questions[i].defaultText);
        EXPECT_EQ(fake.asked[i].title, utf8("127.0.0.1 からのメッセージ"));
    }
}

TEST(PaneScriptDialogs, APageTheUserSilencedAsksNoMoreUntilTheNextOpen)
{
    DialogWindow w;
    FakeScriptDialog& fake = w.fake();
    w.server.serve("/ten.html", {"<!DOCTYPE html><title>Ten</title><script>"
                                 "let n = 0;"
                                 "function ask() { n++; const a = confirm('again ' + n);"
                                 "  document.title = n + ':' + a; if (n < 10) setTimeout(ask, 10); }"
                                 "setTimeout(ask, 10);</script>"});
    // The third answer accepts and also silences. Questions 1 to 3 are asked, and 4 to 10 come
    // back false without reaching the dialog, so the last title is "10:false".
    fake.answers = {{true}, {true}, {true, "", true}};

    openAddress(w.form(), w.server.url("/ten.html"));
    // The rest are answered as cancelled without a word.
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "10:false"); })) << w.view().GetCurrentTitle();
    ASSERT_EQ(fake.asked.size(), 3u);
    // The offer to silence first comes with the third question.
    EXPECT_FALSE(fake.asked[0].offerSilence);
    EXPECT_FALSE(fake.asked[1].offerSilence);
    EXPECT_TRUE(fake.asked[2].offerSilence);

    // The page leads on to another page of its own: still not heard.
    w.server.serve("/more.html", {"<!DOCTYPE html><title>More</title><script>"
                                  "setTimeout(() => { document.title = 'More:' + confirm('more'); }, 10);"
                                  "</script>"});
    // A navigation made by the page's own script, not an Open, so the silence has to carry over
    // and the count stay at three.
    w.view().RunScript("location.href = '/more.html'");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "More:false"); })) << w.view().GetCurrentTitle();
    EXPECT_EQ(fake.asked.size(), 3u);

    // A new Open hears the page again, and it may be silenced again.
    fake.answers = {{true}, {false}, {false, "", true}};
    openAddress(w.form(), w.server.url("/ten.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "10:false"); })) << w.view().GetCurrentTitle();
    // Three more than before: the Open ended the silence, and the third answer of the new set
    // brought it back.
    EXPECT_EQ(fake.asked.size(), 6u);
    EXPECT_FALSE(fake.isUp());
}

TEST(PaneScriptDialogs, AQuestionLeftUpIsWithdrawnAndOpenNeverWaitsForAPageToBeLeft)
{
    DialogWindow w;
    FakeScriptDialog& fake = w.fake();
    w.server.serve("/stay.html", {"<!DOCTYPE html><title>Stay</title><body style='margin:0'>"
                                  "<input id=field style='position:absolute;left:0;top:0;width:300px'>"
                                  "<script>onbeforeunload = (e) => { e.preventDefault(); return 'stay'; };"
                                  "</script></body>"});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // No answers are queued in this test, so the first confirm stays up until the next Open
        // withdraws it.
        openAddress(w.form(), w.server.url("/confirms.html"));
        ASSERT_TRUE(waitUntil([&] { return fake.isUp(); }));
        w.openPlain();
        EXPECT_EQ(fake.withdrawn, round);
        EXPECT_FALSE(fake.isUp());

        // The engine asks before leaving a page the user has used.
        openAddress(w.form(), w.server.url("/stay.html"));
        ASSERT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Stay"); }));
        // Engines ask before leaving only if the user has interacted with the page, so a real
        // click is needed. The point 20, 10 lies in the field, which starts at the top left corner
        // and is 300 wide.
        ASSERT_TRUE(clickPane(w.view(), 20, 10, 1));
        wxString focused;
        // Focus in the field proves that the click has reached the page, and not just been sent.
        EXPECT_TRUE(waitUntil([&] {
            w.view().RunScript("document.activeElement.id", &focused);
            return focused == "field";
        }));
        w.openPlain();
    }
    // One confirm in each of the two rounds; leaving the stay page adds none.
    EXPECT_EQ(fake.asked.size(), 2u) << "only the confirms were asked";
}

TEST(PaneScriptDialogs, APageBeingLeftAsksNothingUnderTheNameOfTheNext)
{
    DialogWindow w;
    FakeScriptDialog& fake = w.fake();
    // The next page never comes: the pane stays between the two.
    int silentPort = 0;
    // Nothing here ever answers on this socket, so the navigation to it stays pending while the
    // old page's script goes on running.
    const int silent = loopbackSocket(8, silentPort);
    ASSERT_GE(silent, 0);
    w.server.serve("/leaving.html",
                   {"<!DOCTYPE html><title>Leaving</title><script>"
                    "setTimeout(() => { location.href = 'http://127.0.0.1:" + std::to_string(silentPort) +
                    "/'; setTimeout(() => { document.title = 'asked:' + confirm('sign in again'); }, 300);"
                    "}, 10);</script>"});
    openAddress(w.form(), w.server.url("/leaving.html"));
    // The confirm comes 300 ms after the navigation began. It has to return false to the script
    // without reaching the dialog.
    EXPECT_TRUE(waitUntil([&] { return w.view().GetCurrentTitle() == "asked:false"; }))
        << w.view().GetCurrentTitle();
    EXPECT_TRUE(fake.asked.empty());

    // And the page after it is heard.
    fake.answers = {{true}};
    openAddress(w.form(), w.server.url("/confirms.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "1:true"); })) << w.view().GetCurrentTitle();
    EXPECT_EQ(fake.asked.size(), 1u);
    ::close(silent);
}

// Looks at direct children only and gives null when none matches, so it serves to check that a
// button is absent as well as present.
wxWindow* childLabelled(wxWindow& parent, const wxString& label)
{
    for (wxWindow* child : parent.GetChildren()) {
        if (child->GetLabel() == label)
            return child;
    }
    return nullptr;
}

TEST(ToolkitScriptDialog, ShowsThePagesTextAsTextWithJapaneseButtonsAndLeavesTheWindowUsable)
{
    MainWindow window;
    ToolkitScriptDialog dialog;
    std::vector<ScriptAnswer> answers;
    // Markup, an ampersand, underscores and a format sign: each would change the text if it were
    // taken as markup, a mnemonic or a format string.
    const wxString message = utf8("<b>太字</b> & _下線_ %s");

    ScriptQuestion question{Kind::prompt, utf8("127.0.0.1 からのメッセージ"), message, "given", true};
    // Returns with the dialog still up, since it is not modal; the answer arrives through the
    // callback when a button is pressed.
    dialog.ask(window.form, question, [&](const ScriptAnswer& a) { answers.push_back(a); });
    ASSERT_EQ(shownDialogs().size(), 1u);
    wxDialog& shown = *shownDialogs()[0];
    EXPECT_EQ(shown.GetTitle(), question.title);
    EXPECT_FALSE(shown.IsModal());
    EXPECT_TRUE(window.form->IsEnabled());

    wxStaticText* text = nullptr;
    wxTextCtrl* entry = nullptr;
    // Keeps the first static text and the first text field found among the children.
    for (wxWindow* child : shown.GetChildren()) {
        if (!text)
            text = dynamic_cast<wxStaticText*>(child);
        if (!entry)
            entry = dynamic_cast<wxTextCtrl*>(child);
    }
    ASSERT_TRUE(text && entry);
    // Read from the GTK label itself, so that what is compared is the text as GTK displays it.
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(text->GetHandle())), message.utf8_str().data());
    EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(text->GetHandle())));
    EXPECT_EQ(entry->GetValue(), "given");
    auto* ok = dynamic_cast<wxButton*>(childLabelled(shown, "OK"));
    auto* silence = dynamic_cast<wxCheckBox*>(childLabelled(shown, utf8(silenceLabel)));
    ASSERT_TRUE(ok && silence);
    EXPECT_TRUE(childLabelled(shown, utf8("キャンセル")));

    // Replaces the default "given", so the answer shows that the field is read when OK is pressed.
    entry->ChangeValue(utf8("答え"));
    silence->SetValue(true);
    press(*ok);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].accepted);
    EXPECT_EQ(answers[0].text, utf8("答え"));
    EXPECT_TRUE(answers[0].silence);
    EXPECT_TRUE(shownDialogs().empty());

    // An alert has OK alone and no offer; taken down, it answers nothing.
    dialog.ask(window.form, {Kind::alert, "t", "m", "", false},
               [&](const ScriptAnswer& a) { answers.push_back(a); });
    ASSERT_EQ(shownDialogs().size(), 1u);
    EXPECT_TRUE(childLabelled(*shownDialogs()[0], "OK"));
    EXPECT_FALSE(childLabelled(*shownDialogs()[0], utf8("キャンセル")));
    EXPECT_FALSE(childLabelled(*shownDialogs()[0], utf8(silenceLabel)));
    dialog.withdraw();
    // Gives a late answer the chance to arrive, so that the unchanged count of one below means
    // something.
    pumpEvents();
    EXPECT_TRUE(shownDialogs().empty());
    EXPECT_EQ(answers.size(), 1u);

    // Text with no spaces wraps within the dialog, which stays on the screen.
    wxString unbroken;
    // Ten characters 300 times over, 3000 without a single space to break at.
    for (int i = 0; i < 300; ++i)
        unbroken += utf8("長い文章を書き続ける");
    dialog.ask(window.form, {Kind::alert, "t", unbroken, "", true}, [](const ScriptAnswer&) {});
    ASSERT_EQ(shownDialogs().size(), 1u);
    const wxSize size = shownDialogs()[0]->GetSize();
    EXPECT_LT(size.x, 640);
    // A height above 200 shows that the text went over several lines instead of being left on one.
    EXPECT_GT(size.y, 200);
    EXPECT_LT(size.y, 768);
    dialog.withdraw();
}

TEST(ToolkitScriptDialog, AMessageOfManyLinesOrCharactersIsCut)
{
    const wxString ellipsis = utf8("…");
    EXPECT_EQ(shownMessage("short\nmessage"), "short\nmessage");
    // 800 characters are the most that is kept: 800 pass whole, while 801 become 800 and an
    // ellipsis.
    EXPECT_EQ(shownMessage(wxString('x', 800)), wxString('x', 800));
    EXPECT_EQ(shownMessage(wxString('x', 801)), wxString('x', 800) + ellipsis);
    wxString lines;
    // 26 lines make only 130 characters, so it is the limit on lines that cuts here and not the
    // one on length.
    for (int i = 0; i < 26; ++i)
        lines += "line\n";
    wxString kept;
    for (int i = 0; i < 25; ++i)
        kept += i ? "\nline" : "line";
    EXPECT_EQ(shownMessage(lines), kept + ellipsis);
    // Without the last five characters there are 25 lines and a closing line break. That break
    // does not count as the start of a 26th line, so nothing is cut.
    EXPECT_EQ(shownMessage(lines.Left(lines.length() - 5)), lines.Left(lines.length() - 5));
}

}  // namespace
}  // namespace parlune::test
