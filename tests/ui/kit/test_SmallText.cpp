#include "KitTestApp.h"

#include "DisplayScale.h"
#include "KitEvents.h"
#include "PredvolbyData.h"
#include "WindowRegistry.h"
#include "wxSmallText.h"

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Heights are worked out from what the running font measures: the
// character height of the panel's font and the height of a plain label
// holding the same lines.

void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX);
}

namespace
{

int TestDpi()
{
    return 96;
}

class SmallTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&TestDpi);
        ClearScreenDpiY();
        FontSize = 8;
        frame = new wxFrame(nullptr, wxID_ANY, "small texts");
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(*wxWHITE);
    }
    void TearDown() override
    {
        frame->Destroy();
        FontSize = 8;
        SetScreenDpiSource(nullptr);
        ClearScreenDpiY();
    }

    static int CharHeight(const wxSmallText& text)
    {
        wxMemoryDC dc;
        dc.SetFont(text.GetFont());
        return dc.GetCharHeight();
    }
    // The size a plain label gives the lines in the text's font (made in a
    // parent that has the font already: GTK measures a label in the font it
    // was created with).
    wxSize LabelSize(const wxSmallText& text, const wxString& lines)
    {
        wxPanel holder(panel);
        holder.SetFont(text.GetFont());
        wxStaticText label(&holder, wxID_ANY, wxEmptyString);
        label.SetFont(text.GetFont());
        label.SetLabel(lines);
        return label.GetSize();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

const wxString ThreeLines = wxS("First line\nSecond line\nThird line");

TEST_F(SmallTextTest, OneLineTakesTheCharacterHeightWithoutMargin)
{
    wxSmallText text(panel, 4100, wxS("Offset"), false);
    EXPECT_EQ(LookupWindow(4100), &text);
    EXPECT_EQ(text.GetLines(), 1);
    EXPECT_EQ(text.GetMargin(), 0);
    EXPECT_EQ(text.GetSize().y, CharHeight(text));
    EXPECT_EQ(text.GetSize().x, LabelSize(text, wxS("Offset")).x);
    EXPECT_EQ(text.GetMinSize(), text.GetSize());
}

TEST_F(SmallTextTest, ReducedFontSizeFollowsTheSetting)
{
    struct Case
    {
        int setting;
        int plain;
        int small;
    };
    for (const Case& c : {Case{8, 8, 7}, Case{9, 9, 7}, Case{10, 10, 8}, Case{12, 12, 10}})
    {
        SCOPED_TRACE(c.setting);
        FontSize = c.setting;
        wxSmallText text(panel, wxID_ANY, wxS("Bleed"), false);
        EXPECT_EQ(text.GetFontSize(), c.plain);
        EXPECT_EQ(text.GetFont().GetPointSize(), c.plain);
        text.SetSmall();
        EXPECT_EQ(text.GetFontSize(), c.small);
        EXPECT_EQ(text.GetFont().GetPointSize(), c.small);
        EXPECT_EQ(text.GetSize().y, CharHeight(text));
    }
}

TEST_F(SmallTextTest, NaturalHeightOfSeveralLinesIsTheLabelsHeight)
{
    wxSmallText text(panel, wxID_ANY, ThreeLines, false);
    ASSERT_EQ(text.GetLines(), 3);
    const int d = CharHeight(text);
    const int gap = (LabelSize(text, ThreeLines).y - 3 * d) / 2;
    EXPECT_EQ(text.GetLineGap(), gap);
    EXPECT_EQ(text.GetSize().y, 3 * d + 2 * gap);
}

// Under a limit the gap goes first, down to -3 pixels with three lines
// (-2 with two), then the margin down to -1; what is left stays taller than
// the limit.
TEST_F(SmallTextTest, HeightLimitShrinksGapThenMarginToTheirFloors)
{
    struct Case
    {
        const wxChar* text;
        int lines;
        int limitBelowNatural; // how far the limit lies under the natural height
        bool toFloor;          // limit 1, below anything reachable
    };
    const Case cases[] = {
        {ThreeLines.wc_str(), 3, 0, false}, {ThreeLines.wc_str(), 3, 1, false},
        {ThreeLines.wc_str(), 3, 2, false}, {ThreeLines.wc_str(), 3, 5, false},
        {ThreeLines.wc_str(), 3, 0, true},  {wxS("Upper\nLower"), 2, 1, false},
        {wxS("Upper\nLower"), 2, 0, true},  {wxS("Alone"), 1, 1, false},
        {wxS("Alone"), 1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.text) + wxString::Format(" limit -%d%s", c.limitBelowNatural,
                                                         c.toFloor ? " floor" : ""));
        wxSmallText text(panel, wxID_ANY, c.text, false);
        ASSERT_EQ(text.GetLines(), c.lines);
        const int d = CharHeight(text);
        const int natural = text.GetSize().y;
        const int gap0 = text.GetLineGap();
        const int limit = c.toFloor ? 1 : natural - c.limitBelowNatural;
        const int height = text.SetMaxHeight(limit);
        EXPECT_EQ(height, text.GetSize().y);

        const int gapFloor = c.lines > 2 ? -3 : -2;
        // Worked by hand: each step of the gap takes lines - 1 pixels, each
        // step of the margin two.
        int gap = gap0;
        int margin = 0;
        auto total = [&] { return (c.lines - 1) * gap + c.lines * d + 2 * margin; };
        while (total() > limit && gap > gapFloor)
            --gap;
        while (total() > limit && margin > -1)
            --margin;
        EXPECT_EQ(text.GetLineGap(), gap);
        EXPECT_EQ(text.GetMargin(), margin);
        EXPECT_EQ(height, total());
        if (c.toFloor)
        {
            EXPECT_EQ(text.GetMargin(), -1);
            if (c.lines > 1)
            {
                EXPECT_EQ(text.GetLineGap(), gapFloor);
            }
            EXPECT_GT(height, limit);
        }
        else
        {
            EXPECT_LE(height, limit);
        }
    }
}

TEST_F(SmallTextTest, LimitAboveTheHeightChangesNothing)
{
    wxSmallText text(panel, wxID_ANY, ThreeLines, false);
    const int natural = text.GetSize().y;
    const int gap = text.GetLineGap();
    EXPECT_EQ(text.SetMaxHeight(natural + 20), natural);
    EXPECT_EQ(text.GetLineGap(), gap);
    EXPECT_EQ(text.GetMargin(), 0);
}

TEST_F(SmallTextTest, SeveralTextsFitACommonHeight)
{
    EXPECT_EQ(FitSmallTexts(10, nullptr, nullptr, nullptr, nullptr), 0);

    wxSmallText one(panel, wxID_ANY, wxS("One"), false);
    wxSmallText two(panel, wxID_ANY, wxS("One\nTwo"), false);
    wxSmallText three(panel, wxID_ANY, ThreeLines, false);
    const int oneHeight = one.GetSize().y;
    const int twoHeight = two.GetSize().y;
    const int threeHeight = three.GetSize().y;
    ASSERT_LT(twoHeight, threeHeight);

    // A limit between the two- and three-line heights squeezes only the
    // three lines; the answer is the tallest after squeezing.
    const int limit = threeHeight - 2;
    const int common = FitSmallTexts(limit, &one, nullptr, &two, &three);
    EXPECT_EQ(one.GetSize().y, oneHeight);
    EXPECT_EQ(two.GetSize().y, twoHeight);
    EXPECT_LE(three.GetSize().y, limit);
    EXPECT_EQ(common, std::max({oneHeight, twoHeight, three.GetSize().y}));

    // The optional fifth text counts too.
    wxSmallText five(panel, wxID_ANY, wxS("1\n2\n3\n4\n5"), false);
    const int squeezedFive = FitSmallTexts(1, &one, &two, &three, nullptr, &five);
    EXPECT_EQ(squeezedFive, five.GetSize().y);
    EXPECT_EQ(five.GetLineGap(), -3);
}

TEST_F(SmallTextTest, WidthPrefixWrapsTheText)
{
    const wxString words = wxS("Marks are placed relative to the trimmed page and follow it");
    wxSmallText text(panel, wxID_ANY, words, false);
    EXPECT_EQ(text.GetLines(), 1);
    text.SetLabel(wxS("200@") + words);
    EXPECT_EQ(text.GetLabel(), wxS("200@") + words);
    EXPECT_GT(text.GetLines(), 1);
    EXPECT_LE(text.GetSize().x, GetHiDpiScaled(200));
    wxString joined = text.GetDisplayText();
    joined.Replace(wxS("\n"), wxS(" "));
    EXPECT_EQ(joined, words);
}

// The darkest pixel of the text is its colour: anti-aliasing only blends
// it with the background.
wxColour DarkestPixel(const wxImage& image)
{
    wxColour darkest(255, 255, 255);
    int darkestSum = 3 * 255;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            if (sum < darkestSum)
            {
                darkestSum = sum;
                darkest = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            }
        }
    return darkest;
}

wxImage Capture(wxWindow& window)
{
    window.Refresh();
    window.Update();
    wxClientDC screen(&window);
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST_F(SmallTextTest, DisabledTextPaintsGrey)
{
    wxSmallText text(panel, wxID_ANY, wxS("HHHH IIII"), false);
    text.SetBackgroundColour(*wxWHITE);
    frame->SetClientSize(300, 100);
    frame->Show();
    wxYield();

    // Glyph edges that fall between pixels blend a little with the white
    // background, so the darkest pixel is within a few steps of the colour.
    const auto near = [](const wxColour& a, int grey)
    {
        return std::abs(a.Red() - grey) <= 6 && std::abs(a.Green() - grey) <= 6 &&
               std::abs(a.Blue() - grey) <= 6;
    };
    const wxImage enabled = Capture(text);
    ASSERT_TRUE(enabled.IsOk());
    EXPECT_PRED2(near, DarkestPixel(enabled), 0);

    EXPECT_TRUE(text.Enable(false));
    EXPECT_FALSE(text.Enable(false));
    const wxImage disabled = Capture(text);
    EXPECT_PRED2(near, DarkestPixel(disabled), 160);
    // The background stays the panel's own.
    EXPECT_EQ(wxColour(disabled.GetRed(disabled.GetWidth() - 1, 0),
                       disabled.GetGreen(disabled.GetWidth() - 1, 0),
                       disabled.GetBlue(disabled.GetWidth() - 1, 0)),
              *wxWHITE);
}

// A squeezed block still paints every line inside the panel.
TEST_F(SmallTextTest, SqueezedLinesStayInsideThePanel)
{
    wxSmallText text(panel, wxID_ANY, ThreeLines, false);
    text.SetMaxHeight(1);
    wxBitmap bitmap(text.GetSize());
    wxMemoryDC dc(bitmap);
    text.Render(dc);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Ink in the bottom third: the third line was drawn, not pushed out.
    bool inkBelow = false;
    for (int y = image.GetHeight() * 2 / 3; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            inkBelow = inkBelow || image.GetRed(x, y) < 128;
    EXPECT_TRUE(inkBelow);
}

TEST_F(SmallTextTest, ClickReportsTheValueEventOnlyWhenClickable)
{
    std::vector<int> reported;
    frame->Bind(wxEVT_VALUE_CHANGED,
                [&](wxCommandEvent& event)
                {
                    EXPECT_TRUE(dynamic_cast<wxSmallText*>(event.GetEventObject()) != nullptr);
                    reported.push_back(event.GetId());
                });
    wxSmallText clickable(panel, 4101, wxS("Click me"), true);
    wxSmallText plain(panel, 4102, wxS("Not me"), false);
    for (wxSmallText* text : {&clickable, &plain})
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(press);
    }
    EXPECT_EQ(reported, std::vector<int>{4101});
}

} // namespace

namespace
{

TEST_F(SmallTextTest, TipAndHelpGoToTheTooltipAndTheHelpProvider)
{
    wxSmallText text(panel, wxID_ANY, wxS("Gap"), false);
    SetTipAndHelp(&text, wxS("Without a provider"));
    EXPECT_EQ(text.GetToolTipText(), wxS("Without a provider"));

    wxSimpleHelpProvider provider;
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    SetTipAndHelp(&text, wxS("Space between the pages"));
    EXPECT_EQ(text.GetToolTipText(), wxS("Space between the pages"));
    EXPECT_EQ(provider.GetHelp(&text), wxS("Space between the pages"));
    wxHelpProvider::Set(previous);
}

} // namespace
