/*
 * Shows message boxes and file dialogs for callers on the GUI thread or on a worker. ShowMessage
 * and ChooseFiles pack their arguments into a lambda, which OnGuiThread runs at once on the GUI
 * thread or else queues there while the caller blocks on a future. InstallJobFileDialogs hands
 * both over as function pointers.
 */
#include "JobFileDialogsStartup.h"

#include "JobFileFormat.h"

#include <future>
#include <utility>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/window.h>

namespace host {

namespace {

// Runs the work on the GUI thread and waits for its result. A worker that
// asks while the main window runs its busy loop is answered from that loop.
template <typename Result, typename Work> Result OnGuiThread(Work work, Result fallback)
{
    // Queuing from the GUI thread would deadlock: it would wait for an event that only it can
    // handle.
    if (wxIsMainThread())
        return work();
    if (!wxTheApp)
        return fallback;
    // Shared because the queued functor must be copyable and a promise is not.
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    wxTheApp->CallAfter([done, work]() mutable { done->set_value(work()); });
    return result.get();
}

wxWindow* Parent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int ShowMessage(int /*messageId*/, const wxString& text, const wxString& title, long buttons)
{
    return OnGuiThread<int>(
        [text, title, buttons]
        {
            wxMessageDialog dialog(Parent(), text, title, buttons | wxICON_WARNING);
            // The answer is a wxID_ value such as wxID_YES, not the wxYES flag, so the fallback is
            // wxID_CANCEL.
            return dialog.ShowModal();
        },
        static_cast<int>(wxID_CANCEL));
}

bool ChooseFiles(bool save, bool multiple, const wxString& title, const wxString& filter,
                 const wxString& folder, const wxString& defaultName, wxArrayString& paths)
{
    using Chosen = std::pair<bool, wxArrayString>;
    Chosen chosen = OnGuiThread<Chosen>(
        [=]
        {
            long style =
                save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (multiple && !save)
                style |= wxFD_MULTIPLE;
            wxFileDialog dialog(Parent(), title, folder, defaultName, filter, style);
            Chosen out{false, wxArrayString()};
            if (dialog.ShowModal() != wxID_OK)
                return out;
            dialog.GetPaths(out.second);
            out.first = !out.second.empty();
            return out;
        },
        Chosen{false, wxArrayString()});
    if (!chosen.first)
        return false;
    // The caller's paths change only on success; a cancelled dialog leaves them as they were.
    paths = chosen.second;
    return true;
}

} // namespace

void InstallJobFileDialogs()
{
    JobFileDialogs dialogs;
    dialogs.showMessage = &ShowMessage;
    dialogs.chooseFiles = &ChooseFiles;
    SetJobFileDialogs(dialogs);
}

} // namespace host
