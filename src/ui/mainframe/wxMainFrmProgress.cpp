// The engine's progress dialog over the main window, and the wait texts an
// export shows while it waits for its turn.

#include "wxMainFrm.h"

#include "BusyLoop.h"
#include "ExportCommands.h"
#include "KitState.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxProgrDial.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace
{

// The wait text of an export, from whichever thread the export runs on: the
// text goes to the window on the GUI thread. Installed only while the window
// exists; false without the application.
bool PostExportWaitText(const wxString& key)
{
    if (!wxTheApp)
        return false;
    const wxString owned(key.wc_str());
    wxTheApp->CallAfter(
        [owned]
        {
            // The window may have gone since: it is looked up, not kept.
            if (auto* frame = dynamic_cast<wxMainFrm*>(LookupWindow(MainWindowId::Frame)))
                frame->SetBusyMessage(GetTextForKey(owned));
        });
    return true;
}

} // namespace

void wxMainFrm::OpenProgressDialog()
{
    if (progressDialog)
        return;
    busy->SuspendWaitDialog();
    progressFocus = std::make_unique<KeptFocus>();
    progressDialog = new wxProgrDial(this);
    currentProgressDialog = progressDialog;
    DisableForProgress();
}

void wxMainFrm::DisableForProgress()
{
    if (!progressDialog)
        return;
    // The old disabler gives back what it took before the new one takes
    // everything but the dialog again.
    progressDisabler.reset();
    progressDisabler = std::make_unique<wxWindowDisabler>(progressDialog);
    progressDialog->Raise();
}

int wxMainFrm::GetProgressValue() const
{
    return progressDialog ? progressDialog->GetValue() : 0;
}

bool wxMainFrm::UpdateProgress(int value)
{
    return ::UpdateProgress(value, wxString());
}

void wxMainFrm::RenewProgressDisabler()
{
    DisableForProgress();
}

void wxMainFrm::CloseProgressDialog()
{
    if (!progressDialog)
        return;
    progressDisabler.reset();
    currentProgressDialog = nullptr;
    progressDialog->Destroy();
    progressDialog = nullptr;
    progressFocus.reset();
    busy->ProgressDialogClosed(GetTextForKey("MSG/MOMENT"));
}

void wxMainFrm::SetBusyMessage(const wxString& message)
{
    if (busy)
        busy->SetBusyMessage(message);
}

void wxMainFrm::InstallExportWaitTexts(bool install)
{
    UpdateExportQueueServices([install](ExportQueueServices& services)
                              { services.setWaitMessage = install ? &PostExportWaitText : nullptr; });
}
