#pragma once
// The plug-in's windows as its entry assembles them before the application
// starts: the main window and its navigator, the canvas with its services,
// the rulers, the page strips with their page lists and the strips' notices.
// The assembled plug-in's test runs the same steps.

#include "EngineEvents.h"
#include "ExportOptionsRun.h"
#include "HotFolderService.h"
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
#include "Pravitko.h"
#include "Splash.h"
#include "wxMainFrm.h"
#include "wxExpOptionsDial.h"
#include "wxMeasure.h"
#include "wxPageSizes.h"
#include "wxArch.h"
#include "BusyState.h"
#include "PosPreset.h"
#include "TextTable.h"
#include "wxPlocha.h"
#include "wxSelectColors.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"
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
    // Before the main window: its assembly installs the panels' seams.
    InstallLayoutPanelCalls();
    InstallUpperWindowCalls();
    InstallMainWindow();
    InstallPlochaServices();
    SetCanvasFactory(&CreatePlochaWindow);
    SetRulerFactory(&CreateRulerWindow);
    InstallExportOptionsDialog();
    // The export options' Measure button opens the measuring tool; the
    // sheet it writes is offered to be shown once its export has ended.
    SetMeasureToolRunner([](wxWindow* parent, const wxString& title, CProstredi* controller, ExportSetting& setting,
                            int unit, int widthUnit, const double sheetSize[2]) {
        wxMeasure tool(parent, title, controller, &setting, unit, widthUnit, sheetSize);
        tool.SetIcons(MakeApplicationIcons());
        RunModalDialog(tool);
    });
    wxMeasure::SetOfferResultHook([](const wxString& path) {
        host::ToolExportFlag().store(true);
        host::ToolExportPath() = path;
    });
    // The presets editor: the sheet and plate panels' edit buttons, and the
    // main window's position sizes (mode 2, whose Add takes the size of the
    // current position from the main window).
    wxArch::presetEditor = [](wxArch& panel, bool plates, int& index) -> bool {
        CProstredi* controller = panel.GetController();
        if (!controller)
            return false;
        BusyState& busy = GetBusyState();
        if (!busy.BeginBusy(1))
            return false;
        wxWindow* parent = controller->GetMainWindow() ? controller->GetMainWindow() : wxGetTopLevelParent(&panel);
        wxPageSizes editor(parent, GetTextForKey(plates ? "PLATEDET/TITLE" : "SHEETDET/TITLE"), controller->GetUnits(),
                           controller->GetUserDataPath(), &index,
                           plates ? wxPageSizes::PlateSizes : wxPageSizes::SheetSizes, controller,
                           wxGetMousePosition());
        editor.SetIcons(MakeApplicationIcons());
        const bool saved = RunModalDialog(editor) == wxID_OK;
        busy.EndBusy();
        return saved;
    };
    SetPositionSizeEditor([](wxMainFrm& frame, const wxPoint& at) {
        CProstredi* controller = frame.GetController();
        if (!controller)
            return;
        int selection = -1;
        wxPageSizes editor(&frame, GetTextForKey("POSITIONSIZE/TITLE"), controller->GetUnits(),
                           controller->GetUserDataPath(), &selection, wxPageSizes::PositionSizes, controller, at);
        editor.SetIcons(MakeApplicationIcons());
        RunModalDialog(editor);
    });
    wxPageSizes::SetPositionSource([](wxWindow* parent, PosPreset& preset) {
        auto* frame = dynamic_cast<wxMainFrm*>(parent);
        if (!frame)
            return false;
        preset = frame->MakePresetFromSelection();
        return true;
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
}
