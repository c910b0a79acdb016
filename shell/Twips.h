#pragma once

#include <cmath>

#include <wx/window.h>

namespace parlune {

// The layout is drawn in twips; 15 make one pixel at 96 dpi, and FromDIP
// carries that over to denser displays with the proportions kept.
// A null window scales for the main display, for sizes wanted before the
// window exists.
inline int twipsToPixels(const wxWindow* window, int twips)
{
    return wxWindow::FromDIP(static_cast<int>(std::lround(twips / 15.0)), window);
}

inline wxPoint twipsPoint(const wxWindow* window, int left, int top)
{
    return {twipsToPixels(window, left), twipsToPixels(window, top)};
}

inline wxSize twipsSize(const wxWindow* window, int width, int height)
{
    return {twipsToPixels(window, width), twipsToPixels(window, height)};
}

}  // namespace parlune
