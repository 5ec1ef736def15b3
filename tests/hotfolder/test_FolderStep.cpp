#include "FileCompleteness.h"
#include "FreeNames.h"
#include "FolderStep.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "JobQueueStep.h"
#include "JobReport.h"
#include "ManualScanClock.h"
#include "OutputNames.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "TicketWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

void WritePdf(const fs::path& path)
{
    std::ofstream(path) << "%PDF-1.4\n%%EOF\n";
}

// A hot folder "Hot" with its template, output and multi-input folders, the
// work records on a test clock, and the folder step and queue step over
// them. The scan thread's id is 5; the job runner records what it got.
class HotStepTest : public ::testing::Test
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

    void SetUp() override { MakeFolder(false); }

    void MakeFolder(bool tickets)
    {
        m_hot = m_root.FsPath() / "Hot";
        fs::create_directories(m_hot / "out-Hot");
        fs::create_directories(m_hot / "m-in-Hot");
        fs::create_directories(m_hot / "template");
        std::ofstream(m_hot / "template" / "Hot.vlx") << "a template";
        m_state.folders.Clear();
        m_state.multHots.Clear();
        HotFolderData folder;
        folder.path = wxString::FromUTF8(m_hot.string() + "/");
        folder.name = "Hot";
        folder.xmlControl = tickets;
        folder.active = true;
        folder.variableData = HotFolderData::VariableDataNo;
        m_state.folders.Add(folder);
        m_state.multHots.Add(MultHot());
        m_state.settings.renameOutput = true;
    }

    wxString Path(const fs::path& path) const { return wxString::FromUTF8(path.string()); }
    wxString Hot(const std::string& name) const { return Path(m_hot / name); }

    void WriteTicket(const std::string& name, const std::string& body)
    {
        std::ofstream(m_hot / name)
            << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
    }

    // Steps the folder until it takes effect or a minute has passed on the
    // test clock; the clock moves on by one poll between steps.
    bool StepUntilReady(int kind, int64_t limit = 60000)
    {
        for (int64_t waited = 0; waited <= limit; waited += 500)
        {
            if (m_step.ProcessHotFolder(0, kind))
                return true;
            m_clock.Advance(500);
        }
        return false;
    }

    std::vector<wxString> PendingPaths() const
    {
        std::vector<wxString> paths;
        for (const InputFile& input : m_state.pendingJob.inputs)
            paths.push_back(input.path);
        return paths;
    }

    TempFolder m_root;
    fs::path m_hot;
    HotFolderState m_state;
    ManualScanClock m_clock;
    FileCompleteness m_completeness{m_clock};
    FolderLister m_lister;
    JobReport m_report{[]
                       {
                           JobReportHooks hooks;
                           hooks.timeText = [] { return wxString("NOW"); };
                           hooks.reportFailure = [](const wxString&) {};
                           return hooks;
                       }()};
    std::vector<std::string> m_notices;
    HotJobEnd m_end{m_state, m_report, [this]
                    {
                        JobEndServices services;
                        services.notice = [this](const wxString& line)
                        { m_notices.push_back(line.utf8_string()); };
                        return services;
                    }()};
    TicketWaits m_waits{m_state, m_report, m_end, m_completeness, m_clock, 5};
    FolderStep m_step{m_state, m_report, m_end, m_waits, m_completeness, m_clock, 5, m_lister};
};

TEST_F(HotStepTest, APlainInputIsTakenOnceCompleteAndAControlFileIsNoCandidate)
{
    WriteTicket("order.xml", "");
    WritePdf(m_hot / "flyer.pdf");
    // The first look cannot know that the file is complete.
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfFolder));
    EXPECT_FALSE(m_state.jobPending);
    ASSERT_TRUE(StepUntilReady(JobOfFolder));
    EXPECT_TRUE(m_state.jobPending);
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{Hot("flyer.pdf")}));
    const PendingJob& job = m_state.pendingJob;
    EXPECT_EQ(job.outputFolder, Hot("out-Hot/"));
    EXPECT_TRUE(job.outputFile.StartsWith(Hot("out-Hot/flyer")));
    EXPECT_EQ(job.templateFile, Hot("template/Hot.vlx"));
    EXPECT_EQ(job.folder.sourceFolder, Hot(""));
    // Its waits are over.
    EXPECT_FALSE(m_state.waitXml.GetWaitXmlTime(Hot("flyer.pdf")).IsValid());
    EXPECT_TRUE(fs::exists(m_hot / "order.xml"));
}

TEST_F(HotStepTest, NoJobWhileAnInputIsInProgressOrTheTemplateIsMissing)
{
    WritePdf(m_hot / "a.pdf");
    m_state.inProgress.MarkInProgress(Hot("a.pdf"));
    EXPECT_FALSE(StepUntilReady(JobOfFolder, 5000));
    m_state.inProgress.RemoveInProgress(Hot("a.pdf"));
    fs::remove(m_hot / "template" / "Hot.vlx");
    EXPECT_FALSE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_TRUE(fs::exists(m_hot / "a.pdf"));
    std::ofstream(m_hot / "template" / "Hot.vlx") << "back";
    EXPECT_TRUE(StepUntilReady(JobOfFolder, 5000));
}

TEST_F(HotStepTest, TicketFolders)
{
    struct Case
    {
        const char* what;
        std::string ticket; // body of t.xml; empty: no ticket
        std::vector<std::string> pdfs;
        bool ready;
        std::vector<std::string> inputs; // the pending job's, in order
    };
    const Case cases[] = {
        {"only PDF files: nothing happens", "", {"a.pdf"}, false, {}},
        {"no input list: the input named after the ticket",
         "",
         {"other.pdf", "t.pdf"},
         true,
         {"t.xml", "t.pdf"}},
        {"no input list and no input of that name",
         "<outputfile></outputfile>",
         {"other.pdf"},
         false,
         {}},
        {"anyinputname: any input", "<anyinputname/>", {"other.pdf"}, true, {"t.xml", "other.pdf"}},
        {"an input list names the inputs",
         "<inputfiles><file><filename>b.pdf</filename></file>"
         "<file><filename>a.pdf</filename></file></inputfiles>",
         {"a.pdf", "b.pdf"},
         true,
         {"t.xml", "b.pdf", "a.pdf"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_hot);
        MakeFolder(true);
        m_state.pendingJob = PendingJob();
        m_state.jobPending = false;
        for (const std::string& pdf : c.pdfs)
            WritePdf(m_hot / pdf);
        const bool withTicket = std::string(c.what).find("only PDF") == std::string::npos;
        if (withTicket)
        {
            WriteTicket("t.xml", c.ticket);
        }
        EXPECT_EQ(StepUntilReady(JobOfFolder, 10000), c.ready);
        std::vector<wxString> expected;
        for (const std::string& input : c.inputs)
            expected.push_back(Hot(input));
        if (c.ready)
        {
            EXPECT_EQ(PendingPaths(), expected);
        }
        // Nothing was moved: a step only prepares the job.
        for (const std::string& pdf : c.pdfs)
            EXPECT_TRUE(fs::exists(m_hot / pdf));
        if (withTicket)
        {
            EXPECT_TRUE(fs::exists(m_hot / "t.xml"));
        }
    }
}

// A ticket waits for the files it lists: one that comes within the time-out
// lets the job start, one that never comes fails the ticket into an error
// job after it.
TEST_F(HotStepTest, ATicketWaitsForItsInputsUntilItsTimeOut)
{
    MakeFolder(true);
    WriteTicket("t.xml", "<inputfiles><file><filename>late.pdf</filename></file>"
                         "<timeout>20</timeout></inputfiles>");
    EXPECT_FALSE(StepUntilReady(JobOfFolder, 10000));
    EXPECT_TRUE(m_state.waitXml.GetWaitXmlTime(Hot("t.xml")).IsValid());
    WritePdf(m_hot / "late.pdf");
    ASSERT_TRUE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{Hot("t.xml"), Hot("late.pdf")}));
    EXPECT_FALSE(m_state.waitXml.GetWaitXmlTime(Hot("t.xml")).IsValid());

    m_state.jobPending = false;
    WriteTicket("u.xml", "<inputfiles><file><filename>never.pdf</filename></file>"
                         "<timeout>20</timeout></inputfiles>");
    fs::remove(m_hot / "t.xml");
    EXPECT_FALSE(StepUntilReady(JobOfFolder, 40000));
    EXPECT_FALSE(fs::exists(m_hot / "u.xml"));
    const std::string log = ReadBytes(m_hot / "out-Hot" / "u.log");
    EXPECT_NE(log.find("never.pdf"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(m_hot / "late.pdf"));
}

// A ticket that cannot be read, or that names files it may not, becomes an
// error job at once: the ticket goes into the output folder with a log that
// says why, the file outside stays untouched, and the next ticket is taken.
TEST_F(HotStepTest, RefusedTicketsEndAsErrorJobs)
{
    const fs::path outside = m_root.FsPath() / "elsewhere";
    fs::create_directories(outside);
    WritePdf(outside / "secret.pdf");
    struct Case
    {
        const char* what;
        std::string body;
        const char* logHolds;
    };
    std::string manyInputs = "<inputfiles>";
    for (int i = 0; i <= 10000; ++i)
        manyInputs += "<file><filename>f" + std::to_string(i) + ".pdf</filename></file>";
    manyInputs += "</inputfiles>";
    const Case cases[] = {
        {"not XML", "<unclosed>", "The control file is not valid XML."},
        {"more inputs than ten thousand", manyInputs, "The control file"},
        {"a document type declaration", "", "The control file is not valid XML."},
        {"an input outside the hot folder",
         "<inputfiles><file><filename>" + (outside / "secret.pdf").string() +
             "</filename></file></inputfiles>",
         "outside the hot folder and the trusted folders"},
        {"an input climbing out",
         "<inputfiles><file><filename>../elsewhere/secret.pdf</filename></file></inputfiles>",
         "outside the hot folder and the trusted folders"},
        {"an output name outside the output folder",
         "<anyinputname/><outputfile><filename>" + (outside / "x").string() +
             "</filename></outputfile>",
         "output names outside the output folder"},
        {"an output name climbing out",
         "<anyinputname/><outputfile><filename>../../x.pdf</filename></outputfile>",
         "output names outside the output folder"},
        {"a log name climbing out",
         "<anyinputname/><logfile><filename>sub/../../../x.log</filename></logfile>",
         "output names outside the output folder"},
        {"an output folder named after the input climbing out",
         "<anyinputname/><outputfile><nameaspdf>../../elsewhere</nameaspdf></outputfile>",
         "output names outside the output folder"},
        // Inside the tree, but among other jobs' files.
        {"another job's output",
         "<inputfiles><file><filename>out-Hot/other_imposed.pdf</filename></file></inputfiles>",
         "files in the output folder, the multi-input folder or the private folder"},
        {"another job's kept input, to delete",
         "<inputfiles><file><filename>out-Hot/other.pdf</filename><delete>1</delete></file>"
         "</inputfiles>",
         "files in the output folder, the multi-input folder or the private folder"},
        {"another job's kept input, climbing round",
         "<inputfiles><file><filename>m-in-Hot/../out-Hot/other.pdf</filename></file></inputfiles>",
         "files in the output folder, the multi-input folder or the private folder"},
        {"the journal's folder",
         "<inputfiles><file><filename>.vlx-hotfolder/job.pdf</filename></file></inputfiles>",
         "files in the output folder, the multi-input folder or the private folder"},
        {"a collection under way",
         "<inputfiles><file><filename>m-in-Hot/part.pdf</filename></file></inputfiles>",
         "files in the output folder, the multi-input folder or the private folder"},
    };
    MakeFolder(true);
    fs::create_directories(m_hot / ".vlx-hotfolder");
    // Files of an earlier job, which no ticket may take.
    const std::map<std::string, std::string> earlier = {
        {"out-Hot/other_imposed.pdf", "output"}, {"out-Hot/other.log", "report"},
        {"out-Hot/other.pdf", "kept input"}, {"m-in-Hot/part.pdf", "collected"}};
    for (const auto& [file, bytes] : earlier)
        std::ofstream(m_hot / file) << bytes;
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "t" + std::to_string(index++);
        if (std::string(c.what) == "a document type declaration")
            std::ofstream(m_hot / (name + ".xml"))
                << "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"e\">]>\n"
                   "<vorlex-radozur/>\n";
        else
            WriteTicket(name + ".xml", c.body);
        WritePdf(m_hot / "in.pdf");
        EXPECT_FALSE(StepUntilReady(JobOfFolder, 5000));
        EXPECT_FALSE(fs::exists(m_hot / (name + ".xml")));
        EXPECT_TRUE(fs::exists(m_hot / "out-Hot" / (name + ".xml")));
        const std::string log = ReadBytes(m_hot / "out-Hot" / (name + ".log"));
        EXPECT_NE(log.find(c.logHolds), std::string::npos) << log;
        EXPECT_FALSE(m_report.IsRunning());
        EXPECT_FALSE(m_state.inProgress.IsInProgress(Hot(name + ".xml")));
        EXPECT_EQ(ReadBytes(outside / "secret.pdf"), "%PDF-1.4\n%%EOF\n");
        EXPECT_EQ(fs::directory_iterator(outside) != fs::directory_iterator(), true);
        EXPECT_FALSE(fs::exists(outside / "x"));
        EXPECT_TRUE(fs::exists(m_hot / "in.pdf"));
    }
    for (const auto& [file, bytes] : earlier)
        EXPECT_EQ(ReadBytes(m_hot / file), bytes) << file;
    // The next ticket is processed.
    WriteTicket("next.xml", "<anyinputname/>");
    EXPECT_TRUE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{Hot("next.xml"), Hot("in.pdf")}));
}

// A ticket larger than a ticket may be is refused by its size alone, once,
// and never parsed: it goes into the output folder with a report giving its
// size and the bound, and a line says so.
TEST_F(HotStepTest, ATicketOverTheBoundIsRefusedByItsSize)
{
    MakeFolder(true);
    {
        std::ofstream big(m_hot / "big.xml");
        big << "<?xml version=\"1.0\"?>\n<vorlex-radozur><anyinputname/>";
        big << std::string(TicketCache::MaxTicketSize, ' ') << "</vorlex-radozur>\n";
    }
    const auto size = static_cast<long long>(fs::file_size(m_hot / "big.xml"));
    WritePdf(m_hot / "in.pdf");
    EXPECT_FALSE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_FALSE(fs::exists(m_hot / "big.xml"));
    EXPECT_TRUE(fs::exists(m_hot / "out-Hot" / "big.xml"));
    const std::string log = ReadBytes(m_hot / "out-Hot" / "big.log");
    EXPECT_NE(log.find("The control file was refused: it has " + std::to_string(size) +
                       " bytes, more than the 4194304 bytes a control file may have"),
              std::string::npos)
        << log;
    EXPECT_EQ(m_state.tickets.ParseCount(), 0u);
    // One line, the job's end, naming the ticket, the cause and the report.
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "job failed: " + (m_hot / "big.xml").string() +
                                ": The control file was refused: it has " + std::to_string(size) +
                                " bytes, more than the 4194304 bytes a control file may have; report: " +
                                (m_hot / "out-Hot" / "big.log").string());
    EXPECT_TRUE(fs::exists(m_hot / "in.pdf"));
}

// A ticket or an input that is a link goes into the output folder as the
// link; what it points to stays as it was, in either kind of folder.
TEST_F(HotStepTest, LinksAreMovedAsideAndTheirTargetsNeverTouched)
{
    const fs::path outside = m_root.FsPath() / "elsewhere";
    fs::create_directories(outside);
    WritePdf(outside / "secret.pdf");
    std::ofstream(outside / "ticket.xml") << "<?xml version=\"1.0\"?>\n<vorlex-radozur/>\n";
    for (const bool tickets : {false, true})
    {
        SCOPED_TRACE(tickets ? "ticket folder" : "plain folder");
        fs::remove_all(m_hot);
        MakeFolder(tickets);
        const std::string name = tickets ? "ticket.xml" : "secret.pdf";
        fs::create_symlink(outside / name, m_hot / ("link-" + name));
        EXPECT_FALSE(StepUntilReady(JobOfFolder, 5000));
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_hot / ("link-" + name))));
        EXPECT_TRUE(fs::is_symlink(m_hot / "out-Hot" / ("link-" + name)));
        EXPECT_TRUE(fs::is_regular_file(outside / name));
        const std::string base = "link-" + name.substr(0, name.find('.'));
        const std::string log = ReadBytes(m_hot / "out-Hot" / (base + ".log"));
        EXPECT_NE(log.find("symbolic link"), std::string::npos) << log;
        // Refused as what it is: a ticket or an input.
        EXPECT_NE(log.find(tickets ? "The control file was refused: it is a symbolic link"
                                   : "The input file was refused: it is a symbolic link"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(m_state.jobPending);
    }
    EXPECT_EQ(ReadBytes(outside / "secret.pdf"), "%PDF-1.4\n%%EOF\n");
}

TEST_F(HotStepTest, ATrustedFolderMayHoldTheInputs)
{
    const fs::path shared = m_root.FsPath() / "shared";
    fs::create_directories(shared);
    WritePdf(shared / "a.pdf");
    MakeFolder(true);
    m_state.settings.trustedFolders.Add(Path(shared));
    WriteTicket("t.xml", "<inputfiles><file><filename>" + (shared / "a.pdf").string() +
                             "</filename></file></inputfiles>");
    ASSERT_TRUE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{Hot("t.xml"), Path(shared / "a.pdf")}));
}

// The multi-input folder of a folder without tickets: the files collect
// until none was added for more than five seconds.
TEST_F(HotStepTest, AMultiInputCollectionStartsOnceSettled)
{
    WritePdf(m_hot / "m-in-Hot" / "b.pdf");
    WritePdf(m_hot / "m-in-Hot" / "a.pdf");
    int steps = 0;
    while (m_state.multHots[0].GetFileCount() < 2 && steps++ < 20)
    {
        EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
        m_clock.Advance(500);
    }
    ASSERT_EQ(m_state.multHots[0].GetFileCount(), 2u);
    // Exactly five seconds after the last addition is not enough.
    m_clock.Advance(5000 - 500);
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_FALSE(m_state.jobPending);
    m_clock.Advance(1);
    ASSERT_TRUE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_EQ(PendingPaths(),
              (std::vector<wxString>{Hot("m-in-Hot/a.pdf"), Hot("m-in-Hot/b.pdf")}));
    EXPECT_EQ(m_state.pendingJob.folder.sourceFolder, Hot("m-in-Hot/"));
    EXPECT_TRUE(m_state.multHots[0].IsEmpty());
}

// The multi-input folder of a ticket folder on the test clock: the oldest
// ticket there leads the files dropped beside it. Each row steps the folder
// every half second; the pending job, the collection and the waiting list
// are read afterwards.
TEST_F(HotStepTest, TicketCollections)
{
    const std::string list = "<inputfiles><file><filename>b.pdf</filename></file>"
                             "<file><filename>a.pdf</filename></file></inputfiles>";
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> tickets; // name, body; the first older
        std::vector<std::string> pdfs;    // there from the start
        std::string late;                 // dropped after 10 s
        std::string written;              // grows at every step of the first 20 s
        bool writtenRemoved;              // and is then removed
        bool ticketDeleted;               // after 5 s, before the collection settled
        int64_t limit;
        int64_t notBefore;                // the job may not start earlier
        std::vector<std::string> inputs;  // the pending job's; empty: none started
        std::string logHolds;             // in the failed ticket's log; empty: not failed
        std::vector<std::string> left;    // in the multi-input folder at the end
    };
    const std::string gone = (m_hot / "m-in-Hot" / "gone.pdf").string();
    const Case cases[] = {
        {"a lone ticket whose listed file never comes times out",
         {{"t.xml", "<inputfiles><file><filename>gone.pdf</filename></file></inputfiles>"}},
         {}, "", "", false, false, 40000, 0, {}, "Input files not found: " + gone, {}},
        {"a lone ticket without a list times out",
         {{"t.xml", ""}}, {}, "", "", false, false, 40000, 0, {}, "Input files not found", {}},
        {"a file that went before it was complete leaves the ticket alone",
         {{"t.xml", ""}}, {}, "", "c.pdf", true, false, 60000, 0, {}, "Input files not found", {}},
        {"\"preservexml\" without a list never times out",
         {{"t.xml", "<preservexml/>"}}, {}, "", "", false, false, 600000, 0, {}, "", {"t.xml"}},
        {"a list starts once every listed file is usable",
         {{"t.xml", list}}, {"a.pdf"}, "b.pdf", "", false, false, 40000, 10000,
         {"t.xml", "b.pdf", "a.pdf"}, "", {"a.pdf", "b.pdf", "t.xml"}},
        {"without a list the collection starts once settled",
         {{"t.xml", ""}}, {"b.pdf", "a.pdf"}, "", "", false, false, 40000, 5000,
         {"t.xml", "a.pdf", "b.pdf"}, "", {"a.pdf", "b.pdf", "t.xml"}},
        {"a file being written keeps the collection from settling",
         {{"t.xml", ""}}, {"a.pdf"}, "", "c.pdf", false, false, 60000, 25000,
         {"t.xml", "a.pdf", "c.pdf"}, "", {"a.pdf", "c.pdf", "t.xml"}},
        {"a deleted ticket resets the collection",
         {{"t.xml", ""}}, {"a.pdf"}, "", "", false, true, 60000, 0, {}, "", {"a.pdf"}},
        {"of two tickets the older leads",
         {{"b-old.xml", ""}, {"a-new.xml", ""}}, {"p.pdf"}, "", "", false, false, 40000, 0,
         {"b-old.xml", "p.pdf"}, "", {"a-new.xml", "b-old.xml", "p.pdf"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_hot);
        MakeFolder(true);
        m_state.pendingJob = PendingJob();
        m_state.jobPending = false;
        m_state.waitXml = WaitXmlFile();
        const fs::path collect = m_hot / "m-in-Hot";
        for (const std::string& pdf : c.pdfs)
            WritePdf(collect / pdf);
        for (std::size_t i = 0; i < c.tickets.size(); ++i)
        {
            WriteTicket("m-in-Hot/" + c.tickets[i].first, c.tickets[i].second);
            // The later ticket arrives later whatever its name.
            if (i > 0)
                fs::last_write_time(collect / c.tickets[i].first,
                                    fs::file_time_type::clock::now() + std::chrono::hours(1));
        }
        const wxString leader = Path(collect / c.tickets[0].first);
        int64_t startedAt = -1;
        for (int64_t at = 0; at <= c.limit; at += 500)
        {
            if (at == 10000 && !c.late.empty())
                WritePdf(collect / c.late);
            if (at == 5000 && c.ticketDeleted)
            {
                ASSERT_FALSE(m_state.multHots[0].IsEmpty());
                fs::remove(collect / c.tickets[0].first);
            }
            if (!c.written.empty() && at < 20000)
                std::ofstream(collect / c.written, std::ios::app) << "%PDF-1.4\n%%EOF\n";
            if (c.writtenRemoved && at == 20000)
                fs::remove(collect / c.written);
            if (m_step.ProcessHotFolder(0, JobOfMultiInput) && m_state.jobPending)
            {
                startedAt = at;
                break;
            }
            m_clock.Advance(500);
        }
        std::vector<wxString> expected;
        for (const std::string& input : c.inputs)
            expected.push_back(Path(collect / input));
        EXPECT_EQ(m_state.jobPending, !c.inputs.empty());
        if (!c.inputs.empty())
        {
            EXPECT_GE(startedAt, c.notBefore);
            EXPECT_EQ(PendingPaths(), expected);
            EXPECT_EQ(m_state.pendingJob.folder.sourceFolder, Hot("m-in-Hot/"));
            const std::string base = c.tickets[0].first.substr(0, c.tickets[0].first.find('.'));
            EXPECT_EQ(m_state.pendingJob.outputFile, Hot("out-Hot/" + base + "More_imposed.pdf"));
            EXPECT_EQ(m_state.pendingJob.logFile, Hot("out-Hot/" + base + "More.log"));
        }
        // A started, failed or vanished ticket leaves the collection and the
        // waiting list; one still waiting is in both.
        const bool waiting = c.inputs.empty() && c.logHolds.empty() && !c.ticketDeleted;
        EXPECT_EQ(m_state.waitXml.GetWaitXmlTime(leader).IsValid(), waiting);
        EXPECT_EQ(m_state.multHots[0].GetXmlFile(), waiting ? leader : wxString());
        if (!c.logHolds.empty())
        {
            EXPECT_TRUE(fs::exists(m_hot / "out-Hot" / c.tickets[0].first));
            const std::string log = ReadBytes(m_hot / "out-Hot" / "tMore.log");
            EXPECT_NE(log.find(c.logHolds), std::string::npos) << log;
            EXPECT_FALSE(m_state.inProgress.IsInProgress(leader));
        }
        else
            EXPECT_TRUE(fs::is_empty(m_hot / "out-Hot"));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(collect))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

// The two bounds of a ticket collection, to the millisecond: more than five
// seconds after its last addition it starts (five are not enough); a lone
// ticket fails once more whole seconds than its time-out have passed since
// it was first met.
TEST_F(HotStepTest, ATicketCollectionsBounds)
{
    MakeFolder(true);
    const fs::path collect = m_hot / "m-in-Hot";
    WriteTicket("m-in-Hot/t.xml", "");
    WritePdf(collect / "a.pdf");
    for (int steps = 0; m_state.multHots[0].GetFileCount() < 2 && steps < 20; ++steps)
    {
        EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
        m_clock.Advance(500);
    }
    ASSERT_EQ(m_state.multHots[0].GetFileCount(), 2u);
    m_clock.Advance(5000 - m_clock.Now().Since(m_state.multHots[0].GetTime()));
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_FALSE(m_state.jobPending);
    m_clock.Advance(1);
    ASSERT_TRUE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{Hot("m-in-Hot/t.xml"), Hot("m-in-Hot/a.pdf")}));

    fs::remove_all(m_hot);
    MakeFolder(true);
    m_state.jobPending = false;
    WriteTicket("m-in-Hot/u.xml", "<inputfiles><timeout> 5 </timeout></inputfiles>");
    for (int steps = 0; !m_state.waitXml.GetWaitXmlTime(Hot("m-in-Hot/u.xml")).IsValid() && steps < 20;
         ++steps)
    {
        EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
        m_clock.Advance(500);
    }
    const ScanTime firstSeen = m_state.waitXml.GetWaitXmlTime(Hot("m-in-Hot/u.xml"));
    ASSERT_TRUE(firstSeen.IsValid());
    m_clock.Advance(5999 - m_clock.Now().Since(firstSeen));
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_TRUE(fs::exists(collect / "u.xml"));
    m_clock.Advance(1);
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfMultiInput));
    EXPECT_FALSE(fs::exists(collect / "u.xml"));
    EXPECT_TRUE(fs::exists(m_hot / "out-Hot" / "u.xml"));
    EXPECT_FALSE(m_state.jobPending);
}

// The queue step over a prepared job; the runner records what it is given.
class QueueStepTest : public HotStepTest
{
protected:
    struct Run
    {
        int calls = 0;
        wxArrayString inputs;
        ClaimedJob claimed;
    };

    JobQueueStep Queue(Run& run)
    {
        return JobQueueStep(m_state, m_report, m_end, 5,
                            [&run](const ClaimedJob& claimed, wxArrayString& names)
                            {
                                ++run.calls;
                                run.inputs = names;
                                run.claimed = claimed;
                            },
                            std::function<void()>(), &m_clock);
    }

    // Prepares the job of the folder step and hands it to the queue.
    void Prepare() { ASSERT_TRUE(StepUntilReady(JobOfFolder, 10000)); }

    int EndActionOf(const wxString& path) const
    {
        const PoleInputFile inputs = m_report.GetJobInputs();
        for (const InputFile& input : inputs)
            if (input.path == path)
                return input.endAction;
        return -1;
    }
};

TEST_F(QueueStepTest, APlainJobIsClaimedReportedAndRun)
{
    WritePdf(m_hot / "flyer.pdf");
    Prepare();
    Run run;
    JobQueueStep queue = Queue(run);
    m_state.reloadPending = true;
    EXPECT_TRUE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 1);
    ASSERT_EQ(run.inputs.size(), 1u);
    EXPECT_EQ(run.inputs[0], Hot("flyer.pdf"));
    EXPECT_FALSE(m_state.jobPending);
    EXPECT_TRUE(m_state.inProgress.IsInProgress(Hot("flyer.pdf")));
    EXPECT_TRUE(m_report.IsRunning());
    EXPECT_EQ(EndActionOf(Hot("flyer.pdf")), InputFile::MoveAfterJob);
    EXPECT_FALSE(m_state.queueStepRunning);
    // Nothing is pending any more, and a running report stops the next.
    EXPECT_FALSE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 1);
    m_report.BreakJobReport();
}

// A job whose report cannot be written is not started: its claim is undone
// (its input no longer taken, no journal left) and it is held back with a
// line that names the file, the folder and the system's reason.
TEST_F(QueueStepTest, AJobWhoseReportCannotStartIsHeldBack)
{
    WritePdf(m_hot / "flyer.pdf");
    Prepare();
    // The output folder went away after the step.
    fs::remove_all(m_hot / "out-Hot");
    Run run;
    JobQueueStep queue = Queue(run);
    EXPECT_FALSE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 0);
    EXPECT_FALSE(m_state.inProgress.IsInProgress(Hot("flyer.pdf")));
    EXPECT_FALSE(m_report.IsRunning());
    EXPECT_FALSE(m_state.queueStepRunning);
    EXPECT_FALSE(fs::exists(m_hot / ".vlx-hotfolder" / "job.journal"));
    EXPECT_TRUE(m_state.heldBack.IsHeld(Hot("flyer.pdf"), m_clock.Now()));
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "job held back: " + (m_hot / "flyer.pdf").string() +
                                ": its report cannot be written in " + (m_hot / "out-Hot").string() +
                                " (No such file or directory); next try in 5 s");
    // Held: the folder step passes it over until its next try.
    EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfFolder));
    m_clock.Advance(5000);
    fs::create_directories(m_hot / "out-Hot");
    EXPECT_TRUE(StepUntilReady(JobOfFolder, 5000));
    EXPECT_TRUE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 1);
    EXPECT_FALSE(m_state.heldBack.IsKnown(Hot("flyer.pdf")));
    m_report.BreakJobReport();
}

// Files an earlier job of the same name left stay byte for byte: the job
// takes the first number free for all its names, its report gives them and
// says why, and its input moves under that number.
TEST_F(QueueStepTest, AJobTakesFreeNamesWhereAnEarlierJobsFilesLie)
{
    const std::map<std::string, std::string> earlier = {{"flyer_imposed.pdf", "output"},
                                                       {"flyer.log", "report"},
                                                       {"flyer.pdf", "input"},
                                                       {"flyer-2.pdf", "second input"}};
    for (const auto& [name, bytes] : earlier)
        std::ofstream(m_hot / "out-Hot" / name) << bytes;
    WritePdf(m_hot / "flyer.pdf");
    Prepare();
    Run run;
    JobQueueStep queue = Queue(run);
    ASSERT_TRUE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.claimed.job.outputFile, Hot("out-Hot/flyer-3_imposed.pdf"));
    EXPECT_EQ(run.claimed.job.logFile, Hot("out-Hot/flyer-3.log"));
    EXPECT_EQ(run.claimed.job.number, 3);
    EXPECT_EQ(run.claimed.record.number, 3);
    m_end.FinishHotFolderJob(5, false);
    for (const auto& [name, bytes] : earlier)
        EXPECT_EQ(ReadBytes(m_hot / "out-Hot" / name), bytes) << name;
    EXPECT_EQ(ReadBytes(m_hot / "out-Hot" / "flyer-3.pdf"), "%PDF-1.4\n%%EOF\n");
    const std::string log = ReadBytes(m_hot / "out-Hot" / "flyer-3.log");
    EXPECT_NE(log.find("The output folder already holds files of this job's names "
                       "(flyer_imposed.pdf, flyer.log, flyer.pdf): an earlier job's files are never "
                       "replaced, so this job's files carry the number 3 (flyer-3_imposed.pdf, "
                       "flyer-3.log, flyer-3.pdf)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Output file: " + (m_hot / "out-Hot" / "flyer-3_imposed.pdf").string()),
              std::string::npos)
        << log;
}

// A name longer than the file system allows fails the job at once: the
// input goes into the output folder beside a report saying which name was
// too long, and a line says so.
TEST_F(QueueStepTest, ANameTooLongForTheFileSystemFailsTheJobAtOnce)
{
    const std::size_t limit = NameLimitOf(Hot("out-Hot"));
    const std::string name = std::string(limit - 4, 'n') + ".pdf";
    WritePdf(m_hot / name);
    Prepare();
    Run run;
    JobQueueStep queue = Queue(run);
    EXPECT_FALSE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 0);
    EXPECT_FALSE(fs::exists(m_hot / name));
    EXPECT_EQ(ReadBytes(m_hot / "out-Hot" / name), "%PDF-1.4\n%%EOF\n");
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string log = ReadBytes(m_hot / "out-Hot" / (stem + ".log"));
    EXPECT_NE(log.find("The name " + (m_hot / "out-Hot" / (stem + "_imposed.pdf")).string() +
                       " is longer than the " + std::to_string(limit) +
                       " bytes its file system allows: the job was not run."),
              std::string::npos)
        << log;
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].rfind("job failed: " + (m_hot / name).string() + ": the name ", 0), 0u)
        << m_notices[0];
    EXPECT_FALSE(m_state.inProgress.IsInProgress(Hot(name)));
    EXPECT_FALSE(m_report.IsRunning());
}

// A ticket is parsed once however many looks its job takes: the folder
// step's looks while it waits, its preparation, the queue step's claim.
TEST_F(QueueStepTest, ATicketIsParsedOncePerChange)
{
    MakeFolder(true);
    WriteTicket("t.xml", "<inputfiles><file><filename>t.pdf</filename></file></inputfiles>");
    // Its input comes late: the ticket waits, looked at in every step.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FALSE(m_step.ProcessHotFolder(0, JobOfFolder));
        m_clock.Advance(500);
    }
    WritePdf(m_hot / "t.pdf");
    Prepare();
    Run run;
    JobQueueStep queue = Queue(run);
    ASSERT_TRUE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.claimed.controlFile, Hot("t.xml"));
    EXPECT_EQ(m_state.tickets.ParseCount(), 1u);
    m_report.BreakJobReport();
}

TEST_F(QueueStepTest, AControlFileSpoiledAfterTheStepFailsTheJob)
{
    MakeFolder(true);
    WritePdf(m_hot / "t.pdf");
    WriteTicket("t.xml", "");
    Prepare();
    std::ofstream(m_hot / "t.xml") << "<broken";
    Run run;
    JobQueueStep queue = Queue(run);
    EXPECT_FALSE(queue.RunPendingHotFolderJob());
    EXPECT_EQ(run.calls, 0);
    EXPECT_TRUE(fs::exists(m_hot / "out-Hot" / "t.xml"));
    // Only the control file is moved; the input waits for a later ticket.
    EXPECT_TRUE(fs::exists(m_hot / "t.pdf"));
    const std::string log = ReadBytes(m_hot / "out-Hot" / "t.log");
    EXPECT_NE(log.find("The control file is not valid XML."), std::string::npos) << log;
    EXPECT_FALSE(m_report.IsRunning());
}

TEST_F(QueueStepTest, EndActionsOfTheInputs)
{
    struct Case
    {
        const char* what;
        bool tickets;
        std::string ticket;
        bool renameOutput;
        int inputAction;
        int ticketEnd; // -1: no ticket
        int inputEnd;
    };
    const Case cases[] = {
        {"plain input, move", false, "", true, HotFolderData::InputMove, -1,
         InputFile::MoveAfterJob},
        {"plain input, delete", false, "", true, HotFolderData::InputDelete, -1,
         InputFile::DeleteAfterJob},
        {"without the renamed output an input is deleted", false, "", false,
         HotFolderData::InputMove, -1, InputFile::DeleteAfterJob},
        {"preservexml keeps the ticket", true, "<preservexml/>", true, HotFolderData::InputMove,
         InputFile::KeepAction, InputFile::MoveAfterJob},
        {"a ticket without preservexml moves", true, "", true, HotFolderData::InputMove,
         InputFile::MoveAfterJob, InputFile::MoveAfterJob},
        {"an input moved onto the output is deleted", true,
         "<outputfile><filename>t.pdf</filename></outputfile>", true, HotFolderData::InputMove,
         InputFile::MoveAfterJob, InputFile::DeleteAfterJob},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_hot);
        MakeFolder(c.tickets);
        m_state.settings.renameOutput = c.renameOutput;
        m_state.folders[0].inputAction = c.inputAction;
        WritePdf(m_hot / "t.pdf");
        if (c.tickets)
            WriteTicket("t.xml", c.ticket);
        Prepare();
        Run run;
        JobQueueStep queue = Queue(run);
        ASSERT_TRUE(queue.RunPendingHotFolderJob());
        if (c.ticketEnd >= 0)
        {
            EXPECT_EQ(EndActionOf(Hot("t.xml")), c.ticketEnd);
        }
        EXPECT_EQ(EndActionOf(Hot("t.pdf")), c.inputEnd);
        m_report.BreakJobReport();
        m_state.inProgress = InProgressContainer();
    }
}

TEST_F(QueueStepTest, ATicketsActionNeedsTheSettingAndATargetInside)
{
    struct Case
    {
        const char* what;
        bool allowed;
        std::string target;
        int outputAction;
        const char* logHolds;
    };
    const Case cases[] = {
        {"not allowed", false, "done", HotFolderData::ActionNone,
         "The action of the control file was ignored"},
        {"allowed, inside", true, "done", HotFolderData::ActionMove, nullptr},
        {"allowed, outside", true, "../../elsewhere", HotFolderData::ActionNone,
         "the action's folder lies outside"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_hot);
        MakeFolder(true);
        fs::create_directories(m_hot / "done");
        fs::create_directories(m_root.FsPath() / "elsewhere");
        m_state.settings.allowTicketActions = c.allowed;
        WritePdf(m_hot / "t.pdf");
        WriteTicket("t.xml",
                    "<action><type>move</type><filename>" + c.target + "</filename></action>");
        Prepare();
        Run run;
        JobQueueStep queue = Queue(run);
        ASSERT_TRUE(queue.RunPendingHotFolderJob());
        EXPECT_EQ(run.claimed.job.folder.outputAction, c.outputAction);
        m_end.FinishHotFolderJob(5, true);
        const std::string log = ReadBytes(m_hot / "out-Hot" / "t.log");
        if (c.logHolds)
        {
            EXPECT_NE(log.find(c.logHolds), std::string::npos) << log;
        }
        m_state.inProgress = InProgressContainer();
    }
}

} // namespace
