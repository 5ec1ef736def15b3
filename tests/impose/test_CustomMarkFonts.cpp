// Fonts and colours of a custom mark: building the font from the installed
// faces, the missing-font path (job report, the user's answer, remembered
// replacements), the colours and line widths a mark draws with.

#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The face the setup installs (fonts-dejavu-core) and the marks fall back
// to.
const wxString Default = wxS("DejaVu Sans");
// The tests rely on no installed face having this name. The expected report text in the automatic
// job test repeats it literally, so both must change together.
const wxString Missing = wxS("No Such Face Installed");

// One entry as the job report handler received it. The handler's fourth argument is dropped
// because no test looks at it.
struct FontReportEntry
{
    int32_t code;
    int32_t requestor;
    wxString text;
};

// The services, the report handler and the remembered font replacements are global state outside
// the mark. The fixture resets them before and after each test, so a replacement learned in one
// test can't answer the question another test expects to see.
class MarkFontsTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The table is built before the English language file is loaded, and
    // the tests compare against texts in that language, such as the report sentence and the label
    // "3-Text".
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        ClearFontReplacements();
        SetCustomMarkServices(CustomMarkServices());
        report.clear();
        // The handler captures this fixture object, and gtest creates a new one for each test. It
        // must therefore be removed in TearDown, before the object it writes into is gone.
        SetJobReportEntryHandler([this](int32_t code, int32_t requestor, const wxString& text,
                                        const wxString&)
                                 { report.push_back({code, requestor, text}); });
        // The list is static and outlives the fixture object, so it has to be emptied here. The
        // static answer and tick are not reset, so a test that installs Ask sets the answer it
        // depends on itself.
        questions.clear();
    }

    void TearDown() override
    {
        SetJobReportEntryHandler(nullptr);
        SetCustomMarkServices(CustomMarkServices());
        ClearFontReplacements();
    }

    // Writes the face straight into the field, bypassing SetFontName and any font lookup. Until
    // InitFont or CheckFonts runs, the mark names the given face while fontFound still holds what
    // the constructor left.
    static CustomMark TextMark(const wxString& face)
    {
        CustomMark mark(0, CustomMark::KindText, UnitMillimetre, UnitPoint, false);
        mark.fontName = face;
        return mark;
    }

    // What the question seam was asked, and how it answers.
    static inline std::vector<MissingFontQuestion> questions;
    static inline MissingFontAnswer answer = MissingFontReplace;
    static inline bool tick = false;
    // Stands in for the dialog. It is a static function so that its address can be assigned to the
    // service, which is why the data it uses is static as well.
    static MissingFontAnswer Ask(MissingFontQuestion& question)
    {
        // The copy is taken before the tick is overwritten, so the recorded question shows the
        // state the box was offered in, not the user's reply.
        questions.push_back(question);
        question.replaceAllTicked = tick;
        return answer;
    }

    std::vector<FontReportEntry> report;
};

TEST_F(MarkFontsTest, FaceNamesLoseTheVerticalPrefix)
{
    CustomMark mark = TextMark(wxString());
    // Only an @ at the very start is removed. One inside the name, as in the next case, belongs to
    // the name.
    mark.SetFontName(wxS("@Arial"));
    EXPECT_EQ(mark.fontName, wxS("Arial"));
    mark.SetFontName(wxS("Ar@ial"));
    EXPECT_EQ(mark.fontName, wxS("Ar@ial"));
    // Assigning the field skips the setter, so this shows that the getter strips too. It removes a
    // single character: "@@Two" gives "@Two", not "Two".
    mark.fontName = wxS("@@Two");
    EXPECT_EQ(mark.GetFontName(), wxS("@Two"));
}

TEST_F(MarkFontsTest, TheFontIsBuiltFromTheInstalledFaces)
{
    // A new mark names no face and is set in the default one.
    const CustomMark fresh(0, CustomMark::KindText, UnitMillimetre, UnitPoint, false);
    EXPECT_EQ(fresh.fontName, Default);
    EXPECT_TRUE(fresh.fontFound);
    EXPECT_EQ(fresh.fontWeight, FontWeightNormal);
    EXPECT_EQ(fresh.fontStyle, FontStyleNormal);
    ASSERT_EQ(fresh.usedFonts.GetCount(), 1u);
    EXPECT_EQ(fresh.usedFonts[0].faceName, Default);

    // The lower-case name has to match the installed face regardless of case, and InitFont then
    // writes the installed spelling back into the mark.
    CustomMark bold = TextMark(wxS("dejavu serif"));
    bold.fontWeight = FontWeightBold;
    bold.fontStyle = FontStyleItalic;
    bold.InitFont(0);
    EXPECT_TRUE(bold.fontFound);
    EXPECT_EQ(bold.fontName, wxS("DejaVu Serif")) << "the installed spelling";
    EXPECT_EQ(bold.fontWeight, FontWeightBold);
    EXPECT_EQ(bold.fontStyle, FontStyleItalic);

    // InitFont overwrites the missing name with the default face, so afterwards fontFound is what
    // tells that the requested face was not there.
    CustomMark missing = TextMark(Missing);
    missing.InitFont(0);
    EXPECT_FALSE(missing.fontFound);
    EXPECT_EQ(missing.fontName, Default);
    EXPECT_EQ(missing.fontWeight, FontWeightNormal);

    // Without any installed font the codes tell that none exists.
    CustomMarkServices none;
    // Refuses every face, the default one included, so the fallback fails as well and InitFont has
    // nothing left to try.
    none.makeFont = [](int32_t, double, int, int, const wxString&, BuiltMarkFont&)
    { return false; };
    SetCustomMarkServices(none);
    CustomMark nothing = TextMark(Missing);
    nothing.InitFont(0);
    EXPECT_FALSE(nothing.fontFound);
    EXPECT_EQ(nothing.fontStyle, CustomMark::FontStyleMissing);
    EXPECT_EQ(nothing.fontWeight, CustomMark::FontWeightMissing);
    EXPECT_EQ(nothing.fontName, Default);
}

TEST_F(MarkFontsTest, AnAutomaticJobReplacesAMissingFaceAndReportsIt)
{
    CustomMarkServices services;
    services.askMissingFont = [](MissingFontQuestion&)
    {
        ADD_FAILURE() << "an automatic job never asks";
        return MissingFontCancel;
    };
    SetCustomMarkServices(services);

    // The requestor 7 makes this a job's check, and i is the mark's position. The second mark has
    // the same missing face and must still add its own report entry, even though the first one has
    // already been given a replacement.
    for (int i = 0; i < 2; ++i)
    {
        CustomMark mark = TextMark(Missing);
        int replaceAll = 0;
        EXPECT_TRUE(mark.CheckFonts(7, nullptr, true, i, replaceAll));
        EXPECT_EQ(mark.GetFontName(), Default);
        ASSERT_EQ(mark.usedFonts.GetCount(), 1u);
        EXPECT_EQ(mark.usedFonts[0].faceName, Default);
    }
    ASSERT_EQ(report.size(), 2u) << "once per mark";
    EXPECT_EQ(report[0].code, 24);
    EXPECT_EQ(report[0].requestor, 7);
    EXPECT_EQ(report[0].text, wxS("The font No Such Face Installed could not be used."));

    // A job other than the one whose report runs writes no entry.
    services.isJobReportRunning = [](int32_t requestor) { return requestor == 9; };
    SetCustomMarkServices(services);
    // The check runs for requestor 7 while the service confirms only 9. That suppresses the entry
    // and nothing else: the count stays at 2, yet the face is replaced and the call succeeds.
    CustomMark other = TextMark(Missing);
    int replaceAll = 0;
    EXPECT_TRUE(other.CheckFonts(7, nullptr, true, 0, replaceAll));
    EXPECT_EQ(report.size(), 2u);
    EXPECT_EQ(other.GetFontName(), Default);
}

TEST_F(MarkFontsTest, TheEnginesDefaultFaceTakesOverWhenInstalled)
{
    CustomMarkServices services;
    // With this service set, its face takes the place of the built-in default, both in
    // GetDefaultMarkFace and as the replacement CheckFonts picks.
    services.getDefaultFontName = [](wxString& out, int32_t) { out = wxS("DejaVu Serif"); };
    SetCustomMarkServices(services);
    EXPECT_EQ(GetDefaultMarkFace(0), wxS("DejaVu Serif"));

    CustomMark mark = TextMark(Missing);
    int replaceAll = 0;
    EXPECT_TRUE(mark.CheckFonts(3, nullptr, true, 0, replaceAll));
    EXPECT_EQ(mark.GetFontName(), wxS("DejaVu Serif"));

    services.getDefaultFontName = [](wxString& out, int32_t) { out.clear(); };
    SetCustomMarkServices(services);
    EXPECT_EQ(GetDefaultMarkFace(0), Default) << "an empty answer is no face";
}

TEST_F(MarkFontsTest, TheUsersAnswerIsRememberedAndPassedOn)
{
    CustomMarkServices services;
    services.askMissingFont = &Ask;
    SetCustomMarkServices(services);
    answer = MissingFontReplace;

    struct Case
    {
        // A bit set that CheckFonts reads and updates. Going in, 1 offers the "replace all" box
        // and 2 shows it ticked. Coming out of an answered question that offered the box, 1 is
        // gone, 4 is set and 2 follows the user's tick.
        int replaceAll;
        bool tick;
        int expected;
    };
    // Traced: 1 | 2 with a tick becomes 2 | 4 = 6, and 1 without a tick becomes 4. From 0 the box
    // was not offered, so the tick that Ask sets is ignored and the value stays 0.
    const Case cases[] = {{1 | 2, true, 6}, {1, false, 4}, {0, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.replaceAll);
        // Without this the second case would find the replacement remembered by the first, ask
        // nothing and fail the count of one question.
        ClearFontReplacements();
        questions.clear();
        tick = c.tick;
        CustomMark mark = TextMark(Missing);
        int replaceAll = c.replaceAll;
        // Requestor 0 is the user rather than a job, so the question is asked. The position counts
        // from zero, so 2 appears in the message as "3-Text".
        EXPECT_TRUE(mark.CheckFonts(0, nullptr, true, 2, replaceAll));
        EXPECT_EQ(replaceAll, c.expected);
        EXPECT_EQ(mark.GetFontName(), Default);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].offerReplaceAll, (c.replaceAll & 1) != 0);
        EXPECT_EQ(questions[0].replaceAllTicked, (c.replaceAll & 2) != 0);
        EXPECT_TRUE(questions[0].withCancel);
        EXPECT_TRUE(questions[0].message.Contains(Missing));
        EXPECT_TRUE(questions[0].message.Contains(Default)) << "the candidate";
        EXPECT_TRUE(questions[0].message.Contains(wxS("3-Text"))) << "the mark's label";
    }

    // The next mark with the same missing face is not asked about.
    questions.clear();
    // The replacement remembered by the last case of the loop is still there and is applied
    // silently. With no question answered, replaceAll comes back as it went in.
    CustomMark next = TextMark(Missing);
    int replaceAll = 1;
    EXPECT_TRUE(next.CheckFonts(0, nullptr, false, -1, replaceAll));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(next.GetFontName(), Default);
    EXPECT_EQ(replaceAll, 1);
    EXPECT_TRUE(report.empty()) << "the user is no job report";
}

TEST_F(MarkFontsTest, CancellingLeavesTheMarkAsItWas)
{
    CustomMarkServices services;
    services.askMissingFont = &Ask;
    SetCustomMarkServices(services);
    answer = MissingFontCancel;
    // Cancelling makes CheckFonts return false, leaves the missing name in the mark and remembers
    // no replacement, so a later check can't pick one up from here.
    CustomMark mark = TextMark(Missing);
    int replaceAll = 0;
    EXPECT_FALSE(mark.CheckFonts(0, nullptr, true, 0, replaceAll));
    EXPECT_EQ(mark.GetFontName(), Missing);
    wxString face;
    int style = 0;
    int weight = 0;
    EXPECT_FALSE(FindFontReplacement(Missing, face, style, weight));
}

TEST_F(MarkFontsTest, AnotherFontCanBeChosen)
{
    CustomMarkServices services;
    services.askMissingFont = &Ask;
    services.chooseReplacementFont = [](wxWindow*, const wxString& title, wxString& face, double,
                                        int& style, int& weight)
    {
        // Checked on both calls: the title still names the face the mark started with, even after
        // the first pick turned out to be missing too.
        EXPECT_TRUE(title.Contains(Missing));
        // The first pick is not installed either; the user is asked again.
        static int calls = 0;
        face = ++calls == 1 ? wxString(wxS("Also Missing")) : wxString(wxS("DejaVu Serif"));
        style = FontStyleNormal;
        weight = FontWeightBold;
        return true;
    };
    SetCustomMarkServices(services);
    answer = MissingFontChooseAnother;
    CustomMark mark = TextMark(Missing);
    int replaceAll = 0;
    EXPECT_TRUE(mark.CheckFonts(0, nullptr, false, -1, replaceAll));
    // One question for the mark's own face and a second after the pick of "Also Missing", which is
    // not installed either. The second pick exists and ends the loop.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(questions[0].withCancel) << "saved marks offer no cancel";
    EXPECT_TRUE(questions[0].message.Contains(wxS("Text")));
    EXPECT_EQ(mark.GetFontName(), wxS("DejaVu Serif"));
    EXPECT_EQ(mark.fontWeight, FontWeightBold);
    wxString face;
    int style = 0;
    int weight = 0;
    // The replacement is stored under the face the mark originally asked for, so other marks with
    // that face get the final choice without going through the failed pick.
    EXPECT_TRUE(FindFontReplacement(Missing, face, style, weight));
    EXPECT_EQ(face, wxS("DejaVu Serif"));
}

TEST_F(MarkFontsTest, AMissingFormatFaceIsOfferedTheMarksOwnFace)
{
    CustomMark mark = TextMark(wxS("DejaVu Serif"));
    TextAttr& format = mark.formats.AddNew();
    format.SetFaceName(wxS("Missing Two"), wxS("Missing Two"));
    format.SetWeight(FontWeightBold, FontWeightBold);
    const int id = format.id;
    // The text and the token list describe the same span by hand: opening tag, word, closing tag,
    // all tied to the format by its id. They have to be kept in step when the sample changes.
    mark.text = FormatSpanTag(true, id) + wxS("bold") + FormatSpanTag(false, id);
    mark.GetTokens()->Add(TextItem(true, id));
    mark.GetTokens()->Add(TextItem(wxS("bold"), 0, 0, wxString()));
    mark.GetTokens()->Add(TextItem(false, id));

    mark.CollectUsedFonts();
    // Entry 0 is the mark's own font and entry 1 the span's. The format sets a face and a weight
    // but no style, so the style is taken from the mark.
    ASSERT_EQ(mark.usedFonts.GetCount(), 2u);
    EXPECT_EQ(mark.usedFonts[1].faceName, wxS("Missing Two"));
    EXPECT_EQ(mark.usedFonts[1].weight, FontWeightBold);
    EXPECT_EQ(mark.usedFonts[1].style, FontStyleNormal) << "the mark's own style";

    int replaceAll = 0;
    // For a span the candidate is the mark's own installed face, DejaVu Serif, and not the default
    // face, so the replaced words stay in the font of the text around them.
    EXPECT_TRUE(mark.CheckFonts(5, nullptr, true, 0, replaceAll));
    EXPECT_EQ(mark.formats[0].GetFaceName(), wxS("DejaVu Serif"));
    EXPECT_EQ(mark.GetFontName(), wxS("DejaVu Serif"));
    // Both entries now name the same face, but the span keeps its own entry, which was collected
    // as bold.
    ASSERT_EQ(mark.usedFonts.GetCount(), 2u);
    EXPECT_EQ(mark.usedFonts[1].faceName, wxS("DejaVu Serif"));
}

TEST_F(MarkFontsTest, OnlyMarksThatDrawTextNeedAFont)
{
    CustomMarkServices services;
    services.askMissingFont = [](MissingFontQuestion&)
    {
        ADD_FAILURE() << "no font is needed";
        return MissingFontCancel;
    };
    SetCustomMarkServices(services);
    int replaceAll = 0;

    // A rectangle draws no text, so the missing face is neither asked about nor a reason to fail.
    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    rect.fontName = Missing;
    EXPECT_TRUE(rect.CheckFonts(0, nullptr, true, 0, replaceAll));

    CustomMark qr(0, CustomMark::KindBarcode, 1, 5, false);
    // With this symbology the barcode needs no font. The check succeeds and leaves the missing
    // name in place instead of replacing it.
    qr.barcode->SetOption(Barcode::OptionSymbology, 58);
    qr.fontName = Missing;
    EXPECT_TRUE(qr.CheckFonts(0, nullptr, true, 0, replaceAll));
    EXPECT_EQ(qr.GetFontName(), Missing);

    CustomMark hidden(0, CustomMark::KindBarcode, 1, 5, false);
    // Here the flag decides: once the barcode's text is switched off, the face is no longer
    // needed.
    hidden.barcode->SetFlag(Barcode::FlagShowText, false);
    hidden.fontName = Missing;
    EXPECT_TRUE(hidden.CheckFonts(0, nullptr, true, 0, replaceAll));
}

TEST_F(MarkFontsTest, AFontSpecFallsBackToTheMarksOwnFont)
{
    CustomMark mark = TextMark(wxS("DejaVu Serif"));
    mark.fontWeight = FontWeightBold;
    mark.fontStyle = FontStyleNormal;

    // GetFontSpec takes the face as input and may replace it. Style and weight go in as 0 and come
    // back as the mark's own, here normal and bold.
    wxString face = wxS("DejaVu Sans");
    int style = 0;
    int weight = 0;
    mark.GetFontSpec(0, face, style, weight);
    EXPECT_EQ(face, wxS("DejaVu Sans")) << "a known face is kept";
    EXPECT_EQ(weight, FontWeightBold);
    EXPECT_EQ(style, FontStyleNormal);

    face = Missing;
    mark.GetFontSpec(0, face, style, weight);
    EXPECT_EQ(face, wxS("DejaVu Serif"));
    EXPECT_EQ(weight, FontWeightBold);

    // When the mark's own face is gone too, the font is built again.
    mark.fontName = wxS("Also Missing");
    face = Missing;
    // This call also changes the mark: rebuilding the font writes the default face into its name,
    // so asking for a font spec is not a pure read.
    mark.GetFontSpec(0, face, style, weight);
    EXPECT_EQ(face, Default);
    EXPECT_EQ(mark.GetFontName(), Default);
}

TEST_F(MarkFontsTest, ReplacingAFaceIgnoresCase)
{
    // The match ignores case, and on a match face, style and weight are replaced together.
    CustomMark number(0, CustomMark::KindNumber, 1, 5, false);
    number.fontName = wxS("Old Face");
    number.ReplaceFont(wxS("old face"), wxS("New Face"), FontStyleItalic, FontWeightBold);
    EXPECT_EQ(number.fontName, wxS("New Face"));
    EXPECT_EQ(number.fontStyle, FontStyleItalic);
    EXPECT_EQ(number.fontWeight, FontWeightBold);

    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    // The name matches exactly this time, yet the rectangle keeps it, because the replacement
    // passes over a kind that draws no text.
    rect.fontName = wxS("Old Face");
    rect.ReplaceFont(wxS("Old Face"), wxS("New Face"), 90, 90);
    EXPECT_EQ(rect.fontName, wxS("Old Face"));
}

// ---- Colours and line widths

TEST(MarkColours, OutlinesOfShapesFollowTheirLineWidth)
{
    // The width one point has in each line unit. A point is 1/72 inch, so it is 25.4 / 72 = 0.3528
    // in millimetres and a tenth of that in centimetres; UnitNone counts like points.
    struct Case
    {
        int lineUnit;
        double onePoint;
    };
    const Case cases[] = {{UnitPoint, 1},
                          {UnitNone, 1},
                          {UnitMillimetre, 0.3527777777777778},
                          {UnitCentimetre, 0.03527777777777778},
                          {UnitInch, 1 / 72.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lineUnit);
        CustomMark rect(0, CustomMark::KindRectangle, UnitMillimetre, c.lineUnit, false);
        // A shape with zero width reports no outline, whatever colour it stores. Setting a real
        // colour must therefore raise the width to one point, or the new outline would stay
        // invisible.
        rect.lineWidth = 0;
        EXPECT_TRUE(rect.GetOutlineColour().IsNone());
        rect.outlineColour.overprint = true;
        rect.outlineColour.lineStyle = 9;
        rect.SetOutlineColour(Barva(wxS("Gold"), 1.0));
        EXPECT_NEAR(rect.lineWidth, c.onePoint, 1e-15);
        EXPECT_EQ(rect.GetOutlineColour().GetName(), wxS("Gold"));
        EXPECT_TRUE(rect.outlineColour.overprint) << "the outline keeps its overprint";
        EXPECT_EQ(rect.outlineColour.lineStyle, 1) << "a style out of range becomes solid";
    }

    CustomMark line(0, CustomMark::KindLine, 1, 5, false);
    // Style 4 is valid for a line and survives the new colour. The text mark below starts with the
    // same 4 and ends at 1, so which styles are accepted depends on the kind.
    line.outlineColour.lineStyle = 4;
    line.lineWidth = 0;
    line.SetOutlineColour(Barva(wxS("Gold"), 1.0));
    EXPECT_EQ(line.outlineColour.lineStyle, 4);
    EXPECT_DOUBLE_EQ(line.lineWidth, 0) << "a line keeps its width";
    // A none colour is taken over as it is, and the stroke width then reads 0.
    line.SetOutlineColour(Barva(ColourKindNone));
    EXPECT_TRUE(line.outlineColour.IsNone());
    EXPECT_DOUBLE_EQ(line.GetStrokeWidth(), 0);

    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    text.outlineColour.lineStyle = 4;
    text.SetOutlineColour(Barva(ColourKindBlack));
    EXPECT_EQ(text.outlineColour.lineStyle, 1);
    EXPECT_DOUBLE_EQ(text.lineWidth, 1);
}

TEST(MarkColours, AWidthGivesANoneOutlineBack)
{
    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    text.selected = true;
    ASSERT_TRUE(text.outlineColour.IsNone());
    // Zero width is no reason to restore an outline, so the colour stays none. Only the positive
    // width that follows brings back a defined colour.
    text.SetLineWidth(0);
    EXPECT_TRUE(text.outlineColour.IsNone());
    text.SetLineWidth(0.5);
    EXPECT_FALSE(text.outlineColour.IsNone());
    EXPECT_TRUE(text.outlineColour.defined);
    EXPECT_DOUBLE_EQ(text.GetStrokeWidth(), 0.5);

    CustomMark cross(0, CustomMark::KindCross, 1, 5, false);
    cross.selected = true;
    cross.outlineColour = Barva(ColourKindNone);
    cross.SetLineWidth(0.5);
    EXPECT_TRUE(cross.outlineColour.IsNone()) << "only shapes with a fill get it back";
}

TEST(MarkColours, LinesAndCrossesHaveNoFill)
{
    // The gold stays stored in the field, but both getters answer none for these kinds. Code that
    // draws should ask the getters and not read fillColour.
    for (int kind : {CustomMark::KindLine, CustomMark::KindCross})
    {
        CustomMark mark(0, kind, 1, 5, false);
        mark.fillColour = Barva(wxS("Gold"), 1.0);
        EXPECT_TRUE(mark.GetFillColour().IsNone());
        EXPECT_TRUE(mark.GetOutputFillColour(nullptr).IsNone());
    }
    CustomMark side(0, CustomMark::KindSide, 1, 5, false);
    EXPECT_FALSE(side.GetFillColour().IsNone());
    // Changing only the subkind is enough to make the getter answer none, so the fill of this kind
    // depends on both values.
    side.subkind = CustomMark::SubkindPdf;
    EXPECT_TRUE(side.GetFillColour().IsNone());

    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    // Turning a mark into a cross also gives it the registration colour as its outline.
    rect.SetKind(0, CustomMark::KindCross, 0, nullptr);
    EXPECT_TRUE(rect.GetOutlineColour().IsRegistration());
}

TEST(MarkColours, StrokeAllowanceByKind)
{
    // 2 pt in millimetres.
    const double w = 0.7055555555555556;
    // The line width is in points and the allowance in the mark's own unit, so a width of 2 gives
    // 2 * 25.4 / 72 = 0.7056 mm.
    struct Case
    {
        int kind;
        int subkind;
        double x;
        double y;
    };
    // A line needs room only across its direction: subkind 0 in y, subkind 1 in x. Rectangle and
    // ellipse need it both ways, and the other kinds need none even though a width and a black
    // outline are set.
    const Case cases[] = {
        {CustomMark::KindLine, 0, 0, w},    {CustomMark::KindLine, 1, w, 0},
        {CustomMark::KindCross, 0, 0, 0},   {CustomMark::KindRectangle, 0, w, w},
        {CustomMark::KindEllipse, 0, w, w}, {CustomMark::KindStrip, 0, 0, 0},
        {CustomMark::KindPdf, 0, 0, 0},     {CustomMark::KindBarcode, 0, 0, 0},
        {CustomMark::KindSide, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CustomMark mark(0, c.kind, UnitMillimetre, UnitPoint, false);
        mark.subkind = c.subkind;
        mark.lineWidth = 2;
        mark.outlineColour = Barva(ColourKindBlack);
        // Starting from -1 shows that the method really writes both values, since many of the
        // expected results are 0.
        double x = -1;
        double y = -1;
        mark.GetStrokeAllowance(x, y);
        EXPECT_NEAR(x, c.x, 1e-15);
        EXPECT_NEAR(y, c.y, 1e-15);
    }
}

TEST(MarkColours, SeparateOutlinesNeedAFillAndAnOutline)
{
    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    rect.separateOutline = true;
    EXPECT_TRUE(rect.DrawsSeparateOutline());
    // Each step breaks one condition and the next restores it, so every false has a single cause:
    // first no width, then no fill, then the flag switched off.
    rect.lineWidth = 0;
    EXPECT_FALSE(rect.DrawsSeparateOutline());
    rect.lineWidth = 1;
    rect.fillColour = Barva(ColourKindNone);
    EXPECT_FALSE(rect.DrawsSeparateOutline());
    rect.fillColour = Barva(ColourKindBlack);
    rect.separateOutline = false;
    EXPECT_FALSE(rect.DrawsSeparateOutline());

    // A text without fill whose span has a colour and an outline.
    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    text.separateOutline = true;
    text.fillColour = Barva(ColourKindNone);
    EXPECT_FALSE(text.DrawsSeparateOutline());
    TextAttr& span = text.formats.AddNew();
    // The span's colour supplies the fill the mark itself lacks. That is half of the condition,
    // and the result turns true only when the span gets an outline too.
    span.colour = Barva(ColourKindBlack);
    span.hasColour = true;
    EXPECT_FALSE(text.DrawsSeparateOutline()) << "no outline anywhere";
    span.SetOutline(Barva(ColourKindBlack), 0.5, Barva(ColourKindBlack), 0.5, false);
    EXPECT_TRUE(text.DrawsSeparateOutline());
}

TEST(MarkColours, PlainSpotColoursOfWhatTheMarkDraws)
{
    // Two colours of the same name that differ only in the priority flag, so the second half of
    // each case tests nothing but that flag.
    const Barva gold(wxS("Gold"), 1.0);
    Barva priority = gold;
    priority.priority = true;
    struct Case
    {
        int kind;
        bool fillGold;
        bool outlineGold;
        bool expected;
    };
    // A spot colour counts only where the kind draws with it: a line ignores its fill, a side mark
    // its outline, and PDF and strip marks ignore both.
    const Case cases[] = {
        {CustomMark::KindRectangle, true, false, true},
        {CustomMark::KindRectangle, false, true, true},
        {CustomMark::KindLine, true, false, false},
        {CustomMark::KindLine, false, true, true},
        {CustomMark::KindSide, true, false, true},
        {CustomMark::KindSide, false, true, false},
        {CustomMark::KindNumber, true, false, true},
        {CustomMark::KindBarcode, false, true, true},
        {CustomMark::KindPdf, true, true, false},
        {CustomMark::KindStrip, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CustomMark mark(0, c.kind, 1, 5, false);
        // A positive width is needed because an outline of zero width counts as none, and the gold
        // outline would then not be seen.
        mark.lineWidth = 1;
        mark.fillColour = c.fillGold ? gold : Barva(ColourKindBlack);
        mark.outlineColour = c.outlineGold ? gold : Barva(ColourKindBlack);
        EXPECT_EQ(mark.HasPlainSpotColour(), c.expected);
        // Second pass: the gold is swapped for its priority twin in the same places, and every
        // case must now answer false.
        if (c.fillGold)
            mark.fillColour = priority;
        if (c.outlineGold)
            mark.outlineColour = priority;
        EXPECT_FALSE(mark.HasPlainSpotColour()) << "a priority colour is the job's";
    }

    // A new cross is drawn in the registration colour, which does not count as a spot colour.
    CustomMark registration(0, CustomMark::KindCross, 1, 5, false);
    EXPECT_FALSE(registration.HasPlainSpotColour());

    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    EXPECT_FALSE(text.HasPlainSpotColour());
    // The mark's own colours hold no spot colour, as the check before shows, so the true result
    // can only come from the span's outline.
    TextAttr& span = text.formats.AddNew();
    span.SetOutline(gold, 1, gold, 1, false);
    EXPECT_TRUE(text.HasPlainSpotColour());
}

TEST(MarkColours, OutputColoursComeFromTheJob)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    Montaz imposition(&document, 1, 0, nullptr);
    CustomMarkServices services;
    // Knows only the name "Gold" and returns it with the job's own colour values. For any other
    // name it returns false and leaves out untouched.
    services.matchJobColour = [](Montaz*, const Barva& colour, Barva& out)
    {
        if (colour.GetName() != wxS("Gold"))
            return false;
        out = Barva(wxS("Gold"), 0.1, 0.2, 0.3, 0.4, 1.0);
        return true;
    };
    SetCustomMarkServices(services);

    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    rect.fillColour = Barva(wxS("Gold"), 1.0);
    rect.fillColour.overprint = true;
    // The colour values come from the job, but the overprint flag is carried over from the mark,
    // although the matched colour was built without it.
    const Barva fill = rect.GetOutputFillColour(&imposition);
    EXPECT_DOUBLE_EQ(fill.c, 0.1);
    EXPECT_TRUE(fill.overprint);
    EXPECT_DOUBLE_EQ(rect.GetOutputFillColour(nullptr).c, rect.fillColour.c)
        << "without an imposition the mark's own";
    // A priority colour is not replaced by the job's match, so the mark's own values come back
    // even with an imposition given.
    rect.fillColour.priority = true;
    EXPECT_DOUBLE_EQ(rect.GetOutputFillColour(&imposition).c, rect.fillColour.c);

    rect.outlineColour = Barva(wxS("Gold"), 1.0);
    EXPECT_DOUBLE_EQ(rect.GetOutputOutlineColour(&imposition).k, 0.4);
    // Zero width wins over the match: the job knows Gold, but there is no outline to colour.
    rect.lineWidth = 0;
    EXPECT_TRUE(rect.GetOutputOutlineColour(&imposition).IsNone());
    // These colour tests don't use the fixture, so no TearDown resets the services. Without this
    // line the matcher would stay active for the tests that follow.
    SetCustomMarkServices(CustomMarkServices());
}

} // namespace
