#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "JobReport.h"
#include "ProgramStarter.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/xml/xml.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadEndBytes(const fs::path& path)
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

std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(s.utf8_string());
    return out;
}

// Records what it was asked to start; refuses when told to.
class RecordingStarter : public ProgramStarter
{
public:
    bool Start(const wxArrayString& argv, wxString& error) override
    {
        started.push_back(Strings(argv));
        if (refuse)
            error = "refused";
        return !refuse;
    }
    std::vector<std::vector<std::string>> started;
    bool refuse = false;
};

class HotJobEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;

    void SetUp() override
    {
        m_in = m_root.FsPath() / "hot";
        m_out = m_in / "out-hot";
        fs::create_directories(m_out);
        m_job.outputFolder = wxString::FromUTF8(m_out.string() + "/");
        m_job.logFile = m_job.outputFolder + "a.log";
        m_job.outputFile = m_job.outputFolder + "a.pdf";
        m_job.templateFile = "/hot/template/hot.vlx";
        m_job.folder.createLog = true;
        m_state.folderStatus = HotFolderState::StatusWaiting;
    }

    JobReportHooks ReportHooks()
    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        hooks.reportFailure = [this](const wxString& m) { m_notices.push_back(m.utf8_string()); };
        return hooks;
    }

    JobEndServices Services()
    {
        JobEndServices services;
        services.showFileInViewer = [this](int thread, const wxString& file)
        { m_shown.push_back(std::to_string(thread) + " " + file.utf8_string()); };
        services.showStatusLight = [this](int state) { m_lights.push_back(state); };
        services.requestScan = [this] { ++m_scans; };
        services.notice = [this](const wxString& m) { m_notices.push_back(m.utf8_string()); };
        services.programs = &m_starter;
        return services;
    }

    // An input file in the watched folder, marked as taken.
    wxString Input(const std::string& name, const std::string& bytes = "input")
    {
        WriteBytes(m_in / name, bytes);
        const wxString path = wxString::FromUTF8((m_in / name).string());
        m_state.inProgress.MarkInProgress(path);
        return path;
    }

    // Ends a job whose one output p.pdf holds `bytes`, with the output
    // action `action` into `target`.
    void EndWithOutputInto(int action, const fs::path& target, const std::string& bytes)
    {
        m_job.folder.outputAction = action;
        m_job.folder.actionTarget = wxString::FromUTF8(target.string());
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false));
        WriteBytes(m_out / "p.pdf", bytes);
        report.AddJobOutputFile(wxString::FromUTF8((m_out / "p.pdf").string()));
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
    }

    bool StartReport(JobReport& report, bool xml, const wxString& firstInput = "/in/a.pdf")
    {
        return report.StartJobReport(wxArrayString(1, &firstInput), wxString(), m_job, false, Owner,
                                     xml);
    }

    static constexpr int Owner = 7;
    TempFolder m_root;
    fs::path m_in;
    fs::path m_out;
    PendingJob m_job;
    HotFolderState m_state;
    RecordingStarter m_starter;
    std::vector<std::string> m_shown;
    std::vector<int> m_lights;
    std::vector<std::string> m_notices;
    int m_scans = 0;
};

// Where each input ends, by its end action, the job's move folder and the
// job's result. A failed job never deletes an input: it goes beside the
// report in the output folder, whatever the job was set to do with it.
TEST_F(HotJobEndTest, InputsByEndActionAndResult)
{
    enum Place
    {
        Stays,
        InOutput,
        Gone
    };
    struct Case
    {
        const char* what;
        int endAction;
        bool moveFolderSet;
        bool failed;
        Place place;
        const char* message; // start of the log line
    };
    const Case cases[] = {
        {"move, succeeded", InputFile::MoveAfterJob, true, false, InOutput, "The file "},
        {"delete, succeeded", InputFile::DeleteAfterJob, true, false, Gone, "The file "},
        {"no move folder, succeeded", InputFile::MoveAfterJob, false, false, Gone, "The file "},
        {"move, failed", InputFile::MoveAfterJob, true, true, InOutput, "The file "},
        {"delete, failed", InputFile::DeleteAfterJob, true, true, InOutput, "The job failed"},
        {"no move folder, failed", InputFile::MoveAfterJob, false, true, InOutput,
         "The job failed"},
        {"left alone, failed", InputFile::KeepAction, true, true, Stays, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString input = Input("a.pdf");
        fs::remove(m_out / "a.pdf");
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false));
        PoleInputFile list;
        list.Add(InputFile(input, c.endAction, InputFile::NoPageGroup));
        report.SetJobInputFiles(list, c.moveFolderSet ? m_job.outputFolder : wxString());
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, c.failed);

        EXPECT_EQ(fs::exists(m_in / "a.pdf"), c.place == Stays);
        EXPECT_EQ(fs::exists(m_out / "a.pdf"), c.place == InOutput);
        // A treated file leaves the in-progress list; one left alone stays.
        EXPECT_EQ(m_state.inProgress.IsInProgress(input), c.place == Stays);
        const std::string log = ReadEndBytes(m_out / "a.log");
        if (c.message)
        {
            EXPECT_NE(log.find(std::string("\r\n") + c.message), std::string::npos) << log;
        }
        EXPECT_FALSE(report.IsRunning());
        m_state.inProgress.RemoveInProgress(input);
        fs::remove(m_in / "a.pdf");
    }
}

// An input never replaces an output of its own job (with the rename
// setting off they share their name); a link moves as itself.
TEST_F(HotJobEndTest, InputsNeverLandOnTheirJobsOutputsAndLinksMoveAsLinks)
{
    for (const bool failed : {false, true})
    {
        SCOPED_TRACE(failed ? "failed" : "succeeded");
        const wxString input = Input("a.pdf", "input");
        const fs::path target = m_root.FsPath() / "target.pdf";
        WriteBytes(target, "target");
        fs::remove(m_in / "l.pdf");
        fs::create_symlink(target, m_in / "l.pdf");
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false));
        // The export saved its output under the input's name.
        WriteBytes(m_out / "a.pdf", "output");
        report.AddJobOutputFile(wxString::FromUTF8((m_out / "a.pdf").string()));
        PoleInputFile list;
        list.Add(InputFile(input, InputFile::MoveAfterJob, InputFile::NoPageGroup));
        list.Add(InputFile(wxString::FromUTF8((m_in / "l.pdf").string()), InputFile::MoveAfterJob,
                           InputFile::NoPageGroup));
        report.SetJobInputFiles(list, m_job.outputFolder);
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, failed);

        EXPECT_EQ(ReadEndBytes(m_out / "a.pdf"), "output");
        EXPECT_FALSE(fs::exists(m_in / "a.pdf"));
        // Kept beside the output when the job failed, deleted when it succeeded.
        EXPECT_EQ(fs::exists(m_out / "a-2.pdf"), failed);
        if (failed)
        {
            EXPECT_EQ(ReadEndBytes(m_out / "a-2.pdf"), "input");
        }
        EXPECT_TRUE(fs::is_symlink(m_out / "l.pdf"));
        EXPECT_EQ(ReadEndBytes(target), "target");
        fs::remove(m_out / "a-2.pdf");
        fs::remove(m_out / "l.pdf");
    }
}

// An input never replaces what an earlier job left in the output folder:
// the earlier copy, read-only or not, stays byte for byte and the input
// takes the next free name, which the report gives. An input that cannot
// move stays where it is, taken, and the end says it is not finished.
TEST_F(HotJobEndTest, AnEarlierCopyIsKeptAndAFailedMoveKeepsTheInput)
{
    const wxString input = Input("b.pdf", "new");
    WriteBytes(m_out / "b.pdf", "old");
    ::chmod((m_out / "b.pdf").c_str(), 0444);
    const wxString stuck = Input("c.pdf", "stuck");
    {
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, true));
        PoleInputFile list;
        list.Add(InputFile(input, InputFile::MoveAfterJob, InputFile::NoPageGroup));
        list.Add(InputFile(stuck, InputFile::MoveAfterJob, InputFile::NoPageGroup));
        // The move folder does not exist.
        report.SetJobInputFiles(list, m_job.outputFolder + "missing/");
        const JobEndOutcome outcome =
            HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
        EXPECT_FALSE(outcome.inputsTreated);
        EXPECT_FALSE(outcome.Finished());
        EXPECT_EQ(outcome.untreated, input);
    }
    // Neither can move: both stay and stay taken; the report names them as
    // errors.
    EXPECT_TRUE(fs::exists(m_in / "b.pdf"));
    EXPECT_TRUE(fs::exists(m_in / "c.pdf"));
    EXPECT_TRUE(m_state.inProgress.IsInProgress(stuck));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(m_job.logFile));
    const std::string xml = ReadEndBytes(m_out / "a.log");
    EXPECT_NE(xml.find("could not be moved"), std::string::npos) << xml;

    // Into the output folder itself, where the read-only earlier copy lies.
    JobReport report(ReportHooks());
    ASSERT_TRUE(StartReport(report, false));
    PoleInputFile list;
    list.Add(InputFile(input, InputFile::MoveAfterJob, InputFile::NoPageGroup));
    report.SetJobInputFiles(list, m_job.outputFolder);
    EXPECT_TRUE(HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false).Finished());
    EXPECT_FALSE(fs::exists(m_in / "b.pdf"));
    EXPECT_EQ(ReadEndBytes(m_out / "b.pdf"), "old");
    EXPECT_EQ(ReadEndBytes(m_out / "b-2.pdf"), "new");
    const std::string log = ReadEndBytes(m_out / "a.log");
    EXPECT_NE(log.find("was moved to " + (m_out / "b-2.pdf").string()), std::string::npos) << log;
    EXPECT_NE(log.find((m_out / "b.pdf").string() + " was taken by another file"),
              std::string::npos)
        << log;

    // Of a job whose names carry the number 3, the input goes under it.
    const wxString third = Input("b.pdf", "third");
    JobReport numbered(ReportHooks());
    ASSERT_TRUE(StartReport(numbered, false));
    PoleInputFile one;
    one.Add(InputFile(third, InputFile::MoveAfterJob, InputFile::NoPageGroup));
    numbered.SetJobInputFiles(one, m_job.outputFolder);
    numbered.SetJobNumber(3);
    HotJobEnd(m_state, numbered, Services()).FinishHotFolderJob(Owner, false);
    EXPECT_EQ(ReadEndBytes(m_out / "b-3.pdf"), "third");
    EXPECT_EQ(ReadEndBytes(m_out / "b.pdf"), "old");
    EXPECT_EQ(ReadEndBytes(m_out / "b-2.pdf"), "new");
}

TEST_F(HotJobEndTest, OutputActionsOpenAndStartPrograms)
{
    struct Case
    {
        const char* what;
        int action;
        const char* params;
        std::vector<std::vector<std::string>> programs; // with O for the output
        bool shown;
    };
    const std::string out = m_out.string() + "/my job.pdf";
    const Case cases[] = {
        {"open in the viewer", HotFolderData::ActionOpenDefault, "", {}, true},
        {"program without parameters",
         HotFolderData::ActionOpenProgram,
         "",
         {{"/opt/prog", out}},
         false},
        {"program with the placeholder after other words",
         HotFolderData::ActionOpenProgram,
         "-x \"a b\" [OUTPUTFILENAME]",
         {{"/opt/prog", "-x", "a b", out}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_starter.started.clear();
        m_shown.clear();
        m_notices.clear();
        fs::remove(m_out / "a.log");
        m_job.folder.outputAction = c.action;
        m_job.folder.actionTarget = "/opt/prog";
        m_job.folder.actionParams = c.params;
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false));
        report.AddJobOutputFile(wxString::FromUTF8(out));
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
        EXPECT_EQ(m_starter.started, c.programs);
        EXPECT_EQ(m_shown,
                  c.shown ? std::vector<std::string>{"7 " + out} : std::vector<std::string>{});
        // Each program started stands with its arguments in the report and
        // on the service's output, every argument quoted on its own.
        const std::string log = ReadEndBytes(m_out / "a.log");
        for (const std::vector<std::string>& program : c.programs)
        {
            std::string quoted;
            for (const std::string& arg : program)
                quoted += (quoted.empty() ? "\"" : " \"") + arg + "\"";
            EXPECT_NE(log.find("Starting the program: " + quoted), std::string::npos) << log;
            // Then the job's own line.
            ASSERT_EQ(m_notices.size(), 2u);
            EXPECT_EQ(m_notices[0], "program started: " + quoted + " (job /in/a.pdf)");
            EXPECT_EQ(m_notices[1], "job done: /in/a.pdf; report: " + (m_out / "a.log").string());
        }
        if (c.programs.empty())
        {
            EXPECT_EQ(log.find("Starting the program"), std::string::npos) << log;
        }
    }
    // A program that does not start is an error of the job: the report says
    // so, the light shows the export error, the error program runs.
    m_starter.started.clear();
    m_starter.refuse = true;
    m_state.settings.errorNotify = true;
    m_state.settings.errorPath = "/opt/notify";
    m_lights.clear();
    JobReport report(ReportHooks());
    ASSERT_TRUE(StartReport(report, false));
    report.AddJobOutputFile(wxString::FromUTF8(out));
    HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
    ASSERT_EQ(m_starter.started.size(), 2u);
    EXPECT_EQ(m_starter.started[1], std::vector<std::string>{"/opt/notify"});
    EXPECT_EQ(m_lights.back(), HotFolderState::StatusExportError);
    const std::string log = ReadEndBytes(m_out / "a.log");
    EXPECT_NE(log.find("The program /opt/prog was not started: refused"), std::string::npos);
    EXPECT_NE(log.find("The PDF could not be exported."), std::string::npos) << log;
}

TEST_F(HotJobEndTest, MoveAndCopyOutputs)
{
    const fs::path target = m_root.FsPath() / "dest";
    fs::create_directories(target);
    struct Case
    {
        const char* what;
        int action;
        fs::path folder;
        bool sourcesStay;
        bool atTarget;
        const char* message; // nullptr: no message of the action
        bool error;
    };
    const Case cases[] = {
        {"move", HotFolderData::ActionMove, target, false, true, "were moved", false},
        {"move into the outputs' own folder", HotFolderData::ActionMove, m_out, true, false,
         nullptr, false},
        {"copy", HotFolderData::ActionCopy, target, true, true, "were copied", false},
        {"move into a missing folder", HotFolderData::ActionMove, target / "none", true, false,
         "could not be moved", true},
        {"copy into a missing folder", HotFolderData::ActionCopy, target / "none", true, false,
         "could not be copied", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::create_directories(target);
        m_lights.clear();
        m_job.folder.outputAction = c.action;
        m_job.folder.actionTarget = wxString::FromUTF8(c.folder.string());
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, true));
        for (const char* name : {"p1.pdf", "p2.pdf"})
        {
            WriteBytes(m_out / name, name);
            report.AddJobOutputFile(wxString::FromUTF8((m_out / name).string()));
        }
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
        for (const char* name : {"p1.pdf", "p2.pdf"})
        {
            EXPECT_EQ(fs::exists(m_out / name), c.sourcesStay) << name;
            EXPECT_EQ(fs::exists(target / name), c.atTarget) << name;
            if (c.atTarget)
            {
                EXPECT_EQ(ReadEndBytes(target / name), name);
            }
        }
        const std::string xml = ReadEndBytes(m_out / "a.log");
        if (c.message)
        {
            EXPECT_NE(xml.find(c.message), std::string::npos) << xml;
        }
        else
        {
            EXPECT_EQ(xml.find("were moved"), std::string::npos) << xml;
        }
        EXPECT_EQ(m_lights.back(),
                  c.error ? HotFolderState::StatusExportError : HotFolderState::StatusWaiting);
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(m_job.logFile));
        // A move lists every output at its place, the last one first; a
        // copy lists them only in the report's head.
        const wxXmlNode* list = doc.GetRoot()->GetChildren();
        while (list && list->GetName() != "outputfiles")
            list = list->GetNext();
        if (c.action == HotFolderData::ActionMove)
        {
            ASSERT_NE(list, nullptr);
            const fs::path place = c.atTarget ? target : m_out;
            const wxXmlNode* file = list->GetChildren();
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->GetNodeContent().utf8_string(), (place / "p2.pdf").string());
            ASSERT_NE(file->GetNext(), nullptr);
            EXPECT_EQ(file->GetNext()->GetNodeContent().utf8_string(), (place / "p1.pdf").string());
        }
        else
        {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetChildren()->GetNodeContent(), m_job.outputFile);
        }
        fs::remove(m_out / "p1.pdf");
        fs::remove(m_out / "p2.pdf");
    }
}

// The error-notification program's arguments by its settings, and when it
// runs at all.
// Outputs moved or copied into a folder that holds files of their names
// already: those files stay byte for byte, the outputs take free names, and
// the report gives them.
TEST_F(HotJobEndTest, MovedAndCopiedOutputsNeverReplaceWhatIsThere)
{
    const fs::path target = m_root.FsPath() / "dest";
    for (const int action : {HotFolderData::ActionMove, HotFolderData::ActionCopy})
    {
        SCOPED_TRACE(action);
        fs::remove_all(target);
        fs::create_directories(target);
        WriteBytes(target / "p.pdf", "earlier");
        ASSERT_NO_FATAL_FAILURE(EndWithOutputInto(action, target, "later"));
        EXPECT_EQ(ReadEndBytes(target / "p.pdf"), "earlier");
        EXPECT_EQ(ReadEndBytes(target / "p-2.pdf"), "later");
        EXPECT_EQ(fs::exists(m_out / "p.pdf"), action == HotFolderData::ActionCopy);
        const std::string log = ReadEndBytes(m_out / "a.log");
        EXPECT_NE(log.find("the file was written as " + (target / "p-2.pdf").string()),
                  std::string::npos)
            << log;
        fs::remove(m_out / "p.pdf");
    }
}

// An end completed after a kill copies its outputs again: a copy of the
// same bytes already in the target, under the output's name or a numbered
// form of it, is that earlier copy and no second one is made; a file of the
// same size with other bytes is another job's.
TEST_F(HotJobEndTest, AnOutputCopiedBeforeAKillIsNotCopiedAgain)
{
    const fs::path target = m_root.FsPath() / "dest";
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> there; // name, bytes
        std::string held;                                         // the target's names afterwards
    } cases[] = {
        {"copied under its own name", {{"p.pdf", "later"}}, "p.pdf"},
        {"copied under a numbered name", {{"p.pdf", "earlier"}, {"p-2.pdf", "later"}}, "p-2.pdf p.pdf"},
        {"another job's file of the same size", {{"p.pdf", "LATER"}}, "p-2.pdf p.pdf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::create_directories(target);
        for (const auto& [name, bytes] : c.there)
            WriteBytes(target / name, bytes);
        ASSERT_NO_FATAL_FAILURE(EndWithOutputInto(HotFolderData::ActionCopy, target, "later"));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(target))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string held;
        for (const std::string& name : names)
            held += (held.empty() ? "" : " ") + name;
        EXPECT_EQ(held, c.held);
        for (const auto& [name, bytes] : c.there)
            EXPECT_EQ(ReadEndBytes(target / name), bytes) << name;
        if (fs::exists(target / "p-2.pdf") && c.there.size() == 1)
        {
            EXPECT_EQ(ReadEndBytes(target / "p-2.pdf"), "later");
        }
        EXPECT_EQ(ReadEndBytes(m_out / "p.pdf"), "later");
        fs::remove(m_out / "p.pdf");
    }
}

TEST_F(HotJobEndTest, ErrorProgramBySettings)
{
    struct Case
    {
        bool notify, params, input, log, failed;
        std::vector<std::vector<std::string>> started;
    };
    const std::string logPath = m_out.string() + "/a.log";
    const Case cases[] = {
        {true, false, false, false, true, {{"/opt/err"}}},
        {true, true, false, false, true, {{"/opt/err", "-m", "two words"}}},
        {true, false, true, true, true, {{"/opt/err", "/in/x y.pdf", logPath}}},
        {true, true, true, true, true, {{"/opt/err", "-m", "two words", "/in/x y.pdf", logPath}}},
        {true, true, true, true, false, {}},
        {false, true, true, true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.notify << c.params << c.input << c.log << c.failed);
        m_starter.started.clear();
        m_state.settings.errorNotify = c.notify;
        m_state.settings.errorPath = "/opt/err";
        m_state.settings.addParams = c.params;
        m_state.settings.parameters = "-m \"two words\"";
        m_state.settings.addInput = c.input;
        m_state.settings.addLog = c.log;
        m_notices.clear();
        fs::remove(logPath);
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false, "/in/x y.pdf"));
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, c.failed);
        EXPECT_EQ(m_starter.started, c.started);
        // The program is given the report, so the report is there first,
        // and names the program with its arguments; so does the service's
        // output once it started.
        if (!c.started.empty())
        {
            ASSERT_TRUE(fs::exists(logPath));
            std::string quoted;
            for (const std::string& arg : c.started[0])
                quoted += (quoted.empty() ? "\"" : " \"") + arg + "\"";
            const std::string log = ReadEndBytes(logPath);
            const std::size_t named = log.find("Starting the program: " + quoted);
            EXPECT_NE(named, std::string::npos) << log;
            EXPECT_LT(named, log.find("Finished: NOW")) << log;
            // The job's line first: the program is told about the job
            // the operator has just seen end.
            EXPECT_EQ(m_notices, (std::vector<std::string>{
                                     "job failed: /in/x y.pdf: No output was produced; report: " + logPath,
                                     "program started: " + quoted + " (job /in/x y.pdf)"}));
        }
        else if (fs::exists(logPath))
        {
            EXPECT_EQ(ReadEndBytes(logPath).find("Starting the program"), std::string::npos);
        }
    }
}

TEST_F(HotJobEndTest, TextLogKeptOrDroppedAndResultLines)
{
    struct Case
    {
        const char* what;
        bool createLog;
        bool failed;
        const char* lastLine; // nullptr: no log file
    };
    const Case cases[] = {
        {"clean job, log wanted", true, false, "The PDF was exported."},
        {"clean job, log only on errors", false, false, nullptr},
        {"failed job, log only on errors", false, true, "No output was produced."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_lights.clear();
        m_job.folder.createLog = c.createLog;
        JobReport report(ReportHooks());
        ASSERT_TRUE(StartReport(report, false));
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, c.failed);
        if (!c.lastLine)
        {
            EXPECT_FALSE(fs::exists(m_out / "a.log"));
            continue;
        }
        const std::string log = ReadEndBytes(m_out / "a.log");
        EXPECT_EQ(log.find("Creating the imposition"), std::string::npos);
        const std::string tail = std::string("Finished: NOW\r\n") + c.lastLine + "\r\n";
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        EXPECT_EQ(m_lights.back(),
                  c.failed ? HotFolderState::StatusExportError : HotFolderState::StatusWaiting);
    }
    EXPECT_EQ(m_scans, 3);
}

// A report that cannot be written does not make a job with a whole output
// a failed one: the reason goes to the service's output, the light shows
// the error, the error program runs, and the end is not finished: the
// report's bytes are kept for a later try.
TEST_F(HotJobEndTest, AReportThatCannotBeWrittenIsToldAndKeptForALaterTry)
{
    m_state.settings.errorNotify = true;
    m_state.settings.errorPath = "/opt/err";
    JobReport report(ReportHooks());
    ASSERT_TRUE(StartReport(report, false));
    fs::remove_all(m_out);
    const JobEndOutcome outcome =
        HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, false);
    EXPECT_TRUE(outcome.ended);
    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(outcome.reportWritten);
    EXPECT_FALSE(outcome.Finished());
    EXPECT_EQ(m_starter.started, (std::vector<std::vector<std::string>>{{"/opt/err"}}));
    EXPECT_EQ(m_lights.back(), HotFolderState::StatusExportError);
    // The reason, the job's line (done: its output is whole), then the
    // program started (the report could not say it).
    ASSERT_EQ(m_notices.size(), 3u);
    EXPECT_NE(m_notices[0].find("could not be written"), std::string::npos);
    EXPECT_EQ(m_notices[1], "job done: /in/a.pdf; report: not written");
    EXPECT_EQ(m_notices[2], "program started: \"/opt/err\" (job /in/a.pdf)");
    EXPECT_FALSE(report.IsRunning());
    const std::string bytes = report.TakeUnwrittenReport();
    EXPECT_NE(bytes.find("The PDF was exported."), std::string::npos) << bytes;
}

TEST_F(HotJobEndTest, WithoutARunningReportOnlyTheLightIsSet)
{
    const wxString input = Input("a.pdf");
    JobReport report(ReportHooks());
    ASSERT_TRUE(StartReport(report, false));
    PoleInputFile list;
    list.Add(InputFile(input, InputFile::DeleteAfterJob, InputFile::NoPageGroup));
    report.SetJobInputFiles(list, m_job.outputFolder);
    report.BreakJobReport();
    m_lights.clear();
    HotJobEnd(m_state, report, Services()).FinishHotFolderJob(Owner, true);
    EXPECT_TRUE(fs::exists(m_in / "a.pdf"));
    EXPECT_EQ(m_lights, std::vector<int>{HotFolderState::StatusWaiting});
    EXPECT_EQ(m_scans, 0);
}

// Real programs: started from an argument vector, refused when not an
// executable file, and reaped once they ended. Each argument reaches the
// program as it is: blanks, quotes and shell syntax in it start nothing.
TEST(SpawnProgramStarter, StartsRefusesAndReaps)
{
    TempFolder folder;
    SpawnProgramStarter starter;
    wxString error;
    const auto waitForAll = [&starter]
    {
        // The programs are not waited for by the starter: poll, bounded.
        for (int i = 0; i < 2000 && starter.RunningCount() > 0; ++i)
        {
            starter.ReapEnded();
            if (starter.RunningCount() > 0)
                ::usleep(10000);
        }
    };
    const wxString marker = folder.File("made by touch; not a shell");
    wxArrayString argv;
    argv.Add("/usr/bin/touch");
    argv.Add(marker);
    ASSERT_TRUE(starter.Start(argv, error)) << error;
    // The child is ours: once it is waited for, the starter finds it gone.
    waitForAll();
    EXPECT_EQ(starter.RunningCount(), 0u);
    EXPECT_TRUE(fs::exists(marker.utf8_string()));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no zombie of ours left

    // A program that writes each argument it gets in brackets, into a file
    // named by its first argument.
    const fs::path script = folder.FsFile("record.sh");
    WriteBytes(script, "#!/bin/sh\nout=\"$(dirname \"$0\")/args-$1\"\nshift\n"
                       "for a in \"$@\"; do printf '[%s]' \"$a\" >>\"$out\"; done\n"
                       "touch \"$out.done\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string shellMarker = folder.FsFile("ran").string();
    struct Case
    {
        const char* tag;
        std::vector<std::string> arguments;
        std::string recorded;
    };
    const Case cases[] = {
        {"blanks", {"one", "two words", " edge "}, "[one][two words][ edge ]"},
        {"quotes", {"\"quoted\"", "it's", "a\\b"}, "[\"quoted\"][it's][a\\b]"},
        {"noshell",
         {"$(touch " + shellMarker + ")", ";touch", shellMarker, "`touch " + shellMarker + "`", "|", "&"},
         "[$(touch " + shellMarker + ")][;touch][" + shellMarker + "][`touch " + shellMarker +
             "`][|][&]"},
        {"empty", {""}, "[]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        wxArrayString args;
        args.Add(wxString::FromUTF8(script.string()));
        args.Add(c.tag);
        for (const std::string& a : c.arguments)
            args.Add(wxString::FromUTF8(a));
        ASSERT_TRUE(starter.Start(args, error)) << error;
        waitForAll();
        const fs::path record = folder.FsPath() / (std::string("args-") + c.tag);
        ASSERT_TRUE(fs::exists(record.string() + ".done"));
        EXPECT_EQ(ReadEndBytes(record), c.recorded);
    }
    EXPECT_FALSE(fs::exists(shellMarker)) << "a shell ran an argument";

    WriteBytes(folder.FsFile("data.txt"), "#!/bin/sh\n");
    for (const wxString& program : {folder.File("data.txt"), folder.Path(), wxString()})
    {
        wxArrayString refused;
        refused.Add(program);
        error.clear();
        EXPECT_FALSE(starter.Start(refused, error)) << program;
        EXPECT_FALSE(error.empty());
        // The reason names the program it refused.
        if (!program.empty())
        {
            EXPECT_TRUE(error.Contains(program)) << error;
        }
    }
}
} // namespace

// The service's line of a job's end: kind, file, the cause of a failure in
// a few words (its first line, without the closing full stop, cut when
// long), and the report.
TEST(HotJobEndLine, EachKindOfEndReadsAsTheOperatorSeesIt)
{
    const std::string longCause(200, 'x');
    struct Case
    {
        EndLineKind kind;
        const char* cause;
        bool failed;
        std::string line;
    };
    const Case cases[] = {
        {EndLineKind::Ended, "", false, "job done: /h/a.pdf; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "No output was produced.", true,
         "job failed: /h/a.pdf: No output was produced; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "The template could not be loaded.\nSecond line", true,
         "job failed: /h/a.pdf: The template could not be loaded; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "", true, "job failed: /h/a.pdf; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "/h/a.pdf: unable to find trailer dictionary", true,
         "job failed: /h/a.pdf: unable to find trailer dictionary; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "unable to find trailer dictionary: /h/a.pdf", true,
         "job failed: /h/a.pdf: unable to find trailer dictionary; report: /h/out-h/a.log"},
        {EndLineKind::Ended,
         "No pages could be read from the file /h/a.pdf: it is no PDF or image that can be read, or it is damaged.",
         true,
         "job failed: /h/a.pdf: No pages could be read from the file: it is no PDF or image that can be read, or it "
         "is damaged; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "The file /h/a.pdf has no pages.", true,
         "job failed: /h/a.pdf: The file has no pages; report: /h/out-h/a.log"},
        // Another file whose name begins with the job's is still named.
        {EndLineKind::Ended, "The file /h/a.pdf.bak has no pages.", true,
         "job failed: /h/a.pdf: The file /h/a.pdf.bak has no pages; report: /h/out-h/a.log"},
        {EndLineKind::Ended, "an error of a job that was done", false, "job done: /h/a.pdf; report: /h/out-h/a.log"},
        {EndLineKind::CompletedAfterRestart, "", false,
         "job done (its end was completed after a restart): /h/a.pdf; report: /h/out-h/a.log"},
        {EndLineKind::CompletedAfterRestart, "No output was produced.", true,
         "job failed (its end was completed after a restart): /h/a.pdf: No output was produced; report: "
         "/h/out-h/a.log"},
        {EndLineKind::GivenUp, "interrupted", true,
         "job given up after two interruptions: /h/a.pdf; report: /h/out-h/a.log"},
        {EndLineKind::FolderNotTaken, "folders are not taken", true,
         "folder not taken: /h/a.pdf: folders are not taken; report: /h/out-h/a.log"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(HotJobEnd::EndLineText(EndLine{c.kind, "/h/a.pdf", wxString::FromUTF8(c.cause)}, c.failed,
                                         "/h/out-h/a.log")
                      .utf8_string(),
                  c.line);
    }
    // A long cause is cut to 117 characters and "...".
    EXPECT_EQ(HotJobEnd::EndLineText(EndLine{EndLineKind::Ended, "/h/a.pdf", longCause}, true, "none").utf8_string(),
              "job failed: /h/a.pdf: " + longCause.substr(0, 117) + "...; report: none");
}
