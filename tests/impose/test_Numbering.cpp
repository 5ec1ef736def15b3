/*
 * Checks how an imposition hands out page slots to its positions, and the queries that read the
 * result. Many tests build a layout with the Impo helper, set the first-page code, fill direction
 * and turn, call NumberPositions and compare the grid as text: front/back for a cell, a star for a
 * slot counted from the end, x for a blank cell, | between rows and 99 for a slot not written.
 * NumberPositions may also rewrite the codes it was given, so their final values can be read only
 * after the call.
 */
#include "test_NumberingSupport.h"

#include "PageGroups.h"

using namespace numbering_test;

namespace
{

// The codes as the cases use them: firstPage 4, 8, 16 and 32 start at the top left, top right,
// bottom left and bottom right, and an added 1 or 2 names the corner's neighbour in the same row
// or in the same column. A fill of 0 runs along the rows and 1 along the columns. A workTurn of 1
// tumbles, 2 turns and 4 asks for neither.
struct GridCase
{
    const char* name;
    Kind kind;
    int rows, columns;
    bool oneSided;
    int mode;
    int firstPage;
    int fill;
    int workTurn;
    // Rotation of the first-page corner's position.
    int cornerRotation;
    const char* expected;
};

void NumberAndCheck(const GridCase& c)
{
    SCOPED_TRACE(c.name);
    Impo impo(c.kind, c.rows, c.columns, c.oneSided, c.mode);
    impo.m.firstpage = c.firstPage;
    impo.m.filldirection = c.fill;
    impo.m.workturn = c.workTurn;
    // Clearing the two low bits turns a variant into its corner, for example 10 & ~3 = 8. The
    // rotation has to be set before numbering, because a booklet that starts at a plain corner
    // reads it to choose the direction of its spreads.
    if (c.cornerRotation != 0)
        impo.m.GetPositionForCode(c.firstPage & ~3).SetRotation(c.cornerRotation);
    // The slots are handed out for page group 3, which is checked on the positions below. A failed
    // ASSERT leaves only this helper, so the caller's loop goes on with the next case.
    ASSERT_TRUE(impo.m.NumberPositions(3, c.mode));
    EXPECT_EQ(GridText(impo.m), c.expected);
    ExpectGroupEverywhere(impo.m, 3);
}

TEST(Numbering, NUpTwoSidedEveryCornerAndDirection)
{
    // A two-sided n-up cell takes two slots, an even front and the next one as its back, so six
    // cells use 0 to 11. Code 8 with fill 1 starts at the top right, goes down the column and then
    // moves left: 0/1 and 2/3 fill the third column, 4/5 and 6/7 the second, 8/9 and 10/11 the
    // first.
    const GridCase cases[] = {
        {"4 rows", Kind::NUp, 2, 3, false, Expert, 4, 0, 4, 0, "0/1 2/3 4/5 | 6/7 8/9 10/11"},
        {"4 columns", Kind::NUp, 2, 3, false, Expert, 4, 1, 4, 0, "0/1 4/5 8/9 | 2/3 6/7 10/11"},
        {"8 rows", Kind::NUp, 2, 3, false, Expert, 8, 0, 4, 0, "4/5 2/3 0/1 | 10/11 8/9 6/7"},
        {"8 columns", Kind::NUp, 2, 3, false, Expert, 8, 1, 4, 0, "8/9 4/5 0/1 | 10/11 6/7 2/3"},
        {"16 rows", Kind::NUp, 2, 3, false, Expert, 16, 0, 4, 0, "6/7 8/9 10/11 | 0/1 2/3 4/5"},
        {"16 columns", Kind::NUp, 2, 3, false, Expert, 16, 1, 4, 0, "2/3 6/7 10/11 | 0/1 4/5 8/9"},
        {"32 rows", Kind::NUp, 2, 3, false, Expert, 32, 0, 4, 0, "10/11 8/9 6/7 | 4/5 2/3 0/1"},
        {"32 columns", Kind::NUp, 2, 3, false, Expert, 32, 1, 4, 0, "10/11 6/7 2/3 | 8/9 4/5 0/1"},
        // Variants mean nothing outside booklets: 9 is the corner 8.
        {"9 is 8", Kind::NUp, 2, 3, false, Expert, 9, 0, 4, 0, "4/5 2/3 0/1 | 10/11 8/9 6/7"},
        // Direction 5 runs down the columns, 3 along the rows.
        {"5 columns", Kind::NUp, 2, 3, false, Expert, 4, 5, 4, 0, "0/1 4/5 8/9 | 2/3 6/7 10/11"},
        {"3 rows", Kind::NUp, 2, 3, false, Expert, 4, 3, 4, 0, "0/1 2/3 4/5 | 6/7 8/9 10/11"},
        // Outside expert mode every corner is the top left, filled by rows.
        {"standard 32 columns", Kind::NUp, 2, 3, false, Standard, 32, 1, 4, 0,
         "0/1 2/3 4/5 | 6/7 8/9 10/11"},
        {"quick 8", Kind::NUp, 2, 3, false, Quick, 8, 0, 4, 0, "0/1 2/3 4/5 | 6/7 8/9 10/11"},
    };
    for (const GridCase& c : cases)
        NumberAndCheck(c);
}

TEST(Numbering, NUpOneSidedWithAndWithoutTurn)
{
    // With a turn, front and back go to mirrored cells of the same grid. Turn mirrors the columns:
    // in the row 0 2 3 1, slot 0 is in column 1 and its back 1 in column 4, with 2 and 3 between
    // them. Tumble mirrors the rows, so 0 in the first of four rows has its 1 in the last. An odd
    // count leaves a middle line without a partner, which is why three rows cannot tumble.
    const GridCase cases[] = {
        {"no turn 4", Kind::NUp, 2, 3, true, Expert, 4, 0, 4, 0, "0 1 2 | 3 4 5"},
        {"no turn 32 columns", Kind::NUp, 2, 3, true, Expert, 32, 1, 4, 0, "5 3 1 | 4 2 0"},
        {"turn 8", Kind::NUp, 2, 4, true, Expert, 8, 0, 2, 0, "1 3 2 0 | 5 7 6 4"},
        {"turn 4", Kind::NUp, 2, 4, true, Expert, 4, 0, 2, 0, "0 2 3 1 | 4 6 7 5"},
        {"turn 4 columns", Kind::NUp, 2, 4, true, Expert, 4, 1, 2, 0, "0 4 5 1 | 2 6 7 3"},
        {"turn 32", Kind::NUp, 2, 4, true, Expert, 32, 0, 2, 0, "5 7 6 4 | 1 3 2 0"},
        {"turn 16 columns", Kind::NUp, 2, 4, true, Expert, 16, 1, 2, 0, "2 6 7 3 | 0 4 5 1"},
        {"tumble 4", Kind::NUp, 4, 2, true, Expert, 4, 0, 1, 0, "0 2 | 4 6 | 5 7 | 1 3"},
        {"tumble 32 columns", Kind::NUp, 4, 2, true, Expert, 32, 1, 1, 0, "5 1 | 7 3 | 6 2 | 4 0"},
        // Three rows cannot tumble; the grid turns instead.
        {"tumble asked, turn given", Kind::NUp, 3, 4, true, Expert, 4, 0, 1, 0,
         "0 2 3 1 | 4 6 7 5 | 8 10 11 9"},
        // Outside expert mode an n-up layout never turns.
        {"standard ignores turn", Kind::NUp, 2, 4, true, Standard, 4, 0, 2, 0, "0 1 2 3 | 4 5 6 7"},
    };
    for (const GridCase& c : cases)
        NumberAndCheck(c);
}

TEST(Numbering, CalendarLeavesCountFromBothEnds)
{
    // A calendar leaf has the same number on both sides, the front counted from the start and the
    // back from the end, so leaf 2 reads 2/2*. In a one-sided layout the back takes the mirrored
    // cell instead: the row 0 1 1* 0* holds leaves 0 and 1 followed by their backs.
    const GridCase cases[] = {
        {"4", Kind::Calendar, 2, 3, false, Expert, 4, 0, 4, 0, "0/0* 1/1* 2/2* | 3/3* 4/4* 5/5*"},
        {"4 columns", Kind::Calendar, 2, 3, false, Expert, 4, 1, 4, 0,
         "0/0* 2/2* 4/4* | 1/1* 3/3* 5/5*"},
        {"8 columns", Kind::Calendar, 2, 3, false, Expert, 8, 1, 4, 0,
         "4/4* 2/2* 0/0* | 5/5* 3/3* 1/1*"},
        {"16", Kind::Calendar, 2, 3, false, Expert, 16, 0, 4, 0, "3/3* 4/4* 5/5* | 0/0* 1/1* 2/2*"},
        {"32", Kind::Calendar, 2, 3, false, Expert, 32, 0, 4, 0, "5/5* 4/4* 3/3* | 2/2* 1/1* 0/0*"},
        {"8", Kind::Calendar, 2, 3, false, Expert, 8, 0, 4, 0, "2/2* 1/1* 0/0* | 5/5* 4/4* 3/3*"},
        {"16 columns", Kind::Calendar, 2, 3, false, Expert, 16, 1, 4, 0,
         "1/1* 3/3* 5/5* | 0/0* 2/2* 4/4*"},
        {"32 columns", Kind::Calendar, 2, 3, false, Expert, 32, 1, 4, 0,
         "5/5* 3/3* 1/1* | 4/4* 2/2* 0/0*"},
        {"standard 32", Kind::Calendar, 2, 3, false, Standard, 32, 1, 4, 0,
         "0/0* 1/1* 2/2* | 3/3* 4/4* 5/5*"},
        // A one-sided calendar always turns: work-and-turn when the
        // columns allow it.
        {"one-sided, no turn asked", Kind::Calendar, 2, 4, true, Expert, 4, 0, 4, 0,
         "0 1 1* 0* | 2 3 3* 2*"},
        {"one-sided tumble", Kind::Calendar, 4, 2, true, Expert, 4, 0, 1, 0,
         "0 1 | 2 3 | 2* 3* | 0* 1*"},
        {"one-sided tumble columns", Kind::Calendar, 4, 2, true, Expert, 4, 1, 1, 0,
         "0 2 | 1 3 | 1* 3* | 0* 2*"},
        {"one-sided standard", Kind::Calendar, 2, 4, true, Standard, 32, 0, 2, 0,
         "0 1 1* 0* | 2 3 3* 2*"},
    };
    for (const GridCase& c : cases)
        NumberAndCheck(c);
}

TEST(Numbering, TwoSidedBookletSpreads)
{
    const GridCase cases[] = {
        {"5", Kind::Booklet, 2, 4, false, Expert, 5, 0, 4, 0,
         "0*/1* 0/1 2*/3* 2/3 | 4*/5* 4/5 6*/7* 6/7"},
        {"5 columns", Kind::Booklet, 2, 4, false, Expert, 5, 1, 4, 0,
         "0*/1* 0/1 4*/5* 4/5 | 2*/3* 2/3 6*/7* 6/7"},
        {"9", Kind::Booklet, 2, 4, false, Expert, 9, 0, 4, 0,
         "2/3 2*/3* 0/1 0*/1* | 6/7 6*/7* 4/5 4*/5*"},
        {"17", Kind::Booklet, 2, 4, false, Expert, 17, 0, 4, 0,
         "4*/5* 4/5 6*/7* 6/7 | 0*/1* 0/1 2*/3* 2/3"},
        {"33", Kind::Booklet, 2, 4, false, Expert, 33, 0, 4, 0,
         "6/7 6*/7* 4/5 4*/5* | 2/3 2*/3* 0/1 0*/1*"},
        {"6", Kind::Booklet, 4, 2, false, Expert, 6, 0, 4, 0,
         "0*/1* 2*/3* | 0/1 2/3 | 4*/5* 6*/7* | 4/5 6/7"},
        {"10", Kind::Booklet, 4, 2, false, Expert, 10, 0, 4, 0,
         "2*/3* 0*/1* | 2/3 0/1 | 6*/7* 4*/5* | 6/7 4/5"},
        {"18", Kind::Booklet, 4, 2, false, Expert, 18, 0, 4, 0,
         "4/5 6/7 | 4*/5* 6*/7* | 0/1 2/3 | 0*/1* 2*/3*"},
        {"34", Kind::Booklet, 4, 2, false, Expert, 34, 0, 4, 0,
         "6/7 4/5 | 6*/7* 4*/5* | 2/3 0/1 | 2*/3* 0*/1*"},
        // Plain corners: the corner page's rotation decides whether the
        // spreads run down or across.
        {"4 upright", Kind::Booklet, 2, 4, false, Expert, 4, 0, 4, 0,
         "0/1 2/3 4/5 6/7 | 0*/1* 2*/3* 4*/5* 6*/7*"},
        {"4 upside down", Kind::Booklet, 2, 4, false, Expert, 4, 0, 4, 2,
         "0/1 0*/1* 2/3 2*/3* | 4/5 4*/5* 6/7 6*/7*"},
        {"8 upright", Kind::Booklet, 2, 4, false, Expert, 8, 0, 4, 0,
         "2*/3* 2/3 0*/1* 0/1 | 6*/7* 6/7 4*/5* 4/5"},
        {"8 on its side", Kind::Booklet, 2, 4, false, Expert, 8, 0, 4, 3,
         "6/7 4/5 2/3 0/1 | 6*/7* 4*/5* 2*/3* 0*/1*"},
        {"16 upright", Kind::Booklet, 2, 4, false, Expert, 16, 0, 4, 0,
         "0*/1* 2*/3* 4*/5* 6*/7* | 0/1 2/3 4/5 6/7"},
        {"32 upright", Kind::Booklet, 2, 4, false, Expert, 32, 0, 4, 0,
         "6*/7* 6/7 4*/5* 4/5 | 2*/3* 2/3 0*/1* 0/1"},
        {"32 on its side", Kind::Booklet, 2, 4, false, Expert, 32, 0, 4, 1,
         "6*/7* 4*/5* 2*/3* 0*/1* | 6/7 4/5 2/3 0/1"},
        {"4 upright columns", Kind::Booklet, 4, 4, false, Expert, 4, 1, 4, 0,
         "0/1 4/5 8/9 12/13 | 0*/1* 4*/5* 8*/9* 12*/13* | 2/3 6/7 10/11 14/15 | "
         "2*/3* 6*/7* 10*/11* 14*/15*"},
        {"32 upright columns", Kind::Booklet, 2, 4, false, Expert, 32, 1, 4, 0,
         "6*/7* 6/7 2*/3* 2/3 | 4*/5* 4/5 0*/1* 0/1"},
        // Odd column count: a spread cannot start beside the corner.
        {"5 on three columns", Kind::Booklet, 2, 3, false, Expert, 5, 0, 4, 0,
         "0/1 2/3 4/5 | 0*/1* 2*/3* 4*/5*"},
        // Odd row count: 6 falls back to 4, and the spreads lie across.
        {"6 on three rows", Kind::Booklet, 3, 4, false, Expert, 6, 0, 4, 0,
         "0/1 0*/1* 2/3 2*/3* | 4/5 4*/5* 6/7 6*/7* | 8/9 8*/9* 10/11 10*/11*"},
        // Standard mode numbers every booklet from 5.
        {"standard 4", Kind::Booklet, 2, 4, false, Standard, 4, 0, 4, 0,
         "0*/1* 0/1 2*/3* 2/3 | 4*/5* 4/5 6*/7* 6/7"},
    };
    for (const GridCase& c : cases)
        NumberAndCheck(c);
}

TEST(Numbering, OneSidedBookletTurnsItsBacks)
{
    // Here a spread takes an even slot and its turned copy the next odd one. In the case "turn 4"
    // the first row is 0 0* 1* 1: 1 mirrors 0, and 1* mirrors 0*. With tumble the same pairs sit
    // in mirrored rows, as 0 0* above 1 1*.
    const GridCase cases[] = {
        {"turn 32", Kind::Booklet, 2, 4, true, Expert, 32, 0, 2, 0, "3 3* 2* 2 | 1 1* 0* 0"},
        {"tumble 32", Kind::Booklet, 4, 4, true, Expert, 32, 0, 1, 0,
         "3* 3 1* 1 | 7* 7 5* 5 | 6* 6 4* 4 | 2* 2 0* 0"},
        {"tumble 32 columns", Kind::Booklet, 4, 4, true, Expert, 32, 1, 1, 0,
         "5* 5 1* 1 | 7* 7 3* 3 | 6* 6 2* 2 | 4* 4 0* 0"},
        {"turn 4", Kind::Booklet, 4, 4, true, Expert, 4, 0, 2, 0,
         "0 0* 1* 1 | 2 2* 3* 3 | 4 4* 5* 5 | 6 6* 7* 7"},
        {"tumble 4", Kind::Booklet, 2, 2, true, Expert, 4, 0, 1, 0, "0 0* | 1 1*"},
        // No turn asked: the booklet turns anyway.
        {"no turn 5", Kind::Booklet, 2, 4, true, Expert, 5, 0, 4, 0, "0* 0 1 1* | 2* 2 3 3*"},
        // Two rows cannot take a spread down the column with tumble: 6 is
        // read as 5.
        {"tumble 6", Kind::Booklet, 2, 4, true, Expert, 6, 0, 1, 0, "0* 0 2* 2 | 1* 1 3* 3"},
    };
    for (const GridCase& c : cases)
        NumberAndCheck(c);
}

TEST(Numbering, NormalisedCodesAreWrittenBack)
{
    // NumberPositions stores the codes it really used, so later readers of firstpage and workturn
    // see the layout in force. For n-up, 33 loses its variant and becomes 32; standard mode stores
    // 4 for n-up and 5 for a booklet. A one-sided booklet asked for turn 0 stores 2. Code 6
    // becomes 4 on three rows, but 5 when two rows have to tumble.
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        int mode, firstPage, workTurn;
        int storedFirstPage, storedTurn;
    } cases[] = {
        {"booklet 6 on odd rows", Kind::Booklet, 3, 4, false, Expert, 6, 1, 4, 1},
        {"booklet standard", Kind::Booklet, 2, 4, false, Standard, 4, 1, 5, 1},
        {"booklet tumble 6", Kind::Booklet, 2, 4, true, Expert, 6, 1, 5, 1},
        {"booklet tumble 10", Kind::Booklet, 2, 4, true, Expert, 10, 1, 8, 1},
        {"one-sided booklet, turn off", Kind::Booklet, 2, 4, true, Expert, 32, 0, 32, 2},
        {"n-up variant", Kind::NUp, 2, 4, false, Expert, 33, 1, 32, 1},
        {"n-up standard", Kind::NUp, 2, 4, false, Standard, 32, 1, 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, c.mode);
        impo.m.firstpage = c.firstPage;
        impo.m.workturn = c.workTurn;
        ASSERT_TRUE(impo.m.NumberPositions(0, c.mode));
        EXPECT_EQ(impo.m.firstpage, c.storedFirstPage);
        EXPECT_EQ(impo.m.workturn, c.storedTurn);
    }
}

TEST(Numbering, BlankCellsTakeNoSlot)
{
    // What a blank cell does to the count depends on the kind. In the turned n-up case the mirror
    // of slot 0 is blank, so no number is spent on a back: the next cell gets 1 and its mirror 2.
    // The calendar instead spends leaf 1 on the blank cell and goes on with 2.
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        int firstPage, workTurn;
        int blankRow, blankColumn;
        const char* expected;
    } cases[] = {
        {"n-up", Kind::NUp, 2, 2, false, 4, 4, 1, 2, "0/1 x | 2/3 4/5"},
        // The mirror cell is skipped and the count goes on.
        {"n-up turned mirror", Kind::NUp, 2, 4, true, 4, 2, 1, 4, "0 1 2 x | 3 5 6 4"},
        // A calendar keeps the leaf's place.
        {"calendar", Kind::Calendar, 2, 2, false, 4, 4, 1, 2, "0/0* x | 2/2* 3/3*"},
        // A blank first member drops the spread; a blank partner only
        // itself.
        {"booklet blank start", Kind::Booklet, 2, 4, false, 5, 4, 1, 2,
         "99/99 x 0*/1* 0/1 | 2*/3* 2/3 4*/5* 4/5"},
        {"booklet blank partner", Kind::Booklet, 2, 4, false, 5, 4, 1, 1,
         "x 0/1 2*/3* 2/3 | 4*/5* 4/5 6*/7* 6/7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, Expert);
        impo.m.firstpage = c.firstPage;
        impo.m.workturn = c.workTurn;
        impo.At(c.blankRow, c.blankColumn).blank = true;
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        EXPECT_EQ(GridText(impo.m), c.expected);
    }
}

TEST(Numbering, LayoutsThatCannotBeNumbered)
{
    // A one-sided booklet whose grid allows no turn has no start.
    Impo booklet(Kind::Booklet, 2, 3, true, Expert);
    booklet.m.firstpage = 32;
    // A refused layout is left as it was: the fronts still show their start value 99.
    EXPECT_FALSE(booklet.m.NumberPositions(0, Expert));
    EXPECT_EQ(GridText(booklet.m), "99 99 99 | 99 99 99");

    // A free layout without positions has no rows.
    Impo empty(Kind::NUp, 1, 1, false, Expert);
    empty.m.freemode = true;
    empty.m.positions.Clear();
    EXPECT_FALSE(empty.m.NumberPositions(0, Expert));
}

// Five positions in list order: two rows found from their tops.
void PlaceFreePositions(Montaz& m)
{
    struct
    {
        // The height is 50 for each position, so the tops 0 and 0.0004 fall into one row and the
        // two tops of 60 into the next. The list order differs from the reading order.
        double left, top;
    } const places[] = {{100, 0}, {0, 60}, {0, 0}, {50, 0.0004}, {60, 60}};
    m.positions.Clear();
    for (const auto& place : places)
    {
        Pozice p;
        p.posleft = place.left;
        p.postop = place.top;
        p.poswidth = 40;
        p.posheight = 50;
        // Marks both slots as not written, so a position the numbering passes over can be told
        // from one that got a slot.
        p.pospagefront = p.pospageback = Untouched;
        m.positions.Add(p);
    }
}

TEST(Numbering, FreeLayoutFollowsRowsFromGeometry)
{
    // For "4 columns" the numbering goes down each column in turn: position 2 gets 0/1, 1 gets
    // 2/3, 3 gets 4/5, 4 gets 6/7, and 0, alone in the third column, gets 8/9. Put back into list
    // order this reads 8/9 2/3 0/1 4/5 6/7.
    struct Case
    {
        const char* name;
        int firstPage, fill;
        bool oneSided;
        const char* expected; // in position order
    } cases[] = {
        // Row 1 is positions 2, 3, 0 from the left, row 2 positions 1, 4.
        {"4 rows", 4, 0, false, "4/5 6/7 0/1 2/3 8/9"},
        {"4 columns", 4, 1, false, "8/9 2/3 0/1 4/5 6/7"},
        // The short row's missing third cell is skipped.
        {"32 rows", 32, 0, false, "4/5 2/3 8/9 6/7 0/1"},
        {"16 one-sided", 16, 0, true, "4 0 2 3 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(Kind::NUp, 1, 1, c.oneSided, Expert);
        impo.m.freemode = true;
        PlaceFreePositions(impo.m);
        impo.m.firstpage = c.firstPage;
        impo.m.filldirection = c.fill;
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        EXPECT_EQ(ListText(impo.m), c.expected);
        // The layout began as 1 x 1; numbering writes back the number of rows found and the length
        // of the longest one.
        EXPECT_EQ(impo.m.rowscount, 2);
        EXPECT_EQ(impo.m.columnscount, 3);
        // The corners come in the order top left, top right, bottom left, bottom right. The bottom
        // right one is the last position of the short row, index 4, although that row has no third
        // cell.
        EXPECT_EQ(impo.m.cornerpositions[0], 2);
        EXPECT_EQ(impo.m.cornerpositions[1], 0);
        EXPECT_EQ(impo.m.cornerpositions[2], 1);
        EXPECT_EQ(impo.m.cornerpositions[3], 4);
    }
}

TEST(Numbering, PositionRowsFromGeometry)
{
    // A position joins a row by its top measured against the bottom of the row's first position:
    // with a bottom of 50, a top of 49.999 joins and 49.9996 starts a new row. In the tall case
    // position 1 reaches down to 105, yet position 2 with its top at 10 starts a new row, because
    // position 0 ends there.
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> topsAndHeights;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        // 49.999 lies within half a thousandth of a millimetre of the first
        // bottom; 49.9996 does not.
        {"touching", {{0, 50}, {49.999, 50}, {60, 50}}, {{0, 1}, {2}}},
        {"just below", {{0, 50}, {49.9996, 50}}, {{0}, {1}}},
        // Only the first position's bottom counts.
        {"tall second", {{0, 10}, {5, 100}, {10, 10}}, {{0, 1}, {2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(Kind::NUp, 1, 1, false, Expert);
        impo.m.positions.Clear();
        for (const auto& [top, height] : c.topsAndHeights)
        {
            Pozice p;
            p.postop = top;
            p.posheight = height;
            p.poswidth = 10;
            // Later positions lie further left: rows are sorted by x.
            p.posleft = 100.0 - 10.0 * static_cast<double>(impo.m.GetPositionCount());
            impo.m.positions.Add(p);
        }
        std::vector<std::vector<int>> rows;
        // An impossible length, so the check below fails unless the call writes it.
        int longest = -1;
        impo.m.GetPositionRows(rows, longest);
        std::vector<std::vector<int>> expected = c.rows;
        // Each later position has a smaller left edge, so sorting by x turns the indexes of a row
        // around: {0, 1} is found as {1, 0}.
        for (auto& row : expected)
            std::reverse(row.begin(), row.end());
        EXPECT_EQ(rows, expected);
        // The first row is the longest in each of these cases, so its size is the expected length.
        EXPECT_EQ(longest, static_cast<int>(c.rows.front().size()));
    }
}

TEST(Numbering, GridThatDoesNotMatchItsPositions)
{
    // A damaged record: cells beyond the positions act as blank, positions
    // beyond the grid keep what they have, and nothing is added.
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        int positionCount;
        int firstPage;
        const char* expected; // in position order
    } cases[] = {
        {"n-up, fewer positions", Kind::NUp, 2, 3, 4, 4, "0/1 2/3 4/5 6/7"},
        {"n-up, more positions", Kind::NUp, 2, 2, 6, 4, "0/1 2/3 4/5 6/7 99/99 99/99"},
        {"booklet, fewer positions", Kind::Booklet, 2, 4, 6, 5, "0*/1* 0/1 2*/3* 2/3 4*/5* 4/5"},
        // The missing leaves still take their places in the calendar.
        {"calendar, fewer positions", Kind::Calendar, 2, 3, 4, 32, "5/5* 4/4* 3/3* 2/2*"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Building one row of positionCount cells fixes the number of positions; the row and
        // column counts are then overwritten without touching the list, which gives the mismatch.
        Impo impo(c.kind, 1, c.positionCount, false, Expert);
        impo.m.rowscount = c.rows;
        impo.m.columnscount = c.columns;
        impo.m.firstpage = c.firstPage;
        // The calendar case counts six cells from the bottom right, so leaves 0 and 1 fall on
        // cells without a position and the four positions get 5, 4, 3 and 2.
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        EXPECT_EQ(ListText(impo.m), c.expected);
        EXPECT_EQ(impo.m.GetPositionCount(), static_cast<unsigned>(c.positionCount));
    }
}

TEST(Numbering, PairPlacementWithBackFirst)
{
    Impo impo(Kind::Booklet, 1, 2, false, Expert);
    int counter = 6;
    // The last argument says whether the lower slot goes to the front. Here it is false, so slots
    // 6 and 7 become 7/6, and the partner gets the same pair counted from the end. The counter is
    // changed by the call and moves on by 2.
    impo.m.PlacePagePair(1, 1, 2, counter, 1, 4, false);
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(GridText(impo.m), "7/6 7*/6*");
    ExpectGroupEverywhere(impo.m, 2);

    // A partner outside the grid is left out; a blank start does nothing.
    counter = 0;
    // Starting in column 2 puts the partner at column 3, outside the grid, but the two slots are
    // still used: the counter goes from 0 to 2, and the blank start below leaves it there.
    impo.m.PlacePagePair(1, 2, 2, counter, 1, 4, true);
    EXPECT_EQ(GridText(impo.m), "7/6 0/1");
    impo.At(1, 1).blank = true;
    impo.m.PlacePagePair(1, 1, 2, counter, 1, 4, true);
    EXPECT_EQ(counter, 2);
}

TEST(Numbering, StartPageGroup)
{
    // A group of -1 stands for none. The front group of a position is asked first, then its back
    // group if the layout is two-sided, and only then the next position: {-1, 6} followed by {2,
    // 1} gives 6, not 2.
    struct Case
    {
        const char* name;
        bool oneSided;
        std::vector<std::pair<int, int>> frontAndBackGroups; // -9: blank position
        int expected;
    } cases[] = {
        {"first front group", false, {{4, 1}, {2, 2}}, 4},
        {"blank skipped", false, {{-9, -9}, {2, 1}}, 2},
        {"back group of a two-sided layout", false, {{-1, 6}, {2, 1}}, 6},
        {"back ignored when one-sided", true, {{-1, 6}, {2, 1}}, 2},
        // None of the positions names one: the document's groups answer.
        {"document's first group", false, {{-1, -1}}, 7},
    };
    // Declared outside the loop, so it outlives the layouts whose documents point to it. Group 7
    // is added before 3, so the expected 7 is the first group and not the lowest.
    PageGroups groups(nullptr, UnitMillimetre);
    groups.AddGroup(7);
    groups.AddGroup(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(Kind::NUp, 1, static_cast<int>(c.frontAndBackGroups.size()), c.oneSided, Expert);
        impo.document.groups = &groups;
        for (std::size_t i = 0; i < c.frontAndBackGroups.size(); ++i)
        {
            Pozice& p = impo.m.positions[i];
            p.blank = c.frontAndBackGroups[i].first == -9;
            p.pospagefrontgrouppages = c.frontAndBackGroups[i].first;
            p.pospagebackgrouppages = c.frontAndBackGroups[i].second;
        }
        EXPECT_EQ(impo.m.GetStartPageGroup(), c.expected);
    }

    // Without page groups the answer is 0.
    Impo impo(Kind::NUp, 1, 1, false, Expert);
    impo.m.positions[0].pospagefrontgrouppages = -1;
    impo.m.positions[0].pospagebackgrouppages = -1;
    EXPECT_EQ(impo.m.GetStartPageGroup(), 0);
}

TEST(Numbering, BacksDerivedFromFronts)
{
    // A side counts as missing when its slot or its group is negative; it is then derived from the
    // other side, and a valid front wins over a back already there. For n-up and booklets the
    // partner slot is the other one of an even and odd pair: 4 gives 5, and 5 gives 4. A calendar
    // keeps the slot and flips the end, so front 3 from the end gives back 3 from the start. N-up
    // clears the from-end flag of the back, while a booklet copies the front's.
    struct Case
    {
        const char* name;
        Kind kind;
        bool bind, autoFill;
        // front slot, front group, front from end, back slot, back group,
        // back from end
        int in[6];
        int out[6];
    } cases[] = {
        {"n-up even", Kind::NUp, true, false, {4, 2, 1, -1, -1, 1}, {4, 2, 1, 5, 2, 0}},
        {"n-up odd", Kind::NUp, false, true, {5, 2, 0, -1, -1, 0}, {5, 2, 0, 4, 2, 0}},
        {"booklet keeps the end",
         Kind::Booklet,
         true,
         true,
         {2, 1, 1, 9, 9, 0},
         {2, 1, 1, 3, 1, 1}},
        {"calendar other end",
         Kind::Calendar,
         true,
         false,
         {3, 0, 1, -1, -1, 1},
         {3, 0, 1, 3, 0, 0}},
        {"front from back", Kind::NUp, true, false, {-1, 0, 0, 7, 3, 0}, {6, 3, 0, 7, 3, 0}},
        {"calendar front from back",
         Kind::Calendar,
         true,
         false,
         {2, -1, 0, 4, 1, 1},
         {4, 1, 0, 4, 1, 1}},
        {"not bound", Kind::NUp, false, false, {4, 2, 0, -1, -1, 0}, {4, 2, 0, -1, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, 1, 1, false, Expert);
        // Either switch is enough to tie the two sides together; the cases set one, both or
        // neither.
        impo.m.bindfrontback = c.bind;
        impo.m.autofillpos = c.autoFill;
        Pozice& p = impo.m.positions[0];
        p.pospagefront = c.in[0];
        p.pospagefrontgrouppages = c.in[1];
        p.posfrontfromend = c.in[2] != 0;
        p.pospageback = c.in[3];
        p.pospagebackgrouppages = c.in[4];
        p.posbackfromend = c.in[5] != 0;
        impo.m.DeriveBackPages();
        const int got[6] = {p.pospagefront, p.pospagefrontgrouppages, p.posfrontfromend ? 1 : 0,
                            p.pospageback,  p.pospagebackgrouppages,  p.posbackfromend ? 1 : 0};
        EXPECT_EQ(std::vector<int>(got, got + 6), std::vector<int>(c.out, c.out + 6));
    }

    // One-sided layouts and blank positions keep what they have.
    Impo oneSided(Kind::NUp, 1, 2, true, Expert);
    // Slot and group are valid here, so it is the one-sided layout that keeps the back from being
    // derived.
    oneSided.m.positions[0].pospagefront = 0;
    oneSided.m.positions[0].pospagefrontgrouppages = 0;
    oneSided.m.DeriveBackPages();
    EXPECT_EQ(oneSided.m.positions[0].pospageback, Untouched);
    Impo blank(Kind::NUp, 1, 1, false, Expert);
    blank.m.positions[0].blank = true;
    blank.m.positions[0].pospagefront = 0;
    blank.m.positions[0].pospagefrontgrouppages = 0;
    blank.m.DeriveBackPages();
    EXPECT_EQ(blank.m.positions[0].pospageback, Untouched);
}

TEST(Numbering, SpreadDirectionOfANumberedBooklet)
{
    // Pairs are vertical when the two cells of a spread share a column. The variant codes settle
    // this themselves, 5 across and 6 down. In "narrow turn" the two columns are already mirror
    // cells of each other, so a spread can only run down.
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        int firstPage, workTurn, cornerRotation;
        bool vertical;
    } cases[] = {
        {"4 upright", Kind::Booklet, 2, 4, false, 4, 4, 0, true},
        {"4 upside down", Kind::Booklet, 2, 4, false, 4, 4, 2, false},
        {"32 upright", Kind::Booklet, 2, 4, false, 32, 4, 0, false},
        {"32 on its side", Kind::Booklet, 2, 4, false, 32, 4, 1, true},
        {"variant across", Kind::Booklet, 2, 4, false, 5, 4, 0, false},
        {"variant down", Kind::Booklet, 4, 2, false, 6, 4, 0, true},
        // Narrow grids with work-and-turn leave no room across.
        {"narrow turn", Kind::Booklet, 4, 2, true, 4, 2, 0, true},
        {"n-up", Kind::NUp, 2, 4, false, 4, 4, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, Expert);
        impo.m.firstpage = c.firstPage;
        impo.m.workturn = c.workTurn;
        impo.m.GetPositionForCode(c.firstPage & ~3).SetRotation(c.cornerRotation);
        // Numbering comes before the question because it may rewrite the codes set above.
        impo.m.NumberPositions(0, Expert);
        EXPECT_EQ(impo.m.ArePairsVertical(), c.vertical);
    }
}

TEST(Numbering, FirstPageFoundWhereSlotZeroLies)
{
    FakeController controller;
    // Detection leaves firstpage alone unless the advanced controls are on. The flag is static, so
    // it is not tied to the controller made above.
    FakeController::showAdvanced = true;
    // Number with each code, forget it, and find it again.
    struct Case
    {
        Kind kind;
        int rows, columns;
        int code;
    } cases[] = {
        {Kind::Booklet, 4, 4, 4},  {Kind::Booklet, 4, 4, 5},  {Kind::Booklet, 4, 4, 6},
        {Kind::Booklet, 4, 4, 8},  {Kind::Booklet, 4, 4, 9},  {Kind::Booklet, 4, 4, 10},
        {Kind::Booklet, 4, 4, 16}, {Kind::Booklet, 4, 4, 17}, {Kind::Booklet, 4, 4, 18},
        {Kind::Booklet, 4, 4, 32}, {Kind::Booklet, 4, 4, 33}, {Kind::Booklet, 4, 4, 34},
        {Kind::NUp, 3, 3, 8},      {Kind::NUp, 3, 3, 16},     {Kind::Calendar, 2, 3, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Impo impo(c.kind, c.rows, c.columns, false, Expert, &controller.services);
        impo.m.firstpage = c.code;
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        // With the code wiped, detection has only the slots to go by. For booklet code 5, the
        // front 0 lies in the cell beside the top left corner, which names 5 again.
        impo.m.firstpage = 0;
        impo.m.DetectFirstPage();
        EXPECT_EQ(impo.m.firstpage, c.code);
    }
}

TEST(Numbering, FirstPageDetectionRules)
{
    FakeController controller;
    Impo impo(Kind::NUp, 3, 5, false, Expert, &controller.services);
    // Slot 5 in all positions removes any slot 0, so the test alone decides where one lies.
    for (Pozice& p : impo.m.positions)
        p.pospagefront = p.pospageback = 5;

    // Without the advanced controls nothing is detected.
    impo.At(1, 5).pospagefront = 0;
    // 1 names no corner, so an unwanted detection would show as a change.
    impo.m.firstpage = 1;
    impo.m.DetectFirstPage();
    EXPECT_EQ(impo.m.firstpage, 1);

    FakeController::showAdvanced = true;
    impo.m.DetectFirstPage();
    // (1, 5) is the top right cell of the 3 x 5 grid, hence 8.
    EXPECT_EQ(impo.m.firstpage, 8);

    // A back slot 0 counts in a two-sided layout, and columns are scanned
    // first: (3, 1) comes before (1, 5).
    impo.At(3, 1).pospageback = 0;
    impo.m.DetectFirstPage();
    EXPECT_EQ(impo.m.firstpage, 16);

    // Slot 0 counted from the end does not start a booklet; a blank
    // position never does.
    impo.m.impotype = 1;
    impo.At(3, 1).posbackfromend = true;
    impo.At(1, 5).blank = true;
    impo.At(2, 3).pospagefront = 0;
    // No cell qualifies now, so the 16 is the answer left from the search before and not a new
    // find.
    impo.m.DetectFirstPage();
    EXPECT_EQ(impo.m.firstpage, 16) << "(2, 3) is no first-page cell";
}

TEST(Numbering, PositionsForCodes)
{
    Impo impo(Kind::NUp, 3, 4, false, Expert);
    // posshift serves only as a tag here: it holds the list index, so the returned position can be
    // identified.
    for (int i = 0; i < 12; ++i)
        impo.m.positions[static_cast<std::size_t>(i)].posshift = i;
    // The indexes belong to a 3 x 4 grid stored row by row. Code 10 is corner 8 at index 3 plus
    // the variant in its column, one row further in: 3 + 4 = 7. From the bottom left corner at
    // index 8, code 18 goes up to 8 - 4 = 4.
    const struct
    {
        int code, index;
    } cases[] = {{4, 0},  {5, 1},  {6, 4},  {8, 3},   {9, 2},   {10, 7},
                 {16, 8}, {17, 9}, {18, 4}, {32, 11}, {33, 10}, {34, 7}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(impo.m.GetPositionForCode(c.code).posshift, c.index) << c.code;
        EXPECT_EQ(impo.m.GetFirstPagePosition(c.code).posshift, c.index) << c.code;
    }
    // 7 sets both variant bits and names no cell; the query answers with a blank position rather
    // than failing.
    EXPECT_TRUE(impo.m.GetPositionForCode(7).blank);

    impo.At(1, 2).blank = true;
    EXPECT_TRUE(impo.m.GetFirstPagePosition(5).blank);
    EXPECT_EQ(impo.m.GetPositionForCode(5).posshift, 1);

    // One column: the variant beside the corner is the corner itself for
    // one query and outside the grid for the other.
    Impo narrow(Kind::NUp, 3, 1, false, Expert);
    narrow.m.positions[0].posshift = 7;
    EXPECT_EQ(narrow.m.GetPositionForCode(5).posshift, 7);
    EXPECT_TRUE(narrow.m.GetFirstPagePosition(5).blank);
    EXPECT_TRUE(narrow.m.GetFirstPagePosition(9).blank);
}

TEST(Numbering, HighestBackSlotAndSameFronts)
{
    Impo impo(Kind::NUp, 2, 2, false, Expert);
    // Four two-sided cells in group 3 carry the backs 1, 3, 5 and 7, so 7 is the highest; group 0
    // has no cell and gives -1. Blanking the last cell takes its back 7 out of the search and
    // leaves 5.
    ASSERT_TRUE(impo.m.NumberPositions(3, Expert));
    EXPECT_EQ(impo.m.GetHighestBackSlot(3), 7);
    EXPECT_EQ(impo.m.GetHighestBackSlot(0), -1);
    impo.At(2, 2).blank = true;
    EXPECT_EQ(impo.m.GetHighestBackSlot(3), 5);
    impo.m.onesided = true;
    EXPECT_EQ(impo.m.GetHighestBackSlot(3), -1);

    Impo a(Kind::Calendar, 2, 2, false, Expert);
    Impo b(Kind::Calendar, 2, 2, false, Expert);
    a.m.NumberPositions(0, Expert);
    b.m.NumberPositions(0, Expert);
    EXPECT_TRUE(a.m.HasSameFrontNumbering(b.m));
    // Only the flag differs here; the slots of both calendars stay equal.
    b.At(2, 1).posfrontfromend = true;
    EXPECT_FALSE(a.m.HasSameFrontNumbering(b.m)) << "from-end flags count for calendars";
    b.m.impotype = 0;
    // The flag is put back, which leaves front slot 9 against 2 as the difference in numbering.
    b.At(2, 1).posfrontfromend = false;
    b.At(2, 1).pospagefront = 9;
    EXPECT_FALSE(a.m.HasSameFrontNumbering(b.m));

    // Positions beyond this imposition compare as blank.
    Impo shortOne(Kind::NUp, 1, 2, false, Expert);
    Impo longOne(Kind::NUp, 1, 3, false, Expert);
    longOne.m.positions[2].blank = true;
    EXPECT_TRUE(shortOne.m.HasSameFrontNumbering(longOne.m));
    longOne.m.positions[2].blank = false;
    EXPECT_FALSE(shortOne.m.HasSameFrontNumbering(longOne.m));
}

TEST(Numbering, AutoLayoutNumbersOnlyWithAutomaticFilling)
{
    Impo impo(Kind::NUp, 2, 2, false, Expert);
    // 33 is a variant that n-up does not use, so its change to 32 shows that the numbering ran.
    impo.m.firstpage = 33;
    impo.At(1, 1).SetRotation(1);
    impo.m.UpdateAutoLayout(Expert);
    EXPECT_EQ(impo.m.firstpage, 32);
    EXPECT_EQ(GridText(impo.m), "6/7 4/5 | 2/3 0/1");
    EXPECT_EQ(impo.At(1, 1).posrotation, 0) << "no turn in force: every page upright";

    Impo manual(Kind::NUp, 2, 2, false, Expert);
    manual.m.autofillpos = false;
    // With automatic filling off, even this code stays as it is: neither codes nor slots are
    // touched.
    manual.m.firstpage = 33;
    manual.m.UpdateAutoLayout(Expert);
    EXPECT_EQ(manual.m.firstpage, 33);
    EXPECT_EQ(GridText(manual.m), "99/99 99/99 | 99/99 99/99");
}

} // namespace
