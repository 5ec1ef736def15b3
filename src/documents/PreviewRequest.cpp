/*
 * Stores rendered pictures of page parts and decides how well each one answers a viewer's request
 * for a page, scale and visible rectangle. A prewBMPEntry follows one render: it is created
 * pending, and TakeRenderResult adopts the outcome once the entry is no longer busy. A prewImg is
 * built from such an entry and can also be cut, scaled and turned for requests that differ from
 * it. Both keep the generation in which each viewer last used them, and the release methods drop
 * viewers by it.
 */
#include "PreviewRequest.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// In page units. It absorbs floating-point noise where edges or fit boxes that should coincide are
// compared.
constexpr double EdgeAllowance = 0.0005;
constexpr double ScaleTolerance = 0.0001;
// Beyond this the whole page at the requested scale is not scaled; only the
// visible part is cut and scaled.
constexpr double WholePageByteLimit = 40000000.0;
// A bitmap the machine cannot hold: its bytes would not fit an int, which
// the toolkit's image code uses for sizes.
constexpr int64_t MaxBitmapBytes = 0x7fffffff;

// A rectangle's y is its top edge and page coordinates grow upward, so y 800 with height 300 has
// its bottom at 500.
double Bottom(const CommandRect& r)
{
    return r.y - r.height;
}

int32_t RoundToInt(double v)
{
    // Halves round upward for negative values too: 2.5 gives 3 and -2.5 gives -2. The result must
    // fit 32 bits.
    return static_cast<int32_t>(std::floor(v + 0.5));
}

bool SameScale(double a, double b)
{
    return std::fabs(a - b) < ScaleTolerance;
}

bool SameParity(int32_t a, int32_t b)
{
    // Equal parity means that two rotation codes turn the page's sides the same way. Adding 2
    // handles negative codes, whose remainder in C++ is -1: codes -1 and 3 both give 1.
    return ((a % 2) + 2) % 2 == ((b % 2) + 2) % 2;
}

CommandRect ScaleRect(const CommandRect& r, double factor)
{
    return CommandRect{r.x * factor, r.y * factor, r.width * factor, r.height * factor};
}

// Clips R's left and top edges to the page rectangle that an image shows.
void ClipLeftTop(CommandRect& r, const CommandRect& shown)
{
    // The right and bottom edges stay where they are, so the size shrinks by what is cut off: x 5
    // and width 20 against a shown x of 10 give x 10 and width 15. A rectangle wholly outside ends
    // with size 0.
    if (r.x < shown.x)
    {
        r.width = std::max(0.0, r.width - (shown.x - r.x));
        r.x = shown.x;
    }
    if (r.y > shown.y)
    {
        r.height = std::max(0.0, r.height - (r.y - shown.y));
        r.y = shown.y;
    }
}
} // namespace

bool ContainsWithSlack(const CommandRect& outer, const CommandRect& inner, double slack)
{
    // The outer rectangle is widened by the allowance on all four sides. Callers pass the page
    // width of one pixel as slack, so a loss of less than a pixel at an edge still counts as
    // covered.
    const double allowance = slack + EdgeAllowance;
    return inner.x >= outer.x - allowance && RectRight(inner) <= RectRight(outer) + allowance &&
           inner.y <= outer.y + allowance && Bottom(inner) >= Bottom(outer) - allowance;
}

double OverlapArea(const CommandRect& a, const CommandRect& b, double slack)
{
    const double allowance = slack + EdgeAllowance;
    const double width = std::min(RectRight(a), RectRight(b)) - std::max(a.x, b.x) + allowance;
    const double height = std::min(a.y, b.y) - std::max(Bottom(a), Bottom(b)) + allowance;
    // Each side is clamped before multiplying, since two negative sides would otherwise give a
    // positive area. Because of the allowance, rectangles that merely touch have a tiny positive
    // overlap.
    return std::max(0.0, width) * std::max(0.0, height);
}

bool FitBoxesEqual(const PreviewFitBox& a, const PreviewFitBox& b)
{
    return std::fabs(a.width - b.width) <= EdgeAllowance &&
           std::fabs(a.height - b.height) <= EdgeAllowance;
}

bool IsValidImage(const wxImage& image)
{
    return image.IsOk() && image.GetWidth() > 0 && image.GetHeight() > 0;
}

int64_t ImageBytes(const wxImage& image)
{
    if (!IsValidImage(image))
        return 0;
    // Three bytes per pixel, widened before multiplying: 30000 by 30000 pixels need 2,700,000,000
    // bytes, more than a 32-bit int holds.
    return static_cast<int64_t>(image.GetWidth()) * image.GetHeight() * 3;
}

wxImage TransformImage(const wxImage& image, int32_t rotation, bool mirror)
{
    if (!image.IsOk())
        return image;
    // Mirroring comes before turning. After a quarter turn the same horizontal flip would act on
    // the page's other axis and give a different picture.
    wxImage result = mirror ? image.Mirror(true) : image;
    switch (rotation)
    {
    // Codes count clockwise quarter turns, so 3 is one turn counter-clockwise. Any code outside 1
    // to 3 leaves the picture unturned.
    case 1:
        return result.Rotate90(true);
    case 2:
        return result.Rotate180();
    case 3:
        return result.Rotate90(false);
    default:
        return result;
    }
}

void PreviewViewerUses::MarkUsed(int32_t generation, int32_t viewerId)
{
    // The two vectors run in parallel, one index per viewer. A known viewer is updated in place,
    // so each id occurs at most once and Remove can stop at its first hit.
    for (size_t i = 0; i < viewers.size(); ++i)
        if (viewers[i] == viewerId)
        {
            viewerGenerations[i] = generation;
            return;
        }
    viewers.push_back(viewerId);
    viewerGenerations.push_back(generation);
}

bool PreviewViewerUses::Has(int32_t viewerId) const
{
    return std::find(viewers.begin(), viewers.end(), viewerId) != viewers.end();
}

int32_t PreviewViewerUses::GenerationOf(int32_t viewerId) const
{
    for (size_t i = 0; i < viewers.size(); ++i)
        if (viewers[i] == viewerId)
            return viewerGenerations[i];
    // An unknown viewer also gives 0, so callers that must tell the difference ask Has first.
    return 0;
}

void PreviewViewerUses::Remove(int32_t viewerId)
{
    for (size_t i = 0; i < viewers.size(); ++i)
        if (viewers[i] == viewerId)
        {
            viewers.erase(viewers.begin() + static_cast<std::ptrdiff_t>(i));
            viewerGenerations.erase(viewerGenerations.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

prewBMPEntry::prewBMPEntry(int32_t entryId, const wxString& name, int32_t page, double sx,
                           double sy, const CommandRect& pageRect, int32_t rotationCode,
                           int32_t generation, int32_t viewerId, bool mirrored,
                           const PreviewFitBox& box, bool fit, bool usePdfium)
    : pdfium(usePdfium), mirror(mirrored), fileName(name), id(entryId), fitBox(box), fitMode(fit),
      pageNumber(page), rotation(rotationCode), requestedRect(pageRect), resultRect(pageRect),
      scaleX(sx), scaleY(sy), pending(true)
{
    uses.MarkUsed(generation, viewerId);
    // Pixel sizes are rounded and at least 1, so a sliver of a page still gets a bitmap: width
    // 100.3 at scale 1.5 gives 150. The limit is tested in double, before the casts to int; a size
    // beyond it leaves bitmap empty and hasBitmap false, which Match reports as failed.
    const double w = std::max(1.0, std::floor(pageRect.width * sx + 0.5));
    const double h = std::max(1.0, std::floor(pageRect.height * sy + 0.5));
    if (std::isfinite(w) && std::isfinite(h) && w * h * 3.0 <= static_cast<double>(MaxBitmapBytes))
        bitmap.Create(static_cast<int>(w), static_cast<int>(h), true);
    hasBitmap = IsValidImage(bitmap);
    if (hasBitmap)
    {
        createdWidth = bitmap.GetWidth();
        createdHeight = bitmap.GetHeight();
    }
}

prewBMPEntry::prewBMPEntry(int32_t entryId, const wxImage& image, const wxString& name,
                           int32_t page, double sx, double sy, const CommandRect& rect,
                           int32_t rotationCode, int32_t generation, int32_t viewerId,
                           bool mirrored, const PreviewFitBox& box, bool fit, bool usePdfium)
    : pdfium(usePdfium), mirror(mirrored), fileName(name), id(entryId), fitBox(box), fitMode(fit),
      pageNumber(page), rotation(rotationCode), requestedRect(rect), resultRect(rect), scaleX(sx),
      scaleY(sy), hasBitmap(true)
{
    bitmap = image;
    uses.MarkUsed(generation, viewerId);
    if (IsValidImage(bitmap))
    {
        createdWidth = bitmap.GetWidth();
        createdHeight = bitmap.GetHeight();
    }
}

bool prewBMPEntry::BitmapValid() const
{
    // While the entry is busy, the recorded size answers for the bitmap, which is not touched.
    // BitmapWidth and Bytes follow the same rule.
    if (IsBusy())
        return createdWidth > 0 && createdHeight > 0;
    return IsValidImage(bitmap);
}

int32_t prewBMPEntry::BitmapWidth() const
{
    return IsBusy() ? createdWidth : bitmap.GetWidth();
}

bool prewBMPEntry::IsUsable() const
{
    return hasBitmap && BitmapValid();
}

int64_t prewBMPEntry::Bytes() const
{
    if (IsBusy())
        return static_cast<int64_t>(createdWidth) * createdHeight * 3;
    return ImageBytes(bitmap);
}

void prewBMPEntry::TakeRenderResult()
{
    if (IsBusy())
        return;
    // In fit mode the page size and the part shown are known only from the render, so they replace
    // the values assumed from the request.
    if (fitMode)
    {
        pageExtentX = contentWidth;
        pageExtentY = contentHeight;
        resultRect = visibleRect;
    }
    // The bitmap may have another size than the one first created; the size is recorded again for
    // the next busy period. An invalid bitmap leaves the old numbers in place.
    if (IsValidImage(bitmap))
    {
        createdWidth = bitmap.GetWidth();
        createdHeight = bitmap.GetHeight();
    }
}

int32_t prewBMPEntry::Match(const wxString& name, int32_t page, double sx, double sy,
                            const CommandRect& visible, int32_t rotationCode, double& overlap,
                            int32_t generation, int32_t viewerId, const PreviewFitBox& box,
                            bool fit)
{
    // An entry's rotation must match exactly, because TakeBitmap hands out the pixels without
    // turning them. On this return overlap is left unset.
    if (name != fileName || page != pageNumber || !SameScale(scaleX, sx) ||
        !SameScale(scaleY, sy) || rotationCode != rotation || fit != fitMode ||
        (fitMode && !FitBoxesEqual(fitBox, box)))
        return 0;
    const int32_t width = BitmapWidth();
    // The page width of one pixel: 600 units shown by 1200 pixels give 0.5. With one pixel or none
    // there is no useful value, so it is 0.
    const double slack = (BitmapValid() && width > 1) ? requestedRect.width / width : 0.0;
    overlap = OverlapArea(requestedRect, visible, slack);
    const int32_t notPdfium = IsPdfiumRendered() ? 0 : PreviewNotPdfium;
    if (ContainsWithSlack(requestedRect, visible, slack))
    {
        int32_t flags = PreviewFailed;
        if (hasBitmap)
            flags = pending ? PreviewPending : (provisional ? PreviewProvisional : PreviewReady);
        // Only a full cover marks the entry as used, even when it is pending or failed. A partial
        // match leaves the viewer's generation alone.
        MarkUsed(generation, viewerId);
        return flags | notPdfium;
    }
    if (overlap <= 0.0)
        return 0;
    if (!hasBitmap)
        return PreviewFailed;
    // A pending entry has no pixels to offer yet, so it counts only when it will cover the whole
    // view.
    if (pending)
        return 0;
    return PreviewPartial | (provisional ? PreviewProvisional : 0) | notPdfium;
}

void prewBMPEntry::TakeBitmap(wxImage& bitmapOut, CommandRect& rectOut, int32_t generation,
                              int32_t viewerId)
{
    MarkUsed(generation, viewerId);
    rectOut = resultRect;
    if (fitMode)
        rectOut.y = requestedRect.y;
    bitmapOut = bitmap;
}

bool prewBMPEntry::ReleaseViewer(int32_t viewerId, int32_t currentGeneration, bool gone)
{
    // True means that no viewer needs the entry any more. A pending entry is kept whatever its
    // viewers do.
    if (pending)
        return false;
    if (uses.IsEmpty())
        return true;
    if (!uses.Has(viewerId))
        return false;
    // A viewer that still exists keeps the entry through the generation after its last use: used
    // in 7, it is kept in 8 and released in 9.
    if (!gone && uses.GenerationOf(viewerId) + 1 >= currentGeneration)
        return false;
    uses.Remove(viewerId);
    return uses.IsEmpty();
}

// A zero scaleX becomes 1 because MakeFittedBitmap divides by it.
prewImg::prewImg(const prewBMPEntry& source)
    : pdfium(source.IsUsable() && source.pdfium), fitBox(source.fitBox),
      pageExtentX(source.pageExtentX), pageExtentY(source.pageExtentY), fitMode(source.fitMode),
      resultRect(source.resultRect), requestedRect(source.requestedRect),
      fitOffset(source.fitOffset), scaleX(source.scaleX == 0.0 ? 1.0 : source.scaleX),
      scaleY(source.scaleY), fileName(source.fileName), pageNumber(source.pageNumber),
      rotation(source.rotation), uses(source.Uses())
{
    if (source.IsUsable())
    {
        image = source.bitmap;
        hasImage = true;
    }
}

int32_t prewImg::CoversAt(double sx, double sy, const CommandRect& visible) const
{
    const double slack = (IsValidImage(image) && image.GetWidth() > 1)
                             ? requestedRect.width / image.GetWidth()
                             : 0.0;
    if (!ContainsWithSlack(requestedRect, visible, slack))
        return 0;
    // 4 means covered at the requested scale, 2 covered at another scale, 0 not covered. Match
    // accepts only 4.
    return (SameScale(scaleX, sx) && SameScale(scaleY, sy)) ? 4 : 2;
}

int32_t prewImg::Match(const wxString& name, int32_t page, double sx, double sy,
                       const CommandRect& visible, const PreviewFitBox& box, bool fit,
                       int32_t rotationCode) const
{
    if (name != fileName || page != pageNumber || fit != fitMode)
        return 0;
    if (fitMode)
    {
        // The rotation itself need not match, since MakeBitmap turns the pixels for each request.
        // Codes of different parity only swap the box's sides, so a 300 by 400 request fits a
        // stored 400 by 300 box.
        PreviewFitBox turned = box;
        if (!SameParity(rotationCode, rotation))
            std::swap(turned.width, turned.height);
        if (!FitBoxesEqual(turned, fitBox))
            return 0;
    }
    if (CoversAt(sx, sy, visible) != 4)
        return 0;
    if (!hasImage)
        return PreviewFailed;
    return pdfium ? PreviewReady : (PreviewReady | PreviewNotPdfium);
}

bool prewImg::FitFactors(const PreviewFitBox& requestBox, int32_t requestRotation, double& k,
                         double& m) const
{
    double fx = requestBox.width;
    double fy = requestBox.height;
    if (!SameParity(requestRotation, rotation))
        std::swap(fx, fy);
    double ex = pageExtentX;
    double ey = pageExtentY;
    if (rotation % 2 != 0)
        std::swap(ex, ey);
    if (ex == 0.0 || ey == 0.0)
        return false;
    // k fits the page into the requested box and m into the stored one. A 600 by 800 page with
    // boxes of 600 by 800 and 300 by 400 gives k 1 and m 0.5, so m / k takes request coordinates
    // to stored ones.
    k = std::min(fx / ex, fy / ey);
    m = std::min(fitBox.width / ex, fitBox.height / ey);
    return true;
}

double prewImg::Score(const wxString& name, int32_t page, double sx, double sy,
                      const CommandRect& visible, const PreviewFitBox& box, bool fit,
                      int32_t rotationCode) const
{
    if (name != fileName || page != pageNumber || !IsValidImage(image) || fit != fitMode)
        return 0.0;
    const double slack = image.GetWidth() > 1 ? resultRect.width / image.GetWidth() : 0.0;
    double r = 0.0;
    if (!fit)
    {
        if (!ContainsWithSlack(requestedRect, visible, slack) || sx <= 0.0 || sy <= 0.0)
            return 0.0;
        r = (scaleX / sx + scaleY / sy) / 2.0;
    }
    else
    {
        double k = 0.0;
        double m = 0.0;
        if (!FitFactors(box, rotationCode, k, m) || k <= 0.0)
            return 0.0;
        CommandRect v = visible;
        if (!SameParity(rotationCode, rotation))
            std::swap(v.width, v.height);
        double ex = pageExtentX;
        double ey = pageExtentY;
        if (rotation % 2 != 0)
            std::swap(ex, ey);
        // The view is first limited to the page at scale k, so empty space beside the page does
        // not fail the cover test: a 600 wide page at k 1, viewed from x 100 with width 700,
        // leaves 500.
        v.width = std::max(0.0, std::min(v.width, ex * k - v.x));
        v.height = std::max(0.0, std::min(v.height, ey * k - v.y));
        v = ScaleRect(v, m / k);
        if (!ContainsWithSlack(requestedRect, v, slack) || sx <= 0.0 || sy <= 0.0)
            return 0.0;
        r = (scaleX / sx + scaleY / sy) / 2.0 * (m / k);
    }
    // r is the stored resolution over the requested one, and 1 scores best. Shrinking is preferred
    // to enlarging: a picture twice as fine scores 0.5, one half as fine 0.25.
    return r > 1.0 ? 1.0 / r : r * r;
}

wxImage prewImg::CutPixels(const CommandRect& rect, double factorX, double factorY) const
{
    const int32_t imageWidth = image.GetWidth();
    const int32_t imageHeight = image.GetHeight();
    int32_t left = std::max(0, RoundToInt((rect.x - resultRect.x) * factorX));
    // Pixel rows run downward while page y grows upward, hence the reversed difference: a result
    // top of 800, a rect top of 700 and factor 2 start the cut at row 200.
    int32_t top = std::max(0, RoundToInt((resultRect.y - rect.y) * factorY));
    int32_t width = std::min(RoundToInt(rect.width * factorX), imageWidth - left);
    int32_t height = std::min(RoundToInt(rect.height * factorY), imageHeight - top);
    // A cut outside the image still yields one pixel, pulled back inside: left 500 in an image 400
    // wide becomes column 399. The image itself must be valid.
    if (width < 1)
    {
        width = 1;
        left = std::min(left, imageWidth - 1);
    }
    if (height < 1)
    {
        height = 1;
        top = std::min(top, imageHeight - 1);
    }
    return image.GetSubImage(wxRect(left, top, width, height));
}

void prewImg::MakeBitmap(wxImage& bitmapOut, CommandRect& rect, double sx, double sy,
                         int32_t rotationCode, int32_t generation, int32_t viewerId, bool mirror)
{
    MarkUsed(generation, viewerId);
    if (!HasValidImage())
    {
        bitmapOut = wxImage();
        return;
    }
    wxImage source;
    // Estimates the bytes of the whole result at the requested scale. A 1000 by 1000 result takes
    // 27,000,000 at scale 3 and is used whole; at scale 4 it takes 48,000,000 and only the visible
    // part is cut. The caller learns through rect which part it got.
    if (resultRect.height * resultRect.width * sx * sy * 3.0 < WholePageByteLimit)
    {
        rect = resultRect;
        source = image;
    }
    else
    {
        ClipLeftTop(rect, resultRect);
        source = CutPixels(rect, scaleX, scaleY);
        if (rect.width <= 0.0)
            rect.width = 1.0;
        if (rect.height <= 0.0)
            rect.height = 1.0;
    }
    if (!SameScale(sx, scaleX) || !SameScale(sy, scaleY))
        source =
            source.Scale(std::max(1, static_cast<int>(rect.width * sx)),
                         std::max(1, static_cast<int>(rect.height * sy)), wxIMAGE_QUALITY_NORMAL);
    // Turning comes last because the target size above is computed from the unturned rect.
    bitmapOut = TransformImage(source, rotationCode, mirror);
    if (fitMode)
        rect.y -= fitOffset;
}

void prewImg::MakeFittedBitmap(wxImage& bitmapOut, CommandRect& rect, const PreviewFitBox& box,
                               double scale, int32_t rotationCode, int32_t generation,
                               int32_t viewerId, bool mirror)
{
    MarkUsed(generation, viewerId);
    // Each early return below leaves the caller with an empty image and an unchanged rect.
    bitmapOut = wxImage();
    if (fitBox.width <= 0.0 || fitBox.height <= 0.0 || !HasValidImage())
        return;
    double k = 0.0;
    double m = 0.0;
    if (!FitFactors(box, rotationCode, k, m) || k <= 0.0 || m <= 0.0)
        return;

    const CommandRect original = rect;
    // Moves the request into the stored picture's coordinates, where the offset is added and the
    // clipping done. The steps at the end undo this in reverse.
    CommandRect r = ScaleRect(rect, m / k);
    r.y += fitOffset;
    ClipLeftTop(r, resultRect);
    if (Bottom(r) < Bottom(resultRect))
        r.height = std::max(0.0, r.y - Bottom(resultRect));
    if (RectRight(r) > RectRight(resultRect))
        r.width = std::max(0.0, RectRight(resultRect) - r.x);
    r.height = std::max(0.0, std::min(r.height, image.GetHeight() / scaleX));

    wxImage source = CutPixels(r, scaleX, scaleX);
    if (r.width <= 0.0)
        r.width = 1.0;
    if (r.height <= 0.0)
        r.height = 1.0;
    // A single pixel means that practically nothing was left to cut, so a blank pixel is returned
    // with the caller's own rect.
    if (source.GetWidth() == 1 && source.GetHeight() == 1)
    {
        bitmapOut.Create(1, 1, true);
        rect = original;
        return;
    }
    // r is in stored units, so k / m brings it back to the request's size before scale applies:
    // width 300, scale 2, k 1 and m 0.5 give 1200 pixels.
    source = source.Scale(std::max(1, static_cast<int>(r.width * scale * k / m)),
                          std::max(1, static_cast<int>(r.height * scale * k / m)),
                          wxIMAGE_QUALITY_NORMAL);
    bitmapOut = TransformImage(source, rotationCode, mirror);
    rect = ScaleRect(r, k / m);
    // The offset was added in stored units, so it is converted too: 10 units with k / m of 2 take
    // off 20.
    rect.y -= k * fitOffset / m;
}

bool prewImg::ReleaseOlder(int32_t viewerId, int32_t generation)
{
    // A viewer that used the image after the given generation keeps it. True means that the viewer
    // was removed, not that the image has no viewers left.
    if (!uses.Has(viewerId) || uses.GenerationOf(viewerId) > generation)
        return false;
    uses.Remove(viewerId);
    return true;
}

bool prewImg::RemoveViewers(const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        uses.Remove(id);
    // Unknown ids are ignored. True means that no viewer is left, which also holds if there was
    // none before.
    return uses.IsEmpty();
}
