/*
 * Tests the waits for a ticket's input files and for data files, using a manual clock so that long
 * time-outs pass without sleeping. The ticket test marks a ticket as waiting, polls
 * CheckTicketInputs while the clock advances, and then examines the shared HotFolderState, the
 * moved ticket and the written log. The data file test calls CheckDataFiles once per case with a
 * start time set back by the wanted amount. A separate test covers the base name that a job takes
 * from its input list.
 */
#include "FileCompleteness.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "JobReport.h"
#include "ManualScanClock.h"
#include "OutputNames.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "TicketWaits.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

// Returns the whole content unchanged. A file that cannot be opened gives an empty string, so a
// missing log shows up as a failed search rather than a crash.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TicketWaitsTest : public ::testing::Test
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
        m_hot = m_root.FsPath() / "Tickets";
        fs::create_directories(m_hot / "out-Tickets");
        HotFolderData folder;
        folder.path = wxString::FromUTF8(m_hot.string() + "/");
        folder.name = "Tickets";
        folder.xmlControl = true;
        folder.active = true;
        // One folder and one collection are added, so both have index 0, the folder index the
        // tests pass to CheckTicketInputs.
        m_state.folders.Add(folder);
        m_state.multHots.Add(MultHot());
        m_state.settings.renameOutput = false;
    }

    wxString Path(const std::string& name) const
    {
        return wxString::FromUTF8((m_hot / name).string());
    }

    std::unique_ptr<XDataFile> Ticket(const std::string& name, const std::string& body)
    {
        // The temporary stream closes the file at the end of this statement, before XDataFile
        // reads it.
        std::ofstream(m_hot / name)
            << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
        return std::make_unique<XDataFile>(Path(name), false);
    }

    TempFolder m_root;
    fs::path m_hot;
    // Members are constructed in the order of their declaration, and the later ones are handed the
    // earlier ones. Moving the state, the clock or the report below its users would pass on
    // objects that are not constructed yet.
    HotFolderState m_state;
    ManualScanClock m_clock;
    FileCompleteness m_completeness{m_clock};
    // The hooks are built by a lambda that is called on the spot. They give a fixed time text and
    // swallow failure messages.
    JobReport m_report{[]
                       {
                           JobReportHooks hooks;
                           hooks.timeText = [] { return wxString("NOW"); };
                           hooks.reportFailure = [](const wxString&) {};
                           return hooks;
                       }()};
    HotJobEnd m_end{m_state, m_report, JobEndServices()};
    TicketWaits m_waits{m_state, m_report, m_end, m_completeness, m_clock, 5};
};

TEST_F(TicketWaitsTest, MissingFilesText)
{
    wxArrayString missing;
    missing.Add("/a b.pdf");
    missing.Add("/c.pdf");
    // A name with a space is listed without quotes, and a null list gives the introduction alone.
    EXPECT_EQ(MakeMissingFilesText(&missing), "Input files not found: /a b.pdf, /c.pdf");
    EXPECT_EQ(MakeMissingFilesText(nullptr), "Input files not found: ");
}

// A ticket times out at the first look more than its time-out after it was
// first found, and fails into an error job: the report names what is
// missing, the ticket goes into the output folder, the wait ends.
TEST_F(TicketWaitsTest, TicketsTimeOutByTheirOwnValueOrThirtySeconds)
{
    struct Case
    {
        const char* what;
        std::string body;
        int kind;
        int multiFiles;
        int64_t failsAfter; // ms after the first look; -1: never
        const char* reportHolds;
    };
    // Looks come every 500 ms. The look at 30500 must still wait and the one at 31000 fail, as
    // happens when elapsed time is cut to whole seconds and 31 is the first value above 30. In the
    // same way a time-out of 5 fails at 6000. The spaces around that 5 must not matter.
    const Case cases[] = {
        {"missing input, default time-out",
         "<inputfiles><file><filename>in/a.pdf</filename></file></inputfiles>", JobOfFolder, 0,
         31000, "in/a.pdf"},
        {"the ticket's own time-out",
         "<inputfiles><file><filename>in/a.pdf</filename></file><timeout> 5 </timeout>"
         "</inputfiles>",
         JobOfFolder, 0, 6000, "in/a.pdf"},
        {"inputs all there: still failed once the time is up",
         "<inputfiles><file><filename>here.pdf</filename></file></inputfiles>", JobOfFolder, 0,
         31000, "Input files not found: <"},
        {"a collection of several files waits on", "", JobOfMultiInput, 2, -1, nullptr},
        {"a ticket that asks to be kept never times out", "<preservexml/>", JobOfFolder, 0, -1,
         nullptr},
    };
    std::ofstream(m_hot / "here.pdf") << "%PDF\n%%EOF\n";
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has its own ticket name, so a log or a moved ticket from an earlier case
        // cannot satisfy the checks.
        const std::string name = "t" + std::to_string(index++) + ".xml";
        auto ticket = Ticket(name, c.body);
        // The collection belongs to the shared state, so it is emptied before each case. The paths
        // added next have no files behind them; the case depends on their number.
        m_state.multHots[0].Reset();
        for (int i = 0; i < c.multiFiles; ++i)
            m_state.multHots[0].AddPath(Path("m" + std::to_string(i) + ".pdf"));
        // Not waiting yet: nothing happens.
        EXPECT_FALSE(m_waits.CheckTicketInputs(0, *ticket, Path(name), c.kind));
        // Marking records the clock's current time as the first find, so `start`, read before the
        // clock moves, is the moment the time-out counts from.
        m_state.waitXml.MarkWaitXml(Path(name), m_clock);
        const int64_t start = m_clock.Now().GetValue();
        int64_t failedAt = -1;
        // The span is four times the default time-out, and the first look comes at 0 ms. A
        // failedAt that stays -1 means no failure within these two minutes.
        while (m_clock.Now().GetValue() - start <= 120000)
        {
            if (m_waits.CheckTicketInputs(0, *ticket, Path(name), c.kind))
            {
                failedAt = m_clock.Now().GetValue() - start;
                break;
            }
            m_clock.Advance(500);
        }
        EXPECT_EQ(failedAt, c.failsAfter);
        if (c.failsAfter < 0)
        {
            EXPECT_TRUE(fs::exists(m_hot / name));
            // A ticket that never failed keeps its wait entry, so it is removed by hand before the
            // next case uses the same state.
            m_state.waitXml.RemoveWaitXml(Path(name));
            continue;
        }
        EXPECT_FALSE(fs::exists(m_hot / name));
        EXPECT_TRUE(fs::exists(m_hot / "out-Tickets" / name));
        // An invalid time is the list's answer for a ticket it does not hold, so this shows that
        // the wait has ended.
        EXPECT_FALSE(m_state.waitXml.GetWaitXmlTime(Path(name)).IsValid());
        EXPECT_FALSE(m_state.inProgress.IsInProgress(Path(name)));
        EXPECT_FALSE(m_report.IsRunning());
        // Cuts off the four characters of `.xml`: the log for t0.xml is out-Tickets/t0.log.
        const std::string base = name.substr(0, name.size() - 4);
        const std::string log = ReadBytes(m_hot / "out-Tickets" / (base + ".log"));
        EXPECT_NE(log.find("Input files not found"), std::string::npos) << log;
        if (std::string(c.reportHolds).find("in/") == 0)
        {
            // The ticket gives its input relative to the hot folder, but the log must show the
            // full path.
            EXPECT_NE(log.find((m_hot / c.reportHolds).string()), std::string::npos) << log;
        }
        EXPECT_NE(log.find("No output was produced."), std::string::npos) << log;
        // The input that did arrive stays where it is.
        EXPECT_TRUE(fs::exists(m_hot / "here.pdf"));
    }
}

TEST_F(TicketWaitsTest, DataFileWaits)
{
    std::ofstream(m_hot / "data.csv") << "a;b\n";
    auto ticket = Ticket("t.xml", "<inputfiles><timeout>10</timeout></inputfiles>");
    // The element is never closed, so the root's end tag does not match it and the document is not
    // well-formed XML.
    auto broken = Ticket("b.xml", "<unclosed>");
    struct Case
    {
        const char* what;
        const char* file;
        bool ticketFolder;
        XDataFile* ticket;
        bool startValid;
        int64_t elapsed;
        DataFileVerdict verdict;
    };
    // The wait ends as soon as the time-out is reached: 29999 ms still waits and 30000 goes ahead.
    // With the ticket's value of 10 seconds the same step lies between 9999 and 10000. Without a
    // readable ticket or a valid start there is nothing to count from, so the job goes ahead at
    // once.
    const Case cases[] = {
        {"found and complete", "data.csv", false, nullptr, true, 0, DataFileVerdict::Ready},
        {"missing, within thirty seconds", "none.csv", false, nullptr, true, 29999,
         DataFileVerdict::Waiting},
        {"missing, thirty seconds on", "none.csv", false, nullptr, true, 30000,
         DataFileVerdict::GoAhead},
        {"missing, within the ticket's time-out", "none.csv", true, ticket.get(), true, 9999,
         DataFileVerdict::Waiting},
        {"missing, the ticket's time-out is up", "none.csv", true, ticket.get(), true, 10000,
         DataFileVerdict::GoAhead},
        {"missing, unreadable ticket", "none.csv", true, broken.get(), true, 0,
         DataFileVerdict::GoAhead},
        {"missing, no wait start", "none.csv", true, ticket.get(), false, 0,
         DataFileVerdict::GoAhead},
    };
    // The data file has been quiet long enough to count as complete.
    m_completeness.IsComplete(Path("data.csv"));
    // The look just before this starts the quiet time, so advancing by the full span is enough.
    // The clock then stands still, and data.csv stays complete for every case.
    m_clock.Advance(FileCompleteness::StableMilliseconds);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The clock is not moved between cases; the start is set back instead, by 29999 ms for
        // instance.
        const ScanTime start(m_clock.Now().GetValue() - c.elapsed);
        wxArrayString missing;
        EXPECT_EQ(CheckDataFiles(wxArrayString(1, Path(c.file)), c.ticketFolder, c.ticket,
                                 c.startValid ? start : ScanTime(), m_clock, m_completeness,
                                 missing),
                  c.verdict);
        // The list is filled when the job goes ahead without its file as well as while it waits;
        // it is empty only for Ready.
        EXPECT_EQ(missing.empty(), c.verdict == DataFileVerdict::Ready);
    }
}

TEST(JobBaseName, FirstControlFileOrFirstInput)
{
    HotFolderData folder;
    PoleInputFile inputs;
    EXPECT_EQ(GetJobBaseName(folder, inputs), "");
    inputs.Add(InputFile("/h/a.b.pdf", 0, -1));
    inputs.Add(InputFile("/h/order.XML", 0, -1));
    // Only the last extension is cut, so a.b.pdf gives a.b. With ticket control on, order.XML wins
    // although it comes second, and its upper-case extension still counts.
    EXPECT_EQ(GetJobBaseName(folder, inputs), "a.b");
    folder.xmlControl = true;
    EXPECT_EQ(GetJobBaseName(folder, inputs), "order");
}
} // namespace
