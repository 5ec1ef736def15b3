/*
 * Checks the job's list of impositions: how it is created, copied, renumbered, reduced by a change
 * of mode and asked for its current member. Two orders run side by side. GetMontaz counts in
 * storage order, while each imposition's orderindex is its tab, and taborder maps a tab back to
 * the storage index. RebuildOrder brings the two into step, so the helper calls it after
 * appending.
 */
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Appends impositions with these ids; order numbers follow the ids' places.
void AddImpositions(CSkupMont& job, const std::vector<int>& ids)
{
    for (const int id : ids)
    {
        // The count is read before the append, so in a new job, which already holds one imposition
        // at 0, the added ones get 1, 2 and so on.
        const int order = static_cast<int>(job.GetCount());
        job.AppendMontaz(std::make_unique<Montaz>(job.GetOwner(), id, order, nullptr));
    }
    job.RebuildOrder();
}

// The ids in storage order, which need not be the order of the tabs.
std::vector<int> IdsOf(const CSkupMont& job)
{
    std::vector<int> ids;
    for (unsigned i = 0; i < job.GetCount(); ++i)
        ids.push_back(job.GetMontaz(static_cast<int>(i))->GetId());
    return ids;
}

TEST(CSkupMont, NewJobHoldsOneCurrentImpositionOfItsOwner)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);

    ASSERT_EQ(job.GetCount(), 1u);
    Montaz* const only = job.GetMontaz(0);
    EXPECT_EQ(only->GetId(), 0);
    EXPECT_EQ(only->orderindex, 0);
    EXPECT_EQ(only->document, &document);
    EXPECT_EQ(job.GetOwner(), &document);
    EXPECT_EQ(job.GetCurrentMontaz(), only);
    EXPECT_EQ(job.FindCurrentMontaz(), only);
    EXPECT_EQ(job.taborder, std::vector<int32_t>{0});
    // An index outside the list answers null, negative ones included, so callers can probe without
    // checking the count.
    EXPECT_EQ(job.GetMontaz(1), nullptr);
    EXPECT_EQ(job.GetMontaz(-1), nullptr);
    EXPECT_EQ(job.FindMontaz(3), nullptr);
    EXPECT_TRUE(job.limitbleed);
}

TEST(CSkupMont, BleedLimitIsFiveMillimetresInTheOwnersUnit)
{
    // 5 mm is 0.5 cm, 5 / 25.4 = 0.19685 inch and 5 / 0.35278 = 14.17 points. UnitFactor is no
    // length, so the number stays 5.
    const std::pair<int, double> cases[] = {{UnitMillimetre, 5},
                                            {UnitCentimetre, 0.5},
                                            {UnitInch, 0.1968503937007874},
                                            {UnitPoint, 5 / 0.3527777777777778},
                                            {UnitFactor, 5}};
    for (const auto& [unit, limit] : cases)
    {
        DataProstredi document(unit, UnitPoint, nullptr);
        EXPECT_DOUBLE_EQ(CSkupMont(&document).bleedlimit, limit) << unit;
    }
}

TEST(CSkupMont, CopyIsDeepAndSetOwnerMovesEveryImposition)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    DataProstredi other(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont source(&document);
    AddImpositions(source, {4, 9});
    source.GetMontaz(2)->imponame = wxS("Cover");
    // Id 9 and tab 2 name the same imposition, the one called "Cover", so the copy must bring over
    // the selection as well as the list.
    source.currentid = 9;
    source.currenttab = 2;
    source.templatename = wxS("Booklet A5");
    source.markfiles.AddMarkFile(wxS("/marks/strip.pdf"));
    source.colours.AddNamedColour(wxS("Gold"), wxColour(255, 215, 0));

    CSkupMont copy(&other);
    // The assignment replaces the target's own first imposition, so the copy holds three and not
    // four, and its owner changes from other to document.
    copy = source;
    ASSERT_EQ(IdsOf(copy), (std::vector<int>{0, 4, 9}));
    for (unsigned i = 0; i < copy.GetCount(); ++i)
        EXPECT_NE(copy.GetMontaz(static_cast<int>(i)), source.GetMontaz(static_cast<int>(i)));
    EXPECT_EQ(copy.GetCurrentMontaz()->GetName(), "Cover");
    EXPECT_EQ(copy.templatename, "Booklet A5");
    EXPECT_EQ(copy.markfiles.GetCount(), 1);
    EXPECT_EQ(copy.colours.GetCount(), source.colours.GetCount());
    // The copy names the source's owner until its document takes it.
    EXPECT_EQ(copy.GetOwner(), &document);
    EXPECT_EQ(copy.GetMontaz(1)->document, &document);

    copy.SetOwner(&other);
    EXPECT_EQ(copy.GetOwner(), &other);
    for (unsigned i = 0; i < copy.GetCount(); ++i)
        EXPECT_EQ(copy.GetMontaz(static_cast<int>(i))->document, &other);

    // Changes to the copy's impositions and mark files must not show in the source, and the
    // source's impositions must still name their old document after SetOwner on the copy.
    copy.GetMontaz(2)->imponame = wxS("Changed");
    copy.GetMontaz(1)->rowscount = 6;
    copy.markfiles.AddMarkFile(wxS("/marks/logo.pdf"));
    EXPECT_EQ(source.GetMontaz(2)->GetName(), "Cover");
    EXPECT_EQ(source.GetMontaz(1)->rowscount, 1);
    EXPECT_EQ(source.markfiles.GetCount(), 1);
    EXPECT_EQ(source.GetMontaz(1)->document, &document);

    const CSkupMont constructed(source);
    EXPECT_EQ(IdsOf(constructed), (std::vector<int>{0, 4, 9}));
    EXPECT_NE(constructed.GetMontaz(0), source.GetMontaz(0));

    // Self-assignment must not empty the list before it has been read.
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 3u);
}

TEST(CSkupMont, CurrentImpositionFallsBackInOrder)
{
    // The job holds ids 0, 4 and 7 on tabs 0, 1 and 2. While taborder has one entry per imposition
    // only currenttab counts: tab 2 gives id 7 although currentid says 4, and tab 3 does not fall
    // back to the id. Where nothing matches, GetCurrentMontaz answers the first imposition and
    // FindCurrentMontaz null.
    struct Case
    {
        const char* what;
        bool matchingTabs;
        int32_t currenttab;
        int32_t currentid;
        int expectedId; // of GetCurrentMontaz
        int foundId;    // of FindCurrentMontaz, -1 for null
    };
    const Case cases[] = {
        {"tab order decides", true, 2, 4, 7, 7}, {"tab beyond the tabs", true, 3, 4, 0, -1},
        {"negative tab", true, -1, 4, 0, -1},    {"tabs out of step use the id", false, 0, 4, 4, 4},
        {"unknown id", false, 0, 5, 0, -1},
    };
    for (const Case& c : cases)
    {
        DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
        CSkupMont job(&document);
        AddImpositions(job, {4, 7});
        job.currenttab = c.currenttab;
        job.currentid = c.currentid;
        // Two tabs for three impositions: the mismatch makes the job ignore currenttab and look
        // for currentid.
        if (!c.matchingTabs)
            job.taborder.pop_back();

        EXPECT_EQ(job.GetCurrentMontaz()->GetId(), c.expectedId) << c.what;
        const Montaz* const found = job.FindCurrentMontaz();
        EXPECT_EQ(found ? found->GetId() : -1, c.foundId) << c.what;
    }
}

TEST(CSkupMont, EmptyJobAnswersADefaultImpositionItDoesNotCount)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    job.RemoveAllMontaz();
    EXPECT_EQ(job.GetCount(), 0u);
    EXPECT_TRUE(job.taborder.empty());
    EXPECT_EQ(job.FindCurrentMontaz(), nullptr);

    Montaz* const first = job.GetCurrentMontaz();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->document, &document);
    first->rowscount = 4;
    // The same object, back at its defaults: earlier answers stay usable.
    Montaz* const second = job.GetCurrentMontaz();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->rowscount, 1);
    EXPECT_EQ(job.GetCount(), 0u);
}

TEST(CSkupMont, RebuildOrderGivesOutOfRangeNumbersTheHighestFreeTabs)
{
    // Numbers within the range are kept; the others take the free tabs from the highest down, in
    // storage order. In 0, 9, 1, 8 tabs 2 and 3 are free, so 9 becomes 3 and 8 becomes 2. The tab
    // order is the inverse: tab 1 shows index 2, tab 2 index 3 and tab 3 index 1.
    struct Case
    {
        std::vector<int32_t> orders;
        std::vector<int32_t> renumbered;
        std::vector<int32_t> taborder;
    };
    const Case cases[] = {
        {{5, 7}, {1, 0}, {1, 0}},
        {{2, 0, 1}, {2, 0, 1}, {1, 2, 0}},
        {{0, 9, 1, 8}, {0, 3, 1, 2}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases)
    {
        DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
        CSkupMont job(&document);
        // Removes the imposition a new job starts with, so that the storage indexes match the
        // places in the case's list.
        job.RemoveAllMontaz();
        for (std::size_t i = 0; i < c.orders.size(); ++i)
            job.AppendMontaz(
                std::make_unique<Montaz>(&document, static_cast<int>(i), c.orders[i], nullptr));
        job.RebuildOrder();

        std::vector<int32_t> orders;
        for (unsigned i = 0; i < job.GetCount(); ++i)
            orders.push_back(job.GetMontaz(static_cast<int>(i))->orderindex);
        EXPECT_EQ(orders, c.renumbered) << c.orders.size();
        EXPECT_EQ(job.taborder, c.taborder) << c.orders.size();
    }
}

TEST(CSkupMont, SimpleModesKeepOnlyTheCurrentImpositionAndEndAutoFill)
{
    struct Case
    {
        int mode;
        std::vector<int> ids;
        bool autofill;
    };
    const Case cases[] = {
        {DataProstredi::ModeQuick, {7}, false},
        {DataProstredi::ModeStandard, {7}, false},
        {DataProstredi::ModeExpert, {0, 4, 7}, true},
    };
    for (const Case& c : cases)
    {
        DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
        document.autofill = true;
        CSkupMont job(&document);
        AddImpositions(job, {4, 7});
        job.currenttab = 2;
        job.currentid = 7;
        // Held as a pointer to show that the very same object survives the change of mode, not a
        // copy of it.
        Montaz* const current = job.GetCurrentMontaz();

        job.ApplyMode(c.mode, DataProstredi::ModeExpert);
        EXPECT_EQ(IdsOf(job), c.ids) << c.mode;
        EXPECT_EQ(document.IsAutoFill(), c.autofill) << c.mode;
        EXPECT_EQ(job.GetCurrentMontaz(), current) << c.mode;
        // The remaining imposition keeps its id 7 but moves from tab 2 to tab 0, so currenttab,
        // orderindex and taborder must all be rewritten together.
        if (c.ids.size() == 1)
        {
            EXPECT_EQ(current->orderindex, 0);
            EXPECT_EQ(job.currentid, 7);
            EXPECT_EQ(job.currenttab, 0);
            EXPECT_EQ(job.taborder, std::vector<int32_t>{0});
        }
    }
}

TEST(CSkupMont, InvalidateLayoutsReachesEveryImposition)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    AddImpositions(job, {1, 2});
    // Every layout is marked valid first; otherwise the checks below could pass without
    // InvalidateLayouts doing anything.
    for (unsigned i = 0; i < job.GetCount(); ++i)
        job.GetMontaz(static_cast<int>(i))->SetLayoutValid(true);
    job.InvalidateLayouts();
    for (unsigned i = 0; i < job.GetCount(); ++i)
        EXPECT_FALSE(job.GetMontaz(static_cast<int>(i))->layoutvalid) << i;
}

} // namespace
