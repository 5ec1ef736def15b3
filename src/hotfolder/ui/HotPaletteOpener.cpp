#include "HotPaletteOpener.h"

#include "CProstredi.h"
#include "CommandData.h"
#include "HotFolderService.h"
#include "HotFolderSettingsSeam.h"
#include "HotFolderState.h"
#include "KitHost.h"
#include "NamedMutex.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxHot.h"
#include "wxMainFrm.h"
#include "wxVHelpController.h"

#include <wx/weakref.h>
#include <wx/filename.h>

namespace
{

constexpr int SettingsLight = 6;

// The stored global settings: the palette edits a copy of what the store
// holds, not of the running hot folders' copy, which another thread reloads.
HotFolderOptions StoredHotFolderOptions(UConfig& store)
{
    HotFolderOptions options;
    HotFolderList ignored;
    LoadHotFolderList(store, options, ignored);
    return options;
}

HotPaletteServices ProgramPaletteServices(CProstredi& controller)
{
    HotPaletteServices services;
    const wxString programPath = controller.GetProgramPath();
    services.openStore = [programPath]
    { return std::make_shared<UConfig>(ConfigAppName, ConfigVendorName, programPath); };
    services.setSuspended = [](bool suspended)
    {
        if (suspended)
            SuspendHotFolders();
        else
            ResumeHotFolders();
    };
    services.showHelp = [](int topic)
    {
        if (KitHost* host = GetKitHost())
            if (wxVHelpController* help = host->GetHelpController())
                help->DisplaySection(topic);
    };
    services.reloadHotFolders = &host::ReloadHotFoldersFromSettings;
    CProstredi* const owner = &controller;
    services.commands.programPath = programPath;
    // The folder's template is the current job as a template file.
    services.commands.saveCurrentJob = [owner](const wxString& templatePath)
    { return owner->SaveToFile(true, templatePath, wxString(), false, false, true, true); };
    return services;
}

wxWindow* OpenHotFolderPalette(wxWindow& frame, CProstredi& controller,
                               std::unique_ptr<NamedMutex> held)
{
    auto* mainWindow = dynamic_cast<wxMainFrm*>(&frame);
    if (mainWindow)
        mainWindow->SetHotFolderLight(SettingsLight);
    // The palette sends its edit-template request to its parent. The
    // handler is bound once per window and never unbound: an unbind leaves a
    // hole in the window's handler table, which the toolkit asserts on when
    // a nested dispatch on the window sweeps it. The weak reference forgets
    // a window that has gone, so a new one at the same address is bound.
    static wxWeakRef<wxWindow> boundTo;
    if (boundTo.get() != &frame)
    {
        frame.Bind(EVT_EDIT_TEMPLATE, &OpenHotFolderTemplateAsJob);
        boundTo = &frame;
    }

    HotPaletteServices services = ProgramPaletteServices(controller);
    HotFolderOptions options;
    {
        std::shared_ptr<UConfig> store = services.openStore();
        options = StoredHotFolderOptions(*store);
    }
    auto* palette = new wxHot(&frame, &controller, GetHotFolderState().folderListLock, options,
                              std::move(services), std::move(held));
    palette->RunVariableDataCheck();
    return palette;
}

} // namespace

void InstallHotFolderPaletteOpener()
{
    SetHotFolderSettingsOpener(&OpenHotFolderPalette);
}

void OpenHotFolderTemplateAsJob(wxCommandEvent& event)
{
    auto* request = dynamic_cast<DataString*>(event.GetClientObject());
    if (!request)
        return;
    request->number = 0;
    auto* frame = dynamic_cast<wxMainFrm*>(LookupWindow(KitWindowId::MainWindow));
    CProstredi* controller = frame ? frame->GetController() : nullptr;
    if (!controller || !wxFileName::FileExists(request->name))
        return;
    // The job in the window is not given up unasked.
    if (!controller->AskSaveChanges(true))
    {
        request->number = -1;
        return;
    }
    if (!controller->OpenJobFile(request->name))
        return;
    controller->RefreshViews(true, true, true, true, false);
    request->number = 1;
}
