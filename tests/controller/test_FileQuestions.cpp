// The questions of the file commands that the user may ask not to be shown
// again.

#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "RememberedAnswers.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace
{

// Boxes answered from a script: each answer with whether the
// do-not-ask-again box was ticked. Records the ids shown.
class ScriptedBoxes
{
public:
    struct Answer
    {
        int answer;
        bool remember;
    };

    // The callbacks capture this, so the object must stay where it is and outlive them. With
    // withRememberBox false, askRememberable stays unset and questions can only go through
    // showMessage.
    explicit ScriptedBoxes(bool withRememberBox)
    {
        JobFileDialogs dialogs;
        dialogs.showMessage = [this](int id, const wxString&, const wxString&, long)
        {
            plain.push_back(id);
            // A plain box has no way to hand back a tick, so the script's remember value is
            // dropped here.
            return Next().answer;
        };
        if (withRememberBox)
            dialogs.askRememberable =
                [this](int id, const wxString&, const wxString&, long, bool& remember)
            {
                withBox.push_back(id);
                const Answer a = Next();
                remember = a.remember;
                return a.answer;
            };
        SetJobFileDialogs(dialogs);
        // An answer kept by an earlier test or case would otherwise suppress the box for the same
        // id.
        ClearRememberedAnswers();
    }
    ~ScriptedBoxes()
    {
        // Takes out the callbacks that point at this object before it goes.
        SetJobFileDialogs(JobFileDialogs());
        ClearRememberedAnswers();
    }

    // An exhausted script answers OK, unticked. A question too many therefore does not fail here;
    // it shows in the recorded ids.
    Answer Next()
    {
        if (answers.empty())
            return {wxID_OK, false};
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::deque<Answer> answers;
    std::vector<int> withBox;
    std::vector<int> plain;
};

TEST(FileQuestions, TickedAnswersAreKeptExceptTheOnesNeverRemembered)
{
    struct Case
    {
        const char* name;
        ScriptedBoxes::Answer first;
        // Whether the second question is expected to be answered without a box.
        bool kept;
    };
    const Case cases[] = {
        {"ticked Yes", {wxID_YES, true}, true},
        {"unticked Yes", {wxID_YES, false}, false},
        {"ticked No, never remembered", {wxID_NO, true}, false},
        {"ticked Cancel, never remembered", {wxID_CANCEL, true}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes(true);
        // The second answer is an unticked No. After a ticked Yes the repeat must give Yes and
        // leave this No unused; after an unticked Yes it must give No.
        boxes.answers = {c.first, {wxID_NO, false}};
        const std::vector<int> never = {wxID_NO, wxID_CANCEL};
        EXPECT_EQ(AskJobFileQuestion(20, wxS("t"), wxS("q"), wxYES_NO | wxCANCEL, never, 0),
                  c.first.answer);
        // The second time: the kept answer without a box, else the box.
        const int second =
            AskJobFileQuestion(20, wxS("t"), wxS("q"), wxYES_NO | wxCANCEL, never, 0);
        EXPECT_EQ(second, c.kept ? c.first.answer : wxID_NO);
        // Where the first answer is already No, both calls return the same value whether it was
        // kept or not, so only the number of boxes tells the two apart.
        EXPECT_EQ(boxes.withBox.size(), c.kept ? 1u : 2u);
        // Another message id is asked on its own.
        boxes.answers = {{wxID_OK, false}};
        AskJobFileQuestion(16, wxS("t"), wxS("q"), wxOK | wxCANCEL, never, 0);
        // Only the last id is compared, because one or two boxes came before it depending on the
        // case.
        EXPECT_EQ(boxes.withBox.back(), 16);
    }
}

TEST(FileQuestions, WithoutTheBoxThePlainMessageAsksAndNothingIsKept)
{
    {
        ScriptedBoxes boxes(false);
        // Both answers are ticked, yet the second call gets Yes and not the first Cancel, so
        // nothing was kept.
        boxes.answers = {{wxID_CANCEL, true}, {wxID_YES, true}};
        EXPECT_EQ(AskJobFileQuestion(16, wxS("t"), wxS("q"), wxOK | wxCANCEL, {}, wxID_OK),
                  wxID_CANCEL);
        EXPECT_EQ(AskJobFileQuestion(16, wxS("t"), wxS("q"), wxOK | wxCANCEL, {}, wxID_OK),
                  wxID_YES);
        EXPECT_EQ(boxes.plain, (std::vector<int>{16, 16}));
        EXPECT_EQ(GetRememberedAnswers().GetCount(), 0);
    }
    // No dialogs at all: the no-ask answer.
    EXPECT_EQ(AskJobFileQuestion(16, wxS("t"), wxS("q"), wxOK | wxCANCEL, {}, wxID_OK), wxID_OK);
}

TEST(FileQuestions, NewerFileMessageIsNotShownOnceTheUserAskedSo)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    ScriptedBoxes boxes(true);
    boxes.answers = {{wxID_OK, true}};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        VDataFile file(folder.File(wxS("newer.vlx")), true);
        // One above the last known version makes the file too new in each round.
        file.SetFileVersion(JobFile::LastKnownVersion + 1);
        // Refused either way; only the first time with the message.
        EXPECT_FALSE(controller.CheckFileVersion(file, true, false));
    }
    // Two refusals but a single id: a second box would have been answered by the default OK and
    // added another 15.
    EXPECT_EQ(boxes.withBox, (std::vector<int>{15}));
}

} // namespace
