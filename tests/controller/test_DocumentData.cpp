/*
 * Checks the document's data: which page groups and job it owns and shows, how a clone is cut
 * loose from it, and what mode switches, automatic filling and layout commands do to it. A
 * recording controller notes the calls the document makes to its surroundings, and two global
 * lists note the recomputes and commands run on impositions. Tests build a document, fill it with
 * the fixture's helpers, call one operation and compare both the data and the recorded calls. The
 * global work handlers are installed before each test and removed after it, and impositions are
 * compared by address, so a document must outlive the comparison.
 */
#include "CSkupMont.h"
#include "DocumentController.h"
#include "DocumentData.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A made-up, non-null address that is only passed on and compared. It must never be used as a real
// window.
wxWindow* const FakeWindow = reinterpret_cast<wxWindow*>(0x40);

// Stands in for the controller and notes calls as short texts in the order they arrive. The
// getters return fixed values and leave no trace in the list.
class RecordingController : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override { return window; }
    int PushUndo(const wxString& actionText, bool) override
    {
        calls.push_back("undo:" + actionText);
        return 0;
    }
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        // Only the first flag is noted, so refresh:1 means a refresh with recompute; the other
        // four are ignored.
        calls.push_back(wxString::Format("refresh:%d", recompute));
    }
    void NotifyDataChanged(bool) override { calls.push_back("changed"); }
    void UpdateToolbars(int) override { calls.push_back("toolbars"); }
    wxString GetUndoText(int command) const override { return wxString::Format("text%d", command); }
    void GetDocumentTitle(wxString& out, bool, int, bool) const override { out = wxS("Job"); }
    void GetPathOfKind(wxString& out, int) const override { out = wxS("/jobs"); }
    void CancelPendingMarkEdit() override { calls.push_back("cancel-edit"); }

    wxWindow* window = FakeWindow;
    std::vector<wxString> calls;
};

// Serves both lists. For a recompute, command and value hold the two flags, so {current, true,
// false} reads as a full recompute without the second flag.
struct WorkCall
{
    const Montaz* imposition;
    int command;
    int value;
    bool operator==(const WorkCall&) const = default;
};

// The recompute and the command layer, recorded; commands change something
// (bit 0x20) for impositions with an id below 10.
std::vector<WorkCall> recomputes;
// Global, because the handlers that fill the lists capture nothing. SetUp must clear them or calls
// of an earlier test would be counted.
std::vector<WorkCall> commands;

class DocumentDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recomputes.clear();
        commands.clear();
        ImpositionWork work;
        work.recompute = [](Montaz& m, bool full, bool second) {
            recomputes.push_back({&m, full, second});
        };
        work.executeCommand = [](Montaz& m, int command, int value)
        {
            commands.push_back({&m, command, value});
            // The id decides the result: imposition 5 reports a change, imposition 12 reports
            // none. Tests choose their ids by this.
            return m.GetId() < 10 ? 0x20 : 0;
        };
        SetImpositionWork(work);
    }
    // The handlers are global and would stay in force for later tests if they weren't replaced by
    // empty ones.
    void TearDown() override { SetImpositionWork(ImpositionWork()); }

    // Impositions with these ids after the job's first (id 0).
    static void AddImpositions(DocumentData& document, const std::vector<int>& ids)
    {
        // Each new imposition gets the current count as its position, so ids 3 and 8 land at
        // positions 1 and 2 behind the first one. The order is rebuilt once, after the last is
        // added.
        CSkupMont& job = document.GetOwnSkupMont();
        for (const int id : ids)
        {
            auto m =
                std::make_unique<Montaz>(&document, id, static_cast<int>(job.GetCount()), nullptr);
            m->imponame = wxString::Format("Impo %d", id);
            job.AppendMontaz(std::move(m));
        }
        job.RebuildOrder();
    }

    // Page groups 0 and 1 with two pages each; the first group's pages
    // carry a spot colour.
    static void AddTwoGroups(DocumentData& document)
    {
        // Each group takes its pages from its own source path, and only group 0 has the named
        // colour. Finding that colour in the job later shows that the colours were collected from
        // the pages.
        PageGroups& groups = document.GetOwnPageGroups();
        groups.AddGroup(0);
        groups.AddGroup(1);
        for (const int32_t id : {0, 1})
        {
            for (int n = 1; n <= 2; ++n)
            {
                SourcePage page(wxString::Format("/src/%d.pdf", id), n);
                if (id == 0)
                    page.colours.AddNamedColour(wxS("Pantone 871"), wxColour(180, 150, 90));
                groups.FindGroup(id).pages.Add(page);
            }
        }
    }

    // Also returns true when there are no groups or no pages, so it proves something only for a
    // document that was filled first.
    static bool AllPagesTagged(const PageGroups& groups, int32_t tag)
    {
        for (int g = 0; g < groups.GetGroupCount(); ++g)
        {
            const PageGroup& group = groups.GetGroupAt(g);
            for (int p = 0; p < group.GetPageCount(); ++p)
            {
                if (!group.PageHasTag(tag, p))
                    return false;
            }
        }
        return true;
    }

    RecordingController controller;
};

TEST_F(DocumentDataTest, NewDocumentOwnsAndShowsItsPageGroupsAndJob)
{
    DocumentData document(UnitCentimetre, UnitPoint, nullptr, &controller);

    // A document can show other groups and another job than it owns. A new one must show its own,
    // and the PDF files must be those of the same groups.
    EXPECT_EQ(document.GetPageGroups(), &document.GetOwnPageGroups());
    EXPECT_EQ(document.GetSkupMont(), &document.GetOwnSkupMont());
    EXPECT_EQ(document.GetPdfSoubory(), &document.GetOwnPageGroups().GetSourceFiles());
    EXPECT_EQ(document.GetPageGroups()->GetUnit(), UnitCentimetre);
    EXPECT_EQ(document.GetPageGroups()->GetParentWindow(), FakeWindow);

    const CSkupMont& job = *document.GetSkupMont();
    EXPECT_EQ(job.GetOwner(), &document);
    ASSERT_EQ(job.GetCount(), 1u);
    EXPECT_EQ(job.GetMontaz(0)->document, &document);
    EXPECT_DOUBLE_EQ(job.bleedlimit, 0.5);
}

TEST_F(DocumentDataTest, CloneIsIndependentAndOwnsWhatItCopied)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddTwoGroups(document);
    AddImpositions(document, {3, 8});
    document.GetOwnPageGroups().GetSourceFiles().AddMarkFile(wxS("/src/0.pdf"));
    // Position 1 holds imposition 3, so the clone's current imposition must have id 3 below.
    document.GetOwnSkupMont().currenttab = 1;
    document.autofill = true;
    document.mode = DataProstredi::ModeExpert;
    document.SetDefaultBleed(3);

    // A template preview is showing: the clone still copies the owned parts.
    DocumentData preview(UnitMillimetre, UnitPoint, nullptr);
    // From here the document shows the preview's groups and job but still owns its own, which
    // makes the two sources of a copy distinguishable.
    document.ShowOther(preview.GetOwnPageGroups(), preview.GetOwnSkupMont());

    const std::unique_ptr<DataProstredi> clone = document.Clone();
    // Confirms the real type first; the static casts further down rely on it.
    ASSERT_NE(dynamic_cast<DocumentData*>(clone.get()), nullptr);
    PageGroups& groups = *clone->GetPageGroups();
    CSkupMont& job = *clone->GetSkupMont();
    EXPECT_NE(&groups, &document.GetOwnPageGroups());
    EXPECT_NE(&groups, &preview.GetOwnPageGroups());
    EXPECT_EQ(&groups, &static_cast<DocumentData&>(*clone).GetOwnPageGroups());
    EXPECT_EQ(&job, &static_cast<DocumentData&>(*clone).GetOwnSkupMont());
    EXPECT_EQ(clone->GetPdfSoubory(), &groups.GetSourceFiles());

    EXPECT_EQ(groups.GetGroupCount(), 2);
    EXPECT_EQ(groups.GetGroupPageCount(1), 2);
    EXPECT_EQ(groups.GetSourceFiles().GetCount(), 1);
    EXPECT_EQ(groups.GetParentWindow(), FakeWindow);
    ASSERT_EQ(job.GetCount(), 3u);
    EXPECT_EQ(job.GetCurrentMontaz()->GetId(), 3);
    EXPECT_EQ(job.GetOwner(), clone.get());
    // Each copied imposition must point to the clone. With the old pointer, work on the clone
    // would reach back into the original document.
    for (unsigned i = 0; i < job.GetCount(); ++i)
        EXPECT_EQ(job.GetMontaz(static_cast<int>(i))->document, clone.get()) << i;
    EXPECT_TRUE(clone->IsAutoFill());
    EXPECT_EQ(clone->GetMode(), DataProstredi::ModeExpert);
    EXPECT_DOUBLE_EQ(clone->GetDefaultBleed(), 3);
    EXPECT_EQ(clone->GetImpositionName(8), "Impo 8");

    // Changing the clone leaves the original as it was.
    groups.RemoveGroup(1, false);
    groups.FindGroup(0).pages.Add(SourcePage(wxS("/src/new.pdf"), 1));
    groups.GetSourceFiles().AddMarkFile(wxS("/src/other.pdf"));
    job.GetMontaz(1)->imponame = wxS("Renamed");
    // Positions 1 and 2 must be edited before the mode switch below, which cuts the clone's job
    // down to one imposition.
    job.GetMontaz(2)->rowscount = 5;
    clone->SetMode(DataProstredi::ModeQuick, false);

    const PageGroups& original = document.GetOwnPageGroups();
    EXPECT_EQ(original.GetGroupCount(), 2);
    EXPECT_EQ(original.GetGroupPageCount(0), 2);
    EXPECT_EQ(original.GetSourceFiles().GetCount(), 1);
    EXPECT_EQ(document.GetOwnSkupMont().GetCount(), 3u);
    EXPECT_EQ(document.GetImpositionName(3), "Impo 3");
    // Still 1, although the copy at the same position was set to 5: the impositions themselves
    // were copied, not just the list of them.
    EXPECT_EQ(document.GetOwnSkupMont().GetMontaz(2)->rowscount, 1);
    EXPECT_EQ(document.GetOwnSkupMont().GetMontaz(1)->document, &document);
    EXPECT_TRUE(document.IsAutoFill());
    EXPECT_EQ(document.GetMode(), DataProstredi::ModeExpert);

    // Ends the preview: the document shows its own groups and job again, which it kept all the
    // while.
    document.ResetCurrent();
    EXPECT_EQ(document.GetPageGroups(), &document.GetOwnPageGroups());
    EXPECT_EQ(document.GetSkupMont(), &document.GetOwnSkupMont());
}

TEST_F(DocumentDataTest, DetachedCloneNeverCallsTheController)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddImpositions(document, {4});
    document.autofill = true;

    const auto exercise = [](DataProstredi& d)
    {
        // Marks imposition 4, so that DisableAutoLayoutForMarked at the end has something to work
        // on.
        d.MarkKeyChanged(4, true);
        d.PushUndo(wxS("Move"));
        d.RefreshViews(true, true);
        d.UpdateToolbars();
        d.ApplyAutoFill();
        d.CancelPendingMarkEdit();
        d.DisableAutoLayoutForMarked(true);
        return d.GetDocumentTitle(0);
    };

    std::unique_ptr<DataProstredi> worker = document.Clone();
    // The flag alone cuts the connection. The clone was made from a document with a controller,
    // and without the flag the calls would arrive there.
    worker->detached = true;
    EXPECT_EQ(exercise(*worker), "");
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(worker->GetMainWindow(), nullptr);
    // Its own work still happens, on its own impositions.
    ASSERT_EQ(commands.size(), 1u);
    // The command ran on the clone's imposition 4. The live document has one with the same id, so
    // only the address tells them apart.
    EXPECT_EQ(commands[0].imposition, worker->GetSkupMont()->FindMontaz(4));

    // The same calls on the live document all reach the controller.
    EXPECT_EQ(exercise(document), "Job");
    // The order follows the calls in exercise. The last two entries come from the layout switch,
    // which refreshes first and then pushes its step under the text the controller gave for 6553.
    EXPECT_EQ(controller.calls,
              (std::vector<wxString>{"undo:Move", "refresh:1", "toolbars", "changed", "cancel-edit",
                                     "refresh:1", "undo:text6553"}));
}

TEST_F(DocumentDataTest, SwitchingToASimpleModeKeepsOneGroupAndTheCurrentImposition)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddTwoGroups(document);
    AddImpositions(document, {3, 8});
    CSkupMont& job = document.GetOwnSkupMont();
    // Position 2 and id 8 name the same imposition; both fields are set so that they agree on the
    // current one.
    job.currenttab = 2;
    job.currentid = 8;
    Montaz* const current = job.GetCurrentMontaz();
    document.autofill = true;
    document.mode = DataProstredi::ModeExpert;
    // All layouts start as valid, so the false found later can only come from the mode switch.
    for (unsigned i = 0; i < job.GetCount(); ++i)
        job.GetMontaz(static_cast<int>(i))->SetLayoutValid(true);

    document.SetMode(DataProstredi::ModeQuick, true);

    EXPECT_EQ(document.GetMode(), DataProstredi::ModeQuick);
    EXPECT_EQ(document.GetOwnPageGroups().GetGroupCount(), 1);
    ASSERT_EQ(job.GetCount(), 1u);
    // The very same object must survive, not a copy of it, and move from position 2 to 0.
    EXPECT_EQ(job.GetMontaz(0), current);
    EXPECT_FALSE(current->layoutvalid);
    EXPECT_FALSE(document.IsAutoFill());
    // Removing a group brings the colours of the pages up to date.
    EXPECT_GE(job.colours.FindByName(wxS("Pantone 871")), 0);
    // One recompute is enough, for the imposition that was kept. The two removed ones must not be
    // recomputed.
    EXPECT_EQ(recomputes, (std::vector<WorkCall>{{current, true, false}}));
}

TEST_F(DocumentDataTest, ExpertModeKeepsEverything)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddTwoGroups(document);
    AddImpositions(document, {3});
    document.autofill = true;

    document.SetMode(DataProstredi::ModeExpert, false);

    EXPECT_EQ(document.GetOwnPageGroups().GetGroupCount(), 2);
    EXPECT_EQ(document.GetOwnSkupMont().GetCount(), 2u);
    EXPECT_TRUE(document.IsAutoFill());
    // No group was removed, so the colours were not collected, although the pages of group 0 carry
    // one.
    EXPECT_EQ(document.GetOwnSkupMont().colours.GetCount(), 0u);
    EXPECT_TRUE(recomputes.empty());
}

TEST_F(DocumentDataTest, AutoFillTagsEveryPageUnlessOneIsTagged)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddTwoGroups(document);
    PageGroups& groups = document.GetOwnPageGroups();
    document.autofill = true;

    document.ApplyAutoFill();
    EXPECT_TRUE(AllPagesTagged(groups, TagAllImpositions));

    DocumentData partly(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddTwoGroups(partly);
    // One tagged page is taken as a choice already made: filling then leaves the untagged pages
    // alone, even those in the other group.
    partly.GetOwnPageGroups().FindGroup(1).pages[0].SetTag(true, TagAllImpositions);
    partly.autofill = true;
    partly.ApplyAutoFill();
    EXPECT_FALSE(partly.GetOwnPageGroups().FindGroup(0).PageHasTag(TagAllImpositions, 0));
}

TEST_F(DocumentDataTest, SlowLayoutSwitchRunsTheCommandOnKnownImpositions)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    AddImpositions(document, {12, 5});
    CSkupMont& job = document.GetOwnSkupMont();
    // Id 99 belongs to no imposition, so it is passed over and only two commands run.
    for (const int id : {12, 99, 5})
        document.MarkKeyChanged(id, true);

    document.DisableAutoLayoutForMarked(true);
    EXPECT_EQ(commands,
              (std::vector<WorkCall>{{job.FindMontaz(12), DataProstredi::AutoLayoutCommand, 0},
                                     {job.FindMontaz(5), DataProstredi::AutoLayoutCommand, 0}}));
    // One refresh and one undo step cover both impositions, and the change reported by imposition
    // 5 alone is enough to cause them.
    EXPECT_EQ(controller.calls, (std::vector<wxString>{"refresh:1", "undo:text6553"}));

    // Only impositions that report no change: no refresh, no step.
    controller.calls.clear();
    // Only 12 is marked again. If the mark on 5 had outlived the first call, its command would
    // report a change and lead to a refresh here.
    document.MarkKeyChanged(12, true);
    document.DisableAutoLayoutForMarked(true);
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(DocumentDataTest, ImpositionNameByIdIsEmptyForAnUnknownId)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr);
    AddImpositions(document, {6});
    EXPECT_EQ(document.GetImpositionName(6), "Impo 6");
    EXPECT_EQ(document.GetImpositionName(7), "");
}

} // namespace

TEST_F(DocumentDataTest, ImpositionFindsPageGroupsByTheirTabCommands)
{
    DocumentData document(UnitMillimetre, UnitPoint, nullptr, &controller);
    PageGroups& groups = document.GetOwnPageGroups();
    groups.AddGroup(4);
    groups.AddGroup(2);
    groups.RenumberGroups();
    // The window id comes first and the group id second. Group 2 gets no window, so its lookup
    // below gives 0.
    groups.SetGroupPanelId(6100, 4);
    const Montaz& imposition = *document.GetOwnSkupMont().GetMontaz(0);

    const int commandOfFour = imposition.GetPageGroupCommandId(4);
    const int commandOfTwo = imposition.GetPageGroupCommandId(2);
    // 0 is the answer for an unknown group, so a real command has to differ from it.
    EXPECT_NE(commandOfFour, 0);
    EXPECT_NE(commandOfTwo, 0);
    EXPECT_NE(commandOfFour, commandOfTwo);
    EXPECT_EQ(imposition.GetPageGroupIdByCommand(commandOfFour), 4);
    EXPECT_EQ(imposition.GetPageGroupIdByCommand(commandOfTwo), 2);
    EXPECT_EQ(imposition.GetPageGroupWindowId(commandOfFour), 6100);
    EXPECT_EQ(imposition.GetPageGroupWindowId(commandOfTwo), 0);

    // Unknown ids and commands, and an imposition without a document.
    EXPECT_EQ(imposition.GetPageGroupCommandId(17), 0);
    // An unknown command gives -1 and not 0, because 0 can be the id of a real group, as in
    // AddTwoGroups.
    EXPECT_EQ(imposition.GetPageGroupIdByCommand(1), -1);
    EXPECT_EQ(imposition.GetPageGroupWindowId(1), 0);
    // The same lookups must cope with a null document and give the answers for unknown ids, even
    // for a command that is valid elsewhere.
    const Montaz loose(nullptr, 1, 0, nullptr);
    EXPECT_EQ(loose.GetPageGroupCommandId(4), 0);
    EXPECT_EQ(loose.GetPageGroupIdByCommand(commandOfFour), -1);
    EXPECT_EQ(loose.GetPageGroupWindowId(commandOfFour), 0);
}
