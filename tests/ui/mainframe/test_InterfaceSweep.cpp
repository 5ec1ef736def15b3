// The sweep after a change over the layout palettes the window builds: the
// back-side palette's warning, the repeat note's tip, the quick palette's
// page of presets, the booklet button's warning, the automatic cutter's
// picture and its number of ups, each as the imposition asks, by a table of
// small impositions whose expected states are worked out by hand from the
// rules.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVButPanel.h"
#include "wxVStaticBitmap.h"

#include <thread>

using namespace frame_test;

namespace
{

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

// One imposition and what the sweep must show for it.
struct Row
{
    const char* name;
    // The imposition.
    bool oneSided;
    bool booklet;
    int rows, columns;
    bool autoFill;
    int identBack;
    bool cutStack, cutStackActive, autoCutter;
    bool advanced;
    bool jobFill;
    int impositions;
    // What shows.
    bool backSideWarning;
    bool wholeJobTip;
    int quickPage;
    // 0 plain, 256 unsuitable (variant A), 1 needs an even side (variant B).
    int bookletStyle;
    bool cutterSelected, cutterEnabled;
    bool ups;
};

class InterfaceSweepTest : public FrameTest
{
public:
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
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        ForgetSavedLayout();
        SetGuiThreadId(std::thread::id());
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }

    // The imposition of the row, laid out for its grid; the states the
    // layout pass derives are then set as the row says.
    void MakeImposition(const Row& row)
    {
        CSkupMont& job = *Controller().GetJob();
        while (static_cast<int>(job.GetCount()) < row.impositions)
            ASSERT_TRUE(Controller().AppendImposition());
        Controller().GetDocument().autofill = row.jobFill;
        Montaz& m = Current();
        m.impotype = row.booklet ? 1 : 0;
        m.subtype = 0;
        m.onesided = row.oneSided;
        m.SetGridSize(row.rows, row.columns, false, nullptr);
        m.autofillpos = row.autoFill;
        m.identback = row.identBack;
        m.impocutstack = row.cutStack;
        m.autocutter = row.autoCutter;
        m.SetLayoutValid(false);
        m.Recompute(false, false);
        ASSERT_EQ(static_cast<int>(m.GetPositionCount()), row.rows * row.columns);
        m.cutstackactive = row.cutStackActive;
        m.autocutter = row.autoCutter;
        m.autofillpos = row.autoFill;
        m.identback = row.identBack;
        Controller().advancedlayout = row.advanced;
    }
};

} // namespace

TEST_F(InterfaceSweepTest, ThePalettesFollowTheImpositionAfterEachChange)
{
    OpenFrame();
    Controller().SetMode(DataProstredi::ModeExpert, false, false, 0);
    for (const int command : {3103, 3108, 3109, 3118})
        frame->ShowPalette(command, true, 7, true, wxPoint(-1, -1), false);
    auto* quick = dynamic_cast<wxFrPanel*>(LookupWindow(3609));
    auto* booklet = dynamic_cast<wxVButPanel*>(LookupWindow(6647));
    auto* cutter = dynamic_cast<wxVStaticBitmap*>(LookupWindow(7530));
    wxWindow* warning = LookupWindow(7411);
    wxWindow* note = LookupWindow(7385);
    wxWindow* ups = LookupWindow(6829);
    ASSERT_TRUE(quick && booklet && cutter && warning && note && ups);
    // The appearance palette's expanded state shows every item of the
    // expert mode.
    auto* appearance = dynamic_cast<wxFrPanel*>(LookupWindow(3608));
    ASSERT_NE(appearance, nullptr);
    appearance->GetTPanel()->Maximize(true, false);

    const Row rows[] = {
        // name, one-sided, booklet, rows, columns, fill, identical back, cut stack, active, cutter, advanced,
        // job fill, impositions; warning, whole-job tip, quick page, booklet style, cutter selected, enabled, ups
        {"two-sided, filled: no warning", false, false, 2, 2, true, 1, false, false, false, false, false, 1,
         false, false, 0, 0, false, false, false},
        {"two-sided, not filled, identical back 1", false, false, 2, 2, false, 1, false, false, false, false, false,
         1, true, false, 0, 0, false, false, false},
        {"two-sided, not filled, no identical back", false, false, 2, 2, false, 0, false, false, false, false,
         false, 1, false, false, 0, 0, false, false, false},
        {"one-sided, not filled, identical back 2", true, false, 2, 2, false, 2, false, false, false, false, false,
         1, false, false, 1, 0, false, false, false},
        {"booklet of three, fill off", false, true, 1, 3, false, 0, false, false, false, false, false, 1, false,
         false, 0, 256, false, false, false},
        {"booklet of three, fill wanted", false, true, 1, 3, true, 0, false, false, false, false, false, 1, false,
         false, 0, 1, false, false, false},
        {"booklet of two, two-sided", false, true, 1, 2, false, 0, false, false, false, false, false, 1, false,
         false, 0, 0, false, false, false},
        {"booklet of two, one-sided", true, true, 1, 2, false, 0, false, false, false, false, false, 1, false, false,
         1, 256, false, false, false},
        {"cut stack with the cutter, not filled", false, false, 2, 2, false, 0, true, true, true, true, false, 1,
         false, false, 0, 0, true, true, true},
        {"cut stack without the cutter", false, false, 2, 2, false, 0, true, true, false, true, false, 1, false,
         false, 0, 0, false, true, false},
        {"cut stack with the cutter, filled", false, false, 2, 2, true, 0, true, true, true, true, false, 1, false,
         false, 0, 0, true, true, false},
        {"cut stack not in force", false, false, 2, 2, false, 0, true, false, true, true, false, 1, false, false, 0,
         0, false, false, false},
        {"cutter without the advanced items", false, false, 2, 2, false, 0, true, true, true, false, false, 1,
         false, false, 0, 0, true, true, false},
        {"pages across one imposition", false, false, 2, 2, true, 0, false, false, false, false, true, 1, false,
         false, 0, 0, false, false, false},
        {"pages across two impositions", false, false, 2, 2, true, 0, false, false, false, false, true, 2, false,
         true, 0, 0, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MakeImposition(row);
        Controller().UpdateToolbars(0);
        EXPECT_EQ(warning->IsShown(), row.backSideWarning);
        EXPECT_EQ(note->GetToolTipText(),
                  GetTextForKey(row.wholeJobTip ? "REPEAT/FROMBEGINALLTIP" : "REPEAT/FROMBEGINTIP"));
        EXPECT_EQ(quick->GetCurrentPage(), row.quickPage);
        EXPECT_EQ(booklet->IsVariantA(), row.bookletStyle == 256);
        EXPECT_EQ(booklet->IsVariantB(), row.bookletStyle == 1);
        EXPECT_EQ(cutter->IsSelected(), row.cutterSelected);
        EXPECT_EQ(cutter->IsThisEnabled(), row.cutterEnabled);
        EXPECT_EQ(ups->IsShown(), row.ups);
    }

    // The "more" button still turns the page until the next change.
    Row twoSided = rows[0];
    MakeImposition(twoSided);
    Controller().UpdateToolbars(0);
    frame->OnDisplaySwitch(4128, 0);
    EXPECT_EQ(quick->GetCurrentPage(), 1);
    Controller().UpdateToolbars(0);
    EXPECT_EQ(quick->GetCurrentPage(), 0);
}
