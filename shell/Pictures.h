#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace parlune {

// The pictures the program carries inside itself.
wxIcon windowIcon();
wxBitmap housePicture();
wxBitmap splashPicture();

}  // namespace parlune
