#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// Whether a file may be taken as source material of a job, judged by its
// name alone (the file need not exist).

// True for the extensions of the raster image types that can be used as
// source pages: "JPG", "TIF", "PSD", "PNG", "GIF", "JPEG", "TIFF", "PBM",
// "PCT", "PCX", "BMP". Compared exactly; callers pass it upper-cased.
bool IsImageExtension(const wxString& extension);

// True when the file's extension, upper-cased, is "PDF" or that of a raster
// image, or "TMP" when allowTmp is set. A symbolic link is judged by the file
// it stands for (ResolveShortcut).
bool IsAcceptedInputFile(const wxFileName& file, bool allowTmp);

// The same judgement for a file known to be no symbolic link (a folder
// listing saw it as a regular file): by its name alone, without a look at
// the file.
bool IsAcceptedInputName(const wxString& name, bool allowTmp);
