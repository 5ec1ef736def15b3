/*
 * Keeps the chosen tool, the tool in force and the last editing tool in step, and tells the
 * registered canvas when they change. SetMode handles a lasting choice, while ToggleTemporaryMode
 * swaps the guide tool in and out around it.
 */
#include "EditMode.h"

#include "Guidelines.h"
#include "WindowRegistry.h"

#include <wx/window.h>

namespace
{
ToolCanvas* RegisteredCanvas()
{
    return dynamic_cast<ToolCanvas*>(LookupWindow(EditMode::CanvasWindowId));
}

bool IsEditingTool(int tool)
{
    return tool >= EditMode::Select && tool <= EditMode::FirstPage;
}
} // namespace

void EditMode::SetMode(int tool, Guidelines* guides)
{
    if (guides && m_baseTool == Guides && tool != Guides)
        guides->selected = -1;
    // Picking the zoom or hand tool that is already chosen works as a
    // switch back to editing.
    if ((m_baseTool == ZoomIn || m_baseTool == Hand) && tool == m_baseTool)
        tool = m_lastEditTool == Marks ? Marks : Select;
    m_baseTool = m_tool = tool;
    // Guides (6) lies outside the range 3 to 5, so SetMode never stores it here. A value of 6
    // therefore marks a temporary entry, which ToggleTemporaryMode tests on both paths.
    if (IsEditingTool(tool))
        m_lastEditTool = tool;
    if (ToolCanvas* canvas = RegisteredCanvas())
        canvas->SyncDragStateToTool(tool);
}

void EditMode::ToggleTemporaryMode(bool enter, wxWindow* window)
{
    if (enter)
    {
        if (m_lastEditTool == Guides)
            return;
        m_savedTool = m_lastEditTool;
        m_tool = m_baseTool = m_lastEditTool = Guides;
        return;
    }
    if (m_lastEditTool != Guides)
        return;
    // The saved value is an editing tool, so entering from zoom with Marks (4) remembered returns
    // to Marks, not to zoom.
    m_tool = m_baseTool = m_lastEditTool = m_savedTool;
    ToolCanvas* canvas = dynamic_cast<ToolCanvas*>(window);
    if (!canvas && window && window->GetId() == FrameWindowId)
        canvas = RegisteredCanvas();
    if (canvas)
        canvas->SyncDragStateToTool(m_baseTool);
}
