/*
 * Checks how impositions in a job link into chains for thickness correction, and how settings and
 * layout passes travel along them. The fixture builds a small job in which the impositions form
 * one chain; a test then breaks links or changes values and calls the job's lookups or an
 * imposition's own methods. Links follow job order, not storage order, so the order must be
 * rebuilt before a chain is queried. Layout work is replaced by service callbacks that record what
 * they see; these hooks live outside the fixture and are reset after each test.
 */
#include "CSkupMont.h"
#include "DocumentData.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "ThicknessChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A job of impositions with ids 1..count in job order, each with thickness
// correction in force and set to continue its chain; the tabs run in the
// reverse of storage order, so that job order and storage order differ.
class ThicknessChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallJobNavigation();
        // Needed because a test may call SetUp again on the same document; without it the ids 1 to
        // 4 would be added a second time.
        job().RemoveAllMontaz();
        for (int i = count; i >= 1; --i)
        {
            auto m = std::make_unique<Montaz>(&document, i, i - 1, nullptr);
            m->thicknesscorr = true;
            m->thicknesstogether = true;
            m->thicknesscontinue = true;
            job().AppendMontaz(std::move(m));
        }
        job().RebuildOrder();
    }
    void TearDown() override
    {
        SetThicknessChainServices(ThicknessChainServices());
        SetJobOrderLookup(nullptr);
    }

    CSkupMont& job() { return document.GetOwnSkupMont(); }
    // The result is dereferenced unchecked, so the id must be in the job.
    Montaz& at(int id) { return *job().FindMontaz(id); }
    // 0 can stand for "none" because the ids start at 1.
    int IdOf(const Montaz* m) { return m ? m->GetId() : 0; }

    // The expected lists in the tests are written out for four impositions, so a change here means
    // changing them too.
    static constexpr int count = 4;
    DocumentData document{UnitMillimetre, UnitPoint, nullptr};
};

TEST_F(ThicknessChainTest, JobOrderFollowsTheTabs)
{
    std::vector<int> ids;
    for (const Montaz* m : job().GetJobOrder())
        ids.push_back(m->GetId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));

    // A tab order that names one imposition twice is not trusted: every
    // imposition still appears once, in storage order.
    job().taborder = {0, 0, 1, 2};
    // In that tab order 0 stands twice and 3 is missing, so it can't cover all four impositions.
    ids.clear();
    for (const Montaz* m : job().GetJobOrder())
        ids.push_back(m->GetId());
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(ThicknessChainTest, NeighboursAndHeadsOfChains)
{
    struct Case
    {
        const char* setup;
        // Expected predecessor, successor and head of each imposition 1..4
        // (0 for none).
        std::vector<int> predecessors, successors, heads;
    };
    // A text that matches no branch, such as "all linked", leaves the chain as SetUp built it.
    const auto apply = [this](const char* setup) {
        const std::string s = setup;
        if (s == "second does not continue")
            at(2).thicknesscontinue = false;
        else if (s == "third off")
            at(3).thicknesscorr = false;
        else if (s == "third has no mode")
            at(3).thicknesstogether = false;
    };
    // A break is not bridged: with the third off, the second has no successor, and the fourth,
    // though still set to continue, has no predecessor and becomes its own head. The third then
    // has no head at all, unlike an imposition that merely does not continue, which heads its own
    // chain.
    const Case cases[] = {
        {"all linked", {0, 1, 2, 3}, {2, 3, 4, 0}, {1, 1, 1, 1}},
        {"second does not continue", {0, 0, 2, 3}, {0, 3, 4, 0}, {1, 2, 2, 2}},
        {"third off", {0, 1, 0, 0}, {2, 0, 0, 0}, {1, 1, 0, 4}},
        {"third has no mode", {0, 1, 0, 0}, {2, 0, 0, 0}, {1, 1, 0, 4}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh job, since the previous one changed flags.
        SetUp();
        apply(c.setup);
        std::vector<int> predecessors, successors, heads;
        for (int id = 1; id <= count; ++id)
        {
            predecessors.push_back(IdOf(job().GetThicknessPredecessor(id)));
            successors.push_back(IdOf(job().GetThicknessSuccessor(id)));
            heads.push_back(IdOf(job().GetThicknessChainHead(id)));
        }
        EXPECT_EQ(predecessors, c.predecessors) << c.setup;
        EXPECT_EQ(successors, c.successors) << c.setup;
        EXPECT_EQ(heads, c.heads) << c.setup;
    }
    EXPECT_EQ(job().GetThicknessChainHead(99), nullptr);
    EXPECT_EQ(job().GetThicknessPredecessor(99), nullptr);
    EXPECT_EQ(job().GetThicknessSuccessor(99), nullptr);
}

TEST_F(ThicknessChainTest, SyncAdoptsTheFirstThicknessOrForcesItsOwn)
{
    at(1).thicknesssheet = 0.1;
    at(2).thicknesssheet = 0.3;
    at(3).thicknesssheet = 0.0;
    at(3).thicknessapart = true;
    at(3).thicknessfirst = 2.5;
    at(4).thicknesssheet = 0.0;

    // A thickness of 0.0 counts as empty here. Without forcing, the third takes 0.1 from the head
    // and passes it only to the empty fourth.
    EXPECT_TRUE(at(3).SyncThicknessChain(false));
    EXPECT_DOUBLE_EQ(at(3).thicknesssheet, 0.1) << "the head's thickness is adopted";
    EXPECT_DOUBLE_EQ(at(1).thicknesssheet, 0.1);
    EXPECT_DOUBLE_EQ(at(2).thicknesssheet, 0.3) << "others keep theirs";
    EXPECT_DOUBLE_EQ(at(4).thicknesssheet, 0.1) << "an empty one takes the adopted value";
    // The apart flag and the first value do not follow that rule: the calling imposition's own
    // spread over the whole chain, even without forcing.
    for (int id = 1; id <= count; ++id)
    {
        EXPECT_TRUE(at(id).thicknessapart) << id;
        EXPECT_DOUBLE_EQ(at(id).thicknessfirst, 2.5) << id;
    }
    EXPECT_FALSE(at(3).SyncThicknessChain(false)) << "nothing left to change";

    at(2).thicknesssheet = 0.2;
    // Forcing overwrites thicknesses already set, so 0.1 and 0.3 both become 0.2.
    EXPECT_TRUE(at(2).SyncThicknessChain(true));
    for (int id = 1; id <= count; ++id)
        EXPECT_DOUBLE_EQ(at(id).thicknesssheet, 0.2) << id;

    // An imposition outside every chain changes nothing.
    at(4).thicknesscorr = false;
    at(4).thicknesssheet = 0.0;
    EXPECT_FALSE(at(4).SyncThicknessChain(true));
    EXPECT_DOUBLE_EQ(at(3).thicknesssheet, 0.2);
}

TEST_F(ThicknessChainTest, SwitchingCorrectionOnLinksOnlyWithTheSameModes)
{
    at(1).thicknessfirst = 1.5;
    at(1).thicknessapart = true;
    at(2).thicknesscorr = false;
    at(2).thicknessfirst = 0.0;

    // The modes match those of the first imposition, so the second links to it and takes over its
    // first value, 1.5 in place of 0.0.
    EXPECT_TRUE(at(2).SetThicknessModes(true, true, false));
    EXPECT_TRUE(at(2).thicknesscorr && at(2).thicknesscontinue);
    EXPECT_DOUBLE_EQ(at(2).thicknessfirst, 1.5);
    EXPECT_EQ(job().GetThicknessChainHead(2), &at(1));
    EXPECT_FALSE(at(2).SetThicknessModes(true, true, false)) << "already so";

    at(3).thicknesscorr = false;
    // These modes differ from the second's, so the third starts its own chain and its first value
    // stays 0.0.
    EXPECT_TRUE(at(3).SetThicknessModes(false, true, true));
    EXPECT_FALSE(at(3).thicknesscontinue);
    EXPECT_DOUBLE_EQ(at(3).thicknessfirst, 0.0);
    EXPECT_EQ(job().GetThicknessChainHead(3), &at(3));

    // The first imposition has nothing to continue.
    at(1).thicknesscorr = false;
    EXPECT_TRUE(at(1).SetThicknessModes(true, false, false));
    EXPECT_FALSE(at(1).thicknesscontinue);
}

TEST_F(ThicknessChainTest, RelayoutRunsTheLayoutPassOverTheChainFromItsHead)
{
    // Static storage outlives a test run, hence the clearing before use.
    static std::vector<int> laidOut;
    laidOut.clear();
    ThicknessChainServices services;
    services.layoutSheets = [](DataProstredi*, Montaz& m) {
        // The minimum shift must already be reset when the pass reaches an imposition.
        EXPECT_DOUBLE_EQ(m.minthicknessshift, ThicknessNoValue);
        laidOut.push_back(m.GetId());
    };
    SetThicknessChainServices(services);
    at(2).thicknesscontinue = false;

    // Called on the third, yet the pass starts at the second, the head now that it no longer
    // continues the first.
    at(3).RelayoutThicknessChain(true);
    EXPECT_EQ(laidOut, (std::vector<int>{2, 3, 4}));

    laidOut.clear();
    at(3).layoutvalid = true;
    // With false no pass runs, but the layout is still marked invalid.
    at(3).RelayoutThicknessChain(false);
    EXPECT_TRUE(laidOut.empty());
    EXPECT_FALSE(at(3).layoutvalid);

    document.autofill = true;
    at(3).RelayoutThicknessChain(true);
    EXPECT_TRUE(laidOut.empty()) << "pages across the job: only this layout";
    document.autofill = false;

    at(3).thicknesscorr = false;
    at(3).layoutvalid = true;
    // Without correction the call does nothing, so even the valid flag survives.
    at(3).RelayoutThicknessChain(true);
    EXPECT_TRUE(laidOut.empty());
    EXPECT_TRUE(at(3).layoutvalid);
}

TEST_F(ThicknessChainTest, ChainMinimumOfTheLastShift)
{
    const double lasts[] = {3.0, 1.0, 2.0, 0.5};
    for (int id = 1; id <= count; ++id)
        at(id).thicknesslast = lasts[id - 1];
    // Splits the job into chains 1 to 3 and 4 alone, so the fourth's 0.5 must not lower the first
    // chain's minimum of 1.0.
    at(4).thicknesscontinue = false;

    EXPECT_DOUBLE_EQ(at(3).GetChainMinThicknessLast(), 1.0);
    EXPECT_DOUBLE_EQ(at(4).GetChainMinThicknessLast(), 0.5);
    at(4).thicknesslast = ThicknessNoValue;
    // A chain with no value gives 0.0 rather than the marker itself.
    EXPECT_DOUBLE_EQ(at(4).GetChainMinThicknessLast(), 0.0);
    at(1).thicknesscorr = false;
    EXPECT_DOUBLE_EQ(at(1).GetChainMinThicknessLast(), 0.0) << "no chain";
}

TEST_F(ThicknessChainTest, RecomputeWithoutAutomaticsRestoresThem)
{
    static bool seenCleared = false;
    ThicknessChainServices services;
    services.recomputeLayout = [](Montaz& m, bool a, bool b, bool c) {
        seenCleared = !m.autosheetorientation && !m.autosheetsize && !m.autorowcols &&
                      !m.autorotatepositions && !a && b && !c;
    };
    SetThicknessChainServices(services);
    Montaz& m = at(2);
    m.autosheetorientation = true;
    m.autosheetsize = true;
    // One flag starts off, so that restoring the old values can be told from switching everything
    // on.
    m.autorowcols = false;
    m.autorotatepositions = true;
    m.layoutvalid = true;

    m.RecomputeWithoutAutomatics();
    EXPECT_TRUE(seenCleared);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_TRUE(m.autosheetorientation && m.autosheetsize && m.autorotatepositions);
    EXPECT_FALSE(m.autorowcols);
}

TEST_F(ThicknessChainTest, BleedRectsFollowTheBleeds)
{
    Montaz& m = at(1);
    Pozice& p = m.positions[0];
    p.posleft = 10.0;
    p.postop = 20.0;
    p.poswidth = 100.0;
    p.posheight = 50.0;
    p.posbleedleft = 1.0;
    p.posbleedright = 2.0;
    p.posbleedtop = 3.0;
    p.posbleedbottom = -4.0;
    m.UpdateBleedRects();
    // The left and top bleeds move the origin: 10 - 1 = 9 and 20 - 3 = 17.
    EXPECT_DOUBLE_EQ(p.bleedrect.x, 9.0);
    EXPECT_DOUBLE_EQ(p.bleedrect.y, 17.0);
    EXPECT_DOUBLE_EQ(p.bleedrect.width, 103.0);
    // Both bleeds add to the size, and a negative one shrinks it: 50 + 3 - 4 = 49.
    EXPECT_DOUBLE_EQ(p.bleedrect.height, 49.0);
}

} // namespace
