// The file dialog that any thread may ask for: what it proposes, what comes
// back, and how a worker's request reaches the GUI thread. The toolkit's
// file chooser is never made: a scripted runner stands in for it.

#include "KitTestApp.h"
#include "WorkerRequestStandIn.h"

#include "wxVFileDialog.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <wx/filedlg.h>

using kit_test::WorkerRequestStandIn;

namespace
{

// The modal runner, the kit host and the GUI thread id are set through free functions and outlive
// a test, so TearDown puts them back whatever the test changed. The recorded runs and events
// belong to the fixture and start empty.
class FileDialogTest : public ::testing::Test
{
protected:
    // The thread that runs the tests counts as the GUI thread, so a ShowModal called in a test
    // body is a GUI call and one made under std::async is a worker's.
    void SetUp() override { SetGuiThreadId(std::this_thread::get_id()); }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetKitHost(nullptr);
        SetGuiThreadId(std::this_thread::get_id());
    }

    // A runner that records what the dialog would show and chooses path
    // (Cancel when empty).
    void Choose(const wxString& path)
    {
        ModalRunner runner;
        // The path is captured by value because callers pass temporaries. The fixture is captured
        // by pointer, so the runner must be replaced before the fixture goes, which TearDown does.
        runner.runFileDialog = [this, path](FileDialogRun& run)
        {
            events.push_back("run");
            // The copy is taken before the answer is filled in, so seen holds what was asked and
            // not what was chosen.
            seen.push_back(run);
            // On Cancel the run's path, filename and paths stay untouched.
            if (path.empty())
                return 5101;
            run.path = path;
            run.filename = path.AfterLast('/');
            run.paths = wxArrayString(1, &path);
            return 5100;
        };
        SetModalRunner(runner);
    }

    std::vector<FileDialogRun> seen;
    std::vector<std::string> events;
};

const wxString Wildcard = "PDF files|*.pdf|Images|*.png;*.jpg|All files|*";

bool Finished(std::future<int>& result)
{
    // A zero wait only polls. Blocking here would stop the GUI thread from serving the very
    // request the worker is waiting for.
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

TEST_F(FileDialogTest, TheProposedNameHasBlanksForForbiddenCharactersAndTheFilterIsPassedOn)
{
    struct Case
    {
        const char* file;
        int filterIndex;
        const char* proposed;
    };
    // Each forbidden character becomes one blank and the length stays the same: the colon of "Job:
    // 12?.pdf" adds a blank to the one already there, and "a<b>|c" gets two in a row for ">|".
    const Case cases[] = {
        {"Job: 12?.pdf", -1, "Job  12 .pdf"},
        {"plain.pdf", 2, "plain.pdf"},
        {"a<b>|c", 0, "a b  c"},
    };
    Choose("/jobs/out.pdf");
    for (const Case& c : cases)
    {
        wxVFileDialog request(nullptr, "Save the job", "/jobs", c.file, Wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        request.filterIndex = c.filterIndex;
        EXPECT_EQ(request.ShowModal(), 5100);
        EXPECT_EQ(request.GetPath(), "/jobs/out.pdf");
        EXPECT_EQ(request.GetFilename(), "out.pdf");
    }
    // This must stop the test on a mismatch, since the loop below uses the same index for cases
    // and a fourth run would read past its end.
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].file, cases[i].proposed);
        EXPECT_EQ(seen[i].filterIndex, cases[i].filterIndex);
        EXPECT_EQ(seen[i].message, "Save the job");
        EXPECT_EQ(seen[i].directory, "/jobs");
        EXPECT_EQ(seen[i].wildcard, Wildcard);
        EXPECT_EQ(seen[i].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    }
}

TEST_F(FileDialogTest, CancelGivesNoPath)
{
    Choose(wxString());
    wxVFileDialog request(nullptr, "Open", "/jobs", "a.pdf", Wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // The proposed "a.pdf" must not come back as the filename after Cancel.
    EXPECT_EQ(request.ShowModal(), 5101);
    EXPECT_TRUE(request.GetPath().empty());
    EXPECT_TRUE(request.GetFilename().empty());
    EXPECT_TRUE(request.GetPaths().empty());
}

// The main window's busy loop shows it with its wait dialog out of the way
// (suspended while the dialog runs) and wakes the worker with the answer.
TEST_F(FileDialogTest, AWorkersDialogRunsOnTheGuiThreadWithTheWaitDialogAside)
{
    WorkerRequestStandIn standIn;
    ModalRunner runner;
    runner.runFileDialog = [&](FileDialogRun& run)
    {
        events.push_back(standIn.Busy()->IsWaitSuspended() ? "aside" : "in the way");
        events.push_back(IsOnGuiThread() ? "gui" : "worker");
        run.path = "/jobs/chosen.pdf";
        run.filename = "chosen.pdf";
        run.paths = wxArrayString(1, &run.path);
        return 5100;
    };
    SetModalRunner(runner);
    wxString path;
    // The async policy forces a thread of its own; a deferred call would never become ready for
    // Finished. The worker writes path before its result is set, so reading it after worker.get()
    // is ordered.
    std::future<int> worker = std::async(std::launch::async,
                                         [&path]
                                         {
                                             wxVFileDialog request(nullptr, "Open", "/jobs", "", Wildcard, wxFD_OPEN);
                                             const int result = request.ShowModal();
                                             path = request.GetPath();
                                             return result;
                                         });
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil([&worker] { return Finished(worker); }));
    EXPECT_EQ(worker.get(), 5100);
    EXPECT_EQ(path, "/jobs/chosen.pdf");
    EXPECT_EQ(events, (std::vector<std::string>{"aside", "gui"}));
    EXPECT_EQ(standIn.posted, 1);
    EXPECT_EQ(standIn.Busy()->GetSuspendCount(), 0);
}

TEST_F(FileDialogTest, WithoutAMainWindowOrAGuiNothingIsShownAndTheAnswerIsCancel)
{
    // The handler records a failure if a request is ever delivered to it.
    WorkerRequestStandIn standIn([](wxThreadEvent& event)
                                 { ADD_FAILURE() << "no main window, yet shown: " << event.GetId(); });
    standIn.mainWindow = false;
    Choose("/jobs/chosen.pdf");
    const auto askFromWorker = []
    {
        return std::async(std::launch::async,
                          []
                          {
                              wxVFileDialog request(nullptr, "Open", "/jobs", "", Wildcard, wxFD_OPEN);
                              const int result = request.ShowModal();
                              EXPECT_TRUE(request.GetPath().empty());
                              return result;
                          });
    };
    std::future<int> worker = askFromWorker();
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil([&worker] { return Finished(worker); }));
    EXPECT_EQ(worker.get(), 5101);
    // The request was posted once even though nothing was shown for it.
    EXPECT_EQ(standIn.posted, 1);

    // No GUI at all: nothing is even posted, on any thread.
    SetGuiThreadId(std::thread::id());
    // Nobody pumps events here, so a request that waited for the GUI thread would hang in get().
    std::future<int> headless = askFromWorker();
    EXPECT_EQ(headless.get(), 5101);
    wxVFileDialog here(nullptr, "Open", "/jobs", "", Wildcard, wxFD_OPEN);
    EXPECT_EQ(here.ShowModal(), 5101);
    EXPECT_EQ(standIn.posted, 1);
    // The installed runner would have answered 5100 and left a record, so an empty list shows it
    // was not called.
    EXPECT_TRUE(seen.empty());
}
