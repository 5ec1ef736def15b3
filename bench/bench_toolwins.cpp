// Measures the variable-data import palette and the size presets editor as
// the user meets them:
// - with a data file of 100,000 records of 20 fields, moving to the next
//   page of the grid until the grid has repainted (at most 100 ms);
// - a change of the field delimiter (the palette's choice, which reads the
//   file again) until the grid has repainted (at most 1 s);
// - opening the presets editor over 200 sheet-size presets until its first
//   paint (at most 300 ms).
// Settings and files live in a folder of the benchmark's own. Needs a
// display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_toolwins [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "ImportFile.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "StubMainWindow.h"
#include "UConfig.h"
#include "wxImport.h"
#include "wxPageSizes.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>

namespace
{

constexpr int Records = 100000;
constexpr int Fields = 20;
constexpr int Presets = 200;

bool benchFailed = false;

bool LoopUntil(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

// The main window as the palette needs it: its refresh ends with the
// controller's tool update, whose sweep hands the palette the current
// imposition's settings.
class FrameWindow : public StubMainWindow
{
public:
    explicit FrameWindow(wxFrame* frame) : StubMainWindow(frame) {}
    void RefreshViews(bool, bool, bool, bool, bool) override
    {
        if (controller)
            controller->UpdateToolbars(0);
    }
    void UpdateInterfaceState(bool) override
    {
        if (controller)
            UpdateImportPalette(*controller, false);
    }

    CProstredi* controller = nullptr;
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-toolwins-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "program");
        if (!StartKitForBench(wxString::FromUTF8(folder.string())))
            return false;
        SetGuiThreadId(std::this_thread::get_id());
        frame = new wxFrame(nullptr, wxID_ANY, "bench_toolwins", wxPoint(40, 40), wxSize(400, 300));
        frame->Show();
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        benchFailed = failed;
        std::filesystem::remove_all(folder);
        return 0;
    }

private:
    wxString DataPath() const { return wxString::FromUTF8((folder / "data").string()) + wxS("/"); }

    // Records of 20 fields split by commas, so that the palette's default
    // semicolon gives one field a record and a comma all twenty.
    wxString WriteRecords()
    {
        const std::filesystem::path path = folder / "data" / "records.csv";
        std::ofstream out(path, std::ios::binary);
        std::string line;
        for (int r = 1; r <= Records; ++r)
        {
            line.clear();
            for (int f = 1; f <= Fields; ++f)
            {
                if (f > 1)
                    line += ',';
                line += 'r' + std::to_string(r) + 'f' + std::to_string(f);
            }
            line += '\n';
            out << line;
        }
        return wxString::FromUTF8(path.string());
    }

    void MeasureImport()
    {
        FrameWindow window(frame);
        auto controller = std::make_unique<CProstredi>(wxString::FromUTF8((folder / "program").string()), &window,
                                                       false);
        window.controller = controller.get();
        controller->PushUndo(wxString(), true);
        ImportPaletteServices services;
        services.beginBusy = [] { return true; };
        services.endBusy = [] {};
        SetImportPaletteServices(services);
        const wxString path = WriteRecords();
        ModalRunner runner;
        runner.runFileDialog = [path](FileDialogRun& run) {
            run.path = path;
            return 5100;
        };
        SetModalRunner(runner);

        wxImport* palette = BuildImportPalette(frame, controller.get(), 7);
        palette->SetSize(wxSize(600, 700));
        palette->Show();
        wxWindow* cells = palette->GetGrid()->GetGridWindow();
        int paints = 0;
        cells->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        // The file is chosen as the user does, then split by commas.
        wxCommandEvent select(wxEVT_BUTTON, wxImport::SelectFileId);
        palette->OnButton(select);
        const auto pickDelimiter = [&](int item) {
            palette->GetFieldChoice()->SetSelection(item);
            wxCommandEvent picked(wxEVT_CHOICE, wxImport::FieldChoiceId);
            picked.SetInt(item);
            palette->OnChoice(picked);
        };
        pickDelimiter(0);
        LoopUntil([] { return !wxTheApp->Pending(); });
        ImportFile& file = controller->GetCurrentMontaz()->GetImportFile();
        if (file.GetRecordCount() != Records || palette->GetGrid()->GetNumberCols() != Fields)
        {
            std::printf("the data file gave %d records and %d columns\n", file.GetRecordCount(),
                        palette->GetGrid()->GetNumberCols());
            failed = true;
            return;
        }

        // Next page until the grid repainted; from the last page back to the
        // first, unmeasured.
        std::vector<double> paging;
        for (int run = 0; run < 10 * runs && !failed; ++run)
        {
            if (palette->GetPageStart() + 500 >= Records)
            {
                wxCommandEvent first(wxEVT_BUTTON, wxImport::FirstPageId);
                palette->OnButton(first);
                LoopUntil([] { return !wxTheApp->Pending(); });
            }
            const int start = palette->GetPageStart();
            const int before = paints;
            const Clock::time_point clicked = Clock::now();
            wxCommandEvent next(wxEVT_BUTTON, wxImport::NextPageId);
            palette->OnButton(next);
            cells->Update();
            if (!LoopUntil([&] { return paints > before; }) || palette->GetPageStart() != start + 500)
                failed = true;
            paging.push_back(Milliseconds(Clock::now() - clicked));
        }

        // The delimiter alternates between the file's comma (twenty fields)
        // and the default semicolon (one field a record).
        std::vector<double> toComma;
        std::vector<double> toSemicolon;
        for (int run = 0; run < 2 * runs && !failed; ++run)
        {
            const int item = run % 2 == 0 ? 1 : 0;
            const int before = paints;
            const Clock::time_point picked = Clock::now();
            pickDelimiter(item);
            cells->Update();
            if (!LoopUntil([&] { return paints > before; }) ||
                palette->GetGrid()->GetNumberCols() != (item == 0 ? Fields : 1))
                failed = true;
            (item == 0 ? toComma : toSemicolon).push_back(Milliseconds(Clock::now() - picked));
            LoopUntil([] { return !wxTheApp->Pending(); });
        }

        std::printf("import palette, %d records of %d fields\n", Records, Fields);
        failed = !Report("next page until the grid repainted", paging, 100.0) || failed;
        failed = !Report("delimiter to comma (20 fields) until repainted", toComma, 1000.0) || failed;
        failed = !Report("delimiter to semicolon (1 field) until repainted", toSemicolon, 1000.0) || failed;

        palette->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        SetModalRunner(ModalRunner());
        SetImportPaletteServices(ImportPaletteServices());
        window.controller = nullptr;
    }

    void MeasurePresets()
    {
        {
            std::ofstream out(folder / "data" / "PageSize.ini", std::ios::binary);
            out << "[Page Sizes]\n";
            for (int i = 0; i < Presets; ++i)
                out << "Sheet " << i << '=' << 200 + i << ".," << 300 + i << ".,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n";
        }
        auto controller = std::make_unique<CProstredi>(wxString::FromUTF8((folder / "program").string()), nullptr,
                                                       true);
        std::vector<double> opening;
        bool opened = true;
        for (int run = 0; run < runs && opened; ++run)
        {
            int selection = run % Presets;
            const Clock::time_point asked = Clock::now();
            auto dialog = std::make_unique<wxPageSizes>(frame, wxS("Sheet sizes"), 1, DataPath(), &selection,
                                                        wxPageSizes::SheetSizes, controller.get(), wxPoint(400, 300));
            int paints = 0;
            dialog->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
                ++paints;
                event.Skip();
            });
            dialog->Show();
            if (!LoopUntil([&] { return paints > 0; }))
                opened = false;
            opening.push_back(Milliseconds(Clock::now() - asked));
            if (dialog->GetList()->GetCount() != static_cast<unsigned>(Presets))
            {
                std::printf("the editor lists %u presets\n", dialog->GetList()->GetCount());
                opened = false;
            }
            dialog->Hide();
            dialog.reset();
            LoopUntil([] { return !wxTheApp->Pending(); });
        }
        std::printf("size presets editor, %d presets\n", Presets);
        failed = !Report("open until first paint", opening, 300.0) || !opened || failed;
    }

    void Run()
    {
        MeasureImport();
        MeasurePresets();
        frame->Destroy();
        ExitMainLoop();
    }

    std::filesystem::path folder;
    wxFrame* frame = nullptr;
    int runs = 10;
    bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    wxEntry(argc, argv);
    return benchFailed ? 1 : 0;
}
