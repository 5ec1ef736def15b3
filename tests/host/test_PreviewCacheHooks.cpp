/*
 * Checks that a preview cache and an engine command queue, once connected, stay in step in both
 * directions. Removing a file from the cache takes its waiting render out of the queue, and a
 * render cancelled in the queue takes its entry out of the cache. The fixture connects the two,
 * and each test queues one render per file and compares the counts on both sides.
 */
#include "PreviewCacheHooks.h"

#include "CommandData.h"
#include "EngineIdle.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A point is 25.4 / 72 = 0.35277... mm, so this is about 2.835 pixels per mm, or one pixel per
// point.
constexpr double PixelPerPointInMm = 1.0 / 0.3527777777777778;
const CommandRect Page{0.0, 100.0, 100.0, 100.0};

ThumbnailQuery Query(const wxString& file)
{
    ThumbnailQuery q;
    q.fileName = file;
    q.pageNumber = 1;
    q.scaleX = q.scaleY = PixelPerPointInMm;
    q.visibleRect = Page;
    q.pageRect = Page;
    q.viewerId = 3501;
    q.pdfium = true;
    return q;
}

struct PreviewCacheHooksTest : testing::Test
{
    PreviewCacheHooksTest()
        : idle(queue, [](int32_t, std::unique_ptr<CommandData>, int&) { return true; })
    {
        queue.SetMainWindowReady(true);
        Nahledy::Hooks cacheHooks;
        cacheHooks.isViewerActive = [](int32_t) { return true; };
        cacheHooks.windowExists = [](int32_t) { return true; };
        CommandQueue::Hooks queueHooks;
        queueHooks.continuePreviews = [this] { ++continued; };
        host::ConnectPreviewCache(cache, cacheHooks, queue, queueHooks, idle);
    }
    ~PreviewCacheHooksTest() override
    {
        // Disconnected first, so that CancelAll runs on a cache no longer tied to the queue.
        host::DisconnectPreviewCache(cache, queue, CommandQueue::Hooks());
        cache.CancelAll();
    }

    // Asks for a page and hands its render request to the engine queue.
    void QueueRender(const wxString& file)
    {
        ThumbnailAnswer answer;
        ASSERT_EQ(cache.Lookup(Query(file), answer) & PreviewPending, PreviewPending);
        ASSERT_TRUE(answer.request);
        queue.QueueCommand(0, CmdRenderPreview, std::move(answer.request), false, false, wxString());
    }

    // Declared before idle, whose constructor takes it; members are destroyed in reverse, so the
    // queue outlives both idle and cache.
    CommandQueue queue;
    EngineIdle idle;
    Nahledy cache;
    int continued = 0;
};
} // namespace

TEST_F(PreviewCacheHooksTest, TheCacheTakesItsQueuedRendersBackOut)
{
    QueueRender("a.pdf");
    QueueRender("b.pdf");
    ASSERT_EQ(queue.Count(), 2u);
    ASSERT_EQ(cache.PendingCount(), 2);

    // Without the cancel hook the entry would wait for a render that the
    // queue still holds.
    cache.RemoveFile("a.pdf");
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_EQ(cache.PendingCount(), 1);
    EXPECT_EQ(cache.BitmapCount(), 1u);
}

TEST_F(PreviewCacheHooksTest, RendersTheQueueDropsLeaveTheCache)
{
    QueueRender("a.pdf");
    QueueRender("b.pdf");
    queue.CancelPreviewRequestsForFile("b.pdf");
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_EQ(cache.PendingCount(), 1);
    EXPECT_EQ(cache.BitmapCount(), 1u);

    // The window's own queue hooks stay in force beside the cache's.
    queue.CancelAllPreviewRequests();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(cache.PendingCount(), 0);
    EXPECT_EQ(cache.BitmapCount(), 0u);
    // Counted since the fixture was built: both cancellations together call the window's hook
    // once.
    EXPECT_EQ(continued, 1);
}
