/*
 * Holds the geometry, scaling, colours and imposition tags of one page taken from a source file,
 * and an owning list of such pages. Boxes are kept as exact values and as copies rounded for a
 * unit: edits change the exact values, refresh the rounded ones and then update the flag that
 * tells whether the page departs from its file. Layout getters read the rounded copies. Boxes are
 * stored unturned and the rotation is applied on the way out, so turning a page never alters them.
 * The list stores pages behind pointers and copies them deeply.
 */
#include "SourcePage.h"

#include "FileStamp.h"
#include "HostModifiedList.h"
#include "LengthUnit.h"
#include "QuarterTurns.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <utility>

SourcePage::SourcePage(bool isDefault) : isDefault(isDefault) {}

SourcePage::SourcePage(const wxString& fileName, int32_t pageNumber) : fileName(fileName), pageNumber(pageNumber) {}

SourcePage::SourcePage(const wxString& fileName, int32_t pageNumber, int32_t tag, const FRect& trimRect,
                       const ARect& trimBoxFixed, const ARect& bleedFixed, const ARect& mediaBoxFixed,
                       const FSides& bleed, const Barvy& colours, const FRect& cropBox, int32_t fileRotation,
                       int unit)
    : bleed(bleed), trimBoxFixed(trimBoxFixed), bleedFixed(bleedFixed), trimRectFromFile(trimRect),
      bleedFromFile(bleed), trimRect(trimRect), mediaBoxFixed(mediaBoxFixed), cropBox(cropBox),
      fileRotation(fileRotation), fileName(fileName), pageNumber(pageNumber)
{
    // The order matters: RoundAll needs mediaRect filled in, and UpdateBoxesDiffer compares the
    // rounded copies. The current and the from-file boxes start out equal.
    FRect::FromFixedRect(mediaRect, mediaBoxFixed, unit);
    SetSpotColours(colours);
    RoundAll(unit);
    // A negative tag means that the page starts without an assignment.
    if (tag >= 0)
        SetTag(true, tag);
    UpdateBoxesDiffer();
}

void SourcePage::MarkAsRead()
{
    // Cleared first, so that every early return below leaves the page unmarked rather than with an
    // outdated mark.
    ClearReadMark();
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (fileName.empty() || IsModifiedInHost(fileName) || !GetFileStamp(fileName, size, time, type))
        return;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // A file written a moment ago may be written again without a visible change of its stamp, so
    // it is not marked yet. A write time in the future gives a negative age and is refused too.
    if (now - time < ReadMarkSettleMillis)
        return;
    readMark.set = true;
    readMark.path = fileName;
    readMark.size = size;
    readMark.time = time;
}

bool SourcePage::IsMarkedAsRead() const
{
    // The path is compared because fileName may have changed since the mark was set. A file
    // modified in the host does not count as read, whatever its stamp on disk says.
    if (!readMark.set || readMark.path != fileName || IsModifiedInHost(fileName))
        return false;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    return GetFileStamp(fileName, size, time, type) && size == readMark.size && time == readMark.time;
}

void SourcePage::RoundAll(int unit)
{
    // Works from the exact values each time, so repeated rounding cannot add up. The boxesDiffer
    // flag is not updated here.
    bleedRounded = RoundToUnitPrecision(bleed, unit);
    trimRectFromFileRounded = RoundToUnitPrecision(trimRectFromFile, unit);
    bleedFromFileRounded = RoundToUnitPrecision(bleedFromFile, unit);
    trimRectRounded = RoundToUnitPrecision(trimRect, unit);
    mediaRectRounded = RoundToUnitPrecision(mediaRect, unit);
}

FRect SourcePage::GetRotatedRect() const
{
    return trimRectRounded.Rotated(rotation);
}

FPoint SourcePage::GetRotatedSize() const
{
    // Asked for several times per page and position by every layout step:
    // the quarter turn is tested here rather than through FPoint.
    if (rotation == 1 || rotation == 3)
        return FPoint(trimRectRounded.height, trimRectRounded.width);
    return FPoint(trimRectRounded.width, trimRectRounded.height);
}

FPoint SourcePage::GetModeScaledSize() const
{
    const FPoint size = GetRotatedSize();
    // Applies the page's own scale in every mode but ScaleByImposition, fit modes included, unlike
    // GetScaledSize, which returns a ScaleFit page unscaled.
    return scaleMode != ScaleByImposition ? size * scale : size;
}

FPoint SourcePage::GetScaledSize(double factor) const
{
    const FPoint size = GetRotatedSize();
    // A fixed scale overrides the caller's factor. Only the modes other than ScaleFixed and
    // ScaleFit use factor: a 100 by 200 page with factor 0.5 gives 50 by 100.
    if (scaleMode == ScaleFixed)
        return size * scale;
    if (scaleMode == ScaleFit)
        return size;
    return size * factor;
}

FSides SourcePage::GetRotatedSides() const
{
    return RotateSideValues(bleedRounded, rotation, false);
}

FSides SourcePage::GetRotatedFileSides() const
{
    return RotateSideValues(bleedFromFileRounded, rotation, false);
}

FSides SourcePage::GetScaledRotatedSides(double factor) const
{
    const FSides sides = GetRotatedSides();
    // Chooses the factor exactly as GetScaledSize does; change both together, or the sides no
    // longer match the page size.
    if (scaleMode == ScaleFixed)
        return ScaleSides(sides, scale);
    if (scaleMode == ScaleFit)
        return sides;
    return ScaleSides(sides, factor);
}

namespace
{

// From the media box in to the trim, on the upward axis of page boxes.
FSides MarginsBetween(const FRect& media, const FRect& trim)
{
    // y is the top edge and height runs downwards from it. Media x 0, y 300, 200 by 300 and trim x
    // 10, y 285, 170 by 250 give left 10, right 200 - 180 = 20, top 15 and bottom 35 - 0 = 35. A
    // trim edge outside the media gives a negative margin.
    return FSides(trim.x - media.x, (media.x + media.width) - (trim.x + trim.width), media.y - trim.y,
                  (trim.y - trim.height) - (media.y - media.height));
}

} // namespace

FSides SourcePage::GetTrimMargins() const
{
    return MarginsBetween(mediaRectRounded, trimRectRounded);
}

FSides SourcePage::GetRotatedTrimMargins() const
{
    return RotateSideValues(GetTrimMargins(), rotation, false);
}

FSides SourcePage::GetRotatedFileTrimMargins() const
{
    return RotateSideValues(MarginsBetween(mediaRectRounded, trimRectFromFileRounded), rotation, false);
}

FSides SourcePage::GetBoxMargins(bool withBleed) const
{
    return withBleed ? bleedRounded : GetTrimMargins();
}

FRect SourcePage::GetBleedRect() const
{
    const FRect& t = trimRectRounded;
    const FSides& b = bleedRounded;
    FRect r;
    r.x = t.x - b.left;
    // The axis points up, so the top bleed raises y. A trim at x 10, y 285, 170 by 250 with bleeds
    // of 3 becomes x 7, y 288, 176 by 256.
    r.y = t.y + b.top;
    r.width = t.width + b.left + b.right;
    r.height = t.height + b.top + b.bottom;
    return r;
}

bool SourcePage::SetBleedSide(int side, double value, int unit)
{
    // The side is named as seen on the turned page, so the bleeds are turned, one is replaced, and
    // all are turned back for storage. An unknown side changes no value. The result tells whether
    // the page now departs from its file, not whether this call changed something.
    FSides seen = RotateSideValues(bleed, rotation, false);
    switch (side)
    {
    case PageSideTop:
        seen.top = value;
        break;
    case PageSideRight:
        seen.right = value;
        break;
    case PageSideBottom:
        seen.bottom = value;
        break;
    case PageSideLeft:
        seen.left = value;
        break;
    default:
        break;
    }
    bleed = UnrotateSideValues(seen, rotation);
    bleedRounded = RoundToUnitPrecision(bleed, unit);
    return UpdateBoxesDiffer();
}

bool SourcePage::SetTrimSide(int side, double distance, int unit)
{
    if (side < PageSideTop || side > PageSideLeft)
        return UpdateBoxesDiffer();

    // Moves one trim edge to the given distance from the media edge. The outer edge of the bleed
    // stays where it was, so the bleed grows or shrinks by the same amount, down to 0 once the
    // trim passes it.
    FRect& t = trimRect;
    const FRect& m = mediaRect;
    // Takes the rotation off the side as seen, giving the side of the unturned page on which the
    // boxes are stored.
    switch (NormalizeQuarterTurns(side - rotation))
    {
    case PageSideTop:
    {
        const double newTop = m.y - distance;
        // The old edge is needed for bleed and height, so t.y is set last. With media top 300,
        // distance 20, trim top 285, height 250 and bleed 3, the new top is 280, the bleed 3 + 285
        // - 280 = 8 and the height 245; the bottom edge stays at 35.
        bleed.top = std::max(0.0, bleed.top + t.y - newTop);
        t.height = std::max(0.0, t.height + newTop - t.y);
        t.y = newTop;
        break;
    }
    case PageSideRight:
    {
        const double newRight = m.x + m.width - distance;
        bleed.right = std::max(0.0, bleed.right + (t.x + t.width) - newRight);
        t.width = newRight - t.x;
        break;
    }
    case PageSideBottom:
    {
        // Only the height changes here, because y holds the top edge, which must not move.
        const double newBottom = m.y - m.height + distance;
        bleed.bottom = std::max(0.0, bleed.bottom + newBottom - (t.y - t.height));
        t.height = std::max(0.0, t.y - newBottom);
        break;
    }
    default:
    {
        const double newLeft = m.x + distance;
        // With media x 0, distance 4, trim x 10, width 170 and bleed 3, the bleed would be 3 + 4 -
        // 10 = -3 and is held at 0. The width becomes 176, so the right edge stays at 180.
        bleed.left = std::max(0.0, bleed.left + newLeft - t.x);
        t.width += t.x - newLeft;
        t.x = newLeft;
        break;
    }
    }
    bleedRounded = RoundToUnitPrecision(bleed, unit);
    trimRectRounded = RoundToUnitPrecision(trimRect, unit);
    return UpdateBoxesDiffer();
}

void SourcePage::ResetBoxes()
{
    // Exact and rounded values are copied in pairs, so no unit is needed and the two sets agree
    // without rounding again.
    trimRect = trimRectFromFile;
    trimRectRounded = trimRectFromFileRounded;
    bleed = bleedFromFile;
    bleedRounded = bleedFromFileRounded;
    boxesDiffer = false;
}

bool SourcePage::SetScale(double factor)
{
    // Returns true only when something changed. A page in another mode is switched to ScaleFixed
    // even if its factor is already the same; a blank page takes no scale.
    if (blank || (scaleMode == ScaleFixed && scale == factor))
        return false;
    scale = factor;
    scaleMode = ScaleFixed;
    return true;
}

void SourcePage::SetSpotColours(const Barvy& list)
{
    colours = Barvy();
    for (const Barva& colour : list.entries)
        if (!colour.IsProcessColour())
            colours.entries.Add(colour);
}

void SourcePage::ConvertUnit(int fromUnit, int toUnit)
{
    // Converts the exact values and rounds afterwards, since converting rounded ones would lose
    // precision with each change of unit. The file's own boxes are converted too, so that
    // ResetBoxes and the comparison stay in the same unit. The fixed boxes do not depend on the
    // unit.
    for (double* v : {&bleed.left, &bleed.right, &bleed.top, &bleed.bottom, &bleedFromFile.left, &bleedFromFile.right,
                      &bleedFromFile.top, &bleedFromFile.bottom})
        ConvertUnitInPlace(v, fromUnit, toUnit);
    for (FRect* r : {&trimRect, &trimRectFromFile, &mediaRect})
        for (double* v : {&r->x, &r->y, &r->width, &r->height})
            ConvertUnitInPlace(v, fromUnit, toUnit);
    RoundAll(toUnit);
}

bool SourcePage::UpdateBoxesDiffer()
{
    const FSides& a = bleedFromFileRounded;
    const FSides& b = bleedRounded;
    // Compares rounded copies, so a difference that vanishes at the unit's precision does not
    // count as an edit. Callers must refresh those copies first.
    const bool sameBleed = std::fabs(a.left - b.left) < 0.0001 && std::fabs(a.right - b.right) < 0.0001 &&
                           std::fabs(a.top - b.top) < 0.0001 && std::fabs(a.bottom - b.bottom) < 0.0001;
    boxesDiffer = !(trimRectRounded.IsEqual(trimRectFromFileRounded) && sameBleed);
    return boxesDiffer;
}

bool SourcePage::SetTag(bool add, int32_t tag)
{
    // The result tells whether the list changed: adding a tag already there or removing an absent
    // one gives false.
    const auto found = std::find(tags.begin(), tags.end(), tag);
    if (add)
    {
        if (found != tags.end())
            return false;
        tags.push_back(tag);
        return true;
    }
    if (found == tags.end())
        return false;
    // Lists read from job files may name an imposition twice; the page
    // must not stay assigned through the second entry.
    tags.erase(std::remove(found, tags.end(), tag), tags.end());
    return true;
}

bool SourcePage::AssignTagUnlessClaimed(int32_t tag, SkupStranMontazArray claims, int32_t groupId)
{
    if (tag != TagAllImpositions)
    {
        // A claim counts when it is for this group and the page already carries its montazId. The
        // page then loses tag instead of gaining it: with tags {5} and a claim of 5 on group 2,
        // asking for 7 in group 2 leaves {5}. TagAllImpositions skips the claims.
        for (const SkupStranMontaz& claim : claims)
        {
            if (claim.groupId != groupId)
                continue;
            if (std::find(tags.begin(), tags.end(), claim.montazId) == tags.end())
                continue;
            // As in SetTag, the result says whether the tags changed, so false does not tell
            // whether the page is assigned.
            return SetTag(false, tag);
        }
    }
    return SetTag(true, tag);
}

double FitFactor(bool includeBleed, double available, double gapBefore, double gapAfter, double size,
                 double bleedBefore, double bleedAfter)
{
    // size must not be 0; FitScalesOfSize checks that before calling.
    double r = available / size;
    if (!includeBleed)
        return r;
    double e = available;
    // A negative gap takes space away from the page itself, so the base factor is lowered before
    // bleeds are considered. Available 100, size 100 and one gap of -4 start from 0.96.
    if (gapBefore < 0)
    {
        e += gapBefore;
        r = e / size;
    }
    if (gapAfter < 0)
    {
        e += gapAfter;
        r = e / size;
    }
    // Lets the page with both bleeds fill the space and both gaps. Available 100, gaps of 5, size
    // 100 and bleeds of 3 give 110 / 106, about 1.038, instead of 1.
    r = std::max(r, (e + gapBefore + gapAfter) / (size + bleedBefore + bleedAfter));
    // If the gap is wider than the scaled bleed, the page may grow until that side alone is
    // filled. Gaps of 10 and 0 with the same sizes give 110 / 106 first and then 110 / 103, about
    // 1.068.
    if (gapBefore > r * bleedBefore)
        r = std::max(r, (e + gapBefore) / (size + bleedBefore));
    if (gapAfter > r * bleedAfter)
        r = std::max(r, (e + gapAfter) / (size + bleedAfter));
    return r;
}

bool SourcePage::FitsTarget(int defaultMode) const
{
    const auto isFitMode = [](int mode) { return mode == ScaleFit || mode == ScaleFill || mode == ScaleStretch; };
    // A blank page fits its target whatever its mode; the imposition's default mode counts only
    // for a page that leaves the choice to it.
    return blank || isFitMode(scaleMode) || (scaleMode == ScaleByImposition && isFitMode(defaultMode));
}

namespace
{
// The fit factors of a page whose turned size and bleeds the caller has:
// -1 for both when the page has no extent to fit.
void FitScalesOfSize(const FPoint& size, const FSides& bleeds, int mode, const FPoint& targetSize,
                     const FSides& gaps, bool includeBleed, double& sx, double& sy)
{
    // Avoids dividing by zero in FitFactor; ComputePlacement recognises the -1.
    if (size.x == 0 || size.y == 0)
    {
        sx = sy = -1.0;
        return;
    }
    sx = FitFactor(includeBleed, targetSize.x, gaps.left, gaps.right, size.x, bleeds.left, bleeds.right);
    sy = FitFactor(includeBleed, targetSize.y, gaps.top, gaps.bottom, size.y, bleeds.top, bleeds.bottom);
    // A 100 by 200 page in a 150 by 240 target without bleed has factors 1.5 and 1.2: ScaleFit
    // uses 1.2 for both, ScaleFill 1.5. Other modes keep both and may distort the page; a blank
    // page with a fixed scale also ends up here.
    if (mode == ScaleFit)
        sx = sy = std::min(sx, sy);
    else if (mode == ScaleFill)
        sx = sy = std::max(sx, sy);
}
} // namespace

void SourcePage::ComputeFitScales(double& sx, double& sy, int defaultMode, double defaultScale,
                                  const FPoint& targetSize, const FSides& gaps, bool includeBleed) const
{
    if (!FitsTarget(defaultMode))
    {
        sx = sy = scaleMode == ScaleFixed ? scale : defaultScale;
        return;
    }
    const int mode = scaleMode != ScaleByImposition ? scaleMode : defaultMode;
    // The -1 of a page without extent is passed on, so the caller has to test for it before
    // scaling.
    FitScalesOfSize(GetRotatedSize(), GetRotatedSides(), mode, targetSize, gaps, includeBleed, sx, sy);
}

FPoint SourcePage::ComputePlacement(int defaultMode, double defaultScale, const FPoint& targetSize,
                                    const FSides& gaps, bool includeBleed, FSides& sides, double& sx, double& sy,
                                    bool bleedSides) const
{
    // Every page of every position passes here on each layout step: the
    // turned size and bleeds are worked out once for the fit and the result.
    const FPoint size = GetRotatedSize();
    const FSides rotatedBleeds = GetRotatedSides();
    if (!FitsTarget(defaultMode))
        sx = sy = scaleMode == ScaleFixed ? scale : defaultScale;
    else
        FitScalesOfSize(size, rotatedBleeds, scaleMode != ScaleByImposition ? scaleMode : defaultMode,
                        targetSize, gaps, includeBleed, sx, sy);
    // Either the bleeds or the trim margins are returned in sides; the fit above uses the bleeds
    // in both cases.
    const FSides rotated = bleedSides ? rotatedBleeds : RotateSideValues(GetTrimMargins(), rotation, false);
    // The exact comparison works because -1 is assigned, not calculated. Such a page takes up the
    // whole target, with its sides unscaled.
    if (sx == -1.0)
    {
        sx = sy = 1.0;
        sides = rotated;
        return targetSize;
    }
    // The factors belong to the turned page, so the sides are turned first.
    sides = ScaleSidesXY(rotated, sx, sy);
    return size.Scale(sx, sy);
}

SourcePageArray::SourcePageArray(const SourcePageArray& other)
{
    AppendCopies(other);
}

SourcePageArray& SourcePageArray::operator=(const SourcePageArray& other)
{
    if (this != &other)
    {
        // The copy is complete before this list is touched, so an exception while copying leaves
        // the old pages in place.
        SourcePageArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void SourcePageArray::Add(const SourcePage& page, std::size_t n)
{
    // No exact reserve here: pages are mostly added one at a time, and an
    // exact reserve per call would defeat the vector's geometric growth.
    for (std::size_t i = 0; i < n; ++i)
        m_pages.push_back(std::make_unique<SourcePage>(page));
}

void SourcePageArray::Insert(const SourcePage& page, std::size_t index)
{
    // An index beyond the end appends the page.
    index = std::min(index, m_pages.size());
    m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(index), std::make_unique<SourcePage>(page));
}

void SourcePageArray::RemoveAt(std::size_t index)
{
    // An index out of range is ignored. Removing a page destroys it, so pointers to it must not be
    // used afterwards.
    if (index < m_pages.size())
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(index));
}

void SourcePageArray::Clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
}

void SourcePageArray::AppendCopies(const SourcePageArray& other)
{
    if (&other == this)
    {
        // Appending to the vector while looping over it would invalidate the loop. The copy is a
        // different object, so the nested call takes the normal path.
        const SourcePageArray copy(other);
        AppendCopies(copy);
        return;
    }
    m_pages.reserve(m_pages.size() + other.m_pages.size());
    for (const auto& page : other.m_pages)
        m_pages.push_back(std::make_unique<SourcePage>(*page));
}
