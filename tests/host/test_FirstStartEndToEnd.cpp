// The window as a new user meets it, with a profile of its own and no stored
// settings (run under Xvfb; skipped without one): the viewer loads the
// plug-in through its real entry, its menu item opens the main window and
// the example job is handed over. The only waits are bounded idle loops.

#include "MainWindowEndToEnd.h"

#include <wx/scrolwin.h>

namespace
{

using namespace main_window_e2e;

constexpr int FitCommand = 5234;

// Where the two sides of the shown sheet lie in the canvas's client area,
// and that area's size, in pixels.
struct SidesOnCanvas
{
    bool read = false;
    wxRect front;
    wxRect back;
    wxSize client;
    wxSize frame;

    bool Whole() const
    {
        const wxRect area(wxPoint(0, 0), client);
        return read && area.Contains(front) && area.Contains(back);
    }
    // As much room left of the front as right of the back.
    bool Centred() const { return std::abs(front.x - (client.x - back.GetRight() - 1)) <= 2; }
};

std::ostream& operator<<(std::ostream& out, const SidesOnCanvas& sides)
{
    auto text = [&out](const wxRect& r)
    { out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")"; };
    out << "front ";
    text(sides.front);
    out << " back ";
    text(sides.back);
    return out << " client " << sides.client.x << "x" << sides.client.y << " frame " << sides.frame.x << "x"
               << sides.frame.y;
}

SidesOnCanvas ReadSides()
{
    std::function<SidesOnCanvas()> read = []
    {
        SidesOnCanvas sides;
        wxMainFrm* frame = MainFrame();
        auto* canvas = frame ? dynamic_cast<wxPlocha*>(frame->GetCanvas()) : nullptr;
        Montaz* imposition = canvas ? canvas->GetShownImposition() : nullptr;
        if (!imposition || imposition->IsOneSided())
            return sides;
        const MontazView& view = imposition->GetView();
        view.ToScreenRect(sides.front, imposition->GetSheetRect(), false, imposition->GetExtentRight());
        // The back is mirrored: its x is the right end of what it covers.
        view.ToScreenRect(sides.back, imposition->GetSheetRect(), true, imposition->GetExtentRight());
        sides.back.x -= sides.back.width;
        sides.front.Offset(-canvas->GetViewStartPixels());
        sides.back.Offset(-canvas->GetViewStartPixels());
        sides.client = canvas->GetClientSize();
        sides.frame = frame->GetSize();
        sides.read = !frame->IsBusyOrWaiting();
        return sides;
    };
    SidesOnCanvas sides;
    OnGui(read, sides);
    return sides;
}

class FirstStartEndToEnd : public MainWindowEndToEnd
{
protected:
    void Open()
    {
        Load(Viewer());
        OpenWindow();
        OpenExampleJob();
    }

    // Reads the sides once the window has taken the frame size and the
    // canvas has been fitted for it, bounded.
    SidesOnCanvas SettledSides(const wxSize& frameSize, const std::function<bool(const SidesOnCanvas&)>& done)
    {
        SidesOnCanvas sides;
        Viewer().RunIdleUntil(
            [&]
            {
                sides = ReadSides();
                return sides.read && (frameSize == wxDefaultSize || sides.frame == frameSize) && done(sides);
            },
            5000);
        return sides;
    }

    static bool ResizeFrame(const wxSize& size)
    {
        std::function<bool()> resize = [size]
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            frame->SetSize(size);
            return true;
        };
        bool resized = false;
        return OnGui(resize, resized) && resized;
    }

    // Sends a scroll event to the canvas as the toolkit does.
    static bool ScrollCanvas(wxEventType type, int orientation, int position)
    {
        std::function<bool()> scroll = [=]
        {
            wxMainFrm* frame = MainFrame();
            wxWindow* canvas = frame ? frame->GetCanvas() : nullptr;
            if (!canvas)
                return false;
            wxScrollWinEvent event(type, position, orientation);
            event.SetEventObject(canvas);
            canvas->ProcessWindowEvent(event);
            return true;
        };
        bool sent = false;
        return OnGui(scroll, sent) && sent;
    }
};

} // namespace

// With no stored settings the first view shows a two-sided sheet's front
// and back whole, and so does every resize of the frame and View > Fit
// after the user scrolled. The toolkit's own scroll reports while the view
// grows (a thumb move with no button held) keep the view centred; a scroll
// of the user's lets it go until the next fit.
TEST_F(FirstStartEndToEnd, FitShowsBothSidesWholeAtTheFirstViewAfterEveryResizeAndAfterAScroll)
{
    Open();
    const auto whole = [](const SidesOnCanvas& s) { return s.Whole(); };
    SidesOnCanvas sides = SettledSides(wxDefaultSize, whole);
    EXPECT_TRUE(sides.Whole()) << "first view: " << sides;
    EXPECT_TRUE(sides.Centred()) << "first view: " << sides;

    // The frame as a desktop gives it, smaller and larger: the canvas
    // refits each time.
    for (const wxSize size : {wxSize(1000, 700), wxSize(1240, 960), wxSize(820, 640), wxSize(1180, 780)})
    {
        ASSERT_TRUE(ResizeFrame(size));
        sides = SettledSides(size, whole);
        EXPECT_TRUE(sides.Whole()) << "after a resize to " << size.x << "x" << size.y << ": " << sides;
    }

    // The toolkit clamping the view start as the canvas settles reports a
    // thumb move; no button is held, so it is not the user's.
    std::function<bool()> noButton = []
    {
        auto* canvas = dynamic_cast<wxPlocha*>(MainFrame()->GetCanvas());
        canvas->UseLeftButtonState([] { return false; });
        return true;
    };
    bool set = false;
    ASSERT_TRUE(OnGui(noButton, set));
    ASSERT_TRUE(ScrollCanvas(wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 26));
    // The next resize still centres the whole sheet.
    ASSERT_TRUE(ResizeFrame(wxSize(1000, 700)));
    sides = SettledSides(wxSize(1000, 700), whole);
    EXPECT_TRUE(sides.Whole()) << "after the toolkit's scroll: " << sides;
    EXPECT_TRUE(sides.Centred()) << "after the toolkit's scroll: " << sides;

    // The user steps the view right a few times: the sheet moves left.
    const int leftBefore = sides.front.x;
    for (int step = 0; step < 20; ++step)
        ASSERT_TRUE(ScrollCanvas(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, 0));
    sides = ReadSides();
    EXPECT_LT(sides.front.x, leftBefore) << sides;

    // View > Fit in window centres both sides again.
    ASSERT_TRUE(SendCommand(FitCommand));
    sides = SettledSides(wxDefaultSize, [](const SidesOnCanvas& s) { return s.Whole() && s.Centred(); });
    EXPECT_TRUE(sides.Whole()) << "after Fit: " << sides;
    EXPECT_TRUE(sides.Centred()) << "after Fit: " << sides;

    CloseAndEnd();
}

namespace
{

constexpr int PreferencesCommand = 4016;

// A shown palette (not a toolbar) and where it stands on the screen.
struct PalettePlace
{
    int id = 0;
    int dock = -1;
    wxRect rect;
};

bool operator==(const PalettePlace& a, const PalettePlace& b)
{
    return a.id == b.id && a.dock == b.dock && a.rect == b.rect;
}

std::ostream& operator<<(std::ostream& out, const PalettePlace& place)
{
    return out << place.id << " dock " << place.dock << " at " << place.rect.x << "," << place.rect.y << " "
               << place.rect.width << "x" << place.rect.height;
}

struct FirstStartScreen
{
    std::vector<PalettePlace> palettes;
    // The toolbars at the top: the dock area and each toolbar palette.
    std::vector<wxRect> toolbars;
    bool settled = false;
};

FirstStartScreen ReadScreen()
{
    std::function<FirstStartScreen()> read = []
    {
        FirstStartScreen screen;
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return screen;
        if (wxWindow* dock = frame->FindWindow(DockAreaId::TopToolbar); dock && dock->IsShownOnScreen())
            screen.toolbars.push_back(dock->GetScreenRect());
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* palette = dynamic_cast<wxFrPanel*>(window);
            if (!palette)
                continue;
            if (palette->dockState == DockState::TopToolbar || palette->dockState == DockState::LeftToolbar)
            {
                if (palette->IsShownOnScreen())
                    screen.toolbars.push_back(palette->GetScreenRect());
                continue;
            }
            if (palette->IsShown())
                screen.palettes.push_back({palette->GetId(), palette->dockState, palette->GetScreenRect()});
        }
        std::sort(screen.palettes.begin(), screen.palettes.end(),
                  [](const PalettePlace& a, const PalettePlace& b) { return a.id < b.id; });
        screen.settled = !frame->IsBusyOrWaiting() && GetFadingPanels().empty();
        return screen;
    };
    FirstStartScreen screen;
    OnGui(read, screen);
    return screen;
}

} // namespace

// At a first start the palettes the job opens take their docks below the
// toolbars, none over a toolbar, and a dialog shown over the window and
// closed again leaves every palette where it stood.
TEST_F(FirstStartEndToEnd, FirstStartPalettesStayOffTheToolbarsAndKeepTheirPlaceAcrossADialog)
{
    Open();
    // The window's first moves reach the docked palettes through the
    // relayout that follows each: the places count once two reads an idle
    // round apart agree.
    FirstStartScreen before;
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            const FirstStartScreen now = ReadScreen();
            const bool steady = now.settled && !now.palettes.empty() && !now.toolbars.empty() &&
                                now.palettes == before.palettes && now.toolbars == before.toolbars;
            before = now;
            return steady;
        },
        Bound));
    for (const PalettePlace& palette : before.palettes)
        for (const wxRect& toolbar : before.toolbars)
            EXPECT_FALSE(palette.rect.Intersects(toolbar))
                << "palette " << palette << " over the toolbar at " << toolbar.x << "," << toolbar.y << " "
                << toolbar.width << "x" << toolbar.height;

    // The preferences dialog is shown for real and closed from its own
    // modal loop once it is on the screen.
    bool shownOnScreen = false;
    Answer(
        [&shownOnScreen](wxDialog& dialog)
        {
            auto close = std::make_shared<std::function<void()>>();
            *close = [&dialog, &shownOnScreen, close]
            {
                if (!dialog.IsModal() || !dialog.IsShownOnScreen())
                {
                    dialog.CallAfter(*close);
                    return;
                }
                shownOnScreen = true;
                dialog.EndModal(wxID_CANCEL);
            };
            dialog.CallAfter(*close);
            const int code = dialog.ShowModal();
            *close = nullptr;
            return code;
        });
    ASSERT_TRUE(SendCommand(PreferencesCommand));
    EXPECT_TRUE(shownOnScreen);
    Answer(nullptr);

    // The window takes the activation back; whatever relayout follows has
    // run once nothing is pending and no palette fades.
    FirstStartScreen after;
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            after = ReadScreen();
            return after.settled;
        },
        Bound));
    for (int round = 0; round < 20; ++round)
        Viewer().RunIdle();
    after = ReadScreen();
    EXPECT_EQ(after.palettes, before.palettes);

    CloseAndEnd();
}

// The layout info bar opens with the job in the strip above the canvas and
// shows its rows: in the automatic mode the spaces between the columns and
// rows, its one panel there.
TEST_F(FirstStartEndToEnd, TheInfoBarShowsItsRowsAboveTheCanvas)
{
    Open();
    struct InfoBar
    {
        bool shown = false;
        int dock = -1;
        wxRect bar;
        wxRect spaces;
        bool spacesOnScreen = false;
    };
    std::function<InfoBar()> read = []
    {
        InfoBar info;
        auto* bar = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(3613));
        wxWindow* spaces = LookupWindowOrSearch(7022);
        if (!bar || !spaces || MainFrame()->IsBusyOrWaiting())
            return info;
        info.shown = bar->IsShown();
        info.dock = bar->dockState;
        info.bar = bar->GetScreenRect();
        info.spaces = spaces->GetScreenRect();
        info.spacesOnScreen = spaces->IsShownOnScreen();
        return info;
    };
    InfoBar info;
    Viewer().RunIdleUntil(
        [&]
        {
            return OnGui(read, info) && info.shown && info.spacesOnScreen && info.bar.Contains(info.spaces) &&
                   info.spaces.width > 0;
        },
        5000);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.dock, DockState::AboveCanvas);
    EXPECT_TRUE(info.spacesOnScreen);
    // The panel's rows stand inside the bar, whole.
    EXPECT_GT(info.spaces.width, 0);
    EXPECT_GT(info.spaces.height, 0);
    EXPECT_TRUE(info.bar.Contains(info.spaces))
        << "bar " << info.bar.x << "," << info.bar.y << " " << info.bar.width << "x" << info.bar.height << ", panel "
        << info.spaces.x << "," << info.spaces.y << " " << info.spaces.width << "x" << info.spaces.height;

    CloseAndEnd();
}
