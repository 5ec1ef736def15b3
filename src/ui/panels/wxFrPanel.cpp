#include "wxFrPanel.h"

#include "DockLists.h"
#include "PaletteFontSize.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"

// A first form of the palette window: built, registered, filed and sized;
// activation, painting, highlight and the rest come with the full window.

namespace
{
constexpr long PaletteStyle = wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxBORDER_NONE;
}

wxFrPanel::wxFrPanel()
{
    Create(nullptr, 0, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
}

wxFrPanel::wxFrPanel(wxWindow* parent, wxWindowID id, const wxString& title_, const wxString& name_,
                     const wxString& checkBoxLabel, int checkBoxId, int dockState_, CProstredi* controller,
                     int contentFlags, bool pageStrip_, void* /*unused*/, bool edgeResize, int columns,
                     int bottomBorder, bool restorePlacement_)
{
    InstallPaletteFramework();
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, PaletteStyle, "frame");
    title = title_;
    name = name_;
    pageStrip = pageStrip_;
    restorePlacement = restorePlacement_;
    RegisterWindow(this);
    Palettes.layoutDirty = true;
    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);
    Palettes.controller = controller;
    hasToolbar = (contentFlags & 0x40) != 0;
    contentPanel = new wxTPanel(this, title, checkBoxLabel, checkBoxId, contentFlags, edgeResize, 4, columns,
                                bottomBorder);
    contentPanel->Move(Palettes.frameBorder, Palettes.frameBorder);
    clientOffset = wxSize(Palettes.frameBorder, Palettes.frameBorder);
    dockState = DockState::Normalise(dockState_);
    FilePanelInDockList(this, dockState, -1);
}

wxFrPanel::~wxFrPanel()
{
    Palettes.layoutDirty = true;
    if (Palettes.activePanel == this)
        Palettes.activePanel = nullptr;
    RemovePanelFromDockLists(this);
    UnregisterWindow(this);
}

bool wxFrPanel::Destroy()
{
    if (!idsDetached)
        DetachWindowIds(this);
    idsDetached = true;
    return wxFrame::Destroy();
}

void wxFrPanel::ShowPanel(bool, bool, const wxPoint&) { Show(); }
bool wxFrPanel::GetReopenValue(int& value)
{
    value = 0;
    return pageStrip;
}
bool wxFrPanel::IsPageStrip() const { return pageStrip; }
void wxFrPanel::ShowOptionsMenu(const wxPoint&) {}
void wxFrPanel::UpdateContent(bool, bool) { Refresh(true); }
bool wxFrPanel::IsInfoBar() const { return false; }
void wxFrPanel::StoreContentHeight() {}
wxSize wxFrPanel::GetMinContentSize() { return wxSize(userWidth, minHeight); }
wxSize wxFrPanel::GetMinFrameSize(int) { return wxSize(minWidth, minHeight); }
wxString wxFrPanel::GetPanelName() const { return name; }
bool wxFrPanel::SelectPage(int page, int subMode, bool keepSize, bool* frozen)
{
    return contentPanel ? contentPanel->SelectPage(page, subMode, keepSize, frozen) : false;
}
void wxFrPanel::FocusContent() {}
void wxFrPanel::SetContentMode(int mode, int)
{
    if (contentPanel)
        contentPanel->SetContentMode(mode);
}
void wxFrPanel::BeginContentRebuild() {}
void wxFrPanel::EndContentRebuild() {}
bool wxFrPanel::IsRebuildingContent() const { return false; }
void wxFrPanel::EndDrag() { moved = false; }
void wxFrPanel::RecomputeSizes() {}
bool wxFrPanel::IsResizable() const { return false; }
void wxFrPanel::OnAcceleratorsApplied() {}
void wxFrPanel::OnUpdateUI(wxUpdateUIEvent&) {}
void wxFrPanel::ApplyAccelerators() {}
void wxFrPanel::OnLayoutSaved() {}
void wxFrPanel::OnSize(wxSizeEvent&)
{
    if (contentPanel && !sizingGuard && !Palettes.showingPanel)
        contentPanel->SetSizeLimited(GetPaletteClientSize(), false);
}
void wxFrPanel::OnActivate(wxActivateEvent& event) { event.Skip(); }
void wxFrPanel::RestoreState(bool, const wxPoint&) {}
int wxFrPanel::GetInfoWidth() { return minWidth; }

int wxFrPanel::GetCurrentPage() const
{
    return contentPanel ? contentPanel->GetCurrentPage() : 0;
}

int wxFrPanel::GetDockIndex() const
{
    if (dockState < 0 || dockState >= DockState::Count)
        return -1;
    const DockList& list = GetDockList(dockState);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return int(i);
    return -1;
}

void wxFrPanel::MakeFloating() {}
void wxFrPanel::SyncDockHeight() {}
void wxFrPanel::OnDockingMenu(wxCommandEvent&) {}

wxSize wxFrPanel::GetPaletteClientSize() const
{
    const wxSize frame = GetSize();
    return wxSize(std::max(0, frame.x - 2 * Palettes.frameBorder), std::max(0, frame.y - 2 * Palettes.frameBorder));
}

void wxFrPanel::DrawHighlight() {}

void wxFrPanel::AddLabelChange(wxWindow* control, const wxString& label, const wxString& alternativeLabel,
                               const wxString& tooltip, const wxString& alternativeTooltip)
{
    labelChanges.push_back(LabelChange{label, alternativeLabel, tooltip, alternativeTooltip, control});
}

bool wxFrPanel::SwitchLabels(bool, bool, bool) { return false; }
