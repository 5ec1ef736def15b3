#pragma once

#include "OwningArray.h"

// One piece of an axis as the scale search sees it: a margin or a gap, how
// long it must be at least and which part of it grows with the scale.
class FitMezera
{
public:
    FitMezera() = default;
    FitMezera(double value, double fixedwidth, double autowidth, bool outer)
        : value(value), fixedwidth(fixedwidth), autowidth(autowidth), outer(outer)
    {
    }
    FitMezera(const FitMezera&) = default;
    FitMezera& operator=(const FitMezera&) = default;
    virtual ~FitMezera() = default;

    // False for a piece that the search solves (value -1).
    bool HasValue() const { return value != -1.0; }

    // The length of a piece that does not depend on the scale, or -1.
    double value = -1.0;
    // What a solved piece needs whatever the scale.
    double fixedwidth = 0.0;
    // What a solved piece needs per unit of scale.
    double autowidth = 0.0;
    // A margin at either end of the axis rather than a gap.
    bool outer = false;
};

// The pieces of one axis: the start margin (one or two records), the end
// margin (one or two), then one record per gap in grid order.
using FitMezeraArray = OwningArray<FitMezera>;
