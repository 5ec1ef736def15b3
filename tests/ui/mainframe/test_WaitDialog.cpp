// The wait dialog and the splash: their sizes against what the font
// measures, the re-centring, and the application's drawn pictures.

#include "KitTestApp.h"

#include "DisplayScale.h"
#include "PredvolbyData.h"
#include "ResourcePictures.h"
#include "Splash.h"
#include "WindowRegistry.h"
#include "wxMoment.h"
#include "wxRBitmap.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

namespace
{

// Fixture for the wait dialog tests. Each test gets a fresh, shown main frame as the dialog's
// parent, and the static helpers turn a dialog into numbers to compare: the width its text needs
// and the centre of its rectangle against the centre of its display. Tests then change the message
// or visibility and measure again, so expectations follow the font and display scale in use
// instead of fixed pixel counts.
class WaitDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy on a top-level window only queues the deletion; the idle pass carries it out, so
        // the frame does not linger into the next test.
        wxTheApp->ProcessIdle();
    }

    // The width the message needs inside the dialog: the text measured in
    // the dialog's font plus the border on both sides.
    static int NeededWidth(wxMoment& dialog, const wxString& text)
    {
        wxClientDC dc(&dialog);
        // The text must be measured in the dialog's own font, or the width would not match what
        // the dialog lays out.
        dc.SetFont(dialog.GetFont());
        return dc.GetTextExtent(text).GetWidth() + 2 * GetHiDpiScaled(wxMoment::BorderPixels);
    }
    static wxPoint Centre(const wxRect& r)
    {
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    static wxPoint ScreenCentre(wxWindow& w)
    {
        // GetFromWindow gives a negative value when the window lies on no display; display 0 then
        // stands in, since the index is unsigned.
        const wxRect area =
            wxDisplay(wxDisplay::GetFromWindow(&w) < 0 ? 0u
                                                       : unsigned(wxDisplay::GetFromWindow(&w)))
                .GetGeometry();
        return Centre(area);
    }
    static void ExpectCentred(wxWindow& w)
    {
        const wxPoint c = Centre(w.GetRect());
        const wxPoint s = ScreenCentre(w);
        // One pixel of slack absorbs the integer halving. On a 1920 wide display a 301 wide dialog
        // placed at 809 has its centre at 809 + 150 = 959, against 960 for the display.
        EXPECT_NEAR(s.x, c.x, 1);
        EXPECT_NEAR(s.y, c.y, 1);
    }

    wxFrame* frame = nullptr;
};

TEST_F(WaitDialogTest, NewDialogIsAtLeastItsMinimumWidthAndCentred)
{
    wxMoment dialog(frame, wxS("Wait"), wxS("Please wait"));
    EXPECT_GE(dialog.GetSize().GetWidth(), GetHiDpiScaled(wxMoment::MinimumWaitWidth));
    EXPECT_LT(NeededWidth(dialog, wxS("Wait")), GetHiDpiScaled(wxMoment::MinimumWaitWidth))
        << "the minimum is what sets it";
    ExpectCentred(dialog);
    EXPECT_EQ(wxMoment::WindowId, dialog.GetId());
    EXPECT_EQ(&dialog, LookupWindow(wxMoment::WindowId));
    // The mask keeps four style bits, so equality with wxCAPTION alone also proves that the system
    // menu, close box and resize border are absent.
    EXPECT_EQ(long(wxCAPTION), dialog.GetWindowStyleFlag() &
                                   (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER));
    EXPECT_EQ(FontSize.load(), dialog.GetFont().GetPointSize());
    EXPECT_EQ(wxS("Please wait"), dialog.GetTitle());
}

TEST_F(WaitDialogTest, SetMessageFitsTheTextWithoutTheMinimum)
{
    wxMoment dialog(frame, wxS("A rather long first message for the wait dialog"),
                    wxS("Please wait"));
    const int longWidth = dialog.GetClientSize().GetWidth();
    EXPECT_GE(longWidth,
              NeededWidth(dialog, wxS("A rather long first message for the wait dialog")));
    dialog.SetMessage(wxS("Wait"));
    EXPECT_EQ(wxS("Wait"), dialog.GetMessage());
    // Going below the minimum shows that the minimum applies to the new dialog and not to a later
    // SetMessage.
    EXPECT_LT(dialog.GetSize().GetWidth(), GetHiDpiScaled(wxMoment::MinimumWaitWidth));
    EXPECT_GE(dialog.GetClientSize().GetWidth(), NeededWidth(dialog, wxS("Wait")));
    ExpectCentred(dialog);
}

TEST_F(WaitDialogTest, UpdateMessageWidensOnlyWhenTheTextNoLongerFits)
{
    wxMoment dialog(frame, wxS("Exporting"), wxS("Please wait"));
    // Moved off centre on purpose: a needless re-centring by UpdateMessage would show up as a
    // changed position.
    dialog.Move(10, 10);
    const wxSize before = dialog.GetSize();

    dialog.UpdateMessage(wxS("Page 3"));
    EXPECT_EQ(before, dialog.GetSize()) << "a shorter text leaves the width alone";
    EXPECT_EQ(wxPoint(10, 10), dialog.GetPosition()) << "and the place";

    const wxString longer = wxS("Exporting the imposed sheets of the whole job, page 1234 of 5678");
    dialog.UpdateMessage(longer);
    EXPECT_GE(dialog.GetClientSize().GetWidth(), NeededWidth(dialog, longer));
    EXPECT_GT(dialog.GetSize().GetWidth(), before.GetWidth());
    ExpectCentred(dialog);
}

TEST_F(WaitDialogTest, SplashIgnoresMessagesAndLeavesTheRegistryWhenDismissed)
{
    RegisterMainWindowPictures();
    wxMoment* splash = ShowSplash(frame);
    ASSERT_NE(nullptr, splash);
    EXPECT_TRUE(splash->IsSplash());
    EXPECT_TRUE(splash->IsShown());
    EXPECT_TRUE(splash->GetTitle().empty());
    EXPECT_TRUE(splash->HasFlag(wxBORDER_NONE));
    wxRBitmap picture;
    ASSERT_TRUE(picture.LoadResource(wxS("IDB_VSPLASH")));
    EXPECT_EQ(picture.GetSize(), splash->GetClientSize());
    ExpectCentred(*splash);

    // Taken before both message calls, so that either one resizing the splash is caught.
    const wxSize size = splash->GetSize();
    splash->SetMessage(wxS("Starting..."));
    splash->UpdateMessage(
        wxS("Starting... with a much longer text than the picture is wide, surely"));
    EXPECT_EQ(size, splash->GetSize());
    EXPECT_TRUE(splash->GetMessage().empty());

    EXPECT_EQ(splash, LookupWindow(wxMoment::WindowId));
    // The splash pointer is not used after this call, because the deletion follows later.
    splash->Dismiss();
    EXPECT_EQ(nullptr, LookupWindow(wxMoment::WindowId)) << "at once, before the deletion";
}

// A worker's dialog hides the wait dialog right after it was shown; the
// server's notice that the window was mapped comes only after that. The
// dialog stays hidden, and shows again when asked.
TEST_F(WaitDialogTest, HiddenRightAfterShowingStaysHiddenAndShowsAgainWhenAsked)
{
    // Allocated with new because Dismiss ends in deletion; the dialogs on the stack in the tests
    // above are never dismissed.
    auto* dialog = new wxMoment(frame, wxS("Please wait"), wxS("Wait"));
    GtkWidget* widget = dialog->GetHandle();
    dialog->Show();
    // The server has mapped the window; the program has not read its notice.
    gdk_display_sync(gdk_display_get_default());
    dialog->Hide();
    gdk_display_sync(gdk_display_get_default());
    // Both syncs only make the server finish its work. This yield is where the program handles the
    // late map notice, which must not bring the hidden dialog back.
    wxTheApp->Yield(true);
    // GTK's visible flag and wxWidgets' own shown state are kept separately, so both are checked.
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    EXPECT_FALSE(dialog->IsShown());

    dialog->Show();
    EXPECT_TRUE(gtk_widget_get_visible(widget));
    EXPECT_TRUE(dialog->IsShown());
    dialog->Dismiss();
}

TEST(ApplicationPicturesTest, IconBundleHoldsEverySizeAndThePicturesHaveDoubleArtwork)
{
    RegisterMainWindowPictures();
    const wxIconBundle icons = MakeApplicationIcons();
    // Ten icons and ten sides found below together mean the bundle holds exactly these sizes.
    EXPECT_EQ(icons.GetIconCount(), 10u);
    for (int side : {16, 20, 24, 30, 32, 40, 48, 64, 128, 256})
    {
        SCOPED_TRACE(side);
        // An exact match is requested, so a missing size yields an invalid icon instead of a
        // neighbouring one.
        const wxIcon icon = icons.GetIconOfExactSize(wxSize(side, side));
        ASSERT_TRUE(icon.IsOk());
        // Drawn, not empty: the centre pixel is opaque.
        const wxImage image = wxBitmap(icon).ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(255, image.GetAlpha(side / 2, side / 2));
        EXPECT_LT(image.GetAlpha(0, 0), 128) << "the corners are rounded off";
    }
    for (const char* name : {"aaaMAIN32", "IDB_VSPLASH"})
    {
        SCOPED_TRACE(name);
        wxBitmap normal;
        wxBitmap twice;
        ASSERT_TRUE(LoadResourcePicture(wxString::FromAscii(name), false, normal));
        ASSERT_TRUE(LoadResourcePicture(wxString::FromAscii(name), true, twice));
        // Both dimensions must double: a 32 by 32 picture needs 64 by 64 artwork.
        EXPECT_EQ(normal.GetSize() * 2, twice.GetSize());
    }
}

} // namespace
