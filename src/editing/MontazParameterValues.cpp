// The values that the numeric fields and choices of the palettes read back
// from the imposition, with whether they hold for the whole selection.

#include "Montaz.h"

#include "CommandServices.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "EditingSupport.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "NumberText.h"
#include "PageGroups.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace editing_support;

namespace
{

// Supplies the numbers and choice codes that the palettes show: each request carries a field id,
// and the answer is read from the imposition, its positions, its marks or the job, without
// changing them. GetParameterValue tests id ranges first and then a switch, and hands the longer
// cases to the helpers above it. Beside the value travels a uniform flag, which the helpers clear
// but do not set, so it has to arrive as true. GetChoiceValue does the same for choices, with
// special codes for mixed or absent values in place of a flag. The arithmetic here mirrors that of
// SetParameterValue, so a change to one usually needs the same change in the other.
constexpr int GuidesMode = 6;
// Above this many sheet positions the page-following scale is not worked
// out, so that a palette refresh never stalls on a large job.
constexpr long ScaleReadBackLimit = 40000;

bool Equal(const Montaz& m, double a, double b) { return IsEqualInUnit(a, b, m.unit); }

// Collects one value per item: the first sets it, a different one clears
// the uniform flag.
struct Common
{
    // While this is false, value is still 0 and same is still true, so callers test it before they
    // use the other two.
    bool any = false;
    double value = 0.0;
    bool same = true;

    // Later values are compared with the first one, not with their neighbour, and the first is
    // kept: 3, 3, 5 leaves value 3 with same false.
    void Add(const Montaz& m, double v)
    {
        if (!any)
        {
            value = v;
            any = true;
        }
        else if (!Equal(m, v, value))
            same = false;
    }
};

// The rectangle is read as four separate numbers, not as a place and a size: in the field order
// left, right, top, bottom they are x, y, width and height.
double BleedOfSide(const FRect& bleeds, int side)
{
    switch (side)
    {
    case 0:
        return bleeds.x;
    case 1:
        return bleeds.y;
    case 2:
        return bleeds.width;
    default:
        return bleeds.height;
    }
}

// Takes the gap from the first source that applies: the real gaps between lines, the common gap
// when gaps are locked together, then the template when the user locked it. Where none applies,
// value stays as it came in and only the flag is cleared.
void ReadGaps(const Montaz& m, bool rows, double& value, bool& uniform)
{
    if (m.freemode)
    {
        uniform = false;
        return;
    }
    const MezeryArray& gaps = rows ? m.rowgaps : m.columngaps;
    const int lines = rows ? m.rowscount : m.columnscount;
    // A single row or column has nothing to separate, so its gap array is passed over even when it
    // holds entries.
    if (lines > 1 && gaps.GetCount() > 0)
    {
        value = gaps[0].value;
        for (unsigned i = 1; i < gaps.GetCount(); ++i)
            if (!Equal(m, gaps[i].value, value))
                uniform = false;
        return;
    }
    if (m.lockgaps)
    {
        value = rows ? m.GetCommonGap() : m.GetCommonColumnGap();
        return;
    }
    const Mezery& templ = rows ? m.rowgaptemplate : m.columngaptemplate;
    if (templ.IsUserLocked())
        value = templ.value;
    else
        uniform = false;
}

// Reads one side's bleed over the selected positions and, for the tip, compares it with the bleed
// in force. With nothing selected, both value and tip keep what the caller put in them.
void ReadPositionBleed(const Montaz& m, int side, double& value, bool& uniform, wxString* tip)
{
    Common common;
    bool first = true;
    wxString warning;
    bool warningsDiffer = false;
    for (const Pozice& p : m.positions)
    {
        if (!IsSelected(p, m.onesided))
            continue;
        const double shown = BleedOfSide(p.GetBleeds(), side);
        common.Add(m, shown);
        wxString own;
        // A position gets a warning text only when its set bleed is active and the bleed in force
        // differs from the one shown; otherwise its text stays empty.
        if (p.setbleedactive)
        {
            const double inForce = BleedOfSide(p.GetActiveBleeds(), side);
            if (!Equal(m, inForce, shown))
                own = FormatMsgStr(GetTextForKey(wxS("INFO/BLEEDWARNINGTIP")),
                                   FormatDoubleTrim(inForce, 3) + GetUnitSuffix(m.unit));
        }
        // An empty text counts as a warning state too, so one position with a warning among others
        // without one makes the states differ and leads to the general tip instead of one with a
        // number.
        if (first)
            warning = own;
        else if (own != warning)
            warningsDiffer = true;
        first = false;
    }
    if (!common.any)
    {
        uniform = false;
        return;
    }
    value = common.value;
    if (!common.same)
        uniform = false;
    if (tip)
    {
        if (warningsDiffer)
            *tip = GetTextForKey(wxS("INFO/SOMEBLEEDWARNINGTIP"));
        else
            *tip = warning;
    }
}

// The reference frame of the single selected mark that takes its size from
// it.
FPoint ReferenceSize(const Montaz& m, const CustomMark& mark)
{
    if (mark.IsOnSheet())
        return FPoint(m.GetSheetRect().width, m.GetSheetRect().height);
    if (mark.IsOnTrim())
        return m.GetTrimBoxSize();
    // A mark tied to neither sheet nor trim is measured against the current position, or against
    // the first when the current index is out of range.
    int index = m.currentposition;
    if (index < 0 || static_cast<unsigned>(index) >= m.GetPositionCount())
        index = 0;
    return m.GetPosition(static_cast<unsigned>(index)).GetSize();
}

// With repeat fill on, the count is worked out from the pages placed: for each page group, the
// larger of its distinct front pages and distinct back pages. Fronts 0, 1, 2 and backs 0, 1 give
// 3; a second group that gives 2 clears the flag and leaves 3 as the value.
void ReadRepeatCount(const Montaz& m, double& value, bool& uniform)
{
    if (!m.IsRepeatFillOn())
    {
        value = m.GetEffectiveRepeatCount();
        return;
    }
    // Groups are kept in order of first appearance, because the first one supplies the value.
    std::vector<int> groups;
    for (const Pozice& p : m.positions)
        for (int s = 0; s < (m.onesided ? 1 : 2); ++s)
        {
            const bool back = s == 1;
            if (p.blank || p.GetPage(back) < 0)
                continue;
            const int g = p.GetPageGroup(back);
            if (std::find(groups.begin(), groups.end(), g) == groups.end())
                groups.push_back(g);
        }
    bool first = true;
    for (const int g : groups)
    {
        // Sets, so that a page placed on several positions counts once.
        std::set<int> fronts;
        std::set<int> backs;
        for (const Pozice& p : m.positions)
        {
            if (p.blank)
                continue;
            // Sides for which SideFromEnd holds are not counted, though the pass above still lists
            // their group. A group made up of such sides alone therefore counts 0.
            if (!SideFromEnd(m, p, false) && p.GetPageGroup(false) == g && p.GetPage(false) >= 0)
                fronts.insert(p.GetPage(false));
            if (!m.onesided && !SideFromEnd(m, p, true) && p.GetPageGroup(true) == g &&
                p.GetPage(true) >= 0)
                backs.insert(p.GetPage(true));
        }
        const double count = static_cast<double>(std::max(fronts.size(), backs.size()));
        if (first)
            value = count;
        else if (count != value)
            uniform = false;
        first = false;
    }
    // Covers both a layout with no pages, where value was not written, and a first group that
    // counted 0.
    if (first || value < 1.0)
        uniform = false;
}

// A fixed scale is stored as a factor and shown in percent, 0.85 as 85. For fit and fill there is
// no stored number, so the ratio of each placed page to its position is computed and compared.
void ReadScale(const Montaz& m, double& value, bool& uniform)
{
    if (!m.scale || m.scalenpfill)
    {
        uniform = false;
        return;
    }
    if (!m.scalefit && !m.scalefill)
    {
        value = m.scaleval * 100.0;
        return;
    }
    const int sheetCount = m.sheets.GetSheetCount();
    // The product is formed in long and tested before the loops start: 400 sheets of 100 positions
    // are still worked out, 401 are not.
    if (static_cast<long>(sheetCount) * static_cast<long>(m.GetPositionCount()) > ScaleReadBackLimit)
    {
        uniform = false;
        return;
    }
    const PageGroups* groups = m.document ? m.document->GetPageGroups() : nullptr;
    bool any = false;
    double reference = 0.0;
    // Without a document or its page groups the loop does not run, and the field ends up as not
    // uniform below.
    for (int sheet = 1; groups && sheet <= sheetCount; ++sheet)
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            const Pozice& p = m.GetPosition(i);
            if (p.blank)
                continue;
            for (int s = 0; s < (m.onesided ? 1 : 2); ++s)
            {
                const bool back = s == 1;
                const int index = m.sheets.GetPage(sheet, static_cast<int>(i), back);
                if (index < 0)
                    continue;
                const int group = p.GetPageGroup(back);
                if (!groups->HasGroup(group))
                    continue;
                const SourcePage& page = groups->GetPage(group, index);
                if (page.isDefault || page.blank)
                    continue;
                // A page with a scale mode of its own clears the flag, yet its ratio still takes
                // part in the comparison.
                if (page.scaleMode != 0)
                    uniform = false;
                const FPoint size = page.GetRotatedSize();
                // Keeps the two divisions below from meeting a zero size.
                if (size.x <= 0.0 || size.y <= 0.0)
                    continue;
                const double vertical = p.posheight / size.y;
                const double horizontal = p.poswidth / size.x;
                // Fit takes the smaller ratio so that the whole page stays inside, fill the larger
                // so that the position is covered. A page of 200 by 200 in a position 100 wide and
                // 150 high gives 0.5 and 0.75, so fit shows 50 and fill 75.
                const double ratio = m.scalefit ? std::min(vertical, horizontal)
                                                : std::max(vertical, horizontal);
                if (!any)
                {
                    reference = ratio;
                    any = true;
                }
                else if (std::fabs(ratio - reference) > 0.0001)
                    uniform = false;
            }
        }
    if (!any)
    {
        uniform = false;
        return;
    }
    value = reference * 100.0;
}

} // namespace

// Returns false for an id it does not know, with value and uniform untouched. In several cases
// near the end uniform is assigned rather than cleared, and then tells whether the setting is in
// effect. The tip may be null and is written by few cases.
bool Montaz::GetParameterValue(int id, double& value, bool& uniform, wxString* tip,
                               int /*sameId*/) const
{
    if (id >= 7813)
    {
        value = marks.GetDoubleValue(id, &uniform, document, GetId());
        return true;
    }
    if (id >= 6749 && id <= 6752)
    {
        const double margins[4] = {impomarginleft, impomarginright, impomargintop,
                                   impomarginbottom};
        // The offset from the first id is the index, so the array has to keep the order of the
        // ids: 6751 picks the top margin.
        value = margins[id - 6749];
        return true;
    }
    if (id >= 6753 && id <= 6756)
    {
        const double bleeds[4] = {bleedleft, bleedright, bleedtop, bleedbottom};
        value = bleeds[id - 6753];
        return true;
    }
    if (id >= 6763 && id <= 6766)
    {
        ReadPositionBleed(*this, id - 6763, value, uniform, tip);
        return true;
    }
    // The gap from 6827 to 6836 between these ranges belongs to the layout fields in the switch
    // below, so the ranges must not be merged.
    if (id == 6771 || id == 6772 || (id >= 6783 && id <= 6806) || (id >= 6818 && id <= 6824) ||
        (id >= 6837 && id <= 6851) || (id >= 6853 && id <= 6857))
    {
        value = marks.GetDoubleValue(id, &uniform, document, GetId());
        return true;
    }
    const bool thicknessOn = IsThicknessCorrectionOn();
    switch (id)
    {
    case 6757:
        ReadGaps(*this, true, value, uniform);
        return true;
    case 6758:
        ReadGaps(*this, false, value, uniform);
        return true;
    case 6759:
    case 6760:
    {
        const bool height = id == 6759;
        if (GetPositionCount() == 0)
        {
            uniform = false;
            return true;
        }
        value = height ? positions[0].posheight : positions[0].poswidth;
        // At least 1, as it is used as a divisor. With 3 columns and 6 positions, the height
        // compares positions 0 and 3, the width 0, 1 and 2.
        const unsigned columns = static_cast<unsigned>(std::max(columnscount, 1));
        for (unsigned i = 1; i < GetPositionCount(); ++i)
        {
            // In a grid a row shares its height and a column its width, so
            // the first of each row (the first row) speaks for it.
            if (!freemode && (height ? i % columns != 0 : i >= columns))
                continue;
            const double v = height ? positions[i].posheight : positions[i].poswidth;
            if (!Equal(*this, v, value))
                uniform = false;
        }
        return true;
    }
    case 6761:
    case 6762:
    {
        Common common;
        for (const Pozice& p : positions)
            if (IsSelected(p, onesided))
                common.Add(*this, id == 6761 ? p.posheight : p.poswidth);
        if (!common.any || !common.same)
            uniform = false;
        if (common.any)
            value = common.value;
        return true;
    }
    case 6767:
    case 6768:
    {
        // A grid reports the id as handled but leaves value as the caller passed it.
        if (!freemode)
            return true;
        bool any = false;
        double smallest = 0.0;
        for (const Pozice& p : positions)
            if (IsSelected(p, onesided))
            {
                const double v = id == 6767 ? p.posleft : p.postop;
                smallest = any ? std::min(smallest, v) : v;
                any = true;
            }
        // The smallest edge stands for the whole selection, and differing edges do not clear the
        // flag, because SetCoordinate moves a free selection as one block measured from that same
        // edge.
        value = any ? smallest : 0.0;
        if (!any)
            uniform = false;
        return true;
    }
    case 6769:
    case 6770:
        if (GetEditMode(*this) == GuidesMode)
        {
            const int selected = guidelines.GetSelected();
            if (selected < 0)
            {
                uniform = false;
                return true;
            }
            value = guidelines.GetSelectedPosition();
            // A guide has one coordinate, so the flag says which field it belongs to: a horizontal
            // guide makes 6770 uniform, any other one 6769.
            uniform = guidelines.IsSelectedHorizontal() == (id == 6770);
            return true;
        }
        value = marks.GetDoubleValue(id, &uniform, document, GetId());
        return true;
    case 6773:
    {
        value = marks.GetDoubleValue(id, &uniform, document, GetId());
        if (const CustomMark* mark = marks.GetSelectedMark())
            if (mark->sizedToFrame &&
                (mark->GetKind() == CustomMark::KindLine || mark->GetKind() == CustomMark::KindRectangle))
            {
                const FPoint size = ReferenceSize(*this, *mark);
                // A frame-sized line stores its length as a difference from the frame: a stored
                // -20 in a frame 210 wide shows as 190. A rectangle simply takes the frame's
                // width.
                if (mark->GetKind() == CustomMark::KindLine)
                    value += (mark->GetSubkind() == CustomMark::SubkindVertical) ? size.y : size.x;
                else
                    value = size.x;
                uniform = true;
            }
        return true;
    }
    case 6774:
    {
        const CustomMark* mark = marks.GetSelectedMark();
        if (mark && mark->sizedToFrame && mark->GetKind() == CustomMark::KindRectangle)
            value = ReferenceSize(*this, *mark).y;
        else
            value = marks.GetDoubleValue(id, &uniform, document, GetId());
        return true;
    }
    case 6775:
    {
        if (!thicknessOn)
        {
            value = 0.0;
            return true;
        }
        int highest = 0;
        for (const Pozice& p : positions)
        {
            if (p.posshift == 0)
                continue;
            highest = std::max(highest, p.GetPage(false));
            if (!onesided)
                highest = std::max(highest, p.GetPage(true));
        }
        // Integer division puts two page references on one sheet: with 7 as the highest, 7 / 2 + 1
        // = 4 sheets, at 0.1 each 0.4. The highest starts at 0, so the factor is at least 1.
        value = (highest / 2 + 1) * thicknesssheet;
        return true;
    }
    case 6776:
    case 6860:
        if (!thicknessapart)
        {
            value = 0.0;
            return true;
        }
        value = thicknessfirst;
        if (value == 0.0 && tip && thicknesscorr && GetChainMinThicknessLast() == 0.0)
            *tip = GetTextForKey(wxS("THICKNESS/INACTIVE")) + wxUniChar(1);
        return true;
    case 6777:
    case 6861:
        if ((thicknesstogether || thicknessscale) && thicknesscorr)
        {
            // The smallest last value in the chain plus the first value, when that is in use;
            // SetParameterValue solves this same sum for the first value.
            value = GetChainMinThicknessLast() + (thicknessapart ? thicknessfirst : 0.0);
            if (value == 0.0 && tip)
                *tip = GetTextForKey(wxS("THICKNESS/INACTIVE")) + wxUniChar(1);
        }
        else
            value = 0.0;
        return true;
    case 6778:
        value = thicknessOn ? thicknesssheet : 0.0;
        return true;
    case 6779:
    {
        bool on = false;
        double limit = 0.0;
        GetJobBleedLimitSettings(document, on, limit);
        // The limit is shown whether or not it is switched on.
        value = limit;
        return true;
    }
    case 6780:
    case 6781:
        value = plateassheet ? 0.0 : (id == 6780 ? platex : platey);
        uniform = plate;
        return true;
    case 6827:
        if (groupssheet)
            value = groupssheetcount;
        else
        {
            // Without grouping by sheets, the sheet count is shown in place of a group size, and
            // the cleared flag marks it as no setting.
            value = GetSheetCount();
            uniform = false;
        }
        return true;
    case 6828:
        value = GetGroupsOfImposition();
        if (!groupssheet)
            uniform = false;
        return true;
    case 6829:
        uniform = impocutstack;
        value = GetCutStackCount();
        // The same cap that SetParameterValue applies, so that the field does not show more stacks
        // than could be stored.
        if (uniform)
            value = std::min(value, static_cast<double>(std::max(1, GetMaxPositionGroupCount())));
        return true;
    case 6830:
        value = foldedtogethercount;
        uniform = true;
        return true;
    case 6831:
        ReadRepeatCount(*this, value, uniform);
        return true;
    case 6832:
        ReadScale(*this, value, uniform);
        return true;
    case 6833:
        value = freemode ? GetPositionCount() : rowscount;
        return true;
    case 6834:
        value = columnscount;
        return true;
    case 6835:
        // Stored from 0 and shown from 1, so a stored 2 reads as 3.
        value = GetIdentBackNo() + 1;
        uniform = GetIdentBack() == 3 && IsIdentBackAvailable();
        return true;
    case 6836:
    {
        // A negative maximum means that no limit was entered, and the sheet count is shown
        // instead.
        const bool jobWide = document && document->IsAutoFill();
        if (jobWide && autoassignlimit && autoassignmaxsheet >= 0)
            value = autoassignmaxsheet;
        else
            value = GetSheetCount();
        uniform = jobWide;
        return true;
    }
    default:
        return false;
    }
}

bool Montaz::GetChoiceValue(int code, int& value) const
{
    if (code == 13 || code == 14 || code == 15 || code == 6659 || code == 6660 ||
        (code >= 6662 && code <= 6666) || (code >= 6669 && code <= 6675))
    {
        // The answer of GetIntValue is dropped here, so these codes count as handled either way,
        // unlike the range below, which passes it on.
        marks.GetIntValue(code, &value);
        return true;
    }
    if (code >= 6702 && code <= 6710)
        return marks.GetIntValue(code, &value);
    if (code >= 6676 && code <= 6680)
    {
        value = 0;
        return true;
    }
    switch (code)
    {
    case 6657:
        // The nine alignments are numbered row by row from 1: vertical 1 with horizontal 2 gives 1
        // * 3 + 2 + 1 = 6. An automatic sheet size is -5, and a free layout without sheet
        // alignment is 0.
        if (autosheetsize)
            value = -5;
        else if (!freemode || enablesheetalign)
            value = alignvert * 3 + alignhoriz + 1;
        else
            value = 0;
        return true;
    case 6658:
    {
        bool any = false;
        // 10 lies outside the nine alignments and stands for mixed or nothing selected. Once a
        // difference sets it, later positions cannot match it, so it stays.
        int common = 10;
        for (const Pozice& p : positions)
        {
            if (!IsSelected(p, onesided))
                continue;
            const int v = p.posalignvert * 3 + p.posalignhoriz + 1;
            if (!any)
                common = v;
            else if (v != common)
                common = 10;
            any = true;
        }
        value = any ? common : 10;
        return true;
    }
    case 6661:
    {
        int v = 0;
        marks.GetIntValue(6661, &v);
        // Without grouping by sheets, a value with bit 32 or 64 is folded onto 4 to 7 by its two
        // lowest bits: 34 becomes 2 + 4 = 6.
        if (!groupssheet && (v & (32 | 64)) != 0)
            v = (v & 3) + 4;
        value = v;
        return true;
    }
    case 6667:
        if (!marks.IsCustomMarksOn() || !marks.HasSelectedCustomMark())
        {
            value = -1;
            return true;
        }
        marks.GetIntValue(6667, &value);
        return true;
    default:
        return false;
    }
}
