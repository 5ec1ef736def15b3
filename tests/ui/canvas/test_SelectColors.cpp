/*
 * Drives the display colours dialog with hand-built toolkit events and then compares what three
 * places hold: the controls looked up by id, the program-wide colour table with its user and draw
 * entries, and the view switches of the controller. The fixture resets the table, sets the
 * switches and only then builds the dialog; after each test it deletes the dialog and resets the
 * table again, because the table outlives both. Controls are found through one registry of ids, so
 * a test that needs another dialog deletes the fixture's first. The modal tests put their own
 * runner in place of the default one for the length of a call, and the last test sends the table
 * through the settings store and back.
 */
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "PredvolbyData.h"
#include "StoredColors.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "ZobrBarvy.h"
#include "wxSelectColors.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

// The display colours dialog over a main window's controller: every row
// writes the table through SetEntry, the view switches of the guide and
// positions rows, reset, the examples, and the table kept in the settings.
namespace
{
// Runs before main, so the environment is registered by the time the tests start. GoogleTest takes
// ownership of the object, which is why nothing here deletes it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("colours", false));

using Rgb = std::tuple<int, int, int>;
// Drops the alpha channel and gives a value that compares with == and that GoogleTest prints as
// three numbers, so expected colours can stand in the case tables as {255, 128, 0}.
Rgb RgbOf(const wxColour& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

class SelectColorsTest : public ::testing::Test
{
protected:
    // The switches are set before the dialog is built, so its rows start with guides shown and
    // position lines hidden. The first test and the guide and position tests count on this
    // starting state.
    SelectColorsTest() : controller(&window, UnitPoint, UnitPoint)
    {
        ResetDisplayColours();
        controller.GetSettings()->GuidesShown = true;
        controller.colourswitches[0] = false;
        // Belongs to the frame, its parent, and is not deleted by the fixture. The position lines
        // test watches its tick follow the controller's switch.
        navigatorLines = new wxVCheckBox(window.frame, 6557, wxS("lines"), wxDefaultPosition, wxDefaultSize,
                                         0, true);
        dialog = new wxSelectColors(window.frame, &controller, wxS("colours"));
    }
    ~SelectColorsTest() override
    {
        // The dialog goes while the window and the controller it was given still exist, since
        // members are destroyed after this body. A test that has already deleted it leaves null
        // here, which delete accepts.
        delete dialog;
        ResetDisplayColours();
    }

    // Returns null, with a failure recorded, when the id is unknown or its window is of another
    // type. GoogleTest's ASSERT macros work only in functions returning void, so this one uses
    // EXPECT and leaves stopping to the caller.
    template <typename T> T* Control(int id)
    {
        T* control = dynamic_cast<T*>(LookupWindow(id));
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    wxCheckBox* Box(int id) { return Control<wxCheckBox>(id); }

    // A click on a check box, as the toolkit reports it.
    void Click(int id)
    {
        wxCheckBox* box = Box(id);
        ASSERT_NE(box, nullptr);
        // SetValue changes the box without sending an event, so the event is built by hand. The
        // toggle comes first, so that the box and the event's value agree when the handler runs;
        // the event then travels from the box up to the dialog.
        box->SetValue(!box->IsChecked());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(box->IsChecked() ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    // A colour chosen in a picker.
    void Pick(int id, const wxColour& colour)
    {
        auto* picker = Control<wxColourPickerCtrl>(id);
        ASSERT_NE(picker, nullptr);
        // As with the boxes, setting the colour sends nothing by itself. The control and the event
        // both carry the new colour, whichever of them the handler reads.
        picker->SetColour(colour);
        wxColourPickerEvent event(picker, id, colour);
        picker->ProcessWindowEvent(event);
    }
    void PressButton(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog->ProcessWindowEvent(event);
    }
    // The user entry is what was chosen; the draw entry is what gets painted, which may borrow
    // from another entry. With its own line off, entry 14 has lineMode 0 here, yet its draw entry
    // carries the line colour of entry 13. Both come back by value, so a kept copy does not follow
    // later changes.
    static ZBarva User(int index) { return GetDisplayColours().GetUserEntry(index); }
    static ZBarva Draw(int index) { return GetDisplayColours().GetDrawEntry(index); }
    bool GuidesShown() { return controller.GetSettings()->GuidesShown.load(); }

    StubMainWindow window{wxS("main"), wxPoint(0, 0), wxSize(400, 300),
                          wxFRAME_NO_TASKBAR | wxBORDER_NONE, KitWindowId::MainWindow};
    // Declared after the window because it takes the window's address; it is therefore also
    // destroyed first.
    CProstredi controller;
    wxCheckBox* navigatorLines = nullptr;
    wxSelectColors* dialog = nullptr;
};

using Ids = wxSelectColors;

TEST_F(SelectColorsTest, EveryEditableEntryHasARowShowingTheTable)
{
    // Entries the dialog offers no row for. Some of them still change through another row, as 10
    // and 19 do through row 9.
    const std::set<int> noRow = {3, 7, 10, 11, 17, 19, 28, 30};
    const std::set<int> lineOnly = {24, 25, 26, 27};
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        SCOPED_TRACE(i);
        // Looked up directly rather than through Box, which would record a failure for the rows
        // that are rightly absent.
        wxWindow* lineBox = LookupWindow(Ids::LineBoxId(i));
        if (noRow.count(i))
        {
            EXPECT_EQ(lineBox, nullptr);
            EXPECT_EQ(LookupWindow(Ids::ExampleId(i)), nullptr);
            continue;
        }
        // The static casts further down rely on this check of the type.
        ASSERT_NE(dynamic_cast<wxCheckBox*>(lineBox), nullptr);
        auto* fillBox = Box(Ids::FillBoxId(i));
        auto* example = Control<wxColorPanel>(Ids::ExampleId(i));
        ASSERT_TRUE(fillBox && example);
        const ZBarva entry = User(i);
        EXPECT_EQ(Control<wxColourPickerCtrl>(Ids::LinePickerId(i))->GetColour(), entry.lineColour);
        EXPECT_EQ(Control<wxColourPickerCtrl>(Ids::FillPickerId(i))->GetColour(), entry.fillColour);
        EXPECT_EQ(example->IsLineOnly(), lineOnly.count(i) == 1);
        EXPECT_EQ(fillBox->IsShown(), lineOnly.count(i) == 0);
        // A line-only row does have a fill box, but it is hidden and unticked whatever the entry's
        // fill mode is.
        EXPECT_EQ(fillBox->IsChecked(), lineOnly.count(i) == 0 && entry.fillMode > 0);
        // The line boxes of 24, 26 and 27 depend on the view switches and not just on lineMode: 27
        // is unticked here although its entry holds 255. Row 25 also depends on the guides, but
        // they are shown, so the plain rule in the last branch holds for it.
        if (i == 24)
            EXPECT_TRUE(static_cast<wxCheckBox*>(lineBox)->IsChecked()) << "guides are shown";
        else if (i == 26 || i == 27)
            EXPECT_FALSE(static_cast<wxCheckBox*>(lineBox)->IsChecked())
                << "position lines are hidden, and so are their error lines";
        else
            EXPECT_EQ(static_cast<wxCheckBox*>(lineBox)->IsChecked(), entry.lineMode > 0);
    }
    // Spot checks against the defaults: the used page draws no outline of
    // its own, the non-printable area none at all.
    EXPECT_FALSE(Box(Ids::LineBoxId(14))->IsChecked());
    EXPECT_FALSE(Box(Ids::LineBoxId(18))->IsChecked());
    EXPECT_EQ(RgbOf(Control<wxColourPickerCtrl>(Ids::FillPickerId(23))->GetColour()), Rgb(235, 235, 235));
}

TEST_F(SelectColorsTest, BoxesAndPickersWriteTheEntryAtOnce)
{
    const wxColour orange(255, 128, 0);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int index;
        int lineMode;
        int fillMode;
        Rgb line;
        Rgb fill;
    };
    // Each case lists the whole entry expected, so a change that spills into another field fails
    // too. Ticking a fill does not give one fixed mode: entry 1 goes to 255, entry 20 to 128.
    // Picking a colour for the unticked line of entry 18 moves its lineMode from 0 to 255.
    const Case cases[] = {
        {"sheet outline off", [this] { Click(Ids::LineBoxId(0)); }, 0, 0, 255, {0, 0, 0},
         {255, 255, 255}},
        {"imposition area filled solid", [this] { Click(Ids::FillBoxId(1)); }, 1, 255, 255,
         {0, 0, 0}, {255, 255, 255}},
        {"page with preview filled half", [this] { Click(Ids::FillBoxId(20)); }, 20, 255, 128,
         {128, 128, 128}, {155, 155, 155}},
        {"position fill colour", [&] { Pick(Ids::FillPickerId(4), orange); }, 4, 255, 255,
         {128, 128, 128}, {255, 128, 0}},
        {"a colour in an unticked line picker ticks the line",
         [&] { Pick(Ids::LinePickerId(18), orange); }, 18, 255, 128, {255, 128, 0},
         {255, 155, 155}},
        {"a colour in an unticked fill picker ticks the fill",
         [&] { Pick(Ids::FillPickerId(2), orange); }, 2, 255, 128, {255, 0, 0},
         {255, 128, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Click toggles whatever the box shows, so the rows are reread after the table is reset.
        // Otherwise a box left over from the case before could turn a tick into an untick.
        ResetDisplayColours();
        for (int i = 0; i < ZobrBarvy::Count; ++i)
            dialog->UpdateRowControls(i);
        c.act();
        const ZBarva entry = User(c.index);
        EXPECT_EQ(entry.lineMode, c.lineMode);
        EXPECT_EQ(entry.fillMode, c.fillMode);
        EXPECT_EQ(RgbOf(entry.lineColour), c.line);
        EXPECT_EQ(RgbOf(entry.fillColour), c.fill);
        // None of these entries borrows anything in the state reached, so what is drawn equals
        // what was chosen.
        EXPECT_EQ(Draw(c.index), entry);
    }
    // The pickers' box is ticked with the change.
    EXPECT_TRUE(Box(Ids::FillBoxId(2))->IsChecked());

    // Through SetEntry: the page list's page gives its new outline to the
    // used page, which has none of its own.
    ResetDisplayColours();
    Pick(Ids::LinePickerId(13), orange);
    EXPECT_EQ(Draw(14).lineColour, orange);
    EXPECT_EQ(User(14).lineMode, 0);
}

TEST_F(SelectColorsTest, TheSelectedPositionCarriesItsFollowers)
{
    Click(Ids::FillBoxId(9)); // off
    Click(Ids::FillBoxId(9)); // on again: half fill
    // Entries 10 and 19 have no rows of their own; the dialog reaches them here through row 9.
    // Mode and colour are passed on, the pen style is not.
    for (int i : {9, 10, 19})
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(User(i).fillMode, 128);
        EXPECT_EQ(Draw(i).fillMode, 128);
    }
    Pick(Ids::LinePickerId(9), wxColour(0, 255, 0));
    EXPECT_EQ(RgbOf(User(19).lineColour), Rgb(0, 255, 0));
    EXPECT_EQ(RgbOf(User(10).lineColour), Rgb(0, 255, 0));
    EXPECT_EQ(User(10).penStyle, ZBarva::PenShortDash) << "a position with a page keeps its dashes";
    EXPECT_EQ(User(19).penStyle, ZBarva::PenSolid);

    // The tip is the row's base text followed by a description. The half fill of 128 reads as
    // diagonal lines, and the outline's name comes from the colour just picked.
    const wxString tip = Control<wxColorPanel>(Ids::ExampleId(9))->GetToolTipText();
    EXPECT_TRUE(tip.StartsWith(Control<wxColorPanel>(Ids::ExampleId(9))->GetBaseText()));
    EXPECT_NE(tip.Find(wxS("blue diagonal lines")), wxNOT_FOUND) << tip;
    EXPECT_TRUE(tip.EndsWith(wxS(", outline: green"))) << tip;
}

// Box 24 shows the view switch, while box 25 is ticked only when the switch is on and its own
// lineMode is above 0. With switch and lineMode written as pairs, the steps run (on, 255), (off,
// 255), (on, 255), and at the end (on, 0), where box 25 stays clear.
TEST_F(SelectColorsTest, GuideRowsShowAndHideTheGuides)
{
    // Off: the guides go, the selected guide's box with them; the entries
    // keep their own lines.
    Click(Ids::LineBoxId(24));
    EXPECT_FALSE(GuidesShown());
    EXPECT_FALSE(Box(Ids::LineBoxId(25))->IsChecked());
    EXPECT_EQ(User(24).lineMode, 255);
    EXPECT_EQ(User(25).lineMode, 255);
    EXPECT_EQ(Control<wxColorPanel>(Ids::ExampleId(24))->GetToolTipText(),
              Control<wxColorPanel>(Ids::ExampleId(24))->GetBaseText() + GetText(TXT_COLORS_NOTSHOWN));

    // The selected guide ticked while guides are hidden shows them again.
    Click(Ids::LineBoxId(25));
    EXPECT_TRUE(GuidesShown());
    EXPECT_TRUE(Box(Ids::LineBoxId(24))->IsChecked());
    EXPECT_TRUE(Box(Ids::LineBoxId(25))->IsChecked());

    // Off and on: the selected guide follows, since its line is set.
    Click(Ids::LineBoxId(24));
    Click(Ids::LineBoxId(24));
    EXPECT_TRUE(GuidesShown());
    EXPECT_TRUE(Box(Ids::LineBoxId(25))->IsChecked());

    // With its own line off, the selected guide stays off and draws with the
    // guide's line.
    Click(Ids::LineBoxId(25));
    // With guides visible the same click writes the entry, whereas with guides hidden it turned
    // the switch on and left lineMode alone.
    EXPECT_EQ(User(25).lineMode, 0);
    Click(Ids::LineBoxId(24));
    Click(Ids::LineBoxId(24));
    EXPECT_FALSE(Box(Ids::LineBoxId(25))->IsChecked());
    EXPECT_EQ(Draw(25).lineColour, User(24).lineColour);
}

// The controller's switch, the navigator's box and row 26 have to agree after every click. Row 27
// needs both the switch and its own lineMode, so clicking it while lines are hidden turns the
// switch on instead of clearing its stored 255.
TEST_F(SelectColorsTest, PositionsLineRowsSwitchThePositionLines)
{
    EXPECT_FALSE(Box(Ids::LineBoxId(27))->IsChecked()) << "hidden lines clear the error row";
    Click(Ids::LineBoxId(26));
    EXPECT_TRUE(controller.colourswitches[0]);
    EXPECT_TRUE(navigatorLines->IsChecked());
    EXPECT_TRUE(Box(Ids::LineBoxId(27))->IsChecked());

    Click(Ids::LineBoxId(26));
    EXPECT_FALSE(controller.colourswitches[0]);
    EXPECT_FALSE(navigatorLines->IsChecked());
    EXPECT_FALSE(Box(Ids::LineBoxId(27))->IsChecked());
    EXPECT_EQ(User(27).lineMode, 255) << "kept while the lines are hidden";

    Click(Ids::LineBoxId(27));
    EXPECT_TRUE(controller.colourswitches[0]);
    EXPECT_TRUE(navigatorLines->IsChecked());
    EXPECT_TRUE(Box(Ids::LineBoxId(26))->IsChecked());
}

TEST_F(SelectColorsTest, PageNumberLineAndFillBoxesGoTogether)
{
    Click(Ids::LineBoxId(31));
    EXPECT_FALSE(Box(Ids::FillBoxId(31))->IsChecked());
    EXPECT_EQ(User(31).lineMode, 0);
    EXPECT_EQ(User(31).fillMode, 0);

    Click(Ids::FillBoxId(31));
    EXPECT_TRUE(Box(Ids::LineBoxId(31))->IsChecked());
    EXPECT_EQ(User(31).lineMode, 255);
    EXPECT_EQ(User(31).fillMode, 255);
    // The pen style survives being switched off and on again, so the tick restores modes only.
    EXPECT_EQ(User(31).penStyle, ZBarva::PenCrossDiagHatch);
}

TEST_F(SelectColorsTest, ResetRestoresEveryEntryAndRereadsEveryRow)
{
    Pick(Ids::FillPickerId(23), wxColour(1, 2, 3));
    Click(Ids::LineBoxId(0));
    // This also changes the followers 10 and 19, one reason why the loop below compares all
    // entries and not just those clicked.
    Click(Ids::FillBoxId(9));
    Click(Ids::LineBoxId(24)); // guides hidden
    Click(Ids::LineBoxId(26)); // position lines shown
    PressButton(Ids::ResetId);

    // A newly constructed table holds the defaults, so no list of expected values has to be kept
    // here.
    const ZobrBarvy fresh;
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        EXPECT_EQ(User(i), fresh.GetUserEntry(i)) << i;
        EXPECT_EQ(Draw(i), fresh.GetDrawEntry(i)) << i;
    }
    EXPECT_EQ(RgbOf(Control<wxColourPickerCtrl>(Ids::FillPickerId(23))->GetColour()), Rgb(235, 235, 235));
    EXPECT_TRUE(Box(Ids::LineBoxId(0))->IsChecked());
    EXPECT_TRUE(Box(Ids::FillBoxId(9))->IsChecked());
    // The view switches stay as they were, and their rows show them.
    EXPECT_FALSE(GuidesShown());
    EXPECT_FALSE(Box(Ids::LineBoxId(24))->IsChecked());
    EXPECT_TRUE(Box(Ids::LineBoxId(26))->IsChecked());
}

TEST_F(SelectColorsTest, ExamplesSayTheirColoursInWords)
{
    struct Case
    {
        int index;
        const char* description;
    };
    // These entries go straight into the table, past the dialog, so Update has to run before the
    // tips are read. Entry 15 gets lineMode 0 and fill mode 155, which read as "no outline" and as
    // diagonal lines.
    GetDisplayColours().SetEntry(31, ZBarva(wxColour(0, 0, 255), ZBarva::PenCrossDiagHatch, 255,
                                            wxColour(255, 255, 0), 255));
    GetDisplayColours().SetEntry(15, ZBarva(wxColour(255, 0, 0), 100, 0, wxColour(128, 128, 128), 155));
    dialog->Update();
    // The wording depends on the row: 24 has only a line, and 31 calls its line colour "text"
    // where others say "outline".
    const Case cases[] = {
        {0, "Fill: white, outline: black"},
        {1, "No fill, outline: black"},
        {24, "Line: cyan"},
        {31, "Fill: yellow, text: blue"},
        {15, "Fill: grey diagonal lines, no outline"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        auto* example = Control<wxColorPanel>(Ids::ExampleId(c.index));
        EXPECT_EQ(example->GetToolTipText(), example->GetBaseText() + c.description);
    }
}

TEST_F(SelectColorsTest, WithoutTheMainWindowTheViewSwitchesStayOff)
{
    // The fixture's dialog goes first, so that the ids lead to the new one, which the destructor
    // then deletes.
    delete dialog;
    dialog = new wxSelectColors(window.frame, nullptr, wxS("colours"));
    EXPECT_FALSE(Box(Ids::LineBoxId(24))->IsChecked()) << "guides count as hidden";
    Click(Ids::LineBoxId(24));
    Click(Ids::LineBoxId(26));
    EXPECT_TRUE(GuidesShown()) << "the controller's switch is not the dialog's";
    EXPECT_FALSE(controller.colourswitches[0]);
    // Without a controller the click has no switch to turn, and it must not clear the entry's line
    // instead.
    EXPECT_EQ(User(24).lineMode, 255);
}

TEST_F(SelectColorsTest, OkClosesAndTheModalRunnerRunsTheDialog)
{
    delete dialog;
    // Keeps the fixture's destructor from deleting the dialog a second time.
    dialog = nullptr;
    int runs = 0;
    int dialogId = 0;
    wxWindow* parent = nullptr;
    ModalRunner runner;
    // Stands in for the modal loop: it never shows the dialog, but notes what it needs and presses
    // OK. Id and parent are copied out because the dialog is gone when they are compared.
    runner.runDialog = [&](wxDialog& shown) {
        ++runs;
        dialogId = shown.GetId();
        parent = shown.GetParent();
        EXPECT_EQ(LookupWindow(7409), &shown);
        return PressDialogButton(shown, wxSelectColors::OkId);
    };
    SetModalRunner(runner);
    RunDisplayColoursDialog(window.frame, &controller);
    // Put back before the locals that the lambda holds by reference go out of scope.
    SetModalRunner(ModalRunner());
    EXPECT_EQ(LookupWindow(7409), nullptr) << "the ids are free again at once";
    // The dialog's deferred deletion runs before its parent goes.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialogId, 7409);
    EXPECT_EQ(parent, window.frame);
}

// The dialog really shown modally ends with OK, with its close box and with
// Escape (the toolkit answers both with a click on OK, the dialog having no
// Cancel). A way that leaves the dialog open is ended from outside with
// another code, so that the test fails instead of hanging.
TEST_F(SelectColorsTest, OkTheCloseBoxAndEscapeEndTheModalDialog)
{
    delete dialog;
    dialog = nullptr;
    constexpr int StillOpen = wxID_ABORT;
    struct Way
    {
        const char* what;
        std::function<void(wxDialog&)> close;
    };
    const Way ways[] = {
        {"OK", [](wxDialog& shown) { PressDialogButton(shown, wxSelectColors::OkId); }},
        {"the close box", [](wxDialog& shown) { shown.Close(); }},
        {"Escape",
         [](wxDialog& shown)
         {
             // wxDialog handles Escape in the char hook event, ahead of ordinary key events, so
             // this is the event to send.
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&shown);
             shown.ProcessWindowEvent(escape);
         }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.what);
        int result = 0;
        ModalRunner runner;
        runner.runDialog = [&](wxDialog& shown)
        {
            // ShowModal does not return until the dialog ends, so the closing step is queued
            // beforehand and runs inside the modal loop. The references stay valid because the
            // loop ends before this function returns.
            shown.CallAfter(
                [&shown, &way]
                {
                    way.close(shown);
                    if (shown.IsModal())
                        shown.EndModal(StillOpen);
                });
            result = shown.ShowModal();
            return result;
        };
        SetModalRunner(runner);
        RunDisplayColoursDialog(window.frame, &controller);
        SetModalRunner(ModalRunner());
        // Lets the deferred deletion run, so the next way starts with the old dialog gone.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(result, wxSelectColors::OkId);
    }
}

TEST_F(SelectColorsTest, ColoursChosenAreKeptInTheSettingsAcrossARestart)
{
    Pick(Ids::FillPickerId(4), wxColour(255, 128, 0));
    Click(Ids::FillBoxId(9));
    Click(Ids::LineBoxId(29));
    // The whole table is kept, since row 9 also changes entries that were not clicked.
    std::vector<ZBarva> chosen;
    for (int i = 0; i < ZobrBarvy::Count; ++i)
        chosen.push_back(User(i));
    {
        // The block ends this store before another is opened below, so the colours are read back
        // through a separate object.
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        ASSERT_TRUE(SaveColors(store));
    }

    // A new start: the defaults, then the stored colours over them.
    ResetDisplayColours();
    // Proves that the reset really removed the choice; without it the comparison below could pass
    // even if loading did nothing.
    ASSERT_NE(User(4), chosen[4]);
    PredvolbyData prefs;
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        LoadColors(prefs, store);
    }
    for (int i = 0; i < ZobrBarvy::Count; ++i)
        EXPECT_EQ(User(i), chosen[static_cast<size_t>(i)]) << i;
    // Loading has to bring the draw entries up to date as well, not only the user entries compared
    // above.
    EXPECT_EQ(RgbOf(Draw(4).fillColour), Rgb(255, 128, 0));
    EXPECT_EQ(User(29).lineMode, 0);
}

} // namespace
