#pragma once

// The two kinds of thumbnail-cache entry: a bitmap of one page at one scale
// (the unit the engine renders and the viewers draw) and the full-resolution
// image kept from a finished render, from which bitmaps for other zoom
// factors, turns and mirrorings are cut at once.
//
// Pixels are kept as reference-counted wxImage rather than wxBitmap: the
// engine writes them on its own thread, and toolkit bitmaps belong to the GUI
// thread. The drawing code turns them into bitmaps when it paints.

#include "prewBMP.h"

#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

// Answer bits of a match.
enum PreviewMatchFlag : int32_t
{
    PreviewReady = 4,
    PreviewPending = 8,
    PreviewProvisional = 16,
    PreviewPartial = 32,
    PreviewFailed = 64,
    PreviewNotPdfium = 128,
};

// Width and height of the frame a fit-mode page is fitted into, in points.
struct PreviewFitBox
{
    double width = 0.0;
    double height = 0.0;
};

// Rectangles are (left, top, width, height) in points with y growing
// upwards: a rectangle covers the heights from top - height to top.
bool ContainsWithSlack(const CommandRect& outer, const CommandRect& inner, double slack);
double OverlapArea(const CommandRect& a, const CommandRect& b, double slack);
bool FitBoxesEqual(const PreviewFitBox& a, const PreviewFitBox& b);
bool IsValidImage(const wxImage& image);
// Bytes the cache counts for an image: width x height x 3 when valid.
int64_t ImageBytes(const wxImage& image);

// Mirrors left to right first when asked, then turns: 1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise.
wxImage TransformImage(const wxImage& image, int32_t rotation, bool mirror);

// Which viewer windows used an entry, and in which paint generation last.
class PreviewViewerUses
{
public:
    void MarkUsed(int32_t generation, int32_t viewerId);
    bool Has(int32_t viewerId) const;
    int32_t GenerationOf(int32_t viewerId) const;
    void Remove(int32_t viewerId);
    bool IsEmpty() const { return viewers.empty(); }
    const std::vector<int32_t>& Viewers() const { return viewers; }

private:
    std::vector<int32_t> viewers;
    std::vector<int32_t> viewerGenerations;
};

// One page of one file as a bitmap at one pair of scales, one rotation code
// and one mirroring. The engine record it derives from is what a render
// request points at: while its busy mark is set the engine alone writes the
// record's bitmap and its content fields, and the cache reads none of them.
class prewBMPEntry : public prewBMP
{
public:
    // A waiting entry whose bitmap the engine will fill.
    prewBMPEntry(int32_t id, const wxString& fileName, int32_t pageNumber, double scaleX,
                 double scaleY, const CommandRect& pageRect, int32_t rotation, int32_t generation,
                 int32_t viewerId, bool mirror, const PreviewFitBox& fitBox, bool fitMode,
                 bool pdfium);
    // A ready entry sharing the given pixels.
    prewBMPEntry(int32_t id, const wxImage& bitmap, const wxString& fileName, int32_t pageNumber,
                 double scaleX, double scaleY, const CommandRect& rect, int32_t rotation,
                 int32_t generation, int32_t viewerId, bool mirror, const PreviewFitBox& fitBox,
                 bool fitMode, bool pdfium);
    virtual ~prewBMPEntry() = default;

    int32_t Match(const wxString& fileName, int32_t pageNumber, double scaleX, double scaleY,
                  const CommandRect& visible, int32_t rotation, double& overlap, int32_t generation,
                  int32_t viewerId, const PreviewFitBox& fitBox, bool fitMode);
    void TakeBitmap(wxImage& bitmapOut, CommandRect& rectOut, int32_t generation, int32_t viewerId);
    void MarkUsed(int32_t generation, int32_t viewerId) { uses.MarkUsed(generation, viewerId); }
    bool ReleaseViewer(int32_t viewerId, int32_t currentGeneration, bool gone);

    bool IsUsable() const;
    bool IsPdfiumRendered() const { return IsUsable() && pdfium; }
    wxImage GetBitmap() const { return bitmap; }
    void SetBitmap(const wxImage& image) { bitmap = image; }
    PreviewFitBox GetFitBox() const { return fitBox; }
    // Bytes of the pixels; a busy entry counts the size it was created with.
    int64_t Bytes() const;
    // Takes over what the engine wrote once the busy mark is clear.
    void TakeRenderResult();
    const PreviewViewerUses& Uses() const { return uses; }

    int64_t fileTime = 0;
    int64_t fileSize = 0;
    bool pdfium = false;
    double fitOffset = 0.0;
    int32_t pageExtentX = 0;
    int32_t pageExtentY = 0;
    bool mirror = false;
    wxString fileName;
    int32_t id = 0;
    PreviewFitBox fitBox;
    bool fitMode = false;
    int32_t pageNumber = 0;
    int32_t rotation = 0;
    CommandRect requestedRect;
    CommandRect resultRect;
    double scaleX = 0.0;
    double scaleY = 0.0;
    bool pending = false;
    bool hasBitmap = false;
    bool provisional = false;

private:
    bool BitmapValid() const;
    int32_t BitmapWidth() const;

    PreviewViewerUses uses;
    // The size the bitmap was created with, read instead of the bitmap while
    // the engine may be replacing it.
    int32_t createdWidth = 0;
    int32_t createdHeight = 0;
};

// The full-resolution image of one rendered page, in the renderer's
// orientation (neither mirrored nor turned).
class prewImg
{
public:
    explicit prewImg(const prewBMPEntry& source);
    virtual ~prewImg() = default;

    int32_t Match(const wxString& fileName, int32_t pageNumber, double scaleX, double scaleY,
                  const CommandRect& visible, const PreviewFitBox& fitBox, bool fitMode,
                  int32_t rotation) const;
    int32_t CoversAt(double scaleX, double scaleY, const CommandRect& visible) const;
    double Score(const wxString& fileName, int32_t pageNumber, double scaleX, double scaleY,
                 const CommandRect& visible, const PreviewFitBox& fitBox, bool fitMode,
                 int32_t rotation) const;
    void MakeBitmap(wxImage& bitmapOut, CommandRect& rect, double scaleX, double scaleY,
                    int32_t rotation, int32_t generation, int32_t viewerId, bool mirror);
    void MakeFittedBitmap(wxImage& bitmapOut, CommandRect& rect, const PreviewFitBox& fitBox,
                          double scale, int32_t rotation, int32_t generation, int32_t viewerId,
                          bool mirror);
    void MarkUsed(int32_t generation, int32_t viewerId) { uses.MarkUsed(generation, viewerId); }
    bool ReleaseOlder(int32_t viewerId, int32_t generation);
    bool RemoveViewers(const std::vector<int32_t>& ids);

    bool HasValidImage() const { return hasImage && IsValidImage(image); }
    int64_t Bytes() const { return ImageBytes(image); }
    const PreviewViewerUses& Uses() const { return uses; }

    bool pdfium = false;
    PreviewFitBox fitBox;
    int32_t pageExtentX = 0;
    int32_t pageExtentY = 0;
    bool fitMode = false;
    CommandRect resultRect;
    CommandRect requestedRect;
    double fitOffset = 0.0;
    double scaleX = 1.0;
    double scaleY = 0.0;
    bool hasImage = false;
    wxString fileName;
    int32_t pageNumber = 0;
    int32_t rotation = 0;
    wxImage image;

private:
    // The fit factors of a request (k) and of this image (m); false when the
    // page extent is empty.
    bool FitFactors(const PreviewFitBox& requestBox, int32_t requestRotation, double& k,
                    double& m) const;
    // Cuts the pixel rectangle of R from the image, clamped to it.
    wxImage CutPixels(const CommandRect& rect, double factorX, double factorY) const;

    PreviewViewerUses uses;
};
