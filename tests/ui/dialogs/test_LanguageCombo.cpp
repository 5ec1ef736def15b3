#include "KitTestApp.h"

#include "DataInt.h"
#include "LanguageList.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "wxLngComboBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <wx/dcmemory.h>
#include <wx/frame.h>

// The language combo: the language files of a folder with their codes and
// names, the choice of the current language, the letters of a two-letter
// code spread in the open list, and the list of date languages.

namespace
{

struct FileCase
{
    const char* file;
    std::string bytes;
};

// Language files as users and translators leave them.
const FileCase Files[] = {
    {"VorlexDE.lng", "[lang=Deutsch]   \r\nMNU/FILE=Datei\r\n"},
    {"VorlexFR.lng", "\xEF\xBB\xBFMNU/FILE=Fichier\nMNU/EDIT=Edition\n[lang=Fran\xC3\xA7" "ais ]\n"},
    {"VorlexIT.lng", "[LANG=Italiano]\nMNU/FILE=File\n"},
    {"VorlexES.lng", "MNU/FILE=Archivo\r[lang=Espa\xC3\xB1ol]\rMNU/EDIT=Editar\r"},
    {"VorlexPL.lng", "[lang=]\n"},
    {"VorlexCS.lng", "[lang=\n"},
    {"VorlexLONG.lng", "[lang=Long code"},
    {"Vorlex.lng", "[lang=Product]\n"},
    {"vorlexNL.lng", "[lang=Nederlands]\n"},
    {"VorlexSV.txt", "[lang=Svenska]\n"},
    {".VorlexHU.lng", "[lang=Magyar]\n"},
};

class LanguageFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root(folder.Path().ToStdString());
        for (const FileCase& f : Files)
            std::ofstream(root / f.file, std::ios::binary) << f.bytes;
        // Neither a folder nor a link to nothing is a language file one can read.
        fs::create_directory(root / "VorlexDA.lng");
        fs::create_symlink(root / "gone.lng", root / "VorlexXX.lng");
        frame = new wxFrame(nullptr, wxID_ANY, "languages", wxPoint(50, 50), wxSize(400, 200));
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    TempFolder folder;
    wxFrame* frame = nullptr;
};

TEST_F(LanguageFolder, FilesGiveTheirCodesAndNames)
{
    struct Expected
    {
        const char* name;
        bool hasName;
    };
    const std::map<wxString, Expected> expected = {
        {"DE", {"Deutsch", true}},
        {"FR", {"Fran\u00e7ais ", true}}, // a blank before the bracket stays
        {"IT", {"", false}},              // the marker in other letters is no marker
        {"ES", {"Espa\u00f1ol", true}},   // lines ended by CR alone
        {"PL", {"", true}},               // only the bracket: a name that is empty
        {"CS", {"", false}},              // nothing after the marker: no name
        {"LONG", {"Long code", true}},
        {"Vorlex", {"Product", true}},    // the product word alone is its own code
    };
    const std::vector<LanguageFileEntry> files = ListLanguageFiles(folder.Path());
    ASSERT_EQ(files.size(), expected.size());
    for (const LanguageFileEntry& f : files)
    {
        SCOPED_TRACE(f.code);
        const auto e = expected.find(f.code);
        ASSERT_NE(e, expected.end());
        EXPECT_EQ(f.name, wxString::FromUTF8(e->second.name));
        EXPECT_EQ(f.hasName, e->second.hasName);
    }
    EXPECT_TRUE(ListLanguageFiles(folder.Path() + "/none").empty());
    EXPECT_TRUE(ListLanguageFiles("").empty()); // a controller without a program folder
}

TEST_F(LanguageFolder, TheComboShowsCodeAndNameAndChoosesTheCurrentLanguage)
{
    const struct
    {
        const char* current;
        const char* chosen; // empty: the first item
    } cases[] = {{"ES", "ES"}, {"Vorlex", "Vorlex"}, {"es", ""}, {"EN", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        auto* combo = new wxLngComboBox(frame, 7361);
        FillInterfaceLanguages(*combo, folder.Path(), c.current);
        ASSERT_EQ(combo->GetCount(), 8u);
        const wxString chosen = *c.chosen ? wxString(c.chosen) : combo->GetCode(0);
        EXPECT_EQ(combo->GetSelectedCode(), chosen);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
        {
            const wxString code = combo->GetCode(i);
            const wxString text = combo->GetString(i);
            if (code == "DE")
            {
                EXPECT_EQ(text, "DE - Deutsch");
                EXPECT_EQ(combo->GetNamePart(i), "- Deutsch");
            }
            else if (code == "PL")
            {
                EXPECT_EQ(text, "PL - ");
                EXPECT_EQ(combo->GetNamePart(i), "- ");
            }
            else if (code == "IT")
            {
                EXPECT_EQ(text, "IT");
                EXPECT_EQ(combo->GetNamePart(i), "");
            }
        }
        combo->Destroy();
    }

    TempFolder empty;
    auto* none = new wxLngComboBox(frame, 7361);
    FillInterfaceLanguages(*none, empty.Path(), "EN");
    EXPECT_EQ(none->GetCount(), 0u);
    EXPECT_EQ(none->GetSelectedCode(), "");
    none->Destroy();
}

// The columns holding dark pixels of an image drawn black on white.
std::vector<bool> InkColumns(const wxImage& image)
{
    std::vector<bool> ink(static_cast<size_t>(image.GetWidth()), false);
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 128)
                ink[static_cast<size_t>(x)] = true;
    return ink;
}

// The runs of inked columns as [first, last] pairs.
std::vector<std::pair<int, int>> InkRuns(const std::vector<bool>& ink)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x)
    {
        if (!ink[static_cast<size_t>(x)])
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

TEST_F(LanguageFolder, TheOpenListSpreadsATwoLetterCodeToTheWidestCode)
{
    auto* combo = new wxLngComboBox(frame, 7361);
    combo->SetForegroundColour(*wxBLACK);
    combo->AddLanguage("IL", "", "IL", nullptr);
    combo->AddLanguage("MW", "- x", "MW - x", nullptr);
    combo->MeasureItems();

    wxMemoryDC measure;
    measure.SetFont(combo->GetFont());
    const int widest = measure.GetTextExtent("MW").x;
    ASSERT_EQ(combo->GetWidestCodeWidth(), widest);
    const int height = measure.GetCharHeight() + 4;

    wxBitmap target(200, height, 24);
    {
        wxMemoryDC dc(target);
        dc.SetFont(combo->GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        combo->OnDrawItem(dc, wxRect(0, 0, 200, height), 0, 0);
    }
    const auto runs = InkRuns(InkColumns(target.ConvertToImage()));
    // "I" and "L" stand apart: the pair reaches over the width of "MW".
    ASSERT_EQ(runs.size(), 2u);
    const int wI = measure.GetTextExtent("I").x;
    const int wL = measure.GetTextExtent("L").x;
    const int t = (widest - wI - wL) / 2;
    EXPECT_GE(runs[0].first, 3);
    EXPECT_LT(runs[0].second, 3 + wI);
    const int secondLeft = wI + t + 2 + (t < 3 ? 1 : 0);
    EXPECT_GE(runs[1].first, secondLeft);
    EXPECT_LT(runs[1].second, secondLeft + wL);
    EXPECT_GT(runs[1].first - runs[0].second, 2);

    // The name starts beyond the code column, the same for every item.
    wxBitmap second(200, height, 24);
    {
        wxMemoryDC dc(second);
        dc.SetFont(combo->GetFont());
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        combo->OnDrawItem(dc, wxRect(0, 0, 200, height), 1, 0);
    }
    const auto named = InkRuns(InkColumns(second.ConvertToImage()));
    ASSERT_GE(named.size(), 3u);
    EXPECT_GE(named.back().first, widest + 6);
    EXPECT_GT(combo->OnMeasureItemWidth(1), widest + measure.GetTextExtent("- x").x);
    EXPECT_EQ(combo->OnMeasureItem(0), measure.GetCharHeight());
    combo->Destroy();
}

TEST_F(LanguageFolder, TheDateLanguagesStartWithTheDefaultAndFitTheirWidestText)
{
    BuildLanguageList();
    auto* combo = new wxLngComboBox(frame, 7387);
    FillDateLanguages(*combo);
    ASSERT_EQ(combo->GetCount(), static_cast<unsigned>(GetLanguageCount() + 1));
    EXPECT_EQ(combo->GetString(0), GetText(TXT_PREF_DATEDEFAULT));
    EXPECT_EQ(static_cast<DataInt*>(combo->GetClientObject(0))->value, -1);

    wxMemoryDC measure;
    measure.SetFont(combo->GetFont());
    // The default's text stands in the code column, followed by a blank.
    int widest = measure.GetTextExtent(GetText(TXT_PREF_DATEDEFAULT) + " ").x;
    for (int i = 0; i < GetLanguageCount(); ++i)
    {
        const LanguageStrings entry = GetLanguageEntry(i);
        const unsigned item = static_cast<unsigned>(i + 1);
        EXPECT_EQ(combo->GetCode(item), entry.GetCode());
        EXPECT_EQ(combo->GetString(item), entry.GetLabel());
        EXPECT_EQ(static_cast<DataInt*>(combo->GetClientObject(item))->value,
                  entry.GetLanguageId());
        widest = std::max(widest, measure.GetTextExtent(entry.GetCode() + " - " + entry.GetName()).x);
    }
    EXPECT_EQ(combo->GetTextWidth(), widest);
    EXPECT_GE(combo->GetMinSize().x, widest + combo->GetButtonSize().x);
    combo->Destroy();
}

} // namespace
