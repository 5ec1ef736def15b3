/*
 * Checks how dates are written with a format and a language, and how a text gets a capital first
 * letter. The language comes from the globals DateLang and UiLanguageId or, for dates, from a
 * prefix in the format; the tests set the globals and TearDown puts them back. One test formats
 * dates in another language while a second thread converts numbers, since locale changes must not
 * leak between threads.
 */
#include "DateTexts.h"

#include "LocaleLock.h"
#include "PredvolbyData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>

namespace
{

// The process locale stays "C" here: the toolkit is not started, so the
// C runtime's defaults ("%x" is 12/13/26) are the expected texts.
class DateTextsTest : public ::testing::Test
{
protected:
    // Both are globals that later tests would inherit. With DateLang at -1 the names come from the
    // process locale.
    void TearDown() override
    {
        DateLang = -1;
        UiLanguageId = 0;
    }
    // A Sunday, 23:05:09 local time. Day, minute and second have different values, so swapped
    // fields would show.
    const wxDateTime when{13, wxDateTime::Dec, 2026, 23, 5, 9};
};

constexpr int German = 89;
constexpr int Czech = 54;

} // namespace

TEST_F(DateTextsTest, FormatsTable)
{
    // Two capitals at the start pick the language and vanish, with or without a colon; two colons
    // are dropped and keep the letters as text. An unsupported conversion is copied as it stands
    // while the rest is still formatted. A format that is empty, also once its prefix is gone,
    // gives the default date and time, and so does a non-ASCII letter after a percent sign.
    const struct
    {
        const char* name;
        int dateLang;
        const char* format;
        const char* expected;
    } cases[] = {
        {"plain", -1, "%d.%m.%Y", "13.12.2026"},
        {"plain in a date language", German, "%d. %B %Y", "13. Dezember 2026"},
        {"a language prefix", -1, "DE:%B", "Dezember"},
        {"a prefix without a colon", -1, "DE%A", "Sonntag"},
        {"a prefix overrides the date language", German, "CZ:%B", "prosince"},
        {"two colons keep the letters", German, "::DE %Y", "DE 2026"},
        {"a lower-case code is text", -1, "de:%B", "de:December"},
        {"an unsupported conversion", -1, "%q %Y", "%q 2026"},
        {"unsupported twice", -1, "%q%q", "%q%q"},
        {"a flag is unsupported", -1, "%-d", "%-d"},
        {"the toolkit's milliseconds are unsupported", -1, "%S.%l", "09.%l"},
        {"a literal percent before an unsupported letter", -1, "%%q", "%q"},
        {"a trailing percent sign", -1, "100%", "100%"},
        {"the first marker is in the text", -1, "@%q", "@%q"},
        {"every marker candidate is in the text", -1, "@#$^&*~+-%q", "@#$^&*~+-%q"},
        {"a non-ASCII letter after percent", -1, "%\xc3\xa9 %Y", "12/13/26, 23:05:09"},
        {"the same in a date language", German, "%\xc3\xa9", "13.12.2026, 23:05:09"},
        {"empty", -1, "", "12/13/26, 23:05:09"},
        {"empty in a date language", German, "", "13.12.2026, 23:05:09"},
        {"a prefix alone", -1, "DE:", "13.12.2026, 23:05:09"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DateLang = c.dateLang;
        EXPECT_EQ(FormatDateTime(when, wxString::FromUTF8(c.format)),
                  wxString::FromUTF8(c.expected));
    }
}

TEST_F(DateTextsTest, WritesTheWallClockOfTheGivenZone)
{
    const wxDateTime::TimeZone zone(wxDateTime::GMT3);
    // The expected day and hour are computed because they depend on the machine's own zone. On a
    // machine in UTC, 23:05 on the 13th becomes 02:05 on the 14th.
    const wxDateTime::Tm there = when.GetTm(zone);
    EXPECT_EQ(FormatDateTime(when, wxS("%d %H:%M"), zone),
              wxString::Format("%02d %02d:05", there.mday, there.hour));
    EXPECT_EQ(FormatDateTime(when, wxS("%d %H:%M")), wxS("13 23:05"));
}

TEST_F(DateTextsTest, AnInvalidDateGivesAnEmptyText)
{
    EXPECT_EQ(FormatDateTime(wxDateTime(), wxS("%Y")), wxString());
    // An empty format otherwise means the default date and time, but the invalid date is decided
    // first.
    EXPECT_EQ(FormatDateTime(wxDateTime(), wxString()), wxString());
}

// Names of another language come from a locale of the formatting thread
// alone: a thread converting numbers meanwhile always sees a decimal point,
// and the process locale is the same afterwards.
TEST_F(DateTextsTest, ADateInAnotherLanguageLeavesNumbersOfOtherThreadsAlone)
{
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::atomic<bool> started{false};
    std::atomic<bool> datesDone{false};
    // Both counters are touched only by the number thread until join, so they need not be atomic.
    int badNumbers = 0;
    int conversions = 0;
    std::thread numbers(
        [&]
        {
            started = true;
            // Runs until the dates are done, but for at least 1000 rounds even if they finish
            // early.
            while (!datesDone || conversions < 1000)
            {
                double value = 0;
                // Under a German locale the first would give "1,5", and "2.5" would not be read as
                // 2.5.
                if (FormatDoubleLocked(wxS("%.1f"), 1.5) != wxS("1.5") ||
                    !ParseDoubleLocked(wxS("2.5"), &value) || value != 2.5)
                    ++badNumbers;
                ++conversions;
            }
        });
    // Waits for the other thread to run, so that the two loops overlap.
    while (!started)
        std::this_thread::yield();
    int german = 0;
    for (int i = 0; i < 2000; ++i)
        if (FormatDateTime(when, wxS("DE:%A, %d. %B %Y")) == wxS("Sonntag, 13. Dezember 2026"))
            ++german;
    // Must come before join, as the other thread does not leave its loop without it.
    datesDone = true;
    numbers.join();
    EXPECT_EQ(german, 2000);
    EXPECT_EQ(badNumbers, 0);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST_F(DateTextsTest, CapitalizesInTheInterfaceLanguage)
{
    // Only the first character is considered: "1. den" stays as it is, and the second š of "šest
    // š" stays small. The š is a literal of its own because the e after it would be read as part
    // of the hex escape.
    const struct
    {
        int language;
        const char* text;
        const char* expected;
    } cases[] = {
        {Czech, "\xc4\x8dtvrtek", "\xc4\x8ctvrtek"}, // č → Č
        {Czech,
         "\xc5\xa1"
         "est \xc5\xa1",
         "\xc5\xa0"
         "est \xc5\xa1"}, // only the first letter
        {Czech, "Leden", "Leden"},
        {Czech, "1. den", "1. den"},
        {German, "\xc3\xa4pfel", "\xc3\x84pfel"}, // ä → Ä
        {Czech, "", ""},
        {0, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        UiLanguageId = c.language;
        EXPECT_EQ(CapitalizeFirstLocked(wxString::FromUTF8(c.text)),
                  wxString::FromUTF8(c.expected));
    }
}
