/*
 * Checks what pages and files dropped on a wxPlocha canvas do to the imposition, the page list,
 * the undo history and the repainting. The fixture puts the canvas in a stub main window and
 * replaces the question dialogs and the file import with lambdas, which record their calls and
 * take scripted replies from the test. A test calls Show first, since that builds the imposition,
 * attaches the canvas to it and sets the undo baseline. It then drops at a position's centre,
 * converted to window pixels, and reads back the pages shown, the questions asked and the undo
 * steps added.
 */
#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "MontazEditServices.h"
#include "PageDrag.h"
#include "TextTable.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include <wx/frame.h>

// Pages and files dropped on the canvas, driven through the canvas's drop
// operations as its drop target calls them. The sheet is an n-up grid of
// four positions 100 x 60 laid out by the layout pass at (50, 40),
// (150, 40), (50, 100) and (150, 100), two-sided, with eight pages of
// group 0: the first sheet shows pages 0, 2, 4, 6 on the fronts and 1, 3,
// 5, 7 on the backs.
namespace
{
using namespace sheet_test;

// Initialising this constant registers the environment before main runs the tests. GoogleTest owns
// the object from then on, so nothing here may delete it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("canvasdrop", false));

// Keeps the recompute flag of each view refresh, so a test can tell a drop that changed the job
// (last flag true) from one that only redrew (last flag false).
class RecordingMainWindow : public StubMainWindow
{
public:
    RecordingMainWindow()
        : StubMainWindow(wxS("drop"), wxPoint(0, 0), wxSize(800, 400),
                         wxFRAME_NO_TASKBAR | wxBORDER_NONE)
    {
    }
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        refreshes.push_back(recompute);
    }

    std::vector<bool> refreshes;
};

// The canvas, counting its whole-window refreshes.
class CountingPlocha : public wxPlocha
{
public:
    using wxPlocha::wxPlocha;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        // Each call counts, whether or not it names a rectangle. Tests set the counter to 0 just
        // before the action they measure.
        ++refreshes;
        wxPlocha::Refresh(erase, rect);
    }
    int refreshes = 0;
};

const char* const NewFile = "/jobs/new.pdf";

// The canvas's target with the dragged data given by the test (the toolkit
// hands it over only during a real drag).
class GivenDataTarget : public wxPlochaTarget
{
public:
    using wxPlochaTarget::wxPlochaTarget;
    // Supplies the bytes a real drag would. Page data wins when both members are filled, so a test
    // must clear page before it offers uris. With both empty it returns false, and OnData then
    // reports wxDragNone.
    bool GetData() override
    {
        if (!page.empty())
            return GetDragData().SetData(wxStranaObject::Format(), page.size(), page.data());
        if (!uris.empty())
            return GetDragData().SetData(wxDataFormat(wxDF_FILENAME), uris.size(), uris.data());
        return false;
    }
    std::vector<unsigned char> page;
    std::string uris;
};

// The file name is what tells a page added by a drop from those Show makes, as both have the same
// 100 x 60 size.
SourcePage NewPage()
{
    SourcePage page = MakePage(100, 60);
    page.fileName = wxString::FromUTF8(NewFile);
    return page;
}

class PlochaDropTest : public ::testing::Test
{
protected:
    // The services are installed before the canvas is created. Both lambdas capture this, so the
    // question handler, which is set globally, has to be removed again in the destructor.
    PlochaDropTest() : controller(&window, UnitPoint, UnitPoint)
    {
        InstallEditingServices();
        InstallPlochaServices();
        // Expert mode is the default here because in quick mode a dropped page is only tagged and
        // not assigned to a position.
        controller.GetDocument().mode = DataProstredi::ModeExpert;
        // The canvas is a child of the frame, which deletes it; the fixture keeps only a plain
        // pointer.
        canvas = new CountingPlocha(window.frame, wxPoint(0, 0), wxSize(760, 360), &controller,
                                    &editMode);
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                asked.push_back(question.messageId);
                messages.push_back(question.message);
                // With no scripted answer left the question gets its own noAskAnswer. It is still
                // recorded in asked, so an unexpected question shows up in tests that compare that
                // list.
                if (answers.empty())
                    return question.noAskAnswer;
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            });
        // Dropped files become pages of new.pdf in the group, as the import
        // would add them.
        canvas->UseDroppedFileAdder(
            [this](const wxArrayString& files, bool replace, int group, int page)
            {
                added.push_back(Added{static_cast<int>(files.size()), replace, group, page});
                // A refused addition returns after being recorded but before the group is touched,
                // so added has an entry while the page list stays as it was.
                if (!addSucceeds)
                    return false;
                PageGroup& g = Groups().FindGroup(group);
                if (replace)
                    g.RemoveAllPages();
                // Worked out after a replace has emptied the group, so page -1 then gives index 0.
                // Without a replace, -1 means the end of the list.
                const int at = page < 0 ? g.GetPageCount() : page;
                for (std::size_t i = 0; i < files.size(); ++i)
                    g.InsertPage(1, NewPage(), at + static_cast<int>(i));
                return true;
            });
    }
    // The frame is deleted here, in the body, because the canvas it owns holds pointers to
    // controller and editMode, and those members are destroyed only after the body ends.
    ~PlochaDropTest() override
    {
        SetControllerQuestionHandler(nullptr);
        delete window.frame;
        window.frame = nullptr;
        SetEditingServices(EditingServices());
    }

    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }

    // The imposition becomes the job's current one with pages of group 0
    // tagged for it, laid out by the layout pass.
    Montaz& Show(int pages)
    {
        auto grid = MakeGrid(&controller.GetDocument(), {20, 140}, {20, 100}, 100, 60);
        grid->autosizepos = false;
        grid->automargin = false;
        if (Groups().GetGroupCount() == 0)
            Groups().AddGroup(0);
        PageGroup& group = Groups().FindGroup(0);
        for (int i = 0; i < pages; ++i)
            group.InsertPage(grid->GetId(), MakePage(100, 60), group.GetPageCount());
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        // The reference is taken before the move, because grid no longer owns the imposition
        // afterwards.
        Montaz& added = *grid;
        job.AppendMontaz(std::move(grid));
        job.RebuildOrder();
        job.currentid = added.GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        // The layout is marked invalid so that the following pass lays out the positions again
        // with the pages just inserted.
        added.SetLayoutValid(false);
        added.Recompute(true, false);
        // The state the job was opened in is the first step, as with a
        // real job.
        controller.ClearUndo();
        controller.PushUndo(wxString(), false);
        // UndoSteps counts from here, so the baseline step pushed above is not counted as a change
        // made by the test.
        undoBefore = controller.GetUndoCount();
        return added;
    }

    // The window point over a sheet point of a side.
    wxPoint At(const Montaz& m, double x, double y, bool back = false) const
    {
        wxPoint p;
        m.GetView().ToScreenPoint(p, FPoint(x, y), back, m.GetExtentRight());
        // ToScreenPoint gives a point on the scrolled content; taking off the view start makes it
        // relative to the canvas window, as the drop handlers expect.
        return p - canvas->GetViewStartPixels();
    }
    // The centre of a position side.
    wxPoint Centre(const Montaz& m, int index, bool back = false) const
    {
        const Pozice& p = m.GetPosition(static_cast<unsigned>(index));
        return At(m, p.posleft + p.poswidth / 2, p.postop + p.posheight / 2, back);
    }

    // Goes through the same byte record a drag carries, rather than calling an assignment
    // directly. fromCanvas marks a page dragged out of a position, and tests that set it also set
    // the drag state and source first. A failed assertion here leaves only this helper, not the
    // calling test.
    void DropPage(const Montaz& m, int page, int index, bool back = false, bool fromCanvas = false)
    {
        wxStranaObject data(canvas);
        const wxStranaObject::Record record = wxStranaObject::MakeRecord(page, 0, fromCanvas);
        ASSERT_TRUE(data.SetData(record.size(), record.data()));
        const wxPoint p = Centre(m, index, back);
        canvas->OnDropPage(p.x, p.y, data);
    }

    void DropFiles(const Montaz& m, int count, int index, bool back = false)
    {
        wxArrayString files;
        for (int i = 0; i < count; ++i)
            files.Add(wxString::Format(wxS("/jobs/dropped%i.pdf"), i));
        const wxPoint p = Centre(m, index, back);
        canvas->OnDropFiles(p.x, p.y, files);
    }

    // The page the first sheet shows on a side (-1 none).
    int Shown(const Montaz& m, int index, bool back = false) const
    {
        int group = -1;
        int page = -1;
        m.GetPositionSidePageOnFirstSheet(group, page, index, back);
        // Bit 30 is cleared so that tests compare plain page numbers. Negative values are returned
        // untouched, since clearing the bit in -1 would give -1073741825 and no longer match
        // "none".
        return page < 0 ? page : (page & ~(1 << 30));
    }
    std::vector<int> Fronts(const Montaz& m) const
    {
        std::vector<int> out;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            out.push_back(Shown(m, static_cast<int>(i)));
        return out;
    }
    std::vector<int> Backs(const Montaz& m) const
    {
        std::vector<int> out;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            out.push_back(Shown(m, static_cast<int>(i), true));
        return out;
    }
    // Steps added since the last Show, not the total in the history.
    int UndoSteps() const { return controller.GetUndoCount() - undoBefore; }
    wxString LastUndoText() const
    {
        wxString text;
        controller.GetUndoActionText(text);
        return text;
    }
    // Returns the last position marked as drop target, or -1. back is written only when one is
    // found, so callers must initialise it.
    int Highlighted(const Montaz& m, bool& back) const
    {
        int found = -1;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            if (m.GetPosition(i).droptarget)
            {
                found = static_cast<int>(i);
                back = m.GetPosition(i).droptargetback;
            }
        return found;
    }

    // The arguments of one call to the file adder. page is the index to insert before, or -1 when
    // the list is replaced.
    struct Added
    {
        int files;
        bool replace;
        int group;
        int page;
    };

    // Declared before controller, which is constructed with its address and, as members are
    // destroyed in reverse order, also goes before it.
    RecordingMainWindow window;
    CProstredi controller;
    EditMode editMode;
    CountingPlocha* canvas = nullptr;
    std::vector<int> asked;
    std::vector<wxString> messages;
    // Used up from the front, one for each question, so they must be listed in the order the
    // questions come.
    std::deque<int> answers;
    std::vector<Added> added;
    bool addSucceeds = true;
    int undoBefore = 0;
};

TEST_F(PlochaDropTest, DragOverFindsTheLastPositionWhoseAreaWithPositiveBleedsHoldsThePoint)
{
    Montaz& m = Show(8);
    // Position 1 reaches 20 to the left over position 0; position 0's
    // inward top bleed does not shrink its drop area.
    Pozice& p0 = m.GetPosition(0);
    Pozice& p1 = m.GetPosition(1);
    p0.posbleedtop = -10;
    p1.posbleedleft = 20;
    // The bleeds were written straight into the fields, so the rectangles derived from them have
    // to be brought up to date before the drag looks at them.
    p0.UpdateBleedRect();
    p1.UpdateBleedRect();
    m.GetPosition(3).selectedfront = true;

    struct Case
    {
        double x, y;
        bool back;
        bool fileDrag;
        wxDragResult result;
        int highlighted;
        int marker;
        const char* what;
    };
    // Position 0 spans x 50 to 150 and y 40 to 100, and position 1 starts at x 130 with its bleed.
    // So x 140 lies in both and the later position wins, while x 125 lies only in position 0. At y
    // 42 the point would be lost if the bleed of -10 moved the top edge to 50. The rows share one
    // imposition, so each also checks that the previous highlight and selection marker are gone.
    const Case cases[] = {
        {100, 70, false, false, wxDragCopy, 0, -1, "inside position 0"},
        {140, 70, false, false, wxDragCopy, 1, -1, "in position 1's bleed over position 0"},
        {125, 70, false, false, wxDragCopy, 0, -1, "left of that bleed"},
        {100, 42, false, false, wxDragCopy, 0, -1, "under an inward bleed"},
        {100, 30, false, false, wxDragNone, -1, -1, "above every position"},
        {100, 30, false, true, wxDragCopy, -1, -1, "a file drag anywhere"},
        {200, 130, false, false, wxDragCopy, 3, 3, "a selected position"},
        {100, 130, true, false, wxDragCopy, 2, -1, "the mirrored back"},
    };
    for (const Case& c : cases)
    {
        const wxPoint p = At(m, c.x, c.y, c.back);
        EXPECT_EQ(canvas->OnDragOverFeedback(p.x, p.y, wxArrayString(), c.fileDrag), c.result)
            << c.what;
        bool back = false;
        EXPECT_EQ(Highlighted(m, back), c.highlighted) << c.what;
        if (c.highlighted >= 0)
        {
            EXPECT_EQ(back, c.back) << c.what;
        }
        EXPECT_EQ(m.droponselection, c.marker) << c.what;
    }

    // A job file is welcome anywhere, whatever the letter case.
    wxArrayString files;
    files.Add(wxS("/jobs/sheet.pdf"));
    files.Add(wxS("/jobs/Job.VLX"));
    // This is the point that gave wxDragNone above, so the copy result comes from the job file in
    // the list alone.
    const wxPoint outside = At(m, 100, 30);
    EXPECT_EQ(canvas->OnDragOverFeedback(outside.x, outside.y, files), wxDragCopy);
}

TEST_F(PlochaDropTest, TheHighlightRepaintsOnlyWhenItChanges)
{
    Montaz& m = Show(8);
    struct Step
    {
        double x, y;
        int repaints;
        const char* what;
    };
    // Each step starts from the highlight the one before left, so the order matters. Going
    // straight from position 0 to position 1 costs one repaint, not one for clearing and another
    // for setting.
    const Step steps[] = {
        {100, 70, 1, "entering position 0"}, {80, 60, 0, "moving within it"},
        {200, 70, 1, "entering position 1"}, {100, 30, 1, "leaving the positions"},
        {110, 30, 0, "moving outside them"},
    };
    for (const Step& s : steps)
    {
        canvas->refreshes = 0;
        const wxPoint p = At(m, s.x, s.y);
        canvas->OnDragOverFeedback(p.x, p.y, wxArrayString());
        EXPECT_EQ(canvas->refreshes, s.repaints) << s.what;
    }

    canvas->refreshes = 0;
    canvas->ClearDragHighlightAndRefresh();
    EXPECT_EQ(canvas->refreshes, 0) << "leaving with no highlight";

    const wxPoint p = Centre(m, 2);
    canvas->OnDragOverFeedback(p.x, p.y, wxArrayString());
    canvas->refreshes = 0;
    canvas->ClearDragHighlightAndRefresh();
    EXPECT_EQ(canvas->refreshes, 1) << "leaving a highlighted position";
    bool back = false;
    EXPECT_EQ(Highlighted(m, back), -1);
}

TEST_F(PlochaDropTest, APageFromTheStripBecomesThePositionsPageAsOneUndoStep)
{
    Montaz& m = Show(8);
    // Page 1 on position 1's front; its back takes the other side of the
    // leaf, page 0.
    DropPage(m, 1, 1);
    // Position 1 goes from pages 2 and 3 to pages 1 and 0, and the other three positions keep
    // theirs.
    EXPECT_EQ(Fronts(m), (std::vector<int>{0, 1, 4, 6}));
    EXPECT_EQ(Backs(m), (std::vector<int>{1, 0, 5, 7}));
    // The assignment switches automatic filling off.
    EXPECT_FALSE(m.autofillpos);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(LastUndoText(), GetTextForKey(wxS("UNDO/PUTPAGE")));
    // back() on an empty vector is undefined, so the test stops here if no refresh came.
    ASSERT_FALSE(window.refreshes.empty());
    EXPECT_TRUE(window.refreshes.back());
    EXPECT_TRUE(asked.empty());
    bool back = false;
    EXPECT_EQ(Highlighted(m, back), -1);
}

TEST_F(PlochaDropTest, TheCanvasTargetHandsPagesAndFilesToTheCanvas)
{
    Montaz& m = Show(8);
    EXPECT_NE(dynamic_cast<wxPlochaTarget*>(canvas->GetDropTarget()), nullptr)
        << "the canvas takes drops from the start";
    GivenDataTarget target(canvas);

    EXPECT_EQ(target.OnData(10, 10, wxDragCopy), wxDragNone) << "no data";

    const wxStranaObject::Record record = wxStranaObject::MakeRecord(1, 0, false);
    target.page.assign(record.begin(), record.end());
    const wxPoint p1 = Centre(m, 1);
    EXPECT_EQ(target.OnData(p1.x, p1.y, wxDragCopy), wxDragCopy);
    EXPECT_EQ(Shown(m, 1), 1);

    target.page.clear();
    // File data is a URI list, in which each entry ends with a carriage return and a line feed.
    target.uris = "file:///jobs/x.pdf\r\n";
    // This is the reply that inserts the files before the page under the pointer. In the table of
    // the insert-or-replace test below, 6401 replaces the list and 6402 adds nothing.
    answers = {6400};
    const wxPoint p3 = Centre(m, 3);
    EXPECT_EQ(target.OnData(p3.x, p3.y, wxDragCopy), wxDragCopy);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].page, 6) << "before the page position 3 shows";
    // One step for the page drop and one for the file drop; the call without data added none.
    EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(PlochaDropTest, DropsThatChangeNothingLeaveNoUndoStepAndNoRecompute)
{
    Montaz& m = Show(10);
    // Ten pages need a second sheet.
    ASSERT_EQ(m.GetSheetCount(), 2);
    const std::vector<int> fronts = Fronts(m);

    // Outside every position.
    wxStranaObject data(canvas);
    const wxStranaObject::Record record = wxStranaObject::MakeRecord(1, 0, false);
    ASSERT_TRUE(data.SetData(record.size(), record.data()));
    const wxPoint outside = At(m, 100, 20);
    canvas->OnDropPage(outside.x, outside.y, data);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(window.refreshes.back());

    // The page a position shows already.
    DropPage(m, 2, 1);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(window.refreshes.back());

    // On a later sheet pages cannot be assigned.
    m.currentsheet = 2;
    DropPage(m, 1, 1);
    // asked is not cleared in this test, so the single entry also shows that the two earlier drops
    // raised no question.
    EXPECT_EQ(asked, (std::vector<int>{3}));
    m.currentsheet = 1;
    EXPECT_EQ(Fronts(m), fronts);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(window.refreshes.back());

    // Back onto the position it was dragged out of.
    canvas->SetDragState(6);
    canvas->SetPageDragSource(1, false);
    DropPage(m, 2, 1, false, true);
    EXPECT_EQ(Fronts(m), fronts);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(PlochaDropTest, APageDraggedBetweenPositionsSwapsTheirPages)
{
    Montaz& m = Show(8);
    m.GetPosition(0).selectedfront = true;
    canvas->SetDragState(6);
    canvas->SetPageDragSource(0, false);
    DropPage(m, 0, 3, false, true);
    // Positions 0 and 3 trade pages 0 and 6, and the backs 1 and 7 move along, so each leaf stays
    // whole.
    EXPECT_EQ(Fronts(m), (std::vector<int>{6, 2, 4, 0}));
    EXPECT_EQ(Backs(m), (std::vector<int>{7, 3, 5, 1}));
    // The selection travels with the page.
    EXPECT_FALSE(m.GetPosition(0).selectedfront);
    EXPECT_TRUE(m.GetPosition(3).selectedfront);
    EXPECT_FALSE(m.autofillpos);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, APageDroppedOnTheSelectionAsksWhereItGoes)
{
    struct Case
    {
        int answer;
        std::vector<int> fronts;
        int undoSteps;
    };
    // Yes puts page 1 on the three selected positions, No only on position 1 under the pointer,
    // and Cancel on none. Position 3 is not selected and shows page 6 in each case.
    const Case cases[] = {
        {QuestionYes, {1, 1, 1, 6}, 1},
        {QuestionNo, {0, 1, 4, 6}, 1},
        {QuestionCancel, {0, 2, 4, 6}, 0},
    };
    for (const Case& c : cases)
    {
        Montaz& m = Show(8);
        for (const int i : {0, 1, 2})
            m.GetPosition(static_cast<unsigned>(i)).selectedfront = true;
        asked.clear();
        answers = {c.answer};
        DropPage(m, 1, 1);
        EXPECT_EQ(asked, (std::vector<int>{13})) << c.answer;
        EXPECT_EQ(Fronts(m), c.fronts) << c.answer;
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.answer;
        Groups().FindGroup(0).RemoveAllPages();
    }
}

TEST_F(PlochaDropTest, WithAnIdenticalBackAPageDroppedOnABackIsEveryBack)
{
    Montaz& m = Show(8);
    m.identbackavailable = true;
    m.SetIdentBack(1);
    ASSERT_TRUE(m.IsIdentBackOn());
    DropPage(m, 3, 2, true);
    // GetIdentBack reads the setting and GetIdentBackPage the page that results; both being 3 here
    // is a coincidence of the numbers. After the file drop on an identical back, further down,
    // they are 2 and 8.
    EXPECT_EQ(m.GetIdentBack(), 3);
    EXPECT_EQ(m.GetIdentBackPage(0), 3);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, APositionThatEndsUpShowingAnotherPageIsReported)
{
    // Every back prints page 0; the fronts show pages 1 to 4.
    Montaz& m = Show(8);
    m.identbackavailable = true;
    m.SetIdentBack(1);
    // Show laid the pages out before the identical back was set, so the fronts have to be filled
    // again to leave page 0 to the backs.
    m.SetLayoutValid(false);
    m.Recompute(true, false);
    ASSERT_EQ(Fronts(m), (std::vector<int>{1, 2, 3, 4}));
    // Page 3 on position 1: past the back page 0 it is slot 2, pushed to
    // slot 3 by position 0's back slot 1, and back to the even slot 2 that
    // automatic filling pairs with its back: the slot position 1 has, so it
    // keeps showing page 2.
    DropPage(m, 3, 1);
    EXPECT_EQ(Fronts(m), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(asked, (std::vector<int>{11}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey(wxS("MSG/ANOTHERPAGEUNIFORMBS")));
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(PlochaDropTest, InTheQuickModeADropOnlyTagsThePage)
{
    Montaz& m = Show(8);
    // A ninth page that this imposition does not use yet.
    PageGroup& group = Groups().FindGroup(0);
    // Inserted with -1 instead of the imposition's id, so the page does not carry its tag, which
    // the assertion below confirms.
    group.InsertPage(-1, MakePage(100, 60), group.GetPageCount());
    ASSERT_FALSE(group.PageHasTag(m.GetPageAssignKey(), 8));
    // Switched only after Show, so the imposition is already filled and position 1 holds page 2.
    controller.GetDocument().mode = DataProstredi::ModeQuick;
    const std::vector<int> fronts = Fronts(m);

    DropPage(m, 8, 1);
    EXPECT_TRUE(group.PageHasTag(m.GetPageAssignKey(), 8));
    EXPECT_EQ(m.GetPosition(1).pospagefront, 2) << "nothing is assigned";
    EXPECT_EQ(UndoSteps(), 1) << "the tag is a change";

    // A page that carries the tag already changes nothing.
    DropPage(m, 8, 1);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, FilesDroppedOnAnEmptyPageListAreAddedWithoutAQuestion)
{
    Montaz& m = Show(0);
    DropFiles(m, 2, 0);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].files, 2);
    EXPECT_FALSE(added[0].replace);
    EXPECT_EQ(added[0].group, 0);
    // The drop is on position 0, but with no pages to insert before, the index is the page count,
    // 0.
    EXPECT_EQ(added[0].page, 0) << "appended to the empty list";
    EXPECT_EQ(Shown(m, 0), 0);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, FilesDroppedOnAFilledPageListAskToInsertOrReplace)
{
    struct Case
    {
        int answer;
        bool added;
        bool replace;
        int page;
        int groupPages;
        int undoSteps;
    };
    // Two files are dropped on eight pages: inserting gives 10, replacing leaves 2, and the third
    // answer keeps 8. The page of 0 in the last row is never compared, because nothing is added
    // there.
    const Case cases[] = {
        // Inserted before page 2, which position 1 shows: the first new
        // page takes its place.
        {6400, true, false, 2, 10, 1},
        {6401, true, true, -1, 2, 1},
        {6402, false, false, 0, 8, 0},
    };
    for (const Case& c : cases)
    {
        Montaz& m = Show(8);
        asked.clear();
        added.clear();
        answers = {c.answer};
        DropFiles(m, 2, 1);
        EXPECT_EQ(asked, (std::vector<int>{31})) << c.answer;
        ASSERT_EQ(added.size(), c.added ? 1u : 0u) << c.answer;
        PageGroup& group = Groups().FindGroup(0);
        EXPECT_EQ(group.GetPageCount(), c.groupPages) << c.answer;
        if (c.added)
        {
            EXPECT_EQ(added[0].replace, c.replace) << c.answer;
            EXPECT_EQ(added[0].page, c.page) << c.answer;
            // Finds the page through the position, so it checks both that the list changed and
            // that position 1 shows one of the new pages.
            EXPECT_EQ(group.GetPage(Shown(m, 1)).GetFileName(), wxString::FromUTF8(NewFile))
                << c.answer;
        }
        EXPECT_EQ(UndoSteps(), c.undoSteps) << c.answer;
        group.RemoveAllPages();
    }
}

TEST_F(PlochaDropTest, FilesDroppedOnTheSelectionGoBeforeItsFirstPageAndFillIt)
{
    Montaz& m = Show(8);
    m.GetPosition(1).selectedfront = true;
    m.GetPosition(3).selectedfront = true;
    // The first answer is for question 13, whether the whole selection is meant, and the second
    // for question 31, where the files go.
    answers = {QuestionYes, 6400};
    DropFiles(m, 1, 3);
    EXPECT_EQ(asked, (std::vector<int>{13, 31}));
    ASSERT_EQ(added.size(), 1u);
    // The files land on position 3, which shows page 6, but the selection begins with position 1
    // and its page 2, and that sets the index.
    EXPECT_EQ(added[0].page, 2) << "before page 2, the first the selection shows";
    // The new page is page 2 now; both selected positions show it.
    EXPECT_EQ(Fronts(m), (std::vector<int>{0, 2, 4, 2}));
    EXPECT_EQ(Groups().FindGroup(0).GetPage(2).GetFileName(), wxString::FromUTF8(NewFile));
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, FilesDroppedOnAnIdenticalBackEndTheListAndPrintItsLastPage)
{
    Montaz& m = Show(8);
    m.identbackavailable = true;
    m.SetIdentBack(1);
    DropFiles(m, 1, 0, true);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(added.size(), 1u);
    // The eight pages are numbered 0 to 7, so index 8 is the end of the list, and the new page is
    // the one the backs then print.
    EXPECT_EQ(added[0].page, 8) << "appended";
    EXPECT_EQ(m.GetIdentBack(), 2);
    EXPECT_EQ(m.GetIdentBackPage(0), 8);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PlochaDropTest, AJobFileAmongDroppedFilesIsOpenedAndTheOthersIgnored)
{
    Montaz& m = Show(8);
    wxArrayString files;
    files.Add(wxS("/jobs/a.pdf"));
    // The extension is in mixed case and the job file sits between two others, so neither the
    // spelling nor the place in the list may matter.
    files.Add(wxS("/nowhere/Job.Vlx"));
    files.Add(wxS("/jobs/b.pdf"));
    const wxPoint p = Centre(m, 1);
    canvas->OnDropFiles(p.x, p.y, files);
    EXPECT_EQ(controller.lastopenedfile, wxS("/nowhere/Job.Vlx"));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(PlochaDropTest, AFailedFileAdditionChangesNothing)
{
    Montaz& m = Show(8);
    addSucceeds = false;
    // Inserting is chosen so that the drop gets as far as the adder, which then reports failure.
    answers = {6400};
    const std::vector<int> fronts = Fronts(m);
    DropFiles(m, 1, 1);
    EXPECT_EQ(Fronts(m), fronts);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(window.refreshes.back());
}
} // namespace
