// The mark entry points of the controller: custom-mark palette controls,
// their integer and text values, and the switch into the guide tool.

#include "CProstredi.h"

#include "CSkupMont.h"
#include "DataInt.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "Montaz.h"

namespace
{
// Ids whose values go into the text fields of the mark-text editors.
bool IsMarkFieldId(int id) { return id >= 6676 && id <= 6680; }

// Ids of the page and page field of a custom mark's PDF file.
bool IsMarkPdfPageId(int id) { return id >= 6681 && id <= 6683; }

// The palette control that closes the tool of a custom mark: its help text
// was replaced while the tool ran.
constexpr int HelpRestoringCommand = 7551;
} // namespace

bool CProstredi::DoMarkCommand(int id, bool pushUndo, bool recompute, wxWindow* window)
{
    lastactionid = id;
    Montaz& imposition = *GetCurrentMontaz();
    // The navigator's own control keeps the canvas tool it runs beside.
    if (id != 7389)
        imposition.CancelToolMode(id);
    wxString undoText;
    const bool changed = imposition.ExecutePanelCommand(id, undoText);
    if (changed)
    {
        if (recompute)
            NotifyDataChanged(true);
        imposition.SyncThicknessChain(false);
        RefreshViews(recompute, false, false, false, true);
        if (pushUndo)
            PushUndo(undoText.empty() ? GetUndoText(id) : undoText, false);
    }
    if (id == HelpRestoringCommand && window && mainwindow)
        mainwindow->ShowWindowHelp(window);
    return changed;
}

void CProstredi::DoMarksValueCommand(int id, DataInt& data)
{
    lastactionid = id;
    NotifyDataChanged(true);
    Montaz& imposition = *GetCurrentMontaz();
    imposition.CancelToolMode(id);
    bool changed = false;
    if (IsMarkFieldId(id))
        changed = imposition.InsertMarkTextToken(id, data.value, data.text);
    else if (IsMarkPdfPageId(id))
    {
        OwningArray<CustomLinked> links;
        imposition.GetSelectedMarkLinks(links);
        changed = imposition.marks.SetSelectedMarkPdfPage(id, data.value, data.text);
        if (changed)
        {
            imposition.UpdateLinkedMarks(links);
            CSkupMont& job = *GetJob();
            if (GetDocument().IsAutoFill() && job.GetCount() >= 2)
                job.InvalidateLayouts();
            else
                imposition.SetLayoutValid(false);
        }
        else
            RefreshViews(data.flag, false, false, false, true);
    }
    else
        changed = imposition.DoMarkValueCommand(id, data.value);
    if (!changed)
        return;
    imposition.SyncThicknessChain(false);
    RefreshViews(data.flag, data.flag, false, false, true);
    PushUndo(GetUndoText(id), false);
}

bool CProstredi::SetGuidelineMode(bool on, wxWindow* window)
{
    Montaz& imposition = *GetCurrentMontaz();
    bool result = false;
    if (on)
    {
        // Guides and custom marks are never selected together.
        result = imposition.marks.ClearMarkSelection();
        if (result)
            RefreshViews(false, false, false, false, true);
    }
    else
    {
        result = imposition.guidelines.GetSelected() >= 0;
        imposition.guidelines.selected = -1;
    }
    if (mainwindow)
        mainwindow->ToggleTemporaryMode(on, window);
    return result;
}
