// Measures how long a toolbar takes to follow a change of the editing mode.
// The four toolbar palettes of the main window are built as the main window
// builds them (their tools, pictures and texts, the main, file and palette
// toolbars docked in the top toolbar dock of the palette framework's test
// main window, the tools toolbar floating), and the job's mode goes round
// automatic, standard and expert. Each change is measured per palette from
// the palette's SetContentMode (the call that the main window makes for
// every palette) until the call returns with the tools rebuilt and laid
// out, and once more until the toolbar has also painted them. The target
// is at most 20 ms for one toolbar, judged on the slowest painted change;
// the program exits with 1 when it is over. The toolkit's own events
// are handled between the measured calls, outside the measurement. Needs a
// display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_toolbar [--runs N]

#include "BenchTiming.h"
#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "DockLists.h"
#include "KitPictures.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace
{

using dock_test::DockTestHost;

constexpr double LimitMs = 20.0;
constexpr int All = 0xffff;

struct Tool
{
    int id;
    const char* picture;
    const char* label; // TOOL/ key
    int kind;
    int mask;
};

struct Toolbar
{
    int paletteId;
    const char* name;
    int toolbarId;
    int dockState;
    std::vector<Tool> tools;
};

// The four toolbars with their tools, as the main window adds them (the
// mode tool, which draws its own pictures, aside).
const Toolbar Toolbars[] = {
    {3615, "tbmain", 7420, DockState::TopToolbar,
     {{4002, "IDB_MAIN", "SELECT", 2, 6}, {4003, "IDB_LUPA", "ZOOM", 2, All}, {4004, "IDI_POSUN", "PAN", 2, All},
      {4001, "IDB_LUPAX", "FIT", 1, All}, {4005, "IDB_PRAVITKA", "RULERS", 1, All},
      {3754, "IDB_CUSTMARKS", "CUSTOMMARKSVAR", 1, All}, {4007, "IDB_IMPORT", "IMPORT", 0, All},
      {4008, "IDB_EXPORT", "EXPORT", 0, All}, {4021, "IDB_EXPORTSEP", "EXPORTSEPARATE", 0, All},
      {4009, "IDB_HELP", "HELP", 0, All}}},
    {3616, "tbfile", 7421, DockState::TopToolbar,
     {{3701, "IDB_NEWIMPO", "NEW", 0, All}, {3702, "IDB_OPENIMPO", "OPEN", 0, All},
      {3706, "IDB_OPENTEMP", "OPENTEMP", 0, All}, {3703, "IDB_SAVEIMPO", "SAVE", 0, All},
      {3709, "IDB_SAVETEMP", "SAVETEMP", 0, All}, {4018, "IDB_LASTIMPO", "LASTIMPO", 0, All},
      {4017, "IDB_LASTTEMP", "LASTTEMP", 0, All}}},
    {3617, "tbpal", 7422, DockState::TopToolbar,
     {{4019, "IDB_TPAGE", "PAGES", 1, 6}, {3101, "IDB_TSHEET", "SHEET", 1, All},
      {3109, "IDB_TPRESET", "PRESETS", 1, All}, {3125, "IDB_TTEMPLATES", "TEMPLATES", 1, All},
      {3102, "IDB_TMARKS", "MARKS", 1, All}, {3103, "IDB_TREPEAT", "REPEAT", 1, All},
      {3106, "IDB_TSCALE", "SCALE", 1, All}, {3118, "IDB_BACKSIDE", "BACKSIDE", 1, All},
      {3104, "IDB_TCORTHICK", "CORTHICK", 1, 4}, {3105, "IDB_TGROUPS", "GROUPS", 1, 4},
      {3122, "IDB_TPLATE", "PLATE", 1, 4}, {3110, "IDB_TMOREIMPO", "MOREIMPO", 1, 4},
      {3111, "IDB_TMOREASS", "MOREASS", 1, 4}, {3126, "IDB_ALIGN", "ALIGN", 1, All},
      {3112, "IDB_TCHECK", "CHECK", 1, All}, {3121, "IDB_DATAIMPORT", "DATAIMPORT", 1, All}}},
    {3614, "tbtools", 7419, DockState::Floating,
     {{4011, "IDB_DELEROW", "DELEROW", 0, All}, {4012, "IDB_DELECOL", "DELECOL", 0, All},
      {4013, "IDB_DUPLROW", "DUPLROW", 0, All}, {4014, "IDB_DUPLCOL", "DUPLCOL", 0, All},
      {4015, "IDB_DELEPOZ", "DELETE", 0, All}, {4010, "IDB_ROT", "ROT", 0, All}}},
};

struct Figures
{
    double median = 0;
    double p99 = 0;
    double max = 0;
    // The processor time of the slowest change: the rest of it was
    // waiting, for the X server or for a processor.
    double maxCpu = 0;
};

// Wall and processor milliseconds of each change.
Figures Summarise(const std::vector<std::pair<double, double>>& changes)
{
    std::vector<double> values;
    for (const auto& change : changes)
        values.push_back(change.first);
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)],
            values.back(), std::max_element(changes.begin(), changes.end())->second};
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        return StartKitForBench(settings.path);
    }

    int OnRun() override
    {
        auto* host = new DockTestHost;
        host->ShowAndPlace();
        ResetDockLayout();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        controller.GetSettings()->Anim = false;
        Palettes.controller = &controller;
        EditMode editMode;
        std::vector<wxFrPanel*> palettes;
        for (const Toolbar& spec : Toolbars)
            palettes.push_back(Build(host, spec, &controller, &editMode));
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        Settle();

        std::printf("%d changes of the editing mode per toolbar (1, 2, 4 in turn); median / 99%% / max ms\n",
                    runs);
        std::printf("%-8s %5s  %-26s  %-26s\n", "toolbar", "tools", "rebuilt", "rebuilt and painted");
        bool within = true;
        for (size_t t = 0; t < palettes.size(); ++t)
        {
            wxFrPanel* palette = palettes[t];
            const Figures rebuilt = Measure(palette, nullptr);
            const Figures painted = Measure(palette, palette->toolbar);
            std::printf("%-8s %5zu  %6.3f / %6.3f / %6.3f    %6.3f / %6.3f / %6.3f (processor %6.3f)  %s\n",
                        Toolbars[t].name, Toolbars[t].tools.size(), rebuilt.median, rebuilt.p99, rebuilt.max,
                        painted.median, painted.p99, painted.max, painted.maxCpu,
                        painted.max <= LimitMs ? "max within 20 ms" : "max OVER 20 ms");
            within = within && painted.max <= LimitMs;
        }

        Palettes.controller = nullptr;
        delete host;
        return within ? 0 : 1;
    }

private:
    static wxFrPanel* Build(DockTestHost* host, const Toolbar& spec, CProstredi* controller, EditMode* editMode)
    {
        auto* palette = new wxFrPanel(host, spec.paletteId, "Toolbar", spec.name, wxString(), 0, spec.dockState,
                                      controller, ContentFlag::Toolbar | ContentFlag::NoTitle, false, nullptr,
                                      false, 1, 0, false);
        auto* bar = new wxVAuiToolBar(palette->GetTPanel(), spec.toolbarId, controller, palette, editMode);
        palette->toolbar = bar;
        for (const Tool& tool : spec.tools)
        {
            const wxString key = wxString("TOOL/") + tool.label;
            const wxRBitmap picture = tool.id == 4004 ? wxRBitmap(tool.picture, wxRBitmap::IconResource{})
                                                      : wxRBitmap(tool.picture);
            if (!picture.IsOk())
                std::printf("no picture %s\n", tool.picture);
            const wxString tip = tool.id == 4008 ? wxString("TOOL/EXPORTTIP") : key + "TIP";
            bar->AddTool(tool.id, GetTextForKey(key), picture, GetTextForKey(tip), tool.kind, tool.mask);
        }
        bar->InitTools();
        palette->GetTPanel()->AddItem(bar, 0, true, false, All, 0, 0, All, false, false);
        palette->GetTPanel()->UpdateLayout(true);
        palette->SetPosition(wxPoint(300, 500));
        palette->Show();
        return palette;
    }

    // One palette's changes of mode: with a toolbar to paint, the time runs
    // until it has painted.
    Figures Measure(wxFrPanel* palette, wxWindow* paint)
    {
        static const int modes[] = {1, 2, 4};
        std::vector<std::pair<double, double>> times;
        for (int run = 0; run < runs + 3; ++run)
        {
            const double cpuStart = ThreadCpuMilliseconds();
            const auto start = Clock::now();
            palette->SetContentMode(modes[run % 3], 0);
            if (paint)
            {
                paint->Refresh();
                paint->Update();
            }
            const double ms = Milliseconds(Clock::now() - start);
            const double cpu = ThreadCpuMilliseconds() - cpuStart;
            // The first round warms the caches up.
            if (run >= 3)
                times.emplace_back(ms, cpu);
            Settle();
        }
        return Summarise(times);
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            Yield(true);
    }

    BenchSettingsFolder settings{"vlxbenchtoolbar"};
    int runs = 150;
};

} // namespace

wxIMPLEMENT_APP(BenchApp);
