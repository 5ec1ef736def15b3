/*
 * Builds the colour buttons of a mark from a small table and arranges them in a flexible grid. A
 * bar with an overprint button can later switch between one row and two columns, which only
 * changes the grid's column count and refits the panel; the buttons stay the same objects. The
 * panel's maximum size is fixed after every layout.
 */
#include "wxColorBar.h"

#include "DisplayScale.h"
#include "MarkPictures.h"
#include "TextTable.h"
#include "wxRBitmap.h"

#include <wx/sizer.h>

namespace
{
// Five buttons and the stretch cell before overprint.
constexpr int SingleRowColumns = 6;
constexpr int TwoColumns = 2;
// The column of the stretch before the overprint button in one row.
constexpr int StretchColumn = 4;
} // namespace

wxColorBar::wxColorBar(wxWindow* parent, int noneId, int blackId, int registrationId, int customId,
                       int overprintId, bool smallBitmaps, bool singleRow, bool firstMeansDefault)
    : wxNFPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel")),
      overprint(overprintId != 0)
{
    RegisterMarkPictures();
    const wxString suffix = smallBitmaps ? wxS("M") : wxString();
    const int gap = ScaleForFont(2, 0.8f);
    if (singleRow)
    {
        // Without overprint there is no stretch cell, so four columns are enough.
        grid = new wxFlexGridSizer(overprint ? SingleRowColumns : 4, gap, gap);
        if (overprint)
            grid->AddGrowableCol(StretchColumn);
    }
    else
        grid = new wxFlexGridSizer(TwoColumns, gap, gap);

    const struct
    {
        int id;
        const char* picture;
        const char* tip;
    } buttons[] = {
        {noneId, "IDB_CMCOLNO", firstMeansDefault ? "CUSTOM/COLORDEFAULTTIP" : "CUSTOM/COLORNONETIP"},
        {blackId, "IDB_CMCOLBLACK", "CUSTOM/COLORBLACKTIP"},
        {registrationId, "IDB_CMCOLREGIS", "CUSTOM/COLORREGTIP"},
        {customId, "IDB_CMCMYK", "CUSTOM/COLORCUSTOMTIP"},
        {overprintId, "IDB_CMOVER", "CUSTOM/OVERPRINTTIP"},
    };
    for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; ++i)
    {
        const auto& b = buttons[i];
        // The first and the last button are there only with an id.
        if (b.id == 0 && (i == 0 || i == 4))
            continue;
        const wxString name = wxString::FromUTF8(b.picture);
        const wxRBitmap normal(name + suffix);
        const wxSize size = normal.IsOk() ? normal.GetSize() : wxSize(0, 0);
        auto* button = new wxVBitmapToggleButton(this, b.id, normal, wxDefaultPosition, size, 0, true);
        // With all buttons present the spacer is cell 4 and overprint cell 5. In one row it pushes
        // overprint to the right; in two columns it fills the left cell of the third row, so
        // overprint sits at the right.
        if (i == 4)
            grid->AddStretchSpacer(1);
        grid->Add(button, 0, wxALL, 0);
        button->SetBitmapPressed(wxRBitmap(name + wxS("D") + suffix));
        const wxString tip = GetTextForKey(wxString::FromUTF8(b.tip));
        button->SetToolTip(tip);
        button->SetHelpText(tip);
        // The background is never erased: no flicker while the palette
        // refreshes the pressed states.
        button->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    }
    SetSizer(grid);
    grid->SetSizeHints(this);
    // SetSizeHints has just fitted the panel, and FixSize starts from that size.
    FixSize(singleRow);
    InvalidateBestSize();
}

// Limits the panel to its present size; a single row with overprint gets 4 scaled pixels more in
// width.
void wxColorBar::FixSize(bool singleRow)
{
    wxSize fitted = GetSize();
    if (overprint && singleRow)
        fitted.x += GetHiDpiScaled(4);
    SetMaxSize(fitted);
}

bool wxColorBar::SetSingleRow()
{
    if (!overprint || grid->GetCols() == SingleRowColumns)
        return false;
    // The limit of the old layout has to go first, or it would hold back the new size.
    SetMaxSize(wxDefaultSize);
    grid->SetCols(SingleRowColumns);
    // The column may be growable already from an earlier single row and must not be added twice.
    if (!grid->IsColGrowable(StretchColumn))
        grid->AddGrowableCol(StretchColumn);
    const wxSize client = grid->ComputeFittingClientSize(this);
    SetMinClientSize(client);
    SetClientSize(client);
    FixSize(true);
    return true;
}

bool wxColorBar::SetTwoColumns()
{
    if (!overprint || grid->GetCols() == TwoColumns)
        return false;
    SetMaxSize(wxDefaultSize);
    grid->SetCols(TwoColumns);
    const wxSize client = grid->ComputeFittingClientSize(this);
    SetMinClientSize(client);
    SetClientSize(client);
    FixSize(false);
    return true;
}
