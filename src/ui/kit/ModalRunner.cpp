#include "ModalRunner.h"

#include <mutex>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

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
    const int result = [&dialog]
    {
        // The other windows stay disabled while the dialog is up.
        wxWindowDisabler disabler(&dialog);
        return dialog.ShowModal();
    }();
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

int RunModalDialog(wxDialog& dialog)
{
    const ModalRunner runner = CurrentRunner();
    return runner.runDialog ? runner.runDialog(dialog) : dialog.ShowModal();
}

int RunModalFileDialog(FileDialogRun& run)
{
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
