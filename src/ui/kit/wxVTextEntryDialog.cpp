#include "wxVTextEntryDialog.h"

#include "DisplayScale.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/textctrl.h>

namespace
{

std::vector<wxRect> DisplayWorkAreas()
{
    std::vector<wxRect> areas;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
        areas.push_back(wxDisplay(i).GetClientArea());
    return areas;
}

// Where the field lies in the dialog's frame. Screen positions of a
// dialog's children are unknown until it is shown, so the offset is summed
// from the children's positions in their parents, plus the frame's border
// (the window manager's decoration: half the extra width on each side, the
// rest of the extra height on top).
wxPoint FieldOffset(const wxWindow* dialog, const wxWindow* field)
{
    wxPoint offset;
    for (const wxWindow* w = field; w != nullptr && w != dialog; w = w->GetParent())
        offset += w->GetPosition();
    const wxSize border = dialog->GetSize() - dialog->GetClientSize();
    const int side = border.GetWidth() / 2;
    return offset + wxPoint(side, border.GetHeight() - side) + dialog->GetClientAreaOrigin();
}

} // namespace

wxVTextEntryDialog::wxVTextEntryDialog(wxWindow* parent, const wxString& message,
                                       const wxString& caption, const wxString& value,
                                       const wxPoint& anchor)
    : wxTextEntryDialog(parent, message, caption, value)
{
    if (m_textctrl == nullptr)
        return;
    const wxRect dialog(GetPosition(), GetSize());
    const wxRect field(dialog.GetPosition() + FieldOffset(this, m_textctrl), m_textctrl->GetSize());
    const int parentDisplay = parent != nullptr ? wxDisplay::GetFromWindow(parent) : -1;
    Move(PlaceTextEntryDialog(anchor, dialog, field, GetHiDpiScaled(2), DisplayWorkAreas(),
                              parentDisplay));
}

wxPoint PlaceTextEntryDialog(const wxPoint& anchor, const wxRect& dialog, const wxRect& field,
                             int margin, const std::vector<wxRect>& workAreas, int parentDisplay)
{
    int x = anchor.x - (margin + field.x - dialog.x);
    int y = anchor.y - (field.height / 2 + field.y - dialog.y);
    if (workAreas.empty())
        return wxPoint(x, y);

    std::size_t index = 0;
    const auto holding = std::find_if(workAreas.begin(), workAreas.end(),
                                      [&](const wxRect& area) { return area.Contains(x, y); });
    if (holding != workAreas.end())
        index = static_cast<std::size_t>(holding - workAreas.begin());
    else if (parentDisplay >= 0 && static_cast<std::size_t>(parentDisplay) < workAreas.size())
        index = static_cast<std::size_t>(parentDisplay);
    const wxRect& area = workAreas[index];

    if (x + dialog.width > area.GetRight() + 1)
        x = area.GetRight() + 1 - dialog.width;
    if (y + dialog.height > area.GetBottom() + 1)
        y = area.GetBottom() + 1 - dialog.height;
    x = std::max(x, area.x);
    y = std::max(y, area.y);
    return wxPoint(x, y);
}
