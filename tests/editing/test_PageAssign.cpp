// Pages given to position sides by hand and the mode tip.

#include "CommandFixture.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

using namespace command_test;

namespace
{

TEST(PageAssign, OppositePageOfBoundSides)
{
    struct Row
    {
        const char* name;
        int impotype;
        int subtype;
        int frontPage;
        bool frontFromEnd;
        int backPage;
        bool backFromEnd;
    };
    const Row rows[] = {
        {"n-up even page", 0, 0, 6, true, 7, false},
        {"n-up odd page", 0, 0, 7, false, 6, false},
        {"booklet copies the from-end flag", 1, 0, 4, true, 5, true},
        {"calendar takes the same page, flag inverted", 1, 1, 3, false, 3, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        Fixture f;
        Montaz& m = f.montaz;
        m.impotype = r.impotype;
        m.subtype = r.subtype;
        Pozice& p = m.positions[1];
        p.pospagefront = r.frontPage;
        p.pospagefrontgrouppages = 2;
        p.posfrontfromend = r.frontFromEnd;
        m.AssignOppositePage(1, false);
        EXPECT_EQ(r.backPage, p.pospageback);
        EXPECT_EQ(2, p.pospagebackgrouppages);
        EXPECT_EQ(r.backFromEnd, p.posbackfromend);
    }
}

TEST(PageAssign, OppositePageEdgeCases)
{
    Fixture f;
    Montaz& m = f.montaz;
    // Neither bound nor filled automatically: nothing happens.
    m.bindfrontback = m.autofillpos = false;
    m.positions[0].pospagefront = 6;
    m.AssignOppositePage(0, false);
    EXPECT_EQ(1, m.positions[0].pospageback);

    m.bindfrontback = true;
    // No page on this side: the other side loses its page, keeps the group.
    m.positions[0].pospageback = -1;
    m.positions[0].pospagebackgrouppages = 3;
    m.AssignOppositePage(0, true);
    EXPECT_EQ(-1, m.positions[0].pospagefront);
    EXPECT_EQ(3, m.positions[0].pospagefrontgrouppages);
    // A blank position has no pages on either side.
    m.positions[2].blank = true;
    m.AssignOppositePage(2, false);
    EXPECT_EQ(-1, m.positions[2].pospageback);
    EXPECT_EQ(-1, m.positions[2].pospagebackgrouppages);
    // A position that does not exist is ignored.
    m.AssignOppositePage(9, false);
    m.AssignOppositePage(-1, false);
}

TEST(PageAssign, DeletingSelectedPagesClearsBoundBacksAndRecordsUndo)
{
    Fixture f;
    Montaz& m = f.montaz;
    Select(m, {1});
    ASSERT_TRUE(m.DeleteSelectedPages());
    EXPECT_EQ(-1, m.positions[1].pospagefront);
    EXPECT_EQ(-1, m.positions[1].pospageback);
    EXPECT_EQ(4, m.positions[2].pospagefront);
    EXPECT_FALSE(m.autofillpos);
    EXPECT_FALSE(m.autorowcols);
    EXPECT_FALSE(m.layoutvalid);
    ASSERT_EQ(1u, f.controller.undoTitles.size());
    EXPECT_EQ(wxString("UNDO/DELEPAGE"), f.controller.undoTitles[0]);

    // Nothing left to delete: no second undo step.
    EXPECT_FALSE(m.DeleteSelectedPages());
    EXPECT_EQ(1u, f.controller.undoTitles.size());
}

TEST(PageAssign, DeletingInQuickModeKeepsAutomaticFilling)
{
    Fixture f;
    f.document.mode = DataProstredi::ModeQuick;
    Select(f.montaz, {0});
    ASSERT_TRUE(f.montaz.DeleteSelectedPages());
    EXPECT_TRUE(f.montaz.autofillpos);
}

TEST(PageAssign, DefaultPageGroup)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.positions[1].pospagefrontgrouppages = 4;
    EXPECT_EQ(4, m.GetDefaultPageGroup(1, false, false));
    // A blank position falls back to the first position with a group.
    m.positions[3].blank = true;
    EXPECT_EQ(0, m.GetDefaultPageGroup(3, false, false));
    // With the selection: the first selected position's group.
    m.positions[3].blank = false;
    m.positions[3].pospagefrontgrouppages = -1;
    Select(m, {1, 3});
    EXPECT_EQ(4, m.GetDefaultPageGroup(3, false, true));

    // No position has a group and the document has no page groups.
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        m.positions[i].pospagefrontgrouppages = m.positions[i].pospagebackgrouppages = -1;
    EXPECT_EQ(-1, m.GetDefaultPageGroup(0, false, true));
}

TEST(PageAssign, SelectedPageSummaries)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.positions[0].pospagefront = 5;
    m.positions[2].pospagefront = 5;
    m.positions[2].pospagefrontgrouppages = 1;
    Select(m, {0, 2});
    int group = 7;
    int page = 7;
    // Different groups, common page.
    EXPECT_TRUE(m.GetSelectedPageCommon(group, page));
    EXPECT_EQ(-1, group);
    EXPECT_EQ(5, page);

    // Nothing selected: outputs untouched, true.
    Fixture g;
    group = page = 7;
    EXPECT_TRUE(g.montaz.GetSelectedPageCommon(group, page));
    EXPECT_EQ(7, group);

    // From-end summary: one side from the end, one not, in a booklet.
    m.impotype = 1;
    m.positions[0].posfrontfromend = true;
    bool value = false;
    EXPECT_FALSE(m.GetSelectedFromEndCommon(value));
    m.positions[2].posfrontfromend = true;
    EXPECT_TRUE(m.GetSelectedFromEndCommon(value));
    EXPECT_FALSE(value);
}

TEST(PageAssign, NextPageForAPositionSide)
{
    Fixture f;
    Montaz& m = f.montaz;
    // The first sheet places pages 0..7 as the positions number them.
    m.sheets.ResetAll(4);
    m.sheets.SetSheetCount(1);
    for (unsigned i = 0; i < 4; ++i)
    {
        m.sheets.SetPage(1, static_cast<int>(i), false, 2 * static_cast<int>(i),
                         2 * static_cast<int>(i));
        m.sheets.SetPage(1, static_cast<int>(i), true, 2 * static_cast<int>(i) + 1,
                         2 * static_cast<int>(i) + 1);
    }
    int group = -9;
    int page = -9;
    // A side with a page on sheet 1 keeps it.
    EXPECT_TRUE(m.GetNextPageForPosition(group, page, 2, false, false));
    EXPECT_EQ(0, group);
    EXPECT_EQ(4, page);
    // The keep flag asks for no page.
    EXPECT_TRUE(m.GetNextPageForPosition(group, page, 2, false, true));
    EXPECT_EQ(-1, page);
    // The drop target's rule for a side without a page: the lowest page of
    // the group on the sheet + 1.
    m.positions[3].pospagefront = -1;
    m.sheets.SetPage(1, 3, false, -1, -1);
    EXPECT_TRUE(m.GetNextPageForPosition(group, page, 3, false, false));
    EXPECT_EQ(1, page);
    // The sheet rule takes the highest + 1.
    EXPECT_TRUE(m.GetNextSheetPageForPosition(group, page, 3, false, false));
    EXPECT_EQ(8, page);
}

TEST(PageAssign, ModeTip)
{
    struct Row
    {
        int mode;
        bool free;
        const char* tip;
    };
    const Row rows[] = {
        {1, true, "TOOL/MODETIP/AUTO"},          {1, false, "TOOL/MODETIP/AUTO"},
        {2, true, "TOOL/MODETIP/STANDARDFREE"},  {2, false, "TOOL/MODETIP/STANDARDTABLE"},
        {4, true, "TOOL/MODETIP/EXPERTFREE"},    {4, false, "TOOL/MODETIP/EXPERTTABLE"},
        {3, false, ""},
    };
    for (const Row& r : rows)
    {
        Fixture f;
        f.document.mode = r.mode;
        f.montaz.freemode = r.free;
        EXPECT_EQ(wxString(r.tip), f.montaz.GetModeTip()) << r.mode << " " << r.free;
    }
}

} // namespace
