#include "PageStripDrawing.h"
#include "SharedToolkit.h"

#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "PageGroup.h"
#include "PdfSoubory.h"
#include "SourcePage.h"
#include "ZobrBarvy.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

namespace
{
constexpr int32_t Key = 3;
constexpr int32_t RowHeight = 20;
constexpr int Width = 400;

int FakeDpi()
{
    return 96;
}

class GuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        SetScreenDpiSource(&FakeDpi);
        ClearScreenDpiY();
        DisplayScaleCache = 1.0;
    }
};

const auto* const PageStripDrawingEnvironment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

SourcePage Page(const char* file, int32_t number, bool withKey)
{
    SourcePage page(file, number);
    page.trimRectRounded = FRect(0, 0, 210, 297);
    if (withKey)
        page.tags = {Key};
    return page;
}

class PageStripDrawingTest : public ::testing::Test
{
protected:
    PageStripDrawingTest() : bitmap(Width, 10 * RowHeight, 24)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        InitPageListDrawing(dc, RowHeight);
        // The selection colour with a solid fill, whatever the defaults say.
        ZBarva selection = savedSelection;
        selection.fillMode = 255;
        ApplyDisplayColour(16, selection);
    }
    ~PageStripDrawingTest() override
    {
        ApplyDisplayColour(16, savedSelection);
        dc.SelectObject(wxNullBitmap);
    }

    wxColour Pixel(int x, int y)
    {
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    const ZBarva savedSelection = GetDisplayColours().GetUserEntry(16);
    wxBitmap bitmap;
    wxMemoryDC dc;
    PdfSoubory table;
    PalPagesList list{RowHeight};
};
} // namespace

TEST_F(PageStripDrawingTest, PaintDrawsTheRowsOfTheAreaAndPlacesTheirBoxes)
{
    PageGroup group;
    for (int i = 1; i <= 6; ++i)
        group.pages.Add(Page("/jobs/a.pdf", i, i % 2 == 0));
    group.pages[2].selected = true;
    list.Rebuild(group, table, Key, nullptr);
    list.Expand(list.GetRow(0), group, Key);
    ASSERT_EQ(list.GetRowCount(), 7);

    // Rows 0 and 1 meet the area; one more below is drawn with them.
    list.Paint(dc, wxRect(0, 0, Width, 2 * RowHeight));
    // At 96 dpi: a gap of 1 pixel, box = 19 - 2 * 2.
    const int box = RowHeight - 1 - 4;
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_EQ(list.GetRow(r)->checkBoxRect, wxRect(Width - box - 2, r * RowHeight + 1 + 2, box, box)) << r;
    }
    for (int r = 3; r < 7; ++r)
        EXPECT_EQ(list.GetRow(r)->checkBoxRect, wxRect(0, 0, 0, 0)) << r;

    // Backgrounds: the header of a run with a selected page in the selection
    // colour, a page row in the plain page colour, the selected page (row 3,
    // drawn by a later paint) in the selection colour.
    EXPECT_EQ(Pixel(Width - 1, 5), GetScreenColourEntry(16).fillColour);
    EXPECT_EQ(Pixel(Width - 1, RowHeight + 5), GetScreenColourEntry(13).fillColour);
    list.Paint(dc, wxRect(0, 3 * RowHeight, Width, RowHeight));
    EXPECT_EQ(Pixel(Width - 1, 3 * RowHeight + 5), GetScreenColourEntry(16).fillColour);
    // The row above the area is drawn too, the one two rows above is not.
    EXPECT_NE(list.GetRow(2)->checkBoxRect, wxRect(0, 0, 0, 0));
    EXPECT_EQ(list.GetRow(1)->checkBoxRect.y, RowHeight + 3);

    // A click on the drawn box of the mixed header ticks the whole run.
    const wxRect headerBox = list.GetRow(0)->checkBoxRect;
    int32_t first = -1, last = -1;
    bool wasMixed = false, isHeader = false, selected = false;
    ASSERT_TRUE(list.HitCheckBox(headerBox.GetPosition() + wxPoint(1, 1), first, last, wasMixed, isHeader,
                                 selected));
    EXPECT_TRUE(wasMixed);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 5);
    EXPECT_TRUE(selected);
}

TEST_F(PageStripDrawingTest, SelectedHeaderIsWhiteWhenTheSelectionHasNoFill)
{
    ZBarva noFill = savedSelection;
    noFill.fillMode = 0;
    ApplyDisplayColour(16, noFill);

    PageGroup group;
    group.pages.Add(Page("/jobs/a.pdf", 1, true));
    group.pages[0].selected = true;
    list.Rebuild(group, table, Key, nullptr);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    list.Paint(dc, wxRect(0, 0, Width, RowHeight));
    EXPECT_EQ(Pixel(Width - 1, 5), *wxWHITE);
}

TEST_F(PageStripDrawingTest, DrawRowAdvancesByTheRowHeight)
{
    PageGroup group;
    SourcePage blank;
    blank.blank = true;
    group.pages.Add(blank);
    group.pages.Add(Page("/jobs/b.pdf", 2, true));
    group.pages[1].boxesDiffer = true;
    list.Rebuild(group, table, Key, nullptr);
    list.Expand(list.GetRow(1), group, Key);
    ASSERT_EQ(list.GetRowCount(), 3);

    int32_t y = 0;
    for (int r = 0; r < 3; ++r)
        DrawPageListRow(*list.GetRow(r), dc, y, Width);
    EXPECT_EQ(y, 3 * RowHeight);
    // The gap above each row stays as it was.
    EXPECT_EQ(Pixel(Width - 1, RowHeight), *wxWHITE);
    EXPECT_EQ(Pixel(Width - 1, RowHeight + 1), *wxWHITE);
    EXPECT_EQ(Pixel(Width - 1, 5), GetScreenColourEntry(34).fillColour);
    EXPECT_EQ(Pixel(Width - 1, 2 * RowHeight + 5), GetScreenColourEntry(13).fillColour);
}
