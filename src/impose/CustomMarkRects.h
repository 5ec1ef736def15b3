#pragma once

// The rectangle a custom mark occupies at one placement: on the sheet (-1),
// on the trim box (-2) or at a position (0 and above), on the front or the
// back. The frame is the sheet, the trim box (front orientation) or the
// position's rectangle; the back side is mirrored by whoever draws it.
// Lengths are in the mark's length unit.

#include "FPoint.h"
#include "FRect.h"

class CustomMark;
class Montaz;

// Top-left point of the unturned mark at the placement: its anchor inside
// the frame plus the step offset of the sheet (sheet from 1).
FPoint GetMarkPosition(const CustomMark& mark, const Montaz& montaz, int sheet, int placement,
                       bool back, const FRect& frame, int inheritedTurn);

// The unturned rectangle of the mark at the placement: for number, text and
// strip marks the rectangle stored when they were last drawn there; for
// the others the anchor point with the mark's size, plus the step offset.
FRect GetMarkRect(const CustomMark& mark, const Montaz& montaz, int sheet, int placement, bool back,
                  const FRect& frame, int inheritedTurn);

// The rectangle a text or number mark is sent to output with: the frame
// shifted by the mark's offsets, the engine aligning the text inside it by
// the mark's alignment code, plus the step offset of the sheet.
FRect GetMarkOutputAnchor(const FRect& frame, const CustomMark& mark, int sheet,
                          const Montaz& montaz, int inheritedTurn, int positionTurn,
                          bool facingFlip);

// The bounding rectangle of the mark at a placement, stroke included.
void GetMarkRectAtPosition(FRect& out, const CustomMark& mark, const Montaz& montaz, int sheet,
                           int position, bool back, const FRect& frame, int inheritedTurn);
// The same with the stroke switch given; a missing mark or imposition gives
// the empty rectangle.
void GetMarkRectAtPositionEx(FRect& out, const CustomMark* mark, const Montaz* montaz, int sheet,
                             int position, bool back, const FRect& frame, int inheritedTurn,
                             bool includeStroke);

// The bounding rectangle of the mark's turned rectangle rect, stroke
// included, grown on every side by a positive margin. rectangleBounds: a
// turned ellipse counts with the box of its rectangle, not its exact box.
void GetMarkRectWithMargin(FRect& out, const CustomMark& mark, const FRect& rect, double margin,
                           int inheritedTurn, bool rectangleBounds, int quarterTurns,
                           bool facingFlip);

// The rectangle of the mark at its current placement on the imposition's
// current sheet, which is first brought within 1 and the sheet count.
void GetMarkRectForCurrentSheet(FRect& out, const CustomMark* mark, Montaz& montaz,
                                int inheritedTurn);
