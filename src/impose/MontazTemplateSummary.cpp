/*
 * Describes the imposition in a template entry by adding kind, cut stack and grid flags to its
 * layoutFlags, leaving bits already set there.
 */
#include "Montaz.h"

#include "TemplCont.h"

void Montaz::AddTemplateSummary(TemplCont& entry) const
{
    if (impotype == 0)
        entry.layoutFlags |= TemplNup;
    else if (impotype == 1)
        entry.layoutFlags |= subtype == 0 ? TemplBooklet : TemplCalendar;
    entry.layoutFlags |= impocutstack ? TemplCutStack : TemplNotCutStack;
    entry.layoutFlags |= freemode ? TemplFree : TemplGrid;
    entry.oneSided = onesided;
    entry.autoPositions = HasAutoGrid();
}
