#include "Image.h"

#include <cstdint>
#include <dlfcn.h>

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
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, key, &tag) || tag == nullptr ||
        FreeImage_GetTagType(tag) != FIDT_RATIONAL || FreeImage_GetTagCount(tag) < 1 ||
        FreeImage_GetTagLength(tag) < 2 * sizeof(DWORD))
        return 0.0;
    const auto* value = static_cast<const DWORD*>(FreeImage_GetTagValue(tag));
    return value != nullptr && value[1] != 0 ? static_cast<double>(value[0]) / value[1] : 0.0;
}

// The resolution unit of the image's EXIF directory: 2 (inch) when unstated.
unsigned ExifResolutionUnit(FIBITMAP* bitmap)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "ResolutionUnit", &tag) || tag == nullptr ||
        FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1 ||
        FreeImage_GetTagLength(tag) < sizeof(WORD))
        return 2;
    const auto* value = static_cast<const WORD*>(FreeImage_GetTagValue(tag));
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

// FreeImage gives an image without a stated resolution one of its own: 72 dpi
// for PNG and JPEG files, 300 dpi for TIFF files. Of a TIFF file the TIFF
// library, which FreeImage reads it with, tells whether the tag is there;
// without it, FreeImage's value stands.
bool TiffStatesResolution(const char* name)
{
    using TiffOpen = void* (*)(const char*, const char*);
    using TiffGetField = int (*)(void*, uint32_t, ...);
    using TiffClose = void (*)(void*);
    const auto open = reinterpret_cast<TiffOpen>(dlsym(RTLD_DEFAULT, "TIFFOpen"));
    const auto getField = reinterpret_cast<TiffGetField>(dlsym(RTLD_DEFAULT, "TIFFGetField"));
    const auto close = reinterpret_cast<TiffClose>(dlsym(RTLD_DEFAULT, "TIFFClose"));
    if (open == nullptr || getField == nullptr || close == nullptr)
        return true;
    void* tiff = open(name, "r");
    if (tiff == nullptr)
        return true;
    constexpr uint32_t XResolutionTag = 282;
    float resolution = 0.0f;
    const bool stated = getField(tiff, XResolutionTag, &resolution) != 0;
    close(tiff);
    return stated;
}

bool IsUnstated(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const char* name)
{
    constexpr unsigned DefaultDotsPerMetre = 2835;
    switch (format)
    {
    case FIF_PNG:
    case FIF_JPEG:
        return FreeImage_GetDotsPerMeterX(bitmap) == DefaultDotsPerMetre &&
               FreeImage_GetDotsPerMeterY(bitmap) == DefaultDotsPerMetre;
    case FIF_TIFF:
        return !TiffStatesResolution(name);
    default:
        return false;
    }
}

int32_t ClampDotsPerMetre(unsigned value)
{
    return value > static_cast<unsigned>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value);
}

} // namespace

ImageDotsPerMetre ReadStatedResolution(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const char* name)
{
    if (bitmap == nullptr)
        return ImageDotsPerMetre();
    const ImageDotsPerMetre library{ClampDotsPerMetre(FreeImage_GetDotsPerMeterX(bitmap)),
                                    ClampDotsPerMetre(FreeImage_GetDotsPerMeterY(bitmap))};
    if (format == FIF_GIF)
        return library;
    if (!IsUnstated(bitmap, format, name))
        return library;
    return ExifResolution(bitmap);
}
