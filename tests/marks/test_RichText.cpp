/*
 * Checks how formatting spans are written into, merged in, split in and removed from a text that
 * carries tags such as [F:1b] next to an array of formats with ids. Small builders make colours,
 * one-attribute formats and a RichText over a fixed base format. The tests then call the editing
 * functions and compare the resulting text, the formats and the offsets. Offsets are passed by
 * reference, count the tag characters too, and come back pointing at the same letters in the
 * rewritten text. Later tests cover reading the format at a position, tidying stored text,
 * snapping selections to tokens, rebinding colours, and the same operations on a CustomMark.
 */
#include "Barvy.h"
#include "CustomMark.h"
#include "RichText.h"

#include <gtest/gtest.h>

namespace
{

// The static local is built on the first call and lives until the program ends, so the returned
// reference stays valid for callers.
const Barva& Black()
{
    static const Barva colour(wxS("Black"), 0.0, 0.0, 0.0, 1.0, 1.0);
    return colour;
}

Barva Spot(const char* name)
{
    return Barva(wxString(name), 1.0);
}

// The format that applies outside spans. Tests depend on its values: applying normal weight leaves
// no span because the base is already normal, and the face name is read back when the format in
// force is asked for.
TextAttr Base()
{
    Barva none;
    none.none = true;
    return TextAttr(Black(), none, 0.0, wxS("DejaVu Sans"), FontWeightNormal, FontStyleNormal,
                    10.0);
}

TextAttr Weight(int weight)
{
    // Starts from an attribute that specifies nothing, so weight is the one kind it carries.
    // ApplyTextAttr would otherwise act on further kinds and add more letters to the tag.
    TextAttr attr(0, true);
    attr.SetWeight(weight, weight);
    return attr;
}

TextAttr Style(int style)
{
    TextAttr attr(0, true);
    attr.SetStyle(style, style);
    return attr;
}

TextAttr Colour(const Barva& colour)
{
    return TextAttr(colour, 0, colour);
}

// Takes the attribute by value, so the caller's object keeps its own id. The id must match the
// number in the tags of the text it is used with.
TextAttr WithId(TextAttr attr, int id)
{
    attr.id = id;
    return attr;
}

// Builds a text ready for use: SetText is the one call here that can fill rich.items from the
// text, and several tests read the items straight after Make.
RichText Make(const wxString& text, std::initializer_list<TextAttr> formats)
{
    RichText rich;
    rich.base = Base();
    for (const TextAttr& format : formats)
        rich.formats.Add(format);
    rich.SetText(text);
    return rich;
}

// Returns the half-open range from..to. Needs 0 <= from <= to, as a negative value would turn into
// a huge unsigned one in the casts.
wxString Mid(const RichText& rich, int from, int to)
{
    return rich.text.Mid(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

} // namespace

TEST(RichTextTest, BoldOnPlainTextWrapsTheRangeInANewSpan)
{
    RichText rich = Make(wxS("Hello world"), {});
    TextAttr bold = Weight(FontWeightBold);
    int from = 6;
    int to = 11;
    ASSERT_TRUE(ApplyTextAttr(rich, bold, from, to, false));
    EXPECT_EQ(rich.text, wxS("Hello [F:1b]world[/F:1b]"));
    ASSERT_EQ(rich.formats.GetCount(), 1u);
    // New spans are numbered from 1 when no formats exist yet.
    EXPECT_EQ(rich.formats[0].id, 1);
    EXPECT_EQ(rich.formats[0].GetWeight(), FontWeightBold);
    // The remembered value is the one in force before the span.
    EXPECT_EQ(rich.formats[0].weight2, FontWeightNormal);
    // The range 6..11 has become 12..17, moved by the six characters of [F:1b], and still covers
    // the word.
    EXPECT_EQ(Mid(rich, from, to), wxS("world"));
    // The four items are the plain text, the start tag, the word and the end tag.
    EXPECT_EQ(rich.items.GetCount(), 4u);
}

TEST(RichTextTest, ApplyingToAnExistingSpanMergesIntoIt)
{
    RichText rich = Make(wxS("Hello [F:1b]world[/F:1b]"), {WithId(Weight(FontWeightBold), 1)});
    // The same attribute again changes nothing visible.
    TextAttr bold = Weight(FontWeightBold);
    int from = 12;
    int to = 17;
    // The call reports true although the text stays as it was, so a true result does not prove
    // that the text changed.
    ASSERT_TRUE(ApplyTextAttr(rich, bold, from, to, false));
    EXPECT_EQ(rich.text, wxS("Hello [F:1b]world[/F:1b]"));
    EXPECT_EQ(rich.formats.GetCount(), 1u);
    EXPECT_EQ(Mid(rich, from, to), wxS("world"));

    // Italic joins the span: one span, two letters.
    TextAttr italic = Style(FontStyleItalic);
    ASSERT_TRUE(ApplyTextAttr(rich, italic, from, to, false));
    EXPECT_EQ(rich.text, wxS("Hello [F:1bi]world[/F:1bi]"));
    ASSERT_EQ(rich.formats.GetCount(), 1u);
    EXPECT_EQ(rich.formats[0].GetWeight(), FontWeightBold);
    EXPECT_EQ(rich.formats[0].GetStyle(), FontStyleItalic);
    // The attribute is an in-out argument: after the merge it holds the weight of the existing
    // span as well as the style that was asked for.
    EXPECT_TRUE(italic.hasWeight && italic.hasStyle);
}

// Cutting into a span closes it before the range and reopens it after. The remainder gets a format
// and id of its own, so one red format becomes red, blue, red.
TEST(RichTextTest, AColourInTheMiddleOfAColouredSpanLeavesThreeParts)
{
    const Barva red = Spot("Red");
    const Barva blue = Spot("Blue");
    RichText rich = Make(wxS("[F:1c]abcdef[/F:1c]"), {WithId(Colour(red), 1)});
    TextAttr attr = Colour(blue);
    // The first tag takes 0..6, so "ab" is at 6..8 and "cd" at 8..10. Afterwards "cd" is at
    // 21..23, behind two start tags, one end tag and "ab".
    int from = 8;
    int to = 10;
    ASSERT_TRUE(ApplyTextAttr(rich, attr, from, to, false));
    EXPECT_EQ(rich.text, wxS("[F:1c]ab[/F:1c][F:2c]cd[/F:2c][F:3c]ef[/F:3c]"));
    // Stops the test on a wrong count, before the pointers from FindById are dereferenced.
    ASSERT_EQ(rich.formats.GetCount(), 3u);
    EXPECT_EQ(rich.formats.FindById(1)->GetColour().GetSeparationName(), wxS("Red"));
    EXPECT_EQ(rich.formats.FindById(2)->GetColour().GetSeparationName(), wxS("Blue"));
    EXPECT_EQ(rich.formats.FindById(3)->GetColour().GetSeparationName(), wxS("Red"));
    EXPECT_EQ(Mid(rich, from, to), wxS("cd"));

    // A span of two kinds is split so that only its colour is cut.
    TextAttr boldRed = Colour(red);
    boldRed.SetWeight(FontWeightBold, FontWeightBold);
    RichText both = Make(wxS("[F:1bc]abcdef[/F:1bc]"), {WithId(boldRed, 1)});
    TextAttr blueAttr = Colour(blue);
    from = 9;
    to = 11;
    ASSERT_TRUE(ApplyTextAttr(both, blueAttr, from, to, false));
    EXPECT_EQ(both.text,
              wxS("[F:1b][F:2c]ab[/F:2c][F:3c]cd[/F:3c][F:4c]ef[/F:4c][/F:1b]"));
    // The outer span keeps id 1 but loses its colour; the colour now lives in three inner spans,
    // so the weight need not be split.
    EXPECT_EQ(both.formats.FindById(1)->GetSpecifiedKinds(),
              std::vector<int>{TextAttr::KindWeight});
    EXPECT_EQ(both.formats.FindById(3)->GetColour().GetSeparationName(), wxS("Blue"));
    EXPECT_EQ(both.formats.FindById(4)->GetColour().GetSeparationName(), wxS("Red"));
}

// A span exists only where it differs from the base, so applying the base's own weight either adds
// nothing or takes an existing span away.
TEST(RichTextTest, TheBaseFormatsOwnValuesLeaveNoSpan)
{
    RichText rich = Make(wxS("Hello world"), {});
    TextAttr normal = Weight(FontWeightNormal);
    int from = 0;
    int to = 5;
    ASSERT_TRUE(ApplyTextAttr(rich, normal, from, to, false));
    EXPECT_EQ(rich.text, wxS("Hello world"));
    EXPECT_EQ(rich.formats.GetCount(), 0u);

    // Un-bolding a bold span removes it.
    RichText bold = Make(wxS("[F:1b]Hello[/F:1b] world"), {WithId(Weight(FontWeightBold), 1)});
    // "Hello" starts behind the six-character tag, at 6..11. With the tag gone the range comes
    // back as 0..5.
    from = 6;
    to = 11;
    ASSERT_TRUE(ApplyTextAttr(bold, normal, from, to, false));
    EXPECT_EQ(bold.text, wxS("Hello world"));
    EXPECT_EQ(bold.formats.GetCount(), 0u);
    EXPECT_EQ(Mid(bold, from, to), wxS("Hello"));
}

// Applying an attribute at one place also cleans up the whole text. The empty span 1 and the
// unreferenced format 2 are dropped, the italic format moves from id 3 to 1 and its tags are
// rewritten to match, and the new red format gets id 2.
TEST(RichTextTest, EmptySpansAndUnusedFormatsGoAndIdsAreRenumbered)
{
    RichText rich = Make(wxS("[F:1b][/F:1b]x[F:3i]y[/F:3i]z"),
                         {WithId(Weight(FontWeightBold), 1), WithId(Colour(Spot("Gold")), 2),
                          WithId(Style(FontStyleItalic), 3)});
    TextAttr red = Colour(Spot("Red"));
    int from = 28;
    int to = 29;
    // Guards the hand-counted offset: 13 for the empty span, 1 for x, 6 + 1 + 7 for the italic
    // span, giving 28.
    ASSERT_EQ(Mid(rich, from, to), wxS("z"));
    ASSERT_TRUE(ApplyTextAttr(rich, red, from, to, false));
    EXPECT_EQ(rich.text, wxS("x[F:1i]y[/F:1i][F:2c]z[/F:2c]"));
    ASSERT_EQ(rich.formats.GetCount(), 2u);
    EXPECT_EQ(rich.formats.FindById(1)->GetStyle(), FontStyleItalic);
    EXPECT_EQ(rich.formats.FindById(2)->GetColour().GetSeparationName(), wxS("Red"));
    EXPECT_EQ(Mid(rich, from, to), wxS("z"));
}

TEST(RichTextTest, NothingSpecifiedChangesNothing)
{
    RichText rich = Make(wxS("Hello"), {});
    TextAttr nothing(0, true);
    int from = 1;
    int to = 3;
    EXPECT_FALSE(ApplyTextAttr(rich, nothing, from, to, false));
    EXPECT_EQ(rich.text, wxS("Hello"));
    // When nothing is applied, the offsets are left alone too.
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
}

TEST(RichTextTest, TheLineBreakFlagCountsALineFeedTwice)
{
    for (bool lineBreaks : {false, true})
    {
        SCOPED_TRACE(lineBreaks);
        RichText rich = Make(wxS("ab\ncd"), {});
        TextAttr bold = Weight(FontWeightBold);
        // "cd" begins at 3 when the line feed counts once and at 4 when it counts twice. The
        // returned offsets use the same counting: 3 + 6 = 9, or 4 + 6 = 10.
        int from = lineBreaks ? 4 : 3;
        int to = lineBreaks ? 6 : 5;
        ASSERT_TRUE(ApplyTextAttr(rich, bold, from, to, lineBreaks));
        EXPECT_EQ(rich.text, wxS("ab\n[F:1b]cd[/F:1b]"));
        EXPECT_EQ(from, lineBreaks ? 10 : 9);
        EXPECT_EQ(to, lineBreaks ? 12 : 11);
    }
}

TEST(RichTextTest, FormatInForceAndSelectionFormatWalkTheTags)
{
    // a | [F:1b] 1..7 | b c | [/F:1b] 9..16 | d
    RichText rich = Make(wxS("a[F:1b]bc[/F:1b]d"), {WithId(Weight(FontWeightBold), 1)});
    ComputeSpanStates(rich.items, rich.formats, rich.base);
    struct ForceCase
    {
        int position;
        int weight;
    } cases[] = {{0, FontWeightNormal}, {1, FontWeightNormal}, {2, FontWeightBold},
                 {9, FontWeightBold},   {10, FontWeightNormal}, {16, FontWeightNormal}};
    for (const ForceCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        TextAttr out(0, true);
        GetFormatInForce(out, rich.items, rich.formats, c.position, rich.base, false);
        EXPECT_EQ(out.GetWeight(), c.weight);
        EXPECT_EQ(out.GetFaceName(), wxS("DejaVu Sans"));
    }

    bool mixed[6];
    TextAttr out(0, true);
    GetSelectionFormat(out, rich, 0, 17, false, mixed);
    // Index 1 is the weight. Selecting the whole text meets both normal and bold runs, while the
    // other five kinds are uniform.
    EXPECT_TRUE(mixed[1]);
    EXPECT_FALSE(mixed[0] || mixed[2] || mixed[3] || mixed[4] || mixed[5]);
    EXPECT_EQ(out.GetWeight(), FontWeightNormal);
    // The same out and mixed are passed again, so this also shows that the call overwrites the
    // earlier result instead of adding to it.
    GetSelectionFormat(out, rich, 7, 9, false, mixed);
    EXPECT_FALSE(mixed[1]);
    EXPECT_EQ(out.GetWeight(), FontWeightBold);
}

// Tidying keeps the ids as they are: the italic span stays number 3, unlike in ApplyTextAttr,
// where the ids are renumbered.
TEST(RichTextTest, NormalizeTidiesAStoredText)
{
    RichText rich = Make(wxS("[F:5b]a[/F:5b][F:1]b[/F:1][F:3]c[/F:3]d[F:2b]"),
                         {WithId(Weight(FontWeightNormal), 1), WithId(Weight(FontWeightBold), 2),
                          WithId(Style(FontStyleItalic), 3)});
    // One offset sits at the very end and one on a letter, to show both being carried along: the
    // end goes from 45 to 17 and the "c" from 31 to 8.
    int a = static_cast<int>(rich.text.length());
    int b = 31; // the "c"
    ASSERT_EQ(rich.text[static_cast<std::size_t>(b)], 'c');
    ASSERT_TRUE(NormalizeText(rich, a, b));
    // Tags of a format that does not exist, a span that changes nothing and
    // a start tag at the very end go; tags get their letters.
    EXPECT_EQ(rich.text, wxS("ab[F:3i]c[/F:3i]d"));
    EXPECT_EQ(a, static_cast<int>(rich.text.length()));
    EXPECT_EQ(rich.text[static_cast<std::size_t>(b)], 'c');
    int x = 0;
    int y = 0;
    // Tidying an already tidy text reports no change.
    EXPECT_FALSE(NormalizeText(rich, x, y));
}

TEST(RichTextTest, TagLettersFollowTheFormat)
{
    TextAttrArray formats;
    TextAttr format = Colour(Spot("Red"));
    format.SetSize(12.0, 12.0);
    formats.Add(WithId(format, 3));
    TextItem tag(wxS("[F:3Bi]"), 54, 3, wxString());
    // The result is the growth in length, which callers can use to shift offsets. [F:3Bi] and
    // [F:3sc] both have 7 characters, giving 0; [/F:3] grows from 6 to 8, giving 2. Wrong letters
    // are replaced, not extended.
    EXPECT_EQ(WriteFormatTagLetters(formats, tag), 0);
    EXPECT_EQ(tag.text, wxS("[F:3sc]"));
    TextItem end(wxS("[/F:3]"), 55, 3, wxString());
    EXPECT_EQ(WriteFormatTagLetters(formats, end), 2);
    EXPECT_EQ(end.text, wxS("[/F:3sc]"));
}

TEST(RichTextTest, SelectionsAndCaretsKeepOffTokens)
{
    // a b | [F:1b] 2..8 | c d | [/F:1b] 10..17 | [SHEETNR] 17..26
    RichText rich = Make(wxS("ab[F:1b]cd[/F:1b][SHEETNR]"), {WithId(Weight(FontWeightBold), 1)});
    struct SnapCase
    {
        int start;
        int end;
        bool endTag;
        int snappedStart;
        int snappedEnd;
        bool only;
    } cases[] = {
        {4, 12, false, 8, 10, false}, // into the start tag and the end tag
        {1, 20, false, 1, 26, false}, // into a value token: its end
        {20, 20, false, 17, 17, false},
        {10, 10, true, 17, 17, false}, // a start before an end tag moves past it
        {2, 8, false, 2, 8, true}, // exactly the start tag
        {17, 26, false, 17, 26, true},
    };
    for (const SnapCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        int start = c.start;
        int end = c.end;
        bool only = false;
        SnapSelectionToTokens(start, end, &only, false, c.endTag, rich.items);
        EXPECT_EQ(start, c.snappedStart);
        EXPECT_EQ(end, c.snappedEnd);
        EXPECT_EQ(only, c.only);
    }
    int caret = 5;
    // Offset 5 lies inside the start tag 2..8 and moves on to its end.
    AdjustTextOffset(caret, false, false, rich.items);
    EXPECT_EQ(caret, 8);
    caret = 10;
    // With the last flag set, a caret just before the end tag moves behind it, from 10 to 17.
    // Offset 9, between two letters, stays put.
    AdjustTextOffset(caret, false, true, rich.items);
    EXPECT_EQ(caret, 17);
    caret = 9;
    AdjustTextOffset(caret, false, true, rich.items);
    EXPECT_EQ(caret, 9);
}

TEST(RichTextTest, SpanColoursRebindToTheJobsColours)
{
    Barva gold(wxS("Gold"), 0.0, 0.2, 0.9, 0.1, 0.5);
    gold.overprint = true;
    TextAttr format = Colour(gold);
    RichText rich = Make(wxS("[F:1c]x[/F:1c]"), {WithId(format, 1)});
    EXPECT_TRUE(HasSpanColour(rich.formats));
    EXPECT_FALSE(HasSpanOutline(rich.formats));

    Barvy job;
    job.AddOrUpdate(Barva(wxS("Gold"), 0.0, 0.3, 1.0, 0.0, 1.0), true, true);
    // Colours are matched by name. The ink values come from the job, while the tint of 0.5 and the
    // overprint setting belong to the span and survive.
    RebindSpanColours(rich, job);
    const Barva& bound = rich.formats[0].colour;
    EXPECT_DOUBLE_EQ(bound.m, 0.3);
    EXPECT_DOUBLE_EQ(bound.y, 1.0);
    EXPECT_DOUBLE_EQ(bound.tint, 0.5);
    EXPECT_TRUE(bound.overprint);

    TextAttr outlined(0, true);
    outlined.SetOutline(Spot("Red"), 0.5, Spot("Red"), 0.5, false);
    TextAttrArray formats;
    formats.Add(WithId(outlined, 1));
    EXPECT_TRUE(HasSpanOutline(formats));
    // An outline of zero width does not count, even though its colours are still set.
    formats[0].outlineWidth = 0.0;
    EXPECT_FALSE(HasSpanOutline(formats));
}

TEST(RichTextTest, ACustomMarksTextTakesTheAppliedSpan)
{
    CustomMark mark(CustomMark::KindText);
    mark.text = wxS("Hello world");
    mark.fillColour = Spot("Gold");
    // Starts from zero so that the later check proves the call itself set it.
    mark.changed = 0;
    TextAttr bold = Weight(FontWeightBold);
    int from = 0;
    int to = 5;
    ASSERT_TRUE(ApplyMarkTextAttr(mark, bold, from, to, false, nullptr));
    EXPECT_EQ(mark.text, wxS("[F:1b]Hello[/F:1b] world"));
    EXPECT_TRUE(mark.hasFormatTags);
    EXPECT_NE(mark.changed, 0);
    ASSERT_EQ(mark.formats.GetCount(), 1u);
    EXPECT_EQ(mark.formats[0].GetWeight(), FontWeightBold);
    ASSERT_NE(mark.positions.FindTokens(), nullptr);
    EXPECT_EQ(mark.positions.FindTokens()->GetCount(), 4u);
    // The bold face of the span is among the fonts the mark uses.
    bool boldUsed = false;
    for (const CMFontAttr& font : mark.usedFonts)
        boldUsed = boldUsed || font.weight == FontWeightBold;
    EXPECT_TRUE(boldUsed);

    // The base format is the mark's own.
    const TextAttr base = GetMarkBaseFormat(mark, nullptr, false);
    EXPECT_EQ(base.GetColour().GetSeparationName(), wxS("Gold"));
    EXPECT_EQ(base.GetFaceName(), mark.GetFontName());
    EXPECT_DOUBLE_EQ(base.GetSize(), mark.height);

    // A stored text with a span that changes nothing is tidied.
    mark.text = wxS("[F:1]Hello[/F:1] world");
    mark.formats.Clear();
    mark.formats.Add(WithId(Colour(Spot("Gold")), 1));
    int a = 0;
    int b = 0;
    EXPECT_TRUE(NormalizeMarkText(mark, a, b, nullptr));
    EXPECT_EQ(mark.text, wxS("Hello world"));
    EXPECT_FALSE(mark.hasFormatTags);
}

// With from equal to to there is no text to format, so both text and formats must come out
// unchanged; in particular no unused italic format may stay in the array.
TEST(RichTextTest, ACaretKeepsTheSpansAroundIt)
{
    struct CaretCase
    {
        int caret;
        bool italic;
        const char* expected;
    } cases[] = {
        // Inside the span, italic adds no span of its own: it would be empty.
        {9, true, "ab[F:1b]cd[/F:1b]"},
        {2, true, "ab[F:1b]cd[/F:1b]"},
        // Bold again at the end of the span's start tag: the span stays.
        {8, false, "ab[F:1b]cd[/F:1b]"},
    };
    for (const CaretCase& c : cases)
    {
        SCOPED_TRACE(c.caret);
        RichText rich = Make(wxS("ab[F:1b]cd[/F:1b]"), {WithId(Weight(FontWeightBold), 1)});
        TextAttr attr = c.italic ? Style(FontStyleItalic) : Weight(FontWeightBold);
        int from = c.caret;
        int to = c.caret;
        ApplyTextAttr(rich, attr, from, to, false);
        EXPECT_EQ(rich.text, wxString(c.expected));
        ASSERT_EQ(rich.formats.GetCount(), 1u);
        EXPECT_EQ(rich.formats[0].GetWeight(), FontWeightBold);
    }
}
