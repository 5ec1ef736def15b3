// The text variables offered to the editors of custom-mark texts: which
// rows each variant of the job shows, and when a list is rebuilt.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// A list that records its rows and how often it was emptied.
class RecordingList : public TextVariableTarget
{
public:
    int GetCount() const override { return static_cast<int>(tokens.size()); }
    void Clear() override
    {
        ++clears;
        tokens.clear();
        texts.clear();
    }
    void Append(const wxString& text, int token) override
    {
        texts.push_back(text);
        tokens.push_back(token);
    }
    int GetVariantKey() const override { return key; }
    void SetVariantKey(int value) override { key = value; }

    bool Has(int token) const { return std::find(tokens.begin(), tokens.end(), token) != tokens.end(); }
    // Index of the token, -1 when missing.
    int IndexOf(int token) const
    {
        const auto at = std::find(tokens.begin(), tokens.end(), token);
        return at == tokens.end() ? -1 : static_cast<int>(at - tokens.begin());
    }

    std::vector<int> tokens;
    std::vector<wxString> texts;
    int key = 0;
    int clears = 0;
};

// The table's 40 rows: 3 restart rows (15, 23, 16), 1 row for several
// impositions (28) and 7 expert rows (42-45, 50-52).
const int RestartTokens[] = {15, 23, 16};
const int ExpertTokens[] = {42, 43, 44, 45, 50, 51, 52};

struct TextVariables : ::testing::Test
{
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    CSkupMont& Job() { return *controller.GetJob(); }
    int first = -1;
    int second = -1;

    // A job of two impositions; the second current when asked.
    void TwoImpositions(bool secondCurrent)
    {
        first = Job().GetCurrentMontaz()->GetId();
        second = Job().AddMontaz(-1);
        ASSERT_GE(second, 0);
        ASSERT_TRUE(Job().SelectMontaz(secondCurrent ? second : first, false));
    }
    void SetMode(int mode) { controller.GetDocument().SetMode(mode, false); }
};

TEST_F(TextVariables, ListRowsOfEachVariant)
{
    const struct
    {
        const char* what;
        bool several;
        bool secondCurrent;
        int mode;
        int rows;
        bool restart;
        bool groupTotal;
        bool expert;
    } cases[] = {
        // Several impositions exist in the expert mode only: the quick and
        // standard modes keep just the imposition in view.
        {"one imposition, standard", false, false, DataProstredi::ModeStandard, 29, false, false, false},
        {"one imposition, expert", false, false, DataProstredi::ModeExpert, 36, false, false, true},
        {"one imposition, quick", false, false, DataProstredi::ModeQuick, 29, false, false, false},
        {"first of two, expert", true, false, DataProstredi::ModeExpert, 37, false, true, true},
        {"second of two, expert", true, true, DataProstredi::ModeExpert, 40, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProstredi fresh(&window, UnitMillimetre, UnitPoint);
        CSkupMont& job = *fresh.GetJob();
        fresh.GetDocument().SetMode(c.mode, false);
        if (c.several)
        {
            const int firstId = job.GetCurrentMontaz()->GetId();
            const int secondId = job.AddMontaz(-1);
            ASSERT_TRUE(job.SelectMontaz(c.secondCurrent ? secondId : firstId, false));
        }
        RecordingList list;
        fresh.FillTextVariableList(list, false);
        EXPECT_EQ(list.GetCount(), c.rows);
        for (const int token : RestartTokens)
            EXPECT_EQ(list.Has(token), c.restart) << token;
        for (const int token : ExpertTokens)
            EXPECT_EQ(list.Has(token), c.expert) << token;
        EXPECT_EQ(list.Has(28), c.groupTotal);
        // Fixed rows keep the table's order; a restart row follows its plain
        // row.
        EXPECT_EQ(list.tokens.front(), 1);
        EXPECT_EQ(list.tokens.back(), 56);
        if (c.restart)
        {
            EXPECT_EQ(list.IndexOf(15), list.IndexOf(6) + 1);
        }
        EXPECT_EQ(list.texts.front(), GetTextForKey(wxS("CUSTOM/TEXTVARCMYK")));
    }
}

TEST_F(TextVariables, AListIsRebuiltOnlyWhenItsVariantChanges)
{
    // Two impositions need the expert mode.
    SetMode(DataProstredi::ModeExpert);
    TwoImpositions(false);
    RecordingList list;
    controller.FillTextVariableList(list, false);
    ASSERT_EQ(list.clears, 1);
    EXPECT_FALSE(list.Has(15));
    EXPECT_TRUE(list.Has(28));
    controller.FillTextVariableList(list, false);
    EXPECT_EQ(list.clears, 1) << "nothing changed: untouched";

    // To the second tab and back: the restart rows come and go.
    ASSERT_TRUE(Job().SelectMontaz(second, false));
    controller.FillTextVariableList(list, false);
    EXPECT_EQ(list.clears, 2);
    EXPECT_TRUE(list.Has(15));
    ASSERT_TRUE(Job().SelectMontaz(first, false));
    controller.FillTextVariableList(list, false);
    EXPECT_EQ(list.clears, 3);
    EXPECT_FALSE(list.Has(15));

    // A mode change is another variant too; the standard mode keeps only
    // the imposition in view.
    SetMode(DataProstredi::ModeStandard);
    ASSERT_EQ(Job().GetCount(), 1u);
    controller.FillTextVariableList(list, false);
    EXPECT_EQ(list.clears, 4);
    EXPECT_FALSE(list.Has(42));
    EXPECT_FALSE(list.Has(28));
    EXPECT_EQ(list.GetCount(), 29);
}

} // namespace
