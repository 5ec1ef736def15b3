// The dialogs that set the program up, opened from the main window's
// commands.
#include "wxMainFrm.h"

#include "BusyState.h"
#include "DockLists.h"
#include "Predvolby.h"
#include "wxAcc.h"

void wxMainFrm::InstallSettingsDialogs()
{
    // Run inside the busy state the preferences command takes.
    paletteHooks.preferences = [this]() { ShowPreferencesDialog(this, *controller); };
}

void wxMainFrm::OpenShortcutEditor()
{
    constexpr uint8_t DialogBusyKind = 1;
    BusyState& busyState = GetBusyState();
    if (!controller || !busyState.BeginBusy(DialogBusyKind))
        return;
    const bool changed = RunShortcutEditor(this, *controller);
    busyState.EndBusy();
    if (!changed)
        return;
    // The keys are looked up in the controller's set at each press; the
    // tables and the menus' shortcut texts are rebuilt from it.
    controller->RebuildAccelerators();
    menusDirty = true;
    UpdateMenus();
    RefreshAllPanels();
}
