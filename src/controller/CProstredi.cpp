/*
 * Holds one document with its undo history and passes change notices on to the search, the check
 * and the window. The history is a list of stripped copies, each holding the state after its
 * action; currentundo is the index of the copy last recorded or restored, or -1 when there is
 * none. Recording an action cuts off what could be redone and appends a copy. Undo and redo move
 * the index and make a fresh clone of the copy found there the live document, noting the user's
 * view before the swap and putting it back afterwards as far as it still fits. Without a main
 * window no step is recorded.
 */
#include "CProstredi.h"
#include "TextEditorRefresh.h"

#include "CSkupMont.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "TextTable.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/window.h>

// DocumentData receives this object while it is still being built. The member document is declared
// before checkresult, checkcontrol and undosteps, so a NotifyDataChanged called from the
// DocumentData constructor would reach members that do not exist yet. The first notice is
// therefore sent from the body.
CProstredi::CProstredi(ControllerMainWindow* window, int lengthUnit, int lineUnit)
    : mainwindow(window), expertmode(window == nullptr),
      document(std::make_unique<DocumentData>(lengthUnit, lineUnit, this, this))
{
    // Headless work (hot folders, template readings) runs in expert mode.
    if (!mainwindow)
        document->SetMode(DataProstredi::ModeExpert, false);
    NotifyDataChanged(true);
}

// Members are destroyed in reverse order of declaration once this body ends: each control before
// the results it refers to, and the document after them. Both threads have to be stopped before
// that begins.
CProstredi::~CProstredi()
{
    // A running check or search refers to the results and the controls of
    // this object.
    StopBackgroundCheck();
    StopSearch();
    // Only the controller of a main window that completed its layout writes
    // the settings, and not after the store was restored underneath it.
    if (!headless && mainwindow && savesettingsonclose && mainwindowready)
        SaveSettings();
}

// The reference holds only until the document is replaced. An undo or redo destroys the old object
// in Step, so callers must fetch it again afterwards.
DataProstredi& CProstredi::GetDocument() const
{
    return *document;
}

wxWindow* CProstredi::GetMainWindow() const
{
    return mainwindow ? mainwindow->GetWindow() : nullptr;
}

void CProstredi::NotifyDataChanged(bool clearSearch)
{
    // Counted ahead of the early return below, so a notice during a suppressed phase still raises
    // the count and invalidates the search, but leaves the check result alone.
    ++datachanges;
    // Search results describe the document as it was.
    InvalidateSearch(true, clearSearch);
    if (notificationssuppressed.load())
        return;
    // The result no longer describes the document; a running check is
    // asked to stop without announcing its result.
    const bool wasComplete = checkresult.IsValid();
    // The state of the result is read before this call, because the call is what makes it
    // outdated; asked afterwards, the window would not learn that a complete result was lost.
    checkcontrol.NotifyDataChanged();
    // The window shows the result as outdated, and a new background check
    // may start.
    if (wasComplete && mainwindow)
    {
        const CheckThrServices services = GetCheckThrServices();
        if (services.checkDone)
            services.checkDone();
    }
}

// The job's own name wins; otherwise the file name without folder and extension is used, so
// "/jobs/Cards.vlx" gives "Cards". With neither name nor path the title is empty.
void CProstredi::GetDocumentTitle(wxString& out, bool plain, int variant, bool withoutMark) const
{
    out = jobname.empty() ? wxFileName(jobpath).GetName() : jobname;
}

// Only the job folder is answered, without a trailing separator: "/jobs/Cards.vlx" gives "/jobs".
// Any other kind, or a job without a path, gives an empty string.
void CProstredi::GetPathOfKind(wxString& out, int kind) const
{
    out = kind == PathOfJobFolder && !jobpath.empty() ? wxFileName(jobpath).GetPath() : wxString();
}

// Takes no lock itself. PushUndo and UpdateCurrentUndoState call it with documentlock held, and as
// that mutex is not recursive, locking here as well would break them. Only the clone is stripped;
// the live document keeps its sheets and colours.
std::unique_ptr<DataProstredi> CProstredi::StrippedClone() const
{
    std::unique_ptr<DataProstredi> clone = document->Clone();
    // The computed sheets come back with the next layout and the page
    // colours are carried over on restore: neither is worth keeping.
    if (CSkupMont* const job = clone->GetSkupMont())
    {
        for (unsigned i = 0; i < job->GetCount(); ++i)
            job->GetMontaz(static_cast<int>(i))->sheets = CArchy();
        job->pagecolours.Clear();
    }
    return clone;
}

int CProstredi::PushUndo(const wxString& actionText, bool savedState)
{
    if (!mainwindow)
        return 0;
    // Cuts off the steps that could have been redone, since they do not follow from the new state.
    // With an index of -1 this empties the list.
    undosteps.resize(static_cast<std::size_t>(currentundo + 1));
    // Checked before the new step is appended, so the list holds up to undolimit + 1 states, which
    // allows undolimit undos. With a limit of 3 and 4 states, drop is 1; 3 stay and the new one
    // makes 4 again.
    if (static_cast<int>(undosteps.size()) > undolimit && currentundo > 0)
    {
        const int drop = static_cast<int>(undosteps.size()) - undolimit;
        undosteps.erase(undosteps.begin(), undosteps.begin() + drop);
        currentundo -= drop;
    }
    std::lock_guard<std::mutex> lock(documentlock);
    // The same flag goes into the step, so that returning to this state also brings back whether
    // the job equalled its file.
    saved = savedState;
    undosteps.push_back(std::make_unique<ObjektyUndo>(StrippedClone().release(), jobname, jobpath,
                                                      savedState, advancedlayout, actionText));
    currentundo = static_cast<int>(undosteps.size()) - 1;
    return 0;
}

void CProstredi::ClearUndo()
{
    undosteps.clear();
    // With -1 the next PushUndo becomes step 0, the base state that cannot itself be undone.
    currentundo = -1;
}

bool CProstredi::GetUndoActionText(wxString& out) const
{
    out.clear();
    // A step carries the text of the action that led to it, so undo is named by the current step.
    // Step 0 has no state before it and thus nothing to undo.
    if (currentundo < 1 || currentundo >= static_cast<int>(undosteps.size()))
        return false;
    out = undosteps[static_cast<std::size_t>(currentundo)]->text;
    return true;
}

bool CProstredi::GetRedoActionText(wxString& out) const
{
    out.clear();
    // Redo is named by the step after the current one. An empty history gives 0 >= 0 and is
    // refused here too.
    if (currentundo + 1 >= static_cast<int>(undosteps.size()))
        return false;
    out = undosteps[static_cast<std::size_t>(currentundo + 1)]->text;
    return true;
}

void CProstredi::UpdateCurrentUndoState()
{
    // Replaces the content of the current step in place, for changes that are not to be a step of
    // their own. The action text, the saved flag and any steps to redo stay as they are.
    if (currentundo < 0 || currentundo >= static_cast<int>(undosteps.size()))
        return;
    std::lock_guard<std::mutex> lock(documentlock);
    ObjektyUndo& step = *undosteps[static_cast<std::size_t>(currentundo)];
    step.snapshot = StrippedClone();
    step.name = jobname;
    step.path = jobpath;
    step.showadvanced = advancedlayout;
}

void CProstredi::Undo()
{
    Step(-1);
}

void CProstredi::Redo()
{
    Step(+1);
}

void CProstredi::Step(int direction)
{
    const int target = currentundo + direction;
    // With 3 steps, undo is possible at index 1 or 2 and redo at 0 or 1. When it is not possible,
    // the document stays and only the refresh at the end runs.
    const bool possible = direction < 0 ? currentundo > 0 && currentundo < GetUndoCount() + 1
                                        : currentundo + 1 < GetUndoCount();
    if (possible && target >= 0 && target < GetUndoCount())
    {
        restoring = true;
        // Sent while the old document is still in place, so that a search or check is told to stop
        // before the swap. The second notice further down covers the restored document.
        NotifyDataChanged(true);

        CSkupMont& job = *document->GetSkupMont();
        Montaz& current = *job.GetCurrentMontaz();
        current.currentsheet = std::max(1, std::min(current.currentsheet, current.GetSheetCount()));
        // Everything noted here must be read before the swap, while job and current still refer to
        // the live document.
        UndoViewState view;
        view.mode = document->GetMode();
        view.lengthUnit = document->GetLengthUnit();
        view.lineUnit = document->GetWidthUnit();
        view.view = current.GetView();
        view.impositionId = current.GetId();
        view.sheet = current.currentsheet;
        view.toolState = mainwindow ? mainwindow->GetToolState() : 0;
        view.jobTime = job.jobtime;
        if (view.toolState == 4)
            current.GetKrizky().GetCustomMarks().GetSelectionIds(view.markIds, view.markPositions,
                                                                 view.markBacks);
        if (mainwindow)
        {
            view.focus = wxWindow::FindFocus();
            view.focusId = view.focus ? view.focus->GetId() : 0;
        }

        currentundo = target;
        const ObjektyUndo& step = *undosteps[static_cast<std::size_t>(currentundo)];
        // The old document has to outlive the swap: its page colours are copied over and
        // RestoreUndoState compares it with the restored job. It is released only after both.
        std::unique_ptr<DataProstredi> replaced = std::move(document);
        {
            std::lock_guard<std::mutex> lock(documentlock);
            // A clone goes live, not the snapshot itself, so later edits cannot alter the stored
            // step and it can be restored again.
            document = step.snapshot->Clone();
        }
        document->ResetCurrent();
        CSkupMont& restored = *document->GetSkupMont();
        // Colours looked up since the step was taken stay known.
        restored.pagecolours = replaced->GetSkupMont()->pagecolours;
        if (PageGroups* const groups = document->GetPageGroups())
            groups->RenumberGroups();
        NotifyDataChanged(true);
        // Snapshots are stored without computed sheets, so the layouts must be marked for
        // computing again; the refresh below asks for the recompute.
        restored.InvalidateLayouts();
        RestoreUndoState(view, *replaced, step);
        replaced.reset();
        restoring = false;
    }
    RefreshViews(true, true, true, true, true);
    if (mainwindow)
        RefreshTextEditorsAfterRestore();
}

void CProstredi::RestoreUndoState(const UndoViewState& view, DataProstredi& replaced,
                                  const ObjektyUndo& step)
{
    // The user's present mode is kept over the one stored in the snapshot, so undoing an edit does
    // not switch the interface mode.
    if (document->GetMode() != view.mode)
        document->SetMode(view.mode, false);
    advancedlayout = step.showadvanced;

    CSkupMont& job = *document->GetSkupMont();
    bool keptCurrent = false;
    if (job.jobtime == view.jobTime)
    {
        // Show the one imposition the step changed, else stay where the
        // user was.
        const CSkupMont& before = *replaced.GetSkupMont();
        const Montaz* differing = nullptr;
        int differences = 0;
        // Walks the impositions of the replaced job and stops at the second difference, as only
        // none, one or several matters. One missing from the restored job counts as different; one
        // that exists only in the restored job is not seen, so its return alone leaves the user in
        // place.
        for (unsigned i = 0; i < before.GetCount() && differences < 2; ++i)
        {
            const Montaz& old = *before.GetMontaz(static_cast<int>(i));
            const Montaz* const now = job.FindMontaz(old.GetId());
            if (now && now->IsEqual(old))
                continue;
            if (differences++ == 0)
                differing = now ? now : &old;
        }
        // The count is tested first because differing is null when nothing differs. Example: the
        // user is on id 1 and only id 3 changed, so 3 is selected; had 1 and 3 both changed, the
        // user would stay on 1.
        if (differences != 1 || differing->GetId() == view.impositionId)
        {
            if (job.SelectMontaz(view.impositionId, false))
            {
                Montaz& current = *job.GetCurrentMontaz();
                // The restored imposition may have fewer sheets: sheet 5 of now 3 becomes 3, and a
                // count of 0 still gives sheet 1.
                current.currentsheet =
                    std::max(1, std::min(view.sheet, std::max(1, current.GetSheetCount())));
                keptCurrent = true;
                if (mainwindow)
                    mainwindow->SetToolState(view.toolState);
                if (view.toolState == 4)
                {
                    std::vector<int> positions = view.markPositions;
                    current.GetKrizky().GetCustomMarks().SelectByIds(view.markIds, positions,
                                                                     view.markBacks);
                }
            }
        }
        else
        {
            // keptCurrent stays false here, so the tool state, mark selection, view and focus of
            // the other imposition are not applied to this one.
            job.SelectMontaz(differing->GetId(), false);
        }
    }
    jobname = step.name;
    jobpath = step.path;
    saved = step.saved;
    if (mainwindow)
    {
        // Unlike the mode, the units come back with the snapshot, so the controls must follow when
        // they differ.
        if (document->GetLengthUnit() != view.lengthUnit ||
            document->GetWidthUnit() != view.lineUnit)
            mainwindow->UpdateUnitControls();
        mainwindow->UpdateImpositionTabs();
    }
    // The focus pointer may be stale after the rebuild. The conditions run in order, and the
    // window is used only once the lookup by id has returned that very pointer.
    if (keptCurrent)
    {
        job.GetCurrentMontaz()->GetView() = view.view;
        // The focus goes back only to the same window, still registered
        // under its id and enabled with its parents.
        if (view.focus && view.focusId != wxID_ANY &&
            wxWindow::FindWindowById(view.focusId) == view.focus && view.focus->IsEnabled())
            view.focus->SetFocus();
    }
}

namespace
{
// Both ends belong to the range; a single command has first equal to last.
struct UndoRange
{
    int first;
    int last;
    const char* key;
};

// The action text of each imposition command, by id range.
const UndoRange UndoRanges[] = {
    {3820, 3832, "UNDO/MARKS"},
    {6566, 6641, "UNDO/MARKS"},
    {6699, 6700, "UNDO/MARKS"},
    {6702, 6710, "UNDO/MARKS"},
    {6784, 6791, "UNDO/MARKS"},
    {6793, 6800, "UNDO/MARKS"},
    {6818, 6824, "UNDO/MARKS"},
    {6857, 6857, "UNDO/MARKS"},
    {6893, 6934, "UNDO/MARKS"},
    {6970, 6981, "UNDO/MARKS"},
    {7027, 7027, "UNDO/MARKS"},
    {7138, 7149, "UNDO/MARKS"},
    {3833, 3833, "UNDO/CUSTOMMARK"},
    {6505, 6533, "UNDO/CUSTOMMARK"},
    {6659, 6667, "UNDO/CUSTOMMARK"},
    {6669, 6683, "UNDO/CUSTOMMARK"},
    {6714, 6734, "UNDO/CUSTOMMARK"},
    {6746, 6746, "UNDO/CUSTOMMARK"},
    {6769, 6774, "UNDO/CUSTOMMARK"},
    {6837, 6852, "UNDO/CUSTOMMARK"},
    {6853, 6856, "UNDO/CUSTOMMARK"},
    {6869, 6891, "UNDO/CUSTOMMARK"},
    {6955, 6957, "UNDO/CUSTOMMARK"},
    {6982, 7018, "UNDO/CUSTOMMARK"},
    {7030, 7030, "UNDO/CUSTOMMARK"},
    {7399, 7404, "UNDO/CUSTOMMARK"},
    {7406, 7407, "UNDO/CUSTOMMARK"},
    {7449, 7452, "UNDO/CUSTOMMARK"},
    {7459, 7462, "UNDO/CUSTOMMARK"},
    {7793, 7817, "UNDO/CUSTOMMARK"},
    {9108, 9110, "UNDO/CUSTOMMARK"},
    {4109, 4127, "UNDO/QUICK"},
    {6501, 6501, "UNDO/AUTOMARGIN"},
    {6502, 6502, "UNDO/NOMARGIN"},
    {6504, 6504, "UNDO/THICKNESS"},
    {6541, 6545, "UNDO/THICKNESS"},
    {6775, 6778, "UNDO/THICKNESS"},
    {6966, 6967, "UNDO/THICKNESS"},
    {6969, 6969, "UNDO/THICKNESS"},
    {6536, 6536, "UNDO/AUTOSHEET"},
    {6537, 6537, "UNDO/PLATE"},
    {6561, 6561, "UNDO/PLATE"},
    {6780, 6781, "UNDO/PLATE"},
    {7376, 7378, "UNDO/PLATE"},
    {6539, 6539, "UNDO/REPEATENABLE"},
    {6546, 6546, "UNDO/FOLDEDGROUP"},
    {6830, 6830, "UNDO/FOLDEDGROUP"},
    {6547, 6548, "UNDO/GROUP"},
    {6549, 6549, "UNDO/SCALEENABLE"},
    {6550, 6550, "UNDO/SCALEFIT"},
    {6551, 6551, "UNDO/SCALEFILL"},
    {6552, 6552, "UNDO/SCALENPFILL"},
    {6553, 6553, "UNDO/LAYOUTAUTO"},
    {6554, 6554, "UNDO/AUTOFILLENABLE"},
    {6555, 6555, "UNDO/AUTOFILLMAX"},
    {6960, 6960, "UNDO/AUTOFILLMAX"},
    {6560, 6560, "UNDO/SETBACKSIDE"},
    {6835, 6835, "UNDO/SETBACKSIDE"},
    {6864, 6866, "UNDO/SETBACKSIDE"},
    {6563, 6563, "UNDO/SHEETALIGN"},
    {6657, 6657, "UNDO/SHEETALIGN"},
    {6564, 6564, "UNDO/LIMITBLEED"},
    {6779, 6779, "UNDO/LIMITBLEED"},
    {6644, 6644, "UNDO/ONESIDE"},
    {6645, 6645, "UNDO/TWOSIDES"},
    {6646, 6646, "UNDO/NUP"},
    {6647, 6647, "UNDO/BOOKLET"},
    {6648, 6648, "UNDO/CUTSTACK"},
    {6649, 6649, "UNDO/AUTOSIZE"},
    {6650, 6650, "UNDO/AUTOFILL"},
    {6651, 6651, "UNDO/BIND"},
    {6652, 6652, "UNDO/MORE"},
    {6653, 6653, "UNDO/CALENDAR"},
    {6658, 6658, "UNDO/ALIGNPOS"},
    {6686, 6690, "UNDO/THICKNESSDIRECT"},
    {6697, 6697, "UNDO/SETBLEED"},
    {6712, 6712, "UNDO/CUSTOMMARKADD"},
    {6736, 6737, "UNDO/ALIGNPAGE"},
    {6743, 6743, "UNDO/AUTOCUTTER"},
    {6829, 6829, "UNDO/AUTOCUTTER"},
    {7530, 7531, "UNDO/AUTOCUTTER"},
    {6744, 6744, "UNDO/POSITIONADD"},
    {6745, 6745, "UNDO/POSITIONDELETE"},
    {6747, 6747, "UNDO/CUSTOMMARKDELETE"},
    {6749, 6752, "UNDO/MARGIN"},
    {6753, 6756, "UNDO/BLEED"},
    {6757, 6757, "UNDO/ROWSPACE"},
    {6758, 6758, "UNDO/COLSPACE"},
    {6767, 6768, "UNDO/POSITIONMOVE"},
    {6827, 6828, "UNDO/GROUPCOUNT"},
    {6831, 6831, "UNDO/REPEAT"},
    {6832, 6832, "UNDO/SCALE"},
    {6833, 6833, "UNDO/ROWCOUNT"},
    {6834, 6834, "UNDO/COLCOUNT"},
    {6836, 6836, "UNDO/AUTOFILLCOUNT"},
    {6867, 6867, "UNDO/REPEATFILL"},
    {6961, 6961, "UNDO/REPEATFILL"},
    {6868, 6868, "UNDO/REPEATCOUNT"},
    {6962, 6962, "UNDO/REPEATCOUNT"},
    {6935, 6936, "UNDO/LAYER"},
    {7120, 7125, "UNDO/LOCK"},
    {7127, 7129, "UNDO/LOCK"},
    {7352, 7352, "UNDO/SHEETSIZE"},
    {7370, 7371, "UNDO/SHEETSIZE"},
    {7374, 7375, "UNDO/SHEETSIZE"},
    // The automatic-orientation toggle is one more way of setting the sheet.
    {7463, 7463, "UNDO/SHEETSIZE"},
    {7443, 7443, "UNDO/AUTOBLEED"},
    {7825, 7825, "UNDO/PRINTABLE"},
    {9002, 9002, "UNDO/POSITIONSIZE"},
};
} // namespace

wxString CProstredi::GetUndoText(int command) const
{
    // These four ids are in no range of the table, as their text depends on the layout: in a free
    // layout they change a position's size, otherwise a row height (6759, 6761) or a column width
    // (6760, 6762).
    if (command == 6759 || command == 6761 || command == 6760 || command == 6762)
    {
        const Montaz* const current = document->GetSkupMont()->FindCurrentMontaz();
        if (current && current->IsFreeLayout())
            return GetTextForKey(wxS("UNDO/POSITIONSIZE"));
        return GetTextForKey(command == 6759 || command == 6761 ? wxS("UNDO/ROWHEIGHT")
                                                                : wxS("UNDO/COLWIDTH"));
    }
    if (command == 6654)
    {
        // One line: without a leading "number@" and without line breaks.
        wxString text = GetTextForKey(wxS("LAYOUT/CROPPAGE"));
        const int at = text.Find('@');
        // Requiring an index above 0 rules out both a missing "@" and an empty prefix. "12@Crop"
        // becomes "Crop", while "a@b" stays whole.
        if (at > 0 && text.Left(static_cast<std::size_t>(at)).IsNumber())
            text = text.Mid(static_cast<std::size_t>(at) + 1);
        // The pair goes first, so that it becomes one space; replacing "\n" first would leave the
        // "\r" behind.
        text.Replace(wxS("\r\n"), wxS(" "));
        text.Replace(wxS("\n"), wxS(" "));
        return text;
    }
    // The first matching range wins. Command 6700 falls in 6699 to 6700 and gives the marks text;
    // 6701 is in no range and ends at the empty string below.
    for (const UndoRange& range : UndoRanges)
    {
        if (command >= range.first && command <= range.last)
            return GetTextForKey(wxString::FromAscii(range.key));
    }
    return wxString();
}
