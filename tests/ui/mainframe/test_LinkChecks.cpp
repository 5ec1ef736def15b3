// The main window's side of the linked-file check: when a check is asked
// for, and what a result does. The check thread and the windows are
// replaced by hooks that record what was asked of them.

#include "FakeTiming.h"

#include "CSkupMont.h"
#include "CustomMark.h"
#include "DocumentData.h"
#include "LinkChecks.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "PolePdf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using mainframe_test::FakeTiming;

namespace
{

// These tests play both neighbours of LinkChecks: the hooks record what it asks of the window, and
// StoreResult stands where the check thread would deliver its answer. A round runs from
// RequestLinksCheck, which posts a request and moves the shared state off Idle, through
// StoreResult, which parks the result, to ApplyLinksResult, which acts on it. Time moves through
// FakeTiming, so the quiet time after a result is tested to the millisecond. The state belongs to
// the fixture and outlives a single LinkChecks, so tests that make several requests put it back to
// Idle by hand. The last two tests need no fixture and check free functions.
class LinkChecksTest : public ::testing::Test
{
protected:
    // The lambdas hold this, so flags such as running and previewsReady can be changed at any
    // moment of a test and are read when the hook is called.
    LinkChecksTest()
    {
        hooks.postRequest = [this](bool secondPass) { requests.push_back(secondPass); };
        hooks.dropPreviewsOfFile = [this](const SourceFileInfo& f) { dropped.push_back(f.path); };
        hooks.updateFileRecord = [this](const SourceFileInfo& f) { updated.push_back(f.path); };
        hooks.scheduleCanvasRedraw = [this](bool strips) { redraws.push_back(strips); };
        // The returned value is an answer that LinkChecks uses: for an all-current result it
        // decides whether the links count as ok.
        hooks.refreshPreviewWindows = [this](bool stopPending)
        {
            refreshes.push_back(stopPending);
            return previewsReady;
        };
        hooks.setNavigatorLinkStatus = [this](int s, bool ok, bool dataOk)
        {
            // Compared before the three fields are overwritten; the other way round it would
            // report no change every time.
            const bool changed = s != shownState || ok != shownOk || dataOk != shownDataOk;
            shownState = s;
            shownOk = ok;
            shownDataOk = dataOk;
            return changed;
        };
        hooks.isCheckRunning = [this] { return running; };
    }

    // Tests that replace a hook do so before they call Make. The state is handed on as it stands,
    // so a second LinkChecks starts from whatever the first one left there.
    LinkChecks Make() { return LinkChecks(timing, hooks, state); }

    // The files differ in path alone. An empty list still gives a valid pointer to a list without
    // files, which is a different input from the nullptr used with LinksAbandoned.
    static std::shared_ptr<PolePdf> Files(std::initializer_list<const char*> paths)
    {
        auto list = std::make_shared<PolePdf>();
        for (const char* p : paths)
            list->Add(SourceFileInfo(wxString::FromUTF8(p), 4, 1700000000000, 1000, 0));
        return list;
    }

    FakeTiming timing;
    LinkCheckHooks hooks;
    // 1 is the value of LinkChecks::Idle, so a fresh fixture has no check outstanding.
    std::atomic<int32_t> state{1};
    std::vector<bool> requests;
    std::vector<wxString> dropped;
    std::vector<wxString> updated;
    std::vector<bool> redraws;
    std::vector<bool> refreshes;
    bool previewsReady = true;
    bool running = false;
    // 0 is no status that the tested results show, so a 0 found later means that nothing was
    // reported.
    int shownState = 0;
    bool shownOk = false;
    bool shownDataOk = false;
};

TEST_F(LinkChecksTest, UnforcedRequestWaitsAfterAResultAForcedOneDoesNot)
{
    LinkChecks links = Make();
    links.RequestLinksCheck(false);
    ASSERT_EQ(1u, requests.size()) << "nothing applied yet: no pause";
    EXPECT_EQ(LinksStateRoutine, state.load());

    links.StoreResult(LinksAllCurrent, Files({}));
    // Applying the result starts the quiet time; the clock has not moved yet, so it runs from 0
    // here.
    links.ApplyLinksResult();
    EXPECT_EQ(LinkChecks::Idle, state.load());

    timing.Advance(4000);
    // The state is Idle again, so the quiet time alone can refuse this request. The limit is
    // exclusive: 4000 ms is refused, 4001 ms further down is accepted.
    links.RequestLinksCheck(false);
    EXPECT_EQ(1u, requests.size()) << "4000 ms after the result: still quiet";
    links.RequestLinksCheck(true);
    EXPECT_EQ(2u, requests.size()) << "forced: at once";

    // No result answers the forced request, so the state is reset by hand. Applying a result
    // instead would start a new quiet time and spoil the 4001 ms measurement.
    state = LinkChecks::Idle;
    timing.Advance(1);
    links.RequestLinksCheck(false);
    EXPECT_EQ(3u, requests.size());
}

TEST_F(LinkChecksTest, UnforcedRequestIsRefusedWhileAnyConditionHolds)
{
    struct Case
    {
        const char* name;
        // Takes the running flag besides the hooks because isCheckRunning is already installed and
        // reads that flag; the other conditions replace a hook.
        std::function<void(LinkCheckHooks&, bool&)> set;
    };
    const Case cases[] = {
        {"inactive",
         [](LinkCheckHooks& h, bool&) { h.isApplicationActive = [] { return false; }; }},
        {"busy", [](LinkCheckHooks& h, bool&) { h.isBusy = [] { return true; }; }},
        {"held off", [](LinkCheckHooks& h, bool&) { h.areChecksHeldOff = [] { return true; }; }},
        {"loading", [](LinkCheckHooks& h, bool&) { h.areSourcesLoading = [] { return true; }; }},
        {"running", [](LinkCheckHooks&, bool& r) { r = true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Restored at the end of the pass, so that exactly one condition holds per case and a
        // refusal can be put down to it.
        LinkCheckHooks saved = hooks;
        running = false;
        c.set(hooks, running);
        requests.clear();
        LinkChecks links = Make();
        // No result has been applied and the state is Idle, so neither the quiet time nor an
        // outstanding check can be the cause of the refusal.
        links.RequestLinksCheck(false);
        EXPECT_TRUE(requests.empty());
        links.RequestLinksCheck(true);
        EXPECT_EQ(1u, requests.size()) << "a forced request passes";
        hooks = saved;
        // The forced request just made has no answer; without the reset the next case would be
        // refused for that reason and prove nothing.
        state = LinkChecks::Idle;
    }
    // Opening or closing stops even a forced one.
    hooks.isOpeningOrClosing = [] { return true; };
    // running is still true from the last case, but that case showed that a forced request passes
    // it, so the refusal below comes from isOpeningOrClosing.
    requests.clear();
    LinkChecks links = Make();
    links.RequestLinksCheck(true);
    EXPECT_TRUE(requests.empty());
}

TEST_F(LinkChecksTest, ChangedFileDropsItsPreviewsAndRedraws)
{
    LinkChecks links = Make();
    links.StoreResult(LinksChanged, Files({"a.pdf", "b.png"}));
    EXPECT_TRUE(links.IsResultPending());
    EXPECT_TRUE(dropped.empty()) << "applied only by the idle update";
    links.ApplyLinksResult();
    // The whole list is handled, in the order in which the files were stored.
    EXPECT_EQ((std::vector<wxString>{wxS("a.pdf"), wxS("b.png")}), dropped);
    EXPECT_EQ(dropped, updated);
    ASSERT_FALSE(redraws.empty());
    EXPECT_TRUE(redraws.front()) << "with the page strips";
    // 4 is the LinksChanged code itself, shown as the status. The state keeps it too and does not
    // return to Idle as it does after an all-current result.
    EXPECT_EQ(4, shownState);
    EXPECT_FALSE(links.AreLinksOk());
    EXPECT_EQ(LinksChanged, state.load());
    EXPECT_FALSE(links.IsResultPending());

    // Applied once only.
    links.ApplyLinksResult();
    // Applying takes the pending result away, so a second call finds nothing; a repeat would have
    // made this 4.
    EXPECT_EQ(2u, dropped.size());
}

TEST_F(LinkChecksTest, ResultCodesSetTheStatusAndTheState)
{
    struct Case
    {
        // A set of bits. DataProblem is left out of the shown status and clears dataOk instead,
        // but not beside LinksChanged: that row expects 4 with dataOk true.
        int32_t code;
        int shown;
        bool ok;
        bool dataOk;
        // 1 is Idle. A code with the changed bit leaves 4 behind, also when the same-page-count
        // bit is set with it.
        int32_t stateAfter;
        // The stopPending arguments expected from refreshPreviewWindows: true for an all-current
        // result, false when both the same-page-count and the changed bits are set, and no call at
        // all in the other rows.
        std::vector<bool> refreshes;
    };
    const Case cases[] = {
        {LinksAllCurrent, 1, true, true, 1, {true}},
        {LinksAllCurrent | LinkChecks::DataProblem, 1, true, false, 1, {true}},
        {LinksSamePageCount, 2, true, true, 1, {}},
        {LinksSamePageCount | LinkChecks::DataProblem, 2, true, false, 1, {}},
        {LinksChanged | LinkChecks::DataProblem, 4, false, true, 4, {}},
        // No changed files reported: the waiting windows are refreshed.
        {LinksSamePageCount | LinksChanged, 6, false, true, 4, {false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        refreshes.clear();
        // Back to the value no row expects, so a status left by the previous row cannot pass for
        // this one.
        shownState = 0;
        LinkChecks links = Make();
        links.StoreResult(c.code, Files({}));
        links.ApplyLinksResult();
        EXPECT_EQ(c.shown, shownState);
        EXPECT_EQ(c.ok, shownOk);
        EXPECT_EQ(c.dataOk, shownDataOk);
        EXPECT_EQ(c.stateAfter, state.load());
        EXPECT_EQ(c.refreshes, refreshes);
    }
    // The preview answer decides the ok flag of an all-current result.
    previewsReady = false;
    // The same code gave ok in the first row of the table; previewsReady is the one input that
    // differs.
    LinkChecks links = Make();
    links.StoreResult(LinksAllCurrent, Files({}));
    links.ApplyLinksResult();
    EXPECT_FALSE(links.AreLinksOk());
}

TEST_F(LinkChecksTest, SecondPassWithTheDataFiles)
{
    LinkChecks links = Make();
    links.RequestLinksCheck(false);
    links.StoreResult(LinksNeedPageGroups, Files({}));
    // Applying this code posts the second request by itself, with true, and without waiting for a
    // quiet time.
    links.ApplyLinksResult();
    EXPECT_EQ((std::vector<bool>{false, true}), requests)
        << "the second pass asks with page groups";
    EXPECT_EQ(LinksStateWithPageGroups, state.load());
    EXPECT_EQ(0, shownState) << "nothing shown until the second pass reports";

    // Unforced requests wait for that pass, however much time goes by.
    timing.Advance(60000);
    // Here the state refuses, not the clock: 60000 ms is far beyond the quiet time, but the second
    // pass has not reported.
    links.RequestLinksCheck(false);
    EXPECT_EQ(2u, requests.size());

    links.StoreResult(LinksSamePageCount, Files({"a.pdf"}));
    links.ApplyLinksResult();
    EXPECT_EQ(2, shownState);
    EXPECT_EQ(LinkChecks::Idle, state.load());
    // Counted from the second pass's result, which is the one that started the quiet time.
    timing.Advance(4001);
    links.RequestLinksCheck(false);
    EXPECT_EQ(3u, requests.size());
}

TEST_F(LinkChecksTest, NothingToReportAndHeldOffResultsAreDropped)
{
    LinkChecks links = Make();
    state = LinksStateRoutine;
    // An abandoned check is settled inside StoreResult: nothing becomes pending and the state
    // returns to Idle without ApplyLinksResult. The list may be null with this code.
    links.StoreResult(LinksAbandoned, nullptr);
    EXPECT_FALSE(links.IsResultPending());
    EXPECT_EQ(LinkChecks::Idle, state.load());

    bool held = true;
    // Captures held by reference, so the hold can be lifted later for the same LinkChecks object.
    hooks.areChecksHeldOff = [&held] { return held; };
    LinkChecks heldLinks = Make();
    heldLinks.StoreResult(LinksChanged, Files({"a.pdf"}));
    heldLinks.ApplyLinksResult();
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(0, shownState);
    EXPECT_EQ(LinkChecks::Idle, state.load());
    EXPECT_FALSE(heldLinks.IsResultPending());
    // The dropped result does not start the quiet time.
    held = false;
    // The clock has not moved since the result was dropped, so an accepted request proves that no
    // quiet time began.
    heldLinks.RequestLinksCheck(false);
    EXPECT_EQ(1u, requests.size());
}

TEST_F(LinkChecksTest, LinkIconHousekeepingAndSourceFlag)
{
    int reloads = 0;
    int notified = 0;
    bool aborted = false;
    int broken = 0;
    bool flagChanged = true;
    hooks.reloadInputDocuments = [&] { ++reloads; };
    hooks.notifyDataChanged = [&] { ++notified; };
    hooks.isJobAborted = [&] { return aborted; };
    hooks.breakJobReport = [&] { ++broken; };
    hooks.setSourceFileUsed = [&](const wxString&, bool) { return flagChanged; };
    LinkChecks links = Make();

    links.StoreResult(LinksAllCurrent, Files({}));
    links.ApplyLinksResult();
    links.OnLinkIconClicked(1);
    EXPECT_EQ(0, reloads);
    EXPECT_EQ(1u, requests.size()) << "a click checks at once, quiet time or not";
    links.OnLinkIconClicked(0);
    EXPECT_EQ(1, reloads);
    // The total over both clicks.
    EXPECT_EQ(2, notified);
    EXPECT_EQ(2u, requests.size());

    // The clicks left a request unanswered and the quiet time may still run. Both are cleared
    // here, so the aborted job is what keeps the timer from asking.
    state = LinkChecks::Idle;
    timing.Advance(5000);
    aborted = true;
    links.OnHousekeepingTimer();
    EXPECT_EQ(1, broken);
    EXPECT_EQ(2u, requests.size());
    aborted = false;
    links.OnHousekeepingTimer();
    EXPECT_EQ(3u, requests.size());

    links.SetSourceFileFlag(wxS("a.pdf"), true);
    EXPECT_EQ(3u, requests.size()) << "only a file going out of use is checked";
    // Passes although the timer's request has no result yet, so it is not held back as an unforced
    // one would be.
    links.SetSourceFileFlag(wxS("a.pdf"), false);
    EXPECT_EQ(4u, requests.size());
    // The hook now answers that the flag was already so; without a change there is nothing to
    // check.
    flagChanged = false;
    links.SetSourceFileFlag(wxS("a.pdf"), false);
    EXPECT_EQ(4u, requests.size());
}

TEST(LinkMessageKindTest, Table)
{
    struct Case
    {
        bool ok, dataOk;
        int navigator;
        int kind;
    };
    // Kind 2, the data problem, needs links that are ok; once ok is false the kind is 1 whatever
    // dataOk says. With both true the navigator status decides: 1 gives 4, 2 gives 1.
    for (const Case c : {Case{true, true, 1, 4}, Case{true, true, 2, 1}, Case{true, false, 1, 2},
                         Case{false, true, 4, 1}, Case{false, false, 1, 1}})
        EXPECT_EQ(c.kind, LinkMessageKind(c.ok, c.dataOk, c.navigator))
            << c.ok << c.dataOk << c.navigator;
}

} // namespace

// The variable-data files a check looks at: those of impositions whose
// printer's and custom marks are on and that have a variable custom mark,
// in storage order; a variable PDF mark also names its imposition.
TEST(CollectVariableMarkSources, TakesTheDataFilesOfImpositionsWhoseVariableMarksShow)
{
    DocumentData document(1, 1, nullptr);
    CSkupMont& job = *document.GetSkupMont();
    // Leaves the rows below as the job's only impositions, so positions can be counted from them.
    job.RemoveAllMontaz();
    struct Row
    {
        const char* file;
        bool marksOn;
        bool customOn;
        int variableKind; // -1 none
    };
    // Each of the middle rows fails one condition: b has custom marks off, c has all marks off, d
    // has no variable mark. That leaves a and e.
    const Row rows[] = {
        {"a.csv", true, true, CustomMark::KindText},  {"b.csv", true, false, CustomMark::KindText},
        {"c.csv", false, true, CustomMark::KindText}, {"d.csv", true, true, -1},
        {"e.csv", true, true, CustomMark::KindPdf},
    };
    int id = 1;
    for (const Row& row : rows)
    {
        auto imposition = std::make_unique<Montaz>(&document, id, id - 1, nullptr);
        ++id;
        Krizky& marks = imposition->GetKrizky();
        marks.markson = row.marksOn;
        marks.custmarkson = row.customOn;
        marks.GetImportFile().GetSettings().filename = row.file;
        marks.GetImportFile().GetSettings().filesize = 7;
        marks.GetImportFile().GetSettings().filetime = 1234;
        // A fixed text is no variable mark.
        CustomMark& plain = marks.GetCustomMarks().AddNewMark(CustomMark::KindText);
        // Every row gets this mark, d.csv included; if a fixed text counted, d.csv would turn up
        // in the result.
        ASSERT_FALSE(plain.IsVariable());
        if (row.variableKind == CustomMark::KindText)
            marks.GetCustomMarks().AddNewMark(CustomMark::KindText).hasVariables = true;
        else if (row.variableKind == CustomMark::KindPdf)
            marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf).pdfSource = 1;
        // The job owns the imposition from here on, so its marks are set up before the move.
        job.AppendMontaz(std::move(imposition));
    }

    const VariableMarkSources sources = CollectVariableMarkSources(job);
    ASSERT_EQ(sources.dataFiles.size(), 2u);
    EXPECT_EQ(sources.dataFiles[0].path, "a.csv");
    EXPECT_EQ(sources.dataFiles[1].path, "e.csv");
    EXPECT_EQ(sources.dataFiles[1].fileSize, 7u);
    EXPECT_EQ(sources.dataFiles[1].modificationTime, 1234);
    ASSERT_EQ(sources.markPdfImpositions.size(), 1u);
    // The fifth row, e.csv, is at index 4 counted from 0. a.csv has a variable text and so gives a
    // data file but no entry here.
    EXPECT_EQ(sources.markPdfImpositions[0], job.GetMontaz(4));
}
