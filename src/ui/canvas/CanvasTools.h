#pragma once
// The rules of the canvas tools that do not need a window: which tool the
// held modifier keys put in force, which drag states a tool keeps, and which
// cursor a tool, a drag or a mark handle shows. The canvas applies them
// (wxPlocha::UpdateToolCursor and its neighbours); the cursors themselves
// are made once per name and kept for the life of the process.

#include <wx/cursor.h>
#include <wx/string.h>

// The keys held over the canvas.
struct ModifierKeys
{
    bool ctrl = false;
    bool alt = false;
    bool space = false;
};

// The tool in force for a chosen tool and the held keys. With the zoom-in
// tool chosen, Alt zooms out and Space (without Ctrl) pans; with any other
// tool, Ctrl+Space zooms in, Ctrl+Alt+Space zooms out, and Space or Alt
// without Ctrl pans.
int ToolInForce(int baseTool, const ModifierKeys& keys);

// True when a drag in this state may go on after the tool changed to tool.
bool DragStateBelongsToTool(int tool, int dragState);

// The cursor name of a tool while no drag refines it (drag state 0 or 8 is
// where the modifier keys count). leftDown shows the closed hand while
// panning; guideHorizontal is the orientation of the selected guide.
wxString ToolCursorName(int tool, int dragState, bool leftDown, bool guideHorizontal);

// What a running drag shows on top of the tool's cursor.
struct DragCursor
{
    enum Kind
    {
        KeepTool,  // the tool's cursor stays
        Named,     // the name below
        Handle     // the cursor of the mark handle under the pointer
    };
    Kind kind = KeepTool;
    wxString name;
};
DragCursor DragCursorFor(int tool, int dragState, bool guideHorizontal);

// The cursor of a custom-mark handle (resize corners and edges, the body,
// the rotation handles, a mark under the pointer); mirrored for a mark on
// the mirrored back, where left and right change places. Empty for a code
// that is no handle.
wxString HandleCursorName(int handleCode, bool mirrored);

// The cursor of the name, made the first time it is asked for and kept. A
// name with no picture and no stock cursor gives an empty cursor (the
// system arrow), kept the same way.
const wxCursor& CanvasCursor(const wxString& name);
// How many cursors have been made so far.
int CanvasCursorsMade();
