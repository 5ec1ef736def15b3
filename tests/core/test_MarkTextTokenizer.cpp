/*
 * Tests how ParseMarkText() cuts a mark text into items, each a plain run of kind 0 or one bracket
 * token with its number. The table-driven tests pass a text and its expected items through
 * RunCases() to ExpectItems(). Closing tokens count only while a matching structure is open, and
 * what forms no token falls back into the plain run around it. Further tests cover the field and
 * span flags, reuse of an item array, and the helpers that write and recognise single tokens.
 * Random and very long texts then check that no character is lost and that the time stays near
 * linear.
 */
#include "MarkTextTokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// The tables below fill the members by position, so their order must stay kind, text, value,
// argument; swapping two of the same type would still compile.
struct Item
{
    int kind;
    std::string text;
    int value;
    // Parameter text, such as dd.MM.yyyy for [DATEdd.MM.yyyy]. Numbered fields and spans leave it
    // empty, but a format pattern is kept even when it is all digits: [FORMAT000] gives 000 with
    // value -1.
    std::string argument;
};

Item Plain(const std::string& text)
{
    return {0, text, 0, ""};
}

// A token found by its whole text carries 1; a token with a parameter in its
// brackets carries -1 unless the parameter is a number.
Item Exact(int kind, const std::string& text)
{
    return {kind, text, 1, ""};
}

std::string Show(const TextItemArray& items)
{
    std::string out;
    for (const TextItem& item : items)
        out += "{" + std::to_string(item.kind) + " '" + item.text.ToStdString() + "' " +
               std::to_string(item.value) + " '" + item.argument.ToStdString() + "'} ";
    return out;
}

// Compares item by item. The count is asserted first because a mismatch must end the function
// before the loop indexes past the shorter list. Being an ASSERT in a helper, it leaves only this
// function, not the calling test.
void ExpectItems(const TextItemArray& items, const std::vector<Item>& expected,
                 const std::string& source)
{
    SCOPED_TRACE("text: " + source + "  got: " + Show(items));
    ASSERT_EQ(items.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(items[i].kind, expected[i].kind) << "item " << i;
        EXPECT_EQ(items[i].text, wxString(expected[i].text)) << "item " << i;
        EXPECT_EQ(items[i].value, expected[i].value) << "item " << i;
        EXPECT_EQ(items[i].argument, wxString(expected[i].argument)) << "item " << i;
    }
}

struct Case
{
    std::string text;
    std::vector<Item> items;
};

// Runs each case on a fresh array, so no case sees items of an earlier one; reuse is tested
// separately. The field flag is passed but not checked here.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        TextItemArray items;
        bool hasField = false;
        ParseMarkText(items, wxString(c.text), &hasField);
        ExpectItems(items, c.items, c.text);
    }
}

TEST(MarkTextTokenizerTest, PlainRunsAndValueTokens)
{
    RunCases({
        {"", {}},
        {"no tokens here", {Plain("no tokens here")}},
        {"Sheet [SHEETNR] of [TOTALSHEETS]",
         {Plain("Sheet "), Exact(6, "[SHEETNR]"), Plain(" of "), Exact(18, "[TOTALSHEETS]")}},
        {"[SIDE][UNIT]", {Exact(5, "[SIDE]"), Exact(78, "[UNIT]")}},
        // Token texts are case-sensitive.
        {"[sheetnr] [Side]", {Plain("[sheetnr] [Side]")}},
        // Brackets that form no token stay in the plain run, character for
        // character; the language has no escapes.
        {"[[SHEETNR]]", {Plain("["), Exact(6, "[SHEETNR]"), Plain("]")}},
        {"a[]b[x]c", {Plain("a[]b[x]c")}},
        {"[A[SIDE]", {Plain("[A"), Exact(5, "[SIDE]")}},
        {"]x[", {Plain("]x[")}},
        {"ab [IMPONAME", {Plain("ab [IMPONAME")}},
        // Closers of column and row lists stand on their own.
        {"[COLWIDTHS], [ENDCOLWIDTHS][/ROWHEIGHTS]",
         {Exact(74, "[COLWIDTHS]"), Plain(", "), Exact(75, "[ENDCOLWIDTHS]"),
          Exact(77, "[/ROWHEIGHTS]")}},
    });
}

// Sets each value token between "<" and ">" and expects three items, which shows that the token
// takes exactly its own characters. The two hide tokens appear here without a number and so carry
// 1.
TEST(MarkTextTokenizerTest, EveryValueTokenStandsAlone)
{
    const std::vector<std::pair<int, std::string>> values = {
        {1, "[CMYKCOLORS]"},
        {2, "[CMYKSPOTCOLORS]"},
        {3, "[ONLYSPOT]"},
        {4, "[OUTPUTFILENAME]"},
        {5, "[SIDE]"},
        {6, "[SHEETNR]"},
        {7, "[GROUPNR]"},
        {8, "[INPUTFILENAME]"},
        {9, "[PAGENR]"},
        {11, "[IMPONAME]"},
        {12, "[SHEETTRIM]"},
        {13, "[PAGETRIM]"},
        {14, "[SHEETTRIMX]"},
        {15, "[SHEETNRRESET]"},
        {16, "[GROUPNRRESET]"},
        {17, "[PAGENRINPDF]"},
        {18, "[TOTALSHEETS]"},
        {19, "[TOTALPAGESINPDF]"},
        {20, "[PAGENRINPAGES]"},
        {21, "[TOTALPAGES]"},
        {22, "[SHEETNRBACKNEXT]"},
        {23, "[SHEETNRBACKNEXTRESET]"},
        {24, "[TOTALSHEETSBACKNEXT]"},
        {25, "[FIRSTINPUTNAME]"},
        {26, "[INPUTFILENAMEX]"},
        {27, "[FIRSTINPUTNAMEX]"},
        {28, "[TOTALGROUPCURRENT]"},
        {29, "[SHEETNRINGROUP]"},
        {30, "[TOTALSHEETINGROUP]"},
        {42, "[WIDTH]"},
        {43, "[HEIGHT]"},
        {44, "[SHEETWIDTH]"},
        {45, "[SHEETHEIGHT]"},
        {46, "[WIDTHX]"},
        {47, "[HEIGHTX]"},
        {48, "[SHEETWIDTHX]"},
        {49, "[SHEETHEIGHTX]"},
        {50, "[TOTALPOS]"},
        {51, "[TOTALROWS]"},
        {52, "[TOTALCOLS]"},
        {53, "[TOTALGROUP]"},
        {58, "[ISFRONT]"},
        {59, "[ISBACK]"},
        {62, "[MARGINLEFT]"},
        {63, "[MARGINRIGHT]"},
        {64, "[MARGINTOP]"},
        {65, "[MARGINBOTTOM]"},
        {66, "[TRIMWIDTH]"},
        {67, "[TRIMHEIGHT]"},
        {68, "[MARGINLEFTX]"},
        {69, "[MARGINRIGHTX]"},
        {70, "[MARGINTOPX]"},
        {71, "[MARGINBOTTOMX]"},
        {72, "[TRIMWIDTHX]"},
        {73, "[TRIMHEIGHTX]"},
        {74, "[COLWIDTHS]"},
        {76, "[ROWHEIGHTS]"},
        {78, "[UNIT]"},
        {10, "[DATE]"},
        {81, "[HIDEIFEMPTY->]"},
        {82, "[<-HIDEIFEMPTY]"},
    };
    std::vector<Case> cases;
    for (const auto& [kind, text] : values)
        cases.push_back({"<" + text + ">", {Plain("<"), Exact(kind, text), Plain(">")}});
    RunCases(cases);
}

// In these forms a numeric parameter goes into value and leaves the argument empty; other
// parameters give value -1 and the text as argument. A parameter that breaks the token's rule
// leaves the bracket plain.
TEST(MarkTextTokenizerTest, ParameterTokens)
{
    // Field and hide numbers start at 1, so 0 gives no token, and a span number takes no leading
    // zero: [F:3bi] is span 3 while [F:03bi] is text. A field name keeps its colon in the
    // argument. The closer [/F:3] alone is text since no span is open, but after [F:1] even [/F:2]
    // is a token.
    RunCases({
        {"[DATEdd.MM.yyyy]", {{10, "[DATEdd.MM.yyyy]", -1, "dd.MM.yyyy"}}},
        {"[FIELD12]", {{80, "[FIELD12]", 12, ""}}},
        {"[FIELD:Town name]", {{80, "[FIELD:Town name]", -1, ":Town name"}}},
        {"[FIELD:a[b]", {{80, "[FIELD:a[b]", -1, ":a[b"}}},
        {"[FIELD0] [FIELD:] [FIELD] [FIELD-1] [FIELDx] [Field1]",
         {Plain("[FIELD0] [FIELD:] [FIELD] [FIELD-1] [FIELDx] [Field1]")}},
        {"[FIELD[FIELD3]", {Plain("[FIELD"), {80, "[FIELD3]", 3, ""}}},
        {"[HIDEIFEMPTY2->]x[<-HIDEIFEMPTY3]",
         {{81, "[HIDEIFEMPTY2->]", 2, ""}, Plain("x"), {82, "[<-HIDEIFEMPTY3]", 3, ""}}},
        {"[HIDEIFEMPTY0->][HIDEIFEMPTY2][<-HIDEIFEMPTY0][<-HIDEIFEMPTYx]",
         {Plain("[HIDEIFEMPTY0->][HIDEIFEMPTY2][<-HIDEIFEMPTY0][<-HIDEIFEMPTYx]")}},
        {"[F:3bi]x[/F:3]", {{54, "[F:3bi]", 3, ""}, Plain("x"), {55, "[/F:3]", 3, ""}}},
        // Spans match by membership, not by id.
        {"[F:1][/F:2]", {{54, "[F:1]", 1, ""}, {55, "[/F:2]", 2, ""}}},
        {"[F:03bi]x", {Plain("[F:03bi]x")}},
        {"[/F:3]", {Plain("[/F:3]")}},
        {"[F:3x][F:]", {Plain("[F:3x][F:]")}},
    });
}

// Some openers come in two forms. The bracket form [FORMAT000] is closed by a token of its own,
// [/FORMAT]. The parenthesis form [FORMAT000( has kind 85 instead of 31 and is closed by ")]",
// which takes the same closing kind, 32, but value -1.
TEST(MarkTextTokenizerTest, StructuresOpenAndClose)
{
    // A ")]" closes the innermost open parenthesis form: in "[ISEMPTY([FORMAT0([FIELD1])])]" the
    // first gives 32 for the format and the second 61 for [ISEMPTY(. Separators such as [THEN] and
    // [CASE] count only while their structure is open, so a [THEN] before the first [IF] is text.
    // [/IF] and [ENDIF] are two spellings of kind 36.
    RunCases({
        {"[FORMAT000]x[/FORMAT]",
         {{31, "[FORMAT000]", -1, "000"}, Plain("x"), Exact(32, "[/FORMAT]")}},
        {"[FORMAT000([FIELD1])]",
         {{85, "[FORMAT000(", -1, "000"}, {80, "[FIELD1]", 1, ""}, {32, ")]", -1, ""}}},
        {"[IF]a[THEN]b[ELSE]c[ENDIF]",
         {Exact(33, "[IF]"), Plain("a"), Exact(34, "[THEN]"), Plain("b"), Exact(35, "[ELSE]"),
          Plain("c"), Exact(36, "[ENDIF]")}},
        {"[ISEMPTY]x[ENDISEMPTY]", {Exact(60, "[ISEMPTY]"), Plain("x"), Exact(61, "[ENDISEMPTY]")}},
        {"[THEN]x[IF]y[THEN]",
         {Plain("[THEN]x"), Exact(33, "[IF]"), Plain("y"), Exact(34, "[THEN]")}},
        {"[/IF][ELSE][CASE][/CASE][DEFAULT][/SWITCH][/FORMAT][/SUBSTR][/ISEMPTY]",
         {Plain("[/IF][ELSE][CASE][/CASE][DEFAULT][/SWITCH][/FORMAT][/SUBSTR][/ISEMPTY]")}},
        // A closer ends one open structure; the next one is plain again.
        {"[IF]a[/IF][/IF]", {Exact(33, "[IF]"), Plain("a"), Exact(36, "[/IF]"), Plain("[/IF]")}},
        // Membership, not nesting: a switch opened inside a condition
        // outlives the condition's end.
        {"[IF][SWITCH][/IF][CASE]",
         {Exact(33, "[IF]"), Exact(37, "[SWITCH]"), Exact(36, "[/IF]"), Exact(38, "[CASE]")}},
        {"[SWITCH][FIELD1][CASE]a[/CASE]A[DEFAULT]B[ENDSWITCH]",
         {Exact(37, "[SWITCH]"),
          {80, "[FIELD1]", 1, ""},
          Exact(38, "[CASE]"),
          Plain("a"),
          Exact(39, "[/CASE]"),
          Plain("A"),
          Exact(40, "[DEFAULT]"),
          Plain("B"),
          Exact(41, "[ENDSWITCH]")}},
        {"[SUBSTR:1,3]abc[ENDSUBSTR]",
         {{56, "[SUBSTR:1,3]", -1, "1,3"}, Plain("abc"), Exact(57, "[ENDSUBSTR]")}},
        {"[SUBSTR:2([FIELD:a])]",
         {{86, "[SUBSTR:2(", -1, "2"}, {80, "[FIELD:a]", -1, ":a"}, {57, ")]", -1, ""}}},
        {"[FORMAT(x)]", {{85, "[FORMAT(", -1, ""}, Plain("x"), {32, ")]", -1, ""}}},
        // Blanks may stand between ")" and "]"; a ")" followed by anything
        // else is text.
        {"[ISEMPTY(a) b)  ]", {Exact(79, "[ISEMPTY("), Plain("a) b"), {61, ")  ]", -1, ""}}},
        {"[ISEMPTY([FORMAT0([FIELD1])])]",
         {Exact(79, "[ISEMPTY("),
          {85, "[FORMAT0(", -1, "0"},
          {80, "[FIELD1]", 1, ""},
          {32, ")]", -1, ""},
          {61, ")]", -1, ""}}},
        // A ")]" inside a token is part of it; the form closes at the next.
        {"[ISEMPTY([FIELD:a)]b])]",
         {Exact(79, "[ISEMPTY("), {80, "[FIELD:a)]", -1, ":a)"}, Plain("b]"), {61, ")]", -1, ""}}},
        {"a)]", {Plain("a)]")}},
        // Openers never closed stay open to the end.
        {"[IF]x[THEN]", {Exact(33, "[IF]"), Plain("x"), Exact(34, "[THEN]")}},
        {"[ISEMPTY(x", {Plain("[ISEMPTY(x")}},
    });
}

// Parameter forms whose bracket is never closed used to take the text's last
// character for their "]": "[DATEab" became a date token that dropped the
// "b", and "[FORMAT" at the end read before its own start.
TEST(MarkTextTokenizerTest, BracketWithoutCloseIsPlainText)
{
    // An opener needs a "]" somewhere later in the text, even in the parenthesis forms. Without
    // one it joins the plain text before it, as in "x[FORMAT", which stays one item.
    RunCases({
        {"x[FORMAT", {Plain("x[FORMAT")}},
        {"[DATEab", {Plain("[DATEab")}},
        {"[DATE", {Plain("[DATE")}},
        {"[SUBSTR:", {Plain("[SUBSTR:")}},
        {"[FIELD", {Plain("[FIELD")}},
        {"[FIELD1", {Plain("[FIELD1")}},
        {"[<-HIDEIFEMPTY", {Plain("[<-HIDEIFEMPTY")}},
        {"[FORMAT0(", {Plain("[FORMAT0(")}},
        {"[SUBSTR:1(x", {Plain("[SUBSTR:1(x")}},
        {"[SIDE][DATE", {Exact(5, "[SIDE]"), Plain("[DATE")}},
    });
}

// hasField reports tokens of kind 80 and hasFormatTags reports span tokens; text that only looks
// like one, such as [FIELD0] or a lone [/F:1], sets neither.
TEST(MarkTextTokenizerTest, FlagsReportFieldsAndSpans)
{
    struct FlagCase
    {
        std::string text;
        bool hasField;
        bool hasFormatTags;
    };
    const std::vector<FlagCase> cases = {
        {"plain", false, false},       {"[FIELD2]", true, false},
        {"x [FIELD:n]", true, false},  {"[FIELD0] [FIELD:]", false, false},
        {"[F:1]a[/F:1]", false, true}, {"[/F:1]", false, false},
        {"[F:2][FIELD1]", true, true},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextItemArray items;
        bool hasField = true; // cleared by every run
        bool hasFormatTags = false;
        ParseMarkText(items, wxString(c.text), &hasField, &hasFormatTags);
        EXPECT_EQ(hasField, c.hasField);
        EXPECT_EQ(hasFormatTags, c.hasFormatTags);
    }
    // The span flag is the caller's to clear.
    TextItemArray items;
    bool hasFormatTags = true;
    ParseMarkText(items, wxS("plain"), nullptr, &hasFormatTags);
    EXPECT_TRUE(hasFormatTags);
}

TEST(MarkTextTokenizerTest, ReparseWritesOverOldItems)
{
    TextItemArray items;
    bool hasField = false;
    // The eight items include the arguments "x" at 0 and ":n" at 2. The next text puts [SIDE] and
    // [FIELD4] in those places, and both must come out with empty arguments.
    ParseMarkText(items, wxS("[DATEx]a[FIELD:n]b[F:1]q[/F:1]z"), &hasField);
    ASSERT_EQ(items.GetCount(), 8u);

    // Parameters of the old items must not survive in the reused ones.
    ParseMarkText(items, wxS("[SIDE]t[FIELD4]"), &hasField);
    ExpectItems(items, {Exact(5, "[SIDE]"), Plain("t"), {80, "[FIELD4]", 4, ""}}, "reparse");

    ParseMarkText(items, wxS("x[FIELD:name]x[SIDE]y[SIDE]z"), &hasField);
    ExpectItems(items,
                {Plain("x"),
                 {80, "[FIELD:name]", -1, ":name"},
                 Plain("x"),
                 Exact(5, "[SIDE]"),
                 Plain("y"),
                 Exact(5, "[SIDE]"),
                 Plain("z")},
                "longer again");

    ParseMarkText(items, wxString(), &hasField);
    EXPECT_EQ(items.GetCount(), 0u);
}

TEST(MarkTextTokenizerTest, SpanItemsAnswerTheirTags)
{
    TextItemArray items;
    bool hasField = false;
    ParseMarkText(items, wxS("[F:3b]x[/F:7]"), &hasField);
    ASSERT_EQ(items.GetCount(), 3u);

    int id = 0;
    bool isStart = false;
    EXPECT_TRUE(items[0].IsFormatStart(&id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(items[0].IsFormatEnd(&id));
    EXPECT_TRUE(items[2].GetFormatTag(&isStart, &id));
    EXPECT_FALSE(isStart);
    EXPECT_EQ(id, 7);
    id = -5;
    EXPECT_FALSE(items[1].GetFormatTag(&isStart, &id));
    EXPECT_FALSE(items[1].IsFormatStart(&id));
    EXPECT_EQ(id, -5);
}

// ParseFormatTag() judges one complete tag on its own, so [/F:12cOs] is valid without an open
// span, unlike in ParseMarkText().
TEST(MarkTextTokenizerTest, FormatTagTexts)
{
    struct TagCase
    {
        std::string text;
        bool valid;
        bool isStart;
        int id;
    };
    // After the number only certain letters are accepted, in either case, and the closing bracket
    // must be the last character. The long number exceeds a 32-bit int and is refused instead of
    // being cut down.
    const std::vector<TagCase> cases = {
        {"[F:3]", true, true, 3},
        {"[/F:12cOs]", true, false, 12},
        {"[F:105FBISCOfbisco]", true, true, 105},
        {"[F:0]", false, false, 0},
        {"[F:03]", false, false, 0},
        {"[F:]", false, false, 0},
        {"[F:b3]", false, false, 0},
        {"[F:3x]", false, false, 0},
        {"[F:3", false, false, 0},
        {"[F:3]]", false, false, 0},
        {"[F:3] ", false, false, 0},
        {"[G:3]", false, false, 0},
        {"[F:99999999999]", false, false, 0},
    };
    for (const TagCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        bool isStart = false;
        int id = 0;
        EXPECT_EQ(ParseFormatTag(wxString(c.text), &isStart, &id), c.valid);
        EXPECT_EQ(isStart, c.isStart);
        EXPECT_EQ(id, c.id);
    }
}

TEST(MarkTextTokenizerTest, FieldTokensWrittenAndFound)
{
    EXPECT_EQ(MakeFieldToken(3), wxS("[FIELD3]"));
    EXPECT_EQ(MakeNamedFieldToken(wxS("Town")), wxS("[FIELD:Town]"));

    // What is written reads back as the same field.
    TextItemArray items;
    bool hasField = false;
    // The two tokens stand side by side with no text between, so the result must be exactly two
    // items, one with 27 as its value and one with the name, colon included, as its argument.
    ParseMarkText(items, MakeFieldToken(27) + MakeNamedFieldToken(wxS("Post code")), &hasField);
    ExpectItems(items, {{80, "[FIELD27]", 27, ""}, {80, "[FIELD:Post code]", -1, ":Post code"}},
                "written fields");

    // ContainsFieldToken() is wider than the parser: it accepts zero and negative numbers, which
    // ParseMarkText() leaves as text. Both refuse the empty name in [FIELD:] and a bracket that is
    // not closed.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"[FIELD1]", true},
        {"x[FIELD0]", true}, // any number counts here
        {"[FIELD-2]", true},
        {"[FIELD:]", false},
        {"[FIELD:a]", true},
        {"[FIELD:a", false},
        {"[FIELD1", false},
        {"[FIELDx]", false},
        {"[FIELD]", false},
        {"[FIELDx] [FIELD2]", true},
        {"[FIELD[FIELD3]", true},
        {"[field1]", false},
        {"[SHEETNR]", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ContainsFieldToken(wxString(text)), expected) << text;
}

TEST(MarkTextTokenizerTest, TableFeedsTheCoreTokenTexts)
{
    InitTextTokens();
    EXPECT_EQ(MarkTextToken(6), wxS("[SHEETNR]"));
    // Token 80 has a variable part, so its stored text is only the leading "[FIELD"; numbers
    // without a token text, such as 0 and 83, give an empty string.
    EXPECT_EQ(MarkTextToken(80), wxS("[FIELD"));
    EXPECT_EQ(MarkTextToken(0), wxString());
    EXPECT_EQ(MarkTextToken(83), wxString());
    EXPECT_EQ(FormatSpanTag(true, 4), wxS("[F:4]"));

    const MarkTextTokenTable& table = GetMarkTextTokenTable();
    // Two spellings can share a number: [ENDROWHEIGHTS] gives the same 77 that [/ROWHEIGHTS] gives
    // in the parser. A result of 0 means that the text is not in the map.
    EXPECT_EQ(table.Find(wxS("[ENDROWHEIGHTS]")), 77);
    EXPECT_EQ(table.Find(wxS("[ISEMPTY(")), 79);
    // Parameter tokens are found by their leading text, not in the map.
    for (const char* prefix : {"[DATE", "[FORMAT", "[F:", "[/F:", "[SUBSTR:", "[FIELD",
                               "[HIDEIFEMPTY", "[<-HIDEIFEMPTY"})
        EXPECT_EQ(table.Find(wxString(prefix)), 0) << prefix;
}

// Whatever the text, the items give it back character for character: no
// item is empty, plain runs never stand side by side, and every kind is a
// plain run or a token number.
TEST(MarkTextTokenizerTest, ItemsRebuildAnyText)
{
    // Whole tokens are mixed with fragments that become tokens only in the right sequence:
    // "[FIELD", "1", "]" makes a field, while "[FIELD", "0", "]" stays text.
    const std::vector<std::string> pieces = {
        "[",
        "]",
        "(",
        ")",
        ")]",
        ") ]",
        " ",
        "x",
        "[IF]",
        "[THEN]",
        "[ELSE]",
        "[/IF]",
        "[SWITCH]",
        "[CASE]",
        "[/CASE]",
        "[/SWITCH]",
        "[FORMAT",
        "[SUBSTR:",
        "[ISEMPTY(",
        "[ISEMPTY]",
        "[/ISEMPTY]",
        "[FIELD",
        "1",
        "0",
        ":",
        "[F:",
        "[/F:",
        "[F:2]",
        "[/F:1b]",
        "b",
        "[DATE",
        "->]",
        "[HIDEIFEMPTY",
        "[<-HIDEIFEMPTY",
        "[SIDE]",
        "[/FORMAT]",
    };
    // The seed is fixed, so a failure comes back on the same standard library. Elsewhere the
    // distributions may draw other texts, since the standard does not fix their algorithm.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> size(0, 40);
    // Kept across rounds, so each parse also writes over the items of the text before.
    TextItemArray items;
    std::set<int> kindsSeen;
    for (int round = 0; round < 20000; ++round)
    {
        std::string source;
        for (int i = size(random); i > 0; --i)
            source += pieces[pick(random)];
        bool hasField = false;
        ParseMarkText(items, wxString(source), &hasField);

        SCOPED_TRACE(source);
        wxString rebuilt;
        bool fieldSeen = false;
        for (std::size_t i = 0; i < items.GetCount(); ++i)
        {
            const TextItem& item = items[i];
            ASSERT_FALSE(item.text.empty());
            // Kinds 83 and 84 are left out: 1 to 82 and the parenthesis openers 85 and 86 are the
            // token numbers an item may carry.
            ASSERT_TRUE(item.kind == 0 || (item.kind >= 1 && item.kind <= 82) || item.kind == 85 ||
                        item.kind == 86);
            ASSERT_FALSE(i > 0 && item.kind == 0 && items[i - 1].kind == 0);
            ASSERT_TRUE(item.kind != 0 || item.value == 0);
            fieldSeen = fieldSeen || item.kind == 80;
            kindsSeen.insert(item.kind);
            rebuilt += item.text;
        }
        ASSERT_EQ(rebuilt, wxString(source));
        ASSERT_EQ(hasField, fieldSeen);
    }
    // The pieces reach the structures and parameter forms, not only text.
    for (int kind : {31, 32, 33, 34, 36, 37, 38, 54, 55, 56, 60, 61, 79, 80, 81, 82, 85, 86})
        EXPECT_EQ(kindsSeen.count(kind), 1u) << kind;
}

// Texts far larger than any mark text must still be split in about linear
// time: each case would take minutes if a failed bracket rescanned the rest
// of the text.
TEST(MarkTextTokenizerTest, LargeAndDeepTextsEnd)
{
    const std::size_t n = 200000;
    TextItemArray items;
    bool hasField = false;

    {
        // 200000 openers share one "]". Scanning on from each would cost about n * n / 2, or 20
        // billion steps. None forms a token, so the whole text is a single plain run.
        const wxString text = wxString('[', n) + wxS("]");
        ParseMarkText(items, text, &hasField);
        ASSERT_EQ(items.GetCount(), 1u);
        EXPECT_EQ(items[0].kind, 0);
        EXPECT_EQ(items[0].text.length(), n + 1);
    }
    {
        // Field and span prefixes alternate here, 25000 of each, and the only "]" is at the very
        // end, so each attempt fails. ContainsFieldToken() must cope with the same text.
        wxString text;
        for (std::size_t i = 0; i < n / 8; ++i)
            text += wxS("[FIELDx[F:1(");
        text += wxS("]");
        ParseMarkText(items, text, &hasField);
        ASSERT_EQ(items.GetCount(), 1u);
        EXPECT_FALSE(hasField);
        EXPECT_FALSE(ContainsFieldToken(text));
    }
    {
        // Deeply nested parenthesis forms, every one closed.
        const std::size_t depth = n / 10;
        // Depth 20000 gives 40001 items: openers at 0 to 19999, "x" at 20000 and closers at 20001
        // to 40000. Nesting handled by recursion could exhaust the stack at this depth.
        wxString text;
        for (std::size_t i = 0; i < depth; ++i)
            text += wxS("[ISEMPTY(");
        text += wxS("x");
        for (std::size_t i = 0; i < depth; ++i)
            text += wxS(")]");
        ParseMarkText(items, text, &hasField);
        ASSERT_EQ(items.GetCount(), 2 * depth + 1);
        EXPECT_EQ(items[0].kind, 79);
        EXPECT_EQ(items[depth - 1].kind, 79);
        EXPECT_EQ(items[depth].text, wxS("x"));
        EXPECT_EQ(items[depth + 1].kind, 61);
        EXPECT_EQ(items[2 * depth].kind, 61);
    }
    {
        // Parenthesis forms never closed, with ")" that close nothing.
        const std::size_t depth = n / 10;
        // The final "]" is enough for all 20000 openers to count as tokens, though none is closed.
        // Each is followed by one plain run, since a ")" whose next character after blanks is not
        // "]" is text; the last run also takes the "]".
        wxString text;
        for (std::size_t i = 0; i < depth; ++i)
            text += wxS("[ISEMPTY() ) x");
        text += wxS("]");
        ParseMarkText(items, text, &hasField);
        ASSERT_EQ(items.GetCount(), 2 * depth);
        EXPECT_EQ(items[0].kind, 79);
        EXPECT_EQ(items[1].text, wxS(") ) x"));
        EXPECT_EQ(items[2 * depth - 1].text, wxS(") ) x]"));
    }
    {
        // Structures open by the thousand and closed in turn; one closer too
        // many stays plain.
        const std::size_t depth = n / 10;
        // No condition is open, so the 20000 [THEN] texts merge into one plain run of 120000
        // characters. Of the 20001 closers the first 20000 end a switch each and the last stays
        // text, giving 20000 + 1 + 20000 + 1 = 40002 items.
        wxString text;
        for (std::size_t i = 0; i < depth; ++i)
            text += wxS("[SWITCH]");
        for (std::size_t i = 0; i < depth; ++i)
            text += wxS("[THEN]");
        for (std::size_t i = 0; i <= depth; ++i)
            text += wxS("[/SWITCH]");
        ParseMarkText(items, text, &hasField);
        ASSERT_EQ(items.GetCount(), 2 * depth + 2);
        EXPECT_EQ(items[depth - 1].kind, 37);
        EXPECT_EQ(items[depth].kind, 0);
        EXPECT_EQ(items[depth].text.length(), depth * 6);
        EXPECT_EQ(items[depth + 1].kind, 41);
        EXPECT_EQ(items[2 * depth].kind, 41);
        EXPECT_EQ(items[2 * depth + 1].kind, 0);
        EXPECT_EQ(items[2 * depth + 1].text, wxS("[/SWITCH]"));
    }
}

} // namespace
