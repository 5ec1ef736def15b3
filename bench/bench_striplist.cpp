// Measures the page list of a page strip showing a group of 2000 pages from
// 20 PDF files of 100 pages each, in a list window of 400 x 900 pixels:
// - one full paint in each grid mode (1 to 5), the thumbnails of the
//   thumbnail modes already in the cache, from the invalidation until the
//   paint handler has run;
// - one scroll step of 10 pixels (a wheel notch) in each grid mode, with
//   the paint it causes;
// - one rebuild of the list-mode rows of the group, all files folded and
//   all unfolded.
// The thumbnails are rendered beforehand by the PDF engine on this thread
// for every place the runs show. Needs a display (run under xvfb-run).
//
// Beside each paint's wall time it gives the processor time this thread
// spent in it and the X server's processor time over the runs (the server
// found as the other end of the program's X connection), and the machine's
// load at the start and the end: a paint far slower than its own work waited
// for the server or for a processor.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_striplist [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "CProstredi.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "EngineReply.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Nahledy.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PdfFunc.h"
#include "PdfiumLibrary.h"
#include "RecordingCommandSink.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "prewBMP.h"
#include "PageDrag.h"
#include "wxStrScroll.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <podofo/podofo.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace
{
namespace fs = std::filesystem;
constexpr double PaintLimitMs = 20.0;
constexpr double RebuildLimitMs = 50.0;
constexpr double DropLimitMs = 100.0;
constexpr int Files = 20;
constexpr int PagesPerFile = 100;
constexpr int ScrollSteps = 20;

struct Figures
{
    double median = 0;
    double max = 0;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.back()};
}

// The processor time the X server has used so far; -1 where it cannot be
// read (no X connection, or a server this program cannot see).
double XServerCpuMilliseconds()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return -1;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(gdk_x11_display_get_xdisplay(display)), SOL_SOCKET, SO_PEERCRED, &peer,
                   &size) != 0 ||
        peer.pid <= 0)
        return -1;
    std::ifstream stat("/proc/" + std::to_string(peer.pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name: the state is the third, the user
    // and system times in clock ticks the 14th and 15th.
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(name + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long user = 0;
    long system = 0;
    if (!(fields >> user >> system))
        return -1;
    return (user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// The X server's processor time a run over the runs measured since start
// (-1 when unknown).
double XServerShare(double start, int runs)
{
    const double now = XServerCpuMilliseconds();
    return start < 0 || now < 0 ? -1 : (now - start) / runs;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double one = -1;
    file >> one;
    return one < 0 ? std::string("unknown") : std::to_string(one).substr(0, 4);
}

// A file of A4 pages, each with a dark square.
void WritePdf(const fs::path& path)
{
    PoDoFo::PdfMemDocument document;
    for (int i = 0; i < PagesPerFile; ++i)
    {
        PoDoFo::PdfPage* page = document.CreatePage(PoDoFo::PdfRect(0, 0, 595, 842));
        PoDoFo::PdfPainter painter;
        painter.SetPage(page);
        painter.SetColor(0.1 * (i % 10), 0.2, 0.3);
        painter.Rectangle(50, 50, 300, 300);
        painter.Fill();
        painter.FinishPage();
    }
    document.Write(path.string().c_str());
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        InitWindowRegistry();
        BuildScaledSizes();
        BuildTextTable();
        if (!LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false))
            return false;
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        mainWindowReady = true;
        return true;
    }

    // Carries out the queued renders as the engine thread would and hands
    // their results to the cache; false when nothing was queued.
    bool RenderQueued()
    {
        std::vector<RecordingCommandSink::Entry>& entries = sink.Entries();
        if (entries.empty())
            return false;
        for (RecordingCommandSink::Entry& entry : entries)
        {
            replies.clear();
            engine.RunPreview(*entry.record);
            for (const EngineReply& reply : replies)
                if (reply.id == ReplyPreviewDone)
                    GetThumbnailCache().OnRenderDone(static_cast<int32_t>(reply.longValue),
                                                     reply.intValue != 0);
        }
        entries.clear();
        return true;
    }

    // Paints off screen until every thumbnail shown is in the cache.
    void FillCache(wxStrScroll& list)
    {
        for (int round = 0; round < 20; ++round)
        {
            wxBitmap bitmap(list.GetClientSize().x, list.GetClientSize().y, 24);
            wxMemoryDC dc(bitmap);
            list.DoPrepareDC(dc);
            list.PaintContent(dc);
            dc.SelectObject(wxNullBitmap);
            if (!RenderQueued())
                return;
        }
    }

    // From the invalidation until the paint handler has run: the wall time
    // and this thread's processor time.
    void TimedPaint(wxStrScroll& list, void (*change)(wxStrScroll&, int), int arg, std::vector<double>& wall,
                    std::vector<double>& cpu)
    {
        const int before = list.GetPaintCount();
        const double cpuStart = ThreadCpuMilliseconds();
        const auto start = Clock::now();
        change(list, arg);
        list.Refresh();
        list.Update();
        const auto giveUp = start + std::chrono::seconds(5);
        while (list.GetPaintCount() == before && Clock::now() < giveUp)
            Yield(true);
        failed = failed || list.GetPaintCount() == before;
        wall.push_back(Milliseconds(Clock::now() - start));
        cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    }

    static void PrintFigures(const std::vector<double>& wall, const std::vector<double>& cpu, double server)
    {
        const Figures w = Summarise(wall);
        const Figures c = Summarise(cpu);
        std::printf(" %.3f / %.3f | %.3f / %.3f | ", w.median, w.max, c.median, c.max);
        if (server < 0)
            std::printf("- |");
        else
            std::printf("%.1f |", server);
    }

    int OnRun() override
    {
        SetEngineReplyHandler([this](const EngineReply& reply) { replies.push_back(reply); });
        const fs::path folder = fs::temp_directory_path() / "vlx-bench-striplist";
        fs::create_directories(folder);
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        groups.AddGroup(0);
        PageGroup& group = groups.FindGroup(0);
        for (int f = 0; f < Files; ++f)
        {
            const fs::path path = folder / ("file" + std::to_string(f) + ".pdf");
            if (!fs::exists(path))
                WritePdf(path);
            for (int p = 1; p <= PagesPerFile; ++p)
            {
                SourcePage page(wxString::FromUTF8(path.string()), p);
                page.trimRect = FRect(0, 297, 210, 297);
                page.trimRectRounded = page.trimRect;
                page.trimRectFromFile = page.trimRect;
                page.trimRectFromFileRounded = page.trimRect;
                page.mediaRect = page.trimRect;
                page.mediaRectRounded = page.trimRect;
                if (p % 2 != 0)
                    page.SetTag(true, controller.GetCurrentMontaz()->GetPageAssignKey());
                page.selected = p % 7 == 0;
                group.pages.Add(page);
            }
        }

        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_striplist", wxPoint(0, 0), wxSize(440, 960));
        auto* list = new wxStrScroll(frame, 7833, &controller, 0, nullptr);
        list->SetSize(0, 0, 400, 900);
        frame->Show();
        const auto shown = Clock::now() + std::chrono::seconds(10);
        while (list->GetPaintCount() == 0 && Clock::now() < shown)
            Yield(true);

        std::printf("a group of %d pages from %d files, list window %d x %d, %d runs, load average %s\n",
                    Files * PagesPerFile, Files, list->GetClientSize().x, list->GetClientSize().y, runs,
                    LoadAverage().c_str());
        std::printf("wall: from the invalidation until the paint handler has run; CPU: this thread's "
                    "processor time in it;\nX server: its processor time over the runs, a run\n");
        std::printf("| mode | full paint wall median / max ms | CPU median / max ms | X server ms "
                    "| scroll step wall median / max ms | CPU median / max ms | X server ms |\n");
        bool over = false;
        for (int mode = 1; mode <= 5; ++mode)
        {
            list->SetZoom(mode);
            list->SetVirtualSize(list->GetContentSize());
            list->Scroll(0, 0);
            // Every place the runs show.
            for (int step = 0; step <= ScrollSteps; step += 5)
            {
                list->Scroll(0, step * GetHiDpiScaled(10));
                FillCache(*list);
            }
            list->Scroll(0, 0);
            std::vector<double> paints;
            std::vector<double> paintCpu;
            double server = XServerCpuMilliseconds();
            for (int run = 0; run < runs; ++run)
                TimedPaint(*list, [](wxStrScroll&, int) {}, 0, paints, paintCpu);
            const double paintServer = XServerShare(server, runs);
            std::vector<double> scrolls;
            std::vector<double> scrollCpu;
            server = XServerCpuMilliseconds();
            for (int run = 0; run < runs; ++run)
            {
                const int step = run % (2 * ScrollSteps);
                const int y = (step < ScrollSteps ? step + 1 : 2 * ScrollSteps - step - 1) * GetHiDpiScaled(10);
                TimedPaint(*list, [](wxStrScroll& l, int to) { l.Scroll(0, to); }, y, scrolls, scrollCpu);
            }
            const double scrollServer = XServerShare(server, runs);
            over = over || Summarise(paints).max > PaintLimitMs || Summarise(scrolls).max > PaintLimitMs;
            std::printf("| %d |", mode);
            PrintFigures(paints, paintCpu, paintServer);
            PrintFigures(scrolls, scrollCpu, scrollServer);
            std::printf("\n");
        }

        list->SetZoom(StripMode::Rows);
        std::vector<double> folded;
        std::vector<double> unfolded;
        for (int run = 0; run < runs; ++run)
        {
            group.changeStamp = -1;
            auto start = Clock::now();
            list->RebuildListRows();
            folded.push_back(Milliseconds(Clock::now() - start));
        }
        list->GetListView().SetAllExpanded(true, group, list->GetImpositionTag());
        for (int run = 0; run < runs; ++run)
        {
            group.changeStamp = -1;
            auto start = Clock::now();
            list->RebuildListRows();
            unfolded.push_back(Milliseconds(Clock::now() - start));
        }
        const Figures f = Summarise(folded);
        const Figures u = Summarise(unfolded);
        over = over || f.max > RebuildLimitMs || u.max > RebuildLimitMs;

        // A drop of every fourth page (500), the first of them dragged, five
        // places on; the recompute it asks for is not counted (the
        // controller has no window to recompute).
        list->SetZoom(StripMode::Big);
        list->SetVirtualSize(list->GetContentSize());
        list->Scroll(0, 0);
        std::vector<double> drops;
        int moved = 0;
        for (int run = 0; run < runs; ++run)
        {
            for (int i = 0; i < group.GetPageCount(); ++i)
            {
                SourcePage& page = *group.GetPageAt(i);
                page.selected = i % 4 == 0;
                page.current = false;
            }
            group.SetCurrentPage(0);
            wxStranaObject data(list);
            const wxStranaObject::Record record = wxStranaObject::MakeRecord(0, group.groupId, false);
            data.SetData(record.size(), record.data());
            const wxRect cell = list->GetCellRect(5);
            const auto start = Clock::now();
            list->DropPages(wxPoint(cell.x - 1, cell.y + 3), data);
            drops.push_back(Milliseconds(Clock::now() - start));
            moved = group.CountSelectedPages();
        }
        const Figures d = Summarise(drops);
        over = over || d.max > DropLimitMs;
        std::printf("list-mode rebuild, files folded (%d rows): median %.3f ms  max %.3f ms\n", Files, f.median,
                    f.max);
        std::printf("list-mode rebuild, files unfolded (%d rows): median %.3f ms  max %.3f ms\n",
                    list->GetListView().GetRowCount(), u.median, u.max);
        std::printf("drop of %d selected pages: median %.3f ms  max %.3f ms\n", moved, d.median, d.max);
        std::printf("%s\n", over ? "OVER the limits (20 ms a paint or step, 50 ms a rebuild, 100 ms a drop)"
                                 : "within the limits (20 ms a paint or step, 50 ms a rebuild, 100 ms a drop)");
        if (failed)
            std::printf("some runs did not repaint the list\n");
        std::printf("load average at the end %s\n", LoadAverage().c_str());

        // Now, while the document the list shows still exists.
        delete frame;
        for (RecordingCommandSink::Entry& entry : sink.Entries())
            static_cast<prewBMP*>(entry.record->object)->ClearBusy();
        GetThumbnailCache().CancelAll();
        SetEngineReplyHandler(nullptr);
        return failed || over ? 1 : 0;
    }

private:
    int runs = 100;
    bool failed = false;
    RecordingCommandSink sink;
    ScopedCommandQueue queue{&sink};
    PdfFunc engine;
    std::vector<EngineReply> replies;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
