// Barcode marks on the sheet page: the symbol's shape list, already laid
// out in points by the marks code, becomes filled path elements in the
// sheet's content, placed by one frame matrix for position, angle and the
// back-side turn.

#include "AcroFunc.h"
#include "BarcodeCommand.h"
#include "HostTables.h"
#include "LayerContainers.h"
#include "LengthUnit.h"
#include "Radek.h"
#include "TextAttr.h"
#include "SheetPlacement.h"

#include <cmath>
#include <string>

using namespace hostsdk;

namespace
{

// The flag of a text item that is a digit group of an article number.
constexpr int32_t BarcodeDigitGroup = 11;

// One reference of a page-content object, released on every path out.
class ElementHold
{
public:
    explicit ElementHold(PDEObject object) : object(object) {}
    ElementHold(const ElementHold&) = delete;
    ElementHold& operator=(const ElementHold&) = delete;
    ~ElementHold()
    {
        if (object)
            host::InHostFrame([&] { host::EditWrite().ObjectRelease(object); });
    }
    PDEObject get() const { return object; }

private:
    PDEObject object;
};

[[noreturn]] void RefuseShapes(const char* why)
{
    throw HostError(ErrPdfBadParameter, std::string("barcode: ") + why);
}

// Points as the host's fixed number; a length the fixed range cannot hold
// fails the mark rather than drawing a clamped shape.
Fixed FixedOf(double points)
{
    Fixed fixed = 0;
    if (!ToFixedPointsChecked(points, UnitPoint, fixed))
        RefuseShapes("a shape lies beyond the page's range");
    return fixed;
}

// A length of the document unit in points, by the rule the other marks
// use for their fixed lengths: units 5 and 6 are points, no unit is
// millimetres.
double InPoints(double value, int32_t unit)
{
    if (unit == UnitPoint || unit == 6)
        return value;
    return ConvertUnit(value, unit == UnitNone ? UnitMillimetre : unit, UnitPoint);
}

// Checks the whole list before anything is drawn, so that a bad list leaves
// the sheet as it was: a header first with a usable size, and hexagon sides
// only in whole groups of three.
void CheckShapes(const std::vector<BarcodeShape>& shapes)
{
    if (shapes.empty() || shapes.front().kind != BarcodeShapeSymbol)
        RefuseShapes("the shape list has no symbol size");
    const BarcodeShape& symbol = shapes.front();
    if (!std::isfinite(symbol.x2) || !std::isfinite(symbol.y2) || symbol.x2 < 0.0 || symbol.y2 < 0.0)
        RefuseShapes("the symbol size is not usable");
    size_t sides = 0;
    for (size_t i = 1; i <= shapes.size(); ++i)
    {
        if (i < shapes.size() && shapes[i].kind == BarcodeShapeHexagonSide)
        {
            ++sides;
            continue;
        }
        if (sides % 3 != 0)
            RefuseShapes("a hexagon is incomplete");
        sides = 0;
    }
}

// Four Bezier quarters of the ellipse centred on (cx, cy), as one closed
// subpath.
void AddEllipse(PDEPath path, double cx, double cy, double rx, double ry)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    constexpr double k = 0.5522847498307936; // 4/3 (sqrt 2 - 1)
    const double kx = rx * k;
    const double ky = ry * k;
    edit.PathAddSegment(path, PDEMoveTo, FixedOf(cx + rx), FixedOf(cy), 0, 0, 0, 0);
    edit.PathAddSegment(path, PDECurveTo, FixedOf(cx + rx), FixedOf(cy + ky), FixedOf(cx + kx), FixedOf(cy + ry),
                        FixedOf(cx), FixedOf(cy + ry));
    edit.PathAddSegment(path, PDECurveTo, FixedOf(cx - kx), FixedOf(cy + ry), FixedOf(cx - rx), FixedOf(cy + ky),
                        FixedOf(cx - rx), FixedOf(cy));
    edit.PathAddSegment(path, PDECurveTo, FixedOf(cx - rx), FixedOf(cy - ky), FixedOf(cx - kx), FixedOf(cy - ry),
                        FixedOf(cx), FixedOf(cy - ry));
    edit.PathAddSegment(path, PDECurveTo, FixedOf(cx + kx), FixedOf(cy - ry), FixedOf(cx + rx), FixedOf(cy - ky),
                        FixedOf(cx + rx), FixedOf(cy));
    edit.PathAddSegment(path, PDEClosePath, 0, 0, 0, 0, 0, 0);
}

} // namespace

void AcroFunc::DrawBarcodeMark(CSkupMont* colourContext, const CommandPoint& p, const Barva* lineColour,
                               const Barva* fillColour, int32_t unit, CommandData& command)
{
    const auto* list = dynamic_cast<const BarcodeShapeList*>(command.drawData.get());
    if (!list)
        RefuseShapes("the command carries no shape list");
    const std::vector<BarcodeShape>& shapes = list->shapes;
    CheckShapes(shapes);
    if (!currentContent)
        RefuseShapes("no sheet page is open");

    const double W = shapes.front().x2;
    const double H = shapes.front().y2;
    const bool mirrored = command.byteA != 0;
    const bool turned = command.flagB;
    const wxString layerName = command.flagA ? command.text3 : wxString();

    // The frame: the symbol's top-left corner (top-right on the back side)
    // on the point, turned about it.
    PlaceMatrix frame;
    if (mirrored)
    {
        frame = PlaceMatrix::Rotation(-command.angle);
        if (!turned)
            frame = Then(PlaceMatrix::Translation(-W, -H), frame);
    }
    else
        frame = Then(PlaceMatrix::Translation(0.0, -H), PlaceMatrix::Rotation(command.angle));
    frame = Then(frame, PlaceMatrix::Translation(InPoints(p.x, unit), InPoints(p.y, unit)));
    if (sheetCorrectionOn)
        frame = Then(frame, PlaceMatrix::FromFixed(SheetCorrectionMatrix));
    const FixedMatrix elementMatrix = ToHostMatrix(frame.a, frame.b, frame.c, frame.d, frame.h, frame.v);

    const PDFEditWriteTable& edit = host::EditWrite();
    auto append = [&](PDEPath path, const PDEGraphicState& gs, uint32_t paintOp)
    {
        edit.ElementSetGState(path, &gs);
        edit.PathSetPaintOp(path, paintOp);
        edit.ElementSetMatrix(path, &elementMatrix);
        PDEElement placed = WrapInLayer(path, layerName);
        ElementHold container(placed != path ? placed : nullptr);
        edit.ContentAddElem(currentContent, host::EditRead().ContentGetNumElems(currentContent) - 1, placed);
    };

    bool ok = true;
    if (fillColour && !fillColour->IsNone())
    {
        PDEGraphicState gs;
        BuildGraphicState(gs, colourContext, ok, 0, fillColour, fillColour);
        ElementHold background(edit.PathCreate());
        edit.PathAddSegment(background.get(), PDERect, 0, 0, FixedOf(W), FixedOf(H), 0, 0);
        append(background.get(), gs, PDEFill);
    }
    if (!lineColour || lineColour->IsNone())
        return;

    PDEGraphicState gs;
    BuildGraphicState(gs, colourContext, ok, 0, lineColour, lineColour);

    // Each run of like shapes is one element; a text or another kind ends
    // the run.
    for (size_t i = 1; i < shapes.size();)
    {
        const int32_t kind = shapes[i].kind;
        size_t end = i;
        while (end < shapes.size() && shapes[end].kind == kind)
            ++end;
        if (kind == BarcodeShapeText)
        {
            for (size_t k = i; k < end; ++k)
                DrawBarcodeText(colourContext, shapes[k], H, *lineColour, frame, command);
            i = end;
            continue;
        }
        if (kind != BarcodeShapeRect && kind != BarcodeShapeCircle && kind != BarcodeShapeHexagonSide)
        {
            i = end;
            continue;
        }
        ElementHold path(edit.PathCreate());
        uint32_t paintOp = PDEFill;
        if (kind == BarcodeShapeRect)
        {
            for (size_t k = i; k < end; ++k)
            {
                const BarcodeShape& bar = shapes[k];
                edit.PathAddSegment(path.get(), PDERect, FixedOf(bar.x1), FixedOf(H - bar.y1 - bar.y2),
                                    FixedOf(bar.x2), FixedOf(bar.y2), 0, 0);
            }
        }
        else if (kind == BarcodeShapeCircle)
        {
            for (size_t k = i; k < end; ++k)
                AddEllipse(path.get(), shapes[k].x1, H - shapes[k].y1, shapes[k].x2, shapes[k].x2);
            // Dark and light circles nested in one another make rings.
            if (end - i > 1 && shapes[i + 1].fill == 0)
                paintOp = PDEEoFill;
        }
        else
        {
            for (size_t k = i; k + 2 < end; k += 3)
            {
                const BarcodeShape* part = &shapes[k];
                edit.PathAddSegment(path.get(), PDEMoveTo, FixedOf(part[0].x1), FixedOf(H - part[0].y1), 0, 0, 0, 0);
                edit.PathAddSegment(path.get(), PDELineTo, FixedOf(part[0].x2), FixedOf(H - part[0].y2), 0, 0, 0, 0);
                for (int n = 1; n < 3; ++n)
                {
                    edit.PathAddSegment(path.get(), PDELineTo, FixedOf(part[n].x1), FixedOf(H - part[n].y1), 0, 0,
                                        0, 0);
                    edit.PathAddSegment(path.get(), PDELineTo, FixedOf(part[n].x2), FixedOf(H - part[n].y2), 0, 0,
                                        0, 0);
                }
                edit.PathAddSegment(path.get(), PDEClosePath, 0, 0, 0, 0, 0, 0);
            }
        }
        append(path.get(), gs, paintOp);
        i = end;
    }
}

void AcroFunc::DrawBarcodeText(CSkupMont* colourContext, const BarcodeShape& item, double symbolHeight,
                               const Barva& colour, const PlaceMatrix& frame, CommandData& command)
{
    // The digit groups of article numbers are set a size smaller and
    // lower, below the bars they stand beside.
    const double size = item.y2;
    const bool digitGroup = item.fill == BarcodeDigitGroup;
    const double drawnSize = digitGroup ? size * 10.0 / 11.0 : size;
    const double drop = digitGroup ? drawnSize / -7.0 : 0.0;
    if (!(drawnSize > 0.0) || item.text.empty())
        return;

    TextAttrArray formats;
    formats.Add(TextAttr(colour, Barva(ColourKindNone), 0.0, command.text2, command.intB, command.intA, drawnSize));
    // Centred on the item's point, the first baseline its ascent below the
    // point a size above the item's baseline.
    const MarkTextBox box{item.x1, symbolHeight - item.y1 + size + drop, 0.0, 0.0};
    const TextAffine extra{frame.a, frame.b, frame.c, frame.d, frame.h, frame.v};
    const wxString layerName = command.flagA ? command.text3 : wxString();
    RadekArray lines;
    if (!LayOutMarkText(lines, formats, UnitPoint, 0, item.text, box, 0, command.byteA != 0, -1.0, 1.0,
                        command.requestor, 0.0, true, &extra))
        return;
    EmitMarkText(lines, colourContext, item.text, 0, command.requestor, &formats, UnitPoint, &extra, false, false,
                 layerName);
}
