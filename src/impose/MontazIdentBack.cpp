/*
 * Works out which page repeats on the backs, writes it into the sheets, and answers questions
 * about sheet geometry and page use. The getters read the setting through IdentBackSource, which
 * picks the job's first imposition while autofill is on; the setters write to this imposition and
 * to that one. GetIdentBackPage turns the mode into a page number, and ApplyIdentBack stores that
 * page for the matching backs. The remaining methods mirror boxes and origins for the back, choose
 * the non-printing margins, and search the positions for pages by group.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "MarkValueServices.h"
#include "PageGroups.h"

#include <algorithm>

namespace
{

// While pages run across the job the identical back is a setting of the
// job, kept by its first imposition; null otherwise.
Montaz* JobIdentBackHolder(const Montaz& imposition)
{
    // Without a document, without autofill or with an empty job order there is no holder, and the
    // imposition's own fields apply.
    if (!imposition.document || !imposition.document->IsAutoFill())
        return nullptr;
    const std::vector<Montaz*> order = GetJobOrder(imposition.document);
    return order.empty() ? nullptr : order.front();
}

const Montaz& IdentBackSource(const Montaz& imposition)
{
    const Montaz* holder = JobIdentBackHolder(imposition);
    return holder ? *holder : imposition;
}

const PageGroups* GroupsOf(const Montaz& imposition)
{
    return imposition.document ? imposition.document->GetPageGroups() : nullptr;
}

// The fallback group answers for an id that no group has.
int PageCountOf(const Montaz& imposition, int groupId)
{
    const PageGroups* groups = GroupsOf(imposition);
    return groups ? groups->FindGroup(groupId).GetPageCount() : 0;
}

// A blank position reports -1, so it does not match a real group's number.
int SideGroup(const Pozice& p, bool back)
{
    if (p.blank)
        return -1;
    return back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
}

// The from-end flags count only for impotype 1; with other types each side is taken as counted
// from the start.
bool SideFromEnd(const Montaz& m, const Pozice& p, bool back)
{
    if (m.impotype != 1)
        return false;
    return back ? p.posbackfromend : p.posfrontfromend;
}

} // namespace

bool Montaz::IsIdentBackAvailable() const
{
    return IdentBackSource(*this).identbackavailable;
}

bool Montaz::IsIdentBackOn() const
{
    return IsIdentBackAvailable() && IdentBackSource(*this).identback != 0;
}

int Montaz::GetIdentBack() const
{
    return IsIdentBackAvailable() ? IdentBackSource(*this).identback : 0;
}

// The own field is written too, so the imposition keeps the mode when the job no longer has a
// holder.
void Montaz::SetIdentBack(int mode)
{
    identback = mode;
    if (Montaz* holder = JobIdentBackHolder(*this))
        holder->identback = mode;
}

int Montaz::GetIdentBackNo() const
{
    return IdentBackSource(*this).identbackno;
}

void Montaz::SetIdentBackNo(int page)
{
    identbackno = page;
    if (Montaz* holder = JobIdentBackHolder(*this))
        holder->identbackno = page;
}

// Returns a page counted from 0, or -1 when no page applies. In a group of 8 pages, mode 1 gives
// 0, mode 2 gives 7 and mode 3 gives the stored number, which is not checked against the group
// here.
int Montaz::GetIdentBackPage(int groupId) const
{
    if (!IsIdentBackOn())
        return -1;
    switch (GetIdentBack())
    {
    case 1:
        return 0;
    case 2:
    {
        const PageGroups* groups = GroupsOf(*this);
        if (!groups || !groups->HasGroup(groupId))
            return -1;
        // Worked out at each call, so the last page follows a change in the group's page count.
        return groups->GetGroupPageCount(groupId) - 1;
    }
    case 3:
        return GetIdentBackNo();
    default:
        return -1;
    }
}

// Chooses the mode from a page number. In a group of 8 pages, page 0 gives mode 1, page 7 gives
// mode 2, and page 3 gives mode 3 with 3 stored; page 9 changes nothing. Page 0 is tested first,
// so the only page of a one-page group counts as the first.
void Montaz::SetIdentBackFromPage(int groupId, int page)
{
    const PageGroups* groups = GroupsOf(*this);
    const int count = groups ? groups->GetGroupPageCount(groupId) : 0;
    int mode = 0;
    if (page == 0)
        mode = 1;
    else if (page + 1 == count)
        mode = 2;
    else if (page >= 0 && page < count)
    {
        SetIdentBackNo(page);
        mode = 3;
    }
    else
        return;
    SetIdentBack(mode);
}

void Montaz::ApplyIdentBack(int groupId)
{
    if (!IsIdentBackOn())
        return;
    const int sheetTotal = sheets.GetSheetCount();
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        // Only backs that already have a page of this group are replaced; blank ones and those
        // with a negative page keep what they have.
        if (p.blank || p.pospagebackgrouppages != groupId || p.pospageback < 0)
            continue;
        const int position = static_cast<int>(i);
        for (int s = 1; s <= sheetTotal; ++s)
        {
            const int page = GetIdentBackPage(groupId);
            // A negative page (an empty group's last page) names no page;
            // stored with the flag it would read as a page far out of range.
            if (page < 0 || page >= PageCountOf(*this, groupId))
                continue;
            PoziceStrany* sheet = sheets.GetSheet(s);
            // Without an entry for this position nothing is stored, but the marks below are still
            // updated.
            if (sheet && i < sheet->entries.size())
            {
                sheet->entries[i].backpagereference =
                    static_cast<int32_t>(static_cast<uint32_t>(page) | PCstrany::FlagBit);
                sheet->flags |= PoziceStrany::FlagAssigned;
            }
            // Read back after the store, so that the marks get the reference now in force.
            const int reference = sheets.GetPage(s, position, true);
            if (GetMarkValueServices().updatePositionMarks)
                GetMarkValueServices().updatePositionMarks(*this, s, position, sheetTotal,
                                                           reference);
        }
    }
}

FRect Montaz::GetTrimBoxWithBleeds(bool back) const
{
    FRect r = GetTrimBoxRect(back);
    // The back is mirrored, so the right bleed lies on its left. With a trim box at 20, width 100
    // and bleeds of 3 left and 5 right, the front starts at 17 and the back at 15; both are 108
    // wide.
    r.x -= back ? bleedright : bleedleft;
    r.y -= bleedtop;
    r.width += bleedleft + bleedright;
    r.height += bleedtop + bleedbottom;
    return r;
}

// Only x is mirrored for the back; y is the same on both sides. The services are optional, and the
// members stand in for one that is not set.
FPoint Montaz::GetSheetOrigin(bool back) const
{
    FPoint origin(sheetrect.x, sheetrect.y);
    const MarkValueServices& services = GetMarkValueServices();
    if (plate)
    {
        const FRect plateRect = services.getSidePlateRect
                                    ? services.getSidePlateRect(*this, back)
                                    : FRect(platex, platey, platewidth, plateheight);
        origin = FPoint(plateRect.x, plateRect.y);
        if (back)
        {
            const double extent =
                std::max(sheetrect.x + sheetrect.width, arearect.x + arearect.width);
            // Distance from the plate's right edge to the right end of the extent: with extent 700
            // and a plate from 10 to 660, the back starts at 40.
            origin.x = extent - (plateRect.x + plateRect.width);
        }
        return origin;
    }
    if (back)
    {
        const double extentRight = services.getExtentRight ? services.getExtentRight(*this)
                                                           : std::max(sheetrect.x + sheetrect.width,
                                                                      arearect.x + arearect.width);
        origin.x = extentRight - sheetrect.width - sheetrect.x;
    }
    return origin;
}

FSides Montaz::GetSheetMargins() const
{
    return FSides(sheetmarginleft, sheetmarginright, sheetmargintop, sheetmarginbottom);
}

// Turns the stored margins to suit the sheet's present orientation. An automatic sheet size, or a
// back without sheetnonprint, has none.
FSides Montaz::GetNonPrintMargins(bool back) const
{
    if (autosheetsize || (back && !sheetnonprint))
        return FSides();
    const FSides stored = GetSheetMargins();
    // Bit 2 keeps the margins as stored, whatever the orientation.
    if ((sheetrotatenonprint & 2) != 0)
        return stored;
    const double width = sheetrect.width;
    const double height = sheetrect.height;
    // A square sheet fits both orientations.
    const bool asEntered = sheetorigrot == 0 ? height >= width : height <= width;
    if (asEntered)
        return stored;
    // Reached, for example, with sheetorigrot 0 and a sheet 700 wide and 500 high. Bit 1 picks
    // between the two quarter turns.
    return RotateSideValues(stored, (sheetrotatenonprint & 1) != 0 ? 1 : 3, false);
}

// Only the first sheet is searched, and backs only when the job is two-sided. A blank position
// differs from any real group, so it counts if the sheet holds a page there.
bool Montaz::HasPagesOfOtherGroups(int groupId) const
{
    if (sheets.GetSheetCount() == 0)
        return false;
    const PoziceStrany* first = sheets.GetSheet(1);
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        if (i >= first->entries.size())
            continue;
        const Pozice& p = positions[i];
        for (int side = 0; side < (onesided ? 1 : 2); ++side)
        {
            const bool back = side == 1;
            if (SideGroup(p, back) != groupId && sheets.GetPage(1, static_cast<int>(i), back) >= 0)
                return true;
        }
    }
    return false;
}

int Montaz::GetLastSheetPageLimit(int groupId, bool fromEnd) const
{
    // Starting values that the first real page replaces. They are also the result when nothing
    // matches, so callers have to expect them.
    int value = fromEnd ? 100000000 : -1;
    const int lastSheet = sheetcount;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        for (int side = 0; side < (onesided ? 1 : 2); ++side)
        {
            const bool back = side == 1;
            if (SideGroup(p, back) != groupId || SideFromEnd(*this, p, back) != fromEnd)
                continue;
            const int reference = sheets.GetPage(lastSheet, static_cast<int>(i), back);
            // A side without a page on the last sheet says nothing about the
            // pages used; counted from the end it would hide the real ones.
            if (fromEnd && reference < 0)
                continue;
            // From the end the lowest page wins, otherwise the highest: 12, -1 and 9 give 9 from
            // the end, while 3, -1 and 5 give 5 from the start.
            if (fromEnd ? reference < value : reference > value)
                value = reference;
        }
    }
    return value;
}
