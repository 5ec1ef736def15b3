// A page taken out of a canvas position by dragging it, and the page-number
// editor the canvas opens over a position: the canvas's ends of the page
// record and of the editor that PageDrag.h defines.
#include "wxPlocha.h"

#include "CanvasTools.h"
#include "PageDrag.h"
#include "WindowRegistry.h"

#include <wx/icon.h>

namespace
{
// What the drop source shows for a result: an icon on the toolkits whose
// drags draw one beside the pointer, a cursor elsewhere.
#if defined(__WXGTK__)
wxIcon DragPicture(wxDragResult kind)
{
    wxIcon icon;
    const wxBitmap picture = PageDragPicture(kind);
    if (picture.IsOk())
        icon.CopyFromBitmap(picture);
    return icon;
}
#else
const wxCursor& DragPicture(wxDragResult kind)
{
    return CanvasCursor(PageDragPictureName(kind));
}
#endif

wxDragResult RunDropSource(wxPlocha& canvas, wxStranaObject& page)
{
    wxDropSource source(page, &canvas, DragPicture(wxDragCopy), DragPicture(wxDragMove),
                        DragPicture(wxDragNone));
    // Moving is allowed: a page dropped on another position swaps the two.
    return source.DoDragDrop(wxDrag_AllowMove);
}
} // namespace

void wxPlocha::StartPageDrag(int group, int page)
{
    wxStranaObject data(this);
    const wxStranaObject::Record record = wxStranaObject::MakeRecord(page, group, true);
    data.SetData(record.size(), record.data());
    // The drop onto another position of this canvas reads where the page
    // came from while the drag runs; afterwards no drag comes from here.
    SetPageDragSource(m_hitPosition, m_pressSide);
    if (m_pageDragRunner)
        m_pageDragRunner(*this, data);
    else
        RunDropSource(*this, data);
    SetPageDragSource(-1, false);
}

bool wxPlocha::OpenPageEditor(const wxPoint& centre, int group, int number, int position, bool back)
{
    // One editor at a time: a new one ends the last (which hands its text
    // over) before it takes the editor's window id.
    CloseLabelEditor();
    m_labelEditor = new wxStranaVstup(this, 0, centre, group, number, position, back);
    return true;
}

wxWindow* wxPlocha::GetPageEditor() const
{
    // The editor removes itself once it has handed its text over; only the
    // one still registered is open.
    if (!m_labelEditor || LookupWindow(LabelEditorId) != m_labelEditor)
        return nullptr;
    return m_labelEditor;
}
