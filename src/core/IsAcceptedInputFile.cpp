#include "IsAcceptedInputFile.h"

#include "FilePath.h"

bool IsImageExtension(const wxString& extension)
{
    static const wxChar* const ImageExtensions[] = {
        wxT("JPG"), wxT("TIF"),  wxT("PSD"), wxT("PNG"), wxT("GIF"), wxT("JPEG"),
        wxT("TIFF"), wxT("PBM"), wxT("PCT"), wxT("PCX"), wxT("BMP"),
    };
    for (const wxChar* known : ImageExtensions)
        if (extension == known)
            return true;
    return false;
}

bool IsAcceptedInputFile(const wxFileName& file, bool allowTmp)
{
    const wxString path = file.GetFullPath();
    const wxString extension = wxFileName(ResolveShortcut(path, wxString())).GetExt().Upper();
    return extension == wxT("PDF") || IsImageExtension(extension) || (allowTmp && extension == wxT("TMP"));
}
