// The auto-fill palette: the previous and next buttons over jobs of one,
// two and three impositions, the figures of the last layout pass ("-"
// before any), the caption for repeated pages, and no label write when the
// figures are unchanged.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "CSkupMont.h"
#include "Pozice.h"
#include "wxAutoFill.h"

#include <wx/button.h>
#include <wx/stattext.h>

using layout_test::LayoutTest;

namespace
{

class AutoFillPaletteTest : public LayoutTest
{
protected:
    AutoFillPaletteTest() : host(new dock_test::DockTestHost)
    {
        palette = BuildAutoFillPalette(host, controller.get(), 7);
    }
    ~AutoFillPaletteTest() override
    {
        palette->Destroy();
        delete host;
    }

    dock_test::DockTestHost* host;
    wxAutoFill* palette = nullptr;
};

TEST_F(AutoFillPaletteTest, ButtonsFollowThePlaceInTheJobsOrder)
{
    CSkupMont& job = *controller->GetJob();
    palette->UpdateContent(false, false);
    EXPECT_FALSE(palette->GetPreviousButton()->IsEnabled()) << "one imposition";
    EXPECT_FALSE(palette->GetNextButton()->IsEnabled()) << "one imposition";

    ASSERT_GE(job.AddMontaz(-1), 0);
    ASSERT_GE(job.AddMontaz(-1), 0);
    const struct
    {
        unsigned jobSize;
        int order;
        bool previous, next;
    } cases[] = {
        {3, 0, false, true},
        {3, 1, true, true},
        {3, 2, true, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(job.SelectMontaz(job.GetMontazAtOrder(c.order)->GetId(), false));
        palette->UpdateContent(false, false);
        EXPECT_EQ(palette->GetPreviousButton()->IsEnabled(), c.previous) << c.order;
        EXPECT_EQ(palette->GetNextButton()->IsEnabled(), c.next) << c.order;
        EXPECT_EQ(palette->GetNameLabel()->GetLabel(), controller->GetImpositionName(Current().GetId()));
    }
    // Two impositions: the last one has only a previous.
    job.RemoveMontaz(job.GetMontazAtOrder(0)->GetId());
    ASSERT_TRUE(job.SelectMontaz(job.GetMontazAtOrder(1)->GetId(), false));
    palette->UpdateContent(false, false);
    EXPECT_TRUE(palette->GetPreviousButton()->IsEnabled());
    EXPECT_FALSE(palette->GetNextButton()->IsEnabled());
}

TEST_F(AutoFillPaletteTest, FiguresOfTheLastLayoutPass)
{
    Montaz& m = Current();
    const struct
    {
        int unique, full, left;
        const char* uniqueText;
        const char* fullText;
        const char* leftText;
        bool fullEnabled;
    } cases[] = {
        // Before any layout pass the left count is -1.
        {4, 12, -1, "4", "-", "-", false},
        {4, 12, 0, "4", "12", "0", true},
        {3, 8, 5, "3", "8", "5", true},
    };
    for (const auto& c : cases)
    {
        m.uniquepositions = c.unique;
        m.pagesum = c.full;
        m.losspages = c.left;
        palette->UpdateContent(false, false);
        EXPECT_EQ(palette->GetUniqueValue()->GetLabel(), c.uniqueText);
        EXPECT_EQ(palette->GetFullValue()->GetLabel(), c.fullText);
        EXPECT_EQ(palette->GetLeftValue()->GetLabel(), c.leftText);
        EXPECT_EQ(palette->GetFullValue()->IsEnabled(), c.fullEnabled);
        EXPECT_EQ(palette->GetFullCaption()->IsEnabled(), c.fullEnabled);
    }
}

TEST_F(AutoFillPaletteTest, CaptionTellsWhetherPositionsRepeatPages)
{
    Montaz& m = Current();
    // No count kept: the palette counts a one-sided 2 x 2 grid whose four
    // positions all take page 0 of group 0.
    m.onesided = true;
    for (unsigned i = 0; i < 4; ++i)
        m.GetPosition(i).SetPage(0, false);
    m.uniquepositions = -1;
    palette->UpdateContent(false, false);
    EXPECT_EQ(palette->GetUniqueCaption()->GetText(), GetTextForKey("AUTOFILL/POSUNIQ"));
    EXPECT_EQ(palette->GetUniqueValue()->GetLabel(), "1");

    m.uniquepositions = 4;
    m.repeatedpages = false;
    palette->UpdateContent(false, false);
    EXPECT_EQ(palette->GetUniqueCaption()->GetText(), GetTextForKey("AUTOFILL/POS"));
}

TEST_F(AutoFillPaletteTest, NumberTextIsWrittenOnlyWhenItDiffers)
{
    Current().uniquepositions = 4;
    Current().losspages = 0;
    Current().pagesum = 7;
    palette->UpdateContent(false, false);
    const wxString before = palette->GetLeftValue()->GetLabel();
    palette->UpdateContent(false, false);
    EXPECT_EQ(palette->GetLeftValue()->GetLabel(), before);
    // SetNumberText itself tells a write from none.
    EXPECT_FALSE(SetNumberText(palette->GetLeftValue(), 0));
    EXPECT_TRUE(SetNumberText(palette->GetLeftValue(), -1));
    EXPECT_EQ(palette->GetLeftValue()->GetLabel(), "-");
}

} // namespace
