#include "TrimFormula.h"

#include "LengthUnit.h"
#include "NumberText.h"
#include "PageGroups.h"

#include <algorithm>
#include <atomic>
#include <cmath>

StranaTrim::StranaTrim(int32_t groupId, int32_t pageIndex)
    : groupId(static_cast<uint32_t>(groupId)), pageIndex(pageIndex)
{
}

wxString StranaTrim::GetTrimFormula(int side) const
{
    switch (side)
    {
    case 0:
        return trimTop;
    case 1:
        return trimRight;
    case 2:
        return trimBottom;
    case 3:
        return trimLeft;
    default:
        return wxString();
    }
}

wxString StranaTrim::GetBleedFormula(int side) const
{
    switch (side)
    {
    case 0:
        return bleedTop;
    case 1:
        return bleedRight;
    case 2:
        return bleedBottom;
    case 3:
        return bleedLeft;
    default:
        return wxString();
    }
}

bool StranaTrim::HasFormula() const
{
    return !trimLeft.empty() || !trimRight.empty() || !trimTop.empty() || !trimBottom.empty() ||
           !bleedLeft.empty() || !bleedRight.empty() || !bleedTop.empty() || !bleedBottom.empty();
}

int CompareTrimFormulaKeys(const StranaTrim& a, const StranaTrim& b)
{
    // Group ids are compared as signed numbers, as the ids of the groups
    // are. The keys are compared one after the other rather than as one
    // weighted sum: a sum lets a large page index outweigh the group, and
    // the list's binary search and its removal of a group's tail need every
    // page of a group to sort before the next group.
    const int32_t groupA = static_cast<int32_t>(a.groupId);
    const int32_t groupB = static_cast<int32_t>(b.groupId);
    if (groupA != groupB)
        return groupA < groupB ? -1 : 1;
    if (a.pageIndex != b.pageIndex)
        return a.pageIndex < b.pageIndex ? -1 : 1;
    return 0;
}

// ---------------------------------------------------------------------------

TrimFormulaList::TrimFormulaList(const TrimFormulaList& other)
{
    *this = other;
}

TrimFormulaList& TrimFormulaList::operator=(const TrimFormulaList& other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<StranaTrim>> copies;
    copies.reserve(other.m_records.size());
    for (const auto& record : other.m_records)
        copies.push_back(std::make_unique<StranaTrim>(*record));
    m_records = std::move(copies);
    return *this;
}

std::size_t TrimFormulaList::LowerBound(int32_t groupId, int32_t pageIndex) const
{
    const StranaTrim key(groupId, pageIndex);
    const auto it =
        std::lower_bound(m_records.begin(), m_records.end(), key,
                         [](const std::unique_ptr<StranaTrim>& record, const StranaTrim& k)
                         { return CompareTrimFormulaKeys(*record, k) < 0; });
    return static_cast<std::size_t>(it - m_records.begin());
}

void TrimFormulaList::Insert(const StranaTrim& record)
{
    const std::size_t at = LowerBound(static_cast<int32_t>(record.groupId), record.pageIndex);
    if (at < m_records.size() && CompareTrimFormulaKeys(*m_records[at], record) == 0)
    {
        *m_records[at] = record;
        return;
    }
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_unique<StranaTrim>(record));
}

const StranaTrim* TrimFormulaList::Find(int32_t groupId, int32_t pageIndex) const
{
    const std::size_t at = LowerBound(groupId, pageIndex);
    if (at < m_records.size() &&
        CompareTrimFormulaKeys(*m_records[at], StranaTrim(groupId, pageIndex)) == 0)
        return m_records[at].get();
    return nullptr;
}

bool TrimFormulaList::Remove(int32_t groupId, int32_t pageIndex)
{
    const std::size_t at = LowerBound(groupId, pageIndex);
    if (at >= m_records.size() ||
        CompareTrimFormulaKeys(*m_records[at], StranaTrim(groupId, pageIndex)) != 0)
        return false;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

void TrimFormulaList::RemoveFrom(int32_t groupId, int32_t firstIndex)
{
    const std::size_t from = LowerBound(groupId, firstIndex);
    std::size_t to = from;
    while (to < m_records.size() && static_cast<int32_t>(m_records[to]->groupId) == groupId)
        ++to;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(from),
                    m_records.begin() + static_cast<std::ptrdiff_t>(to));
}

// ---------------------------------------------------------------------------

wxString TrimCont::FormatValue(double value)
{
    // Formulas are read with a point as decimal separator, so the value is
    // written in the C locale rather than the user's.
    const wxString text = wxString::FromCDouble(value, 6);
    return value < 0 ? wxT("(") + text + wxT(")") : text;
}

void TrimCont::SetTrimMargins(const FSides& margins)
{
    trimLeft = FormatValue(margins.left);
    trimRight = FormatValue(margins.right);
    trimTop = FormatValue(margins.top);
    trimBottom = FormatValue(margins.bottom);
}

void TrimCont::SetBleeds(const FSides& bleeds)
{
    bleedLeft = FormatValue(bleeds.left);
    bleedRight = FormatValue(bleeds.right);
    bleedTop = FormatValue(bleeds.top);
    bleedBottom = FormatValue(bleeds.bottom);
}

bool EvaluateTrimFormula(double& out, const wxString& formula, const TrimCont& values,
                         int documentUnit, int formulaUnit)
{
    wxString text = formula;
    const std::pair<const wxChar*, const wxString*> variables[] = {
        {wxT("mediawidth"), &values.mediaWidth}, {wxT("mediaheight"), &values.mediaHeight},
        {wxT("trimwidth"), &values.trimWidth},   {wxT("trimheight"), &values.trimHeight},
        {wxT("trimleft"), &values.trimLeft},     {wxT("trimright"), &values.trimRight},
        {wxT("trimtop"), &values.trimTop},       {wxT("trimbottom"), &values.trimBottom},
        {wxT("bleedleft"), &values.bleedLeft},   {wxT("bleedright"), &values.bleedRight},
        {wxT("bleedtop"), &values.bleedTop},     {wxT("bleedbottom"), &values.bleedBottom},
    };
    for (const auto& [name, value] : variables)
        text.Replace(name, *value);

    double result = 0;
    if (!EvaluateExpression(&result, text, formulaUnit))
        return false;
    ConvertUnitInPlace(&result, formulaUnit, documentUnit);
    // Products of long operands overflow to infinity, and their differences
    // to NaN; neither is a length that a trim edge or a bleed could take.
    if (!std::isfinite(result))
        return false;
    out = result;
    return true;
}

// ---------------------------------------------------------------------------

namespace
{

// One trim edge moved to the distance v from the same edge of the media box,
// on the upward axis of page boxes. Heights stop at 0; widths are left as
// they come, as the trim edits of the pages panel leave them.
void MoveTrimEdge(FRect& t, const FRect& m, int side, double v)
{
    switch (side)
    {
    case 3: // left: the right edge stays
    {
        const double newLeft = m.x + v;
        t.width = t.width + t.x - newLeft;
        t.x = newLeft;
        break;
    }
    case 1: // right: the left edge stays
        t.width = m.x + m.width - v - t.x;
        break;
    case 0: // top
    {
        const double newTop = m.y - v;
        t.height = std::max(0.0, t.height + newTop - t.y);
        t.y = newTop;
        break;
    }
    case 2: // bottom
        t.height = std::max(0.0, t.y - (m.y - m.height + v));
        break;
    default:
        break;
    }
}

double& BleedOfSide(FSides& bleed, int side)
{
    switch (side)
    {
    case 0:
        return bleed.top;
    case 1:
        return bleed.right;
    case 2:
        return bleed.bottom;
    default:
        return bleed.left;
    }
}

// The page's variables before any formula of its record runs, in the
// formula unit.
TrimCont PageVariables(const SourcePage& page, int documentUnit, int formulaUnit)
{
    const auto inFormulaUnit = [&](double v) { return ConvertUnit(v, documentUnit, formulaUnit); };
    const FSides margins = page.GetTrimMargins();
    const FSides bleeds = page.GetBoxMargins(true);
    TrimCont values;
    values.mediaWidth = TrimCont::FormatValue(inFormulaUnit(page.mediaRectRounded.width));
    values.mediaHeight = TrimCont::FormatValue(inFormulaUnit(page.mediaRectRounded.height));
    values.SetTrimMargins(FSides(inFormulaUnit(margins.left), inFormulaUnit(margins.right),
                                 inFormulaUnit(margins.top), inFormulaUnit(margins.bottom)));
    values.trimWidth = TrimCont::FormatValue(inFormulaUnit(page.GetPageRect().width));
    values.trimHeight = TrimCont::FormatValue(inFormulaUnit(page.GetPageRect().height));
    values.SetBleeds(FSides(inFormulaUnit(bleeds.left), inFormulaUnit(bleeds.right),
                            inFormulaUnit(bleeds.top), inFormulaUnit(bleeds.bottom)));
    return values;
}

} // namespace

namespace
{
// The applications of formulas under way.
std::atomic<int> trimFormulaBusy{0};
} // namespace

bool IsTrimFormulaBusy()
{
    return trimFormulaBusy.load() > 0;
}

TrimFormulaBusyScope::TrimFormulaBusyScope()
{
    ++trimFormulaBusy;
}

TrimFormulaBusyScope::~TrimFormulaBusyScope()
{
    --trimFormulaBusy;
}

void PageGroups::ApplyTrimFormulas(const TrimFormulaList& formulas, int formulaUnit)
{
    const TrimFormulaBusyScope busy;
    // Edges in the order left, right, top, bottom, by their side codes.
    static constexpr int EdgeOrder[] = {3, 1, 0, 2};
    for (std::size_t r = 0; r < formulas.GetCount(); ++r)
    {
        const StranaTrim& record = formulas.Item(r);
        const int32_t groupId = static_cast<int32_t>(record.groupId);
        if (!HasGroup(groupId))
            continue;
        PageGroup& group = FindGroup(groupId);
        SourcePage* page = group.GetPageAt(record.pageIndex);
        if (!page)
            continue;

        const TrimCont values = PageVariables(*page, unit, formulaUnit);
        bool changed = false;
        for (int side : EdgeOrder)
        {
            double v = 0;
            const wxString formula = record.GetTrimFormula(side);
            if (formula.empty() || !EvaluateTrimFormula(v, formula, values, unit, formulaUnit))
                continue;
            MoveTrimEdge(page->trimRect, page->mediaRect, side, v);
            page->trimRectRounded = RoundToUnitPrecision(page->trimRect, unit);
            page->UpdateBoxesDiffer();
            changed = true;
        }
        for (int side : EdgeOrder)
        {
            double v = 0;
            const wxString formula = record.GetBleedFormula(side);
            if (formula.empty() || !EvaluateTrimFormula(v, formula, values, unit, formulaUnit))
                continue;
            BleedOfSide(page->bleed, side) = v;
            page->bleedRounded = RoundToUnitPrecision(page->bleed, unit);
            page->UpdateBoxesDiffer();
            changed = true;
        }
        if (changed)
            group.changeStamp = -1;
    }
}
