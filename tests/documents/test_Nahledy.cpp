/*
 * Tests a cache of rendered page thumbnails shared by several viewers. Lookup answers with a
 * bitmap, a request to render one, or both; the tests play the engine by drawing into the record
 * the request points to, clearing its busy mark and then reporting through OnRenderDone.
 * BeginPaint and EndPaint mark the paints of a viewer, by which unused entries grow old and can be
 * dropped. The last two tests use a real renderer thread to check that removing entries does not
 * collide with a render in progress.
 */
#include "Nahledy.h"

#include "CommandData.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
// Turns pixels per point into pixels per millimetre, the unit of the query's scales: 1 pixel per
// point is about 2.83 per millimetre.
constexpr double PixelPerPointInMm = 1.0 / 0.3527777777777778;
// Ids of two viewers, needed to see how they share entries.
constexpr int32_t Strip = 3501;
constexpr int32_t Canvas = 7359;
// 100 points each way, so at 1 pixel per point a render has 100 x 100 pixels.
const CommandRect Page{0.0, 100.0, 100.0, 100.0};

// The visible part equals the page, so the whole page is asked for.
ThumbnailQuery Query(const wxString& file, double pixelsPerPoint = 1.0, int32_t viewer = Strip)
{
    ThumbnailQuery q;
    q.fileName = file;
    q.pageNumber = 1;
    q.scaleX = q.scaleY = pixelsPerPoint * PixelPerPointInMm;
    q.visibleRect = Page;
    q.pageRect = Page;
    q.viewerId = viewer;
    q.pdfium = true;
    return q;
}

// What the engine does with a render request: a picture of the asked size,
// then the busy mark, then the reply.
void Render(const CommandData& request, unsigned char red = 200)
{
    // The request points at the cache's own record, and the picture is written straight into it.
    // The size wanted is that of the bitmap already there.
    auto* record = static_cast<prewBMP*>(request.object);
    wxImage picture(record->bitmap.GetWidth(), record->bitmap.GetHeight());
    picture.SetRGB(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()), red, 10, 10);
    record->bitmap = picture;
    // Comes last: once the mark is cleared the cache may free the record, so nothing may touch it
    // afterwards.
    record->ClearBusy();
}

struct CacheTest : testing::Test
{
    CacheTest()
    {
        // The hooks read the fixture's members, so a test changes the cache's surroundings by
        // setting a field, such as animating or closedViewer.
        Nahledy::Hooks hooks;
        hooks.isViewerActive = [this](int32_t id) { return id != closedViewer; };
        hooks.windowExists = [this](int32_t id) { return id != closedViewer; };
        hooks.isInterfaceAnimating = [this] { return animating; };
        hooks.postRedraw = [this] { ++redraws; };
        hooks.startPreviewActivity = [this] { activity = true; };
        hooks.stopPreviewActivity = [this] { activity = false; };
        hooks.isPreviewActivityPlaying = [this] { return activity; };
        // No engine runs here: a request that was never queued is not being
        // rendered, so a cancel of everything may release its entry.
        hooks.isEngineExecuting = [] { return false; };
        cache.SetHooks(hooks);
    }

    // The program cancels the engine's queue before the cache goes.
    ~CacheTest() override { cache.CancelAll(); }

    // Asks, renders and answers one page, as one paint of the viewer.
    void RenderPage(const ThumbnailQuery& q, bool success = true)
    {
        // The pending bit is masked out, so a provisional bitmap may come along with the request.
        // With success false the picture is still drawn, but the reply reports a failure.
        ThumbnailAnswer a;
        ASSERT_EQ(cache.Lookup(q, a) & PreviewPending, PreviewPending);
        ASSERT_TRUE(a.request);
        Render(*a.request);
        cache.OnRenderDone(a.request->id, success);
    }

    Nahledy cache;
    bool animating = false;
    bool activity = false;
    int redraws = 0;
    // No viewer used here has the id -1, so all count as open until a test closes one.
    int32_t closedViewer = -1;
};
} // namespace

TEST_F(CacheTest, RequestsOnceThenDeliversTheRenderedPage)
{
    ThumbnailQuery q = Query("a.pdf");
    q.pageNumber = 3;
    q.pageRotation = 1;
    ThumbnailAnswer first;
    EXPECT_EQ(cache.Lookup(q, first), PreviewPending);
    ASSERT_TRUE(first.request);
    const CommandData& r = *first.request;
    // Page numbers count from 1 in a query and from 0 in a request.
    EXPECT_EQ(r.page, 2);
    EXPECT_EQ(r.path, "a.pdf");
    EXPECT_EQ(r.intA, 1);
    EXPECT_EQ(r.tag, Strip);
    EXPECT_NEAR(r.values[0], 1.0, 1e-9) << "pixels per point";
    EXPECT_EQ(r.rect1.width, 100.0);
    EXPECT_TRUE(activity);
    EXPECT_EQ(cache.PendingCount(), 1);

    ThumbnailAnswer second;
    EXPECT_EQ(cache.Lookup(q, second), PreviewPending);
    EXPECT_FALSE(second.request) << "one request per page and scale";

    Render(*first.request);
    cache.OnRenderDone(first.request->id, true);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(activity);
    EXPECT_EQ(cache.PendingCount(), 0);
    EXPECT_EQ(cache.ImageCount(), 1u);
    // Three bytes per pixel without alpha, 30000 in all.
    EXPECT_EQ(cache.ImageBytes(), 100 * 100 * 3);

    ThumbnailAnswer third;
    EXPECT_EQ(cache.Lookup(q, third), PreviewReady);
    EXPECT_FALSE(third.request);
    ASSERT_TRUE(third.primary.IsOk());
    EXPECT_EQ(third.primary.GetRed(5, 5), 200);
}

TEST_F(CacheTest, NormalisesRotationAndIgnoresPdfiumForImages)
{
    ThumbnailQuery q = Query("photo.jpg");
    // 128 and 0 share one entry: the render asked for with 128 answers the lookup with 0.
    q.rotation = 128;
    RenderPage(q);
    q.rotation = 0;
    q.pdfium = true; // an image file is never rendered with PDFium
    ThumbnailAnswer a;
    EXPECT_EQ(cache.Lookup(q, a), PreviewReady);
}

TEST_F(CacheTest, NewZoomShowsProvisionalBitmapUntilItsRenderArrives)
{
    RenderPage(Query("a.pdf", 1.0));
    ThumbnailAnswer a;
    EXPECT_EQ(cache.Lookup(Query("a.pdf", 2.0), a), PreviewProvisional | PreviewPending);
    ASSERT_TRUE(a.request);
    EXPECT_EQ(a.primary.GetWidth(), 200) << "cut and scaled from the image at 1 px/pt";
    // The finished bitmap at scale 1, the provisional one at scale 2 and the entry waiting for its
    // render.
    EXPECT_EQ(cache.BitmapCount(), 3u);
    Render(*a.request, 50);
    cache.OnRenderDone(a.request->id, true);
    EXPECT_EQ(cache.BitmapCount(), 2u)
        << "the reply removes the provisional entry with the same id";
    ThumbnailAnswer b;
    EXPECT_EQ(cache.Lookup(Query("a.pdf", 2.0), b), PreviewReady);
    // The second render used red 50, the first 200, so this is the new picture and not the scaled
    // one.
    EXPECT_EQ(b.primary.GetRed(0, 0), 50);
}

TEST_F(CacheTest, NothingIsRequestedWhileTheInterfaceAnimates)
{
    animating = true;
    ThumbnailAnswer a;
    EXPECT_EQ(cache.Lookup(Query("a.pdf"), a), 0);
    EXPECT_FALSE(a.request);
    // The viewer was sent away with nothing, and the cache remembers that it has to paint again
    // until its next BeginPaint.
    EXPECT_TRUE(cache.NeedsRepaint(Strip));
    cache.BeginPaint(Strip);
    EXPECT_FALSE(cache.NeedsRepaint(Strip));

    animating = false;
    RenderPage(Query("a.pdf"));
    animating = true;
    ThumbnailAnswer b;
    // Half the scale can be cut from the image rendered at scale 1. During an animation that
    // counts as ready, with no better render asked for.
    EXPECT_EQ(cache.Lookup(Query("a.pdf", 0.5), b), PreviewReady);
    EXPECT_FALSE(b.request);
    EXPECT_EQ(b.primary.GetWidth(), 50);
}

TEST_F(CacheTest, FailedPageStaysFailedUntilItsFileChanges)
{
    const TempFolder folder("vlx_thumbnail_failed");
    const std::filesystem::path file = folder.FsPath() / "broken.pdf";
    const wxString name = wxString::FromUTF8(file.string());

    RenderPage(Query(name), false);
    EXPECT_TRUE(cache.IsFailedFile(name));
    // Asking twice shows that the failure is not used up by the first answer.
    for (int i = 0; i < 2; ++i)
    {
        ThumbnailAnswer a;
        EXPECT_EQ(cache.Lookup(Query(name), a), PreviewFailed);
        EXPECT_FALSE(a.request);
    }
    cache.ForgetFailed(false, false, name);
    ThumbnailAnswer unchanged;
    EXPECT_EQ(cache.Lookup(Query(name), unchanged), PreviewFailed) << "the file has not changed";

    // The file did not exist until now, so its appearance is the change. The temporary stream
    // closes at the end of this statement, before the cache looks at the file.
    std::ofstream(file) << "%PDF-1.4 now present";
    EXPECT_TRUE(cache.ForgetFailed(false, false, name));
    ThumbnailAnswer again;
    EXPECT_EQ(cache.Lookup(Query(name), again), PreviewPending);
    Render(*again.request);
    cache.OnRenderDone(again.request->id, true);
    EXPECT_FALSE(cache.IsFailedFile(name)) << "a later success clears the file";
}

TEST_F(CacheTest, ForcedForgetDropsFailuresOfEveryFile)
{
    RenderPage(Query("x.pdf"), false);
    RenderPage(Query("y.pdf"), false);
    // The second argument forces the forgetting, although neither file has changed.
    EXPECT_TRUE(cache.ForgetFailed(false, true, wxString()));
    EXPECT_EQ(cache.BitmapCount(), 0u);
    EXPECT_EQ(cache.ImageCount(), 0u);
}

TEST_F(CacheTest, RemoveFileMatchesExactlyAndCancelAllKeepsFailures)
{
    RenderPage(Query("a.pdf"));
    RenderPage(Query("b.pdf"), false);
    cache.RemoveFile("A.pdf");
    // Case matters, so A.pdf removes nothing. The failed b.pdf has an image entry too, which makes
    // two.
    EXPECT_EQ(cache.ImageCount(), 2u);
    cache.RemoveFile("a.pdf");
    EXPECT_EQ(cache.ImageCount(), 1u);
    EXPECT_EQ(cache.BitmapCount(), 1u);

    ThumbnailAnswer a;
    cache.Lookup(Query("c.pdf"), a); // outstanding
    // Drops finished, failed and waiting entries alike, but the names of failed files outlive it.
    cache.CancelAll();
    EXPECT_EQ(cache.BitmapCount(), 0u);
    EXPECT_EQ(cache.ImageCount(), 0u);
    EXPECT_EQ(cache.BitmapBytes(), 0);
    EXPECT_EQ(cache.PendingCount(), 0);
    EXPECT_TRUE(cache.IsFailedFile("b.pdf"));
}

TEST_F(CacheTest, SharedBitmapLeavesWhenNoViewerUsedItInItsLastTwoPaints)
{
    RenderPage(Query("a.pdf", 1.0, Strip));
    ThumbnailAnswer canvasAnswer;
    EXPECT_EQ(cache.Lookup(Query("a.pdf", 1.0, Canvas), canvasAnswer), PreviewReady)
        << "one entry for both";
    EXPECT_EQ(cache.BitmapCount(), 1u);

    auto paintWithout = [&]
    {
        // One paint of each viewer in which neither asks for the bitmap. After the first round the
        // use still lies within the last two paints; after the second it does not, and the bitmap
        // can go.
        cache.BeginPaint(Strip);
        cache.EndPaint(Strip);
        cache.BeginPaint(Canvas);
        cache.EndPaint(Canvas);
    };
    paintWithout();
    cache.DropUnusedBitmaps();
    EXPECT_EQ(cache.BitmapCount(), 1u);
    paintWithout();
    cache.DropUnusedBitmaps();
    EXPECT_EQ(cache.BitmapCount(), 0u);
    EXPECT_EQ(cache.BitmapBytes(), 0);
}

TEST_F(CacheTest, ClosedViewerLosesItsUses)
{
    RenderPage(Query("a.pdf", 1.0, Canvas));
    // Uses by a closed viewer stop counting at once, without waiting for further paints.
    closedViewer = Canvas;
    cache.DropUnusedBitmaps();
    EXPECT_EQ(cache.BitmapCount(), 0u);
    cache.TrimImages(0);
    EXPECT_EQ(cache.ImageCount(), 0u);
}

TEST_F(CacheTest, TrimmingSweepsOnlyOldImageUses)
{
    RenderPage(Query("a.pdf"));
    RenderPage(Query("b.pdf"));
    for (int i = 0; i < 2; ++i)
        cache.EndPaint(Strip);
    cache.TrimImages(0);
    EXPECT_EQ(cache.ImageCount(), 2u) << "used within the last three paints";
    cache.EndPaint(Strip);
    cache.TrimImages(0);
    EXPECT_EQ(cache.ImageCount(), 0u);
    EXPECT_EQ(cache.ImageBytes(), 0);
}

TEST(NahledyLimits, ImageLimitFollowsTheMemoryState)
{
    struct Case
    {
        bool known;
        // The units differ: the working set is in KiB, the available memory and the limit in
        // bytes. 1000000 KiB is 1,024,000,000 bytes, more than half of 1 GiB, while 524288 KiB is
        // exactly half and keeps the higher limit. When the state is not known, the figures are
        // ignored.
        int64_t workingSetKiB, available, limit;
    };
    const Case cases[] = {
        {true, 100000, int64_t(64) << 30, 800000000},
        {true, 4000001, int64_t(64) << 30, 400000000}, // working set above 4,000,000 KiB
        {true, 1000000, int64_t(1) << 30, 400000000},  // more than half of what is available
        {true, 524288, int64_t(1) << 30, 800000000},   // exactly half
        {false, 9000000, 0, 800000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.workingSetKiB);
        EXPECT_EQ(ChooseImageLimit(c.known, c.workingSetKiB, c.available), c.limit);
    }
}

TEST_F(CacheTest, PurgeAfterPaintRunsOnlyWhileRendersAreOutstanding)
{
    RenderPage(Query("a.pdf"));
    // Nothing looks the bitmap up in these three paints, so it is old enough to be dropped; it
    // stays only because the purge has no reason to run.
    for (int i = 0; i < 3; ++i)
    {
        cache.BeginPaint(Strip);
        cache.PurgeIfNeeded(Strip);
    }
    EXPECT_EQ(cache.BitmapCount(), 1u) << "nothing outstanding, no limit passed: nothing dropped";
    ThumbnailAnswer a;
    cache.Lookup(Query("b.pdf"), a);
    cache.BeginPaint(Strip);
    cache.PurgeIfNeeded(Strip);
    EXPECT_EQ(cache.BitmapCount(), 1u) << "the unused bitmap went, the waiting one stays";
    // Still one pending, so the entry left is the one for b.pdf.
    EXPECT_EQ(cache.PendingCount(), 1);
}

// The engine's side, as the engine queue behaves: a lock around the queued
// commands, cancels that drop the cache's entries while holding that lock,
// and a renderer thread that writes entries without the cache's lock.
TEST(NahledyThreads, RendererAndCancelsRaceNothing)
{
    // Every request handed out ends either in the renderer or in a cancel, and the two counters
    // must add up to the number handed out. OnRenderDone is not called here, so no entry is
    // finished by a reply.
    Nahledy cache;
    std::mutex queueMutex;
    std::condition_variable queued;
    std::condition_variable rendered;
    std::deque<std::unique_ptr<CommandData>> queue;
    // Written under queueMutex but read by the isEngineExecuting hook without it, hence atomic.
    std::atomic<bool> executing{false};
    // Under queueMutex.
    bool stop = false;
    int renders = 0;
    int cancelled = 0;

    Nahledy::Hooks hooks;
    hooks.isEngineExecuting = [&] { return executing.load(); };
    hooks.cancelQueuedRenders = [&](const std::function<bool(const CommandData&)>& match)
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        for (auto it = queue.begin(); it != queue.end();)
            if (match(**it))
            {
                // The renderer will never see this command, so its mark has to be cleared here, or
                // a wait for it would not end. The command is erased only after the cache has used
                // it to find its entries.
                static_cast<prewBMP*>((*it)->object)->ClearBusy();
                cache.DropRequestEntries(**it);
                ++cancelled;
                it = queue.erase(it);
            }
            else
                ++it;
    };
    cache.SetHooks(hooks);

    std::thread renderer(
        [&]
        {
            for (;;)
            {
                std::unique_ptr<CommandData> command;
                {
                    std::unique_lock<std::mutex> guard(queueMutex);
                    // After stop the loop still works off what is queued and ends only with an
                    // empty queue, so no request is left uncounted.
                    queued.wait(guard, [&] { return stop || !queue.empty(); });
                    if (queue.empty())
                        return;
                    command = std::move(queue.front());
                    queue.pop_front();
                    // Set under the same lock as the removal from the queue; otherwise a cancel
                    // could find the command neither queued nor executing.
                    executing = true;
                }
                // Drawn without the lock, so that cancels can arrive in the middle of it.
                Render(*command);
                std::lock_guard<std::mutex> guard(queueMutex);
                executing = false;
                ++renders;
                rendered.notify_all();
            }
        });

    int handedOut = 0;
    auto ask = [&](const ThumbnailQuery& q)
    {
        ThumbnailAnswer a;
        // Lookup comes before queueMutex is taken, because the cancel hook locks that mutex itself
        // and it cannot be locked twice.
        cache.Lookup(q, a);
        if (!a.request)
            return;
        ++handedOut;
        std::lock_guard<std::mutex> guard(queueMutex);
        queue.push_back(std::move(a.request));
        queued.notify_one();
    };

    // One render completes before the cancels start, so the renderer's side
    // of the race is always run.
    ask(Query("c.pdf"));
    {
        std::unique_lock<std::mutex> guard(queueMutex);
        rendered.wait(guard, [&] { return renders > 0; });
    }

    for (int round = 0; round < 30; ++round)
    {
        for (int page = 1; page <= 5; ++page)
        {
            // The scale grows with each round, from 0.2 to 1.65, so a round asks for sizes not
            // rendered before. Even rounds use b.pdf and odd ones a.pdf.
            ThumbnailQuery q = Query(round % 2 ? "a.pdf" : "b.pdf", 0.2 + 0.05 * round);
            q.pageNumber = page;
            ask(q);
        }
        cache.BeginPaint(Strip);
        cache.PurgeIfNeeded(Strip);
        // Every third round removes a.pdf, which in odd rounds has just been asked for; every
        // seventh cancels everything.
        if (round % 3 == 0)
            cache.RemoveFile("a.pdf");
        if (round % 7 == 0)
            cache.CancelAll();
    }
    // Done while the renderer is still running, so that a render in progress can come to its end.
    cache.CancelAll();
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        stop = true;
        queued.notify_all();
    }
    renderer.join();
    // With the thread joined, the counters are final and can be read without the lock.
    EXPECT_EQ(cache.BitmapCount(), 0u);
    EXPECT_EQ(cache.PendingCount(), 0);
    EXPECT_GT(handedOut, 30);
    EXPECT_EQ(renders + cancelled, handedOut)
        << "every request is rendered or cancelled, none is lost";
}

// Without word from the engine whether it runs, the cache cannot tell a
// render in progress from one that never started: it waits for the
// renderer, which alone clears the busy mark, before it frees the entry.
TEST(NahledyThreads, EntryBeingRenderedOutlivesItsRemoval)
{
    struct Case
    {
        const char* name;
        // The way the entry is taken out; both ways have to wait for the renderer.
        std::function<void(Nahledy&)> remove;
    };
    const Case cases[] = {
        {"file removed", [](Nahledy& cache) { cache.RemoveFile("a.pdf"); }},
        {"everything cancelled", [](Nahledy& cache) { cache.CancelAll(); }},
    };
    for (const Case& c : cases)
    {
        Nahledy cache;
        std::mutex mutex;
        std::condition_variable changed;
        bool removalStarted = false;
        Nahledy::Hooks hooks;
        // The render is executing, so nothing of it is left in the queue;
        // the cancel tells the renderer that the removal has begun.
        hooks.cancelQueuedRenders = [&](const std::function<bool(const CommandData&)>&)
        {
            std::lock_guard<std::mutex> guard(mutex);
            removalStarted = true;
            changed.notify_all();
        };
        cache.SetHooks(hooks);

        ThumbnailAnswer a;
        ASSERT_EQ(cache.Lookup(Query("a.pdf"), a), PreviewPending) << c.name;
        ASSERT_TRUE(a.request) << c.name;
        // Fetched before the removal, as the renderer thread will use it. The request itself
        // belongs to the answer and lives until the end of the round.
        auto* record = static_cast<prewBMP*>(a.request->object);

        // Written by the renderer and read only after join, so it needs no lock.
        bool busyWhenDone = false;
        std::thread renderer(
            [&]
            {
                {
                    std::unique_lock<std::mutex> guard(mutex);
                    // Drawing starts only once the removal is under way, the moment at which the
                    // entry would be freed if the cache did not wait.
                    changed.wait(guard, [&] { return removalStarted; });
                }
                wxImage picture(record->bitmap.GetWidth(), record->bitmap.GetHeight());
                record->bitmap = picture;
                // Read before the mark is cleared, since the record may be gone straight
                // afterwards. A false here would mean that the removal had cleared the mark
                // itself.
                busyWhenDone = record->IsBusy();
                record->ClearBusy();
            });
        // Blocks until the renderer clears the mark, which is why the render has to run on another
        // thread.
        c.remove(cache);
        renderer.join();
        EXPECT_TRUE(busyWhenDone) << c.name << ": only the renderer clears its mark";
        EXPECT_EQ(cache.BitmapCount(), 0u) << c.name;
        EXPECT_EQ(cache.PendingCount(), 0) << c.name;
    }
}
