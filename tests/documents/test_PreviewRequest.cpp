/*
 * Pins down how rendered previews are stored, matched and reused. A prewBMPEntry starts as a
 * waiting request or is built around a finished image, and a prewImg is then built from such an
 * entry, taking its key, pixels and viewers. Match says whether either one answers a request,
 * Score ranks images of other scales, and TakeBitmap or MakeBitmap hands out pixels together with
 * the rectangle they cover. Both record uses as a viewer and a paint generation, and the release
 * calls decide from these when a use may be dropped. The fixtures mostly use viewer 7 in
 * generation 0, so the tests bring in other viewers to see who was recorded.
 */
#include "PreviewRequest.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <memory>

namespace
{
const wxString File = "a.pdf";
// Covers x from 0 to 100 and y from 100 down to 0, so a rectangle's bottom edge is its top minus
// its height.
const CommandRect RequestPage{0.0, 100.0, 100.0, 100.0}; // left, top, width, height; y up
const PreviewFitBox NoFit;

// A waiting entry at one pixel per point, made ready as a reply would.
std::unique_ptr<prewBMPEntry> ReadyEntry(bool pdfium = true)
{
    // This constructor takes no image: it makes a blank 100 x 100 bitmap itself and leaves the
    // entry pending.
    auto entry = std::make_unique<prewBMPEntry>(1, File, 1, 1.0, 1.0, RequestPage, 0, 0, 7, false, NoFit,
                                                false, pdfium);
    // hasBitmap is already true from the constructor, so clearing pending is enough for Match to
    // report the entry as ready.
    entry->pending = false;
    return entry;
}

// An image whose pixel (x, y) encodes x in red and y in green.
wxImage Gradient(int width, int height)
{
    // The colours identify a pixel only up to 255; the largest image made here is 200 x 200, so no
    // coordinate wraps in the casts.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0);
    return image;
}

// The image covers all of RequestPage, so scale 2.0 gives 200 x 200 pixels and 0.5 gives 50 x 50.
// The source entry is local, so the returned image must not depend on it afterwards.
prewImg ImageAtScale(double scale, bool pdfium = true)
{
    const int size = static_cast<int>(100 * scale);
    prewBMPEntry source(1, Gradient(size, size), File, 1, scale, scale, RequestPage, 0, 0, 7, false, NoFit,
                        false, pdfium);
    return prewImg(source);
}
} // namespace

TEST(PreviewRectangles, ContainmentAllowsSlackAndOverlapIsClamped)
{
    // Each edge lies 0.9 outside the page: left -0.9, top 100.9, right -0.9 + 101.8 = 100.9,
    // bottom 100.9 - 101.8 = -0.9. The slack of 1 applies to each edge, not to the total size.
    EXPECT_TRUE(ContainsWithSlack(RequestPage, CommandRect{-0.9, 100.9, 101.8, 101.8}, 1.0));
    EXPECT_FALSE(ContainsWithSlack(RequestPage, CommandRect{-1.1, 100.0, 10.0, 10.0}, 1.0));
    // The bottom edge is 100 - 101 = -1, which fails once there is no slack.
    EXPECT_FALSE(ContainsWithSlack(RequestPage, CommandRect{0.0, 100.0, 10.0, 101.0}, 0.0));
    EXPECT_NEAR(OverlapArea(RequestPage, CommandRect{50.0, 50.0, 100.0, 100.0}, 0.0), 50.0 * 50.0, 0.1);
    // The x ranges miss each other by 100 while the y ranges overlap by 10, so a product without
    // clamping would be -1000.
    EXPECT_NEAR(OverlapArea(RequestPage, CommandRect{200.0, 50.0, 10.0, 10.0}, 0.0), 0.0, 1e-12);
}

TEST(PreviewBitmapEntry, WaitingEntryGetsBitmapOfRoundedSize)
{
    prewBMPEntry entry(3, File, 2, 1.004, 0.5, CommandRect{0, 10, 10.6, 0.4}, 1, 4, 9, true, NoFit,
                       false, true);
    EXPECT_TRUE(entry.pending);
    EXPECT_TRUE(entry.hasBitmap);
    EXPECT_EQ(entry.bitmap.GetWidth(), 11); // floor(10.6 * 1.004 + 0.5)
    // 0.4 * 0.5 + 0.5 = 0.7 rounds down to 0 and is raised to 1.
    EXPECT_EQ(entry.bitmap.GetHeight(), 1); // never below one pixel
    EXPECT_EQ(entry.Uses().Viewers(), std::vector<int32_t>{9});
    // Three bytes per pixel: 11 * 1 * 3.
    EXPECT_EQ(entry.Bytes(), 33);

    // A million pixels each way would take 3 * 10^12 bytes. The constructor makes no bitmap for
    // that, and such an entry counts as 0 bytes.
    prewBMPEntry huge(4, File, 1, 1000.0, 1000.0, CommandRect{0, 1000, 1000, 1000}, 0, 0, 9, false,
                      NoFit, false, true);
    EXPECT_FALSE(huge.hasBitmap);
    EXPECT_EQ(huge.Bytes(), 0);
}

// A request inside the entry's rectangle gets the flag of the entry's state and records the
// viewer. One that only overlaps it never records the viewer, and gets nothing at all while the
// entry is waiting. PreviewNotPdfium is also set for a contained request on a failed entry,
// whatever its pdfium field says.
TEST(PreviewBitmapEntry, MatchFlagsByState)
{
    struct Case
    {
        const char* name;
        bool pending, hasBitmap, provisional, pdfium;
        CommandRect visible;
        int32_t expected;
        bool marksUsed;
    };
    const CommandRect inside{10, 90, 50, 50};
    const CommandRect withinOnePixel{-0.9, 100.9, 101.8, 101.8};
    // Overlaps the page in x 50 to 100 and y 0 to 50, a quarter of it.
    const CommandRect straddling{50, 50, 100, 100};
    const CommandRect outside{300, 50, 10, 10};
    const Case cases[] = {
        {"ready", false, true, false, true, inside, PreviewReady, true},
        {"ready within one pixel of slack", false, true, false, true, withinOnePixel, PreviewReady,
         true},
        {"ready, other renderer", false, true, false, false, inside,
         PreviewReady | PreviewNotPdfium, true},
        {"waiting", true, true, false, true, inside, PreviewPending, true},
        {"provisional", false, true, true, true, inside, PreviewProvisional, true},
        {"failed", false, false, false, true, inside, PreviewFailed | PreviewNotPdfium, true},
        {"partial", false, true, false, true, straddling, PreviewPartial, false},
        {"partial provisional", false, true, true, false, straddling,
         PreviewPartial | PreviewProvisional | PreviewNotPdfium, false},
        {"partial while waiting", true, true, false, true, straddling, 0, false},
        {"partial failed", false, false, false, true, straddling, PreviewFailed, false},
        {"no overlap", false, true, false, true, outside, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<prewBMPEntry> made = ReadyEntry(c.pdfium);
        prewBMPEntry& entry = *made;
        entry.pending = c.pending;
        entry.hasBitmap = c.hasBitmap;
        entry.provisional = c.provisional;
        // Starts below zero so that the check after the call proves Match writes the overlap even
        // when it returns no flags.
        double overlap = -1.0;
        // Asks as viewer 8 because the entry already holds viewer 7; finding 8 afterwards shows
        // that this call recorded it.
        EXPECT_EQ(entry.Match(File, 1, 1.0, 1.0, c.visible, 0, overlap, 5, 8, NoFit, false),
                  c.expected);
        EXPECT_EQ(entry.Uses().Has(8), c.marksUsed);
        EXPECT_GE(overlap, 0.0);
    }
}

TEST(PreviewBitmapEntry, MatchNeedsTheWholeRequestKey)
{
    std::unique_ptr<prewBMPEntry> made = ReadyEntry();
    prewBMPEntry& entry = *made;
    const CommandRect inside{10, 90, 50, 50};
    double overlap = 0.0;
    EXPECT_EQ(entry.Match("A.pdf", 1, 1.0, 1.0, inside, 0, overlap, 0, 7, NoFit, false), 0);
    EXPECT_EQ(entry.Match(File, 2, 1.0, 1.0, inside, 0, overlap, 0, 7, NoFit, false), 0);
    EXPECT_EQ(entry.Match(File, 1, 1.001, 1.0, inside, 0, overlap, 0, 7, NoFit, false), 0);
    EXPECT_EQ(entry.Match(File, 1, 1.00005, 1.0, inside, 0, overlap, 0, 7, NoFit, false),
              PreviewReady);
    EXPECT_EQ(entry.Match(File, 1, 1.0, 1.0, inside, 1, overlap, 0, 7, NoFit, false), 0);
    EXPECT_EQ(entry.Match(File, 1, 1.0, 1.0, inside, 0, overlap, 0, 7, NoFit, true), 0);

    prewBMPEntry fitted(1, Gradient(10, 10), File, 1, 1.0, 1.0, RequestPage, 0, 0, 7, false,
                        PreviewFitBox{50, 80}, true, true);
    EXPECT_EQ(
        fitted.Match(File, 1, 1.0, 1.0, inside, 0, overlap, 0, 7, PreviewFitBox{50.0004, 80}, true),
        PreviewReady);
    EXPECT_EQ(
        fitted.Match(File, 1, 1.0, 1.0, inside, 0, overlap, 0, 7, PreviewFitBox{50.01, 80}, true),
        0);
}

TEST(PreviewBitmapEntry, TakeBitmapSharesPixelsAndKeepsRequestedTopInFitMode)
{
    prewBMPEntry entry(1, Gradient(4, 4), File, 1, 1.0, 1.0, RequestPage, 0, 0, 7, false,
                       PreviewFitBox{10, 10}, true, true);
    // The result differs from the requested rectangle in every value, so the checks below show the
    // source of each: x and width come from the result, y is the requested top of 100 and not 50.
    entry.resultRect = CommandRect{1, 50, 20, 30};
    wxImage out;
    CommandRect rect;
    entry.TakeBitmap(out, rect, 3, 11);
    EXPECT_EQ(rect.x, 1.0);
    EXPECT_EQ(rect.y, 100.0);
    EXPECT_EQ(rect.width, 20.0);
    // IsSameAs compares the shared reference data, not the colours, so a deep copy with equal
    // pixels would fail here.
    EXPECT_TRUE(out.IsSameAs(entry.bitmap));
    EXPECT_EQ(entry.Uses().GenerationOf(11), 3);
}

// ReleaseViewer returns true when no viewer is left on the entry, not when the named viewer was
// dropped. Viewer 8, last used in generation 4, is kept in generation 5 and goes in generation 6.
TEST(PreviewBitmapEntry, ReleaseViewerKeepsRecentAndPendingUses)
{
    std::unique_ptr<prewBMPEntry> made = ReadyEntry(); // viewer 7 in generation 0
    prewBMPEntry& entry = *made;
    entry.MarkUsed(4, 8);
    EXPECT_FALSE(entry.ReleaseViewer(99, 10, true)) << "unknown viewer";
    EXPECT_FALSE(entry.ReleaseViewer(8, 5, false)) << "used in the paint before the current one";
    // Viewer 7 is dropped here although the result is false; otherwise the release of viewer 8
    // below could not return true.
    EXPECT_FALSE(entry.ReleaseViewer(7, 2, true)) << "viewer 8 is left";
    EXPECT_TRUE(entry.ReleaseViewer(8, 6, false));
    EXPECT_TRUE(entry.ReleaseViewer(8, 6, false)) << "nobody uses it";

    // A pending entry keeps its viewer however old the use is, here 100 generations.
    prewBMPEntry waiting(1, File, 1, 1.0, 1.0, RequestPage, 0, 0, 7, false, NoFit, false, true);
    EXPECT_FALSE(waiting.ReleaseViewer(7, 100, true));
}

// Between MarkBusy and ClearBusy the answers must not depend on the bitmap, which may be empty at
// that moment. Once the mark is gone the entry is judged by the bitmap it really holds, here an
// invalid one.
TEST(PreviewBitmapEntry, BusyEntryIsJudgedBySizeItWasCreatedWith)
{
    prewBMPEntry entry(1, File, 1, 1.0, 1.0, RequestPage, 0, 0, 7, false, NoFit, false, true);
    entry.MarkBusy();
    entry.bitmap = wxImage(); // the renderer is replacing it
    EXPECT_EQ(entry.Bytes(), 100 * 100 * 3);
    EXPECT_TRUE(entry.IsUsable());
    entry.ClearBusy();
    EXPECT_FALSE(entry.IsUsable());
}

TEST(PreviewImage, BuiltFromBitmapEntry)
{
    prewBMPEntry usable(1, Gradient(10, 10), File, 3, 0.0, 0.1, RequestPage, 2, 6, 7, true, NoFit, false,
                        true);
    // Adds a second viewer, to show that the image takes over all uses of the entry and not just
    // its creator's.
    usable.MarkUsed(2, 8);
    prewImg image(usable);
    EXPECT_TRUE(image.hasImage);
    EXPECT_TRUE(image.pdfium);
    EXPECT_EQ(image.scaleX, 1.0) << "a zero x scale is stored as 1";
    EXPECT_EQ(image.rotation, 2);
    EXPECT_EQ(image.Uses().Viewers(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(image.Bytes(), 300);

    usable.hasBitmap = false;
    prewImg empty(usable);
    EXPECT_FALSE(empty.hasImage);
    EXPECT_FALSE(empty.pdfium);
    // The x scale asked for is 1.0 because the zero was replaced on construction. Unlike a failed
    // entry, a failed image reports PreviewFailed without PreviewNotPdfium.
    EXPECT_EQ(empty.Match(File, 3, 1.0, 0.1, CommandRect{0, 100, 10, 10}, NoFit, false, 0),
              PreviewFailed);
    EXPECT_EQ(empty.Score(File, 3, 1.0, 0.1, CommandRect{0, 100, 10, 10}, NoFit, false, 0), 0.0);
}

// Match accepts only the image's own scale: the image at 2.0 contains the area asked for at 1.0,
// yet gives 0. CoversAt still ranks that case, at 2 against 4 for the same scale, and gives 0 when
// the area is not contained.
TEST(PreviewImage, MatchAndCoverage)
{
    prewImg pdfium = ImageAtScale(2.0, true);
    prewImg host = ImageAtScale(2.0, false);
    const CommandRect inside{10, 90, 50, 50};
    EXPECT_EQ(pdfium.CoversAt(2.0, 2.0, inside), 4);
    EXPECT_EQ(pdfium.CoversAt(1.0, 1.0, inside), 2);
    EXPECT_EQ(pdfium.CoversAt(2.0, 2.0, CommandRect{50, 50, 100, 100}), 0);
    EXPECT_EQ(pdfium.Match(File, 1, 2.0, 2.0, inside, NoFit, false, 0), PreviewReady);
    EXPECT_EQ(host.Match(File, 1, 2.0, 2.0, inside, NoFit, false, 0),
              PreviewReady | PreviewNotPdfium);
    EXPECT_EQ(pdfium.Match(File, 1, 1.0, 1.0, inside, NoFit, false, 0), 0);
    EXPECT_EQ(pdfium.Match("A.PDF", 1, 2.0, 2.0, inside, NoFit, false, 0), 0);
}

TEST(PreviewImage, ScoreFavoursNearestResolution)
{
    const CommandRect inside{10, 90, 50, 50};
    struct Case
    {
        double imageScale, requestScale, expected;
    };
    // An image too coarse loses more than one too fine: twice the needed scale scores 1 / 2, half
    // of it scores 0.5 * 0.5 = 0.25. A requested scale of 0 scores 0.
    const Case cases[] = {{2.0, 1.0, 0.5}, {0.5, 1.0, 0.25}, {1.0, 1.0, 1.0}, {1.0, 0.0, 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.imageScale);
        prewImg image = ImageAtScale(c.imageScale);
        EXPECT_NEAR(image.Score(File, 1, c.requestScale, c.requestScale, inside, NoFit, false, 0),
                    c.expected, 1e-9);
    }
    EXPECT_EQ(
        ImageAtScale(1.0).Score(File, 1, 1.0, 1.0, CommandRect{50, 50, 100, 100}, NoFit, false, 0),
        0.0);
}

// The requested box is swapped for odd rotations before it is compared with the image's own. For
// rotation 1, 80 x 50 becomes 50 x 80 and matches; for rotation 2 it stays 80 x 50 and does not.
TEST(PreviewImage, FitBoxesTurnWithRotationParity)
{
    prewBMPEntry source(1, Gradient(50, 80), File, 1, 1.0, 1.0, CommandRect{0, 80, 50, 80}, 0, 0, 7,
                        false, PreviewFitBox{50, 80}, true, true);
    source.pageExtentX = 50;
    source.pageExtentY = 80;
    prewImg image(source);
    const CommandRect visible{0, 80, 50, 80};
    EXPECT_EQ(image.Match(File, 1, 1.0, 1.0, visible, PreviewFitBox{80, 50}, true, 1),
              PreviewReady);
    EXPECT_EQ(image.Match(File, 1, 1.0, 1.0, visible, PreviewFitBox{80, 50}, true, 2), 0);
    EXPECT_EQ(image.Match(File, 1, 1.0, 1.0, visible, PreviewFitBox{50, 80}, true, 2),
              PreviewReady);
    // Same frame at half the pixel scale: the image has twice what is needed.
    EXPECT_NEAR(
        image.Score(File, 1, 0.5, 0.5, CommandRect{0, 80, 25, 40}, PreviewFitBox{50, 80}, true, 0),
        0.5, 1e-9);
    // With rotation 3 both the box and the visible rectangle arrive turned, and the score must
    // equal that of the unturned request above.
    EXPECT_NEAR(
        image.Score(File, 1, 0.5, 0.5, CommandRect{0, 80, 40, 25}, PreviewFitBox{80, 50}, true, 3),
        0.5, 1e-9);
    // With one page extent at 0 the image scores 0 and produces no bitmap, although the source
    // still holds its 50 x 80 pixels.
    source.pageExtentX = 0;
    prewImg degenerate(source);
    EXPECT_EQ(degenerate.Score(File, 1, 1.0, 1.0, visible, PreviewFitBox{50, 80}, true, 0), 0.0);
    wxImage out;
    CommandRect rect = visible;
    degenerate.MakeFittedBitmap(out, rect, PreviewFitBox{50, 80}, 1.0, 0, 0, 7, false);
    EXPECT_FALSE(out.IsOk());
}

TEST(PreviewImage, TransformMirrorsFirstThenTurns)
{
    // 2 x 1: red on the left, blue on the right.
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(1, 0, 0, 0, 255);
    struct Case
    {
        int32_t rotation;
        bool mirror;
        int width, height;
        int redX, redY;
    };
    // Rotation counts clockwise quarter turns: 1 brings the left pixel to the top, 3 to the
    // bottom. The mirrored quarter turn settles the order, since turning first would leave red at
    // the top. 7 is not reduced to 3 but leaves the image as it is.
    const Case cases[] = {
        {0, false, 2, 1, 0, 0}, {0, true, 2, 1, 1, 0},  {1, false, 1, 2, 0, 0},
        {1, true, 1, 2, 0, 1},  {2, false, 2, 1, 1, 0}, {3, false, 1, 2, 0, 1},
        {7, false, 2, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.mirror ? " mirrored" : ""));
        const wxImage out = TransformImage(image, c.rotation, c.mirror);
        ASSERT_EQ(out.GetWidth(), c.width);
        ASSERT_EQ(out.GetHeight(), c.height);
        EXPECT_EQ(out.GetRed(c.redX, c.redY), 255);
        EXPECT_EQ(out.GetBlue(c.redX, c.redY), 0);
    }
}

TEST(PreviewImage, MakeBitmapScalesWholePageOrCutsVisiblePart)
{
    prewImg image = ImageAtScale(1.0);
    wxImage out;

    CommandRect rect{20, 80, 10, 10};
    // The rectangle is both input and output: it goes in as the visible part and comes back as the
    // area the bitmap covers.
    image.MakeBitmap(out, rect, 0.5, 0.5, 0, 1, 9, false);
    EXPECT_EQ(out.GetWidth(), 50) << "whole page, scaled";
    EXPECT_EQ(rect.x, 0.0);
    EXPECT_EQ(rect.width, 100.0);
    EXPECT_EQ(image.Uses().GenerationOf(9), 1);

    // At 400 pixels per point the whole page would pass the byte threshold:
    // only the visible part is cut, then scaled.
    rect = CommandRect{20, 80, 0.05, 0.05};
    // The whole page would be 40000 x 40000 pixels, 4.8 GB. The visible 0.05 points become 0.05 *
    // 400 = 20 pixels, all taken from the one source pixel at column 20 and row 100 - 80 = 20, so
    // neither the turn nor the mirroring changes the colours checked.
    image.MakeBitmap(out, rect, 400.0, 400.0, 1, 1, 9, true);
    EXPECT_EQ(out.GetWidth(), 20);
    EXPECT_EQ(out.GetHeight(), 20);
    EXPECT_EQ(out.GetRed(0, 0), 20) << "cut at the visible left edge";
    EXPECT_EQ(out.GetGreen(0, 0), 20) << "and the visible top edge";
    EXPECT_EQ(rect.x, 20.0);

    // The visible part reaches beyond the page: clipped to it.
    rect = CommandRect{-10, 120, 15, 25};
    image.MakeBitmap(out, rect, 400.0, 400.0, 0, 1, 9, false);
    EXPECT_EQ(rect.x, 0.0);
    EXPECT_EQ(rect.y, 100.0);
    EXPECT_EQ(rect.width, 5.0);
    EXPECT_EQ(rect.height, 5.0);
    EXPECT_EQ(out.GetWidth(), 2000);

    std::unique_ptr<prewBMPEntry> failed = ReadyEntry();
    failed->hasBitmap = false;
    prewImg empty(*failed);
    rect = CommandRect{1, 2, 3, 4};
    // The output still holds the previous bitmap here, so a failed image has to clear it, while
    // the rectangle stays as passed in.
    empty.MakeBitmap(out, rect, 1.0, 1.0, 0, 0, 9, false);
    EXPECT_FALSE(out.IsOk());
    EXPECT_EQ(rect.x, 1.0);
}

TEST(PreviewImage, ViewerUsesAreReleased)
{
    prewImg image = ImageAtScale(1.0); // viewer 7, generation 0
    image.MarkUsed(5, 8);
    EXPECT_FALSE(image.ReleaseOlder(8, 4));
    // True means that this viewer's use was dropped, even though viewer 7 remains; a use goes when
    // its generation is not later than the given one.
    EXPECT_TRUE(image.ReleaseOlder(8, 5));
    EXPECT_FALSE(image.ReleaseOlder(8, 9)) << "already released";
    image.MarkUsed(1, 9);
    // RemoveViewers instead returns true only when nobody is left: viewer 9 still uses the image
    // here. The unknown 42 below is ignored.
    EXPECT_FALSE(image.RemoveViewers({7}));
    EXPECT_TRUE(image.RemoveViewers({9, 42}));
}
