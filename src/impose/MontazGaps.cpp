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

// Whether the automatic spacing of a gap differs from on: a lock the
// layout set itself counts as unlocked, as the layout sets it again at
// every pass.
bool SpacingDiffers(const Mezery& gap, bool on)
{
    return gap.IsUserLocked() == on;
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
    bool changed = (on && nullmargin) || SpacingDiffers(rowgaptemplate, on) || SpacingDiffers(columngaptemplate, on);
    for (const MezeryArray* gaps : {&rowgaps, &columngaps})
        for (const Mezery& gap : *gaps)
            changed |= SpacingDiffers(gap, on);
    if (!changed)
        return false;
    SetLocks(rowgaps, !on);
    SetLocks(columngaps, !on);
    rowgaptemplate.SetLock(!on);
    columngaptemplate.SetLock(!on);
    if (on)
        nullmargin = false;
    SetLayoutValid(false);
    return true;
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
