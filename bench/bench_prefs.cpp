// Measures the preferences dialog and the shortcut editor as the user meets
// them:
// - opening the preferences with 20 language files in the program folder
//   and saved mark sets ("Marks.vlx") of 50 sets, until its first paint (at
//   most 300 ms);
// - opening the shortcut editor until its first paint (at most 300 ms);
// - the editor's owner label after a key press (at most 5 ms), over keys
//   owned in the main window, in the page list, in neither, and unbindable;
// - one full paint of the editor's list of available commands (at most
//   10 ms), scrolled to its top, its middle and its end.
// Settings and files live in a folder of the benchmark's own. Needs a
// display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_prefs [--runs N]

#include "AccFunctions.h"
#include "Accel.h"
#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "CommandTable.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "Krizky.h"
#include "Predvolby.h"
#include "PredvolbyData.h"
#include "VDataFile.h"
#include "wxAcc.h"
#include "wxAccScrl.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace
{

constexpr int LanguageFiles = 20;
constexpr int MarkSets = 50;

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

// Shows the window and waits for its first paint; false when none came.
bool ShowUntilPainted(wxWindow& window)
{
    int paints = 0;
    window.Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    window.Show();
    return LoopUntil([&] { return paints > 0; });
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 3);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "program");
        std::filesystem::create_directories(folder / "data");
        if (!StartKitForBench(wxString::FromUTF8(folder.string())))
            return false;
        SetGuiThreadId(std::this_thread::get_id());
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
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
    // Twenty language files of the English file's size, each named by its
    // own marker line.
    void WriteLanguageFiles()
    {
        std::ifstream in(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", std::ios::binary);
        std::stringstream english;
        english << in.rdbuf();
        std::string body = english.str();
        body = body.substr(body.find('\n') + 1);
        for (int i = 0; i < LanguageFiles; ++i)
        {
            const std::string code = i == 0 ? std::string("EN") : std::string{char('A' + i / 26), char('A' + i % 26)};
            std::ofstream out(folder / "program" / ("Vorlex" + code + ".lng"), std::ios::binary);
            out << "[lang=Language " << i << "]\n" << body;
        }
    }

    // Saved mark sets written the way the program writes them.
    bool WriteMarkSets()
    {
        VDataFile file(wxString::FromUTF8((folder / "data" / "Marks.vlx").string()), true);
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(1, JobFile::TagKind);
        file.PutUInt(1, JobFile::TagLengthUnit);
        file.PutUInt(5, JobFile::TagLineUnit);
        file.EndBlock();
        for (int i = 0; i < MarkSets; ++i)
        {
            Krizky set;
            set.Save(file, wxString::Format("Mark set %d", i), 4, false);
        }
        return file.Close();
    }

    std::unique_ptr<CProstredi> MakeController()
    {
        auto controller =
            std::make_unique<CProstredi>(wxString::FromUTF8((folder / "program").string()), nullptr, true);
        controller->SetUserDataPath(wxString::FromUTF8((folder / "data").string()));
        controller->GetSettings()->SetLanguage("EN");
        return controller;
    }

    void MeasurePreferences()
    {
        WriteLanguageFiles();
        if (!WriteMarkSets())
        {
            std::printf("the saved mark sets were not written\n");
            failed = true;
            return;
        }
        auto controller = MakeController();
        std::vector<double> opening;
        bool opened = true;
        for (int run = 0; run < runs && opened; ++run)
        {
            const Clock::time_point asked = Clock::now();
            auto dialog = std::make_unique<Predvolby>(frame, controller.get(), wxS("Preferences"));
            opened = ShowUntilPainted(*dialog);
            opening.push_back(Milliseconds(Clock::now() - asked));
            auto* marks = dynamic_cast<wxChoice*>(dialog->FindWindow(Predvolby::IdDefaultMarks));
            // "No marks" and the sets.
            if (marks == nullptr || marks->GetCount() != static_cast<unsigned>(MarkSets + 1))
            {
                std::printf("the default marks list has %u entries\n", marks ? marks->GetCount() : 0u);
                opened = false;
            }
            dialog->Hide();
            dialog.reset();
            LoopUntil([] { return !wxTheApp->Pending(); });
        }
        std::printf("preferences, %d language files, %d saved mark sets\n", LanguageFiles, MarkSets);
        failed = !Report("open until first paint", opening, 300.0) || !opened || failed;
    }

    void MeasureShortcutEditor()
    {
        auto controller = MakeController();
        AccFunctions ids;
        BuildCommandTable(ids, true);
        Accel program{AccelBindings(), AccelBindings()};
        program.SetDefaults(ids);

        std::vector<double> opening;
        bool opened = true;
        for (int run = 0; run < runs && opened; ++run)
        {
            const Clock::time_point asked = Clock::now();
            auto dialog = std::make_unique<wxAcc>(frame, &program, controller.get());
            opened = ShowUntilPainted(*dialog);
            opening.push_back(Milliseconds(Clock::now() - asked));
            dialog->Hide();
            dialog.reset();
            LoopUntil([] { return !wxTheApp->Pending(); });
        }
        std::printf("shortcut editor, %zu commands\n", ids.ids.size());
        failed = !Report("open until first paint", opening, 300.0) || !opened || failed;

        auto dialog = std::make_unique<wxAcc>(frame, &program, controller.get());
        if (!ShowUntilPainted(*dialog))
        {
            std::printf("the shortcut editor did not paint\n");
            failed = true;
            return;
        }
        MeasureOwnerLabel(*dialog);
        MeasureListPaint(*dialog);
        dialog->Hide();
        dialog.reset();
        LoopUntil([] { return !wxTheApp->Pending(); });
    }

    // Ctrl+A (main window and page list), Ctrl+Shift+F12 (free), F10
    // (unbindable), then Ctrl+O, each as the key reaches the dialog first.
    void MeasureOwnerLabel(wxAcc& dialog)
    {
        struct Key
        {
            int code;
            bool ctrl, shift;
        };
        const Key keys[] = {{'A', true, false}, {WXK_F12, true, true}, {WXK_F10, false, false}, {'O', true, false}};
        std::vector<double> times;
        wxString lastOwner;
        for (int run = 0; run < runs * 20; ++run)
        {
            const Key& key = keys[run % 4];
            wxKeyEvent event(wxEVT_CHAR_HOOK);
            event.m_keyCode = key.code;
            event.m_controlDown = key.ctrl;
            event.m_shiftDown = key.shift;
            const Clock::time_point start = Clock::now();
            dialog.OnCharHook(event);
            times.push_back(Milliseconds(Clock::now() - start));
            if (run % 4 == 0)
                lastOwner = dialog.GetOwnerText();
        }
        if (lastOwner.empty())
        {
            std::printf("Ctrl+A showed no owner\n");
            failed = true;
        }
        failed = !Report("owner label after a key press", times, 5.0) || failed;
    }

    // The list's whole visible area drawn as its paint handler draws it,
    // into a bitmap of the same size.
    void MeasureListPaint(wxAcc& dialog)
    {
        auto* list = dynamic_cast<wxAccScrl*>(dialog.FindWindow(wxAcc::IdAvailable));
        if (list == nullptr || list->GetRowCount() == 0)
        {
            std::printf("the list of available commands is empty\n");
            failed = true;
            return;
        }
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size);
        const int total = list->GetRowCount() * list->GetRowHeight();
        const int tops[] = {0, total / 2, std::max(0, total - size.y)};
        std::vector<double> times;
        for (int run = 0; run < runs * 10; ++run)
        {
            list->Scroll(0, tops[run % 3]);
            wxMemoryDC dc(bitmap);
            const Clock::time_point start = Clock::now();
            list->DoPrepareDC(dc);
            list->PaintBackground(dc);
            list->Draw(dc);
            times.push_back(Milliseconds(Clock::now() - start));
        }
        std::printf("available commands, %d rows in %dx%d px\n", list->GetRowCount(), size.x, size.y);
        failed = !Report("one full paint of the list", times, 10.0) || failed;
    }

    void Run()
    {
        MeasurePreferences();
        MeasureShortcutEditor();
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
