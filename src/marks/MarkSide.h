#pragma once

// The state of one call that places the printer's marks of a sheet side:
// where they draw, the geometry they are placed by, and the margin records
// that measuring raises.

#include "Krizky.h"
#include "MarkPrimitives.h"

#include <vector>

class Montaz;
class Pozice;

// Show-on flags of a sheet side: 1 front or 2 back, 8 the first sheet, 16
// the last, and with sheet groups the sheet's own group flags 32 and 64.
int GetSheetSideFlags(const Montaz& imposition, int sheet, bool back);

class MarkSide
{
public:
    MarkSide(Krizky& marks, MarkDrawContext context, Montaz* imposition);

    // A mark kind is drawn on this side: always while measuring.
    bool Shown(int id) const;
    // Marks are drawn (not only measured): rules applied and a device
    // context present.
    bool Drawing() const { return applyRules && context.dc != nullptr; }
    // Millimetres in the marks' length unit.
    double Mm(double millimetres) const;
    // The rectangle of a position; the default record's past the end.
    FRect PositionRect(unsigned index) const;
    const Pozice& Position(unsigned index) const;
    unsigned PositionCount() const;

    // A horizontal mark at y from x of the parameter's length, and its
    // vertical twin; on the back side the start of a horizontal mark moves
    // by the length before mirroring. Nothing when the colour is none.
    void HorizontalMark(double y, double x, double length, double lineWidth, const Barva& colour,
                        bool whiteMargin, const FRect& clip = FRect()) const;
    void VerticalMark(double x, double y, double length, double lineWidth, const Barva& colour,
                      bool whiteMargin, const FRect& clip = FRect()) const;

    // The canvas clip: the marks area in window pixels, a sheet rectangle,
    // or none.
    void ClipToArea() const;
    void ClipTo(const FRect& rect) const;
    void Unclip() const;

    Krizky& marks;
    MarkDrawContext context;
    Montaz* imposition;
    bool oneSided = false;
    // The marks area (imposed area with the imposition margins) and the
    // trim box.
    FRect area;
    FRect trim;
    MarginRecord bleeds;
    unsigned rows = 1;
    unsigned columns = 1;
    bool applyRules = true;
    MarginRecord* trimMargins = nullptr;
    MarginRecord* bleedMargins = nullptr;
    MarginRecord* outerMargins = nullptr;
    int sideFlags = 1;
    bool hasGroups = false;
    bool freeLayout = false;
    int sheet = 1;
    bool collectColours = false;
    FRect sheetRect;
};

// Raise a margin record that may be absent (nothing is measured into it):
// one side by its index, 0 left, 1 right, 2 top, 3 bottom; or all four.
void RaiseMargin(MarginRecord* record, int side, double value);
void RaiseMargins(MarginRecord* record, double value);

// The crop and bleed marks of the side.
void DrawCropMarks(MarkSide& side);
void DrawBleedMarks(MarkSide& side);
// Centre marks, registration marks, marks around positions and centre
// lines, in that order.
void DrawCentreMarks(MarkSide& side);
void DrawRegistrationMarks(MarkSide& side);
void DrawInMarks(MarkSide& side);
void DrawCentreLines(MarkSide& side);

// The colour of patch i of the grey bar (group 0) or the colour bar (1).
Barva GetBarPatchColour(int group, int index);
