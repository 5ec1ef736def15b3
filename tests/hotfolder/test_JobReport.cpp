#include "AtomicFile.h"
#include "HotFolderState.h"
#include "JobReport.h"
#include "PrivateMount.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/xml/xml.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<wxString> ChildNames(const wxXmlNode* parent)
{
    std::vector<wxString> names;
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        names.push_back(child->GetType() == wxXML_COMMENT_NODE ? wxString("#comment")
                                                               : child->GetName());
    return names;
}

const wxXmlNode* Child(const wxXmlNode* parent, const wxString& name)
{
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

class JobReportTest : public ::testing::Test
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
        m_out = m_root.Path() + "/out-hot/";
        fs::create_directories(m_out.utf8_string());
        m_job.outputFolder = m_out;
        m_job.logFile = m_out + "a.log";
        m_job.outputFile = m_out + "a.pdf";
        m_job.templateFile = "/hot/template/hot.vlx";
        m_job.folder.createLog = true;
    }

    JobReportHooks Hooks()
    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        hooks.showStatusLight = [this](int state) { m_lights.push_back(state); };
        hooks.recordedStatus = [] { return 4; };
        hooks.reportFailure = [this](const wxString& message) { m_failures.push_back(message); };
        return hooks;
    }

    static wxArrayString Names(std::initializer_list<const char*> names)
    {
        wxArrayString list;
        for (const char* name : names)
            list.Add(name);
        return list;
    }

    // Opens an XML report, lets `fill` add entries, closes it as the job's
    // end does, and parses what was saved (null when nothing was saved).
    template <typename Fill> std::unique_ptr<wxXmlDocument> XmlJob(Fill fill, bool broken = false)
    {
        JobReport report(Hooks());
        EXPECT_TRUE(report.StartJobReport(Names({"/in/a.pdf", "/in/b.pdf"}), "/in/a.xml", m_job,
                                          false, Owner, true));
        fill(report);
        AddTextElement(report.GetXmlRoot(), "end", "NOW");
        EXPECT_TRUE(report.AddJobReportCheckResult(broken, false));
        if (!fs::exists(m_job.logFile.utf8_string()))
            return nullptr;
        auto document = std::make_unique<wxXmlDocument>();
        EXPECT_TRUE(document->Load(m_job.logFile));
        return document;
    }

    static constexpr int Owner = 41;
    TempFolder m_root;
    wxString m_out;
    PendingJob m_job;
    std::vector<int> m_lights;
    std::vector<wxString> m_failures;
};

TEST_F(JobReportTest, TextLogBytesHeadEntriesAndBreak)
{
    JobReport report(Hooks());
    ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf", "/in/b.pdf"}), "/in/a.xml", m_job, false,
                                      Owner, false));
    EXPECT_EQ(m_lights, std::vector<int>{HotFolderState::StatusWorking});
    const std::string head = "\xEF\xBB\xBF\r\n"
                             "Started: NOW\r\n"
                             "Input file: \r\n"
                             "/in/a.pdf\r\n"
                             "/in/b.pdf\r\n"
                             "Output file: " +
                             m_out.utf8_string() +
                             "a.pdf\r\n"
                             "Template: /hot/template/hot.vlx\r\n"
                             "Control file: /in/a.xml\r\n"
                             "\r\n";
    // Written at once, with the placeholder line.
    EXPECT_EQ(ReadBytes(m_job.logFile), head + "Creating the imposition...\r\n");

    report.AddJobReportEntry(ReportCode::ImportError, Owner, "a.pdf is missing:");
    report.AddJobReportEntry(ReportCode::ImportError, Owner, "a.pdf is missing:"); // repeated
    report.AddJobReportEntry(ReportCode::Error, Owner, "a.pdf is missing:");       // other code
    report.AddJobReportEntry(ReportCode::ImportError, Owner + 1, "another thread's");
    report.AddJobReportEntry(ReportCode::Warning, Owner, "thin lines");
    report.AddJobReportEntry(ReportCode::PositionCount, Owner, "8"); // XML report only
    report.AddJobReportEntry(ReportCode::CheckInfo | ReportCode::LogOnly, Owner, "log only");
    report.AddJobReportEntry(ReportCode::CheckWarning | ReportCode::LogOnly, Owner,
                             "Some sheets are empty.\nEmpty sheets: 1");
    report.AddJobReportEntry(ReportCode::DataFile, Owner, "/in/data.csv", "Sheet 1");
    const JobReport::Flags flags = report.GetFlags();
    EXPECT_TRUE(flags.jobErrors);
    EXPECT_FALSE(flags.jobFatalErrors);
    report.BreakJobReport();
    EXPECT_FALSE(report.IsRunning());
    EXPECT_EQ(m_lights.back(), 4); // the recorded state again

    EXPECT_EQ(ReadBytes(m_job.logFile), head + "\nErrors:\r\n"
                                               "a.pdf is missing:\r\n"
                                               "a.pdf is missing:\r\n"
                                               "\nWarning:\r\n"
                                               "thin lines\r\n"
                                               "log only\r\n"
                                               "Some sheets are empty.\r\n"
                                               "Empty sheets: 1\r\n"
                                               "Variable data - Sheet 1: /in/data.csv\r\n"
                                               "\nThe export was cancelled.\r\n"
                                               "Finished: NOW\r\n");
    // A closed report takes no more entries.
    report.AddJobReportEntry(ReportCode::Error, Owner, "after the close");
    EXPECT_EQ(ReadBytes(m_job.logFile).find("after the close"), std::string::npos);
}

TEST_F(JobReportTest, XmlReportElementOrderForAJobWithChecksAndErrors)
{
    auto document = XmlJob(
        [](JobReport& report)
        {
            report.AddJobReportEntry(ReportCode::ImpositionsCheck, Owner, wxString());
            report.AddJobReportEntry(ReportCode::ImpositionName, Owner, "Sheet A");
            report.AddJobReportEntry(ReportCode::CheckWarning, Owner, "w1");
            report.AddJobReportEntry(ReportCode::CheckError, Owner, "e1");
            report.AddJobReportEntry(ReportCode::CheckError, Owner, "e2");
            report.AddJobReportEntry(ReportCode::SheetWidth, Owner, "320");
            report.AddJobReportEntry(ReportCode::ImportError, Owner, "b.pdf is broken:");
            report.AddJobReportEntry(ReportCode::ImportError, Owner, "b.pdf is broken:");
            report.AddJobReportEntry(ReportCode::ExportError, Owner, "b.pdf is broken:");
            // What the job's end inserts.
            AddTextElement(report.GetXmlRoot(), "info", "moved");
        });
    ASSERT_TRUE(document);
    const wxXmlNode* root = document->GetRoot();
    EXPECT_EQ(root->GetName(), "vorlex-radozur");
    EXPECT_EQ(ChildNames(root),
              (std::vector<wxString>{"end", "info", "impositions-check", "xmlcontrolfile",
                                     "templatefiles", "outputfiles", "inputfiles", "start",
                                     "errors", "result"}));
    const wxXmlNode* inputs = Child(root, "inputfiles");
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->GetChildren()->GetNodeContent(), "/in/a.pdf");
    EXPECT_EQ(inputs->GetChildren()->GetNext()->GetNodeContent(), "/in/b.pdf");

    const wxXmlNode* check = Child(root, "impositions-check");
    EXPECT_EQ(ChildNames(check), (std::vector<wxString>{"#comment", "check-status", "imposition"}));
    EXPECT_EQ(Child(check, "check-status")->GetNodeContent(), "error");
    const wxXmlNode* imposition = Child(check, "imposition");
    EXPECT_EQ(ChildNames(imposition),
              (std::vector<wxString>{"sheet-width", "error", "warning", "imposition-name"}));
    EXPECT_EQ(Child(imposition, "error")->GetNodeContent(), wxString::FromUTF8("•e1\n•e2"));

    // One element per distinct entry; the colon goes in the XML report.
    const wxXmlNode* errors = Child(root, "errors");
    EXPECT_EQ(ChildNames(errors), (std::vector<wxString>{"import-errors", "export-errors"}));
    EXPECT_EQ(ChildNames(Child(errors, "import-errors")), std::vector<wxString>{"error"});
    EXPECT_EQ(Child(Child(errors, "import-errors"), "error")->GetNodeContent(), "b.pdf is broken");

    const wxXmlNode* result = Child(root, "result");
    EXPECT_EQ(ChildNames(result), (std::vector<wxString>{"export-without-errors", "pdf-export"}));
    EXPECT_EQ(Child(result, "pdf-export")->GetNodeContent(), "true");
    EXPECT_EQ(Child(result, "export-without-errors")->GetNodeContent(), "false");
}

// A job killed after its outputs became final: the report written as it
// stood then is continued by the end completed after the restart, and holds
// what an uninterrupted one holds (header, output name, entries, check and
// its status), plus what the completion adds.
TEST_F(JobReportTest, AReportWrittenAsItStandsIsContinuedAfterARestart)
{
    const auto fill = [](JobReport& report)
    {
        report.AddJobReportEntry(ReportCode::ImpositionsCheck, Owner, wxString());
        report.AddJobReportEntry(ReportCode::ImpositionName, Owner, "Sheet A");
        report.AddJobReportEntry(ReportCode::CheckWarning, Owner, "w1");
        report.AddJobReportEntry(ReportCode::Warning, Owner, "thin lines");
    };
    for (const bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "XML report" : "text log");
        const auto close = [&](JobReport& report)
        {
            report.AddJobReportEntry(ReportCode::Info, Owner, "completed");
            if (xml)
            {
                AddTextElement(report.GetXmlRoot(), "end", "NOW");
                EXPECT_TRUE(report.AddJobReportCheckResult(false, false));
            }
            else
                EXPECT_TRUE(report.CloseJobLog(false, false));
        };
        // Uninterrupted.
        {
            JobReport report(Hooks());
            ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, xml));
            fill(report);
            close(report);
        }
        const std::string whole = ReadBytes(m_job.logFile);
        fs::remove(m_job.logFile.utf8_string());
        // Killed once the report was written as it stood: nothing kept in
        // memory; another report continues the file.
        {
            JobReport report(Hooks());
            ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, xml));
            fill(report);
            report.WriteReportAsItStands();
        }
        EXPECT_EQ(ReadBytes(m_job.logFile).find("Creating the imposition"), std::string::npos);
        JobReport completion(Hooks());
        PendingJob bare = m_job; // the journal gives no output name
        bare.outputFile.clear();
        ASSERT_TRUE(completion.ContinueJobReport(bare, false, Owner, xml));
        close(completion);
        EXPECT_EQ(ReadBytes(m_job.logFile), whole);
        if (xml)
            EXPECT_NE(whole.find("<check-status>warning</check-status>"), std::string::npos) << whole;
        else
            EXPECT_NE(whole.find("Output file: " + m_out.utf8_string() + "a.pdf"), std::string::npos) << whole;
        fs::remove(m_job.logFile.utf8_string());
    }
    // No report there, or one of another kind: not continued, nothing made.
    JobReport report(Hooks());
    EXPECT_FALSE(report.ContinueJobReport(m_job, false, Owner, false));
    EXPECT_FALSE(fs::exists(m_job.logFile.utf8_string()));
    std::ofstream(m_job.logFile.utf8_string()) << "<vorlex-radozur/>";
    EXPECT_FALSE(report.ContinueJobReport(m_job, false, Owner, false));
    EXPECT_FALSE(report.IsRunning());
    EXPECT_EQ(ReadBytes(m_job.logFile), "<vorlex-radozur/>");
}

TEST_F(JobReportTest, ReportsOfQuietFoldersAreKeptOnlyWhenSomethingWentWrong)
{
    struct Case
    {
        const char* what;
        int code;
        bool logOnCheckErrors;
        bool broken;
        bool kept;
    };
    const Case cases[] = {
        {"a clean job", -1, false, false, false},
        {"a warning listed under warnings", ReportCode::Warning, false, false, false},
        {"a warning shown as info", ReportCode::WarningAsInfo, false, false, true},
        {"an import error", ReportCode::ImportError, false, false, true},
        {"a check error", ReportCode::CheckError, false, false, false},
        {"a check error, kept on check errors", ReportCode::CheckError, true, false, true},
        {"a broken-off export", -1, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(m_job.logFile.utf8_string());
        m_job.folder.createLog = false;
        m_job.folder.logOnImpositionError = c.logOnCheckErrors;
        auto document = XmlJob(
            [&c](JobReport& report)
            {
                if (c.code >= 0)
                    report.AddJobReportEntry(c.code, Owner, "text");
            },
            c.broken);
        EXPECT_EQ(document != nullptr, c.kept);
    }
}

TEST_F(JobReportTest, PreflightErrorsFatalMakeCheckErrorsExportErrors)
{
    m_job.folder.preflightErrorsFatal = true;
    auto document = XmlJob(
        [](JobReport& report)
        {
            report.AddJobReportEntry(ReportCode::CheckError, Owner, "overlap");
            EXPECT_TRUE(report.GetFlags().jobErrors);
        });
    ASSERT_TRUE(document);
    const wxXmlNode* group = Child(Child(document->GetRoot(), "errors"), "export-errors");
    ASSERT_TRUE(group);
    EXPECT_EQ(Child(group, "error")->GetNodeContent(), "overlap");
    EXPECT_EQ(
        Child(Child(document->GetRoot(), "result"), "export-without-errors")->GetNodeContent(),
        "false");
}

// The report is written at its start, whichever its kind, so that it shows
// the job under way; nothing that lies at the job's names is removed (they
// were free when the job was claimed), a link there is replaced as itself,
// never written through, and names that lead out of the output folder are
// refused untouched.
TEST_F(JobReportTest, TheReportIsWrittenAtItsStartAndOldFilesStay)
{
    for (const bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "XML report" : "text log");
        JobReport report(Hooks());
        ASSERT_TRUE(
            report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, xml));
        const std::string started = ReadBytes(m_job.logFile);
        EXPECT_NE(started.find(xml ? "<inputfiles>" : "Creating the imposition"),
                  std::string::npos)
            << started;
        // Its room is reserved: blocks for the final report beyond its size.
        struct stat st
        {
        };
        ASSERT_EQ(::stat(m_job.logFile.utf8_str(), &st), 0);
        EXPECT_GE(static_cast<std::size_t>(st.st_blocks) * 512, ReportRoom);
        report.BreakJobReport();
        fs::remove(m_job.logFile.utf8_string());
    }

    const wxString outside = m_root.Path() + "/precious.txt";
    std::ofstream(outside.utf8_string()) << "keep";
    ASSERT_EQ(::symlink(outside.utf8_str(), m_job.logFile.utf8_str()), 0);
    std::ofstream(m_job.outputFile.utf8_string()) << "old output";

    JobReport report(Hooks());
    ASSERT_TRUE(
        report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, false));
    // The link was replaced by the log; its target is untouched.
    EXPECT_FALSE(fs::is_symlink(m_job.logFile.utf8_string()));
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_EQ(ReadBytes(m_job.outputFile), "old output");
    report.BreakJobReport();

    // Names that climb out of the output folder are refused untouched.
    struct Case
    {
        const char* what;
        wxString log;
        wxString output;
    };
    fs::create_directory_symlink(m_root.Path().utf8_string(), (m_out + "up").utf8_string());
    const Case refused[] = {
        {"a climbing log name", m_out + "../precious.txt", m_out + "a.pdf"},
        {"an output through a linked folder", m_out + "a.log", m_out + "up/precious.txt"},
        {"an absolute log name elsewhere", outside, m_out + "a.pdf"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        PendingJob job = m_job;
        job.logFile = c.log;
        job.outputFile = c.output;
        JobReport hostile(Hooks());
        EXPECT_FALSE(
            hostile.StartJobReport(Names({"/in/a.pdf"}), wxString(), job, false, Owner, false));
        EXPECT_FALSE(hostile.IsRunning());
        EXPECT_EQ(ReadBytes(outside), "keep");
        EXPECT_EQ(m_lights.back(), 4); // not left showing the job as working
    }
}

// A report that cannot be written at its start leaves nothing behind and
// says why in the system's words, for the line of the job held back; a
// report of the same job that was there stays.
TEST_F(JobReportTest, AReportThatCannotStartLeavesNothingAndTellsWhy)
{
    // A folder where the report would go: no file replaces it.
    fs::create_directories((m_job.logFile + "/inside").utf8_string());
    JobReport report(Hooks());
    EXPECT_FALSE(
        report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, false));
    EXPECT_EQ(report.GetWriteError(), "Is a directory");
    EXPECT_TRUE(fs::is_directory((m_job.logFile + "/inside").utf8_string()));
    // Said by the caller, once, not by the report at every try.
    EXPECT_TRUE(m_failures.empty());
    EXPECT_TRUE(report.TakeUnwrittenReport().empty());
}

// On a disk without space for a new file the final report goes into the
// room its first write reserved, whole, in place of the start's report; a
// final report larger than its room is not written over the start's one.
TEST_F(JobReportTest, OnAFullDiskTheFinalReportGoesIntoItsRoom)
{
    std::string why;
    if (!privatemount::MountSmall(m_out.utf8_string(), 512 * 1024, why))
        GTEST_SKIP() << why;
    // The watched folder's spare lies on another file system than the
    // output folder: the reports are written without it.
    m_job.folder.path = m_root.Path();
    const fs::path spare = (m_root.Path() + "/.vlx-hotfolder/report.spare").utf8_string();
    fs::create_directories(spare.parent_path());
    for (const bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "XML report" : "text log");
        JobReport report(Hooks());
        ASSERT_TRUE(
            report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, xml));
        privatemount::Fill(m_out.utf8_string(), "filler");
        for (int i = 0; i < 20; ++i)
            report.AddJobReportEntry(ReportCode::Warning, Owner, wxString::Format("warning %d", i));
        bool written = false;
        if (xml)
        {
            AddTextElement(report.GetXmlRoot(), "end", "NOW");
            written = report.AddJobReportCheckResult(false, false);
        }
        else
            written = report.CloseJobLog(false, false);
        report.SetStopped();
        EXPECT_TRUE(written) << report.GetWriteError();
        const std::string final = ReadBytes(m_job.logFile);
        EXPECT_NE(final.find("warning 19"), std::string::npos) << final;
        if (xml)
        {
            wxXmlDocument document;
            EXPECT_TRUE(document.Load(m_job.logFile));
        }
        else
        {
            EXPECT_EQ(final.substr(final.size() - 23), "The PDF was exported.\r\n");
        }
        // Nothing temporary is left on the full disk.
        for (const auto& entry : fs::directory_iterator(m_out.utf8_string()))
            EXPECT_TRUE(entry.path().filename() == "a.log" || entry.path().filename() == "filler")
                << entry.path();
        fs::remove((m_out + "filler").utf8_string());
        fs::remove(m_job.logFile.utf8_string());
    }

    // Larger than its room: the start's report stays as it was, and the
    // final one is kept for a later try.
    JobReport report(Hooks());
    ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, false));
    const std::string started = ReadBytes(m_job.logFile);
    privatemount::Fill(m_out.utf8_string(), "filler");
    report.AddJobReportEntry(ReportCode::Warning, Owner, wxString(ReportRoom, 'w'));
    EXPECT_FALSE(report.CloseJobLog(false, false));
    report.SetStopped();
    EXPECT_EQ(ReadBytes(m_job.logFile), started);
    EXPECT_EQ(report.GetWriteError(), "No space left on device");
    EXPECT_GT(report.TakeUnwrittenReport().size(), ReportRoom);
    EXPECT_FALSE(fs::exists(spare));
    privatemount::Unmount(m_out.utf8_string());
}

// A run killed while it replaced the report or the output left a temporary
// beside each; the next report of those names clears them, but never one a
// live writer still holds, nor a name the writer does not give.
TEST_F(JobReportTest, TemporariesOfAKilledRunGoWithTheNextReportOfTheSameNames)
{
    const std::string strayLog = (m_out + ".a.log.k1ll3d00.tmp").utf8_string();
    const std::string strayOutput = (m_out + ".a.pdf.k1ll3d01.tmp").utf8_string();
    const std::string otherName = (m_out + ".b.log.k1ll3d02.tmp").utf8_string();
    const std::string notOurs = (m_out + ".a.log.tmp").utf8_string();
    for (const std::string& path : {strayLog, strayOutput, otherName, notOurs})
        std::ofstream(path) << "half";
    // A writer of the same report that is alive holds its temporary locked.
    AtomicFile live(m_job.logFile.utf8_string());
    ASSERT_TRUE(live.IsOpen());

    JobReport report(Hooks());
    ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, false));
    EXPECT_FALSE(fs::exists(strayLog));
    EXPECT_FALSE(fs::exists(strayOutput));
    EXPECT_TRUE(fs::exists(otherName));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_TRUE(fs::exists(live.TempPath()));
    report.BreakJobReport();
}

TEST_F(JobReportTest, TheReportGoesWithTheOutputsForMoveAndCopyWhenAsked)
{
    const wxString destination = m_root.Path() + "/dest";
    fs::create_directories(destination.utf8_string());
    struct Case
    {
        int action;
        bool copyLog;
        bool copied;
    };
    for (const Case& c :
         {Case{HotFolderData::ActionMove, true, true}, Case{HotFolderData::ActionCopy, true, true},
          Case{HotFolderData::ActionCopy, false, false},
          Case{HotFolderData::ActionOpenProgram, true, false}})
    {
        SCOPED_TRACE(c.action);
        fs::remove((destination + "/a.log").utf8_string());
        m_job.folder.outputAction = c.action;
        m_job.folder.actionTarget = destination; // without a trailing separator
        m_job.folder.copyLog = c.copyLog;
        ASSERT_TRUE(XmlJob([](JobReport&) {}));
        EXPECT_EQ(fs::exists((destination + "/a.log").utf8_string()), c.copied);
        if (c.copied)
        {
            EXPECT_EQ(ReadBytes(destination + "/a.log"), ReadBytes(m_job.logFile));
        }
    }
    // A copy that fails is told; the report itself is in place.
    m_job.folder.outputAction = HotFolderData::ActionMove;
    m_job.folder.copyLog = true;
    m_job.folder.actionTarget = m_root.Path() + "/missing";
    m_failures.clear();
    ASSERT_TRUE(XmlJob([](JobReport&) {}));
    EXPECT_EQ(m_failures.size(), 1u);
}

TEST_F(JobReportTest, AReportThatCannotBeWrittenIsAFailure)
{
    JobReport report(Hooks());
    ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, true));
    fs::remove_all(m_out.utf8_string());
    EXPECT_FALSE(report.AddJobReportCheckResult(false, false));
    EXPECT_TRUE(report.SaveFailed());
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_NE(m_failures[0].Find("a.log"), wxNOT_FOUND);
}

TEST_F(JobReportTest, EntriesOfOtherThreadsAndAfterTheCloseNeverReachTheReport)
{
    JobReport report(Hooks());
    ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, true));
    constexpr int Writers = 4;
    constexpr int Entries = 200;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back(
            [&, w]
            {
                ++ready;
                while (!go)
                    std::this_thread::yield();
                // Half the writers carry the owner's id, half another thread's.
                const bool owner = w % 2 == 0;
                for (int i = 0; i < Entries; ++i)
                    report.AddJobReportEntry(
                        ReportCode::GeneralError, owner ? Owner : Owner + 1 + w,
                        wxString::Format("%s-%d-%d", owner ? "owner" : "other", w, i));
            });
    while (ready < Writers)
        std::this_thread::yield();
    go = true;
    {
        // The job's end closes the report wherever the writers are.
        std::lock_guard<std::recursive_mutex> lock(report.Lock());
        AddTextElement(report.GetXmlRoot(), "end", "NOW");
        EXPECT_TRUE(report.AddJobReportCheckResult(false, false));
        report.SetStopped();
    }
    for (std::thread& writer : writers)
        writer.join();

    wxXmlDocument document;
    ASSERT_TRUE(document.Load(m_job.logFile));
    const wxXmlNode* errors = Child(document.GetRoot(), "errors");
    std::set<wxString> seen;
    for (const wxXmlNode* e = errors ? errors->GetChildren() : nullptr; e; e = e->GetNext())
    {
        const wxString text = e->GetNodeContent();
        EXPECT_TRUE(text.StartsWith("owner-")) << text;
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
    EXPECT_LE(seen.size(), static_cast<size_t>(Entries * Writers / 2));
}

TEST_F(JobReportTest, InputsToTreatAtTheEnd)
{
    JobReport report(Hooks());
    PoleInputFile inputs;
    inputs.Add(InputFile("/hot/a.pdf", InputFile::DeleteAfterJob, 2));
    report.SetJobInputFiles(inputs, m_out);
    report.AddJobInputPath("/hot/b.pdf");
    report.AddJobInputFile(
        InputFile("/HOT/A.PDF", InputFile::MoveAfterJob, -1)); // the same entry: nothing new
    const PoleInputFile treated = report.GetJobInputs();
    ASSERT_EQ(treated.GetCount(), 2u);
    EXPECT_EQ(treated[1].path, "/hot/b.pdf");
    EXPECT_EQ(treated[1].endAction, InputFile::DeleteAfterJob); // the first entry's action
    EXPECT_EQ(treated[1].pageGroup, -1);
    EXPECT_EQ(report.GetJobMoveFolder(), m_out);
}

} // namespace

// A job of a watched folder writes its report through the folder's spare
// file: the start takes the spare's file when there is one, each rewrite
// exchanges the two, so a job makes no new file after its first; the report
// reads as written at every step. A link planted as the spare is not
// written through.
TEST_F(JobReportTest, AWatchedFoldersReportsAreWrittenThroughItsSpare)
{
    m_job.folder.path = m_root.Path();
    const fs::path spare = (m_root.Path() + "/.vlx-hotfolder/report.spare").utf8_string();
    fs::create_directories(spare.parent_path());
    const auto inode = [](const fs::path& file)
    {
        struct stat st
        {
        };
        return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const fs::path log = m_job.logFile.utf8_string();
    {
        JobReport report(Hooks());
        ASSERT_TRUE(report.StartJobReport(Names({"/in/a.pdf"}), wxString(), m_job, false, Owner, false));
        const std::string started = ReadBytes(m_job.logFile);
        EXPECT_NE(started.find("Input file: /in/a.pdf"), std::string::npos) << started;
        EXPECT_FALSE(fs::exists(spare));
        report.AddJobReportEntry(ReportCode::Warning, Owner, "a warning");
        report.WriteReportAsItStands();
        EXPECT_NE(ReadBytes(m_job.logFile).find("a warning"), std::string::npos);
        // The start's file is the spare now.
        EXPECT_EQ(ReadBytes(wxString::FromUTF8(spare.string())), started);
        const ino_t spareFile = inode(spare);
        ASSERT_TRUE(report.CloseJobLog(false, false));
        report.SetStopped();
        EXPECT_EQ(inode(log), spareFile);
        const std::string final = ReadBytes(m_job.logFile);
        EXPECT_EQ(final.substr(final.size() - 23), "The PDF was exported.\r\n");
    }

    // The next job's report starts in the spare's file.
    const ino_t spareFile = inode(spare);
    ASSERT_NE(spareFile, ino_t(0));
    PendingJob second = m_job;
    second.logFile = m_out + "b.log";
    {
        JobReport report(Hooks());
        ASSERT_TRUE(report.StartJobReport(Names({"/in/b.pdf"}), wxString(), second, false, Owner, false));
        report.SetStopped();
    }
    EXPECT_EQ(inode((m_out + "b.log").utf8_string()), spareFile);
    EXPECT_NE(ReadBytes(second.logFile).find("Input file: /in/b.pdf"), std::string::npos);

    // A link as the spare: its target stays, and the report is written.
    const fs::path elsewhere = m_root.FsPath() / "elsewhere.txt";
    std::ofstream(elsewhere) << "someone's file";
    fs::remove(spare);
    fs::create_symlink(elsewhere, spare);
    PendingJob third = m_job;
    third.logFile = m_out + "c.log";
    {
        JobReport report(Hooks());
        ASSERT_TRUE(report.StartJobReport(Names({"/in/c.pdf"}), wxString(), third, false, Owner, false));
        ASSERT_TRUE(report.CloseJobLog(false, false));
        report.SetStopped();
    }
    EXPECT_EQ(ReadBytes(wxString::FromUTF8(elsewhere.string())), "someone's file");
    EXPECT_TRUE(fs::is_symlink(spare));
    EXPECT_NE(ReadBytes(third.logFile).find("Input file: /in/c.pdf"), std::string::npos);
}
