/*
 * Exports small hand-built jobs and compares the exact order of queued commands with an expected
 * list, with no engine running behind the queue. MakeJob fills a job, the export call opens and
 * saves output files, and RecordSide stands in for the real sheet writer by queuing one labelled
 * command for each side. These commands land in a RecordingCommandSink, and Events turns them into
 * readable strings to compare. The command queue, the queue services and the default sheet writer
 * are shared by the whole program, so tests install their own and put the former state back. A job
 * has to be built before its output names, because the names are keyed by imposition pointer.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandData.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "TempFolder.h"
#include "DataProstredi.h"
#include "ExportCommands.h"
#include "ExportSetting.h"
#include "ExportWalk.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingCommandSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The default for oneSided lets a table row write just {"A", 2}; a third value is needed only for
// an imposition without backs.
struct ImpositionSpec
{
    const char* name;
    int sheets;
    bool oneSided = false;
};

// Replaces whatever the job held, so the table test can reuse one job for row after row. Take
// Montaz pointers and output maps after this call, as they refer to the impositions it appends.
void MakeJob(CSkupMont& job, const std::vector<ImpositionSpec>& specs)
{
    job.RemoveAllMontaz();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        auto m = std::make_unique<Montaz>(job.GetOwner(), static_cast<int>(i), static_cast<int>(i), nullptr);
        m->SetName(wxString::FromUTF8(specs[i].name));
        m->sheetcount = specs[i].sheets;
        m->onesided = specs[i].oneSided;
        job.AppendMontaz(std::move(m));
    }
    // Rebuilt once everything is appended, since tests look impositions up by order position: the
    // first spec is at 0, the second at 1.
    job.RebuildOrder();
    job.currentid = 0;
    job.currenttab = 0;
}

// The sheet sides written show up in the command stream as a sheet page
// whose text3 names them: "<imposition> <sheet><F|B>", with "f"/"b" for the
// part flags when fronts and backs are apart.
bool RecordSide(const SheetSideRequest& request)
{
    auto record = std::make_unique<CommandData>();
    // With both parts set, the back of sheet 2 of A reads "A 2B". With the front part alone, its
    // front reads "A 2Ff", so the expected lists tell a split by sides from an ordinary export.
    wxString label = request.imposition->GetName() + wxString::Format(" %d%c", request.sheet, request.back ? 'B' : 'F');
    if (!(request.frontPart && request.backPart))
        label += request.frontPart ? wxS("f") : wxS("b");
    record->text3 = label;
    // Goes through the same queue as the open and save commands, so the sides appear between them
    // in the order they were written. The label has to be set first, because the record is moved
    // away here.
    QueueCommand(0, CmdAddSheetPage, std::move(record), false, false);
    return true;
}

// Turns recorded entries into strings in queue order, so a mismatch prints as a readable list.
// Opens and saves show the path, sheet pages show the label made by RecordSide.
std::vector<std::string> Events(RecordingCommandSink& sink)
{
    std::vector<std::string> events;
    for (const auto& e : sink.Entries())
    {
        switch (e.code)
        {
        case CmdStartExport:
            events.push_back("open " + std::string(e.record->path.ToUTF8()));
            break;
        case CmdSaveOutput:
            events.push_back("save " + std::string(e.record->path.ToUTF8()));
            break;
        case CmdAddSheetPage:
            events.push_back(std::string(e.record->text3.ToUTF8()));
            break;
        default:
            // An unexpected command still yields an entry, so it makes the comparison fail instead
            // of going unnoticed.
            events.push_back("code " + std::to_string(e.code));
        }
    }
    return events;
}

// The member order matters: the job is built with the address of document and the queue with the
// address of sink, so both targets must be declared first. Destruction runs backwards, which takes
// the queue down before its sink.
struct WalkFixture : ::testing::Test
{
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont job{&document};
    RecordingCommandSink sink;
    ScopedCommandQueue installed{&sink};
    ExportSetting setting;

    void SetUp() override
    {
        // No engine behind the sink: nothing is cancelled or stopped.
        saved = GetExportQueueServices();
        SetExportQueueServices(ExportQueueServices{});
    }
    // The services are global, and a test may replace them midway, as the cancel test does.
    // Restoring them here covers that case too.
    void TearDown() override { SetExportQueueServices(saved); }

    // Names each imposition's output "<name>.pdf"; mode 6402 names them all
    // "Job.pdf".
    ExportOutputMap Outputs(int mode)
    {
        // Keyed by imposition pointer, so it must be built after MakeJob. Modes other than 6402
        // give each imposition its own name: A gets "A.pdf", B gets "B.pdf".
        ExportOutputMap outputs;
        for (Montaz* m = job.GetFirstMontaz(); m; m = job.GetNextMontaz(m))
            outputs[m].fileName = mode == 6402 ? wxString("Job.pdf") : m->GetName() + ".pdf";
        return outputs;
    }

    // Walks the current job with RecordSide as the writer and the fixture's setting. The output
    // map is made anew on each call, so it fits the impositions the job holds now. Tests that need
    // another writer, a unit or a different total call ExportJobSheets themselves.
    bool Walk(int mode, int kind = 1, Montaz* current = nullptr)
    {
        ExportOutputMap outputs = Outputs(mode);
        ExportWalk::Params params;
        params.requestor = 0;
        params.mode = mode;
        params.kind = kind;
        params.total = 10;
        int32_t progress = 0;
        return ExportJobSheets(job, mode, outputs, current, kind, setting, progress, params, &RecordSide);
    }

    ExportQueueServices saved;
};

using Strings = std::vector<std::string>;
} // namespace

TEST_F(WalkFixture, FilesOrderAndSplitsFollowTheExportSetting)
{
    struct Case
    {
        const char* name;
        std::vector<ImpositionSpec> job;
        int mode;
        int kind;
        // Applied to a freshly constructed ExportSetting, so a row states just what differs from
        // the defaults.
        std::function<void(ExportSetting&)> set;
        Strings expected;
    };
    // Each row gives a name, a job, the mode, the kind, the setting changes and the expected
    // events. Mode 6402 writes one file, 6401 one per imposition. Kind 2 takes sheet 1 of each
    // imposition that has sheets: in its row A and C give one sheet each, and B with 0 sheets
    // gives nothing.
    const Case cases[] = {
        {"all into one file",
         {{"A", 2}, {"B", 1}},
         6402,
         1,
         [](ExportSetting&) {},
         {"open Job.pdf", "A 1F", "A 1B", "A 2F", "A 2B", "B 1F", "B 1B", "save Job.pdf"}},
        {"reversed sheets write the last sheet first",
         {{"A", 2}, {"B", 1}},
         6402,
         1,
         [](ExportSetting& s) { s.ReverseSheet = true; },
         {"open Job.pdf", "B 1F", "B 1B", "A 2F", "A 2B", "A 1F", "A 1B", "save Job.pdf"}},
        {"static content is one first sheet per imposition and never reversed",
         {{"A", 2}, {"B", 0}, {"C", 3}},
         6402,
         2,
         [](ExportSetting& s) { s.ReverseSheet = true; },
         {"open Job.pdf", "A 1F", "A 1B", "C 1F", "C 1B", "save Job.pdf"}},
        {"reversed sides write the back first",
         {{"A", 1}},
         6402,
         1,
         [](ExportSetting& s) { s.ReverseSide = true; },
         {"open Job.pdf", "A 1B", "A 1F", "save Job.pdf"}},
        {"a one-sided imposition has no backs, also with reversed sides",
         {{"A", 2, true}, {"B", 1}},
         6402,
         1,
         [](ExportSetting& s) { s.ReverseSide = true; },
         {"open Job.pdf", "A 1F", "A 2F", "B 1B", "B 1F", "save Job.pdf"}},
        {"one file per imposition, each with its own name",
         {{"A", 2}, {"B", 1}},
         6401,
         1,
         [](ExportSetting&) {},
         {"open A.pdf", "A 1F", "A 1B", "A 2F", "A 2B", "save A.pdf", "open B.pdf", "B 1F", "B 1B", "save B.pdf"}},
        {"split by sheet count with zero-padded numbers",
         {{"A", 3}},
         6402,
         1,
         [](ExportSetting& s)
         {
             // Three sheets at two per file make two files: sheets 1-2, then sheet 3 alone.
             // SplitAdd is the width of the number, so 3 gives "_001" where 1 would give "_1".
             s.Split = true;
             s.SplitFrontBack = false;
             s.SplitSheets = true;
             s.SplitNumber = 2;
             s.SplitAdd = 3;
         },
         {"open Job_001.pdf", "A 1F", "A 1B", "A 2F", "A 2B", "save Job_001.pdf", "open Job_002.pdf", "A 3F", "A 3B",
          "save Job_002.pdf"}},
        {"fronts and backs apart in batches of two, numbered per batch",
         {{"A", 5}},
         6402,
         1,
         [](ExportSetting& s)
         {
             // Five sheets in batches of two give sheets 1-2, 3-4 and 5. Each batch writes its
             // fronts, then its backs, and both files share the batch number, so three batches
             // make six files numbered 1 to 3.
             s.Split = true;
             s.SplitFrontBack = true;
             s.SplitSheets = true;
             s.SplitNumber = 2;
             s.SplitAdd = 1;
             s.SplitFrontText = "-front";
             s.SplitBackText = "-back";
         },
         {"open Job_1-front.pdf", "A 1Ff",  "A 2Ff", "save Job_1-front.pdf", "open Job_1-back.pdf", "A 1Bb",
          "A 2Bb",                "save Job_1-back.pdf", "open Job_2-front.pdf", "A 3Ff", "A 4Ff",
          "save Job_2-front.pdf", "open Job_2-back.pdf", "A 3Bb", "A 4Bb", "save Job_2-back.pdf",
          "open Job_3-front.pdf", "A 5Ff", "save Job_3-front.pdf", "open Job_3-back.pdf", "A 5Bb",
          "save Job_3-back.pdf"}},
        {"fronts and backs apart with different texts and no sheet count: no number",
         {{"A", 2}},
         6402,
         1,
         [](ExportSetting& s)
         {
             // With no sheet limit the whole job is one batch, and the differing texts already
             // keep its two file names apart.
             s.Split = true;
             s.SplitFrontBack = true;
             s.SplitSheets = false;
             s.SplitFrontText = "-F";
             s.SplitBackText = "-B";
         },
         {"open Job-F.pdf", "A 1Ff", "A 2Ff", "save Job-F.pdf", "open Job-B.pdf", "A 1Bb", "A 2Bb",
          "save Job-B.pdf"}},
        {"fronts and backs apart with equal texts count every file",
         {{"A", 1}},
         6402,
         1,
         [](ExportSetting& s)
         {
             // Equal texts would give the front and back files the same name, so here the number
             // advances with each file: 01 for the front, 02 for the back. SplitAdd 2 pads it to
             // two digits.
             s.Split = true;
             s.SplitFrontBack = true;
             s.SplitSheets = false;
             s.SplitAdd = 2;
             s.SplitFrontText = "_s";
             s.SplitBackText = "_s";
         },
         {"open Job_01_s.pdf", "A 1Ff", "save Job_01_s.pdf", "open Job_02_s.pdf", "A 1Bb", "save Job_02_s.pdf"}},
        {"one file per imposition with sides apart: a batch runs over the change of imposition",
         {{"A", 1}, {"B", 1}},
         6401,
         1,
         [](ExportSetting& s)
         {
             // Both fronts go into one file and both backs into another, although mode 6401
             // otherwise starts a file per imposition. The names come from A, the first imposition
             // in the batch, and B's own output name is not used.
             s.Split = true;
             s.SplitFrontBack = true;
             s.SplitSheets = false;
             s.SplitFrontText = "F";
             s.SplitBackText = "B";
         },
         {"open AF.pdf", "A 1Ff", "B 1Ff", "save AF.pdf", "open AB.pdf", "A 1Bb", "B 1Bb", "save AB.pdf"}},
    };
    // Splitting is switched on by Split alone; the other split options keep
    // their stored values (both on by default) and each case sets its own.
    for (const Case& c : cases)
    {
        // The sink and the setting outlive a row, so both are reset; otherwise earlier events or
        // split options would leak into the next one.
        sink.Entries().clear();
        setting = ExportSetting();
        c.set(setting);
        MakeJob(job, c.job);
        EXPECT_TRUE(Walk(c.mode, c.kind)) << c.name;
        EXPECT_EQ(Events(sink), c.expected) << c.name;
    }
}

TEST_F(WalkFixture, CurrentImpositionOnly)
{
    MakeJob(job, {{"A", 1}, {"B", 2}});
    Montaz* b = job.GetMontazAtOrder(1);
    ASSERT_NE(b, nullptr);
    // Only B is written, under its own output name, although A comes before it in the job.
    EXPECT_TRUE(Walk(6400, 1, b));
    EXPECT_EQ(Events(sink), (Strings{"open B.pdf", "B 1F", "B 1B", "B 2F", "B 2B", "save B.pdf"}));
    // Mode 6400 without an imposition writes nothing.
    sink.Entries().clear();
    EXPECT_FALSE(Walk(6400, 1, nullptr));
    EXPECT_TRUE(sink.Entries().empty());
}

// Kind 2 needs a first sheet, and A has none. The walk must return false before queuing an open,
// so that no empty file is started.
TEST_F(WalkFixture, StaticContentOfAJobWithoutSheetsExportsNothing)
{
    MakeJob(job, {{"A", 0}});
    EXPECT_FALSE(Walk(6402, 2));
    EXPECT_TRUE(sink.Entries().empty());
}

// Calls ExportJobSheets directly because Walk leaves the unit alone and fixes the total at 10. The
// unit is expected in the record's unit field and the total in its tag.
TEST_F(WalkFixture, OpenCarriesUnitTotalAndRecordCount)
{
    MakeJob(job, {{"A", 1}});
    ExportOutputMap outputs = Outputs(6401);
    ExportWalk::Params params;
    params.requestor = 0;
    params.mode = 6401;
    params.unit = 3;
    params.total = 7;
    int32_t progress = 0;
    // Must stop the test on failure, because the lines below read the first entry and a failed
    // walk may have left none.
    ASSERT_TRUE(ExportJobSheets(job, 6401, outputs, nullptr, 1, setting, progress, params, &RecordSide));
    const CommandData& open = *sink.Entries().front().record;
    EXPECT_EQ(sink.Entries().front().code, CmdStartExport);
    EXPECT_EQ(open.unit, 3);
    EXPECT_EQ(open.tag, 7);
    EXPECT_EQ(open.id, 0);
}

// The rotate-back choice turns the back of a perfected imposition only while
// its sheets are written.
TEST_F(WalkFixture, RotateBackAppliesPerImposition)
{
    MakeJob(job, {{"P", 1}, {"Q", 1}});
    Montaz* p = job.GetMontazAtOrder(0);
    // Set on P alone; Q keeps its defaults and so shows that the turn does not carry over to the
    // next imposition.
    p->perfector = true;
    p->plate = true;
    p->plateassheet = false;
    setting.RotateFront = 1;
    setting.RotateBack = 1;
    std::vector<int> seen;
    SheetSideWriter writer = [&seen](const SheetSideRequest& request)
    {
        // Read while the side is being written, because the turned value applies only for the
        // duration of an imposition's sheets. Four calls are expected: front and back of P, then
        // front and back of Q.
        seen.push_back(request.setting->RotateBack);
        return true;
    };
    ExportOutputMap outputs = Outputs(6402);
    ExportWalk::Params params;
    params.mode = 6402;
    params.rotateBack = true;
    int32_t progress = 0;
    ASSERT_TRUE(ExportJobSheets(job, 6402, outputs, nullptr, 1, setting, progress, params, writer));
    // P: (1 + 2) % 4 = 3 for both sides; Q: the setting's own 1 again.
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 1, 1}));

    // Without the choice nothing turns.
    seen.clear();
    // The same setting object is used again, so the expected 1s also depend on the first walk
    // leaving RotateBack as it was.
    params.rotateBack = false;
    ASSERT_TRUE(ExportJobSheets(job, 6402, outputs, nullptr, 1, setting, progress, params, writer));
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(WalkFixture, FailedSideOrCancelStopsTheWalkWithoutSaving)
{
    MakeJob(job, {{"A", 3}});
    ExportOutputMap outputs = Outputs(6402);
    ExportWalk::Params params;
    int sides = 0;
    // The counter reaches 1 on the first side, which passes, and 2 on the second, which fails.
    // This writer queues nothing itself, so the open is the single event expected and a save after
    // the failure would show up.
    SheetSideWriter failSecond = [&sides](const SheetSideRequest&) { return ++sides < 2; };
    int32_t progress = 0;
    EXPECT_FALSE(ExportJobSheets(job, 6402, outputs, nullptr, 1, setting, progress, params, failSecond));
    EXPECT_EQ(Events(sink), (Strings{"open Job.pdf"}));

    // A cancelled requestor queues nothing at all.
    sink.Entries().clear();
    ExportQueueServices cancelled;
    // Answers yes for any requestor, so the walk has to give up before its open command.
    cancelled.isRequestCancelled = [](int32_t) { return true; };
    SetExportQueueServices(cancelled);
    EXPECT_FALSE(ExportJobSheets(job, 6402, outputs, nullptr, 1, setting, progress, params, &RecordSide));
    EXPECT_TRUE(sink.Entries().empty());
}

// Sheets next to each other with the same page key form a run, and each run is listed from its
// last sheet to its first while the runs keep their order. A has keys 3, 3, 5, which gives sheets
// 2, 1, then 3. B has 3, 3, which gives 2, 1.
TEST(ReverseGroups, RunsOfOnePageKeyComeLastSheetFirst)
{
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont job{&document};
    MakeJob(job, {{"A", 3}, {"B", 2}});
    Montaz* a = job.GetMontazAtOrder(0);
    Montaz* b = job.GetMontazAtOrder(1);
    for (Montaz* m : {a, b})
    {
        // The page table is reset and given its sheet count before SetPage fills it. Sheets are
        // numbered from 1, the second argument of SetPage from 0.
        m->sheets.ResetAll(2);
        m->sheets.SetSheetCount(m->GetSheetCount());
    }
    // A: sheet 1 holds pages 1-2, sheet 2 none (it keeps sheet 1's key 3),
    // sheet 3 pages 3-4 (key 5). B: sheets 1 and 2 both hold pages 1-2.
    a->sheets.SetPage(1, 0, false, 1, 0);
    a->sheets.SetPage(1, 1, false, 2, 1);
    a->sheets.SetPage(3, 0, false, 3, 2);
    a->sheets.SetPage(3, 1, true, 4, 3);
    for (int sheet : {1, 2})
    {
        b->sheets.SetPage(sheet, 0, false, 1, 0);
        b->sheets.SetPage(sheet, 1, true, 2, 1);
    }
    // Pages 1-2 give key 3 and pages 3-4 give key 5. Sheet 2 has no pages and takes over the 3,
    // which keeps it in one run with sheet 1.
    EXPECT_EQ(GetNextPageNumber(*a, 2), 3);
    EXPECT_EQ(GetNextPageNumber(*a, 3), 5);

    ReverseGroupArray list;
    BuildReverseGroups(job, false, list);
    std::vector<std::pair<std::string, int>> got;
    for (const ReverseGroup& e : list)
        got.emplace_back(std::string(e.imposition->GetName().ToUTF8()), e.sheet);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"A", 2}, {"A", 1}, {"A", 3}, {"B", 2}, {"B", 1}}));
}

// Slashes, backslashes and colons become underscores, while dots inside a longer name stay; a name
// of just ".." becomes "_". The suffix goes before the extension, and ".pdf" is added unless the
// name already ends in it in either case. A given output path takes the place of the base name and
// keeps its folders.
TEST(OutputFileName, NamesArePlainFilesInsideTheChosenFolder)
{
    struct Case
    {
        const char* base;
        const char* suffix;
        const char* outputPath;
        const char* expected;
    };
    const Case cases[] = {
        {"Job - A", "", "", "Job - A.pdf"},
        {"Job - A", "_static", "", "Job - A_static.pdf"},
        {"report.PDF", "", "", "report.PDF"},
        {"Job - ../../etc/passwd", "", "", "Job - .._.._etc_passwd.pdf"},
        {"..", "", "", "_.pdf"},
        {"a\\b:c", "", "", "a_b_c.pdf"},
        // A job without a main window writes where the caller said; the
        // suffix keeps its two outputs apart.
        {"ignored", "", "out/dir/job.pdf", "out/dir/job.pdf"},
        {"ignored", "_var", "out/dir/job.pdf", "out/dir/job_var.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeOutputFileName(wxString::FromUTF8(c.base), wxString::FromUTF8(c.suffix),
                                     wxString::FromUTF8(c.outputPath)),
                  wxString::FromUTF8(c.expected))
            << c.base;
}

TEST(ExportImpositions, NamesEachImpositionFromTheTitleAndKeepsNamesPlain)
{
    // Saved and restored by hand, as this test does not use the fixture.
    const ExportQueueServices saved = GetExportQueueServices();
    SetExportQueueServices(ExportQueueServices{});
    RecordingCommandSink sink;
    ScopedCommandQueue installed(&sink);
    // ExportImpositions takes no writer argument, so the recording one is installed globally and
    // removed again at the end.
    SetSheetSideWriter(&RecordSide);
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DataProstredi& document = controller.GetDocument();
    MakeJob(*controller.GetJob(), {{"../../escape", 1}, {"B/2", 1}});
    controller.jobname = wxS("flyer.vlx");
    ExportSetting setting;
    // Starts as false so that the check below proves the call set it.
    bool exported = false;
    EXPECT_TRUE(ExportImpositions(controller, document, setting, 0, controller.GetJob()->GetFirstMontaz(), "", 6401,
                                  exported, 2, 1, wxString(), false));
    EXPECT_TRUE(exported);
    // The files take the job's name without its extension and each
    // imposition's name after it, kept plain.
    const std::string first = "flyer - .._.._escape.pdf";
    const std::string second = "flyer - B_2.pdf";
    // The side labels keep the raw names, because RecordSide reads them from the imposition. Only
    // the file names are changed: "../../escape" becomes ".._.._escape" and "B/2" becomes "B_2".
    EXPECT_EQ(Events(sink), (Strings{"open " + first, "../../escape 1F", "../../escape 1B", "save " + first,
                                     "open " + second, "B/2 1F", "B/2 1B", "save " + second}));
    SetSheetSideWriter(nullptr);
    SetExportQueueServices(saved);
}

// A variable PDF mark of imposition B whose pages' colours a colour strip
// shows: one waiting colour request goes out before the export's first
// command when B is exported, none when only A (without such marks) is.
TEST(ExportImpositions, ReadsTheColoursOfVariablePdfPagesFirst)
{
    const ExportQueueServices saved = GetExportQueueServices();
    SetExportQueueServices(ExportQueueServices{});
    TempFolder folder;
    folder.Write("mark.pdf", "%PDF-1.4\n");
    const wxString data = folder.Write("d.csv", "mark.pdf;1\n");
    SetSheetSideWriter(&RecordSide);
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DataProstredi& document = controller.GetDocument();
    CSkupMont& job = *controller.GetJob();
    MakeJob(job, {{"A", 1}, {"B", 1}});
    Krizky& marks = job.GetMontazAtOrder(1)->GetKrizky();
    // Switched on for B alone, so exporting A by itself has no variable marks to ask about.
    marks.markson = marks.stripon = marks.custmarkson = true;
    marks.stripkind = 1;
    ASSERT_TRUE(marks.GetImportFile().SetFileName(data));
    CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
    mark.SetPdfSource(false, 1, wxString());
    mark.SetPdfSource(true, 2, wxString());
    mark.positions.SetOnSheet();
    mark.recordTable.SetValue(0, 1, -1, false);

    // The first imposition, A, is passed as the current one in both cases. Mode 6400 therefore
    // exports A alone and expects no request, while 6401 also reaches B and expects exactly one.
    const std::pair<int, std::vector<int32_t>> cases[] = {{6400, {}}, {6401, {CmdReadPageBoxesOfFiles}}};
    for (const auto& [mode, expected] : cases)
    {
        SCOPED_TRACE(mode);
        // A new sink for each mode keeps the first export's commands out of the second check.
        RecordingCommandSink sink;
        ScopedCommandQueue installed(&sink);
        bool exported = false;
        ExportSetting setting;
        EXPECT_TRUE(ExportImpositions(controller, document, setting, 0, job.GetFirstMontaz(), "", mode, exported, 1,
                                      1, wxString(), false));
        // Collects just the colour requests, so comparing the lists checks their number whatever
        // else was queued.
        std::vector<int32_t> colourRequests;
        for (const auto& entry : sink.Entries())
            if (entry.code == CmdReadPageBoxesOfFiles)
                colourRequests.push_back(entry.code);
        EXPECT_EQ(colourRequests, expected);
        if (!expected.empty())
        {
            ASSERT_FALSE(sink.Entries().empty());
            // Being the first entry puts the request ahead of the open command, and the wait flag
            // must be set on it.
            EXPECT_EQ(sink.Entries().front().code, CmdReadPageBoxesOfFiles);
            EXPECT_TRUE(sink.Entries().front().wait);
        }
    }
    SetSheetSideWriter(nullptr);
    SetExportQueueServices(saved);
}

// Pages filled across the job: a run of one page key that spans two
// impositions would be cut apart by one file per imposition, so the user is
// asked once; yes regroups the entries by imposition.
TEST_F(WalkFixture, RunAcrossImpositionsIsConfirmedBeforeItIsSplit)
{
    document.autofill = true;
    MakeJob(job, {{"A", 1}, {"B", 1}});
    // Both impositions get one sheet with pages 1-2 and therefore the same key, which makes a
    // single run reaching from A into B.
    for (int order : {0, 1})
    {
        Montaz* m = job.GetMontazAtOrder(order);
        m->sheets.ResetAll(2);
        m->sheets.SetSheetCount(1);
        m->sheets.SetPage(1, 0, false, 1, 0);
        m->sheets.SetPage(1, 1, false, 2, 1);
    }
    setting.ReverseGroup = true;
    ExportOutputMap outputs = Outputs(6401);
    ExportWalk::Params params;
    params.mode = 6401;
    int32_t progress = 0;
    int asked = 0;
    // A no must end the walk with false and an empty queue, so the question has to come before the
    // first open.
    EXPECT_FALSE(ExportJobSheets(job, 6401, outputs, nullptr, 1, setting, progress, params, &RecordSide,
                                 [&asked]
                                 {
                                     ++asked;
                                     return false;
                                 }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sink.Entries().empty());

    EXPECT_TRUE(ExportJobSheets(job, 6401, outputs, nullptr, 1, setting, progress, params, &RecordSide,
                                [&asked]
                                {
                                    ++asked;
                                    return true;
                                }));
    // The counter runs on from the first walk: 2 means one question per walk, not one per
    // imposition or file.
    EXPECT_EQ(asked, 2);
    // The run is written last sheet first: B's sheet, then A's.
    EXPECT_EQ(Events(sink), (Strings{"open B.pdf", "B 1F", "B 1B", "save B.pdf", "open A.pdf", "A 1F", "A 1B",
                                     "save A.pdf"}));
}
