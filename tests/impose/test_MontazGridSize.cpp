/*
 * Checks changes to the size of a layout: setting a grid to given rows and columns, duplicating
 * columns, rows or free positions, and assigning a page to a position. GridDoc bundles an Impo
 * with a WindowedServices, so undo steps are recorded and messages have a window to belong to,
 * while PositionErrorCounter redirects the position error message to a counter. Many tests take a
 * copy of the Montaz before a step and compare afterwards, since a refused or half-finished step
 * must leave the layout as it was.
 */
#include "test_NumberingSupport.h"

#include "GridTestSupport.h"

#include "MontazFileServices.h"
#include "TextTable.h"

#include <string>
#include <vector>

using namespace numbering_test;
using namespace grid_test;

namespace
{

// Kept at namespace scope because the callback is a free function and receives no pointer to the
// counter object.
int gridPositionErrors = 0;
void CountGridPositionError(CProstredi*)
{
    ++gridPositionErrors;
}
int gridWindowStandIn = 0;

// The controller's side with a main window, so that messages can show.
class WindowedServices : public FakeServices
{
public:
    wxWindow* GetMainWindow() const override
    {
        // Only the address matters: it makes the pointer non-null. There is no wxWindow behind it,
        // so the code under test must not call through it.
        return reinterpret_cast<wxWindow*>(&gridWindowStandIn);
    }
};

// Counts the "MSG/POSERROR" messages a document with a main window shows.
struct PositionErrorCounter
{
    // Sets the count to zero and installs the callback. The hook is global, so an instance has to
    // live for as long as messages are to be counted.
    PositionErrorCounter()
    {
        gridPositionErrors = 0;
        MontazFileServices services;
        services.showPositionError = &CountGridPositionError;
        SetMontazFileServices(services);
    }
    // Puts default services in place, not the ones that were set before, so two counters should
    // not overlap.
    ~PositionErrorCounter() { SetMontazFileServices(MontazFileServices()); }
    // A copy would reset the global hook when destroyed, while the first object was still
    // counting.
    PositionErrorCounter(const PositionErrorCounter&) = delete;
    PositionErrorCounter& operator=(const PositionErrorCounter&) = delete;
};

// A grid imposition whose document has a controller with a main window, for
// undo steps and messages.
struct GridDoc
{
    GridDoc(int rows, int columns, bool oneSided = true, int mode = Expert)
        : f(Kind::NUp, rows, columns, oneSided, mode, &services)
    {
        NumberFronts(f.m);
    }
    // Must stay declared before f: members are built in this order and destroyed in reverse, so
    // the services exist for the whole life of the Impo that holds their address.
    WindowedServices services;
    Impo f;
};

TEST(GridSize, GrowsAndShrinksThroughTheSingleSteps)
{
    Impo f(Kind::NUp, 2, 2, true, Expert);
    NumberFronts(f.m);
    f.m.columngaps[0].value = 4;
    f.m.rowgaps[0].value = 6;
    // This cell is the source for the new corner cells, which makes it the one to show that the
    // selection is not copied along with the page.
    f.m.GetPositionAt(2, 2).selectedfront = true;

    ASSERT_TRUE(f.m.SetGridSize(3, 3, false, nullptr));
    // New rows copy the last row, new columns the last column.
    EXPECT_EQ(Pages(f.m), "1 2 2 | 3 4 4 | 3 4 4");
    EXPECT_FALSE(f.m.GetPositionAt(3, 3).selectedfront) << "new cells start unselected";
    EXPECT_TRUE(f.m.GetPositionAt(2, 2).selectedfront);
    EXPECT_EQ(f.m.columngaps.GetCount(), 2u);
    EXPECT_EQ(f.m.columngaps[1].value, 4);
    EXPECT_EQ(f.m.rowgaps[1].value, 6);

    // Set by hand, because the resize above changed the layout; only from true can the next check
    // show that an unchanged size leaves the flag alone.
    f.m.layoutvalid = true;
    ASSERT_TRUE(f.m.SetGridSize(3, 3, false, nullptr));
    EXPECT_TRUE(f.m.layoutvalid) << "the same size changes nothing";

    // Shrinks by two rows and one column in one call. Gaps go with their lines, so one row has no
    // row gap and two columns have one.
    ASSERT_TRUE(f.m.SetGridSize(1, 2, false, nullptr));
    EXPECT_FALSE(f.m.layoutvalid);
    EXPECT_EQ(Pages(f.m), "1 2");
    EXPECT_EQ(f.m.rowgaps.GetCount(), 0u);
    EXPECT_EQ(f.m.columngaps.GetCount(), 1u);
}

TEST(GridSize, AModelGivesBackTheRowsAndColumnsItHad)
{
    Impo f(Kind::NUp, 3, 3, true, Expert);
    NumberFronts(f.m);
    f.m.columngaps[0].value = 4;
    f.m.columngaps[1].value = 9;
    f.m.rowgaps[0].value = 2;
    f.m.rowgaps[1].value = 7;
    // Copied before the shrink to 1 x 1, which discards the four gaps and all pages but the first.
    const Montaz model = f.m;

    ASSERT_TRUE(f.m.SetGridSize(1, 1, false, nullptr));
    // Growing back goes line by line, and each new line takes its pages and gap from the model.
    // Without it the grid would be filled with copies of page 1. The cast is needed because the
    // parameter is a pointer to non-const.
    ASSERT_TRUE(f.m.SetGridSize(3, 3, false, const_cast<Montaz*>(&model)));
    EXPECT_EQ(Pages(f.m), "1 2 3 | 4 5 6 | 7 8 9");
    EXPECT_EQ(f.m.columngaps[0].value, 4);
    EXPECT_EQ(f.m.columngaps[1].value, 9);
    EXPECT_EQ(f.m.rowgaps[0].value, 2);
    EXPECT_EQ(f.m.rowgaps[1].value, 7);
}

TEST(GridSize, RefusedSizesChangeNothing)
{
    Impo f(Kind::NUp, 2, 3, true, Expert);
    NumberFronts(f.m);
    const Montaz before = f.m;
    struct Case
    {
        const char* name;
        unsigned rows, columns;
        bool freeLayout;
    };
    // The total is limited to 2000, and 41 x 50 gives 2050. The cases with 1001 lines have only
    // 1001 positions, so it is a separate limit on each axis that refuses them.
    const Case cases[] = {
        {"2001 positions", 41, 50, false},
        {"1001 rows", 1001, 1, false},
        {"1001 columns", 1, 1001, false},
        {"no rows", 0, 3, false},
        {"free layout", 2, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.m.freemode = c.freeLayout;
        Montaz expected = before;
        // The test itself changes this flag, so the expected copy needs the same value before the
        // comparison.
        expected.freemode = c.freeLayout;
        EXPECT_FALSE(f.m.SetGridSize(c.rows, c.columns, false, nullptr));
        EXPECT_TRUE(f.m.IsEqual(expected));
        EXPECT_EQ(Pages(f.m), Pages(before));
    }
    f.m.freemode = false;
    EXPECT_TRUE(f.m.SetGridSize(40, 50, false, nullptr)) << "2000 positions are allowed";
    EXPECT_EQ(f.m.GetPositionCount(), 2000u);
}

TEST(GridSize, DuplicatingColumnsAndRows)
{
    struct Case
    {
        const char* name;
        bool columns;
        int rows, cols;
        std::vector<int> selected; // list indices selected on the front
        const char* pages;
    };
    // Without a selection the whole grid is copied as one block behind its end. With one, each run
    // of neighbours is copied right after itself: selecting indices 1 and 2 of 1 2 3 4 gives 1 2
    // 3, then 2 3, then 4.
    const Case cases[] = {
        {"no column selected: all, in order", true, 2, 3, {}, "1 2 3 1 2 3 | 4 5 6 4 5 6"},
        {"a run of two columns after itself", true, 1, 4, {1, 2}, "1 2 3 2 3 4"},
        {"two runs", true, 1, 4, {0, 2}, "1 1 2 3 3 4"},
        {"a selected row", false, 3, 1, {1}, "1 | 2 | 2 | 3"},
        {"no row selected", false, 2, 1, {}, "1 | 2 | 1 | 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridDoc d(c.rows, c.cols);
        // The indices work for columns because the cases with selected columns have one row, and
        // for rows because the case with a selected row has one column.
        for (int i : c.selected)
            d.f.m.positions[static_cast<std::size_t>(i)].selectedfront = true;
        d.f.m.autofillpos = d.f.m.autorowcols = true;
        ASSERT_TRUE(c.columns ? d.f.m.DuplicateColumns() : d.f.m.DuplicateRows());
        EXPECT_EQ(Pages(d.f.m), c.pages);
        EXPECT_FALSE(d.f.m.autofillpos);
        EXPECT_FALSE(d.f.m.autorowcols);
        EXPECT_EQ(d.services.undoSteps,
                  std::vector<std::string>{
                      GetText(c.columns ? TXT_UNDO_DUPLCOL : TXT_UNDO_DUPLROW).ToStdString()});
    }

    // The quick mode keeps the automatic layout.
    GridDoc quick(1, 2, true, Quick);
    quick.f.m.autofillpos = quick.f.m.autorowcols = true;
    ASSERT_TRUE(quick.f.m.DuplicateColumns());
    EXPECT_TRUE(quick.f.m.autofillpos);
    EXPECT_TRUE(quick.f.m.autorowcols);
}

TEST(GridSize, DuplicationWithinAndBeyondTheGridLimits)
{
    PositionErrorCounter errors;
    struct Case
    {
        const char* name;
        int rows, columns;
        std::vector<unsigned> selectedColumns;
        bool accepted;
        unsigned positions;
    };
    // One more column gives 20 x 51 = 1020, which fits, but 40 x 51 = 2040 does not. In the last
    // case 40 x 49 = 1960 grows to 2000 and would then need 2040.
    const Case cases[] = {
        {"20 x 51", 20, 50, {1}, true, 1020},
        {"40 x 51 is above 2000", 40, 50, {1}, false, 2000},
        // The first copy reaches 40 x 50; the second would pass the limit,
        // and the first must go again.
        {"fails part-way", 40, 49, {1, 2}, false, 1960},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridDoc d(c.rows, c.columns);
        for (unsigned column : c.selectedColumns)
            d.f.m.GetPositionAt(1, column).selectedfront = true;
        // Both flags are set before the copy is taken, so a refused duplication has to leave them
        // true to match it.
        d.f.m.autofillpos = true;
        d.f.m.layoutvalid = true;
        const Montaz before = d.f.m;
        // The counter object spans all the cases, so the count is reset here for each one.
        gridPositionErrors = 0;

        EXPECT_EQ(d.f.m.DuplicateColumns(), c.accepted);
        EXPECT_EQ(d.f.m.GetPositionCount(), c.positions);
        if (!c.accepted)
        {
            EXPECT_TRUE(d.f.m.IsEqual(before));
            EXPECT_EQ(Pages(d.f.m), Pages(before));
            EXPECT_EQ(d.f.m.columngaps.GetCount(), before.columngaps.GetCount());
            EXPECT_TRUE(d.f.m.autofillpos) << "a refused duplication switches nothing off";
            EXPECT_TRUE(d.f.m.layoutvalid);
            EXPECT_TRUE(d.services.undoSteps.empty());
            EXPECT_EQ(gridPositionErrors, 1);
        }
        else
        {
            EXPECT_EQ(d.services.undoSteps.size(), 1u);
            EXPECT_EQ(gridPositionErrors, 0);
        }
    }
}

TEST(GridSize, DuplicatingFreePositions)
{
    // Two positions side by side, 50 x 30 at x 10 and 70, with bleeds of 3
    // on a one-sided free layout: the selection spans 110, so each copy
    // moves 110 + gap 5 + 2 x 3 = 121.
    Impo f(Kind::NUp, 1, 2, true, Expert);
    f.m.freemode = true;
    for (unsigned i = 0; i < 2; ++i)
    {
        Pozice& p = f.m.positions[i];
        p.posleft = 10 + 60 * i;
        p.postop = 10;
        p.poswidth = 50;
        p.posheight = 30;
        p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 3;
        p.pospagefront = static_cast<int>(i) + 1;
        p.selectedfront = true;
        // Called last, after the position, size and bleed fields have their values, so that the
        // bleed rectangle matches them.
        p.UpdateBleedRect();
    }
    f.m.currentposition = 1;
    // Asks for two horizontal copies with a gap of 5 and with the bleeds added to the step.
    ASSERT_TRUE(f.m.DuplicatePositions(true, 5, true, false, 2));
    ASSERT_EQ(f.m.GetPositionCount(), 6u);
    // The originals stay at 10 and 70. The first copies add 121, giving 131 and 191, and the
    // second add 242, giving 252 and 312.
    const double lefts[] = {10, 70, 131, 191, 252, 312};
    for (unsigned i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(f.m.positions[i].posleft, lefts[i]);
        EXPECT_EQ(f.m.positions[i].postop, 10);
        EXPECT_EQ(f.m.positions[i].pospagefront, static_cast<int>(i % 2) + 1);
        // Only the last copies stay selected, to be copied on next time.
        EXPECT_EQ(f.m.positions[i].selectedfront, i >= 4);
    }
    // It pointed at position 1 before; duplication leaves no current position.
    EXPECT_EQ(f.m.currentposition, -1);

    // Vertically without bleeds: the step is the height and the gap.
    Impo g(Kind::NUp, 1, 1, true, Expert);
    g.m.freemode = true;
    g.m.positions[0].posleft = 10;
    g.m.positions[0].postop = 10;
    g.m.positions[0].poswidth = 50;
    g.m.positions[0].posheight = 30;
    ASSERT_TRUE(g.m.DuplicatePositions(false, 2, false, false, 1));
    ASSERT_EQ(g.m.GetPositionCount(), 2u);
    // The start 10 plus the height 30 and the gap 2 gives 42, while the left edge stays at 10.
    EXPECT_EQ(g.m.positions[1].postop, 42);
    EXPECT_EQ(g.m.positions[1].posleft, 10);

    // A grid takes its copies as whole rows and columns only.
    Impo grid(Kind::NUp, 1, 2, true, Expert);
    // This Impo keeps its grid layout, so DuplicatePositions refuses and leaves it equal to the
    // copy.
    const Montaz before = grid.m;
    EXPECT_FALSE(grid.m.DuplicatePositions(true, 0, false, false, 1));
    EXPECT_TRUE(grid.m.IsEqual(before));
}

TEST(GridSize, FreeDuplicationOnTheBackGoesLeft)
{
    GridDoc d(1, 1, false);
    Montaz& m = d.f.m;
    m.freemode = true;
    Pozice& p = m.positions[0];
    p.posleft = 200;
    p.postop = 10;
    p.poswidth = 50;
    p.posheight = 30;
    p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 2;
    p.selectedback = true;
    p.UpdateBleedRect();
    // In a free layout DuplicateColumns copies the selected positions and records the undo text
    // for positions, not the one for columns.
    ASSERT_TRUE(m.DuplicateColumns());
    ASSERT_EQ(m.GetPositionCount(), 2u);
    // The step is the width 50 plus a bleed of 2 on both sides, 54 in all, and is subtracted
    // because the selection is on the back: 200 becomes 146.
    EXPECT_DOUBLE_EQ(m.positions[1].posleft, 200 - (50 + 2 * 2));
    EXPECT_EQ(d.services.undoSteps,
              std::vector<std::string>{GetText(TXT_UNDO_DUPLPOS).ToStdString()});
}

TEST(GridSize, FreeDuplicationThatFailsPartWayChangesNothing)
{
    PositionErrorCounter errors;
    // 700 positions copied three times: the first round reaches 1400, the
    // second would pass 2000, so the first round must go again.
    GridDoc d(1, 1);
    Montaz& m = d.f.m;
    m.freemode = true;
    // Removes the position that came with the 1 x 1 layout, so the count starts at exactly 700.
    m.positions.Clear();
    for (int i = 0; i < 700; ++i)
    {
        Pozice p;
        // Places 35 positions in a line, 20 apart and 15 wide, which gives 20 lines: position 36
        // has remainder 1 and quotient 1, so it lies at 30, 30.
        p.posleft = 10 + 20 * (i % 35);
        p.postop = 10 + 20 * (i / 35);
        p.poswidth = p.posheight = 15;
        p.UpdateBleedRect();
        m.positions.Add(p);
    }
    m.layoutvalid = true;
    const Montaz before = m;
    // Nothing is selected, so all 700 positions are copied in each round. The second round would
    // need 2100.
    EXPECT_FALSE(m.DuplicatePositions(false, 0, false, false, 3));
    EXPECT_EQ(m.GetPositionCount(), 700u);
    EXPECT_TRUE(m.IsEqual(before));
    EXPECT_TRUE(m.layoutvalid);
    EXPECT_EQ(gridPositionErrors, 1);
}

TEST(GridSize, SetPositionPage)
{
    struct Case
    {
        const char* name;
        int mode;
        bool keepAuto;
        bool autoAfter;
    };
    const Case cases[] = {
        {"expert", Expert, false, false},
        {"expert keeping the automatic layout", Expert, true, true},
        {"quick mode keeps it", Quick, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo f(Kind::NUp, 1, 2, false, c.mode);
        f.m.autofillpos = f.m.autorowcols = true;
        f.m.layoutvalid = true;
        // The arguments are the index in the positions list from 0, the page group, the page,
        // whether the back is meant, and whether to keep the automatic layout.
        f.m.SetPositionPage(1, 3, 7, true, c.keepAuto);
        EXPECT_EQ(f.m.positions[1].pospageback, 7);
        EXPECT_EQ(f.m.positions[1].pospagebackgrouppages, 3);
        EXPECT_EQ(f.m.lastpagegroup, 3);
        EXPECT_FALSE(f.m.layoutvalid);
        EXPECT_EQ(f.m.autofillpos, c.autoAfter);
        EXPECT_EQ(f.m.autorowcols, c.autoAfter);

        // Asks to keep the automatic layout, and writes group 2 and page 5 to the front of the
        // first position.
        f.m.SetPositionPage(0, 2, 5, false, true);
        EXPECT_EQ(f.m.positions[0].pospagefront, 5);
        EXPECT_EQ(f.m.positions[0].pospagefrontgrouppages, 2);

        const Montaz before = f.m;
        // Two positions have the indices 0 and 1, so 2 is the first one outside. An accepted call
        // in expert mode would switch the automatic flags off here, so the comparison shows that
        // the index is checked before anything is written.
        f.m.SetPositionPage(2, 1, 1, false, false);
        EXPECT_TRUE(f.m.IsEqual(before)) << "a position that does not exist";
    }
}

} // namespace
