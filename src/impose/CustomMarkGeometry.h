#pragma once

#include "FPoint.h"
#include "FRect.h"

// Small geometry of custom marks shared by their placement, dragging and the
// container's extent. Angles are in degrees and turn counter-clockwise as
// seen on the sheet, whose y axis grows downwards.

// The point turned about the origin (0, 0).
FPoint TurnPoint(const FPoint& point, double degrees);

// The axis-parallel box of the rectangle's four corners turned about its
// own top-left corner.
FRect TurnedBounds(const FRect& rect, double degrees);

// Width and height of the box that holds an ellipse of the given axes
// turned by the angle.
FPoint TurnedEllipseSize(double width, double height, double degrees);

// A length of one unit code expressed in another, with the factors of the
// unit conversion; points given as 0.3527777777777778 mm.
double PointsToUnit(double points, int unit);

// Brings an angle into the open range -360 to 360.
double WrapAngle(double degrees);
