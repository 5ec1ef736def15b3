// The calibration sheet: two pages (front and back of one press sheet) with
// measuring marks along the edges, queued as an export for the engine. The
// positions of the marks are what the calculation reads the measured values
// by.

#include "wxMeasure.h"

#include "Barva.h"
#include "ExportCommands.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "SheetExportSetting.h"

#include <utility>

namespace
{
// One hook for the whole program, created empty on first use. QueueSheet tests it before calling,
// so no hook has to be set.
std::function<void(const wxString&)>& OfferResultHook()
{
    static std::function<void(const wxString&)> hook;
    return hook;
}

// The drawing's constants in the document unit: arrow head, label box
// height and width, gap between tick and box.
struct MarkSizes
{
    double arrow;
    double boxHeight;
    double boxWidth;
    double gap;
};

// The same physical sizes for each unit: the arrow is 1.5 mm, 0.15 cm, 0.059 inch or 4.25 pt.
// Other codes get the millimetre row.
MarkSizes SizesFor(int unit)
{
    switch (unit)
    {
    case 2:
        return {0.15, 0.35, 0.55, 0.01};
    case 3:
    case 4:
        return {0.05905511811023623, 0.1377952755905512, 0.21653543307086615, 0.003937007874015749};
    case 5:
    case 6:
        return {4.251968503937007, 9.921259842519685, 15.590551181102361, 0.28346456692913385};
    default:
        return {1.5, 3.5, 5.5, 0.1};
    }
}

// 0.3 pt in the line-width unit.
double LineWidthFor(int widthUnit)
{
    // Code 0 means points here, whereas SizesFor treats it as millimetres. The line-width unit and
    // the drawing unit are therefore not interchangeable.
    switch (widthUnit)
    {
    case 0:
    case 5:
    case 6:
        return 0.3;
    case 2:
        return 0.010583333333333333;
    case 3:
    case 4:
        return 0.004166666666666667;
    default:
        return 0.10583333333333333;
    }
}

// Carries both units to the mark commands: positions and lengths are in the first, line widths in
// the second.
MarkCommandBase BaseFor(int unit, int widthUnit)
{
    MarkCommandBase base;
    base.requestor = InteractiveRequestor;
    base.unit = unit;
    base.lineUnit = widthUnit;
    base.inLayer = false;
    return base;
}
} // namespace

void wxMeasure::SetOfferResultHook(std::function<void(const wxString& path)> hook)
{
    OfferResultHook() = std::move(hook);
}

// Anchors lie at half the distance from their edge, and DrawMeasureMark adds the other half to
// reach the tick. The letters fix the order of the values the correction methods expect, so a mark
// moved or relabelled here needs the same change there.
std::vector<MeasureMarkPlace> wxMeasure::MarkPlaces(double W, double H, double D, bool advanced, int unit)
{
    const double cm = OneCentimetre(unit);
    const double half = HalfMillimetre(unit);
    if (advanced)
    {
        // Must agree with the spacing used in ComputeAdvancedCorrection. On a 297 mm high sheet
        // with a distance of 5 it is 10.5, so A stands at y = 10.5 and B at 286.5, which is the
        // 276 that tyDen holds.
        const double nearEnd = D + cm / 2 + half;
        return {
            {MeasureMarkTop, nearEnd, D / 2, "H"},
            {MeasureMarkTop, W - nearEnd, D / 2, "G"},
            {MeasureMarkRight, W - D / 2, nearEnd, "F"},
            {MeasureMarkRight, W - D / 2, H - nearEnd, "E"},
            {MeasureMarkBottom, nearEnd, H - D / 2, "C"},
            {MeasureMarkBottom, W - nearEnd, H - D / 2, "D"},
            {MeasureMarkLeft, D / 2, nearEnd, "A"},
            {MeasureMarkLeft, D / 2, H - nearEnd, "B"},
        };
    }
    // A and B stand near the ends of the longer side, where a small rotation makes the largest
    // difference between them. C stands in the middle of a neighbouring edge, where rotation
    // hardly affects it.
    if (H > W)
        return {
            {MeasureMarkTop, W / 2, D / 2, "C"},
            {MeasureMarkLeft, D / 2, D + cm / 2, "A"},
            {MeasureMarkLeft, D / 2, H - D - cm / 2, "B"},
        };
    // A square sheet takes the landscape layout, as the calculation does.
    return {
        {MeasureMarkBottom, D + cm / 2, H - D / 2, "A"},
        {MeasureMarkBottom, W - D - cm / 2, H - D / 2, "B"},
        {MeasureMarkLeft, D / 2, H / 2, "C"},
    };
}

// Finds the tip first, exactly D from the sheet edge, and places arrow, tick and label by it. A
// left mark with D = 5 has its anchor at x = 2.5 and its tip at x = 5.
void wxMeasure::DrawMeasureMark(MeasureMarkType type, double D, double x, double y, const wxString& label, int unit,
                                int widthUnit, const wxString& fontName)
{
    const MarkCommandBase base = BaseFor(unit, widthUnit);
    const MarkSizes sizes = SizesFor(unit);
    const double lineWidth = LineWidthFor(widthUnit);
    const double cm = OneCentimetre(unit);
    const Barva black(ColourKindBlack);
    const Barva none(ColourKindNone);
    const CommandRect noClip{0, 0, 0, 0};
    // Marks on the left and right edges measure across the sheet, so their edge line runs
    // horizontally and their tick vertically; top and bottom marks are the other way round.
    const bool horizontalEdgeLine = type == MeasureMarkLeft || type == MeasureMarkRight;

    double tipX = x;
    double tipY = y;
    int32_t arrow = MarkShapeTriangleRight;
    CommandRect box;
    // Each case moves the tip inwards from its edge, points the arrow the same way and puts the
    // label just beyond the tip, clear of the measured stretch.
    switch (type)
    {
    case MeasureMarkLeft:
        tipX = x + D / 2;
        arrow = MarkShapeTriangleRight;
        box = {tipX, y - sizes.boxHeight / 2 + sizes.gap, sizes.boxWidth, sizes.boxHeight};
        break;
    case MeasureMarkRight:
        tipX = x - D / 2;
        arrow = MarkShapeTriangleLeft;
        // The box is given by its left top corner, so right and bottom marks also subtract its
        // width or height to keep it on the inner side.
        box = {tipX - sizes.boxWidth, y - sizes.boxHeight / 2 + sizes.gap, sizes.boxWidth, sizes.boxHeight};
        break;
    case MeasureMarkTop:
        tipY = y + D / 2;
        arrow = MarkShapeTriangleDown;
        box = {x - sizes.boxWidth / 2, tipY + sizes.gap, sizes.boxWidth, sizes.boxHeight};
        break;
    case MeasureMarkBottom:
        tipY = y - D / 2;
        arrow = MarkShapeTriangleUp;
        box = {x - sizes.boxWidth / 2, tipY - sizes.boxHeight - sizes.gap, sizes.boxWidth, sizes.boxHeight};
        break;
    }

    // The edge line and the tick below must use opposite variants, otherwise the tick would lie
    // along the measured line instead of across it.
    if (horizontalEdgeLine)
        QueueDrawColourStrip(base, x, y, D, lineWidth, black, none, noClip);
    else
        QueueDrawColourStripRotated(base, x, y, D, lineWidth, black, none, noClip);
    QueueDrawTriangle(base, arrow, tipX, tipY, sizes.arrow, sizes.arrow, black);
    if (horizontalEdgeLine)
        QueueDrawColourStripRotated(base, tipX, tipY, cm, lineWidth, black, none, noClip);
    else
        QueueDrawColourStrip(base, tipX, tipY, cm, lineWidth, black, none, noClip);

    MarkTextCommand text;
    text.text = label;
    text.face = fontName;
    text.size = 10;
    text.colour = black;
    text.outlineWidth = 0;
    text.outlineColour = none;
    text.angle = 0;
    text.rect = box;
    text.alignment = 5;
    text.lineSpacing = 1.2;
    text.lineSpacingOn = false;
    text.widthLimit = -1;
    QueueDrawMark(base, text, TextAttrArray());
}

// Works on a copy, so the caller's corrections stay as they are. Neutral means 0 for shifts,
// rotations and skews but 1 for scales.
void wxMeasure::ResolveSides(const ExportSetting& setting, double width, double height, SheetExportSetting& front,
                             SheetExportSetting& back)
{
    ExportSetting copy(setting);
    copy.SyncRotations();
    // The pages turn as an export with these options turns its sheets, but
    // carry no correction: the sheet measures the printer as it is.
    copy.CorShiftXFront = copy.CorShiftYFront = copy.CorShiftXBack = copy.CorShiftYBack = 0;
    copy.CorRotFront = copy.CorRotBack = 0;
    copy.CorScaleXFront = copy.CorScaleYFront = copy.CorScaleXBack = copy.CorScaleYBack = 1;
    copy.CorSkewXFront = copy.CorSkewYFront = copy.CorSkewXBack = copy.CorSkewYBack = 0;
    copy.CorSheetWidth = copy.CorSheetHeight = 0;
    copy.CorValidBack = true;
    const double size[2] = {width, height};
    front = SheetExportSetting(copy, false, size);
    back = SheetExportSetting(copy, true, size);
    // Cleared only now because the assignments above replace the whole objects, and with them
    // anything set earlier.
    front.Cor = false;
    back.Cor = false;
}

// The order of the calls is the order of the document: start, then for each side its page followed
// by its marks, then save and finish. The marks are given no page, so they have to be queued
// directly after the page they belong to.
void wxMeasure::QueueSheet(const MeasureSheetRequest& request)
{
    const double W = request.width;
    const double H = request.height;
    const double D = request.distance;
    if (OfferResultHook())
        OfferResultHook()(request.outputPath);
    BeginExport(InteractiveRequestor, 2);
    QueueStartExport(InteractiveRequestor, request.unit, wxString(), 2, -1);

    SheetExportSetting front;
    SheetExportSetting back;
    ResolveSides(request.setting, W, H, front, back);

    // Computed once for both sides: a mark has the same page position on front and back, and only
    // the page setting and the digit differ.
    const std::vector<MeasureMarkPlace> places = MarkPlaces(W, H, D, request.advanced, request.unit);
    const CommandRect whole{0, 0, W, H};
    for (int side = 0; side < 2; ++side)
    {
        QueueAddSheetPage(InteractiveRequestor, request.unit, CommandPoint{0, 0}, W, H, true, whole, whole, whole,
                          side == 0 ? front : back, false);
        // Tells the sides apart on paper: the mark labelled A1 on the front is A2 on the back.
        const wxString digit = side == 0 ? wxS("1") : wxS("2");
        for (const MeasureMarkPlace& place : places)
            DrawMeasureMark(place.type, D, place.x, place.y, wxString::FromUTF8(place.label) + digit, request.unit,
                            request.widthUnit, request.fontName);
    }
    // Written to its file: the completion message names it and offers to
    // show it, and the next Generate replaces it.
    QueueSaveOutput(InteractiveRequestor, request.outputPath, true);
    QueueFinishExport(InteractiveRequestor);
}
