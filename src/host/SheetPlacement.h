#pragma once
// What one place-on-sheet command asks for, read out of its command record,
// and the matrices that put a source page or an image where it asks.
// Matrices here are in points with doubles; a point (x, y) maps to
// (a x + c y + h, b x + d y + v). They become the host's fixed matrices only
// when handed over.

#include "CommandData.h"
#include "FRect.h"

#include "hostsdk/HostSdk.h"

#include <cstdint>

#include <wx/string.h>

struct PlaceMatrix
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, h = 0.0, v = 0.0;

    static PlaceMatrix Translation(double h, double v);
    static PlaceMatrix Scaling(double sx, double sy);
    // Degrees, counter-clockwise.
    static PlaceMatrix Rotation(double degrees);
    // The linear part of a quarter-turn code: 1 (x, y) to (y, -x), a quarter
    // turn clockwise; 2 (x, y) to (-x, -y); 3 (x, y) to (-y, x); any other
    // code leaves points as they are.
    static PlaceMatrix QuarterTurn(int32_t code);
    // x negated after a shift along x.
    static PlaceMatrix MirrorAfterShift(double shift);
    static PlaceMatrix FromFixed(const hostsdk::FixedMatrix& m);
    hostsdk::FixedMatrix ToFixed() const;
    // The inverse; the identity for a matrix that has none.
    PlaceMatrix Inverted() const;
    // The bounding box (left, bottom, right, top) of a box's corners.
    void MapBox(double& left, double& bottom, double& right, double& top) const;
};

// The matrix that applies `first`, then `second`.
PlaceMatrix Then(const PlaceMatrix& first, const PlaceMatrix& second);

// A free angle instead of a quarter-turn code.
inline constexpr int32_t FreeAngleTurns = 128;

struct SheetPlacement
{
    wxString path;
    int32_t page = -1;
    // The point of the source page (document unit, page space, y upwards)
    // that lands on `origin`.
    double pageOffsetX = 0.0;
    double pageOffsetY = 0.0;
    // The position's rectangle on the sheet (x and y from the sheet's left
    // and top edges): clip and fitting area.
    FRect target;
    // The sheet point (from the left and top edges) the page offset lands on.
    double originX = 0.0;
    double originY = 0.0;
    // Along the page's own axes.
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t turns = 0;
    double angle = 0.0;
    int unit = 0;
    int32_t requestor = 0;
    // The part of the page used (x left, y top edge, page space, y upwards):
    // the key of the imported page and its form's bounding box.
    FRect cacheBox;
    // Free angle only: turn clockwise and shift by the target's width, or
    // with shiftUp by its height.
    bool turnClockwise = false;
    bool shiftUp = false;
    bool mirror = false;
    bool clip = true;
    // Fit the page's trim box, or the whole image, into the target.
    bool fitToTarget = false;
    wxString layerName;

    // The command record as the source-page and mark-page senders fill it:
    // point the origin, rect1 the page offset, rect2 the target, rect3 the
    // cache box, values the scales (a mark page may carry one scale for
    // both), quarterTurns and angle, pageBox the page's own rotation (a
    // quarter turn exchanges the scales), byteA the back side (a free angle
    // turns clockwise there), byteB no clip, flagB the mirror, boolA a page
    // fitted into its box, text3 the layer.
    static SheetPlacement FromCommand(const CommandData& command);

    // The length as points on the host's fixed grid.
    double P(double length) const;
    // The placement without the page offset: turn, scale, move to origin.
    PlaceMatrix PlacementMatrix(double sheetHeight) const;
    // The shift of the page offset, applied before the placement.
    PlaceMatrix OffsetMatrix() const;
    // The target on the sheet page in fixed points (left, top, right, bottom).
    hostsdk::FixedRect TargetOnSheet(double sheetHeight) const;

    // Fitting an image of W x H (document unit) into the target: scales the
    // placement, replaces the offset and gives the cache box.
    void FitImage(double width, double height, PlaceMatrix& placement, PlaceMatrix& offset,
                  FRect& box) const;
    // Fitting a page's trim box into the target; trim and media are the
    // page's boxes in fixed points, already in its displayed orientation.
    void FitPage(const hostsdk::FixedRect& trim, const hostsdk::FixedRect& media,
                 PlaceMatrix& placement, PlaceMatrix& offset, FRect& box) const;
};

// A length in points given in the unit that fitting a page uses: millimetres
// for most codes, centimetres (2), inches (3, 4), points (0, 5, 6).
double PointsToFitUnit(double points, int unit);
