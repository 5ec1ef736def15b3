/*
 * Binds one document's settings to its page groups and its job, and tells the owned parts apart
 * from the parts being shown. Readers such as GetPdfSoubory follow the current pointers, which
 * ShowOther redirects and ResetCurrent brings back, while mode changes and auto-fill go to the
 * owned parts. Layout and command work is reached through two function pointers that
 * SetImpositionWork installs.
 */
#include "DocumentData.h"

#include "CSkupMont.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <atomic>

namespace
{
// Set on the GUI thread at start; read by whichever thread holds a document.
std::atomic<void (*)(Montaz&, bool, bool)> recomputeWork{nullptr};
std::atomic<int (*)(Montaz&, int, int)> commandWork{nullptr};
} // namespace

void SetImpositionWork(const ImpositionWork& work)
{
    recomputeWork.store(work.recompute);
    commandWork.store(work.executeCommand);
}

DocumentData::DocumentData(int lengthUnit, int widthUnit, CProstredi* controller,
                           DocumentController* services)
    : DataProstredi(lengthUnit, widthUnit, controller, services),
      ownpagegroups(std::make_unique<PageGroups>(GetMainWindow(), lengthUnit)),
      ownjob(std::make_unique<CSkupMont>(this)), currentgroups(ownpagegroups.get()),
      currentjob(ownjob.get())
{
}

DocumentData::~DocumentData() = default;

std::unique_ptr<DataProstredi> DocumentData::Clone() const
{
    auto clone =
        std::make_unique<DocumentData>(lengthunit, widthunit, controller, GetControllerServices());
    *clone->ownpagegroups = *ownpagegroups;
    *clone->ownjob = *ownjob;
    // The copies still name this record as their owner.
    clone->ownjob->SetOwner(clone.get());
    // The clone is not detached yet, so this is the controller's window.
    clone->ownpagegroups->parentWindow = clone->GetMainWindow();
    // The settings come last, when the clone already has its own groups and job and both refer to
    // the clone.
    CopySettingsTo(*clone);
    return clone;
}

PdfSoubory* DocumentData::GetPdfSoubory() const
{
    // Follows the current groups, so after ShowOther this is the other document's table.
    return &currentgroups->GetSourceFiles();
}

void DocumentData::ResetCurrent()
{
    currentgroups = ownpagegroups.get();
    currentjob = ownjob.get();
}

void DocumentData::ShowOther(PageGroups& groups, CSkupMont& job)
{
    currentgroups = &groups;
    currentjob = &job;
}

wxString DocumentData::GetImpositionName(int impositionId) const
{
    const Montaz* const imposition = ownjob->FindMontaz(impositionId);
    return imposition ? imposition->GetName() : wxString();
}

const Barvy* DocumentData::GetJobPageColours(const wxString& path, int page, bool wait) const
{
    CSkupMont* job = GetSkupMont();
    return job ? job->GetPageColours(path, page, wait) : nullptr;
}

void DocumentData::OnModeChanged(int newMode, int oldMode, bool recompute)
{
    bool groupsRemoved = false;
    ownpagegroups->ApplyMode(newMode, ownjob->GetCurrentMontaz()->GetId(), groupsRemoved,
                             GetRequestorId() == 0);
    ownjob->ApplyMode(newMode, oldMode);
    ownjob->InvalidateLayouts();
    if (groupsRemoved)
        ownjob->CollectMarkColours();
    if (recompute)
    {
        // Loaded once into a local, so the pointer tested is also the one called, even if
        // SetImpositionWork runs in between.
        if (const auto work = recomputeWork.load())
            work(*ownjob->GetCurrentMontaz(), true, false);
    }
}

void DocumentData::TagPagesForAutoFill()
{
    if (!ownpagegroups->HasAllImpositionsTag())
        ownpagegroups->TagAllPages(AutoFillTag);
}

int DocumentData::DisableAutoLayoutOf(int impositionId)
{
    // Answers 0, no change, both for an id that the owned job does not have and while no command
    // work is installed.
    Montaz* const imposition = ownjob->FindMontaz(impositionId);
    const auto work = commandWork.load();
    if (!imposition || !work)
        return 0;
    return work(*imposition, AutoLayoutCommand, 0);
}
