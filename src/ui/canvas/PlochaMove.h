#pragma once
// Snapping of a drag on the sheet canvas: the selected positions of a free
// layout, or the selected custom marks, follow the pointer, and an edge of
// the moved object that comes within a few screen pixels of a guide,
// another position, the sheet or the trim box is pulled onto it. The
// canvas turns pointer motion into a displacement and applies the result
// (PlochaMouse.cpp); the choice of the snap target needs no window.

#include "FRect.h"

class Montaz;

// What is moved, and where the drag began.
struct MoveSnapSubject
{
    // Positions of a free layout (with their bleed boxes), or custom marks.
    bool positions = true;
    // The drag started on the mirrored back.
    bool back = false;
    // The moved object at the press (the hit position, or the selected
    // mark), and for positions the same grown by its bleeds.
    FRect rect;
    FRect bleedRect;
};

// The snap settings of the controller in force for a drag.
struct MoveSnapOptions
{
    bool guidesShown = true;
    // 1 guides, 2 sheet and trim box, 4 positions, 8 positions without the
    // overlap test.
    int flags = 0;
    // Snap distance and overlap slack, both in the document unit.
    double tolerance = 0.0;
    double slack = 0.0;
};

// The outcome of one drag step: the displacement after snapping, and the
// snap lines found (sheet coordinates) for the paint.
struct MoveSnapResult
{
    double dx = 0.0;
    double dy = 0.0;
    bool snappedX = false;
    bool snappedY = false;
    double snapX = 0.0;
    double snapY = 0.0;
};

// True when some snap option applies: any flag while guides are shown, any
// flag but the guides' while they are hidden.
bool AnySnapOption(const MoveSnapOptions& options);

// The snap distance in the document unit for a view scale (pixels per
// unit): 6 screen pixels, widened a little as the view zooms in.
double MoveSnapTolerance(double scale);

// 0.0005 mm in the document unit: how far two spans must overlap to count.
double MoveOverlapSlack(int unit);

// Snaps the displacement (dx, dy) of the subject on the axes asked for.
// Each candidate offset c = target - (edge + displacement) is taken when it
// lies within the tolerance and is nearer than the best so far by more than
// rounding; the best one is added to the displacement.
MoveSnapResult SnapMove(const Montaz& imposition, const MoveSnapSubject& subject,
                        const MoveSnapOptions& options, double dx, double dy, bool snapX,
                        bool snapY);
