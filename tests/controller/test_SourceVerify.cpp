// The check of a job's source files against the disk: the check-pages
// command and the check before an export take a changed file over as one
// undo step, leave the document alone when the sources cannot be used, and
// an automatic job reports a missing file and exports nothing.

#include "../documents/test_SourceCheckSupport.h"

#include "CSkupMont.h"
#include "CommandSink.h"
#include "ControllerChecks.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "ExportServices.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingCommandSink.h"
#include "RecordingMainWindow.h"
#include "VDataFile.h"

#include <thread>
#include <vector>

namespace
{
using namespace source_check_test;

PageGroups& GroupsOf(CProstredi& controller)
{
    return static_cast<DocumentData&>(controller.GetDocument()).GetOwnPageGroups();
}

// One laid-out imposition of one sheet, so that an export has something to
// walk.
void MakeImposition(CSkupMont& job)
{
    job.RemoveAllMontaz();
    auto m = std::make_unique<Montaz>(job.GetOwner(), 1, 0, nullptr);
    m->SetName(wxS("M1"));
    m->sheetcount = 1;
    m->onesided = true;
    m->layoutvalid = true;
    job.AppendMontaz(std::move(m));
    job.RebuildOrder();
    job.currentid = 1;
    job.currenttab = 0;
}

class SourceVerifyTest : public SourceCheckTest
{
protected:
    void SetUp() override
    {
        SourceCheckTest::SetUp();
        SetExportServices(ExportServices());
        InstallControllerExportChecks();
        ExportServices services = GetExportServices();
        services.exportImpositions = [this](CProstredi&, DataProstredi&, Montaz*, const wxString&, int,
                                            bool& exported, int32_t, int, const wxString&, bool)
        {
            ++walks;
            exported = true;
            return true;
        };
        SetExportServices(services);
        SetControllerQuestionHandler(
            [this](ControllerQuestion& q)
            {
                boxes.push_back(q);
                return int(QuestionOk);
            });
        // The re-read of the boxes records which page groups it read.
        SourceCheckEngineHooks hooks = GetHooks();
        hooks.rereadPages = [this](int32_t, PageGroups& groups, PdfSoubory&, int)
        {
            ++seen.rereads;
            rereadGroups = &groups;
        };
        SetSourceCheckEngineHooks(hooks);
    }

    void TearDown() override
    {
        SetExportServices(ExportServices());
        SetControllerQuestionHandler(nullptr);
        SourceCheckTest::TearDown();
    }

    // The stand-ins of the source-check fixture with the count as PoDoFo
    // reads it.
    SourceCheckEngineHooks GetHooks()
    {
        SourceCheckEngineHooks hooks;
        hooks.countSourcePages = [this](int32_t, PdfSoubory& table)
        {
            ++seen.counts;
            for (int i = 0; i < table.GetCount(); ++i)
                table.SetPageCountAt(CountPagesWithPoDoFo(table.GetAt(i).path), i);
        };
        hooks.comparePages = [this](int32_t, PageGroups&, PdfSoubory&, int)
        {
            ++seen.compares;
            return seen.boxesAgree;
        };
        return hooks;
    }

    // A job whose one group holds the two pages of a.pdf, as recorded when
    // it was read.
    wxString MakeJobOfTwoPages(CProstredi& controller)
    {
        MakeImposition(*controller.GetJob());
        const wxString a = MakePdf("a.pdf", 2, 200);
        SetTime(a, 1000000);
        AddPages(GroupsOf(controller), 0, a, 1, 2);
        Record(GroupsOf(controller), a, 2);
        return a;
    }

    // The file grows to four pages of another width.
    void ChangeOnDisk(const wxString& path)
    {
        MakePdf("a.pdf", 4, 300);
        SetTime(path, 2000000);
        seen.boxesAgree = false;
    }

    RecordingCommandSink sink;
    ScopedCommandQueue installed{&sink};
    std::vector<ControllerQuestion> boxes;
    int walks = 0;
    PageGroups* rereadGroups = nullptr;
};

TEST_F(SourceVerifyTest, TheCheckPagesCommandTakesAChangedFileOverAsOneUndoStep)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    const wxString a = MakeJobOfTwoPages(controller);
    controller.PushUndo(wxS("start"), true);
    const int steps = controller.GetUndoCount();

    // Unchanged: nothing to take over, no step.
    ASSERT_TRUE(controller.VerifySourceFiles(0, true, false));
    EXPECT_EQ(controller.GetUndoCount(), steps);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, GetTextForKey(wxS("MSG/VERIFYNONEEDUPDATE")));
    EXPECT_EQ(GroupsOf(controller).FindGroup(0).GetPageCount(), 2);

    // Two more pages of another size: both questions of the check take
    // their positive answer.
    ChangeOnDisk(a);
    boxes.clear();
    seen.answers = {SourceCheckYes, SourceCheckYes};
    // Taken here, not earlier: the unchanged check above already swapped in
    // a copy, and the freed document's address may be handed out again.
    const DataProstredi* before = &controller.GetDocument();
    ASSERT_TRUE(controller.VerifySourceFiles(0, true, false));
    EXPECT_EQ(NumbersOf(GroupsOf(controller).FindGroup(0)), (std::vector<int32_t>{1, 2, 3, 4}));
    // The pages whose boxes were read again are those of the document now.
    EXPECT_EQ(rereadGroups, &GroupsOf(controller));
    EXPECT_NE(&controller.GetDocument(), before);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    wxString text;
    ASSERT_TRUE(controller.GetUndoActionText(text));
    EXPECT_EQ(text, GetTextForKey(wxS("UNDO/PAGEUPDATE")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, GetTextForKey(wxS("MSG/VERIFYUPDATED")));
    EXPECT_EQ(boxes[0].title, GetTextForKey(wxS("MSG/VERIFYINFO")));

    // The step goes back to the two pages.
    controller.Undo();
    EXPECT_EQ(GroupsOf(controller).FindGroup(0).GetPageCount(), 2);
}

// The linked-files icon reads the inputs again: a changed file is taken
// over as the check-pages command takes it, the linked-files checks are
// held off while the files are read (they would compare the disk with the
// document being replaced), and the previews of the old files are dropped.
TEST_F(SourceVerifyTest, ReloadingTheInputsHoldsTheLinkedFileChecksOffWhileTheFilesAreRead)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    const wxString a = MakeJobOfTwoPages(controller);
    controller.PushUndo(wxS("start"), true);
    const int steps = controller.GetUndoCount();
    std::vector<bool> heldWhileCounting;
    SourceCheckEngineHooks hooks = GetHooks();
    hooks.countSourcePages = [&, count = hooks.countSourcePages](int32_t thread, PdfSoubory& table)
    {
        heldWhileCounting.push_back(controller.AreLinkChecksHeldOff());
        count(thread, table);
    };
    hooks.rereadPages = [this](int32_t, PageGroups& groups, PdfSoubory&, int)
    {
        ++seen.rereads;
        rereadGroups = &groups;
    };
    SetSourceCheckEngineHooks(hooks);
    int dropped = 0;
    ExportServices services = GetExportServices();
    services.cancelAllPreviewRequests = [&dropped] { ++dropped; };
    SetExportServices(services);

    ChangeOnDisk(a);
    seen.answers = {SourceCheckYes, SourceCheckYes};
    EXPECT_FALSE(controller.AreLinkChecksHeldOff());
    ASSERT_TRUE(controller.ReloadInputDocuments(true, true, true));
    EXPECT_EQ(NumbersOf(GroupsOf(controller).FindGroup(0)), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    ASSERT_FALSE(heldWhileCounting.empty());
    for (const bool held : heldWhileCounting)
        EXPECT_TRUE(held);
    EXPECT_FALSE(controller.AreLinkChecksHeldOff());
    EXPECT_EQ(dropped, 1);

    // Again with nothing changed: the checks are let go again as well.
    heldWhileCounting.clear();
    ASSERT_TRUE(controller.ReloadInputDocuments(false, true, false));
    ASSERT_FALSE(heldWhileCounting.empty());
    EXPECT_TRUE(heldWhileCounting.front());
    EXPECT_FALSE(controller.AreLinkChecksHeldOff());
}

TEST_F(SourceVerifyTest, ASourceThatCannotBeUsedLeavesTheDocumentAndItsHistory)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    const wxString a = MakeJobOfTwoPages(controller);
    controller.PushUndo(wxS("start"), true);
    const int steps = controller.GetUndoCount();
    const DataProstredi* before = &controller.GetDocument();
    fs::remove(a.fn_str().data());

    // The user cancels at the missing file.
    seen.answers = {SourceCheckCancel};
    EXPECT_FALSE(controller.VerifySourceFiles(0, true, false));
    EXPECT_EQ(&controller.GetDocument(), before);
    EXPECT_EQ(controller.GetUndoCount(), steps);
    EXPECT_EQ(GroupsOf(controller).FindGroup(0).GetPageCount(), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, GetTextForKey(wxS("MSG/VERIFYNEEDUPDATE")));
    EXPECT_EQ(boxes[0].title, GetTextForKey(wxS("MSG/WARNING")));
}

TEST_F(SourceVerifyTest, AnExportFindingAChangedFileUpdatesTheJobInsteadOfExporting)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.preflight = false;
    const wxString a = MakeJobOfTwoPages(controller);
    controller.PushUndo(wxS("start"), true);
    const int steps = controller.GetUndoCount();
    ChangeOnDisk(a);
    seen.answers = {SourceCheckYes, SourceCheckYes};

    EXPECT_TRUE(controller.ExportJob(wxS("out.pdf"), ExportWholeSheets, wxString(), wxString()));
    EXPECT_EQ(walks, 0);
    EXPECT_EQ(GroupsOf(controller).FindGroup(0).GetPageCount(), 4);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    wxString text;
    ASSERT_TRUE(controller.GetUndoActionText(text));
    EXPECT_EQ(text, GetTextForKey(wxS("UNDO/PAGEUPDATE")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, GetTextForKey(wxS("MSG/VERIFYIMPO")));

    // The engine's pages agree with the files now: a check finds nothing
    // to take over and adds no step.
    seen.boxesAgree = true;
    boxes.clear();
    EXPECT_TRUE(controller.VerifySourceFiles(0, true, false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, GetTextForKey(wxS("MSG/VERIFYNONEEDUPDATE")));
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
}

TEST_F(SourceVerifyTest, AnAutomaticJobReportsAMissingSourceAndExportsNothing)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    const wxString a = MakeJobOfTwoPages(controller);
    fs::remove(a.fn_str().data());

    bool exported = true;
    int32_t requestor = 0;
    std::thread job(
        [&]
        {
            requestor = controller.GetBatchThreadId();
            exported = controller.ExportJob(wxS("out.pdf"), ExportWholeSheets, wxString(), wxString());
        });
    job.join();

    EXPECT_FALSE(exported);
    EXPECT_EQ(walks, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(seen.messages.empty());
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].code, JobReportMissingFile);
    EXPECT_NE(requestor, 0);
    EXPECT_EQ(seen.reports[0].requestor, requestor);
    EXPECT_EQ(seen.reports[0].text, wxS("The file ") + a + wxS(" could not be read."));
    EXPECT_FALSE(controller.AreNotificationsSuppressed());
}
TEST_F(SourceVerifyTest, AnAutomaticJobReportsAJobFileThatCannotBeRead)
{
    const wxString path = PathOf("broken.vlx");
    {
        std::FILE* f = std::fopen(path.fn_str().data(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a job file", f);
        std::fclose(f);
    }
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    VDataFile file(path, false);
    int32_t requestor = 0;
    bool read = true;
    std::thread job(
        [&]
        {
            requestor = controller.GetBatchThreadId();
            read = controller.ReadJob(file, wxS("broken.vlx"), true, nullptr, false, false, false);
        });
    job.join();

    EXPECT_FALSE(read);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].code, 24);
    EXPECT_EQ(seen.reports[0].requestor, requestor);
    wxString expected = GetTextForKey(wxS("MSG/FILEERROR"));
    expected.Replace(wxS("%1"), file.GetFileName());
    EXPECT_EQ(seen.reports[0].text, expected);
    EXPECT_TRUE(boxes.empty());
}
} // namespace
