/*
 * Checks how the custom marks of a job follow one another across imposition tabs. A linked mark
 * names its anchor by imposition id and mark id, and a head of a chain holds -1, -1. The fixture
 * makes the tabs first and then adds marks with whatever anchor a test wants, good or broken. A
 * test then runs one operation of the job and reads the marks back by both ids, since the same
 * mark id may occur in several impositions.
 */
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// An anchor as one value, so that a single comparison covers both ids.
struct Link
{
    int imposition;
    int mark;
    bool operator==(const Link& o) const { return imposition == o.imposition && mark == o.mark; }
};

// Found by gtest through argument-dependent lookup, so a failed comparison prints (3, 2) rather
// than raw bytes.
std::ostream& operator<<(std::ostream& out, const Link& link)
{
    return out << "(" << link.imposition << ", " << link.mark << ")";
}

struct LinksFixture : ::testing::Test
{
    // The job is given the document's address, so the document has to be declared first and
    // destroyed last.
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont job{&document};

    // Impositions with these ids in this tab order, named "A", "B", ...
    void MakeTabs(const std::vector<int>& ids)
    {
        // Clears the tabs of an earlier call too, which lets one test build several layouts in
        // turn.
        job.RemoveAllMontaz();
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            auto m = std::make_unique<Montaz>(&document, ids[i], static_cast<int>(i), nullptr);
            // The letter goes by position and not by id: ids 3 and 7 give "A" and "B".
            m->SetName(wxString(static_cast<char>('A' + i)));
            job.AppendMontaz(std::move(m));
        }
        job.RebuildOrder();
    }

    // A text mark with the id in the imposition; linked marks follow
    // (anchorImposition, anchorMark), -1 for a head.
    CustomMark& AddMark(int impositionId, int markId, bool linked, int anchorImposition = -1,
                        int anchorMark = -1)
    {
        CustomMark mark(CustomMark::KindText);
        mark.id = markId;
        mark.stepping = linked;
        mark.linkImposition = anchorImposition;
        mark.linkMark = anchorMark;
        // Zeroed so that a test can tell a mark that was rewritten (1) from one left alone (0).
        mark.changed = 0;
        // The imposition must exist already, as the lookup is not checked. The reference is to the
        // mark held by the imposition, so a test can go on changing it.
        return job.FindMontaz(impositionId)->GetKrizky().GetCustomMarks().AddLoadedMark(mark);
    }

    CustomMark& Mark(int impositionId, int markId)
    {
        return *job.FindMontaz(impositionId)->GetKrizky().GetCustomMarks().FindById(markId);
    }

    Link AnchorOf(int impositionId, int markId)
    {
        const CustomMark& mark = Mark(impositionId, markId);
        return {mark.linkImposition, mark.linkMark};
    }
};

TEST_F(LinksFixture, FirstTabLinksBecomeIndependentAndHeadsStay)
{
    // Ids and positions differ here, so mixing them up would show.
    MakeTabs({3, 7});
    // Anchored in a later tab; the first tab has no earlier one to follow.
    AddMark(3, 1, true, 7, 2);
    AddMark(3, 2, true);
    AddMark(7, 2, true, 3, 2);
    job.NormaliseMarkLinks();

    // Losing a link shows in three places: stepping goes off, the anchor goes back to -1, -1, and
    // changed becomes 1.
    EXPECT_FALSE(Mark(3, 1).stepping);
    EXPECT_EQ(AnchorOf(3, 1), (Link{-1, -1}));
    EXPECT_EQ(Mark(3, 1).changed, 1);
    EXPECT_TRUE(Mark(3, 2).stepping);
    EXPECT_EQ(Mark(3, 2).changed, 0);
    EXPECT_EQ(AnchorOf(7, 2), (Link{3, 2}));
}

TEST_F(LinksFixture, ForwardLinksAreTurnedRound)
{
    // Tabs A, B, C: B's mark follows C's, which follows A's head.
    MakeTabs({0, 1, 2});
    AddMark(0, 5, true);
    AddMark(1, 6, true, 2, 7);
    AddMark(2, 7, true, 0, 5);
    job.NormaliseMarkLinks();

    // B takes over C's anchor (0, 5) and C now follows B. Links then point to earlier tabs and the
    // three marks stay in one chain.
    EXPECT_EQ(AnchorOf(1, 6), (Link{0, 5}));
    EXPECT_EQ(AnchorOf(2, 7), (Link{1, 6}));
    EXPECT_TRUE(Mark(1, 6).stepping);
    EXPECT_TRUE(Mark(2, 7).stepping);

    // The chain now resolves from C through B to A's head.
    CustomMark* out = nullptr;
    EXPECT_EQ(job.ResolveLinkedMark(out, &Mark(2, 7), 2), job.FindMontaz(0));
    EXPECT_EQ(out, &Mark(0, 5));
}

TEST_F(LinksFixture, BrokenAndCircularLinksMakeTheMarkIndependent)
{
    const struct
    {
        const char* what;
        Link anchor;
    } cases[] = {
        {"missing imposition", {9, 1}},
        {"missing mark", {0, 9}},
        {"unlinked anchor", {0, 2}},
    };
    for (const auto& c : cases)
    {
        // Fresh tabs for each case, so a changed flag of 1 comes from this case alone.
        MakeTabs({0, 1});
        AddMark(0, 2, false);
        AddMark(1, 1, true, c.anchor.imposition, c.anchor.mark);
        job.NormaliseMarkLinks();
        EXPECT_FALSE(Mark(1, 1).stepping) << c.what;
        EXPECT_EQ(AnchorOf(1, 1), (Link{-1, -1})) << c.what;
        EXPECT_EQ(Mark(1, 1).changed, 1) << c.what;
    }

    // B -> C -> D -> C: the chain never reaches an earlier tab. Before the
    // walk noticed circles it went on for ever here.
    MakeTabs({0, 1, 2, 3});
    AddMark(0, 1, true);
    AddMark(1, 1, true, 2, 1);
    AddMark(2, 1, true, 3, 1);
    AddMark(3, 1, true, 2, 1);
    job.NormaliseMarkLinks();
    EXPECT_FALSE(Mark(1, 1).stepping);
    // A mark following itself.
    MakeTabs({0, 1});
    // The shortest circle: the first step leads back to the start.
    AddMark(1, 4, true, 1, 4);
    job.NormaliseMarkLinks();
    EXPECT_FALSE(Mark(1, 4).stepping);
    EXPECT_EQ(AnchorOf(1, 4), (Link{-1, -1}));
}

TEST_F(LinksFixture, ResolvingStopsAtTheHeadOrAtABrokenLink)
{
    MakeTabs({0, 1, 2});
    AddMark(0, 1, true);
    AddMark(1, 1, true, 0, 1);
    AddMark(2, 1, true, 1, 1);
    AddMark(2, 2, true, 1, 9);

    CustomMark* out = nullptr;
    // Two steps, from (2, 1) over (1, 1) to (0, 1), which is the head because it has no anchor.
    EXPECT_EQ(job.ResolveLinkedMark(out, &Mark(2, 1), 2), job.FindMontaz(0));
    EXPECT_EQ(out, &Mark(0, 1));
    EXPECT_TRUE(job.IsLinkAnchorValid(&Mark(2, 1), 2));
    // An anchor in a later tab than the given imposition is not valid.
    EXPECT_FALSE(job.IsLinkAnchorValid(&Mark(2, 1), 1));

    // Cleared because it still points to the head found above. When the first step fails, the
    // mark's own imposition is returned and out is null, so the returned pointer alone does not
    // tell a break.
    out = nullptr;
    EXPECT_EQ(job.ResolveLinkedMark(out, &Mark(2, 2), 2), job.FindMontaz(2));
    EXPECT_EQ(out, nullptr);
}

TEST_F(LinksFixture, CopiesAreCollectedDepthFirstWhileTheirSettingsMatch)
{
    MakeTabs({0, 1, 2});
    AddMark(0, 1, true);
    AddMark(1, 1, true, 0, 1);
    AddMark(2, 1, true, 1, 1);
    CustomMark& different = AddMark(2, 2, true, 0, 1);
    // Follows the same head, but with another offset it no longer counts as a copy.
    different.offsetX = 45.0;

    std::vector<CustomMark*> marks;
    std::vector<Montaz*> montazs;
    job.CollectLinkedCopies(&Mark(0, 1), job.FindMontaz(0), marks, montazs);
    // The lists run in parallel: the imposition at an index holds the mark at that index. The
    // starting mark is not in them.
    EXPECT_EQ(marks, (std::vector<CustomMark*>{&Mark(1, 1), &Mark(2, 1)}));
    EXPECT_EQ(montazs, (std::vector<Montaz*>{job.FindMontaz(1), job.FindMontaz(2)}));
}

TEST_F(LinksFixture, LinkableMarksComeFromEarlierTabs)
{
    MakeTabs({0, 1, 2});
    AddMark(0, 3, false);
    AddMark(0, 4, true);
    AddMark(1, 8, true, 0, 4);
    wxArrayString names;
    wxArrayInt montazIds, markIds;

    EXPECT_FALSE(job.ListLinkableMarks(names, montazIds, markIds, 0));
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_FALSE(job.HasLinkedMarksBefore(0));

    EXPECT_TRUE(job.ListLinkableMarks(names, montazIds, markIds, 2));
    ASSERT_EQ(names.GetCount(), 2u);
    // The number is the mark's place in its imposition, counted from 1, not its id. Mark 4 is
    // second in tab A because the unlinked mark 3 is counted although it is not offered.
    EXPECT_EQ(names[0], "A : 2 - " + Mark(0, 4).GetKindName(false));
    EXPECT_EQ(montazIds[0], 0);
    EXPECT_EQ(markIds[0], 4);
    EXPECT_EQ(names[1], "B : 1 - " + Mark(1, 8).GetKindName(false));
    EXPECT_TRUE(job.HasLinkedMarksBefore(1));
}

// A strip never steps: with its stepping switch on it is neither offered as
// the anchor of a link nor followed as one.
TEST_F(LinksFixture, StripMarksAreNeverLinkSourcesOrCopies)
{
    MakeTabs({0, 1});
    CustomMark strip(CustomMark::KindStrip);
    strip.id = 5;
    strip.stepping = true;
    job.FindMontaz(0)->GetKrizky().GetCustomMarks().AddLoadedMark(strip);
    CustomMark& source = AddMark(0, 6, true);
    CustomMark follower(CustomMark::KindStrip);
    follower.id = 7;
    follower.stepping = true;
    follower.linkImposition = 0;
    follower.linkMark = 6;
    job.FindMontaz(1)->GetKrizky().GetCustomMarks().AddLoadedMark(follower);

    wxArrayString names;
    wxArrayInt montazIds, markIds;
    EXPECT_TRUE(job.ListLinkableMarks(names, montazIds, markIds, 1));
    EXPECT_EQ(markIds.GetCount(), 1u);
    EXPECT_EQ(markIds[0], 6);

    std::vector<CustomMark*> marks;
    std::vector<Montaz*> montazs;
    // The follower names the source (0, 6) as its anchor and steps, yet it is left out.
    job.CollectLinkedCopies(&source, job.FindMontaz(0), marks, montazs);
    EXPECT_TRUE(marks.empty());
}

TEST_F(LinksFixture, RemapChangesOnlyListedAnchorImpositions)
{
    MakeTabs({0, 1, 2});
    AddMark(2, 1, true, 1, 1);
    AddMark(2, 2, true, 2, 1);
    AddMark(1, 1, false, 0, 1);
    wxArrayInt oldIds, newIds;
    // The two lists are read in pairs: 0 becomes 5 and 1 becomes 6. Mark ids stay as they are.
    oldIds.Add(0);
    oldIds.Add(1);
    newIds.Add(5);
    newIds.Add(6);
    job.RemapLinkAnchors(oldIds, newIds);
    EXPECT_EQ(AnchorOf(2, 1), (Link{6, 1}));
    EXPECT_EQ(AnchorOf(2, 2), (Link{2, 1}));
    // Not linked: its stale anchor is not its link.
    EXPECT_EQ(AnchorOf(1, 1), (Link{0, 1}));
}

TEST_F(LinksFixture, AddedImpositionFollowsTheCurrentOnesLinkedMarks)
{
    MakeTabs({0});
    job.currentid = 0;
    AddMark(0, 1, true);
    AddMark(0, 2, false);
    const int id = job.AddMontaz(-1);
    // The lookups below dereference imposition 1, so the test has to end here if it was not made.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(AnchorOf(1, 1), (Link{0, 1}));
    EXPECT_EQ(AnchorOf(1, 2), (Link{-1, -1}));
}

TEST(FormatLinkableMarkName, JoinsNameNumberAndKind)
{
    EXPECT_EQ(FormatLinkableMarkName("Cover", 3, "Text"), "Cover : 3 - Text");
}

} // namespace
