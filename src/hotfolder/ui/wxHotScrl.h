#pragma once
// The scrolled list of hot folders in the settings palette: a header and one
// row of six cells per folder of the palette's working list, a multiple
// selection with a current row (the anchor), reordering by dragging a row
// inside the list, and tooltips on the data-file and control-file cells. It
// owns no folder data: it shows what the palette adds and asks the palette
// (HotListOwner) to move a folder on a drop.

#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/colour.h>
#include <wx/dnd.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

class HotFolderData;
class wxMenu;
class wxCheckBox;
class wxFlexGridSizer;
class wxStaticText;
class zpozdeni;

// Asks the palette for a folder's settings: the event's client object is a
// HotFolderData whose listIndex names the row and whose other fields hold
// the defaults; the palette fills it while it handles the event.
wxDECLARE_EVENT(EVT_HOTFOLDER_DATA, wxCommandEvent);
// A command of the context menu for the palette to apply: the event's id is
// the menu id, its client object a DataString whose number is the target
// row, whose flag is a check entry's new state and whose pointer is the
// list's selection (a std::vector<int>, null for the folder import).
wxDECLARE_EVENT(EVT_HOTFOLDER_COMMAND, wxCommandEvent);
// Edit the template of the folder at the DataString's number; the palette
// answers in the number: 0 when the template was not found.
wxDECLARE_EVENT(EVT_EDIT_TEMPLATE, wxCommandEvent);

// The ids of the context menu's entries.
namespace HotMenu
{
constexpr int EditTemplate = 5605;
constexpr int ReplaceWithActual = 5606;
constexpr int ReplaceWithSaved = 5607;
constexpr int DeleteFolders = 5608;
constexpr int ImportFolder = 6000;
constexpr int MoveFolder = 6001;
constexpr int SelectAll = 6002;
constexpr int Deselect = 6003;
constexpr int NoAction = 7472; // to 7476: the output actions 0 to 4
constexpr int CopyOutput = 7476;
constexpr int MoveInput = 7477;
constexpr int DeleteInput = 7478;
constexpr int CreateLog = 7479;
constexpr int Active = 7480;
constexpr int LogOnImpositionError = 7481;
constexpr int CopyLog = 7482;
constexpr int InputXml = 7483;
constexpr int PreflightFatal = 7484;
// The two captions, which nobody handles.
constexpr int OutputCaption = 7490;
constexpr int InputCaption = 7491;
} // namespace HotMenu

// What the list needs of the palette.
class HotListOwner
{
public:
    virtual ~HotListOwner() = default;
    virtual int FolderCount() const = 0;
    // variableData of the folder at row (2 when there is none).
    virtual int VariableDataOf(int row) const = 0;
    // Moves folder `from` before row `slot` (DropAfterLast: after the last),
    // rebuilds the rows and returns the folder's new index.
    virtual int MoveFolder(int from, int slot) = 0;
    // The palette's change-output-file-name setting: without it inputs are
    // always deleted.
    virtual bool RenameOutput() const { return true; }
};

// The six cells of a row and the one whose geometry is the row's.
struct HotRow
{
    wxStaticText* path = nullptr;
    wxStaticText* dataFile = nullptr;
    wxStaticText* xml = nullptr;
    wxCheckBox* active = nullptr;
    wxCheckBox* action = nullptr;
    wxWindow* remove = nullptr;
    wxWindow* heightCell = nullptr;
};

class wxHotScrl : public wxScrolled<wxPanel>
{
public:
    static constexpr int ListId = 7456;
    static constexpr int TimerId = 2020;
    // Window-id bases of the cells of row 0.
    static constexpr int ActiveBase = 20000;
    static constexpr int DeleteBase = 20500;
    static constexpr int PathBase = 21000;
    static constexpr int XmlBase = 21500;
    static constexpr int DataFileBase = 22000;
    static constexpr int ActionBase = 22500;
    // The drop slot after the last row.
    static constexpr int DropAfterLast = 1000;
    static constexpr int AutoScrollMs = 100;

    // Row backgrounds.
    static const wxColour EvenRowColour;
    static const wxColour SelectedColour;
    static const wxColour AnchorColour;

    wxHotScrl(wxWindow* parent, HotListOwner& owner);
    ~wxHotScrl() override;

    // Removes every folder row; with resetSelection also the selection and
    // the anchor.
    void Clear(bool resetSelection);
    // Appends a row (nothing for an empty path).
    void AddRow(const wxString& path, bool active, bool ready, bool hasAction,
                bool needsDataFile, bool needsXml);
    // Sets an existing row's texts, colour and boxes from a record, keeping
    // its windows (the palette refreshes the list this way: building rows
    // of GTK controls anew is far too slow for hundreds of folders).
    void UpdateRow(int row, const wxString& path, bool active, bool ready, bool hasAction,
                   bool needsDataFile, bool needsXml);
    // Removes the rows from `count` on; the selection loses them, and the
    // anchor too when it was among them.
    void TrimRows(int count);
    // Lays the rows out and measures the row pitch.
    void FinishRows();
    void SetRowReady(int row, bool ready);
    void SelectAll();
    void DeselectAll();
    // Moves the view for a wheel event over the palette; false when the
    // pointer is elsewhere (the palette then forwards the event).
    bool HandleWheel(const wxMouseEvent& event);

    // Row under a point of the client area: the 1-based row number, -1 none.
    int RowAtPoint(const wxPoint& point) const;
    // A left press at a point of the client area with the keys held.
    void ClickRow(const wxPoint& point, bool shift, bool ctrl);
    // The insertion slot for a point's height: a row index, DropAfterLast,
    // or -1.
    int DropSlotAt(int y) const;
    wxDragResult DragOver(int x, int y);
    void ShowDropMark(int slot);
    void DropFolder(const wxString& text, const wxPoint& point);
    // A right press at a point of the client area: selects the row under it
    // as the context menu needs and opens the menu (row -1: for no row).
    void RightClickAt(const wxPoint& point);
    // One tick of the auto-scroll timer.
    void AutoScrollTick();
    // One line up (-1) or down (+1) on an axis, as the scroll bar's arrows.
    void ScrollLines(int orientation, int direction, bool leftButtonDown);

    // State for the palette and the tests.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const HotRow& GetRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    const std::vector<int>& GetSelection() const { return m_selection; }
    int GetAnchor() const { return m_anchor; }
    void SetAnchor(int row) { m_anchor = row; }
    int GetRowPitch() const { return m_rowPitch; }
    int GetDropMark() const { return m_dropMark; }
    int GetAutoScroll() const { return m_autoScroll; }
    bool IsDragging() const { return m_dragging; }
    bool IsArmed() const { return m_armed; }
    int GetCellBorder() const { return m_cellBorder; }
    // Top and height of a row in client coordinates.
    wxRect RowRect(int row) const;
    // The insertion bar of the drop mark (empty without one) and its colour.
    wxRect DropMarkRect() const;
    wxColour DropMarkColour() const;
    // The wanted background of a row's first five cells.
    wxColour RowColour(int row) const;
    zpozdeni& GetTimer() { return *m_timer; }
    void SetWheelLines(int lines) { m_wheelLines = lines > 0 ? lines : 3; }

    // Seams: the drag itself (GTK's drag is modal and needs pointer grabs)
    // and the pointer's screen position read by the auto-scroll tick.
    std::function<wxDragResult(const wxString& text)> runDrag;
    std::function<wxPoint()> pointerPosition;
    // Opens the context menu for a row (-1 none) at a point of the client
    // area; ShowContextMenu unless replaced.
    std::function<void(int row, const wxPoint& point)> showContextMenu;

    // ---- the context menu (wxHotScrlMenu.cpp) ----
    // Builds, shows and destroys the menu of the folders' settings and
    // commands; nothing for a row at or beyond the row count (-1: no row).
    void ShowContextMenu(int row, const wxPoint& position);
    // The menu for the template record merged with the selected folders'
    // settings; its commands and update-UI go to the list.
    std::unique_ptr<wxMenu> BuildContextMenu(const HotFolderData& record);
    // The entries the last built menu shows as mixed (the folders differ).
    const std::vector<int>& GetMixedEntries() const { return m_mixedEntries; }
    void OnMenu(wxCommandEvent& event);
    void OnMenuUpdateUI(wxUpdateUIEvent& event);

private:
    friend class HotTarget;

    void BuildHeader();
    // A text cell with its colours (an invalid colour: the theme's).
    wxStaticText* MakeTextCell(int id, const wxString& text, const wxColour& foreground,
                               const wxColour& background);
    // The size a text cell wants for a text.
    wxSize TextCellSize(const wxString& text) const;
    void ConnectCell(wxWindow* cell, bool textCell);
    void UpdateCellBackgrounds();
    bool IsSelected(int row) const;
    void StartDrag();
    void SetCellTip(wxWindow* cell, bool applies);
    void ScrollViewBy(int dx, int dy);

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnCellLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCellRightDown(wxMouseEvent& event);
    void RightClickRow(int row, const wxPoint& point);
    void OnActionClick(wxCommandEvent& event);
    // The palette's settings of the folder at row.
    void AskFolderData(int row, HotFolderData& data);
    void OnCellMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScrollLine(wxScrollWinEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    HotListOwner& m_owner;
    std::vector<HotRow> m_rows;
    // Per row, the background its first five cells were given; not valid
    // while they have none of their own and show the list's.
    std::vector<wxColour> m_cellColours;
    std::vector<int> m_selection;
    int m_anchor = -1;
    bool m_armed = false;
    bool m_dragging = false;
    bool m_dropDone = false;
    int m_dropMark = -1;
    int m_autoScroll = 0;
    bool m_repaintPending = false;
    int m_rowPitch = 0;
    int m_cellBorder = 0;
    int m_heightCellKind = 0;
    int m_wheelLines = 3;
    bool m_tipShown = false;
    int m_tipRow = -1;
    wxWindow* m_tipCell = nullptr;
    wxFlexGridSizer* m_grid = nullptr;
    std::unique_ptr<zpozdeni> m_timer;
    // The delete button's pictures, shared by every row.
    wxBitmap m_deletePicture;
    wxBitmap m_deletedPicture;
    // The size of the rows' check boxes and of their delete buttons, taken
    // from the first row's.
    wxSize m_boxSize = wxDefaultSize;
    wxSize m_buttonSize = wxDefaultSize;
    // The text cells' height and what the toolkit adds to a text's width,
    // taken from the first cell made with the list's font.
    int m_textCellHeight = 0;
    int m_textCellPad = 0;
    wxFont m_textCellFont;
    std::vector<int> m_mixedEntries;
    // The menu being shown, for the update-UI rules that read its entries.
    wxMenu* m_menu = nullptr;

    // The row of the commands on one folder: the anchor, else the one
    // selected row; -1 without either.
    int TargetRow() const;
    void SendFolderCommand(int id, int row, bool checked, bool withSelection);
};

// The list's drop target: plain text holding a row index.
class HotTarget : public wxDropTarget
{
public:
    explicit HotTarget(wxHotScrl& list);
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxHotScrl& m_list;
};
