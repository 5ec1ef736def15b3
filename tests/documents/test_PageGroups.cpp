/*
 * Checks the table of page groups and the single group on pages made up in memory. The table finds
 * groups by id and answers with a fallback object when there is none; a group holds its pages,
 * their imposition tags and a filter, a stored list of the page indexes that carry one tag. The
 * tests build pages with the helpers, make one edit, then read back tags, rotations, filter and
 * changeStamp. Several set changeStamp to a positive number first, because a real change puts it
 * to -1 and an edit without effect leaves it. Where the table would call the engine, a fixture
 * installs handlers that record the requests.
 */
#include "EngineRequests.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The imposition id the helpers and tests work with; other numbers used as tags stand for other
// impositions.
constexpr int32_t Tag = 7;

// A page of the file with a trim of w × h (unrotated).
SourcePage MakePage(const wxString& file, int32_t number, double w = 100, double h = 100)
{
    SourcePage page(file, number);
    // The second value is the height again, so a page of 100 by 200 gets (0, 200, 100, 200). All
    // four trims are set alike, which makes the page count as unedited: ResetPageBoxes finds
    // nothing to do on it.
    page.trimRectRounded = FRect(0, h, w, h);
    page.trimRect = page.trimRectRounded;
    page.trimRectFromFile = page.trimRectRounded;
    page.trimRectFromFileRounded = page.trimRectRounded;
    return page;
}

// A group with count pages of one file, every page carrying the tags given.
PageGroup GroupOf(int count, const std::vector<int32_t>& tags = {Tag})
{
    // Page numbers start at 1, so index 0 holds page 1. An empty tag list gives pages without any
    // assignment, as the tagging tests need.
    PageGroup group;
    group.groupId = 0;
    for (int i = 0; i < count; ++i)
    {
        SourcePage page = MakePage(wxS("/src/a.pdf"), i + 1);
        for (const int32_t tag : tags)
            page.SetTag(true, tag);
        group.pages.Add(page);
    }
    return group;
}

// Lists the ids in the table's own order, which is the order of adding and not sorted: adding 4
// and then 1 gives 4, 1.
std::vector<int32_t> IdsOf(const PageGroups& table)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < table.GetGroupCount(); ++i)
        ids.push_back(table.GetGroupId(i));
    return ids;
}

// The engine's handlers, recorded instead of run; removed afterwards.
class EngineSpy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handlers capture this fixture, so they must be gone before it is destroyed;
        // otherwise a later test that loads files would call into a dead object. TearDown takes
        // care of that even after a failed assertion.
        SetLoadSourceFilesHandler([this](const LoadSourceFilesRequest& request)
                                  { loads.push_back(request); });
        SetStopPreviewJobsHandler(
            [this](bool, bool)
            {
                // The arguments are ignored; the tests need just the number of requests.
                ++stops;
                return true;
            });
    }
    void TearDown() override
    {
        SetLoadSourceFilesHandler(nullptr);
        SetStopPreviewJobsHandler(nullptr);
    }

    // Copies of the requests, which may be inspected after the call. The pointers inside them lead
    // to a table local to the test and are good only while it lives.
    std::vector<LoadSourceFilesRequest> loads;
    int stops = 0;
};
} // namespace

TEST(PageGroups, UnknownIdsAndIndexesAnswerTheFallback)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(2);
    table.FindGroup(2).pages.Add(MakePage(wxS("/a.pdf"), 1));

    // One lookup that succeeds, so the checks below cannot pass merely because everything answers
    // the fallback.
    EXPECT_EQ(table.GetPage(2, 0).GetPageNumber(), 1);
    // Just past the last page, a negative index, an unknown group and a negative group id.
    for (const auto& [groupId, index] :
         std::vector<std::pair<int32_t, int>>{{2, 1}, {2, -1}, {9, 0}, {-1, 0}})
    {
        const SourcePage& page = table.GetPage(groupId, index);
        EXPECT_TRUE(page.isDefault) << groupId << "/" << index;
        EXPECT_EQ(page.GetPageNumber(), -1);
    }
    EXPECT_TRUE(table.FindGroup(9).isDefault);
    EXPECT_TRUE(table.GetGroupAt(1).isDefault);
    EXPECT_TRUE(table.GetGroupAt(-1).isDefault);
    // The answer for a missing entry depends on the query: -1 for a group id, 0 for a count or a
    // command id.
    EXPECT_EQ(table.GetGroupId(1), -1);
    EXPECT_EQ(table.GetGroupPageCount(9), 0);
    EXPECT_EQ(table.GetGroupPageCount(2), 1);
    EXPECT_EQ(table.CountTaggedPages(9, Tag), 0);
    EXPECT_EQ(table.GetGroupCommandId(9), 0);
    EXPECT_FALSE(table.RemoveGroup(9, false));

    const PageGroup& group = table.FindGroup(2);
    // The group's own query answers 0 for an index out of range, while the table's fallback page
    // above has the number -1. Callers must not mix up the two.
    EXPECT_EQ(group.GetPageNumberAt(5), 0);
    EXPECT_FALSE(group.IsBlankPage(-3));
    EXPECT_FALSE(group.PageHasTag(Tag, 4));

    // The fallback group refuses a panel.
    table.SetGroupPanelId(3500, 9);
    // The fallback group is one shared member. A panel id stored there would turn up in each later
    // lookup of an unknown group.
    EXPECT_EQ(table.defaultGroup.panelId, 0);
}

TEST(PageGroups, GroupIdsStayInRangeAndTabsAreNumberedById)
{
    PageGroups table(nullptr, 1);
    EXPECT_EQ(table.GetCurrentGroupId(), -1);
    // Valid ids run from 0 to 29. Both 30 and -1 are ignored without an error, so the table stays
    // empty.
    table.AddGroup(30);
    table.AddGroup(-1);
    EXPECT_EQ(table.GetGroupCount(), 0);

    table.AddGroup(4);
    table.AddGroup(1);
    // Adding an id that is already there changes nothing.
    table.AddGroup(4);
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{4, 1}));
    // Command ids start at 3000 and follow the group ids, not the order of adding: group 1 gets
    // 3000 although group 4 was added first.
    EXPECT_EQ(table.GetGroupCommandId(1), 3000);
    EXPECT_EQ(table.GetGroupCommandId(4), 3001);

    PageGroups free(nullptr, 1);
    for (const int32_t id : {0, 1, 3})
        free.AddGroup(id);
    // The lowest gap in 0, 1, 3.
    EXPECT_EQ(free.AddFirstFreeGroup(), 2);
    // Ends because each call adds one group until the limit is reached; from then on the answer is
    // -1.
    while (free.GetGroupCount() < PageGroup::MaxGroups)
        free.AddFirstFreeGroup();
    EXPECT_EQ(free.AddFirstFreeGroup(), -1);
    EXPECT_EQ(free.GetGroupCommandId(29), 3029);

    // Removing without interaction leaves the numbering to the caller.
    EXPECT_TRUE(table.RemoveGroup(1, false));
    // Still the old number although group 1 is gone. The caller has to call RenumberGroups before
    // it uses command ids again.
    EXPECT_EQ(table.GetGroupCommandId(4), 3001);
    table.RenumberGroups();
    EXPECT_EQ(table.GetGroupCommandId(4), 3000);
}

TEST(PageGroups, CurrentGroupFallsBackToGroupZeroThenTheFirst)
{
    // An unknown current id falls back to group 0 if there is one, even when it is not first: {5,
    // 0} with -1 gives 0, while {3, 5} with 7 gives 3. An empty table gives -1.
    const struct
    {
        std::vector<int32_t> ids;
        int32_t current;
        int32_t expected;
    } cases[] = {
        {{3, 5}, 7, 3}, {{0, 5}, 7, 0}, {{3, 5}, 5, 5}, {{5, 0}, -1, 0}, {{}, 0, -1},
    };
    for (const auto& c : cases)
    {
        PageGroups table(nullptr, 1);
        for (const int32_t id : c.ids)
            table.AddGroup(id);
        table.SetCurrentGroupId(c.current);
        EXPECT_EQ(table.GetCurrentGroupId(), c.expected) << c.current;
    }
}

TEST(PageGroup, FilterLeavesOutTheExcludedPageButCountsIt)
{
    PageGroup group = GroupOf(5);
    // Taking the tag off and setting it again must not move the page: the filter follows the page
    // order, not the order of tagging.
    group.GetPageAt(1)->SetTag(false, Tag);
    group.GetPageAt(1)->SetTag(true, Tag);
    // The second argument is the index of the page to leave out, with -1 for none. Page 2 is
    // missing from the list but still part of taggedCount.
    group.FilterByTag(Tag, 2);
    EXPECT_EQ(group.filtered, (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(group.taggedCount, 5);

    // The filtered list follows the tag asked for.
    group.GetPageAt(4)->SetTag(true, 8);
    int index = 0;
    // Asks for tag 8 while the filter was built for another tag, so the list has to be made anew.
    // Page index 4 alone carries 8, and it holds page number 5.
    EXPECT_EQ(group.GetFilteredPage(8, 0, index, -1).GetPageNumber(), 5);
    EXPECT_EQ(index, 4);
    // A position past the end answers the fallback page and sets index to -1, so an old index
    // cannot be taken for a hit.
    EXPECT_TRUE(group.GetFilteredPage(8, 1, index, -1).isDefault);
    EXPECT_EQ(index, -1);
    // With page 2 left out the list is 0, 1, 3, 4. Position 2 is therefore page 3, and position 4
    // is already past the end.
    EXPECT_EQ(group.GetFilteredIndex(Tag, 2, 2), 3);
    EXPECT_EQ(group.GetFilteredIndex(Tag, 4, 2), -1);
    EXPECT_EQ(group.GetFilteredIndex(Tag, -1, 2), -1);

    // A tag of -1 keeps the filter's tag.
    group.FilterByTag(-1, -1);
    // The page left out before is back, so all five are listed again.
    EXPECT_EQ(group.filterTag, Tag);
    EXPECT_EQ(group.filtered.size(), 5u);
}

TEST(PageGroup, InsertedPagesCarryTheTagAndJoinTheFilter)
{
    PageGroup group = GroupOf(2);
    group.FilterByTag(Tag, -1);
    // A value other than -1, so the check at the end shows that inserting marked the group as
    // changed.
    group.changeStamp = 12;

    // Positions outside the group are clamped. From pages 1, 2 the first call puts 10 in front,
    // the second puts 11 at the end, and the third puts 12 at index 1, which gives 10, 12, 1, 2,
    // 11.
    group.InsertPage(Tag, MakePage(wxS("/b.pdf"), 10), -4);
    group.InsertPage(Tag, MakePage(wxS("/b.pdf"), 11), 99);
    group.InsertPage(Tag, MakePage(wxS("/b.pdf"), 12), 1);
    std::vector<int32_t> numbers;
    for (int i = 0; i < group.GetPageCount(); ++i)
        numbers.push_back(group.GetPageNumberAt(i));
    EXPECT_EQ(numbers, (std::vector<int32_t>{10, 12, 1, 2, 11}));
    // MakePage sets no tags, so this one comes from InsertPage.
    EXPECT_TRUE(group.PageHasTag(Tag, 0));
    // The filter was built with two pages and has taken in the three new ones without another call
    // of FilterByTag.
    EXPECT_EQ(group.filtered.size(), 5u);
    EXPECT_EQ(group.changeStamp, -1);
}

TEST(PageGroup, RepeatsRanksAndUseElsewhere)
{
    PageGroup group = GroupOf(3);
    group.GetPageAt(1)->repeatCount = 2;
    // A page with repeat count 0 takes the number passed in: 3 + 2 + 3 = 8. If that is 0 as well
    // the page counts once: 1 + 2 + 1 = 4.
    EXPECT_EQ(group.CountFilteredRepeats(Tag, 3), 8);
    EXPECT_EQ(group.CountFilteredRepeats(Tag, 0), 4);
    EXPECT_EQ(group.CountFilteredRepeats(99, 3), 0);
    // The sum would go far beyond 32 bits; it has to stop at INT32_MAX instead of wrapping to a
    // small or negative number.
    group.GetPageAt(0)->repeatCount = INT32_MAX - 1;
    group.GetPageAt(2)->repeatCount = INT32_MAX - 1;
    EXPECT_EQ(group.CountFilteredRepeats(Tag, 3), INT32_MAX) << "no overflow";
    group.GetPageAt(0)->repeatCount = 0;
    group.GetPageAt(2)->repeatCount = 0;

    group.GetPageAt(1)->SetTag(false, Tag);
    // Pages 0 and 2 are left with the tag. The rank starts at 0 and counts tagged pages alone, so
    // page 2 has rank 1; with the last argument true it counts from the back, and page 2 has rank
    // 0. An empty group answers -1.
    EXPECT_EQ(group.GetTaggedRank(Tag, 2, false), 1);
    EXPECT_EQ(group.GetTaggedRank(Tag, 0, false), 0);
    EXPECT_EQ(group.GetTaggedRank(Tag, 2, true), 0);
    EXPECT_EQ(group.GetTaggedRank(Tag, 0, true), 1);
    EXPECT_EQ(PageGroup().GetTaggedRank(Tag, 0, false), -1);

    PageGroup used = GroupOf(3, {Tag, TagAllImpositions});
    used.GetPageAt(2)->SetTag(true, 9);
    // The mark for all impositions does not count as use elsewhere, so page 0 is free. Page 2 also
    // carries 9 and is not.
    EXPECT_FALSE(used.IsPageUsedElsewhere(Tag, 0));
    EXPECT_TRUE(used.IsPageUsedElsewhere(Tag, 2));
    // Asked about the mark for all itself, the answer is false even for the page that carries 9.
    EXPECT_FALSE(used.IsPageUsedElsewhere(TagAllImpositions, 2));
    EXPECT_FALSE(used.IsPageUsedElsewhere(Tag, 3));
}

TEST(PageGroup, SelectionAndCurrentPage)
{
    PageGroup group = GroupOf(3);
    group.changeStamp = 5;
    // The flags after the index are select, exclusive and toggle. Deselecting a page that is not
    // selected reports no change and leaves the stamp alone.
    EXPECT_FALSE(group.SelectPage(1, false, false, false));
    EXPECT_EQ(group.changeStamp, 5);

    EXPECT_TRUE(group.SelectPage(1, true, false, false));
    EXPECT_TRUE(group.SetCurrentPage(1));
    // The result tells whether something changed, so making the same page current twice gives
    // false.
    EXPECT_FALSE(group.SetCurrentPage(1));
    EXPECT_EQ(group.GetCurrentPageIndex(), 1);

    // Toggling a selected current page leaves it neither.
    group.changeStamp = 5;
    // Toggle goes before the select flag: the page is selected, so it ends up deselected although
    // select is true.
    EXPECT_TRUE(group.SelectPage(1, true, false, true));
    EXPECT_FALSE(group.GetPage(1).selected);
    EXPECT_FALSE(group.GetPage(1).current);
    EXPECT_EQ(group.changeStamp, -1);

    // Exclusive selection clears the others.
    group.SelectPage(0, true, false, false);
    group.SetCurrentPage(0);
    // An exclusive selection of another page also takes away the current mark, which was on page
    // 0; the new page does not become current by itself.
    EXPECT_TRUE(group.SelectPage(2, true, true, false));
    EXPECT_EQ(group.CountSelectedPages(), 1);
    EXPECT_TRUE(group.GetPage(2).selected);
    EXPECT_EQ(group.GetCurrentPageIndex(), -1);

    group.SetCurrentPage(2);
    EXPECT_TRUE(group.ClearCurrentPage());
    EXPECT_FALSE(group.ClearCurrentPage());
    EXPECT_TRUE(group.SetCurrentPage(0));
    // An index of -1 means no current page and counts as a change here, because page 0 was
    // current.
    EXPECT_TRUE(group.SetCurrentPage(-1));
    EXPECT_EQ(group.GetCurrentPageIndex(), -1);
}

TEST(PageGroup, TagChangesRebuildOrKeepTheFilter)
{
    PageGroup group = GroupOf(3, {});
    // One page has the tag already; AddTag must reach the other two and list all three in the
    // filter.
    group.GetPageAt(0)->SetTag(true, Tag);
    group.AddTag(Tag);
    EXPECT_EQ(group.filtered.size(), 3u);
    EXPECT_TRUE(group.AnyPageHasTag(Tag));

    // Removing leaves the filter as it was.
    group.changeStamp = 3;
    // The stored list still names three pages that no longer have the tag. Code that relies on it
    // after a removal has to filter again.
    group.RemoveTag(Tag);
    EXPECT_FALSE(group.AnyPageHasTag(Tag));
    EXPECT_EQ(group.filtered.size(), 3u);
    EXPECT_EQ(group.changeStamp, -1);
    group.changeStamp = 3;
    // No page has a tag now, so neither call has anything to change and the stamp stays 3.
    group.RemoveTag(Tag);
    group.ClearAllTags();
    EXPECT_EQ(group.changeStamp, 3);

    // A claim of an earlier imposition keeps its pages from the new one.
    PageGroup claimed = GroupOf(2, {});
    // Page 0 carries tag 3, which the claims list names, so the new tag passes over it. Page 1 has
    // no such tag and gets it; the filter then lists page 1 alone.
    claimed.GetPageAt(0)->SetTag(true, 3);
    SkupStranMontazArray claims;
    claims.Add(SkupStranMontaz(3, 0));
    claimed.AssignTagUnlessClaimed(Tag, claims);
    EXPECT_FALSE(claimed.PageHasTag(Tag, 0));
    EXPECT_TRUE(claimed.PageHasTag(Tag, 1));
    EXPECT_EQ(claimed.filtered, (std::vector<int32_t>{1}));
}

TEST(PageGroup, AutomaticOrientationFollowsTheFirstPageThatIsNotSquare)
{
    PageGroup group;
    group.pages.Add(MakePage(wxS("/a.pdf"), 1, 100, 100));
    SourcePage landscape = MakePage(wxS("/a.pdf"), 2, 100, 200);
    // A 100 by 200 page turned a quarter is seen as landscape. The square page before it cannot
    // decide, so in mode 3 this one makes the whole group landscape.
    landscape.rotation = 1;
    group.pages.Add(landscape);
    group.pages.Add(MakePage(wxS("/a.pdf"), 3, 100, 200));
    SourcePage blank = MakePage(wxString(), 0, 100, 200);
    // Its shape would call for a turn, but blank pages keep their rotation in both runs.
    blank.blank = true;
    group.pages.Add(blank);
    group.pages.Add(MakePage(wxS("/a.pdf"), 4, 300, 200));

    group.AutoOrientPages(3);
    // The landscape page keeps its quarter turn, the portrait page behind it gets 3, and the last
    // one, 300 by 200, already fits.
    const int32_t expected[] = {0, 1, 3, 0, 0};
    for (int i = 0; i < group.GetPageCount(); ++i)
        EXPECT_EQ(group.GetPage(i).rotation, expected[i]) << i;

    // Back to portrait: turned pages are set straight again.
    group.AutoOrientPages(1);
    // Mode 1 asks for portrait whatever the first page is. The two pages of 100 by 200 go back to
    // 0, and the 300 by 200 page is the one that now needs a turn.
    const int32_t portrait[] = {0, 0, 0, 0, 3};
    for (int i = 0; i < group.GetPageCount(); ++i)
        EXPECT_EQ(group.GetPage(i).rotation, portrait[i]) << i;

    PageGroup square;
    square.pages.Add(MakePage(wxS("/a.pdf"), 1));
    // With square pages alone nothing decides the direction, so the group is not marked as
    // changed.
    square.changeStamp = 4;
    square.AutoOrientPages(3);
    EXPECT_EQ(square.changeStamp, 4);
}

TEST(PageGroup, ResetsTouchTheSelectedPagesAndSpareBlankOnes)
{
    PageGroup group = GroupOf(2);
    group.GetPageAt(0)->rotation = 2;
    group.GetPageAt(0)->repeatCount = 3;
    group.GetPageAt(0)->scaleMode = ScaleFixed;
    group.GetPageAt(1)->rotation = 1;
    group.GetPageAt(1)->selected = true;

    // True limits the reset to selected pages, so page 0 keeps its half turn.
    EXPECT_TRUE(group.ResetRotation(true));
    EXPECT_EQ(group.GetPage(0).rotation, 2);
    EXPECT_EQ(group.GetPage(1).rotation, 0);
    // The selected page was straightened just above and has no other setting of its own, so
    // nothing changes. With false, page 0 is included and its three settings go back.
    EXPECT_FALSE(group.ResetPages(true));
    EXPECT_TRUE(group.ResetPages(false));
    EXPECT_EQ(group.GetPage(0).rotation, 0);
    EXPECT_EQ(group.GetPage(0).repeatCount, 0);
    EXPECT_EQ(group.GetPage(0).scaleMode, ScaleByImposition);

    // An edited trim goes back to the file's.
    group.GetPageAt(1)->trimRectRounded = FRect(5, 95, 90, 90);
    group.GetPageAt(1)->trimRect = FRect(5, 95, 90, 90);
    EXPECT_TRUE(group.ResetPageBoxes(true));
    EXPECT_NEAR(group.GetPage(1).GetPageRect().width, 100, 1e-9);
    // Covers all pages this time; none differs from its file any more, so the result is false.
    EXPECT_FALSE(group.ResetPageBoxes(false));
}

TEST(PageGroups, ClearingAndRemovingAllGroupsKeepsGroupZeroEmpty)
{
    PageGroups table(nullptr, 1);
    for (const int32_t id : {0, 1, 2, 3})
    {
        table.AddGroup(id);
        // Only the pages are copied, so the groups in the table keep their own ids.
        table.FindGroup(id).pages = GroupOf(2).pages;
        table.FindGroup(id).FilterByTag(Tag, -1);
    }
    table.RemoveAllGroups(false);
    // Group 0 is emptied rather than removed, and its filter tag is cleared with it, so no page
    // index in the filter outlives the pages.
    EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{0}));
    EXPECT_EQ(table.GetGroupPageCount(0), 0);
    EXPECT_EQ(table.FindGroup(0).filterTag, -1);
    EXPECT_EQ(table.FindGroup(0).changeStamp, -1);
}

TEST(PageGroups, WorkingModesLeaveOneGroupZero)
{
    // Standard mode: pages that carry the imposition lose it; pages that
    // carry nothing of it get exactly it.
    {
        PageGroups table(nullptr, 1);
        table.AddGroup(0);
        // Both pages carry the imposition together with 9. The mode takes the imposition away and
        // must leave 9 in place.
        table.FindGroup(0).pages = GroupOf(2, {Tag, 9}).pages;
        bool removed = false;
        table.ApplyMode(2, Tag, removed, false);
        EXPECT_FALSE(removed);
        EXPECT_FALSE(table.FindGroup(0).AnyPageHasTag(Tag));
        EXPECT_EQ(table.GetPage(0, 1).tags, (std::vector<int32_t>{9}));
    }
    {
        PageGroups table(nullptr, 1);
        table.AddGroup(0);
        // Here neither page carries the imposition, so 9 and 11 are replaced by it, not added to.
        table.FindGroup(0).pages = GroupOf(2, {9, 11}).pages;
        bool removed = false;
        table.ApplyMode(2, Tag, removed, false);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(table.GetPage(0, i).tags, (std::vector<int32_t>{Tag}));
    }
    // Quick mode: the remaining group becomes 0 and its pages lose their own
    // scaling and repeat counts.
    {
        // Two groups and none with id 0: group 4, the first, stays and is given id 0, while group
        // 6 goes, which is why removed becomes true.
        PageGroups table(nullptr, 1);
        table.AddGroup(4);
        table.AddGroup(6);
        PageGroup& group = table.FindGroup(4);
        group.pages = GroupOf(2, {9}).pages;
        group.GetPageAt(0)->scaleMode = ScaleFill;
        group.GetPageAt(1)->repeatCount = 4;
        bool removed = false;
        table.ApplyMode(1, Tag, removed, false);
        EXPECT_TRUE(removed);
        // From here on the group is looked up under its new id; a lookup of 4 would answer the
        // fallback.
        EXPECT_EQ(IdsOf(table), (std::vector<int32_t>{0}));
        EXPECT_EQ(table.GetPage(0, 0).tags, (std::vector<int32_t>{Tag}));
        EXPECT_EQ(table.GetPage(0, 0).scaleMode, ScaleByImposition);
        EXPECT_EQ(table.GetPage(0, 1).repeatCount, 0);
        EXPECT_EQ(table.FindGroup(0).autoOrientMode, 3);
    }
}

TEST(PageGroups, ForcedOrientationStraightensPagesUpToTheDecidingOne)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(0);
    table.AddGroup(1);
    // A square page turned, then a portrait page turned to landscape, then
    // one more turned page behind the deciding one.
    PageGroup& first = table.FindGroup(0);
    SourcePage square = MakePage(wxS("/a.pdf"), 1, 100, 100);
    // A square page decides nothing, but it lies before the deciding page and is therefore
    // straightened.
    square.rotation = 2;
    first.pages.Add(square);
    SourcePage portrait = MakePage(wxS("/a.pdf"), 2, 100, 200);
    portrait.rotation = 1;
    first.pages.Add(portrait);
    SourcePage later = MakePage(wxS("/a.pdf"), 3, 100, 200);
    later.rotation = 2;
    first.pages.Add(later);
    // Each group is judged by itself: this landscape page stays as it is although the first group
    // becomes portrait.
    table.FindGroup(1).pages.Add(MakePage(wxS("/b.pdf"), 1, 300, 100));

    table.AutoOrientAll(true);
    // Judged unturned, the portrait page asks for portrait; the page behind
    // it is left out of the walk and, already upright, keeps its half turn.
    EXPECT_EQ(table.GetPage(0, 0).rotation, 0);
    EXPECT_EQ(table.GetPage(0, 1).rotation, 0);
    EXPECT_EQ(table.GetPage(0, 2).rotation, 2);
    EXPECT_EQ(table.GetPage(1, 0).rotation, 0);
    EXPECT_EQ(table.FindGroup(1).autoOrientMode, 3);

    // A blank landscape page in front decides, so the walk ends there and
    // the turned portrait page behind it keeps its landscape turn.
    PageGroups blankFirst(nullptr, 1);
    blankFirst.AddGroup(0);
    SourcePage blank = MakePage(wxString(), 0, 200, 100);
    blank.blank = true;
    blankFirst.FindGroup(0).pages.Add(blank);
    // The local page still has its quarter turn: the first table straightened its own copy.
    blankFirst.FindGroup(0).pages.Add(portrait);
    blankFirst.AutoOrientAll(true);
    EXPECT_EQ(blankFirst.GetPage(0, 0).rotation, 0);
    EXPECT_EQ(blankFirst.GetPage(0, 1).rotation, 1);
}

TEST(PageGroups, JobWideTagsAndPageSearchByFile)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(0);
    table.AddGroup(1);
    // Both pages come without tags, so the counts below result from TagAllPages alone.
    table.FindGroup(0).pages = GroupOf(2, {}).pages;
    table.FindGroup(1).pages.Add(MakePage(wxS("/src/B.pdf"), 4));

    table.TagAllPages(TagAllImpositions);
    EXPECT_TRUE(table.HasAllImpositionsTag());
    EXPECT_EQ(table.CountTaggedPages(0, TagAllImpositions), 2);
    // As a job file may list it: the same assignment twice.
    table.FindGroup(1).GetPageAt(0)->tags.push_back(TagAllImpositions);
    // Must take out both entries; removing just the first would leave page 4 of B.pdf tagged.
    table.UntagAllPages(TagAllImpositions);
    EXPECT_FALSE(table.HasAllImpositionsTag());
    EXPECT_EQ(table.CountTaggedPages(0, TagAllImpositions), 0);

    int32_t groupId = -1;
    int index = -1;
    // On success the group id and the page index come back through the first two arguments.
    EXPECT_TRUE(table.FindPage(groupId, index, wxS("/src/B.pdf"), 4));
    EXPECT_EQ(groupId, 1);
    EXPECT_EQ(index, 0);
    // File names are compared with regard to case, and the page number has to match as well.
    EXPECT_FALSE(table.FindPage(groupId, index, wxS("/src/b.pdf"), 4));
    EXPECT_FALSE(table.FindPage(groupId, index, wxS("/src/B.pdf"), 5));

    // Changes the name on pages of that file and leaves pages of other files alone.
    table.RenameFile(wxS("/src/a.pdf"), wxS("/moved/a.pdf"));
    EXPECT_EQ(table.GetPage(0, 1).GetFileName(), wxS("/moved/a.pdf"));
    EXPECT_EQ(table.GetPage(1, 0).GetFileName(), wxS("/src/B.pdf"));
}

TEST(PageGroups, CopiesShareNothing)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(0);
    table.FindGroup(0).pages = GroupOf(2).pages;
    table.GetSourceFiles().SetFile(wxS("/src/a.pdf"), 2, 10, 10, 0);

    // After the copy each part is changed on its own: a page's rotation, the page list, the list
    // of source files and the list of groups. Any storage still shared would show in one of the
    // checks on the original.
    PageGroups copy(table);
    copy.FindGroup(0).GetPageAt(0)->rotation = 3;
    copy.FindGroup(0).pages.Add(MakePage(wxS("/c.pdf"), 1));
    copy.GetSourceFiles().Clear();
    copy.AddGroup(5);

    EXPECT_EQ(table.GetPage(0, 0).rotation, 0);
    EXPECT_EQ(table.GetGroupPageCount(0), 2);
    EXPECT_EQ(table.GetSourceFiles().GetCount(), 1);
    EXPECT_EQ(table.GetGroupCount(), 1);

    // Assignment replaces what the target held: the added group 5 and the third page are gone.
    copy = table;
    EXPECT_EQ(copy.GetGroupCount(), 1);
    EXPECT_EQ(copy.GetGroupPageCount(0), 2);
}

TEST_F(EngineSpy, UsedFilesKeepOnlyWhatPagesReferTo)
{
    PageGroups table(nullptr, 1);
    // A reference to the table's own list, so the results of UpdateUsedFiles can be read through
    // it.
    PdfSoubory& files = table.GetSourceFiles();
    // The same file is entered twice and b.pdf has no page. The update must merge the first and
    // drop the second.
    for (const wxString path : {wxS("/s/a.pdf"), wxS("/s/b.pdf"), wxS("/s/c.pdf"), wxS("/s/a.pdf")})
        files.AddFile(SourceFileInfo(path, 1, 0, 0, 0));
    table.AddGroup(0);
    table.AddGroup(1);
    table.FindGroup(0).pages.Add(MakePage(wxS("/s/c.pdf"), 1));
    table.FindGroup(0).pages.Add(MakePage(wxS("/s/c.pdf"), 2));
    SourcePage blank(false);
    // A page without a file, which must not disturb the search for used files.
    blank.blank = true;
    table.FindGroup(1).pages.Add(blank);
    table.FindGroup(1).pages.Add(MakePage(wxS("/s/a.pdf"), 1));

    table.UpdateUsedFiles();
    ASSERT_EQ(files.GetCount(), 2);
    // The order of the file list is kept, not that of the pages: a.pdf comes first although group
    // 0 starts with c.pdf.
    EXPECT_EQ(files.GetFileName(0), wxS("/s/a.pdf"));
    EXPECT_EQ(files.GetFileName(1), wxS("/s/c.pdf"));
    EXPECT_TRUE(files.GetAt(0).used);
    // The single update asked for the preview jobs to be stopped once, for the whole list and not
    // per file.
    EXPECT_EQ(stops, 1);

    // Removing a group interactively drops the files only it used.
    EXPECT_TRUE(table.RemoveGroup(1, true));
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetFileName(0), wxS("/s/c.pdf"));
}

TEST_F(EngineSpy, SourceFilesGoBeforeTheCurrentPageUnlessAppended)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(3);
    PageGroup& group = table.FindGroup(3);
    group.pages = GroupOf(3).pages;
    group.SetCurrentPage(2);
    group.FilterByTag(Tag, -1);
    wxArrayString names;
    names.Add(wxS("new.pdf"));

    // The last two arguments are the insert position and the append flag. With -1 and no append
    // the position is that of the current page, 2; append gives -1; an explicit 1 is taken as it
    // is; and the unknown group 8 has no current page, so it gives -1 as well.
    table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 3, {Tag, 9}, 5, -1, false);
    table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 3, {Tag}, 5, -1, true);
    table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 3, {Tag}, 5, 1, false);
    table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 8, {Tag}, 5, -1, false);
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].insertIndex, 2);
    EXPECT_EQ(loads[1].insertIndex, -1);
    EXPECT_EQ(loads[2].insertIndex, 1);
    EXPECT_EQ(loads[3].insertIndex, -1);
    // The request points at the table and at its own file list, not at copies, so whatever handles
    // it works on the table itself.
    EXPECT_EQ(loads[0].pageGroups, &table);
    EXPECT_EQ(loads[0].table, &table.GetSourceFiles());
    EXPECT_EQ(loads[0].tags, (std::vector<int32_t>{Tag, 9}));
    EXPECT_EQ(loads[0].groupId, 3);
    EXPECT_EQ(loads[0].fileNames[0], wxS("new.pdf"));
    // Adding files has dropped the filter set above.
    EXPECT_EQ(group.filterTag, -1);
}

// Without the engine no page can be read: the caller must learn that the
// files were not added, and the group stays as it was.
TEST_F(EngineSpy, SourceFilesThatCannotBeLoadedAreNotAdded)
{
    PageGroups table(nullptr, 1);
    table.AddGroup(3);
    table.FindGroup(3).pages = GroupOf(3).pages;
    const int pagesBefore = table.FindGroup(3).GetPageCount();
    wxArrayString names;
    names.Add(wxS("new.pdf"));

    // The recording handler is enough for true: the result tells that a request was passed on, not
    // that pages have arrived.
    EXPECT_TRUE(table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 3, {Tag}, 5, -1, true));
    EXPECT_EQ(loads.size(), 1u);

    // From here nobody takes the request. TearDown clears the handler a second time, which does no
    // harm.
    SetLoadSourceFilesHandler(nullptr);
    EXPECT_FALSE(table.AddSourceFiles(1, 0, 2, wxS("/in"), names, 3, {Tag}, 5, -1, true));
    // Still 1, so the refused call did not reach the earlier handler.
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(table.FindGroup(3).GetPageCount(), pagesBefore);
}
