/*
 * Works out where a source page lands inside its position and uses that one computation for
 * export, for measuring overhang and for the canvas. ComputePlacement works in unmirrored sheet
 * coordinates: it scales the page in its own orientation, turns and aligns it, tests for oversize
 * and then applies the thickness shift. Callers seed the PagePlacement with the position
 * rectangle, which the computation reads from trimRect and later overwrites. Mirroring of the back
 * comes afterwards: PlaceOnSheet does it with mirrorExtent, Draw leaves it to the view's screen
 * conversion. Both also read the stored bleedrect, which must match the current rectangle and
 * bleeds before they run.
 */
#include "Pozice.h"

#include "CArchy.h"
#include "CanvasLabels.h"
#include "DrawPrimitives.h"
#include "MessageText.h"
#include "MontazView.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "QuarterTurns.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <algorithm>

#include <wx/dc.h>

namespace
{

// How far a bleed reaches into the position: -3 gives 3, while 0 and positive bleeds give 0.
double InwardPart(double value)
{
    return value < 0 ? -value : 0.0;
}

// The inverse of RotateSideValues (code, mirror): from the position's sides
// back to the sides of the page in its own orientation.
FSides SidesInPageOrientation(const FSides& sides, int code, bool mirror)
{
    if (!mirror)
        return UnrotateSideValues(sides, code);
    // Mirroring reverses the sense of a turn, so quarter codes 1 and 3 trade places once left and
    // right are swapped; 0 and 2 stay as they are.
    const int turned = code == 1 ? 3 : (code == 3 ? 1 : code);
    return UnrotateSideValues(SwapLeftRight(sides), turned);
}

// One axis of the alignment: where the trim box starts along it.
struct AlignAxis
{
    double start;  // the position's left (top) edge
    double length; // its width (height)
    double placed; // the page's placed width (height)
    double bleedBefore;
    double bleedAfter;
    double marginBefore; // the page's content beyond its trim box
    double marginAfter;
};

// Serves both axes: 0 aligns to the left or top edge, 2 to the right or bottom edge, and any other
// code centres. The result is the start of the trim box, not of the content around it.
double AlignedStart(int alignment, bool bleedAware, const AlignAxis& a)
{
    if (alignment == 0)
    {
        // An inward bleed pushes the page in: start 100 with bleed -3 gives 103. With bleed 5 and
        // a margin of 2, the branch after it gives 97, so the content begins at 95, exactly on the
        // bleed edge.
        if (bleedAware && a.bleedBefore < 0)
            return a.start - a.bleedBefore;
        // Let the content reach the bleed edge when the bleed is wider than
        // what the page brings of its own.
        if (bleedAware && a.bleedBefore > a.marginBefore)
            return a.start - (a.bleedBefore - a.marginBefore);
        return a.start;
    }
    if (alignment == 2)
    {
        // Measured from the far edge: start 100, length 200 and placed 180 give 120. A bleed of -3
        // pulls that back to 117; a bleed of 5 with a margin of 2 moves it on to 123, so the
        // content ends at 305, on the bleed edge.
        double start = a.start + a.length - a.placed;
        if (bleedAware && a.bleedAfter < 0)
            start += a.bleedAfter;
        else if (bleedAware && a.bleedAfter > a.marginAfter)
            start += a.bleedAfter - a.marginAfter;
        return start;
    }
    if (!bleedAware)
        return a.start + (a.length - a.placed) / 2;

    // Negative bleeds alone shrink the inner rectangle. Start 100, length 200 and bleeds -4 and 2
    // leave 104 to 300; a page of 190 fits there and is centred at 107.
    const double innerStart = a.start + InwardPart(a.bleedBefore);
    const double innerLength = a.length - InwardPart(a.bleedBefore) - InwardPart(a.bleedAfter);
    const double centred = innerStart + (innerLength - a.placed) / 2;
    if (a.placed <= innerLength)
        return centred;

    // Larger than the inner rectangle: use the bleed on the side where the
    // content falls short, as far as the content allows.
    const double bleedStart = a.start - a.bleedBefore;
    const double bleedEnd = a.start + a.length + a.bleedAfter;
    // The centred content is compared with the bleed edges at both ends. The start moves when one
    // end falls short and the other reaches past; if both fall short or both reach past, the page
    // stays centred.
    const double contentStart = centred - a.marginBefore;
    const double contentEnd = centred + a.placed + a.marginAfter;
    double start = centred;
    if (contentStart > bleedStart && contentEnd > bleedEnd)
    {
        // Moves back by the smaller distance that brings one end of the content onto its bleed
        // edge. Position 0 to 100, bleeds 3, placed 102, margins 0 and 5: centred at -1, the
        // content of 107 exceeds the span of 106, so the start becomes -3. The page would then end
        // at 99, and the check further down settles it at -2.
        if (a.marginBefore + a.placed + a.marginAfter < bleedEnd - bleedStart)
            start = bleedEnd - a.placed - a.marginAfter;
        else
            start = bleedStart + a.marginBefore;
    }
    else if (contentStart < bleedStart && contentEnd < bleedEnd)
    {
        // The mirror case, moving forward. With margins 5 and 0 in the same example the start goes
        // from -1 to 1, and the last check brings it back to 0.
        start = bleedEnd - a.placed - a.marginAfter;
        if (start - a.marginBefore > bleedStart)
            start = bleedStart + a.marginBefore;
    }
    // The trim box never uncovers the inner rectangle.
    if (start + a.placed < innerStart + innerLength)
        start = innerStart + innerLength - a.placed;
    // Cannot undo the check before it: the page is longer than the inner rectangle here, so a
    // start at innerStart still covers the far edge.
    if (start > innerStart)
        start = innerStart;
    return start;
}

// Negative sides pull their edge inward: a left of -3 moves x right by 3 and narrows the width by
// 3. The size is not limited at 0.
FRect GrownBy(const FRect& r, const FSides& s)
{
    return FRect{r.x - s.left, r.y - s.top, r.width + s.left + s.right,
                 r.height + s.top + s.bottom};
}

// Stretches one axis of a rectangle by factor about anchor.
void StretchRect(FRect& r, bool horizontal, double anchor, double factor)
{
    // References into r, so the assignments below change the chosen axis in place and leave the
    // other one alone.
    double& start = horizontal ? r.x : r.y;
    double& size = horizontal ? r.width : r.height;
    // The anchor stays put: start 110, size 50, anchor 100 and factor 1.1 give start 111 and size
    // 55. A negative factor ends in size 0.
    start = anchor + (start - anchor) * factor;
    size = std::max(0.0, size * factor);
}

// Counts on from 'A', so 0 gives A and 2 gives C. Draw calls it with groups of 0 and up.
wxString GroupLetter(int groupId)
{
    return wxString(wxUniChar(static_cast<wxUniChar::value_type>('A' + groupId)));
}

// A mirrored rectangle is taken to have x at its right edge with a positive width: x 300 and width
// 80 become x 220. Preview drawing and clipping need the left edge.
wxRect Normalised(const wxRect& screen, bool mirrored)
{
    wxRect r = screen;
    if (mirrored)
        r.x -= r.width;
    return r;
}

} // namespace

void Pozice::ComputePlacement(const SourcePage& page, double shift, bool shiftByScaling,
                              int scaleMode, bool bleedAware, double scaleValue, bool back,
                              bool cropToBleed, PagePlacement& result) const
{
    // Copied first, because the same field receives the finished trim box at the end.
    const FRect position = result.trimRect;
    const int rotation = NormalizeQuarterTurns(GetSideRotation(back));
    const bool quarter = rotation % 2 != 0;

    // The page is scaled in its own orientation, so a quarter turn swaps the target: a position of
    // 210 by 297 offers the page 297 by 210.
    const FPoint target =
        quarter ? FPoint(position.height, position.width) : FPoint(position.width, position.height);
    // The current bleeds, whether posautobleed is on or off.
    const FSides bleeds(posbleedleft, posbleedright, posbleedtop, posbleedbottom);
    FSides pageSides;
    double sx = 1.0;
    double sy = 1.0;
    const FPoint size = page.ComputePlacement(scaleMode, scaleValue, target,
                                              SidesInPageOrientation(bleeds, rotation, back),
                                              bleedAware, pageSides, sx, sy, cropToBleed);
    // From here on size and margins follow the position's axes, while sx and sy stay on the page's
    // own axes.
    FPoint placed = size.Rotated(rotation);
    const FSides m = RotateSideValues(pageSides, rotation, back);

    const double left = AlignedStart(posalignhoriz, bleedAware,
                                     AlignAxis{position.x, position.width, placed.x, bleeds.left,
                                               bleeds.right, m.left, m.right});
    const double top = AlignedStart(posalignvert, bleedAware,
                                    AlignAxis{position.y, position.height, placed.y, bleeds.top,
                                              bleeds.bottom, m.top, m.bottom});

    // A negative placed size gives an empty trim box here, though placed itself keeps its sign.
    FRect trim{left, top, std::max(0.0, placed.x), std::max(0.0, placed.y)};
    FRect content = GrownBy(trim, m);
    // On the back the origin is the right edge, because mirroring turns it into the left one. Trim
    // x 20 and width 100 give 120; with a mirror extent of 500 that becomes 380, where the
    // mirrored box starts.
    FPoint origin(back ? trim.x + trim.width : trim.x, trim.y);

    // Tested before the thickness shift, so a page that leaves the limit through the shift alone
    // is not flagged. When bleeds count, a negative one narrows the limit.
    const double tolerance = GetPickTolerance() / 2;
    const FRect limit = bleedAware ? GrownBy(position, bleeds) : position;
    if (trim.x < limit.x - tolerance || trim.x + trim.width > limit.x + limit.width + tolerance ||
        trim.y < limit.y - tolerance || trim.y + trim.height > limit.y + limit.height + tolerance)
        result.oversize = PageOversize;

    // Codes 1 to 4 mean right, left, down and up for a positive shift. Codes 0 and 5 leave the
    // page where alignment put it.
    if (posshift >= 1 && posshift <= 4)
    {
        const bool horizontal = posshift <= 2;
        if (!shiftByScaling)
        {
            const double distance = (posshift == 1 || posshift == 3) ? shift : -shift;
            const double dx = horizontal ? distance : 0.0;
            const double dy = horizontal ? 0.0 : distance;
            trim = trim.Offset(dx, dy);
            content = content.Offset(dx, dy);
            origin = origin + FPoint(dx, dy);
        }
        else
        {
            const double length = horizontal ? position.width : position.height;
            // A position without extent along the axis has nothing to stretch.
            if (length > 0)
            {
                // Length 200 and shift -2 give 0.99. The factor comes from the position's length,
                // not the page's, so a smaller page changes by proportionally less.
                const double factor = (length + shift) / length;
                double& placedAlong = horizontal ? placed.x : placed.y;
                // A negative shift larger than the length makes the factor negative. A positive
                // placed size and its scale then keep their values, while the rectangles below
                // shrink to nothing.
                if (placedAlong * factor >= 0)
                {
                    placedAlong *= factor;
                    // The page's own axes are turned against the position's.
                    const bool pageX = horizontal != quarter;
                    (pageX ? sx : sy) *= factor;
                }
                // The edge that stays fixed, opposite to the shift direction. Code 2 on a position
                // from 100 to 300 anchors at 300, so with factor 0.99 a trim box starting at 100
                // starts at 102.
                double anchor = 0.0;
                switch (posshift)
                {
                case 1:
                    anchor = position.x;
                    break;
                case 2:
                    anchor = position.x + position.width;
                    break;
                case 3:
                    anchor = position.y;
                    break;
                default:
                    anchor = position.y + position.height;
                    break;
                }
                StretchRect(trim, horizontal, anchor, factor);
                StretchRect(content, horizontal, anchor, factor);
                // The origin has to follow the stretch by itself; on the back it is the right
                // edge, which the new trim.x would not give.
                double& originAlong = horizontal ? origin.x : origin.y;
                originAlong = anchor + (originAlong - anchor) * factor;
            }
        }
    }

    result.placedSize = placed;
    result.scaleX = sx;
    result.scaleY = sy;
    result.trimRect = trim;
    result.contentRect = content;
    result.origin = origin;
    // The margins before any stretch; contentRect holds the stretched extent.
    result.margins = m;
}

bool Pozice::PlaceOnSheet(int32_t requestor, int unit, const FPoint& sheetOrigin,
                          const PageGroups& groups, int pageIndex, bool back, double shift,
                          bool shiftByScaling, int scaleMode, bool bleedAware, double scaleValue,
                          double mirrorExtent, bool cropToBleed) const
{
    // A blank position reports group -1 and leaves here as well.
    const int group = GetPageGroup(back);
    if (group < 0 || pageIndex < 0)
        return false;
    const SourcePage& page = groups.GetPage(group, pageIndex);
    if (page.isDefault)
        return false;

    PagePlacement placement(GetRect());
    ComputePlacement(page, shift, shiftByScaling, scaleMode, bleedAware, scaleValue, back,
                     cropToBleed, placement);

    // Clipped before mirroring, because contentRect and bleedrect are both unmirrored; afterwards
    // x 20 and width 100 become x 380 for an extent of 500.
    FRect clip = placement.contentRect;
    clip.ClipTo(bleedrect, unit);
    if (back)
        clip.x = mirrorExtent - (clip.x + clip.width);

    int rotation = GetOutputRotation(GetSideRotation(back), page.GetRotation(), back);
    const double ox = placement.origin.x;
    const double oy = placement.origin.y;
    const double wp = placement.placedSize.x;
    const double hp = placement.placedSize.y;
    const double mx = mirrorExtent - ox;
    FPoint origin;
    // Picks the corner of the placed box at which the turned page has its origin. For a box at 20,
    // 30 of 100 by 50, code 1 gives 120, 30 on the front; on the back with extent 500 it gives
    // 380, 80. That is the corner code 3 uses on the front, which is why the back swaps codes 1
    // and 3 along with it.
    switch (rotation)
    {
    case 1:
        origin = back ? FPoint(mx, oy + hp) : FPoint(ox + wp, oy);
        if (back)
            rotation = 3;
        break;
    case 2:
        origin = back ? FPoint(mx + wp, oy + hp) : FPoint(ox + wp, oy + hp);
        break;
    case 3:
        origin = back ? FPoint(mx + wp, oy) : FPoint(ox, oy + hp);
        if (back)
            rotation = 1;
        break;
    default:
        origin = back ? FPoint(mx, oy) : FPoint(ox, oy);
        break;
    }

    const FRect trim = page.GetPageRect();
    const FSides sides = page.GetBoxMargins(cropToBleed);
    // Here the top margin is added to y, unlike in GrownBy: the page's own y points up and y holds
    // the top edge. With y 800 and a top margin of 10 the box starts at 810.
    const FRect media{trim.x - sides.left, trim.y + sides.top,
                      trim.width + sides.left + sides.right,
                      trim.height + sides.top + sides.bottom};

    QueuePlaceOnSheet(requestor, unit, sheetOrigin, page, origin, FPoint(trim.x, trim.y),
                      placement.scaleX, placement.scaleY, rotation, clip, media, cropToBleed);
    return true;
}

FSides Pozice::GetPageOverhang(bool back, const PageGroups& groups, int pageIndex, double shift,
                               int scaleMode, bool bleedAware, double scaleValue,
                               bool cropToBleed) const
{
    const int group = GetPageGroup(back);
    if (group < 0 || pageIndex < 0)
        return FSides();
    const SourcePage& page = groups.GetPage(group, pageIndex);
    if (page.isDefault)
        return FSides();

    const FRect position = GetRect();
    PagePlacement placement(position);
    // The thickness shift is applied as a move, not as scaling, so it adds to the overhang on one
    // side and reduces it on the other.
    ComputePlacement(page, shift, false, scaleMode, bleedAware, scaleValue, back, cropToBleed,
                     placement);
    const FRect& c = placement.contentRect;
    // Position 0 to 100 and content from -3 to 98 give 3 on the left and 0 on the right.
    return FSides(std::max(0.0, position.x - c.x),
                  std::max(0.0, (c.x + c.width) - (position.x + position.width)),
                  std::max(0.0, position.y - c.y),
                  std::max(0.0, (c.y + c.height) - (position.y + position.height)));
}

int Pozice::GetPageTopSide(bool back) const
{
    // Follow the page's top edge the way its margins are turned.
    const FSides turned =
        RotateSideValues(FSides(0, 0, 1, 0), NormalizeQuarterTurns(GetSideRotation(back)), back);
    // Whichever side now holds the marker 1 is where the top went; if it is none of these three,
    // it stayed at the top.
    if (turned.right != 0)
        return 1;
    if (turned.bottom != 0)
        return 2;
    if (turned.left != 0)
        return 3;
    return 0;
}

FRect Pozice::SplitLabelStrip(FRect& area, double thickness, bool back) const
{
    const int side = GetPageTopSide(back);
    const bool horizontal = side == 0 || side == 2;
    const double available = horizontal ? area.height : area.width;
    // The inner max keeps the upper bound from dropping below 0, as std::clamp requires. A strip
    // thicker than the area takes the whole of it.
    const double inward = std::clamp(thickness, 0.0, std::max(0.0, available));
    double bleed = 0.0;
    switch (side)
    {
    case 0:
        bleed = posbleedtop;
        break;
    case 1:
        bleed = posbleedright;
        break;
    case 2:
        bleed = posbleedbottom;
        break;
    default:
        bleed = posbleedleft;
        break;
    }
    const double outward = std::max(0.0, bleed) / 3;

    // Starts as a copy so that the extent along the strip carries over. Area y 100, height 200,
    // thickness 12 and top bleed 3 give a strip from 99 with height 13, and the area keeps y 112
    // and height 188.
    FRect strip = area;
    switch (side)
    {
    case 0:
        strip.y = area.y - outward;
        strip.height = inward + outward;
        area.y += inward;
        area.height -= inward;
        break;
    case 1:
        strip.x = area.x + area.width - inward;
        strip.width = inward + outward;
        area.width -= inward;
        break;
    case 2:
        strip.y = area.y + area.height - inward;
        strip.height = inward + outward;
        area.height -= inward;
        break;
    default:
        strip.x = area.x - outward;
        strip.width = inward + outward;
        area.x += inward;
        area.width -= inward;
        break;
    }
    return strip;
}

void Pozice::Draw(wxDC& dc, const MontazView& view, const PageGroups& groups,
                  const PositionDrawOptions& options) const
{
    if (IsPositionDrawingSuspended())
        return;
    const bool back = options.back;
    // Left false when the back is drawn with frontOnly; side-dependent choices such as selection
    // and page group still follow back.
    const bool mirrored = back && !options.frontOnly;
    auto toScreen = [&](const FRect& r)
    {
        wxRect out;
        view.ToScreenRectEdges(out, r, back, options.frontOnly, options.sheetWidth);
        return out;
    };

    FRect area = GetRect();
    if (options.freeLayout)
        area = area.Intersection(bleedrect);
    const wxRect bleedScreen = toScreen(bleedrect);
    const wxRect positionScreen = toScreen(GetRect());

    // Dividing by the scale keeps the strip equally thick on screen at every zoom. Without a
    // positive scale the strip has no inward part.
    const double thickness = view.scale > 0 ? LabelStripPixels / view.scale : 0.0;
    // Shrinks area, so areaScreen must be converted after this call.
    const FRect strip = SplitLabelStrip(area, thickness, back);
    const wxRect areaScreen = toScreen(area);
    const wxRect stripScreen = toScreen(strip);
    // Labels read along the page's top edge.
    const int orientation = (4 - GetPageTopSide(back)) % 4;

    const int group = GetPageGroup(back);
    const SourcePage* page = nullptr;
    if (group >= 0 && options.pageIndex >= 0)
    {
        const SourcePage& found = groups.GetPage(group, options.pageIndex);
        if (!found.isDefault)
            page = &found;
    }
    const bool selected = back ? selectedback : selectedfront;
    const bool current = iscurrent && iscurrentback == back;
    const bool dropTarget = (droptarget && droptargetback == back) ||
                            (options.dropOnSelection && selected);

    wxString label;
    if (page == nullptr)
    {
        if (bleedScreen != positionScreen)
            DrawUiBox(dc, bleedScreen, 22, mirrored, false, false, false);
        DrawUiBox(dc, areaScreen, 4, mirrored, false, false, false);
        // One mark at most, with the drop target before the current position and that before the
        // selection.
        int mark = 0;
        if (dropTarget)
            mark = 12;
        else if (current)
            mark = 19;
        else if (selected)
            mark = 9;
        if (mark != 0)
            DrawUiBox(dc, areaScreen, mark, mirrored, false, false, true);
        label = GetText(TXT_DRAW_EMPTY);
        if (options.showLetters && group >= 0 && options.pageIndex >= 0)
            label = GroupLetter(group) + wxS(" - ") + label;
    }
    else
    {
        if (page->blank)
            label = GetText(TXT_DRAW_EMPTYPAGE);
        else
        {
            label = wxString::Format(wxS("%i"), options.pageIndex + 1);
            if (options.showLetters)
                label = GroupLetter(group) + label;
        }

        const PlacementOptions& p = options.placement;
        // Seeded with the full rectangle even in a free layout, so the page lands where the export
        // puts it.
        PagePlacement placement(GetRect());
        ComputePlacement(*page, options.shift, p.shiftByScaling, p.scaleMode, p.bleedAware,
                         p.scaleValue, back, p.cropToBleed, placement);
        FRect trim = placement.trimRect;
        FRect content = placement.contentRect;
        if (options.freeLayout)
        {
            // Cuts what is shown to the bleed rectangle; the oversize flag was settled before and
            // is not affected.
            trim = trim.Intersection(bleedrect);
            content = content.Intersection(bleedrect);
        }

        // Later assignments win: drop target over current over selected over oversize. A selected
        // page that is too large therefore shows the selection frame.
        int frame =
            selected ? 10 : (placement.oversize != 0 ? 15 : (options.showThumbnails ? 20 : 5));
        if (current)
            frame = 19;
        if (dropTarget)
            frame = 12;

        // Compared in screen pixels, so a bleed too small to show at this zoom gets no box.
        if (bleedScreen != positionScreen)
            DrawUiBox(dc, bleedScreen, 22, mirrored, false, false, false);
        DrawUiBox(dc, toScreen(content), options.showThumbnails ? 21 : 8, mirrored, false, false,
                  false);
        const wxRect trimScreen = toScreen(trim);
        const PagePreviewDrawer drawer = GetPagePreviewDrawer();
        if (options.showThumbnails && drawer != nullptr && !page->blank)
        {
            PagePreviewRequest request;
            request.page = page;
            request.unit = groups.GetUnit();
            request.pageRect = Normalised(trimScreen, mirrored);
            int turn = GetOutputRotation(GetSideRotation(back), page->GetRotation(), back);
            // A half turn more exchanges 1 and 3, the same swap that PlaceOnSheet makes for the
            // back.
            if (back && turn % 2 != 0)
                turn = (turn + 2) % 4;
            request.rotation = turn;
            request.mirror = mirrored;
            const wxRect visible = options.visibleArea.IsEmpty()
                                       ? request.pageRect
                                       : options.visibleArea.Intersect(request.pageRect);
            request.renderRect = request.pageRect;
            // The cast comes before the multiplication, since 50000 by 50000 pixels would overflow
            // an int.
            const double pixels =
                static_cast<double>(request.pageRect.width) * request.pageRect.height;
            // Counts three bytes per pixel. Above the limit just the visible part plus a margin is
            // rendered, cut to the page, so zooming in does not build a huge image.
            if (pixels * 3 > LargePreviewBytes)
                request.renderRect =
                    wxRect(visible).Inflate(PreviewRenderMargin).Intersect(request.pageRect);
            if (!visible.IsEmpty())
            {
                // Limits drawing to the visible part until the end of this block, where its
                // destructor lifts the clipping again.
                wxDCClipper clipper(dc, visible);
                drawer(dc, request);
            }
        }
        // Drawn after the preview, which would otherwise cover the frame.
        DrawUiBox(dc, trimScreen, frame, mirrored, options.showThumbnails, false, true);
    }

    DrawUiBox(dc, stripScreen, 30, mirrored, false, false, false);
    AddNumberLabel(label, orientation, stripScreen, 0, false, mirrored, false);

    if (options.showShifts && posshift >= 1 && posshift <= 4)
    {
        // Arrow codes: 1 left, 2 right, 3 up, 4 down.
        static const int arrows[] = {0, 2, 1, 4, 3};
        // Centred in what the label strip left over: an area of 90 by 60 gives a box of 20, set in
        // by 35 and 20.
        const double side = std::min(area.width, area.height) / 3;
        const FRect box{area.x + (area.width - side) / 2, area.y + (area.height - side) / 2, side,
                        side};
        // The table turns shift codes into arrow codes that point the way ComputePlacement moves
        // the page; entry 0 just fills the index, as the condition above excludes it.
        DrawEdgeArrow(dc, arrows[posshift], toScreen(box), mirrored);
    }

    // Shown when the sheet's page number differs from the page index; a negative number means
    // there is none to show. Both count from 0.
    if (options.pageNumber >= 0 && options.pageNumber != options.pageIndex)
    {
        // Counting from the end applies in booklet layouts alone; elsewhere the side's flag is
        // ignored.
        const bool fromEnd = options.bookletLayout && (back ? posbackfromend : posfrontfromend);
        wxString number;
        if (!fromEnd)
            number = FormatMsgInt(GetText(TXT_DRAW_PAGENUM), options.pageNumber + 1);
        else if (options.pageNumber == 0)
            number = GetText(TXT_DRAW_LAST);
        else
            number = FormatMsgInt(GetText(TXT_DRAW_FROMEND), options.pageNumber + 1);
        AddInfoLabel(wxS("(") + number + wxS(")"), orientation, areaScreen, 0, mirrored);
    }
}

void Pozice::DrawOnSheet(wxDC& dc, const MontazView& view, const PageGroups& groups,
                         const PCstrany& entry, PositionDrawOptions options) const
{
    // options is a copy, so the caller's record stays unchanged. Its back flag must already be
    // set, because it picks the side of the entry to read.
    options.pageIndex = entry.GetPageReference(options.back);
    options.pageNumber = entry.GetPageNumber(options.back);
    Draw(dc, view, groups, options);
}
