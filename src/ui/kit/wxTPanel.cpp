#include "wxTPanel.h"

#include "PaletteFontSize.h"
#include "PaletteOwner.h"

#include <wx/frame.h>

// A first form of the content panel: it fills its palette and measures its
// sizer; the pages, show rules and title bar come with the full panel.

wxTPanel::wxTPanel(PaletteOwner* owner_, const wxString& /*title*/, const wxString& /*checkBoxLabel*/,
                   int /*checkBoxId*/, int flags_, bool edgeResize_, int displayMode_, int columns_,
                   int /*bottomBorder*/)
    : wxPanel(owner_->GetFrame(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              "panel"),
      flags(flags_), displayMode(displayMode_), owner(owner_), columns(columns_), edgeResize(edgeResize_)
{
    titleAtSide = (flags & ContentFlag::TitleAtSide) != 0;
    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);
    topSizer = new wxFlexGridSizer(0, 1, 0, 0);
    topSizer->SetFlexibleDirection(wxBOTH);
    topSizer->AddGrowableCol(0);
    auto* grid = new wxFlexGridSizer(0, 1, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->AddGrowableCol(0);
    mainSizer = grid;
    topSizer->Add(mainSizer, 0, wxEXPAND);
    SetSizer(topSizer);
}

wxTPanel::~wxTPanel() = default;

bool wxTPanel::UpdateLayout(bool /*recompute*/)
{
    Layout();
    return false;
}

void wxTPanel::SetSizeLimited(const wxSize& size, bool remember)
{
    if (remember)
        requestedSize = size;
    wxSize target = size;
    if (hasMaxSize)
        target.DecTo(maxSize);
    if (target != GetSize())
        SetSize(-1, -1, target.x, target.y, wxSIZE_USE_EXISTING);
}

void wxTPanel::MeasureSizes(const wxSize& limit, bool /*recompute*/, bool /*oneSize*/)
{
    normalSize = GetSizer()->GetMinSize();
    normalSize.DecTo(limit);
    expandedSize = minimisedSize = normalSize;
    fitWidth = normalSize.x;
    building = false;
}

void wxTPanel::SetExpanded(bool on, const wxSize* /*size*/)
{
    expanded = on;
}

wxSize wxTPanel::GetOwnerSize() const
{
    return wxSize(0, 0);
}

bool wxTPanel::IsItemOffered(int /*windowId*/) const
{
    return true;
}

bool wxTPanel::SelectPage(int /*page*/, int /*subMode*/, bool /*keepSize*/, bool* /*frozen*/)
{
    return false;
}

bool wxTPanel::ConfirmClose(const wxPoint& /*position*/, bool /*atPosition*/)
{
    return true;
}

void wxTPanel::SetContentMode(int mode)
{
    displayMode = mode;
}

wxRect wxTPanel::GetTitleRect() const
{
    return wxRect();
}

void wxTPanel::SetMaxContentSize(const wxSize& size, bool applies)
{
    maxSize = size;
    hasMaxSize = applies;
}

wxSize wxTPanel::GetStateSize(int state) const
{
    switch (state)
    {
    case SizeState::Normal: return normalSize;
    case SizeState::Minimised: return minimisedSize;
    case SizeState::Expanded: return expandedSize;
    default: return wxSize(0, 0);
    }
}
