// The record paging of the import palette's grid and its column fitting
// rule, with hand-worked widths for each of the rule's three regimes.

#include "ImportTable.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{

TEST(ImportPaging, MovesThroughOneAndTwoPageFiles)
{
    // 501 records: one step forward shows records 2 to 501.
    EXPECT_TRUE(ImportPaging::NeedsNavigation(501));
    EXPECT_FALSE(ImportPaging::NeedsNavigation(500));
    EXPECT_EQ(ImportPaging::Next(0, 501), 1);
    EXPECT_EQ(ImportPaging::Previous(1), 0);
    EXPECT_EQ(ImportPaging::Last(501), 1);
    EXPECT_EQ(ImportPaging::Last(300), 0);

    // 1200 records: the last page overlaps the one before it.
    struct Step
    {
        int from;
        bool forward;
        int to;
    };
    const Step steps[] = {{0, true, 500}, {500, true, 700}, {700, false, 200}, {200, false, 0}};
    for (const Step& step : steps)
        EXPECT_EQ(step.forward ? ImportPaging::Next(step.from, 1200) : ImportPaging::Previous(step.from), step.to)
            << "from " << step.from;
    EXPECT_EQ(ImportPaging::Last(1200), 700);
    EXPECT_EQ(ImportPaging::First(), 0);
}

TEST(ImportPaging, ButtonsFollowThePagePosition)
{
    struct Case
    {
        int start;
        int count;
        bool back;
        bool forward;
    };
    const Case cases[] = {{0, 1200, false, true}, {500, 1200, true, true}, {700, 1200, true, false},
                          {0, 501, false, true},  {1, 501, true, false},   {0, 500, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ImportPaging::CanGoBack(c.start), c.back) << c.start << "/" << c.count;
        EXPECT_EQ(ImportPaging::CanGoForward(c.start, c.count), c.forward) << c.start << "/" << c.count;
    }
}

ColumnFitInput Input(std::vector<int> headers, std::vector<int> contents, int headerFit, int grid, int allowance,
                     int panel, int rowLabels, bool keep)
{
    ColumnFitInput in;
    in.headerWidths = std::move(headers);
    in.contentWidths = std::move(contents);
    in.headerFitWidth = headerFit;
    in.gridWidth = grid;
    in.scrollAllowance = allowance;
    in.panelWidth = panel;
    in.rowLabelWidth = rowLabels;
    in.keepContentWhenTooWide = keep;
    return in;
}

TEST(ImportColumnFit, EverythingFitsSpreadsTheLeftoverEvenly)
{
    // V = 500 - 40 = 460; H = 110; X = 30 + 10 = 40; S = (460 - 40 - 110) / 2 = 155.
    const ColumnFitResult fit = FitImportColumns(Input({50, 60}, {80, 70}, 200, 250, 0, 500, 40, false));
    EXPECT_FALSE(fit.tooWide);
    EXPECT_EQ(fit.regime, ColumnFitRegime::Shared);
    EXPECT_EQ(fit.widths, (std::vector<int>{235, 225}));
    EXPECT_EQ(std::accumulate(fit.widths.begin(), fit.widths.end(), 0), 460);

    // A column narrower than its header and one equal to it: V = 360,
    // H = 150, X = 100, S = 110 / 3 = 36.
    const ColumnFitResult mixed =
        FitImportColumns(Input({50, 60, 40}, {30, 160, 40}, 150, 230, 0, 400, 40, false));
    EXPECT_EQ(mixed.widths, (std::vector<int>{86, 196, 76}));
}

TEST(ImportColumnFit, TooWideContentIsSqueezedInProportionOrKeptWhenAsked)
{
    // V = 260; H = 110; X = 200 + 100 = 300; R = 150: each column keeps its
    // header and gets its share of R in proportion to its excess.
    const ColumnFitInput squeezed = Input({50, 60}, {250, 160}, 150, 450, 0, 300, 40, false);
    const ColumnFitResult fit = FitImportColumns(squeezed);
    EXPECT_TRUE(fit.tooWide);
    EXPECT_EQ(fit.regime, ColumnFitRegime::Shared);
    EXPECT_EQ(fit.widths, (std::vector<int>{150, 110}));
    for (std::size_t i = 0; i < fit.widths.size(); ++i)
        EXPECT_GE(fit.widths[i], squeezed.headerWidths[i]);

    ColumnFitInput kept = squeezed;
    kept.keepContentWhenTooWide = true;
    const ColumnFitResult scrolls = FitImportColumns(kept);
    EXPECT_TRUE(scrolls.tooWide);
    EXPECT_EQ(scrolls.regime, ColumnFitRegime::ContentWidths);
    EXPECT_TRUE(scrolls.widths.empty());
}

TEST(ImportColumnFit, HeadersWiderThanThePanelRuleWhateverTheToggleSays)
{
    for (bool keep : {false, true})
    {
        // The contents are no wider than the headers: not "too wide".
        const ColumnFitResult fit = FitImportColumns(Input({200, 200}, {200, 200}, 440, 440, 10, 300, 40, keep));
        EXPECT_FALSE(fit.tooWide);
        EXPECT_EQ(fit.regime, ColumnFitRegime::HeaderWidths);
        EXPECT_EQ(fit.widths, (std::vector<int>{200, 200}));
    }
    // No columns: nothing to distribute.
    const ColumnFitResult empty = FitImportColumns(Input({}, {}, 0, 0, 0, 300, 40, false));
    EXPECT_TRUE(empty.widths.empty());
}

} // namespace
