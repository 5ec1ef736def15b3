#pragma once
// What the page-strip palette asks of the thumbnail list it holds. The list
// window implements this beside its toolkit class; the palette makes it
// through the maker installed with wxStrPanel::UseListMaker and never knows
// its class. Points are in the list's client coordinates.

#include <wx/dnd.h>
#include <wx/gdicmn.h>

class wxArrayString;
class wxMenu;
class wxMouseEvent;
class wxStranaObject;
class wxWindow;

class StripList
{
public:
    virtual ~StripList() = default;

    virtual wxWindow* GetListWindow() = 0;

    // ---- values of the selected pages (each change makes its own undo step) ----
    virtual void SetRepeatOfSelection(int count) = 0;
    virtual void SetScaleOfSelection(double percent) = 0;
    // Sides 0 top, 1 right, 2 bottom, 3 left.
    virtual void SetBleedOfSelection(int side, double value, bool commit) = 0;
    virtual void SetTrimOfSelection(int side, double value, bool commit) = 0;
    // The values common to the selected pages, -1 where they differ; false
    // when no page is selected.
    virtual bool GetCommonBleed(double& left, double& right, double& top, double& bottom) = 0;
    virtual bool GetCommonTrim(double& left, double& right, double& top, double& bottom) = 0;

    // ---- status and view ----
    // Writes the status line; full also fills the palette's value controls
    // (UpdatePanelFromSelection).
    virtual void RefreshStatus(bool full) = 0;
    virtual void UpdatePanelFromSelection() = 0;
    // Zoom steps 1 to 6.
    virtual void SetZoom(int step) = 0;
    virtual int GetZoom() const = 0;
    virtual void SetCellSize(const wxSize& cell) = 0;
    virtual wxSize GetCellSize() const = 0;
    // Scrolls to the current page, or to the first selected one.
    virtual void ShowPage(bool current) = 0;
    virtual int GetColumnsPerRow() const = 0;
    virtual void SetDisplayMode(int mode) = 0;

    // ---- drag and drop ----
    // A drag over a list point; draw: show the drop marker there.
    virtual wxDragResult PageDragOver(const wxPoint& point, bool draw) = 0;
    virtual void DropPages(const wxPoint& point, wxStranaObject& page) = 0;
    virtual void DropFiles(const wxPoint& point, const wxArrayString& files) = 0;
    // Removes the drop marker; true when one was shown.
    virtual bool ClearDropMarker() = 0;

    // ---- wheel and menu ----
    // A wheel event at a list point: true when the list scrolled.
    virtual bool OnPaletteWheel(wxMouseEvent& event) = 0;
    // Pops the context menu up at a list point; the list tells its owner
    // (wxStrPanel::SetPopupShown) while it is up.
    virtual void ShowContextMenu(const wxPoint& point) = 0;
    // The context menu built last; null before the first.
    virtual wxMenu* GetContextMenu() = 0;
    virtual void BuildContextMenu() = 0;
    virtual void DeleteContextMenu() = 0;
};
