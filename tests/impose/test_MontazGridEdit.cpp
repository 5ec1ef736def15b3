/*
 * Exercises the editing steps of Montaz on small layouts: inserting and deleting columns and rows,
 * spreading space, counting distinct pages, and choosing the current sheet and layout kind. A
 * typical test builds an Impo, numbers its positions with FillGrid, sets gaps by hand, runs a step
 * and compares pages and gaps as short strings in which a bar separates rows. The step calls count
 * columns and rows from 1, while the positions list counts from 0, row by row. Where a
 * FakeServices object is passed in, it collects the texts of the undo steps.
 */
#include "test_NumberingSupport.h"

#include "GridTestSupport.h"

#include "TextTable.h"

#include <functional>
#include <string>
#include <vector>

using namespace numbering_test;
using namespace grid_test;

namespace
{

// A grid whose positions show pages 1, 2, 3 ... row by row, each w x h,
// laid out from (0, 0) with the gaps 3 apart.
void FillGrid(Montaz& m, double w, double h)
{
    // The spacing of 3 is fixed and does not come from columngaps or rowgaps, so a test can set
    // other gap values and tell which of the two a step worked with.
    for (int r = 0; r < m.rowscount; ++r)
        for (int c = 0; c < m.columnscount; ++c)
        {
            Pozice& p = m.positions[static_cast<std::size_t>(r * m.columnscount + c)];
            // In a 2 x 3 grid the first cell of the second row has r = 1 and c = 0, so it gets
            // page 1 * 3 + 0 + 1 = 4.
            p.pospagefront = r * m.columnscount + c + 1;
            p.pospagefrontgrouppages = 0;
            p.poswidth = w;
            p.posheight = h;
            p.posleft = c * (w + 3);
            p.postop = r * (h + 3);
        }
}

// Looks the text up by its key, so the expected undo steps follow the text table instead of
// repeating its wording.
std::string UndoText(int key)
{
    return GetText(key).ToStdString();
}

TEST(GridEdit, InsertColumnCopiesTheSourceAndTheGapBeforeIt)
{
    Impo f(Kind::NUp, 2, 3, true, Expert);
    FillGrid(f.m, 30, 20);
    // Both values differ from the 3 used by FillGrid. The expected gaps 4 7 7 then show that the
    // new gap repeats the 7 before source column 3, not the 4.
    f.m.columngaps[0].value = 4;
    f.m.columngaps[1].value = 7;
    // The copy takes its width from here, not from its source: column 4 comes out 40 wide while
    // column 3 stays at 30.
    f.m.lastcolumnwidth = 40;

    // The first argument is the column to copy, the second the column after which the copy goes,
    // and the third an optional model grid.
    ASSERT_TRUE(f.m.InsertColumn(3, 3, nullptr));
    EXPECT_EQ(f.m.columnscount, 4);
    EXPECT_EQ(Pages(f.m), "1 2 3 3 | 4 5 6 6");
    EXPECT_EQ(GapValues(f.m.columngaps), "4 7 7");
    for (unsigned r = 1; r <= 2; ++r)
    {
        EXPECT_EQ(f.m.GetPositionAt(r, 4).poswidth, 40);
        EXPECT_EQ(f.m.GetPositionAt(r, 3).poswidth, 30);
        // Column 3 starts at 66; the copy follows past the 7 gap.
        EXPECT_EQ(f.m.GetPositionAt(r, 4).posleft, 66 + 30 + 7);
    }
    EXPECT_FALSE(f.m.layoutvalid);

    // Inserted in the middle: the columns after it move right.
    Impo g(Kind::NUp, 1, 3, true, Expert);
    FillGrid(g.m, 30, 20);
    // Column 1 has no gap before it, so the copy takes the 4 that follows it, which turns 4 7 into
    // 4 4 7.
    g.m.columngaps[0].value = 4;
    g.m.columngaps[1].value = 7;
    ASSERT_TRUE(g.m.InsertColumn(1, 1, nullptr));
    EXPECT_EQ(Pages(g.m), "1 1 2 3");
    EXPECT_EQ(GapValues(g.m.columngaps), "4 4 7");
    // The copy sits 30 + 4 after column 1; columns 2 and 3 (laid out 3
    // apart at 33 and 66) move right by the copy and its gap, 34.
    EXPECT_EQ(g.m.GetPositionAt(1, 2).posleft, 34);
    EXPECT_EQ(g.m.GetPositionAt(1, 3).posleft, 33 + 34);
    EXPECT_EQ(g.m.GetPositionAt(1, 4).posleft, 66 + 34);
}

TEST(GridEdit, InsertRowCopiesTheSourceRow)
{
    Impo f(Kind::NUp, 2, 2, true, Expert);
    FillGrid(f.m, 30, 20);
    f.m.rowgaps[0].value = 5;
    // The row counterpart of lastcolumnwidth. The copy is 25 high although its source is 20, so
    // the row below must move by 25 + 5 = 30, from 23 to 53.
    f.m.lastrowheight = 25;
    ASSERT_TRUE(f.m.InsertRow(1, 1, nullptr));
    EXPECT_EQ(Pages(f.m), "1 2 | 1 2 | 3 4");
    EXPECT_EQ(GapValues(f.m.rowgaps), "5 5");
    EXPECT_EQ(f.m.GetPositionAt(2, 1).posheight, 25);
    EXPECT_EQ(f.m.GetPositionAt(2, 2).postop, 20 + 5);
    // The old second row moved down by the new row and its gap.
    EXPECT_EQ(f.m.GetPositionAt(3, 1).postop, 23 + 25 + 5);
}

TEST(GridEdit, FirstGapOfAOneLineGrid)
{
    struct Case
    {
        const char* name;
        Mezery gapTemplate;
        const char* gaps;
    };
    // A single column has no gap to copy, so the first gap must come from the template. Only the
    // user-locked template hands on its 6 together with the lock; the other two leave a gap of 0.
    const Case cases[] = {
        {"user-locked template", Mezery(6, true), "6L"},
        {"unlocked template", Mezery(6, false), "0"},
        {"template locked by the booklet logic", Mezery(6, true, true), "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo f(Kind::NUp, 1, 1, true, Expert);
        f.m.columngaptemplate = c.gapTemplate;
        ASSERT_TRUE(f.m.InsertColumn(1, 1, nullptr));
        EXPECT_EQ(GapValues(f.m.columngaps), c.gaps);
    }
}

TEST(GridEdit, AModelGivesBackTheColumnItHad)
{
    Impo f(Kind::NUp, 2, 3, true, Expert);
    FillGrid(f.m, 30, 20);
    f.m.columngaps[0].value = 4;
    f.m.columngaps[1].value = 9;
    // A copy taken before the deletion, so it still holds column 3 and the gap of 9 after the grid
    // has lost them.
    const Montaz model = f.m;

    ASSERT_TRUE(f.m.DeleteColumn(3));
    EXPECT_EQ(Pages(f.m), "1 2 | 4 5");
    // The source is column 2, yet the result shows pages 3 and 6 and the gap 9, because the
    // model's column after the source is used. A plain copy of column 2 would show 2 and 5.
    ASSERT_TRUE(f.m.InsertColumn(2, 2, &model));
    EXPECT_EQ(Pages(f.m), "1 2 3 | 4 5 6");
    EXPECT_EQ(GapValues(f.m.columngaps), "4 9");

    // Where the model has a blank cell after the source, its cell at the
    // source stands in; without either the own column is copied.
    Montaz blankModel = model;
    // Only the cell in row 1 is made blank. The choice is made cell by cell: row 1 falls back to
    // page 2 from the model's column 2, while row 2 still gets page 6 from its column 3.
    blankModel.GetPositionAt(1, 3).blank = true;
    ASSERT_TRUE(f.m.DeleteColumn(3));
    ASSERT_TRUE(f.m.InsertColumn(2, 2, &blankModel));
    EXPECT_EQ(Pages(f.m), "1 2 2 | 4 5 6");
}

TEST(GridEdit, DeletingAColumnRemovesTheGapBeforeIt)
{
    // The gap before the column goes; for the first column the gap after it.
    struct Case
    {
        unsigned column;
        const char* pages;
        const char* gaps;
    };
    // The gaps start as 4 and 8. Deleting column 1 or 2 removes the 4 and leaves 8; deleting
    // column 3 removes the 8 and leaves 4.
    for (const Case& c : {Case{1, "2 3 | 5 6", "8"}, Case{2, "1 3 | 4 6", "8"},
                          Case{3, "1 2 | 4 5", "4"}})
    {
        SCOPED_TRACE(c.column);
        Impo f(Kind::NUp, 2, 3, true, Expert);
        FillGrid(f.m, 30, 20);
        f.m.columngaps[0].value = 4;
        f.m.columngaps[1].value = 8;
        f.m.autosizepos = false;
        ASSERT_TRUE(f.m.DeleteColumn(c.column));
        EXPECT_EQ(Pages(f.m), c.pages);
        EXPECT_EQ(GapValues(f.m.columngaps), c.gaps);
        // This holds for column 3 as well, where the 8 itself is removed from the grid, so the
        // template has to take the value before the gap goes.
        EXPECT_EQ(f.m.columngaptemplate.value, 8) << "the template keeps the last gap";
        // The width is remembered because a later insert gives it to the new column.
        EXPECT_EQ(f.m.lastcolumnwidth, 30);
    }

    // Rows follow the same rule: the first row has no gap before it, so the 4 after it goes and
    // the 8 stays.
    Impo rows(Kind::NUp, 3, 1, true, Expert);
    FillGrid(rows.m, 30, 20);
    rows.m.rowgaps[0].value = 4;
    rows.m.rowgaps[1].value = 8;
    ASSERT_TRUE(rows.m.DeleteRow(1));
    EXPECT_EQ(Pages(rows.m), "2 | 3");
    EXPECT_EQ(GapValues(rows.m.rowgaps), "8");
}

TEST(GridEdit, RefusedStepsChangeNothing)
{
    // Several cases share this grid, which works only because a refused step leaves it as it was.
    // With 2 rows and 2 columns, 0 and 3 are the nearest numbers outside the valid range.
    Impo f(Kind::NUp, 2, 2, true, Expert);
    FillGrid(f.m, 30, 20);
    Impo single(Kind::NUp, 1, 1, true, Expert);
    Impo freeLayout(Kind::NUp, 2, 2, true, Expert);
    freeLayout.m.freemode = true;
    struct Case
    {
        const char* name;
        // A reference, so the step acts on the grid declared above and not on a copy kept in the
        // table.
        Montaz& m;
        std::function<bool(Montaz&)> step;
    };
    const Case cases[] = {
        {"free layout insert", freeLayout.m, [](Montaz& m) { return m.InsertColumn(1, 1, nullptr); }},
        {"free layout delete", freeLayout.m, [](Montaz& m) { return m.DeleteRow(1); }},
        {"column 0", f.m, [](Montaz& m) { return m.DeleteColumn(0); }},
        {"column beyond", f.m, [](Montaz& m) { return m.DeleteColumn(3); }},
        {"source beyond", f.m, [](Montaz& m) { return m.InsertColumn(3, 1, nullptr); }},
        {"at beyond", f.m, [](Montaz& m) { return m.InsertRow(1, 3, nullptr); }},
        {"last column", single.m, [](Montaz& m) { return m.DeleteColumn(1); }},
        {"last row", single.m, [](Montaz& m) { return m.DeleteRow(1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A full copy taken just before the step, so the comparison covers whatever IsEqual looks
        // at and not just the pages.
        const Montaz before = c.m;
        EXPECT_FALSE(c.step(c.m));
        EXPECT_TRUE(c.m.IsEqual(before));
    }
}

TEST(GridEdit, DeletingTheLastColumnGivesBackTheBleedCutByItsGap)
{
    for (bool oneAutomatic : {false, true})
    {
        SCOPED_TRACE(oneAutomatic ? "a position on automatic bleed" : "no automatic bleed");
        Impo f(Kind::NUp, 1, 3, true, Expert);
        FillGrid(f.m, 30, 20);
        // The automatic bleed is switched off for the grid and for each position, so the flag set
        // from the loop variable is the only one left on.
        f.m.autobleed = false;
        for (Pozice& p : f.m.positions)
            p.posautobleed = false;
        // The automatic position is the first one, not the neighbour of the deleted column. It
        // still keeps the neighbour's bleed at 2, so one such position anywhere is enough to stop
        // the adjustment.
        f.m.positions[0].posautobleed = oneAutomatic;
        f.m.columngaps[0].value = 6;
        f.m.columngaps[1].value = 4;
        // Column 2 becomes the outer column once column 3 is gone. No gap limits its right bleed
        // any more, so it grows from 2 to the grid's full 3.
        f.m.bleedright = 3;
        f.m.positions[1].posbleedright = 2; // half the gap that goes
        f.m.positions[0].posbleedright = 2; // not beside the deleted column
        ASSERT_TRUE(f.m.DeleteColumn(3));
        EXPECT_EQ(f.m.positions[1].posbleedright, oneAutomatic ? 2 : 3);
        if (!oneAutomatic)
        {
            // The regained bleed is also stored as the position's set value and marked active, not
            // just written to posbleedright.
            EXPECT_EQ(f.m.positions[1].setbleedright, 3);
            EXPECT_TRUE(f.m.positions[1].setbleedactive);
        }
        EXPECT_EQ(f.m.positions[0].posbleedright, 2);
    }
}

TEST(GridEdit, DeletingSelectedLines)
{
    // Shared by the blocks below, so the list of undo steps must be cleared between them for each
    // block to see only its own.
    FakeServices services;
    {
        Impo f(Kind::NUp, 2, 3, true, Expert, &services);
        FillGrid(f.m, 30, 20);
        EXPECT_FALSE(f.m.DeleteSelectedColumns()) << "nothing selected";
        EXPECT_TRUE(services.undoSteps.empty());

        for (Pozice& p : f.m.positions)
            p.selectedfront = true;
        // Set beforehand so that the check after the deletion shows the step switching it off.
        f.m.autorowcols = true;
        ASSERT_TRUE(f.m.DeleteSelectedColumns());
        EXPECT_EQ(Pages(f.m), "1 | 4") << "one column stays";
        EXPECT_FALSE(f.m.autorowcols);
        // Two columns go in one call, but the whole call records a single undo step.
        EXPECT_EQ(services.undoSteps, std::vector<std::string>{UndoText(TXT_UNDO_DELECOL)});
    }
    services.undoSteps.clear();
    {
        // A back selection counts only on a two-sided layout.
        Impo f(Kind::NUp, 3, 2, false, Expert, &services);
        FillGrid(f.m, 30, 20);
        // One selected cell is enough to mark its whole row: row 2 with pages 3 and 4 goes, and 1
        // 2 | 5 6 remains.
        f.m.GetPositionAt(2, 2).selectedback = true;
        ASSERT_TRUE(f.m.DeleteSelectedRows());
        EXPECT_EQ(Pages(f.m), "1 2 | 5 6");
        f.m.onesided = true;
        f.m.GetPositionAt(1, 1).selectedback = true;
        EXPECT_FALSE(f.m.DeleteSelectedRows());
        EXPECT_FALSE(f.m.IsColumnSelected(1));
        // The refused call on the one-sided layout has added nothing, so just the step of the
        // first deletion is listed.
        EXPECT_EQ(services.undoSteps, std::vector<std::string>{UndoText(TXT_UNDO_DELEROW)});
    }
    services.undoSteps.clear();
    {
        Impo f(Kind::NUp, 1, 3, true, Expert, &services);
        FillGrid(f.m, 30, 20);
        f.m.freemode = true;
        for (Pozice& p : f.m.positions)
            p.selectedfront = true;
        // A free layout has no rows, so the call removes the selected positions one by one and
        // records a different undo text. Here the position with page 3 survives, whereas the grid
        // above kept its first column.
        ASSERT_TRUE(f.m.DeleteSelectedRows());
        ASSERT_EQ(f.m.GetPositionCount(), 1u) << "the last position stays";
        EXPECT_EQ(f.m.positions[0].pospagefront, 3);
        EXPECT_EQ(services.undoSteps,
                  std::vector<std::string>{UndoText(TXT_UNDO_POSITIONDELETE)});
    }
}

TEST(GridEdit, DistributeSpaceOverARow)
{
    struct Case
    {
        const char* name;
        double sheetWidth;
        double gap, marginLeft, marginRight;
        double expectedGap, expectedMargin;
        int expectedAlign;
    };
    // 3 positions of 60: on 210 the 30 left become 3 gaps of 10 with half a
    // gap at each edge; on 150 they do not fit, so the 28 held in margins
    // (10 + 10) and gaps (4 + 4) spread as 28 / 3, centred.
    const Case cases[] = {
        {"room left", 210, 4, 10, 10, 10, 5, 0},
        {"too wide", 150, 4, 10, 10, 28.0 / 3, 14.0 / 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeServices services;
        Impo f(Kind::NUp, 2, 3, true, Expert, &services);
        FillGrid(f.m, 60, 40);
        f.m.sheetrect.width = c.sheetWidth;
        f.m.sheetrect.height = 300;
        f.m.columngaps[0].value = f.m.columngaps[1].value = c.gap;
        f.m.impomarginleft = c.marginLeft;
        f.m.impomarginright = c.marginRight;
        f.m.impomargintop = 7;
        f.m.alignhoriz = 0;
        // This flag and the next start out true so that the checks below prove that spreading
        // turns them off.
        f.m.nullmargin = true;
        f.m.autosheetorientation = true;

        // The first argument asks for the horizontal axis, the second for the vertical. Repeating
        // the call is stable: in the wide case two gaps of 28 / 3 and two margins of 14 / 3 add up
        // to 28 again, so the second call finds nothing to change.
        ASSERT_TRUE(f.m.DistributeSpace(true, false));
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(f.m.columngaps[i].value, c.expectedGap, 1e-9);
            EXPECT_TRUE(f.m.columngaps[i].IsUserLocked());
        }
        EXPECT_NEAR(f.m.impomarginleft, c.expectedMargin, 1e-9);
        EXPECT_NEAR(f.m.impomarginright, c.expectedMargin, 1e-9);
        EXPECT_NEAR(f.m.columngaptemplate.value, c.expectedGap, 1e-9);
        EXPECT_EQ(f.m.alignhoriz, c.expectedAlign);
        EXPECT_FALSE(f.m.autgaps);
        EXPECT_FALSE(f.m.automargin);
        EXPECT_FALSE(f.m.nullmargin);
        EXPECT_FALSE(f.m.autosheetorientation);
        EXPECT_EQ(f.m.impomargintop, 7) << "the vertical axis was not asked for";

        // Already spread: nothing changes, no second undo step.
        EXPECT_FALSE(f.m.DistributeSpace(true, false));
        EXPECT_EQ(services.undoSteps,
                  std::vector<std::string>{UndoText(TXT_UNDO_DISTRIBSPACE)});
    }

    // Vertically: 2 rows of 40 on 300 leave 220, so gaps of 110.
    Impo f(Kind::NUp, 2, 3, true, Expert);
    FillGrid(f.m, 60, 40);
    f.m.sheetrect.height = 300;
    ASSERT_TRUE(f.m.DistributeSpace(false, true));
    // One gap of 110 and two margins of 55 use up the 220. The number of rows, not the number of
    // gaps, divides the space.
    EXPECT_EQ(f.m.rowgaps[0].value, 110);
    EXPECT_EQ(f.m.impomargintop, 55);
    EXPECT_EQ(f.m.impomarginbottom, 55);

    f.m.freemode = true;
    EXPECT_FALSE(f.m.DistributeSpace(true, true));
}

TEST(GridEdit, CountUniquePositions)
{
    struct Case
    {
        const char* name;
        bool oneSided;
        // Sides are counted, not positions, so two positions on a two-sided layout can give up to
        // four.
        int pages[4]; // front 1, back 1, front 2, back 2
        int expected;
        bool repeated;
    };
    const Case cases[] = {
        {"all different", false, {1, 2, 3, 4}, 4, false},
        {"both fronts show page 1", false, {1, 2, 1, 4}, 3, true},
        {"a back shows the other front", false, {1, 2, 3, 1}, 3, true},
        {"a front and its own back", false, {1, 1, 3, 4}, 3, true},
        {"all the same", false, {1, 1, 1, 1}, 1, true},
        {"one-sided ignores backs", true, {1, 1, 2, 2}, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo f(Kind::NUp, 1, 2, c.oneSided, Expert);
        for (int i = 0; i < 2; ++i)
        {
            Pozice& p = f.m.positions[static_cast<std::size_t>(i)];
            p.pospagefront = c.pages[2 * i];
            p.pospageback = c.pages[2 * i + 1];
            // Equal page groups leave the page number as the only difference between the sides.
            p.pospagefrontgrouppages = p.pospagebackgrouppages = 0;
        }
        // Must start as false for each case, because the call sets the flag on a repeat but does
        // not clear it.
        bool repeated = false;
        EXPECT_EQ(f.m.CountUniquePositions(repeated), c.expected);
        EXPECT_EQ(repeated, c.repeated);
    }

    // Blank sides are equal to each other; the flag, once set, stays.
    Impo f(Kind::NUp, 1, 2, true, Expert);
    f.m.positions[0].blank = f.m.positions[1].blank = true;
    bool repeated = false;
    EXPECT_EQ(f.m.CountUniquePositions(repeated), 1);
    EXPECT_TRUE(repeated);
    f.m.positions[0].blank = false;
    EXPECT_EQ(f.m.CountUniquePositions(repeated), 2);
    EXPECT_TRUE(repeated);

    // In a booklet a page counted from the end is another page.
    Impo booklet(Kind::Booklet, 1, 2, true, Expert);
    for (Pozice& p : booklet.m.positions)
    {
        p.pospagefront = 0;
        p.pospagefrontgrouppages = 0;
    }
    // Both positions hold page number 0 and differ in this flag alone, which is enough to count
    // them as two.
    booklet.m.positions[1].posfrontfromend = true;
    EXPECT_EQ(booklet.m.CountUniquePositions(repeated), 2);
}

TEST(GridEdit, CurrentSheetAndLayoutKind)
{
    struct Case
    {
        int current, sheets;
        int stored, clamped;
    };
    // Each case lists the current sheet, the sheet count, the stored result and the clamped
    // result. They differ only without sheets: the storing call gives 1, the clamped one 0.
    for (const Case& c : {Case{5, 3, 3, 3}, Case{0, 3, 1, 1}, Case{2, 3, 2, 2},
                          Case{5, 0, 1, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.sheets);
        Montaz m(nullptr, 1, 0, nullptr);
        m.currentsheet = c.current;
        m.sheetcount = c.sheets;
        // The clamped query has to run first, because GetCurrentSheet writes the corrected number
        // back to currentsheet.
        EXPECT_EQ(m.GetCurrentSheetClamped(), c.clamped);
        EXPECT_EQ(m.currentsheet, c.current) << "the clamped query stores nothing";
        EXPECT_EQ(m.GetCurrentSheet(), c.stored);
        EXPECT_EQ(m.currentsheet, c.stored);
    }

    // Hides, for the rest of this function, the Kind whose NUp and Booklet the other tests use.
    struct Kind
    {
        const char* name;
        int impotype, subtype, kind;
        bool invalidated;
        int subtypeAfter;
    };
    // The first case keeps impotype 1 and only resets subtype from 1 to 0. That still counts as a
    // change and invalidates the layout, so comparing impotype alone would not be enough.
    const Kind kinds[] = {
        {"calendar to booklet", 1, 1, 1, true, 0},
        {"booklet stays", 1, 0, 1, false, 0},
        {"n-up to booklet", 0, 0, 1, true, 0},
        {"booklet to n-up", 1, 0, 0, true, 0},
        {"n-up stays", 0, 0, 0, false, 0},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.name);
        Montaz m(nullptr, 1, 0, nullptr);
        m.impotype = k.impotype;
        m.subtype = k.subtype;
        m.layoutvalid = true;
        m.SetImpoType(k.kind);
        EXPECT_EQ(m.GetImpoType(), k.kind);
        EXPECT_EQ(m.layoutvalid, !k.invalidated);
        EXPECT_EQ(m.subtype, k.subtypeAfter);
    }
}

} // namespace
