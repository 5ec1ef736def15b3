/*
 * Turns each pointer motion of a drag into a displacement in document units, pulls it onto a
 * nearby edge and applies it to the selected positions or marks. MoveStep measures from the press
 * point at each step, so steps do not add up and a snap can be left again. SnapMove runs SnapAxis
 * once per axis asked for; each run feeds target edges to an AxisSnap, which keeps the best
 * offset. For positions, the boxes to repaint are collected before the move and again after it,
 * and an empty list means the whole canvas.
 */
#include "PlochaMove.h"

#include "CanvasTools.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "Guidelines.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>

namespace
{
// Stands in best until a candidate is accepted. Found compares with it exactly, so it has to stay
// outside the offsets that the tolerance lets through.
constexpr double NoCandidate = -1000.0;

// The two edges of a rectangle across one axis, and its span along the
// other.
struct Span
{
    double lo;
    double hi;
};

Span EdgesOn(const FRect& r, bool axisY)
{
    return axisY ? Span{r.y, r.y + r.height} : Span{r.x, r.x + r.width};
}

Span SpanAcross(const FRect& r, bool axisY)
{
    return EdgesOn(r, !axisY);
}

FRect Shifted(FRect r, double dx, double dy)
{
    r.x += dx;
    r.y += dy;
    return r;
}

// Touching is no overlap: the spans must share more than the slack.
bool Overlaps(const Span& a, const Span& b, double slack)
{
    // With a slack of 0.0005, spans 0 to 10 and 10 to 20 fail, as 9.9995 is not above 10; a first
    // span ending at 10.001 passes.
    return a.lo + slack < b.hi && a.hi - slack > b.lo;
}

// The search on one axis: the best candidate offset and its snap line.
class AxisSnap
{
public:
    AxisSnap(bool axisY, double displacement, double tolerance) : axisY(axisY), tolerance(tolerance)
    {
        // TakeEdgeSnap measures target - edge + v; v carries the
        // displacement with its sign turned.
        v[0] = axisY ? 0.0 : -displacement;
        v[1] = axisY ? -displacement : 0.0;
    }
    void Try(double target, double edge)
    {
        TakeEdgeSnap(axisY, target, edge, v, tolerance, best, line);
    }
    void TryEdges(double target, const Span& edges)
    {
        Try(target, edges.lo);
        Try(target, edges.hi);
    }
    void TryPairs(const Span& targets, const Span& edges)
    {
        // Matching edges bring two objects into line, opposite edges set them side by side; both
        // kinds compete for the one best offset.
        TryEdges(targets.lo, edges);
        TryEdges(targets.hi, edges);
    }
    bool Found() const { return best != NoCandidate; }
    double Best() const { return best; }
    double Line() const { return line; }

private:
    bool axisY;
    double tolerance;
    double v[2];
    double best = NoCandidate;
    double line = 0.0;
};

bool SelectedOnAnySide(const Montaz& m, const Pozice& p)
{
    return p.selectedfront || (!m.IsOneSided() && p.selectedback);
}

// Changes one axis of the result and leaves the other alone. Both calls need the unsnapped dx and
// dy, because the overlap test shifts the object by the two together.
void SnapAxis(const Montaz& m, const MoveSnapSubject& s, const MoveSnapOptions& o, bool axisY,
              double dx, double dy, MoveSnapResult& result)
{
    const double displacement = axisY ? dy : dx;
    AxisSnap snap(axisY, displacement, o.tolerance);
    // These edges stay at the place of the press, since AxisSnap already subtracts the
    // displacement; shifting them too would count it twice. The spans across are shifted, because
    // overlap is judged where the object is now.
    const Span moved = EdgesOn(s.rect, axisY);
    const Span movedBleed = EdgesOn(s.bleedRect, axisY);
    const Span movedAcross = SpanAcross(Shifted(s.rect, dx, dy), axisY);
    const Span movedBleedAcross = SpanAcross(Shifted(s.bleedRect, dx, dy), axisY);
    const FRect& sheet = m.GetSheetRect();

    if ((o.flags & 1) && o.guidesShown)
    {
        const Guidelines& guides = m.guidelines;
        const FPoint origin(sheet.x, sheet.y);
        const int sideMask = s.back ? Guideline::Back : Guideline::Front;
        for (std::size_t i = 0; i < guides.GetCount(); ++i)
        {
            const Guideline& guide = guides.guides[i];
            // A horizontal guide fixes a y, so it pulls on the y axis alone; guides that do not
            // belong to the dragged side are passed over.
            if (guide.horizontal != axisY || !(guide.sides & sideMask))
                continue;
            const double target = guides.GetAbsolutePosition(static_cast<int>(i), origin);
            snap.TryEdges(target, moved);
            if (s.positions)
                snap.TryEdges(target, movedBleed);
        }
    }

    if (o.flags & (4 | 8))
    {
        // Flag 8 drops the overlap test, so a position far off across the axis can pull too. With
        // 8 set, flag 4 makes no difference.
        const bool anyPlace = (o.flags & 8) != 0;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            const Pozice& p = m.GetPosition(i);
            // Selected positions travel with the subject, so they are no targets for it. A dragged
            // mark may snap to them, as they stay put.
            if (s.positions && SelectedOnAnySide(m, p))
                continue;
            const FRect rect = p.GetRect();
            if (anyPlace || Overlaps(SpanAcross(rect, axisY), movedAcross, o.slack))
                snap.TryPairs(EdgesOn(rect, axisY), moved);
            if (s.positions)
            {
                const FRect bleed = p.GetActiveBleedRect();
                if (anyPlace || Overlaps(SpanAcross(bleed, axisY), movedBleedAcross, o.slack))
                    snap.TryPairs(EdgesOn(bleed, axisY), movedBleed);
            }
            else
            {
                // A mark meets the edge of the bleed around a position.
                const FRect bleed = p.GetBleedRect();
                if (anyPlace || Overlaps(SpanAcross(bleed, axisY), movedAcross, o.slack))
                    snap.TryPairs(EdgesOn(bleed, axisY), moved);
            }
        }
    }

    if (o.flags & 2)
    {
        const Span sheetEdges = EdgesOn(sheet, axisY);
        const Span trimEdges = EdgesOn(m.GetTrimBoxRect(false), axisY);
        snap.TryPairs(sheetEdges, moved);
        snap.TryPairs(trimEdges, moved);
        if (s.positions)
        {
            snap.TryPairs(sheetEdges, movedBleed);
            snap.TryPairs(trimEdges, movedBleed);
        }
    }

    // Without a candidate the axis keeps its raw displacement, and its snapped flag stays false.
    if (!snap.Found())
        return;
    if (axisY)
    {
        result.dy += snap.Best();
        result.snappedY = true;
        result.snapY = snap.Line();
    }
    else
    {
        result.dx += snap.Best();
        result.snappedX = true;
        result.snapX = snap.Line();
    }
}
} // namespace

bool AnySnapOption(const MoveSnapOptions& options)
{
    // The mask removes the guides' bit: with hidden guides, flags 1 gives 0 and no snap, while
    // flags 5 leaves 4 and still snaps.
    return options.guidesShown ? options.flags != 0 : (options.flags & ~1) != 0;
}

double MoveSnapTolerance(double scale)
{
    // The negated test also catches a NaN scale before the division.
    if (!(scale > 0.0))
        return 0.0;
    // With 6 left unscaled, a view scale of 1 gives 6 * 1.025 = 6.15 units, and a scale of 4 gives
    // 1.5 * 1.1 = 1.65 units, which is 6.6 pixels.
    return GetHiDpiScaled(6) / scale * (1.0 + scale / 40.0);
}

double MoveOverlapSlack(int unit)
{
    // The values are 0.0005 mm converted: divided by 10 for centimetres, divided by 25.4 for
    // inches, multiplied by 72 / 25.4 for points. Any unit not listed gets the millimetre value.
    switch (unit)
    {
    case UnitCentimetre:
        return 5e-5;
    case UnitInchShort:
    case UnitInch:
        return 1.9685039370078743e-5;
    case UnitPoint:
    case UnitPointB:
        return 0.0014173228346456691;
    default:
        return 5e-4;
    }
}

MoveSnapResult SnapMove(const Montaz& imposition, const MoveSnapSubject& subject,
                        const MoveSnapOptions& options, double dx, double dy, bool snapX,
                        bool snapY)
{
    MoveSnapResult result;
    result.dx = dx;
    result.dy = dy;
    if (!AnySnapOption(options))
        return result;
    // Both axes measure from the unsnapped place.
    if (snapY)
        SnapAxis(imposition, subject, options, true, dx, dy, result);
    if (snapX)
        SnapAxis(imposition, subject, options, false, dx, dy, result);
    return result;
}

// ---- the canvas's drag step ----

#include "CProstredi.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "EditingServices.h"
#include "Krizky.h"
#include "PredvolbyData.h"
#include "wxPlocha.h"

void wxPlocha::MoveStep(const wxMouseEvent& event, const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    const MontazView& view = imposition.GetView();
    if (!(view.scale > 0))
        return;
    const double extentRight = imposition.GetExtentRight();
    const bool oneSided = imposition.IsOneSided();
    wxPoint point = at.virt;
    if (!oneSided)
    {
        // Holds the pointer on the side where the drag began: the back keeps x at or beyond the
        // limit, the front at or below it.
        const int limit = view.GetSideLimitX(m_pressSide, extentRight);
        point.x = m_pressSide ? std::max(point.x, limit) : std::min(point.x, limit);
    }
    bool snapX = true;
    bool snapY = true;
    if (event.ShiftDown())
    {
        // The longer travel picks the free axis: 30 pixels across and 10 down hold y at the press.
        // At equal travel x is held. The held axis must not snap, or a nearby edge would pull the
        // object off the line.
        if (std::abs(point.y - m_pressPoint.y) < std::abs(point.x - m_pressPoint.x))
        {
            point.y = m_pressPoint.y;
            snapY = false;
        }
        else
        {
            point.x = m_pressPoint.x;
            snapX = false;
        }
    }
    double dx = (point.x - m_pressPoint.x) / view.scale;
    // The back is mirrored, so 40 pixels to the right at scale 2 become a dx of -20.
    if (m_pressSide && !oneSided)
        dx = -dx;
    double dy = (point.y - m_pressPoint.y) / view.scale;

    MoveSnapOptions options;
    if (const PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr)
    {
        options.guidesShown = settings->GuidesShown.load();
        options.flags = settings->SnapTo.load();
    }
    if (AnySnapOption(options) && point != m_pressPoint)
    {
        // The exact displacement between the two sheet points of the side.
        FPoint from;
        FPoint to;
        const bool back = m_pressSide && !oneSided;
        view.ToSheetPointSide(from, m_pressPoint, back, extentRight);
        view.ToSheetPointSide(to, point, back, extentRight);
        options.tolerance = MoveSnapTolerance(view.scale);
        options.slack = MoveOverlapSlack(imposition.unit);
        MoveSnapSubject subject;
        subject.positions = m_dragState == 7;
        subject.back = back;
        subject.rect = m_movingRect;
        subject.bleedRect = m_movingBleedRect;
        const MoveSnapResult snapped =
            SnapMove(imposition, subject, options, to.x - from.x, to.y - from.y, snapX, snapY);
        // Each axis is taken over separately; one without a target keeps the displacement computed
        // from pixels above.
        if (snapped.snappedX)
        {
            dx = snapped.dx;
            m_snappedX = true;
            m_snapX = snapped.snapX;
        }
        if (snapped.snappedY)
        {
            dy = snapped.dy;
            m_snappedY = true;
            m_snapY = snapped.snapY;
        }
    }

    if (m_dragState == 7)
    {
        // Has to come before the move: afterwards the old places are no longer known and would not
        // be repainted.
        const std::vector<wxRect> boxesBefore = MovedPositionBoxes();
        imposition.MoveSelectedPositions(FPoint(dx, dy));
        // Each step moves from the start, so the last one tells whether
        // the drag leaves anything changed.
        m_positionsMoved = dx != 0 || dy != 0;
        RefreshPositionStep(boxesBefore);
        PaintPendingNow(this);
        return;
    }
    else
    {
        const int turn = MarkPositionRotation(imposition, m_pressSide);
        const int position = imposition.currentposition;
        // The index may be negative or past the end, so it is checked before the page is asked
        // for. An odd page adds bit 4 to the turn.
        const bool odd = position >= 0 &&
                         static_cast<unsigned>(position) < imposition.GetPositionCount() &&
                         imposition.IsOddPageAt(position, m_pressSide);
        m_markDrag.MoveTo(dx, dy, 0, turn | (odd ? 4 : 0));
        // Only a drag that leaves some mark elsewhere records a change.
        m_markChanged = m_markDrag.HasMoved();
        if (m_controller)
            m_controller->UpdateMarkControls(false);
    }
    Refresh();
    PaintPendingNow(this);
}

// True means a step can change pixels outside the moved positions' boxes; MovedPositionBoxes then
// returns an empty list and everything is repainted. Anything new that is drawn relative to the
// positions needs a test here.
bool wxPlocha::PositionStepNeedsAll(const Montaz& imposition) const
{
    // The dimension overlay measures between the positions.
    if (GetViewOption(imposition, ViewOption::Dimensions) != 0)
        return true;
    const Krizky& marks = imposition.GetKrizky();
    if (!marks.markson)
        return false;
    // The printer's marks of a free layout stand around its positions.
    if (marks.custpdfon || marks.cutmarkon || marks.centrelineon || marks.stripon ||
        marks.trimon || marks.colorbaron || marks.infoon || marks.graybaron || marks.regon ||
        marks.bleedon || marks.centreon || marks.inon)
        return true;
    if (!marks.custmarkson)
        return false;
    // A custom mark placed on the positions goes with them.
    const CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetMark(i)->IsOnPositions())
            return true;
    return false;
}

std::vector<wxRect> wxPlocha::MovedPositionBoxes() const
{
    std::vector<wxRect> boxes;
    const Montaz* imposition = GetShownImposition();
    if (!imposition || PositionStepNeedsAll(*imposition))
        return boxes;
    // The frames, the selection boxes and the labels stand a few pixels
    // beyond a position's rectangle.
    const int reach = ScaleForFont(16, 0.7f);
    const MontazView& view = imposition->GetView();
    const double extentRight = imposition->GetExtentRight();
    const bool oneSided = imposition->IsOneSided();
    const wxPoint start = GetViewStartPixels();
    for (unsigned i = 0; i < imposition->GetPositionCount(); ++i)
    {
        const Pozice& p = imposition->GetPosition(i);
        // A selection on either side is enough, and on a two-sided sheet both sides get a box.
        if (!p.selectedfront && !p.selectedback)
            continue;
        // The page placed on it, its bleeds and its own rectangle.
        FRect extent;
        imposition->GetPlacedExtent(static_cast<int>(i), extent);
        FRect bleed = p.GetBleedRectSigned();
        // The signed rectangle may have a negative width or height, which is cut to 0 before the
        // union.
        bleed.width = std::max(bleed.width, 0.0);
        bleed.height = std::max(bleed.height, 0.0);
        extent.Union(bleed);
        extent.Union(p.GetRect());
        for (const bool back : {false, true})
        {
            if (back && oneSided)
                break;
            wxRect box;
            view.ToScreenRectEdges(box, extent, back, oneSided, extentRight);
            // The back's rectangle runs leftwards from its x.
            if (back)
                box.x -= box.width;
            box.Inflate(reach);
            box.Offset(-start);
            boxes.push_back(box);
        }
    }
    // An empty list stands for the whole sheet.
    return boxes;
}

void wxPlocha::RefreshPositionStep(const std::vector<wxRect>& boxesBefore)
{
    const std::vector<wxRect> snapAfter = SnapLineStrips();
    // Stored before the early return, so the next step still knows which strips to wipe.
    const std::vector<wxRect> snapBefore = std::move(m_moveSnapStrips);
    m_moveSnapStrips = snapAfter;
    // Beyond this many boxes a repaint of everything is as quick.
    constexpr std::size_t MostBoxes = 64;
    // On a two-sided sheet each selected position gives two boxes, so 32 positions reach the limit
    // and 33 repaint everything.
    if (boxesBefore.empty() || boxesBefore.size() > MostBoxes)
    {
        Refresh();
        return;
    }
    std::vector<wxRect> parts = boxesBefore;
    // Runs again on the moved positions, so that parts covers both the places they left and the
    // places they reached.
    const std::vector<wxRect> boxesAfter = MovedPositionBoxes();
    parts.insert(parts.end(), boxesAfter.begin(), boxesAfter.end());
    JoinParts(parts);
    RefreshParts(parts);
    RefreshLineParts(ChangedSnapStrips(snapBefore, snapAfter));
}
