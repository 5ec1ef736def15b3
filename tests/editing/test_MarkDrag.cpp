// Dragging the selected custom marks on the canvas: where they end up, the
// copies in later impositions that follow them, and the undo step a drag
// leaves only when something moved.

#include "CommandFixture.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "JobNavigation.h"
#include "MarkDrag.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace command_test;

namespace
{

std::vector<Montaz*> dragOrder;

std::vector<Montaz*> DragJobOrder(const DataProstredi*)
{
    return dragOrder;
}

// Two impositions of one job. The first holds three marks on the sheet, in
// millimetres: A (anchored top left, 10 and 20 from those edges, stepping),
// B (anchored bottom right, 30 and 40 from those edges) and C; the second
// holds a copy linked to A.
class MarkDragTest : public ::testing::Test
{
protected:
    MarkDragTest() : document(&controller)
    {
        for (int i = 0; i < 2; ++i)
        {
            jobs.push_back(std::make_unique<Montaz>(&document, i + 1, i, nullptr));
            dragOrder.push_back(jobs.back().get());
            jobs.back()->sheetcount = 2;
            jobs.back()->currentsheet = 1;
        }
        SetJobOrderLookup(&DragJobOrder);
        AddMark(0, CustomMark::AnchorNear, 10, 20).stepping = true;
        AddMark(0, CustomMark::AnchorFar, 30, 40);
        AddMark(0, CustomMark::AnchorNear, 50, 60);
        // Marks are held by value: references are taken after the adds.
        AddMark(1, CustomMark::AnchorNear, 0, 0);
        CustomMark& copy = Mark(1, 0);
        copy.CopySettings(Mark(0, 0));
        copy.linkImposition = jobs[0]->GetId();
        copy.linkMark = Mark(0, 0).id;
        for (auto& m : jobs)
            m->layoutvalid = true;
    }
    ~MarkDragTest() override
    {
        SetJobOrderLookup(nullptr);
        dragOrder.clear();
    }

    CustomMark& AddMark(int imposition, int anchor, double x, double y)
    {
        CustomMarks& list = Marks(imposition);
        CustomMark& mark = list.AddNewMark(CustomMark::KindRectangle);
        mark.positions.SetOnSheet();
        mark.anchorH = mark.anchorV = anchor;
        mark.offsetX = x;
        mark.offsetY = y;
        mark.selected = false;
        list.UpdateSelectionSummary();
        return mark;
    }
    CustomMarks& Marks(int i)
    {
        return jobs[static_cast<std::size_t>(i)]->GetKrizky().GetCustomMarks();
    }
    CustomMark& Mark(int imposition, int index) { return *Marks(imposition).GetMark(index); }
    void Select(std::initializer_list<int> indexes)
    {
        for (const int i : indexes)
            Marks(0).SelectMark(i, true, false);
        Marks(0).UpdateSelectionSummary();
    }
    void ExpectAt(const CustomMark& mark, double x, double y)
    {
        EXPECT_DOUBLE_EQ(mark.offsetX, x);
        EXPECT_DOUBLE_EQ(mark.offsetY, y);
    }

    RecordingController controller;
    TestDocument document;
    std::vector<std::unique_ptr<Montaz>> jobs;
};

TEST_F(MarkDragTest, SelectedMarksMoveFromTheirStartAndTheCopyFollows)
{
    Select({0, 1});
    MarkDrag drag;
    drag.Begin(*jobs[0]);
    // Each step is the whole movement since the press.
    drag.MoveTo(3, 4, 256, 0);
    ExpectAt(Mark(0, 0), 13, 24);
    drag.MoveTo(5, -2, 256, 0);
    // A near its top left moves with the pointer; B, measured from the
    // bottom right, the other way.
    ExpectAt(Mark(0, 0), 15, 18);
    ExpectAt(Mark(0, 1), 25, 42);
    ExpectAt(Mark(0, 2), 50, 60);
    // The copy follows during the drag, not only at its end.
    ExpectAt(Mark(1, 0), 15, 18);
    EXPECT_FALSE(jobs[1]->layoutvalid);
    EXPECT_TRUE(controller.undoTitles.empty());

    EXPECT_TRUE(drag.End());
    ASSERT_EQ(controller.undoTitles.size(), 1u);
    EXPECT_EQ(controller.undoTitles[0], wxString("UNDO/CUSTOMMARKMOVE"));
    EXPECT_FALSE(drag.IsActive());
    // The copy still equals its source: a later drag takes it along again.
    EXPECT_TRUE(Mark(1, 0).IsSameSettings(Mark(0, 0)));
}

TEST_F(MarkDragTest, ADragBackToTheStartOrOfNothingLeavesNoUndoStep)
{
    Select({0});
    MarkDrag drag;
    drag.Begin(*jobs[0]);
    drag.MoveTo(4, 1, 256, 0);
    drag.MoveTo(0, 0, 256, 0);
    EXPECT_FALSE(drag.End());
    ExpectAt(Mark(0, 0), 10, 20);
    EXPECT_TRUE(controller.undoTitles.empty());

    // Nothing selected: nothing moves.
    Marks(0).Deselect(-1);
    Marks(0).UpdateSelectionSummary();
    drag.Begin(*jobs[0]);
    drag.MoveTo(7, 7, 256, 0);
    EXPECT_FALSE(drag.End());
    ExpectAt(Mark(0, 0), 10, 20);
    ExpectAt(Mark(0, 1), 30, 40);
    EXPECT_TRUE(controller.undoTitles.empty());

    // Steps after the end, or before any beginning, do nothing.
    MarkDrag idle;
    Select({0});
    idle.MoveTo(5, 5, 256, 0);
    EXPECT_FALSE(idle.End());
    ExpectAt(Mark(0, 0), 10, 20);
}

TEST_F(MarkDragTest, TheDragStepClampsTheCurrentSheet)
{
    struct Case
    {
        int current, count, expected;
    };
    const Case cases[] = {{7, 3, 3}, {0, 3, 1}, {2, 3, 2}, {5, 0, 1}};
    Select({0});
    for (const Case& c : cases)
    {
        Montaz& m = *jobs[0];
        m.currentsheet = c.current;
        m.sheetcount = c.count;
        Mark(0, 0).offsetX = 10;
        Mark(0, 0).offsetY = 20;
        Mark(0, 0).BeginDrag(&m);
        m.DragSelectedMarks(1, 1, 256, 0);
        EXPECT_EQ(m.currentsheet, c.expected) << c.current << " of " << c.count;
        ExpectAt(Mark(0, 0), 11, 21);
    }
}

} // namespace
