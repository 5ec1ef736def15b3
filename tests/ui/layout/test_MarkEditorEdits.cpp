// Edits through the custom-mark editor page: each control's command goes to
// the controller as the main window sends it, and the test reads the effect
// on the marks, the undo history and the page after the controller's
// refresh. Expected values are worked out by hand from the editor's rules:
// the assignment radios, the distance labels, the colour slots and their
// names, the line and back-side boxes, the numbering fields, the barcode
// value page and the enabled states by selection.

#include "MarkEditorFixture.h"

#include "Barcode.h"
#include "BarcodeOptions.h"
#include "Barva.h"
#include "CustomMark.h"
#include "CustomMarkCommands.h"
#include "Montaz.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxTextPanel.h"
#include "wxWrapText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/file.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>

#include <functional>
#include <vector>

using mark_editor_test::MarkEditorTest;
using mark_editor_test::MarkTool;

namespace
{

constexpr int Sheet = -1;
constexpr int TrimBox = -2;
constexpr int Positions = 0;

// Shortcuts shared by the tests below. The usual path is MakeMarks, some fields written straight
// into the marks, Refresh to bring the page in line, then a command. The mark and the undo count
// can be read right after the command, while the state of a control is read after another Refresh.
class MarkEditorEditsTest : public MarkEditorTest
{
protected:
    // The history starts with the opened job, as in the main window: the
    // steps after it are the edits.
    MarkEditorEditsTest() { controller->PushUndo(wxString(), true); }

    // Fresh marks of the kinds, every one on the sheet and all selected.
    void MakeMarks(const std::vector<int>& kinds)
    {
        // The old marks go first, so in a loop over cases the new ones are counted from 0 again
        // and the kind at index i becomes Mark(i). The per-mark expectations in the tables rely on
        // this order.
        Marks().Clear();
        for (int kind : kinds)
            Marks().AddNewMark(kind);
        // The assignment that follows works on the selection, so the marks have to be selected
        // before it. The summary comes last, when both the selection and the places are settled.
        Marks().SelectAll();
        Marks().AssignSelectionToSheet();
        Marks().UpdateSelectionSummary();
    }
    // The pointer is not checked, so the index must belong to a mark made before. Take the
    // reference again after MakeMarks, because that clears the list the old one pointed into.
    CustomMark& Mark(int index) { return *Marks().GetMark(index); }
    // The show-on flags as stored, sides included.
    static void ShowOn(CustomMark& mark, uint32_t flags) { mark.showOn = flags; }
    // The tests compare this count with one taken earlier and never with a fixed number, so the
    // step pushed in the constructor does not disturb them.
    int Steps() const { return controller->GetUndoCount(); }
    wxString LastUndoText() const
    {
        wxString text;
        controller->GetUndoActionText(text);
        return text;
    }
    // A window that is missing or is no check box reads as unchecked. Where that difference
    // matters, test Shown or Enabled as well.
    static bool Checked(int id)
    {
        auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
        return box && box->GetValue();
    }
    // A missing field gives -1.0, which none of the expected values here equals, so a wrong id
    // fails the comparison and does not crash on a null pointer.
    static double FieldValue(int id)
    {
        auto* field = dynamic_cast<SpinText*>(LookupWindow(id));
        return field ? field->GetValue() : -1.0;
    }
    // The text for a missing window differs from an empty label, so the failure message tells the
    // two apart.
    static wxString WrapText(int id)
    {
        auto* text = dynamic_cast<wxWrapText*>(LookupWindow(id));
        return text ? text->GetText() : wxString("(none)");
    }
};

// Each case starts from marks on the sheet, all selected. A lone side mark or strip is refused by
// the positions radio but beside a rectangle it is just passed over, and the trim box takes the
// side mark too. A command that moves nothing must leave no undo step.
TEST_F(MarkEditorEditsTest, AssignmentRadiosPlaceTheMarksAndRefuseSideMarksAndStrips)
{
    struct Case
    {
        const char* name;
        std::vector<int> kinds;
        int id;
        bool on;
        std::vector<int> places; // per mark afterwards
        int steps;
        // This describes the radio while the marks still lie on the sheet. It is off when no
        // selected mark may go on positions, and one rectangle beside a side mark is enough to
        // switch it on.
        bool positionsEnabled; // 6870 before the command
    };
    const Case cases[] = {
        {"rectangle to the trim box", {2}, 6871, true, {TrimBox}, 1, true},
        {"rectangle to positions", {2}, 6870, true, {Positions}, 1, true},
        {"rectangle to the sheet it is on", {2}, 6869, true, {Sheet}, 0, true},
        {"a radio sent off does nothing", {2}, 6871, false, {Sheet}, 0, true},
        {"side mark to positions", {32}, 6870, true, {Sheet}, 0, false},
        {"strip to positions", {512}, 6870, true, {Sheet}, 0, false},
        {"side mark and strip to positions", {32, 512}, 6870, true, {Sheet, Sheet}, 0, false},
        {"side mark skipped beside a rectangle", {32, 2}, 6870, true, {Sheet, Positions}, 1, true},
        {"side mark and ellipse to the trim box", {32, 4}, 6871, true, {TrimBox, TrimBox}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks(c.kinds);
        Refresh(MarkTool);
        EXPECT_EQ(Enabled(6870), c.positionsEnabled);
        EXPECT_TRUE(Enabled(6869));
        EXPECT_FALSE(Enabled(6506)) << "all positions needs marks on positions";
        EXPECT_FALSE(Enabled(6507));
        const int before = Steps();
        // The command is sent even in the cases where the radio is disabled, so the refusal is
        // expected from the code behind the command and not just from the greyed control.
        Check(c.id, c.on);
        EXPECT_EQ(Steps() - before, c.steps);
        if (c.steps)
        {
            EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/CUSTOMMARK"));
        }
        for (size_t i = 0; i < c.places.size(); ++i)
        {
            const CustomMark& mark = Mark(static_cast<int>(i));
            const int place = mark.GetAssignment();
            // Negative places are compared as they are, and anything from 0 up counts as
            // Positions. A place of -2 stays -2, while 3 would be read as 0.
            EXPECT_EQ(place < 0 ? place : Positions, c.places[i]) << "mark " << i;
        }
    }
}

// The rectangle and the side mark share one selection at first, and the test then narrows and
// widens it to see which of them each command reaches. The state carries on from step to step, so
// the order of the blocks matters.
TEST_F(MarkEditorEditsTest, AllPositionsAndPositionPickingFollowThePositionAssignment)
{
    MakeMarks({2, 32});
    // Both marks are selected here and only the rectangle moves. The two ASSERT lines after it
    // stop the test if that is not so, because everything below builds on one mark on positions
    // and one off them.
    Check(6870, true);
    CustomMark& mark = Mark(0);
    CustomMark& side = Mark(1);
    ASSERT_TRUE(mark.IsOnPositions());
    ASSERT_FALSE(side.IsOnPositions());
    EXPECT_TRUE(mark.positions.allPositions) << "a mark without chosen positions gets all of them";
    Marks().SelectMark(0, false, false);
    Refresh(MarkTool);
    EXPECT_TRUE(Enabled(6506));
    EXPECT_TRUE(Enabled(6507));
    EXPECT_TRUE(Checked(6506));

    // Off: the chosen positions, and a mark edited at no position is edited
    // at the first one.
    mark.selectedAt = -1;
    // The count is taken after selectedAt was written by hand. The command then changes two
    // fields, allPositions and selectedAt, and both must land in a single undo step.
    int before = Steps();
    Check(6506, false);
    EXPECT_FALSE(mark.positions.allPositions);
    EXPECT_EQ(mark.selectedAt, 0);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_FALSE(Checked(6506));
    // Off again: nothing to change, no step.
    Check(6506, false);
    EXPECT_EQ(Steps(), before + 1);

    // With the side mark in the selection it keeps its place.
    Marks().SelectAll();
    before = Steps();
    Check(6506, true);
    EXPECT_TRUE(mark.positions.allPositions);
    EXPECT_FALSE(side.IsOnPositions());
    EXPECT_EQ(Steps(), before + 1);
    // The side mark alone: refused, no step.
    Marks().SelectMark(1, false, false);
    Check(6506, false);
    EXPECT_FALSE(side.IsOnPositions());
    // The one step counted here is the earlier switching on with both marks selected. The refused
    // command adds nothing to it.
    EXPECT_EQ(Steps(), before + 1);

    // Picking positions on the canvas is a state of the canvas, no edit.
    Marks().SelectMark(0, false, false);
    // The count is taken once before both commands, so neither switching the picking on nor
    // switching it off may add a step.
    before = Steps();
    Check(6507, true);
    Check(6507, false);
    EXPECT_EQ(Steps(), before);

    // Back to the sheet: the position rows go disabled again.
    Check(6869, true);
    EXPECT_FALSE(mark.IsOnPositions());
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6506));
    EXPECT_FALSE(Enabled(6507));
}

TEST_F(MarkEditorEditsTest, SheetChoiceIsEmptyForDifferentRulesAndPagesRelabelTheFirstSheetRows)
{
    MakeMarks({2, 4});
    // Both marks show on the same two sides and differ in the sheet rule alone, so the empty
    // choice below can come only from that rule.
    ShowOn(Mark(0), CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet);
    ShowOn(Mark(1), CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowLastSheet);
    Refresh(MarkTool);
    auto* sheets = dynamic_cast<wxVComboCtrl*>(LookupWindow(6661));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->GetSelection(), -1) << "the marks differ: no item";

    // The same rule for both: its item.
    ShowOn(Mark(1), CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet);
    Refresh(MarkTool);
    // GetSelectedId gives the id of the item, not its row. The ids used with this list, 4, 128 and
    // 512, are the flag bits of the rule themselves, which is why the next block can pass 512 and
    // look for 512 in the mark.
    EXPECT_EQ(sheets->GetSelectedId(), 4);

    // Pages, for a mark on positions: the first-sheet rows show, relabelled
    // for pages.
    Marks().SelectMark(0, false, false);
    Check(6870, true);
    List(6661, 512);
    // The mask 0x2FC is 512 + 128 + 64 + 32 + 16 + 8 + 4. It leaves out the two lowest bits, which
    // hold the sides and are checked on the next line, so the rule and the sides can be judged
    // apart.
    EXPECT_EQ(Mark(0).GetShowOn() & 0x2FC, 512u);
    EXPECT_EQ(Mark(0).GetShowOn() & 3u, 3u) << "the sides stay";
    Refresh(MarkTool);
    ASSERT_TRUE(Shown(7032));
    auto* first = dynamic_cast<wxStaticText*>(LookupWindow(7010));
    ASSERT_NE(first, nullptr);
    auto* panel = dynamic_cast<wxTextPanel*>(LookupWindow(7032));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(first->GetLabel(), GetTextForKey("CUSTOM/SHOWONPAGENUM"));
    EXPECT_EQ(panel->GetTitleWindow()->GetLabel(), GetTextForKey("CUSTOM/SHOWONPAGE"));
    EXPECT_EQ(first->GetToolTipText(), GetTextForKey("CUSTOM/SHOWONPAGETIP"));
    // The pointers first and panel are kept from before, so the refresh has to relabel the same
    // windows. Going back to a sheet rule shows that the page wording does not stick.
    List(6661, 128);
    Refresh(MarkTool);
    EXPECT_EQ(first->GetLabel(), GetTextForKey("CUSTOM/SHOWONSHEETFIRST"));
    EXPECT_EQ(panel->GetTitleWindow()->GetLabel(), GetTextForKey("CUSTOM/SHOWONSHEET"));
    EXPECT_EQ(first->GetToolTipText(), GetTextForKey("CUSTOM/SHOWONSHEETTIP"));

    // The first sheet and the step are written apart.
    Number(6842, 3);
    // With 3 and 2 written, a later change of the start to 5 must leave the step at 2. Were the
    // two fields saved together from stale values, this is where it would show.
    Number(6851, 2);
    EXPECT_EQ(Mark(0).showFrom, 3);
    EXPECT_EQ(Mark(0).showStep, 2);
    Number(6842, 5);
    EXPECT_EQ(Mark(0).showFrom, 5);
    EXPECT_EQ(Mark(0).showStep, 2) << "the step is kept";
}

// The steps build on one another: X is reset first, then the title finds only Y left to reset,
// then the moving title clears the two step values. Each of them adds exactly one step however
// many marks or fields it changes.
TEST_F(MarkEditorEditsTest, DistanceAndMovingLabelsResetTheirValues)
{
    MakeMarks({2, 4});
    for (int i = 0; i < 2; ++i)
    {
        // The marks get different X distances, 5 and 6, and none of the values is 0, so each zero
        // found later must have been written by a command.
        Mark(i).offsetX = 5.0 + i;
        Mark(i).offsetY = 7.0;
        Mark(i).stepX = 1.5;
        Mark(i).stepY = 2.5;
    }
    const int start = Steps();
    // The X label: X of every selected mark, Y stays.
    Click(7004);
    EXPECT_EQ(Mark(0).offsetX, 0.0);
    EXPECT_EQ(Mark(1).offsetX, 0.0);
    // Y must survive a reset of X, otherwise the title below would have nothing to change and its
    // own step would be missing.
    EXPECT_EQ(Mark(1).offsetY, 7.0);
    EXPECT_EQ(Steps(), start + 1);
    // Again: nothing left to reset, no step.
    Click(7004);
    EXPECT_EQ(Steps(), start + 1);
    // The title resets both.
    Click(7406);
    EXPECT_EQ(Mark(0).offsetY, 0.0);
    EXPECT_EQ(Mark(1).offsetY, 0.0);
    EXPECT_EQ(Steps(), start + 2);
    // The moving title resets both steps.
    Click(7407);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Mark(i).stepX, 0.0);
        EXPECT_EQ(Mark(i).stepY, 0.0);
    }
    EXPECT_EQ(Steps(), start + 3);
    EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/CUSTOMMARK"));
}

// The colour dialog as the operator answers it.
struct ScriptedColourDialog
{
    // The state is static because Choose is a static function handed over by its address, with no
    // object that could carry the answer. It therefore lives on from one test to the next.
    static bool ok;
    static Barva answer;
    static int shown;
    // The answer is written to colour only on OK, so a caller that ignored the return value would
    // still see the old colour after a cancel. The listChanged pointer may be null and is set to
    // false whatever the answer is.
    static bool Choose(DataProstredi*, const wxString&, Barva& colour, bool* listChanged)
    {
        ++shown;
        if (listChanged)
            *listChanged = false;
        if (ok)
            colour = answer;
        return ok;
    }
    static void AddJobColour(DataProstredi*, const Barva&) {}
};
// The fixture resets only the counter for each test. A test that opens the dialog sets ok and
// answer itself before it does so.
bool ScriptedColourDialog::ok = false;
Barva ScriptedColourDialog::answer;
int ScriptedColourDialog::shown = 0;

// Puts the scripted dialog in place of the real one for the length of one test, so a colour slot
// can be used without a modal window waiting for an answer.
class MarkColourTest : public MarkEditorEditsTest
{
protected:
    // The initializer runs before the body, so saved holds the services that were in force before
    // SetMarkColourServices replaces them.
    MarkColourTest() : saved(GetMarkColourServices())
    {
        MarkColourServices scripted;
        scripted.chooseColour = &ScriptedColourDialog::Choose;
        scripted.addJobColour = &ScriptedColourDialog::AddJobColour;
        SetMarkColourServices(scripted);
        ScriptedColourDialog::shown = 0;
    }
    // This runs before the destructor of the base fixture, so the former services are back before
    // the page and the controller are torn down, and the next test does not meet the scripted
    // ones.
    ~MarkColourTest() override { SetMarkColourServices(saved); }
    MarkColourServices saved;
};

// A slot sets one of three plain states, and the three predicates are all checked for each case,
// so a colour that counts as black and registration at once would fail too.
TEST_F(MarkColourTest, ColourSlotsSetTheColourAndItsName)
{
    enum Expect
    {
        None,
        Black,
        Registration,
        Dialog
    };
    struct Case
    {
        int id;
        bool fill;
        Expect colour;
        const char* nameKey;
    };
    // A rectangle: fill slots 7793-7797, outline slots 7798-7802.
    const Case cases[] = {
        {7794, true, Black, "CUSTOM/BLACK"},
        {7795, true, Registration, "CUSTOM/REGISTRATION"},
        {7793, true, None, "CUSTOM/NOCOLOR"},
        {7799, false, Black, "CUSTOM/BLACK"},
        {7800, false, Registration, "CUSTOM/REGISTRATION"},
        {7798, false, None, "CUSTOM/NOOUTLINE"},
    };
    MakeMarks({2});
    CustomMark& mark = Mark(0);
    // Colours that none of the slots give.
    mark.fillColour = Barva(0.5, 0.0, 0.0, 0.0);
    mark.SetOutlineColour(Barva(0.0, 0.5, 0.0, 0.0));
    Refresh(MarkTool);
    // The mark is not made anew between the cases, so each starts from the colour the one before
    // has left. Neighbouring rows for the same half must therefore give different colours, or the
    // expected step would not come.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const int before = Steps();
        EXPECT_TRUE(Enabled(c.id));
        Check(c.id, true);
        EXPECT_EQ(Steps(), before + 1);
        const Barva colour = c.fill ? mark.GetFillColour() : mark.GetOutlineColour();
        EXPECT_EQ(colour.IsNone(), c.colour == None);
        EXPECT_EQ(colour.IsBlack(), c.colour == Black);
        EXPECT_EQ(colour.IsRegistration(), c.colour == Registration);
        Refresh(MarkTool);
        // The name of the fill stands in 7002 and that of the outline in 7003. It follows the mark
        // at the refresh, which is why it is read only after one.
        EXPECT_EQ(WrapText(c.fill ? 7002 : 7003), GetTextForKey(c.nameKey));
        // The same slot again changes nothing.
        Check(c.id, true);
        EXPECT_EQ(Steps(), before + 1);
    }
    // The slots in this table set their colour directly. If one of them opened the dialog, the
    // counter would no longer be 0.
    EXPECT_EQ(ScriptedColourDialog::shown, 0);
}

// The overprint flag belongs to the colour and moves along the chain: set on black, carried over
// to registration, lost with no colour. The checks follow that chain, so they cannot be reordered.
TEST_F(MarkColourTest, OverprintNeedsAColourAndKeepsIt)
{
    MakeMarks({2});
    CustomMark& mark = Mark(0);
    // The fill is cleared by command and not taken for granted in a fresh rectangle, so the
    // disabled overprint slot has a known reason.
    Check(7793, true);
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(7797)) << "no fill to print over";
    Check(7794, true);
    Refresh(MarkTool);
    ASSERT_TRUE(Enabled(7797));
    const int before = Steps();
    Check(7797, true);
    EXPECT_TRUE(mark.GetFillColour().overprint);
    // Switching the overprint on must keep the colour, so black is checked again beside the flag.
    EXPECT_TRUE(mark.GetFillColour().IsBlack());
    EXPECT_EQ(Steps(), before + 1);
    // Registration keeps the overprint the fill had.
    Check(7795, true);
    EXPECT_TRUE(mark.GetFillColour().IsRegistration());
    EXPECT_TRUE(mark.GetFillColour().overprint);
    // No colour drops it, and the slot goes disabled again.
    Check(7793, true);
    EXPECT_FALSE(mark.GetFillColour().overprint);
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(7797));
}

// The same slot is used for a cancel and for an OK, and then for a white outline and a spot
// colour, to see both the stored colour and the name the page gives it.
TEST_F(MarkColourTest, TheColourDialogAnsweredOkAndCancel)
{
    MakeMarks({2});
    CustomMark& mark = Mark(0);
    // The fill starts as black because the answer given below is not black. If a cancelled dialog
    // still wrote its answer, IsBlack would fail.
    Check(7794, true);
    Refresh(MarkTool);

    ScriptedColourDialog::ok = false;
    ScriptedColourDialog::answer = Barva(0.2, 0.4, 0.0, 0.1);
    int before = Steps();
    Check(7796, true);
    EXPECT_EQ(ScriptedColourDialog::shown, 1);
    EXPECT_TRUE(mark.GetFillColour().IsBlack()) << "cancelled: the colour stays";
    EXPECT_EQ(Steps(), before);

    ScriptedColourDialog::ok = true;
    Check(7796, true);
    // The counter goes to 2, so the dialog opened both times, and the step count still starts from
    // before the cancel. Two openings thus leave one undo step.
    EXPECT_EQ(ScriptedColourDialog::shown, 2);
    const CmykValues cmyk = mark.GetFillColour().GetCMYK();
    EXPECT_NEAR(cmyk.c, 0.2, 1e-9);
    EXPECT_NEAR(cmyk.m, 0.4, 1e-9);
    EXPECT_NEAR(cmyk.k, 0.1, 1e-9);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_EQ(WrapText(7002), GetTextForKey("CUSTOM/CUSTOMCOLOR"));

    // White is named as white.
    ScriptedColourDialog::answer = Barva(0.0, 0.0, 0.0, 0.0);
    // This is the dialog slot of the outline. The outline slots follow the fill slots in the same
    // order, five ids higher: 7796 + 5 = 7801. The name is therefore read from 7003.
    Check(7801, true);
    Refresh(MarkTool);
    EXPECT_EQ(WrapText(7003), GetTextForKey("CUSTOM/CUSTOMWHITE"));

    // A spot colour is named by its own name.
    ScriptedColourDialog::answer = Barva(wxS("Gold"), 0.0, 0.2, 0.8, 0.1, 1.0);
    Check(7796, true);
    EXPECT_EQ(mark.GetFillColour().GetName(), wxS("Gold"));
    Refresh(MarkTool);
    EXPECT_EQ(WrapText(7002), wxS("Gold"));
}

TEST_F(MarkEditorEditsTest, ColourSlotsNeedOneMark)
{
    struct Case
    {
        const char* name;
        std::vector<int> kinds;
        bool selected;
        bool slots;
    };
    const Case cases[] = {
        {"no mark selected", {2}, false, false},
        {"one rectangle", {2}, true, true},
        {"two marks", {2, 4}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks(c.kinds);
        // Deselect(-1) drops the whole selection. The mark still exists, so the slots must go by
        // what is selected and not by what the job holds.
        if (!c.selected)
            Marks().Deselect(-1);
        Refresh(MarkTool);
        // The overprint slot 7797 is left out because it also needs a fill colour and would not
        // follow the selection alone.
        for (int id : {7793, 7794, 7795, 7796})
            EXPECT_EQ(Enabled(id), c.slots) << id;
    }
}

// Lines and crosses show the white margin box with its label, and the other kinds in the table
// show the line-behind box with its label. The two rows exclude each other, while the line width
// field 7813 shows for all six kinds.
TEST_F(MarkEditorEditsTest, LineRowsByKind)
{
    struct Case
    {
        const char* name;
        int kind;
        bool whiteMargin; // 6518 shown
        bool lineBehind;  // 6523 shown
    };
    const Case cases[] = {
        {"rectangle", 2, false, true}, {"ellipse", 4, false, true},  {"line", 8, true, false},
        {"cross", 16, true, false},    {"number", 128, false, true}, {"text", 256, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks({c.kind});
        Refresh(MarkTool);
        EXPECT_TRUE(Shown(7813));
        EXPECT_EQ(Shown(6518), c.whiteMargin);
        EXPECT_EQ(Shown(7008), c.whiteMargin);
        EXPECT_EQ(Shown(6523), c.lineBehind);
        EXPECT_EQ(Shown(7012), c.lineBehind);
    }

    // The white margin of a line goes on and off in one step each.
    MakeMarks({8});
    int before = Steps();
    const bool margin = Checked(6518);
    Check(6518, !margin);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_EQ(Checked(6518), !margin);

    // The line behind the fill needs a line width and a fill colour.
    MakeMarks({2});
    Check(7793, true);
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6523)) << "no fill";
    Check(7794, true);
    // The fill is black by now, so a width of 0 is the one reason left for the disabled box. Each
    // of the two conditions is seen to fail alone before both are met.
    Number(7813, 0.0);
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6523)) << "no line width";
    before = Steps();
    Number(7813, 2.0);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_TRUE(Enabled(6523));
    EXPECT_DOUBLE_EQ(FieldValue(7813), 2.0);
    Check(6523, true);
    Refresh(MarkTool);
    EXPECT_TRUE(Checked(6523));
}

// The first size row is named by what it measures. A line has a length whichever way it runs, a
// strip follows its rotation, where 1 and 3 stand it up and 0 and 2 lay it down, and a turned PDF
// keeps its width.
TEST_F(MarkEditorEditsTest, SizeRowsAreLabelledByKindAndDirection)
{
    struct Case
    {
        const char* name;
        int kind;
        int subkind;
        int rotation;
        const char* firstRow;
    };
    const Case cases[] = {
        {"rectangle", 2, 0, 0, "CUSTOM/WIDTH"},
        {"horizontal line", 8, 0, 0, "CUSTOM/LENGTH"},
        {"vertical line", 8, CustomMark::SubkindVertical, 0, "CUSTOM/LENGTH"},
        {"strip lying", 512, 0, 0, "CUSTOM/WIDTH"},
        {"strip standing", 512, 0, 1, "CUSTOM/HEIGHT"},
        {"strip standing the other way", 512, 0, 3, "CUSTOM/HEIGHT"},
        {"strip upside down", 512, 0, 2, "CUSTOM/WIDTH"},
        {"PDF turned", 64, 0, 1, "CUSTOM/WIDTH"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks({c.kind});
        // Both fields are written before the refresh, because the label is chosen there.
        Mark(0).subkind = c.subkind;
        Mark(0).rotation = c.rotation;
        Refresh(MarkTool);
        auto* label = dynamic_cast<wxStaticText*>(LookupWindow(7000));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), GetTextForKey(c.firstRow));
    }
}

TEST_F(MarkEditorEditsTest, BackgroundBoxShowsAMixedSelection)
{
    MakeMarks({2, 4});
    // Only the second mark gets the flag, so the selection is mixed from the start and the command
    // below has just one mark left to change.
    Mark(1).onBackground = true;
    Refresh(MarkTool);
    auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(6519));
    ASSERT_NE(box, nullptr);
    // The undetermined state can be read only from a box created with a third state, so the test
    // stops here if it has two.
    ASSERT_TRUE(box->Is3State());
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);

    // Set for both: one step, the box checked.
    const int before = Steps();
    Check(6519, true);
    EXPECT_EQ(Steps(), before + 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Mark(i).onBackground) << i;
    Refresh(MarkTool);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_CHECKED);

    // One mark of the two: its own state.
    Marks().SelectMark(0, false, false);
    // This leaves the first mark off and the second on, the same mixture as at the start, so
    // selecting both must bring the undetermined state back.
    Check(6519, false);
    Refresh(MarkTool);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNCHECKED);
    Marks().SelectAll();
    Refresh(MarkTool);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
}

TEST_F(MarkEditorEditsTest, SizeFollowingTheFrameDisablesTheSizeFields)
{
    MakeMarks({2});
    Refresh(MarkTool);
    EXPECT_TRUE(Enabled(6773));
    EXPECT_TRUE(Enabled(6774));
    EXPECT_FALSE(Enabled(6746)) << "a rectangle has no natural size";
    // The label beside the box switches it.
    int before = Steps();
    EXPECT_TRUE(Press(7013));
    // The label has to act like the box itself: the stored flag changes at once, in one step, and
    // the box and the size fields follow at the refresh.
    EXPECT_TRUE(Mark(0).sizedToFrame);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_TRUE(Checked(6520));
    EXPECT_FALSE(Enabled(6773));
    EXPECT_FALSE(Enabled(6774));
    Check(6520, false);
    EXPECT_FALSE(Mark(0).sizedToFrame);
    Refresh(MarkTool);
    EXPECT_TRUE(Enabled(6773));
}

// Two kinds of imposition times three sizes of selection make six passes over the same table. A
// row gives the expected state for no, one and two selected marks, and backSide overrides it when
// the imposition is one-sided.
TEST_F(MarkEditorEditsTest, EnabledStatesByTheSelectionAndTheSides)
{
    // Number marks shown on both sides: none, one and two selected.
    enum : int
    {
        Off = 0,
        On = 1,
        Hidden = 2 // the row does not show: its state is not read
    };
    // As an example, 6874 reads Off, On, On, true: with one mark selected it is enabled on a
    // two-sided imposition and disabled on a one-sided one. The rows for 6506 and 6507 stay Off
    // because these marks lie on the sheet.
    struct Case
    {
        int id;
        int none, one, several;
        bool backSide; // off on a one-sided imposition
    };
    const Case cases[] = {
        {6869, Off, On, On, false},     {6871, Off, On, On, false},
        {6870, Off, On, On, false},     {6872, Off, On, On, false},
        {6874, Off, On, On, true},      {6661, Off, On, On, false},
        {6769, Off, On, On, false},     {6770, Off, On, On, false},
        {6519, Off, On, On, false},     {6505, Off, On, On, false},
        {6506, Off, Off, Off, false},   {6507, Off, Off, Off, false},
        {6747, On, On, On, false},      {6668, On, On, On, false},
        {7794, Hidden, On, Off, false}, {7796, Hidden, On, Off, false},
        {6509, Hidden, On, Off, true},  {6517, Hidden, On, Off, true},
        {6986, Hidden, On, Off, true},  {6840, Hidden, Off, Off, false},
    };
    for (const bool oneSided : {false, true})
    {
        for (int selected = 0; selected <= 2; ++selected)
        {
            SCOPED_TRACE(testing::Message()
                         << (oneSided ? "one-sided, " : "two-sided, ") << selected << " selected");
            // The flag belongs to the open job and must be set before the refresh that reads it.
            // It is put back after the loops.
            Current().onesided = oneSided;
            MakeMarks({128, 128});
            for (int i = 0; i < 2; ++i)
            {
                ShowOn(Mark(i), 3u | CustomMark::ShowEverySheet);
                // The digits field 6840 waits for leading zeros, so this fixes its expected state
                // as Off instead of leaving it to a fresh mark's default.
                Mark(i).leadingZeros = false;
            }
            if (selected == 0)
                Marks().Deselect(-1);
            else if (selected == 1)
                Marks().SelectMark(1, false, false);
            Refresh(MarkTool);
            for (const Case& c : cases)
            {
                int expected = selected == 0 ? c.none : selected == 1 ? c.one : c.several;
                // Hidden rows are dealt with before the one-sided override. In the other order a
                // back-side row such as 6509 would turn from Hidden to Off, and its state would be
                // read although it does not show.
                if (expected == Hidden)
                {
                    EXPECT_FALSE(Shown(c.id)) << c.id;
                    continue;
                }
                if (oneSided && c.backSide)
                    expected = Off;
                EXPECT_EQ(Enabled(c.id), expected == On) << c.id;
            }
        }
    }
    Current().onesided = false;
}

// A single mark on the every-n-th rule that starts too late gets the warning 7605, which points at
// its start. With several marks the plain warning 7604 comes as soon as one is not on this sheet,
// and never both together.
TEST_F(MarkEditorEditsTest, NotOnThisSheetWarnings)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> showOn; // per mark, sides included; all selected
        int from;                     // first sheet of the every-n-th rule
        bool plainWarning;            // 7604
        bool stepWarning;             // 7605
    };
    // The job has one sheet: the first, and the last.
    const Case cases[] = {
        {"every sheet", {3u | CustomMark::ShowEverySheet}, 1, false, false},
        {"every n-th from this sheet", {3u | CustomMark::ShowEveryNth}, 1, false, false},
        {"every n-th from the second sheet", {3u | CustomMark::ShowEveryNth}, 2, false, true},
        {"two marks, one from the second sheet",
         {3u | CustomMark::ShowEverySheet, 3u | CustomMark::ShowEveryNth},
         2,
         true,
         false},
        {"two marks on this sheet",
         {3u | CustomMark::ShowEverySheet, 3u | CustomMark::ShowFirstSheet},
         1,
         false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The parentheses make as many entries of kind 2 as there are rules, so three rules would
        // give three rectangles. Braces would mean a list of the two numbers.
        MakeMarks(std::vector<int>(c.showOn.size(), 2));
        for (size_t i = 0; i < c.showOn.size(); ++i)
        {
            ShowOn(Mark(static_cast<int>(i)), c.showOn[i]);
            Mark(static_cast<int>(i)).showFrom = c.from;
            // With a step of 1 the every-n-th rule covers each sheet from showFrom on, so the
            // start alone decides: 1 reaches the job's only sheet and 2 misses it.
            Mark(static_cast<int>(i)).showStep = 1;
        }
        Refresh(MarkTool);
        EXPECT_EQ(Shown(7604), c.plainWarning);
        EXPECT_EQ(Shown(7605), c.stepWarning);
    }
}

TEST_F(MarkEditorEditsTest, MissingPdfFileShowsItsWarning)
{
    // An empty file is enough here, because the warning asks only whether the file is there. The
    // inner block closes it before the page looks for it.
    const wxString present = folder + "present.pdf";
    {
        wxFile file(present, wxFile::write);
        ASSERT_TRUE(file.IsOpened());
    }
    MakeMarks({64});
    // The test never creates this file. The path is written into the mark directly, so the warning
    // has to come from the refresh and not from a file dialog or an import.
    Mark(0).GetPdfPage().SetFilePath(folder + "gone.pdf");
    Refresh(MarkTool);
    EXPECT_TRUE(Shown(7552));
    EXPECT_EQ(LookupWindow(7552)->GetToolTipText(), GetTextForKey("CUSTOM/CUSTOMFILENOTFOUND"));
    Mark(0).GetPdfPage().SetFilePath(present);
    Refresh(MarkTool);
    EXPECT_FALSE(Shown(7552));
    // No file named at all: nothing is missing.
    MakeMarks({64});
    Refresh(MarkTool);
    EXPECT_FALSE(Shown(7552));
}

TEST_F(MarkEditorEditsTest, BookletToggleShowsTheAlternationOfTheMarks)
{
    // The toggle's state is kept only while its palette is on screen.
    bar->Show();
    Current().impotype = 1;
    Current().subtype = 0;
    MakeMarks({2, 4});
    // The toggle shows only for marks on positions, so without this command the ASSERT on Shown
    // below would stop the test.
    Check(6870, true);
    Refresh(MarkTool);
    auto* toggle = dynamic_cast<wxBitmapToggleButton*>(LookupWindow(6512));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(Shown(6512)) << "marks on positions of a booklet";

    struct Case
    {
        const char* name;
        bool first;
        bool second;
        bool pressed;
        const char* tipKey;
    };
    // The toggle looks the same, not pressed, for off and for mixed. The second line of the tool
    // tip is what tells the operator which of the two it is, so the tip is compared in full.
    const Case cases[] = {
        {"off", false, false, false, "CUSTOM/ALIGNONBOKLETINACTIVETIP"},
        {"on", true, true, true, "CUSTOM/ALIGNONBOKLETACTIVETIP"},
        {"mixed", true, false, false, "CUSTOM/ALIGNONBOKLETDIFFERENTTIP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mark(0).alignOnBooklet = c.first;
        Mark(1).alignOnBooklet = c.second;
        Refresh(MarkTool);
        EXPECT_EQ(toggle->GetValue(), c.pressed);
        EXPECT_EQ(toggle->GetToolTipText(),
                  GetTextForKey("CUSTOM/ALIGNONBOKLETTIP") + "\n" + GetTextForKey(c.tipKey));
    }

    // Pressed: both marks alternate, in one step.
    const int before = Steps();
    Check(6512, true);
    EXPECT_TRUE(Mark(0).alignOnBooklet);
    EXPECT_TRUE(Mark(1).alignOnBooklet);
    EXPECT_EQ(Steps(), before + 1);

    // On the sheet there is nothing to alternate: the toggle goes.
    Check(6869, true);
    Refresh(MarkTool);
    EXPECT_FALSE(Shown(6512));
    // The imposition type belongs to the open job, so it is put back for whatever uses the job
    // afterwards.
    Current().impotype = 0;
}

TEST_F(MarkEditorEditsTest, NaturalSizeIsOfferedForAScaledPdf)
{
    struct Case
    {
        double scale;
        bool offered;
    };
    // The scale differs from 1 by more than 0.0001.
    const Case cases[] = {{1.0, false}, {1.00005, false}, {1.0002, true}, {0.5, true}, {2.0, true}};
    // 1.00005 is off by 0.00005 and still counts as natural size, while 1.0002 is off by 0.0002
    // and does not. The difference counts in both directions, as 0.5 and 2.0 show.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        MakeMarks({64});
        Mark(0).GetPdfPage().scale = c.scale;
        Refresh(MarkTool);
        EXPECT_EQ(Enabled(6746), c.offered);
    }
    // Not for two marks: the size is one mark's.
    MakeMarks({64, 64});
    // Either mark alone would be offered its natural size at a scale of 2, so the number of
    // selected marks is the only reason for the disabled button.
    Mark(0).GetPdfPage().scale = 2.0;
    Mark(1).GetPdfPage().scale = 2.0;
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6746));
}

// The list of modes shows a row only when the selected marks agree on it. The test sets the modes
// by hand for the display and then sends the command to see that it reaches both marks.
TEST_F(MarkEditorEditsTest, MovingModeListAndMovingToggle)
{
    // Marks shown, as while the custom-mark tool is in use.
    Current().GetKrizky().markson = true;
    Current().GetKrizky().custmarkson = true;
    MakeMarks({2, 4});
    Check(6505, true);
    // Both marks must be moving before the cases start, because the cases change only the mode and
    // expect the list to be on screen throughout.
    ASSERT_TRUE(Mark(0).stepping && Mark(1).stepping);
    Refresh(MarkTool);
    auto* mode = dynamic_cast<wxVComboCtrl*>(LookupWindow(6667));
    ASSERT_NE(mode, nullptr);
    struct Case
    {
        int first;
        int second;
        int shown; // the row shown; -1 none
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {0, 1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
        Mark(0).stepMode = c.first;
        Mark(1).stepMode = c.second;
        Refresh(MarkTool);
        ASSERT_TRUE(Shown(6667));
        EXPECT_EQ(mode->GetSelection(), c.shown);
    }
    // Chosen: every selected mark takes it, in one step.
    const int before = Steps();
    // The last case left the modes 0 and 1, so only the first mark changes here. The command still
    // has to write one step and leave both marks at 1.
    mark_editor_test::Choose(6667, 1);
    EXPECT_EQ(Mark(0).stepMode, 1);
    EXPECT_EQ(Mark(1).stepMode, 1);
    EXPECT_EQ(Steps(), before + 1);

    // A single strip never moves; a strip among other marks may.
    MakeMarks({512});
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6505));
    MakeMarks({512, 2});
    Refresh(MarkTool);
    EXPECT_TRUE(Enabled(6505));
}

// Each kind goes through three states: shown on both sides, on the front only, and on both sides
// of a one-sided imposition. The boxes may be enabled in the first of them alone.
TEST_F(MarkEditorEditsTest, BackSideBoxesNeedTheBackAndATwoSidedImposition)
{
    struct Case
    {
        int kind;
        std::vector<int> ids; // the back-side boxes of the kind's block
    };
    // 6521 and 6522 need variable content as well: left to their own rows.
    const Case cases[] = {
        {128, {6509, 6517}}, {256, {6510}}, {32, {6514, 6516}}, {512, {6514}}, {64, {6513, 6515}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Current().onesided = false;
        MakeMarks({c.kind});
        ShowOn(Mark(0), CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet);
        Refresh(MarkTool);
        for (int id : c.ids)
            EXPECT_TRUE(Enabled(id)) << id << " on both sides";
        ShowOn(Mark(0), CustomMark::ShowFront | CustomMark::ShowEverySheet);
        Refresh(MarkTool);
        for (int id : c.ids)
            EXPECT_FALSE(Enabled(id)) << id << " on the front only";
        // The back side comes back before the imposition turns one-sided. If it stayed off, the
        // boxes would be disabled for the earlier reason and the last check would prove nothing.
        ShowOn(Mark(0), CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet);
        Current().onesided = true;
        Refresh(MarkTool);
        for (int id : c.ids)
            EXPECT_FALSE(Enabled(id)) << id << " one-sided";
    }
    Current().onesided = false;
}

// A number mark with the numbering state of a case.
struct NumberState
{
    // The tables fill this in braces, so the order of the fields matters: {10, 5000000, 4} starts
    // at 10, ends at 5000000 and goes up by 4.
    int from;
    int to;
    int step;
};

// The span is 500000 times the increment, and the larger number is the one that gives way. Rising
// from 10 by 4, the end is cut to 10 + 2000000 = 2000010. Falling by 3 to an end of 10, the start
// is cut to 10 + 1500000 = 1500010. The smaller number stays as it was typed or stored.
TEST_F(MarkEditorEditsTest, NumberingFieldsKeepTheRunWithinItsLimits)
{
    struct Case
    {
        const char* name;
        NumberState before;
        int id;
        double value;
        NumberState after;
    };
    // The run spans at most 500000 steps; no number lies above 2147483632.
    const Case cases[] = {
        {"start lowers a far end", {1, 2000000, 1}, 6838, 100, {100, 500100, 1}},
        {"start within the span", {1, 400000, 1}, 6838, 100, {100, 400000, 1}},
        {"end cut to the span", {1, 100, 1}, 6839, 3000000, {1, 500001, 1}},
        {"increment cuts the end", {10, 5000000, 1}, 6841, 4, {10, 2000010, 4}},
        {"falling: start cut above the end", {1, 10, -3}, 6838, 2000000, {1500010, 10, -3}},
        {"falling: end pulls the start down", {2000000, 10, -2}, 6839, 5, {1000005, 5, -2}},
        {"falling increment cuts the start", {3000000, 10, 1}, 6841, -4, {2000010, 10, -4}},
        // Near the largest numbers: the span's reach passes the cap, which
        // lowers nothing.
        {"large start, large increment",
         {1, 2147483000, 10000},
         6838,
         2000000000,
         {2000000000, 2147483000, 10000}},
        {"large increment",
         {2000000000, 2147483000, 1},
         6841,
         536870911,
         {2000000000, 2147483000, 536870911}},
        {"large end",
         {2000000000, 2100000000, 10000},
         6839,
         2147483632,
         {2000000000, 2147483632, 10000}},
        {"falling at the top",
         {2147483632, 2147000000, -10000},
         6839,
         2147000001,
         {2147483632, 2147000001, -10000}},
        {"falling increment at the top",
         {2147483632, 1000, 1},
         6841,
         -536870911,
         {2147483632, 1000, -536870911}},
    };
    // In the large rows the reach does not fit in 32 bits: 2000000000 + 500000 * 10000 is
    // 7000000000. If that sum wrapped round, the end would be cut to a wrong number, so these rows
    // expect the run to stay as given apart from the typed field.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks({128});
        CustomMark& mark = Mark(0);
        // The fields are written directly, so a run may start out wider than the limit, as with 1
        // to 2000000. Nothing corrects it until the command under test does.
        mark.numberFrom = c.before.from;
        mark.numberTo = c.before.to;
        mark.numberStep = c.before.step;
        mark.numberPerSheet = true;
        const int before = Steps();
        Number(c.id, c.value);
        EXPECT_EQ(mark.numberFrom, c.after.from);
        EXPECT_EQ(mark.numberTo, c.after.to);
        EXPECT_EQ(mark.numberStep, c.after.step);
        EXPECT_TRUE(mark.numberPerSheet);
        // One command may change two fields, the typed one and the one cut to the span, and both
        // belong to the same undo step.
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/CUSTOMMARK"));
    }
}

// The increment is raised, the start moved twice and the increment lowered again, all with the end
// off. The kept end must be cut at once by each command that needs it, so that switching it on has
// nothing left to correct.
TEST_F(MarkEditorEditsTest, AnEndSwitchedOffStillKeepsTheRunWithinItsLimit)
{
    // The end number is kept while the end is off, and comes back when it is
    // switched on: the start and the increment keep it within the span.
    MakeMarks({128});
    CustomMark& mark = Mark(0);
    mark.numberFrom = 10;
    mark.numberTo = 5000000;
    mark.numberStep = 1;
    mark.numberPerSheet = false;
    Number(6841, 4);
    EXPECT_EQ(mark.numberStep, 4);
    // From 10 in steps of 4 the run reaches 10 + 500000 * 4 = 2000010, so the kept 5000000 is
    // lowered to that.
    EXPECT_EQ(mark.numberTo, 2000010);
    Number(6838, 100);
    EXPECT_EQ(mark.numberTo, 2000010) << "within 500000 steps of 4 from 100";
    Number(6838, 1000000);
    // The reach is now 1000000 + 2000000 = 3000000. The end lies below it and stays, and it is not
    // raised again towards the 5000000 it once had.
    EXPECT_EQ(mark.numberTo, 2000010);
    Number(6841, 1);
    // With an increment of 1 the reach shrinks to 1000000 + 500000 = 1500000, which cuts the kept
    // end a second time.
    EXPECT_EQ(mark.numberTo, 1500000);
    Check(6511, true);
    EXPECT_TRUE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 1500000);
}

TEST_F(MarkEditorEditsTest, EndNumberSwitchedByTypingAndByItsBox)
{
    MakeMarks({128});
    CustomMark& mark = Mark(0);
    // A fresh mark's end switched on: end 100, increment 1.
    mark.numberPerSheet = false;
    // Both values are cleared by hand, since the defaults of 100 and 1 are expected only where
    // there is nothing to keep. Further down an end of 40 survives being switched off and on.
    mark.numberTo = 0;
    mark.numberStep = 0;
    Refresh(MarkTool);
    EXPECT_FALSE(Checked(6511));
    Check(6511, true);
    EXPECT_TRUE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 100);
    EXPECT_EQ(mark.numberStep, 1);
    Refresh(MarkTool);
    EXPECT_TRUE(Checked(6511));
    EXPECT_DOUBLE_EQ(FieldValue(6839), 100.0);
    EXPECT_DOUBLE_EQ(FieldValue(6841), 1.0);

    // Typing 0 switches the end off and keeps the number.
    Number(6839, 40);
    // The count is taken after 40 was typed, so the step below belongs to the typed 0 alone.
    int before = Steps();
    Number(6839, 0);
    EXPECT_FALSE(mark.numberPerSheet);
    // The typed 0 acts as a switch and is not stored. If it were, switching the end on again would
    // bring back the default of 100 and not 40.
    EXPECT_EQ(mark.numberTo, 40);
    EXPECT_EQ(Steps(), before + 1);
    Refresh(MarkTool);
    EXPECT_FALSE(Checked(6511));

    // Switched on again by its label: the kept end comes back.
    before = Steps();
    EXPECT_TRUE(Press(6998));
    EXPECT_TRUE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 40);
    EXPECT_EQ(Steps(), before + 1);

    // Typing an end switches it on and makes an increment of 0 one.
    Check(6511, false);
    // The increment is cleared while the end is off. A run with an increment of 0 would never
    // reach its end, so typing one has to repair it along with switching the end on.
    mark.numberStep = 0;
    Number(6839, 70);
    EXPECT_TRUE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 70);
    EXPECT_EQ(mark.numberStep, 1);
}

// A mark shown on the first or the last sheet only is moved to the every-sheet rule when it gets
// an end number, while the first-of-group rule stays. The sides are kept in all three cases.
TEST_F(MarkEditorEditsTest, AnEndTurnsAFirstOrLastSheetNumberIntoEverySheet)
{
    struct Case
    {
        uint32_t showOn;
        uint32_t after;
    };
    const Case cases[] = {
        {CustomMark::ShowFront | CustomMark::ShowFirstSheet,
         CustomMark::ShowFront | CustomMark::ShowEverySheet},
        {CustomMark::ShowBack | CustomMark::ShowLastSheet,
         CustomMark::ShowBack | CustomMark::ShowEverySheet},
        {3u | CustomMark::ShowFirstOfGroup, 3u | CustomMark::ShowFirstOfGroup},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showOn);
        MakeMarks({128});
        ShowOn(Mark(0), c.showOn);
        Mark(0).numberPerSheet = false;
        Number(6839, 50);
        // The mask takes the two side bits together with the bits of the sheet rules, so one
        // comparison covers both. Other bits of the flags, such as 256, are left out of it.
        EXPECT_EQ(Mark(0).GetShowOn() & 0x2FFu, c.after);
        EXPECT_EQ(Mark(0).numberTo, 50);
    }
}

TEST_F(MarkEditorEditsTest, DigitsWaitForLeadingZerosAndTheLabelsToggleTheirBoxes)
{
    MakeMarks({128});
    CustomMark& mark = Mark(0);
    // The mark shows on both sides because the label 6986 and its box 6517 are disabled without a
    // back side.
    ShowOn(mark, 3u | CustomMark::ShowEverySheet);
    mark.leadingZeros = false;
    Refresh(MarkTool);
    EXPECT_FALSE(Enabled(6840));
    EXPECT_FALSE(Enabled(6982));

    struct Case
    {
        int label;
        int box;
        std::function<bool(const CustomMark&)> state;
    };
    const Case cases[] = {
        {6999, 6508, [](const CustomMark& m) { return m.leadingZeros; }},
        {6998, 6511, [](const CustomMark& m) { return m.numberPerSheet; }},
        {6986, 6517, [](const CustomMark& m) { return m.GetSameNumberOnBack(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The expected state is the opposite of the one found, so the test does not depend on how
        // a fresh mark has these flags set.
        const bool was = c.state(mark);
        const int before = Steps();
        EXPECT_TRUE(Press(c.label));
        EXPECT_NE(c.state(mark), was);
        EXPECT_EQ(Steps(), before + 1);
        Refresh(MarkTool);
        EXPECT_EQ(Checked(c.box), !was);
    }
    // This holds because the first case above turned leading zeros from off to on and the later
    // ones do not touch them.
    EXPECT_TRUE(Enabled(6840)) << "leading zeros on";
    EXPECT_TRUE(Enabled(6982));
    Number(6840, 6);
    EXPECT_EQ(mark.numberDigits, 6);

    // The repeat count is written only when it differs.
    int before = Steps();
    Number(6849, 3);
    EXPECT_EQ(mark.GetNumberRepeat(), 3);
    EXPECT_EQ(Steps(), before + 1);
    Number(6849, 3);
    EXPECT_EQ(Steps(), before + 1);
}

// The source radios decide which rows can be edited: a static value opens the editor, a file name
// opens the list of name parts, and a data field opens neither. The number of characters is wanted
// only for the beginning or the end of the name.
TEST_F(MarkEditorEditsTest, BarcodeValueSourcesEnableTheirRows)
{
    MakeMarks({1024});
    CustomMark& mark = Mark(0);
    ASSERT_NE(mark.GetBarcode(), nullptr);
    Refresh(MarkTool);
    auto* notebook = dynamic_cast<wxNotebook*>(LookupWindow(7582));
    ASSERT_NE(notebook, nullptr);
    notebook->SetSelection(0);

    struct Case
    {
        const char* name;
        int source;   // radio
        // With -1 the list is not sent a choice, because for that source it is disabled.
        int namePart; // -1: not chosen
        bool editor;  // 7403 and 6735
        bool namePartList;
        bool characters;
    };
    const Case cases[] = {
        {"static value", 6886, -1, true, false, false},
        {"whole file name", 6887, 0, false, true, false},
        {"beginning of the name", 6887, 1, false, true, true},
        {"end of the name", 6887, 2, false, true, true},
        {"data field", 6888, -1, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // In the second and third file-name rows the source is already chosen, so only the part of
        // the name changes there. The rows therefore depend on being run in this order only for
        // the state they start from, not for what they expect.
        Check(c.source, true);
        if (c.namePart >= 0)
            List(6669, c.namePart);
        Refresh(MarkTool);
        auto* radio = dynamic_cast<wxRadioButton*>(LookupWindow(c.source));
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->GetValue());
        EXPECT_EQ(Enabled(7403), c.editor);
        EXPECT_EQ(Enabled(6735), c.editor);
        EXPECT_EQ(Enabled(6669), c.namePartList);
        EXPECT_EQ(Enabled(6843), c.characters);
        EXPECT_EQ(Enabled(7009), c.characters);
    }
}

TEST_F(MarkEditorEditsTest, DataTheEncoderChangedShowsItsWarning)
{
    MakeMarks({1024});
    ASSERT_NE(Mark(0).GetBarcode(), nullptr);
    const wxString change = GetTextForKey("CUSTOM/BARCODEDATAREPLACED");
    // The warning is put into the barcode by hand, so the refresh has to show the list it finds
    // there, in the message and in the tool tip of the icon alike.
    Mark(0).GetBarcode()->warnings = {change};
    Refresh(MarkTool);
    auto* message = dynamic_cast<wxStaticText*>(LookupWindow(7551));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetLabel(), change);
    EXPECT_TRUE(Shown(7550));
    EXPECT_EQ(LookupWindow(7550)->GetToolTipText(), change);

    Mark(0).GetBarcode()->warnings.clear();
    Refresh(MarkTool);
    // The same text window is looked at again: it must be emptied and its icon hidden, or the
    // message would outlive the data it spoke of.
    EXPECT_TRUE(message->GetLabel().empty());
    EXPECT_FALSE(Shown(7550));
}

TEST_F(MarkEditorEditsTest, SymbologyListSelectsTheMarksCode)
{
    MakeMarks({1024});
    Refresh(MarkTool);
    auto* notebook = dynamic_cast<wxNotebook*>(LookupWindow(7582));
    auto* symbology = dynamic_cast<wxChoice*>(LookupWindow(6670));
    ASSERT_TRUE(notebook && symbology);
    notebook->SetSelection(1);
    // With an empty list the loop below would not run and the test would pass without having
    // checked a thing.
    ASSERT_GT(symbology->GetCount(), 2u);
    // Every item chosen by the operator: the mark takes the item's code in
    // one step, and the refresh finds the item again by that code.
    for (unsigned pick = 0; pick < symbology->GetCount(); ++pick)
    {
        // Each item carries its code as a client object, because the row number and the code need
        // not be equal. The mark is compared with the code and the list with the row.
        auto* code = dynamic_cast<DataComboIndex*>(symbology->GetClientObject(pick));
        ASSERT_NE(code, nullptr);
        SCOPED_TRACE(symbology->GetString(pick));
        // The row must be read before SetSelection moves it. If the mark already has the code of
        // the row picked, the command changes nothing and no step is expected, for example when
        // row 0 is shown at the first pick.
        const int shown = symbology->GetSelection();
        symbology->SetSelection(static_cast<int>(pick));
        // SetSelection sends no event in wxWidgets, so the one an operator's choice would cause is
        // built by hand and passed to the control's handler.
        wxCommandEvent chosen(wxEVT_CHOICE, 6670);
        chosen.SetInt(static_cast<int>(pick));
        chosen.SetEventObject(symbology);
        const int before = Steps();
        symbology->GetEventHandler()->ProcessEvent(chosen);
        ASSERT_NE(Mark(0).GetBarcode(), nullptr);
        EXPECT_EQ(Mark(0).GetBarcode()->GetSymbology(), code->index);
        EXPECT_EQ(Steps(), before + (static_cast<int>(pick) == shown ? 0 : 1));
        Refresh(MarkTool);
        EXPECT_EQ(symbology->GetSelection(), static_cast<int>(pick));
    }
}

// One command of the page, its effect, and on which marks it acts.
struct CommandCase
{
    const char* name;
    std::vector<int> kinds; // all selected
    enum Kind
    {
        CheckOn,
        Value,
        Button
    } how;
    int id;
    // Used by the Value commands only. The rows for boxes and buttons give 0 to fill the place.
    double value;
    // The effect on one mark: true when the mark shows it.
    std::function<bool(const CustomMark&)> done;
    // One entry for each mark of the row, in the order of kinds, since the check after the command
    // runs over this list.
    std::vector<bool> reached; // per mark
    // Brings a mark to a state the command changes; none: as made.
    std::function<void(CustomMark&)> prepare = nullptr;
};

// The marks keep the half turn on the back in mirrorOnBack and the mirror
// on the back in turnOnBack (the names of the stored fields).
bool TurnedOnBack(const CustomMark& m)
{
    return m.mirrorOnBack;
}
bool MirroredOnBack(const CustomMark& m)
{
    return m.turnOnBack;
}

// Every row runs the same way: make the marks, bring them to a state without the effect, send the
// command, then send it again. The first run must give one step and the effect, the second no
// step.
TEST_F(MarkEditorEditsTest, CommandsChangeTheirMarksInOneUndoStep)
{
    using C = CommandCase;
    // The value is captured by copy, because the returned function is stored in the table and
    // called long after the outer one has ended.
    auto subkind = [](int value)
    { return [value](const CustomMark& m) { return m.subkind == value; }; };
    auto fromSubkind = [](int value) { return [value](CustomMark& m) { m.subkind = value; }; };
    // For the picture rows the starting subkind has to differ from the target. The cross radios
    // 6875 to 6877 give the subkinds 0 to 2, so the row for picture 1, which ends at 0, starts
    // from 2, and the other two start from 0.
    const C cases[] = {
        {"distance X",
         {2, 4},
         C::Value,
         6769,
         4.0,
         [](const CustomMark& m) { return m.offsetX == 4.0; },
         {true, true}},
        {"distance Y",
         {2, 4},
         C::Value,
         6770,
         3.0,
         [](const CustomMark& m) { return m.offsetY == 3.0; },
         {true, true}},
        {"back side only",
         {2, 4},
         C::CheckOn,
         6873,
         0,
         [](const CustomMark& m) { return (m.GetShowOn() & 3u) == 2u; },
         {true, true}},
        {"front side only",
         {2, 4},
         C::CheckOn,
         6872,
         0,
         [](const CustomMark& m) { return (m.GetShowOn() & 3u) == 1u; },
         {true, true}},
        {"on background",
         {2, 4},
         C::CheckOn,
         6519,
         0,
         [](const CustomMark& m) { return m.onBackground; },
         {true, true}},
        {"moving",
         {2, 4},
         C::CheckOn,
         6505,
         0,
         [](const CustomMark& m) { return m.stepping; },
         {true, true}},
        {"width",
         {2},
         C::Value,
         6773,
         20.0,
         [](const CustomMark& m) { return m.width == 20.0; },
         {true}},
        {"font size",
         {128},
         C::Value,
         6837,
         14.0,
         [](const CustomMark& m) { return m.height == 14.0; },
         {true}},
        {"number repeat",
         {128},
         C::Value,
         6849,
         4.0,
         [](const CustomMark& m) { return m.GetNumberRepeat() == 4; },
         {true}},
        {"text repeat",
         {256},
         C::Value,
         6850,
         2.0,
         [](const CustomMark& m) { return m.GetNumberRepeat() == 2; },
         {true}},
        {"number turned back",
         {128},
         C::CheckOn,
         6509,
         0,
         TurnedOnBack,
         {true},
         [](CustomMark& m) { m.mirrorOnBack = false; }},
        {"text turned back",
         {256},
         C::CheckOn,
         6510,
         0,
         TurnedOnBack,
         {true},
         [](CustomMark& m) { m.mirrorOnBack = false; }},
        {"side mark turned back",
         {32},
         C::CheckOn,
         6514,
         0,
         TurnedOnBack,
         {true},
         [](CustomMark& m) { m.mirrorOnBack = false; }},
        {"side mark mirrored",
         {32},
         C::CheckOn,
         6516,
         0,
         MirroredOnBack,
         {true},
         [](CustomMark& m) { m.turnOnBack = false; }},
        {"PDF mirrored",
         {64},
         C::CheckOn,
         6515,
         0,
         MirroredOnBack,
         {true},
         [](CustomMark& m) { m.turnOnBack = false; }},
        {"cross picture 3", {16}, C::CheckOn, 6877, 0, subkind(2), {true}, fromSubkind(0)},
        {"cross picture 2", {16}, C::CheckOn, 6876, 0, subkind(1), {true}, fromSubkind(0)},
        {"cross picture 1", {16}, C::CheckOn, 6875, 0, subkind(0), {true}, fromSubkind(2)},
        {"side mark second picture clicked",
         {32},
         C::Button,
         7460,
         0,
         subkind(1),
         {true},
         fromSubkind(0)},
        {"side mark second radio", {32}, C::CheckOn, 6879, 0, subkind(1), {true}, fromSubkind(0)},
        {"side mark first picture clicked",
         {32},
         C::Button,
         7459,
         0,
         subkind(0),
         {true},
         fromSubkind(1)},
        {"strip spot picture clicked",
         {512},
         C::Button,
         7462,
         0,
         subkind(1),
         {true},
         fromSubkind(0)},
        {"strip spot text clicked", {512}, C::Button, 7007, 0, subkind(1), {true}, fromSubkind(0)},
        {"strip first picture clicked",
         {512},
         C::Button,
         7461,
         0,
         subkind(0),
         {true},
         fromSubkind(1)},
        {"strip information only", {512}, C::CheckOn, 6884, 0, subkind(3), {true}, fromSubkind(0)},
        {"strip black and spot", {512}, C::CheckOn, 6885, 0, subkind(4), {true}, fromSubkind(0)},
        {"leading zeros",
         {128},
         C::CheckOn,
         6508,
         0,
         [](const CustomMark& m) { return m.leadingZeros; },
         {true},
         [](CustomMark& m) { m.leadingZeros = false; }},
        {"PDF page number",
         {64},
         C::Value,
         6852,
         2.0,
         [](const CustomMark& m) { return m.GetPdfPage().GetPageNumber() == 2; },
         {true}},
        {"white margin",
         {8},
         C::CheckOn,
         6518,
         0,
         [](const CustomMark& m) { return m.fullStrokeExtent; },
         {true},
         [](CustomMark& m) { m.fullStrokeExtent = false; }},
    };
    for (const C& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks(c.kinds);
        for (size_t i = 0; i < c.kinds.size(); ++i)
        {
            CustomMark& mark = Mark(static_cast<int>(i));
            ShowOn(mark, 3u | CustomMark::ShowEverySheet);
            // An empty function tests as false, so rows without a preparation use the mark as it
            // was made.
            if (c.prepare)
                c.prepare(mark);
            // Were the effect there already, the command would rightly add no step, and the
            // failure would seem to lie in the command. Stopping here points at the row instead.
            ASSERT_FALSE(c.done(mark)) << "the case starts from another state";
        }
        Refresh(MarkTool);
        // The same call is needed twice, so it is kept in one place. Boxes are always sent the
        // state on and never switched over, which is what lets the second run be without a change.
        auto run = [&]
        {
            if (c.how == C::CheckOn)
                Check(c.id, true);
            else if (c.how == C::Value)
                Number(c.id, c.value);
            else
                Press(c.id);
        };
        const int before = Steps();
        run();
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/CUSTOMMARK"));
        for (size_t i = 0; i < c.reached.size(); ++i)
            EXPECT_EQ(c.done(Mark(static_cast<int>(i))), c.reached[i]) << "mark " << i;
        // The same command again finds nothing to change.
        run();
        EXPECT_EQ(Steps(), before + 1) << "no step without a change";
    }
}

// The commands are sent to two selected marks of the same kind, so the number of marks is what
// stops them and not a mixture of kinds. Even where the control is not greyed, nothing may change.
TEST_F(MarkEditorEditsTest, SingleMarkCommandsLeaveASeveralSelectionAlone)
{
    // Size, numbering and the current mark's boxes act on one mark only;
    // the size fields say so by being disabled.
    struct Case
    {
        const char* name;
        int kind;
        bool value;
        int id;
        double number;
        // False does not mean that the control must be enabled. Its state is just not checked in
        // those rows.
        bool disabled;
    };
    const Case cases[] = {
        {"width", 2, true, 6773, 30.0, true},        {"height", 2, true, 6774, 30.0, true},
        {"start", 128, true, 6838, 7.0, false},      {"end", 128, true, 6839, 7.0, false},
        {"font size", 128, true, 6837, 30.0, false}, {"turned back", 128, false, 6509, 0, true},
        {"white margin", 8, false, 6518, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMarks({c.kind, c.kind});
        for (int i = 0; i < 2; ++i)
            ShowOn(Mark(i), 3u | CustomMark::ShowEverySheet);
        Refresh(MarkTool);
        if (c.disabled)
        {
            EXPECT_FALSE(Enabled(c.id));
        }
        const int before = Steps();
        // These are copies and not references. Mark(i) refers to the live mark, so a reference
        // would compare the mark with itself and always agree.
        const CustomMark first(Mark(0));
        const CustomMark second(Mark(1));
        // The command has to ask for a real change: the fields get a number, and a box is sent the
        // opposite of what it shows.
        if (c.value)
            Number(c.id, c.number);
        else
            Check(c.id, !Checked(c.id));
        EXPECT_EQ(Steps(), before);
        for (int i = 0; i < 2; ++i)
        {
            const CustomMark& was = i == 0 ? first : second;
            const CustomMark& now = Mark(i);
            EXPECT_TRUE(now.IsEqual(was)) << "mark " << i;
            // Width and height are compared on their own as well, so the result does not rest on
            // whether IsEqual takes the size into account. The font size is stored in height, so
            // that row depends on it too.
            EXPECT_EQ(now.width, was.width) << "mark " << i;
            EXPECT_EQ(now.height, was.height) << "mark " << i;
        }
    }
}

} // namespace
