#include "FileType.h"

#include "FileWildcard.h"
#include "TextTable.h"

#include <wx/filename.h>

wxString GetFileExtension(const wxString& path)
{
    const wxString separators = wxFileName::GetPathSeparators();
    size_t nameStart = 0;
    for (size_t i = path.length(); i > 0; --i)
    {
        if (separators.Find(path[i - 1]) != wxNOT_FOUND)
        {
            nameStart = i;
            break;
        }
    }
    const size_t dot = path.rfind(wxT('.'));
    if (dot == wxString::npos || dot < nameStart)
        return wxString();
    return path.Mid(dot + 1);
}

namespace
{

wxString UpperExtension(const wxString& path)
{
    return GetFileExtension(path).Upper();
}

bool IsPdfExtension(const wxString& upper)
{
    return upper == wxT("PDF") || upper == wxT("TMP");
}

} // namespace

int32_t GetInputFileType(const wxString& path)
{
    if (path.empty())
        return InputFileOther;
    const wxString extension = UpperExtension(path);
    if (IsPdfExtension(extension))
        return InputFilePdf;
    if (IsImageExtension(extension))
        return InputFileImage;
    if (extension == wxT("TXT") || extension == wxT("CSV"))
        return InputFileText;
    return InputFileOther;
}

bool IsPdfFile(const wxString& path)
{
    return IsPdfExtension(UpperExtension(path));
}

bool IsImageFile(const wxString& path)
{
    return IsImageExtension(UpperExtension(path));
}

bool IsPdfOrImageFile(const wxString& path)
{
    const wxString extension = UpperExtension(path);
    return extension == wxT("PDF") || IsImageExtension(extension);
}

bool IsInputExtension(const wxString& extension)
{
    const wxString upper = extension.Upper();
    return IsPdfExtension(upper) || IsImageExtension(upper);
}

wxString GetImageFileFilter()
{
    return PatternsInBothCases(wxT("*.jpg;*.tif;*.tiff;*.psd;*.png;*.gif;*.jpeg;*.pbm;*.pct;*.pcx;*.bmp"));
}

wxString GetPdfOrImageFilter()
{
    return PatternsInBothCases(wxT("*.pdf;") + GetImageFileFilter());
}

wxString GetPdfOrImageWildcard()
{
    return MakeFileWildcard({{GetTextForKey(wxT("OPEN/PDF")), GetPdfOrImageFilter()}});
}

wxString GetPdfAndImageWildcards()
{
    return MakeFileWildcard({{GetTextForKey(wxT("OPEN/PDFONLY")), wxT("*.pdf")},
                             {GetTextForKey(wxT("OPEN/IMAGES")), GetImageFileFilter()}});
}
