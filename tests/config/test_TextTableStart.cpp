/*
 * Checks which language the program starts with and that its texts are then loaded.
 * ReadTextLanguageSetting takes the code from a settings store, or from the host's language if
 * none is stored; LoadConfiguredLanguage finds the code in the same way and loads the texts from a
 * given folder. The second group of tests shares one settings store in a temporary home, set up
 * once for the suite.
 */
#include "HostLanguage.h"
#include "TextTable.h"
#include "UConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <memory>

namespace
{

TEST(ReadTextLanguageSetting, StoredLanguageElseTheHosts)
{
    // The host gives a locale name, of which only the language part is expected back: "fr_FR"
    // gives "FR".
    SetHostLanguage(wxS("fr_FR"));
    struct Case
    {
        const char* ini;
        const char* code;
    };
    const Case cases[] = {
        {"[Main]\nLanguage=DE\n", "DE"},  {"[Main]\nLanguage=SK\nFontSize=9\n", "SK"},
        {"[Main]\nFontSize=9\n", "FR"},   // missing: the host's
        {"[Main]\nLanguage=\n", "FR"},    // empty: the host's
        {"[Other]\nLanguage=DE\n", "FR"}, // only "/Main" counts
    };
    for (const Case& c : cases)
    {
        wxStringInputStream stream(wxString::FromUTF8(c.ini));
        UConfig config(stream);
        EXPECT_EQ(ReadTextLanguageSetting(config), wxString(c.code)) << c.ini;
    }
    SetHostLanguage(wxString());
}

// The settings live in a temporary home for the whole program, so the
// start-up path reads a store the test wrote itself.
class LoadConfiguredLanguageTest : public ::testing::Test
{
protected:
    // The environment must point at the temporary home before a handle is opened, and an earlier
    // choice of store must be forgotten, or the tests would use the store chosen before.
    static void SetUpTestSuite()
    {
        s_init = std::make_unique<wxInitializer>();
        s_home = std::make_unique<TempFolder>();
        wxSetEnv("HOME", s_home->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_home->Path());
        ForgetConfigStoreDecision();
    }
    static void TearDownTestSuite()
    {
        s_home.reset();
        s_init.reset();
    }
    void SetUp() override
    {
        m_folder.Write("VorlexEN.lng", "OK=OK\nCANCEL=Cancel\n");
        m_folder.Write("VorlexDE.lng", "CANCEL=Abbrechen\n");
        SetHostLanguage(wxS("EN"));
    }
    void TearDown() override { SetHostLanguage(wxString()); }

    static std::unique_ptr<wxInitializer> s_init;
    static std::unique_ptr<TempFolder> s_home;
    TempFolder m_folder;
};

std::unique_ptr<wxInitializer> LoadConfiguredLanguageTest::s_init;
std::unique_ptr<TempFolder> LoadConfiguredLanguageTest::s_home;

TEST_F(LoadConfiguredLanguageTest, LoadsTheStoredLanguageFromTheFolder)
{
    {
        // The inner scope closes the handle, which writes the store before LoadConfiguredLanguage
        // reads it.
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        ASSERT_TRUE(config.WriteString(wxS("/Main/Language"), wxS("DE")));
    }
    EXPECT_EQ(LoadConfiguredLanguage(m_folder.Folder()), wxS("DE"));
    EXPECT_EQ(GetTextLanguage(), wxS("DE"));
    EXPECT_EQ(GetTextFolder(), m_folder.Folder());
    EXPECT_EQ(GetText(TXT_CANCEL), wxS("Abbrechen"));
    EXPECT_TRUE(HasLanguageText(TXT_CANCEL));
    EXPECT_EQ(GetText(TXT_OK), wxS("OK"));
    EXPECT_FALSE(HasLanguageText(TXT_OK));
    EXPECT_TRUE(IsLanguageLoaded());
}

TEST_F(LoadConfiguredLanguageTest, WithoutAStoredLanguageTakesTheHosts)
{
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        // The store is shared by the suite, so a language another test stored may still be there.
        config.DeleteGroup(wxS("/Main"));
    }
    // Clears German texts an earlier test may have loaded, so that "Cancel" can only come from
    // this load.
    FillTextTable();
    BuildKeyIndex();
    EXPECT_EQ(LoadConfiguredLanguage(m_folder.Folder()), wxS("EN"));
    EXPECT_EQ(GetText(TXT_CANCEL), wxS("Cancel"));
    EXPECT_TRUE(HasLanguageText(TXT_CANCEL));
}

} // namespace
