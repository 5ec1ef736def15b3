// The dialogs that set the program up, opened from the main window's
// commands.
#include "wxMainFrm.h"

#include "UpperWindowCalls.h"
#include "wxShowOn.h"

void wxMainFrm::InstallSettingsDialogs()
{
    // Run inside the busy state the preferences command takes.
    paletteHooks.preferences = [this]() {
        if (const auto& show = GetSettingsDialogCalls().showPreferences)
            show(this, *controller);
    };
    paletteHooks.showOnDialog = &RunShowOnDialog;
}
