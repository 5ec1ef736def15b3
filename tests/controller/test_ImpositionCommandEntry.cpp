/*
 * Sends commands to a CProstredi controller and checks the resulting undo steps, data changes and
 * refreshes through a window that records what it is asked to do. The fixture pushes one undo step
 * before each test, so an undo count of 1 means that nothing was recorded since. Some tests
 * replace the command sink or the state services while they run. The threaded tests at the end
 * check that a worker's refresh reaches the window as posted flags, and that the document lock
 * keeps a recompute out of a reader's sight.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PaletteData.h"
#include "RecordingCommandSink.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace
{

// Records the refreshes, posted refreshes and window switches the
// controller asks for, and offers editor texts.
class CommandWindow : public RecordingMainWindow
{
public:
    void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool, bool) override
    {
        calls.push_back({recompute, pageStrips, allPalettes});
    }
    void PostRefresh(int flags) override
    {
        // Posts arrive from worker threads while the test's own thread also uses the list.
        std::lock_guard<std::mutex> lock(postedlock);
        posted.push_back(flags);
    }
    void OnDisplaySwitch(int id, int value) override { switches.push_back({id, value}); }
    // An id without an entry acts as a closed editor: false, with text left untouched.
    bool GetEditorText(int editorId, wxString& text) const override
    {
        const auto found = editors.find(editorId);
        if (found == editors.end())
            return false;
        text = found->second;
        return true;
    }

    struct Refresh
    {
        bool recompute, pageStrips, allPalettes;
    };
    std::vector<Refresh> calls;
    // Guards posted only; the other records have no lock.
    std::mutex postedlock;
    std::vector<int> posted;
    std::vector<std::pair<int, int>> switches;
    std::map<int, wxString> editors;
};

struct CommandFixture : ::testing::Test
{
    // Declared before the controller, which holds its address: members are built in this order and
    // destroyed in reverse, so the window outlives the controller.
    CommandWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    // Asks the controller on each call, so a check after Undo() reads the imposition that is
    // current then.
    Montaz& Current() { return *controller.GetCurrentMontaz(); }
    // Gives Undo() a state to return to and brings the undo count to 1.
    void SetUp() override { controller.PushUndo(wxString(), true); }
};

TEST_F(CommandFixture, DisplaySwitchesChangeNoDataAndRecordNoStep)
{
    // The cases share one controller, so their order matters: 4001 is switched on and then off,
    // and only switching it on is expected to recompute.
    const struct
    {
        int id;
        int value;
        bool recomputed;
    } cases[] = {{4128, 1, false}, {4001, 1, true}, {4001, 0, false}, {5234, 0, false},
                 {6556, 0, false}, {6557, 1, false}};
    for (const auto& c : cases)
    {
        window.calls.clear();
        // The counter keeps its value from case to case, so it is compared with its value just
        // before the command.
        const int changes = controller.datachanges;
        EXPECT_FALSE(controller.DoImpositionCommand(c.id, c.value, true, true)) << c.id;
        // A recompute of an invalid layout tells of its own change.
        if (!c.recomputed)
        {
            EXPECT_EQ(controller.datachanges, changes) << c.id;
        }
        EXPECT_EQ(controller.GetUndoCount(), 1) << c.id;
        EXPECT_EQ(controller.GetLastActionId(), c.id);
        // A command may refresh several times or not at all; one recomputing call is enough to
        // count.
        bool recomputed = false;
        for (const auto& call : window.calls)
            recomputed = recomputed || call.recompute;
        EXPECT_EQ(recomputed, c.recomputed) << c.id;
    }
    EXPECT_FALSE(controller.navigatorpreviews);
    EXPECT_TRUE(controller.colourswitches[0]);
}

TEST_F(CommandFixture, SwitchingTheNavigatorPreviewsOffDropsItsQueuedRenders)
{
    struct CancelSink : RecordingCommandSink
    {
        void CancelPreviewRequestsOf(int32_t windowId) override { cancelled.push_back(windowId); }
        std::vector<int32_t> cancelled;
    } sink;
    ScopedCommandQueue queue(&sink);
    // Switching on comes first to show that it cancels nothing, so the single cancel below belongs
    // to switching off.
    controller.DoImpositionCommand(6556, 1, true, true);
    EXPECT_TRUE(sink.cancelled.empty());
    controller.DoImpositionCommand(6556, 0, true, true);
    EXPECT_EQ(sink.cancelled, std::vector<int32_t>{7389});
    ASSERT_EQ(window.switches.size(), 2u);
    EXPECT_EQ(window.switches[1], std::make_pair(6556, 0));
}

// The marks' text fields, kept here in place of the printer's marks.
std::map<int, wxString> markTexts;

TEST_F(CommandFixture, LineEndSwitchStoresEditorTextsWithoutPilcrows)
{
    // The services are shared by the whole program, so they are put back at the end. The checks in
    // between use EXPECT, which carries on after a failure and still reaches that line.
    const MontazStateServices before = GetMontazStateServices();
    // Starting from a copy keeps the other services as they were.
    MontazStateServices services = before;
    services.getMarksText = [](const Montaz&, int code, wxString& text)
    {
        text = markTexts[code];
        return true;
    };
    services.setMarksText = [](int32_t, int code, const wxString& text, Montaz&)
    {
        // Compared before the text is overwritten. An unknown code counts as empty text, so
        // storing an empty string there reports no change.
        const bool changed = markTexts[code] != text;
        markTexts[code] = text;
        return changed;
    };
    SetMontazStateServices(services);
    markTexts.clear();
    markTexts[7404] = wxS("kept");
    const wxString pilcrow(wxUniChar(0x00B6));
    // A pilcrow stands before the line break and another at the very end. Both must go while the
    // break itself stays.
    window.editors[7402] = wxS("First") + pilcrow + wxS("\nSecond") + pilcrow;
    controller.DoImpositionCommand(6528, 1, true, true);
    EXPECT_TRUE(controller.linemarks);
    EXPECT_EQ(Current().GetMarksTextValue(7402), wxS("First\nSecond"));
    // 7404's editor is closed: its text stays.
    EXPECT_EQ(Current().GetMarksTextValue(7404), wxS("kept"));
    SetMontazStateServices(before);
}

TEST_F(CommandFixture, ChangingCommandRecordsOneNamedStepAndRejectedOneNone)
{
    // 6644 with false on a two-sided imposition changes nothing.
    window.calls.clear();
    // The result is true although the undo count stays at 1, so it does not tell whether data
    // changed. The refresh with a recompute still happens.
    EXPECT_TRUE(controller.DoImpositionCommand(6644, 0, true, true));
    EXPECT_EQ(controller.GetUndoCount(), 1);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_TRUE(window.calls[0].recompute);

    EXPECT_TRUE(controller.DoImpositionCommand(6644, 1, true, true));
    EXPECT_TRUE(Current().IsOneSided());
    EXPECT_EQ(controller.GetUndoCount(), 2);
    wxString title;
    ASSERT_TRUE(controller.GetUndoActionText(title));
    EXPECT_EQ(title, controller.GetUndoText(6644));
    // Goes back to the two-sided state pushed in SetUp().
    controller.Undo();
    EXPECT_FALSE(Current().IsOneSided());

    // Headless: nothing runs.
    CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
    EXPECT_FALSE(headless.DoImpositionCommand(6644, 1, true, true));
    EXPECT_FALSE(headless.GetCurrentMontaz()->IsOneSided());
}

TEST_F(CommandFixture, BoolCommandReportsNoChangeBackToTheControl)
{
    DataBool data(false);
    // The command writes its outcome into data.changed: false on a two-sided imposition changes
    // nothing, while true below does and adds a step.
    controller.DoImpositionBoolCommand(6644, data, true);
    EXPECT_FALSE(data.changed);
    EXPECT_EQ(controller.GetUndoCount(), 1);
    DataBool on(true);
    controller.DoImpositionBoolCommand(6644, on, true);
    EXPECT_TRUE(on.changed);
    EXPECT_EQ(controller.GetUndoCount(), 2);
}

TEST_F(CommandFixture, AdvancedLayoutSwitchRecordsAStepOnlyOnAChange)
{
    // Read from the controller so that the test works with either starting value.
    const bool start = controller.advancedlayout;
    controller.SetAdvancedLayout(start);
    EXPECT_EQ(controller.GetUndoCount(), 1);
    controller.SetAdvancedLayout(!start);
    EXPECT_EQ(controller.GetUndoCount(), 2);
    EXPECT_EQ(controller.advancedlayout, !start);
}

TEST_F(CommandFixture, RefreshFromAWorkerIsPostedToTheGuiThread)
{
    // Page strips count 2 in the posted flags, and recompute with all palettes makes 5, so all
    // three together give 7.
    const struct
    {
        bool recompute, pageStrips, allPalettes;
        int flags;
    } cases[] = {{true, false, true, 5}, {false, true, false, 2}, {true, true, true, 7}};
    for (const auto& c : cases)
    {
        window.calls.clear();
        {
            std::lock_guard<std::mutex> lock(window.postedlock);
            window.posted.clear();
        }
        // Joined at once, so the references it captures stay valid and its post is there before
        // the checks.
        std::thread worker([&] { controller.RefreshViews(c.recompute, c.pageStrips, c.allPalettes, false, true); });
        worker.join();
        EXPECT_TRUE(window.calls.empty());
        std::lock_guard<std::mutex> lock(window.postedlock);
        EXPECT_EQ(window.posted, std::vector<int>{c.flags});
    }
    // On the GUI thread page strips go with all palettes.
    window.calls.clear();
    // The worker's 7 kept page strips beside all palettes; the direct call drops them.
    controller.RefreshViews(false, true, true, false, true);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_FALSE(window.calls[0].pageStrips);
    EXPECT_TRUE(window.calls[0].allPalettes);
}

// A worker's recompute of the shown imposition and the GUI thread drawing
// it: the drawing, which holds the document lock, never finds a layout in
// the middle of its recompute.
TEST_F(CommandFixture, GuiReaderNeverSeesAHalfRecomputedImposition)
{
    Montaz& shown = Current();
    // Holds back the reading loop until the worker is running, so that reads and recomputes can
    // overlap.
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    std::atomic<bool> finished{false};
    constexpr int Rounds = 20;
    std::thread worker(
        [&]
        {
            started.set_value();
            for (int i = 0; i < Rounds; ++i)
            {
                {
                    // Released before RefreshViews() is called: this is a plain std::mutex, which
                    // a thread must not lock again while holding it.
                    std::lock_guard<std::mutex> lock(controller.GetDocumentLock());
                    // Gives each round a layout that needs recomputing.
                    shown.SetLayoutValid(false);
                }
                controller.RefreshViews(true, false, true, false, false);
            }
            finished = true;
        });
    ready.wait();
    int reads = 0;
    int halfway = 0;
    // At least one read after the worker has ended.
    for (bool last = false; !last;)
    {
        // Loaded before the read, not after it: once it is true all rounds are over, and the read
        // that follows sees the final state.
        last = finished.load();
        std::lock_guard<std::mutex> lock(controller.GetDocumentLock());
        // If this were set while the lock is held here, a recompute would be running without the
        // lock.
        if (shown.recomputerunning)
            ++halfway;
        ++reads;
    }
    worker.join();
    EXPECT_EQ(halfway, 0);
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(shown.layoutvalid);
    std::lock_guard<std::mutex> lock(window.postedlock);
    // Each of the 20 rounds posts once, and the window keeps every post without merging them.
    EXPECT_EQ(window.posted.size(), static_cast<std::size_t>(Rounds));
}

} // namespace
