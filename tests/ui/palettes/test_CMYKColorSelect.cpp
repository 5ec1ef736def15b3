// The CMYK and spot colour dialog, answered through a scripted modal
// runner: how it opens on each kind of colour, the spot list, loading a
// spot, the names a new spot may take, saving when the modify box is
// cleared, OK and Cancel, the enable rules and the list change it reports.

#include "KitTestApp.h"

#include "Barvy.h"
#include "ControlWrappers.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "RememberedAnswers.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxCMYKColorSelect.h"
#include "wxInfo.h"
#include "wxYRadioButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <gtk/gtk.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace
{

Barva Spot(const char* name, bool priority)
{
    Barva colour(wxString::FromUTF8(name), 0.1, 0.2, 0.3, 0.4, 1.0);
    colour.priority = priority;
    return colour;
}

// Lets a test drive the dialog without a user. Run stores the test's steps in script and calls
// ChooseMarkColour; the modal runner installed by SetUp then hands the opened dialog to those
// steps, and the value they return stands as the modal result.
class ColourDialogTest : public ::testing::Test
{
protected:
    // The text table must be filled before a test runs, because expected labels and messages are
    // looked up with GetTextForKey. It is loaded once and shared by the tests of this suite.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        ClearRememberedAnswers();
        parent = new wxFrame(nullptr, wxID_ANY, wxS("main"));
        ModalRunner runner;
        // The colour dialog is tried first; whatever else opens is taken for a message box, its
        // text recorded and answered with OK. The reference cast throws std::bad_cast on a dialog
        // that is neither. The lambda holds this, so it must not stay installed after the fixture
        // is gone.
        runner.runDialog = [this](wxDialog& dialog) {
            if (auto* colourDialog = dynamic_cast<wxCMYKColorSelect*>(&dialog))
                return script(*colourDialog);
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            // A box without a text control still adds an empty entry, so the number of messages
            // stays right.
            messages.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        // A process colour, a source separation and an operator's spot.
        colours.AddOrUpdate(Barva(wxS("Cyan"), 1.0, 0.0, 0.0, 0.0, 1.0), false, true);
        // The order matters: the spots appear in the choice as they were added, which puts Pantone
        // 185 at index 0 and Gold at index 1.
        colours.AddOrUpdate(Spot("Pantone 185", true), true, true);
        colours.AddOrUpdate(Spot("Gold", false), false, true);
    }
    void TearDown() override
    {
        // Replaces the runner whose lambda points to this fixture, before the fixture is
        // destroyed.
        SetModalRunner(ModalRunner());
        // Destroy only schedules a top-level window for deletion; processing the pending events
        // below carries it out before the next test creates its own frame.
        parent->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Runs the dialog on the colour with the script; its result.
    int Run(Barva& colour, std::function<int(wxCMYKColorSelect&)> steps, bool* listChanged = nullptr)
    {
        // The runner reads the member each time a dialog opens, so one test can call Run
        // repeatedly with different steps.
        script = std::move(steps);
        return ChooseMarkColour(parent, wxS("Fill colour"), colour, colours, listChanged) ? wxID_OK : wxID_CANCEL;
    }
    // Gives null when the id is missing or belongs to another kind of control.
    static SpinText* Field(wxDialog& d, int id) { return dynamic_cast<SpinText*>(d.FindWindow(id)); }
    static wxChoice* Choice(wxDialog& d) { return dynamic_cast<wxChoice*>(d.FindWindow(7589)); }
    static bool Radio(wxDialog& d, int id) { return dynamic_cast<wxRadioButton*>(d.FindWindow(id))->GetValue(); }
    // SetValue on a check box sends no event, so the event a user's click would cause is built and
    // delivered here. Without it the box would change but the dialog's handler would not run.
    static void Click(wxDialog& d, int id, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(id));
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    // Asks the dialog's update handler directly instead of waiting for idle time, and reads its
    // answer from the event. The event starts out disabled, so an id the handler doesn't enable
    // reads as false.
    static bool Enabled(wxCMYKColorSelect& d, int id)
    {
        wxUpdateUIEvent event(id);
        d.OnUpdateUI(event);
        return event.GetEnabled();
    }
    // ChangeValue, unlike SetValue, sends no text event.
    static void TypeName(wxDialog& d, const wxString& text)
    {
        dynamic_cast<wxTextCtrl*>(d.FindWindow(7590))->ChangeValue(text);
    }
    // Compares with case, so "Gold" and "gold" are different entries; returns -1 when the name is
    // not listed.
    int FindEntry(const wxString& name) const
    {
        for (size_t i = 0; i < colours.GetCount(); ++i)
            if (colours.Item(static_cast<int>(i)).name == name)
                return static_cast<int>(i);
        return -1;
    }

    wxFrame* parent = nullptr;
    // Fresh for each test, but kept between the Run calls of one test, so a spot saved in one
    // dialog is there in the next.
    Barvy colours;
    // Run does not empty this; a test that checks messages over several runs clears it itself.
    std::vector<wxString> messages;
    std::function<int(wxCMYKColorSelect&)> script;
};

TEST_F(ColourDialogTest, OpensOnEachKindOfColour)
{
    Barva none;
    none.none = true;
    Barva process(0.2, 0.4, 0.6, 0.8);
    Barva spot = Spot("Pantone 185", true);
    // The listed Pantone 185 does not get this tint, so the 40 expected in the density field has
    // to come from the colour passed in.
    spot.tint = 0.4;
    Barva registration(wxS("All"), 1.0, 1.0, 1.0, 1.0, 1.0);
    const struct
    {
        const char* what;
        Barva colour;
        bool spotMode;
        double c, k, density;
        wxString selected;
    } cases[] = {
        {"none", none, false, 0, 0, 100, wxString()},
        {"process", process, false, 20, 80, 100, wxString()},
        // The density stays the colour's own when the spot loads.
        {"spot", spot, true, 10, 40, 40, wxS("Pantone 185")},
        {"registration", registration, true, 100, 100, 100, GetTextForKey(wxS("CUSTOM/REGISTRATION"))},
    };
    for (const auto& c : cases)
    {
        // The cases are const and Run takes a changeable reference, so each run gets a copy.
        Barva colour = c.colour;
        Run(colour, [&](wxCMYKColorSelect& d) {
            EXPECT_EQ(Radio(d, 7595), c.spotMode) << c.what;
            EXPECT_EQ(Radio(d, 7594), !c.spotMode) << c.what;
            EXPECT_DOUBLE_EQ(Field(d, 7596)->GetValue(), c.c) << c.what;
            EXPECT_DOUBLE_EQ(Field(d, 7599)->GetValue(), c.k) << c.what;
            EXPECT_DOUBLE_EQ(Field(d, 7591)->GetValue(), c.density) << c.what;
            EXPECT_EQ(Choice(d)->GetStringSelection(), c.selected) << c.what;
            return PressDialogButton(d, wxID_CANCEL);
        });
    }
}

TEST_F(ColourDialogTest, SpotListLeavesOutProcessColoursAndAddsRegistrationOnce)
{
    Barva colour;
    // Cyan is left out, the operator's Gold gets the user prefix, the source's Pantone 185 does
    // not, and registration comes last.
    const std::vector<wxString> expected = {wxS("Pantone 185"), GetTextForKey(wxS("CUSTOM/COLORUSER")) + wxS(" Gold"),
                                            GetTextForKey(wxS("CUSTOM/REGISTRATION"))};
    for (int round = 0; round < 2; ++round)
    {
        Run(colour, [&](wxCMYKColorSelect& d) {
            std::vector<wxString> items;
            for (unsigned i = 0; i < Choice(d)->GetCount(); ++i)
                items.push_back(Choice(d)->GetString(i));
            EXPECT_EQ(items, expected) << round;
            return PressDialogButton(d, wxID_CANCEL);
        });
    }
    // Counts in the colour list itself, which outlives the dialog: opening it twice must leave one
    // registration colour there, not two.
    int registrations = 0;
    for (size_t i = 0; i < colours.GetCount(); ++i)
        registrations += colours.Item(static_cast<int>(i)).IsRegistration() ? 1 : 0;
    EXPECT_EQ(registrations, 1);
}

// Reserved names are refused whatever their case, as "bLaCk" shows without being in the list,
// while spot names are compared exactly: "Gold" is refused beside the listed Gold, "gold" is
// accepted.
TEST_F(ColourDialogTest, NewSpotNamesRefusedWhenReservedOrListedAcceptedByCase)
{
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {{"bLaCk", false}, {"ALL", false}, {"cyan", false}, {"Gold", false}, {"gold", true}, {"Silver", true}};
    for (const auto& c : cases)
    {
        messages.clear();
        // Counted once the dialog has listed the colours (and added the
        // registration colour the first time).
        size_t before = 0;
        Barva colour = Spot("Gold", false);
        bool changed = false;
        const int result = Run(
            colour,
            [&](wxCMYKColorSelect& d) {
                before = colours.GetCount();
                Click(d, 7587, true);
                TypeName(d, wxString::FromUTF8(c.name));
                Field(d, 7596)->SetValue(50, true);
                d.TakeCmykFields();
                EXPECT_EQ(d.SaveSpotDefinition(true), c.accepted) << c.name;
                return PressDialogButton(d, wxID_CANCEL);
            },
            &changed);
        // The result and the change report are independent: a cancelled dialog still reports a
        // changed list when a spot was saved.
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(changed, c.accepted) << c.name;
        // Kept in the list although the dialog was cancelled.
        EXPECT_EQ(colours.GetCount(), before + (c.accepted ? 1 : 0)) << c.name;
        if (c.accepted)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<wxString>{GetTextForKey(wxS("CUSTOM/COLOREXISTS"))}) << c.name;
    }
    // An empty name is asked for.
    messages.clear();
    Barva colour;
    Run(colour, [&](wxCMYKColorSelect& d) {
        Click(d, 7587, true);
        EXPECT_FALSE(d.SaveSpotDefinition(true));
        return PressDialogButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(messages, std::vector<wxString>{GetTextForKey(wxS("CUSTOM/COLORENTERCOLORNAME"))});
}

TEST_F(ColourDialogTest, ClearingModifySavesTheDefinition)
{
    Barva colour = Spot("Gold", false);
    Run(colour, [&](wxCMYKColorSelect& d) {
        EXPECT_TRUE(Enabled(d, 7588));
        Click(d, 7588, true);
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(d.FindWindow(7590))->GetValue(), wxS("Gold"));
        Field(d, 7599)->SetValue(90, true);
        // Clearing the box is what saves; SaveSpotDefinition is not called here, and the 90 typed
        // above must reach the list as 0.9 although the dialog is then cancelled.
        Click(d, 7588, false);
        return PressDialogButton(d, wxID_CANCEL);
    });
    const int gold = FindEntry(wxS("Gold"));
    // Stops here when Gold is missing, since -1 must not be used as an index below.
    ASSERT_GE(gold, 0);
    EXPECT_DOUBLE_EQ(colours.Item(gold).k, 0.9);
    // The source's separation cannot be modified.
    Barva source = Spot("Pantone 185", true);
    Run(source, [&](wxCMYKColorSelect& d) {
        EXPECT_FALSE(Enabled(d, 7588));
        return PressDialogButton(d, wxID_CANCEL);
    });
}

TEST_F(ColourDialogTest, OkWritesTheColourAndCancelLeavesIt)
{
    Barva colour(0.1, 0.1, 0.1, 0.1);
    colour.overprint = true;
    EXPECT_EQ(Run(colour, [&](wxCMYKColorSelect& d) {
                  Field(d, 7596)->SetValue(30, true);
                  return PressDialogButton(d, wxID_CANCEL);
              }),
              wxID_CANCEL);
    // The field already held 30 when Cancel was pressed, so edits must stay in the dialog until
    // OK.
    EXPECT_DOUBLE_EQ(colour.c, 0.1);

    EXPECT_EQ(Run(colour, [&](wxCMYKColorSelect& d) {
                  Field(d, 7596)->SetValue(30, true);
                  return PressDialogButton(d, wxID_OK);
              }),
              wxID_OK);
    EXPECT_DOUBLE_EQ(colour.c, 0.3);
    EXPECT_TRUE(colour.name.empty());
    // The test never touches overprint in the dialog, and OK must carry it over rather than reset
    // it.
    EXPECT_TRUE(colour.overprint);

    // Spot mode with a spot chosen and a density: the spot at that tint.
    Barva spot = Spot("Gold", false);
    EXPECT_EQ(Run(spot, [&](wxCMYKColorSelect& d) {
                  Field(d, 7591)->SetValue(25, true);
                  return PressDialogButton(d, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(spot.name, wxS("Gold"));
    // The density field is in percent and the tint a fraction: 25 becomes 0.25.
    EXPECT_DOUBLE_EQ(spot.tint, 0.25);
}

TEST_F(ColourDialogTest, EnableRulesFollowModeAndChecks)
{
    Barva colour = Spot("Gold", false);
    Run(colour, [&](wxCMYKColorSelect& d) {
        const struct
        {
            bool spot, fresh, modify;
            // new, modify, choice, name, density, C, name label, note, save
            std::vector<bool> enabled;
        } states[] = {
            {false, false, false, {false, false, false, false, false, true, false, false, false}},
            {true, false, false, {true, true, true, false, true, false, false, false, false}},
            {true, true, false, {true, false, false, true, false, true, true, true, false}},
            {true, false, true, {true, true, false, false, true, true, true, true, true}},
        };
        // In the same order as the enabled columns above, because the loop pairs them by index: in
        // the third state 7587 is on, 7588 and 7589 are off and 7590 is on.
        const int ids[] = {7587, 7588, 7589, 7590, 7591, 7596, 7600, 7601, 7602};
        for (const auto& s : states)
        {
            // Sets the controls without sending events, so the states depend on the update rules
            // and not on the click handlers.
            dynamic_cast<wxRadioButton*>(d.FindWindow(s.spot ? 7595 : 7594))->SetValue(true);
            dynamic_cast<wxCheckBox*>(d.FindWindow(7587))->SetValue(s.fresh);
            dynamic_cast<wxCheckBox*>(d.FindWindow(7588))->SetValue(s.modify);
            if (s.spot && !s.fresh)
                Choice(d)->SetSelection(1);
            else if (s.fresh)
                Choice(d)->SetSelection(wxNOT_FOUND);
            // The name decides about saving: with a new spot and an empty name 7602 is expected
            // off, with modify and "Gold" it is expected on.
            TypeName(d, s.modify ? wxS("Gold") : wxString());
            for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
                EXPECT_EQ(Enabled(d, ids[i]), s.enabled[i]) << s.spot << s.fresh << s.modify << " id " << ids[i];
        }
        return PressDialogButton(d, wxID_CANCEL);
    });
}

// Enter (and the keypad's Enter) in a field moves the focus on to the next
// field and is used up; other keys go on to the field. The focus read is
// the dialog's own (GTK's focus widget of the window), which needs no
// window manager.
TEST_F(ColourDialogTest, EnterMovesTheFocusToTheNextField)
{
    Barva colour(wxS("Cyan"), 1.0, 0.0, 0.0, 0.0, 1.0);
    Run(colour, [&](wxCMYKColorSelect& d) {
        // The runner calls the steps without showing the dialog, so it is shown here and pending
        // events are run before the focus is moved.
        d.Show();
        wxTheApp->Yield();
        // The focus sits on the text control inside the spin field, so that widget is the one to
        // compare.
        auto entry = [&d](int id) -> GtkWidget* {
            SpinText* field = Field(d, id);
            return field ? field->GetTextCtrl()->GetHandle() : nullptr;
        };
        auto focused = [&d] { return gtk_window_get_focus(GTK_WINDOW(d.GetHandle())); };
        // Where from and to are equal, the key must leave the focus alone and not be used up;
        // Enter walks 7596, 7597, 7598, 7599.
        const struct
        {
            int key;
            int from;
            int to;
        } cases[] = {{WXK_RETURN, 7596, 7597}, {WXK_NUMPAD_ENTER, 7597, 7598}, {WXK_RETURN, 7598, 7599},
                     {'5', 7596, 7596}, {WXK_LEFT, 7597, 7597}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " in " << c.from);
            GtkWidget* from = entry(c.from);
            // An ASSERT returns without a value and would not compile in this lambda, which
            // returns int; hence EXPECT followed by a check that skips the case.
            EXPECT_NE(from, nullptr);
            if (!from)
                continue;
            gtk_widget_grab_focus(from);
            EXPECT_EQ(focused(), from);
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = c.key;
            // The event goes straight to the dialog, so its object has to tell which field the key
            // was pressed in.
            press.SetEventObject(Field(d, c.from)->GetTextCtrl());
            const bool used = d.ProcessWindowEvent(press);
            EXPECT_EQ(used, c.to != c.from) << "Enter is used up, other keys go on";
            EXPECT_EQ(focused(), entry(c.to));
        }
        d.Hide();
        return PressDialogButton(d, wxID_CANCEL);
    });
}

} // namespace
