#include "browser/DialogText.h"

#include <gtk/gtk.h>
#include <wx/stattext.h>

namespace parlune {

wxStaticText* pageTextLabel(wxWindow* parent, const wxString& text, int widthInPixels)
{
    auto* control = new wxStaticText(parent, wxID_ANY, wxString());
    control->SetLabelText(text);
    auto* widget = static_cast<GtkWidget*>(control->GetHandle());
    GtkLabel* label = GTK_LABEL(widget);
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(label, 0);
    // The toolkit sizes a label as one unwrapped line, so the wrapped size
    // is measured here with the label's own font and fixed.
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, gtk_label_get_text(label));
    pango_layout_set_width(layout, widthInPixels * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    gint width = 0;
    gint height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    control->SetMinSize(wxSize(width, height));
    return control;
}

}  // namespace parlune
