// The custom-mark editor's list choices that the main window checks before
// the controller takes them: the sheet choice (6661) with its questions
// answered both ways, and the data fields of a mark's PDF and barcode
// (6681-6683), which open the variable-data palette while the marks have
// no data file. Each row names the command's effect, the messages shown
// and the palettes opened.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "ImportPaletteCalls.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "Montaz.h"
#include "TextTable.h"

#include <functional>
#include <string>
#include <vector>

using namespace frame_test;

namespace
{

// The tests send the window the event a list's popup would send and then look at the mark, the
// undo count, the questions asked and the palettes opened. Questions go to a handler that records
// the message and returns the next scripted answer, and the palette's build call merely notes its
// dock state, so no dialog or palette has to appear. Both tests open one frame and run a table of
// rows through it, which is why each pass first clears the marks and the records of the pass
// before.
constexpr uint32_t Sides = CustomMark::ShowFront | CustomMark::ShowBack;

class ListChoicesTest : public FrameTest
{
protected:
    // The base class is set up first and torn down last; the two replacements live in between.
    void SetUp() override
    {
        FrameTest::SetUp();
        ImportPaletteCalls calls;
        calls.build = [this](wxWindow*, CProstredi&, int dock) { importDocks.push_back(dock); };
        SetImportPaletteCalls(calls);
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                asked.push_back(question.message);
                // Without a scripted answer the reply is OK, so rows whose message just informs,
                // such as MSG/NOGROUPSHEETS, leave their answers empty. The cast gives both
                // returns of the lambda the same type, int.
                if (answers.empty())
                    return int(QuestionOk);
                const int answer = answers.front();
                // Used up in order, so a second question in the same command gets the second
                // answer.
                answers.erase(answers.begin());
                return answer;
            });
    }
    void TearDown() override
    {
        // Both replacements hold this and are installed outside the fixture, so they must be gone
        // before it is destroyed.
        SetControllerQuestionHandler(nullptr);
        SetImportPaletteCalls(ImportPaletteCalls());
        FrameTest::TearDown();
    }

    // Looked up anew at each call, so the setups can be written before the frame is open.
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }

    // The list's choice as its popup reports it to the window.
    void Choose(int id, int value, const wxString& text = wxString())
    {
        wxCommandEvent chosen(wxEVT_VCOMBO_CHOSEN, id);
        chosen.SetInt(value);
        chosen.SetString(text);
        chosen.SetEventObject(frame);
        // Handled before the call returns, so the effects can be checked on the next line.
        frame->ProcessWindowEvent(chosen);
    }

    std::vector<wxString> asked;
    std::vector<int> answers;
    std::vector<int> importDocks;
};

// Expected messages are looked up by key, so the comparison does not depend on the wording or
// language of the table.
wxString T(const char* key)
{
    return GetTextForKey(key);
}

} // namespace

TEST_F(ListChoicesTest, TheSheetChoiceAsksBeforeItTakesTheRule)
{
    using Setup = std::function<void()>;
    // A rectangle on the sheet (a new mark's place) is tied to it.
    const Setup onSheet = [this]() { this->Marks().AddNewMark(2); };
    // Relies on a new mark being the selected one: the assignment works on the selection.
    const Setup onPositions = [this]()
    {
        this->Marks().AddNewMark(2);
        this->Marks().AssignSelectionToPositions();
    };
    // A text whose content comes from the data changes from sheet to sheet.
    const Setup perSheetOnPositions = [this]()
    {
        this->Marks().AddNewMark(256).hasVariables = true;
        this->Marks().AssignSelectionToPositions();
    };
    const Setup perSheetOnSheet = [this]() { this->Marks().AddNewMark(256).hasVariables = true; };
    // Wraps a setup and returns a new one. The inner setup is copied into the result, which runs
    // later, after the loop has switched groupssheet off.
    const auto groups = [this](Setup setup)
    {
        return [this, setup]()
        {
            setup();
            this->Current().groupssheet = true;
        };
    };
    // Works like groups, but sets the repeat mode after the loop has put it to 0.
    const auto repeating = [this](Setup setup)
    {
        return [this, setup]()
        {
            setup();
            this->Current().SetRepeatMode(1);
        };
    };

    const struct
    {
        const char* name;
        Setup setup;
        // The sheet rule chosen in the list. When the choice is taken, the same number is what
        // remains in showOn beside the side bits: 512 gives 512.
        int value;
        std::vector<int> answers;
        // The rule the mark then has (its sheet bits), its place, the
        // repeat mode, the messages in order and the undo steps added.
        uint32_t rule;
        // The pages rule, 512, needs a mark on positions, so Yes to MSG/ASSIGNTOPOSITION turns
        // this false. The repeat question follows for a mark with variables while the repeat mode
        // is 0; the plain rectangle on positions is not asked.
        bool onSheetAfter;
        int repeatMode;
        std::vector<const char*> messages;
        // 0 when the choice is refused or cancelled, otherwise 1, even when two Yes answers move
        // the mark and change the repeat mode as well.
        int steps;
    } cases[] = {
        {"first of a group without sheet groups", onPositions, 32, {}, CustomMark::ShowEverySheet, false, 0,
         {"MSG/NOGROUPSHEETS"}, 0},
        {"last of a group without sheet groups", onPositions, 64, {}, CustomMark::ShowEverySheet, false, 0,
         {"MSG/NOGROUPSHEETS"}, 0},
        {"first of a group with sheet groups", groups(onPositions), 32, {}, 32, false, 0, {}, 1},
        {"pages for a mark on the sheet, Yes", onSheet, 512, {QuestionYes}, 512, false, 0,
         {"MSG/ASSIGNTOPOSITION"}, 1},
        {"pages for a mark on the sheet, Cancel", onSheet, 512, {QuestionCancel}, CustomMark::ShowEverySheet, true,
         0, {"MSG/ASSIGNTOPOSITION"}, 0},
        {"pages for a mark on positions", onPositions, 512, {}, 512, false, 0, {}, 1},
        {"pages for a mark of every sheet, repeat 0, Yes", perSheetOnPositions, 512, {QuestionYes}, 512, false, 1,
         {"MSG/SETREPEATALL"}, 1},
        {"pages for a mark of every sheet, repeat 0, Cancel", perSheetOnPositions, 512, {QuestionCancel},
         CustomMark::ShowEverySheet, false, 0, {"MSG/SETREPEATALL"}, 0},
        {"pages for a mark of every sheet, repeat 1", repeating(perSheetOnPositions), 512, {}, 512, false, 1, {},
         1},
        // The second question's Cancel leaves the first answer's change
        // undone as well.
        {"on the sheet and of every sheet, Yes then Cancel", perSheetOnSheet, 512, {QuestionYes, QuestionCancel},
         CustomMark::ShowEverySheet, true, 0, {"MSG/ASSIGNTOPOSITION", "MSG/SETREPEATALL"}, 0},
        {"on the sheet and of every sheet, Yes twice", perSheetOnSheet, 512, {QuestionYes, QuestionYes}, 512,
         false, 1, {"MSG/ASSIGNTOPOSITION", "MSG/SETREPEATALL"}, 1},
    };
    OpenFrame();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks().Clear();
        Current().groupssheet = false;
        Current().SetRepeatMode(0);
        c.setup();
        CustomMark* mark = Marks().GetSingleSelected();
        ASSERT_NE(mark, nullptr);
        // A known start for every row: both sides and every sheet. A refused choice must leave
        // exactly this.
        mark->showOn = Sides | CustomMark::ShowEverySheet;
        asked.clear();
        answers = c.answers;
        // Taken after the setup, so that steps the setup may add are not counted as the command's.
        const int steps = frame->GetController()->GetUndoCount();

        Choose(6661, c.value);
        // The side bits are masked out to compare the sheet rule alone; the next check makes sure
        // that they were not lost.
        EXPECT_EQ(mark->showOn & ~Sides, c.rule);
        EXPECT_EQ(mark->showOn & Sides, Sides) << "the sides stay";
        EXPECT_EQ(mark->IsOnSheet(), c.onSheetAfter);
        EXPECT_EQ(Current().GetRepeatMode(), c.repeatMode);
        // Stops the row on a mismatch, since the loop below uses the index of asked for messages
        // too.
        ASSERT_EQ(asked.size(), c.messages.size());
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(asked[i], T(c.messages[i])) << i;
        EXPECT_EQ(frame->GetController()->GetUndoCount(), steps + c.steps);
        EXPECT_TRUE(importDocks.empty());
    }
}

TEST_F(ListChoicesTest, AChosenDataFieldOpensTheDataPaletteWhileTheMarksHaveNoDataFile)
{
    const struct
    {
        const char* name;
        int id;
        // What counts as no field depends on the list: 0 for 6681, -1 for 6683. For 6682 a 0 means
        // none only while the text is empty; 0 with "Name" is a field.
        int value;
        const char* text;
        bool dataFile;
        bool opens;
    } cases[] = {
        {"a PDF's file field", 6681, 1, "", false, true},
        {"a PDF's file field with a data file", 6681, 1, "", true, false},
        {"no PDF file field", 6681, 0, "", false, false},
        {"a PDF's page field", 6683, 2, "", false, true},
        {"no page field", 6683, -1, "", false, false},
        {"a barcode's field", 6682, 3, "", false, true},
        {"a barcode's field by its name", 6682, 0, "Name", false, true},
        {"a barcode's field with a data file", 6682, 0, "Name", true, false},
        {"no barcode field", 6682, 0, "", false, false},
    };
    OpenFrame();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks().Clear();
        // The mark has to suit the command: 1024 for the barcode's list, 64 for the PDF's two
        // lists.
        Marks().AddNewMark(c.id == 6682 ? 1024 : 64);
        // An empty filename is how the marks say that they have no data file; it is set in both
        // cases because the import settings stay from row to row.
        Current().GetKrizky().GetImportFile().GetSettings().filename = c.dataFile ? wxS("records.csv") : wxString();
        importDocks.clear();
        Choose(c.id, c.value, wxString::FromUTF8(c.text));
        // Comparing the whole vector also catches a palette opened twice; 7 is the dock state
        // passed to build.
        EXPECT_EQ(importDocks, c.opens ? std::vector<int>{7} : std::vector<int>{}) << "floating";
        EXPECT_TRUE(asked.empty());
    }
}
