/*
 * Checks how the text of a mark is measured and broken into lines. FindBreakChar looks for a place
 * to break, FindLineBreak chooses one that fits a width, and WrapMarkText applies this over runs
 * of different fonts, changing the text and the runs in place. Expected widths are measured with
 * the same font setup as the layout uses, so limits can be set just above or below a given word. A
 * style resolver, where a test sets one, is shared by the whole program and is taken back when the
 * test ends.
 */
#include "test_TextGui.h"

#include "TextLayout.h"

#include <wx/graphics.h>

#include <memory>
#include <vector>

namespace
{

const wxString Latin = wxS("DejaVu Sans");
const wxString Cjk = wxS("WenQuanYi Zen Hei");
// Wrapping puts this character at the end of the text it has wrapped. Empty text and marks that
// are not wrapped do not get it.
const wxChar WrappedMark = 0x0001;

class TextLayoutTest : public testing::Test
{
protected:
    // The defaults describe a mark that is wrapped: the text kind with a limited width. Tests of
    // unwrapped marks change one of these fields.
    TextLayoutTest() : m_canvas(10, 10)
    {
        m_mark.kind = TextMarkKind;
        m_mark.limitWidth = true;
        m_mark.fontName = Latin;
        m_mark.height = 10.0;
    }
    void TearDown() override { SetFontStyleResolver(nullptr); }

    wxDC* Dc() { return &m_canvas.Dc(); }

    // The width the layout measures for the text in the face and size.
    double Width(const wxString& text, double size, const wxString& face = Latin)
    {
        LastFont font;
        // The last argument asks for the font of fixed height that serves different sizes;
        // MeasureTextWidth then scales its extent to the size wanted.
        SetTextFont(nullptr, Dc(), font, face, size, FontWeightNormal, FontStyleNormal, 0, nullptr,
                    nullptr, true);
        return MeasureTextWidth(Dc(), nullptr, size, text);
    }

    static TextAttr SizeRun(int position, double size, const wxString& face = wxString())
    {
        TextAttr run(position, true);
        run.SetSize(size, size);
        // Without a face the run changes the size alone, and the font of the mark or of an earlier
        // run stays in force.
        if (!face.empty())
            run.SetFaceName(face, face);
        return run;
    }

    // Text and runs are references because wrapping rewrites both: line feeds go into the text,
    // and the positions of later runs may move. The result holds the lines without their line
    // feeds.
    std::vector<wxString> Wrap(wxString& text, double maxWidth, TextAttrArray& runs,
                               double* widest = nullptr)
    {
        RadekArray lines;
        LastFont lastFont;
        WrapMarkText(0, Dc(), nullptr, lastFont, text, lines, m_mark, maxWidth, widest, runs);
        std::vector<wxString> result;
        for (const Radek& line : lines)
            result.push_back(line.text);
        return result;
    }

    Canvas m_canvas;
    CustomMarkFont m_mark;
};

using Lines = std::vector<wxString>;

} // namespace

TEST(TextLayoutBreaks, BreakCharactersAndTheirWalk)
{
    struct Case
    {
        const char* text;
        bool forward;
        int from;
        bool atLineStart;
        bool found;
        int at;
        bool isSpace;
    };
    // The walk includes its starting index: forward from 0 finds the space at 0 in " ab", and
    // forward from 3 in "ab cd" sees just "cd" and fails. At a line start the backward walk does
    // not accept index 0, though the forward one does. An ideograph is a place to break but not a
    // space, which decides later whether a character is replaced or kept.
    const Case cases[] = {
        {"ab cd", true, 0, true, true, 2, true},
        {"ab cd", true, 3, true, false, 0, false},
        {"ab cd", false, 4, true, true, 2, true},
        {"ab\xE2\x80\x83x", true, 0, false, true, 2, true},  // U+2003 em space
        {"ab\xE2\x80\x8B", true, 0, false, false, 0, false}, // U+200B is no break character here
        {"ab\xE4\xB8\xAD", true, 0, false, true, 2, false},  // an ideograph
        {" ab", false, 2, true, false, 0, false},            // index 0 backwards at a line start
        {" ab", false, 2, false, true, 0, true},
        {" ab", true, 0, true, true, 0, true},
        {"abc", true, 0, false, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int position = c.from;
        // Starts as the opposite of the expected value, so a call that forgets to set it is
        // caught.
        bool isSpace = !c.isSpace;
        const bool found =
            FindBreakChar(wxString::FromUTF8(c.text), c.forward, position, isSpace, c.atLineStart);
        EXPECT_EQ(found, c.found);
        if (found)
        {
            EXPECT_EQ(position, c.at);
            EXPECT_EQ(isSpace, c.isSpace);
        }
        else
            EXPECT_EQ(position, c.from);
    }
}

TEST_F(TextLayoutTest, FindLineBreakPicksTheLastFittingBreak)
{
    const wxString text = wxS("one two three four");
    struct Case
    {
        double available;
        int expected;
    };
    // A break is the index of the space after the last word that fits. With room for "one two
    // thr", the third word does not fit and the break is at 7. With room for a hair more than "one
    // two three" it is at 13. When the whole text fits, its length, 18, comes back.
    const Case cases[] = {
        {Width(text, 10.0) + 1.0, static_cast<int>(text.length())},
        {Width(wxS("one two thr"), 10.0), 7},
        {Width(wxS("one two three"), 10.0) + 0.01, 13},
        {Width(wxS("o"), 10.0), 3}, // nothing fits: the smallest break
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.available);
        double width = -1.0;
        bool isSpace = false;
        const int at = FindLineBreak(Dc(), nullptr, text, 10.0, c.available, width, isSpace, true);
        EXPECT_EQ(at, c.expected);
        // If the whole text fits there is no break character, so the two output values are checked
        // for real breaks alone.
        if (at < static_cast<int>(text.length()))
        {
            EXPECT_TRUE(isSpace);
            // The width covers the text before the break and leaves out the space itself.
            EXPECT_NEAR(width, Width(text.Left(static_cast<size_t>(at)), 10.0), 1e-9);
        }
    }
    double width = 0.0;
    bool isSpace = true;
    // With no break character the answer is -1 however narrow the room, and the caller has to keep
    // the word whole.
    EXPECT_EQ(FindLineBreak(Dc(), nullptr, wxS("unbroken"), 10.0, 1.0, width, isSpace, true), -1);
}

TEST_F(TextLayoutTest, EmptyTextGivesOneEmptyLine)
{
    wxString text;
    TextAttrArray runs;
    double widest = 0.0;
    // One empty line, not none, so whoever draws or measures the lines has at least one to work
    // with.
    EXPECT_EQ(Wrap(text, 100.0, runs, &widest), Lines{wxString()});
    EXPECT_TRUE(text.empty());
    EXPECT_DOUBLE_EQ(widest, 0.0);
}

TEST_F(TextLayoutTest, WordsBreakAtTheSpace)
{
    wxString text = wxS("alpha beta");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 10.0));
    // In "alpha beta" the space is at index 5 and the b at 6, so this run starts exactly with the
    // second word.
    TextAttr colourAtBeta(Barva(ColourKindBlack), 6, Barva(ColourKindBlack));
    runs.Add(colourAtBeta);
    const double alpha = Width(wxS("alpha"), 10.0);
    double widest = 0.0;
    // The limit lies halfway between "alpha" and "alpha b", so the first word fits and nothing of
    // the second does.
    EXPECT_EQ(Wrap(text, alpha + Width(wxS(" b"), 10.0) / 2.0, runs, &widest),
              (Lines{wxS("alpha"), wxS("beta")}));
    EXPECT_EQ(text, wxS("alpha\nbeta") + wxString(WrappedMark));
    // The line feed takes the place of the space: positions stay.
    EXPECT_EQ(runs.GetIdAt(1), 6);
    EXPECT_EQ(text[6], wxS('b'));
    EXPECT_NEAR(widest, alpha, 1e-9);

    // Wrapping the wrapped text again changes nothing.
    wxString again = text;
    EXPECT_EQ(Wrap(again, alpha + Width(wxS(" b"), 10.0) / 2.0, runs),
              (Lines{wxS("alpha"), wxS("beta")}));
    EXPECT_EQ(again, text);
}

TEST_F(TextLayoutTest, IdeographsStayOnTheirLine)
{
    m_mark.fontName = Cjk;
    const wxString text = wxString::FromUTF8(
        "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 10.0, Cjk));
    runs.Add(TextAttr(Barva(ColourKindBlack), 4, Barva(ColourKindBlack)));
    // Three ideographs and one pixel are the limit, so the fourth no longer fits. There is no
    // space to give up at the break, and a line feed has to be inserted between the third and
    // fourth.
    const double three = Width(text.Left(3), 10.0, Cjk);
    wxString wrapped = text;
    double widest = 0.0;
    const Lines lines = Wrap(wrapped, three + 1.0, runs, &widest);
    EXPECT_EQ(lines, (Lines{text.Left(3), text.Mid(3)}));
    EXPECT_EQ(wrapped, text.Left(3) + wxS("\n") + text.Mid(3) + wxString(WrappedMark));
    // The added line feed moves the later run on by one, so it still
    // starts at the same ideograph.
    EXPECT_EQ(runs.GetIdAt(1), 5);
    EXPECT_EQ(wrapped[5], text[4]);
    EXPECT_LE(widest, three + 1.0);
    // The widest line is that of three ideographs; the pixel to spare in the limit is not part of
    // it.
    EXPECT_NEAR(widest, three, 1e-9);
}

TEST_F(TextLayoutTest, LongWordStaysWhole)
{
    wxString text = wxS("Supercalifragilistic");
    TextAttrArray runs;
    double widest = 0.0;
    EXPECT_EQ(Wrap(text, 20.0, runs, &widest), Lines{wxS("Supercalifragilistic")});
    // There are no runs, so the text is measured at the mark's own height of 10. The width
    // reported goes past the limit of 20, as the word cannot be broken.
    EXPECT_NEAR(widest, Width(wxS("Supercalifragilistic"), 10.0), 1e-9);
    EXPECT_EQ(text, wxS("Supercalifragilistic") + wxString(WrappedMark));
}

TEST_F(TextLayoutTest, RunAtALineFeedAppliesBeforeTheNextLine)
{
    // At size 10 the second line fits; the run at the line feed doubles the
    // size, and the second line has to break.
    const double limit = Width(wxS("bbb bbb"), 10.0) * 1.3;
    wxString text = wxS("aaa\nbbb bbb");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 10.0));
    // Index 3 is the line feed itself, so the run has to be taken up while the feed is handled,
    // not at the first letter after it.
    runs.Add(SizeRun(3, 20.0));
    EXPECT_EQ(Wrap(text, limit, runs), (Lines{wxS("aaa"), wxS("bbb"), wxS("bbb")}));

    wxString same = wxS("aaa\nbbb bbb");
    TextAttrArray noChange;
    noChange.Add(SizeRun(0, 10.0));
    // Without the larger run the second line stays whole, which shows that the size caused the
    // break above and not the limit alone.
    EXPECT_EQ(Wrap(same, limit, noChange), (Lines{wxS("aaa"), wxS("bbb bbb")}));
}

TEST_F(TextLayoutTest, OverflowInALaterRunBreaksAtAnEarlierSpace)
{
    // "CCC" in a large size overflows and holds no break character: the line
    // breaks at the space before the word it belongs to.
    wxString text = wxS("aa bbbCCC");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 10.0));
    runs.Add(SizeRun(6, 40.0));
    // The first run fits with two pixels to spare, so the overflow arises in the second run, which
    // starts at the first C. The break has to go back to the space at index 2, in the run before.
    const double limit = Width(wxS("aa bbb"), 10.0) + 2.0;
    double widest = 0.0;
    EXPECT_EQ(Wrap(text, limit, runs, &widest), (Lines{wxS("aa"), wxS("bbbCCC")}));
    // The line feed replaces the space, so the run keeps its index.
    EXPECT_EQ(runs.GetIdAt(1), 6);
    // The second line spans two runs and its width is the sum of both parts, each measured at its
    // own size. It may exceed the limit, since the word is kept whole.
    EXPECT_NEAR(widest, Width(wxS("bbb"), 10.0) + Width(wxS("CCC"), 40.0), 1e-6);
}

TEST_F(TextLayoutTest, ShrinkingMarksAreNotWrapped)
{
    // Such a mark is fitted by making it smaller, so even a limit of 1 must not break lines. The
    // line feed already in the text still separates them.
    m_mark.shrinkToLimit = true;
    m_mark.height = 12.0;
    wxString text = wxS("ab\nabcdef ghij");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 30.0));
    double widest = -1.0;
    EXPECT_EQ(Wrap(text, 1.0, runs, &widest), (Lines{wxS("ab"), wxS("abcdef ghij")}));
    EXPECT_EQ(text, wxS("ab\nabcdef ghij"));
    // Measured in the mark's own font and size, not in the runs'.
    EXPECT_NEAR(widest, Width(wxS("abcdef ghij"), 12.0), 1e-9);

    m_mark.shrinkToLimit = false;
    // A mark of another kind is not wrapped either, though its width is still limited.
    m_mark.kind = 128;
    wxString number = wxS("12 34");
    EXPECT_EQ(Wrap(number, 1.0, runs), Lines{wxS("12 34")});
}

TEST_F(TextLayoutTest, UnknownFacesFallBackToTheMarksFont)
{
    struct Call
    {
        wxString face;
        int style;
        int weight;
    };
    // Static because the resolver lambda captures nothing; it is cleared at once, as the entries
    // would survive a repeated run of the test.
    static std::vector<Call> calls;
    calls.clear();
    SetFontStyleResolver(
        [](unsigned, int& style, int& weight, const wxString& face)
        {
            calls.push_back({face, style, weight});
            // Knows one face only. For that face it also changes the weight, so the test can tell
            // whether the resolved weight is used in place of the one asked for.
            if (face != Latin)
                return false;
            weight = FontWeightBold;
            return true;
        });
    m_mark.fontName = wxS("@") + Latin;
    m_mark.fontWeight = FontWeightLight;
    m_mark.fontStyle = FontStyleItalic;
    wxString text = wxS("abc def");
    TextAttrArray runs;
    runs.Add(SizeRun(0, 10.0, wxS("Missing Face")));
    RadekArray lines;
    LastFont lastFont;
    // Called directly and not through Wrap, since the test looks at the font left in lastFont. The
    // limit of 1000 is wide enough for the text to stay on one line.
    WrapMarkText(7, Dc(), nullptr, lastFont, text, lines, m_mark, 1000.0, nullptr, runs);
    // Stops the test here if there were fewer calls, because the checks below index the first two.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].face, wxS("Missing Face"));
    // The mark's own face (without "@"), weight and style are asked next.
    EXPECT_EQ(calls[1].face, Latin);
    EXPECT_EQ(calls[1].weight, FontWeightLight);
    EXPECT_EQ(calls[1].style, FontStyleItalic);
    EXPECT_EQ(lastFont.faceName, Latin);
    // The mark asked for light, but the resolver answered bold for this face, and the answer wins.
    EXPECT_EQ(lastFont.weight, FontWeightBold);
    EXPECT_TRUE(lastFont.scalable);
}

TEST_F(TextLayoutTest, InstalledFontsResolveTheirVariants)
{
    struct Case
    {
        wxString face;
        int weight;
        int style;
        bool found;
        int resolvedWeight;
        int resolvedStyle;
    };
    // No resolver is set, so the installed fonts decide. Face names match whatever their case. A
    // variant the face lacks is lowered to one it has, while an unknown or empty face leaves
    // weight and style as they were.
    const Case cases[] = {
        {Latin, FontWeightBold, FontStyleNormal, true, FontWeightBold, FontStyleNormal},
        {Latin, FontWeightNormal, FontStyleItalic, true, FontWeightNormal, FontStyleItalic},
        {wxS("dejavu serif"), FontWeightBold, FontStyleItalic, true, FontWeightBold,
         FontStyleItalic},
        // The CJK face has no bold or italic of its own.
        {Cjk, FontWeightBold, FontStyleItalic, true, FontWeightNormal, FontStyleNormal},
        {wxS("No Such Face Anywhere"), FontWeightBold, FontStyleNormal, false, FontWeightBold,
         FontStyleNormal},
        {wxString(), FontWeightBold, FontStyleNormal, false, FontWeightBold, FontStyleNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        int weight = c.weight;
        int style = c.style;
        // Style comes before weight here, the other way round than in the struct. Both are
        // integers, so a swap would still compile.
        EXPECT_EQ(ResolveFontStyle(1, style, weight, c.face), c.found);
        EXPECT_EQ(weight, c.resolvedWeight);
        EXPECT_EQ(style, c.resolvedStyle);
    }
}

TEST_F(TextLayoutTest, MeasuringScalesTheFixedHeightFont)
{
    LastFont font;
    SetTextFont(nullptr, Dc(), font, Latin, 10.0, FontWeightNormal, FontStyleNormal, 0, nullptr,
                nullptr, true);
    const wxFont set = Dc()->GetFont();
    const double ten = MeasureTextWidth(Dc(), nullptr, 10.0, wxS("Hello"));
    // Another size needs no new font: the extents scale.
    SetTextFont(nullptr, Dc(), font, Latin, 20.0, FontWeightNormal, FontStyleNormal, 0, nullptr,
                nullptr, true);
    EXPECT_TRUE(Dc()->GetFont() == set);
    // One font serves both sizes, so twice the size gives exactly twice the width. Two separately
    // made fonts could differ by rounding.
    EXPECT_NEAR(MeasureTextWidth(Dc(), nullptr, 20.0, wxS("Hello")), 2.0 * ten, 1e-9);
    EXPECT_DOUBLE_EQ(MeasureTextWidth(Dc(), nullptr, 10.0, wxString()), 0.0);
    EXPECT_GT(ten, 0.0);

    // A context measures in its own font, at the em size.
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(m_canvas.Dc()));
    // A record of its own, because the other one describes the font set on the device context,
    // while this context has had no font set yet.
    LastFont contextFont;
    SetTextFont(context.get(), Dc(), contextFont, Latin, 30.0, FontWeightNormal, FontStyleNormal, 0,
                nullptr, nullptr, true);
    EXPECT_NEAR(MeasureTextWidth(Dc(), context.get(), 30.0, wxS("Hello")),
                MeasureOutlineWidth(Latin, 0, 30.0, wxS("Hello")), 2.0);
}
