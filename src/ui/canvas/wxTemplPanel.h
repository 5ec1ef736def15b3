#pragma once
// One tile of the templates list: the template's name as a wrapped label,
// optionally after its information panel. The tile is a palette button, so
// a click reaches the list as a button event with the tile's id; the tile
// adds the template commands of its context menu, renaming in place, the
// start of a drag and the red label of a missing file. Every command that
// changes the list is carried out by the list.

#include "TemplCont.h"
#include "wxVButPanel.h"

#include <functional>
#include <vector>

#include <wx/textctrl.h>

class Accel;
class wxDC;
class wxMenu;
class wxTemplInfo;
class wxTemplPanel;

// Command ids of the templates' menus.
namespace TemplCmd
{
constexpr int EditName = 9187;
constexpr int ReplaceCurrent = 9188;
constexpr int ReplaceFile = 9189;
constexpr int Delete = 9190;
constexpr int AddCurrent = 9191;
constexpr int AddFile = 9192;
constexpr int ShowFile = 9193;
constexpr int ShowInfo = 9194;
constexpr int ShowInfoColours = 9195;
constexpr int Apply = 9196;
constexpr int ApplyAll = 9197;
constexpr int ApplyPages = 9198;
constexpr int AddCurrentWithPages = 9199;
constexpr int ShowTips = 9200;
constexpr int PaletteDocking = 9106;
constexpr int NameEditor = 7782;
} // namespace TemplCmd

// Display flags of the tiles: information panel, its colours, path tips.
enum TemplView : unsigned
{
    TemplViewInfo = 1,
    TemplViewColours = 2,
    TemplViewTips = 4,
};

// The flag when on, else nothing; keeps the flag arithmetic in one type.
constexpr unsigned TemplViewIf(bool on, TemplView flag)
{
    return on ? static_cast<unsigned>(flag) : 0u;
}

// What a tile asks of the list it stands in.
class TemplTileOwner
{
public:
    virtual ~TemplTileOwner() = default;
    virtual const TemplCont* FindEntryOfTile(int tileId) const = 0;
    virtual int GetTemplateCount() const = 0;
    virtual int GetJobImpositionCount() const = 0;
    virtual bool AreToolTipsOn() const = 0;
    virtual const Accel* GetShortcuts() const = 0;
    virtual int GetTileMargin() const = 0;
    virtual int GetListWidth() const = 0;

    virtual void ApplyTemplate(int tileId, bool toAll, bool withPages) = 0;
    virtual void AddCurrentJob(int tileId, bool withPages) = 0;
    virtual void AddTemplateFile(int tileId) = 0;
    virtual void QueueTileRemoval(int tileId) = 0;
    virtual void OnTemplateCommand(int id, bool checked) = 0;
    virtual void RenameEntry(int tileId, const wxString& name) = 0;
    virtual void LayoutTiles() = 0;
    virtual void DragTile(wxTemplPanel* tile) = 0;
    virtual void ShowPathTip(wxTemplPanel* tile, const wxString& path, const wxPoint& at) = 0;
    // Draws what the list shows over the tile (the drop marker of a drag).
    virtual void DrawDropMarker(wxDC& /*dc*/, wxWindow* /*on*/) {}
};

// The text wrapped into lines no wider than the width: a line breaks after
// a space (dropped), "-" or "_" (kept); a line without such a place loses
// its last character to the next line, but a line of one or two characters
// is never cut. Line feeds of the text stay.
wxString WrapTemplateName(const wxString& text, int width,
                          const std::function<int(const wxString&)>& measure);
// Sets the label to the text wrapped to the width in the label's font.
void WrapLabel(wxWrapText* label, const wxString& text, int width);

class wxTemplPanel : public wxVButPanel
{
public:
    // flags: TemplView bits.
    wxTemplPanel(wxWindow* list, int id, const wxString& name, unsigned flags);
    ~wxTemplPanel() override;

    bool HasDarkEdge() const override { return true; }

    void ShowInfo();
    void HideInfo();
    wxTemplInfo* GetInfo() const { return m_info; }
    void SetTemplate(const TemplCont& entry, bool force);
    void SetShowTips(bool show);
    void SetColours(bool colours);
    void SetLabelColour(const wxColour& colour);
    void LayoutToWidth(int width);

    // The templates menu; tile null for the list's and the palette's own.
    static wxMenu* BuildMenu(wxTemplPanel* tile, bool templateItems, bool dockingChecked,
                             bool notAssigned, int displayFlags, bool tipsAvailable);
    // Carries out a command of the tile's menu.
    void RunCommand(int id, bool checked);

    void StartEditName(const wxString& name);
    void EndEditName(bool accept);
    wxTextCtrl* GetNameEditor() const { return m_editor; }
    // The window that holds the label in the tile's row: the label's own
    // panel where the button panel made one, else the label.
    wxWindow* GetLabelHost() const;
    const wxString& GetTemplateName() const { return m_name; }
    int GetSingleLineHeight() const { return m_singleLineHeight; }
    bool IsMenuOpen() const { return m_menuOpen; }
    bool IsBusy() const { return m_busy; }

    // Mouse motion with the button down: starts a drag past one pixel.
    void HandleMotion(const wxPoint& position, bool leftDown);
    // For the list's drag: clears the pressed and hot states.
    void ResetPressed();

private:
    TemplTileOwner* Owner() const { return m_owner; }
    void OnTilePaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnChildMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnChildRightDown(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void OnEditKeyDown(wxKeyEvent& event);
    void BindTileChild(wxWindow* child);
    int DisplayFlags() const;

    TemplTileOwner* m_owner;
    bool m_showTips;
    int m_singleLineHeight = 0;
    std::vector<size_t> m_savedGrowableCols;
    size_t m_editorColumn = 0;
    bool m_colours;
    wxTemplInfo* m_info = nullptr;
    bool m_menuOpen = false;
    wxTextCtrl* m_editor = nullptr;
    wxPoint m_clickPos;
    wxString m_name;
    bool m_busy = false;
    bool m_ending = false;
};
