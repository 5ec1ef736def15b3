#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <ctime>
#include <numeric>
#include <vector>

namespace
{

// A job whose impositions carry these ids, one tab each in this order;
// the first one replaces the default imposition.
void MakeJob(CSkupMont& job, const std::vector<int>& ids)
{
    job.RemoveAllMontaz();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        auto m = std::make_unique<Montaz>(job.GetOwner(), ids[i], static_cast<int>(i), nullptr);
        m->SetName(wxString::Format("M%d", ids[i]));
        job.AppendMontaz(std::move(m));
    }
    job.RebuildOrder();
    job.currentid = ids.empty() ? 0 : ids[0];
    job.currenttab = 0;
}

// Ids in tab order, walked with the tab neighbours.
std::vector<int> TabIds(const CSkupMont& job)
{
    std::vector<int> ids;
    for (const Montaz* m = job.GetFirstMontaz(); m && ids.size() <= job.GetCount();
         m = job.GetNextMontaz(m))
        ids.push_back(m->GetId());
    return ids;
}

struct JobFixture : ::testing::Test
{
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont job{&document};
};

TEST(FindFreeImpositionId, TakesTheLowestFreeIdWithinTheRange)
{
    std::vector<int> all(100000);
    std::iota(all.begin(), all.end(), 0);
    std::vector<int> allButLast = all;
    allButLast.pop_back();
    const struct
    {
        std::vector<int> used;
        int expected;
    } cases[] = {
        {{}, 0},
        {{0, 1, 3}, 2},
        {{1, 0, 2}, 3},
        {{-1, 100000, 0}, 1},
        {allButLast, 99999},
        // Every id taken: no id, rather than the key of the whole job.
        {all, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFreeImpositionId(c.used, CSkupMont::HighestImpositionId), c.expected)
            << c.used.size();
}

TEST_F(JobFixture, AddTakesAFreeIdTheNextTabAndAFreeName)
{
    MakeJob(job, {0, 1, 3});
    job.GetMontaz(0)->rowscount = 4;
    Montaz* const current = job.GetCurrentMontaz();

    const int id = job.AddMontaz(-1);
    EXPECT_EQ(id, 2);
    const Montaz* const added = job.FindMontaz(2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->orderindex, 3);
    // The text is missing from the table, so its key stands for it.
    EXPECT_EQ(added->GetName(), "NEWIMPONAME4");
    // A copy of the current imposition that belongs to the job's document.
    EXPECT_EQ(added->rowscount, 4);
    EXPECT_EQ(added->document, &document);
    EXPECT_EQ(job.GetCurrentMontaz(), current);
    EXPECT_EQ(TabIds(job), (std::vector<int>{0, 1, 3, 2}));

    // The name that would come next is taken: the number goes on.
    job.FindMontaz(1)->SetName("NEWIMPONAME5");
    EXPECT_EQ(job.AddMontaz(-1), 4);
    EXPECT_EQ(job.FindMontaz(4)->GetName(), "NEWIMPONAME6");
}

TEST_F(JobFixture, AddAtAnOrderShiftsTheLaterTabs)
{
    MakeJob(job, {0, 1, 2});
    EXPECT_EQ(job.AddMontaz(1), 3);
    EXPECT_EQ(job.GetOrderOf(0), 0);
    EXPECT_EQ(job.GetOrderOf(3), 1);
    EXPECT_EQ(job.GetOrderOf(1), 2);
    EXPECT_EQ(job.GetOrderOf(2), 3);
    EXPECT_EQ(TabIds(job), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(job.GetMontazAtOrder(1), job.FindMontaz(3));
    EXPECT_EQ(job.GetOrderOf(9), -1);
}

TEST_F(JobFixture, RemoveChoosesTheNewCurrentImposition)
{
    const struct
    {
        int current;
        int removed;
        int newCurrent;
        int newTab;
    } cases[] = {
        {1, 1, 2, 1}, // the current one: its follower
        {3, 3, 2, 2}, // the last tab: the new last tab
        {3, 0, 3, 2}, // another one: the current one keeps its place
    };
    for (const auto& c : cases)
    {
        MakeJob(job, {0, 1, 2, 3});
        ASSERT_TRUE(job.SelectMontaz(c.current, false));
        job.RemoveMontaz(c.removed);
        EXPECT_EQ(job.GetCount(), 3u);
        EXPECT_EQ(job.FindMontaz(c.removed), nullptr);
        EXPECT_EQ(job.currentid, c.newCurrent) << c.removed;
        EXPECT_EQ(job.currenttab, c.newTab) << c.removed;
        EXPECT_EQ(job.GetCurrentMontaz()->GetId(), c.newCurrent) << c.removed;
    }
}

TEST_F(JobFixture, SelectMakesAnImpositionCurrentOrChangesNothing)
{
    MakeJob(job, {4, 7, 9});
    EXPECT_TRUE(job.SelectMontaz(9, false));
    EXPECT_EQ(job.currentid, 9);
    EXPECT_EQ(job.currenttab, 2);
    EXPECT_FALSE(job.SelectMontaz(5, false));
    EXPECT_EQ(job.currentid, 9);
    EXPECT_EQ(job.GetCurrentMontaz(), job.FindMontaz(9));
}

TEST_F(JobFixture, EveryTabHasOneOwnerAfterRebuild)
{
    // Two impositions read with the same order number: before, the earlier
    // one kept the number without a tab and vanished from the tab walk.
    MakeJob(job, {0, 1, 2});
    job.FindMontaz(0)->orderindex = 1;
    job.FindMontaz(1)->orderindex = 1;
    job.FindMontaz(2)->orderindex = 0;
    job.RebuildOrder();
    EXPECT_EQ(job.GetOrderOf(1), 1); // the later one owns the tab
    EXPECT_EQ(job.GetOrderOf(0), 2);
    EXPECT_EQ(job.taborder, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(TabIds(job), (std::vector<int>{2, 1, 0}));

    // Out of range: the highest free numbers in storage order.
    MakeJob(job, {0, 1});
    job.FindMontaz(0)->orderindex = 5;
    job.FindMontaz(1)->orderindex = 7;
    job.RebuildOrder();
    EXPECT_EQ(job.GetOrderOf(0), 1);
    EXPECT_EQ(job.GetOrderOf(1), 0);
}

TEST_F(JobFixture, TabNeighboursAndNeighboursByOrderNumber)
{
    MakeJob(job, {5, 6, 7});
    Montaz* const first = job.FindMontaz(5);
    Montaz* const last = job.FindMontaz(7);
    EXPECT_EQ(job.GetFirstMontaz(), first);
    EXPECT_EQ(job.GetLastMontaz(), last);
    EXPECT_EQ(job.GetNextMontaz(last), nullptr);
    EXPECT_EQ(job.GetPrevMontaz(first), nullptr);
    EXPECT_EQ(job.GetNextMontaz(nullptr), nullptr);
    EXPECT_EQ(job.GetPrevMontaz(last), job.FindMontaz(6));

    // Gaps in the numbers: the nearest number, not the next tab index.
    job.FindMontaz(6)->orderindex = 4;
    last->orderindex = 9;
    EXPECT_EQ(job.GetNextByOrderNumber(5), job.FindMontaz(6));
    EXPECT_EQ(job.GetPrevByOrderNumber(7), job.FindMontaz(6));
    EXPECT_EQ(job.GetPrevByOrderNumber(5), nullptr);
    EXPECT_EQ(job.GetNextByOrderNumber(7), nullptr);
    EXPECT_EQ(job.GetNextByOrderNumber(99), nullptr);
    // The current imposition (id 5) for a negative id.
    EXPECT_EQ(job.GetNextByOrderNumber(-1), job.FindMontaz(6));
}

TEST_F(JobFixture, OtherImpositionsAreListedFromTheCurrentOrTheFirstTab)
{
    MakeJob(job, {0, 100, 2, 3});
    ASSERT_TRUE(job.SelectMontaz(2, false));
    wxArrayString names;
    wxArrayInt ids;
    EXPECT_TRUE(job.ListOtherMontaz(names, ids, true));
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(names[0], "M3");

    names.Clear();
    ids.Clear();
    EXPECT_TRUE(job.ListOtherMontaz(names, ids, false));
    // Not the current one, nor ids from 100 up.
    ASSERT_EQ(ids.GetCount(), 2u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 3);

    ASSERT_TRUE(job.SelectMontaz(3, false));
    names.Clear();
    ids.Clear();
    EXPECT_FALSE(job.ListOtherMontaz(names, ids, true));
}

TEST_F(JobFixture, UnitsConvertTheBleedLimitAndTheImpositions)
{
    MakeJob(job, {0, 1});
    job.FindMontaz(1)->sheetmarginleft = 20.0;
    job.SetUnits(UnitMillimetre, UnitCentimetre);
    EXPECT_NEAR(job.bleedlimit, 0.5, 1e-12);
    EXPECT_NEAR(job.FindMontaz(1)->sheetmarginleft, 2.0, 1e-9);
}

TEST_F(JobFixture, JobTimeIsTheCurrentTimeInSixtyFourBits)
{
    static_assert(sizeof(job.jobtime) == 8, "job times must run past 2038");
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    job.StampJobTime();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(job.jobtime, before);
    EXPECT_LE(job.jobtime, after);
}

} // namespace
