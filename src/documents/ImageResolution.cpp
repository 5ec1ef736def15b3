#include "Image.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace
{

// Dots per inch into dots per metre as the Windows imaging library gave
// them: single precision, truncated.
int32_t DpiToDotsPerMetre(double dpi)
{
    const float value = static_cast<float>(dpi) * 1000.0f / 25.4f;
    return value >= 1.0f && value < 2.0e9f ? static_cast<int32_t>(value) : 0;
}

// A rational tag of the image's EXIF directory, 0 when it is missing or
// malformed.
double ExifRational(FIBITMAP* bitmap, const char* key)
{
    FITAG* tag = nullptr;
    if (!ImageLib().GetMetadata(FIMD_EXIF_MAIN, bitmap, key, &tag) || tag == nullptr ||
        ImageLib().GetTagType(tag) != FIDT_RATIONAL || ImageLib().GetTagCount(tag) < 1 ||
        ImageLib().GetTagLength(tag) < 2 * sizeof(DWORD))
        return 0.0;
    const auto* value = static_cast<const DWORD*>(ImageLib().GetTagValue(tag));
    return value != nullptr && value[1] != 0 ? static_cast<double>(value[0]) / value[1] : 0.0;
}

// The resolution unit of the image's EXIF directory: 2 (inch) when unstated.
unsigned ExifResolutionUnit(FIBITMAP* bitmap)
{
    FITAG* tag = nullptr;
    if (!ImageLib().GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &tag) || tag == nullptr ||
        ImageLib().GetTagType(tag) != FIDT_SHORT || ImageLib().GetTagCount(tag) < 1 ||
        ImageLib().GetTagLength(tag) < sizeof(WORD))
        return 2;
    const auto* value = static_cast<const WORD*>(ImageLib().GetTagValue(tag));
    return value != nullptr ? *value : 2;
}

// The EXIF resolution, which FreeImage keeps as metadata but does not apply:
// JPEGs without a JFIF density, as CMYK JPEGs are written, state theirs there.
ImageDotsPerMetre ExifResolution(FIBITMAP* bitmap)
{
    double x = ExifRational(bitmap, "XResolution");
    double y = ExifRational(bitmap, "YResolution");
    switch (ExifResolutionUnit(bitmap))
    {
    case 2:
        break;
    case 3:
        x *= 2.54;
        y *= 2.54;
        break;
    default:
        return ImageDotsPerMetre();
    }
    return ImageDotsPerMetre{DpiToDotsPerMetre(x), DpiToDotsPerMetre(y)};
}

// What a file's header states of its resolution, as its format's own library
// reads it: dots per metre and, per axis, whether the file states one at all.
// FreeImage fills in a resolution of its own (72 dpi for PNG and JPEG files,
// 300 dpi for TIFF files) where the file states none, without a sign that it
// did, so its value counts only on an axis the header states.
struct HeaderResolution
{
    ImageDotsPerMetre dotsPerMetre;
    bool statesX = false;
    bool statesY = false;
};

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

int32_t ClampDotsPerMetre(unsigned value)
{
    return value > static_cast<unsigned>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value);
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
}

class PngReader
{
public:
    PngReader() : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning))
    {
        if (m_png != nullptr)
            m_info = png_create_info_struct(m_png);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// Reads the chunks before the image data. libpng leaves this function by a
// long jump on a damaged file, so it holds nothing with a destructor.
bool ReadPngInfo(png_structp png, png_infop info, FILE* file)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    return true;
}

// A pHYs chunk in metres; its other unit gives only an aspect ratio.
HeaderResolution PngResolution(const char* name)
{
    const OpenFile file(std::fopen(name, "rb"));
    if (!file)
        return HeaderResolution();
    const PngReader reader;
    if (reader.Info() == nullptr || !ReadPngInfo(reader.Png(), reader.Info(), file.get()))
        return HeaderResolution();
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_valid(reader.Png(), reader.Info(), PNG_INFO_pHYs) == 0 ||
        png_get_pHYs(reader.Png(), reader.Info(), &x, &y, &unit) == 0 || unit != PNG_RESOLUTION_METER)
        return HeaderResolution();
    return HeaderResolution{{ClampDotsPerMetre(x), ClampDotsPerMetre(y)}, x > 0, y > 0};
}

// libjpeg's error manager, which ends a failed read by a long jump back to
// ReadJpegHeader instead of ending the program.
struct JpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr)
{
}

class JpegReader
{
public:
    JpegReader()
    {
        m_info.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = OnJpegError;
        m_errors.manager.output_message = OnJpegMessage;
    }
    // Safe on a structure that was never created: it then holds no memory.
    ~JpegReader() { jpeg_destroy_decompress(&m_info); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    jpeg_decompress_struct* Info() { return &m_info; }
    std::jmp_buf& Jump() { return m_errors.jump; }

private:
    jpeg_decompress_struct m_info{};
    JpegErrors m_errors;
};

// Reads the markers before the image data. libjpeg leaves this function by a
// long jump on a damaged file, so it holds nothing with a destructor.
bool ReadJpegHeader(JpegReader* reader, FILE* file)
{
    if (setjmp(reader->Jump()))
        return false;
    jpeg_create_decompress(reader->Info());
    jpeg_stdio_src(reader->Info(), file);
    return jpeg_read_header(reader->Info(), TRUE) == JPEG_HEADER_OK;
}

// The density of a JFIF header in dots per inch or per centimetre; density
// unit 0 gives only an aspect ratio.
HeaderResolution JpegResolution(const char* name)
{
    const OpenFile file(std::fopen(name, "rb"));
    if (!file)
        return HeaderResolution();
    JpegReader reader;
    if (!ReadJpegHeader(&reader, file.get()))
        return HeaderResolution();
    const jpeg_decompress_struct& info = *reader.Info();
    if (!info.saw_JFIF_marker)
        return HeaderResolution();
    double scale = 0.0;
    switch (info.density_unit)
    {
    case 1:
        scale = 1.0;
        break;
    case 2:
        scale = 2.54;
        break;
    default:
        return HeaderResolution();
    }
    return HeaderResolution{{DpiToDotsPerMetre(info.X_density * scale), DpiToDotsPerMetre(info.Y_density * scale)},
                            info.X_density > 0,
                            info.Y_density > 0};
}

// FreeImage has reported the file's troubles while loading it; the second
// reading here stays silent.
int OnTiffMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffOptionsDeleter
{
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct TiffCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The resolution tags of the first directory, in inches or centimetres; the
// unit "none" gives only an aspect ratio.
HeaderResolution TiffResolution(const char* name)
{
    const std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        return HeaderResolution();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnTiffMessage, nullptr);
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpenExt(name, "r", options.get()));
    if (!tiff)
        return HeaderResolution();
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit) != 1)
        return HeaderResolution();
    double scale = 0.0;
    switch (unit)
    {
    case RESUNIT_INCH:
        scale = 1.0;
        break;
    case RESUNIT_CENTIMETER:
        scale = 2.54;
        break;
    default:
        return HeaderResolution();
    }
    float x = 0.0f;
    float y = 0.0f;
    const bool statesX = TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) == 1 && x > 0.0f;
    const bool statesY = TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y) == 1 && y > 0.0f;
    return HeaderResolution{{statesX ? DpiToDotsPerMetre(x * scale) : 0, statesY ? DpiToDotsPerMetre(y * scale) : 0},
                            statesX,
                            statesY};
}

} // namespace

ImageDotsPerMetre ReadStatedResolution(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const char* name)
{
    if (bitmap == nullptr)
        return ImageDotsPerMetre();
    const ImageDotsPerMetre library{ClampDotsPerMetre(ImageLib().GetDotsPerMeterX(bitmap)),
                                    ClampDotsPerMetre(ImageLib().GetDotsPerMeterY(bitmap))};
    HeaderResolution header;
    switch (format)
    {
    case FIF_PNG:
        header = PngResolution(name);
        break;
    case FIF_JPEG:
        header = JpegResolution(name);
        break;
    case FIF_TIFF:
        header = TiffResolution(name);
        break;
    default:
        // No second reader for these formats: FreeImage's value is all there is.
        return library;
    }
    ImageDotsPerMetre stated = header.dotsPerMetre;
    if (!header.statesX && !header.statesY && format != FIF_TIFF)
        stated = ExifResolution(bitmap);
    if (stated.x < 1 && header.statesX)
        stated.x = library.x;
    if (stated.y < 1 && header.statesY)
        stated.y = library.y;
    return stated;
}
