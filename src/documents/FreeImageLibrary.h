#pragma once

#include <wx/string.h>

#include <FreeImage.h>
// FreeImage guards its stand-ins for the Windows types with the guard of
// windows.h, which wx would then take for the real header.
#undef _WINDOWS_

// The FreeImage functions the image code calls, every one through this
// table. FreeImage brings a dozen format libraries (OpenEXR, RAW, JPEG XR,
// WebP, JPEG 2000 …) whose loading and symbol binding cost a few
// milliseconds at every start; the library is loaded when the first image
// is read, so that a job without images never pays for it.
#define VLX_FREEIMAGE_FUNCTIONS(X)                                                                                   \
    X(Clone) X(ConvertTo24Bits) X(ConvertToRawBits) X(Copy) X(DeInitialise) X(EnlargeCanvas)                         \
    X(FIFSupportsNoPixels) X(FIFSupportsReading) X(GetBPP) X(GetBits) X(GetColorType) X(GetDotsPerMeterX)            \
    X(GetDotsPerMeterY) X(GetFIFFromFilename) X(GetFileType) X(GetFormatFromFIF) X(GetHeight) X(GetICCProfile)       \
    X(GetImageType) X(GetLine) X(GetMetadata) X(GetScanLine) X(GetTagCount) X(GetTagLength) X(GetTagType)            \
    X(GetTagValue) X(GetWidth) X(HasPixels) X(Initialise) X(Invert) X(Load) X(Rescale) X(SetOutputMessage)          \
    X(Unload)

class FreeImageLibrary {
public:
#define VLX_FREEIMAGE_MEMBER(name) decltype(&::FreeImage_##name) name = nullptr;
    VLX_FREEIMAGE_FUNCTIONS(VLX_FREEIMAGE_MEMBER)
#undef VLX_FREEIMAGE_MEMBER

    // Loads the library on the first call (from any thread); null when it
    // cannot be loaded, LoadError() then says why.
    static const FreeImageLibrary* Get();
    static wxString LoadError();

    FreeImageLibrary(const FreeImageLibrary&) = delete;
    FreeImageLibrary& operator=(const FreeImageLibrary&) = delete;

private:
    FreeImageLibrary() = default;
    static FreeImageLibrary& Instance();
    bool Open();

    void* handle = nullptr;
    wxString error;
};

// The loaded library's functions; only called where an image exists, which
// the library's loading precedes.
inline const FreeImageLibrary& ImageLib()
{
    return *FreeImageLibrary::Get();
}
