#pragma once

#include "FPoint.h"
#include "FRect.h"

#include <wx/affinematrix2d.h>
#include <wx/gdicmn.h>

class FRotRect;

// Degrees to the radians the matrix rotations take.
double DegreesToRadians(double degrees);

// The 2-D affine matrix that rotates marks, texts, selection frames and
// placed pages. It adds no data to the toolkit's matrix: a point (x, y) maps
// to (x·m11 + y·m21 + tx, x·m12 + y·m22 + ty). In sheet coordinates, where y
// grows downwards, a positive rotation turns clockwise on the screen.
//
// The toolkit's own transform-matrix class (wxTransformMatrix) has another
// name, so this one does not clash with it.
class wxMatrix : public wxAffineMatrix2D
{
public:
    wxMatrix() = default;
    // Turns about the centre by the angle in degrees: clockwise on the screen
    // when clockwise is set, else the other way.
    wxMatrix(const wxPoint& centre, double angle, bool clockwise);
    wxMatrix(const FPoint& centre, double angle, bool clockwise);
    // Turns counter-clockwise on the screen about the centre.
    wxMatrix(const FPoint& centre, double angle);
    // A point v maps to origin + R(v - origin - s): R turns by +angle and s
    // is (offset, 0) when clockwise; R turns by -angle and s is (0, 0)
    // otherwise.
    wxMatrix(const FPoint& origin, double angle, bool clockwise, double offset);
    // Puts a page box rotated by 0, 90, 180 or 270 degrees with a corner on
    // the origin. Other multiples of 90 count modulo a full turn; any other
    // angle leaves the identity.
    wxMatrix(int rotationDegrees, const FRect& box);

    // Sets the matrix for q quarter turns of the page box (see above); any
    // count other than 0 to 3 sets the identity without a shift.
    void SetPageRotation(int quarterTurns, const FRect& box);

    using wxAffineMatrix2DBase::TransformPoint;
    FPoint TransformPoint(const FPoint& point) const;

    // The images of the four corners, corner 1 the top-left, then clockwise.
    void TransformRect(FRotRect& out, const FRect& r) const;
    // The rectangle spanned by the images of the bottom-left and the top-right
    // corner; exact for quarter turns and mirrorings.
    void TransformBoundingBox(FRect& out, const FRect& r) const;

private:
    void TurnAbout(double cx, double cy, double angle);
};
