#pragma once

// Drawing a barcode mark at one placement: its symbol is encoded with the
// barcode library, measured into the mark's rectangle and, when asked,
// drawn on the canvas as a bitmap or queued for output as the library's
// vector shapes.

#include "FRect.h"

class CustomMark;
class Montaz;
struct MarkDrawContext;

// One placement of a barcode mark on a sheet side and the turns the sheet
// walk worked out for it.
struct BarcodePlacement
{
    // Sheet number, from 1.
    int sheet = 1;
    // -1 the sheet, -2 the trim box, 0 and above a position.
    int position = -1;
    // The frame the mark is placed in: the sheet, the trim box or the
    // position's rectangle.
    FRect frame;
    // Quarter turns the mark inherits from its position (0 when it does not
    // turn with it), and the position's own turn on this side.
    int inheritedTurn = 0;
    int positionTurn = 0;
    // A booklet's odd page mirrors the mark's alignment.
    bool facingFlip = false;
};

// Sizes and places the mark at the placement and, with draw, draws it: on
// the canvas through context.dc and context.view, or (context.pdf) queued as
// one draw-mark command. context.back is the side, context.mirrorWidth the
// width the back side mirrors across. rect receives the mark's rectangle at
// the placement (on output on the back side its x is mirrored). Takes the
// barcode library's lock for every call into it; records encoding errors and
// warnings in the mark's barcode settings.
void DrawBarcodeMark(const MarkDrawContext& context, CustomMark& mark, const Montaz& imposition,
                     bool draw, const BarcodePlacement& placement, FRect& rect);

// Measures the mark again on the imposition's current sheet (limited to the
// sheet count and at least 1, stored back) after a setting changed.
void ResizeBarcodeMark(CustomMark& mark, Montaz& imposition, int position, bool back);

// Hands the tokenizer and the measuring of barcode marks down to the
// imposition model (part of InstallMarksServices).
void InstallBarcodeServices();
