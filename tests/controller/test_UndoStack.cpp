/*
 * Exercises the controller's undo history: pushing steps, the limit on their number, restoring by
 * Undo and Redo, and the texts shown for a step. A step is pushed after a change and holds the
 * resulting state, so the first one is a baseline and a change can be undone once a later step
 * follows it. The fixture joins a controller to a recording window, and the tests change
 * impositions through it, push, restore, and then compare the document, the saved flag and what
 * the window noted.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

struct UndoFixture : ::testing::Test
{
    // Declared before the controller, which takes its address, so the window is built first and
    // destroyed last.
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    // Looked up anew on each call, because a restore may put a clone in place of the document that
    // a kept reference belongs to.
    CSkupMont& Job() { return *controller.GetDocument().GetSkupMont(); }
    Montaz& Imposition(int id) { return *Job().FindMontaz(id); }

    // A job of impositions 0, 1, 2 with the first step of the history.
    void StartJob()
    {
        // The new job already holds imposition 0, so two additions give the ids 0 to 2.
        Job().AddMontaz(-1);
        Job().AddMontaz(-1);
        ASSERT_TRUE(Job().SelectMontaz(0, false));
        controller.PushUndo(wxString(), true);
    }
};

TEST(UndoHeadless, RecordsNothingOffTheGuiThread)
{
    // Starting at -1 makes the zeros checked below prove that the worker really stored its
    // results.
    int pushed = -1;
    int count = -1;
    std::thread worker(
        [&]
        {
            CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
            pushed = headless.PushUndo(wxS("X"), false);
            count = headless.GetUndoCount();
            EXPECT_TRUE(headless.IsExpertMode());
            EXPECT_EQ(headless.GetDocument().GetMode(), DataProstredi::ModeExpert);
        });
    // The join comes before the checks, so the two results are no longer being written when they
    // are read.
    worker.join();
    EXPECT_EQ(pushed, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(UndoFixture, HistoryIsBoundedByTheLimit)
{
    for (const int limit : {1, 3})
    {
        controller.ClearUndo();
        controller.SetUndoLevels(limit);
        for (int i = 0; i < 8; ++i)
        {
            controller.PushUndo(wxString::Format("step %d", i), false);
            // The baseline is held on top of the undoable steps: a limit of 3 allows 4 entries.
            EXPECT_LE(controller.GetUndoCount(), limit + 1);
            EXPECT_EQ(controller.GetUndoIndex(), controller.GetUndoCount() - 1);
        }
        wxString text;
        EXPECT_TRUE(controller.GetUndoActionText(text));
        EXPECT_EQ(text, "step 7");
    }
    // A stored limit of 0 keeps the opened job's step.
    controller.SetUndoLevels(0);
    EXPECT_EQ(controller.GetUndoLevels(), 1);
}

TEST_F(UndoFixture, FirstStepCannotBeUndoneButViewsRefresh)
{
    StartJob();
    wxString text;
    EXPECT_FALSE(controller.GetUndoActionText(text));
    EXPECT_TRUE(text.empty());
    const int refreshes = window.refreshes;
    // Comparing addresses shows that the document object itself stays in place, not just that its
    // contents are equal.
    DataProstredi* const before = &controller.GetDocument();
    controller.Undo();
    EXPECT_EQ(&controller.GetDocument(), before);
    EXPECT_EQ(window.refreshes, refreshes + 1);
    EXPECT_EQ(controller.GetUndoIndex(), 0);
}

TEST_F(UndoFixture, UndoAndRedoRestoreTheDocumentAndTexts)
{
    StartJob();
    Imposition(0).sheetmarginleft = 12.0;
    controller.PushUndo(wxS("Margin"), false);
    EXPECT_FALSE(controller.saved);

    controller.Undo();
    EXPECT_DOUBLE_EQ(Imposition(0).sheetmarginleft, 0.0);
    // The saved flag goes with the step: the baseline was pushed with true, the margin step with
    // false.
    EXPECT_TRUE(controller.saved);
    wxString text;
    EXPECT_TRUE(controller.GetRedoActionText(text));
    EXPECT_EQ(text, "Margin");
    EXPECT_FALSE(controller.IsRestoring());

    controller.Redo();
    EXPECT_DOUBLE_EQ(Imposition(0).sheetmarginleft, 12.0);
    EXPECT_FALSE(controller.saved);
    EXPECT_FALSE(controller.GetRedoActionText(text));

    // A step can be restored again: the history hands out clones.
    controller.Undo();
    controller.Redo();
    EXPECT_DOUBLE_EQ(Imposition(0).sheetmarginleft, 12.0);

    // A push after an undo drops the redo steps.
    controller.Undo();
    controller.PushUndo(wxS("Other"), false);
    EXPECT_FALSE(controller.GetRedoActionText(text));
    EXPECT_TRUE(text.empty());
    // The baseline and "Other" remain; "Margin" went with the redo steps.
    EXPECT_EQ(controller.GetUndoCount(), 2);
}

TEST_F(UndoFixture, UndoShowsTheOneImpositionItChanged)
{
    StartJob();
    // Imposition 0 is current here, so the undo has to switch to 2 to show what it changed.
    Imposition(2).sheetmarginleft = 7.0;
    controller.PushUndo(wxS("Other imposition"), false);
    window.toolState = 3;
    controller.Undo();
    EXPECT_EQ(Job().GetCurrentMontaz()->GetId(), 2);
    EXPECT_GT(window.tabupdates, 0);
}

TEST_F(UndoFixture, UndoOfTheCurrentOrOfSeveralKeepsTheCurrentView)
{
    // First the current imposition alone changes, then two others while 1 stays current.
    for (const std::vector<int>& changed : {std::vector<int>{1}, std::vector<int>{0, 2}})
    {
        controller.ClearUndo();
        // Back to a single imposition 0, so that StartJob gives the ids 0 to 2 in the second round
        // as well.
        Job().RemoveAllMontaz();
        Job().AppendMontaz(std::make_unique<Montaz>(&controller.GetDocument(), 0, 0, nullptr));
        Job().RebuildOrder();
        StartJob();
        // Selected after the baseline was pushed with 0 current, so staying on 1 shows that the
        // undo does not take the selection from the step.
        ASSERT_TRUE(Job().SelectMontaz(1, false));
        for (const int id : changed)
            Imposition(id).sheetmarginleft += 5.0;
        controller.PushUndo(wxS("Change"), false);
        window.toolState = 4;
        controller.Undo();
        EXPECT_EQ(Job().GetCurrentMontaz()->GetId(), 1) << changed.size();
        EXPECT_EQ(window.toolState, 4) << changed.size();
    }
}

TEST_F(UndoFixture, PageColoursFoundSinceTheStepSurviveUndo)
{
    StartJob();
    controller.PushUndo(wxS("Step"), false);
    // Added after the last push, so no step holds this entry and the undo must carry it over.
    Job().pagecolours.Add(wxS("file.pdf|1"), 3);
    controller.Undo();
    EXPECT_EQ(Job().pagecolours.GetCount(), 1u);
}

TEST_F(UndoFixture, UndoTextsOfImpositionCommands)
{
    const struct
    {
        int command;
        const char* text;
    } cases[] = {
        {6501, "UNDO/AUTOMARGIN"},
        {3820, "UNDO/MARKS"},
        {7149, "UNDO/MARKS"},
        {6505, "UNDO/CUSTOMMARK"},
        {9110, "UNDO/CUSTOMMARK"},
        {4127, "UNDO/QUICK"},
        {6759, "UNDO/ROWHEIGHT"},
        {6762, "UNDO/COLWIDTH"},
        {9002, "UNDO/POSITIONSIZE"},
        {6668, ""},
        {1, ""},
        {7405, ""},
    };
    // Several commands may share one key, and a command without an undo text gives an empty
    // string.
    for (const auto& c : cases)
        EXPECT_EQ(controller.GetUndoText(c.command), c.text) << c.command;
}

} // namespace
