// What the assembled window does around an export, at its close, after a
// change and in the custom-mark editor's sheet list, end to end under a
// display (run under Xvfb; skipped without one): the viewer loads the
// plug-in through its entry, the menu item opens the window, commands go as
// the menus send them. The engine runs only in the viewer's idle rounds,
// which the test drives: where a step must happen before the engine goes
// on, the test waits for it without running them.

#include "MainWindowEndToEnd.h"

#include "BusyLoop.h"
#include "BusyState.h"
#include "ExportCommands.h"
#include "KitEvents.h"
#include "KitState.h"
#include "MainStatusText.h"
#include "wxFrPanel.h"
#include "wxMoment.h"
#include "wxProgrDial.h"
#include "wxVComboCtrl.h"

#include <wx/button.h>

using namespace main_window_e2e;

namespace
{

// The viewer's idle rounds are the engine's: while the test waits here the
// engine executes nothing. Bounded; false when the time ran out.
bool WaitWithoutEngine(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Bound);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What the interface thread shows while an export runs, seen before each
// event it handles: the progress dialog's gauge, whether the main window
// and the dialog take input, and each new text of the wait dialog. With
// pressCancel it presses the dialog's Cancel as soon as the dialog is up.
class ExportWatch : public wxEventFilter
{
public:
    struct Sample
    {
        int gauge;
        bool frameEnabled;
        bool dialogShown;
        bool dialogEnabled;
        bool parentIsFrame;
    };

    explicit ExportWatch(bool pressCancel) : pressCancel(pressCancel) {}

    int FilterEvent(wxEvent&) override
    {
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return Event_Skip;
        wxProgrDial* dialog = currentProgressDialog.load();
        bool press = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (wxMoment* wait = frame->GetBusyLoop().FindWaitDialog())
            {
                const std::string text = wait->GetMessage().utf8_string();
                if (waitTexts.empty() || waitTexts.back() != text)
                    waitTexts.push_back(text);
            }
            if (!dialog)
                return Event_Skip;
            samples.push_back({dialog->GetValue(), frame->IsEnabled(), dialog->IsShown(), dialog->IsEnabled(),
                               dialog->GetParent() == frame});
            press = pressCancel && !pressed;
            pressed = pressed || press;
        }
        // The click is an event of its own, which comes through here too.
        if (press)
        {
            wxCommandEvent click(wxEVT_BUTTON, dialog->GetCancelButton()->GetId());
            click.SetEventObject(dialog->GetCancelButton());
            dialog->GetCancelButton()->ProcessWindowEvent(click);
        }
        return Event_Skip;
    }

    std::vector<Sample> Samples()
    {
        std::lock_guard<std::mutex> guard(lock);
        return samples;
    }
    std::vector<std::string> WaitTexts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return waitTexts;
    }
    bool Pressed()
    {
        std::lock_guard<std::mutex> guard(lock);
        return pressed;
    }

private:
    std::mutex lock;
    const bool pressCancel;
    bool pressed = false;
    std::vector<Sample> samples;
    std::vector<std::string> waitTexts;
};

bool Install(ExportWatch& watch, bool install)
{
    std::function<bool()> change = [&watch, install]
    {
        if (install)
            wxEvtHandler::AddFilter(&watch);
        else
            wxEvtHandler::RemoveFilter(&watch);
        return true;
    };
    bool done = false;
    return OnGui(change, done) && done;
}

// The watch for the length of a test, taken out however the test ends.
class InstalledWatch
{
public:
    explicit InstalledWatch(ExportWatch& watch) : watch(watch) { installed = Install(watch, true); }
    ~InstalledWatch() { Remove(); }
    void Remove()
    {
        if (installed && wxTheApp && host::IsGuiRunning())
            Install(watch, false);
        installed = false;
    }
    InstalledWatch(const InstalledWatch&) = delete;
    InstalledWatch& operator=(const InstalledWatch&) = delete;
    bool installed = false;

private:
    ExportWatch& watch;
};

std::string Text(const char* key)
{
    return GetTextForKey(key).utf8_string();
}

bool FrameState(const std::function<bool(wxMainFrm&)>& read)
{
    std::function<bool()> call = [read]
    {
        wxMainFrm* frame = MainFrame();
        return frame && read(*frame);
    };
    bool result = false;
    return OnGui(call, result) && result;
}

// The window is free and takes input again: no busy loop, no wait dialog,
// no progress dialog, every top-level window enabled.
bool TakesInput()
{
    return FrameState(
        [](wxMainFrm& frame)
        {
            if (frame.IsBusyOrWaiting() || currentProgressDialog.load())
                return false;
            for (wxWindow* window : wxTopLevelWindows)
                if (window->IsShown() && !window->IsEnabled())
                    return false;
            return true;
        });
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// An export from the window: the progress dialog over the window while it
// runs, the only window that takes input, its gauge rising; afterwards the
// window takes input again.
TEST_F(MainWindowEndToEnd, AnExportShowsItsProgressWithTheOtherWindowsDisabled)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    ExportWatch watch(false);
    InstalledWatch installed(watch);
    ASSERT_TRUE(installed.installed);
    const std::string exported = Export();
    ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound)) << Diagnostics();
    ASSERT_FALSE(exported.empty()) << Diagnostics();

    const std::vector<ExportWatch::Sample> samples = watch.Samples();
    ASSERT_FALSE(samples.empty()) << "no progress dialog came up";
    int rises = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_TRUE(samples[i].dialogShown) << i;
        EXPECT_TRUE(samples[i].dialogEnabled) << i;
        EXPECT_TRUE(samples[i].parentIsFrame) << i;
        EXPECT_FALSE(samples[i].frameEnabled) << i;
        if (i > 0)
        {
            EXPECT_GE(samples[i].gauge, samples[i - 1].gauge) << i;
            rises += samples[i].gauge > samples[i - 1].gauge;
        }
    }
    EXPECT_GT(rises, 0) << "the gauge rose";
    EXPECT_GT(samples.back().gauge, samples.front().gauge);
    installed.Remove();
    CloseAndEnd();
}

// An interactive export behind another requestor's (as a hot folder's): the
// wait dialog says so, then that the export is being prepared; the close
// box is refused meanwhile. Cancel pressed at the first progress step ends
// it with no output, and the window takes input again; the next export
// writes its PDF.
TEST_F(MainWindowEndToEnd, AnExportWaitingBehindAnotherSaysSoAndCancelEndsItWithoutOutput)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    constexpr int32_t HotFolderRequestor = 7;
    BeginExport(HotFolderRequestor, 1);
    ASSERT_TRUE(IsExportRunning());

    ExportWatch watch(true);
    InstalledWatch installed(watch);
    ASSERT_TRUE(installed.installed);
    {
        std::lock_guard<std::mutex> guard(lock);
        saved.clear();
    }
    // As the File menu sends it; the command waits in the window's busy
    // loop for the whole export, so it is not waited for here.
    wxTheApp->CallAfter(
        []
        {
            if (wxMainFrm* frame = MainFrame())
            {
                wxCommandEvent event(wxEVT_MENU, 3718);
                event.SetEventObject(frame);
                frame->ProcessWindowEvent(event);
            }
        });
    const std::string behind = Text("MSG/GENERINPROGRESS");
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            const std::vector<std::string> texts = watch.WaitTexts();
            return std::find(texts.begin(), texts.end(), behind) != texts.end();
        },
        Bound));
    // Waiting, the window refuses to close.
    EXPECT_TRUE(FrameState([](wxMainFrm& frame) { return !frame.wxFrame::Close() && frame.IsBusyOrWaiting(); }));
    EXPECT_FALSE(host::MainWindowClosing.load());
    // The engine has nothing left of what came before.
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound));

    // The other export is stopped and ends, as a hot folder's stopped job
    // does. From here the engine stands still until the window has stopped
    // the export: the stop of the first step comes before any output could
    // be saved.
    GetEngineQueue().StopExport(false, HotFolderRequestor);
    QueueFinishExport(HotFolderRequestor);
    ASSERT_TRUE(WaitWithoutEngine([] { return GetEngineQueue().IsExportStopped(InteractiveRequestor); }))
        << "the Cancel did not stop the export; pressed " << watch.Pressed() << ", "
        << watch.Samples().size() << " progress samples, " << GetEngineQueue().Count() << " commands queued";
    EXPECT_TRUE(watch.Pressed());
    ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound)) << Diagnostics();

    const std::vector<std::string> texts = watch.WaitTexts();
    const auto waited = std::find(texts.begin(), texts.end(), behind);
    ASSERT_NE(waited, texts.end());
    EXPECT_NE(std::find(waited, texts.end(), Text("MSG/PREPAREFOREXPORT")), texts.end())
        << "after the wait, the preparation";
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(saved.empty()) << "no output";
    }
    bool anyPdf = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(output))
        anyPdf = anyPdf || entry.path().extension() == ".pdf";
    EXPECT_FALSE(anyPdf);
    EXPECT_FALSE(watch.Samples().empty());

    // The window takes commands again: the next sheet, then an export.
    ASSERT_TRUE(SendCommand(5242));
    EXPECT_TRUE(FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz()->GetCurrentSheet() == 2; }));
    installed.Remove();
    const std::string exported = Export();
    EXPECT_FALSE(exported.empty()) << Diagnostics();
    CloseAndEnd();
}

namespace
{

// How a close is asked for: File > Quit, or the window's close box.
enum class CloseBy
{
    Quit,
    CloseBox
};

bool AskClose(CloseBy by)
{
    if (by == CloseBy::Quit)
        return SendCommand(3705);
    std::function<bool()> close = []
    {
        if (wxMainFrm* frame = MainFrame())
            frame->Close();
        return true;
    };
    bool asked = false;
    return OnGui(close, asked) && asked;
}

} // namespace

// A layout changed from the Imposition menu, then the close by File > Quit
// or by the close box, by the answer to the save question.
TEST_F(MainWindowEndToEnd, ClosingAChangedJobAsksToSaveItByTheAnswer)
{
    const struct
    {
        const char* name;
        CloseBy by;
        int button;
    } cases[] = {
        {"Cancel from File > Quit", CloseBy::Quit, wxID_CANCEL},
        {"Cancel from the close box", CloseBy::CloseBox, wxID_CANCEL},
        {"No from the close box", CloseBy::CloseBox, wxID_NO},
        {"Yes from File > Quit", CloseBy::Quit, wxID_YES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case is a session of its own, in a fresh viewer.
        fixture.reset();
        fixture = std::make_unique<HostTestViewer>(false);
        Load(Viewer());
        OpenWindow();
        OpenExampleJob();
        const std::string original = ReadBytes(job);
        ASSERT_FALSE(original.empty());

        // What File > Save writes for the changed layout (one-sided), kept;
        // the job is changed again twice, to two-sided and back, so that
        // its content is that of the save while the window counts it
        // changed.
        ASSERT_TRUE(SendCommand(3736, 1));
        ASSERT_TRUE(SendCommand(3703));
        ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound));
        const std::string savedLayout = ReadBytes(job);
        ASSERT_NE(savedLayout, original);
        ASSERT_TRUE(SendCommand(3737, 1));
        ASSERT_TRUE(SendCommand(3736, 1));
        ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound));
        // The close finds the original file again: what it holds afterwards
        // is the close's doing.
        {
            std::ofstream out(job, std::ios::binary | std::ios::trunc);
            out << original;
        }
        int steps = 0;
        bool oneSided = false;
        ASSERT_TRUE(FrameState(
            [&](wxMainFrm& frame)
            {
                steps = frame.GetController()->GetUndoCount();
                oneSided = frame.GetCurrentMontaz()->IsOneSided();
                return true;
            }));
        ASSERT_TRUE(oneSided);

        int asked = 0;
        Answer(
            [&asked, button = c.button](wxDialog& dialog)
            {
                if (!save_question::IsSaveQuestion(dialog))
                    return 0;
                ++asked;
                EXPECT_TRUE(dialog.FindWindow(wxID_CANCEL)) << "a close the user may take back";
                return PressDialogButton(dialog, button);
            });
        if (c.button == wxID_CANCEL)
        {
            ASSERT_TRUE(AskClose(c.by));
            ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound));
            EXPECT_EQ(asked, 1);
            EXPECT_TRUE(host::MainWindowExists.load());
            EXPECT_FALSE(host::MainWindowClosing.load());
            EXPECT_TRUE(FrameState(
                [&](wxMainFrm& frame)
                {
                    return frame.IsShown() && frame.GetController()->GetUndoCount() == steps &&
                           frame.GetCurrentMontaz()->IsOneSided();
                }));
            EXPECT_EQ(ReadBytes(job), original) << "nothing saved";
            // The session then ends as the other closes do, declining the
            // save.
            Answer(nullptr);
            CloseAndEnd();
            EXPECT_EQ(ReadBytes(job), original);
            continue;
        }
        Viewer().ClearLog();
        ASSERT_TRUE(AskClose(c.by));
        ASSERT_TRUE(Viewer().RunIdleUntil([] { return !host::MainWindowExists.load() && Viewer().QuitRequested(); },
                                          Bound))
            << Diagnostics();
        EXPECT_EQ(asked, 1);
        const std::vector<std::string> log = Viewer().Log();
        const long shutDown = FirstLine(log, "AcroView.unregisterNotification");
        EXPECT_GE(shutDown, 0);
        EXPECT_GT(FirstLine(log, "AcroView.executeMenuItem Quit"), shutDown);
        EXPECT_TRUE(Viewer().Unload());
        EXPECT_EQ(Viewer().ExitStatus(), 0);
        if (c.button == wxID_NO)
            EXPECT_EQ(ReadBytes(job), original) << "the job file is untouched";
        else
            EXPECT_EQ(ReadBytes(job), savedLayout) << "the close saved as File > Save does";
        Answer(nullptr);
    }
}

// The close hides every palette before the window goes, and stores the
// palettes that were open, which the next start opens again.
TEST_F(MainWindowEndToEnd, TheCloseHidesThePalettesBeforeTheWindowGoesAndTheNextStartReopensThem)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    ASSERT_TRUE(OpenFromWindowMenu(3118));
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return PaletteOpen(3618); }, Bound));

    // What the window's own destroy event finds: its palettes, and those
    // of them still shown.
    struct AtDestroy
    {
        int palettes = -1;
        std::vector<int> shown;
    };
    auto seen = std::make_shared<AtDestroy>();
    ASSERT_TRUE(FrameState(
        [seen](wxMainFrm& frame)
        {
            wxMainFrm* window = &frame;
            frame.Bind(wxEVT_DESTROY,
                       [seen, window](wxWindowDestroyEvent& event)
                       {
                           event.Skip();
                           if (event.GetEventObject() != window)
                               return;
                           seen->palettes = 0;
                           for (wxWindow* child : window->GetChildren())
                               if (auto* palette = dynamic_cast<wxFrPanel*>(child))
                               {
                                   ++seen->palettes;
                                   if (palette->IsShown())
                                       seen->shown.push_back(palette->GetId());
                               }
                       });
            return true;
        }));
    CloseAndEnd();
    EXPECT_GT(seen->palettes, 1) << "the info bar and the back-side palette at least";
    EXPECT_EQ(seen->shown, std::vector<int>()) << "every palette hidden first";

    // The next session opens the back-side palette again.
    fixture.reset();
    fixture = std::make_unique<HostTestViewer>(false);
    Load(Viewer());
    OpenWindow();
    EXPECT_TRUE(Viewer().RunIdleUntil([] { return PaletteOpen(3618); }, Bound)) << Diagnostics();
    CloseAndEnd();
}

// The sweep after a change in the window: the back-side palette's warning
// once the automatic fill is off under an identical back, the quick
// palette's one-sided presets, and the status bar's note of the automatic
// rotation of the page group in view.
TEST_F(MainWindowEndToEnd, ThePalettesAndTheStatusBarFollowTheLayoutAfterEachChange)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) + " nup8");
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_EQ(Viewer().OpenFile((work / "nup8.vlx").string()), vlxviewer::Viewer::FileOpening::Handled);
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [] { return FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz() && !frame.IsBusyOrWaiting(); }); },
        Bound));
    ASSERT_TRUE(FrameState([](wxMainFrm& frame) { return !frame.GetCurrentMontaz()->IsOneSided(); }));

    // The identical back, from the back-side palette's title box.
    ASSERT_TRUE(OpenFromWindowMenu(3118));
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return PaletteOpen(3618); }, Bound));
    ASSERT_TRUE(TickPaletteBox(6560, true));
    ASSERT_TRUE(FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz()->GetIdentBack() != 0; }));
    const auto warningShown = []
    {
        return FrameState(
            [](wxMainFrm&)
            {
                wxWindow* warning = LookupWindow(7411);
                return warning && warning->IsShown();
            });
    };
    // With the automatic fill on, the identical back follows it; once the
    // fill is off from the Imposition menu, the palette warns.
    ASSERT_TRUE(SendCommand(3741, 1));
    ASSERT_TRUE(FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz()->IsAutoFillActiveNow(); }));
    EXPECT_TRUE(Viewer().RunIdleUntil([&] { return !warningShown(); }, Bound));
    ASSERT_TRUE(SendCommand(3741, 0));
    ASSERT_FALSE(FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz()->IsAutoFillActiveNow(); }));
    EXPECT_TRUE(Viewer().RunIdleUntil(warningShown, Bound)) << "the warning once the fill is off";

    // One-sided: the quick palette shows the one-sided presets.
    ASSERT_TRUE(OpenFromWindowMenu(3109));
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return PaletteOpen(3609); }, Bound));
    const auto quickPage = [](int page)
    {
        return FrameState(
            [page](wxMainFrm&)
            {
                auto* quick = dynamic_cast<wxFrPanel*>(LookupWindow(3609));
                return quick && quick->GetCurrentPage() == page;
            });
    };
    EXPECT_TRUE(quickPage(0));
    ASSERT_TRUE(SendCommand(3736, 1));
    ASSERT_TRUE(FrameState([](wxMainFrm& frame) { return frame.GetCurrentMontaz()->IsOneSided(); })) << Diagnostics();
    EXPECT_TRUE(Viewer().RunIdleUntil([&] { return quickPage(1); }, Bound));
    EXPECT_FALSE(warningShown()) << "one-sided: no identical back to warn of";

    // Automatic orientation from the Pages menu: the status bar says so.
    const wxString note = GetTextForKey("PAGES/AUTOROTENABLED") + StatusSeparator();
    const auto noted = [&note]
    {
        return FrameState(
            [&note](wxMainFrm& frame) { return frame.GetStatusText(0).StartsWith(note); });
    };
    EXPECT_FALSE(noted());
    ASSERT_TRUE(SendCommand(5688, 1));
    EXPECT_TRUE(Viewer().RunIdleUntil(noted, Bound));
    CloseAndEnd();
}

// The sheet list of the custom-mark editor in the window: "selected pages"
// for a mark on the sheet asks whether to assign it to positions; Cancel
// leaves the job byte for byte as it was.
TEST_F(MainWindowEndToEnd, ChoosingPagesForAMarkOnTheSheetAndCancellingLeavesTheJobAsItWas)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();
    ASSERT_TRUE(SendCommand(3754, 1));
    ASSERT_TRUE(FrameState(
        [](wxMainFrm& frame)
        {
            CProstredi& controller = *frame.GetController();
            Montaz& m = *controller.GetCurrentMontaz();
            m.GetKrizky().markson = true;
            m.GetKrizky().custmarkson = true;
            CustomMarks& marks = m.GetKrizky().GetCustomMarks();
            CustomMark& mark = marks.AddNewMark(CustomMark::KindRectangle);
            mark.positions.SetOnSheet();
            mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
            marks.UpdateSelectionSummary();
            controller.RefreshViews(true, false, false, true, false);
            return true;
        }));
    ASSERT_TRUE(Viewer().RunIdleUntil(
        []
        {
            return FrameState(
                [](wxMainFrm&)
                {
                    wxWindow* list = LookupWindow(6661);
                    return list && list->IsShownOnScreen() && list->IsEnabled();
                });
        },
        Bound));

    // The job as it is written now.
    const fs::path before = work / "before.vlx";
    const fs::path after = work / "after.vlx";
    const auto write = [](const fs::path& path)
    {
        return FrameState(
            [path](wxMainFrm& frame)
            {
                return frame.GetController()->SaveToFile(true, wxString::FromUTF8(path.string()), "booklet.vlx",
                                                         true, false, true, false);
            });
    };
    ASSERT_TRUE(write(before));

    std::vector<std::string> asked;
    SetControllerQuestionHandler(
        [&asked](ControllerQuestion& question)
        {
            asked.push_back(question.message.utf8_string());
            return int(QuestionCancel);
        });
    // The list's entry chosen as its popup reports a click on it.
    ASSERT_TRUE(FrameState(
        [](wxMainFrm&)
        {
            auto* list = dynamic_cast<wxVComboCtrl*>(LookupWindow(6661));
            if (!list)
                return false;
            wxVComboPopup* popup = list->GetPopup();
            const int entry = popup ? popup->FindId(512) : -1;
            if (entry < 0)
                return false;
            popup->SendSelection(entry);
            return true;
        }));
    ASSERT_TRUE(Viewer().RunIdleUntil(TakesInput, Bound));
    EXPECT_EQ(asked, std::vector<std::string>{Text("MSG/ASSIGNTOPOSITION")});
    EXPECT_TRUE(FrameState(
        [](wxMainFrm& frame)
        {
            const CustomMark* mark = frame.GetCurrentMontaz()->GetKrizky().GetCustomMarks().GetSingleSelected();
            return mark && mark->IsOnSheet();
        }));
    ASSERT_TRUE(write(after));
    const std::string first = ReadBytes(before);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadBytes(after), first) << "the job is byte for byte as before";
    SetControllerQuestionHandler(nullptr);
    CloseAndEnd();
}
