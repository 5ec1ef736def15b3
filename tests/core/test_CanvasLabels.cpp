/*
 * Checks the queue of labels drawn over the sheet and the way their text is fitted. AddTopLabel,
 * AddNumberLabel and AddInfoLabel adjust a rectangle and store the label by kind in a front or a
 * back list; DrawCanvasLabels later draws the lists and empties them. The queues,
 * ShowsTwoSheetViews, the labels colour entry and the text lookup are shared by the whole program,
 * so the fixture resets them before and after each test. Drawing is judged by pixels, mostly by
 * the box around the dark ones.
 */
#include "DrawTestSupport.h"

#include "CanvasLabels.h"
#include "DrawPrimitives.h"

#include <thread>
#include <vector>

using namespace drawtest;

namespace
{

// Stands in for the program's text lookup. Only the key of the top label is translated, so a label
// reading Top proves that its text went through the lookup.
wxString TestText(const wxString& key)
{
    return key == wxS("DRAW/TOP") ? wxString(wxS("Top")) : key;
}

class CanvasLabels : public testing::Test
{
protected:
    void SetUp() override
    {
        UseDisplay(96);
        ResetDisplayColours();
        ClearCanvasLabels();
        ShowsTwoSheetViews = false;
        SetLabelTextLookup(&TestText);
    }
    void TearDown() override
    {
        ClearCanvasLabels();
        ShowsTwoSheetViews = false;
        ResetDisplayColours();
        // The lookup is a pointer to a function of this file, so it is taken out again for the
        // tests that follow.
        SetLabelTextLookup(nullptr);
    }

    // Changes only the two modes and keeps the rest of the entry. A line mode of 0 stops number
    // and info labels; a fill mode of 0 leaves out the boxes behind the text.
    static void SetLabelModes(int lineMode, int fillMode)
    {
        ZBarva entry = GetScreenColourEntry(LabelsColourEntry);
        entry.lineMode = lineMode;
        entry.fillMode = fillMode;
        ApplyDisplayColour(LabelsColourEntry, entry);
    }
};

// The limit is strict, so the canvases filled with grey 128 do not count as text.
bool Dark(const wxColour& c)
{
    return c.Red() < 128 && c.Green() < 128 && c.Blue() < 128;
}

// The box of the dark (text) pixels.
wxRect TextInk(const wxImage& image)
{
    // Starts inside out, so the first dark pixel sets all four sides. If right is still -1 at the
    // end, there was no dark pixel and the box is empty.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Dark(Pixel(image, x, y)))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

TEST_F(CanvasLabels, QueueingInsetsFlipsAndSortsBySide)
{
    struct Case
    {
        const char* what;
        bool twoViews;
        CanvasLabelKind kind;
        bool back;
        int orientation;
        wxRect rect;
        bool wideInset;
        // Where it lands.
        bool inBackList;
        int queuedOrientation;
        wxRect queuedRect;
    };
    // The inset is 3 pixels at both ends, along x for even orientations and along y for odd ones:
    // y 20 and height 100 become 23 and 94. A back label first moves left by its width, x 100 to
    // 60. Where the inset would use up the whole side, the rectangle shrinks to its middle, so x
    // 40 with width 10 becomes 45 with width 0. Negative sides do the same: x 30 with width -8
    // gives 26.
    const Case cases[] = {
        {"front top label, odd orientation turns over", false, CanvasLabelKind::Top, false, 1,
         wxRect(10, 20, 30, 100), false, false, 3, wxRect(10, 23, 30, 94)},
        {"front number label, even orientation stays", false, CanvasLabelKind::Number, false, 2,
         wxRect(10, 20, 30, 100), false, false, 2, wxRect(13, 20, 24, 100)},
        {"back label with one view goes to the front list unturned", false, CanvasLabelKind::Info,
         true, 1, wxRect(100, 0, 40, 20), false, false, 1, wxRect(60, 3, 40, 14)},
        {"back label with two views goes to the back list", true, CanvasLabelKind::Info, true, 1,
         wxRect(100, 0, 40, 20), false, true, 1, wxRect(60, 3, 40, 14)},
        {"narrow wide-inset number label keeps no width", false, CanvasLabelKind::Number, false, 0,
         wxRect(40, 5, 10, 20), true, false, 0, wxRect(45, 5, 0, 20)},
        {"negative height becomes 0 about its middle", false, CanvasLabelKind::Number, false, 0,
         wxRect(0, 10, 20, -6), false, false, 0, wxRect(3, 7, 14, 0)},
        {"odd orientation insets along y and zeroes a negative width", false,
         CanvasLabelKind::Number, false, 3, wxRect(30, 0, -8, 4), false, false, 1,
         wxRect(26, 2, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearCanvasLabels();
        ShowsTwoSheetViews = c.twoViews;
        switch (c.kind)
        {
        case CanvasLabelKind::Top:
            AddTopLabel(c.orientation, c.rect, c.back);
            break;
        case CanvasLabelKind::Number:
            AddNumberLabel(wxS("12"), c.orientation, c.rect, 50, true, c.back, c.wideInset);
            break;
        case CanvasLabelKind::Info:
            AddInfoLabel(wxS("Sheet 1"), c.orientation, c.rect, 0, c.back);
            break;
        }
        const CanvasLabelArray queued = GetCanvasLabels(c.kind, c.inBackList);
        // The other list must stay empty, or a label stored in both would pass unnoticed.
        EXPECT_EQ(GetCanvasLabels(c.kind, !c.inBackList).GetCount(), 0u);
        ASSERT_EQ(queued.GetCount(), 1u);
        EXPECT_EQ(queued.Item(0).orientation, c.queuedOrientation);
        EXPECT_EQ(queued.Item(0).rectangle, c.queuedRect);
    }
}

TEST_F(CanvasLabels, KindsCarryTheirTextWeightAndOpacity)
{
    AddTopLabel(0, wxRect(0, 0, 50, 20), false);
    AddNumberLabel(wxS("7"), 0, wxRect(0, 0, 50, 20), 60, false, false, false);
    AddInfoLabel(wxS("Front"), 0, wxRect(0, 0, 50, 20), 100, false);
    const CanvasLabel top = GetCanvasLabels(CanvasLabelKind::Top, false).Item(0);
    EXPECT_EQ(top.text, wxS("Top"));
    // AddTopLabel has no parameter for weight or opacity: top labels are bold with opacity 0.
    // Number labels take both from the caller, info labels only the opacity.
    EXPECT_TRUE(top.bold);
    EXPECT_EQ(top.opacity, 0);
    const CanvasLabel number = GetCanvasLabels(CanvasLabelKind::Number, false).Item(0);
    EXPECT_FALSE(number.bold);
    EXPECT_EQ(number.opacity, 60);
    const CanvasLabel info = GetCanvasLabels(CanvasLabelKind::Info, false).Item(0);
    EXPECT_FALSE(info.bold);
    EXPECT_EQ(info.opacity, 100);
}

TEST_F(CanvasLabels, DisabledLabelsEntryQueuesOnlyTopLabels)
{
    // The fill mode stays at 255, so it is the line mode alone that turns the labels off.
    SetLabelModes(0, 255);
    AddTopLabel(0, wxRect(0, 0, 50, 20), false);
    AddNumberLabel(wxS("7"), 0, wxRect(0, 0, 50, 20), 0, true, false, false);
    AddInfoLabel(wxS("Front"), 0, wxRect(0, 0, 50, 20), 0, false);
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Top, false).GetCount(), 1u);
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Number, false).GetCount(), 0u);
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Info, false).GetCount(), 0u);
}

TEST_F(CanvasLabels, ArrayAddsCopiesAndIgnoresRemovalsPastTheEnd)
{
    CanvasLabelArray list;
    CanvasLabel label;
    label.text = wxS("A");
    list.Add(label, 3);
    EXPECT_EQ(list.GetCount(), 3u);
    // Index 3 is one past the last of three labels, the nearest index that must be ignored.
    list.RemoveAt(3);
    EXPECT_EQ(list.GetCount(), 3u);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Item(1).text, wxS("A"));
}

TEST_F(CanvasLabels, LabelPositionCentresTheTextForEachOrientation)
{
    // Text of 20 x 10 in the rectangle (100, 200, 60, 40).
    const wxRect r(100, 200, 60, 40);
    // The point is where drawing of the turned text starts, one pixel left of and above the exact
    // place. The rectangle's centre is (130, 220), so unturned text starts at (120, 215), less
    // one. For orientation 1 the text runs upwards and takes 10 by 20, so it starts at its lower
    // left corner, (125, 230), less one. Orientations 2 and 3 start at the lower right and upper
    // right corners.
    EXPECT_EQ(GetLabelPosition(0, 20, 10, r), wxPoint(119, 214));
    EXPECT_EQ(GetLabelPosition(1, 20, 10, r), wxPoint(124, 229));
    EXPECT_EQ(GetLabelPosition(2, 20, 10, r), wxPoint(139, 224));
    EXPECT_EQ(GetLabelPosition(3, 20, 10, r), wxPoint(134, 209));
}

TEST_F(CanvasLabels, FittedLabelShrinksToItsRectangle)
{
    Canvas canvas(200, 60);
    wxRect rect(20, 10, 160, 40);
    DrawFittedLabel(canvas.dc(), wxS("Sheet 12 front"), *wxBLACK, rect, 0, 40, 92, false);
    const wxRect ink = TextInk(canvas.Image());
    ASSERT_FALSE(ink.IsEmpty());
    // Compared with a fresh rectangle, because DrawFittedLabel may change the one it is given, as
    // the mirrored label below shows.
    EXPECT_TRUE(wxRect(20, 10, 160, 40).Contains(ink)) << "fits";
    // The middle of the rectangle is 20 + 160 / 2 = 100; the tolerance allows for the blank
    // margins of the letters.
    EXPECT_NEAR(ink.x + ink.width / 2, 100, 3) << "centred";
    EXPECT_GT(ink.width, 100) << "as large as fits, not the smallest size";

    // Narrower than 5 pixels nothing fits at all.
    Canvas narrow(60, 60);
    wxRect tiny(20, 10, 4, 40);
    DrawFittedLabel(narrow.dc(), wxS("1"), *wxBLACK, tiny, 100, 12, 90, false);
    EXPECT_EQ(InkBox(narrow.Image(), wxRect(0, 0, 60, 60)), wxRect());
}

TEST_F(CanvasLabels, FittedLabelBoxAndMirror)
{
    const wxColour grey(128, 128, 128);
    Canvas canvas(300, 60, grey);
    // Reaches to x 320, past the canvas width of 300. Only after the move to the left, to 120 up
    // to 220, does the label lie wholly on the canvas.
    wxRect rect(220, 10, 100, 40);
    DrawFittedLabel(canvas.dc(), wxS("88"), *wxBLACK, rect, 100, 12, 90, true);
    EXPECT_EQ(rect.x, 120) << "moved left by its width";
    const wxImage image = canvas.Image();
    const wxRect ink = TextInk(image);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(wxRect(120, 10, 100, 40).Contains(ink));
    // The opaque box is white around the text.
    EXPECT_TRUE(IsWhite(Pixel(image, ink.x - 1, ink.y + ink.height / 2)));
    // This point is inside the rectangle but near its corner, so it would be white if the box
    // filled the whole rectangle.
    EXPECT_TRUE(IsNear(Pixel(image, 125, 12), grey)) << "box no larger than the text";
}

TEST_F(CanvasLabels, GroupSharesTheSizeThatFitsItsLongestText)
{
    // Two number labels of the same rectangle size: the short one takes the
    // size the long one needs. A third one alone in a rectangle of another
    // size grows as large as it can.
    SetLabelModes(255, 0);
    AddNumberLabel(wxS("8"), 0, wxRect(0, 0, 60, 40), 0, true, false, false);
    AddNumberLabel(wxS("8888"), 0, wxRect(100, 0, 60, 40), 0, true, false, false);
    // One pixel more in height is enough to put this label in a group of its own.
    AddNumberLabel(wxS("8"), 0, wxRect(200, 0, 60, 41), 0, true, false, false);
    Canvas canvas(300, 60);
    // With a single view there is no back view, hence the empty second rectangle.
    DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 300, 60), wxRect());
    const wxImage image = canvas.Image();
    // Equal digits have equal heights at equal sizes, so comparing ink heights compares the font
    // sizes.
    const wxRect grouped = TextInk(image.GetSubImage(wxRect(0, 0, 60, 60)));
    const wxRect longest = TextInk(image.GetSubImage(wxRect(100, 0, 60, 60)));
    const wxRect alone = TextInk(image.GetSubImage(wxRect(200, 0, 60, 60)));
    ASSERT_FALSE(grouped.IsEmpty());
    ASSERT_FALSE(longest.IsEmpty());
    ASSERT_FALSE(alone.IsEmpty());
    EXPECT_EQ(grouped.height, longest.height);
    // The inset of 3 on both sides leaves 54 of the 60 pixels; the limit allows two more.
    EXPECT_LE(longest.width, 56);
    EXPECT_GT(alone.height, grouped.height);
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Number, false).GetCount(), 0u)
        << "drawn labels leave the queue";
}

TEST_F(CanvasLabels, TurnedLabelsStandInTheirRectangles)
{
    SetLabelModes(255, 0);
    // Orientation 3 on the front turns over to 1; both are upright texts.
    AddNumberLabel(wxS("1234"), 3, wxRect(10, 10, 30, 120), 0, false, false, false);
    Canvas canvas(60, 140);
    DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 60, 140), wxRect());
    const wxRect ink = TextInk(canvas.Image());
    ASSERT_FALSE(ink.IsEmpty());
    // Four digits side by side are wider than high, so a taller box proves that the text was
    // turned.
    EXPECT_GT(ink.height, ink.width);
    EXPECT_TRUE(wxRect(10, 10, 30, 120).Contains(ink));
}

TEST_F(CanvasLabels, BackgroundsFollowTheEntrysFillMode)
{
    // On grey, white pixels can only come from the box: black text blends to darker shades, not
    // lighter ones.
    const wxColour grey(128, 128, 128);
    for (int fillMode : {255, 0})
    {
        SCOPED_TRACE(fillMode);
        SetLabelModes(255, fillMode);
        AddInfoLabel(wxS("Back"), 0, wxRect(10, 10, 100, 30), 100, false);
        Canvas canvas(120, 50, grey);
        // Drawing empties the queue, so the second round starts with its own label only.
        DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 120, 50), wxRect());
        const wxImage image = canvas.Image();
        const int white = CountNear(image, wxRect(0, 0, 120, 50), *wxWHITE, 10);
        if (fillMode > 0)
        {
            EXPECT_GT(white, 50);
        }
        else
        {
            EXPECT_EQ(white, 0);
        }
    }
}

TEST_F(CanvasLabels, TwoViewsClipEachListToItsView)
{
    SetLabelModes(255, 0);
    ShowsTwoSheetViews = true;
    // A front label placed over the back view is clipped away; a back label
    // in the back view shows.
    AddNumberLabel(wxS("5"), 0, wxRect(110, 0, 80, 40), 0, true, false, false);
    // A back label moves left by its width: x 290 becomes 210, inside the back view from 200 to
    // 300. The front label above keeps its place from 110 to 190, outside the front view, which
    // ends at 100.
    AddNumberLabel(wxS("6"), 0, wxRect(290, 0, 80, 40), 0, true, true, false);
    Canvas canvas(300, 40);
    DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 100, 40), wxRect(200, 0, 100, 40));
    const wxImage image = canvas.Image();
    EXPECT_EQ(TextInk(image.GetSubImage(wxRect(100, 0, 100, 40))), wxRect());
    EXPECT_FALSE(TextInk(image.GetSubImage(wxRect(200, 0, 100, 40))).IsEmpty());
    // The label that was clipped away leaves its queue as well, so it cannot turn up in a later
    // drawing.
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Number, false).GetCount(), 0u);
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Number, true).GetCount(), 0u);
}

TEST_F(CanvasLabels, NothingDrawnWhenDisabledAndNoTopLabels)
{
    SetLabelModes(255, 0);
    AddNumberLabel(wxS("5"), 0, wxRect(0, 0, 80, 40), 0, true, false, false);
    // Turned off only after queueing. Under a disabled entry the label would not have been queued
    // at all, and the test would say nothing about drawing.
    SetLabelModes(0, 0);
    Canvas canvas(100, 40);
    DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 100, 40), wxRect());
    EXPECT_EQ(InkBox(canvas.Image(), wxRect(0, 0, 100, 40)), wxRect());

    // The canvas was just found blank, so ink found after this comes from the second drawing.
    AddTopLabel(0, wxRect(0, 0, 80, 40), false);
    DrawCanvasLabels(canvas.dc(), wxRect(0, 0, 100, 40), wxRect());
    EXPECT_FALSE(TextInk(canvas.Image()).IsEmpty()) << "top labels draw without the labels entry";
}

TEST_F(CanvasLabels, QueuesStayWholeUnderConcurrentUse)
{
    // Workers may queue while another thread clears or reads; every label
    // queued after the last clear must be there.
    SetLabelModes(255, 0);
    // Reading between the adds makes copies of the list while other threads extend it. With 4
    // threads adding 300 labels each, 1200 must be there at the end, and they are counted only
    // after the joins.
    constexpr int Threads = 4;
    constexpr int PerThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back(
            []
            {
                for (int i = 0; i < PerThread; ++i)
                {
                    AddInfoLabel(wxS("x"), 0, wxRect(0, 0, 20, 20), 0, false);
                    (void)GetCanvasLabels(CanvasLabelKind::Info, false).GetCount();
                }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(GetCanvasLabels(CanvasLabelKind::Info, false).GetCount(),
              static_cast<std::size_t>(Threads * PerThread));
}

TEST_F(CanvasLabels, DigitInkIsMeasuredOnce)
{
    const wxFont font(wxFontInfo(24).Family(wxFONTFAMILY_SWISS).Bold());
    MeasureDigitInk(font);
    const DigitInk first = GetDigitInk();
    EXPECT_TRUE(first.measured);
    EXPECT_GT(first.height, 10);
    EXPECT_GE(first.top, 0);
    // Turned by 90 degrees, the digits' height becomes the width.
    EXPECT_NEAR(first.width, first.height, 1);
    wxMemoryDC dc;
    dc.SetFont(font);
    EXPECT_LT(first.height, dc.GetTextExtent(wxS("0123456789")).y) << "ink, not the line height";

    // A much smaller font would give other numbers, so equal results show that the first
    // measurement is kept for the whole run.
    MeasureDigitInk(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    const DigitInk again = GetDigitInk();
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.width, first.width);
}
