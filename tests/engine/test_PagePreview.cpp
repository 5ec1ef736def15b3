#include "EngineReply.h"
#include "LengthUnit.h"
#include "Nahledy.h"
#include "PagePlacement.h"
#include "PagePreview.h"
#include "PdfFunc.h"
#include "PdfiumLibrary.h"
#include "RecordingCommandSink.h"
#include "SourcePage.h"
#include "TempFolder.h"
#include "ThumbnailPaint.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include <podofo/podofo.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t Strip = 3500;
constexpr int32_t Canvas = Nahledy::CanvasWindowId;

class ToolkitEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override { ASSERT_TRUE(vlx_test::DisplayToolkitStarted()); }
};
const testing::Environment* const toolkit =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A sink that also keeps the windows whose queued renders were dropped, in
// order with the commands.
class PreviewSink : public RecordingCommandSink
{
public:
    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record,
                      bool wait, bool showProgress, const wxString& message) override
    {
        events.push_back("queue " + std::to_string(record ? record->tag : -1));
        RecordingCommandSink::QueueCommand(requestor, code, std::move(record), wait,
                                           showProgress, message);
    }
    void CancelPreviewRequestsOf(int32_t windowId) override
    {
        events.push_back("cancel " + std::to_string(windowId));
    }
    std::vector<std::string> events;
};

enum class Shade
{
    Black,
    White,
    Grey,
    Blue,
    Other
};

Shade ShadeAt(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    if (r < 60 && g < 60 && b < 60)
        return Shade::Black;
    if (r > 235 && g > 235 && b > 235)
        return Shade::White;
    if (r < 40 && g < 40 && b > 200)
        return Shade::Blue;
    // The stock light grey is 192 on every channel.
    if (std::abs(r - 192) < 12 && std::abs(g - 192) < 12 && std::abs(b - 192) < 12)
        return Shade::Grey;
    return Shade::Other;
}

const char* Name(Shade s)
{
    switch (s)
    {
    case Shade::Black:
        return "black";
    case Shade::White:
        return "white";
    case Shade::Grey:
        return "grey";
    case Shade::Blue:
        return "blue";
    default:
        return "other";
    }
}

// A blue canvas to draw on, so that untouched pixels show.
class Surface
{
public:
    Surface(int width, int height) : bitmap(width, height, 24)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
    }
    wxImage Image()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

class PagePreview : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = std::make_unique<TempFolder>("vlx-page-preview");
        folder = temp->FsPath();
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        // 200 x 100 points, a black square of 50 points in the lower-left
        // corner.
        PoDoFo::PdfMemDocument document;
        PoDoFo::PdfPage* page = document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 100));
        PoDoFo::PdfPainter painter;
        painter.SetPage(page);
        painter.SetColor(0.0, 0.0, 0.0);
        painter.Rectangle(0, 0, 50, 50);
        painter.Fill();
        painter.FinishPage();
        document.Write((folder / "corner.pdf").string().c_str());
        std::ofstream(folder / "damaged.pdf") << "%PDF-1.4\nno body\n";
    }

    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override
    {
        SetEngineReplyHandler([this](const EngineReply& reply) { replies.push_back(reply); });
    }

    void TearDown() override
    {
        SetEngineReplyHandler(nullptr);
        DropQueued();
        GetThumbnailCache().CancelAll();
        GetThumbnailCache().RemoveFile(File("corner.pdf"));
        GetThumbnailCache().RemoveFile(File("damaged.pdf"));
        UninstallPagePreviews();
    }

    // Services that record which windows the previews ask to list and to
    // take off the list of windows to draw again.
    PagePreviewServices Recording(std::function<void()> refreshLinkStatus = {})
    {
        PagePreviewServices services;
        services.refreshLinkStatus = std::move(refreshLinkStatus);
        services.listUnavailableWindow = [this](int32_t id) { listed.push_back(id); };
        services.forgetUnavailableWindow = [this](int32_t id) { forgotten.push_back(id); };
        return services;
    }
    std::vector<int32_t> listed;
    std::vector<int32_t> forgotten;

    static wxString File(const char* name) { return wxString::FromUTF8((folder / name).string()); }

    // The whole 200 x 100 point page at one pixel per point, drawn at
    // (10, 10) for the page strip.
    static PreviewDrawCall WholePage(const char* file)
    {
        PreviewDrawCall call;
        call.unit = UnitPoint;
        call.file = File(file);
        call.pageRect = CommandRect{0.0, 100.0, 200.0, 100.0};
        call.windowId = Strip;
        call.box1 = FRect(0, 0, 200, 100);
        call.box2 = call.box1;
        call.destination = FRect(10, 10, 200, 100);
        return call;
    }

    // Carries out the queued renders as the engine thread does and hands
    // their replies to the cache, as the GUI thread does with 2222.
    void RenderQueued()
    {
        for (RecordingCommandSink::Entry& entry : sink.Entries())
        {
            ASSERT_EQ(entry.code, CmdRenderPreview);
            replies.clear();
            engine.RunPreview(*entry.record);
            for (const EngineReply& reply : replies)
                if (reply.id == ReplyPreviewDone)
                    GetThumbnailCache().OnRenderDone(static_cast<int32_t>(reply.longValue),
                                                     reply.intValue != 0);
        }
        sink.Entries().clear();
    }

    // Drops the renders that were queued but never run, as the engine
    // queue does when it cancels them.
    void DropQueued()
    {
        for (RecordingCommandSink::Entry& entry : sink.Entries())
        {
            static_cast<prewBMP*>(entry.record->object)->ClearBusy();
            GetThumbnailCache().DropRequestEntries(*entry.record);
        }
        sink.Entries().clear();
    }

    static std::unique_ptr<TempFolder> temp;
    static fs::path folder;
    PreviewSink sink;
    ScopedCommandQueue queue{&sink};
    PdfFunc engine;
    std::vector<EngineReply> replies;
};

std::unique_ptr<TempFolder> PagePreview::temp;
fs::path PagePreview::folder;

// Where the part of a cached bitmap that shows a region lands, worked by
// hand for the page of 200 x 100 points (top at 100) held whole at one
// pixel per point, and the region from x 50 to 110 and y 50 to 80. The
// cache mirrors the page left to right first and then turns it clockwise by
// the quarter turns.
TEST(PreviewBlit, OffsetsForEachTurnAndMirroring)
{
    const CommandRect covered{0.0, 100.0, 200.0, 100.0};
    const CommandRect region{50.0, 80.0, 60.0, 30.0};
    struct Case
    {
        int32_t turns;
        bool mirrored;
        double dx, dy;
    };
    const Case cases[] = {
        {0, false, 50, 20}, {0, true, 90, 20},  {2, false, 90, 50}, {2, true, 50, 50},
        {1, false, 50, 50}, {1, true, 50, 90},  {3, false, 20, 90}, {3, true, 20, 50},
        {PreviewRotatedMode, false, 50, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.turns << (c.mirrored ? " mirrored" : ""));
        const bool sideways = c.turns == 1 || c.turns == 3;
        const wxSize bitmap = sideways ? wxSize(100, 200) : wxSize(200, 100);
        const FRect destination(7, 9, sideways ? 30 : 60, sideways ? 60 : 30);
        const PreviewBlitPlacement p = PlacePreviewBitmap(
            UnitPoint, bitmap, 1.0, 1.0, c.turns, destination, region, covered, c.mirrored, 1.0);
        EXPECT_TRUE(p.drawable);
        EXPECT_DOUBLE_EQ(p.dx, c.dx);
        EXPECT_DOUBLE_EQ(p.dy, c.dy);
        EXPECT_DOUBLE_EQ(p.target.x, 7);
        EXPECT_DOUBLE_EQ(p.target.y, 9);
        EXPECT_DOUBLE_EQ(p.target.width, destination.width);
        EXPECT_DOUBLE_EQ(p.target.height, destination.height);
    }
}

TEST(PreviewBlit, CutsTheTargetToWhatTheBitmapHolds)
{
    const CommandRect covered{0.0, 100.0, 200.0, 100.0};
    struct Case
    {
        const char* what;
        int unit;
        double scale;
        CommandRect region;
        FRect destination;
        FRect target;
        double dx, dy;
        bool drawable;
    };
    const Case cases[] = {
        // Starts 10 points left of the bitmap: the target moves right.
        {"left of the bitmap", UnitPoint, 1.0, {-10, 100, 60, 100}, {0, 0, 60, 100},
         {10, 0, 50, 100}, 0, 0, true},
        // Reaches 30 points past the bottom: cut at the bitmap.
        {"past the bottom", UnitPoint, 1.0, {0, 40, 200, 70}, {0, 0, 200, 70},
         {0, 0, 200, 40}, 0, 60, true},
        // Millimetres: 25.4 / 72 mm a point, so 72 / 25.4 pixels per mm
        // is one pixel per point.
        {"in millimetres", UnitMillimetre, 72.0 / 25.4, {100, 100, 100, 100}, {0, 0, 100, 100},
         {0, 0, 100, 100}, 100, 0, true},
        {"wholly outside", UnitPoint, 1.0, {250, 100, 50, 100}, {0, 0, 50, 100},
         {0, 0, 0, 100}, 250, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const PreviewBlitPlacement p =
            PlacePreviewBitmap(c.unit, wxSize(200, 100), c.scale, c.scale, 0, c.destination,
                               c.region, covered, false, 1.0);
        EXPECT_EQ(p.drawable, c.drawable);
        EXPECT_NEAR(p.dx, c.dx, 1e-9);
        EXPECT_NEAR(p.dy, c.dy, 1e-9);
        EXPECT_NEAR(p.target.x, c.target.x, 1e-9);
        EXPECT_NEAR(p.target.y, c.target.y, 1e-9);
        EXPECT_NEAR(p.target.width, c.target.width, 1e-9);
        EXPECT_NEAR(p.target.height, c.target.height, 1e-9);
    }
    // A bitmap that covers nothing draws nothing.
    EXPECT_FALSE(PlacePreviewBitmap(UnitPoint, wxSize(200, 100), 1.0, 1.0, 0, FRect(0, 0, 10, 10),
                                    CommandRect{0, 100, 10, 10}, CommandRect{0, 100, 0, 100},
                                    false, 1.0)
                     .drawable);
}

// A picture whose every pixel tells where it came from: red is x, green y.
wxImage PositionPicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7);
    return image;
}

// Draws the picture as the canvas does into a white 300 x 150 bitmap, with
// an optional clipping rectangle, and reads the bitmap back.
wxImage DrawPicture(const wxImage& picture, double zoom, const wxRect& clip)
{
    wxBitmap target(300, 150, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (!clip.IsEmpty())
            dc.SetClippingRegion(clip);
        // One pixel a point: the region is the covered picture at the zoom.
        const CommandRect covered{0.0, 100.0, 200.0, 100.0};
        const CommandRect region{0.0, 100.0, 200.0 * zoom, 100.0 * zoom};
        BlitPreviewImage(dc, UnitPoint, picture, 1.0, 1.0, 0, FRect(10, 5, 200 * zoom, 100 * zoom),
                         wxPoint2DDouble(0, 0), region, covered, false, zoom, false, 0.0);
    }
    return target.ConvertToImage();
}

TEST(PreviewBlit, OnlyTheShownPartIsDrawnAndItMatchesTheWholeDrawing)
{
    const wxImage picture = PositionPicture(200, 100);
    const wxImage whole = DrawPicture(picture, 1.0, wxRect());
    // Pixel for pixel, moved by the destination's corner.
    EXPECT_EQ(whole.GetRed(60, 25), 50);
    EXPECT_EQ(whole.GetGreen(60, 25), 20);
    EXPECT_EQ(whole.GetBlue(60, 25), 7);
    EXPECT_EQ(whole.GetRed(5, 5), 255);

    const wxRect clip(50, 20, 60, 30);
    for (double zoom : {1.0, 0.5})
    {
        SCOPED_TRACE(zoom);
        const wxImage full = zoom == 1.0 ? whole : DrawPicture(picture, zoom, wxRect());
        const wxImage clipped = DrawPicture(picture, zoom, clip);
        int differing = 0;
        int drawnOutside = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 300; ++x)
            {
                const bool inside = clip.Contains(x, y);
                const bool white = clipped.GetRed(x, y) == 255 && clipped.GetGreen(x, y) == 255 &&
                                   clipped.GetBlue(x, y) == 255;
                if (!inside && !white)
                    ++drawnOutside;
                if (inside && (clipped.GetRed(x, y) != full.GetRed(x, y) ||
                               clipped.GetGreen(x, y) != full.GetGreen(x, y) ||
                               clipped.GetBlue(x, y) != full.GetBlue(x, y)))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(drawnOutside, 0);
    }
}

TEST(PreviewBlit, ScaledUpPicturesMapAsTheToolkitsStretchOfTheWholeBitmap)
{
    const wxImage picture = PositionPicture(200, 100);
    const wxImage drawn = DrawPicture(picture, 2.0, wxRect());
    // The toolkit's own stretch of the whole bitmap over the same target.
    const PreviewBlitPlacement p =
        PlacePreviewBitmap(UnitPoint, picture.GetSize(), 1.0, 1.0, 0, FRect(10, 5, 400, 200),
                           CommandRect{0.0, 100.0, 400.0, 200.0}, CommandRect{0.0, 100.0, 200.0, 100.0}, false, 2.0);
    ASSERT_TRUE(p.drawable);
    const int w = static_cast<int>(p.target.width + 0.5);
    const int h = static_cast<int>(p.target.height + 0.5);
    wxBitmap reference(300, 150, 24);
    {
        wxMemoryDC dc(reference);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxBitmap bitmap(picture);
        wxMemoryDC source;
        source.SelectObjectAsSource(bitmap);
        dc.StretchBlit(static_cast<int>(p.target.x + 0.5), static_cast<int>(p.target.y + 0.5), w, h, &source,
                       static_cast<int>(p.dx / 2.0), static_cast<int>(p.dy / 2.0), static_cast<int>(w / 2.0),
                       static_cast<int>(h / 2.0), wxCOPY);
    }
    const wxImage expected = reference.ConvertToImage();
    int differing = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            if (drawn.GetRed(x, y) != expected.GetRed(x, y) || drawn.GetGreen(x, y) != expected.GetGreen(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_NE(drawn.GetRed(100, 50), 255);
}

TEST_F(PagePreview, NothingToDrawAndEmptyRegions)
{
    Surface surface(220, 120);
    PreviewDrawCall noFile = WholePage("corner.pdf");
    noFile.file.clear();
    EXPECT_FALSE(DrawPdfPagePreview(surface.dc, noFile));

    PreviewDrawCall thin = WholePage("corner.pdf");
    thin.box1.width = 0.00005;
    EXPECT_TRUE(DrawPdfPagePreview(surface.dc, thin));

    EXPECT_EQ(sink.Count(), 0u);
    const wxImage image = surface.Image();
    EXPECT_EQ(ShadeAt(image, 50, 50), Shade::Blue);
}

// A quarter turn swaps the scales onto the page's own axes before the cache
// is asked: the render is asked at 3 pixels per point across the page and
// 2 down it.
TEST_F(PagePreview, QuarterTurnSwapsTheScales)
{
    Surface surface(400, 700);
    PreviewDrawCall call = WholePage("corner.pdf");
    call.quarterTurns = 1;
    call.scaleX = 2.0; // device x: the page's height
    call.scaleY = 3.0;
    call.box1 = FRect(0, 0, 600, 200);
    call.box2 = call.box1;
    call.destination = FRect(0, 0, 200, 600);
    EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
    ASSERT_EQ(sink.Count(), 1u);
    const CommandData& record = *sink.Entries()[0].record;
    EXPECT_NEAR(record.values[0], 3.0, 1e-6);
    EXPECT_NEAR(record.values[1], 2.0, 1e-6);
    EXPECT_NEAR(record.rect1.width, 200.0, 1e-3);
    EXPECT_NEAR(record.rect1.height, 100.0, 1e-3);
}

// The first draw queues the render with the caller's values and shows the
// grey "generating" field; once rendered the page itself is drawn.
TEST_F(PagePreview, PlaceholderThenRenderedPage)
{
    PreviewDrawCall call = WholePage("corner.pdf");
    call.priority = 2;
    call.byteA = 1;
    call.intC = 1;
    call.pageRotation = 0;
    call.outerBox = CommandRect{-10, 110, 220, 120};
    {
        Surface surface(220, 120);
        EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
        const wxImage image = surface.Image();
        EXPECT_EQ(ShadeAt(image, 12, 12), Shade::Grey);
        EXPECT_EQ(ShadeAt(image, 207, 107), Shade::Grey);
        EXPECT_EQ(ShadeAt(image, 5, 5), Shade::Blue);
        EXPECT_EQ(ShadeAt(image, 215, 115), Shade::Blue);
        int black = 0;
        for (int x = 10; x < 210; ++x)
            for (int y = 10; y < 110; ++y)
                black += ShadeAt(image, x, y) == Shade::Black;
        EXPECT_GT(black, 20) << "the placeholder's text";
    }
    ASSERT_EQ(sink.Count(), 1u);
    {
        const RecordingCommandSink::Entry& entry = sink.Entries()[0];
        EXPECT_EQ(entry.code, CmdRenderPreview);
        EXPECT_FALSE(entry.wait);
        const CommandData& r = *entry.record;
        EXPECT_EQ(r.tag, Strip);
        EXPECT_EQ(r.priority, 2);
        EXPECT_EQ(r.byteA, 1);
        EXPECT_EQ(r.intC, 1);
        EXPECT_EQ(r.byteB, 0);
        EXPECT_EQ(r.unit, UnitPoint);
        EXPECT_EQ(r.intA, 0);
        EXPECT_DOUBLE_EQ(r.rect3.width, 220.0);
        EXPECT_DOUBLE_EQ(r.rect2.width, 0.0) << "no clip: the file's own box";
    }
    RenderQueued();

    Surface surface(220, 120);
    EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
    EXPECT_EQ(sink.Count(), 0u);
    const wxImage image = surface.Image();
    EXPECT_EQ(ShadeAt(image, 20, 100), Shade::Black);
    // The view value 1 asks for a transparent background: the page's
    // white lets the surface show through the bitmap's mask.
    EXPECT_EQ(ShadeAt(image, 160, 30), Shade::Blue);
    EXPECT_EQ(ShadeAt(image, 5, 5), Shade::Blue);
}

// The rotated mode draws the cached page through the rotation matrix about
// the given centre: half a turn about the field's centre puts the corner
// square at the opposite corner.
TEST_F(PagePreview, RotatedModeTurnsAboutTheCentre)
{
    PreviewDrawCall call = WholePage("corner.pdf");
    call.mode = PreviewRotatedMode;
    call.centre = wxPoint2DDouble(110, 60);
    {
        Surface surface(220, 120);
        DrawPdfPagePreview(surface.dc, call);
    }
    RenderQueued();
    struct Case
    {
        double angle;
        wxPoint black, white;
    };
    const Case cases[] = {{0.0, {20, 100}, {160, 30}}, {180.0, {200, 20}, {60, 90}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        call.angle = c.angle;
        Surface surface(220, 120);
        EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
        const wxImage image = surface.Image();
        EXPECT_STREQ(Name(ShadeAt(image, c.black.x, c.black.y)), "black");
        EXPECT_STREQ(Name(ShadeAt(image, c.white.x, c.white.y)), "white");
        EXPECT_STREQ(Name(ShadeAt(image, 5, 5)), "blue");
    }
    EXPECT_EQ(sink.Count(), 0u);
}

// A page record hands its boxes to the renderer: the trim read from the
// file clips, with the bleeds it is the outer box, the crop box is the page
// box, and the file's rotation is read from the file.
TEST_F(PagePreview, PageRecordPassesItsBoxes)
{
    const int32_t one = 65536;
    SourcePage page(File("corner.pdf"), 1, -1, FRect(0, 100, 200, 100),
                    ARect(10 * one, 90 * one, 190 * one, 10 * one),
                    ARect(3 * one, 2 * one, 4 * one, 5 * one), ARect(0, 100 * one, 200 * one, 0),
                    FSides(), Barvy(), FRect(0, 100, 200, 100), 0, UnitPoint);
    {
        Surface surface(220, 120);
        EXPECT_TRUE(DrawPageRecordPreview(0, InteractiveRequestor, UnitPoint, surface.dc, page,
                                          Strip, 1.0, 1.0, 1.0, FRect(0, 0, 200, 100),
                                          FRect(0, 0, 200, 100), 0, FRect(10, 10, 200, 100),
                                          false, 0.0, 2));
    }
    ASSERT_EQ(sink.Count(), 1u);
    {
        const CommandData& r = *sink.Entries()[0].record;
        auto same = [](const CommandRect& a, const CommandRect& b)
        { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; };
        EXPECT_TRUE(same(r.rect2, CommandRect{10, 90, 180, 80}));
        EXPECT_TRUE(same(r.rect3, CommandRect{7, 92, 187, 87}));
        EXPECT_TRUE(same(r.rect4, CommandRect{0, 100, 200, 100}));
        EXPECT_EQ(r.intA, -1);
        EXPECT_EQ(r.tag, Strip);
    }
    RenderQueued();
    Surface surface(220, 120);
    EXPECT_TRUE(DrawPageRecordPreview(0, InteractiveRequestor, UnitPoint, surface.dc, page, Strip,
                                      1.0, 1.0, 1.0, FRect(0, 0, 200, 100), FRect(0, 0, 200, 100),
                                      0, FRect(10, 10, 200, 100), false, 0.0, 2));
    const wxImage image = surface.Image();
    EXPECT_STREQ(Name(ShadeAt(image, 30, 90)), "black");
    EXPECT_STREQ(Name(ShadeAt(image, 160, 40)), "white");
}

// The sheet canvas draws part of a page turned and mirrored: the cache
// holds the whole page, and the part is cut from it at the right place.
// Each case names where the black corner square lies on the drawn page and
// which half of the page is drawn.
TEST_F(PagePreview, CanvasDrawsTheVisiblePartOfTurnedPages)
{
    const FRect trim(0, 100, 200, 100);
    SourcePage page(File("corner.pdf"), 1, -1, trim, ARect(), ARect(), ARect(), FSides(), Barvy(),
                    FRect(0, 100, 200, 100), 0, UnitPoint);
    struct Case
    {
        int rotation;
        bool mirror;
        wxPoint black;  // inside the square, page pixels from the top left
        wxPoint white;  // far from it, inside the drawn half
        wxRect half;    // the drawn half, page pixels
        wxPoint hidden; // a point of the square outside the drawn half, or
                        // of the page outside it
    };
    const Case cases[] = {
        {0, false, {10, 90}, {90, 10}, {0, 0, 100, 100}, {150, 50}},
        {0, true, {190, 90}, {110, 10}, {100, 0, 100, 100}, {50, 50}},
        {2, false, {190, 10}, {110, 90}, {100, 0, 100, 100}, {50, 50}},
        {1, false, {10, 10}, {90, 90}, {0, 0, 100, 100}, {50, 150}},
        {1, true, {10, 190}, {90, 110}, {0, 100, 100, 100}, {50, 50}},
        {3, false, {90, 190}, {10, 110}, {0, 100, 100, 100}, {50, 50}},
        {3, true, {90, 10}, {10, 90}, {0, 0, 100, 100}, {50, 150}},
    };
    const wxPoint origin(20, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.mirror ? " mirrored" : ""));
        const bool sideways = c.rotation % 2 != 0;
        PagePreviewRequest request;
        request.page = &page;
        request.unit = UnitPoint;
        request.rotation = c.rotation;
        request.mirror = c.mirror;
        request.pageRect = wxRect(origin, sideways ? wxSize(100, 200) : wxSize(200, 100));
        // The whole page first, so that the cache holds it.
        request.renderRect = request.pageRect;
        {
            Surface surface(260, 260);
            DrawCanvasPagePreview(surface.dc, request);
            // The canvas shows no "generating" field of its own.
            EXPECT_EQ(ShadeAt(surface.Image(), origin.x + c.white.x, origin.y + c.white.y),
                      Shade::Blue);
        }
        ASSERT_EQ(sink.Count(), 1u);
        EXPECT_EQ(sink.Entries()[0].record->byteB, 1);
        EXPECT_EQ(sink.Entries()[0].record->priority, 4);
        RenderQueued();

        request.renderRect = wxRect(c.half.GetTopLeft() + origin, c.half.GetSize());
        Surface surface(260, 260);
        DrawCanvasPagePreview(surface.dc, request);
        EXPECT_EQ(sink.Count(), 0u) << "the part comes from the cached page";
        const wxImage image = surface.Image();
        auto at = [&](const wxPoint& p) { return ShadeAt(image, origin.x + p.x, origin.y + p.y); };
        EXPECT_STREQ(Name(at(c.black)), "black");
        EXPECT_STREQ(Name(at(c.white)), "white");
        EXPECT_STREQ(Name(at(c.hidden)), "blue");
        GetThumbnailCache().RemoveFile(File("corner.pdf"));
    }
}

// An unavailable preview shows a hatched grey field and asks for the window
// to be listed among the windows to redraw later; its next paint takes
// it off. On the canvas it sets the failure mark instead, which makes the
// end of the paint refresh the navigator's link icon and the next canvas
// paint clears.
TEST_F(PagePreview, UnavailablePreviewOnTheCanvasAndElsewhere)
{
    int linkRefreshes = 0;
    InstallPagePreviews(Recording([&linkRefreshes] { ++linkRefreshes; }));
    PreviewDrawCall call = WholePage("damaged.pdf");
    {
        Surface surface(220, 120);
        EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
    }
    RenderQueued();

    Surface surface(220, 120);
    EXPECT_FALSE(DrawPdfPagePreview(surface.dc, call));
    const wxImage image = surface.Image();
    // The hatching crosses the grey field: along a line near its top both
    // shades alternate.
    int grey = 0;
    int black = 0;
    for (int x = 12; x < 208; ++x)
    {
        const Shade s = ShadeAt(image, x, 13);
        grey += s == Shade::Grey;
        black += s == Shade::Black;
    }
    EXPECT_GT(grey, 40);
    EXPECT_GT(black, 20);
    EXPECT_EQ(ShadeAt(image, 5, 5), Shade::Blue);
    EXPECT_EQ(listed, std::vector<int32_t>{Strip});
    EXPECT_FALSE(HasCanvasPreviewFailure());
    EXPECT_TRUE(forgotten.empty());
    BeginThumbnailPaint(Strip);
    EXPECT_EQ(forgotten, std::vector<int32_t>{Strip});
    EndThumbnailPaint(Strip);
    EXPECT_EQ(linkRefreshes, 0);

    call.canvas = true;
    call.windowId = Canvas;
    BeginThumbnailPaint(Canvas);
    EXPECT_FALSE(DrawPdfPagePreview(surface.dc, call));
    EXPECT_EQ(listed, std::vector<int32_t>{Strip}) << "the canvas is not listed";
    EXPECT_TRUE(HasCanvasPreviewFailure());
    EndThumbnailPaint(Canvas);
    EXPECT_EQ(linkRefreshes, 1);
    BeginThumbnailPaint(Canvas);
    EXPECT_FALSE(HasCanvasPreviewFailure());
    EndThumbnailPaint(Canvas);
    EXPECT_EQ(linkRefreshes, 1);
}

// A canvas paint counts the pages whose preview is still on its way; the
// next canvas paint starts the count again. A preview that failed is not
// waited for, and other windows' previews never count.
TEST_F(PagePreview, CanvasPaintCountsThePreviewsStillMissing)
{
    InstallPagePreviews(PagePreviewServices{});
    PreviewDrawCall corner = WholePage("corner.pdf");
    corner.canvas = true;
    corner.windowId = Canvas;
    PreviewDrawCall damaged = WholePage("damaged.pdf");
    damaged.canvas = true;
    damaged.windowId = Canvas;
    Surface surface(220, 120);

    BeginThumbnailPaint(Canvas);
    DrawPdfPagePreview(surface.dc, corner);
    DrawPdfPagePreview(surface.dc, damaged);
    EndThumbnailPaint(Canvas);
    EXPECT_EQ(GetMissingPreviewCount(), 2);
    // The page strip's paints leave the canvas's count alone.
    BeginThumbnailPaint(Strip);
    DrawPdfPagePreview(surface.dc, WholePage("corner.pdf"));
    EndThumbnailPaint(Strip);
    EXPECT_EQ(GetMissingPreviewCount(), 2);

    RenderQueued();
    BeginThumbnailPaint(Canvas);
    EXPECT_EQ(GetMissingPreviewCount(), 0);
    DrawPdfPagePreview(surface.dc, corner);
    DrawPdfPagePreview(surface.dc, damaged);
    EndThumbnailPaint(Canvas);
    EXPECT_EQ(GetMissingPreviewCount(), 0);
}

// After a window's paint, its first render request of the next paint drops
// its older queued ones; the later requests of that paint do not.
TEST_F(PagePreview, SecondPaintDropsTheWindowsQueuedRenders)
{
    InstallPagePreviews(PagePreviewServices{});
    Surface surface(220, 120);
    auto drawAtScale = [&](double scale)
    {
        PreviewDrawCall call = WholePage("corner.pdf");
        call.scaleX = call.scaleY = scale;
        DrawPdfPagePreview(surface.dc, call);
    };
    BeginThumbnailPaint(Strip);
    drawAtScale(1.0);
    drawAtScale(1.5);
    EndThumbnailPaint(Strip);
    EXPECT_TRUE(IsPaintedPreviewWindow(Strip));
    BeginThumbnailPaint(Strip);
    drawAtScale(2.0);
    drawAtScale(2.5);
    EndThumbnailPaint(Strip);
    const std::vector<std::string> expected = {"queue 3500", "queue 3500", "cancel 3500",
                                               "queue 3500", "queue 3500"};
    EXPECT_EQ(sink.events, expected);
}

// A "generating" text wider than its field is drawn smaller, never below
// 1 point, and stays within the field; in both drawing modes.
TEST_F(PagePreview, PlaceholderTextShrinksIntoNarrowFields)
{
    for (int32_t mode : {0, PreviewRotatedMode})
    {
        for (double width : {60.0, 8.0})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", width " << width);
            DropQueued();
            GetThumbnailCache().RemoveFile(File("corner.pdf"));
            PreviewDrawCall call = WholePage("corner.pdf");
            call.mode = mode;
            call.destination = FRect(20, 20, width, 40);
            Surface surface(120, 80);
            EXPECT_TRUE(DrawPdfPagePreview(surface.dc, call));
            const wxImage image = surface.Image();
            int inside = 0;
            for (int x = 0; x < 120; ++x)
                for (int y = 0; y < 80; ++y)
                {
                    const bool in = x >= 20 && x < 20 + width && y >= 20 && y < 60;
                    const Shade s = ShadeAt(image, x, y);
                    if (!in)
                        ASSERT_EQ(s, Shade::Blue) << x << "," << y;
                    else
                        inside += s == Shade::Grey;
                }
            EXPECT_GT(inside, width * 40 / 3);
            EXPECT_EQ(sink.Count(), 1u);
        }
    }
}

TEST_F(PagePreview, InstallFillsTheHooksAndTheDrawer)
{
    EXPECT_EQ(GetPagePreviewDrawer(), nullptr);
    InstallPagePreviews(Recording());
    EXPECT_EQ(GetPagePreviewDrawer(), &DrawCanvasPagePreview);
    BeginThumbnailPaint(Strip);
    EXPECT_EQ(forgotten, std::vector<int32_t>{Strip});
    EndThumbnailPaint(Strip);
    EXPECT_TRUE(IsPaintedPreviewWindow(Strip));
    UninstallPagePreviews();
    EXPECT_EQ(GetPagePreviewDrawer(), nullptr);
    BeginThumbnailPaint(Strip);
    EXPECT_EQ(forgotten, std::vector<int32_t>{Strip}) << "no hook once removed";
}
} // namespace
