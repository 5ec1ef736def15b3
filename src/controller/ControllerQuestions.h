#pragma once
// The message boxes that the controller's long operations raise. The boxes
// live above the controller; the application installs the handler, which
// shows the box on the GUI thread (the asking thread waits) and may answer
// from the answers the user chose to remember. Without a handler, and for
// a controller without a main window, every question takes its no-ask
// answer.

#include <functional>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// Standard buttons, also their answers.
enum QuestionButton : int
{
    QuestionOk = 1,
    QuestionCancel = 2,
    QuestionYes = 4,
    QuestionNo = 8,
};

struct ControllerQuestion
{
    wxWindow* parent = nullptr;
    // The key under which an answer may be remembered.
    int messageId = 3;
    wxString title;
    wxString message;
    // QuestionButton flags.
    int standardButtons = 0;
    // Custom buttons: answer and label, in their order.
    std::vector<std::pair<int, wxString>> buttons;
    // Custom answers that are shown but cannot be chosen.
    std::vector<int> disabledAnswers;
    // Answers that are never remembered.
    std::vector<int> neverRemembered;
    // The answer of Escape.
    int escapeAnswer = 0;
    // The do-not-show-again box, and whether the user ticked it.
    bool offerDontShowAgain = false;
    bool dontShowAgain = false;
    // An extra check box (empty text: none) and its state, in and out.
    wxString checkBoxText;
    bool checked = false;
    // A choice list (empty: none) with the selected index, in and out, and
    // the text shown for a chosen entry.
    wxArrayString choices;
    int choice = -1;
    std::function<wxString(int index)> describeChoice;
    // The answer when nobody can be asked; AskControllerQuestion fills it
    // in for the handler.
    int noAskAnswer = 0;
};

using ControllerQuestionHandler = std::function<int(ControllerQuestion& question)>;
void SetControllerQuestionHandler(ControllerQuestionHandler handler);

// The answer chosen; noAskAnswer without a handler.
int AskControllerQuestion(ControllerQuestion& question, int noAskAnswer);
// The answer remembered for the message id, 0 when none; without a
// handler, 0.
using RememberedAnswerLookup = std::function<int(int messageId)>;
void SetRememberedAnswerLookup(RememberedAnswerLookup lookup);
int GetRememberedAnswer(int messageId);
