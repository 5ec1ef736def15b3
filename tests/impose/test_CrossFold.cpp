#include "test_NumberingSupport.h"

using namespace numbering_test;

// Grids below are written "front/back" per cell, "*" for a slot counted from
// the end, rows separated by " | ". They were worked out by hand from the
// fold orders: the slot of a spread is the panel of the fold along the
// spreads times the panels across, plus the panel across (run backwards on a
// reversed panel).

namespace
{

struct FoldCase
{
    const char* name;
    int rows, columns;
    bool oneSided;
    int fill;
    int workTurn;
    // Rotation of the start cell's position.
    int startRotation;
    const char* expected;
};

// A cross-fold booklet whose first page is the bottom right corner.
struct CrossFoldImpo : Impo
{
    CrossFoldImpo(int rows, int columns, bool oneSided, int mode = Expert)
        : Impo(Kind::Booklet, rows, columns, oneSided, mode)
    {
        m.crossfold = true;
        m.firstpage = 32;
    }
};

void NumberAndCheck(const FoldCase& c)
{
    SCOPED_TRACE(c.name);
    CrossFoldImpo impo(c.rows, c.columns, c.oneSided);
    impo.m.filldirection = c.fill;
    impo.m.workturn = c.workTurn;
    if (c.startRotation != 0)
        impo.m.GetPositionForCode(32).SetRotation(c.startRotation);
    ASSERT_TRUE(impo.m.NumberPositions(3, Expert));
    EXPECT_EQ(GridText(impo.m), c.expected);
    ExpectGroupEverywhere(impo.m, 3);
}

} // namespace

TEST(CrossFold, TwoSidedSmallGrids)
{
    const FoldCase cases[] = {
        {"2x4 fill 0", 2, 4, false, 0, 4, 0, "4/5 4*/5* 3*/2* 3/2 | 7/6 7*/6* 0*/1* 0/1"},
        // Two rows are too few for the plain order across to differ.
        {"2x4 fill 1", 2, 4, false, 1, 4, 0, "4/5 4*/5* 3*/2* 3/2 | 7/6 7*/6* 0*/1* 0/1"},
        {"2x2", 2, 2, false, 0, 4, 0, "3*/2* 3/2 | 0*/1* 0/1"},
        // Rotation 0 of the corner does not allow vertical spreads.
        {"4x2 horizontal", 4, 2, false, 0, 4, 0, "3*/2* 3/2 | 4*/5* 4/5 | 7*/6* 7/6 | 0*/1* 0/1"},
        {"4x2 corner turned", 4, 2, false, 0, 4, 1,
         "4/5 7/6 | 4*/5* 7*/6* | 3*/2* 0*/1* | 3/2 0/1"},
        // An odd number of columns leaves only vertical spreads.
        {"2x3", 2, 3, false, 0, 4, 0, "4*/5* 3*/2* 0*/1* | 4/5 3/2 0/1"},
    };
    for (const FoldCase& c : cases)
        NumberAndCheck(c);
}

TEST(CrossFold, FourByFourEveryFillDirection)
{
    const char* const byRows = "12/13 12*/13* 3*/2* 3/2 | 11/10 11*/10* 4*/5* 4/5 | "
                               "8/9 8*/9* 7*/6* 7/6 | 15/14 15*/14* 0*/1* 0/1";
    const char* const plainAcross = "8/9 8*/9* 7*/6* 7/6 | 11/10 11*/10* 4*/5* 4/5 | "
                                    "12/13 12*/13* 3*/2* 3/2 | 15/14 15*/14* 0*/1* 0/1";
    const char* const swapped = "4/5 4*/5* 7*/6* 7/6 | 11/10 11*/10* 8*/9* 8/9 | "
                                "12/13 12*/13* 15*/14* 15/14 | 3/2 3*/2* 0*/1* 0/1";
    const FoldCase cases[] = {
        {"fill 0", 4, 4, false, 0, 4, 0, byRows},
        {"fill 1", 4, 4, false, 1, 4, 0, plainAcross},
        {"fill 2", 4, 4, false, 2, 4, 0, swapped},
        // Plain along the spreads, which two columns of spreads fold alike.
        {"fill 3", 4, 4, false, 3, 4, 0, byRows},
        {"fill 4", 4, 4, false, 4, 4, 0, plainAcross},
        {"fill 5", 4, 4, false, 5, 4, 0,
         "4/5 4*/5* 3*/2* 3/2 | 11/10 11*/10* 12*/13* 12/13 | "
         "8/9 8*/9* 15*/14* 15/14 | 7/6 7*/6* 0*/1* 0/1"},
        // Its own adjustment needs eight columns; here it only swaps.
        {"fill 6", 4, 4, false, 6, 4, 0, swapped},
    };
    for (const FoldCase& c : cases)
        NumberAndCheck(c);
}

TEST(CrossFold, SixteenPageSignaturesOfThirtyTwoPages)
{
    const FoldCase cases[] = {
        {"4x8 fill 5", 4, 8, false, 5, 4, 0,
         "4/5 4*/5* 27*/26* 27/26 28/29 28*/29* 3*/2* 3/2 | "
         "11/10 11*/10* 20*/21* 20/21 19/18 19*/18* 12*/13* 12/13 | "
         "8/9 8*/9* 23*/22* 23/22 16/17 16*/17* 15*/14* 15/14 | "
         "7/6 7*/6* 24*/25* 24/25 31/30 31*/30* 0*/1* 0/1"},
        {"4x8 fill 6", 4, 8, false, 6, 4, 0,
         "4/5 4*/5* 11*/10* 11/10 8/9 8*/9* 7*/6* 7/6 | "
         "27/26 27*/26* 20*/21* 20/21 23/22 23*/22* 24*/25* 24/25 | "
         "28/29 28*/29* 19*/18* 19/18 16/17 16*/17* 31*/30* 31/30 | "
         "3/2 3*/2* 12*/13* 12/13 15/14 15*/14* 0*/1* 0/1"},
        {"8x4 fill 5", 8, 4, false, 5, 4, 0,
         "4/5 4*/5* 3*/2* 3/2 | 27/26 27*/26* 28*/29* 28/29 | "
         "20/21 20*/21* 19*/18* 19/18 | 11/10 11*/10* 12*/13* 12/13 | "
         "8/9 8*/9* 15*/14* 15/14 | 23/22 23*/22* 16*/17* 16/17 | "
         "24/25 24*/25* 31*/30* 31/30 | 7/6 7*/6* 0*/1* 0/1"},
    };
    for (const FoldCase& c : cases)
        NumberAndCheck(c);
}

TEST(CrossFold, OneSidedWithTurn)
{
    const FoldCase cases[] = {
        {"work and turn 2x4", 2, 4, true, 0, 2, 0, "2 2* 3* 3 | 1 1* 0* 0"},
        {"tumble 4x2", 4, 2, true, 0, 1, 0, "1* 1 | 2* 2 | 3* 3 | 0* 0"},
        // The start cell turned to the fold's rotation makes the spreads
        // vertical.
        {"tumble 4x2 corner turned", 4, 2, true, 0, 1, 1, "2 1 | 2* 1* | 3* 0* | 3 0"},
    };
    for (const FoldCase& c : cases)
        NumberAndCheck(c);
}

TEST(CrossFold, RefusedLayoutsLeaveThePositionsAlone)
{
    struct Refusal
    {
        const char* name;
        int rows, columns;
        bool oneSided;
        int fill;
        int workTurn;
    };
    const Refusal cases[] = {
        {"fill 5 on 8x8", 8, 8, false, 5, 4},
        {"fill 6 on 8x8", 8, 8, false, 6, 4},
        {"fill 5 on 4x12", 4, 12, false, 5, 4},
        {"fill 5 on 2x4", 2, 4, false, 5, 4},
        {"fill 6 on 6x4", 6, 4, false, 6, 4},
        {"3x3 fill 0", 3, 3, false, 0, 4},
        {"3x3 fill 1", 3, 3, false, 1, 4},
        {"3x3 fill 2", 3, 3, false, 2, 4},
        {"3x3 fill 3", 3, 3, false, 3, 4},
        {"3x3 fill 4", 3, 3, false, 4, 4},
        {"one-sided without turn", 2, 4, true, 0, 0},
    };
    for (const Refusal& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrossFoldImpo impo(c.rows, c.columns, c.oneSided);
        impo.m.filldirection = c.fill;
        impo.m.workturn = c.workTurn;
        const std::string before = GridText(impo.m);
        EXPECT_FALSE(impo.m.NumberPositions(3, Expert));
        EXPECT_EQ(GridText(impo.m), before);
    }
}

TEST(CrossFold, WorkAndTurnCountsHalfTheColumns)
{
    // Eight columns turned are four working columns: direction 5 folds them.
    CrossFoldImpo impo(4, 8, true);
    impo.m.filldirection = 5;
    impo.m.workturn = 2;
    ASSERT_EQ(impo.m.GetWorkTurn(), 2);
    EXPECT_TRUE(impo.m.NumberPositions(3, Expert));
    // Every page of the 16 on the working half appears once from the start
    // and once counted from the end, and the mirrored half holds the rest.
    std::vector<int> seen(16, 0);
    for (unsigned i = 0; i < impo.m.GetPositionCount(); ++i)
    {
        const Pozice& p = impo.m.GetPosition(i);
        ASSERT_GE(p.pospagefront, 0);
        ASSERT_LT(p.pospagefront, 16);
        ++seen[static_cast<std::size_t>(p.pospagefront)];
    }
    for (int n : seen)
        EXPECT_EQ(n, 2);
}

TEST(CrossFold, ExtraSignatureWithSlotsBeyondTheWorkingGridFails)
{
    // Eight by eight tumbled is four by eight working: 32 pages. With the
    // spreads down the columns the fill-5 fold would reach slot 47 and give
    // pages twice, so the numbering fails and leaves the positions alone.
    CrossFoldImpo impo(8, 8, true);
    impo.m.filldirection = 5;
    impo.m.workturn = 1;
    ASSERT_EQ(impo.m.GetWorkTurn(), 1);
    impo.m.GetPositionForCode(32).SetRotation(1);
    const std::string before = GridText(impo.m);
    EXPECT_FALSE(impo.m.NumberPositions(3, Expert));
    EXPECT_EQ(GridText(impo.m), before);

    // Upright, the spreads run along the rows and the fold fits the sheet.
    impo.m.GetPositionForCode(32).SetRotation(0);
    ASSERT_TRUE(impo.m.NumberPositions(3, Expert));
    std::vector<int> seen(32, 0);
    for (unsigned i = 0; i < impo.m.GetPositionCount(); ++i)
    {
        const int slot = impo.m.GetPosition(i).pospagefront;
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 32);
        ++seen[static_cast<std::size_t>(slot)];
    }
    for (int n : seen)
        EXPECT_EQ(n, 2);
}

TEST(CrossFold, FoldOrders)
{
    struct OrderCase
    {
        const char* name;
        int fill;
        int count;
        bool odd;
        bool first;
        const char* expected;
    };
    const OrderCase cases[] = {
        {"table 4", 0, 4, false, true, "0 6R 4 2R"},
        {"table 6 ignores odd", 0, 6, true, true, "0 10R 8 2R 4 6R"},
        {"table 8", 0, 8, false, false, "0 14R 8 6R 4 10R 12 2R"},
        {"table 8 for fill 5", 5, 8, false, false, "0 30R 16 14R 12 18R 28 2R"},
        {"table 12", 0, 12, false, true, "0 14R 16 22R 8 6R 4 10R 20 18R 12 2R"},
        {"other count plain", 0, 3, true, true, "0 2R 4"},
        {"plain across for 1", 1, 4, false, false, "0 2R 4 6R"},
        {"folded along for 1", 1, 4, false, true, "0 6R 4 2R"},
        {"plain along for 3", 3, 4, true, true, "0 2R 4 6R 8"},
        {"folded across for 3", 3, 4, false, false, "0 6R 4 2R"},
        {"plain for 4", 4, 2, true, false, "0 2R 4"},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrossFoldImpo impo(4, 4, false);
        impo.m.filldirection = c.fill;
        std::vector<Montaz::FoldEntry> list;
        impo.m.GetFoldOrder(list, c.count, c.odd, c.first, Expert);
        std::string text;
        for (const Montaz::FoldEntry& e : list)
            text += (text.empty() ? "" : " ") + std::to_string(e.value) + (e.reversed ? "R" : "");
        EXPECT_EQ(text, c.expected);
    }
    // Outside expert mode the fill direction does not choose an order.
    CrossFoldImpo impo(4, 4, false, Standard);
    impo.m.filldirection = 4;
    std::vector<Montaz::FoldEntry> list;
    impo.m.GetFoldOrder(list, 4, false, true, Standard);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].value, 6);
    EXPECT_TRUE(list[1].reversed);
}
