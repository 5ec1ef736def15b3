// The window's tool palettes after a selection and after a paint: the
// controller's refresh fills the info palette (with the interface updates
// off meanwhile, the docked palettes laid out again when its page changed)
// and then the align palette; the idle update's step after a paint in the
// custom-mark tool fills the info palette, and the align palette only when
// another sheet is in view than the align mode was made for; the canvas's
// request fills the info palette. The layout palettes' library is stood in
// for by recording calls.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "DockLists.h"
#include "EditMode.h"
#include "LayoutPanelCalls.h"
#include "Montaz.h"
#include "PaletteOwner.h"
#include "wxFrPanel.h"

#include <vector>

using namespace frame_test;

namespace
{

// The canvas as the canvas library makes it, reduced to the painted flag
// the idle step takes.
class PaintedCanvas : public FakeCanvas, public PlochaWindow
{
public:
    using FakeCanvas::FakeCanvas;
    wxWindow* GetWindow() override { return this; }
    void SetClosing() override {}
    bool TakePaintedSinceCheck() override
    {
        const bool was = painted;
        painted = false;
        return was;
    }
    bool IsRedrawPending() const override { return false; }
    void StartDeferredRedraw() override {}
    void CancelDeferredRedraw() override {}
    void FlashRect(const FRect&) override {}
    bool IsPointerOutside() const override { return false; }
    void UpdatePointerReadout() override {}
    void ReadModifierKeys() override {}
    bool CloseLabelEditor() override { return false; }
    void RefreshGuideStrip(double, bool) override {}
    void RefreshStripNow(wxPoint, bool) override {}

    bool painted = false;
};

// What the layout library was asked: the info bar's page with the tool in
// force and whether the interface updates were on then; the align palette.
struct LayoutCalls
{
    struct InfoCall
    {
        int tool;
        bool updatesOn;
    };
    std::vector<InfoCall> info;
    int align = 0;
    // What the info bar answers: its page changed.
    bool pageChanged = false;
};

class ToolPaletteUpdatesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetCanvasFactory([this](wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                CProstredi&, EditMode&) {
            painted = new PaintedCanvas(parent, id, position, size);
            canvas = painted;
            return painted;
        });
        LayoutPanelCalls layout;
        layout.updateInfoBarPage = [this](CProstredi& controller, int tool) {
            calls.info.push_back({tool, controller.interfaceupdates});
            return calls.pageChanged;
        };
        layout.updateAlignPalette = [this](CProstredi&) {
            ++calls.align;
            return false;
        };
        SetLayoutPanelCalls(std::move(layout));
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
    }

    // The info palette as the palette table makes it, floating.
    wxFrPanel* MakeInfoPalette()
    {
        return new wxFrPanel(frame, 3613, "Info", "info", wxString(), 0, DockState::Floating, frame->GetController(),
                             0, false, nullptr, false, 1, 0, false);
    }

    void Idle()
    {
        wxUpdateUIEvent event(MainWindowId::Frame);
        event.SetEventObject(frame);
        frame->OnIdleUpdate(event);
    }

    PaintedCanvas* painted = nullptr;
    LayoutCalls calls;
};

} // namespace

// After a selection on the canvas the controller refreshes its tool
// palettes: the info palette's page and texts first, with the interface
// updates off so that nothing it sets sends a refresh back, and the docked
// palettes laid out again exactly when its page changed; then the align
// palette. The updates are on again afterwards.
TEST_F(ToolPaletteUpdatesTest, TheSelectionRefreshFillsTheInfoPaletteThenTheAlignPalette)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    MakeInfoPalette();
    for (const bool pageChanged : {false, true})
    {
        SCOPED_TRACE(pageChanged);
        calls = LayoutCalls();
        calls.pageChanged = pageChanged;
        DockLayout.relayoutDone = false;
        controller.UpdateToolPalettes();
        ASSERT_EQ(calls.info.size(), 1u);
        EXPECT_EQ(calls.info[0].tool, frame->GetToolState());
        EXPECT_FALSE(calls.info[0].updatesOn);
        EXPECT_EQ(calls.align, 1);
        EXPECT_EQ(DockLayout.relayoutDone, pageChanged);
        EXPECT_TRUE(controller.interfaceupdates);
    }
}

// Without the info palette (closed, or another window under its id) only
// the align palette is refreshed.
TEST_F(ToolPaletteUpdatesTest, WithoutTheInfoPaletteOnlyTheAlignPaletteIsRefreshed)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    // The window's first sweep asked for both.
    calls = LayoutCalls();
    controller.UpdateToolPalettes();
    EXPECT_TRUE(calls.info.empty());
    EXPECT_EQ(calls.align, 1);

    auto* other = new wxPanel(frame, 3613);
    RegisterWindow(other);
    controller.UpdateToolPalettes();
    UnregisterWindow(other);
    other->Destroy();
    EXPECT_TRUE(calls.info.empty());
    EXPECT_EQ(calls.align, 2);
}

// The idle step after a paint in the custom-mark tool (4): the info palette
// is filled from the current imposition each time; the align palette only
// while the sheet in view is not the one its align mode was made for. No
// paint, or another tool, fills nothing.
TEST_F(ToolPaletteUpdatesTest, APaintInTheMarkToolFillsTheInfoPaletteAtTheNextIdle)
{
    OpenFrame();
    MakeInfoPalette();
    Montaz& current = *frame->GetCurrentMontaz();
    ASSERT_EQ(current.currentsheet, 1);

    struct Case
    {
        int tool;
        bool painted;
        int alignSheet;
        size_t infoFills;
        int alignUpdates;
    };
    const Case cases[] = {
        {4, true, 1, 1, 0},  // the align mode's sheet is in view
        {4, true, 2, 1, 1},  // another sheet
        {4, false, 2, 0, 0}, // no paint since the last idle
        {0, true, 2, 0, 0},  // the selection tool
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " painted " << c.painted << " align sheet "
                                        << c.alignSheet);
        frame->SetToolState(c.tool);
        current.alignmode.sheet = c.alignSheet;
        calls = LayoutCalls();
        painted->painted = c.painted;
        Idle();
        EXPECT_EQ(calls.info.size(), c.infoFills);
        if (!calls.info.empty())
        {
            EXPECT_EQ(calls.info[0].tool, 4);
        }
        EXPECT_EQ(calls.align, c.alignUpdates);
        EXPECT_EQ(painted->painted, c.painted && c.tool != 4) << "the flag is taken in the mark tool only";
    }
}

// The canvas asks for the info palette after a guide was pulled from a
// ruler in another tool (and the layer menu after a layer was chosen for
// the custom marks): it is filled from the current imposition.
TEST_F(ToolPaletteUpdatesTest, TheCanvasAsksForTheInfoPaletteAgain)
{
    OpenFrame();
    MakeInfoPalette();
    frame->SetToolState(6);
    calls = LayoutCalls();
    frame->RefreshInfoPalette();
    ASSERT_EQ(calls.info.size(), 1u);
    EXPECT_EQ(calls.info[0].tool, 6);
    EXPECT_EQ(calls.align, 0);
}
