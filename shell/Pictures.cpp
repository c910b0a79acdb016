/*
 * Turns image data linked into the program into toolkit bitmaps, icons and bundles. PNG and JPEG
 * data are decoded through wxImage, so the image handlers must be registered before these
 * functions run, as OnInit does. Vector data goes into bundles that render at the size requested.
 * The house picture combines both kinds behind one bundle.
 */
#include "shell/Pictures.h"

#include <cmath>
#include <cstddef>

#include <wx/image.h>
#include <wx/mstream.h>

extern const unsigned char parlune_icon_png[];
extern const std::size_t parlune_icon_png_size;
extern const unsigned char parlune_icon_svg[];
extern const std::size_t parlune_icon_svg_size;
extern const unsigned char parlune_house_png[];
extern const std::size_t parlune_house_png_size;
extern const unsigned char parlune_house_svg[];
extern const std::size_t parlune_house_svg_size;
extern const unsigned char parlune_splash_jpg[];
extern const std::size_t parlune_splash_jpg_size;

namespace parlune {
namespace {

const wxSize drawnSize(32, 32);

wxBitmap decode(const unsigned char* data, std::size_t size, wxBitmapType type)
{
    // The stream reads the array in place, and decoding finishes before the stream goes out of
    // scope.
    wxMemoryInputStream stream(data, size);
    return wxBitmap(wxImage(stream, type));
}

wxBitmapBundle fromSvg(const unsigned char* data, std::size_t size)
{
    return wxBitmapBundle::FromSVG(data, size, drawnSize);
}

// The pixel drawing where its own size is asked for, its vector source
// everywhere else: scaling up the pixels would blur or block them.
class PixelDrawing final : public wxBitmapBundleImpl {
public:
    PixelDrawing(wxBitmap pixels, wxBitmapBundle vector, wxSize shownSize)
        : pixels_(std::move(pixels)), vector_(std::move(vector)), shownSize_(shownSize)
    {
    }

    wxSize GetDefaultSize() const override { return shownSize_; }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const override
    {
        // A shown size of 48 at scale 1.5 asks for 72 pixels a side.
        return {static_cast<int>(std::lround(shownSize_.x * scale)),
                static_cast<int>(std::lround(shownSize_.y * scale))};
    }

    wxBitmap GetBitmap(const wxSize& size) override
    {
        // Only an exact match takes the pixels: if they are 32 x 32, a request for 64 x 64 is
        // rendered from the vector.
        return size == pixels_.GetSize() ? pixels_ : vector_.GetBitmap(size);
    }

private:
    wxBitmap pixels_;
    wxBitmapBundle vector_;
    wxSize shownSize_;
};

}  // namespace

wxIconBundle windowIcons()
{
    wxIconBundle icons;
    // Size 32 is left out of the list below because the pixel drawing added last supplies it.
    const wxBitmapBundle vector = fromSvg(parlune_icon_svg, parlune_icon_svg_size);
    // The desktop picks among these for its title bars, task lists and
    // switchers, at whatever scale it runs.
    for (int side : {16, 24, 48, 64, 96, 128, 256}) {
        wxIcon icon;
        icon.CopyFromBitmap(vector.GetBitmap(wxSize(side, side)));
        icons.AddIcon(icon);
    }
    wxIcon drawn;
    drawn.CopyFromBitmap(decode(parlune_icon_png, parlune_icon_png_size, wxBITMAP_TYPE_PNG));
    icons.AddIcon(drawn);
    return icons;
}

wxBitmapBundle housePicture(const wxSize& shownSize)
{
    // The bundle takes ownership of the new object, so nothing here deletes it.
    return wxBitmapBundle::FromImpl(
        new PixelDrawing(decode(parlune_house_png, parlune_house_png_size, wxBITMAP_TYPE_PNG),
                         fromSvg(parlune_house_svg, parlune_house_svg_size), shownSize));
}

wxBitmap splashPicture()
{
    return decode(parlune_splash_jpg, parlune_splash_jpg_size, wxBITMAP_TYPE_JPEG);
}

}  // namespace parlune
