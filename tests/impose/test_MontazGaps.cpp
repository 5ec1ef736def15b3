#include "JobDocumentFixture.h"
#include "JobNavigation.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each gap as its value with "U" for a user lock and "A" for a lock of
// the booklet logic, then the two templates.
std::string Locks(const Montaz& m)
{
    std::string text;
    const auto add = [&text](const Mezery& gap)
    { text += gap.locked ? (gap.autoLocked ? "A" : "U") : (gap.autoLocked ? "?" : "-"); };
    for (const Mezery& gap : m.rowgaps)
        add(gap);
    text += "|";
    for (const Mezery& gap : m.columngaps)
        add(gap);
    text += "|";
    add(m.rowgaptemplate);
    add(m.columngaptemplate);
    return text;
}

class GapModelTest : public ::testing::Test
{
protected:
    // Three rows and two columns of 20 x 10, row gaps 4 and 7, column gap 5.
    GapModelTest()
    {
        m.freemode = false;
        EXPECT_TRUE(m.SetGridSize(3, 2, false, nullptr));
        m.rowgaps[0] = Mezery(4);
        m.rowgaps[1] = Mezery(7);
        m.columngaps[0] = Mezery(5);
    }

    JobDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(GapModelTest, GapsAreReadByTheRowOrColumnBelowOrRightOfThem)
{
    struct Case
    {
        unsigned line;
        double row, column;
    };
    const Case cases[] = {
        {0, -1, -1}, {1, -1, -1}, {2, 4, 5}, {3, 7, -1}, {4, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(m.GetRowGap(c.line), c.row);
        EXPECT_EQ(m.GetColumnGap(c.line), c.column);
    }
    m.freemode = true;
    EXPECT_EQ(m.GetRowGap(2), -1);
    EXPECT_EQ(m.GetColumnGap(2), -1);
}

TEST_F(GapModelTest, ATypedGapBecomesTheUsersLockAndCutsTheFacingBleeds)
{
    // The second row's positions (2 and 3) face the second row gap with
    // their bottom bleed; position 3 is automatic and keeps its bleed.
    m.rowgaps[1].locked = m.rowgaps[1].autoLocked = true;
    Pozice& manual = m.positions[2];
    manual.posautobleed = false;
    manual.posbleedbottom = manual.setbleedbottom = 6;
    manual.setbleedactive = false;
    m.positions[3].posbleedbottom = 6;

    m.SetRowGapLocked(3, 10);
    EXPECT_EQ(m.GetRowGap(3), 10);
    EXPECT_EQ(Locks(m), "-U|-|--");
    EXPECT_DOUBLE_EQ(manual.posbleedbottom, 5);
    EXPECT_DOUBLE_EQ(manual.setbleedbottom, 5);
    EXPECT_TRUE(manual.setbleedactive);
    EXPECT_EQ(m.positions[3].posbleedbottom, 6);

    m.SetColumnGapLocked(2, 8);
    EXPECT_EQ(m.GetColumnGap(2), 8);
    EXPECT_EQ(Locks(m), "-U|U|--");
}

TEST_F(GapModelTest, LockingOutsideTheGridOrInAFreeLayoutChangesNothing)
{
    m.SetRowGapLocked(1, 9);
    m.SetRowGapLocked(4, 9);
    m.SetColumnGapLocked(3, 9);
    m.freemode = true;
    m.SetRowGapLocked(2, 9);
    m.SetColumnGapLocked(2, 9);
    EXPECT_EQ(m.rowgaps[0].value, 4);
    EXPECT_EQ(m.rowgaps[1].value, 7);
    EXPECT_EQ(m.columngaps[0].value, 5);
    EXPECT_EQ(Locks(m), "--|-|--");
}

TEST_F(GapModelTest, AutomaticSpacingSwitchesEveryLock)
{
    m.rowgaps[0].SetLock(true);
    m.rowgaps[1].locked = m.rowgaps[1].autoLocked = true;
    m.rowgaptemplate.SetLock(true);
    m.nullmargin = true;
    m.layoutvalid = true;

    EXPECT_TRUE(m.SetAutoSpacing(false));
    // The booklet's lock is the user's now.
    EXPECT_EQ(Locks(m), "UU|U|UU");
    EXPECT_TRUE(m.nullmargin);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_FALSE(m.SetAutoSpacing(false)) << "every lock the user's already";

    m.layoutvalid = true;
    EXPECT_TRUE(m.SetAutoSpacing(true));
    EXPECT_EQ(Locks(m), "--|-|--");
    EXPECT_FALSE(m.nullmargin);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_FALSE(m.SetAutoSpacing(true)) << "nothing locked, margins on";
    // A lock the layout set itself is automatic spacing already: nothing
    // changes, and the lock stays for the layout.
    m.rowgaps[1].locked = m.rowgaps[1].autoLocked = true;
    m.layoutvalid = true;
    EXPECT_FALSE(m.SetAutoSpacing(true));
    EXPECT_EQ(Locks(m), "-A|-|--");
    EXPECT_TRUE(m.layoutvalid);
    m.rowgaps[1].SetLock(false);
    // Only the no-margin switch stands in the way: that is a change too.
    m.nullmargin = true;
    EXPECT_TRUE(m.SetAutoSpacing(true));
    EXPECT_FALSE(m.nullmargin);
    // The values stay; the next geometry recompute decides them.
    EXPECT_EQ(m.rowgaps[1].value, 7);
}

TEST_F(GapModelTest, AutomaticSpacingInvalidatesTheWholeJobWhenPagesRunAcrossIt)
{
    SetJobOrderLookup(&JobDocument::OrderOf);
    document.autofill = true;
    Montaz other(&document, 2, 1, nullptr);
    document.order = {&m, &other};
    other.layoutvalid = true;
    m.columngaps[0].SetLock(true);
    EXPECT_TRUE(m.SetAutoSpacing(true));
    EXPECT_FALSE(other.layoutvalid);
    SetJobOrderLookup(nullptr);
}

TEST_F(GapModelTest, UnlockingAndReleasingTheBookletsLocks)
{
    const auto lockAll = [this]
    {
        m.rowgaps[0].SetLock(true);
        m.rowgaps[1].locked = m.rowgaps[1].autoLocked = true;
        m.columngaps[0].locked = m.columngaps[0].autoLocked = true;
        m.rowgaptemplate.SetLock(true);
        m.columngaptemplate.SetLock(true);
    };

    lockAll();
    m.ReleaseAutoLocks();
    EXPECT_EQ(Locks(m), "U-|-|UU");

    lockAll();
    m.UnlockAllGaps();
    EXPECT_EQ(Locks(m), "--|-|UU");
}

} // namespace
