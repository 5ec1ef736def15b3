// The creep correction palette: built as the main window's palette command
// builds it, its inner row's labels and relayout answer, the info text with
// the document's unit, the follow box of jobs of one and two impositions,
// and the from-sheet row that shows only while inner pages are shifted.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "InnerPageShift.h"
#include "Pozice.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxPromPos.h"
#include "wxTPanel.h"
#include "wxWrapText.h"

#include <wx/stattext.h>

using layout_test::LayoutTest;

namespace
{

class CreepPaletteTest : public LayoutTest
{
protected:
    CreepPaletteTest() : host(new dock_test::DockTestHost)
    {
        palette = BuildOffsetPalette(host, controller.get(), 7);
    }
    ~CreepPaletteTest() override
    {
        palette->Destroy();
        delete host;
    }

    // Correction on with inner pages shifted, and the first position
    // shifting left with the front page of 0-based number page.
    void ShiftInnerPage(int page)
    {
        Montaz& m = Current();
        m.thicknesscorr = true;
        m.thicknesstogether = true;
        Pozice& position = m.GetPosition(0);
        position.SetShift(1);
        position.SetPage(page, false);
    }

    bool RowShown() const { return LookupWindow(6968)->IsShown(); }

    dock_test::DockTestHost* host;
    wxPromPos* palette = nullptr;
};

TEST_F(CreepPaletteTest, BuildsItsControlsUnderTheirIds)
{
    EXPECT_EQ(palette->GetId(), 3604);
    EXPECT_EQ(palette->GetPanelName(), "ofset");
    for (int id : {6775, 6776, 6777, 6778})
        EXPECT_NE(dynamic_cast<SpinText*>(LookupWindow(id)), nullptr) << "field " << id;
    for (int id : {6541, 6542, 6543, 6544, 6545})
        EXPECT_NE(dynamic_cast<wxCheckBox*>(palette->FindWindow(id)), nullptr) << "box " << id;
    for (int id : {6966, 6967, 6968, 6969, 7395})
        EXPECT_NE(LookupWindow(id), nullptr) << "label " << id;
    EXPECT_EQ(palette->GetInfoText()->GetId(), 7395);
    // Both label texts fit the common width, so the two fields line up.
    const int widest = std::max(palette->GetLastLabel()->GetTextExtent(GetTextForKey("THICKNESS/LASTSCALE")).x,
                                palette->GetLastLabel()->GetTextExtent(GetTextForKey("THICKNESS/LAST")).x);
    EXPECT_GE(palette->GetLabelWidth(), widest);
    EXPECT_EQ(palette->GetLastLabel()->GetMinSize().x, palette->GetLabelWidth());
}

TEST_F(CreepPaletteTest, UpdateRelabelsTheInnerRowAndReportsTheFromSheetRow)
{
    // The row is hidden after building (no inner page shifts); the palette
    // never shows it itself, so its state stays while the cases below run
    // in sequence on the same palette.
    const struct
    {
        bool scaled;
        int innerPage;  // -1: correction off
        bool result;
        bool relayout;
        const char* last;
        const char* distIn;
        const char* edge;
    } cases[] = {
        // Same mode and the row matches the rule: nothing to do.
        {false, -1, false, false, "THICKNESS/LAST", "THICKNESS/DISTIN", "THICKNESS/SADDLE"},
        // Scaling on: every label changes, the row still matches.
        {true, -1, true, false, "THICKNESS/LASTSCALE", "THICKNESS/DISTINSCALE", "THICKNESS/TRIM"},
        // Page 1 is not an inner page: still nothing to do.
        {true, 1, false, false, "THICKNESS/LASTSCALE", "THICKNESS/DISTINSCALE", "THICKNESS/TRIM"},
        // Same mode, but an inner page shifts now: the row must show.
        {true, 2, true, true, "THICKNESS/LASTSCALE", "THICKNESS/DISTINSCALE", "THICKNESS/TRIM"},
        // Back to shifting: the labels change and the row still differs.
        {false, 3, true, true, "THICKNESS/LAST", "THICKNESS/DISTIN", "THICKNESS/SADDLE"},
    };
    ASSERT_FALSE(RowShown());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scaled " << c.scaled << " page " << c.innerPage);
        if (c.innerPage < 0)
            Current().thicknesscorr = false;
        else
            ShiftInnerPage(c.innerPage);
        bool relayout = false;
        EXPECT_EQ(palette->Update(c.scaled, &relayout, 0.0, false), c.result);
        EXPECT_EQ(relayout, c.relayout);
        EXPECT_EQ(palette->IsScaledMode(), c.scaled);
        EXPECT_EQ(palette->GetLastLabel()->GetText(), GetTextForKey(c.last));
        EXPECT_EQ(palette->GetDistInLabel()->GetLabel(), GetTextForKey(c.distIn));
        EXPECT_EQ(palette->GetInnerEdgeLabel()->GetLabel(), GetTextForKey(c.edge));
    }
}

TEST_F(CreepPaletteTest, InfoTextShowsTheValueWithoutTrailingZerosAndTheUnit)
{
    const struct
    {
        int unit;
        double correction;
        bool atMaximum;
        const char* expected;
    } cases[] = {
        {UnitMillimetre, 0.25, false, "Correction of the current sheet: 0.25 mm"},
        {UnitMillimetre, 1.0, true, "Largest correction: 1 mm"},
        {UnitPoint, 0.1234, false, "Correction of the current sheet: 0.123 pt"},
        {UnitInch, -0.5, true, "Largest correction: -0.5 inch"},
        {UnitCentimetre, 0.0, false, "Correction of the current sheet: 0 cm"},
    };
    for (const auto& c : cases)
    {
        controller->GetDocument().lengthunit = c.unit;
        bool relayout = false;
        palette->Update(false, &relayout, c.correction, c.atMaximum);
        EXPECT_EQ(palette->GetInfoText()->GetLabel(), wxString::FromUTF8(c.expected));
    }
}

TEST_F(CreepPaletteTest, ScaleBoxRelabelsTheInnerRowAtOnce)
{
    for (bool ticked : {true, false})
    {
        wxCommandEvent event(wxEVT_CHECKBOX, 6545);
        event.SetInt(ticked ? 1 : 0);
        event.SetEventObject(palette->FindWindow(6545));
        palette->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(palette->GetLastLabel()->GetText(),
                  GetTextForKey(ticked ? "THICKNESS/LASTSCALE" : "THICKNESS/LAST"));
        EXPECT_EQ(palette->GetLastLabel()->GetMinSize().x, palette->GetLabelWidth());
        // The other labels wait for the controller's refresh.
        EXPECT_EQ(palette->GetDistInLabel()->GetLabel(), GetTextForKey("THICKNESS/DISTIN"));
    }
}

TEST_F(CreepPaletteTest, RefreshShowsTheFollowBoxOnlyInAJobOfSeveralWhileNotMinimised)
{
    wxWindow* follow = palette->FindWindow(6544);
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(UpdateThicknessPalette(*controller));
    EXPECT_FALSE(follow->IsShown()) << "one imposition";

    ASSERT_GE(controller->GetJob()->AddMontaz(-1), 0);
    EXPECT_TRUE(UpdateThicknessPalette(*controller));
    EXPECT_TRUE(follow->IsShown()) << "two impositions";

    palette->GetTPanel()->SetSizeState(SizeState::Minimised);
    UpdateThicknessPalette(*controller);
    EXPECT_FALSE(follow->IsShown()) << "minimised";
}

TEST_F(CreepPaletteTest, RefreshShowsTheFromSheetRowExactlyWhileInnerPagesShift)
{
    UpdateThicknessPalette(*controller);
    EXPECT_FALSE(RowShown()) << "correction off";
    EXPECT_FALSE(LookupWindow(6775)->IsShown());

    ShiftInnerPage(2);
    UpdateThicknessPalette(*controller);
    EXPECT_TRUE(RowShown());
    EXPECT_TRUE(LookupWindow(6775)->IsShown());

    // A blank position holds no page, however its number reads.
    Current().GetPosition(0).blank = true;
    UpdateThicknessPalette(*controller);
    EXPECT_FALSE(RowShown());
}

TEST_F(CreepPaletteTest, InnerPageShiftCountsTheBackOnlyOnTwoSidedLayouts)
{
    Montaz& m = Current();
    m.thicknesscorr = true;
    m.thicknessscale = true;
    Pozice& position = m.GetPosition(1);
    position.SetShift(4);
    position.SetPage(0, false);
    position.SetPage(5, true);
    m.onesided = false;
    EXPECT_TRUE(HasInnerPageShift(m));
    m.onesided = true;
    EXPECT_FALSE(HasInnerPageShift(m));
    // A position without a shift direction never counts.
    m.onesided = false;
    position.SetShift(0);
    EXPECT_FALSE(HasInnerPageShift(m));
}

TEST_F(CreepPaletteTest, DockStateSevenTakesTheLeftColumn)
{
    // Seven would read as floating anywhere else.
    EXPECT_EQ(palette->dockState, DockState::LeftColumn);
}

} // namespace
