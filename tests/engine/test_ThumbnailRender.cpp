/*
 * Renders real PDF pages through the preview command and follows the results into the thumbnail
 * cache. The suite writes two small files once; each test then asks the cache, runs the request it
 * hands back on the engine and passes the engine's reply to the cache before asking again. The
 * replies arrive through a global handler that the fixture installs and clears around each test.
 * Pixel samples show whether size, turn and mirroring came out right.
 */
#include "EngineReply.h"
#include "Nahledy.h"
#include "PdfFunc.h"
#include "PdfiumLibrary.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <podofo/podofo.h>

#include <wx/image.h>

namespace
{
namespace fs = std::filesystem;

// One point is 25.4 / 72 = 0.35277... mm, so this scale of about 2.83 pixels per mm gives one
// pixel per point. The page of 200 x 100 points becomes 200 x 100 pixels.
constexpr double PixelPerPointInMm = 1.0 / 0.3527777777777778;
constexpr int32_t Strip = 3500;
const CommandRect Page{0.0, 100.0, 200.0, 100.0};

// The black and white limits leave the levels from 60 to 200 to neither, so a blended pixel at an
// edge fails both checks.
bool IsBlack(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
}

class ThumbnailRender : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = std::make_unique<TempFolder>("vlx-thumbnail-render");
        folder = temp->FsPath();
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        // 200 x 100 points, a black square of 50 points in the lower-left
        // corner.
        PoDoFo::PdfMemDocument document;
        PoDoFo::PdfPage* page = document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 100));
        PoDoFo::PdfPainter painter;
        painter.SetPage(page);
        painter.SetColor(0.0, 0.0, 0.0);
        // PDF coordinates start at the lower left, image rows at the top. The square therefore
        // fills columns 0 to 49 and rows 50 to 99 of the unturned image.
        painter.Rectangle(0, 0, 50, 50);
        painter.Fill();
        painter.FinishPage();
        document.Write((folder / "corner.pdf").string().c_str());
        // A header without objects or a trailer: the file exists and looks like a PDF at its
        // start, but holds no page to render.
        std::ofstream(folder / "damaged.pdf") << "%PDF-1.4\nno body\n";
    }

    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override
    {
        // The handler captures this fixture, and a new fixture is made for each test. TearDown has
        // to clear it, or a later reply would reach a destroyed object.
        SetEngineReplyHandler([this](const EngineReply& reply) { replies.push_back(reply); });
    }

    void TearDown() override
    {
        SetEngineReplyHandler(nullptr);
        cache.CancelAll();
    }

    ThumbnailQuery Query(const char* file, int32_t rotation = 0, bool mirror = false)
    {
        ThumbnailQuery q;
        q.fileName = wxString::FromUTF8((folder / file).string());
        q.scaleX = q.scaleY = PixelPerPointInMm;
        q.visibleRect = Page;
        q.pageRect = Page;
        q.rotation = rotation;
        q.mirror = mirror;
        q.viewerId = Strip;
        return q;
    }

    // Runs the engine's preview command and hands its reply to the cache, as
    // the GUI thread does with thread event 2222.
    void RenderAndReply(CommandData& request)
    {
        // Replies pile up in the handler. Without clearing, a second render in the same test would
        // hand the earlier completion to the cache again.
        replies.clear();
        engine.RunPreview(request);
        for (const EngineReply& reply : replies)
            if (reply.id == ReplyPreviewDone)
                cache.OnRenderDone(static_cast<int32_t>(reply.longValue), reply.intValue != 0);
    }

    static std::unique_ptr<TempFolder> temp;
    static fs::path folder;
    // Engine and cache belong to the single test, so its first lookup meets an empty cache. The
    // folder is static because the suite's files are shared.
    PdfFunc engine;
    Nahledy cache;
    std::vector<EngineReply> replies;
};

std::unique_ptr<TempFolder> ThumbnailRender::temp;
fs::path ThumbnailRender::folder;
} // namespace

TEST_F(ThumbnailRender, RealPageIsRenderedCachedAndTurned)
{
    ThumbnailAnswer first;
    ASSERT_EQ(cache.Lookup(Query("corner.pdf"), first), PreviewPending);
    ASSERT_TRUE(first.request);
    RenderAndReply(*first.request);
    ASSERT_EQ(cache.ImageCount(), 1u);

    ThumbnailAnswer ready;
    ASSERT_EQ(cache.Lookup(Query("corner.pdf"), ready), PreviewReady);
    ASSERT_EQ(ready.primary.GetWidth(), 200);
    ASSERT_EQ(ready.primary.GetHeight(), 100);
    // Ten pixels from the left and ten from the bottom lies inside the square; the next sample
    // lies well outside it.
    EXPECT_TRUE(IsBlack(ready.primary, 10, 90));
    EXPECT_TRUE(IsWhite(ready.primary, 150, 20));

    // Other turns and mirrorings at this scale come from the kept image at
    // once; at another scale the image gives a provisional bitmap while the
    // engine renders, and the cache turns what it renders.
    struct Case
    {
        int32_t rotation;
        bool mirror;
        int width, height, blackX, blackY, whiteX, whiteY;
    };
    // The kept image has its black sample at (10, 90). A half turn moves it to about (190, 10),
    // mirroring alone to (190, 90), and a clockwise quarter turn to (10, 10) in an image of 100 x
    // 200. With both, the mirroring comes first: (190, 90) then turns to (10, 190).
    const Case cases[] = {
        {2, false, 200, 100, 190, 10, 10, 90},
        {0, true, 200, 100, 190, 90, 10, 90},
        {1, false, 100, 200, 10, 10, 90, 190},
        {1, true, 100, 200, 10, 190, 10, 10},
    };
    int f = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.mirror ? " mirrored" : ""));
        ++f; // a scale of its own, so that no earlier render matches
        ThumbnailAnswer turned;
        EXPECT_EQ(cache.Lookup(Query("corner.pdf", c.rotation, c.mirror), turned), PreviewReady);
        EXPECT_FALSE(turned.request);
        ASSERT_EQ(turned.primary.GetWidth(), c.width);
        ASSERT_EQ(turned.primary.GetHeight(), c.height);
        EXPECT_TRUE(IsBlack(turned.primary, c.blackX, c.blackY));
        EXPECT_TRUE(IsWhite(turned.primary, c.whiteX, c.whiteY));

        ThumbnailQuery larger = Query("corner.pdf", c.rotation, c.mirror);
        // The factor is 2 for the first case and 5 for the last. At 2 the half-turned page
        // measures 400 x 200 and its black sample is taken at (380, 20).
        larger.scaleX = larger.scaleY = f * PixelPerPointInMm;
        ThumbnailAnswer provisional;
        // Both flags are set together: the answer holds a bitmap that can be shown now and a
        // request that still has to be run.
        EXPECT_EQ(cache.Lookup(larger, provisional), PreviewProvisional | PreviewPending);
        ASSERT_EQ(provisional.primary.GetWidth(), f * c.width);
        EXPECT_TRUE(IsBlack(provisional.primary, f * c.blackX, f * c.blackY));
        ASSERT_TRUE(provisional.request);
        RenderAndReply(*provisional.request);
        ThumbnailAnswer rendered;
        ASSERT_EQ(cache.Lookup(larger, rendered), PreviewReady);
        ASSERT_EQ(rendered.primary.GetWidth(), f * c.width);
        ASSERT_EQ(rendered.primary.GetHeight(), f * c.height);
        EXPECT_TRUE(IsBlack(rendered.primary, f * c.blackX, f * c.blackY));
        EXPECT_TRUE(IsWhite(rendered.primary, f * c.whiteX, f * c.whiteY));
    }

    // The one file used here accounts for all that is cached, so removing it must bring both
    // counts to zero.
    cache.RemoveFile(Query("corner.pdf").fileName);
    EXPECT_EQ(cache.BitmapCount(), 0u);
    EXPECT_EQ(cache.ImageCount(), 0u);
}

TEST_F(ThumbnailRender, DamagedFileIsReportedFailed)
{
    ThumbnailAnswer first;
    ASSERT_EQ(cache.Lookup(Query("damaged.pdf"), first), PreviewPending);
    RenderAndReply(*first.request);
    EXPECT_TRUE(cache.IsFailedFile(Query("damaged.pdf").fileName));
    ThumbnailAnswer again;
    // The failure is remembered: the second lookup gives no new request, so a damaged file is not
    // rendered again each time it is asked for.
    EXPECT_EQ(cache.Lookup(Query("damaged.pdf"), again), PreviewFailed);
    EXPECT_FALSE(again.request);
}
