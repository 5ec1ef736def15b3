#pragma once

#include "FRect.h"

#include <cstdint>
#include <wx/string.h>

// A source PDF page as placed on a sheet, collected for the sheet checks:
// the page's rectangle grown by its margins, its file and page number.
class PdfPageRect
{
public:
    PdfPageRect() = default;
    PdfPageRect(const FRect& rect, const wxString& filename, int page)
        : rect(rect), filename(filename), page(page)
    {
    }
    PdfPageRect(const PdfPageRect&) = default;
    PdfPageRect& operator=(const PdfPageRect&) = default;
    virtual ~PdfPageRect() = default;

    FRect rect;
    wxString filename;
    int32_t page = 0;
};
