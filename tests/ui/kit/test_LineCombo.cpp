#include "KitTestApp.h"

#include "AssertionCounter.h"
#include "DisplayScale.h"
#include "WindowRegistry.h"
#include "wxLineCombo.h"

#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>

// The line-style combo: its entries and values, picking by value, the
// entry sizes and the pattern pictures as drawn into an entry.

namespace
{

int Dpi96()
{
    return 96;
}

class LineComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&Dpi96);
        DisplayScaleCache = 1.0;
        BuildScaledSizes();
        frame = new wxFrame(nullptr, wxID_ANY, "marks", wxPoint(100, 100), wxSize(300, 200));
        combo = new wxLineCombo(frame);
        combo->SetItemSizes();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        DisplayScaleCache = 0.0;
        SetScreenDpiSource(nullptr);
        BuildScaledSizes();
        EXPECT_EQ(assertions.Seen(), 0);
    }

    // The entry drawn on white into a bitmap of the size, over the whole
    // bitmap as its rectangle.
    wxImage DrawEntry(int item, const wxSize& size)
    {
        wxBitmap target(size.x, size.y, 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            combo->OnDrawItem(dc, wxRect(size), item, 0);
        }
        return target.ConvertToImage();
    }
    static bool Dark(const wxImage& image, int x, int y)
    {
        return image.GetRed(x, y) < 128;
    }
    static wxRect InkBox(const wxImage& image)
    {
        int left = image.GetWidth(), right = -1, top = image.GetHeight(), bottom = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (Dark(image, x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
    }

    AssertionCounter assertions;
    wxFrame* frame = nullptr;
    wxLineCombo* combo = nullptr;
};

TEST_F(LineComboTest, EntriesHoldThePatternValuesInListOrder)
{
    EXPECT_EQ(combo->GetId(), 6675);
    EXPECT_EQ(combo->GetName(), "comboBox");
    EXPECT_EQ(LookupWindow(6675), combo);
    const int values[] = {1, 2, 4, 3, 5, 6, 7};
    const char* pictures[] = {"IDC_LINESOLID", "IDC_LINEDASH",      "IDC_LINEDASHLONGSP",
                              "IDC_LINEDASHLONG", "IDC_LINEDOT",    "IDC_LINEDOTLONGSP",
                              "IDC_LINEDASHDOT"};
    ASSERT_EQ(combo->GetCount(), 7u);
    for (unsigned int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(combo->GetString(i), "") << i;
        EXPECT_EQ(combo->GetItemValue(i), values[i]) << i;
        EXPECT_EQ(wxLineCombo::PictureName(values[i]), pictures[i]) << i;
    }
    EXPECT_EQ(combo->GetItemValue(7), 0);
    EXPECT_EQ(combo->GetValue(), "");
}

TEST_F(LineComboTest, ChoosingByValueLooksTheValueUp)
{
    struct Case
    {
        int value;
        bool found;
        int selection;
    };
    // Values 3 and 4 sit at positions 3 and 2: a value used as a position
    // would pick the other one.
    const Case cases[] = {{4, true, 2}, {3, true, 3}, {1, true, 0}, {7, true, 6},
                          {0, false, 6}, {9, false, 6}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(combo->SelectValue(c.value), c.found) << c.value;
        EXPECT_EQ(combo->GetSelection(), c.selection) << c.value;
    }
    EXPECT_EQ(combo->GetSelectedValue(), 7);
}

TEST_F(LineComboTest, EntrySizesFollowTheDisplay)
{
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(combo->OnMeasureItem(i), GetHiDpiScaled(16));
        EXPECT_EQ(combo->OnMeasureItemWidth(i), ScaleForFont(33, 0.8f));
    }
}

TEST_F(LineComboTest, EachEntryShowsItsOwnPattern)
{
    const wxSize entry(80, 16);
    // Solid: one unbroken line from x 2 across the picture's 61 pixels,
    // centred on the entry's height.
    const wxImage solid = DrawEntry(0, entry);
    EXPECT_EQ(InkBox(solid), wxRect(2, 7, 61, 2));
    const wxImage dashed = DrawEntry(1, entry);
    EXPECT_EQ(InkBox(dashed).x, 2);

    // Along the line's row every pattern breaks where the others do not:
    // no two entries draw the same row of pixels.
    std::vector<std::string> rows;
    for (int item = 0; item < 7; ++item)
    {
        const wxImage image = DrawEntry(item, entry);
        std::string row;
        for (int x = 0; x < entry.x; ++x)
            row += Dark(image, x, 7) ? '#' : '.';
        for (size_t other = 0; other < rows.size(); ++other)
            EXPECT_NE(row, rows[other]) << "entries " << other << " and " << item;
        rows.push_back(row);
    }
    // The dotted line alternates two on, two off.
    EXPECT_EQ(rows[4].substr(0, 12), "..##..##..##");
    EXPECT_EQ(rows[0].find('.', 2), 63u);
}

TEST_F(LineComboTest, HighDensityDisplayDrawsTwiceTheSize)
{
    DisplayScaleCache = 2.0;
    const wxImage solid = DrawEntry(0, wxSize(140, 16));
    // 122 by 20, centred on an entry lower than the picture: its middle
    // rows (the line) stay at the entry's middle.
    EXPECT_EQ(InkBox(solid), wxRect(2, 6, 122, 4));
    // The dots double too: four on, four off.
    const wxImage dotted = DrawEntry(4, wxSize(140, 16));
    std::string row;
    for (int x = 0; x < 20; ++x)
        row += Dark(dotted, x, 7) ? '#' : '.';
    EXPECT_EQ(row, "..####....####....##");
}

TEST_F(LineComboTest, UnregistersWhenDestroyed)
{
    combo->Destroy();
    EXPECT_EQ(LookupWindow(6675), nullptr);
}

} // namespace
