// The pages given to position sides by hand: the other side of a bound
// position, removing pages, and the pages the drop target offers.

#include "Montaz.h"

#include "DataProstredi.h"
#include "EditingSupport.h"
#include "PageGroups.h"
#include "TextTable.h"

using namespace editing_support;

namespace
{

void SetSidePage(Pozice& p, bool back, int page)
{
    (back ? p.pospageback : p.pospagefront) = page;
}

void SetSideGroup(Pozice& p, bool back, int group)
{
    (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages) = group;
}

void SetSideFromEnd(Pozice& p, bool back, bool fromEnd)
{
    (back ? p.posbackfromend : p.posfrontfromend) = fromEnd;
}

// The flag as stored on the position, whereas SideFromEnd is also given the imposition.
bool RawFromEnd(const Pozice& p, bool back) { return back ? p.posbackfromend : p.posfrontfromend; }

// The lowest (or highest) page the current sheet places on a side of the
// group whose from-end flag equals fromEnd; the given side first, then the
// other side of a two-sided layout. -1 when there is none.
int FindSheetPageExtreme(const Montaz& m, int group, bool fromEnd, bool back, bool highest)
{
    const int sheet = m.GetCurrentSheetClamped();
    int found = -1;
    const int sides = m.onesided ? 1 : 2;
    for (int s = 0; s < sides; ++s)
    {
        // The first pass takes the given side and the second the other one; a one-sided layout
        // stops after the first.
        const bool side = s == 0 ? back : !back;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            const Pozice& p = m.GetPosition(i);
            if (SideFromEnd(m, p, side) != fromEnd || SideGroup(p, side) != group)
                continue;
            const int page = m.sheets.GetPage(sheet, static_cast<int>(i), side);
            // A negative number means the sheet places no page here, and it must not win as the
            // lowest.
            if (page < 0)
                continue;
            // The first page found is taken as it is, later ones only if they go further: of 4, 7
            // and 2 the lowest is 2 and the highest 7.
            if (found < 0 || (highest ? page > found : page < found))
                found = page;
        }
    }
    return found;
}

} // namespace

void Montaz::AssignOppositePage(int position, bool back)
{
    // The sides are independent only when they are neither bound nor filled automatically; one of
    // the two flags is enough to carry on.
    if (!bindfrontback && !autofillpos)
        return;
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return;
    Pozice& p = positions[position];
    const bool other = !back;
    // A blank position loses both page and group on the other side; its from-end flag is left
    // alone.
    if (p.blank)
    {
        SetSidePage(p, other, -1);
        SetSideGroup(p, other, -1);
        return;
    }
    const int page = back ? p.pospageback : p.pospagefront;
    const int group = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
    // Removing a page empties the other side too, but that side takes over the group, so the
    // position still belongs to one.
    if (page == -1)
    {
        SetSidePage(p, other, -1);
        SetSideGroup(p, other, group);
        return;
    }
    // In a calendar both sides carry the same page number, with one counted from the start and the
    // other from the end.
    if (IsCalendar(*this))
    {
        SetSidePage(p, other, page);
        SetSideGroup(p, other, group);
        SetSideFromEnd(p, other, !RawFromEnd(p, back));
        return;
    }
    // Pages pair as 0 with 1, 2 with 3: the two sides of one leaf.
    SetSidePage(p, other, page % 2 != 0 ? page - 1 : page + 1);
    SetSideGroup(p, other, group);
    // In a booklet both sides count from the same end: page 4 from the end on one side gives page
    // 5 from the end on the other. Elsewhere the other side counts from the start.
    SetSideFromEnd(p, other, IsBookletKind(*this) ? RawFromEnd(p, back) : false);
}

bool Montaz::DeleteSelectedPages()
{
    if (GetPositionCount() == 0)
        return false;
    bool changed = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            Pozice& p = positions[i];
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            int& page = back ? p.pospageback : p.pospagefront;
            if (page != -1)
                changed = true;
            page = -1;
            // Must follow the clearing above, because it reads the page just set to -1 to know
            // that the other side is to be emptied as well.
            AssignOppositePage(static_cast<int>(i), back);
        }
    }
    if (!changed)
        return false;
    // Removing pages by hand ends the automatic rows, columns and filling, except in quick mode.
    // This has to wait until after the loop: AssignOppositePage tests autofillpos and, for unbound
    // sides, would leave the other side alone if it were already off.
    if (GetDocumentMode() != DataProstredi::ModeQuick)
    {
        autorowcols = false;
        autofillpos = false;
    }
    SetLayoutValid(false);
    if (document && document->GetController())
        document->RefreshViews(true, false);
    // The undo step is pushed after the change, and only when at least one selected side really
    // held a page.
    if (document)
        document->PushUndo(GetTextForKey(wxS("UNDO/DELEPAGE")));
    return true;
}

// Gives the page the sheet places on the side, not the number stored in the position. Only a
// negative position is caught here, and it leaves group and page as the caller had them.
void Montaz::GetPositionSidePage(int& group, int& page, int sheet, int position, bool back) const
{
    if (position < 0)
        return;
    group = SideGroup(GetPosition(static_cast<unsigned>(position)), back);
    page = sheets.GetPage(sheet, position, back);
}

// An unknown position leaves both outputs unchanged, so the caller has to give them starting
// values.
void Montaz::GetPositionSidePageOnFirstSheet(int& group, int& page, int position, bool back) const
{
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return;
    GetPositionSidePage(group, page, 1, position, back);
}

// Searches from near to far: the side's own group, then the selected positions if this one is
// selected and useSelection is set, then all positions, and last the document's current group.
// Returns -1 when none of these gives a group.
int Montaz::GetDefaultPageGroup(int position, bool back, bool useSelection) const
{
    const unsigned count = GetPositionCount();
    const bool exists = position >= 0 && static_cast<unsigned>(position) < count;
    if (exists)
    {
        const Pozice& p = positions[position];
        // A group left on a blank position is ignored, here and in the searches below.
        if (!p.blank && SideGroup(p, back) >= 0)
            return SideGroup(p, back);
        if (useSelection && (p.selectedfront || (!onesided && p.selectedback)))
        {
            for (unsigned i = 0; i < count; ++i)
            {
                const Pozice& q = positions[i];
                if (IsSelected(q, onesided) && !q.blank && SideGroup(q, back) >= 0)
                    return SideGroup(q, back);
            }
        }
    }
    const int sides = onesided ? 1 : 2;
    for (int s = 0; s < sides; ++s)
    {
        // All positions are searched on the asked side before the other side is tried. If back is
        // asked, position 0 has group 3 on its front and position 5 group 1 on its back, the
        // answer is 1.
        const bool side = s == 0 ? back : !back;
        for (unsigned i = 0; i < count; ++i)
        {
            const Pozice& q = positions[i];
            if (!q.blank && SideGroup(q, side) >= 0)
                return SideGroup(q, side);
        }
    }
    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    if (!groups || groups->GetGroupCount() == 0)
        return -1;
    // The current group when it exists, else group 0, else the first.
    return groups->GetCurrentGroupId();
}

// True when the side has a group of its own and a page on sheet 1, or else when a position that is
// not blank has a page number stored. True may therefore come with page -1, and group may be only
// the default one.
bool Montaz::GetPositionSideFirstSheetPage(int& group, int& page, int position, bool back,
                                           bool useSelection) const
{
    group = -1;
    page = -1;
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return false;
    GetPositionSidePage(group, page, 1, position, back);
    const bool hadGroup = group >= 0;
    if (!hadGroup)
        group = GetDefaultPageGroup(position, back, useSelection);
    if (hadGroup && page >= 0)
        return true;
    const Pozice& p = positions[position];
    if (p.blank)
        return false;
    return SidePage(p, back) >= 0;
}

// Tells whether a booklet has, in the same group, a from-end side with a lower stored page that
// sheet 1 does not place yet. With a reference of 3, an unplaced 1 counts and a 5 does not. A side
// without a page has the reference -1, which no page can undercut.
bool Montaz::HasEarlierFromEndPage(int position, bool back, int group) const
{
    if (!IsBookletKind(*this) || position < 0 ||
        static_cast<unsigned>(position) >= GetPositionCount())
        return false;
    const int reference = SidePage(positions[position], back);
    const int sides = onesided ? 1 : 2;
    for (int s = 0; s < sides; ++s)
    {
        const bool side = s == 0 ? back : !back;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& q = positions[i];
            if (!RawFromEnd(q, side) || q.blank)
                continue;
            const int other = SidePage(q, side);
            if (other < 0 || other >= reference)
                continue;
            if (sheets.GetPage(1, static_cast<int>(i), side) >= 0)
                continue;
            if (SideGroup(q, side) == group)
                return true;
        }
    }
    return false;
}

// Callers must read the result and page separately: true with page -1 means that the position can
// take part but no page number is offered. The placed page on sheet 1 is tried first, then the
// pages of the current sheet.
bool Montaz::GetNextPageForPosition(int& group, int& page, int position, bool back,
                                    bool keep) const
{
    bool result = GetPositionSideFirstSheetPage(group, page, position, back, true);
    if (keep || position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
    {
        page = -1;
        return result;
    }
    const Pozice& p = positions[position];
    const bool fromEnd = SideFromEnd(*this, p, back);
    if (group >= 0 && page >= 0)
    {
        // Outside booklets a page already placed on sheet 1 is the answer. In a booklet a from-end
        // page holds only while an earlier one is still waiting, and a page counted from the start
        // goes on to the search below.
        if (!IsBookletKind(*this))
            return result;
        if (fromEnd)
        {
            result = HasEarlierFromEndPage(position, back, group);
            if (!result)
                page = -1;
            return result;
        }
    }
    // A from-end page that is stored but not placed on sheet 1 gives true without a number.
    if (IsBookletKind(*this) && fromEnd && !p.blank && SidePage(p, back) >= 0)
    {
        page = -1;
        return SidePage(p, back) >= 0;
    }
    // Only sides with the same group and from-end flag are compared, on the current sheet rather
    // than sheet 1. If it places pages 4 and 9, the page offered is 5.
    const int lowest = FindSheetPageExtreme(*this, group, fromEnd, back, false);
    if (lowest >= 0)
    {
        page = lowest + 1;
        return true;
    }
    if (!result)
    {
        const int highest = FindSheetPageExtreme(*this, group, fromEnd, back, true);
        page = highest >= 0 ? highest + 1 : -1;
        return highest >= 0;
    }
    page = -1;
    return result;
}

// Differs from GetNextPageForPosition in that the default group ignores the selection, and that a
// new number follows the highest page of the current sheet and is offered only to a side with no
// stored page.
bool Montaz::GetNextSheetPageForPosition(int& group, int& page, int position, bool back,
                                         bool keep) const
{
    bool result = GetPositionSideFirstSheetPage(group, page, position, back, false);
    if (keep)
    {
        page = -1;
        return result;
    }
    const bool inRange = position >= 0 && static_cast<unsigned>(position) < GetPositionCount();
    if (!inRange)
    {
        page = -1;
        return result;
    }
    const Pozice& p = positions[position];
    const bool fromEnd = SideFromEnd(*this, p, back);
    if (group >= 0 && page >= 0)
    {
        if (!IsBookletKind(*this))
            return result;
        // A booklet page counted from the start gives false although group and page stay filled
        // in, so the result must be checked before they are used.
        if (!fromEnd)
            return false;
        if (HasEarlierFromEndPage(position, back, group))
            return true;
        page = -1;
        return result;
    }
    if (SidePage(p, back) < 0)
    {
        // With pages 4 and 9 on the sheet the side is offered 10.
        const int highest = FindSheetPageExtreme(*this, group, fromEnd, back, true);
        if (highest >= 0)
        {
            page = highest + 1;
            return true;
        }
    }
    page = -1;
    return result;
}

// With nothing selected, group and page keep the caller's values and the result is judged by
// those, so set both before the call. True means that at least one of the two is shared by all
// selected sides.
bool Montaz::GetSelectedPageCommon(int& group, int& page) const
{
    bool first = true;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            // A blank position counts as having neither group nor page, so selecting it along with
            // page 3 leaves no common page.
            const int g = p.blank ? -1 : SideGroup(p, back);
            const int n = p.blank ? -1 : SidePage(p, back);
            if (first)
            {
                group = g;
                page = n;
                first = false;
                continue;
            }
            // Once set to -1 the value stays so: a later side either differs again or is -1
            // itself.
            if (g != group)
                group = -1;
            if (n != page)
                page = -1;
        }
    }
    return !(group < 0 && page < 0);
}

bool Montaz::GetSelectedFromEndCommon(bool& value) const
{
    bool first = true;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            const bool fromEnd = SideFromEnd(*this, p, back);
            if (first)
            {
                // Holds the opposite of the flag the sides share: if they all count from the end,
                // value becomes false. That is why a later side disagrees when its flag equals
                // value. With nothing selected value is not written and the result is true.
                value = !fromEnd;
                first = false;
            }
            else if (fromEnd == value)
                return false;
        }
    }
    return true;
}

wxString Montaz::GetModeTip() const
{
    const int mode = document ? document->GetMode() : 0;
    // Table or free placement changes the tip only in the standard and expert modes; a mode not
    // listed gives an empty text.
    switch (mode)
    {
    case DataProstredi::ModeQuick:
        return GetTextForKey(wxS("TOOL/MODETIP/AUTO"));
    case DataProstredi::ModeStandard:
        return GetTextForKey(freemode ? wxS("TOOL/MODETIP/STANDARDFREE")
                                      : wxS("TOOL/MODETIP/STANDARDTABLE"));
    case DataProstredi::ModeExpert:
        return GetTextForKey(freemode ? wxS("TOOL/MODETIP/EXPERTFREE")
                                      : wxS("TOOL/MODETIP/EXPERTTABLE"));
    default:
        return wxString();
    }
}
