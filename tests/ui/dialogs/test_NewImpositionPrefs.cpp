/*
 * Drives the preferences dialog from code and checks three things: the controls it shows, the
 * values it stores and the template files it leaves in a temporary data folder. A test first
 * prepares the settings, the job and the files, then calls Open, because the dialog fills its
 * controls from them when it is built. The helpers put a control into its new state and send the
 * matching event by hand, since changing these controls from code sends none. Message boxes and
 * file choosers go to a modal runner, which answers them and lets the test see what was asked.
 * Settings and job are reached through the controller shared with the dialog, so a stored value
 * can be read as soon as the handler returns.
 */
#include "KitTestApp.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataInt.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "Krizky.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "Predvolby.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "TempFolder.h"
#include "WildcardCheck.h"
#include "TextTable.h"
#include "UConfig.h"
#include "VDataFile.h"
#include "wxImagePanel.h"
#include "wxRBPanel.h"
#include "wxInfo.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <csignal>
#include <sys/resource.h>

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

// The preferences' new-imposition group: the preset lists and what they
// store, the booklet numbering with its question, the default marks read
// from the saved mark sets, and the template controls.

namespace
{

namespace fs = std::filesystem;

// Gives each test its own folder, controller and frame. The dialog is not made here: a test
// prepares the settings first and then calls Open.
class NewImpositionTest : public ::testing::Test
{
protected:
    // The order matters: the language file must be in the folder before LoadLanguage looks there,
    // and the stored group must be gone before a controller is created that could read it.
    void SetUp() override
    {
        const fs::path root(folder.Path().ToStdString());
        fs::copy_file(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", root / "VorlexEN.lng");
        LoadLanguage("EN", folder.Path());
        {
            // The inner block ends the store's life before the controller is built. Deleting the
            // group keeps values stored by an earlier test out of this one.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Main");
        }
        // User data gets a folder of its own below the root. The mark sets and the saved template
        // are looked for there, which is why DataPath builds on dataFolder.
        fs::create_directory(root / "data");
        dataFolder = (root / "data").string();
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        controller->SetUserDataPath(dataFolder);
        settings().SetDefaults();
        settings().SetLanguage("EN");
        ClearRememberedAnswers();
        // Message boxes are shown only on the interface thread.
        SetGuiThreadId(std::this_thread::get_id());
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
    }
    // The dialog has the frame as its parent, so it goes first. Destroy only schedules a top-level
    // window for deletion; processing the pending events carries it out. The runner is replaced
    // because it holds pointers into the test that is ending.
    void TearDown() override
    {
        dialog.reset();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetModalRunner(ModalRunner());
        ClearRememberedAnswers();
    }

    // Looks the settings up through the controller on each call, so it stays right after a test
    // has replaced the controller. A reference kept across such a replacement would dangle.
    PredvolbyData& settings() { return *controller->GetSettings(); }
    CSkupMont& job() { return *controller->GetJob(); }

    Predvolby& Open()
    {
        // Without this reset the assignment below would build the new dialog while the old one
        // still existed, because make_unique runs before the old pointer is released.
        dialog.reset();
        dialog = std::make_unique<Predvolby>(frame, controller.get(), "Preferences");
        return *dialog;
    }

    // Gives null when the id is unknown or the control has another type. The helpers dereference
    // the result directly, so id and type have to match.
    template <class T> T* Control(int id) { return dynamic_cast<T*>(dialog->FindWindow(id)); }
    wxBitmapComboBox& Presets() { return *Control<wxBitmapComboBox>(Predvolby::IdPresetCombo); }
    wxChoice& Marks() { return *Control<wxChoice>(Predvolby::IdDefaultMarks); }

    // ProcessEvent runs the handler before it returns, so the caller can check the result on the
    // next line. The event object is set as well, as it would be in an event from the real
    // control.
    void Send(wxEventType type, int id, int value)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog->FindWindow(id));
        event.SetInt(value);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    void ClickRadio(int id)
    {
        // The button is set before the event goes out, so a handler that reads the control instead
        // of the event sees the new state too.
        Control<wxRadioButton>(id)->SetValue(true);
        Send(wxEVT_RADIOBUTTON, id, 1);
    }
    // A picture button selects itself and then sends its button event.
    void PressPicture(int id)
    {
        Control<wxImagePanel>(id)->SetValue(true);
        Send(wxEVT_BUTTON, id, 0);
    }
    void CheckTemplate(bool state)
    {
        Control<wxCheckBox>(Predvolby::IdNewTemplate)->SetValue(state);
        Send(wxEVT_CHECKBOX, Predvolby::IdNewTemplate, state ? 1 : 0);
    }
    // Sends the update events that otherwise wait for idle time. Checks of enabled states and of
    // the template check box come after this call, or they would see the state from before the
    // change.
    void UpdateUI() { dialog->UpdateWindowUI(); }

    // Returns the id attached to the entry, not its position: with the one-sided list, position 7
    // gives 4121. Without a selection it returns -1, which is no preset id. The cast is unchecked
    // and relies on each entry carrying a DataInt.
    int SelectedPresetId()
    {
        const int item = Presets().GetSelection();
        if (item == wxNOT_FOUND)
            return -1;
        return static_cast<DataInt*>(Presets().GetClientObject(static_cast<unsigned>(item)))->value;
    }
    std::vector<int> ListedPresetIds()
    {
        std::vector<int> ids;
        for (unsigned i = 0; i < Presets().GetCount(); ++i)
            ids.push_back(static_cast<DataInt*>(Presets().GetClientObject(i))->value);
        return ids;
    }
    wxArrayString MarkEntries() { return Marks().GetStrings(); }
    wxString TemplateLabel() { return Control<wxStaticText>(Predvolby::IdTemplateLabel)->GetLabel(); }

    wxString DataPath(const char* name) const { return (fs::path(dataFolder.ToStdString()) / name).string(); }

    // Saved mark sets written the way the program writes them.
    void WriteMarkSets(const std::vector<wxString>& names)
    {
        // The second argument opens the file for writing; the template test passes false to read
        // one back.
        VDataFile file(DataPath("Marks.vlx"), true);
        // The header block is closed before the first set is saved, so the sets follow it in the
        // file and do not end up inside it.
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(1, JobFile::TagKind);
        file.PutUInt(1, JobFile::TagLengthUnit);
        file.PutUInt(5, JobFile::TagLineUnit);
        file.EndBlock();
        // Names are written as given, duplicates included. The default marks test relies on this
        // to get two sets called Alpha.
        for (const wxString& name : names)
        {
            Krizky set;
            set.Save(file, name, 4, false);
        }
        // A failed assertion here leaves only this helper. The test is marked as failed but goes
        // on with its next statement.
        ASSERT_TRUE(file.Close());
    }

    // Reads in binary mode so that contents compare byte for byte. A file that cannot be opened
    // gives an empty string, not an error.
    static std::string ReadAll(const wxString& path)
    {
        std::ifstream in(path.ToStdString(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Answers every message box with the button and keeps the texts shown.
    void AnswerMessages(int buttonId)
    {
        ModalRunner runner;
        runner.runDialog = [this, buttonId](wxDialog& box)
        {
            // The cast is to a reference, so a dialog of another type throws here and does not get
            // a button press it was not meant for.
            auto& info = dynamic_cast<wxIDialog&>(box);
            wxString text = info.messageText ? info.messageText->GetLabel() : wxString();
            // Line breaks become spaces, so it does not matter where the box wraps its text. The
            // expected text has to be treated the same way before comparing.
            text.Replace("\n", " ");
            questions.push_back(text);
            return PressDialogButton(box, buttonId);
        };
        SetModalRunner(runner);
    }

    // Members are destroyed in reverse order, so the folder outlives the controller that works in
    // it, and the controller outlives the dialog that holds a plain pointer to it.
    TempFolder folder;
    wxString dataFolder;
    std::unique_ptr<CProstredi> controller;
    // A plain pointer, because wxWidgets deletes its top-level windows itself. TearDown ends it
    // with Destroy, not delete.
    wxFrame* frame = nullptr;
    std::unique_ptr<Predvolby> dialog;
    std::vector<wxString> questions;
};

// The order counts twice: the tests compare whole lists, and the first entry (4112 here, 4111 for
// two sides) is the fallback when the stored id is not in the list. The two lists share no id.
const std::vector<int> OneSidedIds = {4112, 4114, 4117, 4124, 4118, 4125, 4120, 4121, 4110, 4123};
const std::vector<int> TwoSidedIds = {4111, 4113, 4116, 4115, 4109, 4126, 4127, 4119, 4122};

TEST_F(NewImpositionTest, PresetListFollowsTheStoredSideAndType)
{
    struct Case
    {
        bool oneSided;
        int type;
        const std::vector<int>* list;
        int selected;
    };
    const Case cases[] = {
        {false, 4111, &TwoSidedIds, 4111},
        {false, 4119, &TwoSidedIds, 4119},
        // A one-sided id in the two-sided list is not there: the first entry.
        {false, 4112, &TwoSidedIds, 4111},
        {true, 4123, &OneSidedIds, 4123},
        // The default (two-sided) id with one side stored.
        {true, 4111, &OneSidedIds, 4112},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.oneSided << " " << c.type);
        settings().NewImpoOne = c.oneSided;
        settings().NewImpoType = c.type;
        // Opened after both settings are written, since the side picks the list and the type picks
        // the entry while the dialog is being built.
        Open();
        EXPECT_EQ(ListedPresetIds(), *c.list);
        EXPECT_EQ(SelectedPresetId(), c.selected);
        EXPECT_EQ(Control<wxRadioButton>(Predvolby::IdOneSided)->GetValue(), c.oneSided);
        EXPECT_EQ(Control<wxRadioButton>(Predvolby::IdTwoSided)->GetValue(), !c.oneSided);
        // The text holds more than the name, so only its part before the first line break is
        // compared with the entry.
        EXPECT_EQ(Presets().GetString(0),
                  GetTextForKey(c.oneSided ? "QUICK/1x2_1" : "QUICK/1x2").BeforeFirst('\n'));
        // Leaving the dialog untouched stores nothing of the group.
        dialog->Close();
        // A fallback is shown but not stored. In the third case the list stands on 4111 while the
        // setting keeps 4112.
        EXPECT_EQ(settings().NewImpoType, c.type);
        EXPECT_EQ(settings().NewImpoOne, c.oneSided);
    }
}

TEST_F(NewImpositionTest, SwitchingSidesAndChoosingStoreTheShownPreset)
{
    // The stored pair does not match on purpose: 4111 is a two-sided id. The dialog opens on 4112,
    // and the first click has to bring 4111 back by way of the other list.
    settings().NewImpoOne = true;
    settings().NewImpoType = 4111;
    Open();
    ClickRadio(Predvolby::IdTwoSided);
    EXPECT_EQ(ListedPresetIds(), TwoSidedIds);
    EXPECT_EQ(SelectedPresetId(), 4111);
    // Unlike opening the dialog, a click on a side stores at once, and it stores both the side and
    // the entry then shown.
    EXPECT_FALSE(settings().NewImpoOne);
    EXPECT_EQ(settings().NewImpoType, 4111);

    ClickRadio(Predvolby::IdOneSided);
    EXPECT_EQ(ListedPresetIds(), OneSidedIds);
    EXPECT_EQ(SelectedPresetId(), 4112);
    EXPECT_TRUE(settings().NewImpoOne);
    EXPECT_EQ(settings().NewImpoType, 4112);

    // Position 7 of the one-sided list is 4121. SetSelection sends no event, so the handler that
    // stores the id runs only through the Send below.
    Presets().SetSelection(7);
    Send(wxEVT_COMBOBOX, Predvolby::IdPresetCombo, 7);
    EXPECT_EQ(settings().NewImpoType, 4121);
    // Back to two sides: 4121 is not there, the first entry is stored.
    ClickRadio(Predvolby::IdTwoSided);
    EXPECT_EQ(settings().NewImpoType, 4111);
}

TEST_F(NewImpositionTest, BookletNumberingAsksOnlyWhenAnImpositionDiffers)
{
    // The loop below turns these into three fields. Plain has impotype 0 and the others 1,
    // Calendar alone has subtype 1, and BookletCross alone starts with crossfold set.
    enum Kind
    {
        Plain,
        BookletNup,
        BookletCross,
        Calendar
    };
    struct Case
    {
        const char* what;
        std::vector<Kind> kinds;
        int press;
        int remembered; // -1: none
        // 0 stands for a case in which no question is expected.
        int answerButton;
        // Empty: no question.
        const char* questionKey;
        // One flag for each imposition in kinds, in the same order: the crossfold expected after
        // the press.
        std::vector<bool> crossAfter;
    };
    // The question appears when a non-plain imposition differs from the pressed numbering, and its
    // text depends on the size of the job: two impositions give the ALLIMPO key, one gives
    // FORIMPO. Yes reaches plain impositions too, so the second case ends with both flags true.
    const Case cases[] = {
        {"n-up over an n-up booklet and a plain one", {BookletNup, Plain}, Predvolby::IdBookletNup, -1, 0,
         "", {false, false}},
        {"cross over the same job, Yes", {BookletNup, Plain}, Predvolby::IdBookletCross, -1, wxID_YES,
         "MSG/SETAUTOBOOKLETFORALLIMPO", {true, true}},
        {"cross over the same job, No", {BookletNup, Plain}, Predvolby::IdBookletCross, -1, wxID_NO,
         "MSG/SETAUTOBOOKLETFORALLIMPO", {false, false}},
        {"cross over a cross booklet", {BookletCross}, Predvolby::IdBookletCross, -1, 0, "", {true}},
        {"n-up over a cross booklet, Yes", {BookletCross}, Predvolby::IdBookletNup, -1, wxID_YES,
         "MSG/SETAUTOBOOKLETFORIMPO", {false}},
        // A calendar counts as n-up, so it is asked about and Yes sets its flag.
        {"cross over a calendar, Yes", {Calendar}, Predvolby::IdBookletCross, -1, wxID_YES,
         "MSG/SETAUTOBOOKLETFORIMPO", {true}},
        {"remembered Yes", {BookletNup}, Predvolby::IdBookletCross, InfoYes, 0, "", {true}},
        {"remembered No", {BookletNup}, Predvolby::IdBookletCross, InfoNo, 0, "", {false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new controller gives each case its own job, so impositions added for the case before
        // do not count. That is also why the dialog is reset at the end of each round: it still
        // points to the old controller.
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        controller->SetUserDataPath(dataFolder);
        // Starts the setting at the opposite of what will be pressed, so the check after the press
        // proves a change and not a leftover value.
        settings().Cross = c.press == Predvolby::IdBookletNup;
        // Adds impositions until the job has at least as many as the case lists. A negative result
        // ends the test here instead of looping without progress.
        while (job().GetCount() < c.kinds.size())
            ASSERT_GE(job().AddMontaz(-1), 0);
        for (size_t i = 0; i < c.kinds.size(); ++i)
        {
            Montaz& m = *job().GetMontaz(static_cast<int>(i));
            m.impotype = c.kinds[i] == Plain ? 0 : 1;
            m.subtype = c.kinds[i] == Calendar ? 1 : 0;
            m.crossfold = c.kinds[i] == BookletCross;
        }
        ClearRememberedAnswers();
        // Has to follow the clearing above, which would wipe it, and come before the press that
        // looks it up.
        if (c.remembered >= 0)
            SetRememberedAnswer(25, c.remembered);
        questions.clear();
        // Cases that expect no question still get a runner, with Cancel as its answer. An
        // unexpected box is then recorded and fails the check on questions, and does not wait for
        // a user.
        AnswerMessages(c.answerButton ? c.answerButton : wxID_CANCEL);

        Open();
        PressPicture(c.press);
        // The setting follows the press even when the answer is No. The answer decides only about
        // the impositions already in the job.
        EXPECT_EQ(settings().Cross, c.press == Predvolby::IdBookletCross);
        EXPECT_EQ(Control<wxImagePanel>(Predvolby::IdBookletCross)->GetRadio()->GetValue(),
                  c.press == Predvolby::IdBookletCross);
        EXPECT_EQ(Control<wxImagePanel>(Predvolby::IdBookletNup)->GetRadio()->GetValue(),
                  c.press == Predvolby::IdBookletNup);
        if (*c.questionKey)
        {
            // Asserted, not just expected, because the lines below read the first element.
            ASSERT_EQ(questions.size(), 1u);
            wxString expected = GetTextForKey(c.questionKey);
            expected.Replace("\n", " ");
            EXPECT_EQ(questions[0], expected);
        }
        else
            EXPECT_TRUE(questions.empty());
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(job().GetMontaz(static_cast<int>(i))->crossfold, c.crossAfter[i]) << i;
        dialog.reset();
    }
}

TEST_F(NewImpositionTest, DefaultMarksListComesFromTheSavedSets)
{
    struct Case
    {
        const char* what;
        // Null: no file; "damaged": bytes that are no data file.
        const char* file;
        const char* stored;
        std::vector<wxString> entries; // after "no marks"
        // The entry selected; -1 none.
        int selected;
    };
    // The "no marks" line takes position 0, so the three sets stand at 1, 2 and 3. Alpha therefore
    // selects 1 and not 3, and Beta selects 2.
    const Case cases[] = {
        {"a stored name", "sets", "Beta", {"Alpha", "Beta", "Alpha"}, 2},
        {"the first of two equal names", "sets", "Alpha", {"Alpha", "Beta", "Alpha"}, 1},
        {"no name", "sets", "", {"Alpha", "Beta", "Alpha"}, 0},
        {"a name that has gone", "sets", "Gone", {"Alpha", "Beta", "Alpha"}, -1},
        {"no file", nullptr, "Beta", {}, -1},
        {"a damaged file", "damaged", "", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removing a file that is not there is no error, so the first round and the round after
        // "no file" need no special handling.
        fs::remove(DataPath("Marks.vlx").ToStdString());
        if (c.file && std::string(c.file) == "sets")
            WriteMarkSets({"Alpha", "Beta", "Alpha"});
        else if (c.file)
            std::ofstream(DataPath("Marks.vlx").ToStdString(), std::ios::binary) << "not a data file at all";
        settings().SetDefMarks(c.stored);
        Open();
        wxArrayString expected;
        expected.Add(GetTextForKey("PREF/DEFMARKSNONE"));
        for (const wxString& e : c.entries)
            expected.Add(e);
        EXPECT_EQ(MarkEntries(), expected);
        EXPECT_EQ(Marks().GetSelection(), c.selected);
        // OK stores the selected name; with nothing selected the setting stays.
        dialog->Close();
        // For "Gone" and for "no file" nothing is selected, and closing must not take that as a
        // choice: the name has to survive until its set is back.
        EXPECT_EQ(settings().GetDefMarks(), wxString(c.stored));
    }

    WriteMarkSets({"Alpha", "Beta"});
    settings().SetDefMarks("Alpha");
    Open();
    Marks().SetSelection(2);
    Send(wxEVT_CHOICE, Predvolby::IdDefaultMarks, 2);
    EXPECT_EQ(settings().GetDefMarks(), "Alpha"); // waits for OK
    // Closing the dialog counts as OK here: it moves the setting from Alpha to Beta.
    dialog->Close();
    EXPECT_EQ(settings().GetDefMarks(), "Beta");

    Open();
    Marks().SetSelection(0);
    Send(wxEVT_CHOICE, Predvolby::IdDefaultMarks, 0);
    dialog->Close();
    EXPECT_EQ(settings().GetDefMarks(), "");
}

TEST_F(NewImpositionTest, TemplateModeTurnsThePresetControlsOff)
{
    WriteMarkSets({"Alpha", "Beta"});
    settings().SetDefMarks("Beta");
    // The file has to exist. Checking the box with a missing file would save the current job and
    // switch to that instead, as the next test shows.
    const wxString chosen = DataPath("chosen.vlx");
    std::ofstream(chosen.ToStdString()) << "template";
    settings().NewTemplate = false;
    settings().SetNewTemplateName(chosen);
    Open();
    UpdateUI();
    const int ids[] = {Predvolby::IdPresetCombo, Predvolby::IdOneSided, Predvolby::IdTwoSided,
                       Predvolby::IdBookletNup, Predvolby::IdBookletCross, Predvolby::IdDefaultMarks};
    for (int id : ids)
        EXPECT_TRUE(dialog->FindWindow(id)->IsEnabled()) << id;
    // The template label works the other way round from the preset controls: disabled now, enabled
    // once the mode is on. While the mode is off it also shows no name, although one is stored.
    EXPECT_FALSE(dialog->FindWindow(Predvolby::IdTemplateLabel)->IsEnabled());
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), wxString()));

    CheckTemplate(true);
    UpdateUI();
    for (int id : ids)
        EXPECT_FALSE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog->FindWindow(Predvolby::IdTemplateLabel)->IsEnabled());
    // The list shows nothing while a template is in use, but the dialog keeps the name Beta and
    // selects it again when the mode goes off.
    EXPECT_EQ(Marks().GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), chosen));
    EXPECT_TRUE(settings().NewTemplate);

    // Off again: the working default-marks name is selected once more.
    CheckTemplate(false);
    UpdateUI();
    for (int id : ids)
        EXPECT_TRUE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(Marks().GetStringSelection(), "Beta");
    EXPECT_FALSE(settings().NewTemplate);

    // The check box follows the mode, whatever set the box.
    Control<wxCheckBox>(Predvolby::IdNewTemplate)->SetValue(true);
    // SetValue sent no event, so the mode is still off. The update pass sets the box from the mode
    // and clears it.
    UpdateUI();
    EXPECT_FALSE(Control<wxCheckBox>(Predvolby::IdNewTemplate)->GetValue());
}

TEST_F(NewImpositionTest, TemplateFromTheCurrentJobAndFromAChosenFile)
{
    // The dialog works with one copy under this fixed name in the data folder. Both the current
    // job and a chosen file end up in it.
    const wxString saved = DataPath("NewTemplate.vlx");
    // The stored file has gone: checking the box saves the current job.
    settings().SetNewTemplateName(DataPath("gone.vlx"));
    Open();
    CheckTemplate(true);
    EXPECT_TRUE(wxFileExists(saved));
    EXPECT_TRUE(settings().NewTemplate);
    EXPECT_EQ(settings().GetNewTemplateName(), "");
    EXPECT_FALSE(dialog->FindWindow(Predvolby::IdTemplateFromCurrent)->IsEnabled());
    EXPECT_EQ(TemplateLabel(),
              FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), GetTextForKey("PREF/CURRENT")));
    // The saved job reads back as a job file.
    {
        VDataFile file(saved, false);
        EXPECT_TRUE(file.IsUsable());
        EXPECT_FALSE(file.HasError());
    }

    struct Chosen
    {
        wxString path;
        int answer;
    };
    FileDialogRun shown;
    Chosen next;
    ModalRunner runner;
    // Captures the local variables by reference, so a later step changes the answer just by
    // assigning to next, without setting a new runner.
    runner.runFileDialog = [&](FileDialogRun& run)
    {
        shown = run;
        // The path is filled in even when the answer is Cancel. The cancelled step thus shows that
        // the answer decides, not the presence of a path.
        run.path = next.path;
        return next.answer;
    };
    runner.runDialog = [this](wxDialog& box)
    {
        questions.push_back(dynamic_cast<wxIDialog&>(box).messageText->GetLabel());
        return PressDialogButton(box, wxID_OK);
    };
    SetModalRunner(runner);

    // Cancel changes nothing.
    next = {DataPath("other.vlx"), wxID_CANCEL};
    dialog->OnLoadTemplate();
    EXPECT_EQ(settings().GetNewTemplateName(), "");
    EXPECT_EQ(shown.message, GetTextForKey("PREF/FINDTEMPLATE"));
    ExpectFilters(shown.wildcard, {JobNames});
    EXPECT_TRUE(shown.style & wxFD_FILE_MUST_EXIST);

    // A chosen file is copied over the saved template.
    const wxString other = DataPath("other.vlx");
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the dialog copies the file.
    std::ofstream(other.ToStdString(), std::ios::binary) << "another job";
    next = {other, wxID_OK};
    dialog->OnLoadTemplate();
    EXPECT_EQ(ReadAll(saved), "another job");
    EXPECT_EQ(settings().GetNewTemplateName(), other);
    EXPECT_TRUE(dialog->FindWindow(Predvolby::IdTemplateFromCurrent)->IsEnabled());
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), other));
    // The next run starts in the chosen file's folder.
    next = {other, wxID_CANCEL};
    dialog->OnLoadTemplate();
    EXPECT_EQ(shown.directory, wxString(dataFolder));

    // The saved template itself, also by another spelling: nothing is
    // copied and the file keeps its content.
    const wxString spellings[] = {saved, wxString(dataFolder) + "/./NewTemplate.vlx"};
    for (const wxString& same : spellings)
    {
        next = {same, wxID_OK};
        dialog->OnLoadTemplate();
        EXPECT_EQ(ReadAll(saved), "another job") << same;
        // Nothing is copied, yet the choice is accepted: the setting takes the path exactly as it
        // was spelled.
        EXPECT_EQ(settings().GetNewTemplateName(), same);
    }
    EXPECT_TRUE(questions.empty());

    // A copy that fails: the user is told, and the choice stays as it was.
    settings().SetNewTemplateName(other);
    fs::remove(saved.ToStdString());
    fs::create_directory(saved.ToStdString()); // nothing can be copied over a folder
    const wxString third = DataPath("third.vlx");
    std::ofstream(third.ToStdString()) << "third";
    next = {third, wxID_OK};
    dialog->OnLoadTemplate();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].Find(saved), wxNOT_FOUND);
    EXPECT_EQ(settings().GetNewTemplateName(), other);
    // The label still shows the second spelling, the last choice made through the dialog. The name
    // set directly above did not refresh it, and neither does the failed copy.
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), spellings[1]));
}

// A template the current job cannot be saved as (something in the way of
// the file's temporary copy, whoever runs the test) keeps the template
// choice as it was: not switched on from the check box, not moved to "the
// current job" by the button.
TEST_F(NewImpositionTest, AFailedSaveLeavesTheTemplateChoiceAsItWas)
{
    const wxString chosen = DataPath("chosen.vlx");
    std::ofstream(chosen.ToStdString()) << "template";
    AnswerMessages(wxID_OK);
    // The template is first written under its own name with "~" added, so a folder of that name
    // makes the save fail. File permissions would not do, since they do not stop every user.
    ASSERT_TRUE(wxFileName::Mkdir(DataPath("NewTemplate.vlx~")));
    // A file inside keeps the folder from being removed as an empty one.
    std::ofstream(DataPath("NewTemplate.vlx~/keep").ToStdString()) << "x";

    // Off, and checking the box finds no stored file: the save fails.
    settings().NewTemplate = false;
    settings().SetNewTemplateName(wxString());
    Open();
    CheckTemplate(true);
    UpdateUI();
    // The handler ran with the box checked but the save failed, so the mode stays off, and the
    // update pass then clears the box as well.
    EXPECT_FALSE(settings().NewTemplate);
    EXPECT_FALSE(Control<wxCheckBox>(Predvolby::IdNewTemplate)->GetValue());
    EXPECT_TRUE(dialog->FindWindow(Predvolby::IdTemplateFromCurrent)->IsEnabled());
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), wxString()));
    EXPECT_FALSE(wxFileExists(DataPath("NewTemplate.vlx")));

    // On with a chosen file: the button's save fails, the chosen file stays.
    settings().NewTemplate = true;
    settings().SetNewTemplateName(chosen);
    Open();
    Send(wxEVT_BUTTON, Predvolby::IdTemplateFromCurrent, 0);
    UpdateUI();
    EXPECT_TRUE(settings().NewTemplate);
    EXPECT_EQ(settings().GetNewTemplateName(), chosen);
    EXPECT_TRUE(dialog->FindWindow(Predvolby::IdTemplateFromCurrent)->IsEnabled());
    EXPECT_EQ(TemplateLabel(), FormatMsgStr(GetTextForKey("PREF/TEMPLATE"), chosen));
}

// A copy of a chosen template that fails on the way (the file size limit
// stops the writing after 64 KiB of 256) leaves the saved template byte for
// byte as it was and no temporary file beside it.
TEST_F(NewImpositionTest, ACopyThatFailsOnTheWayLeavesTheSavedTemplateWhole)
{
    const wxString saved = DataPath("NewTemplate.vlx");
    std::ofstream(saved.ToStdString(), std::ios::binary) << "the old template";
    const wxString big = DataPath("big.vlx");
    {
        // The block closes the stream, so all 256 KiB are on disk before the limit is set.
        // Otherwise the limit could cut the source short instead of the copy.
        std::ofstream out(big.ToStdString(), std::ios::binary);
        out << std::string(256 * 1024, 'x');
    }
    settings().NewTemplate = true;
    settings().SetNewTemplateName(wxString());
    Open();
    ModalRunner runner;
    runner.runFileDialog = [&](FileDialogRun& run)
    {
        run.path = big;
        return int(wxID_OK);
    };
    runner.runDialog = [this](wxDialog& box)
    {
        questions.push_back(dynamic_cast<wxIDialog&>(box).messageText->GetLabel());
        return PressDialogButton(box, wxID_OK);
    };
    SetModalRunner(runner);

    struct rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limited = old;
    // Only the soft limit is lowered. With the hard limit untouched, the process may raise it back
    // to the old value afterwards.
    limited.rlim_cur = 64 * 1024;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and that is what the dialog has to handle. It
    // is ignored before the limit takes effect.
    void (*oldSignal)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit holds for the whole process, so nothing but this call runs under it. Limit and
    // signal are put back before the checks, which may have to write output of their own.
    dialog->OnLoadTemplate();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSignal);

    // The old text can survive only if the copy goes to another file first and replaces this one
    // after it is complete. Writing in place would leave 64 KiB of x here.
    EXPECT_EQ(ReadAll(saved), "the old template");
    EXPECT_FALSE(fs::exists(saved.ToStdString() + "~"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].Find(saved), wxNOT_FOUND);
    EXPECT_EQ(settings().GetNewTemplateName(), "");
}

} // namespace
