/*
 * Wraps each kind of user command in the steps that belong around it: the model makes the change
 * and reports whether there was one, then FinishChange syncs, refreshes the views and records
 * undo. The four entry points differ in what they do before the change and when nothing changed.
 * The outcome tells the caller what happened and under which undo title.
 */
#include "CommandRunner.h"

#include "DataProstredi.h"
#include "DocumentController.h"
#include "Montaz.h"

namespace
{

// Null also for a detached document, such as the copy of a background check, so commands on it
// refresh no views and record no undo.
DocumentController* ControllerOf(const Montaz& m)
{
    if (!m.document || m.document->detached)
        return nullptr;
    return m.document->GetControllerServices();
}

bool IsViewCommand(int id) { return id == 4001 || id == 5234; }

void FinishChange(Montaz& m, int id, bool pushUndo, const wxString& undoText,
                  CommandOutcome& outcome)
{
    // Comes before the controller test, so the thickness chain is brought in line without a
    // controller too.
    m.SyncThicknessChain(false);
    DocumentController* controller = ControllerOf(m);
    if (!controller)
        return;
    controller->RefreshViews(true, false, false, false, true);
    if (!pushUndo)
        return;
    outcome.undoTitle = undoText.empty() ? controller->GetUndoText(id) : undoText;
    controller->PushUndo(outcome.undoTitle, false);
    outcome.undoRecorded = true;
}

} // namespace

CommandOutcome RunImpositionCommand(Montaz& imposition, int id, bool value)
{
    CommandOutcome outcome;
    imposition.CancelToolMode(id);
    DocumentController* controller = ControllerOf(imposition);
    if (controller && !IsViewCommand(id))
        controller->NotifyDataChanged(false);
    wxString undoText;
    // Stays true unless the command clears it; a changed imposition is then refreshed but gets no
    // undo step.
    bool pushUndo = true;
    outcome.changed = imposition.ExecuteCommand(id, value, undoText, pushUndo);
    if (IsViewCommand(id))
    {
        if (controller)
            controller->RefreshViews(value, false, false, false, true);
        return outcome;
    }
    if (outcome.changed)
    {
        // The refresh lays out a layout that has just changed its kind.
        if (id == 6646 || id == 6647 || id == 6653)
            imposition.kindchanged = true;
        FinishChange(imposition, id, pushUndo, undoText, outcome);
    }
    else if (controller)
        controller->RefreshViews(true, false, false, false, true);
    return outcome;
}

CommandOutcome RunParameterCommand(Montaz& imposition, int id, double value, bool commonGap,
                                   double secondValue)
{
    CommandOutcome outcome;
    wxString undoText;
    outcome.changed = imposition.SetParameterValue(id, value, commonGap, secondValue, undoText);
    if (outcome.changed)
        FinishChange(imposition, id, true, undoText, outcome);
    return outcome;
}

CommandOutcome RunPanelCommand(Montaz& imposition, int id)
{
    CommandOutcome outcome;
    if (id != 7389)
        imposition.CancelToolMode(id);
    wxString undoText;
    outcome.changed = imposition.ExecutePanelCommand(id, undoText);
    // Nothing changed: the controller is not told and the views are not refreshed.
    if (!outcome.changed)
        return outcome;
    if (DocumentController* controller = ControllerOf(imposition))
        controller->NotifyDataChanged(false);
    FinishChange(imposition, id, true, undoText, outcome);
    return outcome;
}

CommandOutcome RunValueCommand(Montaz& imposition, int id, int value)
{
    CommandOutcome outcome;
    outcome.changed = imposition.DoMarkValueCommand(id, value);
    // The empty text makes FinishChange take the undo title from the controller.
    if (outcome.changed)
        FinishChange(imposition, id, true, wxString(), outcome);
    return outcome;
}
