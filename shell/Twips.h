#pragma once

#include <cmath>

#include <wx/font.h>
#include <wx/window.h>

namespace parlune {

// The layout is drawn in twips; 15 make one pixel at 96 dpi, and FromDIP
// carries that over to denser displays with the proportions kept. The
// scale grows the whole layout for a desktop font larger than the one it
// was drawn for (see fitLayout).
// A null window scales for the main display, for sizes wanted before the
// window exists.
inline int twipsToPixels(const wxWindow* window, int twips, double scale = 1.0)
{
    return wxWindow::FromDIP(static_cast<int>(std::lround(twips * scale / 15.0)), window);
}

inline wxPoint twipsPoint(const wxWindow* window, int left, int top, double scale = 1.0)
{
    return {twipsToPixels(window, left, scale), twipsToPixels(window, top, scale)};
}

inline wxSize twipsSize(const wxWindow* window, int width, int height, double scale = 1.0)
{
    return {twipsToPixels(window, width, scale), twipsToPixels(window, height, scale)};
}

// How the layout is fitted to the desktop font and the screen: the scale
// of its places and sizes (1 as drawn), and the font its text is set in.
struct LayoutFit {
    double scale = 1.0;
    wxFont font;  // not set: the desktop font as it is
};

// The twips were drawn for a 9-point UI font whose line is 12 pixels at
// 96 dpi: a label's height in the layout. A desktop font with a taller line
// grows the whole layout by as much, as dialog units do, so that no text is
// clipped and the proportions stay; a smaller one leaves it as drawn. The
// window is kept within the screen's work area; where that stops the
// layout short of the font, the font is made smaller, to the largest at
// which the headings still show whole over their controls and the widest
// of them, the caption given, within its list.
LayoutFit fitLayout(const wxWindow& window, const wxString& widestHeading);

}  // namespace parlune
