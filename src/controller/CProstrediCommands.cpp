/*
 * Applies user commands and parameter changes to the current imposition and brings the views and
 * the undo list up to date. The three command methods share one path: note the id, leave the tool
 * mode, change the imposition, sync the thickness chain, refresh, and push the undo step last.
 * RefreshViews is where they meet, and it acts differently without a window, on a worker thread
 * and on the GUI thread. The current imposition is fetched without a null test, so a document with
 * a job has to be there.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "CommandSink.h"
#include "DocumentData.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "TextTable.h"

#include <atomic>

#include <wx/window.h>

namespace
{
// Whether the canvas previews were last asked for clipped; the queued
// renders of the other state are dropped when it changes.
std::atomic<bool> previewsClipped{false};

// These are bits that RefreshViews joins into one number for PostRefresh: a recompute with all
// palettes gives 1 + 4 = 5.
constexpr int RefreshRecompute = 1;
constexpr int RefreshPageStrips = 2;
constexpr int RefreshAllPalettes = 4;

bool IsDisplaySwitch(int id)
{
    return id == 4001 || id == 5234 || id == 6528 || id == 6534 || id == 6556 || id == 6557 ||
           id == 6558;
}

// The layout is laid out anew from its kind after these.
bool SwitchesLayoutKind(int id)
{
    return id == 6646 || id == 6647 || id == 6653;
}
} // namespace

Montaz* CProstredi::GetCurrentMontaz() const
{
    return document->GetSkupMont()->GetCurrentMontaz();
}

Montaz* CProstredi::FindCurrentMontaz() const
{
    return document->GetSkupMont()->FindCurrentMontaz();
}

int CProstredi::GetAssignmentKey() const
{
    if (document->IsAutoFill())
        return Montaz::JobWideAssignKey;
    return GetCurrentMontaz()->GetId();
}

// Recomputes if asked and then redraws. Without a main window only the recompute is done. On a
// worker thread the recompute runs under the document lock and the redraw is posted; on the GUI
// thread both happen directly.
void CProstredi::RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                              bool busyCursor)
{
    if (!mainwindow)
    {
        // A headless controller's document is its own: nobody draws it.
        if (recompute)
            GetCurrentMontaz()->Recompute(true, false);
        return;
    }
    Montaz& current = *GetCurrentMontaz();
    if (!mainwindow->IsGuiThread())
    {
        // The GUI thread draws the live imposition under the document lock:
        // a recompute from here happens under it too, so the drawing sees
        // the imposition before or after, never half laid out.
        if (recompute)
        {
            std::lock_guard<std::mutex> lock(documentlock);
            current.Recompute(true, false);
        }
        // The lock is already released here. Only three of the wishes travel in the mask; toolbars
        // and busyCursor do not.
        mainwindow->PostRefresh((recompute ? RefreshRecompute : 0) |
                                (pageStrips ? RefreshPageStrips : 0) |
                                (allPalettes ? RefreshAllPalettes : 0));
        return;
    }
    if (recompute)
        current.Recompute(true, false);
    const bool clipped = current.MustClipPages();
    // The exchange stores the new state and yields the old one in a single step. When unclipped
    // turns to clipped, before is false and the requests of state 0 are cancelled.
    const bool before = previewsClipped.exchange(clipped);
    if (before != clipped)
        if (CommandSink* queue = GetCommandQueue())
            queue->CancelCanvasPreviewRequests(before ? 1 : 0);
    if (recompute)
        NotifyImpositionChanged();
    // Page strips are not asked for separately when all palettes are refreshed anyway.
    mainwindow->RefreshViews(recompute, pageStrips && !allPalettes, allPalettes, toolbars,
                             busyCursor);
}

void CProstredi::NotifyImpositionChanged()
{
    if (mainwindow)
        mainwindow->NotifyImpositionChanged();
}

// Returns true only for commands that reach ExecuteCommand at the end, whether or not it succeeds.
// Without a window, for 4128 and for the ids handled in the switch the result is false.
bool CProstredi::DoImpositionCommand(int id, int value, bool pushUndo, bool refresh)
{
    lastactionid = id;
    if (!mainwindow)
        return false;
    Montaz& imposition = *GetCurrentMontaz();
    imposition.CancelToolMode(id);
    if (id == 4128)
    {
        // Only the quick presets palette turns its page.
        mainwindow->OnDisplaySwitch(id, value);
        return false;
    }
    if (!IsDisplaySwitch(id))
        NotifyDataChanged(true);

    switch (id)
    {
    case 4001:
    case 5234:
    {
        // The two locals only satisfy the signature of ExecuteCommand: these ids push no undo
        // step. The layout is recomputed only when the switch goes on.
        wxString undoText;
        bool undo = false;
        imposition.ExecuteCommand(id, value != 0, undoText, undo);
        RefreshViews(value != 0, false, false, false, true);
        return false;
    }
    case 6528:
    case 6534:
        linemarks = value != 0;
        for (const int editor : {7402, 7404})
        {
            wxString text;
            if (!mainwindow->GetEditorText(editor, text))
                continue;
            // With the line ends shown the editor carries pilcrows that are
            // no part of the text.
            if (linemarks)
                text.Replace(wxString(wxUniChar(0x00B6)), wxString());
            // An unchanged text is not written back, which spares a recompute. Each editor with a
            // changed text triggers its own refresh.
            if (text != imposition.GetMarksTextValue(editor))
            {
                imposition.SetMarksTextValue(editor, text);
                if (refresh)
                    RefreshViews(true, false, false, false, true);
            }
        }
        mainwindow->OnDisplaySwitch(id, value);
        return false;
    case 6556:
        navigatorpreviews = value != 0;
        if (refresh)
            RefreshViews(false, false, false, false, true);
        if (!navigatorpreviews)
            if (CommandSink* queue = GetCommandQueue())
                queue->CancelPreviewRequestsOf(7389);
        mainwindow->OnDisplaySwitch(id, value);
        return false;
    case 6557:
    case 6558:
        // Id 6557 maps to index 0 and 6558 to index 1.
        colourswitches[id - 6557] = value != 0;
        if (refresh)
            RefreshViews(false, false, false, false, true);
        mainwindow->OnDisplaySwitch(id, value);
        return false;
    default:
        break;
    }

    wxString undoText;
    bool undo = pushUndo;
    if (imposition.ExecuteCommand(id, value != 0, undoText, undo))
    {
        imposition.SyncThicknessChain(false);
        // The flag is raised only around the refresh, so the recompute in it sees a changed kind
        // and later ones do not.
        if (SwitchesLayoutKind(id))
            imposition.kindchanged = true;
        if (refresh)
            RefreshViews(true, id == 6554, false, false, true);
        if (SwitchesLayoutKind(id))
            imposition.kindchanged = false;
        // The step is pushed after the refresh, when the layout is already recomputed. A text
        // supplied by the command takes precedence over the general one for the id.
        if (undo)
            PushUndo(undoText.empty() ? GetUndoText(id) : undoText, false);
    }
    else if (refresh)
    {
        RefreshViews(true, false, false, false, true);
    }
    return true;
}

// Takes its refresh wishes from data. The undo step depends on data.refresh too: without it the
// change is applied, but neither drawn nor recorded.
void CProstredi::DoImpositionBoolCommand(int id, DataBool& data, bool pushUndo)
{
    lastactionid = id;
    NotifyDataChanged(true);
    Montaz& imposition = *GetCurrentMontaz();
    imposition.CancelToolMode(id);
    wxString undoText;
    bool undo = pushUndo;
    if (imposition.ExecuteCommand(id, data.value, undoText, undo))
    {
        imposition.SyncThicknessChain(false);
        if (data.refresh)
        {
            RefreshViews(data.recompute, data.refreshPageStrips, false, false, true);
            if (undo)
                PushUndo(undoText.empty() ? GetUndoText(id) : undoText, false);
        }
        return;
    }
    // The command was refused: the caller learns it from data.changed, and the views are redrawn
    // without a recompute.
    data.changed = false;
    RefreshViews(false, false, false, false, true);
}

// Sets a number on the current imposition. With data.commit off, the value is applied without a
// redraw or an undo step, and a later call with commit on brings both. A refused value returns
// false before anything is refreshed.
bool CProstredi::DoImpositionValueCommand(int id, DataFloat& data, bool pushUndo)
{
    lastactionid = id;
    NotifyDataChanged(true);
    Montaz& imposition = *GetCurrentMontaz();
    imposition.CancelToolMode(id);
    wxString undoText;
    if (!imposition.SetParameterValue(id, data.value, data.commandFlag, data.second, undoText))
        return false;
    imposition.SyncThicknessChain(false);
    if (data.commit)
    {
        RefreshViews(data.recompute, data.recompute, false, false, true);
        if (pushUndo)
            PushUndo(undoText.empty() ? GetUndoText(id) : undoText, false);
    }
    return true;
}

void CProstredi::SetMarksLayerText(bool layer, const wxString& text)
{
    if (GetCurrentMontaz()->SetMarksTextValue(layer ? 6935 : 7825, text))
        PushUndo(GetTextForKey(layer ? wxS("UNDO/LAYER") : wxS("UNDO/PRINTABLE")), false);
}

// Changes the same field as SetAdvancedLayout, but only marks the job's layouts as stale. Refresh
// and undo step are left to the caller.
void CProstredi::SetShowAdvancedLayout(bool show)
{
    if (advancedlayout == show)
        return;
    advancedlayout = show;
    document->GetSkupMont()->InvalidateLayouts();
}

bool CProstredi::HasVariableMarks() const
{
    return GetCurrentMontaz()->GetKrizky().HasVariableMarks(false, true, true);
}

void CProstredi::RedrawAfterDockAnimation()
{
    // Without a main window there is no canvas to redraw.
    if (mainwindow && mainwindow->CheckWindowWantsRedraw())
        mainwindow->RedrawCanvas(false);
}

void CProstredi::SetAdvancedLayout(bool on)
{
    if (advancedlayout == on)
        return;
    advancedlayout = on;
    CSkupMont& job = *document->GetSkupMont();
    // With auto fill the impositions share one job-wide assignment key, so a change concerns all
    // of them and not just the current one.
    if (document->IsAutoFill() && job.GetCount() >= 2)
        job.InvalidateLayouts();
    else
        GetCurrentMontaz()->SetLayoutValid(false);
    // The order has to be reset before the refresh, whose recompute then lays out with the
    // defaults.
    if (!on)
        GetCurrentMontaz()->ResetOrderToDefaults();
    RefreshViews(true, false, false, false, true);
    PushUndo(GetTextForKey(wxS("LAYOUT/SHOWADVANCED")), false);
}
