#include "CProstredi.h"

#include "CSkupMont.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "Montaz.h"
#include "WorkThread.h"

#include <memory>

#include <wx/thread.h>

bool CProstredi::StartSearch()
{
    if (searchcontrol.IsRunning() || WorkerRunningCount().load() > 0)
        return false;
    CSkupMont* job = GetJob();
    Montaz* live = job ? job->GetCurrentMontaz() : nullptr;
    if (live == nullptr)
        return false;
    const CustomMark* mark = live->GetKrizky().GetSelectedMark();
    if (mark == nullptr)
        return false;

    std::unique_ptr<DataProstredi> copy = TakeExportCopy();
    CSkupMont* copyJob = copy->GetSkupMont();
    Montaz* copyImposition = copyJob ? copyJob->GetCurrentMontaz() : nullptr;
    if (copyImposition == nullptr)
        return false;
    // The copy reads the data the live job has loaded and numbers its
    // marks as the live ones are numbered.
    copyJob->CopyVariableDataFrom(*job);
    copyJob->CopyMarkStateFrom(*job);

    int slots = live->GetSheetCount();
    if (mark->IsOnPositions())
        slots *= static_cast<int>(live->GetPositionCount());
    if (!live->IsOneSided())
        slots *= 2;
    // The control owns the thread (and deletes it when it cannot run it).
    return searchcontrol.Start(std::make_unique<FindThr>(std::move(copy), copyImposition, searchcontrol,
                                                         slots, live, document->GetLengthUnit()));
}

void CProstredi::StopSearch()
{
    searchcontrol.WaitForSearch(true);
}

void CProstredi::EndSearch()
{
    searchcontrol.ReleaseEnded();
}

void CProstredi::InvalidateSearch(bool notifyWindow, bool clear)
{
    searchcontrol.Invalidate(clear);
    // Only the GUI thread touches the window; an export's worker changes
    // its own copy, which no search palette shows.
    if (clear && notifyWindow && mainwindow && wxIsMainThread())
        mainwindow->InvalidateSearchResults();
}
