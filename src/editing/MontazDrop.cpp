// Queries of the drops of pages and files on positions.

#include "Montaz.h"

#include "EditingSupport.h"

using namespace editing_support;

namespace
{
// The page the first sheet shows on a side, counted from the start of its
// list; -1 for none.
int FirstSheetPage(const Montaz& m, int index, bool back)
{
    const int page = m.sheets.GetPage(1, index, back);
    return page < 0 ? -1 : (page & ~(1 << 30));
}
} // namespace

bool Montaz::UsesAutomaticPlacement() const
{
    return autofillpos || autorowcols;
}

void Montaz::GetDropInsertPoint(int& group, int& page, int index, bool back, bool replace) const
{
    group = GetDefaultPageGroup(index, back, false);
    page = -1;
    if (replace || index < 0 || static_cast<unsigned>(index) >= GetPositionCount())
        return;
    const Pozice& p = positions[index];
    if (!p.blank && SideGroup(p, back) == group)
        page = FirstSheetPage(*this, index, back);
}

void Montaz::GetDropInsertPointSelected(int& group, int& page, int index, bool back,
                                        bool replace) const
{
    GetDropInsertPoint(group, page, index, back, replace);
    if (replace)
        return;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        if (!(back ? p.selectedback : p.selectedfront) || p.blank || SideGroup(p, back) != group)
            continue;
        const int shown = FirstSheetPage(*this, static_cast<int>(i), back);
        if (shown >= 0 && (page < 0 || shown < page))
            page = shown;
    }
}
