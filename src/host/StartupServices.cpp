#include "StartupServices.h"

#include "BarcodeDrawing.h"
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
    InstallMarksServices();
    InstallBarcodeServices();
    InstallLayoutPassServices();
    InstallRecomputeServices();
    SetRecomputeGuiThread(guiThread);
    InstallEditingServices();
    InstallCommandServices();
}

} // namespace host
