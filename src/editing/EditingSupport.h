#pragma once

#include "Montaz.h"

// Small rules the editing commands share.
namespace editing_support
{

// Selected on the front, or on the back of a two-sided layout.
inline bool IsSelected(const Pozice& position, bool oneSided)
{
    return position.selectedfront || (!oneSided && position.selectedback);
}

// Booklet and calendar kinds count pages from the end of their group.
inline bool IsBookletKind(const Montaz& m) { return m.impotype == 1; }

inline bool IsCalendar(const Montaz& m) { return m.impotype == 1 && m.subtype == 1; }

inline bool IsBooklet(const Montaz& m) { return m.impotype == 1 && m.subtype == 0; }

// The from-end flag of a side; off outside the booklet kinds.
inline bool SideFromEnd(const Montaz& m, const Pozice& p, bool back)
{
    if (!IsBookletKind(m))
        return false;
    return back ? p.posbackfromend : p.posfrontfromend;
}

// The stored page reference and group of a side, -1 for a blank position.
inline int SidePage(const Pozice& p, bool back) { return p.GetPage(back); }
inline int SideGroup(const Pozice& p, bool back) { return p.GetPageGroup(back); }

inline void Invalidate(Montaz& m) { m.SetLayoutValid(false); }

// The toggle rule of the commands: false when the value is already stored,
// else store it, mark the layout for recomputation and report the change.
inline bool Toggle(Montaz& m, bool& field, bool value)
{
    if (field == value)
        return false;
    field = value;
    Invalidate(m);
    return true;
}

// Stores and reports whether the value changed, without invalidating.
template <typename T> inline bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace editing_support
