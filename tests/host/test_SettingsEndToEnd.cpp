// The windows that set the program up, reached as the user reaches them in
// the window session under a display (run under Xvfb; skipped without one):
// the viewer loads the plug-in through its real entry and its menu item
// opens the main window; the length unit chosen in the preferences (the
// Edit menu's command) shows in a palette's fields, and the viewer's own
// about item opens the about box, which goes when the user turns to another
// window. Dialogs are answered by script; the only waits are bounded idle
// loops.

#include "MainWindowEndToEnd.h"

#include "Predvolby.h"
#include "wxAbout.h"

#include <map>
#include <memory>

#include <wx/stattext.h>

namespace
{

using namespace main_window_e2e;

// Every length field of the shown palettes: its id, unit and text.
struct FieldShown
{
    int unit = 0;
    wxString text;
};

void CollectFields(wxWindow& window, std::map<int, FieldShown>& fields)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* field = dynamic_cast<SpinText*>(child))
            fields[field->GetId()] = FieldShown{field->GetUnit(), field->GetText()};
        CollectFields(*child, fields);
    }
}

std::map<int, FieldShown> PaletteFields()
{
    std::function<std::map<int, FieldShown>()> read = []
    {
        std::map<int, FieldShown> fields;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* palette = dynamic_cast<wxFrPanel*>(window); palette && palette->IsShown())
                CollectFields(*palette, fields);
        return fields;
    };
    std::map<int, FieldShown> fields;
    OnGui(read, fields);
    return fields;
}

class SettingsEndToEnd : public MainWindowEndToEnd
{
protected:
    void Load() { MainWindowEndToEnd::Load(Viewer()); }

    // The example job (a booklet of two sheets, in millimetres) handed
    // over by the viewer, in the expert interface, once the window is free.
    void OpenExampleJobInTheExpertInterface()
    {
        ChooseExpertInterface();
        OpenExampleJob();
    }
};

// The creep palette (the Window menu's 3104) holds the creep amount (6778),
// typed as 1 mm. Inches chosen in the preferences: the palettes' length
// fields change to inches, the amount reads 1 / 25.4 = 0.0394 of them.
TEST_F(SettingsEndToEnd, TheLengthUnitChosenInThePreferencesShowsInThePalettesFields)
{
    constexpr int CreepPalette = 3604;
    constexpr int CreepOn = 6541;
    constexpr int CreepAmount = 6778;
    constexpr int Millimetres = 1;
    constexpr int Inches = 3;
    Load();
    OpenWindow();
    OpenExampleJobInTheExpertInterface();
    ASSERT_TRUE(SendCommand(3104, 1));
    std::function<bool()> creepOneMillimetre = []
    {
        auto* palette = LookupWindow(CreepPalette);
        auto* on = dynamic_cast<wxCheckBox*>(LookupWindow(CreepOn));
        if (!palette || !palette->IsShown() || !on || !on->IsEnabled())
            return false;
        on->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, CreepOn);
        tick.SetInt(1);
        tick.SetEventObject(on);
        on->ProcessWindowEvent(tick);
        auto* field = dynamic_cast<SpinText*>(LookupWindow(CreepAmount));
        if (!field || !field->IsEnabled())
            return false;
        field->GetTextCtrl()->ChangeValue(wxS("1"));
        field->Commit();
        return true;
    };
    bool typed = false;
    ASSERT_TRUE(OnGui(creepOneMillimetre, typed) && typed);

    const std::map<int, FieldShown> before = PaletteFields();
    ASSERT_TRUE(before.count(CreepAmount));
    EXPECT_EQ(before.at(CreepAmount).unit, Millimetres);
    EXPECT_EQ(before.at(CreepAmount).text, wxS("1 mm"));

    // The preferences as the user drives them: the inch radio of the length
    // units, then OK.
    bool prefsRun = false;
    Answer(
        [&prefsRun](wxDialog& dialog)
        {
            auto* prefs = dynamic_cast<Predvolby*>(&dialog);
            if (!prefs)
                return 0;
            prefsRun = true;
            const int id = Predvolby::IdFirstLengthUnit + 2;
            auto* radio = dynamic_cast<wxRadioButton*>(prefs->FindWindow(id));
            if (!radio)
                return int(wxID_CANCEL);
            radio->SetValue(true);
            wxCommandEvent click(wxEVT_RADIOBUTTON, id);
            click.SetInt(1);
            click.SetEventObject(radio);
            radio->ProcessWindowEvent(click);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            prefs->OnOK(ok);
            return prefs->GetReturnCode();
        });
    ASSERT_TRUE(SendCommand(4016));
    EXPECT_TRUE(prefsRun);

    const std::map<int, FieldShown> after = PaletteFields();
    ASSERT_TRUE(after.count(CreepAmount));
    EXPECT_EQ(after.at(CreepAmount).unit, Inches);
    EXPECT_EQ(after.at(CreepAmount).text, wxS("0.0394\""));
    int lengthFields = 0;
    for (const auto& [id, shown] : before)
    {
        if (shown.unit != Millimetres)
            continue;
        ++lengthFields;
        ASSERT_TRUE(after.count(id)) << id;
        EXPECT_EQ(after.at(id).unit, Inches) << id << " " << after.at(id).text;
    }
    EXPECT_GE(lengthFields, 1);
    std::function<int()> documentUnit = [] { return MainFrame()->GetController()->GetUnits(); };
    int unit = 0;
    ASSERT_TRUE(OnGui(documentUnit, unit));
    EXPECT_EQ(unit, Inches);
    CloseAndEnd();
}

// The viewer's about item (its Help menu's "About extensions" group) opens
// the about box over the main window, as the viewer's box: its title, its
// version line; it closes when the user activates another window.
TEST_F(SettingsEndToEnd, TheViewersAboutItemOpensTheAboutBoxThatGoesWhenAnotherWindowIsActivated)
{
    Load();
    OpenWindow();
    struct Seen
    {
        int runs = 0;
        int id = 0;
        wxString title;
        bool versionShown = false;
        bool shownBefore = false;
        bool shownAfter = true;
    };
    auto seen = std::make_shared<Seen>();
    Answer(
        [seen](wxDialog& dialog)
        {
            auto* box = dynamic_cast<wxAbout*>(&dialog);
            if (!box)
                return 0;
            ++seen->runs;
            seen->id = box->GetId();
            seen->title = box->GetTitle();
            std::function<void(wxWindow&)> find = [&](wxWindow& window)
            {
                for (wxWindow* child : window.GetChildren())
                {
                    if (auto* text = dynamic_cast<wxStaticText*>(child);
                        text && text->GetLabel() == wxAbout::VersionLineText())
                        seen->versionShown = true;
                    find(*child);
                }
            };
            find(*box);
            box->Show();
            seen->shownBefore = box->IsShown();
            wxActivateEvent away(wxEVT_ACTIVATE, false);
            box->GetEventHandler()->ProcessEvent(away);
            seen->shownAfter = box->IsShown();
            return int(wxID_OK);
        });
    ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:AboutVorlex"));
    std::function<int()> runs = [seen] { return seen->runs; };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            int count = 0;
            return OnGui(runs, count) && count > 0;
        },
        Bound));
    EXPECT_EQ(seen->runs, 1);
    EXPECT_EQ(seen->id, wxAbout::HostAboutId);
    EXPECT_EQ(seen->title, wxS("About Vorlex Radozur Plugin 2.0"));
    EXPECT_TRUE(seen->versionShown);
    EXPECT_TRUE(seen->shownBefore);
    EXPECT_FALSE(seen->shownAfter) << "deactivation closes the viewer's box";
    CloseAndEnd();
}

} // namespace
