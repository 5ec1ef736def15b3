#include "BufferStrany.h"
#include "DocumentController.h"
#include "LayoutPass.h"
#include "SheetFillFixture.h"
#include "SkupArchu.h"

#include "SourceCheckDialogs.h"
#include "ThicknessChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{

using Rows = std::vector<std::string>;

// The left leaf of a 2-up booklet takes pages counted from the end, the
// right leaf pages from the start; the back of a leaf lies behind its front.
void BookletTwoUp(Montaz& m)
{
    SheetFillTest::Side(m, 0, false, 0, true);
    SheetFillTest::Side(m, 0, true, 1, true);
    SheetFillTest::Side(m, 1, false, 0);
    SheetFillTest::Side(m, 1, true, 1);
}

// A 2 x 2 grid numbered along the rows on the front only.
void FourUp(Montaz& m)
{
    for (int i = 0; i < 4; ++i)
        SheetFillTest::Side(m, i, false, i);
}

class LayoutTables : public SheetFillTest
{
protected:
    // Lays the imposition out, then checks that the estimate, run on the
    // cleared sheets as the pass runs it, gives the same sheet count.
    int LayOut(Montaz& m, bool legacy = false)
    {
        const int count = LayoutSheets(&document, &m, legacy, false);
        const Rows table = Table(m);
        m.ClearSheetPages();
        Odhady estimate;
        EstimateSheetCounts(&document, &m, 0, estimate, legacy);
        EXPECT_EQ(estimate.counts, std::vector<int32_t>{count}) << "estimate";
        LayoutSheets(&document, &m, legacy, false);
        EXPECT_EQ(Table(m), table);
        return count;
    }
};

TEST_F(LayoutTables, BookletOfEightPagesNestsTwoSheets)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    Pages(8, m.GetId());
    EXPECT_EQ(LayOut(m), 2);
    // Outer sheet: 8 | 1 on the front, 7 behind 8 and 2 behind 1.
    EXPECT_EQ(Table(m), (Rows{"7/6 0/1", "5/4 2/3"}));
    EXPECT_EQ(m.losspages, 0);
    EXPECT_EQ(m.pagesum, 8);
}

TEST_F(LayoutTables, BookletOfSevenPagesLeavesTheBackCoverBlank)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    Pages(7, m.GetId());
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"-/6 0/1", "5/4 2/3"}));
    EXPECT_EQ(m.losspages, 0);
    EXPECT_EQ(m.pagesum, 7);
}

TEST_F(LayoutTables, OneSidedFourUpOfTwelveAndFourteenPages)
{
    Montaz& twelve = Add(2, 2, 0, true);
    FourUp(twelve);
    Pages(12, twelve.GetId());
    EXPECT_EQ(LayOut(twelve), 3);
    EXPECT_EQ(Table(twelve), (Rows{"0 1 2 3", "4 5 6 7", "8 9 10 11"}));
    EXPECT_EQ(twelve.losspages, 0);

    for (int i = 12; i < 14; ++i)
        document.groups->FindGroup(0).InsertPage(twelve.GetId(), SourcePage(wxS("a.pdf"), i + 1),
                                                 i);
    EXPECT_EQ(LayOut(twelve), 4);
    EXPECT_EQ(Table(twelve), (Rows{"0 1 2 3", "4 5 6 7", "8 9 10 11", "12 13 - -"}));
    EXPECT_EQ(twelve.losspages, 0);
    EXPECT_EQ(twelve.pagesum, 14);
}

TEST_F(LayoutTables, CalendarTakesItsBacksFromTheEnd)
{
    Montaz& m = Add(1, 2, 1, false);
    m.subtype = 1;
    Side(m, 0, false, 0);
    Side(m, 0, true, 0, true);
    Side(m, 1, false, 1);
    Side(m, 1, true, 1, true);
    Pages(8, m.GetId());
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"0/7 1/6", "2/5 3/4"}));
}

// A one-sided 2 x 2 grid numbered 0 to 3 along the rows, cut as a stack.
// Each stack is a run of numbers laid down all the sheets before the next
// run starts; the automatic cutter decides how many numbers a run holds.
TEST_F(LayoutTables, CutStackRunsEachStackDownTheSheets)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    m.impocutstack = true;
    m.cutstackcount = 2;
    const auto pages = [&](int count)
    {
        PageGroup& group = document.groups->FindGroup(0);
        group.RemoveAllPages();
        for (int i = 0; i < count; ++i)
            group.InsertPage(m.GetId(), SourcePage(wxS("a.pdf"), i + 1), i);
    };
    Pages(12, m.GetId());

    // Without the automatic cutter the stored count of 2 is not in force:
    // one stack, so every number is a run of its own. Twelve pages on
    // three sheets: position 0 takes pages 0 to 2 down the sheets,
    // position 1 pages 3 to 5, and so on.
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"0 3 6 9", "1 4 7 10", "2 5 8 11"}));
    // Ten pages still need three sheets; the last run holds page 9 only.
    pages(10);
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"0 3 6 9", "1 4 7 -", "2 5 8 -"}));
    EXPECT_EQ(m.losspages, 0);

    // With the automatic cutter of an automatic layout in expert mode, the
    // two columns are the stacks: runs of two numbers, 0-1 (the top row)
    // and 2-3 (the bottom row), whatever count was stored.
    document.mode = DataProstredi::ModeExpert;
    m.autofillpos = true;
    m.autocutter = true;
    m.cutstackcount = 5;
    pages(12);
    EXPECT_EQ(LayOut(m), 3);
    ASSERT_EQ(m.GetCutStackCount(), 2);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(m.positions[static_cast<std::size_t>(i)].pospagefront, i) << "along the rows";
    EXPECT_EQ(Table(m), (Rows{"0 1 6 7", "2 3 8 9", "4 5 10 11"}));
    pages(10);
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"0 1 6 7", "2 3 8 9", "4 5 - -"}));
    EXPECT_EQ(m.losspages, 0);
}

TEST_F(LayoutTables, RepeatLaysEachPageItsCopies)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    m.repeat = true;
    m.repeatcount = 2;
    Pages(4, m.GetId());
    // Page 2 asks for three copies of its own.
    document.groups->FindGroup(0).pages[1].repeatCount = 3;
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"0 0 1 1", "1 2 2 3", "3 - - -"}));
    EXPECT_EQ(m.pagesum, 9);
    EXPECT_EQ(m.losspages, 0);
}

TEST_F(LayoutTables, IdenticalBackPrintsTheFirstPageBehindEveryFront)
{
    Montaz& m = Add(1, 2, 0, false);
    Side(m, 0, false, 0);
    Side(m, 0, true, 1);
    Side(m, 1, false, 2);
    Side(m, 1, true, 3);
    m.SetIdentBack(1);
    Pages(5, m.GetId());
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"1/0 2/0", "3/0 4/0"}));

    // Four pages: three fronts, the last front stays empty.
    document.groups->FindGroup(0).RemoveAllPages();
    for (int i = 0; i < 4; ++i)
        document.groups->FindGroup(0).InsertPage(m.GetId(), SourcePage(wxS("a.pdf"), i + 1), i);
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"1/0 2/0", "3/0 -/0"}));
}

TEST_F(LayoutTables, CreepShiftsEachInnerSheetOneSheetThicknessInwards)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    m.thicknesscorr = true;
    m.thicknesstogether = true;
    m.thicknesssheet = 0.1;
    m.positions[0].posshift = 1;
    m.positions[1].posshift = 2;
    Pages(12, m.GetId());
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"11/10 0/1", "9/8 2/3", "7/6 4/5"}));
    const double expected[3] = {0.0, -0.1, -0.2};
    for (int sheet = 1; sheet <= 3; ++sheet)
    {
        EXPECT_NEAR(m.sheets.GetShift(sheet, 0), expected[sheet - 1], 1e-12) << sheet;
        EXPECT_NEAR(m.sheets.GetShift(sheet, 1), expected[sheet - 1], 1e-12) << sheet;
    }
    EXPECT_NEAR(m.thicknesslast, -0.2, 1e-12);
}

TEST_F(LayoutTables, JobWideFillRunsOnIntoTheNextImposition)
{
    document.autofill = true;
    Montaz& first = Add(2, 2, 0, true);
    FourUp(first);
    first.autoassignlimit = true;
    first.autoassignmaxsheet = 2;
    Montaz& second = Add(1, 2, 0, true);
    Side(second, 0, false, 0);
    Side(second, 1, false, 1);
    Pages(11, Montaz::JobWideAssignKey);
    EXPECT_EQ(LayoutSheets(&document, &first, false, false), 2);
    EXPECT_EQ(first.sheetcount, 2);
    EXPECT_EQ(second.sheetcount, 2);
    EXPECT_EQ(Table(first), (Rows{"0 1 2 3", "4 5 6 7"}));
    EXPECT_EQ(Table(second), (Rows{"8 9", "10 -"}));
    EXPECT_EQ(second.losspages, 0);
    EXPECT_EQ(second.pagesum, 11);

    first.ClearSheetPages();
    second.ClearSheetPages();
    Odhady estimate;
    EstimateSheetCounts(&document, &first, 0, estimate, false);
    EXPECT_EQ(estimate.counts, (std::vector<int32_t>{2, 2}));
}

TEST_F(LayoutTables, JobWideFillThatUsesEveryPageIsComplete)
{
    document.autofill = true;
    Montaz& first = Add(2, 2, 0, true);
    FourUp(first);
    Montaz& second = Add(1, 2, 0, true);
    Side(second, 0, false, 0);
    Side(second, 1, false, 1);
    Pages(12, Montaz::JobWideAssignKey);
    for (Montaz* m : {&first, &second})
    {
        m->sheets.ResetAll(static_cast<int>(m->GetPositionCount()));
        m->sheets.SetSheetCount(2);
    }
    DeriveLayoutFlags(&document, &first);
    FillRecords records;
    records.counts.counts = {2, 2};
    records.needed.counts = {0, 0};
    records.bounds = {10000, 10000};
    EXPECT_EQ(FillPageGroup(&document, &first, 0, records, false, false), 1);
    EXPECT_EQ(records.pagesLeft, 0);
    EXPECT_EQ(records.pagesLaid, 12);
    EXPECT_EQ(Table(second), (Rows{"8 9", "10 11"}));
}

TEST_F(LayoutTables, JobWideRepeatKeepsAPagesOwnCopyCount)
{
    document.autofill = true;
    Montaz& first = Add(2, 2, 0, true);
    FourUp(first);
    first.repeat = true;
    first.repeatcount = 2;
    first.repeatfrombegin = true;
    Pages(3, Montaz::JobWideAssignKey);
    document.groups->FindGroup(0).pages[0].repeatCount = 3;
    DeriveLayoutFlags(&document, &first);
    ASSERT_TRUE(first.IsJobRepeat());
    ASSERT_FALSE(first.IsRepeatFillOn());
    EXPECT_EQ(first.GetPageRepeatCount(0, 0, false, false, false), 3);
    EXPECT_EQ(first.GetPageRepeatCount(0, 1, false, false, false), 2);
}

TEST_F(LayoutTables, LegacyFillStacksEachNumberOfACutStackOnItsOwn)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    m.impocutstack = true;
    m.cutstackcount = 2;
    Pages(12, m.GetId());
    EXPECT_EQ(LayoutSheets(&document, &m, true, false), 3);
    EXPECT_EQ(Table(m), (Rows{"0 3 6 9", "1 4 7 10", "2 5 8 11"}));
}

TEST_F(LayoutTables, LegacyFillMatchesTheCurrentFillOfBookletsAndNUp)
{
    Montaz& booklet = Add(1, 2, 1, false);
    BookletTwoUp(booklet);
    Pages(7, booklet.GetId());
    EXPECT_EQ(LayOut(booklet, true), 2);
    EXPECT_EQ(Table(booklet), (Rows{"-/6 0/1", "5/4 2/3"}));
    Montaz copy = booklet;
    LayoutSheets(&document, &booklet, false, false);
    EXPECT_TRUE(booklet.HasSameSheetPages(copy));
}

TEST_F(LayoutTables, SheetsThatDifferOnlyOnABackAreTheSameForOneSidedLayouts)
{
    Montaz& m = Add(1, 2, 0, false);
    Side(m, 0, false, 0);
    Side(m, 0, true, 1);
    Side(m, 1, false, 2);
    Side(m, 1, true, 3);
    Pages(8, m.GetId());
    LayoutSheets(&document, &m, false, false);
    Montaz other = m;
    EXPECT_TRUE(m.HasSameSheetPages(other));
    other.sheets.SetPage(1, 1, true, 3, 7);
    EXPECT_FALSE(m.HasSameSheetPages(other));
    m.onesided = true;
    EXPECT_TRUE(m.HasSameSheetPages(other));
    other.sheets.SetPage(2, 0, false, 4, 0);
    EXPECT_FALSE(m.HasSameSheetPages(other));
}

} // namespace

namespace
{

struct ReportEntry
{
    int code;
    int requestor;
    wxString text;
};

std::vector<ReportEntry> reported;

TEST_F(LayoutTables, DamagedJobEndsAtTheSheetBoundWithAReportEntry)
{
    reported.clear();
    SetJobReportEntryHandler(
        [](int32_t code, int32_t requestor, const wxString& text, const wxString&) {
            reported.push_back({code, requestor, text});
        });
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    Pages(1, m.GetId());
    document.groups->FindGroup(0).pages[0].repeatCount = INT_MAX;
    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 1000000);
    SetJobReportEntryHandler(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 26);
    EXPECT_EQ(reported[0].requestor, 0);
    EXPECT_GT(m.losspages, 0);
}

} // namespace

namespace
{

// Two 2-up booklets side by side, cut apart and the right one gathered
// inside the left one.
TEST_F(LayoutTables, CutStackBookletNestsTheSecondStackInsideTheFirst)
{
    Montaz& m = Add(1, 4, 1, false);
    for (int stack = 0; stack < 2; ++stack)
    {
        Side(m, 2 * stack, false, 2 * stack, true);
        Side(m, 2 * stack, true, 2 * stack + 1, true);
        Side(m, 2 * stack + 1, false, 2 * stack);
        Side(m, 2 * stack + 1, true, 2 * stack + 1);
    }
    m.impocutstack = true;
    m.cutstackcount = 1;
    Pages(16, m.GetId());
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"15/14 0/1 11/10 4/5", "13/12 2/3 9/8 6/7"}));

    // Fourteen pages go through the retry of the position groups: every
    // page is laid once on the same two sheets.
    document.groups->FindGroup(0).RemoveAllPages();
    for (int i = 0; i < 14; ++i)
        document.groups->FindGroup(0).InsertPage(m.GetId(), SourcePage(wxS("a.pdf"), i + 1), i);
    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 2);
    std::vector<int> laid;
    for (int sheet = 1; sheet <= 2; ++sheet)
        for (int position = 0; position < 4; ++position)
            for (const bool back : {false, true})
                if (m.sheets.GetPage(sheet, position, back) >= 0)
                    laid.push_back(m.sheets.GetPage(sheet, position, back));
    std::sort(laid.begin(), laid.end());
    std::vector<int> all(14);
    for (int i = 0; i < 14; ++i)
        all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(laid, all);
    EXPECT_EQ(m.losspages, 0);
}

} // namespace

namespace
{

TEST_F(LayoutTables, SheetGroupBoundsAndLayoutPageNumbers)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    m.groupssheet = true;
    m.groupssheetcount = 2;
    Pages(16, m.GetId());
    EXPECT_EQ(LayOut(m), 4);
    const int expected[5] = {0, 0x20, 0x40, 0x20, 0x40};
    for (int sheet = 1; sheet <= 4; ++sheet)
        EXPECT_EQ(m.sheets.GetSheet(sheet)->flags & 0x60, expected[sheet]) << sheet;
    EXPECT_EQ(m.sheets.GetSheet(3)->GetGroupIndex(), 1);
    // The layout page number counts on over the sheets.
    EXPECT_EQ(m.sheets.GetEntry(3, 2).frontextra, 10);
}

TEST_F(LayoutTables, LegacyFillOfAnNUpLayout)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    Pages(14, m.GetId());
    EXPECT_EQ(LayOut(m, true), 4);
    EXPECT_EQ(Table(m), (Rows{"0 1 2 3", "4 5 6 7", "8 9 10 11", "12 13 - -"}));
}

} // namespace

namespace
{

// Each pass of a repeat from the beginning lays every page its own copies
// (one without a count of its own). The estimate must restart the pages as
// the fill does, or the pass has to add the sheets afterwards.
class RepeatFromTheBeginning : public LayoutTables
{
protected:
    void Check(int pages, int ownCopies, int sheets, const Rows& table)
    {
        Montaz& m = Add(2, 2, 0, true);
        FourUp(m);
        m.repeat = true;
        m.repeatcount = 2;
        m.repeatfrombegin = true;
        Pages(pages, m.GetId());
        for (int i = 0; i < pages; ++i)
            document.groups->FindGroup(0).pages[static_cast<std::size_t>(i)].repeatCount =
                ownCopies;
        DeriveLayoutFlags(&document, &m);
        Odhady estimate;
        EstimateSheetCounts(&document, &m, 0, estimate, false);
        EXPECT_EQ(estimate.counts, std::vector<int32_t>{sheets}) << "estimate";
        m.ClearSheetPages();
        EXPECT_EQ(LayOut(m), sheets);
        EXPECT_EQ(Table(m), table);
        EXPECT_EQ(m.pagesum, 2 * pages * std::max(1, ownCopies));
        EXPECT_EQ(m.losspages, 0);
    }
};

TEST_F(RepeatFromTheBeginning, LaysTheWholeSetAgain)
{
    Check(6, 0, 3, {"0 1 2 3", "4 5 0 1", "2 3 4 5"});
}

TEST_F(RepeatFromTheBeginning, GoesOnWhenAPassEndsWithTheSheet)
{
    Check(4, 0, 2, {"0 1 2 3", "0 1 2 3"});
}

TEST_F(RepeatFromTheBeginning, LaysEachPageItsOwnCopiesInEveryPass)
{
    Check(2, 3, 3, {"0 0 0 1", "1 1 0 0", "0 1 1 1"});
}

} // namespace

namespace
{

TEST_F(LayoutTables, JobWideBookletsEachStartTheirCreepAgain)
{
    document.autofill = true;
    Montaz& first = Add(1, 2, 1, false);
    Montaz& second = Add(1, 2, 1, false);
    for (Montaz* m : {&first, &second})
    {
        BookletTwoUp(*m);
        m->autoassignlimit = true;
        m->autoassignmaxsheet = 2;
        m->thicknesscorr = true;
        m->thicknesssheet = 0.1;
        m->positions[0].posshift = 1;
        m->positions[1].posshift = 1;
    }
    Pages(16, Montaz::JobWideAssignKey);
    LayoutSheets(&document, &first, false, false);
    EXPECT_EQ(Table(first), (Rows{"7/6 0/1", "5/4 2/3"}));
    EXPECT_EQ(Table(second), (Rows{"15/14 8/9", "13/12 10/11"}));
    for (Montaz* m : {&first, &second})
    {
        EXPECT_NEAR(m->sheets.GetShift(1, 1), 0.0, 1e-12);
        EXPECT_NEAR(m->sheets.GetShift(2, 0), -0.1, 1e-12);
    }
}

} // namespace

namespace
{

TEST_F(LayoutTables, SheetsFoldedTogetherMakeSignaturesOfTheirOwn)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    m.foldedtogether = true;
    m.foldedtogethercount = 2;
    Pages(16, m.GetId());
    EXPECT_EQ(LayOut(m), 4);
    ASSERT_TRUE(m.IsFoldedTogetherActive());
    // Two signatures of two nested sheets: pages 1-8, then 9-16.
    EXPECT_EQ(Table(m), (Rows{"7/6 0/1", "5/4 2/3", "15/14 8/9", "13/12 10/11"}));

    // Fourteen pages: the second signature ends on two blank pages.
    document.groups->FindGroup(0).RemoveAllPages();
    for (int i = 0; i < 14; ++i)
        document.groups->FindGroup(0).InsertPage(m.GetId(), SourcePage(wxS("a.pdf"), i + 1), i);
    EXPECT_EQ(LayOut(m), 4);
    EXPECT_EQ(Table(m), (Rows{"7/6 0/1", "5/4 2/3", "-/- 8/9", "13/12 10/11"}));
}

} // namespace

namespace
{

// Numbered tickets: the sheets go on until the numbers are printed, the
// last page laid again.
TEST_F(LayoutTables, NumberingMarksAskForSheetsOfTheirOwn)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    m.marks.markson = true;
    m.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 5;
    number.numberStep = 1;
    number.numberPerSheet = true;
    m.marks.GetCustomMarks().AddMark(number);
    Pages(2, m.GetId());
    EXPECT_EQ(LayOut(m), 5);
    EXPECT_EQ(Table(m), (Rows{"0", "1", "1", "1", "1"}));

    // Without the marks the pages decide.
    m.marks.custmarkson = false;
    EXPECT_EQ(LayOut(m), 2);
    EXPECT_EQ(Table(m), (Rows{"0", "1"}));
}

} // namespace

namespace
{

// The thickness chain lays its members out through the installed pass.
TEST_F(LayoutTables, ThicknessChainRelayoutRunsTheInstalledPass)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    m.thicknesscorr = true;
    m.thicknesstogether = true;
    m.thicknesssheet = 0.1;
    Pages(8, m.GetId());
    InstallLayoutPassServices();
    m.RelayoutThicknessChain(true);
    SetThicknessLayoutPass(nullptr);
    EXPECT_EQ(Table(m), (Rows{"7/6 0/1", "5/4 2/3"}));
    EXPECT_EQ(m.pagesum, 8);
}

// With the automatic order on, the pass numbers the positions before it
// fills them: a one-sided 2 x 2 grid takes its pages along the rows.
TEST_F(LayoutTables, ThePassNumbersAnAutomaticLayoutFirst)
{
    Montaz& m = Add(2, 2, 0, true);
    m.autofillpos = true;
    Pages(6, m.GetId());
    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 2);
    EXPECT_EQ(Table(m), (Rows{"0 1 2 3", "4 5 - -"}));
}

} // namespace

namespace
{

// Numbered tickets with the pages cycling: once the pages end, the numbers
// go on over the pages from the first one again. The round of pages in
// which the numbers end is laid to its end: sheets are estimated and
// filled until the next page to lay would be past the last page.
TEST_F(LayoutTables, NumberingMarksCycleThePagesInRepeatModeOne)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    m.marks.markson = true;
    m.marks.custmarkson = true;
    m.repeatmode = 1;
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 5;
    number.numberStep = 1;
    number.numberPerSheet = true;
    m.marks.GetCustomMarks().AddMark(number);
    // One ticket a sheet, two pages, numbers 1 to 5: pages 0, 1, 0, 1, 0
    // take the numbers; the fifth sheet starts a round of the pages, so
    // page 1 still follows on a sixth sheet.
    Pages(2, m.GetId());
    EXPECT_EQ(LayOut(m), 6);
    EXPECT_EQ(Table(m), (Rows{"0", "1", "0", "1", "0", "1"}));
    EXPECT_EQ(m.losspages, 0);

    // Two tickets a sheet, three pages, numbers 1 to 4. The number mark
    // stands on the positions, so each ticket takes the next number: 1 and
    // 2 on the first sheet, 3 and 4 on the second, where the pages cycle
    // back to the first one. The numbers end with the second sheet; the
    // round goes on with pages 1 and 2 on a third.
    Montaz& two = Add(1, 2, 0, true);
    Side(two, 0, false, 0);
    Side(two, 1, false, 1);
    two.marks = m.marks;
    two.repeatmode = 1;
    two.marks.GetCustomMarks().GetMark(0)->numberTo = 4;
    two.marks.GetCustomMarks().MarkChanged();
    PageGroup& group = document.groups->FindGroup(0);
    for (int i = 0; i < 3; ++i)
        group.InsertPage(two.GetId(), SourcePage(wxS("b.pdf"), i + 1), i);
    EXPECT_EQ(LayOut(two), 3);
    EXPECT_EQ(Table(two), (Rows{"0 1", "2 0", "1 2"}));
    const CustomMark& ticket = *two.marks.GetCustomMarks().GetMark(0);
    EXPECT_EQ(ticket.recordTable.GetValue(1, 0, false), 1);
    EXPECT_EQ(ticket.recordTable.GetValue(1, 1, false), 2);
    EXPECT_EQ(ticket.recordTable.GetValue(2, 0, false), 3);
    EXPECT_EQ(ticket.recordTable.GetValue(2, 1, false), 4);
    EXPECT_EQ(two.losspages, 0);
    EXPECT_FALSE(two.marksdataleft);
}

} // namespace

namespace
{

// A number mark printed on the pages themselves, counting from 1 to last.
CustomMark PageNumberMark(int last)
{
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = last;
    number.numberStep = 1;
    number.positions.SetOnPositions(true);
    number.showOn = CustomMark::ShowFront | CustomMark::ShowOnPages;
    number.showFrom = 1;
    number.showStep = 1;
    return number;
}

// Repeat mode 1 with the numbers on the pages: three pages on a one-sided
// 2-up layout, numbers 1 to 6. Each page laid takes the next number; when
// the pages end, they start again from the first. Sheet 1: pages 0 and 1
// (1, 2); sheet 2: page 2 (3), then page 0 again (4); sheet 3: pages 1
// and 2 (5, 6), where the numbers end. The estimate cycles the pages the
// same way and asks for the same three sheets; laying blanks instead, it
// would never see the numbers end.
TEST_F(LayoutTables, PagesCycleForNumbersOnThePagesInTheEstimateToo)
{
    Montaz& m = Add(1, 2, 0, true);
    Side(m, 0, false, 0);
    Side(m, 1, false, 1);
    m.marks.markson = true;
    m.marks.custmarkson = true;
    m.repeatmode = 1;
    m.marks.GetCustomMarks().AddMark(PageNumberMark(6));
    Pages(3, m.GetId());
    EXPECT_EQ(LayOut(m), 3);
    EXPECT_EQ(Table(m), (Rows{"0 1", "2 0", "1 2"}));
    EXPECT_EQ(m.losspages, 0);
}

// A number mark on the pages that starts at page 99 numbers none of the
// two pages of a one-sided 3-up layout. Once the pages have run out on
// the third position the mark has nothing left to print there: the
// position stays empty (rather than taking the last page again) and the
// estimate, told that the mark is done, asks for the one sheet.
TEST_F(LayoutTables, PageMarksThatPrintNothingEndWithThePages)
{
    Montaz& m = Add(1, 3, 0, true);
    for (int i = 0; i < 3; ++i)
        Side(m, i, false, i);
    m.marks.markson = true;
    m.marks.custmarkson = true;
    CustomMark number = PageNumberMark(9);
    number.showFrom = 99;
    m.marks.GetCustomMarks().AddMark(number);
    Pages(2, m.GetId());
    EXPECT_EQ(LayOut(m), 1);
    EXPECT_EQ(Table(m), (Rows{"0 1 -"}));
    EXPECT_EQ(m.losspages, 0);
}

// Tickets printed on both sides, numbered on the front pages: one
// two-sided position (front number 0, back number 1), three pages, a number
// mark on the front pages. Worked by hand from the estimate's steps, seq
// being the page's place in the sequence:
//
// Repeat mode 0, numbers 1 to 3. Sheet 1: front page 0 (#1), back page 1.
// Sheet 2: front page 2 (#2); the back's seq 3 is past the pages, but the
// mark still has numbers, so the back takes its last page again (1). Sheet
// 3: the front takes its last page again, 2 (#3), and the numbers end; the
// back is blank and the next page past the end: 3 sheets. Without laying
// the last page again the mark saw no page and asked for sheets up to the
// bound (10000). The legacy fill writes the sheets as it goes: on sheet 3
// the page that took the last number makes its back count as collected,
// and that back takes its last page again too.
//
// Repeat mode 1, numbers 1 to 5: the pages start again once they run out
// while the mark has numbers. Sheet 1: 0 (#1) / 1. Sheet 2: 2 (#2) / seq 3
// is past the end, the pages start again: 0. Sheet 3: 1 (#3) / 2. Sheet 4:
// past the end, again: 0 (#4) / 1. Sheet 5: 2 (#5), the numbers end, and
// the back behind it counts as collected: past the end, it starts the
// pages again (0) rather than staying blank, so pages 1 and 2 of that round
// follow on sheet 6. Without the collected back sheet 5 ended the count.
// The fill lays the round to its end on sheet 6 as it does on one-sided
// tickets; it leaves the backs after the last page of a round blank, where
// the legacy fill starts the pages again.
TEST_F(LayoutTables, PagesLaidAgainForNumbersLeftAndBehindTheLastNumber)
{
    const struct
    {
        int mode, last, sheets;
        Rows fill, legacy;
    } cases[] = {
        {0, 3, 3, {"0/1", "2/1", "2/-"}, {"0/1", "2/1", "2/1"}},
        {1,
         5,
         6,
         {"0/1", "2/-", "0/1", "2/-", "0/1", "2/-"},
         {"0/1", "2/0", "1/2", "0/1", "2/0", "1/2"}},
    };
    for (const auto& c : cases)
    {
        Montaz& m = Add(1, 1, 0, false);
        Side(m, 0, false, 0);
        Side(m, 0, true, 1);
        m.marks.markson = true;
        m.marks.custmarkson = true;
        m.repeatmode = c.mode;
        m.marks.GetCustomMarks().AddMark(PageNumberMark(c.last));
        if (!document.groups->HasGroup(0))
            document.groups->AddGroup(0);
        for (int i = 0; i < 3; ++i)
            document.groups->FindGroup(0).InsertPage(m.GetId(), SourcePage(wxS("a.pdf"), i + 1), i);
        EXPECT_EQ(LayOut(m), c.sheets) << c.mode;
        EXPECT_EQ(Table(m), c.fill) << c.mode;
        EXPECT_EQ(LayOut(m, true), c.sheets) << c.mode;
        EXPECT_EQ(Table(m), c.legacy) << c.mode;
    }
}

} // namespace

namespace
{

// Across a job, grouped sheets run on into the next imposition: groups of
// two over three sheets each give the groups A1-A2, A3-B1 and B2-B3.
TEST_F(LayoutTables, SheetGroupsRunOnAcrossTheJob)
{
    document.autofill = true;
    Montaz& a = Add(1, 1, 0, true);
    Montaz& b = Add(1, 1, 0, true);
    for (Montaz* m : {&a, &b})
    {
        Side(*m, 0, false, 0);
        m->groupssheet = true;
        m->groupssheetcount = 2;
        m->autoassignlimit = true;
        m->autoassignmaxsheet = 3;
    }
    Pages(6, Montaz::JobWideAssignKey);
    LayoutSheets(&document, &a, false, false);
    EXPECT_EQ(Table(a), (Rows{"0", "1", "2"}));
    EXPECT_EQ(Table(b), (Rows{"3", "4", "5"}));
    struct Expected
    {
        Montaz* m;
        int sheet;
        int group;
        int flags;
    };
    const Expected cases[] = {{&a, 1, 0, 0x20}, {&a, 2, 0, 0x40}, {&a, 3, 1, 0x20},
                              {&b, 1, 1, 0x40}, {&b, 2, 2, 0x20}, {&b, 3, 2, 0x40}};
    for (const Expected& c : cases)
    {
        const PoziceStrany* s = c.m->sheets.GetSheet(c.sheet);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetGroupIndex(), c.group) << (c.m == &a ? "A" : "B") << c.sheet;
        EXPECT_EQ(s->flags & 0x60, c.flags) << (c.m == &a ? "A" : "B") << c.sheet;
    }
}

// Across a job, numbers still to print give their imposition one more
// sheet per attempt of the fill, and each retry is counted.
TEST_F(LayoutTables, JobWideNumbersGrowTheirImpositionAttemptByAttempt)
{
    document.autofill = true;
    Montaz& first = Add(1, 1, 0, true);
    Montaz& second = Add(1, 1, 0, true);
    Side(first, 0, false, 0);
    Side(second, 0, false, 0);
    second.marks.markson = true;
    second.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 4;
    number.numberStep = 1;
    number.numberPerSheet = true;
    second.marks.GetCustomMarks().AddMark(number);
    Pages(2, Montaz::JobWideAssignKey);
    DeriveLayoutFlags(&document, &first);
    for (Montaz* m : {&first, &second})
    {
        m->sheets.ResetAll(1);
        m->sheets.SetSheetCount(1);
    }
    FillRecords records;
    records.counts.counts = {1, 1};
    records.needed.counts = {0, 0};
    records.bounds = {10000, 10000};
    FillPageGroup(&document, &first, 0, records, false, false);
    EXPECT_EQ(records.counts.counts, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(records.needed.counts, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(records.retries, 3);
    EXPECT_EQ(Table(first), (Rows{"0"}));
    EXPECT_EQ(second.sheets.GetPage(1, 0, false), 1);

    // A final fill adds no sheet.
    FillRecords last;
    last.counts.counts = {1, 1};
    last.needed.counts = {0, 0};
    last.bounds = {10000, 10000};
    SkupArchu cursor;
    cursor.Init(&document, &first, &last.counts.counts);
    first.ClearGroupPages(0);
    FillSheets(&document, &first, 0, last, cursor, true);
    EXPECT_EQ(last.counts.counts, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(last.retries, 0);
}

} // namespace

namespace
{

// Across a job a sheet goes first to numbers still to print where a sheet
// limit leaves room, then to numbers without a limit, then to the pages.
TEST_F(LayoutTables, AddedSheetsGoFirstToNumbersStillToPrint)
{
    document.autofill = true;
    Montaz& plain = Add(1, 1, 0, true);
    Montaz& unlimited = Add(1, 1, 0, true);
    Montaz& limited = Add(1, 1, 0, true);
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 9;
    number.numberStep = 1;
    number.numberPerSheet = true;
    for (Montaz* m : {&plain, &unlimited, &limited})
    {
        Side(*m, 0, false, 0);
        m->autofurthersheets = true;
        if (m == &plain)
            continue;
        m->marks.markson = true;
        m->marks.custmarkson = true;
        m->marks.GetCustomMarks().AddMark(number);
    }
    limited.autoassignlimit = true;
    limited.autoassignmaxsheet = 5;
    Pages(2, Montaz::JobWideAssignKey);

    FillRecords records;
    records.bounds = {10000, 10000, 10000};
    struct Case
    {
        std::vector<int32_t> counts;
        std::vector<int> shortList;
        int chosen;
    };
    const Case cases[] = {
        {{1, 1, 1}, {}, 2},  // numbers, room below the limit
        {{1, 1, 5}, {}, 1},  // the limit is reached: numbers without a limit
        {{1, 1, 5}, {1}, 0}, // that one is short: the pages
        {{1, 1, 4}, {0, 1}, 2},
        {{1, 1, 5}, {0, 1}, -1},
    };
    for (const Case& c : cases)
    {
        records.counts.counts = c.counts;
        records.shortList = c.shortList;
        int chosen = -1;
        EXPECT_EQ(AddSheetForGroup(&document, &plain, 0, records, chosen, false), c.chosen >= 0);
        EXPECT_EQ(chosen, c.chosen);
        if (c.chosen >= 0)
        {
            EXPECT_EQ(records.counts.counts[static_cast<std::size_t>(c.chosen)],
                      c.counts[static_cast<std::size_t>(c.chosen)] + 1);
        }
    }
}

} // namespace

namespace
{

// The legacy cursor turns at the end of each folded group, so sheets
// folded together make the same signatures as in the current fill.
TEST_F(LayoutTables, LegacyFillFoldsSignaturesToo)
{
    Montaz& m = Add(1, 2, 1, false);
    BookletTwoUp(m);
    m.foldedtogether = true;
    m.foldedtogethercount = 2;
    Pages(16, m.GetId());
    EXPECT_EQ(LayoutSheets(&document, &m, true, false), 4);
    EXPECT_EQ(Table(m), (Rows{"7/6 0/1", "5/4 2/3", "15/14 8/9", "13/12 10/11"}));
}

} // namespace

namespace
{

// A grouped cut stack: each sheet group takes every stack number in turn
// down its own sheets before the next group begins.
TEST_F(LayoutTables, LegacyCutStackFillsOneSheetGroupAfterTheOther)
{
    Montaz& m = Add(2, 2, 0, true);
    FourUp(m);
    m.impocutstack = true;
    m.cutstackcount = 2;
    m.groupssheet = true;
    m.groupssheetcount = 2;
    Pages(16, m.GetId());
    EXPECT_EQ(LayoutSheets(&document, &m, true, false), 4);
    EXPECT_EQ(Table(m), (Rows{"0 2 4 6", "1 3 5 7", "8 10 12 14", "9 11 13 15"}));
    EXPECT_EQ(m.sheets.GetSheet(2)->GetGroupIndex(), 1);
    EXPECT_EQ(m.sheets.GetSheet(3)->GetGroupIndex(), 2);
}

} // namespace

namespace
{

// Across a job, a grouped cut stack whose marks have nothing left to
// number ends with its first sheet group: the pages left go on in the next
// imposition, and the stack's unused sheets are given back.
TEST_F(LayoutTables, LegacyJobWideCutStackHandsOnAfterItsSheetGroup)
{
    document.autofill = true;
    Montaz& stack = Add(2, 2, 0, true);
    FourUp(stack);
    stack.impocutstack = true;
    stack.cutstackcount = 2;
    stack.groupssheet = true;
    stack.groupssheetcount = 2;
    stack.autoassignlimit = true;
    stack.autoassignmaxsheet = 4;
    Montaz& single = Add(1, 1, 0, true);
    Side(single, 0, false, 0);
    Pages(12, Montaz::JobWideAssignKey);
    LayoutSheets(&document, &stack, true, false);
    EXPECT_EQ(Table(stack), (Rows{"0 2 4 6", "1 3 5 7"}));
    EXPECT_EQ(Table(single), (Rows{"8", "9", "10", "11"}));

    // A sheet number still to print keeps the stack on its second group,
    // here its third sheet, which takes one page per stack number; the
    // number runs out on that sheet.
    stack.marks.markson = true;
    stack.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 3;
    number.numberStep = 1;
    number.numberPerSheet = true;
    number.positions.SetOnSheet();
    stack.marks.GetCustomMarks().AddMark(number);
    stack.ClearSheetPages();
    single.ClearSheetPages();
    LayoutSheets(&document, &stack, true, false);
    EXPECT_EQ(Table(stack), (Rows{"0 2 4 6", "1 3 5 7", "8 9 10 11"}));
    EXPECT_EQ(Table(single), (Rows{"-"}));
}

} // namespace

namespace
{

// Sheets folded together on a 4-up booklet: each side carries two page
// numbers from the start and two from the end, and every signature of two
// nested sheets takes sixteen pages of its own, all positions filled.
TEST_F(LayoutTables, FourUpBookletFoldedTogetherFillsEveryPosition)
{
    Montaz& m = Add(1, 4, 1, false);
    Side(m, 0, false, 0, true);
    Side(m, 0, true, 1, true);
    Side(m, 1, false, 0);
    Side(m, 1, true, 1);
    Side(m, 2, false, 2, true);
    Side(m, 2, true, 3, true);
    Side(m, 3, false, 2);
    Side(m, 3, true, 3);
    m.foldedtogether = true;
    m.foldedtogethercount = 2;
    Pages(32, m.GetId());
    EXPECT_EQ(LayOut(m), 4);
    EXPECT_TRUE(m.IsFoldedTogetherActive());
    EXPECT_EQ(Table(m), (Rows{"15/14 0/1 13/12 2/3", "11/10 4/5 9/8 6/7",
                              "31/30 16/17 29/28 18/19", "27/26 20/21 25/24 22/23"}));
}

} // namespace

namespace
{

int windowStandIn = 0;

// The controller's side with a main window, so that the pass could show its
// message box.
class WindowedController : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override
    {
        return reinterpret_cast<wxWindow*>(&windowStandIn);
    }
    int PushUndo(const wxString&, bool) override { return 0; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void NotifyDataChanged(bool) override {}
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int) const override { return wxString(); }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}
};

// A one-up imposition whose only page repeats without end runs past the
// sheet bound; where the overrun is told depends on the imposition's batch
// flag, not only on the document's window.
TEST(LayoutPassBatch, OverrunGoesToTheMessageBoxOrToTheJobReport)
{
    for (const bool batch : {false, true})
    {
        SCOPED_TRACE(batch ? "batch" : "interactive");
        int boxes = 0;
        std::vector<int> entries;
        SetSourceCheckMessageHandler([&](const SourceCheckMessage& message) {
            EXPECT_EQ(message.messageId, 47);
            ++boxes;
            return 0;
        });
        SetJobReportEntryHandler(
            [&](int32_t code, int32_t, const wxString&, const wxString&) { entries.push_back(code); });
        SetJobOrderLookup(&JobDocument::OrderOf);

        WindowedController controller;
        JobDocument document(&controller);
        ASSERT_TRUE(document.HasControllerWindow());
        Montaz m(&document, 20, 0, nullptr);
        document.order.push_back(&m);
        m.impotype = 0;
        m.onesided = true;
        m.workturn = 0;
        m.rowscount = m.columnscount = 1;
        m.autofillpos = false;
        m.autoshift = false;
        m.positions.Clear();
        m.positions.Add(Pozice(), 1);
        SheetFillTest::Side(m, 0, false, 0);
        m.batch = batch;
        document.groups->AddGroup(0);
        document.groups->FindGroup(0).InsertPage(20, SourcePage(wxS("a.pdf"), 1), 0);
        document.groups->FindGroup(0).pages[0].repeatCount = INT_MAX;

        EXPECT_EQ(LayoutSheets(&document, &m, false, false), 1000000);

        SetJobOrderLookup(nullptr);
        SetJobReportEntryHandler(nullptr);
        SetSourceCheckMessageHandler(nullptr);
        EXPECT_EQ(boxes, batch ? 0 : 1);
        EXPECT_EQ(entries, batch ? std::vector<int>{26} : std::vector<int>{});
    }
}

} // namespace

// A booklet cut down to one column keeps only its left leaf, whose pages
// count from the end: no page is laid forward, so the pages come back from
// the last sheet. By hand, 8 pages on one leaf a sheet are 4 sheets, the
// outermost (sheet 1) holding 8 and 7 and the innermost 2 and 1; with 7
// pages the front of sheet 1 stays blank.
TEST_F(LayoutTables, ABookletOfOneColumnTakesItsPagesFromTheEnd)
{
    const struct
    {
        int pages;
        Rows sheets;
    } cases[] = {
        {8, {"7/6", "5/4", "3/2", "1/0"}},
        {7, {"-/6", "5/4", "3/2", "1/0"}},
        {2, {"1/0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pages);
        impositions.clear();
        document.order.clear();
        document.groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
        Montaz& m = Add(1, 1, 1, false);
        Side(m, 0, false, 0, true);
        Side(m, 0, true, 1, true);
        Pages(c.pages, m.GetId());
        EXPECT_EQ(LayoutSheets(&document, &m, false, false), static_cast<int>(c.sheets.size()));
        EXPECT_EQ(Table(m), c.sheets);
        EXPECT_EQ(m.losspages, 0);
    }
}
