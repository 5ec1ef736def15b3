// Selecting custom marks on the canvas: which mark lies under a point or
// inside a rubber band, which handle of the selection is under the cursor,
// and the frames and handles drawn around the selected marks.
//
// Rectangles are the placed rectangles the last drawing stored for each
// placement and side, in sheet coordinates; handles are found in window
// pixels as the canvas draws them.

#include "Krizky.h"

#include "CArchy.h"
#include "CustomLinked.h"
#include "CustomMarkCommands.h"
#include "CustomMarkGeometry.h"
#include "CustomMarkRects.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "Montaz.h"
#include "MontazView.h"
#include "OwningArray.h"
#include "PredvolbyData.h"
#include "Pozice.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include "ThreadStock.h"

namespace
{
constexpr double Pi = 3.14159265358979323846;
// Overlap and touching tolerance in document units.
constexpr double Tolerance = 0.0005;

// The sizes here are window pixels fitted to the display, so they keep their look at every zoom
// and have to pass through ToUnits before they are compared with sheet coordinates.
int HandleSize()
{
    return ScaleForFont(4, 0.8f);
}
int HandleGap()
{
    return ScaleForFont(2, 0.8f);
}
int HandleExtra()
{
    return GetHiDpiScaled(2);
}
// The hit margin of a mark in pixels.
int MarginPixels(bool selected)
{
    // A selected mark reaches out to its handles, which stand outside its rectangle. With a handle
    // of 4 and a gap of 2 this makes 7 pixels; an unselected mark gets 1.
    return selected ? HandleSize() / 2 + HandleGap() + 3 : 1;
}

// A view without a scale gives no margin, which avoids a division by zero.
double ToUnits(double pixels, const MontazView& view)
{
    return view.scale > 0.0 ? pixels / view.scale : 0.0;
}

FRect Grown(const FRect& r, double d)
{
    return FRect(r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d);
}

// Widened, centred, to at least size in each direction.
FRect Widened(const FRect& r, double size)
{
    FRect out = r;
    if (out.width < size)
    {
        out.x -= (size - out.width) / 2;
        out.width = size;
    }
    if (out.height < size)
    {
        out.y -= (size - out.height) / 2;
        out.height = size;
    }
    return out;
}

// The edges count as inside, so even a rectangle without width or height contains its own points.
bool Contains(const FRect& r, const FPoint& p)
{
    return p.x >= r.x - Tolerance && p.x <= r.x + r.width + Tolerance && p.y >= r.y - Tolerance &&
           p.y <= r.y + r.height + Tolerance;
}

// Touching counts as overlapping, within the tolerance. A rectangle of zero size works as a point,
// which HitTestMark uses to find the half of a strip that was hit.
bool Overlaps(const FRect& a, const FRect& b)
{
    return a.x <= b.x + b.width + Tolerance && b.x <= a.x + a.width + Tolerance &&
           a.y <= b.y + b.height + Tolerance && b.y <= a.y + a.height + Tolerance;
}

// A sheet point in the mark's own frame: turned about the origin by minus
// the angle (degrees, counter-clockwise on the sheet).
FPoint IntoMarkFrame(const FPoint& p, const FPoint& origin, double degrees)
{
    // Turning the point back lets the tests use the unturned stored rectangle. With 90 degrees
    // about (0, 0), the point (0, -10) becomes (10, 0).
    const double a = degrees * Pi / 180.0;
    const double x = p.x - origin.x;
    const double y = p.y - origin.y;
    return FPoint(origin.x + x * std::cos(a) - y * std::sin(a),
                  origin.y + x * std::sin(a) + y * std::cos(a));
}

// The exact reverse of IntoMarkFrame, for bringing a handle's place back to the sheet: with 90
// degrees about (0, 0), (10, 0) becomes (0, -10).
FPoint OutOfMarkFrame(const FPoint& p, const FPoint& origin, double degrees)
{
    const double a = degrees * Pi / 180.0;
    const double x = p.x - origin.x;
    const double y = p.y - origin.y;
    return FPoint(origin.x + x * std::cos(a) + y * std::sin(a),
                  origin.y - x * std::sin(a) + y * std::cos(a));
}

// Where a handle of the first ring sits on a rectangle: 0 near, 1 middle,
// 2 far, horizontally and vertically.
void HandlePlace(int code, int& h, int& v)
{
    // The codes are single bits going clockwise from the top-left corner, so 16 is the
    // bottom-right corner and 128, which falls to the default, the middle of the left edge. Being
    // bits, they can be joined in a handle mask.
    switch (code)
    {
    case 1:
        h = 0, v = 0;
        break;
    case 2:
        h = 1, v = 0;
        break;
    case 4:
        h = 2, v = 0;
        break;
    case 8:
        h = 2, v = 1;
        break;
    case 16:
        h = 2, v = 2;
        break;
    case 32:
        h = 1, v = 2;
        break;
    case 64:
        h = 0, v = 2;
        break;
    default:
        h = 0, v = 1;
        break;
    }
}

// One placement of a mark that shows on the side.
struct Placement
{
    // A position number, or -1 for the sheet and -2 for the trim box, as in the drawing.
    int index = -1;
    bool turned = false;
    double angle = 0.0;
    FRect rect;
    // The point the mark turns about: its top-left point on the current
    // sheet.
    FPoint origin;
};

// The context of a canvas query.
struct SideQuery
{
    // The view and the imposition are borrowed, so a query must not outlive them. Sheets count
    // from 1. The sheet width matters just for window coordinates, so queries that look for no
    // handles pass 0.
    const MontazView* view = nullptr;
    int sideFlags = 0;
    int sheetNumber = 1;
    bool groups = false;
    bool back = false;
    double sheetWidth = 0.0;
    Montaz* montaz = nullptr;
};

// Walks the placements of a mark that show on the side, as the drawing
// does: the sheet, the trim box, or every position. visit answers true to
// stop the walk.
bool ForEachPlacement(const CustomMark& mark, const SideQuery& q,
                      const std::function<bool(const Placement&)>& visit, int only = -3)
{
    // This walk has to choose the same placements and turns as DrawCustomMarks, or a click would
    // miss what is seen. It answers true when visit stopped it. With only at 0 or more it visits
    // that position alone, which rules out marks on the sheet or the trim box.
    const Montaz& montaz = *q.montaz;
    const int positionCount = static_cast<int>(montaz.GetPositionCount());
    const uint32_t sideMask = static_cast<uint32_t>(q.sideFlags) | (q.back ? 2u : 1u);
    const int start = mark.IsOnSheet() ? -1 : (mark.IsOnTrim() ? -2 : 0);
    for (int p = start; p < 0 || p < positionCount; ++p)
    {
        const bool single = p < 0;
        if (only >= 0 && p != only)
        {
            if (single)
                break;
            continue;
        }
        int pageRef = -1;
        if (p >= 0 && q.sheetNumber >= 1 && q.sheetNumber <= montaz.sheets.GetSheetCount())
        {
            pageRef = montaz.sheets.GetPage(q.sheetNumber, p, q.back);
            pageRef = pageRef < 0 ? (pageRef | (1 << 30)) : (pageRef & ~(1 << 30));
        }
        if (mark.IsShownOn(sideMask, p, q.sheetNumber, q.groups, pageRef))
        {
            const bool facing = p >= 0 && mark.alignOnBooklet && montaz.IsOddPageAt(p, q.back);
            const int positionTurn = p >= 0 ? montaz.GetPositionRotation(p, q.back) : 0;
            const int inherited = mark.RotatesWithPage() ? positionTurn : 0;
            Placement place;
            place.index = p;
            place.rect = mark.positions.GetRect(p, q.back);
            // The turn is worked out anew because the store holds rectangles and no angles.
            place.turned = mark.GetRotationStep(inherited, positionTurn, facing) != 0;
            place.angle = place.turned ? mark.GetRotationAngle(inherited, positionTurn, facing) : 0.0;
            place.origin = FPoint(place.rect.x, place.rect.y);
            if (place.turned)
            {
                // The stored corner will not do as the turning point: the drawing grew the
                // rectangle of an outlined mark by half its stroke, while the mark turns about its
                // placed corner. So the place is computed again from the frame.
                const FRect frame = p == -1   ? montaz.GetSheetRect()
                                    : p == -2 ? montaz.GetTrimBoxRect(false)
                                              : montaz.GetPosition(static_cast<unsigned>(p)).GetRect();
                place.origin = GetMarkPosition(mark, montaz, montaz.GetCurrentSheetClamped(), p,
                                               q.back, frame, inherited);
            }
            if (visit(place))
                return true;
        }
        if (single)
            break;
    }
    return false;
}

// The kinds that turn in the canvas's tests.
bool TurnsOnCanvas(const CustomMark& mark)
{
    // A cross is drawn without its angle, so the point must not be turned for it either.
    if (mark.kind == CustomMark::KindCross)
        return false;
    return !(mark.kind == CustomMark::KindRectangle && mark.sizedToFrame);
}

// A sheet x and y in window pixels, unrounded.
double WindowX(double x, const MontazView& view, bool back, double sheetWidth)
{
    // The back lies mirrored to the right of the front, beyond the gap. At scale 0.5, gap 20,
    // sheet width 1000 and origin 0, x = 100 gives 970. DrawSideMark uses the same sum, and the
    // two must agree.
    if (back)
        return 2 * sheetWidth * view.scale + view.gap - x * view.scale + view.originX;
    return x * view.scale + view.originX;
}

double WindowY(double y, const MontazView& view)
{
    return y * view.scale + view.originY;
}

// The placed rectangle in window pixels (on the back its screen left edge).
wxRect WindowRect(const FRect& r, const MontazView& view, bool back, double sheetWidth)
{
    wxRect out;
    out.width = static_cast<int>(std::floor(r.width * view.scale + 0.5));
    out.height = static_cast<int>(std::floor(r.height * view.scale + 0.5));
    out.x = static_cast<int>(std::floor(WindowX(r.x, view, back, sheetWidth) + 0.5));
    // On the back the sheet's left edge is the right one on the screen. With the numbers above and
    // a width of 40, that edge is at 970, the width is 20 pixels and the result starts at 950.
    if (back)
        out.x -= out.width;
    out.y = static_cast<int>(std::floor(WindowY(r.y, view) + 0.5));
    return out;
}

// The handle of the rectangle (sheet units) under the sheet point as the
// screen shows it, 0 for none; mask holds the mark's own codes, which the
// back side mirrors (the canvas maps the answer back the same way).
int HandleAt(const FRect& r, const FPoint& point, const MontazView& view, bool back,
             double sheetWidth, int mask)
{
    const wxRect w = WindowRect(r, view, back, sheetWidth);
    const double px = WindowX(point.x, view, back, sheetWidth);
    const double py = WindowY(point.y, view);

    // The distance from the mark's edge to the centres of the resize handles. The frame enlarged
    // by it carries the centres on its corners and edge middles.
    const int t = HandleSize() / 2 + HandleGap();
    double left = w.x - t;
    double top = w.y - t;
    double width = w.width + 2.0 * t;
    double height = w.height + 2.0 * t;
    // A negative extent larger than the added room would turn the frame inside out, so it shrinks
    // to its middle: a width of -22 moves left by 11 and becomes 0.
    if (width < 0)
    {
        left += width / 2;
        width = 0;
    }
    if (height < 0)
    {
        top += height / 2;
        height = 0;
    }
    // outward: how far the square's centre lies beyond the handle's place,
    // away from the frame.
    const auto find = [&](int shift, double side, double outward) -> int {
        // Walks the eight places as seen on the screen. The mask is in the mark's own codes, so
        // each place is mirrored before it is tested, but the screen's code is returned. Where
        // squares overlap, the lowest code wins.
        for (int code = 1; code <= 128; code <<= 1)
        {
            // The screen place of the handle, and the mark's own code for it.
            const int own = MirrorSideFlags(code, back);
            if ((mask & (own << shift)) == 0)
                continue;
            int h = 0;
            int v = 0;
            HandlePlace(code, h, v);
            // Places 0, 1 and 2 fall on the near edge, the middle and the far edge, and outward
            // pushes the first and the last away. With left at 100, width 50 and outward 10, the
            // far handle is centred at 160, while a middle one stays at 125.
            const double cx = left + width * h / 2.0 + (h - 1) * outward;
            const double cy = top + height * v / 2.0 + (v - 1) * outward;
            if (std::fabs(px - cx) <= side / 2 && std::fabs(py - cy) <= side / 2)
                return code << shift;
        }
        return 0;
    };
    if (const int resize = find(0, HandleSize() + HandleExtra(), 0.0))
        return resize;
    // A rotation handle centred on its resize handle would lie under it, as
    // large or smaller, and could never be grabbed: it stands just beyond.
    const bool outside = px < left || px > left + width || py < top || py > top + height;
    // The mask 0x1FE00 is the eight place bits shifted by 9, so rotation codes run from 512 to
    // 65536. Inside the frame they are not looked for, which leaves that area to the mark's body.
    if ((mask & 0x1FE00) != 0 && outside)
        return find(9, RotationHandleSide(), RotationHandleDistance());
    return 0;
}

// The sheet point of a grabbed handle; on the back the screen's left is the
// sheet rectangle's right.
FPoint HandlePoint(int code, const FRect& r, bool back)
{
    // A rotation code sits at the same place as the resize code 9 bits lower, so 512 becomes 1,
    // the top-left corner.
    const int first = code >= 512 ? code >> 9 : code;
    int h = 0;
    int v = 0;
    HandlePlace(first, h, v);
    double x = r.x + r.width * h / 2.0;
    if (back)
        x = r.x + r.width - r.width * h / 2.0;
    return FPoint(x, r.y + r.height * v / 2.0);
}

// Strip half flags for a hit at the point (or the rectangle).
void SetStripHalves(CustomMark& mark, const FRect& placed, const FRect& hit)
{
    // Both flags are cleared first, so nothing remains from an earlier hit. The longer direction
    // then decides which is used, and it is set when the hit does not touch the first half: on a
    // strip from 0 to 680, a hit at 500 sets it and one at 200 does not. A rubber band over both
    // halves leaves it clear.
    mark.dragEdgeH = false;
    mark.dragEdgeV = false;
    if (mark.kind != CustomMark::KindStrip || mark.subkind == CustomMark::SubkindPdf)
        return;
    if (placed.width >= placed.height)
    {
        const FRect leftHalf(placed.x, placed.y, placed.width / 2, placed.height);
        mark.dragEdgeH = !Overlaps(leftHalf, hit);
    }
    else
    {
        const FRect topHalf(placed.x, placed.y, placed.width, placed.height / 2);
        mark.dragEdgeV = !Overlaps(topHalf, hit);
    }
}
} // namespace

// ---- Point and rectangle tests of one mark

namespace
{
// What a hit leaves behind. The handle is 0 for a hit on the body, and handlePoint is filled in
// just for a mark that was selected when it was tested.
struct MarkHit
{
    int placement = 0;
    int handle = 0;
    FPoint handlePoint;
};

// Finds the first placement of a mark under the point. A hit also changes state: the strip halves,
// and the edited position and side of the marks. SelectMarkAt reads editsheet right afterwards, so
// no other hit test may come between.
bool HitTestMark(Krizky& k, int index, const FPoint& point, double minSize,
                 const SideQuery& q, MarkHit& hit)
{
    CustomMark& mark = *k.custommarks.GetMark(index);
    const MontazView& view = *q.view;
    const double margin = ToUnits(MarginPixels(mark.selected), view);
    const bool handles = mark.selected && !k.custommarks.HasSeveralSelected();
    q.montaz->GetCurrentSheet();
    return ForEachPlacement(mark, q, [&](const Placement& place) {
        const FPoint& origin = place.origin;
        const FPoint at = place.turned ? IntoMarkFrame(point, origin, place.angle) : point;
        const FRect grown = Grown(Widened(place.rect, minSize), margin);
        int handle = 0;
        if (handles)
            handle = HandleAt(place.rect, at, view, q.back, q.sheetWidth,
                              mark.GetHandleMask(q.sheetNumber, place.index));
        // A handle counts even outside the margin, because rotation handles stand further out than
        // the mark's enlarged body.
        if (!Contains(grown, at) && handle == 0)
            return false;
        SetStripHalves(mark, place.rect, FRect(at.x, at.y, 0, 0));
        hit.placement = place.index;
        hit.handle = handle;
        if (mark.selected)
        {
            // A hit on the body is reported with the point of code 1, so a selected mark has a
            // reference corner in either case. The point is found on the unturned rectangle and
            // then turned with the mark.
            const int code = handle != 0 ? handle : 1;
            hit.handlePoint = HandlePoint(code, place.rect, q.back);
            if (place.turned)
                hit.handlePoint = OutOfMarkFrame(hit.handlePoint, origin, place.angle);
        }
        k.editsheet = place.index;
        k.editcontextset = true;
        k.editback = q.back;
        return true;
    });
}

// The rubber band needs to touch the mark, not enclose it. A turned mark is compared by an upright
// box, so the band may also catch it at an empty corner of that box. As in HitTestMark, a hit
// records the edited position and side.
bool MarkMeetsRect(Krizky& k, CustomMark& mark, const FRect& query, double minSize,
                   const SideQuery& q, int& placement)
{
    const double margin = ToUnits(MarginPixels(mark.selected), *q.view);
    return ForEachPlacement(mark, q, [&](const Placement& place) {
        FRect r = Grown(Widened(place.rect, minSize), margin);
        if (place.turned)
        {
            // Turned about the unwidened rectangle's top-left corner.
            const FPoint o(place.rect.x, place.rect.y);
            const FRect local(r.x - o.x, r.y - o.y, r.width, r.height);
            r = TurnedBounds(local, place.angle);
            r.x += o.x;
            r.y += o.y;
        }
        if (!Overlaps(r, query))
            return false;
        SetStripHalves(mark, place.rect, query);
        placement = place.index;
        k.editsheet = place.index;
        k.editcontextset = true;
        k.editback = q.back;
        return true;
    });
}

SideQuery MakeQuery(const MontazView& view, int sideFlags, int sheetNumber, bool groups,
                    bool back, double sheetWidth, Montaz& montaz)
{
    SideQuery q;
    q.view = &view;
    q.sideFlags = sideFlags;
    q.sheetNumber = sheetNumber;
    q.groups = groups;
    q.back = back;
    q.sheetWidth = sheetWidth;
    q.montaz = &montaz;
    return q;
}

// Keeps on the mark where it was picked. The drawing compares both values with the edited position
// and side to decide which frame is the current one.
void SetEditedPlace(CustomMark& mark, int placement, bool back)
{
    mark.selectedAt = placement;
    mark.selectedBack = back;
}
} // namespace

// ---- Members

CustomMark* Krizky::SelectMarkAt(int* handleOut, const FPoint& point, bool keep, bool toggle,
                                 bool back, double minSize, double sheetWidth,
                                 const MontazView& view, int sideFlags, int sheetNumber,
                                 bool groups, Montaz& montaz, FPoint* handlePointOut)
{
    // Cleared before anything can return, so a miss reads as no handle. The handle point is
    // written on a hit and otherwise left as the caller had it.
    if (handleOut)
        *handleOut = 0;
    if (!custmarkson)
        return nullptr;
    const SideQuery q = MakeQuery(view, sideFlags, sheetNumber, groups, back, sheetWidth, montaz);
    const int count = custommarks.GetCount();
    const auto report = [&](const MarkHit& hit) {
        if (handleOut)
            *handleOut = hit.handle;
        if (handlePointOut)
            *handlePointOut = hit.handlePoint;
    };

    // With marks 0, 1 and 2 stacked and 1 selected, this picks 0; the next call finds nothing
    // below 0 and starts again from the top with 2, then comes back to 1.
    if (keep && toggle && custommarks.HasSelection())
    {
        // Cycling through the marks stacked under the point.
        std::vector<bool> was(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            was[static_cast<std::size_t>(i)] = custommarks.GetMark(i)->selected;
        // Deselecting before the tests takes away the handles and the wide margin, so just the
        // marks' bodies are compared. The former selection is therefore kept in was.
        custommarks.Deselect(-1);
        MarkHit hit;
        int lowest = -1;
        for (int i = 0; i < count && lowest < 0; ++i)
            if (was[static_cast<std::size_t>(i)] && HitTestMark(*this, i, point, minSize, q, hit))
                lowest = i;
        int chosen = -1;
        if (lowest >= 0)
            for (int i = lowest - 1; i >= 0 && chosen < 0; --i)
                if (HitTestMark(*this, i, point, minSize, q, hit))
                    chosen = i;
        if (chosen < 0)
            for (int i = count - 1; i >= 0 && chosen < 0; --i)
                if (!was[static_cast<std::size_t>(i)] &&
                    HitTestMark(*this, i, point, minSize, q, hit))
                    chosen = i;
        // Nothing else lies under the point. The selection was cleared above, so the summary is
        // brought up to date before leaving.
        if (chosen < 0)
        {
            custommarks.UpdateSelectionSummary();
            return nullptr;
        }
        custommarks.SelectMark(chosen, false, false);
        CustomMark* mark = custommarks.GetMark(chosen);
        editmark = chosen;
        SetEditedPlace(*mark, editsheet, back);
        report(hit);
        return mark;
    }

    MarkHit hit;
    // Selected marks are tried first, so their handles can be grabbed even where an unselected
    // mark lies on top. The search runs from the end of the list, where the marks drawn last are.
    for (int i = count - 1; i >= 0; --i)
    {
        CustomMark* mark = custommarks.GetMark(i);
        if (!mark->selected || !HitTestMark(*this, i, point, minSize, q, hit))
            continue;
        // Toggling a selected mark leaves no mark being edited. Without toggle the selection stays
        // as it is, so several selected marks can be dragged together.
        if (toggle)
        {
            custommarks.SelectMark(i, keep, toggle);
            editmark = -1;
        }
        else
            editmark = i;
        SetEditedPlace(*mark, editsheet, back);
        report(hit);
        return mark;
    }
    for (int i = count - 1; i >= 0; --i)
    {
        if (!HitTestMark(*this, i, point, minSize, q, hit))
            continue;
        CustomMark* mark = custommarks.GetMark(i);
        if (custommarks.SelectMark(i, keep, toggle))
            editmark = i;
        SetEditedPlace(*mark, editsheet, back);
        report(hit);
        return mark;
    }
    // A click on an empty place drops the selection, unless the caller wants to add to it or
    // toggle.
    if (!keep && !toggle)
    {
        ClearMarkSelection();
        editmark = -1;
    }
    return nullptr;
}

bool Krizky::SelectMarksInRect(const FRect& rect, bool keep, bool toggle, bool back,
                               double minSize, const MontazView& view, int sideFlags,
                               int sheetNumber, bool groups, Montaz& montaz)
{
    if (!custmarkson)
        return false;
    // No single mark is being edited after a rubber band, so none of the frames is shown as
    // current.
    editmark = -1;
    if (!keep && !toggle)
        ClearMarkSelection();
    const SideQuery q = MakeQuery(view, sideFlags, sheetNumber, groups, back, 0.0, montaz);
    bool any = false;
    for (int i = custommarks.GetCount() - 1; i >= 0; --i)
    {
        CustomMark& mark = *custommarks.GetMark(i);
        int placement = 0;
        if (!MarkMeetsRect(*this, mark, rect, minSize, q, placement))
            continue;
        // A mark that is already selected stays so: toggle here just keeps the old selection and
        // takes nothing out of it.
        mark.selected = true;
        SetEditedPlace(mark, placement, back);
        custommarks.UpdateSelectionSummary();
        any = true;
    }
    return any;
}

namespace
{
// The selection's handle or body under the point at one placement (or, with
// position below 0, at every placement).
int HitTestSelection(Krizky& k, const SideQuery& q, const FPoint& point, int position,
                     int* positionOut)
{
    CustomMarks& list = k.custommarks;
    const bool several = list.HasSeveralSelected();
    // The same distance as the margin of a selected mark, so the body reaches as far as the
    // handles.
    const double body = ToUnits(HandleSize() / 2 + HandleGap() + 3, *q.view);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark& mark = *list.GetMark(i);
        if (!mark.selected)
            continue;
        int code = 0;
        int at = 0;
        ForEachPlacement(
            mark, q,
            [&](const Placement& place) {
                const FPoint p =
                    place.turned ? IntoMarkFrame(point, place.origin, place.angle) : point;
                const int handle = several ? 0
                                           : HandleAt(place.rect, p, *q.view, q.back, q.sheetWidth,
                                                      mark.GetHandleMask(q.sheetNumber, place.index));
                // A handle goes before the body. The body's code, 256, is the bit between the
                // resize codes up to 128 and the rotation codes from 512. With several marks
                // selected, the body is all that can be hit.
                if (handle != 0)
                    code = handle;
                else if (Contains(Grown(place.rect, body), p))
                    code = 256;
                at = place.index;
                return code != 0;
            },
            position >= 0 ? position : -3);
        if (code != 0)
        {
            if (positionOut)
                *positionOut = at;
            return code;
        }
    }
    return 0;
}
} // namespace

int Krizky::HitTestHandles(const MontazView& view, int sideFlags, int sheetNumber, bool groups,
                           bool back, double sheetWidth, const FPoint& point, Montaz& montaz,
                           int* positionOut)
{
    if (!custommarks.HasSelection())
        return 0;
    const SideQuery q = MakeQuery(view, sideFlags, sheetNumber, groups, back, sheetWidth, montaz);
    const CustomMark* single = custommarks.GetSingleSelected();
    // A mark repeated on many positions has handles on each, so the edited position is asked
    // first. If nothing is hit there, the walk over all placements decides.
    if (editsheet >= 0 && single && single->IsOnPositions())
        if (const int code = HitTestSelection(*this, q, point, editsheet, positionOut))
            return code;
    return HitTestSelection(*this, q, point, -1, positionOut);
}

bool Krizky::IsUnselectedMarkAt(const MontazView& view, int sideFlags, int sheetNumber,
                                bool groups, bool back, const FPoint& point, Montaz& montaz)
{
    const SideQuery q = MakeQuery(view, sideFlags, sheetNumber, groups, back, 0.0, montaz);
    // Leaves the edited position and the strip halves alone, unlike HitTestMark, so it can be
    // asked at any time. The smallest target is 5 pixels wide, 7 with the margin.
    const double least = ToUnits(5, view);
    const double margin = ToUnits(MarginPixels(false), view);
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (mark.selected)
            continue;
        const bool found = ForEachPlacement(mark, q, [&](const Placement& place) {
            const FPoint p = place.turned && TurnsOnCanvas(mark)
                                 ? IntoMarkFrame(point, place.origin, place.angle)
                                 : point;
            return Contains(Grown(Widened(place.rect, least), margin), p);
        });
        if (found)
            return true;
    }
    return false;
}

void Krizky::GetMarkBoundsAtCurrentPosition(FRect& out, const CustomMark& mark, Montaz& montaz,
                                            int inheritedTurn, bool rectangleBounds) const
{
    FRect rect;
    GetMarkRectForCurrentSheet(rect, &mark, montaz, inheritedTurn);
    int turn = 0;
    bool facing = false;
    // The edited position may be the sheet, the trim box or a number the sheet does not have; the
    // mark then gets no turn from a position and no flip.
    if (editsheet >= 0 && static_cast<unsigned>(editsheet) < montaz.GetPositionCount())
    {
        turn = montaz.GetPositionRotation(editsheet, editback);
        facing = mark.alignOnBooklet && montaz.IsOddPageAt(editsheet, editback);
    }
    GetMarkRectWithMargin(out, mark, rect, 0.0, inheritedTurn, rectangleBounds, turn, facing);
}

void Krizky::DrawSelectionFrames(wxDC& dc, const MontazView& view, bool back, double sheetWidth,
                                 bool showCoordinates, bool withDrawnRect)
{
    if (!custommarks.HasSelection())
        return;
    const CustomMark* single = GetSelectedMark();
    // Works from the records DrawCustomMarks left, so that has to run first. Each frame also adds
    // the window area it covers to selectionreach.
    for (const SelectionFrame& frame : selectionframes)
    {
        if (frame.back != back)
            continue;
        FRect markRect;
        view.ToScreenRectExact(markRect, frame.frame, back, sheetWidth);
        FRect drawnRect;
        view.ToScreenRectExact(drawnRect, frame.drawn, back, sheetWidth);
        if (back)
            drawnRect.x -= drawnRect.width;
        const FPoint origin(markRect.x, markRect.y);
        const bool main = frame.current && editcontextset;
        // A mark whose own rotation is 0 can still be turned by its page, and then the angle shows
        // it.
        const bool turned = frame.turn != 0 && frame.turn != CustomMark::RotationFree
                                ? true
                                : frame.angle != 0.0;
        int mask = 0;
        // Handles are drawn for a single selected mark; with several, the mask stays 0.
        if (single && custommarks.GetLastSelected() == frame.mark)
            mask = single->GetHandleMask(1, frame.placement);
        const wxPoint anchor =
            DrawSelectionFrame(dc, origin, markRect, single ? mask : 0, back, main, turned,
                               frame.angle, nullptr, single && withDrawnRect ? &drawnRect : nullptr,
                               sheetWidth);
        // The mark itself with half its outline, and the drawn rectangle.
        wxRect reach = SelectionFrameReach(origin, markRect, back, turned, frame.angle);
        const CustomMark* framed = custommarks.GetMark(frame.mark);
        const double halfLine =
            framed ? std::fmax(0.0, framed->GetStrokeWidthInUnit()) * view.scale / 2 : 0.0;
        // Half the stroke, rounded up to whole pixels, with 2 to spare: a stroke of 3 at scale 0.5
        // gives 0.75, so 1 and then 3.
        const int outline = static_cast<int>(std::ceil(halfLine)) + 2;
        reach.Union(wxRect(static_cast<int>(std::floor(frame.rect.x)),
                           static_cast<int>(std::floor(frame.rect.y)),
                           static_cast<int>(std::ceil(frame.rect.width)) + 1,
                           static_cast<int>(std::ceil(frame.rect.height)) + 1)
                        .Inflate(outline));
        if (single && withDrawnRect)
            reach.Union(wxRect(static_cast<int>(std::floor(drawnRect.x)),
                               static_cast<int>(std::floor(drawnRect.y)),
                               static_cast<int>(std::ceil(drawnRect.width)) + 1,
                               static_cast<int>(std::ceil(drawnRect.height)) + 1)
                            .Inflate(2));
        selectionreach.push_back(reach);

        if (!showCoordinates || !frame.showCoordinates)
            continue;
        int fontSize = FontSize.load();
        if (fontSize == 70 || fontSize == -1)
            fontSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
        const wxFont font(wxFontInfo(fontSize).FaceName(wxS("Arial")));
        std::vector<wxString> texts;
        texts.push_back(wxString::Format(wxS("%1.3f"), frame.drawn.x + frame.originX));
        texts.push_back(wxString::Format(wxS("%1.3f"), frame.drawn.y + frame.originY));
        if (frame.stepping)
        {
            texts.push_back(GetTextForKey(wxS("DRAW/DISTANCE")));
            texts.push_back(wxString::Format(wxS("%1.3f"), frame.offsetX));
            texts.push_back(wxString::Format(wxS("%1.3f"), frame.offsetY));
        }
        dc.SetFont(font);
        int h = 0;
        int widest = 0;
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            wxCoord w = 0;
            wxCoord th = 0;
            dc.GetTextExtent(texts[i], &w, &th);
            if (i == 0)
                h = th;
            widest = std::max(widest, static_cast<int>(w));
        }
        const int left = anchor.x - widest - 6;
        // Lines advance by h - 2, so the box is lower than the text heights added up. With h at 15
        // it is 27 for the two coordinates and 66 for all five lines.
        const int boxHeight = frame.stepping ? 5 * h - 9 : 2 * h - 3;
        // The graphics context is needed for the translucent box. Where none can be made, the
        // numbers are drawn without it.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        if (gc)
        {
            gc->SetPen(wxPen(wxColour(128, 128, 255, 128), 1));
            gc->SetBrush(wxBrush(wxColour(255, 255, 255, 210)));
            gc->DrawRectangle(left, anchor.y, widest + 4, boxHeight);
        }
        // The numbers may gain two digits while the mark is dragged; the
        // box then grows to the left.
        wxCoord spare = 0;
        dc.GetTextExtent(wxS("00"), &spare, nullptr);
        // Extends the area pushed for this same frame above, so it must come after that push.
        selectionreach.back().Union(
            wxRect(left - spare - 1, anchor.y - 1, widest + 4 + spare + 3,
                   std::max(boxHeight, static_cast<int>(texts.size()) * h) + 3));
        dc.SetTextForeground(ThreadStock::Black());
        int y = anchor.y;
        for (const wxString& text : texts)
        {
            wxCoord w = 0;
            wxCoord th = 0;
            dc.GetTextExtent(text, &w, &th);
            // Right-aligned, 4 pixels left of the anchor. The widest text starts 2 pixels inside
            // the box, whose left edge is 6 further left than that width.
            dc.DrawText(text, anchor.x - 4 - w, y);
            y += h - 2;
        }
    }
}

bool Krizky::ClearMarkSelection()
{
    const bool any = custommarks.Deselect(-1);
    custommarks.UpdateSelectionSummary();
    return any;
}

// Up means towards the end of the list, which is drawn last. With the first of two marks selected
// the answer is true, with the second false, and a selection already gathered at the end cannot
// move.
bool Krizky::CanMoveSelectionUp() const
{
    // Some selected mark comes before an unselected one.
    bool seenSelected = false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const bool selected = custommarks.GetMark(i)->selected;
        if (selected)
            seenSelected = true;
        else if (seenSelected)
            return true;
    }
    return false;
}

bool Krizky::CanMoveSelectionDown() const
{
    // Some selected mark comes after an unselected one.
    bool seenUnselected = false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const bool selected = custommarks.GetMark(i)->selected;
        if (!selected)
            seenUnselected = true;
        else if (seenUnselected)
            return true;
    }
    return false;
}

bool Krizky::SetSelectedMarkSheetSized(bool on, Montaz& montaz)
{
    if (!custommarks.HasSelection() || custommarks.HasSeveralSelected())
        return false;
    CustomMark* mark = custommarks.GetSingleSelected();
    if (!mark || !mark->IsRectOrLine() || mark->sizedToFrame == on)
        return false;
    OwningArray<CustomLinked> links;
    // The links are collected before the size changes and applied at the end, so these two calls
    // must stay on either side of the change.
    CollectMarkLinks(montaz, links);
    if (mark->kind == CustomMark::KindLine)
    {
        FPoint extent;
        if (editsheet == -1)
            extent = FPoint(montaz.GetSheetRect().width, montaz.GetSheetRect().height);
        else if (editsheet == -2)
            extent = montaz.GetTrimBoxSize();
        else
        {
            const unsigned count = montaz.GetPositionCount();
            if (count > 0)
            {
                // Falls back to the first position when the edited one does not exist, and below
                // to a default position when the sheet has none.
                const unsigned at = editsheet >= 0 && static_cast<unsigned>(editsheet) < count
                                        ? static_cast<unsigned>(editsheet)
                                        : 0u;
                extent = FPoint(montaz.GetPosition(at).GetWidth(), montaz.GetPosition(at).GetHeight());
            }
            else
            {
                const Pozice defaults;
                extent = FPoint(defaults.GetWidth(), defaults.GetHeight());
            }
        }
        const double e = mark->subkind == CustomMark::SubkindVertical ? extent.y : extent.x;
        // A line sized to its frame stores what it adds to the frame's
        // extent, which may be negative; the visible length stays.
        const double length = on ? mark->width - e : e + mark->width;
        // With a frame of 700, a line of 680 is stored as -20, and switching back gives 680 again.
        // The minimum length applies to a real length alone; on the stored difference it would
        // spoil a negative value.
        mark->width = on ? length : std::max(length, mark->GetMinimumLength());
    }
    mark->SetSheetSized(on);
    mark->changed = 1;
    custommarks.MarkChanged();
    UpdateMarkLinks(montaz, links);
    return true;
}
