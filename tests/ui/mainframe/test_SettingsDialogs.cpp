#include "MainFrameFixture.h"

#include "BackupDialog.h"
#include "BusyState.h"
#include "CProstredi.h"
#include "CommandDispatch.h"
#include "HelpTopics.h"
#include "ModalRunner.h"
#include "Predvolby.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "HotFolderOptions.h"
#include "KitState.h"
#include "ToolLayoutSaving.h"
#include "UpperWindowCalls.h"
#include "wxInfo.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <thread>
#include <vector>

// The preferences command opens the preferences over the main window, and a
// unit chosen there is the job's unit afterwards.

using namespace frame_test;

namespace
{

class SettingsDialogsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The plug-in's assembly hands the dialog to the window.
        SettingsDialogCalls calls;
        calls.showPreferences = &ShowPreferencesDialog;
        SetSettingsDialogCalls(calls);
    }

    void TearDown() override
    {
        SetSettingsDialogCalls(SettingsDialogCalls());
        SetModalRunner(ModalRunner());
        FrameTest::TearDown();
    }
};

TEST_F(SettingsDialogsTest, ThePreferencesCommandRunsTheDialogOverTheWindow)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    controller.SetUnit(1);
    int runs = 0;
    wxString title;
    wxWindow* parent = nullptr;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int {
        ++runs;
        title = dialog.GetTitle();
        parent = dialog.GetParent();
        auto* preferences = dynamic_cast<Predvolby*>(&dialog);
        if (!preferences)
            return wxID_CANCEL;
        auto* cm = dynamic_cast<wxRadioButton*>(dialog.FindWindow(Predvolby::IdFirstLengthUnit + 1));
        cm->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, Predvolby::IdFirstLengthUnit + 1);
        click.SetInt(1);
        dialog.GetEventHandler()->ProcessEvent(click);
        dialog.Close();
        return dialog.GetReturnCode();
    };
    SetModalRunner(runner);
    frame->GetDispatch().SendCommand(4016);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(title, GetText(TXT_PREF_TITLE));
    EXPECT_EQ(parent, frame);
    EXPECT_EQ(controller.GetUnits(), 2);
    EXPECT_FALSE(GetBusyState().IsBusy());
}

// The settings backup, driven as a user would: the mode's radio button, part
// boxes and OK, with the file chooser and the message boxes answered by the
// modal runner.
class BackupCommandTest : public SettingsDialogsTest
{
protected:
    void SetUp() override
    {
        SettingsDialogsTest::SetUp();
        // The kit's file chooser and message boxes run on this thread.
        SetGuiThreadId(std::this_thread::get_id());
    }
    void TearDown() override
    {
        ReenableToolLayoutSavingForTests();
        SettingsDialogsTest::TearDown();
        SetGuiThreadId(std::thread::id());
    }

    static void Choose(wxDialog& dialog, int id, bool value)
    {
        wxWindow* control = dialog.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        {
            radio->SetValue(value);
            wxCommandEvent event(wxEVT_RADIOBUTTON, id);
            event.SetInt(value ? 1 : 0);
            event.SetEventObject(radio);
            dialog.GetEventHandler()->ProcessEvent(event);
        }
        else if (auto* box = dynamic_cast<wxCheckBox*>(control))
        {
            box->SetValue(value);
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetInt(value ? 1 : 0);
            event.SetEventObject(box);
            dialog.GetEventHandler()->ProcessEvent(event);
        }
    }

    static void Press(wxDialog& dialog, int id)
    {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(press);
    }

    // The texts of a message box.
    static wxString TextsOf(wxDialog& dialog)
    {
        wxString texts;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                texts << label->GetLabel() << "\n";
        return texts;
    }

    // Runs the backup dialog through `drive` and answers every message box
    // with OK, keeping its title and texts.
    void UseRunner(std::function<void(wxBackup&)> drive)
    {
        ModalRunner runner;
        runner.runDialog = [this, drive](wxDialog& dialog) -> int {
            if (auto* backup = dynamic_cast<wxBackup*>(&dialog))
            {
                ++backupRuns;
                backupParent = dialog.GetParent();
                busyWhileOpen = GetBusyState().IsBusy();
                drive(*backup);
                return backup->GetReturnCode();
            }
            messages.push_back(dialog.GetTitle() + "|" + TextsOf(dialog));
            return static_cast<int>(InfoOk);
        };
        runner.runFileDialog = [this](FileDialogRun& run) {
            fileDialogs.push_back(run.style);
            if (archivePath.empty())
                return 5101;
            run.path = archivePath;
            run.filename = wxFileName(archivePath).GetFullName();
            run.paths.Add(archivePath);
            return 5100;
        };
        SetModalRunner(runner);
    }

    int backupRuns = 0;
    wxWindow* backupParent = nullptr;
    bool busyWhileOpen = false;
    std::vector<wxString> messages;
    std::vector<long> fileDialogs;
    wxString archivePath;
};

// The command runs the dialog over the window inside the busy state and
// leaves the busy state when it ends; Cancel changes nothing.
TEST_F(BackupCommandTest, TheCommandRunsTheDialogInsideTheBusyState)
{
    OpenFrame();
    UseRunner([](wxBackup& dialog) { Press(dialog, wxID_CANCEL); });

    frame->GetDispatch().SendCommand(3780);
    EXPECT_EQ(backupRuns, 1);
    EXPECT_EQ(backupParent, frame);
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(GetBusyState().IsBusy());
    // Nothing was chosen, so nothing was written or said.
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(frame->GetController()->IsSettingsSaveEnabled());
}

// A backup asks for the archive through the kit's file chooser, writes it
// with the program's settings and the window placements, and says so in
// the kit's message box; the window goes on as before.
TEST_F(BackupCommandTest, ABackupWritesTheArchiveAndSaysSo)
{
    OpenFrame();
    TempFolder place("vlxbackupcmd");
    archivePath = place.Path() + "/settings.zip";
    // A placement the controller keeps, which the archive's windows part
    // must carry.
    frame->GetController()->panelplacements.SetPanelPlacement("hotset", wxRect(11, 22, 333, 444), 3, 0, 0,
                                                              false, 0, -1, wxSize(0, 0));
    UseRunner([](wxBackup& dialog) { Press(dialog, wxID_OK); });

    frame->GetDispatch().SendCommand(3780);
    ASSERT_EQ(backupRuns, 1);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0] & wxFD_SAVE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("MSG/INFO") + "|" + GetTextForKey("BACKUP/SAVEOK") + "\n");

    wxFFileInputStream file(archivePath);
    ASSERT_TRUE(file.IsOk());
    wxZipInputStream zip(file);
    std::vector<wxString> names;
    wxString windows;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
    {
        names.push_back(entry->GetName());
        if (entry->GetName() == "Windows.ini")
        {
            wxStringOutputStream text;
            zip.Read(text);
            windows = text.GetString();
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Setting.ini"), names.end());
    EXPECT_TRUE(windows.Contains("hotset=")) << windows;
    EXPECT_TRUE(frame->GetController()->IsSettingsSaveEnabled());
    EXPECT_FALSE(GetBusyState().IsBusy());
}

// A reset leaves the window and the controller without writing their old
// state and closes the window once the dialog and its busy state are over;
// the hot folders go on when their part was left out.
TEST_F(BackupCommandTest, AResetClosesTheWindowWithoutItsStateBeingWritten)
{
    OpenFrame();
    UseRunner([](wxBackup& dialog) {
        Choose(dialog, ID_BACKUP_MODE_RESET, true);
        Choose(dialog, ID_BACKUP_HOTFOLDERS, false);
        Press(dialog, wxID_OK);
    });
    CProstredi* controller = frame->GetController();
    wxWeakRef<wxFrame> window(frame);

    frame->GetDispatch().SendCommand(3780);
    ASSERT_EQ(backupRuns, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("MSG/INFO") + "|" + GetTextForKey("BACKUP/APPLYRESET") + "\n");
    EXPECT_FALSE(controller->IsSettingsSaveEnabled());
    EXPECT_FALSE(IsToolLayoutSavingEnabled());
    EXPECT_FALSE(AreHotFoldersSuspended());
    EXPECT_FALSE(GetBusyState().IsBusy());
    // Not closed inside the dialog: the close comes after.
    ASSERT_TRUE(window);
    for (int i = 0; i < 10 && window; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_FALSE(window) << "the window was not closed after the reset";
    if (!window)
        frame = nullptr;
}

// The preferences ask for help by topic: the general page, or the date
// format's page from its own controls.
TEST(PreferencesHelp, TopicsHaveTheirPages)
{
    EXPECT_EQ(HelpPageOfTopic(13), "preferences.html");
    EXPECT_EQ(HelpPageOfTopic(26), "date-format.html");
}

} // namespace
