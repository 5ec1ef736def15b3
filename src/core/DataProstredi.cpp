/*
 * Links a document record to its controller and runs the steps that involve both. Requests that
 * act on the controller go through ReachableController, which is null in a detached record, so a
 * worker's copy cannot refresh windows or store undo steps. Window queries ask the services when
 * there are any and the installed lookup otherwise. Work on pages and impositions is left to
 * virtual hooks that a subclass fills in. Slow layouts are first collected by MarkKeyChanged and
 * later handled by DisableAutoLayoutForMarked.
 */
#include "DataProstredi.h"

#include "DocumentController.h"
#include "LengthUnit.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace
{
std::atomic<ControllerWindowLookup> windowLookup{nullptr};

// The kernel's id of the calling thread: positive and unique among the live
// threads, so it never collides with the interactive requestor 0.
int32_t CurrentThreadRequestor()
{
    return static_cast<int32_t>(gettid());
}
} // namespace

void SetControllerWindowLookup(ControllerWindowLookup lookup)
{
    windowLookup.store(lookup);
}

DataProstredi::DataProstredi(int lengthUnit, int widthUnit, CProstredi* controller,
                             DocumentController* services)
    : controller(controller), lengthunit(lengthUnit), widthunit(widthUnit),
      defaultbleed(ConvertUnit(5.0, UnitMillimetre, lengthUnit)), services(services)
{
}

std::unique_ptr<DataProstredi> DataProstredi::Clone() const
{
    // The clone shares the controller pointers and takes over the detached flag as it is, so
    // whoever hands a clone to a worker must set detached on it.
    auto clone = std::make_unique<DataProstredi>(lengthunit, widthunit, controller, services);
    CopySettingsTo(*clone);
    return clone;
}

void DataProstredi::CopySettingsTo(DataProstredi& target) const
{
    target.autofill = autofill;
    target.detached = detached;
    target.mode = mode;
    target.defaultbleed = defaultbleed;
}

bool DataProstredi::HasControllerWindow() const
{
    if (services)
        return services->HasMainWindow();
    if (!controller)
        return false;
    // Loaded once, so that the test and the call use the same pointer even if another thread
    // installs a lookup in between.
    const ControllerWindowLookup lookup = windowLookup.load();
    return lookup && lookup(controller);
}

wxWindow* DataProstredi::GetMainWindow() const
{
    if (detached && !keepwindow)
        return nullptr;
    if (services)
        return services->GetMainWindow();
    if (!controller)
        return nullptr;
    const ControllerWindowLookup lookup = windowLookup.load();
    return lookup ? lookup(controller) : nullptr;
}

int32_t DataProstredi::GetRequestorId() const
{
    if (!services && !controller)
        return 0;
    // Detachment plays no part here: a detached copy of a document whose controller has a window
    // still answers 0.
    return HasControllerWindow() ? 0 : CurrentThreadRequestor();
}

DocumentController* DataProstredi::ReachableController() const
{
    return detached ? nullptr : services;
}

void DataProstredi::PushUndo(const wxString& actionText)
{
    if (DocumentController* c = ReachableController())
        c->PushUndo(actionText, false);
}

void DataProstredi::RefreshUndoSnapshot()
{
    if (DocumentController* c = ReachableController())
        c->RefreshUndoSnapshot();
}

void DataProstredi::RefreshViews(bool recompute, bool pageStrips)
{
    if (DocumentController* c = ReachableController())
        c->RefreshViews(recompute, pageStrips, false, false, true);
}

void DataProstredi::UpdateToolbars()
{
    if (DocumentController* c = ReachableController())
        c->UpdateToolbars(0);
}

wxString DataProstredi::GetDocumentTitle(int variant) const
{
    wxString title;
    if (const DocumentController* c = ReachableController())
        c->GetDocumentTitle(title, false, variant, false);
    return title;
}

wxString DataProstredi::GetDocumentFolder() const
{
    wxString folder;
    // Asks the services directly, so a detached record still gets its folder, although its title
    // is empty.
    if (services)
        services->GetPathOfKind(folder, DocumentController::PathOfJobFolder);
    return folder;
}

void DataProstredi::CancelPendingMarkEdit()
{
    // The delayed edit is a timer of the main window: a worker's copy must
    // not touch it.
    DocumentController* const c = ReachableController();
    if (c && c->HasMainWindow())
        c->CancelPendingMarkEdit();
}

void DataProstredi::SetMode(int newMode, bool recompute)
{
    const int oldMode = mode;
    // Stored before the hook runs, so that code called from the hook already reads the new mode.
    mode = newMode;
    OnModeChanged(newMode, oldMode, recompute);
}

void DataProstredi::ApplyAutoFill()
{
    if (!autofill)
        return;
    // A detached record skips this notice but still tags its own pages below.
    if (DocumentController* c = ReachableController())
        c->NotifyDataChanged(true);
    TagPagesForAutoFill();
}

void DataProstredi::MarkKeyChanged(int impositionId, bool on)
{
    if (!on)
    {
        // Switching off drops the whole list, whatever id was passed.
        markedids.clear();
        marking = false;
        return;
    }
    // Only the user can be asked to switch automatic layout off.
    if (!HasControllerWindow())
        return;
    // While marking is on, reports add up without duplicates: 3, 5, 3 gives 3, 5. After EndMarking
    // the old list is still readable, and a report of 7 then leaves only 7.
    if (!marking)
        markedids.clear();
    marking = true;
    if (std::find(markedids.begin(), markedids.end(), impositionId) == markedids.end())
        markedids.push_back(impositionId);
}

void DataProstredi::DisableAutoLayoutForMarked(bool pushUndo)
{
    // The list stays until the next report starts a new one.
    marking = false;
    // A command may lay its imposition out again and report anew, which
    // would rewrite the list under the loop: walk a copy.
    const std::vector<int> ids = markedids;
    int changes = 0;
    // The change bits are combined by OR, so the command runs for each id and one changed
    // imposition is enough to go on.
    for (const int id : ids)
        changes |= DisableAutoLayoutOf(id);
    if (changes == 0)
        return;
    // In a detached record the layouts stay switched off, but no view is refreshed and no undo
    // step is stored.
    DocumentController* const c = ReachableController();
    if (!c)
        return;
    c->RefreshViews(true, false, false, false, true);
    if (pushUndo)
        c->PushUndo(c->GetUndoText(AutoLayoutCommand), false);
}
