/*
 * Opens a real progress dialog at a chosen screen DPI and checks its size, its texts, how its
 * gauge moves and how it answers a request to stop. The fixture puts its own function in place of
 * the DPI source, has the scaled sizes built again and then creates the dialog, so the order in
 * Open matters. The pointer it keeps tells TearDown whether a dialog is still left to destroy.
 */
#include "KitTestApp.h"

#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxProgrDial.h"
#include "KitState.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/frame.h>

// The progress dialog: its size, what an update changes, and a user's
// request to stop, which leaves the dialog open until its opener ends it.

namespace
{

// Kept outside the fixture because the DPI source is passed as a plain function, which has no
// object to read the value from.
int testDpi = 96;

int TestDpi()
{
    return testDpi;
}

class ProgressDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void TearDown() override
    {
        // The global pointer is cleared before the dialog goes, so that the free UpdateProgress
        // cannot reach a destroyed window.
        currentProgressDialog = nullptr;
        if (dialog != nullptr)
            dialog->Destroy();
        // Undoes Open in the same order, the source first and the sizes last, so that later tests
        // do not inherit this test's DPI.
        SetScreenDpiSource(nullptr);
        ClearScreenDpiY();
        BuildScaledSizes();
    }

    wxProgrDial* Open(int dpi)
    {
        testDpi = dpi;
        SetScreenDpiSource(&TestDpi);
        ClearScreenDpiY();
        BuildScaledSizes();
        dialog = new wxProgrDial(nullptr);
        return dialog;
    }

    wxProgrDial* dialog = nullptr;
};

TEST_F(ProgressDialogTest, TheWidthFollowsTheScaledSizeAndTheGaugeRunsToAThousand)
{
    // floor(dpi × 8 × n / 768 + 0.5) at font size 8.
    const struct Case
    {
        int dpi;
        int width;
        int minHeight;
    } cases[] = {{96, 450, 100}, {144, 675, 150}, {192, 900, 200}};
    // Worked through for n = 450 and n = 100: 96 × 8 / 768 is 1, which leaves 450 and 100; 144
    // gives 1.5, so 675 and 150; 192 gives 2, so 900 and 200.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dpi);
        Open(c.dpi);
        // Also once GTK has handled the showing.
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_FALSE(dialog->IsModal());
        EXPECT_EQ(dialog->GetSize().x, c.width);
        EXPECT_EQ(dialog->GetMinSize(), wxSize(c.width, c.minHeight));
        EXPECT_EQ(dialog->GetRange(), 1000);
        EXPECT_EQ(dialog->GetValue(), 0);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(ProgressDialogTest, ItShowsTheTextsOfTheLanguage)
{
    Open(96);
    EXPECT_EQ(dialog->GetTitle(), "Please wait");
    // Two lines high from the start.
    EXPECT_EQ(dialog->GetStepText(), "The PDF was exported.\n");
    EXPECT_EQ(dialog->GetCancelButton()->GetLabel(), "Cancel");
    EXPECT_EQ(dialog->GetCancelButton()->GetId() < 0, true);
}

TEST_F(ProgressDialogTest, AnUpdateChangesOnlyWhatDiffers)
{
    Open(96);
    const struct Step
    {
        int value;
        const char* text;
        int shownValue;
        const char* shownText;
    } steps[] = {
        {0, "", 0, "The PDF was exported.\n"}, // nothing at all
        {250, "Reading pages", 250, "Reading pages"},
        {250, "", 250, "Reading pages"}, // the same value and no text
        {250, "Writing sheets", 250, "Writing sheets"},
        {1000, "", 1000, "Writing sheets"},
        {400, "Writing sheets", 400, "Writing sheets"}, // the gauge may go back
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(::testing::Message() << s.value << " '" << s.text << "'");
        // An empty text means keep the one shown; the result is true as long as no stop was asked
        // for.
        EXPECT_TRUE(dialog->UpdateProgress(s.value, s.text));
        EXPECT_EQ(dialog->GetValue(), s.shownValue);
        EXPECT_EQ(dialog->GetStepText(), s.shownText);
    }
}

TEST_F(ProgressDialogTest, AStopRequestLeavesTheDialogOpenAndIsReportedByEveryUpdate)
{
    enum Request
    {
        Nothing,
        CancelClick,
        CloseBox,
        ForcedClose
    };
    const struct Case
    {
        const char* what;
        Request request;
        bool stopped;
    } cases[] = {
        {"no request", Nothing, false},
        {"Cancel pressed", CancelClick, true},
        {"close request vetoed", CloseBox, true},
        {"close request that cannot be vetoed", ForcedClose, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(96);
        switch (c.request)
        {
        case Nothing:
            break;
        case CancelClick:
        {
            wxCommandEvent click(wxEVT_BUTTON, dialog->GetCancelButton()->GetId());
            click.SetEventObject(dialog->GetCancelButton());
            dialog->GetCancelButton()->ProcessWindowEvent(click);
            break;
        }
        case CloseBox:
            EXPECT_FALSE(dialog->Close());
            break;
        case ForcedClose:
            // A forced close cannot be refused, so its result is left unchecked; what counts is
            // that the dialog survives it.
            dialog->Close(true);
            break;
        }
        EXPECT_EQ(dialog->IsCancelled(), c.stopped);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_FALSE(dialog->IsBeingDeleted());
        // Destroy puts a top-level window on this list for deletion later, so absence from it
        // shows that no deletion is waiting.
        EXPECT_FALSE(wxPendingDelete.Member(dialog));

        // The work goes on until its owner stops it: the dialog still moves.
        EXPECT_EQ(dialog->UpdateProgress(500, "Step two"), !c.stopped);
        EXPECT_EQ(dialog->GetValue(), 500);
        EXPECT_EQ(dialog->GetStepText(), "Step two");
        EXPECT_EQ(dialog->UpdateProgress(500, ""), !c.stopped);

        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(ProgressDialogTest, TheFreeUpdateWorksOnTheOpenDialog)
{
    // With no dialog set the free function answers true, so work without a dialog runs on.
    EXPECT_TRUE(UpdateProgress(300, "Nothing open"));

    Open(96);
    currentProgressDialog = dialog;
    EXPECT_TRUE(UpdateProgress(300, "Step one"));
    EXPECT_EQ(dialog->GetValue(), 300);
    EXPECT_EQ(dialog->GetStepText(), "Step one");
    dialog->Close();
    EXPECT_FALSE(UpdateProgress(310, ""));
    EXPECT_EQ(dialog->GetValue(), 310);
}

TEST_F(ProgressDialogTest, TheParentIsTheMainWindow)
{
    auto* main = new wxFrame(nullptr, 7360, "main");
    RegisterWindow(main);
    dialog = new wxProgrDial();
    EXPECT_EQ(dialog->GetParent(), main);
    // The dialog goes before the frame that is its parent, and the frame leaves the registry
    // before it is destroyed.
    dialog->Destroy();
    dialog = nullptr;
    UnregisterWindow(main);
    main->Destroy();
}

} // namespace
