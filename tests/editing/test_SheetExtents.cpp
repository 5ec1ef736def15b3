#include "DisplayScale.h"
#include "EditingServices.h"
#include "MontazView.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <vector>

// Extents, plate rectangles, ruler queries and position spans of an
// imposition in points: the 2 x 2 grid of cells 100 x 60 at x 40 and 160,
// y 20 and 110 on a sheet 300 x 200; the view maps x to x + 30 and y to
// y + 40 pixels.
namespace
{
using namespace sheet_test;

int dpi = 96;

int Dpi()
{
    return dpi;
}

class SheetExtents : public ::testing::Test
{
protected:
    SheetExtents()
    {
        SetDpi(96);
        m = MakeGrid(nullptr, {40, 160}, {20, 110}, 100, 60);
    }
    ~SheetExtents() override { SetDpi(96); }

    static void SetDpi(int value)
    {
        dpi = value;
        SetScreenDpiSource(&Dpi);
        ClearScreenDpiY();
    }

    std::unique_ptr<Montaz> m;
};

void ExpectRect(const FRect& r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}

TEST_F(SheetExtents, RectanglesOfTheSheetView)
{
    ExpectRect(m->GetImpositionAreaRect(), 30, 10, 240, 170);
    ExpectRect(m->GetDrawingExtent(), 0, 0, 300, 200);
    EXPECT_DOUBLE_EQ(m->GetExtentRight(), 300);
    // The area reaching past the sheet widens the extent and moves the
    // mirror axis.
    m->impomarginright = 50;
    m->ComputeTrimBox();
    ExpectRect(m->GetDrawingExtent(), 0, 0, 310, 200);
    EXPECT_DOUBLE_EQ(m->GetExtentRight(), 310);

    ExpectRect(m->GetReferenceRect(-1), 0, 0, 300, 200);
    ExpectRect(m->GetReferenceRect(-2), 40, 20, 220, 150);
    ExpectRect(m->GetReferenceRect(3), 160, 110, 100, 60);
    ExpectRect(m->GetReferenceRect(4), 0, 0, 0, 0);
    ExpectRect(m->GetReferenceRect(-3), 0, 0, 0, 0);

    // Window rectangles cover the first to the last pixel of each edge.
    m->impomarginright = 10;
    m->ComputeTrimBox();
    EXPECT_EQ(m->GetSheetScreenRect(), wxRect(30, 40, 301, 201));
    EXPECT_EQ(m->GetImpositionAreaScreenRect(), wxRect(60, 50, 241, 171));
    // Back ruler: extent left 30 + width 300 - 1 + gap 40 / 2.
    EXPECT_EQ(m->GetBackRulerOrigin(), 349);
}

TEST_F(SheetExtents, RightOverflowIsLimitedByTheBleed)
{
    struct Case
    {
        double marginRight, bleedRight, sheetWidth, expected;
    };
    // The trim box ends at 260.
    const Case cases[] = {
        {10, 0, 300, 0},   // nothing reaches past the sheet
        {10, 30, 270, 20}, // 260 + 30 - 270, within 30 - 10
        {10, 30, 250, 20}, // 40 limited to bleed - margin
        {10, 5, 250, 0},   // bleed smaller than the margin
    };
    for (const Case& c : cases)
    {
        m->impomarginright = c.marginRight;
        m->bleedright = c.bleedRight;
        m->sheetrect.width = c.sheetWidth;
        m->ComputeTrimBox();
        EXPECT_DOUBLE_EQ(m->GetRightOverflow(), c.expected) << c.sheetWidth << " " << c.bleedRight;
    }
}

TEST_F(SheetExtents, PlateOfEachSide)
{
    ExpectRect(m->GetPlateRectSide(false), 0, 0, 0, 0);
    m->plate = true;
    m->platewidth = 320;
    m->plateheight = 240;
    m->platey = 10;
    m->platex = 5;
    m->plateidentshift = true;
    // Centred on the sheet, its bottom 10 below the sheet's; the front moves
    // left by platex, the back right with the identical shift.
    ExpectRect(m->GetPlateRectSide(false), -15, -30, 320, 240);
    ExpectRect(m->GetPlateRectSide(true), -5, -30, 320, 240);
    ExpectRect(m->GetPlateRect(), -15, -30, 330, 240);
    m->plateidentshift = false;
    ExpectRect(m->GetPlateRectSide(true), -15, -30, 320, 240);
    // A perfector aligns the back plate above the sheet's top edge.
    m->perfector = true;
    ExpectRect(m->GetPlateRectSide(true), -15, -10, 320, 240);
    EXPECT_TRUE(m->IsPerfectorPlate());
    m->onesided = true;
    EXPECT_FALSE(m->IsPerfectorPlate());
    ExpectRect(m->GetPlateRect(), -15, -30, 320, 240);
    m->onesided = false;
    m->plateassheet = true;
    ExpectRect(m->GetPlateRectSide(true), 0, 0, 300, 200);
    EXPECT_FALSE(m->IsPerfectorPlate());
    ExpectRect(m->GetPlateOrSheetRect(false), 0, 0, 300, 200);
}

TEST_F(SheetExtents, SheetSizeReportsChangesAndTurnsOff)
{
    const FSides none;
    m->autosheetsize = true;
    EXPECT_FALSE(m->SetSheetSize(300, 200, none, m->sheetrotatenonprint, m->sheetorigrot,
                                 m->sheetnonprint));
    EXPECT_FALSE(m->autosheetsize);
    EXPECT_TRUE(m->SetSheetSize(300, 300, none, m->sheetrotatenonprint, m->sheetorigrot,
                                m->sheetnonprint));
    EXPECT_TRUE(m->SetSheetSize(300, 300, FSides(1, 0, 0, 0), m->sheetrotatenonprint,
                                m->sheetorigrot, m->sheetnonprint));
    EXPECT_TRUE(m->SetSheetSize(-5, 300, FSides(1, 0, 0, 0), m->sheetrotatenonprint,
                                m->sheetorigrot, m->sheetnonprint));
    EXPECT_DOUBLE_EQ(m->sheetrect.width, 0);
}

TEST_F(SheetExtents, GapMarkersAndLocks)
{
    int x = 0;
    bool locked = true;
    // Middle of the column gap (140 + 160) / 2 = 150, pixel 180.
    ASSERT_TRUE(m->GetColumnGapMarker(x, locked, 0));
    EXPECT_EQ(x, 180);
    EXPECT_FALSE(locked);
    EXPECT_FALSE(m->GetColumnGapMarker(x, locked, 1));
    int y = 0;
    ASSERT_TRUE(m->GetRowGapMarker(y, locked, 0));
    EXPECT_EQ(y, 40 + 95);
    EXPECT_FALSE(m->GetRowGapMarker(y, locked, 1));

    int pixels = 0;
    double value = 0;
    m->view.scale = 2;
    m->GetColumnGapPixels(0, pixels, value);
    EXPECT_DOUBLE_EQ(value, 20);
    EXPECT_EQ(pixels, 40);
    m->GetRowGapPixels(5, pixels, value);
    EXPECT_EQ(pixels, 0);
    EXPECT_DOUBLE_EQ(value, 0);

    m->ToggleGapLock(0, true);
    EXPECT_TRUE(m->columngaps[0].IsUserLocked());
    m->ToggleGapLock(0, true);
    EXPECT_FALSE(m->columngaps[0].locked);
    // A gap locked by the layout itself counts as unlocked: the toggle
    // makes it the user's.
    m->rowgaps[0].locked = true;
    m->rowgaps[0].autoLocked = true;
    m->ToggleGapLock(0, false);
    EXPECT_TRUE(m->rowgaps[0].IsUserLocked());
}

struct RulerCase
{
    int at;
    bool hit;
    int kind;
    int index;
    int handle;
};

void CheckRuler(Montaz& m, bool horizontal, const std::vector<RulerCase>& cases)
{
    for (const RulerCase& c : cases)
    {
        int at = c.at;
        int kind = 0;
        int index = -1;
        double value = -1;
        const bool hit = horizontal ? m.HitTestRulerX(at, kind, index, value)
                                    : m.HitTestRulerY(at, kind, index, value);
        EXPECT_EQ(hit, c.hit) << (horizontal ? "x " : "y ") << c.at;
        if (!hit || !c.hit)
            continue;
        EXPECT_EQ(kind, c.kind) << c.at;
        EXPECT_EQ(index, c.index) << c.at;
        EXPECT_EQ(at, c.handle) << c.at;
    }
}

TEST_F(SheetExtents, RulerHitTestsAt96Dpi)
{
    // Area left 60, trim left 70: the left margin handle from 56 to 72.
    CheckRuler(*m, true,
               {{56, false, 0, 0, 0},
                {57, true, 5, 0, 65},
                {71, true, 5, 0, 65},
                {100, true, 2, 0, 120},
                // Column gap between pixels 170 and 190.
                {167, true, 4, 0, 180},
                {191, true, 4, 0, 180},
                {192, true, 2, 1, 240},
                // Right margin: trim 290, area 300.
                {287, true, 6, 0, 295},
                {301, true, 6, 0, 295},
                {302, false, 0, 0, 0}});
    // Area top 50, trim top 60; row gap between 120 and 150; bottom margin
    // trim 210, area 220.
    CheckRuler(*m, false,
               {{44, false, 0, 0, 0},
                {45, true, 7, 0, 55},
                {63, true, 7, 0, 55},
                {90, true, 1, 0, 90},
                {117, true, 3, 0, 135},
                {151, true, 3, 0, 135},
                {207, true, 8, 0, 215},
                {221, true, 8, 0, 215},
                {222, false, 0, 0, 0}});
    // A free layout has only the four margin handles.
    m->freemode = true;
    CheckRuler(*m, true, {{100, false, 0, 0, 0}, {180, false, 0, 0, 0}, {65, true, 5, 0, 65}});
    CheckRuler(*m, false, {{135, false, 0, 0, 0}, {215, true, 8, 0, 215}});
}

TEST_F(SheetExtents, RulerHandlesKeepTheirReachOnAHighDensityDisplay)
{
    // At 192 dpi every allowance doubles: 8 before and 4 after an edge.
    SetDpi(192);
    ASSERT_EQ(GetHiDpiScaled(4), 8);
    CheckRuler(*m, true,
               {{52, false, 0, 0, 0},
                {53, true, 5, 0, 65},
                {73, true, 5, 0, 65},
                {163, true, 4, 0, 180},
                {283, true, 6, 0, 295},
                {303, true, 6, 0, 295}});
    // Top margin: 50 - 4 - 8 < y < 60 + 4 + 4; bottom: 202 < y < 224.
    CheckRuler(*m, false,
               {{38, false, 0, 0, 0},
                {39, true, 7, 0, 55},
                {67, true, 7, 0, 55},
                {203, true, 8, 0, 215},
                {223, true, 8, 0, 215},
                {224, false, 0, 0, 0}});
}

TEST_F(SheetExtents, ColumnAndRowSpans)
{
    // Free positions: A 0..100, B 50..180 starts inside A and ends past it,
    // C 200..250; D starts at 0.0001 (within the tolerance of A).
    m->positions.Clear();
    const double boxes[][2] = {{0, 100}, {50, 130}, {200, 50}, {0.0001, 20}};
    for (const auto& b : boxes)
    {
        Pozice p;
        Place(p, b[0], 0, b[1], 10);
        m->positions.Add(p);
    }
    std::vector<int> used;
    double left = -1;
    double right = -1;
    ASSERT_TRUE(m->GetNextColumnSpan(left, right, used, 0, true));
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(right, 180);
    EXPECT_EQ(used, std::vector<int>({1}));
    ASSERT_TRUE(m->GetNextColumnSpan(left, right, used, right, false));
    EXPECT_DOUBLE_EQ(left, 200);
    EXPECT_DOUBLE_EQ(right, 250);
    EXPECT_FALSE(m->GetNextColumnSpan(left, right, used, 250, false));
    // B was taken once; the used list keeps it from extending again.
    EXPECT_EQ(m->FindOverlappingColumn(used, 0, 100), -1);
    std::vector<int> fresh;
    EXPECT_EQ(m->FindOverlappingColumn(fresh, 0, 100), 1);
    // Rows work the same on top edges.
    std::vector<int> rows;
    double top = -1;
    double bottom = -1;
    ASSERT_TRUE(m->GetNextRowSpan(top, bottom, rows, 0, true));
    EXPECT_DOUBLE_EQ(top, 0);
    EXPECT_DOUBLE_EQ(bottom, 10);
    m->positions.Clear();
    EXPECT_FALSE(m->GetNextRowSpan(top, bottom, rows, 0, true));
}


// A canvas of 800 x 600 client pixels that records what the view asks.
class FakeCanvas : public ViewCanvas
{
public:
    wxSize GetCanvasClientSize() const override { return wxSize(800, 600); }
    wxSize GetCanvasVirtualSize() const override { return stored; }
    wxSize GetStoredCanvasSize() const override { return stored; }
    void SetCanvasSize(const wxSize& size) override
    {
        stored = size;
        ++sizeChanges;
    }
    wxPoint GetCanvasViewStart() const override { return wxPoint(0, 0); }
    wxPoint GetCanvasPixelsPerStep() const override { return wxPoint(1, 1); }
    void ScrollCanvas(int x, int y) override
    {
        scroll = wxPoint(x, y);
        ++scrolls;
    }
    bool IsCanvasFrozen() const override { return frozen > 0; }
    void FreezeCanvas() override { ++frozen; }
    void ThawCanvas() override { --frozen; }

    wxSize stored{10, 10};
    wxPoint scroll{-1, -1};
    int sizeChanges = 0;
    int scrolls = 0;
    int frozen = 0;
};

FakeCanvas* fakeCanvas = nullptr;
bool isCurrent = false;

TEST_F(SheetExtents, ZoomToFitOnlyForTheShownImposition)
{
    FakeCanvas canvas;
    fakeCanvas = &canvas;
    EditingServices services;
    services.getViewCanvas = [](const Montaz&) -> ViewCanvas* { return fakeCanvas; };
    services.isCurrentImposition = [](const Montaz&) { return isCurrent; };
    SetEditingServices(services);

    isCurrent = false;
    const double scale = m->view.scale;
    EXPECT_FALSE(m->ZoomToFit());
    EXPECT_EQ(canvas.sizeChanges, 0);
    EXPECT_DOUBLE_EQ(m->view.scale, scale);

    isCurrent = true;
    m->fittowindow = true;
    m->centreonfit = true;
    EXPECT_TRUE(m->ZoomToFit());
    EXPECT_GT(canvas.sizeChanges, 0);
    EXPECT_EQ(canvas.frozen, 0);
    // A centred view scrolls the middle of the virtual area to the middle
    // of the client area.
    EXPECT_EQ(canvas.scroll, wxPoint((canvas.stored.x - 800) / 2, (canvas.stored.y - 600) / 2));
    // The whole sheet, front and back, fits the client width.
    EXPECT_LE(2 * 300 * m->view.scale, 800.0);

    // Without fitting the view is only laid out again at its scale.
    m->fittowindow = false;
    const double fitted = m->view.scale;
    canvas.scrolls = 0;
    EXPECT_FALSE(m->ZoomToFit());
    EXPECT_DOUBLE_EQ(m->view.scale, fitted);
    EXPECT_EQ(canvas.scrolls, 0);
    SetEditingServices(EditingServices());
    fakeCanvas = nullptr;
}


TEST_F(SheetExtents, SheetValuesOfTheDrawing)
{
    PagesDocument document;
    document.AddPages(8, 100, 60);
    auto g = MakeGrid(&document, {40, 160}, {20, 110}, 100, 60);

    // One page group for every side: no file letters.
    EXPECT_FALSE(g->UsesSeveralFiles());
    EXPECT_EQ(g->GetFileLetter(2), wxString());
    g->positions[3].pospageback = 3;
    g->positions[3].pospagebackgrouppages = 7;
    EXPECT_TRUE(g->UsesSeveralFiles());
    EXPECT_EQ(g->GetFileLetter(2), wxS("C"));
    g->onesided = true;
    EXPECT_FALSE(g->UsesSeveralFiles());
    g->onesided = false;
    g->positions[3].pospagebackgrouppages = 0;
    document.groups.AddGroup(4);
    EXPECT_TRUE(g->UsesSeveralFiles());

    // Both sides place a page 100 x 60 on position 0 ...
    FRect extent;
    EXPECT_DOUBLE_EQ(g->GetPlacedExtent(0, extent), 140);
    ExpectRect(extent, 40, 20, 100, 60);
    // ... the back's page does not exist: it counts as the position with
    // its bleeds, an inward one shrinking it.
    g->sheets.SetPage(1, 0, true, 99, 99);
    g->positions[0].posbleedleft = 2;
    g->positions[0].posbleedright = 3;
    g->positions[0].posbleedbottom = -4;
    g->positions[0].UpdateBleedRect();
    EXPECT_DOUBLE_EQ(g->GetPlacedExtent(0, extent), 143);
    ExpectRect(extent, 38, 20, 105, 60);

    // The creep shift of a position on a sheet.
    g->sheets.SetShift(1, 1, 1.5);
    struct Case
    {
        bool corr, apart, together, scale;
        int sheet;
        double expected;
    };
    const Case cases[] = {
        {false, true, false, false, 1, 0},  {true, true, false, false, 1, 2},
        {true, false, true, false, 1, 1.5}, {true, false, false, true, 1, 1.5},
        {true, false, false, false, 1, 0},  {true, true, false, false, 5, 0},
    };
    g->thicknessfirst = 0.5;
    for (const Case& c : cases)
    {
        g->thicknesscorr = c.corr;
        g->thicknessapart = c.apart;
        g->thicknesstogether = c.together;
        g->thicknessscale = c.scale;
        EXPECT_DOUBLE_EQ(g->GetThicknessShift(c.sheet, 1), c.expected)
            << c.corr << c.apart << c.together << c.scale << " sheet " << c.sheet;
    }

    EXPECT_FALSE(g->ClearDropHighlights());
    g->positions[2].droptarget = true;
    EXPECT_TRUE(g->ClearDropHighlights());
    EXPECT_FALSE(g->positions[2].droptarget);
}

} // namespace
