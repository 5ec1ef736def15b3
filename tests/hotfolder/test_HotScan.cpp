#include "DroppedFolders.h"
#include "FileCompleteness.h"
#include "FileLock.h"
#include "FolderLocks.h"
#include "FolderStep.h"
#include "FolderWatch.h"
#include "HotFolderOptions.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotScan.h"
#include "HotScanThread.h"
#include "InputFiles.h"
#include "JobQueueStep.h"
#include "JobReport.h"
#include "ManualScanClock.h"
#include "NamedMutex.h"
#include "PrivateMount.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "TicketWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

void WriteScanPdf(const fs::path& path)
{
    std::ofstream(path) << "%PDF-1.4\n%%EOF\n";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets the modification time `secondsAhead` from now: later than the file's
// birth, so it is the file's arrival time and the order of arrival is the
// test's, not the file system's clock granularity.
void SetArrival(const fs::path& path, int secondsAhead)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += secondsAhead;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

wxString W(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

class HotScanTest : public ::testing::Test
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

    // A hot folder with its template, output and multi-input folders,
    // entered into the shared state.
    fs::path AddFolder(const std::string& name, bool tickets = false)
    {
        const fs::path hot = m_root.FsPath() / name;
        fs::create_directories(hot / ("out-" + name));
        fs::create_directories(hot / ("m-in-" + name));
        fs::create_directories(hot / "template");
        std::ofstream(hot / "template" / (name + ".vlx")) << "a template";
        HotFolderData folder;
        folder.path = W(hot) + "/";
        folder.name = wxString::FromUTF8(name);
        folder.xmlControl = tickets;
        folder.active = true;
        folder.variableData = HotFolderData::VariableDataNo;
        m_state.folders.Add(folder);
        m_state.multHots.Add(MultHot());
        m_state.settings.renameOutput = true;
        return hot;
    }

    void WriteTicket(const fs::path& path, const std::string& body)
    {
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body
                            << "</vorlex-radozur>\n";
    }

    static JobReportHooks QuietHooks()
    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        hooks.reportFailure = [](const wxString&) {};
        return hooks;
    }

    TempFolder m_root;
    HotFolderState m_state;
    ManualScanClock m_clock;
    JobReport m_report{QuietHooks()};
};

// --- The candidate times --------------------------------------------------

class CandidateTest : public HotScanTest
{
protected:
    // The candidate after two looks two and a half seconds apart on the
    // test clock, as two scan cycles would see the folder.
    bool Oldest(const fs::path& folder, const std::string& pattern, wxVDateTime& time)
    {
        FindOldestInputFile(time, W(folder), wxString::FromUTF8(pattern), m_lister, m_completeness);
        m_clock.Advance(2500);
        return FindOldestInputFile(time, W(folder), wxString::FromUTF8(pattern), m_lister,
                                   m_completeness);
    }
    bool Ticket(const fs::path& folder, wxVDateTime& time)
    {
        FindControlFileCandidate(time, W(folder), m_lister, m_completeness, m_state.tickets);
        m_clock.Advance(2500);
        return FindControlFileCandidate(time, W(folder), m_lister, m_completeness,
                                        m_state.tickets);
    }

    FileCompleteness m_completeness{m_clock};
    FolderLister m_lister;
};

TEST_F(CandidateTest, OnlyUsableInputsGiveACandidateAndTheOldestCounts)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> files; // arriving in this order
        bool found;
        int expectedIndex; // the file whose arrival is the candidate's time
    };
    const Case cases[] = {
        {"an empty folder", {}, false, -1},
        {"a hidden file", {".hidden.pdf"}, false, -1},
        {"a TMP file", {"copying.tmp"}, false, -1},
        {"a name Windows may not hold", {"a?b.pdf"}, false, -1},
        {"not an input type", {"notes.txt"}, false, -1},
        {"the oldest of three", {"b.pdf", "c.jpg", "a.pdf"}, true, 0},
        {"left-aside files do not count as oldest", {".h.pdf", "x.tmp", "y.pdf"}, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::vector<wxVDateTime> arrivals;
        for (std::size_t i = 0; i < c.files.size(); ++i)
        {
            const fs::path path = folder.FsPath() / c.files[i];
            WriteScanPdf(path);
            SetArrival(path, 100 + 100 * static_cast<int>(i));
            arrivals.push_back(GetArrivalTime(W(path)));
        }
        wxVDateTime time;
        ASSERT_EQ(Oldest(folder.FsPath(), "*.*", time), c.found);
        if (c.found)
        {
            EXPECT_EQ(time.GetValue(), arrivals[static_cast<std::size_t>(c.expectedIndex)].GetValue());
        }
    }
}

// A file still being written gives no candidate; the first look after its
// writer closed it and it stayed unchanged does.
TEST_F(CandidateTest, AFileHeldOpenByItsWriterGivesNoCandidateUntilClosed)
{
    TempFolder folder;
    const fs::path path = folder.FsPath() / "big.pdf";
    const int writer = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "%PDF-1.4\n%%EOF\n", 15), 15);
    wxVDateTime time;
    EXPECT_FALSE(Oldest(folder.FsPath(), "*.*", time));
    EXPECT_FALSE(Oldest(folder.FsPath(), "*.*", time));
    ::close(writer);
    EXPECT_TRUE(Oldest(folder.FsPath(), "*.*", time));
}

TEST_F(CandidateTest, AControlFileCountsByItsOwnArrivalOrByTheInputItWouldTake)
{
    struct Case
    {
        const char* what;
        std::string ticket; // body; "DOCTYPE" writes a refused file
        std::vector<std::string> inputs;
        bool found;
        const char* timeOf; // "ticket" or the input whose arrival counts
    };
    const Case cases[] = {
        {"an input list, inputs still missing",
         "<inputfiles><file><filename>later.pdf</filename></file></inputfiles>",
         {},
         true,
         "ticket"},
        {"no list: the input of the ticket's name",
         "<outputfile></outputfile>",
         {"other.pdf", "t.pdf"},
         true,
         "t.pdf"},
        {"no list and no input of that name", "<outputfile></outputfile>", {"other.pdf"}, false, ""},
        {"any input name: the oldest input", "<anyinputname/>", {"x.pdf", "y.pdf"}, true, "x.pdf"},
        {"a control file that does not parse", "<unclosed>", {"t.pdf"}, false, ""},
        {"a document type declaration", "DOCTYPE", {"t.pdf"}, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path ticket = folder.FsPath() / "t.xml";
        if (c.ticket == "DOCTYPE")
            std::ofstream(ticket) << "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"e\">]>\n"
                                     "<vorlex-radozur/>\n";
        else
            WriteTicket(ticket, c.ticket);
        SetArrival(ticket, 50);
        int ahead = 100;
        for (const std::string& input : c.inputs)
        {
            WriteScanPdf(folder.FsPath() / input);
            SetArrival(folder.FsPath() / input, ahead);
            ahead += 100;
        }
        wxVDateTime time;
        ASSERT_EQ(Ticket(folder.FsPath(), time), c.found);
        if (!c.found)
            continue;
        const fs::path expected = std::string(c.timeOf) == "ticket" ? ticket : folder.FsPath() / c.timeOf;
        EXPECT_EQ(time.GetValue(), GetArrivalTime(W(expected)).GetValue());
    }
}

// --- One scan cycle ----------------------------------------------------------

class ScanCycleTest : public HotScanTest
{
protected:
    // Cycles on the test clock, one poll apart, until one takes effect.
    bool CycleUntilPending(int cycles = 10)
    {
        for (int i = 0; i < cycles; ++i)
        {
            if (m_cycle.RunScanCycle())
                return true;
            m_clock.Advance(3000);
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

    FileCompleteness m_completeness{m_clock};
    FolderLister m_lister;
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
    std::vector<int> m_statuses;
    std::vector<wxString> m_refused; // folders mayScan said no to
    std::vector<wxString> m_lockedOut;
    HotScanCycle m_cycle{m_state, m_step, m_completeness, m_lister, m_report, [this]
                         {
                             ScanCycleHooks hooks;
                             hooks.hasController = [] { return true; };
                             hooks.setStatus = [this](int status) { m_statuses.push_back(status); };
                             hooks.mayScan = [this](const wxString& path)
                             {
                                 for (const wxString& out : m_lockedOut)
                                     if (out == path)
                                         return false;
                                 return true;
                             };
                             return hooks;
                         }()};
};

// The folder whose oldest waiting file arrived first is processed first,
// whatever its place in the list; a locked-out folder is not looked at.
TEST_F(ScanCycleTest, TheOldestWaitingJobGoesFirstWhateverTheListOrder)
{
    const fs::path first = AddFolder("First");
    const fs::path second = AddFolder("Second");
    WriteScanPdf(first / "new.pdf");
    SetArrival(first / "new.pdf", 200);
    WriteScanPdf(second / "old.pdf");
    SetArrival(second / "old.pdf", 100);
    ASSERT_TRUE(CycleUntilPending());
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{W(second / "old.pdf")}));

    // While the job waits for the queue step nothing else is scanned.
    m_statuses.clear();
    EXPECT_FALSE(CycleUntilPending(3));
    EXPECT_TRUE(m_statuses.empty());

    m_state.jobPending = false;
    m_state.inProgress.MarkInProgress(W(second / "old.pdf"));
    m_lockedOut.push_back(m_state.folders[0].path);
    EXPECT_FALSE(CycleUntilPending(3));
    m_lockedOut.clear();
    ASSERT_TRUE(CycleUntilPending());
    EXPECT_EQ(PendingPaths(), (std::vector<wxString>{W(first / "new.pdf")}));
}

TEST_F(ScanCycleTest, NothingHappensWhileSuspendedOrWhileAJobReportRuns)
{
    const fs::path hot = AddFolder("Hot");
    WriteScanPdf(hot / "a.pdf");
    SuspendHotFolders();
    EXPECT_FALSE(CycleUntilPending(4));
    ResumeHotFolders();
    // Not even the status light was set while suspended.
    EXPECT_TRUE(m_statuses.empty());

    PendingJob job;
    job.outputFolder = W(hot / "out-Hot") + "/";
    job.logFile = job.outputFolder + "other.log";
    job.folder = m_state.folders[0];
    job.inputs.Add(InputFile(W(hot / "other.pdf"), InputFile::MoveAfterJob, InputFile::NoPageGroup));
    wxArrayString inputs;
    inputs.Add(W(hot / "other.pdf"));
    ASSERT_TRUE(m_report.StartJobReport(inputs, wxString(), job, false, 5, false));
    EXPECT_FALSE(CycleUntilPending(4));
    EXPECT_TRUE(m_statuses.empty());
    m_report.SetStopped();
    ASSERT_TRUE(CycleUntilPending());
    EXPECT_EQ(m_statuses.front(), HotFolderState::StatusReady);
}

// A control file that cannot be read gives no candidate in the time pass,
// yet the walk still steps its folder, which fails it into an error job.
TEST_F(ScanCycleTest, AnUnreadableControlFileIsStillStepped)
{
    const fs::path hot = AddFolder("Hot", true);
    WriteTicket(hot / "bad.xml", "<unclosed>");
    WriteScanPdf(hot / "bad.pdf");
    for (int i = 0; i < 30 && fs::exists(hot / "bad.xml"); ++i)
    {
        m_cycle.RunScanCycle();
        m_clock.Advance(3000);
    }
    EXPECT_FALSE(fs::exists(hot / "bad.xml"));
    EXPECT_TRUE(fs::exists(hot / "out-Hot" / "bad.xml"));
    EXPECT_FALSE(m_state.jobPending);
}

// Tickets dropped together, each listing its own input: once the first has
// been taken, every later one is taken in the very next cycle, as the quiet
// time of all of them and of their inputs ran from the drop. (Were only the
// leading ticket looked at, each would wait out the quiet time anew, two
// polls a job.)
TEST_F(ScanCycleTest, TicketsDroppedTogetherFollowEachOtherWithoutNewWaits)
{
    const fs::path hot = AddFolder("Hot", true);
    const std::vector<std::string> names = {"t0", "t1", "t2", "t3"};
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        WriteScanPdf(hot / (names[i] + ".pdf"));
        WriteTicket(hot / (names[i] + ".xml"),
                    "<inputfiles><file><filename>" + names[i] + ".pdf</filename></file></inputfiles>");
        SetArrival(hot / (names[i] + ".pdf"), 100 + static_cast<int>(i));
        SetArrival(hot / (names[i] + ".xml"), 100 + static_cast<int>(i));
    }
    ASSERT_TRUE(CycleUntilPending());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        if (i > 0)
        {
            ASSERT_TRUE(m_cycle.RunScanCycle()) << "taken without another poll";
        }
        EXPECT_EQ(PendingPaths(), (std::vector<wxString>{W(hot / (names[i] + ".xml")),
                                                          W(hot / (names[i] + ".pdf"))}));
        // The job ends: its ticket and input leave the folder.
        fs::remove(hot / (names[i] + ".pdf"));
        fs::remove(hot / (names[i] + ".xml"));
        m_state.jobPending = false;
    }
}

// A job that cannot start (here its journal cannot be written) is held
// back: the cycle goes on with the other folders, the held file waits for
// its tries on the back-off, one line says so, and after the tenth try the
// job fails into the output folder with a report that says why. Once the
// fault is gone before that, the next try runs the job.
TEST_F(ScanCycleTest, AFileHeldBackStopsNoOtherFolderAndIsTriedOnTheBackOff)
{
    enum class Fault
    {
        Mended,      // mended after 30 s
        NeverMended, // the job fails after its tries
        NoRoomToEnd, // nor can it be failed, until the output folder has room
    };
    for (const Fault fault : {Fault::Mended, Fault::NeverMended, Fault::NoRoomToEnd})
    {
        const bool mended = fault == Fault::Mended;
        SCOPED_TRACE(mended ? "mended after 30 s"
                            : fault == Fault::NeverMended ? "never mended" : "no room to end it");
        m_state.folders.Clear();
        m_state.multHots.Clear();
        m_state.heldBack = HeldBack();
        m_notices.clear();
        fs::remove_all(m_root.FsPath() / "Held");
        fs::remove_all(m_root.FsPath() / "Free");
        const fs::path held = AddFolder("Held");
        const fs::path free = AddFolder("Free");
        // A file where the folder's private folder would be: no journal.
        std::ofstream(held / ".vlx-hotfolder") << "in the way";
        WriteScanPdf(held / "stuck.pdf");
        SetArrival(held / "stuck.pdf", 100);
        std::vector<std::string> ran;
        JobQueueStep queue(
            m_state, m_report, m_end, 5,
            [&](const ClaimedJob& claimed, wxArrayString&)
            {
                ran.push_back(wxFileName(claimed.job.inputs[0].path).GetFullName().utf8_string());
                m_end.FinishHotFolderJob(5, false);
            },
            std::function<void()>(), &m_clock);
        const auto cycle = [&]
        {
            if (m_cycle.RunScanCycle())
                queue.RunPendingHotFolderJob();
        };
        // The first try fails; the other folder's file is done meanwhile.
        for (int i = 0; i < 4 && m_notices.empty(); ++i)
        {
            cycle();
            m_clock.Advance(1000);
        }
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_EQ(m_notices[0],
                  "job held back: " + (held / "stuck.pdf").string() +
                      ": its job journal cannot be written in " + (held / ".vlx-hotfolder/").string() +
                      " (Not a directory); next try in 5 s");
        WriteScanPdf(free / "other.pdf");
        for (int i = 0; i < 6 && ran.empty(); ++i)
        {
            cycle();
            m_clock.Advance(1000);
        }
        EXPECT_EQ(ran, std::vector<std::string>{"other.pdf"});
        EXPECT_TRUE(fs::exists(held / "stuck.pdf"));
        EXPECT_FALSE(m_state.inProgress.IsInProgress(W(held / "stuck.pdf")));

        // Thirty seconds on the clock: tries at 5 and 15 s, no new line.
        for (int i = 0; i < 24; ++i)
        {
            cycle();
            m_clock.Advance(1000);
        }
        EXPECT_EQ(m_state.heldBack.TriesOf(W(held / "stuck.pdf")), 3);
        // The held line and the other job's end.
        ASSERT_EQ(m_notices.size(), 2u);
        EXPECT_EQ(m_notices[1].rfind("job done: " + (free / "other.pdf").string() + "; report: ", 0), 0u)
            << m_notices[1];
        if (mended)
        {
            fs::remove(held / ".vlx-hotfolder");
            // The next try comes within one back-off step.
            for (int i = 0; i < 60 && ran.size() < 2; ++i)
            {
                cycle();
                m_clock.Advance(1000);
            }
            EXPECT_EQ(ran, (std::vector<std::string>{"other.pdf", "stuck.pdf"}));
            EXPECT_FALSE(m_state.heldBack.IsKnown(W(held / "stuck.pdf")));
            continue;
        }
        // An output folder without room: the job cannot even be failed.
        std::string why;
        if (fault == Fault::NoRoomToEnd)
        {
            if (!privatemount::MountSmall((held / "out-Held").string(), 256 * 1024, why))
            {
                std::cout << "[ skipped case ] " << why << "\n";
                continue;
            }
            privatemount::Fill((held / "out-Held").string(), "filler");
        }
        // Never mended: after the tenth try, 25 minutes on, the job fails.
        for (int i = 0; i < 30 * 60 / 5 && fs::exists(held / "stuck.pdf"); ++i)
        {
            cycle();
            m_clock.Advance(5000);
        }
        if (fault == Fault::NoRoomToEnd)
        {
            // Its input stays, held back, and a line says so.
            EXPECT_TRUE(fs::exists(held / "stuck.pdf"));
            EXPECT_TRUE(m_state.heldBack.IsKnown(W(held / "stuck.pdf")));
            ASSERT_EQ(m_notices.size(), 3u);
            EXPECT_EQ(m_notices[2],
                      "job held back: " + (held / "stuck.pdf").string() +
                          ": it could not start and cannot be ended either: its report cannot be "
                          "written in " +
                          (held / "out-Held").string() +
                          " (No space left on device); its input files stay where they are; next "
                          "try in 300 s");
            // Room again: at the next try the job fails into the output
            // folder.
            fs::remove(held / "out-Held" / "filler");
            for (int i = 0; i < 70 && fs::exists(held / "stuck.pdf"); ++i)
            {
                cycle();
                m_clock.Advance(5000);
            }
        }
        EXPECT_FALSE(fs::exists(held / "stuck.pdf"));
        EXPECT_EQ(ReadAll(held / "out-Held" / "stuck.pdf"), "%PDF-1.4\n%%EOF\n");
        const std::string log = ReadAll(held / "out-Held" / "stuck.log");
        EXPECT_NE(log.find("The job could not start in 10 tries over 25 minutes (its job journal "
                           "cannot be written"),
                  std::string::npos)
            << log;
        EXPECT_EQ(ran, std::vector<std::string>{"other.pdf"});
        ASSERT_FALSE(m_notices.empty());
        EXPECT_EQ(m_notices.back().rfind("job failed: " + (held / "stuck.pdf").string() +
                                             ": it could not start in ",
                                         0),
                  0u)
            << m_notices.back();
        EXPECT_EQ(m_notices.size(), fault == Fault::NoRoomToEnd ? 4u : 3u);
        if (fault == Fault::NoRoomToEnd)
            privatemount::Unmount((held / "out-Held").string());
    }
}

// A folder dropped into a hot folder is never taken: one line and one report
// beside the outputs, the folder left as it is, nothing more while it stays
// (files put into it included); a folder put in its place is told again.
// The hot folder's own folders, hidden ones and its output-action target
// are never told, nor the folders of a hot folder the scan may not look at.
TEST_F(ScanCycleTest, AFolderDroppedInIsToldOnceUntilItChanges)
{
    const fs::path hot = AddFolder("Hot");
    const fs::path other = AddFolder("Other");
    m_state.folders[0].outputAction = HotFolderData::ActionMove;
    m_state.folders[0].actionTarget = W(hot / "done") + "/";
    fs::create_directories(hot / "done");
    fs::create_directories(hot / "scans");
    fs::create_directories(hot / ".hidden");
    fs::create_directories(other / "elsewhere");
    DroppedFolders dropped;
    const auto tell = [&]
    {
        dropped.TellNew(m_state, m_report, m_end, 5,
                        [&](const wxString& path) { return path == W(hot) + "/"; });
    };
    tell();
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "folder not taken: " + (hot / "scans").string() +
                                ": folders are not taken; report: " + (hot / "out-Hot" / "scans.log").string());
    const std::string log = ReadAll(hot / "out-Hot" / "scans.log");
    EXPECT_NE(log.find("The folder " + (hot / "scans").string() +
                       " was dropped into the hot folder: folders are not taken as jobs."),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_directory(hot / "scans"));
    EXPECT_FALSE(m_report.IsRunning());
    for (int i = 0; i < 3; ++i)
        tell();
    EXPECT_EQ(m_notices.size(), 1u);

    std::ofstream(hot / "scans" / "a.pdf") << "%PDF-1.4\n%%EOF\n";
    fs::last_write_time(hot / "scans", fs::last_write_time(hot / "scans") + std::chrono::seconds(2));
    tell();
    EXPECT_EQ(m_notices.size(), 1u);

    // Another folder of that name.
    fs::rename(hot / "scans", m_root.FsPath() / "old-scans");
    fs::create_directories(hot / "scans");
    std::ofstream(hot / "scans" / "a.pdf") << "%PDF-1.4\n%%EOF\n";
    tell();
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_EQ(m_notices[1], "folder not taken: " + (hot / "scans").string() +
                                ": folders are not taken; report: " + (hot / "out-Hot" / "scans-2.log").string());
    EXPECT_EQ(ReadAll(hot / "scans" / "a.pdf"), "%PDF-1.4\n%%EOF\n");
    EXPECT_EQ(DroppedFolders::ForeignFolders(W(hot), "Hot"), (std::vector<std::string>{"done", "scans"}));
}

// --- The folder locks ---------------------------------------------------------

TEST(FolderLocksTest, AFolderLockedElsewhereIsSkippedUntilItIsFree)
{
    TempFolder root;
    const wxString folder = root.Path() + "/Hot/";
    fs::create_directories(root.FsPath() / "Hot");
    FolderLocks locks;
    bool taken = false;
    EXPECT_EQ(locks.Acquire(root.Path() + "/Gone/", taken), FolderLockState::Missing);
    EXPECT_FALSE(locks.MayScan(root.Path() + "/Gone/"));

    // Another process's lock is a lock on another open of the file.
    ASSERT_EQ(locks.Acquire(folder, taken), FolderLockState::Held);
    EXPECT_TRUE(taken);
    EXPECT_EQ(FileLock::TryExclusive(HotFolderLockFile(folder)).GetStatus(), FileLock::Status::Busy);
    EXPECT_EQ(locks.Acquire(folder, taken), FolderLockState::Held);
    EXPECT_FALSE(taken) << "a held lock is not taken twice";
    locks.KeepOnly(std::vector<wxString>());
    FileLock other = FileLock::TryExclusive(HotFolderLockFile(folder));
    ASSERT_TRUE(other.IsLocked());

    EXPECT_EQ(locks.Acquire(folder, taken), FolderLockState::Busy);
    EXPECT_FALSE(locks.MayScan(folder));
    other.Release();
    EXPECT_EQ(locks.Acquire(folder, taken), FolderLockState::Held);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(locks.MayScan(folder));
}

TEST(SettingsFileWatchTest, EachChangeIsSeenOnce)
{
    TempFolder root;
    const fs::path file = root.FsPath() / "Vorlex.settings";
    SettingsFileWatch watch(W(file));
    EXPECT_FALSE(watch.Changed());
    std::ofstream(file) << "[Hotfolder]\n";
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    // Replaced whole, as the settings store writes it.
    std::ofstream(root.FsPath() / "next") << "[Hotfolder]\n";
    fs::rename(root.FsPath() / "next", file);
    EXPECT_TRUE(watch.Changed());
    fs::remove(file);
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
}

// --- The scan thread, driven by ticks ------------------------------------------

// What the thread handed on, guarded for the test thread to read.
struct Recorder
{
    std::mutex mutex;
    std::vector<std::vector<wxString>> jobs;
    std::vector<wxString> recovered;
    std::vector<wxString> notices;
    int reloads = 0;

    template <typename T> T Read(T Recorder::*member)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return this->*member;
    }
    bool Noticed(const wxString& part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const wxString& line : notices)
            if (line.Contains(part))
                return true;
        return false;
    }
};

class ScanThreadTest : public HotScanTest
{
protected:
    HotScanServices Services()
    {
        HotScanServices services;
        services.watchFolders = false;
        services.hasController = [] { return true; };
        services.settingsLocked = [this] { return m_settingsLocked.load(); };
        services.notice = [this](const wxString& line)
        {
            std::lock_guard<std::mutex> lock(m_rec.mutex);
            m_rec.notices.push_back(line);
        };
        services.recoverFolder = [this](const wxString& path)
        {
            std::lock_guard<std::mutex> lock(m_rec.mutex);
            m_rec.recovered.push_back(path);
        };
        services.reload = [this]
        {
            std::lock_guard<std::mutex> lock(m_rec.mutex);
            ++m_rec.reloads;
        };
        // The job run stands in: it records the inputs and ends the job as
        // done, so its inputs move into the output folder.
        services.makeRunner = [this](const ScanThreadContext& context) -> JobQueueStep::JobRunner
        {
            HotJobEnd* end = &context.end;
            const int threadId = context.threadId;
            return [this, end, threadId](const ClaimedJob& claimed, wxArrayString&)
            {
                std::vector<wxString> inputs;
                for (const InputFile& input : claimed.expanded)
                    inputs.push_back(input.path);
                {
                    std::lock_guard<std::mutex> lock(m_rec.mutex);
                    m_rec.jobs.push_back(inputs);
                }
                end->FinishHotFolderJob(threadId, false);
            };
        };
        return services;
    }

    void Start(HotScanServices services)
    {
        m_thread = std::make_unique<HotScanThread>(m_state, m_report, m_clock, std::move(services), true);
        m_thread->Start();
        ASSERT_TRUE(m_thread->Wake().WaitUntilWaiting(1));
    }

    // One poll: the clock moves on while the thread waits, then the wait
    // ends and the test waits until the thread waits again.
    void Poll()
    {
        ScanWake& wake = m_thread->Wake();
        const uint64_t before = wake.WaitCount();
        m_clock.Advance(ScanWake::PollMilliseconds);
        wake.Tick();
        ASSERT_TRUE(wake.WaitUntilWaiting(before + 1));
    }
    // Polls until a job was run (at most `polls`); the jobs run so far.
    std::size_t PollUntilJobs(std::size_t count, int polls = 10)
    {
        for (int i = 0; i < polls && m_rec.Read(&Recorder::jobs).size() < count; ++i)
            Poll();
        return m_rec.Read(&Recorder::jobs).size();
    }

    void TearDown() override
    {
        if (m_thread)
        {
            m_thread->RequestStop();
            m_thread->Join();
        }
    }

    Recorder m_rec;
    std::atomic<bool> m_settingsLocked{false};
    std::unique_ptr<HotScanThread> m_thread;
};

TEST_F(ScanThreadTest, ADroppedFileIsRunOnceAndTheFolderLockIsHeldForTheThreadsLife)
{
    const fs::path hot = AddFolder("Hot");
    Start(Services());
    EXPECT_EQ(m_rec.Read(&Recorder::recovered), (std::vector<wxString>{W(hot) + "/"}));
    EXPECT_EQ(FileLock::TryExclusive(HotFolderLockFile(W(hot))).GetStatus(), FileLock::Status::Busy);
    EXPECT_TRUE(m_rec.Noticed("hot folder " + W(hot) + "/: ready"));

    WriteScanPdf(hot / "flyer.pdf");
    ASSERT_EQ(PollUntilJobs(1), 1u);
    EXPECT_EQ(m_rec.Read(&Recorder::jobs)[0], (std::vector<wxString>{W(hot / "flyer.pdf")}));
    // The job's end treated its input.
    EXPECT_FALSE(fs::exists(hot / "flyer.pdf"));
    // Later polls neither run it again nor recover the folder again.
    for (int i = 0; i < 4; ++i)
        Poll();
    EXPECT_EQ(m_rec.Read(&Recorder::jobs).size(), 1u);
    EXPECT_EQ(m_rec.Read(&Recorder::recovered).size(), 1u);

    // A folder made inactive is let go; active again, its lock is taken and
    // its journal read again.
    {
        std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
        m_state.folders[0].active = false;
    }
    Poll();
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(W(hot))).IsLocked());
    {
        std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
        m_state.folders[0].active = true;
    }
    Poll();
    EXPECT_EQ(FileLock::TryExclusive(HotFolderLockFile(W(hot))).GetStatus(), FileLock::Status::Busy);
    EXPECT_EQ(m_rec.Read(&Recorder::recovered).size(), 2u);

    m_thread->RequestStop();
    m_thread->Join();
    EXPECT_TRUE(m_thread->HasEnded());
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(W(hot))).IsLocked());
}

// Files dropped together are each run exactly once, one job after the
// other: the end of a job asks for the next cycle at once, without a poll.
TEST_F(ScanThreadTest, ManyFilesAreEachRunExactlyOnce)
{
    const fs::path hot = AddFolder("Hot");
    Start(Services());
    const int count = 12;
    for (int i = 0; i < count; ++i)
    {
        WriteScanPdf(hot / ("f" + std::to_string(i) + ".pdf"));
        SetArrival(hot / ("f" + std::to_string(i) + ".pdf"), 100 + i);
    }
    ASSERT_EQ(PollUntilJobs(count, 40), static_cast<std::size_t>(count));
    std::vector<wxString> runs;
    for (const std::vector<wxString>& job : m_rec.Read(&Recorder::jobs))
    {
        ASSERT_EQ(job.size(), 1u);
        runs.push_back(job[0]);
    }
    std::vector<wxString> expected;
    for (int i = 0; i < count; ++i)
        expected.push_back(W(hot / ("f" + std::to_string(i) + ".pdf")));
    EXPECT_EQ(runs, expected) << "in order of arrival, each once";
}

TEST_F(ScanThreadTest, AFolderAnotherProcessWatchesIsLeftToIt)
{
    const fs::path hot = AddFolder("Hot");
    ASSERT_EQ(HotFolderLockFile(W(hot)), W(hot) + "/.vlx-hotfolder/lock");
    fs::create_directories(hot / ".vlx-hotfolder");
    std::ofstream(hot / ".vlx-hotfolder" / "lock");
    FileLock other = FileLock::TryExclusive(HotFolderLockFile(W(hot)));
    ASSERT_TRUE(other.IsLocked());
    WriteScanPdf(hot / "a.pdf");
    Start(Services());
    EXPECT_EQ(PollUntilJobs(1, 4), 0u);
    EXPECT_TRUE(m_rec.Read(&Recorder::recovered).empty());
    EXPECT_TRUE(m_rec.Noticed("another process watches it"));
    EXPECT_TRUE(fs::exists(hot / "a.pdf"));

    other.Release();
    EXPECT_EQ(PollUntilJobs(1), 1u);
    EXPECT_EQ(m_rec.Read(&Recorder::recovered).size(), 1u);
}

TEST_F(ScanThreadTest, NoScanWhileTheSettingsAreOpenAnywhere)
{
    const fs::path hot = AddFolder("Hot");
    m_settingsLocked = true;
    Start(Services());
    WriteScanPdf(hot / "a.pdf");
    EXPECT_EQ(PollUntilJobs(1, 5), 0u);
    EXPECT_TRUE(m_rec.Noticed("paused"));
    m_settingsLocked = false;
    EXPECT_EQ(PollUntilJobs(1), 1u);
}

// A change of the settings file reloads the folder list in the next cycle,
// and only a change does.
TEST_F(ScanThreadTest, TheSettingsFileIsFollowed)
{
    AddFolder("Hot");
    const fs::path settings = m_root.FsPath() / "Vorlex.settings";
    std::ofstream(settings) << "[Main]\n";
    HotScanServices services = Services();
    services.settingsFile = W(settings);
    Start(std::move(services));
    Poll();
    Poll();
    EXPECT_EQ(m_rec.Read(&Recorder::reloads), 0);
    std::ofstream(settings, std::ios::app) << "[Hotfolder]\n";
    Poll();
    EXPECT_EQ(m_rec.Read(&Recorder::reloads), 1);
    Poll();
    EXPECT_EQ(m_rec.Read(&Recorder::reloads), 1);
}

// A stop asked for during a cycle ends the thread after the cycle, without
// the queue step: the prepared job stays prepared.
TEST_F(ScanThreadTest, AStopDuringACycleSkipsTheQueueStep)
{
    for (const bool stopInCycle : {false, true})
    {
        SCOPED_TRACE(stopInCycle ? "stop in the cycle" : "no stop");
        m_state.folders.Clear();
        m_state.multHots.Clear();
        const fs::path hot = AddFolder(stopInCycle ? "Stopped" : "Going");
        WriteScanPdf(hot / "ready.pdf");
        PendingJob& job = m_state.pendingJob;
        job = PendingJob();
        job.folder = m_state.folders[0];
        job.outputFolder = W(hot / ("out-" + job.folder.name.utf8_string())) + "/";
        job.outputFile = job.outputFolder + "ready.pdf";
        job.logFile = job.outputFolder + "ready.log";
        job.templateFile = W(hot / "template" / (job.folder.name.utf8_string() + ".vlx"));
        job.inputs.Add(InputFile(W(hot / "ready.pdf"), InputFile::MoveAfterJob, InputFile::NoPageGroup));
        m_state.jobPending = true;
        HotScanServices services = Services();
        services.hasController = [this, stopInCycle]
        {
            if (stopInCycle)
                m_thread->RequestStop();
            return true;
        };
        m_rec.jobs.clear();
        Start(std::move(services));
        const uint64_t before = m_thread->Wake().WaitCount();
        m_thread->Wake().Tick();
        // With the stop in the cycle the thread ends by itself.
        if (!stopInCycle)
        {
            ASSERT_TRUE(m_thread->Wake().WaitUntilWaiting(before + 1));
            m_thread->RequestStop();
        }
        m_thread->Join();
        EXPECT_TRUE(m_thread->HasEnded());
        EXPECT_EQ(m_rec.jobs.size(), stopInCycle ? 0u : 1u);
        EXPECT_EQ(m_state.jobPending, stopInCycle);
        m_thread.reset();
    }
}

// A file closed after writing in a watched folder ends the poll's wait
// without a tick.
TEST_F(ScanThreadTest, AFileWrittenIntoTheFolderAsksForAScanAtOnce)
{
    const fs::path hot = AddFolder("Hot");
    HotScanServices services = Services();
    services.watchFolders = true;
    // No job may start: the test clock stays still while the thread runs.
    services.hasController = [] { return false; };
    Start(std::move(services));
    const uint64_t before = m_thread->Wake().WaitCount();
    // The watch is set before the first wait: the write is seen.
    std::ofstream(hot / "dropped.pdf") << "%PDF-1.4\n";
    EXPECT_TRUE(m_thread->Wake().WaitUntilWaiting(before + 1));
    const uint64_t next = m_thread->Wake().WaitCount();
    std::ofstream(hot / ("m-in-Hot") / "part.pdf") << "%PDF-1.4\n";
    EXPECT_TRUE(m_thread->Wake().WaitUntilWaiting(next + 1));
}

} // namespace

namespace
{
TEST(HotFolderSettingsMutexTest, HeldWhileAnyHolderHasIt)
{
    EXPECT_FALSE(IsHotFolderSettingsMutexHeld());
    {
        NamedMutex palette(HotFolderSettingsMutexName);
        ASSERT_TRUE(palette.TryLock());
        EXPECT_TRUE(IsHotFolderSettingsMutexHeld());
        // The probe never takes it from its holder.
        EXPECT_TRUE(IsHotFolderSettingsMutexHeld());
    }
    EXPECT_FALSE(IsHotFolderSettingsMutexHeld());
}
} // namespace
