/*
 * Shows the folders as rows of child controls in a scrolled window, and turns clicks, drags and
 * the wheel into changes of selection, folder order and view. AddRow only creates a row's cells;
 * FinishRows then lays them out and measures the row pitch that the scrolling steps are built on.
 * The selected rows and one anchor row are shared by the clicks, the context menu, the painting
 * and the drag. A drag carries the anchor's index as text; HotTarget passes the drop back to the
 * list, which has the owner move the folder and takes the new anchor from its answer. Scrolling
 * marks a repaint as pending, and the next update-UI event or paint settles it.
 */
#include "wxHotScrl.h"

#include "Casovac.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "HotFolderData.h"
#include "TextTable.h"
#include "ZobrBarvy.h"
#include "wxFrPanel.h"
#include "wxRBitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxDEFINE_EVENT(EVT_HOTFOLDER_DATA, wxCommandEvent);

const wxColour wxHotScrl::EvenRowColour(245, 245, 245);
const wxColour wxHotScrl::SelectedColour(215, 230, 255);
const wxColour wxHotScrl::AnchorColour(200, 215, 245);

namespace
{

// Both the grid's column count and the factor by which TrimRows finds a row's cells, so
// BuildHeader and AddRow must each add exactly this many items.
constexpr int CellsPerRow = 6;

// The path as the list shows it: without its final separator, unless that
// is all there is.
wxString ShownPath(const wxString& path)
{
    // "/data/in/" is shown as "/data/in", while "/" stays as it is.
    if (path.length() > 1 && path.EndsWith("/"))
        return path.Left(path.length() - 1);
    return path;
}

// DoDragDrop returns only when the drag is over, so the data and the source can live on the stack.
wxDragResult RunDragOfList(wxWindow* list, const wxString& text)
{
    wxTextDataObject data(text);
    wxDropSource source(data, list);
    return source.DoDragDrop(wxDrag_AllowMove);
}

} // namespace

wxHotScrl::wxHotScrl(wxWindow* parent, HotListOwner& owner)
    : m_owner(owner), m_timer(std::make_unique<zpozdeni>(this, TimerId))
{
    // GTK gives a window only the scroll bars its style names: without the
    // horizontal one, a list narrower than its columns squeezes them into
    // each other and the delete buttons fall out of reach.
    Create(parent, ListId, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER);
    // wxAutoBufferedPaintDC in OnPaint requires this style; the empty erase handler below goes
    // with it, as OnPaint clears the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    // One scroll unit is one pixel. GetViewStart, the virtual size and the row pitch can therefore
    // be added and compared without conversion; another rate would break DragOver and
    // ScrollViewBy.
    SetScrollRate(1, 1);
    SetMinSize(wxSize(GetHiDpiScaled(300), GetHiDpiScaled(130)));
    m_cellBorder = ScaleForFont(2, 0.7f);
    m_rowPitch = GetHiDpiScaled(10);
    // The toolkit has no wheel-scroll-lines setting to read.
    m_wheelLines = 3;

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxFlexGridSizer(CellsPerRow, 0, 0);
    // Spare width goes to the path column; the other columns keep the width of their contents.
    m_grid->AddGrowableCol(0);
    column->Add(m_grid, 0, wxEXPAND | wxBOTTOM, 5);
    SetSizer(column);
    BuildHeader();

    // Defaults of two replaceable functions: what carries out a drag, and where the auto-scroll
    // reads the pointer.
    runDrag = [this](const wxString& text) { return RunDragOfList(this, text); };
    pointerPosition = [] { return wxGetMousePosition(); };

    Bind(wxEVT_PAINT, &wxHotScrl::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &wxHotScrl::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &wxHotScrl::OnMouse, this);
    Bind(wxEVT_MOTION, &wxHotScrl::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxHotScrl::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &wxHotScrl::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &wxHotScrl::OnWheel, this);
    // Line steps have a handler of their own that does not skip the event, because the toolkit's
    // own step would be a single pixel at this scroll rate. The other scroll events go on to the
    // toolkit.
    Bind(wxEVT_SCROLLWIN_LINEUP, &wxHotScrl::OnScrollLine, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &wxHotScrl::OnScrollLine, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_PAGEUP,
                            wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                            wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &wxHotScrl::OnScroll, this);
    Bind(wxEVT_TIMER, &wxHotScrl::OnTimer, this, TimerId);
    Bind(wxEVT_UPDATE_UI, &wxHotScrl::OnUpdateUI, this, ListId);
    // The window takes ownership of its drop target, so the target's reference to the list cannot
    // outlive the list.
    SetDropTarget(new HotTarget(*this));
    Clear(true);
}

wxHotScrl::~wxHotScrl()
{
    m_timer->Stop();
}

// Fills the grid's first line. This is why the cells of row r begin at item 6 * (r + 1) and not at
// 6 * r.
void wxHotScrl::BuildHeader()
{
    const int border = ScaleForFont(3, 0.7f);
    const auto header = [&](const char* key) {
        auto* text = new wxStaticText(this, wxID_ANY, GetTextForKey(key));
        m_grid->Add(text, 0, wxALIGN_CENTER | wxALL, border);
    };
    header("HOT/NAME");
    // Two empty places stand over the data-file and XML notes, which have no heading; without them
    // the remaining headings would slip to the left.
    m_grid->Add(0, 0);
    m_grid->Add(0, 0);
    header("HOT/ACTIVE");
    header("HOT/ACTION");
    header("HOT/DELETEFOLDER");
}

// Removes rows from the end until count are left, along with their colours, selection entries and
// anchor. With three rows and a count of 1 the loop takes row 2, then row 1, and leaves row 0.
void wxHotScrl::TrimRows(int count)
{
    // The loop compares the count unsigned: a negative one would become a huge number and no row
    // would be removed.
    count = std::max(count, 0);
    for (std::size_t r = m_rows.size(); r-- > static_cast<std::size_t>(count);)
    {
        const std::size_t first = CellsPerRow * (r + 1);
        // Going backwards keeps the lower item indices valid while items disappear. Row 2 occupies
        // items 18 to 23 and loses 23 first.
        for (int c = CellsPerRow - 1; c >= 0; --c)
        {
            wxSizerItem* item = m_grid->GetItem(first + static_cast<std::size_t>(c));
            wxWindow* cell = item ? item->GetWindow() : nullptr;
            m_grid->Remove(static_cast<int>(first) + c);
            if (cell)
            {
                // The tip's cell is about to be destroyed, and SetCellTip would otherwise go on
                // comparing against a dangling pointer.
                if (cell == m_tipCell)
                {
                    m_tipCell = nullptr;
                    m_tipShown = false;
                    m_tipRow = -1;
                }
                // Removing an item from a sizer leaves its window alive, so the window has to be
                // destroyed separately.
                cell->Destroy();
            }
        }
        m_rows.pop_back();
        m_cellColours.pop_back();
    }
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [count](int row) { return row >= count; }),
                      m_selection.end());
    if (m_anchor >= count)
        m_anchor = -1;
    Layout();
    FitInside();
}

void wxHotScrl::Clear(bool resetSelection)
{
    // TrimRows(0) drops all selected indices and the anchor, so both are copied before it runs.
    const std::vector<int> selection = m_selection;
    const int anchor = m_anchor;
    TrimRows(0);
    m_tipRow = -1;
    m_tipShown = false;
    if (resetSelection)
    {
        m_selection.clear();
        m_anchor = -1;
        Refresh();
    }
    else
    {
        // The palette decides what survives a rebuild.
        m_selection = selection;
        m_anchor = anchor;
    }
}

// Brings an existing row up to date in place, touching only cells whose content differs. No layout
// is run here, so a changed minimum size takes effect at the next one. A row out of range is
// ignored.
void wxHotScrl::UpdateRow(int row, const wxString& path, bool active, bool ready, bool hasAction,
                          bool needsDataFile, bool needsXml)
{
    if (row < 0 || row >= GetRowCount())
        return;
    const HotRow& cells = m_rows[static_cast<std::size_t>(row)];
    const auto setText = [this](wxStaticText* cell, const wxString& text) {
        if (cell->GetLabel() == text)
            return;
        cell->SetLabel(text);
        // The labels do not size themselves: the list lays them out anew.
        cell->SetMinSize(TextCellSize(text));
        cell->InvalidateBestSize();
    };
    setText(cells.path, ShownPath(path));
    setText(cells.dataFile, needsDataFile ? GetTextForKey("HOT/DATAFILEREQUIRED") : wxString());
    setText(cells.xml, needsXml ? GetTextForKey("HOT/XMLFILEREQUIRED") : wxString());
    SetRowReady(row, ready);
    // A data-file tip shown for the row's old record no longer applies.
    if (m_tipCell == cells.dataFile && !needsDataFile)
        SetCellTip(cells.dataFile, false);
    if (cells.active->GetValue() != active)
        cells.active->SetValue(active);
    if (cells.action->GetValue() != hasAction)
        cells.action->SetValue(hasAction);
}

// The text is measured in the list's font, which MakeTextCell also gives to the cells. With a pad
// of 4, a text 60 pixels wide yields a width of 64, and an empty text yields the pad alone.
wxSize wxHotScrl::TextCellSize(const wxString& text) const
{
    int width = 0;
    int height = 0;
    if (!text.empty())
        GetTextExtent(text, &width, &height);
    return wxSize(width + m_textCellPad, m_textCellHeight);
}

wxStaticText* wxHotScrl::MakeTextCell(int id, const wxString& text, const wxColour& foreground,
                                      const wxColour& background)
{
    wxVisualAttributes look;
    look.font = GetFont();
    look.colFg = foreground;
    look.colBg = background;
    // The first label is measured by the toolkit; every other one by its
    // text alone, which costs a fraction of the toolkit's measuring.
    const bool measured = m_textCellHeight > 0 && look.font == m_textCellFont;
    auto* cell = new wxVStaticText(this, id, text, look, measured ? TextCellSize(text) : wxDefaultSize,
                                   wxST_NO_AUTORESIZE);
    if (!measured)
    {
        const wxSize best = cell->GetBestSize();
        m_textCellFont = look.font;
        // A height above zero also marks the measurements as taken; together with the remembered
        // font it decides whether the next label can skip the toolkit's measuring.
        m_textCellHeight = best.y;
        m_textCellPad = std::max(0, best.x - TextCellSize(text).x);
        cell->SetMinSize(best);
    }
    m_grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT | wxALL, m_cellBorder);
    return cell;
}

void wxHotScrl::ConnectCell(wxWindow* cell, bool textCell)
{
    // Functors, not the list's member functions: each member-function
    // binding is recorded with the list, and looking through that record
    // for every new one made the list's building grow with the square of
    // its rows. The cells are the list's children and go before it.
    cell->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { OnCellRightDown(event); });
    if (textCell)
        cell->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnCellLeftDown(event); });
}

// Appends one row of cells without laying it out; an empty path adds nothing. The cells go into
// the grid in the order path, data file, XML, active, action, delete, matching the header. Each
// cell's id is its column's base plus the row index, and the handlers work the row back out of
// that id.
void wxHotScrl::AddRow(const wxString& path, bool active, bool ready, bool hasAction,
                       bool needsDataFile, bool needsXml)
{
    if (path.empty())
        return;
    const int i = GetRowCount();
    HotRow row;
    // Even rows' cells are made with the row's colour: set afterwards, each
    // colour would restyle every cell once more.
    const wxColour background = i % 2 == 0 ? EvenRowColour : wxColour();
    row.path = MakeTextCell(PathBase + i, ShownPath(path), ready ? *wxBLACK : wxColour(255, 0, 0),
                            background);
    row.dataFile = MakeTextCell(DataFileBase + i,
                                needsDataFile ? GetTextForKey("HOT/DATAFILEREQUIRED") : wxString(),
                                wxColour(), background);
    row.xml = MakeTextCell(XmlBase + i, needsXml ? GetTextForKey("HOT/XMLFILEREQUIRED") : wxString(),
                           wxColour(), background);
    const auto box = [&](int id, bool checked) {
        // A box without any label: GTK hides the empty label and then warns
        // about its allocation every time the list scrolls.
        // Every box is alike: the size the first one measured is given to
        // the others, which spares the toolkit measuring each anew.
        auto* cell = new wxVCheckBox(this, id, " ", wxDefaultPosition, m_boxSize, 0, true);
        if (!m_boxSize.IsFullySpecified())
            m_boxSize = cell->GetBestSize();
        // Hundreds of boxes change their look together whenever the palette
        // is shown or disabled: the theme's own tick would be parsed anew
        // for each of them every time.
        UseIconThemeTick(cell);
        cell->SetValue(checked);
        m_grid->Add(cell, 0, wxALIGN_CENTER | wxALL, m_cellBorder);
        return cell;
    };
    row.active = box(ActiveBase + i, active);
    row.action = box(ActionBase + i, hasAction);
    // The pictures are read once for the list: reading them for each of
    // hundreds of rows costs more than the button itself.
    if (!m_deletePicture.IsOk())
    {
        m_deletePicture = wxRBitmap(wxS("IDB_DELETE"));
        m_deletedPicture = wxRBitmap(wxS("IDB_DELETED"));
    }
    auto* remove = new wxVBitmapButton(this, DeleteBase + i, m_deletePicture, wxDefaultPosition,
                                       m_buttonSize, wxBORDER_NONE, true, true);
    if (!m_buttonSize.IsFullySpecified())
        m_buttonSize = remove->GetBestSize();
    remove->SetBitmapPressed(m_deletedPicture);
    m_grid->Add(remove, 0, wxALIGN_CENTER | wxALL, m_cellBorder);
    row.remove = remove;
    for (wxWindow* text : {static_cast<wxWindow*>(row.path), static_cast<wxWindow*>(row.dataFile),
                           static_cast<wxWindow*>(row.xml)})
        ConnectCell(text, true);
    ConnectCell(row.active, false);
    ConnectCell(row.action, false);
    ConnectCell(row.remove, false);
    row.action->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnActionClick(event); });
    for (wxWindow* noted : {static_cast<wxWindow*>(row.dataFile), static_cast<wxWindow*>(row.xml)})
        noted->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnCellMotion(event); });

    // Decided once, on the first row: which kind of cell is the tallest. Cells are centred
    // vertically, so only the tallest spans its line, and row positions are read from it. On a tie
    // the earlier kind stays: with a path of 17, a box of 21 and a button of 21, the box is taken.
    if (m_heightCellKind == 0)
    {
        m_heightCellKind = 1;
        int tallest = row.path->GetBestSize().y;
        if (row.active->GetBestSize().y > tallest)
        {
            m_heightCellKind = 2;
            tallest = row.active->GetBestSize().y;
        }
        if (row.remove->GetBestSize().y > tallest)
            m_heightCellKind = 3;
    }
    row.heightCell = m_heightCellKind == 2   ? static_cast<wxWindow*>(row.active)
                     : m_heightCellKind == 3 ? row.remove
                                             : static_cast<wxWindow*>(row.path);
    if (i % 2 == 0)
        for (wxWindow* cell : {static_cast<wxWindow*>(row.active), static_cast<wxWindow*>(row.action)})
            cell->SetBackgroundColour(EvenRowColour);
    m_rows.push_back(row);
    // Kept in step with m_rows, entry for entry. An invalid colour means the cells were given
    // none, and UpdateCellBackgrounds reads it as the list's own background.
    m_cellColours.push_back(i % 2 == 0 ? EvenRowColour : wxColour());
}

// To be run after rows are added, since cells have no useful positions before the layout. Height
// cells at 28 and 53 give a pitch of 25; with fewer than two rows there is no distance to measure
// and a fixed scaled value serves.
void wxHotScrl::FinishRows()
{
    Layout();
    FitInside();
    if (m_rows.size() >= 2)
        m_rowPitch = m_rows[1].heightCell->GetPosition().y - m_rows[0].heightCell->GetPosition().y;
    else
        m_rowPitch = GetHiDpiScaled(10);
}

void wxHotScrl::SetRowReady(int row, bool ready)
{
    if (row < 0 || row >= GetRowCount())
        return;
    wxStaticText* cell = m_rows[static_cast<std::size_t>(row)].path;
    const wxColour wanted = ready ? *wxBLACK : wxColour(255, 0, 0);
    // Setting a colour restyles the cell, so an unchanged state ends here.
    if (cell->GetForegroundColour() == wanted)
        return;
    cell->SetForegroundColour(wanted);
    cell->Refresh();
}

void wxHotScrl::SelectAll()
{
    m_selection.clear();
    for (int r = 0; r < GetRowCount(); ++r)
        m_selection.push_back(r);
    Refresh();
}

void wxHotScrl::DeselectAll()
{
    m_selection.clear();
    m_anchor = -1;
    Refresh();
}

bool wxHotScrl::IsSelected(int row) const
{
    return std::find(m_selection.begin(), m_selection.end(), row) != m_selection.end();
}

// The row's band across the client width, without the cell border above and below. It follows the
// scrolling, as it is read from the cell's present position. The row must exist; nothing is
// checked here.
wxRect wxHotScrl::RowRect(int row) const
{
    const wxWindow* cell = m_rows[static_cast<std::size_t>(row)].heightCell;
    return wxRect(0, cell->GetPosition().y, GetClientSize().x, cell->GetSize().y);
}

// Returns the row counted from 1, or -1 when no row is hit, so callers subtract 1 for an index.
// Only the height matters, not x. The action box sets the range with a small margin: a box at y 40
// that is 20 high catches 37 to 62.
int wxHotScrl::RowAtPoint(const wxPoint& point) const
{
    for (int n = 1; n <= GetRowCount(); ++n)
    {
        const wxWindow* action = m_rows[static_cast<std::size_t>(n - 1)].action;
        const int y = action->GetPosition().y;
        const int h = action->GetSize().y;
        if (y - 3 <= point.y && point.y <= y + h + 2)
            return n;
    }
    return -1;
}

// Applies a left click to the selection. A click beside the rows changes nothing but still disarms
// dragging.
void wxHotScrl::ClickRow(const wxPoint& point, bool shift, bool ctrl)
{
    m_armed = false;
    const int n = RowAtPoint(point);
    if (n < 1)
        return;
    const int r = n - 1;
    if (shift)
    {
        if (m_anchor == -1)
            m_anchor = r;
        else
        {
            // Shift adds the span to what is selected already and moves the anchor to its end:
            // with the anchor at 2, a click on row 5 adds the rows 2 to 5 not yet selected, and
            // the next span starts from 5.
            for (int i = std::min(m_anchor, r); i <= std::max(m_anchor, r); ++i)
                if (!IsSelected(i))
                    m_selection.push_back(i);
            m_anchor = r;
        }
    }
    else if (ctrl)
    {
        const auto found = std::find(m_selection.begin(), m_selection.end(), r);
        if (found != m_selection.end())
        {
            // Ctrl on a selected row takes it out; the anchor is given up only when it was that
            // very row.
            m_selection.erase(found);
            if (m_anchor == r)
                m_anchor = -1;
        }
        else
        {
            m_anchor = r;
            m_selection.push_back(r);
        }
    }
    else
    {
        // Only a plain click arms a drag, so moving the mouse after a shift or ctrl click does not
        // carry a folder off.
        m_armed = true;
        m_selection.assign(1, r);
        m_anchor = r;
    }
    Refresh();
}

wxColour wxHotScrl::RowColour(int row) const
{
    // The order of the tests is the precedence: the anchor's colour wins over the selection's, and
    // that over the stripes.
    if (row == m_anchor)
        return AnchorColour;
    if (IsSelected(row))
        return SelectedColour;
    return row % 2 == 0 ? EvenRowColour : GetBackgroundColour();
}

void wxHotScrl::UpdateCellBackgrounds()
{
    // The colour each row's cells were given is kept here: asking a cell
    // that has none of its own for its colour makes the toolkit work it out
    // from a widget's style, which for hundreds of rows held up every paint.
    for (int r = 0; r < GetRowCount(); ++r)
    {
        const std::size_t i = static_cast<std::size_t>(r);
        const wxColour wanted = RowColour(r);
        const wxColour shown = m_cellColours[i].IsOk() ? m_cellColours[i] : GetBackgroundColour();
        if (shown == wanted)
            continue;
        const HotRow& row = m_rows[i];
        for (wxWindow* cell : {static_cast<wxWindow*>(row.path), static_cast<wxWindow*>(row.dataFile),
                               static_cast<wxWindow*>(row.xml), static_cast<wxWindow*>(row.active),
                               static_cast<wxWindow*>(row.action)})
        {
            cell->SetBackgroundColour(wanted);
            cell->Refresh();
        }
        m_cellColours[i] = wanted;
    }
}

void wxHotScrl::OnPaint(wxPaintEvent&)
{
    // This paint shows the scrolled state, so a repaint still pending from scrolling is no longer
    // needed.
    m_repaintPending = false;
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const int width = GetClientSize().x;
    const auto band = [&](int row, const wxColour& colour) {
        const wxRect rect = RowRect(row);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour));
        dc.DrawRectangle(0, rect.y - m_cellBorder, width, rect.height + 2 * m_cellBorder);
    };
    // Later bands cover earlier ones: first the stripes, then the anchor and the selection, and
    // the insertion bar on top. Cell positions are client coordinates, so the DC needs no scroll
    // offset.
    for (int r = 0; r < GetRowCount(); r += 2)
        band(r, EvenRowColour);
    UpdateCellBackgrounds();
    // Clear(false) keeps the old anchor and selection while the rows are gone, so both are checked
    // against the row count before RowRect is asked.
    if (m_anchor >= 0 && m_anchor < GetRowCount())
        band(m_anchor, AnchorColour);
    for (int r : m_selection)
        if (r != m_anchor && r < GetRowCount())
            band(r, SelectedColour);
    // The toolkit draws nothing outside the paint pass, so the insertion
    // bar is painted here rather than straight onto the window.
    const wxRect bar = DropMarkRect();
    if (!bar.IsEmpty())
    {
        const wxColour colour = DropMarkColour();
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour));
        dc.DrawRectangle(bar);
    }
}

// Gives the slot for a drop at this height: i means before row i, DropAfterLast behind the last,
// -1 nowhere. Each row's upper half, with the space above it, counts as before it. With rows 20
// high at y 10 and 35, heights 0 to 18 give slot 0, 19 to 43 slot 1, 44 to 63 DropAfterLast, and
// 64 onwards -1.
int wxHotScrl::DropSlotAt(int y) const
{
    if (m_rows.empty())
        return -1;
    int t = 0;
    int h = 0;
    for (int i = 0; i < GetRowCount(); ++i)
    {
        const wxWindow* cell = m_rows[static_cast<std::size_t>(i)].heightCell;
        h = cell->GetSize().y;
        t = cell->GetPosition().y - h / 2;
        if (i == 0 && t > y)
            return -1;
        if (t + h - 1 > y)
            return i;
    }
    if (h > 0 && y < t + 2 * h - 1)
        return DropAfterLast;
    return -1;
}

// Near the upper or lower edge the list scrolls instead of offering a slot, but only while there
// is more to see that way. With a margin of 13 and a client height of 200, the edges are y 0 to 12
// and 188 onwards.
wxDragResult wxHotScrl::DragOver(int x, int y)
{
    const int margin = GetHiDpiScaled(13);
    const int clientHeight = GetClientSize().y;
    const int viewTop = GetViewStart().y;
    if (y < margin && viewTop > 0)
        m_autoScroll = 1;
    else if (y > clientHeight - margin && viewTop + clientHeight < GetVirtualSize().y)
        m_autoScroll = 2;
    else
        m_autoScroll = 0;
    if (m_autoScroll != 0)
    {
        if (!m_timer->IsRunning())
            m_timer->Start(AutoScrollMs, wxTIMER_CONTINUOUS);
        // The insertion mark stays as it was during auto-scroll. The first move outside the edge
        // zones stops the timer and places the mark again.
        return wxDragMove;
    }
    m_timer->Stop();
    const int slot = DropSlotAt(y);
    ShowDropMark(slot);
    return slot == -1 ? wxDragNone : wxDragCopy;
}

void wxHotScrl::ShowDropMark(int slot)
{
    // Drag-over arrives over and over while the pointer moves; without this test each call would
    // repaint the whole list.
    if (slot == m_dropMark)
        return;
    m_dropMark = slot;
    Refresh();
    // Paints at once instead of waiting for the event loop, so that the bar keeps up with the
    // pointer during the drag.
    Update();
}

// The bar fills the gap between two rows, which is one cell border from each side. With a border
// of 2, a row at y 35 gets its bar at 31 to 34. Without a valid slot the rectangle is empty and
// OnPaint draws nothing.
wxRect wxHotScrl::DropMarkRect() const
{
    const bool rowSlot = m_dropMark >= 0 && m_dropMark < GetRowCount();
    if (!rowSlot && !(m_dropMark == DropAfterLast && !m_rows.empty()))
        return wxRect();
    int y = 0;
    if (rowSlot)
        y = RowRect(m_dropMark).y;
    else
    {
        const wxRect last = RowRect(GetRowCount() - 1);
        y = last.y + last.height + 2 * m_cellBorder;
    }
    const int height = 2 * m_cellBorder;
    return wxRect(0, y - height, std::max(GetVirtualSize().x, GetClientSize().x), height);
}

// The bar is paler where a drop would leave the order unchanged. With the anchor at row 2 those
// are slots 2 and 3, before itself and before its successor; for the last row it is also the place
// after the last.
wxColour wxHotScrl::DropMarkColour() const
{
    const wxColour colour = GetDisplayColours().GetDrawEntry(12).lineColour;
    const bool changesNothing = m_dropMark == m_anchor || m_dropMark == m_anchor + 1 ||
                                (m_dropMark == DropAfterLast && m_anchor == GetRowCount() - 1);
    return changesNothing ? colour.ChangeLightness(170) : colour;
}

void wxHotScrl::DropFolder(const wxString& text, const wxPoint& point)
{
    m_dropMark = -1;
    // Set even when the text is refused below: it keeps OnMouse from starting another drag until a
    // mouse event arrives with the button up or the list unarmed.
    m_dropDone = true;
    Refresh();
    const std::string digits = text.utf8_string();
    // Any text may be dropped here, not just the list's own. strtol would accept leading spaces
    // and a sign, so the first character must be a digit.
    if (digits.empty() || !(digits[0] >= '0' && digits[0] <= '9'))
        return;
    errno = 0;
    char* end = nullptr;
    const long index = std::strtol(digits.c_str(), &end, 10);
    // Refuses numbers too large for long, trailing characters as in "3x", and an index the owner
    // has no folder for.
    if (errno != 0 || *end != '\0' || index < 0 || index >= m_owner.FolderCount())
        return;
    const int slot = DropSlotAt(point.y);
    if (slot == -1)
        return;
    m_anchor = m_owner.MoveFolder(static_cast<int>(index), slot);
}

// Runs a whole drag of the anchor row and returns when it has ended. m_dragging is set for that
// time because AutoScrollTick scrolls only while it holds.
void wxHotScrl::StartDrag()
{
    m_dropMark = -1;
    m_dragging = true;
    if (runDrag)
        runDrag(wxString::Format("%i", m_anchor));
    m_dragging = false;
    m_armed = false;
    Refresh();
    // A drag that ended in an edge zone leaves the auto-scroll timer running.
    m_timer->Stop();
}

// A plain click arms, and a later motion with the button still down starts the drag. Any other
// event without the button, or while unarmed, resets the state for the next drag.
void wxHotScrl::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown())
        ClickRow(event.GetPosition(), event.ShiftDown(), event.ControlDown());
    else if (!event.LeftIsDown() || !m_armed)
    {
        m_armed = false;
        m_dropDone = false;
        m_dragging = false;
    }
    else if (event.Dragging() && m_anchor != -1 && !m_dragging && !m_dropDone)
        StartDrag();
    event.Skip();
}

void wxHotScrl::OnCellLeftDown(wxMouseEvent& event)
{
    const wxWindow* cell = static_cast<wxWindow*>(event.GetEventObject());
    // The event's position is relative to the cell; adding the cell's own position gives the list
    // coordinates ClickRow expects.
    ClickRow(cell->GetPosition() + event.GetPosition(), event.ShiftDown(), event.ControlDown());
    event.Skip();
}

// A right click on a selected row keeps the whole selection, so that the menu can act on several
// rows; on another row it selects that one alone. Row -1 opens the menu for no row and leaves the
// selection as it is.
void wxHotScrl::RightClickRow(int row, const wxPoint& point)
{
    if (row >= 0)
    {
        if (!IsSelected(row))
            m_selection.clear();
        m_anchor = row;
        if (!IsSelected(row))
            m_selection.push_back(row);
        Refresh();
    }
    if (showContextMenu)
        showContextMenu(row, point);
    else
        ShowContextMenu(row, point);
}

// Asks for a folder's data through an event that climbs the parent windows. It is handled before
// ProcessWindowEvent returns, so the handler can fill the caller's object through the pointer but
// must not keep it. If nobody answers, data holds only its defaults and the row.
void wxHotScrl::AskFolderData(int row, HotFolderData& data)
{
    data = HotFolderData();
    data.listIndex = row;
    wxCommandEvent event(EVT_HOTFOLDER_DATA, wxID_ANY);
    event.SetEventObject(this);
    event.SetClientObject(&data);
    ProcessWindowEvent(event);
    event.SetClientObject(nullptr);
}

void wxHotScrl::OnActionClick(wxCommandEvent& event)
{
    // The box opens the menu of output actions; what it shows afterwards is
    // the folder's action, whatever the click toggled.
    const int row = event.GetId() - ActionBase;
    if (row < 0 || row >= GetRowCount())
        return;
    wxCheckBox* box = m_rows[static_cast<std::size_t>(row)].action;
    RightClickRow(row, box->GetPosition());
    HotFolderData data;
    AskFolderData(row, data);
    // The menu may have removed or rebuilt rows, so the row is checked again and the box looked up
    // anew; the earlier pointer may be gone.
    if (row < GetRowCount())
        m_rows[static_cast<std::size_t>(row)].action->SetValue(data.outputAction != 0);
}

void wxHotScrl::RightClickAt(const wxPoint& point)
{
    const int n = RowAtPoint(point);
    RightClickRow(n <= 0 ? -1 : n - 1, point);
}

void wxHotScrl::OnRightDown(wxMouseEvent& event)
{
    RightClickAt(event.GetPosition());
}

void wxHotScrl::OnCellRightDown(wxMouseEvent& event)
{
    const wxWindow* cell = static_cast<wxWindow*>(event.GetEventObject());
    // Every cell id lies 0 to 499 above its column's base.
    const int row = (cell->GetId() - ActiveBase) % 500;
    RightClickRow(row, cell->GetPosition() + event.GetPosition());
}

// The clamp does more than guard the start: Scroll takes -1 as "leave this axis alone". From y 24
// a step of -25 would give exactly -1 and not move, whereas 0 goes to the top.
void wxHotScrl::ScrollViewBy(int dx, int dy)
{
    const wxPoint start = GetViewStart();
    Scroll(std::max(0, start.x + dx), std::max(0, start.y + dy));
    m_repaintPending = true;
}

// Reads the pointer from the screen, as a timer event carries no position, and works out the
// direction afresh. With the list at screen y 100, 200 high, and a pitch of 25, it scrolls up at
// 100 to 124 and down at 274 to 303, a few pixels past the lower edge.
void wxHotScrl::AutoScrollTick()
{
    if (!m_dragging || GetRowCount() <= 1)
        return;
    const wxPoint pointer = pointerPosition ? pointerPosition() : wxGetMousePosition();
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    const wxSize client = GetClientSize();
    if (pointer.x < origin.x || pointer.x >= origin.x + client.x)
        return;
    const int bottom = origin.y + client.y;
    if (pointer.y >= origin.y && pointer.y < origin.y + m_rowPitch)
    {
        if (GetViewStart().y > 0)
            ScrollViewBy(0, -m_rowPitch);
    }
    else
    {
        const int zoneTop = bottom - (m_rowPitch + 1);
        if (pointer.y >= zoneTop && pointer.y < zoneTop + m_rowPitch + 5)
            ScrollViewBy(0, m_rowPitch);
    }
}

void wxHotScrl::OnTimer(wxTimerEvent&)
{
    AutoScrollTick();
}

void wxHotScrl::ScrollLines(int orientation, int direction, bool leftButtonDown)
{
    // A full row while the left button is down, otherwise a third of one. A pitch of 25 gives 25
    // or, by integer division, 8; the direction supplies the sign.
    const int step = m_rowPitch / (leftButtonDown ? 1 : m_wheelLines) * direction;
    if (orientation == wxHORIZONTAL)
        ScrollViewBy(step, 0);
    else
        ScrollViewBy(0, step);
}

void wxHotScrl::OnScrollLine(wxScrollWinEvent& event)
{
    ScrollLines(event.GetOrientation(), event.GetEventType() == wxEVT_SCROLLWIN_LINEUP ? -1 : 1,
                wxGetMouseState().LeftIsDown());
}

void wxHotScrl::OnScroll(wxScrollWinEvent& event)
{
    m_repaintPending = true;
    event.Skip();
}

// Update-UI events come in idle time, so several scroll steps in a row end in one full repaint.
void wxHotScrl::OnUpdateUI(wxUpdateUIEvent&)
{
    if (m_repaintPending)
    {
        m_repaintPending = false;
        Refresh();
    }
}

// Scrolls the list if the pointer is inside the palette, the list's grandparent; false leaves the
// event to the caller. A zero wheel delta is refused because it is divided by below.
bool wxHotScrl::HandleWheel(const wxMouseEvent& event)
{
    const wxWindow* palette = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!palette || event.GetWheelDelta() == 0)
        return false;
    const wxPoint pointer = ClientToScreen(event.GetPosition());
    if (!palette->GetScreenRect().Contains(pointer))
        return false;
    // The wheel turned away from the user (positive) moves the view up.
    const int step = -m_rowPitch * event.GetWheelRotation() / event.GetWheelDelta();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        ScrollViewBy(-step, 0);
    else
        ScrollViewBy(0, step);
    return true;
}

// A wheel turn the list does not take goes to the palette's canvas, with its position converted
// through screen coordinates. Without a wxFrPanel as grandparent the event is passed on normally.
void wxHotScrl::OnWheel(wxMouseEvent& event)
{
    if (HandleWheel(event))
        return;
    wxWindow* parent = GetParent();
    auto* palette = dynamic_cast<wxFrPanel*>(parent ? parent->GetParent() : nullptr);
    if (!palette)
    {
        event.Skip();
        return;
    }
    wxMouseEvent forwarded(event);
    forwarded.SetPosition(palette->ScreenToClient(ClientToScreen(event.GetPosition())));
    palette->ForwardWheelToCanvas(forwarded);
}

// Bound only to the two note cells. Ids from XmlBase up to DataFileBase are XML cells, and from
// DataFileBase data-file cells, so the order of the bases matters. A data-file tip also needs the
// owner's value for that row to be 1, asked only after checking that the owner has such a folder.
void wxHotScrl::OnCellMotion(wxMouseEvent& event)
{
    event.Skip();
    wxWindow* cell = static_cast<wxWindow*>(event.GetEventObject());
    const int n = RowAtPoint(cell->GetPosition() + event.GetPosition());
    if (n < 1)
        return;
    const int id = cell->GetId();
    const bool applies =
        (n - 1 < m_owner.FolderCount() && m_owner.VariableDataOf(n - 1) == 1 && id >= DataFileBase) ||
        (id >= XmlBase && id < DataFileBase);
    if (applies)
        m_tipRow = n - 1;
    SetCellTip(cell, applies);
}

void wxHotScrl::SetCellTip(wxWindow* cell, bool applies)
{
    // Motion events come in streams; the tip is touched only when the cell or its state changes.
    if (applies == m_tipShown && cell == m_tipCell)
        return;
    m_tipShown = applies;
    if (applies)
    {
        cell->SetToolTip(GetTextForKey(cell->GetId() < DataFileBase ? "HOT/XMLFILEREQUIREDTIP"
                                                                     : "HOT/DATAFILEREQUIREDTIP"));
        m_tipCell = cell;
    }
    else
    {
        cell->UnsetToolTip();
        m_tipRow = -1;
        m_tipCell = nullptr;
    }
}

// The base class owns the text data object, which OnData later reads through GetDataObject.
HotTarget::HotTarget(wxHotScrl& list) : wxDropTarget(new wxTextDataObject), m_list(list) {}

wxDragResult HotTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult HotTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    return m_list.DragOver(x, y);
}

wxDragResult HotTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // GetData copies the dropped content into the data object, so it has to succeed before the
    // text is read.
    if (!GetData())
        return wxDragNone;
    const auto* text = static_cast<wxTextDataObject*>(GetDataObject());
    m_list.DropFolder(text->GetText(), wxPoint(x, y));
    return def;
}
