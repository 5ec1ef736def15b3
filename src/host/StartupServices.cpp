#include "StartupServices.h"

#include "BarcodeDrawing.h"
#include "CSkupMont.h"
#include "CheckMessageTable.h"
#include "CommandServices.h"
#include "EditingServices.h"
#include "LayoutPass.h"
#include "MarkTextToken.h"
#include "MarksServices.h"
#include "RecomputeServices.h"

namespace host {

void InstallStartupServices(std::thread::id guiThread)
{
    // The token table first: mark texts are read as soon as the others are
    // in.
    InitTextTokens();
    // The check codes must be known before the user's severities are read
    // from the settings.
    InstallCheckMessageCatalogue();
    InstallJobNavigation();
    InstallMarksServices();
    InstallBarcodeServices();
    InstallLayoutPassServices();
    InstallRecomputeServices();
    SetRecomputeGuiThread(guiThread);
    InstallEditingServices();
    InstallCommandServices();
}

} // namespace host
