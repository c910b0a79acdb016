#include "shell/Pictures.h"

#include <cstddef>

#include <wx/image.h>
#include <wx/mstream.h>

extern const unsigned char parlune_icon_png[];
extern const std::size_t parlune_icon_png_size;
extern const unsigned char parlune_house_png[];
extern const std::size_t parlune_house_png_size;
extern const unsigned char parlune_splash_jpg[];
extern const std::size_t parlune_splash_jpg_size;

namespace parlune {
namespace {

wxBitmap decode(const unsigned char* data, std::size_t size, wxBitmapType type)
{
    wxMemoryInputStream stream(data, size);
    return wxBitmap(wxImage(stream, type));
}

}  // namespace

wxIcon windowIcon()
{
    wxIcon icon;
    icon.CopyFromBitmap(decode(parlune_icon_png, parlune_icon_png_size, wxBITMAP_TYPE_PNG));
    return icon;
}

wxBitmap housePicture()
{
    return decode(parlune_house_png, parlune_house_png_size, wxBITMAP_TYPE_PNG);
}

wxBitmap splashPicture()
{
    return decode(parlune_splash_jpg, parlune_splash_jpg_size, wxBITMAP_TYPE_JPEG);
}

}  // namespace parlune
