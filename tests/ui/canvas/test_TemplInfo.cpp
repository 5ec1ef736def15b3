// The information panel of a template tile: its texts, tooltip and colours.

#include "CanvasTestEnvironment.h"

#include "wxTemplInfo.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/tooltip.h>

namespace
{

} // namespace

// Colours print as their values in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

namespace
{

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(
    new canvas_test::CanvasEnvironment("templinfo", false));

// Sums up a template by hand. The path is a fixed text, which the tip for a missing file is
// expected to repeat.
TemplCont Entry(int32_t state, int32_t flags, int32_t rows, int32_t columns, bool oneSided,
                bool autoPositions)
{
    TemplCont entry(wxString(), wxString(), 0);
    entry.path = "/t/a.vlx";
    entry.state = state;
    entry.layoutFlags = flags;
    entry.rows = rows;
    entry.columns = columns;
    entry.oneSided = oneSided;
    entry.autoPositions = autoPositions;
    return entry;
}

class TemplInfoTest : public ::testing::Test
{
protected:
    // The panel is a child of the frame and is deleted with it, so no test deletes a panel itself.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "info");
        info = new wxTemplInfo(frame, true, 30);
        frame->Show();
    }
    // Takes the child windows along, including a panel that a test adds. wxWidgets defers the
    // deletion of a top-level window, but nothing may use frame or info after this.
    void TearDown() override { frame->Destroy(); }

    // The panel drawn at its own size, as an image.
    wxImage Paint() const
    {
        const wxSize size(wxTemplInfo::GetMetrics().width, wxTemplInfo::GetMetrics().height);
        wxBitmap bitmap(size);
        {
            // The inner scope ends the memory DC before the bitmap is converted: a bitmap still
            // selected into a DC should not be read.
            wxMemoryDC dc(bitmap);
            info->Draw(dc, size);
        }
        return bitmap.ConvertToImage();
    }

    // Makes an opaque colour of the three channels, so that it compares equal to the RGB values in
    // the tables.
    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* frame = nullptr;
    wxTemplInfo* info = nullptr;
};

TEST_F(TemplInfoTest, BuildsTheLinesAndTheTooltipOfEachKind)
{
    struct Case
    {
        const char* label;
        TemplCont entry;
        const char* a;
        const char* b;
        const char* c;
        const char* tip;
    };
    // Low digits 1, 2 and 4 of the flags give N-up, Booklet and Calendar; 3, two kinds at once,
    // gives Different. 0x100 goes with a free layout, 0x200 with a grid, both together with
    // different layouts, and 0x80 with Cut stack: 0x284 is 0x200 + 0x80 + 4. With state 1 line C
    // counts rows times columns, 2 x 4 = 8. With state 2 the number counts impositions.
    const Case cases[] = {
        {"one-sided n-up 2x4", Entry(1, 0x601, 2, 4, true, false), "N-up One-sided", "",
         "8 Positions", "N-up, Printed on one side\n2 rows x 4 columns"},
        {"automatic free booklet", Entry(1, 0x502, 6, 1, false, true),
         "BookletFree layout Two-sided", "", "6 PositionsAutomatic positions",
         "Booklet, Positions placed freely, Printed on both sides\n6 positions"
         "The positions are computed automatically"},
        {"calendar cut stack", Entry(1, 0x284, 1, 2, false, false), "Calendar Two-sided", "",
         "2 Positions", "Calendar, Cut stack, Printed on both sides\n1 rows x 2 columns"},
        {"group of mixed kinds", Entry(2, 0x603, 3, 1, false, false), "More impositions",
         " Different", "3 Imposition",
         "3 impositions\nThe impositions are of different kinds, Positions in rows and columns"},
        {"group of free and grid", Entry(2, 0x701, 2, 1, false, false), "More impositions", " N-up",
         "2 ImpositionDifferent layouts",
         "2 impositions\nN-up, The impositions have different layouts"},
        {"group of free cut stacks", Entry(2, 0x182, 4, 1, false, false), "More impositions",
         " Booklet", "4 ImpositionFree layouts",
         "4 impositions\nBooklet, Positions placed freely, Cut stack"},
        {"missing", Entry(1 | TemplMissing, 0x601, 2, 2, true, false), "N-up One-sided", "",
         "4 Positions", "The template file was not found:\n/t/a.vlx"},
    };
    for (const Case& c : cases)
    {
        // One panel serves all rows, so a text left over from the row before makes the next one
        // fail.
        info->SetTemplate(c.entry, true);
        EXPECT_EQ(info->GetLineA(), c.a) << c.label;
        EXPECT_EQ(info->GetLineB(), c.b) << c.label;
        EXPECT_EQ(info->GetLineC(), c.c) << c.label;
        // A missing file changes the tip alone: its lines still come from flags and size, 2 x 2 =
        // 4 positions.
        EXPECT_EQ(info->GetTipText(), c.tip) << c.label;
        // Tips are off: the text is built but not shown.
        EXPECT_EQ(info->GetToolTipText(), "") << c.label;
    }
    // The panel still holds the last row, the missing template, so switching tips on has to show
    // its text without another SetTemplate. A row added after it would change the text expected
    // here.
    info->SetShowTips(true);
    EXPECT_EQ(info->GetToolTipText(), "The template file was not found:\n/t/a.vlx");
    info->SetShowTips(false);
    EXPECT_EQ(info->GetToolTipText(), "");
}

TEST_F(TemplInfoTest, FillsAndOutlinesByKindAndHalfForOneSided)
{
    struct Case
    {
        const char* label;
        TemplCont entry;
        bool colours;
        wxColour fill;
        wxColour outline;
        // True when the right half has to stay white.
        bool halfFill;
    };
    // A missing file and state 0 override the kind: both rows carry 0x601 like the n-up row, yet
    // expect another fill and outline. The state 0 row is also one-sided and still expects a full
    // fill. With colours off, a booklet gets the fill of n-up but the outline 0, 200, 255 instead
    // of 0, 190, 255.
    const Case cases[] = {
        {"colours off", Entry(2, 0x602, 2, 1, false, false), false, wxColour(200, 255, 255),
         wxColour(0, 200, 255), false},
        {"n-up", Entry(1, 0x601, 2, 2, false, false), true, wxColour(200, 255, 255),
         wxColour(0, 190, 255), false},
        {"booklet", Entry(1, 0x602, 1, 2, false, false), true, wxColour(255, 255, 0),
         wxColour(255, 194, 42), false},
        {"calendar", Entry(2, 0x604, 2, 1, false, false), true, wxColour(220, 255, 0),
         wxColour(0, 210, 0), false},
        {"mixed", Entry(2, 0x603, 2, 1, false, false), true, wxColour(255, 225, 225),
         wxColour(227, 181, 181), false},
        {"missing", Entry(1 | TemplMissing, 0x601, 2, 2, false, false), true,
         wxColour(255, 132, 84), wxColour(200, 0, 0), false},
        {"not summarised", Entry(0, 0x601, 2, 2, true, false), true, wxColour(255, 132, 84),
         wxColour(200, 0, 0), false},
        {"one-sided booklet", Entry(1, 0x602, 1, 2, true, false), true, wxColour(255, 255, 0),
         wxColour(255, 194, 42), true},
    };
    for (const Case& c : cases)
    {
        info->SetColours(c.colours);
        info->SetTemplate(c.entry, true);
        const wxImage image = Paint();
        const int w = image.GetWidth();
        const int h = image.GetHeight();
        // The probes need separate columns inside the outline: at the smallest width let through,
        // 11, they are 1, 5, 6 and 9.
        ASSERT_GT(w, 10);
        EXPECT_EQ(At(image, 0, 0), c.outline) << c.label;
        EXPECT_EQ(At(image, w - 1, h - 1), c.outline) << c.label;
        // Inside, just below the top edge, away from the text.
        EXPECT_EQ(At(image, 1, 1), c.fill) << c.label;
        // The middle column still belongs to the filled half: at a width of 100, column 50 has the
        // fill and column 51 is the first white one.
        EXPECT_EQ(At(image, w / 2, 1), c.fill) << c.label;
        EXPECT_EQ(At(image, w - 2, 1), c.halfFill ? *wxWHITE : c.fill) << c.label;
        if (c.halfFill)
        {
            EXPECT_EQ(At(image, w / 2 + 1, 1), *wxWHITE) << c.label;
        }
    }
}

TEST_F(TemplInfoTest, GroupWordStandsWhiteOnItsBox)
{
    info->SetColours(true);
    // Neither the fill of mixed kinds, 255, 225, 225, nor a blank half adds white here, because
    // the entry is two-sided.
    info->SetTemplate(Entry(2, 0x603, 3, 1, false, false), true);
    const wxImage image = Paint();
    int box = 0;
    int white = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const wxColour c = At(image, x, y);
            if (c == wxColour(170, 120, 170))
                ++box;
            else if (c == *wxWHITE)
                ++white;
        }
    // The exact counts depend on the font and its smoothing, so one pixel of each colour is
    // enough.
    EXPECT_GT(box, 0);
    EXPECT_GT(white, 0);
    // Without colours no box.
    info->SetColours(false);
    // Paint draws afresh, so the switch shows without setting the template again. The ASSERT stops
    // at the first box pixel instead of reporting each one.
    const wxImage plain = Paint();
    for (int y = 0; y < plain.GetHeight(); ++y)
        for (int x = 0; x < plain.GetWidth(); ++x)
            ASSERT_NE(At(plain, x, y), wxColour(170, 120, 170));
}

// Counts the repaints the panel asks for.
class CountingInfo : public wxTemplInfo
{
public:
    using wxTemplInfo::wxTemplInfo;
    // Refresh is virtual in wxWindow, so calls from inside wxTemplInfo arrive here too. A call
    // from the base constructor would not, so the count is 0 after construction.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        wxTemplInfo::Refresh(erase, rect);
    }
    int refreshes = 0;
};

TEST_F(TemplInfoTest, AnEqualSummaryRepaintsOnlyWhenForced)
{
    auto* counting = new CountingInfo(frame, true, 30);
    const TemplCont entry = Entry(1, 0x601, 2, 4, true, false);
    // The first summary of a new panel counts as a change, even unforced.
    counting->SetTemplate(entry, false);
    EXPECT_EQ(counting->refreshes, 1);
    TemplCont same = entry;
    // Name and tile id are left out of the comparison, so changing them asks for no repaint.
    same.name = "other name";
    same.tileId = 8470;
    counting->SetTemplate(same, false);
    EXPECT_EQ(counting->refreshes, 1);
    counting->SetTemplate(same, true);
    EXPECT_EQ(counting->refreshes, 2);
    // Rows do count: 3 x 4 gives 12 positions where 2 x 4 gave 8.
    same.rows = 3;
    counting->SetTemplate(same, false);
    EXPECT_EQ(counting->refreshes, 3);
    EXPECT_EQ(counting->GetLineC(), "12 Positions");
}

TEST_F(TemplInfoTest, FontFittingEndsAndEveryTextFits)
{
    // Puts a limit on the search for a fitting font, which could otherwise run on.
    EXPECT_LE(wxTemplInfo::GetFittingSteps(), 20);
    const TemplInfoMetrics& m = wxTemplInfo::GetMetrics();
    EXPECT_GE(m.height, 30);
    // Measuring needs a DC with a bitmap, but nothing is drawn, so one pixel will do.
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(wxTemplInfo::GetInfoFont());
    for (const char* text : {"Booklet" "Free layout" " " "Two-sided", "More impositions Different",
                             "02 PositionsAutomatic positions"})
        EXPECT_LE(dc.GetTextExtent(text).GetWidth(), m.width) << text;
    EXPECT_EQ(info->GetMinSize(), wxSize(m.width, m.height));
}

} // namespace
