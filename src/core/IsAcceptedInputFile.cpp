/*
 * Both checks reduce a name to its upper-cased extension and share one test; the main difference
 * is whether a link is resolved first.
 */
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

namespace
{
bool IsAcceptedExtension(const wxString& extension, bool allowTmp)
{
    return extension == wxT("PDF") || IsImageExtension(extension) || (allowTmp && extension == wxT("TMP"));
}
} // namespace

bool IsAcceptedInputFile(const wxFileName& file, bool allowTmp)
{
    const wxString path = file.GetFullPath();
    // The link is resolved before the extension is taken, so a link "a.txt" that leads to "b.pdf"
    // is judged as "PDF" and accepted.
    return IsAcceptedExtension(wxFileName(ResolveShortcut(path, wxString())).GetExt().Upper(), allowTmp);
}

bool IsAcceptedInputName(const wxString& name, bool allowTmp)
{
    return IsAcceptedExtension(FileExtension(name).Upper(), allowTmp);
}
