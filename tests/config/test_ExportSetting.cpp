/*
 * Checks how an ExportSetting is written to its one-line settings string and read back, compared,
 * normalised, judged against a sheet, and finally resolved by SheetExportSetting into the values
 * for one side. The table tests build a fresh setting for each row, apply that row's change, and
 * name the row through SCOPED_TRACE, so one row cannot influence the next. Where a row changes
 * automatic rotation or the recorded size, UpdateAutoRotation has to run afterwards, because the
 * rotations ending in K are derived from those fields and the sheet checks compare against them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/datstrm.h>
#include <wx/mstream.h>

#include "ExportSetting.h"
#include "RawBytes.h"
#include "SheetExportSetting.h"
#include "TextTable.h"
#include "test_ExportSettingFields.h"

namespace {

// Unit codes as handed to the conversions and as stored in field 21 of the settings string. A
// length of 25.4 recorded under the first becomes 72 when loaded under the second.
constexpr int Mm = 1;
constexpr int Pt = 5;

// --- The settings string ---------------------------------------------------------

TEST(ExportSettingString, DefaultSettingHasTheDocumentedLayout)
{
    // Nothing is left out for an unset field: the string has 39 of them. They are the quoted name,
    // 19 correction and rotation values (the four scales are 1, the rest 0), the unit, 14 switches
    // and counts, two empty suffixes, and last SplitAdd 1 and ReverseGroup 0. Stored strings are
    // read by position, so a changed order or default shows up here.
    const ExportSetting s;
    EXPECT_EQ(s.ToConfigString(Mm),
              "\"\";0;0;0;0;0;0;0;0;0;0;0;1;1;1;1;0;0;0;0;1;0;0;0;0;0;1;0;0;0;1;0;0;1;1;;;1;0");
}

TEST(ExportSettingString, EveryFieldSurvivesARoundTrip)
{
    // The values differ from the defaults throughout, so a field that is skipped on writing or
    // reading leaves its default in the loaded setting and fails the comparison.
    const ExportSetting original = MakeDistinctSetting();
    const wxString text = original.ToConfigString(Mm);
    // The name's quotes are doubled inside the quoted field.
    EXPECT_TRUE(text.StartsWith("\"Press \"\"A\"\"; left\";1;3;1;1;1;1.25;"));

    ExportSetting loaded;
    ASSERT_TRUE(loaded.FromConfigString(text, Mm));
    ExpectSameSetting(loaded, original);
}

TEST(ExportSettingString, LengthsFollowTheRecordedUnit)
{
    ExportSetting original = MakeDistinctSetting();
    // 25.4 mm is exactly one inch, so the expected result is a plain 72 points. The sheet width
    // gives 297 * 72 / 25.4 = 841.8898.
    original.CorShiftXFront = 25.4;
    original.CorSheetWidth = 297;
    ExportSetting loaded;
    // The unit given to ToConfigString is recorded in the text; the one given to FromConfigString
    // is the unit wanted. Lengths are converted only because the two differ here.
    ASSERT_TRUE(loaded.FromConfigString(original.ToConfigString(Mm), Pt));
    EXPECT_NEAR(loaded.CorShiftXFront, 72.0, 1e-9);
    EXPECT_NEAR(loaded.CorSheetWidth, 841.889763779, 1e-6);
    EXPECT_NEAR(loaded.CorShiftYBack, -4.75 * 72 / 25.4, 1e-9);
    // Rotations, scales and skews are not lengths.
    EXPECT_DOUBLE_EQ(loaded.CorRotFront, original.CorRotFront);
    EXPECT_DOUBLE_EQ(loaded.CorScaleXFront, original.CorScaleXFront);
    EXPECT_DOUBLE_EQ(loaded.CorSkewYBack, original.CorSkewYBack);
}

TEST(ExportSettingString, MalformedStartIsRejectedAndKeepsTheValues)
{
    // The name's closing quote has to be followed directly by a semicolon. In the doubled-quote
    // case the two quotes stand for one quote inside the name, so the field is still open when the
    // text ends.
    const wxString cases[] = {
        "",
        "Name;0;0",           // no opening quote
        "\"Name;0;0",         // never closed
        "\"Name\"",           // quote is the last character
        "\"Name\"\"",         // doubled quote at the end, still open
        "\"Name\" ;1;1",      // no ";" right after the closing quote
    };
    for (const wxString& text : cases) {
        SCOPED_TRACE(text.utf8_string());
        // Starting from non-default values makes a partial load visible: a parser that stored the
        // name or reset the fields before noticing the error would change one of the values
        // checked below.
        ExportSetting s = MakeDistinctSetting();
        EXPECT_FALSE(s.FromConfigString(text, Mm));
        EXPECT_EQ(s.CorName, MakeDistinctSetting().CorName);
        EXPECT_EQ(s.RotateFront, 1);
        EXPECT_TRUE(s.Cor);
        EXPECT_DOUBLE_EQ(s.CorShiftXFront, 1.25);
    }
}

TEST(ExportSettingString, MissingOrBadFieldsKeepTheirValues)
{
    // A string that ends right after the name keeps everything, even when
    // loaded into another unit.
    {
        const ExportSetting before = MakeDistinctSetting();
        ExportSetting s = before;
        // The text carries no lengths and no unit, so the values kept from before are already in
        // the caller's unit. Converting them to points would turn the 1.25 shift into 3.54.
        ASSERT_TRUE(s.FromConfigString("\"Other\";", Pt));
        EXPECT_EQ(s.CorName, "Other");
        // Only the name was expected to change; putting the old one back lets the whole-setting
        // comparison cover all the remaining fields.
        s.CorName = before.CorName;
        ExpectSameSetting(s, before);
    }
    // Fields that do not parse keep their values; the rest are taken.
    {
        ExportSetting s = MakeDistinctSetting();
        // Fields go by position, so an empty or unreadable one still uses up its place. After the
        // name come RotateFront "x", RotateBack 2, Cor empty, CorBackEqual 1, CorAdvanced 0, then
        // the front shifts "1,5" and "abc".
        ASSERT_TRUE(s.FromConfigString("\"\";x;2;;1;0;1,5;abc", Mm));
        EXPECT_EQ(s.RotateFront, 1);  // "x"
        EXPECT_EQ(s.RotateBack, 2);
        EXPECT_TRUE(s.Cor);  // empty
        EXPECT_TRUE(s.CorBackEqual);
        EXPECT_FALSE(s.CorAdvanced);
        EXPECT_DOUBLE_EQ(s.CorShiftXFront, 1.5);  // comma accepted
        EXPECT_DOUBLE_EQ(s.CorShiftYFront, -2.5);  // "abc"
        EXPECT_EQ(s.SplitAdd, 3);  // beyond the end
    }
}

TEST(ExportSettingString, UnparsableUnitCountsAsMillimetres)
{
    // The name and suffixes stay empty, so there is no semicolon inside a quoted field and a plain
    // split at semicolons gives the true fields.
    ExportSetting source;
    source.CorShiftXFront = 25.4;
    wxString text = source.ToConfigString(Pt);
    // Field 21 is the unit: replace "5" by a non-number.
    wxArrayString fields = wxSplit(text, ';', '\0');
    // Both assertions guard the index used below: if the layout shifted, the test would otherwise
    // overwrite some other field and still go on.
    ASSERT_EQ(fields.size(), 39u);
    ASSERT_EQ(fields[20], "5");
    fields[20] = "u";
    text = wxJoin(fields, ';', '\0');

    ExportSetting s;
    ASSERT_TRUE(s.FromConfigString(text, Pt));
    // The number 25.4 was written under points, but with the unit unreadable it is taken as
    // millimetres, hence 72 points. Had the unit fallen back to the requested one, the value would
    // have stayed 25.4.
    EXPECT_NEAR(s.CorShiftXFront, 72.0, 1e-9);
}

TEST(ExportSettingString, SemicolonInSuffixDoesNotShiftTheLastFields)
{
    ExportSetting original;
    original.Split = true;
    original.SplitFrontText = "_f";
    // One semicolon lies inside the suffix and one at its end, so a reader that split blindly
    // would find two fields too many and take SplitAdd and ReverseGroup from the wrong places.
    original.SplitBackText = "_b;ack;";
    original.SplitAdd = 4;
    original.ReverseGroup = true;

    ExportSetting loaded;
    ASSERT_TRUE(loaded.FromConfigString(original.ToConfigString(Mm), Mm));
    EXPECT_EQ(loaded.SplitFrontText, "_f");
    EXPECT_EQ(loaded.SplitBackText, "_b;ack;");
    EXPECT_EQ(loaded.SplitAdd, 4);
    EXPECT_TRUE(loaded.ReverseGroup);
}

TEST(ExportSettingString, SuffixesComeBackAsWritten)
{
    // The tail of the string after field 35 (SplitNumber 1): the two
    // suffixes, SplitAdd 4 and ReverseGroup 1. Suffixes that could not be
    // told apart are quoted as the name is; all others stay verbatim.
    struct Case
    {
        const char* front;
        const char* back;
        const char* tail;
    };
    // A suffix is quoted if it contains a semicolon or begins with a quote. So "q with its leading
    // quote becomes three quotes, q and a closing quote, while a"b is written unchanged because
    // its quote is not the first character. An empty suffix stays an empty field.
    const Case cases[] = {
        {"_f", "_b", ";1;_f;_b;4;1"},
        {"_f;ront", "_b", ";1;\"_f;ront\";_b;4;1"},
        {"_f", ";_b;", ";1;_f;\";_b;\";4;1"},
        {"\"q", "a\"b", ";1;\"\"\"q\";a\"b;4;1"},
        {"", ";", ";1;;\";\";4;1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.front) + " | " + c.back);
        ExportSetting original;
        original.Split = true;
        original.SplitFrontText = c.front;
        original.SplitBackText = c.back;
        original.SplitAdd = 4;
        original.ReverseGroup = true;
        const wxString text = original.ToConfigString(Mm);
        // Comparing only the end of the text pins down the quoting without repeating the 34 fields
        // in front of SplitNumber.
        EXPECT_TRUE(text.EndsWith(c.tail)) << text;

        ExportSetting loaded;
        ASSERT_TRUE(loaded.FromConfigString(text, Mm));
        EXPECT_EQ(loaded.SplitFrontText, c.front);
        EXPECT_EQ(loaded.SplitBackText, c.back);
        EXPECT_EQ(loaded.SplitAdd, 4);
        EXPECT_TRUE(loaded.ReverseGroup);
    }
}

// --- Comparisons and correction tests ---------------------------------------------

TEST(ExportSettingCompare, IsEquivalentLooksOnlyAtActiveOptions)
{
    struct Case {
        const char* what;
        std::function<void(ExportSetting&)> change;
        // Values written over the four switches before the setting is copied. Both sides therefore
        // agree on what is active, and only the row's change can make them differ.
        bool corOn, advancedOn, splitOn, autoRotOn;
        bool equivalent;
    };
    // An option counts only while the switch that governs it is on: split details need Split,
    // scales and sheet size need advanced correction, and manual rotations need AutoRot off.
    // Without AutoRot a rotation is compared by parity, so RotateFront going from 1 to 3 is
    // equivalent, while RotateBackK going from 1 to 2 is not.
    const std::vector<Case> cases = {
        {"name", [](ExportSetting& s) { s.CorName = "x"; }, true, true, true, false, true},
        {"sheet width, basic", [](ExportSetting& s) { s.CorSheetWidth += 1; }, true, false, false, false, true},
        {"sheet width, advanced", [](ExportSetting& s) { s.CorSheetWidth += 1; }, true, true, false, false, false},
        {"shift within 1e-5", [](ExportSetting& s) { s.CorShiftXBack += 1e-6; }, true, false, false, false, true},
        {"shift beyond 1e-5", [](ExportSetting& s) { s.CorShiftXBack += 1e-3; }, true, false, false, false, false},
        {"shift, correction off", [](ExportSetting& s) { s.CorShiftXBack += 1; }, false, false, false, false, true},
        {"scale, basic", [](ExportSetting& s) { s.CorScaleYBack = 2; }, true, false, false, false, true},
        {"skew, advanced", [](ExportSetting& s) { s.CorSkewYBack = 0.5; }, true, true, false, false, false},
        {"valid back", [](ExportSetting& s) { s.CorValidBack = !s.CorValidBack; }, true, false, false, false, false},
        {"split number, split off", [](ExportSetting& s) { s.SplitNumber = 9; }, false, false, false, false, true},
        {"split number, split on", [](ExportSetting& s) { s.SplitNumber = 9; }, false, false, true, false, false},
        {"suffix case", [](ExportSetting& s) { s.SplitBackText = "_BACK"; }, false, false, true, false, false},
        {"rotation by half turn", [](ExportSetting& s) { s.RotateFront += 2; }, false, false, false, false, true},
        {"rotation by quarter turn", [](ExportSetting& s) { s.RotateBackK += 1; }, false, false, false, false, false},
        {"rotation, automatic", [](ExportSetting& s) { s.RotateFront += 1; }, false, false, false, true, true},
        {"portrait, automatic", [](ExportSetting& s) { s.AutoRotPortrait = !s.AutoRotPortrait; }, false, false, false, true, false},
        {"reverse group", [](ExportSetting& s) { s.ReverseGroup = !s.ReverseGroup; }, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSetting a = MakeDistinctSetting();
        a.Cor = c.corOn;
        a.CorAdvanced = c.advancedOn;
        a.Split = c.splitOn;
        a.AutoRot = c.autoRotOn;
        ExportSetting b = a;
        // A copy must be equivalent before the change; otherwise a false result below could come
        // from something other than the row's change.
        ASSERT_TRUE(a.IsEquivalent(b));
        c.change(b);
        EXPECT_EQ(a.IsEquivalent(b), c.equivalent);
        // The comparison has to be symmetric, so neither side may be the one whose switches or
        // tolerance decide alone.
        EXPECT_EQ(b.IsEquivalent(a), c.equivalent);
    }
}

TEST(ExportSettingCompare, NormalizeDropsNeutralCorrection)
{
    ExportSetting s;
    s.Cor = true;
    s.CorAdvanced = true;
    // The scales are 1 and the shifts, rotations and skews 0, so the correction would do nothing.
    // Normalize turns off both switches and returns true; in the two cases below, where the
    // correction survives, it returns false.
    EXPECT_TRUE(s.Normalize());
    EXPECT_FALSE(s.CorAdvanced);
    EXPECT_FALSE(s.Cor);

    // Basic correction with leftover advanced values: they are reset, the
    // shift keeps the correction on.
    ExportSetting t;
    t.Cor = true;
    t.CorShiftXFront = 0.5;
    // CorAdvanced is off here, so these two values have no effect and must not keep the correction
    // alive on their own.
    t.CorScaleXBack = 1.2;
    t.CorSkewYFront = 0.3;
    EXPECT_FALSE(t.Normalize());
    EXPECT_TRUE(t.Cor);
    EXPECT_DOUBLE_EQ(t.CorScaleXBack, 1.0);
    EXPECT_DOUBLE_EQ(t.CorSkewYFront, 0.0);

    // Advanced values that do something stay.
    ExportSetting u;
    u.Cor = true;
    u.CorAdvanced = true;
    u.CorScaleYFront = 1.01;
    EXPECT_FALSE(u.Normalize());
    EXPECT_TRUE(u.CorAdvanced);
    EXPECT_DOUBLE_EQ(u.CorScaleYFront, 1.01);
}

TEST(ExportSettingCompare, NeutralIsExactZeroIsWithinTolerance)
{
    ExportSetting s;
    s.Cor = true;
    // The rotation of 1e-6 is not exactly zero, so the correction is not neutral, yet it lies
    // inside the tolerance of the zero test.
    s.CorRotBack = 1e-6;
    EXPECT_FALSE(s.IsCorrectionNeutral());
    EXPECT_TRUE(s.IsZeroCorrection());
    s.CorAdvanced = true;
    // A scale is measured by its distance from 1, not from 0: 1.0001 is off by 1e-4, which is more
    // than the tolerance allows.
    s.CorScaleXFront = 1.0001;
    EXPECT_FALSE(s.IsZeroCorrection());
    s.CorAdvanced = false;  // scales only count in advanced correction
    EXPECT_TRUE(s.IsZeroCorrection());
}

TEST(ExportSettingCompare, SplitQueries)
{
    ExportSetting s;
    EXPECT_FALSE(s.IsSplitOutput());
    EXPECT_FALSE(s.HasAnyOption());
    s.Split = true;
    s.SplitSheets = false;
    s.SplitFrontBack = true;
    s.SplitFrontText = "_a";
    s.SplitBackText = "_A";
    EXPECT_TRUE(s.IsSplitOutput());
    EXPECT_TRUE(s.IsSplitFrontBack());
    EXPECT_FALSE(s.IsSplitSheets());
    // With sheets not split, the answer depends on the suffixes alone. "_a" and "_A" are different
    // suffixes; once both are "_a" the same query turns true.
    EXPECT_FALSE(s.IsSplitSheetsOrSameSuffix());  // letter case counts
    s.SplitBackText = "_a";
    EXPECT_TRUE(s.IsSplitSheetsOrSameSuffix());
    EXPECT_TRUE(s.HasAnyOption());

    ExportSetting r;
    // A rotation alone counts as an option, even with correction and splitting off.
    r.RotateBack = 2;
    EXPECT_TRUE(r.HasAnyOption());
}

// --- Rotations ------------------------------------------------------------------

TEST(ExportSettingRotation, AutomaticRotationFollowsTheRecordedSheet)
{
    struct Case {
        bool portrait, revBack;
        double w, h;
        int frontK, backK;
    };
    // A quarter turn is used only when the recorded sheet does not already have the wanted
    // orientation, giving 1 or 0 for the front. The back takes the same value, plus 2 when it is
    // reversed: 0 becomes 2 and 1 becomes 3. A square or unrecorded sheet has no orientation to
    // correct.
    const Case cases[] = {
        {true, false, 700, 500, 1, 1},  // landscape turned to portrait
        {true, true, 700, 500, 1, 3},
        {true, true, 500, 700, 0, 2},
        {false, false, 500, 700, 1, 1},  // portrait turned to landscape
        {false, true, 700, 500, 0, 2},
        {true, false, 600, 600, 0, 0},  // square
        {true, false, 0, 0, 0, 0},      // not recorded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.portrait << c.revBack << " " << c.w << "x" << c.h);
        ExportSetting s;
        s.AutoRot = true;
        s.AutoRotPortrait = c.portrait;
        s.AutoRotRevBack = c.revBack;
        s.CorSheetWidth = c.w;
        s.CorSheetHeight = c.h;
        // Needs the orientation flags and the recorded size set first, as it derives all four
        // rotations from them.
        s.UpdateAutoRotation();
        EXPECT_EQ(s.RotateFrontK, c.frontK);
        EXPECT_EQ(s.RotateBackK, c.backK);
        EXPECT_EQ(s.RotateFront, c.frontK);
        EXPECT_EQ(s.RotateBack, c.backK);

        // ApplyAutoRotation sets the same rotations whatever AutoRot is.
        ExportSetting t = s;
        t.AutoRot = false;
        // 7 is outside the results expected in the table, so a call that did nothing because
        // AutoRot is off would be noticed.
        t.RotateFront = t.RotateBack = 7;
        t.ApplyAutoRotation();
        EXPECT_EQ(t.RotateFront, c.frontK);
        EXPECT_EQ(t.RotateBack, c.backK);
    }
}

TEST(ExportSettingRotation, ManualRotations)
{
    ExportSetting s;
    s.RotateFront = 1;
    s.RotateBack = 2;
    // Front and back must both keep or both swap the sheet's width and height, so their rotations
    // need the same parity. 1 and 2 do not match, and the back takes over the front's 1. The two K
    // fields then follow the adjusted values.
    s.SyncRotations();
    EXPECT_EQ(s.RotateBack, 1);
    EXPECT_EQ(s.RotateFrontK, 1);
    EXPECT_EQ(s.RotateBackK, 1);

    // Same parity: the back keeps its half turn.
    ExportSetting t;
    t.RotateFront = 1;
    t.RotateBack = 3;
    t.SyncRotations();
    EXPECT_EQ(t.RotateBack, 3);
    EXPECT_EQ(t.RotateBackK, 3);

    ExportSetting u;
    u.RotateFront = 2;
    u.RotateBack = 1;
    // Unlike SyncRotations, this call does not repair the parity: front 2 and back 1 are copied to
    // the K fields as they are.
    u.UpdateAutoRotation();  // without AutoRot only the computed ones follow
    EXPECT_EQ(u.RotateFrontK, 2);
    EXPECT_EQ(u.RotateBackK, 1);
    EXPECT_EQ(u.RotateBack, 1);
}

// --- Checks against a sheet ---------------------------------------------------------

// A correction on, with its own back, recorded on a 500 x 700 mm sheet.
ExportSetting PortraitCorrection()
{
    ExportSetting s;
    s.Cor = true;
    s.CorValidBack = true;
    s.CorShiftXFront = 1.0;
    s.CorSheetWidth = 500;
    s.CorSheetHeight = 700;
    return s;
}

TEST(ExportSettingCheck, SheetSizeToleranceIsFiveMillimetres)
{
    struct Case {
        int unit;
        bool autoRot;
        double w, h, madeW, madeH;
        bool mismatch;
    };
    // The 5 mm limit is converted to the unit of the sizes. Under unit 5 it is 5 * 72 / 25.4 =
    // 14.17, so a difference of 14 passes, and under unit 6 a difference of 15 fails. With
    // automatic rotation 700 x 500 also matches 500 x 700. A recorded size containing a zero is
    // never reported as a mismatch in these rows.
    const Case cases[] = {
        {1, false, 510, 700, 500, 700, true},
        {1, false, 503, 702, 500, 700, false},
        {1, true, 700, 500, 500, 700, false},
        {1, false, 700, 500, 500, 700, true},
        {1, false, 510, 700, 0, 700, false},  // not recorded
        {0, false, 504.9, 700, 500, 700, false},
        {2, false, 50.4, 70, 50, 70, false},
        {2, false, 50.6, 70, 50, 70, true},
        {4, false, 19.8, 27.56, 19.685, 27.559, false},
        {3, false, 19.9, 27.56, 19.685, 27.559, true},
        {5, false, 1417.3 + 14, 1984.3, 1417.3, 1984.3, false},
        {6, false, 1417.3 + 15, 1984.3, 1417.3, 1984.3, true},
        {9, false, 505.5, 700, 500, 700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " " << c.w << "x" << c.h);
        ExportSetting s;
        s.AutoRot = c.autoRot;
        const double sheet[2] = {c.w, c.h};
        const double made[2] = {c.madeW, c.madeH};
        EXPECT_EQ(s.IsSheetSizeMismatch(sheet, c.unit, made), c.mismatch);
    }
}

TEST(ExportSettingCheck, ValidForSheet)
{
    struct Case {
        const char* what;
        std::function<void(ExportSetting&)> change;
        double w, h;
        bool frontOnly, valid;
    };
    // An inactive correction is valid on any sheet here, and so is one without a recorded size,
    // even if the back is missing. Otherwise the orientation must fit, the K rotations must agree
    // with the current ones, and the back may differ from the front only by a half turn. A missing
    // back matters only when both sides are wanted.
    const std::vector<Case> cases = {
        {"correction off", [](ExportSetting& s) { s.Cor = false; s.RotateFrontK = 1; }, 700, 500, false, true},
        {"matching sheet", [](ExportSetting&) {}, 500, 700, false, true},
        {"turned sheet", [](ExportSetting&) {}, 700, 500, true, false},
        {"no back, both sides", [](ExportSetting& s) { s.CorValidBack = false; }, 500, 700, false, false},
        {"no back, front only", [](ExportSetting& s) { s.CorValidBack = false; }, 500, 700, true, true},
        {"size not recorded", [](ExportSetting& s) { s.CorSheetWidth = 0; s.CorValidBack = false; }, 700, 500, false, true},
        {"computed front differs", [](ExportSetting& s) { s.RotateFrontK = 1; }, 500, 700, true, false},
        {"back half turn", [](ExportSetting& s) { s.RotateBack = s.RotateBackK = 2; }, 500, 700, false, true},
        {"back quarter turn", [](ExportSetting& s) { s.RotateBack = s.RotateBackK = 1; }, 500, 700, true, false},
        {"automatic, landscape to portrait",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
             s.UpdateAutoRotation();
         },
         500, 700, false, true},
        {"automatic, computed rotation stale",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.CorSheetWidth = 700;
             // UpdateAutoRotation is left out on purpose, so the K fields stay 0 although turning
             // 700 x 500 to portrait needs 1. That alone makes the setting invalid, while the row
             // before it, with the call, is valid.
             s.CorSheetHeight = 500;
         },
         500, 700, true, false},
        {"automatic, no back",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.CorValidBack = false;
             s.UpdateAutoRotation();
         },
         500, 700, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSetting s = PortraitCorrection();
        c.change(s);
        const double sheet[2] = {c.w, c.h};
        EXPECT_EQ(s.IsValidForSheet(sheet, c.frontOnly), c.valid);
    }
}

// The expected results are keys rather than readable sentences, which works only after the text
// table has been built for the suite.
class ExportSettingMessage : public testing::Test
{
protected:
    static void SetUpTestSuite() { BuildTextTable(); }  // texts are their keys
};

TEST_F(ExportSettingMessage, FirstApplyingRuleGivesTheMessage)
{
    struct Case {
        const char* what;
        std::function<void(ExportSetting&)> change;
        double w, h;
        bool frontOnly, named;
        const char* key;  // empty: no message
    };
    // Several rules can apply at once and the order decides. The turned sheet also differs by 200
    // mm in size, yet the orientation message is the one returned. With a 10 mm difference and
    // nothing else wrong the size message comes, and the named flag selects which of its two
    // wordings is used.
    const std::vector<Case> cases = {
        {"all fine", [](ExportSetting&) {}, 500, 700, false, true, ""},
        {"tiny shift, correction off",
         [](ExportSetting& s) { s = ExportSetting(); s.CorShiftXFront = 0.000001; }, 500, 700, false, true, ""},
        {"correction off but a shift",
         [](ExportSetting& s) { s = ExportSetting(); s.CorShiftXFront = 0.001; }, 500, 700, false, true,
         "EXPORTOPTIONS/BACKNOTCREATED"},
        {"back rotation parity", [](ExportSetting& s) { s.RotateBack = s.RotateBackK = 1; }, 500, 700, false, true,
         "EXPORTOPTIONS/BADROTATION"},
        {"stale computed rotation", [](ExportSetting& s) { s.RotateFrontK = 1; }, 500, 700, false, true,
         "EXPORTOPTIONS/DIFFERENTROTATION"},
        {"turned sheet", [](ExportSetting&) {}, 700, 500, false, true, "EXPORTOPTIONS/DIFFERENTORIENTATION"},
        {"no back", [](ExportSetting& s) { s.CorValidBack = false; }, 500, 700, false, true,
         "EXPORTOPTIONS/BACKNOTCREATED"},
        {"no back, front only", [](ExportSetting& s) { s.CorValidBack = false; }, 500, 700, true, true, ""},
        {"other sheet, named", [](ExportSetting&) {}, 510, 700, false, true, "EXPORTOPTIONS/MADEFORDIFFERENTSHEET"},
        {"other sheet, unnamed", [](ExportSetting&) {}, 510, 700, false, false, "EXPORTOPTIONS/DIFFERENTSHEET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSetting s = PortraitCorrection();
        c.change(s);
        const double sheet[2] = {c.w, c.h};
        // Read after the change has been applied, because two rows replace the whole setting and
        // so clear the recorded size as well.
        const double made[2] = {s.CorSheetWidth, s.CorSheetHeight};
        EXPECT_EQ(s.GetMismatchMessage(sheet, Mm, made, c.frontOnly, c.named), wxString(c.key));
    }
}

// --- One side of a sheet ------------------------------------------------------------

ExportSetting CorrectionWithBothSides()
{
    ExportSetting s;
    s.Cor = true;
    s.CorAdvanced = true;
    s.CorValidBack = true;
    s.CorShiftXFront = 1;
    s.CorShiftYFront = 2;
    s.CorShiftXBack = 3;
    s.CorShiftYBack = 4;
    s.CorRotFront = 0.5;
    s.CorRotBack = 0.6;
    s.CorScaleXFront = 1.1;
    s.CorScaleYFront = 1.2;
    s.CorScaleXBack = 1.3;
    s.CorScaleYBack = 1.4;
    s.CorSkewXFront = 0.1;
    s.CorSkewYFront = 0.2;
    s.CorSkewXBack = 0.3;
    s.CorSkewYBack = 0.4;
    s.CorSheetWidth = 500;
    s.CorSheetHeight = 700;
    return s;
}

TEST(SheetExportSettingResolve, SideValuesTurnWithTheSheet)
{
    struct Case {
        const char* what;
        std::function<void(ExportSetting&)> change;
        bool back;
        double w, h;
        double shiftX, shiftY, rot, scaleX, scaleY, skewX, skewY;
        int sheetRotation;
    };
    // A half turn relative to the computed rotation negates both shifts and leaves the rest alone:
    // 1, 2 becomes -1, -2. A sheet turned against the record swaps the axes instead: shifts 1, 2
    // become -2, 1 or 2, -1 depending on the recorded orientation, the scales change places, and
    // the skews change places and sign.
    const std::vector<Case> cases = {
        {"front as recorded", [](ExportSetting&) {}, false, 500, 700, 1, 2, 0.5, 1.1, 1.2, 0.1, 0.2, 0},
        {"front half turn", [](ExportSetting& s) { s.RotateFront = 2; }, false, 500, 700, -1, -2, 0.5, 1.1, 1.2,
         0.1, 0.2, 2},
        {"quarter turn, portrait record", [](ExportSetting& s) { s.RotateFront = 1; }, false, 500, 700, 1, 2, 0.5,
         1.1, 1.2, 0.1, 0.2, 1},
        {"quarter turn, landscape record",
         [](ExportSetting& s) {
             s.RotateFront = 1;
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
         },
         false, 700, 500, -1, -2, 0.5, 1.1, 1.2, 0.1, 0.2, 1},
        {"turned sheet, portrait record", [](ExportSetting&) {}, false, 700, 500, -2, 1, 0.5, 1.2, 1.1, -0.2,
         -0.1, 0},
        {"turned sheet, landscape record",
         [](ExportSetting& s) {
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
         },
         false, 500, 700, 2, -1, 0.5, 1.2, 1.1, -0.2, -0.1, 0},
        {"back with own values", [](ExportSetting&) {}, true, 500, 700, 3, 4, 0.6, 1.3, 1.4, 0.3, 0.4, 0},
        {"back without own values",
         [](ExportSetting& s) {
             s.CorValidBack = false;
             s.RotateBack = 2;
             s.RotateBackK = 2;  // not used: the front's computed rotation is
         },
         true, 500, 700, -1, -2, 0.5, 1.1, 1.2, 0.1, 0.2, 2},
        {"computed rotation out of range",
         [](ExportSetting& s) {
             s.RotateFront = 2;
             // The value 4 is not reduced to 0. If it were, this row would equal the front half
             // turn and the shifts would be negated.
             s.RotateFrontK = 4;
         },
         false, 500, 700, 1, 2, 0.5, 1.1, 1.2, 0.1, 0.2, 2},
        {"automatic, landscape sheet",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
             s.UpdateAutoRotation();
         },
         false, 700, 500, 1, 2, 0.5, 1.1, 1.2, 0.1, 0.2, 1},
        {"automatic, reversed back",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.AutoRotRevBack = true;
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
             s.UpdateAutoRotation();
         },
         true, 700, 500, 3, 4, 0.6, 1.3, 1.4, 0.3, 0.4, 3},
        {"automatic, portrait sheet",
         [](ExportSetting& s) {
             s.AutoRot = true;
             s.CorSheetWidth = 700;
             s.CorSheetHeight = 500;
             // The computed rotation is 1 because the record is landscape, but the actual sheet is
             // already portrait and needs none. The resolved rotation is therefore 0, and the
             // difference of a quarter turn is carried by the swapped values.
             s.UpdateAutoRotation();
         },
         false, 500, 700, -2, 1, 0.5, 1.2, 1.1, -0.2, -0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportSetting s = CorrectionWithBothSides();
        c.change(s);
        const double sheet[2] = {c.w, c.h};
        const SheetExportSetting r(s, c.back, sheet);
        EXPECT_TRUE(r.Cor);
        EXPECT_TRUE(r.CorAdvanced);
        EXPECT_DOUBLE_EQ(r.ShiftX, c.shiftX);
        EXPECT_DOUBLE_EQ(r.ShiftY, c.shiftY);
        EXPECT_DOUBLE_EQ(r.Rotation, c.rot);
        EXPECT_DOUBLE_EQ(r.ScaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(r.ScaleY, c.scaleY);
        EXPECT_DOUBLE_EQ(r.SkewX, c.skewX);
        EXPECT_DOUBLE_EQ(r.SkewY, c.skewY);
        // The size stays the recorded one even when the actual sheet is turned; only the
        // correction values are adapted.
        EXPECT_DOUBLE_EQ(r.SheetWidth, s.CorSheetWidth);
        EXPECT_DOUBLE_EQ(r.SheetHeight, s.CorSheetHeight);
        EXPECT_EQ(r.SheetRotation, c.sheetRotation);
    }
}

TEST(SheetExportSettingRaw, LayoutAndRoundTrip)
{
    const double sheet[2] = {500, 700};
    SheetExportSetting original(CorrectionWithBothSides(), false, sheet);
    // These values have short exact binary forms, which keeps the expected bytes below easy to
    // work out.
    original.ShiftX = 1.0;
    original.ShiftY = -2.5;
    original.SheetRotation = 3;

    RawBytes raw;
    original.PutRaw(raw);
    const size_t size = raw.Size();
    // Two 4-byte flags, nine numbers of 10 bytes each and the 4-byte sheet rotation make 102
    // bytes, without padding.
    ASSERT_EQ(size, 4u + 4u + 9u * 10u + 4u);
    std::vector<unsigned char> bytes(raw.Bytes().begin(), raw.Bytes().end());
    // Integers are stored low byte first, the 80-bit extended numbers high byte first. The
    // exponent has a bias of 0x3FFF and the leading 1 of the mantissa is stored: 1.0 is 3FFF 80,
    // and -2.5 = -1.25 * 2 is 4000 plus the sign bit, giving C000, followed by A0.
    const std::vector<unsigned char> head = {1, 0, 0, 0, 1, 0, 0, 0,
                                             0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,   // 1.0
                                             0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0};  // -2.5
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + head.size()), head);
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 4, bytes.end()),
              (std::vector<unsigned char>{3, 0, 0, 0}));

    // Any non-zero flag reads as on.
    bytes[4] = 2;
    // The stream reads straight from the vector's memory, so the vector must neither be resized
    // nor destroyed while the stream is in use.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxDataInputStream data(in);
    SheetExportSetting read;
    read.ReadRaw(data);
    EXPECT_TRUE(read.Cor);
    EXPECT_TRUE(read.CorAdvanced);
    EXPECT_DOUBLE_EQ(read.ShiftX, 1.0);
    EXPECT_DOUBLE_EQ(read.ShiftY, -2.5);
    EXPECT_DOUBLE_EQ(read.Rotation, original.Rotation);
    EXPECT_DOUBLE_EQ(read.ScaleX, original.ScaleX);
    EXPECT_DOUBLE_EQ(read.ScaleY, original.ScaleY);
    EXPECT_DOUBLE_EQ(read.SkewX, original.SkewX);
    EXPECT_DOUBLE_EQ(read.SkewY, original.SkewY);
    EXPECT_DOUBLE_EQ(read.SheetWidth, 500);
    EXPECT_DOUBLE_EQ(read.SheetHeight, 700);
    EXPECT_EQ(read.SheetRotation, 3);
}

}  // namespace
