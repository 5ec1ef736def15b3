// The appearance palette's pictures: every name the palette asks for is
// drawn at its size; the states of one picture differ from each other and
// no two pictures look alike; the greyed forms keep the shape without the
// colour; the palette's buttons hold them and show them on the screen.

#include "MainFrameFixture.h"

#include "AppearancePictures.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "ResourcePictures.h"
#include "ScreenCapture.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxImagePanel.h"
#include "wxTPanel.h"
#include "wxVStaticBitmap.h"

#include <gtk/gtk.h>

#include <wx/brush.h>
#include <wx/filename.h>
#include <wx/graphics.h>

#include <cstdlib>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace frame_test;

namespace
{

const wxSize Wide(32, 24);
const wxSize Small(16, 16);

// The pictures of one drawing, as the palette names them; the first is the
// plain one.
struct Family
{
    const char* what;
    wxSize size;
    std::vector<const char*> names;
};

const std::vector<Family>& Families()
{
    static const std::vector<Family> families = {
        {"one side", Wide, {"IDB_ONESIDE1", "IDB_ONESIDES", "IDB_ONESIDSH", "IDB_ONESIDEH"}},
        {"two sides", Wide, {"IDB_TWOSIDES1", "IDB_TWOSIDESS", "IDB_TWOSIDSH", "IDB_TWOSIDESH"}},
        {"n-up", Wide, {"IDB_NUP1", "IDB_NUPS", "IDB_NUPSH", "IDB_NUPH"}},
        {"booklet",
         Wide,
         {"IDB_BOOKLET1", "IDB_BOOKLETS", "IDB_BOOKLETSH", "IDB_BOOKLETH", "IDB_BOOKLETE", "IDB_BOOKLETF"}},
        {"calendar", Wide, {"IDB_CALEND", "IDB_CALENDS", "IDB_CALENDSH", "IDB_CALENDH"}},
        {"cut stack", Wide, {"IDB_CUTSTACK1", "IDB_CUTSTACKS", "IDB_CUTSTACKSH", "IDB_CUTSTACKH"}},
        {"automatic size", Wide, {"IDB_AUTO1", "IDB_AUTO1S", "IDB_AUTO1H"}},
        {"automatic filling", Wide, {"IDB_AUTOFIL1", "IDB_AUTOFILS", "IDB_AUTOFILH", "IDB_AUTOFILD"}},
        {"binding", Wide, {"IDB_LOCK1", "IDB_LOCKS", "IDB_LOCKH", "IDB_LOCKD"}},
        {"more sheets", Wide, {"IDB_VICEARCHU1", "IDB_VICEARCHUS", "IDB_VICEARCHUH"}},
        {"crop pages", Wide, {"IDB_CROPPAGEOFF", "IDB_CROPPAGEON"}},
        {"automatic cutter", Small, {"IDB_AUTOCUT", "IDB_AUTOCUTSEL", "IDB_AUTOCUTHOV", "IDB_AUTOCUTDIS"}},
        {"add a position", Small, {"IDB_CMNEW", "IDB_CMNEWD"}},
        {"delete positions", Small, {"IDB_DELETE", "IDB_DELETED", "IDB_DELETEDIS"}},
    };
    return families;
}

const std::set<std::string> Greyed = {"IDB_AUTOFILD", "IDB_LOCKD", "IDB_AUTOCUTDIS", "IDB_CMNEWD", "IDB_DELETEDIS"};

wxImage Load(const char* name, bool twice = false)
{
    wxBitmap bitmap;
    if (!LoadResourcePicture(name, twice, bitmap))
        return wxImage();
    return bitmap.ConvertToImage();
}

// A pixel as it shows over a white ground.
wxColour OverWhite(const wxImage& image, int x, int y)
{
    const int alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
    auto mix = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
    return wxColour(mix(image.GetRed(x, y)), mix(image.GetGreen(x, y)), mix(image.GetBlue(x, y)));
}

int Distance(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// The share of pixels (0 to 1) that two pictures of one size show
// noticeably differently over a white ground.
double ShareDifferent(const wxImage& a, const wxImage& b)
{
    int different = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (Distance(OverWhite(a, x, y), OverWhite(b, x, y)) > 30)
                ++different;
    return double(different) / (a.GetWidth() * a.GetHeight());
}

// The share of pixels that are not white over a white ground.
double ShareDrawn(const wxImage& image)
{
    wxImage white(image.GetWidth(), image.GetHeight());
    white.SetRGB(wxRect(image.GetSize()), 255, 255, 255);
    return ShareDifferent(image, white);
}

class AppearancePicturesTest : public FrameTest
{
public:
    static void SetUpTestSuite()
    {
        // "IDB_DELETE" is a picture file; the rest are drawn.
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        RegisterAppearancePictures();
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }
    void SetUp() override
    {
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ForgetSavedLayout();
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return wxID_OK; };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        const wxString lastState = frame ? frame->GetController()->GetLastStatePath() : wxString();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        ForgetSavedLayout();
        SetGuiThreadId(std::thread::id());
    }
    static void ForgetSavedLayout()
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Tools");
        config.DeleteGroup("/Panels");
    }
};

} // namespace

TEST_F(AppearancePicturesTest, EveryPictureThePaletteAsksForIsDrawnAtItsSizeAndTwice)
{
    for (const Family& family : Families())
        for (const char* name : family.names)
        {
            SCOPED_TRACE(name);
            const wxImage normal = Load(name);
            ASSERT_TRUE(normal.IsOk());
            EXPECT_EQ(normal.GetSize(), family.size);
            // A drawing, not a speck: the smallest of them (a sheet and its
            // page) covers more than a tenth of its picture.
            EXPECT_GT(ShareDrawn(normal), 0.1);
            const wxImage twice = Load(name, true);
            ASSERT_TRUE(twice.IsOk());
            EXPECT_EQ(twice.GetSize(), family.size * 2);
            EXPECT_GT(ShareDrawn(twice), 0.1);
        }
}

// Each state of a picture can be told from the others, and each picture from
// every other picture of its size.
TEST_F(AppearancePicturesTest, StatesDifferAndNoTwoPicturesLookAlike)
{
    for (const Family& family : Families())
        for (std::size_t i = 0; i < family.names.size(); ++i)
            for (std::size_t j = i + 1; j < family.names.size(); ++j)
                EXPECT_GT(ShareDifferent(Load(family.names[i]), Load(family.names[j])), 0.02)
                    << family.names[i] << " and " << family.names[j];

    const std::vector<Family>& families = Families();
    for (std::size_t i = 0; i < families.size(); ++i)
        for (std::size_t j = i + 1; j < families.size(); ++j)
        {
            if (families[i].size != families[j].size)
                continue;
            EXPECT_GT(ShareDifferent(Load(families[i].names[0]), Load(families[j].names[0])), 0.1)
                << families[i].what << " and " << families[j].what;
        }
}

// A greyed picture is its plain picture faded as the toolkit fades a
// disabled control's picture: the same shape, each pixel lighter and with
// less than half its colour.
TEST_F(AppearancePicturesTest, GreyedFormsKeepTheShapeFaded)
{
    auto spread = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}); };
    for (const Family& family : Families())
        for (const char* name : family.names)
        {
            if (!Greyed.count(name))
                continue;
            SCOPED_TRACE(name);
            const wxImage plain = Load(family.names[0]);
            const wxImage greyed = Load(name);
            ASSERT_TRUE(greyed.IsOk());
            ASSERT_TRUE(plain.HasAlpha() && greyed.HasAlpha());
            int covered = 0, sameCover = 0, unfaded = 0, coloured = 0;
            for (int y = 0; y < plain.GetHeight(); ++y)
                for (int x = 0; x < plain.GetWidth(); ++x)
                {
                    if (plain.GetAlpha(x, y) == 0)
                        continue;
                    ++covered;
                    if (std::abs(plain.GetAlpha(x, y) - greyed.GetAlpha(x, y)) <= 8)
                        ++sameCover;
                    // Colours of faint pixels are too rough to compare.
                    if (plain.GetAlpha(x, y) < 128)
                        continue;
                    const int plainSpread = spread(plain.GetRed(x, y), plain.GetGreen(x, y), plain.GetBlue(x, y));
                    if (plainSpread > 40)
                        ++coloured;
                    const bool lighter = greyed.GetRed(x, y) + 3 >= plain.GetRed(x, y) &&
                                         greyed.GetGreen(x, y) + 3 >= plain.GetGreen(x, y) &&
                                         greyed.GetBlue(x, y) + 3 >= plain.GetBlue(x, y);
                    const int greyedSpread =
                        spread(greyed.GetRed(x, y), greyed.GetGreen(x, y), greyed.GetBlue(x, y));
                    if (!lighter || greyedSpread > plainSpread / 2 + 3)
                        ++unfaded;
                }
            ASSERT_GT(covered, 0);
            EXPECT_GT(coloured, 0) << "the plain picture has colour to lose";
            EXPECT_EQ(sameCover, covered);
            EXPECT_EQ(unfaded, 0);
        }
}

// The palette's buttons hold the pictures of their states, and the palette
// shows them: a button's picture area on the screen is not bare ground.
TEST_F(AppearancePicturesTest, ThePalettesButtonsShowTheirPictures)
{
    // Stand-ins under the palette's names: the palette enters its own
    // pictures when it builds, whatever entered them before.
    const wxImage standIn = [] {
        wxImage image(Wide.x, Wide.y);
        image.SetRGB(wxRect(Wide), 255, 0, 255);
        return image;
    }();
    for (const Family& family : Families())
        for (const char* name : family.names)
            if (family.size == Wide)
                RegisterDrawnPicture(name, Wide, [](wxGraphicsContext& gc, double scale) {
                    gc.SetBrush(wxBrush(wxColour(255, 0, 255)));
                    gc.DrawRectangle(0, 0, Wide.x * scale, Wide.y * scale);
                });
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    controller.SetMode(4, false, false, 0);
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3608));
    ASSERT_NE(palette, nullptr);

    const struct
    {
        int id;
        const char* plain;
        const char* selected;
    } buttons[] = {{6644, "IDB_ONESIDE1", "IDB_ONESIDSH"},  {6645, "IDB_TWOSIDES1", "IDB_TWOSIDSH"},
                   {6646, "IDB_NUP1", "IDB_NUPSH"},         {6647, "IDB_BOOKLET1", "IDB_BOOKLETSH"},
                   {6653, "IDB_CALEND", "IDB_CALENDSH"},     {6648, "IDB_CUTSTACK1", "IDB_CUTSTACKSH"},
                   {6649, "IDB_AUTO1", "IDB_AUTO1S"},       {6650, "IDB_AUTOFIL1", "IDB_AUTOFILS"},
                   {6651, "IDB_LOCK1", "IDB_LOCKS"},        {6652, "IDB_VICEARCHU1", "IDB_VICEARCHUS"},
                   {6654, "IDB_CROPPAGEOFF", "IDB_CROPPAGEON"}};
    std::vector<wxImagePanel*> panels;
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.id);
        auto* panel = dynamic_cast<wxImagePanel*>(LookupWindow(button.id));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->GetPicture(), nullptr);
        panels.push_back(panel);
        // The state's picture reaches the button: off shows the plain one,
        // on the selected one.
        for (const bool on : {false, true})
        {
            panel->SetValue(on);
            panel->RefreshLook();
            const wxBitmap shown = panel->GetPicture()->GetBitmap();
            ASSERT_TRUE(shown.IsOk());
            EXPECT_EQ(shown.GetSize(), Wide);
            EXPECT_LT(ShareDifferent(shown.ConvertToImage(), Load(on ? button.selected : button.plain)), 0.01)
                << (on ? "on" : "off");
            EXPECT_GT(ShareDifferent(shown.ConvertToImage(), standIn), 0.5) << (on ? "on" : "off");
        }
        panel->SetValue(false);
        panel->RefreshLook();
    }
    auto* add = dynamic_cast<wxBitmapButton*>(LookupWindow(6744));
    auto* remove = dynamic_cast<wxBitmapButton*>(LookupWindow(6745));
    ASSERT_TRUE(add && remove);
    for (wxBitmapButton* button : {add, remove})
    {
        EXPECT_EQ(button->GetBitmapLabel().GetSize(), Small) << button->GetId();
        EXPECT_EQ(button->GetBitmapDisabled().GetSize(), Small) << button->GetId();
    }
    auto* cutter = dynamic_cast<wxStaticBitmap*>(LookupWindow(7530));
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->GetBitmap().GetSize(), Small);

    // Read back from the screen, once the X server has drawn the buttons the
    // normal size state shows: a picture's area is not bare ground (what the
    // button shows just left of its picture).
    const std::set<int> normalSize = {6644, 6645, 6646, 6647, 6653, 6648};
    const wxRect area = frame->GetScreenRect();
    auto drawnShare = [&area](const wxImage& screen, wxImagePanel& panel) {
        wxRect rect = panel.GetPicture()->GetScreenRect();
        rect.Offset(-area.GetTopLeft());
        if (rect.x < 1 || !wxRect(screen.GetSize()).Contains(rect))
            return -1.0;
        const wxColour ground(screen.GetRed(rect.x - 1, rect.y), screen.GetGreen(rect.x - 1, rect.y),
                              screen.GetBlue(rect.x - 1, rect.y));
        int drawn = 0;
        for (int y = rect.y; y <= rect.GetBottom(); ++y)
            for (int x = rect.x; x <= rect.GetRight(); ++x)
                if (Distance(wxColour(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)), ground) >
                    30)
                    ++drawn;
        return double(drawn) / (rect.width * rect.height);
    };
    auto allDrawn = [&](const wxImage& screen) {
        for (wxImagePanel* panel : panels)
            if (normalSize.count(panel->GetId()) && drawnShare(screen, *panel) <= 0.1)
                return false;
        return true;
    };
    palette->Refresh();
    palette->Update();
    wxImage screen;
    YieldUntil([&] {
        screen = CaptureScreen(area);
        return screen.IsOk() && allDrawn(screen);
    });
    ASSERT_TRUE(screen.IsOk());
    // A look at the palette for whoever asks for it.
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
    {
        wxRect shown = palette->GetScreenRect();
        shown.Offset(-area.GetTopLeft());
        screen.GetSubImage(shown.Intersect(wxRect(screen.GetSize())))
            .SaveFile(wxFileName(wxString::FromUTF8(folder), "appearance-palette.png").GetFullPath(),
                      wxBITMAP_TYPE_PNG);
    }
    for (wxImagePanel* panel : panels)
    {
        if (!normalSize.count(panel->GetId()))
            continue;
        EXPECT_TRUE(panel->GetPicture()->IsShownOnScreen()) << panel->GetId();
        EXPECT_GT(drawnShare(screen, *panel), 0.1) << panel->GetId();
    }
}
