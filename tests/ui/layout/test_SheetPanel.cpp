// The sheet-size and plate panels: the orientation buttons against the
// panel's states, the deferred refresh while the user types a pair, the
// controller's pushes (units, caps, sizes, plate), what the imposition
// reads back through its panel commands, and the plate presets that fill a
// plate switched on.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "ControlWrappers.h"
#include "KitEvents.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "wxArch.h"
#include "wxComboSave.h"
#include "wxFrPanel.h"
#include "wxIPanel.h"

#include <wx/stattext.h>

using layout_test::LayoutTest;

namespace
{

// Runs wxArch panels in their sheet and plate forms against the fixture's controller and
// imposition, calling the handlers directly instead of clicking. A test builds a panel, fills it
// with presets or pushed sizes, calls one step and then checks the fields, the values the
// imposition read back, and the fixture's counters of panel commands and refreshes. Keyboard focus
// is faked: the static wxArch::focusSource answers with the focused member for the life of the
// fixture, so a test decides which control seems to have the focus.
class SheetPanelTest : public LayoutTest
{
protected:
    SheetPanelTest() { wxArch::focusSource = [this] { return focused; }; }
    // The installed lambda holds a pointer to this fixture. Left in the static member, it would
    // let a later panel read a destroyed object, so the real focus lookup goes back in.
    ~SheetPanelTest() override { wxArch::focusSource = [] { return wxWindow::FindFocus(); }; }

    // The id 7352 is also the number under which the sheet panel's command is sent and executed,
    // so the tests compare lastPanelCommand with it.
    wxArch* SheetPanel()
    {
        auto* panel = new wxArch(window.frame, 7352, controller.get(), true);
        panel->CreateControls();
        return panel;
    }
    // The plate panel has the id 7383, but a change in one of its fields sends the command 7378,
    // so the two numbers are not interchangeable.
    wxArch* PlatePanel()
    {
        auto* panel = new wxArch(window.frame, 7383, controller.get(), false);
        panel->CreateControls();
        return panel;
    }
    // Sizes and distances are in millimetres. Presets keep the order in which they are added, so
    // the first one has index 0, and the tests rely on these indexes.
    static void AddPreset(wxArch& panel, const wxString& name, double w, double h, double distX = 0,
                          double distY = 0)
    {
        auto* preset = new DataComboSize(w, h, UnitMillimetre);
        preset->plateDistX = distX;
        preset->plateDistY = distY;
        panel.GetCombo()->Append(name, preset);
    }
    // The event carries only the button's id and no checked state. Any id other than 7370 and 7371
    // goes to the automatic handler; the tables use 7463 for it.
    static void Press(wxArch& panel, int id)
    {
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, id);
        if (id == 7370)
            panel.OnPortrait(event);
        else if (id == 7371)
            panel.OnLandscape(event);
        else
            panel.OnAutoOrientation(event);
    }
    // The user commits a typed size into a field.
    static void Type(wxArch& panel, SpinText* field, double value)
    {
        field->SetValue(value, true);
        // No real key press or focus change reaches the field here, so the flag is set by hand
        // before the change handler runs.
        field->editEnded = true;
        wxCommandEvent changed(wxEVT_SPINTEXT_CHANGED, field->GetId());
        panel.OnSizeChanged(changed);
    }

    // Null unless a test sets it, which the panel sees as no control having the focus.
    wxWindow* focused = nullptr;
};

// Each row brings a new panel and the imposition into one state, presses a button and compares
// everything the press may touch. In the first row a portrait 210 x 297 gets the landscape button:
// the fields swap to 297 x 210, only the middle button is down, and one command and one undo step
// follow.
TEST_F(SheetPanelTest, OrientationButtonsAgainstPanelStates)
{
    enum State
    {
        Portrait,
        Landscape,
        Automatic
    };
    // The 300 x 300 row shows that the choice counts even where a swap changes no number: the
    // pressed button moves and the command is still sent.
    const struct
    {
        State state;
        double w, h;
        // Puts the imposition into automatic sheet sizing first, to show that a press ends it.
        bool automaticSize;
        int button;
        double expectW, expectH;
        const char* pressed; // portrait, landscape, auto
        // False where the button is already down; then neither a command nor an undo step may
        // appear.
        bool sends;
    } cases[] = {
        {Portrait, 210, 297, false, 7371, 297, 210, "010", true},
        {Portrait, 210, 297, true, 7371, 297, 210, "010", true},
        {Landscape, 297, 210, false, 7370, 210, 297, "100", true},
        {Automatic, 297, 210, false, 7370, 210, 297, "100", true},
        {Automatic, 210, 297, false, 7370, 210, 297, "100", true},
        {Portrait, 300, 300, false, 7371, 300, 300, "010", true},
        {Landscape, 297, 210, false, 7463, 297, 210, "001", true},
        {Portrait, 210, 297, true, 7463, 210, 297, "001", true},
        // Pressing the pressed button changes nothing.
        {Portrait, 210, 297, false, 7370, 210, 297, "100", false},
        {Landscape, 297, 210, false, 7371, 297, 210, "010", false},
        {Automatic, 297, 210, false, 7463, 297, 210, "001", false},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(row++);
        wxArch* panel = SheetPanel();
        // This has to come before the switch to automatic sizing below, because setting a size on
        // the imposition makes the size manual.
        Current().SetSheetSize(c.w, c.h, FSides(), 2, 0, false);
        if (c.automaticSize)
        {
            wxString text;
            bool push = false;
            Current().ExecuteCommand(6536, false, text, push);
            ASSERT_TRUE(Current().IsAutoSheetSize());
        }
        // The push can choose an orientation by itself from the two lengths, so the flags are
        // written after it and the buttons are brought in line last.
        panel->SetSheetSize(c.w, c.h, wxString());
        panel->autoOrientation = c.state == Automatic;
        if (c.state != Automatic)
            panel->portrait = c.state == Portrait;
        panel->UpdateOrientationButtons();
        // Emptying the history and adding one base entry makes the count independent of the
        // earlier rows, so a difference of 1 below belongs to this press.
        controller->ClearUndo();
        controller->PushUndo(wxString(), false);
        const int undoBefore = controller->GetUndoCount();
        const int commandsBefore = panelCommands;

        Press(*panel, c.button);

        EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), c.expectW);
        EXPECT_DOUBLE_EQ(panel->GetHeightField()->GetValue(), c.expectH);
        // One character for each button, in the order portrait, landscape, automatic. Comparing
        // all three together also catches two buttons being down at once or none at all.
        const std::string pressed = {panel->GetPortraitToggle()->GetValue() ? '1' : '0',
                                     panel->GetLandscapeToggle()->GetValue() ? '1' : '0',
                                     panel->GetAutoToggle()->GetValue() ? '1' : '0'};
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(panelCommands - commandsBefore, c.sends ? 1 : 0);
        if (c.sends)
        {
            EXPECT_EQ(lastPanelCommand, 7352);
            EXPECT_EQ(controller->GetUndoCount() - undoBefore, 1) << "one undo step for the choice";
            wxString text;
            ASSERT_TRUE(controller->GetUndoActionText(text));
            EXPECT_EQ(text, GetTextForKey("UNDO/SHEETSIZE"));
            // The imposition took the shown size and is manual now (with the
            // automatic orientation it turns the sheet as its layout asks).
            if (c.button != 7463)
            {
                EXPECT_DOUBLE_EQ(Current().GetSheetRect().width, c.expectW);
                EXPECT_DOUBLE_EQ(Current().GetSheetRect().height, c.expectH);
            }
            EXPECT_FALSE(Current().IsAutoSheetSize());
            EXPECT_EQ(Current().autosheetorientation, c.button == 7463);
        }
        else
            EXPECT_EQ(controller->GetUndoCount(), undoBefore);
        // Hints only in the automatic orientation, and never for a square.
        const bool hintsExpected = c.button == 7463 && c.expectW != c.expectH;
        EXPECT_EQ(panel->portraitHint || panel->landscapeHint, hintsExpected);
        if (hintsExpected)
        {
            // The picture follows the shown size: an upright 210 x 297 gives IDB_PORTRAITS, a
            // lying 297 x 210 gives IDB_PORTRAIT.
            EXPECT_EQ(panel->GetPortraitPicture(), c.expectW < c.expectH ? "IDB_PORTRAITS" : "IDB_PORTRAIT");
        }
        // The next row creates another panel with the same id, so this one must be gone from the
        // frame by then.
        panel->Destroy();
    }
}

// A push that turns the sheet would overwrite a pair the user is still typing. The panel therefore
// holds back a push of the same two lengths swapped, starts a timer, and asks for a refresh on the
// tick only if the text has stayed the same meanwhile.
TEST_F(SheetPanelTest, TypingAPairDefersTheSwappedPush)
{
    wxArch* panel = SheetPanel();
    panel->SetAutoOrientation(true, true);
    panel->SetSheetSize(200, 300, wxString());
    // The width is typed and the height field takes the focus.
    focused = panel->GetHeightField()->GetTextCtrl();
    // The handler runs inside this call, so the focus has to be in the height field already.
    Type(*panel, panel->GetWidthField(), 300);
    // With width 300 typed, the fields were 300 and 200 before the
    // orientation step; the automatic panel keeps them.
    panel->GetHeightField()->SetValue(200, true);
    ASSERT_TRUE(panel->pairEditPending);
    // The delay is in milliseconds. A typed value waits 5000, a spin press only 2000, as the next
    // test shows.
    EXPECT_EQ(panel->refreshDelay, 5000);
    panel->pairEditPending = true;

    const int refreshesBefore = window.refreshes;
    // The push brings 200 x 300 while the fields show 300 x 200. With the pair pending it starts
    // the timer and leaves the fields alone.
    panel->SetSheetSize(200, 300, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 300) << "the typed pair stays";
    EXPECT_DOUBLE_EQ(panel->GetHeightField()->GetValue(), 200);
    EXPECT_TRUE(panel->GetRefreshTimer().IsRunning());
    EXPECT_EQ(panel->GetRefreshTimer().GetInterval(), 5000);
    // The text of the focused field at the time of the push is kept, and the tick compares the
    // field with it to see whether the user went on typing.
    EXPECT_EQ(panel->rememberedText, panel->GetHeightField()->GetText());
    // From here on OnTimer runs only through the direct calls below, so a real tick cannot add a
    // refresh to the count.
    panel->GetRefreshTimer().Stop();

    // The user typed on: the tick refreshes nothing.
    panel->GetHeightField()->GetTextCtrl()->ChangeValue("25");
    wxTimerEvent tick(panel->GetRefreshTimer());
    panel->OnTimer(tick);
    EXPECT_EQ(window.refreshes, refreshesBefore);
    // Unchanged text: the tick refreshes, and the next push shows the turned size.
    panel->rememberedText = panel->GetHeightField()->GetText();
    panel->OnTimer(tick);
    EXPECT_EQ(window.refreshes, refreshesBefore + 1);
    // The push held back above has used up the pending mark, so this one reaches the fields at
    // once.
    panel->SetSheetSize(200, 300, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 200);
    EXPECT_DOUBLE_EQ(panel->GetHeightField()->GetValue(), 300);
}

// A spin press marks the pair as pending just as typing does, but no field needs the focus for it:
// focused stays null throughout this test.
TEST_F(SheetPanelTest, SpinPressDefersWithTheShortDelay)
{
    wxArch* panel = SheetPanel();
    panel->SetAutoOrientation(true, true);
    panel->SetSheetSize(300, 200, wxString());
    wxCommandEvent spin(wxEVT_SPINTEXT_SPIN, 7374);
    panel->OnSpinPressed(spin);
    EXPECT_TRUE(panel->pairEditPending);
    // The swapped push is held back and takes the pending mark with it, which is why the identical
    // push after the timer is stopped shows 200 x 300.
    panel->SetSheetSize(200, 300, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 300);
    EXPECT_TRUE(panel->GetRefreshTimer().IsRunning());
    EXPECT_EQ(panel->GetRefreshTimer().GetInterval(), 2000);
    panel->GetRefreshTimer().Stop();
    // Without a pending pair the push is shown at once.
    panel->SetSheetSize(200, 300, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 200);
}

// SetUnit converts the presets in the combo along with the fields, so a size pushed in the new
// unit still finds its preset. The two caps are the same length: 14400 pt are 200 inches at 72
// points each, and 200 times 25.4 mm gives 5080 mm.
TEST_F(SheetPanelTest, UnitChangeConvertsPresetsAndCaps)
{
    wxArch* panel = SheetPanel();
    AddPreset(*panel, "A4", 210, 297);
    panel->SetUnit(UnitCentimetre);
    EXPECT_EQ(panel->GetWidthField()->GetUnit(), UnitCentimetre);
    EXPECT_EQ(panel->GetWidthField()->GetDecimals(), 4);
    // The record is fetched after the change, so it shows what the combo itself now holds: 210 x
    // 297 mm has become 21 x 29.7 cm.
    const auto* a4 = dynamic_cast<DataComboSize*>(panel->GetCombo()->GetClientObject(0));
    ASSERT_NE(a4, nullptr);
    EXPECT_NEAR(a4->width, 21.0, 1e-9);
    EXPECT_NEAR(a4->height, 29.7, 1e-9);
    panel->SetSheetSize(21, 29.7, wxString());
    EXPECT_EQ(panel->GetCombo()->GetCombo()->GetSelection(), 0) << "still matching in centimetres";
    // The other inch and point codes show as the first ones.
    panel->SetUnit(UnitInch);
    EXPECT_EQ(panel->GetWidthField()->GetUnit(), UnitInchShort);
    panel->SetUnit(UnitPointB);
    EXPECT_EQ(panel->GetWidthField()->GetUnit(), UnitPoint);
    // Caps: 20000 pt shows 14400; 6000 mm shows 5080.
    panel->SetUnit(UnitPoint);
    panel->SetSheetSize(20000, 100, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 14400);
    // Each side is capped by itself. The height stays at 100 and is not scaled down with the
    // width.
    EXPECT_DOUBLE_EQ(panel->GetHeightField()->GetValue(), 100);
    panel->SetUnit(UnitMillimetre);
    panel->SetSheetSize(6000, 100, wxString());
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 5080);
}

// A push is matched by size first, with the pushed name deciding between equal sizes, and by the
// name alone only while the imposition's size is manual. Both presets are 210 x 297, so "Same"
// picks the second, while the unknown "Other" falls back to the first, "A4".
TEST_F(SheetPanelTest, PushedSheetSizeSelectsPresetOrShowsNoName)
{
    wxArch* panel = SheetPanel();
    AddPreset(*panel, "A4", 210, 297);
    AddPreset(*panel, "Same", 210, 297);
    // Same size twice: the pushed name decides.
    panel->SetSheetSize(210, 297, "Same");
    EXPECT_EQ(panel->GetCombo()->GetValue(), "Same");
    panel->SetSheetSize(210, 297, "Other");
    EXPECT_EQ(panel->GetCombo()->GetValue(), "A4");
    // The other orientation still matches in the sheet panel.
    panel->SetSheetSize(297, 210, wxString());
    EXPECT_EQ(panel->GetCombo()->GetValue(), "A4");
    // The sheet sized automatically: a name alone selects nothing.
    panel->SetSheetSize(100, 100, "A4");
    // The imposition has been given no size yet in this test and is still automatic, which rules
    // out the match by name.
    EXPECT_EQ(panel->GetCombo()->GetValue(), wxString());
    // A name no preset carries, no size fits, the size manual: no name.
    Current().SetSheetSize(100, 100, FSides(), 2, 0, false);
    panel->SetSheetSize(100, 100, "Nothing");
    EXPECT_EQ(panel->GetCombo()->GetValue(), wxString());
    // A size no preset fits but a known name: the name with the edited mark.
    panel->SetSheetSize(100, 100, "A4");
    // The same push of 100 x 100 with "A4" gave an empty text earlier. Only the change of the
    // imposition to a manual size makes the difference.
    EXPECT_EQ(panel->GetCombo()->GetValue(), "A4*");
}

// Applying a preset keeps the panel's orientation, not the preset's. The panel is portrait after
// 100 x 200, so the lying 297 x 210 is turned to 210 x 297, and the turn is remembered in
// presetLandscape and handed to the imposition as sheetorigrot.
TEST_F(SheetPanelTest, ChosenPresetTurnsIntoThePanelsOrientation)
{
    wxArch* panel = SheetPanel();
    AddPreset(*panel, "A4 lying", 297, 210);
    panel->SetSheetSize(100, 200, wxString());
    ASSERT_TRUE(panel->portrait);
    panel->GetCombo()->SetSelection(0);
    // Selecting an entry in code applies nothing by itself, so the test calls the step that does.
    panel->ApplySelectedPreset();
    EXPECT_DOUBLE_EQ(panel->GetWidthField()->GetValue(), 210);
    EXPECT_DOUBLE_EQ(panel->GetHeightField()->GetValue(), 297);
    EXPECT_EQ(panel->presetLandscape, 1);
    // Two fields, the name and the rotation change together, yet they travel in a single command.
    EXPECT_EQ(panelCommands, 1);
    EXPECT_DOUBLE_EQ(Current().GetSheetRect().width, 210);
    EXPECT_EQ(Current().sheetname, "A4 lying");
    EXPECT_EQ(Current().sheetorigrot, 1);
}

// The imposition reads the sizes from the panel while it executes the command. One invalid field
// makes it refuse the whole set, so the valid height of 300 is not taken either and the sheet
// stays 400 wide.
TEST_F(SheetPanelTest, PanelCommandRefusedWhileASizeIsInvalid)
{
    wxArch* panel = SheetPanel();
    Current().SetSheetSize(400, 500, FSides(), 2, 0, false);
    panel->SetSheetSize(400, 500, wxString());
    // The second argument marks the field as invalid, independently of the number shown.
    panel->GetWidthField()->SetValue(0, false);
    panel->GetHeightField()->SetValue(300, true);
    wxString undo;
    EXPECT_FALSE(Current().ExecutePanelCommand(7352, undo));
    EXPECT_DOUBLE_EQ(Current().GetSheetRect().width, 400);
    // An orientation change is turned down inside the panel, before a command or an undo step is
    // made.
    EXPECT_FALSE(panel->ApplyOrientation(true));
    EXPECT_EQ(panelCommands, 0) << "nothing is sent with an invalid field";
}

TEST_F(SheetPanelTest, SizeInfoShowsTheTexts)
{
    wxArch* panel = SheetPanel();
    // Set by hand to show that new size texts clear the mark. After them a swapped push would no
    // longer be held back.
    panel->pairEditPending = true;
    panel->SetSizeInfo("300 x 400 mm", "280 x 380 mm");
    EXPECT_EQ(panel->GetMinSizeValue()->GetLabel(), "300 x 400 mm");
    EXPECT_EQ(panel->GetTrimValue()->GetLabel(), "280 x 380 mm");
    EXPECT_FALSE(panel->pairEditPending);
}

// The texts decide the palette's width: a text that needs more room lays
// the palette out anew and says so; the same texts again change nothing.
TEST_F(SheetPanelTest, SizeInfoReportsALayoutChange)
{
    // Here the panel sits in a real palette on a dock host, because the test measures the width of
    // the panel's parent after a new layout.
    auto* host = new dock_test::DockTestHost;
    wxFrPanel* palette = BuildSheetSizePalette(host, controller.get(), 0);
    auto* panel = dynamic_cast<wxArch*>(palette->FindWindow(7352));
    ASSERT_NE(panel, nullptr);
    // The first two calls let the layout settle, and their results are ignored on purpose. Only
    // the third call is sure to repeat texts that are already laid out.
    panel->SetSizeInfo("3 x 4 mm", "2 x 3 mm");
    panel->SetSizeInfo("3 x 4 mm", "2 x 3 mm");
    EXPECT_FALSE(panel->SetSizeInfo("3 x 4 mm", "2 x 3 mm"));
    const int before = panel->GetParent()->GetSize().x;
    EXPECT_TRUE(panel->SetSizeInfo("12345678.25 x 12345678.25 mm (a long text)", "2 x 3 mm"));
    EXPECT_GT(panel->GetParent()->GetSize().x, before);
    EXPECT_FALSE(panel->SetSizeInfo("12345678.25 x 12345678.25 mm (a long text)", "2 x 3 mm"));
    // The palette goes first, while the host it was built on still exists.
    palette->Destroy();
    delete host;
}

// FindPresetAbove returns the index of the preset to use for a sheet, or -1 when none is larger on
// both sides. Smallest does not mean the smallest area: for 440 x 590 the winner is 450 x 640 with
// 288000, although 460 x 600 has only 276000. Of two equal presets the first one wins.
TEST_F(SheetPanelTest, FindPresetAboveTakesTheSmallestLarger)
{
    wxArch* panel = PlatePanel();
    const struct
    {
        std::vector<std::pair<double, double>> presets;
        double w, h;
        int expected;
    } cases[] = {
        {{{500, 700}, {450, 640}, {460, 600}}, 440, 590, 1},
        {{{500, 700}, {450, 640}}, 440, 650, 0},
        {{{400, 500}}, 440, 590, -1},
        {{{700, 500}}, 440, 590, -1}, // stored orientation only
        {{}, 440, 590, -1},
        {{{450, 640}, {450, 640}}, 440, 590, 0},
    };
    for (const auto& c : cases)
    {
        // Presets of the previous row would still be candidates, and they would shift the indexes
        // that the table expects.
        panel->GetCombo()->GetCombo()->Clear();
        int n = 0;
        for (const auto& [w, h] : c.presets)
            AddPreset(*panel, wxString::Format("P%d", n++), w, h);
        const double size[2] = {c.w, c.h};
        EXPECT_EQ(panel->FindPresetAbove(size), c.expected) << c.w << " x " << c.h;
    }
}

// GetPresetValues copies one preset out by its index. GetPlateValues answers whether the values
// passed in differ from what the panel shows, so the second half starts from equal values and then
// changes one at a time.
TEST_F(SheetPanelTest, PresetValuesAndPlateValues)
{
    wxArch* panel = PlatePanel();
    AddPreset(*panel, "With distance", 500, 700, 20, 40);
    AddPreset(*panel, "No distance", 600, 800, 0, 30);
    dynamic_cast<DataComboSize*>(panel->GetCombo()->GetClientObject(0))->option = true;
    dynamic_cast<DataComboSize*>(panel->GetCombo()->GetClientObject(1))->option = true;
    // The starting values differ from both presets, so a value that was not copied shows up in the
    // checks.
    double size[2] = {1, 2}, margins[4] = {1, 1, 1, 1}, x = 0, y = 0;
    bool xBack = false;
    wxString name;
    panel->GetPresetValues(0, size, margins, x, y, xBack, name);
    EXPECT_DOUBLE_EQ(size[0], 500);
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_TRUE(xBack);
    EXPECT_EQ(name, "With distance");
    panel->GetPresetValues(1, size, margins, x, y, xBack, name);
    EXPECT_FALSE(xBack) << "no X distance, no X back";
    panel->GetPresetValues(5, size, margins, x, y, xBack, name);
    EXPECT_EQ(name, "No distance") << "an index out of range changes nothing";

    // GetPlateValues: nothing changed, then each value changed.
    const double shown[2] = {500, 700};
    const double plateMargins[4] = {0, 0, 0, 0};
    panel->SetPlateSize(shown, plateMargins, false, "With distance");
    // SetPlateSize takes no distances, so they are put into their fields separately to match the
    // 20 and 40 below.
    panel->GetDistXField()->SetValue(20, true);
    panel->GetDistYField()->SetValue(40, true);
    // The defaults repeat what the panel shows now. Any edit to them must be made in the calls
    // above too, or the first read would already report a change.
    struct Values
    {
        double size[2] = {500, 700};
        double margins[4] = {0, 0, 0, 0};
        double x = 20, y = 40;
        bool xBack = false;
        wxString name = "With distance";
        bool sheet = false;
    };
    // The values are taken by copy, so whatever one call writes into them cannot reach the next.
    auto read = [&](Values v) {
        return panel->GetPlateValues(v.size, v.margins, v.x, v.y, v.xBack, v.name, v.sheet);
    };
    EXPECT_FALSE(read(Values()));
    std::vector<std::function<void(Values&)>> changes = {
        [](Values& v) { v.size[0] = 1; },  [](Values& v) { v.size[1] = 1; },  [](Values& v) { v.margins[2] = 3; },
        [](Values& v) { v.x = 1; },        [](Values& v) { v.y = 1; },        [](Values& v) { v.xBack = true; },
        [](Values& v) { v.name = "old"; }, [](Values& v) { v.sheet = true; },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        Values v;
        changes[i](v);
        EXPECT_TRUE(read(v)) << "change " << i;
    }
}

// A zero length is accepted but marks its own field invalid; the height of 650 stays valid. The
// margins and the X back box are taken over all the same.
TEST_F(SheetPanelTest, PlateSizePushMarksZeroSizesInvalid)
{
    wxArch* panel = PlatePanel();
    const double zero[2] = {0, 650};
    const double margins[4] = {1, 2, 3, 4};
    panel->SetPlateSize(zero, margins, true, wxString());
    EXPECT_FALSE(panel->GetWidthField()->IsValid());
    EXPECT_TRUE(panel->GetHeightField()->IsValid());
    EXPECT_TRUE(panel->GetXBackCheck()->GetValue());
    EXPECT_DOUBLE_EQ(panel->nonPrintMargins[3], 4);
}

// Switching the plate on with command 6537 makes the imposition ask the plate panel for a size.
// Both presets are larger than the 440 x 590 sheet, and 450 x 640 is taken with its own distances
// although "Big" comes first in the list.
TEST_F(SheetPanelTest, PlateOnTakesTheSmallestLargerPresetOrTheSheetPlusMargin)
{
    Current().SetSheetSize(440, 590, FSides(), 2, 0, false);
    wxArch* panel = PlatePanel();
    AddPreset(*panel, "Big", 500, 700, 10, 30);
    AddPreset(*panel, "Fits", 450, 640, 20, 40);
    wxString text;
    bool push = false;
    ASSERT_TRUE(Current().ExecuteCommand(6537, true, text, push));
    EXPECT_DOUBLE_EQ(Current().platewidth, 450);
    EXPECT_DOUBLE_EQ(Current().plateheight, 640);
    EXPECT_DOUBLE_EQ(Current().platex, 20);
    EXPECT_EQ(Current().platename, "Fits");

    // No preset larger than the sheet: the sheet plus 10 mm.
    Current().ExecuteCommand(6537, false, text, push);
    // Clears the size taken in the first half, so that the numbers checked below can only come
    // from the second switch.
    Current().platewidth = Current().plateheight = 0;
    Current().SetSheetSize(800, 900, FSides(), 2, 0, false);
    ASSERT_TRUE(Current().ExecuteCommand(6537, true, text, push));
    // The margin is added once to each length, not once at each edge: 800 + 10 and 900 + 10.
    EXPECT_DOUBLE_EQ(Current().platewidth, 810);
    EXPECT_DOUBLE_EQ(Current().plateheight, 910);
}

// Follows one edit all the way: the handler sends the plate command, the imposition reads 520 back
// from the field during it, and the undo step gets the plate's text. The entry pushed first gives
// the history a state to start from.
TEST_F(SheetPanelTest, PlateFieldChangeSendsThePlateCommand)
{
    wxArch* panel = PlatePanel();
    controller->PushUndo(wxString(), false);
    const double size[2] = {500, 700};
    const double margins[4] = {0, 0, 0, 0};
    panel->SetPlateSize(size, margins, false, wxString());
    panel->GetWidthField()->SetValue(520, true);
    wxCommandEvent changed(wxEVT_SPINTEXT_CHANGED, 7376);
    panel->OnPlateValueChanged(changed);
    EXPECT_EQ(lastPanelCommand, 7378);
    EXPECT_DOUBLE_EQ(Current().platewidth, 520);
    wxString text;
    ASSERT_TRUE(controller->GetUndoActionText(text));
    EXPECT_EQ(text, GetTextForKey("UNDO/PLATE"));
}

} // namespace
