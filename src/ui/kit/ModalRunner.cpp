#include "ModalRunner.h"

#include "GtkScreen.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
std::mutex runnerLock;
ModalRunner installedRunner;

std::atomic<bool> dialogsRefused{false};

// One dialog while its run is on the GUI thread's stack; the runs nest.
class RunningDialog
{
public:
    explicit RunningDialog(wxDialog& dialog) : dialog(dialog) { Runs().push_back(this); }
    ~RunningDialog() { Runs().pop_back(); }
    RunningDialog(const RunningDialog&) = delete;
    RunningDialog& operator=(const RunningDialog&) = delete;

    bool BrokenOff() const { return brokenOff; }

    void BreakOff()
    {
        brokenOff = true;
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
        else
            dialog.SetReturnCode(wxID_CANCEL);
    }

    // GUI thread only, as the runs are.
    static std::vector<RunningDialog*>& Runs()
    {
        static std::vector<RunningDialog*> runs;
        return runs;
    }

private:
    wxDialog& dialog;
    bool brokenOff = false;
};

ModalRunner CurrentRunner()
{
    std::lock_guard<std::mutex> guard(runnerLock);
    return installedRunner;
}

int ShowFolderDialog(FileDialogRun& run)
{
    wxDirDialog dialog(run.parent, run.message, run.directory, run.style);
    ParentLossGuard guard(dialog);
    RunningDialog running(dialog);
    const int result = [&dialog]
    {
        wxWindowDisabler disabler(&dialog);
        return dialog.ShowModal();
    }();
    run.brokenOff = guard.BrokenOff() || running.BrokenOff();
    run.filename.clear();
    run.paths.clear();
    run.path = run.brokenOff || result != wxID_OK ? wxString() : dialog.GetPath();
    return run.brokenOff ? wxID_CANCEL : result;
}

int ShowFileDialog(FileDialogRun& run)
{
    if (run.folder)
        return ShowFolderDialog(run);
    wxFileDialog dialog(run.parent, run.message, run.directory, run.file, run.wildcard, run.style,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (run.filterIndex >= 0)
        dialog.SetFilterIndex(run.filterIndex);
    ParentLossGuard guard(dialog);
    RunningDialog running(dialog);
    const int result = [&dialog]
    {
        // The other windows stay disabled while the dialog is up.
        wxWindowDisabler disabler(&dialog);
        return dialog.ShowModal();
    }();
    run.brokenOff = guard.BrokenOff() || running.BrokenOff();
    if (run.brokenOff)
    {
        // Nobody chose: whatever the chooser held is no choice.
        run.path.clear();
        run.filename.clear();
        run.paths.clear();
        return wxID_CANCEL;
    }
    if (run.style & wxFD_MULTIPLE)
    {
        dialog.GetPaths(run.paths);
        wxArrayString names;
        dialog.GetFilenames(names);
        run.path = run.paths.empty() ? wxString() : run.paths[0];
        run.filename = names.empty() ? wxString() : names[0];
    }
    else
    {
        run.path = dialog.GetPath();
        run.filename = dialog.GetFilename();
        run.paths.clear();
        if (!run.path.empty())
            run.paths.Add(run.path);
    }
    return result;
}
} // namespace

void SetModalRunner(const ModalRunner& runner)
{
    std::lock_guard<std::mutex> guard(runnerLock);
    installedRunner = runner;
}

namespace
{
// The guards watching each parent. A parent's destroy event is bound once
// and stays bound for the window's life: an unbind leaves a hole in the
// window's handler table, and the toolkit asserts when a nested dispatch on
// that window sweeps the hole while an outer dispatch is still walking the
// table, which a dialog over the main window made likely on its next idle.
std::map<wxWindow*, std::vector<ParentLossGuard*>>& WatchedParents()
{
    static std::map<wxWindow*, std::vector<ParentLossGuard*>> watched;
    return watched;
}

void ParentGoing(wxWindow* parent)
{
    auto found = WatchedParents().find(parent);
    if (found == WatchedParents().end())
        return;
    const std::vector<ParentLossGuard*> guards = std::move(found->second);
    WatchedParents().erase(found);
    for (ParentLossGuard* guard : guards)
        guard->OnParentLost();
}
} // namespace

ParentLossGuard::ParentLossGuard(wxDialog& dialog) : dialog(dialog), parent(dialog.GetParent())
{
    if (!parent)
        return;
    const auto [entry, added] = WatchedParents().try_emplace(parent);
    if (added)
    {
        wxWindow* watched = parent;
        parent->Bind(wxEVT_DESTROY,
                     [watched](wxWindowDestroyEvent& event)
                     {
                         event.Skip();
                         // The window's children's ends pass by here too.
                         if (event.GetEventObject() == watched)
                             ParentGoing(watched);
                     });
    }
    entry->second.push_back(this);
}

ParentLossGuard::~ParentLossGuard()
{
    if (!parent)
        return;
    auto found = WatchedParents().find(parent);
    if (found == WatchedParents().end())
        return;
    std::vector<ParentLossGuard*>& guards = found->second;
    guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
}

void ParentLossGuard::OnParentLost()
{
    // The parent is going but has not yet deleted its children: from here
    // on the dialog is no child of it, and the caller deletes it as usual.
    parent->RemoveChild(&dialog);
    parent = nullptr;
    brokenOff = true;
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    else
        dialog.SetReturnCode(wxID_CANCEL);
}

void BreakOffModalDialogs()
{
    dialogsRefused.store(true);
    // Each run ends once control is back in its own loop; the list is
    // walked as it is now.
    const std::vector<RunningDialog*> runs = RunningDialog::Runs();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        (*run)->BreakOff();
}

void AllowModalDialogs()
{
    dialogsRefused.store(false);
}

bool AreModalDialogsRefused()
{
    return dialogsRefused.load();
}

int RunModalDialog(wxDialog& dialog, bool* brokenOff)
{
    if (dialogsRefused.load())
    {
        dialog.SetReturnCode(wxID_CANCEL);
        if (brokenOff)
            *brokenOff = true;
        return wxID_CANCEL;
    }
    const ModalRunner runner = CurrentRunner();
    const KeptFocus focus;
    ParentLossGuard guard(dialog);
    RunningDialog running(dialog);
    const int code = runner.runDialog ? runner.runDialog(dialog) : dialog.ShowModal();
    const bool gone = guard.BrokenOff() || running.BrokenOff();
    if (brokenOff)
        *brokenOff = gone;
    return gone ? wxID_CANCEL : code;
}

int RunModalFileDialog(FileDialogRun& run)
{
    run.brokenOff = false;
    if (dialogsRefused.load())
    {
        run.brokenOff = true;
        run.path.clear();
        run.filename.clear();
        run.paths.clear();
        return wxID_CANCEL;
    }
    const ModalRunner runner = CurrentRunner();
    const KeptFocus focus;
    return runner.runFileDialog ? runner.runFileDialog(run) : ShowFileDialog(run);
}

void FinishDialog(wxDialog& dialog, int code)
{
    dialog.SetReturnCode(code);
    if (dialog.IsModal())
        dialog.EndModal(code);
    else
        dialog.Hide();
}

int RunModalAppChooser(AppChooserRun& run)
{
    run.application.clear();
    if (dialogsRefused.load())
        return wxID_CANCEL;
    const ModalRunner runner = CurrentRunner();
    const KeptFocus focus;
    return runner.runAppChooser ? runner.runAppChooser(run) : ShowAppChooserDialog(run);
}

int PressDialogButton(wxDialog& dialog, int buttonId)
{
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(buttonId));
    if (button && button->IsEnabled())
    {
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    return dialog.GetReturnCode();
}
