#pragma once

#include <gtk/gtk.h>
#include <wx/window.h>

namespace parlune::test {

// Counts the releases of one key in a top-level window, wherever its focus
// is: the window has each key event before its focused widget, and a key's
// release comes after its press has been handled.
class KeyReleases {
public:
    KeyReleases(wxWindow& window, guint keyval);
    ~KeyReleases();
    KeyReleases(const KeyReleases&) = delete;
    KeyReleases& operator=(const KeyReleases&) = delete;

    int count() const { return count_; }

private:
    static gboolean note(GtkWidget*, GdkEventKey* event, KeyReleases* releases);

    GtkWidget* window_;
    guint keyval_;
    gulong handler_;
    int count_ = 0;
};

}  // namespace parlune::test
