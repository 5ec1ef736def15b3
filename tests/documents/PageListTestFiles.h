#pragma once

// Fixtures of the page-list, page-assignment and trim-formula tests: a
// scratch folder, PDFs with chosen page boxes made with PoDoFo, and source
// pages that take their boxes from such a file as the engine would.

#include "ARect.h"
#include "Barvy.h"
#include "FRect.h"
#include "FSides.h"
#include "SourcePage.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/string.h>

namespace pagelist_test
{

// The toolkit is used as in the program (strings, XML documents).
class WxEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

inline double MmToPt(double mm)
{
    return mm / 0.3527777777777778;
}

// The test folder under the names these tests use.
class ScratchFolder
{
public:
    wxString Path(const std::string& name) const { return m_folder.File(wxString::FromUTF8(name)); }

    wxString Write(const std::string& name, const std::string& bytes) const
    {
        return m_folder.Write(name, bytes);
    }

private:
    TempFolder m_folder{"vlx-pagelist"};
};

// A page's boxes in points as PDF rectangles (left, bottom, width, height).
struct PageBoxes
{
    PoDoFo::PdfRect media;
    std::optional<PoDoFo::PdfRect> trim;
    std::optional<PoDoFo::PdfRect> bleed;
};

inline void SetBox(PoDoFo::PdfPage* page, const char* name, const PoDoFo::PdfRect& box)
{
    PoDoFo::PdfVariant value;
    box.ToVariant(value);
    page->GetObject()->GetDictionary().AddKey(PoDoFo::PdfName(name), value);
}

inline wxString MakePdf(const wxString& path, const std::vector<PageBoxes>& pages)
{
    PoDoFo::PdfError::EnableLogging(false);
    PoDoFo::PdfError::EnableDebug(false);
    PoDoFo::PdfMemDocument document;
    for (const PageBoxes& boxes : pages)
    {
        PoDoFo::PdfPage* page = document.CreatePage(boxes.media);
        if (boxes.trim)
            SetBox(page, "TrimBox", *boxes.trim);
        if (boxes.bleed)
            SetBox(page, "BleedBox", *boxes.bleed);
    }
    document.Write(path.fn_str().data());
    return path;
}

// A PDF of count pages of one size in points.
inline wxString MakePlainPdf(const wxString& path, int count, double width = 300,
                             double height = 400)
{
    return MakePdf(path,
                   std::vector<PageBoxes>(static_cast<std::size_t>(count),
                                          PageBoxes{PoDoFo::PdfRect(0, 0, width, height), {}, {}}));
}

inline int32_t Fixed(double points)
{
    return static_cast<int32_t>(std::lround(points * 65536.0));
}

// The box as the host gives it: left, top, right, bottom in 16.16 points.
inline ARect FixedBox(const PoDoFo::PdfRect& box)
{
    return ARect(Fixed(box.GetLeft()), Fixed(box.GetBottom() + box.GetHeight()),
                 Fixed(box.GetLeft() + box.GetWidth()), Fixed(box.GetBottom()));
}

// The page of the file with its boxes read back from the file: the trim box
// (media box when absent), the bleed widths beyond it (0 when absent or
// inside) and the media box, as the engine reads a page.
inline SourcePage PageFromPdf(const wxString& path, int pageNumber, int unit)
{
    PoDoFo::PdfMemDocument document;
    document.Load(path.fn_str().data());
    const PoDoFo::PdfPage* page = document.GetPage(pageNumber - 1);
    const PoDoFo::PdfRect media = page->GetMediaBox();
    const bool hasTrim = page->GetObject()->GetDictionary().HasKey("TrimBox");
    const bool hasBleed = page->GetObject()->GetDictionary().HasKey("BleedBox");
    const PoDoFo::PdfRect trim = hasTrim ? page->GetTrimBox() : media;
    const PoDoFo::PdfRect bleed = hasBleed ? page->GetBleedBox() : trim;

    const ARect trimFixed = FixedBox(trim);
    const ARect mediaFixed = FixedBox(media);
    const ARect bleedFixed(
        Fixed(std::max(0.0, trim.GetLeft() - bleed.GetLeft())),
        Fixed(std::max(0.0, bleed.GetBottom() + bleed.GetHeight() - trim.GetBottom() -
                                trim.GetHeight())),
        Fixed(std::max(0.0, bleed.GetLeft() + bleed.GetWidth() - trim.GetLeft() - trim.GetWidth())),
        Fixed(std::max(0.0, trim.GetBottom() - bleed.GetBottom())));
    FRect trimRect;
    FRect::FromFixedRect(trimRect, trimFixed, unit);
    FRect crop;
    crop.x = media.GetLeft();
    crop.y = media.GetBottom() + media.GetHeight();
    crop.width = media.GetWidth();
    crop.height = media.GetHeight();
    return SourcePage(path, pageNumber, -1, trimRect, trimFixed, bleedFixed, mediaFixed,
                      SidesFromFixedRect(bleedFixed, unit), Barvy(), crop, 0, unit);
}

} // namespace pagelist_test
