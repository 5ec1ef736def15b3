// The main window with the layout palettes handed over as the plug-in's
// assembly hands them: switching the creep correction on opens its palette
// once, after the command's recompute, and a closed one opens again only
// while the correction is on.

#include "../mainframe/MainFrameFixture.h"

#include "CProstredi.h"
#include "InterfaceUpdates.h"
#include "ResourcePictures.h"
#include "wxVStaticBitmap.h"
#include "wxZarovnani.h"
#include "LayoutPanelCalls.h"
#include "Montaz.h"
#include "SheetPanelUpdates.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"
#include "ScreenCapture.h"

#include <wx/checkbox.h>
#include <wx/image.h>

#include <gtk/gtk.h>

#include <set>

using namespace frame_test;

namespace
{

constexpr int Creep = 3604;

// The share of a picture's pixels that differ from the ground colour left
// of it on the screen.
double DrawnShare(const wxImage& screen, wxRect rect)
{
    if (rect.x < 1 || !wxRect(screen.GetSize()).Contains(rect))
        return -1;
    const int gx = rect.x - 1;
    const int gy = rect.y + rect.height / 2;
    int drawn = 0;
    for (int y = rect.y; y <= rect.GetBottom(); ++y)
        for (int x = rect.x; x <= rect.GetRight(); ++x)
            if (std::abs(screen.GetRed(x, y) - screen.GetRed(gx, gy)) +
                    std::abs(screen.GetGreen(x, y) - screen.GetGreen(gx, gy)) +
                    std::abs(screen.GetBlue(x, y) - screen.GetBlue(gx, gy)) >
                30)
                ++drawn;
    return double(drawn) / (rect.width * rect.height);
}
constexpr int CreepSwitch = 6541;

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

class UsedLayoutPalettesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        InstallLayoutPanelCalls();
        FrameTest::SetUp();
        ForgetSavedLayout();
        OpenFrame();
        // The creep correction belongs to the expert mode.
        frame->GetController()->SetMode(4, false, false, 0);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
        ForgetSavedLayout();
    }

    static int Count(int id)
    {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetId() == id && !window->IsBeingDeleted())
                ++count;
        return count;
    }
    bool Switch(bool on)
    {
        return frame->GetController()->DoImpositionCommand(CreepSwitch, on ? 1 : 0, true, true);
    }
};

TEST_F(UsedLayoutPalettesTest, CreepCorrectionOnOpensItsPaletteOnce)
{
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 0) << "the correction is off";

    ASSERT_TRUE(Switch(true));
    bool on = false;
    ASSERT_TRUE(frame->GetCurrentMontaz()->GetCommandCheck(CreepSwitch, on) && on);
    EXPECT_EQ(Count(Creep), 1);
    // The palette's title box is the window the step looks for.
    auto* title = dynamic_cast<wxCheckBox*>(LookupWindow(CreepSwitch));
    ASSERT_NE(title, nullptr);
    // It shows the correction on at once, not its defaults.
    EXPECT_TRUE(title->IsChecked());
    frame->ShowUsedPalettes();
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 1);

    // Closed while the correction is on, it comes back with the next
    // recompute; closed after the correction went off, it stays closed.
    LookupWindow(Creep)->Close(true);
    ASSERT_TRUE(YieldUntil([] {
        wxTheApp->ProcessIdle();
        return Count(Creep) == 0;
    }));
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 1);
    ASSERT_TRUE(Switch(false));
    LookupWindow(Creep)->Close(true);
    ASSERT_TRUE(YieldUntil([] {
        wxTheApp->ProcessIdle();
        return Count(Creep) == 0;
    }));
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 0);
}

} // namespace

// The sheet palette's alignment selector shows all nine cells, three
// columns of three, inside the palette (its title and the switch under it
// once cut the columns off); the sheet-groups palette holds its drawn
// pictures and shows the one of the signatures.
TEST_F(UsedLayoutPalettesTest, AlignmentCellsAndGroupPicturesShow)
{
    frame->ShowPalette(3101, true, 7, true, wxPoint(-1, -1), false);
    frame->ShowPalette(3105, true, 7, true, wxPoint(-1, -1), false);
    wxWindow* sheet = LookupWindow(3601);
    wxWindow* groups = LookupWindow(3605);
    ASSERT_TRUE(sheet && groups);
    auto* alignment = dynamic_cast<wxZarovnani*>(sheet->FindWindow(6657));
    ASSERT_NE(alignment, nullptr);

    wxVStaticBitmap* signatures = nullptr;
    wxVStaticBitmap* together = nullptr;
    const wxWindowList& children = dynamic_cast<wxWindow*>(LookupWindow(7520))->GetParent()->GetChildren();
    for (wxWindow* child : children)
        if (auto* picture = dynamic_cast<wxVStaticBitmap*>(child))
            (picture->GetId() == 7520 ? together : signatures) = picture;
    ASSERT_TRUE(signatures && together);
    for (const auto& [picture, name] : {std::pair{signatures, "IDC_SIGNATURES"}, std::pair{together, "IDC_TOGETHER"}})
    {
        SCOPED_TRACE(name);
        wxBitmap drawn;
        ASSERT_TRUE(LoadResourcePicture(name, false, drawn)) << "registered";
        EXPECT_EQ(drawn.GetSize(), wxSize(37, 31));
        const wxBitmap shown = picture->GetBitmap();
        ASSERT_TRUE(shown.IsOk());
        EXPECT_EQ(shown.GetSize(), wxSize(37, 31));
    }

    const wxRect area = frame->GetScreenRect().Union(sheet->GetScreenRect()).Union(groups->GetScreenRect());
    auto relative = [&area](wxRect rect) {
        rect.Offset(-area.GetTopLeft());
        return rect;
    };
    wxImage screen;
    ASSERT_TRUE(YieldUntil([&] {
        screen = CaptureScreen(area);
        return screen.IsOk() && signatures->IsShownOnScreen() &&
               DrawnShare(screen, relative(signatures->GetScreenRect())) > 0.1;
    })) << "the signatures' picture is drawn on the screen";

    std::set<int> columns;
    std::set<int> rows;
    const wxRect palette = sheet->GetScreenRect();
    for (int cell = 1; cell <= 9; ++cell)
    {
        SCOPED_TRACE(cell);
        wxWindow* button = alignment->GetCell(cell);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsShownOnScreen());
        const wxRect rect = button->GetScreenRect();
        EXPECT_GT(rect.width, 0);
        EXPECT_TRUE(palette.Contains(rect)) << "inside the palette";
        EXPECT_GT(DrawnShare(screen, relative(rect)), 0.05) << "the radio button is drawn";
        columns.insert(rect.x);
        rows.insert(rect.y);
    }
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_EQ(rows.size(), 3u);
}

namespace
{

// How many pixels of a rectangle on the screen are a picture's ink: the
// dark lines of the layout pictures or the blue of their hint form. A
// button's own frame and face are neither.
int InkPixels(const wxImage& screen, const wxRect& rect)
{
    const wxColour inks[] = {wxColour(40, 40, 40), wxColour(30, 110, 200)};
    int count = 0;
    for (int y = rect.y; y <= rect.GetBottom(); ++y)
        for (int x = rect.x; x <= rect.GetRight(); ++x)
            for (const wxColour& ink : inks)
                if (std::abs(screen.GetRed(x, y) - ink.Red()) + std::abs(screen.GetGreen(x, y) - ink.Green()) +
                        std::abs(screen.GetBlue(x, y) - ink.Blue()) <
                    60)
                {
                    ++count;
                    break;
                }
    return count;
}

} // namespace

// The sheet palette's orientation toggles are as small as their pictures
// and still show them (the theme's frame once left the pictures no room, so
// the buttons were empty).
TEST_F(UsedLayoutPalettesTest, SheetPaletteOrientationButtonsShowTheirPictures)
{
    CProstredi& controller = *frame->GetController();
    controller.SetMode(2, false, false, 0);
    // A manual sheet size: the automatic orientation is offered too (with
    // an automatic size its button is disabled, and GTK dims it further).
    ASSERT_TRUE(controller.DoImpositionCommand(6536, 1, true, true));
    frame->ShowPalette(3101, true, 7, true, wxPoint(-1, -1), false);
    wxWindow* sheet = LookupWindow(3601);
    ASSERT_NE(sheet, nullptr);
    const int toggles[] = {7370, 7371, 7463};
    // The palette may still move while the docks settle: the screen is
    // read where it is now.
    wxImage screen;
    wxRect area;
    auto relative = [&area](wxRect rect) {
        rect.Offset(-area.GetTopLeft());
        return rect;
    };
    auto allDrawn = [&] {
        for (int id : toggles)
            if (InkPixels(screen, relative(sheet->FindWindow(id)->GetScreenRect())) < 10)
                return false;
        return true;
    };
    YieldUntil([&] {
        area = sheet->GetScreenRect();
        screen = CaptureScreen(area);
        return screen.IsOk() && allDrawn();
    });
    ASSERT_TRUE(screen.IsOk());
    // A look at the palette for whoever asks for it.
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
        screen.SaveFile(wxString::FromUTF8(folder) + "/sheet-palette.png", wxBITMAP_TYPE_PNG);
    for (int id : toggles)
    {
        SCOPED_TRACE(id);
        auto* toggle = dynamic_cast<wxAnyButton*>(sheet->FindWindow(id));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->IsEnabled());
        EXPECT_EQ(toggle->GetSize(), wxSize(16, 16)) << "the size of the portrait picture";
        EXPECT_TRUE(toggle->IsShownOnScreen());
        const wxRect rect = relative(toggle->GetScreenRect());
        ASSERT_TRUE(wxRect(screen.GetSize()).Contains(rect));
        EXPECT_GE(InkPixels(screen, rect), 10) << "the picture is drawn";
    }
}

// The alignment switch shows in a free layout in the standard and expert
// modes only, and follows the layout going free and back with the
// controls' update.
TEST_F(UsedLayoutPalettesTest, SheetPaletteShowsTheAlignmentSwitchInAFreeLayout)
{
    CProstredi& controller = *frame->GetController();
    Montaz& m = *frame->GetCurrentMontaz();
    for (int mode : {2, 4, 1})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // A palette takes the interface mode when it is built.
        controller.SetMode(mode, false, false, 0);
        m.SetFreeLayout(false, true);
        frame->ShowPalette(3101, true, 7, true, wxPoint(-1, -1), false);
        wxWindow* sheet = LookupWindow(3601);
        ASSERT_NE(sheet, nullptr);
        wxWindow* box = sheet->FindWindow(6563);
        ASSERT_NE(box, nullptr);
        for (bool free : {false, true, false, true})
        {
            SCOPED_TRACE(free ? "free layout" : "grid");
            m.SetFreeLayout(free, true);
            UpdateInterfaceControls(controller, true);
            const bool shown = free && mode != 1;
            EXPECT_EQ(box->IsShownOnScreen(), shown);
            if (shown)
            {
                EXPECT_GT(box->GetSize().y, 0);
                EXPECT_TRUE(sheet->GetScreenRect().Contains(box->GetScreenRect())) << "inside the palette";
            }
        }
        sheet->Close(true);
        ASSERT_TRUE(YieldUntil([] {
            wxTheApp->ProcessIdle();
            return LookupWindow(3601) == nullptr;
        }));
    }
}
