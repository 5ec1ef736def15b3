/*
 * Checks how a locale name becomes a two-letter language code, and how the program's language is
 * found from the environment. The lookup takes the first non-empty one of three variables and
 * remembers its answer, so a test that changes them must call SetHostLanguage with an empty string
 * before asking again. LocaleEnvironment stands first in the tests that change variables, so its
 * destructor undoes the changes even when an assertion ends the test early.
 */
#include "HostLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

TEST(HostLanguageFromLocale, TakesTheTwoLetterLanguageOfALocaleName)
{
    struct Case
    {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "DE"},
        {"fr_FR", "FR"},
        {"sk", "SK"},
        {"pt_BR.ISO-8859-1", "PT"},
        {"sr_RS@latin", "SR"},
        {"en-US", "EN"},
        {"De_at", "DE"},
        // Czech is "CZ" everywhere in the program, not the ISO "CS".
        {"cs_CZ.UTF-8", "CZ"},
        {"cs", "CZ"},
        {"CS", "CZ"},
        // No language named: English.
        {"", "EN"},
        {"C", "EN"},
        {"C.UTF-8", "EN"},
        {"POSIX", "EN"},
        {"ast_ES", "EN"},
        {"d1_DE", "EN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostLanguageFromLocale(c.locale), wxString(c.code)) << c.locale;
}

// Sets or clears environment variables for one test and puts the old values
// back afterwards.
class LocaleEnvironment
{
public:
    LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i)
        {
            const char* value = std::getenv(kNames[i]);
            // A variable that is not set leaves its slot empty, which differs from one set to an
            // empty text; Set later keeps that difference.
            if (value != nullptr)
                m_saved[i] = value;
        }
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            Set(kNames[i], m_saved[i]);
        // Comes after the variables are back, so that the next lookup reads the restored values
        // and not a language remembered from this test.
        SetHostLanguage(wxString());
    }
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_saved[3];
};

TEST(GetHostLanguage, ReadsTheFirstSetLocaleVariable)
{
    LocaleEnvironment restore;
    struct Case
    {
        std::optional<std::string> lcAll, lcMessages, lang;
        const char* code;
    };
    const Case cases[] = {
        {"it_IT.UTF-8", "de_DE", "fr_FR", "IT"},
        {std::nullopt, "de_DE", "fr_FR", "DE"},
        {"", "", "cs_CZ.UTF-8", "CZ"}, // empty counts as not set
        {std::nullopt, std::nullopt, std::nullopt, "EN"},
    };
    // Set clears a variable when given nullopt, so values from the row before do not leak into
    // this one.
    for (const Case& c : cases)
    {
        LocaleEnvironment::Set("LC_ALL", c.lcAll);
        LocaleEnvironment::Set("LC_MESSAGES", c.lcMessages);
        LocaleEnvironment::Set("LANG", c.lang);
        SetHostLanguage(wxString()); // read the environment again
        EXPECT_EQ(GetHostLanguage(), wxString(c.code)) << c.code;
    }
}

TEST(GetHostLanguage, KeepsTheLanguageOnceRead)
{
    LocaleEnvironment restore;
    LocaleEnvironment::Set("LC_ALL", std::string("pl_PL.UTF-8"));
    SetHostLanguage(wxString());
    ASSERT_EQ(GetHostLanguage(), wxS("PL"));

    LocaleEnvironment::Set("LC_ALL", std::string("hu_HU.UTF-8"));
    // No reset came between, so the new variable goes unnoticed.
    EXPECT_EQ(GetHostLanguage(), wxS("PL"));
}

TEST(GetHostLanguage, ASetLanguageOverridesTheEnvironment)
{
    LocaleEnvironment restore;
    LocaleEnvironment::Set("LC_ALL", std::string("de_DE.UTF-8"));

    // A language set by hand goes through the same change from "cs" to "CZ" as one from a locale.
    SetHostLanguage(wxS("cs"));
    EXPECT_EQ(GetHostLanguage(), wxS("CZ"));
    SetHostLanguage(wxS("SK"));
    EXPECT_EQ(GetHostLanguage(), wxS("SK"));

    SetHostLanguage(wxString());
    EXPECT_EQ(GetHostLanguage(), wxS("DE"));
}

} // namespace
