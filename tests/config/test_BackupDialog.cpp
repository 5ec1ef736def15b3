/*
 * Drives the wxBackup dialog through its three modes and checks which boxes it offers, what it
 * writes, restores or resets, and what it asks of the main window. The fixture's helpers set a
 * control, send the matching event and refresh the dialog, all without an event loop. File dialogs
 * and message boxes take their answers from lists in the test controller, so a test has to queue
 * them before the click that needs them. The controller also counts the requests to close, quit or
 * stop saving.
 */
#include "test_BackupSupport.h"

#include "BackupDialog.h"
#include "HotFolderOptions.h"
#include "MessageText.h"
#include "TextTable.h"
#include "SharedToolkit.h"
#include "VDataFile.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

// The backup dialog driven as a user would: its radio buttons, check boxes
// and buttons receive their events; the file and folder dialogs and message
// boxes answer from the test controller's scripts. Needs a display (run it
// under a virtual X server).

namespace
{

using namespace backup_test;

class DialogApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class GuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        // A fatal failure in a global environment's SetUp keeps googletest from running the tests,
        // so without a display they do not each fail on their own.
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
    }
};
::testing::Environment* const BackupDialogEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Enabled and Checked walk this array, so expected lists have to name the ids in the same order.
// The All box is not among them and has its own helpers.
constexpr int PartBoxIds[] = {
    ID_BACKUP_PROGRAMSETTING, ID_BACKUP_WINDOWS,       ID_BACKUP_PAGESIZES, ID_BACKUP_MARKS,
    ID_BACKUP_CUSTOMOBJECTS,  ID_BACKUP_EXPORTSETTING, ID_BACKUP_TEMPLATES, ID_BACKUP_HOTFOLDERS};

class BackupDialog : public BackupTest
{
protected:
    // Finds a control by id and checks its type as well: a missing control and one of another
    // class both give null and a failure that shows the id.
    template <typename T> T* Control(wxBackup& dialog, int id)
    {
        auto* window = dynamic_cast<T*>(dialog.FindWindow(id));
        EXPECT_NE(window, nullptr) << id;
        return window;
    }

    void Click(wxBackup& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        // The event is handled before this call returns, including any scripted dialogs, so the
        // results can be checked right after the click.
        button->GetEventHandler()->ProcessEvent(event);
        // No event loop runs here, so the handlers that enable and disable controls have to be
        // triggered by hand.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    void ChooseMode(wxBackup& dialog, int id)
    {
        auto* radio = Control<wxRadioButton>(dialog, id);
        // Setting the value from code sends no event in wxWidgets. The dialog learns of the new
        // mode only through the event sent below.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    void Check(wxBackup& dialog, int id, bool value)
    {
        auto* box = Control<wxCheckBox>(dialog, id);
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        // The event carries the new state itself, for handlers that ask the event and not the box.
        event.SetInt(value ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }

    // The part boxes that are enabled, and those checked, as id lists.
    std::vector<int> Enabled(wxBackup& dialog)
    {
        std::vector<int> ids;
        for (int id : PartBoxIds)
            if (dialog.FindWindow(id)->IsEnabled())
                ids.push_back(id);
        return ids;
    }
    // Looks at the check mark alone, so a box that is checked but disabled would be listed too.
    std::vector<int> Checked(wxBackup& dialog)
    {
        std::vector<int> ids;
        for (int id : PartBoxIds)
            if (Control<wxCheckBox>(dialog, id)->GetValue())
                ids.push_back(id);
        return ids;
    }
    bool AllChecked(wxBackup& dialog)
    {
        return Control<wxCheckBox>(dialog, ID_BACKUP_ALL)->GetValue();
    }
    bool AllEnabled(wxBackup& dialog) { return dialog.FindWindow(ID_BACKUP_ALL)->IsEnabled(); }
    bool OkEnabled(wxBackup& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

    void MakeWindowsArchive()
    {
        WriteZip(Archive(),
                 {{"Windows.ini", "[Windows]\nmain=1,2,3,4\n"}, {"Tools.ini", "[Tools]\n"}});
    }

    void LoadArchive(wxBackup& dialog)
    {
        // The path has to be waiting before the click, because the file dialog takes its answer
        // while the click is being handled.
        Controller().files.push_back(Path(Archive()));
        Click(dialog, ID_BACKUP_LOAD);
    }
};

// What a backup offers when the test has stored nothing: these two parts need no file and no
// stored entry of their own.
const std::vector<int> ProgramAndWindows = {ID_BACKUP_PROGRAMSETTING, ID_BACKUP_WINDOWS};

TEST_F(BackupDialog, BackUpModeOffersWhatExists)
{
    wxBackup dialog(nullptr, &Controller());
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(dialog.GetMode(), wxBackup::ModeBackup);
    EXPECT_EQ(Enabled(dialog), ProgramAndWindows);
    EXPECT_EQ(Checked(dialog), ProgramAndWindows);
    EXPECT_TRUE(AllEnabled(dialog));
    EXPECT_TRUE(AllChecked(dialog));
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_FALSE(dialog.FindWindow(ID_BACKUP_LOAD)->IsShown());

    // With a marks file, templates and hot folders those parts are offered too.
    VDataFile marks(Path(m_data / "Marks.vlx"), true);
    // Writes a real data file with a block in it, closed before the second dialog is made, so that
    // the dialog finds it complete.
    marks.BeginBlock(static_cast<int>(0x80000001u)).PutUInt(1, 4).EndBlock();
    ASSERT_TRUE(marks.Close());
    WriteGroup("/Templates", {{"0;T", "\"/t.vlx\";"}});
    WriteGroup("/Hotfolder", {{HotFolderKeyFromPath("/hot/"), "1,0,0,\"\""}});
    // A new dialog is needed to see the added data, as the first was built before the data
    // existed.
    wxBackup second(nullptr, &Controller());
    second.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(Enabled(second),
              (std::vector<int>{ID_BACKUP_PROGRAMSETTING, ID_BACKUP_WINDOWS, ID_BACKUP_MARKS,
                                ID_BACKUP_TEMPLATES, ID_BACKUP_HOTFOLDERS}));
}

TEST_F(BackupDialog, RestoreModeOffersWhatTheArchiveHolds)
{
    MakeWindowsArchive();
    wxBackup dialog(nullptr, &Controller());
    ChooseMode(dialog, ID_BACKUP_MODE_RESTORE);
    EXPECT_TRUE(dialog.FindWindow(ID_BACKUP_LOAD)->IsShown());
    // Until an archive is loaded there is nothing to restore, so no part is offered and OK stays
    // disabled.
    EXPECT_TRUE(Enabled(dialog).empty());
    EXPECT_TRUE(Checked(dialog).empty());
    EXPECT_FALSE(OkEnabled(dialog));

    LoadArchive(dialog);
    EXPECT_EQ(dialog.GetArchivePath(), Path(Archive()));
    EXPECT_EQ(Enabled(dialog), std::vector<int>{ID_BACKUP_WINDOWS});
    EXPECT_EQ(Checked(dialog), std::vector<int>{ID_BACKUP_WINDOWS});
    // With a single part to choose from, the All box is disabled while OK is available.
    EXPECT_FALSE(AllEnabled(dialog));
    EXPECT_TRUE(OkEnabled(dialog));
    auto* description = Control<wxStaticText>(dialog, ID_BACKUP_DESCRIPTION);
    EXPECT_TRUE(description->IsShown());
    // No "Description.ini": the date is empty.
    EXPECT_EQ(description->GetLabel(), FormatMsgStr3(GetText(TXT_BACKUP_FILEDESCRIPTION),
                                                     Path(Archive()), wxString(), wxString()));

    // Back to backing up: boxes disabled in restore mode stay unchecked.
    ChooseMode(dialog, ID_BACKUP_MODE_BACKUP);
    // Leaving restore mode forgets the loaded archive, so a later return to it cannot use the old
    // path unnoticed.
    EXPECT_TRUE(dialog.GetArchivePath().empty());
    EXPECT_EQ(Checked(dialog), std::vector<int>{ID_BACKUP_WINDOWS});
    EXPECT_FALSE(dialog.FindWindow(ID_BACKUP_LOAD)->IsShown());
}

TEST_F(BackupDialog, AFileThatIsNoArchiveIsRefused)
{
    WriteFile(Archive(), "not a zip");
    wxBackup dialog(nullptr, &Controller());
    ChooseMode(dialog, ID_BACKUP_MODE_RESTORE);
    // One answer for the one message box that reports the unreadable file.
    Controller().answers = {BackupButtonOk};
    LoadArchive(dialog);
    EXPECT_TRUE(dialog.GetArchivePath().empty());
    ASSERT_EQ(Controller().messages.size(), 1u);
    EXPECT_EQ(Controller().messages[0], GetText(TXT_BACKUP_FILEERROR));
    EXPECT_FALSE(OkEnabled(dialog));
}

TEST_F(BackupDialog, TheAllBoxFollowsThePartBoxes)
{
    wxBackup dialog(nullptr, &Controller());
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Check(dialog, ID_BACKUP_WINDOWS, false);
    EXPECT_FALSE(AllChecked(dialog));
    EXPECT_EQ(Checked(dialog), std::vector<int>{ID_BACKUP_PROGRAMSETTING});
    Check(dialog, ID_BACKUP_ALL, true);
    // The All box checks just the parts on offer, here two of the eight.
    EXPECT_EQ(Checked(dialog), ProgramAndWindows);
    Check(dialog, ID_BACKUP_ALL, false);
    EXPECT_TRUE(Checked(dialog).empty());
    EXPECT_FALSE(OkEnabled(dialog));
}

TEST_F(BackupDialog, BackingUpWritesTheCheckedParts)
{
    Controller().placements = {{"main", "1,2,3,4"}};
    wxBackup dialog(nullptr, &Controller());
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Check(dialog, ID_BACKUP_PROGRAMSETTING, false);

    // A cancelled file dialog leaves the dialog open.
    Click(dialog, wxID_OK);
    // The dialog is not run modally, so a return code of 0 shows that it has not been ended.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    EXPECT_FALSE(fs::exists(Archive()));
    // The suggested name is recorded even though the file dialog was cancelled.
    EXPECT_EQ(Controller().defaultNames.back(), DefaultBackupFileName(wxDateTime::Now()));

    Controller().files.push_back(Path(Archive()));
    Controller().answers = {BackupButtonOk};
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // There is no Setting.ini, because the program settings were unchecked above.
    EXPECT_EQ(ReadZip(Archive()).names,
              (std::vector<std::string>{"Description.ini", "Windows.ini", "Tools.ini"}));
    ASSERT_EQ(Controller().messages.size(), 1u);
    EXPECT_EQ(Controller().messages[0], GetText(TXT_BACKUP_SAVEOK));
}

TEST_F(BackupDialog, AConfirmedRestoreAppliesAndClosesTheMainWindow)
{
    MakeWindowsArchive();
    WriteGroup("/Windows", {{"old", "9,9,9,9"}});
    wxBackup dialog(nullptr, &Controller());
    ChooseMode(dialog, ID_BACKUP_MODE_RESTORE);
    LoadArchive(dialog);

    // Not confirmed: nothing happens, the dialog stays.
    Controller().answers = {BackupButtonCancel};
    Click(dialog, wxID_OK);
    // A refused confirmation leaves the dialog open and the stored windows as they were. Reset
    // mode differs: there a refusal closes the dialog.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"old", "9,9,9,9"}}));
    EXPECT_EQ(Controller().toolbarSaveDisabled, 0) << "the toolbars still write until a backup is applied";

    Controller().answers = {BackupButtonOk};
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"main", "1,2,3,4"}}));
    // Saving of state and toolbars has to be off before the main window closes, or closing could
    // write the present layout over what was just restored. Each request is made exactly once.
    EXPECT_EQ(Controller().stateSaveCancelled, 1);
    EXPECT_EQ(Controller().toolbarSaveDisabled, 1);
    EXPECT_EQ(Controller().closeRequests, 1);
    // Hot folders were not part of this restore, so the host keeps running.
    EXPECT_EQ(Controller().quitHost, 0);
}

TEST_F(BackupDialog, ResetAsksFirstAndQuitsTheHostForHotFolders)
{
    WriteFile(m_data / "Marks.vlx", "marks");
    {
        wxBackup dialog(nullptr, &Controller());
        ChooseMode(dialog, ID_BACKUP_MODE_RESET);
        // Every part is offered in reset mode.
        EXPECT_EQ(Enabled(dialog).size(), 8u);
        Controller().answers = {BackupButtonCancel};
        Click(dialog, wxID_OK);
        // Declined: closed, nothing changed.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_TRUE(fs::exists(m_data / "Marks.vlx"));
        EXPECT_EQ(Controller().closeRequests, 0);
        EXPECT_EQ(Controller().toolbarSaveDisabled, 0);
    }
    wxBackup dialog(nullptr, &Controller());
    ChooseMode(dialog, ID_BACKUP_MODE_RESET);
    // Clears all parts first, so that just marks and hot folders are reset.
    Check(dialog, ID_BACKUP_ALL, false);
    Check(dialog, ID_BACKUP_MARKS, true);
    Check(dialog, ID_BACKUP_HOTFOLDERS, true);
    Controller().answers = {BackupButtonOk};
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(fs::exists(m_data / "Marks.vlx"));
    EXPECT_EQ(Controller().quitHost, 1);
    // Resetting the hot folders also suspends them. That state outlives the dialog, so the next
    // line has to lift it for the tests that follow.
    EXPECT_TRUE(AreHotFoldersSuspended());
    ResumeHotFolders();
    EXPECT_EQ(Controller().closeRequests, 1);
    EXPECT_EQ(Controller().toolbarSaveDisabled, 1) << "the toolbars write no layout over the reset settings";
}

TEST_F(BackupDialog, CancelHelpAndPlacement)
{
    Controller().rects["backup"] = wxRect(40, 50, 10, 10);
    {
        wxBackup dialog(nullptr, &Controller());
        EXPECT_EQ(dialog.GetPosition(), wxPoint(40, 50));
        // The help event carries the id of the marks box, and the dialog turns it into the topic
        // number that the controller records.
        wxHelpEvent help(wxEVT_HELP, ID_BACKUP_MARKS);
        dialog.GetEventHandler()->ProcessEvent(help);
        EXPECT_EQ(Controller().helpTopics, std::vector<int>{25});
        Click(dialog, wxID_CANCEL);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
        // Moved after Cancel and checked once the block has destroyed the dialog: the position is
        // saved even when the dialog was cancelled, and it is the latest one.
        dialog.Move(60, 70);
    }
    EXPECT_EQ(Controller().rects["backup"].GetTopLeft(), wxPoint(60, 70));
}

} // namespace
