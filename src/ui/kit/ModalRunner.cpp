#include "ModalRunner.h"

#include <mutex>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{
std::mutex runnerLock;
ModalRunner installedRunner;

ModalRunner CurrentRunner()
{
    std::lock_guard<std::mutex> guard(runnerLock);
    return installedRunner;
}

int ShowFileDialog(FileDialogRun& run)
{
    wxFileDialog dialog(run.parent, run.message, run.directory, run.file, run.wildcard, run.style,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (run.filterIndex >= 0)
        dialog.SetFilterIndex(run.filterIndex);
    ParentLossGuard guard(dialog);
    const int result = [&dialog]
    {
        // The other windows stay disabled while the dialog is up.
        wxWindowDisabler disabler(&dialog);
        return dialog.ShowModal();
    }();
    run.brokenOff = guard.BrokenOff();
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

ParentLossGuard::ParentLossGuard(wxDialog& dialog) : dialog(dialog), parent(dialog.GetParent())
{
    if (parent)
        parent->Bind(wxEVT_DESTROY, &ParentLossGuard::OnParentDestroyed, this);
}

ParentLossGuard::~ParentLossGuard()
{
    if (parent)
        parent->Unbind(wxEVT_DESTROY, &ParentLossGuard::OnParentDestroyed, this);
}

void ParentLossGuard::OnParentDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The parent's children's ends may pass by here too.
    if (!parent || event.GetEventObject() != parent)
        return;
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

int RunModalDialog(wxDialog& dialog, bool* brokenOff)
{
    const ModalRunner runner = CurrentRunner();
    ParentLossGuard guard(dialog);
    const int code = runner.runDialog ? runner.runDialog(dialog) : dialog.ShowModal();
    if (brokenOff)
        *brokenOff = guard.BrokenOff();
    return guard.BrokenOff() ? wxID_CANCEL : code;
}

int RunModalFileDialog(FileDialogRun& run)
{
    run.brokenOff = false;
    const ModalRunner runner = CurrentRunner();
    return runner.runFileDialog ? runner.runFileDialog(run) : ShowFileDialog(run);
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
