/*
 * Derives layout conditions from the imposition settings; the side factor uses the turn test and
 * is 2 only for one-sided cut stacks, otherwise 1.
 */
#include "Montaz.h"

bool Montaz::GetPlateIdentShiftInForce() const
{
    return plate && platex != 0.0 && !plateassheet && plateidentshift;
}

bool Montaz::IsTurnInForce() const
{
    return (GetWorkTurn() & 3) != 0;
}

int Montaz::GetCutStackSideFactor() const
{
    if (!impocutstack || !onesided)
        return 1;
    const bool booklet = impotype == 1 && subtype == 0;
    const bool turnedNUp = impotype == 0 && IsTurnInForce();
    return booklet || turnedNUp ? 2 : 1;
}
