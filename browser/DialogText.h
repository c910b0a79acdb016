#pragma once

#include <wx/string.h>

class wxStaticText;
class wxWindow;

namespace parlune {

// A label for words that come from a page or a site: shown as they are,
// never as markup or mnemonics, and wrapped at any character within the
// given width, so that Japanese or an address with no spaces wraps too
// instead of widening the dialog past the screen.
wxStaticText* pageTextLabel(wxWindow* parent, const wxString& text, int widthInPixels);

}  // namespace parlune
