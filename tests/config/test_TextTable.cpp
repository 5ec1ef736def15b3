/*
 * Checks the table of program texts: the keys it starts with, how language files are laid over
 * them, and how texts are found by index or by key. The table, the chosen language and
 * UiLanguageId are shared by the whole process, so the fixture refills the table before each of
 * its tests. The loading tests write small language files to a temporary folder, load them and
 * compare texts and flags; a text comes from the last file read that gives its key. The two tests
 * of the shipped English file run without the fixture.
 */
#include "LanguageFile.h"
#include "PredvolbyData.h"
#include "TextTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every test starts from a table holding only the keys.
class TextTableTest : public ::testing::Test
{
protected:
    // Texts loaded by an earlier test would otherwise still be in the shared table. Refilling puts
    // each key back as its own text and clears the flags.
    void SetUp() override
    {
        BuildTextTable();
        FillTextTable();
        BuildKeyIndex();
    }
    TempFolder m_folder;
};

TEST_F(TextTableTest, ConstantsNameTheirKeys)
{
    struct Case
    {
        int index;
        const char* key;
    };
    // Characters that cannot stand in a C++ name are spelled out in the constant: "MNU/VIEW/+" is
    // TXT_MNU_VIEW_PLUS and "MNU/VIEW/-TIP" is TXT_MNU_VIEW_MINUSTIP.
    const Case cases[] = {
        {TXT_ABOUT_DESCRIPTION, "ABOUT/DESCRIPTION"}, // first entry
        {TXT_MSG_LOADIMPOSITION, "MSG/LOADIMPOSITION"},
        {TXT_CHECKMESS_BLANK, "CHECKMESS/BLANK"},
        {TXT_UNDO_ROTATE, "UNDO/ROTATE"},
        {TXT_HOT_START, "HOT/START"},
        {TXT_MNU_FILE_NEW, "MNU/FILE/NEW"},
        {TXT_MNU_VIEW_PLUS, "MNU/VIEW/+"},
        {TXT_MNU_VIEW_MINUSTIP, "MNU/VIEW/-TIP"},
        {TXT_QUICK_1x2_1, "QUICK/1x2_1"},
        {TXT_OK, "OK"},
        {TXT_NOTDEFINED, "NOTDEFINED"}, // last entry
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetTextKey(c.index), wxString(c.key));
        EXPECT_EQ(GetText(c.index), wxString(c.key)) << "an unloaded text shows its key";
    }
    // The count is pinned, so adding or removing a text needs this number changed as well. The
    // last index is 2574.
    EXPECT_EQ(TEXT_COUNT, 2575);
    EXPECT_EQ(TXT_NOTDEFINED, TEXT_COUNT - 1);

    std::set<wxString> keys;
    for (int i = 0; i < TEXT_COUNT; ++i)
        keys.insert(GetTextKey(i));
    EXPECT_EQ(keys.size(), static_cast<size_t>(TEXT_COUNT)) << "two constants share a key";
}

TEST_F(TextTableTest, UnloadedEntriesAreKeysWithBothFlagsClear)
{
    for (int index : {0, static_cast<int>(TXT_MSG_LOADIMPOSITION), TEXT_COUNT - 1})
    {
        const TextCont& entry = GetTextEntry(index);
        EXPECT_EQ(entry.text, GetTextKey(index));
        EXPECT_FALSE(entry.loaded);
        EXPECT_FALSE(entry.inLanguage);
        EXPECT_FALSE(HasLanguageText(index));
    }
}

// These are the nearest indexes outside the valid range. -1 is also what FindTextIndex returns for
// an unknown key, so such a result passed on to GetText gives an empty text.
TEST_F(TextTableTest, IndexOutsideTheTableGivesAnEmptyText)
{
    EXPECT_TRUE(GetText(-1).empty());
    EXPECT_TRUE(GetText(TEXT_COUNT).empty());
    EXPECT_FALSE(HasLanguageText(TEXT_COUNT));
    EXPECT_TRUE(GetTextKey(TEXT_COUNT).empty());
}

TEST_F(TextTableTest, ChosenLanguageOverEnglish)
{
    m_folder.Write("VorlexEN.lng", "OK=OK\nCANCEL=Cancel\nYES=Yes\n");
    // German leaves out OK, so English shows through there, and gives one key the table does not
    // have, which must not disturb the load.
    m_folder.Write("VorlexDE.lng", "[lang=Deutsch]\nCANCEL=Abbrechen\nYES=Ja\nNOT/A/KEY=Nothing\n");
    m_folder.Write("VorlexCZ.lng", "OK=Czech must not be read for German\n");

    LoadLanguage(wxS("DE"), m_folder.Folder());

    struct Case
    {
        int index;
        const char* text;
        // loaded is set by a text from either file, inLanguage only by one from the chosen
        // language's file. For OK the English text equals the key, so loaded is what tells the two
        // apart.
        bool loaded, inLanguage;
    };
    const Case cases[] = {
        {TXT_OK, "OK", true, false}, // English beneath German
        {TXT_CANCEL, "Abbrechen", true, true},
        {TXT_YES, "Ja", true, true},
        {TXT_NO, "NO", false, false}, // no file gives it: the key
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetText(c.index), wxString(c.text)) << c.text;
        EXPECT_EQ(GetTextEntry(c.index).loaded, c.loaded) << c.text;
        EXPECT_EQ(HasLanguageText(c.index), c.inLanguage) << c.text;
    }
    EXPECT_EQ(GetTextLanguage(), wxS("DE"));
    EXPECT_EQ(GetTextFolder(), m_folder.Folder());
    EXPECT_TRUE(IsLanguageLoaded());
}

// Loading a language also sets the interface language's id, which the
// capitalisation of the kit's texts follows.
TEST_F(TextTableTest, LoadingALanguageSetsTheInterfaceLanguageId)
{
    m_folder.Write("VorlexEN.lng", "OK=OK\n");
    struct Case
    {
        const char* code;
        int id;
    };
    const Case cases[] = {
        {"DE", 89},
        {"SK", 175},
        {"EN", 58},
        {"XX", 0}, // not a listed language
    };
    for (const Case& c : cases)
    {
        // -5 is none of the expected ids, so a load that left the id alone would fail, even for
        // "XX" with its 0.
        UiLanguageId = -5;
        LoadLanguage(wxString(c.code), m_folder.Folder());
        EXPECT_EQ(UiLanguageId, c.id) << c.code;
    }
    UiLanguageId = 0;
}

// Three files are read in the order English, Czech, Slovak, each replacing what the one before
// gave. CANCEL goes from "Cancel" to "Zrušit" and stays there because Slovak lacks it; YES goes
// from "Yes" over "Ano" to "Áno". Only the Slovak texts count as being in the chosen language.
TEST_F(TextTableTest, SlovakReadsCzechBeneathIt)
{
    m_folder.Write("VorlexEN.lng", "OK=OK\nCANCEL=Cancel\nYES=Yes\nNO=No\n");
    m_folder.Write("VorlexCZ.lng", "CANCEL=Zrušit\nYES=Ano\nNO=Ne\n");
    m_folder.Write("VorlexSK.lng", "YES=Áno\nNO=Nie\n");

    LoadLanguage(wxS("SK"), m_folder.Path());

    EXPECT_EQ(GetText(TXT_OK), wxS("OK"));
    EXPECT_FALSE(HasLanguageText(TXT_OK));
    EXPECT_EQ(GetText(TXT_CANCEL), wxString::FromUTF8("Zrušit"));
    EXPECT_FALSE(HasLanguageText(TXT_CANCEL)) << "Czech is not the chosen language";
    EXPECT_EQ(GetText(TXT_YES), wxString::FromUTF8("Áno"));
    EXPECT_TRUE(HasLanguageText(TXT_YES));
    EXPECT_EQ(GetText(TXT_NO), wxS("Nie"));

    // The folder is kept as given, without the separator added for reading.
    EXPECT_EQ(GetTextFolder(), m_folder.Path());
}

TEST_F(TextTableTest, EnglishReadsOnlyTheEnglishFile)
{
    m_folder.Write("VorlexEN.lng", "OK=OK\nCANCEL=Cancel\n");
    m_folder.Write("VorlexCZ.lng", "OK=Czech\nYES=Ano\n");

    LoadLanguage(wxS("EN"), m_folder.Folder());

    EXPECT_EQ(GetText(TXT_OK), wxS("OK"));
    EXPECT_TRUE(HasLanguageText(TXT_OK));
    EXPECT_TRUE(HasLanguageText(TXT_CANCEL));
    EXPECT_EQ(GetText(TXT_YES), wxS("YES"));
    EXPECT_FALSE(GetTextEntry(TXT_YES).loaded);
}

TEST_F(TextTableTest, LanguageCodesCompareExactly)
{
    // "en" is not English: the English file is read beneath, then "Vorlexen".
    m_folder.Write("VorlexEN.lng", "OK=English\n");
    LoadLanguage(wxS("en"), m_folder.Folder());
    EXPECT_EQ(GetText(TXT_OK), wxS("English"));
    EXPECT_FALSE(HasLanguageText(TXT_OK));
}

TEST_F(TextTableTest, MissingFilesLeaveTheTextsAsTheyWere)
{
    LoadLanguage(wxS("FR"), m_folder.Folder());
    EXPECT_EQ(GetText(TXT_MSG_LOADIMPOSITION), wxS("MSG/LOADIMPOSITION"));
    // The chosen code is remembered and the language counts as loaded even though neither file
    // could be read.
    EXPECT_EQ(GetTextLanguage(), wxS("FR"));
    EXPECT_TRUE(IsLanguageLoaded());

    // Only the chosen language's file is missing: English stays.
    m_folder.Write("VorlexEN.lng", "MSG/LOADIMPOSITION=Loading imposition\n");
    LoadLanguage(wxS("FR"), m_folder.Folder());
    EXPECT_EQ(GetText(TXT_MSG_LOADIMPOSITION), wxS("Loading imposition"));
    EXPECT_FALSE(HasLanguageText(TXT_MSG_LOADIMPOSITION));
}

TEST_F(TextTableTest, LoadLanguageFileReportsWhetherItRead)
{
    // Blanks around the key are dropped, but the text after the equals sign is kept as it stands,
    // so CANCEL becomes " Stop" with its leading blank.
    const wxString path = m_folder.Write("one.lng", "OK=Fine\nOK=Fine again\n CANCEL = Stop\n");
    EXPECT_TRUE(LoadLanguageFile(path, true));
    EXPECT_EQ(GetText(TXT_OK), wxS("Fine again")) << "the last line of a key wins";
    EXPECT_EQ(GetText(TXT_CANCEL), wxS(" Stop"));
    EXPECT_TRUE(HasLanguageText(TXT_CANCEL));

    // A file whose only key is unknown still counts as read; the return value tells about the
    // file, not about texts changed.
    EXPECT_TRUE(LoadLanguageFile(m_folder.Write("none.lng", "NOT/A/KEY=x\n"), false));
    EXPECT_EQ(GetText(TXT_OK), wxS("Fine again"));

    EXPECT_FALSE(LoadLanguageFile(m_folder.File("missing.lng"), true));
    EXPECT_FALSE(LoadLanguageFile(m_folder.Path(), true));
    EXPECT_EQ(GetText(TXT_OK), wxS("Fine again"));
}

// An empty text after the equals sign is a real text: YES shows nothing instead of its key, and
// loaded is set. The line for "ok" leaves OK alone, so that still shows its key.
TEST_F(TextTableTest, EmptyTextAndKeysAreCaseSensitive)
{
    LoadLanguageFile(m_folder.Write("t.lng", "YES=\nok=lower case is another key\n"), true);
    EXPECT_TRUE(GetText(TXT_YES).empty());
    EXPECT_TRUE(GetTextEntry(TXT_YES).loaded);
    EXPECT_EQ(GetText(TXT_OK), wxS("OK"));
}

// GetTextOneLine drops the part up to the first @ when it is empty or holds only digits with an
// optional sign, and turns a line break into a blank. "12@a@b" loses only "12@", while "A1@Kept
// whole" stays because of its letter.
TEST_F(TextTableTest, OneLineFormDropsANumericTagAndLineBreaks)
{
    struct Case
    {
        const char* fileText; // as written in the file, "\n" escaped
        const char* oneLine;
    };
    const Case cases[] = {
        {"12@First\\nSecond", "First Second"},
        {"@Leading at", "Leading at"},
        {"-3@Signed", "Signed"},
        {"+40@Signed", "Signed"},
        {"A1@Kept whole", "A1@Kept whole"},
        {"1 2@Blank is no digit", "1 2@Blank is no digit"},
        {"12@a@b", "a@b"},
        {"No tag\\nat all", "No tag at all"},
        {"mail user@host", "mail user@host"},
    };
    for (const Case& c : cases)
    {
        LoadLanguageFile(m_folder.Write("t.lng", std::string("OK=") + c.fileText + "\n"), true);
        EXPECT_EQ(GetTextOneLine(TXT_OK), wxString(c.oneLine)) << c.fileText;
    }
    // The stored text itself is untouched.
    EXPECT_EQ(GetText(TXT_OK), wxS("mail user@host"));
}

TEST_F(TextTableTest, ConcurrentLoadsDoNotMix)
{
    std::string english, german;
    for (int index : {TXT_OK, TXT_CANCEL, TXT_YES, TXT_NO, TXT_UNDO, TXT_REDO})
    {
        english += std::string(GetTextKey(index).mb_str()) + "=en\n";
        german += std::string(GetTextKey(index).mb_str()) + "=de\n";
    }
    m_folder.Write("VorlexEN.lng", english);
    m_folder.Write("VorlexDE.lng", german);

    // Each load sets the language and then rewrites the texts under the text
    // lock, so after any mix of loads the table matches the last language.
    std::vector<std::thread> threads;
    // Neighbouring threads start on different languages: thread 0 loads EN, DE, EN and so on,
    // thread 1 DE, EN, DE.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 25; ++i)
                    LoadLanguage((t + i) % 2 ? wxS("DE") : wxS("EN"), m_folder.Folder());
            });
    for (std::thread& thread : threads)
        thread.join();

    // Which of the 100 loads comes last is not known, so the expected text is taken from the
    // language recorded by the last one.
    const wxString expected = GetTextLanguage() == wxS("DE") ? wxS("de") : wxS("en");
    for (int index : {TXT_OK, TXT_CANCEL, TXT_YES, TXT_NO, TXT_UNDO, TXT_REDO})
        EXPECT_EQ(GetText(index), expected) << GetTextKey(index);
}

TEST_F(TextTableTest, TextsCanBeFoundByKey)
{
    LoadLanguageFile(m_folder.Write("t.lng", "MNU/VIEW/+=Zoom in\n"), true);
    struct Case
    {
        const char* key;
        int index;
        const char* text;
    };
    // An unknown key gives index -1, and GetTextForKey hands back the key itself, just as a known
    // key without a loaded text does.
    const Case cases[] = {
        {"MNU/VIEW/+", TXT_MNU_VIEW_PLUS, "Zoom in"},
        {"CUSTOM/BLACK", TXT_CUSTOM_BLACK, "CUSTOM/BLACK"},
        {"custom/black", -1, "custom/black"}, // keys compare exactly
        {"NOT/A/KEY", -1, "NOT/A/KEY"},
        {"", -1, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindTextIndex(c.key), c.index) << c.key;
        EXPECT_EQ(GetTextForKey(c.key), wxString(c.text)) << c.key;
    }
}

// The shipped English file is read by every run of the program; a key there
// that the table does not know is a text that never shows.
TEST(ShippedEnglishFile, EveryKeyIsATableKey)
{
    const wxString path = wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng");
    LanguageFile file;
    ASSERT_TRUE(file.Load(path));
    // Without a line the loop below would check nothing and its checks would pass.
    ASSERT_FALSE(file.GetLines().empty());

    std::set<wxString> tableKeys;
    for (int i = 0; i < TEXT_COUNT; ++i)
        tableKeys.insert(GetTextKey(i));
    std::set<wxString> seen;
    for (const LanguageLine& line : file.GetLines())
    {
        EXPECT_TRUE(tableKeys.count(line.key)) << "unknown key " << line.key;
        EXPECT_TRUE(seen.insert(line.key).second) << "key given twice " << line.key;
        EXPECT_FALSE(line.text.empty()) << "empty text for " << line.key;
    }
    EXPECT_EQ(file.GetLanguageName(), wxS("English"));
}

// Runs without the fixture, so the table may still hold another test's texts. OK reads the same as
// its key, so that line alone would also pass with nothing loaded; the flags are the stronger
// check.
TEST(ShippedEnglishFile, LoadsFromTheResourceFolder)
{
    LoadLanguage(wxS("EN"), wxS(VLX_RESOURCES_DIR "/lng"));
    EXPECT_EQ(GetText(TXT_OK), wxS("OK"));
    EXPECT_TRUE(HasLanguageText(TXT_CANCEL));
    EXPECT_TRUE(GetTextEntry(TXT_MSG_LOADIMPOSITION).loaded);
}

} // namespace
