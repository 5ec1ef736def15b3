/*
 * Checks how changes in linked PDF, mark and data files are detected, both directly on the calling
 * thread and through the real check thread. A test fills a snapshot or sends a request; the
 * outcome comes back through the postResult hook as a code and an optional table, and is collected
 * under a lock. The fakes stand in for the job and its marks and count the calls made to them.
 * Because the stop, pause and request flags are global, the fixture resets them before each test.
 * A gate in the shutdown hook can hold a check in the middle, so that further requests arrive at a
 * known moment.
 */
#include "test_SourceCheckSupport.h"

#include "HostModifiedList.h"
#include "LinksThread.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

#include <wx/init.h>

namespace
{
using namespace source_check_test;

// Threads of the toolkit need it initialised.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    // Runs once before the first test and is paired with wxUninitialize after the last. googletest
    // deletes the registered environment itself.
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
::testing::Environment* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Counts shared by a fake and its copies, which the check thread uses.
struct Calls
{
    // Raised by CloneForCheck, so it tells whether RequestCheck took a request or dropped it
    // before copying anything.
    std::atomic<int> clones{0};
    std::atomic<int> reloads{0};
    std::atomic<int> variableChecks{0};
};

// Marks with a fixed verdict. Copies share the same Calls object, so what happens to a clone is
// counted where the test can see it.
class FakeMarks : public LinkedMarks
{
public:
    FakeMarks(std::shared_ptr<Calls> calls, bool passes) : calls(std::move(calls)), passes(passes)
    {
    }
    std::unique_ptr<LinkedMarks> CloneForCheck() const override
    {
        ++calls->clones;
        return std::make_unique<FakeMarks>(*this);
    }

    std::shared_ptr<Calls> calls;
    bool passes;
};

// A job whose clone gets its own copy of the mark table but shares the counters. A reload in a
// check therefore changes the clone's table and leaves the original as stale as it was.
class FakeJob : public LinkedJob
{
public:
    explicit FakeJob(std::shared_ptr<Calls> calls) : calls(std::move(calls)) {}
    std::unique_ptr<LinkedJob> Clone() const override { return std::make_unique<FakeJob>(*this); }
    PdfSoubory& GetMarkFiles() override { return markFiles; }
    // As the engine does: the changed mark files are recorded anew.
    bool ReloadChangedMarkFiles(int32_t, int) override
    {
        ++calls->reloads;
        for (int i = 0; i < markFiles.GetCount(); ++i)
        {
            // The path is copied out of the entry, because UpdateFile rewrites the table it came
            // from.
            const wxString path = markFiles.GetAt(i).path;
            if (!markFiles.IsFileCurrent(path))
                markFiles.UpdateFile(path, CountPagesWithPoDoFo(path), false);
        }
        return true;
    }
    bool CheckVariablePdfMarks(const LinkedMarks& marks) override
    {
        ++calls->variableChecks;
        // The cast holds because the tests here put nothing but FakeMarks into a snapshot.
        return static_cast<const FakeMarks&>(marks).passes;
    }

    std::shared_ptr<Calls> calls;
    PdfSoubory markFiles;
};

// One posted outcome. It owns the table, which is null when the check had none to hand over.
struct Result
{
    int32_t code;
    std::unique_ptr<PolePdf> list;
};

// Collects results and controls the gate. The results and the gate have a mutex and a condition
// variable each, since the check thread touches both while the test waits.
class LinksCheck : public SourceCheckTest
{
protected:
    void SetUp() override
    {
        SourceCheckTest::SetUp();
        // PausedOrStoppedChecks leaves LinksStop set, and with it set the next test's check would
        // post nothing.
        LinksStop = false;
        LinksPaused = false;
        LinksRequestPending = false;
        LinksRequestPosted = false;
        LinksThreadHooks hooks;
        // May run on the check thread. The lock is released before notifying, so a woken waiter
        // can take it at once.
        hooks.postResult = [this](int32_t code, std::unique_ptr<PolePdf> list)
        {
            {
                const std::lock_guard<std::mutex> guard(resultsLock);
                results.push_back(Result{code, std::move(list)});
            }
            resultPosted.notify_all();
        };
        // The answer is always false; the hook serves only as a point inside a check where it can
        // be held.
        hooks.isQueueShuttingDown = [this] { return BlockOnce(); };
        SetLinksThreadHooks(hooks);
    }

    void TearDown() override
    {
        // The hooks capture this fixture, so they are taken out before it is destroyed. Threads
        // started by a test are owned by its local variables and are gone by now.
        SetLinksThreadHooks({});
        ClearModifiedInHost();
        SourceCheckTest::TearDown();
    }

    // The first time a check asks whether the queue shuts down, it waits
    // until the test lets it go on.
    bool BlockOnce()
    {
        // The wait releases gateLock, which lets OpenGate take it. gatePassed makes later calls
        // return at once, so only one check is ever held, and none unless the test sets
        // blockFirstCheck before starting the thread.
        std::unique_lock<std::mutex> lock(gateLock);
        if (!blockFirstCheck || gatePassed)
            return false;
        gateReached = true;
        gate.notify_all();
        gate.wait(lock, [this] { return gateOpen; });
        gatePassed = true;
        return false;
    }
    void WaitUntilBlocked()
    {
        // gateReached stays set, so it does not matter whether the check arrives at the gate
        // before or after this call.
        std::unique_lock<std::mutex> lock(gateLock);
        ASSERT_TRUE(gate.wait_for(lock, std::chrono::seconds(10), [this] { return gateReached; }));
    }
    void OpenGate()
    {
        {
            // The flag changes under the lock; otherwise the check could test it, miss the
            // notification and sleep on.
            const std::lock_guard<std::mutex> guard(gateLock);
            gateOpen = true;
        }
        gate.notify_all();
    }

    // Waits (at most a generous while, so that a fault cannot hang the run)
    // for that many results.
    bool WaitForResults(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(resultsLock);
        // Gives false when the time runs out. More results than asked for also end the wait, so
        // tests that need an exact number compare it afterwards.
        return resultPosted.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return results.size() >= count; });
    }

    std::size_t ResultCount()
    {
        const std::lock_guard<std::mutex> guard(resultsLock);
        return results.size();
    }

    // A document table with the file recorded as it is now.
    PdfSoubory Current(std::initializer_list<std::pair<wxString, int32_t>> files) const
    {
        // Time and size are taken from the file on disk, while the page count is the caller's word
        // and is not counted here.
        PdfSoubory table;
        for (const auto& [path, pages] : files)
            table.UpdateFile(path, pages, false);
        return table;
    }

    // Runs one check on the calling thread.
    Result Check(LinksSnapshot& snapshot)
    {
        // The check posts before CheckLinkedFiles returns, so exactly one more result must be
        // there. It is taken off the list again, which lets a test run several checks in a row.
        // EXPECT is used because ASSERT cannot leave a function that returns a value; code -1
        // marks the failure instead.
        const std::size_t before = ResultCount();
        CheckLinkedFiles(snapshot);
        const std::lock_guard<std::mutex> guard(resultsLock);
        EXPECT_EQ(results.size(), before + 1);
        if (results.size() != before + 1)
            return Result{-1, nullptr};
        Result last = std::move(results.back());
        results.pop_back();
        return last;
    }

    std::mutex resultsLock;
    std::condition_variable resultPosted;
    std::vector<Result> results;

    std::mutex gateLock;
    std::condition_variable gate;
    bool blockFirstCheck = false;
    bool gateReached = false;
    bool gateOpen = false;
    bool gatePassed = false;
};

// Without page groups the check runs as the routine one, and with nothing changed there is no
// table to hand back.
TEST_F(LinksCheck, UnchangedFilesGiveOneAndNoList)
{
    const wxString a = MakePdf("a.pdf", 2);
    LinksSnapshot snapshot;
    snapshot.documentFiles = std::make_unique<PdfSoubory>(Current({{a, 2}}));
    snapshot.markFiles = std::make_unique<PdfSoubory>();
    const Result result = Check(snapshot);
    EXPECT_EQ(result.code, LinksAllCurrent);
    EXPECT_EQ(result.list, nullptr);
    EXPECT_EQ(LinksState.load(), LinksStateRoutine);
}

TEST_F(LinksCheck, EditedSourceFileTakesTwoPhases)
{
    const wxString a = MakePdf("a.pdf", 2);
    const wxString b = MakePdf("b.pdf", 1);
    PageGroups groups(nullptr, 1);
    AddPages(groups, 0, a, 1, 2);
    AddPages(groups, 0, b, 1, 1);
    Record(groups, a, 2);
    Record(groups, b, 1);
    // Rewritten after it was recorded and still two pages long: the entry is stale, but the page
    // count agrees, which leads to LinksSamePageCount instead of LinksChanged.
    MakePdf("a.pdf", 2, 2000);

    // The routine check only tells that a check with the page groups is due.
    LinksSnapshot routine;
    routine.documentFiles = std::make_unique<PdfSoubory>(groups.sourceFiles);
    const Result first = Check(routine);
    EXPECT_EQ(first.code, LinksNeedPageGroups);
    EXPECT_EQ(first.list, nullptr);
    // The first phase must not read the file again; that happens once, in the second phase.
    EXPECT_EQ(seen.changedRereads, 0);

    LinksSnapshot full;
    full.documentFiles = std::make_unique<PdfSoubory>(groups.sourceFiles);
    // The check gets copies of the groups and their table. Its news travels in the returned list,
    // which holds only the changed a.pdf and not b.pdf.
    full.pageGroups = std::make_unique<PageGroups>(groups);
    const Result second = Check(full);
    EXPECT_EQ(second.code, LinksSamePageCount);
    EXPECT_EQ(LinksState.load(), LinksStateWithPageGroups);
    EXPECT_EQ(seen.changedRereads, 1);
    ASSERT_NE(second.list, nullptr);
    ASSERT_EQ(second.list->GetCount(), 1u);
    EXPECT_EQ((*second.list)[0].path, a);
    EXPECT_TRUE((*second.list)[0].changed);
    // The live table was not touched.
    EXPECT_FALSE(groups.sourceFiles.IsFileCurrent(a));
}

TEST_F(LinksCheck, FileStatesAndDataFiles)
{
    const wxString a = MakePdf("a.pdf", 2);
    const wxString data = PathOf("data.csv");
    {
        std::ofstream out(data.fn_str().data());
        out << "name;file\n";
    }
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    // The stamp comes from the file itself, so currentData matches it exactly and a time lower by
    // 1000 counts as a change.
    ASSERT_TRUE(GetFileStamp(data, size, time, type));
    const LinkedDataFile currentData{data, size, time};

    struct Case
    {
        const char* name;
        // 2 leaves the file as recorded; any other number above zero rewrites it with that many
        // pages.
        int pagesNow; // 0: the file is gone
        bool heldInHost;
        std::vector<LinkedDataFile> dataFiles;
        int32_t expected;
    };
    const Case cases[] = {
        {"page count changed", 3, false, {}, LinksChanged},
        {"file gone", 0, false, {}, LinksChanged},
        {"held modified in the host", 3, true, {}, LinksAllCurrent},
        {"data file current", 2, false, {currentData}, LinksAllCurrent},
        {"data file older", 2, false, {{data, size, time - 1000}}, LinksChanged},
        {"data file unnamed", 2, false, {{wxString(), 0, 0}}, LinksChanged},
        {"data file gone", 2, false, {{PathOf("none.csv"), 1, 1}}, LinksChanged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts afresh, since an earlier one may have removed or rewritten the file or
        // marked it as held in the host. The table is recorded before the change is made, or there
        // would be nothing to detect.
        ClearModifiedInHost();
        MakePdf("a.pdf", 2);
        LinksSnapshot snapshot;
        snapshot.documentFiles = std::make_unique<PdfSoubory>(Current({{a, 2}}));
        if (c.pagesNow == 0)
            fs::remove(dir / "a.pdf");
        else if (c.pagesNow != 2)
            MakePdf("a.pdf", c.pagesNow, 2000);
        if (c.heldInHost)
            SetModifiedInHost(a, true);
        snapshot.dataFiles = c.dataFiles;
        EXPECT_EQ(Check(snapshot).code, c.expected);
    }
}

TEST_F(LinksCheck, ChangedMarkFilesAreReloadedThroughTheJob)
{
    auto calls = std::make_shared<Calls>();
    const wxString mark = MakePdf("mark.pdf", 1);
    FakeJob job(calls);
    job.markFiles.UpdateFile(mark, 1, false);
    MakePdf("mark.pdf", 1, 2000);

    // Both rounds report the same code; only with rereadMarkFiles is the job asked to reload and a
    // table returned. The first round cannot spoil the second, as each works on a clone of the
    // job.
    for (const bool reread : {false, true})
    {
        SCOPED_TRACE(reread);
        LinksSnapshot snapshot;
        snapshot.markFiles = std::make_unique<PdfSoubory>(job.markFiles);
        snapshot.job = job.Clone();
        snapshot.pageGroups = std::make_unique<PageGroups>(nullptr, 1);
        snapshot.rereadMarkFiles = reread;
        const Result result = Check(snapshot);
        EXPECT_EQ(result.code, LinksSamePageCount);
        EXPECT_EQ(calls->reloads.load(), reread ? 1 : 0);
        if (reread)
        {
            ASSERT_NE(result.list, nullptr);
            ASSERT_EQ(result.list->GetCount(), 1u);
            EXPECT_EQ((*result.list)[0].path, mark);
        }
        else
        {
            EXPECT_EQ(result.list, nullptr);
        }
    }
}

TEST_F(LinksCheck, FailedVariableMarksStopTheMarksCheck)
{
    auto calls = std::make_shared<Calls>();
    LinksSnapshot snapshot;
    snapshot.job = std::make_unique<FakeJob>(calls);
    snapshot.marks.push_back(std::make_unique<FakeMarks>(calls, true));
    snapshot.marks.push_back(std::make_unique<FakeMarks>(calls, false));
    snapshot.marks.push_back(std::make_unique<FakeMarks>(calls, false));
    EXPECT_EQ(Check(snapshot).code, LinksAllCurrent | LinksVariableMarksFailed);
    // The first marks pass and the second fail, so the third are not asked. The failure is a bit
    // added to the ordinary code.
    EXPECT_EQ(calls->variableChecks.load(), 2);

    // Without a job there is nothing to check them against.
    snapshot.job.reset();
    EXPECT_EQ(Check(snapshot).code, LinksAllCurrent);
}

TEST_F(LinksCheck, PausedOrStoppedChecks)
{
    const wxString a = MakePdf("a.pdf", 1);
    LinksSnapshot snapshot;
    snapshot.documentFiles = std::make_unique<PdfSoubory>(Current({{a, 1}}));

    // A paused check still posts a result, unlike a stopped one.
    LinksPaused = true;
    EXPECT_EQ(Check(snapshot).code, LinksAbandoned);

    // Requests are dropped meanwhile, without copying anything.
    auto calls = std::make_shared<Calls>();
    const FakeMarks marks(calls, true);
    LinksThread::RequestCheck(snapshot.documentFiles.get(), std::make_unique<PdfSoubory>(),
                              {&marks}, {}, 1, nullptr, nullptr, false);
    EXPECT_EQ(calls->clones.load(), 0);
    EXPECT_FALSE(LinksRequestPending.load());
    LinksPaused = false;

    // A result produced while stopping goes nowhere.
    LinksStop = true;
    // Called directly, because Check would report the missing result as an error. The count is
    // zero since Check took the earlier result off the list.
    CheckLinkedFiles(snapshot);
    EXPECT_EQ(ResultCount(), 0u);
}

TEST_F(LinksCheck, ThreadRunsRequestsAndStopsQuietly)
{
    const wxString a = MakePdf("a.pdf", 1);
    const PdfSoubory table = Current({{a, 1}});
    LinksThreadOwner thread = StartLinksThread();
    ASSERT_NE(thread, nullptr);

    LinksThread::RequestCheck(&table, nullptr, {}, {}, 1, nullptr, nullptr, false);
    ASSERT_TRUE(WaitForResults(1));
    {
        const std::lock_guard<std::mutex> guard(resultsLock);
        EXPECT_EQ(results[0].code, LinksAllCurrent);
    }

    // Giving up the owner ends the thread, so the count read next is final.
    thread.reset();
    EXPECT_EQ(ResultCount(), 1u);
    // Requests after the end are dropped.
    LinksThread::RequestCheck(&table, nullptr, {}, {}, 1, nullptr, nullptr, false);
    EXPECT_EQ(ResultCount(), 1u);
}

TEST_F(LinksCheck, StoppingAWaitingThreadPostsNothing)
{
    LinksThreadOwner thread = StartLinksThread();
    ASSERT_NE(thread, nullptr);
    thread.reset();
    EXPECT_EQ(ResultCount(), 0u);
    EXPECT_FALSE(LinksCheckRunning.load());
}

TEST_F(LinksCheck, NewerRequestOvertakesARunningCheck)
{
    const wxString a = MakePdf("a.pdf", 1);
    const PdfSoubory current = Current({{a, 1}});
    PdfSoubory missing;
    // An entry for a file that was never created. Its check must end in LinksChanged, which tells
    // it from the two requests with the current table.
    missing.SetFile(PathOf("gone.pdf"), 1, 10, 1000, 0);
    auto calls = std::make_shared<Calls>();
    const FakeMarks marks(calls, true);

    blockFirstCheck = true;
    LinksThreadOwner thread = StartLinksThread();
    ASSERT_NE(thread, nullptr);
    // Carries no marks, so the clone counts below belong to the later requests alone.
    LinksThread::RequestCheck(&current, nullptr, {}, {}, 1, nullptr, nullptr, false);
    WaitUntilBlocked();

    // Taken while the first check runs...
    LinksThread::RequestCheck(&missing, nullptr, {&marks}, {}, 1, nullptr, nullptr, false);
    EXPECT_EQ(calls->clones.load(), 1);
    // ...while this one finds a request waiting and is dropped.
    LinksThread::RequestCheck(&current, std::make_unique<PdfSoubory>(), {&marks}, {}, 1, nullptr,
                              nullptr, false);
    EXPECT_EQ(calls->clones.load(), 1);
    OpenGate();

    ASSERT_TRUE(WaitForResults(2));
    thread.reset();
    // Locked only after the thread has ended, so that it is never kept from posting. The held
    // check gives way to the newer request with LinksAbandoned, and the missing file follows as
    // LinksChanged.
    const std::lock_guard<std::mutex> guard(resultsLock);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].code, LinksAbandoned);
    EXPECT_EQ(results[0].list, nullptr);
    EXPECT_EQ(results[1].code, LinksChanged);
}

} // namespace
