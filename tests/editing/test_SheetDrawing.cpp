#include "Barcode.h"
#include "CanvasLabels.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "EditingServices.h"
#include "Nahledy.h"
#include "PagePlacement.h"
#include "SheetFixture.h"
#include "SheetPaintArea.h"
#include "TextTable.h"
#include "ThumbnailPaint.h"
#include "SharedToolkit.h"
#include "ZobrBarvy.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/settings.h>

// The sheet of an imposition drawn on a memory bitmap, at one pixel per
// point. The view's origin is (30, 40) and its gap 40, so a front x is
// x + 30 in pixels and a back x (mirrored about the sheet's right edge at
// 300) is 670 - x.
namespace
{
using namespace sheet_test;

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
        wxInitAllImageHandlers();
        SetScreenDpiSource(&Dpi96);
        ClearScreenDpiY();
        DisplayScaleCache = 1.0;
        BuildScaledSizes();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

const ::testing::Environment* const SheetDrawingEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

const wxColour SheetFill(230, 230, 230);
const wxColour AreaFill(200, 230, 255);
const wxColour FrameRed(255, 0, 0);
const wxColour TrimMagenta(255, 0, 255);
const wxColour PlateBlue(0, 0, 255);
const wxColour PlateFill(210, 210, 255);
const wxColour GuideGreen(0, 160, 0);
const wxColour PreviewGreen(0, 255, 0);

void SetEntry(int index, const wxColour& line, int lineMode, const wxColour& fill, int fillMode)
{
    ApplyDisplayColour(index, ZBarva(line, ZBarva::PenSolid, lineMode, fill, fillMode));
}

// Distinct solid colours for what the tests look at; labels, strips and
// page content boxes drawn in nothing.
void SetTestColours()
{
    ResetDisplayColours();
    SetEntry(0, *wxBLACK, 1, SheetFill, 255);
    SetEntry(1, *wxBLACK, 0, AreaFill, 255);
    SetEntry(29, TrimMagenta, 1, *wxWHITE, 0);
    SetEntry(5, FrameRed, 1, *wxWHITE, 0);
    SetEntry(20, FrameRed, 1, *wxWHITE, 0);
    SetEntry(10, wxColour(0, 0, 128), 1, wxColour(0, 0, 128), 0);
    for (const int quiet : {4, 6, 8, 21, 22, 31})
        SetEntry(quiet, *wxBLACK, 0, *wxWHITE, 0);
    SetEntry(23, PlateBlue, 1, PlateFill, 255);
    SetEntry(24, GuideGreen, 1, GuideGreen, 0);
}

int previewsOption = 0;
int guidesOption = 0;
int dimensionsOption = 0;
int coordinatesOption = 0;

int ViewOptions(const DataProstredi*, ViewOption option)
{
    if (option == ViewOption::ShowPreviews)
        return previewsOption;
    if (option == ViewOption::Guidelines)
        return guidesOption;
    if (option == ViewOption::Dimensions)
        return dimensionsOption;
    if (option == ViewOption::ShowCoords)
        return coordinatesOption;
    return 0;
}

std::vector<PagePreviewRequest> previews;

void PaintPreview(wxDC& dc, const PagePreviewRequest& request)
{
    previews.push_back(request);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(PreviewGreen));
    dc.DrawRectangle(request.pageRect);
}

class SheetDrawing : public ::testing::Test
{
protected:
    SheetDrawing()
    {
        SetTestColours();
        previewsOption = 0;
        guidesOption = 0;
        dimensionsOption = 0;
        coordinatesOption = 0;
        previews.clear();
        EditingServices services;
        services.getViewOption = &ViewOptions;
        SetEditingServices(services);
        SetPagePreviewDrawer(&PaintPreview);
        InstallEditingServices();
    }
    ~SheetDrawing() override
    {
        SetEditingServices(EditingServices());
        SetPagePreviewDrawer(nullptr);
    }

    wxImage Draw(Montaz& m, int width = 720, int height = 270)
    {
        wxBitmap bitmap(width, height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            SheetPaintArea area;
            area.clientSize = wxSize(width, height);
            area.virtualHeight = height;
            area.updateBox = wxRect(0, 0, width, height);
            m.DrawSheet(dc, area);
        }
        return bitmap.ConvertToImage();
    }

    PagesDocument document;
};

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

::testing::AssertionResult Near(const wxColour& a, const wxColour& b)
{
    if (std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
        std::abs(a.Blue() - b.Blue()) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(a.Red()) << "," << int(a.Green()) << "," << int(a.Blue()) << ") vs ("
           << int(b.Red()) << "," << int(b.Green()) << "," << int(b.Blue()) << ")";
}

// A 2 x 2 n-up: cells 100 x 60 at x 40 and 160, y 20 and 110; the trim box
// runs from (40, 20) to (260, 170), the area 10 further out.
std::unique_ptr<Montaz> NUp(DataProstredi* document)
{
    return MakeGrid(document, {40, 160}, {20, 110}, 100, 60);
}

TEST_F(SheetDrawing, NUpFramesOnTheFrontAndTheMirroredBack)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    const wxImage image = Draw(*m);

    struct Probe
    {
        int x, y;
        wxColour colour;
        const char* what;
    };
    const Probe probes[] = {
        // Front, position 0 spans pixels 70..170 x 60..120.
        {170, 90, FrameRed, "front frame, right edge of position 0"},
        {120, 120, FrameRed, "front frame, bottom edge of position 0"},
        {120, 100, *wxWHITE, "front page background"},
        {180, 90, AreaFill, "gap between the columns"},
        {70, 90, TrimMagenta, "trim box edge over the frame"},
        {300, 100, AreaFill, "margin inside the area"},
        {320, 100, SheetFill, "sheet outside the area"},
        // Back: position 0 is mirrored to 530..630, position 1 to 410..510.
        {530, 90, FrameRed, "back frame, page's right edge at the left"},
        {580, 120, FrameRed, "back frame, bottom edge"},
        {580, 100, *wxWHITE, "back page background"},
        {520, 90, AreaFill, "back gap between the columns"},
        {630, 90, TrimMagenta, "back trim box edge"},
        {410, 90, TrimMagenta, "back trim box edge, far side"},
        {510, 100, FrameRed, "back frame of position 1"},
        // The separator between the halves at 349..351.
        {350, 100, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), "separator"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(image, p.x, p.y), p.colour)) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(SheetDrawing, OneSidedDrawsNoBackAndNoSeparator)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    m->onesided = true;
    const wxImage image = Draw(*m);
    EXPECT_TRUE(Near(At(image, 170, 90), FrameRed));
    for (const int x : {350, 530, 580})
        EXPECT_TRUE(Near(At(image, x, 100), *wxBLACK)) << x;
}

TEST_F(SheetDrawing, PreviewsGoToThePlacedPagesOfBothSides)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    previewsOption = 1;
    const wxImage image = Draw(*m);

    ASSERT_EQ(previews.size(), 8u);
    const PageGroups& groups = document.groups;
    struct Expected
    {
        int page;
        wxRect rect;
        bool mirror;
    };
    const Expected expected[] = {
        {0, wxRect(70, 60, 101, 61), false},  {1, wxRect(190, 60, 101, 61), false},
        {2, wxRect(70, 150, 101, 61), false}, {3, wxRect(190, 150, 101, 61), false},
        {4, wxRect(530, 60, 101, 61), true},  {5, wxRect(410, 60, 101, 61), true},
        {6, wxRect(530, 150, 101, 61), true}, {7, wxRect(410, 150, 101, 61), true},
    };
    for (const Expected& e : expected)
    {
        const SourcePage* page = &groups.GetPage(0, e.page);
        bool found = false;
        for (const PagePreviewRequest& r : previews)
            if (r.page == page)
            {
                found = true;
                EXPECT_EQ(r.pageRect, e.rect) << "page " << e.page;
                EXPECT_EQ(r.mirror, e.mirror) << "page " << e.page;
            }
        EXPECT_TRUE(found) << "page " << e.page;
    }
    EXPECT_TRUE(Near(At(image, 120, 100), PreviewGreen));
    EXPECT_TRUE(Near(At(image, 580, 100), PreviewGreen));
    EXPECT_TRUE(Near(At(image, 180, 100), AreaFill));
}

TEST_F(SheetDrawing, SelectionBoxesOfAFreeLayout)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    m->freemode = true;
    SetEntry(19, wxColour(255, 128, 0), 1, wxColour(255, 128, 0), 255);
    SetEntry(10, wxColour(0, 0, 128), 1, wxColour(0, 0, 128), 255);
    m->positions[0].selectedfront = true;
    m->positions[1].selectedfront = true;
    m->positions[1].selectedback = true;
    m->currentposition = 0;
    m->currentpositionback = false;
    const wxImage image = Draw(*m);
    // The anchor in entry 19, the other selected one in entry 10, front and
    // back; an unselected position keeps its white page.
    EXPECT_TRUE(Near(At(image, 120, 100), wxColour(255, 128, 0)));
    EXPECT_TRUE(Near(At(image, 240, 100), wxColour(0, 0, 128)));
    EXPECT_TRUE(Near(At(image, 460, 100), wxColour(0, 0, 128)));
    EXPECT_TRUE(Near(At(image, 580, 100), *wxWHITE));
    EXPECT_TRUE(Near(At(image, 120, 190), *wxWHITE));
}

// A booklet spread: two pages 100 x 140 side by side at (50, 30), on a
// plate 320 x 240 whose bottom lies 10 below the sheet's, with printer's
// marks and a vertical guide at 100.
std::unique_ptr<Montaz> Booklet(DataProstredi* document)
{
    auto m = MakeGrid(document, {50, 150}, {30}, 100, 140);
    m->impotype = 1;
    m->subtype = 0;
    m->plate = true;
    m->platewidth = 320;
    m->plateheight = 240;
    m->platey = 10;
    m->platex = 0;
    m->guidelines.Add(100, false);
    return m;
}

TEST_F(SheetDrawing, BookletOnAPlateWithHolesAndGuides)
{
    document.AddPages(4, 100, 140);
    auto m = Booklet(&document);
    guidesOption = 1;
    const wxImage image = Draw(*m);
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);

    // The front plate (-10, -30) 320 x 240 spans pixels 20..340 x 10..250.
    EXPECT_TRUE(Near(At(image, 20, 100), PlateBlue));
    EXPECT_TRUE(Near(At(image, 25, 100), PlateFill));
    EXPECT_TRUE(Near(At(image, 340, 100), PlateBlue));
    EXPECT_TRUE(Near(At(image, 100, 250), PlateBlue));
    // Register holes of radius 10 (3.5 mm), 18 above the bottom (6.5 mm);
    // the plate is too narrow for holes 85 (30 mm) in from its edges, so the
    // side holes lie midway: at 95 and 265 beside the middle one at 180.
    for (const int x : {95, 180, 265})
        EXPECT_TRUE(Near(At(image, x, 232), workspace)) << x;
    EXPECT_TRUE(Near(At(image, 137, 232), SheetFill));
    // The back plate is mirrored to 360..680, its holes at 435, 520, 605.
    EXPECT_TRUE(Near(At(image, 680, 100), PlateBlue));
    EXPECT_TRUE(Near(At(image, 360, 100), PlateBlue));
    for (const int x : {435, 520, 605})
        EXPECT_TRUE(Near(At(image, x, 232), workspace)) << x;
    // Pages of the spread: the fold at x 150 is both frames' edge.
    EXPECT_TRUE(Near(At(image, 180, 130), FrameRed));
    EXPECT_TRUE(Near(At(image, 130, 130), *wxWHITE));
    EXPECT_TRUE(Near(At(image, 520, 130), FrameRed));
    // The guide at 100 counts from the plate's corner (-10): 90 on the
    // sheet, pixel 120 on the front and 580 on the back, full height.
    // A guide just added is the selected one, drawn in entry 25.
    const wxColour guide = GetScreenColourEntry(25).lineColour;
    EXPECT_TRUE(Near(At(image, 120, 100), guide));
    EXPECT_TRUE(Near(At(image, 580, 100), guide));
    EXPECT_FALSE(Near(At(image, 130, 100), guide));
}

TEST_F(SheetDrawing, PrinterMarksAppearOutsideTheTrimCorner)
{
    document.AddPages(4, 100, 140);
    auto m = Booklet(&document);
    m->plate = false;
    // Room for the marks between the trim box and the sheet edge.
    m->impomarginleft = m->impomargintop = 40;
    m->ComputeTrimBox();
    // Pixels that the marks change above and left of the trim box's
    // top-left corner (pixels 80, 70), inside the sheet.
    const auto changed = [&](const wxImage& a, const wxImage& b) {
        int count = 0;
        for (int y = 41; y < 70; ++y)
            for (int x = 31; x < 80; ++x)
                if (At(a, x, y) != At(b, x, y))
                    ++count;
        return count;
    };
    const wxImage before = Draw(*m);
    EXPECT_EQ(changed(before, Draw(*m)), 0);
    m->marks.markson = true;
    m->marks.trimon = true;
    EXPECT_GT(changed(before, Draw(*m)), 10);
}

TEST_F(SheetDrawing, PrintableAreaAndPlateWarnings)
{
    document.AddPages(8, 100, 60);
    const wxColour warning(255, 255, 0);
    SetEntry(2, warning, 1, warning, 255);
    struct Case
    {
        double rightMargin;
        bool warned;
    };
    // The area ends at 270 on a sheet of 300 with a non-printable right
    // margin: up to 0.7 point past it is allowed.
    const Case cases[] = {{30, false}, {30.6, false}, {30.8, true}};
    for (const Case& c : cases)
    {
        auto m = NUp(&document);
        m->sheetmarginright = c.rightMargin;
        m->sheetrotatenonprint = 2;
        m->sheetnonprint = true;
        const wxImage image = Draw(*m);
        EXPECT_EQ(Near(At(image, 45, 100), warning), c.warned) << c.rightMargin;
    }
    // A plate that does not hold the sheet is drawn again as a warning.
    auto m = NUp(&document);
    m->plate = true;
    m->platewidth = 200;
    m->plateheight = 240;
    const wxImage image = Draw(*m);
    EXPECT_TRUE(Near(At(image, 90, 15), warning));
}


TEST_F(SheetDrawing, CustomMarksOnTheFrontAndTheMirroredBack)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    CustomMarks& list = m->marks.GetCustomMarks();
    list.SetUnits(UnitPoint);
    // A black rectangle 20 x 10 at (5, 5) of the sheet, outside the area.
    CustomMark mark(CustomMark::KindRectangle, UnitPoint, UnitPoint);
    mark.anchorH = CustomMark::AnchorNear;
    mark.anchorV = CustomMark::AnchorNear;
    mark.offsetX = 5;
    mark.offsetY = 5;
    mark.width = 20;
    mark.height = 10;
    mark.fillColour = Barva(0.0, 0.0, 0.0, 1.0);
    mark.outlineColour = Barva(ColourKindNone);
    mark.positions.SetOnSheet();
    list.AddMark(mark).selected = false;
    list.UpdateSelectionSummary();
    const auto dark = [](const wxColour& c) { return c.Red() < 100 && c.Green() < 100 && c.Blue() < 100; };

    EXPECT_FALSE(dark(At(Draw(*m), 45, 50)));
    m->marks.markson = true;
    m->marks.custmarkson = true;
    const wxImage image = Draw(*m);
    // Front pixels 35..55 x 45..55; back 670 - x: 645..665.
    EXPECT_TRUE(dark(At(image, 45, 50)));
    EXPECT_TRUE(dark(At(image, 655, 50)));
    EXPECT_FALSE(dark(At(image, 45, 60)));
    EXPECT_FALSE(dark(At(image, 625, 50)));
}


TEST_F(SheetDrawing, DimensionsOfTheSelectedPosition)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    const wxColour line(0, 128, 128);
    SetEntry(26, line, 1, line, 0);
    m->positions[0].selectedfront = true;
    dimensionsOption = 1;
    const wxImage image = Draw(*m);
    // Position 0 spans pixels 70..170 x 60..120. The width's dimension line
    // lies 9 above its top edge (y 51) and reaches 6 past each side; the
    // height's lies 9 left of its left edge (x 61).
    EXPECT_TRUE(Near(At(image, 100, 51), line));
    EXPECT_TRUE(Near(At(image, 65, 51), line));
    EXPECT_TRUE(Near(At(image, 61, 90), line));
    EXPECT_TRUE(Near(At(image, 61, 124), line));
    // The grey label box stands centred over the position, just above the
    // extension lines' ends (y 48).
    int first = -1;
    int last = -1;
    for (int x = 60; x < 180; ++x)
        if (Near(At(image, x, 46), wxColour(128, 128, 128)))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs((first + last) - 2 * 120), 2) << first << ".." << last;
    // Nothing of it without a selection.
    m->positions[0].selectedfront = false;
    EXPECT_FALSE(Near(At(Draw(*m), 100, 51), line));
}


// The marks' own PDF page, shown as a grey placeholder without previews, in
// the corner of the sheet its corner code names: a page 30 x 20, 5 in from
// the side edge and 10 from the top or bottom edge of the 300 x 200 sheet.
TEST_F(SheetDrawing, CustomPageInItsCornerOnBothSides)
{
    document.AddPages(8, 100, 60);
    const auto placeholder = [](const wxColour& c) {
        return std::abs(c.Red() - c.Green()) <= 8 && std::abs(c.Red() - c.Blue()) <= 8 &&
               c.Red() > 100 && c.Red() < 215;
    };
    struct Case
    {
        int corner;
        // The centre of the page on the sheet.
        double x, y;
    };
    // Left: 5 .. 35; right: 300 - 5 - 30 = 265 .. 295. Top: 10 .. 30;
    // bottom: 200 - 10 - 20 = 170 .. 190.
    const Case cases[] = {{0, 20, 20}, {1, 280, 20}, {2, 20, 180}, {3, 280, 180}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corner);
        auto m = NUp(&document);
        Krizky& marks = m->marks;
        marks.custompage.contentBox = FRect(0, 20, 30, 20);
        marks.custpdfdistx = 5;
        marks.custpdfdisty = 10;
        marks.custpdfcorner = c.corner;
        const int frontX = static_cast<int>(c.x) + 30;
        const int backX = 670 - static_cast<int>(c.x);
        const int y = static_cast<int>(c.y) + 40;

        marks.markson = true;
        const wxImage off = Draw(*m);
        EXPECT_TRUE(Near(At(off, frontX, y), SheetFill));
        EXPECT_TRUE(Near(At(off, backX, y), SheetFill));

        marks.custpdfon = true;
        const wxImage on = Draw(*m);
        EXPECT_TRUE(placeholder(At(on, frontX, y)));
        EXPECT_TRUE(placeholder(At(on, backX, y)));
        // Between the page and the sheet's top or bottom edge, 5 from that
        // edge, the sheet shows.
        const int outward = c.y < 100 ? -15 : 15;
        EXPECT_TRUE(Near(At(on, frontX, y + outward), SheetFill));
        EXPECT_TRUE(Near(At(on, backX, y + outward), SheetFill));

        // Without the printer's marks nothing of it is drawn.
        marks.markson = false;
        EXPECT_TRUE(Near(At(Draw(*m), frontX, y), SheetFill));
    }
}

// A selected custom mark gets its selection frame on both sides, close
// around its rectangle; with coordinates asked for, its numbers are written
// beside it unless the dimension overlay is on.
TEST_F(SheetDrawing, SelectionFramesOfCustomMarks)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    CustomMarks& list = m->marks.GetCustomMarks();
    list.SetUnits(UnitPoint);
    // A black rectangle 20 x 10 at (60, 5): front pixels 90 .. 110 x 45 .. 55,
    // back pixels 670 - x: 590 .. 610.
    CustomMark mark(CustomMark::KindRectangle, UnitPoint, UnitPoint);
    mark.anchorH = CustomMark::AnchorNear;
    mark.anchorV = CustomMark::AnchorNear;
    mark.offsetX = 60;
    mark.offsetY = 5;
    mark.width = 20;
    mark.height = 10;
    mark.fillColour = Barva(0.0, 0.0, 0.0, 1.0);
    mark.outlineColour = Barva(ColourKindNone);
    mark.positions.SetOnSheet();
    list.AddMark(mark).selected = false;
    list.UpdateSelectionSummary();
    m->marks.markson = true;
    m->marks.custmarkson = true;

    const wxImage unselected = Draw(*m);
    list.SelectMark(0, false, false);
    list.UpdateSelectionSummary();
    const wxImage selected = Draw(*m);
    EXPECT_TRUE(m->marks.selectionframes.empty());

    // Pixels that differ, counted inside and outside a box around a pixel
    // rectangle.
    // The frame lies a gap of 3 beyond the mark, its band and handles about
    // 5 wide, and the rotation circles stand outside the corner handles
    // (sizes at 96 dpi): all within 24 pixels of the mark.
    const int reach = 24;
    const auto differences = [&](const wxImage& a, const wxImage& b, const wxRect& around,
                                 int& inside, int& outside) {
        inside = outside = 0;
        const wxRect grown = wxRect(around).Inflate(reach);
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (At(a, x, y) != At(b, x, y))
                    ++(grown.Contains(x, y) ? inside : outside);
    };
    int frontInside = 0;
    int outsideFront = 0;
    differences(unselected, selected, wxRect(90, 45, 20, 10), frontInside, outsideFront);
    int backInside = 0;
    int outsideBack = 0;
    differences(unselected, selected, wxRect(590, 45, 20, 10), backInside, outsideBack);
    EXPECT_GT(frontInside, 20);
    EXPECT_GT(backInside, 20);
    // Everything that changed lies around one of the two.
    EXPECT_EQ(outsideFront, backInside);
    EXPECT_EQ(outsideBack, frontInside);

    // Coordinates: written left of the frame, which the plain frame leaves.
    const auto leftOfFrame = [&](const wxImage& image) {
        int count = 0;
        for (int y = 30; y < 80; ++y)
            for (int x = 0; x < 90 - reach; ++x)
                if (At(image, x, y) != At(selected, x, y))
                    ++count;
        return count;
    };
    coordinatesOption = 1;
    EXPECT_GT(leftOfFrame(Draw(*m)), 10);
    dimensionsOption = 1;
    EXPECT_EQ(leftOfFrame(Draw(*m)), 0);
}

// A paint that draws page previews is bracketed for the preview cache: the
// canvas's window begins before the first preview and ends after the last,
// once per paint.
std::vector<std::pair<char, int32_t>> bracket;

TEST_F(SheetDrawing, PreviewsAreDrawnInsideTheThumbnailPaintBracket)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    previewsOption = 1;
    bracket.clear();
    ThumbnailPaintHooks hooks;
    hooks.begin = [](int32_t id) { bracket.emplace_back('b', id); };
    hooks.end = [](int32_t id) { bracket.emplace_back('e', id); };
    SetThumbnailPaintHooks(hooks);
    SetPagePreviewDrawer([](wxDC& dc, const PagePreviewRequest& request) {
        bracket.emplace_back('p', 0);
        PaintPreview(dc, request);
    });
    Nahledy::Hooks cacheHooks;
    cacheHooks.isViewerActive = [](int32_t id) { return id == Nahledy::CanvasWindowId; };
    Nahledy& cache = GetThumbnailCache();
    cache.SetHooks(cacheHooks);
    const int32_t generation = cache.GetGeneration(Nahledy::CanvasWindowId);
    cache.MarkNeedsRepaint(Nahledy::CanvasWindowId);

    Draw(*m);
    SetThumbnailPaintHooks(ThumbnailPaintHooks());
    cache.SetHooks(Nahledy::Hooks());

    ASSERT_EQ(bracket.size(), 10u);
    EXPECT_EQ(bracket.front(), std::make_pair('b', Nahledy::CanvasWindowId));
    EXPECT_EQ(bracket.back(), std::make_pair('e', Nahledy::CanvasWindowId));
    for (std::size_t i = 1; i + 1 < bracket.size(); ++i)
        EXPECT_EQ(bracket[i].first, 'p') << i;
    // The cache saw the paint begin (the repaint it waited for came) and end.
    EXPECT_FALSE(cache.NeedsRepaint(Nahledy::CanvasWindowId));
    EXPECT_EQ(cache.GetGeneration(Nahledy::CanvasWindowId), generation + 1);
}

// Each paint encodes the barcodes it shows afresh: what the last paint
// found per placement is forgotten first.
TEST_F(SheetDrawing, APaintForgetsTheBarcodeResultsOfTheLastOne)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    CustomMarks& list = m->marks.GetCustomMarks();
    CustomMark& barcodeMark = list.AddNewMark(CustomMark::KindBarcode);
    ASSERT_NE(barcodeMark.barcode, nullptr);
    Barcode& barcode = *barcodeMark.barcode;
    barcode.errorPlacements.emplace_back(1, false);
    barcode.errorSheet = 1;
    barcode.sheetErrorBack = true;
    barcode.sizeCache.emplace_back(12.0, 8.0, 1, false);
    barcode.sizeMeasured = true;
    CustomMark& pdfMark = list.AddNewMark(CustomMark::KindPdf);
    pdfMark.GetPdfPage().available = false;

    Draw(*m);
    EXPECT_TRUE(barcode.errorPlacements.empty());
    EXPECT_EQ(barcode.errorSheet, -1);
    EXPECT_FALSE(barcode.sheetErrorBack);
    EXPECT_TRUE(barcode.sizeCache.empty());
    // The size of data that is the same everywhere stays measured, and a
    // page the file check found missing stays so.
    EXPECT_TRUE(barcode.sizeMeasured);
    EXPECT_FALSE(pdfMark.GetPdfPage().available);
}

int canvasState = 0;

TEST_F(SheetDrawing, CancelToolModeEndsThePositionPicking)
{
    document.AddPages(8, 100, 60);
    auto m = NUp(&document);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("canvas"));
    m->viewwindow = frame;
    EditingServices services = GetEditingServices();
    services.getCanvasState = [](const Montaz&) { return canvasState; };
    services.setCanvasState = [](Montaz&, int state) { canvasState = state; };
    SetEditingServices(services);

    canvasState = 3;
    m->positions[1].selectedfront = true;
    EXPECT_FALSE(m->CancelToolMode(6000));
    EXPECT_EQ(canvasState, 3);
    EXPECT_TRUE(m->positions[1].selectedfront);
    for (const int picking : {10, 11, 12})
    {
        canvasState = picking;
        m->positions[1].selectedfront = true;
        m->positions[2].selectedback = true;
        EXPECT_TRUE(m->CancelToolMode(6000)) << picking;
        EXPECT_EQ(canvasState, 0);
        EXPECT_FALSE(m->HasSelectedPositions());
    }
    m->viewwindow = nullptr;
    frame->Destroy();
}

} // namespace
