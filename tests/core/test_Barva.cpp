/*
 * Checks how a colour built from a name, inks, an RGB value or a kind settles its definition
 * flags, its ink values and its screen colour, and how these then drive comparison, naming and
 * storage. The constructors decide which definition counts as present, and the later calls depend
 * on that choice, so many cases differ only in the constructor used. Most tests share a fixture
 * that steers the conversion away from any colour profile, which makes the expected screen colours
 * computable. The last test covers the plain-channel type that holds the screen colour.
 */
#include "Barva.h"
#include "CmykToScreen.h"

#include <gtest/gtest.h>
#include <wx/datstrm.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <tuple>
#include <vector>

namespace {

// Drops the alpha channel, so comparisons through this helper do not notice a difference in
// transparency.
std::tuple<int, int, int> Rgb(const wxColour& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

// Expected screen colour for four inks, taken through an unnamed colour so that no name or tint
// can affect it. It equals the polynomial only under the fixture, which points the profile folder
// at a missing place.
std::tuple<int, int, int> Polynomial(double c, double m, double y, double k)
{
    return Rgb(ConvertCmykToScreen(Barva(c, m, y, k)));
}

wxString BracketKey(const wxString& key)
{
    return wxS("<") + key + wxS(">");
}

// Screen colours in these tests come from the polynomial, whose values are
// exact; the profile's own results are checked with the conversion itself.
class BarvaTest : public testing::Test
{
protected:
    // The folder is changed first and the transform freed afterwards, so that a transform made
    // earlier in the program is not kept in use.
    void SetUp() override
    {
        SetCmykProfileFolder(
            wxFileName(wxFileName::GetTempDir(), wxS("no-such-vlx-profile-folder")).GetFullPath());
        FreeCmykTransform();
    }
};

} // namespace

TEST_F(BarvaTest, DefaultColourIsUndefined)
{
    Barva colour;
    EXPECT_FALSE(colour.defined);
    EXPECT_FALSE(colour.IsBlack());
    EXPECT_FALSE(colour.IsRegistration());
    EXPECT_FALSE(colour.IsCustomColour());
    // With neither inks nor RGB there is nothing to convert, so the update must leave the screen
    // colour unset and not marked as valid.
    colour.UpdateScreenColour();
    EXPECT_FALSE(colour.screenValid);
    EXPECT_FALSE(colour.screen.IsOk());
    // Neither definition: shown as the conversion of full black, the cached
    // one, which an earlier test of the program may have made under the
    // profile.
    const CmykValues ink = colour.GetCMYK();
    EXPECT_EQ(std::make_tuple(ink.c, ink.m, ink.y, ink.k), std::make_tuple(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(Rgb(colour.GetScreenColour()), Rgb(GetColourFromCmsCache(Barva(0, 0, 0, 1))));
}

TEST_F(BarvaTest, NamedColourConstructors)
{
    // The name is matched without regard to case. This constructor puts the tint into the inks, so
    // 0.4 gives 0.4 in c and k, and the screen shows that grey and not full black.
    const Barva registration(wxS("all"), 0.4);
    EXPECT_TRUE(registration.IsRegistration());
    EXPECT_TRUE(registration.cmykDefined);
    EXPECT_DOUBLE_EQ(registration.c, 0.4);
    EXPECT_DOUBLE_EQ(registration.k, 0.4);
    EXPECT_EQ(Rgb(registration.screen), Polynomial(0.4, 0.4, 0.4, 0.4));
    EXPECT_NE(Rgb(registration.screen), std::make_tuple(0, 0, 0));

    const Barva spot(wxS("Gold"), 0.25);
    EXPECT_FALSE(spot.cmykDefined);
    EXPECT_FALSE(spot.rgbDefined);
    // A spot colour without a definition keeps its tint in the black ink, although cmykDefined
    // stays false.
    EXPECT_DOUBLE_EQ(spot.k, 0.25);
    // Without a definition its black is full; the tint then lightens it.
    EXPECT_EQ(Rgb(spot.screen), std::make_tuple(0, 0, 0));
    // Each channel moves from 0 towards 255 by the part the tint leaves free: 255 * (1 - 0.25) =
    // 191.25, shown as 191.
    EXPECT_EQ(Rgb(spot.GetScreenColour()), std::make_tuple(191, 191, 191));

    // For the registration name the inks passed in are ignored and all become 1, while the tint is
    // kept as given. The constructor with only a name and a tint behaves differently, as above.
    const Barva inked(wxS("ALL"), 0.1, 0.2, 0.3, 0.4, 0.5);
    EXPECT_EQ(std::make_tuple(inked.c, inked.m, inked.y, inked.k),
              std::make_tuple(1.0, 1.0, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(inked.tint, 0.5);
}

TEST_F(BarvaTest, SeparationConstructorComparesProcessNamesExactly)
{
    struct Case
    {
        const wxChar* name;
        double c, m, y, k;
        bool cmyk;
    };
    // The tint of 0.5 goes to the ink whose process name matches exactly. "cyan" in lower case
    // does not match, so its tint lands in black and no CMYK definition is claimed, just as for a
    // spot name. The registration name matches in any case and gets full inks regardless of the
    // tint.
    const Case cases[] = {
        {wxS("Cyan"), 0.5, 0, 0, 0, true},    {wxS("cyan"), 0, 0, 0, 0.5, false},
        {wxS("Magenta"), 0, 0.5, 0, 0, true}, {wxS("Yellow"), 0, 0, 0.5, 0, true},
        {wxS("Black"), 0, 0, 0, 0.5, true},   {wxS("aLL"), 1, 1, 1, 1, true},
        {wxS("PANTONE 300 C"), 0, 0, 0, 0.5, false},
    };
    for (const Case& want : cases)
    {
        SCOPED_TRACE(want.name);
        const Barva colour(want.name, wxColour(10, 20, 30), 0.5);
        EXPECT_EQ(std::make_tuple(colour.c, colour.m, colour.y, colour.k),
                  std::make_tuple(want.c, want.m, want.y, want.k));
        EXPECT_EQ(colour.cmykDefined, want.cmyk);
        EXPECT_TRUE(colour.rgbDefined);
        // The screen colour holds the RGB value passed in, yet it is not marked as valid.
        EXPECT_FALSE(colour.screenValid);
        EXPECT_EQ(Rgb(colour.screen), std::make_tuple(10, 20, 30));
    }
    // The process-colour test accepts the lower-case name that the constructor above did not treat
    // as cyan, so the two must not be assumed to agree.
    EXPECT_TRUE(Barva(wxS("cyan"), wxColour(0, 0, 0), 0.5).IsProcessColour());
}

TEST_F(BarvaTest, KindConstructor)
{
    const Barva none(ColourKindNone);
    EXPECT_TRUE(none.IsNone());
    EXPECT_FALSE(none.IsCustomColour());
    EXPECT_EQ(Rgb(none.GetScreenColour()), std::make_tuple(255, 255, 255));

    const Barva white(ColourKindWhite);
    EXPECT_TRUE(white.IsWhite());
    EXPECT_EQ(Rgb(white.GetScreenColour()), std::make_tuple(255, 255, 255));

    const Barva black(ColourKindBlack);
    EXPECT_TRUE(black.IsBlack());
    EXPECT_TRUE(black.screenValid);
    const Barva secondBlack(ColourKindBlack);
    EXPECT_TRUE(secondBlack.screenValid);
    EXPECT_EQ(Rgb(secondBlack.screen), Rgb(black.screen));

    const Barva registration(ColourKindRegistration);
    EXPECT_TRUE(registration.IsRegistration());
    EXPECT_EQ(registration.GetName(), wxS("All"));

    // An unknown kind still gives a defined colour, but one with no inks, no RGB and not none; it
    // shows as black.
    const Barva other(99);
    EXPECT_TRUE(other.defined);
    EXPECT_FALSE(other.cmykDefined || other.rgbDefined || other.none);
    EXPECT_EQ(Rgb(other.screen), std::make_tuple(0, 0, 0));
}

TEST_F(BarvaTest, SeparationNameOfUnnamedColours)
{
    struct Case
    {
        double c, m, y, k;
        const wxChar* name;
    };
    // The full ink has a tolerance and the others have none: 0.99995 still counts as full cyan,
    // but 0.00001 of magenta beside it already removes the name. Half an ink or no ink gives an
    // empty name.
    const Case cases[] = {
        {1, 0, 0, 0, wxS("Cyan")},        {0.99995, 0, 0, 0, wxS("Cyan")},
        {1, 0.00001, 0, 0, wxS("")},      {0, 1, 0, 0, wxS("Magenta")},
        {0, 0, 1, 0, wxS("Yellow")},      {0, 0, 0, 1, wxS("Black")},
        {0.5, 0, 0, 0, wxS("")},          {0, 0, 0, 0, wxS("")},
    };
    for (const Case& want : cases)
    {
        SCOPED_TRACE(testing::Message() << want.c << " " << want.m << " " << want.y << " " << want.k);
        EXPECT_EQ(Barva(want.c, want.m, want.y, want.k).GetSeparationName(), want.name);
    }
    // A name that was given wins over the inks, even where they are exactly full cyan.
    EXPECT_EQ(Barva(wxS("Gold"), 1, 0, 0, 0, 1).GetSeparationName(), wxS("Gold"));
}

// For the blue spot at tint 0.5, red and green rise from 0 to 127.5 and are cut to 127, while blue
// is already 255 and stays there.
TEST_F(BarvaTest, ScreenColourOfTintsAndSpecialNames)
{
    // A spot colour shows its tint by lightening; process colours never do.
    EXPECT_EQ(Rgb(Barva(wxS("Blue spot"), wxColour(0, 0, 255), 0.5).GetScreenColour()),
              std::make_tuple(127, 127, 255));
    // The process name suppresses the lightening, so the RGB value comes back unchanged despite
    // the tint of 0.5.
    EXPECT_EQ(Rgb(Barva(wxS("Cyan"), wxColour(0, 0, 255), 0.5).GetScreenColour()),
              std::make_tuple(0, 0, 255));
    EXPECT_EQ(Rgb(Barva(wxS("Cyan"), 0.5, 0, 0, 0, 0.5).GetScreenColour()),
              Polynomial(0.5, 0, 0, 0));

    // "All" without a CMYK definition, as an old file may hold it: black.
    Barva registration(ColourKindRegistration);
    registration.cmykDefined = false;
    EXPECT_EQ(Rgb(registration.ComputeScreenColour()), std::make_tuple(0, 0, 0));
    // Repeated in lower case, because the black fallback must also recognise the name as a file
    // may spell it.
    registration.name = wxS("all");
    EXPECT_EQ(Rgb(registration.ComputeScreenColour()), std::make_tuple(0, 0, 0));
    EXPECT_EQ(registration.GetHexRGB(), wxS("000000"));

    // The polynomial's near-white counts as white.
    EXPECT_EQ(Rgb(Barva(0, 0, 0, 0).GetScreenColour()), std::make_tuple(255, 255, 255));
}

TEST_F(BarvaTest, WhiteTest)
{
    // Inks count as white while each is tiny: 0.0009 passes and 0.002 does not, so the limit lies
    // between them.
    EXPECT_TRUE(Barva(0.0005, 0, 0, 0.0009).IsWhite());
    EXPECT_FALSE(Barva(0.002, 0, 0, 0).IsWhite());
    // The RGB test is not the same for each channel: blue may be one step short of 255, green may
    // not.
    EXPECT_TRUE(Barva(wxString(), wxColour(255, 255, 254), 1).IsWhite());
    EXPECT_FALSE(Barva(wxString(), wxColour(255, 254, 255), 1).IsWhite());
    // A spot colour is never white, whatever it shows.
    EXPECT_FALSE(Barva(wxS("Paper"), 0, 0, 0, 0, 1).IsWhite());
    Barva undefined;
    EXPECT_FALSE(undefined.IsWhite());
}

TEST_F(BarvaTest, CmykDerivedFromScreenColour)
{
    // The largest channel gives black: 1 - 204/255 = 0.2. The others are scaled by the remaining
    // 0.8: cyan (0.8 - 51/255) / 0.8 = 0.75, magenta (0.8 - 102/255) / 0.8 = 0.5, yellow 0.
    const CmykValues ink = Barva(wxString(), wxColour(51, 102, 204), 1).GetCMYK();
    EXPECT_NEAR(ink.k, 0.2, 1e-9);
    EXPECT_NEAR(ink.c, 0.75, 1e-9);
    EXPECT_NEAR(ink.m, 0.5, 1e-9);
    EXPECT_NEAR(ink.y, 0.0, 1e-9);
    // With all channels at zero, black is 1 and the remaining part to divide by is 0. The coloured
    // inks must come out as plain zeros and not as the result of that division.
    const CmykValues black = Barva(wxString(), wxColour(0, 0, 0), 1).GetCMYK();
    EXPECT_EQ(std::make_tuple(black.c, black.m, black.y, black.k),
              std::make_tuple(0.0, 0.0, 0.0, 1.0));
}

TEST_F(BarvaTest, Changes)
{
    Barva spot(wxS("Gold"), 0.1, 0.2, 0.6, 0.0, 1.0);
    // Marked stale on purpose: SetTint returns a colour, but it must also refresh the screen
    // colour of the object it is called on.
    spot.screenValid = false;
    const Barva copy = spot.SetTint(0.3);
    EXPECT_DOUBLE_EQ(copy.tint, 0.3);
    EXPECT_TRUE(spot.screenValid);
    EXPECT_TRUE(spot.SetOverprint(true).overprint);

    spot.rgbDefined = true;
    spot.priority = true;
    // Turning a spot into registration replaces its definition: the RGB and priority flags set
    // just above are cleared and the tint returns to 1.
    spot.SetRegistration();
    EXPECT_TRUE(spot.IsRegistration());
    EXPECT_FALSE(spot.rgbDefined || spot.priority);
    EXPECT_DOUBLE_EQ(spot.tint, 1.0);
    EXPECT_EQ(Rgb(spot.screen), Polynomial(1, 1, 1, 1));

    Barva target(wxS("Keep"), 0.5);
    target.lineStyle = 3;
    target.overprint = true;
    const Barva source(wxS("Other"), 0.9, 0.1, 0.0, 0.0, 0.2);
    // Takes over the inks, the definition flag and the screen colour. Name, tint, line style and
    // overprint belong to the target and stay, so the source's tint of 0.2 must not appear.
    target.CopyColourValues(source);
    EXPECT_EQ(target.name, wxS("Keep"));
    EXPECT_DOUBLE_EQ(target.tint, 0.5);
    EXPECT_EQ(target.lineStyle, 3);
    EXPECT_TRUE(target.overprint);
    EXPECT_DOUBLE_EQ(target.c, 0.9);
    EXPECT_TRUE(target.cmykDefined);
    EXPECT_EQ(Rgb(target.screen), Polynomial(0.9, 0.1, 0, 0));
}

TEST_F(BarvaTest, Comparisons)
{
    const Barva process(0.2, 0.3, 0.4, 0.5);
    // Inks are compared with a tolerance: a difference of 0.00005 is equal, one of 0.0002 is not.
    EXPECT_TRUE(process.IsEqual(Barva(0.20005, 0.3, 0.4, 0.5)));
    EXPECT_FALSE(process.IsEqual(Barva(0.2002, 0.3, 0.4, 0.5)));
    Barva tinted(process);
    tinted.tint = 0.5;
    EXPECT_FALSE(process.IsEqual(tinted));

    // An RGB-only colour ignores its inks but compares its screen colour.
    Barva rgb(wxS("Spot"), wxColour(1, 2, 3), 1);
    Barva rgbOtherInks(rgb);
    rgbOtherInks.k = 0.2;
    EXPECT_TRUE(rgb.IsEqual(rgbOtherInks));
    Barva rgbOtherScreen(rgb);
    rgbOtherScreen.screen = wxColour(1, 2, 4);
    EXPECT_FALSE(rgb.IsEqual(rgbOtherScreen));
    // A CMYK-only colour ignores its screen colour.
    Barva cmykOtherScreen(process);
    cmykOtherScreen.screen = wxColour(9, 9, 9);
    EXPECT_TRUE(process.IsEqual(cmykOtherScreen));

    // Named colours compare by name and tint; overprint always counts.
    const Barva gold(wxS("Gold"), 0.1, 0.2, 0.6, 0, 0.5);
    Barva goldOtherInks(wxS("Gold"), 0.9, 0.9, 0.9, 0, 0.5);
    EXPECT_TRUE(gold.IsSameAsOverprint(goldOtherInks));
    goldOtherInks.overprint = true;
    EXPECT_FALSE(gold.IsSameAsOverprint(goldOtherInks));
    Barva noneA(ColourKindNone);
    // Two colours that are both none match whatever their name, tint or overprint; this is the one
    // case here in which overprint does not count.
    Barva noneB(wxS("Gold"), 0.5);
    noneB.none = true;
    noneB.overprint = true;
    EXPECT_TRUE(noneA.IsSameAsOverprint(noneB));
    Barva dashed(gold);
    dashed.lineStyle = 2;
    // The line style is left out of this comparison. A caller that cares about dashes has to use
    // IsSameIncludingStyle.
    EXPECT_TRUE(gold.IsSameAsOverprint(dashed));
    EXPECT_FALSE(gold.IsSameIncludingStyle(dashed));

    // Separations ignore the tint; process colours ignore names.
    Barva goldLight(gold);
    goldLight.tint = 0.1;
    EXPECT_TRUE(gold.IsSameSeparation(goldLight));
    EXPECT_FALSE(gold.IsSameSeparation(Barva(wxS("Silver"), 0.1, 0.2, 0.6, 0, 0.5)));
    EXPECT_TRUE(Barva(wxS("Cyan"), 1, 0, 0, 0, 1).IsSameSeparation(Barva(1, 0, 0, 0)));
}

TEST_F(BarvaTest, SpotDefinition)
{
    const Barva gold(wxS("Gold"), 0.1, 0.2, 0.6, 0, 1);
    // The tint is a use of the spot colour and not part of its definition, so 1 and 0.3 agree; an
    // ink that differs by 0.1, or the priority flag, does not.
    EXPECT_TRUE(gold.IsSameSpotDefinition(Barva(wxS("Gold"), 0.1, 0.2, 0.6, 0, 0.3)));
    EXPECT_FALSE(gold.IsSameSpotDefinition(Barva(wxS("Gold"), 0.1, 0.2, 0.7, 0, 1)));
    Barva prioritised(gold);
    prioritised.priority = true;
    EXPECT_FALSE(gold.IsSameSpotDefinition(prioritised));
    // An unnamed colour is accepted although its inks differ, so true does not mean that the two
    // colours are equal.
    EXPECT_TRUE(gold.IsSameSpotDefinition(Barva(0.5, 0.5, 0.5, 0.5)));

    const Barva fromDocument(wxS("Gold"), wxColour(200, 160, 0), 1);
    // The same name defined once by inks and once by RGB counts as two definitions.
    EXPECT_FALSE(gold.IsSameSpotDefinition(fromDocument));
    EXPECT_TRUE(fromDocument.IsSameSpotDefinition(Barva(wxS("Gold"), wxColour(200, 160, 0), 1)));
    EXPECT_FALSE(fromDocument.IsSameSpotDefinition(Barva(wxS("Gold"), wxColour(200, 161, 0), 1)));
}

TEST_F(BarvaTest, DisplayName)
{
    // The lookup is global to the program, so it is removed again at the end of the test; without
    // one, the key itself is returned.
    SetColourTextLookup(&BracketKey);
    struct Case
    {
        Barva colour;
        bool asFill;
        const wxChar* text;
    };
    // The fill flag is tried both ways only for none, where it chooses between the fill text and
    // the outline text. A real spot name is shown as it is and does not pass through the lookup.
    const Case cases[] = {
        {Barva(ColourKindNone), true, wxS("<CUSTOM/FILLNO>")},
        {Barva(ColourKindNone), false, wxS("<CUSTOM/NOOUTLINE>")},
        {Barva(wxS("all"), 0.5), true, wxS("<CUSTOM/REGISTRATION>")},
        {Barva(wxS("Gold"), 0.5), true, wxS("Gold")},
        {Barva(ColourKindBlack), true, wxS("<CUSTOM/BLACK>")},
        {Barva(ColourKindWhite), true, wxS("<CUSTOM/CUSTOMWHITE>")},
        {Barva(0.3, 0, 0, 0), true, wxS("<CUSTOM/CUSTOMCOLOR>")},
    };
    for (const Case& want : cases)
    {
        SCOPED_TRACE(want.text);
        EXPECT_EQ(want.colour.GetDisplayName(want.asFill), want.text);
        wxString out;
        EXPECT_EQ(want.colour.GetDisplayName(out, want.asFill), want.text);
    }
    SetColourTextLookup(nullptr);
    EXPECT_EQ(Barva(ColourKindBlack).GetDisplayName(true), wxS("CUSTOM/BLACK"));
}

TEST_F(BarvaTest, PackedScreenForms)
{
    const Barva spot(wxS("Spot"), wxColour(0x12, 0xAB, 0x3C), 1);
    EXPECT_EQ(spot.GetHexRGB(), wxS("12ab3c"));
    // Red sits in the lowest byte and blue in the third, the reverse of the order in the hex text.
    EXPECT_EQ(spot.GetColorRef(), 0x12ul + 0xABul * 256 + 0x3Cul * 65536);
    EXPECT_EQ(GetColourBrightness(wxColour(255, 255, 255)), 255);
    // Red has a weight of 35: 100 * 35 = 3500, and the integer division by 145 gives 24. An unset
    // colour counts as 0.
    EXPECT_EQ(GetColourBrightness(wxColour(100, 0, 0)), 3500 / 145);
    EXPECT_EQ(GetColourBrightness(wxColour()), 0);
}

TEST_F(BarvaTest, RawStreamRoundTrip)
{
    Barva original(wxS("Spot \u00e9"), wxColour(10, 20, 30, 40), 0.25);
    original.lineStyle = 5;
    original.inUse = true;
    original.priority = true;
    original.overprint = true;
    // Switches on the second definition by hand, so that the round trip has to keep both flags and
    // not derive one from the other.
    original.cmykDefined = true;
    original.c = 0.125;

    wxMemoryOutputStream sink;
    {
        wxDataOutputStream out(sink);
        original.WriteRaw(out);
    }
    wxMemoryInputStream source(sink);
    wxDataInputStream in(source);
    Barva read;
    read.ReadRaw(in);
    EXPECT_TRUE(source.Eof() || source.GetLength() == source.TellI());

    EXPECT_EQ(read.name, original.name);
    EXPECT_EQ(read.lineStyle, 5);
    EXPECT_TRUE(read.inUse && read.priority && read.overprint && read.defined);
    EXPECT_FALSE(read.none);
    EXPECT_DOUBLE_EQ(read.c, 0.125);
    // Never set directly above: the constructor put the tint of 0.25 into black, because the name
    // is not a process name.
    EXPECT_DOUBLE_EQ(read.k, 0.25);
    EXPECT_DOUBLE_EQ(read.tint, 0.25);
    EXPECT_TRUE(read.rgbDefined && read.cmykDefined);
    EXPECT_EQ(read.screen, wxColour(10, 20, 30, 40));
    // Validity is not carried over by the stream, so a colour just read counts as not yet computed
    // even though its channels are there.
    EXPECT_FALSE(read.screenValid);
}

// The expected length adds up to 24 + 50 + 8 + 12 + 4 = 98 bytes; the name takes a 4-byte length
// and the 4 letters of "Gold".
TEST_F(BarvaTest, RawStreamRepairsLineStyleAndSkipsInvalidScreen)
{
    Barva original(wxS("Gold"), 0.5);
    // Out of range on purpose: reading turns 9 into 1, while the 5 in the round trip above is
    // kept.
    original.lineStyle = 9;
    original.screen = wxColour();

    wxMemoryOutputStream sink;
    {
        wxDataOutputStream out(sink);
        original.WriteRaw(out);
    }
    // lineStyle and five flags, five doubles (the stream's default extended
    // precision, 10 bytes each), the name, three flags, the colour word.
    EXPECT_EQ(sink.GetLength(), 6 * 4 + 5 * 10 + (4 + 4) + 3 * 4 + 4);

    wxMemoryInputStream source(sink);
    wxDataInputStream in(source);
    Barva read;
    // Filled beforehand to show that an unset colour in the stream leaves the reader's own screen
    // colour alone and does not overwrite it with black.
    read.screen = wxColour(1, 2, 3);
    read.ReadRaw(in);
    EXPECT_EQ(read.lineStyle, 1);
    EXPECT_EQ(read.screen, wxColour(1, 2, 3));
}

// The screen colour is kept as plain channels: it converts to and from a
// toolkit colour without losing a channel or the unset state, compares as
// toolkit colours do, and a copied colour owns its own.
TEST(ScreenRgbTest, KeepsWhatTheToolkitColourHolds)
{
    struct Case
    {
        wxColour colour;
        bool ok;
    };
    // The unset colour and black both have zero channels, so only the unset state tells them
    // apart; the last entry adds an alpha that is not opaque.
    const Case cases[] = {
        {wxColour(), false},
        {wxColour(0, 0, 0), true},
        {wxColour(255, 255, 254), true},
        {wxColour(10, 20, 30, 40), true},
    };
    for (const Case& c : cases)
    {
        const ScreenRgb kept(c.colour);
        EXPECT_EQ(kept.IsOk(), c.ok);
        const wxColour back = kept;
        EXPECT_EQ(back, c.colour);
        EXPECT_TRUE(kept == c.colour);
        // Compares each pair, including a colour with itself, so that both equal and unequal
        // results must agree with the toolkit.
        for (const Case& other : cases)
            EXPECT_EQ(kept == ScreenRgb(other.colour), c.colour == other.colour);
    }
    // An unset colour reads as zero channels, as the saved colour word
    // writes it.
    EXPECT_EQ(ScreenRgb().Red() + ScreenRgb().Green() + ScreenRgb().Blue(), 0);

    Barva original(wxS("Spot"), wxColour(1, 2, 3), 1);
    Barva copy(original);
    // Changed after the copy was made: if the two shared their channels, the copy would now show
    // 7, 8, 9 as well.
    original.screen = wxColour(7, 8, 9);
    EXPECT_EQ(copy.screen, wxColour(1, 2, 3));
    EXPECT_EQ(original.screen, wxColour(7, 8, 9));
}
