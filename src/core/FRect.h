#pragma once

#include "ARect.h"
#include "FPoint.h"

#include <atomic>

#include <wx/gdicmn.h>

class FRotRect;

// The length unit in which the comparisons without a unit argument
// (FRect::IsEqual, FRect::OverlapsHorizontally, FRect::OverlapsVertically)
// express their tolerance. The controller sets it to the unit of the active
// document and the layout fitting to the unit of the imposition it fits.
extern std::atomic<int> CurrentLengthUnit;

// The eight anchor points of a rectangle, clockwise from the top-left. The
// two sets name the same points; callers keep them apart.
enum AnchorCode : int
{
    AnchorTopLeft = 1,
    AnchorTopCentre = 2,
    AnchorTopRight = 4,
    AnchorRightCentre = 8,
    AnchorBottomRight = 16,
    AnchorBottomCentre = 32,
    AnchorBottomLeft = 64,
    AnchorLeftCentre = 128,

    AnchorTopLeft2 = 512,
    AnchorTopCentre2 = 1024,
    AnchorTopRight2 = 2048,
    AnchorRightCentre2 = 4096,
    AnchorBottomRight2 = 8192,
    AnchorBottomCentre2 = 16384,
    AnchorBottomLeft2 = 32768,
    AnchorLeftCentre2 = 65536
};

// The tolerance of a clear overlap, 0.4 mm, expressed in the unit.
double GetClearOverlapTolerance(int unit);

// A rectangle by its top-left corner and size. In sheet coordinates y grows
// downwards, so the right edge is x + width and the bottom edge y + height.
// The fixed-point conversions, ContainsWithMargin and GetCoverage read the
// same four numbers bottom-up, as the host's page boxes are: y is then the
// top edge and the rectangle reaches down to y - height.
//
// Only the operations that say so normalise (turn a negative width w into
// x + w, -w, and the same for the height).
class FRect
{
public:
    FRect() = default;
    // Normalised.
    FRect(double x, double y, double width, double height);
    explicit FRect(const wxRect& rect);
    // The bounding rectangle of the four corners.
    explicit FRect(const FRotRect& rotated);

    FPoint GetPosition() const { return FPoint(x, y); }
    FPoint GetSize() const { return FPoint(width, height); }
    void SetPosition(const FPoint& position);
    // A negative size is stored as 0; the stored value is returned.
    double SetWidth(double value);
    double SetHeight(double value);

    FPoint GetRightTop() const;
    FPoint GetLeftBottom() const;
    FPoint GetRightBottom() const;
    FPoint GetCentreTop() const;
    FPoint GetCentreBottom() const;
    FPoint GetLeftCentre() const;
    FPoint GetRightCentre() const;
    double GetStart(bool horizontal) const;
    double GetEnd(bool horizontal) const;

    // The point of an anchor code of either set; (0, 0) for any other code.
    FPoint GetAnchorPoint(int code) const;
    // The anchor across the centre, in the same set; 0 for any other code.
    static int OppositeAnchor(int code);
    // With mirror set, left and right of the first set swap first (the
    // second set and the centres stay); then the point opposite that anchor.
    FPoint GetOppositeAnchorPoint(int code, bool mirror) const;

    // New rectangles; the object stays as it is.
    FRect Scaled(double f) const;
    FRect ScaledXY(double sx, double sy) const;
    FRect Offset(double dx, double dy) const;
    // The inside of a line of width d drawn on the edge.
    FRect Deflated(double d) const;
    FRect Deflated(double dx, double dy) const;
    // Rotation codes 1 and 3 swap width and height; other codes copy.
    FRect Rotated(int rotation) const;
    // margins holds left, right, top and bottom in x, y, width and height.
    FRect InflatedByMargins(const FRect& margins) const;
    // As InflatedByMargins, applying only the bleeds above 0.
    FRect ExpandedByBleeds(const FRect& bleeds) const;
    // At least the minimum size about the same centre, then grown by the
    // fraction (when above 0) about the centre; normalised.
    FRect EnsureMinSize(double minWidth, double minHeight, double growFraction) const;
    FRect United(const FRect& other) const;
    void Union(const FRect& other);
    // This rectangle clipped to the other with a raw tolerance of 0.0001.
    FRect Intersection(const FRect& other) const;
    // Clips in place; an excess within the overlap tolerance of the unit
    // (0.0001 for unit 0) is left alone. True when an edge moved; a size
    // that fell below 0 is set to 0.
    bool ClipTo(const FRect& other, int unit);

    // Tests in CurrentLengthUnit.
    bool IsEqual(const FRect& other) const;
    bool OverlapsHorizontally(const FRect& other) const;
    bool OverlapsVertically(const FRect& other) const;
    // Tests in the unit given: sharing an edge is not intersecting, but it
    // is touching.
    bool Intersects(const FRect& other, int unit) const;
    bool IntersectsOrTouches(const FRect& other, int unit) const;
    bool OverlapsClearly(const FRect& other, int unit) const;
    // Containment within 0.0005.
    bool Contains(const FRect& other) const;
    bool Contains(const FPoint& point) const;
    // Bottom-up containment with a margin around this rectangle.
    bool ContainsWithMargin(const FRect& other, double margin) const;
    // Bottom-up: writes the area of the overlap (0 when disjoint) and returns
    // ContainsWithMargin(other, margin).
    bool GetCoverage(const FRect& other, double* area, double margin) const;

    // From a host box (bottom-up) into the unit; unit 0 keeps points. Each
    // value passes through single precision, as the host's own do.
    static void FromFixedRect(FRect& out, const ARect& box, int unit);
    static void FromFixedRect(FRect& out, const FixedRect& box, int unit);
    // To a host box, reading this rectangle bottom-up.
    void ToFixedRect(FixedRect& out, int unit) const;
    void ToFixedRect(ARect& out, int unit) const;
    // From sheet coordinates (y down) to a page box of the given height;
    // each edge is converted on its own.
    void ToFixedRectFlipped(FixedRect& out, double sheetHeight, int unit) const;
    // A copy converted from the unit into points.
    FRect InPoints(int unit) const;
    // Each value rounded on its own to whole pixels.
    wxRect ToWxRect() const;

    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A rectangle by two corners, as the printer's marks merge covered areas.
class FRect2
{
public:
    FRect2() = default;
    FRect2(double x1, double y1, double x2, double y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}
    FRect2(const FRect2&) = default;
    FRect2& operator=(const FRect2&) = default;
    virtual ~FRect2() = default;

    FPoint GetTopLeft() const { return FPoint(x1, y1); }
    FPoint GetTopRight() const { return FPoint(x2, y1); }
    FPoint GetBottomLeft() const { return FPoint(x1, y2); }
    FPoint GetBottomRight() const { return FPoint(x2, y2); }

    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};
