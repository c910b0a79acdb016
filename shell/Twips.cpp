#include "shell/Twips.h"

#include <algorithm>

#include <wx/display.h>

namespace parlune {
namespace {

constexpr double designLine = 12.0;
constexpr int windowWidth = 8415 / 15;
constexpr int windowHeight = 7320 / 15;
// What a title bar and a border take beside the client area.
constexpr int frameWidthAllowance = 16;
constexpr int frameHeightAllowance = 48;
// Each heading stands this far above the top of its control; the address
// list's heading runs from its left to the list's right edge.
constexpr int headingRoom = 240;
constexpr int widestHeadingRoom = 2760 + 3495 - 2880;
// The smallest step a font is made smaller by.
constexpr double pointStep = 0.25;

// The pixels a span of twips is sure to have, whichever way its two ends
// are rounded.
int roomFor(const wxWindow& window, int twips, double scale)
{
    return twipsToPixels(&window, twips, scale) - 1;
}

bool headingsShowWhole(const wxWindow& window, const wxString& heading, const wxFont& font,
                       double scale)
{
    int width = 0, height = 0;
    window.GetTextExtent(heading, &width, &height, nullptr, nullptr, &font);
    return height <= roomFor(window, headingRoom, scale) &&
           width <= roomFor(window, widestHeadingRoom, scale);
}

}  // namespace

LayoutFit fitLayout(const wxWindow& window, const wxString& widestHeading)
{
    const wxSize text = window.GetTextExtent(widestHeading);
    const double forFont = std::max(1.0, text.y / designLine);
    const wxRect area = wxDisplay(&window).GetClientArea();
    const double forScreen = std::min(
        double(area.width - window.FromDIP(frameWidthAllowance)) / window.FromDIP(windowWidth),
        double(area.height - window.FromDIP(frameHeightAllowance)) / window.FromDIP(windowHeight));
    LayoutFit fit;
    fit.scale = std::max(1.0, std::min(forFont, forScreen));
    const wxFont desktop = window.GetFont();
    if (headingsShowWhole(window, widestHeading, desktop, fit.scale))
        return fit;

    // Text does not grow in step with its point size, so start a little
    // above the proportional size and come down to the first that fits.
    const double proportional =
        std::min(double(roomFor(window, headingRoom, fit.scale)) / text.y,
                 double(roomFor(window, widestHeadingRoom, fit.scale)) / text.x);
    wxFont font = desktop;
    double points = std::min(desktop.GetFractionalPointSize() - pointStep,
                             desktop.GetFractionalPointSize() * proportional + 1.0);
    for (; points > pointStep; points -= pointStep) {
        font.SetFractionalPointSize(points);
        if (headingsShowWhole(window, widestHeading, font, fit.scale))
            break;
    }
    fit.font = font;
    return fit;
}

}  // namespace parlune
