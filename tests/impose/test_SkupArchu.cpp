/*
 * Drives a sheet cursor over jobs of one or more impositions and checks the groups it builds, the
 * steps it takes and the pages it counts off. Each test adds impositions through the fixture,
 * gives one sheet count per imposition, calls Init and then reads groups or walks. The position of
 * a walk lives in the test's own variables, which the cursor updates by reference, while the
 * groups, the page totals and the half mark are kept in the cursor. Where a test changes the
 * grouping of a layout, it calls Init again before it reads the groups.
 */
#include "SheetFillFixture.h"
#include "SkupArchu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class Cursor : public SheetFillTest
{
protected:
    // "first-last" per group, impositions by their index in the job.
    std::string Groups(const SkupArchu& cursor, bool folded) const
    {
        std::string text;
        const int n = folded ? cursor.GetFoldedCount() : cursor.GetGroupCount();
        for (int i = 0; i < n; ++i)
        {
            const ArchSkup& g = folded ? cursor.GetFolded(i) : cursor.GetGroup(i);
            // The separator goes before each group but the first, so a job without groups gives an
            // empty string, which the tests compare against.
            text += (i ? " " : "") + Place(g.startMontaz, g.startSheet) + "-" +
                    Place(g.endMontaz, g.endSheet);
        }
        return text;
    }

    // The imposition is found by its address. A job with one imposition leaves the index out, so
    // sheet 4 reads "4" there and "0:4" in a longer job. A pointer that is not in the job gives
    // "?", which makes the text comparison fail visibly.
    std::string Place(const Montaz* m, int sheet) const
    {
        for (std::size_t k = 0; k < impositions.size(); ++k)
            if (impositions[k].get() == m)
                return impositions.size() > 1 ? std::to_string(k) + ":" + std::to_string(sheet)
                                               : std::to_string(sheet);
        return "?";
    }

    // A two-sided 2-up booklet whose sheets fold together in fours.
    Montaz& FoldedBooklet()
    {
        Montaz& m = Add(1, 2, 1, false);
        Side(m, 0, false, 0, true);
        Side(m, 0, true, 1, true);
        Side(m, 1, false, 0);
        Side(m, 1, true, 1);
        m.foldedtogether = true;
        m.foldedtogethercount = 4;
        Pages(8, m.GetId());
        // The flags are worked out last, when the sides, the pages and the fold settings are all
        // in place. A test that changes a side afterwards has to call this again before Init.
        m.UpdateBookletFoldFlags();
        return m;
    }
};

TEST_F(Cursor, FoldedGroupsStopAtTheEndOfTheirSheetGroup)
{
    Montaz& m = FoldedBooklet();
    ASSERT_TRUE(m.IsFoldedTogetherActive());
    std::vector<int32_t> counts = {9};
    SkupArchu cursor;
    // Nine sheets in fours give 1-4 and 5-8 and leave sheet 9 as a run of its own. Sheet grouping
    // is off, so the plain list is empty while the folded one is not.
    cursor.Init(&document, &m, &counts);
    EXPECT_EQ(Groups(cursor, false), "");
    EXPECT_EQ(Groups(cursor, true), "1-4 5-8 9-9");
    EXPECT_TRUE(cursor.GetFolded(0).closed);

    m.groupssheet = true;
    m.groupssheetcount = 3;
    // A sheet group of three is shorter than a fold of four, so each folded run is cut at sheets
    // 3, 6 and 9 instead of running 1-4 over a group border.
    cursor.Init(&document, &m, &counts);
    EXPECT_EQ(Groups(cursor, false), "1-3 4-6 7-9");
    EXPECT_EQ(Groups(cursor, true), "1-3 4-6 7-9");

    // An unbalanced booklet does not fold its sheets together.
    Side(m, 1, true, -1);
    // Only this side has changed since the last check, so the empty folded list below comes from
    // the recomputed flags and not from the grouping.
    m.UpdateBookletFoldFlags();
    cursor.Init(&document, &m, &counts);
    EXPECT_EQ(Groups(cursor, true), "");
}

TEST_F(Cursor, GroupsRunOnAcrossTheJob)
{
    document.autofill = true;
    Montaz& a = Add(1, 1, 0, true);
    Montaz& b = Add(1, 1, 0, true);
    Montaz& cut = Add(1, 1, 0, true);
    cut.impocutstack = true;
    Montaz& d = Add(1, 1, 0, true);
    d.groupssheet = true;
    d.groupssheetcount = 2;
    Montaz& e = Add(1, 1, 0, true);
    e.groupssheet = true;
    e.groupssheetcount = 2;
    // One count per imposition, in job order. The three sheets of d in twos leave its third over,
    // the first sheet of e joins it as 3:3-4:1, and the other two sheets of e make 4:2-4:3.
    std::vector<int32_t> counts = {2, 0, 2, 3, 3};
    SkupArchu cursor;
    cursor.Init(&document, &a, &counts);
    // The impositions without grouping run on into one group (b has no
    // sheets); the cut stack begins its own; grouped impositions fill the
    // last group of the one before them first.
    EXPECT_EQ(Groups(cursor, false), "0:1-0:2 2:1-2:2 3:1-3:2 3:3-4:1 4:2-4:3");
    EXPECT_FALSE(cursor.GetGroup(0).closed);
    EXPECT_TRUE(cursor.GetGroup(1).startsCutStack);
    // The sheet group number is not the group's index: the ungrouped run and the cut stack both
    // give 0, and groups 2, 3 and 4 give 1, 2 and 3.
    const int numbers[] = {0, 0, 1, 2, 3};
    // Each imposition and sheet pair is the first sheet of group i. For e that is sheet 2, because
    // its sheet 1 ends the group that d began.
    const Montaz* starts[] = {&a, &cut, &d, &d, &e};
    const int sheets[] = {1, 1, 1, 3, 2};
    for (int i = 0; i < 5; ++i)
    {
        cursor.MoveTo(starts[i], sheets[i]);
        EXPECT_EQ(cursor.GetSheetGroupNumber(), numbers[i]) << i;
    }
    (void)b;
}

// A walk over three sheets without groups, and over two grouped ones.
TEST_F(Cursor, StepsForwardAndBack)
{
    Montaz& m = Add(1, 1, 0, true);
    std::vector<int32_t> counts = {3};
    SkupArchu cursor;
    cursor.Init(&document, &m, &counts);
    Montaz* place = &m;
    int sheet = 1;
    int group = 0;
    int counter = 0;
    // 0 means the step moved on, 2 that the job has ended. From sheet 1 the steps reach 2 and 3,
    // and the third leaves the sheet at 3.
    const int forward[] = {0, 0, 2};
    const int forwardSheet[] = {2, 3, 3};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, true, false, false),
                  forward[i])
            << i;
        EXPECT_EQ(sheet, forwardSheet[i]);
    }
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 0);
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 0);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 2);

    // Grouped in twos: the closed group ends the step; at sheet 1 of the
    // first group both ends are reached.
    m.groupssheet = true;
    m.groupssheetcount = 2;
    cursor.Init(&document, &m, &counts);
    sheet = 1;
    // Init has rebuilt the groups, so the cursor is put on the group holding sheet 1 before the
    // walk goes on.
    cursor.MoveTo(&m, sheet);
    EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, true, false, false), 0);
    EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, true, false, false), 1);
    EXPECT_EQ(sheet, 2);
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 0);
    // The codes add up: 1 for the end of the group and 2 for the end of the job give 3 on the very
    // first sheet.
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 3);
    sheet = 3;
    cursor.MoveTo(&m, sheet);
    // Sheet 3 opens the second group, so stepping back meets the group's end but not the job's,
    // which gives 1 alone.
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 1);
}

TEST_F(Cursor, StepsOnIntoTheNextImpositionOfTheJob)
{
    document.autofill = true;
    Montaz& a = Add(1, 1, 0, true);
    Montaz& b = Add(1, 1, 0, true);
    Montaz& c = Add(1, 1, 0, true);
    std::vector<int32_t> counts = {2, 0, 1};
    SkupArchu cursor;
    cursor.Init(&document, &a, &counts);
    Montaz* place = &a;
    // The walk starts on the last sheet of a, so a single step has to change both the imposition
    // and the sheet.
    int sheet = 2;
    int group = 0;
    int counter = 0;
    EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, true, false, false), 0);
    EXPECT_EQ(place, &c) << "the imposition without sheets is passed";
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, true, false, false), 2);
    // Going back lands on the last sheet of a, not its first, and passes b again.
    EXPECT_EQ(cursor.StepBackward(place, sheet, group, counter, false, false), 0);
    EXPECT_EQ(place, &a);
    EXPECT_EQ(sheet, 2);
    (void)b;
}

// Ten pages to lay twice: the half mark falls on the first front step
// whose page counter reaches five.
TEST_F(Cursor, HalfMarkOfARepeatFromTheBeginning)
{
    Montaz& m = Add(1, 1, 0, true);
    std::vector<int32_t> counts = {8};
    SkupArchu cursor;
    cursor.pagesTotal = 10;
    cursor.Init(&document, &m, &counts);
    m.SetRepeatPassesLeft(2);
    Montaz* place = &m;
    int sheet = 1;
    int group = 0;
    struct Step
    {
        int counter;
        bool front;
        int code;
    };
    // Counters 2 and 4 are below half of ten, and 5 on a back step does not count. The first front
    // step at 5 gives 16, and the later 6 gives 0 because the mark is already set.
    const Step steps[] = {{2, true, 0}, {4, true, 0}, {5, false, 0}, {5, true, 16}, {6, true, 0}};
    for (const Step& s : steps)
    {
        // StepForward takes the counter by reference, so each case works on a copy.
        int counter = s.counter;
        EXPECT_EQ(cursor.StepForward(place, sheet, group, counter, false, s.front, false, false),
                  s.code)
            << s.counter;
    }
    EXPECT_TRUE(cursor.HasHalfMark());
    EXPECT_EQ(cursor.halfMarkSheet, 4);

    // The next pass starts on the sheet after the half mark.
    int counter = 0;
    // With restart set, NextStart goes to the sheet after halfMarkSheet, 4 + 1 = 5, and switches
    // the flag off itself.
    bool restart = true;
    bool restarted = false;
    EXPECT_EQ(cursor.NextStart(place, sheet, group, counter, restart, 1, restarted), 0);
    EXPECT_FALSE(restart);
    EXPECT_EQ(sheet, 5);
    EXPECT_FALSE(cursor.HasHalfMark()) << "a pass start clears it";
    m.SetRepeatPassesLeft(0);
}

TEST_F(Cursor, NextStartOfACutStackWalksItsPositionGroups)
{
    Montaz& m = Add(1, 1, 0, true);
    m.impocutstack = true;
    std::vector<int32_t> counts = {1};
    SkupArchu cursor;
    cursor.Init(&document, &m, &counts);
    Montaz* place = &m;
    // Sheet 0 and group -1 stand for "before the first start". Each call then raises the group by
    // one and stays on sheet 1, giving groups 0, 1 and 2 for the three asked for, until the fourth
    // call returns 2.
    int sheet = 0;
    int group = -1;
    int counter = 0;
    bool restart = false;
    bool restarted = false;
    for (int expected = 0; expected < 3; ++expected)
    {
        ASSERT_EQ(cursor.NextStart(place, sheet, group, counter, restart, 3, restarted), 0);
        EXPECT_EQ(sheet, 1);
        EXPECT_EQ(group, expected);
        EXPECT_EQ(cursor.passStartGroup, expected);
    }
    EXPECT_EQ(cursor.NextStart(place, sheet, group, counter, restart, 3, restarted), 2);

    // An n-up layout has one pass from the very start.
    m.impocutstack = false;
    cursor.Init(&document, &m, &counts);
    // The cut stack walk left these on its last group, so they go back to the state before the
    // first start.
    sheet = 0;
    group = -1;
    EXPECT_EQ(cursor.NextStart(place, sheet, group, counter, restart, 1, restarted), 0);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(cursor.NextStart(place, sheet, group, counter, restart, 1, restarted), 1);
}

TEST_F(Cursor, ClosedGroupsDropTheirPagesWhenLeft)
{
    Montaz& m = Add(1, 1, 0, true);
    m.groupssheet = true;
    m.groupssheetcount = 2;
    std::vector<int32_t> counts = {4};
    SkupArchu cursor;
    cursor.pagesTotal = 8;
    cursor.Init(&document, &m, &counts);
    int counter = 0;
    cursor.MoveTo(&m, 1, counter);
    // Stands in for three pages laid on the first group; the counter is set to match. Moving to
    // sheet 3 leaves that group, so 8 - 3 = 5 pages remain and both counts return to 0.
    cursor.GetCurrentGroup()->pageCount = 3;
    counter = 3;
    cursor.MoveTo(&m, 3, counter);
    EXPECT_EQ(cursor.sheetGroupIndex, 1);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(cursor.pagesLeft, 5);
    EXPECT_EQ(cursor.GetGroup(0).pageCount, 0);

    // Visited sheets are told per group.
    cursor.MarkVisited(&m, 3);
    // Sheet 4 lies in the same group as sheet 3 and is still unvisited, and sheet 3 asked for
    // under group 0 is unvisited too.
    EXPECT_TRUE(cursor.IsVisited(&m, 3, 1, -1));
    EXPECT_FALSE(cursor.IsVisited(&m, 4, 1, -1));
    EXPECT_FALSE(cursor.IsVisited(&m, 3, 0, -1));
}

} // namespace
