#pragma once
// The templates palette: two add buttons above the templates list, a count
// of the templates and a drag icon in its status line. It docks and floats
// as every resizable palette, and it writes the template list when the
// palettes' state is saved and when it goes away.

#include "wxResPanel.h"

class CProstredi;
class TemplContArray;
class wxMenu;
class wxTemplScroll;
class wxWarnBitmap;

namespace TemplatesPalette
{
constexpr int Command = 3125;
constexpr int WindowId = 3625;
constexpr int AddCurrentButton = 7780;
constexpr int AddFileButton = 7781;
} // namespace TemplatesPalette

class wxTemplates : public wxResPanel
{
public:
    // dock 7 is taken as floating.
    wxTemplates(wxWindow* parent, CProstredi* controller, int dock);
    ~wxTemplates() override;

    void BuildContent();
    wxTemplScroll* GetList() const { return m_list; }

    // ---- palette framework ----
    // The palettes' layout was saved: the list is written with it.
    void OnLayoutSaved() override { SaveState(); }
    void ShowOptionsMenu(const wxPoint& position) override { ShowContextMenu(position); }

    void SaveState();
    void CopyTemplates(TemplContArray& out) const;
    void ShowContextMenu(const wxPoint& point);
    // The palette's own menu (the caller owns it).
    wxMenu* BuildContextMenu() const;
    // The add button's menu (the caller owns it).
    wxMenu* BuildAddMenu() const;

    void UpdateCaption();
    wxString GetCaption() const;
    void UpdateMinHeight();
    // Never lower than the height that shows the first tile.
    void KeepMinHeight();
    void FitHeight();
    void LimitHeight();
    // The height that shows every tile, as the last UpdateMinHeight found.
    int GetFullHeight() const { return m_fullHeight; }
    bool IsContextMenuOpen() const { return m_menuOpen; }

    // ---- handlers, public so that tests drive them ----
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnAddButtonRightDown(wxMouseEvent& event);
    void OnDragIconRightDown(wxMouseEvent& event);

private:
    int Overhead() const;
    int ListTop() const;
    bool IsCollapsed() const;

    CProstredi* m_controller;
    wxTemplScroll* m_list = nullptr;
    wxWarnBitmap* m_dragIcon = nullptr;
    int m_fullHeight = 0;
    int m_minHeight = 0;
    bool m_menuOpen = false;

    wxDECLARE_EVENT_TABLE();
};

// Builds the palette as the main window's palette command does (an open
// one is returned as it is): created, its content built while frozen,
// placed and shown.
wxTemplates* BuildTemplatesPalette(wxWindow* parent, CProstredi* controller, int dock);
// A template shortcut: the open list applies the template of the tile id;
// with the palette closed, the stored list names the file.
void ApplyTemplateShortcut(CProstredi& controller, int tileId);
// An open palette writes its list (the settings backup asks first).
void SaveOpenTemplatesPalette();
// The shortcut editor reads the open palette's list.
void InstallTemplatesPalette();
