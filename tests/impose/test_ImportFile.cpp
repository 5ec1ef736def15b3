/*
 * Tests the reading of delimited text files: splitting bytes into rows and fields, decoding,
 * column names, limits, and the object that caches rows and settings. The first fixture calls Read
 * directly with bytes written to a temporary folder. The later ones go through the object's
 * setters and getters, which load on demand, and through its copies and its saved settings. The
 * last fixture replaces the process-wide services with a fake that runs each read on a real
 * thread, and puts the defaults back afterwards. Fixtures build the text table first, because
 * numbered default names come from it.
 */
#include "ImportFile.h"

#include "TempFolder.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "XDataFile.h"
#include "AssertionCounter.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/fontenc.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Rows = ImportFile::Rows;

// A std::string rather than a literal, so that Q + "text" concatenates; two adjacent literals
// joined with + would not compile.
const std::string Q = "\"";

// The test literals hold UTF-8 bytes, so they are converted explicitly instead of through the
// current locale.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The number is 1-based while name lists and GetFieldName count from 0: the name at index 1 is
// DefaultName(2). It uses the text table, so a test calling it needs a fixture that builds the
// table.
wxString DefaultName(int n)
{
    return wxString::Format(wxS("%s %i"), GetText(TXT_CUSTOM_TEXTDETFIELD), n);
}

class ImportFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BuildTextTable(); }

    // Reads bytes through Read with the given entered delimiters.
    bool ReadBytes(const std::string& bytes, Rows& rows, ImportFile::Names& names, int& count,
                   const wxString& fieldDelimiter = wxS(";"),
                   const wxString& recordDelimiter = wxS("[NEWLINE]"), bool ignoreEmpty = false)
    {
        file.GetSettings().filename = folder.Write("data.csv", bytes);
        file.GetSettings().fielddelimiter = fieldDelimiter;
        file.GetSettings().recorddelimiter = recordDelimiter;
        file.GetSettings().ignoreemptyrows = ignoreEmpty;
        // The settings are written directly, past the setters, so the converted delimiters have to
        // be derived from the entered ones before Read runs.
        file.GetSettings().ConvertDelimiters();
        return file.Read(rows, names, count);
    }

    TempFolder folder;
    ImportFile file;
};

// The last three members default to semicolon, line end and keeping empty rows, so a table entry
// names them only where it differs. Being an aggregate, it is filled by position: an entry that
// sets ignoreEmpty must also spell out both delimiters.
struct ReadCase
{
    const char* what;
    std::string bytes;
    Rows expected;
    wxString field = wxS(";");
    wxString record = wxS("[NEWLINE]");
    bool ignoreEmpty = false;
};

TEST_F(ImportFileTest, SplitsRecordsAndFieldsAsTheDelimitersSay)
{
    // A delimiter ends a field, so ";;" gives two empty fields and "a;b;" gives two, not three.
    // With line end as field delimiter and "[2NEWLINE+]" for records, the four line ends after "b"
    // count as one separator. With "[NEWLINE][NEWLINE]" only two are used up: in "c\n\n\nd" the
    // third belongs to the next record, which becomes an empty field and "d". In the quote cases a
    // closed pair protects delimiters, a doubled quote inside it stands for one, and an unclosed
    // quote is dropped without protecting anything.
    const std::vector<ReadCase> cases = {
        {"CR LF", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"LF without a final line end", "a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"CR only", "a;b\rc;d\r", {{"a", "b"}, {"c", "d"}}},
        {"a lone CR beside CR LF stays in its value", "a\rb;c\r\nd;e", {{"a\rb", "c"}, {"d", "e"}}},
        {"trailing delimiter adds no field, inner empty fields stay",
         "a;b;\na;;b\n;x\n",
         {{"a", "b"}, {"a", "", "b"}, {"", "x"}}},
        {"blank line stays as a row without fields, ;; as two empty fields",
         "a\n\n;;\nb\n",
         {{"a"}, {}, {"", ""}, {"b"}}},
        {"blank rows dropped", "a\n\n;;\n\nb\n", {{"a"}, {"b"}}, wxS(";"), wxS("[NEWLINE]"), true},
        {"blanks are not empty", "a\n  \nb", {{"a"}, {"  "}, {"b"}}, wxS(";"), wxS("[NEWLINE]"),
         true},
        {"no delimiter in the text: one field per record", "a,b\nc", {{"a,b"}, {"c"}}},
        {"values are not trimmed", " a ; b \n", {{" a ", " b "}}},
        {"tab words", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}, wxS("[TAB]")},
        {"custom multi-character delimiters", "a||b##c||d", {{"a", "b"}, {"c", "d"}}, wxS("||"),
         wxS("##")},
        {"blank-line records", "a\nb\n\n\n\nc\nd", {{"a", "b"}, {"c", "d"}}, wxS("[NEWLINE]"),
         wxS("[2NEWLINE+]")},
        {"exactly two line ends: a third starts the next record", "a\nb\n\nc\n\n\nd",
         {{"a", "b"}, {"c"}, {"", "d"}},
         wxS("[NEWLINE]"), wxS("[NEWLINE][NEWLINE]")},
        {"quoted delimiter", Q + "x;y" + Q + ";z\n", {{"x;y", "z"}}},
        {"doubled quotes", Q + "say " + Q + Q + "hi" + Q + Q + Q + ";z\n",
         {{"say \"hi\"", "z"}}},
        {"quoted record delimiter", Q + "two\nlines" + Q + ";z\nnext", {{"two\nlines", "z"},
                                                                        {"next"}}},
        {"last field without a line end is unquoted", Q + "a" + Q + ";" + Q + "b" + Q,
         {{"a", "b"}}},
        {"unclosed quote protects nothing", "a;" + Q + "b;c\n", {{"a", "b", "c"}}},
        {"quotes inside a value", "x" + Q + "a;b" + Q + "y;z", {{"xa;by", "z"}}},
        {"empty quoted values", Q + Q + ";" + Q + Q + Q + Q, {{"", "\""}}},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rows rows;
        ImportFile::Names names;
        // Starts at an impossible value, so a count that Read never sets cannot match the expected
        // width.
        int count = -1;
        ASSERT_TRUE(ReadBytes(c.bytes, rows, names, count, c.field, c.record, c.ignoreEmpty));
        // These size checks are fatal because the loops below index both tables with the same
        // subscripts.
        ASSERT_EQ(rows.size(), c.expected.size());
        // Rows may differ in length. The count and the number of names follow the longest one:
        // rows of 2, 3 and 2 fields give 3 columns.
        std::size_t widest = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            ASSERT_EQ(rows[r].size(), c.expected[r].size()) << "row " << r;
            for (std::size_t f = 0; f < rows[r].size(); ++f)
                EXPECT_EQ(rows[r][f], c.expected[r][f]) << "row " << r << " field " << f;
            widest = std::max(widest, rows[r].size());
        }
        EXPECT_EQ(count, static_cast<int>(widest));
        EXPECT_EQ(names.size(), widest);
        EXPECT_FALSE(file.GetErrorFlag());
    }
}

TEST_F(ImportFileTest, NamesComeFromTheFirstRowOrAreNumbered)
{
    Rows rows;
    ImportFile::Names names;
    int count = 0;
    // Four columns come from the second row. The first row names columns 1 and 3; its second field
    // holds only blanks and it has no fourth, so those two get the numbered names 2 and 4.
    ASSERT_TRUE(ReadBytes("Name;  ;Qty\nAnn;x;3;extra\n", rows, names, count));
    EXPECT_EQ(count, 4);
    const ImportFile::Names expected = {wxS("Name"), DefaultName(2), wxS("Qty"), DefaultName(4)};
    EXPECT_EQ(names, expected);

    // The same vector is passed to the next Read, so the rows of the previous one are removed
    // first.
    rows.clear();
    ASSERT_TRUE(ReadBytes(" Name ;b\n", rows, names, count));
    EXPECT_EQ(names[0], wxS(" Name ")) << "a name keeps its blanks";
}

TEST_F(ImportFileTest, DecodesByteOrderMarksUtf8AndTheFallbackEncoding)
{
    const wxString expected = U("Jiří;Öl");
    struct Case
    {
        const char* what;
        std::string bytes;
        int encoding;
    };
    // The UTF-16 and UTF-32 texts contain zero bytes, so their lengths are given; without them the
    // string would end at the first zero. Seven characters plus the mark make 7 * 2 + 2 = 16 and 7
    // * 4 + 4 = 32 bytes. The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so
    // the longer one has to be tried first. A mark also wins over the fallback encoding, as the
    // second case shows with CP1250 set.
    const std::vector<Case> cases = {
        {"UTF-8 without a mark", "Ji\xC5\x99\xC3\xAD;\xC3\x96l", -1},
        {"UTF-8 with its mark", "\xEF\xBB\xBFJi\xC5\x99\xC3\xAD;\xC3\x96l", wxFONTENCODING_CP1250},
        {"UTF-16 LE", std::string("\xFF\xFEJ\0i\0\x59\x01\xED\0;\0\xD6\0l\0", 16), -1},
        {"UTF-16 BE", std::string("\xFE\xFF\0J\0i\x01\x59\0\xED\0;\0\xD6\0l", 16), -1},
        {"UTF-32 LE",
         std::string("\xFF\xFE\0\0J\0\0\0i\0\0\0\x59\x01\0\0\xED\0\0\0;\0\0\0\xD6\0\0\0l\0\0\0",
                     32),
         -1},
        {"UTF-32 BE",
         std::string("\0\0\xFE\xFF\0\0\0J\0\0\0i\0\0\x01\x59\0\0\0\xED\0\0\0;\0\0\0\xD6\0\0\0l",
                     32),
         -1},
        {"Central European fallback", "Ji\xF8\xED;\xD6l", wxFONTENCODING_CP1250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.GetSettings().encoding = c.encoding;
        Rows rows;
        ImportFile::Names names;
        int count = 0;
        ASSERT_TRUE(ReadBytes(c.bytes, rows, names, count));
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 2u);
        // The text contains the field delimiter, so the two fields are joined with it again before
        // comparing.
        EXPECT_EQ(rows[0][0] + wxS(";") + rows[0][1], expected);
    }
}


// A stored fallback encoding of 0 is the toolkit's "default encoding": the
// system's code page, as -1 says. Handed to the toolkit as it stands it
// stopped the program with an assertion; so did the end of its list.
TEST_F(ImportFileTest, EncodingZeroReadsAsTheSystemCodePage)
{
    // These bytes are not valid UTF-8 and carry no mark, so the reader has to use the fallback
    // encoding, which is what this test varies.
    const std::string bytes = "Ji\xF8\xED;\xD6l\n";
    // The result for -1 depends on the system's code page, so it is read first and serves as the
    // reference. Only its shape is asserted: one row with two fields.
    file.GetSettings().encoding = -1;
    Rows expected;
    ImportFile::Names names;
    int count = 0;
    ASSERT_TRUE(ReadBytes(bytes, expected, names, count));
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_EQ(expected[0].size(), 2u);

    AssertionCounter assertions;
    // The value just at the end of the list and a negative one other than -1 read like 0. One step
    // further, below, the read fails instead, still without an assertion.
    for (int encoding : {0, static_cast<int>(wxFONTENCODING_MAX), -5})
    {
        SCOPED_TRACE(encoding);
        file.GetSettings().encoding = encoding;
        Rows rows;
        ASSERT_TRUE(ReadBytes(bytes, rows, names, count));
        EXPECT_EQ(rows, expected);
    }
    // Beyond the list there is no encoding: the text does not decode.
    file.GetSettings().encoding = static_cast<int>(wxFONTENCODING_MAX) + 1;
    Rows rows;
    EXPECT_FALSE(ReadBytes(bytes, rows, names, count));
    EXPECT_EQ(assertions.Seen(), 0);

    // Set on the object, 0 loads the file as -1 does.
    ImportFile data;
    data.SetEncoding(0);
    data.SetFileName(folder.Write("zero.csv", bytes));
    // GetValue counts records from 0 but fields from 1, so field 2 here is element 1 of the
    // reference row.
    EXPECT_EQ(data.GetValue(0, 2), expected[0][1]);
    EXPECT_EQ(assertions.Seen(), 0);
}

TEST_F(ImportFileTest, FailuresSayWhyAndKeepTheStartOfTheText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        wxString field;
        wxString record;
        bool ignoreEmpty;
        bool ok;
        bool flag;
        wxString errorText;
    };
    const std::string wide = std::string(6000, 'x') + "\r\n";
    // None of these cases sets the error flag, not even the failing ones; the flag is raised for
    // exceeded limits, tested further down. The text kept for display has its line ends
    // normalised, so "a;b\r\n" comes back as "a;b\n", and it stops at 5000 characters. It is also
    // kept for a successful read that found a single column, since that may mean a wrong delimiter
    // was entered.
    const std::vector<Case> cases = {
        {"empty file", "", wxS(";"), wxS("[NEWLINE]"), false, false, false, wxString()},
        {"only delimiters", "\n\n", wxS(";"), wxS("[NEWLINE]"), false, false, false, wxS("\n\n")},
        {"only empty rows, dropped", ";;\n\n;", wxS(";"), wxS("[NEWLINE]"), true, false, false,
         wxS(";;\n\n;")},
        {"no field delimiter", "a;b\r\n", wxString(), wxS("[NEWLINE]"), false, false, false,
         wxS("a;b\n")},
        {"no record delimiter", "a;b", wxS(";"), wxString(), false, false, false, wxS("a;b")},
        {"one word reads, with the text shown", "word\n", wxS(";"), wxS("[NEWLINE]"), false, true,
         false, wxS("word\n")},
        {"the text shown is cut", wide, wxS(";"), wxS("[NEWLINE]"), false, true, false,
         wxString(5000, 'x')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rows rows;
        ImportFile::Names names;
        int count = 0;
        EXPECT_EQ(ReadBytes(c.bytes, rows, names, count, c.field, c.record, c.ignoreEmpty), c.ok);
        EXPECT_EQ(file.GetErrorFlag(), c.flag);
        EXPECT_EQ(file.GetErrorText(), c.errorText);
    }

    // A file that cannot be opened leaves no error text behind.
    file.GetSettings().filename = folder.File(wxS("missing.csv"));
    Rows rows;
    ImportFile::Names names;
    int count = 0;
    EXPECT_FALSE(file.Read(rows, names, count));
    // The last case above left 5000 characters in the object, so an empty text here shows that a
    // failed open clears the old one.
    EXPECT_TRUE(file.GetErrorText().empty());
    file.GetSettings().filename = folder.Path();
    EXPECT_FALSE(file.Read(rows, names, count)) << "a folder is no data file";
}

TEST_F(ImportFileTest, LimitsOfFieldsAndRowsHold)
{
    Rows rows;
    ImportFile::Names names;
    int count = 0;
    std::string row;
    // Builds "0;1;...;201;", and the closing "last" makes 203 fields from 202 delimiters. The
    // whole row stays well below 5000 characters, so the error text is expected uncut.
    for (int i = 0; i < 202; ++i)
        row += std::to_string(i) + ";";
    row += "last";
    // 202 delimiters
    EXPECT_FALSE(ReadBytes(row + "\n", rows, names, count));
    EXPECT_TRUE(file.GetErrorFlag());
    EXPECT_EQ(file.GetErrorText(), wxString::FromUTF8((row + "\n").c_str()));

    // 201 delimiters
    rows.clear();
    // Cutting off the leading "0;" removes exactly one delimiter and leaves 201, the largest
    // number accepted, which gives 202 fields.
    const std::string fits = row.substr(row.find(';') + 1);
    ASSERT_TRUE(ReadBytes(fits + "\n", rows, names, count));
    EXPECT_FALSE(file.GetErrorFlag());
    EXPECT_EQ(count, 202);
    EXPECT_EQ(rows[0].back(), wxS("last"));

    // Quoted delimiters do not count against the limit.
    rows.clear();
    ASSERT_TRUE(ReadBytes(Q + std::string(500, ';') + Q + ";b\n", rows, names, count));
    EXPECT_EQ(count, 2);

    // 2,000,001 rows fit, one more does not.
    std::string many(2000001 * 2, '\n');
    for (std::size_t i = 0; i < many.size(); i += 2)
        many[i] = 'r';
    rows.clear();
    ASSERT_TRUE(ReadBytes(many, rows, names, count));
    EXPECT_EQ(rows.size(), 2000001u);
    rows.clear();
    EXPECT_FALSE(ReadBytes(many + "r", rows, names, count));
    EXPECT_TRUE(file.GetErrorFlag());
    EXPECT_EQ(file.GetErrorText().length(), 5000u);
}

// UnquoteField changes its argument in place. Quotes that open or close a section vanish wherever
// they stand in the value, and each doubled quote inside a section becomes one, so four in a row
// between "a" and "b" leave two.
TEST(UnquoteFieldTest, DoubledQuotesStandForOne)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Q + "a" + Q + Q + "b" + Q, "a\"b"},
        {"x" + Q + "a;b" + Q + "y", "xa;by"},
        {Q + Q, ""},
        {Q + Q + Q + Q, "\""},
        {"plain", "plain"},
        {Q + "a" + Q + Q + Q + Q + "b" + Q, "a\"\"b"},
    };
    for (const auto& c : cases)
    {
        wxString value = wxString::FromUTF8(c.first.c_str());
        UnquoteField(value);
        EXPECT_EQ(value, wxString::FromUTF8(c.second.c_str())) << c.first;
    }
}

TEST(ImportFileSettingTest, DelimiterWordsAreReplaced)
{
    // Words are replaced wherever they occur, with other characters left around them.
    // "[2NEWLINE+]" is known only to the record delimiter, where it becomes the single character 1
    // as a marker for a run of line ends; as a field delimiter it stays literal text.
    EXPECT_EQ(ImportFileSetting::ConvertFieldDelimiter(wxS("[TAB]|[NEWLINE]")), wxS("\t|\n"));
    EXPECT_EQ(ImportFileSetting::ConvertFieldDelimiter(wxS("[2NEWLINE+]")), wxS("[2NEWLINE+]"));
    EXPECT_EQ(ImportFileSetting::ConvertRecordDelimiter(wxS("[NEWLINE][NEWLINE]")), wxS("\n\n"));
    EXPECT_EQ(ImportFileSetting::ConvertRecordDelimiter(wxS("[2NEWLINE+]")),
              wxString(wxChar(1)));
    // A new object already holds converted delimiters, so it can read without ConvertDelimiters
    // being called first.
    const ImportFile fresh;
    EXPECT_EQ(fresh.GetSettings().fielddelimiterconv, wxS(";"));
    EXPECT_EQ(fresh.GetSettings().recorddelimiterconv, wxS("\n"));
}

// Two settings are the same when everything the user chose agrees; what is
// derived from those choices or noted about the file is not compared.
TEST(ImportFileSettingTest, SameAsComparesTheUsersChoicesOnly)
{
    struct Case
    {
        const char* name;
        std::function<void(ImportFileSetting&)> change;
        bool same;
    };
    // Each entry changes one member of a copy, and the new value must differ from the one in base
    // or the test proves nothing. Encoding 0 reads like the default -1 but still counts as a
    // different choice. A setting added to the comparison needs an entry here.
    const std::vector<Case> cases = {
        {"ignore first row", [](ImportFileSetting& s) { s.ignorefirstrow = true; }, false},
        {"ignore empty rows", [](ImportFileSetting& s) { s.ignoreemptyrows = true; }, false},
        {"names in first row", [](ImportFileSetting& s) { s.namesinfirstrow = true; }, false},
        {"file path", [](ImportFileSetting& s) { s.filename = wxS("b.csv"); }, false},
        {"field delimiter entered", [](ImportFileSetting& s) { s.fielddelimiter = wxS("[TAB]"); }, false},
        {"record delimiter entered", [](ImportFileSetting& s) { s.recorddelimiter = wxS("|"); }, false},
        {"default folder", [](ImportFileSetting& s) { s.defaultdir = wxS("elsewhere"); }, false},
        {"encoding", [](ImportFileSetting& s) { s.encoding = 0; }, false},
        {"field delimiter converted", [](ImportFileSetting& s) { s.fielddelimiterconv = wxS("\t"); }, true},
        {"record delimiter converted", [](ImportFileSetting& s) { s.recorddelimiterconv = wxS("|"); }, true},
        {"file time", [](ImportFileSetting& s) { s.filetime = 1700000000000; }, true},
        {"file size", [](ImportFileSetting& s) { s.filesize = 12; }, true},
    };
    ImportFileSetting base;
    base.filename = wxS("a.csv");
    for (const Case& c : cases)
    {
        ImportFileSetting other = base;
        c.change(other);
        // Compared in both directions, so a comparison that looks at one side only would show up.
        EXPECT_EQ(other.SameAs(base), c.same) << c.name;
        EXPECT_EQ(base.SameAs(other), c.same) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The object that loads on demand

class ImportFileObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BuildTextTable(); }

    TempFolder folder;
};

TEST_F(ImportFileObjectTest, AFreshObjectAnswersAsForAnEmptyFile)
{
    // Const, so the getters below must be callable on a const object, including those that load on
    // demand elsewhere. Without a path nothing is read, and each answers with an empty value, a
    // zero, -1 or a numbered name.
    const ImportFile data;
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_EQ(data.GetFieldCount(), 0);
    EXPECT_TRUE(data.GetValue(0, 1).empty());
    EXPECT_TRUE(data.IsValueBlank(0, 1));
    int out = 7;
    EXPECT_FALSE(data.GetIntValue(0, 1, out));
    EXPECT_EQ(data.GetFieldName(0), DefaultName(1));
    EXPECT_EQ(data.GetFieldName(2), DefaultName(3));
    EXPECT_EQ(data.FindField(wxS("x")), -1);
    EXPECT_TRUE(data.IsUnchanged());
}

TEST_F(ImportFileObjectTest, LoadsOnDemandAndShiftsRecordsPastTheHeader)
{
    ImportFile data;
    EXPECT_TRUE(data.SetFileName(folder.Write("d.csv", "Name;Qty\nAnn;12\nBob;0;x\n")));
    EXPECT_EQ(data.GetRecordCount(), 3);
    EXPECT_EQ(data.GetFieldCount(), 3);
    EXPECT_EQ(data.GetValue(0, 1), wxS("Name"));

    // Set directly, without a reload: the header row stays loaded and only the record numbers
    // shift, so record 0 becomes "Ann" and the count drops from 3 to 2.
    data.GetSettings().ignorefirstrow = true;
    EXPECT_EQ(data.GetRecordCount(), 2);
    EXPECT_EQ(data.GetValue(0, 1), wxS("Ann"));
    EXPECT_EQ(data.GetValue(1, 3), wxS("x"));
    EXPECT_TRUE(data.GetValue(2, 1).empty()) << "past the last record";
    EXPECT_TRUE(data.GetValue(-1, 1).empty());
    EXPECT_TRUE(data.GetValue(0, 0).empty());
    EXPECT_TRUE(data.GetValue(0, 3).empty()) << "beyond the row's fields";
    // GetLoadedValue takes the shift as its own argument instead of following the setting, which
    // is on at this point.
    EXPECT_EQ(data.GetLoadedValue(0, 1, false), wxS("Name"));
    EXPECT_EQ(data.GetLoadedValue(0, 1, true), wxS("Ann"));

    EXPECT_EQ(data.GetFieldName(0), DefaultName(1)) << "names only when asked for";
    data.GetSettings().namesinfirstrow = true;
    EXPECT_EQ(data.GetFieldName(0), wxS("Name"));
    EXPECT_EQ(data.GetFieldName(2), DefaultName(3));
    // FindField and GetFieldName count from 0, GetValue from 1, so an index found here needs 1
    // added before it is passed to GetValue. The match is case-sensitive.
    EXPECT_EQ(data.FindField(wxS("Qty")), 1);
    EXPECT_EQ(data.FindField(wxS("qty")), -1);
}

TEST_F(ImportFileObjectTest, NumbersAndBlanksOfValues)
{
    ImportFile data;
    data.SetFileName(folder.Write("n.csv", "12;0;-3;12a; \t;\xC2\xA0;;+7\n"));
    // out keeps 99 where the value does not read as a number.
    struct Case
    {
        int field;
        bool number;
        int out;
        bool blank;
    };
    // GetIntValue returns true only for numbers above zero, yet it stores each number it can
    // parse: "0" and "-3" return false but change out, while "12a" leaves 99. So a false result
    // does not mean that out is untouched. A no-break space alone is neither a number nor blank,
    // and field 9, past the end of the row, counts as blank.
    const std::vector<Case> cases = {
        {1, true, 12, false},  {2, false, 0, false},  {3, false, -3, false},
        {4, false, 99, false}, {5, false, 99, true},  {6, false, 99, false},
        {7, false, 99, true},  {8, true, 7, false},   {9, false, 99, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        int out = 99;
        EXPECT_EQ(data.GetIntValue(0, c.field, out), c.number);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(data.IsValueBlank(0, c.field), c.blank);
    }
}

TEST_F(ImportFileObjectTest, SettersReadAgainOnlyWhenSomethingChanged)
{
    const wxString path = folder.Write("s.csv", "a,b;c\n");
    ImportFile data;
    EXPECT_TRUE(data.SetFileName(path));
    EXPECT_EQ(data.GetFieldCount(), 2);

    // The file changes, but the same path does not read it again.
    folder.Write("s.csv", "a,b,c,d\n");
    EXPECT_FALSE(data.SetFileName(path));
    EXPECT_EQ(data.GetFieldCount(), 2);
    EXPECT_FALSE(data.IsUnchanged());

    // The second argument asks for a reload and the third forces it although the value is the
    // same. The new content "a,b,c,d" makes the steps visible: 2 fields are the old rows, 1 is the
    // new text split at semicolons, and 4 appear only once the comma is set and Reload has run.
    EXPECT_FALSE(data.SetFieldDelimiter(wxS(";"), true, false));
    EXPECT_EQ(data.GetFieldCount(), 2);
    EXPECT_TRUE(data.SetFieldDelimiter(wxS(";"), true, true)) << "forced";
    EXPECT_EQ(data.GetFieldCount(), 1);
    EXPECT_TRUE(data.SetFieldDelimiter(wxS(","), false, false));
    EXPECT_EQ(data.GetFieldCount(), 1) << "no reload asked for";
    EXPECT_TRUE(data.Reload());
    EXPECT_EQ(data.GetFieldCount(), 4);
    // The noted stamp is what IsUnchanged compares the file on disk with, so after a file was
    // rewritten it has to be noted again.
    data.NoteFileStamp();
    EXPECT_TRUE(data.IsUnchanged());

    EXPECT_TRUE(data.SetDefaultDir(wxS("pdfs")));
    EXPECT_FALSE(data.SetDefaultDir(wxS("pdfs")));
    EXPECT_FALSE(data.SetEncoding(-1));
    EXPECT_TRUE(data.SetEncoding(wxFONTENCODING_CP1250));
    EXPECT_FALSE(data.SetIgnoreEmptyRows(false));
    EXPECT_TRUE(data.SetIgnoreEmptyRows(true));
}

TEST_F(ImportFileObjectTest, AFailedReadIsNotRetriedAndKeepsNothing)
{
    ImportFile data;
    const wxString path = folder.Write("f.csv", "");
    // The result says that the path changed, not that the read worked: it is true for this empty
    // file and also for the missing one below.
    EXPECT_TRUE(data.SetFileName(path));
    EXPECT_EQ(data.GetRecordCount(), 0);

    // A good read, then one that fails on a limit: no partial rows remain.
    folder.Write("f.csv", "a;b\nc;d\n");
    EXPECT_TRUE(data.Load());
    EXPECT_EQ(data.GetRecordCount(), 2);
    // 300 delimiters exceed the limit of 201. The row "ok" before them was within it, but it must
    // not survive, and neither may the two rows of the previous read.
    folder.Write("f.csv", "ok\n" + std::string(300, ';') + "\n");
    EXPECT_FALSE(data.Load());
    EXPECT_TRUE(data.GetErrorFlag());
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_TRUE(data.GetValue(0, 1).empty());

    // The rows stay empty until asked to read again.
    folder.Write("f.csv", "x\n");
    // The getter finds no rows but does not load again, even though the file is now good. A failed
    // read counts as done until Load or Reload is called; otherwise each getter call would repeat
    // the failing read.
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_TRUE(data.Reload());
    EXPECT_EQ(data.GetRecordCount(), 1);
    EXPECT_FALSE(data.GetErrorFlag());

    ImportFile missing;
    EXPECT_TRUE(missing.SetFileName(folder.File(wxS("none.csv"))));
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.GetRecordCount(), 0);
    EXPECT_FALSE(missing.IsUnchanged());
}

TEST_F(ImportFileObjectTest, CopiesTakeTheSettingsAndTheDataOnlyOnRequest)
{
    const wxString path = folder.Write("c.csv", "a\nb\n");
    ImportFile data;
    data.SetFileName(path);
    data.GetSettings().ignorefirstrow = true;
    ASSERT_EQ(data.GetRecordCount(), 1);

    ImportFile copy(data);
    EXPECT_TRUE(copy.IsSameAs(data));
    // GetLoadedRecordCount reports only what is in memory, whereas GetRecordCount starts a load.
    // The order matters here: called the other way round, the first check would see rows.
    EXPECT_EQ(copy.GetLoadedRecordCount(), 0) << "not loaded yet";
    folder.Write("c.csv", "a\nb\nc\n");
    EXPECT_EQ(copy.GetRecordCount(), 2) << "reads its own file on demand";

    ImportFile snapshot(data);
    // The file has three lines by now, but the snapshot takes the two rows that data loaded
    // earlier. With the header skipped that leaves one record, "b".
    snapshot.CopyLoadedData(data);
    EXPECT_EQ(snapshot.GetLoadedRecordCount(), 1);
    EXPECT_EQ(snapshot.GetValue(0, 1), wxS("b"));

    ImportFile assigned;
    // Gives the target a row of its own, so that the count of 0 after the assignment shows it was
    // dropped.
    assigned.AddRecord({wxS("stale")});
    assigned = data;
    EXPECT_TRUE(assigned.IsSameAs(data));
    EXPECT_EQ(assigned.GetLoadedRecordCount(), 0) << "assignment drops the rows";
    ImportFile& same = snapshot;
    // Assigning an object to itself must not drop the rows as an ordinary assignment does.
    snapshot = same;
    EXPECT_EQ(snapshot.GetLoadedRecordCount(), 1);
}

// File is either data file class; its second constructor argument selects writing (true) or
// reading (false). The function returns void because fatal assertions need that, and a failed one
// leaves only this function: the caller goes on with whatever read then holds.
template <typename File> void RoundTrip(const wxString& path, ImportFile& written, ImportFile& read)
{
    {
        File out(path, true);
        ASSERT_TRUE(out.IsUsable());
        written.Save(out);
        ASSERT_TRUE(out.Close());
    }
    File in(path, false);
    ASSERT_TRUE(in.IsUsable());
    read.LoadSettings(in, false);
}

TEST_F(ImportFileObjectTest, SettingsGoToDataFilesAndBack)
{
    const wxString data = folder.Write("v.csv", "a;b\n");
    ImportFile written;
    written.SetFileName(data);
    written.SetFieldDelimiter(wxS("[TAB]"), false, false);
    written.SetRecordDelimiter(wxS("[2NEWLINE+]"), false, false);
    written.SetDefaultDir(wxS("pdfs"));
    written.SetEncoding(wxFONTENCODING_CP1250);
    written.GetSettings().ignorefirstrow = true;
    written.GetSettings().namesinfirstrow = true;
    written.SetIgnoreEmptyRows(true);
    for (bool xml : {false, true})
    {
        SCOPED_TRACE(xml);
        ImportFile read;
        // The reading object starts with a stale row and another encoding, so the checks below can
        // tell a value that was loaded from one that was merely left in place.
        read.AddRecord({wxS("stale")});
        read.SetEncoding(wxFONTENCODING_CP1252);
        const wxString path = folder.File(wxS("s.dat"));
        if (xml)
            RoundTrip<XDataFile>(path, written, read);
        else
            RoundTrip<VDataFile>(path, written, read);
        EXPECT_EQ(read.GetLoadedRecordCount(), 0) << "rows are read again";
        EXPECT_EQ(read.GetFileName(), data);
        // The converted delimiters are expected ready for use after loading, not just the entered
        // words.
        EXPECT_EQ(read.GetSettings().fielddelimiterconv, wxS("\t"));
        EXPECT_EQ(read.GetSettings().recorddelimiterconv, wxString(wxChar(1)));
        EXPECT_EQ(read.GetDefaultDir(), wxS("pdfs"));
        EXPECT_TRUE(read.GetSettings().ignorefirstrow);
        EXPECT_TRUE(read.GetSettings().ignoreemptyrows);
        EXPECT_TRUE(read.GetSettings().namesinfirstrow);
        EXPECT_GT(read.GetFileTime(), 0);
        // The four bytes of "a;b\n", taken from the data file the settings point to and not from
        // the settings file.
        EXPECT_EQ(read.GetFileSize(), 4);
        // The XML control files have no element for the encoding: the
        // current one stays.
        EXPECT_EQ(read.GetEncoding(), xml ? wxFONTENCODING_CP1252 : wxFONTENCODING_CP1250);
        EXPECT_TRUE(read.IsUnchanged());
    }

    // The automatic encoding survives its unsigned form.
    ImportFile automatic;
    automatic.SetFileName(data);
    ImportFile read;
    read.SetEncoding(wxFONTENCODING_CP1250);
    RoundTrip<VDataFile>(folder.File(wxS("a.dat")), automatic, read);
    EXPECT_EQ(read.GetEncoding(), -1);
}

TEST_F(ImportFileObjectTest, OnlyASetPathMarksTheSoftwareVersion)
{
    for (bool withPath : {false, true})
    {
        SCOPED_TRACE(withPath);
        ImportFile data;
        if (withPath)
            data.SetFileName(folder.Write("p.csv", "a\n"));
        const wxString path = folder.File(wxS("v.xml"));
        {
            // The writer is confined to this block so that the file is complete before its raw
            // text is read and searched. The datafile element is expected in both rounds, the
            // version element only when a path is set.
            XDataFile out(path, true);
            ASSERT_TRUE(out.IsUsable());
            data.Save(out);
            ASSERT_TRUE(out.Close());
        }
        std::ifstream in(folder.FsFile("v.xml"));
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<datafile"), std::string::npos) << text;
        EXPECT_EQ(text.find("<softwareversion>1</softwareversion>") != std::string::npos,
                  withPath)
            << text;
    }
}

// Hands reads to a real worker thread and waits for it, as the main window's
// busy loop does; "busy" refuses a nested read.
struct FakeWorkerServices
{
    static inline std::atomic<int> cleared{0};
    static inline std::atomic<int> workerReads{0};
    static inline bool busy = false;

    static void Clear() { ++cleared; }
    static bool Wants() { return true; }
    // The read runs on the worker while the caller waits, so no two threads touch the object at
    // once. The join also makes the plain bool result visible to the caller. When busy, the read
    // is not called at all and false is returned, just as for a read that failed.
    static bool Run(const std::function<bool()>& read)
    {
        if (busy)
            return false;
        bool result = false;
        std::thread worker([&]() {
            result = read();
            ++workerReads;
        });
        worker.join();
        return result;
    }
};

class ImportFileWorkerTest : public ImportFileObjectTest
{
protected:
    // Counters are reset before the services are installed, so reads and clears are counted from
    // zero in each test.
    ImportFileWorkerTest()
    {
        FakeWorkerServices::cleared = 0;
        FakeWorkerServices::workerReads = 0;
        FakeWorkerServices::busy = false;
        ImportFileServices services;
        services.clearVariableDataViews = &FakeWorkerServices::Clear;
        services.wantsWorkerRead = &FakeWorkerServices::Wants;
        services.runWorkerRead = &FakeWorkerServices::Run;
        SetImportFileServices(services);
    }
    // The services are global. Default ones are put back so that tests running later in the same
    // process do not read through the fake.
    ~ImportFileWorkerTest() override { SetImportFileServices(ImportFileServices()); }
};

TEST_F(ImportFileWorkerTest, ReadsGoToTheWorkerAndANestedReadFails)
{
    ImportFile data;
    EXPECT_TRUE(data.SetFileName(folder.Write("w.csv", "a;b\nc;d\n")));
    EXPECT_EQ(FakeWorkerServices::workerReads, 1);
    // The views are cleared once per attempted read, whether or not it then runs: the refused
    // reload below raises the count to 2.
    EXPECT_EQ(FakeWorkerServices::cleared, 1);
    EXPECT_EQ(data.GetRecordCount(), 2);
    EXPECT_EQ(data.GetValue(1, 2), wxS("d"));

    FakeWorkerServices::busy = true;
    EXPECT_FALSE(data.Reload());
    EXPECT_EQ(FakeWorkerServices::cleared, 2);
    // The two rows loaded before are gone even though the read function never ran, so they are
    // dropped before the worker is asked. Counting the records does not start another read.
    EXPECT_EQ(data.GetRecordCount(), 0) << "no stale rows after a refused read";
    FakeWorkerServices::busy = false;

    folder.Write("w.csv", std::string(300, ';') + "\n");
    EXPECT_FALSE(data.Reload());
    EXPECT_TRUE(data.GetErrorFlag()) << "the worker's error reaches the object";
    EXPECT_EQ(data.GetRecordCount(), 0);
}

} // namespace
