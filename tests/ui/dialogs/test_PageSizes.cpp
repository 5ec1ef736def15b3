#include "KitTestApp.h"

#include "BackupArchive.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "KitEvents.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxInfo.h"
#include "wxPageSizes.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

// The size presets editor: the edit mode and the entry check, the name
// taken over by focus changes, duplicates and read-only entries, the margin
// checks, the position sizes with their limit, and what OK saves.

namespace
{

const char* const A4 = "210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0";
const char* const Fixed = "100.,200.,1,1,5.,5.,5.,5.,2,0,0.,0.,0";
const char* const Plate = "500.,700.,1,0,0.,0.,0.,0.,2,0,20.,40.,0";

class PageSizesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::copy_file(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", fs::path(folder.Path().ToStdString()) / "VorlexEN.lng");
        LoadLanguage("EN", folder.Path());
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Page Sizes");
            store.DeleteGroup("/Printing Plates");
        }
        SetGuiThreadId(std::this_thread::get_id());
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        controller->GetSettings()->SetDefaults();
        controller->GetSettings()->ClearPosPresets();
        ClearRememberedAnswers();
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog) {
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            messages.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            if (box.hasCancel && !answerOk)
                return PressDialogButton(dialog, wxID_CANCEL);
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
        dataPath = folder.Path();
        if (!dataPath.EndsWith("/"))
            dataPath += "/";
    }
    void TearDown() override
    {
        dialog.reset();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetModalRunner(ModalRunner());
        wxPageSizes::SetPositionSource(nullptr);
        SetGuiThreadId(std::thread::id());
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        store.DeleteGroup("/Page Sizes");
        store.DeleteGroup("/Printing Plates");
    }

    void WriteFile(const wxString& text)
    {
        wxFFile file(dataPath + "PageSize.ini", "wb");
        file.Write(text, wxConvUTF8);
    }
    wxString ReadFile()
    {
        wxString text;
        wxFFile file(dataPath + "PageSize.ini", "rb");
        file.ReadAll(&text, wxConvUTF8);
        return text;
    }

    wxPageSizes& Open(int mode, int select = -1)
    {
        selection = select;
        dialog = std::make_unique<wxPageSizes>(frame, "Sizes", 1, dataPath, &selection, mode, controller.get(),
                                               wxPoint(400, 300));
        return *dialog;
    }
    wxListBox& List() { return *dialog->GetList(); }
    wxTextCtrl& Name() { return *dynamic_cast<wxTextCtrl*>(dialog->FindWindow(7521)); }
    SpinText& Field(int id) { return *dynamic_cast<SpinText*>(dialog->FindWindow(id)); }
    std::vector<wxString> Names()
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < List().GetCount(); ++i)
            out.push_back(List().GetString(i));
        return out;
    }
    void Button(int id)
    {
        wxCommandEvent click(id == 7532 ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(click);
    }
    void Select(int index)
    {
        List().SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, List().GetId());
        event.SetEventObject(&List());
        event.SetInt(index);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // The user types a number and leaves the field.
    void Number(int id, double value)
    {
        Field(id).SetValue(value, true);
        wxCommandEvent changed(wxEVT_SPINTEXT_CHANGED, id);
        changed.SetEventObject(&Field(id));
        dialog->GetEventHandler()->ProcessEvent(changed);
    }
    // The name field loses the focus to the window (or to none).
    void LeaveName(wxWindow* to)
    {
        wxFocusEvent lost(wxEVT_KILL_FOCUS, 7521);
        lost.SetWindow(to);
        lost.SetEventObject(&Name());
        Name().GetEventHandler()->ProcessEvent(lost);
        wxTheApp->ProcessPendingEvents();
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : dialog->FindWindow(id)->IsEnabled();
    }

    TempFolder folder;
    wxString dataPath;
    std::unique_ptr<CProstredi> controller;
    wxFrame* frame = nullptr;
    std::unique_ptr<wxPageSizes> dialog;
    int selection = -1;
    std::vector<wxString> messages;
    bool answerOk = true;
};

TEST_F(PageSizesTest, LoadsTheFileSortedAndShowsTheFirstEntry)
{
    WriteFile(wxString("[Page Sizes]\nZeta=") + A4 + "\nAlpha=" + Fixed + "\n[Printing Plates]\nP=" + Plate + "\n");
    Open(wxPageSizes::SheetSizes);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Alpha", "Zeta"}));
    EXPECT_EQ(List().GetSelection(), 0);
    EXPECT_EQ(Name().GetValue(), wxS("Alpha"));
    EXPECT_DOUBLE_EQ(Field(7522).GetValue(), 100);
    EXPECT_DOUBLE_EQ(Field(7526).GetValue(), 5);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog->FindWindow(7541))->GetValue());
    // Edit mode off: the form is closed.
    EXPECT_FALSE(Enabled(7521));
    EXPECT_FALSE(Enabled(7522));
    EXPECT_TRUE(Enabled(7532));
}

TEST_F(PageSizesTest, OpenersSelectionOutsideTheListKeepsTheFirstEntry)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + A4 + "\n");
    Open(wxPageSizes::SheetSizes, 1);
    EXPECT_EQ(List().GetSelection(), 1);
    dialog.reset();
    Open(wxPageSizes::SheetSizes, 7);
    EXPECT_EQ(List().GetSelection(), 0);
}

// The state table, one step after another on the same dialog.
TEST_F(PageSizesTest, EditModeAddingAndSelectionChangesFollowTheEntryCheck)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + Fixed + "\n");
    Open(wxPageSizes::SheetSizes);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool edit;
        bool adding;
        int selected;
        size_t count;
        size_t messages;
    };
    const Step steps[] = {
        {"edit on", [&] { Button(7532); }, true, false, 0, 2, 0},
        {"name emptied, another entry refused", [&] { Name().ChangeValue(""); Select(1); }, true, false, 0, 2, 0},
        {"edit off refused while the check fails", [&] { Button(7532); }, true, false, 0, 2, 0},
        {"name back, the change accepted", [&] { Name().ChangeValue("A"); Select(1); }, false, false, 1, 2, 0},
        {"read-only entry not deleted", [&] { Button(7415); }, false, false, 1, 2, 1},
        {"Add copies the entry", [&] { Button(7414); }, true, true, 0, 3, 1},
        {"the copy is writable and deleted", [&] { Button(7415); }, false, false, 0, 2, 1},
        {"edit with a passing check flips", [&] { Button(7532); }, true, false, 0, 2, 1},
        {"and back", [&] { Button(7532); }, false, false, 0, 2, 1},
    };
    for (const Step& step : steps)
    {
        step.act();
        EXPECT_EQ(dialog->IsEditMode(), step.edit) << step.what;
        EXPECT_EQ(dialog->IsAdding(), step.adding) << step.what;
        EXPECT_EQ(List().GetSelection(), step.selected) << step.what;
        EXPECT_EQ(List().GetCount(), step.count) << step.what;
        EXPECT_EQ(messages.size(), step.messages) << step.what;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("SHEETDET/NODELETE"));
}

TEST_F(PageSizesTest, NameIsTakenOverByAFocusChangeButNotByCancel)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + A4 + "\n");
    Open(wxPageSizes::SheetSizes);
    Button(7532);
    Name().ChangeValue("  Letter ");
    LeaveName(dialog->FindWindow(wxID_CANCEL));
    EXPECT_EQ(List().GetString(0), wxS("A")) << "Cancel takes nothing over";
    LeaveName(dialog->FindWindow(7522));
    EXPECT_EQ(Names(), (std::vector<wxString>{"Letter", "B"}));
    EXPECT_EQ(Name().GetValue(), wxS("Letter")) << "trimmed";
    // No window in the event and the focus outside the dialog: nothing.
    frame->SetFocus();
    Name().ChangeValue("Other");
    LeaveName(nullptr);
    EXPECT_EQ(List().GetString(0), wxS("Letter"));
}

// GTK often tells no window when the focus leaves the name: the dialog then
// asks where the focus went once the change is done, and a focus still in
// the dialog takes the name over. Enter in the name moves the focus on, and
// the name with it.
TEST_F(PageSizesTest, NameIsTakenOverWhenGtkTellsNoWindowAndByEnter)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + A4 + "\n");
    Open(wxPageSizes::SheetSizes);
    dialog->Show();
    Button(7532);
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(Name().IsEnabled());
    // The focus as the user moves it. The toolkit's own focus events are not
    // waited for: another program on the display may hold the display's
    // focus, and then none come; the window asked for is the focus as far
    // as the dialog can tell.
    const auto focusOn = [](wxWindow* window)
    {
        window->SetFocus();
        return wxWindow::FindFocus() == window;
    };
    wxWindow* width = Field(7522).GetTextCtrl();
    ASSERT_TRUE(focusOn(width));
    Name().ChangeValue("Letter");
    LeaveName(nullptr);
    EXPECT_EQ(List().GetString(0), wxS("Letter"));

    // Enter in the name moves the focus on to the next field (the name's
    // handler takes the key only when the move succeeded); the name's
    // losing the focus to it (which the toolkit tells only to a window that
    // has the display's focus, so it is sent here) takes the text over.
    ASSERT_TRUE(focusOn(&Name()));
    Name().ChangeValue("Tabloid");
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(&Name());
    EXPECT_TRUE(Name().GetEventHandler()->ProcessEvent(enter)) << "Enter did not move the focus on";
    LeaveName(width);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Tabloid", "B"}));
    // Another key is the name's own.
    wxKeyEvent letter(wxEVT_CHAR_HOOK);
    letter.m_keyCode = 'x';
    letter.SetEventObject(&Name());
    EXPECT_FALSE(Name().GetEventHandler()->ProcessEvent(letter));
    dialog->Hide();
}

TEST_F(PageSizesTest, DuplicateNameAnsweredOkDeletesTheOtherEntryAndCancelRestores)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + "100.,150.,1,0,0.,0.,0.,0.,2,0,0.,0.,0" + "\n");
    Open(wxPageSizes::SheetSizes, 1);
    Button(7532);
    answerOk = false;
    Name().ChangeValue("A");
    LeaveName(dialog->FindWindow(7522));
    EXPECT_EQ(Names(), (std::vector<wxString>{"A", "B"}));
    EXPECT_EQ(Name().GetValue(), wxS("B"));
    answerOk = true;
    Name().ChangeValue("A");
    LeaveName(dialog->FindWindow(7522));
    ASSERT_EQ(Names(), (std::vector<wxString>{"A"}));
    // The entry that took the name keeps its own values.
    EXPECT_EQ(List().GetSelection(), 0);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->height, 150);
    EXPECT_EQ(messages.size(), 2u);
    // Case counts: "a" is another name.
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\nB=" + A4 + "\n");
    dialog.reset();
    messages.clear();
    Open(wxPageSizes::SheetSizes, 1);
    Button(7532);
    Name().ChangeValue("a");
    LeaveName(dialog->FindWindow(7522));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(List().GetCount(), 2u);
}

TEST_F(PageSizesTest, ReadOnlyEntryTakesANameButRefusesOtherChanges)
{
    WriteFile(wxString("[Page Sizes]\nB=") + Fixed + "\n");
    Open(wxPageSizes::SheetSizes);
    Button(7532);
    Number(7522, 120);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("SHEETDET/NOCHANGE"));
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 100);
    EXPECT_DOUBLE_EQ(Field(7522).GetValue(), 100) << "the form shows the record again";
    Name().ChangeValue("Renamed");
    LeaveName(dialog->FindWindow(7522));
    EXPECT_EQ(List().GetString(0), wxS("Renamed"));
    // Clearing the read-only box is allowed, and then changes are.
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(7541));
    box->SetValue(false);
    wxCommandEvent check(wxEVT_CHECKBOX, 7541);
    check.SetInt(0);
    dialog->GetEventHandler()->ProcessEvent(check);
    Number(7522, 120);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 120);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(PageSizesTest, WidthAgainstTheMargins)
{
    WriteFile(wxString("[Page Sizes]\nA=100.,200.,1,0,10.,20.,0.,0.,2,0,0.,0.,0\n"));
    Open(wxPageSizes::SheetSizes);
    Button(7532);
    // Below left + right: not applied, no message.
    Number(7522, 25);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 100);
    EXPECT_DOUBLE_EQ(Field(7522).GetValue(), 100);
    // Equal: applied, but the entry fails the check.
    Number(7522, 30);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 30);
    EXPECT_FALSE(dialog->CanConfirm());
    EXPECT_FALSE(Enabled(wxID_OK));
    EXPECT_FALSE(dialog->ValidateEntry());
    EXPECT_EQ(Field(7522).GetTextBackground(), wxColour(255, 150, 150));
    Number(7522, 31);
    EXPECT_TRUE(Enabled(wxID_OK));
    EXPECT_TRUE(messages.empty());
}

// A length the store could not hold in every unit is refused as it is
// entered (the record keeps its old value, the field is marked), and a
// stored one beyond what a number holds leaves its entry out of the list.
TEST_F(PageSizesTest, ALengthThatWouldOverflowIsRefusedAndADamagedOneIsLeftOut)
{
    WriteFile(wxString("[Page Sizes]\nA=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"
                       "Broken=inf,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"
                       "Huge=1e999,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"));
    Open(wxPageSizes::SheetSizes);
    EXPECT_EQ(Names(), std::vector<wxString>{"A"});
    Button(7532);
    // In millimetres, and beyond a number once in points.
    Number(7522, 1e308);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 100);
    EXPECT_FALSE(dialog->CanConfirm());
    EXPECT_FALSE(dialog->ValidateEntry());
    EXPECT_EQ(Field(7522).GetTextBackground(), wxColour(255, 150, 150));
    Number(7522, 120);
    EXPECT_DOUBLE_EQ(dialog->RecordAt(0)->width, 120);
    EXPECT_TRUE(dialog->ValidateEntry());
}

TEST_F(PageSizesTest, MarginBoxesFollowTheMargins)
{
    struct Case
    {
        const char* text;
        bool rotation, take;
    };
    const Case cases[] = {
        {"100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0", false, false},
        {"100.,200.,1,0,3.,3.,3.,3.,2,0,0.,0.,0", false, true},
        {"100.,200.,1,0,3.,0.,3.,3.,0,0,0.,0.,0", true, true},
    };
    for (const Case& c : cases)
    {
        WriteFile(wxString("[Page Sizes]\nA=") + c.text + "\n");
        dialog.reset();
        Open(wxPageSizes::SheetSizes);
        Button(7532);
        EXPECT_EQ(Enabled(7537), c.rotation) << c.text;
        EXPECT_EQ(Enabled(7539), c.rotation) << c.text;
        EXPECT_EQ(Enabled(7540), c.take) << c.text;
    }
}

TEST_F(PageSizesTest, OkRefusedWhileAnEntryHasNoNameAndSavesOtherwise)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\n[Printing Plates]\nP=" + Plate + "\n");
    Open(wxPageSizes::SheetSizes);
    Select(-1);
    List().SetSelection(wxNOT_FOUND);
    Button(7414); // a new entry of the current sheet, without a name
    ASSERT_EQ(List().GetCount(), 2u);
    Select(1);    // refused: the new entry has no name
    Button(wxID_OK);
    EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(List().GetString(static_cast<unsigned>(List().GetSelection())), wxString());
    Name().ChangeValue("New");
    LeaveName(dialog->FindWindow(7522));
    // Without an imposition the new sheet is 0 × 0, which the check refuses.
    Button(wxID_OK);
    EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
    Number(7522, 300);
    Number(7523, 400);
    Button(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(selection, List().GetSelection());
    // Saved into the file; the plates' section stays as it was.
    const wxString text = ReadFile();
    EXPECT_NE(text.Find("New="), wxNOT_FOUND);
    EXPECT_NE(text.Find(wxString("P=") + Plate), wxNOT_FOUND);
    std::vector<std::pair<wxString, wxString>> plates;
    ASSERT_TRUE(LoadSizePresetList(PlatePresetsGroup, dataPath, plates));
    EXPECT_EQ(plates.size(), 1u);
}

TEST_F(PageSizesTest, CancelSavesNothing)
{
    WriteFile(wxString("[Page Sizes]\nA=") + A4 + "\n");
    Open(wxPageSizes::SheetSizes);
    Button(7415);
    Button(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_NE(ReadFile().Find("A="), wxNOT_FOUND);
    EXPECT_EQ(selection, -1);
}

TEST_F(PageSizesTest, StorePlatesWithoutPageSizesAreNotRead)
{
    WriteFile(wxString("[Printing Plates]\nFromFile=") + Plate + "\n");
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        store.WriteString("/Printing Plates/FromStore", Plate);
    }
    Open(wxPageSizes::PlateSizes);
    EXPECT_EQ(Names(), (std::vector<wxString>{"FromFile"}));
    EXPECT_DOUBLE_EQ(Field(7525).GetValue(), 40);
}

// ---- position sizes ----

TEST_F(PageSizesTest, PositionSizesAddFromTheCurrentPositionWithTheFallbackAndTheLimit)
{
    PredvolbyData& settings = *controller->GetSettings();
    settings.AddPosPreset(PosPreset(90, 50, "Card"));
    PosPreset current(90, 50, "Card");
    wxPageSizes::SetPositionSource([&](wxWindow*, PosPreset& preset) {
        preset = current;
        return true;
    });
    Open(wxPageSizes::PositionSizes);
    EXPECT_EQ(List().GetSelection(), wxNOT_FOUND) << "nothing selected in mode 2";
    Button(7414);
    // "Card" is stored already: 148 × 210 mm, named by its size.
    ASSERT_EQ(List().GetCount(), 2u);
    const DataComboSize* added = dialog->RecordAt(List().GetSelection());
    EXPECT_DOUBLE_EQ(added->width, 148);
    EXPECT_DOUBLE_EQ(added->height, 210);
    EXPECT_EQ(Name().GetValue(), FormatPosPreset(148, 210));

    // A size named after itself follows its size; another name stays.
    Number(7522, 100);
    EXPECT_EQ(Name().GetValue(), FormatPosPreset(100, 210));
    const int card = List().FindString("Card");
    Select(card);
    Button(7532);
    Number(7522, 95);
    EXPECT_EQ(List().GetString(static_cast<unsigned>(card)), wxS("Card"));

    Button(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    ASSERT_EQ(settings.GetPosPresetCount(), 2);
    std::vector<std::pair<wxString, double>> stored;
    for (int i = 0; i < settings.GetPosPresetCount(); ++i)
        stored.emplace_back(settings.GetPosPreset(i).name, settings.GetPosPreset(i).width);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::pair<wxString, double>>{{FormatPosPreset(100, 210), 100}, {"Card", 95}}));
}

TEST_F(PageSizesTest, PositionSizesRefuseAHundredAndFirst)
{
    PredvolbyData& settings = *controller->GetSettings();
    for (int i = 0; i < 100; ++i)
        settings.AddPosPreset(PosPreset(10 + i, 20, FormatPosPreset(10 + i, 20)));
    ASSERT_EQ(settings.GetPosPresetCount(), 100);
    wxPageSizes::SetPositionSource([](wxWindow*, PosPreset& preset) {
        preset = PosPreset(5, 5, "New");
        return true;
    });
    Open(wxPageSizes::PositionSizes);
    Select(3);
    Button(7414);
    EXPECT_EQ(List().GetCount(), 100u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("POSITIONSIZE/TOOMANY"));
    // The refused Add leaves the editor as it was: not adding, the edit
    // mode off, the same entry shown, Add still offered.
    EXPECT_FALSE(dialog->IsAdding());
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_FALSE(dynamic_cast<wxToggleButton*>(dialog->FindWindow(7532))->GetValue());
    EXPECT_EQ(List().GetSelection(), 3);
    EXPECT_TRUE(Enabled(7414));

    // Without a selection the stored presets are counted: one entry
    // deleted from the list, still 100 stored, and nothing changes either.
    Button(7415);
    ASSERT_EQ(List().GetCount(), 99u);
    List().SetSelection(wxNOT_FOUND);
    Button(7414);
    EXPECT_EQ(List().GetCount(), 99u);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(dialog->IsAdding());
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_EQ(List().GetSelection(), wxNOT_FOUND);
}

} // namespace
