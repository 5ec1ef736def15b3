// The controller's side of the preflight check: its own messages beside the
// imposition's checks, the severity and summary the export asks for, and
// the background check that waits while a worker runs.

#include "Barcode.h"
#include "CSkupMont.h"
#include "CheckMessageTable.h"
#include "ControllerChecks.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ExportServices.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Messages.h"
#include "Montaz.h"
#include "Pozice.h"
#include "SourceCheckDialogs.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"
#include "WorkThread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// One imposition of positions on a 300 x 200 sheet; negative sheets: one-sided.
Montaz& MakeImposition(CSkupMont& job, int positions, int sheets)
{
    // Emptying the job first leaves the new imposition as its only one, so lists and counts read
    // later come from this imposition alone.
    job.RemoveAllMontaz();
    auto m = std::make_unique<Montaz>(job.GetOwner(), 1, 0, nullptr);
    m->SetName(wxS("M1"));
    m->positions.Clear();
    for (int i = 0; i < positions; ++i)
        m->positions.Add(Pozice());
    // The sign carries the sidedness and the size the count: -3 gives three one-sided sheets, 3
    // gives three two-sided ones. Zero would count as two-sided.
    m->sheetcount = sheets < 0 ? -sheets : sheets;
    m->onesided = sheets < 0;
    m->sheetrect = FRect(0, 0, 300, 200);
    m->layoutvalid = true;
    // The reference is taken before the move, because m is null once the job has taken the
    // imposition over.
    Montaz& added = *m;
    job.AppendMontaz(std::move(m));
    job.RebuildOrder();
    job.currentid = 1;
    job.currenttab = 0;
    return added;
}

// Compares whole messages, so a text with a number in it must be formatted in full before it is
// looked for.
bool Holds(const std::vector<wxString>& list, const wxString& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// For messages whose end varies, such as the active options with their list in parentheses. An
// empty start would match every entry of a list that has entries.
bool AnyStartsWith(const std::vector<wxString>& list, const wxString& start)
{
    return std::any_of(list.begin(), list.end(), [&](const wxString& t) { return t.StartsWith(start); });
}

// Texts and check services are set up once for the suite, while the export services are put back
// to their defaults around each test. Expected messages are built from the same text table that
// the checks use, so the tests follow the wording of the language file.
class ControllerChecksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        // A failed ASSERT returns from this function at once, so the two installs below run only
        // when the language file was loaded.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InstallCheckMessageCatalogue();
        InstallControllerCheckServices();
    }

    void SetUp() override
    {
        // Each test begins with default services and then installs the controller's export checks,
        // so no replacement made by an earlier test carries over.
        SetExportServices(ExportServices());
        InstallControllerExportChecks();
    }
    void TearDown() override
    {
        SetExportServices(ExportServices());
        // This runs even after a failed ASSERT. A test's handler may refer to local variables of
        // the test body, which no longer exist at this point, so it must not stay installed.
        SetControllerQuestionHandler(nullptr);
    }

    static wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }
};

// Eight positions are counted per sheet and side, not per job: three one-sided sheets still give
// 8, and two-sided ones give 8 x 2 = 16. The sheet count is not doubled for two sides. Active
// options share one message, with rotation named before splitting and a comma between them.
TEST_F(ControllerChecksTest, TheControllerAddsCountsAndActiveExportOptions)
{
    struct Case
    {
        const char* name;
        int sheets;
        bool reverseSide;
        bool split;
        bool autoRotation;
        wxString positions;
        wxString count;
        wxString options;
    };
    const wxString active = T("CHECKMESS/EXPORTOPTIONSAREACTIVE");
    const Case cases[] = {
        {"one-sided, no option", -3, false, false, false, FormatMsgInt(T("CHECKMESS/POSCOUNT"), 8),
         FormatMsgInt(T("CHECKMESS/COUNT"), 3), wxString()},
        {"two-sided, reversed sides", 3, true, false, false, FormatMsgInt(T("CHECKMESS/POSCOUNTTWOSIDED"), 16),
         FormatMsgInt(T("CHECKMESS/COUNTTWOSIDED"), 3),
         active + wxS(" (") + T("EXPORTOPTIONS/REVERSESHEET") + wxS(")")},
        {"rotation and split", -1, false, true, true, FormatMsgInt(T("CHECKMESS/POSCOUNT"), 8),
         FormatMsgInt(T("CHECKMESS/COUNT"), 1),
         active + wxS(" (") + T("EXPORTOPTIONS/SHEETROTATION") + wxS(", ") + T("EXPORTOPTIONS/SPLITPDF") +
             wxS(")")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        controller.GetSettings()->CustomChecks.InitDefaults();
        Montaz& m = MakeImposition(*controller.GetJob(), 8, c.sheets);
        ExportSetting setting;
        setting.ReverseSide = c.reverseSide;
        setting.Split = c.split;
        setting.SplitSheets = c.split;
        setting.AutoRot = c.autoRotation;
        // A precondition for the end of the loop: the used and unfit messages may be expected to
        // be absent only while the setting corrects nothing.
        ASSERT_TRUE(setting.IsCorrectionNeutral());

        CheckResult result;
        const std::atomic<bool> cancel{false};
        // The check is called directly on the test's thread with its own result object, so the
        // controller's stored result is not what is read below.
        ASSERT_TRUE(CProstredi::CheckImposition(controller.GetDocument(), m, cancel, setting, result));
        // The caller marks the result as valid; the test does this itself before it reads the
        // lists.
        result.SetValid(true);
        const std::vector<wxString> infos = result.GetList(4);
        // List 4 holds the information messages. Whole texts are compared, so a wrong number or
        // the wrong sidedness fails here.
        EXPECT_TRUE(Holds(infos, c.positions));
        EXPECT_TRUE(Holds(infos, c.count));
        if (c.options.empty())
            EXPECT_FALSE(AnyStartsWith(infos, active));
        else
            EXPECT_TRUE(Holds(infos, c.options));
        // Neutral corrections: neither the used nor the unfit message.
        for (int severity : {1, 2, 4})
        {
            EXPECT_FALSE(AnyStartsWith(result.GetList(severity), T("CHECKMESS/EXPORTOPTIONSUSED")));
            EXPECT_FALSE(AnyStartsWith(result.GetList(severity), T("CHECKMESS/EXPORTOPTIONSUNCOMPAT")));
        }
    }
}

TEST_F(ControllerChecksTest, ACancelledCheckFilesNothing)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    Montaz& m = MakeImposition(*controller.GetJob(), 8, 2);
    CheckResult result;
    // The flag is already set when the check starts, so the check must answer false without
    // leaving any partial messages behind.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(CProstredi::CheckImposition(controller.GetDocument(), m, cancel, ExportSetting(), result));
    // Marked valid as after a complete check, so that the lists are read in the same state as in
    // the test above.
    result.SetValid(true);
    for (int severity : {1, 2, 4})
        EXPECT_TRUE(result.GetList(severity).empty()) << severity;
}

TEST_F(ControllerChecksTest, ThePreflightOfAnImpositionWithAnErrorAnswersItsSeverityAndSummary)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.GetSettings()->CustomChecks.InitDefaults();
    Montaz& m = MakeImposition(*controller.GetJob(), 8, -2);
    // The user files the sheet count as an error.
    ASSERT_TRUE(ChooseSeverity(controller.GetSettings()->CustomChecks, 85, 1));

    wxString summary;
    // The check has finished when this call returns: severity and summary are ready at once, and
    // the check control reports nothing running afterwards.
    const int severity = controller.CheckImpositionNow(m, controller.GetExportSetting(), summary);
    EXPECT_EQ(severity, 1);
    // The controller's own messages come first in their list.
    EXPECT_TRUE(summary.StartsWith(wxS("\n- ") + FormatMsgInt(T("CHECKMESS/COUNT"), 2))) << summary;
    EXPECT_FALSE(controller.GetCheckControl().IsRunning());

    // The export's preflight shows the error with that summary.
    ControllerQuestion shown;
    // The handler stands in for the user: it keeps a copy of the question and answers 6402, after
    // which the preflight must refuse the export. It writes to a local variable, and TearDown
    // removes it.
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            shown = q;
            return 6402;
        });
    EXPECT_FALSE(controller.PreflightBeforeExport(true));
    EXPECT_EQ(shown.messageId, 23);
    EXPECT_EQ(shown.message, T("MSG/PREFLIGHTERROR") + summary);
}

TEST_F(ControllerChecksTest, AnAutomaticJobsReportGetsTheImpositionAndTheCheckLists)
{
    struct Entry
    {
        int32_t kind;
        int32_t requestor;
        wxString text;
    };
    std::vector<Entry> entries;
    // The handler runs on the job's thread and fills the vector without a lock. That works because
    // the test reads the vector only after join.
    SetJobReportEntryHandler([&](int32_t kind, int32_t requestor, const wxString& text, const wxString&)
                             { entries.push_back({kind, requestor, text}); });
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.GetSettings()->CustomChecks.InitDefaults();
    MakeImposition(*controller.GetJob(), 8, -2);

    int32_t requestor = 0;
    std::thread job(
        [&]
        {
            // The id is asked for on the job's own thread, since each entry is expected to carry
            // the id of the thread that writes the report.
            requestor = controller.GetBatchThreadId();
            controller.WriteCheckReport();
        });
    job.join();
    // TearDown does not clear this handler. It is removed before the first ASSERT, which could
    // leave the test while the handler still refers to the local vector.
    SetJobReportEntryHandler(nullptr);

    // Guards the fixed indexes below, the highest of which is 8.
    ASSERT_GE(entries.size(), 12u);
    for (const Entry& e : entries)
        EXPECT_EQ(e.requestor, requestor);
    // The start, the one imposition's name (an empty line first) and its
    // figures.
    EXPECT_EQ(entries[0].kind, 8);
    EXPECT_EQ(entries[1].kind, 11);
    EXPECT_TRUE(entries[1].text.empty());
    EXPECT_EQ(entries[2].kind, 11);
    EXPECT_EQ(entries[2].text, wxS("M1"));
    EXPECT_EQ(entries[3].kind, 38);
    EXPECT_EQ(entries[6].kind, 41);
    EXPECT_EQ(entries[7].kind, 44);
    EXPECT_EQ(entries[8].kind, 45);
    // The information list is there with its title and the sheet count.
    const auto title = std::find_if(entries.begin(), entries.end(),
                                    [](const Entry& e) { return e.kind == 4108 && !e.text.empty(); });
    // The search skips headers with empty text, so this is the titled header and not the blank
    // line that may stand before it.
    ASSERT_NE(title, entries.end());
    EXPECT_EQ(title->text, T("HOT/CHECKINFO"));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [&](const Entry& e)
                            { return e.kind == 12 && e.text == FormatMsgInt(T("CHECKMESS/COUNT"), 2); }));
    // Headers of later lists are set off by an empty line; the first is not.
    const auto isHeader = [](const Entry& e) { return e.kind >= 4108 && e.kind <= 4110; };
    // The title is itself a header, so the first header is either the title or lies before it. In
    // the second case the title has a predecessor, and std::prev is valid.
    const auto first = std::find_if(entries.begin(), entries.end(), isHeader);
    ASSERT_NE(first, entries.end());
    EXPECT_FALSE(first->text.empty());
    if (first != title)
    {
        EXPECT_EQ(std::prev(title)->kind, 4108);
        EXPECT_TRUE(std::prev(title)->text.empty());
    }
    EXPECT_EQ(entries.back().kind, 48);
    EXPECT_EQ(entries.back().text, T("HOT/ENDPREFLIGHT") + wxS("\n"));
}

// The job report of an automatic job lists a barcode whose data were
// changed to fit its symbol among the errors, in plain words.
TEST_F(ControllerChecksTest, AnAutomaticJobsReportTellsOfChangedBarcodeData)
{
    struct Entry
    {
        int32_t kind;
        wxString text;
    };
    std::vector<Entry> entries;
    SetJobReportEntryHandler([&](int32_t kind, int32_t, const wxString& text, const wxString&)
                             { entries.push_back({kind, text}); });
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.GetSettings()->CustomChecks.InitDefaults();
    Krizky& marks = MakeImposition(*controller.GetJob(), 8, -2).GetKrizky();
    // Both switches are turned on, the one for marks as a whole and the one for custom marks, so
    // that the barcode takes part in the check.
    marks.markson = true;
    marks.custmarkson = true;
    CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindBarcode);
    mark.positions.SetOnSheet();
    // Data Matrix carries at most 1999 of these 2500 digits.
    Barcode& barcode = *mark.GetBarcode();
    barcode.SetSymbology(71);
    barcode.dataSource = Barcode::SourceText;
    // With a limit of 1999 characters, 501 of these 2500 digits are dropped, which is what the
    // expected message reports.
    barcode.dataText = wxString(2500, wxUniChar('7'));

    std::thread job([&] { controller.WriteCheckReport(); });
    job.join();
    SetJobReportEntryHandler(nullptr);

    const wxString told = wxS("Barcode 1-Barcode: The data were cut to their first 1999 characters.");
    const auto header = std::find_if(entries.begin(), entries.end(), [](const Entry& e)
                                     { return e.kind == 4110 && !e.text.empty(); });
    ASSERT_NE(header, entries.end());
    EXPECT_EQ(header->text, T("HOT/CHECKERRORS"));
    // The search begins at the error title, so a matching line placed before it would not count.
    // Only the start is compared, as the line may go on after this sentence.
    EXPECT_TRUE(std::any_of(header, entries.end(), [&](const Entry& e)
                            { return e.kind == 14 && e.text.StartsWith(told); }));
}

std::atomic<int> resultNotices{0};
void CountResultNotice()
{
    ++resultNotices;
}

TEST_F(ControllerChecksTest, AChangeMakesACompleteResultStaleAndTellsTheWindowOnce)
{
    const CheckThrServices kept = GetCheckThrServices();
    // Only one member of the copy is replaced, so the other services go on working. The checks
    // below are EXPECTs, which do not leave the test, so the kept services are put back at the
    // end.
    CheckThrServices services = kept;
    services.checkDone = &CountResultNotice;
    SetCheckThrServices(services);
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    resultNotices = 0;
    // No check is run: setting the flag by hand is enough to give the change something to make
    // stale.
    controller.GetCheckResult().SetValid(true);

    // The first change turns the valid result stale and raises the counter from 0 to 1. The second
    // finds it stale and must leave the counter at 1.
    controller.NotifyDataChanged(true);
    EXPECT_FALSE(controller.GetCheckResult().IsValid());
    EXPECT_EQ(resultNotices.load(), 1);
    // Already stale: nothing more to tell.
    controller.NotifyDataChanged(true);
    EXPECT_EQ(resultNotices.load(), 1);
    SetCheckThrServices(kept);
}

TEST_F(ControllerChecksTest, TheBackgroundCheckWaitsWhileAWorkerRuns)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.GetSettings()->CustomChecks.InitDefaults();
    MakeImposition(*controller.GetJob(), 8, -2);
    controller.GetCheckControl().windowOpen = true;

    // Raising the shared counter imitates a running worker. It has to be lowered again below, or
    // later starts would be refused as well.
    ++WorkerRunningCount();
    EXPECT_EQ(controller.StartBackgroundCheck(nullptr, controller.GetExportSetting()), nullptr);
    EXPECT_FALSE(controller.GetCheckControl().IsRunning());
    --WorkerRunningCount();

    // Without the worker it runs on a copy and completes the result.
    ASSERT_NE(controller.StartBackgroundCheck(nullptr, controller.GetExportSetting()), nullptr);
    // The result is read only after this wait, because the check fills it from another thread.
    controller.WaitBackgroundCheck();
    EXPECT_FALSE(controller.GetCheckControl().IsRunning());
    wxString summary;
    int severity = 0;
    controller.GetCheckSummary(summary, severity);
    EXPECT_NE(severity, -1);
    EXPECT_TRUE(Holds(controller.GetCheckResult().GetList(4), FormatMsgInt(T("CHECKMESS/COUNT"), 2)));

    // A complete result needs no new background check; a change makes it
    // stale, and another one may start.
    EXPECT_EQ(controller.StartBackgroundCheck(nullptr, controller.GetExportSetting()), nullptr);
    controller.NotifyDataChanged(true);
    EXPECT_FALSE(controller.GetCheckResult().IsValid());
    ASSERT_NE(controller.StartBackgroundCheck(nullptr, controller.GetExportSetting()), nullptr);
    // Stopping must leave nothing running, whether the check was still busy or had already ended
    // by itself.
    controller.StopBackgroundCheck();
    EXPECT_FALSE(controller.GetCheckControl().IsRunning());
}
} // namespace
