/*
 * Tests the preflight messages that a Montaz writes into an ErrorMessages list about its sheets,
 * about page sizes against positions, and about page groups and layout settings. The fixture holds
 * a document and an imposition built on it; a test builds a small n-up or booklet layout, changes
 * something in it, runs a Check method and compares codes, sheet numbers or texts. The table tests
 * run their rows on one fixture object, so each pass first empties the document's pages, then
 * builds the layout, and only then applies the row's change. The order of the messages is part of
 * what is expected. The expected texts rely on the language file that is loaded once for the whole
 * suite.
 */
#include "CheckMessageTable.h"
#include "ErrorMessages.h"
#include "SheetFixture.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

using namespace sheet_test;

namespace
{

// One message as a test expects it: its code and its sheet numbers.
struct Expected
{
    int code;
    // Compared element by element, so the numbers must stand in the order in which the message
    // holds them. An empty list means that the message names no sheet.
    std::vector<int> sheets;
};

// Copies into a std::vector so that the list can be compared with the expected one by EXPECT_EQ,
// which also prints both on a mismatch.
std::vector<int> SheetNumbers(const SortedIntArray& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// Compares the messages by index, so the right codes in another order fail too. The name of the
// case goes into each failure text.
void ExpectMessages(const ErrorMessages& list, const std::vector<Expected>& expected,
                    const std::string& name)
{
    // Has to come before the loop, which indexes both lists by the expected count. A failed ASSERT
    // leaves only this function; the calling test goes on, so it must not take the count for
    // granted afterwards.
    ASSERT_EQ(list.GetCount(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(list.Item(i).code, expected[i].code) << name << " message " << i;
        EXPECT_EQ(SheetNumbers(list.Item(i).sheets), expected[i].sheets) << name << " message " << i;
    }
}

class PreflightChecks : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the tests share one text table and must not
    // change it.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // Two positions of 100 x 60 points side by side, both sides used: the
    // fronts carry layout pages 0 and 1, the backs 2 and 3 (n-up); every
    // sheet shows pages 0-3 of group 0, taken from the fill of this pass.
    void MakeNUp(int sheetCount)
    {
        // Adds four more pages on every call. A test that builds more than one layout must
        // therefore empty group 0 first, or the earlier pages stay in front of the new ones.
        document.AddPages(4, 100, 60);
        // Replaces the imposition of an earlier call, so changes made to that one are gone, while
        // changes made to the document remain.
        montaz = MakeGrid(&document, {10, 110}, {10}, 100, 60);
        for (unsigned i = 0; i < 2; ++i)
        {
            montaz->positions[i].pospagefront = static_cast<int>(i);
            // Position 0 gets front 0 and back 2, position 1 gets front 1 and back 3. The numbers
            // run from 0 to 3 without a gap, which the n-up check wants.
            montaz->positions[i].pospageback = static_cast<int>(2 + i);
        }
        // Any pages counted as lost here would add code 10 to every case.
        montaz->losspages = 0;
        SetSheets(sheetCount);
    }

    // The same grid as a two-page booklet spread: the front shows the last
    // page (counted from the end) left and the first page right, the back
    // the second page left and the second to last right.
    void MakeBooklet(int sheetCount)
    {
        // Only the positions are rewritten below. The sheets keep the references set by SetSheets,
        // so the front left of each sheet still refers to page 0 and its back right to page 3.
        MakeNUp(sheetCount);
        montaz->impotype = 1;
        montaz->subtype = 0;
        Pozice& left = montaz->positions[0];
        Pozice& right = montaz->positions[1];
        // Numbers count from 0 at either end. With four pages the front pairs page 3 (0 from the
        // end) with page 0, and the back pairs page 1 with page 2 (1 from the end).
        left.pospagefront = 0;
        left.posfrontfromend = true;
        right.pospagefront = 0;
        right.posfrontfromend = false;
        left.pospageback = 1;
        left.posbackfromend = false;
        right.pospageback = 1;
        right.posbackfromend = true;
    }

    // Fills every sheet with the same four pages. Sheets are numbered from 1 and positions from 0;
    // position 1 of any sheet gets page 1 on the front and page 3 on the back.
    void SetSheets(int count)
    {
        // The count is kept twice, in the imposition and in its sheet table, and both have to be
        // set to the same value.
        montaz->sheetcount = count;
        // The 2 is the number of positions per sheet, matching the grid of MakeNUp and the inner
        // loop below.
        montaz->sheets.ResetAll(2);
        montaz->sheets.SetSheetCount(count);
        for (int s = 1; s <= count; ++s)
            for (int i = 0; i < 2; ++i)
            {
                montaz->sheets.SetPage(s, i, false, i, i);
                montaz->sheets.SetPage(s, i, true, 2 + i, 2 + i);
            }
    }

    // Takes the page off one side of one position; -1 stands for no page. The other side of the
    // position is left as it is.
    void Empty(int sheet, int position, bool back)
    {
        montaz->sheets.SetPage(sheet, position, back, -1, -1);
    }

    // Declared before montaz, which was built with a pointer to it. Members are destroyed in
    // reverse order, so the document outlives the imposition.
    PagesDocument document;
    std::unique_ptr<Montaz> montaz;
};

// One row of the sheet check table: which layout to build with how many sheets, what to alter in
// it, and the messages that must follow.
struct SheetCase
{
    const char* name;
    bool booklet;
    int sheets;
    // Called after the layout is built, so it works on the finished positions and sheets and can
    // override them.
    std::function<void(Montaz&, PagesDocument&)> change;
    std::vector<Expected> expected;
};

// Each row runs CheckSheets on a fresh layout. The two unchanged layouts expect no message, so a
// code in another row comes from that row's change.
TEST_F(PreflightChecks, EachSheetProblemGivesItsCodeAndSheets)
{
    // The rows get the imposition as an argument, so they use this helper and not the fixture's
    // Empty, which works on the member. They capture it by value.
    const auto empty = [](Montaz& m, int sheet, int position, bool back)
    { m.sheets.SetPage(sheet, position, back, -1, -1); };
    const std::vector<SheetCase> cases = {
        {"clean n-up", false, 2, [](Montaz&, PagesDocument&) {}, {}},
        {"clean booklet", true, 2, [](Montaz&, PagesDocument&) {}, {}},
        {"no sheet",
         false,
         1,
         [](Montaz& m, PagesDocument&)
         {
             // Both counts go to 0 together, as SetSheets keeps them equal. Code 6 is then the
             // only message.
             m.sheetcount = 0;
             m.sheets.SetSheetCount(0);
         },
         {{6, {}}}},
        // The last sheet holds nothing; the pages are not assigned to this
        // imposition, so the empty sheet is plain code 8.
        {"empty last sheet",
         false,
         3,
         [empty](Montaz& m, PagesDocument&)
         {
             // A sheet counts as empty only when both sides of both positions are without a page,
             // so all four are cleared.
             for (int i = 0; i < 2; ++i)
             {
                 empty(m, 3, i, false);
                 empty(m, 3, i, true);
             }
         },
         {{8, {3}}}},
        // Groups of sheets with the marks off and pages assigned to the
        // imposition: the sheets would differ, so code 7.
        {"empty sheet in sheet groups",
         false,
         3,
         [empty](Montaz& m, PagesDocument& d)
         {
             for (int i = 0; i < 2; ++i)
             {
                 empty(m, 3, i, false);
                 empty(m, 3, i, true);
             }
             m.groupssheet = true;
             m.marks.markson = false;
             // Index 4 puts the page behind the four that MakeNUp added. It stays in the document
             // until the next row empties the group.
             d.groups.FindGroup(0).InsertPage(m.GetPageAssignKey(), MakePage(100, 60), 4);
         },
         {{7, {3}}}},
        // An empty sheet is told as such, not as empty position sides too.
        {"empty sheet beside empty sides",
         false,
         3,
         [empty](Montaz& m, PagesDocument&)
         {
             // Alone this side would be code 9 for sheet 1. Since sheet 3 is reported as empty,
             // code 9 is left out altogether, for sheet 1 as well.
             empty(m, 1, 1, true);
             for (int i = 0; i < 2; ++i)
             {
                 empty(m, 3, i, false);
                 empty(m, 3, i, true);
             }
         },
         {{8, {3}}}},
        {"empty position sides",
         false,
         2,
         [empty](Montaz& m, PagesDocument&)
         {
             // The sides are emptied on sheets 2, 1 and 2 again, yet the message must list 1 and
             // 2: sorted, each sheet once.
             empty(m, 2, 0, true);
             empty(m, 1, 1, false);
             empty(m, 2, 1, false);
         },
         {{9, {1, 2}}}},
        {"lost pages", false, 1, [](Montaz& m, PagesDocument&) { m.losspages = 4; }, {{10, {}}}},
        {"position without back page",
         false,
         1,
         [](Montaz& m, PagesDocument&) { m.positions[1].pospageback = -1; },
         {{11, {}}}},
        // Sheet 1 was filled in an earlier pass (references without the
        // pass flag) and no sheet shows a missing page.
        {"pages left from an earlier pass",
         false,
         3,
         [](Montaz& m, PagesDocument&)
         {
             // Clears only the flag bit in the references of sheet 1 and keeps the rest. Sheets 2
             // and 3 still carry the flag, and this mix of passes is what gives code 12.
             for (PCstrany& entry : m.sheets.GetSheet(1)->entries)
             {
                 entry.frontpagereference &= ~static_cast<int32_t>(PCstrany::FlagBit);
                 entry.backpagereference &= ~static_cast<int32_t>(PCstrany::FlagBit);
             }
         },
         {{12, {}}}},
        {"gap in n-up numbering",
         false,
         1,
         [](Montaz& m, PagesDocument&) { m.positions[1].pospageback = 4; },
         {{13, {}}}},
        {"back turned upside down",
         false,
         1,
         [](Montaz& m, PagesDocument&) { m.positions[0].posrotback180 = true; },
         {{97, {}}}},
        {"one-sided with back turned",
         false,
         1,
         [](Montaz& m, PagesDocument&)
         {
             // The same turn gives code 97 in the row before. With one side in use the back does
             // not matter, so nothing is expected.
             m.onesided = true;
             m.positions[0].posrotback180 = true;
         },
         {}},
        // From the end 0 and 3: page 1 from the end is skipped on both
        // passes (code 15, merged) and last page's spread partner is gone.
        {"booklet gap from the end",
         true,
         1,
         [](Montaz& m, PagesDocument&) { m.positions[1].pospageback = 3; },
         {{15, {}}, {86, {}}}},
        // Three pages from the start against one from the end.
        {"booklet unbalanced",
         true,
         1,
         [](Montaz& m, PagesDocument&)
         {
             m.positions[1].pospageback = 2;
             m.positions[1].posbackfromend = false;
         },
         {{16, {}}, {86, {}}}},
        // Sheet 2 holds its first pages but neither page counted from the
        // end.
        {"booklet end pages missing",
         true,
         2,
         [empty](Montaz& m, PagesDocument&)
         {
             // These are the two sides counted from the end: front left and back right. As empty
             // sides they also give code 9 for sheet 2, and it comes before code 4, so messages
             // are not sorted by code.
             empty(m, 2, 0, false);
             empty(m, 2, 1, true);
         },
         {{9, {2}}, {4, {}}}},
        {"booklet fill reused pages",
         true,
         1,
         [](Montaz& m, PagesDocument&) { m.fillstate = true; },
         {{18, {}}}},
    };
    for (const SheetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The document lives through all rows. Without this the pages of earlier rows, including
        // the one inserted with an assignment, would add up.
        document.groups.FindGroup(0).RemoveAllPages();
        if (c.booklet)
            MakeBooklet(c.sheets);
        else
            MakeNUp(c.sheets);
        // Must follow the Make call, which creates a new imposition and would drop the change.
        c.change(*montaz, document);
        ErrorMessages list(nullptr);
        montaz->CheckSheets(list, document.groups, nullptr);
        ExpectMessages(list, c.expected, c.name);
    }
}

// Checks the wording of the messages, the limit on listed sheets, and the sentence that is added
// when pages are lost under repetition.
TEST_F(PreflightChecks, SheetMessagesCarryTheirTexts)
{
    MakeNUp(12);
    for (int s = 1; s <= 12; ++s)
        for (int i = 0; i < 2; ++i)
        {
            Empty(s, i, false);
            Empty(s, i, true);
        }
    // One sheet with a page so that the others count as empty sheets.
    montaz->sheetcount = 13;
    // The table grows from 12 to 13 sheets without a reset, so the first twelve stay empty. Sheet
    // 13 gets one front page; its other three sides are empty, but code 9 is not expected beside
    // empty sheets.
    montaz->sheets.SetSheetCount(13);
    montaz->sheets.SetPage(13, 0, false, 0, 0);
    montaz->losspages = 4;
    ErrorMessages list(nullptr);
    montaz->CheckSheets(list, document.groups, nullptr);

    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Item(0).code, 8);
    // Twelve sheets are empty, but the message lists only the first ten.
    EXPECT_EQ(SheetNumbers(list.Item(0).sheets), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(list.Item(0).text, GetTextForKey(wxS("CHECKMESS/FREESHEET")));
    EXPECT_EQ(list.Item(1).code, 10);
    EXPECT_EQ(list.Item(1).text, wxS("4 pages did not fit on the sheets."));

    // With repetition the reason is told too.
    montaz->repeat = true;
    // These two settings alone do not yet add the reason: the check that follows runs before
    // layoutflags[2] is set and must give the same text as without repetition.
    montaz->repeatcount = 2;
    ErrorMessages repeated(nullptr);
    montaz->CheckSheets(repeated, document.groups, nullptr);
    montaz->layoutflags[2] = true; // repetition is available
    // Makes sure that repetition is really in force; otherwise the longer text below could not be
    // expected.
    ASSERT_TRUE(montaz->GetRepeat());
    ErrorMessages repeatedOn(nullptr);
    montaz->CheckSheets(repeatedOn, document.groups, nullptr);
    ASSERT_EQ(repeated.GetCount(), 2u);
    EXPECT_EQ(repeated.Item(1).text, wxS("4 pages did not fit on the sheets."));
    ASSERT_EQ(repeatedOn.GetCount(), 2u);
    EXPECT_EQ(repeatedOn.Item(0).code, 8);
    EXPECT_EQ(repeatedOn.Item(1).text,
              wxS("4 pages did not fit on the sheets.Some pages did not fit on the sheets "
                  "because of the repetition."));
}

// Repeats the gap from the end of the sheet table, which gives codes 15 and 86. With autofillpos
// off, the second of them must carry the text stored under its own key.
TEST_F(PreflightChecks, BookletPairingTextDependsOnAutomaticFilling)
{
    MakeBooklet(1);
    montaz->positions[1].pospageback = 3;
    montaz->autofillpos = false;
    ErrorMessages manual(nullptr);
    montaz->CheckSheets(manual, document.groups, nullptr);
    ASSERT_EQ(manual.GetCount(), 2u);
    EXPECT_EQ(manual.Item(1).text, GetTextForKey(wxS("CHECKMESS/BOOKLETBADUSEAUTO")));
}

TEST_F(PreflightChecks, CancelledSheetCheckAddsNothing)
{
    MakeNUp(2);
    // Would give code 10 in a full run, so the empty list shows that the flag, set before the
    // call, stopped the check.
    montaz->losspages = 3;
    std::atomic<bool> cancel{true};
    ErrorMessages list(nullptr);
    montaz->CheckSheets(list, document.groups, &cancel);
    EXPECT_EQ(list.GetCount(), 0u);
    montaz->CheckPageSizes(list, document.groups, &cancel);
    EXPECT_EQ(list.GetCount(), 0u);
}

// The booklet uses the numbers 0 and 1 from the start and again 0 and 1 from the end. The queries
// tell whether a number occurs and, through the last argument, whether a greater one exists in the
// same count.
TEST_F(PreflightChecks, LayoutPageNumberQueries)
{
    MakeBooklet(1);
    bool higher = false;
    EXPECT_TRUE(montaz->HasLayoutPageNumber(1, 0, higher));
    // 1 is the greatest number counted from the start, so nothing is higher.
    EXPECT_FALSE(higher);
    EXPECT_TRUE(montaz->HasLayoutPageNumberFromEnd(0, 0, true, higher));
    // 0 from the end is the front left, and the back right holds 1 from the end, which is higher.
    EXPECT_TRUE(higher);
    EXPECT_FALSE(montaz->HasLayoutPageNumberFromEnd(2, 0, false, higher));
    // The value was true before this call, so the query sets it even when it finds nothing.
    EXPECT_FALSE(higher);
    EXPECT_FALSE(montaz->HasLayoutPageNumber(0, 1, higher));

    // Page 0 from the start (right front) and from the end (left front) are
    // different pages of a booklet, the same slot of an n-up layout.
    EXPECT_FALSE(montaz->HasEqualPosition(montaz->positions[1], 1, false));
    // Only the type changes; the flags for counting from the end stay set and no longer tell the
    // two positions apart.
    montaz->impotype = 0;
    EXPECT_TRUE(montaz->HasEqualPosition(montaz->positions[1], 1, false));
}

// One row of the size table. The page size applies to page 0 alone, and a null firstText leaves
// the wording unchecked.
struct SizeCase
{
    const char* name;
    double pageWidth;
    double pageHeight;
    std::function<void(Montaz&, PagesDocument&)> change;
    std::vector<Expected> expected;
    const char* firstText;
};

// Runs CheckPageSizes on one sheet with positions of 100 x 60. Half a point too wide is tolerated,
// one and a half points are not. Width and height are judged separately: 104 x 50 is both larger
// (code 1) and smaller (code 2).
TEST_F(PreflightChecks, PageSizesAgainstPositions)
{
    const auto none = [](Montaz&, PagesDocument&) {};
    // Turns scaling on for the whole imposition, so all four pages count as scaled under code 3,
    // though only page 0 differs in size. A distortion of 0.02 % gets no message of its own, 0.50
    // % gives code 79 and 2.00 % gives code 80, each ahead of code 3.
    const auto stretch = [](Montaz& m, PagesDocument&)
    {
        m.scale = true;
        m.scalenpfill = true;
    };
    // Page 0 (front left, sheet 1) gets the size; the others stay 100 x 60.
    const std::vector<SizeCase> cases = {
        {"same size", 100, 60, none, {}, nullptr},
        {"half a point wider", 100.5, 60, none, {}, nullptr},
        {"one and a half points wider",
         101.5,
         60,
         none,
         {{1, {1}}},
         "1 pages are larger than their positions."},
        {"two points narrower",
         98,
         60,
         none,
         {{2, {1}}},
         "1 pages are smaller than their positions."},
        {"wider and lower", 104, 50, none, {{1, {1}}, {2, {1}}}, nullptr},
        {"forced bleed takes the page",
         104,
         60,
         [](Montaz& m, PagesDocument&)
         {
             // The page fits exactly: 100 + 2 + 2 = 104. The next row has the same bleed without
             // forcebleed, and there the page is too large.
             m.forcebleed = true;
             m.positions[0].posbleedleft = 2;
             m.positions[0].posbleedright = 2;
         },
         {},
         nullptr},
        {"bleed without forcing it",
         104,
         60,
         [](Montaz& m, PagesDocument&)
         {
             m.positions[0].posbleedleft = 2;
             m.positions[0].posbleedright = 2;
         },
         {{1, {1}}},
         nullptr},
        // The turn applies to both sides: the back's page 2 is upright too.
        {"turned position",
         60,
         100,
         [](Montaz& m, PagesDocument& d)
         {
             // The turned position takes 60 x 100. Page 2 lies on the back of this position; left
             // at 100 x 60 it would be 40 points too wide and 40 too low, as the next row expects.
             m.positions[0].posrotation = 1;
             *d.groups.FindGroup(0).GetPageAt(2) = MakePage(60, 100);
         },
         {},
         nullptr},
        {"turned position, back page lying",
         60,
         100,
         [](Montaz& m, PagesDocument&) { m.positions[0].posrotation = 1; },
         {{1, {1}}, {2, {1}}},
         nullptr},
        {"stretched by 2 %",
         102,
         60,
         stretch,
         {{80, {1}}, {3, {1}}},
         "1 pages are scaled with a distorted aspect ratio (up to 2.00 %)."},
        {"stretched by half a percent",
         100.5,
         60,
         stretch,
         {{79, {1}}, {3, {1}}},
         "1 pages are scaled with a distorted aspect ratio (up to 0.50 %)."},
        {"stretched by two in ten thousand",
         100.02,
         60,
         stretch,
         {{3, {1}}},
         "4 pages are scaled to fit their positions."},
        // No height: no aspect ratio, never an infinite distortion.
        {"stretched page without a height", 100, 0, stretch, {{3, {1}}}, nullptr},
        {"page of its own fit mode",
         80,
         60,
         [](Montaz&, PagesDocument& d)
         { d.groups.FindGroup(0).GetPageAt(0)->scaleMode = ScaleFit; },
         {{3, {1}}},
         "1 pages are scaled to fit their positions."},
        {"blank page",
         80,
         60,
         [](Montaz&, PagesDocument& d) { d.groups.FindGroup(0).GetPageAt(0)->blank = true; },
         {},
         nullptr},
        // A reference the page groups do not list is no page.
        {"reference beyond the pages",
         80,
         60,
         [](Montaz& m, PagesDocument&) { m.sheets.SetPage(1, 0, false, 9, 9); },
         {},
         nullptr},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.groups.FindGroup(0).RemoveAllPages();
        MakeNUp(1);
        *document.groups.FindGroup(0).GetPageAt(0) = MakePage(c.pageWidth, c.pageHeight);
        // Comes after the page size is set, because some rows change page 0 further, such as its
        // fit mode or its blank flag.
        c.change(*montaz, document);
        ErrorMessages list(nullptr);
        montaz->CheckPageSizes(list, document.groups, nullptr);
        ExpectMessages(list, c.expected, c.name);
        // The count is asked again because a failed comparison in ExpectMessages does not end this
        // test, and Item(0) needs a message.
        if (c.firstText != nullptr && list.GetCount() > 0)
        {
            EXPECT_EQ(list.Item(0).text, wxString::FromUTF8(c.firstText));
        }
    }
}

TEST_F(PreflightChecks, PageSizeSheetsMergeAcrossSheets)
{
    MakeNUp(3);
    *document.groups.FindGroup(0).GetPageAt(3) = MakePage(110, 60);
    // Sheet 2 shows page 3 on its front too.
    montaz->sheets.SetPage(2, 0, false, 3, 3);
    ErrorMessages list(nullptr);
    montaz->CheckPageSizes(list, document.groups, nullptr);
    // Page 3 is the back right of all three sheets and the front left of
    // sheet 2: four placements on sheets 1, 2 and 3.
    ExpectMessages(list, {{1, {1, 2, 3}}}, "merged");
    // The text counts placements, not different pages: three on the backs and one on a front make
    // 4. Sheet 2 has two of them but is listed once.
    EXPECT_EQ(list.Item(0).text, wxS("4 pages are larger than their positions."));
}

} // namespace

namespace
{

// The four pages of group 0 become pages 1-4 of one file, assigned to the
// imposition.
void AssignPages(PagesDocument& d, const Montaz& m)
{
    PageGroup& group = d.groups.FindGroup(0);
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        // Gives every page its own number, so that the duplicate check has nothing to report until
        // a test changes a number.
        group.GetPageAt(i)->pageNumber = i + 1;
        group.GetPageAt(i)->SetTag(true, m.GetPageAssignKey());
    }
    // The tags were set on the pages directly, so the group is told afterwards that its filter no
    // longer holds.
    group.InvalidateFilter();
}

// One row of the layout table. Only the codes and their order are compared, not the sheets;
// lastText belongs to the last message and may be null.
struct SheetLayoutCase
{
    const char* name;
    std::function<void(Montaz&, PagesDocument&)> change;
    std::vector<int> codes;
    const char* lastText;
};

// Code 21 is the page summary and appears in every row, since the layout always has assigned
// pages. The other codes show what the row's change adds.
TEST_F(PreflightChecks, PageGroupAndLayoutSettings)
{
    // Builds a row's change for a given imposition factor, while page 1 always has its own factor
    // 1.5. A factor of 1.5 gives codes 27 and 28; 1.2 differs from the page's and adds code 20.
    // The inner lambda runs after this call has returned, so it holds the factor by value.
    const auto ownFactor = [](double impositionFactor)
    {
        return [impositionFactor](Montaz& m, PagesDocument& d)
        {
            m.scale = true;
            m.scaleval = impositionFactor;
            SourcePage& page = *d.groups.FindGroup(0).GetPageAt(1);
            page.scaleMode = ScaleFixed;
            page.scale = 1.5;
        };
    };
    const std::vector<SheetLayoutCase> cases = {
        {"clean", [](Montaz&, PagesDocument&) {}, {21}, "Pages: 4 "},
        {"two groups",
         [](Montaz& m, PagesDocument& d)
         {
             d.groups.AddGroup(1);
             PageGroup& second = d.groups.FindGroup(1);
             SourcePage page = MakePage(100, 60);
             // Outside the numbers 1 to 4 of group 0, so the page repeats none of them. The
             // summary then counts 4 + 1 = 5 pages.
             page.pageNumber = 9;
             second.InsertPage(m.GetPageAssignKey(), page, 0);
         },
         {21},
         "Pages: 5 in 2 groups"},
        {"page factor as the imposition's", ownFactor(1.5), {21, 27, 28}, nullptr},
        {"page factor against the imposition's", ownFactor(1.2), {20, 21, 27, 28}, nullptr},
        {"repeated page",
         [](Montaz&, PagesDocument& d) { d.groups.FindGroup(0).GetPageAt(2)->repeatCount = 2; },
         {21, 22, 23},
         nullptr},
        {"repeated page one-sided",
         [](Montaz& m, PagesDocument& d)
         {
             // With one side in use code 23 disappears, while code 22 for the repeated page stays.
             m.onesided = true;
             d.groups.FindGroup(0).GetPageAt(2)->repeatCount = 2;
         },
         {21, 22},
         nullptr},
        {"equal positions",
         [](Montaz& m, PagesDocument&) { m.positions[1].pospagefront = 0; },
         {21, 31},
         nullptr},
        {"no position with a page",
         [](Montaz& m, PagesDocument&)
         {
             m.positions[0].blank = true;
             m.positions[1].blank = true;
         },
         {21, 33},
         nullptr},
        // Names differing only in letter case are one file.
        {"duplicate page",
         [](Montaz&, PagesDocument& d)
         {
             // The fourth page becomes number 1, like the first page, and its file name differs
             // only in case. One of the two counts as placed again, hence "1 pages".
             SourcePage& page = *d.groups.FindGroup(0).GetPageAt(3);
             page.fileName = wxS("/JOBS/A.pdf");
             page.pageNumber = 1;
         },
         {21, 87},
         "1 pages are placed more than once."},
        {"layout error",
         [](Montaz& m, PagesDocument&) { m.layouterror = true; },
         {21, 40},
         nullptr},
        {"sheet groups in n-up",
         [](Montaz& m, PagesDocument&) { m.groupssheet = true; },
         {21, 39},
         nullptr},
    };
    for (const SheetLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptying group 0 would not be enough here, because one row adds a second group that
        // would change the summary of the rows after it.
        document.groups.RemoveAllGroups(false);
        document.groups.AddGroup(0);
        document.groups.FindGroup(0).RemoveAllPages();
        MakeNUp(1);
        // Needs the new imposition for its key and the four pages just added, and must precede the
        // change, which may renumber a page.
        AssignPages(document, *montaz);
        c.change(*montaz, document);
        ErrorMessages list(nullptr);
        montaz->CheckPagesAndLayout(list, document.groups, nullptr);
        std::vector<int> codes;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            codes.push_back(list.Item(i).code);
        EXPECT_EQ(codes, c.codes);
        // On an empty list GetCount() - 1 would wrap around to a huge index, as the count is
        // unsigned.
        if (c.lastText != nullptr && !codes.empty())
        {
            EXPECT_EQ(list.Item(list.GetCount() - 1).text, wxString::FromUTF8(c.lastText));
        }
    }
}

TEST_F(PreflightChecks, CancelledLayoutCheckLeavesOutDuplicatePages)
{
    MakeNUp(1);
    AssignPages(document, *montaz);
    // Makes the fourth page a copy of the first, which gives code 87 in a full run. With the flag
    // set only the summary, code 21, may remain.
    document.groups.FindGroup(0).GetPageAt(3)->pageNumber = 1;
    std::atomic<bool> cancel{true};
    ErrorMessages list(nullptr);
    montaz->CheckPagesAndLayout(list, document.groups, &cancel);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.Item(0).code, 21);
}

} // namespace
