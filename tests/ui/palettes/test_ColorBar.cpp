// The colour bar: the buttons its arguments give, their order, pictures and
// layout, the two layout switches, and a bar that never grows beyond its
// buttons.

#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxColorBar.h"
#include "wxRBitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

namespace
{

// Builds real colour bars in a frame and judges them from outside: the fixture collects each bar's
// toggle buttons as child windows, and the tests compare their ids, registry entries, bitmaps and
// positions with expected values. Pictures are matched pixel by pixel against bitmaps loaded
// afresh by name. Positions mean something only after the frame has been laid out, so Build lays
// it out for a new bar and the tests repeat that after switching a bar's layout.
bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    // An invalid bitmap counts as different, so two pictures that both failed to load cannot pass
    // as equal. The size check also keeps the comparison below from reading beyond the second
    // image.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    // wxImage stores three colour bytes per pixel, so a 24 by 24 picture compares 1728 bytes.
    // Transparency is held apart from this data and is not compared.
    const size_t n = static_cast<size_t>(ia.GetWidth()) * static_cast<size_t>(ia.GetHeight()) * 3;
    return std::equal(ia.GetData(), ia.GetData() + n, ib.GetData());
}

class ColorBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("bar"), wxPoint(20, 20), wxSize(600, 400));
        sizer = new wxBoxSizer(wxVERTICAL);
        // The frame owns the sizer from here on, which is why the fixture keeps a plain pointer
        // and does not delete it.
        frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; handling the pending events lets it
        // go before the next test.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    // Returns the buttons in the order of the bar's child list, and the tests index them by it: 0
    // is the first button, 4 the overprint button of a full bar.
    std::vector<wxVBitmapToggleButton*> Buttons(wxColorBar* bar) const
    {
        std::vector<wxVBitmapToggleButton*> out;
        for (wxWindow* child : bar->GetChildren())
            if (auto* button = dynamic_cast<wxVBitmapToggleButton*>(child))
                out.push_back(button);
        return out;
    }
    // A zero for none or over leaves that button out. The sizer proportion of 0 keeps the bar from
    // being stretched along the vertical sizer.
    wxColorBar* Build(int none, int over, bool small, bool singleRow, bool firstDefault = false)
    {
        auto* bar = new wxColorBar(frame, none, 7794, 7795, 7796, over, small, singleRow, firstDefault);
        sizer->Add(bar, 0, wxALL, 0);
        frame->Layout();
        return bar;
    }

    wxFrame* frame = nullptr;
    wxBoxSizer* sizer = nullptr;
};

TEST_F(ColorBarTest, ArgumentsGiveTheButtonsTheirPicturesAndLayout)
{
    const struct
    {
        int none, over;
        bool small, singleRow;
        std::vector<int> ids;
        std::vector<const char*> pictures;
        // Rows of the buttons, top to bottom, counted from 0.
        std::vector<int> rows;
        // This is the grid's column count, not the number of buttons: five buttons in a single row
        // sit in 6 columns, and three buttons in 4.
        int columns;
    } cases[] = {
        {7793, 7797, false, true, {7793, 7794, 7795, 7796, 7797},
         {"IDB_CMCOLNO", "IDB_CMCOLBLACK", "IDB_CMCOLREGIS", "IDB_CMCMYK", "IDB_CMOVER"}, {0, 0, 0, 0, 0}, 6},
        {7793, 0, true, true, {7793, 7794, 7795, 7796},
         {"IDB_CMCOLNOM", "IDB_CMCOLBLACKM", "IDB_CMCOLREGISM", "IDB_CMCMYKM"}, {0, 0, 0, 0}, 4},
        {7793, 0, false, false, {7793, 7794, 7795, 7796},
         {"IDB_CMCOLNO", "IDB_CMCOLBLACK", "IDB_CMCOLREGIS", "IDB_CMCMYK"}, {0, 0, 1, 1}, 2},
        {7793, 7797, true, false, {7793, 7794, 7795, 7796, 7797},
         {"IDB_CMCOLNOM", "IDB_CMCOLBLACKM", "IDB_CMCOLREGISM", "IDB_CMCMYKM", "IDB_CMOVERM"}, {0, 0, 1, 1, 2}, 2},
        {0, 0, false, true, {7794, 7795, 7796}, {"IDB_CMCOLBLACK", "IDB_CMCOLREGIS", "IDB_CMCMYK"}, {0, 0, 0}, 4},
    };
    for (const auto& c : cases)
    {
        wxColorBar* bar = Build(c.none, c.over, c.small, c.singleRow);
        const auto buttons = Buttons(bar);
        ASSERT_EQ(buttons.size(), c.ids.size()) << c.none << " " << c.over;
        EXPECT_EQ(bar->GetGrid()->GetCols(), c.columns);
        // Collects the distinct top edges in order of appearance, so a button's row is the index
        // of its top. Five buttons in two columns give three tops, and the last button gets row 2.
        std::vector<int> tops;
        for (auto* b : buttons)
            if (std::find(tops.begin(), tops.end(), b->GetPosition().y) == tops.end())
                tops.push_back(b->GetPosition().y);
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i]->GetId(), c.ids[i]);
            // Registered under their ids, for the palette refresh.
            EXPECT_EQ(LookupWindow(c.ids[i]), buttons[i]);
            const wxString name = wxString::FromUTF8(c.pictures[i]);
            EXPECT_TRUE(SamePixels(buttons[i]->GetBitmap(), wxRBitmap(name))) << name;
            // The pressed picture's name puts a D before the small size's closing M: IDB_CMCOLNOM
            // becomes IDB_CMCOLNODM, while the large IDB_CMCOLNO becomes IDB_CMCOLNOD.
            const wxString pressed = c.small ? name.Left(name.length() - 1) + wxS("DM") : name + wxS("D");
            EXPECT_TRUE(SamePixels(buttons[i]->GetBitmapPressed(), wxRBitmap(pressed))) << pressed;
            EXPECT_EQ(buttons[i]->GetSize(), wxRBitmap(name).GetSize());
            const auto row = std::find(tops.begin(), tops.end(), buttons[i]->GetPosition().y) - tops.begin();
            EXPECT_EQ(row, c.rows[i]) << name;
        }
        // With an overprint button it sits at the bar's far right.
        if (c.over)
        {
            const wxRect last = buttons.back()->GetRect();
            // Button 3 ends the other buttons in a single row, and button 1 ends the first row of
            // two columns.
            EXPECT_GE(last.GetRight(), buttons[c.singleRow ? 3 : 1]->GetRect().GetRight());
        }
        // The cases reuse the same ids, so each bar goes before the next one registers its
        // buttons.
        bar->Destroy();
    }
}

TEST_F(ColorBarTest, FirstButtonTipFollowsItsMeaning)
{
    wxColorBar* plain = Build(7793, 0, true, true, false);
    wxColorBar* standing = Build(7798, 0, true, true, true);
    EXPECT_EQ(Buttons(plain)[0]->GetToolTipText(), GetTextForKey(wxS("CUSTOM/COLORNONETIP")));
    EXPECT_EQ(Buttons(standing)[0]->GetToolTipText(), GetTextForKey(wxS("CUSTOM/COLORDEFAULTTIP")));
}

TEST_F(ColorBarTest, LayoutSwitchesActOnceAndNotAtAllWithoutOverprint)
{
    wxColorBar* bar = Build(7793, 7797, false, true);
    // The switches return true only when they change the layout; this bar was built as a single
    // row, so asking for one again is refused.
    EXPECT_FALSE(bar->SetSingleRow());
    EXPECT_TRUE(bar->SetTwoColumns());
    EXPECT_EQ(bar->GetGrid()->GetCols(), 2);
    EXPECT_FALSE(bar->SetTwoColumns());
    frame->Layout();
    // The same pointers are read after both switches, so a switch has to move the existing
    // buttons, not make new ones.
    const auto buttons = Buttons(bar);
    EXPECT_GT(buttons[4]->GetPosition().y, buttons[0]->GetPosition().y);
    EXPECT_TRUE(bar->SetSingleRow());
    EXPECT_FALSE(bar->SetSingleRow());
    frame->Layout();
    EXPECT_EQ(buttons[4]->GetPosition().y, buttons[0]->GetPosition().y);

    wxColorBar* plain = Build(7803, 0, false, false);
    // This bar stands in two columns, so a single row would be a real change, yet it is refused
    // because there is no overprint button.
    EXPECT_FALSE(plain->SetSingleRow());
    EXPECT_FALSE(plain->SetTwoColumns());
    EXPECT_EQ(plain->GetGrid()->GetCols(), 2);
}

TEST_F(ColorBarTest, BarNeverGrowsBeyondItsButtons)
{
    for (bool over : {false, true})
    {
        // Made without Build, because the bar needs proportion 1 and wxEXPAND to be offered more
        // room than its buttons take.
        auto* bar = new wxColorBar(frame, 7793, 7794, 7795, 7796, over ? 7797 : 0, false, true, false);
        // The owner's sizer offers the whole frame.
        sizer->Add(bar, 1, wxEXPAND);
        frame->Layout();
        int width = 0;
        int height = 0;
        for (auto* b : Buttons(bar))
        {
            width += b->GetSize().x;
            height = std::max(height, b->GetSize().y);
        }
        // Four buttons have three gaps between them. With overprint, five buttons have four, and
        // the upper limit below allows one gap more, in line with the 6 columns of such a row.
        const int gaps = static_cast<int>(Buttons(bar).size() - 1) * ScaleForFont(2, 0.8f);
        const int slack = over ? GetHiDpiScaled(4) : 0;
        EXPECT_LE(bar->GetSize().x, width + gaps + (over ? ScaleForFont(2, 0.8f) : 0) + slack) << over;
        EXPECT_GE(bar->GetSize().x, width + gaps) << over;
        EXPECT_EQ(bar->GetSize().y, height) << over;
        bar->Destroy();
        frame->Layout();
    }
}

} // namespace
