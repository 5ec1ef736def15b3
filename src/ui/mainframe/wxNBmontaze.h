#pragma once
// The impositions notebook (window 3610): the optional tab strip under the
// navigator with one tab per imposition of the job, in job order, and a last
// tab "+" that adds an imposition after the tab selected last. Selecting a
// tab makes its imposition current, dragging a tab reorders the job, closing
// a tab deletes its imposition, a double click on the active tab renames it
// in place; closing the strip keeps only the current imposition (after a
// question) and hides the strip.
//
// The main window makes it on the first command 3110 and puts it into its
// grid (row 5, column 2); the controller rebuilds it through SyncWithJob
// after every change of the job's impositions (the main window's
// UpdateImpositionTabs). While any imposition of the job is being laid out,
// nothing the strip does changes the job.

#include "MainTiming.h"

#include <wx/aui/auibook.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <memory>

class CProstredi;
class CSkupMont;
class Montaz;
struct EditMode;

// The page of a tab: an empty panel that remembers what the tab was made
// for.
class NBStrana : public wxPanel
{
public:
    NBStrana(wxWindow* parent, int impositionId, int tabNumber, const wxString& caption);

    // -1 for the "+" tab.
    int impositionId;
    // 1-based place in job order when the tab was made; -1 for "+".
    int tabNumber;
    wxString caption;
};

class wxNBmontaze : public wxAuiNotebook
{
public:
    static constexpr int WindowId = 3610;
    static constexpr int EditorId = 7827;
    static constexpr int ScrollTimerId = 1100;
    // The toolkit's ids of the tab strip's scroll arrows.
    static constexpr int LeftArrow = wxAUI_BUTTON_LEFT;
    static constexpr int RightArrow = wxAUI_BUTTON_RIGHT;
    static constexpr int FirstRepeatMs = 400;
    static constexpr int NextRepeatMs = 150;

    // editMode is the canvas tool record (may be null); the scroll timer
    // comes from timing.
    wxNBmontaze(wxWindow* parent, CProstredi* controller, EditMode* editMode = nullptr,
                MainTiming& timing = GetSystemTiming());
    ~wxNBmontaze() override;

    void SelectNextTab();
    void SelectPreviousTab();
    // False (and nothing happens) when no tab shows the imposition.
    bool SelectImpositionTab(int impositionId);
    // -1 when no imposition tab is selected.
    int GetSelectedImpositionId() const;
    // The caption shown on every tab of the imposition; the tab's page keeps
    // the caption it was made with.
    void SetTabCaption(int impositionId, const wxString& caption);
    // The imposition of the tab at that place of the strip; null for "+",
    // beyond the strip or for an imposition the job no longer holds.
    Montaz* GetTabMontaz(int index);
    // The strip's order becomes the job's order.
    void ApplyTabOrder();
    // Deletes every imposition but the selected one, after asking; false
    // when the user declined (or the job is busy).
    bool CloseOtherImpositions();
    // A new imposition after the tab selected last.
    void AddImposition();
    void BuildTabs();
    bool TabsMatchJob();
    void SyncWithJob();

    // ---- what the strip shows, in the strip's order ----
    // The tab control (there is only one: tabs are never split off).
    wxAuiTabCtrl* GetTabControl();
    int GetTabCount();
    NBStrana* GetTabPage(int index);
    // The caption drawn on the tab.
    wxString GetTabCaption(int index);
    // The place of the selected tab; -1 when none.
    int GetSelectedTab();
    int GetLastSelection() const { return lastSelection; }
    int GetPressedScrollButton() const { return pressedScrollButton; }
    bool IsReady() const { return ready; }

    // ---- handlers ----
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);
    void OnEndDrag(wxAuiNotebookEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnShow(wxShowEvent& event);
    void OnTabLeftDown(wxMouseEvent& event);
    void OnTabLeftDClick(wxMouseEvent& event);
    void OnScrollTimer();
    void OnRenameDone(wxCommandEvent& event);

private:
    CSkupMont* Job() const;
    bool IsBusy() const;
    int PlusTab();
    int TabOf(const wxWindow* page);
    NBStrana* PageAtNotebookIndex(int index) const;
    // Selects the tab at that place of the strip, with the change events.
    void SelectTab(int index);
    // After a refused change the strip draws the selected tab as active
    // again (the toolkit may leave the refused tab drawn so).
    void ShowSelectionAsActive();
    wxString CaptionFor(const Montaz& imposition, int place) const;
    // The enabled scroll arrow under the point of the tab control; 0 none.
    int ArrowAt(wxAuiTabCtrl* tabs, const wxPoint& point) const;
    void RepaintTabs(wxAuiTabCtrl* tabs);
    void CloseInPlaceEditor();
    void NoteLastClicked(wxWindow* window);
    void DeleteImposition(int impositionId);
    void StartRename(wxAuiTabCtrl* tabs, int index);
    void EndDragLook();

    CProstredi* controller;
    EditMode* editMode;
    int pressedScrollButton = 0;
    bool ready = true;
    int lastSelection = 0;
    std::unique_ptr<MainTimer> scrollTimer;
    // The tab control the mouse handlers are bound to; the toolkit makes a
    // new one when the strip was emptied.
    wxWeakRef<wxAuiTabCtrl> boundTabs;
};
