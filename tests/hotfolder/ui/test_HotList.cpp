// The hot-folder list of the settings palette: rows, hit-testing, clicks,
// drag and drop inside the list, scrolling and the cell tooltips.

#include "KitTestApp.h"

#include "Casovac.h"
#include "HotFolderData.h"
#include "KitPictures.h"
#include "ResourcePictures.h"
#include "ScreenCapture.h"
#include "TextTable.h"
#include "ZobrBarvy.h"
#include "wxHotScrl.h"
#include "YieldUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

namespace
{

struct Folder
{
    wxString path;
    bool ready = true;
    int variableData = 0;
    bool xml = false;
};

// The palette's share: the working list, and the rows rebuilt from it.
class FakePalette : public HotListOwner
{
public:
    std::vector<Folder> folders;
    wxHotScrl* list = nullptr;
    std::vector<std::pair<int, int>> moves;

    int FolderCount() const override { return static_cast<int>(folders.size()); }
    int VariableDataOf(int row) const override
    {
        return row >= 0 && row < FolderCount() ? folders[static_cast<std::size_t>(row)].variableData
                                               : 2;
    }
    int MoveFolder(int from, int slot) override
    {
        moves.emplace_back(from, slot);
        const Folder moved = folders[static_cast<std::size_t>(from)];
        int to = slot == wxHotScrl::DropAfterLast ? FolderCount() : slot;
        folders.erase(folders.begin() + from);
        if (to > from)
            --to;
        folders.insert(folders.begin() + to, moved);
        Rebuild();
        return to;
    }
    void Rebuild()
    {
        list->Clear(false);
        for (const Folder& f : folders)
            list->AddRow(f.path, true, f.ready, false, f.variableData == 1, f.xml);
        list->FinishRows();
    }
};

class HotListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        RegisterKitPictures();
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(0, 0), wxSize(500, 400));
        m_panel = new wxPanel(m_frame);
        m_list = new wxHotScrl(m_panel, m_palette);
        m_palette.list = m_list;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_list, 1, wxEXPAND);
        m_panel->SetSizer(sizer);
        m_frame->Show();
    }
    void TearDown() override { m_frame->Destroy(); }

    void Fill(int count)
    {
        m_palette.folders.clear();
        for (int i = 0; i < count; ++i)
            m_palette.folders.push_back({wxString::Format("/jobs/f%d/", i)});
        m_palette.Rebuild();
        m_frame->Layout();
        m_panel->Layout();
    }
    // A point in the middle of a row's height.
    wxPoint Mid(int row) const
    {
        const wxRect r = m_list->RowRect(row);
        return wxPoint(5, r.y + r.height / 2);
    }
    std::vector<wxString> Order() const
    {
        std::vector<wxString> paths;
        for (const Folder& f : m_palette.folders)
            paths.push_back(f.path);
        return paths;
    }

    FakePalette m_palette;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxHotScrl* m_list = nullptr;
};

TEST_F(HotListTest, RowsShowTheFoldersWithTheirIdsColoursAndBoxes)
{
    m_palette.folders = {{"/jobs/a/", true, 1, false}, {"/jobs/b/", false, 0, true}, {"/", true}};
    m_palette.Rebuild();
    ASSERT_EQ(m_list->GetRowCount(), 3);
    const HotRow& a = m_list->GetRow(0);
    const HotRow& b = m_list->GetRow(1);
    EXPECT_EQ(a.path->GetLabel(), "/jobs/a");
    EXPECT_EQ(m_list->GetRow(2).path->GetLabel(), "/");
    EXPECT_EQ(a.path->GetForegroundColour(), *wxBLACK);
    EXPECT_EQ(b.path->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(a.dataFile->GetLabel(), GetTextForKey("HOT/DATAFILEREQUIRED"));
    EXPECT_EQ(b.dataFile->GetLabel(), "");
    EXPECT_EQ(b.xml->GetLabel(), GetTextForKey("HOT/XMLFILEREQUIRED"));
    const std::vector<std::pair<wxWindow*, int>> ids = {
        {b.path, 21001}, {b.dataFile, 22001}, {b.xml, 21501},
        {b.active, 20001}, {b.action, 22501}, {b.remove, 20501}};
    for (const auto& [cell, id] : ids)
        EXPECT_EQ(cell->GetId(), id);
    EXPECT_EQ(a.path->GetBackgroundColour(), wxHotScrl::EvenRowColour);
    // The pitch is the distance of two rows' tops.
    EXPECT_EQ(m_list->GetRowPitch(), b.heightCell->GetPosition().y - a.heightCell->GetPosition().y);
    EXPECT_GE(m_list->GetRowPitch(), a.heightCell->GetSize().y);

    // Every cell is as large as the toolkit measures it, also a text that a
    // refresh made longer (the list sizes its labels from their texts).
    const auto expectMeasuredSizes = [this] {
        for (int r = 0; r < m_list->GetRowCount(); ++r)
        {
            const HotRow& row = m_list->GetRow(r);
            for (wxWindow* cell : {static_cast<wxWindow*>(row.path), static_cast<wxWindow*>(row.dataFile),
                                   static_cast<wxWindow*>(row.xml), static_cast<wxWindow*>(row.active),
                                   static_cast<wxWindow*>(row.action), row.remove})
            {
                // Measured anew, whatever the window remembers.
                cell->InvalidateBestSize();
                EXPECT_GE(cell->GetSize().x, cell->GetBestSize().x) << r << " " << cell->GetId();
                EXPECT_GE(cell->GetSize().y, cell->GetBestSize().y) << r << " " << cell->GetId();
            }
        }
    };
    expectMeasuredSizes();
    m_list->UpdateRow(2, "/jobs/a much longer folder name than before/", true, true, false, true, true);
    m_list->FinishRows();
    EXPECT_EQ(m_list->GetRow(2).path->GetLabel(), "/jobs/a much longer folder name than before");
    expectMeasuredSizes();
    m_list->UpdateRow(2, "/", true, true, false, false, false);
    m_list->FinishRows();

    m_list->SetRowReady(1, true);
    m_list->SetRowReady(7, false); // no such row: nothing
    EXPECT_EQ(b.path->GetForegroundColour(), *wxBLACK);
    // Ids count from their bases again after a clear.
    m_palette.Rebuild();
    EXPECT_EQ(m_list->GetRow(0).path->GetId(), 21000);
    m_list->AddRow("", true, true, false, false, false);
    EXPECT_EQ(m_list->GetRowCount(), 3);
}

TEST_F(HotListTest, RowUnderAPoint)
{
    Fill(3);
    const wxWindow* action = m_list->GetRow(1).action;
    const int y = action->GetPosition().y;
    const int h = action->GetSize().y;
    const wxRect header(0, 0, 1, m_list->GetRow(0).action->GetPosition().y - 4);
    const std::vector<std::pair<int, int>> cases = {
        {header.GetBottom(), -1}, {y - 3, 2}, {y + h / 2, 2}, {y + h + 2, 2},
        {m_list->RowRect(2).GetBottom() + m_list->GetRowPitch(), -1}};
    for (const auto& [py, row] : cases)
        EXPECT_EQ(m_list->RowAtPoint(wxPoint(3, py)), row) << py;
}

TEST_F(HotListTest, ClicksSelectAndMoveTheAnchor)
{
    Fill(5);
    struct Click
    {
        int row;
        bool shift, ctrl;
        std::vector<int> selection;
        int anchor;
    };
    // One sequence: each click starts from the state the one before left.
    const std::vector<Click> clicks = {
        {1, true, false, {}, 1},           // Shift with no anchor: anchor only
        {3, true, false, {1, 2, 3}, 3},    // Shift below the anchor: the range
        {0, true, false, {1, 2, 3, 0}, 0}, // above it: only rows not yet in
        {0, false, true, {1, 2, 3}, -1},   // Ctrl on the selected anchor
        {4, false, true, {1, 2, 3, 4}, 4}, // Ctrl on an unselected row
        {2, false, false, {2}, 2},         // plain
    };
    for (const Click& c : clicks)
    {
        m_list->ClickRow(Mid(c.row), c.shift, c.ctrl);
        EXPECT_EQ(m_list->GetSelection(), c.selection) << "row " << c.row;
        EXPECT_EQ(m_list->GetAnchor(), c.anchor) << "row " << c.row;
    }
    EXPECT_TRUE(m_list->IsArmed());
    m_list->ClickRow(wxPoint(3, 1), false, false); // the header
    EXPECT_EQ(m_list->GetSelection(), std::vector<int>{2});
    EXPECT_FALSE(m_list->IsArmed());
    m_list->SelectAll();
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_list->GetAnchor(), 2);
    m_list->DeselectAll();
    EXPECT_TRUE(m_list->GetSelection().empty());
    EXPECT_EQ(m_list->GetAnchor(), -1);
}

TEST_F(HotListTest, DropSlots)
{
    Fill(0);
    for (int y : {-5, 0, 20, 200})
        EXPECT_EQ(m_list->DropSlotAt(y), -1);
    Fill(3);
    const wxRect r0 = m_list->RowRect(0);
    const wxRect r1 = m_list->RowRect(1);
    const wxRect r2 = m_list->RowRect(2);
    const int h = r0.height;
    const std::vector<std::pair<int, int>> cases = {
        {r0.y - h / 2 - 1, -1},            // above the first row's reach
        {r0.y, 0},                         // on the first row
        {(r0.GetBottom() + r1.y) / 2, 1},  // between rows 0 and 1
        {r2.y + h / 2 + 1, 1000},          // lower half of the last row
        {r2.y - h / 2 + 2 * h, -1},        // well below
    };
    for (const auto& [y, slot] : cases)
        EXPECT_EQ(m_list->DropSlotAt(y), slot) << y;
}

TEST_F(HotListTest, DroppedTextsMoveOnlyAValidRow)
{
    Fill(3);
    const std::vector<wxString> before = Order();
    for (const char* text : {"1a", "-1", "3", "", " 1", "99999999999999999999"})
    {
        m_list->DropFolder(text, Mid(0));
        EXPECT_EQ(Order(), before) << text;
    }
    EXPECT_TRUE(m_palette.moves.empty());
    // Dropped on the upper half of the first row: it becomes the first
    // and the anchor.
    m_list->DropFolder("2", wxPoint(3, m_list->RowRect(0).y));
    EXPECT_EQ(Order(), (std::vector<wxString>{"/jobs/f2/", "/jobs/f0/", "/jobs/f1/"}));
    EXPECT_EQ(m_list->GetAnchor(), 0);
    EXPECT_EQ(m_list->GetDropMark(), -1);
    // A drop outside every slot does nothing.
    m_list->DropFolder("0", wxPoint(3, m_list->RowRect(2).GetBottom() + 3 * m_list->GetRowPitch()));
    EXPECT_EQ(m_palette.moves.size(), 1u);
}

// The insertion bar lies in the gap above its row; it is lighter where a
// drop would leave the order as it is.
TEST_F(HotListTest, InsertionBar)
{
    Fill(4);
    m_list->ClickRow(Mid(2), false, false);
    const wxColour colour = GetDisplayColours().GetDrawEntry(12).lineColour;
    const wxColour lighter = colour.ChangeLightness(170);
    struct Case
    {
        int slot;
        wxColour colour;
    };
    for (const Case& c : std::vector<Case>{{2, lighter}, {3, lighter}, {0, colour}, {1000, colour}})
    {
        m_list->ShowDropMark(c.slot);
        EXPECT_EQ(m_list->DropMarkColour(), c.colour) << c.slot;
    }
    m_list->ShowDropMark(1);
    const wxRect bar = m_list->DropMarkRect();
    EXPECT_EQ(bar.GetBottom() + 1, m_list->RowRect(1).y);
    EXPECT_EQ(bar.height, 2 * m_list->GetCellBorder());
    m_list->ClickRow(Mid(3), false, false);
    m_list->ShowDropMark(1000);
    EXPECT_EQ(m_list->DropMarkColour(), lighter);
    m_list->ShowDropMark(-1);
    EXPECT_TRUE(m_list->DropMarkRect().IsEmpty());
}

// A drag starts on motion with the left button down after a plain click,
// through the drag seam; inside it the timer's ticks scroll at both edges.
TEST_F(HotListTest, DragStartAndAutoScroll)
{
    Fill(30);
    m_frame->SetClientSize(400, 200);
    m_frame->Layout();
    m_panel->Layout();
    wxYield();
    const int pitch = m_list->GetRowPitch();
    ASSERT_GT(pitch, 0);
    const wxPoint origin = m_list->ClientToScreen(wxPoint(0, 0));
    const wxSize client = m_list->GetClientSize();
    wxPoint pointer;
    m_list->pointerPosition = [&pointer] { return pointer; };
    std::vector<int> tops;
    wxString dragged;
    m_list->runDrag = [&](const wxString& text) {
        dragged = text;
        EXPECT_TRUE(m_list->IsDragging());
        pointer = origin + wxPoint(10, client.y - pitch / 2); // bottom zone
        m_list->AutoScrollTick();
        tops.push_back(m_list->GetViewStart().y);
        m_list->AutoScrollTick();
        tops.push_back(m_list->GetViewStart().y);
        pointer = origin + wxPoint(10, 1); // top zone
        m_list->AutoScrollTick();
        tops.push_back(m_list->GetViewStart().y);
        pointer = origin + wxPoint(client.x + 5, 1); // beside the list
        m_list->AutoScrollTick();
        tops.push_back(m_list->GetViewStart().y);
        return wxDragMove;
    };

    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(Mid(1));
    down.m_leftDown = true;
    m_list->ProcessWindowEvent(down);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(Mid(1) + wxPoint(0, 4));
    motion.m_leftDown = true;
    m_list->ProcessWindowEvent(motion);

    EXPECT_EQ(dragged, "1");
    EXPECT_EQ(tops, (std::vector<int>{pitch, 2 * pitch, pitch, pitch}));
    EXPECT_FALSE(m_list->IsDragging());
    EXPECT_FALSE(m_list->IsArmed());
    // The button is still down and no new click happened: no second drag.
    dragged.clear();
    m_list->ProcessWindowEvent(motion);
    EXPECT_TRUE(dragged.empty());

    // Drag-over near the edges asks for auto-scroll, elsewhere for a slot.
    EXPECT_EQ(m_list->DragOver(10, 2), wxDragMove);
    EXPECT_EQ(m_list->GetAutoScroll(), 1);
    EXPECT_TRUE(m_list->GetTimer().IsRunning());
    EXPECT_EQ(m_list->DragOver(10, client.y - 2), wxDragMove);
    EXPECT_EQ(m_list->GetAutoScroll(), 2);
    // The slots change at the rows' middles.
    EXPECT_EQ(m_list->DragOver(10, m_list->RowRect(3).y), wxDragCopy);
    EXPECT_EQ(m_list->GetAutoScroll(), 0);
    EXPECT_FALSE(m_list->GetTimer().IsRunning());
    EXPECT_EQ(m_list->GetDropMark(), 3);
    // At the top of the view there is nothing to scroll up to.
    m_list->Scroll(0, 0);
    EXPECT_EQ(m_list->DragOver(10, 2), wxDragNone);
    EXPECT_EQ(m_list->GetAutoScroll(), 0);
}

TEST_F(HotListTest, LineAndWheelScrolling)
{
    Fill(30);
    m_frame->SetClientSize(400, 200);
    m_panel->Layout();
    const int pitch = m_list->GetRowPitch();
    m_list->SetWheelLines(3);
    m_list->ScrollLines(wxVERTICAL, -1, true);
    EXPECT_EQ(m_list->GetViewStart().y, 0); // never above the top
    m_list->ScrollLines(wxVERTICAL, 1, true);
    EXPECT_EQ(m_list->GetViewStart().y, pitch);
    m_list->ScrollLines(wxVERTICAL, 1, false);
    EXPECT_EQ(m_list->GetViewStart().y, pitch + pitch / 3);

    m_list->Scroll(0, 0);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(wxPoint(10, 10));
    wheel.m_wheelDelta = 120;
    wheel.m_wheelRotation = -240; // two notches towards the user
    EXPECT_TRUE(m_list->HandleWheel(wheel));
    EXPECT_EQ(m_list->GetViewStart().y, 2 * pitch);
    wheel.m_wheelRotation = 120;
    EXPECT_TRUE(m_list->HandleWheel(wheel));
    EXPECT_EQ(m_list->GetViewStart().y, pitch);
    // Outside the palette the list leaves the wheel alone.
    wheel.SetPosition(wxPoint(-2000, 10));
    EXPECT_FALSE(m_list->HandleWheel(wheel));
    EXPECT_EQ(m_list->GetViewStart().y, pitch);
}

TEST_F(HotListTest, TooltipsOfTheDataFileAndControlFileCells)
{
    m_palette.folders = {{"/jobs/a/", true, 1, true}, {"/jobs/b/", true, 0, false}};
    m_palette.Rebuild();
    const auto move = [&](wxWindow* cell) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(cell);
        motion.SetPosition(wxPoint(1, cell->GetSize().y / 2));
        cell->ProcessWindowEvent(motion);
        return cell->GetToolTipText();
    };
    EXPECT_EQ(move(m_list->GetRow(0).dataFile), GetTextForKey("HOT/DATAFILEREQUIREDTIP"));
    EXPECT_EQ(move(m_list->GetRow(0).xml), GetTextForKey("HOT/XMLFILEREQUIREDTIP"));
    EXPECT_EQ(move(m_list->GetRow(1).dataFile), "");
    // The control-file tip is shown whatever the folder holds.
    EXPECT_EQ(move(m_list->GetRow(1).xml), GetTextForKey("HOT/XMLFILEREQUIREDTIP"));
}

} // namespace

namespace
{

// The palette refreshes the rows in place: the windows stay, their texts,
// colours and boxes follow the records; rows beyond a shorter list go with
// their part of the selection.
TEST_F(HotListTest, RowsUpdatedInPlace)
{
    Fill(4);
    m_list->ClickRow(Mid(1), false, false);
    m_list->ClickRow(Mid(3), false, true);
    std::vector<wxWindow*> before;
    for (int r = 0; r < 3; ++r)
        before.push_back(m_list->GetRow(r).path);
    const HotRow& row = m_list->GetRow(1);
    m_list->UpdateRow(1, "/jobs/moved/", false, false, true, true, true);
    EXPECT_EQ(row.path->GetLabel(), "/jobs/moved");
    EXPECT_EQ(row.path->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(row.dataFile->GetLabel(), GetTextForKey("HOT/DATAFILEREQUIRED"));
    EXPECT_EQ(row.xml->GetLabel(), GetTextForKey("HOT/XMLFILEREQUIRED"));
    EXPECT_FALSE(row.active->GetValue());
    EXPECT_TRUE(row.action->GetValue());

    m_list->TrimRows(3);
    ASSERT_EQ(m_list->GetRowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m_list->GetRow(r).path, before[static_cast<std::size_t>(r)]);
    EXPECT_EQ(m_list->GetSelection(), std::vector<int>{1});
    EXPECT_EQ(m_list->GetAnchor(), -1); // it was row 3
    // Rows added after a trim take the next ids again.
    m_list->AddRow("/jobs/new/", true, true, false, false, false);
    EXPECT_EQ(m_list->GetRow(3).path->GetId(), wxHotScrl::PathBase + 3);
    EXPECT_EQ(m_list->GetRow(3).remove->GetId(), wxHotScrl::DeleteBase + 3);
}

} // namespace

namespace
{

// A right click selects its row for the menu: a row outside the selection
// replaces it, a selected one keeps it; off the rows the menu is for none.
TEST_F(HotListTest, RightClicksOpenTheMenuForTheirRow)
{
    Fill(4);
    std::vector<int> menuRows;
    m_list->showContextMenu = [&menuRows](int row, const wxPoint&) { menuRows.push_back(row); };
    m_list->ClickRow(Mid(0), false, false);
    m_list->ClickRow(Mid(2), false, true);

    m_list->RightClickAt(Mid(2)); // selected: the selection stays
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_list->GetAnchor(), 2);
    m_list->RightClickAt(wxPoint(3, m_list->RowRect(3).GetBottom() + 3 * m_list->GetRowPitch()));
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 2}));
    // On a cell of an unselected row, as the cell reports it.
    wxWindow* box = m_list->GetRow(3).action;
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetEventObject(box);
    right.SetPosition(wxPoint(1, 1));
    box->ProcessWindowEvent(right);
    EXPECT_EQ(m_list->GetSelection(), std::vector<int>{3});
    EXPECT_EQ(m_list->GetAnchor(), 3);
    EXPECT_EQ(menuRows, (std::vector<int>{2, -1, 3}));

    Fill(0);
    m_list->RightClickAt(wxPoint(3, 40));
    EXPECT_EQ(menuRows.back(), -1);
}

} // namespace

namespace
{

// A click on a row's Action box opens the menu for that row at the box and
// then shows the folder's action as the palette reports it.
TEST_F(HotListTest, ActionBoxShowsTheFoldersActionAfterItsMenu)
{
    Fill(3);
    std::vector<int> asked;
    int actionAfterMenu = 0;
    m_frame->Bind(EVT_HOTFOLDER_DATA, [&](wxCommandEvent& event) {
        auto* data = static_cast<HotFolderData*>(event.GetClientObject());
        asked.push_back(data->listIndex);
        EXPECT_EQ(data->variableData, HotFolderData::VariableDataUnknown); // the defaults
        EXPECT_TRUE(data->createLog);
        data->outputAction = actionAfterMenu;
    });
    wxPoint menuAt;
    m_list->showContextMenu = [&](int row, const wxPoint& point) {
        menuAt = point;
        actionAfterMenu = row == 1 ? HotFolderData::ActionMove : HotFolderData::ActionNone;
    };
    wxCheckBox* box = m_list->GetRow(1).action;
    for (bool clicked : {true, false})
    {
        box->SetValue(clicked); // what the click itself did
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        box->ProcessWindowEvent(click);
        EXPECT_TRUE(box->GetValue());
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));
    EXPECT_EQ(menuAt, box->GetPosition());
    EXPECT_EQ(m_list->GetAnchor(), 1);
}

} // namespace

namespace
{

// A pixel of the image within a few steps of the colour.
bool Near(const wxImage& image, int x, int y, const wxColour& colour, int steps = 3)
{
    return std::abs(image.GetRed(x, y) - colour.Red()) <= steps &&
           std::abs(image.GetGreen(x, y) - colour.Green()) <= steps &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) <= steps;
}

// What the screen shows inside one cell of the list: its rectangle in the
// captured client area, the share of pixels in the row's colour, the text's
// ink and its red share.
struct CellPixels
{
    double background = 0;
    int ink = 0;
    int red = 0;
    int inkLeft = -1;
    int inkRight = -1;
};

CellPixels ReadCell(const wxImage& screen, wxRect cell, const wxColour& background)
{
    CellPixels found;
    // Only what the capture holds: a cell may reach beyond the client area.
    cell.Intersect(wxRect(screen.GetSize()));
    if (cell.IsEmpty())
        return found;
    int plain = 0;
    for (int y = cell.y; y <= cell.GetBottom(); ++y)
        for (int x = cell.x; x <= cell.GetRight(); ++x)
        {
            if (Near(screen, x, y, background))
            {
                ++plain;
                continue;
            }
            const int r = screen.GetRed(x, y);
            const int g = screen.GetGreen(x, y);
            const int b = screen.GetBlue(x, y);
            // Ink: well away from the ground; red ink has little green or blue.
            if (std::abs(r - background.Red()) + std::abs(g - background.Green()) +
                    std::abs(b - background.Blue()) < 120)
                continue;
            ++found.ink;
            if (r > 180 && g < 90 && b < 90)
                ++found.red;
            if (found.inkLeft < 0 || x < found.inkLeft)
                found.inkLeft = x;
            found.inkRight = std::max(found.inkRight, x);
        }
    found.background = static_cast<double>(plain) / (cell.width * cell.height);
    return found;
}

// The list as the user sees it: ready folders in black, the others in red;
// even rows in their light grey, the selected row in light blue and the
// anchor in a deeper blue, each across the whole row, cells included; the
// path text as wide as the font measures it.
TEST_F(HotListTest, TheListOnTheScreenShowsTheRowColoursAndTheRedPaths)
{
    m_palette.folders = {{"/srv/hot/Cards/", true, 1, false},
                         {"/srv/hot/Flyers/", false, 0, false},
                         {"/srv/hot/Posters/", true, 0, true},
                         {"/srv/hot/Books/", false, 0, false}};
    m_palette.Rebuild();
    // Wide enough for every column.
    m_frame->SetClientSize(700, 240);
    m_frame->Layout();
    m_panel->Layout();
    m_list->ClickRow(Mid(1), false, false);
    m_list->ClickRow(Mid(2), true, false);
    ASSERT_EQ(m_list->GetSelection(), (std::vector<int>{1, 2}));
    ASSERT_EQ(m_list->GetAnchor(), 2);
    ASSERT_LE(m_list->GetVirtualSize().x, m_list->GetClientSize().x);

    const wxColour rowColours[] = {wxColour(245, 245, 245), wxColour(215, 230, 255),
                                   wxColour(200, 215, 245), *wxWHITE};
    const bool red[] = {false, true, false, true};
    // A point of each row right of its path cell, where only the list's own
    // band is painted.
    const auto bandPoint = [this](int r) {
        const wxRect path = m_list->GetRow(r).path->GetRect();
        return wxPoint(path.GetRight() + 3, path.y + path.height / 2);
    };
    for (int r = 0; r < 4; ++r)
        ASSERT_LT(bandPoint(r).x, m_list->GetRow(r).dataFile->GetPosition().x) << r;

    const wxRect area(m_list->ClientToScreen(wxPoint(0, 0)), m_list->GetClientSize());
    wxImage screen;
    const bool drawn = YieldUntil([&] {
        m_list->Refresh();
        m_list->Update();
        screen = CaptureScreen(area);
        if (!screen.IsOk())
            return false;
        for (int r = 0; r < 4; ++r)
            if (!Near(screen, bandPoint(r).x, bandPoint(r).y, rowColours[r]))
                return false;
        return true;
    });
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
        screen.SaveFile(wxString::FromUTF8(folder) + "/hot-folder-list.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(drawn) << "the row bands were never painted in their colours";

    for (int r = 0; r < 4; ++r)
    {
        SCOPED_TRACE(r);
        const HotRow& row = m_list->GetRow(r);
        const CellPixels path = ReadCell(screen, row.path->GetRect(), rowColours[r]);
        // The cell wears its row's colour, not only the band around it.
        EXPECT_GT(path.background, 0.5);
        ASSERT_GT(path.ink, 10) << "the path is drawn";
        if (red[r])
            EXPECT_GT(path.red, path.ink / 3);
        else
            EXPECT_EQ(path.red, 0);
        // The ink lies inside the cell and spans what the font measures,
        // give or take the bearings of the first and last letters.
        const wxSize measured = row.path->GetTextExtent(row.path->GetLabel());
        const wxRect cell = row.path->GetRect();
        EXPECT_GE(cell.width, measured.x);
        EXPECT_GE(cell.height, measured.y);
        EXPECT_GE(path.inkLeft, cell.x);
        EXPECT_LE(path.inkRight, cell.x + measured.x);
        EXPECT_GE(path.inkRight - path.inkLeft + 1, measured.x - 4);
        // The data-file note shows on the first row only.
        const CellPixels note = ReadCell(screen, row.dataFile->GetRect(), rowColours[r]);
        EXPECT_EQ(note.ink > 0, r == 0);
    }
    // The rows lie one pitch apart.
    EXPECT_EQ(m_list->RowRect(1).y - m_list->RowRect(0).y, m_list->GetRowPitch());
}

// A list narrower than its columns keeps every column at its width, the
// headers over their cells, and scrolls sideways to the rest (squeezed, the
// headers ran into each other and the delete buttons lay beyond reach).
TEST_F(HotListTest, ANarrowListKeepsItsColumnsAndScrollsSideways)
{
    m_palette.folders = {{"/srv/hot/a rather long customer folder/Cards/", true, 1, true},
                         {"/srv/hot/Flyers/", false, 0, false}};
    m_palette.Rebuild();
    m_frame->SetClientSize(360, 300);
    m_panel->Layout();
    ASSERT_GT(m_list->GetVirtualSize().x, m_list->GetClientSize().x);

    std::vector<wxWindow*> headers;
    for (wxWindow* child : m_list->GetChildren())
        if (child->GetId() < wxHotScrl::ActiveBase && dynamic_cast<wxStaticText*>(child))
            headers.push_back(child);
    ASSERT_EQ(headers.size(), 4u);
    // Left to right, each ends before the next begins.
    std::sort(headers.begin(), headers.end(),
              [](wxWindow* a, wxWindow* b) { return a->GetPosition().x < b->GetPosition().x; });
    for (std::size_t h = 0; h + 1 < headers.size(); ++h)
        EXPECT_LE(headers[h]->GetRect().GetRight(), headers[h + 1]->GetPosition().x) << h;
    // The boxes and the button sit under their headers, each cell at least
    // as wide as its content asks.
    const HotRow& row = m_list->GetRow(0);
    const std::pair<wxWindow*, wxWindow*> columns[] = {
        {headers[1], row.active}, {headers[2], row.action}, {headers[3], row.remove}};
    for (const auto& [header, cell] : columns)
    {
        const int middle = cell->GetPosition().x + cell->GetSize().x / 2;
        EXPECT_GE(middle, header->GetPosition().x) << header->GetLabel();
        EXPECT_LE(middle, header->GetRect().GetRight()) << header->GetLabel();
    }
    for (wxWindow* text : {static_cast<wxWindow*>(row.path), static_cast<wxWindow*>(row.dataFile),
                           static_cast<wxWindow*>(row.xml)})
        EXPECT_GE(text->GetSize().x, text->GetTextExtent(text->GetLabel()).x);

    // Scrolled to the right end, the delete button is inside the view.
    m_list->Scroll(m_list->GetVirtualSize().x, 0);
    EXPECT_GT(m_list->GetViewStart().x, 0);
    EXPECT_LE(row.remove->GetRect().GetRight(), m_list->GetClientSize().x);
    EXPECT_GE(row.remove->GetPosition().x, 0);
}

// The cells wear their row's colour after each paint as the selection and
// the anchor move, also rows made after others were removed.
TEST_F(HotListTest, CellsFollowTheirRowColoursAcrossPaints)
{
    const wxColour even = wxHotScrl::EvenRowColour;
    const wxColour selected = wxHotScrl::SelectedColour;
    const wxColour anchor = wxHotScrl::AnchorColour;
    const wxColour plain = *wxWHITE;
    const auto cellsShow = [this](const std::vector<wxColour>& colours) {
        if (m_list->GetRowCount() != static_cast<int>(colours.size()))
            return false;
        for (int r = 0; r < m_list->GetRowCount(); ++r)
        {
            const HotRow& row = m_list->GetRow(r);
            for (wxWindow* cell : {static_cast<wxWindow*>(row.path), static_cast<wxWindow*>(row.dataFile),
                                   static_cast<wxWindow*>(row.xml), static_cast<wxWindow*>(row.active),
                                   static_cast<wxWindow*>(row.action)})
                if (cell->GetBackgroundColour() != colours[static_cast<std::size_t>(r)])
                    return false;
        }
        return true;
    };
    const auto painted = [&](const std::vector<wxColour>& colours) {
        return YieldUntil([&] {
            m_list->Refresh();
            m_list->Update();
            return cellsShow(colours);
        });
    };
    Fill(4);
    EXPECT_TRUE(painted({even, plain, even, plain}));
    m_list->ClickRow(Mid(1), false, false);
    EXPECT_TRUE(painted({even, anchor, even, plain}));
    m_list->ClickRow(Mid(3), false, true);
    EXPECT_TRUE(painted({even, selected, even, anchor}));
    m_list->ClickRow(Mid(0), false, true);
    EXPECT_TRUE(painted({anchor, selected, even, selected}));
    m_list->DeselectAll();
    EXPECT_TRUE(painted({even, plain, even, plain}));

    // Rows 2 and 3 go while selected; the two made in their place start
    // unselected.
    m_list->SelectAll();
    EXPECT_TRUE(painted({selected, selected, selected, selected}));
    m_list->TrimRows(2);
    m_list->AddRow("/jobs/n2/", true, true, false, false, false);
    m_list->AddRow("/jobs/n3/", true, true, false, false, false);
    m_list->FinishRows();
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(painted({selected, selected, even, plain}));
}

} // namespace
