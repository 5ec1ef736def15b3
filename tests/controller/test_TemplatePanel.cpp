// The template panel's save request on a controller with a main window.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <deque>
#include <vector>

namespace
{

// Drives SaveJobFromTemplatePanel with the file dialogs replaced by scripted handlers, so no user
// is needed. A test queues paths in chosen; the file handler records the proposed name, hands out
// the front path and returns false once the queue is empty, which counts as a cancelled choice.
// Messages are counted and the last text kept. The tests then compare the path and name given
// back, the file on disk and the controller's own job name.
class TemplatePanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    TemplatePanelTest() : controller(&window, UnitMillimetre, UnitPoint)
    {
        JobFileDialogs dialogs;
        dialogs.chooseFiles = [this](bool, bool, const wxString&, const wxString&, const wxString&,
                                     const wxString& defaultName, wxArrayString& paths)
        {
            // Recorded before the queue is looked at, so a cancelled request is listed too.
            asked.push_back(defaultName);
            if (chosen.empty())
                return false;
            paths.Add(chosen.front());
            chosen.pop_front();
            return true;
        };
        dialogs.showMessage = [this](int, const wxString& text, const wxString&, long)
        {
            ++messages;
            lastMessage = text;
            return wxID_OK;
        };
        SetJobFileDialogs(dialogs);
        // GetDocument returns a base type here; the cast reaches the job owned by the document.
        static_cast<DocumentData&>(controller.GetDocument())
            .GetOwnSkupMont()
            .GetCurrentMontaz()
            ->SetName(wxS("Flyer"));
        // Differs from every file name used in the tests, so a save that changes the job name
        // shows up.
        controller.jobname = wxS("current.vlx");
    }
    // The installed handlers capture this fixture and would outlive it, so they are replaced by
    // default ones before it goes.
    ~TemplatePanelTest() override { SetJobFileDialogs(JobFileDialogs()); }

    bool IsTemplate(const wxString& path)
    {
        // False opens the file for reading. An unusable file also yields false, so a caller
        // expecting a plain job first asserts that the save succeeded.
        VDataFile file(path, false);
        return file.IsUsable() && IsTemplateFile(file);
    }

    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller;
    std::deque<wxString> chosen;
    std::vector<wxString> asked;
    int messages = 0;
    wxString lastMessage;
};

TEST_F(TemplatePanelTest, SavingATemplateKeepsTheJobNameAndGivesBackTheChosenFile)
{
    const wxString chosenPath = folder.File(wxS("layout.vlx"));
    chosen.push_back(chosenPath);
    wxString path;
    wxString name = wxS("proposed.vlx");
    // The last argument selects the kind of file: false writes a template, true a job.
    ASSERT_TRUE(SaveJobFromTemplatePanel(controller, path, name, false));
    EXPECT_TRUE(IsTemplate(chosenPath));
    EXPECT_EQ(path, chosenPath);
    // The proposed name gives way to the last part of the chosen path.
    EXPECT_EQ(name, wxS("layout.vlx"));
    EXPECT_EQ(asked, std::vector<wxString>{wxS("proposed.vlx")}) << "the dialog starts at the name given";
    EXPECT_EQ(controller.jobname, wxS("current.vlx"));
    EXPECT_FALSE(controller.HasSnapshot());
    EXPECT_FALSE(controller.fileoperation);
}

TEST_F(TemplatePanelTest, SavingAJobTakesItsNameAndACancelledChoiceSavesNothing)
{
    const wxString chosenPath = folder.File(wxS("job.vlx"));
    chosen.push_back(chosenPath);
    wxString path;
    wxString name;
    ASSERT_TRUE(SaveJobFromTemplatePanel(controller, path, name, true));
    EXPECT_FALSE(IsTemplate(chosenPath));
    EXPECT_EQ(path, chosenPath);
    EXPECT_EQ(name, wxS("job.vlx"));
    EXPECT_EQ(controller.jobname, wxS("job.vlx"));

    // The first save used up the only queued path, so this request is cancelled. Both strings
    // start with recognisable values to show that they are not touched.
    wxString keptPath = wxS("kept");
    wxString keptName = wxS("other.vlx");
    EXPECT_FALSE(SaveJobFromTemplatePanel(controller, keptPath, keptName, true));
    EXPECT_EQ(keptPath, wxS("kept"));
    EXPECT_EQ(keptName, wxS("other.vlx"));
    EXPECT_FALSE(wxFileName::FileExists(folder.File(wxS("other.vlx"))));
    EXPECT_FALSE(controller.HasSnapshot());
}

// A file that cannot be written is a failure, with its message shown once,
// and the path and name stay as they were: no template may name it.
TEST_F(TemplatePanelTest, AFailedWriteIsReportedAndGivesBackNothing)
{
    // The subfolder is never created, so the choice succeeds and the failure comes only with the
    // write.
    const wxString unwritable = folder.File(wxS("missing")) + wxS("/layout.vlx");
    chosen.push_back(unwritable);
    wxString path;
    wxString name = wxS("layout.vlx");
    EXPECT_FALSE(SaveJobFromTemplatePanel(controller, path, name, false));
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(name, wxS("layout.vlx"));
    EXPECT_FALSE(wxFileName::FileExists(unwritable));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(lastMessage, wxS("The file ") + unwritable + wxS(" could not be saved."));
    EXPECT_FALSE(controller.HasSnapshot());
    EXPECT_FALSE(controller.fileoperation);
}

} // namespace
