// Measures the templates palette over 100 templates (the program writes one
// template job and 100 copies of it into the temporary folder, and stores
// them in the settings with summaries of five layout kinds):
// - reading the "/Templates" group of 100 entries, writing it unchanged
//   (the compare that leaves the store untouched) and writing it with a new
//   order (the whole group rewritten); at most 50 ms each;
// - one pass of a template checker over the 100 unchanged files, on this
//   thread with the real file system; at most 20 ms;
// - opening the palette with the information panels shown, from the
//   palette command's builder until the list's first paint; at most 300 ms;
// - one drag-over step of the list, the insertion marker moving between two
//   tiles with the repaints it asks for done at once; at most 5 ms.
// The program exits with 1 when the slowest run of a step is over its
// limit. Needs a display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_templates [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "DisplayScale.h"
#include "FileStamp.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "PredvolbyData.h"
#include "TemplCont.h"
#include "TemplThread.h"
#include "TemplateCheckers.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"
#include "wxTemplPanel.h"
#include "wxTemplScroll.h"
#include "wxTemplates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace
{

constexpr int Templates = 100;
constexpr double StoreLimitMs = 50.0;
constexpr double PassLimitMs = 20.0;
constexpr double OpenLimitMs = 300.0;
constexpr double DragLimitMs = 5.0;

bool benchFailed = false;
wxString settingsFolder;

// The checker's side of a list: the published entries in, posts counted.
class PassOwner : public TemplCheckOwner
{
public:
    void CopyPublishedEntries(TemplContArray& out) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        out.Append(published);
    }
    void PostTemplateUpdate(const TemplCont&) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++posted;
    }
    TemplContArray published;
    int posted = 0;

private:
    std::mutex m_lock;
};

// The summaries of five kinds of template, so that the information panels
// draw every colour and both line forms.
void Summarise(TemplCont& entry, int i)
{
    switch (i % 5)
    {
    case 0: // a 4 x 2 n-up grid
        entry.state = 1;
        entry.layoutFlags = TemplNup | TemplGrid | TemplNotCutStack;
        entry.rows = 4;
        entry.columns = 2;
        break;
    case 1: // a booklet
        entry.state = 1;
        entry.layoutFlags = TemplBooklet | TemplGrid | TemplNotCutStack;
        entry.rows = 1;
        entry.columns = 2;
        break;
    case 2: // a free layout of 7 positions, one-sided
        entry.state = 1;
        entry.layoutFlags = TemplNup | TemplFree | TemplNotCutStack;
        entry.rows = 7;
        entry.columns = 1;
        entry.oneSided = true;
        break;
    case 3: // a cut stack
        entry.state = 1;
        entry.layoutFlags = TemplNup | TemplGrid | TemplCutStack;
        entry.rows = 3;
        entry.columns = 3;
        break;
    default: // three impositions of mixed kinds, with pages
        entry.state = 2;
        entry.layoutFlags = TemplNup | TemplBooklet | TemplGrid | TemplNotCutStack | TemplWithPages;
        entry.rows = 3;
        entry.columns = 1;
        break;
    }
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 3);
        if (!StartKitForBench(settingsFolder))
            return false;
        BuildScaledSizes();
        SetGuiThreadId(std::this_thread::get_id());
        return true;
    }

    int OnRun() override
    {
        auto* host = new dock_test::DockTestHost;
        host->ShowAndPlace();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        controller.GetSettings()->TemplatesInfo = 7;
        bool within = WriteTemplates(controller);
        if (within)
        {
            within = MeasureStore() && within;
            within = MeasurePass(controller) && within;
            within = MeasurePalette(*host, controller) && within;
        }
        benchFailed = !within;
        delete host;
        return 0;
    }

private:
    // One template job written by the controller, then copied: 100 files
    // of the same size, each under its own name and time.
    bool WriteTemplates(CProstredi& controller)
    {
        const wxString folder = settingsFolder + "/templates";
        wxMkdir(folder);
        const wxString first = folder + "/template000.vlx";
        if (!controller.SaveToFile(false, first, "template000.vlx", false, false, true, false))
        {
            std::printf("the template job could not be written\n");
            return false;
        }
        TemplContArray entries;
        for (int i = 0; i < Templates; ++i)
        {
            const wxString path = folder + wxString::Format("/template%03d.vlx", i);
            if (i > 0 && !wxCopyFile(first, path))
            {
                std::printf("the template files could not be copied\n");
                return false;
            }
            TemplCont entry(nullptr, wxString::Format("Template %d", i));
            entry.path = path;
            entry.order = i;
            entry.tileId = TemplFirstTileId + i;
            Summarise(entry, i);
            uint64_t size = 0;
            int64_t time = 0;
            int32_t type = 0;
            if (!GetFileStamp(path, size, time, type))
                return false;
            entry.fileTime = time;
            entry.fileSize = static_cast<int64_t>(size);
            entries.Add(entry);
        }
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        UConfig::WriteTemplates(store, entries);
        stored = entries;
        return true;
    }

    bool MeasureStore()
    {
        std::vector<double> reads, unchanged, rewrites;
        TemplContArray reordered = stored;
        for (size_t i = 0; i < reordered.GetCount(); ++i)
            reordered[i].order = static_cast<int32_t>(reordered.GetCount() - 1 - i);
        bool right = true;
        for (int run = 0; run < runs; ++run)
        {
            // Each from opening the settings handle until it has closed, so
            // that a write includes putting the settings file in place.
            {
                TemplContArray read;
                const Clock::time_point start = Clock::now();
                {
                    UConfig store(ConfigAppName, ConfigVendorName, wxString());
                    store.ReadTemplates(read);
                }
                reads.push_back(Milliseconds(Clock::now() - start));
                right = right && read.GetCount() == static_cast<size_t>(Templates);
            }
            const TemplContArray& written = run % 2 == 0 ? reordered : stored;
            {
                // Another order each run: the whole group is written again.
                const Clock::time_point start = Clock::now();
                {
                    UConfig store(ConfigAppName, ConfigVendorName, wxString());
                    UConfig::WriteTemplates(store, written);
                }
                rewrites.push_back(Milliseconds(Clock::now() - start));
            }
            {
                // The list just written, again: compared, not written.
                const Clock::time_point start = Clock::now();
                {
                    UConfig store(ConfigAppName, ConfigVendorName, wxString());
                    UConfig::WriteTemplates(store, written);
                }
                unchanged.push_back(Milliseconds(Clock::now() - start));
            }
        }
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        UConfig::WriteTemplates(store, stored);
        if (!right)
            std::printf("the group did not read back as %d entries\n", Templates);
        std::printf("\"/Templates\" group of %d entries, %d runs\n", Templates, runs);
        bool within = Report("read the group", reads, StoreLimitMs);
        within = Report("write it unchanged (compare only)", unchanged, StoreLimitMs) && within;
        within = Report("write it in a new order (rewritten)", rewrites, StoreLimitMs) && within;
        return within && right;
    }

    bool MeasurePass(CProstredi& controller)
    {
        PassOwner owner;
        owner.published.Append(stored);
        auto checker = std::make_shared<TemplThread>(&owner, controller.GetProgramPath());
        checker->RequestReload(true, false);
        // The first pass copies the published entries.
        checker->RunPass();
        std::vector<double> passes;
        for (int run = 0; run < runs; ++run)
        {
            const Clock::time_point start = Clock::now();
            checker->RunPass();
            passes.push_back(Milliseconds(Clock::now() - start));
        }
        checker->Stop();
        TemplatesStop = false;
        const bool quiet = owner.posted == 0 && checker->GetSnapshotCount() == static_cast<size_t>(Templates);
        if (!quiet)
            std::printf("the checker posted %d changes over %zu entries; the files should be unchanged\n",
                        owner.posted, checker->GetSnapshotCount());
        std::printf("checker pass over %d unchanged templates, %d runs\n", Templates, runs);
        return Report("one pass", passes, PassLimitMs) && quiet;
    }

    // Until the checkers of the palettes closed before have ended, so that
    // a run does not meet the last one's.
    static void WaitForCheckers()
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (RunningTemplateCheckers() > 0 && Clock::now() < giveUp)
            wxMilliSleep(1);
    }

    bool MeasurePalette(dock_test::DockTestHost& host, CProstredi& controller)
    {
        std::vector<double> opens;
        bool right = true;
        for (int run = 0; run < runs; ++run)
        {
            WaitForCheckers();
            // Where the operator left it: floating, 600 pixels high, so that
            // a few tiles show (a first opening without a placement is
            // lower than one tile).
            controller.panelplacements.SetPanelPlacement(wxS("templates"), wxRect(300, 100, 260, 600),
                                                         DockState::Floating, SizeState::Normal, 0, false, 0,
                                                         -1, wxSize(0, 0));
            painted = false;
            const Clock::time_point start = Clock::now();
            wxTemplates* palette = BuildTemplatesPalette(&host, &controller, 7);
            wxTemplScroll* list = palette ? palette->GetList() : nullptr;
            if (!list)
            {
                std::printf("the palette did not open\n");
                return false;
            }
            // The last palette stays open for the drag-over steps: the flag
            // outlives the loop.
            list->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                painted = true;
                event.Skip();
            });
            if (!palette->IsShown())
                palette->Show();
            const auto giveUp = Clock::now() + std::chrono::seconds(5);
            while (!painted && Clock::now() < giveUp)
                Yield(true);
            opens.push_back(Milliseconds(Clock::now() - start));
            if (run == 0)
                std::printf("palette %d x %d, list %d x %d\n", palette->GetSize().x, palette->GetSize().y,
                            list->GetClientSize().x, list->GetClientSize().y);
            right = right && painted && list->GetEntryCount() == static_cast<size_t>(Templates) &&
                    list->GetEntries()[0].tile && list->GetEntries()[0].tile->GetInfo();
            if (run + 1 < runs)
            {
                palette->Destroy();
                while (Pending())
                    Dispatch();
                ProcessIdle();
            }
        }
        if (!right)
            std::printf("the palette did not paint, or not with %d tiles and their information\n", Templates);
        const double later = opens.size() > 1 ? *std::max_element(opens.begin() + 1, opens.end()) : 0.0;
        std::printf("templates palette, %d templates, information shown, %d runs (the first %.3f ms, the slowest "
                    "later one %.3f ms)\n",
                    Templates, runs, opens.empty() ? 0.0 : opens.front(), later);
        bool within = Report("open until the list's first paint", opens, OpenLimitMs) && right;

        auto* palette = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId));
        if (!palette)
            return false;
        within = MeasureDragOver(*palette->GetList()) && within;
        palette->Destroy();
        while (Pending())
            Dispatch();
        ProcessIdle();
        WaitForCheckers();
        return within;
    }

    bool MeasureDragOver(wxTemplScroll& list)
    {
        // Two places between tiles in the visible part, clear of the edge
        // zones that scroll instead.
        std::vector<wxPoint> points;
        for (size_t i = 1; i < list.GetEntryCount() && points.size() < 2; ++i)
        {
            const wxWindow* tile = list.GetEntries()[i].tile;
            const int y = tile->GetPosition().y + 1;
            if (y > list.GetEdgeZone() && y < list.GetClientSize().y - list.GetEdgeZone())
                points.push_back(wxPoint(10, y));
        }
        if (points.size() < 2)
        {
            std::printf("the list shows fewer than two tiles between its edge zones\n");
            return false;
        }
        std::vector<double> steps;
        bool moved = true;
        for (int run = 0; run < runs * 10; ++run)
        {
            const wxPoint& point = points[static_cast<size_t>(run % 2)];
            const wxRect before = list.GetMarkerRect();
            const Clock::time_point start = Clock::now();
            list.OnDragOver(point);
            steps.push_back(Milliseconds(Clock::now() - start));
            moved = moved && list.GetMarkerRect() != before;
            while (Pending())
                Dispatch();
        }
        list.ClearMarker();
        if (!moved)
            std::printf("the marker did not move at every step\n");
        std::printf("drag-over steps in the list of %d templates, %d runs\n", Templates, runs * 10);
        return Report("one drag-over step, the marker moved", steps, DragLimitMs) && moved;
    }

    int runs = 20;
    TemplContArray stored;
    bool painted = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // The palette writes the list and its placement when it goes: into a
    // settings folder of the benchmark's own, never the user's.
    settingsFolder = wxFileName::CreateTempFileName("vlxbench");
    wxRemoveFile(settingsFolder);
    wxMkdir(settingsFolder);
    setenv("HOME", settingsFolder.utf8_str(), 1);
    const int code = wxEntry(argc, argv);
    wxFileName::Rmdir(settingsFolder, wxPATH_RMDIR_RECURSIVE);
    return code != 0 || benchFailed ? 1 : 0;
}
