/*
 * Checks which requests the controller sends to its window when a view refresh is asked for on the
 * GUI thread, on a worker, or with no window at all. The recording window counts the requests and
 * samples the controller's interfaceupdates flag while they run, so a test can see a state that is
 * already restored when the call returns. The two link-check flags live outside the fixture, so a
 * value left set by one test carries over to the next.
 */
#include "CProstredi.h"
#include "LengthUnit.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Records the tab, palette, canvas and link-check requests; a worker's
// calls are told apart by the thread the window takes for its GUI thread.
class RefreshWindow : public RecordingMainWindow
{
public:
    explicit RefreshWindow(CProstredi*& owner) : owner(owner) {}
    bool IsGuiThread() const override { return std::this_thread::get_id() == gui; }
    void UpdateImpositionTabs() override
    {
        ++tabupdates;
        // Sampled during the call, since the flag is back on afterwards. The member starts as
        // true, so a false in the test also proves that this override ran.
        flagDuringTabs = owner->interfaceupdates;
    }
    void NotifyImpositionChanged() override { ++impositionchanges; }
    void PostTabUpdate() override { ++postedtabs; }
    void UpdateToolPalettes(Montaz& current) override
    {
        palettesFor.push_back(&current);
        flagDuringPalettes = owner->interfaceupdates;
        // A palette rebuilt meanwhile sends its update back: ignored.
        owner->UpdateToolPalettes();
    }
    void RequestLinksCheck(bool force) override { linkchecks.push_back(force); }
    bool AreCanvasPreviewsReady() const override { return ready; }
    void RedrawCanvas(bool allPalettes) override { redraws.push_back(allPalettes); }

    // A reference to the fixture's pointer and not a copy of it: the window is built before the
    // controller exists, and sees the address once SetUp stores it.
    CProstredi*& owner;
    // Taken when the window is constructed, so the thread that builds the fixture counts as the
    // GUI thread.
    std::thread::id gui = std::this_thread::get_id();
    int impositionchanges = 0;
    // Atomic because this request is the one expected to arrive from a worker; the other counters
    // are plain.
    std::atomic<int> postedtabs{0};
    bool flagDuringTabs = true;
    bool flagDuringPalettes = true;
    std::vector<Montaz*> palettesFor;
    std::vector<bool> linkchecks;
    bool ready = false;
    std::vector<bool> redraws;
};

struct ViewRefreshFixture : ::testing::Test
{
    // Null until SetUp. A tab or palette request made before that, for instance from the
    // controller's constructor, would dereference null in the window.
    CProstredi* self = nullptr;
    RefreshWindow window{self};
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    void SetUp() override { self = &controller; }
};

TEST_F(ViewRefreshFixture, TabsAreRebuiltWithUpdatesOffAndPalettesFollow)
{
    controller.UpdateImpositionTabs();
    EXPECT_EQ(window.tabupdates, 1);
    EXPECT_FALSE(window.flagDuringTabs);
    EXPECT_TRUE(controller.interfaceupdates);
    EXPECT_EQ(window.impositionchanges, 1);
    EXPECT_EQ(window.postedtabs.load(), 0);
}

TEST_F(ViewRefreshFixture, WorkerPostsTheTabUpdateInsteadOfTouchingWindows)
{
    std::thread worker([this] { controller.UpdateImpositionTabs(); });
    // The join comes before the checks, so the window's plain counters can be read here without a
    // race.
    worker.join();
    EXPECT_EQ(window.postedtabs.load(), 1);
    EXPECT_EQ(window.tabupdates, 0);
    EXPECT_EQ(window.impositionchanges, 0);
}

TEST_F(ViewRefreshFixture, ToolPalettesFollowTheCurrentImpositionOnce)
{
    controller.UpdateToolPalettes();
    // The window calls UpdateToolPalettes again from inside the request, so a size of one shows
    // that the nested call stopped instead of recursing.
    ASSERT_EQ(window.palettesFor.size(), 1u);
    EXPECT_EQ(window.palettesFor[0], controller.GetCurrentMontaz());
    EXPECT_FALSE(window.flagDuringPalettes);
    EXPECT_TRUE(controller.interfaceupdates);
    // Switching the flag off by hand gives the same state as the nested call meets: the request is
    // dropped and the size stays at one.
    controller.interfaceupdates = false;
    controller.UpdateToolPalettes();
    EXPECT_EQ(window.palettesFor.size(), 1u);
}

TEST_F(ViewRefreshFixture, LinkCheckWaitsForLoadingPagesAndClearsThePendingFlag)
{
    LinksRequestPending.store(true);
    SourcePagesLoading.store(true);
    controller.CheckLinkedFiles();
    // The pending flag is cleared even though the check itself was held back, so the held-back
    // request does not stay marked as pending.
    EXPECT_FALSE(LinksRequestPending.load());
    EXPECT_TRUE(window.linkchecks.empty());
    // Also leaves the shared flag off for the tests that follow.
    SourcePagesLoading.store(false);
    controller.CheckLinkedFiles();
    EXPECT_EQ(window.linkchecks, std::vector<bool>{true});
}

TEST_F(ViewRefreshFixture, CanvasIsRedrawnOnlyWithItsPreviewsReady)
{
    controller.RedrawCanvasIfPreviewsReady();
    EXPECT_TRUE(window.redraws.empty());
    window.ready = true;
    controller.RedrawCanvasIfPreviewsReady();
    EXPECT_EQ(window.redraws, std::vector<bool>{false});
}

TEST(HeadlessViewRefresh, TouchesNoWindowAndAsksForNoCheck)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    // Set first so that the last check means something: without a window there is nobody to ask,
    // yet the pending flag must still be cleared.
    LinksRequestPending.store(true);
    controller.UpdateImpositionTabs();
    controller.UpdateToolPalettes();
    controller.CheckLinkedFiles();
    controller.RedrawCanvasIfPreviewsReady();
    EXPECT_FALSE(LinksRequestPending.load());
}

} // namespace
