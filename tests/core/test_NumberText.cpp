/*
 * Pins down how numbers and lengths are written and read back: rounding and trimming in the
 * formatters, strict parsing of single numbers, and expressions evaluated in an int and a double
 * form. ParseLengthText combines these steps: it strips blanks, evaluates, converts to the wanted
 * unit and rewrites the text it was given. Expressions are split at the rightmost operator outside
 * parentheses, which groups them from left to right and also explains the results for malformed
 * text. The locale tests change process-wide state and have to put it back.
 */
#include "LengthUnit.h"
#include "NumberText.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>

namespace
{

TEST(NumberText, FormatDoubleRoundsShortensAndTrims)
{
    struct Case
    {
        double value;
        int decimals;
        // Trimming works on the decimals only: 100 with two decimals loses ".00" but keeps its own
        // zeros. A value that rounds to nothing also loses its minus sign.
        bool trimZeros;
        // A limit of -1 turns shortening off, so 12.5 with three decimals stays "12.500". The sign
        // plays no part: -123.456 is shortened just like 123.456.
        int shrinkLimit;
        const char* expected;
    };
    const Case cases[] = {
        // Half-way values round towards positive infinity.
        {2.5, 0, false, -1, "3"},
        {-2.5, 0, false, -1, "-2"},
        {-0.4, 0, false, -1, "0"},
        {12.5, 3, true, -1, "12.5"},
        {3, 3, true, -1, "3"},
        {12.5, 3, false, -1, "12.500"},
        {0.0005, 3, false, -1, "0.001"},
        // Shortening: one decimal less per power of ten exceeded.
        {0.5, 3, false, 1, "0.500"},
        {5.5, 3, false, 1, "5.50"},
        {12.345, 3, false, 1, "12.3"},
        {123.456, 3, false, 1, "123.5"},
        {-123.456, 3, false, 1, "-123.5"},
        {123.456, 3, false, 5, "123"},
        // Negative decimals: the C runtime's six, unrounded.
        {-0.0000001, -1, false, -1, "-0.000000"},
        {-0.0000001, -1, true, -1, "0"},
        {1.25, -1, true, -1, "1.25"},
        {100, 2, true, -1, "100"},
        {0, 2, true, -1, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " decimals " << c.decimals << " trim "
                                        << c.trimZeros << " shrink " << c.shrinkLimit);
        // Old content, to show that the result replaces it and is not appended.
        wxString out = "stale";
        FormatDouble(out, c.value, c.decimals, c.trimZeros, c.shrinkLimit);
        EXPECT_EQ(c.expected, out);
    }
    EXPECT_EQ("12.5", FormatDoubleTrim(12.5, 3));
    EXPECT_EQ("3", FormatDoubleTrim(3, 3));
    EXPECT_EQ("2.54", FormatDoubleTrim(2.54, 2));
}

TEST(NumberText, StorageFormKeepsItsPointAndReadsBack)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // At most six decimals are kept and trailing zeros go, but the point stays even when nothing
    // follows it.
    const Case cases[] = {
        {5, "5."},      {0.25, "0.25"},        {0, "0."},
        {-2.5, "-2.5"}, {1000000, "1000000."}, {0.1234567, "0.123457"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const wxString stored = FormatDoubleAll(c.value);
        EXPECT_EQ(c.expected, stored);
        double back = -1;
        ASSERT_TRUE(ParseDouble(stored, &back));
        // Compared with the stored text and not with c.value, because 0.1234567 is rounded to six
        // decimals when written.
        EXPECT_DOUBLE_EQ(std::strtod(c.expected, nullptr), back);
    }
}

TEST(NumberText, ParseDoubleAcceptsPointOrCommaOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"3,5", true, 3.5},
        {"3.5", true, 3.5},
        {"-0.25", true, -0.25},
        {"1e3", true, 1000},
        {"5.", true, 5},
        {"", false, 0},
        {"abc", false, 0},
        {"1.5x", false, 0},
        {"1.5 ", false, 0},
        {"1,5,5", false, 0},
        // Values no length can hold are refused, not passed on.
        {"1e999", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts at 99, because a refused text has to overwrite the old value with 0.
        double value = 99;
        EXPECT_EQ(c.ok, ParseDouble(c.text, &value));
        EXPECT_DOUBLE_EQ(c.value, value);
    }
    // A null target is refused even though the text is a good number.
    EXPECT_FALSE(ParseDouble("1", nullptr));
}

TEST(NumberText, ParseLengthTextConvertsUnitsAndRewritesText)
{
    struct Case
    {
        const char* text;
        int unit;
        // When set, a negative result is refused while zero still passes, as "-3" and "(0-6)%3"
        // show.
        bool nonNegative;
        bool ok;
        double value;
        // The text is an output too. On success it holds the value in the wanted unit with ten
        // decimals, so "10 cm" read in millimetres becomes "100.0000000000"; on failure it has
        // merely lost its blanks.
        const char* textAfter;
    };
    const Case cases[] = {
        {"10 cm", UnitMillimetre, false, true, 100, "100.0000000000"},
        {"2 inch", UnitMillimetre, false, true, 50.8, "50.8000000000"},
        {"2\"", UnitMillimetre, false, true, 50.8, "50.8000000000"},
        {"20 mm", UnitCentimetre, false, true, 2, "2.0000000000"},
        {"3,5", UnitMillimetre, false, true, 3.5, "3.5000000000"},
        {"1 000", UnitMillimetre, false, true, 1000, "1000.0000000000"},
        {"50 %", UnitPercent, false, true, 50, "50.0000000000"},
        {"-3", UnitMillimetre, false, true, -3, "-3.0000000000"},
        // A remainder of zero is written without a sign.
        {"(0-6)%3", UnitMillimetre, true, true, 0, "0.0000000000"},
        {"2*3mm", UnitMillimetre, false, true, 6, "6.0000000000"},
        // Failures leave the text cleaned.
        {"2in", UnitMillimetre, false, false, 0, "2in"},
        {"1 / 0", UnitMillimetre, false, false, 0, "1/0"},
        {"-3", UnitMillimetre, true, false, 0, "-3"},
        {"2e11", UnitMillimetre, false, false, 0, "2e11"},
        {"200000000000", UnitMillimetre, false, false, 0, "200000000000"},
        {"50 %", UnitMillimetre, false, false, 0, "50%"},
        {"5 mm", UnitNone, false, false, 0, "5mm"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " unit " << c.unit);
        wxString text = c.text;
        double value = 0;
        EXPECT_EQ(c.ok, ParseLengthText(text, &value, c.unit, c.nonNegative));
        // The value is checked on success only; the rows promise nothing about it after a failure.
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(c.value, value);
        }
        EXPECT_EQ(c.textAfter, text);
    }

    // An empty or blank text fails without touching the value.
    for (const char* blank : {"", "   "})
    {
        wxString text = blank;
        double value = 7;
        EXPECT_FALSE(ParseLengthText(text, &value, UnitMillimetre, false));
        EXPECT_EQ(7, value);
    }
}

TEST(NumberText, ParseLengthTextRefusesOverflowToNonFinite)
{
    // (1e100)^4 overflows to infinity, and infinity minus infinity is NaN,
    // which slips past any magnitude comparison.
    const std::string big = "1" + std::string(100, '0');
    const std::string power = big + "*" + big + "*" + big + "*" + big;
    for (const std::string& text : {power, power + "-" + power})
    {
        wxString typed = text;
        double value = 0;
        EXPECT_FALSE(ParseLengthText(typed, &value, UnitMillimetre, false)) << text.size();
    }
}

TEST(NumberText, EvaluateExpressionFollowsPrecedenceAndUnits)
{
    struct Case
    {
        const char* text;
        int unit;
        // A failed expression can still deliver a number, such as the left operand 7 for "7%0.4",
        // so callers have to test the flag and not the value.
        bool ok;
        // The remainder works on rounded whole numbers: 7.6 becomes 8 and leaves 2, while 0.4
        // becomes 0 and fails as a zero divisor.
        double value;
    };
    // A missing operand counts as zero, so "-5" is 0 - 5 and "1+" is 1 + 0. In "2*-3" the minus
    // binds least and splits first, leaving "2*", which is 0, and 3, hence -3.
    const Case cases[] = {
        {"2*(3+4)", UnitMillimetre, true, 14},
        {"10-2-3", UnitMillimetre, true, 5},
        {"100/10/5", UnitMillimetre, true, 2},
        {"1+2*3", UnitMillimetre, true, 7},
        {"7%3", UnitMillimetre, true, 1},
        {"7.6%3", UnitMillimetre, true, 2},
        {"(0-7)%3", UnitMillimetre, true, -1},
        {"(1+2", UnitMillimetre, true, 2},
        {"1+", UnitMillimetre, true, 1},
        {"-5", UnitMillimetre, true, -5},
        {"2*-3", UnitMillimetre, true, -3},
        {".5", UnitMillimetre, true, 0.5},
        {"5.", UnitMillimetre, true, 5},
        {"5..5", UnitMillimetre, true, 5.5},
        {"2,5", UnitMillimetre, true, 2.5},
        {"1 cm + 1 mm", UnitMillimetre, true, 11},
        {"5x", UnitMillimetre, true, 5},
        {"5 mmx", UnitMillimetre, true, 5},
        {"90\xC2\xB0", UnitMillimetre, true, 90},
        {"1 pt", UnitPoint, true, 1},
        {"72 pt", UnitInch, true, 72 * PointInMillimetres / 25.4},
        {"1 inch", UnitPoint, true, 71.99999999999999},
        {"5", UnitNone, true, 5},
        {"5mm", UnitNone, false, 5},
        {"abc", UnitMillimetre, false, 0},
        {"1.2.3", UnitMillimetre, false, 1.2},
        {"1/0", UnitMillimetre, false, 1},
        {"7%0.4", UnitMillimetre, false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " unit " << c.unit);
        double value = -99;
        EXPECT_EQ(c.ok, EvaluateExpression(&value, wxString::FromUTF8(c.text), c.unit));
        EXPECT_DOUBLE_EQ(c.value, value);
    }
    // An empty text leaves the value alone, unlike "abc", which sets it to 0.
    double untouched = 3;
    EXPECT_FALSE(EvaluateExpression(&untouched, "", UnitMillimetre));
    EXPECT_EQ(3, untouched);
}

// With a length unit the unknown letter in "5x" was skipped; here a character that does not fit
// into 8 bits has to fail the expression.
TEST(NumberText, DegreeSignIsReadAsItsPlainSuffix)
{
    double value = 0;
    EXPECT_TRUE(EvaluateExpression(&value, wxString::FromUTF8("90\xC2\xB0"), UnitDegrees));
    EXPECT_DOUBLE_EQ(90, value);
    // A character beyond the 8-bit range never forms a suffix.
    EXPECT_FALSE(EvaluateExpression(&value, wxString::FromUTF8("90\xE2\x84\x83"), UnitDegrees));
}

TEST(NumberText, DeepOrLongExpressionsStayBounded)
{
    // A long chain still evaluates.
    std::string chain = "1";
    // Split at the rightmost plus, this chain nests 199 levels down its left side without a single
    // parenthesis, and it must not fall under the bound on nesting.
    for (int i = 0; i < 199; ++i)
        chain += "+1";
    double value = 0;
    EXPECT_TRUE(EvaluateExpression(&value, chain, UnitMillimetre));
    EXPECT_DOUBLE_EQ(200, value);

    // Absurd nesting fails instead of exhausting the stack.
    const std::string nested = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_FALSE(EvaluateExpression(&value, nested, UnitMillimetre));
    int whole = 0;
    EXPECT_FALSE(EvaluateIntExpression(&whole, nested));

    // An operand longer than the reader's buffer is refused, one that fits is read.
    EXPECT_TRUE(EvaluateExpression(&value, std::string(111, '1'), UnitMillimetre));
    // The limit lies between 111 and 112 characters. The size of the number does not matter here,
    // although ParseLengthText already refuses 200000000000.
    EXPECT_FALSE(EvaluateExpression(&value, std::string(112, '1'), UnitMillimetre));
}

// Control files may carry long page-number expressions nested deeply; they
// evaluate in one walk as well as short ones do, and with the same results.
TEST(NumberText, LongExpressionsNestedDeeplyEvaluate)
{
    // 2^14 ones summed pairwise, some 64 KB of text, inside 900 parentheses.
    std::string tree = "1";
    for (int i = 0; i < 14; ++i)
        tree = "(" + tree + "+" + tree + ")";
    // The tree's own 14 levels come on top of the 900, so the depth is 914 and stays below the
    // bound of 1000.
    const std::string deep = std::string(900, '(') + tree + std::string(900, ')');
    int whole = 0;
    EXPECT_TRUE(EvaluateIntExpression(&whole, deep));
    EXPECT_EQ(16384, whole);
    double value = 0;
    // The deep part is now the left operand of further operators: 16384 x 2 - 1 = 32767.
    EXPECT_TRUE(EvaluateExpression(&value, deep + "*2-1", UnitMillimetre));
    EXPECT_DOUBLE_EQ(32767, value);

    // The nesting bound stays where it was.
    const std::string tooDeep = std::string(1001, '(') + "1" + std::string(1001, ')');
    EXPECT_FALSE(EvaluateIntExpression(&whole, tooDeep));
    const std::string justDeepEnough = std::string(1000, '(') + "1" + std::string(1000, ')');
    EXPECT_TRUE(EvaluateIntExpression(&whole, justDeepEnough));
    EXPECT_EQ(1, whole);
}

// Texts that are not quite well formed read as the walk from the right
// reads them.
TEST(NumberText, IntegerExpressionsOfOddShape)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // The outer characters come off unchecked: "(2" becomes empty and counts as 0, and "(1+2)3"
    // becomes "1+2)". There the stray ")" hides the plus from a walk that starts on the right, so
    // just the 1 is read.
    const Case cases[] = {
        // The last character of a parenthesised text is dropped whatever it is.
        {"(1+2)3", true, 1},
        {"(2", true, 0},
        // A "(" without its ")" hides the operators on its right.
        {"3)+(4", true, 3},
        {"2*-3", true, -3},
        {"(1)+(2)*3", true, 7},
        {"((2+3)*(1+1))%4-(0-5)", true, 7},
        {"8/2/2", true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int value = -99;
        EXPECT_EQ(c.ok, EvaluateIntExpression(&value, c.text));
        EXPECT_EQ(c.value, value);
    }
}

TEST(NumberText, IntegerExpressionsNeverTrap)
{
    struct Case
    {
        const char* text;
        // Blanks are not stripped for integers: "1+2 " still gives 3, but "1 + 2" fails after
        // reading 1.
        bool ok;
        // Quotients are cut towards zero, so -7 / 2 is -3, and a remainder takes the sign of its
        // left operand.
        int value;
    };
    // The smallest int is built as 0-2147483647-1, because 2147483648 is refused as an operand.
    // Divided by -1 it wraps back to itself, and 65536 x 65536 = 2^32 wraps to 0.
    const Case cases[] = {
        {"17/5", true, 3},
        {"2*(3+4)", true, 14},
        {"10-2-3", true, 5},
        {"5abc", true, 5},
        {"1+2 ", true, 3},
        {"(0-7)/2", true, -3},
        {"(0-7)%3", true, -1},
        {"-7", true, -7},
        {"1.5", false, 0},
        {"1 + 2", false, 1},
        {"2147483648", false, 0},
        {"abc", false, 0},
        // Division and remainder by zero fail and pass the left operand on.
        {"7/0", false, 7},
        {"7%0", false, 7},
        {"7/(1-1)+1", false, 8},
        // Arithmetic wraps at 32 bits, including the one quotient that traps
        // in hardware.
        {"2147483647+1", true, INT_MIN},
        {"(0-2147483647-1)/(0-1)", true, INT_MIN},
        {"(0-2147483647-1)%(0-1)", true, 0},
        {"65536*65536", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int value = -99;
        EXPECT_EQ(c.ok, EvaluateIntExpression(&value, c.text));
        EXPECT_EQ(c.value, value);
    }
    int untouched = 4;
    EXPECT_FALSE(EvaluateIntExpression(&untouched, ""));
    EXPECT_EQ(4, untouched);
}

TEST(NumberText, EvaluatorsWorkOnTheCallersBuffer)
{
    // Held in an array, which may be written to, as a string literal may not.
    char text[] = "3*(1+1)";
    bool ok = true;
    EXPECT_EQ(6, EvaluateIntTerm(text, 0, ok));
    EXPECT_TRUE(ok);

    // A failure already recorded is kept.
    char plain[] = "5";
    // The flag is an input as well: the evaluators clear it on failure but do not set it, so a
    // caller has to start with true and can test it once after several calls.
    ok = false;
    EXPECT_EQ(5, EvaluateIntTerm(plain, 0, ok));
    EXPECT_FALSE(ok);

    char lengths[] = "1cm*2";
    ok = true;
    // 1 cm is 10 mm, and twice that is 20; the last argument names the unit of the result.
    EXPECT_DOUBLE_EQ(20, EvaluateTerm(lengths, 0, ok, UnitMillimetre));
    EXPECT_TRUE(ok);
}

TEST(NumberText, SplitOperatorIsRightmostOutsideParentheses)
{
    struct Case
    {
        const char* text;
        int level;
        // An index into the text, or -1 if operators stand outside parentheses but none of this
        // level, or -2 if there are none at all. Level 1 is plus and minus, level 2 covers times.
        // In "10-2-3" the second minus is found, which gives (10-2)-3 = 5.
        int expected;
    };
    const Case cases[] = {
        {"1+2*3", 1, 1}, {"1+2*3", 2, 3},   {"10-2-3", 1, 4},   {"1*2", 1, -1}, {"(1+2)", 1, -2},
        {"12", 1, -2},   {"(1+2)*3", 2, 5}, {"(1+2)*3", 1, -1}, {"1+2", 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " level " << c.level);
        EXPECT_EQ(c.expected, FindSplitOperator(c.text, c.level));
        // Both searches have to agree, or the int and double evaluators would group the same text
        // differently.
        EXPECT_EQ(c.expected, FindSplitIntOperator(c.text, c.level));
    }
}

// The locale's separator is process-wide; this test restores it.
TEST(NumberText, ForeignLocaleSeparatorIsAccepted)
{
    const wxUniChar arabic(0x066B);
    SetLocaleDecimalSeparator(arabic);
    const wxString typed = wxString("3") + arabic + "5";

    double value = 0;
    EXPECT_TRUE(ParseDouble(typed, &value));
    EXPECT_DOUBLE_EQ(3.5, value);
    // The comma still counts while another separator is set.
    EXPECT_TRUE(ParseDouble("3,5", &value));
    EXPECT_DOUBLE_EQ(3.5, value);

    wxString text = typed + " cm";
    // The foreign separator is read, but the rewritten text carries a point: 3.5 cm becomes 35 mm.
    EXPECT_TRUE(ParseLengthText(text, &value, UnitMillimetre, true));
    EXPECT_DOUBLE_EQ(35, value);
    EXPECT_EQ("35.0000000000", text);
    EXPECT_EQ("3.5", FormatDoubleAll(3.5));

    // Reached even after a failed check, because EXPECT does not leave the test; an ASSERT above
    // could leave the separator set for later tests.
    SetLocaleDecimalSeparator('.');
    EXPECT_FALSE(ParseDouble(typed, &value));
    EXPECT_EQ(0, value);
}

// Where the machine has a locale with a decimal comma, the C runtime writes
// and reads commas; stored and shown numbers must still carry points.
TEST(NumberText, CommaLocaleStillWritesPoints)
{
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool switched = false;
    for (const char* name : candidates)
    {
        // setlocale returns null for a locale that is not installed. The separator is checked too,
        // since a locale without a comma would prove nothing here.
        if (std::setlocale(LC_NUMERIC, name) != nullptr && *std::localeconv()->decimal_point == ',')
        {
            switched = true;
            break;
        }
    }
    if (!switched)
    {
        // A candidate may have been set although it had no comma, so the locale goes back before
        // the skip leaves the test.
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }

    // Results are collected first and compared once the locale is back, so a leaving check cannot
    // strand the process with a decimal comma.
    wxString out;
    FormatDouble(out, 2.5, 2, false, -1);
    const wxString all = FormatDoubleAll(2.5);
    const wxString whole = FormatDoubleAll(5);
    double point = 0;
    const bool pointRead = ParseDouble("2.5", &point);
    double comma = 0;
    const bool commaRead = ParseDouble("2,5", &comma);
    wxString typed = "2,5 cm";
    double length = 0;
    // The unit is given as the plain number 1, which acts as millimetres here: 2,5 cm gives 25.
    const bool lengthRead = ParseLengthText(typed, &length, 1, true);
    std::setlocale(LC_NUMERIC, "C");

    EXPECT_EQ("2.50", out);
    EXPECT_EQ("2.5", all);
    EXPECT_EQ("5.", whole);
    EXPECT_TRUE(pointRead);
    EXPECT_DOUBLE_EQ(2.5, point);
    EXPECT_TRUE(commaRead);
    EXPECT_DOUBLE_EQ(2.5, comma);
    EXPECT_TRUE(lengthRead);
    EXPECT_DOUBLE_EQ(25, length);
    EXPECT_EQ("25.0000000000", typed);
}

} // namespace
