/*
 * Converts an imposition's lengths from one unit to another in place, through one shared list of
 * plain numbers and then position by position. The numbers carry no unit, so a length missing here
 * would keep its old value under the new unit. The unit member changes last, after the
 * conversions.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "LengthUnit.h"

void Montaz::SetUnits(int fromUnit, int toUnit, bool withMarks)
{
    // A target of 0 leaves everything as it was, the unit member included.
    if (toUnit == 0 || toUnit == fromUnit)
        return;
    const auto convert = [&](double& value) { ConvertUnitInPlace(&value, fromUnit, toUnit); };

    for (double* v : {&sheetrect.x,     &sheetrect.y,      &sheetrect.width, &sheetrect.height,
                      &sheetmarginleft, &sheetmarginright, &sheetmargintop,  &sheetmarginbottom,
                      &impomarginleft,  &impomarginright,  &impomargintop,   &impomarginbottom,
                      &bleedleft,       &bleedright,       &bleedtop,        &bleedbottom,
                      &platex,          &platey,           &platewidth,      &plateheight,
                      &platemarginleft, &platemarginright, &platemargintop,  &platemarginbottom,
                      &thicknesssheet,  &thicknessfirst,   &thicknesslast,   &minthicknessshift,
                      &lastcolumnwidth, &lastrowheight,    &arearect.x,      &arearect.y,
                      &arearect.width,  &arearect.height,  &trimbox.x,       &trimbox.y,
                      &trimbox.width,   &trimbox.height})
        convert(*v);

    for (Pozice& p : positions)
    {
        p.SetUnits(fromUnit, toUnit);
        for (double* v : {&p.autobleedleft, &p.autobleedright, &p.autobleedtop, &p.autobleedbottom})
            convert(*v);
        // Runs once the position's lengths and its automatic bleeds are both converted, so it
        // never mixes two units.
        p.UpdateBleedRect();
    }
    defaultposition.SetUnits(fromUnit, toUnit);

    for (MezeryArray* gaps : {&rowgaps, &columngaps})
        for (Mezery& gap : *gaps)
            convert(gap.value);
    convert(rowgaptemplate.value);
    convert(columngaptemplate.value);

    guidelines.SetUnits(fromUnit, toUnit);
    if (withMarks)
        marks.SetUnits(toUnit);

    view.unit = toUnit;
    // The view keeps showing the same size on the screen: pixels per unit
    // change the other way round. A batch job has no view to keep.
    const bool batch = document && document->GetController() && !document->HasControllerWindow();
    // An imposition without a document or controller is not a batch job, so its view is converted
    // too.
    if (!batch)
    {
        // The units are swapped on purpose: going from millimetres to inches, 2 pixels per
        // millimetre become 50.8 pixels per inch.
        ConvertUnitInPlace(&view.scale, toUnit, fromUnit);
        ConvertUnitInPlace(&view.centre.x, fromUnit, toUnit);
        ConvertUnitInPlace(&view.centre.y, fromUnit, toUnit);
        // The ruler step only matters to a shown canvas (and asks the
        // screen for its resolution).
        if (viewwindow && view.scale > 0)
            view.UpdateRulerStep();
    }
    unit = toUnit;
}
