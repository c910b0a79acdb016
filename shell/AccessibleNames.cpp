#include "shell/AccessibleNames.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "shell/Form1.h"

namespace parlune {
namespace {

#ifdef __WXGTK__
AtkObject* accessibleOf(GtkWidget* widget)
{
    return gtk_widget_get_accessible(widget);
}

void name(GtkWidget* control, const wxString& text)
{
    atk_object_set_name(accessibleOf(control), text.utf8_str());
}

void tie(wxStaticText& label, GtkWidget* control)
{
    AtkObject* labelObject = accessibleOf(GTK_WIDGET(label.GetHandle()));
    AtkObject* controlObject = accessibleOf(control);
    name(control, label.GetLabel());
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, controlObject);
    atk_object_add_relationship(controlObject, ATK_RELATION_LABELLED_BY, labelObject);
}

GtkWidget* widgetOf(wxWindow& window)
{
    return GTK_WIDGET(window.GetHandle());
}

void describe(wxWindow& control, const char* description)
{
    atk_object_set_description(accessibleOf(widgetOf(control)), description);
}

// The toolkit makes a frame's caption the mnemonic label of the control
// after the frame in the tab order, which a screen reader then takes for
// that control's label; a caption labels its own frame.
void tieCaptionToItsFrame(wxStaticBox& frame)
{
    GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(frame.GetHandle()));
    if (caption == nullptr)
        return;
    AtkObject* captionObject = accessibleOf(caption);
    AtkObject* frameObject = accessibleOf(widgetOf(frame));
    atk_object_add_relationship(captionObject, ATK_RELATION_LABEL_FOR, frameObject);
    atk_object_add_relationship(frameObject, ATK_RELATION_LABELLED_BY, captionObject);
}
#endif

}  // namespace

void nameControlsForScreenReaders(Form1& form)
{
#ifdef __WXGTK__
    // The parts that take the focus: a list's tree view, not its scroller.
    tie(form.Label1(0), widgetOf(form.Text1()));
    tie(form.Label2(0), widgetOf(form.Text3()));
    tie(form.Label1(1), form.List1().rowsWidget());
    tie(form.Label3(), form.List2().rowsWidget());
    tie(form.Label2(1), form.List3().rowsWidget());
    // The picker has no label of its own; what it holds is the date the
    // date list is headed with.
    name(widgetOf(*form.DTPicker1().GetTextCtrl()), form.Label3().GetLabel());
    tieCaptionToItsFrame(form.Frame1());
    // Three buttons of one caption: each one's description names its list.
    describe(form.Command10(), "登録日の選択行を削除");
    describe(form.Command9(), "タイトルの選択行を削除");
    describe(form.Command8(), "登録ＵＲＬの選択行を削除");
#else
    (void)form;
#endif
}

}  // namespace parlune
