/*
 * Chooses and draws the cursors and drag pictures of the canvas, and holds small calculations for
 * snapping, bounding boxes and mark rotation. ToolCursorName, DragCursorFor and HandleCursorName
 * turn tool, drag state and handle code into a name; CanvasCursor turns a name into a cursor and
 * keeps it in a cache shared by the process. The names must first be registered with their drawing
 * functions or stock cursors, which CanvasCursor and PageDragPicture trigger on first use. The
 * snap functions carry their best result so far in reference arguments, so one search can call
 * them once per candidate line.
 */
#include "CanvasTools.h"

#include "DisplayScale.h"
#include "EditMode.h"
#include "FPoint.h"
#include "Montaz.h"
#include "ResourcePictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <wx/brush.h>
#include <wx/dnd.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
constexpr double Pi = 3.14159265358979;

// Both ends count as inside, so the drag state ranges below read as first and last state.
bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

wxString GuideCursorName(bool guideHorizontal)
{
    // A horizontal guide moves up and down.
    return guideHorizontal ? wxS("WXCURSOR_CM_VERT") : wxS("WXCURSOR_CM_HORIZ");
}

// A magnifying glass, its lens centred on the hot spot, with a plus or a
// minus in the lens.
void DrawMagnifier(wxGraphicsContext& gc, double scale, bool plus)
{
    // Coordinates below are in units of the 16 by 16 picture; the scale turns them into pixels, so
    // one drawing serves every size.
    gc.Scale(scale, scale);
    // The wide white stroke under the black one leaves a rim that keeps the handle visible on dark
    // ground.
    gc.SetPen(wxPen(*wxWHITE, 4));
    gc.StrokeLine(9.5, 9.5, 14.5, 14.5);
    gc.SetPen(wxPen(*wxBLACK, 2));
    gc.StrokeLine(9.5, 9.5, 14.5, 14.5);
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    // The lens spans 1.5 to 10.5 both ways, so its centre is (6, 6), the hot spot registered for
    // both magnifiers. Moving one means moving the other.
    gc.DrawEllipse(1.5, 1.5, 9, 9);
    gc.StrokeLine(4, 6, 9, 6);
    if (plus)
        gc.StrokeLine(6.5, 3.5, 6.5, 8.5);
}

// A quarter-circle arrow turning about the centre, its bulge towards the
// handle's side; angle is that side's direction, 0 pointing up and going
// clockwise in eighths of a turn.
void DrawRotation(wxGraphicsContext& gc, double scale, int eighths)
{
    gc.Scale(scale, scale);
    // With the origin moved to the middle of the picture, the rotation turns the arrow about (8,
    // 8), which is also the registered hot spot.
    gc.Translate(8, 8);
    gc.Rotate(eighths * Pi / 4);
    wxGraphicsPath arc = gc.CreatePath();
    // The circle's centre lies below the origin, so only its top quarter shows: it peaks at (0,
    // -2) and ends at x = ±8·cos 45° = ±5.66, y = 6 - 5.66 = 0.34, the points listed in ends.
    arc.AddArc(0, 6, 8, -Pi * 0.75, -Pi * 0.25, true);
    wxGraphicsPath heads = gc.CreatePath();
    // The two arrow heads at the ends of the arc.
    const double ends[2][2] = {{-5.66, 0.34}, {5.66, 0.34}};
    for (const auto& end : ends)
    {
        // Mirrors one arrow head shape to both ends. At the right end the corners come to (3.16,
        // -0.16), (6.16, 2.84) and (7.16, -1.66).
        const double side = end[0] < 0 ? -1.0 : 1.0;
        heads.MoveToPoint(end[0] - side * 2.5, end[1] - 0.5);
        heads.AddLineToPoint(end[0] + side * 0.5, end[1] + 2.5);
        heads.AddLineToPoint(end[0] + side * 1.5, end[1] - 2.0);
        heads.CloseSubpath();
    }
    // Both white rims go down before any black; otherwise the rim of the heads would cut into the
    // black arc.
    gc.SetPen(wxPen(*wxWHITE, 4));
    gc.StrokePath(arc);
    gc.StrokePath(heads);
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.StrokePath(arc);
    gc.DrawPath(heads);
}

// A template tile being dragged: a small tile over the black insertion bar
// where it would land.
void DrawTemplateDrop(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    gc.DrawRectangle(1.5, 1.5, 13, 7);
    gc.SetPen(wxPen(wxColour(96, 96, 96), 1));
    gc.StrokeLine(4, 5.5, 12, 5.5);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRectangle(0, 11, 16, 3);
}

// A sheet of paper with its top-right corner folded, within (1, 1) to
// (11, 14); the drag pictures draw it under their sign.
void DrawPage(wxGraphicsContext& gc)
{
    wxGraphicsPath page = gc.CreatePath();
    page.MoveToPoint(1.5, 1.5);
    page.AddLineToPoint(8, 1.5);
    page.AddLineToPoint(11.5, 5);
    page.AddLineToPoint(11.5, 14.5);
    page.AddLineToPoint(1.5, 14.5);
    page.CloseSubpath();
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawPath(page);
    gc.StrokeLine(8, 1.5, 8, 5);
    gc.StrokeLine(8, 5, 11.5, 5);
}

// The pictures of a page being dragged: copied (a plus), moved (an arrow)
// or over no place that takes it (a barred circle).
void DrawPageDrag(wxGraphicsContext& gc, double scale, wxDragResult kind)
{
    gc.Scale(scale, scale);
    if (kind == wxDragNone)
    {
        wxGraphicsPath sign = gc.CreatePath();
        sign.AddEllipse(3, 3, 10, 10);
        // Starting a new subpath keeps the bar from being joined to the circle by a stray line.
        sign.MoveToPoint(4.5, 11.5);
        sign.AddLineToPoint(11.5, 4.5);
        gc.SetPen(wxPen(*wxWHITE, 4));
        gc.StrokePath(sign);
        gc.SetPen(wxPen(*wxBLACK, 2));
        gc.StrokePath(sign);
        return;
    }
    DrawPage(gc);
    // The sign in a black box at the bottom right.
    gc.SetPen(wxPen(*wxWHITE, 1));
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRectangle(8.5, 8.5, 7, 7);
    gc.SetPen(wxPen(*wxWHITE, 1));
    // The sign's strokes run through pixel middles, crisp at the small size.
    if (kind == wxDragCopy)
    {
        gc.StrokeLine(12.5, 10, 12.5, 15);
        gc.StrokeLine(10, 12.5, 15, 12.5);
    }
    else
    {
        gc.StrokeLine(9.5, 12.5, 14.5, 12.5);
        gc.StrokeLine(12, 10, 14.5, 12.5);
        gc.StrokeLine(12, 15, 14.5, 12.5);
    }
}

void RegisterCanvasCursors()
{
    // A page dragged out of a position: copied, moved, or over nothing.
    const std::pair<const char*, wxDragResult> drags[] = {
        {"IDC_STRANADROP", wxDragCopy}, {"IDC_SCROLL", wxDragMove}, {"dnd_none", wxDragNone}};
    for (const auto& [name, kind] : drags)
    {
        // A lambda cannot capture a structured binding before C++20, hence the plain copy; it is
        // captured by value because the drawing function outlives this loop.
        const wxDragResult drawn = kind;
        RegisterDrawnPicture(name, wxSize(16, 16),
                             [drawn](wxGraphicsContext& gc, double scale)
                             { DrawPageDrag(gc, scale, drawn); });
        RegisterPictureCursor(name, wxPoint(1, 1));
    }
    // A template tile dragged in the templates list.
    RegisterDrawnPicture("IDC_TEMPLDROP", wxSize(16, 16), &DrawTemplateDrop);
    RegisterDrawnPicture("IDC_LUPA_PLUS", wxSize(16, 16),
                         [](wxGraphicsContext& gc, double scale)
                         { DrawMagnifier(gc, scale, true); });
    RegisterPictureCursor("IDC_LUPA_PLUS", wxPoint(6, 6));
    RegisterDrawnPicture("IDC_LUPA_MINUS", wxSize(16, 16),
                         [](wxGraphicsContext& gc, double scale)
                         { DrawMagnifier(gc, scale, false); });
    RegisterPictureCursor("IDC_LUPA_MINUS", wxPoint(6, 6));
    // The rotation handles, clockwise from the top-left corner.
    const char* rotations[] = {
        "IDC_CM_ROTLEFTTOP",     "IDC_CM_ROTTOP",    "IDC_CM_ROTRIGHTTOP",   "IDC_CM_ROTRIGHT",
        "IDC_CM_ROTRIGHTBOTTOM", "IDC_CM_ROTBOTTOM", "IDC_CM_ROTLEFTBOTTOM", "IDC_CM_ROTLEFT"};
    for (int i = 0; i < 8; ++i)
    {
        // The names start at the top-left corner while DrawRotation counts from the top: entry 0
        // gives -1, an eighth turn anticlockwise, entry 1 gives 0 and entry 7 gives 6, pointing
        // left.
        const int eighths = i - 1;
        RegisterDrawnPicture(rotations[i], wxSize(16, 16),
                             [eighths](wxGraphicsContext& gc, double scale)
                             { DrawRotation(gc, scale, eighths); });
        RegisterPictureCursor(rotations[i], wxPoint(8, 8));
    }
    // The rest are the toolkit's own, which the desktop theme sizes.
    const std::pair<const char*, wxStockCursor> stock[] = {
        {"WXCURSOR_HAND", wxCURSOR_HAND},          {"WXCURSOR_HD", wxCURSOR_HAND},
        {"WXCURSOR_CROSS", wxCURSOR_CROSS},        {"WXCURSOR_CM_EDIT", wxCURSOR_ARROW},
        {"WXCURSOR_CM_SELPOS", wxCURSOR_BULLSEYE}, {"WXCURSOR_CM_MOVE", wxCURSOR_SIZING},
        {"WXCURSOR_CM_VERT", wxCURSOR_SIZENS},     {"WXCURSOR_CM_HORIZ", wxCURSOR_SIZEWE},
        {"WXCURSOR_CM_LEFTUP", wxCURSOR_SIZENWSE}, {"WXCURSOR_CM_RIGHTUP", wxCURSOR_SIZENESW},
        {"WXCURSOR_CM_OVER", wxCURSOR_HAND},       {"IDC_SETPAGE", wxCURSOR_POINT_LEFT},
        {"IDC_SETPAGEDENY", wxCURSOR_NO_ENTRY},    {"IDC_SETPAGEDIR", wxCURSOR_POINT_RIGHT},
    };
    for (const auto& [name, cursor] : stock)
        RegisterStockCursor(name, cursor);
}

// Cursors already made, by name, and how many were made. Entries are not removed, which keeps the
// references handed out by CanvasCursor valid.
struct CursorCache
{
    std::map<wxString, wxCursor> made;
    int count = 0;
};

CursorCache& TheCache()
{
    static CursorCache cache;
    return cache;
}
} // namespace

// Held keys replace the base tool for as long as they are down. From ZoomIn, space without ctrl
// gives Hand even with alt, and alt otherwise gives ZoomOut. From other tools, ctrl+space gives
// ZoomIn, ctrl+space+alt gives ZoomOut, ctrl without space changes nothing, and space or alt
// without ctrl gives Hand.
int ToolInForce(int baseTool, const ModifierKeys& keys)
{
    if (baseTool == EditMode::ZoomIn)
    {
        if (keys.space && !keys.ctrl)
            return EditMode::Hand;
        return keys.alt ? EditMode::ZoomOut : baseTool;
    }
    if (keys.ctrl)
    {
        if (!keys.space)
            return baseTool;
        return keys.alt ? EditMode::ZoomOut : EditMode::ZoomIn;
    }
    return keys.space || keys.alt ? EditMode::Hand : baseTool;
}

// Tells whether a drag state is one the given tool can be in. Guides accepts every state, tools
// not listed accept none, and for Marks state 13 is left out between its two ranges.
bool DragStateBelongsToTool(int tool, int dragState)
{
    switch (tool)
    {
    case EditMode::Marks:
        return InRange(dragState, 8, 12) || InRange(dragState, 14, 16);
    case EditMode::FirstPage:
        return InRange(dragState, 19, 21);
    case EditMode::Select:
        return dragState == 3 || dragState == 5;
    case EditMode::Guides:
        return true;
    default:
        return false;
    }
}

// Names the cursor for a tool, refined by the drag state where the tool has several. An unlisted
// tool gives an empty name. The two Hand names are both registered as the same stock hand, so
// leftDown changes the name but not the picture.
wxString ToolCursorName(int tool, int dragState, bool leftDown, bool guideHorizontal)
{
    switch (tool)
    {
    case EditMode::ZoomIn:
        return wxS("IDC_LUPA_PLUS");
    case EditMode::ZoomOut:
        return wxS("IDC_LUPA_MINUS");
    case EditMode::Hand:
        return leftDown ? wxS("WXCURSOR_HD") : wxS("WXCURSOR_HAND");
    case EditMode::Select:
        return wxS("WXCURSOR_CROSS");
    case EditMode::Marks:
        if (InRange(dragState, 10, 12))
            return wxS("WXCURSOR_CM_SELPOS");
        if (dragState == 8 || dragState == 9)
            return wxS("WXCURSOR_CM_MOVE");
        return wxS("WXCURSOR_CM_EDIT");
    case EditMode::FirstPage:
        return dragState == 19 ? wxS("IDC_SETPAGE") : wxS("IDC_SETPAGEDENY");
    case EditMode::Guides:
        return dragState == 18 ? GuideCursorName(guideHorizontal) : wxS("WXCURSOR_CM_MOVE");
    default:
        return wxString();
    }
}

// Picks the cursor during a drag. Handle and KeepTool are answers without a name: the first stands
// for a cursor that depends on the handle, the second for no change from the tool's cursor.
DragCursor DragCursorFor(int tool, int dragState, bool guideHorizontal)
{
    DragCursor cursor;
    cursor.kind = DragCursor::Named;
    if (tool == EditMode::FirstPage)
    {
        // State 21 has its own cursor here, while ToolCursorName gives it the deny cursor.
        cursor.name = dragState == 19   ? wxS("IDC_SETPAGE")
                      : dragState == 21 ? wxS("IDC_SETPAGEDIR")
                                        : wxS("IDC_SETPAGEDENY");
        return cursor;
    }
    // The drag state is tested before the tool, so states 8 to 12 and 14 decide even under Guides;
    // ToolCursorName is asked only for the remaining states, such as 18 for a moving guide.
    if (InRange(dragState, 10, 12))
        cursor.name = wxS("WXCURSOR_CM_SELPOS");
    else if (dragState == 8 || dragState == 9)
        cursor.name = wxS("WXCURSOR_CM_MOVE");
    else if (dragState == 14)
        cursor.kind = DragCursor::Handle;
    else if (tool == EditMode::Guides)
        cursor.name = ToolCursorName(tool, dragState, false, guideHorizontal);
    else
        cursor.kind = DragCursor::KeepTool;
    return cursor;
}

// Looks up the cursor of a single handle code. Mirrored swaps left and right: code 2048 gives
// IDC_CM_ROTRIGHTTOP plain and IDC_CM_ROTLEFTTOP mirrored, while vertical, horizontal and move
// cursors stay the same. Codes are compared whole, so a combination of two bits matches no row and
// gives an empty name.
wxString HandleCursorName(int handleCode, bool mirrored)
{
    struct Row
    {
        int code;
        const char* plain;
        const char* mirrored;
    };
    static const Row rows[] = {
        {1, "WXCURSOR_CM_LEFTUP", "WXCURSOR_CM_RIGHTUP"},
        {16, "WXCURSOR_CM_LEFTUP", "WXCURSOR_CM_RIGHTUP"},
        {2, "WXCURSOR_CM_VERT", "WXCURSOR_CM_VERT"},
        {32, "WXCURSOR_CM_VERT", "WXCURSOR_CM_VERT"},
        {4, "WXCURSOR_CM_RIGHTUP", "WXCURSOR_CM_LEFTUP"},
        {64, "WXCURSOR_CM_RIGHTUP", "WXCURSOR_CM_LEFTUP"},
        {8, "WXCURSOR_CM_HORIZ", "WXCURSOR_CM_HORIZ"},
        {128, "WXCURSOR_CM_HORIZ", "WXCURSOR_CM_HORIZ"},
        {256, "WXCURSOR_CM_MOVE", "WXCURSOR_CM_MOVE"},
        {512, "IDC_CM_ROTLEFTTOP", "IDC_CM_ROTRIGHTTOP"},
        {1024, "IDC_CM_ROTTOP", "IDC_CM_ROTTOP"},
        {2048, "IDC_CM_ROTRIGHTTOP", "IDC_CM_ROTLEFTTOP"},
        {4096, "IDC_CM_ROTRIGHT", "IDC_CM_ROTLEFT"},
        {8192, "IDC_CM_ROTRIGHTBOTTOM", "IDC_CM_ROTLEFTBOTTOM"},
        {0x4000, "IDC_CM_ROTBOTTOM", "IDC_CM_ROTBOTTOM"},
        {0x8000, "IDC_CM_ROTLEFTBOTTOM", "IDC_CM_ROTRIGHTBOTTOM"},
        {0x10000, "IDC_CM_ROTLEFT", "IDC_CM_ROTRIGHT"},
        {0x10000000, "WXCURSOR_CM_OVER", "WXCURSOR_CM_OVER"},
    };
    for (const Row& row : rows)
        if (row.code == handleCode)
            return wxString::FromAscii(mirrored ? row.mirrored : row.plain);
    return wxString();
}

namespace
{
void EnsureCanvasPictures()
{
    // A function's static is initialised once, even with concurrent callers, so the registration
    // runs on the first call only; the comma expression supplies the value to store.
    static const bool registered = (RegisterCanvasCursors(), true);
    (void)registered;
}

bool DoubleSizePictures()
{
    return DisplayScaleCache.load() > 1.6;
}
} // namespace

wxString PageDragPictureName(wxDragResult kind)
{
    switch (kind)
    {
    case wxDragCopy:
        return wxS("IDC_STRANADROP");
    case wxDragMove:
        return wxS("IDC_SCROLL");
    default:
        return wxS("dnd_none");
    }
}

// On a display scaled above 1.6 the double size is tried first, and the normal size is loaded when
// that fails or the scale is lower.
wxBitmap PageDragPicture(wxDragResult kind)
{
    EnsureCanvasPictures();
    const wxString name = PageDragPictureName(kind);
    wxBitmap picture;
    if (!(DoubleSizePictures() && LoadResourcePicture(name, true, picture)))
        LoadResourcePicture(name, false, picture);
    return picture;
}

// The reference stays valid while other cursors are added, because a std::map does not move its
// elements. The size is chosen when a name is first asked for and then kept with it.
const wxCursor& CanvasCursor(const wxString& name)
{
    EnsureCanvasPictures();
    CursorCache& cache = TheCache();
    const auto found = cache.made.find(name);
    if (found != cache.made.end())
        return found->second;
    wxCursor cursor;
    const bool doubleSize = DoubleSizePictures();
    if (!(doubleSize && LoadResourceCursor(name, true, cursor)))
        LoadResourceCursor(name, false, cursor);
    ++cache.count;
    // The cursor is stored whether or not loading succeeded, so a name is loaded at most once and
    // the count equals the number of names asked for.
    return cache.made.emplace(name, cursor).first->second;
}

int CanvasCursorsMade()
{
    return TheCache().count;
}

// Offers one target line to a search along one axis. The offset c keeps its sign, so best can be
// used as the movement, and candidates compare by size. With target 100, from 98 and v 0.5, c is
// 2.5; a tolerance of 3 and a best of -4 accept it. The caller must start best at a large size, as
// 0 would refuse everything.
bool TakeEdgeSnap(bool axisY, double target, double from, const double v[2], double tol,
                  double& best, double& snapLine)
{
    const double c = target - from + v[axisY ? 1 : 0];
    // The small margin makes near-equal offsets count as ties, which the earlier candidate wins.
    if (!(std::fabs(c) < tol && std::fabs(best) > std::fabs(c) + 1e-14))
        return false;
    best = c;
    snapLine = target;
    return true;
}

// Offers one target line to a point that moves freely or, when sloped, along y = slope·(x -
// base.x) + intercept + base.y. Here a negative best means nothing found yet, and a distance equal
// to the tolerance still counts, unlike in TakeEdgeSnap.
bool TakePointSnap(bool axisY, double target, const FPoint& point, bool sloped, double slope,
                   double intercept, FPoint& delta, const FPoint& base, double tol, double& best,
                   double& snapLine)
{
    const double own = axisY ? point.y : point.x;
    const double distance = std::fabs(target - own);
    if (distance > tol)
        return false;
    if (!sloped)
    {
        // A tie keeps the earlier target: from x = 10, a snap to 12 sets best to 2, and a later
        // target at 8 is refused. Only this axis of delta is written, so a snap found on the other
        // axis survives.
        if (best >= 0 && best <= distance)
            return false;
        (axisY ? delta.y : delta.x) = target - own;
        best = distance;
        snapLine = target;
        return true;
    }
    FPoint moved = point;
    if (axisY)
    {
        // A level line never reaches another y: moving along it the point
        // would leave the line.
        if (slope == 0)
            return false;
        moved.y = target;
        moved.x = (target - base.y - intercept) / slope + base.x;
    }
    else
    {
        moved.x = target;
        // With base (0, 0), slope 0.5 and intercept 0, the point (10, 5) and target x = 12 give y
        // = 6, so delta becomes (2, 1).
        moved.y = (target - base.x) * slope + intercept + base.y;
    }
    const double dx = moved.x - point.x;
    const double dy = moved.y - point.y;
    const double other = axisY ? dx : dy;
    // The line drags the other coordinate along, and on a steep one a small step can carry it far:
    // at slope 10, moving x by 2 moves y by 20.
    if (std::fabs(other) > tol)
        return false;
    if (best >= 0 && !(best > std::fabs(dx) && best > std::fabs(dy)))
        return false;
    delta = FPoint(dx, dy);
    best = std::fabs(std::min(dx, dy));
    snapLine = target;
    return true;
}

// Width and height are plain coordinate differences: (2, 3), (7, 1) and (4, 9) give a rectangle at
// (2, 1), 5 wide and 8 high.
wxRect BoundingRect3(int x1, int y1, int x2, int y2, int x3, int y3)
{
    const int left = std::min({x1, x2, x3});
    const int top = std::min({y1, y2, y3});
    return wxRect(left, top, std::max({x1, x2, x3}) - left, std::max({y1, y2, y3}) - top);
}

int Max3(int a, int b, int c)
{
    return std::max({a, b, c});
}

int Max4(int a, int b, int c, int d)
{
    return std::max({a, b, c, d});
}

// Rotation of the current position's side in quarter turns, from 0 to 3; 0 when the current index
// names no position.
int MarkPositionRotation(const Montaz& imposition, bool back)
{
    const int index = imposition.currentposition;
    if (index < 0 || static_cast<std::size_t>(index) >= imposition.positions.GetCount())
        return 0;
    const int turns = imposition.positions[static_cast<std::size_t>(index)].GetSideRotation(back);
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3, and 5 becomes 1.
    return (turns % 4 + 4) % 4;
}
