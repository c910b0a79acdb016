#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

namespace parlune {

// The pictures the program carries inside itself. The icon and the house
// are 32 x 32 pixel drawings, shown as drawn at their own size and from
// their vector sources at any other, so they are sharp at every scale.
wxIconBundle windowIcons();
// At shownSize on a display of scale 1, and as many times larger on a
// denser one.
wxBitmapBundle housePicture(const wxSize& shownSize);
wxBitmap splashPicture();

}  // namespace parlune
