/*
 * Steps a cursor forward and back through the sheets of a job and checks the returned code and the
 * place reached. The functions under test write the new place back into a Place, so each check
 * depends on the steps before it. Code 0 means the cursor moved, 1 that a sheet group ends there,
 * 2 that no sheet is left and 4 that a folded group has ended.
 */
#include "LayoutPass.h"
#include "SheetFillFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class LegacyCursor : public SheetFillTest
{
protected:
    struct Place
    {
        int index = 0;
        int sheet = 0;
        int groupCounter = 0;
        int foldedCounter = 0;
        Montaz* imposition = nullptr;
        bool first = true;
    };

    int Next(Place& p)
    {
        return NextLegacySheet(&document, counts, p.index, p.sheet, p.groupCounter,
                               p.foldedCounter, p.imposition, p.first);
    }
    int Prev(Place& p)
    {
        return PrevLegacySheet(&document, counts, p.index, p.sheet, p.groupCounter,
                               p.foldedCounter, p.imposition);
    }

    Odhady counts;
};

TEST_F(LegacyCursor, SheetGroupsStopTheWalkWhenFull)
{
    Montaz& m = Add(1, 1, 0, true);
    m.groupssheet = true;
    m.groupssheetcount = 2;
    counts.counts = {5};
    Place p;
    p.imposition = &m;
    // code, sheet afterwards; a new pass starts its counters at 0.
    const int expected[][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(Next(p), e[0]);
        EXPECT_EQ(p.sheet, e[1]);
    }
    EXPECT_FALSE(p.first);
    // The counter stays full after the stop, so it has to be zeroed before the next group; the
    // sheet stays at 2 and the walk goes on to 3 and 4.
    p.groupCounter = 0;
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(p.sheet, 4);
    // Walking back stops at the first sheet of the group.
    EXPECT_EQ(Prev(p), 0);
    EXPECT_EQ(p.sheet, 3);
    EXPECT_EQ(Prev(p), 1);
    EXPECT_EQ(p.sheet, 3);
    // Sheet 5 is half a group: one move succeeds, then the sheets run out before the group is
    // full, so the code is 2 and not 1.
    p.groupCounter = 0;
    p.sheet = 4;
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(p.sheet, 5);
    EXPECT_EQ(Next(p), 2) << "pages not assigned across the job: no sheet left";
}

TEST_F(LegacyCursor, WithoutGroupsTheSheetsOfOneImpositionBoundTheWalk)
{
    Montaz& m = Add(1, 1, 0, true);
    counts.counts = {2};
    Place p;
    p.imposition = &m;
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 2);
    EXPECT_EQ(p.sheet, 2);
    EXPECT_EQ(Prev(p), 0);
    EXPECT_EQ(p.sheet, 1);
    EXPECT_EQ(Prev(p), 2);
    EXPECT_EQ(p.groupCounter, 0);
}

TEST_F(LegacyCursor, AcrossTheJobTheWalkRunsOnIntoTheNextImposition)
{
    document.autofill = true;
    Montaz& a = Add(1, 1, 0, true);
    Montaz& b = Add(1, 1, 0, true);
    Montaz& c = Add(1, 1, 0, true);
    counts.counts = {1, 0, 2};
    Place p;
    p.imposition = &a;
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(p.imposition, &a);
    EXPECT_EQ(Next(p), 0) << "an imposition without sheets is passed";
    EXPECT_EQ(p.imposition, &c);
    EXPECT_EQ(p.index, 2);
    EXPECT_EQ(p.sheet, 1);

    counts.counts = {1, 2, 1};
    p = Place();
    p.imposition = &a;
    const Montaz* impositions[] = {&a, &b, &b, &c};
    const int sheets[] = {1, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(Next(p), 0) << i;
        EXPECT_EQ(p.imposition, impositions[i]) << i;
        EXPECT_EQ(p.sheet, sheets[i]) << i;
        EXPECT_EQ(p.index, i == 0 ? 0 : (i < 3 ? 1 : 2));
    }
    EXPECT_EQ(Next(p), 2);
    EXPECT_EQ(Prev(p), 0);
    EXPECT_EQ(p.imposition, &b);
    EXPECT_EQ(p.sheet, 2);
    // Setting the sheet by hand skips the step from b's second sheet to its first, so the next
    // step back leaves b for a.
    p.sheet = 1;
    EXPECT_EQ(Prev(p), 0);
    EXPECT_EQ(p.imposition, &a);
    EXPECT_EQ(Prev(p), 2);
    EXPECT_EQ(p.imposition, &a);
    EXPECT_EQ(p.index, 0);

    // A cut stack ends its own walk: with a sheet group still to come 1,
    // before its first move 2.
    b.impocutstack = true;
    // Sheet 2 is the last that counts gives b, so neither call can move. The value of first alone
    // decides the code, and c is not entered although autofill is on.
    p = Place();
    p.index = 1;
    p.imposition = &b;
    p.sheet = 2;
    EXPECT_EQ(Next(p), 2);
    p.first = false;
    EXPECT_EQ(Next(p), 1);
}

TEST_F(LegacyCursor, FoldedGroupsTurnTheWalkAtTheirEnd)
{
    Montaz& m = Add(1, 2, 1, false);
    Side(m, 0, false, 0, true);
    Side(m, 0, true, 1, true);
    Side(m, 1, false, 0);
    Side(m, 1, true, 1);
    m.foldedtogether = true;
    m.foldedtogethercount = 2;
    Pages(8, m.GetId());
    m.UpdateBookletFoldFlags();
    // The code 4 below depends on this state, so the test ends here if the fold setup did not
    // take.
    ASSERT_TRUE(m.IsFoldedTogetherActive());
    counts.counts = {4};
    Place p;
    p.imposition = &m;
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 4);
    EXPECT_EQ(p.sheet, 2);
    EXPECT_EQ(Prev(p), 0);
    EXPECT_EQ(p.sheet, 1);
    EXPECT_EQ(Prev(p), 4);
}

} // namespace
