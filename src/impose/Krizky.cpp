#include "Krizky.h"

// The settings record holds no lengths or line widths of its own yet; the
// mark settings that do convert here as they are added.
void Krizky::SetUnits(int unit)
{
    if (unit == 0)
        return;
    units = unit;
}

void Krizky::SetLineWidthUnits(int unit)
{
    if (unit == 0)
        return;
    unitslinewidth = unit;
}
