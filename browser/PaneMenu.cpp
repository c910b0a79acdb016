#include "browser/PaneMenu.h"

#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

namespace parlune {
namespace {

struct KeptItem {
    WebKitContextMenuAction action;
    const char* label;
};

// Everything else the engine offers is left out: new windows, saving to
// disk, the inspector, spelling (off in this pane), fonts, Unicode control
// characters and full screen.
constexpr KeptItem keptItems[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "戻る(_B)"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "進む(_F)"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "中止(_S)"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "再読み込み(_R)"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "リンクを開く(_O)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "リンクのコピー(_L)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "画像のコピー(_Y)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "画像のアドレスのコピー(_I)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "動画のアドレスのコピー(_I)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "音声のアドレスのコピー(_I)"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "再生(_P)"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "一時停止(_P)"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, "ミュート(_M)"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "コントロールの表示(_C)"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, "繰り返し再生(_L)"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "切り取り(_T)"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "コピー(_C)"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "貼り付け(_P)"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "書式なしで貼り付け(_W)"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "削除(_D)"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "すべて選択(_A)"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "絵文字の挿入(_E)"},
};

const char* japaneseLabel(WebKitContextMenuAction action)
{
    for (const KeptItem& kept : keptItems) {
        if (kept.action == action)
            return kept.label;
    }
    return nullptr;
}

// The toolkit makes the view on a blank page before the start page comes:
// no page of the user's to go back to.
bool backLeadsToBlank(WebKitWebView* view)
{
    WebKitBackForwardListItem* back =
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view));
    return back && std::string_view(webkit_back_forward_list_item_get_uri(back)) == "about:blank";
}

// The engine's item carries whether the page allows it now (Back with no
// page before, Cut with nothing selected); a new item would always be on.
WebKitContextMenuItem* relabelled(WebKitContextMenuItem* item, const char* label, bool enabled)
{
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    WebKitContextMenuItem* made = webkit_context_menu_item_new_from_stock_action_with_label(action, label);
    GAction* was = webkit_context_menu_item_get_gaction(item);
    GAction* now = webkit_context_menu_item_get_gaction(made);
    if (was && G_IS_SIMPLE_ACTION(now))
        g_simple_action_set_enabled(G_SIMPLE_ACTION(now), enabled && g_action_get_enabled(was));
    return made;
}

gboolean shortenMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    std::vector<WebKitContextMenuItem*> items;
    bool separatorDue = false;
    for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
        if (webkit_context_menu_item_is_separator(item)) {
            separatorDue = !items.empty();
            continue;
        }
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
        const char* label = japaneseLabel(action);
        if (label == nullptr)
            continue;
        if (separatorDue)
            items.push_back(webkit_context_menu_item_new_separator());
        separatorDue = false;
        const bool enabled = action != WEBKIT_CONTEXT_MENU_ACTION_GO_BACK || !backLeadsToBlank(view);
        items.push_back(relabelled(item, label, enabled));
    }
    webkit_context_menu_remove_all(menu);
    for (WebKitContextMenuItem* item : items)
        webkit_context_menu_append(menu, item);
    // Where nothing is left, no empty menu pops up.
    return items.empty();
}

}  // namespace

void keepPaneMenuShort(WebKitWebView* view)
{
    // The toolkit's own handler runs first and stops the menu only where the
    // program turned menus off, which it never does.
    g_signal_connect(view, "context-menu", G_CALLBACK(shortenMenu), nullptr);
}

}  // namespace parlune
