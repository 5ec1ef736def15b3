/*
 * Checks the numbers a ruler source gives for an imposition whose pixel positions can be worked
 * out by hand. The fixture joins a controller, a canvas in a stub window and the source made from
 * that controller. ShowGrid puts one grid into the job and makes it current, and the tests then
 * change that imposition through the returned reference and ask the source again. The source is
 * made before there is any grid, so ShowGrid has to run before the source is asked. The last test
 * goes through a real ruler window instead of calling the source itself.
 */
#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DisplayScale.h"
#include "ControlWrappers.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "MontazEditServices.h"
#include "Pravitko.h"
#include "TextTable.h"
#include "ToolkitStart.h"
#include "WindowRegistry.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

// What the rulers read of a real imposition on a real canvas. The view is
// set by hand to one pixel per point with its origin at (30, 40) and a gap
// of 40: a front x is at window pixel x + 30, a y at y + 40, and the back
// mirrors the 300-point sheet about pixel 350.
namespace
{
using namespace sheet_test;

// Registered while the program's statics are initialised, so the toolkit is up before the first
// fixture creates its window. GoogleTest owns the environment and deletes it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("rulersource", false));

class ImpositionRulerSourceTest : public ::testing::Test
{
protected:
    ImpositionRulerSourceTest() : controller(&window, UnitPoint, UnitPoint)
    {
        InstallEditingServices();
        InstallPlochaServices();
        canvas = new wxPlocha(window.frame, wxPoint(0, 0), wxSize(700, 300), &controller, &editMode);
        source = MakeImpositionRulerSource(controller);
    }
    ~ImpositionRulerSourceTest() override
    {
        // Deleting the frame also deletes its child windows, the canvas and a ruler made by a
        // test, at once. It happens in the destructor body because controller and editMode, whose
        // addresses the canvas was given, are destroyed only afterwards.
        delete window.frame;
        window.frame = nullptr;
    }

    // Columns at 20 and 130, rows at 30 and 110, cells 100 x 60.
    Montaz& ShowGrid()
    {
        auto imposition = MakeGrid(&controller.GetDocument(), {20, 130}, {30, 110}, 100, 60);
        CSkupMont& job = *controller.GetJob();
        // A test may call ShowGrid more than once, as the plate cases do; emptying the job first
        // keeps the new grid the only imposition.
        job.RemoveAllMontaz();
        imposition->SetName(wxS("M1"));
        imposition->layoutvalid = true;
        // Taken before the move, after which imposition can no longer be used to reach the object.
        Montaz& added = *imposition;
        job.AppendMontaz(std::move(imposition));
        job.RebuildOrder();
        job.currentid = added.GetId();
        job.currenttab = 0;
        // Attached last, when the job already has its current imposition.
        canvas->AttachToJob();
        return added;
    }

    // Declared before controller, which takes its address on construction; members are destroyed
    // in reverse order, so window also outlives it.
    StubMainWindow window{wxS("rulers"), wxPoint(0, 0), wxSize(800, 400),
                          wxFRAME_NO_TASKBAR | wxBORDER_NONE};
    CProstredi controller;
    EditMode editMode;
    // Not owned here: the frame deletes it as its child.
    wxPlocha* canvas = nullptr;
    std::unique_ptr<RulerSource> source;
};

// Reduces a band to plain tuples, so that one comparison covers the number, order, pixels and
// value of its dimensions. The trimBox flag is dropped and has to be checked separately.
std::vector<std::tuple<int, int, double>> Spans(const RulerBand& band)
{
    std::vector<std::tuple<int, int, double>> out;
    for (const RulerDimension& d : band.dimensions)
        out.emplace_back(d.from, d.to, d.value);
    return out;
}

TEST_F(ImpositionRulerSourceTest, ScaleFollowsTheViewAndTheScrolling)
{
    Montaz& imposition = ShowGrid();
    imposition.GetView().rulerMantissa = 5;
    imposition.GetView().rulerExponent = 1;
    RulerScaleInput input;
    ASSERT_TRUE(source->GetScaleInput(true, input));
    EXPECT_DOUBLE_EQ(30, input.origin);
    EXPECT_DOUBLE_EQ(1, input.scale);
    EXPECT_EQ(5, input.mantissa);
    EXPECT_EQ(1, input.exponent);
    EXPECT_TRUE(input.bothSides);
    // The sheet ends at 30 + 300 = 330, and half the gap of 40 puts the axis at 350.
    EXPECT_DOUBLE_EQ(350, input.axis);
    EXPECT_EQ(350, input.boundary);
    ASSERT_TRUE(source->GetScaleInput(false, input));
    EXPECT_DOUBLE_EQ(40, input.origin);
    EXPECT_FALSE(input.bothSides);

    // Scrolled 10 pixels right and 20 down, the sheet's origin comes closer.
    canvas->SetCanvasVirtualSize(wxSize(2000, 2000));
    canvas->Scroll(10, 20);
    // Stops here if the scroll was not taken in full, since the origins below are 30 - 10 and 40 -
    // 20.
    ASSERT_EQ(wxPoint(10, 20), canvas->GetViewStartPixels());
    ASSERT_TRUE(source->GetScaleInput(true, input));
    EXPECT_DOUBLE_EQ(20, input.origin);
    EXPECT_DOUBLE_EQ(340, input.axis);
    ASSERT_TRUE(source->GetScaleInput(false, input));
    EXPECT_DOUBLE_EQ(20, input.origin);
}

TEST_F(ImpositionRulerSourceTest, BandHoldsMarginsColumnsRowsAndGaps)
{
    ShowGrid();
    const RulerBand across = source->GetBand(true);
    ASSERT_TRUE(across.valid);
    EXPECT_EQ(30, across.plateFrom);
    EXPECT_EQ(330, across.plateTo);
    // Columns cover 20 to 120 and 130 to 230, so with 30 added they span 50 to 150 and 160 to 260.
    // The right margin is what the sheet leaves, 300 - 230 = 70. Each span starts where the last
    // one ended.
    const std::vector<std::tuple<int, int, double>> columns = {
        {30, 50, 20}, {50, 150, 100}, {150, 160, 10}, {160, 260, 100}, {260, 330, 70}};
    EXPECT_EQ(columns, Spans(across));
    EXPECT_TRUE(across.offsets.empty()) << "the sheet is its own plate";

    const RulerBand down = source->GetBand(false);
    // The rows cover 30 to 90 and 110 to 170; 40 is added for the pixels, and the sheet's 200
    // points leave 30 below.
    const std::vector<std::tuple<int, int, double>> rows = {
        {40, 70, 30}, {70, 130, 60}, {130, 150, 20}, {150, 210, 60}, {210, 240, 30}};
    EXPECT_EQ(rows, Spans(down));
}

TEST_F(ImpositionRulerSourceTest, FreeLayoutShowsTheTrimBox)
{
    Montaz& imposition = ShowGrid();
    imposition.freemode = true;
    EXPECT_TRUE(source->IsFreeLayout());
    const RulerBand across = source->GetBand(true);
    ASSERT_EQ(3u, across.dimensions.size());
    const FRect trim = imposition.GetTrimBoxRect(false);
    // The pixel end is cut to a whole number while the value keeps its fraction.
    EXPECT_EQ(std::make_tuple(30, 30 + static_cast<int>(trim.x), trim.x), Spans(across)[0]);
    EXPECT_TRUE(across.dimensions[1].trimBox);
    EXPECT_DOUBLE_EQ(trim.width, across.dimensions[1].value);
    EXPECT_EQ(330, across.dimensions[2].to);
}

TEST_F(ImpositionRulerSourceTest, GapButtonsAndTheirLocks)
{
    ShowGrid();
    int centre = 0;
    // Starts as true so that the check for an unlocked gap proves the call wrote it.
    bool locked = true;
    ASSERT_TRUE(source->GetGapButton(true, 0, centre, locked));
    EXPECT_EQ(155, centre); // between 120 and 130, plus 30
    EXPECT_FALSE(locked);
    // Two columns have a single gap, so index 1 is refused.
    EXPECT_FALSE(source->GetGapButton(true, 1, centre, locked));
    ASSERT_TRUE(source->GetGapButton(false, 0, centre, locked));
    EXPECT_EQ(140, centre); // between 90 and 110, plus 40

    // Gaps are numbered from 0 in each direction, so the row gap has index 0 too and only the flag
    // tells them apart.
    source->ToggleGapLock(0, true);
    ASSERT_TRUE(source->GetGapButton(true, 0, centre, locked));
    EXPECT_TRUE(locked);
    ASSERT_TRUE(source->GetGapButton(false, 0, centre, locked));
    EXPECT_FALSE(locked) << "the column gap's lock leaves the rows alone";
}
} // namespace

namespace
{
// A plate of the given width centred under the 300-point sheet, as high as
// the sheet: the horizontal ruler marks the sheet's edges against it.
struct PlateCase
{
    const char* name;
    double plateWidth;
    // One offset for each end of the sheet, or 0 when the edges count as equal; inside and
    // distance are then not compared.
    std::size_t offsets;
    // True when the sheet's edge lies within the plate.
    bool inside;
    double distance;
};

TEST_F(ImpositionRulerSourceTest, PlateOffsetsAtBothEnds)
{
    const PlateCase cases[] = {
        {"plate 10 wider each side", 320, 2, true, 10},
        {"sheet 5 larger each side", 290, 2, false, 5},
        {"equal within the tolerance", 300.0001, 0, false, 0},
    };
    for (const PlateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Montaz& imposition = ShowGrid();
        imposition.plate = true;
        imposition.plateassheet = false;
        imposition.platewidth = c.plateWidth;
        imposition.plateheight = 200;
        imposition.platex = 0;
        imposition.platey = 0;
        const RulerBand band = source->GetBand(true);
        ASSERT_EQ(c.offsets, band.offsets.size());
        for (const RulerPlateOffset& o : band.offsets)
        {
            EXPECT_EQ(c.inside, o.inside);
            EXPECT_NEAR(c.distance, std::fabs(o.distance), 1e-9);
        }
        if (c.offsets == 2)
        {
            EXPECT_EQ(30, band.offsets[0].sheetEdge);
            // A plate of 320 starts at 30 - 10 = 20, one of 290 at 30 + 5 = 35.
            EXPECT_EQ(30 - (c.plateWidth - 300) / 2, band.offsets[0].plateEdge);
            EXPECT_EQ(330, band.offsets[1].sheetEdge);
        }
        EXPECT_TRUE(source->GetBand(false).offsets.empty()) << "same height as the sheet";
    }
}
} // namespace

namespace
{
// The ruler's pixel finds the dimension of the real layout: the column gap
// (120 to 130, pixels 150 to 160), the left margin, a column, a row.
TEST_F(ImpositionRulerSourceTest, HitTestFindsTheDimensionUnderThePointer)
{
    ShowGrid();
    RulerHit hit;
    ASSERT_TRUE(source->HitTest(true, 156, hit));
    EXPECT_EQ(4, hit.kind);
    EXPECT_EQ(0, hit.index);
    // The centre of the gap, not the pixel that was asked for.
    EXPECT_EQ(155, hit.centre);
    EXPECT_DOUBLE_EQ(10, hit.value);
    ASSERT_TRUE(source->HitTest(true, 100, hit));
    EXPECT_EQ(2, hit.kind);
    EXPECT_DOUBLE_EQ(100, hit.value);
    ASSERT_TRUE(source->HitTest(false, 100, hit));
    EXPECT_EQ(1, hit.kind);
    EXPECT_DOUBLE_EQ(60, hit.value);
    // Pixel 600 is beyond the front's edge at 330. On the mirrored back it would match 700 - 600 =
    // 100, a column, yet no dimension is reported there.
    EXPECT_FALSE(source->HitTest(true, 600, hit));
}
} // namespace

namespace
{
// A ruler made with the controller draws from the current imposition: the
// origin labelled at pixel 30, nothing of the front past the side boundary
// at 350 less 4, the back's origin mirrored at 700 - 30 = 670.
TEST_F(ImpositionRulerSourceTest, RulerWithTheControllerDrawsTheCurrentImposition)
{
    Montaz& imposition = ShowGrid();
    imposition.GetView().rulerMantissa = 1;
    imposition.GetView().rulerExponent = 1;
    // The frame owns the ruler and deletes it in the fixture's destructor.
    auto* ruler = new Pravitko(window.frame, Pravitko::HorizontalId, true, &controller);
    ruler->SetSize(0, 0, 700, 32);
    // Called directly, so the drawn origin and ticks can be read without waiting for a paint
    // event.
    ruler->DrawScale();
    EXPECT_DOUBLE_EQ(30, ruler->GetDrawnOrigin());
    bool frontOrigin = false;
    bool backOrigin = false;
    for (const RulerTick& tick : ruler->GetDrawnScale().ticks)
    {
        if (!tick.back)
        {
            EXPECT_LE(tick.pixel, 346);
        }
        // The flags gather over all ticks, so the test does not depend on their order.
        frontOrigin = frontOrigin || (!tick.back && tick.pixel == 30 && tick.label == wxS("0"));
        backOrigin = backOrigin || (tick.back && tick.pixel == 670 && tick.label == wxS("0"));
    }
    EXPECT_TRUE(frontOrigin);
    EXPECT_TRUE(backOrigin);
    ruler->LayoutLockButtons();
    ASSERT_EQ(1u, ruler->GetLockButtons().size());
    // Left edge plus half the width gives the button's centre, the same 155 that GetGapButton
    // reports for this gap.
    EXPECT_EQ(155, ruler->GetLockButtons()[0]->GetRect().x + ruler->GetLockButtons()[0]->GetRect().width / 2);
}
} // namespace
