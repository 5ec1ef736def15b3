// The page list of the page strips: the grid geometry (columns, content
// height, cell rectangles, hit tests after scrolling), scrolling a page into
// view, the cells painted in their display colours with top markers,
// numbers, kind lines and use marks, the list-mode rows rebuilt only when
// the group or the imposition changed, and the palette built with the real
// list.

#include "../panels/DockTestHost.h"

#include "CProstredi.h"
#include "CanvasLabels.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Nahledy.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "ZobrBarvy.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"

#include "CanvasTestEnvironment.h"
#include "ScreenCapture.h"
#include "StubMainWindow.h"
#include "YieldUntil.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>

namespace
{

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("striplist", true));

int S(int n)
{
    return GetHiDpiScaled(n);
}

int Odd(int n)
{
    return n % 2 == 0 ? n - 1 : n;
}

// An A4 page of a file (lengths in millimetres, y up).
SourcePage PdfPage(const char* file, int number)
{
    SourcePage page(file, number);
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    return page;
}

SourcePage BlankPage()
{
    SourcePage page;
    page.blank = true;
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    return page;
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 8)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

std::string Rgb(const wxColour& c)
{
    return c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

// Pixels of the band whose colour is near the colour.
int CountNear(const wxImage& image, const wxRect& band, const wxColour& colour, int tolerance = 60)
{
    int count = 0;
    for (int y = band.y; y < band.GetBottom() + 1; ++y)
        for (int x = band.x; x < band.GetRight() + 1; ++x)
            if (Near(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour,
                     tolerance))
                ++count;
    return count;
}

// The main window as the controller sees it: records the refreshes.
class RecordingMainWindow : public StubMainWindow
{
public:
    RecordingMainWindow() : StubMainWindow(wxS("strip list")) {}
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        refreshes.push_back(recompute);
    }

    std::vector<bool> refreshes;
};

// The width of a list window that holds that many cells of the mode in a
// row, with a few pixels to spare.
int WidthForColumns(int columns, int mode)
{
    const int left = Odd(S(7));
    return 2 * left + columns * S(StripCellSize96(mode).x) + (columns - 1) * left + 5;
}

class StripListTest : public ::testing::Test
{
protected:
    StripListTest()
    {
        ResetDisplayColours();
        host.reset(new dock_test::DockTestHost);
        Groups().AddGroup(0);
        Groups().AddGroup(2);
    }
    ~StripListTest() override
    {
        if (list)
            list->Destroy();
        if (palette)
            palette->Destroy();
        host.reset();
        wxStrPanel::UseListMaker(nullptr);
        Palettes.closing = false;
        ResetDisplayColours();
        // Thumbnails asked for by a paint are never rendered here: no engine
        // runs, which the cache is told so that it drops their entries now
        // rather than wait for them at the program's end.
        Nahledy::Hooks idle;
        idle.isEngineExecuting = [] { return false; };
        GetThumbnailCache().SetHooks(idle);
        GetThumbnailCache().CancelAll();
        GetThumbnailCache().SetHooks(Nahledy::Hooks());
    }

    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }
    PageGroup& Group() { return Groups().FindGroup(2); }
    int Tag() { return controller.GetCurrentMontaz()->GetPageAssignKey(); }

    void Append(const SourcePage& page)
    {
        Group().pages.Add(page);
        Group().changeStamp = -1;
    }
    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i)
            Append(PdfPage("/data/a.pdf", i + 1));
    }

    // A list of group 2 in the display mode, its client area as given.
    wxStrScroll* MakeList(int mode, const wxSize& client)
    {
        list = new wxStrScroll(host.get(), 7833, &controller, 2, nullptr);
        list->SetZoom(mode);
        list->SetClientSize(client);
        list->SetVirtualSize(list->GetContentSize());
        return list;
    }

    // What the paint handler draws, on a bitmap of the client size.
    wxImage Paint()
    {
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            list->DoPrepareDC(dc);
            list->PaintContent(dc);
        }
        return bitmap.ConvertToImage();
    }

    // The colour at a point of a cell (client = content before scrolling).
    static wxColour At(const wxImage& image, const wxRect& cell, int dx, int dy)
    {
        const int x = cell.x + dx;
        const int y = cell.y + dy;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    struct HostDeleter
    {
        void operator()(dock_test::DockTestHost* h) const { delete h; }
    };
    std::unique_ptr<dock_test::DockTestHost, HostDeleter> host;
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    wxStrScroll* list = nullptr;
    wxStrPanel* palette = nullptr;
};

// ---- geometry ----

TEST_F(StripListTest, ColumnsAndContentHeightFollowTheGroupAndTheWidth)
{
    const int left = Odd(S(7));
    const int top = S(5);
    const int gap = S(10);
    struct Case
    {
        int pages;
        int mode;
        int width;
        int columns;
        int rows;
    };
    // Three cells of mode 3 need 2 x left + 3 x 53 + 2 x gap = 187 pixels
    // at 96 dpi; the widths leave room for a scroll bar.
    const Case cases[] = {
        {0, 3, 230, 3, 0},  // empty: only the margins, less one gap
        {11, 3, 230, 3, 4}, // eleven pages in three columns: four rows
        {3, 3, 230, 3, 1},
        {4, 3, 230, 3, 2},
        {5, 3, 30, 1, 5},   // narrower than a cell: still one column
        {7, 1, 100, 3, 3},  // (100 + 7 - 14) / (23 + 7) = 3
        {2, 5, 500, 2, 1},  // (500 + 7 - 14) / 207 = 2
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, mode " << c.mode << ", width " << c.width);
        Group().RemoveAllPages();
        AddPages(c.pages);
        MakeList(c.mode, wxSize(c.width, 2000));
        const wxSize cell(S(StripCellSize96(c.mode).x), S(StripCellSize96(c.mode).y));
        EXPECT_EQ(list->GetCellSize(), cell);
        EXPECT_EQ(list->GetColumnsPerRow(), c.columns);
        EXPECT_EQ(list->GetContentSize().y, 2 * top + c.rows * (cell.y + gap) - gap);
        // The last page's cell, by row and column.
        if (c.pages > 0)
        {
            const int last = c.pages - 1;
            const wxRect expected(left + (last % c.columns) * (cell.x + left),
                                  top + (last / c.columns) * (cell.y + gap), cell.x, cell.y);
            EXPECT_EQ(list->GetCellRect(last), expected);
        }
        list->Destroy();
        list = nullptr;
    }
}

TEST_F(StripListTest, ListModeIsOneColumnOfRows)
{
    AddPages(4);
    MakeList(StripMode::Rows, wxSize(200, 300));
    EXPECT_EQ(list->GetColumnsPerRow(), 1);
    EXPECT_EQ(list->HitTestCell(wxPoint(10, 10)), -1);
}

TEST_F(StripListTest, HitTestsOfCellsGapsAndMarginsAfterScrolling)
{
    AddPages(11);
    MakeList(StripMode::Big, wxSize(230, 100));
    ASSERT_EQ(list->GetColumnsPerRow(), 3);
    list->Scroll(0, 100);
    ASSERT_EQ(list->GetViewStart().y, 100);
    const int left = Odd(S(7));
    const int top = S(5);
    const int w = S(53);
    const int h = S(60);
    const int gap = S(10);
    struct Case
    {
        const char* what;
        wxPoint client;
        int page;
    };
    // Row 1 runs from top + h + gap = 75 to 135 in content coordinates;
    // client y 0 is content y 100.
    const Case cases[] = {
        {"row 1, column 0", wxPoint(left + 1, top + h + gap + 1 - 100), 3},
        {"row 1, column 2, last pixel", wxPoint(left + 2 * (w + left) + w - 1, top + 2 * h + gap - 1 - 100), 5},
        {"left margin", wxPoint(left - 1, 10), -1},
        {"gap between columns", wxPoint(left + w, 10), -1},
        {"gap between columns, last pixel", wxPoint(left + w + left - 1, 10), -1},
        {"gap between rows", wxPoint(left + 1, top + 2 * h + gap - 100), -1},
        {"right of the last column", wxPoint(left + 3 * (w + left), 10), -1},
        {"row 3, column 1", wxPoint(left + w + left, top + 3 * (h + gap) - 100), 10},
        {"row 3, column 2: no page 11", wxPoint(left + 2 * (w + left) + 1, top + 3 * (h + gap) + 1 - 100), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->HitTestCell(list->CalcUnscrolledPosition(c.client)), c.page) << c.what;
}

// The wheel with the pointer over the list's palette (here its parent, the
// host) scrolls the list 10 pixels for each line the wheel turns, down for
// a turn towards the user, never above the top; away from the palette it
// leaves the list to the canvas.
TEST_F(StripListTest, TheWheelOverThePaletteScrollsTheListByItsLines)
{
    AddPages(30);
    host->ShowAndPlace();
    MakeList(StripMode::Big, wxSize(230, 100));
    ASSERT_GT(list->GetVirtualSize().y, 400);
    struct Case
    {
        const char* what;
        int from;
        int rotation;
        int delta;
        int lines;
        bool overPalette;
        bool taken;
        int to;
    };
    const Case cases[] = {
        {"one notch towards the user, 3 lines", 100, -120, 120, 3, true, true, 130},
        {"two notches away, 1 line", 100, 240, 120, 1, true, true, 80},
        {"half a notch away, 3 lines", 100, 60, 120, 3, true, true, 85},
        {"past the top", 10, 120, 120, 3, true, true, 0},
        {"a turn of no size", 100, 120, 0, 3, true, true, 100},
        {"away from the palette", 100, -120, 120, 3, false, false, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        list->Scroll(0, c.from);
        ASSERT_EQ(list->GetViewStart().y, c.from);
        const wxPoint inside(dock_test::DockTestHost::ScreenX + 200, dock_test::DockTestHost::ScreenY + 200);
        dock_test::DockTestHost::SetPointer(c.overPalette ? inside : wxPoint(1250, 1000), false);
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(list);
        wheel.m_wheelRotation = c.rotation;
        wheel.m_wheelDelta = c.delta;
        wheel.m_linesPerAction = c.lines;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        EXPECT_EQ(list->OnPaletteWheel(wheel), c.taken);
        EXPECT_EQ(list->GetViewStart().y, c.to);
    }
}

TEST_F(StripListTest, ScrollingToAPageMovesOnlyWhenItIsNotWhollyShown)
{
    AddPages(30);
    MakeList(StripMode::Big, wxSize(230, 150));
    ASSERT_EQ(list->GetColumnsPerRow(), 3);
    const int top = S(5);
    const int h = S(60);
    const int gap = S(10);

    list->ScrollToPage(1);
    EXPECT_EQ(list->GetViewStart().y, 0) << "row 0 is shown whole";
    // Page 13 is in row 4: its band starts at 4 h + top + 3 gap + gap / 2.
    list->ScrollToPage(13);
    EXPECT_EQ(list->GetViewStart().y, 4 * h + top + 3 * gap + gap / 2);
    list->ScrollToPage(12);
    EXPECT_EQ(list->GetViewStart().y, 4 * h + top + 3 * gap + gap / 2) << "same row: no move";
    list->ScrollToPage(30);
    EXPECT_EQ(list->GetViewStart().y, 4 * h + top + 3 * gap + gap / 2) << "past the end: nothing";

    // The first selected page, else page 0; the current page only when
    // there is one.
    list->ShowPage(true);
    EXPECT_EQ(list->GetViewStart().y, 4 * h + top + 3 * gap + gap / 2);
    list->ShowPage(false);
    EXPECT_EQ(list->GetViewStart().y, 0);
    Group().SelectPage(22, true, true, false);
    list->ShowPage(false);
    EXPECT_EQ(list->GetViewStart().y, 7 * h + top + 6 * gap + gap / 2);
}

// ---- painting ----

TEST_F(StripListTest, EachPageStateIsPaintedInItsColourEntry)
{
    struct Case
    {
        const char* state;
        void (*set)(SourcePage& page, int tag);
        int entry;
    };
    const Case cases[] = {
        {"plain", [](SourcePage&, int) {}, 13},
        {"used", [](SourcePage& p, int tag) { p.SetTag(true, tag); }, 14},
        {"selected", [](SourcePage& p, int) { p.selected = true; }, 16},
        {"current", [](SourcePage& p, int) { p.current = true; }, 17},
        {"blank", [](SourcePage& p, int) { p.blank = true; }, 34},
        {"changed boxes", [](SourcePage& p, int) { p.boxesDiffer = true; }, 33},
        {"current and selected", [](SourcePage& p, int) { p.current = p.selected = true; }, 17},
        {"selected with a repeat count", [](SourcePage& p, int) { p.selected = true; p.repeatCount = 3; }, 16},
        {"blank with a scale mode", [](SourcePage& p, int) { p.blank = true; p.scaleMode = ScaleFit; }, 33},
        {"used with a repeat count", [](SourcePage& p, int tag) { p.SetTag(true, tag); p.repeatCount = 2; }, 33},
    };
    const int count = int(std::size(cases));
    AddPages(count);
    for (int i = 0; i < count; ++i)
        cases[i].set(*Group().GetPageAt(i), Tag());
    MakeList(StripMode::Big, wxSize(2 * Odd(S(7)) + count * (S(53) + Odd(S(7))), 200));
    ASSERT_EQ(list->GetColumnsPerRow(), count);
    const wxImage image = Paint();
    for (int i = 0; i < count; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.state);
        const ZBarva entry = GetScreenColourEntry(c.entry);
        const wxRect cell = list->GetCellRect(i);
        // Left of the use mark, between the number and the kind line.
        const wxColour inside = At(image, cell, S(4), cell.height / 2);
        EXPECT_TRUE(Near(inside, entry.fillColour, 2)) << Rgb(inside) << " not " << Rgb(entry.fillColour);
        const wxColour edge = At(image, cell, 0, cell.height / 2);
        EXPECT_TRUE(Near(edge, entry.lineColour, 2)) << Rgb(edge) << " not " << Rgb(entry.lineColour);
        EXPECT_EQ(list->CellColourEntry(i), c.entry);
    }
    // The workspace shows between the cells.
    const wxColour between = At(image, list->GetCellRect(0), S(53) + 2, 10);
    EXPECT_TRUE(Near(between, wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE), 2));
}

TEST_F(StripListTest, UseMarkShowsWhetherThePageCarriesTheImpositionTag)
{
    AddPages(2);
    Group().GetPageAt(1)->SetTag(true, Tag());
    MakeList(StripMode::Big, wxSize(230, 200));
    const wxImage image = Paint();
    // The mark is a square of S(14) centred in the cell; the tick's corner
    // lies at (x + S(6), y + S(10)) inside it.
    const int c = S(14) % 2 == 0 ? S(14) : S(14) - 1;
    for (int i = 0; i < 2; ++i)
    {
        const wxRect cell = list->GetCellRect(i);
        const int x = (cell.width - c) / 2 + (cell.width % 2 != 0 ? 1 : 0);
        const int y = (cell.height - c) / 2;
        // Below the tick's first stroke, inside the outline.
        EXPECT_TRUE(Near(At(image, cell, x + S(3), y + S(11)), *wxWHITE, 2)) << "white square of page " << i;
        const bool ticked = !Near(At(image, cell, x + S(6), y + S(10)), *wxWHITE, 40);
        EXPECT_EQ(ticked, i == 1) << "page " << i;
    }
}

TEST_F(StripListTest, TopMarkerLiesOnTheEdgeOfThePagesTopForEachTurn)
{
    // Entry 32 has no outline by default: the strip lies 1 pixel inside
    // the cell's left and top edge, and the cell's outline is drawn again
    // over it. With an outline of its own it covers the cell's edge.
    const wxColour outlineColour(200, 0, 0);
    for (bool ownOutline : {false, true})
    {
        ResetDisplayColours();
        if (ownOutline)
        {
            ZBarva marker = GetDisplayColours().GetUserEntry(32);
            marker.lineMode = 255;
            marker.lineColour = outlineColour;
            marker.penStyle = ZBarva::PenSolid;
            ApplyDisplayColour(32, marker);
        }
        Group().RemoveAllPages();
        AddPages(4);
        for (int r = 0; r < 4; ++r)
            Group().GetPageAt(r)->rotation = r;
        for (int mode : {StripMode::Small, StripMode::Middle, StripMode::Big})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (ownOutline ? ", own outline" : ""));
            MakeList(mode, wxSize(WidthForColumns(4, mode), 200));
            ASSERT_EQ(list->GetColumnsPerRow(), 4);
            const wxImage image = Paint();
            const wxColour fill = GetScreenColourEntry(32).fillColour;
            const wxColour cellLine = GetScreenColourEntry(13).lineColour;
            const int limit = S(mode == 1 ? 8 : mode == 2 ? 11 : 15) + (ownOutline ? 0 : 1);
            for (int r = 0; r < 4; ++r)
            {
                SCOPED_TRACE(testing::Message() << "rotation " << r);
                const wxRect cell = list->GetCellRect(r);
                const int w = cell.width;
                const int h = cell.height;
                const int t = std::min((r % 2 == 0 ? h : w) / 5, limit);
                // A point inside the strip, one just beyond it, and the
                // cell's outline in the strip's middle.
                wxPoint in, beyond, edge;
                switch (r)
                {
                // Off the number and the use mark, which are centred.
                case 0:
                    in = {w - 4, t / 2};
                    beyond = {w - 4, t + 2};
                    edge = {w - 4, 0};
                    break;
                case 1:
                    in = {w - 1 - t / 2, h / 2};
                    beyond = {w - t - 2, h / 2};
                    edge = {w - 1, h / 2};
                    break;
                case 2:
                    in = {w - 4, h - 1 - t / 2};
                    beyond = {w - 4, h - t - 2};
                    edge = {w - 4, h - 1};
                    break;
                default:
                    in = {t / 2, h / 2};
                    beyond = {t + 2, h / 2};
                    edge = {0, h / 2};
                    break;
                }
                EXPECT_TRUE(Near(At(image, cell, in.x, in.y), fill, 2)) << Rgb(At(image, cell, in.x, in.y));
                EXPECT_FALSE(Near(At(image, cell, beyond.x, beyond.y), fill, 2)) << "thicker than " << t;
                const wxColour line = At(image, cell, edge.x, edge.y);
                EXPECT_TRUE(Near(line, ownOutline ? outlineColour : cellLine, 2)) << Rgb(line);
            }
            list->Destroy();
            list = nullptr;
        }
    }
}

TEST_F(StripListTest, NoTopMarkerWithoutLineOrFillAndNoneInThumbnailModes)
{
    AddPages(1);
    MakeList(StripMode::Big, wxSize(230, 200));
    wxBitmap bitmap(100, 100, 24);
    wxMemoryDC dc(bitmap);
    EXPECT_TRUE(list->DrawTopMarker(dc, wxRect(0, 0, 53, 60), 0, StripMode::Big, 13));
    EXPECT_FALSE(list->DrawTopMarker(dc, wxRect(0, 0, 80, 80), 0, StripMode::Preview, 13));
    EXPECT_FALSE(list->DrawTopMarker(dc, wxRect(0, 0, 200, 200), 0, StripMode::BigPreview, 13));
    ZBarva marker = GetDisplayColours().GetUserEntry(32);
    marker.lineMode = 0;
    marker.fillMode = 0;
    ApplyDisplayColour(32, marker);
    EXPECT_FALSE(list->DrawTopMarker(dc, wxRect(0, 0, 53, 60), 0, StripMode::Big, 13));
}

TEST_F(StripListTest, NumberAndSecondLineByModeAndTextSwitch)
{
    // Page 0 a PDF page, 1 an image, 2 a blank page.
    Append(PdfPage("/data/a.pdf", 7));
    Append(PdfPage("/data/photo.jpg", 1));
    Append(BlankPage());
    struct Case
    {
        int mode;
        bool texts;
        // Ink in the number band and in the second line's band, per page.
        bool number;
        bool line[3];
    };
    const Case cases[] = {
        {1, true, true, {false, false, false}},   // mode 1 has no second line
        {2, true, true, {true, false, true}},     // "(7)", nothing for an image, "Blank"
        {3, true, true, {true, true, true}},      // "PDF page 7", "Image", "Blank"
        {2, false, true, {false, false, false}},  // texts off: the number stays
        {3, false, true, {false, false, false}},
        {4, true, true, {true, true, true}},
        {5, true, true, {true, true, true}},
        {4, false, false, {false, false, false}}, // thumbnails lose the number too
        {5, false, false, {false, false, false}},
    };
    // The texts in a colour nothing else of a cell has (the waiting
    // thumbnails, the outlines and the use mark are grey or black).
    const wxColour text(255, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.texts ? ", texts on" : ", texts off"));
        ResetDisplayColours();
        ZBarva labels = GetDisplayColours().GetUserEntry(31);
        labels.lineColour = text;
        if (!c.texts)
            labels.lineMode = 0;
        ApplyDisplayColour(31, labels);
        MakeList(c.mode, wxSize(WidthForColumns(3, c.mode), 300));
        ASSERT_EQ(list->GetColumnsPerRow(), 3);
        const wxImage image = Paint();
        for (int i = 0; i < 3; ++i)
        {
            const wxRect cell = list->GetCellRect(i);
            // Inside the outline and off the top marker's strip, which
            // runs along the top edge.
            const int inset = S(3);
            // Above the use mark, which in mode 1 reaches into the upper
            // half.
            const int numberTop = inset;
            const int numberBottom = c.mode == 1 ? cell.height / 2 - S(3) : cell.height / 3;
            const wxRect numberBand(cell.x + inset, cell.y + numberTop, cell.width - 2 * inset,
                                    numberBottom - numberTop);
            const int lineTop = 2 * cell.height / 3;
            const wxRect lineBand(cell.x + inset, cell.y + lineTop, cell.width - 2 * inset,
                                  cell.height - lineTop - inset);
            EXPECT_EQ(CountNear(image, numberBand, text) > 0, c.number) << "number of page " << i;
            if (c.mode != 1)
            {
                EXPECT_EQ(CountNear(image, lineBand, text) > 0, c.line[i]) << "second line of page " << i;
            }
        }
        list->Destroy();
        list = nullptr;
    }
}

TEST_F(StripListTest, RepaintsDrawTheSameCellsAsTheFirstPaint)
{
    // A strip whose texts are fitted and measured once keeps drawing them
    // where the first paint did: pages with numbers of one and two digits,
    // each kind line, the states that change the cell and its outline, a
    // repeat count and turned pages, in every grid mode and with the texts'
    // see-through background on (thumbnail modes) and off.
    for (int i = 0; i < 24; ++i)
    {
        SourcePage page = i % 5 == 3   ? BlankPage()
                          : i % 5 == 4 ? PdfPage("/data/photo.jpg", 1)
                                       : PdfPage("/data/a.pdf", 3 * i + 1);
        page.rotation = i % 4;
        page.repeatCount = i == 7 ? 4 : 0;
        if (i % 2 == 1)
            page.SetTag(true, Tag());
        Append(page);
    }
    // A closed list leaves nothing selected: each list gets them anew.
    const auto select = [this]
    {
        for (int i = 0; i < 24; ++i)
        {
            Group().GetPageAt(i)->selected = i % 3 == 0;
            Group().GetPageAt(i)->current = i == 9;
        }
    };
    for (bool backgrounds : {false, true})
    {
        ResetDisplayColours();
        ZBarva labels = GetDisplayColours().GetUserEntry(LabelsColourEntry);
        labels.fillMode = backgrounds ? 255 : 0;
        ApplyDisplayColour(LabelsColourEntry, labels);
        for (int mode = StripMode::Small; mode <= StripMode::BigPreview; ++mode)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (backgrounds ? ", backgrounds" : ""));
            select();
            MakeList(mode, wxSize(WidthForColumns(4, mode), 2 * S(StripCellSize96(mode).y) + S(30)));
            ASSERT_GT(list->GetVirtualSize().y, list->GetClientSize().y) << "the strip scrolls";
            const wxImage first = Paint();
            // Away (other cells measured) and back.
            list->Scroll(0, list->GetVirtualSize().y);
            ASSERT_GT(list->GetViewStart().y, 0);
            const wxImage below = Paint();
            list->Scroll(0, 0);
            const wxImage again = Paint();
            ASSERT_EQ(first.GetSize(), again.GetSize());
            EXPECT_EQ(std::memcmp(first.GetData(), again.GetData(), 3 * first.GetWidth() * first.GetHeight()), 0);
            // A list that never painted the cells below draws them alike.
            list->Destroy();
            select();
            MakeList(mode, wxSize(WidthForColumns(4, mode), 2 * S(StripCellSize96(mode).y) + S(30)));
            list->Scroll(0, list->GetVirtualSize().y);
            const wxImage fresh = Paint();
            EXPECT_EQ(std::memcmp(fresh.GetData(), below.GetData(), 3 * fresh.GetWidth() * fresh.GetHeight()), 0);
            list->Destroy();
            list = nullptr;
        }
    }
}

TEST_F(StripListTest, DropMarkerIsPaintedAtItsPlaceInTheGridAndTheRows)
{
    // Entry 12 in a colour no cell has.
    const wxColour magenta(255, 0, 255);
    ZBarva drop = GetDisplayColours().GetUserEntry(12);
    drop.fillColour = magenta;
    ApplyDisplayColour(12, drop);
    ASSERT_EQ(GetScreenColourEntry(12).fillColour, magenta);
    const auto area = [](const wxRect& r) { return r.width * r.height; };

    // Nine pages in three rows of three; two rows and a half shown.
    AddPages(9);
    // Room to spare for the scroll bar, not for a fourth column.
    MakeList(StripMode::Big, wxSize(WidthForColumns(3, StripMode::Big) + S(30), 100));
    ASSERT_EQ(list->GetColumnsPerRow(), 3);
    const int left = Odd(S(7));
    const int width = Odd(S(3));
    const int stepX = S(53) + left;
    const int stepY = S(60) + S(10);
    // A bar as high as a cell, centred in the gap left of the second column.
    const wxRect gapBar(left + stepX - (left + width) / 2, S(5), width, S(60));
    struct Case
    {
        const char* where;
        int scrolled;
        wxPoint client;
        wxRect shown;
    };
    const Case cases[] = {
        {"before page 2", 0, wxPoint(left + stepX - 2, S(5) + S(20)), gapBar},
        // One row down: the bar before page 5 shows where page 2's was.
        {"before page 5, scrolled a row", stepY, wxPoint(left + stepX - 2, S(5) + S(20)), gapBar},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        list->Scroll(0, c.scrolled);
        ASSERT_EQ(list->GetViewStart().y, c.scrolled);
        EXPECT_EQ(list->PageDragOver(c.client, true), wxDragCopy);
        const wxImage image = Paint();
        const wxRect& bar = c.shown;
        EXPECT_EQ(CountNear(image, bar, magenta, 0), area(bar));
        // Nothing of it beside, above or below the bar.
        const wxRect around(bar.x - 2, bar.y - 2, bar.width + 4, bar.height + 4);
        EXPECT_EQ(CountNear(image, around, magenta, 0), area(bar));
    }
    EXPECT_TRUE(list->ClearDropMarker());
    {
        const wxImage image = Paint();
        EXPECT_EQ(CountNear(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()), magenta, 0), 0);
    }
    list->Destroy();
    list = nullptr;

    // List mode, the files folded: a full-width bar of an odd S(5) across
    // the border of the two file rows.
    Group().RemoveAllPages();
    Append(PdfPage("/data/a.pdf", 1));
    Append(PdfPage("/data/a.pdf", 2));
    Append(PdfPage("/data/b.pdf", 1));
    MakeList(StripMode::Rows, wxSize(200, 120));
    list->RebuildListRows();
    ASSERT_EQ(list->GetListView().GetRowCount(), 2);
    const int rowHeight = list->GetListView().rowHeight;
    const int o = Odd(S(5));
    EXPECT_EQ(list->PageDragOver(wxPoint(30, rowHeight + rowHeight / 4), true), wxDragCopy);
    const wxRect bar(0, rowHeight - o / 2, list->GetClientSize().x, o);
    const wxImage image = Paint();
    EXPECT_EQ(CountNear(image, bar, magenta, 0), area(bar));
    EXPECT_EQ(CountNear(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()), magenta, 0), area(bar));
}

TEST_F(StripListTest, EmptyGroupPaintsOnlyTheWorkspace)
{
    MakeList(StripMode::Big, wxSize(120, 90));
    const wxImage image = Paint();
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    const wxRect all(0, 0, image.GetWidth(), image.GetHeight());
    EXPECT_EQ(CountNear(image, all, workspace, 0), all.width * all.height);
}

TEST_F(StripListTest, ScrolledPaintDrawsTheCellsAtTheirContentPlace)
{
    AddPages(30);
    Group().GetPageAt(13)->selected = true;
    MakeList(StripMode::Big, wxSize(230, 150));
    list->ScrollToPage(13);
    const wxPoint start = list->GetViewStart();
    ASSERT_GT(start.y, 0);
    const wxImage image = Paint();
    const wxRect cell = list->GetCellRect(13);
    const wxRect shown(cell.GetPosition() - start, cell.GetSize());
    EXPECT_TRUE(Near(At(image, shown, S(4), cell.height / 2), GetScreenColourEntry(16).fillColour, 2));
}

TEST_F(StripListTest, TheVeilShowsInTheNextPaintOnly)
{
    AddPages(2);
    MakeList(StripMode::Big, wxSize(230, 120));
    const wxRect cell = list->GetCellRect(0);
    const wxColour plain = GetScreenColourEntry(13).fillColour;
    // The host is not shown: the update that paints the veil at once on
    // screen does nothing, and the state waits for the next paint.
    ASSERT_FALSE(list->IsShownOnScreen());
    list->SetBusyVeil(true);
    EXPECT_TRUE(list->IsVeilShown());
    const wxImage veiled = Paint();
    EXPECT_FALSE(list->IsVeilShown());
    // (240, 240, 240) at 148 of 255 over the plain fill.
    const wxColour under = At(veiled, cell, S(4), cell.height / 2);
    const auto mix = [](int below) { return (240 * 148 + below * (255 - 148)) / 255; };
    EXPECT_TRUE(Near(under, wxColour(mix(plain.Red()), mix(plain.Green()), mix(plain.Blue())), 3))
        << Rgb(under);
    const wxImage clear = Paint();
    EXPECT_TRUE(Near(At(clear, cell, S(4), cell.height / 2), plain, 2));
}

// ---- list mode ----

TEST_F(StripListTest, RowsAreRebuiltWhenTheStampOrTheTagChangesAndOnlyThen)
{
    AddPages(3);
    Append(PdfPage("/data/b.pdf", 1));
    MakeList(StripMode::Rows, wxSize(300, 300));
    wxUpdateUIEvent update(list->GetId());
    list->OnUpdateUI(update);
    PalPagesList& rows = list->GetListView();
    // Two file rows, folded.
    ASSERT_EQ(rows.GetRowCount(), 2);
    const int paletteId = 7833 - StripId::ListOffset;
    EXPECT_EQ(Group().changeStamp, paletteId);
    EXPECT_EQ(rows.lastKey, Tag());
    EXPECT_EQ(list->GetContentSize().y, rows.GetHeight());

    // A page added behind the stamp's back: the rows stay as they are.
    Group().pages.Add(PdfPage("/data/c.pdf", 1));
    Group().changeStamp = paletteId;
    list->OnUpdateUI(update);
    EXPECT_EQ(rows.GetRowCount(), 2);

    // A changed group is rebuilt once.
    Group().changeStamp = -1;
    list->OnUpdateUI(update);
    EXPECT_EQ(rows.GetRowCount(), 3);
    EXPECT_EQ(Group().changeStamp, paletteId);

    // Another imposition tag (pages assigned across the job) rebuilds too.
    Group().pages.Add(PdfPage("/data/d.pdf", 1));
    Group().changeStamp = paletteId;
    controller.GetDocument().autofill = true;
    ASSERT_EQ(Tag(), Montaz::JobWideAssignKey);
    list->OnUpdateUI(update);
    EXPECT_EQ(rows.GetRowCount(), 4);
    EXPECT_EQ(rows.lastKey, Montaz::JobWideAssignKey);
    list->OnUpdateUI(update);
    EXPECT_EQ(rows.GetRowCount(), 4);

    // The grid modes leave the rows alone.
    list->SetZoom(StripMode::Big);
    Group().pages.Add(PdfPage("/data/e.pdf", 1));
    Group().changeStamp = -1;
    list->OnUpdateUI(update);
    EXPECT_EQ(rows.GetRowCount(), 4);
}

TEST_F(StripListTest, ScrollingToAPageInsideAFoldedFileUnfoldsOnlyForASelection)
{
    for (int i = 0; i < 20; ++i)
        Append(PdfPage(i < 10 ? "/data/a.pdf" : "/data/b.pdf", i + 1));
    MakeList(StripMode::Rows, wxSize(300, 40));
    wxUpdateUIEvent update(list->GetId());
    list->OnUpdateUI(update);
    PalPagesList& rows = list->GetListView();
    ASSERT_EQ(rows.GetRowCount(), 2);
    const int rowHeight = rows.rowHeight;
    ASSERT_GT(rowHeight, 0);
    ASSERT_LT(2 * rowHeight, 40 + rowHeight) << "fixture: the client shows about two rows";

    // Folded: the file row of b.pdf (row 1) stands for page 15.
    list->ScrollToPage(15);
    EXPECT_EQ(rows.GetRowCount(), 2);
    const int shownRows = list->GetClientSize().y / rowHeight;
    EXPECT_EQ(list->GetViewStart().y, shownRows >= 2 ? 0 : rowHeight);

    // Selected: its file unfolds and the page's own row comes to the top.
    Group().SelectPage(15, true, true, false);
    list->ScrollToPage(15);
    EXPECT_EQ(rows.GetRowCount(), 12);
    EXPECT_EQ(list->GetViewStart().y, (2 + 5) * rowHeight);
}

// ---- the palette with the real list ----

TEST_F(StripListTest, ThePaletteBuildsTheListAndItsRepeatFieldChangesTheSelectedPages)
{
    wxStrPanel::UseListMaker(&wxStrScroll::MakeStripList);
    AddPages(3);
    palette = new wxStrPanel(host.get(), 3500, "Pages", "Pages", 7, &controller, 2);
    palette->RestorePlacement(true);
    auto* strip = dynamic_cast<wxStrScroll*>(palette->GetList());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetId(), 3500 + StripId::ListOffset);
    EXPECT_EQ(LookupWindow(3500 + StripId::ListOffset), strip);
    EXPECT_EQ(strip->GetZoom(), 3);
    EXPECT_EQ(strip->GetGroupId(), 2);

    Group().SelectPage(0, true, true, false);
    Group().SelectPage(2, true, false, false);
    // The job as opened is the first step; the change comes after it.
    controller.PushUndo("opened", false);
    const int opened = controller.GetUndoCount();
    SpinText* repeat = palette->GetRepeatField();
    // While the window starts up a change is recorded but the views are
    // not refreshed yet.
    repeat->GetTextCtrl()->ChangeValue("2");
    repeat->Commit();
    EXPECT_EQ(Group().GetPage(0).repeatCount, 2);
    EXPECT_EQ(controller.GetUndoCount(), opened + 1);
    EXPECT_TRUE(window.refreshes.empty()) << "no refresh while the window starts up";
    controller.SetMainWindowReady(true);
    const int steps = controller.GetUndoCount();
    repeat->GetTextCtrl()->ChangeValue("4");
    repeat->Commit();
    EXPECT_EQ(Group().GetPage(0).repeatCount, 4);
    EXPECT_EQ(Group().GetPage(1).repeatCount, 0);
    EXPECT_EQ(Group().GetPage(2).repeatCount, 4);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    wxString undoText;
    EXPECT_TRUE(controller.GetUndoActionText(undoText));
    EXPECT_EQ(undoText, GetText(TXT_UNDO_PAGESREPEAT));
    EXPECT_EQ(window.refreshes, std::vector<bool>{true}) << "one refresh, with a recompute";
    EXPECT_EQ(Group().changeStamp, -1);

    // The same count again changes nothing and adds no step.
    repeat->GetTextCtrl()->ChangeValue("4");
    repeat->Commit();
    strip->SetRepeatOfSelection(4);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);

    // Closed, the strip leaves its group without a palette and without a
    // selected or current page.
    Group().SetCurrentPage(2);
    palette->Destroy();
    palette = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Group().panelId, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Group().GetPage(i).selected) << i;
        EXPECT_FALSE(Group().GetPage(i).current) << i;
    }
    EXPECT_EQ(LookupWindow(3500 + StripId::ListOffset), nullptr);
}

} // namespace

// A list shown on the screen, its pixels read back from the X server.
class StripListScreenTest : public StripListTest
{
protected:
    void Show(int mode, const wxSize& client)
    {
        frame =
            new wxFrame(nullptr, wxID_ANY, "strip list", wxPoint(0, 0), client + wxSize(40, 40));
        list = new wxStrScroll(frame, 7833, &controller, 2, nullptr);
        list->SetZoom(mode);
        list->SetSize(wxRect(wxPoint(0, 0), client));
        list->SetVirtualSize(list->GetContentSize());
        frame->Show();
        ASSERT_TRUE(
            YieldUntil([this] { return list->IsShownOnScreen() && list->GetPaintCount() > 0; }));
    }
    ~StripListScreenTest() override { Close(); }
    // The list goes before the controller it points at.
    void Close()
    {
        delete frame;
        frame = nullptr;
        list = nullptr;
    }
    // The list repainted in full and read from the screen.
    wxImage Shown()
    {
        const int paints = list->GetPaintCount();
        list->Refresh(false);
        list->Update();
        EXPECT_TRUE(YieldUntil([&] { return list->GetPaintCount() > paints; }));
        const wxSize size = list->GetClientSize();
        return CaptureScreen(wxRect(list->ClientToScreen(wxPoint(0, 0)), size));
    }

    wxFrame* frame = nullptr;
};

TEST_F(StripListScreenTest, CellsCopiedFromKeptPicturesMatchCellsDrawnOneByOne)
{
    // Every state's colour entry, each quarter turn of the top marker, used
    // and unused pages, numbers of one to three digits, blank and image
    // pages, in modes 1 to 3, with the marker's own outline on and off, with
    // a hatched fill (its pattern lies on the window's grid) and the view
    // scrolled by an odd number of pixels: the window's pixels and a memory
    // bitmap's must be the same byte for byte either way.
    for (int i = 0; i < 120; ++i)
    {
        SourcePage page = i % 9 == 4   ? BlankPage()
                          : i % 9 == 7 ? PdfPage("/data/photo.jpg", 1)
                                       : PdfPage("/data/a.pdf", i + 1);
        page.rotation = i % 4;
        page.selected = i % 5 == 1;
        page.current = i == 12;
        page.repeatCount = i % 11 == 3 ? 2 : 0;
        page.boxesDiffer = i % 13 == 6;
        if (i % 3 != 0)
            page.SetTag(true, Tag());
        Append(page);
    }
    struct Look
    {
        bool markerOutline;
        bool hatched;
    };
    for (const Look look : {Look{true, false}, Look{false, false}, Look{true, true}})
    {
        const bool markerOutline = look.markerOutline;
        ResetDisplayColours();
        ZBarva marker = GetDisplayColours().GetUserEntry(32);
        marker.lineMode = markerOutline ? 255 : 0;
        marker.fillMode = 255;
        ApplyDisplayColour(32, marker);
        if (look.hatched)
        {
            ZBarva plain = GetDisplayColours().GetUserEntry(13);
            plain.fillMode = 128;
            ApplyDisplayColour(13, plain);
        }
        for (int mode = StripMode::Small; mode <= StripMode::Big; ++mode)
        {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << (markerOutline ? ", marker outline" : "")
                         << (look.hatched ? ", hatched" : ""));
            Show(mode, wxSize(WidthForColumns(5, mode), 3 * S(StripCellSize96(mode).y) + S(20)));
            ASSERT_GT(list->GetVirtualSize().y, list->GetClientSize().y + 7);
            list->Scroll(0, 7);
            // Tests run side by side on one display, and another program's
            // window may lie over the list while it is read: the frame is
            // raised before each pair, and a pair that differs is read
            // again, so that only a difference that stays is the list's.
            wxImage direct;
            wxImage kept;
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                frame->Raise();
                list->SetKeepCellPictures(false);
                direct = Shown();
                list->SetKeepCellPictures(true);
                kept = Shown();
                if (direct.IsOk() && kept.IsOk() && direct.GetSize() == kept.GetSize() &&
                    std::memcmp(direct.GetData(), kept.GetData(), 3 * direct.GetWidth() * direct.GetHeight()) == 0)
                    break;
            }
            if (look.hatched)
                EXPECT_EQ(list->GetKeptCellPictureCount(), 0u);
            else
                EXPECT_GT(list->GetKeptCellPictureCount(), 4u)
                    << "the cells are copied from pictures";
            ASSERT_TRUE(direct.IsOk() && kept.IsOk());
            ASSERT_EQ(direct.GetSize(), kept.GetSize());
            EXPECT_EQ(std::memcmp(direct.GetData(), kept.GetData(),
                                  3 * direct.GetWidth() * direct.GetHeight()),
                      0);
            if (HasFailure())
            {
                const int bytes = 3 * direct.GetWidth() * direct.GetHeight();
                int differing = 0;
                int first = -1;
                for (int b = 0; b < bytes; ++b)
                    if (direct.GetData()[b] != kept.GetData()[b])
                    {
                        ++differing;
                        if (first < 0)
                            first = b;
                    }
                if (first >= 0)
                    ADD_FAILURE() << differing << " bytes differ, the first at (" << (first / 3) % direct.GetWidth()
                                  << ", " << (first / 3) / direct.GetWidth() << ")";
                direct.SaveFile(wxString::Format("striplist-direct-%d.png", mode),
                                wxBITMAP_TYPE_PNG);
                kept.SaveFile(wxString::Format("striplist-kept-%d.png", mode), wxBITMAP_TYPE_PNG);
            }
            // The same on a bitmap in memory.
            list->SetKeepCellPictures(false);
            const wxImage directInMemory = Paint();
            list->SetKeepCellPictures(true);
            const wxImage keptInMemory = Paint();
            EXPECT_EQ(std::memcmp(directInMemory.GetData(), keptInMemory.GetData(),
                                  3 * directInMemory.GetWidth() * directInMemory.GetHeight()),
                      0);
            Close();
        }
    }
}

TEST_F(StripListTest, ColoursChangedAfterAPaintShowInTheNextPaint)
{
    // The kept pictures of the cells follow the colour table and the marker.
    AddPages(8);
    for (int mode = StripMode::Small; mode <= StripMode::Big; ++mode)
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // A closed list leaves nothing selected.
        for (int i = 0; i < 8; ++i)
            Group().GetPageAt(i)->selected = i % 2 == 0;
        ResetDisplayColours();
        MakeList(mode, wxSize(WidthForColumns(4, mode), 2 * S(StripCellSize96(mode).y) + S(30)));
        const wxRect cell = list->GetCellRect(0);
        const wxImage before = Paint();
        ASSERT_GT(list->GetKeptCellPictureCount(), 0u);
        ZBarva selected = GetDisplayColours().GetUserEntry(16);
        const wxColour fill(10, 200, 30);
        ASSERT_EQ(CountNear(before, cell, fill, 2), 0);
        selected.fillColour = fill;
        ApplyDisplayColour(16, selected);
        const wxImage after = Paint();
        // Most of the cell but its outline, marker, texts and use mark.
        EXPECT_GT(CountNear(after, cell, fill, 2), cell.width * cell.height / 4);
        list->Destroy();
        list = nullptr;
    }
}
