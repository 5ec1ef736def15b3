/*
 * Packs a dragged page into a fixed byte record and unpacks it again, and receives the drops for
 * the canvas and for page strip windows. Both targets own a PageDragData and work the same way on
 * a drop: clear the old page, fetch with GetData, then ask which format arrived and hand the page
 * or the file names to their window. The strip target also keeps a guard across the calls of one
 * drag, which OnDragOver fills and OnLeave or OnData resets.
 */
#include "PageDrag.h"

#include "DisplayScale.h"
#include "TextTable.h"
#include "wxPlocha.h"

#include <cstring>

#include <wx/cursor.h>

namespace
{
// Shifting instead of copying memory fixes the byte order on every machine: 258 is written as 2,
// 1, 0, 0, and -1 as four bytes of 255.
void PutInt32(unsigned char* out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

int32_t GetInt32(const unsigned char* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void Raise(wxWindow* window)
{
    if (window)
        window->Raise();
}
} // namespace

// ---- the page record ----

wxDataFormat wxStranaObject::Format()
{
    static const wxDataFormat format(wxS("wxStrana"));
    return format;
}

wxStranaObject::Record wxStranaObject::MakeRecord(int32_t page, int32_t group, bool fromCanvas)
{
    // The empty braces zero the whole array, which is what keeps bytes 9 to 11 at zero.
    Record record{};
    PutInt32(record.data(), page);
    PutInt32(record.data() + 4, group);
    record[8] = fromCanvas ? 1 : 0;
    return record;
}

wxStranaObject::wxStranaObject(wxWindow* source, const wxDataFormat& format)
    : wxDataObjectSimple(format), m_sourceWindow(source)
{
}

bool wxStranaObject::GetDataHere(void* buf) const
{
    // Writes a full RecordSize bytes, the size GetDataSize reports, so the buffer must hold that
    // many.
    const Record record = MakeRecord(m_page, m_group, m_source == 1);
    std::memcpy(buf, record.data(), record.size());
    return true;
}

bool wxStranaObject::SetData(size_t len, const void* buf)
{
    // Checked before any member is written. Nine bytes cover the two numbers and the source byte,
    // so the trailing zeros may be missing.
    if (!buf || len < MinimumRecord)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(buf);
    m_page = GetInt32(bytes);
    m_group = GetInt32(bytes + 4);
    m_source = bytes[8];
    return true;
}

void wxStranaObject::Clear()
{
    m_page = -1;
    m_group = -1;
    m_source = 0;
}

PageDragData::PageDragData(wxWindow* source)
    : m_page(new wxStranaObject(source)), m_files(new wxFileDataObject)
{
    Add(m_page, true);
    Add(m_files);
}

// ---- the canvas's drop target ----

wxPlochaTarget::wxPlochaTarget(wxPlocha* canvas)
    : m_canvas(canvas), m_data(new PageDragData(canvas))
{
    // The base class takes ownership here; m_data stays as a typed pointer to the same object and
    // must not be deleted.
    SetDataObject(m_data);
}

wxDragResult wxPlochaTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult /*suggested*/)
{
    // The toolkit hands the dragged data over only at the drop: while
    // dragging, a file drag counts as one that may hold a job file, and the
    // drop decides by the names.
    const wxDragResult result = m_canvas->OnDragOverFeedback(x, y, wxArrayString(), IsFileDrag());
    Raise(m_canvas->GetParent());
    return result;
}

bool wxPlochaTarget::IsFileDrag()
{
#ifdef __WXGTK__
    // The offered formats are known while dragging, the data is not.
    const GdkAtom offered = GTKGetMatchingPair(true);
    return offered && wxDataFormat(offered) == wxDataFormat(wxDF_FILENAME);
#else
    return false;
#endif
}

void wxPlochaTarget::OnLeave()
{
    m_canvas->ClearDragHighlightAndRefresh();
}

wxDragResult wxPlochaTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested)
{
    // A fetch fills just the part whose format arrived, so a page left from an earlier drop would
    // otherwise still be there.
    m_data->GetPageData().Clear();
    if (!GetData())
        return wxDragNone;
    if (m_data->ReceivedPage())
        m_canvas->OnDropPage(x, y, m_data->GetPageData());
    else if (m_data->ReceivedFiles())
        m_canvas->OnDropFiles(x, y, m_data->GetFileData().GetFilenames());
    else
        return wxDragNone;
    return suggested;
}

// ---- a page strip window's drop target ----

wxStranaTarget::wxStranaTarget(wxWindow* window)
    : m_window(window), m_data(new PageDragData(window))
{
    SetDataObject(m_data);
}

void wxStranaTarget::ResetGuard()
{
    // Runs when the drag leaves as well as at the drop, so a drag that comes back in gets a new
    // start point.
    m_firstOver = true;
    m_moved = false;
    m_startPoint = wxPoint(0, 0);
}

wxDragResult wxStranaTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult /*suggested*/)
{
    const wxPoint point(x, y);
    if (m_firstOver)
    {
        m_startPoint = point;
        m_firstOver = false;
    }
    // Stays set once the pointer has left the start point, even if it returns there. OnData
    // compares the points themselves, so a return to the start still counts as no move.
    if (point != m_startPoint)
        m_moved = true;
    wxDragResult result = wxDragNone;
    if (auto* window = dynamic_cast<PageDropWindow*>(m_window))
        result = window->PageDragOver(point, m_moved);
    if (wxWindow* parent = m_window->GetParent())
        Raise(parent->GetParent());
    return result;
}

void wxStranaTarget::OnLeave()
{
    ResetGuard();
    m_window->Refresh(true);
}

wxDragResult wxStranaTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested)
{
    const wxPoint point(x, y);
    // Both values are copied out before ResetGuard wipes them; without a preceding OnDragOver the
    // start point means nothing, hence sawDrag.
    const wxPoint start = m_startPoint;
    const bool sawDrag = !m_firstOver;
    ResetGuard();
    m_data->GetPageData().Clear();
    if (!GetData())
        return wxDragNone;
    auto* window = dynamic_cast<PageDropWindow*>(m_window);
    if (!window)
        return wxDragNone;
    if (m_data->ReceivedPage())
    {
        // A page let go where its drag began stays where it was.
        if (sawDrag && point == start)
            return wxDragNone;
        window->DropPage(point, m_data->GetPageData());
    }
    else if (m_data->ReceivedFiles())
        window->DropFiles(point, m_data->GetFileData().GetFilenames());
    else
        return wxDragNone;
    return suggested;
}

// ---- the page-number editor ----

wxString wxStranaVstup::FormatNumber(int group, int number)
{
    if (number <= 0)
        return wxString();
    wxString text;
    if (group >= 0)
        text << wxUniChar('A' + group);
    text << wxString::Format(wxS("%i"), number);
    return text;
}

wxStranaVstup::wxStranaVstup(wxWindow* parent, int /*reserved*/, const wxPoint& pos, int group,
                             int number, int positionIndex, bool back)
    : wxTextVstup(parent, pos, FormatNumber(group, number), PageEntryKind, positionIndex, back,
                  wxSize(GetHiDpiScaled(20), -1))
{
    const wxString tip = GetTextForKey(wxS("INFO/NUMBERTIP"));
    SetToolTip(tip);
    SetHelpText(tip);
    static const wxCursor arrow(wxCURSOR_ARROW);
    SetCursor(arrow);
    // With the whole number selected, the first key typed replaces it.
    SelectAll();
    SetFocus();
}
