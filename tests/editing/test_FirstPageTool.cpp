// The first-page tool: the corner code under the mouse and setting it.

#include "CommandFixture.h"
#include "EditingServices.h"

#include <gtest/gtest.h>

using namespace command_test;

namespace
{

// Cells are 30 x 20 from (0, 0): the centre of cell (row, column).
FPoint Cell(int row, int column) { return FPoint(column * 30 + 15, row * 20 + 10); }

TEST(FirstPageTool, CornerCodesOfAGrid)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.firstpage = 8;
    EXPECT_EQ(4, m.GetFirstPageCodeAt(Cell(0, 0)));
    EXPECT_EQ(16, m.GetFirstPageCodeAt(Cell(1, 0)));
    EXPECT_EQ(8 + 64, m.GetFirstPageCodeAt(Cell(0, 1)));
    EXPECT_EQ(32, m.GetFirstPageCodeAt(Cell(1, 1)));
    EXPECT_EQ(0, m.GetFirstPageCodeAt(FPoint(200, 200)));
    // Just outside an edge still counts.
    EXPECT_EQ(4, m.GetFirstPageCodeAt(FPoint(-0.0004, 5)));

    // One position is every corner; the top-left test comes first.
    MakeGrid(m, 1, 1);
    EXPECT_EQ(4, m.GetFirstPageCodeAt(Cell(0, 0)));
}

TEST(FirstPageTool, BookletVariants)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.impotype = 1;
    m.subtype = 0;
    MakeGrid(m, 1, 4);
    EXPECT_EQ(5, m.GetFirstPageCodeAt(Cell(0, 1)) & ~64);
    EXPECT_EQ(9, m.GetFirstPageCodeAt(Cell(0, 2)) & ~64);
    MakeGrid(m, 1, 2);
    EXPECT_EQ(8, m.GetFirstPageCodeAt(Cell(0, 1)) & ~64);
}

TEST(FirstPageTool, ClickingSetsTheCornerWithAnUndoStep)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.filldirection = 3;
    m.layoutvalid = true;
    m.SetFirstPageAt(Cell(1, 1), false);
    EXPECT_EQ(32, m.firstpage);
    EXPECT_EQ(0, m.filldirection);
    EXPECT_FALSE(m.layoutvalid);
    ASSERT_EQ(1u, f.controller.undoTitles.size());
    EXPECT_EQ(wxString("UNDO/SETFIRSTPAGE"), f.controller.undoTitles[0]);

    // Outside every corner, or cancelled: nothing changes.
    m.SetFirstPageAt(FPoint(500, 500), false);
    m.SetFirstPageAt(Cell(0, 0), true);
    EXPECT_EQ(32, m.firstpage);
    EXPECT_EQ(1u, f.controller.undoTitles.size());
}

TEST(FirstPageTool, BookletCornerTurnsItsPosition)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.impotype = 1;
    m.subtype = 0;
    m.firstpage = 5;
    m.SetFirstPageAt(Cell(1, 0), false);
    EXPECT_EQ(16, m.firstpage);
    EXPECT_EQ(1, m.positions[2].posrotation);
    EXPECT_EQ(0, m.positions[0].posrotation);
}

std::vector<FRect> flashed;

::testing::AssertionResult Same(const FRect& r, double x, double y, double w, double h)
{
    if (r.x == x && r.y == y && r.width == w && r.height == h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// The canvas is told to flash the position a click named: grid cells are
// 30 x 20 from (0, 0).
TEST(FirstPageTool, TheNamedPositionIsFlashed)
{
    EditingServices services;
    services.flashPositionRect = [](Montaz&, const FRect& r) { flashed.push_back(r); };
    SetEditingServices(services);
    flashed.clear();
    Fixture f;
    Montaz& m = f.montaz;

    m.SetFirstPageAt(Cell(1, 1), false);
    m.SetFirstPageAt(Cell(1, 0), false);
    // The corner in force clicked again is flashed too.
    m.SetFirstPageAt(Cell(1, 0), false);
    // Outside every corner, or cancelled: no flash.
    m.SetFirstPageAt(FPoint(500, 500), false);
    m.SetFirstPageAt(Cell(0, 0), true);
    ASSERT_EQ(flashed.size(), 3u);
    EXPECT_TRUE(Same(flashed[0], 30, 20, 30, 20));
    EXPECT_TRUE(Same(flashed[1], 0, 20, 30, 20));
    EXPECT_TRUE(Same(flashed[2], 0, 20, 30, 20));

    // Free layout: the stored corner position.
    flashed.clear();
    m.freemode = true;
    m.firstpage = 4;
    m.cornerpositions[1] = 1;
    m.SetFirstPageAt(Cell(0, 1), false);
    ASSERT_EQ(flashed.size(), 1u);
    EXPECT_TRUE(Same(flashed[0], 30, 0, 30, 20));
    SetEditingServices(EditingServices());
}

TEST(FirstPageTool, CrossFoldOption)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.layoutvalid = true;
    EXPECT_TRUE(m.SetCrossFold(true));
    EXPECT_TRUE(m.crossfold);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_FALSE(m.SetCrossFold(true));
}

} // namespace
