#pragma once
// The page strip: a resizable palette around the thumbnail list of one page
// group. Pages are dragged from the list onto the sheet; below the list the
// repeat count, scale, trim and bleed of the selected pages are edited. The
// list shows its selection's values through the Show... operations and
// applies the edited values itself (StripList). GUI thread only.

#include "PageDrag.h"
#include "PageStripWindow.h"
#include "wxResPanel.h"

#include <functional>

class PageGroup;
class SpinText;
class StripList;
class wxFlexGridSizer;
class wxStaticText;
class wxTextPanel;
class wxWarnBitmap;

// Window ids of the strip's controls.
namespace StripId
{
constexpr int Repeat = 7393;
constexpr int Scale = 7394;
constexpr int BleedPanel = 7028;
constexpr int TrimPanel = 7029;
constexpr int BleedLock = 7128;
constexpr int TrimLock = 7129;
// The list's window id is the palette's plus this.
constexpr int ListOffset = 4333;
} // namespace StripId

// The trim field, trim row title, bleed field and bleed row title of a side
// (0 top, 1 right, 2 bottom, 3 left).
int TrimFieldId(int side);
int TrimLabelId(int side);
int BleedFieldId(int side);
int BleedLabelId(int side);
// The side of a trim or bleed field id; -1 for any other id.
int SideOfTrimField(int id);
int SideOfBleedField(int id);

// The note after a trim or bleed row title: the value with up to 3
// decimals and the unit's suffix, the suffix dropped and decimals taken
// away while the text would be 6 characters or longer; in parentheses.
wxString FormatStripNote(double value, int unit);

// The trim and bleed panels stand one above the other when the width is
// less than both panels' widths and a gap of 13 pixels.
bool StripPanelsStacked(int trimWidth, int bleedWidth, int width);

// The zoom step a saved placement reopens with: 1 to 6, else 3.
int StripZoomFromPlacement(int saved);

// While pages are dragged: the drop marker goes from every page strip (in
// the left column, above the canvas or floating) whose list and drop band
// are not under the pointer, and the canvas loses its drop highlight when
// the pointer is off the canvas.
void ClearPageStripDropMarks(CProstredi* controller);

class wxStrPanel : public wxResPanel, public PageStripWindow, public PageDropWindow
{
public:
    // Makes the thumbnail list inside the content panel (the parent given).
    using ListMaker = std::function<StripList*(wxWindow* parent, int id, CProstredi* controller,
                                               int groupKey, wxStrPanel* owner)>;
    // The list class installs its maker; none makes a palette without list.
    static void UseListMaker(ListMaker maker);
    // The main window learns of a strip that became active (true) or is
    // going (false); it installs the notifier that raises its own page-strip
    // events.
    using Notifier = std::function<void(wxStrPanel& strip, bool activated)>;
    static void UseNotifier(Notifier notifier);

    wxStrPanel();
    wxStrPanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name,
               int dockState, CProstredi* controller, int groupKey);
    ~wxStrPanel() override;

    StripList* GetList() const { return list; }
    int GetGroupKey() const { return contentId; }
    // The group got another id (letter): the palette shows it under that.
    void SetGroupKey(int key) { contentId = key; }
    int32_t GetShownGroupId() const override { return contentId; }
    // The group shown: the one with the key, or the default group; null
    // without a list or a document.
    PageGroup* GetPageGroup() const;

    // ---- palette framework ----
    bool GetReopenValue(int& value) override;
    void ShowOptionsMenu(const wxPoint& position) override;
    void UpdateContent(bool full, bool keepPaint) override;
    wxString GetPanelName() const override;
    void FocusContent() override;
    void SetContentMode(int mode, int flags) override;
    void RelabelContent() override;
    void BeginContentRebuild() override;
    void EndContentRebuild() override;
    bool IsRebuildingContent() const override { return rebuilding; }
    void RecomputeSizes() override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void OnSize(wxSizeEvent& event) override;
    void OnActivate(wxActivateEvent& event) override;
    void RestorePlacement(bool recompute) override;
    virtual void UpdateMinHeight(bool grow);
    // Stacks the panels or sets them side by side for a client width; true
    // when the arrangement changed.
    virtual bool ArrangeTrimBleed(int width);
    bool IsStacked() const;
    int GetTrimWidth() const { return trimWidth; }
    int GetBleedWidth() const { return bleedWidth; }

    // ---- what the list shows of its selection ----
    void ShowRepeat(bool enabled, int count, const wxString& text);
    void ShowScale(bool enabled, double percent, const wxString& text);
    void ShowBleedValue(bool enabled, int side, double value);
    void ShowTrimValue(bool enabled, int side, double value, bool mixed);
    void ShowBleedNote(bool show, int side, double value, bool mixed, bool valid);
    void ShowTrimNote(bool show, int side, double value, bool mixed, bool valid);
    void ClearBleed();
    void ClearTrim();
    void FocusRepeat();
    void FocusScale();
    void SetSelectionText(const wxString& text);
    void SetFileText(const wxString& text);
    // The status line of the palette's own bar (the list's page count);
    // the bar repaints only when the text changed.
    void SetStatusLine(const wxString& text);
    wxString GetStatusLine() const;

    // ---- further operations ----
    // The trim and bleed fields take the document's length unit.
    void SetUnit(int unit);
    // Restores a minimised palette and scrolls the list to the current or
    // the first selected page.
    void ShowPage(bool current);

    // ---- the drop band below the list (palette coordinates) ----
    bool IsInDropBand(const wxPoint& point) const;
    // The list's rectangle in palette client coordinates.
    wxRect GetListRect() const;
    wxDragResult DragOverBelowList(int x, int y, wxDragResult suggested);
    void DropPagesBelowList(int x, int y, wxStranaObject& pages);
    void DropFilesBelowList(int x, int y, const wxArrayString& files);
    // What the strip's drop target hands over.
    wxDragResult PageDragOver(const wxPoint& point, bool moved) override;
    void DropPage(const wxPoint& point, wxStranaObject& data) override;
    void DropFiles(const wxPoint& point, const wxArrayString& files) override;

    // ---- status-bar help while the list's menu is up ----
    void SetPopupShown(bool shown) { popupShown = shown; }
    bool IsPopupShown() const { return popupShown; }
    const wxString& GetKeptHelp() const { return keptHelp; }
    void DoGiveHelp(const wxString& text, bool show) override;
    wxWarnBitmap* GetDragIcon() const { return dragIcon; }

    // ---- handlers, public so that tests can drive them ----
    void OnMenuHighlight(wxMenuEvent& event);
    void OnDragIconRightDown(wxMouseEvent& event);
    void OnRepeat(wxCommandEvent& event);
    void OnScale(wxCommandEvent& event);
    void OnBleed(wxCommandEvent& event);
    void OnTrim(wxCommandEvent& event);
    void OnBleedLock(wxCommandEvent& event);
    void OnTrimLock(wxCommandEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    // ---- controls, for the list and tests ----
    SpinText* GetRepeatField() const { return repeatField; }
    SpinText* GetScaleField() const { return scaleField; }
    SpinText* GetTrimField(int side) const;
    SpinText* GetBleedField(int side) const;
    wxTextPanel* GetTrimPanel() const { return trimPanel; }
    wxTextPanel* GetBleedPanel() const { return bleedPanel; }
    wxString GetTrimNote(int side) const;
    wxString GetBleedNote(int side) const;
    wxStaticText* GetSelectionLabel() const { return selectionLabel; }
    wxStaticText* GetFileLabel() const { return fileLabel; }

private:
    void Build(CProstredi* controller, int groupKey);
    void BuildTrimBleed();
    void GiveListFreeHeight();
    void BuildStatusIcon();
    void Notify(bool activated);
    void AlignTrimBleedWidths();
    int DocumentUnit() const;
    bool IsMainWindowReady() const;
    void ShowSideValue(wxTextPanel* panel, SpinText* field, bool enabled, double value, bool empty);
    void ShowNote(wxTextPanel* panel, int labelId, bool show, double value, bool mixed, bool valid);
    void ClearPanel(wxTextPanel* panel, bool bleed);
    void FocusField(SpinText* field);
    void ApplyLock(bool bleed, wxCommandEvent& event);
    // The point moved into the list's coordinates.
    wxPoint ToList(int x, int y) const;
    // The list's menu made anew for the interface mode given.
    void BuildListMenu(int mode);
    // The controller's interface mode; the list's last one without it.
    int InterfaceMode() const;

    StripList* list = nullptr;
    // The interface mode the list's menu was made for; 0 before the first.
    int menuMode = 0;
    wxStaticText* selectionLabel = nullptr;
    wxStaticText* fileLabel = nullptr;
    wxStaticText* repeatLabel = nullptr;
    wxStaticText* scaleLabel = nullptr;
    SpinText* repeatField = nullptr;
    SpinText* scaleField = nullptr;
    wxTextPanel* trimPanel = nullptr;
    wxTextPanel* bleedPanel = nullptr;
    wxFlexGridSizer* trimBleedSizer = nullptr;
    int trimWidth = 0;
    int bleedWidth = 0;
    int trimPanelHeight = 0;
    int middleHeight = 0;
    wxSize savedListMinSize;
    bool rebuilding = false;
    bool restoringPlacement = false;
    int titleFlags = -1;
    bool closing = false;
    wxWarnBitmap* dragIcon = nullptr;
    wxString keptHelp;
    bool popupShown = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxStrPanel);
    wxDECLARE_EVENT_TABLE();
};
