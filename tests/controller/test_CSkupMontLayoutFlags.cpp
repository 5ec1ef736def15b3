#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Order
{
    bool crossfold;
    bool autofill;
    int firstpage;
    int filldirection;
    int workturn;
};

void Apply(Montaz& m, int kind, const Order& o)
{
    m.impotype = kind;
    m.subtype = 0;
    m.onesided = false;
    m.crossfold = o.crossfold;
    m.autofillpos = o.autofill;
    m.firstpage = o.firstpage;
    m.filldirection = o.filldirection;
    m.workturn = o.workturn;
    m.layoutvalid = true;
}

void ExpectOrder(const Montaz& m, const Order& o, const char* what)
{
    EXPECT_EQ(m.crossfold, o.crossfold) << what;
    EXPECT_EQ(m.firstpage, o.firstpage) << what;
    EXPECT_EQ(m.filldirection, o.filldirection) << what;
    EXPECT_EQ(m.workturn, o.workturn) << what;
    EXPECT_FALSE(m.layoutvalid) << what;
}

TEST(CSkupMontLayoutFlags, AutoBookletSetsCrossNumberingAndTheDefaultOrderOfChangedImpositions)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    for (int id = 1; id <= 3; ++id)
        job.AppendMontaz(std::make_unique<Montaz>(&document, id, id, nullptr));
    job.RebuildOrder();
    Montaz& changed = *job.GetMontaz(0);
    Montaz& autoFilled = *job.GetMontaz(1);
    Montaz& alreadyCross = *job.GetMontaz(2);
    Montaz& nUp = *job.GetMontaz(3);
    Apply(changed, 1, {false, false, 5, 3, 1});
    Apply(autoFilled, 1, {false, true, 6, 2, 1});
    Apply(alreadyCross, 1, {true, false, 9, 1, 2});
    Apply(nUp, 0, {false, false, 8, 1, 1});

    job.SetAutoBooklet(true);
    // A two-sided cross-fold booklet starts at the bottom right corner,
    // fills in direction 0 and has no turn.
    ExpectOrder(changed, {true, false, 32, 0, 4}, "changed booklet");
    // Automatic fill keeps the order the fill wrote.
    ExpectOrder(autoFilled, {true, true, 6, 2, 1}, "automatic fill");
    // Already cross: its own order stays as the user set it.
    ExpectOrder(alreadyCross, {true, false, 9, 1, 2}, "already cross");
    // n-up takes the flag too and its default corner, top left.
    ExpectOrder(nUp, {true, false, 4, 0, 4}, "n-up");

    changed.layoutvalid = true;
    job.SetBookletCross(false);
    // Without cross numbering a two-sided booklet starts at the second
    // position of the first row.
    ExpectOrder(changed, {false, false, 5, 0, 4}, "back to plain booklet");
    ExpectOrder(autoFilled, {false, true, 6, 2, 1}, "automatic fill, off");
}

TEST(CSkupMontLayoutFlags, BatchModeMarksEveryImpositionAndCopiesKeepIt)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    job.AppendMontaz(std::make_unique<Montaz>(&document, 1, 1, nullptr));
    job.RebuildOrder();
    EXPECT_FALSE(job.GetMontaz(0)->batch);
    EXPECT_FALSE(job.GetMontaz(1)->batch);

    job.SetBatchMode();
    EXPECT_TRUE(job.GetMontaz(0)->batch);
    EXPECT_TRUE(job.GetMontaz(1)->batch);

    const CSkupMont copy(job);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.GetMontaz(0)->batch);
    EXPECT_TRUE(copy.GetMontaz(1)->batch);
}

} // namespace
