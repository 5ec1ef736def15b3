// Measures one full sweep of the controller's interface update after a
// change of the imposition. The job holds a 16-up imposition (a 4 x 4 grid)
// with ten custom marks, one of them selected in the custom-mark tool, so
// that the marks' controls are refreshed as well; every control of the
// sweep's id lists is registered as the control kit's control of its kind
// (number fields, check boxes, choices, text panels, colour and show-on
// labels, the booklet-alternation toggle, buttons for the enabled states),
// the marks-details palette 3619 is a real palette of the test host, and
// the main toolbar with its export tool is built as the main window builds
// it. Each run changes the imposition (a margin and the plate alternate, so
// that values, checks and enabled states really change) and times
// CProstredi::UpdateToolbars until it returns. The target is at most 10 ms,
// judged on the 99th percentile; the program exits with 1 when it is over.
// The toolkit's events are handled between runs, outside the measurement.
// Needs a display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_ctlupdate [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "DockTestHost.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "EditMode.h"
#include "InterfaceUpdates.h"
#include "KitPictures.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MainToolbars.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxRBitmap.h"
#include "wxTextPanel.h"
#include "wxWrapText.h"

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
#include <wx/panel.h>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double LimitMs = 10.0;

// The main window the controller drives: runs the sweep.
class SweepWindow : public StubMainWindow
{
public:
    explicit SweepWindow(wxFrame* frame) : StubMainWindow(frame) { toolState = 4; }
    void UpdateUnitControls() override { ::UpdateUnitControls(*controller, nullptr); }
    void UpdateInterfaceState(bool force) override { UpdateInterfaceControls(*controller, force); }

    CProstredi* controller = nullptr;
};

struct Range
{
    int first, last;
};

// The ids the sweep reads, by the kind of control that stands there.
const Range numberIds[] = {{6749, 6781}, {6761, 6774}, {6784, 6806}, {6818, 6824}, {6827, 6857}, {7813, 7817}};
const Range checkIds[] = {{3820, 3833}, {6501, 6511}, {6513, 6523}, {6530, 6530}, {6536, 6564}, {6566, 6654},
                          {6697, 6697}, {6864, 6885}, {6893, 6936}, {7448, 7448}, {7533, 7533}, {7797, 7802}};
const Range choiceIds[] = {{6657, 6668}, {6675, 6675}};
const Range buttonIds[] = {{6695, 6696}, {6746, 6747}, {6960, 6963}, {6982, 6989}, {7012, 7012}, {7022, 7022},
                           {7376, 7378}, {7793, 7796}};
const Range textPanelIds[] = {{7020, 7027}};
const Range labelIds[] = {{7002, 7003}, {6971, 6971}};
const Range showOnIds[] = {{6702, 6710}};

bool Taken(int id) { return LookupWindow(id) != nullptr; }

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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
        auto* host = new dock_test::DockTestHost;
        host->ShowAndPlace();
        SweepWindow window(host);
        auto controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        window.controller = controller.get();
        Prepare(*controller);
        EditMode editMode;
        MainToolbars toolbars(host, controller.get(), &editMode);
        toolbars.Build(ToolbarPaletteId::Main, 4);
        const int controls = RegisterControls(*host, *controller);

        std::vector<double> times;
        Montaz& m = *controller->GetCurrentMontaz();
        for (int run = 0; run < runs; ++run)
        {
            m.impomarginleft = run % 2 ? 5.0 : 7.5;
            m.plate = run % 3 == 0;
            controller->exportsetting.Split = run % 4 == 0;
            const Clock::time_point start = Clock::now();
            controller->UpdateToolbars(0);
            times.push_back(Milliseconds(Clock::now() - start));
            for (int i = 0; i < 3; ++i)
                Yield(true);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        std::printf("one sweep, %d controls, 16-up with 10 custom marks, %d runs: median %.3f ms, 99th percentile "
                    "%.3f ms, slowest %.3f ms (limit %.0f ms)\n",
                    controls, runs, median, p99, times.back(), LimitMs);
        controller.reset();
        host->Destroy();
        Yield(true);
        return p99 <= LimitMs ? 0 : 1;
    }

private:
    static void Prepare(CProstredi& controller)
    {
        PageGroups& groups = static_cast<DocumentData&>(controller.GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        controller.GetDocument().SetMode(4, true);
        Montaz& m = *controller.GetCurrentMontaz();
        m.SetGridSize(4, 4, false, nullptr);
        CustomMarks& marks = m.GetKrizky().GetCustomMarks();
        const int kinds[] = {CustomMark::KindText, 2, 4, 8, 128, CustomMark::KindText, 2, 64, 512, 1024};
        int id = 0;
        for (int kind : kinds)
        {
            CustomMark mark(kind);
            mark.id = ++id;
            marks.AddLoadedMark(mark);
        }
        marks.SelectMark(0, false, false);
    }

    // Every id of the lists gets the control of its kind; the palette 3619
    // holds the marks-details controls. Answers how many were registered.
    static int RegisterControls(wxWindow& host, CProstredi& controller)
    {
        auto* details = new wxFrPanel(&host, 3619, wxS("details"), wxS("details"), wxString(), 0,
                                      DockState::Floating, &controller, 0, false, nullptr, false, 1, 0, false);
        wxWindow* inDetails = details->GetTPanel();
        auto* panel = new wxPanel(&host, wxID_ANY);
        int count = 0;
        auto parentOf = [&](int id) -> wxWindow*
        {
            return (id >= 6784 && id <= 6806) || (id >= 6818 && id <= 6824) || (id >= 6893 && id <= 6936) ||
                           (id >= 6702 && id <= 6710) || id == 6971
                       ? inDetails
                       : panel;
        };
        auto each = [&](const auto& ranges, auto make)
        {
            for (const Range& r : ranges)
                for (int id = r.first; id <= r.last; ++id)
                    if (!Taken(id))
                    {
                        make(parentOf(id), id);
                        ++count;
                    }
        };
        each(numberIds, [](wxWindow* p, int id) { new SpinText(p, id, UnitMillimetre, 3, 60, true, true); });
        each(checkIds, [](wxWindow* p, int id)
             { new wxVCheckBox(p, id, wxS("check"), wxDefaultPosition, wxDefaultSize, 0, true); });
        wxArrayString items;
        for (const char* item : {"one", "two", "three"})
            items.Add(wxString::FromAscii(item));
        each(choiceIds,
             [&](wxWindow* p, int id) { new wxVChoice(p, id, wxDefaultPosition, wxDefaultSize, items, 0, true); });
        each(buttonIds, [](wxWindow* p, int id)
             { new wxVButton(p, id, wxS("button"), wxDefaultPosition, wxDefaultSize, 0, true); });
        each(textPanelIds, [](wxWindow* p, int id) { new wxTextPanel(p, id, wxS("values"), 2, false, 0, true); });
        each(labelIds, [](wxWindow* p, int id) { new wxWrapText(p, id, wxS("label"), true); });
        each(showOnIds, [](wxWindow* p, int id)
             { new wxVButton(p, id, wxS("show on"), wxDefaultPosition, wxDefaultSize, 0, true); });
        new wxVBitmapToggleButton(panel, 6512, wxRBitmap(wxS("BOOKLETALTER")), wxDefaultPosition, wxDefaultSize, 0,
                                  true);
        ++count;
        details->ShowPanel(true, false, wxDefaultPosition);
        return count;
    }

    BenchSettingsFolder settings{"vlxbenchctlupdate"};
    int runs = 300;
};

} // namespace

wxIMPLEMENT_APP(BenchApp);
