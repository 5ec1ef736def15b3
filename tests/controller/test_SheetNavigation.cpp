/*
 * Checks how a controller moves between the sheets of a job and how it numbers them, along with
 * unit changes and the list of recent page values. The fixture builds three impositions of 2, 3
 * and 1 sheets, so imposition 0 holds job sheets 1 to 2, imposition 1 holds 3 to 5 and imposition
 * 2 holds 6. Tests select an imposition first and then a sheet in it, because the sheet number is
 * checked against the current imposition. The last test uses a controller without a window
 * instead.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// Gives the job impositions 0, 1, 2 with these sheet counts, laid out.
void MakeJob(CSkupMont& job, const std::vector<int>& sheets, const std::vector<bool>& oneSided)
{
    // Adds only the impositions still lacking. The lookup below is by id and its result is not
    // checked, so the job must number them from 0 without gaps; oneSided needs at least as many
    // entries as sheets.
    while (job.GetCount() < sheets.size())
        job.AddMontaz(-1);
    for (std::size_t i = 0; i < sheets.size(); ++i)
    {
        Montaz& m = *job.FindMontaz(static_cast<int>(i));
        m.sheetcount = sheets[i];
        m.onesided = oneSided[i];
        m.layoutvalid = true;
    }
}

struct NavigationFixture : ::testing::Test
{
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    CSkupMont& Job() { return *controller.GetJob(); }

    void SetUp() override { MakeJob(Job(), {2, 3, 1}, {false, true, false}); }

    // (current imposition id, current sheet).
    std::pair<int, int> Where()
    {
        Montaz& m = *Job().GetCurrentMontaz();
        return {m.GetId(), m.currentsheet};
    }
};

TEST_F(NavigationFixture, SheetNumbersCountOverTheJob)
{
    ASSERT_TRUE(Job().SelectMontaz(1, false));
    controller.SetCurrentSheet(2, false);
    CisloArchu numbers;
    controller.GetSheetNumbers(numbers);
    EXPECT_EQ(numbers.sheet, 2);
    EXPECT_EQ(numbers.sheetcount, 3);
    // The 2 sheets of imposition 0 come before sheet 2 of imposition 1, giving 4.
    EXPECT_EQ(numbers.jobsheet, 4);
    EXPECT_EQ(numbers.jobsheetcount, 6);
    // 2 two-sided, 3 one-sided, 1 two-sided.
    EXPECT_EQ(controller.CountOutputPages(), 4 + 3 + 2);

    // Out of range: nothing changes.
    controller.SetCurrentSheet(0, true);
    controller.SetCurrentSheet(4, true);
    EXPECT_EQ(Where(), std::make_pair(1, 2));
}

TEST_F(NavigationFixture, NavigatorStepsAcrossImpositions)
{
    // Commands 5240 and 5243 stay in imposition 1 and go to its sheets 1 and 3, while 5244 passes
    // over imposition 1 on its way from 0 to 2.
    const struct
    {
        int startId;
        int startSheet;
        int command;
        std::pair<int, int> expected;
    } cases[] = {
        {0, 1, 5241, {0, 1}},                       // previous on the first sheet of the job
        {1, 1, 5241, {0, 2}},                       // previous across: the last sheet before
        {0, 2, 5242, {1, 1}},                       // next across
        {0, 1, 5242, {0, 2}}, {2, 1, 5242, {2, 1}}, // next on the last sheet of the job
        {1, 2, 5240, {1, 1}}, {1, 1, 5243, {1, 3}}, {1, 2, 5239, {0, 1}},
        {0, 1, 5244, {2, 1}}, {1, 3, 5246, {0, 1}}, {1, 1, 5245, {2, 1}},
    };
    for (const auto& c : cases)
    {
        // The controller is shared by all rows, so each one sets its own start and does not depend
        // on where the previous row ended.
        ASSERT_TRUE(Job().SelectMontaz(c.startId, false));
        controller.SetCurrentSheet(c.startSheet, false);
        controller.OnNavigatorCommand(c.command);
        EXPECT_EQ(Where(), c.expected) << c.command << " from " << c.startId;
    }
}

TEST_F(NavigationFixture, UnitChangeConvertsEveryLength)
{
    Job().FindMontaz(2)->sheetmarginleft = 25.4;
    const int unitUpdates = window.unitupdates;
    controller.SetUnit(UnitInch);
    EXPECT_EQ(controller.GetUnits(), UnitInch);
    EXPECT_NEAR(Job().FindMontaz(2)->sheetmarginleft, 1.0, 1e-9);
    // The limit was not set here: it starts as 5 mm and becomes about 0.197 inch.
    EXPECT_NEAR(Job().bleedlimit, 5 / 25.4, 1e-12);
    EXPECT_EQ(window.unitupdates, unitUpdates + 1);
    controller.SetLineUnit(UnitMillimetre);
    EXPECT_EQ(controller.GetLineUnit(), UnitMillimetre);
}

TEST_F(NavigationFixture, RecentPageValuesKeepTheNewestTen)
{
    for (int v = 1; v <= 11; ++v)
        controller.AddRecentPageValue(v);
    // The value 5 is already listed, so it is neither added twice nor moved to the end; 1 was
    // dropped earlier when 11 came in.
    controller.AddRecentPageValue(5);
    std::vector<int> values;
    controller.GetRecentPageValues(values);
    EXPECT_EQ(values, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(NavigationHeadless, SingleImpositionHasNoJobNumbersAndNavigatorIsIgnored)
{
    std::thread worker(
        []
        {
            CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
            Montaz& only = *headless.GetJob()->GetCurrentMontaz();
            only.sheetcount = 3;
            only.layoutvalid = true;
            headless.SetCurrentSheet(2, true);
            CisloArchu numbers;
            headless.GetSheetNumbers(numbers);
            EXPECT_EQ(numbers.sheet, 2);
            EXPECT_EQ(numbers.jobsheet, -1);
            EXPECT_EQ(numbers.jobsheetcount, -1);
            // With a window this command would step from sheet 2 to 3, so staying on 2 shows it
            // was ignored.
            headless.OnNavigatorCommand(5242);
            EXPECT_EQ(only.currentsheet, 2);
            EXPECT_EQ(headless.GetImpositionName(0), only.GetName());
            EXPECT_EQ(headless.GetImpositionName(7), wxString());
        });
    // The thread must be joined before its object is destroyed, or the program would terminate.
    worker.join();
}

} // namespace
