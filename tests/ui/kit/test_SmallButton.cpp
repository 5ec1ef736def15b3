#include "KitTestApp.h"

#include "AssertionCounter.h"
#include "DisplayScale.h"
#include "WindowRegistry.h"
#include "wxVSmallButton.h"

#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/renderer.h>

// The small button: its size from the font, the clicks a table of mouse
// and key sequences gives, the native renderer's flags of each state and
// where the label lands.

namespace
{

int Dpi96()
{
    return 96;
}

// Passes every drawing on to the native renderer and remembers the last
// push-button face asked for.
class RecordingRenderer : public wxDelegateRendererNative
{
public:
    RecordingRenderer() : wxDelegateRendererNative(wxRendererNative::GetDefault()) {}
    void DrawPushButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags) override
    {
        lastRect = rect;
        lastFlags = flags;
        wxDelegateRendererNative::DrawPushButton(win, dc, rect, flags);
    }

    wxRect lastRect;
    int lastFlags = -1;
};

class SmallButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&Dpi96);
        BuildScaledSizes();
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(100, 100), wxSize(300, 200));
        // A panel between keeps the frame from stretching its only child.
        auto* panel = new wxPanel(frame);
        button = new wxVSmallButton(panel, 6711, "Details");
        button->SetSize(wxSize(80, 24));
        frame->Show();
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), 6711);
            EXPECT_EQ(event.GetEventObject(), button);
            ++clicks;
        });
    }
    void TearDown() override
    {
        if (button->HasCapture())
            button->ReleaseMouse();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetScreenDpiSource(nullptr);
        BuildScaledSizes();
        EXPECT_EQ(assertions.Seen(), 0);
    }

    void Mouse(wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void Key(wxEventType type, int code)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Steps: "down", "up", "upOut" (release outside), "enter", "leave",
    // "lost" (capture lost), "space", "spaceUp", "return", "returnUp",
    // "a", "aUp".
    void Run(const std::vector<std::string>& steps)
    {
        const wxPoint inside(10, 10);
        const wxPoint outside(200, 10);
        for (const std::string& step : steps)
        {
            if (step == "down")
                Mouse(wxEVT_LEFT_DOWN, inside);
            else if (step == "up")
                Mouse(wxEVT_LEFT_UP, inside);
            else if (step == "upOut")
                Mouse(wxEVT_LEFT_UP, outside);
            else if (step == "enter")
                Mouse(wxEVT_ENTER_WINDOW, inside);
            else if (step == "leave")
                Mouse(wxEVT_LEAVE_WINDOW, outside);
            else if (step == "lost")
            {
                if (button->HasCapture())
                    button->ReleaseMouse();
                wxMouseCaptureLostEvent lost(button->GetId());
                lost.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(lost);
            }
            else if (step == "space")
                Key(wxEVT_KEY_DOWN, WXK_SPACE);
            else if (step == "spaceUp")
                Key(wxEVT_KEY_UP, WXK_SPACE);
            else if (step == "return")
                Key(wxEVT_KEY_DOWN, WXK_RETURN);
            else if (step == "returnUp")
                Key(wxEVT_KEY_UP, WXK_RETURN);
            else if (step == "a")
                Key(wxEVT_KEY_DOWN, 'A');
            else if (step == "aUp")
                Key(wxEVT_KEY_UP, 'A');
            else
                ADD_FAILURE() << "unknown step " << step;
        }
    }

    AssertionCounter assertions;
    wxFrame* frame = nullptr;
    wxVSmallButton* button = nullptr;
    int clicks = 0;
};

TEST_F(SmallButtonTest, BestSizeIsTheLabelPlusThePadding)
{
    wxClientDC dc(button);
    dc.SetFont(button->GetFont());
    const wxSize text = dc.GetTextExtent("Details");
    EXPECT_EQ(button->GetPadding(), ScaleForFont(6, 0.8f));
    EXPECT_EQ(button->GetBestSize(),
              wxSize(text.x + button->GetPadding(), text.y + ScaleForFont(2, 0.7f)));

    // A longer label grows by its extra width only; the same label again
    // leaves the size alone.
    const wxSize before = button->GetBestSize();
    button->SetLabel("Details more");
    const int extra = dc.GetTextExtent("Details more").x - text.x;
    EXPECT_EQ(button->GetBestSize(), wxSize(before.x + extra, before.y));
    button->SetLabel("Details more");
    EXPECT_EQ(button->GetLabel(), "Details more");
    EXPECT_EQ(button->GetBestSize(), wxSize(before.x + extra, before.y));

    button->SetPadding(30);
    EXPECT_EQ(button->GetBestSize().x, dc.GetTextExtent("Details more").x + 30);
}

TEST_F(SmallButtonTest, SequencesGiveClicksAndLeaveThePressState)
{
    struct Case
    {
        std::vector<std::string> steps;
        int clicks;
        bool pressedAfter;
    };
    const Case cases[] = {
        {{"down", "up"}, 1, false},
        {{"down"}, 0, true},
        {{"down", "upOut"}, 0, false},
        {{"down", "leave", "enter", "up"}, 1, false},
        {{"up"}, 0, false},
        {{"down", "lost", "up"}, 0, false},
        {{"space", "spaceUp"}, 1, false},
        {{"space"}, 0, true},
        {{"spaceUp"}, 0, false}, // the key went down before the focus came
        {{"return", "returnUp"}, 1, false},
        {{"space", "space", "spaceUp", "spaceUp"}, 1, false}, // auto-repeat
        {{"a", "aUp"}, 0, false},
        {{"down", "up", "space", "spaceUp"}, 2, false},
    };
    for (const Case& c : cases)
    {
        std::string name;
        for (const std::string& step : c.steps)
            name += step + " ";
        SCOPED_TRACE(name);
        clicks = 0;
        Run(c.steps);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(button->IsPressed(), c.pressedAfter);
        Run({"lost"});
        Key(wxEVT_KEY_UP, WXK_SPACE); // clear a key press left over
        clicks = 0;
    }
}

TEST_F(SmallButtonTest, RendererFlagsFollowTheState)
{
    struct Case
    {
        std::vector<std::string> steps;
        bool enabled;
        bool focused;
        int flags;
    };
    const Case cases[] = {
        {{}, true, false, 0},
        {{"enter"}, true, false, wxCONTROL_CURRENT},
        {{"enter", "down"}, true, false, wxCONTROL_PRESSED},
        {{"enter", "leave"}, true, false, 0},
        {{"space"}, true, true, wxCONTROL_PRESSED | wxCONTROL_ISDEFAULT},
        {{}, true, true, wxCONTROL_ISDEFAULT},
        {{}, false, false, wxCONTROL_DISABLED},
        {{"enter"}, false, false, wxCONTROL_DISABLED | wxCONTROL_CURRENT},
    };

    // The toolkit sets up its own renderer on first use, replacing one set
    // before that: use it once first. It owns the one set until reset.
    wxRendererNative::Get();
    auto* recording = new RecordingRenderer;
    wxRendererNative* const previous = wxRendererNative::Set(recording);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        button->Enable(c.enabled);
        if (c.focused)
        {
            wxFocusEvent focus(wxEVT_SET_FOCUS, button->GetId());
            button->GetEventHandler()->ProcessEvent(focus);
        }
        Run(c.steps);
        EXPECT_EQ(button->GetRendererFlags(), c.flags);

        // The face a paint asks for: these flags, on the client area grown
        // by one pixel on every side.
        wxBitmap target(80, 24);
        {
            wxMemoryDC dc(target);
            button->Draw(dc);
        }
        EXPECT_EQ(recording->lastFlags, c.flags);
        EXPECT_EQ(recording->lastRect, wxRect(-1, -1, 82, 26));

        Run({"lost", "leave"});
        Key(wxEVT_KEY_UP, WXK_SPACE);
        wxFocusEvent blur(wxEVT_KILL_FOCUS, button->GetId());
        button->GetEventHandler()->ProcessEvent(blur);
        button->Enable();
    }
    delete wxRendererNative::Set(previous);
}

TEST_F(SmallButtonTest, LabelIsCentredOnTheFace)
{
    wxBitmap target(80, 24);
    {
        wxMemoryDC dc(target);
        button->Draw(dc);
    }
    // Text darker than any part of the face: its ink box is the label's,
    // centred within a pixel or two of the face's middle.
    const wxImage image = target.ConvertToImage();
    int left = 80, right = -1, top = 24, bottom = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 110)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no label drawn";
    EXPECT_NEAR(left + right, 79, 3);
    EXPECT_NEAR(top + bottom, 23, 6); // capitals and descenders are not symmetric
}

TEST_F(SmallButtonTest, RegisteredForItsLife)
{
    EXPECT_EQ(LookupWindow(6711), button);
    auto* ok = new wxVSmallButton(button->GetParent(), wxID_OK, "OK");
    EXPECT_NE(LookupWindow(wxID_OK), ok);
    delete ok;
    delete button;
    button = new wxVSmallButton(frame, wxID_ANY, "x");
    EXPECT_LT(button->GetId(), 0);
    EXPECT_EQ(LookupWindow(6711), nullptr);
}

} // namespace
