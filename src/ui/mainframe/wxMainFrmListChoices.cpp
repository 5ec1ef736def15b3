// The choices of the custom-mark editor's lists that the window checks
// before the controller takes them: the sheets a mark shows on, and the
// data fields of a mark's PDF and barcode, which want a data file.

#include "wxMainFrm.h"

#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataInt.h"
#include "ImportFile.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "Montaz.h"
#include "TextTable.h"

#include <vector>

namespace
{

constexpr int SheetChoice = 6661;
constexpr int PdfFileField = 6681;
constexpr int BarcodeField = 6682;
constexpr int PdfPageField = 6683;
// The variable-data palette opens floating.
constexpr int FloatingDock = 7;

// Sheet rules of the sheet choice.
constexpr int EverySheet = 4;
constexpr int FirstOfGroup = 32;
constexpr int LastOfGroup = 64;
constexpr int OnPages = 512;

// Question ids under which the answers may be remembered.
constexpr int ReleaseTiesQuestion = 45;
constexpr int RepeatAllQuestion = 46;

wxString Text(const char* key)
{
    return GetTextForKey(key);
}

// Yes or Cancel; a remembered Cancel would make the choice unreachable, so
// only Yes is ever remembered.
bool AskYes(wxWindow* parent, int messageId, const char* key)
{
    ControllerQuestion question;
    question.parent = parent;
    question.messageId = messageId;
    question.title = Text("MSG/WARNING");
    question.message = Text(key);
    question.standardButtons = QuestionYes | QuestionCancel;
    question.offerDontShowAgain = true;
    question.neverRemembered = {QuestionCancel};
    question.escapeAnswer = QuestionCancel;
    return AskControllerQuestion(question, QuestionCancel) == QuestionYes;
}

// The sheet choice's rules before the marks take the value: the group
// rules want sheet groups, and showing on chosen pages wants the marks on
// positions (the sheet and the trim box let go of them) and a repeat of
// the pages when the marks change from sheet to sheet. False when the
// user cancelled; changedJob tells whether the job changed here.
bool ConfirmSheetChoice(wxWindow* parent, Montaz& current, int& value, bool& changedJob)
{
    changedJob = false;
    if ((value == FirstOfGroup || value == LastOfGroup) && !current.IsGroupsSheet())
    {
        value = EverySheet;
        ControllerQuestion message;
        message.parent = parent;
        message.messageId = 3;
        message.title = Text("MSG/ERROR");
        message.message = Text("MSG/NOGROUPSHEETS");
        message.standardButtons = QuestionOk;
        AskControllerQuestion(message, QuestionOk);
    }
    if (value != OnPages)
        return true;

    CustomMarks& marks = current.GetKrizky().GetCustomMarks();
    std::vector<CustomMark*> selected;
    marks.GetSelected(selected);
    bool tied = false;
    bool perSheet = false;
    for (const CustomMark* mark : selected)
    {
        tied = tied || mark->IsOnSheet() || mark->IsOnTrim();
        perSheet = perSheet || mark->VariesPerSheet();
    }
    // Both questions are put before anything changes, so that a Cancel of
    // the second leaves the job as it was.
    if (tied && !AskYes(parent, ReleaseTiesQuestion, "MSG/ASSIGNTOPOSITION"))
        return false;
    const bool setRepeat = perSheet && current.GetRepeatMode() == 0;
    if (setRepeat && !AskYes(parent, RepeatAllQuestion, "MSG/SETREPEATALL"))
        return false;
    if (tied)
        marks.AssignSelectionToPositions();
    if (setRepeat)
        current.SetRepeatMode(1);
    changedJob = tied || setRepeat;
    return true;
}

} // namespace

void wxMainFrm::BindListSelections()
{
    for (const int id : {SheetChoice, PdfFileField, BarcodeField, PdfPageField})
        Bind(wxEVT_VCOMBO_CHOSEN, &wxMainFrm::OnListSelection, this, id);
}

void wxMainFrm::OnListSelection(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    if (!controller || !GetCurrentMontaz())
        return;
    DataInt chosen(event.GetInt());
    if (id == SheetChoice)
    {
        bool changedJob = false;
        if (!ConfirmSheetChoice(this, *GetCurrentMontaz(), chosen.value, changedJob))
        {
            // The list shows the marks' rule again.
            controller->UpdateToolPalettes();
            return;
        }
        const int steps = controller->GetUndoCount();
        const int step = controller->GetUndoIndex();
        controller->DoMarksValueCommand(id, chosen);
        // The marks left the sheet or the repeat mode changed although the
        // rule itself stayed: that is a step of its own.
        if (changedJob && steps == controller->GetUndoCount() && step == controller->GetUndoIndex())
        {
            controller->NotifyDataChanged(true);
            controller->RefreshViews(true, true, false, false, true);
            controller->PushUndo(controller->GetUndoText(id), false);
        }
        return;
    }
    chosen.text = event.GetString();
    controller->DoMarksValueCommand(id, chosen);
    const bool wantsData = id == BarcodeField ? chosen.value > 0 || !chosen.text.empty() : chosen.value >= 1;
    Montaz* current = GetCurrentMontaz();
    if (wantsData && current && current->GetKrizky().GetImportFile().GetFileName().empty())
        BuildImportPalette(FloatingDock);
}
