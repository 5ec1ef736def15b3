/*
 * Drives a real preferences dialog without a user: a test sets a control, sends the matching
 * command event itself, then compares the settings in memory, the stored configuration and the
 * dialog's own state. The fixture builds a fresh controller over a temporary folder with two
 * languages, and Open constructs the dialog from whatever the settings hold at that moment. Font
 * size, remembered answers, the clock, the help shower and the popup runner are shared beyond one
 * dialog, so set-up and tear-down put them into a known state. The last test needs no dialog and
 * checks how menu texts are fitted to a width.
 */
#include "KitTestApp.h"

#include "CProstredi.h"
#include "DateTexts.h"
#include "LengthUnit.h"
#include "MenuPopup.h"
#include "Predvolby.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxLngComboBox.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

// The preferences dialog: the controls as the stored settings start them,
// what each control writes and when, OK run by every way out, and the menu
// of hidden messages.

namespace
{

// The day is above 12, so a preview that swapped day and month could not pass as 15.03.2024.
const wxDateTime FixedNow(15, wxDateTime::Mar, 2024, 9, 30, 0);

class PreferencesTest : public ::testing::Test
{
protected:
    // The language files have to be in the folder before LoadLanguage reads from it, and the
    // settings get their defaults before a test opens a dialog on them.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root(folder.Path().ToStdString());
        fs::copy_file(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", root / "VorlexEN.lng");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the languages are loaded. Its heading supplies the name in the combo entry "DE -
        // Deutsch".
        std::ofstream(root / "VorlexDE.lng") << "[lang=Deutsch]\nOK=OK\n";
        LoadLanguage("EN", folder.Path());
        BuildLanguageList();
        {
            // Tests that expect a key to be absent, such as Language, depend on this group being
            // emptied. The block ends the store's life before the controller is made.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Main");
        }
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        settings().SetDefaults();
        settings().SetLanguage("EN");
        FontSize = 8;
        DateLang = -1;
        ClearRememberedAnswers();
        Predvolby::SetClock([] { return FixedNow; });
        // The lambda holds the fixture's address, so TearDown has to remove it before the fixture
        // goes.
        Predvolby::SetHelpShower([this](int topic) { helpTopics.push_back(topic); });
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
    }
    // The dialog goes first because the frame is its parent: a frame destroyed earlier would
    // delete its child, and the unique_ptr would then delete it again.
    void TearDown() override
    {
        dialog.reset();
        // A top-level window is only queued for deletion here; processing the pending events also
        // frees the queued objects.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        Predvolby::SetClock(nullptr);
        Predvolby::SetHelpShower(nullptr);
        SetMenuPopupRunner(nullptr);
        ClearRememberedAnswers();
        FontSize = 8;
    }

    PredvolbyData& settings() { return *controller->GetSettings(); }

    // The constructor reads the settings, so set them up before this call. The new dialog is built
    // before the assignment deletes the old one, and control pointers taken from the old one are
    // then dead.
    Predvolby& Open()
    {
        dialog = std::make_unique<Predvolby>(frame, controller.get(), "Preferences");
        return *dialog;
    }

    // Gives null when the id is missing or belongs to another control type, so T has to match the
    // real class.
    template <class T> T* Control(int id) { return dynamic_cast<T*>(dialog->FindWindow(id)); }

    // The wx setters used on check boxes, radios and choices send no command event, so the
    // control's state is set first and the event sent by hand. ProcessEvent runs the handler
    // before it returns, so results can be checked on the next line.
    void Send(wxEventType type, int id, int value)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog->FindWindow(id));
        event.SetInt(value);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    void Check(int id, bool state)
    {
        Control<wxCheckBox>(id)->SetValue(state);
        Send(wxEVT_CHECKBOX, id, state ? 1 : 0);
    }
    void ClickRadio(int id)
    {
        Control<wxRadioButton>(id)->SetValue(true);
        Send(wxEVT_RADIOBUTTON, id, 1);
    }
    // The index of the radio that is on among count from first; -1 for none.
    int RadioOn(int first, int count)
    {
        // The ids of a group have to be consecutive from first; the lowest one that is on wins.
        for (int i = 0; i < count; ++i)
            if (Control<wxRadioButton>(first + i)->GetValue())
                return i;
        return -1;
    }

    // Opens its own store, so it sees what was really written and not the controller's copy. The
    // result separates a missing key (false) from one stored empty (true with "").
    static bool StoredMain(const char* key, wxString* value)
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        return store.ReadString(wxString("/Main/") + key, value);
    }

    // Members are destroyed in reverse order, so the folder outlives the controller that was given
    // its path.
    TempFolder folder;
    std::unique_ptr<CProstredi> controller;
    wxFrame* frame = nullptr;
    std::unique_ptr<Predvolby> dialog;
    std::vector<int> helpTopics;
};

TEST_F(PreferencesTest, ControlsStartFromTheStoredSettings)
{
    // The first six fields are the state before opening, the rest what the dialog has to show; an
    // On field of -1 means no radio in the group is on.
    struct Case
    {
        int fontSize;
        int start;
        int lengthUnit;
        int widthUnit;
        bool close;
        int answer12; // -1: none remembered
        const char* shownSize;
        int startOn, lengthOn, widthOn;
        bool closeChecked;
    };
    // Length units 1, 2, 3 and 5 light radios 0 to 3, while width units 5, 3, 2 and 1 light 3 down
    // to 0. Values without a radio, as in the last row, leave the group empty. Size 12 is not
    // offered and shows as 8. Answer 6401 checks the close box though Close is false; 6400 does
    // not.
    const Case cases[] = {
        {12, 0, 1, 5, false, -1, "8", 0, 0, 3, false},
        {6, 1, 2, 3, true, -1, "6", 1, 1, 2, true},
        {10, 2, 3, 2, false, 6401, "10", 2, 2, 1, true},
        {9, 3, 5, 1, false, 6400, "9", 3, 3, 0, false},
        {7, 4, 4, 6, false, -1, "7", -1, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font " << c.fontSize << " start " << c.start);
        FontSize = c.fontSize;
        settings().Start = c.start;
        settings().Close = c.close;
        // Answers outlive the dialog, so a row with -1 would otherwise see the one left by the row
        // before.
        ClearRememberedAnswers();
        if (c.answer12 >= 0)
            SetRememberedAnswer(12, c.answer12);
        controller->SetUnit(c.lengthUnit);
        controller->SetLineUnit(c.widthUnit);
        Open();
        EXPECT_EQ(Control<wxChoice>(Predvolby::IdFontSize)->GetStringSelection(), c.shownSize);
        EXPECT_EQ(RadioOn(Predvolby::IdFirstStart, 4), c.startOn);
        EXPECT_EQ(RadioOn(Predvolby::IdFirstLengthUnit, 4), c.lengthOn);
        EXPECT_EQ(RadioOn(Predvolby::IdFirstWidthUnit, 4), c.widthOn);
        EXPECT_EQ(Control<wxCheckBox>(Predvolby::IdCloseAfterExport)->GetValue(), c.closeChecked);
        // The dialog's own font follows the real size, even 12, which the choice cannot show.
        EXPECT_EQ(dialog->GetFont().GetPointSize(), c.fontSize);
        dialog.reset();
    }
}

TEST_F(PreferencesTest, TheCloseBoxActsAsOkAndChangesOnlyWhatWasTouched)
{
    // Untouched: a size outside the list and the language stay as they were.
    FontSize = 12;
    settings().UndoLevels = 250;
    Open().Close();
    EXPECT_FALSE(dialog->IsShown());
    // The choice showed 8 for this size, so OK must not write back a selection that nobody made.
    EXPECT_EQ(FontSize.load(), 12);
    EXPECT_EQ(settings().UndoLevels, 250);
    EXPECT_EQ(settings().GetLanguage(), "EN");
    wxString stored;
    EXPECT_FALSE(StoredMain("Language", &stored));

    // Touched: the unit, a check box and the font size are all applied.
    Open();
    // The second radio of the group stands for unit 2, which is what GetUnits returns after OK.
    ClickRadio(Predvolby::IdFirstLengthUnit + 1);
    Check(Predvolby::IdAnimation, false);
    Control<wxChoice>(Predvolby::IdFontSize)->SetStringSelection("10");
    // The event carries the list index: sizes start at 6, so "10" is entry 4 and "7" further down
    // is entry 1.
    Send(wxEVT_CHOICE, Predvolby::IdFontSize, 4);
    EXPECT_EQ(FontSize.load(), 12); // the size waits for OK
    dialog->Close();
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(controller->GetUnits(), 2);
    EXPECT_FALSE(settings().Anim);
    EXPECT_EQ(FontSize.load(), 10);

    // Escape, sent as a key to the dialog, is OK as well.
    Open();
    Check(Predvolby::IdQuickSave, true);
    Control<wxChoice>(Predvolby::IdFontSize)->SetStringSelection("7");
    Send(wxEVT_CHOICE, Predvolby::IdFontSize, 1);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_TRUE(settings().Qsave);
    EXPECT_EQ(FontSize.load(), 7);
}

TEST_F(PreferencesTest, TheLanguageChangesOnlyWhenAnotherIsChosen)
{
    Open();
    auto* combo = Control<wxLngComboBox>(Predvolby::IdLanguage);
    ASSERT_EQ(combo->GetSelectedCode(), "EN");
    // An event that picks the current language again must not count as a change, so nothing is
    // stored on closing.
    Send(wxEVT_COMBOBOX, Predvolby::IdLanguage, combo->GetSelection());
    dialog->Close();
    wxString stored;
    EXPECT_FALSE(StoredMain("Language", &stored));

    Open();
    // The earlier pointer belonged to the dialog that Open has just replaced, so the combo is
    // looked up again.
    combo = Control<wxLngComboBox>(Predvolby::IdLanguage);
    combo->SetSelection(combo->FindString("DE - Deutsch"));
    Send(wxEVT_COMBOBOX, Predvolby::IdLanguage, combo->GetSelection());
    EXPECT_EQ(settings().GetLanguage(), "EN"); // waits for OK
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->OnOK(ok);
    EXPECT_EQ(settings().GetLanguage(), "DE");
    ASSERT_TRUE(StoredMain("Language", &stored));
    EXPECT_EQ(stored, "DE");
}

TEST_F(PreferencesTest, TheDateFormatIsStoredAtOnceAndThePreviewFollows)
{
    Open();
    auto* toggle = Control<wxToggleButton>(Predvolby::IdDateCustom);
    auto* field = Control<wxTextCtrl>(Predvolby::IdDateFormat);
    EXPECT_FALSE(toggle->GetValue());
    EXPECT_FALSE(field->IsEnabled());
    // An empty format stands for the default one, so the expected text is computed instead of
    // written out.
    EXPECT_EQ(dialog->GetPreviewText(), FormatDateTime(FixedNow, ""));

    toggle->SetValue(true);
    Send(wxEVT_TOGGLEBUTTON, Predvolby::IdDateCustom, 1);
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_EQ(settings().GetDateFormat(), ""); // nothing typed yet
    // ChangeValue sends no text event, unlike SetValue, so the handler runs just once, from the
    // next line.
    field->ChangeValue("%d.%m.%Y");
    Send(wxEVT_TEXT, Predvolby::IdDateFormat, 0);
    EXPECT_EQ(settings().GetDateFormat(), "%d.%m.%Y");
    wxString stored;
    ASSERT_TRUE(StoredMain("DateFormat", &stored));
    EXPECT_EQ(stored, "%d.%m.%Y");
    EXPECT_EQ(dialog->GetPreviewText(), "15.03.2024");

    // Switching off empties the field, the setting and the stored value. The key itself stays, so
    // StoredMain still returns true, with an empty text.
    toggle->SetValue(false);
    Send(wxEVT_TOGGLEBUTTON, Predvolby::IdDateCustom, 0);
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_FALSE(field->IsEnabled());
    EXPECT_EQ(settings().GetDateFormat(), "");
    ASSERT_TRUE(StoredMain("DateFormat", &stored));
    EXPECT_EQ(stored, "");
    EXPECT_EQ(dialog->GetPreviewText(), FormatDateTime(FixedNow, ""));
}

TEST_F(PreferencesTest, LabelClicksActAsTheirBoxes)
{
    struct Case
    {
        int label;
        int box;
        // A pointer to member lets one loop read a different flag of the settings for each row.
        bool PredvolbyData::*setting;
    };
    const Case cases[] = {
        {Predvolby::IdToolTipsLabel, Predvolby::IdToolTips, &PredvolbyData::ToolTip},
        {Predvolby::IdAnimationLabel, Predvolby::IdAnimation, &PredvolbyData::Anim},
        {Predvolby::IdPreflightLabel, Predvolby::IdPreflight, &PredvolbyData::Preflight},
        {Predvolby::IdTemplateInNameLabel, Predvolby::IdTemplateInName, &PredvolbyData::TemplInName},
        {Predvolby::IdAddSuffixLabel, Predvolby::IdAddSuffix, &PredvolbyData::AddSuffix},
    };
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Comparing with the value found makes the row independent of the default, and the second
        // click puts it back for the checks after the loop.
        const bool before = settings().*c.setting;
        dialog->OnLabelClick(c.label);
        EXPECT_EQ(settings().*c.setting, !before);
        EXPECT_EQ(Control<wxCheckBox>(c.box)->GetValue(), !before);
        dialog->OnLabelClick(c.label);
        EXPECT_EQ(settings().*c.setting, before);
    }
    // Switching the check on again forgets the hidden check messages.
    SetRememberedAnswer(23, 1);
    SetRememberedAnswer(24, 1);
    SetRememberedAnswer(5, 1);
    dialog->OnLabelClick(Predvolby::IdPreflightLabel); // off
    // Switching off leaves the three answers alone; only switching on drops 23 and 24, and 5 stays
    // because it does not belong to the check.
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 3);
    dialog->OnLabelClick(Predvolby::IdPreflightLabel); // on
    EXPECT_TRUE(settings().Preflight);
    EXPECT_EQ(GetRememberedAnswers().GetPairs(), (std::vector<std::pair<int, int>>{{5, 1}}));
    settings().ToolTip = true;
}

TEST_F(PreferencesTest, UncheckingCloseAfterExportForgetsTheAnswerThatCheckedIt)
{
    // Has to be set before Open, because the box takes its state when the dialog is built.
    SetRememberedAnswer(12, 6401);
    Open();
    ASSERT_TRUE(Control<wxCheckBox>(Predvolby::IdCloseAfterExport)->GetValue());
    Check(Predvolby::IdCloseAfterExport, false);
    EXPECT_FALSE(settings().Close);
    int answer = 0;
    // If answer 12 survived, the next dialog would check the box again whatever Close says, since
    // 6401 alone is enough to check it.
    EXPECT_FALSE(GetRememberedAnswers().Find(12, &answer));
    dialog->Close();
    Open();
    EXPECT_FALSE(Control<wxCheckBox>(Predvolby::IdCloseAfterExport)->GetValue());
}

TEST_F(PreferencesTest, HelpFollowsTheWindowThatAsks)
{
    Open();
    dialog->OnHelp(dialog->FindWindow(Predvolby::IdDateFormat));
    dialog->OnHelp(dialog->FindWindow(Predvolby::IdDateCustom));
    dialog->OnHelp(dialog->FindWindow(Predvolby::IdQuickSave));
    dialog->OnHelp(nullptr);
    // Both date controls lead to topic 26; another control, or no window at all, falls back to 13.
    EXPECT_EQ(helpTopics, (std::vector<int>{26, 26, 13, 13}));
}

struct MenuItem
{
    int id;
    wxString text;
};

// Copies ids and texts out of the menu, with separators marked as -2. The label text comes without
// mnemonics and accelerators, so it compares with plain strings.
std::vector<MenuItem> Items(wxMenu& menu)
{
    std::vector<MenuItem> items;
    for (wxMenuItem* item : menu.GetMenuItems())
        items.push_back({item->IsSeparator() ? -2 : item->GetId(), item->GetItemLabelText()});
    return items;
}

TEST_F(PreferencesTest, TheHiddenMessagesMenuListsWhatIsHidden)
{
    const wxString exportDone = "The PDF was exported"; // the dot dropped
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> answers;
        bool showOpenDialog, preflight;
        // Whether a Reset item leads the menu, which moves the heading and the separator down by
        // one.
        bool reset;
        std::vector<int> ids; // after the heading and the separator
        bool enabled;
    };
    // A single answer with its own item gets no Reset. Answers 39 and 12 share one item under the
    // id remembered first, so that menu has four entries: Reset, heading, separator and 39. Id 3
    // has no item, yet Reset is offered and the button stays enabled.
    const Case cases[] = {
        {"nothing hidden", {}, true, true, false, {}, false},
        {"one answer", {{1, 6}}, true, true, false, {1}, true},
        {"a pair shares the first one's item", {{39, 6400}, {12, 6401}}, true, true, true, {39}, true},
        {"the two switches", {}, false, false, true, {1001, 1002}, true},
        {"an id without an item", {{3, 1}}, true, true, true, {}, true},
    };
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearRememberedAnswers();
        for (const auto& [id, answer] : c.answers)
            SetRememberedAnswer(id, answer);
        settings().ShowOpenDial = c.showOpenDialog;
        settings().Preflight = c.preflight;
        // The caller owns the menu that is returned.
        std::unique_ptr<wxMenu> menu(dialog->BuildHiddenDialogsMenu());
        std::vector<MenuItem> items = Items(*menu);
        size_t at = 0;
        if (c.reset)
        {
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(items[0].id, Predvolby::MenuRestoreAll);
            EXPECT_EQ(items[0].text, "Reset");
            at = 1;
        }
        // Asserted, not just expected, because the lines below index into the list.
        ASSERT_EQ(items.size(), at + 2 + c.ids.size());
        EXPECT_EQ(items[at].text, "Messages hidden with \"Do not show this message again\"");
        EXPECT_EQ(items[at + 1].id, -2);
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(items[at + 2 + i].id, c.ids[i]);
        wxUpdateUIEvent update(Predvolby::IdRestoreHidden);
        dialog->OnUpdateUI(update);
        EXPECT_EQ(update.GetEnabled(), c.enabled);
    }

    // The pair's item reads the answer of the one listed, and choosing it
    // forgets both.
    ClearRememberedAnswers();
    // Here 12 is remembered before 39, so the shared item carries 12 and the text of its answer
    // 6401, the reverse of the table row above.
    SetRememberedAnswer(12, 6401);
    SetRememberedAnswer(39, 6400);
    // Setting and box are both forced on, so the checks at the end show that the choice cleared
    // them.
    settings().Close = true;
    Control<wxCheckBox>(Predvolby::IdCloseAfterExport)->SetValue(true);
    std::unique_ptr<wxMenu> menu(dialog->BuildHiddenDialogsMenu());
    const std::vector<MenuItem> items = Items(*menu);
    ASSERT_EQ(items.back().id, 12);
    EXPECT_EQ(items.back().text, exportDone + ": Close Vorlex Radozur");
    wxCommandEvent choose(wxEVT_MENU, 12);
    dialog->OnHiddenDialogsMenu(choose);
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 0);
    EXPECT_FALSE(settings().Close);
    EXPECT_FALSE(Control<wxCheckBox>(Predvolby::IdCloseAfterExport)->GetValue());
}

TEST_F(PreferencesTest, ChoosingAMenuItemShowsItsMessagesAgain)
{
    struct Case
    {
        int chosen;
        std::vector<int> left; // remembered ids afterwards
        bool preflight, showOpenDialog;
    };
    // Choosing 21 also forgets its partner 20. Choosing 23 forgets only itself but turns the
    // preflight check on, while 1002 turns it on and forgets both 23 and 24. 1000 restores
    // everything, and an id that is no message changes nothing.
    const Case cases[] = {
        {5, {20, 21, 23, 24}, false, false},
        {21, {5, 23, 24}, false, false},
        {23, {5, 20, 21, 24}, true, false},
        {1001, {5, 20, 21, 23, 24}, false, true},
        {1002, {5, 20, 21}, true, false},
        {1000, {}, true, true},
        {-77, {5, 20, 21, 23, 24}, false, false}, // the heading
    };
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        // One dialog serves all rows, so answers, settings and the box are put back before each
        // choice.
        ClearRememberedAnswers();
        for (int id : {5, 20, 21, 23, 24})
            SetRememberedAnswer(id, 1);
        settings().Preflight = false;
        settings().ShowOpenDial = false;
        Control<wxCheckBox>(Predvolby::IdPreflight)->SetValue(false);
        wxCommandEvent choose(wxEVT_MENU, c.chosen);
        dialog->OnHiddenDialogsMenu(choose);
        std::vector<int> left;
        for (const auto& pair : GetRememberedAnswers().GetPairs())
            left.push_back(pair.first);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(settings().Preflight, c.preflight);
        EXPECT_EQ(Control<wxCheckBox>(Predvolby::IdPreflight)->GetValue(), c.preflight);
        EXPECT_EQ(settings().ShowOpenDial, c.showOpenDialog);
    }
    // The button pops the menu up through the kit's popup.
    int popups = 0;
    // Stands in for the real popup, which would wait for a user, and picks the restore item from
    // the menu it is handed.
    SetMenuPopupRunner([&popups](wxWindow&, wxMenu& menu, const wxPoint&) {
        ++popups;
        EXPECT_TRUE(ChooseMenuItem(menu, Predvolby::MenuRestoreAll));
    });
    wxCommandEvent click(wxEVT_BUTTON, Predvolby::IdRestoreHidden);
    dialog->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(popups, 1);
    // The last row left five answers, so a count of zero proves that the chosen item reached its
    // handler.
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 0);
}

TEST(FitMenuText, ShortensTextsForAMenu)
{
    // A memory DC needs a bitmap selected before it can measure text; its size does not matter
    // here.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    // Measured with the same font as the texts, so the test does not depend on the pixel widths of
    // a platform.
    const int limit = dc.GetTextExtent("Twelve chars").x;
    struct Case
    {
        const char* text;
        bool cut;
        bool ok;
        const char* fitted;
    };
    // With cut on, the text ends at the first line break and loses a closing dot, colon or comma:
    // "First,\nsecond" becomes "First". With cut off, the break becomes a space. A text with
    // nothing left gives false. A null fitted means the result is checked by measuring.
    const Case cases[] = {
        {"Short.", true, true, "Short"},
        {"Ask:", true, true, "Ask"},
        {"First,\nsecond", true, true, "First"},
        {"Two\nlines", false, true, "Two lines"},
        {"\nnothing before", true, false, ""},
        {".", true, false, ""},
        {"", true, false, ""},
        {"A text much wider than the limit", true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        wxString text = c.text;
        // The text is changed in place; what it holds after a false result is not checked.
        EXPECT_EQ(FitMenuText(text, dc, limit, c.cut), c.ok);
        if (!c.ok)
            continue;
        if (c.fitted)
        {
            EXPECT_EQ(text, c.fitted);
            continue;
        }
        ASSERT_TRUE(text.EndsWith("..."));
        const wxString kept = text.Left(text.length() - 3);
        EXPECT_TRUE(wxString(c.text).StartsWith(kept));
        // The limit applies to the kept part without the three dots, so the whole text may be
        // wider.
        EXPECT_LE(dc.GetTextExtent(kept).x, limit);
        // One more character would pass the limit, so the kept part is the longest that fits.
        EXPECT_GT(dc.GetTextExtent(wxString(c.text).Left(kept.length() + 1)).x, limit);
    }
}

} // namespace
