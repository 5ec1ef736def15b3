/*
 * Checks how the text of a mark, a template with tokens in square brackets, becomes the text
 * printed on one side of one sheet. A template is first parsed into items, which are then
 * evaluated against an imposition, a sheet, a side, a position and a record of a data file. The
 * fixture builds one small job anew for each test, and its Eval helper runs both steps, so most
 * tests are tables of templates and expected texts. Some tests replace program-wide settings, such
 * as the shared colours, the date format or the services, and have to put them back, because these
 * outlive the fixture.
 */
#include "Barvy.h"
#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "DateTexts.h"
#include "DocumentController.h"
#include "ImportFile.h"
#include "LengthUnit.h"
#include "MarkTextEval.h"
#include "MarkTextStructures.h"
#include "MarkGroups.h"
#include "MarkTextTokenizer.h"
#include "MarkValueServices.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "SharedColourList.h"
#include "SourceFileInfo.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "AssertionCounter.h"

#include <gtest/gtest.h>

#include <wx/debug.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Supplies the page groups through the override, which is how evaluation reaches pages and source
// files. The document owns the groups, so they live as long as it does.
class Document : public DataProstredi
{
public:
    Document() : DataProstredi(UnitMillimetre, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
};

// A position of -1 stands for the whole sheet; otherwise it is the index of one position, counted
// from 0. Both texts are UTF-8 and must be converted with FromUTF8, since some hold letters
// outside ASCII.
struct Case
{
    const char* text;
    int sheet;
    bool back;
    int position;
    const char* expected;
};

// One imposition of three columns and two rows on a 500 x 400 mm sheet, two
// sheets with pages of two source files, and a small data file:
//
//   Name;Qty;Note
//   Alice;5.0;
//   Bob;abc;x
//   ;;
class MarkTextEvalTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The text table is built before the English file is loaded,
    // and expected words such as "Front" and "Back" depend on that file.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // Each test gets a freshly built job, so a test may change the imposition without affecting
    // the next. The checks in here use EXPECT because GoogleTest's fatal ASSERT macros cannot be
    // used in a constructor.
    MarkTextEvalTest()
    {
        imposition = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        Montaz& m = *imposition;
        m.SetName(wxS("Cover"));
        m.unit = UnitMillimetre;
        // Two rows by three columns, numbered row by row: index 5 is the third column of the
        // second row. GetPositionAt counts from 1 instead, hence the loops from 1.
        EXPECT_TRUE(m.SetGridSize(2, 3, false, nullptr));
        // The width of 90.25 has more decimals than millimetres are shown with, so it tells a
        // rounded value, 90.3, from a full one.
        const double widths[] = {100.0, 120.5, 90.25};
        for (unsigned r = 1; r <= 2; ++r)
            for (unsigned c = 1; c <= 3; ++c)
            {
                Pozice& p = m.GetPositionAt(r, c);
                p.poswidth = widths[c - 1];
                p.posheight = r == 1 ? 150.0 : 140.0;
            }
        m.SetColumnGap(0, 5.0);
        m.SetColumnGap(1, 7.5);
        m.SetRowGap(0, 3.0);
        m.sheetrect = FRect(0.0, 0.0, 500.0, 400.0);
        // Leaves 20 mm at the left and 500 - 20 - 450 = 30 mm at the right, so that swapped
        // margins can be noticed. Top and bottom are both 30 mm.
        m.trimbox = FRect(20.0, 30.0, 450.0, 340.0);
        m.arearect = m.trimbox;

        document.groups->AddGroup(0);
        PageGroup& group = document.groups->FindGroup(0);
        // The four pages get the indexes 0 to 3 in this order. The files alternate, so a list of
        // names has to drop repeats that are not neighbours, and the last page has page number 0,
        // which is shown differently from the others.
        group.InsertPage(-1, SourcePage(wxS("/jobs/Alpha.pdf"), 3), 0);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Beta.pdf"), 1), 1);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Alpha.pdf"), 4), 2);
        group.InsertPage(-1, SourcePage(wxS("/jobs/Beta.pdf"), 0), 3);
        // The page totals, 12 and 2, differ from the number of pages used, so a total per file
        // cannot be mistaken for a count of pages in the group.
        document.groups->GetSourceFiles().AddFile(SourceFileInfo(wxS("/jobs/Alpha.pdf"), 12, 0, 0, 0));
        document.groups->GetSourceFiles().AddFile(SourceFileInfo(wxS("/jobs/Beta.pdf"), 2, 0, 0, 0));

        m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
        m.sheets.SetSheetCount(2);
        m.sheetcount = 2;
        // Sheet 1 front: positions 0, 1, 2 hold pages 0, 1, 2; position 3
        // repeats page 0; 4 and 5 hold nothing.
        m.sheets.SetPage(1, 0, false, 0, 0);
        m.sheets.SetPage(1, 1, false, 1, 1);
        m.sheets.SetPage(1, 2, false, 2, 2);
        m.sheets.SetPage(1, 3, false, 3, 0);
        // The back of sheet 1 holds a single page, index 3, which is page 0 of Beta.
        m.sheets.SetPage(1, 0, true, 4, 3);
        m.GetPosition(0).pospagebackgrouppages = 0;

        csv = folder.Write("data.csv", "Name;Qty;Note\nAlice;5.0;\nBob;abc;x\n;;\n");
        data.SetFileName(csv);
        // The first row gives the field names and is not itself a record. Records count from 0:
        // Alice is 0, Bob is 1 and the row of empty values is 2.
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;

        // A fixed time, handed over through the options, keeps the date texts the same on every
        // run. The day is a Sunday.
        now = wxDateTime(13, wxDateTime::Dec, 2026, 23, 5, 9);
    }

    // Parses and evaluates one template in a single step. The two flags about empty fields land in
    // members of the fixture, so a test must read them before it calls this again. Without a
    // record number, the mark has no record and its fields come out empty.
    wxString Eval(const wxString& text, int sheet = 1, bool back = false, int position = -1,
                  int record = -1)
    {
        TextItemArray items;
        bool hasField = false;
        ParseMarkText(items, text, &hasField);
        MarkTextMark mark;
        mark.kind = 0;
        // Giving a position makes the mark one that is drawn on positions; -1 makes it one for the
        // sheet as a whole.
        mark.onPositions = position >= 0;
        mark.recordNumber = record;
        MarkTextOptions options;
        options.now = now;
        options.data = &data;
        return EvaluateMarkTextForSheet(&items, mark, *imposition, position, sheet, nullptr, false,
                                        back, &someEmpty, &allEmpty, options);
    }

    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            // The expectation below sits in a loop, so its own line number does not tell which row
            // failed; the trace adds the row to the message.
            SCOPED_TRACE(testing::Message() << c.text << " sheet " << c.sheet << " back "
                                            << c.back << " position " << c.position);
            EXPECT_EQ(Eval(wxString::FromUTF8(c.text), c.sheet, c.back, c.position),
                      wxString::FromUTF8(c.expected));
        }
    }

    // Members are destroyed in reverse order. The folder comes first so that it outlasts the data
    // object that uses its file, and the document comes before the imposition, which was given a
    // pointer to it.
    TempFolder folder;
    Document document;
    std::unique_ptr<Montaz> imposition;
    ImportFile data;
    wxString csv;
    wxDateTime now;
    bool someEmpty = false;
    bool allEmpty = false;
};

} // namespace

TEST_F(MarkTextEvalTest, ValueTokensShowTheSheetSideAndPositionDrawn)
{
    // For the whole sheet a token joins the values of its positions with commas and names each
    // once: position 3 repeats page 0 and adds nothing. For one position it gives that position's
    // value, or nothing if no page is there. Counting both sides, the back of sheet 2 is number 2
    // * 2 = 4 of 4. Page indexes are shown from 1, so index 2 prints as 3.
    RunCases({
                 {"Plain\ttext", 1, false, -1, "Plaintext"},
                 {"Sheet [SHEETNR] of [TOTALSHEETS]", 2, false, -1, "Sheet 2 of 2"},
                 {"[SHEETNRBACKNEXT]/[TOTALSHEETSBACKNEXT]", 2, true, -1, "4/4"},
                 {"[SIDE] [ISFRONT][ISBACK]", 1, false, -1, "Front 10"},
                 {"[SIDE] [ISFRONT][ISBACK]", 1, true, -1, "Back 01"},
                 {"[IMPONAME]", 1, false, -1, "Cover"},
                 {"[GROUPNR] [TOTALGROUP] [TOTALGROUPCURRENT]", 1, false, -1, "1 1 1"},
                 {"[TOTALPOS] [TOTALROWS] [TOTALCOLS]", 1, false, -1, "6 2 3"},
                 // Sheet mode: each file once, in position order.
                 {"[INPUTFILENAME]", 1, false, -1, "Alpha.pdf, Beta.pdf"},
                 {"[INPUTFILENAMEX]", 1, false, -1, "Alpha, Beta"},
                 {"[INPUTFILENAME]", 1, false, 1, "Beta.pdf"},
                 {"[INPUTFILENAME]", 1, false, 4, ""},
                 {"[PAGENR]", 1, false, 0, "Alpha.pdf (Page 3)"},
                 {"[PAGENR]", 1, false, -1, "Alpha.pdf (Pages 3, 4), Beta.pdf (Page 1)"},
                 // Page number 0: only the file name.
                 {"[PAGENR]", 1, true, 0, "Beta.pdf"},
                 {"[PAGENRINPDF]", 1, false, -1, "3, 1, 4"},
                 {"[PAGENRINPAGES]", 1, false, -1, "1, 2, 3"},
                 {"[PAGENRINPAGES]", 1, false, 2, "3"},
                 {"[TOTALPAGESINPDF]", 1, false, -1, "14"},
                 {"[TOTALPAGESINPDF]", 1, false, 0, "12"},
                 {"[TOTALPAGES]", 1, false, -1, "4"},
                 {"[FIRSTINPUTNAME] [FIRSTINPUTNAMEX]", 1, false, -1, "Alpha.pdf Alpha"},
                 {"[DATE%d.%m.%Y %H:%M]", 1, false, -1, "13.12.2026 23:05"},
                 {"[DATEDE:%A, %d. %B]", 1, false, -1, "Sonntag, 13. Dezember"},
                 {"[DATECZ:%A]", 1, false, -1, "Neděle"},
                 // Unknown words and lower-case tokens stay as written.
                 {"[sheetnr] [NOSUCH] [IMPONAME", 1, false, -1, "[sheetnr] [NOSUCH] [IMPONAME"},
    });
}

// Each unit has its own number of decimals: one for millimetres, two for centimetres and inches,
// none for points. The right margin is 500 - 20.333333 - 450 = 29.666667 mm, shown as 29.7. The
// token ending in X writes the value in full, up to six decimals.
TEST_F(MarkTextEvalTest, LengthsAreRoundedToTheUnitOrWrittenInFull)
{
    struct UnitCase
    {
        int unit;
        // Factor from millimetres to the unit. For points it is 72 / 25.4, so the sheet width of
        // 500 mm becomes 1417.32 and prints as 1417.
        double scale;
        const char* expected;
    } cases[] = {
        // Sheet 500 x 400, trim 450 x 340 at 20.333333, 30 (in mm, scaled
        // into each unit and kept to six decimals).
        {UnitMillimetre, 1.0, "500|400|20.3|30|450|340|30|29.7|20.333333| mm"},
        {UnitCentimetre, 0.1, "50|40|2.03|3|45|34|3|2.97|2.033333| cm"},
        {UnitInch, 1.0 / 25.4, "19.69|15.75|0.8|1.18|17.72|13.39|1.18|1.17|0.800525| inch"},
        {UnitPoint, 72.0 / 25.4, "1417|1134|58|85|1276|964|85|84|57.637794| pt"},
    };
    for (const UnitCase& c : cases)
    {
        SCOPED_TRACE(c.unit);
        Montaz& m = *imposition;
        m.unit = c.unit;
        m.sheetrect = FRect(0.0, 0.0, 500.0 * c.scale, 400.0 * c.scale);
        // The left margin is rounded to six decimals by hand, so that the full value has a
        // definite last digit: in centimetres 2.0333333 becomes 2.033333.
        const double left = std::floor(20.333333 * c.scale * 1e6 + 0.5) / 1e6;
        m.trimbox = FRect(left, 30.0 * c.scale, 450.0 * c.scale, 340.0 * c.scale);
        m.arearect = m.trimbox;
        const wxString text = Eval(wxS("[SHEETWIDTH]|[SHEETHEIGHT]|[MARGINLEFT]|[MARGINTOP]|"
                                       "[TRIMWIDTH]|[TRIMHEIGHT]|[MARGINBOTTOM]|[MARGINRIGHT]|"
                                       "[MARGINLEFTX]|[UNIT]"));
        EXPECT_EQ(text, wxString::FromUTF8(c.expected));
    }
}

// Seen from the back, the left and right edges of the sheet change places, so the two margins swap
// while the trim box itself is left as it is.
TEST_F(MarkTextEvalTest, MarginsOfTheBackMirrorTheFront)
{
    Montaz& m = *imposition;
    m.trimbox = FRect(20.0, 30.0, 450.0, 340.0); // right margin 30
    EXPECT_EQ(Eval(wxS("[MARGINLEFT] [MARGINRIGHT]"), 1, false), wxS("20 30"));
    EXPECT_EQ(Eval(wxS("[MARGINLEFT] [MARGINRIGHT]"), 1, true), wxS("30 20"));
}

// The frame measured depends on the mark's two flags: the position for a mark on positions, the
// whole sheet for a mark on the sheet, and the trim box when neither is set. Position 5 lies in
// the third column and second row, which makes it 90.25 by 140.
TEST_F(MarkTextEvalTest, WidthAndHeightMeasureTheMarksFrame)
{
    auto frame = [&](bool onPositions, bool onSheet, int position) {
        TextItemArray items;
        ParseMarkText(items, wxS("[WIDTH]x[HEIGHT] [WIDTHX]"), nullptr);
        MarkTextMark mark;
        mark.onPositions = onPositions;
        mark.onSheet = onSheet;
        // Null is passed here for the change points and for both flags, which a caller may do when
        // it wants the text alone.
        return EvaluateMarkTextForSheet(&items, mark, *imposition, position, 1, nullptr, false,
                                        false, nullptr, nullptr);
    };
    EXPECT_EQ(frame(true, false, 1), wxS("120.5x150 120.5"));
    EXPECT_EQ(frame(true, false, 5), wxS("90.3x140 90.25"));
    EXPECT_EQ(frame(false, true, -1), wxS("500x400 500"));
    EXPECT_EQ(frame(false, false, -1), wxS("450x340 450"));
}

// The first flag says that some field came out empty, the second that no field gave a value. An
// unknown name shows how they differ: the token stays in the text and is not counted as an empty
// field, yet nothing was read, so the flags are false and true.
TEST_F(MarkTextEvalTest, FieldsReadTheRecordOfTheMark)
{
    struct FieldCase
    {
        const char* text;
        int record;
        const char* expected;
        bool someEmpty;
        bool allEmpty;
    } cases[] = {
        {"[FIELD1] has [FIELD2]", 0, "Alice has 5.0", false, false},
        {"[FIELD:Name]/[FIELD:Note]", 1, "Bob/x", false, false},
        {"[FIELD3]", 0, "", true, true},
        // A name the file does not have stays visible; no value was read.
        {"[FIELD:Nope]", 0, "[FIELD:Nope]", false, true},
        // Beyond the records and fields, and without a record: empty.
        {"<[FIELD9]>", 0, "<>", true, true},
        {"<[FIELD1]>", 7, "<>", true, true},
        {"<[FIELD1]>", -1, "<>", true, true},
        // No field token: both flags end false.
        {"Plain", 0, "Plain", false, false},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The evaluation must come before the two checks after it, because it is what sets both
        // flags.
        EXPECT_EQ(Eval(wxString::FromUTF8(c.text), 1, false, -1, c.record),
                  wxString::FromUTF8(c.expected));
        EXPECT_EQ(someEmpty, c.someEmpty);
        EXPECT_EQ(allEmpty, c.allEmpty);
    }
}

// The marker with the arrow to the right removes the text from itself up to and including the
// field it counts to; text after that field stays, as the "|" shows. The arrow to the left works
// the other way, from the field up to the marker. A number gives how many fields must be empty:
// with a count of 2 and record 0, the empty note is followed by Alice, so "(Alice)" stays whole.
TEST_F(MarkTextEvalTest, HideIfEmptyRemovesTheGuardedTextOfEmptyFields)
{
    struct HideCase
    {
        const char* text;
        int record;
        const char* expected;
    } cases[] = {
        {"A[HIDEIFEMPTY->]Note: [FIELD3]|", 0, "A|"},
        {"A[HIDEIFEMPTY->]Note: [FIELD3]|", 1, "ANote: x|"},
        // Count 2: hides only when both following fields are empty.
        {"[HIDEIFEMPTY2->]([FIELD3][FIELD1])", 0, "(Alice)"},
        {"[HIDEIFEMPTY2->]([FIELD3][FIELD1])", 2, ")"},
        {"[HIDEIFEMPTY2->]([FIELD3][FIELD1])", 1, "(xBob)"},
        // Backwards.
        {"[FIELD3] is the note[<-HIDEIFEMPTY]!", 0, "!"},
        {"[FIELD1]: [FIELD3][<-HIDEIFEMPTY2]!", 2, "!"},
        {"[FIELD1]: [FIELD3][<-HIDEIFEMPTY2]!", 0, "Alice: !"},
        // Two overlapping ranges: the second is adjusted after the first.
        {"<[HIDEIFEMPTY->]a[FIELD3]b[<-HIDEIFEMPTY]c>", 0, "<c>"},
        // A marker without a field after it hides nothing.
        {"x[HIDEIFEMPTY->]y", 0, "xy"},
    };
    for (const HideCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " record " << c.record);
        EXPECT_EQ(Eval(wxString::FromUTF8(c.text), 1, false, -1, c.record),
                  wxString::FromUTF8(c.expected));
    }
}

// Two sides that both read as numbers are compared by value, so the field "5.0" equals 5;
// otherwise they are compared as texts, where "Bo" sorts before "Bob". Equality allows a small
// difference: 5.000001 still equals 5, and 0.000001 alone still counts as zero. A lone "-" is no
// number, so as a text that is not empty it is true. A missing end token lets the branch run to
// the end of the text.
TEST_F(MarkTextEvalTest, ConditionsCompareNumbersAndTexts)
{
    struct IfCase
    {
        const char* text;
        int record;
        const char* expected;
    } cases[] = {
        // With an operator: numbers compare as numbers, else as texts.
        {"[IF][FIELD2]=5[THEN]five[ELSE]other[/IF]", 0, "five"},
        {"[IF][FIELD2]=5[THEN]five[ELSE]other[/IF]", 1, "other"},
        {"[IF][FIELD2]==5.000001[THEN]near[/IF]", 0, "near"},
        {"[IF][FIELD2]>10[THEN]big[ELSE]small[/IF]", 0, "small"},
        {"[IF][FIELD2]>=5[THEN]ge[/IF]", 0, "ge"},
        {"[IF][FIELD2]<=4.99[THEN]le[ELSE]gt[/IF]", 0, "gt"},
        {"[IF][FIELD2]<>5[THEN]ne[ELSE]eq[/IF]", 0, "eq"},
        {"[IF][FIELD2]!=abc[THEN]ne[ELSE]eq[/IF]", 1, "eq"},
        {"[IF][FIELD1]<Bob[THEN]before[ELSE]after[/IF]", 0, "before"},
        {"[IF]Bo<[FIELD1][THEN]prefix is less[/IF]", 1, "prefix is less"},
        {"[IF][SHEETNR]=2[THEN]second[ELSE]first[/IF]", 0, "first"},
        // Without an operator: a non-empty text or a number other than 0.
        {"[IF][FIELD1][THEN]named[ELSE]anonymous[/IF]", 0, "named"},
        {"[IF][FIELD1][THEN]named[ELSE]anonymous[/IF]", 2, "anonymous"},
        {"[IF]0[THEN]yes[ELSE]no[/IF]", 0, "no"},
        {"[IF]0.000001[THEN]yes[ELSE]no[/IF]", 0, "no"},
        {"[IF]2-2[THEN]yes[ELSE]no[/IF]", 0, "no"},
        {"[IF]-[THEN]yes[ELSE]no[/IF]", 0, "yes"},
        // A false condition without an else yields nothing; the rest goes on.
        {"a[IF]0[THEN]b[/IF]c", 0, "ac"},
        // No "[THEN]": the tokens are evaluated as ordinary text.
        {"a[IF]b[/IF]c", 0, "abc"},
        // Nested conditions in both branches.
        {"[IF]1[THEN][IF]0[THEN]x[ELSE]y[/IF]z[ELSE]w[/IF]!", 0, "yz!"},
        {"[IF]0[THEN][IF]1[THEN]x[ELSE]y[/IF]z[ELSE]w[/IF]!", 0, "w!"},
        {"[IF]1[THEN]open", 0, "open"},
        {"[IF]1[THEN]a[ENDIF]b", 0, "ab"},
    };
    for (const IfCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " record " << c.record);
        EXPECT_EQ(Eval(wxString::FromUTF8(c.text), 1, false, -1, c.record),
                  wxString::FromUTF8(c.expected));
    }
}

// The value after the opening token is compared with each case, as a number where both sides are
// numbers. Values listed one after another before a single closing case token share the body that
// follows. The default applies when no case matches, wherever it stands, so "b" still finds its
// own case after an earlier default.
TEST_F(MarkTextEvalTest, SwitchesRunTheBodyOfTheMatchingCase)
{
    struct SwitchCase
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<[SWITCH]2[CASE]1[/CASE]one[CASE]2[/CASE]two[DEFAULT]many[/SWITCH]>", "<two>"},
        {"<[SWITCH]1[CASE]1[/CASE]one[CASE]2[/CASE]two[DEFAULT]many[/SWITCH]>", "<one>"},
        {"<[SWITCH]7[CASE]1[/CASE]one[CASE]2[/CASE]two[DEFAULT]many[/SWITCH]>", "<many>"},
        {"<[SWITCH]7[CASE]1[/CASE]one[/SWITCH]>", "<>"},
        // Numbers match as numbers.
        {"[SWITCH]2.0[CASE]2[/CASE]two[/SWITCH]", "two"},
        // Shared values: two values, one body.
        {"[SWITCH]2[CASE]1[CASE]2[/CASE]small[CASE]3[/CASE]three[/SWITCH]", "small"},
        {"[SWITCH]1[CASE]1[CASE]2[/CASE]small[CASE]3[/CASE]three[/SWITCH]", "small"},
        {"[SWITCH]3[CASE]1[CASE]2[/CASE]small[CASE]3[/CASE]three[/SWITCH]", "three"},
        // A default before the cases.
        {"[SWITCH]b[DEFAULT]d[CASE]a[/CASE]A[CASE]b[/CASE]B[/SWITCH]", "B"},
        {"[SWITCH]z[DEFAULT]d[CASE]a[/CASE]A[CASE]b[/CASE]B[/SWITCH]", "d"},
        // A nested switch in a body neither ends nor splits the outer one.
        {"[SWITCH]1[CASE]1[/CASE]<[SWITCH]x[CASE]x[/CASE]X[DEFAULT]Y[/SWITCH]>[CASE]2[/CASE]two"
         "[/SWITCH]!",
         "<X>!"},
        {"[SWITCH]2[CASE]1[/CASE]<[SWITCH]x[CASE]x[/CASE]X[DEFAULT]Y[/SWITCH]>[CASE]2[/CASE]two"
         "[/SWITCH]!",
         "two!"},
        // A switch on a value token.
        {"[SWITCH][SIDE][CASE]Front[/CASE]F[CASE]Back[/CASE]B[/SWITCH]", "F"},
        // No case at all: the switch yields nothing, the rest is plain.
        {"a[SWITCH]b[/SWITCH]c", "abc"},
        {"[SWITCH]1[CASE]1[/CASE]one[ENDSWITCH]+", "one+"},
    };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Eval(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.expected));
    }
}

TEST_F(MarkTextEvalTest, FormatsSubstringsAndEmptinessTests)
{
    struct StructureCase
    {
        // Substring indexes count from 0 and the end is included, so "0,2" takes three characters.
        // An end of 0 means up to the end of the text, while another end before the start gives
        // nothing. LEN is the length of the content: for "Alice", LEN/2 comes to index 2, which
        // yields "Ali".
        const char* text;
        int record;
        const char* expected;
    } cases[] = {
        {"[FORMAT3]7[/FORMAT]", 0, "007"},
        {"[FORMAT.2]1.5[/FORMAT]", 0, "1.5"},
        {"[FORMAT.#2]1.5[/FORMAT]", 0, "1.50"},
        {"[FORMAT,2]1.25[/FORMAT]", 0, "1,25"},
        {"[FORMAT.#0]3[/FORMAT]", 0, "3."},
        {"[FORMAT%4.1]3.14159[/FORMAT]", 0, "0003.1"},
        {"[FORMAT3]abc[/FORMAT]", 0, "abc"},
        {"[FORMAT3]3+4[/FORMAT]", 0, "007"},
        {"[FORMAT]2,5[/FORMAT]", 0, "3"},
        {"[FORMAT3([FIELD2])]", 0, "005"},
        {"[FORMAT3([FIELD2])]", 1, "abc"},
        // The sign stays in front of the filling zeros.
        {"[FORMAT3]-7[/FORMAT]", 0, "-007"},
        // Nested formats count their levels.
        {"[FORMAT2]1[FORMAT3]2[/FORMAT][/FORMAT]", 0, "1002"},
        {"[SUBSTR:0,2]ABCDE[/SUBSTR]", 0, "ABC"},
        {"[SUBSTR:LEN-2]ABCDE[/SUBSTR]", 0, "DE"},
        {"[SUBSTR:3]ABCDE[/SUBSTR]", 0, "DE"},
        {"[SUBSTR:1,1]ABCDE[/SUBSTR]", 0, "B"},
        {"[SUBSTR:2,1]ABCDE[/SUBSTR]", 0, ""},
        {"[SUBSTR:3,0]ABCDE[/SUBSTR]", 0, "DE"},
        {"[SUBSTR:1,99]ABCDE[/SUBSTR]", 0, "BCDE"},
        {"[SUBSTR:9]ABCDE[/SUBSTR]", 0, ""},
        {"[SUBSTR:0,LEN/2([FIELD1])]", 0, "Ali"},
        // Characters, not bytes.
        {"[SUBSTR:1,2]žluť[/SUBSTR]", 0, "lu"},
        {"[ISEMPTY][FIELD3][/ISEMPTY]", 0, "1"},
        {"[ISEMPTY][FIELD3][/ISEMPTY]", 1, "0"},
        {"[ISEMPTY([FIELD1])]", 2, "1"},
        {"[ISEMPTY][ISEMPTY][/ISEMPTY][/ISEMPTY]", 0, "0"},
        {"[IF][ISEMPTY][FIELD3][/ISEMPTY][THEN]none[ELSE]note [FIELD3][/IF]", 1, "note x"},
    };
    for (const StructureCase& c : cases)
    {
        // The record matters in rows that read a field: the same template gives "005" for "5.0"
        // and leaves "abc" as it is.
        SCOPED_TRACE(testing::Message() << c.text << " record " << c.record);
        EXPECT_EQ(Eval(wxString::FromUTF8(c.text), 1, false, -1, c.record),
                  wxString::FromUTF8(c.expected));
    }
}

// Without a closing token the sizes are joined by commas. With one, the text in between is
// repeated between neighbours, not after the last, and its gap token gives the gap at that place.
// On the back the columns and their gaps both run in reverse, so 5 and 7.5 change places too. The
// rows keep their order.
TEST_F(MarkTextEvalTest, ColumnWidthsAndRowHeightsListTheGrid)
{
    RunCases({
                 {"[COLWIDTHS]", 1, false, -1, "100, 120.5, 90.3"},
                 {"[COLWIDTHS]", 1, true, -1, "90.3, 120.5, 100"},
                 {"[COLWIDTHS] / [GAP] [/COLWIDTHS]", 1, false, -1, "100 / 5 120.5 / 7.5 90.3"},
                 {"[COLWIDTHS] / [GAP] [/COLWIDTHS]", 1, true, -1, "90.3 / 7.5 120.5 / 5 100"},
                 {"[ROWHEIGHTS];[/ROWHEIGHTS]", 1, true, -1, "150;140"},
                 {"[ROWHEIGHTS]+[GAP]+[/ROWHEIGHTS]!", 1, false, -1, "150+3+140!"},
    });
}

// A free layout has no grid, so columns are found by merging positions whose horizontal ranges
// overlap. The third box, 75 to 95, falls inside 70 to 100 and adds no column. That leaves widths
// of 50 and 30 with a gap of 70 - 60 = 10 between them. Rows are found the same way from the
// vertical ranges.
TEST_F(MarkTextEvalTest, FreeLayoutColumnsAreSpansOfOverlappingPositions)
{
    Montaz& m = *imposition;
    m.freemode = true;
    // Columns: [10, 60] and [70, 100] (with a position from 75 to 95 inside
    // the second); rows: [0, 20] and [30, 50].
    const double boxes[][4] = {{10, 0, 50, 20}, {70, 0, 30, 20}, {75, 30, 20, 20}};
    // The six positions built by the fixture have to go first, or their ranges would take part in
    // the spans.
    m.positions.Clear();
    for (const auto& b : boxes)
    {
        Pozice p;
        p.posleft = b[0];
        p.postop = b[1];
        p.poswidth = b[2];
        p.posheight = b[3];
        m.positions.Add(p);
    }
    EXPECT_EQ(Eval(wxS("[COLWIDTHS]|[GAP]|[/COLWIDTHS]")), wxS("50|10|30"));
    EXPECT_EQ(Eval(wxS("[COLWIDTHS]|[GAP]|[/COLWIDTHS]"), 1, true), wxS("30|10|50"));
    EXPECT_EQ(Eval(wxS("[ROWHEIGHTS]"), 1, true), wxS("20, 20"));
    // Rows of a free layout: the two positions at the top, then the third.
    EXPECT_EQ(Eval(wxS("[TOTALROWS] [TOTALCOLS] [TOTALPOS]")), wxS("2 2 3"));
}

// Templates that are far too large, too deep or unfinished must still give a definite text in
// reasonable time. Each step below takes one limit: the width and decimals of a format, the
// nesting depth, expressions that cannot be evaluated, and long rows of openers without an end.
TEST_F(MarkTextEvalTest, HostileTemplatesStayBoundedAndNeverCrash)
{
    // A width or decimals beyond the bound are cut to it.
    const wxString wide = Eval(wxS("[FORMAT999999999999]1[/FORMAT]"));
    // The width counts the digit itself, so one zero fewer than the bound stands before the 1.
    // Decimals have a bound of their own, checked next.
    EXPECT_EQ(wide, wxString(MaxFormatWidth - 1, '0') + wxS("1"));
    const wxString decimals = Eval(wxS("[FORMAT.#2000000000]1[/FORMAT]"));
    EXPECT_EQ(decimals, wxS("1.") + wxString(MaxFormatDecimals, '0'));
    // printf conversions in a FORMAT width are never a format string.
    EXPECT_EQ(Eval(wxS("[FORMAT%s%n%x]5[/FORMAT]")), wxS("5"));

    // Deep nesting: the structures past the bound are shown as written, and
    // the outer ones still evaluate (to "not empty" here).
    wxString deep;
    const int levels = 5000;
    for (int i = 0; i < levels; ++i)
        deep += wxS("[ISEMPTY]");
    deep += wxS("x");
    for (int i = 0; i < levels; ++i)
        deep += wxS("[/ISEMPTY]");
    EXPECT_EQ(Eval(deep), wxS("0"));
    // Just past the bound the innermost opener shows.
    wxString past;
    // The condition uses "<=", which writes one opener more than the allowed depth.
    for (int i = 0; i <= MaxMarkTextDepth; ++i)
        past += wxS("[SUBSTR:1]");
    past += wxString(100, 'x');
    // None of the openers is closed, so each one reaches to the end of the text. The one past the
    // bound stays as literal text in front of the letters, and every level outside it cuts one
    // character from the left, which is what Mid with the depth reproduces.
    EXPECT_EQ(Eval(past), (wxS("[SUBSTR:1]") + wxString(100, 'x')).Mid(MaxMarkTextDepth));

    wxString deepIf;
    for (int i = 0; i < levels; ++i)
        deepIf += wxS("[IF]1[THEN]");
    deepIf += wxS("y");
    // Only the end of the text is fixed here, because openers past the depth bound may appear in
    // front of the final letter.
    EXPECT_TRUE(Eval(deepIf).EndsWith(wxS("y")));

    // Expressions in data or text that do not evaluate are text.
    const char* bad[] = {"((((((", "1/0", "5%0", "abc+1", "-", ".",
                         "()", "1.2.3"};
    // Division or remainder by zero counts as "no number", just like broken syntax. The format
    // then returns its content as written, without filling it up to two digits.
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        const wxString value = wxString::FromUTF8(text);
        EXPECT_EQ(Eval(wxS("[FORMAT2]") + value + wxS("[/FORMAT]")), value);
    }
    // Long rows of unfinished structures are scanned once, not once each:
    // without that these would take minutes.
    const int row = 100000;
    wxString ifs;
    for (int i = 0; i < row; ++i)
        ifs += wxS("[IF]");
    // An opener without a "then" part yields nothing of its own, so the whole row leaves just the
    // final character.
    EXPECT_EQ(Eval(ifs + wxS("!")), wxS("!"));
    const int lists = 20000;
    wxString heights;
    for (int i = 0; i < lists; ++i)
        heights += wxS("[ROWHEIGHTS]");
    // Each unclosed token lists both row heights as "150, 140", which is 8 characters, so 20000 of
    // them make 160000. The length is compared rather than the text, which keeps a failure message
    // short.
    EXPECT_EQ(Eval(heights).length(),
              static_cast<std::size_t>(lists) * wxString(wxS("150, 140")).length());

    const wxString parens = wxString(100000, '(') + wxS("1");
    double number = 0.0;
    // A hundred thousand open brackets with none closed are no number, and the reader has to say
    // so by returning false instead of running out of stack.
    EXPECT_FALSE(ParseNumber(&number, parens));
}

// Reads a whole text as one number or expression. A comma works as the decimal sign, white space
// around the number is ignored, and 10/4 gives 2.5, not a whole number. Anything left over, such
// as a unit after the digits, makes it fail.
TEST_F(MarkTextEvalTest, ParseNumberReadsExpressionsAndDecimalCommas)
{
    struct NumberCase
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2,5", true, 2.5},   {"3+4", true, 7.0},  {" 7 \n", true, 7.0}, {"10/4", true, 2.5},
        {"(1+2)*3", true, 9.0}, {"abc", false, 0.0}, {"", false, 0.0},     {"5mm", false, 0.0},
        {"-", false, 0.0},    {"-2", true, -2.0},
    };
    for (const NumberCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        double value = -1.0;
        EXPECT_EQ(ParseNumber(&value, wxString::FromUTF8(c.text)), c.ok);
        // The value is checked after a success alone; what it holds after a failure is not part of
        // the rule tested here.
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // These counts are what the rounding of lengths rests on. The second names for inches and
    // points have to give the same decimals as the units they belong to.
    EXPECT_EQ(UnitDecimals(UnitMillimetre), 1);
    EXPECT_EQ(UnitDecimals(UnitCentimetre), 2);
    EXPECT_EQ(UnitDecimals(UnitInchShort), 2);
    EXPECT_EQ(UnitDecimals(UnitPointB), 0);
}

// Spans in the template are marked by numbered tokens that match the ids of the formats.
// Evaluation turns them into change points whose id is an offset into the finished text, not into
// the template. In "abcdeXfgh" the red span starts at 4 and covers "eX", so black returns at 6,
// although the X comes out of a condition.
TEST_F(MarkTextEvalTest, SpansOfATextMarkBecomeFormatChangePoints)
{
    // Base: black 10 pt normal; span 1 bold, span 2 red 12 pt.
    Barva black(wxS("Black"), 1.0);
    Barva red(wxS("Red"), 1.0);
    TextAttrArray spans;
    TextAttr bold(1, true);
    bold.SetWeight(FontWeightBold, FontWeightBold);
    spans.Add(bold);
    TextAttr redBig(2, true);
    redBig.hasColour = true;
    redBig.colour = red;
    redBig.colour2 = red;
    redBig.SetSize(12.0, 12.0);
    spans.Add(redBig);

    MarkTextMark mark;
    mark.kind = 256;
    // The mark keeps a pointer to the array, so the array has to live through every evaluation
    // that uses the mark.
    mark.formats = &spans;
    mark.baseFormat = TextAttr(black, Barva(), 0.0, wxS("DejaVu Sans"), FontWeightNormal,
                               FontStyleNormal, 10.0);

    TextItemArray items;
    ParseMarkText(items,
                  wxS("ab[F:1b]cd[F:2sc]e[IF]1[THEN]X[/IF][/F:2sc]f[/F:1b]g[F:2]h[/F:2]"), nullptr);
    TextAttrArray points;
    const wxString text =
        EvaluateMarkTextForSheet(&items, mark, *imposition, -1, 1, &points, false, false, nullptr,
                                 nullptr);
    EXPECT_EQ(text, wxS("abcdeXfgh"));
    // The base, bold at 2, red 12 at 4, back to black 10 at 6, normal at 7,
    // red 12 at 8; the change at the end of the text is dropped.
    ASSERT_EQ(points.GetCount(), 6u);
    EXPECT_EQ(points[0].id, 0);
    // The first point carries the complete base format, while later ones carry what changes: the
    // bold point at 2 has a weight but no colour.
    EXPECT_TRUE(points[0].hasColour && points[0].hasSize && points[0].hasFace);
    EXPECT_EQ(points[1].id, 2);
    EXPECT_TRUE(points[1].hasWeight);
    EXPECT_EQ(points[1].GetWeight(), FontWeightBold);
    EXPECT_FALSE(points[1].hasColour);
    EXPECT_EQ(points[2].id, 4);
    EXPECT_EQ(points[2].GetColour().GetSeparationName(), wxS("Red"));
    EXPECT_DOUBLE_EQ(points[2].GetSize(), 12.0);
    EXPECT_EQ(points[3].id, 6);
    // When the red span ends, colour and size return to the base, but the bold span around it is
    // still open; the weight goes back to normal one character later, at 7.
    EXPECT_EQ(points[3].GetColour().GetSeparationName(), wxS("Black"));
    EXPECT_DOUBLE_EQ(points[3].GetSize(), 10.0);
    EXPECT_EQ(points[4].id, 7);
    EXPECT_EQ(points[4].GetWeight(), FontWeightNormal);
    EXPECT_EQ(points[5].id, 8);
    EXPECT_EQ(points[5].GetColour().GetSeparationName(), wxS("Red"));
    // Evaluation marks spans as open while it passes through them. They must be closed again
    // afterwards, since the same array serves the next evaluation.
    for (const TextAttr& span : spans)
        EXPECT_FALSE(span.IsOpen());

    // Marks of other kinds make no change points.
    mark.kind = 1024;
    TextAttrArray none;
    EvaluateMarkTextForSheet(&items, mark, *imposition, -1, 1, &none, false, false, nullptr,
                             nullptr);
    // One entry comes back for this kind, where the same items gave six before.
    EXPECT_EQ(none.GetCount(), 1u);
}

// The imposition can fill simple values by itself but reaches the structures, such as conditions
// and formats, through services that are installed at run time. Default-constructed services stand
// for none installed. The test evaluates the same text both ways and then checks that the plain
// values agree.
TEST_F(MarkTextEvalTest, TheImpositionEvaluatesThroughTheInstalledSeam)
{
    const wxString text = wxS("[SHEETNR]/[TOTALSHEETS] [IF][ISBACK][THEN]B[ELSE]F[/IF] "
                              "[FORMAT3][SHEETNR][/FORMAT] [PAGETRIM]");
    // Without the marks library the structures stay as written.
    SetMarkValueServices(MarkValueServices());
    // Values inside a structure are filled even when the structure is not evaluated: the sheet
    // number within the format shows as 2, while the format tokens stay around it.
    EXPECT_EQ(EvaluateMarkText(text, *imposition, 2, true, 1),
              wxS("2/2 [IF][ISBACK][THEN]B[ELSE]F[/IF] [FORMAT3]2[/FORMAT] 120.5 x 150 mm"));
    InstallMarksServices();
    EXPECT_EQ(EvaluateMarkText(text, *imposition, 2, true, 1), wxS("2/2 B 002 120.5 x 150 mm"));
    // The values the imposition fills are the same both ways.
    const wxString values = wxS("[SHEETNR] [SHEETNRBACKNEXT] [TOTALSHEETSBACKNEXT] [GROUPNR] "
                                "[TOTALGROUP] [TOTALGROUPCURRENT] [SHEETNRINGROUP] "
                                "[TOTALSHEETINGROUP] [SHEETTRIM] [SHEETTRIMX] [PAGETRIM] "
                                "[IMPONAME]");
    // Evaluated while the services are still installed; the next line removes them, and the second
    // evaluation gives the text to compare with. The services are left empty for the tests that
    // follow.
    const wxString installed = EvaluateMarkText(values, *imposition, 2, true, -1);
    SetMarkValueServices(MarkValueServices());
    EXPECT_EQ(installed, EvaluateMarkText(values, *imposition, 2, true, -1));
}

// The colours are added in a mixed order, so the expected order comes from the evaluation: process
// colours first, in the order cyan, magenta, black, and then the spot colours by name, Gold before
// Zinc.
TEST_F(MarkTextEvalTest, ColourTokensNameTheColoursOfTheSideInOrder)
{
    Barvy shared;
    for (const char* name : {"Zinc", "Black", "Gold", "Cyan", "Magenta"})
        shared.AddOrUpdate(Barva(wxString(name), 1.0), true, true);
    // A registration colour that shares the name Black must not make the name appear a second
    // time.
    Barva registration(wxS("Black"), 1.0);
    registration.SetRegistration();
    shared.AddOrUpdate(registration, true, true);
    SetSharedColourList(shared);

    EXPECT_EQ(Eval(wxS("[CMYKCOLORS]")), wxS("CyanMagentaBlack"));
    EXPECT_EQ(Eval(wxS("[ONLYSPOT]")), wxS("GoldZinc"));
    EXPECT_EQ(Eval(wxS("[CMYKSPOTCOLORS]")), wxS("CyanMagentaBlackGoldZinc"));

    // The job's definition of a separation is the one drawn.
    CustomMarkServices services;
    // Stands in for a job that defines Gold its own way and knows no other colour. Returning false
    // leaves a colour as the shared list has it.
    services.matchJobColour = [](Montaz*, const Barva& colour, Barva& out) {
        if (colour.GetSeparationName() != wxS("Gold"))
            return false;
        out = Barva(wxS("Gold"), 0.0, 0.25, 1.0, 0.0, 1.0);
        return true;
    };
    SetCustomMarkServices(services);
    std::vector<Barva> colours;
    GetSheetColours(colours, *imposition, 1, false, 3, false);
    // The services are reset before the fatal check below, so a failure there cannot leave this
    // function installed for other tests.
    SetCustomMarkServices(CustomMarkServices());
    ASSERT_EQ(colours.size(), 2u);
    // The magenta part of 0.25 comes from the job's definition, which shows that it replaced the
    // colour of the same name in the shared list.
    EXPECT_DOUBLE_EQ(colours[0].m, 0.25);
    EXPECT_EQ(colours[1].GetSeparationName(), wxS("Zinc"));

    // In a text mark each name is drawn in its colour, and the text after
    // the names in the mark's colour again.
    MarkTextMark mark;
    mark.kind = 256;
    mark.baseFormat = TextAttr(Barva(wxS("Black"), 1.0), Barva(), 0.0, wxS("DejaVu Sans"),
                               FontWeightNormal, FontStyleNormal, 10.0);
    TextItemArray items;
    ParseMarkText(items, wxS("Inks: [ONLYSPOT]."), nullptr);
    TextAttrArray points;
    EXPECT_EQ(EvaluateMarkTextForSheet(&items, mark, *imposition, -1, 1, &points, false, false,
                                       nullptr, nullptr),
              wxS("Inks: GoldZinc."));
    ASSERT_EQ(points.GetCount(), 4u);
    // "Inks: " takes 6 characters, Gold then runs from 6 to 10 and Zinc from 10 to 14, where the
    // full stop returns to black.
    const int offsets[] = {0, 6, 10, 14};
    const char* names[] = {"Black", "Gold", "Zinc", "Black"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].id, offsets[i]);
        EXPECT_EQ(points[i].GetColour().GetSeparationName(), wxString(names[i]));
    }
    // The shared list belongs to the program, not to the fixture, so it is emptied again here.
    SetSharedColourList(Barvy());
}

// A date token with a format of its own uses that format. One without asks the installed source,
// and when there is no source it falls back to the locale's date and time.
TEST_F(MarkTextEvalTest, DatesWithoutAFormatTakeThePreferredOne)
{
    SetInfoDateFormatSource([](const Montaz*) { return wxString(wxS("%Y-%m-%d")); });
    EXPECT_EQ(Eval(wxS("[DATE]")), wxS("2026-12-13"));
    EXPECT_EQ(Eval(wxS("[DATE%H]")), wxS("23"));
    SetInfoDateFormatSource(nullptr);
    // Without a preferred format: the locale's date and time, as the
    // preferences' preview shows them.
    EXPECT_EQ(Eval(wxS("[DATE]")), now.Format(wxS("%x, %X")));
}


// The preferred format of "[DATE]" goes through the program's one date
// formatter, the preferences' preview's: the same rules for unsupported
// conversions, a trailing "%", a language code and the default form.
TEST_F(MarkTextEvalTest, ThePreferredDateFormatFollowsTheFormattersRules)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // An unsupported conversion and a percent sign at the end are written as they stand, and a
    // language code in front changes the language of the names. An empty format, or a percent sign
    // before a character outside ASCII, gives the default form for the whole text.
    const Case cases[] = {
        {"%q %Y", "%q 2026"},
        {"100%", "100%"},
        {"DE:%B", "Dezember"},
        {"%\xc3\xa9 %Y", "12/13/26, 23:05:09"},
        {"", "12/13/26, 23:05:09"},
    };
    // Static, so that the lambda can read it without a capture. The loop changes it before each
    // evaluation.
    static wxString preferred;
    SetInfoDateFormatSource([](const Montaz*) { return preferred; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        preferred = wxString::FromUTF8(c.format);
        EXPECT_EQ(Eval(wxS("[DATE]")), wxString::FromUTF8(c.expected));
        // The formatter is also called directly with the same format, which ties the mark's text
        // to what the preview shows.
        EXPECT_EQ(FormatDateTime(now, preferred), wxString::FromUTF8(c.expected)) << "the preview";
    }
    SetInfoDateFormatSource(nullptr);
}

// The toolkit's date formatting stops the program with an assertion when
// the text does not fit its buffer of 4096 characters, or comes out empty.
// A date text is bounded instead: beyond the bound it is empty.
TEST_F(MarkTextEvalTest, DateTextsAreBoundedAndNeverStopTheProgram)
{
    // Has to exist before the first date is formatted, so that the count checked at the end covers
    // every call in this test.
    AssertionCounter assertions;
    struct Case
    {
        const char* name;
        wxString format;
        wxString expected;
    };
    // A text without conversions comes out as long as its format, so this one lands exactly on the
    // limit and one more character goes past it.
    const wxString atBound(wxT('x'), MaxDateTextLength);
    const Case cases[] = {
        {"plain", wxS("%d.%m.%Y %H:%M:%S"), wxS("13.12.2026 23:05:09")},
        {"the toolkit's milliseconds are no conversion", wxS("%S.%l"), wxS("09.%l")},
        {"a percent sign before l", wxS("%%l"), wxS("%l")},
        {"text at the bound", atBound, atBound},
        {"text past the bound", atBound + wxS("x"), wxString()},
        {"names past the bound", [] {
             // The limit is on the finished text, not on the format. This format has 1400
             // characters, but 700 times the six letters of "Sunday" would make 4200.
             wxString f;
             for (int i = 0; i < 700; ++i)
                 f += wxS("%A");
             return f;
         }(),
         wxString()},
        // A field width is no conversion of the formatter's: written as it
        // stands, it never reaches the C library.
        {"a field width", wxS("%5000Y"), wxS("%5000Y")},
        {"German has no AM and PM", wxS("DE:%p"), wxString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(now, c.format), c.expected);
    }
    // The same rule seen through a mark: the width is written out as it stands, whereas a plain
    // year in the next line is converted.
    EXPECT_EQ(Eval(wxS("[DATE%5000Y]")), wxS("%5000Y"));
    EXPECT_EQ(Eval(wxS("<[DATE%Y]>")), wxS("<2026>"));
    EXPECT_EQ(assertions.Seen(), 0);
}

// The token for the output name asks the document's controller for a title. The fixture's document
// has no controller, so the test builds a small one, a document that uses it and an imposition on
// top.
TEST_F(MarkTextEvalTest, TheOutputFileNameComesFromTheController)
{
    struct Controller : DocumentController
    {
        wxWindow* GetMainWindow() const override { return nullptr; }
        int PushUndo(const wxString&, bool) override { return 0; }
        void RefreshViews(bool, bool, bool, bool, bool) override {}
        void NotifyDataChanged(bool) override {}
        void UpdateToolbars(int) override {}
        wxString GetUndoText(int) const override { return wxString(); }
        void GetDocumentTitle(wxString& out, bool, int variant, bool withoutMark) const override
        {
            // The path is returned for one combination of arguments alone, and a different title
            // for the others. The expected text therefore also proves which kind of title the
            // evaluation asks for.
            out = variant == 1 && withoutMark ? wxS("/jobs/Spring") : wxS("Spring.vlx*");
        }
        void GetPathOfKind(wxString&, int) const override {}
        void CancelPendingMarkEdit() override {}
    } controller;
    struct TitledDocument : DataProstredi
    {
        explicit TitledDocument(DocumentController* services)
            : DataProstredi(UnitMillimetre, UnitPoint, nullptr, services)
        {
        }
    } titled(&controller);
    // This imposition belongs to the titled document; the one from the fixture would not reach the
    // controller.
    Montaz m(&titled, 2, 0, nullptr);
    TextItemArray items;
    ParseMarkText(items, wxS("<[OUTPUTFILENAME]>"), nullptr);
    MarkTextMark mark;
    EXPECT_EQ(EvaluateMarkTextForSheet(&items, mark, m, -1, 1, nullptr, false, false, nullptr,
                                       nullptr),
              wxS("</jobs/Spring>"));
    // A worker's copy of the document does not ask the controller.
    titled.detached = true;
    // The controller is still attached at this point, so the empty name results from the detached
    // flag and not from a missing controller.
    EXPECT_EQ(EvaluateMarkTextForSheet(&items, mark, m, -1, 1, nullptr, false, false, nullptr,
                                       nullptr),
              wxS("<>"));
}

TEST_F(MarkTextEvalTest, ANullTokenListIsEmpty)
{
    MarkTextMark mark;
    // Both flags start as true, so the checks fail unless the call writes them even when there is
    // nothing to evaluate.
    bool some = true;
    bool all = true;
    EXPECT_EQ(EvaluateMarkTextForSheet(nullptr, mark, *imposition, -1, 1, nullptr, false, false,
                                       &some, &all),
              wxString());
    EXPECT_FALSE(some);
    EXPECT_FALSE(all);
}

// A custom mark brings its own record table, frame, spans and colours, so the caller passes the
// mark itself rather than filling a MarkTextMark by hand. The options still supply the data file
// that the record number refers to.
TEST_F(MarkTextEvalTest, ACustomMarkGivesItsRecordFrameSpansAndColours)
{
    CustomMark mark(CustomMark::KindText);
    mark.text = wxS("[FIELD1] [WIDTH] [F:1b]x[/F:1b]");
    mark.positions.SetOnPositions(true);
    // The fill colour becomes the colour of the base format, which the first change point shows
    // below.
    mark.fillColour = Barva(wxS("Gold"), 1.0);
    mark.lineWidth = 0.0;
    // Bob on position 2 of the front of sheet 1, nobody on its back.
    mark.recordTable.SetValue(1, 1, 2, false);
    TextAttr bold(1, true);
    bold.SetWeight(FontWeightBold, FontWeightBold);
    mark.formats.Add(bold);

    MarkTextOptions options;
    options.data = &data;
    TextAttrArray points;
    bool some = true;
    bool all = true;
    EXPECT_EQ(EvaluateCustomMarkText(mark, *imposition, 2, 1, &points, false, false, &some, &all,
                                     options),
              wxS("Bob 90.3 x"));
    EXPECT_FALSE(some);
    EXPECT_FALSE(all);
    // The base and the start of bold make two points. The bold span reaches the end of the text,
    // so its end adds none.
    ASSERT_EQ(points.GetCount(), 2u);
    EXPECT_EQ(points[0].GetColour().GetSeparationName(), wxS("Gold"));
    EXPECT_EQ(points[0].GetFaceName(), mark.GetFontName());
    EXPECT_DOUBLE_EQ(points[0].GetOutlineWidth(), 0.0);
    // "Bob 90.3 " is 9 characters long, which puts the bold letter at offset 9.
    EXPECT_EQ(points[1].id, 9);
    EXPECT_EQ(points[1].GetWeight(), FontWeightBold);

    // The same mark and position on the back have no record in the table, so the name is empty and
    // both flags turn true, while the width still comes from the position.
    EXPECT_EQ(EvaluateCustomMarkText(mark, *imposition, 2, 1, nullptr, false, true, &some, &all,
                                     options),
              wxS(" 90.3 x"));
    EXPECT_TRUE(some);
    EXPECT_TRUE(all);
}
