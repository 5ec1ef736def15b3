// The mark tool's handles on the canvas: the cursor over a handle or a
// mark, the press that grabs a mark, and the steps of a rotation and of a
// resize by a handle. The mouse handler (PlochaMouse.cpp) calls them in
// its routing; moving marks by their body goes on there from the press
// state this file leaves (8).
#include "wxPlocha.h"

#include "Barcode.h"
#include "CProstredi.h"
#include "CanvasTools.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "GtkScreen.h"
#include "Guidelines.h"
#include "Krizky.h"
#include "MarkHandleGeometry.h"
#include "MarkSide.h"
#include "Montaz.h"
#include "Pozice.h"
#include "PredvolbyData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The mark tool's number in m_editMode->m_tool; under another tool HoverMarkHandles returns at
// once and leaves the cursor alone.
constexpr int MarkTool = 4;
// Bit 0x100 of a handle code. A press whose code has no bit besides this one starts a move, not a
// resize or a rotation.
constexpr int BodyCode = 256;
// Stands in for a handle code when the pointer is over a mark that is not selected. Its bit lies
// outside SizeHandles, so the cursor code cannot mistake it for a size handle.
constexpr int OverMarkCode = 0x10000000;
// Bits 0 to 8, BodyCode's among them. PressMarkTool therefore rules out a pure body hit before it
// applies this mask; after that, a code with none of these bits is a rotation handle.
constexpr int SizeHandles = 0x1FF;
// The hit distance of a mark, in pixels: the same at every screen density.
constexpr double MarkHitPixels = 5.0;

// The turn of a position inherited by a mark placed on it, and the turn the
// mark shows there (degrees), as the drawing and the hit tests take them.
int FrameTurn(const CustomMark& mark, const Montaz& imposition, int position, bool back)
{
    // A negative position means the mark is not placed on one, so there is nothing to inherit.
    if (position < 0 || !mark.RotatesWithPage())
        return 0;
    return imposition.GetPositionRotation(position, back);
}

double MarkAngleAt(const CustomMark& mark, const Montaz& imposition, int position, bool back)
{
    // The position's turn is handed on even when the mark does not inherit it; FrameTurn gives 0
    // in that case, and the mark gets both values.
    const int positionTurn = position >= 0 ? imposition.GetPositionRotation(position, back) : 0;
    const bool facing = position >= 0 && mark.alignOnBooklet && imposition.IsOddPageAt(position, back);
    const int inherited = FrameTurn(mark, imposition, position, back);
    // An unturned mark gives exactly 0.0 here, so StepMarkRotation can compare the angle with 0.0
    // without a tolerance.
    if (mark.GetRotationStep(inherited, positionTurn, facing) == 0)
        return 0.0;
    return mark.GetRotationAngle(inherited, positionTurn, facing);
}

// What the mark's position is measured from.
FRect ReferenceRect(const CustomMark& mark, const Montaz& imposition, int position)
{
    if (mark.IsOnSheet())
        return imposition.GetSheetRect();
    if (mark.IsOnTrim())
        return imposition.GetTrimBoxRect(false);
    // The sign is tested before the cast, since -1 as unsigned would be a huge index. A position
    // outside the list falls through to the sheet rectangle.
    if (position >= 0 && static_cast<unsigned>(position) < imposition.GetPositionCount())
        return imposition.GetPosition(static_cast<unsigned>(position)).GetRect();
    return imposition.GetSheetRect();
}

// The outline that a resize measures the mark's edges from.
double OutlineWidth(const CustomMark& mark)
{
    switch (mark.kind)
    {
    case CustomMark::KindSide:
    case CustomMark::KindPdf:
    case CustomMark::KindStrip:
    case CustomMark::KindBarcode:
        // These kinds are measured from their bare rectangle, with no line width around it; the
        // other kinds count their stroke, and a negative width counts as 0.
        return 0.0;
    default:
        return std::fmax(0.0, mark.GetStrokeWidthInUnit());
    }
}

// Where y grows downwards, a positive angle turns counterclockwise on screen: (1, 0) about (0, 0)
// by 90 degrees gives (0, -1). Calling it with the negated angle takes a point back into the
// unturned frame.
FPoint TurnedAbout(const FPoint& p, const FPoint& origin, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double x = p.x - origin.x;
    const double y = p.y - origin.y;
    return FPoint(origin.x + x * std::cos(a) + y * std::sin(a),
                  origin.y - x * std::sin(a) + y * std::cos(a));
}

bool SameRect(const FRect& a, const FRect& b)
{
    // Absorbs rounding in recomputed rectangles; a difference of 0.00005 counts as equal, one of
    // 0.001 does not.
    constexpr double e = 0.0001;
    return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e &&
           std::fabs(a.width - b.width) < e && std::fabs(a.height - b.height) < e;
}
} // namespace

bool wxPlocha::CustomMarksEditable(const Montaz& imposition) const
{
    const Krizky& marks = imposition.GetKrizky();
    return marks.IsCustomMarksOn() && marks.GetCustomMarkCount() > 0;
}

// The side is given by the caller and not found from the point, so a drag goes on in the
// coordinates of the side it began on even when the pointer crosses to the other. With no
// imposition shown the result is a default point.
FPoint wxPlocha::ToSheetOfSide(const wxPoint& virtualPoint, bool back) const
{
    FPoint out;
    if (const Montaz* imposition = GetShownImposition())
        imposition->GetView().ToSheetPointSide(out, virtualPoint, back,
                                               imposition->GetExtentRight());
    return out;
}

// Returns true when the event is dealt with here. A left press returns false even over a handle,
// with the cursor already set, so that the routing can go on to the press itself.
bool wxPlocha::HoverMarkHandles(wxMouseEvent& event, const FPoint& sheetPoint, bool back)
{
    Montaz* imposition = GetShownImposition();
    // While a drag is running the handle under the pointer must not be looked up again, or the
    // cursor would change in the middle of the gesture.
    if (!imposition || !m_editMode || m_editMode->m_tool != MarkTool || m_dragState != 0 ||
        event.RightDown())
        return false;
    int code = 0;
    bool overMark = false;
    if (CustomMarksEditable(*imposition))
    {
        Krizky& marks = imposition->GetKrizky();
        const int sheet = imposition->GetCurrentSheetClamped();
        const int sideFlags = GetSheetSideFlags(*imposition, sheet, back);
        int position = -1;
        // Besides the code this fills in the position whose copy of the mark was hit, which the
        // rectangle and the angle below need. It stays -1 unless the test sets it.
        code = marks.HitTestHandles(imposition->GetView(), sideFlags, sheet,
                                    imposition->IsGroupsSheet(), back,
                                    imposition->GetExtentRight(), sheetPoint, *imposition,
                                    &position);
        if (code != 0)
        {
            m_guideHoverHint = 0;
            int cursor = code;
            // With several marks selected there is no one angle to show, so the cursor keeps the
            // plain code.
            if (const CustomMark* single = marks.GetCustomMarks().GetSingleSelected())
            {
                m_markRect = single->GetPlacedRect(position, back);
                // The cursor shows the direction the handle points in now.
                cursor = MirrorSideFlags(code, back);
                // Mirroring for the back comes first and the turn second; PressMarkTool keeps the
                // same order, so the cursor does not jump when the button goes down.
                RotateHandleFlag(cursor, MarkAngleAt(*single, *imposition, position, back));
            }
            SetHandleUnderPointer(cursor, back);
            SetHandleCursor(cursor, back);
            if (event.LeftDClick())
                OnMarkDoubleClick(sheetPoint, back);
        }
        else if (marks.IsUnselectedMarkAt(imposition->GetView(), sideFlags, sheet,
                                          imposition->IsGroupsSheet(), back, sheetPoint,
                                          *imposition))
        {
            overMark = true;
            SetHandleUnderPointer(OverMarkCode, back);
            SetHandleCursor(OverMarkCode, back);
        }
    }
    if (code == 0 && !overMark)
    {
        UpdateToolCursor();
        return false;
    }
    if (event.LeftDown())
        return false;
    // Marks the event as unprocessed for wxWidgets, so its default handling still runs although
    // the canvas routing stops here.
    event.Skip();
    return true;
}

// Selects what lies under the pointer and leaves the gesture in m_dragState: 14 for a resize, 13
// for a rotation, 8 for a move and 15 when no mark was hit. The step methods return at once unless
// they find their own state.
void wxPlocha::PressMarkTool(const wxPoint& virtualPoint, const FPoint& sheetPoint, bool back,
                             bool shift, bool ctrl)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition)
        return;
    // The press is kept in pixels and in sheet units: a rotation measures from the pixels, a
    // resize of one mark from the sheet point.
    m_pressPoint = virtualPoint;
    m_pressSheetPoint = sheetPoint;
    const int stateBefore = m_dragState;
    const FRect rectBefore = m_markRect;
    // Cleared first because the selection below is skipped when custom marks are off; a code from
    // an earlier press would otherwise survive.
    m_handleCode = 0;

    Krizky& marks = imposition->GetKrizky();
    const MontazView& view = imposition->GetView();
    const int sheet = imposition->GetCurrentSheetClamped();
    CustomMark* hit = nullptr;
    FPoint reference;
    // The hit distance is turned from pixels into sheet units: at 2 pixels per unit, 5 pixels are
    // 2.5 units. A scale of 0 gives no distance instead of a division by zero.
    if (marks.IsCustomMarksOn())
        hit = marks.SelectMarkAt(&m_handleCode, sheetPoint, shift, ctrl, back,
                                 view.scale > 0 ? MarkHitPixels / view.scale : 0.0,
                                 imposition->GetExtentRight(), view,
                                 GetSheetSideFlags(*imposition, sheet, back), sheet,
                                 imposition->IsGroupsSheet(), *imposition, &reference);
    m_handleCursorCode = MirrorSideFlags(m_handleCode, back);
    if (hit)
    {
        CustomMarks& list = marks.GetCustomMarks();
        // Used as a position index here, and read again by the rotation and resize steps so that
        // they measure at the same place.
        const int position = marks.GetEditSheet();
        // Both conditions must hold: code 256 is the body alone and moves the mark, 257 still has
        // bit 1 and counts as a handle. A handle hit while several marks are selected starts a
        // move too.
        if ((m_handleCode & ~BodyCode) != 0 && hit == list.GetSingleSelected())
        {
            // How far from the handle's reference point the press landed. StepMarkResize takes it
            // off before snapping and adds it back afterwards.
            m_grabOffset = sheetPoint - reference;
            const double angle = MarkAngleAt(*hit, *imposition, position, back);
            RotateHandleFlag(m_handleCursorCode, angle);
            if ((m_handleCode & SizeHandles) != 0)
                m_dragState = 14;
            else
            {
                m_dragState = 13;
                // Rectangle and angle are frozen at the press, so every rotation step finds the
                // same pivot while the mark itself turns.
                m_rotateStartRect = hit->GetPlacedRect(position, back);
                m_rotateStartAngle = angle;
            }
            // The linked copies are known only while they still equal the
            // mark, so they are gathered before anything changes.
            imposition->RefreshDragLinks();
            // Called for a rotation as well as for a resize. The steps that follow pass the whole
            // distance or turn since the press, not the part since the last step.
            hit->BeginResize(imposition, sheet, position, back,
                             ReferenceRect(*hit, *imposition, position),
                             FrameTurn(*hit, *imposition, position, back));
            // StepMarkResize snaps from this rectangle as it was at the press; it does not assign
            // a new one while the mark grows.
            m_markRect = hit->GetPlacedRect(position, back);
            m_markGrabSide = back;
            UpdateToolCursor();
            // With the capture held, mouse events keep coming when the pointer leaves the window;
            // the check avoids taking it twice.
            if (!HasCapture())
                CaptureMouse();
        }
        else
        {
            // The marks' start offsets are taken when the pointer first
            // moves (the move's own begin, with the linked copies).
            const int rotation = MarkPositionRotation(*imposition, back);
            marks.GetMarkBoundsAtCurrentPosition(m_markRect, *hit, *imposition, rotation, true);
            marks.GetMarkBoundsAtCurrentPosition(m_movingRect, *hit, *imposition, rotation, false);
            m_dragState = 8;
        }
        if (m_controller)
            m_controller->UpdateToolPalettes();
        m_pressSide = back;
    }
    else
        m_dragState = 15;
    m_lastPoint = virtualPoint;
    Refresh();
    // Refresh only queues a paint. When the state or the rectangle changed, the paint is done now,
    // so the press shows before further mouse events are handled.
    if (m_dragState != stateBefore || !SameRect(m_markRect, rectBefore))
        PaintPendingNow(this);
}

void wxPlocha::StepMarkRotation(const wxPoint& virtualPoint)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition || m_dragState != 13)
        return;
    const MontazView& view = imposition->GetView();
    // A press that has not moved changes nothing and leaves m_markChanged alone. The scale is
    // checked because the rise is divided by it below.
    if (virtualPoint == m_pressPoint || view.scale <= 0)
        return;
    // Across the mark's own frame the pointer's rise is what a turned mark
    // was pulled by.
    FPoint moved(virtualPoint.x - m_pressPoint.x, virtualPoint.y - m_pressPoint.y);
    if (const CustomMark* single = imposition->GetKrizky().GetCustomMarks().GetSingleSelected())
    {
        const double angle =
            MarkAngleAt(*single, *imposition, imposition->GetKrizky().GetEditSheet(), m_markGrabSide);
        // The movement is turned back into the mark's frame, the opposite way on the back. For a
        // mark at 90 degrees, a pull of (10, 0) pixels becomes (0, 10) on the front and (0, -10)
        // on the back; at scale 2 the value passed on is 5 or -5.
        if (angle != 0.0)
            moved = TurnedAbout(moved, FPoint(0, 0), m_markGrabSide ? angle : -angle);
    }
    m_markChanged = true;
    const FPoint pivot =
        RotationPivot(m_rotateStartRect, m_rotateStartAngle, m_handleCode, m_markGrabSide);
    // Both ends are converted with the view as it is now, so the angle is swept between two points
    // of the same coordinates.
    const double turn = SweptAngle(pivot, ToSheetOfSide(m_pressPoint, m_markGrabSide),
                                   ToSheetOfSide(virtualPoint, m_markGrabSide));
    // The first argument tells the two gestures apart: 1 for a rotation, 0 for a resize in
    // StepMarkResize.
    imposition->TransformSelectedMarks(1, turn, moved.y / view.scale, FPoint(0, 0), m_handleCode,
                                       false, m_markGrabSide);
    if (m_controller)
        m_controller->UpdateMarkControls(true);
    Refresh();
    PaintPendingNow(this);
}

void wxPlocha::FillSnapTargets(HandleSnapTargets& targets, const Montaz& imposition,
                               bool back) const
{
    const MontazView& view = imposition.GetView();
    const double scale = view.scale;
    // In sheet units, with a reach on screen that grows with the zoom. Taking the scaled size as 6
    // pixels, scale 2 gives 6 / 2 * 1.05 = 3.15 units, or 6.3 pixels; scale 40 gives 0.3 units, or
    // 12 pixels. It is set before the settings are looked at, so it is filled in even without
    // them.
    targets.tolerance = scale > 0 ? GetHiDpiScaled(6) / scale * (1 + scale / 40) : 0.0;
    const PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr;
    if (!settings)
        return;
    if (settings->IsSnapOn(1))
    {
        const FRect& sheetRect = imposition.GetSheetRect();
        const FPoint origin(sheetRect.x, sheetRect.y);
        const Guidelines& guides = imposition.guidelines;
        for (std::size_t i = 0; i < guides.GetCount(); ++i)
        {
            const Guideline& guide = guides.guides[i];
            if ((guide.sides & (back ? Guideline::Back : Guideline::Front)) == 0)
                continue;
            // Guides are stored relative to an origin, here the sheet's corner. A horizontal guide
            // holds a y and a vertical one an x, hence the two lists.
            const double at = guides.GetAbsolutePosition(static_cast<int>(i), origin);
            (guide.horizontal ? targets.guidesY : targets.guidesX).push_back(at);
        }
    }
    if (settings->IsSnapOn(4 | 8))
    {
        for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
        {
            const Pozice& position = imposition.GetPosition(i);
            targets.positions.push_back({position.GetRect(), position.GetBleedRect()});
        }
        // The rectangles are gathered alike for 4 and 8; this flag alone carries the difference to
        // the snapping.
        targets.everyPosition = settings->IsSnapOn(8);
    }
    if (settings->IsSnapOn(2))
    {
        targets.sheet = true;
        targets.sheetRect = imposition.GetSheetRect();
        targets.trimRect = imposition.GetTrimBoxRect(false);
    }
}

void wxPlocha::StepMarkResize(const wxPoint& virtualPoint, bool shift)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition || m_dragState != 14)
        return;
    const MontazView& view = imposition->GetView();
    if (view.scale <= 0)
        return;
    const bool back = m_markGrabSide;
    Krizky& marks = imposition->GetKrizky();
    const CustomMark* single = marks.GetCustomMarks().GetSingleSelected();
    // What the last paint drew of the step before, and where the mark was.
    const std::vector<wxRect> framesBefore = marks.selectionreach;
    // Must be read before the snap flags are cleared below, or the lines now on screen would be
    // missing from the comparison that erases them.
    const std::vector<wxRect> snapBefore = SnapLineStrips();
    const int turn = MarkPositionRotation(*imposition, back);
    // Without a single selected mark the rectangles stay as they are; the movement is then set to
    // infinity, so they are not relied on.
    const auto bounds = [&](FRect& box, FRect& outer)
    {
        if (single)
        {
            marks.GetMarkBoundsAtCurrentPosition(box, *single, *imposition, turn, true);
            marks.GetMarkBoundsAtCurrentPosition(outer, *single, *imposition, turn, false);
        }
    };
    FRect boxBefore;
    FRect outerBefore;
    bounds(boxBefore, outerBefore);
    FPoint pointer = ToSheetOfSide(virtualPoint, back);
    // Each step decides anew whether it snaps. Without this, a line would stay shown after the
    // handle has left it or when snapping does not run.
    m_snappedX = m_snappedY = false;
    const PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr;
    const double angle =
        single ? MarkAngleAt(*single, *imposition, imposition->GetKrizky().GetEditSheet(), back)
               : 0.0;
    if (single && settings && settings->IsSnapOn(1 | 2 | 4 | 8))
    {
        HandleSnapMark mark;
        mark.rect = m_markRect;
        mark.angle = angle;
        mark.lineWidth = OutlineWidth(*single);
        if (single->kind == CustomMark::KindLine)
            mark.line = single->IsHorizontal() ? HandleSnapMark::HorizontalLine
                                               : HandleSnapMark::VerticalLine;
        mark.handle = m_handleCode;
        mark.back = back;
        mark.keepsAspect = single->KeepsAspectOnResize(shift, m_handleCode);
        HandleSnapTargets targets;
        FillSnapTargets(targets, *imposition, back);
        // The handle itself meets the target, not the point it was grabbed at.
        const HandleSnap snap = SnapResizeHandle(mark, pointer - m_grabOffset, targets);
        // With a handle at 100 grabbed at 102 the offset is 2: a pointer at 150 puts the handle at
        // 148, a guide at 149 pulls it there, and the pointer counts as 151.
        pointer = snap.point + m_grabOffset;
        m_snappedX = snap.snappedX;
        m_snappedY = snap.snappedY;
        if (snap.snappedX)
            m_snapX = snap.lineX;
        if (snap.snappedY)
            m_snapY = snap.lineY;
    }
    double dx = 0.0;
    double dy = 0.0;
    if (single)
    {
        // Any origin would do, since both points are turned about the same one and only their
        // difference is used.
        const FPoint origin(m_markRect.x, m_markRect.y);
        const FPoint from = TurnedAbout(m_pressSheetPoint, origin, -angle);
        const FPoint to = TurnedAbout(pointer, origin, -angle);
        // Across the back the sign of x is reversed. On a mark at 90 degrees, a pull of (0, 10)
        // becomes (-10, 0) in its frame, so dx is -10 on the front and 10 on the back.
        dx = back ? from.x - to.x : to.x - from.x;
        dy = to.y - from.y;
    }
    else
    {
        // Several marks may have different angles, so the plain pointer movement is used, without
        // snapping or turning.
        dx = (virtualPoint.x - m_pressPoint.x) / view.scale;
        dy = (virtualPoint.y - m_pressPoint.y) / view.scale;
    }
    m_markChanged = true;
    imposition->TransformSelectedMarks(0, dx, dy, m_pressSheetPoint, m_handleCode, shift, back);
    if (m_controller)
        m_controller->UpdateMarkControls(true);
    // Every copy of the mark changes as the one at the edited place does:
    // no point of it moves further than the furthest edge there, across
    // and along.
    FRect boxAfter;
    FRect outerAfter;
    bounds(boxAfter, outerAfter);
    double moved = 0.0;
    // The largest horizontal and vertical edge shifts are added, not compared, so the sum also
    // covers a copy turned another way. A box that grows by 6 in width and 2 in height gives 8.
    for (const auto& [before, after] :
         {std::pair(boxBefore, boxAfter), std::pair(outerBefore, outerAfter)})
        moved = std::fmax(moved, std::fmax(std::fabs(after.x - before.x),
                                           std::fabs(after.x + after.width - before.x -
                                                     before.width)) +
                                     std::fmax(std::fabs(after.y - before.y),
                                               std::fabs(after.y + after.height - before.y -
                                                         before.height)));
    // A stepping mark may gain or lose copies as it grows.
    if (!single || single->IsStepping())
        moved = std::numeric_limits<double>::infinity();
    RefreshHandleStep(framesBefore, moved, snapBefore);
    PaintPendingNow(this);
}

// Repaints only the surroundings of the frames last drawn. It falls back to the whole canvas when
// there are no such frames or the movement has no finite bound.
void wxPlocha::RefreshHandleStep(const std::vector<wxRect>& framesBefore, double moved,
                                 const std::vector<wxRect>& snapBefore)
{
    const Montaz* imposition = GetShownImposition();
    if (!imposition || framesBefore.empty() || !std::isfinite(moved))
    {
        Refresh();
        return;
    }
    // A paint of several parts draws a frame in each part it touches.
    std::vector<wxRect> frames = framesBefore;
    // A full order over all four values puts equal frames next to each other, which std::unique
    // needs to drop the repeats.
    const auto before = [](const wxRect& a, const wxRect& b)
    { return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height); };
    std::sort(frames.begin(), frames.end(), before);
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    // Beyond this many copies shown a repaint of everything is as quick.
    constexpr std::size_t MostFrames = 64;
    if (frames.size() > MostFrames)
    {
        Refresh();
        return;
    }
    // The frames are those of the last paint: steps that no paint drew yet
    // moved the mark as well.
    m_handleMovedUnpainted += moved;
    // Rounded up with one pixel to spare: 2.3 units at scale 3 are 6.9 pixels, so each side of a
    // frame grows by 8.
    const int grow =
        static_cast<int>(std::ceil(m_handleMovedUnpainted * imposition->GetView().scale)) + 1;
    std::vector<wxRect> parts;
    for (wxRect frame : frames)
    {
        frame.Inflate(grow);
        // The frames are in canvas pixels; taking off the scroll start gives the window pixels
        // that a refresh works in.
        frame.Offset(-GetViewStartPixels());
        parts.push_back(frame);
    }
    JoinParts(parts);
    RefreshParts(parts);
    // Snap lines can run far outside the mark's frames, so the strips that changed are refreshed
    // on their own.
    RefreshLineParts(ChangedSnapStrips(snapBefore, SnapLineStrips()));
}

// Opens the details of the one selected mark. With none or several selected, it first picks again
// at the clicked point, as a plain press without shift or ctrl would.
void wxPlocha::OnMarkDoubleClick(FPoint sheetPoint, bool back)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition)
        return;
    Krizky& marks = imposition->GetKrizky();
    CustomMarks& list = marks.GetCustomMarks();
    CustomMark* mark = list.HasSeveralSelected() ? nullptr : list.GetSingleSelected();
    if (!mark)
    {
        if (list.HasSeveralSelected())
            list.Deselect(-1);
        const int sheet = imposition->GetCurrentSheetClamped();
        if (marks.IsCustomMarksOn())
        {
            const MontazView& view = imposition->GetView();
            FPoint reference;
            marks.SelectMarkAt(&m_handleCode, sheetPoint, false, false, back,
                               view.scale > 0 ? MarkHitPixels / view.scale : 0.0,
                               imposition->GetExtentRight(), view,
                               GetSheetSideFlags(*imposition, sheet, back), sheet,
                               imposition->IsGroupsSheet(), *imposition, &reference);
            m_handleCursorCode = MirrorSideFlags(m_handleCode, back);
        }
        // Comes before the returns below, so a changed selection is drawn even when no details
        // open.
        Refresh();
        if (list.HasSeveralSelected())
            return;
        mark = list.GetSingleSelected();
        if (!mark)
            return;
    }
    if (!m_host)
        return;
    if (mark->kind == CustomMark::KindText)
        m_host->ShowTextDetails(false);
    else if (mark->kind == CustomMark::KindBarcode)
    {
        // Only a barcode of typed text has text to detail; one read from a
        // file name or a data field has its own settings instead.
        const Barcode* barcode = mark->GetBarcode();
        // A barcode mark without barcode data is treated like one of typed text.
        if (!barcode || barcode->dataSource == Barcode::SourceText)
            m_host->ShowTextDetails(true);
    }
}
