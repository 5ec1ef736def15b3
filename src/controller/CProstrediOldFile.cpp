// Job files written before the present layout and numbering rules: the
// user is told once when the opened job would now come out differently.

#include "CProstredi.h"

#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "Montaz.h"
#include "TextTable.h"

#include <set>
#include <utility>

namespace
{
// Layouts are stored as they come out from this file version on; numbering
// of custom marks on positions from the next.
constexpr int LayoutRulesVersion = 12;
constexpr int NumberingRulesVersion = 13;

DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}

bool CarriesCustomMark(const CustomMarks& marks, int position)
{
    for (int i = 0; i < marks.GetCount(); ++i)
    {
        const CMPozice& placed = marks.GetMark(i)->positions;
        if (placed.IsOnPositions() && placed.IsOnPosition(position))
            return true;
    }
    return false;
}

// Older files numbered the custom marks on positions per page; now they are
// numbered per position. The two differ only when one page of a group
// stands on two positions that carry a custom mark, with auto-fill off.
bool KeepsOldNumbering(const Montaz& imposition, bool autofill)
{
    if (autofill)
        return true;
    const CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    std::set<std::pair<int, int>> seen;
    const int positions = static_cast<int>(imposition.GetPositionCount());
    for (int sheet = 1; sheet <= imposition.GetSheetCount(); ++sheet)
    {
        for (int position = 0; position < positions; ++position)
        {
            if (!CarriesCustomMark(marks, position))
                continue;
            for (const bool back : {false, true})
            {
                if (back && imposition.IsOneSided())
                    continue;
                int group = -1;
                int page = -1;
                imposition.GetPositionSidePage(group, page, sheet, position, back);
                if (page < 0 || group < 0)
                    continue;
                if (!seen.insert({group, page}).second)
                    return false;
            }
        }
    }
    return true;
}
} // namespace

void CProstredi::CheckOldFile(DataFile& file)
{
    const int version = JobFile::VersionNumber(file);
    if ((version < LayoutRulesVersion && !VerifyOldLayout()) || !CheckOldNumbering(file))
        ShowOldFileWarning();
}

bool CProstredi::CheckOldNumbering(DataFile& file)
{
    if (JobFile::VersionNumber(file) >= NumberingRulesVersion)
        return true;
    const bool autofill = document->IsAutoFill();
    for (const Montaz* m : Own(*document).GetOwnSkupMont().GetJobOrder())
    {
        if (!KeepsOldNumbering(*m, autofill))
            return false;
    }
    return true;
}

bool CProstredi::VerifyOldLayout()
{
    std::unique_ptr<DataProstredi> copy;
    {
        std::lock_guard<std::mutex> lock(documentlock);
        copy = document->Clone();
        const CSkupMont& live = Own(*document).GetOwnSkupMont();
        Own(*copy).GetOwnSkupMont().CopyMarkStateFrom(live);
        Own(*copy).GetOwnSkupMont().CopyVariableDataFrom(live);
    }
    CSkupMont& job = Own(*document).GetOwnSkupMont();
    if (Montaz* current = job.GetCurrentMontaz())
        current->Recompute(false, false);
    CSkupMont& fresh = Own(*copy).GetOwnSkupMont();
    fresh.InvalidateLayouts();
    if (Montaz* current = fresh.GetCurrentMontaz())
        current->Recompute(false, true);

    const std::vector<Montaz*> stored = job.GetJobOrder();
    const std::vector<Montaz*> laidOut = fresh.GetJobOrder();
    for (std::size_t i = 0; i < stored.size() && i < laidOut.size(); ++i)
    {
        if (!stored[i]->HasSameSheetPages(*laidOut[i]))
            return false;
    }
    return true;
}

void CProstredi::ShowOldFileWarning()
{
    ShowMessage(3, GetTextForKey(wxS("MSG/OLDFILE")), GetTextForKey(wxS("MSG/ERROR")));
}
