#include "Guidelines.h"

#include "LengthUnit.h"

void Guidelines::Add(double position, bool horizontal)
{
    guides.Add(Guideline(position, horizontal, 3));
    selected = static_cast<int>(guides.GetCount()) - 1;
    sorted = false;
}

void Guidelines::RemoveAt(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < guides.GetCount())
        guides.RemoveAt(static_cast<std::size_t>(index));
    selected = -1;
}

int Guidelines::GetSelected() const
{
    return (selected >= 0 && static_cast<std::size_t>(selected) < guides.GetCount()) ? selected : -1;
}

void Guidelines::SetUnits(int fromUnit, int toUnit)
{
    for (Guideline& guide : guides)
        ConvertUnitInPlace(&guide.position, fromUnit, toUnit);
}
