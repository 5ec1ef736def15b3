#pragma once
// The page list inside a page-strip palette: the pages of one page group in
// their order, as a grid of cells in one of five sizes (three plain, two
// with thumbnails) or as rows grouped by source file. It keeps no copy of
// the pages: every paint and every geometry question reads the group
// afresh, so a change made anywhere shows at the next paint. GUI thread
// only.
//
// Coordinates: "content" points are in the virtual area (the view start
// added), "client" points in the window.

#include "KeptCellPictures.h"
#include "PageDrag.h"
#include "PageStripList.h"
#include "StripList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/font.h>
#include <wx/timer.h>

class CProstredi;
class DataProstredi;
class PageGroup;
class PageGroups;
class SourcePage;
class ZBarva;
class wxStrPanel;
class zpozdeni;

// The display modes and their cell sizes at 96 dpi.
namespace StripMode
{
constexpr int Small = 1;
constexpr int Middle = 2;
constexpr int Big = 3;
constexpr int Preview = 4;
constexpr int BigPreview = 5;
constexpr int Rows = 6;
} // namespace StripMode

// The cell of a grid mode in pixels at 96 dpi; mode 0 and any other give
// mode 3's.
wxSize StripCellSize96(int mode);

// "(n)": the page's number in its file, as the middle cells show it.
wxString FormatSourcePageNumber(int n);

class wxStrScroll : public wxScrolled<wxWindow>,
                    public StripList,
                    public PageDropWindow,
                    public PageStripBusyVeil
{
public:
    // Window ids of the two timers of page drags.
    static constexpr int AutoScrollTimerId = 1010;
    static constexpr int DragTickTimerId = 1011;

    // The list a page-strip palette makes (wxStrPanel::UseListMaker).
    static StripList* MakeStripList(wxWindow* parent, int id, CProstredi* controller, int groupId,
                                    wxStrPanel* owner);

    wxStrScroll();
    wxStrScroll(wxWindow* parent, wxWindowID id, CProstredi* controller, int groupId,
                wxStrPanel* palette);
    ~wxStrScroll() override;

    // ---- the group and the imposition ----
    // The group with groupId, else the document's default group; without a
    // document an empty group of this list's own, which no command writes.
    PageGroup& GetShownGroup() const;
    // The list shows a document's pages: without one, no command and no
    // click changes anything.
    bool HasDocument() const { return Groups() != nullptr; }
    // The page tag of the current imposition: 100000 when the job assigns
    // pages across its impositions, else the imposition's id; -1 without
    // one.
    int GetImpositionTag() const;
    int GetGroupId() const { return groupId; }

    // ---- geometry (grid modes) ----
    int GetLeftMargin() const;
    int GetTopMargin() const;
    int GetVerticalGap() const;
    // The horizontal gap between cells equals the left margin.
    int GetHorizontalGap() const { return GetLeftMargin(); }
    // The cell of page i in content coordinates.
    wxRect GetCellRect(int index) const;
    // The page whose cell holds the content point; -1 on gaps, margins
    // and past the last page (list mode: -1).
    int HitTestCell(const wxPoint& content) const;
    // The virtual size the list needs.
    wxSize GetContentSize() const;
    int GetDisplayMode() const { return displayMode; }

    // ---- list mode ----
    // After a command changed the group: rebuilds the rows while they may
    // be rebuilt, and sets the virtual size.
    void RebuildListRows();
    PalPagesList& GetListView() { return *listView; }
    // The rows are out of date: the group's change stamp is not the
    // palette's id, the tag changed, or they were never built.
    bool RowsOutOfDate() const;

    // ---- scrolling ----
    // Brings the page into view, its row at the top, unless it is wholly
    // visible already.
    void ScrollToPage(int index);

    // ---- drawing state ----
    bool IsVeilShown() const { return veilShown != 0; }
    // The drop marker in content coordinates (x -1: none). Setting another
    // repaints the old and the new place at once.
    const wxRect& GetDropMarker() const { return dropMarker; }
    void SetDropMarker(const wxRect& marker);
    // Draws the strip of entry 32 along the cell edge that shows the page's
    // top (rotation 0 top, 1 right, 2 bottom, 3 left) in modes 1 to 3; the
    // cell's own entry is redrawn over it where needed. False when nothing
    // was drawn.
    bool DrawTopMarker(wxDC& dc, const wxRect& cell, int rotation, int mode, int cellEntry);
    // The display-colour entry a page is drawn in.
    int CellColourEntry(int index) const;
    static int CellColourEntry(const PageGroup& group, int index, int tag);

    // ---- PageStripBusyVeil ----
    void SetBusyVeil(bool on) override;

    // ---- StripList ----
    wxWindow* GetListWindow() override { return this; }
    void SetRepeatOfSelection(int count) override;
    void SetScaleOfSelection(double percent) override;
    void SetBleedOfSelection(int side, double value, bool commit) override;
    void SetTrimOfSelection(int side, double value, bool commit) override;
    bool GetCommonBleed(double& left, double& right, double& top, double& bottom) override;
    bool GetCommonTrim(double& left, double& right, double& top, double& bottom) override;
    void RefreshStatus(bool full) override;
    // The palette's fields from the selection.
    void UpdatePanelFromSelection() override;
    // The display mode (1 to 6; 0 means 3): the cell size, and the rows to
    // be built for mode 6. Modes without thumbnails drop this window's
    // queued renderings.
    void SetZoom(int step) override;
    int GetZoom() const override { return displayMode; }
    void SetCellSize(const wxSize& cell) override;
    wxSize GetCellSize() const override { return wxSize(cellWidth, cellHeight); }
    // Scrolls to the first current page (true), or to the first selected
    // page, page 0 without one (false).
    void ShowPage(bool current) override;
    // Grid columns: at least 1; 1 in list mode.
    int GetColumnsPerRow() const override;
    // The interface mode (1 quick, 2 standard, 4 expert) the context menu
    // is built for.
    void SetDisplayMode(int mode) override { interfaceMode = mode; }
    void DropPages(const wxPoint& point, wxStranaObject& page) override;
    void DropFiles(const wxPoint& point, const wxArrayString& files) override;
    bool ClearDropMarker() override;
    // One wheel event: scrolls when the pointer is over the palette.
    bool OnPaletteWheel(wxMouseEvent& event) override;
    void ShowContextMenu(const wxPoint& point) override;
    wxMenu* GetContextMenu() override { return contextMenu.get(); }
    void BuildContextMenu() override;
    void DeleteContextMenu() override;

    // ---- StripList and PageDropWindow (the drop target's calls) ----
    // A drag over a client point: scrolls in the zones ("move"), else shows
    // the marker where the pages would go when draw is set ("copy").
    wxDragResult PageDragOver(const wxPoint& client, bool draw) override;
    void DropPage(const wxPoint& point, wxStranaObject& data) override { DropPages(point, data); }

    // ---- mouse, selection, drags and drops ----
    // The use mark under a content point: the pages it stands for, whether
    // they were mixed used and unused, whether it is a file row and whether
    // that row is selected (list mode; in grid modes the three stay false).
    bool HitTestUseMark(const wxPoint& content, int& first, int& last, bool& mixed, bool& fileRow,
                        bool& rowSelected);
    // Selects the pages from min(a, b) to max(a, b) inside the group; true
    // when a flag changed.
    bool SelectRange(int a, int b);
    // Drags the selected pages, the page at the index leading.
    void StartDrag(int pageIndex);
    // Where pages dropped at a client point go; false in the scroll zones
    // at the top and the bottom while there is more to scroll there.
    bool GetDropIndex(const wxPoint& client, int& index) const;
    bool IsDragArmed() const { return dragArmed; }
    int GetPressIndex() const { return pressIndex; }
    int GetAutoScrollDirection() const { return autoScrollDirection; }
    bool IsAutoScrolling() const;
    // A page drag started by a strip is running.
    static bool IsPageDragRunning();
    // Runs the drag of the data built by StartDrag; the toolkit's drop
    // source by default, tests put their own in (null restores it).
    using DragRunner = std::function<void(wxStrScroll& list, wxStranaObject& data)>;
    static void UseDragRunner(DragRunner runner);
    // Imports dropped files into the group before the index (replace: the
    // group's pages go; index -1); the controller's import by default.
    using FileImporter =
        std::function<bool(const wxArrayString& files, bool replace, int groupId, int index)>;
    void UseFileImporter(FileImporter importer) { fileImporter = std::move(importer); }

    // ---- page commands (each change is one undo step) ----
    // Whether a page command may run now: the rules that enable its menu
    // item, so that a shortcut cannot run a disabled command.
    bool IsPageCommandEnabled(int id) const;
    // Runs a page command by its id; false when it was disabled or unknown.
    // origin: the window the command came from (the main window for its
    // Pages menu), the parent of a question; null for the list itself.
    bool RunPageCommand(int id, bool checked = false, wxWindow* origin = nullptr);
    void MarkSelectedPages(bool used);
    void SetScaleModeOfSelected(int mode);
    // The repeat counts the repeat submenu offers: the pages' own (from
    // the first 100 pages, 10 at most) and 1 to 5, ascending, no twins.
    std::vector<int> ComputeRepeatChoices() const;
    const std::vector<int>& GetRepeatChoices() const { return repeatChoices; }
    // Clears every page's current flag and refreshes the views.
    void ClearCurrentFlags();
    // Opens the current page's file: shown as the viewer shows files (a PDF
    // in the host, an image with its program), or with the application the
    // user chooses.
    void OpenCurrentFile(bool chooser);
    // The shown group takes the letter of the command (5700 "A" ...).
    bool SetGroupLetter(int id);
    // Removes the shown group and closes the palette that holds this list;
    // the list must not be touched afterwards.
    bool DeleteShownGroup();

    // ---- the context menu ----
    // Makes the page menu for an interface mode, with the palette's docking
    // switch ticked as given; the main window's page-menu builder by
    // default (installed where the windows are assembled).
    using MenuBuilder = std::function<wxMenu*(int mode, bool dockingChecked)>;
    static void UseMenuBuilder(MenuBuilder builder);
    // The command's menu item (the event's menu, or this list's for an
    // event from the list) is enabled after its update-UI pass.
    bool IsCommandEnabled(wxCommandEvent& event);
    wxMenu* GetRepeatMenu() const { return repeatMenu; }
    wxMenu* GetGroupLetterMenu() const { return groupLetterMenu; }

    // ---- handlers, public so that tests drive them ----
    void OnMenuUpdateUI(wxUpdateUIEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnAutoScrollTimer(wxTimerEvent& event);
    void OnDragTickTimer(wxTimerEvent& event);
    void OnPageCommand(wxCommandEvent& event);
    // 9162 folds or unfolds the file row at the point the row menu carries
    // as its client data; 9163 unfolds, 9164 folds every file row.
    void OnListRowMenu(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent& event) {}
    void OnScrollLine(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // Paints the list as the paint handler does, onto any device context
    // (the paint handler's is the buffered window context).
    void PaintContent(wxDC& dc);
    // Paints the handler has run (the benchmark waits for them).
    int GetPaintCount() const { return paintCount; }
    // Whether the cells' shapes are copied from kept pictures (the
    // default) or drawn cell by cell; both give the same pixels.
    void SetKeepCellPictures(bool keep) { keepCellPictures = keep; }
    std::size_t GetKeptCellPictureCount() const { return cellPictures.GetCount(); }

private:
    DataProstredi* Document() const;
    PageGroups* Groups() const;
    int PaletteId() const;
    int DocumentUnit() const;
    // The document shows its own page groups (not a template's).
    bool ShowsOwnGroups() const;
    // Rebuilds the rows and records what they were built for.
    void BuildRows();
    void PaintGrid(wxDC& dc, const wxRect& visible);
    void PaintCell(wxDC& dc, const PageGroup& group, int index, const wxRect& cell, int tag,
                   const ZBarva& labels);
    // A text centred and fitted into its rectangle. The point size that
    // fits is kept by the text's shape (digits alike) and the rectangle's
    // size: cells of one size fit their numbers alike, and measuring a text
    // at falling sizes is the dearest part of a cell.
    // The text itself is measured once at that size and drawn by its kept
    // extent from then on, in fonts made once.
    void DrawCellText(wxDC& dc, const wxString& text, const wxColour& colour, const wxRect& rect,
                      int opacity, int pointSize, int weightCode);
    struct CellTextFit;
    const CellTextFit& FitCellText(wxDC& dc, const wxString& text, const wxRect& rect,
                                   int pointSize, int weightCode);
    // A text of a cell in modes 1 to 3 and where it goes.
    struct CellLabel
    {
        wxString text;
        wxRect rect;
        int pointSize = 0;
        int weightCode = 0;
    };
    // The cell's box, top marker and use mark copied from their kept
    // picture; false (nothing drawn) when they must be drawn one by one:
    // no picture can be made, a colour is hatched, or a text would lie
    // under the use mark, which is drawn after the texts.
    bool PaintKeptCellShapes(wxDC& dc, const wxRect& cell, int entry, int rotation, bool used,
                             const wxRect& checkArea, const CellLabel* labels, int labelCount);
    // A digest of everything the kept pictures' pixels depend on besides
    // their keys; 0 when pictures cannot stand for the cells.
    std::uint64_t CellPictureLook() const;
    int FittedSizeOfShape(wxDC& dc, const wxString& text, const wxRect& rect, int pointSize, int weightCode);
    const wxFont& CellFont(int pointSize, int weightCode);
    void PaintThumbnail(wxDC& dc, const SourcePage& page, const wxRect& cell);
    void PaintVeil(wxDC& dc, const wxRect& visible);
    // The second text line of a cell in modes 3 to 5.
    wxString KindLine(const SourcePage& page, int index) const;
    void ScrollToBand(int top, int height);
    // The pages a left press at the content point stands for; a fold
    // toggle of list mode is carried out here (toggled set).
    bool PagesAt(const wxPoint& content, int& first, int& last, bool& fileRow, bool& toggled);
    // The point is in a scroll zone: 1 top, 2 bottom, 0 none.
    int ScrollZoneAt(const wxPoint& client) const;
    // The drop marker rectangle for a client point, in content coordinates.
    wxRect DropMarkerAt(const wxPoint& client) const;
    void MoveDroppedPages(PageGroup& target, PageGroup& source, int b, int d, int tag);
    void OnMarkClick(int first, int last, bool mixed, bool fileRow, bool rowSelected);
    // Motion, enter, leave and the left button near the palette's edge
    // resize the palette around the list; true when the palette took the
    // event.
    bool RouteToPaletteEdge(wxMouseEvent& event);
    void OnSelectClick(const wxPoint& content, bool shift, bool ctrl);
    void ShowListRowMenu(const wxPoint& client, const wxPoint& content, bool expanded);
    // The follow-ups of a page command: layouts invalidated and the views
    // refreshed with a recompute (only once the main window is up).
    void RefreshWithLayouts();
    void PushUndoStep(const wxString& text);
    // The window a question of a command is parented to.
    wxWindow* QuestionParent(wxWindow* origin) { return origin ? origin : this; }
    void SetDefaultFileName();
    void FinishSelectionCommand(bool changed);
    bool RunSelectionCommand(int id);
    bool RunMarkCommand(int id);
    bool RotateSelected(int rotation, wxWindow* origin);
    void SendGroupsChanged();
    // The repeat submenu's middle items become the repeat choices.
    void UpdateRepeatItems();
    void DuplicateSelected();
    void DeleteSelected();
    void InsertBlankPage();

    std::unique_ptr<PalPagesList> listView;
    // Shown while the list has no document.
    std::unique_ptr<PageGroup> noGroup;
    bool dragArmed = false;
    int pressIndex = -1;
    // Where the press that armed the drag was (client coordinates).
    wxPoint pressPoint;
    // Owned by the window once set as its drop target.
    wxStranaTarget* dropTarget = nullptr;
    wxStrPanel* palette = nullptr;
    std::unique_ptr<zpozdeni> autoScrollTimer;
    std::unique_ptr<zpozdeni> dragTickTimer;
    std::unique_ptr<wxMenu> contextMenu;
    wxMenu* groupLetterMenu = nullptr;
    wxMenu* repeatMenu = nullptr;
    std::vector<int> repeatChoices;
    int groupId = 0;
    unsigned char veilShown = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    wxRect dropMarker{-1, 0, 0, 0};
    int displayMode = 0;
    int autoScrollDirection = 0;
    int interfaceMode = 2;
    FileImporter fileImporter;
    int paintCount = 0;
    std::unordered_map<wxString, int> fittedSizes;
    // A cell text as it was fitted into a rectangle of that size on that
    // kind of device context.
    struct CellTextKey
    {
        int width = 0;
        int height = 0;
        int pointSize = 0;
        int weightCode = 0;
        const void* device = nullptr;
        wxString text;
        bool operator==(const CellTextKey& o) const
        {
            return width == o.width && height == o.height && pointSize == o.pointSize &&
                   weightCode == o.weightCode && device == o.device && text == o.text;
        }
    };
    struct CellTextKeyHash
    {
        std::size_t operator()(const CellTextKey& key) const;
    };
    struct CellTextFit
    {
        // 0 when no size fits.
        int pointSize = 0;
        wxSize extent;
        // The ink's box from where the text is drawn.
        wxRect ink;
    };
    std::unordered_map<CellTextKey, CellTextFit, CellTextKeyHash> cellTexts;
    std::map<std::pair<int, int>, wxFont> cellFonts;
    KeptCellPictures cellPictures;
    bool keepCellPictures = true;
    // The look of this paint (0: draw cells directly).
    std::uint64_t paintLook = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxStrScroll);
    wxDECLARE_EVENT_TABLE();
};

// A new empty page group with the lowest free id and its strip palette
// (when a strip window id is free), in the expert mode only; one undo step.
// The group id, or -1 when no group was made.
int AddPageGroup(CProstredi* controller);

// The controller the last constructed list was given; every list reaches
// the document through it.
CProstredi* GetStripController();
