/*
 * Fills the hooks through which other windows open tool dialogs. The hooks that open a dialog
 * build it on the stack, give it the application icons and run it through RunModalDialog, so it
 * lives only for that call. A hook does nothing until this function has run, so the call has to
 * come before a window needs its dialog.
 */
#include "ToolDialogsInstall.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "wxExpOptionsDial.h"
#include "ModalRunner.h"
#include "PosPreset.h"
#include "Splash.h"
#include "TextTable.h"
#include "wxArch.h"
#include "wxMainFrm.h"
#include "wxMeasure.h"
#include "wxPageSizes.h"
#include "wxFindLong.h"

void InstallToolDialogs()
{
    // Command 3782: the variable-data search palette.
    InstallSearchPalette();
    // The export options' Measure button opens the measuring tool.
    SetMeasureToolRunner([](wxWindow* parent, const wxString& title, CProstredi* controller, ExportSetting& setting,
                            int unit, int widthUnit, const double sheetSize[2]) {
        wxMeasure tool(parent, title, controller, &setting, unit, widthUnit, sheetSize);
        tool.SetIcons(MakeApplicationIcons());
        RunModalDialog(tool);
    });
    // The presets editor: the sheet and plate panels' edit buttons, and the
    // main window's position sizes (mode 2, whose Add takes the size of the
    // current position from the main window).
    wxArch::presetEditor = [](wxArch& panel, bool plates, int& index) -> bool {
        CProstredi* controller = panel.GetController();
        if (!controller)
            return false;
        BusyState& busy = GetBusyState();
        // A refused BeginBusy means no editor opens and the caller sees false, as if nothing was
        // saved. Once it succeeds, EndBusy must follow on each path out, so do not add a return
        // between them.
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
        // The editor wants an address for its selection; here the value starts at -1 and is
        // dropped when the lambda returns.
        int selection = -1;
        wxPageSizes editor(&frame, GetTextForKey("POSITIONSIZE/TITLE"), controller->GetUnits(),
                           controller->GetUserDataPath(), &selection, wxPageSizes::PositionSizes, controller, at);
        editor.SetIcons(MakeApplicationIcons());
        RunModalDialog(editor);
    });
    // False leaves preset untouched: only a main frame has a current position to measure.
    wxPageSizes::SetPositionSource([](wxWindow* parent, PosPreset& preset) {
        auto* frame = dynamic_cast<wxMainFrm*>(parent);
        if (!frame)
            return false;
        preset = frame->MakePresetFromSelection();
        return true;
    });
}
