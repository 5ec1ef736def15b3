// Page numbers typed into positions: which of the imposition's pages they
// become, and which pages earlier impositions of the job already take.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "Pozice.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

namespace
{

struct PagesFixture : ::testing::Test
{
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }
    CSkupMont& Job() { return *controller.GetJob(); }

    // Group id with count pages a.pdf 1..count, each carrying the tags.
    void MakeGroup(int id, int count, const std::vector<int>& tags)
    {
        if (!Groups().HasGroup(id))
            Groups().AddGroup(id);
        PageGroup& group = Groups().FindGroup(id);
        for (int p = 1; p <= count; ++p)
        {
            SourcePage page(wxS("a.pdf"), p);
            for (std::size_t t = 1; t < tags.size(); ++t)
                page.SetTag(true, tags[t]);
            group.InsertPage(tags.empty() ? -1 : tags[0], page, group.GetPageCount());
        }
    }

    void TearDown() override { SetControllerQuestionHandler(nullptr); }
};

TEST_F(PagesFixture, TypedPagesCountFromTheEndInABookletsSecondHalf)
{
    // Eight pages of the current imposition (id 0); page index 2 is not
    // its own.
    MakeGroup(0, 8, {0});
    Groups().FindGroup(0).pages[2].SetTag(false, 0);
    Montaz& imposition = *controller.GetCurrentMontaz();
    const struct
    {
        int subtype;
        int page;
        int resolved;
        bool fromEnd;
    } cases[] = {
        // Indexes 0 and 1 carry the tag: rank 1.
        {0, 1, 1, false},
        // 0, 1, 3 carry it: rank 2.
        {0, 3, 2, false},
        // From the end: 7, 6 → rank 1; 7, 6, 5, 4 → rank 3.
        {0, 6, 1, true},
        {0, 4, 3, true},
        // A calendar becomes a plain booklet for the second half.
        {1, 7, 0, true},
    };
    for (const auto& c : cases)
    {
        imposition.impotype = 1;
        imposition.subtype = c.subtype;
        imposition.layoutvalid = true;
        PageRef ref;
        ref.page = c.page;
        ref.groupId = 0;
        EXPECT_EQ(controller.ResolveTypedPage(ref), c.fromEnd) << c.page;
        EXPECT_EQ(ref.page, c.resolved) << c.page;
        EXPECT_EQ(ref.fromEnd, c.fromEnd) << c.page;
        EXPECT_EQ(imposition.subtype, c.fromEnd ? 0 : c.subtype);
        EXPECT_EQ(imposition.layoutvalid, !(c.subtype == 1 && c.fromEnd)) << c.page;
    }
}

TEST_F(PagesFixture, NupImpositionOffersToBecomeABookletForALatePage)
{
    MakeGroup(0, 40, {0});
    Montaz& imposition = *controller.GetCurrentMontaz();
    imposition.impotype = 0;
    ASSERT_LT(static_cast<int>(imposition.GetPositionCount()), 30);

    // Declined (no box can be shown: the no-ask answer is No): counted
    // from the start, the layout stays n-up.
    PageRef ref;
    ref.page = 30;
    EXPECT_FALSE(controller.ResolveTypedPage(ref));
    EXPECT_EQ(ref.page, 30);
    EXPECT_EQ(imposition.impotype, 0);

    int asked = 0;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& question)
        {
            ++asked;
            EXPECT_EQ(question.messageId, 1);
            return static_cast<int>(QuestionYes);
        });
    ref = PageRef();
    ref.page = 30;
    EXPECT_TRUE(controller.ResolveTypedPage(ref));
    EXPECT_EQ(asked, 1);
    // Pages 39 down to 30: rank 9.
    EXPECT_EQ(ref.page, 9);
    EXPECT_TRUE(ref.fromEnd);
    EXPECT_EQ(imposition.impotype, 1);
    EXPECT_EQ(imposition.subtype, 0);

    // An early page asks nothing.
    imposition.impotype = 0;
    ref = PageRef();
    ref.page = 3;
    EXPECT_FALSE(controller.ResolveTypedPage(ref));
    EXPECT_EQ(asked, 1);
}

TEST_F(PagesFixture, PagesBeforeCountOnlyWhilePagesRunAcrossTheJob)
{
    Job().AddMontaz(-1);
    MakeGroup(0, 10, {Montaz::JobWideAssignKey});
    Montaz& first = *Job().FindMontaz(0);
    // The first imposition shows pages 2 to 2 + n - 1 on its fronts.
    const int positions = static_cast<int>(first.GetPositionCount());
    ASSERT_GT(positions, 0);
    ASSERT_LE(positions + 2, 10);
    first.onesided = true;
    for (int i = 0; i < positions; ++i)
        first.GetPosition(static_cast<unsigned>(i)).SetPage(i + 2, false);
    ASSERT_TRUE(Job().SelectMontaz(1, false));

    EXPECT_EQ(controller.CountPagesBefore(0, false), 0);
    EXPECT_EQ(controller.CountPagesBefore(0, true), 0);
    controller.GetDocument().autofill = true;
    // The highest index it uses, plus one.
    EXPECT_EQ(controller.CountPagesBefore(0, false), positions + 2);
    // From the end: the pages 9 down to its lowest, index 2: eight.
    EXPECT_EQ(controller.CountPagesBefore(0, true), 8);
    // The first imposition has none before it.
    ASSERT_TRUE(Job().SelectMontaz(0, false));
    EXPECT_EQ(controller.CountPagesBefore(0, false), 0);
}

TEST_F(PagesFixture, AnAddedImpositionTakesThePagesEarlierOnesDoNotClaim)
{
    Job().AddMontaz(-1);
    Job().AddMontaz(-1);
    // Group 0: pages 0, 1 of imposition 0, pages 2, 3 of nobody; group 5
    // unused by imposition 0.
    MakeGroup(0, 2, {0});
    MakeGroup(0, 2, {});
    MakeGroup(5, 3, {});
    Montaz& first = *Job().FindMontaz(0);
    for (unsigned i = 0; i < first.GetPositionCount(); ++i)
        first.GetPosition(i).SetPage(0, false);

    // Imposition 1 shows page 0 of group 0 as every new imposition does.
    SkupStranMontazArray claims;
    controller.CollectEarlierGroupUse(2, claims);
    ASSERT_EQ(claims.GetCount(), 2u);
    EXPECT_EQ(claims[0].montazId, 0);
    EXPECT_EQ(claims[0].groupId, 0);
    EXPECT_EQ(claims[1].montazId, 1);
    EXPECT_EQ(claims[1].groupId, 0);
    controller.CollectEarlierGroupUse(0, claims);
    EXPECT_EQ(claims.GetCount(), 0u);

    controller.ReleasePageAssignments(2);
    EXPECT_EQ(Groups().CountTaggedPages(0, 2), 2);
    EXPECT_EQ(Groups().CountTaggedPages(5, 2), 3);
    const PageGroup& group = Groups().FindGroup(0);
    EXPECT_EQ(group.GetTaggedRank(2, 1, false), -1);
    EXPECT_EQ(group.GetTaggedRank(2, 3, false), 1);
}

} // namespace
