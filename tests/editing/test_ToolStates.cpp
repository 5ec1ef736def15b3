#include "CanvasToolCommands.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "LengthUnit.h"
#include "MontazStateServices.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <vector>

// The free-layout switch, leaving the position-picking states, the canvas
// tool commands, dragging positions, the align mode, the cut-stack queries
// and the unit change of an imposition.
namespace
{
using namespace sheet_test;

struct Recorded
{
    int canvasState = 0;
    int editMode = -1;
    bool guidesGiven = false;
    int guideLeaves = 0;
    bool originValid = false;
    double originX = 0;
    double originY = 0;
    int originCalls = 0;
    int marksCommands = 0;
    bool marksCommandChanges = true;
};

Recorded recorded;

EditingServices RecordingServices()
{
    EditingServices s;
    s.getCanvasState = [](const Montaz&) { return recorded.canvasState; };
    s.setCanvasState = [](Montaz&, int state) { recorded.canvasState = state; };
    s.getEditMode = [](const DataProstredi*) { return recorded.editMode; };
    s.setEditMode = [](DataProstredi*, int mode, const Guidelines* guides) {
        recorded.editMode = mode;
        recorded.guidesGiven = guides != nullptr;
    };
    s.leaveGuidelineMode = [](DataProstredi*) { ++recorded.guideLeaves; };
    s.showPositionOrigin = [](DataProstredi*, bool valid, double x, double y) {
        recorded.originValid = valid;
        recorded.originX = x;
        recorded.originY = y;
        ++recorded.originCalls;
    };
    return s;
}

class ToolStates : public ::testing::Test
{
protected:
    ToolStates() : document(UnitPoint, UnitPoint, nullptr)
    {
        recorded = Recorded();
        SetEditingServices(RecordingServices());
        MontazStateServices state;
        state.executeMarksCommand = [](int32_t, int command, int, const wxString&,
                                       DataProstredi*, Montaz&) {
            ++recorded.marksCommands;
            return command == CustomMarksOnCommand && recorded.marksCommandChanges;
        };
        previousState = GetMontazStateServices();
        SetMontazStateServices(state);
        m = MakeGrid(&document, {40, 160}, {20, 110}, 100, 60);
        m->layoutvalid = true;
    }
    ~ToolStates() override
    {
        SetEditingServices(EditingServices());
        SetMontazStateServices(previousState);
    }

    DataProstredi document;
    MontazStateServices previousState;
    std::unique_ptr<Montaz> m;
};

TEST_F(ToolStates, FreeLayoutMovesThePositionsToTheSheetOrigin)
{
    m->sheetrect.x = 5;
    m->sheetrect.y = 7;
    m->enablesheetalign = true;
    m->nullmargin = true;
    m->SetFreeLayout(true, false);
    EXPECT_TRUE(m->IsFreeLayout());
    EXPECT_FALSE(m->layoutvalid);
    EXPECT_FALSE(m->enablesheetalign);
    EXPECT_FALSE(m->nullmargin);
    EXPECT_EQ(m->rowscount, 1);
    EXPECT_EQ(m->columnscount, 1);
    EXPECT_DOUBLE_EQ(m->positions[3].posleft, 155);
    EXPECT_DOUBLE_EQ(m->positions[3].postop, 103);
    EXPECT_DOUBLE_EQ(m->sheetrect.x, 0);
    EXPECT_DOUBLE_EQ(m->sheetrect.y, 0);

    // Asking again changes nothing.
    m->layoutvalid = true;
    m->SetFreeLayout(true, false);
    EXPECT_TRUE(m->layoutvalid);

    // Back to a grid, rebuilt from the geometry; a position with its own
    // bleeds turns the automatic bleeds off.
    m->positions[2].posautobleed = false;
    m->autobleed = true;
    m->SetFreeLayout(false, false);
    EXPECT_FALSE(m->IsFreeLayout());
    EXPECT_FALSE(m->autobleed);
    EXPECT_EQ(m->GetPositionCount(), 4u);
    EXPECT_EQ(m->rowscount * m->columnscount, 4);
}

TEST_F(ToolStates, CancelToolModeEndsOnlyThePickingStates)
{
    // Without a canvas there is no picking state to end.
    recorded.canvasState = 11;
    EXPECT_FALSE(m->CancelToolMode(6000));
    EXPECT_EQ(recorded.canvasState, 11);

    // The page-assignment tool gives way to the positions tool, except
    // for its own command.
    recorded.canvasState = 0;
    recorded.editMode = EditModePageAssign;
    EXPECT_FALSE(m->CancelToolMode(PageAssignToolCommand));
    EXPECT_EQ(recorded.editMode, EditModePageAssign);
    EXPECT_FALSE(m->CancelToolMode(6000));
    EXPECT_EQ(recorded.editMode, EditModePositions);
    EXPECT_FALSE(recorded.guidesGiven);
}

TEST_F(ToolStates, ToolCommands)
{
    bool pushUndo = true;
    // 6559 switches the page-assignment tool on and off.
    recorded.editMode = EditModePositions;
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, PageAssignToolCommand, true, pushUndo));
    EXPECT_FALSE(pushUndo);
    EXPECT_EQ(recorded.editMode, EditModePageAssign);
    EXPECT_TRUE(recorded.guidesGiven);
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, PageAssignToolCommand, true, pushUndo));
    EXPECT_EQ(recorded.editMode, EditModePositions);

    // 6713 with false does nothing; with true it leaves the marks tool, or
    // the guides state through the controller.
    recorded.editMode = EditModeCustomMarks;
    EXPECT_FALSE(ExecuteCanvasToolCommand(*m, PositionToolCommand, false, pushUndo));
    EXPECT_EQ(recorded.editMode, EditModeCustomMarks);
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, PositionToolCommand, true, pushUndo));
    EXPECT_EQ(recorded.editMode, EditModePositions);
    recorded.editMode = EditModeGuides;
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, PositionToolCommand, true, pushUndo));
    EXPECT_EQ(recorded.editMode, EditModeGuides);
    EXPECT_EQ(recorded.guideLeaves, 1);

    // 6641 deselects the positions and switches the custom marks on; only
    // a real switch is an undo step.
    m->positions[1].selectedfront = true;
    pushUndo = false;
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, CustomMarkToolCommand, true, pushUndo));
    EXPECT_TRUE(pushUndo);
    EXPECT_FALSE(m->layoutvalid);
    EXPECT_FALSE(m->positions[1].selectedfront);
    EXPECT_EQ(recorded.editMode, EditModeCustomMarks);
    recorded.marksCommandChanges = false;
    m->layoutvalid = true;
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, CustomMarkToolCommand, true, pushUndo));
    EXPECT_FALSE(pushUndo);
    EXPECT_TRUE(m->layoutvalid);
    EXPECT_TRUE(ExecuteCanvasToolCommand(*m, CustomMarkToolCommand, false, pushUndo));
    EXPECT_EQ(recorded.editMode, EditModePositions);
    EXPECT_EQ(recorded.marksCommands, 2);
    EXPECT_FALSE(IsCanvasToolCommand(6000));
}

TEST_F(ToolStates, DraggingSelectedPositions)
{
    m->positions[1].selectedfront = true;
    m->positions[3].selectedback = true;
    m->RememberSelectedPositionOrigins();
    m->MoveSelectedPositions(FPoint(10, -5));
    m->MoveSelectedPositions(FPoint(4, 6));
    // Each step starts from the remembered origin, not the last place.
    EXPECT_DOUBLE_EQ(m->positions[1].posleft, 164);
    EXPECT_DOUBLE_EQ(m->positions[1].postop, 26);
    EXPECT_DOUBLE_EQ(m->positions[3].posleft, 164);
    EXPECT_DOUBLE_EQ(m->positions[3].postop, 116);
    EXPECT_DOUBLE_EQ(m->positions[0].posleft, 40);
    EXPECT_TRUE(recorded.originValid);
    EXPECT_DOUBLE_EQ(recorded.originX, 164);
    EXPECT_DOUBLE_EQ(recorded.originY, 26);
    // A back selection of a one-sided layout does not count for the fields.
    m->onesided = true;
    m->positions[1].selectedfront = false;
    m->MoveSelectedPositions(FPoint(0, 0));
    EXPECT_FALSE(recorded.originValid);
}

TEST_F(ToolStates, AlignModeOfAFreeLayout)
{
    AlignMode mode;
    m->freemode = true;
    m->positions[0].selectedfront = true;
    m->positions[1].selectedback = true;
    m->positions[2].selectedback = true;
    // Without an editing-mode record only the sheet and the layout are told.
    mode.back = true;
    m->GetAlignMode(mode, false);
    EXPECT_EQ(mode.sheet, 1);
    EXPECT_TRUE(mode.freelayout);
    EXPECT_EQ(mode.count, 0);
    EXPECT_EQ(mode.flags, 0);
    EXPECT_TRUE(mode.back);

    recorded.editMode = EditModePositions;
    m->GetAlignMode(mode, false);
    EXPECT_FALSE(mode.custommarktool);
    EXPECT_TRUE(mode.back); // more positions selected on the back
    EXPECT_EQ(mode.count, 3);
    EXPECT_EQ(mode.flags, 2);
    // The anchor's side wins when the anchor is selected there.
    m->currentposition = 0;
    m->currentpositionback = false;
    m->GetAlignMode(mode, false);
    EXPECT_FALSE(mode.back);
    EXPECT_EQ(mode.flags, 1);
    // One-sided: no side bits, and the backs do not count.
    m->onesided = true;
    m->GetAlignMode(mode, false);
    EXPECT_EQ(mode.flags, 0);
    EXPECT_EQ(mode.count, 1);
    EXPECT_EQ(m->alignmode.count, 1);
}

TEST_F(ToolStates, CutStackQueries)
{
    struct Case
    {
        int kind;
        bool cutStack, oneSided;
        int turn;
        int factor;
    };
    const Case cases[] = {
        {0, true, false, 2, 1}, // two-sided n-up, turn stored
        {0, true, true, 4, 1},  // one-sided n-up without a turn
        {1, true, true, 4, 2},  // one-sided booklet
        {1, false, true, 4, 1}, // no cut stack
    };
    for (const Case& c : cases)
    {
        m->impotype = c.kind;
        m->subtype = 0;
        m->impocutstack = c.cutStack;
        m->onesided = c.oneSided;
        m->workturn = c.turn;
        EXPECT_EQ(m->GetCutStackSideFactor(), c.factor) << c.kind << " " << c.turn;
    }

    m->autocutter = true;
    m->cutstackactive = false;
    m->cutstackcount = 3;
    EXPECT_EQ(m->GetCutStackCount(), 1);
    m->cutstackactive = true;
    m->freemode = true;
    EXPECT_EQ(m->GetCutStackCount(), 3);
    m->autocutter = false;
    EXPECT_EQ(m->GetCutStackCount(), 1);

    m->plate = true;
    m->platex = 5;
    m->plateidentshift = true;
    EXPECT_TRUE(m->GetPlateIdentShiftInForce());
    m->platex = 0;
    EXPECT_FALSE(m->GetPlateIdentShiftInForce());
    m->platex = 5;
    m->plateassheet = true;
    EXPECT_FALSE(m->GetPlateIdentShiftInForce());
    m->platename = wxS("SM 74");
    EXPECT_EQ(m->GetPlateName(), wxS("SM 74"));
}

TEST_F(ToolStates, UnitChangeKeepsTheViewsScreenSize)
{
    Montaz mm(nullptr, 1, 0, nullptr);
    mm.unit = UnitMillimetre;
    mm.sheetrect = FRect(0, 0, 300, 200);
    mm.platewidth = 320;
    mm.view.scale = 2;
    mm.view.centre = FPoint(100, 50);
    mm.SetUnits(UnitMillimetre, UnitCentimetre, false);
    EXPECT_EQ(mm.unit, UnitCentimetre);
    EXPECT_EQ(mm.view.unit, UnitCentimetre);
    EXPECT_DOUBLE_EQ(mm.sheetrect.width, 30);
    EXPECT_DOUBLE_EQ(mm.platewidth, 32);
    EXPECT_DOUBLE_EQ(mm.view.scale, 20);
    EXPECT_DOUBLE_EQ(mm.view.centre.x, 10);
    EXPECT_DOUBLE_EQ(mm.view.centre.y, 5);
    // To no unit, or to the same one, nothing changes.
    mm.SetUnits(UnitCentimetre, 0, false);
    mm.SetUnits(UnitCentimetre, UnitCentimetre, false);
    EXPECT_EQ(mm.unit, UnitCentimetre);
    EXPECT_DOUBLE_EQ(mm.sheetrect.width, 30);
    EXPECT_DOUBLE_EQ(mm.view.scale, 20);
}


TEST_F(ToolStates, AlignModeOfTheCustomMarkTool)
{
    recorded.editMode = EditModeCustomMarks;
    CustomMarks& list = m->marks.GetCustomMarks();
    CustomMark& mark = list.AddNewMark(CustomMark::KindRectangle);
    mark.positions.SetOnSheet();
    mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    // Picked on the back, where it does not show: the front is taken.
    mark.selectedBack = true;
    list.UpdateSelectionSummary();
    ASSERT_EQ(list.GetSingleSelected(), &mark);
    EXPECT_FALSE(m->HasMarksOnSide(true, false));
    EXPECT_TRUE(m->HasMarksOnSide(false, false));
    AlignMode mode;
    m->GetAlignMode(mode, false);
    EXPECT_TRUE(mode.custommarktool);
    EXPECT_FALSE(mode.back);
    EXPECT_EQ(mode.count, 1);
    EXPECT_EQ(mode.flags, 1);

    // Shown on neither side: nothing to align, the front by default.
    mark.showOn = CustomMark::ShowEverySheet;
    m->GetAlignMode(mode, false);
    EXPECT_EQ(mode.count, 0);
    EXPECT_EQ(mode.flags, 1);

    // A strip mark that is not a PDF strip cannot be aligned.
    CustomMark& strip = list.AddNewMark(CustomMark::KindStrip);
    strip.positions.SetOnSheet();
    strip.subkind = 0;
    list.UpdateSelectionSummary();
    m->GetAlignMode(mode, false);
    EXPECT_EQ(mode.flags & 8, 8);
    strip.subkind = 2;
    m->GetAlignMode(mode, false);
    EXPECT_EQ(mode.flags & 8, 0);
}

} // namespace
