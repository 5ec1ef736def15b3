// Measures the hot-folder settings palette as the operator meets it:
// - opening it over 100 hot folders whose templates did not change since
//   their flags were worked out, as the main window's opener does (the
//   palette, then the variable-data check), until the list's first paint
//   (at most 400 ms); the same over 500 folders is printed beside it;
// - with 500 folders, one option command for one folder until the list has
//   repainted (at most 50 ms): the control-file entry, the option whose
//   command refreshes every row;
// - with 500 folders, a reorder by drop until the list has repainted (at
//   most 300 ms).
// The folders, their templates and the settings live in a folder of the
// benchmark's own. Needs a display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_hotpalette [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "CommandData.h"
#include "DockTestHost.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "UConfig.h"
#include "wxHot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/sstream.h>
#include <wx/stattext.h>

namespace
{

constexpr double OpenLimitMs = 400.0;
constexpr double OptionLimitMs = 50.0;
constexpr double DropLimitMs = 300.0;

bool benchFailed = false;

bool LoopUntil(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

void PrintWithoutLimit(const char* what, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %8.3f ms  max %8.3f ms\n", what, values[values.size() / 2], values.back());
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-hotpalette-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "settings");
        if (!StartKitForBench(wxString::FromUTF8((folder / "settings").string())))
            return false;
        SetGuiThreadId(std::this_thread::get_id());
        host = new dock_test::DockTestHost;
        host->ShowAndPlace();
        controller = std::make_unique<CProstredi>(nullptr, UnitMillimetre, UnitPoint);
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
    // A settings store listing `count` hot folders laid out on disk, each
    // with its template and output folder, whose data-file flags were
    // worked out for the templates as they are.
    std::shared_ptr<UConfig> MakeStore(int count)
    {
        HotFolderList folders;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "jobs" + std::to_string(i);
            const std::filesystem::path path = folder / ("hot" + std::to_string(count)) / name;
            const wxString folderPath = HotFolderLayout::FolderPath(wxString::FromUTF8(path.string()));
            const wxString templateFile = HotFolderLayout::TemplateFile(folderPath, name);
            if (!wxFileExists(templateFile))
            {
                std::filesystem::create_directories(path / "template");
                std::ofstream(templateFile.utf8_string()) << "template of " << name << '\n';
                std::filesystem::create_directories(HotFolderLayout::OutputFolder(folderPath, name).utf8_string());
                std::filesystem::create_directories(HotFolderLayout::MultiInputFolder(folderPath, name).utf8_string());
            }
            folders.Add(HotFolderData(folderPath, name, wxString(), i % 3 != 0, HotFolderData::ActionNone,
                                      HotFolderData::InputMove, true, false, false, i % 4 == 0,
                                      HotFolderData::VariableDataNo, wxVDateTime::FileModified(templateFile),
                                      false));
        }
        wxStringInputStream empty("");
        auto store = std::make_shared<UConfig>(empty);
        WriteHotFolderList(*store, HotFolderOptions(), folders, false, false);
        return store;
    }

    // Builds the palette as the main window's opener does, over the store;
    // `paints` counts the list's paints from its construction on.
    wxHot* Open(const std::shared_ptr<UConfig>& store, int& paints)
    {
        HotPaletteServices services;
        services.openStore = [store] { return store; };
        services.commands.beginBusy = [] { return true; };
        services.commands.endBusy = [] {};
        services.commands.programPath = wxString::FromUTF8((folder / "settings").string());
        auto* palette = new wxHot(host, controller.get(), lock, HotFolderOptions(), services);
        palette->GetList()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        palette->RunVariableDataCheck();
        return palette;
    }

    static void Close(wxHot* palette)
    {
        palette->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    std::vector<double> MeasureOpening(int count, int times)
    {
        const std::shared_ptr<UConfig> store = MakeStore(count);
        std::vector<double> opening;
        for (int run = 0; run < times && !failed; ++run)
        {
            int paints = 0;
            const Clock::time_point start = Clock::now();
            wxHot* palette = Open(store, paints);
            if (!LoopUntil([&paints] { return paints > 0; }) || palette->GetList()->GetRowCount() != count)
            {
                std::printf("the palette over %d folders showed %d rows and was painted %d times\n", count,
                            palette->GetList()->GetRowCount(), paints);
                failed = true;
            }
            opening.push_back(Milliseconds(Clock::now() - start));
            Close(palette);
        }
        return opening;
    }

    void MeasureCommands(int count, std::vector<double>& option, std::vector<double>& drop)
    {
        int paints = 0;
        wxHot* palette = Open(MakeStore(count), paints);
        wxHotScrl& list = *palette->GetList();
        LoopUntil([&paints] { return paints > 0; });
        LoopUntil([] { return !wxTheApp->Pending(); });

        // The control-file entry for one folder, switched on and off by
        // turns, on a row near the top of the view.
        for (int run = 0; run < 2 * runs && !failed; ++run)
        {
            const int row = 1 + run % 5;
            const bool wanted = !palette->Copy().folders[static_cast<std::size_t>(row)].xmlControl;
            std::vector<int> rows = {row};
            DataString request;
            request.number = row;
            request.flag = wanted;
            request.pointer = &rows;
            const int before = paints;
            const Clock::time_point start = Clock::now();
            wxCommandEvent command(EVT_HOTFOLDER_COMMAND, HotMenu::InputXml);
            command.SetClientObject(&request);
            list.ProcessWindowEvent(command);
            command.SetClientObject(nullptr);
            list.Update();
            if (!LoopUntil([&] { return paints > before; }) ||
                palette->Copy().folders[static_cast<std::size_t>(row)].xmlControl != wanted ||
                list.GetRow(row).xml->GetLabel().empty() == wanted)
            {
                std::printf("the control-file command on row %d did not show\n", row);
                failed = true;
            }
            option.push_back(Milliseconds(Clock::now() - start));
            LoopUntil([] { return !wxTheApp->Pending(); });
        }

        // The first folder dropped before the third row: it becomes the
        // second, and the next run moves the folder now first.
        for (int run = 0; run < runs && !failed; ++run)
        {
            const wxString moved = palette->Copy().folders[0].path;
            const int y = list.GetRow(2).heightCell->GetPosition().y;
            const int before = paints;
            const Clock::time_point start = Clock::now();
            list.DropFolder("0", wxPoint(5, y));
            list.Update();
            if (!LoopUntil([&] { return paints > before; }) || palette->Copy().folders[1].path != moved ||
                list.GetAnchor() != 1)
            {
                std::printf("the drop did not move the first folder to the second row\n");
                failed = true;
            }
            drop.push_back(Milliseconds(Clock::now() - start));
            LoopUntil([] { return !wxTheApp->Pending(); });
        }
        Close(palette);
    }

    void Run()
    {
        const std::vector<double> open100 = MeasureOpening(100, runs);
        // Each takes seconds: fewer runs.
        const std::vector<double> open500 = MeasureOpening(500, std::max(2, runs / 5));
        std::vector<double> option;
        std::vector<double> drop;
        MeasureCommands(500, option, drop);

        std::printf("hot-folder settings palette, %d runs\n", runs);
        failed = !Report("open over 100 folders until the first paint", open100, OpenLimitMs) || failed;
        // No limit is set for 500 folders: printed beside the others.
        PrintWithoutLimit("open over 500 folders until the first paint", open500);
        failed = !Report("500 folders: an option command until repainted", option, OptionLimitMs) || failed;
        failed = !Report("500 folders: a reorder by drop until repainted", drop, DropLimitMs) || failed;
        controller.reset();
        delete host;
        host = nullptr;
        ExitMainLoop();
    }

    int runs = 10;
    bool failed = false;
    std::filesystem::path folder;
    dock_test::DockTestHost* host = nullptr;
    std::unique_ptr<CProstredi> controller;
    std::recursive_mutex lock;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    wxEntry(argc, argv);
    return benchFailed ? 1 : 0;
}
