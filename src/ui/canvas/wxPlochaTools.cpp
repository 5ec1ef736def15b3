// The canvas's tools: the tool in force under the held keys, the cursor of
// the tool, the drag and the mark handle, and the key and focus handlers
// that follow the modifier keys.
#include "wxPlocha.h"

#include "CProstredi.h"
#include "Guidelines.h"
#include "Montaz.h"
#include "TextTable.h"

#include <wx/utils.h>

namespace
{
constexpr int SpaceKey = 32;
} // namespace

void wxPlocha::SyncDragStateToTool(int tool)
{
    if (!DragStateBelongsToTool(tool, m_dragState))
        m_dragState = 0;
    UpdateToolCursor();
}

void wxPlocha::UpdateToolCursor()
{
    // While the main window goes, its tool record and controller may be
    // gone already; a focus change on the way must not reach them.
    if (!m_editMode || m_closing)
        return;
    EditMode& mode = *m_editMode;
    const Montaz* imposition = GetShownImposition();
    const bool guideHorizontal = imposition && imposition->guidelines.IsSelectedHorizontal();
    // The keys count only between drags (a mark merely pressed is no drag
    // yet), so that a drag keeps its tool whatever is pressed meanwhile.
    if (m_dragState == 0 || m_dragState == 8)
    {
        mode.m_tool = ToolInForce(mode.m_baseTool, m_keys);
        const bool leftDown = mode.m_tool == EditMode::Hand && m_leftButtonDown();
        SetCanvasCursor(ToolCursorName(mode.m_tool, m_dragState, leftDown, guideHorizontal));
    }
    const DragCursor drag = DragCursorFor(mode.m_tool, m_dragState, guideHorizontal);
    if (drag.kind == DragCursor::Named)
        SetCanvasCursor(drag.name);
    else if (drag.kind == DragCursor::Handle)
        SetHandleCursor(m_handleCursorCode, m_markGrabSide);
}

void wxPlocha::SetCanvasCursor(const wxString& name)
{
    wxString shown = name;
    if (m_guideHoverHint != 0)
        shown = m_guideHoverHint == 4 ? wxS("WXCURSOR_CM_VERT") : wxS("WXCURSOR_CM_HORIZ");
    if (shown == m_cursorName)
        return;
    wxScrolled<wxWindow>::SetCursor(CanvasCursor(shown));
    m_cursorName = shown;
}

void wxPlocha::SetHandleCursor(int handleCode, bool mirrored)
{
    const wxString name = HandleCursorName(handleCode, mirrored);
    if (!name.empty())
        SetCanvasCursor(name);
}

bool wxPlocha::SetCursor(const wxCursor& cursor)
{
    m_cursorName.clear();
    return wxScrolled<wxWindow>::SetCursor(cursor);
}

void wxPlocha::ReadModifierKeys()
{
    m_keys.ctrl = m_keyState(WXK_CONTROL);
    m_keys.alt = m_keyState(WXK_ALT);
    m_keys.space = m_keyState(WXK_SPACE);
    UpdateToolCursor();
}

void wxPlocha::UseKeyState(std::function<bool(int keyCode)> isDown)
{
    m_keyState = std::move(isDown);
}

void wxPlocha::UseLeftButtonState(std::function<bool()> isDown)
{
    m_leftButtonDown = std::move(isDown);
}

void wxPlocha::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == SpaceKey)
        m_keys.space = true;
    m_keys.alt = event.AltDown();
    m_keys.ctrl = event.ControlDown();
    UpdateToolCursor();
    // Alt held over the canvas switches the tool; passed on it would also
    // move the focus to the menu bar.
    if (!m_keys.alt)
        event.Skip();
}

void wxPlocha::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == SpaceKey)
        m_keys.space = false;
    m_keys.alt = event.AltDown();
    m_keys.ctrl = event.ControlDown();
    UpdateToolCursor();
    event.Skip();
}

void wxPlocha::OnSetFocus(wxFocusEvent& event)
{
    ReadModifierKeys();
    event.Skip();
}

void wxPlocha::OnKillFocus(wxFocusEvent& event)
{
    m_keys = ModifierKeys();
    UpdateToolCursor();
    event.Skip();
}

bool wxPlocha::TrySnapEdge(bool axisY, double target, double from, const double v[2], double tol,
                           double& best)
{
    return TakeEdgeSnap(axisY, target, from, v, tol, best, axisY ? m_snapY : m_snapX);
}

bool wxPlocha::TrySnapPoint(bool axisY, double target, const FPoint& point, bool sloped,
                            double slope, double intercept, FPoint& delta, const FPoint& base,
                            double tol, double& best)
{
    return TakePointSnap(axisY, target, point, sloped, slope, intercept, delta, base, tol, best,
                         axisY ? m_snapY : m_snapX);
}

// The end of a drag that moved positions of a free layout: one undo step
// and the layout found again; a drag ended outside the canvas also has the
// palettes laid out for the new sizes.
void wxPlocha::EndPositionMove(Montaz* imposition, bool relayoutPanels)
{
    if (!m_positionsMoved)
        return;
    m_positionsMoved = false;
    if (m_controller)
        m_controller->PushUndo(GetTextForKey(wxS("UNDO/POSITIONMOVE")), false);
    if (imposition)
        imposition->SetLayoutValid(false);
    if (m_controller)
        m_controller->RefreshViews(true, false, false, false, true);
    if (relayoutPanels && m_host)
        m_host->RelayoutPanelsAfterMove();
}

void wxPlocha::EndLeftDrag()
{
    Montaz* imposition = GetShownImposition();
    if (m_guidesChanged)
    {
        m_guidesChanged = false;
        if (imposition)
            imposition->guidelines.Sort();
        if (m_controller)
            m_controller->PushUndo(GetTextForKey(wxS("UNDO/GUIDELINE")), false);
    }
    if (m_markChanged)
    {
        if (imposition)
        {
            imposition->UpdateLinkedMarks(imposition->linkedmarks);
            imposition->linkedmarks.Clear();
        }
        // A rotation (13) is a move as far as the operator's undo list goes.
        if (m_controller)
            m_controller->PushUndo(GetTextForKey(m_dragState == 14 ? wxS("UNDO/CUSTOMMARKSCALE")
                                                                   : wxS("UNDO/CUSTOMMARKMOVE")),
                                   false);
        m_markChanged = false;
    }
    const auto placeMarksAgain = [this, imposition]
    {
        if (HasCapture())
            ReleaseMouse();
        if (imposition)
        {
            imposition->PlaceCustomMarks(imposition->GetCurrentSheetClamped());
            imposition->ZoomToFit();
        }
        Refresh();
    };
    switch (m_dragState)
    {
    case 1:
        if (HasCapture())
            ReleaseMouse();
        CancelDeferredRedraw();
        break;
    case 7:
        EndPositionMove(imposition, false);
        Refresh();
        break;
    case 8:
    case 15:
        m_dragState = 0;
        break;
    case 9:
        placeMarksAgain();
        break;
    case 13:
    case 14:
        m_dragState = 0;
        placeMarksAgain();
        break;
    case 18:
        m_dragState = 17;
        break;
    default:
        break;
    }
}

void wxPlocha::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndLeftDrag();
    m_dragState = 0;
    if (m_editMode)
        SyncDragStateToTool(m_editMode->m_tool);
    if (m_controller)
        m_controller->UpdateToolPalettes();
    Refresh();
}
