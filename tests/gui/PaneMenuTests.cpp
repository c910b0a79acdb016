/*
 * Right-clicks in the browser pane and checks the GTK context menu that pops up, both its items
 * and what choosing them does. MenuWindow sets a Japanese locale and opens two served pages after
 * the start page, which leaves a history of three entries. PaneMenu clicks at a point, waits for a
 * mapped menu attached to the engine's widget, and reads or activates its items. A menu has to be
 * closed or chosen from before the next one is opened, or the old one would be taken for the new.
 */
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

// The page the menu is asked over: each kind of thing at a known place.
constexpr const char* menuPage =
    "<!DOCTYPE html><title>Menu</title><body style='margin:0'>"
    "<a id=link href='/target.html' style='position:absolute;left:10px;top:10px'>a link</a>"
    "<input id=field style='position:absolute;left:10px;top:60px' value='typed'>"
    "<p id=words style='position:absolute;left:10px;top:110px;margin:0'>selected words</p>"
    "<img style='position:absolute;left:10px;top:160px;width:40px;height:40px'"
    " src='data:image/svg+xml,<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>'>"
    "</body>";

// Labels keep the underscore that marks the mnemonic, so "戻る(_B)" is compared as GTK holds it. An
// initialiser with a label alone means an enabled item.
struct MenuItem {
    std::string label;  // empty for a separator
    bool sensitive = true;
    bool operator==(const MenuItem&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print the lists when a comparison fails.
void PrintTo(const MenuItem& item, std::ostream* out)
{
    *out << (item.label.empty() ? "----" : item.label) << (item.sensitive ? "" : " (off)");
}

// The pane's context menu as the user meets it: a real right-click over a
// point of the pane, and the menu that pops up read back.
class PaneMenu {
public:
    explicit PaneMenu(wxWebView& view) : view_(view), engine_(static_cast<GtkWidget*>(view.GetNativeBackend())) {}

    // Gives false if the click could not be made or no menu was mapped within five seconds. Button
    // 3 is the right one.
    bool openAt(int x, int y)
    {
        if (!clickPane(view_, x, y, 3))
            return false;
        return waitUntil([&] { return shown() != nullptr; }, std::chrono::seconds(5));
    }

    std::vector<MenuItem> items() const
    {
        std::vector<MenuItem> read;
        for (GtkWidget* child : children()) {
            // A separator is a kind of GtkMenuItem too, so it has to be tested for before the
            // label is read.
            if (GTK_IS_SEPARATOR_MENU_ITEM(child))
                read.push_back({"", true});
            else
                read.push_back({gtk_menu_item_get_label(GTK_MENU_ITEM(child)),
                                gtk_widget_get_sensitive(child) != FALSE});
        }
        return read;
    }

    void choose(const std::string& label)
    {
        for (GtkWidget* child : children()) {
            if (GTK_IS_MENU_ITEM(child) && label == gtk_menu_item_get_label(GTK_MENU_ITEM(child))) {
                // TRUE makes the menu shell deactivate once the item has run, which takes the menu
                // down. The wait after it keeps the next openAt from finding this menu still
                // mapped.
                gtk_menu_shell_activate_item(GTK_MENU_SHELL(shown()), child, TRUE);
                waitUntil([&] { return shown() == nullptr; });
                return;
            }
        }
        ADD_FAILURE() << "no item " << label;
    }

    void close()
    {
        if (GtkMenu* menu = shown())
            gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
        EXPECT_TRUE(waitUntil([&] { return shown() == nullptr; }));
    }

private:
    GtkMenu* shown() const
    {
        // The list belongs to GTK and is not freed here. A menu can stay attached to the widget
        // after it has popped down, so being mapped is what counts as shown.
        for (GList* link = gtk_menu_get_for_attach_widget(engine_); link != nullptr; link = link->next) {
            if (gtk_widget_get_mapped(GTK_WIDGET(link->data)))
                return GTK_MENU(link->data);
        }
        return nullptr;
    }

    // Empty when no menu is up. The widgets still belong to the menu, so the pointers are good
    // only as long as it lives.
    std::vector<GtkWidget*> children() const
    {
        std::vector<GtkWidget*> found;
        GtkMenu* menu = shown();
        if (!menu)
            return found;
        GList* list = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* link = list; link != nullptr; link = link->next)
            found.push_back(GTK_WIDGET(link->data));
        // This list is a copy made for the caller; freeing it frees the links and leaves the
        // widgets alone.
        g_list_free(list);
        return found;
    }

    wxWebView& view_;
    GtkWidget* engine_;
};

struct MenuWindow {
    MenuWindow()
    {
        server.serve("/first.html", {"<!DOCTYPE html><title>First</title>"});
        server.serve("/menu.html", {menuPage});
        server.serve("/target.html", {"<!DOCTYPE html><title>Target</title>"});
        // The start page has to be in the history before the next load, because a test later goes
        // back to it.
        EXPECT_TRUE(waitUntil([&] { return showsTitle(view(), "Parlune"); }));
        openAddress(form(), server.url("/first.html"));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(view(), "First"); }));
        openAddress(form(), server.url("/menu.html"));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(view(), "Menu"); }));
    }
    Form1& form() const { return *window.form; }
    wxWebView& view() const { return form().WebBrowser1().view(); }

    // Members are built in this order: the locale is set before the window is made, and the server
    // outlives the window that loads from it.
    LocaleEnvironment japanese{nullptr, nullptr, "ja_JP.UTF-8"};
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    MainWindow window;
};

TEST(PaneMenu, EachPlaceOffersOnlyThePanesItemsInJapanese)
{
    MenuWindow w;
    PaneMenu menu(w.view());
    // The cases run in order on one page and lean on each other: the selection script blurs the
    // field that the case before it selected, and the image script clears the selection. Each
    // point lies inside its element; the image spans 10 to 50 across and 160 to 200 down, so 30,
    // 180 is its middle.
    const struct {
        const char* place;
        int x;
        int y;
        const char* before;  // script run first
        std::vector<MenuItem> items;
    } cases[] = {
        {"page", 300, 300, nullptr,
         {{"戻る(_B)"}, {"進む(_F)", false}, {"中止(_S)", false}, {"再読み込み(_R)"}}},
        {"link", 20, 17, nullptr, {{"リンクを開く(_O)"}, {"リンクのコピー(_L)"}}},
        {"editable field", 30, 70, "document.getElementById('field').select()",
         {{"切り取り(_T)"}, {"コピー(_C)"}, {"貼り付け(_P)"}, {"削除(_D)"}, {""},
          {"すべて選択(_A)"}, {"絵文字の挿入(_E)"}}},
        {"selection", 30, 117, "document.activeElement.blur(); getSelection().selectAllChildren(document.getElementById('words'))",
         {{"コピー(_C)"}}},
        {"image", 30, 180, "getSelection().removeAllRanges()", {{"画像のコピー(_Y)"}, {"画像のアドレスのコピー(_I)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        if (c.before)
            w.view().RunScript(c.before);
        ASSERT_TRUE(menu.openAt(c.x, c.y));
        EXPECT_EQ(menu.items(), c.items);
        menu.close();
    }
}

TEST(PaneMenu, TheItemsDoWhatTheySay)
{
    MenuWindow w;
    PaneMenu menu(w.view());

    ASSERT_TRUE(menu.openAt(20, 17));
    menu.choose("リンクのコピー(_L)");
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    EXPECT_TRUE(waitUntil([&] {
        // Returns a new string that has to be freed, or null while the clipboard holds no text, so
        // null counts as not copied yet.
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        const bool copied = text && text == w.server.url("/target.html");
        g_free(text);
        return copied;
    }));

    ASSERT_TRUE(menu.openAt(300, 300));
    menu.choose("戻る(_B)");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "First"); }));

    // Back to the start page, and no further: before it is only the blank
    // page the view was made on.
    ASSERT_TRUE(menu.openAt(300, 300));
    menu.choose("戻る(_B)");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Parlune"); }));
    ASSERT_TRUE(menu.openAt(300, 300));
    // Item 0 is Back, off at the oldest entry. The menu stays up after being read, so the next
    // choice is made from this same one.
    EXPECT_EQ(menu.items()[0], (MenuItem{"戻る(_B)", false}));
    menu.choose("進む(_F)");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "First"); }));

    ASSERT_TRUE(menu.openAt(300, 300));
    // In the middle of the history Forward is on, since the Menu page is still ahead.
    EXPECT_EQ(menu.items()[1], (MenuItem{"進む(_F)", true}));
    menu.choose("進む(_F)");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Menu"); }));

    ASSERT_TRUE(menu.openAt(20, 17));
    menu.choose("リンクを開く(_O)");
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Target"); }));
}

}  // namespace
}  // namespace parlune::test
