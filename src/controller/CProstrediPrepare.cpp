// The first preparation of a controller's document: units, page groups,
// the sources of the last work and the job's units.

#include "CProstredi.h"

#include "CSkupMont.h"
#include "DataProstredi.h"
#include "EngineRequests.h"
#include "FRect.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <vector>

namespace
{
// The first selected page of the group; -1 when none is selected.
int FirstSelectedPage(const PageGroup& group)
{
    for (int i = 0; i < group.GetPageCount(); ++i)
        if (group.GetPage(i).selected)
            return i;
    return -1;
}
} // namespace

void CProstredi::PrepareDocument()
{
    DataProstredi& doc = GetDocument();
    const int unit = doc.GetLengthUnit();
    CurrentLengthUnit.store(unit);
    PageGroups* const groups = doc.GetPageGroups();
    if (groups)
    {
        groups->unit = unit;
        groups->AddGroup(0);
    }

    // The page counters the loaded pages are counted under.
    std::vector<int32_t> keys;
    if (doc.IsAutoFill())
        keys.push_back(Montaz::JobWideAssignKey);
    keys.push_back(GetCurrentMontaz()->GetId());

    if (mainwindow && groups && (settings.Start == 1 || settings.Start == 2))
    {
        LoadSourceFilesRequest request;
        request.requestor = 0;
        request.fileNames.Add(wxString());
        request.pageGroups = groups;
        request.groupId = groups->GetCurrentGroupId();
        request.table = &groups->GetSourceFiles();
        request.tags = keys;
        request.value = unit;
        request.insertIndex = FirstSelectedPage(groups->FindGroup(request.groupId));
        QueueLoadSourceFiles(request);
        // Nothing came back: the work starts with one empty group.
        viewerdocumentread = groups->GetPagesLoaded();
        if (!viewerdocumentread)
            groups->RemoveAllGroups(false);
    }

    CSkupMont& job = *GetJob();
    job.SetUnits(GetCurrentMontaz()->unit, unit);
    job.SetLineWidthUnits(doc.GetWidthUnit());
}

void CProstredi::NameStartedJob()
{
    if (viewerdocumentread)
        UpdateDefaultFileName(wxString(), wxString(), wxString());
}
