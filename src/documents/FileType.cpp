/*
 * Sorts paths into PDF, image, text data or other by extension alone, without touching the file,
 * and builds the matching file dialog filters. The tests take the extension from GetFileExtension,
 * upper-case it and compare; GetInputFileType puts a quicker check for "pdf" in front.
 */
#include "FileType.h"

#include "FileWildcard.h"
#include "TextTable.h"

#include <wx/filename.h>

wxString GetFileExtension(const wxString& path)
{
    const wxString separators = wxFileName::GetPathSeparators();
    size_t nameStart = 0;
    // Searches backwards for the last separator, so that a dot in a folder name is not taken for
    // the extension: "/a.b/file" has its name at 5 and its last dot at 2, which gives an empty
    // result.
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

namespace
{

// Whether the name's extension is "pdf" in any case. An export asks for
// every page it places, so the common answer comes without a copy of the
// name.
bool HasPdfExtension(const wxString& path)
{
    const size_t length = path.length();
    // A dot and three letters are the least that can match; this also keeps the iterator from
    // stepping back past the beginning.
    if (length < 4)
        return false;
    const wxString::const_iterator end = path.end();
    wxString::const_iterator at = end;
    wxUniChar ext[3];
    for (int i = 2; i >= 0; --i)
        ext[i] = *--at;
    if (*--at != wxT('.'))
        return false;
    // The upper-case letter is worked out from the lower-case one, 'p' - 'a' + 'A' being 'P'.
    auto is = [](wxUniChar c, char lower) { return c == lower || c == static_cast<char>(lower - 'a' + 'A'); };
    return is(ext[0], 'p') && is(ext[1], 'd') && is(ext[2], 'f');
}

} // namespace

int32_t GetInputFileType(const wxString& path)
{
    if (path.empty())
        return InputFileOther;
    if (HasPdfExtension(path))
        return InputFilePdf;
    const wxString extension = UpperExtension(path);
    // Reached by "TMP" files, since names ending in ".pdf" have returned above.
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
    // Expects the extension without its dot, as GetFileExtension returns it; ".pdf" would fail the
    // PDF test.
    const wxString upper = extension.Upper();
    return IsPdfExtension(upper) || IsImageExtension(upper);
}

wxString GetImageFileFilter()
{
    // This list only feeds the dialogs. IsImageExtension decides separately what counts as an
    // image, so a new format needs attention in both places.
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
