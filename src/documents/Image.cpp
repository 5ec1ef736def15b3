#include "Image.h"

#include "FPoint.h"
#include "GifFrameSize.h"
#include "LengthUnit.h"
#include "PictRaster.h"
#include "TextTable.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <limits>
#include <string>

#include <wx/filename.h>

namespace
{

// The state that the image lock guards. FreeImage's message handler is one
// per process, so the file it names and the requestor it reports to are
// taken from here.
struct ImageState
{
    std::recursive_mutex lock;
    wxString currentFile;
    int32_t requestorId = 0;
    bool suppressMessages = false;
    wxString messages;
    // The library messages about one file, reported as one entry when the
    // load (or the image) is done: a damaged file can make the library
    // repeat one error for every row, hundreds of thousands of times.
    unsigned long pendingCount = 0;
    wxString pendingFirst;
    wxString pendingFile;
};

ImageState& State()
{
    static ImageState state;
    return state;
}

// How many messages of one file go into the log in full.
constexpr unsigned long LoggedMessagesPerFile = 5;

wxString WithFileName(const wxString& text, const wxString& file)
{
    return file.empty() ? text : text + wxT(": ") + file;
}

// Reports the gathered messages as one entry: the first message, how many
// followed it, and the file.
void ReportPendingMessages()
{
    ImageState& state = State();
    if (state.pendingCount == 0)
        return;
    wxString entry = state.pendingFirst;
    if (state.pendingCount > 1)
    {
        entry += wxString::Format(wxT(" (+%lu)"), state.pendingCount - 1);
        state.messages += WithFileName(entry, state.pendingFile) + wxT("\n");
    }
    entry = WithFileName(entry, state.pendingFile);
    state.pendingCount = 0;
    state.pendingFirst.clear();
    state.pendingFile.clear();
    PostRequestorError(state.requestorId, entry);
}

// libtiff's handlers, resolved by name: FreeImage keeps the TIFF library
// behind its own interface, and when it is the system's shared library its
// default handlers write every warning to the standard error stream.
using TiffHandler = void (*)(const char* module, const char* format, va_list args);
using TiffSetHandler = TiffHandler (*)(TiffHandler);

void IgnoreTiffWarning(const char*, const char*, va_list) {}

void ForwardTiffError(const char* module, const char* format, va_list args)
{
    // FreeImage asks for every EXIF tag it knows, and libtiff answers each
    // one it lacks with an "unknown tag" error although nothing failed.
    if (module != nullptr && std::strcmp(module, "TIFFFieldWithTag") == 0)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    const std::string message = module != nullptr ? std::string(module) + ": " + text : std::string(text);
    Image::OnImageLibraryMessage(FIF_TIFF, message.c_str());
}

void InstallTiffHandlers()
{
    if (auto setWarning = reinterpret_cast<TiffSetHandler>(dlsym(RTLD_DEFAULT, "TIFFSetWarningHandler")))
        setWarning(IgnoreTiffWarning);
    if (auto setError = reinterpret_cast<TiffSetHandler>(dlsym(RTLD_DEFAULT, "TIFFSetErrorHandler")))
        setError(ForwardTiffError);
}

// Whether the image code initialised the library; under the image lock.
bool imageLibraryInitialised = false;

// Called under the image lock; false when the library cannot be loaded.
bool InitialiseImageLibrary()
{
    if (imageLibraryInitialised)
        return true;
    if (FreeImageLibrary::Get() == nullptr)
        return false;
    ImageLib().Initialise(FALSE);
    ImageLib().SetOutputMessage(Image::OnImageLibraryMessage);
    InstallTiffHandlers();
    imageLibraryInitialised = true;
    return true;
}

wxString FromLibraryText(const char* text)
{
    if (text == nullptr)
        return wxString();
    wxString converted = wxString::FromUTF8(text);
    if (converted.empty() && *text != '\0')
        converted = wxString(text, wxConvISO8859_1);
    return converted;
}

int CmykLoadFlag(FREE_IMAGE_FORMAT format)
{
    switch (format)
    {
    case FIF_JPEG:
        return JPEG_CMYK;
    case FIF_TIFF:
        return TIFF_CMYK;
    case FIF_PSD:
        return PSD_CMYK;
    default:
        return 0;
    }
}

int32_t ClampToInt32(unsigned value)
{
    return value > static_cast<unsigned>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                               : static_cast<int32_t>(value);
}

// Millimetres into the unit of an image's printed size.
double MillimetresToUnit(double mm, int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return mm / 10.0;
    case UnitInchShort:
    case UnitInch:
        return mm / 25.4;
    case UnitPoint:
    case UnitPointB:
        return mm / PointInMillimetres;
    default:
        return mm;
    }
}

double UnitToPoints(double value, int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return value * 10.0 / PointInMillimetres;
    case UnitInchShort:
    case UnitInch:
        return value * 25.4 / PointInMillimetres;
    case UnitPoint:
    case UnitPointB:
        return value;
    default:
        return value / PointInMillimetres;
    }
}

} // namespace

bool ReleaseImageLibrary()
{
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    if (!imageLibraryInitialised)
        return false;
    ImageLib().DeInitialise();
    imageLibraryInitialised = false;
    return true;
}

Image::Image(int unit, int32_t requestorId) : lock(State().lock), unit(unit)
{
    ImageState& state = State();
    state.currentFile.clear();
    state.requestorId = requestorId;
    state.messages.clear();
    InitialiseImageLibrary();
}

Image::~Image()
{
    ReportPendingMessages();
    ImageState& state = State();
    state.suppressMessages = false;
    state.currentFile.clear();
    bitmap.reset();
}

bool Image::Load(const wxString& path, bool forOutput, bool forPreview, bool probe)
{
    if (!wxFileName::FileExists(path))
        return false;
    ReportPendingMessages();
    ImageState& state = State();
    if (probe)
        state.suppressMessages = true;
    state.currentFile = path;
    fileName = path;
    refusal.clear();
    bool loaded = false;
    try
    {
        loaded = DoLoad(path, forOutput, forPreview, probe);
    }
    catch (...)
    {
        state.suppressMessages = false;
        bitmap.reset();
        loaded = false;
    }
    ReportPendingMessages();
    return loaded;
}

namespace
{
// A damaged header can announce a bitmap of gigabytes, which the decoder
// would allocate and fill for many seconds, however little data follows. An
// image whose declared size is beyond the decoding budget is refused before
// any pixel is decoded: its size is read from the header where the library
// can open the format header-only, from the frame descriptors of a GIF
// (decoded as 8 bits per pixel), and from the picture opcode of a PICT,
// which the library cannot open so. A PICT whose size cannot be told that
// way is refused as well: the library's reader would write past its bitmap
// or never return. The rest of the formats the library reads only in whole
// reach the loader only when a file's content contradicts its name, and are
// not decoded unseen.
enum class DecodeSize
{
    Fits,
    Refused,
    Unreadable,
};

struct DeclaredSize
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bitsPerPixel = 0;
};

wxString GroupedNumber(uint64_t value)
{
    wxString digits = wxString::Format("%llu", static_cast<unsigned long long>(value));
    for (int at = static_cast<int>(digits.length()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// Why a declared size is beyond the budget; empty within it.
wxString BeyondBudget(const DeclaredSize& size)
{
    const uint64_t pixels = size.width * size.height;
    const wxString declared =
        wxString::Format("%s x %s pixels", GroupedNumber(size.width), GroupedNumber(size.height));
    if (pixels > MaxImagePixels)
        return wxString::Format("the image declares %s, more than the %s pixels an image may have", declared,
                                GroupedNumber(MaxImagePixels));
    const uint64_t bytes = pixels * size.bitsPerPixel / 8;
    if (bytes > MaxImageBytes)
        return wxString::Format("the image declares %s of %llu bits each (%s bytes), more than the %s bytes an "
                                "image may take",
                                declared, static_cast<unsigned long long>(size.bitsPerPixel), GroupedNumber(bytes),
                                GroupedNumber(MaxImageBytes));
    return wxString();
}

DecodeSize CheckDecodeSize(FREE_IMAGE_FORMAT format, const char* name, wxString& refusal)
{
    DeclaredSize size;
    if (ImageLib().FIFSupportsNoPixels(format))
    {
        const FreeImageBitmap header(ImageLib().Load(format, name, FIF_LOAD_NOPIXELS));
        if (!header)
            return DecodeSize::Unreadable;
        size.width = ImageLib().GetWidth(header.get());
        size.height = ImageLib().GetHeight(header.get());
        size.bitsPerPixel = ImageLib().GetBPP(header.get());
    }
    else if (format == FIF_GIF)
    {
        // A file without the signature fails in the library's own reader,
        // which says why.
        std::ifstream in(name, std::ios::binary);
        uint64_t pixels = 0;
        if (!ReadGifLargestFrame(in, pixels))
            return DecodeSize::Fits;
        // One byte a pixel: the pixel budget is the tighter one.
        if (pixels <= MaxImagePixels)
            return DecodeSize::Fits;
        refusal = wxString::Format("the image declares a frame of %s pixels, more than the %s pixels an image may have",
                                   GroupedNumber(pixels), GroupedNumber(MaxImagePixels));
        return DecodeSize::Refused;
    }
    else if (format == FIF_PICT)
    {
        std::ifstream in(name, std::ios::binary);
        PictRaster raster;
        if (!ReadPictRaster(in, raster))
            return DecodeSize::Refused;
        size.width = raster.width;
        size.height = raster.height;
        size.bitsPerPixel = raster.bitsPerPixel;
    }
    else
    {
        return DecodeSize::Refused;
    }
    refusal = BeyondBudget(size);
    return refusal.empty() ? DecodeSize::Fits : DecodeSize::Refused;
}
} // namespace

wxString OutputImageRefusal(uint64_t held, uint64_t bytes, int32_t width, int32_t height)
{
    if (held + bytes <= MaxOutputImageBytes)
        return wxString();
    return wxString::Format("the image declares %s x %s pixels (%s bytes of samples); with the %s bytes of the "
                            "images placed before it the output would hold more than the %s bytes its images "
                            "may take",
                            GroupedNumber(static_cast<uint64_t>(width)), GroupedNumber(static_cast<uint64_t>(height)),
                            GroupedNumber(bytes), GroupedNumber(held), GroupedNumber(MaxOutputImageBytes));
}

bool Image::DoLoad(const wxString& path, bool forOutput, bool forPreview, bool probe)
{
    const wxCharBuffer name = path.fn_str();
    if (name.data() == nullptr || *name.data() == '\0')
        return false;
    if (!InitialiseImageLibrary())
    {
        // Said with the file, as any reason a file cannot be read.
        OnImageLibraryMessage(FIF_UNKNOWN, FreeImageLibrary::LoadError().utf8_str());
        return false;
    }

    FREE_IMAGE_FORMAT format = ImageLib().GetFileType(name.data(), 0);
    if (format == FIF_UNKNOWN)
        format = ImageLib().GetFIFFromFilename(name.data());
    if (format == FIF_UNKNOWN || !ImageLib().FIFSupportsReading(format))
        return false;
    // Measured as well, though a header-only measure decodes no pixels: an
    // image that cannot be decoded within the budget is refused as soon as
    // it is met, not at the export.
    const DecodeSize size = CheckDecodeSize(format, name.data(), refusal);
    if (size == DecodeSize::Refused && !probe)
        ReportLoadError();
    if (size != DecodeSize::Fits)
        return false;

    int flags = 0;
    if (!forPreview)
    {
        flags = ImageLib().FIFSupportsNoPixels(format) ? FIF_LOAD_NOPIXELS : 0;
    }
    else if (format == FIF_JPEG || format == FIF_TIFF || format == FIF_PSD)
    {
        // Whether the file is CMYK shows only when it is loaded as such; the
        // preview itself is decoded to RGB.
        const FreeImageBitmap first(ImageLib().Load(format, name.data(), CmykLoadFlag(format)));
        if (!first)
            return false;
        sourceColorType = ColourTypeOf(first.get());
    }

    switch (format)
    {
    case FIF_JPEG:
        isJpeg = true;
        flags = forPreview ? 0 : flags | JPEG_CMYK;
        break;
    case FIF_TIFF:
    case FIF_PSD:
        if (forOutput)
            flags &= ~FIF_LOAD_NOPIXELS;
        if (!forPreview)
            flags |= CmykLoadFlag(format);
        break;
    default:
        if (forOutput)
            flags = 0;
        break;
    }

    bitmap.reset(ImageLib().Load(format, name.data(), flags));
    if (!bitmap)
        return false;
    if (probe)
    {
        State().suppressMessages = false;
        bitmap.reset();
        return true;
    }

    // A CMYK JPEG has to be converted for the output, so its samples are
    // needed; any other JPEG goes into the output as its own bytes.
    if (forOutput && !forPreview && isJpeg && GetColorType() == ImageCmyk)
    {
        bitmap.reset(ImageLib().Load(format, name.data(), JPEG_ACCURATE | JPEG_CMYK));
        if (!bitmap)
            return false;
    }

    pixelWidth = ClampToInt32(ImageLib().GetWidth(bitmap.get()));
    pixelHeight = ClampToInt32(ImageLib().GetHeight(bitmap.get()));
    ReadResolution(name.data(), format);
    width = MillimetresToUnit(pixelWidth * 1000.0 / dotsPerMetreX, unit);
    height = MillimetresToUnit(pixelHeight * 1000.0 / dotsPerMetreY, unit);

    if (!forOutput)
        return true;
    return !GetColorSpaceName().empty();
}

void Image::ReadResolution(const char* name, FREE_IMAGE_FORMAT format)
{
    const ImageDotsPerMetre stated = ReadStatedResolution(bitmap.get(), format, name);
    dotsPerMetreX = stated.x;
    dotsPerMetreY = stated.y;
    if (dotsPerMetreX < 1)
        dotsPerMetreX = 25400;
    if (dotsPerMetreY < 1)
        dotsPerMetreY = dotsPerMetreX;
}

double Image::GetWidthInPoints() const
{
    return UnitToPoints(width, unit);
}

double Image::GetHeightInPoints() const
{
    return UnitToPoints(height, unit);
}

bool Image::HasPixels() const
{
    return bitmap && ImageLib().HasPixels(bitmap.get());
}

bool Image::IsCmykTagged() const
{
    return bitmap && (ImageLib().GetICCProfile(bitmap.get())->flags & FIICC_COLOR_IS_CMYK) != 0;
}

int32_t Image::ColourTypeOf(FIBITMAP* dib) const
{
    if (dib == nullptr)
        return -1;
    if ((ImageLib().GetICCProfile(dib)->flags & FIICC_COLOR_IS_CMYK) != 0)
        return ImageCmyk;
    return static_cast<int32_t>(ImageLib().GetColorType(dib));
}

int32_t Image::GetColorType() const
{
    return ColourTypeOf(bitmap.get());
}

wxString Image::GetColorSpaceName() const
{
    switch (GetColorType())
    {
    case ImageCmyk:
        return wxT("DeviceCMYK");
    case ImageMinIsWhite:
    case ImageMinIsBlack:
        return wxT("DeviceGray");
    case ImageRgb:
    case ImagePalette:
    case ImageRgbAlpha:
        return wxT("DeviceRGB");
    default:
        return wxString();
    }
}

int Image::GetComponentCount() const
{
    switch (GetColorType())
    {
    case ImageCmyk:
        return 4;
    case ImageRgb:
    case ImagePalette:
    case ImageRgbAlpha:
        return 3;
    default:
        return 1;
    }
}

int Image::GetBitsPerComponent(bool& needsConversion) const
{
    needsConversion = false;
    if (!bitmap)
        return 1;
    const int bpp = static_cast<int>(ImageLib().GetBPP(bitmap.get()));
    const bool plain = ImageLib().GetImageType(bitmap.get()) == FIT_BITMAP;
    switch (GetColorType())
    {
    case ImageMinIsWhite:
    case ImageMinIsBlack:
        return bpp;
    case ImageRgb:
        if (bpp == 32 || bpp == 16 || bpp / 3 > 16)
        {
            needsConversion = true;
            return 8;
        }
        return bpp / 3;
    case ImagePalette:
        needsConversion = true;
        return 8;
    case ImageRgbAlpha:
        // 16-bit RGB with alpha and floating-point samples have no sample
        // layout of their own in the output: they become 24-bit RGB.
        if (!plain || bpp / 4 > 16)
        {
            needsConversion = true;
            return 8;
        }
        return bpp / 4;
    case ImageCmyk:
        return bpp / 4;
    default:
        return 1;
    }
}

wxString Image::GetPdfFilterName() const
{
    return isJpeg ? wxString(wxT("DCTDecode")) : wxString();
}

bool Image::ReplaceBitmap(FIBITMAP* replacement)
{
    if (replacement == nullptr)
    {
        ReportLoadError();
        return false;
    }
    bitmap.reset(replacement);
    return true;
}

HostBuffer Image::GetPixelData()
{
    if (!HasPixels())
        return HostBuffer();
    const int components = GetComponentCount();
    if (isJpeg && (components == 1 || components == 3))
        return HostBuffer();

    bool needsConversion = false;
    int bitsPerComponent = GetBitsPerComponent(needsConversion);
    if ((GetColorType() == ImagePalette && !IsCmykTagged()) || needsConversion)
    {
        // Without the conversion the samples would not match the layout the
        // caller was given.
        if (!ReplaceBitmap(ImageLib().ConvertTo24Bits(bitmap.get())))
            return HostBuffer();
    }

    FIBITMAP* dib = bitmap.get();
    const int type = GetColorType();
    const unsigned columns = ImageLib().GetWidth(dib);
    const unsigned rows = ImageLib().GetHeight(dib);
    const unsigned bpp = ImageLib().GetBPP(dib);

    if (!IsCmykTagged() && (type == ImageRgb || type == ImageRgbAlpha) && bitsPerComponent == 8 &&
        ImageLib().GetImageType(dib) == FIT_BITMAP && (bpp == 24 || bpp == 32))
    {
        const std::size_t size = static_cast<std::size_t>(columns) * rows * 3;
        if (size > static_cast<std::size_t>(INT32_MAX))
            return HostBuffer();
        HostBuffer buffer(static_cast<uint8_t*>(HostAlloc(size)));
        if (!buffer)
            return HostBuffer();
        const unsigned step = bpp == 32 ? 4 : 3;
        uint8_t* out = buffer.get();
        for (unsigned row = 0; row < rows; ++row)
        {
            const BYTE* in = ImageLib().GetScanLine(dib, static_cast<int>(rows - 1 - row));
            for (unsigned column = 0; column < columns; ++column, in += step)
            {
                *out++ = in[FI_RGBA_RED];
                *out++ = in[FI_RGBA_GREEN];
                *out++ = in[FI_RGBA_BLUE];
            }
        }
        dataSize = static_cast<int32_t>(size);
        return buffer;
    }

    FreeImageBitmap inverted;
    if (type == ImageMinIsWhite)
    {
        // PDF grey has 0 as black; the image's own bitmap stays as it is.
        inverted.reset(ImageLib().Clone(dib));
        if (!inverted || !ImageLib().Invert(inverted.get()))
        {
            ReportLoadError();
            return HostBuffer();
        }
        dib = inverted.get();
    }
    if (bitsPerComponent > 16)
    {
        if (!ReplaceBitmap(ImageLib().ConvertTo24Bits(dib)))
            return HostBuffer();
        dib = bitmap.get();
        bitsPerComponent = 8;
    }

    const unsigned outBpp = static_cast<unsigned>(components * bitsPerComponent);
    if (outBpp != ImageLib().GetBPP(dib))
        return HostBuffer();
    const unsigned pitch = ImageLib().GetLine(dib);
    const std::size_t size = static_cast<std::size_t>(pitch) * ImageLib().GetHeight(dib);
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return HostBuffer();
    HostBuffer buffer(static_cast<uint8_t*>(HostAlloc(size)));
    if (!buffer)
        return HostBuffer();
    ImageLib().ConvertToRawBits(buffer.get(), dib, static_cast<int>(pitch), outBpp, 0xFF0000, 0xFF00, 0xFF, TRUE);
    dataSize = static_cast<int32_t>(size);
    if (bitsPerComponent > 8)
    {
        uint8_t* p = buffer.get();
        for (std::size_t i = 0; i + 1 < size; i += 2)
            std::swap(p[i], p[i + 1]);
    }
    return buffer;
}

HostBuffer Image::GetAlphaMask(int32_t& size)
{
    size = 0;
    // Only a 32-bit RGB pixel has an alpha byte; the fourth byte of a CMYK
    // pixel is its black.
    if (!HasPixels() || IsCmykTagged() || ImageLib().GetImageType(bitmap.get()) != FIT_BITMAP ||
        ImageLib().GetBPP(bitmap.get()) != 32)
        return HostBuffer();
    FIBITMAP* dib = bitmap.get();
    const unsigned columns = ImageLib().GetWidth(dib);
    const unsigned rows = ImageLib().GetHeight(dib);
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    if (count == 0 || count > static_cast<std::size_t>(INT32_MAX))
        return HostBuffer();
    HostBuffer buffer(static_cast<uint8_t*>(HostAlloc(count)));
    if (!buffer)
        return HostBuffer();
    uint8_t* out = buffer.get();
    for (unsigned row = 0; row < rows; ++row)
    {
        const BYTE* in = ImageLib().GetScanLine(dib, static_cast<int>(rows - 1 - row));
        for (unsigned column = 0; column < columns; ++column, in += 4)
            *out++ = in[FI_RGBA_ALPHA];
    }
    size = static_cast<int32_t>(out - buffer.get());
    return buffer;
}

bool Image::Rescale(int targetWidth, int targetHeight)
{
    if (!bitmap)
        return false;
    if (static_cast<int>(ImageLib().GetWidth(bitmap.get())) == targetWidth &&
        static_cast<int>(ImageLib().GetHeight(bitmap.get())) == targetHeight)
        return true;
    if (targetWidth < 1 || targetHeight < 1)
    {
        ReportLoadError();
        return false;
    }
    return ReplaceBitmap(ImageLib().Rescale(bitmap.get(), targetWidth, targetHeight, FILTER_BSPLINE));
}

bool Image::PadToBitmap(const wxImage& target, int left, int top)
{
    if (!bitmap || !target.IsOk())
        return false;
    const int imageWidth = static_cast<int>(ImageLib().GetWidth(bitmap.get()));
    const int imageHeight = static_cast<int>(ImageLib().GetHeight(bitmap.get()));
    if (left == 0 && top == 0 && imageWidth == target.GetWidth() && imageHeight == target.GetHeight())
        return true;
    const int right = target.GetWidth() - left - imageWidth;
    const int bottom = target.GetHeight() - top - imageHeight;
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    // White in every colour byte, whatever the pixel layout.
    uint8_t white[16];
    std::memset(white, 0xFF, sizeof white);
    return ReplaceBitmap(ImageLib().EnlargeCanvas(bitmap.get(), left, top, right, bottom, white, 0));
}

bool Image::RenderToBitmap(wxImage& target, const FRect& window, double scaleX, double scaleY)
{
    if (!HasPixels())
        return false;
    const bool hadAlpha = GetColorType() == ImageRgbAlpha && sourceColorType != ImageCmyk;
    if (hadAlpha && target.IsOk())
    {
        target = wxImage(target.GetWidth(), target.GetHeight());
        target.InitAlpha();
    }

    int targetWidth = RoundToPixel(scaleX * window.width);
    int targetHeight = RoundToPixel(scaleY * window.height);
    if (targetWidth <= 0 || targetHeight <= 0)
        return true;
    if (!target.IsOk())
        return false;

    const int imageWidth = static_cast<int>(ImageLib().GetWidth(bitmap.get()));
    const int imageHeight = static_cast<int>(ImageLib().GetHeight(bitmap.get()));
    const double perPoint = PointInMillimetres / 1000.0;
    int left = RoundToPixel(dotsPerMetreX * window.x * perPoint);
    int right = RoundToPixel(dotsPerMetreX * (window.x + window.width) * perPoint);
    int top = imageHeight - RoundToPixel(dotsPerMetreY * window.y * perPoint);
    int bottom = top + RoundToPixel(dotsPerMetreY * window.height * perPoint);
    if (left >= imageWidth || right <= 0 || top >= imageHeight || bottom <= 0 || left == right || top == bottom)
        return true;

    int padLeft = 0;
    int padTop = 0;
    int padRight = 0;
    int padBottom = 0;
    if (left < 0)
    {
        padLeft = -left;
        left = 0;
    }
    if (top < 0)
    {
        padTop = -top;
        top = 0;
    }
    if (right > imageWidth)
    {
        padRight = right - imageWidth;
        right = imageWidth;
    }
    if (bottom > imageHeight)
    {
        padBottom = bottom - imageHeight;
        bottom = imageHeight;
    }
    if (!(left == 0 && top == 0 && right == imageWidth && bottom == imageHeight))
    {
        if (!ReplaceBitmap(ImageLib().Copy(bitmap.get(), left, top, right, bottom)))
            return false;
    }

    targetWidth = std::min(targetWidth, target.GetWidth());
    targetHeight = std::min(targetHeight, target.GetHeight());
    const double fx = static_cast<double>(right - left + padLeft + padRight) / targetWidth;
    const double fy = static_cast<double>(bottom - top + padTop + padBottom) / targetHeight;
    padLeft = RoundToPixel(padLeft / fx);
    padRight = RoundToPixel(padRight / fx);
    padTop = RoundToPixel(padTop / fy);
    padBottom = RoundToPixel(padBottom / fy);
    if (!Rescale(targetWidth - padLeft - padRight, targetHeight - padTop - padBottom))
        return false;
    if (!PadToBitmap(target, padLeft, padTop))
        return false;
    FIBITMAP* dib = bitmap.get();
    if (static_cast<int>(ImageLib().GetWidth(dib)) != target.GetWidth() ||
        static_cast<int>(ImageLib().GetHeight(dib)) != target.GetHeight())
        return false;

    const bool keep = ImageLib().GetImageType(dib) == FIT_BITMAP && (ImageLib().GetBPP(dib) == 24 || hadAlpha) &&
                      sourceColorType != ImageCmyk;
    if (!keep)
    {
        if (!ReplaceBitmap(ImageLib().ConvertTo24Bits(dib)))
            return false;
        dib = bitmap.get();
    }
    if (ImageLib().GetBits(dib) == nullptr)
    {
        ReportLoadError();
        return false;
    }

    // wxImage keeps RGB rows top-down with the alpha apart; FreeImage keeps
    // BGR(A) rows bottom-up.
    const unsigned step = ImageLib().GetBPP(dib) / 8;
    const int rows = target.GetHeight();
    const int columns = target.GetWidth();
    unsigned char* rgb = target.GetData();
    unsigned char* alpha = target.HasAlpha() ? target.GetAlpha() : nullptr;
    for (int row = 0; row < rows; ++row)
    {
        const BYTE* in = ImageLib().GetScanLine(dib, rows - 1 - row);
        for (int column = 0; column < columns; ++column, in += step)
        {
            *rgb++ = in[FI_RGBA_RED];
            *rgb++ = in[FI_RGBA_GREEN];
            *rgb++ = in[FI_RGBA_BLUE];
            if (alpha != nullptr)
                *alpha++ = step == 4 ? in[FI_RGBA_ALPHA] : 255;
        }
    }
    return true;
}

void Image::ReportLoadError() const
{
    ReportPendingMessages();
    wxString text = WithFileName(GetTextForKey(wxT("MSG/IMAGEERROR")), fileName);
    if (!refusal.empty())
        text += wxT(": ") + refusal;
    ImageState& state = State();
    state.messages += text + wxT("\n");
    PostRequestorError(state.requestorId, text);
}

wxString Image::GetLibraryMessages() const
{
    return State().messages;
}

void Image::OnImageLibraryMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    ImageState& state = State();
    // The state belongs to whichever thread holds images; a message from
    // library use on another thread cannot be placed and is dropped.
    const std::unique_lock<std::recursive_mutex> guard(state.lock, std::try_to_lock);
    if (!guard.owns_lock() || state.suppressMessages)
        return;
    wxString text = FromLibraryText(message);
    const FreeImageLibrary* library = FreeImageLibrary::Get();
    const char* formatName =
        format != FIF_UNKNOWN && library != nullptr ? library->GetFormatFromFIF(format) : nullptr;
    if (formatName != nullptr)
        text = wxString::Format(wxT("%s%s%s"), FromLibraryText(formatName), wxT(": "), text);
    if (state.pendingCount != 0 && state.pendingFile != state.currentFile)
        ReportPendingMessages();
    ++state.pendingCount;
    if (state.pendingCount == 1)
    {
        state.pendingFirst = text;
        state.pendingFile = state.currentFile;
    }
    if (state.pendingCount <= LoggedMessagesPerFile)
        state.messages += WithFileName(text, state.currentFile) + wxT("\n");
}
