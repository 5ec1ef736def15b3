#pragma once

// The drawers every printer's mark is made of: straight lines, lines at an
// angle, registration targets, ellipses, rectangles and colour patches.
// Each draws on the canvas through the imposition's view, or, for output,
// queues one engine command (two where an outline and a fill are sent
// apart) and draws nothing.

#include "Barva.h"
#include "FPoint.h"
#include "FRect.h"
#include "MarkCommands.h"

#include <cstdint>
#include <list>
#include <vector>

#include <wx/string.h>

class Montaz;
class MontazView;
class wxDC;

// Where and how one side's marks are drawn. Geometry is in `units`, line
// widths in `lineUnits`; on the back side x mirrors as mirrorWidth - x.
struct MarkDrawContext
{
    int32_t requestor = InteractiveRequestor;
    // For the job that output commands carry; may be null.
    const Montaz* imposition = nullptr;
    wxDC* dc = nullptr;
    const MontazView* view = nullptr;
    bool back = false;
    double mirrorWidth = 0.0;
    bool pdf = false;
    int units = 1;
    int lineUnits = 5;
    // The output origin; every point is sent relative to it.
    FPoint origin;
    wxString layer;

    // Whether the canvas is drawn on (a device context and a view, not
    // output).
    bool OnScreen() const { return !pdf && dc != nullptr && view != nullptr; }
    MarkCommandBase CommandBase(bool inLayer = true) const;
    // Sheet x as sent on this side.
    double OutputX(double x) const { return back ? mirrorWidth - x : x; }
    // A clip rectangle as sent on this side; one without size means none.
    CommandRect OutputClip(const FRect& clip) const;
    // A length and a line width as whole pixels of the canvas.
    int LengthPixels(double length) const;
    // At least one pixel.
    int LinePixels(double lineWidth) const;
    // The width of the white line under a mark of the given pixel width.
    int WhiteMarginPixels(int markPixels) const;
};

// The white of the white margins, made once for the process.
const Barva& GetWhiteMarginColour();
// The second colour of an output command: white paper, or none.
const Barva& MarginColour(bool whiteMargin);

// A line from start to start + (length, 0). The caller of a back-side mark
// has already moved the start by the length, so that the mirrored line
// covers the same span.
void DrawHorizontalMarkLine(const MarkDrawContext& context, const FPoint& start, double length,
                            double lineWidth, const Barva& colour, bool whiteMargin,
                            const FRect& clip = FRect());
// A line from start to start + (0, length).
void DrawVerticalMarkLine(const MarkDrawContext& context, const FPoint& start, double length,
                          double lineWidth, const Barva& colour, bool whiteMargin,
                          const FRect& clip = FRect());
// A line from the start at the angle (degrees); nothing unless visible.
void DrawAngledLineMark(const MarkDrawContext& context, const FPoint& start, double angle,
                        double length, double lineWidth, const Barva& colour, bool whiteMargin,
                        bool visible, const FRect& clip = FRect());

// A registration target of shape 1 (cross and ring), 2 (cross, disc with a
// white cross and ring) or 3 (cross only) in a box p wide and q high. The
// corner is the top-left, top-right, bottom-right or bottom-left of the box
// for orientation 0, 1, 2 or 3; odd orientations exchange p and q. With a
// clip box the target is clipped to it with the masked areas cut out.
void DrawRegistrationMark(const MarkDrawContext& context, int shape, const FPoint& corner, double p,
                          double q, int orientation, double lineWidth, const Barva& colour,
                          bool whiteMargin, bool draw, const FRect* clipBox = nullptr,
                          const std::vector<FRect>* masked = nullptr);

// An ellipse (a circle when both sizes agree) about the centre on the
// canvas; a none outline draws no outline, a none fill no fill.
void DrawEllipseOnDC(const MarkDrawContext& context, const FPoint& centre, double width,
                     double height, double lineWidth, bool fill, const Barva& outline,
                     const Barva& fillColour);

// An ellipse in the box of width x height at the corner, moved around the
// corner by the quarter turns on the canvas; output sends shape 5 (outline
// only), 4 (fill and outline) or 6 (fill only), the outline and the fill
// apart with split and both colours. Nothing when both colours are none.
// The turn of a custom mark by its own angle comes with the custom marks.
void DrawEllipseMark(const MarkDrawContext& context, const FPoint& corner, double width,
                     double height, double lineWidth, bool fill, const Barva& outline,
                     const Barva& fillColour, int quarterTurns, bool split);

// A colour patch. On the canvas the back side shows the front's layout
// shifted beside it, not mirrored; in output the rectangle is sent as it is,
// turned by 180 degrees on the back side. Always draws: a none outline has
// no pen, a none fill no brush.
void DrawMarkPatch(const MarkDrawContext& context, const FRect& rect, const Barva& outline,
                   const Barva& fill, double outlineWidth, bool withOutline);
// A filled and/or outlined rectangle, mirrored on the back side. With
// split and both colours, output sends the outline and the fill apart.
// Nothing when both colours are none.
void DrawMarkRect(const MarkDrawContext& context, const FRect& rect, const Barva& outline,
                  const Barva& fill, double outlineWidth, bool withOutline, bool split);

// Makes the later rectangles of the list disjoint from the one at current,
// keeping their union: later ones inside it are removed, overlapping ones
// cut back (pieces inserted before them). When current lies inside a later
// one, current is removed, moved to the node after it, and the result is
// false; otherwise true once every later node was handled.
bool SubtractRectFromList(std::list<FRect2>& list, std::list<FRect2>::iterator& current);
