// Measures building the mode tool's five pictures (the bases loaded, the
// label font chosen and the labels drawn) as the main toolbar does when it
// is made: on a first start, with no remembered fonts, the three candidate
// faces are fitted by drawing and scanning the labels and written to the
// settings; on a later start the remembered fonts are read and the labels
// drawn at once. The process's first build, which also loads fontconfig's
// configuration and the faces, is reported apart and counts against the
// first-start target. The settings live in a temporary folder of the
// program's own. Needs a display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_modetool [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxVAuiToolBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace
{


constexpr double FirstStartLimitMs = 200.0;
constexpr double CachedStartLimitMs = 20.0;

void ForgetFonts()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/FType");
}

struct Figures
{
    double median = 0;
    double max = 0;
};

Figures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        return true;
    }

    int OnRun() override
    {
        InitWindowRegistry();
        BuildTextTable();
        if (!LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false))
        {
            std::fprintf(stderr, "bench_modetool: the English language file cannot be read\n");
            return 2;
        }
        auto* frame = new wxFrame(nullptr, wxID_ANY, "mode tool");
        EditMode editMode;
        // The main window has drawn text before it makes its toolbars: the
        // toolkit's first text, which loads fontconfig and Pango, is timed
        // apart.
        const Clock::time_point warm = Clock::now();
        {
            wxBitmap bitmap(40, 20, 24);
            wxMemoryDC dc(bitmap);
            dc.SetFont(frame->GetFont());
            dc.DrawText("Mode", 0, 0);
        }
        warmUpMs = Milliseconds(Clock::now() - warm);
        // The process's first build: the main toolbar made with an empty
        // settings folder, as on the very first start of the program.
        const Clock::time_point made = Clock::now();
        auto* bar = new wxVAuiToolBar(frame, 7420, nullptr, nullptr, &editMode);
        constructorMs = Milliseconds(Clock::now() - made);

        auto timed = [bar]()
        {
            const Clock::time_point start = Clock::now();
            bar->BuildModeBitmaps();
            return Milliseconds(Clock::now() - start);
        };

        std::vector<double> first;
        std::vector<double> cached;
        for (int i = 0; i < runs; ++i)
        {
            ForgetFonts();
            first.push_back(timed());
            cached.push_back(timed());
        }
        const bool fitted = bar->GetModeBitmaps().size() == 5;
        frame->Destroy();

        const Figures f = Summarise(first);
        const Figures c = Summarise(cached);
        std::printf("mode tool pictures, %d runs each\n", runs);
        std::printf("| start | median ms | max ms | target ms |\n| --- | --- | --- | --- |\n");
        std::printf("| the toolkit's first text (not judged) | %.2f | | |\n", warmUpMs);
        std::printf("| process's first (the main toolbar made) | %.2f | | %.0f |\n", constructorMs,
                    FirstStartLimitMs);
        std::printf("| first start (no remembered fonts) | %.2f | %.2f | %.0f |\n", f.median, f.max,
                    FirstStartLimitMs);
        std::printf("| later start (remembered fonts) | %.2f | %.2f | %.0f |\n", c.median, c.max,
                    CachedStartLimitMs);
        const bool within = fitted && constructorMs <= FirstStartLimitMs && f.median <= FirstStartLimitMs &&
                            c.median <= CachedStartLimitMs;
        if (!within)
            std::printf("over a target\n");
        return within ? 0 : 1;
    }

    double warmUpMs = 0;
    double constructorMs = 0;

private:
    int runs = 20;
};

} // namespace

// The settings go to a folder of the benchmark's own, set before the
// toolkit or the settings store start.
int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "vlxbenchmodetool-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
    {
        std::perror("bench_modetool: temporary folder");
        return 2;
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    auto* app = new BenchApp;
    wxApp::SetInstance(app);
    int result = wxEntry(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
