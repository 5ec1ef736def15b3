/*
 * Checks where Montaz puts its positions, how wide it makes its margins and how it sizes positions
 * from their pages. The geometry fixture swaps the service that measures the printer's marks for a
 * fake fed by a global record, so a test sets that record or the bleeds, calls a layout or fitting
 * method and reads the results back from the object. The sizing fixture instead gives the document
 * a real page group, puts page indexes on a sheet and lets AutoSizePositions read their sizes.
 * Both build their grid through a helper that clears the bleeds first, so a test must set its own
 * bleeds after that call.
 */
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// What the stand-in for the printer's marks reports as needed room, each
// left, right, top, bottom.
struct MarksNeed
{
    double trim[4] = {0, 0, 0, 0};
    double bleed[4] = {0, 0, 0, 0};
    double outer[4] = {0, 0, 0, 0};
};

// Global because the service is a plain function pointer with no room for a context. It outlives a
// test, so SetUp resets it.
MarksNeed marksNeed;

// Only ever raises the values passed in, so the caller has to initialise the three arrays and
// whatever larger values it put there survive.
void MeasureFake(Montaz&, double trim[4], double bleed[4], double outer[4])
{
    for (int i = 0; i < 4; ++i)
    {
        trim[i] = std::max(trim[i], marksNeed.trim[i]);
        bleed[i] = std::max(bleed[i], marksNeed.bleed[i]);
        outer[i] = std::max(outer[i], marksNeed.outer[i]);
    }
}

class GeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = GetMontazStateServices();
        marksNeed = MarksNeed();
        // Copying the whole table and replacing one entry leaves the other services as they were
        // before the test.
        MontazStateServices services = previous;
        services.measureMarks = &MeasureFake;
        SetMontazStateServices(services);
    }
    // The table is shared by the whole process. Without this, tests that run later would still
    // measure through MeasureFake.
    void TearDown() override { SetMontazStateServices(previous); }

    // A grid whose positions have no bleeds; sizes row by row.
    void Grid(unsigned rows, unsigned columns, const std::vector<FPoint>& sizes)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with the old grid.
        ASSERT_TRUE(m.SetGridSize(rows, columns, false, nullptr));
        // The loop below indexes both the positions and the sizes, so their counts have to agree
        // before it runs.
        ASSERT_EQ(m.GetPositionCount(), sizes.size());
        for (unsigned i = 0; i < sizes.size(); ++i)
        {
            Pozice& p = m.positions[i];
            p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
            p.posautobleed = false;
            p.posleft = p.postop = 0;
            p.poswidth = sizes[i].x;
            p.posheight = sizes[i].y;
        }
    }

    void ExpectRect(unsigned index, double x, double y, double w, double h)
    {
        const FRect r = m.GetPosition(index).GetRect();
        EXPECT_DOUBLE_EQ(r.x, x) << "position " << index;
        EXPECT_DOUBLE_EQ(r.y, y) << "position " << index;
        EXPECT_DOUBLE_EQ(r.width, w) << "position " << index;
        EXPECT_DOUBLE_EQ(r.height, h) << "position " << index;
    }

    // The table in force before the fake went in. One test also puts it back halfway through, to
    // measure without the fake.
    MontazStateServices previous;
    // Must stay declared before m, which takes its address: members are built in this order and
    // destroyed in reverse.
    DataProstredi document{UnitMillimetre, UnitMillimetre, nullptr};
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(GeometryTest, GridTakesTheWidestOfEachColumnAndTheHighestOfEachRow)
{
    struct Case
    {
        const char* what;
        double scale;
        double sizeFactor;
        double columnGap, rowGap;
        // Where the second column and the second row start.
        double secondX, secondY;
    } cases[] = {
        {"gaps add to the origins", 1, 1, 5, 4, 7 + 50 + 5, 9 + 30 + 4},
        {"negative gaps add nothing", 1, 1, -3, -2, 7 + 50, 9 + 30},
        {"half scale halves the sizes first", 0.5, 2, 5, 4, 7 + 50 + 5, 9 + 30 + 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The factor is the inverse of the scale, so every case ends with the same sizes: at scale
        // 0.5 a width of 100 becomes 50 again. Margins and gaps are not multiplied, which shows
        // that the scale leaves them alone: the second column still starts at 7 + 50 + 5.
        const double f = c.sizeFactor;
        Grid(2, 2, {{50 * f, 30 * f}, {60 * f, 20 * f}, {40 * f, 10 * f}, {70 * f, 25 * f}});
        m.impomarginleft = 7;
        m.impomargintop = 9;
        // A gap of -3 counts as 0 when the origins are added up, so the second column starts at 57
        // and not at 54.
        m.columngaps[0].value = c.columnGap;
        m.rowgaps[0].value = c.rowGap;
        m.LayoutGrid(c.scale);
        ExpectRect(0, 7, 9, 50, 30);
        ExpectRect(1, c.secondX, 9, 70, 30);
        // A position is stretched to its column and row: this one goes in as 40 x 10 and comes out
        // as 50 x 25, the widest of 50 and 40 by the highest of 10 and 25.
        ExpectRect(2, 7, c.secondY, 50, 25);
        ExpectRect(3, c.secondX, c.secondY, 70, 25);
    }
}

TEST_F(GeometryTest, InwardBleedsWidenTheWholeColumn)
{
    Grid(2, 2, {{50, 30}, {60, 20}, {40, 10}, {70, 25}});
    // 40 + 20 inward on the top left position: it cannot be less than 60
    // wide, so its column takes 60.
    m.positions[0].posbleedleft = -40;
    m.positions[0].posbleedright = -20;
    m.columngaps[0].value = 5;
    m.rowgaps[0].value = 0;
    m.LayoutGrid(1);
    // The position below, only 40 wide, takes the 60 as well, and the second column moves to 60 +
    // 5 = 65. The margins are not set here, so these origins also rely on a new Montaz having
    // none.
    ExpectRect(0, 0, 0, 60, 30);
    ExpectRect(1, 65, 0, 70, 30);
    ExpectRect(2, 0, 30, 60, 25);
    ExpectRect(3, 65, 30, 70, 25);
}

TEST_F(GeometryTest, FreeLayoutMovesToTheMarginsOnlyWithAutomaticSheetSize)
{
    Grid(1, 2, {{20, 10}, {30, 15}});
    m.freemode = true;
    m.impomarginleft = 5;
    m.impomargintop = 6;
    m.positions[0].posleft = 30;
    m.positions[0].postop = 40;
    m.positions[1].posleft = 50;
    m.positions[1].postop = 20;

    m.autosheetsize = false;
    m.LayoutGrid(1);
    ExpectRect(0, 30, 40, 20, 10);
    ExpectRect(1, 50, 20, 30, 15);

    m.autosheetsize = true;
    m.LayoutGrid(1);
    // The layout moves as one block. The top left corner of both positions together is (30, 20)
    // and goes to the margins (5, 6), a shift of -25 and -14, so the first position lands at 5 and
    // 40 - 14 = 26.
    ExpectRect(0, 5, 26, 20, 10);
    ExpectRect(1, 25, 6, 30, 15);
}

TEST_F(GeometryTest, AutomaticMarginsTakeTheRoomOfTheMarksOrTheBleeds)
{
    Grid(1, 1, {{100, 100}});
    m.automargin = true;
    // Set beforehand so that the check below proves the automatic fit clears it.
    m.marksoutsidemargins = true;
    m.bleedleft = 3;
    m.bleedright = 4;
    m.bleedtop = 0;
    m.bleedbottom = 2;
    // Left: max(12, 3 + 5) = 12, then max(12, 3 + 10) = 13; top: the marks
    // beyond a bleed of 0.
    marksNeed.trim[0] = 12;
    marksNeed.bleed[0] = 3;
    marksNeed.outer[0] = 5;
    marksNeed.outer[2] = 8;
    m.FitMarginsToMarks();
    EXPECT_DOUBLE_EQ(m.impomarginleft, 12);
    EXPECT_DOUBLE_EQ(m.impomarginright, 4);
    EXPECT_DOUBLE_EQ(m.impomargintop, 8);
    EXPECT_DOUBLE_EQ(m.impomarginbottom, 2);
    EXPECT_FALSE(m.marksoutsidemargins);

    marksNeed.outer[0] = 10;
    m.FitMarginsToMarks();
    EXPECT_DOUBLE_EQ(m.impomarginleft, 13);

    // Without the marks library only the bleeds count.
    SetMontazStateServices(previous);
    // The left margin falls from 13 to 3 and the top from 8 to 0: fitting works the margins out
    // afresh and does not merely let them grow.
    m.FitMarginsToMarks();
    EXPECT_DOUBLE_EQ(m.impomarginleft, 3);
    EXPECT_DOUBLE_EQ(m.impomargintop, 0);
}

TEST_F(GeometryTest, AutomaticMarginsOfAFreeLayoutFollowThePositionBleeds)
{
    Grid(1, 2, {{20, 20}, {20, 30}});
    m.freemode = true;
    m.automargin = true;
    // Deliberately huge: if the imposition's own bleeds were read in a free layout, the margins
    // below would come out as 50.
    m.bleedleft = m.bleedright = m.bleedtop = m.bleedbottom = 50;
    Pozice& a = m.positions[0];
    Pozice& b = m.positions[1];
    a.posleft = 10, a.postop = 10;
    b.posleft = 40, b.postop = 10;
    a.posbleedleft = 3, a.posbleedtop = 2, a.posbleedbottom = 15, a.posbleedright = -1;
    b.posbleedright = 4, b.posbleedbottom = 1;
    // Trim box 10..60 x 10..40; A's bottom bleed reaches 45, B's 41.
    m.FitMarginsToMarks();
    EXPECT_DOUBLE_EQ(m.impomarginleft, 3);
    EXPECT_DOUBLE_EQ(m.impomarginright, 4);
    EXPECT_DOUBLE_EQ(m.impomargintop, 2);
    // The margin is measured from the trim box of all positions, not from the position that
    // bleeds: 45 - 40 = 5, although A's bleed is 15.
    EXPECT_DOUBLE_EQ(m.impomarginbottom, 5);

    // Marks and position bleeds compete for the same side, and the larger wins: 9 against 5.
    marksNeed.trim[3] = 9;
    m.FitMarginsToMarks();
    EXPECT_DOUBLE_EQ(m.impomarginbottom, 9);
}

TEST_F(GeometryTest, HandSetMarginsReportMarksThatNeedMoreRoom)
{
    Grid(1, 1, {{100, 100}});
    m.automargin = false;
    // An excess of 0.0004 is tolerated and one of 0.001 is reported, so the tolerance lies between
    // the two. It absorbs rounding and must not grow to 0.001.
    struct Case
    {
        int side;
        double excess;
        bool overflow;
    } cases[] = {
        {0, 0.0004, false}, {0, 0.001, true},  {1, 0.001, true},
        {2, 0.001, true},   {3, 0.0004, false}, {3, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " excess " << c.excess);
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 10;
        marksNeed = MarksNeed();
        marksNeed.trim[c.side] = 10 + c.excess;
        // Starts at the opposite of the expected answer, so the call has to write the flag both
        // when it sets it and when it clears it.
        m.marksoutsidemargins = !c.overflow;
        m.FitMarginsToMarks();
        EXPECT_EQ(m.marksoutsidemargins, c.overflow);
        // Margins set by hand are only compared with the marks, never widened to hold them.
        EXPECT_DOUBLE_EQ(m.impomarginleft, 10);
        EXPECT_DOUBLE_EQ(m.impomarginbottom, 10);
    }
}

TEST_F(GeometryTest, BleedsBeyondTheMarginsOfAGrid)
{
    Grid(1, 1, {{100, 100}});
    m.automargin = false;
    m.layoutvalid = true;
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 3;
    m.bleedleft = m.bleedright = m.bleedtop = m.bleedbottom = 3;
    EXPECT_FALSE(m.BleedsExceedMargins());
    m.bleedtop = 3.0004;
    EXPECT_FALSE(m.BleedsExceedMargins());
    m.bleedtop = 3.001;
    EXPECT_TRUE(m.BleedsExceedMargins());

    // An invalid layout fits its automatic margins first, which then hold
    // the bleeds.
    m.automargin = true;
    m.layoutvalid = false;
    // Here the question changes the object: the top margin goes from 3 to 3.001 before the
    // comparison, so the bleed that was too large above now fits.
    EXPECT_FALSE(m.BleedsExceedMargins());
    EXPECT_DOUBLE_EQ(m.impomargintop, 3.001);
}

TEST_F(GeometryTest, BleedsBeyondTheContentOfAFreeLayout)
{
    Grid(1, 2, {{20, 20}, {20, 20}});
    m.freemode = true;
    m.automargin = false;
    m.layoutvalid = true;
    // The trim box is 50 x 30, so with these margins the content runs from -2 to 52 across and
    // from -2 to 32 down.
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 2;
    // Imposition bleeds do not count in a free layout.
    m.bleedleft = 9;
    m.positions[0].posleft = 0, m.positions[0].postop = 0;
    m.positions[1].posleft = 30, m.positions[1].postop = 10;
    // The second position's top bleed stays inside the content, which
    // starts 2 above the first position.
    m.positions[1].posbleedtop = 12;
    // The bleed reaches 10 - 12 = -2, exactly the edge of the content, which still counts as
    // inside.
    EXPECT_FALSE(m.BleedsExceedMargins());
    m.positions[1].posbleedtop = 12.001;
    EXPECT_TRUE(m.BleedsExceedMargins());
    m.positions[1].posbleedtop = 0;
    // The first position ends at 20, so its bleed reaches 32.0004 against an edge of 32, within
    // the tolerance. The top bleed was cleared first so that only this side is tested.
    m.positions[0].posbleedbottom = 12.0004;
    EXPECT_FALSE(m.BleedsExceedMargins());
    m.positions[0].posbleedright = 100;
    EXPECT_TRUE(m.BleedsExceedMargins());
}

// Converts to 16.16 fixed point, dropping what is left of the fraction: 40 becomes 2621440. The
// argument must stay below 32768 to fit 32 bits.
int32_t GeometryFixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

// A page of width x height points with the same bleed on every side.
SourcePage MakePage(double width, double height, double bleed)
{
    const ARect box(0, GeometryFixed(height), GeometryFixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, height, width, height), box, ARect(),
                      box, FSides(bleed, bleed, bleed, bleed), Barvy(),
                      FRect(0, height, width, height), 0, UnitPoint);
}

// Lets Montaz reach a page group through its document. It works in points, the unit the pages are
// made in, so the expected sizes need no conversion.
class GeometryDocument : public DataProstredi
{
public:
    GeometryDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
};

// Page indexes of the group.
enum
{
    // These values must follow the order in which the AutoSizeTest constructor inserts the pages.
    Wide = 0,  // 40 x 20, bleed 3
    Tall = 1,  // 30 x 50, bleed 3
};

class AutoSizeTest : public ::testing::Test
{
protected:
    AutoSizeTest()
    {
        document.groups->AddGroup(0);
        document.groups->FindGroup(0).InsertPage(-1, MakePage(40, 20, 3), 0);
        document.groups->FindGroup(0).InsertPage(-1, MakePage(30, 50, 3), 1);
        m.onesided = true;
        m.autosizepos = true;
        // Off so that a position takes the plain page size. The forced bleed test switches it on.
        m.forcebleed = false;
    }

    // One row of columns positions of 10 x 10 without bleeds, one sheet.
    void Row(unsigned columns)
    {
        ASSERT_TRUE(m.SetGridSize(1, columns, false, nullptr));
        for (Pozice& p : m.positions)
        {
            p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
            p.posautobleed = false;
            // Matches neither page, so a size taken from a page shows that the sizing really ran.
            p.poswidth = p.posheight = 10;
        }
        m.sheetcount = 1;
        // The sheets are reset for the new number of positions before any page is put on them, so
        // this helper has to run before SetPage.
        m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
        m.sheets.SetSheetCount(1);
    }

    GeometryDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(AutoSizeTest, PositionsTakeTheSizeOfTheirPages)
{
    struct Case
    {
        const char* what;
        bool resetEmpty;
        double savedEmptyWidth;
        double expectedEmptyWidth;
    } cases[] = {
        {"an empty column takes the narrowest width", true, 12, 40},
        {"an empty column keeps its old width", false, 12, 12},
        {"an empty column without an old width takes the narrowest", false, 0, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Row(3);
        // The tall page turned a quarter: 50 wide, 30 high.
        m.sheets.SetPage(1, 0, false, 0, Wide);
        m.sheets.SetPage(1, 1, false, 1, Tall);
        m.positions[1].posrotation = 1;
        m.positions[2].poswidth = c.savedEmptyWidth;
        // The filled columns become 40 and 50 wide, so the narrowest is 40. An old width of 12
        // survives only when empties are not reset, and 0 counts as no old width. The row takes
        // the higher of 20 and the turned 30, which the empty position gets too.
        m.AutoSizePositions(c.resetEmpty);
        EXPECT_DOUBLE_EQ(m.positions[0].poswidth, 40);
        EXPECT_DOUBLE_EQ(m.positions[1].poswidth, 50);
        EXPECT_DOUBLE_EQ(m.positions[2].poswidth, c.expectedEmptyWidth);
        for (const Pozice& p : m.positions)
            EXPECT_DOUBLE_EQ(p.posheight, 30);
    }
}

TEST_F(AutoSizeTest, AnEmptyFreePositionKeepsItsSizeEvenWhenEmptiesAreReset)
{
    Row(2);
    m.freemode = true;
    m.positions[1].posleft = 200;
    m.positions[1].poswidth = 12;
    m.positions[1].posheight = 14;
    m.sheets.SetPage(1, 0, false, 0, Wide);
    // The same argument gives an empty grid column the narrowest width. A free position belongs to
    // no column or row, so it has no neighbours to take a size from.
    m.AutoSizePositions(true);
    EXPECT_DOUBLE_EQ(m.positions[0].poswidth, 40);
    EXPECT_DOUBLE_EQ(m.positions[0].posheight, 20);
    EXPECT_DOUBLE_EQ(m.positions[1].poswidth, 12);
    EXPECT_DOUBLE_EQ(m.positions[1].posheight, 14);
}

TEST_F(AutoSizeTest, WithoutPagesEveryPositionIsA5)
{
    Row(2);
    // The page group still holds its two pages, but with no sheets none of them is on a position.
    m.sheetcount = 0;
    m.AutoSizePositions(true);
    for (const Pozice& p : m.positions)
    {
        // The constant is the length of a point in millimetres, so dividing gives points: 148 mm
        // is about 419.53 and 210 mm about 595.28.
        EXPECT_NEAR(p.poswidth, 148 / PointInMillimetres, 1e-9);
        EXPECT_NEAR(p.posheight, 210 / PointInMillimetres, 1e-9);
    }
}

TEST_F(AutoSizeTest, ForcedBleedShrinksThePositionByWhatItsBleedOutgrowsThePage)
{
    Row(1);
    m.sheets.SetPage(1, 0, false, 0, Wide);
    Pozice& p = m.positions[0];
    // The page has a bleed of 3, so the position asks for 2 more on every side and loses 4 in both
    // directions: 40 becomes 36 and 20 becomes 16.
    p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 5;
    m.forcebleed = true;
    // 3 + 40 + 3 - 5 - 5 and 3 + 20 + 3 - 5 - 5.
    m.AutoSizePositions(false);
    EXPECT_DOUBLE_EQ(p.poswidth, 36);
    EXPECT_DOUBLE_EQ(p.posheight, 16);

    // Off, nothing is sized.
    m.autosizepos = false;
    // Differs from the 36 that sizing would give, so it shows that the switch stops the call
    // before anything is written, forced bleed or not.
    p.poswidth = 7;
    m.AutoSizePositions(true);
    EXPECT_DOUBLE_EQ(p.poswidth, 7);
}

} // namespace
