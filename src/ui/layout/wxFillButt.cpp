#include "wxFillButt.h"

#include "LayoutButtonPictures.h"
#include "wxRBitmap.h"

#include <atomic>

namespace
{

constexpr int FillOrderId = 6742;
constexpr int TurnId = 6741;

// The corner's picture by name: the rows and the columns sets are not in
// the same corner order, so no index arithmetic.
wxString CornerSuffix(int corner)
{
    switch (corner)
    {
    case 8:
        return "RT";
    case 16:
        return "LB";
    case 32:
        return "RB";
    default:
        return "LT";
    }
}

wxString OrderPicture(bool columns, int corner, bool greyed)
{
    return wxString("IDB_FILL") + (greyed ? "D" : "") + (columns ? "VERT" : "HORIZ") + CornerSuffix(corner);
}

} // namespace

// ---- fill order ----

wxFillButt::wxFillButt(wxWindow* parent)
    : wxVButton(parent, FillOrderId, wxString(), wxDefaultPosition, wxDefaultSize, 0, true)
{
    RegisterLayoutButtonPictures();
    ShowDisabled("IDB_FILLDHORIZLT");
    SetFillOrder(0, false, 4);
}

void wxFillButt::ShowNormal(const wxString& name)
{
    normalName = name;
    SetBitmapLabel(wxRBitmap(name));
    SetBitmapPosition(wxLEFT);
}

void wxFillButt::ShowDisabled(const wxString& name)
{
    disabledName = name;
    SetBitmapDisabled(wxRBitmap(name));
}

void wxFillButt::SetFillOrder(int newCode, bool newLettered, int newCorner)
{
    if (newCode == code && newLettered == lettered && newCorner == corner)
        return;
    code = newCode;
    lettered = newLettered;
    corner = newCorner;
    if (newCorner != 0)
        lastCorner = newCorner;

    if (newCode < 0 || newCode > 8)
        return;
    if (newCode <= 6)
    {
        if (newLettered)
            ShowNormal(wxString("IDB_FILL") + wxString(wxUniChar('A' + newCode)));
        else
            ShowNormal(OrderPicture(newCode != 0, newCorner, false));
        if (newCode <= 1)
            orientation = newCode;
        Enable(true);
        return;
    }
    // 7 and 8: the greyed picture of the last order drawn.
    const wxString greyed = newLettered ? wxString("IDB_FILLDISABLEDC") : OrderPicture(orientation == 1, lastCorner, true);
    if (newCode == 7)
    {
        ShowNormal(greyed);
        Enable(true);
    }
    else
    {
        ShowDisabled(greyed);
        Enable(false);
    }
}

// ---- work and turn ----

wxToggleTurn::wxToggleTurn(wxWindow* parent)
    : wxVButton(parent, TurnId, wxString(), wxDefaultPosition, wxDefaultSize, 0, true)
{
    RegisterLayoutButtonPictures();
    ShowNormal("IDB_TURN");
    disabledName = "IDB_NOTURNONLY";
    SetBitmapDisabled(wxRBitmap(disabledName));
    SetState(1);
}

void wxToggleTurn::ShowNormal(const wxString& name)
{
    normalName = name;
    SetBitmapLabel(wxRBitmap(name));
    SetBitmapPosition(wxLEFT);
}

wxSize wxToggleTurn::GetBitmapSize() const
{
    const wxBitmap picture = GetBitmapLabel();
    return picture.IsOk() ? picture.GetSize() : wxSize(0, 0);
}

namespace
{
// The copy of the shown state, and the button that wrote it last (this one
// only ever touched on the interface thread).
std::atomic<int> shownTurnState{0};
const wxToggleTurn* shownTurnButton = nullptr;
} // namespace

wxToggleTurn::~wxToggleTurn()
{
    // A button going away shows nothing any more; another one built in
    // the meantime keeps its own state.
    if (shownTurnButton == this)
    {
        shownTurnButton = nullptr;
        shownTurnState.store(0);
    }
}

int wxToggleTurn::GetShownState()
{
    return shownTurnState.load();
}

bool wxToggleTurn::SetState(int newState)
{
    if (newState == state)
        return false;
    state = newState;
    shownTurnButton = this;
    shownTurnState.store(newState);
    return ApplyState(newState);
}

bool wxToggleTurn::ApplyState(int newState)
{
    const char* picture = nullptr;
    switch (newState)
    {
    case 0:
        disabledName = "IDB_NOTURNONLY";
        SetBitmapDisabled(wxRBitmap(disabledName));
        Enable(false);
        return Show(true);
    case 1:
        picture = "IDB_TUMBLE";
        break;
    case 2:
        picture = "IDB_TURN";
        break;
    case 4:
        picture = "IDB_TURNOFF";
        break;
    case 17:
        picture = "IDB_TUMBLEONLY";
        break;
    case 18:
        picture = "IDB_TURNONLY";
        break;
    case 20:
        picture = "IDB_NOTURNONLY";
        break;
    case 32:
        // Turning does not apply: the button leaves the row.
        ShowNormal("IDB_TURNOFF");
        return Show(false);
    default:
        return false;
    }
    ShowNormal(picture);
    Enable(true);
    return Show(true);
}
