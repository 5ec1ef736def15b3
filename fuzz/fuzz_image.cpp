// Raster images placed as source pages: measured from the header, decoded
// for the output with their samples and alpha mask, and drawn into a
// preview, as the image loader does for each.
//
// Input: the image file. Its extension, which the loader falls back on when
// the content names no format, comes from the input's hash, except for a
// version 1 PICT (which the library tells by its name only). The PICT
// reader that measures pictures before they are decoded gets every input.

#include "FuzzTexts.h"

#include "Image.h"
#include "LengthUnit.h"
#include "PictRaster.h"

#include <sstream>
#include <string>

#include <wx/image.h>

namespace
{

const char* const Extensions[] = {"png", "jpg", "tif", "bmp", "gif", "psd", "tga", "pcx", "webp", "jp2"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    static const bool quiet = []
    {
        SetRequestorErrorHandler([](int32_t, const wxString&) {});
        return true;
    }();
    (void)quiet;
    fuzz::Choices choices(data, size);
    const char* extension = Extensions[choices.Pick(std::size(Extensions))];
    if (size > 523 && data[522] == 0x11 && data[523] == 0x01)
        extension = "pct";
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        PictRaster raster;
        (void)ReadPictRaster(in, raster);
    }
    const wxString path = fuzz::WriteScratchFile(std::string("picture.") + extension, data, size);

    {
        Image measured(UnitMillimetre, 1);
        if (measured.Load(path, false, false, false))
        {
            (void)measured.GetWidthInPoints();
            (void)measured.GetHeightInPoints();
        }
    }
    {
        Image probed(UnitPoint, 1);
        (void)probed.Load(path, false, false, true);
    }
    {
        Image output(UnitPoint, 1);
        if (output.Load(path, true, false, false))
        {
            bool convert = false;
            (void)output.GetBitsPerComponent(convert);
            (void)output.GetColorSpaceName();
            (void)output.GetComponentCount();
            (void)output.GetPdfFilterName();
            HostBuffer pixels = output.GetPixelData();
            int32_t alphaSize = 0;
            HostBuffer alpha = output.GetAlphaMask(alphaSize);
            (void)output.GetLibraryMessages();
        }
        else
        {
            output.ReportLoadError();
        }
    }
    {
        Image preview(UnitPoint, 1);
        if (preview.Load(path, true, true, false))
        {
            wxImage target(48, 32);
            const double width = preview.GetWidthInPoints();
            const double height = preview.GetHeightInPoints();
            (void)preview.RenderToBitmap(target, FRect(-width / 4, height / 2, width, height * 1.5),
                                         48 / std::max(width, 1.0), 32 / std::max(height, 1.0));
            if (preview.Rescale(40, 24))
                (void)preview.PadToBitmap(target, 3, 5);
        }
    }
    return 0;
}
