// The numeric fields of the layout and marks palettes, stored into the
// imposition by field id.

#include "Montaz.h"

#include "CommandServices.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "EditingSupport.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "ThicknessChain.h"

#include <algorithm>
#include <cmath>

using namespace editing_support;

namespace
{

// Takes a number entered in a palette field and stores it where its id belongs: margins, bleeds,
// gaps, sizes, marks, thickness or sheet settings. SetParameterValue picks the target by id range
// and then by a switch, and the helpers above it do the work that touches many positions. A stored
// value marks the layout as no longer valid, and the thickness cases first bring the chain of
// linked impositions into line and then lay it out again. The result tells the caller whether to
// treat the entry as a change, and value may come back altered.
constexpr int GuidesMode = 6;

int32_t RequestorId(const Montaz& m) { return m.document ? m.document->GetRequestorId() : 0; }

bool Equal(const Montaz& m, double a, double b) { return IsEqualInUnit(a, b, m.unit); }

// Hands back the member itself, so SetMargin compares and stores through one reference. The order
// of the sides follows the ids 6749 to 6752.
double& Margin(Montaz& m, int side)
{
    switch (side)
    {
    case 0:
        return m.impomarginleft;
    case 1:
        return m.impomarginright;
    case 2:
        return m.impomargintop;
    default:
        return m.impomarginbottom;
    }
}

// Bleed sides in the field order: 0 left, 1 right, 2 top, 3 bottom.
double& ImpositionBleed(Montaz& m, int side)
{
    switch (side)
    {
    case 0:
        return m.bleedleft;
    case 1:
        return m.bleedright;
    case 2:
        return m.bleedtop;
    default:
        return m.bleedbottom;
    }
}

double& PositionBleed(Pozice& p, int side)
{
    switch (side)
    {
    case 0:
        return p.posbleedleft;
    case 1:
        return p.posbleedright;
    case 2:
        return p.posbleedtop;
    default:
        return p.posbleedbottom;
    }
}

// A second set of four bleeds beside those of PositionBleed; when a bleed is typed, both must
// receive the same number.
double& PositionSetBleed(Pozice& p, int side)
{
    switch (side)
    {
    case 0:
        return p.setbleedleft;
    case 1:
        return p.setbleedright;
    case 2:
        return p.setbleedtop;
    default:
        return p.setbleedbottom;
    }
}

bool SetMargin(Montaz& m, int side, double r)
{
    double& margin = Margin(m, side);
    // The same number still counts as a change when it ends an automatic margin, or when it is not
    // zero while nullmargin is set. Typing 5 over an automatic 5 therefore fixes it at 5.
    if (r == margin && !m.automargin && (r == 0.0 || !m.nullmargin))
        return false;
    margin = r;
    if (r != 0.0)
        m.nullmargin = false;
    m.automargin = false;
    Invalidate(m);
    return true;
}

void SetPositionBleedSide(Pozice& p, int side, double value)
{
    PositionBleed(p, side) = value;
    PositionSetBleed(p, side) = value;
}

// Changes the imposition's bleed on one side and carries it to positions in one of three ways: to
// all when bleed is forced, by distance from the trim box in a free layout, or to the outer cells
// of a grid. The new number is stored even when the result is false.
bool SetBleed(Montaz& m, int side, double r)
{
    double& b = ImpositionBleed(m, side);
    const double old = b;
    bool result = false;
    if (m.forcebleed)
    {
        for (Pozice& p : m.positions)
        {
            p.posautobleed = false;
            p.setbleedactive = true;
            SetPositionBleedSide(p, side, r);
        }
        result = true;
    }
    else
    {
        // In a free layout this comparison alone decides the result; a grid can still turn it true
        // through a changed cell.
        result = !Equal(m, r, old);
        if (m.freemode)
        {
            const FRect t = m.GetTrimBoxRect(false);
            // Outer bleed lines as a distance outwards from the trim box.
            for (Pozice& p : m.positions)
            {
                // Left and top are negated so that on each side a larger number lies further out,
                // and the tests below serve all four.
                const FRect br = p.GetBleedRectSigned();
                double edge = 0.0;
                double trimEdge = 0.0;
                switch (side)
                {
                case 0:
                    edge = -br.x;
                    trimEdge = -t.x;
                    break;
                case 1:
                    edge = br.x + br.width;
                    trimEdge = t.x + std::max(t.width, 0.0);
                    break;
                case 2:
                    edge = -br.y;
                    trimEdge = -t.y;
                    break;
                default:
                    edge = br.y + br.height;
                    trimEdge = t.y + std::max(t.height, 0.0);
                    break;
                }
                const double oldLine = trimEdge + old;
                const double newLine = trimEdge + r;
                // A position is adjusted if its bleed reaches past the new line, or if it sat on
                // the old line and the line moves outwards. Going from 3 to 5, an edge at 3 gains
                // 2; going from 3 to 2, it loses 1. An edge at 1 is left alone in both cases.
                const bool beyond = edge > newLine && !Equal(m, edge, newLine);
                const bool onOld = Equal(m, edge, oldLine) && r > old;
                if (!beyond && !onOld)
                    continue;
                double& bleed = PositionBleed(p, side);
                bleed += newLine - edge;
                PositionSetBleed(p, side) = bleed;
                // Must be tested before posautobleed is cleared below, since a bleed that was
                // automatic until now does not have its set bleed switched on here.
                if (!p.posautobleed)
                    p.setbleedactive = true;
                p.posautobleed = false;
            }
        }
        else
        {
            const unsigned columns = static_cast<unsigned>(std::max(m.columnscount, 1));
            const unsigned rows = static_cast<unsigned>(std::max(m.rowscount, 1));
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                const unsigned row = i / columns;
                const unsigned column = i % columns;
                // Only cells along the changed side touch the outside of the grid. With 3 columns,
                // side 1 concerns columns with index 2.
                const bool onEdge = (side == 0 && column == 0) ||
                                    (side == 1 && column + 1 == columns) ||
                                    (side == 2 && row == 0) || (side == 3 && row + 1 == rows);
                Pozice& p = m.GetPosition(i);
                // A cell whose bleed is automatic, or was already given another number than the
                // old common one, keeps it.
                if (!onEdge || p.posautobleed || !Equal(m, PositionBleed(p, side), old))
                    continue;
                SetPositionBleedSide(p, side, r);
                if (r > old)
                    p.setbleedactive = true;
                result = true;
            }
        }
    }
    // Has to come after the loops, which compare positions with the old bleed.
    b = r;
    if (r != 0.0)
        m.nullmargin = false;
    if (result)
    {
        m.autobleed = false;
        Invalidate(m);
    }
    return result;
}

// Stores one gap for all rows or all columns. The number is taken by reference because a common
// gap replaces it, and the caller gets back what was really stored.
bool SetGaps(Montaz& m, bool rows, double& r, bool commonGap)
{
    // Must be read before the template is overwritten, as the common gap can itself come from that
    // template.
    if (commonGap)
        r = rows ? m.GetCommonGap() : m.GetCommonColumnGap();
    Mezery& templ = rows ? m.rowgaptemplate : m.columngaptemplate;
    // The template is set and locked even when there is only one line, so the number is kept for
    // ReadGaps to show and for the common gap to find.
    templ.value = r;
    templ.SetLock(true);
    MezeryArray& gaps = rows ? m.rowgaps : m.columngaps;
    const int lines = rows ? m.rowscount : m.columnscount;
    if (lines > 1 && gaps.GetCount() > 0)
    {
        if (rows ? r >= 0.0 : r > 0.0)
            m.nullmargin = false;
        for (unsigned i = 0; i < gaps.GetCount(); ++i)
        {
            m.autgaps = false;
            // A gap that already has this size keeps its lock state as well.
            if (Equal(m, gaps[i].value, r))
                continue;
            gaps[i].SetLock(true);
            if (rows)
                m.SetRowGap(static_cast<int>(i), r);
            else
                m.SetColumnGap(static_cast<int>(i), r);
        }
    }
    Invalidate(m);
    return true;
}

std::vector<int> SelectedIndexes(const Montaz& m)
{
    std::vector<int> list;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        if (IsSelected(m.GetPosition(i), m.onesided))
            list.push_back(static_cast<int>(i));
    return list;
}

std::vector<int> AllIndexes(const Montaz& m)
{
    std::vector<int> list;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        list.push_back(static_cast<int>(i));
    return list;
}

// Sets one dimension, for the whole layout or for the selection. The number is also remembered as
// the last row height or column width, and automatic position sizing ends.
bool SetSizes(Montaz& m, int id, double r)
{
    const bool height = id == 6759 || id == 6761;
    const bool selectedOnly = id == 6761 || id == 6762;
    m.autosizepos = false;
    (height ? m.lastrowheight : m.lastcolumnwidth) = r;
    if (m.freemode)
    {
        const std::vector<int> list = selectedOnly ? SelectedIndexes(m) : AllIndexes(m);
        m.SetFreePositionsSize(list, height ? FPoint(-1.0, r) : FPoint(r, -1.0), !height, height);
    }
    else
    {
        const unsigned columns = static_cast<unsigned>(std::max(m.columnscount, 1));
        // Starts as true for each position when the whole layout is meant. Otherwise a position is
        // included when some selected one shares its row, for heights, or its column, for widths,
        // since a grid line has one common size. With 3 columns and position 4 selected, a height
        // goes to 3, 4 and 5, a width to 1, 4, 7 and so on.
        std::vector<bool> lineSelected(m.GetPositionCount(), !selectedOnly);
        if (selectedOnly)
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
                for (unsigned j = 0; j < m.GetPositionCount(); ++j)
                    if (IsSelected(m.GetPosition(j), m.onesided) &&
                        (height ? j / columns == i / columns : j % columns == i % columns))
                        lineSelected[i] = true;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            if (!lineSelected[i])
                continue;
            if (height)
                m.GetPosition(i).SetHeight(r);
            else
                m.GetPosition(i).SetWidth(r);
        }
    }
    Invalidate(m);
    return true;
}

// Sets both dimensions at once on the selected positions, or on all of them when none is selected.
bool SetPositionSize(Montaz& m, double width, double height)
{
    m.autosizepos = false;
    m.lastcolumnwidth = width;
    m.lastrowheight = height;
    std::vector<int> list = SelectedIndexes(m);
    if (list.empty())
        list = AllIndexes(m);
    if (m.freemode)
        m.ResizeFreePositions(list, std::vector<FPoint>(list.size(), FPoint(width, height)));
    else
        for (const int i : list)
            m.GetPosition(static_cast<unsigned>(i)).SetSize(FPoint(width, height));
    Invalidate(m);
    return true;
}

FRect UnionOfPositions(const Montaz& m)
{
    FRect all;
    bool first = true;
    for (const Pozice& p : m.positions)
    {
        const FRect r = p.GetRect();
        // The first position starts the union, because uniting with a default rectangle could draw
        // the origin into the result. Without positions the default rectangle is returned.
        if (first)
        {
            all = r;
            first = false;
        }
        else
            all = all.United(r);
    }
    return all;
}

// In a grid each selected position gets the number itself. In a free layout the selection moves as
// a block until its smallest edge lies at the number: left edges 10 and 30 with 15 entered become
// 15 and 35.
bool SetCoordinate(Montaz& m, bool y, double r)
{
    const std::vector<int> list = SelectedIndexes(m);
    if (!m.freemode)
    {
        for (const int i : list)
        {
            Pozice& p = m.GetPosition(static_cast<unsigned>(i));
            (y ? p.postop : p.posleft) = r;
        }
        Invalidate(m);
        return true;
    }
    if (list.empty())
    {
        Invalidate(m);
        return true;
    }
    double smallest = 0.0;
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        const Pozice& p = m.GetPosition(static_cast<unsigned>(list[k]));
        const double v = y ? p.postop : p.posleft;
        smallest = k == 0 ? v : std::min(smallest, v);
    }
    const int align = y ? m.alignvert : m.alignhoriz;
    // An automatic sheet size or a sheet alignment ties the place of the positions to the sheet,
    // so in these cases a move may not show as entered and is checked for a warning.
    const bool watch = m.autosheetsize || (m.enablesheetalign && align != 2);
    // Taken before the move, so that both the shift and the growth of the outline can be measured
    // afterwards.
    const FRect before = UnionOfPositions(m);
    for (const int i : list)
    {
        Pozice& p = m.GetPosition(static_cast<unsigned>(i));
        (y ? p.postop : p.posleft) += r - smallest;
    }
    if (watch)
    {
        const FRect after = UnionOfPositions(m);
        const double moved = y ? after.y - before.y : after.x - before.x;
        const double grown = y ? after.height - before.height : after.width - before.width;
        // A shift of the outline gives the warning; growth alone does so only for alignment 1
        // without automatic sheet size. The message stops nothing: its answer is not used and the
        // new coordinates stay.
        if (std::fabs(moved) > 0.0001 ||
            (align == 1 && !m.autosheetsize && std::fabs(grown) > 0.0001))
            ShowCommandMessage(m.document, GetTextForKey(wxS("MSG/VALUECANNOTBESET")),
                               GetTextForKey(wxS("MSG/WARNING")), wxString(), MessageOkCancel,
                               50);
    }
    Invalidate(m);
    return true;
}

bool SetLinkedMarkValue(Montaz& m, int id, double r)
{
    OwningArray<CustomLinked> links;
    // The links are gathered before the value changes and are used only if it did, so an unchanged
    // mark leaves its copies in other impositions alone.
    m.GetSelectedMarkLinks(links);
    const bool changed = m.marks.SetDoubleValue(RequestorId(m), id, r, m.document, m);
    if (changed)
    {
        m.UpdateLinkedMarks(links);
        Invalidate(m);
    }
    return changed;
}

// The size of the frame a frame-sized line mark takes its length from.
FPoint MarkReferenceSize(const Montaz& m, const CustomMark& mark)
{
    if (mark.IsOnSheet())
        return FPoint(m.GetSheetRect().width, m.GetSheetRect().height);
    if (mark.IsOnTrim())
        return m.GetTrimBoxSize();
    // The position being edited; the first one when there is none.
    int index = m.currentposition;
    if (index < 0 || static_cast<unsigned>(index) >= m.GetPositionCount())
        index = 0;
    return m.GetPosition(static_cast<unsigned>(index)).GetSize();
}

// The highest page reference on the non-blank positions (fronts, and backs
// of a two-sided layout); 0 when none.
int HighestPageReference(const Montaz& m)
{
    int highest = 0;
    for (const Pozice& p : m.positions)
    {
        if (p.blank)
            continue;
        highest = std::max(highest, p.pospagefront);
        if (!m.onesided)
            highest = std::max(highest, p.pospageback);
    }
    return highest;
}

} // namespace

// Falls back step by step: the first real row gap, a row template the user locked, the first
// column gap, then 0. The column template is not looked at. A free layout has no common gap and
// gives 0.
double Montaz::GetCommonGap() const
{
    if (freemode)
        return 0.0;
    if (rowgaps.GetCount() > 0)
        return rowgaps[0].value;
    if (rowgaptemplate.IsUserLocked())
        return rowgaptemplate.value;
    if (columngaps.GetCount() > 0)
        return columngaps[0].value;
    return 0.0;
}

// The mirror of GetCommonGap, with columns asked before rows, so the two can differ: with row gap
// 4 and column gap 6, this gives 6 and the other 4.
double Montaz::GetCommonColumnGap() const
{
    if (freemode)
        return 0.0;
    if (columngaps.GetCount() > 0)
        return columngaps[0].value;
    if (columngaptemplate.IsUserLocked())
        return columngaptemplate.value;
    if (rowgaps.GetCount() > 0)
        return rowgaps[0].value;
    return 0.0;
}

// Works on the id of one field. The second value is read for 9002 alone, where it is the height,
// and undoText is filled just for 6769 and 6770; for the other ids it stays as passed in.
bool Montaz::SetParameterValue(int id, double& value, bool commonGap, const double& secondValue,
                               wxString& undoText)
{
    // A copy, because some cases write back into value.
    const double r = value;
    if (id >= 6749 && id <= 6752)
        return SetMargin(*this, id - 6749, r);
    if (id >= 6753 && id <= 6756)
        return SetBleed(*this, id - 6753, r);
    if (id >= 6763 && id <= 6766)
    {
        // Field order left, right, top, bottom; edge codes 0 top, 1 right,
        // 2 bottom, 3 left.
        static const int edges[4] = {3, 1, 0, 2};
        // The field offset is turned into the edge code that SetBleedOnSelected takes: 6765 is
        // offset 2, the top, and gives edge 0.
        SetBleedOnSelected(edges[id - 6763], r);
        SetLayoutValid(false);
        return true;
    }
    if ((id >= 6662 && id <= 6664) || id == 6666 || id == 6674 || (id >= 6784 && id <= 6806) ||
        (id >= 6818 && id <= 6824) || id == 6852 || id == 6857)
    {
        // A value typed again is no step to undo.
        const bool changed = marks.SetDoubleValue(RequestorId(*this), id, r, document, *this);
        if (changed)
            SetLayoutValid(false);
        return changed;
    }
    // Unlike the group above, these mark values are also carried to the linked copies of the
    // selected marks.
    if (id == 6771 || id == 6772 || id == 6774 || (id >= 6837 && id <= 6851) ||
        (id >= 6853 && id <= 6856) || (id >= 7813 && id <= 7817))
        return SetLinkedMarkValue(*this, id, r);

    switch (id)
    {
    case 6757:
        return SetGaps(*this, true, value, commonGap);
    case 6758:
        return SetGaps(*this, false, value, commonGap);
    case 6759:
    case 6760:
    case 6761:
    case 6762:
        return SetSizes(*this, id, r);
    case 9002:
        return SetPositionSize(*this, r, secondValue);
    case 6767:
        return SetCoordinate(*this, false, r);
    case 6768:
        return SetCoordinate(*this, true, r);
    case 6769:
    case 6770:
        if (GetEditMode(*this) == GuidesMode)
        {
            const int selected = guidelines.GetSelected();
            if (selected < 0)
                return false;
            guidelines.guides[selected].position = r;
            // The moved guide may have passed others, so the order is restored after the position
            // is stored.
            guidelines.Sort();
            undoText = GetTextForKey(wxS("UNDO/GUIDELINE"));
            return true;
        }
        undoText = GetTextForKey(wxS("UNDO/CUSTOMMARK"));
        return SetLinkedMarkValue(*this, id, r);
    case 6773:
    {
        double length = r;
        if (const CustomMark* mark = marks.GetSelectedMark())
            if (mark->IsLineSheetSized())
            {
                const FPoint size = MarkReferenceSize(*this, *mark);
                // Such a line is stored as its difference from the frame, the reverse of what
                // GetParameterValue adds: 190 entered for a frame 210 wide is stored as -20. The
                // caller gets this difference back in value.
                length -= (mark->GetSubkind() == CustomMark::SubkindVertical) ? size.y : size.x;
            }
        value = length;
        return SetLinkedMarkValue(*this, id, length);
    }
    case 6775:
    {
        const int p = HighestPageReference(*this);
        // Turns a total into the thickness of one sheet: with 7 as the highest reference, 0.4 / (7
        // / 2 + 1) = 0.1. The reference is at least 0, so the divisor is at least 1, and a
        // negative total gives 0.
        thicknesssheet = std::max(0.0, r / (p / 2 + 1));
        // The chain is synchronised before it is laid out again, and the other thickness cases
        // keep the same order.
        SyncThicknessChain(false);
        RelayoutThicknessChain(true);
        return true;
    }
    case 6776:
        thicknessfirst = r;
        // When thicknesstogether is off, the first value also fixes the sheet thickness: 0.8 over
        // 8 placed sheets gives 0.1. Without placed sheets the thickness is left as it was.
        if (!thicknesstogether && placedsheets > 0 && r >= 0.0)
            thicknesssheet = std::max(0.0, r / placedsheets);
        SyncThicknessChain(!thicknesstogether);
        RelayoutThicknessChain(true);
        return true;
    case 6777:
        if (thicknessapart)
        {
            const std::vector<Montaz*> order = GetJobOrder(document);
            double smallest = ThicknessNoValue;
            // Walks the chain from its head until there is no successor, to find the smallest last
            // value among its members.
            for (Montaz* member = FindThicknessChainHead(order, this); member;
                 member = FindThicknessSuccessor(order, member))
                smallest = std::min(smallest, member->thicknesslast);
            // The field shows smallest plus first, so first is what remains: with a smallest of
            // -0.3, an entry of 0.5 stores 0.8. If the chain has no value, or it is 0, the first
            // value is left alone.
            if (smallest != ThicknessNoValue && smallest != 0.0)
                thicknessfirst = r - smallest;
        }
        else if (placedsheets > 0 && r <= 0.0)
            thicknesssheet = std::max(0.0, -r / placedsheets);
        SyncThicknessChain(!thicknessapart);
        RelayoutThicknessChain(true);
        return true;
    case 6778:
        thicknesssheet = r;
        SyncThicknessChain(false);
        RelayoutThicknessChain(true);
        return true;
    case 6779:
    {
        const CommandServices s = GetCommandServices();
        // The limit belongs to the job and is stored by a service, so a missing or refusing
        // service means no change.
        if (!s.setJobBleedLimitValue || !s.setJobBleedLimitValue(document, r))
            return false;
        SetLayoutValid(false);
        return true;
    }
    case 6780:
    case 6781:
    {
        double& field = id == 6780 ? platex : platey;
        if (field == r)
            return false;
        field = r;
        SetLayoutValid(false);
        return true;
    }
    case 6827:
    {
        const int n = static_cast<int>(r);
        const bool folded = IsFoldedTogetherActive();
        // While folding is active, a group may not hold fewer sheets than are folded together. The
        // same number typed again therefore still counts when that rule is not yet met.
        if (n == groupssheetcount && (!folded || groupssheetcount >= foldedtogethercount))
            return false;
        groupssheetcount = n;
        // Shrinking the group pulls the folded count down with it: with both at 4, an entry of 2
        // makes both 2.
        if (n < foldedtogethercount && folded)
            foldedtogethercount = n;
        SetLayoutValid(false);
        return true;
    }
    case 6828:
    {
        // A group count that is not a whole number of at least 1, or that
        // leaves fewer than one sheet per group, would give groups of no
        // sheets, which the layout pass cannot use.
        const int groups = static_cast<int>(r);
        if (!(r >= 1.0) || groups > GetSheetCount())
            return false;
        // Whole sheets per group, rounded down: 10 sheets in 3 groups give 3. The group count
        // itself is not stored.
        const int perGroup = GetSheetCount() / groups;
        SetLayoutValid(false);
        groupssheetcount = perGroup;
        return true;
    }
    case 6829:
    {
        int n = static_cast<int>(r);
        // A layout whose positions show no page yet allows one stack.
        n = std::min(n, std::max(1, GetMaxPositionGroupCount()));
        if (n != cutstackcount)
            SetLayoutValid(false);
        cutstackcount = n;
        // Gives the capped number back to the field: 5 entered with at most 3 possible returns 3.
        // The case reports a change even when the stored count was already the same.
        value = n;
        return true;
    }
    case 6830:
    {
        const int n = static_cast<int>(r);
        if (n == foldedtogethercount && groupssheetcount >= n)
            return false;
        foldedtogethercount = n;
        // The same rule as in case 6827 from the other side: raising the folded count lifts the
        // group size to match.
        if (groupssheetcount < n)
            groupssheetcount = n;
        SetLayoutValid(false);
        return true;
    }
    case 6831:
    {
        const int n = static_cast<int>(r);
        const Montaz* first = fill_support::JobFirst(*this);
        // When repeat runs across the job, the first imposition holds the count and decides
        // whether the entry is new; this imposition then takes the number too.
        if (IsJobRepeat() && first)
        {
            Montaz* holder = const_cast<Montaz*>(first);
            if (holder->repeatcount == n)
                return false;
            holder->repeatcount = n;
        }
        else if (repeatcount == n)
            return false;
        repeatcount = n;
        SetLayoutValid(false);
        return true;
    }
    case 6832:
        // Percent to factor, so 85 is stored as 0.85, and ReadScale multiplies by 100 again.
        scaleval = r / 100.0;
        SetLayoutValid(false);
        return true;
    case 6833:
    case 6834:
    {
        const int n = static_cast<int>(r);
        if (n == (id == 6833 ? rowscount : columnscount))
            return false;
        autorowcols = false;
        SetLayoutValid(false);
        // Both counts are passed each time, the edited one new and the other as it stands.
        SetGridSize(static_cast<unsigned>(id == 6833 ? n : rowscount),
                    static_cast<unsigned>(id == 6834 ? n : columnscount), true, nullptr);
        return true;
    }
    case 6835:
    {
        const int n = static_cast<int>(r) - 1;
        // The field counts from 1 and the store from 0. The same number is still a change if
        // identback was not yet 3, because the entry also selects that mode.
        if (n == GetIdentBackNo() && identback == 3)
            return false;
        SetIdentBackNo(n);
        SetIdentBack(3);
        SetLayoutValid(false);
        return true;
    }
    case 6836:
    {
        const int n = static_cast<int>(r);
        if (n == autoassignmaxsheet)
            return false;
        // The limit only exists while pages run across the job; elsewhere
        // nothing is stored, so nothing changed.
        if (!document || !document->IsAutoFill())
            return false;
        SetLayoutValid(false);
        autoassignmaxsheet = n;
        return true;
    }
    default:
        return false;
    }
}
