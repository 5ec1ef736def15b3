/*
 * Paints a palette's caption strip and carries out what its content panel does through it:
 * building the bar and its buttons, changing between normal, expanded and minimised, closing, and
 * dragging. The state changes set sizeState first and then update button pictures and layout from
 * it, while expanded remembers which open state a minimised panel goes back to. Mouse events on
 * the bar pass through OnTitleMouse to OnMouse, and the release of the button ends in
 * EndTitleDrag, which docks the palette or fits it where it stands. A panel may have no bar or
 * lack some buttons, so code outside CreateTitleBar tests those pointers before relying on them.
 */
#include "wxTitlePanel.h"

#include "KitJob.h"
#include "PredvolbyData.h"
#include "Casovac.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "PaletteFontSize.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "PointerSource.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"

#include <wx/cshelp.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxTitlePanel, wxPanel);

namespace
{

// Without a title panel the band a title drag starts in is this thick.
constexpr int BareTitleBand = 15;

int TitleFontSize()
{
    return GetPaletteFontSize();
}

} // namespace

// ---- the painted bar ----

wxTitlePanel::wxTitlePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    // wxAutoBufferedPaintDC expects this style: it tells wxWidgets that the paint handler covers
    // the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxTitlePanel::OnPaint, this);
    // The erase event ends here without Skip, so no default background is drawn before OnPaint
    // fills the bar, which would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // Skip hands the key on; a bound handler that did not skip would swallow it.
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) { event.Skip(); });
}

// The system is asked at every call and nothing is cached, so a repaint after a change of theme
// takes the new colours.
wxColour wxTitlePanel::CaptionColour(bool active)
{
    return wxSystemSettings::GetColour(active ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_INACTIVECAPTION);
}

wxColour wxTitlePanel::CaptionTextColour(bool active)
{
    return wxSystemSettings::GetColour(active ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
}

void wxTitlePanel::SetActive(bool on)
{
    if (active == on)
        return;
    active = on;
    Refresh();
}

// Fills the bar in the colour of the state and draws the title over it. The text is centred with
// the height SetTitle stored, not measured again: a bar 24 high with a text height of 17 starts
// the text at (24 - 17) / 2 = 3.
void wxTitlePanel::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(CaptionColour(active)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // SetTitle does nothing on a side bar, so its title stays empty there and the fill is the
    // whole picture.
    if (title.empty())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(CaptionTextColour(active));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(title, textInset, (size.y - textHeight) / 2);
}

// ---- building the bar ----

void wxTPanel::CreateTitleBar(const wxString& title)
{
    hasTitleBar = true;
    // The sizer runs along the bar: a side bar stacks its buttons downwards, a top bar sets them
    // in a row.
    titleSizer = new wxBoxSizer(titleAtSide ? wxVERTICAL : wxHORIZONTAL);
    titlePanel = new wxTitlePanel(this);
    // The bold font has to be in place before SetTitle below, which measures the text with this
    // panel's font.
    titlePanel->SetFont(GetFont().Bold());
    titlePanel->SetBackgroundColour(wxTitlePanel::CaptionColour(false));
    titlePanel->SetSizer(titleSizer);
    // Mouse events do not travel up to the parent window as command events do. Without these
    // bindings a press on the bar would never reach this panel's drag code.
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW,
                                   wxEVT_LEAVE_WINDOW})
        titlePanel->Bind(type, &wxTPanel::OnTitleMouse, this);

    const int fontSize = TitleFontSize();
    // Integer division: font size 9 gives 4 - 2 = 2 and size 7 gives 3 - 2 = 1, before the scaling
    // for the display.
    const int border = ScaleForDpi(fontSize / 2 - 2);
    const int inset = ScaleForFont(4, 0.8f);
    // SetTitle reads this to size the text area, so it is stored before the title is set.
    titlePanel->textInset = inset;
    // Leaves the border out on one side of each button, so that neighbours stand one border apart
    // and not two. At font size 7 that side gets its border as well.
    const auto addButton = [this, border, fontSize](int id, const char* bitmap)
    {
        wxVBitmapButton* button = CreateTitleButton(id, bitmap);
        int sizerFlags = 0;
        if (titleAtSide)
            sizerFlags = wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP | (fontSize == 7 ? wxBOTTOM : 0);
        else
            sizerFlags = wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT | (fontSize == 7 ? wxLEFT : 0);
        titleSizer->Add(button, 0, sizerFlags, border);
        return button;
    };

    if (!titleAtSide)
    {
        // This spacer must stay the sizer's first item: SetTitle finds it by index 0 and widens it
        // to the room the painted text needs. With an empty title it keeps the plain inset.
        titleSizer->Add(inset, 0);
        SetTitle(title, 0x80);
        // Takes all the spare width and so pushes the buttons to the right end.
        titleSizer->AddStretchSpacer(1);
        if (flags & (ContentFlag::Menu | ContentFlag::MenuInExpertOnly))
            menuButton = addButton(TitleButtonId::Menu, "IDB_MENU");
        if (flags & ContentFlag::Expand)
            expandButton = addButton(TitleButtonId::Expand, "IDB_EXPAND");
        if (flags & ContentFlag::Minimise)
            minimiseButton = addButton(TitleButtonId::Minimise, "IDB_MINIM");
        if (flags & ContentFlag::Close)
            closeButton = addButton(TitleButtonId::Close, "IDB_CLOSE");
        // The last button already has one border on its right, so only the rest of the inset is
        // added: inset 5 and border 2 add 3.
        if (inset - border > 0)
            titleSizer->Add(inset - border, 0);
        // The bar and its buttons stay while minimised; this button only
        // shows in expert mode.
        if (menuButton && (flags & ContentFlag::MenuInExpertOnly))
            TrackItem(menuButton, true, false, 4, SubModeRule::None);
    }
    else
    {
        // The side bar is too narrow for text: it shows none.
        if (flags & ContentFlag::Close)
            closeButton = addButton(TitleButtonId::Close, "IDB_CLOSE");
        // The side bar starts with the close button at its top end, while the top bar has it last,
        // at the right.
        if (flags & ContentFlag::Minimise)
            minimiseButton = addButton(TitleButtonId::Minimise, "IDB_MINIM");
        if (flags & ContentFlag::Menu)
            menuButton = addButton(TitleButtonId::Menu, "IDB_MENU");
        if (flags & ContentFlag::Expand)
            expandButton = addButton(TitleButtonId::Expand, "IDB_EXPAND");
    }
}

// Loads the button's picture by name and its pressed picture by the same name with a D added:
// IDB_MENU goes with IDB_MENUD. If the pressed picture does not load, none is set.
wxVBitmapButton* wxTPanel::CreateTitleButton(int id, const wxString& bitmapName)
{
    const wxRBitmap bitmap(bitmapName);
    // The button takes the size of its picture; without a valid picture it falls back to the
    // default size.
    auto* button = new wxVBitmapButton(titlePanel, id, bitmap, wxDefaultPosition,
                                       bitmap.IsOk() ? bitmap.GetSize() : wxDefaultSize, wxBORDER_NONE, true, true);
    const wxRBitmap pressed(bitmapName + "D");
    if (pressed.IsOk())
        button->SetBitmapPressed(pressed);
    button->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    wxString tip;
    switch (id)
    {
    case TitleButtonId::Minimise: tip = GetText(TXT_PAL_MINTIP); break;
    case TitleButtonId::Close: tip = GetText(TXT_PAL_CLOSETIP); break;
    case TitleButtonId::Menu: tip = GetText(owner->IsPageStrip() ? TXT_PAL_MENUTIP : TXT_PAL_SHOWMENUTIP); break;
    case TitleButtonId::Expand: tip = GetText(TXT_PAL_EXPANDTIP); break;
    default: break;
    }
    button->SetToolTip(tip);
    // The provider is null when the program has set none. With one, context help shows the same
    // text as the tool tip.
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(button, tip);
    return button;
}

// Resizes the first spacer to the text's area, then stores the text and its height for OnPaint. A
// changed text is needed to get past the comparison, so repeating the same title costs no layout.
void wxTPanel::SetTitle(const wxString& text, int textFlags)
{
    if (!titlePanel || titleAtSide)
        return;
    if (text == titlePanel->title)
        return;
    int w = 0;
    int h = 0;
    titlePanel->GetTextExtent(text, &w, &h);
    const int inset = titlePanel->textInset;
    // The inset counts on both sides of the text: a width of 60 with an inset of 5 makes an area
    // 70 wide.
    const wxSize area(w + 2 * inset, h + 1);
    // The cast chooses the overload that takes an index; a plain 0 could also be read as a null
    // window or sizer pointer.
    if (wxSizerItem* first = titleSizer->GetItem(size_t(0)))
    {
        first->AssignSpacer(area);
        first->SetMinSize(area);
        // An area with a zero side gets ratio 1, which avoids dividing by zero.
        first->SetRatio(area.x != 0 && area.y != 0 ? float(area.x) / float(area.y) : 1.0f);
    }
    titlePanel->title = text;
    titlePanel->textHeight = h + 1;
    titlePanel->textFlags = textFlags;
    if (owner->IsPageStrip())
    {
        if (owner->IsCurrentPageGroupAutoRotated())
            titlePanel->SetToolTip(GetText(TXT_MNU_PAGES_AUTOROTTIP));
        else
            titlePanel->UnsetToolTip();
    }
    // The title is painted and not held by a control, so besides the layout the bar needs a
    // repaint to show it.
    if (!building)
    {
        Layout();
        titlePanel->Refresh();
    }
}

void wxTPanel::SetTitleActive(bool active)
{
    if (titlePanel)
        titlePanel->SetActive(active);
}

// ---- button pictures and the expand button's rule ----

void wxTPanel::UpdateMinimiseButtonBitmaps()
{
    if (!minimiseButton)
        return;
    // The picture shows what a click will do, not the present state: a minimised panel offers the
    // way back.
    const bool minimised = sizeState == SizeState::Minimised;
    minimiseButton->SetBitmapLabel(wxRBitmap(minimised ? "IDB_MAXIM" : "IDB_MINIM"));
    minimiseButton->SetBitmapPressed(wxRBitmap(minimised ? "IDB_MAXIMD" : "IDB_MINIMD"));
}

void wxTPanel::UpdateExpandButtonBitmaps()
{
    if (!expandButton)
        return;
    // Every state other than Expanded, Minimised included, takes the pictures of the second
    // branch.
    if (sizeState == SizeState::Expanded)
    {
        expandButton->SetBitmapLabel(wxRBitmap("IDB_INVEXPD"));
        expandButton->SetBitmapPressed(wxRBitmap("IDB_INVEXPDD"));
        expandButton->SetBitmapDisabled(wxRBitmap("IDB_INVEXPDIS"));
    }
    else
    {
        const wxRBitmap normal("IDB_EXPAND");
        expandButton->SetBitmapLabel(normal);
        expandButton->SetBitmapPressed(wxRBitmap("IDB_EXPANDD"));
        // The disabled picture of the expanded state must not linger.
        if (normal.IsOk())
            expandButton->SetBitmapDisabled(wxBitmap(normal.ConvertToImage().ConvertToDisabled()));
    }
}

// The button shows only if three conditions hold together: the panel is not minimised, displayMode
// is not 1 and currentPage is not 2. Call it after changing any of these. The bar is laid out
// again only when the visibility really changes, so that the other buttons close or open the gap.
void wxTPanel::ShowExpandButtonByRule()
{
    if (!expandButton)
        return;
    const bool show = sizeState != SizeState::Minimised && displayMode != 1 && currentPage != 2;
    if (expandButton->IsShown() == show)
        return;
    expandButton->Show(show);
    titlePanel->Layout();
}

void wxTPanel::OnExpandButtonUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(!autoExpanded);
}

// ---- size states ----

void wxTPanel::RedockWhenNeeded(bool recompute)
{
    // UpdateLayout runs in any case; the docks follow only when it returns true.
    if (UpdateLayout(recompute))
        RelayoutDocksFor(owner);
}

void wxTPanel::ApplyPageStripAccelerators()
{
    // The palette picks the shortcut list for its content's state.
    if (owner->IsPageStrip())
        owner->ApplyAccelerators();
}

int wxTPanel::PageListHeight() const
{
    return owner->GetPageListHeight();
}

// The thumbnail list keeps its height: the panel takes up what the list
// would otherwise have lost or gained.
void wxTPanel::KeepPageListHeight(int listHeightBefore)
{
    const int after = PageListHeight();
    if (after == listHeightBefore)
        return;
    // With a list 300 high before and 260 after, a panel 500 high becomes 500 + 300 - 260 = 540.
    // If the palette cannot be resized, this also becomes its minimum size.
    const wxSize size(GetSize().x, GetSize().y + listHeightBefore - after);
    SetSize(-1, -1, size.x, size.y, wxSIZE_USE_EXISTING);
    if (!owner->IsResizable())
        minSize = size;
}

// Toggles between minimised and open without touching expanded. So a panel minimised from Expanded
// comes back as Expanded, and one minimised from Normal as Normal.
void wxTPanel::OnMinimiseButton(wxCommandEvent& /*event*/)
{
    if (sizeState != SizeState::Minimised)
        sizeState = SizeState::Minimised;
    else
        sizeState = expanded ? SizeState::Expanded : SizeState::Normal;
    // The rule reads sizeState, so this has to follow the change above.
    ShowExpandButtonByRule();
    const bool pageStrip = owner->IsPageStrip();
    if (pageStrip)
        owner->BeginContentRebuild();
    UpdateMinimiseButtonBitmaps();
    UpdateExpandButtonBitmaps();
    RedockWhenNeeded(true);
    if (sizeState != SizeState::Minimised && pageStrip)
        owner->FocusContent();
    ApplyPageStripAccelerators();
}

// Normal becomes Expanded and any other state becomes Normal. The result is copied to expanded,
// for a later return from the minimised state.
void wxTPanel::OnExpandButton(wxCommandEvent& /*event*/)
{
    sizeState = sizeState == SizeState::Normal ? SizeState::Expanded : SizeState::Normal;
    expanded = sizeState == SizeState::Expanded;
    const bool pageStrip = owner->IsPageStrip();
    if (pageStrip)
    {
        owner->BeginContentRebuild();
        if (expanded)
            owner->FitToList(false);
        // Taken after FitToList and before UpdateLayout, so KeepPageListHeight makes up just for
        // what the layout changes.
        const int listBefore = PageListHeight();
        UpdateLayout(true);
        KeepPageListHeight(listBefore);
        // Read again here because KeepPageListHeight may have resized the panel.
        wxSize size = GetSize();
        SyncOwnerSize(size);
        RelayoutDocksFor(owner);
    }
    else
        RedockWhenNeeded(true);
    UpdateExpandButtonBitmaps();
    if (sizeState != SizeState::Minimised && pageStrip)
        owner->FocusContent();
    RecordSize();
}

// Opens the panel in the state expanded remembers. The size is recorded last, when the layout of
// the open state has been made.
void wxTPanel::Restore(bool recompute)
{
    sizeState = expanded ? SizeState::Expanded : SizeState::Normal;
    if (owner->IsPageStrip())
        owner->BeginContentRebuild();
    UpdateMinimiseButtonBitmaps();
    UpdateExpandButtonBitmaps();
    RedockWhenNeeded(recompute);
    RecordSize();
}

// Differs from Restore in that it never lays out the docks. It also applies the expand button's
// rule and the page strip's shortcuts itself.
void wxTPanel::RestoreWithoutDocking()
{
    sizeState = expanded ? SizeState::Expanded : SizeState::Normal;
    ShowExpandButtonByRule();
    UpdateMinimiseButtonBitmaps();
    UpdateExpandButtonBitmaps();
    UpdateLayout(true);
    ApplyPageStripAccelerators();
    RecordSize();
}

// Leaves expanded alone, so that Restore can tell which open state to return to.
void wxTPanel::Minimise(bool recompute)
{
    sizeState = SizeState::Minimised;
    // Both pictures follow the state, whichever state the panel came from.
    UpdateMinimiseButtonBitmaps();
    UpdateExpandButtonBitmaps();
    RedockWhenNeeded(recompute);
    RecordSize();
}

// Sets expanded along with the state, so minimising and restoring afterwards leads back to
// Expanded. The recompute argument counts only for palettes other than the page strip, which
// recomputes its layout in any case.
void wxTPanel::Maximize(bool recompute, bool dock)
{
    sizeState = SizeState::Expanded;
    expanded = true;
    if (owner->IsPageStrip())
    {
        owner->BeginContentRebuild();
        owner->AdaptColumnsToWidth(owner->GetPaletteClientSize().x);
        owner->FitToList(false);
        wxSize size = GetSize();
        // IncTo raises each dimension by itself: a panel of 200 x 700 with an expandedSize of 260
        // x 600 becomes 260 x 700. A panel already large enough in both is left as it is.
        if (size.x < expandedSize.x || size.y < expandedSize.y)
        {
            size.IncTo(expandedSize);
            SetSize(-1, -1, size.x, size.y, wxSIZE_USE_EXISTING);
            if (!owner->IsResizable())
                minSize = size;
        }
        // The list is measured after the panel has grown, so that growth is not taken back by
        // KeepPageListHeight.
        const int listBefore = PageListHeight();
        UpdateLayout(true);
        KeepPageListHeight(listBefore);
        wxSize synced = GetSize();
        SyncOwnerSize(synced);
        if (dock)
            RelayoutDocksFor(owner);
    }
    else
        UpdateLayoutAndDock(recompute, dock);
    // From the minimised state the minimise button stops offering restore.
    UpdateMinimiseButtonBitmaps();
    UpdateExpandButtonBitmaps();
}

void wxTPanel::SetContentMode(int mode)
{
    // Stored before the rule for the expand button runs, because the rule reads it.
    displayMode = mode;
    if (expandButton)
    {
        // Mode 1 folds an expanded panel to Normal but leaves expanded true. That lets a later
        // mode 2, or one with bit 4, expand it again, while a panel the user had in Normal stays
        // so.
        if (mode == 1 && sizeState == SizeState::Expanded)
            sizeState = SizeState::Normal;
        else if ((mode == 2 || (mode & 4) != 0) && sizeState == SizeState::Normal && expanded)
            sizeState = SizeState::Expanded;
        expandButton->Disable();
        ShowExpandButtonByRule();
        expandButton->Enable();
        UpdateExpandButtonBitmaps();
    }
    UpdateLayout(true);
}

// Using the check box on a minimised panel opens the panel first. Skip then lets the other
// handlers of the box see the event.
void wxTPanel::OnTitleCheckBox(wxCommandEvent& event)
{
    if (sizeState == SizeState::Minimised)
        Restore(true);
    event.Skip();
}

// ---- menu and closing ----

void wxTPanel::OnMenuButton(wxCommandEvent& /*event*/)
{
    wxPoint at;
    if (menuButton)
    {
        // In the content panel's coordinates: the button sits in the bar.
        const wxPoint button = titlePanel->GetPosition() + menuButton->GetPosition();
        const wxSize size = menuButton->GetSize();
        // The page strip's menu opens at the panel's top edge, other menus at the button's centre.
        // For a 16 x 16 button at (180, 4) in the panel this gives (188, 0) or (188, 12). Without
        // a menu button the point stays (0, 0).
        if (owner->IsPageStrip())
            at = wxPoint(button.x + size.x / 2, 0);
        else
            at = button + wxPoint(size.x / 2, size.y / 2);
    }
    owner->ShowOptionsMenu(at);
    if (sizeState != SizeState::Minimised && owner->IsPageStrip())
        owner->FocusContent();
}

void wxTPanel::OnCloseButton(wxCommandEvent& /*event*/)
{
    // The position is a dummy: with false as the second argument ConfirmClose passes none to the
    // question.
    if (ConfirmClose(wxPoint(-1, -1), false))
    {
        owner->GetFrame()->Destroy();
        return;
    }
    if (sizeState != SizeState::Minimised && owner->IsPageStrip())
        owner->FocusContent();
}

// Refuses when the palette has neither a close button nor a toolbar, and agrees without asking
// when the check box is missing or clear. Otherwise it asks, and any answer but OK keeps the
// palette open.
bool wxTPanel::ConfirmClose(const wxPoint& position, bool atPosition)
{
    if (!closeButton && !owner->hasToolbar)
        return false;
    if (!titleCheckBox || !titleCheckBox->GetValue())
        return true;
    constexpr int OkAnswer = 1;
    constexpr int OkAndCancel = 3;
    const int answer = AskPaletteQuestion(this, GetText(TXT_MSG_ANNULCLOSE), GetText(TXT_MSG_QUERY), OkAndCancel,
                                          atPosition ? &position : nullptr);
    if (answer != OkAnswer)
        return false;
    // As if the user had cleared the box: the palette's handlers undo what
    // it stood for.
    titleCheckBox->SetValue(false);
    // SetValue sends no event by itself, so one is built here. ProcessWindowEvent runs the
    // handlers at once, before the caller goes on to close the frame.
    wxCommandEvent event(wxEVT_CHECKBOX, titleCheckBox->GetId());
    event.SetInt(0);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    return true;
}

// ---- dragging by the title bar ----

void wxTPanel::OnTitleMouse(wxMouseEvent& event)
{
    wxMouseEvent inPanel(event);
    // The copy is moved into the panel's coordinates: (30, 5) on a bar placed at (2, 0) becomes
    // (32, 5).
    inPanel.SetPosition(event.GetPosition() + titlePanel->GetPosition());
    // The position is the panel's now: so is the event's window, which a
    // resizable palette's edge resizer walks up from.
    inPanel.SetEventObject(this);
    OnMouse(inPanel);
    // OnMouse skipped only the copy; the bar's own event needs its own Skip.
    event.Skip();
}

void wxTPanel::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    // The edge resizer is asked first, since a press near the edge can also lie within the title
    // band and would start a drag.
    if (edgeResize && owner->IsResizable() && owner->RouteMouseToResizer(event))
        return;
    wxFrame* frame = owner->GetFrame();
    if (event.LeftDown())
    {
        // The band is as thick as the bar, measured across it. With the fallback of 15, a press at
        // 14 starts a drag and one at 15 does not.
        int band = BareTitleBand;
        if (titlePanel)
            band = titleAtSide ? titlePanel->GetSize().x : titlePanel->GetSize().y;
        const int across = titleAtSide ? event.GetX() : event.GetY();
        if (across >= band)
            return;
        titleDragging = true;
        // The grabbed point relative to the frame's corner. A press at (10, 5) in a panel at (108,
        // 230) on screen, with the frame at (100, 200), gives (18, 35); moving the pointer to
        // (400, 300) then puts the frame at (382, 265).
        dragOffset = event.GetPosition() + GetScreenPosition() - frame->GetScreenPosition();
        // wxWidgets does not allow a window to capture the mouse twice, so whoever holds it,
        // perhaps this panel, lets go first.
        if (wxWindow* holder = wxWindow::GetCapture())
            holder->ReleaseMouse();
        CaptureMouse();
        return;
    }
    if (event.Dragging() && titleDragging)
    {
        // Uses the pointer's screen position, because the event's position is relative to a window
        // that moves with the drag.
        const wxPoint to = GetPointerPosition() - dragOffset;
        frame->SetSize(to.x, to.y, -1, -1, wxSIZE_USE_EXISTING);
        // Marks the palette as one being dropped, which is what EndTitleDrag searches for.
        owner->dockFlag = true;
        owner->dockSlotValid = false;
        return;
    }
    if (event.LeftUp())
    {
        // The capture and both drag flags go before EndTitleDrag, whose search passes over
        // palettes that still have dragging set.
        if (HasCapture())
            ReleaseMouse();
        titleDragging = false;
        owner->dragging = false;
        EndTitleDrag(event.GetPosition() + GetScreenPosition());
    }
}

// Finds the palette being dropped and lets the framework dock it at the cursor. If there is none,
// or it does not dock, the panel's own palette is fitted to its place.
void wxTPanel::EndTitleDrag(const wxPoint& cursor)
{
    const PaletteFrameworkCalls& calls = GetPaletteFrameworkCalls();
    std::vector<PaletteOwner*> floating;
    if (calls.floatingPalettes)
        floating = calls.floatingPalettes();
    else if (owner->dockState == DockState::Floating)
        floating.push_back(owner);
    // The first match wins. The test on dragging leaves out palettes being moved by their
    // toolbar's gripper, which sets that flag.
    const auto candidate = std::find_if(floating.begin(), floating.end(), [](const PaletteOwner* palette)
                                        { return palette->dockFlag && palette->dockingAllowed && !palette->dragging; });
    PaletteOwner* dropped = candidate != floating.end() ? *candidate : nullptr;
    int state = DockState::Floating;
    int previewState = DockState::Floating;
    int index = -1;
    if (dropped && calls.dockAtCursor && calls.dockAtCursor(dropped, cursor, false, &state, &previewState, &index))
    {
        if (calls.relayoutPanels)
            calls.relayoutPanels(index, state, false, false, false, false, nullptr);
    }
    else
    {
        // Nothing docked: the dragged palette fits itself to the space it
        // has where it stands.
        owner->FitToDockArea();
        const wxSize content = owner->GetMinContentSize();
        // A size is set and the animation started only if the content's minimum differs from the
        // stored one; a timer already running is not started again. Without a job the animation is
        // on.
        if (content != wxSize(owner->minWidth, owner->minHeight))
        {
            owner->SetDockedSize(content.x, content.y);
            Casovac* timer = GetAnimationTimer();
            if (timer && !timer->IsRunning())
            {
                const KitJobCalls* job = JobCallsFor(Palettes.controller);
                timer->StartAnimation(!job || job->settings(*Palettes.controller)->Anim);
            }
        }
    }
    // Cleared on both paths, or the next release would take this palette for a dropped one again.
    owner->dockFlag = false;
    owner->dockSlotValid = false;
    if (owner->dockState == DockState::LeftColumn || owner->dockState == DockState::RightColumn)
        owner->EndDrag();
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone here, so it must not be released again.
void wxTPanel::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    titleDragging = false;
}
