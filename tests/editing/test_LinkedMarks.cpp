#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MarkLinks.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Stepping custom marks that continue a mark of an earlier imposition of
// the job, and how edits reach them.
namespace
{

std::vector<Montaz*> order;

std::vector<Montaz*> JobOrder(const DataProstredi*)
{
    return order;
}

class LinkedMarks : public ::testing::Test
{
protected:
    LinkedMarks() : document(UnitMillimetre, UnitPoint, nullptr)
    {
        for (int i = 0; i < 3; ++i)
        {
            jobs.push_back(std::make_unique<Montaz>(&document, i + 1, i, nullptr));
            order.push_back(jobs.back().get());
        }
        SetJobOrderLookup(&JobOrder);
        // A stepping rectangle in each; B continues A's and C continues B's.
        for (int i = 0; i < 3; ++i)
        {
            CustomMark& mark = Marks(i).AddNewMark(CustomMark::KindRectangle);
            mark.stepping = true;
            mark.selected = false;
            Marks(i).UpdateSelectionSummary();
            if (i > 0)
            {
                mark.linkImposition = i;
                mark.linkMark = Mark(i - 1).id;
            }
        }
        for (auto& m : jobs)
            m->layoutvalid = true;
    }
    ~LinkedMarks() override
    {
        SetJobOrderLookup(nullptr);
        order.clear();
    }

    CustomMarks& Marks(int i) { return jobs[static_cast<std::size_t>(i)]->GetKrizky().GetCustomMarks(); }
    CustomMark& Mark(int i) { return *Marks(i).GetMark(0); }
    void Select(int i)
    {
        Marks(i).SelectMark(0, false, false);
    }

    DataProstredi document;
    std::vector<std::unique_ptr<Montaz>> jobs;
};

TEST_F(LinkedMarks, ChainsAreFoundForwardOnly)
{
    std::vector<CustomMark*> copies;
    std::vector<Montaz*> holders;
    FindLinkedMarks(&Mark(0), jobs[0].get(), copies, holders);
    EXPECT_EQ(copies, (std::vector<CustomMark*>{&Mark(1), &Mark(2)}));
    EXPECT_EQ(holders, (std::vector<Montaz*>{jobs[1].get(), jobs[2].get()}));

    // A later imposition's mark has no copies in earlier ones.
    copies.clear();
    holders.clear();
    FindLinkedMarks(&Mark(2), jobs[2].get(), copies, holders);
    EXPECT_TRUE(copies.empty());

    // Marks that do not step take no part.
    Mark(0).stepping = false;
    FindLinkedMarks(&Mark(0), jobs[0].get(), copies, holders);
    EXPECT_TRUE(copies.empty());
}

TEST_F(LinkedMarks, EditsReachTheCopiesThroughTheProtocol)
{
    Select(0);
    OwningArray<CustomLinked> links;
    jobs[0]->GetSelectedMarkLinks(links);
    ASSERT_EQ(links.GetCount(), 1u);
    EXPECT_EQ(links[0].markId, Mark(0).id);

    Mark(0).lineWidth = 2.5;
    jobs[0]->UpdateLinkedMarks(links);
    EXPECT_DOUBLE_EQ(Mark(1).lineWidth, 2.5);
    EXPECT_DOUBLE_EQ(Mark(2).lineWidth, 2.5);
    // The copies keep their own links and identity.
    EXPECT_EQ(Mark(2).linkImposition, 2);
    EXPECT_EQ(Mark(2).linkMark, Mark(1).id);
    EXPECT_FALSE(jobs[1]->layoutvalid);
    EXPECT_FALSE(jobs[2]->layoutvalid);
}

TEST_F(LinkedMarks, ACopyEditedByHandIsLeftAlone)
{
    Mark(1).lineWidth = 1.0;
    Select(0);
    OwningArray<CustomLinked> links;
    jobs[0]->GetSelectedMarkLinks(links);
    ASSERT_EQ(links.GetCount(), 1u);
    EXPECT_TRUE(links[0].marks.empty());
    Mark(0).lineWidth = 3.0;
    jobs[0]->UpdateLinkedMarks(links);
    EXPECT_DOUBLE_EQ(Mark(1).lineWidth, 1.0);
    EXPECT_TRUE(jobs[1]->layoutvalid);
}

TEST_F(LinkedMarks, PagesAcrossTheJobKeepTheCopiesLayouts)
{
    document.autofill = true;
    Select(0);
    OwningArray<CustomLinked> links;
    jobs[0]->GetSelectedMarkLinks(links);
    Mark(0).lineWidth = 2.0;
    jobs[0]->UpdateLinkedMarks(links);
    EXPECT_DOUBLE_EQ(Mark(2).lineWidth, 2.0);
    EXPECT_TRUE(jobs[1]->layoutvalid);
    EXPECT_TRUE(jobs[2]->layoutvalid);
}

TEST_F(LinkedMarks, TheLinkCommandReportsOnlyRealChanges)
{
    // Breaking an existing link is a change ...
    Select(1);
    EXPECT_TRUE(ExecuteMarkLinkCommand(*jobs[1], 1));
    EXPECT_EQ(Mark(1).linkImposition, -1);
    EXPECT_EQ(Mark(1).linkMark, -1);
    EXPECT_EQ(Mark(1).stepMode, 1);
    EXPECT_FALSE(jobs[1]->layoutvalid);
    // ... doing it again is none, so no undo step follows.
    jobs[1]->layoutvalid = true;
    EXPECT_FALSE(ExecuteMarkLinkCommand(*jobs[1], 1));
    EXPECT_TRUE(jobs[1]->layoutvalid);

    // Choosing a source lists the stepping marks of earlier impositions;
    // without the dialog nothing is linked.
    std::vector<wxString> labels;
    std::vector<int> impositionIds;
    std::vector<int> markIds;
    ListLinkSources(*jobs[2], labels, impositionIds, markIds);
    EXPECT_EQ(impositionIds, (std::vector<int>{1, 2}));
    EXPECT_EQ(markIds, (std::vector<int>{Mark(0).id, Mark(1).id}));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].StartsWith(jobs[0]->GetName() + wxS(" : 1 - ")));
    EXPECT_FALSE(ExecuteMarkLinkCommand(*jobs[2], 2));
    labels.clear();
    impositionIds.clear();
    markIds.clear();
    ListLinkSources(*jobs[0], labels, impositionIds, markIds);
    EXPECT_TRUE(labels.empty());
}

} // namespace
