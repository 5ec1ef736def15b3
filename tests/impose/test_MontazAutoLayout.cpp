#include "CustomMark.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Every layout here is worked out by hand from positions of one size, hand-
// set margins of 10 on every side and no gaps: a sheet of width W takes
// floor((W - 20) / position width) columns, and rows the same way.
class AutoLayoutTest : public ::testing::Test
{
protected:
    // An automatic grid of one position on a sheet; no scaling, no bleeds,
    // margins and gaps as the test sets them.
    void Setup(double sheetWidth, double sheetHeight, double width, double height)
    {
        m.autosheetsize = false;
        m.autorowcols = true;
        m.autofillpos = true;
        m.autosizepos = false;
        m.automargin = false;
        m.autobleed = false;
        m.scale = false;
        m.autosheetorientation = false;
        m.freemode = false;
        m.impotype = 0;
        m.plate = false;
        m.sheetnonprint = false;
        m.sheetmarginleft = m.sheetmarginright = m.sheetmargintop = m.sheetmarginbottom = 0;
        m.sheetrect = FRect(0, 0, sheetWidth, sheetHeight);
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 10;
        m.alignhoriz = m.alignvert = 0;
        ASSERT_TRUE(m.SetGridSize(1, 1, false, nullptr));
        Pozice& p = m.positions[0];
        p.posautobleed = false;
        p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
        p.poswidth = width;
        p.posheight = height;
        p.UpdateBleedRect();
    }

    void ExpectLayout(unsigned rows, unsigned columns, double sheetWidth, double sheetHeight)
    {
        EXPECT_EQ(m.rowscount, static_cast<int>(rows));
        EXPECT_EQ(m.columnscount, static_cast<int>(columns));
        EXPECT_EQ(m.GetPositionCount(), rows * columns);
        EXPECT_DOUBLE_EQ(m.sheetrect.width, sheetWidth);
        EXPECT_DOUBLE_EQ(m.sheetrect.height, sheetHeight);
        // Every position keeps its size; the content is the grid plus the
        // margins.
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            EXPECT_DOUBLE_EQ(m.positions[i].poswidth, m.positions[0].poswidth) << i;
            EXPECT_DOUBLE_EQ(m.positions[i].posheight, m.positions[0].posheight) << i;
        }
        EXPECT_DOUBLE_EQ(m.arearect.width, 20 + columns * m.positions[0].poswidth);
        EXPECT_DOUBLE_EQ(m.arearect.height, 20 + rows * m.positions[0].posheight);
    }

    DataProstredi document{UnitMillimetre, UnitMillimetre, nullptr};
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(AutoLayoutTest, RowsAndColumnsFillTheSheet)
{
    struct Case
    {
        const char* what;
        double sheetWidth, sheetHeight;
        bool autoOrientation;
        unsigned rows, columns;
        double resultWidth, resultHeight;
    } cases[] = {
        // 400 / 100 = 4 columns exactly, 400 / 140 = 2 rows.
        {"four columns touch both margins", 420, 420, false, 2, 4, 420, 420},
        // 399 / 100: the fourth column is one millimetre too wide.
        {"one millimetre narrower loses a column", 419, 420, false, 2, 3, 419, 420},
        // Turned, the sheet is 420 wide and 419 high: 4 columns, and
        // 399 / 140 still 2 rows: 8 positions against 6 upright.
        {"one millimetre narrower turns the sheet", 419, 420, true, 2, 4, 420, 419},
        // The square sheet has nothing to gain from turning.
        {"a square sheet stays", 420, 420, true, 2, 4, 420, 420},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(c.sheetWidth, c.sheetHeight, 100, 140);
        m.autosheetorientation = c.autoOrientation;
        m.FitLayout(true, false);
        ExpectLayout(c.rows, c.columns, c.resultWidth, c.resultHeight);
        EXPECT_DOUBLE_EQ(m.effectivescale, 1);
    }
}

TEST_F(AutoLayoutTest, TheGridEstimateCountsWhatTheGapsLeave)
{
    // 2 x 2 positions of 100 x 140 with 5 between the columns on a sheet
    // 500 wide: the first row spans 205 of the 480 inside the margins, and
    // 205 + k x 105 < 480 for k up to 2, so 4 columns are proposed; a fifth
    // would need 20 + 500 + 20 = 540.
    Setup(500, 320, 100, 140);
    ASSERT_TRUE(m.SetGridSize(2, 2, false, nullptr));
    m.columngaps[0] = Mezery(5, true);
    m.rowgaps[0] = Mezery(5, true);
    Montaz saved(m);

    m.FitGridToArea(saved, m.GetPrintableSheetSize(), false);
    EXPECT_EQ(m.columnscount, 4);
    // Rows: 140 + 5 + 140 = 285 of 300, no room for a third.
    EXPECT_EQ(m.rowscount, 2);
    EXPECT_DOUBLE_EQ(m.arearect.width, 20 + 4 * 100 + 3 * 5);

    double scale = 1;
    m.FitColumns(saved, m.GetPrintableSheetSize(), scale, true, false);
    EXPECT_EQ(m.columnscount, 4);
    m.FitRows(saved, m.GetPrintableSheetSize(), scale, true, false);
    EXPECT_EQ(m.rowscount, 2);
}

TEST_F(AutoLayoutTest, TooManyColumnsAreTakenAwayAgain)
{
    // 6 columns of 100 on a sheet 330 wide: 3 fit (320), the search comes
    // down from the start count.
    Setup(330, 200, 100, 140);
    ASSERT_TRUE(m.SetGridSize(1, 6, false, nullptr));
    Montaz saved(m);
    double scale = 1;
    m.FitScaleAndMargins(0, true, m.GetPrintableSheetSize(), scale, true, false);
    m.FitColumns(saved, m.GetPrintableSheetSize(), scale, true, false);
    EXPECT_EQ(m.columnscount, 3);
    EXPECT_DOUBLE_EQ(m.arearect.width, 320);
}

TEST_F(AutoLayoutTest, TheOrientationWithMorePositionsWins)
{
    struct Case
    {
        const char* what;
        double sheetWidth, sheetHeight;
        unsigned rows, columns;
        double resultWidth, resultHeight;
    } cases[] = {
        // Upright 360 / 100 = 3 columns, 500 / 120 = 4 rows: 12; turned
        // 500 / 100 = 5 columns, 360 / 120 = 3 rows: 15.
        {"12 against 15 turns", 380, 520, 3, 5, 520, 380},
        // Upright 3 x 4 = 12; turned 480 / 100 = 4 columns, 3 rows: 12.
        {"12 against 12 stays", 380, 500, 4, 3, 380, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(c.sheetWidth, c.sheetHeight, 100, 120);
        m.autosheetorientation = true;
        m.FitLayout(true, false);
        ExpectLayout(c.rows, c.columns, c.resultWidth, c.resultHeight);
    }
}

TEST_F(AutoLayoutTest, APlateNarrowsTheOrientations)
{
    struct Case
    {
        const char* what;
        double sheetWidth, sheetHeight;
        double plateWidth, plateHeight;
        unsigned rows, columns;
        double resultWidth, resultHeight;
    } cases[] = {
        // The turned sheet (520 wide) would take 15 but is wider than the
        // plate: no trial, the upright 12 stay.
        {"only the upright sheet fits the plate", 380, 520, 400, 600, 4, 3, 380, 520},
        // The upright sheet is higher than the plate: it is turned and
        // stays turned; 480 / 100 = 4 columns, 360 / 120 = 3 rows.
        {"only the turned sheet fits the plate", 380, 500, 600, 400, 3, 4, 500, 380},
        // Both fit: the trial turns to the 15.
        {"both fit the plate", 380, 520, 600, 600, 3, 5, 520, 380},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(c.sheetWidth, c.sheetHeight, 100, 120);
        m.autosheetorientation = true;
        m.plate = true;
        m.plateassheet = false;
        m.platewidth = c.plateWidth;
        m.plateheight = c.plateHeight;
        m.platex = m.platey = 0;
        m.FitLayout(true, false);
        ExpectLayout(c.rows, c.columns, c.resultWidth, c.resultHeight);
    }
}

TEST_F(AutoLayoutTest, PrintableSizeLeavesOutTheNonPrintableMargins)
{
    struct Case
    {
        const char* what;
        bool nonPrint, autoSheetSize;
        double left, right, top, bottom;
        FPoint size;
        FRect rect;
    } cases[] = {
        {"margins off", false, false, 5, 7, 3, 9, {400, 300}, {0, 0, 400, 300}},
        {"margins on", true, false, 5, 7, 3, 9, {388, 288}, {5, 3, 388, 288}},
        {"automatic sheet size ignores them", true, true, 5, 7, 3, 9, {400, 300},
         {0, 0, 400, 300}},
        // Wider than the sheet: the size keeps the width, the rectangle has
        // none left.
        {"margins wider than the sheet", true, false, 250, 200, 0, 0, {400, 300},
         {250, 0, 0.001, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(400, 300, 100, 100);
        m.sheetnonprint = c.nonPrint;
        m.autosheetsize = c.autoSheetSize;
        m.sheetmarginleft = c.left;
        m.sheetmarginright = c.right;
        m.sheetmargintop = c.top;
        m.sheetmarginbottom = c.bottom;
        const FPoint size = m.GetPrintableSheetSize();
        EXPECT_DOUBLE_EQ(size.x, c.size.x);
        EXPECT_DOUBLE_EQ(size.y, c.size.y);
        const FRect rect = m.GetPrintableSheetRect();
        EXPECT_DOUBLE_EQ(rect.x, c.rect.x);
        EXPECT_DOUBLE_EQ(rect.y, c.rect.y);
        EXPECT_DOUBLE_EQ(rect.width, c.rect.width);
        EXPECT_DOUBLE_EQ(rect.height, c.rect.height);
    }
}

TEST_F(AutoLayoutTest, TheSearchFitsTheSheetLessItsNonPrintableMargins)
{
    // 420 less 5 and 15 leaves 400: 380 inside the imposition margins, 3
    // columns; the height 420 less 0 and 20 leaves 400: 2 rows of 140.
    Setup(420, 420, 100, 140);
    m.sheetnonprint = true;
    m.sheetmarginleft = 5;
    m.sheetmarginright = 15;
    m.sheetmarginbottom = 20;
    m.FitLayout(true, false);
    ExpectLayout(2, 3, 420, 420);

    // With automatic sheet size the margins do not count: 4 columns.
    Setup(420, 420, 100, 140);
    m.sheetnonprint = true;
    m.sheetmarginleft = 5;
    m.sheetmarginright = 15;
    m.autosheetsize = true;
    m.FitLayout(true, false);
    ExpectLayout(2, 4, 420, 420);
}

TEST_F(AutoLayoutTest, WithoutAnAutomaticGridOnlyTheOrientationIsChosen)
{
    // A free layout of two positions side by side: content 220 x 160, wider
    // than high, on an upright sheet 300 x 400 that it fits either way; the
    // shape decides and the sheet is turned, the positions stay.
    Setup(300, 400, 100, 140);
    m.freemode = true;
    m.autosheetorientation = true;
    m.positions.Add(m.positions[0]);
    m.positions[0].posleft = 10;
    m.positions[0].postop = 10;
    m.positions[1].posleft = 110;
    m.positions[1].postop = 10;
    m.FitLayout(true, false);
    EXPECT_EQ(m.GetPositionCount(), 2u);
    EXPECT_DOUBLE_EQ(m.sheetrect.width, 400);
    EXPECT_DOUBLE_EQ(m.sheetrect.height, 300);
    EXPECT_DOUBLE_EQ(m.arearect.width, 220);
    EXPECT_DOUBLE_EQ(m.arearect.height, 160);
    EXPECT_DOUBLE_EQ(m.positions[1].posleft - m.positions[0].posleft, 100);

    // The automatic grid needs n-up: a booklet keeps its grid.
    Setup(1000, 1000, 100, 140);
    m.impotype = 1;
    EXPECT_FALSE(m.HasAutoGrid());
    m.impotype = 0;
    EXPECT_TRUE(m.HasAutoGrid());
    m.autorowcols = false;
    EXPECT_FALSE(m.HasAutoGrid());
    m.FitLayout(true, false);
    EXPECT_EQ(m.GetPositionCount(), 1u);
}

TEST_F(AutoLayoutTest, RestoringCopiesWholePositionsAndSkipsBlankOnes)
{
    Setup(1000, 1000, 100, 140);
    ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
    m.positions[0].poswidth = 50;
    m.positions[0].pospagefront = 7;
    m.positions[0].posrotation = 1;
    m.positions[1].poswidth = 60;
    m.positions[1].pospageback = 3;
    m.positions[1].posbleedleft = 2;
    Montaz saved(m);

    ASSERT_TRUE(m.SetGridSize(2, 3, false, nullptr));
    for (Pozice& p : m.positions)
    {
        p.poswidth = 1;
        p.pospagefront = -5;
    }
    EXPECT_FALSE(m.RestorePositions(saved));
    // Cells of the saved grid come back whole; cells beyond it take the
    // saved cell that their row and column continue.
    const unsigned from[6] = {0, 1, 1, 0, 1, 1};
    for (unsigned i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m.positions[i].IsSameAs(saved.positions[from[i]]));
        EXPECT_DOUBLE_EQ(m.positions[i].poswidth, saved.positions[from[i]].poswidth);
        EXPECT_DOUBLE_EQ(m.positions[i].posbleedleft, saved.positions[from[i]].posbleedleft);
    }

    // A blank saved position leaves the cell as it is.
    saved.positions[1].blank = true;
    m.positions[1].poswidth = 1;
    m.RestorePositions(saved);
    EXPECT_DOUBLE_EQ(m.positions[1].poswidth, 1);
    EXPECT_DOUBLE_EQ(m.positions[0].poswidth, 50);
}

TEST_F(AutoLayoutTest, PositionsWithoutSizeEndAtTheLargestGrid)
{
    // Nothing ever fills the sheet: the search must still end, at the
    // largest grid the imposition accepts (1000 columns, 2000 positions).
    Setup(100, 100, 0, 0);
    m.FitLayout(true, false);
    EXPECT_EQ(m.columnscount, 1000);
    EXPECT_EQ(m.rowscount, 2);
}

} // namespace

namespace
{

TEST_F(AutoLayoutTest, ScaledPagesAreFittedAgainAtTheScaleFound)
{
    // Positions without pages keep the size they have in the grid trials
    // and take the default 148 x 210 once the pages are scaled. The grid
    // found at scale 1 is scaled by the narrower room and searched again at
    // that scale.
    struct Case
    {
        const char* what;
        double sheetWidth, sheetHeight;
        // The size of the positions in the grid trials.
        double width, height;
        unsigned rows, columns;
        double scale;
    } cases[] = {
        // 4 columns take 592 of the 602 inside the margins, 2 rows 420 of
        // 520; the width allows 602 / 592 (the height 520 / 420): a fifth
        // column of 150.5 does not fit, a third row needs 3 x 213.5 of 520.
        {"width decides", 622, 540, 148, 210, 2, 4, 602.0 / 592},
        // 3 columns take 444 of 444.5, 9 rows 1890 of 1980; at 444.5 / 444
        // the 3 columns fill the width exactly, which must not cost a
        // column to rounding, and 10 rows need 2102.4.
        {"columns that fill the width exactly stay", 464.5, 2000, 148, 210, 9, 3, 444.5 / 444},
        // Trials of 140 x 100 give 2 columns (400 / 140) and 2 rows (280 /
        // 100); the pages then take 148 x 210 and the height allows 280 /
        // 420 = 2/3. At that scale a column is 98.67 wide, and 4 of them fit
        // the 400 where a fifth would not.
        {"pages scaled down make room for more columns", 420, 300, 140, 100, 2, 4, 2.0 / 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(c.sheetWidth, c.sheetHeight, c.width, c.height);
        m.autosizepos = true;
        m.scale = true;
        m.scalefit = true;
        m.FitLayout(true, false);
        EXPECT_EQ(m.rowscount, static_cast<int>(c.rows));
        EXPECT_EQ(m.columnscount, static_cast<int>(c.columns));
        EXPECT_NEAR(m.effectivescale, c.scale, 1e-9);
        const Pozice& last = m.positions[m.GetPositionCount() - 1];
        EXPECT_NEAR(last.poswidth, 148 * c.scale, 1e-9);
        EXPECT_NEAR(last.posheight, 210 * c.scale, 1e-9);
        EXPECT_NEAR(m.arearect.width, 20 + c.columns * 148 * c.scale, 1e-9);
    }
}

TEST_F(AutoLayoutTest, WhenNeitherOrientationFitsEqualRoomTurnsOnlyInTheFinalCheck)
{
    // A 500 x 500 position with no margins exceeds the sheet 300 x 400 both
    // ways, and the room is min(300 - 500, 400 - 500) = -200 both ways: the
    // trial keeps the sheet as it is, the final check turns it.
    Setup(300, 400, 500, 500);
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
    m.FitLayout(true, false);
    EXPECT_DOUBLE_EQ(m.sheetrect.width, 300);

    Setup(300, 400, 500, 500);
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
    m.autosheetorientation = true;
    m.FitLayout(true, false);
    EXPECT_EQ(m.GetPositionCount(), 1u);
    EXPECT_DOUBLE_EQ(m.sheetrect.width, 400);
    EXPECT_DOUBLE_EQ(m.sheetrect.height, 300);
}

} // namespace

namespace
{

TEST_F(AutoLayoutTest, ACopyOwnsNothingOfTheFillOfItsOriginal)
{
    // The layout search keeps a copy of the imposition while the original
    // may still hold the occupied positions of a fill: the copy must not
    // share them, or destroying one would free them under the other.
    Setup(420, 420, 100, 140);
    auto original = std::make_unique<Montaz>(m);
    ASSERT_TRUE(original->SetGridSize(2, 2, false, nullptr));
    original->occupiedpositions.Use().Build(original->positions, 0, original->onesided,
                                            original->impotype, 1, false, false, 3);
    ASSERT_EQ(original->occupiedpositions.Get()->GetGroupCount(true), 1);

    Montaz copy(*original);
    Montaz assigned = m;
    assigned = *original;
    original.reset();
    EXPECT_EQ(copy.occupiedpositions.Get(), nullptr);
    EXPECT_EQ(assigned.occupiedpositions.Get(), nullptr);

    // The copy still lays itself out: 4 columns of 100, 2 rows of 140.
    copy.FitLayout(true, false);
    EXPECT_EQ(copy.rowscount, 2);
    EXPECT_EQ(copy.columnscount, 4);
}

} // namespace

namespace
{

TEST_F(AutoLayoutTest, MarksThatTurnWithTheSheetTurnWhenTheSearchTurnsIt)
{
    struct Case
    {
        const char* what;
        double sheetWidth, sheetHeight;
        // What the mark's rotation flags are afterwards.
        uint32_t flags;
    } cases[] = {
        // 12 upright against 15 turned: the sheet turns from higher than
        // wide (0) to wider than high (0x10000); the mark turns once to the
        // right and will turn back to the left.
        {"turned sheet", 380, 520, CustomMark::RotateLeft | 0x10000},
        // 12 against 12: the sheet stays and so does the mark.
        {"sheet that stays", 380, 500, CustomMark::RotateRight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Setup(c.sheetWidth, c.sheetHeight, 100, 120);
        m.autosheetorientation = true;
        CustomMarks& marks = m.GetKrizky().GetCustomMarks();
        marks.Clear();
        CustomMark mark;
        mark.positions.SetOnSheet();
        mark.rotateFlags = CustomMark::RotateRight;
        marks.AddMark(mark);
        m.FitLayout(true, false);
        ASSERT_EQ(marks.GetCount(), 1);
        EXPECT_EQ(marks.GetMark(0)->rotateFlags, c.flags);
    }
}

} // namespace
