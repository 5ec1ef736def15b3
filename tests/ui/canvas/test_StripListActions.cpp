// What the operator does in a page list: clicks with and without Shift and
// Ctrl, the use marks, the right click, drags armed and started, pages and
// files dropped with automatic scrolling, the page commands with their undo
// steps, and the summary of the selected pages in the palette.

#include "../panels/DockTestHost.h"

#include "CProstredi.h"
#include "CommandData.h"
#include "DesktopLauncher.h"
#include "EngineSenders.h"
#include "GtkScreen.h"
#include "JobFileFormat.h"
#include "ModalRunner.h"
#include "RecordingCommandSink.h"
#include "TempFolder.h"
#include "DockLists.h"
#include "Accel.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageDrag.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageStripList.h"
#include "PagesMenu.h"
#include "PointerSource.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"
#include "wxVMenu.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

// The initialiser runs while the program's static objects are built, so the environment is
// registered before the first test starts. GoogleTest takes ownership of the object passed in,
// which is why nothing here deletes it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("striplistactions", true));

// Expected positions go through the same display scaling as the list's own sizes, so the tests
// compare like with like at another scale. The worked numbers in the comments below assume a scale
// of 1, where S(7) is 7.
int S(int n)
{
    return GetHiDpiScaled(n);
}

// An A4 page of a file (lengths in millimetres, y up); the page number
// tells the pages apart after they moved.
SourcePage PdfPage(const char* file, int number)
{
    // The trim box, the media box and the box read from the file are all made equal, with their
    // rounded twins, so a result does not depend on which of them the tested code reads. The
    // palette tests read this size back as 210 by 297.
    SourcePage page(file, number);
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    page.mediaRect = page.trimRect;
    page.mediaRectRounded = page.trimRect;
    page.trimRectFromFile = page.trimRect;
    page.trimRectFromFileRounded = page.trimRect;
    return page;
}

SourcePage BlankPage()
{
    // Built without a file name or a page number. The trim box is filled in all the same: the
    // palette is expected to show "-" as the size of a blank page selected alone, even though a
    // size is stored here.
    SourcePage page;
    page.blank = true;
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    return page;
}

// Takes the place of the main window behind the controller and writes down what it is asked to do.
// Tests clear linkChecks before a command and then compare the whole vector with {true}, so a
// second request or one without force fails as well.
class RecordingMainWindow : public StubMainWindow
{
public:
    RecordingMainWindow() : StubMainWindow(wxS("strip actions")) {}
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        refreshes.push_back(recompute);
    }
    void RequestLinksCheck(bool force) override { linkChecks.push_back(force); }

    std::vector<bool> refreshes;
    std::vector<bool> linkChecks;
};

// In screen coordinates. It lives outside the fixture because TestPointer is installed as a plain
// function and has no object to read from. Its value survives from one test to the next, so a test
// that depends on it sets it first.
wxPoint pointer;
PointerState TestPointer()
{
    PointerState state;
    state.position = pointer;
    return state;
}

// Common ground for the tests: a host window, a controller with page groups 0 and 2, and at most
// one list or palette made on demand. A test usually fills group 2 with SetPages, makes the list,
// pushes a first undo step, acts through Mouse or RunPageCommand and then compares the group's
// strings and the undo count.
class StripActionsTest : public ::testing::Test
{
protected:
    // Group 2 is the one the lists show. Id 1 is left free on purpose: the test of new groups
    // expects the lowest free id, which is 1 between 0 and 2.
    StripActionsTest()
    {
        host.reset(new dock_test::DockTestHost);
        Groups().AddGroup(0);
        Groups().AddGroup(2);
        SetPointerSource(&TestPointer);
    }
    // The list and the palette go before the host, since a wxWidgets parent destroys the children
    // it still has and these pointers would then be stale. The hooks are static and go back to
    // null because handlers set by a test capture its locals, which have ended by now.
    ~StripActionsTest() override
    {
        if (list)
            list->Destroy();
        if (palette)
            palette->Destroy();
        host.reset();
        wxStrPanel::UseListMaker(nullptr);
        wxStrScroll::UseDragRunner(nullptr);
        SetControllerQuestionHandler(nullptr);
        SetPointerSource(nullptr);
    }

    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }
    // Looked up by id on each call and not kept, because commands can delete group 2 or give it
    // another letter. After such a command a test has to ask Groups() for the new id.
    PageGroup& Group() { return Groups().FindGroup(2); }
    // The key under which pages record their use by the current imposition. It changes when
    // another imposition becomes current, so a test with two impositions saves the value before it
    // appends the second.
    int Tag() { return controller.GetCurrentMontaz()->GetPageAssignKey(); }

    // Pages numbered 1 to count of one file, with the flags of the strings
    // ('1' selected) and the current page.
    void SetPages(int count, const std::string& selected = "", int current = -1)
    {
        // Emptying the group also has to drop the old current page, because a current of -1 sets
        // none below. The case "shift without a current page" depends on it: with page 1 still
        // current, a shift click on page 3 would give 01110 and not 00010.
        Group().RemoveAllPages();
        for (int i = 0; i < count; ++i)
        {
            SourcePage page = PdfPage("/data/a.pdf", i + 1);
            // A flag string shorter than the count leaves the remaining pages unselected, so the
            // default empty string means no selection.
            page.selected = i < static_cast<int>(selected.size()) && selected[i] == '1';
            Group().pages.Add(page);
        }
        if (current >= 0)
            Group().SetCurrentPage(current);
        // A list that has built its rows writes its own number here. With -1 the stamp belongs to
        // no list, so the shown content counts as out of date and is built again for the new
        // pages.
        Group().changeStamp = -1;
    }

    // One character per page in page order, so a whole selection is compared at once and a failure
    // prints both patterns.
    static std::string SelectedOf(const PageGroup& group)
    {
        std::string s;
        for (int i = 0; i < group.GetPageCount(); ++i)
            s += group.GetPage(i).selected ? '1' : '0';
        return s;
    }
    std::string Selected() { return SelectedOf(Group()); }
    // The page numbers in their order, "b" for a blank page.
    std::string Order(const PageGroup& group)
    {
        // The numbers are joined without a separator. With numbers above 9 the string has to be
        // read with the pages in mind: "1212" in the test with two groups is 12, 1, 2, and "1113"
        // is 11, 13.
        std::string s;
        for (int i = 0; i < group.GetPageCount(); ++i)
            s += group.GetPage(i).blank ? std::string("b") : std::to_string(group.GetPage(i).GetPageNumber());
        return s;
    }
    std::string Order() { return Order(Group()); }

    // A list of group 2 in mode 3, three columns, tall enough for every
    // row (no scroll zone) unless a height is given.
    wxStrScroll* MakeList(int height = 1000)
    {
        // Margins and gaps have an odd width, so a scaled value that comes out even is reduced by
        // one, and the tests that compute positions repeat this.
        const int left = S(7) % 2 == 0 ? S(7) - 1 : S(7);
        list = new wxStrScroll(host.get(), 7833, &controller, 2, nullptr);
        list->SetZoom(StripMode::Big);
        // Two margins, three cells, two gaps and 5 pixels to spare: 14 + 159 + 14 + 5 = 192 at
        // scale 1. A fourth column would need another 60, so the row breaks after three pages.
        list->SetClientSize(2 * left + 3 * S(53) + 2 * left + 5, height);
        // This has to follow the zoom and the client size, because both decide how the pages break
        // into rows and so how high the content is. Pages are set before the list is made for the
        // same reason.
        list->SetVirtualSize(list->GetContentSize());
        return list;
    }

    // The job as opened is the first undo step; what a test does follows.
    int Steps()
    {
        return controller.GetUndoCount();
    }
    wxString LastUndo()
    {
        wxString text;
        controller.GetUndoActionText(text);
        return text;
    }

    // A point of a page's cell off its use mark (client = content here).
    wxPoint OnPage(int index)
    {
        // Three pixels inside the cell's corner is on the page but well away from the mark, which
        // OnMark hits at the centre. Client and content coordinates agree only while the list is
        // not scrolled.
        const wxRect cell = list->GetCellRect(index);
        return wxPoint(cell.x + 3, cell.y + 3);
    }
    wxPoint OnMark(int index)
    {
        const wxRect cell = list->GetCellRect(index);
        return wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2);
    }

    void Mouse(wxEventType type, const wxPoint& at, bool leftDown, bool shift = false, bool ctrl = false)
    {
        // The handlers are called directly, so a test does not wait for the event loop or depend
        // on where the real pointer is. The button state is given separately from the type because
        // a motion event does not tell by its type whether a button is held.
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(leftDown);
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        if (type == wxEVT_RIGHT_DOWN)
            list->OnRightDown(event);
        else
            list->OnMouse(event);
    }

    struct HostDeleter
    {
        void operator()(dock_test::DockTestHost* h) const { delete h; }
    };
    std::unique_ptr<dock_test::DockTestHost, HostDeleter> host;
    // Declared before the controller, which is built with its address. Members are destroyed in
    // reverse order, so the window is still there while the controller goes.
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    // A child of the host, destroyed by the fixture if it is set. Loops over cases test it for
    // null to make one list after the first pages are in place and use it for all the cases.
    wxStrScroll* list = nullptr;
    // Null unless a test opens the palette. A test whose command closes the palette has to set
    // this back to null, or the destructor would destroy it a second time.
    wxStrPanel* palette = nullptr;
};

// ---- mouse ----

TEST_F(StripActionsTest, ClicksSelectByKeysAndMakeTheClickedPageCurrent)
{
    enum Where
    {
        Page,
        Gap
    };
    struct Case
    {
        const char* what;
        const char* before;
        int current;
        Where where;
        int page;
        bool shift;
        bool ctrl;
        const char* after;
        int currentAfter;
        // In the cases below only a click on a page without a key arms a drag; clicks with Shift
        // or Ctrl and clicks on a gap do not.
        bool armed;
    };
    // Shift adds the run between the current page and the clicked one to what is already selected.
    // From 10000 with page 2 current, a click on page 4 adds 2 to 4 and gives 10111, with page 0
    // kept. Pages are counted from 0 here.
    const Case cases[] = {
        {"plain click on a selected page keeps the selection", "11111", -1, Page, 2, false, false, "11111", 2,
         true},
        {"plain click on an unselected page selects it alone", "11000", 0, Page, 3, false, false, "00010", 3,
         true},
        {"shift from the current page adds the run", "10000", 2, Page, 4, true, false, "10111", 4, false},
        {"shift backwards from the current page", "00001", 4, Page, 1, true, false, "01111", 1, false},
        {"shift without a current page selects only that page", "00000", -1, Page, 3, true, false, "00010", 3,
         false},
        {"ctrl on the current page deselects it", "01100", 1, Page, 1, false, true, "00100", -1, false},
        {"ctrl on an unselected page adds it", "01000", 1, Page, 3, false, true, "01010", 3, false},
        {"click on a gap deselects everything", "11011", 1, Gap, 0, false, false, "00000", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetPages(5, c.before, c.current);
        if (!list)
            MakeList();
        const wxRect cell = list->GetCellRect(c.page);
        // The gap between two columns is 7 pixels wide at scale 1, so three pixels past the cell's
        // right edge is on no page.
        const wxPoint at = c.where == Page ? OnPage(c.page) : wxPoint(cell.GetRight() + 3, cell.y + 3);
        Mouse(wxEVT_LEFT_DOWN, at, true, c.shift, c.ctrl);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(Group().GetCurrentPageIndex(), c.currentAfter);
        EXPECT_EQ(list->IsDragArmed(), c.armed);
        if (c.armed)
        {
            EXPECT_EQ(list->GetPressIndex(), c.page);
        }
        Mouse(wxEVT_LEFT_UP, at, false);
        EXPECT_FALSE(list->IsDragArmed()) << "a release disarms";
        EXPECT_EQ(Selected(), c.after) << "a release changes nothing";
    }
}

TEST_F(StripActionsTest, FileRowsSelectTheirPagesAndFoldByTheirToggle)
{
    // Files a (3 pages) and b (2 pages): two folded file rows.
    SetPages(3, "", -1);
    Group().pages.Add(PdfPage("/data/b.pdf", 1));
    Group().pages.Add(PdfPage("/data/b.pdf", 2));
    MakeList();
    list->SetZoom(StripMode::Rows);
    // The rows of the list mode are built in the idle update, so it is called by hand before the
    // rows are counted. Both files start folded, which gives two rows for five pages.
    wxUpdateUIEvent update(list->GetId());
    list->OnUpdateUI(update);
    PalPagesList& rows = list->GetListView();
    ASSERT_EQ(rows.GetRowCount(), 2);
    const int rowHeight = rows.rowHeight;
    // A third of the width is to the right of the fold toggle, which the clicks at x = 2 are meant
    // to hit.
    const int middle = list->GetClientSize().x / 3;

    // A click on file b's row stands for its pages.
    Mouse(wxEVT_LEFT_DOWN, wxPoint(middle, rowHeight + rowHeight / 2), true);
    EXPECT_EQ(Selected(), "00011");
    EXPECT_EQ(Group().GetCurrentPageIndex(), 3);
    // Shift on file a's row adds a's pages.
    Mouse(wxEVT_LEFT_DOWN, wxPoint(middle, rowHeight / 2), true, true);
    EXPECT_EQ(Selected(), "11111");
    // Without a key, a's pages alone.
    Mouse(wxEVT_LEFT_DOWN, wxPoint(middle, rowHeight / 2), true);
    EXPECT_EQ(Selected(), "11100");
    list->OnUpdateUI(update);

    // The fold toggle unfolds a (its three page rows follow) and selects
    // nothing.
    Mouse(wxEVT_LEFT_DOWN, wxPoint(2, rowHeight / 2), true);
    // File a's row, its three page rows and file b's folded row.
    EXPECT_EQ(rows.GetRowCount(), 5);
    EXPECT_EQ(Selected(), "11100");
    // The row menu of a's toggle folds it again; the others all rows.
    wxMenu rowMenu;
    wxPoint clicked(2, rowHeight / 2);
    // The row menu hands the place of the right click to the command as a pointer in its client
    // data. The command finds its row from that point, so the point has to live until the last
    // OnListRowMenu call with this event.
    rowMenu.SetClientData(&clicked);
    wxCommandEvent fold(wxEVT_MENU, 9162);
    fold.SetEventObject(&rowMenu);
    list->OnListRowMenu(fold);
    EXPECT_EQ(rows.GetRowCount(), 2);
    wxCommandEvent unfoldAll(wxEVT_MENU, 9163);
    list->OnListRowMenu(unfoldAll);
    // Two file rows and five page rows. Folding by the toggle or the menu changes the rows in
    // place, which the stamp checked next shows: it still names this list.
    EXPECT_EQ(rows.GetRowCount(), 7);
    EXPECT_EQ(Group().changeStamp, 7833 - StripId::ListOffset) << "no rebuild follows";
    wxCommandEvent foldAll(wxEVT_MENU, 9164);
    list->OnListRowMenu(foldAll);
    EXPECT_EQ(rows.GetRowCount(), 2);
    // The same command flips the row at the stored point. It folded file a before and unfolds it
    // here, since all the rows have just been folded.
    list->OnListRowMenu(fold);
    EXPECT_EQ(rows.GetRowCount(), 5);

    // A right click on page row 2 (the second page of a) that is selected
    // keeps the selection; on b's row selects b's pages alone.
    Mouse(wxEVT_RIGHT_DOWN, wxPoint(middle, 2 * rowHeight + rowHeight / 2), false);
    EXPECT_EQ(Selected(), "11100");
    EXPECT_EQ(Group().GetCurrentPageIndex(), 1);
    Mouse(wxEVT_RIGHT_DOWN, wxPoint(middle, 4 * rowHeight + rowHeight / 2), false);
    EXPECT_EQ(Selected(), "00011");
    EXPECT_EQ(Group().GetCurrentPageIndex(), 3);
}

TEST_F(StripActionsTest, UseMarkFlipsThePageOrEverySelectedPage)
{
    SetPages(4, "0110");
    MakeList();
    // The first step stands for the job as opened. The count is read after it, so each check below
    // is relative and does not depend on what the controller already held.
    controller.PushUndo("opened", false);
    const int steps = Steps();

    // An unselected page: only it, one step.
    Mouse(wxEVT_LEFT_DOWN, OnMark(0), true);
    EXPECT_TRUE(Group().PageHasTag(Tag(), 0));
    EXPECT_FALSE(Group().PageHasTag(Tag(), 1));
    EXPECT_EQ(Selected(), "0110") << "the mark does not select";
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESMARK));
    EXPECT_FALSE(list->IsDragArmed());

    // A selected page that is not used: every selected page becomes used.
    Group().GetPageAt(2)->SetTag(true, Tag());
    Mouse(wxEVT_LEFT_DOWN, OnMark(1), true);
    EXPECT_TRUE(Group().PageHasTag(Tag(), 1));
    EXPECT_TRUE(Group().PageHasTag(Tag(), 2));
    EXPECT_FALSE(Group().PageHasTag(Tag(), 3));
    EXPECT_EQ(Steps(), steps + 2);

    // The same again: both become unused.
    Mouse(wxEVT_LEFT_DOWN, OnMark(2), true);
    EXPECT_FALSE(Group().PageHasTag(Tag(), 1));
    EXPECT_FALSE(Group().PageHasTag(Tag(), 2));
    EXPECT_TRUE(Group().PageHasTag(Tag(), 0));
    EXPECT_EQ(Steps(), steps + 3);
}

TEST_F(StripActionsTest, RightClickSelectsAnUnselectedPageAloneAndKeepsASelection)
{
    SetPages(4, "1100", 0);
    MakeList();
    // The clicked page is already selected, so the selection of two stays for the menu's commands,
    // but the current page moves from 0 to 1.
    Mouse(wxEVT_RIGHT_DOWN, OnPage(1), false);
    EXPECT_EQ(Selected(), "1100");
    EXPECT_EQ(Group().GetCurrentPageIndex(), 1);
    Mouse(wxEVT_RIGHT_DOWN, OnPage(3), false);
    EXPECT_EQ(Selected(), "0001");
    EXPECT_EQ(Group().GetCurrentPageIndex(), 3);
}

TEST_F(StripActionsTest, OnlyAMoveAwayFromThePressStartsTheDrag)
{
    SetPages(3);
    MakeList();
    std::vector<std::pair<int, int>> drags;
    // The runner takes the place of the real drag and returns at once. This lets the test see that
    // the running flag holds inside the runner and is cleared again when it returns.
    wxStrScroll::UseDragRunner(
        [&](wxStrScroll&, wxStranaObject& data)
        {
            EXPECT_TRUE(wxStrScroll::IsPageDragRunning());
            drags.emplace_back(data.GetPage(), data.GetGroup());
        });
    const wxPoint at = OnPage(1);
    Mouse(wxEVT_LEFT_DOWN, at, true);
    ASSERT_TRUE(list->IsDragArmed());
    // A motion at the place of the press must neither start the drag nor disarm it. The next one,
    // a single pixel further, is enough to start it.
    Mouse(wxEVT_MOTION, at, true);
    EXPECT_TRUE(drags.empty()) << "GTK's motion at the press's place";
    EXPECT_TRUE(list->IsDragArmed());
    Mouse(wxEVT_MOTION, at + wxPoint(1, 0), true);
    ASSERT_EQ(drags.size(), 1u);
    // The drag data carry the page's index and its group's id: page 1 of group 2.
    EXPECT_EQ(drags[0], std::make_pair(1, 2));
    EXPECT_FALSE(list->IsDragArmed());
    EXPECT_FALSE(wxStrScroll::IsPageDragRunning());

    // Pressed and released: no drag.
    Mouse(wxEVT_LEFT_DOWN, at, true);
    // The release disarms, so a later motion finds nothing to start and the count stays at the one
    // drag from before.
    Mouse(wxEVT_LEFT_UP, at, false);
    Mouse(wxEVT_MOTION, at + wxPoint(3, 0), false);
    EXPECT_EQ(drags.size(), 1u);
}

// ---- drops ----

TEST_F(StripActionsTest, DroppedPagesKeepTheirDistancesToTheDraggedPage)
{
    // Pages 3 and 5 of [1 2 3 4 5] selected, 5 current and dragged, dropped
    // before page 2: 3 stays two places before 5.
    SetPages(5, "00101", 4);
    MakeList();
    controller.PushUndo("opened", false);
    const int steps = Steps();
    const wxRect second = list->GetCellRect(1);
    // One pixel left of the second cell is in the gap before it, which the list reads as drop
    // index 1.
    const wxPoint beforeSecond(second.x - 1, second.y + 3);
    int index = -1;
    ASSERT_TRUE(list->GetDropIndex(beforeSecond, index));
    ASSERT_EQ(index, 1);

    wxStranaObject data(list);
    // The record names the dragged page by index and its group by id. The other pages to move are
    // not in it; they come from the group's selection at the time of the drop.
    wxStranaObject::Record record = wxStranaObject::MakeRecord(4, 2, false);
    data.SetData(record.size(), record.data());
    list->DropPages(beforeSecond, data);
    // Page 5 lands directly before page 2 and page 3 goes two places before it, at the front. The
    // unselected pages 1, 2 and 4 fill the free places in their old order, which gives 3 1 5 2 4.
    EXPECT_EQ(Order(), "31524");
    EXPECT_EQ(Selected(), "10100");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESCHANGEORDER));

    // Dropped further on: 2 keeps its distance of two before 4.
    SetPages(6, "010100", 3);
    const wxRect sixth = list->GetCellRect(5);
    record = wxStranaObject::MakeRecord(3, 2, false);
    data.SetData(record.size(), record.data());
    list->DropPages(wxPoint(sixth.x - 1, sixth.y + 3), data);
    // Page 4 is dropped before page 6 and takes index 4, page 2 takes index 2. The others, 1 3 5
    // 6, fill indexes 0, 1, 3 and 5.
    EXPECT_EQ(Order(), "132546");
    EXPECT_EQ(Steps(), steps + 2);

    // Onto its own place: nothing moves, no step.
    SetPages(5, "00101", 4);
    // Page 3 is dragged to the gap just before itself. The drop index equals its own index, so the
    // order stays and no undo step may be made.
    record = wxStranaObject::MakeRecord(2, 2, false);
    data.SetData(record.size(), record.data());
    const wxRect third = list->GetCellRect(2);
    list->DropPages(wxPoint(third.x - 1, third.y + 3), data);
    EXPECT_EQ(Order(), "12345");
    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(StripActionsTest, DropIndexAndMarkerInTheGridAndTheRows)
{
    SetPages(5);
    MakeList();
    const int left = S(7) % 2 == 0 ? S(7) - 1 : S(7);
    const int width = S(3) % 2 == 0 ? S(3) - 1 : S(3);
    const int cellW = S(53);
    const int step = S(60) + S(10);
    // Before page 2 (in the gap to its left) and after the last page.
    const wxRect second = list->GetCellRect(1);
    EXPECT_EQ(list->PageDragOver(wxPoint(second.x - 2, second.y + 5), true), wxDragCopy);
    // At scale 1 the first cell covers x 7 to 59 and the gap 60 to 66. The expected bar starts at
    // 7 + 60 - 5 = 62 and is 3 wide, so it covers 62 to 64, the middle of the gap. This works out
    // evenly because the gap and the bar are both odd.
    EXPECT_EQ(list->GetDropMarker(), wxRect(left + (cellW + left) - (left + width) / 2, S(5), width, S(60)));
    const wxRect fifth = list->GetCellRect(4);
    int index = -1;
    // Right of page 5: its gap, index 5.
    ASSERT_TRUE(list->GetDropIndex(wxPoint(fifth.GetRight() + 10, fifth.y + 5), index));
    EXPECT_EQ(index, 5);
    list->PageDragOver(wxPoint(fifth.GetRight() + 10, fifth.y + 5), true);
    EXPECT_EQ(list->GetDropMarker().x, left + 2 * (cellW + left) - (left + width) / 2);
    // Past the row's last column: the bar goes after the last page.
    const int farRight = list->GetClientSize().x - 2;
    ASSERT_TRUE(list->GetDropIndex(wxPoint(farRight, fifth.y + 5), index));
    EXPECT_EQ(index, 5) << "clamped to the page count";
    list->PageDragOver(wxPoint(farRight, fifth.y + 5), true);
    // The bar for index 5 is placed from the row's end here. At scale 1 that is 7 + 120 + 2 - 7 +
    // 1 = 123, one pixel to the right of the 122 that the same index gives when the pointer is
    // nearer to page 5.
    EXPECT_EQ(list->GetDropMarker().x, left + 2 * (left + cellW) + (left - width) / 2 - left + 1);
    EXPECT_EQ(list->GetDropMarker().y, step + S(5));

    // List mode: a's three pages unfolded, then b's folded row.
    Group().pages.Add(PdfPage("/data/b.pdf", 1));
    list->SetZoom(StripMode::Rows);
    wxUpdateUIEvent update(list->GetId());
    list->OnUpdateUI(update);
    PalPagesList& rows = list->GetListView();
    // Everything is folded first so that the toggle at the first row surely unfolds. File a has
    // five pages in this test, so the seven rows are file a, its pages 0 to 4 and file b.
    rows.SetAllExpanded(false, Group(), Tag());
    rows.ToggleAt(wxPoint(2, 1), Group(), Tag());
    list->SetVirtualSize(list->GetContentSize());
    ASSERT_EQ(rows.GetRowCount(), 7);
    const int h = rows.rowHeight;
    struct Case
    {
        int y;
        int index;
    };
    // On a page row the upper half means before the page and the lower half after it: row 1 gives
    // 0 near its top and 1 near its bottom. A file row gives the file's first page, so file b
    // gives 5 even near its bottom. Below the last row the index is the page count, 6.
    for (const Case& c : {Case{1 * h + 1, 0}, Case{1 * h + h - 2, 1}, Case{0 * h + h / 2, 0},
                          Case{6 * h + h - 2, 5}, Case{7 * h + 3, 6}})
    {
        ASSERT_TRUE(list->GetDropIndex(wxPoint(30, c.y), index)) << c.y;
        EXPECT_EQ(index, c.index) << c.y;
    }
}

TEST_F(StripActionsTest, PagesDroppedFromAnotherGroupMoveThere)
{
    SetPages(2, "11", 0);
    PageGroup& other = Groups().FindGroup(0);
    for (int i = 0; i < 3; ++i)
        other.pages.Add(PdfPage("/data/b.pdf", 11 + i));
    other.SelectPage(1, true, false, false);
    other.SetCurrentPage(1);
    MakeList();
    wxStranaObject data(list);
    // The source is group 0, page index 1, which is the page numbered 12. The drop is handled by
    // the list of group 2, so the record's group is what tells the list that the page comes from
    // elsewhere.
    const auto record = wxStranaObject::MakeRecord(1, 0, false);
    data.SetData(record.size(), record.data());
    const wxRect first = list->GetCellRect(0);
    list->DropPages(wxPoint(first.x + 2, first.y + 3), data);
    // Page 12 stands before pages 1 and 2.
    EXPECT_EQ(Order(), "1212");
    EXPECT_EQ(Selected(), "100") << "the target's own selection goes";
    EXPECT_EQ(Order(other), "1113");
}

TEST_F(StripActionsTest, DropsInTheScrollZonesAreIgnoredAndScrollInstead)
{
    SetPages(30);
    // Room for about two rows. Thirty pages in three columns make ten rows, so the content is much
    // higher than the window and there is something to scroll.
    MakeList(S(60) * 2);
    ASSERT_GT(list->GetVirtualSize().y, list->GetClientSize().y);
    const int height = list->GetClientSize().y;
    const wxPoint bottom(20, height - 2);
    int index = -1;
    EXPECT_FALSE(list->GetDropIndex(bottom, index));
    wxStranaObject data(list);
    const auto record = wxStranaObject::MakeRecord(0, 2, false);
    data.SetData(record.size(), record.data());
    list->DropPages(bottom, data);
    EXPECT_EQ(Order().substr(0, 3), "123");

    // Hovering there scrolls by S(10) per tick while the pointer stays.
    EXPECT_EQ(list->PageDragOver(bottom, true), wxDragMove);
    EXPECT_EQ(list->GetAutoScrollDirection(), 2);
    EXPECT_TRUE(list->IsAutoScrolling());
    // The timer handler asks the pointer source where the pointer is and does not rely on the last
    // drag event, so the place is given in screen coordinates before the ticks. The ticks are sent
    // by hand, which makes the distance exact.
    pointer = list->ClientToScreen(bottom);
    wxTimer timer;
    wxTimerEvent tick(timer);
    list->OnAutoScrollTimer(tick);
    EXPECT_EQ(list->GetViewStart().y, S(10));
    list->OnAutoScrollTimer(tick);
    EXPECT_EQ(list->GetViewStart().y, 2 * S(10));
    // Now the top zone is live too.
    EXPECT_FALSE(list->GetDropIndex(wxPoint(20, 2), index));
    // The pointer leaves: the scrolling stops.
    pointer = list->ClientToScreen(wxPoint(20, height + S(30)));
    list->OnAutoScrollTimer(tick);
    EXPECT_FALSE(list->IsAutoScrolling());
    EXPECT_EQ(list->GetViewStart().y, 2 * S(10));
    // Back in the middle: a marker, no scrolling.
    EXPECT_EQ(list->PageDragOver(wxPoint(20, height / 2), true), wxDragCopy);
    EXPECT_FALSE(list->IsAutoScrolling());
    EXPECT_NE(list->GetDropMarker().x, -1);
}

TEST_F(StripActionsTest, DroppedFilesAskOnlyAFilledGroupAndFollowTheAnswer)
{
    struct Import
    {
        bool replace;
        int group;
        int index;
    };
    std::vector<Import> imports;
    int asked = 0;
    int answer = 0;
    std::vector<int> neverKept;
    // The handler returns the answer of the running case and keeps the answers that the question
    // says must not be remembered, so they can be checked after the drop.
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            ++asked;
            EXPECT_EQ(q.messageId, 31);
            neverKept = q.neverRemembered;
            return answer;
        });
    const wxArrayString files(1, "/data/new.pdf");
    struct Case
    {
        const char* what;
        int pages;
        int answer;
        int asks;
        int imports;
        bool replace;
        int index;
    };
    // Replacing has no place to insert at, so its index is -1; inserting takes the drop index,
    // here 1 for the gap before the second page. In the cancel row the last two values are not
    // compared, because no import is expected.
    const Case cases[] = {
        {"empty group: no question", 0, 0, 0, 1, false, 0},
        {"insert", 3, 6400, 1, 1, false, 1},
        {"replace", 3, 6401, 1, 1, true, -1},
        {"cancel", 3, 6402, 1, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetPages(c.pages);
        if (!list)
            MakeList();
        // The importer records what it is asked for and reports success without reading a file. A
        // case with an import must then add exactly one undo step, and a cancelled one none.
        list->UseFileImporter(
            [&](const wxArrayString& names, bool replace, int group, int index)
            {
                EXPECT_EQ(names, files);
                imports.push_back({replace, group, index});
                return true;
            });
        imports.clear();
        asked = 0;
        answer = c.answer;
        controller.PushUndo("opened", false);
        const int steps = Steps();
        const wxRect second = list->GetCellRect(1);
        // An empty group has no second cell to aim at, so the files are dropped near the corner of
        // the list instead.
        list->DropFiles(c.pages ? wxPoint(second.x - 1, second.y + 3) : wxPoint(5, 5), files);
        EXPECT_EQ(asked, c.asks);
        ASSERT_EQ(static_cast<int>(imports.size()), c.imports);
        if (c.imports)
        {
            EXPECT_EQ(imports[0].replace, c.replace);
            EXPECT_EQ(imports[0].group, 2);
            EXPECT_EQ(imports[0].index, c.index);
            EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_LOADPAGES));
        }
        EXPECT_EQ(Steps(), steps + c.imports);
        if (c.asks)
        {
            // A kept "replace" would wipe the group at every later drop.
            EXPECT_NE(std::find(neverKept.begin(), neverKept.end(), 6401), neverKept.end());
        }
    }
}

// ---- page commands ----

TEST_F(StripActionsTest, SelectionCommandsOnSmallGroups)
{
    struct Case
    {
        int id;
        int pages;
        const char* before;
        const char* after;
    };
    // Each selection before differs from the one after, since an unchanged selection makes no step
    // and the check below would fail. Short groups show the limits: 5619 takes two pages at each
    // end of five, and with one or two pages it simply takes them all.
    const Case cases[] = {
        {5615, 3, "010", "111"},     {5616, 3, "011", "000"},   {5617, 4, "0110", "1001"},
        {5618, 5, "01110", "10001"}, {5619, 5, "00100", "11011"}, {5619, 1, "0", "1"},
        {5619, 2, "00", "11"},       {5620, 5, "00111", "11000"}, {5620, 1, "0", "1"},
        {5621, 5, "11111", "00011"}, {5621, 1, "1", "0"},       {5621, 4, "1000", "0011"},
        {5622, 5, "01010", "10101"},
    };
    controller.PushUndo("opened", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " on " << c.before);
        SetPages(c.pages, c.before, 0);
        if (!list)
            MakeList();
        const int steps = Steps();
        EXPECT_TRUE(list->RunPageCommand(c.id));
        EXPECT_EQ(Selected(), c.after);
        // Every case starts with page 0 current. A selection made by a command has no clicked
        // page, so the current page has to be gone afterwards.
        EXPECT_EQ(Group().GetCurrentPageIndex(), -1);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESCHANGESELECTED));
    }
    // Nothing changed: no step.
    SetPages(3, "111");
    const int steps = Steps();
    list->RunPageCommand(5615);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StripActionsTest, PageCommandsChangeThePagesInOneUndoStep)
{
    struct Case
    {
        const char* what;
        int id;
        const char* before;
        int current;
        std::string order;
        const char* after;
        const char* undoKey;
    };
    // After a duplicate only the copies are selected: 1 2 2 3 4 4 with 001001. A blank page goes
    // before the current page or, without one, to the end, and is selected alone. Reversing with a
    // single page selected takes the whole group, so the selected middle page of five stays where
    // it is.
    const Case cases[] = {
        {"duplicate 2 and 4", 5686, "0101", -1, "122344", "001001", "UNDO/PAGESCHANGE"},
        {"delete 2 and 4", 5624, "0101", -1, "13", "00", "UNDO/PAGESDELETE"},
        {"blank before the current page", 5625, "1000", 2, "12b34", "00100", "UNDO/PAGESINSERTBLANK"},
        {"blank at the end", 5625, "1000", -1, "1234b", "00001", "UNDO/PAGESINSERTBLANK"},
        {"reverse the selected", 5599, "01011", -1, "", "", "UNDO/REVERSE"},
        {"reverse all", 5599, "00100", -1, "54321", "00100", "UNDO/REVERSE"},
    };
    controller.PushUndo("opened", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int count = static_cast<int>(std::string(c.before).size());
        SetPages(count, c.before, c.current);
        if (!list)
            MakeList();
        const int steps = Steps();
        window.linkChecks.clear();
        EXPECT_TRUE(list->RunPageCommand(c.id));
        // An empty order marks the case that reverses a part. Pages 2, 4 and 5 swap among indexes
        // 1, 3 and 4 while 1 and 3 stay, which gives 1 5 3 4 2.
        if (c.order.empty())
            EXPECT_EQ(Order(), "15342") << "2, 4 and 5 among their places";
        else
        {
            EXPECT_EQ(Order(), c.order);
            EXPECT_EQ(Selected(), c.after);
        }
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(LastUndo(), GetTextForKey(c.undoKey));
        // Each command leaves the group's stamp at -1, so a list showing the group knows that its
        // content is out of date.
        EXPECT_EQ(Group().changeStamp, -1);
        if (c.id == 5624)
        {
            EXPECT_EQ(window.linkChecks, std::vector<bool>{true}) << "the linked files are checked at once";
        }
    }
    // The blank page is the current one, alone.
    SetPages(4, "", 2);
    list->RunPageCommand(5625);
    EXPECT_EQ(Group().GetCurrentPageIndex(), 2);
    EXPECT_TRUE(Group().GetPage(2).blank);
}

// Reversing fewer than two pages changes nothing and makes no step; the
// back sides begin at the page chosen; the import is the main menu's.
TEST_F(StripActionsTest, ReverseOnlyWithTwoPagesBackSidesAndTheImport)
{
    controller.PushUndo("opened", false);
    struct Case
    {
        int pages;
        const char* selected;
        const char* order;
        int steps;
    };
    // With 1010 pages 1 and 3 change places and the result is 3 2 1 4. Without a selection the
    // whole group is reversed. Groups of no page or one page have nothing to swap.
    const Case cases[] = {{0, "", "", 0}, {1, "1", "1", 0}, {1, "0", "1", 0}, {3, "000", "321", 1}, {4, "1010", "3214", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, selected " << c.selected);
        SetPages(c.pages, c.selected);
        if (!list)
            MakeList();
        const int steps = Steps();
        // Kept so that the cases without a step can also show that the newest undo step still has
        // its old text.
        const wxString last = LastUndo();
        list->RunPageCommand(5599);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Steps(), steps + c.steps);
        EXPECT_EQ(LastUndo(), c.steps ? GetText(TXT_UNDO_REVERSE) : last);
    }

    // The back sides: from the only selected page (mode 3 with its index),
    // only while the imposition offers identical backs.
    Montaz& imposition = *controller.GetCurrentMontaz();
    SetPages(5, "00100");
    imposition.identbackavailable = false;
    EXPECT_FALSE(list->IsPageCommandEnabled(5698));
    EXPECT_FALSE(list->RunPageCommand(5698));
    imposition.identbackavailable = true;
    ASSERT_TRUE(list->IsPageCommandEnabled(5698));
    int steps = Steps();
    list->RunPageCommand(5698);
    EXPECT_EQ(imposition.GetIdentBack(), 3);
    EXPECT_EQ(imposition.GetIdentBackNo(), 2);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_SETBACKSIDE));
    // The last page: mode 2.
    SetPages(5, "00001");
    list->RunPageCommand(5698);
    EXPECT_EQ(imposition.GetIdentBack(), 2);
    SetPages(5, "01001");
    EXPECT_FALSE(list->IsPageCommandEnabled(5698)) << "two pages selected";

    // The import asks for the files as File > Import does; cancelled,
    // nothing changes.
    std::vector<wxString> asked;
    const JobFileDialogs before = GetJobFileDialogs();
    // Only the file chooser is replaced and the other dialogs stay as they were. The set is global
    // and the new chooser captures a local of this test, so the old set is put back at the end.
    JobFileDialogs dialogs = before;
    dialogs.chooseFiles = [&](bool save, bool multiple, const wxString& title, const wxString&, const wxString&,
                              const wxString&, wxArrayString&) {
        EXPECT_FALSE(save);
        EXPECT_TRUE(multiple);
        asked.push_back(title);
        return false;
    };
    SetJobFileDialogs(dialogs);
    SetPages(3);
    steps = Steps();
    EXPECT_TRUE(list->RunPageCommand(5626));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Order(), "123");
    EXPECT_EQ(Steps(), steps);
    SetJobFileDialogs(before);
}

// A list without a document shows an empty group of its own, and no
// command or click writes into it.
TEST_F(StripActionsTest, WithoutADocumentTheCommandsDoNothing)
{
    auto* first = new wxStrScroll(host.get(), 7834, nullptr, 2, nullptr);
    auto* second = new wxStrScroll(host.get(), 7835, nullptr, 2, nullptr);
    EXPECT_FALSE(first->HasDocument());
    EXPECT_NE(&first->GetShownGroup(), &second->GetShownGroup()) << "no group shared by every list";
    // The group's commands are tried with the check mark on, so those that switch something are
    // covered too. Each has to be refused, because there is no document to change and no undo list
    // to record it in.
    for (int id : {5625, 5599, 5615, 5627, 5688, 5692})
        EXPECT_FALSE(first->RunPageCommand(id, true)) << id;
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(20, 20));
    press.SetLeftDown(true);
    first->OnMouse(press);
    EXPECT_EQ(first->GetShownGroup().GetPageCount(), 0);
    EXPECT_EQ(second->GetShownGroup().GetPageCount(), 0);
    // These two lists are not held in the fixture's pointer, so the test destroys them itself
    // before it makes the usual one.
    first->Destroy();
    second->Destroy();
    // The lists reach the document through the controller the last one was
    // given: the fixture's again.
    MakeList();
    EXPECT_TRUE(list->HasDocument());
}

TEST_F(StripActionsTest, DisabledCommandsDoNothing)
{
    SetPages(3);
    MakeList();
    controller.PushUndo("opened", false);
    const int steps = Steps();
    // Without a selection: delete, duplicate and the marks of the selection.
    for (int id : {5624, 5686, 5631, 5632})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(list->IsPageCommandEnabled(id));
        EXPECT_FALSE(list->RunPageCommand(id));
    }
    // The group commands outside the expert mode.
    for (int id : {5630, 5634, 5636, 5700})
        EXPECT_FALSE(list->IsPageCommandEnabled(id)) << id;
    // The list's display mode alone opens the group commands; the controller's mode is not changed
    // here. The letter commands count from 5700 for group 0, so 5702 is the existing group 2 and
    // 5701 the free id 1.
    list->SetDisplayMode(4);
    EXPECT_TRUE(list->IsPageCommandEnabled(5634));
    EXPECT_FALSE(list->IsPageCommandEnabled(5702)) << "group C exists";
    EXPECT_TRUE(list->IsPageCommandEnabled(5701));
    // Opening needs a current page with a file.
    EXPECT_FALSE(list->IsPageCommandEnabled(5687));
    // Opening depends on the current page and not on the selection: nothing is selected here.
    Group().SetCurrentPage(1);
    EXPECT_TRUE(list->IsPageCommandEnabled(5687));
    EXPECT_EQ(Order(), "123");
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StripActionsTest, RotationScaleRepeatAndResets)
{
    SetPages(4, "0110");
    MakeList();
    controller.PushUndo("opened", false);
    int steps = Steps();

    // The command sets a rotation and does not add to it. That is why running it again changes no
    // page and makes no undo step.
    EXPECT_TRUE(list->RunPageCommand(5639));
    EXPECT_EQ(Group().GetPage(0).rotation, 0);
    EXPECT_EQ(Group().GetPage(1).rotation, 1);
    EXPECT_EQ(Group().GetPage(2).rotation, 1);
    // The expected count moves on together with the check, so a later line that uses steps
    // unchanged says that no step was made.
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESROT));
    list->RunPageCommand(5639);
    EXPECT_EQ(Steps(), steps) << "the same rotation again";

    list->RunPageCommand(5682);
    EXPECT_EQ(Group().GetPage(1).scaleMode, ScaleFit);
    EXPECT_EQ(Steps(), ++steps);
    list->RunPageCommand(5681);
    EXPECT_EQ(Group().GetPage(2).scaleMode, ScaleFixed);
    EXPECT_DOUBLE_EQ(Group().GetPage(2).scale, 1.0);
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESSCALE));

    // Repeat choices: 1 to 5 and the pages' own counts, sorted.
    Group().GetPageAt(3)->repeatCount = 7;
    EXPECT_EQ(list->ComputeRepeatChoices(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
    Group().GetPageAt(0)->repeatCount = 6;
    EXPECT_EQ(list->ComputeRepeatChoices(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The command's offset is a position in the sorted choices and not a count. Position 6 of 1 2
    // 3 4 5 6 7 is 7; without the 6 that page 0 brought in, 7 would stand at position 5.
    list->RunPageCommand(5649 + 6);
    EXPECT_EQ(Group().GetPage(1).repeatCount, 7);
    EXPECT_EQ(Group().GetPage(2).repeatCount, 7);
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_FALSE(list->RunPageCommand(5649 + 7)) << "beyond the choices";

    // Reset of the repeat with a selection: only the selected pages.
    list->RunPageCommand(5695);
    // Pages 1 and 2 are the selected ones. Page 0 keeps its 6, which shows that the reset did not
    // reach beyond the selection.
    EXPECT_EQ(Group().GetPage(1).repeatCount, 0);
    EXPECT_EQ(Group().GetPage(0).repeatCount, 6);
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESRESET));
    // Without one: every page.
    for (int i = 0; i < 4; ++i)
        Group().GetPageAt(i)->selected = false;
    list->RunPageCommand(5695);
    EXPECT_EQ(Group().GetPage(0).repeatCount, 0);
    EXPECT_EQ(Group().GetPage(3).repeatCount, 0);
    EXPECT_EQ(Steps(), ++steps);
    list->RunPageCommand(5695);
    EXPECT_EQ(Steps(), steps) << "nothing left to reset";
    list->RunPageCommand(5696);
    EXPECT_EQ(Group().GetPage(1).rotation, 0);
    EXPECT_EQ(Steps(), ++steps);
}

TEST_F(StripActionsTest, RotatingAgainstTheAutomaticOrientationAsks)
{
    int asked = 0;
    int answer = QuestionCancel;
    // Turning single pages contradicts a group that orients its pages by itself, so the list asks
    // first. The test changes the answer between two runs of the same command.
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            ++asked;
            EXPECT_EQ(q.messageId, 34);
            return answer;
        });
    SetPages(3, "010");
    Group().autoOrientMode = 1;
    MakeList();
    controller.PushUndo("opened", false);
    const int steps = Steps();
    list->RunPageCommand(5639);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Group().GetPage(1).rotation, 0) << "cancelled";
    EXPECT_EQ(Group().autoOrientMode, 1);
    // A cancelled question has to leave the rotation, the automatic mode and the undo list as they
    // were. With OK the pages are turned, the automatic mode goes off, and both belong to one
    // step.
    EXPECT_EQ(Steps(), steps);
    answer = QuestionOk;
    list->RunPageCommand(5639);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Group().GetPage(1).rotation, 1);
    EXPECT_EQ(Group().autoOrientMode, 0);
    EXPECT_EQ(Steps(), steps + 1);

    // The automatic mode's first page alone: no question, the group is
    // oriented again by it.
    SetPages(3, "100");
    Group().autoOrientMode = 3;
    list->RunPageCommand(5639);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Group().autoOrientMode, 3);
    // An odd rotation is a quarter turn to either side. Only page 0 was selected, yet all three
    // pages have to end up on their side like it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Group().GetPage(i).rotation % 2, 1) << i;
}

TEST_F(StripActionsTest, NewGroupsAnotherLetterAndTheirLimits)
{
    controller.SetMode(4, false, false, 0);
    ASSERT_EQ(controller.GetMode(), 4);
    SetPages(2);
    MakeList();
    list->SetDisplayMode(4);
    int groupEvents = 0;
    // The event is a command event, which wxWidgets passes up to the parent window, so the host
    // receives what the list sends.
    host->Bind(wxEVT_PAGE_GROUPS_CHANGED, [&](wxCommandEvent& e) {
        EXPECT_EQ(e.GetId(), list->GetId());
        ++groupEvents;
    });
    controller.PushUndo("opened", false);
    int steps = Steps();

    // The lowest free id, with a strip at the first free window id.
    ASSERT_TRUE(list->RunPageCommand(5634));
    EXPECT_TRUE(Groups().HasGroup(1));
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESNEWGROUP));
    auto* strip = dynamic_cast<wxStrPanel*>(LookupWindow(3500));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetGroupKey(), 1);
    // The fixture does not know this strip, so the test removes it. Windows marked for deletion
    // are freed at idle time, so one idle pass is run by hand before going on.
    strip->Destroy();
    wxTheApp->ProcessIdle();

    // Another letter: group C becomes H.
    ASSERT_TRUE(list->RunPageCommand(5700 + 7));
    EXPECT_FALSE(Groups().HasGroup(2));
    EXPECT_TRUE(Groups().HasGroup(7));
    EXPECT_EQ(Groups().FindGroup(7).GetPageCount(), 2);
    EXPECT_EQ(list->GetGroupId(), 7);
    EXPECT_EQ(Steps(), ++steps);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESCHANGE));
    // One event in all: only the change of the letter sent one, not the new group before it.
    EXPECT_EQ(groupEvents, 1);
    EXPECT_FALSE(list->RunPageCommand(5700)) << "A exists";

    // All 30 ids in use: no group, no palette, no step.
    for (int id = 0; id < PageGroup::MaxGroups; ++id)
        Groups().AddGroup(id);
    // Read after the loop and not assumed, since some of the ids existed before. What matters is
    // that the refused command leaves the count as it is.
    const int count = Groups().GetGroupCount();
    EXPECT_FALSE(list->RunPageCommand(5634));
    EXPECT_EQ(Groups().GetGroupCount(), count);
    EXPECT_EQ(LookupWindow(3500), nullptr);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StripActionsTest, OrphansAndOrientationOfTheGroup)
{
    controller.SetMode(4, false, false, 0);
    const int first = Tag();
    ASSERT_TRUE(controller.AppendImposition());
    // Appending makes the new imposition current, so the same call now returns another key. The
    // list works for the second one from here on.
    const int second = Tag();
    ASSERT_NE(first, second);
    SetPages(3);
    // Page 0 is used by the first imposition, page 1 by none and page 2 by both. The command gives
    // page 1 to the current imposition and takes page 2 away from it, since the first one has it
    // already.
    Group().GetPageAt(0)->SetTag(true, first);
    Group().GetPageAt(2)->SetTag(true, first);
    Group().GetPageAt(2)->SetTag(true, second);
    MakeList();
    list->SetDisplayMode(4);
    ASSERT_TRUE(list->IsPageCommandEnabled(5630)) << "two impositions";
    controller.PushUndo("opened", false);
    const int steps = Steps();

    // Pages the first imposition uses stay its own; the orphan comes here.
    list->RunPageCommand(5630);
    EXPECT_FALSE(Group().PageHasTag(second, 0));
    EXPECT_TRUE(Group().PageHasTag(second, 1));
    EXPECT_FALSE(Group().PageHasTag(second, 2));
    EXPECT_TRUE(Group().PageHasTag(first, 2));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESCHANGE));

    // Portrait orientation turns a landscape page upright; off turns all
    // back.
    int groupEvents = 0;
    // Bound after the orphans command, so the counter covers only the two changes of orientation.
    host->Bind(wxEVT_PAGE_GROUPS_CHANGED, [&](wxCommandEvent&) { ++groupEvents; });
    Group().GetPageAt(1)->rotation = 1;
    list->RunPageCommand(5688, true);
    EXPECT_EQ(Group().autoOrientMode, 1);
    EXPECT_EQ(Group().GetPage(1).rotation % 2, 0);
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESROT));
    EXPECT_EQ(groupEvents, 1);
    // A half turn is upright in format, so a check for odd rotations alone would leave it.
    // Switching the automatic orientation off sets the rotation itself back to 0.
    Group().GetPageAt(0)->rotation = 2;
    list->RunPageCommand(5688, false);
    EXPECT_EQ(Group().autoOrientMode, 0);
    EXPECT_EQ(Group().GetPage(0).rotation, 0);
    EXPECT_EQ(Steps(), steps + 3);
    EXPECT_EQ(groupEvents, 2);
}

// "Open the page" shows the current page's file as the viewer shows files:
// a PDF in the host at the page's index, an image with the program the
// desktop associates with it. "Open with" offers the desktop's chooser, and
// xdg-open takes the file where the desktop has no program for its type.
TEST_F(StripActionsTest, OpeningAFileNamesAMissingOneAndHandsTheOtherToTheViewerOrTheDesktop)
{
    RecordingCommandSink queue;
    // Puts the recording sink in place of the command queue for the length of this test, so
    // commands for the host are counted and not carried out.
    ScopedCommandQueue installed(&queue);
    std::vector<wxString> associated;
    SetAssociatedProgramOpener([&](const wxString& path) { associated.push_back(path); });
    std::vector<std::vector<std::string>> started;
    SetDesktopProgramStarter([&](const std::vector<std::string>& arguments) {
        started.push_back(arguments);
        return true;
    });
    std::vector<AppChooserRun> chooser;
    ModalRunner runner;
    runner.runAppChooser = [&](AppChooserRun& run) {
        chooser.push_back(run);
        // Cancelled, so that a chooser which did open would start no program.
        return int(wxID_CANCEL);
    };
    SetModalRunner(runner);
    std::vector<wxString> messages;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            messages.push_back(q.message);
            return QuestionOk;
        });
    TempFolder files("vlxpages");
    // The blanks and the semicolon are there on purpose. The path has to arrive as one unbroken
    // argument, which would go wrong if it were put into a shell command line.
    const wxString pdf = files.Write("scan one; two.pdf", "%PDF-1.4");
    const wxString image = files.Write("photo one.png", "png");
    // No program of the desktop opens this type.
    const wxString other = files.Write("data one.vlxnone", "data");
    Group().RemoveAllPages();
    Group().pages.Add(PdfPage("/no/such/folder/missing.pdf", 1));
    Group().pages.Add(PdfPage(pdf.utf8_str(), 4));
    Group().pages.Add(PdfPage(image.utf8_str(), 1));
    Group().pages.Add(PdfPage(other.utf8_str(), 1));
    Group().pages.Add(BlankPage());
    MakeList();

    Group().SetCurrentPage(0);
    list->RunPageCommand(5687);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("/no/such/folder/missing.pdf"), wxNOT_FOUND);
    EXPECT_EQ(queue.Count(), 0u);

    // The PDF goes to the host at the page's index, counted from 0.
    Group().SetCurrentPage(1);
    list->RunPageCommand(5687);
    ASSERT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue.Entries()[0].code, CmdShowFileInHost);
    EXPECT_EQ(queue.Entries()[0].record->path, pdf);
    // Page numbers count from 1 and the host's record from 0, so the page made with number 4
    // arrives as 3.
    EXPECT_EQ(queue.Entries()[0].record->page, 3);
    EXPECT_TRUE(associated.empty());

    // The image opens with its program, at once on this thread.
    Group().SetCurrentPage(2);
    list->RunPageCommand(5687);
    EXPECT_EQ(associated, std::vector<wxString>{image});
    EXPECT_EQ(queue.Count(), 1u);

    // Open with: the desktop's chooser for the PDF's type, or xdg-open with
    // the path as one argument for a type no program opens.
    Group().SetCurrentPage(3);
    list->RunPageCommand(5598);
    EXPECT_TRUE(chooser.empty());
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", other.utf8_string()}}));

    // A blank current page has no file to open.
    Group().SetCurrentPage(4);
    EXPECT_FALSE(list->RunPageCommand(5687));
    EXPECT_FALSE(list->RunPageCommand(5598));
    EXPECT_EQ(queue.Count(), 1u);
    EXPECT_EQ(associated.size(), 1u);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(messages.size(), 1u);

    // These hooks are global and the handlers capture locals of this test, so they are taken back
    // before the locals end. The question handler is left to the fixture's destructor.
    SetModalRunner(ModalRunner());
    SetDesktopProgramStarter(nullptr);
    SetAssociatedProgramOpener(nullptr);
}

// ---- the context menu ----

class StripMenuTest : public StripActionsTest
{
protected:
    StripMenuTest()
    {
        // The list asks this builder for its menu, so it is installed before a test makes one. No
        // shortcut table is passed, as these tests look at items, labels and states and not at
        // keys.
        wxStrScroll::UseMenuBuilder([](int mode, bool docking) -> wxMenu*
                                    { return BuildPagesContextMenu(nullptr, mode, false, true, docking); });
    }
    // Runs before the fixture's destructor, so the builder is already gone when the list is
    // destroyed there.
    ~StripMenuTest() override { wxStrScroll::UseMenuBuilder(nullptr); }

    wxMenu& Menu(int mode)
    {
        // The mode is set first because the builder decides by it which items the menu gets.
        // UpdateUI then sends the update events to the list, which sets the check marks, the
        // enabled states and the changing texts. The reference holds only while the list keeps
        // this menu.
        list->SetDisplayMode(mode);
        list->BuildContextMenu();
        wxMenu* menu = list->GetContextMenu();
        EXPECT_NE(menu, nullptr);
        menu->UpdateUI(list);
        return *menu;
    }
    static std::vector<wxString> Middle(wxMenu& repeat)
    {
        std::vector<wxString> labels;
        // Leaves out the first and the last item, the fixed "none" and "other". The bound is
        // written as i + 1 < count because the count is unsigned and count - 1 would wrap round
        // for an empty menu.
        for (size_t i = 1; i + 1 < repeat.GetMenuItemCount(); ++i)
            labels.push_back(repeat.FindItemByPosition(i)->GetItemLabelText() + "@" +
                             wxString::Format("%d", repeat.FindItemByPosition(i)->GetId()));
        return labels;
    }
};

TEST_F(StripMenuTest, GroupItemsOnlyInTheExpertModeWithExistingLettersDisabled)
{
    SetPages(2);
    MakeList();
    wxMenu& standard = Menu(2);
    for (int id : {5630, 5634, 5635, 5636})
        EXPECT_EQ(standard.FindItem(id), nullptr) << id;
    EXPECT_NE(standard.FindItem(9106), nullptr) << "the strip's docking switch";
    EXPECT_EQ(standard.FindItem(5697), nullptr) << "only in the main window's menu";

    controller.SetMode(4, false, false, 0);
    wxMenu& expert = Menu(4);
    ASSERT_NE(expert.FindItem(5635), nullptr);
    ASSERT_NE(list->GetGroupLetterMenu(), nullptr);
    EXPECT_FALSE(expert.IsEnabled(5700)) << "A exists";
    EXPECT_FALSE(expert.IsEnabled(5702)) << "C is the shown group";
    EXPECT_TRUE(expert.IsEnabled(5701));
    EXPECT_TRUE(expert.IsEnabled(5636)) << "two groups";
}

TEST_F(StripMenuTest, RepeatItemsFollowThePagesCounts)
{
    SetPages(3, "100");
    MakeList();
    wxMenu& menu = Menu(2);
    ASSERT_NE(list->GetRepeatMenu(), nullptr);
    EXPECT_EQ(Middle(*list->GetRepeatMenu()),
              (std::vector<wxString>{"1x@5649", "2x@5650", "3x@5651", "4x@5652", "5x@5653"}));
    Group().GetPageAt(2)->repeatCount = 7;
    menu.UpdateUI(list);
    // The ids follow the position: with 1 to 5 and 7 the 7 is the sixth choice, 5654. Once another
    // page has 6, that takes 5654 and 7 moves on to 5655, so an update has to renumber the items
    // as well as add one.
    EXPECT_EQ(Middle(*list->GetRepeatMenu()).back(), "7x@5654");
    Group().GetPageAt(1)->repeatCount = 6;
    menu.UpdateUI(list);
    const auto labels = Middle(*list->GetRepeatMenu());
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[5], "6x@5654");
    EXPECT_EQ(labels[6], "7x@5655");
    EXPECT_EQ(list->GetRepeatMenu()->GetMenuItemCount(), 9u) << "none and other stay";

    // Without a selection the submenu is disabled.
    Group().GetPageAt(0)->selected = false;
    menu.UpdateUI(list);
    EXPECT_FALSE(menu.IsEnabled(5647));
}

TEST_F(StripMenuTest, RotationScaleAndOpenItemsFollowTheSelection)
{
    SetPages(3, "110");
    MakeList();
    wxMenu& menu = Menu(2);
    struct Case
    {
        int rotation0;
        int rotation1;
        int checked;
    };
    // A check mark needs the same rotation on all the selected pages. Rotations 1 and 3 lie on
    // their side alike but still differ, so no item is checked, which -1 stands for. The third
    // page is not selected and does not count.
    for (const Case& c : {Case{1, 3, -1}, Case{2, 2, 5640}, Case{0, 0, 5638}})
    {
        Group().GetPageAt(0)->rotation = c.rotation0;
        Group().GetPageAt(1)->rotation = c.rotation1;
        menu.UpdateUI(list);
        for (int id = 5638; id <= 5641; ++id)
            EXPECT_EQ(menu.IsChecked(id), id == c.checked) << c.rotation0 << c.rotation1 << " " << id;
    }
    for (int i : {0, 1})
    {
        Group().GetPageAt(i)->scaleMode = ScaleFixed;
        // Close enough to 1 to count as full size, so the 100 percent item is checked and not the
        // one for another scale. With one page at 1.5 it is the other way round.
        Group().GetPageAt(i)->scale = 1.0005;
    }
    menu.UpdateUI(list);
    EXPECT_TRUE(menu.IsChecked(5681));
    EXPECT_FALSE(menu.IsChecked(5685));
    Group().GetPageAt(1)->scale = 1.5;
    menu.UpdateUI(list);
    EXPECT_FALSE(menu.IsChecked(5681));
    EXPECT_TRUE(menu.IsChecked(5685));
    EXPECT_EQ(menu.GetLabelText(5691), GetText(TXT_PAGES_RESETSEL));
    EXPECT_EQ(menu.GetLabelText(5637), GetText(TXT_PAGES_ROTSELECTED));

    // The open items by the current page: an image, and a blank page.
    Group().pages.Add(PdfPage("/data/photo.jpg", 1));
    Group().SetCurrentPage(3);
    menu.UpdateUI(list);
    EXPECT_TRUE(menu.IsEnabled(5687));
    EXPECT_EQ(menu.GetLabelText(5687), GetText(TXT_PAGES_OPEN));
    Group().pages.Add(BlankPage());
    Group().SetCurrentPage(4);
    menu.UpdateUI(list);
    EXPECT_FALSE(menu.IsEnabled(5687));
}

TEST_F(StripMenuTest, AShortcutOfADisabledItemDoesNothing)
{
    SetPages(3);
    MakeList();
    Menu(2);
    wxCommandEvent shortcut(wxEVT_MENU, 5624);
    shortcut.SetEventObject(list);
    list->OnPageCommand(shortcut);
    EXPECT_EQ(Order(), "123");
    Group().GetPageAt(1)->selected = true;
    // No menu update is made by the test after the page was selected, so the command has to judge
    // the item by the present selection and not by the state last shown in the menu.
    list->OnPageCommand(shortcut);
    EXPECT_EQ(Order(), "13");
    // Without any menu nothing is enabled.
    list->DeleteContextMenu();
    Group().GetPageAt(0)->selected = true;
    list->OnPageCommand(shortcut);
    EXPECT_EQ(Order(), "13");
}

// ---- the summary in the palette ----

class StripSummaryTest : public StripActionsTest
{
protected:
    // Opens a palette for group 2 with a real list inside. The list maker has to be installed
    // before the panel is built, since the panel gets its list from it.
    void OpenPalette()
    {
        wxStrPanel::UseListMaker(&wxStrScroll::MakeStripList);
        palette = new wxStrPanel(host.get(), 3500, "Pages", "Pages", 7, &controller, 2);
        palette->RestorePlacement(true);
        strip = dynamic_cast<wxStrScroll*>(palette->GetList());
        ASSERT_NE(strip, nullptr);
    }
    wxString SelectionText() { return palette->GetSelectionLabel()->GetLabel(); }
    wxString FileText() { return palette->GetFileLabel()->GetLabel(); }
    // Builds the expected text from the same templates as the palette, so the checks do not depend
    // on the wording in force. The unit stands once, after both numbers.
    wxString SizeText(const char* width, const char* height)
    {
        wxString text = GetText(TXT_WIDTHXHEIGHT);
        text.Replace("%1", width);
        text.Replace("%2", height);
        return text + GetUnitSuffix(UnitMillimetre);
    }
    // Hides the fixture's Selected() without arguments inside this class, as C++ looks no further
    // once a name is found. Tests on this fixture therefore check flags page by page.
    wxString Selected(int n, const wxString& size)
    {
        wxString text = GetText(TXT_PAGES_SELECTED);
        text.Replace("%1", wxString::Format("%i", n));
        text.Replace("%2", size);
        return text;
    }

    // Belongs to the palette and is not stored in the fixture's list pointer, so the destructor
    // destroys only the palette. It is stale once the palette is gone.
    wxStrScroll* strip = nullptr;
};

TEST_F(StripSummaryTest, TheSelectionShowsItsFileSizeRepeatAndScale)
{
    Group().pages.Add(PdfPage("/data/a.pdf", 1));
    Group().pages.Add(PdfPage("/data/a.pdf", 2));
    Group().pages.Add(BlankPage());
    Group().pages.Add(PdfPage("/data/b.pdf", 1));
    OpenPalette();
    // The flags need one character for each page. The summary is refreshed by a direct call, so
    // the labels can be read at once without an idle pass.
    auto select = [&](const std::string& flags)
    {
        for (int i = 0; i < Group().GetPageCount(); ++i)
            Group().GetPageAt(i)->selected = flags[i] == '1';
        strip->UpdatePanelFromSelection();
    };

    select("0000");
    EXPECT_EQ(SelectionText(), GetText(TXT_PAGES_NONESELECTED));
    EXPECT_EQ(FileText(), "");
    EXPECT_FALSE(palette->GetRepeatField()->IsEnabled());

    // Two pages of one file and the blank one: the count includes the blank page, but the file and
    // the size are those of the other two. With only the blank page selected, both read "-".
    select("1110");
    EXPECT_EQ(SelectionText(), Selected(3, SizeText("210", "297")));
    wxString oneFile = GetText(TXT_PAGES_FILE);
    oneFile.Replace("%1", "/data/a.pdf");
    EXPECT_EQ(FileText(), oneFile) << "a blank page has no file";
    EXPECT_TRUE(palette->GetRepeatField()->IsEnabled());
    EXPECT_EQ(palette->GetRepeatField()->GetTextCtrl()->GetValue(), GetText(TXT_PAGES_NOTSET));

    select("1001");
    EXPECT_EQ(FileText(), GetText(TXT_PAGES_FILEDIFFER));

    select("0010");
    EXPECT_EQ(SelectionText(), Selected(1, "-"));
    wxString noFile = GetText(TXT_PAGES_FILE);
    noFile.Replace("%1", "-");
    EXPECT_EQ(FileText(), noFile);

    // Repeat 2 on the blank page and 3 on a file's page: mixed.
    Group().GetPageAt(2)->repeatCount = 2;
    Group().GetPageAt(0)->repeatCount = 3;
    // The fields cannot show two values, so different repeat counts make the field invalid; it
    // does not simply show the first page's number.
    select("1010");
    EXPECT_FALSE(palette->GetRepeatField()->IsValid());

    // Half size on one page, none on the other: the scale differs.
    Group().GetPageAt(1)->scaleMode = ScaleFixed;
    Group().GetPageAt(1)->scale = 0.5;
    select("1100");
    EXPECT_EQ(SelectionText(),
              Selected(2, SizeText("210", "297") + " -> " + GetText(TXT_PAGES_SIZEDIFFERENT)));
    select("0100");
    // Half of 210 by 297 is 105 by 148.5, shown after the arrow, and the scale field gives the
    // factor 0.5 as 50 percent.
    EXPECT_EQ(SelectionText(), Selected(1, SizeText("210", "297") + " -> " + SizeText("105", "148.5")));
    EXPECT_DOUBLE_EQ(palette->GetScaleField()->GetValue(), 50);
}

TEST_F(StripSummaryTest, BleedsEqualWithinAHundredthButNotInTheCommonValue)
{
    Group().pages.Add(PdfPage("/data/a.pdf", 1));
    Group().pages.Add(PdfPage("/data/a.pdf", 2));
    OpenPalette();
    Group().GetPageAt(0)->selected = true;
    Group().GetPageAt(1)->selected = true;
    Group().GetPageAt(0)->SetBleedSide(PageSideLeft, 3, UnitMillimetre);
    // The bleeds differ by 0.005. That is within the hundredth the palette allows, so the field is
    // valid and shows the first page's 3. The common value compares more strictly and reports -1
    // for this side, while the untouched right side stays common.
    Group().GetPageAt(1)->SetBleedSide(PageSideLeft, 3.005, UnitMillimetre);
    strip->UpdatePanelFromSelection();
    SpinText* left = palette->GetBleedField(PageSideLeft);
    EXPECT_TRUE(left->IsValid());
    EXPECT_NEAR(left->GetValue(), 3, 1e-9);
    double l = 0, r = 0, t = 0, b = 0;
    ASSERT_TRUE(strip->GetCommonBleed(l, r, t, b));
    EXPECT_EQ(l, -1);
    EXPECT_NEAR(r, Group().GetPage(0).GetRotatedSides().right, 1e-9);

    // Typing changes the pages without a step; the commit makes one.
    controller.PushUndo("opened", false);
    const int steps = Steps();
    // The last argument tells typing from a commit. Both values reach the pages at once, but only
    // the commit records a step, so a number typed digit by digit does not fill the undo list.
    strip->SetBleedOfSelection(PageSideTop, 4, false);
    EXPECT_NEAR(Group().GetPage(1).GetRotatedSides().top, 4, 1e-9);
    EXPECT_EQ(Steps(), steps);
    strip->SetBleedOfSelection(PageSideTop, 5, true);
    EXPECT_NEAR(Group().GetPage(0).GetRotatedSides().top, 5, 1e-9);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESBLEED));
}

TEST_F(StripSummaryTest, DeletingTheGroupClosesItsPaletteLater)
{
    controller.SetMode(4, false, false, 0);
    Group().pages.Add(PdfPage("/data/a.pdf", 1));
    // Group A's selection is its own strip's business.
    Groups().FindGroup(0).pages.Add(PdfPage("/data/b.pdf", 1));
    Groups().FindGroup(0).SelectPage(0, true, true, false);
    Groups().FindGroup(0).SetCurrentPage(0);
    OpenPalette();
    strip->SetDisplayMode(4);
    controller.PushUndo("opened", false);
    const int steps = Steps();
    window.linkChecks.clear();
    ASSERT_TRUE(strip->RunPageCommand(5636));
    EXPECT_FALSE(Groups().HasGroup(2));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetText(TXT_UNDO_PAGESDELETEGROUP));
    EXPECT_EQ(window.linkChecks, std::vector<bool>{true});
    EXPECT_EQ(LookupWindow(3500), nullptr) << "out of the registry at once";
    // The frame goes at the next idle time, not inside the command.
    palette = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(LookupWindow(3500 + StripId::ListOffset), nullptr);
}

// The strip's menu takes new shortcut keys and new texts when the palettes
// are relabelled, as the window's own menus do after the shortcut editor
// or a change of language; its items stay what they were.
TEST_F(StripSummaryTest, RelabellingGivesTheStripsMenuTheTextsAndKeysInForce)
{
    // The builder captures this table by reference, so the builder is taken back at the end of the
    // test, before the table goes.
    Accel accel;
    wxStrScroll::UseMenuBuilder([&accel](int mode, bool docking) -> wxMenu*
                                { return BuildPagesContextMenu(&accel, mode, false, true, docking); });
    SetPages(2, "10");
    OpenPalette();
    // The item is looked up again on each call, because relabelling may give the list a new menu
    // and a pointer kept from before would be stale. A missing menu or item reads as "(none)",
    // which makes the comparison fail without a crash.
    auto label = [this](int id) {
        wxMenuItem* item = strip->GetContextMenu() ? strip->GetContextMenu()->FindItem(id) : nullptr;
        return item ? item->GetItemLabelText() : wxString("(none)");
    };
    auto keyText = [this](int id) {
        wxMenuItem* item = strip->GetContextMenu() ? strip->GetContextMenu()->FindItem(id) : nullptr;
        return item ? ReadMenuItemKeyText(item) : wxString("(none)");
    };
    ASSERT_EQ(label(5615), GetText(TXT_PAGES_SELALL));
    ASSERT_EQ(label(5614), GetTextForKey("PAGES/SIZEPREV"));
    const size_t items = strip->GetContextMenu()->GetMenuItemCount();

    // A key for "delete the selected pages", and texts of another language
    // for an item, a submenu title and the docking switch.
    accel.RemoveCommand(5624);
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL | wxACCEL_SHIFT, 'Q', 5624));
    const wxString language = wxFileName::CreateTempFileName("vlxlng");
    {
        wxFFile file(language, "w");
        ASSERT_TRUE(file.IsOpened());
        file.Write(wxS("PAGES/SELALL=Alles auswählen\nPAGES/SIZEPREV=Vorschaugröße\nMNU/PALETTEDOCKING=Andocken\n"),
                   wxConvUTF8);
    }
    ASSERT_TRUE(LoadLanguageFile(language, true));
    wxRemoveFile(language);

    RelabelAllPanels();

    EXPECT_EQ(label(5615), wxString::FromUTF8("Alles auswählen"));
    EXPECT_EQ(label(5614), wxString::FromUTF8("Vorschaugröße"));
    EXPECT_EQ(label(9106), wxS("Andocken"));
    EXPECT_NE(keyText(5624).Find('Q'), wxNOT_FOUND) << keyText(5624);
    EXPECT_EQ(label(5624), GetText(TXT_PAGES_DELETESELECTED));
    EXPECT_EQ(strip->GetContextMenu()->GetMenuItemCount(), items);
    ASSERT_NE(strip->GetRepeatMenu(), nullptr) << "the list knows its new submenus";
    // The repeat submenu the list remembers has to be the one in the menu now shown. Otherwise
    // later updates of the repeat choices would go to a submenu nobody sees.
    EXPECT_EQ(strip->GetContextMenu()->FindItem(5647)->GetSubMenu(), strip->GetRepeatMenu());

    // The English texts back for the tests that follow.
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    wxStrScroll::UseMenuBuilder(nullptr);
}

TEST_F(StripSummaryTest, ThePaletteGivesItsListTheFreeHeight)
{
    for (int i = 0; i < 20; ++i)
        Group().pages.Add(PdfPage("/data/a.pdf", i + 1));
    OpenPalette();
    wxWindow* listWindow = strip->GetListWindow();
    // Laid out once before measuring, so that the starting sizes are settled ones and the
    // difference below comes from the new height alone.
    palette->Layout();
    const wxSize before = palette->GetSize();
    const int listBefore = listWindow->GetSize().y;
    palette->SetSize(before.x, before.y + 120);
    palette->SendSizeEvent();
    wxTheApp->ProcessIdle();
    // Checked first, so a window that did not take the new height is told apart from a list that
    // did not follow it.
    ASSERT_EQ(palette->GetSize().y, before.y + 120);
    EXPECT_EQ(listWindow->GetSize().y, listBefore + 120) << "the list takes all the new height";
}

TEST_F(StripSummaryTest, TheStatusLineCountsThePagesAndTheUsedOnes)
{
    Group().pages.Add(PdfPage("/data/a.pdf", 1));
    Group().pages.Add(PdfPage("/data/a.pdf", 2));
    Group().pages.Add(PdfPage("/data/a.pdf", 3));
    // Marks one page as used by the current imposition, so the two numbers in the status line, 3
    // pages and 1 used, cannot be mistaken for each other.
    Group().GetPageAt(1)->SetTag(true, Tag());
    OpenPalette();
    strip->RefreshStatus(false);
    wxString expected = GetText(TXT_PAGES_INFO);
    expected.Replace("%1", "3");
    expected.Replace("%2", "1");
    EXPECT_EQ(palette->GetStatusLine(), expected);
}

} // namespace
