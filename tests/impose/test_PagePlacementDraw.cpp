#include "CArchy.h"
#include "CanvasLabels.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "LengthUnit.h"
#include "MontazView.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "Pozice.h"
#include "SourcePage.h"
#include "TextTable.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

// The canvas drawing of a position, on a memory bitmap at one pixel per
// point; the back view mirrors about x = 150 (a sheet 150 wide, no gap).
namespace
{

// A fixed resolution keeps the sizes built from it independent of the screen of the machine
// running the tests.
int Dpi96()
{
    return 96;
}

class WxEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        // The DPI source and the scale of 1.0 have to be in place before BuildScaledSizes runs,
        // since the drawing later works with the sizes built here.
        SetScreenDpiSource(&Dpi96);
        ClearScreenDpiY();
        DisplayScaleCache = 1.0;
        BuildScaledSizes();
        BuildTextTable();
        // The tests compare label texts such as "Empty" and "(page 5)" word for word, so the
        // English table must load; a failure here stops the run instead of failing every label
        // check.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

// The initialiser registers the environment before main runs, which is early enough for its SetUp
// to precede the first test. GoogleTest owns the object and deletes it, so this pointer must not
// be deleted.
const ::testing::Environment* const PagePlacementDrawEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Converts to fixed point with 16 fractional bits: 100 becomes 6553600. The cast cuts off any
// finer fraction, and sizes must stay below 32768 to fit 32 bits.
int32_t Fixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

// Builds an unrotated page in points. The rectangles carry the height as their y, so a 100 x 60
// page has its top edge at 60 with y growing upwards, unlike the position rectangles, where y
// grows downwards.
SourcePage MakePage(double width, double height)
{
    const ARect box(0, Fixed(height), Fixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, height, width, height), box, ARect(), box,
                      FSides(), Barvy(), FRect(0, height, width, height), 0, UnitPoint);
}

// Compares channel by channel with the limit included, so a tolerance of 0 demands the exact
// colour.
bool IsNear(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance &&
           std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// GetRight and GetBottom name the last pixel inside the rectangle, hence the <= in both loops: 60
// x 20 at (40, 50) visits x 40..99 and y 50..69, 1200 pixels. Nothing is clipped, so the area must
// lie within the image.
int CountNear(const wxImage& image, const wxRect& area, const wxColour& colour, int tolerance = 12)
{
    int count = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (IsNear(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                       colour, tolerance))
                ++count;
    return count;
}

// Has to be global because the drawer is installed as a plain function, which cannot reach the
// fixture. The page pointers in the entries point into the fixture's groups and are good only
// while that test runs.
std::vector<PagePreviewRequest> previewRequests;

void RecordPreview(wxDC&, const PagePreviewRequest& request)
{
    previewRequests.push_back(request);
}

// Group 0 holds a page that fits the position, one 10 points too wide and an inserted blank; group
// 2 holds one fitting page. Leaving out group 1 shows that letters follow the group's number and
// not its place in the list.
class PositionDrawTest : public ::testing::Test
{
protected:
    PositionDrawTest()
    {
        view.scale = 1.0;
        view.gap = 0;
        groups.AddGroup(0);
        groups.AddGroup(2);
        // Taken after both AddGroup calls, so that adding a group cannot invalidate the reference.
        PageGroup& first = groups.FindGroup(0);
        first.InsertPage(-1, MakePage(100, 60), 0);
        first.InsertPage(-1, MakePage(110, 60), 1);
        SourcePage blank(wxString(), 0);
        blank.blank = true;
        first.InsertPage(-1, blank, 2);
        groups.FindGroup(2).InsertPage(-1, MakePage(100, 60), 0);

        position.posleft = 20;
        position.postop = 20;
        position.poswidth = 100;
        position.posheight = 60;
        position.posalignhoriz = 0;
        position.posalignvert = 0;
        position.pospagebackgrouppages = 0;
        // The bleed rectangle is derived from the geometry fields, so call this again after
        // changing them, as the large preview test does.
        position.UpdateBleedRect();

        options.sheetWidth = 150;
        // These settings outlast a fixture. Resetting them here as well as in the destructor keeps
        // a test from depending on what ran before it.
        ClearCanvasLabels();
        previewRequests.clear();
        SetPositionDrawingSuspended(false);
        SetPagePreviewDrawer(nullptr);
    }
    ~PositionDrawTest() override
    {
        ClearCanvasLabels();
        SetPositionDrawingSuspended(false);
        SetPagePreviewDrawer(nullptr);
    }

    // Neither labels nor preview requests are cleared here; callers do that when they draw more
    // than once. The bitmap is 300 wide so that the mirrored back of the 150 wide sheet fits
    // beside the front.
    wxImage DrawImage()
    {
        wxBitmap bitmap(300, 200, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        position.Draw(dc, view, groups, options);
        // The bitmap must be released from the device context before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // Returns the texts in the order they were recorded, which lets a test check several draws
    // with one comparison.
    static std::vector<wxString> Texts(CanvasLabelKind kind, bool back = false)
    {
        const CanvasLabelArray labels = GetCanvasLabels(kind, back);
        std::vector<wxString> texts;
        for (std::size_t i = 0; i < labels.GetCount(); ++i)
            texts.push_back(labels.Item(i).text);
        return texts;
    }

    MontazView view{UnitPoint};
    PageGroups groups{nullptr, UnitPoint};
    Pozice position;
    PositionDrawOptions options;
    // Inside the trim box and below the label strip along the top.
    const wxRect inside{40, 50, 60, 20};
};

TEST_F(PositionDrawTest, LabelsNameTheEmptySlotOrThePage)
{
    struct Case
    {
        const char* name;
        // -1 stands for a blank position; the loop turns it into the blank flag and uses group 0.
        int group;
        int pageIndex;
        bool letters;
        const char* label;
    };
    const Case cases[] = {
        {"no page", 0, -1, true, "Empty"},
        {"a missing page names its group", 2, 7, true, "C - Empty"},
        {"no letters", 2, 7, false, "Empty"},
        {"a blank position", -1, 0, true, "Empty"},
        {"a page", 0, 1, false, "2"},
        {"a page with its group's letter", 2, 0, true, "C1"},
        {"an inserted blank page", 0, 2, true, "Blank"},
    };
    // Indexes count from 0 and labels from 1, so index 1 reads "2", and index 0 in group 2 reads
    // "C1". The blank position reads "Empty" although group 0 does have a page at index 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearCanvasLabels();
        position.blank = c.group < 0;
        position.pospagefrontgrouppages = c.group < 0 ? 0 : c.group;
        options.pageIndex = c.pageIndex;
        options.showLetters = c.letters;
        DrawImage();
        EXPECT_EQ(std::vector<wxString>{wxString(c.label)}, Texts(CanvasLabelKind::Number));
        EXPECT_TRUE(Texts(CanvasLabelKind::Info).empty());
    }
}

// The info label appears only when the sheet's number differs from the page index, here 1. Numbers
// count from 0, so 4 reads "(page 5)". Counting from the end needs both the booklet layout and the
// position's flag; with the flag alone the plain form is used.
TEST_F(PositionDrawTest, SecondLabelGivesTheSheetsPageNumber)
{
    struct Case
    {
        const char* name;
        int pageNumber;
        bool booklet;
        bool fromEnd;
        std::vector<wxString> info;
    };
    const Case cases[] = {
        {"same as the page", 1, false, false, {}},
        {"none given", -1, false, false, {}},
        {"another number", 4, false, false, {"(page 5)"}},
        {"from the end outside booklets", 4, false, true, {"(page 5)"}},
        {"from the end", 4, true, true, {"(5 from the end)"}},
        {"the last page", 0, true, true, {"(last)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearCanvasLabels();
        options.pageIndex = 1;
        options.pageNumber = c.pageNumber;
        options.bookletLayout = c.booklet;
        position.posfrontfromend = c.fromEnd;
        DrawImage();
        EXPECT_EQ(c.info, Texts(CanvasLabelKind::Info));
    }
}

// The cases fix an order of precedence: drop target over current, current over selected, selected
// over oversize. The oversize page is 110 wide in a position of 100. A position that is current on
// the back keeps the plain page colour in this front view.
TEST_F(PositionDrawTest, BoxKindsShowEmptySlotsPagesAndTheirStates)
{
    struct Case
    {
        const char* name;
        int pageIndex;
        bool selected;
        bool current;
        bool currentOnBack;
        bool dropTarget;
        int kind;
    };
    const Case cases[] = {
        {"empty slot", -1, false, false, false, false, 4},
        {"page", 0, false, false, false, false, 5},
        {"page wider than its position", 1, false, false, false, false, 15},
        {"selected wins over oversize", 1, true, false, false, false, 10},
        {"current position", 0, true, true, false, false, 19},
        {"current on the other side", 0, false, true, true, false, 5},
        {"drop target", 0, true, true, false, true, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        options.pageIndex = c.pageIndex;
        // Every flag is written on each pass, so a mark from one case cannot leak into the next.
        position.selectedfront = c.selected;
        position.iscurrent = c.current;
        position.iscurrentback = c.currentOnBack;
        position.droptarget = c.dropTarget;
        const wxImage image = DrawImage();
        wxColour expected = GetScreenColourEntry(c.kind).fillColour;
        // The empty slot's box is see-through: half its fill over the white
        // sheet.
        if (c.kind == 4)
            expected = wxColour((expected.Red() + 255) / 2, (expected.Green() + 255) / 2,
                                (expected.Blue() + 255) / 2);
        // Marks are hatched, and the hatch lines are smoothed.
        EXPECT_GT(CountNear(image, inside, expected, 24), 0);
        // A marked page no longer shows the plain page colour.
        if (c.pageIndex >= 0 && c.kind != 5)
        {
            // The tolerance is 4 here instead of 24, so that a mark colour merely similar to the
            // page colour is not counted as the page.
            EXPECT_EQ(0, CountNear(image, inside, GetScreenColourEntry(5).fillColour, 4));
        }
    }
}

// The option marks a position by its selection on the side being drawn. The view stays on the
// front, so selectedback alone must leave no drop colour.
TEST_F(PositionDrawTest, ADropOnTheSelectionMarksEverySelectedSide)
{
    options.pageIndex = 0;
    options.dropOnSelection = true;
    const wxColour dropFill = GetScreenColourEntry(12).fillColour;
    position.selectedfront = true;
    EXPECT_GT(CountNear(DrawImage(), inside, dropFill, 24), 0) << "selected";
    position.selectedfront = false;
    position.selectedback = true;
    EXPECT_EQ(CountNear(DrawImage(), inside, dropFill, 24), 0) << "selected on the other side";
}

TEST_F(PositionDrawTest, BackViewIsMirroredAndLabelledThere)
{
    options.back = true;
    options.pageIndex = 0;
    const wxImage image = DrawImage();
    // x 20..120 of the sheet lands on pixels 180..280.
    const wxColour page = GetScreenColourEntry(5).fillColour;
    // Mirroring maps x to 300 - x, so 20 becomes 280 and 120 becomes 180. The sampled area has
    // 1200 pixels; asking for more than 1000 leaves room for other marks inside it.
    EXPECT_GT(CountNear(image, wxRect(200, 50, 60, 20), page), 1000);
    EXPECT_EQ(0, CountNear(image, inside, page));
    // The label of a back view is found in the list fetched with back = false.
    EXPECT_EQ(std::vector<wxString>{wxString("1")}, Texts(CanvasLabelKind::Number, false));
}

// Rotations are quarter turns. On the back the position's turn runs the other way, so 1 becomes 3
// while 2 stays 2, but the page's own turn keeps its value. No case combines the two.
TEST_F(PositionDrawTest, PreviewRequestsTurnWithTheOutputRotation)
{
    SetPagePreviewDrawer(&RecordPreview);
    options.showThumbnails = true;
    struct Case
    {
        const char* name;
        int rotation;
        int pageIndex; // 3 in group 0: the page turned by a quarter
        bool back;
        int expected;
    };
    // At 60 x 100 with a quarter turn the page covers 100 x 60, the size of the position.
    SourcePage turned = MakePage(60, 100);
    turned.rotation = 1;
    groups.FindGroup(0).InsertPage(-1, turned, 3);
    const Case cases[] = {
        {"front upright", 0, 0, false, 0},        {"front, position turned", 1, 0, false, 1},
        {"front, page turned", 0, 3, false, 1},   {"back, page turned", 0, 3, true, 1},
        {"back, position turned", 1, 0, true, 3}, {"back, half turn", 2, 0, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        previewRequests.clear();
        position.posrotation = c.rotation;
        options.back = c.back;
        options.pageIndex = c.pageIndex;
        DrawImage();
        ASSERT_EQ(1u, previewRequests.size());
        EXPECT_EQ(c.expected, previewRequests[0].rotation);
        EXPECT_EQ(c.back, previewRequests[0].mirror);
        // Compares addresses: the request must refer to the page held by the groups, not to a
        // copy.
        EXPECT_EQ(&groups.GetPage(0, c.pageIndex), previewRequests[0].page);
        EXPECT_EQ(previewRequests[0].pageRect, previewRequests[0].renderRect);
    }

    // Upright on the front the trim box covers x 20..120 and y 20..80.
    position.posrotation = 0;
    options.back = false;
    options.pageIndex = 0;
    previewRequests.clear();
    DrawImage();
    ASSERT_EQ(1u, previewRequests.size());
    // Both edge pixels count, so 20..120 is 101 wide and 20..80 is 61 high.
    EXPECT_EQ(wxRect(20, 20, 101, 61), previewRequests[0].pageRect);
    // The drawer reads the page's rectangles in the page groups' unit.
    EXPECT_EQ(UnitPoint, previewRequests[0].unit);

    // No preview for an inserted blank page.
    previewRequests.clear();
    options.pageIndex = 2;
    DrawImage();
    EXPECT_TRUE(previewRequests.empty());
}

TEST_F(PositionDrawTest, LargePreviewsRenderOnlyAroundTheVisiblePart)
{
    SetPagePreviewDrawer(&RecordPreview);
    options.showThumbnails = true;
    options.pageIndex = 0;
    // Starts far from the page's edges, so the margin can be added on all four sides without the
    // expected rectangle being cut off.
    options.visibleArea = wxRect(2100, 2100, 300, 200);
    position.posleft = 0;
    position.postop = 0;
    position.UpdateBleedRect();
    // 100 x 60 points at 100 pixels a point: far above the limit.
    view.scale = 100;
    DrawImage();
    ASSERT_EQ(1u, previewRequests.size());
    EXPECT_EQ(wxRect(0, 0, 10001, 6001), previewRequests[0].pageRect);
    EXPECT_EQ(wxRect(2100 - PreviewRenderMargin, 2100 - PreviewRenderMargin,
                     300 + 2 * PreviewRenderMargin, 200 + 2 * PreviewRenderMargin),
              previewRequests[0].renderRect);

    // Small enough: the whole page.
    previewRequests.clear();
    // The page is now 1001 x 601 pixels, still larger than the visible area, yet it is rendered
    // whole: the size of the page decides, not how much of it shows.
    view.scale = 10;
    options.visibleArea = wxRect(0, 0, 300, 200);
    DrawImage();
    ASSERT_EQ(1u, previewRequests.size());
    EXPECT_EQ(previewRequests[0].pageRect, previewRequests[0].renderRect);
}

TEST_F(PositionDrawTest, NothingIsDrawnWhileSuspended)
{
    SetPagePreviewDrawer(&RecordPreview);
    options.showThumbnails = true;
    options.pageIndex = 0;
    SetPositionDrawingSuspended(true);
    const wxImage image = DrawImage();
    // With tolerance 0 all 60000 pixels must still have the white that DrawImage cleared them to.
    EXPECT_EQ(300 * 200, CountNear(image, wxRect(0, 0, 300, 200), *wxWHITE, 0));
    EXPECT_TRUE(previewRequests.empty());
    EXPECT_TRUE(Texts(CanvasLabelKind::Number).empty());
}

TEST_F(PositionDrawTest, SheetEntryGivesPageAndNumber)
{
    PCstrany entry;
    // The arguments are the side, the sheet's page number and the page index, both from 0: 6 and 1
    // give "(page 7)" and "2".
    entry.SetPage(false, 6, 1);
    entry.SetPage(true, 3, 0);
    wxBitmap bitmap(300, 200, 24);
    wxMemoryDC dc(bitmap);
    position.DrawOnSheet(dc, view, groups, entry, options);
    options.back = true;
    position.DrawOnSheet(dc, view, groups, entry, options);
    dc.SelectObject(wxNullBitmap);
    // Front and back land in the same list, in drawing order, because nothing is cleared between
    // the two calls.
    EXPECT_EQ((std::vector<wxString>{"2", "1"}), Texts(CanvasLabelKind::Number));
    EXPECT_EQ((std::vector<wxString>{"(page 7)", "(page 4)"}), Texts(CanvasLabelKind::Info));
}

// Sides are numbered clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. Upright, the strip
// is 10 plus 9 / 3 = 13 high and starts at -3; after a quarter turn the right bleed adds 6 / 3 =
// 2, giving a width of 12. Front and back expect the same results.
TEST(LabelStripTest, StripLiesAlongThePagesTop)
{
    // A 100 x 60 position with bleeds 3 left, 6 right, 9 top, 12 bottom; a
    // strip 10 thick, widened outward by a third of the bleed.
    struct Case
    {
        const char* name;
        int rotation;
        bool back;
        int side;
        FRect strip;
        FRect rest;
    };
    const Case cases[] = {
        {"upright", 0, false, 0, FRect(0, -3, 100, 13), FRect(0, 10, 100, 50)},
        {"quarter turn: top at the right", 1, false, 1, FRect(90, 0, 12, 60), FRect(0, 0, 90, 60)},
        {"half turn: top at the bottom", 2, false, 2, FRect(0, 50, 100, 14), FRect(0, 0, 100, 50)},
        {"three quarters: top at the left", 3, false, 3, FRect(-1, 0, 11, 60),
         FRect(10, 0, 90, 60)},
        {"back, quarter turn", 1, true, 1, FRect(90, 0, 12, 60), FRect(0, 0, 90, 60)},
        {"back, three quarters", 3, true, 3, FRect(-1, 0, 11, 60), FRect(10, 0, 90, 60)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p;
        p.poswidth = 100;
        p.posheight = 60;
        p.posbleedleft = 3;
        p.posbleedright = 6;
        p.posbleedtop = 9;
        p.posbleedbottom = 12;
        p.posrotation = c.rotation;
        EXPECT_EQ(c.side, p.GetPageTopSide(c.back));
        FRect area = p.GetRect();
        // The call returns the strip and shrinks area to what is left. Only the 10 inside the
        // position are taken from it; the part reaching into the bleed is not.
        const FRect strip = p.SplitLabelStrip(area, 10, c.back);
        EXPECT_NEAR(c.strip.x, strip.x, 1e-9);
        EXPECT_NEAR(c.strip.y, strip.y, 1e-9);
        EXPECT_NEAR(c.strip.width, strip.width, 1e-9);
        EXPECT_NEAR(c.strip.height, strip.height, 1e-9);
        EXPECT_NEAR(c.rest.x, area.x, 1e-9);
        EXPECT_NEAR(c.rest.y, area.y, 1e-9);
        EXPECT_NEAR(c.rest.width, area.width, 1e-9);
        EXPECT_NEAR(c.rest.height, area.height, 1e-9);
    }

    // A strip thicker than the position takes all of it.
    Pozice p;
    // Only 6 high, so the strip is limited to 6 and the rest ends at 0 instead of going negative.
    p.poswidth = 100;
    p.posheight = 6;
    FRect area = p.GetRect();
    EXPECT_DOUBLE_EQ(6, p.SplitLabelStrip(area, 10, false).height);
    EXPECT_DOUBLE_EQ(0, area.height);
}

} // namespace
