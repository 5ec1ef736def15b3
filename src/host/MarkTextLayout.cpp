/*
 * Composes the matrices that bring mark text from its own space to the page. PlaceMarkTextBlock
 * sets the rotation first, then finds the translation, either by the quarter-turn rule or by
 * fitting the turned block's bounding rectangle to an anchor of the box. The translation stays
 * zero while it measures, so Apply only rotates until then.
 */
#include "MarkTextLayout.h"

#include <algorithm>
#include <cmath>

// The order counts: Scaling(2) and then a shift by 10 gives tx 10, the shift first gives 20.
TextAffine TextAffine::Then(const TextAffine& after) const
{
    TextAffine r;
    r.m11 = m11 * after.m11 + m12 * after.m21;
    r.m12 = m11 * after.m12 + m12 * after.m22;
    r.m21 = m21 * after.m11 + m22 * after.m21;
    r.m22 = m21 * after.m12 + m22 * after.m22;
    r.tx = tx * after.m11 + ty * after.m21 + after.tx;
    r.ty = tx * after.m12 + ty * after.m22 + after.ty;
    return r;
}

TextAffine TextAffine::FromHost(const hostsdk::FixedMatrix& m)
{
    constexpr double unit = 65536.0;
    return TextAffine{m.a / unit, m.b / unit, m.c / unit, m.d / unit, m.h / unit, m.v / unit};
}

TextAffine PlaceMarkTextBlock(const MarkTextBox& box, double a1, double d1, double k, double w,
                              int placement, int turns, bool centred, bool mirrored, double angle)
{
    const double t = (mirrored ? -angle : angle) * M_PI / 180.0;
    TextAffine r{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0.0, 0.0};
    if (placement < 1 || placement > 9)
    {
        const double half = centred ? w / 2.0 : 0.0;
        // Only the shift depends on turns; the rotation comes from the angle. At 90 degrees the
        // ascent points left, so turn 1 moves the origin right by a1 and the line starts at box.x.
        switch (turns)
        {
        case 0: r.tx = box.x - half, r.ty = box.top - a1; break;
        case 1: r.tx = box.x + a1, r.ty = box.top - half; break;
        case 2: r.tx = box.x + half, r.ty = box.top - d1; break;
        case 3: r.tx = box.x + d1, r.ty = box.top + half; break;
        default: break;
        }
        return r;
    }
    // Placement 6 gives column 2 and row 1: middle right, or middle left when mirrored.
    int column = (placement - 1) % 3;
    const int row = (placement - 1) / 3;
    if (mirrored && column != 1)
        column = 2 - column;
    // The block's rectangle from (0, -k) to (w, 0), turned.
    const double corners[4][2] = {{0.0, -k}, {w, -k}, {0.0, 0.0}, {w, 0.0}};
    // A block 100 wide and 20 high, turned by 90 degrees, measures 20 by 100 here.
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        double x = 0.0, y = 0.0;
        r.Apply(corners[i][0], corners[i][1], x, y);
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    const double turnedWidth = maxX - minX, turnedHeight = maxY - minY;
    const double left = column == 0 ? box.x
                        : column == 1 ? box.x + (box.width - turnedWidth) / 2.0
                                      : box.x + box.width - turnedWidth;
    const double top = row == 0 ? box.top
                       : row == 1 ? box.top - box.height / 2.0 + turnedHeight / 2.0
                                  : box.top - box.height + turnedHeight;
    // p goes to R (p - (0, a1)) + translation.
    double shiftX = 0.0, shiftY = 0.0;
    // The corners count from the block's top, the text from the first baseline, a1 lower.
    // Unturned, the shift is (0, -a1) and the baseline lands at top - a1.
    r.Apply(0.0, -a1, shiftX, shiftY);
    r.tx = left - minX + shiftX;
    r.ty = top - maxY + shiftY;
    return r;
}
