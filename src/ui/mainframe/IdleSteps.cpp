/*
 * Makes the idle update's decisions on redrawing for missing previews, raising a window and
 * offering to switch automatic layout off. The redraw step remembers only the caller's mark, while
 * the offer works on the document's marked list and the remembered answers. AnyPaletteDragged
 * tells whether a drag is under way, the condition under which UpdateMissingPreviewMark resets its
 * mark.
 */
#include "IdleSteps.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DockLists.h"
#include "MessageText.h"
#include "RememberedAnswers.h"
#include "TextTable.h"
#include "wxFrPanel.h"

#include <wx/window.h>

namespace {

// The command that switches automatic layout on or off, and undo and redo,
// after which the switch-off is no step of its own.
constexpr int AutoLayoutCommand = 6553;
constexpr int UndoCommand = 5007;
constexpr int RedoCommand = 5008;
// The recommendation and the notice that stands in for it.
constexpr int RecommendMessage = 48;
constexpr int NoticeMessage = 3;

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

} // namespace

bool UpdateMissingPreviewMark(int& mark, int missingCount, bool paletteDragged)
{
    if (missingCount <= 0 || paletteDragged)
    {
        mark = 0;
        return false;
    }
    // Starting from mark 0, counts of 5, 5 and 3 return true, false and true. A later rise to 8
    // returns false and leaves the mark at 3, so the next redraw waits for fewer than 3.
    if (mark != 0 && missingCount >= mark)
        return false;
    mark = missingCount;
    return true;
}

bool AnyPaletteDragged()
{
    for (int state = 0; state < DockState::Count; ++state)
        for (const wxFrPanel* palette : GetDockList(state))
            if (palette && palette->dragging)
                return true;
    return false;
}

wxWindow* FindWindowToRaise(wxWindow* focus, const wxWindow* raisedLast, const wxWindow* mainWindow)
{
    for (wxWindow* window = focus; window; window = window->GetParent())
    {
        // Tested before IsTopLevel, so reaching either window ends the walk with null instead of
        // raising it again.
        if (window == raisedLast || window == mainWindow)
            return nullptr;
        if (window->IsTopLevel())
            return window;
    }
    return nullptr;
}

void AdviseAutoLayoutOff(CProstredi& controller, bool holdBack, wxWindow* parent)
{
    DataProstredi& document = controller.GetDocument();
    if (holdBack)
    {
        document.MarkKeyChanged(0, false);
        return;
    }
    if (!document.IsMarking())
        return;
    // The report is taken now: idle time inside the question's own loop
    // must not ask a second time.
    document.EndMarking();

    const int lastCommand = controller.GetLastActionId();
    ControllerQuestion question;
    question.parent = parent;
    question.title = Text("MSG/WARNING");
    // The notice needs both: command 6553 came last and a Yes to message 48 is remembered.
    if (lastCommand == AutoLayoutCommand && GetRememberedAnswer(RecommendMessage) == QuestionYes)
    {
        question.messageId = NoticeMessage;
        question.message = FormatMsgStr(Text("MSG/AUTOISDISABLED"), Text("NEXTNOSHOW"));
        question.standardButtons = QuestionOk | QuestionCancel;
        // Cancel forgets the remembered Yes and switches nothing off; OK keeps it and applies the
        // switch-off.
        const int answer = AskControllerQuestion(question, QuestionOk);
        if (answer == QuestionCancel)
            RemoveRememberedAnswer(RecommendMessage);
        else if (answer == QuestionOk)
            document.DisableAutoLayoutForMarked(false);
    }
    else
    {
        question.messageId = RecommendMessage;
        question.message = Text("MSG/RECOMMENDDISABLEAUTO");
        question.standardButtons = QuestionYes | QuestionNo;
        question.offerDontShowAgain = true;
        if (AskControllerQuestion(question, QuestionNo) == QuestionYes)
            document.DisableAutoLayoutForMarked(lastCommand != UndoCommand && lastCommand != RedoCommand);
    }
    // Runs whatever the answer was, so a refusal drops the list too.
    document.MarkKeyChanged(0, false);
}
