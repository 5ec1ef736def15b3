#pragma once
// The scrolled list of the templates palette: one tile per template in a
// single column. It owns the entries, carries out what the operator does with
// templates (apply, add, replace, rename, delete, view options, reorder by
// drag and drop) and runs the background checker that keeps the entries'
// summaries current. Entries reach the settings only when the palette saves.
// GUI thread only, but for the two calls of TemplCheckOwner.

#include "TemplCont.h"
#include "TemplThread.h"
#include "wxTemplPanel.h"

#include <memory>
#include <mutex>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

class CProstredi;
class wxBoxSizer;
class wxTemplates;
class wxTemplScroll;
class zpozdeni;

// The dragged tile's id under the private format "wxTemplate" (4 bytes).
class wxTemplObject : public wxDataObjectSimple
{
public:
    explicit wxTemplObject(wxTemplScroll* list = nullptr, int32_t tileId = 0);
    size_t GetDataSize() const override { return sizeof(int32_t); }
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;
    int32_t GetTileId() const { return m_tileId; }
    static const wxDataFormat& Format();

private:
    wxTemplScroll* m_list;
    int32_t m_tileId;
};

// The list's drop target: it takes "wxTemplate" data only.
class wxTemplTarget : public wxDropTarget
{
public:
    explicit wxTemplTarget(wxTemplScroll* list);
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    bool OnDrop(wxCoord, wxCoord) override { return true; }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

private:
    wxTemplScroll* m_list;
    wxTemplObject* m_object; // owned by the composite
};

class wxTemplScroll : public wxScrolledWindow, public TemplTileOwner, public TemplCheckOwner
{
public:
    static constexpr int AutoScrollTimerId = 1020;
    static constexpr int DragTickTimerId = 1021;
    static constexpr int AutoScrollMs = 100;
    static constexpr int DragTickMs = 50;

    // viewFlags: TemplView bits. The controller may be null (tests of the
    // store and the tiles).
    wxTemplScroll(wxWindow* parent, wxTemplates* palette, CProstredi* controller, int viewFlags);
    ~wxTemplScroll() override;

    // Whether lists start their checker thread (tests build lists without;
    // the checker object is there all the same). Default true.
    static void RunCheckers(bool run);
    // How the list runs a drag of its data; the toolkit's drop source by
    // default, tests put their own in (null restores it).
    using DragRunner = std::function<void(wxTemplScroll& list, wxTemplObject& data)>;
    static void UseDragRunner(DragRunner runner);
    // The stored list as a list reads it: ids outside the template range,
    // or taken by an earlier entry, get the smallest free one.
    static void ReadStoredEntries(TemplContArray& entries);

    // ---- TemplTileOwner ----
    const TemplCont* FindEntryOfTile(int tileId) const override;
    int GetTemplateCount() const override;
    int GetJobImpositionCount() const override;
    bool AreToolTipsOn() const override;
    const Accel* GetShortcuts() const override;
    int GetTileMargin() const override;
    int GetListWidth() const override { return m_layoutWidth; }
    void ApplyTemplate(int tileId, bool toAll, bool withPages) override;
    void AddCurrentJob(int tileId, bool withPages) override;
    void AddTemplateFile(int tileId) override;
    void QueueTileRemoval(int tileId) override;
    void OnTemplateCommand(int id, bool checked) override;
    void RenameEntry(int tileId, const wxString& name) override;
    void LayoutTiles() override;
    void DragTile(wxTemplPanel* tile) override;
    void ShowPathTip(wxTemplPanel* tile, const wxString& path, const wxPoint& at) override;
    // The part of the insertion marker over the window (the list, one of
    // its tiles or its parent), in that window's client coordinates.
    void DrawDropMarker(wxDC& dc, wxWindow* on) override;

    // ---- TemplCheckOwner (checker thread) ----
    void CopyPublishedEntries(TemplContArray& out) override;
    void PostTemplateUpdate(const TemplCont& entry) override;

    // ---- entries ----
    const TemplContArray& GetEntries() const { return m_entries; }
    size_t GetEntryCount() const { return m_entries.GetCount(); }
    int GetViewFlags() const { return m_viewFlags; }
    wxString GetTemplatePath(int tileId) const;
    int NextTileId() const;
    void AddEntry(const TemplCont& entry);
    void SetEntryPath(size_t index, const wxString& path);
    void PublishEntries();
    void SaveTemplates();
    void ShowTileInfo(bool show);
    // The list holds only the not-assigned tile.
    bool IsNotAssignedOnly() const;
    // Distinct ids waiting for removal.
    size_t GetQueuedRemovalCount() const { return m_removalQueue.size(); }
    // Removes at most one queued tile, as every update-UI event does; true
    // when one went.
    bool ProcessRemovalQueue();
    void RemoveTile(wxTemplPanel* tile);
    // Opens a template file over the document (a tile's click).
    void OpenTileTemplate(int tileId);
    // Applies the checker's results waiting in the queue (GUI thread).
    void ApplyPendingUpdates();
    size_t GetPendingUpdateCount();
    TemplThread* GetChecker() const { return m_checker.get(); }

    // ---- palette size rules ----
    int GetFirstTileBottom() const;
    int GetLastTileBottom() const;

    // ---- scrolling ----
    int GetScrollStep() const;
    // A wheel event over the palette scrolls the list; false when the
    // point lies outside the palette.
    bool ScrollByWheel(wxMouseEvent& event);

    // ---- drag and drop ----
    wxDragResult OnDragOver(const wxPoint& point);
    int GetDropIndex(const wxPoint& point, wxRect* marker) const;
    void DrawMarkerOnTile(int index, const wxRect& marker, const wxColour& colour);
    void MoveEntry(int y, const wxTemplObject& data);
    int GetDragIndex() const { return m_dragIndex; }
    bool IsDragging() const { return m_dragging; }
    int GetAutoScrollDirection() const { return m_autoScroll; }
    bool IsAutoScrollRunning() const;
    bool IsDragTickRunning() const;
    const wxRect& GetMarkerRect() const { return m_markerRect; }
    // The marker's part that the parent draws, in the parent's client
    // coordinates: set before the first tile and after the last one, where
    // the marker may lie outside the list (scrolled or clipped); empty
    // between tiles.
    const wxRect& GetParentMarkerRect() const { return m_parentMarkerRect; }
    // The marker's colour at the last drag-over (lightened over the own
    // place).
    const wxColour& GetMarkerColour() const { return m_markerColour; }
    int GetMarkerHeight() const;
    // The marker goes (the drag left the list or ended).
    void ClearMarker();
    int GetEdgeZone() const;

    // ---- handlers, public so that tests drive them ----
    void OnTileClick(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnScrollLine(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnCheckerUpdate(wxThreadEvent& event);
    void OnAutoScroll(wxTimerEvent& event);
    void OnDragTick(wxTimerEvent& event);

private:
    wxTemplPanel* MakeTile(int id, const wxString& label);
    void InsertTile(wxTemplPanel* tile, size_t at);
    void AddNotAssignedTile();
    int FindEntryIndex(int tileId) const;
    void RequestCheck(const wxString& path);
    void ApplyTemplateFile(const wxString& path, bool toAll, bool withPages);
    // Steps after an add or a replace: the not-assigned tile goes, layout,
    // the tile scrolled into view and its name opened for editing.
    void FinishAdd(wxTemplPanel* tile, const wxString& label);
    void RelayoutAfterChange(bool fit);
    void ScrollTileIntoView(wxWindow* tile);
    void StoreViewFlags(int flags);
    void RefreshMarker(const wxRect& virtualRect);
    void RefreshParentMarker(const wxRect& parentRect);
    // The parent draws the lists' markers over itself in its own paint; its
    // paint is hooked once for its life, however many lists it holds.
    static void HookParentPaint(wxWindow* parent);
    // The tile's top in the list's virtual coordinates.
    int TileTop(const wxWindow* tile) const;

    CProstredi* m_controller;
    wxTemplates* m_palette;
    int m_viewFlags;
    wxString m_programFolder;
    std::recursive_mutex m_threadLock; // guards m_checker
    std::shared_ptr<TemplThread> m_checker;
    std::mutex m_entriesLock;
    TemplContArray m_published;
    std::mutex m_updateLock;
    TemplContArray m_pending;
    TemplContArray m_entries;
    std::vector<int> m_removalQueue;
    wxBoxSizer* m_sizer = nullptr;
    int m_layoutWidth = 0;

    int m_dragIndex = -1;
    bool m_dragging = false;
    int m_autoScroll = 0;
    wxRect m_markerRect;
    wxRect m_parentMarkerRect;
    wxColour m_markerColour;
    zpozdeni* m_autoScrollTimer = nullptr;
    zpozdeni* m_dragTickTimer = nullptr;

    wxDECLARE_CLASS(wxTemplScroll);
    wxDECLARE_EVENT_TABLE();
};
