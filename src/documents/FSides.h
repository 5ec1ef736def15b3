#pragma once

#include "ARect.h"
#include "FRect.h"

// Four lengths, one per side of a rectangle, in the order left, right, top,
// bottom: bleed widths, the margins between two boxes, the non-printable
// margins of a sheet. A plain value in the length unit of its owner.
struct FSides
{
    FSides() = default;
    FSides(double left, double right, double top, double bottom)
        : left(left), right(right), top(top), bottom(bottom)
    {
    }

    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// Turns the values with a page or sheet rotation of quarter-turn codes 0 to 3:
// code 1 moves the left value to the top, the top to the right, the right to
// the bottom and the bottom to the left; code 2 swaps opposite sides; code 3
// turns back. With mirror set the turn runs the other way round and left and
// right of the result are exchanged. Other codes leave the values.
FSides RotateSideValues(const FSides& s, int code, bool mirror);

// The inverse turn of RotateSideValues without mirror.
FSides UnrotateSideValues(const FSides& s, int code);

FSides SwapLeftRight(const FSides& s);
// Every negative value replaced by 0.
FSides ClampSidesNonNegative(const FSides& s);
FSides ScaleSides(const FSides& s, double f);
// Left and right times fx, top and bottom times fy.
FSides ScaleSidesXY(const FSides& s, double fx, double fy);
// The right value when horizontal, else the bottom one.
double GetTrailingSide(const FSides& s, bool horizontal);
FSides AddSides(const FSides& a, const FSides& b);
// Each side of a against the opposite side of b, the larger kept, then
// negative values replaced by 0.
FSides MaxWithOpposite(const FSides& a, const FSides& b);

// The four 16.16 fixed-point values of a host box (left, top, right, bottom,
// in points) as (left, right, top, bottom) in the unit; each value passes
// through single precision, as the host's own do.
FSides SidesFromFixedRect(const ARect& box, int unit);

// Every value equal to the same value of the other within the unit's length
// tolerance.
bool SidesEqualInUnit(const FSides& a, const FSides& b, int unit);
bool SidesEqualInUnit(const FRect& a, const FRect& b, int unit);

// True when any value differs at all; a NaN always differs.
bool DiffersExactly(const FSides& a, const FSides& b);
bool DiffersExactly(const FRect& a, const FRect& b);

// Every value rounded to the precision shown for the unit: thousandths for
// millimetres and points (codes 1, 5, 6), ten-thousandths for every other
// code. Rectangles keep their values as they are otherwise (no normalising).
double RoundToUnitPrecision(double value, int unit);
FSides RoundToUnitPrecision(const FSides& s, int unit);
FRect RoundToUnitPrecision(const FRect& r, int unit);
