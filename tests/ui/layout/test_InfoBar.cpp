// The layout info bar: built as the main window builds it, with its
// controls registered under their ids on pages 0 and 1, the page choice,
// the label switches of the free layout, and the bleed-box toggle that a
// click never flips.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "ControlWrappers.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxIPanel.h"
#include "wxPoradiStrany.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxZarovnani.h"

#include <wx/stattext.h>
#include <wx/tglbtn.h>

using layout_test::LayoutTest;

namespace
{

class InfoBarTest : public LayoutTest
{
protected:
    InfoBarTest() : host(new dock_test::DockTestHost) { bar = BuildInfoPalette(host, controller.get()); }
    ~InfoBarTest() override
    {
        bar->Destroy();
        delete host;
    }

    dock_test::DockTestHost* host;
    wxIPanel* bar = nullptr;
};

TEST_F(InfoBarTest, BuildsBothPagesWithTheirControls)
{
    EXPECT_TRUE(bar->IsInfoBar());
    EXPECT_EQ(bar->GetId(), 3613);
    EXPECT_EQ(bar->GetPanelName(), "IPanel");
    for (int id : {6749, 6750, 6751, 6752, 6753, 6754, 6755, 6756, 6757, 6758, 6759, 6760})
        EXPECT_NE(dynamic_cast<SpinText*>(LookupWindow(id)), nullptr) << "page 0 field " << id;
    for (int id : {6761, 6762, 6763, 6764, 6765, 6766, 6767, 6768})
        EXPECT_NE(dynamic_cast<SpinText*>(LookupWindow(id)), nullptr) << "page 1 field " << id;
    EXPECT_NE(dynamic_cast<wxPoradiStrany*>(LookupWindow(7367)), nullptr);
    EXPECT_NE(dynamic_cast<wxZarovnani*>(LookupWindow(6658)), nullptr);
    EXPECT_NE(dynamic_cast<wxPosun*>(LookupWindow(7366)), nullptr);
    for (int id : {7020, 7021, 7022, 7023, 7024, 7025, 7026})
        EXPECT_NE(dynamic_cast<wxTextPanel*>(LookupWindow(id)), nullptr) << "panel " << id;
    ASSERT_NE(LookupWindow(7549), nullptr);
    EXPECT_FALSE(LookupWindow(7549)->IsShown()) << "the warning waits for a bleed warning";
    EXPECT_GE(bar->contentWidth, LookupWindow(7020)->GetBestSize().x);
}

TEST_F(InfoBarTest, PagesSwitchBetweenImpositionAndSelection)
{
    wxWindow* margin = LookupWindow(7020);
    wxWindow* order = LookupWindow(7367);
    EXPECT_TRUE(margin->IsShown());
    EXPECT_FALSE(order->IsShown());
    bar->SelectPage(1, 0, false, nullptr);
    EXPECT_FALSE(margin->IsShown());
    EXPECT_TRUE(order->IsShown());
    bar->SelectPage(0, 0, false, nullptr);
    EXPECT_TRUE(margin->IsShown());
    EXPECT_FALSE(order->IsShown());
    // Page 2 is the mark editor's: built once, on its first selection.
    int built = 0;
    wxIPanel::markPageBuilder = [&](wxIPanel& owner) {
        ++built;
        EXPECT_TRUE(owner.buildingMarkPage);
        owner.markPageBuilt = true;
        owner.GetTPanel()->AddPage(2, false);
    };
    bar->SelectPage(2, 0, false, nullptr);
    bar->SelectPage(0, 0, false, nullptr);
    bar->SelectPage(2, 0, false, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(bar->buildingMarkPage);
    wxIPanel::markPageBuilder = nullptr;
}

TEST_F(InfoBarTest, FreeLayoutSwitchesTheLabels)
{
    auto* spacing = dynamic_cast<wxCheckBox*>(LookupWindow(7416));
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/AUTOSPACE"));
    bar->SwitchLabels(true, true, false);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/FREEMODESHIFT"));
    bar->SwitchLabels(false, true, false);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/AUTOSPACE"));
}

TEST_F(InfoBarTest, BleedBoxClickAsksInsteadOfFlipping)
{
    auto* toggle = dynamic_cast<wxBitmapToggleButton*>(LookupWindow(6697));
    ASSERT_NE(toggle, nullptr);
    int asked = 0;
    host->Bind(wxEVT_TOGGLEBUTTON, [&](wxCommandEvent& event) {
        if (event.GetId() == 6697)
            ++asked;
    });
    toggle->SetValue(false);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(toggle);
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(toggle->GetValue());
}

} // namespace
