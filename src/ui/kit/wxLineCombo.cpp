/*
 * Offers a set of line dash patterns as a read-only list of pictures. One table ties each value to
 * a picture name and its run lengths: RegisterLinePatternPictures turns the runs into drawing
 * callbacks, and the constructor stores the values in the entries, in table order. Painting goes
 * back the other way, from entry to value to picture name to bitmap. The entry sizes stay at -1
 * until SetItemSizes has run.
 */
#include "wxLineCombo.h"

#include "BarcodeOptions.h"
#include "DisplayScale.h"
#include "ResourcePictures.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"

#include <algorithm>
#include <vector>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{

// One pattern: its value, its picture and its run lengths along the line
// (on, off, on, off, ...), repeated from the left edge, at the normal size.
struct LinePattern
{
    int value;
    const char* picture;
    std::vector<int> runs;
};

// In list order.
const LinePattern Patterns[] = {
    {1, "IDC_LINESOLID", {}},
    {2, "IDC_LINEDASH", {6, 3}},
    {4, "IDC_LINEDASHLONGSP", {10, 7}},
    {3, "IDC_LINEDASHLONG", {12, 3}},
    {5, "IDC_LINEDOT", {2, 2}},
    {6, "IDC_LINEDOTLONGSP", {2, 6}},
    {7, "IDC_LINEDASHDOT", {8, 3, 2, 3}},
};

// A two pixel line across the middle of the picture, drawn as whole-pixel
// rectangles so that dots stay dots at both sizes.
void DrawPattern(wxGraphicsContext& gc, double scale, const std::vector<int>& runs)
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.Scale(scale, scale);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxBLACK_BRUSH);
    const int width = wxLineCombo::PictureWidth;
    // Integer arithmetic: a height of 10 gives 10 / 2 - 1 = 4, so the line fills rows 4 and 5.
    const double top = wxLineCombo::PictureHeight / 2 - 1;
    // No runs means a solid line; returning here also keeps the modulo below from dividing by
    // zero.
    if (runs.empty())
    {
        gc.DrawRectangle(0, top, width, 2);
        return;
    }
    int x = 0;
    // The index wraps round while x moves on, so even indexes stay "on" only because each run list
    // has an even length. At least one run must be above zero or x would never reach the width.
    // With {12, 3} dashes start at 0, 15, 30, 45 and 60, the last cut to 1 by the 61 pixel width.
    for (size_t i = 0; x < width; i = (i + 1) % runs.size())
    {
        const int run = std::min(runs[i], width - x);
        if (i % 2 == 0)
            gc.DrawRectangle(x, top, run, 2);
        x += run;
    }
}

} // namespace

void RegisterLinePatternPictures()
{
    for (const LinePattern& pattern : Patterns)
    {
        const std::vector<int> runs = pattern.runs;
        RegisterDrawnPicture(pattern.picture,
                             wxSize(wxLineCombo::PictureWidth, wxLineCombo::PictureHeight),
                             [runs](wxGraphicsContext& gc, double scale)
                             { DrawPattern(gc, scale, runs); });
    }
}

wxLineCombo::wxLineCombo(wxWindow* parent)
    : wxOwnerDrawnComboBox(parent, WindowId, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                           nullptr, wxCB_READONLY, wxDefaultValidator, wxS("comboBox"))
{
    RegisterWindow(this);
    // Each entry gets its own data object, which the control owns and deletes with the entry.
    for (const LinePattern& pattern : Patterns)
        Append(wxString(), new DataComboIndex(pattern.value));
}

wxLineCombo::~wxLineCombo()
{
    UnregisterWindow(this);
}

void wxLineCombo::SetItemSizes()
{
    m_itemWidth = ScaleForFont(33, 0.8f);
    m_itemHeight = GetHiDpiScaled(16);
}

int wxLineCombo::GetItemValue(unsigned int item) const
{
    if (item >= GetCount())
        return 0;
    const auto* data = dynamic_cast<const DataComboIndex*>(GetClientObject(item));
    return data ? data->index : 0;
}

int wxLineCombo::GetSelectedValue() const
{
    const int selection = GetSelection();
    // 0 can stand for "none" because no pattern in the table uses it.
    return selection == wxNOT_FOUND ? 0 : GetItemValue(static_cast<unsigned int>(selection));
}

bool wxLineCombo::SelectValue(int value)
{
    for (unsigned int item = 0; item < GetCount(); ++item)
    {
        if (GetItemValue(item) == value)
        {
            SetSelection(static_cast<int>(item));
            return true;
        }
    }
    return false;
}

wxString wxLineCombo::PictureName(int value)
{
    for (const LinePattern& pattern : Patterns)
        if (pattern.value == value)
            return pattern.picture;
    return wxString();
}

void wxLineCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
    // The toolkit passes a negative item when it paints the closed control with nothing chosen.
    if (item < 0)
        return;
    const wxString name = PictureName(GetItemValue(static_cast<unsigned int>(item)));
    if (name.empty())
        return;
    wxBitmap picture;
    // The double-size drawing where the display needs it, else the normal
    // one doubled there; a missing picture leaves the entry empty.
    if (!(IsHighDensityDisplay() && LoadResourcePicture(name, true, picture)))
    {
        if (!LoadResourcePicture(name, false, picture))
            return;
        ScaleBitmapForDisplay(picture);
    }
    // Half the picture height is taken off the middle of the entry: a 10 pixel picture in a 16
    // pixel entry starts 8 - 5 = 3 pixels down.
    dc.DrawBitmap(picture, rect.x + 2, rect.y + rect.height / 2 - picture.GetHeight() / 2, false);
}

wxCoord wxLineCombo::OnMeasureItem(size_t) const
{
    return m_itemHeight;
}

wxCoord wxLineCombo::OnMeasureItemWidth(size_t) const
{
    return m_itemWidth;
}
