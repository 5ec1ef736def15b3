/*
 * Builds warning bitmaps as children of a shown frame and sends them left clicks by hand, checking
 * their size, the window register and the tip. The fixture fixes the screen at 96 dpi before it
 * makes a window and takes that source away again at the end. The click test goes from having no
 * help provider to having one, since the click's outcome depends on it.
 */
#include "KitTestApp.h"

#include "AssertionCounter.h"
#include "DisplayScale.h"
#include "ResourcePictures.h"
#include "WindowRegistry.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxWarnBitmap.h"

#include <wx/frame.h>
#include <wx/tipwin.h>

// The warning picture beside palette fields: its size, its register entry,
// its tip text and the tip a click opens.

namespace
{

int Dpi96()
{
    return 96;
}

class WarnBitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&Dpi96);
        BuildScaledSizes();
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(100, 100), wxSize(300, 200));
        frame->Show();
    }
    void TearDown() override
    {
        // The provider a test installs is a local that is gone by now, and wxWidgets asks the
        // current provider to forget a window being destroyed, so it is unset before the frame
        // goes.
        wxHelpProvider::Set(nullptr);
        frame->Destroy();
        // Destroying a top-level window is put off until idle time; the flush carries it out, so
        // the count read next covers the destruction too.
        Flush();
        EXPECT_EQ(assertions.Seen(), 0);
        SetScreenDpiSource(nullptr);
        BuildScaledSizes();
    }
    static void Flush()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    void Click(wxWindow* window)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(window);
        down.SetId(window->GetId());
        window->GetEventHandler()->ProcessEvent(down);
    }

    AssertionCounter assertions;
    wxFrame* frame = nullptr;
};

TEST_F(WarnBitmapTest, MinimumSizeIsThePicturesAndTheIdIsRegistered)
{
    wxBitmap warning;
    ASSERT_TRUE(LoadResourcePicture("WARNING", false, warning));
    struct Case
    {
        const char* name;
        wxBitmap bitmap;
        wxSize minSize;
    };
    const Case cases[] = {
        {"the warning picture", warning, warning.GetSize()},
        {"an empty bitmap", wxBitmap(), wxSize(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* bitmap = new wxWarnBitmap(frame, 7700, c.bitmap);
        EXPECT_EQ(bitmap->GetMinSize(), c.minSize);
        EXPECT_EQ(bitmap->GetName(), "staticBitmap");
        EXPECT_EQ(LookupWindow(7700), bitmap);
        // A child window is deleted at once, so the id is free for the next case and the pointer
        // must not be used again.
        bitmap->Destroy();
        EXPECT_EQ(LookupWindow(7700), nullptr);
    }
}

TEST_F(WarnBitmapTest, AClickShowsTheTipTextInATip)
{
    auto* bitmap = new wxWarnBitmap(frame, 7701, wxBitmap());
    bitmap->SetTip("Without a help provider");
    EXPECT_EQ(bitmap->GetToolTipText(), "Without a help provider");
    Click(bitmap);
    EXPECT_EQ(GetCurrentTip(), nullptr) << "no provider, no tip";

    wxVHelpController controller;
    wxVHelpProv provider(&controller, nullptr, nullptr);
    wxHelpProvider::Set(&provider);
    bitmap->SetTip("The margin is wider than the sheet.");
    EXPECT_EQ(provider.GetHelp(bitmap), "The margin is wider than the sheet.");

    Click(bitmap);
    wxTipWindow* tip = GetCurrentTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(bitmap->GetToolTipText(), "") << "the tip stands in for the tooltip";

    // The open tip holds the mouse: another click opens nothing new.
    Click(bitmap);
    EXPECT_EQ(GetCurrentTip(), tip);

    tip->Close();
    // Closing can leave the tip's destruction to idle time, so the tooltip is checked after a
    // flush.
    Flush();
    EXPECT_EQ(bitmap->GetToolTipText(), "The margin is wider than the sheet.");
}

} // namespace
