/*
 * Checks the rules that place the first page on a sheet, choose the filling direction and turn a
 * one-sided sheet over. The tests build an Impo from kind, rows, columns, sidedness and mode,
 * write stored fields straight into its m, then compare what the queries and commands make of
 * them. A direct write leaves cached answers such as orderstate standing, so they have to be reset
 * by hand or dropped through SetLayoutValid(false). The turn button tests also pass in the
 * services of a FakeController, which record undo steps; its showAdvanced flag is static, so it is
 * set before the button is queried.
 */
#include "test_NumberingSupport.h"

using namespace numbering_test;

namespace
{

TEST(SheetOrder, DisplayCornerOfEveryCode)
{
    // Booklets in expert mode keep their variants, so every code reaches
    // the display rule as stored.
    struct Case
    {
        // The bits 4, 8, 16 and 32 select a corner and the low two bits a variant of it: 18 is
        // corner 16 with variant 2.
        int code;
        // The variant has no effect on this grid, so the expected value is the code without its
        // low two bits: 18 shows as 16.
        int wide;   // on a 3 x 4 grid
        // Here the variant moves the corner. Variant 1 swaps 4 with 8 and 16 with 32; variant 2
        // swaps 4 with 16 and 8 with 32. So 17 shows as 32 and 18 as 4.
        int narrow; // on a 2 x 2 grid
    } cases[] = {
        {4, 4, 4},    {5, 4, 8},    {6, 4, 16},  {8, 8, 8},    {9, 8, 4},    {10, 8, 32},
        {16, 16, 16}, {17, 16, 32}, {18, 16, 4}, {32, 32, 32}, {33, 32, 16}, {34, 32, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Impo wide(Kind::Booklet, 3, 4, false, Expert);
        wide.m.firstpage = c.code;
        EXPECT_EQ(wide.m.GetDisplayCorner(), c.wide);
        Impo narrow(Kind::Booklet, 2, 2, false, Expert);
        narrow.m.firstpage = c.code;
        EXPECT_EQ(narrow.m.GetDisplayCorner(), c.narrow);
        // Any other kind shows only corners.
        Impo nUp(Kind::NUp, 2, 2, false, Expert);
        // For n-up the variant bits are masked off in both queries, so 6 gives 4. The booklet
        // below returns the whole code from GetFirstPageCorner and applies the variant only for
        // display.
        nUp.m.firstpage = c.code;
        EXPECT_EQ(nUp.m.GetDisplayCorner(), c.code & ~3);
        EXPECT_EQ(nUp.m.GetFirstPageCorner(), c.code & ~3);
        EXPECT_EQ(narrow.m.GetFirstPageCorner(), c.code);
    }

    // Standard mode numbers a booklet from 5, and shows it so.
    Impo standard(Kind::Booklet, 2, 2, false, Standard);
    // The stored 32 is ignored in standard mode: normalizing gives 5, and variant 1 of corner 4
    // shows as 8 on a 2 x 2 grid. Passing Expert overrides the mode of the document and gives back
    // the stored 32.
    standard.m.firstpage = 32;
    EXPECT_EQ(standard.m.GetNormalizedFirstPage(), 5);
    EXPECT_EQ(standard.m.GetNormalizedFirstPage(Expert), 32);
    EXPECT_EQ(standard.m.GetDisplayCorner(), 8);
}

TEST(SheetOrder, GridSuitsTheKind)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        // The one-sided booklets listed pass when the cell count divides by four: 4 x 3 has 12
        // cells and passes, 3 x 6 has 18 and fails although it is even. For the two-sided booklets
        // and the one-sided calendars an even count is enough, and the two-sided calendar and n-up
        // pass even with 9 cells.
        bool suitable;
    } cases[] = {
        {"one-sided booklet 2x3", Kind::Booklet, 2, 3, true, false},
        {"one-sided booklet 2x4", Kind::Booklet, 2, 4, true, true},
        {"one-sided booklet 4x3", Kind::Booklet, 4, 3, true, true},
        {"one-sided booklet 2x2", Kind::Booklet, 2, 2, true, true},
        {"one-sided booklet 3x6", Kind::Booklet, 3, 6, true, false},
        {"two-sided booklet 3x3", Kind::Booklet, 3, 3, false, false},
        {"two-sided booklet 3x4", Kind::Booklet, 3, 4, false, true},
        {"one-sided calendar 3x3", Kind::Calendar, 3, 3, true, false},
        {"one-sided calendar 3x2", Kind::Calendar, 3, 2, true, true},
        {"two-sided calendar 3x3", Kind::Calendar, 3, 3, false, true},
        {"n-up 3x3", Kind::NUp, 3, 3, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, Expert);
        EXPECT_EQ(impo.m.IsGridSuitable(Expert), c.suitable);
        // Automatic filling is active only if it is switched on and the grid suits the kind. With
        // the switch still on, the answer therefore equals the suitability.
        EXPECT_EQ(impo.m.IsAutoFillActiveNow(), c.suitable);
        impo.m.autofillpos = false;
        EXPECT_FALSE(impo.m.IsAutoFillActiveNow());
        EXPECT_EQ(impo.m.IsGridSuitable(Expert), c.suitable)
            << "the grid does not depend on filling";
    }

    // A free booklet or calendar has no grid to suit.
    Impo free(Kind::Calendar, 2, 2, false, Expert);
    // Free mode overrides the grid: a two-sided 2 x 2 calendar would otherwise be suitable.
    free.m.freemode = true;
    EXPECT_FALSE(free.m.IsGridSuitable(Expert));
}

TEST(SheetOrder, QuickModeKeepsAutomaticFilling)
{
    for (int mode : {Quick, Standard, Expert})
    {
        SCOPED_TRACE(mode);
        Impo impo(Kind::NUp, 2, 2, false, mode);
        // Set beforehand so that the loss of it shows: switching filling off also clears
        // autorowcols, except in quick mode, where the request leaves both flags on.
        impo.m.autorowcols = true;
        impo.m.SetAutoFill(false);
        EXPECT_EQ(impo.m.autofillpos, mode == Quick);
        EXPECT_EQ(impo.m.autorowcols, mode == Quick);
        impo.m.SetAutoFill(true);
        EXPECT_TRUE(impo.m.autofillpos);
    }
}

TEST(SheetOrder, FillDirections)
{
    // Effective direction and row-wise filling for n-up, for a booklet
    // without and with cross fold, by stored direction 0..6.
    struct Case
    {
        const char* name;
        bool crossFold;
        int mode;
        // Without cross fold in expert mode only directions 1 and 5 survive and the others fall
        // back to 0. With it, all seven are kept.
        int effective[7];
        // Filling is row-wise exactly where the effective direction is 0, so stored direction 3 is
        // row-wise in the plain case but not with cross fold.
        bool rowWise[7];
    } cases[] = {
        {"plain",
         false,
         Expert,
         {0, 1, 0, 0, 0, 5, 0},
         {true, false, true, true, true, false, true}},
        {"cross fold",
         true,
         Expert,
         {0, 1, 2, 3, 4, 5, 6},
         {true, false, false, false, false, false, false}},
        {"cross fold, standard",
         true,
         Standard,
         {0, 1, 0, 0, 0, 5, 0},
         {true, false, true, true, true, false, true}},
    };
    for (const Case& c : cases)
    {
        for (int direction = 0; direction <= 6; ++direction)
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(direction));
            Impo impo(Kind::Booklet, 2, 4, false, c.mode);
            impo.m.crossfold = c.crossFold;
            impo.m.filldirection = direction;
            // Cross fold counts only together with expert mode, which is why the third case
            // behaves like the plain one.
            EXPECT_EQ(impo.m.IsCrossfoldExpert(), c.crossFold && c.mode == Expert);
            EXPECT_EQ(impo.m.GetEffectiveFillDirection(), c.effective[direction]);
            // The mode argument does not stand in for the document's own mode in the cross fold
            // test: in the third case direction 2 still gives 0 when asked for Expert. Asking for
            // Standard gives 0 whatever is stored.
            EXPECT_EQ(impo.m.GetEffectiveFillDirectionFor(Expert), c.effective[direction]);
            EXPECT_EQ(impo.m.GetEffectiveFillDirectionFor(Standard), 0);
            EXPECT_EQ(impo.m.IsRowWiseFill(), c.rowWise[direction]);
            // Without automatic filling nothing is filled by columns.
            impo.m.autofillpos = false;
            EXPECT_TRUE(impo.m.IsRowWiseFill());
        }
    }
}

TEST(SheetOrder, TurnAlternatives)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        // Tells for each code whether another turn could replace it. Tumbling (1) needs an even
        // number of rows, turning (2) an even number of columns, and 4 means no turn. On the 3 x 3
        // n-up sheet neither turn fits, so 1 and 2 can only give way to 4, and 4 has no
        // alternative.
        bool alternative[3]; // codes 1, 2, 4
    } cases[] = {
        {"booklet 2x4", Kind::Booklet, 2, 4, {true, true, true}},
        // Four rows, three columns: only tumbling is possible.
        {"booklet 4x3", Kind::Booklet, 4, 3, {false, true, true}},
        // Three rows, four columns: only turning.
        {"booklet 3x4", Kind::Booklet, 3, 4, {true, false, true}},
        {"n-up 2x3", Kind::NUp, 2, 3, {true, true, true}},
        {"n-up 3x3", Kind::NUp, 3, 3, {true, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, true, Expert);
        EXPECT_EQ(impo.m.HasTurnAlternative(1), c.alternative[0]);
        EXPECT_EQ(impo.m.HasTurnAlternative(2), c.alternative[1]);
        EXPECT_EQ(impo.m.HasTurnAlternative(4), c.alternative[2]);
    }
    Impo booklet(Kind::Booklet, 2, 4, true, Expert);
    // Code 3 is no valid turn, so it has no alternative even on a grid where both turns are
    // possible.
    EXPECT_FALSE(booklet.m.HasTurnAlternative(3));
}

TEST(SheetOrder, TurnInForceForAGivenCode)
{
    // Three rows cannot be tumbled, so a request for 1 resolves to 2, which the four columns
    // allow. A stored 0 resolves to 4.
    Impo impo(Kind::NUp, 3, 4, true, Expert);
    EXPECT_EQ(impo.m.GetWorkTurnFor(1), 2);
    EXPECT_EQ(impo.m.GetWorkTurnFor(0), 4);
    EXPECT_EQ(impo.m.GetWorkTurnFor(4), 4);
    // A two-sided sheet is not turned, so the possible code 2 also resolves to 4.
    impo.m.onesided = false;
    EXPECT_EQ(impo.m.GetWorkTurnFor(2), 4);

    // A one-sided calendar has to turn: the request for no turn resolves to 2, the turn that fits
    // 3 x 4.
    Impo calendar(Kind::Calendar, 3, 4, true, Expert);
    EXPECT_EQ(calendar.m.GetWorkTurnFor(4), 2);
}

struct ButtonCase
{
    const char* name;
    Kind kind;
    int rows, columns;
    bool oneSided;
    int mode;
    bool showAdvanced;
    int workTurn;
    // The button state is the turn in force, with 16 added when there is no alternative to it: 17
    // is tumble only, 18 turn only, 20 no turn only. 32 stands for a sheet where the control does
    // not apply or is hidden, and 0 for no stored turn or an unsuitable grid.
    int state;
    // The query can write to the document: a turn the grid rules out is replaced by the one in
    // force, as when 1 becomes 2 on a 3 x 4 n-up sheet. Where no turn is possible at all, as on 3
    // x 3, the stored code stays.
    int storedTurn;
};

TEST(SheetOrder, TurnButtonState)
{
    const ButtonCase cases[] = {
        {"standard mode", Kind::NUp, 2, 4, true, Standard, true, 1, 32, 1},
        {"advanced hidden, default order", Kind::Booklet, 2, 4, false, Expert, false, 1, 32, 1},
        {"two-sided", Kind::NUp, 2, 4, false, Expert, true, 1, 32, 1},
        {"no turn stored", Kind::NUp, 2, 4, true, Expert, true, 0, 0, 0},
        {"grid unsuitable", Kind::Booklet, 2, 3, true, Expert, true, 1, 0, 1},
        {"tumble", Kind::NUp, 2, 4, true, Expert, true, 1, 1, 1},
        {"tumble resolved to turn", Kind::NUp, 3, 4, true, Expert, true, 1, 2, 2},
        {"nothing to turn", Kind::NUp, 3, 3, true, Expert, true, 1, 20, 1},
        {"booklet tumble", Kind::Booklet, 2, 4, true, Expert, true, 1, 1, 1},
        {"booklet only tumbles", Kind::Booklet, 4, 3, true, Expert, true, 2, 17, 1},
        {"booklet only turns", Kind::Booklet, 3, 4, true, Expert, true, 4, 18, 2},
        // A turn in force needs the advanced controls even when they are
        // hidden.
        {"turn needs advanced order", Kind::NUp, 2, 4, true, Expert, false, 1, 1, 1},
    };
    // Declared outside the loop because each Impo is given a pointer to its services, which must
    // stay valid while the Impo is in use.
    FakeController controller;
    for (const ButtonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeController::showAdvanced = c.showAdvanced;
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, c.mode, &controller.services);
        impo.m.workturn = c.workTurn;
        // Starts from the default corner, so that the corner alone cannot make the advanced order
        // necessary and bring the hidden button back.
        impo.m.firstpage = impo.m.GetNormalizedFirstPage(Standard);
        EXPECT_EQ(impo.m.GetTurnButtonState(), c.state);
        EXPECT_EQ(impo.m.workturn, c.storedTurn);
    }
}

TEST(SheetOrder, TurnButtonCycles)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        int startTurn;
        // The full round is 4, 2, 1 and back to 4, leaving out what the grid forbids. On 3 x 4
        // tumbling drops out, so the presses alternate between 4 and 2.
        std::vector<int> turns; // after each press
    } cases[] = {
        {"n-up, every turn", Kind::NUp, 2, 4, 4, {2, 1, 4, 2}},
        {"n-up, turn only", Kind::NUp, 3, 4, 2, {4, 2, 4}},
        // A one-sided booklet never stops turning.
        {"booklet", Kind::Booklet, 2, 4, 2, {1, 2, 1}},
        // A damaged code on a booklet becomes work-and-turn.
        {"booklet, unknown code", Kind::Booklet, 2, 4, 3, {2}},
    };
    FakeController controller;
    FakeController::showAdvanced = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, true, Expert, &controller.services);
        impo.m.workturn = c.startTurn;
        impo.m.autorotatepositions = false;
        for (int expected : c.turns)
        {
            // Set again before each press, so that the check below proves that this press, not an
            // earlier one, invalidated the layout.
            impo.m.layoutvalid = true;
            EXPECT_TRUE(impo.m.CycleWorkTurn());
            EXPECT_EQ(impo.m.workturn, expected);
            EXPECT_FALSE(impo.m.layoutvalid);
        }
    }

    // Every ordinary press stores an undo step and invalidates the layout.
    controller.services.undoSteps.clear();
    Impo impo(Kind::NUp, 2, 4, true, Expert, &controller.services);
    impo.m.workturn = 4;
    impo.m.autorotatepositions = false;
    impo.m.layoutvalid = true;
    // A known answer is planted here so that its return to 2, meaning not yet worked out, shows
    // that the press dropped the cache.
    impo.m.orderstate = 1;
    ASSERT_TRUE(impo.m.CycleWorkTurn());
    // Comparing the whole list proves that one press records exactly one step.
    EXPECT_EQ(controller.services.undoSteps, std::vector<std::string>{""});
    EXPECT_FALSE(impo.m.layoutvalid);
    EXPECT_EQ(impo.m.orderstate, 2);
    EXPECT_TRUE(impo.m.autorotatepositions);
}

TEST(SheetOrder, TurnButtonRefusesWhenDisabled)
{
    FakeController controller;
    FakeController::showAdvanced = true;
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        int mode, workTurn;
    } cases[] = {
        {"two-sided", Kind::NUp, 2, 4, false, Expert, 1},
        {"standard mode", Kind::Booklet, 2, 4, true, Standard, 1},
        {"no turn stored", Kind::NUp, 2, 4, true, Expert, 0},
        {"no other choice", Kind::NUp, 3, 3, true, Expert, 1},
    };
    // The first two cases report state 32, the third 0 and the last 20. A refused press must leave
    // no trace: the turn, the valid layout and the undo list stay as they were.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        controller.services.undoSteps.clear();
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, c.mode, &controller.services);
        impo.m.workturn = c.workTurn;
        impo.m.layoutvalid = true;
        EXPECT_FALSE(impo.m.CycleWorkTurn());
        EXPECT_EQ(impo.m.workturn, c.workTurn);
        EXPECT_TRUE(impo.m.layoutvalid);
        EXPECT_TRUE(controller.services.undoSteps.empty());
    }
}

TEST(SheetOrder, TurnButtonShowingOnlyNoTurnKeepsTheTurn)
{
    FakeController controller;
    FakeController::showAdvanced = true;
    // Forces the state that a 3 x 3 n-up sheet reports, although this 3 x 4 grid does have an
    // alternative. The press is then accepted yet changes nothing, so a true result does not prove
    // that the turn has changed.
    FakeController::turnButtonState = 20;
    Impo impo(Kind::NUp, 3, 4, true, Expert, &controller.services);
    impo.m.workturn = 2;
    EXPECT_TRUE(impo.m.CycleWorkTurn());
    EXPECT_EQ(impo.m.workturn, 2);
}

TEST(SheetOrder, CalendarTurnsWithItsFirstLeaf)
{
    FakeController controller;
    FakeController::showAdvanced = true;
    Impo impo(Kind::Calendar, 2, 4, true, Expert, &controller.services);
    impo.m.workturn = 2;
    impo.m.firstpage = 8;
    // With first page code 8 the first leaf lies in row 1, column 4. Its rotation 3 must spread to
    // every position, while the rotation 2 set on another cell must be overwritten.
    impo.At(1, 4).SetRotation(3);
    impo.At(2, 2).SetRotation(2);
    ASSERT_TRUE(impo.m.CycleWorkTurn());
    for (const Pozice& p : impo.m.positions)
        EXPECT_EQ(p.posrotation, 3);
}

TEST(SheetOrder, DetachedDocumentNeverReachesTheController)
{
    FakeController controller;
    FakeController::showAdvanced = true;
    Impo impo(Kind::NUp, 2, 4, true, Expert, &controller.services);
    impo.m.workturn = 4;
    // The planted answer 1 says that the advanced order is not needed, so whether the button shows
    // depends on the controller's flag alone.
    impo.m.orderstate = 1;
    EXPECT_EQ(impo.m.GetTurnButtonState(), 4);

    // A worker's copy sees the advanced controls hidden and stores no undo
    // step.
    impo.document.detached = true;
    EXPECT_EQ(impo.m.GetTurnButtonState(), 32);
    impo.m.workturn = 1;
    // Writing workturn does not drop the cached answer, so it is reset by hand. Otherwise the old
    // 1 would hide the turn that is now in force.
    impo.m.orderstate = 2;
    EXPECT_EQ(impo.m.GetTurnButtonState(), 1) << "a turn in force needs no controller";
    EXPECT_TRUE(impo.m.CycleWorkTurn());
    EXPECT_TRUE(controller.services.undoSteps.empty());
}

TEST(SheetOrder, AdvancedOrderNeeded)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        bool oneSided;
        int mode;
        int firstPage, fill, workTurn;
        bool autoFill, autoCutter;
        // The defaults differ by kind: corner 4 for n-up and calendar, 5 for a two-sided booklet,
        // 32 for a one-sided one. Another corner, column filling or a turn other than the default
        // calls for the advanced order. With manual filling the corner and direction no longer
        // count, but the auto-cutter still does.
        bool needed;
        // The cached answer: 0 is needed, 1 is not needed, 2 is not worked out. Standard mode
        // answers false without filling the cache, so it stays 2.
        int orderState;
    } cases[] = {
        {"standard mode", Kind::NUp, 2, 2, false, Standard, 8, 1, 4, true, false, false, 2},
        {"n-up default", Kind::NUp, 2, 2, false, Expert, 4, 0, 4, true, false, false, 1},
        {"n-up corner", Kind::NUp, 2, 2, false, Expert, 16, 0, 4, true, false, true, 0},
        {"n-up variant of the default", Kind::NUp, 2, 2, false, Expert, 5, 0, 4, true, false, false,
         1},
        {"n-up columns", Kind::NUp, 2, 2, false, Expert, 4, 1, 4, true, false, true, 0},
        {"n-up turn", Kind::NUp, 2, 2, true, Expert, 4, 0, 1, true, false, true, 0},
        {"manual filling", Kind::NUp, 2, 2, false, Expert, 32, 1, 4, false, false, false, 1},
        {"auto-cutter", Kind::NUp, 2, 2, false, Expert, 4, 0, 4, false, true, true, 0},
        {"booklet default", Kind::Booklet, 2, 4, false, Expert, 5, 0, 4, true, false, false, 1},
        {"booklet corner", Kind::Booklet, 2, 4, false, Expert, 4, 0, 4, true, false, true, 0},
        {"one-sided booklet default", Kind::Booklet, 2, 4, true, Expert, 32, 0, 1, true, false,
         false, 1},
        {"calendar default", Kind::Calendar, 2, 4, true, Expert, 4, 0, 2, true, false, false, 1},
        {"calendar tumble", Kind::Calendar, 2, 4, true, Expert, 4, 0, 1, true, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, c.oneSided, c.mode);
        impo.m.firstpage = c.firstPage;
        impo.m.filldirection = c.fill;
        impo.m.workturn = c.workTurn;
        impo.m.autofillpos = c.autoFill;
        impo.m.autocutter = c.autoCutter;
        EXPECT_EQ(impo.m.NeedsAdvancedOrder(), c.needed);
        EXPECT_EQ(impo.m.orderstate, c.orderState);
    }

    // The cached answer holds until the layout is invalidated.
    Impo impo(Kind::NUp, 2, 2, false, Expert);
    EXPECT_FALSE(impo.m.NeedsAdvancedOrder());
    // This change would make the advanced order necessary, but a direct write bypasses the cache,
    // so the old answer holds until SetLayoutValid(false). The write back to 0 further down goes
    // unnoticed in the same way.
    impo.m.filldirection = 1;
    EXPECT_FALSE(impo.m.NeedsAdvancedOrder());
    impo.m.SetLayoutValid(false);
    EXPECT_TRUE(impo.m.NeedsAdvancedOrder());
    impo.m.filldirection = 0;
    EXPECT_TRUE(impo.m.NeedsAdvancedOrder());
}

TEST(SheetOrder, DefaultsAppliedAndReset)
{
    Impo impo(Kind::Booklet, 2, 4, true, Expert);
    impo.m.firstpage = 9;
    impo.m.filldirection = 5;
    impo.m.workturn = 2;
    // Replaces corner 9 and direction 5 by the defaults of a one-sided booklet, 32 and 0.
    impo.m.ApplyOrderDefaults(1, 0);
    EXPECT_EQ(impo.m.firstpage, 32);
    EXPECT_EQ(impo.m.filldirection, 0);
    EXPECT_EQ(impo.m.workturn, 2) << "applying leaves the turn";

    impo.m.firstpage = 9;
    impo.m.autocutter = true;
    impo.m.orderstate = 0;
    // Goes further than ApplyOrderDefaults: it also resets the turn, switches the auto-cutter off
    // and drops the cached order answer.
    impo.m.ResetOrderToDefaults();
    EXPECT_EQ(impo.m.firstpage, 32);
    EXPECT_EQ(impo.m.workturn, 1) << "a one-sided booklet tumbles by default";
    EXPECT_FALSE(impo.m.autocutter);
    EXPECT_EQ(impo.m.orderstate, 2);

    // Sidedness decides the default turn: this two-sided calendar goes back to 4, no turn.
    Impo calendar(Kind::Calendar, 2, 4, false, Expert);
    calendar.m.firstpage = 32;
    calendar.m.workturn = 1;
    calendar.m.ResetOrderToDefaults();
    EXPECT_EQ(calendar.m.firstpage, 4);
    EXPECT_EQ(calendar.m.workturn, 4);
}

TEST(SheetOrder, InvalidatingDropsCachedAnswers)
{
    Impo impo(Kind::NUp, 2, 2, false, Expert);
    impo.m.layoutvalid = true;
    impo.m.clipstate = 1;
    impo.m.autofillstate = 3;
    impo.m.orderstate = 0;
    // Marking the layout valid must not touch the caches; only the call with false clears them.
    impo.m.SetLayoutValid(true);
    EXPECT_EQ(impo.m.clipstate, 1);
    impo.m.SetLayoutValid(false);
    EXPECT_FALSE(impo.m.layoutvalid);
    // Each cache has its own value for unknown: 0 for clipstate, -1 for autofillstate and 2 for
    // orderstate, where 0 is a real answer.
    EXPECT_EQ(impo.m.clipstate, 0);
    EXPECT_EQ(impo.m.autofillstate, -1);
    EXPECT_EQ(impo.m.orderstate, 2);
}

} // namespace
