// The preset row: the edited mark, names typed and abandoned, the focus
// leaving the list, the refusals for built-in presets (through a scripted
// modal runner), the buttons' states and their pictures.

#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "DataCombo.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "RememberedAnswers.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxComboSave.h"
#include "wxInfo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

namespace
{

// Drives a real preset row inside a frame with hand-made key, focus and button events and records
// what comes out of it. Combo box events reaching the frame are counted in picked, button commands
// in ownerCommands, and message boxes are answered with OK by a scripted runner that keeps their
// titles and texts. The runner goes in before the row is built and is taken out again in TearDown.
// Tests that walk a table call BuildRow for every case; that gives a fresh row but resets none of
// the records, so a test clears those it is about to check.
class ComboSaveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        // A failed load returns from here at once, so the picture folder is then left unset.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        ClearRememberedAnswers();
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            // The cast to a reference throws std::bad_cast for any other kind of dialog, so only
            // wxIDialog boxes are ever answered with OK.
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            titles.push_back(box.GetTitle());
            // A box without a message text still adds an empty entry, which keeps titles and
            // messages the same length: titles[i] and messages[i] belong to the same box.
            messages.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        BuildRow();
    }

    // A frame with a fresh row of three presets, the first built in.
    void BuildRow()
    {
        // The row and the other button are children of the frame and go with it, so all three
        // pointers are replaced together below.
        if (frame)
            frame->Destroy();
        frame = new wxFrame(nullptr, wxID_ANY, "presets", wxPoint(50, 50), wxSize(400, 300));
        row = new wxComboSave(frame, 7700, frame, false, false, true);
        // Stands outside the row, as a place for the focus to go that is not the Save button.
        other = new wxButton(frame, wxID_ANY, "other");
        row->Append(wxS("Standard"), new DataCombo(true));
        row->Append(wxS("Alpha"), new DataCombo(false));
        row->Append(wxS("Beta"), new DataCombo(false));
        frame->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ++picked; });
        // Button commands propagate up from the row, so an entry appears here only when the row
        // has let the command through; a refused one leaves the vector unchanged.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { ownerCommands.push_back(event.GetId()); });
        frame->Show();
    }
    void TearDown() override
    {
        // The installed runner captures this fixture and must not outlive it.
        SetModalRunner(ModalRunner());
        frame->Destroy();
        // Destroy only schedules a top-level window for deletion. Processing the pending events
        // deletes it now, while the members its handlers refer to still exist.
        wxTheApp->ProcessPendingEvents();
    }

    // The user types over the field's text.
    void Type(const wxString& text) { row->GetCombo()->ChangeValue(text); }

    // Hands a key press straight to the combo's event handlers. The call is synchronous, so
    // results can be checked as soon as it returns, without yielding to the event loop.
    void Press(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(row->GetCombo());
        row->GetCombo()->ProcessWindowEvent(key);
    }

    // Tells the combo that it lost the focus, without moving the real focus. The window set on the
    // event is the one receiving the focus, which is how a handler can tell the Save button from
    // any other destination.
    void LeaveFocusTo(wxWindow* next)
    {
        wxFocusEvent lost(wxEVT_KILL_FOCUS, row->GetCombo()->GetId());
        lost.SetWindow(next);
        lost.SetEventObject(row->GetCombo());
        row->GetCombo()->ProcessWindowEvent(lost);
    }

    // Sends the command directly to the button, which works even when the button is disabled. What
    // the tests see is therefore the row's own decision about the command, not the effect of a
    // greyed button.
    void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    int Selection() const { return row->GetCombo()->GetSelection(); }

    wxFrame* frame = nullptr;
    wxComboSave* row = nullptr;
    wxButton* other = nullptr;
    int picked = 0;
    std::vector<int> ownerCommands;
    std::vector<wxString> titles;
    std::vector<wxString> messages;
};

TEST_F(ComboSaveTest, AnEditedPresetIsMarkedWithOneStar)
{
    row->SetSelection(1);
    row->MarkModified(true);
    // Marking twice must not give "Alpha**".
    row->MarkModified(true);
    EXPECT_EQ(row->GetValue(), wxS("Alpha*"));
    EXPECT_EQ(row->GetCurrentName(), wxS("Alpha*"));
    EXPECT_TRUE(row->IsModified());
    EXPECT_EQ(row->GetPresetName(), wxS("Alpha"));
    row->MarkModified(false);
    EXPECT_EQ(row->GetValue(), wxS("Alpha"));
    EXPECT_EQ(row->GetCurrentName(), wxS("Alpha"));
    EXPECT_FALSE(row->IsModified());

    // All trailing stars are dropped from the preset name, not just one, and a star that was typed
    // counts as a mark too.
    Type(wxS("Alpha**"));
    EXPECT_EQ(row->GetPresetName(), wxS("Alpha"));
    EXPECT_TRUE(row->IsModified());

    // An edited built-in preset is no longer that preset.
    row->SetSelection(0);
    EXPECT_FALSE(row->IsModified()) << "a selected preset is not edited";
    // "Standard" was appended as built in, so marking it empties the field instead of showing
    // "Standard*".
    row->MarkModified(true);
    EXPECT_EQ(row->GetValue(), wxString());
    EXPECT_EQ(row->GetCurrentName(), wxString());

    // An empty field stays empty.
    row->MarkModified(true);
    EXPECT_EQ(row->GetValue(), wxString());
    EXPECT_FALSE(row->IsModified());
}

TEST_F(ComboSaveTest, TypedNamesAreCommittedOrRestoredByKeys)
{
    struct Case
    {
        const char* name;
        bool keepTyped;
        bool commitOnTab;
        const char* typed;
        int key;
        const char* text;
        // Expected index in the list; -1 is wxNOT_FOUND, meaning the text is not a selected entry.
        int selection;
        int pickedEvents;
    };
    // Each case starts with "Alpha" (index 1) selected and other text typed over it. Return on
    // "Beta" finds index 2 and sends one event; "Gamma" matches nothing, so "Alpha" comes back
    // without an event, or "Gamma" stays with selection -1 if typed text is kept. Escape restores
    // even then, and Tab commits only with commitOnTab.
    const std::vector<Case> cases = {
        {"Return on a preset's name selects it", false, false, "Beta", WXK_RETURN, "Beta", 2, 1},
        {"keypad Enter too", false, false, "Beta", WXK_NUMPAD_ENTER, "Beta", 2, 1},
        {"Return on an unknown name restores", false, false, "Gamma", WXK_RETURN, "Alpha", 1, 0},
        {"Return on an unknown name kept", true, false, "Gamma", WXK_RETURN, "Gamma", -1, 0},
        {"Escape restores", false, false, "Beta", WXK_ESCAPE, "Alpha", 1, 0},
        {"Escape restores a kept name too", true, false, "Gamma", WXK_ESCAPE, "Alpha", 1, 0},
        {"Tab restores", false, false, "Beta", WXK_TAB, "Alpha", 1, 0},
        {"Tab keeps a typed name", true, false, "Gamma", WXK_TAB, "Gamma", -1, 0},
        {"Tab commits", false, true, "Beta", WXK_TAB, "Beta", 2, 1},
        {"Tab commits nothing unknown", false, true, "Gamma", WXK_TAB, "Alpha", 1, 0},
        {"Tab commits, unknown kept", true, true, "Gamma", WXK_TAB, "Gamma", -1, 0},
    };
    for (const Case& c : cases)
    {
        BuildRow();
        if (c.keepTyped)
            row->SetKeepTypedText();
        row->commitOnTab = c.commitOnTab;
        // Sets the name that a restore has to bring back.
        row->SetSelection(1);
        Type(wxString::FromUTF8(c.typed));
        ASSERT_EQ(Selection(), wxNOT_FOUND) << c.name << ": typing leaves the list's selection";
        // Cleared after the preparation, so that only events caused by the key are counted.
        picked = 0;
        Press(c.key);
        EXPECT_EQ(row->GetValue(), wxString::FromUTF8(c.text)) << c.name;
        EXPECT_EQ(Selection(), c.selection) << c.name;
        EXPECT_EQ(picked, c.pickedEvents) << c.name;
        if (c.pickedEvents)
        {
            EXPECT_EQ(row->GetCurrentName(), wxString::FromUTF8(c.text)) << c.name;
        }
    }
}

TEST_F(ComboSaveTest, ATypedNameSurvivesOnlyOnItsWayToSave)
{
    struct Case
    {
        const char* name;
        bool commitOnTab;
        bool toSave;
        const char* typed;
        const char* text;
        int pickedEvents;
    };
    const std::vector<Case> cases = {
        {"to the Save button", false, true, "Delta", "Delta", 0},
        {"elsewhere", false, false, "Delta", "Alpha", 0},
        {"elsewhere, committing a preset's name", true, false, "Beta", "Beta", 1},
        {"elsewhere, committing nothing", true, false, "Delta", "Alpha", 0},
    };
    for (const Case& c : cases)
    {
        BuildRow();
        row->commitOnTab = c.commitOnTab;
        row->SetSelection(1);
        Type(wxString::FromUTF8(c.typed));
        picked = 0;
        // The cast gives both branches of the conditional a common pointer type.
        LeaveFocusTo(c.toSave ? static_cast<wxWindow*>(row->GetSaveButton()) : other);
        EXPECT_EQ(row->GetValue(), wxString::FromUTF8(c.text)) << c.name;
        EXPECT_EQ(picked, c.pickedEvents) << c.name;
    }

    // A name committed by Return is not committed again when the focus
    // leaves; the field shows the name it committed.
    BuildRow();
    row->commitOnTab = true;
    row->SetSelection(1);
    Type(wxS("Beta"));
    Press(WXK_RETURN);
    // "Alpha" is a preset's name and commitOnTab is on, yet it is not picked: after the Return the
    // field goes back to "Beta" and no event is sent. Without that Return, leaving the field would
    // commit the name, as in the third case above.
    Type(wxS("Alpha"));
    picked = 0;
    LeaveFocusTo(other);
    EXPECT_EQ(row->GetValue(), wxS("Beta"));
    EXPECT_EQ(picked, 0);
}

TEST_F(ComboSaveTest, BuiltInPresetsAreNeitherOverwrittenNorDeleted)
{
    const int save = row->GetSaveButton()->GetId();
    const int del = row->GetDeleteButton()->GetId();
    ASSERT_EQ(save, PresetSaveId);
    ASSERT_EQ(del, PresetDeleteId);

    row->SetSelection(0);
    Click(row->GetSaveButton());
    Click(row->GetDeleteButton());
    EXPECT_TRUE(ownerCommands.empty());
    // One message for Save and one for Delete. This has to be an ASSERT because the elements are
    // indexed next.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], GetText(TXT_SETSAVE_READONLY));
    EXPECT_EQ(titles[0], GetText(TXT_SETSAVE_ERROR));
    EXPECT_EQ(row->GetValue(), wxS("Standard")) << "a selected preset keeps its name";

    // A typed built-in name is refused and cleared.
    Type(wxS("Standard*"));
    Click(row->GetSaveButton());
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(row->GetValue(), wxString());
    EXPECT_TRUE(ownerCommands.empty());

    // The owner's own presets go through, without a message.
    row->SetSelection(2);
    Click(row->GetSaveButton());
    Click(row->GetDeleteButton());
    EXPECT_EQ(ownerCommands, (std::vector<int>{save, del}));
    Type(wxS("New preset"));
    Click(row->GetSaveButton());
    EXPECT_EQ(ownerCommands.size(), 3u);

    // Nothing to save or delete ends the command.
    ownerCommands.clear();
    // Two different reasons to stop: an empty name cannot be saved, and "Beta*" is typed text
    // rather than a selected entry, so there is nothing to delete. Both end silently, and the
    // message count stays at 3.
    Type(wxString());
    Click(row->GetSaveButton());
    Type(wxS("Beta*"));
    Click(row->GetDeleteButton());
    EXPECT_TRUE(ownerCommands.empty());
    EXPECT_EQ(messages.size(), 3u);

    // Deleting by name leaves the judgement to the owner.
    row->SetDeleteByName();
    // The field still holds "Beta*", the text whose deletion was just dropped; now the command
    // reaches the owner.
    Click(row->GetDeleteButton());
    EXPECT_EQ(ownerCommands, std::vector<int>{del});
}

TEST_F(ComboSaveTest, ButtonsAreEnabledByTheNameAndTheList)
{
    struct Case
    {
        const char* name;
        bool deleteByName;
        bool saveAllowed;
        bool enabled;
        int select;
        // nullptr leaves the field as the selection set it, while "" types an empty text.
        const char* typed;
        bool save;
        bool remove;
    };
    const std::vector<Case> cases = {
        {"empty", false, true, true, -1, "", false, false},
        {"a preset selected", false, true, true, 1, nullptr, true, true},
        {"list disabled", false, true, false, 1, nullptr, false, false},
        {"saving switched off", false, false, true, 1, nullptr, false, true},
        {"a typed name", false, true, true, -1, "Alpha", true, false},
        {"by name: an existing preset", true, true, true, -1, "Alpha", true, true},
        {"by name: an edited preset", true, true, true, -1, "Alpha*", true, true},
        {"by name: an unknown name", true, true, true, -1, "Gamma", true, false},
        {"by name: a selection", true, true, true, 2, nullptr, true, true},
        {"by name: list disabled", true, true, false, 2, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        BuildRow();
        if (c.deleteByName)
            row->SetDeleteByName();
        row->saveAllowed = c.saveAllowed;
        if (c.select >= 0)
            row->SetSelection(c.select);
        if (c.typed)
            Type(wxString::FromUTF8(c.typed));
        // Only the list is disabled, not the row; both buttons have to follow it.
        row->GetCombo()->Enable(c.enabled);
        // Update events are normally sent in idle time. Sending them here, down to the child
        // windows, brings the buttons' states up to date before they are checked.
        row->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(row->GetSaveButton()->IsEnabled(), c.save) << c.name;
        EXPECT_EQ(row->GetDeleteButton()->IsEnabled(), c.remove) << c.name;
    }
}

TEST_F(ComboSaveTest, RowsAreLaidOutAsAsked)
{
    auto* upper = new wxComboSave(frame, 7701, frame, true, true, false);
    EXPECT_EQ(upper->GetSaveButton()->GetId(), PresetSaveAltId);
    EXPECT_EQ(upper->GetDeleteButton()->GetId(), PresetDeleteAltId);
    auto* extra = new wxButton(upper, wxID_ANY, "x");
    upper->AddControl(extra, 1, 2);
    // Positions mean nothing until the row has a size and has been laid out, so both are done
    // explicitly before comparing.
    upper->SetSize(300, 80);
    upper->Layout();
    EXPECT_LT(upper->GetSaveButton()->GetPosition().y, upper->GetCombo()->GetPosition().y) << "buttons first";
    EXPECT_LT(extra->GetPosition().x, upper->GetSaveButton()->GetPosition().x);
    EXPECT_EQ(extra->GetNextSibling(), upper->GetSaveButton()) << "before Save in the tab order";
    EXPECT_EQ(upper->GetSaveButton()->GetNextSibling(), upper->GetDeleteButton());

    // The gap between list and buttons is replaced.
    const int before = upper->GetCombo()->GetPosition().y;
    // The return value is the number of pixels by which the gap shrank. With the buttons on top,
    // the list moves up by just that amount at the next layout.
    const int saved = upper->SetSpacing(10);
    upper->Layout();
    EXPECT_EQ(upper->GetCombo()->GetPosition().y, before - saved);
}

// The buttons show the Tango pictures; pressed, the same picture one pixel
// right and down.
TEST_F(ComboSaveTest, PressedPicturesAreThePicturesShifted)
{
    for (const char* name : {"IDB_SAVE", "IDB_DELETE"})
    {
        for (const bool doubleSize : {false, true})
        {
            wxBitmap plain;
            wxBitmap pressed;
            ASSERT_TRUE(LoadResourcePicture(name, doubleSize, plain)) << name;
            ASSERT_TRUE(LoadResourcePicture(wxString(name) + "D", doubleSize, pressed)) << name;
            const int size = doubleSize ? 32 : 16;
            ASSERT_EQ(plain.GetSize(), wxSize(size, size));
            ASSERT_EQ(pressed.GetSize(), wxSize(size, size));
            const wxImage a = plain.ConvertToImage();
            const wxImage b = pressed.ConvertToImage();
            int opaque = 0;
            // The loops stop one short of the edge because each pixel is compared with its
            // neighbour at (x + 1, y + 1). For size 16, x runs to 14 and the comparison reads 15;
            // the last row and column are shifted out of the picture.
            for (int y = 0; y + 1 < size; ++y)
            {
                for (int x = 0; x + 1 < size; ++x)
                {
                    // Only fully opaque pixels are compared.
                    if (a.GetAlpha(x, y) < 255)
                        continue;
                    ++opaque;
                    ASSERT_EQ(b.GetAlpha(x + 1, y + 1), 255) << name << " " << x << "," << y;
                    EXPECT_NEAR(b.GetRed(x + 1, y + 1), a.GetRed(x, y), 1) << name;
                    EXPECT_NEAR(b.GetGreen(x + 1, y + 1), a.GetGreen(x, y), 1) << name;
                    EXPECT_NEAR(b.GetBlue(x + 1, y + 1), a.GetBlue(x, y), 1) << name;
                }
            }
            // Keeps a blank or nearly blank picture from passing because nothing was compared:
            // more than 16 opaque pixels are needed at the small size, more than 32 at the large.
            EXPECT_GT(opaque, size) << name;
            // The shift uncovers the top row and the left column, which must be fully transparent.
            for (int i = 0; i < size; ++i)
            {
                EXPECT_EQ(b.GetAlpha(i, 0), 0) << name << " top row";
                EXPECT_EQ(b.GetAlpha(0, i), 0) << name << " left column";
            }
        }
    }
    // The pictures were checked as resources above; this checks that the row's buttons really have
    // a pressed bitmap set.
    EXPECT_TRUE(row->GetSaveButton()->GetBitmapPressed().IsOk());
    EXPECT_TRUE(row->GetDeleteButton()->GetBitmapPressed().IsOk());
}

} // namespace
