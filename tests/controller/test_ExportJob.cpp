// The export of a job from its start to the engine's finish command: it
// runs off the GUI thread on its own copy of the document, covers the
// impositions the mode asks for, reports to the job report when headless,
// and the export-options question takes its no-ask answer without a
// window.

#include "CSkupMont.h"
#include "CommandSink.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "ExportServices.h"
#include "ExportWalk.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "SourceCheckDialogs.h"
#include "RecordingMainWindow.h"
#include "UConfig.h"
#include "WorkThread.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/sstream.h>

namespace
{
// An engine thread that takes the queued commands in order and records
// them; the finish command fulfils the promise of the export's end.
class FakeEngineThread : public CommandSink
{
public:
    struct Seen
    {
        int32_t requestor;
        int32_t code;
    };

    FakeEngineThread() : worker([this] { Run(); }) {}
    // Sets the flag under the lock, so the worker can't miss it between its check and its wait.
    // Run still takes what is left in the queue before it returns, and the join keeps the members
    // alive until then.
    ~FakeEngineThread() override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool, const wxString&) override
    {
        std::unique_lock<std::mutex> guard(lock);
        queue.push_back(Seen{requestor, code});
        // The ticket is this command's place in the order of queueing. Commands run in that order,
        // so the command has run once answered reaches the ticket: the third one queued waits for
        // 3.
        const size_t ticket = ++queued;
        wake.notify_all();
        // The engine's idle limits: a waiting sender returns once its
        // command has run.
        if (wait)
            wake.wait(guard, [&] { return answered >= ticket || stopping; });
    }

    // Every command the engine ran, once the finish command has run.
    std::vector<Seen> WaitForFinish()
    {
        // A promise gives out its future only once, so this may be called once per engine; a
        // second call throws. It blocks until a finish command has run.
        std::future<std::vector<Seen>> f = finished.get_future();
        return f.get();
    }

    // A snapshot under the lock: commands that are still queued are not in it.
    std::vector<Seen> Ran()
    {
        std::lock_guard<std::mutex> guard(lock);
        return ran;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [&] { return stopping || !queue.empty(); });
            // Woken with an empty queue, the worker can only have been told to stop. Testing the
            // queue and not the flag is what lets waiting commands run first.
            if (queue.empty())
                return;
            const Seen next = queue.front();
            queue.pop_front();
            ran.push_back(next);
            ++answered;
            // Senders waiting for their ticket and the worker share one condition variable, so
            // everyone must be woken to check their own condition.
            wake.notify_all();
            // Several exports may use one engine, but setting a promise twice throws, so only the
            // first finish command fulfils it.
            if (next.code == CmdFinishExport && !finishSeen)
            {
                finishSeen = true;
                // The copy is made after the command was added, so the finish command is its last
                // entry.
                finished.set_value(ran);
            }
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Seen> queue;
    std::vector<Seen> ran;
    size_t queued = 0;
    size_t answered = 0;
    bool stopping = false;
    bool finishSeen = false;
    std::promise<std::vector<Seen>> finished;
    // Declared last on purpose: members are built in order of declaration, and the thread starts
    // using the lock, the queue and the flags as soon as it exists.
    std::thread worker;
};

// One call of the walk as the export made it.
struct WalkCall
{
    std::thread::id thread;
    // Kept for comparing addresses only. The copy of the document may be gone when the test looks
    // at the call.
    const DataProstredi* document = nullptr;
    int startId = -1;
    wxString suffix;
    int mode = 0;
    int32_t total = 0;
    int kind = 0;
    wxString outputPath;
    bool rotateBack = false;
    int32_t requestor = -1;
};

struct ReportEntry
{
    int32_t code;
    int32_t requestor;
    wxString text;
};

// Queues through whatever command queue is installed and doesn't wait, so the caller goes on
// before the engine has run the command.
void QueueExportCommand(int32_t requestor, int32_t code)
{
    QueueCommand(requestor, code, std::make_unique<CommandData>(), false, false);
}

// Impositions with these sheet counts (negative: one-sided), laid out.
void MakeJob(CSkupMont& job, const std::vector<int>& sheets)
{
    // Clears the job first, so ids count from 1 and positions from 0 whatever was there before.
    job.RemoveAllMontaz();
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        auto m = std::make_unique<Montaz>(job.GetOwner(), static_cast<int>(i) + 1, static_cast<int>(i),
                                          nullptr);
        m->SetName(wxString::Format("M%d", static_cast<int>(i) + 1));
        // The sign carries the sides: {2, -1} makes one imposition with two two-sided sheets and
        // one with a single one-sided sheet.
        m->sheetcount = sheets[i] < 0 ? -sheets[i] : sheets[i];
        m->onesided = sheets[i] < 0;
        m->layoutvalid = true;
        job.AppendMontaz(std::move(m));
    }
    job.RebuildOrder();
    // Id 1 and position 0 both name the first imposition, which keeps the two ways of finding the
    // current one in agreement.
    job.currentid = 1;
    job.currenttab = 0;
}

class ExportJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExportServices services;
        services.beginExport = [this](int32_t requestor, int32_t total)
        {
            // The services may be called from the export's worker thread while the test runs on,
            // so the records are written under a lock.
            std::lock_guard<std::mutex> guard(callsLock);
            begun.push_back({requestor, total});
        };
        services.queueFinishExport = [](int32_t requestor) { QueueExportCommand(requestor, CmdFinishExport); };
        services.exportImpositions = [this](CProstredi& controller, DataProstredi& document, Montaz* start,
                                            const wxString& suffix, int mode, bool& exported, int32_t total,
                                            int kind, const wxString& path, bool rotateBack)
        {
            WalkCall call;
            call.thread = std::this_thread::get_id();
            call.document = &document;
            call.startId = start ? start->GetId() : -1;
            call.suffix = suffix;
            call.mode = mode;
            call.total = total;
            call.kind = kind;
            call.outputPath = path;
            call.rotateBack = rotateBack;
            call.requestor = controller.GetBatchThreadId();
            // The walk may change what it walks; the live document must not
            // see it.
            start->SetName(wxS("walked"));
            QueueExportCommand(call.requestor, CmdStartExport);
            // One page command for each sheet, whatever its sides: {2, -1} gives three commands,
            // while the total passed to the walk counts sides and is 5.
            for (Montaz* m : document.GetSkupMont()->GetJobOrder())
                for (int s = 0; s < m->GetSheetCount(); ++s)
                    QueueExportCommand(call.requestor, CmdAddSheetPage);
            {
                std::lock_guard<std::mutex> guard(callsLock);
                calls.push_back(call);
            }
            // Tells the caller through the reference that something was written; the return value
            // reports success separately.
            exported = true;
            return true;
        };
        SetExportServices(services);
        SetJobReportEntryHandler(
            [this](int32_t code, int32_t requestor, const wxString& text, const wxString&)
            {
                std::lock_guard<std::mutex> guard(callsLock);
                report.push_back(ReportEntry{code, requestor, text});
            });
        SetControllerQuestionHandler(nullptr);
    }

    // The handlers capture the fixture, so they must be taken out before it is destroyed or a
    // later call would use a dead object.
    void TearDown() override
    {
        SetExportServices(ExportServices());
        SetJobReportEntryHandler(nullptr);
        SetControllerQuestionHandler(nullptr);
    }

    FakeEngineThread engine;
    // Declared after the engine and so destroyed before it: the queue stops pointing to the engine
    // while the engine still exists.
    ScopedCommandQueue installed{&engine};
    std::mutex callsLock;
    std::vector<WalkCall> calls;
    std::vector<ReportEntry> report;
    std::vector<std::pair<int32_t, int32_t>> begun;
};
} // namespace

TEST_F(ExportJobTest, HeadlessExportRunsOffTheGuiThreadOnACopyAndEndsWithTheFinishCommand)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    MakeJob(*controller.GetJob(), {2, -1});

    ASSERT_TRUE(controller.StartExport(wxS("out/job.pdf"), ExportWholeSheets, wxString(), wxString()));
    // StartExport returns while the export may still be running. After this wait the records can
    // be read without the lock, because the finish command follows the walk that fills them.
    const std::vector<FakeEngineThread::Seen> ran = engine.WaitForFinish();

    ASSERT_EQ(calls.size(), 1u);
    const WalkCall& walk = calls[0];
    // The call came from the test's own thread, so a different id shows that the export moved to a
    // worker.
    EXPECT_NE(walk.thread, std::this_thread::get_id());
    EXPECT_NE(walk.document, &controller.GetDocument());
    EXPECT_EQ(walk.mode, ExportAllInOne);
    EXPECT_EQ(walk.startId, 1);
    // Two two-sided sheets and one one-sided sheet.
    EXPECT_EQ(walk.total, 5);
    EXPECT_EQ(walk.kind, ExportWholeSheets);
    EXPECT_EQ(walk.outputPath, wxS("out/job.pdf"));
    EXPECT_TRUE(walk.suffix.empty());
    // An automatic job's commands carry its thread's id.
    EXPECT_NE(walk.requestor, 0);

    // Start, the three sheet pages, finish; all of the job's requestor.
    const std::vector<int32_t> expected = {CmdStartExport, CmdAddSheetPage, CmdAddSheetPage, CmdAddSheetPage,
                                           CmdFinishExport};
    // Ends the test if the lengths differ, because the loop below uses one index for both lists.
    ASSERT_EQ(ran.size(), expected.size());
    for (size_t i = 0; i < ran.size(); ++i)
    {
        EXPECT_EQ(ran[i].code, expected[i]) << i;
        EXPECT_EQ(ran[i].requestor, walk.requestor) << i;
    }
    // The export began once, for the job's requestor and total.
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].first, walk.requestor);
    EXPECT_EQ(begun[0].second, 5);
    // The live document kept its names; notices are no longer held back.
    EXPECT_EQ(controller.GetJob()->GetFirstMontaz()->GetName(), wxS("M1"));
    EXPECT_FALSE(controller.AreNotificationsSuppressed());
    EXPECT_TRUE(report.empty());
}

TEST_F(ExportJobTest, HeadlessExportOfAJobWithoutSheetsIsReportedAndExportsNothing)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    MakeJob(*controller.GetJob(), {0, 0});
    // Gives the job an active option, which is why two entries are expected in the report and not
    // one.
    controller.GetExportSetting().ReverseSheet = true;

    // The failure comes back as the return value, so there is no finish command to wait for.
    EXPECT_FALSE(controller.StartExport(wxS("out/empty.pdf"), ExportWholeSheets, wxString(), wxString()));
    EXPECT_TRUE(calls.empty());
    // An active option is noted first, then the empty job.
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].code, 50);
    EXPECT_EQ(report[1].code, 20);
    EXPECT_EQ(report[1].text, wxS("HOT/EMPTYIMPOSITION"));
    EXPECT_NE(report[1].requestor, 0);
    EXPECT_TRUE(begun.empty());
    // Nothing but what the walk would have queued reached the engine.
    for (const auto& seen : engine.Ran())
        EXPECT_NE(seen.code, CmdFinishExport);
}

TEST_F(ExportJobTest, KindsGiveTheirPassesSuffixesAndTotals)
{
    // With sheet counts 1 and 2, both two-sided, the total is 2 + 4 = 6. Static content counts as
    // 1, and with both kinds the two passes share the total 1. Reversed sheets start the walk at
    // the last imposition, id 2.
    const struct
    {
        int kind;
        bool reverse;
        std::vector<int> kinds;
        std::vector<wxString> suffixes;
        int32_t total;
        int startId;
    } cases[] = {
        {ExportWholeSheets, false, {ExportWholeSheets}, {wxString()}, 6, 1},
        {ExportWholeSheets, true, {ExportWholeSheets}, {wxString()}, 6, 2},
        {ExportStaticContent, false, {ExportStaticContent}, {wxS("EXPORT/STATICNAME")}, 1, 1},
        {ExportVariableContent, false, {ExportVariableContent}, {wxS("EXPORT/VARIABLENAME")}, 6, 1},
        {ExportStaticContent | ExportVariableContent,
         false,
         {ExportStaticContent, ExportVariableContent},
         {wxS("EXPORT/STATICNAME"), wxS("EXPORT/VARIABLENAME")},
         1,
         1},
    };
    for (const auto& c : cases)
    {
        calls.clear();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        MakeJob(*controller.GetJob(), {1, 2});
        controller.GetExportSetting().ReverseSheet = c.reverse;
        // Called off the GUI thread, as a hot folder does: runs right here.
        std::thread job([&] { EXPECT_TRUE(controller.StartExport(wxString(), c.kind, wxString(), wxString())); });
        // Off the GUI thread the export runs inside StartExport itself, so after the join all
        // passes are recorded and the calls can be read at once.
        job.join();
        ASSERT_EQ(calls.size(), c.kinds.size()) << c.kind;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].kind, c.kinds[i]) << c.kind;
            EXPECT_EQ(calls[i].suffix, c.suffixes[i]) << c.kind;
            EXPECT_EQ(calls[i].total, c.total) << c.kind;
            EXPECT_EQ(calls[i].startId, c.startId) << c.kind;
        }
    }
    // Returns with the first finish command of all the cases; the engine's destructor runs
    // whatever is still queued.
    engine.WaitForFinish();
}

TEST_F(ExportJobTest, BackRotationIsChosenHeadlessOnlyWhenTheSettingDoesNotTurnTheBack)
{
    // Starts from the services already installed and changes one of them, so the recording walk
    // stays in place.
    ExportServices services = GetExportServices();
    // Every imposition counts as a candidate, so the result depends only on the rotation in the
    // setting and on whether there is a back.
    services.isBackRotationCandidate = [](const Montaz&) { return true; };
    SetExportServices(services);
    const struct
    {
        std::vector<int> sheets;
        int front, back;
        bool expected;
    } cases[] = {
        {{1}, 0, 0, true},
        {{1}, 0, 2, false},  // already turned
        {{-1}, 0, 0, false}, // one-sided: no back to turn
    };
    for (const auto& c : cases)
    {
        calls.clear();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        MakeJob(*controller.GetJob(), c.sheets);
        controller.GetExportSetting().RotateFront = c.front;
        controller.GetExportSetting().RotateBack = c.back;
        std::thread job([&] { controller.StartExport(wxString(), ExportWholeSheets, wxString(), wxString()); });
        job.join();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rotateBack, c.expected) << c.back;
    }
}

TEST_F(ExportJobTest, UnusableSourcesStopTheExportHeadless)
{
    ExportServices services = GetExportServices();
    // The result 4 stands for sources that can't be used. The export must then give up before the
    // walk.
    services.linkVariableData = [](CProstredi&, DataProstredi&, int32_t, const wxString&, const wxString&)
    { return 4; };
    SetExportServices(services);
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    MakeJob(*controller.GetJob(), {1});
    std::thread job([&] { EXPECT_FALSE(controller.StartExport(wxString(), 1, wxString(), wxString())); });
    job.join();
    EXPECT_TRUE(calls.empty());
    // Notices are held back during an export, so the early way out has to release them too.
    EXPECT_FALSE(controller.AreNotificationsSuppressed());
}

TEST_F(ExportJobTest, WithAWindowTheImpositionQuestionDecidesTheMode)
{
    RecordingMainWindow window;
    // A single imposition is exported without asking. With two, 6401 gives each its own output,
    // 6402 puts all into one and 6403 cancels, so no walk takes place and the mode in that row is
    // not looked at.
    const struct
    {
        size_t impositions;
        int answer;
        bool asked;
        size_t walks;
        int mode;
    } cases[] = {
        {1, 0, false, 1, ExportCurrentImposition},
        {2, 6401, true, 1, ExportEachImposition},
        {2, 6402, true, 1, ExportAllInOne},
        {2, 6403, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        calls.clear();
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        // Switches off the check before export, whose question would otherwise mix with the one
        // under test.
        controller.preflight = false;
        MakeJob(*controller.GetJob(), std::vector<int>(c.impositions, 1));
        bool asked = false;
        SetControllerQuestionHandler(
            [&](ControllerQuestion& q)
            {
                // Only the question with id 9 counts as asked. Others get an answer that lets the
                // export go on: yes where that button exists, otherwise 6400.
                if (q.messageId == 9)
                {
                    asked = true;
                    EXPECT_EQ(q.escapeAnswer, 6403);
                    return c.answer;
                }
                return q.standardButtons & QuestionYes ? int(QuestionYes) : 6400;
            });
        // Called from a worker thread, as the worker runs it.
        std::thread job([&] { controller.ExportJob(wxString(), ExportWholeSheets, wxString(), wxString()); });
        job.join();
        EXPECT_EQ(asked, c.asked) << c.answer;
        ASSERT_EQ(calls.size(), c.walks) << c.answer;
        if (c.walks)
        {
            EXPECT_EQ(calls[0].mode, c.mode);
            // With a window the commands carry requestor 0, unlike a headless job, whose id must
            // not be 0.
            EXPECT_EQ(calls[0].requestor, 0);
        }
    }
}

TEST_F(ExportJobTest, TheRealWalkWritesTheSidesOfTheCopyBetweenStartAndFinish)
{
    ExportServices services = GetExportServices();
    // An empty entry makes the export use its own walk in place of the recording one.
    services.exportImpositions = nullptr;
    SetExportServices(services);
    struct Side
    {
        const Montaz* imposition;
        int sheet;
        bool back;
    };
    std::vector<Side> sides;
    // Takes the place of the code that writes a side: it notes the request and reports success,
    // but queues nothing.
    SetSheetSideWriter([&sides](const SheetSideRequest& r)
                       {
                           sides.push_back(Side{r.imposition, r.sheet, r.back});
                           return true;
                       });

    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    MakeJob(*controller.GetJob(), {2, -1});
    const Montaz* live1 = controller.GetJob()->GetFirstMontaz();
    std::thread job([&] { EXPECT_TRUE(controller.StartExport(wxS("job.pdf"), 1, wxString(), wxString())); });
    job.join();
    const std::vector<FakeEngineThread::Seen> ran = engine.WaitForFinish();
    // The writer refers to the local list of sides, so it must be removed before the test returns.
    SetSheetSideWriter(nullptr);

    // Both sides of both sheets of the first imposition, the front of the
    // one-sided second.
    const struct
    {
        int sheet;
        bool back;
    } expected[] = {{1, false}, {1, true}, {2, false}, {2, true}, {1, false}};
    ASSERT_EQ(sides.size(), 5u);
    for (size_t i = 0; i < sides.size(); ++i)
    {
        EXPECT_EQ(sides[i].sheet, expected[i].sheet) << i;
        EXPECT_EQ(sides[i].back, expected[i].back) << i;
        // Same sheets, different object: the sides were written from the copy, not from the first
        // imposition of the live job.
        EXPECT_NE(sides[i].imposition, live1) << i;
    }
    // One output document for the job: opened, saved, finished.
    std::vector<int32_t> codes;
    for (const auto& seen : ran)
        codes.push_back(seen.code);
    // No page commands appear, since the replaced writer queues none. What is left is the frame
    // the walk and the export put around them, once for both impositions.
    EXPECT_EQ(codes, (std::vector<int32_t>{CmdStartExport, CmdSaveOutput, CmdFinishExport}));
}

// --- The export setting in force and the export-options question ----------

namespace
{
ExportSetting Corrected(const wxString& name, double shift)
{
    ExportSetting s;
    // Brings all fields to their starting values, so settings built here differ only in name and
    // shift.
    s.Reset();
    s.Cor = true;
    s.CorName = name;
    s.CorShiftXFront = shift;
    return s;
}

// A settings store in memory holding the named settings.
std::unique_ptr<UConfig> StoreWith(const std::vector<ExportSetting>& named)
{
    wxStringInputStream empty(wxString(wxS("")));
    auto store = std::make_unique<UConfig>(empty);
    // The place in the list becomes the number in the key, Setting0 and Setting1, and so the index
    // by which the question offers the setting.
    for (size_t i = 0; i < named.size(); ++i)
        EXPECT_TRUE(named[i].SaveToConfig(*store, wxString::Format("/Exportsetting/Setting%d", int(i)),
                                          UnitMillimetre));
    return store;
}
} // namespace

TEST_F(ExportJobTest, TheSettingInForceFollowsThePreferenceAndTheWindow)
{
    RecordingMainWindow window;
    CProstredi withWindow(&window, UnitMillimetre, UnitPoint);
    CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
    // Addresses are compared and not values, because two neutral settings would look equal. With a
    // window the controller's own setting is in force unless impoexportsetting is set; headless it
    // is the job's.
    EXPECT_EQ(&withWindow.GetExportSetting(), &withWindow.exportsetting);
    EXPECT_EQ(&headless.GetExportSetting(), &headless.GetJob()->exportsetting);
    withWindow.impoexportsetting = true;
    EXPECT_EQ(&withWindow.GetExportSetting(), &withWindow.GetJob()->exportsetting);

    // Only a real change of the job's setting marks the job changed.
    withWindow.saved = true;
    // Hands back the setting that is already in force, which must count as no change and leave the
    // job saved.
    withWindow.SetExportSetting(withWindow.GetExportSetting());
    EXPECT_TRUE(withWindow.saved);
    withWindow.SetExportSetting(Corrected(wxS("A"), 1.0));
    EXPECT_FALSE(withWindow.saved);
}

TEST_F(ExportJobTest, TheOptionsQuestionIsAskedOnlyWithAnActiveCorrectionAndAWindow)
{
    int asked = 0;
    // The handler would refuse, so any true result below also shows that the question was never
    // put.
    SetControllerQuestionHandler([&](ControllerQuestion&) { ++asked; return 6402; });
    auto store = StoreWith({});
    RecordingMainWindow window;
    CProstredi neutral(&window, UnitMillimetre, UnitPoint);
    EXPECT_TRUE(neutral.ConfirmExportOptions(*store));

    // Headless the no-ask answer goes on with the setting as it is.
    CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
    headless.SetExportSetting(Corrected(wxS("A"), 2.0));
    EXPECT_TRUE(headless.ConfirmExportOptions(*store));
    EXPECT_TRUE(headless.GetExportSetting().Cor);
    EXPECT_EQ(headless.GetExportSetting().CorName, wxS("A"));
    EXPECT_EQ(asked, 0);

    CProstredi active(&window, UnitMillimetre, UnitPoint);
    active.SetExportSetting(Corrected(wxS("A"), 2.0));
    EXPECT_FALSE(active.ConfirmExportOptions(*store));
    EXPECT_EQ(asked, 1);
}

TEST_F(ExportJobTest, TheOptionsQuestionShowsTheNamedSettingsAndAppliesTheAnswer)
{
    auto store = StoreWith({Corrected(wxS("Press A"), 1.0), Corrected(wxS("Press B"), 3.0)});
    RecordingMainWindow window;

    // In force: Press B as stored, or Press B changed after loading.
    const struct
    {
        double shift;
        int preselected;
        bool changedNote;
    } shown[] = {{3.0, 1, false}, {4.0, -1, true}};
    for (const auto& c : shown)
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.SetExportSetting(Corrected(wxS("Press B"), c.shift));
        ControllerQuestion seen;
        // Copies the question as it was shown, because the reference is valid only during the
        // call. The answer 6402 then cancels, so ConfirmExportOptions returns false.
        SetControllerQuestionHandler([&](ControllerQuestion& q) { seen = q; return 6402; });
        EXPECT_FALSE(controller.ConfirmExportOptions(*store));
        ASSERT_EQ(seen.choices.size(), 2u);
        EXPECT_EQ(seen.choices[0], wxS("Press A"));
        EXPECT_EQ(seen.choice, c.preselected);
        EXPECT_EQ(seen.message.Contains(wxS("MSG/EXPORTOPTIONSCHANGED")), c.changedNote);
        EXPECT_TRUE(seen.checked);
        EXPECT_EQ(seen.escapeAnswer, 6402);
    }

    // Clearing the correction box exports without correction, nameless.
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.SetExportSetting(Corrected(wxS("Press B"), 3.0));
        // The handler answers by changing the question itself; the controller reads the box back
        // after 6400.
        SetControllerQuestionHandler([](ControllerQuestion& q) { q.checked = false; return 6400; });
        EXPECT_TRUE(controller.ConfirmExportOptions(*store));
        EXPECT_FALSE(controller.GetExportSetting().Cor);
        EXPECT_TRUE(controller.GetExportSetting().CorName.empty());
    }

    // Picking another named setting applies it; the job is marked changed
    // only when the setting is the job's.
    for (const bool withJob : {true, false})
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.impoexportsetting = withJob;
        controller.SetExportSetting(Corrected(wxS("Press B"), 3.0));
        // Set only now, because SetExportSetting above marks the job changed when the setting is
        // the job's. Any false found later then comes from the answer.
        controller.saved = true;
        // Index 0 is Press A with shift 1.0, while Press B with 3.0 is in force, so the change can
        // be seen in both name and shift.
        SetControllerQuestionHandler([](ControllerQuestion& q) { q.choice = 0; return 6400; });
        EXPECT_TRUE(controller.ConfirmExportOptions(*store));
        EXPECT_EQ(controller.GetExportSetting().CorName, wxS("Press A"));
        EXPECT_DOUBLE_EQ(controller.GetExportSetting().CorShiftXFront, 1.0);
        EXPECT_EQ(controller.saved, !withJob);
    }
}

TEST_F(ExportJobTest, ShowingTheExportOptionsAppliesAnAcceptedEditButDoesNotExport)
{
    auto store = StoreWith({});
    RecordingMainWindow window;
    for (const bool accepted : {true, false})
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.SetExportSetting(Corrected(wxS("A"), 2.0));
        ExportServices services = GetExportServices();
        // The editor writes 5.0 in both passes, and only its return value says whether that
        // counts. A rejected edit must leave 2.0 in force.
        services.editExportOptions = [accepted](CProstredi&, ExportSetting& edited)
        {
            edited.CorShiftXFront = 5.0;
            return accepted;
        };
        SetExportServices(services);
        SetControllerQuestionHandler([](ControllerQuestion&) { return 6401; });
        // False even after an accepted edit: 6401 only opens the options, and the export has to be
        // started again.
        EXPECT_FALSE(controller.ConfirmExportOptions(*store));
        EXPECT_DOUBLE_EQ(controller.GetExportSetting().CorShiftXFront, accepted ? 5.0 : 2.0);
    }
}

TEST_F(ExportJobTest, ThePreflightAsksAboutErrorsAndWarningsBeforeExport)
{
    RecordingMainWindow window;
    // Severity 4 passes without a question, 2 asks as a warning (24) and 1 as an error (23). Only
    // the answer 6400 lets the export go on; 6401 and 6402 both stop it. Ticking the box together
    // with 6400 switches the check off for later.
    const struct
    {
        int severity;
        int remembered;
        int answer;
        bool tick;
        bool asked;
        int messageId;
        wxString message;
        bool result;
        bool preflightAfter;
    } cases[] = {
        {4, 0, 0, false, false, 0, wxString(), true, true},
        {2, 6400, 0, false, false, 0, wxString(), true, true},
        {2, 0, 6402, false, true, 24, wxS("MSG/PREFLIGHTWARNINGsummary"), false, true},
        {1, 6400, 6400, true, true, 23, wxS("MSG/PREFLIGHTERRORsummary"), true, false},
        {1, 0, 6400, false, true, 23, wxS("MSG/PREFLIGHTERRORsummary"), true, true},
        {1, 0, 6401, false, true, 23, wxS("MSG/PREFLIGHTERRORsummary"), false, true},
    };
    for (const auto& c : cases)
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        MakeJob(*controller.GetJob(), {1});
        ExportServices services = GetExportServices();
        services.checkImposition = [&c](CProstredi&, Montaz&, const ExportSetting&, wxString& summary)
        {
            summary = wxS("summary");
            return c.severity;
        };
        SetExportServices(services);
        // A remembered answer exists for the warning only. So 6400 skips the question at severity
        // 2, while at severity 1 it is still asked despite the same remembered value.
        SetRememberedAnswerLookup([&c](int id) { return id == 24 ? c.remembered : 0; });
        bool asked = false;
        ControllerQuestion shown;
        SetControllerQuestionHandler([&](ControllerQuestion& q)
                                     {
                                         asked = true;
                                         shown = q;
                                         // The tick travels back in the question, beside the
                                         // returned answer. It is set after the copy, so shown
                                         // holds the question as the controller made it.
                                         q.dontShowAgain = c.tick;
                                         return c.answer;
                                     });
        EXPECT_EQ(controller.PreflightBeforeExport(true), c.result) << c.severity << " " << c.answer;
        EXPECT_EQ(asked, c.asked) << c.severity << " " << c.answer;
        if (c.asked)
        {
            EXPECT_EQ(shown.messageId, c.messageId);
            EXPECT_EQ(shown.message, c.message);
            EXPECT_EQ(shown.escapeAnswer, 6402);
        }
        EXPECT_EQ(controller.preflight, c.preflightAfter) << c.severity << " " << c.answer;
        // TearDown doesn't remove this lookup, and it refers to the current case, so it is taken
        // out before the loop moves on.
        SetRememberedAnswerLookup(nullptr);
    }
}
