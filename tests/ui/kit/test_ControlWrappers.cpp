/*
 * Checks the kit's wrapped controls in two ways. The fixture tests build controls on a frame that
 * is not shown, then compare what LookupWindow, the focus queries, event handling and the combo
 * box's quick accessors report with the expected state. The on-screen tests show a frame of their
 * own and let YieldUntil repeat a capture and a pixel count until the picture is right, so drawing
 * may take several rounds. State set before showing, such as colours, values and icon-theme
 * pictures, is what those captures judge.
 */
#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "GtkScreen.h"
#include "ScreenCapture.h"
#include "YieldUntil.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

// The kit's controls enter the register as their kind says and leave it when
// they are destroyed.

namespace
{

// Gives each test a fresh frame as parent. Controls a test does not delete belong to their parent
// window and go with the frame in TearDown.
class ControlWrappersTest : public ::testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "controls"); }
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
};

TEST_F(ControlWrappersTest, ControlsRegisterAsAskedAndLeaveTheRegisterWhenDestroyed)
{
    using Make = std::function<wxWindow*(wxWindow * parent, int id, bool registerId)>;
    // The lambdas in the table capture p and s by reference, so both must outlive the table.
    const wxPoint p = wxDefaultPosition;
    const wxSize s = wxDefaultSize;
    struct Case
    {
        const char* kind;
        bool always; // registers whatever registerId says
        Make make;
    };
    // Entries marked true ignore the third argument, because their constructors are called without
    // a register flag. The others hand it on as the last constructor argument.
    const Case cases[] = {
        {"panel", true, [&](wxWindow* w, int id, bool) { return new wxNFPanel(w, id); }},
        {"static text", true,
         [&](wxWindow* w, int id, bool) { return new wxVStaticText(w, id, "label"); }},
        {"static line", true, [&](wxWindow* w, int id, bool) { return new wxVStaticLine(w, id); }},
        {"text", false,
         [&](wxWindow* w, int id, bool r) { return new wxVTextCtrl(w, id, "", p, s, 0, r); }},
        {"in-place text", true,
         [&](wxWindow* w, int id, bool) { return new wxVITextCtrl(w, id, ""); }},
        {"combo box", false,
         [&](wxWindow* w, int id, bool r)
         { return new wxVComboBox(w, id, "", p, s, wxArrayString(), 0, r); }},
        {"check box", false,
         [&](wxWindow* w, int id, bool r) { return new wxVCheckBox(w, id, "c", p, s, 0, r); }},
        {"button", false,
         [&](wxWindow* w, int id, bool r) { return new wxVButton(w, id, "b", p, s, 0, r); }},
        {"radio", false,
         [&](wxWindow* w, int id, bool r) { return new wxVRadioButton(w, id, "r", p, s, 0, r); }},
        {"choice", false,
         [&](wxWindow* w, int id, bool r)
         { return new wxVChoice(w, id, p, s, wxArrayString(), 0, r); }},
        {"bitmap button", false,
         [&](wxWindow* w, int id, bool r)
         { return new wxVBitmapButton(w, id, wxBitmap(8, 8), p, s, 0, false, r); }},
        {"toggle", true,
         [&](wxWindow* w, int id, bool) { return new wxVToggleButton(w, id, "t"); }},
        {"bitmap toggle", false,
         [&](wxWindow* w, int id, bool r)
         { return new wxVBitmapToggleButton(w, id, wxBitmap(8, 8), p, s, 0, r); }},
        {"colour picker", true,
         [&](wxWindow* w, int id, bool) { return new wxVColourPickerCtrl(w, id); }},
        {"animation", true, [&](wxWindow* w, int id, bool) { return new wxVAnimationCtrl(w, id); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        for (const int id : {6200, 12000})
        {
            // Each kind is built four times here: two ids, each with the flag on and off. The id
            // is free again after every pass because the control is deleted within it.
            for (const bool registerId : {true, false})
            {
                wxWindow* control = c.make(frame, id, registerId);
                // With registerId false, a "button" must give nullptr while a "panel" must still
                // be found, since its always flag is set.
                EXPECT_EQ(LookupWindow(id), (c.always || registerId) ? control : nullptr)
                    << id << registerId;
                // Deleting directly runs the destructor at once, so the lookup that follows
                // already sees the register without this control.
                delete control;
                EXPECT_EQ(LookupWindow(id), nullptr);
            }
        }
        // Toolkit-chosen and dialog ids stay out of the register.
        for (const int id : {static_cast<int>(wxID_ANY), static_cast<int>(wxID_OK)})
        {
            // The flag is true here, so an empty lookup comes from the id and not from a control
            // that was told to stay out.
            wxWindow* control = c.make(frame, id, true);
            EXPECT_EQ(LookupWindow(wxID_OK), nullptr);
            delete control;
        }
    }
}

TEST_F(ControlWrappersTest, AnUnregisteredControlLeavesTheEntryOfItsId)
{
    auto* registered = new wxVButton(frame, 6300, "b", wxDefaultPosition, wxDefaultSize, 0, true);
    auto* other = new wxVButton(frame, 6300, "c", wxDefaultPosition, wxDefaultSize, 0, false);
    // Both buttons carry id 6300, but only the first is registered. Removal therefore has to
    // compare the window as well as the id: clearing by id alone would drop the entry of a button
    // that still lives.
    delete other;
    EXPECT_EQ(LookupWindow(6300), registered);
    delete registered;
}

TEST_F(ControlWrappersTest, APanelTakesTheKeyboardFocusOnlyThroughAChildThatCanHaveItNow)
{
    auto* panel = new wxNFPanel(frame, 6400);
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard()) << "no child";
    auto* button = new wxVButton(panel, 6401, "b", wxDefaultPosition, wxDefaultSize, 0, true);
    // The frame itself is not shown at this point, so the answer depends on the button's own shown
    // and enabled state, not on whether it can be seen on the screen.
    EXPECT_TRUE(panel->AcceptsFocusFromKeyboard());
    button->Hide();
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard()) << "hidden child";
    button->Show();
    button->Disable();
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard()) << "disabled child";
    // Enabled again but hidden, the button stays ruled out, which leaves the label added next as
    // the only visible child.
    button->Enable();
    button->Hide();
    new wxVStaticText(panel, 6402, "label");
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard()) << "a label takes no focus";
}

TEST_F(ControlWrappersTest, BitmapButtonsRefuseTheFocusAsBuilt)
{
    // The last two arguments are the focus refusal and the register flag, in that order. This
    // button and the next differ in the first of them.
    auto* noFocus = new wxVBitmapButton(frame, 6500, wxBitmap(8, 8), wxDefaultPosition,
                                        wxDefaultSize, 0, true, true);
    auto* focus = new wxVBitmapButton(frame, 6501, wxBitmap(8, 8), wxDefaultPosition, wxDefaultSize,
                                      0, false, true);
    // The toggle has no refusal argument: it turns down keyboard focus only, so the two queries
    // give different answers for it.
    auto* toggle = new wxVBitmapToggleButton(frame, 6502, wxBitmap(8, 8), wxDefaultPosition,
                                             wxDefaultSize, 0, true);
    EXPECT_FALSE(noFocus->AcceptsFocus());
    EXPECT_FALSE(noFocus->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(focus->AcceptsFocus());
    EXPECT_TRUE(focus->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(toggle->AcceptsFocus()) << "a click still focuses it";
    EXPECT_FALSE(toggle->AcceptsFocusFromKeyboard());
}

TEST_F(ControlWrappersTest, RightButtonPressesStopAtTextFields)
{
    auto* text = new wxVTextCtrl(frame, 6600, "", wxDefaultPosition, wxDefaultSize, 0, true);
    auto* combo = new wxVComboBox(frame, 6601, "", wxDefaultPosition, wxDefaultSize,
                                  wxArrayString(), 0, true);
    for (wxWindow* field : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(combo)})
    {
        // The event is built by hand and sent straight to the field's handlers, so no native input
        // is involved. Mouse events do not propagate to parent windows, and a handler that called
        // Skip would leave the skipped flag set.
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.SetEventObject(field);
        EXPECT_TRUE(field->ProcessWindowEvent(press)) << "handled by the field itself";
        EXPECT_FALSE(press.GetSkipped()) << "not passed on to the native field";
    }
}

} // namespace

// The entry count and client objects read without walking GTK's list agree
// with the toolkit's own answers after every kind of change to the list.
TEST_F(ControlWrappersTest, TheComboBoxsQuickCountAndObjectsFollowEveryChangeOfTheList)
{
    // Client objects belong to the list, which frees them on Delete and Clear. The test therefore
    // never deletes a Tag, and must not use one after its entry is gone.
    struct Tag : wxClientData
    {
        explicit Tag(int value) : value(value) {}
        int value;
    };
    wxArrayString initial;
    initial.Add("A5");
    initial.Add("A4");
    auto* combo = new wxVComboBox(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, initial, 0, false);
    // Compares the quick accessors with the toolkit's for every entry and for one index past the
    // end. A failed ASSERT leaves only this lambda, so the steps after the call still run.
    auto agree = [combo](const char* step)
    {
        ASSERT_EQ(combo->EntryCount(), combo->GetCount()) << step;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
        {
            // GetClientObject may only be asked when the list holds client objects, so a list of
            // plain strings expects null for each entry.
            wxClientData* expected = combo->HasClientObjectData() ? combo->GetClientObject(i) : nullptr;
            EXPECT_EQ(combo->EntryObject(i), expected) << step << " entry " << i;
        }
        EXPECT_EQ(combo->EntryObject(combo->GetCount()), nullptr) << step << " past the end";
    };
    agree("built with two entries, no objects");
    combo->Clear();
    agree("cleared");
    combo->Append("SRA3", new Tag(1));
    combo->Append("SRA4", new Tag(2));
    agree("two with objects");
    // The list becomes B2, SRA3, SRA4 with the values 3, 1, 2, which is why index 2 must now give
    // 2.
    combo->Insert("B2", 0, new Tag(3));
    agree("one inserted first");
    ASSERT_EQ(combo->GetString(0), "B2");
    EXPECT_EQ(static_cast<Tag*>(combo->EntryObject(0))->value, 3);
    EXPECT_EQ(static_cast<Tag*>(combo->EntryObject(2))->value, 2);
    // This removes SRA3 with its object. SRA4 moves from index 2 to 1 and must bring its value 2
    // along.
    combo->Delete(1);
    agree("the middle one deleted");
    EXPECT_EQ(static_cast<Tag*>(combo->EntryObject(1))->value, 2);
    combo->Clear();
    agree("cleared again");
}

// A toggle button as small as its picture shows the whole picture: the
// theme's frame once took the room and GTK drew no picture at all. A button
// with room for its frame keeps it.
TEST(ToggleButtonOnScreen, AButtonAsSmallAsItsPictureShowsTheWholePicture)
{
    const wxColour red(220, 30, 30);
    wxBitmap picture(16, 16, 24);
    {
        // The inner scope ends the DC's hold on the bitmap before the buttons take it.
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(red));
        dc.Clear();
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggles", wxPoint(40, 40), wxSize(200, 100));
    // Exactly the picture's size, so any room given to a frame would cost picture pixels. The
    // second button, at 60 by 40, has 44 by 24 to spare.
    auto* small = new wxVBitmapToggleButton(frame, 6502, picture, wxPoint(10, 10), wxSize(16, 16), 0, false);
    auto* roomy = new wxVBitmapToggleButton(frame, 6503, picture, wxPoint(60, 10), wxSize(60, 40), 0, false);
    EXPECT_FALSE(FitButtonFrame(roomy, roomy->GetSize(), picture.GetSize())) << "room enough: the frame stays";
    frame->Show();
    // The red pixels inside the small button as the screen shows them.
    auto redPixels = [&] {
        // Waits until the display server has handled the drawing requests sent so far. The read
        // below takes the root window, that is, what the screen shows and not the widget's own
        // idea of it.
        gdk_display_sync(gdk_display_get_default());
        const wxRect rect = small->GetScreenRect();
        GdkPixbuf* pixbuf =
            gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
        // A failed read counts as no red pixels, so the polling simply goes on.
        if (!pixbuf)
            return 0;
        int count = 0;
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        // Rows may be padded, so the step from one row to the next is the stride and not width
        // times channels.
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
            {
                const guchar* p = pixels + y * stride + x * channels;
                // The three channel differences are summed: (225, 35, 30) is off by 10 and counts,
                // (220, 30, 60) is off by 30 and does not.
                if (std::abs(p[0] - red.Red()) + std::abs(p[1] - red.Green()) + std::abs(p[2] - red.Blue()) < 30)
                    ++count;
            }
        g_object_unref(pixbuf);
        return count;
    };
    int shown = 0;
    // The last count is kept outside the lambda, so the checks below can report it even when the
    // full 256 is never reached.
    YieldUntil([&] {
        shown = redPixels();
        return shown == 16 * 16;
    });
    // Had the button grown beyond its picture, all 256 pixels could show without the tight case
    // being tested.
    EXPECT_EQ(small->GetSize(), wxSize(16, 16));
    EXPECT_EQ(shown, 16 * 16) << "every pixel of the picture";
    frame->Destroy();
}

// The pixels light in every channel: a tick or dot's own, smoothed edges
// included, on a checked box's blue and on a dark frame.
static int LightPixels(const wxImage& image)
{
    int count = 0;
    // The smallest channel decides: white passes, while a strong blue such as (50, 120, 220) fails
    // on its red of 50.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) >= 180)
                ++count;
    return count;
}

// Whether the screen shows the test's dark frame yet, and not what an
// earlier window left there: its corner away from the boxes is its colour.
static bool DarkFrameOnScreen(const wxImage& shot)
{
    // The size limit keeps the sample point, 10 pixels in from the right and bottom edges, inside
    // the image.
    if (!shot.IsOk() || shot.GetWidth() < 20 || shot.GetHeight() < 20)
        return false;
    const int x = shot.GetWidth() - 10;
    const int y = shot.GetHeight() - 10;
    // An exact match with the (60, 60, 60) that the tests set as their frame's background.
    return shot.GetRed(x, y) == 60 && shot.GetGreen(x, y) == 60 && shot.GetBlue(x, y) == 60;
}

// A checked box given the icon theme's tick still shows a tick on the
// checked box's colour, about as much of one as the theme's own.
TEST(CheckBoxOnScreen, TheIconThemesTickShowsOnACheckedBox)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ticks", wxPoint(40, 40), wxSize(200, 100));
    // Dark, so that only the tick is light.
    frame->SetBackgroundColour(wxColour(60, 60, 60));
    auto* own = new wxCheckBox(frame, wxID_ANY, " ", wxPoint(10, 10));
    auto* icon = new wxCheckBox(frame, wxID_ANY, " ", wxPoint(60, 10));
    ASSERT_TRUE(UseIconThemeTick(icon));
    EXPECT_FALSE(UseIconThemeTick(nullptr));
    own->SetValue(true);
    icon->SetValue(true);
    frame->Show();
    int ownTick = 0;
    int iconTick = 0;
    wxImage shot;
    // Both ticks must be drawn in the same round. With 20 light pixels in the theme's tick, the
    // icon theme's may have 10 to 40. The lower bound of more than 4 keeps two empty boxes from
    // passing.
    const bool drawn = YieldUntil([&] {
        shot = CaptureScreen(wxRect(frame->GetScreenPosition(), frame->GetSize()));
        ownTick = LightPixels(CaptureScreen(own->GetScreenRect()));
        iconTick = LightPixels(CaptureScreen(icon->GetScreenRect()));
        return DarkFrameOnScreen(shot) && ownTick > 4 && iconTick * 2 >= ownTick && iconTick <= ownTick * 2;
    });
    // Saves the last capture when the variable names a folder. This comes before the check, so a
    // failed run leaves its picture too.
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
    {
        // Saving as PNG needs a registered handler. wxImage takes ownership of the new one, and
        // the lookup avoids adding a second.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(wxString::FromUTF8(folder) + "/icon-theme-tick.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_TRUE(drawn) << "the theme's tick " << ownTick << " light pixels, the icon theme's " << iconTick;
    frame->Destroy();
}

// A chosen radio button given the icon theme's dot still shows a dot on the
// chosen button's colour, about as large as the theme's own.
TEST(CheckBoxOnScreen, TheIconThemesDotShowsOnAChosenRadioButton)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "dots", wxPoint(40, 40), wxSize(200, 100));
    // Dark, so that only the dot is light.
    frame->SetBackgroundColour(wxColour(60, 60, 60));
    // Each button starts a group of its own. In a shared group, choosing the second would clear
    // the first and only one dot would show.
    auto* own = new wxRadioButton(frame, wxID_ANY, " ", wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
    auto* icon = new wxRadioButton(frame, wxID_ANY, " ", wxPoint(60, 10), wxDefaultSize, wxRB_GROUP);
    ASSERT_TRUE(UseIconThemeTick(icon));
    own->SetValue(true);
    icon->SetValue(true);
    frame->Show();
    int ownDot = 0;
    int iconDot = 0;
    wxImage shot;
    const bool drawn = YieldUntil([&] {
        shot = CaptureScreen(wxRect(frame->GetScreenPosition(), frame->GetSize()));
        ownDot = LightPixels(CaptureScreen(own->GetScreenRect()));
        iconDot = LightPixels(CaptureScreen(icon->GetScreenRect()));
        // A narrower range than for the tick: from two thirds to one and a half times, so 30 light
        // pixels allow 20 to 45.
        return DarkFrameOnScreen(shot) && ownDot > 4 && iconDot * 3 >= ownDot * 2 && iconDot * 2 <= ownDot * 3;
    });
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(wxString::FromUTF8(folder) + "/icon-theme-dot.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_TRUE(drawn) << "the theme's dot " << ownDot << " light pixels, the icon theme's " << iconDot;
    frame->Destroy();
}

// Boxes and radio buttons made inside a container given the icon theme's
// pictures draw exactly as those given them one by one, and differ from the
// theme's own.
TEST(CheckBoxOnScreen, ControlsMadeInsideAGivenContainerTakeTheIconThemesPictures)
{
    const wxColour dark(60, 60, 60);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "within", wxPoint(40, 40), wxSize(240, 100));
    // Every parent gets the same dark colour, because the captures include the background around
    // the controls and are compared byte by byte.
    frame->SetBackgroundColour(dark);
    auto* plainBox = new wxCheckBox(frame, wxID_ANY, " ", wxPoint(10, 10));
    auto* plainRadio = new wxRadioButton(frame, wxID_ANY, " ", wxPoint(10, 40), wxDefaultSize, wxRB_GROUP);
    auto* ownBox = new wxCheckBox(frame, wxID_ANY, " ", wxPoint(60, 10));
    auto* ownRadio = new wxRadioButton(frame, wxID_ANY, " ", wxPoint(60, 40), wxDefaultSize, wxRB_GROUP);
    ASSERT_TRUE(UseIconThemeTick(ownBox));
    ASSERT_TRUE(UseIconThemeTick(ownRadio));
    auto* container = new wxPanel(frame, wxID_ANY, wxPoint(110, 0), wxSize(100, 80));
    container->SetBackgroundColour(dark);
    // Called while the container is still empty, so the controls made later must pick up the
    // pictures without a call of their own.
    ASSERT_TRUE(UseIconThemeTicksWithin(container));
    EXPECT_FALSE(UseIconThemeTicksWithin(nullptr));
    // One level deeper too.
    auto* inner = new wxPanel(container, wxID_ANY, wxPoint(0, 0), wxSize(100, 80));
    inner->SetBackgroundColour(dark);
    auto* insideBox = new wxCheckBox(inner, wxID_ANY, " ", wxPoint(10, 10));
    auto* insideRadio = new wxRadioButton(inner, wxID_ANY, " ", wxPoint(10, 40), wxDefaultSize, wxRB_GROUP);
    for (wxCheckBox* box : {plainBox, ownBox, insideBox})
        box->SetValue(true);
    for (wxRadioButton* radio : {plainRadio, ownRadio, insideRadio})
        radio->SetValue(true);
    frame->Show();
    // Equal sizes are checked first, since std::equal reads as many bytes from b as a holds, three
    // for each pixel.
    const auto same = [](const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    // Index 0 holds the check box and index 1 the radio button in all three arrays.
    wxImage plain[2];
    wxImage own[2];
    wxImage inside[2];
    const bool drawn = YieldUntil([&] {
        const wxImage shot = CaptureScreen(wxRect(frame->GetScreenPosition(), frame->GetSize()));
        plain[0] = CaptureScreen(plainBox->GetScreenRect());
        plain[1] = CaptureScreen(plainRadio->GetScreenRect());
        own[0] = CaptureScreen(ownBox->GetScreenRect());
        own[1] = CaptureScreen(ownRadio->GetScreenRect());
        inside[0] = CaptureScreen(insideBox->GetScreenRect());
        inside[1] = CaptureScreen(insideRadio->GetScreenRect());
        // The light pixel counts make sure that a tick and a dot are really there, since two blank
        // captures would also be equal.
        return DarkFrameOnScreen(shot) && LightPixels(own[0]) > 4 && LightPixels(own[1]) > 4 &&
               same(own[0], inside[0]) && same(own[1], inside[1]);
    });
    EXPECT_TRUE(drawn) << "the boxes inside the container draw as the ones given the pictures themselves";
    // Without these two checks the test would also pass if the icon theme's pictures had no
    // effect, as all the controls would then look alike.
    EXPECT_FALSE(same(plain[0], inside[0])) << "the theme's own tick";
    EXPECT_FALSE(same(plain[1], inside[1])) << "the theme's own dot";
    frame->Destroy();
}
