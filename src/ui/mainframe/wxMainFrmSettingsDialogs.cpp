// The dialogs that set the program up, opened from the main window's
// commands.
#include "wxMainFrm.h"

#include "BackupDialog.h"
#include "BusyState.h"
#include "MainBackupController.h"
#include "ModalRunner.h"
#include "DockLists.h"
#include "UpperWindowCalls.h"
#include "LayoutPanelCalls.h"

void wxMainFrm::InstallSettingsDialogs()
{
    // Run inside the busy state the preferences command takes.
    paletteHooks.preferences = [this]() {
        if (const auto& show = GetSettingsDialogCalls().showPreferences)
            show(this, *controller);
    };
    // The dialog lies with the layout palettes, above this window.
    paletteHooks.showOnDialog = [](int id, int& value, bool withDefault, wxWindow* button) {
        const auto& run = GetLayoutPanelCalls().runShowOnDialog;
        return run && run(id, value, withDefault, button);
    };
}

void wxMainFrm::OpenShortcutEditor()
{
    constexpr uint8_t DialogBusyKind = 1;
    BusyState& busyState = GetBusyState();
    if (!controller || !busyState.BeginBusy(DialogBusyKind))
        return;
    const auto& run = GetSettingsDialogCalls().runShortcutEditor;
    const bool changed = run && run(this, *controller);
    busyState.EndBusy();
    if (!changed)
        return;
    // The keys are looked up in the controller's set at each press; the
    // tables and the menus' shortcut texts are rebuilt from it.
    controller->RebuildAccelerators();
    menusDirty = true;
    UpdateMenus();
    // The palettes' own menus (the page strips') show keys as well.
    RelabelAllPanels();
    RefreshAllPanels();
}

void wxMainFrm::ShowBackupDialog()
{
    constexpr uint8_t DialogBusyKind = 1;
    BusyState& busyState = GetBusyState();
    if (!controller || !busyState.BeginBusy(DialogBusyKind))
        return;
    {
        MainBackupController backup(*this, *controller);
        wxBackup dialog(this, &backup);
        RunModalDialog(dialog);
    }
    busyState.EndBusy();
}
