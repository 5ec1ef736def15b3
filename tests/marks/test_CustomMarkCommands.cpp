// The custom-mark commands through the marks settings: what each id does
// to the selected marks, the checked and enabled states, the selection and
// edit context, and that every change reports itself (and nothing else
// does), so that each change leaves exactly one undo step.

#include "Krizky.h"

#include "../core/DrawTestSupport.h"
#include "CustomMarkCommands.h"
#include "DataProstredi.h"
#include "DocumentController.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace
{

// Registered while the program's globals are initialised, so the GUI is ready before the first
// test. GoogleTest owns the environment.
const ::testing::Environment* const CustomMarkCommandsEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// Kept outside the fixture because SetHeldKeysQuery takes a plain function, which cannot reach a
// fixture member. A test sets a key here and QueryKeys reports it to the command code.
HeldKeys heldKeys;
HeldKeys QueryKeys()
{
    return heldKeys;
}

// Runs commands on the marks settings of a bare Montaz without a document. Execute() returns
// whether the command changed something, which is what decides about an undo step.
class CustomMarkCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The keys are shared by the tests of this file, so Shift held in one test must be
        // released before the next.
        heldKeys = HeldKeys();
        SetHeldKeysQuery(&QueryKeys);
    }
    void TearDown() override { SetHeldKeysQuery(nullptr); }

    bool Execute(int id, bool value = true)
    {
        // Emptied so that a text left by an earlier command cannot pass for the one of this
        // command.
        undo.clear();
        return marks.ExecuteCommand(0, id, value, undo, nullptr, montaz);
    }
    bool Checked(int id) const { return marks.GetCommandCheck(id, false); }
    // The new mark comes back selected, so a following Execute acts on it. The reference holds
    // until the next Add, since a growing list moves its marks.
    CustomMark& Add(int kind) { return *marks.AddNewCustomMark(0, kind); }
    CustomMarks& List() { return marks.GetCustomMarks(); }
    // Clears the changed flags, as a drawing would.
    void Settle()
    {
        for (int i = 0; i < List().GetCount(); ++i)
            List().GetMark(i)->changed = 0;
    }

    Montaz montaz{nullptr, 1, 0, nullptr};
    // Initialised from montaz, so it must be declared after it.
    Krizky& marks = montaz.GetKrizky();
    wxString undo;
};

// Takes the same ids through the three cases: nothing selected adds a mark, a selection is
// converted, and Shift adds a mark although there is a selection.
TEST_F(CustomMarkCommandsTest, KindIdsAddAMarkOrChangeTheSelectedOnes)
{
    // Nothing selected: a new horizontal line.
    ASSERT_TRUE(Execute(6720));
    ASSERT_EQ(1, marks.GetCustomMarkCount());
    EXPECT_EQ(CustomMark::KindLine, marks.GetCustomMark(0)->kind);
    EXPECT_EQ(0, marks.GetCustomMark(0)->subkind);
    EXPECT_EQ(GetText(TXT_UNDO_CUSTOMMARKADD), undo);
    // Adding a mark also turns on both display switches, so that the new mark can be seen.
    EXPECT_TRUE(marks.markson && marks.custmarkson);
    EXPECT_TRUE(Checked(6720));
    EXPECT_FALSE(Checked(6721));

    // A rectangle selected: it becomes a horizontal line.
    marks.ClearMarkSelection();
    Add(CustomMark::KindRectangle);
    ASSERT_TRUE(Execute(6720));
    EXPECT_EQ(2, marks.GetCustomMarkCount());
    EXPECT_EQ(CustomMark::KindLine, marks.GetCustomMark(1)->kind);
    EXPECT_EQ(0, marks.GetCustomMark(1)->subkind);
    EXPECT_EQ(GetText(TXT_UNDO_CUSTOMMARKTYPE), undo);

    // Then vertical; the same id again is checked and does nothing.
    ASSERT_TRUE(Execute(6721));
    EXPECT_EQ(1, marks.GetCustomMark(1)->subkind);
    // False stands for no change, so choosing the kind already set leaves no undo step.
    EXPECT_FALSE(Execute(6721));

    // With Shift held a new mark is added beside the selection.
    heldKeys.shift = true;
    ASSERT_TRUE(Execute(6726));
    EXPECT_EQ(3, marks.GetCustomMarkCount());
    EXPECT_EQ(CustomMark::KindText, marks.GetCustomMark(2)->kind);
    // The selection now reports the kind of the added mark and no longer that of the line selected
    // before.
    EXPECT_EQ(CustomMark::KindText, marks.GetSelectedMarksKind());
}

// Id 6747 removes the selected marks, or the whole list while Shift is held.
TEST_F(CustomMarkCommandsTest, DeletingTakesTheSelectionOrWithShiftEverything)
{
    EXPECT_FALSE(marks.GetCommandEnable(6747));
    Add(CustomMark::KindRectangle);
    Add(CustomMark::KindEllipse);
    marks.ClearMarkSelection();
    // Enabled without a selection as soon as there is a mark, because the Shift form needs none.
    EXPECT_TRUE(marks.GetCommandEnable(6747));

    EXPECT_FALSE(Execute(6747)) << "nothing selected, nothing removed";
    EXPECT_EQ(2, marks.GetCustomMarkCount());

    // Selects the ellipse at index 1 by itself, so the rectangle at index 0 must be the one that
    // stays.
    List().SelectMark(1, false, false);
    EXPECT_TRUE(Execute(6747));
    ASSERT_EQ(1, marks.GetCustomMarkCount());
    EXPECT_EQ(CustomMark::KindRectangle, marks.GetCustomMark(0)->kind);

    marks.ClearMarkSelection();
    heldKeys.shift = true;
    EXPECT_TRUE(Execute(6747));
    EXPECT_EQ(0, marks.GetCustomMarkCount());
}

// With two marks selected there is no single selection: the pointer is null, the index is -1 and
// the switch changes neither mark.
TEST_F(CustomMarkCommandsTest, SingleSelectionSwitchesNeedExactlyOneMark)
{
    Add(CustomMark::KindText);
    CustomMark& second = Add(CustomMark::KindText);
    (void)second;
    List().SelectAll();
    EXPECT_FALSE(Execute(6509)) << "two marks selected";
    EXPECT_FALSE(marks.GetCustomMark(0)->mirrorOnBack);
    EXPECT_FALSE(marks.GetCustomMark(1)->mirrorOnBack);
    EXPECT_EQ(nullptr, marks.GetSelectedMark());
    EXPECT_EQ(-1, marks.GetSelectedMarkIndex());

    List().SelectMark(1, false, false);
    // Adding and selecting may set the changed flags. Clearing them makes sure that the 1 found
    // below comes from the command.
    Settle();
    EXPECT_TRUE(Execute(6509));
    EXPECT_TRUE(marks.GetCustomMark(1)->mirrorOnBack);
    EXPECT_TRUE(Checked(6509));
    EXPECT_EQ(1, marks.GetCustomMark(1)->changed);
    EXPECT_EQ(0, marks.GetCustomMark(0)->changed);
}

// Counting on with a last number and a step of 0 would lead nowhere, so the command sets them to
// 100 and 1 along with the switch.
TEST_F(CustomMarkCommandsTest, CountingOnGivesALastNumberAndAStep)
{
    CustomMark& number = Add(CustomMark::KindNumber);
    number.numberPerSheet = false;
    number.numberTo = 0;
    number.numberStep = 0;
    EXPECT_FALSE(Checked(6511));
    EXPECT_TRUE(Execute(6511));
    EXPECT_TRUE(number.numberPerSheet);
    EXPECT_EQ(100, number.numberTo);
    EXPECT_EQ(1, number.numberStep);
    EXPECT_TRUE(Checked(6511));
}

// Each switch sets its field on the single selection and reports itself; the
// same value again changes nothing and reports nothing.
TEST_F(CustomMarkCommandsTest, SwitchesOfTheSingleSelectionReportEveryChange)
{
    // The member pointer names the field that the id has to change, so one loop can serve all the
    // switches.
    struct Case
    {
        int id;
        int kind;
        bool CustomMark::*field;
    };
    const Case cases[] = {
        {6508, CustomMark::KindNumber, &CustomMark::leadingZeros},
        {6515, CustomMark::KindText, &CustomMark::turnOnBack},
        {6517, CustomMark::KindNumber, &CustomMark::sameNumberOnBack},
        {6518, CustomMark::KindRectangle, &CustomMark::fullStrokeExtent},
        {6520, CustomMark::KindRectangle, &CustomMark::sizedToFrame},
        {6532, CustomMark::KindText, &CustomMark::limitWidth},
        {6533, CustomMark::KindText, &CustomMark::shrinkToLimit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Marks of earlier rounds stay in the list. Without clearing, more than one mark could be
        // selected and the switch would do nothing.
        marks.ClearMarkSelection();
        CustomMark& mark = Add(c.kind);
        // The test asks for the opposite of the starting value, so it does not depend on the
        // defaults of the fields.
        const bool start = mark.*(c.field);
        Settle();
        EXPECT_TRUE(Execute(c.id, !start));
        EXPECT_EQ(!start, mark.*(c.field));
        EXPECT_EQ(1, mark.changed);
        Settle();
        // The same value a second time must return false and leave the changed flag at 0.
        EXPECT_FALSE(Execute(c.id, !start));
        EXPECT_EQ(0, mark.changed);
    }
    // Shrinking to the limit needs the limit.
    EXPECT_TRUE(marks.GetSelectedMark()->limitWidth);
}

// A mark exists but is not selected. A command that fell back on the last or the first mark would
// return true here.
TEST_F(CustomMarkCommandsTest, NoSelectionMeansNoChangeAndNoUndoStep)
{
    Add(CustomMark::KindNumber);
    marks.ClearMarkSelection();
    for (const int id : {6505, 6508, 6518, 6520, 6532, 6955, 6999, 7004, 7406, 7794})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Execute(id, true));
    }
}

// The edit sheet tells where the selection is edited: -2 for the trim box, -1 for the sheet and
// from 0 on the index of a position. The mark's selectedAt follows it.
TEST_F(CustomMarkCommandsTest, PlacingTheSelectionSetsTheEditContext)
{
    CustomMark& mark = Add(CustomMark::KindRectangle);
    ASSERT_TRUE(Execute(6871));
    EXPECT_TRUE(mark.IsOnTrim());
    EXPECT_EQ(-2, marks.GetEditSheet());
    EXPECT_EQ(-2, mark.selectedAt);
    EXPECT_TRUE(Checked(6871));
    EXPECT_FALSE(Execute(6871)) << "already there";

    ASSERT_TRUE(Execute(6869));
    EXPECT_TRUE(mark.IsOnSheet());
    EXPECT_EQ(-1, marks.GetEditSheet());
    EXPECT_EQ(-1, mark.selectedAt);
    EXPECT_TRUE(Checked(6869));

    ASSERT_TRUE(Execute(6870));
    EXPECT_TRUE(mark.IsOnPositions());
    EXPECT_TRUE(mark.positions.allPositions);
    // A mark on all positions is edited at the first one, index 0, on the front.
    EXPECT_EQ(0, marks.GetEditSheet());
    EXPECT_EQ(0, mark.selectedAt);
    EXPECT_FALSE(marks.editback);

    // A side mark is never put on positions.
    marks.ClearMarkSelection();
    Add(CustomMark::KindSide);
    EXPECT_FALSE(marks.GetCommandEnable(6870));
    EXPECT_TRUE(marks.GetCommandEnable(6869));
}

// Goes through the fill ids (7793 none, 7794 black, 7795 registration, 7797 overprint) and the
// outline ids 7799 and 7800. The checks are read from the mark, so one colour's check goes off
// when another is set.
TEST_F(CustomMarkCommandsTest, ColourCommandsSetFillAndOutlineWithTheirChecks)
{
    CustomMark& mark = Add(CustomMark::KindRectangle);
    ASSERT_TRUE(Execute(7795));
    EXPECT_TRUE(mark.fillColour.IsRegistration());
    EXPECT_TRUE(Checked(7795));
    EXPECT_FALSE(Checked(7794));

    ASSERT_TRUE(Execute(7797, true));
    EXPECT_TRUE(mark.fillColour.overprint);
    EXPECT_TRUE(Checked(7797));
    // Black keeps the overprint.
    ASSERT_TRUE(Execute(7794));
    EXPECT_TRUE(mark.fillColour.IsBlack());
    EXPECT_TRUE(mark.fillColour.overprint);
    EXPECT_TRUE(Checked(7794));

    ASSERT_TRUE(Execute(7793));
    EXPECT_TRUE(mark.fillColour.IsNone());
    EXPECT_TRUE(Checked(7793));
    // Without a fill colour the overprint item is no longer checked.
    EXPECT_FALSE(Checked(7797));
    EXPECT_FALSE(Execute(7793)) << "no colour again changes nothing";

    ASSERT_TRUE(Execute(7800));
    EXPECT_TRUE(mark.outlineColour.IsRegistration());
    EXPECT_TRUE(Checked(7800));
    EXPECT_FALSE(Checked(7799));
    ASSERT_TRUE(Execute(7799));
    EXPECT_TRUE(mark.outlineColour.IsBlack());
    EXPECT_TRUE(Checked(7799));
}

// Ids 6875 and 6876 belong to the subkinds 0 and 1 of a side mark; 7004 and 7005 reset the
// horizontal and the vertical offset.
TEST_F(CustomMarkCommandsTest, SubkindIdsAndResetOfOffsets)
{
    CustomMark& side = Add(CustomMark::KindSide);
    ASSERT_TRUE(Execute(6876));
    EXPECT_EQ(1, side.subkind);
    EXPECT_TRUE(Checked(6876));
    EXPECT_FALSE(Checked(6875));

    side.offsetX = 3.0;
    side.offsetY = 0.0;
    // Resetting an offset that is 0 already counts as no change and returns false.
    EXPECT_FALSE(Execute(7005)) << "the vertical offset was 0";
    EXPECT_TRUE(Execute(7004));
    EXPECT_EQ(0.0, side.offsetX);
}

// Covers indexes out of range, which give null, and the two ways to select a mark for editing: by
// index and by id.
TEST_F(CustomMarkCommandsTest, SelectionQueriesAndEditContext)
{
    EXPECT_EQ(nullptr, marks.GetCustomMark(-1));
    EXPECT_EQ(nullptr, marks.GetCustomMark(0));
    CustomMark& first = Add(CustomMark::KindRectangle);
    first.positions.SetOnPositions(false);
    first.positions.AddPosition(2);
    Add(CustomMark::KindEllipse);
    EXPECT_EQ(nullptr, marks.GetCustomMark(2));

    // Position 4 is asked for, but the mark stands on position 2 alone, so the edit sheet becomes
    // 2.
    marks.SelectMarkForEditing(0, true, 4);
    EXPECT_EQ(0, marks.editmark);
    EXPECT_EQ(2, marks.GetEditSheet());
    EXPECT_EQ(0, marks.GetSelectedMarkIndex());
    EXPECT_FALSE(marks.GetCustomMark(1)->selected);

    // Going by id, the position 3 and the back are taken over as given.
    marks.SelectMarkById(marks.GetCustomMark(1)->id, 3, true);
    EXPECT_EQ(1, marks.editmark);
    EXPECT_EQ(3, marks.GetEditSheet());
    EXPECT_TRUE(marks.editback);
    EXPECT_EQ(CustomMark::KindEllipse, marks.GetSelectedMark()->kind);

    // An id that no mark has clears the selection: the edit mark becomes -1 and the selected kind
    // 0.
    marks.SelectMarkById(12345, 0, false);
    EXPECT_EQ(-1, marks.editmark);
    EXPECT_EQ(0, marks.GetSelectedMarksKind());
}

// The source stands on position 5 alone, so the added mark is edited there, on the front, and not
// at the default position 0.
TEST_F(CustomMarkCommandsTest, AddingAtThePlacementTakesItsFirstPosition)
{
    CustomMark source(CustomMark::KindRectangle);
    source.positions.SetOnPositions(false);
    source.positions.AddPosition(5);
    CustomMark* added = marks.AddCustomMark(source, true);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(5, marks.GetEditSheet());
    EXPECT_EQ(5, added->selectedAt);
    EXPECT_FALSE(added->selectedBack);
    EXPECT_TRUE(marks.markson && marks.custmarkson);
}

} // namespace

namespace
{

// A controller with a main window, so that the colour dialog may be shown.
struct WindowController : DocumentController
{
    // Null until a test supplies a window; the colour dialog is not opened while it is null.
    wxWindow* window = nullptr;
    wxWindow* GetMainWindow() const override { return window; }
    int PushUndo(const wxString&, bool) override { return 0; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void NotifyDataChanged(bool) override {}
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int) const override { return wxString(); }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}
};

// The dialog is replaced by a plain function, so its answer and the count of added job colours
// have to be globals.
bool dialogAnswer = false;
int jobColoursAdded = 0;
// Writes the colour even when it answers false, so the caller must go by the answer and not by the
// colour.
bool ChooseSpot(DataProstredi*, const wxString&, Barva& colour, bool*)
{
    colour = Barva(wxS("PANTONE 185 C"), 0.0, 1.0, 0.8, 0.0, 1.0);
    return dialogAnswer;
}
void AddJobColour(DataProstredi*, const Barva&)
{
    ++jobColoursAdded;
}

// Three attempts with the same mark: no window, dialog cancelled, dialog confirmed. Only the last
// one changes the fill and adds one job colour.
TEST_F(CustomMarkCommandsTest, TheColourDialogNeedsAWindowAndAnOk)
{
    MarkColourServices services;
    services.chooseColour = &ChooseSpot;
    services.addJobColour = &AddJobColour;
    SetMarkColourServices(services);
    // A global counter, reset here so that the count does not include calls made before this test.
    jobColoursAdded = 0;

    CustomMark& mark = Add(CustomMark::KindRectangle);
    mark.fillColour.overprint = true;
    WindowController controller;
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr, &controller);

    // No main window: no dialog, no change.
    dialogAnswer = true;
    // Called directly, because Execute() passes no document and the main window is reached through
    // the document's controller.
    EXPECT_FALSE(marks.ExecuteCommand(0, 7796, true, undo, &document, montaz));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    controller.window = frame;
    dialogAnswer = false;
    EXPECT_FALSE(marks.ExecuteCommand(0, 7796, true, undo, &document, montaz)) << "cancelled";
    EXPECT_EQ(0, jobColoursAdded);

    dialogAnswer = true;
    EXPECT_TRUE(marks.ExecuteCommand(0, 7796, true, undo, &document, montaz));
    EXPECT_EQ(wxS("PANTONE 185 C"), mark.fillColour.GetName());
    EXPECT_TRUE(mark.fillColour.overprint) << "the overprint stays";
    EXPECT_EQ(1, jobColoursAdded);
    EXPECT_TRUE(Checked(7796));

    frame->Destroy();
    // Puts back empty services, so that later tests do not reach the functions of this one.
    SetMarkColourServices(MarkColourServices());
}

// A black outline of width 0 would not be seen, so choosing the colour also sets a width.
TEST_F(CustomMarkCommandsTest, BlackOutlineOnATextWithoutOutlineGivesOnePoint)
{
    CustomMark& text = Add(CustomMark::KindText);
    text.lineWidth = 0.0;
    text.outlineColour = Barva(ColourKindNone);
    ASSERT_EQ(CustomMark::KindText, text.kind);
    EXPECT_TRUE(Execute(7799));
    EXPECT_TRUE(text.outlineColour.IsBlack());
    // Line widths of a new list are in points.
    EXPECT_DOUBLE_EQ(1.0, text.lineWidth);
}

// The checks come from rotateFlags: 0x200 checks 9110 and 0 checks 9108. Without a selection
// neither is looked up, so 9108 stays off although nothing is turned.
TEST_F(CustomMarkCommandsTest, AlignmentModesAreCheckedFromTheSelection)
{
    EXPECT_FALSE(Checked(9108)) << "nothing selected";
    CustomMark& mark = Add(CustomMark::KindRectangle);
    mark.positions.SetOnSheet();
    mark.rotateFlags = 0x200u;
    EXPECT_TRUE(Checked(9110));
    EXPECT_FALSE(Checked(9108));
    mark.positions.SetOnPositions(true);
    EXPECT_FALSE(Checked(9110)) << "only sheet and trim-box marks";
    mark.rotateFlags = 0;
    EXPECT_TRUE(Checked(9108));
}

} // namespace
