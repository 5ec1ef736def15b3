/*
 * Checks how PalPagesList turns a PageGroup into strip rows: one header per run of consecutive
 * pages from one file, one row per blank page, and page rows while a header is expanded. Groups
 * are built from short specs by MakePage, passed to Rebuild, and the resulting rows are compared
 * as text through Describe. Later tests expand, collapse and click rows, then rebuild to see which
 * row objects and expanded flags survive. The list is not given the group to keep, so a group
 * changed after Rebuild disagrees with the rows until the next one.
 */
#include "PageStripList.h"

#include "DisplayScale.h"
#include "PageGroup.h"
#include "PdfSoubory.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// MakePage gives this tag to its pages unless told otherwise, so rows built for this key start in
// the state PageStateWithKey.
constexpr int32_t StripKey = 7;
constexpr int32_t StripRowHeight = 20;

// A fixed answer keeps the expected pixel heights independent of the screen the tests run on.
int StripListDpi()
{
    return 96;
}

// A page of a file: "A1" is page 1 of file "A"; "-" is a blank page.
SourcePage MakePage(const std::string& spec, std::initializer_list<int32_t> tags = {StripKey})
{
    // A blank page has no file name or number, but it still takes the tags, because its row has a
    // key state like any other.
    if (spec == "-")
    {
        SourcePage blank;
        blank.blank = true;
        blank.tags = tags;
        return blank;
    }
    // Splits at the first digit, so "A12" is page 12 of /jobs/A.pdf. A file part must not contain
    // digits, and a spec without a number makes substr throw.
    const std::size_t digits = spec.find_first_of("0123456789");
    SourcePage page(wxString("/jobs/") + spec.substr(0, digits) + ".pdf", std::stoi(spec.substr(digits)));
    // The sizes expected further down derive from these sides: 210 * 2.0 = 420, and 297 * 0.5 =
    // 148.5 once the page is turned.
    page.trimRectRounded = FRect(0, 0, 210, 297);
    page.tags = tags;
    return page;
}

PageGroup MakeGroup(std::initializer_list<const char*> specs)
{
    PageGroup group;
    for (const char* spec : specs)
        group.pages.Add(MakePage(spec));
    return group;
}

// The rows in a short form: "H:A:2" a header of file A with a run of two
// (a trailing "+" when expanded), "P:A:1@0" page 1 of A at index 0, "B@2" a
// blank page at index 2.
std::vector<std::string> Describe(const PalPagesList& list)
{
    std::vector<std::string> out;
    for (const auto& row : list.GetRows())
    {
        // Reduces "/jobs/A.pdf" to "A"; a blank row has no file name and is told apart by that
        // below.
        const std::string file = wxFileName(row->fileName).GetName().ToStdString();
        // Headers must be tested first, as their pageNumber holds the length of the run and not a
        // page of the file.
        if (row->isHeader)
            out.push_back("H:" + file + ":" + std::to_string(row->pageNumber) + (row->expanded ? "+" : ""));
        else if (row->fileName.empty())
            out.push_back("B@" + std::to_string(row->index));
        else
            out.push_back("P:" + file + ":" + std::to_string(row->pageNumber) + "@" + std::to_string(row->index));
    }
    return out;
}

// Each test gets a new fixture, so no rows or expanded flags carry over from one to the next. The
// dpi source and the cached scale are global, however, and have to be set and put back around
// every test.
class PageStripListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&StripListDpi);
        DisplayScaleCache = 0;
    }
    void TearDown() override
    {
        SetScreenDpiSource(nullptr);
        DisplayScaleCache = 0;
    }

    // Empty unless a test enters a file; rows of unknown files then report a page count of -1.
    PdfSoubory table;
    PalPagesList list{StripRowHeight};
};

// Keeps the argument of each call in order, so a test can check both how often the veil was
// switched and which way.
class RecordingVeil : public PageStripBusyVeil
{
public:
    void SetBusyVeil(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};
} // namespace

// A run ends at a blank page or at another file, and the same file coming back later starts a new
// header: A1, B1, A2 gives three. Page numbers need not ascend, since A3, A1, A2 is still one run
// of three.
TEST_F(PageStripListTest, GathersConsecutivePagesOfOneFileUnderOneHeader)
{
    struct Case
    {
        std::vector<const char*> pages;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{}, {}},
        {{"A1", "A2", "-", "A3"}, {"H:A:2", "B@2", "H:A:1"}},
        {{"A1", "B1", "A2"}, {"H:A:1", "H:B:1", "H:A:1"}},
        {{"-", "-"}, {"B@0", "B@1"}},
        {{"A3", "A1", "A2", "B5"}, {"H:A:3", "H:B:1"}},
        // Names that differ in letter case are different files here.
        {{"A1", "a2"}, {"H:A:1", "H:a:1"}},
    };
    for (const Case& c : cases)
    {
        PageGroup group;
        for (const char* spec : c.pages)
            group.pages.Add(MakePage(spec));
        // A new list for each case, because a rebuilt list would carry over the expanded flags of
        // its former headers.
        PalPagesList fresh(StripRowHeight);
        fresh.Rebuild(group, table, StripKey, nullptr);
        EXPECT_EQ(Describe(fresh), c.rows) << "pages: " << c.pages.size();
    }
}

TEST_F(PageStripListTest, EmptyListIsOneRowHighAndRowsAddABorder)
{
    EXPECT_EQ(list.GetHeight(), StripRowHeight);
    PageGroup group = MakeGroup({"A1", "-", "B1"});
    list.Rebuild(group, table, StripKey, nullptr);
    // 3 * 20 + 2 = 62 pixels, whereas a list without rows reports a plain 20 and leaves the border
    // out.
    EXPECT_EQ(list.GetHeight(), 3 * StripRowHeight + 2);
    list.Rebuild(PageGroup(), table, StripKey, nullptr);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetHeight(), StripRowHeight);
}

// The key on every page, on none or on some gives the three header states; other tags such as 3
// have no influence. The flags work differently: one page that has the property is enough to mark
// the header.
TEST_F(PageStripListTest, HeaderStateAndFlagsSummariseTheRun)
{
    struct Case
    {
        std::vector<std::vector<int32_t>> tags;
        int32_t state;
    };
    const Case cases[] = {
        {{{StripKey}, {StripKey, 3}, {StripKey}}, PageStateWithKey},
        {{{}, {3}, {}}, PageStateWithoutKey},
        {{{StripKey}, {}, {StripKey}}, PageStateMixed},
        {{{}, {}, {StripKey}}, PageStateMixed},
    };
    for (const Case& c : cases)
    {
        PageGroup group;
        for (std::size_t i = 0; i < c.tags.size(); ++i)
        {
            // All pages belong to file A, so each case yields exactly one header to look at.
            SourcePage page = MakePage("A" + std::to_string(i + 1));
            page.tags = c.tags[i];
            group.pages.Add(page);
        }
        PalPagesList fresh(StripRowHeight);
        fresh.Rebuild(group, table, StripKey, nullptr);
        ASSERT_EQ(fresh.GetRowCount(), 1);
        EXPECT_EQ(fresh.GetRow(0)->state, c.state);
    }

    PageGroup group = MakeGroup({"A1", "A2", "A3"});
    // The marks are spread over the three pages on purpose: rotation and selection sit on the
    // second, differing boxes on the third, and the header must still show them all.
    group.pages[0].scaleMode = ScaleFixed;
    group.pages[0].scale = 2.0;
    group.pages[1].rotation = 1;
    group.pages[1].selected = true;
    group.pages[2].boxesDiffer = true;
    // The path has to be the one MakePage builds, or the lookup would miss and the count would be
    // -1.
    table.SetFile("/jobs/A.pdf", 3, 0, 0, 0);
    list.Rebuild(group, table, StripKey, nullptr);
    // Refers to a row owned by the list. The rebuild at the end of the test may reuse or delete
    // that row, so the header is read before it.
    const PageList& header = *list.GetRow(0);
    EXPECT_TRUE(header.isHeader);
    EXPECT_TRUE(header.rotated);
    EXPECT_TRUE(header.individual);
    EXPECT_TRUE(header.boxesChanged);
    EXPECT_TRUE(header.selected);
    EXPECT_FALSE(header.expanded);
    EXPECT_EQ(header.filePageCount, 3);
    EXPECT_EQ(header.index, 0);
    // Sizes come from the run's first page.
    EXPECT_TRUE(header.scaledByFactor);
    // 210 * 2.0 = 420. The rotated height stays 297 because the first page is not turned, although
    // the second one is.
    EXPECT_DOUBLE_EQ(header.modeScaledSize.x, 420);
    EXPECT_DOUBLE_EQ(header.rotatedSize.y, 297);

    // A file missing from the table has no page count.
    list.Rebuild(MakeGroup({"C1"}), table, StripKey, nullptr);
    EXPECT_EQ(list.GetRow(0)->filePageCount, -1);
}

// A page counts as used elsewhere when it has a tag other than the key. TagAllImpositions is
// excepted on both sides: as a tag it does not count, and with it as the key nothing is marked.
TEST_F(PageStripListTest, PageRowsTakeThePageValues)
{
    struct Case
    {
        std::vector<int32_t> tags;
        int32_t key;
        int32_t state;
        bool usedElsewhere;
    };
    const Case cases[] = {
        {{StripKey}, StripKey, PageStateWithKey, false},
        {{StripKey, 3}, StripKey, PageStateWithKey, true},
        {{3}, StripKey, PageStateWithoutKey, true},
        {{TagAllImpositions}, StripKey, PageStateWithoutKey, false},
        {{3}, TagAllImpositions, PageStateWithoutKey, false},
        {{}, StripKey, PageStateWithoutKey, false},
    };
    for (const Case& c : cases)
    {
        SourcePage page = MakePage("A4");
        page.tags = c.tags;
        PalPagesList fresh(StripRowHeight);
        // Adds a row without a rebuild. The 5 is the page's index in its group and is independent
        // of the row's position, which is 0 here.
        fresh.AppendPageRow(page, 5, c.key);
        const PageList& row = *fresh.GetRow(0);
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.usedElsewhere, c.usedElsewhere);
        EXPECT_EQ(row.pageNumber, 4);
        EXPECT_EQ(row.index, 5);
        EXPECT_EQ(row.filePageCount, -1);
        // The box stays empty until a paint places it.
        EXPECT_EQ(row.checkBoxRect, wxRect(0, 0, 0, 0));
    }

    SourcePage page = MakePage("A1");
    page.rotation = 1;
    page.scaleMode = ScaleFixed;
    page.scale = 0.5;
    page.current = true;
    PalPagesList fresh(StripRowHeight);
    fresh.AppendPageRow(page, 0, StripKey);
    const PageList& row = *fresh.GetRow(0);
    EXPECT_TRUE(row.rotated);
    EXPECT_TRUE(row.individual);
    EXPECT_TRUE(row.current);
    EXPECT_TRUE(row.scaledByFactor);
    // The quarter turn swaps the sides before scaling: the width becomes 297, then 297 * 0.5 =
    // 148.5.
    EXPECT_DOUBLE_EQ(row.rotatedSize.x, 297);
    EXPECT_DOUBLE_EQ(row.modeScaledSize.x, 148.5);

    // A blank page never shows changed boxes nor a file.
    SourcePage blank = MakePage("-");
    blank.boxesDiffer = true;
    blank.fileName = "/jobs/leftover.pdf";
    fresh.AppendPageRow(blank, 1, StripKey);
    EXPECT_FALSE(fresh.GetRow(1)->boxesChanged);
    EXPECT_TRUE(fresh.GetRow(1)->fileName.empty());
}

TEST_F(PageStripListTest, ExpandAndCollapseInsertAndRemoveTheRunRows)
{
    PageGroup group = MakeGroup({"A1", "A2", "A3", "-", "B1", "B2"});
    list.Rebuild(group, table, StripKey, nullptr);
    ASSERT_EQ(Describe(list), (std::vector<std::string>{"H:A:3", "B@3", "H:B:2"}));

    // Rows keep their addresses while others are inserted or removed around them, which the
    // comparisons with this pointer rely on.
    PageList* blankRow = list.GetRow(1);
    // Expand returns the row that follows the run, not the first one it inserted.
    EXPECT_EQ(list.Expand(list.GetRow(0), group, StripKey), blankRow);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:3+", "P:A:1@0", "P:A:2@1", "P:A:3@2", "B@3", "H:B:2"}));
    // The last header has no row after it.
    EXPECT_EQ(list.Expand(list.GetRow(5), group, StripKey), nullptr);
    EXPECT_EQ(Describe(list).back(), "P:B:2@5");

    // Only the three page rows of A go. B stays expanded, and the blank row moves back to position
    // 1 as the same object.
    EXPECT_FALSE(list.Collapse(list.GetRow(0)));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:3", "B@3", "H:B:2+", "P:B:1@4", "P:B:2@5"}));
    EXPECT_EQ(list.GetRow(1), blankRow);

    // Clicks: a header toggles, a page row, a point below the rows or above
    // them does nothing.
    EXPECT_TRUE(list.ToggleAt(wxPoint(5, 2 * StripRowHeight + 3), group, StripKey));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:3", "B@3", "H:B:2"}));
    // y = 20 falls in row 1, the blank row, and y = 60 lies just below the three rows. y = -3
    // needs care, since integer division by 20 gives 0 and would pick the first header.
    EXPECT_FALSE(list.ToggleAt(wxPoint(5, StripRowHeight), group, StripKey));
    EXPECT_FALSE(list.ToggleAt(wxPoint(5, 3 * StripRowHeight), group, StripKey));
    EXPECT_FALSE(list.ToggleAt(wxPoint(5, -3), group, StripKey));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:3", "B@3", "H:B:2"}));
    EXPECT_TRUE(list.ToggleAt(wxPoint(5, 0), group, StripKey));
    // Three rows plus the three reopened pages of A.
    EXPECT_EQ(list.GetRowCount(), 6);
}

TEST_F(PageStripListTest, ExpandingAStaleRunShowsPlaceholderRows)
{
    PageGroup group = MakeGroup({"A1", "A2"});
    list.Rebuild(group, table, StripKey, nullptr);
    // The header still claims two pages while the group has one, so index 1 is past the end.
    // Expand must not read a page there and inserts a row without a file instead.
    group.pages.RemoveAt(1);
    list.Expand(list.GetRow(0), group, StripKey);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:2+", "P:A:1@0", "B@1"}));
    // The next rebuild sets it right.
    list.Rebuild(group, table, StripKey, nullptr);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:1+", "P:A:1@0"}));
}

TEST_F(PageStripListTest, RebuildKeepsExpandedHeadersAndReusesRows)
{
    PageGroup group = MakeGroup({"A1", "A2", "-", "B1"});
    list.Rebuild(group, table, StripKey, nullptr);
    list.Expand(list.GetRow(0), group, StripKey);
    const std::vector<std::string> before = Describe(list);
    // Compared by address to show that a rebuild fills the existing rows again rather than
    // replacing them.
    std::vector<const PageList*> addresses;
    for (const auto& row : list.GetRows())
        addresses.push_back(row.get());

    list.Rebuild(group, table, StripKey, nullptr);
    EXPECT_EQ(Describe(list), before);
    std::vector<const PageList*> after;
    for (const auto& row : list.GetRows())
        after.push_back(row.get());
    EXPECT_EQ(after, addresses);

    // Fewer pages delete the rows at the end.
    group.pages.RemoveAt(3);
    // The higher index goes first, so that the first removal does not shift the second.
    group.pages.RemoveAt(2);
    list.Rebuild(group, table, StripKey, nullptr);
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:2+", "P:A:1@0", "P:A:2@1"}));
}

TEST_F(PageStripListTest, InsertedFileBeforeAnExpandedRunInheritsItsFlag)
{
    PageGroup group = MakeGroup({"A1", "A2"});
    list.Rebuild(group, table, StripKey, nullptr);
    list.Expand(list.GetRow(0), group, StripKey);
    const PageList* oldHeader = list.GetRow(0);

    // Rows are reused by position. B takes over the first header together with its expanded flag,
    // and A is shown expanded as well.
    group.pages.Insert(MakePage("B1"), 0);
    list.Rebuild(group, table, StripKey, nullptr);
    EXPECT_EQ(Describe(list),
              (std::vector<std::string>{"H:B:1+", "P:B:1@0", "H:A:2+", "P:A:1@1", "P:A:2@2"}));
    // A pointer kept across a rebuild can therefore stay valid yet describe another file.
    EXPECT_EQ(list.GetRow(0), oldHeader);

    // Headers past the saved ones start collapsed; blank rows that no page
    // needs any more are dropped on the way.
    PageGroup blanks = MakeGroup({"-", "-", "-"});
    PalPagesList other(StripRowHeight);
    other.Rebuild(blanks, table, StripKey, nullptr);
    other.Rebuild(MakeGroup({"C1", "D1"}), table, StripKey, nullptr);
    EXPECT_EQ(Describe(other), (std::vector<std::string>{"H:C:1", "H:D:1"}));
}

TEST_F(PageStripListTest, ExpandWhereSelectedAndSetAllExpanded)
{
    PageGroup group = MakeGroup({"A1", "A2", "-", "B1", "C1", "C2"});
    // The selected pages lie in the runs of A and C, so those two open and B stays closed.
    group.pages[1].selected = true;
    group.pages[5].selected = true;
    list.Rebuild(group, table, StripKey, nullptr);
    EXPECT_TRUE(list.ExpandWhereSelected(group, StripKey));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:2+", "P:A:1@0", "P:A:2@1", "B@2", "H:B:1", "H:C:2+",
                                                        "P:C:1@4", "P:C:2@5"}));
    // Returns false because the runs concerned are already open and nothing changes.
    EXPECT_FALSE(list.ExpandWhereSelected(group, StripKey));

    EXPECT_TRUE(list.SetAllExpanded(false, group, StripKey));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:2", "B@2", "H:B:1", "H:C:2"}));
    EXPECT_TRUE(list.SetAllExpanded(true, group, StripKey));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"H:A:2+", "P:A:1@0", "P:A:2@1", "B@2", "H:B:1+", "P:B:1@3",
                                                        "H:C:2+", "P:C:1@4", "P:C:2@5"}));
}

// A click on a mixed header gives the key to the whole run; after that, each click flips between
// with and without. HitCheckBox is not given the group, so it changes the row's state and reports
// the first and last page index for the caller to act on.
TEST_F(PageStripListTest, CheckBoxClicksFlipTheRowState)
{
    PageGroup group;
    group.pages.Add(MakePage("A1", {StripKey}));
    group.pages.Add(MakePage("A2", {}));
    group.pages.Add(MakePage("A3", {StripKey}));
    group.pages.Add(MakePage("-", {}));
    group.pages[1].selected = true;
    list.Rebuild(group, table, StripKey, nullptr);
    ASSERT_EQ(list.GetRowCount(), 2);
    // Nothing is painted in this test, so the boxes are placed by hand.
    list.GetRow(0)->checkBoxRect = wxRect(100, 2, 16, 16);
    list.GetRow(1)->checkBoxRect = wxRect(100, StripRowHeight + 2, 16, 16);

    int32_t first = -1, last = -1;
    bool wasMixed = false, isHeader = false, selected = false;
    ASSERT_TRUE(list.HitCheckBox(wxPoint(100, 2), first, last, wasMixed, isHeader, selected));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(wasMixed);
    EXPECT_TRUE(isHeader);
    EXPECT_TRUE(selected);
    EXPECT_EQ(list.GetRow(0)->state, PageStateWithKey);
    // The last pixel inside the box: 100 + 16 - 1 = 115 and 2 + 16 - 1 = 17. One further, at x =
    // 116 or y = 18, is a miss below.
    ASSERT_TRUE(list.HitCheckBox(wxPoint(115, 17), first, last, wasMixed, isHeader, selected));
    EXPECT_FALSE(wasMixed);
    EXPECT_EQ(list.GetRow(0)->state, PageStateWithoutKey);

    ASSERT_TRUE(list.HitCheckBox(wxPoint(108, StripRowHeight + 10), first, last, wasMixed, isHeader, selected));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(isHeader);
    EXPECT_FALSE(selected);
    EXPECT_EQ(list.GetRow(1)->state, PageStateWithKey);

    // Beside a box, past its edge, below the last row or above the first.
    const wxPoint misses[] = {{99, 5}, {116, 5}, {105, 18}, {105, 2 * StripRowHeight + 5}, {105, -1}};
    for (const wxPoint& p : misses)
    {
        EXPECT_FALSE(list.HitCheckBox(p, first, last, wasMixed, isHeader, selected)) << p.x << "," << p.y;
    }
    // Misses must leave the states as the last hits set them.
    EXPECT_EQ(list.GetRow(0)->state, PageStateWithoutKey);
    EXPECT_EQ(list.GetRow(1)->state, PageStateWithKey);
}

// A disabled list ignores the group, the key and the stamp, but the unit is taken over regardless.
// Once enabled, the same call builds the rows, remembers the key and writes the stamp into the
// group.
TEST_F(PageStripListTest, RefreshRebuildsOnlyWhileEnabled)
{
    PageGroup group = MakeGroup({"A1", "B1"});
    group.changeStamp = -1;
    list.enabled = false;
    list.Refresh(group, table, StripKey, 42, nullptr, 5);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_FALSE(list.valid);
    EXPECT_EQ(list.lastKey, -1);
    EXPECT_EQ(group.changeStamp, -1);
    EXPECT_EQ(GetPageListUnit(), 5);

    list.enabled = true;
    list.Refresh(group, table, StripKey, 42, nullptr, 1);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_TRUE(list.valid);
    EXPECT_EQ(list.lastKey, StripKey);
    EXPECT_EQ(group.changeStamp, 42);
    EXPECT_EQ(GetPageListUnit(), 1);
}

// The clock is read at the start and after every hundred pages, except at the very end: 1 + 9 = 10
// readings for 1000 pages. The veil needs both 100 ms elapsed and a slow projection, such as 150
// ms * 1000 / 100 = 1500 ms.
TEST_F(PageStripListTest, LongRebuildVeilsTheStripOnce)
{
    struct Case
    {
        // Clock readings from the start on, one per check.
        std::vector<int64_t> readings;
        std::vector<bool> veil;
        // Counts the starting reading too. It stops growing once the veil is on, so the first case
        // ends at 2.
        std::size_t checks;
    };
    const Case cases[] = {
        // 150 ms for the first 100 of 1000 pages: veiled at page 100.
        {{1000, 1150}, {true}, 2},
        // 50 ms: not yet; 250 ms at page 200 is too slow.
        {{1000, 1050, 1250}, {true}, 3},
        // Quick throughout: every hundred pages checked, never veiled.
        {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {}, 10},
        // Slow in the estimate but not yet 100 ms in.
        {{0, 90, 95, 96, 97, 98, 99, 100, 100, 100}, {}, 10},
    };
    PageGroup group;
    group.pages.Add(MakePage("A1"), 1000);
    for (const Case& c : cases)
    {
        std::size_t reads = 0;
        PalPagesList fresh(StripRowHeight);
        // Repeats the last reading if the clock is asked too often, so a surplus check shows up in
        // the count instead of reading past the end.
        fresh.SetClock([&]() { return c.readings[std::min(reads++, c.readings.size() - 1)]; });
        RecordingVeil veil;
        fresh.Rebuild(group, table, StripKey, &veil);
        // At most one true and no false: Rebuild does not lift the veil itself.
        EXPECT_EQ(veil.calls, c.veil);
        EXPECT_EQ(reads, c.checks);
        EXPECT_EQ(fresh.GetRow(0)->pageNumber, 1000);
    }
}
