// The impositions notebook in the main window: made by command 3110 below
// the navigator, and kept in step with the job.

#include "wxMainFrm.h"

#include "CSkupMont.h"
#include "Montaz.h"
#include "WindowRegistry.h"
#include "wxNBmontaze.h"

#include <wx/gbsizer.h>

namespace
{

// The command that shows the notebook.
constexpr int NotebookCommand = 3110;
// The notebook's cell: under the navigator, beside the left columns.
constexpr int NotebookRow = 5;
constexpr int NotebookColumn = 2;

wxNBmontaze* FindNotebook()
{
    return dynamic_cast<wxNBmontaze*>(LookupWindow(MainWindowId::ImpositionsPalette));
}

// Clears the controller's view-update permission for the life of the
// guard: the tab changes made meanwhile follow the job and must not refresh
// the views of their own.
class ViewUpdatesOff
{
public:
    explicit ViewUpdatesOff(CProstredi& controller) : flag(controller.interfaceupdates), before(flag)
    {
        flag = false;
    }
    ~ViewUpdatesOff() { flag = before; }
    ViewUpdatesOff(const ViewUpdatesOff&) = delete;
    ViewUpdatesOff& operator=(const ViewUpdatesOff&) = delete;

private:
    bool& flag;
    bool before;
};

} // namespace

void wxMainFrm::UpdateImpositionTabs()
{
    wxNBmontaze* notebook = FindNotebook();
    if (!notebook || !controller)
        return;
    ViewUpdatesOff off(*controller);
    notebook->SyncWithJob();
    notebook->SelectImpositionTab(controller->GetCurrentMontaz()->GetId());
}

void wxMainFrm::SyncImpositionNotebook()
{
    if (wxNBmontaze* notebook = FindNotebook())
        notebook->SyncWithJob();
}

void wxMainFrm::SelectImpositionTab(int index)
{
    wxNBmontaze* notebook = FindNotebook();
    const CSkupMont* job = controller ? controller->GetJob() : nullptr;
    const Montaz* chosen = job ? job->GetMontaz(index) : nullptr;
    if (!notebook || !chosen)
        return;
    notebook->SelectImpositionTab(chosen->GetId());
    ScheduleCanvasRedraw(false);
}

bool wxMainFrm::IsImpositionsNotebookShown() const
{
    const wxWindow* notebook = FindNotebook();
    return notebook && notebook->IsShown();
}

bool wxMainFrm::ShowImpositionsNotebook(bool open)
{
    wxWindow* notebook = FindNotebook();
    if (!open)
    {
        // Closing asks whether the other impositions may go.
        if (notebook && notebook->IsShown())
            notebook->Close(false);
        return false;
    }
    if (!controller || !IsPaletteAvailable(controller->GetMode(), NotebookCommand))
        return false;
    if (!notebook)
    {
        BuildMoreImpoPalette();
        return FindNotebook() != nullptr;
    }
    if (!notebook->IsShown())
    {
        notebook->Show();
        UpdateImpositionTabs();
        Layout();
    }
    return true;
}

void wxMainFrm::BuildMoreImpoPalette()
{
    if (!grid)
        return;
    wxNBmontaze* notebook = nullptr;
    {
        ViewUpdatesOff off(*controller);
        notebook = new wxNBmontaze(this, controller.get(), editMode.get());
    }
    grid->Add(notebook, wxGBPosition(NotebookRow, NotebookColumn), wxGBSpan(1, 1), wxEXPAND);
    Layout();
}
