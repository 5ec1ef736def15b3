#include "Mezery.h"

#include "LengthUnit.h"

bool Mezery::SetValue(double newValue, int unit)
{
    const bool changed = !IsEqualInUnit(value, newValue, unit);
    value = newValue;
    return changed;
}

bool Mezery::SetLock(bool lock)
{
    autoLocked = false;
    locked = lock;
    return locked;
}

void MezeryArray::Append(const MezeryArray& other)
{
    // A copy of the other array first, so that appending an array to itself
    // appends each gap once.
    const MezeryArray copy = other;
    for (const Mezery& gap : copy)
        Add(gap);
}
