/*
 * Provides a three by three grid of radio cells and a separate panel of five direction buttons.
 * Cells are numbered 1 to 9 row by row, and the number row * 3 + column + 1 ties together creation
 * order, GetCell, the enabling of cells and the arrow keys. A hidden radio button holds the
 * group's mark while no cell is selected. The direction panel has no such group: SetDirection
 * shows the choice by exchanging normal and pressed pictures and remembers which picture each
 * button shows.
 */
#include "wxZarovnani.h"

#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxWrapText.h"

#include <wx/cshelp.h>
#include <wx/sizer.h>

wxZarovnani::wxZarovnani(wxWindow* parent, int id, const wxString& title, int columnGap, bool withTitleBox)
    : wxRBPanel(parent, id), title(title)
{
    grid = new wxFlexGridSizer(3, 3, 2, columnGap);
    grid->SetFlexibleDirection(wxBOTH);
    // Must be created before the cells: it opens the radio group, and the cells, made without
    // wxRB_GROUP, join it.
    noCell = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    noCell->Hide();
    for (int i = 1; i <= 9; ++i)
    {
        // The id is the cell's number, and the order of AddButton calls gives the index that
        // GetCell uses.
        auto* cell = new wxXRadioButton(this, i, wxString(), wxDefaultPosition, wxDefaultSize, 0, false);
        AddButton(cell);
        grid->Add(cell, 0, 0, 0);
    }
    noCell->SetValue(true);
    outer = new wxFlexGridSizer(1, 2, 0, 0);
    if (!title.empty())
    {
        titleLabel = new wxWrapText(this, -1, title, false);
        if (withTitleBox)
        {
            titleBox = new wxBoxSizer(wxVERTICAL);
            titleBox->Add(titleLabel, 0, 0, 0);
            outer->Add(titleBox, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxRIGHT, GetHiDpiScaled(3));
        }
        else
            outer->Add(titleLabel, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxRIGHT, GetHiDpiScaled(3));
    }
    outer->Add(grid, 1, wxEXPAND);
    outer->AddGrowableRow(0);
    outer->AddGrowableCol(0);
    // Only a title puts the grid into a second column; without one that column does not exist and
    // must not be made growable.
    if (!title.empty())
        outer->AddGrowableCol(1);
    SetSizer(outer);
    SetMinSize(outer->GetMinSize());
}

wxZarovnani::~wxZarovnani() = default;

// Numbers run from 1, while the button list counts from 0; a number outside the list gives null.
wxXRadioButton* wxZarovnani::GetCell(int number) const
{
    const auto& cells = GetButtons();
    return number >= 1 && number <= static_cast<int>(cells.size()) ? cells[number - 1] : nullptr;
}

void wxZarovnani::SetSelection(int n)
{
    wxRBPanel::SetSelection(n);
    // The base class gets n unchanged; here -5 only counts as cell 5, so that the hidden button
    // does not take the mark away from it. Any other value outside 1 to 9 clears the visible
    // cells.
    const int k = n == -5 ? 5 : n;
    if (k < 1 || k > 9)
        noCell->SetValue(true);
}

void wxZarovnani::SetAllowedCells(int h, int v)
{
    // Packs both anchors into one number to recognise a repeated call: h 2 and v 15 give 2 + 32 *
    // 15 = 482. The packing is unique while h stays within 0 to 31.
    const int code = h + 32 * v;
    // The anchors the cell table knows (start 0, end 2, free 15) take their
    // cells from it, also when they share bits (2 and 15 do): a right anchor
    // that is free vertically has the right column, not all nine cells.
    auto known = [](int anchor) { return anchor == 0 || anchor == 2 || anchor == 15; };
    if (!(known(h) && known(v)) && ((h & v & 15) != 0 || (h & 16) != 0 || (v & 16) != 0))
    {
        if (code == lastCode)
            return;
        // Outside the table the answer is all or nothing: h 1 and v 3 share bit 1 and enable all
        // nine cells, while h 16 and v 0 share none and disable them all.
        const bool all = (h & v & 15) != 0;
        for (wxXRadioButton* cell : GetButtons())
            cell->Enable(all);
        lastCode = code;
        return;
    }
    if (code == lastCode)
        return;
    lastCode = code;
    // Anchor 0 allows the first row or column, 2 the third and 15 all three. So h 2 with v 15
    // leaves cells 3, 6 and 9 enabled, and h 0 with v 0 only cell 1.
    const bool rows[3] = {v != 2, v == 15, v != 0};
    const bool columns[3] = {h != 2, h == 15, h != 0};
    // Kept so that a caller who had already switched events off finds them still off afterwards.
    const bool sendEvents = GetSendEvents();
    // No cell reports while its state is set.
    SetSendEvents(false);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            GetCell(row * 3 + column + 1)->Enable(rows[row] && columns[column]);
    SetSendEvents(sendEvents);
}

void wxZarovnani::AddBelowTitle(wxWindow* window)
{
    if (!titleBox || !window)
        return;
    // The window goes in hidden and is not shown again here. Sizers skip it until then, so the
    // minimum sizes measured below do not include it.
    window->Hide();
    titleBox->Add(window, 0, wxBOTTOM, ScaleForFont(2, 0.8f));
    int w = window->GetSize().x;
    int h = window->GetSize().y;
    wxWindow* grandparent = GetParent() ? GetParent()->GetParent() : nullptr;
    if (grandparent && titleLabel)
    {
        int sizerWidth = grandparent->GetSizer() ? grandparent->GetSizer()->GetMinSize().x : 0;
        // The title is hidden for a moment so that the sizer's minimum covers only the rest. With
        // an outer width of 200, margins of 4 on both sides and a rest of 90, the room is 102; it
        // never falls below the title's width plus its gap.
        titleLabel->Hide();
        const int ownWidth = outer->GetMinSize().x;
        titleLabel->Show();
        const int room = std::max(sizerWidth - 2 * ScaleForFont(4, 0.8f) - ownWidth,
                                  titleLabel->GetSize().x + GetHiDpiScaled(3));
        wxFont font = window->GetFont();
        // The font shrinks by a single point and not below 7, so the window may still be wider
        // than the room. Its size is then measured again for the steps below.
        if (w > room && font.GetPointSize() > 7)
        {
            font.SetPointSize(font.GetPointSize() - 1);
            window->SetFont(font);
            w = window->GetBestSize().x;
            h = window->GetBestSize().y;
        }
    }
    // Widens the title until its column holds the window: for a window of 80 and a gap of 3, a
    // title of 60 gets a minimum of 77.
    if (titleLabel && titleLabel->GetSize().x + GetHiDpiScaled(3) < w)
        titleLabel->SetMinSize(wxSize(w - GetHiDpiScaled(3), -1));
    window->SetMaxSize(wxSize(-1, h - 2 * ScaleForFont(1, 0.8f)));
    // The title column may have grown: the selector's own minimum follows,
    // or its owner's sizer leaves too little room and cuts cells off.
    SetMinSize(outer->GetMinSize());
}

void wxZarovnani::SetTip(const wxString& text)
{
    wxRBPanel::SetTip(text);
    if (titleLabel)
        titleLabel->SetToolTip(text);
}

bool wxZarovnani::HandleArrowKey(wxKeyEvent& event)
{
    auto* from = dynamic_cast<wxXRadioButton*>(event.GetEventObject());
    const int key = event.GetKeyCode();
    if (key == WXK_TAB)
        return wxRBPanel::HandleArrowKey(event);
    const int at = NumberOf(from) - 1;
    // False leaves the key to the caller, for other keys and for events that come from none of the
    // nine cells.
    if (at < 0 || at > 8 || (key != WXK_LEFT && key != WXK_RIGHT && key != WXK_UP && key != WXK_DOWN))
        return false;
    int row = at / 3;
    int column = at % 3;
    // Movement wraps within the row or column, and adding 2 steps back by one without going
    // negative. Left from cell 4, row 1 and column 0, gives column 2 and so cell 6.
    if (key == WXK_LEFT)
        column = (column + 2) % 3;
    else if (key == WXK_RIGHT)
        column = (column + 1) % 3;
    else if (key == WXK_UP)
        row = (row + 2) % 3;
    else
        row = (row + 1) % 3;
    wxXRadioButton* to = GetCell(row * 3 + column + 1);
    // Set before the focus moves, so anything that runs on the focus change already finds the new
    // cell.
    focusedCell = to;
    to->SetFocusFromKbd();
    return true;
}

// ---- shift direction ----

namespace
{
// The index is the direction and also the offset from command id 6686; the pressed picture has the
// same name with a D added.
const char* const directionPictures[5] = {"IDB_POSNONE", "IDB_POSLEFT", "IDB_POSRIGHT", "IDB_POSUP", "IDB_POSDOWN"};
}

wxPosun::wxPosun(wxWindow* parent)
    : wxPanel(parent, 7366, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    RegisterWindow(this);
    const wxString tip = GetTextForKey("INFO/CORRDIRECTTIP");
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxWrapText(this, -1, GetTextForKey("INFO/CORRDIRECT"), false);
    box->Add(label, 0, wxBOTTOM, 2);
    auto* automatic = new wxVCheckBox(this, 6504, GetTextForKey("INFO/CORRAUTO"), wxDefaultPosition,
                                      wxDefaultSize, 0, true);
    box->Add(automatic, 0, wxBOTTOM, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Null when the application has set no help provider, hence the tests before each AddHelp.
    wxHelpProvider* provider = wxHelpProvider::Get();
    for (int i = 0; i < 5; ++i)
    {
        buttons[i] = new wxVBitmapButton(this, 6686 + i, wxRBitmap(directionPictures[i]), wxDefaultPosition,
                                         wxDefaultSize, wxBORDER_NONE, false, true);
        buttons[i]->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        row->Add(buttons[i], 0, i < 4 ? wxRIGHT : 0, 2);
    }
    box->Add(row, 0, 0, 0);
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(label),
                             static_cast<wxWindow*>(automatic)})
    {
        window->SetToolTip(tip);
        if (provider)
            provider->AddHelp(window, tip);
    }
    for (wxVBitmapButton* button : buttons)
    {
        button->SetToolTip(tip);
        if (provider)
            provider->AddHelp(button, tip);
    }
    SetSizer(box);
    SetSize(box->GetMinSize());
    // Comes last because it works on all five buttons; the panel starts with the first one shown
    // as chosen.
    SetDirection(0);
}

// Pairs with the registration in the constructor, so the registry does not keep a destroyed panel.
wxPosun::~wxPosun() { UnregisterWindow(this); }

// A direction outside 0 to 4 shows no button as chosen.
void wxPosun::SetDirection(int direction)
{
    for (int i = 0; i < 5; ++i)
    {
        const wxString normal = directionPictures[i];
        const wxString pressed = normal + "D";
        // The chosen direction shows its pressed picture as its normal one.
        const bool chosen = i == direction;
        const wxString first = chosen ? pressed : normal;
        const wxString second = chosen ? normal : pressed;
        // Going from direction 1 to 3 changes only those two buttons; the others already show the
        // right picture and are not repainted.
        if (shown[i] == first)
            continue;
        buttons[i]->SetBitmapLabel(wxRBitmap(first));
        buttons[i]->SetBitmapPressed(wxRBitmap(second));
        shown[i] = first;
        buttons[i]->Refresh();
    }
}
