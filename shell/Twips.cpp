#include "shell/Twips.h"

#include <algorithm>

#include <wx/display.h>

namespace parlune {
namespace {

constexpr double designLine = 12.0;
constexpr int windowWidth = 8415 / 15;
constexpr int windowHeight = 7320 / 15;
// What a title bar and a border take beside the client area.
constexpr int frameAllowance = 48;

}  // namespace

double layoutScale(const wxWindow& window, const wxString& caption)
{
    const double line = window.GetTextExtent(caption).y;
    const double forFont = std::max(1.0, line / designLine);
    const wxRect area = wxDisplay(&window).GetClientArea();
    const double forScreen =
        std::min(double(area.width) / window.FromDIP(windowWidth),
                 double(area.height - window.FromDIP(frameAllowance)) / window.FromDIP(windowHeight));
    return std::max(1.0, std::min(forFont, forScreen));
}

}  // namespace parlune
