#pragma once

#include "IsAcceptedInputFile.h"

#include <cstdint>

#include <wx/string.h>

// Input file type codes, as the source-file table stores them. There is no
// code 3.
enum InputFileType : int32_t
{
    InputFilePdf = 0,
    InputFileImage = 1,
    InputFileOther = 2,
    InputFileText = 4,
};

// The part of the file name after its last dot, from the name part of the
// path only; empty when the name has no dot.
wxString GetFileExtension(const wxString& path);

// PDF for "PDF" and "TMP", image for the image extensions, text data for
// "TXT" and "CSV", other for anything else and an empty path. Extensions are
// compared upper-cased.
int32_t GetInputFileType(const wxString& path);
bool IsPdfFile(const wxString& path);
bool IsImageFile(const wxString& path);
// An image or "PDF"; "TMP" does not count here.
bool IsPdfOrImageFile(const wxString& path);
// The extension, upper-cased, is "PDF", "TMP" or an image extension.
bool IsInputExtension(const wxString& extension);

// The patterns of the file dialog for images, each extension in both
// spellings.
wxString GetImageFileFilter();

// The patterns of PDFs and images together.
wxString GetPdfOrImageFilter();

// The wildcards of the file dialogs that take source files: one filter of
// PDFs and images together (importing pages, locating a source file), and
// two filters, PDFs and images apart (the files of PDF marks).
wxString GetPdfOrImageWildcard();
wxString GetPdfAndImageWildcards();
