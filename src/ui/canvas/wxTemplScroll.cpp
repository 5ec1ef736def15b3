/*
 * Keeps the list of template tiles in step with an array of entries, a background checker and the
 * stored configuration. The interface thread owns m_entries; after entries are added, removed,
 * renamed or given another path it publishes a locked copy for other threads. File results return
 * through a second locked array and a queued event, and are matched to entries by path. Tile
 * clicks and menu commands go to the controller, which opens templates, or to the add and replace
 * methods. Removals are only queued by the commands and carried out later, on update events.
 */
#include "wxTemplScroll.h"

#include "Accel.h"
#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "Casovac.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "FileWildcard.h"
#include "ListWheel.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxTemplInfo.h"
#include "wxTemplates.h"
#include "wxVFileDialog.h"
#include "wxVHelpProv.h"

#include <algorithm>
#include <atomic>
#include <set>

#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>

wxIMPLEMENT_CLASS(wxTemplScroll, wxScrolledWindow);

// Button clicks are command events, so those of the tiles climb to this window and one wxID_ANY
// entry serves them all. The update and thread events are bound in the constructor instead.
wxBEGIN_EVENT_TABLE(wxTemplScroll, wxScrolledWindow)
    EVT_RIGHT_DOWN(wxTemplScroll::OnRightDown)
    EVT_SCROLLWIN_LINEUP(wxTemplScroll::OnScrollLine)
    EVT_SCROLLWIN_LINEDOWN(wxTemplScroll::OnScrollLine)
    EVT_TIMER(wxTemplScroll::AutoScrollTimerId, wxTemplScroll::OnAutoScroll)
    EVT_TIMER(wxTemplScroll::DragTickTimerId, wxTemplScroll::OnDragTick)
    EVT_MOUSEWHEEL(wxTemplScroll::OnMouseWheel)
    EVT_BUTTON(wxID_ANY, wxTemplScroll::OnTileClick)
    EVT_SIZE(wxTemplScroll::OnSize)
    EVT_PAINT(wxTemplScroll::OnPaint)
    EVT_MENU(wxID_ANY, wxTemplScroll::OnMenu)
wxEND_EVENT_TABLE()

namespace
{

// Read only when a list is constructed: changing it neither stops nor starts the checker of a list
// that already exists.
std::atomic<bool> g_runCheckers{true};
constexpr int AllImpositionsTag = 100000;

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Both ends belong to the range.
bool IsTemplateTileId(int id)
{
    return id >= TemplFirstTileId && id <= TemplLastTileId;
}

// Stored ids outside the template range, and the second of two equal ids,
// take the smallest free id, so that no two tiles share one.
void AssignStoredIds(TemplContArray& entries)
{
    // Valid first holders are marked before any id is handed out, so an early entry cannot take an
    // id that a later entry rightly holds. With F as the first tile id, stored ids F+1, F+1 and
    // one outside the range become F+1, F and F+2.
    std::set<int> used;
    std::vector<bool> keep(entries.GetCount(), false);
    for (size_t i = 0; i < entries.GetCount(); ++i)
        if (IsTemplateTileId(entries[i].tileId) && used.insert(entries[i].tileId).second)
            keep[i] = true;
    int next = TemplFirstTileId;
    for (size_t i = 0; i < entries.GetCount(); ++i)
    {
        if (keep[i])
            continue;
        while (used.count(next))
            ++next;
        entries[i].tileId = next;
        used.insert(next);
    }
}

} // namespace

// Entries leave here with distinct tile ids but without windows; the constructor makes one tile
// for each and keeps the id it was given.
void wxTemplScroll::ReadStoredEntries(TemplContArray& entries)
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.ReadTemplates(entries);
    AssignStoredIds(entries);
}

void wxTemplScroll::RunCheckers(bool run)
{
    g_runCheckers = run;
}

wxTemplScroll::wxTemplScroll(wxWindow* parent, wxTemplates* palette, CProstredi* controller, int viewFlags)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel"),
      m_controller(controller), m_palette(palette), m_viewFlags(viewFlags)
{
    if (m_controller)
        m_programFolder = m_controller->GetProgramPath();
    SetDropTarget(new wxTemplTarget(this));
    HookParentPaint(parent);
    m_autoScrollTimer = new zpozdeni(this, AutoScrollTimerId);
    m_dragTickTimer = new zpozdeni(this, DragTickTimerId);
    // One vertical scroll unit is one pixel. The methods below rely on this when they mix
    // GetViewStart and Scroll with pixel positions; another rate would need conversions there.
    SetScrollRate(0, 1);
    EnableScrolling(false, true);

    // The sizer and its leading spacer must exist before the first InsertTile, which counts sizer
    // items and places entry 0 at index 1.
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->AddSpacer(GetTileMargin());

    ReadStoredEntries(m_entries);
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
    {
        TemplCont& entry = m_entries[i];
        wxTemplPanel* tile = MakeTile(entry.tileId, entry.name);
        entry.tile = tile;
        tile->SetTemplate(entry, false);
        InsertTile(tile, i);
    }
    // The checker does not exist yet, so the check that AddEntry asks for here is passed over by
    // RequestCheck.
    if (m_entries.IsEmpty())
        AddNotAssignedTile();
    SetSizer(m_sizer);

    m_checker = std::make_shared<TemplThread>(this, m_programFolder);
    if (g_runCheckers)
        m_checker->Run();
    // Publishing comes before the reload request, so that the copy given out by
    // CopyPublishedEntries already holds the entries just read. Updates posted before the handlers
    // are bound below are not lost: they wait in the event queue until the event loop runs.
    PublishEntries();
    m_checker->RequestReload(true, true);
    Bind(wxEVT_UPDATE_UI, &wxTemplScroll::OnUpdateUI, this);
    Bind(wxEVT_THREAD, &wxTemplScroll::OnCheckerUpdate, this);
}

wxTemplScroll::~wxTemplScroll()
{
    // The checker is moved out of the member under the lock, so a later RequestCheck finds none
    // and does nothing. The local pointer keeps the object alive until Join has returned.
    std::shared_ptr<TemplThread> checker;
    {
        std::lock_guard<std::recursive_mutex> lock(m_threadLock);
        if (m_checker)
            m_checker->Stop();
        checker = std::move(m_checker);
    }
    // Outside the lock: the checker's last pass may still post to this
    // list, which takes locks of its own, never this one.
    if (checker)
        checker->Join();
    for (zpozdeni* timer : {m_autoScrollTimer, m_dragTickTimer})
    {
        timer->Stop();
        delete timer;
    }
    m_autoScrollTimer = m_dragTickTimer = nullptr;
    // A drop target that outlived its list would reach it.
    SetDropTarget(nullptr);
}

// ---- tiles ----

wxTemplPanel* wxTemplScroll::MakeTile(int id, const wxString& label)
{
    return new wxTemplPanel(this, id, label, static_cast<unsigned>(m_viewFlags));
}

// The position is an entry index; the sizer index is one higher because of the spacer. The clamp
// turns a position past the end into an append.
void wxTemplScroll::InsertTile(wxTemplPanel* tile, size_t at)
{
    // Tiles stand after the leading spacer, in entry order.
    const size_t items = m_sizer->GetItemCount();
    const size_t index = std::min(at + 1, items);
    m_sizer->Insert(index, tile, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, GetTileMargin());
}

// Puts up the placeholder tile that stands in for an empty list. It does nothing while there is
// any entry, so callers may run it after each removal without checking first.
void wxTemplScroll::AddNotAssignedTile()
{
    if (!m_entries.IsEmpty())
        return;
    wxTemplPanel* tile = MakeTile(TemplNotAssignedId, T("TEMPLATES/NOTASSIGNED"));
    tile->HideInfo();
    tile->SetToolTip(T("TEMPLATES/ADDCURRENTTIP"));
    InsertTile(tile, 0);
    AddEntry(TemplCont(tile, T("TEMPLATES/NOTASSIGNED")));
    if (m_palette)
        m_palette->UpdateCaption();
}

int wxTemplScroll::GetTileMargin() const
{
    return ScaleForFont(2, 0.7f);
}

int wxTemplScroll::GetScrollStep() const
{
    return GetHiDpiScaled(10);
}

// The window position of a tile moves with scrolling; this gives its place in the whole list. With
// the view scrolled down by 50, a tile at window position -30 has its top at 20.
int wxTemplScroll::TileTop(const wxWindow* tile) const
{
    int x = 0, y = 0;
    CalcUnscrolledPosition(0, tile->GetPosition().y, &x, &y);
    return y;
}

// Gives the last pixel row of the margin below the tile: top 2, height 20 and margin 2 give 23, as
// the tile fills rows 2 to 21 and the margin rows 22 and 23. Without tiles a fixed scaled height
// is returned.
int wxTemplScroll::GetFirstTileBottom() const
{
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (const wxTemplPanel* tile = m_entries[i].tile)
            return TileTop(tile) + tile->GetSize().GetHeight() + GetTileMargin() - 1;
    return GetHiDpiScaled(11);
}

int wxTemplScroll::GetLastTileBottom() const
{
    for (size_t i = m_entries.GetCount(); i-- > 0;)
        if (const wxTemplPanel* tile = m_entries[i].tile)
            return TileTop(tile) + tile->GetSize().GetHeight() + GetTileMargin() - 1;
    return GetHiDpiScaled(11);
}

// The order matters: wrapping the labels to the client width settles the tile heights, Layout then
// places the tiles, and FitInside takes the scrollable height from the result.
void wxTemplScroll::LayoutTiles()
{
    const int width = GetClientSize().GetWidth();
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (wxTemplPanel* tile = m_entries[i].tile)
            tile->LayoutToWidth(width);
    m_layoutWidth = width;
    Layout();
    FitInside();
}

// ---- entries ----

int wxTemplScroll::FindEntryIndex(int tileId) const
{
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries[i].tile && m_entries[i].tile->GetId() == tileId)
            return static_cast<int>(i);
    return -1;
}

// The result points into m_entries: use it at once and don't keep it across an addition or
// removal.
const TemplCont* wxTemplScroll::FindEntryOfTile(int tileId) const
{
    const int index = FindEntryIndex(tileId);
    return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)];
}

wxString wxTemplScroll::GetTemplatePath(int tileId) const
{
    const TemplCont* entry = FindEntryOfTile(tileId);
    return entry ? entry->path : wxString();
}

bool wxTemplScroll::IsNotAssignedOnly() const
{
    return m_entries.GetCount() == 1 && m_entries[0].tile &&
           m_entries[0].tile->GetId() == TemplNotAssignedId;
}

int wxTemplScroll::GetTemplateCount() const
{
    return IsNotAssignedOnly() ? 0 : static_cast<int>(m_entries.GetCount());
}

int wxTemplScroll::GetJobImpositionCount() const
{
    if (!m_controller)
        return 0;
    const CSkupMont* job = m_controller->GetJob();
    return job ? static_cast<int>(job->GetCount()) : 0;
}

bool wxTemplScroll::AreToolTipsOn() const
{
    return m_controller && m_controller->GetToolTips();
}

const Accel* wxTemplScroll::GetShortcuts() const
{
    return m_controller ? m_controller->GetAccel() : nullptr;
}

// Takes the smallest id that no tile uses, so ids freed by a removal are given out again. A tile
// waiting in the removal queue still has its entry, and so its id stays taken until it is really
// gone.
int wxTemplScroll::NextTileId() const
{
    std::set<int> used;
    bool anyTile = false;
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries[i].tile)
        {
            used.insert(m_entries[i].tile->GetId());
            anyTile = true;
        }
    if (!anyTile)
        return TemplFirstTileId + static_cast<int>(m_entries.GetCount());
    int id = TemplFirstTileId;
    while (used.count(id))
        ++id;
    return id;
}

void wxTemplScroll::RequestCheck(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_threadLock);
    if (m_checker)
        m_checker->RequestCheck(path);
}

void wxTemplScroll::AddEntry(const TemplCont& entry)
{
    m_entries.Add(entry);
    PublishEntries();
    RequestCheck(entry.path);
}

// Changes only the path; the name, the tile and the old file details stay until the checker's
// result for the new path is applied.
void wxTemplScroll::SetEntryPath(size_t index, const wxString& path)
{
    if (index >= m_entries.GetCount())
        return;
    m_entries[index].path = path;
    PublishEntries();
    RequestCheck(path);
}

// Rebuilds the whole copy under m_entriesLock. m_entries itself has no lock, so this must run on
// the interface thread, after the change it is to make visible. The window ids are read here so
// that a reader of the copy has them in tileId without asking a window.
void wxTemplScroll::PublishEntries()
{
    std::lock_guard<std::mutex> lock(m_entriesLock);
    m_published.Clear();
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
    {
        m_published.Add(m_entries[i]);
        TemplCont& copy = m_published[m_published.GetCount() - 1];
        if (copy.tile)
            copy.tileId = copy.tile->GetId();
    }
}

// Appends to the array and doesn't clear it, so pass an empty one to get just the published
// entries.
void wxTemplScroll::CopyPublishedEntries(TemplContArray& out)
{
    std::lock_guard<std::mutex> lock(m_entriesLock);
    out.Append(m_published);
}

void wxTemplScroll::PostTemplateUpdate(const TemplCont& entry)
{
    {
        std::lock_guard<std::mutex> lock(m_updateLock);
        m_pending.Add(entry);
    }
    // The checker never touches a window: the list applies the update on
    // the interface thread. A queued event dies with the list.
    wxQueueEvent(this, new wxThreadEvent());
}

size_t wxTemplScroll::GetPendingUpdateCount()
{
    std::lock_guard<std::mutex> lock(m_updateLock);
    return m_pending.GetCount();
}

// Takes the whole pending array under the lock and works on it after letting go, so a poster never
// waits for the tiles to be redrawn. One event may therefore handle several updates, and the
// events after it find nothing to do.
void wxTemplScroll::ApplyPendingUpdates()
{
    TemplContArray updates;
    {
        std::lock_guard<std::mutex> lock(m_updateLock);
        updates = std::move(m_pending);
        m_pending.Clear();
    }
    for (size_t u = 0; u < updates.GetCount(); ++u)
    {
        const TemplCont& update = updates[u];
        const wxFileName updated(update.path);
        // Matching goes by file, not by tile: two entries with the same file both take the update,
        // and a result for a path that was replaced in the meantime matches nothing and is
        // dropped. Name, path and order are left as the list has them.
        for (size_t i = 0; i < m_entries.GetCount(); ++i)
        {
            TemplCont& entry = m_entries[i];
            if (entry.path.empty() || !wxFileName(entry.path).SameAs(updated))
                continue;
            entry.state = update.state;
            entry.autoPositions = update.autoPositions;
            entry.oneSided = update.oneSided;
            entry.rows = update.rows;
            entry.columns = update.columns;
            entry.layoutFlags = update.layoutFlags;
            entry.fileTime = update.fileTime;
            entry.fileSize = update.fileSize;
            if (entry.tile)
            {
                entry.tile->SetTemplate(entry, false);
                entry.tile->Refresh();
            }
        }
    }
}

void wxTemplScroll::OnCheckerUpdate(wxThreadEvent&)
{
    ApplyPendingUpdates();
}

void wxTemplScroll::RenameEntry(int tileId, const wxString& name)
{
    const int index = FindEntryIndex(tileId);
    if (index >= 0)
        m_entries[static_cast<size_t>(index)].name = name;
    PublishEntries();
}

// Works on a copy, so dropping the placeholder and renumbering leave the shown list alone. A
// placeholder followed by two templates is written as two entries with order 0 and 1.
void wxTemplScroll::SaveTemplates()
{
    TemplContArray entries(m_entries);
    if (!entries.IsEmpty() && entries[0].tile && entries[0].tile->GetId() == TemplNotAssignedId)
        entries.RemoveAt(0);
    for (size_t i = 0; i < entries.GetCount(); ++i)
    {
        entries[i].order = static_cast<int32_t>(i);
        if (entries[i].tile)
            entries[i].tileId = entries[i].tile->GetId();
    }
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    UConfig::WriteTemplates(config, entries);
}

// ---- applying ----

void wxTemplScroll::OnTileClick(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Clicking the placeholder adds the current job; the tile id 0 passed on means a new entry,
    // not a replacement.
    if (id == TemplNotAssignedId)
        AddCurrentJob(0, false);
    else if (IsTemplateTileId(id))
        OpenTileTemplate(id);
    else
        event.Skip();
}

// A missing file makes the click do nothing; the tile and its entry stay.
void wxTemplScroll::OpenTileTemplate(int tileId)
{
    const TemplCont* entry = FindEntryOfTile(tileId);
    if (!entry || !m_controller || !wxFileName::FileExists(entry->path))
        return;
    m_controller->OpenTemplate(entry->path, false);
}

void wxTemplScroll::ApplyTemplate(int tileId, bool toAll, bool withPages)
{
    if (tileId == TemplNotAssignedId)
        return;
    const TemplCont* entry = FindEntryOfTile(tileId);
    if (!entry || !wxFileName::FileExists(entry->path))
        return;
    ApplyTemplateFile(entry->path, toAll, withPages);
}

// Pages take precedence: with withPages set the file is opened as a job and toAll is not looked
// at. Otherwise the template is opened, and only a successful opening for all goes on to tag the
// page groups.
void wxTemplScroll::ApplyTemplateFile(const wxString& path, bool toAll, bool withPages)
{
    if (!m_controller)
        return;
    if (withPages)
    {
        m_controller->OpenJobFile(path);
        return;
    }
    if (!m_controller->OpenTemplate(path, toAll) || !toAll)
        return;
    // Asked for after the opening, so that the tag carries the id of the imposition that is
    // current now.
    const Montaz* current = m_controller->GetCurrentMontaz();
    PageGroups* groups = m_controller->GetDocument().GetPageGroups();
    if (!current || !groups)
        return;
    const bool automatic = m_controller->GetDocument().IsAutoFill();
    groups->TagAllPages(automatic ? AllImpositionsTag : current->GetId());
    if (automatic)
        groups->TagAllPages(current->GetId());
}

// ---- adding and replacing ----

void wxTemplScroll::AddCurrentJob(int tileId, bool withPages)
{
    if (!m_controller)
        return;
    int index = -1;
    wxString path;
    wxString name;
    if (tileId > 0 && tileId != TemplNotAssignedId)
    {
        index = FindEntryIndex(tileId);
        if (index < 0)
            return;
        path = m_entries[static_cast<size_t>(index)].path;
        name = m_entries[static_cast<size_t>(index)].name;
    }
    if (!SaveJobFromTemplatePanel(*m_controller, path, name, withPages))
        return;

    // The summary is filled into a fresh entry, so no file details of a replaced template survive.
    // What belongs to the list, namely name, tile, id and order, is copied back from the old entry
    // below.
    TemplCont entry(nullptr, wxString());
    entry.path = path;
    m_controller->FillTemplateSummary(entry);
    // The flag follows the file written: pages only when they were saved.
    if (!withPages)
        entry.layoutFlags &= ~TemplWithPages;

    // The matching Thaw is in FinishAdd. A return put between the two would leave the list frozen.
    Freeze();
    wxString label = wxFileName(path).GetName();
    wxTemplPanel* tile = nullptr;
    if (index >= 0)
    {
        TemplCont& old = m_entries[static_cast<size_t>(index)];
        label = old.name;
        entry.name = old.name;
        entry.tile = old.tile;
        entry.tileId = old.tile ? old.tile->GetId() : old.tileId;
        entry.order = old.order;
        old = entry;
        PublishEntries();
        RequestCheck(path);
        tile = entry.tile;
        if (tile)
            tile->SetTemplate(entry, false);
    }
    else
    {
        tile = MakeTile(NextTileId(), label);
        // The tile goes in before AddEntry raises the count. With only the placeholder in the list
        // the count is 1, so the tile gets sizer index 2, right after the placeholder.
        InsertTile(tile, m_entries.GetCount());
        entry.name = label;
        entry.tile = tile;
        entry.tileId = tile->GetId();
        tile->SetTemplate(entry, false);
        AddEntry(entry);
    }
    FinishAdd(tile, label);
}

// Lets the user choose a template file, for a new entry or in place of the file of the given tile.
// Unlike AddCurrentJob, an id that isn't found leads to a new entry. No summary is filled in here:
// the file details come later through the check that AddEntry or SetEntryPath requests.
void wxTemplScroll::AddTemplateFile(int tileId)
{
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(1))
        return;
    int index = -1;
    wxString path;
    if (tileId > 0 && tileId != TemplNotAssignedId)
    {
        index = FindEntryIndex(tileId);
        if (index >= 0)
            path = m_entries[static_cast<size_t>(index)].path;
    }
    // The old file is shown by its folder and name: a default file name
    // with a path in it would lose its separators.
    const wxFileName old(path);
    wxVFileDialog dialog(m_palette ? static_cast<wxWindow*>(m_palette) : this, T("TEMPLATES/SELECTTEMPLATE"),
                         path.empty() ? wxString() : old.GetPath(), path.empty() ? wxString() : old.GetFullName(),
                         MakeFileWildcard({{T("OPEN/VORLEX"), wxS("*.vlx")}}), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const bool accepted = dialog.ShowModal() == 5100 && !dialog.GetPath().empty();
    // Ends the busy state before the answer is looked at, so a cancelled dialog releases it too.
    busy.EndBusy();
    if (!accepted)
        return;
    Freeze();
    path = dialog.GetPath();
    wxString label = wxFileName(path).GetName();
    wxTemplPanel* tile = nullptr;
    if (index >= 0)
    {
        SetEntryPath(static_cast<size_t>(index), path);
        label = m_entries[static_cast<size_t>(index)].name;
        tile = m_entries[static_cast<size_t>(index)].tile;
    }
    else
    {
        tile = MakeTile(NextTileId(), label);
        InsertTile(tile, m_entries.GetCount());
        TemplCont entry(tile, label);
        entry.path = path;
        AddEntry(entry);
    }
    FinishAdd(tile, label);
}

// Common end of both ways of adding; expects the list to be frozen by the caller. The placeholder
// is hidden first so that the layout leaves it out, and scrolling and the name editor follow the
// layout because they need the tile's final position.
void wxTemplScroll::FinishAdd(wxTemplPanel* tile, const wxString& label)
{
    if (!m_entries.IsEmpty() && m_entries[0].tile && m_entries[0].tile->GetId() == TemplNotAssignedId)
        QueueTileRemoval(TemplNotAssignedId);
    RelayoutAfterChange(true);
    if (tile)
        ScrollTileIntoView(tile);
    if (tile && tile->GetLabelText())
        tile->StartEditName(label);
    if (m_palette)
        m_palette->UpdateCaption();
    Thaw();
}

// The parent is laid out first because it may change the list's width, to which LayoutTiles wraps
// the labels. The palette's heights come last, since they depend on the wrapped tiles.
void wxTemplScroll::RelayoutAfterChange(bool fit)
{
    if (GetParent())
        GetParent()->Layout();
    LayoutTiles();
    if (!m_palette)
        return;
    m_palette->UpdateMinHeight();
    if (fit)
        m_palette->FitHeight();
    else
        m_palette->LimitHeight();
}

// Scrolls by the least amount that shows the tile, and not at all when it is in view. With a view
// of 100 starting at 50, a tile from 130 to 160 ends below 150, so the view moves to 60. Run it
// after the layout.
void wxTemplScroll::ScrollTileIntoView(wxWindow* tile)
{
    const int top = TileTop(tile);
    const int bottom = top + tile->GetSize().GetHeight();
    int x = 0, start = 0;
    GetViewStart(&x, &start);
    const int height = GetClientSize().GetHeight();
    if (top < start)
        Scroll(-1, top);
    else if (bottom > start + height)
        Scroll(-1, bottom - height);
}

// ---- deleting ----

void wxTemplScroll::QueueTileRemoval(int tileId)
{
    if (wxWindow* window = LookupWindow(tileId))
        if (dynamic_cast<wxTemplPanel*>(window) && window->GetParent() == this)
            window->Hide();
    if (m_controller)
        if (Accel* shortcuts = m_controller->GetAccel())
            shortcuts->RemoveCommand(tileId);
    // A tile's delete queues it and then passes the command on: once is
    // enough.
    if (std::find(m_removalQueue.begin(), m_removalQueue.end(), tileId) == m_removalQueue.end())
        m_removalQueue.push_back(tileId);
}

// Removes at most one tile per call and returns whether it did. A tile at the front with its menu
// open stops the pass; the queue is kept and a later update event tries again.
bool wxTemplScroll::ProcessRemovalQueue()
{
    while (!m_removalQueue.empty())
    {
        const int id = m_removalQueue.front();
        const int index = FindEntryIndex(id);
        wxTemplPanel* tile = index < 0 ? nullptr : m_entries[static_cast<size_t>(index)].tile;
        if (!tile)
        {
            // Its window is gone already: it would hold back every later
            // removal.
            m_removalQueue.erase(m_removalQueue.begin());
            continue;
        }
        if (tile->IsMenuOpen())
            return false;
        RemoveTile(tile);
        m_removalQueue.erase(m_removalQueue.begin());
        // Must follow RemoveTile: the placeholder appears only if that removal emptied the list.
        AddNotAssignedTile();
        RelayoutAfterChange(false);
        return true;
    }
    return false;
}

// The entry is taken out before the window is destroyed, so that m_entries never holds a pointer
// to a dead tile. The caller must not use the tile afterwards.
void wxTemplScroll::RemoveTile(wxTemplPanel* tile)
{
    const int index = tile ? FindEntryIndex(tile->GetId()) : -1;
    if (index < 0)
        return;
    m_entries.RemoveAt(static_cast<size_t>(index));
    m_sizer->Detach(tile);
    tile->Destroy();
    PublishEntries();
    std::lock_guard<std::recursive_mutex> lock(m_threadLock);
    if (m_checker)
        m_checker->RequestReload(false, false);
}

void wxTemplScroll::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    ProcessRemovalQueue();
}

// ---- view options and menus ----

void wxTemplScroll::StoreViewFlags(int flags)
{
    m_viewFlags = flags;
    if (m_controller)
        m_controller->GetSettings()->TemplatesInfo = flags;
}

void wxTemplScroll::ShowTileInfo(bool show)
{
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
    {
        wxTemplPanel* tile = m_entries[i].tile;
        if (!tile || tile->GetId() == TemplNotAssignedId)
            continue;
        if (show)
            tile->ShowInfo();
        else
            tile->HideInfo();
    }
}

void wxTemplScroll::OnTemplateCommand(int id, bool checked)
{
    // Each display command replaces its own bit and keeps the other two. With 5 stored
    // (information and tips), switching the colours on gives 2 | (5 & 5) = 7; switching the tips
    // off after that gives 0 | (7 & 3) = 3.
    const int stored = m_controller ? m_controller->GetSettings()->TemplatesInfo : m_viewFlags;
    switch (id)
    {
    // The tile has already queued its own removal, so only the caption is left to update.
    case TemplCmd::Delete:
        if (m_palette)
            m_palette->UpdateCaption();
        break;
    case TemplCmd::AddCurrent:
        AddCurrentJob(0, false);
        break;
    case TemplCmd::AddCurrentWithPages:
        AddCurrentJob(0, true);
        break;
    case TemplCmd::AddFile:
        AddTemplateFile(0);
        break;
    case TemplCmd::ShowInfo:
        Freeze();
        ShowTileInfo(checked);
        StoreViewFlags(TemplViewIf(checked, TemplViewInfo) | (stored & (TemplViewColours | TemplViewTips)));
        // Panels that were just made are given their template's data before the relayout.
        if (checked)
            for (size_t i = 0; i < m_entries.GetCount(); ++i)
                if (m_entries[i].tile)
                    m_entries[i].tile->SetTemplate(m_entries[i], false);
        RelayoutAfterChange(false);
        if (m_palette)
            m_palette->Refresh();
        Thaw();
        break;
    case TemplCmd::ShowInfoColours:
        StoreViewFlags(TemplViewIf(checked, TemplViewColours) | (stored & (TemplViewInfo | TemplViewTips)));
        for (size_t i = 0; i < m_entries.GetCount(); ++i)
            if (wxTemplPanel* tile = m_entries[i].tile)
            {
                tile->SetColours(checked);
                if (tile->GetInfo())
                    tile->GetInfo()->Refresh();
            }
        break;
    case TemplCmd::ShowTips:
        StoreViewFlags(TemplViewIf(checked, TemplViewTips) | (stored & (TemplViewInfo | TemplViewColours)));
        for (size_t i = 0; i < m_entries.GetCount(); ++i)
            if (wxTemplPanel* tile = m_entries[i].tile)
            {
                tile->SetShowTips(checked);
                if (checked)
                    tile->SetTemplate(m_entries[i], true);
            }
        break;
    default:
        break;
    }
}

void wxTemplScroll::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case TemplCmd::Delete:
    case TemplCmd::AddCurrent:
    case TemplCmd::AddFile:
    case TemplCmd::ShowInfo:
    case TemplCmd::ShowInfoColours:
    case TemplCmd::AddCurrentWithPages:
    case TemplCmd::ShowTips:
        OnTemplateCommand(event.GetId(), event.IsChecked());
        break;
    default:
        // The docking switch belongs to the palette.
        event.Skip();
        break;
    }
}

void wxTemplScroll::OnRightDown(wxMouseEvent& event)
{
    // The list's own menu shows the palette's docking state, as the
    // palette's menu does.
    const bool docked = m_palette && m_palette->dockingAllowed;
    std::unique_ptr<wxMenu> menu(
        wxTemplPanel::BuildMenu(nullptr, false, docked, false, m_viewFlags, AreToolTipsOn()));
    // PopupMenu returns only when the menu has closed, so the pointer can own the menu for the
    // length of this call. The chosen command arrives in OnMenu.
    PopupMenu(menu.get(), event.GetPosition());
    Refresh();
}

void wxTemplScroll::ShowPathTip(wxTemplPanel* tile, const wxString& path, const wxPoint& at)
{
    if (!tile)
        return;
    if (wxVHelpProv* help = dynamic_cast<wxVHelpProv*>(wxHelpProvider::Get()))
        help->ShowTipAt(tile, path, wxRect(tile->ClientToScreen(at), wxSize(1, 1)));
}

// ---- scrolling ----

void wxTemplScroll::OnScrollLine(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL)
        return;
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int step = GetScrollStep();
    y += event.GetEventType() == wxEVT_SCROLLWIN_LINEUP ? -step : step;
    // The limit is needed because Scroll reads -1 as "leave this direction alone": a step of 10 up
    // from 9 would give just that and not move to the top.
    Scroll(-1, std::max(0, y));
}

bool wxTemplScroll::ScrollByWheel(wxMouseEvent& event)
{
    // The event may come from another window, so its position is converted through the window that
    // sent it. Returns false, with nothing scrolled, when the pointer is outside the palette, or
    // outside the list if there is no palette.
    wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint screen = (from ? from : this)->ClientToScreen(event.GetPosition());
    wxWindow* area = m_palette ? static_cast<wxWindow*>(m_palette) : this;
    if (!area->GetScreenRect().Contains(screen))
        return false;
    ScrollListByWheel(*this, event, GetScrollStep());
    return true;
}

void wxTemplScroll::OnMouseWheel(wxMouseEvent& event)
{
    if (ScrollByWheel(event))
        return;
    if (m_palette)
    {
        // The copy is restated in the palette's coordinates, with the palette as sender, so that
        // position and sender still belong together.
        wxMouseEvent moved(event);
        moved.SetPosition(m_palette->ScreenToClient(ClientToScreen(event.GetPosition())));
        moved.SetEventObject(m_palette);
        m_palette->ForwardWheelToCanvas(moved);
    }
}

void wxTemplScroll::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // While this is set the tiles keep their present wrapping and the palette its heights.
    if (Palettes.showingPanel)
        return;
    LayoutTiles();
    if (m_palette)
    {
        m_palette->UpdateMinHeight();
        m_palette->LimitHeight();
    }
}

void wxTemplScroll::OnPaint(wxPaintEvent&)
{
    // A paint handler must create its wxPaintDC even if nothing is drawn, or the window stays
    // marked for painting. Updates are applied here too, so a repaint that comes ahead of the
    // queued event already shows the new state.
    wxPaintDC dc(this);
    ApplyPendingUpdates();
    DrawDropMarker(dc, this);
}
