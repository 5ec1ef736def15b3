/*
 * Checks a label that wraps, shortens and colours its own text by comparing it with measurements
 * taken at run time, so the expectations follow the font the machine has. The base fixture puts
 * labels on a panel and feeds the dpi from a variable; a second fixture adds a text table and a
 * device context in the label's font for the alignment column. Two tests plant the label "kept"
 * and repeat a call: if the word survives, the call did no work. Labels left over belong to the
 * panel and go with the frame.
 */
#include "KitTestApp.h"

#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxWrapText.h"

#include <wx/cshelp.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <vector>

// Labels are checked against what the running font measures: line counts
// come from the toolkit's own wrapping of a plain label, widths from the
// label's text extents.

namespace
{

// What the dpi source reports. After a change ClearScreenDpiY must run, or a reading taken earlier
// could still be used.
int g_dpi = 96;
int TestDpi()
{
    return g_dpi;
}

// The null escape character turns off wxSplit's backslash handling, so the label is cut at
// newlines and nowhere else.
std::vector<wxString> Lines(const wxString& label)
{
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(label, '\n', '\0'))
        lines.push_back(line);
    return lines;
}

class WrapTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_dpi = 96;
        SetScreenDpiSource(&TestDpi);
        ClearScreenDpiY();
        frame = new wxFrame(nullptr, wxID_ANY, "labels");
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(wxColour(240, 240, 240));
    }
    void TearDown() override
    {
        frame->Destroy();
        SetScreenDpiSource(nullptr);
        ClearScreenDpiY();
    }

    int Width(const wxString& text) const { return panel->GetTextExtent(text).x; }

    // The toolkit's plain wrap of the text at the width.
    std::vector<wxString> PlainWrap(const wxString& text, int width)
    {
        // Being on the stack, the reference label leaves the panel when the method returns, before
        // the panel could delete it as a child.
        wxStaticText reference(panel, wxID_ANY, text);
        reference.Wrap(width);
        return Lines(reference.GetLabel());
    }
    int Widest(const std::vector<wxString>& lines) const
    {
        int widest = 0;
        for (const wxString& line : lines)
            widest = std::max(widest, Width(line));
        return widest;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

} // namespace

TEST_F(WrapTextTest, WrapsToTheNarrowestWidthThatKeepsTheLineCount)
{
    // Plainly wrapped at 200 pixels, the last line holds one short word.
    const wxString sentence = wxS("Marks are placed at the trim box of every page.");
    auto* label = new wxWrapText(panel, wxID_ANY, wxS("200@") + sentence, false);
    const std::vector<wxString> lines = Lines(label->GetLabel());
    ASSERT_GE(lines.size(), 2u);
    const int widest = Widest(lines);
    EXPECT_LE(widest, 200);
    EXPECT_EQ(PlainWrap(sentence, 200).size(), lines.size());
    EXPECT_GT(PlainWrap(sentence, widest - 1).size(), lines.size())
        << "a narrower width keeps the lines";
    EXPECT_LT(widest, Widest(PlainWrap(sentence, 200)))
        << "the lines are no evener than a plain wrap";
    EXPECT_EQ(label->GetText(), sentence);
    EXPECT_EQ(label->GetMinSize(), label->GetBestSize());
}

TEST_F(WrapTextTest, AWordWiderThanTheWidthStaysWhole)
{
    // With 20 pixels to fill, the breaks may fall at blanks but not inside the long word, whether
    // it comes last, first or alone.
    const struct
    {
        const char* text;
        std::vector<wxString> lines;
    } cases[] = {
        {"20@Fold Incomprehensibilities", {"Fold", "Incomprehensibilities"}},
        {"20@Incomprehensibilities abound", {"Incomprehensibilities", "abound"}},
        {"20@Incomprehensibilities", {"Incomprehensibilities"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto* label = new wxWrapText(panel, wxID_ANY, c.text, false);
        EXPECT_EQ(Lines(label->GetLabel()), c.lines);
        // The two bounds pin the width: at least the long word, but less than that word with a
        // blank and one more letter, so the label outgrows the 20 pixels asked for by no more than
        // the word requires.
        EXPECT_GE(label->GetMinSize().x, Width(wxS("Incomprehensibilities")));
        EXPECT_LT(label->GetMinSize().x, Width(wxS("Incomprehensibilities a")));
        label->Destroy();
    }
}

// A label whose font changes before it is shown: GTK still measures it in
// the font it was made with, yet the label's size must hold its text as its
// own font measures it, whichever comes first, the font or the text, and
// on one line or wrapped.
TEST_F(WrapTextTest, TheSizeHoldsTheTextInTheLabelsOwnFont)
{
    wxFont bold = panel->GetFont().Bold();
    wxFont large = panel->GetFont();
    large.SetPointSize(large.GetPointSize() + 4);
    const struct
    {
        const char* what;
        const wxFont* font;
        bool fontFirst;
        const char* text;
    } cases[] = {
        {"bold, then the text", &bold, true, "1200 records, 20 fields"},
        {"the text, then bold", &bold, false, "1200 records, 20 fields"},
        {"larger, then a wrapped text", &large, true,
         "90@Marks are placed at the trim box of every page."},
        {"a wrapped text, then larger", &large, false,
         "90@Marks are placed at the trim box of every page."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* label =
            new wxWrapText(panel, wxID_ANY, c.fontFirst ? wxString() : wxString(c.text), false);
        label->SetFont(*c.font);
        if (c.fontFirst)
            label->SetText(c.text);
        const wxString shown = label->GetLabelText();
        int widest = 0;
        for (const wxString& line : Lines(shown))
            widest = std::max(widest, label->GetTextExtent(line).x);
        // A memory context given the same font measures apart from the label, so a label still
        // measuring in its first font shows up as a difference.
        wxMemoryDC dc;
        dc.SetFont(*c.font);
        const wxSize text = dc.GetMultiLineTextExtent(shown);
        EXPECT_EQ(widest, text.x) << "the label measures in its own font";
        EXPECT_GE(label->GetMinSize().x, text.x);
        EXPECT_GE(label->GetMinSize().y, text.y);
        // Its own font's measure, not a larger one from elsewhere.
        EXPECT_LE(label->GetMinSize().x, text.x + 2);
        label->Destroy();
    }
}

TEST_F(WrapTextTest, WidthPrefixes)
{
    // A prefix counts when digits, or nothing at all, stand before the @. So 400@ and a bare @ are
    // removed, while abc@, 12x@ and -5@ stay in the text.
    const struct
    {
        const char* given;
        const char* text;
        const char* shown; // the label as it shows, line breaks as blanks
    } cases[] = {
        {"@50 pages of text", "50 pages of text", "50 pages of text"},
        {"abc@def", "abc@def", "abc@def"},
        {"12x@def", "12x@def", "12x@def"},
        {"-5@def", "-5@def", "-5@def"},
        {"", "", ""},
        {"400@Short text", "Short text", "Short text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        auto* label = new wxWrapText(panel, wxID_ANY, c.given, false);
        EXPECT_EQ(label->GetText(), c.text);
        wxString shown = label->GetLabelText();
        shown.Replace(wxS("\n"), wxS(" "));
        EXPECT_EQ(shown, c.shown);
        label->Destroy();
    }

    // The width is given at 96 dpi and follows the screen.
    for (const auto& [dpi, expected] : {std::pair{96, 200}, std::pair{144, 300}})
    {
        // At 144 dpi the width is 200 * 144 / 96 = 300. SetUp puts the variable back to 96 for the
        // next test.
        g_dpi = dpi;
        ClearScreenDpiY();
        wxString text = wxS("200@x");
        EXPECT_EQ(ParseWidthPrefix(text), expected) << dpi;
        EXPECT_EQ(text, wxS("x"));
    }
}

TEST_F(WrapTextTest, AnAmpersandShowsAsItselfOnlyInAWrappedText)
{
    auto* wrapped =
        new wxWrapText(panel, wxID_ANY, wxS("60@Cut & fold & staple the sheets"), false);
    ASSERT_GT(Lines(wrapped->GetLabel()).size(), 1u);
    wxString shown = wrapped->GetLabelText();
    shown.Replace(wxS("\n"), wxS(" "));
    EXPECT_EQ(shown, wxS("Cut & fold & staple the sheets"));

    auto* plain = new wxWrapText(panel, wxID_ANY, wxS("Cut &fold"), false);
    EXPECT_EQ(plain->GetLabelText(), wxS("Cut fold")); // a mnemonic
}

TEST_F(WrapTextTest, RegistersWhenAskedAndGivesItsTooltipAsHelp)
{
    auto* registered = new wxWrapText(panel, 7301, wxS("registered"), true);
    EXPECT_EQ(LookupWindow(7301), registered);
    delete registered;
    EXPECT_EQ(LookupWindow(7301), nullptr);
    auto* unregistered = new wxWrapText(panel, 7302, wxS("not registered"), false);
    EXPECT_EQ(LookupWindow(7302), nullptr);

    // Set returns the provider that was installed before. It is kept here and put back at the end,
    // where Set hands over the simple provider for deletion.
    wxHelpProvider* const before = wxHelpProvider::Set(new wxSimpleHelpProvider);
    unregistered->SetHelpToolTip(wxS("What the label means"));
    ASSERT_NE(unregistered->GetToolTip(), nullptr);
    EXPECT_EQ(unregistered->GetToolTipText(), wxS("What the label means"));
    EXPECT_EQ(wxHelpProvider::Get()->GetHelp(unregistered), wxS("What the label means"));
    delete wxHelpProvider::Set(before);
}

// Follows the same prefix rule as the wrapping label, then turns line breaks into blanks: 200@ and
// a bare @ go, abc@ stays. It works on strings alone and needs no window.
TEST(WrapTextLabels, SingleLineLabels)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"200@Print the\nmarks", "Print the marks"},
        {"@Whole", "Whole"},
        {"abc@", "abc@"},
        {"two\nlines", "two lines"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleLineLabel(c.text), c.expected) << c.text;
}

TEST_F(WrapTextTest, AColourNameShowsInThreeLooksByBrightness)
{
    // From dark to bright: text in its own colour on the panel; text in its own colour on white;
    // black text on the colour. The two looks with a background of their own put a blank on either
    // side of the name.
    const struct
    {
        wxColour colour;
        wxColour text;
        bool ownBackground;
        wxColour background;
        const char* shown;
    } cases[] = {
        {wxColour(128, 128, 128), wxColour(128, 128, 128), false, wxColour(), "Grey"},
        {wxColour(190, 190, 190), wxColour(190, 190, 190), true, *wxWHITE, " Grey "},
        {wxColour(255, 255, 150), *wxBLACK, true, wxColour(255, 255, 150), " Grey "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colour.GetAsString().ToStdString());
        auto* label = new wxWrapText(panel, wxID_ANY, wxString(), false);
        EXPECT_FALSE(label->ShowColourName(nullptr, wxS("Grey"), c.colour));
        EXPECT_EQ(label->GetForegroundColour(), c.text);
        EXPECT_EQ(label->UseBgCol(), c.ownBackground);
        if (c.ownBackground)
        {
            EXPECT_EQ(label->GetBackgroundColour(), c.background);
        }
        EXPECT_EQ(label->GetLabelText(), c.shown);
        label->Destroy();
    }
}

TEST_F(WrapTextTest, ColourNamesAreShortenedToTheMaximumWidth)
{
    enum Limit
    {
        None,
        Tiny,
        Exact, // the width of the expected text
    };
    // An upper-case PANTONE or FOCOLTONE can shrink to its first letter if a blank follows, and
    // the blanks after it become one: "FOCOLTONE  4020" gives "F 4020". "PANTONE 12" stays whole,
    // as do the names without the blank or in mixed case.
    const struct
    {
        const char* name;
        bool padded;
        Limit limit;
        const char* shown;
    } cases[] = {
        {"PANTONE 185 C", false, None, "P 185 C"},
        {"PANTONE Warm Red", false, None, "P Warm Red"},
        {"PANTONE 12", false, None, "PANTONE 12"},
        {"FOCOLTONE  4020", false, None, "F 4020"},
        {"PANTONERed", false, None, "PANTONERed"},
        {"Pantone 185 C", false, None, "Pantone 185 C"},
        {"Reflex Blue", true, None, " Reflex Blue "},
        {"Reflex Blue", true, Exact, " Reflex Blue"},
        {"Reflex Blue", false, Exact, "Reflex Blue"},
        {"Reflex Blue Special", false, Tiny, "Re.."},
        {"R&D Blue", false, None, "R&D Blue"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* label = new wxWrapText(panel, wxID_ANY, wxString(), false);
        if (c.limit == Tiny)
            label->SetMaxSize(wxSize(1, -1));
        else if (c.limit == Exact)
            label->SetMaxSize(wxSize(Width(c.shown), -1));
        // The maximum is set first because the name is fitted during this call. At a width just
        // enough for " Reflex Blue" the trailing blank is given up before a letter is.
        label->SetColourName(nullptr, c.name, c.padded);
        EXPECT_EQ(label->GetLabelText(), c.shown);
        EXPECT_EQ(label->GetText(), c.name);
        label->Destroy();
    }

    // A name too wide ends in an ellipsis within the width.
    auto* label = new wxWrapText(panel, wxID_ANY, wxString(), false);
    const wxString name = wxS("Process Magenta Special");
    const int maximum = Width(wxS("Process Mag"));
    label->SetMaxSize(wxSize(maximum, -1));
    label->SetColourName(nullptr, name, false);
    const wxString shown = label->GetLabelText();
    EXPECT_LE(Width(shown), maximum);
    // EndsWith stores the stem when it matches. Three dots are tried before two, since a match on
    // two would leave a dot in the stem and it would no longer begin the name.
    wxString stem;
    EXPECT_TRUE(shown.EndsWith(wxString(wxUniChar(0x2026)), &stem) ||
                shown.EndsWith(wxS("..."), &stem) || shown.EndsWith(wxS(".."), &stem))
        << shown;
    EXPECT_TRUE(name.StartsWith(stem)) << shown;
    EXPECT_GE(stem.length(), 7u) << shown;

    // The same call again changes nothing; a new width fits the name anew.
    label->SetLabelText(wxS("kept"));
    label->SetColourName(nullptr, name, false);
    EXPECT_EQ(label->GetLabelText(), wxS("kept"));
    label->SetMaxSize(wxSize(-1, -1));
    label->SetColourName(nullptr, name, false);
    EXPECT_EQ(label->GetLabelText(), name);
}

class AlignLabelTest : public WrapTextTest
{
protected:
    // The panel from the base must exist before the label, and the table before the texts are
    // loaded. The device context takes the label's font, so Measure agrees with the label's own
    // widths.
    void SetUp() override
    {
        WrapTextTest::SetUp();
        BuildTextTable();
        LoadTexts(wxS("Position of the page"));
        label = new wxWrapText(panel, wxID_ANY, wxString(), false);
        dc.SetFont(label->GetFont());
    }
    void TearDown() override
    {
        wxRemoveFile(file);
        WrapTextTest::TearDown();
    }
    // Writes the five texts to a temporary language file and loads it; called again, it replaces
    // the position text in the table. The file is closed first so its contents are on disk when
    // the loader reads them.
    void LoadTexts(const wxString& position)
    {
        file = wxFileName::CreateTempFileName(wxS("vlx-align"));
        wxFFile out(file, "w");
        out.Write(wxS("CUSTOM/ALIGNTOSHEET=Sheet edge\nCUSTOM/ALIGNTOTRIM=Trim box\n"
                      "CUSTOM/ALIGNDIFFERENT=Several\nCUSTOM/ALIGNTO=Align to\n"
                      "CUSTOM/ALIGNTOPOSITION=") +
                  position + wxS("\n"));
        out.Close();
        ASSERT_TRUE(LoadLanguageFile(file, false));
    }
    int Measure(const wxString& text) { return dc.GetTextExtent(text).x; }

    wxString file;
    wxMemoryDC dc;
    wxWrapText* label = nullptr;
};

TEST_F(AlignLabelTest, TheColumnFitsTheTargetTexts)
{
    const int position = Measure(wxS("Position of the page"));
    const int dot = Measure(wxS("."));
    ASSERT_GT(position, Measure(wxS("Sheet edge")));
    // Were the position text 100 pixels wide, an indent of 5 keeps it whole and gives 105, while
    // an indent of 100 cuts it to six characters and a dot, giving 100 plus those two widths. A
    // minimum of 400 is taken as it is.
    const struct
    {
        const char* name;
        int indent;
        int minWidth;
        int expected;
    } cases[] = {
        {"the position text is the widest", 0, 0, position},
        {"a minimum width beyond every text", 0, 4 * position, 4 * position},
        {"an indent within eight per cent", position / 20, 0, position / 20 + position},
        {"an indent that shortens the text to six characters", position, 0,
         position + dot + Measure(wxS("Positi"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(label->ComputeAlignWidth(dc, c.indent, c.minWidth), c.expected) << c.name;

    // A short position text is never shortened.
    LoadTexts(wxS("Pos"));
    EXPECT_EQ(label->ComputeAlignWidth(dc, 500, 0), 500 + Measure(wxS("Pos")));
}

TEST_F(AlignLabelTest, TheLabelShowsTheTargetOfEachMode)
{
    // The label remembers this column: SetAlignMode later takes its maximum width from it, so the
    // computation has to come first.
    const int width = label->ComputeAlignWidth(dc, 0, 0);
    const struct
    {
        int mode;
        const char* shown;
    } cases[] = {
        {1, "Sheet edge"}, {2, "Trim box"}, {3, "Position of the page"}, {4, "Several"}, {0, ""}};
    for (const auto& c : cases)
    {
        label->SetAlignMode(c.mode, false);
        EXPECT_EQ(label->GetLabelText(), c.shown) << c.mode;
        EXPECT_EQ(label->GetMaxSize(), wxSize(width, -1)) << c.mode;
    }

    // The same mode again changes nothing until the cache is cleared.
    label->SetAlignMode(4, false);
    label->SetLabelText(wxS("kept"));
    label->SetAlignMode(4, false);
    EXPECT_EQ(label->GetLabelText(), wxS("kept"));
    // Drops the remembered mode, so setting mode 4 once more does its work.
    label->SetAlignModeCache(-1);
    label->SetAlignMode(4, false);
    EXPECT_EQ(label->GetLabelText(), wxS("Several"));

    // Indented, the position text fits what the indent leaves of the column.
    const int position = Measure(wxS("Position of the page"));
    // With the text's own width as indent, the column leaves room for six characters and a dot: if
    // the text is 100 and the shortened form 40, the column is 140 and 40 remain.
    const int column = label->ComputeAlignWidth(dc, position, 0);
    const int available = column - position;
    label->SetAlignMode(3, true);
    EXPECT_EQ(label->GetLabelText(), wxS("Positi."));
    EXPECT_EQ(label->GetMaxSize(), wxSize(available, -1));

    const int wide = label->ComputeAlignWidth(dc, position / 20, 0);
    // Mode 3 with indent is showing already; going through the unindented form makes the next call
    // a change that is fitted to the new column.
    label->SetAlignMode(3, false);
    label->SetAlignMode(3, true);
    EXPECT_EQ(label->GetLabelText(), wxS("Position of the page"));
    EXPECT_EQ(label->GetMaxSize(), wxSize(wide - position / 20, -1));
}
