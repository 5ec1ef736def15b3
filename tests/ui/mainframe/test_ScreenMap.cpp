// The navigator's screen map and status icons: where displays, the main
// window, the canvas and the pointer land in the map (one display, two side
// by side, a window across both, a pointer beyond the map), the poll of the
// pointer driven by hand, the light's letter fitted at both bitmap scales,
// and the light's states with an export error kept until it is clicked.
// Expected rectangles are worked out by hand from the display sizes at a
// map height of 21 pixels (margins 3 and 1 at 96 dpi).

#include "KitTestApp.h"

#include "DisplayScale.h"
#include "NavigatorPictures.h"
#include "PointerSource.h"
#include "ScreenMap.h"
#include "StatusIcons.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <ostream>
#include <vector>

inline void PrintTo(const wxRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace
{

constexpr int MapHeight = 21;

class ScreenMapGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ScaleForFont(3, 0.7f), 3) << "the cases assume 96 dpi"; }
};

TEST_F(ScreenMapGeometryTest, OneDisplayWithTheWindowInside)
{
    // Scale 19/1024: the display maps to 24 x 19 behind margins 3 and 1.
    ScreenMapGeometry map;
    EXPECT_EQ(map.SetDisplays({wxRect(0, 0, 1280, 1024)}, MapHeight), 24 + 6);
    ASSERT_EQ(map.GetMappedDisplays().size(), 1u);
    EXPECT_EQ(map.GetMappedDisplays()[0].rect, wxRect(3, 1, 24, 19));
    EXPECT_EQ(map.GetMarginX(), 3);
    EXPECT_EQ(map.GetMarginY(), 1);

    ASSERT_TRUE(map.MapViewRects(wxRect(100, 100, 800, 600), wxRect(150, 200, 600, 400)));
    map.FitViewRects();
    EXPECT_TRUE(map.IsMapped());
    // Inside the display on every side: nothing to pull in.
    EXPECT_EQ(map.GetMainRect(), wxRect(5, 3, 15, 11));
    EXPECT_EQ(map.GetCanvasRect(), wxRect(6, 5, 11, 7));
}

TEST_F(ScreenMapGeometryTest, TwoDisplaysSideBySideShareTheirBorderColumn)
{
    // Bounds 3800 x 1000, scale 0.019: each display 36 wide, the first
    // grown by one to meet the second.
    ScreenMapGeometry map;
    EXPECT_EQ(map.SetDisplays({wxRect(1900, 0, 1900, 1000), wxRect(0, 0, 1900, 1000)}, MapHeight),
              72 + 6);
    const auto& displays = map.GetMappedDisplays();
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].rect, wxRect(3, 1, 37, 19));
    EXPECT_EQ(displays[0].index, 1);
    EXPECT_EQ(displays[1].rect, wxRect(39, 1, 36, 19));
    EXPECT_EQ(displays[0].rect.GetRight(), displays[1].rect.x);
    EXPECT_EQ(displays[1].rect.GetRight(), map.GetBounds().GetRight());
}

TEST_F(ScreenMapGeometryTest, WindowAcrossBothDisplaysStaysInsideTheOuterBorders)
{
    ScreenMapGeometry map;
    map.SetDisplays({wxRect(0, 0, 1900, 1000), wxRect(1900, 0, 1900, 1000)}, MapHeight);
    const wxRect whole(0, 0, 3800, 1000);
    ASSERT_TRUE(map.MapViewRects(whole, whole));
    map.FitViewRects();
    // The outer outline runs from 3 to 74 across and 1 to 19 down: the
    // window one pixel inside, the canvas one more.
    EXPECT_EQ(map.GetMainRect(), wxRect(4, 2, 70, 17));
    EXPECT_EQ(map.GetCanvasRect(), wxRect(5, 3, 68, 15));
}

TEST_F(ScreenMapGeometryTest, PointerBeyondTheMapIsHeldVerticallyOnly)
{
    ScreenMapGeometry map;
    map.SetDisplays({wxRect(0, 0, 1280, 1024)}, MapHeight);
    struct Case
    {
        wxPoint screen;
        wxPoint mapped;
    };
    const Case cases[] = {
        {{0, 0}, {3, 2}},          // the top edge is held at margin - 1
        {{640, 512}, {15, 11}},    // round(11.875) + 3, round(9.5) + 1
        {{640, -500}, {15, 2}},    // above the map
        {{640, 5000}, {15, 19}},   // below: height - margin + 1
        {{5000, 512}, {96, 11}},   // far right: outside the panel
        {{-600, 512}, {-8, 11}},   // far left likewise
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.MapPointer(c.screen, MapHeight), c.mapped) << c.screen.x << "," << c.screen.y;
}

TEST_F(ScreenMapGeometryTest, NoDisplayMeansNoPicture)
{
    ScreenMapGeometry map;
    map.SetDisplays({}, MapHeight);
    EXPECT_FALSE(map.HasScale());
    EXPECT_FALSE(map.MapViewRects(wxRect(0, 0, 100, 100), wxRect(0, 0, 50, 50)));
    // A window not yet placed keeps the map unmapped.
    map.SetDisplays({wxRect(0, 0, 1280, 1024)}, MapHeight);
    EXPECT_FALSE(map.MapViewRects(wxRect(), wxRect()));
    EXPECT_TRUE(map.SetViewRects(wxRect(1, 1, 10, 10), wxRect()));
    EXPECT_FALSE(map.IsMapped());
    EXPECT_FALSE(map.SetViewRects(wxRect(1, 1, 10, 10), wxRect()));
}

wxPoint fakePointer;
PointerState FakePointer()
{
    return PointerState{fakePointer, false};
}

TEST(ScreenMapPanel, PollRepaintsOnlyWhenThePointerMoved)
{
    SetPointerSource(&FakePointer);
    fakePointer = wxPoint(640, 512);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(0, 0), wxSize(200, 100));
    auto* map = new wxMousePanel(frame);
    map->LayoutMap(MapHeight, wxRect(0, 0, 1280, 1024));
    map->SetDisplayRects({wxRect(0, 0, 1280, 1024)}, wxRect(100, 100, 800, 600),
                         wxRect(150, 200, 600, 400));
    frame->Show();
    EXPECT_EQ(map->GetMinSize(), wxSize(30, MapHeight));

    wxBitmap picture(map->GetSize());
    {
        wxMemoryDC dc(picture);
        map->DrawMap(dc);
    }
    EXPECT_EQ(map->GetLastPointer(), fakePointer);
    // The pointer rests: no repaint, the poll goes on.
    map->GetPollTimer().Stop();
    EXPECT_FALSE(map->PollPointer());
    EXPECT_TRUE(map->GetPollTimer().IsRunning());
    fakePointer = wxPoint(100, 100);
    EXPECT_TRUE(map->PollPointer());
    // The window moved: mapped again on the next poll.
    map->SetViewRects(wxRect(0, 0, 1280, 1000), wxRect(0, 0, 1280, 900));
    EXPECT_FALSE(map->GetGeometry().IsMapped());
    EXPECT_TRUE(map->PollPointer());
    EXPECT_TRUE(map->GetGeometry().IsMapped());
    // Mapped (3, 1, 24, 19) like the display itself: pulled in on every side.
    EXPECT_EQ(map->GetGeometry().GetMainRect(), wxRect(4, 2, 22, 17));

    // The drawing: the pointer dot and the window's fill where the map puts
    // them.
    fakePointer = wxPoint(1200, 300);
    {
        wxMemoryDC dc(picture);
        map->DrawMap(dc);
    }
    const wxImage image = picture.ConvertToImage();
    const wxPoint dot = map->GetGeometry().MapPointer(fakePointer, MapHeight);
    EXPECT_EQ(wxColour(image.GetRed(dot.x, dot.y), image.GetGreen(dot.x, dot.y), image.GetBlue(dot.x, dot.y)),
              wxColour(200, 100, 0));
    map->Hide();
    map->GetPollTimer().Stop();
    fakePointer = wxPoint(10, 10);
    EXPECT_FALSE(map->PollPointer());
    EXPECT_FALSE(map->GetPollTimer().IsRunning());
    frame->Destroy();
    SetPointerSource(nullptr);
}

// The ink box of the letter as drawn at the fitted offset, read back here.
wxRect InkAsDrawn(const wxFont& font, const LetterFit& fit, const wxSize& size)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxFont sized(font);
        sized.SetPixelSize(wxSize(0, fit.pixelHeight));
        dc.SetFont(sized);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("H", fit.offset);
    }
    const wxImage image = bitmap.ConvertToImage();
    wxRect ink;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255)
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
    return ink;
}

TEST(LightLetter, NarrowFaceFittedAndCentredAtBothScales)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "light");
    const wxFont font = MakeLightFont(frame->GetFont());
    EXPECT_EQ(font.GetFaceName(), "Liberation Sans Narrow") << "fonts-liberation is in the setup";
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    for (int s : {1, 2})
    {
        SCOPED_TRACE(s);
        const wxSize size(20 * s, 20 * s);
        const LetterFit fit = FitLightLetter(font, size, s);
        EXPECT_LE(fit.ink.width, 12 * s);
        EXPECT_LE(fit.ink.height, 14 * s);
        EXPECT_TRUE(fit.ink.height % 2 == 0 || fit.pixelHeight == 10 * s + 1);
        EXPECT_GT(fit.ink.height, 7 * s) << "the letter is not needlessly small";
        const wxRect drawn = InkAsDrawn(font, fit, size);
        EXPECT_EQ(drawn.GetSize(), fit.ink.GetSize());
        // Centred to the pixel: the margins differ by at most one.
        const int left = drawn.x;
        const int right = size.x - drawn.GetRight() - 1;
        const int top = drawn.y;
        const int bottom = size.y - drawn.GetBottom() - 1;
        EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
        EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
    }
    frame->Destroy();
}

TEST(HotFolderLightStates, ExportErrorStaysUntilClicked)
{
    LoadLanguage("EN", wxS(VLX_RESOURCES_DIR "/lng"));
    const wxColour ready(0, 230, 0);
    const wxColour red(240, 0, 0);
    HotFolderLight light;
    EXPECT_FALSE(light.SetState(0));
    struct Step
    {
        const char* what;
        int state; // -1: a click
        bool changes;
        int shown;
        wxColour colour;
        int text;
    };
    const Step steps[] = {
        {"ready", 1, true, 1, ready, TXT_HOT_READYTIP},
        {"ready again", 1, false, 1, ready, TXT_HOT_READYTIP},
        {"working", 2, true, 2, wxColour(150, 0, 0), TXT_HOT_WORKINGTIP},
        {"click while working", -1, false, 2, wxColour(150, 0, 0), TXT_HOT_WORKINGTIP},
        {"export error", 5, true, 5, red, TXT_HOT_EXPORTERRORTIP},
        {"ready over the error", 1, false, 5, red, TXT_HOT_EXPORTERRORTIP},
        {"error over the error", 4, false, 5, red, TXT_HOT_EXPORTERRORTIP},
        {"acknowledged", -1, true, 1, ready, TXT_HOT_READYTIP},
        {"export error again", 5, true, 5, red, TXT_HOT_EXPORTERRORTIP},
        {"waiting replaces it", 3, true, 3, wxColour(0, 140, 0), TXT_HOT_WAITINGTIP},
        {"settings", 6, true, 6, wxColour(255, 150, 0), TXT_HOT_SETTINGTIP},
        {"error", 4, true, 4, red, TXT_HOT_ERRORTIP},
        {"unknown state keeps the text", 9, true, 9,
         wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), TXT_HOT_ERRORTIP},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.state < 0 ? light.Click() : light.SetState(step.state), step.changes);
        EXPECT_EQ(light.GetState(), step.shown);
        EXPECT_EQ(light.GetColour(), step.colour);
        EXPECT_EQ(light.GetText(), GetText(step.text));
    }

    // The panel takes the colour and the text.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "light");
    RegisterNavigatorPictures();
    auto* panel = new wxHBitmap(frame, LoadNavigatorIcon("IDC_RECT"), wxSize(20, 20));
    HotFolderLight exportError;
    exportError.SetState(5);
    panel->ShowState(exportError);
    EXPECT_EQ(panel->GetLetterColour(), red);
    EXPECT_EQ(panel->GetToolTipText(), GetText(TXT_HOT_EXPORTERRORTIP));
    EXPECT_EQ(panel->GetId(), 7485);
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard());
    // The letter in the light's colour lands inside the panel.
    wxBitmap drawn(20, 20, 24);
    {
        wxMemoryDC dc(drawn);
        panel->Draw(dc);
    }
    const wxImage image = drawn.ConvertToImage();
    int redPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            redPixels += image.GetRed(x, y) == 240 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    EXPECT_GT(redPixels, 20);
    frame->Destroy();
}

} // namespace
