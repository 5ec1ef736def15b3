// The canvas's tools: the tool in force under the held keys, the cursor of
// the tool, the drag and the mark handle, and the key and focus handlers
// that follow the modifier keys.
#include "wxPlocha.h"

#include "Guidelines.h"
#include "Montaz.h"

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
    if (!m_editMode)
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
