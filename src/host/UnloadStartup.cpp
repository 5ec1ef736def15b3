// The unload's stops of the libraries that exist so far.

#include "AcroFunc.h"
#include "GuiThread.h"
#include "HotFolderCalls.h"

#include "BusyState.h"
#include "Image.h"
#include "LinksThread.h"
#include "TemplateCheckers.h"

#include <podofo/podofo.h>
#include <wx/log.h>

namespace host {

namespace {

void StopLinkedFileCheck()
{
    {
        std::lock_guard<std::mutex> wake(LinksMutex);
        // A running check gives up, the loop ends.
        LinksRequestPending.store(true);
        LinksStop.store(true);
    }
    LinksCondition.notify_all();
    // The thread holds this lock for its whole life: once it is free, the
    // thread has finished its pass and ended.
    std::lock_guard<std::mutex> ended(LinksThreadLock);
}

void StopTemplateCheckersAndWait()
{
    // Each checker is joined by its list, which goes with the main window
    // later in the unload; one still reading a template when this wait runs
    // out is told, as the window's own thread stop tells of its threads.
    if (!StopTemplateCheckers(std::chrono::seconds(GuiWaitSeconds), true))
        wxLogWarning("A template check was still running when the plug-in was unloaded.");
}

void ReleaseFonts(AcroFunc* engine)
{
    if (engine)
        engine->ReleaseScratchFonts();
    PoDoFo::PdfEncodingFactory::FreeGlobalEncodingInstances();
}

} // namespace

void InstallUnloadServices()
{
    UnloadServices services = GetUnloadServices();
    if (!services.stopTemplateThread)
        services.stopTemplateThread = &StopTemplateCheckersAndWait;
    if (!services.waitForHotScanPass)
        services.waitForHotScanPass = []
        {
            if (const auto& stop = GetHotFolderCalls().stopAndWait)
                stop();
        };
    if (!services.stopLinkedFileThread)
        services.stopLinkedFileThread = &StopLinkedFileCheck;
    if (!services.shutDownBusyState)
        services.shutDownBusyState = [] { GetBusyState().WaitForGuiToClose(std::chrono::seconds(GuiWaitSeconds)); };
    if (!services.releaseImageLibrary)
        services.releaseImageLibrary = [] { ReleaseImageLibrary(); };
    if (!services.releaseFontLibrary)
        services.releaseFontLibrary = &ReleaseFonts;
    if (!services.releaseBusyState)
        services.releaseBusyState = [] { GetBusyState().ReleaseUnloadHold(); };
    SetUnloadServices(services);
}

} // namespace host
