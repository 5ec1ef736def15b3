#pragma once
// The rules of the canvas tools that do not need a window: which tool the
// held modifier keys put in force, which drag states a tool keeps, and which
// cursor a tool, a drag or a mark handle shows. The canvas applies them
// (wxPlocha::UpdateToolCursor and its neighbours); the cursors themselves
// are made once per name and kept for the life of the process.

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dnd.h>
#include <wx/gdicmn.h>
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
        KeepTool, // the tool's cursor stays
        Named,    // the name below
        Handle    // the cursor of the mark handle under the pointer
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

// The pictures of a page dragged out of the canvas, drawn in code: a page
// with a plus over a place that copies it ("IDC_STRANADROP"), with an arrow
// where it moves ("IDC_SCROLL"), a barred circle over no place that takes
// it ("dnd_none"). The name for a drag result, and its picture at the
// screen's size (also a cursor of that name, hot spot at the top left).
wxString PageDragPictureName(wxDragResult kind);
wxBitmap PageDragPicture(wxDragResult kind);

class FPoint;

// A snap candidate for an edge being dragged: the offset c = target - from
// + v (v on the axis: v[1] for y, v[0] for x) is taken when it lies within
// tol and is nearer than best by more than rounding; then best = c and
// snapLine = target. True when taken.
bool TakeEdgeSnap(bool axisY, double target, double from, const double v[2], double tol,
                  double& best, double& snapLine);

// A snap candidate for a handle point being dragged, on one axis. The
// target must lie within tol of the point. Without sloped only that axis
// moves; it is taken when no candidate is known yet (best < 0) or it is
// nearer than best. With sloped the point moves along the line through base
// with the given slope and intercept (y = (x - base.x) * slope + intercept +
// base.y). A zero slope is a level line: an x snap moves along it and a y
// snap is refused. An upright line has no slope: the caller snaps its y
// alone, without sloped. With sloped the other coordinate's
// change must lie within tol too and both changes must beat best. When
// taken, delta holds the move (on the axis alone without sloped), best the
// distance (with sloped the size of the smaller signed component), snapLine
// the target; true.
bool TakePointSnap(bool axisY, double target, const FPoint& point, bool sloped, double slope,
                   double intercept, FPoint& delta, const FPoint& base, double tol, double& best,
                   double& snapLine);

// The rectangle spanning three points, and the largest of three or four
// values.
wxRect BoundingRect3(int x1, int y1, int x2, int y2, int x3, int y3);
int Max3(int a, int b, int c);
int Max4(int a, int b, int c, int d);

class Montaz;

// The rotation in quarter turns (0 to 3) of the position that holds the
// imposition's current custom mark, on the side asked for (a back turned by
// half a turn adds two quarters); 0 when the current position index is no
// position.
int MarkPositionRotation(const Montaz& imposition, bool back);
