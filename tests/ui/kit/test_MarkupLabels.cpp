/*
 * Renders short marked-up texts into real controls, reads the styles back and compares them, as
 * runs of one style, with a table of expected runs. The plain and the rich text control go through
 * the same table, so both have to show the same result for a text. The fixture sets the palette
 * font size that the expected sizes of large runs depend on, and resets it afterwards. Further
 * tests cover appending, windows that take no text and the two positions the tag matcher moves.
 */
#include "KitTestApp.h"

#include "MarkupLabels.h"
#include "PaletteFontSize.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

// Markup is checked the way the control shows it: the text read back and,
// character by character, the style the control holds for it, grouped into
// runs of one style.

namespace
{

struct StyledRun
{
    std::string text;
    bool bold;
    bool italic;
    std::string colour; // "#RRGGBB"
    int size;

    bool operator==(const StyledRun& other) const
    {
        return text == other.text && bold == other.bold && italic == other.italic &&
               colour == other.colour && size == other.size;
    }
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable runs
// instead of raw bytes.
void PrintTo(const StyledRun& run, std::ostream* out)
{
    *out << "{\"" << run.text << "\"" << (run.bold ? " bold" : "") << (run.italic ? " italic" : "")
         << " " << run.colour << " " << run.size << "pt}";
}

// The HTML form has upper-case digits, as the expected strings do: the default colour comes out as
// #102030.
std::string Hex(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

// Asks the control for the style of one character at a time and extends the last run while weight,
// slant, colour and size stay the same. Two bold letters written by separate calls therefore come
// back as one run, "xy". An empty control gives no runs at all.
template <class Control> std::vector<StyledRun> RunsOf(Control& control)
{
    std::vector<StyledRun> runs;
    const wxString text = control.GetValue();
    for (long i = 0; i < static_cast<long>(text.length()); ++i)
    {
        wxTextAttr attr;
        // An ASSERT would not compile here, because it can leave only a function that returns
        // void.
        EXPECT_TRUE(control.GetStyle(i, attr));
        // Any weight from bold upwards counts as bold. The text stays empty here, and the
        // comparison below leaves it out.
        const StyledRun style{std::string(), attr.GetFontWeight() >= wxFONTWEIGHT_BOLD,
                              attr.GetFontStyle() == wxFONTSTYLE_ITALIC, Hex(attr.GetTextColour()),
                              attr.GetFontSize()};
        const std::string ch = wxString(text[i]).ToStdString();
        if (!runs.empty() && runs.back().bold == style.bold && runs.back().italic == style.italic &&
            runs.back().colour == style.colour && runs.back().size == style.size)
            runs.back().text += ch;
        else
        {
            runs.push_back(style);
            runs.back().text = ch;
        }
    }
    return runs;
}

// The control's font is 10 points, the palettes' 8: the larger runs take 9.
constexpr int ControlSize = 10;
// One colour in two forms, which have to change together. It differs from every colour the table's
// tags set, so text in the default style cannot be mistaken for coloured text.
const std::string Default = "#102030";
const wxColour DefaultColour(0x10, 0x20, 0x30);

StyledRun Plain(const std::string& text, int size = ControlSize)
{
    return {text, false, false, Default, size};
}
StyledRun Bold(const std::string& text)
{
    return {text, true, false, Default, ControlSize};
}
StyledRun Italic(const std::string& text)
{
    return {text, false, true, Default, ControlSize};
}
StyledRun Coloured(const std::string& text, const std::string& colour)
{
    return {text, false, false, colour, ControlSize};
}

struct Case
{
    const char* markup;
    std::vector<StyledRun> runs;
};

// The list is built once, at the first call, and both control tests walk it. Colour parts keep
// their low byte: 300 becomes 300 - 256 = 44, which is 2C, while 256 and 512 become 0 and -1
// becomes 255. Text after a closed large run takes the palette size 8, not the control's 10.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"No tags at all", {Plain("No tags at all")}},
        {"<b>Bold</b> rest", {Bold("Bold"), Plain(" rest")}},
        {"a<i>slanted</i>b", {Plain("a"), Italic("slanted"), Plain("b")}},
        {"<blue>sea</blue> land", {Coloured("sea", "#0000FF"), Plain(" land")}},
        {"<red>stop</red>.", {Coloured("stop", "#FF0000"), Plain(".")}},
        {"<l>Title</l> body", {Plain("Title", 9), Plain(" body", 8)}},
        // Tags set their part outright: they combine, and a second opening
        // needs no second closing.
        {"<b><i>both</b> slanted</i>",
         {{"both", true, true, Default, ControlSize}, Italic(" slanted")}},
        {"<b>x<b>y</b>z", {Bold("xy"), Plain("z")}},
        {"<red>r</blue>d", {Coloured("r", "#FF0000"), Plain("d")}},
        // Unknown and unfinished tags stay in the text; the search goes on.
        {"a<u>b</u> <b>c", {Plain("a<u>b</u> "), Bold("c")}},
        {"<B>upper</B>", {Plain("<B>upper</B>")}},
        {"1 < 2 <", {Plain("1 < 2 <")}},
        {"<<b>x", {Plain("<"), Bold("x")}},
        // Colour values by name, any case and blanks around.
        {"<color=green>g</color>n", {Coloured("g", "#00FF00"), Plain("n")}},
        {"<color= Red >r", {Coloured("r", "#FF0000")}},
        {"<color=GRAY>g", {Coloured("g", "#C0C0C0")}},
        {"<color=magenta>m<color=purple>p<color=cyan>c",
         {Coloured("mp", "#FF0080"), Coloured("c", "#00FFFF")}},
        {"<color=yellow>y<color=white>w<color=black>k",
         {Coloured("y", "#FFFF00"), Coloured("w", "#FFFFFF"), Coloured("k", "#000000")}},
        // Colour values by rgb, wrapping round at 256.
        {"<color=rgb(0,128,255)>x", {Coloured("x", "#0080FF")}},
        {"<color=RGB(300,0,0)>x", {Coloured("x", "#2C0000")}},
        {"<color=rgb(256,512,-1)>x", {Coloured("x", "#0000FF")}},
        // Malformed colour values leave the tag in the text.
        {"<color=rgb(0,128)>x", {Plain("<color=rgb(0,128)>x")}},
        {"<color=rgb(0,128,255,1)>x", {Plain("<color=rgb(0,128,255,1)>x")}},
        {"<color=rgb(0,1x,2)>x", {Plain("<color=rgb(0,1x,2)>x")}},
        {"<color=rgb(0, 1,2)>x", {Plain("<color=rgb(0, 1,2)>x")}},
        {"<color=rgb(0,,2)>x", {Plain("<color=rgb(0,,2)>x")}},
        {"<color=rgb(1,2,3>x", {Plain("<color=rgb(1,2,3>x")}},
        {"<color=re>x", {Plain("<color=re>x")}},
        {"<color=   >x", {Plain("<color=   >x")}},
        {"<color=pink>x", {Plain("<color=pink>x")}},
        {"<color=red", {Plain("<color=red")}},
    };
    return cases;
}

class MarkupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With 8 as the palette size, large runs are expected at 9 and the text after them at 8.
        SetPaletteFontSize(8);
        frame = new wxFrame(nullptr, wxID_ANY, "markup");
        panel = new wxPanel(frame);
    }
    // The frame takes the panel and any control still on it along, so tests may leave theirs
    // behind. The palette size lives outside the fixture and would otherwise reach later tests.
    void TearDown() override
    {
        frame->Destroy();
        SetPaletteFontSize(0);
    }
    // The panel owns the new control. Its font is set before any text goes in, so that untagged
    // text reads back with ControlSize.
    template <class Control> Control* Make()
    {
        auto* control = new Control(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(300, 200), wxTE_MULTILINE | wxTE_RICH | wxTE_READONLY);
        wxFont font = control->GetFont();
        font.SetPointSize(ControlSize);
        control->SetFont(font);
        return control;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(MarkupTest, TextControlShowsTheRunsAndTheirStyles)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.markup);
        auto* control = Make<wxTextCtrl>();
        RenderMarkup(control, wxString::FromUTF8(c.markup), DefaultColour);
        EXPECT_EQ(RunsOf(*control), c.runs);
        // Writing text moves the caret to its end, so a zero here shows that rendering puts it
        // back to the start.
        EXPECT_EQ(control->GetInsertionPoint(), 0);
        // Every row gets a new, empty control, since rendering appends to what is already there.
        control->Destroy();
    }
}

TEST_F(MarkupTest, RichTextControlShowsTheSameRuns)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.markup);
        auto* control = Make<wxRichTextCtrl>();
        RenderMarkup(control, wxString::FromUTF8(c.markup), DefaultColour);
        EXPECT_EQ(RunsOf(*control), c.runs);
        EXPECT_EQ(control->GetInsertionPoint(), 0);
        control->Destroy();
    }
}

// A second text goes after the first and starts in the default style, even
// after a first text that left bold and red open.
TEST_F(MarkupTest, SecondTextIsAppendedInTheDefaultStyle)
{
    auto* control = Make<wxTextCtrl>();
    RenderMarkup(control, wxS("<b><red>one "), DefaultColour);
    RenderMarkup(control, wxS("two <i>three"), DefaultColour);
    const std::vector<StyledRun> expected = {
        {"one ", true, false, "#FF0000", ControlSize}, Plain("two "), Italic("three")};
    EXPECT_EQ(RunsOf(*control), expected);
}

TEST_F(MarkupTest, LargerRunsFollowThePaletteFontSize)
{
    // Replaces the 8 from SetUp: the large run becomes 11 + 1 = 12 and the text after it 11. The
    // control's own 10 appears in neither.
    SetPaletteFontSize(11);
    auto* control = Make<wxTextCtrl>();
    RenderMarkup(control, wxS("<l>big</l>small"), DefaultColour);
    EXPECT_EQ(RunsOf(*control), (std::vector<StyledRun>{Plain("big", 12), Plain("small", 11)}));
}

TEST_F(MarkupTest, OtherWindowsGetNothing)
{
    // This panel lives on the stack and leaves its parent when the test body ends, before TearDown
    // destroys the frame, so it is not deleted twice.
    wxPanel other(panel);
    RenderMarkup(&other, wxS("<b>text"), DefaultColour);
    RenderMarkup(nullptr, wxS("<b>text"), DefaultColour);
    int runStart = 0;
    int position = 0;
    // The match depends on the text alone: both positions move past the tag's three characters
    // even though this window cannot show any text.
    EXPECT_TRUE(MatchMarkupTag(&other, wxS("<b>x"), runStart, position, wxS("<b>"), nullptr));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(runStart, 3);
    EXPECT_EQ(other.GetChildren().size(), 0u);
}

// The tag matcher moves past a matched tag, writes the text before it and
// leaves everything alone on a mismatch.
TEST_F(MarkupTest, MatchMovesPastTheTagAndWritesThePendingText)
{
    auto* control = Make<wxTextCtrl>();
    const wxString text = wxS("ab<color=blue>c");
    int runStart = 0;
    // Index 2 is the opening bracket after "ab". The first call looks for another tag there and
    // has to leave both positions and the control as they are.
    int position = 2;
    wxColour colour;
    EXPECT_FALSE(MatchMarkupTag(control, text, runStart, position, wxS("<b>"), nullptr));
    EXPECT_EQ(runStart, 0);
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(control->GetValue().empty());
    EXPECT_TRUE(MatchMarkupTag(control, text, runStart, position, wxS("<color="), &colour));
    EXPECT_EQ(colour, wxColour(0, 0, 255));
    // The tag with its value is 12 characters long, so 2 + 12 = 14, the index of "c". The next
    // pending text starts there too.
    EXPECT_EQ(position, 14);
    EXPECT_EQ(runStart, 14);
    EXPECT_EQ(control->GetValue(), wxS("ab"));
    EXPECT_FALSE(MatchMarkupTag(control, text, runStart, position, wxS("<b>"), nullptr));
    // Far past the 15 characters of the text, which has to count as a mismatch.
    position = 99;
    EXPECT_FALSE(MatchMarkupTag(control, text, runStart, position, wxS("<b>"), nullptr));
}

} // namespace
