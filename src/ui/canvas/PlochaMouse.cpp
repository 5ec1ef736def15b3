// The mouse on the sheet canvas: one handler for every mouse event, a state
// machine over the canvas's drag state and the tool in force. It zooms by
// click and rectangle, pans, selects positions by click and rubber band,
// moves the positions of a free layout, takes a page out of a position,
// presses and moves custom marks, sets the first page, opens the page
// number editor, and makes, moves and deletes guides.
#include "wxPlocha.h"

#include "CProstredi.h"
#include "CanvasTools.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Guidelines.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PointerSource.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int ZoomCommand = 4001;
constexpr int DeletePositionControl = 6745;
constexpr int FirstPageDirected = 0x40;
// The pick distance of a custom mark, in screen pixels.
constexpr int MarkPickPixels = 5;

// States 10 to 12 outlive a gesture: a release or a leave falls back to 10, so the next press
// picks again, while the other gesture states end at 0.
bool InPickingFamily(int state)
{
    return state >= 10 && state <= 12;
}

int RoundPixel(double value)
{
    // Halves go up on both sides of zero: -2.5 becomes -2 and 2.5 becomes 3. Rounding is therefore
    // uniform for guides scrolled off to negative coordinates.
    return static_cast<int>(std::floor(value + 0.5));
}
} // namespace

// ---- the pointer ----

wxPlocha::PointerAt wxPlocha::PointerOf(const wxMouseEvent& event) const
{
    // Keeps one pointer position in three systems. A window point of (100, 50) with the view
    // scrolled by (30, 0) has the virtual point (130, 50), and the sheet point and the side follow
    // from that one. Without a shown imposition the sheet point and the side keep what PointerAt
    // starts with.
    PointerAt at;
    at.window = event.GetPosition();
    at.virt = at.window + GetViewStartPixels();
    if (const Montaz* imposition = GetShownImposition())
        imposition->GetView().ToSheetPoint(at.sheet, at.virt, &at.back,
                                           imposition->GetExtentRight(), imposition->IsOneSided());
    return at;
}

void wxPlocha::UsePointerOutside(std::function<bool()> outside)
{
    // Replaces the test that OnMouseEvent makes for a pointer outside. An empty function brings
    // IsEventOutside back.
    m_pointerOutside = std::move(outside);
}

void wxPlocha::CaptureIfFree()
{
    // wxWidgets stacks captures and wants a release for every capture, so a second CaptureMouse by
    // the same window must not happen. Several gestures can ask for the mouse one after another.
    if (!HasCapture())
        CaptureMouse();
}

void wxPlocha::ReleaseIfHeld()
{
    // ReleaseMouse asserts when the window does not hold the capture, and the release paths run
    // also after gestures that took none.
    if (HasCapture())
        ReleaseMouse();
}

void wxPlocha::Repaint()
{
    // Refresh only marks the area as invalid; Update paints it before the handler goes on.
    Refresh();
    Update();
}

// ---- the handler ----

void wxPlocha::OnMouseEvent(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOUSEWHEEL)
    {
        event.Skip();
        return;
    }
    if (event.MiddleDown())
    {
        if (m_host)
            m_host->OnCanvasMiddleDown(event);
        return;
    }
    if (event.LeftDown() || event.RightDown())
    {
        // Open in-place edits end before the press can change the tool, the selection or the
        // layout under them.
        if (m_host)
            m_host->EndInPlaceEdits();
    }
    if (event.LeftDown() && m_host)
        m_host->NoteLastClicked(this);
    // The snap flags hold for a single event, so a step that snaps has to set them again.
    m_snappedX = m_snappedY = false;
    m_leftHeld = event.LeftIsDown();

    // An event that counts as outside ends the gesture in RoutePointerOutside and does not reach
    // the tools below.
    if (m_pointerOutside ? m_pointerOutside() : IsEventOutside(event))
    {
        RoutePointerOutside(event);
        return;
    }
    m_keys.alt = event.AltDown();
    m_keys.ctrl = event.ControlDown();
    // Space is not asked of the display server here (a round trip at every
    // motion): while the canvas has the focus its key events keep it, and
    // the focus's arrival reads it.
    if (m_controller)
        m_controller->ShowMousePosition(event.GetX(), event.GetY(), !event.Leaving());
    // The rulers' pointer marks follow the pointer over the canvas.
    ShowRulerPointers(event.GetX(), event.GetY(), !event.Leaving());

    // From here on both the imposition and the edit mode exist. The press, release and drag
    // methods dereference GetShownImposition without a test and rely on this return.
    Montaz* imposition = GetShownImposition();
    if (!imposition || !m_editMode)
    {
        m_guideRuler = nullptr;
        event.Skip();
        return;
    }
    const PointerAt at = PointerOf(event);
    if (event.Entering())
        OnPointerEnter(event, at);
    else if (event.Leaving())
    {
        // Moved and added guides are collected in m_guidesChanged until the pointer leaves, so
        // several drags in a row give one undo step instead of one for each motion.
        if (m_guidesChanged)
        {
            m_guidesChanged = false;
            m_guidePulled = false;
            imposition->guidelines.Sort();
            if (m_controller)
            {
                m_controller->PushUndo(GetTextForKey(wxS("UNDO/GUIDELINE")), false);
                m_controller->UpdateToolPalettes();
            }
        }
        m_pointerInside = false;
    }
    // A ruler waiting to hand over a guide is good for one event: OnPointerEnter has used it by
    // now, or it is dropped.
    m_guideRuler = nullptr;

    // With this tool the drag state is a hover result, 19 to 21, worked out afresh from the
    // pointer before the press is handled.
    if (m_editMode->m_tool == EditMode::FirstPage)
        UpdateFirstPageState(at);
    // Runs ahead of the mark hover below, which can return early, so the guide hint is up to date
    // in both cases.
    UpdateGuideHover(event, at);
    // Over a handle of the selected mark or over a mark the mark tool shows
    // the handle's or the mark's cursor, and only a left press goes on.
    if (m_editMode->m_tool == EditMode::Marks && m_dragState == 0 && !event.RightDown())
    {
        if (HoverMarkHandles(event, at.sheet, at.back))
            return;
    }
    else
        UpdateToolCursor();

    const int tool = m_editMode->m_tool;
    const bool leftPressOrDouble = event.LeftDown() || event.LeftDClick();
    // With nothing under way and no left press, plain motion stops here and the label editor stays
    // open. With tool Select and state 0 a motion is passed over; in state 3 it goes in. The guide
    // tool goes in at all times.
    if (!(m_dragState == 0 && !leftPressOrDouble && tool != EditMode::Guides))
    {
        CloseLabelEditor();
        if (event.LeftDown())
            OnLeftPress(event, at);
        else if (event.LeftUp())
            OnLeftRelease(event, at);
        // The press itself is excluded, so OnLeftPress has set the starting points before the
        // first DragStep compares against them.
        if (event.LeftIsDown() && !event.LeftDown())
            DragStep(event, at);
        // DragStep has no case for states 18 and 6; a guide drag and a page drag are carried out
        // here.
        if (event.Dragging() && (event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown()))
        {
            if (m_dragState == 18)
                DragGuide(at);
            else if (m_dragState == 6)
            {
                // The index dates from the press, so it is checked against the present number of
                // positions before use.
                if (m_hitPosition >= 0 &&
                    static_cast<unsigned>(m_hitPosition) < imposition->GetPositionCount())
                {
                    const Pozice& hit =
                        imposition->GetPosition(static_cast<unsigned>(m_hitPosition));
                    StartPageDrag(hit.GetPageGroup(m_pressSide), hit.GetPage(m_pressSide));
                }
                // Leaving state 6 at the first dragging event lets one press start at most one
                // page drag.
                m_dragState = 0;
                if (imposition->ClearDropHighlights())
                    Refresh();
            }
        }
        if (event.LeftDClick())
            OnLeftDoubleClick(at);
    }
    // A right press goes on to the canvas's context menu.
    if (event.RightDown())
        event.Skip();
}

void wxPlocha::UpdateFirstPageState(const PointerAt& at)
{
    // Gives 20 on the back, without an imposition, or where the code is 0. Otherwise the 0x40 bit
    // decides: code 0x41 gives 21, code 0x01 gives 19.
    const Montaz* imposition = GetShownImposition();
    if (at.back || !imposition)
    {
        m_dragState = 20;
        return;
    }
    const int code = imposition->GetFirstPageCodeAt(at.sheet);
    m_dragState = code == 0 ? 20 : (code & FirstPageDirected) ? 21 : 19;
}

void wxPlocha::UpdateGuideHover(const wxMouseEvent& event, const PointerAt& at)
{
    // The hint is cleared first, so each early return below leaves it at 0, meaning no guide under
    // the pointer.
    m_guideHoverHint = 0;
    const Montaz* imposition = GetShownImposition();
    const PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr;
    if (!imposition || !settings || event.GetEventType() != wxEVT_MOTION)
        return;
    const int s = m_dragState;
    const int tool = m_editMode->m_tool;
    // In the states let through no band, move or zoom is running that a guide hint could disturb.
    if (!(s == 0 || s == 3 || s == 15 || s == 17 || s == 18))
        return;
    if (!settings->GuidesShown.load() || settings->GuidesLocked || tool <= 1 ||
        tool == EditMode::FirstPage || imposition->guidelines.GetCount() == 0)
        return;
    const FRect& sheet = imposition->GetSheetRect();
    const int hit =
        imposition->guidelines.HitTest(at.sheet, imposition->GetView(), FPoint(sheet.x, sheet.y));
    if (hit >= 0)
        m_guideHoverHint = imposition->guidelines.GetKind(hit);
}

// ---- left press ----

void wxPlocha::OnLeftPress(const wxMouseEvent& event, const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    const PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr;
    const bool guidesUsable = settings && settings->GuidesShown.load() && !settings->GuidesLocked;
    // The guide tool cannot stay in force when guides are hidden or locked, so the press first
    // switches it off. The tool is read again further down for that reason.
    if (m_editMode->m_tool == EditMode::Guides && !guidesUsable)
    {
        m_dragState = 0;
        if (m_controller && m_controller->SetGuidelineMode(false, this))
            Refresh();
    }
    // Clears what an earlier gesture left: 10 to 12 become 10, 8 and 9 stay, and the rest, such as
    // 17, become 0. GrabGuide and the tool switch below start from this.
    if (InPickingFamily(m_dragState))
        m_dragState = 10;
    else if (m_dragState != 8 && m_dragState != 9)
        m_dragState = 0;
    // The press is kept in several systems because the gestures measure differently: the hand in
    // window pixels, the bands in virtual ones. The side is kept too, so a drag that crosses to
    // the other side is still measured on the pressed one.
    m_pressClient = at.window;
    m_pressPoint = at.virt;
    m_pressSide = at.back;
    m_pressSheetPoint = at.sheet;

    int tool = m_editMode->m_tool;
    if (m_dragState != 10 && (tool == 3 || tool == 4 || tool == 6) && guidesUsable &&
        imposition.guidelines.GetCount() > 0)
    {
        // A handle of a custom mark wins over a guide lying under it; otherwise the guide would be
        // grabbed and the handle could not be reached.
        bool overHandle = false;
        if (tool == 4 && imposition.GetKrizky().IsCustomMarksOn())
        {
            const int sheet = imposition.GetCurrentSheetClamped();
            overHandle =
                imposition.GetKrizky().HitTestHandles(
                    imposition.GetView(),
                    imposition.GetSheetMarkFlags(sheet, imposition.sheetcount, nullptr, at.back),
                    sheet, imposition.IsGroupsSheet(), at.back, imposition.GetExtentRight(),
                    at.sheet, imposition, nullptr) != 0;
        }
        if (!overHandle)
            GrabGuide(at);
    }
    // A guide grab puts the guide tool in force.
    tool = m_editMode->m_tool;
    switch (tool)
    {
    case EditMode::ZoomIn:
        // The press does not zoom yet. If the pointer stays put, the release finds state 2 and
        // zooms in at the point; after a movement it finds 4 and zooms to the rectangle.
        m_dragState = 2;
        m_lastPoint = m_pressPoint;
        break;
    case EditMode::ZoomOut:
        ZoomAbout(false, at.window);
        break;
    case EditMode::Hand:
        m_dragState = 1;
        // Here m_lastPoint holds the scroll position at the press, not a pointer position. The
        // hand's step in DragStep depends on that.
        m_lastPoint = GetViewStart();
        CaptureIfFree();
        break;
    case EditMode::Select:
        PressSelect(event, at);
        break;
    case EditMode::Marks:
        // While positions are being picked for a mark, the mark tool's press goes to the positions
        // instead of the marks.
        if (m_dragState == 10)
            PressSelect(event, at);
        else
            PressMarkTool(at.virt, at.sheet, at.back, event.ShiftDown(), event.ControlDown());
        break;
    case EditMode::FirstPage:
        imposition.SetFirstPageAt(at.sheet, at.back);
        break;
    default:
        break;
    }
}

bool wxPlocha::GrabGuide(const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    Guidelines& guides = imposition.guidelines;
    const FRect& sheet = imposition.GetSheetRect();
    // A hit selects the guide, sets state 18 and puts the guide tool in force; a miss deselects
    // and takes the guide tool out of force. The caller ignores the result and goes by the state
    // and the tool.
    const int hit = guides.HitTest(at.sheet, imposition.GetView(), FPoint(sheet.x, sheet.y));
    bool cleared = false;
    if (hit >= 0)
    {
        m_dragState = 18;
        m_pressSide = at.back;
        guides.selected = hit;
        if (m_editMode->m_tool != EditMode::Guides && m_controller)
        {
            m_controller->SetGuidelineMode(true, this);
            m_controller->UpdateToolPalettes();
        }
    }
    else
    {
        if (m_dragState == 18)
            m_dragState = 17;
        // Must be read before the next line clears the selection, since it decides whether a miss
        // needs a repaint.
        cleared = guides.GetSelected() >= 0;
        guides.selected = -1;
        if (m_editMode->m_tool == EditMode::Guides && m_controller)
        {
            m_controller->SetGuidelineMode(false, this);
            m_controller->UpdateToolPalettes();
        }
    }
    if (m_dragState != 0 || cleared)
        Repaint();
    return hit >= 0;
}

void wxPlocha::PressSelect(const wxMouseEvent& event, const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    const bool picking = m_dragState == 10;
    // In this document mode a press does nothing to positions unless they are being picked for a
    // mark.
    if (imposition.GetDocumentMode() == DataProstredi::ModeQuick && !picking)
        return;
    Pozice* hit = nullptr;
    int index = -1;
    const bool found =
        imposition.HitTestPosition(at.sheet.x, at.sheet.y, true, event.ShiftDown(),
                                   event.ControlDown(), &hit, at.back ? 1 : 0, &index, picking);
    if (!found || !hit)
        m_dragState = picking ? 11 : 3;
    else if (picking)
    {
        // The picked position changes the mark, so the layout is declared invalid before
        // Recompute. The state stays 10, ready for the next pick.
        imposition.SyncMarkPositionSelection();
        imposition.SetLayoutValid(false);
        imposition.Recompute(true, false);
        if (m_controller)
            m_controller->PushUndo(GetTextForKey(wxS("UNDO/CUSTOMMARK")), false);
    }
    else
    {
        m_hitPosition = index;
        m_hitPositionRect = hit->GetRect();
        if (imposition.IsFreeLayout())
        {
            // The origins and rectangles are recorded at the press, before DragStep first calls
            // MoveStep for state 7.
            m_dragState = 7;
            m_positionsMoved = false;
            imposition.RememberSelectedPositionOrigins();
            m_movingRect = hit->GetRect();
            m_movingBleedRect = hit->GetActiveBleedRect();
            m_moveSnapStrips.clear();
        }
        else
            m_dragState = 6;
    }
    if (imposition.IsFreeLayout())
        UpdateDeleteControl(imposition);
    Refresh();
    // Starting from the press point makes DragStep wait for a real movement before it opens a
    // band.
    m_lastPoint = m_pressPoint;
    if (m_controller)
        m_controller->UpdateToolPalettes();
}

void wxPlocha::UpdateDeleteControl(Montaz& imposition)
{
    // Starting from false leaves the control disabled unless the imposition enables the command.
    // The control's window need not exist.
    bool enabled = false;
    imposition.GetCommandEnable(DeletePositionControl, enabled);
    if (wxWindow* control = LookupWindow(DeletePositionControl))
        control->Enable(enabled);
}

void wxPlocha::ZoomAbout(bool in, const wxPoint& window)
{
    Montaz& imposition = *GetShownImposition();
    // Both directions take the same arguments, so just the function is chosen. The point is in
    // window coordinates, not virtual ones.
    const auto zoom = in ? &ZoomInAt : &ZoomOutAt;
    zoom(imposition.GetView(), window.x, window.y, *this, imposition.GetDrawingExtent(),
         imposition.GetKrizky().GetCustomMarksExtent(), imposition.IsOneSided(),
         imposition.GetRightOverflow(), imposition.GetPlateRect());
    if (m_controller)
        m_controller->DoImpositionCommand(ZoomCommand, 0, false, true);
    Refresh();
}

// ---- left release ----

void wxPlocha::OnLeftRelease(const wxMouseEvent& event, const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    EndLeftDrag();
    const MontazView& view = imposition.GetView();
    // Spans the press and release points in sheet units, converted on the side of the press even
    // if the release lies on the other one.
    const auto bandRect = [&]
    {
        FRect r;
        view.ToSheetRect(r, m_pressPoint.x, m_pressPoint.y, at.virt.x, at.virt.y, m_pressSide,
                         imposition.GetExtentRight(), imposition.IsOneSided());
        return r;
    };
    // The state tells a click from a band: 2, 3 and 11 mean the pointer did not move after the
    // press, while 4, 5, 12 and 16 were set by DragStep on movement.
    switch (m_dragState)
    {
    case 2:
        ZoomAbout(true, at.window);
        break;
    case 3:
    case 11:
        imposition.SyncMarkPositionSelection();
        Refresh();
        break;
    case 4:
        imposition.GetView().ZoomToRect(
            m_pressPoint.x, m_pressPoint.y, at.virt.x, at.virt.y, *this,
            imposition.GetDrawingExtent(), imposition.GetKrizky().GetCustomMarksExtent(),
            imposition.IsOneSided(), imposition.GetRightOverflow(), imposition.GetPlateRect());
        if (m_controller)
            m_controller->DoImpositionCommand(ZoomCommand, 0, false, true);
        ReleaseIfHeld();
        Refresh();
        break;
    case 5:
    case 12:
    {
        ReleaseIfHeld();
        const bool picking = m_dragState == 12;
        imposition.SelectInRect(bandRect(), event.ShiftDown(), event.ControlDown(),
                                m_pressSide ? 1 : 0, picking);
        if (picking)
        {
            imposition.SyncMarkPositionSelection();
            imposition.SetLayoutValid(false);
            imposition.Recompute(true, false);
        }
        if (imposition.IsFreeLayout())
            UpdateDeleteControl(imposition);
        Refresh();
        break;
    }
    case 16:
    {
        ReleaseIfHeld();
        Krizky& marks = imposition.GetKrizky();
        // The scale divides the pick distance below, so it must be above zero. At scale 2 the 5
        // pixels become 2.5 sheet units, which keeps the distance on screen the same at each zoom.
        if (marks.IsCustomMarksOn() && view.scale > 0)
        {
            const int sheet = imposition.GetCurrentSheetClamped();
            marks.SelectMarksInRect(
                bandRect(), event.ShiftDown(), event.ControlDown(), m_pressSide,
                MarkPickPixels / view.scale, view,
                imposition.GetSheetMarkFlags(sheet, imposition.sheetcount, nullptr, m_pressSide),
                sheet, imposition.IsGroupsSheet(), imposition);
        }
        m_dragState = 0;
        Refresh();
        break;
    }
    default:
        break;
    }
    if (m_controller)
        m_controller->UpdateToolPalettes();
    // Must come after the switch, which goes by the old state. State 12 becomes 10 and picking
    // goes on; state 5 becomes 0.
    m_dragState = InPickingFamily(m_dragState) ? 10 : 0;
    // A release ends every gesture, also a guide taken over from a ruler.
    ReleaseIfHeld();
}

// ---- drag steps ----

void wxPlocha::DragStep(const wxMouseEvent& event, const PointerAt& at)
{
    // The first movement of a single pixel turns a waiting press into its drag state and captures
    // the mouse. The second switch then sees the new state, so the same event already carries out
    // the first step.
    if (at.virt != m_lastPoint)
    {
        int next = 0;
        switch (m_dragState)
        {
        case 2:
            next = 4;
            break;
        case 11:
            next = 12;
            break;
        case 15:
            next = 16;
            break;
        case 3:
            next = 5;
            break;
        case 8:
            next = 9;
            // Begin runs once, on the change from 8 to 9, before the first MoveStep of the mark.
            m_markDrag.Begin(*GetShownImposition());
            break;
        default:
            break;
        }
        if (next != 0)
        {
            m_dragState = next;
            CaptureIfFree();
        }
    }
    switch (m_dragState)
    {
    case 1:
    {
        // A press of the hand without movement leaves a centred view centred.
        if (at.window != m_pressClient)
            GetShownImposition()->SetCentredView(false);
        // Window points are used because virtual ones shift with the scrolling itself. With the
        // view at (40, 10), the press at (200, 100) and the pointer at (180, 130), start is (60,
        // -20) and the view scrolls to (60, 0). The sum mixes scroll units with pixels, so one
        // unit has to be one pixel.
        const wxPoint start = m_lastPoint + m_pressClient - at.window;
        Scroll(std::max(0, start.x), std::max(0, start.y));
        StartDeferredRedraw();
        break;
    }
    case 4:
    case 5:
    case 12:
    case 16:
    {
        // Covers the old band and the new one: press (10, 10), last (50, 40) and now (30, 60) give
        // x from 10 to 50 and y from 10 to 60, so the old outline is erased too.
        wxRect area = BoundingRect3(m_pressPoint.x, m_pressPoint.y, m_lastPoint.x, m_lastPoint.y,
                                    at.virt.x, at.virt.y);
        // The points are virtual, while a repaint takes window coordinates. The extra pixel takes
        // in the right and bottom lines.
        area.Offset(-GetViewStartPixels());
        area.width += 1;
        area.height += 1;
        // Set after the area is built, which still needs the previous corner.
        m_lastPoint = at.virt;
        // The sheet under the band stays as it is.
        RefreshLineParts({area});
        Update();
        break;
    }
    case 7:
    case 9:
        MoveStep(event, at);
        break;
    case 13:
        StepMarkRotation(at.virt);
        break;
    case 14:
        StepMarkResize(at.virt, event.ShiftDown());
        break;
    default:
        break;
    }
}

// ---- guides ----

void wxPlocha::RefreshGuideBand(int fromX, int toX, int fromY, int toY, bool horizontal)
{
    // The strip crosses the whole client area, with a spare pixel on both edges: a horizontal
    // guide going from y 100 to 104 repaints rows 99 to 105. The pair of coordinates for the other
    // direction is ignored.
    const wxSize client = GetClientSize();
    wxRect band;
    if (horizontal)
        band = wxRect(0, std::min(fromY, toY) - 1, client.x, std::abs(toY - fromY) + 3);
    else
        band = wxRect(std::min(fromX, toX) - 1, 0, std::abs(toX - fromX) + 3, client.y);
    Refresh(true, &band);
}

void wxPlocha::DragGuide(const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    Guidelines& guides = imposition.guidelines;
    if (guides.GetSelected() < 0)
        return;
    const MontazView& view = imposition.GetView();
    const double extentRight = imposition.GetExtentRight();
    const bool oneSided = imposition.IsOneSided();
    wxPoint point = at.virt;
    if (!oneSided)
    {
        // With two sides the pointer is held at the limit of the pressed side, the front to its
        // left and the back to its right. Past the limit the point would convert as one on the
        // mirrored side and the guide would jump.
        const int limit = view.GetSideLimitX(m_pressSide, extentRight);
        point.x = m_pressSide ? std::max(point.x, limit) : std::min(point.x, limit);
    }
    FPoint sheetPoint;
    view.ToSheetPoint(sheetPoint, point, nullptr, extentRight, oneSided);

    const FRect& sheet = imposition.GetSheetRect();
    const FPoint origin(sheet.x, sheet.y);
    const bool horizontal = guides.IsSelectedHorizontal();
    const wxPoint start = GetViewStartPixels();
    const auto refreshBands = [&](double from, double to)
    {
        // A horizontal guide has the same y on both sides, so one strip is enough. A vertical one
        // appears at a different x on the back, and its strip there needs a repaint of its own.
        if (horizontal)
        {
            const int y1 = RoundPixel(from * view.scale + view.originY) - start.y;
            const int y2 = RoundPixel(to * view.scale + view.originY) - start.y;
            RefreshGuideBand(0, 0, y1, y2, true);
            return;
        }
        for (const bool back : {false, true})
        {
            if (back && oneSided)
                break;
            wxPoint a;
            wxPoint b;
            view.ToScreenPoint(a, FPoint(from, 0), back, extentRight);
            view.ToScreenPoint(b, FPoint(to, 0), back, extentRight);
            RefreshGuideBand(a.x - start.x, b.x - start.x, 0, 0, false);
        }
    };
    // Read before MoveSelected, or the strip of the old place would be lost. Guides are kept
    // relative to the sheet's corner, hence the origin.
    const double before = guides.GetAbsolutePosition(guides.GetSelected(), origin);
    const double after = horizontal ? sheetPoint.y : sheetPoint.x;
    refreshBands(before, after);
    guides.MoveSelected(sheetPoint, origin);
    m_guidesChanged = true;
    if (m_controller)
        m_controller->UpdateMarkControls(false);
    refreshBands(before, after);
    Update();
}

void wxPlocha::DeselectGuide()
{
    Montaz* imposition = GetShownImposition();
    if (!imposition || imposition->guidelines.GetSelected() < 0)
        return;
    Guidelines& guides = imposition->guidelines;
    // Position and direction are asked of the selected guide, so both must be read before the
    // selection is cleared.
    const double position = guides.GetSelectedPosition();
    const bool horizontal = guides.IsSelectedHorizontal();
    guides.selected = -1;
    RefreshGuideStrip(position, horizontal);
}

void wxPlocha::SetGuideRuler(Pravitko* ruler)
{
    // If the pointer is already over the canvas, the guide is made at once; otherwise the ruler
    // waits for OnPointerEnter. A null ruler cancels the wait.
    m_guideRuler = ruler;
    if (!ruler || !IsShownOnScreen() || !GetShownImposition())
        return;
    const wxPoint screen = GetPointerPosition();
    if (!GetScreenRect().Contains(screen))
        return;
    AddGuideFromRuler(ruler->IsHorizontal(), ScreenToClient(screen));
    // The button went down in the ruler, so the canvas takes the mouse to receive the rest of the
    // drag. OnLeftRelease gives it back.
    CaptureIfFree();
}

void wxPlocha::MakeGuideFromRuler(bool horizontal)
{
    AddGuideFromRuler(horizontal, ScreenToClient(GetPointerPosition()));
}

void wxPlocha::AddGuideFromRuler(bool horizontal, const wxPoint& window)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition || !m_editMode)
        return;
    // The info palette shows a guide pulled while another tool was in force.
    const bool fromOtherTool = m_editMode->m_tool != EditMode::Guides;
    Guidelines& guides = imposition->guidelines;
    if (guides.GetSelected() >= 0)
    {
        const double position = guides.GetSelectedPosition();
        const bool wasHorizontal = guides.IsSelectedHorizontal();
        guides.selected = -1;
        RefreshGuideStrip(position, wasHorizontal);
    }
    if (m_controller)
    {
        m_controller->SetGuidelineMode(true, this);
        m_controller->UpdateToolPalettes();
    }
    FPoint point;
    imposition->GetView().ToSheetPoint(point, window + GetViewStartPixels(), nullptr,
                                       imposition->GetExtentRight(), imposition->IsOneSided());
    const FRect& sheet = imposition->GetSheetRect();
    // Stored relative to the sheet's corner: with the sheet at y 20, a pointer at y 50 gives a
    // guide at 30.
    guides.Add(horizontal ? point.y - sheet.y : point.x - sheet.x, horizontal);
    if (PredvolbyData* settings = m_controller ? m_controller->GetSettings() : nullptr)
    {
        // A guide pulled while guides are hidden turns them on, and then the whole canvas is
        // painted, since the others appear as well.
        if (!settings->GuidesShown.load())
        {
            settings->GuidesShown = true;
            Repaint();
        }
    }
    // No press on the canvas preceded this; the state alone makes the next dragging event move the
    // guide.
    m_dragState = 18;
    RefreshStripNow(window, horizontal);
    if (fromOtherTool && m_host)
        m_host->RefreshInfoPalette();
    m_guidesChanged = true;
    // Together the two flags say that the guide is new: RoutePointerOutside records no undo step
    // if it is dragged back out.
    m_guidePulled = true;
    m_pointerInside = false;
    m_guideRuler = nullptr;
}

void wxPlocha::OnPointerEnter(const wxMouseEvent& event, const PointerAt& at)
{
    if (m_guideRuler)
    {
        AddGuideFromRuler(m_guideRuler->IsHorizontal(), at.window);
        return;
    }
    // The button was released while the pointer was elsewhere, so the guide must not stick to it
    // on return.
    if (m_dragState == 18 && !event.LeftIsDown())
        m_dragState = 17;
    m_pointerInside = true;
    m_pointerPoint = at.virt;
}

// ---- double-click ----

void wxPlocha::OnLeftDoubleClick(const PointerAt& at)
{
    Montaz& imposition = *GetShownImposition();
    switch (m_editMode->m_tool)
    {
    case EditMode::ZoomIn:
        // A double-click arrives in place of the second press, so OnLeftPress did not run. State 2
        // is set here for the following release to zoom in once more.
        m_dragState = 2;
        m_lastPoint = at.virt;
        return;
    case EditMode::ZoomOut:
        ZoomAbout(false, at.window);
        return;
    case EditMode::Marks:
        OnMarkDoubleClick(at.sheet, at.back);
        return;
    case EditMode::FirstPage:
        return;
    default:
        break;
    }
    m_dragState = 0;
    if (imposition.GetDocumentMode() == DataProstredi::ModeQuick)
        return;
    int index = -1;
    // The hit test runs without the selecting arguments that PressSelect passes, and asks just for
    // the index.
    if (!imposition.HitTestPosition(at.sheet.x, at.sheet.y, false, false, false, nullptr,
                                    at.back ? 1 : 0, &index, false) ||
        index < 0)
        return;
    m_hitPosition = index;
    if (imposition.GetCurrentSheetClamped() != 1)
    {
        wxWindow* parent = m_controller ? m_controller->GetMainWindow() : nullptr;
        wxInfo info(parent, NeverRememberedMessageId, false, InfoOk,
                    GetTextForKey(wxS("MSG/ASSIGNONLYFIRSTSHEET")),
                    GetTextForKey(wxS("MSG/ERROR")));
        info.ShowModal();
        return;
    }
    const Pozice& position = imposition.GetPosition(static_cast<unsigned>(index));
    wxRect screen;
    imposition.GetView().ToScreenRect(screen, position.GetRect(), at.back,
                                      imposition.GetExtentRight());
    // The back is mirrored: the rectangle runs leftwards from x.
    if (at.back && !imposition.IsOneSided())
        screen.x -= screen.width;
    // The mirrored rectangle has been shifted by now: x 300 with width 80 starts at 220 and has
    // its centre at 260. Taking off the scroll gives window coordinates for the editor.
    const wxPoint centre =
        wxPoint(screen.x + screen.width / 2, screen.y + screen.height / 2) - GetViewStartPixels();
    int group = -1;
    int page = -1;
    imposition.GetPositionSidePageOnFirstSheet(group, page, index, at.back);
    // Bit 30 is a flag carried in the page number and must go before the number is shown: (1 <<
    // 30) | 4 becomes 4 and the editor gets 5. A page of -1 is left alone, as its bits are all
    // set, and gives 0.
    if (page >= 0)
        page &= ~(1 << 30);
    // Freezes nest, so Thaw is called just when this method did the freezing.
    const bool freeze = !IsFrozen();
    if (freeze)
        Freeze();
    OpenPageEditor(centre, imposition.UsesSeveralFiles() ? group : -1, page + 1, index, at.back);
    if (freeze)
        Thaw();
}

// ---- the pointer outside the canvas ----

void wxPlocha::RoutePointerOutside(wxMouseEvent& event)
{
    Montaz* imposition = GetShownImposition();
    // Dragging a guide out of the canvas deletes it; a guide pulled from a
    // ruler and put back leaves the guides as they were.
    if (event.Leaving() && imposition && m_editMode && m_editMode->m_tool == EditMode::Guides &&
        event.LeftIsDown() && imposition->guidelines.GetSelected() >= 0)
    {
        imposition->guidelines.RemoveAt(imposition->guidelines.GetSelected());
        // An existing guide that was dragged out is a change to undo. A freshly pulled one cancels
        // itself, so the undo step below is skipped.
        m_guidesChanged = !m_guidePulled;
        m_guidePulled = false;
        m_dragState = 17;
        if (m_controller)
            m_controller->UpdateToolPalettes();
        Refresh();
    }
    if (m_guidesChanged)
    {
        m_guidesChanged = false;
        if (imposition)
            imposition->guidelines.Sort();
        if (m_controller)
            m_controller->PushUndo(GetTextForKey(wxS("UNDO/GUIDELINE")), false);
    }
    m_guidePulled = false;
    m_pointerInside = false;
    ReleaseIfHeld();
    // Leaving breaks off the gesture: bands are repainted away without selecting or zooming, while
    // moved positions and marks are still brought to an end.
    switch (m_dragState)
    {
    case 2:
    case 4:
    case 16:
        Refresh();
        break;
    case 3:
    case 5:
    case 11:
    case 12:
    case 15:
        if (m_controller)
            m_controller->UpdateToolPalettes();
        Refresh();
        break;
    case 7:
        EndPositionMove(imposition, true);
        Refresh();
        break;
    case 9:
        if (imposition)
        {
            imposition->PlaceCustomMarks(imposition->GetCurrentSheetClamped());
            imposition->ZoomToFit();
        }
        if (m_controller)
            m_controller->UpdateToolPalettes();
        Refresh();
        break;
    default:
        break;
    }
    // State 17, set when a guide was dragged out, is kept; 11 and 12 go back to 10 and the rest
    // end at 0. The switch above needs the old state, so this comes after it.
    if (m_dragState != 17)
        m_dragState = InPickingFamily(m_dragState) ? 10 : 0;
    if (m_controller)
        m_controller->ShowMousePosition(0, 0, false);
    event.Skip();
}
