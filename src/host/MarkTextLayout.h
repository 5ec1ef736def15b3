#pragma once
// Geometry of mark texts on the output page: affine matrices in points and
// the place of a text block in its box.

#include "hostsdk/HostSdk.h"

// An affine matrix; a point (x, y) maps to (m11 x + m21 y + tx,
// m12 x + m22 y + ty).
struct TextAffine
{
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, tx = 0.0, ty = 0.0;

    void Apply(double x, double y, double& outX, double& outY) const
    {
        outX = m11 * x + m21 * y + tx;
        outY = m12 * x + m22 * y + ty;
    }
    // This matrix first, then `after`.
    TextAffine Then(const TextAffine& after) const;
    static TextAffine FromHost(const hostsdk::FixedMatrix& matrix);
    static TextAffine Scaling(double size) { return TextAffine{size, 0.0, 0.0, size, 0.0, 0.0}; }
};

// A text box in PDF points, y upwards: its left edge, its top edge, width
// and height.
struct MarkTextBox
{
    double x = 0.0, top = 0.0, width = 0.0, height = 0.0;
};

// The matrix from text-block space (x along the first baseline, y upwards,
// origin at the left end of the first baseline) to page space. a1: first
// line's ascent; d1: its descent; k: block height; w: widest line.
// placement 0 places by the quarter-turn rule `turns`; 1 to 9 by the anchor
// (1 top-left ... 9 bottom-right). The angle turns counter-clockwise,
// clockwise when mirrored.
TextAffine PlaceMarkTextBlock(const MarkTextBox& box, double a1, double d1, double k, double w,
                              int placement, int turns, bool centred, bool mirrored, double angle);
