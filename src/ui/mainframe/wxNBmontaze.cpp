#include "wxNBmontaze.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "DataVstup.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "KitEvents.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PlochaSeam.h"
#include "PointerSource.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "DockLists.h"
#include "wxInfo.h"
#include "wxTextVstup.h"
#include "wxVAuiTabArt.h"
#include "wxVAuiToolBar.h"

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr long StripStyle = wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                            wxAUI_NB_CLOSE_BUTTON | wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
constexpr int MainToolbarId = 7420;
constexpr int MarksTool = 4;
constexpr int PositionsTool = 3;
// The message id of the question: its answer is never remembered.
constexpr int DeleteQuestionId = 3;

// Sets a flag for the life of the guard and gives it its old value back.
class FlagFor
{
public:
    FlagFor(bool& flag, bool value) : flag(flag), before(flag) { flag = value; }
    ~FlagFor() { flag = before; }
    FlagFor(const FlagFor&) = delete;
    FlagFor& operator=(const FlagFor&) = delete;

private:
    bool& flag;
    bool before;
};

} // namespace

NBStrana::NBStrana(wxWindow* parent, int impositionId, int tabNumber, const wxString& caption)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      impositionId(impositionId), tabNumber(tabNumber), caption(caption)
{
}

wxNBmontaze::wxNBmontaze(wxWindow* parent, CProstredi* controller, EditMode* editMode, MainTiming& timing)
    : wxAuiNotebook(parent, WindowId, wxDefaultPosition, wxDefaultSize, StripStyle), controller(controller),
      editMode(editMode)
{
    RegisterWindow(this);
    SetArtProvider(new wxVAuiTabArt);
    wxFont font = GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    SetFont(font);

    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &wxNBmontaze::OnPageChanging, this, WindowId);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &wxNBmontaze::OnPageChanged, this, WindowId);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &wxNBmontaze::OnPageClose, this, WindowId);
    // The drag events come from the tab control, under its own id.
    Bind(wxEVT_AUINOTEBOOK_END_DRAG, &wxNBmontaze::OnEndDrag, this);
    Bind(wxEVT_CLOSE_WINDOW, &wxNBmontaze::OnClose, this);
    Bind(wxEVT_SHOW, &wxNBmontaze::OnShow, this);
    Bind(wxEVT_INPLACE_EDIT_DONE, &wxNBmontaze::OnRenameDone, this, EditorId);

    BuildTabs();
    SelectTab(0);
    const wxString tip = GetTextForKey(wxS("IMPO/TIP"));
    SetToolTip(tip);
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(this, tip);
    scrollTimer = timing.MakeTimer(ScrollTimerId, [this] { OnScrollTimer(); });
    // A highlight frame drawn after the command that opened the strip
    // follows the strip.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        {
            DrawHighlightIfCurrent(this);
            event.Skip();
        },
        WindowId);
}

wxNBmontaze::~wxNBmontaze()
{
    if (scrollTimer)
        scrollTimer->Stop();
    UnregisterWindow(this);
}

// ---- the job ----

CSkupMont* wxNBmontaze::Job() const
{
    return controller ? controller->GetJob() : nullptr;
}

bool wxNBmontaze::IsBusy() const
{
    const CSkupMont* job = Job();
    return job && job->IsRecomputing();
}

wxString wxNBmontaze::CaptionFor(const Montaz& imposition, int place) const
{
    const wxString name = imposition.GetName();
    if (!name.empty())
        return name;
    return wxString::Format(wxS("%s%i"), GetTextForKey(wxS("NEWIMPONAME")), place);
}

// ---- the strip's order ----

wxAuiTabCtrl* wxNBmontaze::GetTabControl()
{
    return GetActiveTabCtrl();
}

int wxNBmontaze::GetTabCount()
{
    return static_cast<int>(GetTabControl()->GetPageCount());
}

NBStrana* wxNBmontaze::GetTabPage(int index)
{
    if (index < 0 || index >= GetTabCount())
        return nullptr;
    return dynamic_cast<NBStrana*>(GetTabControl()->GetWindowFromIdx(static_cast<size_t>(index)));
}

wxString wxNBmontaze::GetTabCaption(int index)
{
    if (index < 0 || index >= GetTabCount())
        return wxString();
    return GetTabControl()->GetPage(static_cast<size_t>(index)).caption;
}

int wxNBmontaze::TabOf(const wxWindow* page)
{
    return page ? GetTabControl()->GetIdxFromWindow(page) : -1;
}

int wxNBmontaze::PlusTab()
{
    for (int i = GetTabCount() - 1; i >= 0; --i)
        if (const NBStrana* page = GetTabPage(i); page && page->impositionId < 0)
            return i;
    return -1;
}

NBStrana* wxNBmontaze::PageAtNotebookIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetPageCount()))
        return nullptr;
    return dynamic_cast<NBStrana*>(GetPage(static_cast<size_t>(index)));
}

int wxNBmontaze::GetSelectedTab()
{
    const int selection = GetSelection();
    return selection < 0 ? -1 : TabOf(GetPage(static_cast<size_t>(selection)));
}

int wxNBmontaze::GetSelectedImpositionId() const
{
    const NBStrana* page = PageAtNotebookIndex(GetSelection());
    return page ? page->impositionId : -1;
}

Montaz* wxNBmontaze::GetTabMontaz(int index)
{
    const NBStrana* page = GetTabPage(index);
    CSkupMont* job = Job();
    if (!page || page->impositionId < 0 || !job)
        return nullptr;
    return job->FindMontaz(page->impositionId);
}

void wxNBmontaze::SelectTab(int index)
{
    if (NBStrana* page = GetTabPage(index))
        SetSelection(static_cast<size_t>(GetPageIndex(page)));
}

void wxNBmontaze::ShowSelectionAsActive()
{
    const int selection = GetSelection();
    const NBStrana* selected = PageAtNotebookIndex(selection);
    if (!selected || selected->impositionId < 0)
        return;
    wxAuiTabCtrl* tabs = GetTabControl();
    const int active = tabs->GetActivePage();
    if (active >= 0 && tabs->GetWindowFromIdx(static_cast<size_t>(active)) == selected)
        return;
    tabs->SetActivePage(const_cast<NBStrana*>(selected));
    tabs->DoShowHide();
    tabs->Refresh();
}

// ---- building and following the job ----

void wxNBmontaze::BuildTabs()
{
    wxAuiTabCtrl* tabs = GetTabControl();
    if (tabs != boundTabs.get())
    {
        tabs->Bind(wxEVT_LEFT_DCLICK, &wxNBmontaze::OnTabLeftDClick, this);
        tabs->Bind(wxEVT_LEFT_DOWN, &wxNBmontaze::OnTabLeftDown, this);
        boundTabs = tabs;
    }
    const wxString tip = GetTextForKey(wxS("IMPO/TIP"));
    tabs->SetToolTip(tip);
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(tabs, tip);

    ready = false;
    AddPage(new NBStrana(this, -1, -1, wxS("+")), wxS("+"), true);
    UpdateTabCtrlHeight();
    SetMinSize(wxSize(-1, GetTabCtrlHeight() + 2));

    if (CSkupMont* job = Job())
    {
        int place = 1;
        for (Montaz* imposition = job->GetFirstMontaz(); imposition;
             imposition = job->GetNextMontaz(imposition), ++place)
        {
            const wxString caption = CaptionFor(*imposition, place);
            const int plus = PlusTab();
            InsertPage(static_cast<size_t>(GetPageIndex(GetTabPage(plus))),
                       new NBStrana(this, imposition->GetId(), place, caption), caption, false);
            // A job whose order chain is broken must not keep the strip
            // growing.
            if (place > static_cast<int>(job->GetCount()))
                break;
        }
    }
    ApplyTabOrder();
    ready = true;
}

bool wxNBmontaze::TabsMatchJob()
{
    CSkupMont* job = Job();
    if (!job || GetTabCount() != static_cast<int>(job->GetCount()) + 1)
        return false;
    int index = 0;
    for (Montaz* imposition = job->GetFirstMontaz(); imposition;
         imposition = job->GetNextMontaz(imposition), ++index)
    {
        const NBStrana* page = GetTabPage(index);
        const wxString expected = CaptionFor(*imposition, index + 1);
        if (!page || page->impositionId != imposition->GetId() || page->tabNumber != index + 1 ||
            page->caption != expected || GetTabCaption(index) != expected)
            return false;
        if (index >= static_cast<int>(job->GetCount()))
            return false;
    }
    return true;
}

void wxNBmontaze::SyncWithJob()
{
    const wxWindow* focused = FindFocus();
    const int focusId = focused ? focused->GetId() : 0;
    ready = false;
    wxWindow* parent = GetParent();
    parent->Freeze();
    const int selected = GetSelectedImpositionId();
    if (GetPageCount() > 0)
    {
        if (TabsMatchJob())
        {
            parent->Thaw();
            ApplyTabOrder();
            ready = true;
            return;
        }
        DeleteAllPages();
    }
    BuildTabs();
    // The tab selected again shows what is current already: its change
    // must not make the old selection current over a newer one.
    ready = false;
    if (!SelectImpositionTab(selected))
        SelectTab(0);
    if (focusId != 0)
        if (wxWindow* window = LookupWindowOrSearch(focusId))
            window->SetFocus();
    parent->Thaw();
    ApplyTabOrder();
    lastSelection = std::max(0, GetSelectedTab());
    ready = true;
}

void wxNBmontaze::ApplyTabOrder()
{
    CSkupMont* job = Job();
    if (!job || IsBusy())
        return;
    const int current = job->GetCurrentMontaz()->GetId();
    int order = 0;
    for (int i = 0; i < GetTabCount(); ++i)
        if (Montaz* imposition = GetTabMontaz(i))
            imposition->orderindex = order++;
    job->RebuildOrder();
    // A mark may follow a mark of an imposition that now comes later.
    job->NormaliseMarkLinks();
    job->SelectMontaz(current, true);
}

// ---- selection ----

bool wxNBmontaze::SelectImpositionTab(int impositionId)
{
    const wxWindow* focused = FindFocus();
    const int focusId = focused && !wxDynamicCast(focused, wxPanel) ? focused->GetId() : 0;
    int found = -1;
    for (int i = 0; i < GetTabCount() && found < 0; ++i)
        if (const NBStrana* page = GetTabPage(i); page && page->impositionId == impositionId && impositionId >= 0)
            found = i;
    if (found < 0)
        return false;
    SelectTab(found);
    if (focusId != 0)
        if (wxWindow* window = LookupWindowOrSearch(focusId))
            window->SetFocus();
    if (controller)
        controller->NotifyDataChanged(false);
    return true;
}

void wxNBmontaze::SelectNextTab()
{
    const int selected = GetSelectedTab();
    if (selected >= 0 && selected < PlusTab() - 1)
        SelectTab(selected + 1);
    if (controller)
        controller->NotifyDataChanged(false);
}

void wxNBmontaze::SelectPreviousTab()
{
    const int selected = GetSelectedTab();
    if (selected > 0)
        SelectTab(selected - 1);
    if (controller)
        controller->NotifyDataChanged(false);
}

void wxNBmontaze::SetTabCaption(int impositionId, const wxString& caption)
{
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (const NBStrana* page = PageAtNotebookIndex(static_cast<int>(i));
            page && page->impositionId == impositionId && GetPageText(i) != caption)
            SetPageText(i, caption);
}

// ---- adding and deleting ----

void wxNBmontaze::AddImposition()
{
    CSkupMont* job = Job();
    if (!job || IsBusy())
        return;
    FlagFor notReady(ready, false);
    const int plus = PlusTab();
    const int at = std::max(0, std::min(lastSelection + 1, plus));
    int number = 1;
    for (bool taken = true; taken; )
    {
        taken = false;
        for (int i = 0; i < GetTabCount() && !taken; ++i)
            if (const NBStrana* page = GetTabPage(i); page && page->impositionId >= 0 && page->tabNumber == number)
                taken = true;
        if (taken)
            ++number;
    }
    const int id = job->AddMontaz(at);
    if (id < 0)
        return;
    const wxString caption = job->FindMontaz(id)->GetName();
    // The notebook's own list may be in another order than the strip: the
    // page goes to the strip's place.
    InsertPage(static_cast<size_t>(at), new NBStrana(this, id, number, caption), caption, false);
    SelectTab(at);
    ApplyTabOrder();

    DataProstredi& document = controller->GetDocument();
    if (!document.IsAutoFill())
        controller->ReleasePageAssignments(id);
    job->SelectMontaz(GetSelectedImpositionId(), true);
    Montaz* current = job->GetCurrentMontaz();
    if (current->GetSheetCount() > 0)
        current->currentsheet = 1;
    if (!document.detached)
        controller->RefreshViews(false, false, false, false, false);
    controller->PushUndo(wxS("UNDO/IMPOAPPEND"), false);
    controller->NotifyDataChanged(true);
    job->InvalidateLayouts();
    controller->RefreshViews(true, false, false, false, false);
    lastSelection = GetSelectedTab();
}

void wxNBmontaze::DeleteImposition(int impositionId)
{
    CSkupMont* job = Job();
    if (!job || !job->FindMontaz(impositionId))
        return;
    job->RemoveMontaz(impositionId);
    if (PageGroups* groups = controller->GetDocument().GetPageGroups())
        groups->UntagAllPages(impositionId);
}

bool wxNBmontaze::CloseOtherImpositions()
{
    if (GetPageCount() <= 2)
        return true;
    if (IsBusy())
        return false;
    wxInfo question(wxGetTopLevelParent(this), DeleteQuestionId, false, InfoOk | InfoCancel,
                    GetTextForKey(wxS("MSG/DELETEIMPO")), GetTextForKey(wxS("MSG/QUERY")), wxString());
    if (question.ShowModal() != InfoOk)
        return false;
    int kept = GetSelectedTab();
    const NBStrana* keptPage = GetTabPage(kept);
    if (!keptPage || keptPage->impositionId < 0)
        kept = 0;
    const int plus = PlusTab();
    std::vector<int> doomed;
    for (int i = kept + 1; i < plus; ++i)
        if (const NBStrana* page = GetTabPage(i))
            doomed.push_back(page->impositionId);
    for (int i = kept - 1; i >= 0; --i)
        if (const NBStrana* page = GetTabPage(i))
            doomed.push_back(page->impositionId);
    for (int id : doomed)
        DeleteImposition(id);
    SyncWithJob();
    controller->NotifyDataChanged(true);
    Job()->InvalidateLayouts();
    controller->RefreshViews(true, false, false, false, false);
    controller->PushUndo(wxS("UNDO/IMPODELETEMORE"), false);
    return true;
}

// ---- the notebook's events ----

void wxNBmontaze::OnPageChanging(wxAuiNotebookEvent& event)
{
    NoteLastClicked(this);
    CSkupMont* job = Job();
    if (job)
        job->GetCurrentMontaz()->CancelToolMode(WindowId);
    const NBStrana* target = PageAtNotebookIndex(event.GetSelection());
    if (target && target->impositionId < 0)
    {
        if (ready && IsLeftButtonDown())
            AddImposition();
        event.Veto();
        ShowSelectionAsActive();
        return;
    }
    // While an imposition is laid out the current one stays, and so does
    // the tab that shows it.
    if (ready && IsBusy())
    {
        event.Veto();
        ShowSelectionAsActive();
        return;
    }
    event.Skip();
}

void wxNBmontaze::OnPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    if (!ready)
        return;
    CSkupMont* job = Job();
    if (!job || IsBusy())
        return;
    job->SelectMontaz(GetSelectedImpositionId(), true);
    Montaz* current = job->GetCurrentMontaz();
    if (editMode && editMode->m_tool == MarksTool && !current->GetKrizky().IsCustomMarksOn())
        editMode->SetMode(PositionsTool, &current->guidelines);
    if (controller->interfaceupdates)
    {
        FlagFor notReady(ready, false);
        controller->NotifyDataChanged(false);
        controller->NotifyImpositionChanged();
        controller->RefreshViews(true, false, false, false, false);
        if (auto* toolbar = dynamic_cast<wxVAuiToolBar*>(LookupWindow(MainToolbarId)))
        {
            toolbar->UpdateVariableMarksTool();
            toolbar->UpdateModeTool(nullptr, controller->GetMode(), job->GetCurrentMontaz()->IsFreeLayout());
        }
    }
    lastSelection = GetSelectedTab();
}

void wxNBmontaze::OnPageClose(wxAuiNotebookEvent& event)
{
    // The toolkit deletes the page of the event; the imposition that goes
    // is that page's.
    const NBStrana* closing = PageAtNotebookIndex(event.GetSelection());
    if (!closing || closing->impositionId < 0 || IsBusy() || !Job())
    {
        event.Veto();
        return;
    }
    if (GetPageCount() < 3)
    {
        // The last imposition stays: the strip goes instead.
        event.Veto();
        if (CloseOtherImpositions())
            Close();
        return;
    }
    const int id = closing->impositionId;
    const int place = TabOf(closing);
    DeleteImposition(id);
    if (place > 0 && place == PlusTab() - 1 && GetSelectedTab() == place)
        SelectTab(place - 1);
    ApplyTabOrder();
    controller->PushUndo(wxS("UNDO/IMPODELETE"), false);
    controller->NotifyDataChanged(true);
    Job()->InvalidateLayouts();
    controller->RefreshViews(true, false, false, false, false);
}

void wxNBmontaze::OnEndDrag(wxAuiNotebookEvent& event)
{
    auto* tabs = wxDynamicCast(event.GetEventObject(), wxAuiTabCtrl);
    if (!tabs)
        tabs = GetTabControl();
    if (IsBusy())
    {
        // The strip shows the job's order again.
        SyncWithJob();
        EndDragLook();
        return;
    }
    // Whatever was dropped behind "+" comes back before it.
    const int plus = PlusTab();
    if (plus >= 0 && plus != GetTabCount() - 1)
        tabs->MovePage(GetTabPage(plus), static_cast<size_t>(GetTabCount() - 1));
    ApplyTabOrder();
    controller->PushUndo(wxS("UNDO/IMPOCHANGE"), false);
    controller->InvalidateLayout(false);
    controller->RefreshViews(true, false, false, false, false);
    const int active = tabs->GetActivePage();
    if (active >= 0)
    {
        if (const NBStrana* page = GetTabPage(active); page && page->impositionId >= 0)
            SetSelection(static_cast<size_t>(GetPageIndex(const_cast<NBStrana*>(page))));
        else
            ShowSelectionAsActive();
    }
    // Unnamed impositions are captioned by their new places.
    SyncWithJob();
    EndDragLook();
}

void wxNBmontaze::EndDragLook()
{
    // The toolkit's own end of the drag would take the selection from the
    // tab control a rebuild has just replaced; what it does for a strip
    // that never splits is done here.
    m_mgr.HideHint();
    GetTabControl()->SetCursor(wxCursor(wxCURSOR_ARROW));
}

void wxNBmontaze::OnClose(wxCloseEvent& event)
{
    if (CloseOtherImpositions())
    {
        ready = false;
        Hide();
        GetParent()->Layout();
    }
    else if (event.CanVeto())
    {
        event.Veto();
    }
}

void wxNBmontaze::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
        ready = true;
    event.Skip();
}

// ---- the tab control's mouse ----

void wxNBmontaze::NoteLastClicked(wxWindow* window)
{
    if (auto* host = dynamic_cast<PlochaHost*>(wxGetTopLevelParent(this)))
        host->NoteLastClicked(window);
}

void wxNBmontaze::CloseInPlaceEditor()
{
    // Closing the box hands its text over.
    if (wxWindow* editor = LookupWindow(EditorId))
        editor->Close();
}

int wxNBmontaze::ArrowAt(wxAuiTabCtrl* tabs, const wxPoint& point) const
{
    wxAuiTabContainerButton* button = nullptr;
    if (!tabs || !tabs->ButtonHitTest(point.x, point.y, &button) || !button)
        return 0;
    if (button->id != LeftArrow && button->id != RightArrow)
        return 0;
    if (button->curState & (wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_HIDDEN))
        return 0;
    return button->id;
}

void wxNBmontaze::RepaintTabs(wxAuiTabCtrl* tabs)
{
    // The arrows' enabled states are worked out while the strip paints.
    tabs->Refresh();
    tabs->Update();
}

void wxNBmontaze::OnTabLeftDown(wxMouseEvent& event)
{
    CloseInPlaceEditor();
    event.Skip();
    auto* tabs = wxDynamicCast(event.GetEventObject(), wxAuiTabCtrl);
    if (!tabs)
        return;
    NoteLastClicked(tabs);
    scrollTimer->Stop();
    if (const int arrow = ArrowAt(tabs, event.GetPosition()))
    {
        pressedScrollButton = arrow;
        scrollTimer->Start(FirstRepeatMs, true);
    }
}

void wxNBmontaze::OnScrollTimer()
{
    wxAuiTabCtrl* tabs = boundTabs.get();
    const PointerState pointer = GetPointerState();
    if (!tabs || wxWindow::GetCapture() != tabs || !pointer.leftDown)
        return;
    if (ArrowAt(tabs, tabs->ScreenToClient(pointer.position)) != pressedScrollButton)
        return;
    const size_t offset = tabs->GetTabOffset();
    if (pressedScrollButton == LeftArrow)
    {
        if (offset > 0)
            tabs->SetTabOffset(offset - 1);
    }
    else
    {
        tabs->SetTabOffset(offset + 1);
    }
    RepaintTabs(tabs);
    scrollTimer->Start(NextRepeatMs, true);
}

void wxNBmontaze::OnTabLeftDClick(wxMouseEvent& event)
{
    CloseInPlaceEditor();
    scrollTimer->Stop();
    event.Skip();
    auto* tabs = wxDynamicCast(event.GetEventObject(), wxAuiTabCtrl);
    if (!tabs)
        return;
    const wxPoint point = event.GetPosition();
    const int active = tabs->GetActivePage();
    if (active >= 0 && tabs->GetPage(static_cast<size_t>(active)).rect.Contains(point))
    {
        StartRename(tabs, active);
        return;
    }
    const int arrow = ArrowAt(tabs, point);
    if (arrow == LeftArrow)
    {
        tabs->SetTabOffset(0);
        RepaintTabs(tabs);
    }
    else if (arrow == RightArrow)
    {
        const size_t last = tabs->GetPageCount() > 0 ? tabs->GetPageCount() - 1 : 0;
        while (tabs->GetTabOffset() < last && ArrowAt(tabs, point) == RightArrow)
        {
            tabs->SetTabOffset(tabs->GetTabOffset() + 1);
            RepaintTabs(tabs);
        }
    }
}

// ---- renaming ----

void wxNBmontaze::StartRename(wxAuiTabCtrl* tabs, int index)
{
    const auto* page = dynamic_cast<const NBStrana*>(tabs->GetWindowFromIdx(static_cast<size_t>(index)));
    if (!page || page->impositionId < 0)
        return;
    const wxAuiNotebookPage& tab = tabs->GetPage(static_cast<size_t>(index));
    const wxRect box(tab.rect.x, tab.rect.y, tab.rect.width + 1, tab.rect.height - 3);
    auto* editor = new wxTextVstup(tabs, box, tab.caption, page->impositionId);
    editor->SetFocus();
}

void wxNBmontaze::OnRenameDone(wxCommandEvent& event)
{
    const auto* input = dynamic_cast<const DataVstup*>(event.GetClientObject());
    if (!input || input->GetKind() != wxTextVstup::RectangleValueA || !controller)
    {
        event.Skip();
        return;
    }
    if (controller->RenameImposition(input->GetValue(), input->GetText()))
        SetTabCaption(input->GetValue(), input->GetText());
    // The box has handed its text over; it goes after this event, and its
    // id is free for the next rename at once.
    if (wxWindow* editor = LookupWindow(EditorId))
    {
        DetachWindowIds(editor);
        editor->Hide();
        wxTheApp->ScheduleForDestruction(editor);
    }
}
