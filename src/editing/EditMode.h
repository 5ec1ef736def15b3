#pragma once

class Guidelines;
class wxWindow;

// What a tool change asks of the sheet canvas: drop a drag that does not
// belong to the new tool and show that tool's cursor. The canvas implements
// it; the record below finds the canvas through the window registry, so
// the controller does not link the canvas.
class ToolCanvas
{
public:
    virtual ~ToolCanvas() = default;
    virtual void SyncDragStateToTool(int tool) = 0;
};

// The canvas tool record that the main window owns and hands to the
// controller, the toolbars and the canvas, so that they all see one chosen
// tool. Tools: 0 zoom in, 1 zoom out, 2 hand, 3 select positions, 4 custom
// marks, 5 first page, 6 guides. A new window starts with the select tool
// everywhere.
struct EditMode
{
    static constexpr int ZoomIn = 0;
    static constexpr int ZoomOut = 1;
    static constexpr int Hand = 2;
    static constexpr int Select = 3;
    static constexpr int Marks = 4;
    static constexpr int FirstPage = 5;
    static constexpr int Guides = 6;
    // The window id under which the canvas registers itself.
    static constexpr int CanvasWindowId = 7359;
    static constexpr int FrameWindowId = 7360;

    // The operator (or a command) chooses a tool. Leaving the guide tool
    // clears the guide selection when guides are given; choosing the zoom
    // in or hand tool while it is already chosen goes back to the last
    // editing tool (marks, else select). The registered canvas follows.
    void SetMode(int tool, Guidelines* guides);
    // Enters the guide tool for the moment, remembering the editing tool,
    // or leaves it again (only when it was entered that way). On leaving,
    // the canvas follows when window is the canvas or the main window.
    void ToggleTemporaryMode(bool enter, wxWindow* window);

    // The tool in force: the chosen one, or one that held modifier keys
    // put in its place for the moment.
    int m_tool = 3;
    // The tool the operator chose.
    int m_baseTool = 3;
    // The last of the editing tools 3 to 5 that was chosen; 6 while the
    // guide tool is entered for the moment.
    int m_lastEditTool = 3;
    // The tool to return to when that temporary guide tool ends.
    int m_savedTool = 3;
};
