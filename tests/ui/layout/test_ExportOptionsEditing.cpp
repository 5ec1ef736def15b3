// What the export options dialog's controls do to the edited setting: the
// rotation radios with the back following the front, the orientation
// question in edit mode, the sheet-rotation, automatic and fixed rotation
// boxes with the correction's rotations, the correction box, New, Edit and
// Measure, splitting and the suffix fields; and the named corrections kept
// in the settings store.

#include "ExportOptionsFixture.h"

#include "BusyState.h"
#include "MessageText.h"

#include <wx/textctrl.h>

namespace export_options_test
{
namespace
{

// Answers queued for the overwrite question: YesId lets the stored entry be replaced, NoId leaves
// it as it is.
constexpr int YesId = 5103;
constexpr int NoId = 5104;

// Rotations are counted in quarter turns, 0 to 3. The calibration rotations RotateFrontK and
// RotateBackK keep their defaults.
ExportSetting Fixed(int front, int back)
{
    ExportSetting s;
    s.RotateFront = front;
    s.RotateBack = back;
    return s;
}

TEST_F(ExportOptionsTest, TheBackFollowsTheFrontUntilChosenApart)
{
    // Front and back start equal, which is what lets the back follow. The front radios begin at
    // 7553 and the back ones at 7557, so a click on 7555 sets 2 and must also check 7559.
    Open(Fixed(0, 0));
    ClickRadio(7555);
    EXPECT_EQ(Edited().RotateFront, 2);
    EXPECT_EQ(Edited().RotateBack, 2);
    EXPECT_TRUE(Checked(7559));
    // Choosing 1 for the back while the front is 2 breaks the link.
    ClickRadio(7558);
    EXPECT_EQ(Edited().RotateBack, 1);
    EXPECT_FALSE(dialog->IsBackFollowingFront());
    // This makes the front equal to the back by chance. The next click moves the front to 0 and
    // the back must stay at 1, so equality alone does not restore the link.
    ClickRadio(7554);
    EXPECT_EQ(Edited().RotateFront, 1);
    ClickRadio(7553);
    EXPECT_EQ(Edited().RotateBack, 1);
    // Equal again by hand: the link stays off.
    ClickRadio(7557);
    ClickRadio(7556);
    EXPECT_EQ(Edited().RotateBack, 0);
}

TEST_F(ExportOptionsTest, InEditModeAnOrientationChangeOfACorrectionAsks)
{
    const struct
    {
        const char* name;
        int radio;
        // Queued for the question; in the first row no question comes and it stays unused.
        int answer;
        bool asked;
        // Expected front rotation afterwards. It also gives the radio that must be checked, as
        // 7553 plus this value.
        int front;
    } cases[] = {
        {"same orientation", 7555, wxID_OK, false, 2},
        {"turned, OK", 7554, wxID_OK, true, 1},
        {"turned, Cancel", 7554, wxID_CANCEL, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The shift of 2.0 makes the correction non-neutral, which is the condition for asking.
        // From rotation 0, a half turn (7555) keeps the sheet's orientation and a quarter turn
        // (7554) swaps it.
        ExportSetting s = Correction(wxString(), 2.0);
        Open(s);
        Press(7679);
        ASSERT_TRUE(dialog->IsEditMode());
        messages.clear();
        answers = {c.answer};
        ClickRadio(c.radio);
        EXPECT_EQ(messages.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(messages[0], T("EXPORTOPTIONS/CHANGEORIENTATION"));
        }
        EXPECT_EQ(Edited().RotateFront, c.front);
        // After Cancel this means the radio too has to return to 7553, although the click had
        // already moved it to 7554.
        EXPECT_TRUE(Checked(7553 + c.front));
        // In edit mode the correction is measured under the new rotation.
        EXPECT_EQ(Edited().RotateFrontK, c.front);
    }
    // A neutral correction never asks.
    Open(Correction(wxString(), 0.0));
    Press(7679);
    messages.clear();
    ClickRadio(7554);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportOptionsTest, TheRotationBoxesKeepTheCorrectionsRotationsConsistent)
{
    // Sheet rotation off: no rotation at all; on with none: automatic.
    Open(Fixed(1, 1));
    // Both rotations go from 1 to 0 and the radios disappear.
    ClickCheck(7721, false);
    EXPECT_EQ(Edited().RotateFront, 0);
    EXPECT_EQ(Edited().RotateBack, 0);
    EXPECT_FALSE(Edited().AutoRot);
    EXPECT_FALSE(Shown(7553));
    ClickCheck(7721, true);
    // With both rotations at 0 the checked box would have nothing to show for it, so switching it
    // on selects automatic rotation.
    EXPECT_TRUE(Edited().AutoRot);
    EXPECT_TRUE(Shown(7681));

    // Automatic rotation on, the correction measured under a half turn:
    // the calibration rotation drops by the half turn and the shifts turn.
    ExportSetting s = Correction(wxString(), 2.0);
    s.CorShiftYFront = -1.0;
    // Rotation and calibration rotation agree at 2, so the correction is valid as it stands and
    // the change to automatic rotation has to keep it valid.
    s.RotateFront = s.RotateFrontK = 2;
    s.RotateBack = s.RotateBackK = 2;
    s.CorShiftXBack = 3.0;
    Open(s);
    ClickCheck(7681, true);
    EXPECT_TRUE(Edited().AutoRot);
    // Two quarter turns taken from 2 leave 0. Under a half turn both shift axes change sign: the
    // front's (2, -1) becomes (-2, 1), and the back's 3 becomes -3.
    EXPECT_EQ(Edited().RotateFrontK, 0);
    EXPECT_DOUBLE_EQ(Edited().CorShiftXFront, -2.0);
    EXPECT_DOUBLE_EQ(Edited().CorShiftYFront, 1.0);
    EXPECT_EQ(Edited().RotateBackK, 0);
    EXPECT_DOUBLE_EQ(Edited().CorShiftXBack, -3.0);
    // Portrait sheet, portrait preferred: upright.
    EXPECT_EQ(Edited().RotateFront, 0);

    // With the back reversed the back's calibration goes a half turn on.
    s = Correction(wxString(), 2.0);
    // Both calibrations start at 0 here. The front stays there, while the back is printed a half
    // turn further: 0 + 2 gives 2, and its shift of 3 turns into -3 to match.
    s.AutoRotRevBack = true;
    s.CorShiftXBack = 3.0;
    Open(s);
    ClickCheck(7681, true);
    EXPECT_EQ(Edited().RotateBackK, 2);
    EXPECT_DOUBLE_EQ(Edited().CorShiftXBack, -3.0);
    EXPECT_EQ(Edited().RotateBack, 2);

    // A correction measured turned: the preference flips to match it.
    s = Correction(wxString(), 2.0);
    // The correction was measured at a quarter turn on an upright sheet. The portrait preference
    // would demand rotation 0 and make it invalid, so the preference gives way and the rotation
    // stays 1.
    s.RotateFront = s.RotateBack = s.RotateFrontK = s.RotateBackK = 1;
    Open(s);
    ClickCheck(7681, true);
    EXPECT_FALSE(Edited().AutoRotPortrait);
    EXPECT_EQ(Edited().RotateFront, 1);

    // Fixed rotation box and reversed back.
    ExportSetting a;
    a.AutoRot = true;
    // A landscape sheet under the portrait preference needs a quarter turn. The reversed back adds
    // a half turn to it: 1 + 2 gives 3.
    a.CorSheetWidth = 400;
    a.CorSheetHeight = 300;
    Open(a);
    ClickCheck(7684, true);
    EXPECT_EQ(Edited().RotateFront, 1);
    EXPECT_EQ(Edited().RotateBack, 3);
    // Fixed rotation is the counterpart of automatic: checking it frees the radios, clearing it
    // hands the rotation back to the automatic.
    ClickCheck(7685, true);
    EXPECT_FALSE(Edited().AutoRot);
    EXPECT_TRUE(Enabled(7553));
    ClickCheck(7685, false);
    EXPECT_TRUE(Edited().AutoRot);
    // The landscape preference already fits the 400 x 300 sheet, so the turn is dropped.
    ClickRadio(7683);
    EXPECT_FALSE(Edited().AutoRotPortrait);
    EXPECT_EQ(Edited().RotateFront, 0);
}

TEST_F(ExportOptionsTest, TheCorrectionBoxEntersEditModeOnlyForNeutralValues)
{
    Open(ExportSetting(), 320, 450);
    // A default setting has neutral correction values, so there is nothing to use yet: the box
    // takes the current sheet size, makes the back valid and opens the fields for entry.
    ClickCheck(7654, true);
    EXPECT_TRUE(Edited().Cor);
    EXPECT_DOUBLE_EQ(Edited().CorSheetWidth, 320);
    EXPECT_DOUBLE_EQ(Edited().CorSheetHeight, 450);
    EXPECT_TRUE(Edited().CorValidBack);
    EXPECT_TRUE(dialog->IsEditMode());
    EXPECT_TRUE(Enabled(7686));

    // A shift of 2.0 is a usable correction. The box then just switches it on: no edit mode, and
    // the invalid back stays invalid.
    ExportSetting s = Correction(wxString(), 2.0);
    s.Cor = false;
    s.CorValidBack = false;
    Open(s);
    ClickCheck(7654, true);
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_FALSE(Edited().CorValidBack);
    EXPECT_FALSE(Enabled(7686));
    ClickCheck(7654, false);
    EXPECT_FALSE(Shown(7686));
    EXPECT_FALSE(Shown(7722));
}

TEST_F(ExportOptionsTest, NewAndEditStartFromTheCurrentSheetAndRotation)
{
    // Chosen so that each thing New has to replace is visible: a name, a shift, a scale, an empty
    // sheet size, and front and back rotations that disagree in orientation.
    ExportSetting s = Correction(wxString("Old"), 2.0);
    s.CorAdvanced = true;
    s.CorScaleXFront = 1.2;
    s.CorSheetWidth = 0;
    s.CorSheetHeight = 0;
    s.RotateFront = 1;
    s.RotateBack = 0;
    Open(s, 320, 450);
    Press(7680);
    EXPECT_TRUE(dialog->IsEditMode());
    // Neutral means 0 for a shift but 1 for a scale, since a scale is a factor.
    EXPECT_DOUBLE_EQ(Edited().CorShiftXFront, 0);
    EXPECT_DOUBLE_EQ(Edited().CorScaleXFront, 1);
    EXPECT_TRUE(Edited().CorName.empty());
    EXPECT_DOUBLE_EQ(Edited().CorSheetWidth, 320);
    // The back takes the front's orientation; the calibration follows.
    EXPECT_EQ(Edited().RotateBack, 1);
    // A new correction is going to be measured under the rotation now in use, so both calibration
    // rotations take the 1 of the front and the back.
    EXPECT_EQ(Edited().RotateFrontK, 1);
    EXPECT_EQ(Edited().RotateBackK, 1);
    EXPECT_TRUE(Edited().Cor);
    // New resets the advanced values but keeps the choice to show them.
    EXPECT_TRUE(Edited().CorAdvanced);

    // Edit shows the rotation the correction was measured under.
    s = Correction(wxString(), 2.0);
    // The rotation in use (0) and the one the correction was measured under (2) differ. Edit
    // resolves this in favour of the measured one, because the shown shifts are true for that
    // rotation only.
    s.RotateFront = 0;
    s.RotateBack = 0;
    s.RotateFrontK = 2;
    s.RotateBackK = 2;
    s.CorValidBack = false;
    Open(s);
    Press(7679);
    EXPECT_TRUE(dialog->IsEditMode());
    EXPECT_EQ(Edited().RotateFront, 2);
    EXPECT_TRUE(Checked(7555));
    // Editing needs back fields to type in, so the invalid back becomes valid.
    EXPECT_TRUE(Edited().CorValidBack);
    // The same button leaves edit mode again and locks the fields.
    Press(7679);
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_FALSE(Enabled(7686));
}

TEST_F(ExportOptionsTest, MeasureRefusesMismatchedRotationsAndRunsTheTool)
{
    int runs = 0;
    // Stands in for the measuring tool: it counts its runs and writes two values the dialog must
    // pick up. It holds a reference to runs and so must not stay installed after this test; the
    // last part replaces it with nullptr.
    SetMeasureToolRunner([&runs](wxWindow*, const wxString& title, CProstredi*, ExportSetting& setting, int, int,
                                 const double sheetSize[2]) {
        ++runs;
        EXPECT_EQ(title, GetTextForKey(wxS("MEASURE/TITLE")));
        EXPECT_DOUBLE_EQ(sheetSize[0], 320);
        setting.CorShiftXFront = 0.75;
        setting.CorRotFront = 0.1;
    });
    ExportSetting s = Correction(wxString(), 2.0);
    s.RotateFront = 0;
    s.RotateBack = 1;
    Open(s);
    // The mismatch does not disable the button. The refusal comes with a message when it is
    // pressed, so the user learns the reason.
    EXPECT_TRUE(Enabled(7720));
    Press(7720);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], T("EXPORTOPTIONS/BADROTATION"));
    EXPECT_EQ(runs, 0);

    Open(Correction(wxString(), 2.0));
    // Edit mode is entered first to show that a finished measurement ends it.
    Press(7679);
    Press(7720);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_DOUBLE_EQ(Edited().CorShiftXFront, 0.75);
    // The result has to reach the field as well as the edited setting.
    EXPECT_DOUBLE_EQ(Field(7686)->GetValue(), 0.75);

    // No tool: the button cannot be pressed.
    SetMeasureToolRunner(nullptr);
    Open(Correction(wxString(), 2.0));
    EXPECT_FALSE(Enabled(7720));
}

TEST_F(ExportOptionsTest, SplitBoxesAndRadiosKeepSplittingConsistent)
{
    ExportSetting s;
    // Both ways of splitting start off. Splitting with neither would mean nothing, so switching it
    // on must choose one: by sheets, with one sheet per file.
    s.SplitFrontBack = false;
    s.SplitSheets = false;
    Open(s);
    ClickCheck(7657, true);
    EXPECT_TRUE(Edited().Split);
    EXPECT_TRUE(Edited().SplitSheets);
    EXPECT_TRUE(Shown(7659));
    EXPECT_TRUE(Checked(7660));

    ClickRadio(7661);
    EXPECT_TRUE(Enabled(7662));
    Type(7662, "3");
    EXPECT_EQ(Edited().SplitNumber, 3);
    // Going back to "one sheet" overwrites the 3 with 1 instead of keeping it for later; the radio
    // and the number describe the same value.
    ClickRadio(7660);
    EXPECT_EQ(Edited().SplitNumber, 1);
    EXPECT_FALSE(Enabled(7662));

    // Clearing "by sheets" with front and back off ends splitting without a
    // full refresh: the box goes off, the rows stay until the next one.
    ClickCheck(7659, false);
    EXPECT_FALSE(Edited().Split);
    EXPECT_FALSE(Checked(7657));
    EXPECT_TRUE(Shown(7659));
    EXPECT_FALSE(Enabled(7668));

    s = ExportSetting();
    s.Split = true;
    s.SplitSheets = true;
    // Starts with splitting by sheets alone, so front and back can be added as the second way.
    s.SplitFrontBack = false;
    Open(s);
    ClickCheck(7658, true);
    EXPECT_TRUE(Edited().SplitFrontBack);
    EXPECT_TRUE(Enabled(7664));
    // With front and back still on there is a way of splitting left, so this time clearing "by
    // sheets" does not end the splitting; it only disables the controls of its own group.
    ClickCheck(7659, false);
    EXPECT_TRUE(Edited().Split);
    EXPECT_FALSE(Edited().SplitSheets);
    EXPECT_FALSE(Enabled(7660));
}

TEST_F(ExportOptionsTest, SuffixFieldsStoreOnLeavingAndEscapeBringsTheStoredTextBack)
{
    ExportSetting s;
    s.Split = true;
    s.SplitSheets = false;
    s.SplitFrontBack = true;
    s.SplitFrontText = "_a";
    s.SplitBackText = "_b";
    Open(s);
    auto* front = Control<wxTextCtrl>(7664);
    // Different suffixes already tell the files apart, so numbering starts out disabled.
    EXPECT_FALSE(Enabled(7668));
    // ChangeValue sends no text event, unlike SetValue. The edited setting therefore cannot change
    // before the focus event below.
    front->ChangeValue("_b");
    // The event is made by hand, so the test does not depend on the display giving out real
    // keyboard focus.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, 7664);
    lost.SetEventObject(front);
    front->ProcessWindowEvent(lost);
    EXPECT_EQ(Edited().SplitFrontText, "_b");
    // Equal suffixes are numbered.
    EXPECT_TRUE(Enabled(7668));

    front->ChangeValue("typed");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(front);
    front->ProcessWindowEvent(escape);
    // Escape goes back to the last stored text, "_b", and not to the "_a" the dialog was opened
    // with.
    EXPECT_EQ(front->GetValue(), "_b");
    EXPECT_EQ(Edited().SplitFrontText, "_b");
}

// Enter in a suffix field takes the keyboard to the next control, as Tab
// would, and goes no further; a letter stays in the field.
TEST_F(ExportOptionsTest, EnterInASuffixFieldMovesTheFocusOnAndIsConsumed)
{
    ExportSetting s;
    s.Split = true;
    s.SplitSheets = false;
    s.SplitFrontBack = true;
    Open(s);
    dialog->Move(0, 0);
    // A hidden window cannot take the keyboard, so this test has to show the dialog.
    dialog->Show();
    // Without a window manager the window under the pointer has the
    // keyboard.
    dialog->WarpPointer(5, 5);
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield();
    auto* front = Control<wxTextCtrl>(7664);
    auto* back = Control<wxTextCtrl>(7666);
    // After the back suffix: the line between the groups takes no focus,
    // the first box of the next group does.
    wxWindow* afterBack = LookupWindow(7723);
    // A disabled control is skipped when the focus moves on. Checked first, so that such a state
    // does not look like a fault in the key handling.
    ASSERT_TRUE(back->IsEnabled());
    ASSERT_TRUE(afterBack && afterBack->IsEnabled());
    struct Case
    {
        wxTextCtrl* field;
        int key;
        // The control that must have the focus after the key; for the letter it is the field
        // itself.
        wxWindow* focused;
    };
    const Case cases[] = {
        {front, WXK_RETURN, back},
        {front, WXK_NUMPAD_ENTER, back},
        {back, WXK_RETURN, afterBack},
        {front, 'a', front},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.field->GetId()) + " key " + std::to_string(c.key));
        c.field->SetFocus();
        // Focus can arrive with later events. The loop waits for it but gives up after 50 rounds,
        // so a display without focus cannot hang the test.
        for (int i = 0; i < 50 && wxWindow::FindFocus() != c.field; ++i)
            wxTheApp->Yield();
        ASSERT_EQ(wxWindow::FindFocus(), c.field) << "the display gave the dialog no keyboard focus";
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = c.key;
        press.SetEventObject(c.field);
        // Called directly and not through event processing, so GetSkipped tells exactly what the
        // handler decided.
        dialog->OnSuffixKeyDown(press);
        for (int i = 0; i < 50 && wxWindow::FindFocus() != c.focused; ++i)
            wxTheApp->Yield();
        EXPECT_EQ(wxWindow::FindFocus(), c.focused);
        // A skipped event goes on to the field, which the letter needs in order to be typed. Enter
        // must not be skipped, or it could go on and trigger something else in the dialog.
        EXPECT_EQ(press.GetSkipped(), c.key == 'a');
    }
    dialog->Hide();
}

TEST_F(ExportOptionsTest, ANumberTypedInEditModeTakesTheShownRotationAsTheMeasuredOne)
{
    for (bool edit : {false, true})
    {
        SCOPED_TRACE(edit);
        Open(Correction(wxString(), 2.0));
        if (edit)
            Press(7679);
        // Written straight into the setting and not by a radio, since a click in edit mode would
        // already move the calibration rotation. Whatever changes it below is due to the typing.
        Edited().RotateFront = Edited().RotateBack = 2;
        Type(7686, "3");
        EXPECT_DOUBLE_EQ(Edited().CorShiftXFront, 3.0);
        // In edit mode the typed shift counts as measured under the shown rotation 2. Outside it
        // the calibration stays at 0, although the number itself is stored in both passes.
        EXPECT_EQ(Edited().RotateFrontK, edit ? 2 : 0);
        EXPECT_EQ(Enabled(7686), edit);
    }
}

// ---- named corrections ----

TEST_F(ExportOptionsTest, SavingANewNameStoresItAndConfirms)
{
    Store({Correction("A", 1.0)});
    Open(Correction(wxString(), 2.0));
    TypeName("B");
    Press(PresetSaveId);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], T("EXPORTOPTIONS/CORRECTIONSAVED"));
    const NamedExportSettings stored = Stored();
    ASSERT_EQ(stored.entries.size(), 2u);
    // The new entry is appended, so the index of "A" does not change.
    EXPECT_EQ(stored.entries[1].CorName, "B");
    EXPECT_DOUBLE_EQ(stored.entries[1].CorShiftXFront, 2.0);
    EXPECT_EQ(ComboText(), "B");
    EXPECT_FALSE(dialog->IsEditMode());
}

TEST_F(ExportOptionsTest, SavingAnUnchangedSelectedEntryWritesNothing)
{
    Store({Correction("A", 1.0)});
    Open(Correction("A", 1.0));
    EXPECT_EQ(ComboText(), "A");
    // The store is changed behind the open dialog. If Save wrote the unchanged entry anyway, the
    // 9.0 would fall back to the dialog's 1.0.
    Store({Correction("A", 9.0)});  // would show if rewritten
    Press(PresetSaveId);
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(Stored().entries[0].CorShiftXFront, 9.0);
}

TEST_F(ExportOptionsTest, TheMarkFollowsEditsAndAChangedEntryIsOverwrittenWithoutAsking)
{
    Store({Correction("A", 1.0)});
    Open(Correction("A", 1.0));
    Press(7679);
    Type(7686, "4");
    EXPECT_EQ(ComboText(), "A*");
    // Typing the stored value again removes the mark, so it must come from a comparison with the
    // stored entry and not from the fact of an edit.
    Type(7686, "1");
    EXPECT_EQ(ComboText(), "A");
    Type(7686, "5");
    Press(PresetSaveId);
    // Exactly one message, the confirmation. The entry was selected by the user, so overwriting it
    // needs no question.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], T("EXPORTOPTIONS/CORRECTIONSAVED"));
    EXPECT_DOUBLE_EQ(Stored().entries[0].CorShiftXFront, 5.0);
    EXPECT_EQ(ComboText(), "A");
}

TEST_F(ExportOptionsTest, ATypedExistingNameAsksBeforeOverwriting)
{
    for (int answer : {NoId, YesId})
    {
        SCOPED_TRACE(answer);
        Store({Correction("A", 1.0), Correction("B", 2.0)});
        // The setting has no name, so "B" is typed and not selected, which is what makes the
        // question necessary.
        Open(Correction(wxString(), 3.0));
        messages.clear();
        TypeName("B");
        answers = {answer};
        Press(PresetSaveId);
        // Only the first message is the question; after Yes others may follow it.
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0], FormatMsgStr(T("EXPORTOPTIONS/OVERWRITE"), "B"));
        const NamedExportSettings stored = Stored();
        ASSERT_EQ(stored.entries.size(), 2u);
        EXPECT_DOUBLE_EQ(stored.entries[1].CorShiftXFront, answer == YesId ? 3.0 : 2.0);
    }
}

TEST_F(ExportOptionsTest, TheOverwriteIsNotDoneWhenNobodyCanBeAsked)
{
    Store({Correction("B", 2.0)});
    Open(Correction(wxString(), 3.0));
    TypeName("B");
    // The unload's hold refuses every question.
    ASSERT_TRUE(GetBusyState().HoldBusyForUnload(std::chrono::milliseconds(0)));
    Press(PresetSaveId);
    // Released before the checks, so that the hold does not reach into later tests.
    GetBusyState().ReleaseUnloadHold();
    EXPECT_TRUE(messages.empty());
    // A question that cannot be put counts as No: the stored 2.0 stays and the 3.0 is not written.
    EXPECT_DOUBLE_EQ(Stored().entries[0].CorShiftXFront, 2.0);
}

TEST_F(ExportOptionsTest, ARotationNotMatchingTheCorrectionIsQuestionedOnSave)
{
    for (int answer : {static_cast<int>(wxID_CANCEL), static_cast<int>(wxID_OK)})
    {
        SCOPED_TRACE(answer);
        ExportSetting s = Correction(wxString(), 2.0);
        // The calibration rotation stays at 0 while the sheet is now turned by 1, so the
        // correction would be saved for a rotation it was not measured under.
        s.RotateFront = s.RotateBack = 1;
        Open(s);
        messages.clear();
        TypeName("Turned");
        answers = {answer};
        Press(PresetSaveId);
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0], T("EXPORTOPTIONS/CHANGEROTATION"));
        const NamedExportSettings stored = Stored();
        if (answer == wxID_CANCEL)
        {
            EXPECT_TRUE(stored.entries.empty());
            // Cancel also takes the typed name back.
            EXPECT_TRUE(ComboText().empty());
        }
        else
        {
            ASSERT_EQ(stored.entries.size(), 1u);
            // OK accepts the rotation in use as the measured one, and the stored entry carries it.
            EXPECT_EQ(stored.entries[0].RotateFrontK, 1);
        }
    }
}

TEST_F(ExportOptionsTest, DeleteAsksRemembersAndRenumbersTheGroup)
{
    Store({Correction("A", 1.0), Correction("B", 2.0), Correction("C", 3.0)});
    Open(ExportSetting());
    dialog->GetPresetRow()->SetSelection(1);
    // One answer for the first press only. Nothing is queued for the second press, where the
    // default answer has to confirm.
    answers = {wxID_CANCEL};
    Press(PresetDeleteId);
    EXPECT_EQ(Stored().entries.size(), 3u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], T("EXPORTOPTIONS/DELETE"));

    Press(PresetDeleteId);
    const NamedExportSettings stored = Stored();
    ASSERT_EQ(stored.entries.size(), 2u);
    EXPECT_EQ(stored.entries[0].CorName, "A");
    EXPECT_EQ(stored.entries[1].CorName, "C");
    // Reads the group directly, because the key names matter here. Entries are numbered from 0
    // without gaps: after "B" at 1 is gone, "C" moves from 2 to 1 and the old key 2 must be
    // removed, or "C" would be there twice.
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.SetPath(NamedExportSettingsGroup);
    EXPECT_TRUE(store.HasEntry("0"));
    EXPECT_TRUE(store.HasEntry("1"));
    EXPECT_FALSE(store.HasEntry("2"));

    // A remembered answer deletes without a box.
    SetRememberedAnswer(40, InfoOk);
    messages.clear();
    TypeName("C");
    Press(PresetDeleteId);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Stored().entries.size(), 1u);
}

TEST_F(ExportOptionsTest, TwoEntriesOfOneNameActOnTheFirst)
{
    Store({Correction("A", 1.0), Correction("A", 2.0)});
    Open(ExportSetting());
    // Both entries are listed; the shared name does not merge them.
    EXPECT_EQ(dialog->GetPresetRow()->GetCombo()->GetCount(), 2u);
    TypeName("A");
    Press(PresetDeleteId);
    const NamedExportSettings stored = Stored();
    ASSERT_EQ(stored.entries.size(), 1u);
    // Only the first match is deleted, so the entry with 2.0 is left.
    EXPECT_DOUBLE_EQ(stored.entries[0].CorShiftXFront, 2.0);
}

TEST_F(ExportOptionsTest, ADamagedEntryIsHiddenAndSurvivesASave)
{
    // The second list holds raw text that cannot be read as an entry: its opening quote is not
    // closed.
    Store({Correction("A", 1.0)}, {wxS("\"broken")});
    Open(Correction(wxString(), 2.0));
    // Only "A" can be chosen. Saving rewrites the group, so the damaged text has to be carried
    // along and come back unchanged, or the user's data would be lost without notice.
    EXPECT_EQ(dialog->GetPresetRow()->GetCombo()->GetCount(), 1u);
    TypeName("B");
    Press(PresetSaveId);
    const NamedExportSettings stored = Stored();
    EXPECT_EQ(stored.entries.size(), 2u);
    ASSERT_EQ(stored.damaged.size(), 1u);
    EXPECT_EQ(stored.damaged[0], "\"broken");
}

TEST_F(ExportOptionsTest, ChoosingAnEntryLoadsItAndLeavesEditMode)
{
    ExportSetting a = Correction("A", 1.0);
    a.AutoRot = true;
    Store({a});
    Open(ExportSetting());
    // Neutral values put the dialog into edit mode, which the choice below has to end.
    ClickCheck(7654, true);
    ASSERT_TRUE(dialog->IsEditMode());
    dialog->GetPresetRow()->SetSelection(0);
    // The selection is set by code, so the event a user's pick would send is made by hand, with
    // the index it would carry.
    wxCommandEvent picked(wxEVT_COMBOBOX, 7719);
    picked.SetInt(0);
    dialog->GetPresetRow()->GetCombo()->ProcessWindowEvent(picked);
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_EQ(Edited().CorName, "A");
    EXPECT_DOUBLE_EQ(Edited().CorShiftXFront, 1.0);
    // The entry's automatic rotation must show in the boxes too, so loading replaces more than the
    // correction values.
    EXPECT_TRUE(Checked(7721));
    EXPECT_TRUE(Checked(7681));
    Press(wxID_OK);
    EXPECT_EQ(caller.CorName, "A");
    EXPECT_DOUBLE_EQ(caller.CorShiftXFront, 1.0);
}

} // namespace
} // namespace export_options_test
