#include "KitTestApp.h"

#include "GtkScreen.h"
#include "YieldUntil.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

// A window's waiting repaint drawn at once: the paint runs before the call
// returns, for the part that was asked and nothing more, and a window that
// is not on the screen is left alone.

namespace
{

class CountingWindow : public wxWindow
{
public:
    explicit CountingWindow(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 100))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CountingWindow::OnPaint, this);
    }
    int paints = 0;
    wxRect lastPart;

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(GetClientRect());
        ++paints;
        lastPart = GetUpdateRegion().GetBox();
    }
};

TEST(PaintPendingNow, TheWaitingPartIsPaintedBeforeTheCallReturns)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxPoint(0, 0), wxSize(240, 140));
    auto* window = new CountingWindow(frame);
    frame->Show();
    ASSERT_TRUE(YieldUntil([window] { return window->paints > 0; }));
    // Other programs' windows on the same display may have uncovered the
    // frame meanwhile: what that left waiting is painted first, and no event
    // is read from here on, so the asked part alone waits below.
    PaintPendingNow(window);
    const int before = window->paints;

    const wxRect part(30, 20, 40, 10);
    window->Refresh(false, &part);
    EXPECT_TRUE(PaintPendingNow(window));
    EXPECT_EQ(window->paints, before + 1);
    EXPECT_EQ(window->lastPart, part);

    // Nothing waiting: nothing painted.
    EXPECT_TRUE(PaintPendingNow(window));
    EXPECT_EQ(window->paints, before + 1);

    // Hidden, the window is not drawn, and the call says so.
    frame->Hide();
    window->Refresh();
    EXPECT_FALSE(PaintPendingNow(window));
    EXPECT_EQ(window->paints, before + 1);
    frame->Destroy();
}

} // namespace
