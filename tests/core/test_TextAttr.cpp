/*
 * Pins down the behaviour of text attributes and their list, of text items with span tags, of
 * splitting text into lines and of matching the last used font. A TextAttr holds six kinds of
 * value, each in two sets and each possibly unspecified, and firstSetActive chooses the set the
 * getters read. Many tests therefore give the two sets different values and check which one a
 * method reads or fills. An opening tag saves the outer values and then applies the format, and
 * the closing tag restores them. The remaining tests cover the stream form, the id rules of the
 * list and the helper types.
 */
#include "CmykToScreen.h"
#include "LastFont.h"
#include "LengthUnit.h"
#include "MontazView.h"
#include "Radek.h"
#include "TextAttr.h"
#include "TextItem.h"

#include <gtest/gtest.h>
#include <wx/datstrm.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <vector>

namespace
{

// The test framework builds a new fixture and runs SetUp before each TEST_F, so those tests start
// from the same colours and profile setting. The plain TEST cases further down do not get this
// set-up.
class TextAttrTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Screen colours from the built-in conversion: no profile needed.
        SetCmykProfileFolder(
            wxFileName(wxFileName::GetTempDir(), wxS("no-such-vlx-profile-folder")).GetFullPath());
        FreeCmykTransform();
    }

    const Barva red{wxS("Red ink"), 0.0, 1.0, 1.0, 0.0, 1.0};
    const Barva blue{wxS("Blue ink"), 1.0, 1.0, 0.0, 0.0, 1.0};
    const Barva green{wxS("Green ink"), 1.0, 0.0, 1.0, 0.0, 1.0};
};

// Specifies all six kinds with the same value in both sets. The id stays 0, so a test that needs
// one sets it afterwards.
TextAttr FullAttr(const Barva& colour, const Barva& outline, double width, const wxString& face,
                  int weight, int style, double size)
{
    return TextAttr(colour, outline, width, face, weight, style, size);
}

} // namespace

TEST_F(TextAttrTest, ConstructorsSpecifyTheirKinds)
{
    // The first colour goes to the first set and the last one to the second; the id stands between
    // them.
    const TextAttr colourOnly(red, 7, blue);
    EXPECT_EQ(colourOnly.GetSpecifiedKinds(), std::vector<int>{TextAttr::KindColour});
    EXPECT_TRUE(colourOnly.GetColour().IsSameAsOverprint(red));
    EXPECT_TRUE(colourOnly.colour2.IsSameAsOverprint(blue));
    EXPECT_EQ(colourOnly.id, 7);
    EXPECT_TRUE(colourOnly.firstSetActive);

    const TextAttr empty(4, false);
    EXPECT_FALSE(empty.HasAnySpecified());
    EXPECT_FALSE(empty.HasFontSpecified());
    EXPECT_TRUE(empty.GetSpecifiedKinds().empty());
    EXPECT_EQ(empty.id, 4);
    EXPECT_FALSE(empty.firstSetActive);

    const TextAttr full =
        FullAttr(red, blue, 0.5, wxS("DejaVu Sans"), FontWeightBold, FontStyleItalic, 12.0);
    // The kinds are separate bits, listed in rising order: colour, outline, face, weight, style,
    // size.
    EXPECT_EQ(full.GetSpecifiedKinds(), (std::vector<int>{1, 2, 4, 8, 16, 32}));
    EXPECT_EQ(full.faceName2, wxS("DejaVu Sans"));
    EXPECT_EQ(full.weight2, FontWeightBold);
    EXPECT_DOUBLE_EQ(full.size2, 12.0);
    EXPECT_DOUBLE_EQ(full.outlineWidth2, 0.5);
    EXPECT_EQ(full.id, 0);
    EXPECT_FALSE(full.IsOpen());
}

TEST_F(TextAttrTest, GettersFollowTheActiveSet)
{
    TextAttr attr(1, true);
    // Setters take the first set's value and then the second's, whichever set is active.
    // SetOutline takes a colour and width for each set, then the flag that keeps a colour whose
    // width is zero.
    attr.SetFaceName(wxS("Inner"), wxS("Outer"));
    attr.SetWeight(FontWeightBold, FontWeightNormal);
    attr.SetStyle(FontStyleItalic, FontStyleNormal);
    attr.SetSize(14.0, 9.0);
    attr.SetOutline(red, 2.0, blue, 3.0, false);
    EXPECT_EQ(attr.GetFaceName(), wxS("Inner"));
    EXPECT_EQ(attr.GetWeight(), FontWeightBold);
    EXPECT_DOUBLE_EQ(attr.GetOutlineWidth(), 2.0);

    attr.firstSetActive = false;
    EXPECT_EQ(attr.GetFaceName(), wxS("Outer"));
    EXPECT_EQ(attr.GetWeight(), FontWeightNormal);
    EXPECT_EQ(attr.GetStyle(), FontStyleNormal);
    EXPECT_DOUBLE_EQ(attr.GetSize(), 9.0);
    EXPECT_TRUE(attr.GetOutlineColour().IsSameAsOverprint(blue));
    EXPECT_DOUBLE_EQ(attr.GetOutlineWidth(), 3.0);
}

TEST_F(TextAttrTest, OutlineOfNoColourHasNoWidth)
{
    TextAttr attr(1, true);
    attr.SetOutline(Barva(ColourKindNone), 4.0, red, 0.0, false);
    // The stored width survives; it is the getter that answers 0 while the active colour is none.
    EXPECT_DOUBLE_EQ(attr.outlineWidth, 4.0);
    EXPECT_DOUBLE_EQ(attr.GetOutlineWidth(), 0.0);
    // A zero width turns the second set's red into no colour...
    EXPECT_TRUE(attr.outlineColour2.IsNone());
    // No colour is still a definite choice here, so the colour stays defined.
    EXPECT_TRUE(attr.outlineColour2.defined);

    // ...unless the colour is to be kept.
    TextAttr kept(1, true);
    kept.SetOutline(red, 0.0, red, 0.0, true);
    EXPECT_FALSE(kept.outlineColour.IsNone());
    EXPECT_FALSE(kept.outlineColour2.IsNone());
}

TEST_F(TextAttrTest, SizesCompareWithinTolerance)
{
    struct Case
    {
        double a;
        double b;
        bool equal;
    };
    // The tolerance lies between the two kinds of case: a difference of 0.00005 counts as equal,
    // one of 0.0002 does not, in either direction.
    const Case cases[] = {
        {10.00005, 10.0, true}, {10.0002, 10.0, false}, {10.0, 10.0, true}, {9.9998, 10.0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a);
        TextAttr a(1, true);
        TextAttr b(1, true);
        // Both sets get the same size, so the result does not depend on which one is active.
        a.SetSize(c.a, c.a);
        b.SetSize(c.b, c.b);
        EXPECT_EQ(a.IsSizeEqual(b), c.equal);
        EXPECT_EQ(a.IsEqual(b), c.equal);
        EXPECT_EQ(a.SizeDiffers(c.b), !c.equal);
    }
}

TEST_F(TextAttrTest, EqualityNeedsTheSameKindsAndValues)
{
    const TextAttr nothing1(1, true);
    const TextAttr nothing2(2, false);
    // Neither the id nor the active flag takes part in equality; with nothing specified on either
    // side, the two are equal.
    EXPECT_TRUE(nothing1.IsEqual(nothing2));

    TextAttr bold(1, true);
    bold.SetWeight(FontWeightBold, FontWeightBold);
    TextAttr boldToo(3, true);
    boldToo.SetWeight(FontWeightBold, FontWeightNormal);
    // The second sets differ, bold against normal, but both attributes read their first set.
    // Switching boldToo to its second set below makes it normal, and the weights then differ.
    EXPECT_TRUE(bold.IsEqual(boldToo));
    EXPECT_FALSE(bold.IsEqual(nothing1));
    EXPECT_FALSE(bold.HasSameSpecified(nothing1));

    // Only the active values count.
    boldToo.firstSetActive = false;
    EXPECT_FALSE(bold.IsWeightEqual(boldToo));

    const TextAttr redText(red, 1, red);
    const TextAttr blueText(blue, 1, blue);
    EXPECT_FALSE(redText.IsEqual(blueText));
    // The inactive colours, red and green, and the ids are ignored.
    EXPECT_TRUE(redText.IsEqual(TextAttr(red, 5, green)));

    TextAttr thin(1, true);
    thin.SetOutline(red, 1.0, red, 1.0, false);
    TextAttr thick(1, true);
    thick.SetOutline(red, 2.0, red, 2.0, false);
    EXPECT_FALSE(thin.IsOutlineEqual(thick));
    EXPECT_TRUE(thin.OutlineDiffers(red, 2.0, false));
    // The last argument leaves the width out of the comparison: 1.0 against 2.0 no longer counts,
    // while another colour still does.
    EXPECT_FALSE(thin.OutlineDiffers(red, 2.0, true));
    EXPECT_TRUE(thin.OutlineDiffers(blue, 1.0, true));
}

TEST_F(TextAttrTest, MatchesLooksOnlyAtOwnKinds)
{
    const TextAttr nothing(1, true);
    const TextAttr full =
        FullAttr(red, blue, 1.0, wxS("Face"), FontWeightBold, FontStyleItalic, 12.0);
    // With no kinds of its own there is nothing to contradict, so an empty attribute matches
    // whatever it is compared with.
    EXPECT_TRUE(nothing.Matches(full));
    EXPECT_TRUE(nothing.Matches(TextAttr(2, false)));

    TextAttr bigger(1, true);
    bigger.SetSize(12.0, 12.0);
    EXPECT_TRUE(bigger.Matches(full));
    bigger.SetSize(14.0, 14.0);
    EXPECT_FALSE(bigger.Matches(full));
    // The other must specify the kind too.
    EXPECT_FALSE(full.Matches(bigger));

    EXPECT_TRUE(full.FontDiffers(wxS("Other"), FontWeightBold, FontStyleItalic, 12.0));
    EXPECT_TRUE(full.FontDiffers(wxS("Face"), FontWeightBold, FontStyleItalic, 12.001));
    EXPECT_FALSE(full.FontDiffers(wxS("Face"), FontWeightBold, FontStyleItalic, 12.00005));
    // FontDiffers also skips unspecified kinds, so an attribute without any font kind never
    // differs. For a specified size the tolerance applies: above, 12.001 differs from 12.0 and
    // 12.00005 does not.
    EXPECT_FALSE(nothing.FontDiffers(wxS("Other"), 1, 2, 3.0));
}

TEST_F(TextAttrTest, ApplyTakesActiveValuesAndOuterSet)
{
    TextAttr format(3, false);
    format.SetSize(20.0, 8.0);
    format.SetFaceName(wxS("Span"), wxS("Outside"));
    format.SetOutline(red, 2.0, blue, 1.0, false);

    TextAttr target =
        FullAttr(green, green, 0.5, wxS("Base"), FontWeightNormal, FontStyleNormal, 10.0);
    target.Apply(format);
    // The format's second set is active: its values become the first set.
    EXPECT_DOUBLE_EQ(target.size, 8.0);
    // Both sets end at 8.0, the format's active and outer size; its inactive 20.0 reaches neither.
    EXPECT_DOUBLE_EQ(target.size2, 8.0);
    EXPECT_EQ(target.faceName, wxS("Outside"));
    EXPECT_TRUE(target.outlineColour.IsSameAsOverprint(blue));
    EXPECT_DOUBLE_EQ(target.outlineWidth, 1.0);
    // Kinds the format leaves open stay.
    EXPECT_TRUE(target.colour.IsSameAsOverprint(green));
    EXPECT_EQ(target.weight, FontWeightNormal);

    TextAttr one(1, true);
    one.ApplyKind(format, TextAttr::KindFace);
    EXPECT_EQ(one.GetSpecifiedKinds(), std::vector<int>{TextAttr::KindFace});
    // The format has no weight, so applying that kind does nothing: it neither specifies the
    // weight nor clears the face.
    one.ApplyKind(format, TextAttr::KindWeight);
    EXPECT_EQ(one.GetSpecifiedKinds(), std::vector<int>{TextAttr::KindFace});
}

TEST_F(TextAttrTest, SpanKeepsAndRestoresOuterValues)
{
    // What the evaluator does at an opening and a closing tag.
    TextAttr current =
        FullAttr(red, red, 0.0, wxS("Base"), FontWeightNormal, FontStyleNormal, 10.0);
    TextAttr format(1, true);
    format.SetSize(24.0, 24.0);
    format.SetWeight(FontWeightBold, FontWeightBold);

    // SaveOuter has to come before Apply, because it reads the outer size 10.0 and the normal
    // weight from current. After Apply the getters return 24.0 and bold, and RestoreOuter would
    // have nothing older to go back to.
    format.SaveOuter(current);
    current.Apply(format);
    EXPECT_DOUBLE_EQ(current.GetSize(), 24.0);
    EXPECT_EQ(current.GetWeight(), FontWeightBold);

    current.RestoreOuter(format);
    EXPECT_DOUBLE_EQ(current.GetSize(), 10.0);
    EXPECT_EQ(current.GetWeight(), FontWeightNormal);
    // The format does not specify a face, so the base face passes through the span untouched.
    EXPECT_EQ(current.GetFaceName(), wxS("Base"));
    EXPECT_TRUE(current.hasSize);
}

TEST_F(TextAttrTest, UnspecifyAndSetChange)
{
    TextAttr attr = FullAttr(red, blue, 1.0, wxS("Face"), FontWeightBold, FontStyleItalic, 12.0);
    TextAttr faceAndSize(1, true);
    faceAndSize.SetFaceName(wxS("x"), wxS("y"));
    faceAndSize.SetSize(1.0, 1.0);
    // Only the kinds of the argument matter, not its values: face (4) and size (32) are removed
    // although neither value matches, and the names are emptied as well.
    attr.Unspecify(faceAndSize);
    EXPECT_EQ(attr.GetSpecifiedKinds(), (std::vector<int>{1, 2, 8, 16}));
    EXPECT_TRUE(attr.faceName.empty());
    EXPECT_TRUE(attr.faceName2.empty());

    const TextAttr before =
        FullAttr(red, blue, 1.0, wxS("Face"), FontWeightBold, FontStyleItalic, 12.0);
    const TextAttr after =
        FullAttr(red, blue, 1.00005, wxS("Other"), FontWeightNormal, FontStyleItalic, 12.00005);
    // Starts with all kinds and stale values, to show that SetChange replaces the old content
    // instead of adding to it.
    TextAttr change = FullAttr(green, green, 3.0, wxS("Stale"), 0, 0, 1.0);
    change.SetChange(before, after);
    // Kept kinds drop out; changed ones hold new then old.
    EXPECT_EQ(change.GetSpecifiedKinds(),
              (std::vector<int>{TextAttr::KindFace, TextAttr::KindWeight}));
    EXPECT_EQ(change.faceName, wxS("Other"));
    EXPECT_EQ(change.faceName2, wxS("Face"));
    EXPECT_EQ(change.weight, FontWeightNormal);
    EXPECT_EQ(change.weight2, FontWeightBold);
}

TEST_F(TextAttrTest, ReplaceFaceNameAndConvertSizes)
{
    TextAttr attr(1, true);
    attr.SetFaceName(wxS("Old"), wxS("Old"));
    attr.ReplaceFaceName(wxS("Old"), wxS("New"));
    EXPECT_EQ(attr.faceName, wxS("New"));
    EXPECT_EQ(attr.faceName2, wxS("New"));

    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    TextAttr sized(1, true);
    sized.SetSize(72.0, 36.0);
    sized.SetOutline(red, 1.0, red, 2.0, false);
    // Sizes are converted from points, outline widths from the given unit. The second size goes 36
    // points to 12.7 mm to 25.4 pixels, and the widths of 1 and 2 mm become 2 and 4 pixels.
    sized.ConvertSizes(view, UnitMillimetre, UnitMillimetre);
    // 72 points are 25.4 mm, at 2 pixels per millimetre.
    EXPECT_NEAR(sized.size, 50.8, 1e-9);
    EXPECT_NEAR(sized.size2, 25.4, 1e-9);
    EXPECT_NEAR(sized.outlineWidth, 2.0, 1e-9);
    EXPECT_NEAR(sized.outlineWidth2, 4.0, 1e-9);

    TextAttr unsized(1, true);
    unsized.ConvertSizes(view, UnitMillimetre, UnitMillimetre);
    // An unspecified size must keep its default, so it is compared with that of a fresh attribute.
    EXPECT_DOUBLE_EQ(unsized.size, TextAttr(1, true).size);
}

TEST_F(TextAttrTest, StreamFormRoundTrips)
{
    TextAttr written =
        FullAttr(red, blue, 1.5, wxS("DejaVu Sans"), FontWeightBold, FontStyleItalic, 11.0);
    written.id = 42;
    written.ascent = 7.25;
    // With the second set active, the getters below read the values changed here, so a reader that
    // swapped the sets or lost the flag would fail.
    written.firstSetActive = false;
    written.SetSize(11.0, 6.0);
    written.faceName2 = wxS("Outer face");
    written.weight2 = FontWeightLight;
    written.hasStyle = false;
    written.open = true;

    wxMemoryOutputStream memory;
    {
        wxDataOutputStream out(memory);
        written.Write(out);
    }
    wxMemoryInputStream source(memory);
    wxDataInputStream in(source);
    const TextAttr read(in);

    EXPECT_EQ(read.id, 42);
    EXPECT_FALSE(read.firstSetActive);
    EXPECT_EQ(read.GetFaceName(), wxS("Outer face"));
    EXPECT_DOUBLE_EQ(read.GetSize(), 6.0);
    EXPECT_EQ(read.GetWeight(), FontWeightLight);
    EXPECT_DOUBLE_EQ(read.ascent, 7.25);
    EXPECT_FALSE(read.hasStyle);
    // The open state is not restored: it was true when written and is false after reading.
    EXPECT_FALSE(read.IsOpen());
    EXPECT_TRUE(read.IsEqual(written));
    EXPECT_TRUE(read.colour.IsSameAsOverprint(red));
    EXPECT_TRUE(read.outlineColour2.IsSameAsOverprint(blue));
    // The reader takes exactly what the writer wrote.
    EXPECT_EQ(source.TellI(), source.GetLength());
}

TEST_F(TextAttrTest, StreamKeepsOnlyTheLowByteOfCodes)
{
    struct Case
    {
        int weight;
        int expected;
    };
    // Only one byte of the weight is kept, so 300 comes back as 300 - 256 = 44. Codes up to 255
    // fit unchanged.
    const Case cases[] = {{90, 90}, {91, 91}, {92, 92}, {93, 93}, {300, 300 & 0xFF}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        TextAttr attr(1, true);
        attr.SetWeight(c.weight, c.weight);
        wxMemoryOutputStream memory;
        {
            wxDataOutputStream out(memory);
            attr.Write(out);
        }
        wxMemoryInputStream source(memory);
        wxDataInputStream in(source);
        EXPECT_EQ(TextAttr(in).weight, c.expected);
    }
}

TEST_F(TextAttrTest, ListIdsAndLookups)
{
    TextAttrArray list;
    EXPECT_EQ(list.GetFreeId(), 1);
    for (int id : {1, 2, 4})
        list.Add(TextAttr(id, true));
    // The free id is the lowest unused one from 1 up, not the highest plus one: with 1, 2 and 4
    // taken it is 3, and once AddNew has used that, 5.
    EXPECT_EQ(list.GetFreeId(), 3);
    TextAttr& added = list.AddNew();
    EXPECT_EQ(added.id, 3);
    EXPECT_FALSE(added.HasAnySpecified());
    EXPECT_EQ(list.GetFreeId(), 5);

    TextAttr twin(2, true);
    twin.SetSize(99.0, 99.0);
    list.Add(twin);
    ASSERT_NE(list.FindById(2), nullptr);
    // Two entries now have id 2. The lookup returns the earlier one, which has no size, and not
    // the twin with 99.0.
    EXPECT_FALSE(list.FindById(2)->hasSize);
    EXPECT_EQ(list.FindById(7), nullptr);

    EXPECT_EQ(list.GetAt(list.GetCount()), nullptr);
    EXPECT_EQ(list.GetIdAt(list.GetCount()), -1);
    EXPECT_EQ(list.GetIdAt(2), 4);

    const std::size_t count = list.GetCount();
    // An index past the end is ignored and leaves the list as it was.
    list.RemoveAt(count + 3);
    EXPECT_EQ(list.GetCount(), count);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetIdAt(0), 2);

    // The argument is a position, not an id. The list holds 2, 4, 3, 2 here, so the entry at 0
    // keeps its 2 and the one at 1 goes from 4 to 5.
    list.ShiftIdsFrom(1);
    EXPECT_EQ(list.GetIdAt(0), 2);
    EXPECT_EQ(list.GetIdAt(1), 5);

    TextAttrArray copy;
    copy.Add(TextAttr(9, true));
    // DoCopy appends to what is already there; the entry with id 9 stays in front.
    copy.DoCopy(list);
    EXPECT_EQ(copy.GetCount(), list.GetCount() + 1);
    EXPECT_EQ(copy.GetIdAt(0), 9);
}

TEST_F(TextAttrTest, ScaleSizesFromTheSameList)
{
    TextAttrArray list;
    TextAttr sized(0, true);
    sized.SetSize(10.0, 6.0);
    list.Add(sized);
    list.Add(TextAttr(1, true));
    list.Add(sized);
    // The list is its own source, so each entry must be scaled just once: 10.0 gives 5.0, also for
    // the last entry, which shares its id with the first. The entry without a size keeps its
    // default.
    list.ScaleSizes(list, 0.5);
    EXPECT_DOUBLE_EQ(list[0].size, 5.0);
    EXPECT_DOUBLE_EQ(list[0].size2, 3.0);
    EXPECT_DOUBLE_EQ(list[1].size, TextAttr(1, true).size);
    EXPECT_DOUBLE_EQ(list[2].size, 5.0);
}

TEST(TextItemTest, SpanTagsAndCopies)
{
    EXPECT_EQ(FormatSpanTag(true, 3), wxS("[F:3]"));
    EXPECT_EQ(FormatSpanTag(false, 12), wxS("[/F:12]"));

    const TextItem open(true, 5);
    EXPECT_EQ(open.text, wxS("[F:5]"));
    EXPECT_EQ(open.kind, MarkTokenSpanOpen);
    EXPECT_EQ(open.value, 5);
    EXPECT_TRUE(open.argument.empty());
    EXPECT_EQ(TextItem(false, 5).kind, MarkTokenSpanClose);

    // The lookup replaces only the start of the tag; the id and the closing bracket are still
    // added. It is a global setting, so it is reset below, or later tests would see these tokens.
    SetMarkTextTokenLookup(
        [](int token)
        { return token == MarkTokenSpanOpen ? wxString(wxS("<")) : wxString(wxS("</")); });
    EXPECT_EQ(FormatSpanTag(false, 1), wxS("</1]"));
    SetMarkTextTokenLookup(nullptr);

    TextItemArray items;
    items.Add(TextItem(wxS("plain"), 0, 0, wxString()), 2);
    // The last arguments are a position and a number of copies: the two plain items become plain,
    // date, plain. Each DoCopy below appends all three, giving six.
    items.Insert(TextItem(wxS("[date]"), 7, 1, wxS("%d")), 1, 1);
    ASSERT_EQ(items.GetCount(), 3u);
    EXPECT_EQ(items[1].argument, wxS("%d"));
    TextItemArray more;
    more.DoCopy(items);
    more.DoCopy(items);
    EXPECT_EQ(more.GetCount(), 6u);
}

TEST(RadekTest, AddLinesSplitsAtLineFeeds)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<wxString> lines;
    };
    // A line feed ends a line and does not start another, so a final one adds no empty line, but
    // empty text still gives one. The control character at the end of the wrapped text is dropped.
    const Case cases[] = {
        {L"", {wxS("")}},
        {L"one", {wxS("one")}},
        {L"one\n", {wxS("one")}},
        {L"one\n\ntwo", {wxS("one"), wxS(""), wxS("two")}},
        {L"wrapped\nlines\x0001", {wxS("wrapped"), wxS("lines")}},
        {L"\n", {wxS("")}},
        {L"\nx", {wxS(""), wxS("x")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        RadekArray lines;
        lines.Add(Radek(wxS("kept")));
        lines.AddLines(c.text);
        ASSERT_EQ(lines.GetCount(), c.lines.size() + 1);
        EXPECT_EQ(lines[0].text, wxS("kept"));
        for (std::size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(lines[i + 1].text, c.lines[i]);
            EXPECT_DOUBLE_EQ(lines[i + 1].width, 0.0);
        }
    }
}

TEST(LastFontTest, MatchesRules)
{
    int dcTag = 0;
    int otherTag = 0;
    // These pointers lead to plain integers and serve only as distinct addresses. Matches may
    // compare them but must not call anything through them.
    auto* dc = reinterpret_cast<wxDC*>(&dcTag);
    auto* otherDc = reinterpret_cast<wxDC*>(&otherTag);
    auto* context = reinterpret_cast<wxGraphicsContext*>(&otherTag);

    LastFont font;
    font.faceName = wxS("Face");
    font.style = 90;
    font.weight = 92;
    font.size = 10.0;
    font.scalable = true;
    font.dc = dc;

    // Each call changes one thing, in turn the face, the style and the device context, and that
    // alone must prevent a match.
    EXPECT_FALSE(font.Matches(wxS("Other"), 90, 92, 10.0, true, nullptr, dc, nullptr));
    EXPECT_FALSE(font.Matches(wxS("Face"), 93, 92, 10.0, true, nullptr, dc, nullptr));
    EXPECT_FALSE(font.Matches(wxS("Face"), 90, 92, 10.0, true, nullptr, otherDc, nullptr));

    // A font measured at a fixed height serves any size.
    double scale = 1.0;
    EXPECT_TRUE(font.Matches(wxS("Face"), 90, 92, 20.0, true, nullptr, dc, &scale));
    EXPECT_DOUBLE_EQ(scale, 2.0);
    // A match at another size also updates the font: 20.0 over the stored 10.0 gives the scale
    // 2.0, and 20.0 becomes the stored size. The checks below depend on that new size.
    EXPECT_DOUBLE_EQ(font.size, 20.0);
    // The size now agrees, but a scalable font does not serve a request for one that is not.
    EXPECT_FALSE(font.Matches(wxS("Face"), 90, 92, 20.0, false, nullptr, dc, nullptr));

    font.scalable = false;
    EXPECT_TRUE(font.Matches(wxS("Face"), 90, 92, 20.0, false, nullptr, dc, nullptr));
    EXPECT_FALSE(font.Matches(wxS("Face"), 90, 92, 21.0, false, nullptr, dc, nullptr));

    font.context = context;
    // With a graphics context the request may ask for a scalable font although this one is not,
    // but the size has to agree: 20.5 is refused instead of scaled.
    EXPECT_TRUE(font.Matches(wxS("Face"), 90, 92, 20.0, true, context, dc, nullptr));
    EXPECT_FALSE(font.Matches(wxS("Face"), 90, 92, 20.5, true, context, dc, nullptr));

    font.Forget();
    // After Forget even an empty face name with the same remaining values must not match, so a
    // forgotten font cannot be reused by accident.
    EXPECT_FALSE(font.Matches(wxString(), 90, 92, 20.0, true, context, dc, nullptr));
}
