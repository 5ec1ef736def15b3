#include "Montaz.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The gap before a row or column counted from 1, or null when there is
// none.
const Mezery* GapBefore(const MezeryArray& gaps, unsigned line, int32_t lines, bool freeLayout)
{
    if (freeLayout || line < 2 || line > static_cast<unsigned>(std::max(lines, 0)) ||
        line - 2 >= gaps.GetCount())
        return nullptr;
    return &gaps[line - 2];
}

void SetLocks(MezeryArray& gaps, bool locked)
{
    for (Mezery& gap : gaps)
        gap.SetLock(locked);
}

// Whether a gap would change under SetLock(locked): an automatic lock
// becomes the user's or goes.
bool LockDiffers(const Mezery& gap, bool locked)
{
    return gap.locked != locked || gap.autoLocked;
}
} // namespace

double Montaz::GetRowGap(unsigned row) const
{
    const Mezery* gap = GapBefore(rowgaps, row, rowscount, freemode);
    return gap ? gap->value : -1.0;
}

double Montaz::GetColumnGap(unsigned column) const
{
    const Mezery* gap = GapBefore(columngaps, column, columnscount, freemode);
    return gap ? gap->value : -1.0;
}

void Montaz::SetRowGapLocked(unsigned row, double value)
{
    if (!GapBefore(rowgaps, row, rowscount, freemode))
        return;
    SetRowGap(static_cast<int>(row - 2), value);
    rowgaps[row - 2].SetLock(true);
}

void Montaz::SetColumnGapLocked(unsigned column, double value)
{
    if (!GapBefore(columngaps, column, columnscount, freemode))
        return;
    SetColumnGap(static_cast<int>(column - 2), value);
    columngaps[column - 2].SetLock(true);
}

bool Montaz::SetAutoSpacing(bool on)
{
    bool changed = (on && nullmargin) || LockDiffers(rowgaptemplate, !on) || LockDiffers(columngaptemplate, !on);
    for (const MezeryArray* gaps : {&rowgaps, &columngaps})
        for (const Mezery& gap : *gaps)
            changed |= LockDiffers(gap, !on);
    SetLocks(rowgaps, !on);
    SetLocks(columngaps, !on);
    rowgaptemplate.SetLock(!on);
    columngaptemplate.SetLock(!on);
    if (on)
        nullmargin = false;
    SetLayoutValid(false);
    return changed;
}

void Montaz::UnlockAllGaps()
{
    // An automatic mark only ever goes with a lock, so it goes too.
    SetLocks(rowgaps, false);
    SetLocks(columngaps, false);
}

void Montaz::ReleaseAutoLocks()
{
    for (MezeryArray* gaps : {&rowgaps, &columngaps})
        for (Mezery& gap : *gaps)
            if (gap.autoLocked)
                gap.locked = gap.autoLocked = false;
}
