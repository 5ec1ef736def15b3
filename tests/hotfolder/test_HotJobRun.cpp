// The run of a hot-folder job on the scan thread, through the queue step, with
// a controller without a main window and a template made by the example
// program: how each failure ends the job with its inputs kept and a report
// that names the cause, how the scan thread waits for the export's end and
// ends the job itself, the time limit, a stop that leaves the job to be
// redone, and what a ticket's list hands to the page assignment. The engine
// (page counting and the export) is replaced by the test's own steps.

#include "CProstredi.h"
#include "ExportEndWait.h"
#include "HotFolder.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotJobJournal.h"
#include "HotJobRun.h"
#include "CSkupMont.h"
#include "JobQueueStep.h"
#include "JobReport.h"
#include "Krizky.h"
#include "MarkTextToken.h"
#include "Montaz.h"
#include "MessageText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "PrivateMount.h"
#include "ProgramStarter.h"
#include "RunCommand.h"
#include "ScanClock.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

wxString Wx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name != ".vlx-hotfolder")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(const std::string& text, const wxString& part)
{
    return text.find(part.utf8_string()) != std::string::npos;
}

class RecordingStarter : public ProgramStarter
{
public:
    bool Start(const wxArrayString& argv, wxString&) override
    {
        std::vector<std::string> args;
        for (const wxString& arg : argv)
            args.push_back(arg.utf8_string());
        started.push_back(args);
        return true;
    }
    std::vector<std::vector<std::string>> started;
};

// A clock that moves on by a fixed step each time it is read: every wait
// on it passes its limit at its first look, without any real time.
class SteppingClock : public ScanClock
{
public:
    explicit SteppingClock(int64_t step) : m_step(step) {}
    ScanTime Now() const override { return ScanTime(m_now.fetch_add(m_step)); }

private:
    int64_t m_step;
    mutable std::atomic<int64_t> m_now{0};
};

// A clock that stands still unless the test moves it.
class StillClock : public ScanClock
{
public:
    ScanTime Now() const override { return ScanTime(m_now.load()); }
    void Advance(int64_t ms) { m_now += ms; }

private:
    std::atomic<int64_t> m_now{0};
};

} // namespace

TEST(ExportEndWait, TheEndTheTimeLimitAndTheStopEachEndTheWait)
{
    ExportEndWait wait;
    StillClock still;
    bool failed = false;

    // An end told before the wait is not lost, with its failure.
    wait.Ended(true);
    EXPECT_EQ(wait.Wait(still, 1000, nullptr, failed), ExportEndWait::Outcome::Ended);
    EXPECT_TRUE(failed);
    wait.Reset();

    // The stop is looked at before the clock.
    EXPECT_EQ(wait.Wait(still, 1000, [] { return true; }, failed),
              ExportEndWait::Outcome::Stopped);

    // The limit is measured on the scan clock.
    SteppingClock stepping(600);
    EXPECT_EQ(wait.Wait(stepping, 1000, [] { return false; }, failed),
              ExportEndWait::Outcome::TimedOut);

    // An end told from another thread while the clock stands still.
    std::thread gui([&] { wait.Ended(false); });
    EXPECT_EQ(wait.Wait(still, 1000, nullptr, failed), ExportEndWait::Outcome::Ended);
    EXPECT_FALSE(failed);
    gui.join();
}

namespace
{
class HotJobRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        // The template: the example job made by its program, once.
        s_templates = new TempFolder("vlxhotrun-template");
        const CommandResult made = RunCommand(std::string(VLX_EXAMPLE_PATH) + " " +
                                              ShellQuote(s_templates->Path().utf8_string()) +
                                              " 2>&1");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    static void TearDownTestSuite()
    {
        delete s_templates;
        s_templates = nullptr;
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;
    static inline TempFolder* s_templates = nullptr;

    void SetUp() override
    {
        m_hot = m_root.FsPath() / "hot";
        m_out = m_hot / "out-hot";
        fs::create_directories(m_out);
        fs::copy_file(s_templates->FsPath() / "booklet.vlx", m_hot / "hot.vlx");
        m_folder.path = Wx(m_hot) + "/";
        m_folder.name = "hot";
        m_folder.sourceFolder = Wx(m_hot);
        m_folder.createLog = true;
        m_folder.active = true;
        m_state.settings.xmlLog = false;
        m_controller = HotFolder::MakeJobController(Wx(m_root.FsPath()));
        m_state.controller = m_controller.get();
    }
    void TearDown() override { m_state.controller = nullptr; }

    // A job of the folder with the inputs, as the folder step prepares it.
    void Prepare(const std::vector<std::string>& inputs, const wxString& templateFile = wxString())
    {
        PendingJob& job = m_state.pendingJob;
        job = PendingJob();
        job.outputFolder = Wx(m_out) + "/";
        job.templateFile = templateFile.empty() ? Wx(m_hot / "hot.vlx") : templateFile;
        job.outputFile = job.outputFolder + "job.pdf";
        job.logFile = job.outputFolder + "job.log";
        job.folder = m_folder;
        for (const std::string& name : inputs)
        {
            if (!fs::exists(m_hot / name))
                WriteBytes(m_hot / name, "input " + name);
            job.inputs.Add(InputFile(Wx(m_hot / name), InputFile::MoveAfterJob, -1));
        }
        m_state.jobPending = true;
    }

    // The queue step with the job run, on this thread as on the scan thread.
    bool Run(HotJobRunServices services)
    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        JobReport report(hooks);
        JobEndServices endServices;
        endServices.notice = [this](const wxString& m) { m_notices.push_back(m.utf8_string()); };
        endServices.programs = &m_starter;
        HotJobEnd end(m_state, report, endServices);
        HotJobRun run(m_state, report, end, Thread, std::move(services));
        JobQueueStep step(m_state, report, end, Thread, run.Runner());
        step.SetNotice([this](const wxString& m) { m_notices.push_back(m.utf8_string()); });
        m_runningReport = &report;
        const bool ran = step.RunPendingHotFolderJob();
        m_runningReport = nullptr;
        m_reportRunning = report.IsRunning();
        return ran;
    }

    // The engine side: imports succeed, and the export writes the output
    // and tells its end through the route, from a thread of its own.
    HotJobRunServices WorkingEngine()
    {
        HotJobRunServices services;
        services.routeRequestor = [this](int32_t requestor, HotJobRoute route)
        {
            m_requestors.push_back(requestor);
            m_route = std::make_shared<HotJobRoute>(std::move(route));
            return std::shared_ptr<void>(nullptr, [this](void*) { m_route.reset(); });
        };
        services.importFiles = [this](CProstredi&, const wxString&, const wxArrayString& names,
                                      int group)
        {
            m_importGroup = group;
            for (const wxString& name : names)
                m_imported.push_back(name.utf8_string());
            return true;
        };
        services.startExport = [this](CProstredi&, const wxString& output, const wxString&,
                                      const wxString& baseName)
        {
            m_baseName = baseName.utf8_string();
            WriteBytes(output.utf8_string(), "imposed");
            const std::shared_ptr<HotJobRoute> route = m_route;
            m_engine = std::thread(
                [route, output]
                {
                    route->outputFile(output);
                    route->exportEnded(false);
                });
            return true;
        };
        // A stopped export ends, failed, as the engine's clean-up ends it.
        services.stopExport = [this](int32_t requestor)
        {
            m_stopped.push_back(requestor);
            if (m_route)
                m_route->exportEnded(true);
        };
        return services;
    }

    void JoinEngine()
    {
        if (m_engine.joinable())
            m_engine.join();
    }

    std::string Log() const { return ReadBytes(m_out / "job.log"); }
    bool JournalExists() const { return HotJobJournal(m_folder.path).Exists(); }

    static constexpr int Thread = 4242;
    TempFolder m_root{"vlxhotrun"};
    fs::path m_hot;
    fs::path m_out;
    HotFolderData m_folder;
    HotFolderState m_state;
    std::unique_ptr<CProstredi> m_controller;
    RecordingStarter m_starter;
    std::vector<std::string> m_notices;
    std::vector<std::string> m_imported;
    int m_importGroup = -99;
    std::vector<int32_t> m_requestors;
    std::vector<int32_t> m_stopped;
    std::string m_baseName;
    std::shared_ptr<HotJobRoute> m_route;
    std::thread m_engine;
    bool m_reportRunning = false;
    // The report while the queue step runs, for breaks from the engine's side.
    JobReport* m_runningReport = nullptr;
};
} // namespace

TEST_F(HotJobRunTest, ASucceededJobIsEndedOnTheScanThreadOnceTheExportEnded)
{
    Prepare({"a.pdf", "b.pdf"});
    ASSERT_TRUE(Run(WorkingEngine()));
    JoinEngine();
    EXPECT_EQ(m_requestors, std::vector<int32_t>{Thread});
    EXPECT_EQ(m_imported, (std::vector<std::string>{(m_hot / "a.pdf").string(),
                                                    (m_hot / "b.pdf").string()}));
    EXPECT_EQ(m_baseName, "a");
    // The example booklet's positions all take group 0.
    EXPECT_EQ(m_importGroup, 0);
    // The job is over when the step returns: the report is closed, the
    // inputs moved beside the output, the journal gone, the route ended.
    EXPECT_FALSE(m_reportRunning);
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"a.pdf", "b.pdf", "job.log", "job.pdf"}));
    EXPECT_EQ(Names(m_hot), (std::vector<std::string>{"hot.vlx", "out-hot"}));
    EXPECT_FALSE(JournalExists());
    EXPECT_FALSE(m_route);
    EXPECT_EQ(m_state.inProgress.GetCount(), 0u);
    EXPECT_TRUE(m_stopped.empty());
}

// Each failure before the export ends the job at once: the inputs go into
// the output folder (also where the folder deletes its inputs), the report
// names the cause, and nothing is exported.
TEST_F(HotJobRunTest, EachFailureKeepsTheInputsWithAReportThatNamesTheCause)
{
    enum class Export
    {
        NotAsked,
        Refused,
        EndsFailed, // started; the engine tells that it produced nothing
    };
    struct Case
    {
        const char* name;
        const char* templateBytes; // null: the example template
        bool missingTemplate;
        bool importFails;
        Export exported;
        const char* causeKey;
    };
    const Case cases[] = {
        {"missing template", nullptr, true, false, Export::NotAsked, "HOT/TEMPLATERROR"},
        {"corrupt template", "this is not a job file", false, false, Export::NotAsked,
         "HOT/TEMPLATERROR"},
        {"nothing imported", nullptr, false, true, Export::NotAsked, "HOT/NOPRODUCED"},
        {"export not started", nullptr, false, false, Export::Refused, "HOT/IMPOSITIONERROR"},
        {"export failed", nullptr, false, false, Export::EndsFailed, "HOT/NOPRODUCED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        m_imported.clear();
        m_folder.inputAction = HotFolderData::InputDelete;
        wxString templateFile;
        if (c.missingTemplate)
            templateFile = Wx(m_hot / "gone.vlx");
        else if (c.templateBytes)
        {
            WriteBytes(m_hot / "bad.vlx", c.templateBytes);
            templateFile = Wx(m_hot / "bad.vlx");
        }
        Prepare({"a.pdf"}, templateFile);
        HotJobRunServices services = WorkingEngine();
        Export asked = Export::NotAsked;
        if (c.importFails)
            services.importFiles = [](CProstredi&, const wxString&, const wxArrayString&, int)
            { return false; };
        services.startExport = [&](CProstredi&, const wxString&, const wxString&, const wxString&)
        {
            asked = c.exported;
            if (c.exported != Export::EndsFailed)
                return false;
            // What the engine tells at the end of an export that wrote
            // nothing, from its own thread.
            const std::shared_ptr<HotJobRoute> route = m_route;
            m_engine = std::thread(
                [route]
                {
                    route->producedNothing();
                    route->reportEntry(ReportCode::NoOutputEngine, GetTextForKey("HOT/NOPRODUCED"),
                                       wxString());
                    route->exportEnded(true);
                });
            return true;
        };
        ASSERT_TRUE(Run(services));
        JoinEngine();
        EXPECT_EQ(asked, c.exported);
        EXPECT_FALSE(m_reportRunning);
        EXPECT_EQ(ReadBytes(m_out / "a.pdf"), "input a.pdf");
        EXPECT_FALSE(fs::exists(m_hot / "a.pdf"));
        EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
        const std::string log = Log();
        EXPECT_TRUE(Contains(log, GetTextForKey(c.causeKey))) << log;
        EXPECT_FALSE(JournalExists());
        fs::remove(m_hot / "bad.vlx");
    }
}

TEST_F(HotJobRunTest, AnExportPastTheTimeLimitIsStoppedAndTheJobFailsWithNothingKept)
{
    m_state.settings.exportTimeLimitMinutes = 5;
    // The folder opens its outputs with a program: none is started for the
    // parts of a stopped export.
    m_folder.outputAction = HotFolderData::ActionOpenProgram;
    m_folder.actionTarget = "/usr/bin/true";
    Prepare({"a.pdf"});
    HotJobRunServices services = WorkingEngine();
    // The export saves a first part and never ends.
    services.startExport = [this](CProstredi&, const wxString& output, const wxString&,
                                  const wxString&)
    {
        WriteBytes(output.utf8_string(), "a part");
        m_route->outputFile(output);
        return true;
    };
    SteppingClock clock(6 * 60 * 1000);
    services.clock = &clock;
    ASSERT_TRUE(Run(services));
    EXPECT_EQ(m_stopped, std::vector<int32_t>{Thread});
    EXPECT_FALSE(m_reportRunning);
    EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
    EXPECT_EQ(ReadBytes(m_out / "a.pdf"), "input a.pdf");
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, FormatMsgStr(GetTextForKey("HOT/TIMELIMIT"), "5"))) << log;
    EXPECT_TRUE(m_starter.started.empty());
    EXPECT_FALSE(JournalExists());
}

TEST_F(HotJobRunTest, AStopBreaksTheExportOffAndLeavesTheJobToBeRedoneWithoutCounting)
{
    Prepare({"a.pdf"});
    HotJobRunServices services = WorkingEngine();
    // The stop comes while the export runs.
    auto stopping = std::make_shared<std::atomic<bool>>(false);
    services.startExport = [stopping](CProstredi&, const wxString& output, const wxString&,
                                      const wxString&)
    {
        WriteBytes(output.utf8_string(), "a part");
        *stopping = true;
        return true;
    };
    services.stopRequested = [stopping] { return stopping->load(); };
    ASSERT_TRUE(Run(services));
    EXPECT_EQ(m_stopped, std::vector<int32_t>{Thread});
    EXPECT_FALSE(m_reportRunning);
    EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
    EXPECT_EQ(ReadBytes(m_hot / "a.pdf"), "input a.pdf");
    JobJournalRecord record;
    ASSERT_TRUE(HotJobJournal(m_folder.path).Load(record));
    EXPECT_TRUE(record.stopped);
    EXPECT_EQ(record.step, JobJournalRecord::Step::Exporting);
    EXPECT_EQ(record.interruptions, 0);
    // The next start redoes it, and the stop is no interruption.
    JobReport report;
    HotJobEnd end(m_state, report, JobEndServices());
    EXPECT_EQ(RecoverInterruptedJobs(m_folder, m_state, report, end, Thread),
              JournalRecovery::Redone);
    ASSERT_TRUE(HotJobJournal(m_folder.path).Load(record));
    EXPECT_EQ(record.interruptions, 0);
}

// A stop of the service, or a cancel of the scan thread's work, that came
// before the job started: the job is not started. Nothing is imported or
// exported, its input is untouched and its report says it was broken off;
// its journal says it was stopped, so that the job, taken again, is done
// under the same names (its broken-off report gives way) without counting
// the stop.
TEST_F(HotJobRunTest, AStopOrCancelBeforeTheJobStartsLeavesItUnstarted)
{
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "stopping");
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        const std::string input = cancel ? "c.pdf" : "s.pdf";
        Prepare({input});
        HotJobRunServices services = WorkingEngine();
        if (cancel)
            services.isRequestCancelled = [](int32_t requestor) { return requestor == Thread; };
        else
            services.stopRequested = [] { return true; };
        ASSERT_TRUE(Run(services));
        JoinEngine();
        EXPECT_TRUE(m_imported.empty());
        EXPECT_TRUE(m_requestors.empty());
        EXPECT_FALSE(m_reportRunning);
        EXPECT_EQ(ReadBytes(m_hot / input), "input " + input);
        EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
        EXPECT_TRUE(Contains(Log(), GetTextForKey("HOT/BREAKEXPORT"))) << Log();
        JobJournalRecord record;
        ASSERT_TRUE(HotJobJournal(m_folder.path).Load(record));
        EXPECT_TRUE(record.stopped);
        EXPECT_EQ(record.interruptions, 0);

        m_state.inProgress = InProgressContainer();
        Prepare({input});
        ASSERT_TRUE(Run(WorkingEngine()));
        JoinEngine();
        std::vector<std::string> expected{input, "job.log", "job.pdf"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(m_out), expected);
        EXPECT_FALSE(Contains(Log(), GetTextForKey("HOT/BREAKEXPORT"))) << Log();
        EXPECT_FALSE(JournalExists());
        m_imported.clear();
        m_requestors.clear();
    }
}

// The engine breaks the job's report off when the service stops (its queue
// shuts down), at a moment nobody chooses. Before the job's end began, the
// job is broken off: nothing of it is kept, its input stays and its journal
// stays for the next start (not counted). Once the end began, the break
// changes nothing and the end is finished: never a job told done whose
// input stayed behind, or one redone after its end.
TEST_F(HotJobRunTest, AReportBreakFromTheEngineEitherBreaksTheJobOffOrLetsItsEndFinish)
{
    struct Case
    {
        const char* what;
        const char* breakAtStep; // nullptr: the engine breaks before telling the end
        bool ended;
    };
    // The broken-off case last: its journal and its input stay.
    const Case cases[] = {
        {"as the outputs became final", "outputs-final", true},
        {"between the end's steps", "input", true},
        {"after the export, before the end", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string input = "in" + std::to_string(&c - cases) + ".pdf";
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        Prepare({input});
        HotJobRunServices services = WorkingEngine();
        if (!c.breakAtStep)
            services.startExport = [this](CProstredi&, const wxString& output, const wxString&,
                                          const wxString&)
            {
                WriteBytes(output.utf8_string(), "imposed");
                const std::shared_ptr<HotJobRoute> route = m_route;
                JobReport* report = m_runningReport;
                m_engine = std::thread(
                    [route, output, report]
                    {
                        route->outputFile(output);
                        report->BreakJobReport();
                        route->exportEnded(false);
                    });
                return true;
            };
        else
            services.stepTaken = [this, step = std::string(c.breakAtStep)](const char* taken)
            {
                if (step == taken)
                    m_runningReport->BreakJobReport();
            };
        ASSERT_TRUE(Run(services));
        JoinEngine();
        EXPECT_FALSE(m_reportRunning);
        const std::string log = Log();
        if (c.ended)
        {
            EXPECT_EQ(Names(m_out), (std::vector<std::string>{input, "job.log", "job.pdf"}));
            EXPECT_FALSE(fs::exists(m_hot / input));
            EXPECT_FALSE(JournalExists());
            EXPECT_TRUE(Contains(log, "Finished: ")) << log;
            EXPECT_FALSE(Contains(log, GetTextForKey("HOT/BREAKEXPORT"))) << log;
            EXPECT_FALSE(m_state.inProgress.IsInProgress(Wx(m_hot / input)));
            continue;
        }
        EXPECT_EQ(Names(m_out), std::vector<std::string>{"job.log"});
        EXPECT_EQ(ReadBytes(m_hot / input), "input " + input);
        EXPECT_TRUE(Contains(log, GetTextForKey("HOT/BREAKEXPORT"))) << log;
        JobJournalRecord record;
        ASSERT_TRUE(HotJobJournal(m_folder.path).Load(record));
        EXPECT_TRUE(record.stopped);
        EXPECT_EQ(record.interruptions, 0);
        EXPECT_EQ(record.inputs.size(), 1u);
        // Still taken: it is not tried again before the next start.
        EXPECT_TRUE(m_state.inProgress.IsInProgress(Wx(m_hot / input)));
    }
}

// A full output folder after the export: the final report goes into its
// room, the inputs cannot be copied there. The end stays in the journal as
// under way, the folder takes no new job meanwhile, and the service tries
// the rest again on the back-off: once space is freed the inputs move, the
// report says so, the journal goes and a line tells it.
TEST_F(HotJobRunTest, AnEndThatCannotFinishIsTriedAgainUntilItDoes)
{
    std::string why;
    if (!privatemount::MountSmall(m_out.string(), 1024 * 1024, why))
        GTEST_SKIP() << why;
    Prepare({"a.pdf", "b.pdf"});
    StillClock clock;
    HotJobRunServices services = WorkingEngine();
    services.clock = &clock;
    services.startExport = [this](CProstredi&, const wxString& output, const wxString&,
                                  const wxString&)
    {
        WriteBytes(output.utf8_string(), "imposed");
        privatemount::Fill(m_out.string(), "filler");
        const std::shared_ptr<HotJobRoute> route = m_route;
        m_engine = std::thread(
            [route, output]
            {
                route->outputFile(output);
                route->exportEnded(false);
            });
        return true;
    };
    ASSERT_TRUE(Run(services));
    JoinEngine();
    EXPECT_FALSE(m_reportRunning);
    // The report is whole, in its room; the inputs stayed, taken.
    EXPECT_TRUE(Contains(Log(), "The PDF was exported.")) << Log();
    EXPECT_TRUE(Contains(Log(), "could not be moved")) << Log();
    EXPECT_EQ(ReadBytes(m_hot / "a.pdf"), "input a.pdf");
    EXPECT_TRUE(m_state.inProgress.IsInProgress(Wx(m_hot / "a.pdf")));
    EXPECT_TRUE(JournalExists());
    EXPECT_TRUE(m_state.unfinishedEnds.Blocks(m_folder.path));
    // The job's line (its output is whole: done), then its end held back.
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_EQ(m_notices[0], "job done: " + (m_hot / "a.pdf").string() + "; report: " + (m_out / "job.log").string());
    EXPECT_EQ(m_notices[1].rfind("job end held back: " + (m_hot / "a.pdf").string() +
                                     ": the file " + (m_hot / "a.pdf").string() +
                                     " could not be moved to ",
                                 0),
              0u)
        << m_notices[1];

    // The report's room it did not need was given back: taken too.
    privatemount::Fill(m_out.string(), "filler2");
    JobReportHooks hooks;
    hooks.timeText = [] { return wxString("NOW"); };
    JobReport report(hooks);
    JobEndServices lines;
    lines.notice = [this](const wxString& m) { m_notices.push_back(m.utf8_string()); };
    HotJobEnd end(m_state, report, lines);
    // Still full at the next try: no second line for the same reason.
    clock.Advance(5000);
    m_state.unfinishedEnds.RetryDue(m_state, report, end, Thread, clock);
    EXPECT_TRUE(m_state.unfinishedEnds.Blocks(m_folder.path));
    EXPECT_EQ(m_notices.size(), 2u);
    // Space again; before the next try nothing happens, at it the end
    // finishes.
    fs::remove(m_out / "filler");
    fs::remove(m_out / "filler2");
    clock.Advance(9999);
    m_state.unfinishedEnds.RetryDue(m_state, report, end, Thread, clock);
    EXPECT_TRUE(fs::exists(m_hot / "a.pdf"));
    clock.Advance(1);
    m_state.unfinishedEnds.RetryDue(m_state, report, end, Thread, clock);
    EXPECT_FALSE(m_state.unfinishedEnds.Blocks(m_folder.path));
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(Names(m_hot), (std::vector<std::string>{"hot.vlx", "out-hot"}));
    EXPECT_EQ(ReadBytes(m_out / "a.pdf"), "input a.pdf");
    EXPECT_EQ(ReadBytes(m_out / "b.pdf"), "input b.pdf");
    EXPECT_EQ(m_state.inProgress.GetCount(), 0u);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "The file " + (m_hot / "b.pdf").string() + " was moved to")) << log;
    EXPECT_TRUE(Contains(log, "it was finished later.")) << log;
    ASSERT_EQ(m_notices.size(), 3u);
    EXPECT_EQ(m_notices[2], "job end finished: " + (m_hot / "a.pdf").string() +
                                "; report: " + (m_out / "job.log").string());
    privatemount::Unmount(m_out.string());
}

// A ticket that lists its inputs hands them, with their page groups, to the
// page assignment; a listed input that is missing fails the job before
// anything is imported.
TEST_F(HotJobRunTest, ATicketsListGoesToThePageAssignment)
{
    m_folder.xmlControl = true;
    WriteBytes(m_hot / "one.pdf", "one");
    WriteBytes(m_hot / "two.pdf", "two");
    const auto ticket = [](const std::string& files)
    {
        return "<?xml version=\"1.0\"?>\n<vorlex-radozur><inputfiles>" + files +
               "</inputfiles></vorlex-radozur>\n";
    };
    // The engine's count: "empty.pdf" has no pages, the others three and
    // five.
    const auto count = [](int32_t, PdfSoubory& table)
    {
        for (int i = 0; i < table.GetCount(); ++i)
        {
            const wxString path = table.GetAt(i).path;
            const int32_t pages = path.EndsWith("empty.pdf") ? 0 : path.EndsWith("one.pdf") ? 3 : 5;
            table.UpdateFile(path, pages, false);
        }
    };
    WriteBytes(m_hot / "empty.pdf", "empty");
    struct Case
    {
        const char* name;
        std::string files;
        std::vector<std::string> assigned; // path, group, pages; empty: failed
        const char* named;                 // the file the failure names
    };
    const Case cases[] = {
        {"two listed inputs",
         "<file><filename>one.pdf</filename><pagesgroup>1</pagesgroup></file>"
         "<file><filename>two.pdf</filename><pagesgroup>0</pagesgroup></file>",
         {(m_hot / "one.pdf").string() + " 1 3", (m_hot / "two.pdf").string() + " 0 5"},
         nullptr},
        {"a listed input that is missing",
         "<file><filename>one.pdf</filename></file><file><filename>gone.pdf</filename></file>",
         {},
         "gone.pdf"},
        {"a listed input without pages",
         "<file><filename>empty.pdf</filename></file><file><filename>two.pdf</filename></file>",
         {},
         "empty.pdf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        WriteBytes(m_hot / "job.xml", ticket(c.files));
        Prepare({"job.xml"});
        HotJobRunServices services = WorkingEngine();
        services.countSourcePages = count;
        std::vector<std::string> assigned;
        services.assignPagesFromTicket =
            [&](CProstredi&, const wxString& path, const PoleInputFile& sources, wxString&)
        {
            EXPECT_EQ(path, Wx(m_hot / "job.xml"));
            for (const InputFile& source : sources)
                assigned.push_back(source.path.utf8_string() + " " +
                                   std::to_string(source.pageGroup) + " " +
                                   std::to_string(source.pageCount));
            return true;
        };
        ASSERT_TRUE(Run(services));
        JoinEngine();
        EXPECT_EQ(assigned, c.assigned);
        EXPECT_TRUE(m_imported.empty());
        const std::string log = Log();
        if (c.assigned.empty())
        {
            EXPECT_TRUE(Contains(log, (m_hot / c.named).string())) << log;
            // A file that is there says what is wrong, one that is not is
            // not found.
            const bool there = std::string(c.named) == "empty.pdf";
            EXPECT_EQ(Contains(log, "The file " + (m_hot / c.named).string() + " has no pages."), there) << log;
            EXPECT_EQ(Contains(log, "not found"), !there) << log;
            EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
        }
        else
        {
            EXPECT_EQ(m_baseName, "job");
            EXPECT_TRUE(fs::exists(m_out / "job.pdf"));
        }
        EXPECT_FALSE(JournalExists());
        for (const char* name : {"one.pdf", "two.pdf"})
            if (!fs::exists(m_hot / name))
                WriteBytes(m_hot / name, name);
    }
}

// A ticket the reader refuses fails with the reader's reason in the report,
// and the ticket goes into the output folder.
TEST_F(HotJobRunTest, ARefusedTicketIsReportedWithTheReadersReason)
{
    m_folder.xmlControl = true;
    WriteBytes(m_hot / "job.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE vorlex-radozur [\n"
                                  "<!ENTITY big \"big\">]>\n<vorlex-radozur/>\n");
    const wxString reason = XDataFile(Wx(m_hot / "job.xml"), false).ErrorText();
    ASSERT_FALSE(reason.empty());
    Prepare({"job.xml"});
    EXPECT_FALSE(Run(WorkingEngine()));
    EXPECT_FALSE(m_reportRunning);
    EXPECT_FALSE(fs::exists(m_hot / "job.xml"));
    EXPECT_TRUE(fs::exists(m_out / "job.xml"));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, GetTextForKey("MSG/XMLPARSINGERROR"))) << log;
    EXPECT_TRUE(Contains(log, reason)) << log;
    EXPECT_TRUE(m_imported.empty());
}

// A page list the reader gives up fails the job with the reader's reason in
// the report, once, naming the ticket; nothing is exported. The assignment
// is the controller's own, over the template the job loaded.
TEST_F(HotJobRunTest, ARefusedPageListIsReportedOnceWithItsReason)
{
    m_folder.xmlControl = true;
    const std::string ticketPath = (m_hot / "job.xml").string();
    std::string deep = "<page><numberinpdf>1</numberinpdf></page>";
    for (int i = 0; i < 70; ++i)
        deep = "<reversepages>" + deep + "</reversepages>";
    struct Case
    {
        const char* name;
        std::string pages; // the "pages" block of group 0
        std::string reason;
    };
    const Case cases[] = {
        {"more pages than a group holds",
         "<pages value=\"0\"><pagesnumber>999999999</pagesnumber>"
         "<page><numberinpdf>1</numberinpdf></page></pages>",
         "The page list of " + ticketPath +
             " asks for 999999999 pages; a page group holds at most 500000."},
        {"a repetition count that is no number",
         "<pages value=\"0\"><repeatpages number=\"two\"><page/></repeatpages></pages>",
         "The page list of " + ticketPath + " has a repetition count that is no number: two"},
        {"blocks nested too deep", "<pages value=\"0\">" + deep + "</pages>",
         "The page list of " + ticketPath + " nests its blocks more than 64 deep."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        fs::copy_file(s_templates->FsPath() / "pages.pdf", m_hot / "one.pdf",
                      fs::copy_options::overwrite_existing);
        WriteBytes(m_hot / "job.xml", "<?xml version=\"1.0\"?>\n<vorlex-radozur><inputfiles>"
                                      "<file><filename>one.pdf</filename></file></inputfiles>" +
                                          c.pages + "</vorlex-radozur>\n");
        Prepare({"job.xml"});
        HotJobRunServices services = WorkingEngine();
        // The example's pages: eight, as the engine would count them.
        services.countSourcePages = [](int32_t, PdfSoubory& table)
        {
            for (int i = 0; i < table.GetCount(); ++i)
                table.UpdateFile(table.GetAt(i).path, 8, false);
        };
        bool exported = false;
        services.startExport = [&](CProstredi&, const wxString&, const wxString&, const wxString&)
        {
            exported = true;
            return false;
        };
        ASSERT_TRUE(Run(services));
        EXPECT_FALSE(exported);
        EXPECT_FALSE(m_reportRunning);
        const std::string log = Log();
        std::size_t seen = 0;
        for (std::size_t at = log.find(c.reason); at != std::string::npos;
             at = log.find(c.reason, at + 1))
            ++seen;
        EXPECT_EQ(seen, 1u) << log;
        EXPECT_TRUE(Contains(log, GetTextForKey("HOT/NOPRODUCED"))) << log;
        EXPECT_TRUE(fs::exists(m_out / "job.xml"));
        EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
        EXPECT_FALSE(JournalExists());
    }
}

// A template's variable marks read a data file named by the settings. The
// template's own may lie anywhere: the operator chose it. A ticket whose
// settings move the data file outside the hot folder's tree and the trusted
// folders is refused with a report that names the file and the setting
// that would allow it, and nothing is exported.
TEST_F(HotJobRunTest, ADataFileATicketMovesOutsideTheTreeAndTheTrustedFoldersRefusesTheJob)
{
    InitTextTokens();
    m_folder.xmlControl = true;
    const fs::path outside = m_root.FsPath() / "elsewhere";
    fs::create_directories(outside);
    WriteBytes(outside / "data.csv", "name\nA\n");
    WriteBytes(m_hot / "data.csv", "name\nB\n");
    // A job of the example booklet with a mark that reads a field of the
    // data file, saved as the template or written as a ticket's settings
    // (without pages: the ticket's input is the folder's).
    const auto writeJob = [&](const fs::path& data, const fs::path& path, bool asTicket)
    {
        std::unique_ptr<CProstredi> maker = HotFolder::MakeJobController(Wx(m_root.FsPath()));
        ASSERT_TRUE(maker->OpenJobFile(Wx(s_templates->FsPath() / "booklet.vlx")));
        Montaz& imposition = *maker->GetCurrentMontaz();
        Krizky& marks = imposition.GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark mark(CustomMark::KindText);
        mark.id = 1;
        mark.text = MakeFieldToken(1);
        mark.hasVariables = true;
        mark.positions.SetOnPositions(true);
        marks.GetCustomMarks().AddLoadedMark(mark);
        imposition.GetImportFile().SetFileName(Wx(data));
        if (!asTicket)
        {
            ASSERT_TRUE(maker->SaveToFile(false, Wx(path), "hot.vlx", false, false, false, false));
            return;
        }
        if (PageGroups* groups = maker->GetDocument().GetPageGroups())
            groups->RemoveAllGroups(false);
        XDataFile ticket(Wx(path), true);
        ASSERT_TRUE(maker->WriteJob(ticket, false, Wx(path), "job.xml", true, false, true));
    };
    struct Case
    {
        const char* name;
        fs::path templateData;
        fs::path ticketData; // empty: a ticket without settings
        bool trusted;        // the folder outside is trusted
        fs::path read;       // empty: refused
    };
    const Case cases[] = {
        {"the template's own, inside the tree", m_hot / "data.csv", {}, false, m_hot / "data.csv"},
        {"the template's own, outside", outside / "data.csv", {}, false, outside / "data.csv"},
        {"moved outside by the ticket", m_hot / "data.csv", outside / "data.csv", false, {}},
        {"moved outside by the ticket, trusted", m_hot / "data.csv", outside / "data.csv", true,
         outside / "data.csv"},
        {"moved inside by the ticket", outside / "data.csv", m_hot / "data.csv", false, m_hot / "data.csv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        writeJob(c.templateData, m_hot / "hot.vlx", false);
        if (c.ticketData.empty())
            WriteBytes(m_hot / "job.xml", "<?xml version=\"1.0\"?>\n<vorlex-radozur/>\n");
        else
            writeJob(c.ticketData, m_hot / "job.xml", true);
        m_state.settings.trustedFolders.Clear();
        if (c.trusted)
            m_state.settings.trustedFolders.Add(Wx(outside));
        Prepare({"job.xml", "in.pdf"});
        HotJobRunServices services = WorkingEngine();
        wxString used;
        bool exported = false;
        services.startExport = [&](CProstredi& controller, const wxString&, const wxString&,
                                   const wxString&)
        {
            exported = true;
            used = controller.GetJob()->GetCurrentMontaz()->GetImportFile().GetFileName();
            return false;
        };
        ASSERT_TRUE(Run(services));
        JoinEngine();
        const std::string log = Log();
        EXPECT_EQ(exported, !c.read.empty()) << log;
        if (!c.read.empty())
        {
            EXPECT_EQ(used, Wx(c.read));
        }
        const bool refused = Contains(log, "its settings look for the variable-data file " +
                                               (outside / "data.csv").string() +
                                               ", which lies outside the hot folder and the trusted folders");
        EXPECT_EQ(refused, c.read.empty()) << log;
        if (refused)
        {
            EXPECT_TRUE(Contains(log, "/Main/HotTrustedFolders")) << log;
        }
        EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
        EXPECT_EQ(ReadBytes(outside / "data.csv"), "name\nA\n");
        EXPECT_FALSE(JournalExists());
    }
}

// With ticket actions allowed, a ticket's program starts only from below a
// trusted folder that no other user can change; any other is refused with
// a line in the report and on the service's output, and the folder's own
// output action stays.
TEST_F(HotJobRunTest, ATicketsProgramStartsOnlyFromATrustedFolder)
{
    m_folder.xmlControl = true;
    m_state.settings.allowTicketActions = true;
    const fs::path tools = m_root.FsPath() / "tools";
    fs::create_directories(tools);
    fs::permissions(tools, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    WriteBytes(tools / "print", "#!/bin/sh\n");
    fs::permissions(tools / "print", fs::perms::owner_all, fs::perm_options::replace);
    WriteBytes(tools / "shared", "#!/bin/sh\n");
    fs::permissions(tools / "shared", fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    m_state.settings.trustedFolders.Add(Wx(tools));
    struct Case
    {
        const char* name;
        fs::path program;
        const char* rule; // empty: started
    };
    const Case cases[] = {
        {"a program of the trusted folder", tools / "print", ""},
        {"a shell", "/bin/sh", "does not lie below a trusted folder"},
        {"a program others may change", tools / "shared", "can be changed by other users"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        m_starter.started.clear();
        m_notices.clear();
        WriteBytes(m_hot / "job.xml", "<?xml version=\"1.0\"?>\n<vorlex-radozur><action><type>open</type>"
                                      "<filename>" + c.program.string() +
                                          "</filename><params>-c \"touch x\" [OUTPUTFILENAME]</params>"
                                          "</action></vorlex-radozur>\n");
        Prepare({"job.xml", "job.pdf"});
        ASSERT_TRUE(Run(WorkingEngine()));
        JoinEngine();
        const std::string log = Log();
        const std::string output = (m_out / "job.pdf").string();
        if (*c.rule == '\0')
        {
            ASSERT_EQ(m_starter.started.size(), 1u) << log;
            EXPECT_EQ(m_starter.started[0],
                      (std::vector<std::string>{c.program.string(), "-c", "touch x", output}));
            EXPECT_TRUE(Contains(log, "Starting the program: \"" + c.program.string() + "\" \"-c\" \"touch x\" \"" +
                                          output + "\""))
                << log;
            continue;
        }
        EXPECT_TRUE(m_starter.started.empty());
        EXPECT_TRUE(Contains(log, "The action of the control file was refused: the program " +
                                      c.program.string()))
            << log;
        EXPECT_TRUE(Contains(log, c.rule)) << log;
        ASSERT_FALSE(m_notices.empty());
        EXPECT_NE(m_notices[0].find("control file action refused: " + (m_hot / "job.xml").string()),
                  std::string::npos)
            << m_notices[0];
        EXPECT_NE(m_notices[0].find(c.rule), std::string::npos) << m_notices[0];
        // The job itself is done with the folder's own action.
        EXPECT_TRUE(fs::exists(m_out / "job.pdf"));
    }
}

// The variable-data files the folder step waited for in vain travel with
// the pending job: one import error names each and the time waited, the
// report is kept and the error program runs.
TEST_F(HotJobRunTest, DataFilesWaitedForInVainStandInTheReport)
{
    m_state.settings.errorNotify = true;
    m_state.settings.errorPath = "/opt/notify";
    Prepare({"in.pdf"});
    m_state.pendingJob.missingDataFiles.Add("/hot/names.csv");
    m_state.pendingJob.missingDataFiles.Add("/hot/more.csv");
    m_state.pendingJob.dataFileWaitSeconds = 31;
    ASSERT_TRUE(Run(WorkingEngine()));
    JoinEngine();
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "The variable-data files /hot/names.csv, /hot/more.csv were not found "
                              "after waiting 31 s"))
        << log;
    EXPECT_EQ(log.find("/hot/names.csv"), log.rfind("/hot/names.csv")) << log;
    ASSERT_EQ(m_starter.started.size(), 1u);
    EXPECT_EQ(m_starter.started[0][0], "/opt/notify");
    // The job's output stands: the data files' lack is an error of the job,
    // not its failure.
    EXPECT_TRUE(fs::exists(m_out / "job.pdf"));
}

// The controller's page assignment of a ticket over the template: each group
// the ticket numbers takes its page list, or every page of its inputs; a
// group that cannot be read leaves the template's groups as they were.
TEST_F(HotJobRunTest, TheTicketsGroupsReplaceTheTemplatesOnlyWhenEveryGroupReads)
{
    ASSERT_TRUE(m_controller->OpenJobFile(Wx(m_hot / "hot.vlx")));
    fs::copy_file(s_templates->FsPath() / "pages.pdf", m_hot / "one.pdf");
    fs::copy_file(s_templates->FsPath() / "pages.pdf", m_hot / "two.pdf");
    const auto pagesOf = [this](int group)
    {
        std::vector<std::string> pages;
        PageGroups* groups = m_controller->GetDocument().GetPageGroups();
        if (!groups || !groups->HasGroup(group))
            return pages;
        const PageGroup& found = groups->FindGroup(group);
        for (int i = 0; i < found.GetPageCount(); ++i)
            pages.push_back(wxFileName(found.GetPage(i).fileName).GetName().utf8_string() + ":" +
                            std::to_string(found.GetPage(i).pageNumber));
        return pages;
    };
    const std::vector<std::string> templatePages = pagesOf(0);
    ASSERT_EQ(templatePages.size(), 8u);
    const std::string inputs = "<inputfiles>"
                               "<file><filename>one.pdf</filename><pagesgroup>1</pagesgroup></file>"
                               "<file><filename>two.pdf</filename><pagesgroup>0</pagesgroup></file>"
                               "</inputfiles>";
    PoleInputFile sources;
    for (const auto& [name, group] : {std::pair{"one.pdf", 1}, std::pair{"two.pdf", 0}})
    {
        InputFile source(Wx(m_hot / name), InputFile::KeepAction, group);
        source.pageCount = 8;
        sources.Add(source);
    }
    wxString refusal;
    const auto assign = [&](const std::string& body)
    {
        WriteBytes(m_hot / "job.xml",
                   "<?xml version=\"1.0\"?>\n<vorlex-radozur>" + body + "</vorlex-radozur>\n");
        XDataFile ticket(Wx(m_hot / "job.xml"), false);
        EXPECT_TRUE(ticket.IsUsable());
        refusal.clear();
        return m_controller->AssignPagesFromTicket(ticket, sources, &refusal);
    };

    // A list beyond the reader's bounds: refused with the reason, nothing
    // changed.
    EXPECT_FALSE(assign(inputs + "<pages value=\"0\"><pagesnumber>999999999</pagesnumber>"
                                 "<page><numberinpdf>1</numberinpdf></page></pages>"));
    EXPECT_EQ(pagesOf(0), templatePages);
    EXPECT_EQ(refusal.utf8_string(), "The page list of " + (m_hot / "job.xml").string() +
                                         " asks for 999999999 pages; a page group holds at "
                                         "most 500000.");

    // Group 0 takes its list, group 1 every page of its input.
    ASSERT_TRUE(assign(inputs + "<pages value=\"0\">"
                                "<page><numberinpdf>3</numberinpdf></page>"
                                "<page><numberinpdf>1</numberinpdf></page></pages>"));
    EXPECT_EQ(pagesOf(0), (std::vector<std::string>{"two:3", "two:1"}));
    EXPECT_TRUE(refusal.empty()) << refusal;
    EXPECT_EQ(pagesOf(1), (std::vector<std::string>{"one:1", "one:2", "one:3", "one:4", "one:5",
                                                    "one:6", "one:7", "one:8"}));
}

namespace
{
class HotJobKillTest : public HotJobRunTest
{
protected:
    // Runs the prepared job in a child process that is killed outright once
    // the step was taken for the nth time ("during-export": once the export
    // wrote a part of the output); true when the child died so.
    bool RunKilledAt(const std::string& step, int nth = 1)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            HotJobRunServices services = WorkingEngine();
            int seen = 0;
            services.stepTaken = [&](const char* taken)
            {
                if (step == taken && ++seen == nth)
                    ::raise(SIGKILL);
            };
            if (step == "during-export")
                services.startExport = [](CProstredi&, const wxString& output, const wxString&,
                                          const wxString&)
                {
                    WriteBytes(output.utf8_string(), "a part");
                    ::raise(SIGKILL);
                    return false;
                };
            Run(services);
            ::_exit(0);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return false;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The start after the kill: nothing of the killed process's memory is
    // left, the journal decides.
    JournalRecovery Restart()
    {
        m_state.jobPending = false;
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        JobReport report(hooks);
        JobEndServices services;
        services.programs = &m_starter;
        HotJobEnd end(m_state, report, services);
        return RecoverInterruptedJobs(m_folder, m_state, report, end, Thread);
    }

    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_out))
            if (entry.path().filename().string().front() == '.')
                found.push_back(entry.path().filename().string());
        return found;
    }
};
} // namespace

// A kill at any step of a job loses no input and does nothing twice: after
// the restart (and the redo the restart asks for) every input has been moved
// once, the output is whole, no temporary file is left, and the report is
// there.
TEST_F(HotJobKillTest, AKillAtEachStepLosesNothingAndDoesNothingTwice)
{
    struct Case
    {
        const char* step;
        int nth;
        JournalRecovery recovery;
    };
    const Case cases[] = {
        {"claimed", 1, JournalRecovery::Redone},
        {"exporting", 1, JournalRecovery::Redone},
        {"during-export", 1, JournalRecovery::Redone},
        {"outputs-final", 1, JournalRecovery::Completed},
        {"input", 1, JournalRecovery::Completed},
        {"input", 2, JournalRecovery::Completed},
        {"report-closing", 1, JournalRecovery::Completed},
        {"report-written", 1, JournalRecovery::Completed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.nth));
        for (const std::string& name : Names(m_out))
            fs::remove(m_out / name);
        Prepare({"a.pdf", "b.pdf"});
        ASSERT_TRUE(RunKilledAt(c.step, c.nth));
        ASSERT_EQ(Restart(), c.recovery);
        if (c.recovery == JournalRecovery::Redone)
        {
            // The scan finds the inputs again, where they were.
            EXPECT_FALSE(fs::exists(m_out / "job.pdf"));
            ASSERT_TRUE(fs::exists(m_hot / "a.pdf") && fs::exists(m_hot / "b.pdf"));
            Prepare({"a.pdf", "b.pdf"});
            ASSERT_TRUE(Run(WorkingEngine()));
            JoinEngine();
        }
        EXPECT_EQ(Names(m_hot), (std::vector<std::string>{"hot.vlx", "out-hot"}));
        EXPECT_EQ(Names(m_out), (std::vector<std::string>{"a.pdf", "b.pdf", "job.log", "job.pdf"}));
        EXPECT_EQ(ReadBytes(m_out / "a.pdf"), "input a.pdf");
        EXPECT_EQ(ReadBytes(m_out / "b.pdf"), "input b.pdf");
        EXPECT_EQ(ReadBytes(m_out / "job.pdf"), "imposed");
        EXPECT_TRUE(Temporaries().empty());
        EXPECT_FALSE(JournalExists());
        const std::string log = Log();
        const bool completed = c.recovery == JournalRecovery::Completed &&
                               std::string(c.step) != "report-written";
        EXPECT_EQ(Contains(log, GetTextForKey("HOT/ENDCOMPLETED")), completed) << log;
    }
}

TEST_F(HotJobKillTest, AJobKilledTwiceIsGivenUpWithItsInputsKept)
{
    Prepare({"a.pdf"});
    ASSERT_TRUE(RunKilledAt("during-export"));
    ASSERT_EQ(Restart(), JournalRecovery::Redone);
    Prepare({"a.pdf"});
    ASSERT_TRUE(RunKilledAt("exporting"));
    ASSERT_EQ(Restart(), JournalRecovery::GivenUp);
    EXPECT_EQ(Names(m_hot), (std::vector<std::string>{"hot.vlx", "out-hot"}));
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"a.pdf", "job.log"}));
    EXPECT_EQ(ReadBytes(m_out / "a.pdf"), "input a.pdf");
    EXPECT_TRUE(Contains(Log(), GetTextForKey("HOT/JOBGIVENUP"))) << Log();
    EXPECT_FALSE(JournalExists());
}
