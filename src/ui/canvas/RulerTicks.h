#pragma once
// The scale of a ruler as a list of ticks: where each tick stands, whether
// it is long, and the label it carries. Pure arithmetic, so that the ruler
// window only draws what this computes.

#include <wx/string.h>

#include <vector>

struct RulerScaleInput
{
    // Document units from the ruler's start (the visible edge of the canvas)
    // to the sheet's origin.
    double origin = 0.0;
    // Pixels per document unit.
    double scale = 1.0;
    // The ruler's length in pixels.
    int length = 0;
    // The step is mantissa x 10^exponent document units.
    int mantissa = 1;
    int exponent = 0;
    // A two-sided sheet on the horizontal ruler: the back is the front's
    // mirror image about axis (pixels, unrounded); nothing of the front
    // passes boundary - 4 and its labels stop below boundary - labelMargin.
    bool bothSides = false;
    int boundary = 0;
    double axis = 0.0;
    int labelMargin = 10;
};

struct RulerTick
{
    int pixel = 0;
    bool longTick = false;
    // Empty for an unlabelled tick.
    wxString label;
    bool back = false;
};

struct RulerScale
{
    std::vector<RulerTick> ticks;
    double step = 1.0;
    int decimals = 0;
};

// Every tenth tick counted from the sheet's origin is labelled (the origin
// itself always, even off the ruler); between labels every fifth tick is
// long (every second for mantissa 5).
RulerScale ComputeRulerScale(const RulerScaleInput& input);
