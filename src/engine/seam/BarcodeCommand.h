#pragma once

// The draw-mark command of a barcode (code 2059, shape 17): the symbol's
// vector shapes as the barcode library lays them out, drawn by the engine
// at a point of the output sheet in the mark's colours.

#include "MarkCommands.h"

#include <vector>

#include <wx/string.h>

// Shape kinds of a barcode's shape list.
enum BarcodeShapeKind : int32_t
{
    // The first node: the symbol's total width and height (x2, y2).
    BarcodeShapeSymbol = 17,
    // A rectangle at (x1, y1) of width x2 and height y2.
    BarcodeShapeRect = 18,
    // A circle with centre (x1, y1) and radius x2; fill 0 draws it in the
    // background colour (the white rings of MaxiCode).
    BarcodeShapeCircle = 19,
    // One side of a MaxiCode hexagon, from (x1, y1) to (x2, y2).
    BarcodeShapeHexagonSide = 20,
    // A human-readable text centred on x1 with its baseline at y1, font
    // size y2 and width x2.
    BarcodeShapeText = 21,
};

// One node of a barcode's shape list. Coordinates are points at the
// symbol's scale, from the symbol's top-left corner.
struct BarcodeShape
{
    int32_t kind = BarcodeShapeSymbol;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int32_t fill = 1;
    wxString text;
};

// The shape list of one barcode, owned by the command (drawData); the first
// node is always the BarcodeShapeSymbol node.
class BarcodeShapeList : public CommandDrawData
{
public:
    std::vector<BarcodeShape> shapes;
};

// What a barcode's draw-mark command carries besides its shapes.
struct BarcodeDrawCommand
{
    // The symbol's top-left point on the sheet.
    double x = 0.0;
    double y = 0.0;
    Barva outline;
    Barva fill;
    wxString face;
    int32_t style = 0;
    int32_t weight = 0;
    double angle = 0.0;
    bool turnOnBack = false;
    wxString name;
};

// Queues one barcode (code 2059, kind 17): point the symbol's corner,
// colour1 the bars, colour2 the background, text2 the face, intA the style
// and intB the weight codes, angle in degrees, flagB the back-side turn,
// path the mark's name, drawData the shapes. A request the queue drops
// frees its shapes with the command.
inline void QueueBarcodeDraw(const MarkCommandBase& base, const BarcodeDrawCommand& draw,
                             std::unique_ptr<BarcodeShapeList> shapes)
{
    auto command = vlx_mark_commands::NewMark(base, BarcodeShapeSymbol);
    command->point = vlx_mark_commands::Relative(base, draw.x, draw.y);
    command->colour1.emplace(draw.outline);
    command->colour2.emplace(draw.fill);
    command->text2 = draw.face;
    command->intA = draw.style;
    command->intB = draw.weight;
    command->angle = draw.angle;
    command->flagB = draw.turnOnBack;
    command->path = draw.name;
    command->drawData = std::move(shapes);
    vlx_mark_commands::Send(base, std::move(command));
}
