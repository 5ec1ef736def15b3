// The alignment selector and the shift direction panel: the cells an anchor
// allows, the arrow keys that wrap inside rows and columns, the hidden
// member that shows no choice, and the direction buttons' pressed look.

#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "KitPictures.h"
#include "LayoutPictures.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxWrapText.h"
#include "wxZarovnani.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

namespace
{

class SelectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        RegisterKitPictures();
        RegisterLayoutPictures();
    }
    SelectorTest() : frame(new wxFrame(nullptr, wxID_ANY, "selectors")) {}
    ~SelectorTest() override { frame->Destroy(); }

    // The enabled cells as a string of nine 0/1 characters, row by row.
    static std::string Enabled(const wxZarovnani& selector)
    {
        std::string out;
        for (int i = 1; i <= 9; ++i)
            out += selector.GetCell(i)->IsThisEnabled() ? '1' : '0';
        return out;
    }

    wxFrame* frame;
};

TEST_F(SelectorTest, AllowedCellsFollowTheAnchorCodes)
{
    auto* selector = new wxZarovnani(frame, 6658, "Align", 3, false);
    const struct
    {
        int h, v;
        const char* cells;
    } cases[] = {
        {0, 0, "100000000"},   // left and top anchors: the top-left cell only
        {2, 2, "000000001"},   // right and bottom: the bottom-right only
        {15, 15, "111111111"}, // free in both directions: all nine
        {16, 16, "000000000"}, // the selected marks differ: none
        {1, 1, "111111111"},   // a shared low bit: all nine
        {15, 0, "111000000"},  // free horizontally, top anchor: the top row
        {0, 15, "100100100"},  // left anchor, free vertically: the left column
        {2, 0, "001000000"},   // right and top
        {2, 15, "001001001"},  // right anchor, free vertically: the right column
        {15, 2, "000000111"},  // free horizontally, bottom anchor: the bottom row
        {4, 8, "101000101"},   // unknown codes sharing no bit: the corners by the table
    };
    for (const auto& c : cases)
    {
        selector->SetAllowedCells(c.h, c.v);
        EXPECT_EQ(Enabled(*selector), c.cells) << "h " << c.h << " v " << c.v;
    }
}

TEST_F(SelectorTest, RepeatedAnchorCodeChangesNothing)
{
    auto* selector = new wxZarovnani(frame, 6658, "Align", 3, false);
    selector->SetAllowedCells(0, 0);
    // A cell enabled by someone else stays so: the same codes are not
    // applied again.
    selector->GetCell(5)->Enable(true);
    selector->SetAllowedCells(0, 0);
    EXPECT_TRUE(selector->GetCell(5)->IsThisEnabled());
    selector->SetAllowedCells(16, 16);
    selector->GetCell(1)->Enable(true);
    selector->SetAllowedCells(16, 16);
    EXPECT_TRUE(selector->GetCell(1)->IsThisEnabled());
    selector->SetAllowedCells(2, 2);
    EXPECT_EQ(Enabled(*selector), "000000001");
}

TEST_F(SelectorTest, ArrowKeysWrapInsideRowsAndColumns)
{
    auto* selector = new wxZarovnani(frame, 6658, "Align", 3, false);
    const struct
    {
        int from, key, to;
    } cases[] = {
        {3, WXK_RIGHT, 1}, {1, WXK_LEFT, 3}, {5, WXK_RIGHT, 6}, {8, WXK_DOWN, 2},
        {2, WXK_UP, 8},    {4, WXK_DOWN, 7}, {9, WXK_RIGHT, 7}, {7, WXK_UP, 4},
    };
    for (const auto& c : cases)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetEventObject(selector->GetCell(c.from));
        EXPECT_TRUE(selector->HandleArrowKey(key));
        EXPECT_EQ(selector->GetFocusedCell(), selector->GetCell(c.to)) << "from " << c.from << " key " << c.key;
    }
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = 'A';
    other.SetEventObject(selector->GetCell(1));
    EXPECT_FALSE(selector->HandleArrowKey(other));
}

TEST_F(SelectorTest, NoChoiceClearsEveryCell)
{
    auto* selector = new wxZarovnani(frame, 6658, "Align", 3, false);
    selector->SetSelection(5);
    EXPECT_TRUE(selector->GetCell(5)->GetValue());
    for (int none : {-1, -2})
    {
        selector->SetSelection(5);
        selector->SetSelection(none);
        for (int i = 1; i <= 9; ++i)
            EXPECT_FALSE(selector->GetCell(i)->GetValue()) << "cell " << i << " after " << none;
    }
}

TEST_F(SelectorTest, EmptyTitleGivesOnlyTheGrid)
{
    auto* bare = new wxZarovnani(frame, -1, wxString(), 3, false);
    EXPECT_EQ(bare->GetTitleLabel(), nullptr);
    EXPECT_EQ(bare->GetSizer()->GetItemCount(), 1u);
    auto* titled = new wxZarovnani(frame, -1, "Align", 3, true);
    ASSERT_NE(titled->GetTitleLabel(), nullptr);
    EXPECT_EQ(titled->GetSizer()->GetItemCount(), 2u);
}

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    if (x.GetSize() != y.GetSize())
        return false;
    return memcmp(x.GetData(), y.GetData(), static_cast<size_t>(x.GetWidth()) * x.GetHeight() * 3) == 0;
}

TEST_F(SelectorTest, ShiftDirectionPressesOnlyTheChosenButton)
{
    auto* panel = new wxPosun(frame);
    const char* names[5] = {"IDB_POSNONE", "IDB_POSLEFT", "IDB_POSRIGHT", "IDB_POSUP", "IDB_POSDOWN"};
    // The pressed and the normal pictures differ, so the pixels tell them apart.
    ASSERT_FALSE(SamePixels(wxRBitmap("IDB_POSRIGHT"), wxRBitmap("IDB_POSRIGHTD")));
    for (int direction : {5, 2, 0, 4, 5})
    {
        panel->SetDirection(direction);
        for (int i = 0; i < 5; ++i)
        {
            const wxString expected = i == direction ? wxString(names[i]) + "D" : wxString(names[i]);
            EXPECT_EQ(panel->GetShownBitmap(i), expected) << "direction " << direction << " button " << i;
            EXPECT_TRUE(SamePixels(panel->GetButton(i)->GetBitmapLabel(), wxRBitmap(expected)))
                << "direction " << direction << " button " << i;
        }
    }
}

} // namespace
