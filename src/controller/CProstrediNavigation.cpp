/*
 * Moves the operator through the sheets of a job, counts sheets and output pages, and switches the
 * units of the document. Sheet positions live in each imposition's currentsheet, which the
 * navigator commands change through SetCurrentSheet and GetSheetNumbers reads back, clamped.
 * Totals over the job go through SheetsOf, so asking for a count may trigger a layout. Unit
 * changes store the new unit in the document, then refresh the controls and views.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <algorithm>

namespace
{
// Laid out when its sheets are not known yet.
int SheetsOf(Montaz& montaz)
{
    if (!montaz.layoutvalid)
        montaz.Recompute(false, false);
    return montaz.GetSheetCount();
}
} // namespace

CSkupMont* CProstredi::GetJob() const
{
    return GetDocument().GetSkupMont();
}

int CProstredi::GetUnits() const
{
    return GetDocument().GetLengthUnit();
}

int CProstredi::GetLineUnit() const
{
    return GetDocument().GetWidthUnit();
}

void CProstredi::SetUnit(int unit)
{
    NotifyDataChanged(true);
    DataProstredi& doc = GetDocument();
    // Must be read before lengthunit is overwritten below, since the page groups, the job and the
    // default bleed are all converted from this unit to the new one.
    const int old = doc.GetLengthUnit();
    if (PageGroups* const groups = doc.GetPageGroups())
        groups->ConvertUnits(old, unit);
    GetJob()->SetUnits(old, unit);
    doc.SetDefaultBleed(ConvertUnit(doc.GetDefaultBleed(), old, unit));
    doc.lengthunit = unit;
    if (mainwindow)
        mainwindow->UpdateUnitControls();
    RefreshViews(true, false, false, false, true);
}

void CProstredi::SetLineUnit(int unit)
{
    NotifyDataChanged(true);
    GetJob()->SetLineWidthUnits(unit);
    GetDocument().widthunit = unit;
    if (mainwindow)
        mainwindow->UpdateUnitControls();
    RefreshViews(true, false, false, false, true);
}

void CProstredi::InvalidateLayout(bool all)
{
    NotifyDataChanged(true);
    CSkupMont& job = *GetJob();
    // Even with all false, the whole job is invalidated when auto-fill is on and there is more
    // than one imposition; otherwise only the current one is marked.
    if (all || (GetDocument().IsAutoFill() && job.GetCount() > 1))
        job.InvalidateLayouts();
    else
        job.GetCurrentMontaz()->SetLayoutValid(false);
}

CisloArchu& CProstredi::GetSheetNumbers(CisloArchu& out)
{
    CSkupMont& job = *GetJob();
    Montaz& current = *job.GetCurrentMontaz();
    // Writes the clamped sheet back to the imposition, so this getter can change state. The outer
    // max gives 1 even when the sheet count is 0.
    current.currentsheet = std::max(1, std::min(current.currentsheet, current.GetSheetCount()));
    out.sheet = current.currentsheet;
    out.sheetcount = current.GetSheetCount();
    // The job-wide numbers stay at -1 unless the job order holds more than one imposition.
    out.jobsheet = -1;
    out.jobsheetcount = -1;
    const std::vector<Montaz*> order = job.GetJobOrder();
    if (order.size() > 1)
    {
        out.jobsheet = 0;
        out.jobsheetcount = 0;
        bool before = true;
        for (Montaz* m : order)
        {
            const int sheets = SheetsOf(*m);
            if (m == &current)
                before = false;
            out.jobsheetcount += sheets;
            if (before)
                out.jobsheet += sheets;
        }
        // With impositions of 4, 3 and 5 sheets and the second one current at sheet 2, the loop
        // leaves jobsheet at 4, so this gives 6 of 12.
        out.jobsheet += current.currentsheet;
    }
    return out;
}

int CProstredi::CountOutputPages()
{
    int pages = 0;
    // A sheet gives two pages unless its imposition is one-sided: 3 two-sided sheets and 2
    // one-sided ones make 8.
    for (Montaz* m : GetJob()->GetJobOrder())
        pages += SheetsOf(*m) * (m->IsOneSided() ? 1 : 2);
    return pages;
}

void CProstredi::SetCurrentSheet(int sheet, bool refresh)
{
    Montaz& current = *GetJob()->GetCurrentMontaz();
    // A sheet out of range is ignored, yet the views are still refreshed if asked.
    if (sheet > 0 && sheet <= current.GetSheetCount())
        current.currentsheet = sheet;
    if (refresh && mainwindow)
        RefreshViews(false, false, false, false, false);
}

void CProstredi::OnNavigatorCommand(int id)
{
    if (!mainwindow)
        return;
    CSkupMont& job = *GetJob();
    Montaz* current = job.GetCurrentMontaz();
    // Stays 0 when there is nowhere to go, and then neither the sheet nor the views change.
    int sheet = 0;
    // Shows another imposition as the notebook's tab change would.
    const auto show = [&](Montaz* m)
    {
        job.SelectMontaz(m->GetId(), true);
        mainwindow->UpdateImpositionTabs();
        // The cases below take sheet numbers from current after calling this, so it has to point
        // at the newly selected imposition.
        current = job.GetCurrentMontaz();
    };
    switch (id)
    {
    case 5239:
        if (Montaz* const first = job.GetFirstMontaz())
            show(first);
        sheet = 1;
        break;
    case 5240:
        sheet = 1;
        break;
    // Stepping back from sheet 1 lands on the last sheet of the previous imposition, whereas 5246
    // goes to its first.
    case 5241:
        if (current->currentsheet > 1)
            sheet = current->currentsheet - 1;
        else if (Montaz* const prev = job.GetPrevMontaz(current))
        {
            show(prev);
            sheet = current->GetSheetCount();
        }
        break;
    case 5242:
    // 5245 skips straight to the next imposition; 5242 does so only from the last sheet.
    case 5245:
        if (id == 5242 && current->currentsheet < current->GetSheetCount())
            sheet = current->currentsheet + 1;
        else if (Montaz* const next = job.GetNextMontaz(current))
        {
            show(next);
            sheet = 1;
        }
        break;
    case 5243:
        sheet = current->GetSheetCount();
        break;
    case 5244:
        if (Montaz* const last = job.GetLastMontaz())
            show(last);
        sheet = current->GetSheetCount();
        break;
    case 5246:
        if (Montaz* const prev = job.GetPrevMontaz(current))
        {
            show(prev);
            sheet = 1;
        }
        break;
    default:
        return;
    }
    if (sheet > 0)
        SetCurrentSheet(sheet, true);
}

wxString CProstredi::GetImpositionName(int id) const
{
    const Montaz* const m = GetJob()->FindMontaz(id);
    return m ? m->GetName() : wxString();
}

void CProstredi::AddRecentPageValue(int value)
{
    // A value already held keeps its place, so an eleventh distinct value pushes out the one added
    // earliest, not the one least recently used.
    if (std::find(recentpages.begin(), recentpages.end(), value) != recentpages.end())
        return;
    recentpages.push_back(value);
    if (recentpages.size() > 10)
        recentpages.erase(recentpages.begin());
}
