#include "KitTestApp.h"

#include "DataInt.h"
#include "wxAccScrl.h"

#include <memory>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/rawbmp.h>

// The rows list of the shortcut editor: moving over headers with the keys,
// picking with the mouse, the selection event, and what a row looks like.

namespace
{

class AccScrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(320, 240));
        list = new wxAccScrl(frame, 7434);
        list->SetSize(0, 0, 300, 200);
        // The frame hears the list's events, as the editor does.
        frame->Bind(wxEVT_ACCSCRL_SELECTED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), list);
            EXPECT_EQ(event.GetId(), 7434);
            events.push_back(static_cast<DataInt*>(event.GetClientObject())->value);
        });
        // A header, two commands, a header, a command.
        const int ids[] = {0, 101, 102, 0, 103};
        const char* texts[] = {"&Group", "&Open", "Save && close", "Other", "Close"};
        for (int i = 0; i < 5; ++i)
            list->AddRow(texts[i], ids[i]);
        list->Layout();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    void Key(int code, bool ctrl = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        list->OnKeyDown(event);
    }
    void Click(int y)
    {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.m_y = y;
        event.m_x = 10;
        list->OnLeftDown(event);
    }
    void Select(int row)
    {
        Click(row * list->GetRowHeight() + 1);
        events.clear();
    }

    wxBitmap Paint()
    {
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        list->Draw(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    static wxColour Pixel(const wxBitmap& bitmap, int x, int y)
    {
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* frame = nullptr;
    wxAccScrl* list = nullptr;
    std::vector<int> events;
};

TEST_F(AccScrlTest, RowsDropTheirMnemonicsAndStackByTheRowHeight)
{
    EXPECT_EQ(list->GetRow(0).text, "Group");
    EXPECT_EQ(list->GetRow(2).text, "Save & close");
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    EXPECT_EQ(list->GetRowHeight(), dc.GetCharHeight() + 6);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(list->GetRow(i).rect.y, i * list->GetRowHeight());
        EXPECT_EQ(list->GetRow(i).rect.height, list->GetRowHeight());
    }
    // The virtual height of a list shorter than its rows.
    list->SetSize(0, 0, 300, 2 * list->GetRowHeight());
    list->Layout();
    EXPECT_EQ(list->GetVirtualSize().y, 5 * list->GetRowHeight());
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST_F(AccScrlTest, KeysMoveOverHeadersAndStopAtTheEnds)
{
    struct Case
    {
        int from;
        int key;
        bool ctrl;
        int to;
        bool sent;
    };
    const Case cases[] = {
        {4, WXK_DOWN, false, 4, false},       // the last row stays
        {1, WXK_UP, false, 0, true},          // up onto a header at the top
        {2, WXK_DOWN, false, 4, true},        // past the header below
        {4, WXK_NUMPAD_UP, false, 2, true},   // past the header above
        {0, WXK_UP, false, 0, false},         // the first row stays
        {1, WXK_DOWN, false, 2, true},
        {1, WXK_DOWN, true, 1, false},        // with a modifier the key goes on
        {2, WXK_RIGHT, false, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        Select(c.from);
        ASSERT_EQ(list->GetSelection(), c.from);
        Key(c.key, c.ctrl);
        EXPECT_EQ(list->GetSelection(), c.to);
        // Sent once, and handled before the key returned.
        EXPECT_EQ(events, c.sent ? std::vector<int>{c.to} : std::vector<int>{});
    }

    // Nothing selected: the keys go on.
    Click(10 * list->GetRowHeight());
    events.clear();
    Key(WXK_DOWN);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_TRUE(events.empty());
}

TEST_F(AccScrlTest, TheMousePicksAnyRowAndNothingBelowTheLast)
{
    const int h = list->GetRowHeight();
    Click(3 * h + h / 2); // a header
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(events, std::vector<int>{3});
    Click(5 * h + 1); // below the last row
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(events, std::vector<int>{3});

    // The scroll offset counts: with the list scrolled by one row, the top
    // pixel row is row 1.
    list->SetSize(0, 0, 300, 2 * h);
    list->Layout();
    list->Scroll(0, h);
    ASSERT_EQ(list->GetViewStart().y, h);
    Click(1);
    EXPECT_EQ(list->GetSelection(), 1);

    // A key move below the visible rows scrolls the row into view.
    list->Scroll(0, 0);
    Select(1);
    list->Scroll(0, 0);
    Key(WXK_DOWN);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(list->GetViewStart().y, 3 * h - list->GetClientSize().y);
}

TEST_F(AccScrlTest, ShortcutTextsAndTheEllipsis)
{
    list->SetRowShortcut(-1, "Ctrl+X");
    list->SetRowShortcut(5, "Ctrl+X");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(list->GetRow(i).shortcut.empty());

    list->SetRowShortcut(1, "Ctrl+Shift+O");
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    const int shortcutWidth = dc.GetTextExtent("Ctrl+Shift+O").x;
    EXPECT_EQ(list->GetRow(1).shortcutWidth, shortcutWidth);
    list->SetRowShortcut(1, "");
    EXPECT_EQ(list->GetRow(1).shortcutWidth, 0);

    // A long text stops short of the shortcut text.
    list->Clear();
    list->AddRow(wxString('W', 80), 7);
    list->SetRowShortcut(0, "Ctrl+Shift+O");
    list->Layout();
    const wxString shown = list->GetShownText(dc, 0);
    EXPECT_TRUE(shown.EndsWith("...")) << shown;
    const int width = list->GetClientSize().x;
    EXPECT_LE(3 + dc.GetTextExtent(shown).x, width - shortcutWidth - 3);
    EXPECT_EQ(list->GetSelection(), -1);
}

// The shortened text is kept between paints: it follows new rows of the same
// count, a shortcut that takes more room, a narrower list and another font.
TEST_F(AccScrlTest, TheShortenedTextFollowsTheRowsTheWidthAndTheFont)
{
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    const auto fits = [&](const wxString& shown, int shortcutWidth) {
        return 3 + dc.GetTextExtent(shown).x <= list->GetClientSize().x - shortcutWidth - 3;
    };
    const wxString longText = wxString('W', 80);
    list->Clear();
    list->AddRow(longText, 7);
    list->Layout();
    const wxString first = list->GetShownText(dc, 0);
    ASSERT_TRUE(first.EndsWith("...")) << first;

    // As many rows again, other texts.
    list->Clear();
    list->AddRow("Open", 7);
    list->Layout();
    EXPECT_EQ(list->GetShownText(dc, 0), wxS("Open"));

    list->Clear();
    list->AddRow(longText, 7);
    list->Layout();
    EXPECT_EQ(list->GetShownText(dc, 0), first);
    // A shortcut text leaves less room.
    list->SetRowShortcut(0, "Ctrl+Shift+O");
    const int shortcutWidth = list->GetRow(0).shortcutWidth;
    const wxString beside = list->GetShownText(dc, 0);
    EXPECT_LT(beside.length(), first.length());
    EXPECT_TRUE(fits(beside, shortcutWidth)) << beside;
    // A narrower list.
    list->SetSize(0, 0, 150, 200);
    const wxString narrow = list->GetShownText(dc, 0);
    EXPECT_LT(narrow.length(), beside.length());
    EXPECT_TRUE(fits(narrow, shortcutWidth)) << narrow;
    // A font twice as large: fewer letters fit.
    wxFont large = list->GetFont();
    large.SetPointSize(large.GetPointSize() * 2);
    dc.SetFont(large);
    const wxString larger = list->GetShownText(dc, 0);
    EXPECT_LT(larger.length(), narrow.length());
    EXPECT_TRUE(fits(larger, shortcutWidth)) << larger;
}

TEST_F(AccScrlTest, SelectedRowsAndHeadersArePaintedInTheirColours)
{
    const int h = list->GetRowHeight();
    const int right = list->GetClientSize().x - 2;
    // Nothing selected: headers grey, commands white.
    wxBitmap plain = Paint();
    EXPECT_EQ(Pixel(plain, right, h / 2), wxColour("LIGHT GREY"));
    EXPECT_EQ(Pixel(plain, right, h + h / 2), *wxWHITE);

    // A click gives the list the focus: the selected row has a frame.
    Select(1);
    ASSERT_TRUE(list->HasFocus());
    wxBitmap focused = Paint();
    EXPECT_EQ(Pixel(focused, right, h + h / 2), wxColour(200, 215, 245));
    EXPECT_EQ(Pixel(focused, 0, h + h / 2), wxColour(0, 120, 215));
    EXPECT_EQ(Pixel(focused, right / 2, h), wxColour(0, 120, 215));
    // With the focus elsewhere, the fill alone.
    auto* other = new wxWindow(frame, wxID_ANY, wxPoint(0, 210), wxSize(20, 20));
    other->SetFocus();
    ASSERT_FALSE(list->HasFocus());
    wxBitmap selected = Paint();
    EXPECT_EQ(Pixel(selected, 0, h + h / 2), wxColour(200, 215, 245));
    EXPECT_EQ(Pixel(selected, right / 2, h), wxColour(200, 215, 245));
    // A selected header takes its own, darker fill.
    Select(3);
    other->SetFocus();
    wxBitmap header = Paint();
    EXPECT_EQ(Pixel(header, 0, 3 * h), wxColour(170, 185, 205));
    EXPECT_EQ(Pixel(header, right, 3 * h + h / 2), wxColour(170, 185, 205));
    EXPECT_EQ(Pixel(header, right, h / 2), wxColour("LIGHT GREY"));
}

} // namespace
