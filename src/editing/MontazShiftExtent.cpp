/*
 * Answers two questions about page shifts: how far they reach and whether there are any on inner
 * pages. Both skip positions whose posshift is 0. The first compares the shifts on the current
 * sheet, the second looks at page numbers.
 */
#include "InnerPageShift.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>

double Montaz::GetShiftExtent(bool& differs) const
{
    const int sheet = GetCurrentSheetClamped();
    const double equal = GetEqualityTolerance(unit);
    // Shifts that differ by rounding alone do not replace an extreme.
    const double coarse = GetOverlapTolerance(unit);
    bool any = false;
    double smallest = 0.0;
    double largest = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        if (GetPosition(i).posshift == 0)
            continue;
        const double shift = GetThicknessShift(sheet, static_cast<int>(i));
        if (!any)
        {
            // The first shift seeds all four extremes, so a set of only negative or only positive
            // shifts is not mixed with 0.
            smallest = largest = lowest = highest = shift;
            any = true;
            continue;
        }
        if (shift < smallest - coarse)
            smallest = shift;
        if (shift > largest + coarse)
            largest = shift;
        lowest = std::min(lowest, shift);
        highest = std::max(highest, shift);
    }
    // Uses the exact extremes, not the coarse ones, so small steps still count.
    differs = any && highest - lowest >= equal;
    // A negative shift takes precedence: -2 and 5 give -2.
    return smallest < 0.0 ? smallest : largest;
}

bool HasInnerPageShift(const Montaz& imposition)
{
    if (!imposition.IsThicknessCorrectionOn())
        return false;
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        const Pozice& position = imposition.GetPosition(i);
        if (position.posshift == 0)
            continue;
        // GetPage answers -1 for a blank position.
        if (position.GetPage(false) > 1 || (!imposition.IsOneSided() && position.GetPage(true) > 1))
            return true;
    }
    return false;
}
