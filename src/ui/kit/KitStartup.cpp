#include "KitStartup.h"

#include "DisplayScale.h"
#include "GtkScreen.h"
#include "SpinText.h"
#include "WindowRegistry.h"

void InstallControlKit()
{
    // The resolution first: every scaled size is computed from it.
    InstallGdkScreenDpiSource();
    BuildScaledSizes();
    InstallCompactControlStyle();
    InitWindowRegistry();
    InstallSpinTextWarningServices();
}
