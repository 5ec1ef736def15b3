/*
 * Builds the templates palette around its scrolled list and keeps the palette's height, status
 * text and menus in step with that list. The constructor makes only the frame; BuildContent adds
 * the buttons, the list and the status line, and most methods do nothing until the list exists.
 * Button, menu and wheel events are passed on to the list, which carries them out. Heights flow
 * the other way: UpdateMinHeight turns the list's tile positions into a minimum and a full height,
 * which KeepMinHeight, FitHeight and LimitHeight then apply. The free functions at the end serve
 * callers that do not hold the palette; they find an open one through the window registry.
 */
#include "wxTemplates.h"

#include "CProstredi.h"
#include "CommandTable.h"
#include "ControlWrappers.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "MessageText.h"
#include "PageGroups.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxTemplScroll.h"
#include "wxWarnBitmap.h"

#include <algorithm>
#include <memory>

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

// The button entry catches every id, so OnButton must skip those it does not know. The menu
// entries serve both the add menu and the context menu.
wxBEGIN_EVENT_TABLE(wxTemplates, wxResPanel)
    EVT_MOUSEWHEEL(wxTemplates::OnMouseWheel)
    EVT_BUTTON(wxID_ANY, wxTemplates::OnButton)
    EVT_MENU(TemplCmd::AddCurrent, wxTemplates::OnMenu)
    EVT_MENU(TemplCmd::AddFile, wxTemplates::OnMenu)
    EVT_MENU(TemplCmd::ShowInfo, wxTemplates::OnMenu)
    EVT_MENU(TemplCmd::ShowInfoColours, wxTemplates::OnMenu)
    EVT_MENU(TemplCmd::AddCurrentWithPages, wxTemplates::OnMenu)
    EVT_MENU(TemplCmd::ShowTips, wxTemplates::OnMenu)
wxEND_EVENT_TABLE()

namespace
{

constexpr int EveryMode = 0xFFFF;
constexpr int FloatingDock = 3;

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Room that UpdateMinHeight counts for the border under the list.
int ContentBorder()
{
    return ScaleForFont(4, 0.8f);
}

// The label before the buttons shows only in a language whose own file
// gives it.
bool ShowsAddLabel()
{
    // A negative index means that the key is unknown; it must be ruled out before the language is
    // asked for the text.
    const int index = FindTextIndex(wxS("TEMPLATES/ADD"));
    return index >= 0 && HasLanguageText(index);
}

} // namespace

// Dock value 7 is replaced by the floating one; others pass unchanged. The content is not built
// here: the caller runs BuildContent next.
wxTemplates::wxTemplates(wxWindow* parent, CProstredi* controller, int dock)
    : wxResPanel(parent, TemplatesPalette::WindowId, T("TEMPLATES/TITLE"), wxS("templates"), wxString(), nullptr,
                 dock == 7 ? FloatingDock : dock, controller,
                 ContentFlag::Minimise | ContentFlag::Close | ContentFlag::Menu, false, -1, true),
      m_controller(controller)
{
}

wxTemplates::~wxTemplates()
{
    // After the main window's teardown saved the palettes the list is in
    // the settings already.
    if (!Palettes.closing)
        SaveState();
    // Only the pointer is dropped. The list is a child window, which the toolkit destroys along
    // with its parent.
    m_list = nullptr;
}

// Works once: a second call finds the list and returns. The tiles can be measured only after the
// first layout, so the height rules come at the end.
void wxTemplates::BuildContent()
{
    wxTPanel* content = GetTPanel();
    if (!content || m_list)
        return;
    const int gap = GetHiDpiScaled(3);
    auto* addCurrent = new wxVButton(content, TemplatesPalette::AddCurrentButton, T("TEMPLATES/ADDCURRENT"),
                                     wxDefaultPosition, wxDefaultSize, 0, true);
    addCurrent->SetToolTip(T("TEMPLATES/ADDCURRENTTIP"));
    auto* addFile = new wxVButton(content, TemplatesPalette::AddFileButton, T("TEMPLATES/ADDFILE"),
                                  wxDefaultPosition, wxDefaultSize, 0, true);
    addFile->SetToolTip(T("TEMPLATES/ADDFILETIP"));
    // Only this button has the menu. The event carries the button's coordinates, which the handler
    // converts to the palette's.
    addCurrent->Bind(wxEVT_RIGHT_DOWN, &wxTemplates::OnAddButtonRightDown, this);

    const bool withLabel = ShowsAddLabel();
    auto* grid = new wxFlexGridSizer(1, withLabel ? 3 : 2, 0, 0);
    // Both button columns share the spare width and the label's does not: columns 1 and 2 grow
    // with a label, 0 and 1 without.
    const size_t firstButton = withLabel ? 1 : 0;
    if (withLabel)
        grid->Add(new wxStaticText(content, wxID_ANY, T("TEMPLATES/ADD"), wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText"),
                  0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    grid->Add(addCurrent, 0, wxEXPAND);
    grid->Add(addFile, 0, wxEXPAND | wxLEFT, gap);
    grid->AddGrowableCol(firstButton);
    grid->AddGrowableCol(firstButton + 1);
    AddSizer(grid, 4, wxALL | wxEXPAND, false, false, EveryMode, SubModeRule::None, true);

    // Without a controller there are no settings to read, and the list starts with the three
    // lowest view bits set.
    const int flags = m_controller ? m_controller->GetSettings()->TemplatesInfo : 7;
    m_list = new wxTemplScroll(content, this, m_controller, flags);
    m_list->SetMinSize(wxSize(ScaledSize(Px110), -1));
    const int textHeight = addCurrent->GetCharHeight();
    const int buttonHeight = textHeight + ScaleForFont(8, 0.8f);
    // Each button is made slightly narrower than its best size, and its height follows the font
    // instead of the theme.
    for (wxWindow* button : {static_cast<wxWindow*>(addCurrent), static_cast<wxWindow*>(addFile)})
        button->SetMinSize(wxSize(button->GetBestSize().x - GetHiDpiScaled(4), buttonHeight));
    AddItem(m_list, 4, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, false, false, EveryMode, 0, SubModeRule::None,
            true, true);
    if (auto* main = dynamic_cast<wxFlexGridSizer*>(content->GetMainSizer()))
    {
        // The list was added last, so in a single column the last child's index is its row. That
        // row takes the spare height. The growable checks matter because the sizer asserts when a
        // row or column is added twice.
        const size_t row = main->GetChildren().GetCount() - 1;
        if (!main->IsRowGrowable(row))
            main->AddGrowableRow(row, 1);
        if (main->GetCols() > 0 && !main->IsColGrowable(0))
            main->AddGrowableCol(0, 1);
    }
    // The main sizer sits in an outer one, whose row must grow as well, or the list would never
    // receive the height.
    if (wxFlexGridSizer* top = content->GetTopSizer())
        for (size_t row = 0; row < top->GetItemCount(); ++row)
            if (top->GetItem(row)->GetSizer() == content->GetMainSizer() && !top->IsRowGrowable(row))
                top->AddGrowableRow(row, 1);

    // The status line carries the count and a drag handle.
    wxSizer* barSizer = bottomBar ? bottomBar->GetSizer() : nullptr;
    if (barSizer && barSizer->GetItemCount() > 0)
    {
        m_dragIcon = new wxWarnBitmap(bottomBar, wxID_ANY, wxRBitmap("IDI_DRAG"));
        m_dragIcon->SetTip(T("STATBAR/DRAGINFO"));
        // Inserted before the last item, which therefore stays at the end of the bar.
        barSizer->Insert(barSizer->GetItemCount() - 1, m_dragIcon, 0, wxALIGN_BOTTOM | wxBOTTOM, 1);
        BindChildEvents(m_dragIcon);
        m_dragIcon->Bind(wxEVT_RIGHT_DOWN, &wxTemplates::OnDragIconRightDown, this);
        const int grip = gripPanel ? gripPanel->GetMinSize().x : 0;
        // The text field takes what is left (-1); the second one is just wide enough for the drag
        // icon and the grip.
        const int widths[2] = {-1, m_dragIcon->GetBestSize().x + grip + 2};
        bottomBar->SetFieldsCount(2, widths);
        wxClientDC dc(this);
        dc.SetFont(bottomBar->GetFont());
        // Measured with the longer of the two texts UpdateCaption can show, and with 100 as the
        // sample number, so that a three-digit count finds room.
        const int text = std::max(dc.GetTextExtent(FormatMsgInt(T("TEMPLATES/INFO"), 100)).x,
                                  dc.GetTextExtent(T("TEMPLATES/ADDTEMPLATE")).x);
        const int width = text + m_dragIcon->GetBestSize().x + grip + ScaleForFont(3, 0.7f) + 4;
        bottomBar->SetMinSize(wxSize(width, bottomBar->GetMinSize().y));
        bottomBar->Layout();
    }

    Layout();
    Fit();
    if (!IsCollapsed())
    {
        // The order matters: LayoutTiles places the tiles, KeepMinHeight measures them and sets
        // m_fullHeight, and LimitHeight uses that value.
        m_list->LayoutTiles();
        KeepMinHeight();
        LimitHeight();
    }
    UpdateCaption();
    const wxSize size = GetSize();
    // No remembered size stays smaller than the palette is now, in either direction.
    for (wxSize& remembered : rememberedSizes)
        remembered.IncTo(size);
}

bool wxTemplates::IsCollapsed() const
{
    const wxTPanel* content = GetTPanel();
    // A palette without content counts as collapsed, so the height rules leave it alone.
    return !content || content->GetSizeState() == SizeState::Minimised;
}

void wxTemplates::SaveState()
{
    if (m_list)
        m_list->SaveTemplates();
}

void wxTemplates::CopyTemplates(TemplContArray& out) const
{
    // Cleared even when there is no list, so the caller never keeps old entries.
    out.Clear();
    if (m_list)
        out.Append(m_list->GetEntries());
}

// ---- caption and heights ----

wxString wxTemplates::GetCaption() const
{
    return bottomBar ? bottomBar->GetStatusText(0) : wxString();
}

void wxTemplates::UpdateCaption()
{
    if (!m_list || !bottomBar)
        return;
    wxString text;
    if (m_list->IsNotAssignedOnly())
        text = T("TEMPLATES/ADDTEMPLATE");
    else
        text = FormatMsgInt(T("TEMPLATES/INFO"),
                            static_cast<int>(m_list->GetEntryCount() - m_list->GetQueuedRemovalCount()));
    // Setting the same text again would only repaint the bar.
    if (bottomBar->GetStatusText(0) != text)
        bottomBar->SetStatusText(text, 0);
}

int wxTemplates::Overhead() const
{
    return GetSize().GetHeight() - GetClientSize().GetHeight();
}

// Goes through screen coordinates because the list's parent is the content panel, not the palette,
// so its own position would miss the panel's offset.
int wxTemplates::ListTop() const
{
    return m_list ? ScreenToClient(m_list->GetScreenPosition()).y : 0;
}

// Must run after the tiles are laid out, since both heights come from tile positions. It changes
// minima and remembered heights but does not resize the palette.
void wxTemplates::UpdateMinHeight()
{
    if (!m_list)
        return;
    // Below the list lie the content's border and, inside the palette's
    // client area on this platform, the status line with the count: both
    // count, or the last tile would hide behind the status line.
    int below = ContentBorder();
    if (bottomBar && bottomBar->IsShown() && bottomBar->GetParent() == this)
        below += std::max(0, GetClientSize().GetHeight() - bottomBar->GetPosition().y);
    // With 30 of overhead, the list at 40 and 24 below it, the base is 95. A last tile ending at
    // 500 gives a full height of 595, a first one ending at 60 a minimum of 155. The client
    // minimum leaves the overhead out again and is 125.
    const int base = Overhead() + ListTop() + below + 1;
    m_fullHeight = base + m_list->GetLastTileBottom();
    m_minHeight = base + m_list->GetFirstTileBottom();
    SetMinClientSize(wxSize(GetMinClientSize().x, m_minHeight - Overhead()));
    // The content's measure, which sizes the palette when it is first
    // shown, takes the list's own minimum: a list lower than its first tile
    // got a scrollbar with less room than the toolkit can draw it in.
    m_list->SetMinSize(wxSize(m_list->GetMinSize().x, m_list->GetFirstTileBottom()));
    if (IsCollapsed())
        return;
    // Only the size remembered for the present docking is cut to the full height; the other two
    // and all widths stay.
    const int kind = dockState == DockState::AboveCanvas ? RememberedSize::Strip
                     : dockState == DockState::LeftColumn || dockState == DockState::RightColumn
                         ? RememberedSize::Column
                         : RememberedSize::General;
    if (rememberedSizes[kind].y > m_fullHeight)
        rememberedSizes[kind].y = m_fullHeight;
}

// Raises a palette that is too low and never shrinks one; shrinking is left to LimitHeight.
void wxTemplates::KeepMinHeight()
{
    if (!m_list || IsCollapsed())
        return;
    UpdateMinHeight();
    // Fitted before its tiles had their widths, or placed by the palette
    // framework's own minimum on a first opening, the palette may be too
    // low to show even the first tile.
    if (m_minHeight > 0 && GetSize().GetHeight() < m_minHeight)
        SetPanelSize(wxSize(GetSize().GetWidth(), m_minHeight));
}

// Uses m_fullHeight as last measured, so UpdateMinHeight must have run since the tiles changed.
void wxTemplates::FitHeight()
{
    if (!m_list)
        return;
    const int count = m_list->GetTemplateCount();
    // The fade flag stands for the framework's state flag: it is clear
    // whenever the palette is shown without a compositor.
    const bool flag = IsPanelFading(this);
    // Up to two templates always get the full height, three or four only when the palette is not
    // fading. With more, the present height stays unless it exceeds the full one.
    if (count < 3 || (count <= 4 && !flag))
        SetPanelSize(wxSize(GetSize().GetWidth(), m_fullHeight));
    else
        LimitHeight();
}

void wxTemplates::LimitHeight()
{
    // A full height of 0 means not measured yet, and then nothing is cut.
    if (m_list && m_fullHeight > 0 && GetSize().GetHeight() > m_fullHeight)
        SetPanelSize(wxSize(GetSize().GetWidth(), m_fullHeight));
}

// ---- menus, buttons and the wheel ----

void wxTemplates::OnButton(wxCommandEvent& event)
{
    if (!m_list)
        return;
    if (event.GetId() == TemplatesPalette::AddCurrentButton)
        m_list->AddCurrentJob(0, false);
    else if (event.GetId() == TemplatesPalette::AddFileButton)
        m_list->AddTemplateFile(0);
    else
        event.Skip();
}

// The caller owns the menu. The entry with pages is enabled only when some page group holds at
// least one page; the search stops at the first such group.
wxMenu* wxTemplates::BuildAddMenu() const
{
    auto* menu = new wxMenu();
    menu->Append(TemplCmd::AddCurrent, T("TEMPLATES/MNU/ADDCURRENTASTEMPLATE"));
    menu->Append(TemplCmd::AddCurrentWithPages, T("TEMPLATES/MNU/ADDCURRENTINCLPAGES"));
    bool pages = false;
    if (m_controller)
        if (const PageGroups* groups = m_controller->GetDocument().GetPageGroups())
            for (int i = 0; i < groups->GetGroupCount() && !pages; ++i)
                pages = groups->GetGroupPageCount(groups->GetGroupId(i)) > 0;
    menu->Enable(TemplCmd::AddCurrentWithPages, pages);
    return menu;
}

void wxTemplates::OnAddButtonRightDown(wxMouseEvent& event)
{
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    // PopupMenu wants palette coordinates, while the event carries those of the button.
    const wxPoint at = from ? ScreenToClient(from->ClientToScreen(event.GetPosition())) : event.GetPosition();
    std::unique_ptr<wxMenu> menu(BuildAddMenu());
    PopupMenu(menu.get(), at);
}

void wxTemplates::OnDragIconRightDown(wxMouseEvent& event)
{
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint at = from ? ScreenToClient(from->ClientToScreen(event.GetPosition())) : event.GetPosition();
    ShowContextMenu(at);
}

wxMenu* wxTemplates::BuildContextMenu() const
{
    // The settings decide first, then the list's own flags, and without either no view option is
    // checked.
    const int flags = m_controller ? m_controller->GetSettings()->TemplatesInfo : (m_list ? m_list->GetViewFlags() : 0);
    const bool tips = m_controller && m_controller->GetToolTips();
    return wxTemplPanel::BuildMenu(nullptr, false, dockingAllowed, false, flags, tips);
}

void wxTemplates::ShowContextMenu(const wxPoint& point)
{
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    // PopupMenu returns only when the menu has closed, so the flag is true for just that time.
    m_menuOpen = true;
    PopupMenu(menu.get(), point);
    m_menuOpen = false;
}

// Takes the commands of both menus; the list tells them apart by id.
void wxTemplates::OnMenu(wxCommandEvent& event)
{
    if (m_list)
        m_list->OnTemplateCommand(event.GetId(), event.IsChecked());
}

void wxTemplates::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_list)
    {
        event.Skip();
        return;
    }
    // The event is lent to the list with its position and object changed, then restored, so that
    // the canvas and later handlers see where the wheel really turned.
    const wxPoint kept = event.GetPosition();
    wxObject* keptObject = event.GetEventObject();
    auto* from = dynamic_cast<wxWindow*>(keptObject);
    event.SetPosition(m_list->ScreenToClient((from ? from : this)->ClientToScreen(kept)));
    event.SetEventObject(m_list);
    const bool scrolled = m_list->ScrollByWheel(event);
    event.SetPosition(kept);
    event.SetEventObject(keptObject);
    if (!scrolled)
        ForwardWheelToCanvas(event);
}

// ---- building from the main window ----

wxTemplates* BuildTemplatesPalette(wxWindow* parent, CProstredi* controller, int dock)
{
    // There is one palette at a time: an open one is returned as it is, and the parent and dock
    // arguments are then ignored.
    if (auto* open = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId)))
        return open;
    auto* palette = new wxTemplates(parent, controller, dock);
    if (wxTPanel* content = palette->GetTPanel())
    {
        // Frozen so that the half-built content does not flicker on screen.
        content->Freeze();
        palette->BuildContent();
        content->Thaw();
    }
    palette->RestorePlacement(true);
    // The restored placement may be lower than the first tile needs, so the minimum is enforced
    // after it.
    palette->KeepMinHeight();
    return palette;
}

// An open palette goes first because its entries may differ from the stored ones until they are
// saved.
void ApplyTemplateShortcut(CProstredi& controller, int tileId)
{
    if (auto* open = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId)))
        if (wxTemplScroll* list = open->GetList())
        {
            list->ApplyTemplate(tileId, false, false);
            return;
        }
    // A closed palette: the stored list names the file, by the ids the list
    // would give.
    TemplContArray stored;
    wxTemplScroll::ReadStoredEntries(stored);
    for (size_t i = 0; i < stored.GetCount(); ++i)
        if (stored[i].tileId == tileId)
        {
            // A file that is gone is passed over silently, and so is an id with no stored entry.
            if (wxFileName::FileExists(stored[i].path))
                controller.OpenTemplate(stored[i].path, false);
            return;
        }
}

// Does nothing when the palette is closed, as its destructor or the main window's teardown has
// saved it by then.
void SaveOpenTemplatesPalette()
{
    if (auto* open = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId)))
        open->SaveState();
}

void InstallTemplatesPalette()
{
    // The shortcut editor lists the open palette's templates.
    SetOpenTemplateListSource([](TemplContArray& list) {
        // Looked up at each call, since the palette may be opened and closed any number of times
        // after the installation.
        auto* open = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId));
        // False tells the caller that no open palette filled the list.
        if (!open || !open->GetList())
            return false;
        open->CopyTemplates(list);
        return true;
    });
}
