// The align palette: its controls enabled and its side label written from
// align mode records, the check boxes' couplings, the note that replaces the
// trim/bleed box without a size change, and its buttons aligning,
// distributing and duplicating the selected positions of a real free layout
// with one undo step each, or sounding the warning and changing nothing.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "AlignMode.h"
#include "CanvasToolCommands.h"
#include "EditingServices.h"
#include "ControlWrappers.h"
#include "MontazStateServices.h"
#include "Pozice.h"
#include "SpinText.h"
#include "Typography.h"
#include "WindowRegistry.h"
#include "wxAlign.h"
#include "wxTPanel.h"

#include <wx/stattext.h>

using layout_test::LayoutTest;

namespace
{

// CountWarning is a free function and cannot reach a fixture member, so the count lives here. The
// fixture's constructor sets it back to 0 for each test.
int warnings = 0;
void CountWarning(const wxString&) { ++warnings; }
// The positions tool is the canvas's.
int PositionsTool(const DataProstredi*) { return EditModePositions; }

// In flags, 1 goes with the front side's label, 2 with the back's and 8 with items that cannot be
// aligned; 0 shows no side label. The record is made by hand and need not match the real
// selection, which some tests rely on.
AlignMode Mode(bool marks, bool free, int flags, int count)
{
    AlignMode mode;
    mode.custommarktool = marks;
    mode.freelayout = free;
    mode.flags = flags;
    mode.count = count;
    return mode;
}

// Swaps two process-wide service tables for the length of a test, so anything replaced in the
// constructor must be put back in the destructor.
class AlignPaletteTest : public LayoutTest
{
protected:
    AlignPaletteTest() : host(new dock_test::DockTestHost)
    {
        // The whole table is read, one entry replaced and the table set again, so the other
        // services keep working as installed.
        LimitedValueWarningServices sound = GetLimitedValueWarningServices();
        saved = sound;
        sound.playSound = &CountWarning;
        SetLimitedValueWarningServices(sound);
        savedEditing = GetEditingServices();
        EditingServices editing = savedEditing;
        // Set before Build, so the palette finds the positions tool active from its first look.
        editing.getEditMode = &PositionsTool;
        SetEditingServices(editing);
        warnings = 0;
        Build();
    }
    // The palette goes before the host it was built on, and the saved services come back last, so
    // nothing the palette does while closing meets the restored ones.
    ~AlignPaletteTest() override
    {
        palette->Destroy();
        delete host;
        SetLimitedValueWarningServices(saved);
        SetEditingServices(savedEditing);
    }

    // Also called in the middle of a test for a palette in its initial state. The old one is
    // destroyed first, so two sets of controls with the same ids do not exist side by side.
    void Build()
    {
        if (palette)
            palette->Destroy();
        palette = BuildAlignPalette(host, controller.get(), 7);
    }

    // The id must belong to a registered window, as the result is used without a test for null.
    static bool Enabled(int id) { return LookupWindow(id)->IsEnabled(); }
    wxCheckBox* Box(int id) const { return dynamic_cast<wxCheckBox*>(palette->FindWindow(id)); }

    // SetValue sends no event in wxWidgets, so the click is imitated in two steps: the box takes
    // its new state first, then the handler runs and finds the box and the event's number in
    // agreement.
    void Check(int id, bool on)
    {
        Box(id)->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(Box(id));
        palette->GetEventHandler()->ProcessEvent(event);
    }

    // The event goes straight to the palette's handler, so a disabled button is pressed all the
    // same; a handler cannot count on its button having been enabled.
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(palette->FindWindow(id));
        palette->GetEventHandler()->ProcessEvent(event);
    }

    // A free layout of the fixture's four positions placed apart, the first
    // three selected on the front.
    void FreeLayoutWithThreeSelected()
    {
        Montaz& m = Current();
        m.freemode = true;
        m.onesided = true;
        // The lefts and tops all differ, so aligning has to move something. The fourth position
        // stays unselected and serves as the fixed point the others are measured from.
        const double lefts[4] = {10, 40, 100, 160};
        const double tops[4] = {20, 70, 30, 200};
        for (unsigned i = 0; i < 4; ++i)
        {
            Pozice& p = m.GetPosition(i);
            p.posleft = lefts[i];
            p.postop = tops[i];
            // With one common size, equal gaps also mean equal distances between left edges, which
            // the distribute test uses.
            p.poswidth = 20;
            p.posheight = 30;
            p.selectedfront = i < 3;
        }
        m.currentposition = -1;
    }

    dock_test::DockTestHost* host;
    // Must start as null: Build tests it on the first call from the constructor.
    wxAlign* palette = nullptr;
    LimitedValueWarningServices saved;
    EditingServices savedEditing;
};

TEST_F(AlignPaletteTest, ModesGiveTheEnabledControlsAndTheSideLabel)
{
    // Bits, so that one number in a case can tick several boxes.
    enum Boxes
    {
        None = 0,
        ToSheet = 1,
        Space = 2,
        Duplicate = 4
    };
    // The cases pin these rules: aligning takes two items, or one with the to-sheet box;
    // distributing takes three, two with space, or none with duplicate. Flag 8 switches everything
    // off even with three items, and so does a fixed grid without the tool.
    const struct
    {
        const char* name;
        bool marks, free;
        int flags, count, boxes;
        bool align, toSheet, distribute, spaceField, countField;
        const char* side;  // null: the label does not show
        // True where a side shows while the align buttons are off. Not read when the label is
        // hidden.
        bool red;
    } cases[] = {
        {"no tool, fixed grid", false, false, 1, 2, None, false, false, false, false, false, "ALIGN/FRONTSIDE", true},
        {"nothing selected", false, true, 0, 0, None, false, false, false, false, false, nullptr, false},
        {"nothing selected, duplicate", false, true, 0, 0, Duplicate | Space, false, false, true, true, true, nullptr,
         false},
        {"one item", false, true, 1, 1, None, false, true, false, false, false, "ALIGN/FRONTSIDE", true},
        {"one item to the sheet", false, true, 1, 1, ToSheet, true, true, false, false, false, "ALIGN/FRONTSIDE",
         false},
        {"two items on the back", false, true, 2, 2, None, true, true, false, false, false, "ALIGN/BACKSIDE", false},
        {"two items, space", false, true, 2, 2, Space, true, true, true, true, false, "ALIGN/BACKSIDE", false},
        {"three items, one side", false, true, 0, 3, None, true, true, true, false, false, nullptr, false},
        {"marks, one cannot move", true, false, 8 | 1, 3, Space, false, false, false, false, false,
         "ALIGN/FRONTSIDE", true},
        {"marks, two on the front", true, false, 1, 2, None, true, true, false, false, false, "ALIGN/FRONTSIDE",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new palette for each case, so no tick, colour or tooltip of the previous case can make
        // this one pass.
        Build();
        // The boxes are set without events, so their couplings do not run; UpdateFromMode below
        // has to read them itself and must therefore come after.
        Box(7652)->SetValue((c.boxes & ToSheet) != 0);
        Box(7648)->SetValue((c.boxes & Space) != 0);
        Box(7649)->SetValue((c.boxes & Duplicate) != 0);
        palette->UpdateFromMode(Mode(c.marks, c.free, c.flags, c.count));
        for (int id : {7640, 7641, 7642, 7643, 7644, 7645})
            EXPECT_EQ(Enabled(id), c.align) << id;
        EXPECT_EQ(Enabled(7652), c.toSheet);
        EXPECT_EQ(Enabled(7646), c.distribute);
        EXPECT_EQ(Enabled(7647), c.distribute);
        EXPECT_EQ(Enabled(7638), c.spaceField);
        EXPECT_EQ(Enabled(7639), c.countField);
        wxStaticText* side = palette->GetSideLabel();
        // IsShown reports the label's own flag, so the check does not depend on the host being
        // visible.
        EXPECT_EQ(side->IsShown(), c.side != nullptr);
        if (!c.side)
            continue;
        const wxString thin = GetTypographicChars().thinSpace;
        EXPECT_EQ(side->GetLabel(), thin + GetTextForKey(c.side) + thin);
        // Tested before red, because the case with flags 8 | 1 has red set too but expects white
        // on a red ground and a tooltip of its own.
        if (c.flags & 8)
        {
            EXPECT_EQ(side->GetForegroundColour(), *wxWHITE);
            EXPECT_EQ(side->GetBackgroundColour(), wxColour(255, 0, 0));
            EXPECT_EQ(side->GetToolTipText(), GetTextForKey("ALIGN/CANNOTALIGN"));
        }
        else if (c.red)
        {
            EXPECT_EQ(side->GetForegroundColour(), wxColour(255, 0, 0));
            EXPECT_EQ(side->GetToolTipText(),
                      GetTextForKey("ALIGN/FRONTSIDETIP") + "\n" + GetTextForKey("ALIGN/DISABLEDTIP"));
        }
        else
            EXPECT_EQ(side->GetToolTipText(),
                      GetTextForKey((c.flags & 1) ? "ALIGN/FRONTSIDETIP" : "ALIGN/BACKSIDETIP"));
    }
}

TEST_F(AlignPaletteTest, CheckBoxesCoupleSpaceAndDuplicate)
{
    // The only mode update in this test: after it, each tick has to refresh the controls by
    // itself.
    palette->UpdateFromMode(Mode(false, true, 1, 2));
    EXPECT_FALSE(Enabled(7646)) << "two items without spacing";
    Check(7648, true);
    EXPECT_TRUE(Enabled(7646)) << "spacing two items";
    // Space is cleared first, so that finding it ticked after the next step proves that duplicate
    // did it.
    Check(7648, false);
    Check(7649, true);
    EXPECT_TRUE(Box(7648)->IsChecked()) << "duplicate checks space";
    EXPECT_TRUE(Enabled(7639));
    Check(7648, false);
    EXPECT_FALSE(Box(7649)->IsChecked()) << "unchecking space unchecks duplicate";
    // Clearing space leaves two items without spacing, the state the test began with.
    EXPECT_FALSE(Enabled(7646));
}

TEST_F(AlignPaletteTest, ToSheetBoxRereadsTheImpositionsMode)
{
    FreeLayoutWithThreeSelected();
    // Leaves position 0 alone selected, so the imposition agrees with the count of 1 passed below.
    for (unsigned i = 1; i < 4; ++i)
        Current().GetPosition(i).selectedfront = false;
    // The palette remembers one selected item: the align buttons wait for
    // the to-sheet box, and follow it at once.
    palette->UpdateFromMode(Mode(false, true, 0, 1));
    EXPECT_FALSE(Enabled(7640));
    Check(7652, true);
    EXPECT_TRUE(Enabled(7640));
    Check(7652, false);
    EXPECT_FALSE(Enabled(7640));
}

TEST_F(AlignPaletteTest, NoteReplacesTheBoxWithoutChangingTheSize)
{
    // The fixture's window has no custom-mark tool and the grid is fixed.
    palette->UpdateFromMode(Mode(false, false, 0, 0));
    EXPECT_FALSE(palette->GetBoxPanel()->IsShown());
    EXPECT_TRUE(palette->GetNotePanel()->IsShown());
    // Taken while the note shows, to be compared once the box has taken its place.
    const wxSize noteSize = palette->GetTPanel()->GetSize();

    // The imposition is made free as well, so it does not contradict the mode passed next.
    Current().freemode = true;
    palette->UpdateFromMode(Mode(false, true, 0, 0));
    EXPECT_TRUE(palette->GetBoxPanel()->IsShown());
    EXPECT_FALSE(palette->GetNotePanel()->IsShown());
    EXPECT_EQ(palette->GetTPanel()->GetSize(), noteSize);
    // The note can stand in for the box at an unchanged size only if it needs no more height.
    EXPECT_GE(palette->GetBoxPanel()->GetBestSize().y, palette->GetNotePanel()->GetBestSize().y);
}

TEST_F(AlignPaletteTest, MarksModeRelabelsTheRadiosAndFreeLayoutRestoresThem)
{
    auto* trim = dynamic_cast<wxRadioButton*>(LookupWindow(7650));
    auto* bleed = dynamic_cast<wxRadioButton*>(LookupWindow(7651));
    // Marks mode comes first, so the second update has changed labels to restore.
    palette->UpdateFromMode(Mode(true, false, 0, 2));
    EXPECT_EQ(trim->GetLabel(), GetTextForKey("ALIGN/INCLOUTLINE"));
    EXPECT_EQ(bleed->GetLabel(), GetTextForKey("ALIGN/EXCLOUTLINE"));
    EXPECT_EQ(trim->GetToolTipText(), GetTextForKey("ALIGN/OUTLINETIP"));
    palette->UpdateFromMode(Mode(false, true, 0, 2));
    EXPECT_EQ(trim->GetLabel(), GetTextForKey("ALIGN/TRIM"));
    EXPECT_EQ(bleed->GetLabel(), GetTextForKey("ALIGN/BLEED"));
    EXPECT_EQ(bleed->GetToolTipText(), GetTextForKey("ALIGN/POSITIONTIP"));
}

TEST_F(AlignPaletteTest, ButtonsAlignAndDistributeAFreeLayoutWithOneUndoStepEach)
{
    FreeLayoutWithThreeSelected();
    palette->UpdateFromMode(Mode(false, true, 0, 3));
    // Steps are counted from here, so whatever the setup left in the undo list does not matter.
    const int undoBefore = controller->GetUndoCount();
    // Each press lays the imposition out again, which may move the whole
    // free arrangement on the sheet: the positions are compared with each
    // other and with the unselected one.
    const auto left = [this](unsigned i) { return Current().GetPosition(i).posleft; };
    const auto top = [this](unsigned i) { return Current().GetPosition(i).postop; };

    Press(7640);  // align left: the leftmost selected edge (10), 150 left of the unselected
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(left(3) - left(i), 150.0) << i;
    EXPECT_EQ(controller->GetUndoCount(), undoBefore + 1);

    Press(7645);  // align bottom: the lowest selected bottom (70 + 30), 100 above the unselected top
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(top(3) - (top(i) + 30), 100.0) << i;
    EXPECT_EQ(controller->GetUndoCount(), undoBefore + 2);

    // Spread the three across 10 ... 120 (put at 10, 30 and 100) with
    // equal gaps: the outer ones stay, the middle one lands at 55 (both
    // gaps between the 20-wide positions 25).
    const double origin = left(0);
    // Aligning left gave all three the same left edge, so they are spread by hand. Writing the
    // fields directly adds no undo step, which is why the count below grows by one only.
    Current().GetPosition(1).posleft = origin + 20;
    Current().GetPosition(2).posleft = origin + 90;
    Press(7646);
    // The outer left edges are 90 apart, so the middle one belongs at 45: a width of 20 plus a gap
    // of 25.
    EXPECT_DOUBLE_EQ(left(1) - left(0), 45.0);
    EXPECT_DOUBLE_EQ(left(2) - left(1), 45.0);
    EXPECT_EQ(controller->GetUndoCount(), undoBefore + 3);
    EXPECT_EQ(warnings, 0);
}

TEST_F(AlignPaletteTest, TooFewItemsSoundTheWarningAndChangeNothing)
{
    FreeLayoutWithThreeSelected();
    Current().GetPosition(1).selectedfront = false;
    Current().GetPosition(2).selectedfront = false;
    // The palette is told of three items while one is selected, so the refusal has to come from
    // the real selection when the button is pressed.
    palette->UpdateFromMode(Mode(false, true, 0, 3));
    const int undoBefore = controller->GetUndoCount();
    for (int id : {7640, 7646})
    {
        // Reset for each button, so one sounding twice cannot cover for another that stays silent.
        warnings = 0;
        Press(id);
        EXPECT_EQ(warnings, 1) << id;
    }
    // An absolute value works here because a refused press must not lay the imposition out again,
    // which could shift it.
    EXPECT_DOUBLE_EQ(Current().GetPosition(0).posleft, 10.0);
    EXPECT_EQ(controller->GetUndoCount(), undoBefore);
}

TEST_F(AlignPaletteTest, DuplicateRoundsTheCountToTheNearestWhole)
{
    const struct
    {
        double value;
        // The four positions of the grid plus one copy of the selected position for each count:
        // 2.4 gives 2 copies and 2.5 gives 3, so a half goes up and not to the even number.
        unsigned positions;
    } cases[] = {{2.4, 4 + 2}, {2.5, 4 + 3}};
    for (const auto& c : cases)
    {
        // The previous case leaves six positions. Going back to a fixed 2 x 2 grid restores the
        // four that the setup below and the expected totals assume.
        Current().freemode = false;
        Current().SetGridSize(2, 2, false, nullptr);
        FreeLayoutWithThreeSelected();
        for (unsigned i = 1; i < 4; ++i)
            Current().GetPosition(i).selectedfront = false;
        palette->UpdateFromMode(Mode(false, true, 0, 1));
        Check(7649, true);
        dynamic_cast<SpinText*>(LookupWindow(7639))->SetValue(c.value, true);
        // With duplicate ticked, this button makes copies of the single selected position instead
        // of spreading several.
        Press(7646);
        EXPECT_EQ(Current().GetPositionCount(), c.positions) << c.value;
    }
}

} // namespace
