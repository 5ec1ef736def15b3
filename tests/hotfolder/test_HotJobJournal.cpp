// The job journal of a watched folder and the decisions taken from it when
// the scan starts again after a kill: a job that had not reached its end is
// redone with what its export wrote removed, a job whose end had begun is
// completed without starting a program twice, a job interrupted twice is
// given up with its inputs kept, and a stop by SIGTERM does not count.

#include "AtomicFile.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotJobJournal.h"
#include "JobReport.h"
#include "ProgramStarter.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadJournalBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteJournalBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The temporary file a writer of the target leaves when it is killed.
void LeaveTemporaryOf(const fs::path& target)
{
    AtomicFile writer(target.string());
    ASSERT_TRUE(writer.IsOpen()) << writer.Error();
    ASSERT_TRUE(writer.Write("part", 4));
    writer.KeepTemporaryFile();
}

wxString Wx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// The names in a folder, sorted, without our private folder.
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

class JournalStarter : public ProgramStarter
{
public:
    bool Start(const wxArrayString& argv, wxString&) override
    {
        std::string line;
        for (const wxString& arg : argv)
            line += (line.empty() ? "" : " ") + arg.utf8_string();
        started.push_back(line);
        return true;
    }
    std::vector<std::string> started;
};

class HotJobJournalTest : public ::testing::Test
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
        m_hot = m_root.FsPath() / "hot";
        m_out = m_hot / "out-hot";
        fs::create_directories(m_out);
        m_folder.path = Wx(m_hot) + "/";
        m_folder.name = "hot";
        m_folder.createLog = true;
        m_state.settings.xmlLog = false;
        m_job.outputFolder = Wx(m_out) + "/";
        m_job.outputFile = m_job.outputFolder + "a.pdf";
        m_job.logFile = m_job.outputFolder + "a.log";
        m_job.templateFile = m_folder.path + "hot.vlx";
        m_job.folder = m_folder;
    }

    JobEndServices Services()
    {
        JobEndServices services;
        services.notice = [this](const wxString& m) { m_notices.push_back(m.utf8_string()); };
        services.programs = &m_starter;
        return services;
    }

    // An input dropped into the watched folder, in the pending job.
    wxString Input(const std::string& name)
    {
        WriteJournalBytes(m_hot / name, "input " + name);
        const wxString path = Wx(m_hot / name);
        m_job.inputs.Add(InputFile(path, InputFile::MoveAfterJob, InputFile::NoPageGroup));
        return path;
    }

    JournalRecovery Recover()
    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        JobReport report(hooks);
        HotJobEnd end(m_state, report, Services());
        return RecoverInterruptedJobs(m_folder, m_state, report, end, 7);
    }

    std::string Log() const { return ReadJournalBytes(m_out / "a.log"); }

    TempFolder m_root;
    fs::path m_hot;
    fs::path m_out;
    HotFolderData m_folder;
    HotFolderState m_state;
    PendingJob m_job;
    JournalStarter m_starter;
    std::vector<std::string> m_notices;
};

} // namespace

TEST_F(HotJobJournalTest, ARecordComesBackWholeAndAJournalCutShortIsNotRead)
{
    const wxString odd = Input("tab\there\nnew line é.pdf");
    HotJobJournal journal(m_folder.path);
    JobJournalRecord written;
    ASSERT_TRUE(journal.Claimed(written, m_job, 1));
    ASSERT_TRUE(journal.Exporting(written, wxArrayString(1, &m_job.outputFile), true));
    PoleInputFile endList;
    endList.Add(InputFile(odd, InputFile::DeleteAfterJob, 3));
    written.jobErrors = true;
    written.fatalErrors = true;
    written.noOutputReported = true;
    written.firstError = "Two lines:\n\tof an error";
    ASSERT_TRUE(journal.OutputsFinal(written, wxArrayString(1, &m_job.outputFile), true, endList,
                                     m_job.outputFolder));
    ASSERT_TRUE(journal.InputTreated(written, odd));
    ASSERT_TRUE(journal.ProgramStarted(written, "output:" + m_job.outputFile));

    JobJournalRecord read;
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::OutputsFinal);
    EXPECT_EQ(read.interruptions, 1);
    ASSERT_EQ(read.inputs.size(), 1u);
    EXPECT_EQ(read.inputs[0].path, odd);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(odd.utf8_str(), &st), 0);
    EXPECT_EQ(read.inputs[0].inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(read.inputs[0].size, static_cast<std::int64_t>(st.st_size));
    EXPECT_TRUE(read.split);
    EXPECT_TRUE(read.failed);
    EXPECT_TRUE(read.jobErrors);
    EXPECT_TRUE(read.fatalErrors);
    EXPECT_TRUE(read.noOutputReported);
    EXPECT_EQ(read.firstError, "Two lines:\n\tof an error");
    ASSERT_EQ(read.endList.size(), 1u);
    EXPECT_EQ(read.endList[0].endAction, InputFile::DeleteAfterJob);
    EXPECT_EQ(read.endList[0].pageGroup, 3);
    EXPECT_EQ(read.inputsTreated, wxArrayString(1, &odd));
    EXPECT_EQ(read.programsStarted.size(), 1u);

    // A journal whose only record lacks its last line was not written whole.
    const std::string whole = ReadJournalBytes(journal.GetPath().utf8_string());
    const std::string first = whole.substr(0, whole.find("end-of-journal\n"));
    WriteJournalBytes(journal.GetPath().utf8_string(), first.substr(0, first.size() / 2));
    EXPECT_FALSE(journal.Load(read));
    EXPECT_EQ(Recover(), JournalRecovery::Unreadable);
    EXPECT_FALSE(journal.Exists());
    EXPECT_TRUE(fs::exists(journal.GetPath().utf8_string() + ".unreadable"));
    // The input is not touched by a journal that cannot be read.
    EXPECT_TRUE(fs::exists(odd.utf8_string()));
}

// A job that had not reached "outputs final": what its export may have
// written goes (the output, the parts of a split output written since the
// claim, the temporary files of the output and the report), the inputs stay
// for the redo, and the interruption is counted unless a stop caused it.
TEST_F(HotJobJournalTest, AJobBeforeItsEndIsRedoneWithItsWritingsRemoved)
{
    struct Case
    {
        const char* name;
        JobJournalRecord::Step step;
        bool stopped;
        int interruptionsBefore;
        int interruptionsAfter;
    };
    const Case cases[] = {
        {"killed after the claim", JobJournalRecord::Step::Claimed, false, 0, 1},
        {"killed while exporting", JobJournalRecord::Step::Exporting, false, 0, 1},
        {"stopped by SIGTERM while exporting", JobJournalRecord::Step::Exporting, true, 0, 0},
        {"stopped again after one kill", JobJournalRecord::Step::Exporting, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_hot);
        fs::create_directories(m_out);
        m_job.inputs.Clear();
        // The operator's own file in the output folder, older than the claim.
        WriteJournalBytes(m_out / "a-notes.pdf", "older");
        const wxString input = Input("a.pdf");
        HotJobJournal journal(m_folder.path);
        JobJournalRecord record;
        ASSERT_TRUE(journal.Claimed(record, m_job, c.interruptionsBefore));
        if (c.step == JobJournalRecord::Step::Exporting)
        {
            ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), true));
        }
        if (c.stopped)
        {
            ASSERT_TRUE(journal.Stopped(record));
        }
        // What the export had written when it was interrupted.
        WriteJournalBytes(m_out / "a.pdf", "part");
        WriteJournalBytes(m_out / "a_1.pdf", "part");
        LeaveTemporaryOf(m_out / "a.pdf");
        LeaveTemporaryOf(m_out / "a.log");
        // Older than the claim: not the export's.
        const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(m_out / "a-notes.pdf", before);

        EXPECT_EQ(Recover(), JournalRecovery::Redone);
        if (c.step == JobJournalRecord::Step::Claimed)
            // The claim did not yet say the output may be split.
            EXPECT_EQ(Names(m_out), (std::vector<std::string>{"a-notes.pdf", "a_1.pdf"}));
        else
            EXPECT_EQ(Names(m_out), (std::vector<std::string>{"a-notes.pdf"}));
        EXPECT_TRUE(fs::exists(input.utf8_string()));
        JobJournalRecord after;
        ASSERT_TRUE(journal.Load(after));
        EXPECT_TRUE(after.redoPending);
        EXPECT_EQ(after.interruptions, c.interruptionsAfter);
        // The run that takes the job again carries the count on.
        EXPECT_EQ(InterruptionsBefore(journal, m_job), c.interruptionsAfter);
        // A start before that run changes nothing.
        EXPECT_EQ(Recover(), JournalRecovery::Redone);
        ASSERT_TRUE(journal.Load(after));
        EXPECT_EQ(after.interruptions, c.interruptionsAfter);
    }
}

TEST_F(HotJobJournalTest, AnotherJobStartsCountingAfreshAndAGoneJobLeavesNoJournal)
{
    const wxString first = Input("a.pdf");
    HotJobJournal journal(m_folder.path);
    JobJournalRecord record;
    ASSERT_TRUE(journal.Claimed(record, m_job, 0));
    ASSERT_EQ(Recover(), JournalRecovery::Redone);

    PendingJob other = m_job;
    other.inputs.Clear();
    WriteJournalBytes(m_hot / "b.pdf", "other");
    other.inputs.Add(InputFile(Wx(m_hot / "b.pdf"), InputFile::MoveAfterJob, -1));
    EXPECT_EQ(InterruptionsBefore(journal, other), 0);
    // A file of the same name dropped anew is another file. The old one is
    // kept aside, so that the new one cannot get its inode again (a freed
    // inode may go to whichever file is made next).
    fs::rename(first.utf8_string(), m_hot / "old-a.pdf");
    WriteJournalBytes(m_hot / "a.pdf", "a new a.pdf");
    EXPECT_EQ(InterruptionsBefore(journal, m_job), 0);

    // Inputs that are all gone leave nothing to redo.
    fs::remove(m_hot / "a.pdf");
    EXPECT_EQ(Recover(), JournalRecovery::None);
    EXPECT_FALSE(journal.Exists());
}

TEST_F(HotJobJournalTest, AJobInterruptedTwiceIsGivenUpWithItsInputsKept)
{
    // Even a folder that deletes its inputs keeps those of a given-up job.
    m_folder.inputAction = HotFolderData::InputDelete;
    const wxString a = Input("a.pdf");
    const wxString b = Input("b.pdf");
    HotJobJournal journal(m_folder.path);
    JobJournalRecord record;
    ASSERT_TRUE(journal.Claimed(record, m_job, 1));
    ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false));
    WriteJournalBytes(m_out / "a.pdf", "part");

    EXPECT_EQ(Recover(), JournalRecovery::GivenUp);
    EXPECT_FALSE(journal.Exists());
    EXPECT_FALSE(fs::exists(a.utf8_string()));
    EXPECT_FALSE(fs::exists(b.utf8_string()));
    // The part written is gone; the inputs lie beside the report.
    EXPECT_EQ(ReadJournalBytes(m_out / "a.pdf"), "input a.pdf");
    EXPECT_EQ(ReadJournalBytes(m_out / "b.pdf"), "input b.pdf");
    const std::string log = Log();
    EXPECT_NE(log.find(GetTextForKey("HOT/JOBGIVENUP").utf8_string()), std::string::npos) << log;
}

// A job whose end had begun: each input still where it was claimed is
// treated, the outputs stay, the report says the end was completed after the
// restart, and a program recorded as started is not started again.
TEST_F(HotJobJournalTest, AJobWhoseEndBeganIsCompletedFromTheJournal)
{
    struct Case
    {
        const char* name;
        bool failed;
        bool firstInputMoved; // the first input's move was done before the kill
        bool outputProgramStarted;
        bool errorProgramStarted;
        std::vector<std::string> programs; // started by the completion
    };
    const Case cases[] = {
        {"killed between two input moves", false, true, false, false, {"/bin/prog OUT"}},
        {"killed before any move", false, false, false, false, {"/bin/prog OUT"}},
        {"killed after the program started", false, true, true, false, {}},
        {"a failed job, error program not yet started", true, false, false, false,
         {"/bin/err"}},
        {"a failed job, error program started", true, true, false, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_hot);
        fs::create_directories(m_out);
        m_job.inputs.Clear();
        m_starter.started.clear();
        m_state.settings.errorNotify = true;
        m_state.settings.errorPath = "/bin/err";
        m_folder.outputAction = HotFolderData::ActionOpenProgram;
        m_folder.actionTarget = "/bin/prog";
        m_job.folder = m_folder;
        const wxString a = Input("a.pdf");
        const wxString b = Input("b.pdf");
        WriteJournalBytes(m_out / "out.pdf", "final output");
        const wxString output = Wx(m_out / "out.pdf");

        HotJobJournal journal(m_folder.path);
        JobJournalRecord record;
        ASSERT_TRUE(journal.Claimed(record, m_job, 0));
        ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false));
        PoleInputFile endList;
        endList.Add(InputFile(a, InputFile::MoveAfterJob, -1));
        endList.Add(InputFile(b, InputFile::MoveAfterJob, -1));
        ASSERT_TRUE(journal.OutputsFinal(record, wxArrayString(1, &output), c.failed, endList,
                                         m_job.outputFolder));
        ASSERT_TRUE(journal.InputTreated(record, a));
        if (c.firstInputMoved)
            fs::rename(a.utf8_string(), (m_out / "a.pdf").string());
        if (c.outputProgramStarted)
        {
            ASSERT_TRUE(journal.ProgramStarted(record, "output:" + output));
        }
        if (c.errorProgramStarted)
        {
            ASSERT_TRUE(journal.ProgramStarted(record, "error"));
        }

        EXPECT_EQ(Recover(), JournalRecovery::Completed);
        EXPECT_FALSE(journal.Exists());
        EXPECT_EQ(Names(m_hot), (std::vector<std::string>{"out-hot"}));
        EXPECT_EQ(ReadJournalBytes(m_out / "a.pdf"), "input a.pdf");
        EXPECT_EQ(ReadJournalBytes(m_out / "b.pdf"), "input b.pdf");
        EXPECT_EQ(ReadJournalBytes(m_out / "out.pdf"), "final output");
        std::vector<std::string> expected;
        for (const std::string& program : c.programs)
        {
            std::string line = program;
            const std::size_t at = line.find("OUT");
            if (at != std::string::npos)
                line.replace(at, 3, output.utf8_string());
            expected.push_back(line);
        }
        EXPECT_EQ(m_starter.started, expected);
        const std::string log = Log();
        EXPECT_NE(log.find(GetTextForKey("HOT/ENDCOMPLETED").utf8_string()), std::string::npos)
            << log;
    }
}

// Errors the job met before the kill weigh after it as they did then: a
// folder that keeps reports only when something went wrong keeps this one,
// its result says the export had errors, and the error program runs.
TEST_F(HotJobJournalTest, ACompletedEndKeepsTheErrorsMetBeforeTheKill)
{
    m_folder.createLog = false;
    m_job.folder = m_folder;
    m_state.settings.errorNotify = true;
    m_state.settings.errorPath = "/bin/err";
    const wxString a = Input("a.pdf");
    WriteJournalBytes(m_out / "out.pdf", "final output");
    const wxString output = Wx(m_out / "out.pdf");
    HotJobJournal journal(m_folder.path);
    JobJournalRecord record;
    ASSERT_TRUE(journal.Claimed(record, m_job, 0));
    ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false));
    record.jobErrors = true;
    record.firstError = "The font Sans could not be embedded.";
    PoleInputFile endList;
    endList.Add(InputFile(a, InputFile::MoveAfterJob, -1));
    ASSERT_TRUE(journal.OutputsFinal(record, wxArrayString(1, &output), false, endList, m_job.outputFolder));

    EXPECT_EQ(Recover(), JournalRecovery::Completed);
    EXPECT_FALSE(journal.Exists());
    const std::string log = Log();
    EXPECT_NE(log.find(GetTextForKey("HOT/ENDCOMPLETED").utf8_string()), std::string::npos) << log;
    EXPECT_NE(log.find(GetText(TXT_MSG_EXPORTERROR).utf8_string()), std::string::npos) << log;
    EXPECT_EQ(log.find(GetText(TXT_MSG_EXPORTOK).utf8_string()), std::string::npos) << log;
    EXPECT_EQ(m_starter.started, std::vector<std::string>{"/bin/err"});
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices[0], "job done (its end was completed after a restart): " + (m_hot / "a.pdf").string() +
                                "; report: " + (m_out / "a.log").string());
}

// A failed job's completed end says once that no output was produced:
// whether the report the job wrote before the kill said so already, told
// another error, or was lost and is started afresh.
TEST_F(HotJobJournalTest, AFailedJobsCompletedEndSaysOnceThatNoOutputWasProduced)
{
    const std::string said = GetTextForKey("HOT/NOPRODUCED").utf8_string();
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string written; // the report as the job left it; empty: none
        bool noOutputReported;
    };
    const Case cases[] = {
        {"the report said it before the kill", "Job: a.pdf\r\n" + said + "\r\n", true},
        {"the report told an export error", "Job: a.pdf\r\nThe PDF could not be written.\r\n", false},
        {"the report was lost after saying it", "", true},
        {"the report was lost", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_hot);
        fs::create_directories(m_out);
        m_job.inputs.Clear();
        const wxString a = Input("a.pdf");
        HotJobJournal journal(m_folder.path);
        JobJournalRecord record;
        ASSERT_TRUE(journal.Claimed(record, m_job, 0));
        ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false));
        record.jobErrors = true;
        record.fatalErrors = true;
        record.noOutputReported = c.noOutputReported;
        record.firstError = c.noOutputReported ? said : "The PDF could not be written.";
        PoleInputFile endList;
        endList.Add(InputFile(a, InputFile::MoveAfterJob, -1));
        ASSERT_TRUE(journal.OutputsFinal(record, wxArrayString(), true, endList, m_job.outputFolder));
        if (!c.written.empty())
            WriteJournalBytes(m_out / "a.log", byteOrderMark + c.written);

        EXPECT_EQ(Recover(), JournalRecovery::Completed);
        const std::string log = Log();
        EXPECT_NE(log.find(GetTextForKey("HOT/ENDCOMPLETED").utf8_string()), std::string::npos) << log;
        const std::size_t first = log.find(said);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(said, first + 1), std::string::npos) << log;
        if (!c.written.empty())
        {
            EXPECT_EQ(log.rfind(byteOrderMark + "Job: a.pdf\r\n", 0), 0u) << log;
        }
    }
}

// A step the journal cannot record is told as every notice of the hot
// folders is: one line on the service's output naming the journal and the
// system's reason.
TEST_F(HotJobJournalTest, AJournalThatCannotBeWrittenIsToldOnTheServicesOutput)
{
    Input("a.pdf");
    HotJobJournal journal(m_folder.path);
    JobJournalRecord record;
    ASSERT_TRUE(journal.Claimed(record, m_job, 0));
    // The private folder gives way to a file: nothing can be written below.
    const fs::path privateFolder = m_hot / ".vlx-hotfolder";
    fs::remove_all(privateFolder);
    WriteJournalBytes(privateFolder, "not a folder");
    ::testing::internal::CaptureStdout();
    const bool saved = journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(saved);
    EXPECT_EQ(output, "hot folders: the job journal " + journal.GetPath().utf8_string() +
                          " could not be written: " + std::strerror(ENOTDIR) + "\n");
}

// The report's close: a report written is kept as it is and only the
// error-notification program may be left; a close that had begun but was not
// written gives a fresh report that says the end was completed.
TEST_F(HotJobJournalTest, AfterTheReportOnlyWhatIsLeftIsDone)
{
    struct Case
    {
        const char* name;
        bool written;
        bool errorDue;
        bool errorStarted;
        bool reportKept;
        std::vector<std::string> programs;
    };
    const Case cases[] = {
        {"killed while the report was written", false, false, false, false, {}},
        {"killed after the report, nothing left", true, false, false, true, {}},
        {"killed before the error program", true, true, false, true, {"/bin/err"}},
        {"killed after the error program", true, true, true, true, {}},
    };
    m_state.settings.errorNotify = true;
    m_state.settings.errorPath = "/bin/err";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_hot);
        fs::create_directories(m_out);
        m_job.inputs.Clear();
        m_starter.started.clear();
        const wxString a = Input("a.pdf");
        HotJobJournal journal(m_folder.path);
        JobJournalRecord record;
        ASSERT_TRUE(journal.Claimed(record, m_job, 0));
        PoleInputFile endList;
        endList.Add(InputFile(a, InputFile::MoveAfterJob, -1));
        ASSERT_TRUE(
            journal.OutputsFinal(record, wxArrayString(), false, endList, m_job.outputFolder));
        ASSERT_TRUE(journal.InputTreated(record, a));
        fs::rename(a.utf8_string(), (m_out / "a.pdf").string());
        ASSERT_TRUE(journal.ReportClosed(record));
        WriteJournalBytes(m_out / "a.log", "the closed report");
        if (c.written)
        {
            ASSERT_TRUE(journal.ReportWritten(record, c.errorDue));
        }
        if (c.errorStarted)
        {
            ASSERT_TRUE(journal.ProgramStarted(record, "error"));
        }

        EXPECT_EQ(Recover(), JournalRecovery::Completed);
        EXPECT_FALSE(journal.Exists());
        EXPECT_EQ(ReadJournalBytes(m_out / "a.pdf"), "input a.pdf");
        const std::string log = Log();
        if (c.reportKept)
            EXPECT_EQ(log, "the closed report");
        else
            EXPECT_NE(log.find(GetTextForKey("HOT/ENDCOMPLETED").utf8_string()),
                      std::string::npos)
                << log;
        std::vector<std::string> expected;
        for (const std::string& program : c.programs)
            expected.push_back(program);
        EXPECT_EQ(m_starter.started, expected);
    }
}

// A kill while the journal was being replaced leaves the temporary beside
// it: the recovery at start removes it, with a journal left or without one,
// and leaves other files of the private folder alone.
TEST_F(HotJobJournalTest, TheRecoveryRemovesAJournalTemporaryLeftByAKill)
{
    for (const bool withJournal : {false, true})
    {
        SCOPED_TRACE(withJournal);
        HotJobJournal journal(m_folder.path);
        if (withJournal)
        {
            Input("a.pdf");
            JobJournalRecord record;
            ASSERT_TRUE(journal.Claimed(record, m_job, 0));
        }
        const fs::path privateFolder = fs::path(journal.GetPath().utf8_string()).parent_path();
        fs::create_directories(privateFolder);
        const fs::path left = privateFolder / ("." + fs::path(journal.GetPath().utf8_string()).filename().string() +
                                               ".ab12cd34.tmp");
        const fs::path other = privateFolder / "keep.tmp";
        WriteJournalBytes(left, "half a journal");
        WriteJournalBytes(other, "not ours");
        Recover();
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::exists(other));
        fs::remove(other);
    }
}

// A job's steps are appended to its journal, one file for the whole job:
// the last whole record is read. A record cut short (a kill while it was
// written) or damaged is passed over for the one before it, and the next
// step is appended after it. A link planted under the journal's name is not
// written through. An earlier version's spare goes with the journal.
TEST_F(HotJobJournalTest, StepsAreAppendedAndACutOrDamagedRecordIsPassedOver)
{
    Input("a.pdf");
    HotJobJournal journal(m_folder.path);
    const fs::path path = journal.GetPath().utf8_string();
    const auto inode = [](const fs::path& file)
    {
        struct stat st
        {
        };
        return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    JobJournalRecord record;
    ASSERT_TRUE(journal.Claimed(record, m_job, 0));
    const ino_t claimed = inode(path);
    ASSERT_NE(claimed, ino_t(0));
    ASSERT_TRUE(journal.Exporting(record, wxArrayString(1, &m_job.outputFile), false));
    ASSERT_TRUE(journal.OutputsFinal(record, wxArrayString(1, &m_job.outputFile), false,
                                     PoleInputFile(), m_job.outputFolder));
    EXPECT_EQ(inode(path), claimed);
    // No other file of the journal's: no spare, no temporary.
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path()))
    {
        if (entry.path() != path)
        {
            EXPECT_EQ(entry.path().filename().string().find("journal"), std::string::npos) << entry.path();
        }
    }
    JobJournalRecord read;
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::OutputsFinal);
    const std::string threeSteps = ReadJournalBytes(path);

    // A kill while the next step was written: a part of a record.
    JobJournalRecord next = record;
    next.reportWritten = true;
    {
        HotJobJournal other(m_folder.path);
        ASSERT_TRUE(other.ReportWritten(next, false));
    }
    const std::string fourSteps = ReadJournalBytes(path);
    const std::size_t fourthAt = (threeSteps.size() + 4095) / 4096 * 4096;
    ASSERT_GT(fourSteps.size(), fourthAt);
    const std::string cut = fourSteps.substr(0, fourthAt + (fourSteps.size() - fourthAt) / 2);
    WriteJournalBytes(path, cut);
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::OutputsFinal);
    EXPECT_FALSE(read.reportWritten);

    // A damaged record: one byte of the last step changed.
    WriteJournalBytes(path, fourSteps);
    ASSERT_TRUE(journal.Load(read));
    EXPECT_TRUE(read.reportWritten);
    std::string damaged = fourSteps;
    const std::size_t written = damaged.rfind("report-written\t1");
    ASSERT_NE(written, std::string::npos);
    damaged[written + std::string("report-written\t").size()] = '0';
    const std::size_t programDue = damaged.rfind("error-program-due\t0");
    ASSERT_NE(programDue, std::string::npos);
    damaged[programDue + std::string("error-program-due\t").size()] = '1';
    WriteJournalBytes(path, damaged);
    ASSERT_TRUE(journal.Load(read));
    EXPECT_FALSE(read.reportWritten);
    EXPECT_FALSE(read.errorProgramDue);
    EXPECT_EQ(read.step, JobJournalRecord::Step::OutputsFinal);

    // The next step goes after what a kill left, and is read.
    WriteJournalBytes(path, cut);
    ASSERT_TRUE(journal.ReportWritten(record, true));
    ASSERT_TRUE(journal.Load(read));
    EXPECT_TRUE(read.reportWritten);
    EXPECT_TRUE(read.errorProgramDue);

    // A link under the journal's name: its target stays as it was, and the
    // journal is written whole in its place.
    const fs::path elsewhere = m_root.FsPath() / "elsewhere.txt";
    WriteJournalBytes(elsewhere, "someone's file");
    fs::remove(path);
    fs::create_symlink(elsewhere, path);
    ASSERT_TRUE(journal.Stopped(record));
    EXPECT_EQ(ReadJournalBytes(elsewhere), "someone's file");
    EXPECT_FALSE(fs::is_symlink(path));
    ASSERT_TRUE(journal.Load(read));
    EXPECT_TRUE(read.stopped);

    // The job over, the journal's file is kept as the spare, which is no
    // job: the next start finds none. The next claim writes into it (no new
    // file), and what it held before is not read.
    const fs::path spare = path.string() + ".spare";
    const ino_t last = inode(path);
    ASSERT_TRUE(journal.Remove());
    EXPECT_FALSE(journal.Exists());
    EXPECT_EQ(inode(spare), last);
    EXPECT_EQ(Recover(), JournalRecovery::None);
    EXPECT_TRUE(fs::exists(m_hot / "a.pdf"));
    JobJournalRecord again;
    ASSERT_TRUE(journal.Claimed(again, m_job, 0));
    EXPECT_EQ(inode(path), last);
    EXPECT_FALSE(fs::exists(spare));
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::Claimed);
    EXPECT_FALSE(read.stopped);
    // A link planted as the spare is not written through.
    ASSERT_TRUE(journal.Remove());
    fs::remove(spare);
    fs::create_symlink(elsewhere, spare);
    ASSERT_TRUE(journal.Claimed(again, m_job, 0));
    EXPECT_EQ(ReadJournalBytes(elsewhere), "someone's file");
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::Claimed);
    fs::remove(spare);

    // A journal as an earlier version wrote it, one record without a
    // checksum, is still read; such a record amid others is not.
    std::string plain = threeSteps.substr(0, threeSteps.find("end-of-journal\n") + 15);
    plain.erase(plain.find("checksum\t"), std::string("checksum\t01234567\n").size());
    WriteJournalBytes(path, plain);
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::Claimed);
    WriteJournalBytes(path, threeSteps + std::string(4096 - threeSteps.size() % 4096, '\0') + plain);
    ASSERT_TRUE(journal.Load(read));
    EXPECT_EQ(read.step, JobJournalRecord::Step::OutputsFinal);
    fs::remove(path);
}
