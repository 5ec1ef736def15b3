#include "ExtraFonts.h"
#include "FaceStandIn.h"
#include "FontConfig.h"
#include "FontNames.h"
#include "InstalledFonts.h"
#include "PdfFonts.h"
#include "PdfFunc.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

// The second run of this program adds a font that fontconfig prefers for
// Helvetica; every test below must pass beside it unchanged.
class AddedFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (extrafonts::Wanted())
            extrafonts::AddFontToUserFolder();
    }
};

[[maybe_unused]] const ::testing::Environment* const InstalledFontsEnvironment =
    ::testing::AddGlobalTestEnvironment(new AddedFontEnvironment);

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

std::string Utf16Be(const char16_t* text)
{
    std::string bytes;
    for (; *text; ++text)
    {
        bytes += static_cast<char>(*text >> 8);
        bytes += static_cast<char>(*text & 0xFF);
    }
    return bytes;
}

SfntNameRecord FullName(int language, const char16_t* text)
{
    SfntNameRecord record;
    record.platform = 3;
    record.encoding = 1;
    record.language = language;
    record.nameId = 4;
    record.bytes = Utf16Be(text);
    return record;
}

// The family and style FreeType reads from the font PoDoFo made.
std::pair<wxString, wxString> FamilyAndStyle(const PoDoFo::PdfFont* font)
{
    wxString family, postScript, style;
    EXPECT_TRUE(GetMetricsNames(font, family, postScript, style));
    return {family, style};
}

} // namespace

TEST(FontNameText, NormalisingDropsSeparatorsAndUpperCases)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"DejaVu Sans-Bold_It,x", "DEJAVUSANSBOLDITX"},
        {"ARIALMT", "ARIALMT"},
        {"", ""},
        {" - _ ,", ""},
        {"Times New Roman", "TIMESNEWROMAN"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(NormalizeFontName(U(c.name)), U(c.expected)) << c.name;
        wxString inPlace = U(c.name);
        NormalizeFontNameInPlace(inPlace);
        EXPECT_EQ(inPlace, U(c.expected)) << c.name;
    }
}

TEST(FontNameText, SfntNamesAreBigEndianUtf16AndAnOddByteIsDropped)
{
    const unsigned char ab[] = {0x00, 'A', 0x00, 'b', 0x01};
    EXPECT_EQ(DecodeSfntName(ab, sizeof ab), wxS("Ab"));
    const unsigned char accented[] = {0x00, 0xE9, 0x01, 0x0D};
    EXPECT_EQ(DecodeSfntName(accented, sizeof accented), U("é\xc4\x8d"));
    // U+1D400 as a surrogate pair.
    const unsigned char pair[] = {0xD8, 0x35, 0xDC, 0x00};
    EXPECT_EQ(DecodeSfntName(pair, sizeof pair), wxString(wxUniChar(0x1D400)));
    EXPECT_EQ(DecodeSfntName(nullptr, 3), wxString());
}

TEST(FontStyleTable, FindsTheExactStyleOrAnAvailableSubstitute)
{
    ParamFontu table;
    table.SetStyle(wxS("Face"), 0, 0, 1);
    table.SetStyle(wxS("Face"), 1, 1, 1);
    table.SetStyle(wxS("Face"), 1, 0, 0);
    table.SetStyle(wxS("Other"), 0, 1, 0);
    // New items go to the front.
    ASSERT_EQ(table.GetCount(), 4u);
    EXPECT_EQ(table.GetFace(0), wxS("Other"));
    EXPECT_EQ(table.GetFace(3), wxS("Face"));
    EXPECT_EQ(table.GetFace(4), wxString());

    // Bold not available: the bold italic item serves, italic becomes 1.
    unsigned char bold = 1, italic = 0;
    EXPECT_EQ(table.FindStyle(wxS("Face"), bold, italic), 2);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(italic, 1);

    // The face is there but not with this style: -1.
    bold = 0;
    italic = 1;
    EXPECT_EQ(table.FindStyle(wxS("Face"), bold, italic), -1);

    // No available item of the face at all.
    bold = 0;
    italic = 1;
    EXPECT_EQ(table.FindStyle(wxS("Other"), bold, italic), -1);

    // Faces compare with case.
    bold = 0;
    italic = 0;
    EXPECT_EQ(table.FindStyle(wxS("face"), bold, italic), -1);

    // Setting an existing item changes it in place; bold italic no longer
    // available leaves the regular item for the bold request.
    table.SetStyle(wxS("Face"), 1, 1, 0);
    EXPECT_EQ(table.GetCount(), 4u);
    bold = 1;
    italic = 0;
    EXPECT_EQ(table.FindStyle(wxS("Face"), bold, italic), 3);
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(italic, 0);

    table.RemoveFirst();
    EXPECT_EQ(table.GetFace(0), wxS("Face"));
    ParamFontu empty;
    empty.RemoveFirst();
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(FontNamesByLanguage, EnglishNamesWinAndGapsAreFilledFromOtherLanguages)
{
    FontNames names;
    names.SetName(FontNameFamily, wxS("Schrift"), 1031);
    names.SetName(FontNameFull, wxS("Schrift Fett"), 1031);
    names.SetName(FontNameStyle, wxS("REGULAR"), 1031);
    names.SetName(FontNameFamily, wxS("Font"), 1033);
    names.SetName(FontNameStyle, wxS("Bold"), 1033);
    names.SetName(FontNamePostScript, wxS("Font-Bold"), 1031);
    names.SetName(FontNameFull, wxString(), 1036);
    names.SetName(7, wxS("ignored"), 1040);
    ASSERT_EQ(names.entries.size(), 3u);
    EXPECT_EQ(names.entries[0].language, 1031);
    EXPECT_EQ(names.entries[0].styleName, wxString()) << "REGULAR is not stored";
    EXPECT_EQ(names.entries[2].language, 1040);

    EXPECT_EQ(names.GetNameAnyLanguage(FontNameFamily), wxS("Font"));
    EXPECT_EQ(names.GetNameAnyLanguage(FontNameFull), wxS("Schrift Fett"));
    EXPECT_EQ(names.GetName(FontNameFamily, 5), wxString());
    EXPECT_EQ(names.GetName(9, 0), wxString());

    const FTFontName english = names.GetEnglishNames();
    EXPECT_EQ(english.language, 1033);
    EXPECT_EQ(english.family, wxS("Font"));
    EXPECT_EQ(english.fullName, wxS("Schrift Fett"));
    EXPECT_EQ(english.postScriptName, wxS("Font-Bold"));
    EXPECT_EQ(names.GetEnglishNamesWithStyle().fullName, wxS("Schrift FettBold"));
    EXPECT_EQ(names.GetNames(7).language, 0);

    names.RemoveEmpty();
    EXPECT_EQ(names.entries.size(), 2u) << "the entry without names goes";
    FontNames none;
    EXPECT_EQ(none.GetEnglishNames().language, 0);
    EXPECT_EQ(none.GetEnglishNamesWithStyle().fullName, wxString());
}

TEST(FontNamesByLanguage, NameTableFullNamePrefersEnglishThenTheUsersLanguage)
{
    bool variable = true;
    EXPECT_EQ(PickNameTableFullName({FullName(1031, u"Schrift"), FullName(1033, u"Font")}, 1031, variable),
              wxS("Font"));
    EXPECT_FALSE(variable);
    EXPECT_EQ(PickNameTableFullName({FullName(1033, u"Font"), FullName(1031, u"Schrift")}, 1031, variable),
              wxS("Font"));
    // No English: the user's language stays against later names.
    EXPECT_EQ(PickNameTableFullName({FullName(1031, u"Schrift"), FullName(1036, u"Police")}, 1031, variable),
              wxS("Schrift"));
    EXPECT_EQ(PickNameTableFullName({FullName(1036, u"Police"), FullName(1031, u"Schrift")}, 1031, variable),
              wxS("Schrift"));
    // Neither: the later replaces the earlier.
    EXPECT_EQ(PickNameTableFullName({FullName(1036, u"Police"), FullName(1040, u"Carattere")}, 1031, variable),
              wxS("Carattere"));
    // A Macintosh full name serves when there is no Windows one.
    SfntNameRecord mac;
    mac.platform = 1;
    mac.nameId = 4;
    mac.bytes = "Mac Font";
    EXPECT_EQ(PickNameTableFullName({mac}, 1033, variable), wxS("Mac Font"));
    // A variations prefix marks a variable font: no name.
    SfntNameRecord prefix = FullName(1033, u"Prefix");
    prefix.nameId = 25;
    EXPECT_EQ(PickNameTableFullName({FullName(1033, u"Font"), prefix}, 1033, variable), wxString());
    EXPECT_TRUE(variable);
}

TEST(InstalledFaceNames, InstalledFacesCarryTheirNamesAndStandInsTheWindowsName)
{
    const wxArrayString faces = ListInstalledFaces();
    EXPECT_NE(faces.Index(wxS("DejaVu Sans")), wxNOT_FOUND);
    EXPECT_NE(faces.Index(wxS("Liberation Sans")), wxNOT_FOUND);

    InstalledFontNames bold;
    GetInstalledFontNames(wxS("DejaVu Sans"), true, false, false, bold);
    EXPECT_EQ(bold.gdiFace, wxS("DejaVu Sans"));
    EXPECT_EQ(bold.family, wxS("DejaVu Sans"));
    EXPECT_EQ(bold.style, wxS("Bold"));
    EXPECT_EQ(bold.outlineFullName, wxS("DejaVu Sans Bold"));
    EXPECT_EQ(bold.baseName, wxS("DejaVu Sans"));
    EXPECT_EQ(bold.postScriptName, wxS("DejaVuSans-Bold"));
    EXPECT_EQ(bold.nameTableFullName, wxS("DejaVu Sans Bold"));
    EXPECT_TRUE(bold.ftBold);
    EXPECT_FALSE(bold.ftItalic);

    InstalledFontNames arial;
    GetInstalledFontNames(wxS("arial"), false, true, false, arial);
    EXPECT_EQ(arial.gdiFace, wxS("Arial"));
    EXPECT_EQ(arial.family, wxS("Liberation Sans"));
    EXPECT_EQ(arial.postScriptName, wxS("LiberationSans-Italic"));
    EXPECT_TRUE(arial.ftItalic);

    InstalledFontNames times;
    GetInstalledFontNames(wxS("Times New Roman"), true, true, false, times);
    EXPECT_EQ(times.gdiFace, wxS("Times New Roman"));
    EXPECT_EQ(times.postScriptName, wxS("LiberationSerif-BoldItalic"));
    EXPECT_EQ(times.baseName, wxS("Liberation Serif"));

    // A missing face gets the names of the face set in its place.
    InstalledFontNames missing;
    GetInstalledFontNames(wxS("NoSuchFace Xyz"), false, false, false, missing);
    EXPECT_EQ(missing.gdiFace, wxS("DejaVu Sans"));
    EXPECT_FALSE(FaceMatchesAnyName(wxS("NoSuchFace Xyz"),
                                    {missing.outlineFullName, missing.baseName, missing.family, missing.gdiFace,
                                     missing.postScriptName, missing.nameTableFullName}));
}

TEST(InstalledFaceNames, DeduplicatingDropsTheRequestedFaceAndRepeats)
{
    // Before thinning: every name but the PostScript one and the style is
    // "DejaVu Sans"; thinning clears them and puts the face back as the
    // result.
    InstalledFontNames names;
    GetInstalledFontNames(wxS("DejaVu Sans"), false, false, true, names);
    EXPECT_EQ(names.gdiFace, wxS("DejaVu Sans"));
    EXPECT_EQ(names.outlineFullName, wxString());
    EXPECT_EQ(names.baseName, wxString());
    EXPECT_EQ(names.family, wxString());
    EXPECT_EQ(names.nameTableFullName, wxString());
    EXPECT_EQ(names.postScriptName, wxS("DejaVuSans"));

    // Bold: the name-table full name repeats the outline full name and
    // goes; base, family and result are the face and go; the face comes
    // back in the first empty slot after the outline full name.
    InstalledFontNames bold;
    GetInstalledFontNames(wxS("DejaVu Sans"), true, false, true, bold);
    EXPECT_EQ(bold.outlineFullName, wxS("DejaVu Sans Bold"));
    EXPECT_EQ(bold.nameTableFullName, wxS("DejaVu Sans"));
    EXPECT_EQ(bold.baseName, wxString());
    EXPECT_EQ(bold.family, wxString());
    EXPECT_EQ(bold.gdiFace, wxString());
    EXPECT_EQ(bold.postScriptName, wxS("DejaVuSans-Bold"));
}

TEST(InstalledFaceNames, ResolvingAFaceGivesItAsInstalledOrItsSubstitute)
{
    const struct
    {
        const char* face;
        const char* expected;
    } cases[] = {
        {"dejavu sans", "DejaVu Sans"},
        {"Liberation Serif", "Liberation Serif"},
        {"helvetica", "Helvetica"},
        {"Times New Roman", "Times New Roman"},
        // Not installed: the face the mapper sets such text in.
        {"NoSuchFace Xyz", "DejaVu Sans"},
        {"", "DejaVu Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveGdiFace(U(c.face)), U(c.expected)) << c.face;
    FaceStandInName standIn;
    ASSERT_TRUE(FindFaceStandIn(wxS("courier new"), standIn));
    EXPECT_EQ(standIn.face, wxS("Courier New"));
    EXPECT_EQ(standIn.installed, wxS("Liberation Mono"));
    EXPECT_FALSE(FindFaceStandIn(wxS("DejaVu Sans"), standIn));
}

// Text in a Windows face that is not installed is set in its stand-in
// whatever other clone of the face is installed; a face that is installed
// under its own name is set in itself.
TEST(InstalledFaceNames, AWindowsFaceIsSetInItsStandInWhateverElseIsInstalled)
{
    const struct
    {
        const char* face;
        int flags;
        const char* family;
    } cases[] = {
        {"Helvetica", 0, "Liberation Sans"},
        {"helvetica", 9, "Liberation Sans"},
        {"Times", 8, "Liberation Serif"},
        {"Courier", 1, "Liberation Mono"},
        {"Arial", 0, "Liberation Sans"},
        {"Liberation Sans", 0, "Liberation Sans"},
        {"DejaVu Serif", 0, "DejaVu Serif"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FamilyToMatch(U(c.face)), U(c.family)) << c.face;
        const MatchedFont match = MatchFont(U(c.face), c.flags);
        ASSERT_TRUE(match.found) << c.face;
        ASSERT_FALSE(match.families.empty()) << c.face;
        EXPECT_EQ(match.families.front(), U(c.family)) << c.face;
    }
    // Not a Windows face: asked for as it is.
    EXPECT_EQ(FamilyToMatch(wxS("NoSuchFace Xyz")), wxS("NoSuchFace Xyz"));

    InstalledFontNames names;
    GetInstalledFontNames(wxS("Helvetica"), true, false, false, names);
    EXPECT_EQ(names.gdiFace, wxS("Helvetica"));
    EXPECT_EQ(names.family, wxS("Liberation Sans"));
    EXPECT_EQ(names.postScriptName, wxS("LiberationSans-Bold"));
}

TEST(FaceNameMatching, OverlapNeedsThreeCharactersAndContainment)
{
    EXPECT_TRUE(NamesOverlap(wxS("DEJAVUSANSBOLD"), wxS("DEJAVUSANS")));
    EXPECT_TRUE(NamesOverlap(wxS("ABC"), wxS("XABCX")));
    EXPECT_FALSE(NamesOverlap(wxS("AB"), wxS("XABX")));
    EXPECT_FALSE(NamesOverlap(wxS("ARIAL"), wxS("LIBERATIONSANS")));
    EXPECT_TRUE(FaceMatchesAnyName(wxS("Ab"), {wxString(), wxS("Ab")})) << "exact names of any length";
    EXPECT_FALSE(FaceMatchesAnyName(wxS("Ab"), {wxS("Abc")}));
    EXPECT_TRUE(FaceMatchesAnyName(wxS("dejavu-sans"), {wxS("DejaVu Sans Bold")}));
}

TEST(PdfFontsForFaces, FontsCarryTheFaceAndAreMadeOncePerStyle)
{
    PoDoFo::PdfMemDocument document;
    PdfFontRecArray list;
    const PoDoFo::PdfEncoding* identity = PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance();

    bool bold = true, italic = true;
    PoDoFo::PdfFont* serif = FindOrMakePdfFont(list, document, wxS("DejaVu Serif"), bold, italic, identity);
    ASSERT_NE(serif, nullptr);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_EQ(FamilyAndStyle(serif).first, wxS("DejaVu Serif"));
    EXPECT_EQ(FamilyAndStyle(serif).second, wxS("Bold Italic"));
    ASSERT_EQ(list.GetCount(), 1u);

    // The same request is served from the list.
    const size_t objects = document.GetObjects().GetSize();
    bold = italic = true;
    EXPECT_EQ(FindOrMakePdfFont(list, document, wxS("DejaVu Serif"), bold, italic, identity), serif);
    EXPECT_EQ(document.GetObjects().GetSize(), objects);
    EXPECT_EQ(list.GetCount(), 1u);

    // An Identity font serves a one-byte request too; a WinAnsi font does
    // not serve an Identity request.
    bold = italic = true;
    EXPECT_EQ(FindOrMakePdfFont(list, document, wxS("DejaVu Serif"), bold, italic,
                                PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance()),
              serif);
    bold = italic = false;
    PoDoFo::PdfFont* winAnsi = FindOrMakePdfFont(list, document, wxS("Liberation Mono"), bold, italic,
                                                 PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance());
    ASSERT_NE(winAnsi, nullptr);
    PoDoFo::PdfFont* cid = FindOrMakePdfFont(list, document, wxS("Liberation Mono"), bold, italic, identity);
    ASSERT_NE(cid, nullptr);
    EXPECT_NE(cid, winAnsi);

    // A vertical-writing name is looked up without its at sign.
    bold = italic = false;
    PoDoFo::PdfFont* vertical = FindOrMakePdfFont(list, document, wxS("@DejaVu Sans"), bold, italic, identity);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(FamilyAndStyle(vertical).first, wxS("DejaVu Sans"));

    // A Windows face gets its stand-in.
    bold = false;
    italic = true;
    PoDoFo::PdfFont* arial = FindOrMakePdfFont(list, document, wxS("Arial"), bold, italic, identity);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(FamilyAndStyle(arial).first, wxS("Liberation Sans"));
    EXPECT_EQ(FamilyAndStyle(arial).second, wxS("Italic"));

    // A face that is not installed makes nothing.
    const size_t before = document.GetObjects().GetSize();
    bold = italic = false;
    EXPECT_EQ(FindOrMakePdfFont(list, document, wxS("NoSuchFace Xyz"), bold, italic, identity), nullptr);
    EXPECT_EQ(document.GetObjects().GetSize(), before);
}

TEST(PdfFontsForFaces, MadeFontsAreCheckedAgainstTheInstalledFace)
{
    PoDoFo::PdfMemDocument document;
    const PoDoFo::PdfEncoding* identity = PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance();
    const PoDoFo::PdfFont* dejaVu = CreatePoDoFoFont(document, wxS("DejaVu Sans"), false, false, identity, false);
    ASSERT_NE(dejaVu, nullptr);
    // What PoDoFo gives for Arial's installed names must be Liberation Sans.
    EXPECT_FALSE(CheckCreatedFont(dejaVu, wxS("Liberation Sans"), wxS("LiberationSans"), false, false, wxS("Arial"),
                                  wxS("Arial")));
    EXPECT_TRUE(CheckCreatedFont(dejaVu, wxS("DejaVu Sans"), wxS("DejaVuSans"), false, false, wxS("DejaVu Sans"),
                                 wxS("DejaVu Sans")));

    // An oblique font answers an italic request: its names read ITALIC.
    const PoDoFo::PdfFont* oblique = CreatePoDoFoFont(document, wxS("DejaVu Sans"), false, true, identity, false);
    ASSERT_NE(oblique, nullptr);
    EXPECT_EQ(FamilyAndStyle(oblique).second, wxS("Oblique"));
    EXPECT_TRUE(CheckCreatedFont(oblique, wxS("DejaVu Sans"), wxString(), false, true, wxS("DejaVuSans Italic"),
                                 wxString()));
    EXPECT_FALSE(CheckCreatedFont(oblique, wxS("DejaVu Serif"), wxString(), false, true, wxS("DejaVu Serif"),
                                  wxS("DejaVu Serif")));

    // The names inside a font, English first.
    EXPECT_TRUE(PdfFontMatchesNames(dejaVu, wxS("DejaVu Sans"), wxString(), wxString(), false));
    EXPECT_TRUE(PdfFontMatchesNames(dejaVu, wxS("DEJAVUSANS"), wxString(), wxString(), true));
    EXPECT_FALSE(PdfFontMatchesNames(dejaVu, wxS("DEJAVUSANS"), wxString(), wxString(), false));
    FontNames names;
    EXPECT_TRUE(ReadPdfFontNames(dejaVu, names, true));
    ASSERT_FALSE(names.entries.empty());
    EXPECT_EQ(names.GetEnglishNames().postScriptName, wxS("DEJAVUSANS"));

    // Liberation's style is "Regular": normalised it is REGULAR and not
    // stored; as written it is kept.
    const PoDoFo::PdfFont* liberation =
        CreatePoDoFoFont(document, wxS("Liberation Sans"), false, false, identity, false);
    ASSERT_NE(liberation, nullptr);
    FontNames normalised, asWritten;
    EXPECT_TRUE(ReadPdfFontNames(liberation, normalised, true));
    EXPECT_TRUE(ReadPdfFontNames(liberation, asWritten, false));
    EXPECT_EQ(normalised.GetEnglishNames().styleName, wxString());
    EXPECT_EQ(normalised.GetEnglishNames().family, wxS("LIBERATIONSANS"));
    EXPECT_EQ(asWritten.GetEnglishNames().styleName, wxS("Regular"));
    EXPECT_EQ(asWritten.GetEnglishNames().fullName, wxS("Liberation Sans"));
    EXPECT_FALSE(ReadPdfFontNames(nullptr, asWritten, false));
}

TEST(GlyphCoverage, AsciiAndTheBulletNeedNoIdentityEncoding)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"", true},
        {"Plain text 123", true},
        {"a \xe2\x80\xa2 b \xe2\x80\xa2", true},
        {"caf\xc3\xa9", false},
        // The en dash is a byte of code page 1252 too, but not the bullet.
        {"a \xe2\x80\x93 b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAsciiOrBullet(U(c.text)), c.expected) << c.text;
}

TEST(GlyphCoverage, MissingGlyphsBecomeTheFacesFallbackOncePerStyle)
{
    PdfFunc engine;
    // The first of the fallback candidates each face has.
    EXPECT_EQ(engine.GetFallbackGlyph(FontKey(wxS("DejaVu Sans"), 0)), wxUniChar(0x22A0));
    EXPECT_EQ(engine.GetFallbackGlyph(FontKey(wxS("Liberation Sans"), 0)), wxUniChar(0x25A1));
    EXPECT_EQ(engine.fallbackGlyphs.size(), 2u);

    wxString text = U("A\xd0\xb6\xe4\xb8\xad\xe6\x96\x87.");
    engine.ReplaceMissingGlyphs(text, wxS("Liberation Sans"), 0);
    EXPECT_EQ(text, U("A\xd0\xb6\xe2\x96\xa1\xe2\x96\xa1."));
    EXPECT_EQ(engine.fallbackGlyphs.size(), 2u) << "the face's entry served";

    // The bold style has its own entry.
    text = U("\xe4\xb8\xad");
    engine.ReplaceMissingGlyphs(text, wxS("Liberation Sans"), 8);
    EXPECT_EQ(text, U("\xe2\x96\xa1"));
    EXPECT_EQ(engine.fallbackGlyphs.size(), 3u);

    wxString empty;
    engine.ReplaceMissingGlyphs(empty, wxS("Liberation Sans"), 0);
    EXPECT_TRUE(empty.empty());
    // A face with the glyphs keeps them.
    text = U("\xe4\xb8\xad\xe6\x96\x87");
    engine.ReplaceMissingGlyphs(text, wxS("WenQuanYi Zen Hei"), 0);
    EXPECT_EQ(text, U("\xe4\xb8\xad\xe6\x96\x87"));
}
