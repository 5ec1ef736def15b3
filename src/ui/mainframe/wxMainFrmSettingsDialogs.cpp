// The dialogs that set the program up, opened from the main window's
// commands.
#include "wxMainFrm.h"

#include "Predvolby.h"
#include "wxShowOn.h"

void wxMainFrm::InstallSettingsDialogs()
{
    // Run inside the busy state the preferences command takes.
    paletteHooks.preferences = [this]() { ShowPreferencesDialog(this, *controller); };
    paletteHooks.showOnDialog = &RunShowOnDialog;
}
