#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

int32_t PositionsFixed(double points) { return static_cast<int32_t>(points * 65536); }

SourcePage MakePage(double width, double height)
{
    const ARect box(0, PositionsFixed(height), PositionsFixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, height, width, height), box, ARect(),
                      box, FSides(0, 0, 0, 0), Barvy(), FRect(0, height, width, height), 0,
                      UnitPoint);
}

class PositionsDocument : public DataProstredi
{
public:
    PositionsDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
};

// Page indexes of group 0.
enum
{
    PositionsWide = 0,  // 100 x 50
    PositionsTall = 1,  // 60 x 120
    Thin = 2,  // 0.0005 x 200: too small to size anything
    Blank = 3, // a blank page
};

// A 2 x 2 grid of 80 x 40 positions; position i shows page i on its front
// and page PositionsTall on its back, on the one sheet.
class PositionsTest : public ::testing::Test
{
protected:
    PositionsTest()
    {
        document.groups->AddGroup(0);
        PageGroup& group = document.groups->FindGroup(0);
        group.InsertPage(-1, MakePage(100, 50), PositionsWide);
        group.InsertPage(-1, MakePage(60, 120), PositionsTall);
        group.InsertPage(-1, MakePage(0.0005, 200), Thin);
        SourcePage blank = MakePage(100, 50);
        blank.blank = true;
        group.InsertPage(-1, blank, Blank);

        EXPECT_TRUE(m.SetGridSize(2, 2, false, nullptr));
        m.onesided = false;
        m.autosizepos = true;
        m.scale = true; // fixed factor 1 unless a test says otherwise
        m.scaleval = 1;
        m.sheetcount = 1;
        m.sheets.ResetAll(4);
        m.sheets.SetSheetCount(1);
        for (unsigned i = 0; i < 4; ++i)
        {
            Pozice& p = m.positions[i];
            p.poswidth = 80;
            p.posheight = 40;
            p.pospagefront = p.pospageback = static_cast<int>(i);
            p.pospagefrontgrouppages = p.pospagebackgrouppages = 0;
            p.selectedfront = p.selectedback = false;
            m.sheets.SetPage(1, static_cast<int>(i), false, static_cast<int>(i),
                             static_cast<int>(i));
            m.sheets.SetPage(1, static_cast<int>(i), true, static_cast<int>(i), PositionsTall);
        }
        m.layoutvalid = true;
    }

    FPoint Size(unsigned index) const { return m.GetPosition(index).GetSize(); }

    PositionsDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(PositionsTest, SelectedPagesOncePerSelectedSide)
{
    std::vector<const SourcePage*> pages;
    m.GetSelectedPages(pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(m.HasSelectedPage());

    const PageGroup& group = document.groups->FindGroup(0);
    m.positions[0].selectedfront = true;
    m.positions[0].selectedback = true;
    m.positions[1].selectedback = true;
    m.positions[3].selectedfront = true; // shows the blank page
    m.GetSelectedPages(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], &group.GetPage(PositionsWide));
    EXPECT_EQ(pages[1], &group.GetPage(PositionsTall));
    EXPECT_EQ(pages[2], &group.GetPage(PositionsTall));
    EXPECT_TRUE(m.HasSelectedPage());

    // One-sided: backs do not count; a blank position shows nothing.
    m.onesided = true;
    m.positions[0].blank = true;
    m.GetSelectedPages(pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(m.HasSelectedPage());
}

TEST_F(PositionsTest, FittingToThePageInAGrid)
{
    struct Case
    {
        const char* what;
        bool scaleOn, fitMode; // fitMode: scaling mode 1, else fixed factor 1
        bool width, height;
        bool result;
        // Column 0 and row 0 afterwards.
        double columnWidth, rowHeight;
    } cases[] = {
        // 100 x 50 scaled into a height of 40 is 80 wide: nothing to do.
        {"fit, width only", true, true, true, false, false, 80, 40},
        // 100 x 50 into a width of 80 is 40 high: nothing either.
        {"fit, height only", true, true, false, true, false, 80, 40},
        {"fit, both", true, true, true, true, true, 100, 50},
        {"fixed factor, width only", true, false, true, false, true, 100, 40},
        {"fixed factor, height only", true, false, false, true, true, 80, 50},
        {"no scaling, width only", false, false, true, false, true, 100, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (Pozice& p : m.positions)
        {
            p.poswidth = 80;
            p.posheight = 40;
        }
        m.scale = c.scaleOn;
        m.scalefit = c.fitMode;
        m.autosizepos = true;
        m.layoutvalid = true;
        m.lastcolumnwidth = m.lastrowheight = 0;
        m.positions[0].selectedfront = true;

        // The test alone changes nothing.
        EXPECT_EQ(m.FitPositionsToPages(c.width, c.height, true), c.result);
        EXPECT_DOUBLE_EQ(Size(0).x, 80);
        EXPECT_DOUBLE_EQ(Size(0).y, 40);
        EXPECT_TRUE(m.autosizepos);

        EXPECT_EQ(m.FitPositionsToPages(c.width, c.height, false), c.result);
        // Column 0 is positions 0 and 2, row 0 positions 0 and 1.
        EXPECT_DOUBLE_EQ(Size(0).x, c.columnWidth);
        EXPECT_DOUBLE_EQ(Size(2).x, c.columnWidth);
        EXPECT_DOUBLE_EQ(Size(1).x, 80);
        EXPECT_DOUBLE_EQ(Size(0).y, c.rowHeight);
        EXPECT_DOUBLE_EQ(Size(1).y, c.rowHeight);
        EXPECT_DOUBLE_EQ(Size(2).y, 40);
        EXPECT_EQ(m.autosizepos, !c.result);
        EXPECT_EQ(m.layoutvalid, !c.result);
        EXPECT_DOUBLE_EQ(m.lastcolumnwidth, c.columnWidth != 80 ? c.columnWidth : 0);
        EXPECT_DOUBLE_EQ(m.lastrowheight, c.rowHeight != 40 ? c.rowHeight : 0);
    }
}

TEST_F(PositionsTest, TurnedBackPageAndTooSmallPage)
{
    // The back of position 1 shows the 60 x 120 page turned a quarter:
    // 120 x 60.
    m.positions[1].selectedback = true;
    m.positions[1].posrotation = 1;
    EXPECT_TRUE(m.FitPositionsToPages(true, true, false));
    EXPECT_DOUBLE_EQ(Size(1).x, 120);
    EXPECT_DOUBLE_EQ(Size(1).y, 60);
    EXPECT_DOUBLE_EQ(Size(3).x, 120);
    EXPECT_DOUBLE_EQ(Size(0).y, 60);

    // A page of 0.0005 x 200 sizes nothing.
    m.positions[1].selectedback = false;
    m.positions[2].selectedfront = true;
    EXPECT_FALSE(m.FitPositionsToPages(true, true, true));
    EXPECT_FALSE(m.FitPositionsToPages(true, true, false));
}

TEST_F(PositionsTest, FreeLayoutResizesOnlyTheSelectedPosition)
{
    m.freemode = true;
    m.shiftposfreemode = false;
    m.positions[0].selectedfront = true;
    EXPECT_TRUE(m.FitPositionsToPages(true, true, false));
    EXPECT_DOUBLE_EQ(Size(0).x, 100);
    EXPECT_DOUBLE_EQ(Size(0).y, 50);
    EXPECT_DOUBLE_EQ(Size(1).y, 40);
    EXPECT_DOUBLE_EQ(Size(2).x, 80);
    EXPECT_FALSE(m.autosizepos);
}

} // namespace

namespace
{

// Rows of 3, 1 and 2 positions give a 3 x 3 grid: the short rows repeat
// their last position.
TEST(ArrangeInGrid, ShortRowsRepeatTheirLastPosition)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    Montaz m(&document, 1, 0, nullptr);
    m.freemode = true;
    m.positions.Clear();
    const double places[][2] = {{0, 0}, {20, 0}, {40, 0}, {0, 20}, {0, 40}, {20, 40}};
    for (const auto& place : places)
    {
        Pozice p;
        p.posleft = place[0];
        p.postop = place[1];
        p.poswidth = p.posheight = 10;
        m.positions.Add(p);
    }
    m.ArrangePositionsInGrid();
    ASSERT_EQ(m.GetPositionCount(), 9u);
    const double lefts[] = {0, 20, 40, 0, 0, 0, 0, 20, 20};
    const double tops[] = {0, 0, 0, 20, 20, 20, 40, 40, 40};
    for (unsigned i = 0; i < 9; ++i)
    {
        EXPECT_DOUBLE_EQ(m.positions[i].posleft, lefts[i]) << i;
        EXPECT_DOUBLE_EQ(m.positions[i].postop, tops[i]) << i;
    }
}

} // namespace

namespace
{

struct PositionsGapCase
{
    const char* what;
    // Rows x columns of free positions 10 x 10, 20 apart.
    int rows;
    int columns;
    std::vector<Mezery> rowGaps;
    std::vector<Mezery> columnGaps;
    Mezery rowTemplate;
    Mezery columnTemplate;
    std::vector<double> expectedRows;
    std::vector<double> expectedColumns;
    // The lock of every expected gap.
    std::vector<bool> rowLocks;
    std::vector<bool> columnLocks;
};

// Turning a free layout back into a grid keeps the gaps it has: they are
// cut to the count the grid needs, or the last one repeats; only a layout
// without gaps takes the template, and that only when the user locked it.
TEST(ArrangeInGrid, KeepsTheGapsItHas)
{
    const Mezery locked6(6.0, true);
    const Mezery unlocked5(5.0);
    const Mezery autoLocked4(4.0, true, true);
    const PositionsGapCase cases[] = {
        {"no gaps: a user-locked template, an unlocked one", 2, 2, {}, {}, unlocked5, locked6,
         {0.0}, {6.0}, {false}, {true}},
        {"no gaps: a template locked by the booklet logic is not the user's", 2, 2, {}, {},
         autoLocked4, unlocked5, {0.0}, {0.0}, {false}, {false}},
        // Rows: gaps 3 (locked) and 4 for four rows give 3, 4, 4. Columns:
        // 2, 7, 9 for two columns keep the first.
        {"gaps kept, grown and cut", 4, 2, {Mezery(3.0, true), Mezery(4.0)},
         {Mezery(2.0), Mezery(7.0), Mezery(9.0)}, locked6, locked6, {3.0, 4.0, 4.0}, {2.0},
         {true, false, false}, {false}},
        {"one row, one column: no gaps", 1, 1, {Mezery(3.0)}, {Mezery(2.0)}, locked6, locked6,
         {}, {}, {}, {}},
    };
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    for (const PositionsGapCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Montaz m(&document, 1, 0, nullptr);
        m.freemode = true;
        m.positions.Clear();
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.columns; ++col)
            {
                Pozice p;
                p.posleft = col * 20.0;
                p.postop = r * 20.0;
                p.poswidth = p.posheight = 10.0;
                m.positions.Add(p);
            }
        m.rowgaps.Clear();
        m.columngaps.Clear();
        for (const Mezery& g : c.rowGaps)
            m.rowgaps.Add(g);
        for (const Mezery& g : c.columnGaps)
            m.columngaps.Add(g);
        m.rowgaptemplate = c.rowTemplate;
        m.columngaptemplate = c.columnTemplate;

        m.ArrangePositionsInGrid();

        ASSERT_EQ(m.rowscount, c.rows);
        ASSERT_EQ(m.columnscount, c.columns);
        ASSERT_EQ(m.rowgaps.GetCount(), c.expectedRows.size());
        for (std::size_t i = 0; i < c.expectedRows.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(m.rowgaps[i].value, c.expectedRows[i]) << i;
            EXPECT_EQ(m.rowgaps[i].IsUserLocked(), c.rowLocks[i]) << i;
        }
        ASSERT_EQ(m.columngaps.GetCount(), c.expectedColumns.size());
        for (std::size_t i = 0; i < c.expectedColumns.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(m.columngaps[i].value, c.expectedColumns[i]) << i;
            EXPECT_EQ(m.columngaps[i].IsUserLocked(), c.columnLocks[i]) << i;
        }
    }
}

} // namespace
