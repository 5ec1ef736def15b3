// The ready layouts of the quick-layout palette.

#include "CommandFixture.h"

#include <gtest/gtest.h>

using namespace command_test;

namespace
{

TEST(QuickPresets, TwoUpTwoSided)
{
    Fixture f;
    Montaz& m = f.montaz;
    // The fields set here start with values other than those expected below, so the checks show
    // that the command itself resets them.
    m.impotype = 1;
    m.freemode = true;
    m.positions[0].posshift = 3;
    m.positions[0].posalignhoriz = 0;
    const CommandOutcome outcome = RunImpositionCommand(m, 4111, false);
    EXPECT_TRUE(outcome.undoRecorded);
    EXPECT_EQ(wxString("UNDO/QUICK"), outcome.undoTitle);
    EXPECT_FALSE(m.freemode);
    EXPECT_EQ(1, m.rowscount);
    EXPECT_EQ(2, m.columnscount);
    ASSERT_EQ(2u, m.GetPositionCount());
    EXPECT_EQ(0, m.impotype);
    EXPECT_FALSE(m.onesided);
    EXPECT_EQ(0, m.positions[0].posshift);
    EXPECT_EQ(1, m.positions[0].posalignhoriz);
    EXPECT_TRUE(m.autofillpos);
    EXPECT_FALSE(m.layoutvalid);
}

TEST(QuickPresets, BusinessCards)
{
    Fixture f;
    Montaz& m = f.montaz;
    // Both flags start on, because the preset has to switch them off along with setting the sheet
    // size.
    m.autosheetsize = true;
    m.thicknesscorr = true;
    ASSERT_TRUE(RunImpositionCommand(m, 4120, true).changed);
    EXPECT_DOUBLE_EQ(210.0, m.sheetrect.width);
    EXPECT_DOUBLE_EQ(297.0, m.sheetrect.height);
    EXPECT_FALSE(m.autosheetsize);
    ASSERT_EQ(1u, m.GetPositionCount());
    EXPECT_DOUBLE_EQ(90.0, m.positions[0].poswidth);
    EXPECT_DOUBLE_EQ(50.0, m.positions[0].posheight);
    EXPECT_TRUE(m.autorowcols);
    EXPECT_TRUE(m.repeat);
    EXPECT_TRUE(m.repeatfill);
    EXPECT_FALSE(m.thicknesscorr);

    // A new fixture, so that nothing set by command 4120 can influence the result of 4121.
    Fixture g;
    ASSERT_TRUE(RunImpositionCommand(g.montaz, 4121, true).changed);
    // Stops the test before the gaps are read by index if the grid does not have the expected
    // rows.
    ASSERT_EQ(2, g.montaz.rowscount);
    EXPECT_DOUBLE_EQ(4.0, g.montaz.rowgaps[0].value);
    EXPECT_TRUE(g.montaz.rowgaps[0].IsUserLocked());
    EXPECT_DOUBLE_EQ(4.0, g.montaz.columngaps[0].value);
}

// Command 4118 runs twice. In the fixture's initial mode it keeps automatic rotation and sets
// workturn to 2; in ModeStandard it switches automatic rotation off and turns position 1 itself.
TEST(QuickPresets, ExpertModeKeepsAutomaticRotationWithATurn)
{
    Fixture f;
    RunImpositionCommand(f.montaz, 4114, true);
    EXPECT_TRUE(f.montaz.autorotatepositions);
    EXPECT_EQ(1, f.montaz.workturn);
    Fixture g;
    RunImpositionCommand(g.montaz, 4118, true);
    EXPECT_TRUE(g.montaz.autorotatepositions);
    EXPECT_EQ(2, g.montaz.workturn);
    Fixture h;
    h.document.mode = DataProstredi::ModeStandard;
    RunImpositionCommand(h.montaz, 4118, true);
    EXPECT_FALSE(h.montaz.autorotatepositions);
    EXPECT_EQ(3, h.montaz.positions[1].posrotation);
}

// In ModeQuick the command asks first. A refusal must leave no undo step, and freemode, the
// fixture's four positions and the document mode must stay as they were.
TEST(QuickPresets, QuickModeDeclinedLeavesEverything)
{
    Fixture f;
    Montaz& m = f.montaz;
    f.document.mode = DataProstredi::ModeQuick;
    // Command 4111 clears this flag when it runs, so finding it still set below shows that nothing
    // was applied.
    m.freemode = true;
    // Nobody answers the question: it counts as Cancel.
    const CommandOutcome outcome = RunImpositionCommand(m, 4110, true);
    EXPECT_FALSE(outcome.changed);
    EXPECT_FALSE(outcome.undoRecorded);
    EXPECT_TRUE(m.freemode);
    EXPECT_EQ(4u, m.GetPositionCount());
    EXPECT_EQ(DataProstredi::ModeQuick, f.document.mode);
}

} // namespace
