// Measures the font dialog as the user meets it: from the request until the
// dialog's first paint on DejaVu Sans (at most 300 ms); from selecting
// another face until its sample and character map have painted (at most
// 150 ms); and one page of scrolling in the character map until it has
// painted (at most 30 ms). The GUI thread runs the toolkit's own event
// loop; the engine's style answer is given at once. Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_fontdlg [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "FontQuery.h"
#include "KitState.h"
#include "TextTable.h"
#include "wxFDialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>

namespace
{


// A face missing, a paint that never came, or a figure over its limit.
bool benchFailed = false;

// Counts the paint events of a window.
class PaintCounter
{
public:
    explicit PaintCounter(wxWindow* window)
    {
        window->Bind(wxEVT_PAINT,
                     [this](wxPaintEvent& event)
                     {
                         ++count;
                         event.Skip();
                     });
    }
    int count = 0;
};

// Runs the event loop until done; false after five seconds.
bool LoopUntil(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        BuildTextTable();
        SetGuiThreadId(std::this_thread::get_id());
        faces = ListFontFamilies();
        for (const char* needed : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif"})
            if (faces.Index(needed) == wxNOT_FOUND)
            {
                std::printf("face %s is not installed\n", needed);
                failed = true;
                return false;
            }
        // The program's main window is up before any font dialog opens.
        frame = new wxFrame(nullptr, wxID_ANY, "bench_fontdlg", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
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
        double firstOpening = 0.0;
        std::vector<double> opening;
        std::vector<double> switching;
        std::vector<double> scrolling;
        const char* others[] = {"DejaVu Serif", "Liberation Sans", "Liberation Serif", "DejaVu Sans"};
        for (int run = 0; run < runs && !failed; ++run)
        {
            const Clock::time_point asked = Clock::now();
            wxFontDialArr request(faces, "DejaVu Sans", 10.0, FontStyleNormal, FontWeightNormal, true, "Font", "");
            request.CreateDialog();
            wxFDialog* dialog = request.dialog;
            PaintCounter dialogPaints(dialog);
            PaintCounter mapPaints(dialog->GetCharMap());
            PaintCounter samplePaints(dialog->GetSamplePanel());
            dialog->OnStyleProbeReply("DejaVu Sans", 15);
            dialog->Show();
            if (!LoopUntil([&] { return dialogPaints.count > 0 || mapPaints.count > 0; }))
                failed = true;
            // The process's first dialog loads the faces and is reported
            // apart.
            if (run == 0)
                firstOpening = Milliseconds(Clock::now() - asked);
            else
                opening.push_back(Milliseconds(Clock::now() - asked));
            LoopUntil([&] { return mapPaints.count > 0 && samplePaints.count > 0; });

            for (const char* other : others)
            {
                const int mapBefore = mapPaints.count;
                const int sampleBefore = samplePaints.count;
                const Clock::time_point chosen = Clock::now();
                wxListBox* list = dialog->GetFaceList();
                list->SetSelection(list->FindString(other));
                wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
                selected.SetEventObject(list);
                list->ProcessWindowEvent(selected);
                dialog->OnStyleProbeReply(other, 15);
                if (!LoopUntil([&] { return mapPaints.count > mapBefore && samplePaints.count > sampleBefore; }))
                    failed = true;
                switching.push_back(Milliseconds(Clock::now() - chosen));
            }

            wxCharMap* map = dialog->GetCharMap();
            LoopUntil([] { return !wxTheApp->Pending(); });
            for (int page = 0; page < 10; ++page)
            {
                const int before = mapPaints.count;
                const Clock::time_point scrolled = Clock::now();
                map->Scroll(0, map->GetViewStart().y + map->GetClientSize().y);
                map->UpdateMeasurements();
                map->Refresh();
                map->Update();
                if (!LoopUntil([&] { return mapPaints.count > before; }))
                    failed = true;
                scrolling.push_back(Milliseconds(Clock::now() - scrolled));
            }
            dialog->Hide();
            delete dialog;
            request.dialog = nullptr;
        }
        std::printf("font dialog, %d runs; the first opening took %.3f ms\n", runs, firstOpening);
        bool within = Report("open on DejaVu Sans until first paint", opening, 300.0);
        within = Report("another face until sample and map painted", switching, 150.0) && within;
        within = Report("character map one page until painted", scrolling, 30.0) && within;
        if (!within || firstOpening > 300.0)
            failed = true;
        frame->Destroy();
        ExitMainLoop();
    }

    int runs = 10;
    wxFrame* frame = nullptr;
    bool failed = false;
    wxArrayString faces;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    const int code = wxEntry(argc, argv);
    return code != 0 || benchFailed ? 1 : 0;
}
