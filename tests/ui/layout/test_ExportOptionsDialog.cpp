// The export options dialog as it shows a setting (which controls are
// shown, enabled and filled), the job-settings box, the actual-correction
// line, the balanced columns, the bounds of the number fields, OK and
// Cancel, and where it opens.

#include "ExportOptionsFixture.h"

#include "DisplayCache.h"
#include "PanelPlacement.h"
#include "wxWrapText.h"

#include <wx/dcclient.h>
#include <wx/display.h>

namespace export_options_test
{
namespace
{

// Expected state of one control.
struct Expect
{
    int id;
    bool shown;
    // Compared only when shown is true. In a row such as {7671, false, true} this value is
    // therefore not checked.
    bool enabled;
};

// One setting to open the dialog with and the controls to look at afterwards. The list holds just
// the controls that matter for the case; the state of a control not listed is not checked.
struct DisplayCase
{
    const char* name;
    ExportSetting setting;
    std::vector<Expect> expected;
};

ExportSetting Plain()
{
    return ExportSetting();
}

// Values are set for both sides even when validBack is false, so a test can tell that the dialog
// hides an existing back value (-2.0) rather than merely having none. Scale is a factor here,
// 1.01, while its field shows percent. The sheet of 320 x 450 is upright, which the mismatch
// messages depend on.
ExportSetting WithCorrection(bool validBack, bool advanced)
{
    ExportSetting s;
    s.Cor = true;
    s.CorValidBack = validBack;
    s.CorAdvanced = advanced;
    s.CorShiftXFront = 1.5;
    s.CorShiftXBack = -2.0;
    s.CorScaleXFront = 1.01;
    s.CorSkewXFront = 0.25;
    s.CorSkewYFront = -0.5;
    s.CorSheetWidth = 320;
    s.CorSheetHeight = 450;
    return s;
}

// The count decides the radio: 1 selects 7660 and leaves the number field 7662 disabled, a larger
// count such as 4 selects 7661 and enables it.
ExportSetting SplitBySheets(int perFile)
{
    ExportSetting s;
    s.Split = true;
    s.SplitSheets = true;
    s.SplitFrontBack = false;
    s.SplitNumber = perFile;
    return s;
}

// Whether the two suffixes are equal matters as much as their text. Equal ones would give both
// files the same name, so the numbering controls 7667 and 7668 are enabled; with different ones
// they are disabled.
ExportSetting SplitFrontBack(const wxString& front, const wxString& back)
{
    ExportSetting s;
    s.Split = true;
    s.SplitSheets = false;
    s.SplitFrontBack = true;
    s.SplitFrontText = front;
    s.SplitBackText = back;
    return s;
}

TEST_F(ExportOptionsTest, EachSettingShowsAndEnablesItsControls)
{
    ExportSetting fixed;
    fixed.RotateFront = 1;
    fixed.RotateBack = 3;
    // Several rows form pairs that differ in one input, so a failure points at the rule behind it:
    // one sheet against four per file for 7662, different against equal suffixes for 7668, basic
    // against advanced correction for 7692.
    const std::vector<DisplayCase> cases = {
        {"nothing on", Plain(),
         {{7654, true, true}, {7686, false, false}, {7671, false, true}, {7553, false, true},
          {7670, false, true}, {7669, false, true}, {7658, false, true}, {7657, true, true},
          {7723, true, true}}},
        {"fixed rotation", fixed,
         {{7553, true, true}, {7560, true, true}, {7682, true, false}, {7684, true, false}, {7670, true, true}}},
        {"correction, front only", WithCorrection(false, false),
         {{7686, true, false}, {7687, true, false}, {7692, false, false}, {7708, false, true},
          {7722, true, true}, {7679, true, true}, {7655, true, false}, {7669, true, true}}},
        {"advanced correction", WithCorrection(true, true),
         {{7692, true, false}, {7699, true, false}, {7712, true, true}, {7715, true, true}}},
        {"one sheet per file", SplitBySheets(1),
         {{7659, true, true}, {7660, true, true}, {7661, true, true}, {7662, true, false},
          {7664, true, false}, {7667, true, true}, {7668, true, true}}},
        {"several sheets per file", SplitBySheets(4), {{7662, true, true}, {7668, true, true}}},
        {"front and back, other suffixes", SplitFrontBack("_f", "_b"),
         {{7664, true, true}, {7666, true, true}, {7660, true, false}, {7667, true, false}, {7668, true, false}}},
        {"front and back, equal suffixes", SplitFrontBack("_x", "_x"), {{7667, true, true}, {7668, true, true}}},
    };
    for (const DisplayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(c.setting);
        for (const Expect& e : c.expected)
        {
            SCOPED_TRACE(e.id);
            EXPECT_EQ(Shown(e.id), e.shown);
            // The enabled state of a hidden control is left open, so the dialog is free to set it
            // or not.
            if (e.shown)
            {
                EXPECT_EQ(Enabled(e.id), e.enabled);
            }
        }
    }
}

TEST_F(ExportOptionsTest, FieldsShowTheirValuesAndTheSkewFieldsAreCrossed)
{
    Open(WithCorrection(false, true));
    EXPECT_DOUBLE_EQ(Field(7686)->GetValue(), 1.5);
    EXPECT_TRUE(Field(7686)->IsValid());
    // Without back values the back fields hold no number.
    EXPECT_FALSE(Field(7687)->IsValid());
    EXPECT_TRUE(Field(7687)->GetText().empty());
    // The field shows percent: the factor 1.01 times 100 gives 101. The product need not be exact
    // in floating point, hence the tolerance.
    EXPECT_NEAR(Field(7692)->GetValue(), 101.0, 1e-9);
    // The field labelled "skew X" is the y skew, "skew Y" the x skew.
    EXPECT_DOUBLE_EQ(Field(7696)->GetValue(), -0.5);
    EXPECT_DOUBLE_EQ(Field(7697)->GetValue(), 0.25);

    // Typing goes back the same way.
    Press(7679);
    ASSERT_TRUE(dialog->IsEditMode());
    Type(7696, "3");
    Type(7697, "-4");
    EXPECT_DOUBLE_EQ(Edited().CorSkewYFront, 3.0);
    EXPECT_DOUBLE_EQ(Edited().CorSkewXFront, -4.0);
    // The way back divides by 100, so 95 typed is stored as the factor 0.95.
    Type(7693, "95");
    EXPECT_NEAR(Edited().CorScaleYFront, 0.95, 1e-12);

    // Four sheets per file must select the "several" radio and fill its number; the "one sheet"
    // radio stays off.
    Open(SplitBySheets(4));
    EXPECT_TRUE(Checked(7661));
    EXPECT_FALSE(Checked(7660));
    EXPECT_DOUBLE_EQ(Field(7662)->GetValue(), 4);
}

TEST_F(ExportOptionsTest, TypedValuesAreHeldToTheFieldsBounds)
{
    // The advanced correction brings up the scale and skew fields, and splitting by three sheets
    // makes the number fields 7662 and 7668 usable, so one dialog serves every row below.
    ExportSetting s = WithCorrection(true, true);
    s.Split = true;
    s.SplitSheets = true;
    s.SplitNumber = 3;
    Open(s);
    Press(7679);
    // shown is the value left in the field after typing. Too small a value rises to the lower
    // bound (5 becomes 10, 49.9 becomes 50), too large a one drops to the upper (2000 becomes
    // 1000, 120 becomes 89). The last row lies inside the bounds and stays; it must come after the
    // first, because both write the same field and the check after the loop expects its 250.
    const struct
    {
        int id;
        const char* typed;
        double shown;
    } cases[] = {
        {7692, "5", 10},     {7693, "2000", 1000}, {7696, "-95", -89}, {7697, "120", 89},
        {7668, "0", 1},      {7662, "-3", 1},      {7675, "20", 50},   {7676, "49.9", 50},
        {7692, "250", 250},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        Type(c.id, c.typed);
        EXPECT_DOUBLE_EQ(Field(c.id)->GetValue(), c.shown);
    }
    // 250 percent from the last row is stored as 2.5. The value written to the setting is the one
    // held to the bounds, not the typed text: 0 typed in 7668 arrives as 1.
    EXPECT_NEAR(Edited().CorScaleXFront, 2.5, 1e-12);
    EXPECT_EQ(Edited().SplitAdd, 1);
}

TEST_F(ExportOptionsTest, SquareCorrectionSheetWithAutomaticRotationFollowsThePreference)
{
    for (bool portrait : {true, false})
    {
        SCOPED_TRACE(portrait);
        ExportSetting s;
        s.AutoRot = true;
        s.AutoRotPortrait = portrait;
        // With equal sides the sheet is neither portrait nor landscape, so only the preference can
        // decide the rotation.
        s.CorSheetWidth = s.CorSheetHeight = 300;
        Open(s);
        // Portrait keeps a square sheet upright; landscape turns it.
        EXPECT_EQ(Edited().RotateFront, portrait ? 0 : 1);
        // The front radios follow the number of quarter turns: 7553 stands for 0 and 7554 for 1,
        // so exactly one of these two is checked in each pass.
        EXPECT_EQ(Checked(7554), !portrait);
        EXPECT_EQ(Checked(7553), portrait);
        EXPECT_TRUE(Checked(7721));
        // While rotation is automatic the radios merely show the computed result and cannot be
        // clicked.
        EXPECT_FALSE(Enabled(7553));
    }
}

TEST_F(ExportOptionsTest, ARotationOutsideTheQuarterTurnsSelectsNoRadio)
{
    ExportSetting s;
    s.RotateFront = 5;
    s.RotateBack = 0;
    Open(s);
    // The front radios for 0 to 3 quarter turns have the ids 7553 to 7556 and the back ones start
    // at 7557. A value of 5 matches none of them and must not wrap round to 1, while the valid
    // back value 0 is still shown.
    for (int id = 7553; id <= 7556; ++id)
        EXPECT_FALSE(Checked(id)) << id;
    EXPECT_TRUE(Checked(7557));
}

TEST_F(ExportOptionsTest, TheJobSettingsBoxShowsThreeStatesAndTheirLabels)
{
    jobFlag = false;
    Open(Plain());
    auto* box = Control<wxCheckBox>(7656);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_EQ(box->GetLabel(), T("EXPORTOPTIONS/USETEMPLATESETTINGS"));

    jobFlag = true;
    Open(Plain());
    // Looked up again, because box still points to the control of the dialog opened before.
    box = Control<wxCheckBox>(7656);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_CHECKED);
    ClickCheck(7723, true);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_EQ(box->GetLabel(), T("EXPORTOPTIONS/SETTINGSCHANGED"));
    // Undoing the change must bring the checked state back, so the third state has to depend on
    // whether the setting still differs, not on a click having happened.
    ClickCheck(7723, false);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_CHECKED);
}

TEST_F(ExportOptionsTest, TheJobSettingsBoxWritesTheFlagAtOnceAndLoadsTheJobsSetting)
{
    // The job's setting and the controller's own differ in ReverseSide alone, which makes it
    // visible which of the two the dialog has loaded.
    controller.GetJob()->exportsetting.ReverseSide = true;
    controller.exportsetting.ReverseSide = false;
    controller.impoexportsetting = false;
    caller = controller.GetExportSetting();
    // Built here without Open, so that the last argument is the address of the controller's own
    // flag, the one read after the click and again after Cancel.
    dialog = std::make_unique<wxExpOptionsDial>(window.frame, wxS("Export options"), &caller, &controller,
                                                wxPoint(0, 0), Mm, Mm, sheet, &controller.impoexportsetting);
    ClickCheck(7656, true);
    // Read before the dialog is closed: the flag goes through the pointer at the click and does
    // not wait for OK. The setting, in contrast, changes in the edited copy and reaches caller
    // only with OK.
    EXPECT_TRUE(controller.impoexportsetting);
    EXPECT_TRUE(Edited().ReverseSide);
    EXPECT_TRUE(Checked(7724));
    // Cancel keeps the flag but not the setting.
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_TRUE(controller.impoexportsetting);
    EXPECT_FALSE(caller.ReverseSide);
}

TEST_F(ExportOptionsTest, TheActualCorrectionLineGivesTheMismatchAndBreaksOnlyWhenTooWide)
{
    ExportSetting s = WithCorrection(true, false);
    // The current sheet equals the 320 x 450 of the correction, the rotations agree and back
    // values exist, so nothing follows the label but a space.
    Open(s, 320, 450);
    auto* line = Control<wxWrapText>(7722);
    EXPECT_EQ(line->GetText(), T("EXPORTOPTIONS/ACTUALCORRECTION") + " ");

    // Made for another sheet size.
    s.CorSheetWidth = 500;
    s.CorSheetHeight = 700;
    Open(s, 320, 450);
    line = Control<wxWrapText>(7722);
    const wxString message = T("EXPORTOPTIONS/DIFFERENTSHEET");
    const wxString text = line->GetText();
    // Only the end is compared, since either a space or a line break may stand before the message.
    EXPECT_TRUE(text.EndsWith(message)) << text;
    // The break comes exactly when the one-line text is wider than the
    // dialog less 64 px, as the font measures it.
    wxClientDC dc(line);
    dc.SetFont(line->GetFont());
    const int oneLine = dc.GetTextExtent(T("EXPORTOPTIONS/ACTUALCORRECTION") + " " + message).x;
    const bool broken = text.Contains("\n");
    // Checked in both directions: a missing break fails as much as a needless one. Fonts and label
    // widths vary between systems, so the expected result is measured here instead of being fixed.
    EXPECT_EQ(broken, oneLine > dialog->GetSize().x - 64) << oneLine << " " << dialog->GetSize().x;

    // Back values missing.
    s = WithCorrection(false, false);
    Open(s);
    EXPECT_TRUE(Control<wxWrapText>(7722)->GetText().EndsWith(T("EXPORTOPTIONS/BACKNOTCREATED")));
    // Fixed rotations of different orientation.
    s = WithCorrection(true, false);
    // Front and back are a quarter turn apart, so one side is upright and the other turned. The
    // back's calibration rotation is set to the same 1, so the back itself agrees with its
    // correction and the message can only concern front against back.
    s.RotateFront = 0;
    s.RotateBack = 1;
    s.RotateBackK = 1;
    Open(s);
    EXPECT_TRUE(Control<wxWrapText>(7722)->GetText().EndsWith(T("EXPORTOPTIONS/BADROTATION")));
    // Now both sides are printed at 0, but the back was measured at 1. Front and back agree, and
    // the mismatch is between the rotation in use and the calibration.
    s.RotateBack = 0;
    s.RotateBackK = 1;
    Open(s);
    EXPECT_TRUE(Control<wxWrapText>(7722)->GetText().EndsWith(T("EXPORTOPTIONS/DIFFERENTROTATION")));
    // Made for a landscape sheet, the current one is portrait.
    s = WithCorrection(true, false);
    s.CorSheetWidth = 450;
    s.CorSheetHeight = 320;
    Open(s, 320, 450);
    EXPECT_TRUE(Control<wxWrapText>(7722)->GetText().EndsWith(T("EXPORTOPTIONS/DIFFERENTORIENTATION")));
}

TEST_F(ExportOptionsTest, FrontAndBackNumberColumnsComeOutEquallyWide)
{
    for (bool advanced : {false, true})
    {
        SCOPED_TRACE(advanced);
        Open(WithCorrection(true, advanced));
        const std::vector<int> widths = dialog->GetColumnWidths();
        // The checks below index up to column 4, so too short a list has to stop the test here.
        ASSERT_GE(widths.size(), 6u);
        // Columns 0 and 3 hold the labels, 1 and 4 the numbers of front and back. One pixel of
        // difference is allowed.
        EXPECT_LE(std::abs(widths[1] - widths[4]), 1);
        EXPECT_LE(std::abs(widths[0] - widths[3]), 1) << "labels " << widths[0] << " " << widths[3];
    }
}

TEST_F(ExportOptionsTest, OkHandsBackTheNormalisedSettingUnderTheNameWithoutMarks)
{
    ExportSetting s = WithCorrection(true, true);
    s.CorScaleXFront = 1;
    s.CorSkewXFront = s.CorSkewYFront = 0;
    Open(s);
    TypeName("Press 4**");
    Press(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    // Every trailing mark goes, not just one: "Press 4**" becomes "Press 4".
    EXPECT_EQ(caller.CorName, "Press 4");
    // Scale 1 and skew 0 are no advanced correction.
    EXPECT_FALSE(caller.CorAdvanced);
    // Normalising drops the advanced flag alone. The correction stays on because its shifts are
    // not neutral.
    EXPECT_TRUE(caller.Cor);
    // Nothing is stored by OK.
    EXPECT_TRUE(Stored().entries.empty());
}

TEST_F(ExportOptionsTest, CancelLeavesTheCallersSettingAlone)
{
    Open(Plain());
    ClickCheck(7723, true);
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    // The click changed the edited setting; caller would receive it with OK.
    EXPECT_FALSE(caller.ReverseSheet);
}

TEST_F(ExportOptionsTest, OpeningPlaceFollowsThePlacementAndThePointer)
{
    const wxString name = wxS("exportsetting");
    // No placement: centred.
    Open(Plain());
    // GetFromWindow gives wxNOT_FOUND for a window that lies on no display; display 0 stands in
    // then.
    const wxRect area = wxDisplay(wxDisplay::GetFromWindow(dialog.get()) == wxNOT_FOUND
                                      ? 0
                                      : wxDisplay::GetFromWindow(dialog.get()))
                            .GetGeometry();
    const wxRect first = dialog->GetRect();
    EXPECT_LE(std::abs(first.x + first.width / 2 - (area.x + area.width / 2)), 1);
    // The placement is written when the dialog is destroyed, so it has to go before the store is
    // read.
    dialog.reset();
    wxRect stored;
    int more = -1;
    ASSERT_TRUE(controller.panelplacements.GetPanelPlacement(name, &stored, &more, nullptr));
    EXPECT_EQ(stored.GetPosition(), first.GetPosition());

    // A stored placement with "More" set: it opens there with the box set.
    controller.panelplacements.SetPanelPlacement(name, wxRect(40, 30, 300, 300), 3, 0, 1, false, 0, -1,
                                                 wxSize(0, 0));
    Open(WithCorrection(true, false));
    EXPECT_EQ(dialog->GetPosition(), wxPoint(40, 30));
    EXPECT_TRUE(Checked(7718));
    EXPECT_TRUE(Shown(7717));
    EXPECT_EQ(dialog->GetExplanation()->GetText(), T("EXPORTOPTIONS/INFODET"));
    dialog.reset();
    wxRect before;
    ASSERT_TRUE(controller.panelplacements.GetPanelPlacement(name, &before, &more, nullptr));
    // Opening and closing without a move must not shift the stored position, or the dialog would
    // wander a little each time.
    EXPECT_EQ(before.GetPosition(), wxPoint(40, 30));
    EXPECT_EQ(more, 1);

    // From a right click far off the screen: moved onto it, and closing
    // keeps the stored rectangle, storing only the box.
    Open(WithCorrection(true, false), 320, 450, wxPoint(area.GetRight() + 500, area.GetBottom() + 500));
    // The requested point lies 500 px beyond the right and bottom edges, so without the correction
    // both edges of the dialog would be past those of the display.
    const wxRect shown = dialog->GetRect();
    EXPECT_LE(shown.GetRight(), area.GetRight());
    EXPECT_LE(shown.GetBottom(), area.GetBottom());
    ClickCheck(7718, false);
    dialog.reset();
    ASSERT_TRUE(controller.panelplacements.GetPanelPlacement(name, &stored, &more, nullptr));
    // The whole rectangle is compared, size included. Only the box went from 1 to 0, because a
    // place taken from the pointer is not a place the user chose.
    EXPECT_EQ(stored, before);
    EXPECT_EQ(more, 0);
}

} // namespace
} // namespace export_options_test
