/*
 * Checks the table of languages: its order, labels and lookups, the language prefix of date
 * formats, and the step from the list's own ids to those of wxWidgets. The first test builds the
 * list and the later ones read it without building it themselves. DateLang is a global shared by
 * the date tests, so each sets it before use.
 */
#include <gtest/gtest.h>

#include <wx/intl.h>

#include "LanguageList.h"
#include "PredvolbyData.h"

namespace {

TEST(LanguageList, HoldsThirtyFourLanguagesInChoiceOrderOnceBuilt)
{
    BuildLanguageList();
    // A second build must not add the entries again; the count stays 34.
    BuildLanguageList();
    ASSERT_EQ(GetLanguageCount(), 34);

    // The choice order is not alphabetical in three places.
    const char* const expectedCodes[] = {"BG", "CZ", "DE", "EN", "EL", "ES", "ET", "FI", "FR",
                                         "HR", "HU", "HY", "IT", "JA", "KA", "KO", "LV", "LT",
                                         "MS", "NL", "NO", "PL", "PT", "RO", "RU", "SK", "SL",
                                         "SR", "SV", "TH", "TR", "UK", "VI", "ZH"};
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ(GetLanguageEntry(i).GetCode(), expectedCodes[i]) << i;

    // Indexes just outside both ends, -1 and 34, yield a blank entry with id 0 instead of failing.
    EXPECT_EQ(GetLanguageEntry(-1).GetCode(), "");
    EXPECT_EQ(GetLanguageEntry(34).GetLanguageId(), 0);
}

TEST(LanguageList, LabelsJoinCodeAndEnglishName)
{
    const struct
    {
        const char* code;
        int id;
        const char* label;
    } cases[] = {
        {"NO", 146, "NO - Norwegian"}, // the Nynorsk locale, named plainly
        {"EN", 58, "EN - English"},
        {"ZH", 45, "ZH - Chinese"},
        {"HY", 25, "HY - Armenian"},
        {"ES", 178, "ES - Spanish"},
    };
    for (const auto& c : cases)
    {
        // Without this flag a code missing from the list would pass, since no comparison would
        // ever run for it.
        bool seen = false;
        for (int i = 0; i < GetLanguageCount(); ++i)
        {
            const LanguageStrings entry = GetLanguageEntry(i);
            if (entry.GetCode() != c.code)
                continue;
            seen = true;
            EXPECT_EQ(entry.GetLanguageId(), c.id) << c.code;
            EXPECT_EQ(entry.GetLabel(), c.label) << c.code;
        }
        EXPECT_TRUE(seen) << c.code;
    }
    // Without a name the label is the bare code, with no dangling " - ".
    EXPECT_EQ(LanguageStrings("XX", "", 7).GetLabel(), "XX");
}

TEST(LanguageList, FindsIdsByCodeIgnoringCase)
{
    // The whole code has to match: "C" and "CZE" find nothing although they resemble "CZ". 0 means
    // not found.
    const struct
    {
        const char* code;
        int id;
    } cases[] = {{"cz", 54}, {"Cz", 54}, {"CZ", 54}, {"CS", 0},  {"de", 89},
                 {"zh", 45}, {"", 0},    {"C", 0},   {"CZE", 0}, {"sk", 175}};
    for (const auto& c : cases)
        EXPECT_EQ(FindLanguageId(c.code), c.id) << c.code;
}

TEST(LanguageList, SetDateLanguageReportsChangesAndRejectsUnknownIds)
{
    DateLang = -1;
    EXPECT_TRUE(SetDateLanguage(89));
    EXPECT_EQ(DateLang, 89);
    EXPECT_FALSE(SetDateLanguage(89));
    EXPECT_EQ(DateLang, 89);
    // An unknown id still counts as a change here, because it resets the language from 89 to -1.
    EXPECT_TRUE(SetDateLanguage(12345));
    EXPECT_EQ(DateLang, -1);
    // Asking for -1 while it is -1 is no change.
    EXPECT_FALSE(SetDateLanguage(-1));
    EXPECT_EQ(DateLang, -1);
}

TEST(LanguageList, SplitsLanguagePrefixFromDateFormat)
{
    // A listed upper-case code at the start is cut off with the colons around it, but a space
    // after it stays: "HU %d" leaves " %d". Its id wins over the current language, as in "DE:%d"
    // with 102, which gives 89. Leading colons go even when no code follows, and then the current
    // language is returned.
    const struct
    {
        const char* format;
        int dateLang;
        const char* rest;
        int id;
    } cases[] = {
        {":DE:%d.%m.%Y", -1, "%d.%m.%Y", 89},
        {"de%d", -1, "de%d", -1}, // codes are upper case: "de" is text of the format
        {"De:%d", 89, "De:%d", 89},
        {"DE%d", -1, "%d", 89},
        {"DE:%d", 102, "%d", 89},
        {"::Hu %d", -1, "Hu %d", -1},
        {"::Hu %d", 54, "Hu %d", 54},
        {"HU %d", -1, " %d", 102},
        {"Hu %d", -1, "Hu %d", -1},
        {"%x", -1, "%x", -1},
        {"%x", 89, "%x", 89},
        {":", 89, "", 89},
        {"", 89, "", 89},
        {"cs%d", -1, "cs%d", -1}, // the host's code for Czech is not a list code
        {"D", -1, "D", -1},
        {"SK", -1, "", 175},
        {"sk", -1, "sk", -1},
    };
    for (const auto& c : cases)
    {
        DateLang = c.dateLang;
        // The split shortens its argument in place, so it needs a string of its own.
        wxString format = c.format;
        EXPECT_EQ(SplitDateFormatLanguage(format), c.id) << c.format;
        EXPECT_EQ(format, c.rest) << c.format;
    }
    // Leaves no language behind in the global for tests that run later.
    DateLang = -1;
}

TEST(LanguageList, MapsListedIdsToTheInstalledToolkitByCanonicalName)
{
    const struct
    {
        int id;
        const char* canonical;
    } cases[] = {{89, "de_DE"}, {54, "cs_CZ"}, {146, "nn_NO"}, {45, "zh_TW"}, {25, "hy"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetLanguageCanonicalName(c.id), c.canonical) << c.id;
        // The expected number is looked up by name in the installed wxWidgets, so the test holds
        // no toolkit number of its own.
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(c.canonical);
        ASSERT_NE(info, nullptr) << c.canonical;
        EXPECT_EQ(ToToolkitLanguage(c.id), info->Language) << c.id;
    }
    EXPECT_EQ(GetLanguageCanonicalName(12345), "");
    EXPECT_EQ(ToToolkitLanguage(12345), wxLANGUAGE_UNKNOWN);
    EXPECT_EQ(ToToolkitLanguage(0), wxLANGUAGE_UNKNOWN);
}

} // namespace
