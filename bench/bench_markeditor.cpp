// Measures the custom-mark editor as the user meets it: building the editor
// page of the info palette on its first display (at most 300 ms); switching
// the selection between a rectangle and a text mark until the page is
// painted (at most 50 ms); one keystroke in a mark text of 2000 characters
// with 100 tokens, the recolouring included (at most 10 ms); and applying a
// saved custom-mark set of 20 marks, the layout's recompute not counted (at
// most 50 ms). Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_markeditor [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "DockTestHost.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DocumentData.h"
#include "InterfaceUpdates.h"
#include "KitState.h"
#include "Krizky.h"
#include "LayoutPanelCalls.h"
#include "LengthUnit.h"
#include "MarkTextToken.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SheetPanelUpdates.h"
#include "TextEditorServices.h"
#include "UConfig.h"
#include "wxComboSave.h"
#include "wxCustMarkSave.h"
#include "wxIPanel.h"
#include "wxTPanel.h"
#include "wxTextCustom.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{

bool benchFailed = false;
constexpr int MarkTool = 4;

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-markeditor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        if (!StartKitForBench(wxString::FromUTF8((folder / "config").string())))
            return false;
        SetGuiThreadId(std::this_thread::get_id());
        InitTextTokens();
        InstallMarksServices();
        InstallTextEditorServices();
        InstallLayoutPanelCalls();
        InstallSheetPanelServices();
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        benchFailed = failed;
        return 0;
    }

private:
    void Run()
    {
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), wxString::FromUTF8(folder.string()));
            store.WriteString(wxS("/Path/CustMarks"), wxS("CustMarks.vlx"));
        }
        auto* host = new dock_test::DockTestHost;
        host->Show();
        StubMainWindow window(host);
        window.toolState = MarkTool;
        auto controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        controller->SetUserDataPath(wxString::FromUTF8(folder.string()) + wxS("/"));
        PageGroups& groups = static_cast<DocumentData&>(controller->GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        Montaz& current = *controller->GetCurrentMontaz();
        current.SetGridSize(2, 2, false, nullptr);
        controller->PushUndo(wxString(), true);
        Krizky& krizky = current.GetKrizky();
        krizky.markson = krizky.custmarkson = true;
        CustomMarks& marks = krizky.GetCustomMarks();

        // The page's first display: a new palette each run.
        std::vector<double> building;
        for (int run = 0; run < runs; ++run)
        {
            wxIPanel* bar = BuildInfoPalette(host, controller.get());
            bar->GetTPanel()->SetBuilding(false);
            const Clock::time_point start = Clock::now();
            UpdateInfoPanel(*controller, true);
            building.push_back(Milliseconds(Clock::now() - start));
            failed = failed || bar->GetMarkEditor() == nullptr;
            bar->Destroy();
            wxTheApp->ProcessPendingEvents();
        }

        // Switching between two kinds until the page is painted.
        wxIPanel* bar = BuildInfoPalette(host, controller.get());
        bar->GetTPanel()->SetBuilding(false);
        marks.AddNewMark(CustomMark::KindRectangle);
        marks.AddNewMark(CustomMark::KindText);
        UpdateInfoPanel(*controller, true);
        std::vector<double> switching;
        for (int run = 0; run < runs; ++run)
        {
            const int index = run % 2;
            const Clock::time_point start = Clock::now();
            marks.SelectMark(index, false, false);
            marks.UpdateSelectionSummary();
            UpdateInfoPanel(*controller, true);
            bar->Refresh();
            bar->Update();
            switching.push_back(Milliseconds(Clock::now() - start));
            failed = failed || bar->GetTPanel()->GetSubMode() != (index == 0 ? 2 : 256);
        }

        // One keystroke in a long text with many tokens.
        wxString text;
        for (int i = 0; i < 100; ++i)
            text += wxS("[PAGENR]") + wxString::Format("plain %05d ", i);
        marks.SelectMark(1, false, false);
        marks.UpdateSelectionSummary();
        krizky.SetTextValue(0, wxTextCustom::TextEditorId, text, &current);
        auto* editor = new wxTextCustom(host, 9999, 300, wxTextCustom::MultiLineStyle, false, controller.get());
        editor->EnableLiveCommit();
        editor->ChangeValue(text);
        editor->SetInsertionPoint(1000);
        std::vector<double> typing;
        for (int run = 0; run < runs; ++run)
        {
            const Clock::time_point start = Clock::now();
            editor->WriteText(wxS("x"));
            wxTheApp->ProcessPendingEvents();
            typing.push_back(Milliseconds(Clock::now() - start));
        }
        failed = failed || editor->GetValue().length() != text.length() + static_cast<size_t>(runs);
        editor->Destroy();

        // Applying a saved set of 20 marks.
        marks.Clear();
        for (int i = 0; i < 20; ++i)
            marks.AddNewMark(i % 2 == 0 ? CustomMark::KindRectangle : CustomMark::KindEllipse).width = 5.0 + i;
        marks.SelectAll();
        marks.UpdateSelectionSummary();
        auto* row = new wxCustMarkSave(host, controller.get());
        row->GetCombo()->GetCombo()->ChangeValue(wxS("Twenty"));
        wxCommandEvent press(wxEVT_BUTTON, PresetSaveId);
        row->OnSave(press);
        std::vector<double> applying;
        for (int run = 0; run < runs; ++run)
        {
            marks.Clear();
            marks.UpdateSelectionSummary();
            row->GetCombo()->SetSelection(0);
            wxCommandEvent picked(wxEVT_COMBOBOX, row->GetCombo()->GetCombo()->GetId());
            picked.SetInt(0);
            const Clock::time_point start = Clock::now();
            row->OnApply(picked);
            applying.push_back(Milliseconds(Clock::now() - start));
            failed = failed || marks.GetCount() != 20;
        }

        if (failed)
            std::printf("a step did not do what it measures\n");
        failed = !Report("build the editor page (first display)", building, 300.0) || failed;
        failed = !Report("switch selection between two kinds", switching, 50.0) || failed;
        failed = !Report("one keystroke, 2000 chars, 100 tokens", typing, 10.0) || failed;
        failed = !Report("apply a saved set of 20 marks", applying, 50.0) || failed;
        row->Destroy();
        bar->Destroy();
        controller.reset();
        RemoveSheetPanelServices();
        SetLayoutPanelCalls(LayoutPanelCalls());
        delete host;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        ExitMainLoop();
    }

    std::filesystem::path folder;
    int runs = 20;
    bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return RunWithOwnHome(argc, argv, "vlx-bench-markeditor-home") != 0 || benchFailed ? 1 : 0;
}
