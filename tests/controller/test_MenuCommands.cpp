// The main window's menu commands that the controller carries out: open as
// template, append from template and the check of the source pages, each
// over a snapshot that comes back when the command fails.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "ExportServices.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"

#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/filename.h>

#include <deque>
#include <functional>
#include <vector>

namespace
{

// Lets the menu commands run without real dialogs. A test queues paths in chosen, each file dialog
// takes the front one, and an empty queue acts as a cancelled dialog.
class MenuCommandTest : public ::testing::Test
{
protected:
    // Loads the English texts once for all tests of the fixture; the page check compares a message
    // with the text of its key.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    MenuCommandTest() : controller(&window, UnitMillimetre, UnitPoint)
    {
        JobFileDialogs dialogs;
        dialogs.chooseFiles = [this](bool, bool, const wxString&, const wxString&, const wxString&,
                                     const wxString&, wxArrayString& paths)
        {
            // Counted before the queue is looked at, so a cancelled dialog counts as shown as
            // well.
            ++dialogsShown;
            if (chosen.empty())
                return false;
            paths.Add(chosen.front());
            chosen.pop_front();
            return true;
        };
        SetJobFileDialogs(dialogs);
        // Named before the step is pushed, so the first undo step already holds the imposition as
        // Mine.
        Job(controller).GetCurrentMontaz()->SetName(wxS("Mine"));
        controller.PushUndo(wxS("UNDO/NEW"), true);
    }
    // The dialog hook captures this fixture and a question handler may capture a test's local
    // variables, so neither may stay installed after the test.
    ~MenuCommandTest() override
    {
        SetJobFileDialogs(JobFileDialogs());
        SetControllerQuestionHandler(nullptr);
    }

    // A template of the impositions named (XML when the name says so).
    wxString WriteTemplate(const wxString& fileName, const std::vector<wxString>& names)
    {
        // A controller of its own, without a window, so writing a template leaves the document and
        // undo steps under test alone.
        CProstredi source(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(source);
        job.GetCurrentMontaz()->SetName(names[0]);
        // Starts at 1 because names[0] went to the imposition a new job already has. The list must
        // therefore hold at least one name.
        for (std::size_t i = 1; i < names.size(); ++i)
            job.FindMontaz(job.AddMontaz(-1))->SetName(names[i]);
        const wxString path = folder.File(fileName);
        EXPECT_TRUE(source.SaveToFile(false, path, fileName, false, false, false, false));
        return path;
    }

    // Takes the controller as a parameter so that the test without a main window can use it too.
    // The event carries no value; a command that needs one has to be sent with its own event.
    void Run(CProstredi& c, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        c.OnMenuCommand(event, false, wxPoint());
    }

    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller;
    std::deque<wxString> chosen;
    int dialogsShown = 0;
};

TEST_F(MenuCommandTest, OpenAsTemplateTakesTheImpositionsOfABinaryOrXmlTemplate)
{
    for (const wxString name : {wxS("layout.vlx"), wxS("layout.xml")})
    {
        SCOPED_TRACE(name);
        const wxString path = WriteTemplate(name, {wxS("Cover"), wxS("Body")});
        chosen.push_back(path);
        // Both rounds use the same controller, so the counts are read anew and each round has to
        // add exactly one step.
        const int undoSteps = controller.GetUndoCount();
        const int refreshes = window.refreshes;
        Run(controller, 3706);
        EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
        // The folder of the template is remembered, without the file name.
        EXPECT_EQ(controller.lasttemplpath, wxFileName(path).GetPath());
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + 1);
        // The snapshot taken for the command has to be gone after success too, not only after a
        // failure.
        EXPECT_FALSE(controller.HasSnapshot());
        EXPECT_GT(window.refreshes, refreshes);
        EXPECT_EQ(controller.GetLastActionId(), 3706);
    }
}

TEST_F(MenuCommandTest, AFailedOrCancelledOpenLeavesTheDocumentAsItWas)
{
    const struct
    {
        const char* what;
        bool choose;
        const char* content;
    } cases[] = {
        {"damaged file", true, "not a job file at all"},
        {"cancelled dialog", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the damaged file is queued; in the other case the queue stays empty and the dialog
        // hook returns false.
        if (c.choose)
            chosen.push_back(folder.Write("damaged.vlx", c.content));
        const int undoSteps = controller.GetUndoCount();
        Run(controller, 3706);
        EXPECT_EQ(Names(controller), std::vector<wxString>{wxS("Mine")});
        EXPECT_EQ(controller.GetUndoCount(), undoSteps);
        EXPECT_FALSE(controller.HasSnapshot());
        // The folder is not remembered for a file that could not be read.
        EXPECT_TRUE(controller.lasttemplpath.empty());
    }
}

TEST_F(MenuCommandTest, AppendFromTemplateAddsTheFilesImpositionAtTheEnd)
{
    chosen.push_back(WriteTemplate(wxS("extra.vlx"), {wxS("Extra")}));
    Run(controller, 3708);
    EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Mine"), wxS("Extra")}));

    // A file of two impositions cannot be appended: nothing is added.
    chosen.push_back(WriteTemplate(wxS("two.vlx"), {wxS("One"), wxS("Two")}));
    // The dialog does return a path here, so it is the content of the file that stops the command.
    // The names stay at Mine and Extra from the first append, and the snapshot is gone.
    Run(controller, 3708);
    EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Mine"), wxS("Extra")}));
    EXPECT_FALSE(controller.HasSnapshot());
}

// Without an engine the pages cannot be compared: the check says that they
// need an update and fails, and the command puts the kept document back.
TEST_F(MenuCommandTest, AFailedPageCheckSaysSoAndLeavesTheDocumentAndItsUndoSteps)
{
    std::vector<wxString> messages;
    // Answers the message with OK and keeps its text, so the test can check that exactly one was
    // shown.
    SetControllerQuestionHandler([&](ControllerQuestion& q)
                                 {
                                     messages.push_back(q.message);
                                     return QuestionOk;
                                 });
    int cancels = 0;
    // One copy is changed and the other kept for putting back; all services but the cancelling of
    // previews stay as they were installed.
    ExportServices services = GetExportServices();
    const ExportServices before = services;
    services.cancelAllPreviewRequests = [&] { ++cancels; };
    SetExportServices(services);
    const int undoSteps = controller.GetUndoCount();
    Run(controller, 3745);
    // Put back right after the command, because the replaced service refers to the local variable
    // cancels.
    SetExportServices(before);
    EXPECT_EQ(controller.GetUndoCount(), undoSteps);
    EXPECT_EQ(Names(controller), std::vector<wxString>{wxS("Mine")});
    EXPECT_EQ(messages, std::vector<wxString>{GetTextForKey(wxS("MSG/VERIFYNEEDUPDATE"))});
    EXPECT_FALSE(controller.HasSnapshot());
    // Renders queued for the document before the check are not wanted.
    EXPECT_EQ(cancels, 1);
}

// The Imposition menu's layout items change the live imposition: the
// change stays after the command, one undo step names it, and undo takes it
// back.
TEST_F(MenuCommandTest, TheImpositionMenusLayoutItemsChangeTheLiveImposition)
{
    const struct
    {
        int id;
        int value;
        std::function<bool(const Montaz&)> changed;
    } cases[] = {
        {3736, 1, [](const Montaz& m) { return m.IsOneSided(); }},
        {3741, 0, [](const Montaz& m) { return !m.autofillpos; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The imposition must not be in the wanted state yet, otherwise the check after the
        // command would prove nothing.
        ASSERT_FALSE(c.changed(*controller.GetCurrentMontaz()));
        // Read in each round, since the round before ended with an undo.
        const int step = controller.GetUndoIndex();
        wxCommandEvent event(wxEVT_MENU, c.id);
        // The menu item's value travels in the event's int, which is why Run is not used here.
        event.SetInt(c.value);
        controller.OnMenuCommand(event, false, wxPoint());
        EXPECT_FALSE(controller.HasSnapshot());
        EXPECT_TRUE(c.changed(*controller.GetCurrentMontaz()));
        // Looked up through the job as well as through the controller, so a change that reached
        // only one of the two would show.
        EXPECT_TRUE(c.changed(*Job(controller).GetCurrentMontaz()));
        EXPECT_EQ(controller.GetUndoIndex(), step + 1);
        controller.Undo();
        EXPECT_FALSE(c.changed(*controller.GetCurrentMontaz()));
    }
}

TEST_F(MenuCommandTest, WithoutAMainWindowNothingRuns)
{
    CProstredi windowless(nullptr, UnitMillimetre, UnitPoint);
    // A path is queued so that a dialog would have something to take: the count of 0 and the one
    // path left over both show that none was opened. The action id is noted all the same.
    chosen.push_back(WriteTemplate(wxS("layout.vlx"), {wxS("Cover")}));
    Run(windowless, 3706);
    EXPECT_EQ(windowless.GetLastActionId(), 3706);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(chosen.size(), 1u);
}

} // namespace
