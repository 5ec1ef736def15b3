// Page groups made by the operator from the Pages menu or a page strip.
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DataProstredi.h"
#include "PageGroups.h"
#include "TextTable.h"

int CProstredi::AddPageGroup(const std::function<void(int groupId)>& openStrip)
{
    if (GetMode() != DataProstredi::ModeExpert)
        return -1;
    PageGroups* groups = GetDocument().GetPageGroups();
    // All ids in use: no group, no palette, no step.
    const int id = groups ? groups->AddFirstFreeGroup() : -1;
    if (id < 0)
        return -1;
    if (openStrip)
        openStrip(id);
    UpdateDefaultFileName(wxString(), wxString(), wxString());
    PushUndo(GetText(TXT_UNDO_PAGESNEWGROUP), false);
    RefreshWithLayouts();
    return id;
}

void CProstredi::RefreshWithLayouts()
{
    if (IsStartingUp())
        return;
    if (CSkupMont* job = GetJob())
        job->InvalidateLayouts();
    RefreshViews(true, true, false, false, true);
}
