#pragma once
// The main window's customisable toolbars: a library AUI toolbar that
// remembers the tools it was given and rebuilds its visible tools from them
// whenever the editing mode changes or the user hides or shows tools, a
// customise menu behind the overflow button, and dragging of the owning
// toolbar palette by the gripper into the toolbar docks.

#include "EditMode.h"

#include <wx/aui/auibar.h>
#include <wx/bitmap.h>

#include <functional>
#include <vector>

class CProstredi;
class Montaz;
class PaletteOwner;
class wxMenu;

// A tool as it was given to the toolbar.
class ToolBarItem : public wxObject
{
public:
    ToolBarItem(const wxAuiToolBarItem& tool, int modeMask);

    int id = 0;
    wxString label;
    wxString toolTip;
    wxBitmap bitmap;
    int kind = 0;               // -1 separator, 0 normal, 1 check, 2 radio
    bool programHidden = false; // hidden by the program, not offered to the user
    bool userHidden = false;
    int modeMask = 0xffff;      // bit 1 automatic, 2 standard, 4 expert
    // The id the tool was given with: a saved layout names the tool by it
    // whichever of its forms it shows now.
    int layoutId = 0;
};

class wxVAuiToolBarArt : public wxAuiDefaultToolBarArt
{
public:
    wxVAuiToolBarArt();
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawGripper(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    wxSize GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item) override;

    // Set by the toolbar during the second layout pass of a vertical
    // toolbar with texts: the smallest tool width.
    int minToolWidth = 0;
    // The display scale the gripper dots follow (tests set it).
    double scale = 1.0;
};

// Repaints the two toolbar docks (the palette framework installs it).
void SetToolbarDocksRedrawer(void (*redraw)());
void RequestToolbarDocksRedraw();
// The palette highlight the palette tools ask for when hovered (the palette
// framework installs it), and the number of page groups of the job.
struct ToolbarHighlightCalls
{
    bool (*request)(int windowId) = nullptr;
    void (*clear)(bool forgetLast) = nullptr;
};
void SetToolbarHighlightCalls(const ToolbarHighlightCalls& calls, int (*pageGroups)());

class wxVAuiToolBar : public wxAuiToolBar
{
public:
    enum
    {
        StyleText = 1,
        StyleNoTooltips = 2,
        StyleVertical = 0x20,
        StyleHorizontal = 0x80,
    };

    wxVAuiToolBar(wxWindow* parent, int id, CProstredi* controller, PaletteOwner* palette, EditMode* editMode);
    ~wxVAuiToolBar() override;

    wxAuiToolBarItem* AddTool(int id, const wxString& label, const wxBitmap& bitmap, const wxString& toolTip,
                              int kind, int modeMask);
    void InitTools();
    bool SetToolMode(int mode, int override);
    void RebuildTools(Montaz* imposition, int override);
    // The shown tools ask for their checked and enabled states again, in
    // place: for changes that leave the set of tools and the mode as they
    // are (a palette opening checks its tool).
    void UpdateToolStates();
    bool RealizeTools();
    void UpdateVariableMarksTool();
    void SetItemToolTip(wxAuiToolBarItem* tool, const wxString& text);
    // Gives a tool another form: a new id with its picture and tooltip,
    // under which the toolbar finds it from then on; repainted. False when
    // no tool has the old id.
    bool ReplaceTool(int oldId, int newId, const wxBitmap& bitmap, const wxString& toolTip);
    void ResetToolStates();
    wxString GetHelpTextAtPoint(const wxPoint& screenPoint) const;
    void SetOrientation(int orientation);
    void OrientForDock(int dockState);
    void ApplyMargins();
    void ShowCustomizeMenu();

    // ---- the stored layout: orientation, texts and the tools the user
    // hid, one "/Tools" entry per toolbar and group of editing modes ----
    // Applies the entry of the toolbar's key, or the default when there is
    // none; true when the entry existed. The orientation and texts take
    // effect at the next rebuild.
    bool LoadLayout();
    // Writes the layout in memory under the key of the mode in force now;
    // nothing after DisableToolLayoutSaving or while the settings are
    // read-only, and nothing for a toolbar without a name.
    void SaveLayout();
    // The layout a toolbar starts with in a mode when nothing is stored.
    wxString GetDefaultLayout(int mode) const;
    // "o1,t0,3702,..." into the toolbar; an empty value changes nothing,
    // ids that do not convert or name no tool are skipped.
    void ParseLayout(const wxString& value);
    // The value SaveLayout writes and the key it writes it under.
    wxString FormatLayout() const;
    wxString GetLayoutKey() const;

    void OnMenu(wxCommandEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnPaletteToolHover(wxMouseEvent& event);
    void OnPaletteToolLeave(wxMouseEvent& event);
    void OnToolDropDownSkipped(wxAuiToolBarEvent& event);
    void OnOverflowClick(wxAuiToolBarEvent& event);

    const std::vector<ToolBarItem>& GetItems() const { return items; }
    std::vector<ToolBarItem>& Items() { return items; }
    int GetMode() const { return mode; }
    bool IsVertical() const { return vertical; }
    bool IsDragging() const { return dragging; }
    wxVAuiToolBarArt* GetVArt() const;
    // The palette's content panel lives in a toolbar dock.
    bool IsEmbedded() const;
    // Whether numbering or variable-data marks exist; the controller's
    // answer unless replaced (tests).
    std::function<bool()> variableMarksSource;

    // ---- The mode tool of the main toolbar (tool 4006) ----
    // The five pictures of the mode tool, built once by the main toolbar:
    // the bases with their mode names fitted in, in variant order.
    void BuildModeBitmaps();
    // Shows the variant of the display mode (1, 2, 4) and the free flag on
    // the tool, or on tool 4006 when tool is null; nothing when the toolbar
    // holds no such tool (the user hid it) or it shows that variant already.
    void UpdateModeTool(wxAuiToolBarItem* tool, int displayMode, bool free);
    const std::vector<wxBitmap>& GetModeBitmaps() const { return modeBitmaps; }
    // The faces the labels are fitted with, in order of preference.
    std::vector<wxString> ModeLabelFaces() const;
    // The job's display mode: the controller's, else the toolbar's own.
    int DocumentDisplayMode() const;
    // ---- end of the mode tool ----

    bool customizable = true;
    bool showText = true;
    bool relayoutPending = true;
    bool variableMarksShown = true;
    wxString configName;

private:
    void UpdateToolState(wxUpdateUIEvent& event);
    // The checked and disabled bits the tool's update-UI pass asks for.
    int AskedToolState(int id);
    void AddLibraryTool(const ToolBarItem& item);
    void RelayoutIfContentChanged();
    void TakeOutOfDock();
    void SetArtOrientation(int orientation);
    Montaz* CurrentImposition() const;
    int JobPageGroupCount() const;
    int CountVisibleAllModeTools() const;
    void ClearToolStates(int state);

    std::vector<ToolBarItem> items;
    CProstredi* controller;
    PaletteOwner* palette;
    EditMode* editMode;
    int mode = 4;
    bool vertical = false;
    bool secondPass = false;
    wxPoint dragOffset;
    bool dragging = false;
    std::vector<wxBitmap> modeBitmaps; // the mode tool's (main toolbar only)

    wxDECLARE_EVENT_TABLE();
};
