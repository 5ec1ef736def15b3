#include "DataProstredi.h"
#include "JobBleedLimit.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

// Every length is in points, so that the page boxes convert exactly.
namespace
{

int32_t Fixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

// A page of 40 x 20 with its own bleed widths.
SourcePage MakePage(const FSides& bleed)
{
    const ARect box(0, Fixed(20), Fixed(40), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, 20, 40, 20), box, ARect(), box, bleed,
                      Barvy(), FRect(0, 20, 40, 20), 0, UnitPoint);
}

class PointDocument : public DataProstredi
{
public:
    PointDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
};

// The page indexes of the test's page group.
enum Page
{
    Bleed3 = 0,
    Bleed5 = 1,
    Uneven = 2, // left 1, right 2, top 4, bottom 6
    Bleed4 = 3,
};

double limitForTest = -1;

bool TestLimit(const DataProstredi*, double& limit)
{
    if (limitForTest < 0)
        return false;
    limit = limitForTest;
    return true;
}

// "left right top bottom" of the current bleeds.
std::string Current(const Pozice& p)
{
    std::ostringstream text;
    text << p.posbleedleft << ' ' << p.posbleedright << ' ' << p.posbleedtop << ' '
         << p.posbleedbottom;
    return text.str();
}

std::string AsSet(const Pozice& p)
{
    std::ostringstream text;
    text << p.setbleedleft << ' ' << p.setbleedright << ' ' << p.setbleedtop << ' '
         << p.setbleedbottom;
    return text.str();
}

std::string Untrimmed(const Pozice& p)
{
    std::ostringstream text;
    text << p.autobleedleft << ' ' << p.autobleedright << ' ' << p.autobleedtop << ' '
         << p.autobleedbottom;
    return text.str();
}

std::string ImpositionBleeds(const Montaz& m)
{
    std::ostringstream text;
    text << m.bleedleft << ' ' << m.bleedright << ' ' << m.bleedtop << ' ' << m.bleedbottom;
    return text.str();
}

class AutomaticBleedsTest : public ::testing::Test
{
protected:
    AutomaticBleedsTest()
    {
        document.groups->AddGroup(0);
        const FSides bleeds[] = {FSides(3, 3, 3, 3), FSides(5, 5, 5, 5), FSides(1, 2, 4, 6),
                                 FSides(4, 4, 4, 4)};
        for (int i = 0; i < 4; ++i)
            document.groups->FindGroup(0).InsertPage(-1, MakePage(bleeds[i]), i);
        SetJobBleedLimitLookup(&TestLimit);
        limitForTest = -1;
        m.onesided = true;
    }
    ~AutomaticBleedsTest() override { SetJobBleedLimitLookup(nullptr); }

    // A grid of 40 x 20 positions with automatic bleeds, every one showing
    // the page on the single sheet; gaps automatic at 0.
    void Grid(unsigned rows, unsigned columns, int page)
    {
        ASSERT_TRUE(m.SetGridSize(rows, columns, false, nullptr));
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            Place(m.positions[i], 40.0 * (i % columns), 20.0 * (i / columns), 40, 20);
        Sheets(1);
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.sheets.SetPage(1, static_cast<int>(i), false, 0, page);
    }

    // A free layout of positions, each showing its page on the single sheet.
    void Free(std::initializer_list<FRect> rects, int page)
    {
        m.freemode = true;
        m.positions.Clear();
        for (const FRect& r : rects)
        {
            Pozice p;
            Place(p, r.x, r.y, r.width, r.height);
            m.positions.Add(p);
        }
        Sheets(1);
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.sheets.SetPage(1, static_cast<int>(i), false, 0, page);
    }

    static void Place(Pozice& p, double x, double y, double width, double height)
    {
        p.posleft = x;
        p.postop = y;
        p.poswidth = width;
        p.posheight = height;
        p.pospagefront = 0;
        p.pospagefrontgrouppages = 0;
        p.posautobleed = true;
    }

    void Sheets(int count)
    {
        m.sheetcount = count;
        m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
        m.sheets.SetSheetCount(count);
    }

    PointDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(AutomaticBleedsTest, AutomaticGapsGrowToHoldTheBleedsOfBothSides)
{
    Grid(2, 2, Bleed3);
    m.ComputeBleeds(1.0);
    EXPECT_EQ(m.rowgaps[0].value, 6);
    EXPECT_EQ(m.columngaps[0].value, 6);
    for (unsigned i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Current(m.positions[i]), "3 3 3 3");
        EXPECT_EQ(AsSet(m.positions[i]), "3 3 3 3");
        EXPECT_EQ(Untrimmed(m.positions[i]), "3 3 3 3");
        EXPECT_FALSE(m.positions[i].setbleedactive);
    }
    EXPECT_EQ(ImpositionBleeds(m), "3 3 3 3");
}

TEST_F(AutomaticBleedsTest, ALockedGapCutsTheBleedsThatFaceIt)
{
    Grid(2, 2, Bleed3);
    m.rowgaps[0] = Mezery(4, true);
    m.columngaps[0] = Mezery(9, false); // automatic: starts again from 0
    m.ComputeBleeds(1.0);
    EXPECT_EQ(m.rowgaps[0].value, 4);
    EXPECT_EQ(m.columngaps[0].value, 6);
    // Row 1 (positions 0, 1) is cut at the bottom, row 2 at the top.
    EXPECT_EQ(Current(m.positions[0]), "3 3 3 2");
    EXPECT_EQ(Current(m.positions[1]), "3 3 3 2");
    EXPECT_EQ(Current(m.positions[2]), "3 3 2 3");
    EXPECT_EQ(AsSet(m.positions[3]), "3 3 2 3");
    // The canvas still knows how far the pages reach.
    EXPECT_EQ(Untrimmed(m.positions[3]), "3 3 3 3");
}

TEST_F(AutomaticBleedsTest, BleedsSetByHandFaceTheGapsToo)
{
    Grid(2, 1, Bleed3);
    Pozice& upper = m.positions[0];
    upper.posautobleed = false;
    upper.posbleedbottom = upper.setbleedbottom = 7;
    upper.setbleedactive = false;
    m.ComputeBleeds(1.0);
    // Bleeds set by hand are not taken from the page; the automatic gap
    // holds the larger of the two facing bleeds.
    EXPECT_EQ(m.rowgaps[0].value, 14);
    EXPECT_DOUBLE_EQ(upper.posbleedbottom, 7);
    EXPECT_TRUE(upper.setbleedactive);
    EXPECT_EQ(Current(m.positions[1]), "3 3 3 3");

    m.rowgaps[0] = Mezery(10, true);
    m.ComputeBleeds(1.0);
    EXPECT_DOUBLE_EQ(upper.posbleedbottom, 5);
    EXPECT_DOUBLE_EQ(upper.setbleedbottom, 5);
}

TEST_F(AutomaticBleedsTest, GapArraysShorterThanTheGridStopTheFitting)
{
    // Three rows in one column whose second gap is missing, the first locked
    // at 4, every page bleeding 3. The first row is fitted (its bottom cut to
    // half the gap); the fitting stops at the second row, so the second and
    // third rows keep what the pages gave them and the imposition's bottom
    // bleed is never reached.
    struct Case
    {
        const char* name;
        bool automatic;
        std::string first, second, third, imposition;
    };
    // The imposition bleeds start at left 1, right 2, top 5, bottom 1.
    const Case cases[] = {
        // Automatic imposition bleeds start again from 0 and follow the
        // first row only.
        {"automatic imposition bleeds", true, "3 3 3 2", "3 3 3 3", "3 3 3 3", "3 3 3 0"},
        // Imposition bleeds as set cap the outer sides of every row as the
        // pages are read, the last row's bottom included.
        {"imposition bleeds as set", false, "1 2 3 2", "1 2 3 3", "1 2 3 1", "1 2 5 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Grid(3, 1, Bleed3);
        m.rowgaps.RemoveAt(1, 1);
        m.rowgaps[0] = Mezery(4, true);
        m.autobleed = c.automatic;
        m.bleedleft = 1;
        m.bleedright = 2;
        m.bleedtop = 5;
        m.bleedbottom = 1;
        m.ComputeBleeds(1.0);
        EXPECT_EQ(Current(m.positions[0]), c.first);
        EXPECT_EQ(AsSet(m.positions[0]), c.first);
        EXPECT_EQ(Current(m.positions[1]), c.second);
        EXPECT_EQ(AsSet(m.positions[1]), c.second);
        EXPECT_EQ(Current(m.positions[2]), c.third);
        EXPECT_EQ(ImpositionBleeds(m), c.imposition);
        ASSERT_EQ(m.rowgaps.GetCount(), 1u);
        EXPECT_EQ(m.rowgaps[0].value, 4);
        EXPECT_TRUE(m.rowgaps[0].locked);
    }
}

TEST_F(AutomaticBleedsTest, OuterBleedsSetOrObeyTheImpositionBleeds)
{
    struct Case
    {
        const char* name;
        bool automatic;
        std::string position, imposition;
    };
    // A 5 bleed page; the imposition bleeds are 2 at the top and 10 elsewhere.
    const Case cases[] = {
        {"imposition bleeds as set limit", false, "5 5 2 5", "10 10 2 10"},
        {"automatic imposition bleeds follow", true, "5 5 5 5", "5 5 5 5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Grid(1, 1, Bleed5);
        m.autobleed = c.automatic;
        m.bleedleft = m.bleedright = m.bleedbottom = 10;
        m.bleedtop = 2;
        m.ComputeBleeds(1.0);
        EXPECT_EQ(Current(m.positions[0]), c.position);
        EXPECT_EQ(ImpositionBleeds(m), c.imposition);
    }
}

TEST_F(AutomaticBleedsTest, PageBleedsAreScaledAndLimitedBeforeTheGaps)
{
    struct Case
    {
        const char* name;
        int page;
        double scale, limit;
        std::string bleeds;
        double gap;
    };
    const Case cases[] = {
        {"half scale", Bleed4, 0.5, -1, "2 2 2 2", 4},
        {"job limit", Bleed3, 1.0, 1.5, "1.5 1.5 1.5 1.5", 3},
        {"job limit after scaling", Bleed5, 0.5, 2, "2 2 2 2", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Grid(2, 1, c.page);
        limitForTest = c.limit;
        m.ComputeBleeds(c.scale);
        EXPECT_EQ(Current(m.positions[0]), c.bleeds);
        EXPECT_EQ(Untrimmed(m.positions[1]), c.bleeds);
        EXPECT_DOUBLE_EQ(m.rowgaps[0].value, c.gap);
    }
}

TEST_F(AutomaticBleedsTest, APositionTakesTheLargestBleedOfAllItsPages)
{
    Grid(1, 1, Bleed3);
    Sheets(3);
    m.onesided = false;
    m.sheets.SetPage(1, 0, false, 0, Bleed3);
    m.sheets.SetPage(2, 0, false, 1, Uneven);
    // Sheet 3 is blank on the front and has the uneven page on its back,
    // where left and right change places; both stay below 3.
    m.sheets.SetPage(3, 0, true, 2, Uneven);
    m.positions[0].pospagebackgrouppages = 0;
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "3 3 4 6");

    // A one-sided layout does not look at the backs.
    m.onesided = true;
    m.sheets.SetPage(2, 0, false, 1, Bleed3);
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "3 3 3 3");
}

TEST_F(AutomaticBleedsTest, NoMarginLeavesNoBleed)
{
    Grid(2, 1, Bleed3);
    m.positions[0].setbleedtop = 8;
    m.nullmargin = true;
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "0 0 0 0");
    EXPECT_EQ(Untrimmed(m.positions[1]), "0 0 0 0");
    EXPECT_EQ(m.positions[0].setbleedtop, 8) << "the bleeds as set are kept";

    m.bleedleft = m.bleedtop = 4;
    Free({FRect(0, 0, 40, 20)}, Bleed3);
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "0 0 0 0");
    EXPECT_EQ(ImpositionBleeds(m), "0 0 0 0");
}

TEST_F(AutomaticBleedsTest, FreePositionsShareTheRoomBetweenThem)
{
    struct Case
    {
        const char* name;
        FRect second;
        int page;
        std::string first, other;
    };
    const Case cases[] = {
        // 4 apart: the facing bleeds meet in the middle.
        {"side by side", FRect(44, 0, 40, 20), Bleed3, "3 2 3 3", "2 3 3 3"},
        {"one above the other", FRect(0, 24, 40, 20), Bleed3, "3 3 3 2", "3 3 2 3"},
        {"far apart", FRect(60, 0, 40, 20), Bleed3, "3 3 3 3", "3 3 3 3"},
        // Overlapping by half the width: each loses the bleed that lies
        // over the other; the shared top and bottom edges keep theirs.
        {"overlapping", FRect(20, 0, 40, 20), Bleed3, "3 0 3 3", "0 3 3 3"},
        // Diagonal: 6 across and 8 down; the larger distance decides.
        {"diagonal, apart more vertically", FRect(46, 28, 40, 20), Bleed5, "5 5 5 4", "5 5 4 5"},
        {"diagonal, the same both ways", FRect(48, 28, 40, 20), Bleed5, "5 5 5 4", "5 5 4 5"},
        {"diagonal, apart more horizontally", FRect(48, 26, 40, 20), Bleed5, "5 4 5 5", "4 5 5 5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Free({FRect(0, 0, 40, 20), c.second}, c.page);
        m.ComputeBleeds(1.0);
        EXPECT_EQ(Current(m.positions[0]), c.first);
        EXPECT_EQ(Current(m.positions[1]), c.other);
        EXPECT_EQ(AsSet(m.positions[1]), c.other);
    }
}

TEST_F(AutomaticBleedsTest, APositionInsideAnotherLosesItsBleedOnlyWhenItComesLater)
{
    // The inner position is 20 x 10 and shows the 40 x 20 page centred, so
    // its page reaches 13 beyond it across and 8 along.
    Free({FRect(0, 0, 40, 20), FRect(10, 5, 20, 10)}, Bleed3);
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "3 3 3 3");
    EXPECT_EQ(Current(m.positions[1]), "0 0 0 0");

    Free({FRect(10, 5, 20, 10), FRect(0, 0, 40, 20)}, Bleed3);
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[0]), "13 13 8 8");
    EXPECT_EQ(Current(m.positions[1]), "3 3 3 3");
}

TEST_F(AutomaticBleedsTest, AFreeLayoutsImpositionBleedsAreHowFarItsBleedsReach)
{
    // Side by side 4 apart: the outer sides keep the page's 3.
    Free({FRect(0, 0, 40, 20), FRect(44, 0, 40, 20)}, Bleed3);
    m.positions[1].posautobleed = false;
    m.positions[1].setbleedright = 7;
    m.positions[1].setbleedtop = m.positions[1].setbleedbottom = 1;
    m.ComputeBleeds(1.0);
    EXPECT_EQ(Current(m.positions[1]), "0 7 1 1");
    EXPECT_EQ(ImpositionBleeds(m), "3 7 3 3");

    m.autobleed = false;
    m.bleedleft = 1;
    m.bleedright = 9;
    m.bleedtop = m.bleedbottom = 0;
    m.ComputeBleeds(1.0);
    EXPECT_EQ(ImpositionBleeds(m), "3 9 3 3");
}

} // namespace
