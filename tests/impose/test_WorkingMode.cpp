/*
 * Checks which layout settings the working modes accept and what entering a mode resets. Modes are
 * passed as numbers: 1 is quick, 2 standard and 4 expert. The tests start from an automatically
 * numbered grid or from free positions, set fields directly, and then ask FitsWorkingMode or call
 * ApplyWorkingModeRestrictions with the mode entered first and the mode left second. The
 * restrictions do not stand alone: page numbering is refreshed by UpdateAutoLayout before a
 * changed grid is tested for its fit.
 */
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{

class WorkingModeTest : public ::testing::Test
{
protected:
    // A 2 x 2 n-up grid numbered automatically, as a new job has it.
    Montaz MakeGrid()
    {
        Montaz m(&document, 1, 0, nullptr);
        m.rowscount = 2;
        m.columnscount = 2;
        // Whatever the constructor put in goes first, so exactly four positions follow, row by
        // row: index 1 is top right and index 3 bottom right.
        m.positions.Clear();
        for (int r = 0; r < 2; ++r)
        {
            for (int c = 0; c < 2; ++c)
            {
                Pozice p;
                // The pitch is size plus gap, 90 + 10 = 100 across and 140 + 10 = 150 down, so the
                // coordinates agree with the 10 mm gaps set below.
                p.posleft = c * 100.0;
                p.postop = r * 150.0;
                p.poswidth = 90.0;
                p.posheight = 140.0;
                m.positions.Add(p);
            }
        }
        m.rowgaps.Clear();
        m.rowgaps.Add(Mezery(10.0));
        m.columngaps.Clear();
        m.columngaps.Add(Mezery(10.0));
        // Comes last because it numbers the pages of the finished grid. Pages out of the automatic
        // order block modes 1 and 2, so an unnumbered grid could not serve as the fitting start.
        m.UpdateAutoLayout(document.GetMode());
        return m;
    }

    // Each Montaz gets the address of this document, so it has to outlive them. As a fixture
    // member it does.
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
};

TEST_F(WorkingModeTest, SettingsBeyondTheModeBlockIt)
{
    // The untouched grid fits both modes, so a false in the table below can only come from that
    // case's change.
    ASSERT_TRUE(MakeGrid().FitsWorkingMode(1));
    ASSERT_TRUE(MakeGrid().FitsWorkingMode(2));

    using Change = std::function<void(Montaz&)>;
    // Expected answers for modes 1 and 2. Mode 4 has no column because it must accept every case.
    struct Case
    {
        const char* what;
        Change change;
        bool quick;
        bool standard;
    };
    const Case cases[] = {
        {"plate", [](Montaz& m) { m.plate = true; }, false, false},
        {"pages not cropped", [](Montaz& m) { m.croppages = false; }, false, false},
        {"auto-cutter cutting two stacks",
         [](Montaz& m)
         {
             // It takes both settings to block: the auto-cutter with one stack fits, and so do two
             // stacks without the auto-cutter.
             m.autocutter = true;
             m.cutstackcount = 2;
         },
         false, false},
        {"auto-cutter cutting one stack",
         [](Montaz& m)
         {
             m.autocutter = true;
             m.cutstackcount = 1;
         },
         true, true},
        {"cut-stack layout without the auto-cutter",
         [](Montaz& m)
         {
             m.impocutstack = true;
             m.cutstackcount = 2;
         },
         true, true},
        {"left alignment", [](Montaz& m) { m.positions[1].posalignhoriz = 0; }, false, true},
        {"back turned a half", [](Montaz& m) { m.positions[0].posrotback180 = true; }, false, true},
        {"set bleeds", [](Montaz& m) { m.positions[2].posautobleed = false; }, false, true},
        {"back from group 1",
         [](Montaz& m)
         {
             m.onesided = false;
             m.positions[3].pospagebackgrouppages = 1;
         },
         false, false},
        {"back from group 1, one-sided",
         [](Montaz& m)
         {
             m.onesided = true;
             // The pages are renumbered for the one-sided layout first, and the back's group is
             // set afterwards so the update cannot overwrite it. With no back to print, that group
             // does not count.
             m.UpdateAutoLayout(m.GetDocumentMode());
             m.positions[3].pospagebackgrouppages = 1;
         },
         true, true},
        {"front from group 1", [](Montaz& m) { m.positions[0].pospagefrontgrouppages = 1; }, false,
         false},
        {"sheet groups", [](Montaz& m) { m.groupssheet = true; }, false, false},
        {"thickness correction", [](Montaz& m) { m.thicknesscorr = true; }, false, false},
        {"manual margins", [](Montaz& m) { m.automargin = false; }, false, true},
        {"no automatic sizes", [](Montaz& m) { m.autosizepos = false; }, false, true},
        {"forced bleed", [](Montaz& m) { m.forcebleed = true; }, false, true},
        {"inner marks",
         [](Montaz& m)
         {
             m.marks.markson = true;
             m.marks.inon = true;
         },
         false, false},
        {"cut marks",
         [](Montaz& m)
         {
             m.marks.markson = true;
             m.marks.cutmarkon = true;
         },
         false, true},
        {"marks off hide their switches",
         [](Montaz& m)
         {
             // The inner marks block both modes two cases above; here the same switch is ignored
             // because the marks as a whole are off.
             m.marks.markson = false;
             m.marks.inon = true;
         },
         true, true},
        {"pages out of the automatic order",
         [](Montaz& m) { std::swap(m.positions[0].pospagefront, m.positions[1].pospagefront); },
         false, false},
    };
    for (const Case& c : cases)
    {
        // A fresh grid for each case keeps the changes from adding up.
        Montaz m = MakeGrid();
        c.change(m);
        EXPECT_EQ(m.FitsWorkingMode(1), c.quick) << c.what;
        EXPECT_EQ(m.FitsWorkingMode(2), c.standard) << c.what;
        EXPECT_TRUE(m.FitsWorkingMode(4)) << c.what;
    }
}

TEST_F(WorkingModeTest, StandardModeClearsOnlyWhatItDoesNotOffer)
{
    Montaz m = MakeGrid();
    m.freemode = true;
    m.positions[1].posalignhoriz = 0;
    m.positions[2].posrotation = 1;
    m.positions[3].pospagefrontgrouppages = 2;
    m.positions[3].pospagebackgrouppages = 3;
    m.thicknesscorr = true;
    m.thicknessapart = true;
    m.autocutter = true;
    m.groupssheet = true;
    m.plate = true;
    m.foldedtogether = true;
    m.croppages = false;
    m.automargin = false;
    m.marks.markson = true;
    m.marks.inon = m.marks.stripon = m.marks.centrelineon = m.marks.custpdfon = true;
    m.marks.cutmarkon = m.marks.bleedon = true;
    m.clipstate = 1;

    // Standard mode is entered from expert mode. The free layout, the alignment, the rotation and
    // the manual margins survive, while groups, plate, auto-cutter and folding are cleared.
    m.ApplyWorkingModeRestrictions(2, 4);

    EXPECT_TRUE(m.freemode);
    EXPECT_EQ(m.positions[1].posalignhoriz, 0);
    EXPECT_EQ(m.positions[2].posrotation, 1);
    EXPECT_FALSE(m.automargin);
    EXPECT_EQ(m.positions[3].pospagefrontgrouppages, 0);
    EXPECT_EQ(m.positions[3].pospagebackgrouppages, 0);
    EXPECT_FALSE(m.thicknesscorr);
    // Only the correction itself is switched off; this setting beside it keeps its value.
    EXPECT_TRUE(m.thicknessapart);
    EXPECT_FALSE(m.autocutter);
    EXPECT_FALSE(m.groupssheet);
    EXPECT_FALSE(m.plate);
    EXPECT_FALSE(m.foldedtogether);
    EXPECT_TRUE(m.croppages);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_EQ(m.clipstate, 0);
    EXPECT_FALSE(m.marks.inon || m.marks.stripon || m.marks.centrelineon ||
                 m.marks.custpdfon);
    EXPECT_TRUE(m.marks.cutmarkon && m.marks.bleedon);
    EXPECT_TRUE(m.marks.FitsInterfaceMode(2));
    // The cut marks that standard mode kept are still too much for quick mode.
    EXPECT_FALSE(m.marks.FitsInterfaceMode(1));
}

TEST_F(WorkingModeTest, QuickModeTurnsAFreeLayoutIntoAFittingGrid)
{
    Montaz m = MakeGrid();
    // Three free positions: two in the top row, one below.
    m.freemode = true;
    m.positions.RemoveAt(3);
    m.positions[1].posalignvert = 2;
    m.positions[2].posautobleed = false;
    m.positions[0].selectedfront = true;
    m.positions[0].droptarget = true;
    // The templates differ from the grid's 10 mm on purpose, so the gap checks below can tell
    // which of the two was used.
    m.columngaptemplate = Mezery(4.0);
    m.rowgaptemplate = Mezery(6.0);
    m.automargin = false;
    m.nullmargin = true;
    m.alignhoriz = 0;
    m.marks.markson = true;
    m.marks.cutmarkon = true;
    m.marks.regcommon = false;
    ASSERT_FALSE(m.FitsWorkingMode(1));

    m.ApplyWorkingModeRestrictions(1, 4);

    EXPECT_FALSE(m.freemode);
    ASSERT_EQ(m.rowscount, 2);
    ASSERT_EQ(m.columnscount, 2);
    ASSERT_EQ(m.GetPositionCount(), 4u);
    // The short row is padded with a copy of its last position.
    EXPECT_EQ(m.positions[3].GetLeft(), m.positions[2].GetLeft());
    // The 2 x 2 grid needs one gap each way: the layout keeps the 10 mm
    // gaps it had before it went free, not the templates.
    ASSERT_EQ(m.rowgaps.GetCount(), 1u);
    EXPECT_EQ(m.rowgaps[0].value, 10.0);
    ASSERT_EQ(m.columngaps.GetCount(), 1u);
    EXPECT_EQ(m.columngaps[0].value, 10.0);
    for (unsigned i = 0; i < 4; ++i)
    {
        const Pozice& p = m.positions[i];
        EXPECT_TRUE(p.posautobleed) << i;
        EXPECT_EQ(p.posalignvert, 1) << i;
        EXPECT_FALSE(p.selectedfront || p.droptarget) << i;
    }
    EXPECT_TRUE(m.automargin);
    EXPECT_FALSE(m.nullmargin);
    EXPECT_EQ(m.alignhoriz, 1);
    EXPECT_FALSE(m.marks.cutmarkon);
    EXPECT_TRUE(m.marks.regcommon);

    // The fit check also looks at the page order, so the padded grid is numbered anew before it is
    // asked.
    m.UpdateAutoLayout(1);
    EXPECT_TRUE(m.FitsWorkingMode(1));
}

TEST_F(WorkingModeTest, ArrangingAStaircaseStaysWithinThePositionLimit)
{
    // A top row of 100 positions and 100 rows of one position below it:
    // padded to a full grid that would be 101 x 100 positions.
    Montaz m(&document, 1, 0, nullptr);
    m.freemode = true;
    m.positions.Clear();
    for (int c = 0; c < 100; ++c)
    {
        Pozice p;
        p.posleft = c * 20.0;
        p.postop = 0.0;
        p.poswidth = 10.0;
        p.posheight = 10.0;
        m.positions.Add(p);
    }
    for (int r = 1; r <= 100; ++r)
    {
        Pozice p;
        p.posleft = 0.0;
        p.postop = r * 20.0;
        p.poswidth = 10.0;
        p.posheight = 10.0;
        m.positions.Add(p);
    }

    m.ArrangePositionsInGrid();

    EXPECT_EQ(m.columnscount, 100);
    // At 100 positions a row, the limit of 2000 leaves 20 rows: the full top row and the first 19
    // of the single-position rows, each padded to 100.
    EXPECT_EQ(m.rowscount, 20) << "the lowest rows are left out";
    EXPECT_EQ(m.GetPositionCount(), 2000u);
    EXPECT_EQ(m.rowgaps.GetCount(), 19u);
    EXPECT_EQ(m.columngaps.GetCount(), 99u);
    // The top row comes first, whole.
    EXPECT_EQ(m.positions[99].GetLeft(), 99 * 20.0);
    // Index 100 opens the second row, which is the row built with r = 1 at 1 * 20.0.
    EXPECT_EQ(m.positions[100].postop, 20.0);
}

TEST_F(WorkingModeTest, ExpertModeResetsTheFillDirectionOnlyWhenComingFromASimpleMode)
{
    struct Case
    {
        int previousMode;
        int expectedFill;
    };
    // Entering expert mode from 2 or 1 turns the stored 3 into 0; from expert mode itself the 3
    // stays.
    const Case cases[] = {{2, 0}, {1, 0}, {4, 3}};
    for (const Case& c : cases)
    {
        Montaz m = MakeGrid();
        m.filldirection = 3;
        m.ApplyWorkingModeRestrictions(4, c.previousMode);
        EXPECT_EQ(m.filldirection, c.expectedFill) << c.previousMode;
    }
}

} // namespace
