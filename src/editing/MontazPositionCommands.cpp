// The commands on the selected positions and the small operations on the
// position list that the palettes share.

#include "Montaz.h"

#include "DataProstredi.h"
#include "EditingSupport.h"
#include "LengthUnit.h"
#include "MontazCommandGroups.h"

#include <algorithm>

using namespace editing_support;

namespace
{

// Edges are numbered clockwise from the top: 0 top, 1 right, 2 bottom, and every other value means
// left. SetBleed, ImpositionBleed and the values array in SetSelectedAutoBleed use the same order,
// so they must change together.
double& CurrentBleed(Pozice& p, int edge)
{
    switch (edge)
    {
    case 0:
        return p.posbleedtop;
    case 1:
        return p.posbleedright;
    case 2:
        return p.posbleedbottom;
    default:
        return p.posbleedleft;
    }
}

double& SetBleed(Pozice& p, int edge)
{
    switch (edge)
    {
    case 0:
        return p.setbleedtop;
    case 1:
        return p.setbleedright;
    case 2:
        return p.setbleedbottom;
    default:
        return p.setbleedleft;
    }
}

double& ImpositionBleed(Montaz& m, int edge)
{
    switch (edge)
    {
    case 0:
        return m.bleedtop;
    case 1:
        return m.bleedright;
    case 2:
        return m.bleedbottom;
    default:
        return m.bleedleft;
    }
}

// 6736 and 6737: the from-end flag of every selected side.
bool SetSelectedFromEnd(Montaz& m, bool fromEnd, bool value)
{
    bool changed = false;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        // Each side goes by its own selection flag, so a position can be set twice. Command 6736
        // arrives with fromEnd false and stores the inverse of value: switching it on clears the
        // flag.
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            Pozice& p = m.GetPosition(i);
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            const bool previous = SideFromEnd(m, p, back);
            // "Off" counts a change where the side was on (== value means
            // the request turns it off); "on" where it differs.
            if (fromEnd ? previous != value : previous == value)
                changed = true;
            (back ? p.posbackfromend : p.posfrontfromend) = fromEnd ? value : !value;
            m.AssignOppositePage(static_cast<int>(i), back);
        }
    }
    if (!changed)
        return false;
    if (m.GetDocumentMode() != DataProstredi::ModeQuick)
    {
        m.autorowcols = false;
        m.autofillpos = false;
    }
    Invalidate(m);
    return true;
}

// 6744: a copy of each selected position (or of the last one) beside it.
bool AddPositions(Montaz& m)
{
    bool back = false;
    if (!m.onesided)
    {
        // The side of the current position decides the direction. Without a valid one, the back is
        // taken only if every selected position has its back selected; an empty selection means
        // the front.
        if (m.currentposition >= 0 && static_cast<unsigned>(m.currentposition) < m.GetPositionCount())
            back = m.currentpositionback;
        else
        {
            bool any = false;
            bool allBack = true;
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                const Pozice& p = m.GetPosition(i);
                if (!IsSelected(p, m.onesided))
                    continue;
                any = true;
                allBack = allBack && p.selectedback;
            }
            back = any && allBack;
        }
    }
    // Indices are gathered before anything is added, because the copies keep the selection flags
    // and would otherwise be picked up as sources too. Appending leaves these indices valid.
    std::vector<unsigned> sources;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        if (IsSelected(m.GetPosition(i), m.onesided))
            sources.push_back(i);
    if (sources.empty())
    {
        if (m.GetPositionCount() == 0)
            return false;
        sources.push_back(m.GetPositionCount() - 1);
    }
    for (const unsigned index : sources)
    {
        if (m.GetPositionCount() >= Montaz::MaxPositionCount)
            break;
        Pozice copy = m.GetPosition(index);
        FRect r = copy.GetRect();
        // The step sideways needs a positive size, so x 100 with width -20 becomes x 80 with width
        // 20. The copy then starts at x 100 on the front and x 60 on the back.
        if (r.width < 0)
        {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0)
        {
            r.y += r.height;
            r.height = -r.height;
        }
        const FRect source = r;
        r.x += back ? -r.width : r.width;
        if (m.freemode)
        {
            const FRect bleeds = copy.GetBleeds();
            m.MakeRoom(r, source, true, FPoint(r.width, 0.0), back,
                       FSides(bleeds.x, bleeds.y, bleeds.width, bleeds.height));
        }
        // The copy was taken before these flags are cleared, so it keeps the selection while the
        // original loses it.
        Pozice& original = m.GetPosition(index);
        original.selectedfront = original.selectedback = false;
        copy.posleft = r.x;
        copy.postop = r.y;
        copy.poswidth = r.width;
        copy.posheight = r.height;
        copy.UpdateBleedRect();
        m.positions.Add(copy);
        m.currentposition = static_cast<int>(m.GetPositionCount()) - 1;
        m.currentpositionback = back;
    }
    Invalidate(m);
    return true;
}

// 6745: the selected positions go, but never the last one. Deleting
// nothing is no change.
bool DeleteSelectedPositions(Montaz& m)
{
    bool deleted = false;
    // Going down from the end keeps the indices still to be visited valid after a removal. When
    // all of three positions are selected, 2 and 1 go and the count check leaves position 0.
    for (unsigned i = m.GetPositionCount(); i-- > 0;)
    {
        if (m.GetPositionCount() < 2)
            break;
        if (IsSelected(m.GetPosition(i), m.onesided))
        {
            m.positions.RemoveAt(i);
            deleted = true;
        }
    }
    Invalidate(m);
    return deleted;
}

// 7123: the selected positions take their top bleed on every edge.
bool LockPositionBleeds(Montaz& m, bool value)
{
    if (value)
    {
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            Pozice& p = m.GetPosition(i);
            if (!IsSelected(p, m.onesided))
                continue;
            const double top = p.posbleedtop;
            p.posbleedleft = p.posbleedright = p.posbleedbottom = top;
            p.setbleedleft = p.setbleedright = p.setbleedtop = p.setbleedbottom = top;
            // Must be tested before posautobleed is cleared below: setbleedactive is raised here
            // only for positions that were not automatic.
            if (!p.posautobleed)
                p.setbleedactive = true;
            p.posautobleed = false;
        }
        Invalidate(m);
    }
    return Store(m.lockpositionbleeds, value);
}

// 7442: automatic bleed of the selected positions.
bool SetSelectedAutoBleed(Montaz& m, bool value)
{
    bool changed = false;
    const unsigned columns = static_cast<unsigned>(std::max(m.columnscount, 1));
    const unsigned rows = static_cast<unsigned>(std::max(m.rowscount, 1));
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        Pozice& p = m.GetPosition(i);
        if (!IsSelected(p, m.onesided))
            continue;
        changed |= p.SetAutoBleed(value);
        if (value || !m.forcebleed)
            continue;
        // Positions are stored row by row. An outer edge takes the imposition bleed, an inner one
        // half of its gap, so a gap of 6 gives each neighbour 3. With 3 columns, position 4 is row
        // 1, column 1, and asks for column gaps 2 and 3.
        const unsigned row = i / columns;
        const unsigned column = i % columns;
        const double left = column == 0 ? m.bleedleft : m.GetColumnGap(column + 1) / 2.0;
        const double right = column + 1 >= columns ? m.bleedright : m.GetColumnGap(column + 2) / 2.0;
        const double top = row == 0 ? m.bleedtop : m.GetRowGap(row + 1) / 2.0;
        const double bottom = row + 1 >= rows ? m.bleedbottom : m.GetRowGap(row + 2) / 2.0;
        const double values[4] = {top, right, bottom, left};
        for (int edge = 0; edge < 4; ++edge)
        {
            changed |= Store(CurrentBleed(p, edge), values[edge]);
            changed |= Store(SetBleed(p, edge), values[edge]);
        }
        if (!p.posautobleed)
            changed |= Store(p.setbleedactive, true);
    }
    Invalidate(m);
    return changed;
}

// A quarter turn: each new alignment comes from the other old one, so both are read before either
// is written. As (horizontal, vertical), (0, 0) goes to (2, 0), (2, 2), (0, 2) and back to (0, 0).
// A horizontal value outside 0 to 2 gives vertical 0.
void TurnClockwise(Pozice& p)
{
    const int h = p.posalignhoriz;
    const int v = p.posalignvert;
    p.posalignvert = (h >= 0 && h <= 2) ? h : 0;
    if (v >= 0 && v <= 2)
        p.posalignhoriz = 2 - v;
    switch (p.posshift)
    {
    case 1:
        p.posshift = 3;
        break;
    case 3:
        p.posshift = 2;
        break;
    case 2:
        p.posshift = 4;
        break;
    case 4:
        p.posshift = 1;
        break;
    default:
        break;
    }
    p.posrotation += 1;
}

// Undoes TurnClockwise for alignments from 0 to 2 and runs the posshift cycle backwards, 1, 4, 2,
// 3, 1. The two must stay inverse.
void TurnAnticlockwise(Pozice& p)
{
    const int h = p.posalignhoriz;
    const int v = p.posalignvert;
    if (v >= 0 && v <= 2)
        p.posalignhoriz = v;
    p.posalignvert = (h >= 0 && h <= 2) ? 2 - h : 0;
    switch (p.posshift)
    {
    case 1:
        p.posshift = 4;
        break;
    case 4:
        p.posshift = 2;
        break;
    case 2:
        p.posshift = 3;
        break;
    case 3:
        p.posshift = 1;
        break;
    default:
        break;
    }
    p.posrotation -= 1;
}

// Goes by single quarter turns so that alignment and shift follow the rotation. The count is not
// wrapped: from 3 to 0 takes three anticlockwise turns, not one clockwise.
void TurnTo(Pozice& p, int turns)
{
    while (p.posrotation < turns)
        TurnClockwise(p);
    while (p.posrotation > turns)
        TurnAnticlockwise(p);
}

} // namespace

// The ids accepted here must match those handled by ExecutePositionCommand.
bool IsPositionCommand(int id)
{
    return (id >= 6686 && id <= 6690) || id == 6736 || id == 6737 || id == 6744 || id == 6745 ||
           id == 7123 || id == 7442;
}

bool ExecutePositionCommand(Montaz& m, int id, bool value)
{
    if (id >= 6686 && id <= 6690)
    {
        Invalidate(m);
        // The five ids map to directions 0 to 4, so 6688 gives 2. Automatic shift ends only when
        // some position really changed.
        if (!m.SetSelectedShiftDirection(id - 6686))
            return false;
        m.autoshift = false;
        return true;
    }
    switch (id)
    {
    case 6736:
        return SetSelectedFromEnd(m, false, value);
    case 6737:
        return SetSelectedFromEnd(m, true, value);
    case 6744:
        return AddPositions(m);
    case 6745:
        return DeleteSelectedPositions(m);
    case 7123:
        return LockPositionBleeds(m, value);
    case 7442:
        return SetSelectedAutoBleed(m, value);
    default:
        return false;
    }
}

unsigned Montaz::CountSelectedPositions() const
{
    unsigned count = 0;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        if (IsSelected(positions[i], onesided))
            ++count;
    return count;
}

// Use group and page only when the result is true: a selected from-end side of a booklet stops the
// search after earlier sides may have written them. Otherwise the last selected side wins.
bool Montaz::GetSelectedPositionPage(int& group, int& page) const
{
    bool found = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            if (IsBookletKind(*this) && (back ? p.posbackfromend : p.posfrontfromend))
                return false;
            group = p.blank ? -1 : (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages);
            page = sheets.GetPage(1, static_cast<int>(i), back);
            found = true;
        }
    }
    return found;
}

bool Montaz::SetSelectedPositionPage(int group, int page)
{
    lastpagegroup = group;
    bool changed = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        for (int s = 0; s < 2; ++s)
        {
            const bool back = s == 1;
            Pozice& p = positions[i];
            if (!(back ? p.selectedback : p.selectedfront))
                continue;
            int& sideGroup = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
            int& sidePage = back ? p.pospageback : p.pospagefront;
            // A blank position counts as -1, so any group or page given to it is a change even if
            // the stored number is equal.
            const int oldGroup = p.blank ? -1 : sideGroup;
            const int oldPage = p.blank ? -1 : sidePage;
            if (group >= 0)
                sideGroup = group;
            if (page >= 0)
                sidePage = page;
            if ((group >= 0 && group != oldGroup) || (page >= 0 && page != oldPage))
                changed = true;
            AssignOppositePage(static_cast<int>(i), back);
        }
    }
    if (!changed)
        return false;
    if (GetDocumentMode() != DataProstredi::ModeQuick)
    {
        autorowcols = false;
        autofillpos = false;
    }
    SetLayoutValid(false);
    return true;
}

bool Montaz::SetSelectedShiftDirection(int direction)
{
    bool changed = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        Pozice& p = positions[i];
        if (!IsSelected(p, onesided) || p.posshift == direction)
            continue;
        p.posshift = direction;
        changed = true;
    }
    return changed;
}

// Reports 5, which lies outside the directions 0 to 4 of the commands, when the selected positions
// differ. With nothing selected, direction keeps the caller's value, so it has to be initialised.
void Montaz::GetSelectedShiftDirection(int& direction) const
{
    bool first = true;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        if (!IsSelected(p, onesided))
            continue;
        if (first)
        {
            direction = p.posshift;
            first = false;
        }
        else if (p.posshift != direction)
        {
            direction = 5;
            return;
        }
    }
}

// Value 1 is the middle: both turn functions map the pair (1, 1) to itself, so centred pages stay
// centred when rotated later.
void Montaz::CentrePagesOnPositions()
{
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        positions[i].posalignhoriz = 1;
        positions[i].posalignvert = 1;
    }
}

void Montaz::SetPositionsRotation(int turns)
{
    // The second modulo is needed because % keeps the sign of a negative operand: -1 gives -1,
    // then 3, then 3.
    const int target = ((turns % 4) + 4) % 4;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        TurnTo(positions[i], target);
    autorotatepositions = turns == 0;
}

void Montaz::SetBookletRotation()
{
    // With 8 positions the first four end at two quarter turns and the last four at none; an odd
    // count puts the extra position in the second half.
    const unsigned half = GetPositionCount() / 2;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        TurnTo(positions[i], i < half ? 2 : 0);
    autorotatepositions = false;
}

// Sets the bleed of one edge and makes room for it. True means a locked gap forced a smaller
// value, not that something changed.
bool Montaz::ApplyPositionBleed(int position, int edge, double bleed)
{
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount() || edge < 0 ||
        edge > 3)
        return false;
    Pozice& p = positions[position];
    bool limited = false;
    bool changed = false;
    if (freemode)
    {
        const FRect trim = GetTrimBoxRect(false);
        const FRect r = p.GetRect();
        double& impositionBleed = ImpositionBleed(*this, edge);
        // This is how far the bleed reaches past the trim box. With the trim top at 10, the
        // position's top at 12 and a bleed of 3 it is 1. The imposition bleed only grows to cover
        // it.
        double needed = 0.0;
        switch (edge)
        {
        case 0:
            needed = trim.y - r.y + bleed;
            break;
        case 1:
            needed = r.x + r.width - (trim.x + trim.width) + bleed;
            break;
        case 2:
            needed = r.y + r.height - (trim.y + trim.height) + bleed;
            break;
        default:
            needed = trim.x - r.x + bleed;
            break;
        }
        if (needed > impositionBleed)
        {
            impositionBleed = needed;
            changed = true;
        }
    }
    else
    {
        const unsigned columns = static_cast<unsigned>(std::max(columnscount, 1));
        const unsigned rows = static_cast<unsigned>(std::max(rowscount, 1));
        const unsigned row = static_cast<unsigned>(position) / columns;
        const unsigned column = static_cast<unsigned>(position) % columns;
        // The gap on that edge (index into the gap list), or none on an
        // outer edge.
        Mezery* gap = nullptr;
        // Gap n lies between rows or columns n and n + 1, so position 4 of a grid with 3 columns
        // has rowgaps[0] above it and columngaps[1] on its right.
        if (edge == 0 && row > 0)
            gap = &rowgaps[row - 1];
        else if (edge == 2 && row + 1 < rows)
            gap = &rowgaps[row];
        else if (edge == 1 && column + 1 < columns)
            gap = &columngaps[column];
        else if (edge == 3 && column > 0)
            gap = &columngaps[column - 1];
        const bool hasGap = gap && ((edge % 2 == 0) ? rowgaps.GetCount() > 0 : columngaps.GetCount() > 0);
        if (hasGap)
        {
            // Both neighbours bleed into the gap, so it must be twice the bleed. For a bleed of 3
            // a gap of 4 is widened to 6, or, if locked, stays and cuts the bleed to 2.
            if (gap->value < 2.0 * bleed)
            {
                if (gap->IsUserLocked())
                {
                    bleed = gap->value / 2.0;
                    limited = true;
                }
                else
                    changed |= gap->SetValue(2.0 * bleed, unit);
            }
        }
        else
        {
            double& impositionBleed = ImpositionBleed(*this, edge);
            if (bleed > impositionBleed)
            {
                changed |= !IsEqualInUnit(bleed, impositionBleed, unit);
                impositionBleed = bleed;
            }
        }
    }
    // Stores the bleed after any cut by a locked gap. A change here, in the gap or in the
    // imposition bleed ends automatic bleed for the position.
    changed |= p.SetBleedSide(edge, bleed, unit);
    if (changed)
        p.posautobleed = false;
    return limited;
}
