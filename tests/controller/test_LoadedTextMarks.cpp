// Text marks read with a job know the tokens of their text: a mark limited
// to the first sheet stays there unless it shows variable data, and the
// check finds the data fields that are empty on a sheet.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ErrorMessages.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "TextTable.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class LoadedTextMarks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // Saves a job whose imposition shows these texts on the sheet, the
    // variable data taken from a file whose second record has no name:
    //
    //   Name;Town
    //   Ada;Brno
    //   ;Praha
    //   Cyril;Olomouc
    wxString SaveJob(const std::vector<std::pair<const char*, uint32_t>>& texts)
    {
        const wxString data = folder.Write("data.csv", "Name;Town\nAda;Brno\n;Praha\nCyril;Olomouc\n");
        CProstredi written(nullptr, UnitMillimetre, UnitPoint);
        Krizky& marks = written.GetJob()->GetCurrentMontaz()->GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        ImportFile& file = marks.GetImportFile();
        file.GetSettings().namesinfirstrow = true;
        file.GetSettings().ignorefirstrow = true;
        EXPECT_TRUE(file.SetFileName(data));
        for (const auto& [text, showOn] : texts)
        {
            // Stored as a file holds it: the text alone, no tokens.
            CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindText);
            mark.positions.SetOnSheet();
            mark.text = wxString::FromUTF8(text);
            mark.showOn = showOn;
        }
        const wxString path = folder.File(wxS("marks.vlx"));
        EXPECT_TRUE(written.SaveToFile(false, path, wxS("marks.vlx"), true, false, false, false));
        return path;
    }

    // Reads the job into the controller; its imposition gets three sheets.
    Montaz& Load(const wxString& path)
    {
        VDataFile file(path, false);
        bool changed = false;
        EXPECT_TRUE(controller.ReadJob(file, wxS("marks.vlx"), false, &changed, false, false, true));
        Montaz& imposition = *controller.GetJob()->GetCurrentMontaz();
        imposition.sheetcount = 3;
        imposition.sheets.SetSheetCount(3);
        return imposition;
    }

    TempFolder folder;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
};

constexpr uint32_t BothSides = CustomMark::ShowFront | CustomMark::ShowBack;

TEST_F(LoadedTextMarks, OnlyVariableDataWidensAFirstSheetMarkToEverySheet)
{
    Montaz& imposition =
        Load(SaveJob({{"Sheet [SHEETNR] of [TOTALSHEETS]", BothSides | CustomMark::ShowFirstSheet},
                      {"Name: [FIELD1]", BothSides | CustomMark::ShowFirstSheet},
                      {"Made [DATE]", BothSides | CustomMark::ShowLastSheet}}));
    const CustomMarks& list = imposition.GetKrizky().GetCustomMarks();
    ASSERT_EQ(list.GetCount(), 3);
    struct Case
    {
        int mark;
        std::vector<bool> shown;
    } cases[] = {
        {0, {true, false, false}},
        {1, {true, true, true}},
        {2, {false, false, true}},
    };
    for (const Case& c : cases)
        for (int sheet = 1; sheet <= 3; ++sheet)
            EXPECT_EQ(imposition.IsMarkShownOnSheet(*list.GetMark(c.mark), sheet),
                      c.shown[static_cast<std::size_t>(sheet - 1)])
                << "mark " << c.mark << ", sheet " << sheet;
}

TEST_F(LoadedTextMarks, TheCheckFindsTheEmptyFieldsOfLoadedMarks)
{
    Montaz& imposition = Load(SaveJob({{"Sheet [SHEETNR]", BothSides | CustomMark::ShowEverySheet},
                                       {"Name: [FIELD1]", BothSides | CustomMark::ShowEverySheet},
                                       {"[FIELD:Name] in [FIELD:Town]",
                                        BothSides | CustomMark::ShowEverySheet}}));
    ImportFile& data = imposition.GetImportFile();
    data.Load();
    ASSERT_EQ(data.GetLoadedRecordCount(), 3);
    CustomMarks& list = imposition.GetKrizky().GetCustomMarks();
    ASSERT_EQ(list.GetCount(), 3);
    // The records the layout gives the variable marks: sheet n shows
    // record n on both sides.
    for (int k = 1; k < 3; ++k)
        for (int sheet = 1; sheet <= 3; ++sheet)
            for (const bool back : {false, true})
                list.GetMark(k)->recordTable.SetValue(sheet - 1, sheet, -1, back);

    ErrorMessages messages(nullptr);
    imposition.CheckMarks(messages, nullptr);
    ASSERT_EQ(messages.GetCount(), 1u);
    const ErrorMessage& empty = messages.Item(0);
    EXPECT_EQ(empty.code, 92);
    EXPECT_EQ(empty.text, FormatMsgStr(GetTextForKey(wxS("CHECKMESS/VARDATAEMPTYFIELDS")),
                                       wxS("2-Text, 3-Text")));
    EXPECT_EQ(std::vector<int>(empty.sheets.begin(), empty.sheets.end()), std::vector<int>{2});
    EXPECT_EQ(std::vector<int>(empty.records.begin(), empty.records.end()), std::vector<int>{2});
}

} // namespace
