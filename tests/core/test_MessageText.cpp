/*
 * Checks how the FormatMsg functions put values into the %1, %2 and %3 of a message template. The
 * placeholders are filled one after the other, and a later step works on the text the earlier one
 * produced, so a blank dropped for an empty value is already gone when the next value is put in.
 */
#include "MessageText.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

TEST(MessageText, StringsFillEveryOccurrenceOrVanishWithTheirBlank)
{
    struct Case
    {
        const char* text;
        const char* value;
        const char* expected;
    };
    // The blank that goes is the one after the placeholder, so the one before it in "Missing %1"
    // stays.
    const Case cases[] = {
        {"No placeholder here", "x", "No placeholder here"},
        {"File %1 not found", "a.pdf", "File a.pdf not found"},
        {"%1 and %1", "x", "x and x"},
        // An empty value keeps one blank between the words around it.
        {"File %1 not found", "", "File not found"},
        {"Missing %1", "", "Missing "},
        // Only the occurrences followed by a blank go when any exists.
        {"%1 and%1", "", "and%1"},
        {"%2 stays", "", "%2 stays"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const wxString original = c.text;
        EXPECT_EQ(c.expected, FormatMsgStr(original, c.value));
        // The filled text is the return value; the template passed in must not change.
        EXPECT_EQ(c.text, original);
    }
}

TEST(MessageText, IntegersAreWrittenInPlainDecimal)
{
    EXPECT_EQ("Page -5 of 12", FormatMsgInt2("Page %1 of %2", -5, 12));
    EXPECT_EQ("-5", FormatMsgInt("%1", -5));
    EXPECT_EQ("1234567 pages", FormatMsgInt("%1 pages", 1234567));
    EXPECT_EQ("7 7", FormatMsgInt("%1 %1", 7));
    EXPECT_EQ("No number", FormatMsgInt("No number", 3));
}

TEST(MessageText, PlaceholdersFillInOrderOverThePreviousResult)
{
    // A first value carrying "%2" is itself filled by the second value.
    EXPECT_EQ("a-B b B", FormatMsgStr2("%1 b %2", "a-%2", "B"));
    EXPECT_EQ("x y z", FormatMsgStr3("%1 %2 %3", "x", "y", "z"));
    // Filling "%2" with nothing turns "x %2 %3" into "x %3", so one blank is left.
    EXPECT_EQ("x z", FormatMsgStr3("%1 %2 %3", "x", "", "z"));
    EXPECT_EQ("x y ", FormatMsgStr3("%1 %2 %3", "x", "y", ""));
    EXPECT_EQ("3 pages in 2 groups", FormatMsgIntStr("%1 pages %2", 3, "in 2 groups"));
    EXPECT_EQ("3 pages ", FormatMsgIntStr("%1 pages %2", 3, ""));
    EXPECT_EQ("Template 2: Cards", FormatMsgIntStr("Template %1: %2", 2, "Cards"));
}

} // namespace
