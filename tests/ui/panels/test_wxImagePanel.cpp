/*
 * Builds picture panels from solid squares that differ only in their shade of red, drives them
 * with setters and hand-made mouse events, and reads back which shade is on display. Make supplies
 * a panel with a chosen set of bitmaps, Mouse pushes events through its handler, and Shown turns
 * the red value of one pixel into a name that the tests compare. Frame and holder are created anew
 * for each test, and the panels are children of holder, so destroying the frame also ends the
 * panels a test has not deleted itself.
 */
#include "KitTestApp.h"

#include "wxImagePanel.h"
#include "wxVStaticBitmap.h"

#include <map>
#include <string>

#include <wx/frame.h>
#include <wx/sizer.h>

// A picture panel shows the picture of its state.

namespace
{

wxRBitmap Solid(unsigned char shade)
{
    wxImage image(6, 6);
    image.SetRGB(wxRect(0, 0, 6, 6), shade, 0, 0);
    wxRBitmap bitmap;
    // Assigns just the wxBitmap part, so whatever else wxRBitmap holds keeps the state its default
    // constructor gave it.
    static_cast<wxBitmap&>(bitmap) = wxBitmap(image);
    return bitmap;
}

// The pictures by the shade of red they are painted in.
const std::map<int, std::string> Names = {{10, "normal"},  {20, "selected"}, {30, "selectedHot"},
                                          {40, "hot"},     {50, "disabled"}, {60, "variantA"},
                                          {70, "variantB"}};

class ImagePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "pictures");
        holder = new wxPanel(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        holder->SetSizer(sizer);
        frame->Show();
    }
    void TearDown() override { frame->Destroy(); }

    // The disabled and variant bitmaps stay unset when their flag is false, which lets a test see
    // what the panel falls back to.
    wxImagePanel* Make(bool withDisabled, bool withA, bool withB)
    {
        auto* panel = new wxImagePanel(holder, 6700, Solid(10), "Booklet", 2);
        holder->GetSizer()->Add(panel);
        panel->SetSelectedBitmap(Solid(20));
        panel->SetSelectedHoverBitmap(Solid(30));
        panel->SetHoverBitmap(Solid(40));
        if (withDisabled)
            panel->SetDisabledBitmap(Solid(50));
        if (withA)
            panel->SetVariantABitmap(Solid(60));
        if (withB)
            panel->SetVariantBBitmap(Solid(70));
        return panel;
    }
    // Works only for a panel that has a picture, because GetPicture() is dereferenced unchecked.
    // Pixel (2, 2) lies inside the 6 by 6 square: a red value of 40 gives "hot", and a shade
    // missing from Names gives "?", which matches no expectation.
    static std::string Shown(const wxImagePanel* panel)
    {
        const wxImage image = panel->GetPicture()->GetBitmap().ConvertToImage();
        const auto it = Names.find(image.GetRed(2, 2));
        return it == Names.end() ? "?" : it->second;
    }
    // ProcessEvent runs the handlers before it returns, so the caller can check the picture at
    // once. The button state travels apart from the event type: leaving with the button held is
    // wxEVT_LEAVE_WINDOW with leftDown true.
    static void Mouse(wxWindow* target, wxEventType type, bool leftDown)
    {
        wxMouseEvent e(type);
        e.SetEventObject(target);
        e.m_leftDown = leftDown;
        target->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    wxPanel* holder = nullptr;
};

TEST_F(ImagePanelTest, StateTableGivesThePicture)
{
    struct Case
    {
        const char* state;
        bool value;
        bool hot;
        bool press;
        bool variantA;
        bool variantB;
        bool withA;
        bool withB;
        const char* picture;
    };
    // The variants count only while the value is true. A asked for without its bitmap falls back
    // to "selected"; B without its bitmap takes A's, and with neither the ordinary selected or
    // selectedHot picture returns. A press over the panel gives "selected" whether or not the
    // value was set.
    const Case cases[] = {
        {"plain", false, false, false, false, false, true, true, "normal"},
        {"hot", false, true, false, false, false, true, true, "hot"},
        {"selected", true, false, false, false, false, true, true, "selected"},
        {"selected hot", true, true, false, false, false, true, true, "selectedHot"},
        {"pressed over it", false, true, true, false, false, true, true, "selected"},
        {"selected and pressed over it", true, true, true, false, false, true, true, "selected"},
        {"variant A", true, false, false, true, false, true, true, "variantA"},
        {"variant A hot", true, true, false, true, false, true, true, "variantA"},
        {"variant A unset: selected", true, false, false, true, false, false, true, "selected"},
        {"variant B", true, false, false, false, true, true, true, "variantB"},
        {"variant B taken from A", true, false, false, false, true, true, false, "variantA"},
        {"variant B with neither", true, false, false, false, true, false, false, "selected"},
        {"variant B with neither, hot", true, true, false, false, true, false, false,
         "selectedHot"},
        {"both variants: A wins", true, false, false, true, true, true, true, "variantA"},
        {"variant off the value", false, false, false, true, true, true, true, "normal"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        wxImagePanel* panel = Make(true, c.withA, c.withB);
        panel->SetVariantA(c.variantA);
        panel->SetVariantB(c.variantB);
        panel->SetValue(c.value);
        if (c.hot)
            Mouse(panel, wxEVT_ENTER_WINDOW, false);
        if (c.press)
            Mouse(panel, wxEVT_LEFT_DOWN, true);
        panel->RefreshLook();
        EXPECT_EQ(Shown(panel), c.picture);
        delete panel;
    }
}

TEST_F(ImagePanelTest, PressThenReleaseOutsideRestoresTheNormalPicture)
{
    wxImagePanel* panel = Make(true, false, false);
    Mouse(panel, wxEVT_ENTER_WINDOW, false);
    Mouse(panel, wxEVT_LEFT_DOWN, true);
    EXPECT_EQ(Shown(panel), "selected");
    // Leaving with the button still held drops the pressed look, and the release that follows must
    // not flip the value.
    Mouse(panel, wxEVT_LEAVE_WINDOW, true);
    EXPECT_EQ(Shown(panel), "normal");
    Mouse(panel, wxEVT_LEFT_UP, false);
    EXPECT_EQ(Shown(panel), "normal");
    EXPECT_FALSE(panel->value);
    // Hovering the picture counts as hovering the panel.
    Mouse(panel->GetPicture(), wxEVT_ENTER_WINDOW, false);
    EXPECT_EQ(Shown(panel), "hot");
}

TEST_F(ImagePanelTest, DisabledPictureOrTheLastOneShown)
{
    wxImagePanel* withDisabled = Make(true, false, false);
    withDisabled->SetValue(true);
    // Disabling the parent leaves the panel's own enabled flag alone, so RefreshLook is called to
    // pick up the inherited state. Disabling the panel itself needs no such call.
    holder->Enable(false);
    withDisabled->RefreshLook();
    EXPECT_EQ(Shown(withDisabled), "disabled");
    holder->Enable(true);
    withDisabled->Enable(false);
    EXPECT_EQ(Shown(withDisabled), "disabled");
    delete withDisabled;

    wxImagePanel* without = Make(false, false, false);
    without->SetValue(true);
    without->Enable(false);
    // With no disabled bitmap the picture freezes at its last look: a value changed while disabled
    // shows only after Enable(true).
    EXPECT_EQ(Shown(without), "selected");
    without->SetValue(false);
    EXPECT_EQ(Shown(without), "selected");
    without->Enable(true);
    EXPECT_EQ(Shown(without), "normal");
}

TEST_F(ImagePanelTest, WithoutAPictureNothingIsShownAndTheSettersOnlyStore)
{
    // An empty bitmap at construction means no picture child is made, and setting other bitmaps
    // later does not create one.
    auto* panel = new wxImagePanel(holder, 6701, wxRBitmap(), "Automatic filling", 1);
    EXPECT_EQ(panel->GetPicture(), nullptr);
    panel->SetSelectedBitmap(Solid(20));
    panel->SetDisabledBitmap(Solid(50));
    panel->SetValue(true);
    panel->Enable(false);
    panel->RefreshLook();
    for (wxWindow* child : panel->GetChildren())
        EXPECT_EQ(dynamic_cast<wxVStaticBitmap*>(child), nullptr);
    // The picture comes first in the row, before the check box.
    auto* pictured = new wxImagePanel(holder, 6702, Solid(10), "Booklet", 1);
    EXPECT_EQ(pictured->GetSizer()->GetItem(static_cast<size_t>(0))->GetWindow(),
              pictured->GetPicture());
    // The row keeps at least 4 pixels of height beyond the picture's best size.
    EXPECT_GE(pictured->GetMinSize().y, pictured->GetPicture()->GetBestSize().y + 4);
}

} // namespace
