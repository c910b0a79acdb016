/*
 * Takes a picture of the window's area from the root window and counts exact colour matches.
 * Anything lying over the window is counted as well.
 */
#include "tests/support/ScreenPixels.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace parlune::test {

double shareOfColour(wxWindow& window, const wxColour& colour)
{
    const wxRect area = window.GetScreenRect();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y,
                                                 area.width, area.height);
    // No picture gives 0, the same as no match.
    if (!shot)
        return 0;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    long matching = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // Rows may be padded, so they are stepped by stride, and pixels by channels in case
            // there is alpha.
            const guchar* p = pixels + y * stride + x * channels;
            if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue())
                ++matching;
        }
    }
    g_object_unref(shot);
    // 50 matches in 10 by 20 pixels give 0.25.
    return static_cast<double>(matching) / (static_cast<double>(area.width) * area.height);
}

}  // namespace parlune::test
