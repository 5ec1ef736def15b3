#pragma once
// The plug-in's windows as its entry assembles them before the application
// starts: the main window and its navigator, the canvas with its services,
// the rulers, the page strips with their page lists and the strips' notices.
// The assembled plug-in's test runs the same steps.

#include "EngineEvents.h"
#include "ExportOptionsRun.h"
#include "HotFolderService.h"
#include "HotPaletteOpener.h"
#include "ModalRunner.h"
#include "ImportPaletteCalls.h"
#include "MainWindowAssembly.h"
#include "MarkPaletteBuilders.h"
#include "PagesMenu.h"
#include "Predvolby.h"
#include "wxAcc.h"
#include "SheetPanelUpdates.h"
#include "UpperWindowCalls.h"
#include "wxCMYKColorSelect.h"
#include "TextEditorServices.h"
#include "ToolDialogsInstall.h"
#include "Pravitko.h"
#include "wxMainFrm.h"
#include "wxExpOptionsDial.h"
#include "wxMeasure.h"
#include "wxPlocha.h"
#include "wxSelectColors.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"
#include "TemplatesPaletteCalls.h"
#include "wxTemplates.h"
#include "wxImport.h"
#include "wxVMenu.h"

// The main window does not link the mark palettes or the dialogs above it.
inline void InstallUpperWindowCalls()
{
    InstallMarkPaletteCalls();

    SettingsDialogCalls dialogs;
    dialogs.showPreferences = &ShowPreferencesDialog;
    dialogs.runShortcutEditor = &RunShortcutEditor;
    SetSettingsDialogCalls(std::move(dialogs));

    // The marks' colour commands open the CMYK and spot colour dialog.
    InstallMarkColourDialog();
}

inline void AssemblePluginWindows()
{
    // The hot folders lie above the plug-in's side, like the windows.
    host::InstallHotFolderCalls();
    // The main window's command opens the hot folders' settings palette.
    InstallHotFolderPaletteOpener();
    // Before the main window: its assembly installs the panels' seams.
    InstallLayoutPanelCalls();
    InstallUpperWindowCalls();
    InstallMainWindow();
    InstallPlochaServices();
    SetCanvasFactory(&CreatePlochaWindow);
    SetRulerFactory(&CreateRulerWindow);
    InstallExportOptionsDialog();
    InstallToolDialogs();
    // The engine's completion message names the measuring tool's sheet and
    // offers to show it.
    wxMeasure::SetOfferResultHook([](const wxString& path) {
        host::ToolExportFlag().store(true);
        host::ToolExportPath() = path;
    });
    ImportPaletteCalls importPalette;
    importPalette.build = [](wxWindow* parent, CProstredi& controller, int dock) {
        BuildImportPalette(parent, &controller, dock);
    };
    importPalette.update = [](CProstredi& controller, bool force) { UpdateImportPalette(controller, force); };
    SetImportPaletteCalls(std::move(importPalette));
    InstallTextEditorServices();

    // The frame library does not link the canvas library: what the frame
    // asks of the rulers and what the strips tell the frame go through here.
    RulerCalls rulers;
    rulers.syncOrigin = [](wxWindow* ruler) {
        if (auto* pravitko = dynamic_cast<Pravitko*>(ruler))
            pravitko->SyncOrigin();
    };
    rulers.resetFonts = [] { Pravitko::ResetFonts(); };
    rulers.setClickNotifier = [](wxWindow* ruler, std::function<void(wxWindow*)> notify) {
        if (auto* pravitko = dynamic_cast<Pravitko*>(ruler))
            pravitko->SetClickNotifier(std::move(notify));
    };
    SetRulerCalls(std::move(rulers));
    SetColoursDialogRunner([](wxMainFrm& frame) { RunDisplayColoursDialog(&frame, frame.GetController()); });
    wxStrPanel::UseNotifier([](wxStrPanel& strip, bool activated) { NotifyPageStrip(strip, activated); });
    // Page strips with their page lists.
    wxStrPanel::UseListMaker(&wxStrScroll::MakeStripList);
    wxStrScroll::UseMenuBuilder([](int mode, bool dockingChecked) -> wxMenu* {
        CProstredi* controller = GetStripController();
        return BuildPagesContextMenu(controller ? controller->GetAccel() : nullptr, mode, false, true,
                                     dockingChecked);
    });
    SetPageStripFactory([](wxMainFrm& frame, int id, const wxString& title, int dockState, int groupId) -> wxWindow* {
        auto* strip = new wxStrPanel(&frame, id, title, "Pages", dockState, frame.GetController(), groupId);
        strip->RestorePlacement(true);
        return strip;
    });
    // The templates palette (row 3125), the template shortcuts and the
    // backup's request that an open palette write its list.
    TemplatesPaletteCalls templates;
    templates.build = [](wxWindow* parent, CProstredi* controller, int dock) -> wxWindow* {
        return BuildTemplatesPalette(parent, controller, dock);
    };
    templates.applyShortcut = &ApplyTemplateShortcut;
    templates.saveState = &SaveOpenTemplatesPalette;
    SetTemplatesPaletteCalls(std::move(templates));
    InstallTemplatesPalette();
}
