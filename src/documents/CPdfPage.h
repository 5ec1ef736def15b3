#pragma once

#include "ARect.h"
#include "Barvy.h"
#include "FPoint.h"
#include "FRect.h"
#include "FSides.h"
#include "SourceFileInfo.h"

#include <cstdint>

#include <wx/string.h>

class DataFile;
class PdfSoubory;

// What the engine reads of one page of a PDF file for a mark page.
struct PdfPageBoxes
{
    // The trim box (the crop box when the page has none), in 16.16 points
    // after the page's default transformation.
    ARect trimBox;
    // The bleed box's overhang beyond the trim box per side, as left, top,
    // right, bottom widths in 16.16 points.
    ARect bleedWidths;
    // The media box, transformed like the trim box.
    ARect mediaBox;
    // The untransformed crop box: x = left, y = top, width, height in points.
    FRect cropBox;
    // The page's /Rotate entry in degrees, a multiple of 90, any sign.
    int32_t rotationDegrees = 0;
    // Every colourant of the page; only those that are not process colours
    // are kept.
    Barvy colours;
};

// One page of a PDF (or image) file that a mark shows as its content: the
// content of a custom mark, the strip and custom backgrounds of the printer's
// marks. It knows which file and page, how the page is placed (content box,
// scale, rotation), what the engine read from the file, and the stamps of
// the file (page count, time, size, type) by which a changed or missing file
// is noticed.
//
// Lengths (bleeds, content box) are in the owning mark's length unit; the
// trim, media and crop boxes stay in points. A plain value: copies share
// nothing.
class CPdfPage
{
public:
    // The block tag of a page in a job data file; callers choose its name
    // ("CMPDF", "strip", "custom").
    static constexpr int BlockTag = static_cast<int>(0x8000000Du);

    CPdfPage() = default;
    CPdfPage(const CPdfPage&) = default;
    CPdfPage& operator=(const CPdfPage&) = default;
    virtual ~CPdfPage() = default;

    // Compares what decides the page's look: boxes, bleeds, path, page
    // number, rotation, scale and spot colours. The available flag, the
    // file's own rotation, the page field name and the file stamps do not
    // count.
    bool IsEqual(const CPdfPage& other) const;

    // With a file, the width is reached through the scale (the content box
    // stays); without one, the content box takes the width and the scale is
    // folded into the other side.
    void SetWidth(double width);
    void SetHeight(double height);

    FRect GetRect() const { return contentBox; }
    FRect GetScaledRect() const { return contentBox.Scaled(scale); }
    FPoint GetPosition() const { return FPoint(contentBox.x, contentBox.y); }
    ARect GetMediaBox() const { return mediaBox; }
    FRect GetCropBox() const { return cropBox; }
    int GetPageNumber() const { return pageNumber; }
    wxString GetPageName() const { return pageFieldName; }

    wxString GetFilePath() const { return filePath; }
    // A different path (exactly compared) forgets the time and size stamps,
    // which belonged to the old file.
    void SetFilePath(const wxString& path);

    // The file's entry as the source-file table keeps it, every flag clear.
    SourceFileInfo GetFileInfo() const;
    // Takes path, page count, time, size and type from the entry.
    void SetFileInfo(const SourceFileInfo& info);

    // The page has a file, its time stamp is set, the file exists, is not
    // held with unsaved changes in the host and its size and last-write time
    // equal the stamps.
    bool IsFileCurrent() const;
    // Has a file and was found available: what its users need to show it.
    bool IsUsable() const { return !filePath.empty() && available; }

    // Converts the bleeds and the content box; the point boxes stay.
    void ConvertUnits(int fromUnit, int toUnit);

    // Takes what the engine read of the page: the boxes, bleeds (in the unit,
    // never below 0), the file's own rotation and the spot colours; the
    // user's rotation goes back to 0.
    void SetPageBoxes(const PdfPageBoxes& boxes, int unit);

    // The page as a named block of a job data file. Load answers false and
    // changes nothing when the file holds no block of that name at the
    // reading position or the block proves damaged; a block of another name
    // leaves the reading position where it was.
    void Save(DataFile& file, const wxString& name) const;
    bool Load(DataFile& file, const wxString& name);

    // The page's spot colours.
    Barvy colours;
    // The file and page were found and the file is unchanged.
    bool available = true;
    // The size shown is the content size times the scale.
    double scale = 1.0;
    // Quarter turns chosen by the user, 0 to 3.
    uint32_t rotation = 0;
    // The page's own rotation in the file in quarter turns; -1 = not read.
    int32_t fileRotation = -1;
    // Trim box to bleed box per side, each at least 0.
    FSides bleeds;
    // 16.16 points after the default transformation.
    ARect trimBox;
    // The trim box in the unit: the area the mark shows. x is the left edge,
    // y the top edge on an upward axis.
    FRect contentBox;
    // Points, untransformed, single precision; sizes at least 0.
    FRect cropBox;
    ARect mediaBox;
    // Empty: no file.
    wxString filePath;
    // The variable-data field that names the page when pageNumber is 0.
    wxString pageFieldName;
    // Above 0: the page of the file, from 1. Below 0: from variable-data field
    // number -pageNumber. 0: from the field named pageFieldName.
    int32_t pageNumber = 1;
    // The stamps of the file.
    uint32_t pageCount = 0;
    int64_t fileTime = 0;
    uint64_t fileSize = 0;
    uint32_t fileType = SourceFileInfo::UnknownType;
};

// How the engine's check of a mark page against its counted file ended.
enum class PdfPageCheckResult
{
    // The file holds the page: the table and the page carry its stamps.
    Available,
    // The file has pages, but fewer than the page number.
    TooFewPages,
    // The file is missing or cannot be read (no page count).
    Unreadable,
};

// The engine's part of checking a mark page, once it has counted the pages
// of the file at path (-1 when it could not): a page number (at least 1)
// within the count records the file in the table and gives the page the
// table's stamps and the available flag; otherwise the page becomes
// unavailable with its time and size stamps cleared, and a file with too
// few pages is reported to the requestor with "MSG/IMPORTERROR".
PdfPageCheckResult ApplyPdfPageCount(int32_t requestor, const wxString& path, CPdfPage& page,
                                     PdfSoubory& table, int32_t pageCount);

// Has the engine read the page's file and check the page (command 2065; the
// sender waits). value comes back with the reply. Without an engine the file
// is counted here with PoDoFo and checked the same way, boxes unread.
void QueueReadPdfPageInfo(int32_t requestor, const wxString& path, CPdfPage& page,
                          PdfSoubory& table, int value);
