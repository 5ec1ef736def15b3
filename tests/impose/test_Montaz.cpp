/*
 * Checks Montaz, the record of one imposition, without laying anything out: its starting values,
 * position lookup, copying and the rules that settle sheet order and work turn. The tests write
 * its fields directly and then call one query, so an expected value depends just on the fields set
 * and on the document passed to the constructor. The document matters after construction too,
 * because its mode and autofill flag are read when a query runs. The rule tests are tables, with a
 * fresh Montaz for each row so that one case leaves nothing behind for the next.
 */
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "TextTable.h"

#include <gtest/gtest.h>

namespace
{

// Googletest builds a new fixture object for each test, so a test may change the document's mode
// or autofill without putting them back. The text table is the exception: it is loaded once for
// the suite.
class MontazTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        // The literal names expected below, such as "Imposition3", need the English texts. The
        // table is built first and then filled from the file.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // A grid of rows x columns fresh positions.
    static void SetGrid(Montaz& m, int rows, int columns)
    {
        // The fields are set by hand, so nothing here checks that rows times columns agrees with
        // the positions; callers that change one must change the other.
        m.rowscount = rows;
        m.columnscount = columns;
        // A new imposition already holds one position. Without the clearing, a 2 x 3 grid would
        // end up with 7 positions instead of 6.
        m.positions.Clear();
        m.positions.Add(Pozice(), static_cast<std::size_t>(rows * columns));
    }

    // The two units differ on purpose of the checks: a length unit used where the line width unit
    // belongs shows up as a mismatch. The null controller means that marks get no owner window.
    DataProstredi document{UnitCentimetre, UnitMillimetre, nullptr};
};

TEST_F(MontazTest, NewImpositionHasItsDefaults)
{
    // A made-up address that the test only compares and does not dereference.
    wxWindow* const window = reinterpret_cast<wxWindow*>(0x1234);
    const Montaz m(&document, 17, 2, window);

    // The order index counts from 0 and the name from 1, so index 2 gives the number 3.
    EXPECT_EQ(m.GetName(), "Imposition3");
    EXPECT_EQ(m.GetId(), 17);
    EXPECT_EQ(m.orderindex, 2);
    EXPECT_EQ(m.document, &document);
    EXPECT_EQ(m.viewwindow, window);

    EXPECT_EQ(m.rowscount, 1);
    EXPECT_EQ(m.columnscount, 1);
    ASSERT_EQ(m.GetPositionCount(), 1u);
    // The one starting position has page 0 on the front (false) and -1, no page, on the back
    // (true).
    const Pozice& only = m.GetPosition(0);
    EXPECT_FALSE(only.blank);
    EXPECT_EQ(only.GetPage(false), 0);
    EXPECT_EQ(only.GetPageGroup(false), 0);
    EXPECT_EQ(only.GetPage(true), -1);
    EXPECT_EQ(only.GetPageGroup(true), -1);
    EXPECT_TRUE(only.posautobleed);

    // The sheet order of an n-up layout.
    EXPECT_EQ(m.impotype, 0);
    EXPECT_EQ(m.firstpage, 4);
    EXPECT_EQ(m.filldirection, 0);
    EXPECT_EQ(m.workturn, 4);

    // Lengths in the document's unit, line widths in its width unit.
    EXPECT_EQ(m.unit, UnitCentimetre);
    EXPECT_EQ(m.view.unit, UnitCentimetre);
    EXPECT_EQ(m.marks.units, UnitCentimetre);
    EXPECT_EQ(m.marks.unitslinewidth, UnitMillimetre);
    EXPECT_EQ(m.marks.owner, nullptr);

    EXPECT_TRUE(m.defaultposition.blank);
    // Get() answers null until Use() has been called, so a new imposition holds no fill objects.
    EXPECT_EQ(m.fillnumbers.Get(), nullptr);
    EXPECT_EQ(m.occupiedpositions.Get(), nullptr);
    EXPECT_EQ(m.alignmode.flags, 4);
    EXPECT_EQ(m.alignmode.sheet, -1);
    EXPECT_EQ(m.guidelines.GetSelected(), -1);
    EXPECT_EQ(m.sheets.GetSheetCount(), 0);
}

TEST_F(MontazTest, NameFollowsTheOrderIndex)
{
    // Index 9 also covers the step to two digits: it must give the number 10.
    for (int index : {0, 9})
    {
        const Montaz m(&document, 1, index, nullptr);
        EXPECT_EQ(m.GetName(), GetText(TXT_NEWIMPONAME) + wxString::Format("%d", index + 1));
    }
}

TEST_F(MontazTest, MarksTakeTheMainWindowOfTheDocument)
{
    // Static storage lets the lambda below name the variable without capturing it.
    static wxWindow* const window = reinterpret_cast<wxWindow*>(0x5678);
    SetControllerWindowLookup([](const CProstredi*) { return window; });
    DataProstredi withController(UnitMillimetre, UnitPoint, reinterpret_cast<CProstredi*>(0x1));
    const Montaz shown(&withController, 1, 0, nullptr);
    // The same document is changed between the two constructions. The first imposition still has
    // its window when it is checked, so the owner is settled in the constructor and does not
    // follow the flag later.
    withController.detached = true;
    const Montaz detached(&withController, 2, 0, nullptr);
    // The lookup outlives this test's objects, so it is put back to null before the test ends.
    SetControllerWindowLookup(nullptr);

    EXPECT_EQ(shown.marks.owner, window);
    EXPECT_EQ(detached.marks.owner, nullptr);
    EXPECT_EQ(shown.GetController(), reinterpret_cast<CProstredi*>(0x1));
}

TEST_F(MontazTest, MissingPositionsAnswerTheBlankRecord)
{
    Montaz m(&document, 1, 0, nullptr);
    SetGrid(m, 2, 3);
    // Position i gets front page 10 + i, so a page number read back tells which index was reached.
    for (unsigned i = 0; i < 6; ++i)
        m.GetPosition(i).pospagefront = static_cast<int>(i) + 10;

    EXPECT_EQ(m.GetPosition(5).GetPage(false), 15);
    // Index 6 is the first one past the six positions.
    EXPECT_TRUE(m.GetPosition(6).blank);
    EXPECT_EQ(m.GetPosition(6).GetPage(false), -1);
    EXPECT_EQ(m.GetPosition(6).GetPageGroup(true), -1);

    // Whatever a caller writes into the blank record does not stay.
    m.GetPosition(100).blank = false;
    m.GetPosition(100).pospagefront = 3;
    EXPECT_EQ(m.GetPosition(6).GetPage(false), -1);
    // The const reference selects the const overload, which has to give the same answers.
    const Montaz& constant = m;
    EXPECT_EQ(constant.GetPosition(6).GetPage(false), -1);

    struct Case
    {
        unsigned row, column;
        int page;
    };
    // Rows and columns count from 1 and the grid is stored row by row: row 2, column 1 is index (2
    // - 1) * 3 + 0 = 3, page 13. Row 1, column 4 would reach that same index by arithmetic alone,
    // so the column has to be checked against the grid and not just the index against the count.
    const Case cases[] = {
        {2, 1, 13}, {1, 1, 10}, {1, 3, 12}, {2, 3, 15},
        {0, 1, -1}, {1, 0, -1}, {3, 1, -1}, {1, 4, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m.GetPositionAt(c.row, c.column).GetPage(false), c.page)
            << c.row << "," << c.column;
        EXPECT_EQ(constant.GetPositionAt(c.row, c.column).GetPage(false), c.page)
            << c.row << "," << c.column;
    }

    // A grid larger than the positions held.
    m.positions.RemoveAt(4, 2);
    // Four positions are left. Row 2, column 2 is index 4, inside the 2 x 3 grid but no longer
    // held, while row 2, column 1 is index 3 and still answers.
    EXPECT_EQ(m.GetPositionAt(2, 2).GetPage(false), -1);
    EXPECT_EQ(m.GetPositionAt(2, 1).GetPage(false), 13);
}

// An imposition that went through a layout pass: gaps, guides, sheets,
// counters and fill objects all hold something.
Montaz MakeLaidOut(DataProstredi* document)
{
    Montaz m(document, 3, 0, nullptr);
    m.rowscount = 1;
    m.columnscount = 2;
    // The constructor supplied the first position; this second one completes the 1 x 2 grid.
    m.positions.Add(Pozice());
    m.positions[1].posleft = 100;
    m.columngaps.Add(Mezery(4.0, true));
    m.guidelines.Add(12.5, true);
    m.sheets.ResetAll(2);
    m.sheets.SetSheetCount(2);
    // The last argument, 6, is the page that GetPage(2, 1, false) reads back in the copy test.
    m.sheets.SetPage(2, 1, false, 3, 6);
    m.sheets.SetShift(2, 1, 0.1);
    m.prompospar.SetGroupCount(2);
    m.prompospar.entries[1].offset = 0.5;
    m.ordervariants = {1, 2};
    m.linkedmarks.Add(CustomLinked());
    m.linkedmarks[0].markId = 44;
    // Use() creates the object on first call. The fill objects are what a copy must leave behind,
    // so they need to exist here.
    m.fillnumbers.Use().Add(8);
    m.occupiedpositions.Use().stacks = 3;
    m.sheetcount = 2;
    m.layoutvalid = true;
    // A copy would lose the fill objects, so the result has to reach the caller without one; the
    // copy test asserts that they arrived.
    return m;
}

TEST_F(MontazTest, CopyIsIndependentOfItsSource)
{
    Montaz original = MakeLaidOut(&document);
    Montaz copy(original);

    EXPECT_EQ(copy.document, &document);
    EXPECT_EQ(copy.GetId(), 3);
    EXPECT_TRUE(copy.GetPosition(1).IsSameAs(original.GetPosition(1)));
    EXPECT_EQ(copy.sheets.GetPage(2, 1, false), 6);
    EXPECT_EQ(copy.linkedmarks[0].markId, 44);
    EXPECT_EQ(copy.sheetcount, 2);
    // The fill's own working objects stay with the source.
    EXPECT_EQ(copy.fillnumbers.Get(), nullptr);
    EXPECT_EQ(copy.occupiedpositions.Get(), nullptr);
    // Fatal on failure, because the last check of this test dereferences the pointer.
    ASSERT_NE(original.fillnumbers.Get(), nullptr);

    // Each write goes to a different member of the copy. Storage shared with the source would show
    // up as a changed value in the checks that follow.
    copy.GetPosition(1).posleft = 5;
    copy.positions.Add(Pozice());
    copy.columngaps[0].SetValue(9, UnitMillimetre);
    copy.guidelines.guides[0].position = 1;
    copy.sheets.SetPage(2, 1, false, 4, 7);
    copy.sheets.SetShift(2, 1, 0.9);
    copy.prompospar.entries[1].offset = 2;
    copy.ordervariants.push_back(3);
    copy.linkedmarks[0].markId = 1;
    copy.marks.SetUnits(UnitInch);
    copy.imponame = "changed";
    copy.rowgaptemplate.SetLock(true);

    EXPECT_DOUBLE_EQ(original.GetPosition(1).posleft, 100);
    EXPECT_EQ(original.GetPositionCount(), 2u);
    EXPECT_DOUBLE_EQ(original.columngaps[0].value, 4.0);
    EXPECT_DOUBLE_EQ(original.guidelines.guides[0].position, 12.5);
    EXPECT_EQ(original.sheets.GetPage(2, 1, false), 6);
    EXPECT_DOUBLE_EQ(original.sheets.GetShift(2, 1), 0.1);
    EXPECT_DOUBLE_EQ(original.prompospar.entries[1].offset, 0.5);
    EXPECT_EQ(original.ordervariants.size(), 2u);
    EXPECT_EQ(original.linkedmarks[0].markId, 44);
    EXPECT_EQ(original.marks.units, UnitCentimetre);
    EXPECT_EQ(original.GetName(), "Imposition1");
    EXPECT_FALSE(original.rowgaptemplate.locked);
    // The number 8 is still the first entry, so the source's fill object was neither emptied nor
    // replaced.
    EXPECT_EQ(original.fillnumbers.Get()->Index(8), 0);
}

TEST_F(MontazTest, AssignmentReplacesContainersAndDropsTheTargetsFillObjects)
{
    const Montaz source = MakeLaidOut(&document);
    // Document, id, order index and grid all differ from the source, so a member that assignment
    // skips keeps a value the checks can tell apart.
    DataProstredi otherDocument(UnitMillimetre, UnitPoint, nullptr);
    Montaz target(&otherDocument, 9, 4, nullptr);
    SetGrid(target, 3, 3);
    // The source has no row gaps, so these two must disappear: an empty container has to replace a
    // filled one.
    target.rowgaps.Add(Mezery(1.0), 2);
    target.fillnumbers.Use().Add(1);

    target = source;
    EXPECT_EQ(target.document, &document);
    EXPECT_EQ(target.GetId(), 3);
    EXPECT_EQ(target.GetPositionCount(), 2u);
    EXPECT_EQ(target.rowgaps.GetCount(), 0u);
    EXPECT_EQ(target.columngaps.GetCount(), 1u);
    // Both sides held fill numbers before the assignment. Null means that the target's were
    // dropped and the source's not taken over.
    EXPECT_EQ(target.fillnumbers.Get(), nullptr);
    EXPECT_EQ(target.GetName(), source.GetName());

    // Assigning an imposition to itself keeps everything, its own fill
    // objects included.
    Montaz& alias = target;
    // The previous assignment removed the fill objects, so a new one is made. Self-assignment that
    // ran the normal path would drop it again.
    target.fillnumbers.Use().Add(2);
    target = alias;
    EXPECT_EQ(target.GetPositionCount(), 2u);
    ASSERT_NE(target.fillnumbers.Get(), nullptr);
    EXPECT_EQ(target.GetName(), "Imposition1");
}

TEST_F(MontazTest, PagesAcrossTheJobShareOneAssignKey)
{
    Montaz first(&document, 5, 0, nullptr);
    Montaz second(&document, 6, 1, nullptr);
    EXPECT_EQ(first.GetPageAssignKey(), 5);
    EXPECT_EQ(second.GetPageAssignKey(), 6);
    EXPECT_EQ(second.GetJobOrderIndex(), 0);

    // Both impositions already exist, so the flag is read at the time of the call. With it set,
    // the id gives way to the shared key and the job order index becomes the imposition's own, 1
    // for the second.
    document.autofill = true;
    EXPECT_EQ(first.GetPageAssignKey(), Montaz::JobWideAssignKey);
    EXPECT_EQ(second.GetPageAssignKey(), 100000);
    EXPECT_EQ(second.GetJobOrderIndex(), 1);
}

TEST_F(MontazTest, SheetOrientation)
{
    struct Case
    {
        double width, height;
        int expected;
    };
    // Square means equal sides: a height larger by 0.0000001 already counts as upright and gives
    // 0.
    const Case cases[] = {
        {210, 297, 0},
        {297, 210, Montaz::SheetLandscape},
        {500, 500, Montaz::SheetSquare},
        {500, 500.0000001, 0},
    };
    Montaz m(&document, 1, 0, nullptr);
    for (const Case& c : cases)
    {
        m.sheetrect.width = c.width;
        m.sheetrect.height = c.height;
        EXPECT_EQ(m.GetSheetOrientation(), c.expected) << c.width << " x " << c.height;
    }
    // The layout tests expect 0x10000 combined with a mark's rotation flags, so a changed value
    // here would also change what marks hold.
    EXPECT_EQ(Montaz::SheetLandscape, 0x10000);
    EXPECT_EQ(Montaz::SheetSquare, 0x20000);
}

TEST_F(MontazTest, SimpleQueries)
{
    Montaz m(&document, 1, 0, nullptr);
    m.subtype = 1;
    EXPECT_EQ(m.GetSubtype(), 0); // n-up has no subtype
    // The subtype was stored all along; GetSubtype hides it while the kind is n-up.
    m.impotype = 1;
    EXPECT_EQ(m.GetSubtype(), 1);
    m.onesided = true;
    m.impocutstack = true;
    m.autosheetsize = false;
    EXPECT_TRUE(m.IsOneSided());
    EXPECT_TRUE(m.IsCutStack());
    EXPECT_FALSE(m.IsAutoSheetSize());
}

// One row of the defaults table. The mode goes into the document, the other inputs into the
// imposition, and the last three fields are the expected results.
struct OrderCase
{
    const char* name;
    int impotype, subtype;
    bool onesided, crossfold;
    int rows, columns;
    int mode;
    int firstPage, fillDirection, turn;
};

TEST_F(MontazTest, OrderDefaultsByKind)
{
    // For booklets the first page goes with the turn: one-sided 2 x 2 turns (1) and starts at 32,
    // 1 x 3 cannot turn (4) and starts at 5. A cross-fold booklet starts at 32 without any turn.
    const OrderCase cases[] = {
        {"n-up", 0, 0, false, false, 1, 1, 1, 4, 0, 4},
        {"n-up one-sided", 0, 0, true, false, 2, 2, 4, 4, 0, 4},
        {"booklet", 1, 0, false, false, 1, 2, 1, 5, 0, 4},
        {"cross-fold booklet", 1, 0, false, true, 2, 2, 4, 32, 0, 4},
        {"one-sided booklet that turns", 1, 0, true, false, 2, 2, 4, 32, 0, 1},
        {"one-sided booklet that cannot turn", 1, 0, true, false, 1, 3, 4, 5, 0, 4},
        {"one-sided booklet on a row of four", 1, 0, true, false, 1, 4, 4, 32, 0, 2},
        {"calendar", 1, 1, false, false, 2, 1, 4, 4, 0, 4},
        {"one-sided calendar", 1, 1, true, false, 1, 2, 1, 4, 0, 2},
        {"one-sided calendar of odd positions", 1, 1, true, false, 1, 3, 4, 4, 0, 4},
    };
    for (const OrderCase& c : cases)
    {
        document.mode = c.mode;
        Montaz m(&document, 1, 0, nullptr);
        m.impotype = c.impotype;
        m.subtype = c.subtype;
        m.onesided = c.onesided;
        m.crossfold = c.crossfold;
        SetGrid(m, c.rows, c.columns);
        // 99 is no expected result, so an output that is left unwritten fails its check.
        int first = 99, fill = 99, turn = 99;
        m.ComputeOrderDefaults(first, fill, turn, c.impotype, c.subtype);
        EXPECT_EQ(first, c.firstPage) << c.name;
        EXPECT_EQ(fill, c.fillDirection) << c.name;
        EXPECT_EQ(turn, c.turn) << c.name;
    }
}

TEST_F(MontazTest, FirstPageNormalisation)
{
    struct Case
    {
        const char* name;
        int impotype;
        bool crossfold, onesided;
        int rows, columns, workturn, mode, code, expected;
    };
    // In the mode 4 rows a variant is its corner plus 1 or 2: 34 is 32 + 2 and n-up reduces it to
    // 32, while 7 is 4 + 3, no variant, and stays. A cross fold without a turn keeps variant 1
    // only on even columns and variant 2 only on even rows: 5 on three columns becomes 4, 18 on
    // three rows becomes 16.
    const Case cases[] = {
        {"n-up reduces a variant to its corner", 0, false, false, 2, 2, 4, 4, 34, 32},
        {"a code outside the table stays", 0, false, false, 2, 2, 4, 4, 7, 7},
        {"booklet keeps its variant", 1, false, false, 3, 3, 4, 4, 9, 9},
        {"cross fold, odd columns, no turn", 1, true, false, 3, 3, 4, 4, 5, 4},
        {"cross fold, even columns, no turn", 1, true, false, 2, 2, 4, 4, 5, 5},
        {"cross fold, odd rows, no turn", 1, true, false, 3, 2, 4, 4, 18, 16},
        {"cross fold, even rows, no turn", 1, true, false, 2, 3, 4, 4, 34, 34},
        {"cross fold turned, columns not by four", 1, true, true, 2, 2, 2, 4, 33, 32},
        {"cross fold turned, even rows", 1, true, true, 2, 2, 2, 4, 10, 10},
        {"cross fold tumbled, rows not by four", 1, true, true, 2, 2, 1, 4, 6, 4},
        {"cross fold, a plain corner stays", 1, true, false, 3, 3, 4, 4, 8, 8},
        {"standard mode, n-up", 0, false, false, 2, 2, 4, 2, 33, 4},
        {"standard mode, booklet", 1, false, false, 2, 2, 4, 2, 8, 5},
        {"standard mode, cross-fold booklet", 1, true, false, 2, 2, 4, 2, 8, 32},
        {"standard mode, booklet with a turn", 1, false, true, 2, 2, 1, 2, 5, 32},
    };
    for (const Case& c : cases)
    {
        document.mode = c.mode;
        Montaz m(&document, 1, 0, nullptr);
        m.impotype = c.impotype;
        m.crossfold = c.crossfold;
        m.onesided = c.onesided;
        m.workturn = c.workturn;
        SetGrid(m, c.rows, c.columns);
        // In the mode 2 rows the given code does not survive: the answer is 4 for n-up, 5 for a
        // booklet, and 32 for one with a cross fold or a turn, the same first pages as in the
        // defaults table.
        EXPECT_EQ(m.NormalizeFirstPage(c.code, c.mode, c.impotype, 0), c.expected) << c.name;
    }
}

TEST_F(MontazTest, TurnThatTheGridAllows)
{
    struct Case
    {
        const char* name;
        int impotype, subtype;
        bool onesided, freemode;
        int mode, rows, columns, requested, expected;
    };
    // Request 1 is tumble, 2 is turn and 4 is none. N-up tumble needs even rows and turn needs
    // even columns, each falling back to the other: 3 x 2 asked for 1 gives 2, and 3 x 3 gives 4.
    // Booklets are stricter about rows: 2 x 3 gives 4, although n-up tumbles on that grid.
    const Case cases[] = {
        {"two-sided never turns", 0, 0, false, false, 4, 2, 2, 1, 4},
        {"free layout never turns", 0, 0, true, true, 4, 2, 2, 1, 4},
        {"n-up outside expert mode", 0, 0, true, false, 2, 2, 2, 1, 4},
        {"n-up tumble, even rows", 0, 0, true, false, 4, 2, 3, 1, 1},
        {"n-up tumble falls back to turn", 0, 0, true, false, 4, 3, 2, 1, 2},
        {"n-up odd grid", 0, 0, true, false, 4, 3, 3, 1, 4},
        {"n-up turn falls back to tumble", 0, 0, true, false, 4, 2, 3, 2, 1},
        {"n-up asks for no turn", 0, 0, true, false, 4, 2, 2, 4, 4},
        {"unknown request", 0, 0, true, false, 4, 2, 2, 3, 4},
        {"booklet tumble on four columns turns", 1, 0, true, false, 2, 1, 4, 1, 2},
        {"booklet tumble on four rows", 1, 0, true, false, 2, 4, 1, 1, 1},
        {"booklet turn on four rows tumbles", 1, 0, true, false, 2, 4, 1, 2, 1},
        {"booklet without turn turns anyway", 1, 0, true, false, 2, 2, 2, 4, 2},
        {"booklet on an odd grid", 1, 0, true, false, 2, 2, 3, 1, 4},
        {"calendar turn", 1, 1, true, false, 2, 3, 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        document.mode = c.mode;
        Montaz m(&document, 1, 0, nullptr);
        m.impotype = c.impotype;
        m.subtype = c.subtype;
        m.onesided = c.onesided;
        m.freemode = c.freemode;
        SetGrid(m, c.rows, c.columns);
        EXPECT_EQ(m.ResolveWorkTurn(c.requested), c.expected) << c.name;
    }
}

TEST_F(MontazTest, TurnInForceNeedsAutomaticFilling)
{
    // The mode has to be set, since in mode 2 an n-up layout answers 4 whatever turn is stored.
    document.mode = 4;
    Montaz m(&document, 1, 0, nullptr);
    m.onesided = true;
    SetGrid(m, 2, 2);
    m.workturn = 2;
    EXPECT_EQ(m.GetWorkTurn(), 2);
    // 0 is not one of the turns, so the answer is no turn, 4.
    m.workturn = 0;
    EXPECT_EQ(m.GetWorkTurn(), 4);
    m.workturn = 1;
    EXPECT_EQ(m.GetWorkTurn(), 1);
    // The stored turn is still 1; only the answer changes when positions are not filled
    // automatically.
    m.autofillpos = false;
    EXPECT_EQ(m.GetWorkTurn(), 4);
}

TEST_F(MontazTest, FoldedTogetherOnlyWithoutATurn)
{
    Montaz m(&document, 1, 0, nullptr);
    m.impotype = 1;
    m.foldedtogether = true;
    m.foldedpart = true;
    SetGrid(m, 2, 2);
    EXPECT_TRUE(m.IsFoldedTogetherActive());
    m.foldedpart = false;
    EXPECT_FALSE(m.IsFoldedTogetherActive());
    m.foldedpart = true;
    m.onesided = true; // a one-sided booklet on this grid turns
    EXPECT_FALSE(m.IsFoldedTogetherActive());
    // Put back before the kind changes, so that n-up alone accounts for the last false.
    m.onesided = false;
    m.impotype = 0;
    EXPECT_FALSE(m.IsFoldedTogetherActive());
}

} // namespace
