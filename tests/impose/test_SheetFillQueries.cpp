#include "BufferStrany.h"
#include "LayoutPass.h"
#include "SheetFillFixture.h"
#include "SkupArchu.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{

using Queries = SheetFillTest;

TEST_F(Queries, SheetMarkFlags)
{
    Montaz& m = Add(1, 1, 0, true);
    struct Case
    {
        int sheet, last, groupCount;
        bool grouped;
        int front;
    } cases[] = {
        {1, 1, 1, false, 25}, {1, 3, 1, false, 9}, {3, 3, 1, false, 17}, {2, 0, 1, false, 17},
        {3, 5, 2, true, 33},  {4, 5, 2, true, 65}, {5, 5, 2, true, 49},  {1, 5, 2, true, 41},
    };
    for (const Case& c : cases)
    {
        m.groupssheet = c.grouped;
        m.groupssheetcount = c.groupCount;
        EXPECT_EQ(m.GetSheetMarkFlags(c.sheet, c.last, nullptr, false), c.front) << c.sheet;
        EXPECT_EQ(m.GetSheetMarkFlags(c.sheet, c.last, nullptr, true), c.front + 1) << c.sheet;
    }
}

TEST_F(Queries, SheetGroupsOfGroupedSheets)
{
    Montaz& m = Add(1, 1, 0, true);
    m.groupssheet = true;
    m.groupssheetcount = 3;
    std::vector<int32_t> counts = {7};
    SkupArchu cursor;
    cursor.Init(&document, &m, &counts);
    ASSERT_EQ(cursor.GetGroupCount(), 3);
    EXPECT_EQ(cursor.GetGroup(2).startSheet, 7);
    EXPECT_EQ(cursor.GetGroup(2).endSheet, 7);
    const int expected[8] = {0, 32, 0, 64, 32, 0, 64, 96};
    for (int sheet = 1; sheet <= 7; ++sheet)
        EXPECT_EQ(cursor.GetSheetGroupFlags(sheet, &m), expected[sheet]) << sheet;
    EXPECT_EQ(m.GetSheetMarkFlags(4, 7, &cursor, false), 33);
}

TEST_F(Queries, CutStackBeginsItsOwnSheetGroupAcrossTheJob)
{
    document.autofill = true;
    Montaz& first = Add(1, 1, 0, true);
    Montaz& cut = Add(1, 1, 0, true);
    cut.impocutstack = true;
    Montaz& third = Add(1, 1, 0, true);
    std::vector<int32_t> counts = {2, 2, 2};
    SkupArchu cursor;
    cursor.Init(&document, &first, &counts);
    ASSERT_EQ(cursor.GetGroupCount(), 3);
    EXPECT_TRUE(cursor.GetGroup(1).startsCutStack);
    EXPECT_TRUE(cursor.GetGroup(1).closed);
    const Montaz* places[3] = {&first, &cut, &third};
    const int numbers[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        cursor.MoveTo(places[i], 2);
        EXPECT_EQ(cursor.GetSheetGroupNumber(), numbers[i]) << i;
    }
}

TEST_F(Queries, PageNumbersOfThePositions)
{
    Montaz& m = Add(2, 2, 0, false);
    for (int i = 0; i < 4; ++i)
    {
        Side(m, i, false, 2 * i);
        Side(m, i, true, 2 * i + 1);
    }
    EXPECT_EQ(m.CountDistinctNumbers(0, false), 8);
    EXPECT_EQ(m.CountNumberedSides(0, false), 8);
    EXPECT_EQ(m.GetHighestGroupPage(0, false), 7);
    EXPECT_EQ(m.GetHighestGroupPage(5, false), -1);
    Side(m, 1, false, 0);
    EXPECT_EQ(m.CountDistinctNumbers(0, false), 7);
    EXPECT_EQ(m.CountNumberedSides(0, false), 8);
    EXPECT_EQ(m.CountDistinctNumbersOnSide(0, false, false, false), 3);
    EXPECT_EQ(m.CountDistinctNumbersOnSide(0, false, false, true), 4);
    EXPECT_TRUE(m.HasPositionWithNumber(7, 0, true, false));
    m.onesided = true;
    EXPECT_FALSE(m.HasPositionWithNumber(7, 0, true, false));
    EXPECT_EQ(m.CountDistinctNumbersOnSide(0, false, true, false), 0);
}

TEST_F(Queries, OddPagesOfABooklet)
{
    Montaz& m = Add(1, 2, 1, false);
    Side(m, 0, false, 4, false);
    Side(m, 1, false, 4, true);
    Side(m, 0, true, 3, false);
    EXPECT_FALSE(m.IsOddPageAt(0, false));
    EXPECT_TRUE(m.IsOddPageAt(1, false));
    EXPECT_FALSE(m.IsOddPageAt(0, true));
    EXPECT_FALSE(m.IsOddPageAt(5, false));
    m.subtype = 1;
    EXPECT_FALSE(m.IsOddPageAt(1, false));
}

TEST_F(Queries, ClearingOneGroupLeavesTheOthers)
{
    Montaz& m = Add(1, 2, 0, true);
    Side(m, 0, false, 0);
    Side(m, 1, false, 0);
    m.positions[1].pospagefrontgrouppages = 1;
    m.sheets.ResetAll(2);
    m.sheets.SetSheetCount(1);
    m.sheets.SetPage(1, 0, false, 0, 3);
    m.sheets.SetPage(1, 1, false, 0, 4);
    m.ClearGroupPages(0);
    EXPECT_EQ(m.sheets.GetPage(1, 0, false), -1);
    EXPECT_EQ(m.sheets.GetPage(1, 1, false), 4);
    m.ClearGroupPages(-1);
    EXPECT_EQ(m.sheets.GetPage(1, 1, false), -1);
}

TEST_F(Queries, PagesLeftCountEveryCopy)
{
    Montaz& m = Add(1, 1, 0, true);
    Pages(3, m.GetId());
    document.groups->FindGroup(0).pages[2].repeatCount = 3;
    BufferStrany buffer(0);
    bool back = false;
    buffer.AddPage(*document.groups, m.GetId(), 0, back, true);
    buffer.SetHeadCount(1, false, true);
    buffer.TakeHead(false, true);
    EXPECT_EQ(CountPagesLeft(&document, *document.groups, m.GetId(), buffer), 4);
    buffer.finished = true;
    EXPECT_EQ(CountPagesLeft(&document, *document.groups, m.GetId(), buffer), 0);
}

TEST_F(Queries, SheetBoundStaysWithinItsLimits)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    Pages(3, m.GetId());
    EXPECT_EQ(m.GetSheetBound(0), 10000);
    document.groups->FindGroup(0).pages[0].repeatCount = 200000;
    EXPECT_EQ(m.GetSheetBound(0), 4 * 200002 + 24);
    document.groups->FindGroup(0).pages[1].repeatCount = INT_MAX;
    EXPECT_EQ(m.GetSheetBound(0), 1000000);

    // A numbering mark of 30000 sheets needs room beyond the pages.
    Montaz& numbered = Add(1, 1, 0, true);
    Side(numbered, 0, false, 0);
    numbered.marks.markson = true;
    numbered.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 30000;
    number.numberPerSheet = true;
    numbered.marks.GetCustomMarks().AddMark(number);
    EXPECT_EQ(numbered.GetSheetBound(0), 4 * (2 * 30000 + 100) + 24);
}

TEST_F(Queries, EstimateEndsAtTheSheetBoundOfADamagedJob)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    Pages(1, m.GetId());
    document.groups->FindGroup(0).pages[0].repeatCount = INT_MAX;
    DeriveLayoutFlags(&document, &m);
    BufferStrany buffer(0);
    EXPECT_EQ(m.CountSheets(0, buffer, -1, false), 1000000);
}

TEST_F(Queries, EstimateLimits)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    Pages(5, m.GetId());
    DeriveLayoutFlags(&document, &m);
    struct Case
    {
        int limit;
        int sheets;
    } cases[] = {{-1, 5}, {0, 0}, {1, 1}, {3, 3}, {9, 5}};
    for (const Case& c : cases)
    {
        BufferStrany buffer(0);
        EXPECT_EQ(m.CountSheets(0, buffer, c.limit, false), c.sheets) << c.limit;
    }
    m.autofurthersheets = false;
    Odhady estimate;
    EstimateSheetCounts(&document, &m, 0, estimate, false);
    EXPECT_EQ(estimate.counts, std::vector<int32_t>{1});

    // A booklet without pages of the group on its positions gets none.
    Montaz& booklet = Add(1, 2, 1, false);
    BufferStrany buffer(0);
    EXPECT_EQ(booklet.CountSheets(0, buffer, -1, false), 0);
}

TEST_F(Queries, DerivedFlagsOfBookletsAndRepeat)
{
    Montaz& booklet = Add(1, 2, 1, false);
    Side(booklet, 0, false, 0, true);
    Side(booklet, 0, true, 1, true);
    Side(booklet, 1, false, 0);
    Side(booklet, 1, true, 1);
    Pages(4, booklet.GetId());
    booklet.repeat = true;
    booklet.repeatcount = 2;
    DeriveLayoutFlags(&document, &booklet);
    EXPECT_TRUE(booklet.IsBookletBalanced());
    EXPECT_TRUE(booklet.IsRepeatAvailable());
    EXPECT_TRUE(booklet.AreSheetsDifferent());
    EXPECT_TRUE(booklet.IsRepeatFromBegin());
    EXPECT_FALSE(booklet.IsIdentBackAvailable());

    Side(booklet, 0, true, -1, true);
    DeriveLayoutFlags(&document, &booklet);
    EXPECT_FALSE(booklet.IsBookletBalanced());
    EXPECT_FALSE(booklet.IsRepeatAvailable());
    EXPECT_FALSE(booklet.SetRepeat(false));
    EXPECT_TRUE(booklet.repeat);

    Montaz& nup = Add(1, 3, 0, false);
    Side(nup, 0, false, 0);
    Side(nup, 1, false, 1);
    Side(nup, 2, false, 1);
    Side(nup, 0, true, 2);
    nup.repeat = true;
    nup.repeatfill = true;
    DeriveLayoutFlags(&document, &nup);
    EXPECT_FALSE(nup.AreSheetsDifferent());
    EXPECT_TRUE(nup.IsRepeatFillOn());
    EXPECT_EQ(nup.GetRepeatCount(0), 2);
    EXPECT_TRUE(nup.IsIdentBackAvailable());
}

} // namespace

namespace
{

TEST_F(Queries, JobOfABookletAndAnNUpLayoutRepeatsAsOne)
{
    document.autofill = true;
    Montaz& booklet = Add(1, 2, 1, false);
    Side(booklet, 0, false, 0, true);
    Side(booklet, 1, false, 0);
    Montaz& nup = Add(1, 2, 0, false);
    Side(nup, 0, false, 0);
    Side(nup, 0, true, 1);
    Pages(4, Montaz::JobWideAssignKey);
    booklet.repeat = true;
    nup.repeat = false;
    nup.identback = 1;
    DeriveLayoutFlags(&document, &nup);
    EXPECT_TRUE(nup.IsJobRepeat());
    EXPECT_TRUE(nup.HasBooklet());
    // The n-up layout unbalances the group, so the booklet allows no repeat.
    EXPECT_FALSE(nup.IsRepeatAvailable());
    EXPECT_FALSE(nup.GetRepeat());
    EXPECT_FALSE(nup.IsIdentBackAvailable());
    EXPECT_FALSE(nup.IsIdentBackOn());
}

} // namespace

namespace
{

TEST_F(Queries, NumberMarksLearnWhetherTheyNumberABooklet)
{
    Montaz& booklet = Add(1, 2, 1, false);
    Side(booklet, 0, false, 0, true);
    Side(booklet, 1, false, 0);
    booklet.marks.markson = true;
    booklet.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.positions.SetOnPositions(true);
    booklet.marks.GetCustomMarks().AddMark(number);
    CustomMark onSheet(CustomMark::KindNumber);
    onSheet.positions.SetOnSheet();
    booklet.marks.GetCustomMarks().AddMark(onSheet);
    Pages(2, booklet.GetId());

    booklet.MarkBookletPageMarks(0);
    EXPECT_TRUE(booklet.marks.GetCustomMarks().GetMark(0)->bookletFlag);
    EXPECT_TRUE(booklet.marks.GetCustomMarks().GetMark(0)->onGroupFlag);
    // The mark on the sheet stands where the group's pages are too, but
    // only marks on the pages themselves make it a booklet with page marks.
    EXPECT_TRUE(booklet.marks.GetCustomMarks().GetMark(1)->onGroupFlag);
    EXPECT_TRUE(booklet.GetKrizky().HasBookletPageMarks());
    booklet.marks.GetCustomMarks().GetMark(0)->positions.SetOnSheet();
    booklet.MarkBookletPageMarks(0);
    EXPECT_TRUE(booklet.marks.GetCustomMarks().GetMark(0)->onGroupFlag);
    EXPECT_FALSE(booklet.GetKrizky().HasBookletPageMarks());
    booklet.marks.GetCustomMarks().GetMark(0)->positions.SetOnPositions(true);

    // No position shows group 3.
    booklet.MarkBookletPageMarks(3);
    EXPECT_FALSE(booklet.GetKrizky().HasBookletPageMarks());

    booklet.impotype = 0;
    booklet.MarkBookletPageMarks(0);
    EXPECT_FALSE(booklet.marks.GetCustomMarks().GetMark(0)->bookletFlag);
    EXPECT_FALSE(booklet.GetKrizky().HasBookletPageMarks());
}

} // namespace

namespace
{

// A numbering mark stands in the page group when it shows, on its side, at
// a position that holds a page of the group; the sheet rules (every sheet,
// every n-th, on pages) do not decide it. Position 0 holds page 0 on its
// front, position 1 page 1 on its back; the other two sides are empty.
TEST_F(Queries, NumberMarksStandInThePageGroupWhereItsPagesAreOnTheirSide)
{
    constexpr uint32_t F = CustomMark::ShowFront;
    constexpr uint32_t B = CustomMark::ShowBack;
    constexpr uint32_t Every = CustomMark::ShowEverySheet;
    constexpr uint32_t OnPages = CustomMark::ShowOnPages;
    struct Case
    {
        const char* name;
        int position; // -1 on the sheet
        uint32_t showOn;
        bool oneSided;
        bool inGroup;
    };
    const Case cases[] = {
        {"front of an empty front", 1, F | Every, false, false},
        {"back of a filled back", 1, B | Every, false, true},
        {"on pages, not every sheet", 0, F | OnPages, false, true},
        {"back of an empty back", 0, B | Every, false, false},
        {"sheet mark, a back holds a page", -1, B | Every, false, true},
        {"sheet mark, only the front shown", -1, F | Every, false, true},
        {"one-sided: the back does not count", 1, F | B | Every, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        impositions.clear();
        document.order.clear();
        Montaz& m = Add(1, 2, 0, c.oneSided);
        Side(m, 0, false, 0);
        Side(m, 1, true, 1);
        m.marks.markson = true;
        m.marks.custmarkson = true;
        CustomMark number(CustomMark::KindNumber);
        if (c.position < 0)
        {
            number.positions.SetOnSheet();
            number.positions.allPositions = false;
        }
        else
        {
            number.positions.SetOnPositions(false);
            number.positions.singlePosition = c.position;
        }
        number.showOn = c.showOn;
        m.marks.GetCustomMarks().AddMark(number);
        m.MarkBookletPageMarks(0);
        EXPECT_EQ(m.marks.GetCustomMarks().GetMark(0)->onGroupFlag, c.inGroup);
    }
}

// The marks learn the flags of the sheet and of each position the fill
// lays: grouped in twos over three sheets, sheet 3 begins and ends its
// group and is the last sheet.
TEST_F(Queries, TheMarksLearnTheFlagsOfTheSheetsTheFillLays)
{
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    m.groupssheet = true;
    m.groupssheetcount = 2;
    m.marks.markson = true;
    m.marks.custmarkson = true;
    m.marks.GetCustomMarks().AddMark(CustomMark(CustomMark::KindRectangle));
    const CustomMark& mark = *m.marks.GetCustomMarks().GetMark(0);
    std::vector<int32_t> counts = {3};
    SkupArchu cursor;
    cursor.Init(&document, &m, &counts);
    m.sheets.ResetAll(1);
    m.sheets.SetSheetCount(3);
    struct Case
    {
        int sheet;
        uint32_t front;
        uint32_t back;
    };
    // 8 first, 16 last, 32 and 64 first and last of a group; +1 front, +2
    // back (one-sided: no back).
    const Case cases[] = {{1, 8 + 32 + 1, 0}, {2, 64 + 1, 0}, {3, 16 + 32 + 64 + 1, 0}};
    for (const Case& c : cases)
    {
        m.SetSheetMarkFlags(c.sheet, 3, &cursor);
        EXPECT_EQ(mark.fillSheet, c.sheet);
        EXPECT_EQ(mark.fillPosition, -1);
        EXPECT_EQ(mark.fillFrontFlags, c.front) << c.sheet;
        EXPECT_EQ(mark.fillBackFlags, c.back) << c.sheet;
    }

    // A position's own group bits come from the sheet's flag byte: sheet 2
    // where a pass started (0x20) counts as a group's first sheet.
    m.sheets.GetSheet(2)->flags = 0x21;
    m.SetSheetPositionMarkFlags(2, 0, 3, 7);
    EXPECT_EQ(mark.fillPosition, 0);
    EXPECT_EQ(mark.fillFrontFlags, 64u + 32u + 1u);
    EXPECT_EQ(mark.fillBackFlags, 64u + 32u + 2u);

    // The fill hands them as it lays the pages: last the position on
    // sheet 3, the last sheet and a group of its own.
    Pages(3, m.GetId());
    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 3);
    EXPECT_EQ(mark.fillSheet, 3);
    EXPECT_EQ(mark.fillPosition, 0);
    EXPECT_EQ(mark.fillFrontFlags, 16u + 32u + 64u + 1u);

    // Switched off, the marks hear nothing about positions.
    m.marks.custmarkson = false;
    m.SetPositionMarkFlags(1, 0, 1, true, nullptr, 3, &cursor, 5);
    EXPECT_EQ(mark.fillSheet, 3);
}

} // namespace

namespace
{

// The most stacks a layout can be cut into: every stack is one run of the
// page numbers that the fill lays down the sheets together, counted per
// page group; not the number of position sides.
TEST_F(Queries, MaxPositionGroupCountCountsRunsOfNumbers)
{
    document.groups->AddGroup(0);
    // Positions that show no page until the case numbers them.
    const auto positions = [](Montaz& m, int count)
    {
        Pozice none;
        none.pospagefront = none.pospageback = -1;
        none.pospagefrontgrouppages = none.pospagebackgrouppages = -1;
        m.positions.Add(none, static_cast<std::size_t>(count));
    };
    struct Case
    {
        const char* what;
        std::function<void(Montaz&)> layout;
        int expected;
    };
    const auto pairsOnFourLeaves = [](Montaz& m)
    {
        // Fronts 0, 2, 4, 6 and behind each the next number.
        for (int i = 0; i < 4; ++i)
        {
            Side(m, i, false, 2 * i);
            Side(m, i, true, 2 * i + 1);
        }
    };
    const Case cases[] = {
        // Two-sided: a front and the number behind it make one run of a
        // single stack, so 0/1, 2/3, 4/5 and 6/7 give four runs (eight
        // sides).
        {"two-sided cut stack",
         [&](Montaz& m)
         {
             m.onesided = false;
             m.impocutstack = true;
             positions(m, 4);
             pairsOnFourLeaves(m);
         },
         4},
        // Without the cut stack every number is in one run.
        {"no cut stack",
         [&](Montaz& m)
         {
             m.onesided = false;
             positions(m, 4);
             pairsOnFourLeaves(m);
         },
         1},
        // One-sided booklet of eight leaves: numbers 0 to 3 from the start
        // and 0 to 3 from the end; a one-sided booklet's stack takes two
        // numbers, so each list has the runs 0-1 and 2-3.
        {"one-sided booklet",
         [&](Montaz& m)
         {
             m.impotype = 1;
             m.onesided = true;
             m.impocutstack = true;
             positions(m, 8);
             for (int i = 0; i < 4; ++i)
             {
                 Side(m, i, false, i, true);
                 Side(m, 4 + i, false, i);
             }
         },
         2},
        // Sheets folded together are cut as single stacks even without the
        // cut stack: two 2-up leaves, 0/1 and 2/3 from each end, give two
        // runs.
        {"folded together",
         [&](Montaz& m)
         {
             m.impotype = 1;
             m.onesided = false;
             m.foldedtogether = true;
             m.foldedpart = true;
             positions(m, 4);
             for (int leaf = 0; leaf < 2; ++leaf)
             {
                 Side(m, 2 * leaf, false, 2 * leaf, true);
                 Side(m, 2 * leaf, true, 2 * leaf + 1, true);
                 Side(m, 2 * leaf + 1, false, 2 * leaf);
                 Side(m, 2 * leaf + 1, true, 2 * leaf + 1);
             }
         },
         2},
        // No position shows a page of the group.
        {"nothing shown", [&](Montaz& m) { positions(m, 4); }, 0},
    };
    for (const Case& c : cases)
    {
        Montaz m(&document, 20, 0, nullptr);
        m.workturn = 0;
        m.positions.Clear();
        c.layout(m);
        EXPECT_EQ(m.GetMaxPositionGroupCount(), c.expected) << c.what;
    }
}

} // namespace
