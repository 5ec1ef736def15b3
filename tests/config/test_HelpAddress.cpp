#include <gtest/gtest.h>

#include <initializer_list>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "HelpAddress.h"
#include "HostLanguage.h"
#include "TextTable.h"
#include "UConfig.h"

#include "TempFolder.h"

namespace {

wxString HelpIn(const TempFolder& folder, const char* code)
{
    return folder.File(wxString("help/") + code + "/index.html");
}

// A language's help is its folder with a start page.
void MakeHelpFilesIn(const TempFolder& folder, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
    {
        ASSERT_TRUE(wxFileName::Mkdir(folder.File(wxString("help/") + code), wxS_DIR_DEFAULT,
                                      wxPATH_MKDIR_FULL));
        wxFFile file(HelpIn(folder, code), "wb");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(wxString("<html>help ") + code + "</html>"));
    }
}

// The texts are never loaded in this program, so the help lookup may take
// its folder and language from the settings, which live in a temp folder.
class HelpFiles : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        s_home = new TempFolder();
        wxSetEnv("HOME", s_home->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_home->Path());
        ForgetConfigStoreDecision();
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
        delete s_init;
        s_init = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(IsLanguageLoaded());
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Path");
        config.DeleteGroup("/Main");
        SetTextFolder(m_folder.Path());
    }

    void MakeHelpFiles(std::initializer_list<const char*> codes) { MakeHelpFilesIn(m_folder, codes); }
    wxString Help(const char* code) const { return HelpIn(m_folder, code); }

    static wxInitializer* s_init;
    static TempFolder* s_home;
    TempFolder m_folder;
};

wxInitializer* HelpFiles::s_init = nullptr;
TempFolder* HelpFiles::s_home = nullptr;

TEST_F(HelpFiles, ChoosesTheFileOfTheLanguageWithEnglishAsFallback)
{
    const struct
    {
        std::initializer_list<const char*> present;
        const char* language;
        const char* expected; // null: no help file
    } cases[] = {
        {{"EN", "DE"}, "DE", "DE"},
        {{"EN"}, "DE", "EN"},
        {{"EN", "CZ", "SK"}, "SK", "CZ"}, // Slovak reads the Czech help
        {{"EN", "SK"}, "SK", "EN"},       // and never a Slovak file
        {{"EN", "CZ"}, "CZ", "CZ"},
        {{"EN", "DE"}, "EN", "EN"},
        {{"DE"}, "FR", nullptr},
        {{}, "EN", nullptr},
        {{"EN", "DE"}, "../DE", "EN"}, // a code is a name, never a path
        {{"EN"}, "", "EN"},
    };
    for (const auto& c : cases)
    {
        const TempFolder folder;
        SetTextFolder(folder.Path());
        MakeHelpFilesIn(folder, c.present);
        SetTextLanguage(c.language);
        EXPECT_EQ(GetHelpFilePath(), c.expected ? HelpIn(folder, c.expected) : wxString()) << c.language;
    }
}

TEST_F(HelpFiles, FolderWithTrailingSeparatorFormsTheSamePath)
{
    MakeHelpFiles({"EN"});
    SetTextLanguage("EN");
    SetTextFolder(m_folder.Path() + wxFileName::GetPathSeparator());
    EXPECT_EQ(GetHelpFilePath(), Help("EN"));
}

TEST_F(HelpFiles, BeforeTheTextsAreLoadedTheSettingsNameFolderAndLanguage)
{
    MakeHelpFiles({"EN", "DE", "FR"});
    SetTextFolder("");
    SetTextLanguage("");
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.WriteString("/Path/Program Path", m_folder.Path());
        config.WriteString("/Main/Language", "DE");
    }
    EXPECT_EQ(GetHelpFilePath(), Help("DE"));
    EXPECT_EQ(GetTextLanguage(), "DE");
    EXPECT_EQ(GetTextFolder(), m_folder.Path());

    // Without a stored language the host's language applies.
    UConfig(ConfigAppName, ConfigVendorName, wxString()).DeleteEntry("/Main/Language");
    SetHostLanguage("FR");
    EXPECT_EQ(GetHelpFilePath(), Help("FR"));
    EXPECT_EQ(GetTextLanguage(), "FR");
}

TEST_F(HelpFiles, WithoutAStoredProgramPathTheKnownFolderStays)
{
    MakeHelpFiles({"EN"});
    SetTextLanguage("IT");
    UConfig(ConfigAppName, ConfigVendorName, wxString()).WriteString("/Main/Language", "DE");
    EXPECT_EQ(GetHelpFilePath(), Help("EN"));
    EXPECT_EQ(GetTextLanguage(), "IT");
    EXPECT_EQ(GetTextFolder(), m_folder.Path());
}

// The product has no web site: both addresses are placeholders under the
// domain reserved for examples (example.com), which can never send a user to
// somebody else's site; Czech and Slovak get the national one, every other
// code (compared exactly) the international one.
TEST(WebAddress, PlaceholdersUnderTheReservedExampleDomain)
{
    const struct
    {
        const char* language;
        const char* shown;
    } cases[] = {{"CZ", "cz.example.com"}, {"SK", "cz.example.com"},  {"EN", "www.example.com"},
                 {"DE", "www.example.com"}, {"", "www.example.com"},   {"cz", "www.example.com"},
                 {"sk", "www.example.com"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        SetTextLanguage(c.language);
        wxString link = "untouched";
        EXPECT_EQ(GetWebAddress(&link), c.shown);
        EXPECT_EQ(link, wxString("https://") + c.shown);
        EXPECT_EQ(GetWebAddress(), c.shown);
    }
}

} // namespace

// The help shipped with the program: a language without pages of its own
// gets the English start page, and that page links to nothing outside the
// help folder or missing from it.
TEST_F(HelpFiles, TheShippedEnglishStartPageIsFoundAndItsLinksStayInTheHelp)
{
    const wxString resources = wxS(VLX_RESOURCES_DIR);
    SetTextFolder(resources);
    SetTextLanguage("DE");
    wxFileName start(resources, "index.html");
    start.AppendDir("help");
    start.AppendDir("EN");
    ASSERT_EQ(GetHelpFilePath(), start.GetFullPath());

    wxFFile file(start.GetFullPath(), "rb");
    wxString page;
    ASSERT_TRUE(file.IsOpened() && file.ReadAll(&page, wxConvUTF8));
    EXPECT_NE(page.Find("<title>"), wxNOT_FOUND);
    for (const wxString& attribute : {wxString("href=\""), wxString("src=\"")})
    {
        size_t at = 0;
        while ((at = page.find(attribute, at)) != wxString::npos)
        {
            at += attribute.length();
            const wxString target = page.Mid(at, page.find('"', at) - at).BeforeFirst('#');
            if (target.empty())
                continue;
            SCOPED_TRACE(target.ToStdString());
            EXPECT_EQ(target.Find(':'), wxNOT_FOUND) << "an address outside the help";
            EXPECT_FALSE(target.StartsWith("/") || target.Contains(".."));
            EXPECT_TRUE(wxFileName(start.GetPath(), target).FileExists());
        }
    }
}
