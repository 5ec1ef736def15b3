#pragma once

#include "FRect.h"
#include "HostServices.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/image.h>
#include <wx/string.h>

#include "FreeImageLibrary.h"

struct FreeImageDeleter
{
    void operator()(FIBITMAP* bitmap) const { ImageLib().Unload(bitmap); }
};
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageDeleter>;

// FreeImage colour types as the image code names them.
enum ImageColourType : int32_t
{
    ImageMinIsWhite = 0,
    ImageMinIsBlack = 1,
    ImageRgb = 2,
    ImagePalette = 3,
    ImageRgbAlpha = 4,
    ImageCmyk = 5,
};

// The budget of image decoding, for every image a job reads (measured,
// previewed or placed in the output): an image whose header declares more
// pixels, or a bitmap of more bytes, is refused before any of its pixels is
// decoded, with the size it declares. Images are held one at a time (the
// image lock), so a job's images never hold more than one budget at once.
// The pixels take an A0 poster at 300 dpi with its bleed (about 141
// million) and leave the few-hundred-byte files that declare gigapixel
// frames out.
constexpr uint64_t MaxImagePixels = 160000000;
constexpr uint64_t MaxImageBytes = uint64_t(1) << 30;
// What the images of one output may hold together: their samples stay in
// the output document until it is saved. An image whose samples would take
// the output beyond it is refused like an image beyond its own budget. An
// export holds at most this and, while it adds an image, one more copy of
// that image's samples: its memory stays within twice the budget.
constexpr uint64_t MaxOutputImageBytes = uint64_t(2) << 30;
// Why an image of so many sample bytes cannot join an output that holds
// `held` already; empty when it can.
wxString OutputImageRefusal(uint64_t held, uint64_t bytes, int32_t width, int32_t height);

// A raster image opened as a one-page source: its pixel size, resolution and
// printed size, its PDF colour space and sample layout, the samples and alpha
// mask for the output PDF, and a clipped, scaled view of it for previews.
//
// At unload, once nothing opens images any more: de-initialises the image
// library when the image code initialised it (the next image initialises it
// again). True when it did.
bool ReleaseImageLibrary();

// An Image lives within one engine command. Its constructor takes the image
// lock and its destructor releases it, so only one thread at a time holds
// images; that makes the library's message handler and the file name it
// reports per-image state. The lock is re-entrant on its thread.
class Image
{
public:
    Image(int unit, int32_t requestorId);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // Loads the file. Callers use four combinations: measuring (false, false,
    // false), a test load (false, false, true), placing in the output (true,
    // false, false) and previewing (true, true, false). Measuring reads only
    // the header where the format allows; a probe reports no library
    // messages. For the output the result is false when the colour space has
    // no PDF name.
    bool Load(const wxString& path, bool forOutput, bool forPreview, bool probe);

    double GetWidth() const { return width; }
    double GetHeight() const { return height; }
    int GetUnit() const { return unit; }
    double GetWidthInPoints() const;
    double GetHeightInPoints() const;
    int32_t GetPixelWidth() const { return pixelWidth; }
    int32_t GetPixelHeight() const { return pixelHeight; }
    int32_t GetDotsPerMetreX() const { return dotsPerMetreX; }
    int32_t GetDotsPerMetreY() const { return dotsPerMetreY; }
    const wxString& GetFileName() const { return fileName; }
    bool IsJpeg() const { return isJpeg; }
    bool HasPixels() const;
    FIBITMAP* GetBitmap() const { return bitmap.get(); }

    // ImageCmyk when the bitmap is tagged CMYK, else FreeImage's colour type;
    // -1 without a bitmap.
    int32_t GetColorType() const;
    // "DeviceCMYK", "DeviceGray", "DeviceRGB", or empty when the colour type
    // has no PDF colour space.
    wxString GetColorSpaceName() const;
    int GetComponentCount() const;
    // Sets needsConversion when the samples must become 24-bit RGB first.
    int GetBitsPerComponent(bool& needsConversion) const;
    // "DCTDecode" for a JPEG file, whose bytes the output embeds unchanged.
    wxString GetPdfFilterName() const;

    // The samples in PDF order (rows top to bottom, components in the order
    // of the colour space, 16-bit samples big-endian), or none for a JPEG
    // whose file is embedded as it is. GetDataSize gives the length.
    HostBuffer GetPixelData();
    int32_t GetDataSize() const { return dataSize; }
    // One alpha byte per pixel of a 32-bit RGB image, rows top to bottom, or
    // none for any other image.
    HostBuffer GetAlphaMask(int32_t& size);

    // Lets the bitmap go once its samples were taken; the sizes stay.
    void ReleasePixels() { bitmap.reset(); }

    // Rescales with the B-spline filter; nothing to do at the same size.
    bool Rescale(int targetWidth, int targetHeight);
    // Grows the image with white by left and top and what remains to the
    // right and bottom of the target's size; false when it does not fit.
    bool PadToBitmap(const wxImage& target, int left, int top);
    // Draws the part of the image under the window into the preview bitmap.
    // The window is x, y, width and height in points over the image, y being
    // the distance of its upper edge from the image's lower edge; the scales
    // are bitmap pixels per point. Parts of the window beyond the image come
    // out white. True also when nothing is visible.
    bool RenderToBitmap(wxImage& target, const FRect& window, double scaleX, double scaleY);

    // Reports the image error for this file to the requestor, with the
    // refusal when there is one.
    void ReportLoadError() const;
    // Why the last load refused the file before decoding it (its declared
    // size beyond the budget); empty otherwise.
    const wxString& GetRefusal() const { return refusal; }
    // The library messages received while this image was held, one a line,
    // for the caller's log.
    wxString GetLibraryMessages() const;

    // FreeImage's message callback.
    static void OnImageLibraryMessage(FREE_IMAGE_FORMAT format, const char* message);

private:
    bool IsCmykTagged() const;
    int32_t ColourTypeOf(FIBITMAP* dib) const;
    bool DoLoad(const wxString& path, bool forOutput, bool forPreview, bool probe);
    void ReadResolution(const char* name, FREE_IMAGE_FORMAT format);
    bool ReplaceBitmap(FIBITMAP* replacement);

    std::unique_lock<std::recursive_mutex> lock;
    int32_t sourceColorType = -1;
    bool isJpeg = false;
    FreeImageBitmap bitmap;
    double width = -1.0;
    double height = -1.0;
    int32_t unit = 0;
    wxString fileName;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int32_t dataSize = 0;
    int32_t dotsPerMetreX = 0;
    int32_t dotsPerMetreY = 0;
    wxString refusal;
};

// A resolution in dots per metre; 0 for an axis that has none.
struct ImageDotsPerMetre
{
    int32_t x = 0;
    int32_t y = 0;
};

// The resolution a file states. Of a PNG, JPEG or TIFF file the format's own
// library reads the header again (the file `name`), as FreeImage does not tell
// its own default from a stated value; without one there, a PNG or JPEG file's
// EXIF resolution kept with the bitmap counts. 0 on an axis the file states
// none for, or when it cannot be read. Other formats, GIF among them, keep
// FreeImage's value.
ImageDotsPerMetre ReadStatedResolution(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const char* name);
