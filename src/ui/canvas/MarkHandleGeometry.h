#pragma once
// The geometry of dragging a custom mark by one of its handles, apart from
// the window so that every step can be worked out by hand: the pivot and
// the swept angle of a rotation, and the snapping of a resized handle to
// the edges nearby. Sheet coordinates in the document unit, y growing
// downwards; angles in degrees turn counter-clockwise as seen on the sheet.
//
// Handle codes are those the canvas's hit test gives: the place of the
// handle as the screen shows it. On the mirrored back the screen's left is
// the sheet's right, so left and right codes swap before they are looked up
// on a sheet rectangle.

#include "FPoint.h"
#include "FRect.h"

#include <vector>

// The point a rotation turns the mark about: the anchor opposite the
// grabbed handle on the mark's rectangle at the press, turned with the mark
// by startAngle about the rectangle's top-left corner.
FPoint RotationPivot(const FRect& startRect, double startAngle, int handleCode, bool back);

// The angle in radians that a pointer moving from a to b sweeps about the
// pivot, the shorter way round: positive when it turns clockwise as seen on
// the sheet, in -pi .. pi; 0 when either point lies on the pivot.
double SweptAngle(const FPoint& pivot, const FPoint& a, const FPoint& b);

// What a resized handle may snap to, in sheet coordinates.
struct HandleSnapTargets
{
    // Snap distance in the document unit.
    double tolerance = 0.0;
    // Horizontal guides (their y) and vertical guides (their x) shown on
    // the side of the drag; empty when snapping to guides is off.
    std::vector<double> guidesY;
    std::vector<double> guidesX;
    // Positions, with their rectangles grown by their bleeds; empty when
    // snapping to positions is off.
    struct Position
    {
        FRect rect;
        FRect bleed;
    };
    std::vector<Position> positions;
    // Snap to every position, not only to those near the handle.
    bool everyPosition = false;
    // The sheet's and the trim box's edges.
    bool sheet = false;
    FRect sheetRect;
    FRect trimRect;
};

// The dragged mark and handle.
struct HandleSnapMark
{
    // The mark's placed rectangle (unturned) and its angle.
    FRect rect;
    double angle = 0.0;
    // The outline width; a line mark is thinned across its thickness only.
    double lineWidth = 0.0;
    enum Line
    {
        NoLine,
        HorizontalLine,
        VerticalLine
    };
    Line line = NoLine;
    // The grabbed size handle (1 to 128, screen code) and the side.
    int handle = 0;
    bool back = false;
    // The mark keeps its aspect ratio for this handle.
    bool keepsAspect = false;
};

struct HandleSnap
{
    // The handle point after snapping (the point given when nothing snapped).
    FPoint point;
    bool snappedX = false;
    bool snappedY = false;
    // The snap lines' coordinates (valid with the flags).
    double lineX = 0.0;
    double lineY = 0.0;
};

// Snaps the handle point of a resize. An edge handle and a handle that
// keeps the aspect move along a line through the mark (the edge's middle
// line, or the diagonal through the grabbed corner), so a snap on one axis
// brings the other along and the nearer of the two axes wins. A free corner
// snaps on each axis on its own; its outline's outer corner is what meets
// the target. Along a line that runs level with an axis only the other axis
// can snap: moving along it never reaches a target across it.
HandleSnap SnapResizeHandle(const HandleSnapMark& mark, const FPoint& handlePoint,
                            const HandleSnapTargets& targets);
