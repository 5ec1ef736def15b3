/*
 * Runs the export options dialog for its two openings and hands the result back. Both take the
 * busy state first and go through RunExportOptionsDialog, which collects the sheet size and units
 * from the controller. The main window edits a copy and puts it in force on OK, while the export
 * service edits the setting it was given and reports only whether it was accepted.
 */
#include "ExportOptionsRun.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ExportOptionsSeam.h"
#include "ExportServices.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "TextTable.h"
#include "wxExpOptionsDial.h"

namespace
{
constexpr uint8_t DialogBusyKind = 0;
} // namespace

bool RunExportOptionsDialog(wxWindow* parent, CProstredi& controller, ExportSetting& setting,
                            const wxPoint& position)
{
    // Stays 0 by 0 when there is no job or no current imposition.
    double sheet[2] = {0.0, 0.0};
    if (CSkupMont* job = controller.GetJob())
    {
        if (const Montaz* imposition = job->GetCurrentMontaz())
        {
            sheet[0] = imposition->GetSheetRect().width;
            sheet[1] = imposition->GetSheetRect().height;
        }
    }
    wxExpOptionsDial dialog(parent, GetTextForKey(wxS("EXPORTOPTIONS/TITLE")), &setting, &controller, position,
                            controller.GetUnits(), controller.GetLineUnit(), sheet,
                            &controller.impoexportsetting);
    return RunModalDialog(dialog) == wxID_OK;
}

void OpenExportOptionsDialog(wxWindow& frame, CProstredi& controller, const wxPoint& position)
{
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(DialogBusyKind))
        return;
    // Editing a copy is what makes Cancel leave the setting in force unchanged.
    ExportSetting setting = controller.GetExportSetting();
    if (RunExportOptionsDialog(&frame, controller, setting, position))
    {
        controller.NotifyDataChanged(true);
        controller.SetExportSetting(setting);
        controller.UpdateToolbars(0);
    }
    busy.EndBusy();
}

void InstallExportOptionsDialog()
{
    SetExportOptionsOpener(&OpenExportOptionsDialog);
    // The whole set of services is read, one is replaced and the set is written back, so the
    // others stay installed.
    ExportServices services = GetExportServices();
    services.editExportOptions = [](CProstredi& controller, ExportSetting& setting) {
        BusyState& busy = GetBusyState();
        if (!busy.BeginBusy(DialogBusyKind))
            return false;
        const bool accepted = RunExportOptionsDialog(controller.GetMainWindow(), controller, setting, wxPoint(0, 0));
        busy.EndBusy();
        return accepted;
    };
    SetExportServices(services);
}
