/*
 * Draws one row of controls as a single button and turns mouse and key input on its parts into one
 * click. Events of the panel and of its bound children end in the same few handlers, which keep a
 * hot flag for each part and one shared pressed flag. A press sets pressed, leaving the row drops
 * it, and a release that still finds it changes the mark, updates the value and queues a
 * wxEVT_BUTTON. State changes go through RefreshLook, whose repaint works out the look from the
 * flags. The parts sit in a one-row sizer whose column count has to grow with each added item.
 */
#include "wxVButPanel.h"

#include "ChildIdPool.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "TextDraw.h"
#include "WindowRegistry.h"
#include "wxRBPanel.h"
#include "wxVStaticBitmap.h"
#include "wxWrapText.h"

#include <algorithm>

#include <wx/cshelp.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

// Lowers red in two bands, dark values far more than light ones: 100 becomes 60, while 200 becomes
// 194.
int TintRed(int red)
{
    // From 251 up the result stays at 242, which is also what 250 gives: 250 * 0.97 = 242.5, cut
    // to 242.
    if (red >= 251)
        return 242;
    return static_cast<int>(red < 171 ? red * 0.6 : red * 0.97);
}

// Raises blue by the factors that TintRed lowers red with: 100 becomes 166 and 200 becomes 206.
// Dividing can pass the range of a channel, as 170 / 0.6 gives 283, hence the cap at 255.
int TintBlue(int blue)
{
    const int b = static_cast<int>(blue < 171 ? blue / 0.6 : blue / 0.97);
    return std::min(b, 255);
}

// Null is accepted, so callers can pass parts this row does not have. The text also goes to the
// help provider, which is a global that need not be set.
void GiveTip(wxWindow* w, const wxString& text)
{
    if (!w)
        return;
    w->SetToolTip(text);
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(w, text);
}

int CountLineBreaks(const wxString& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// Green is kept and the result is made opaque, whatever alpha the given colour had.
wxColour BlueTint(const wxColour& colour)
{
    return wxColour(TintRed(colour.Red()), colour.Green(), TintBlue(colour.Blue()), 255);
}

// These entries cover the bare panel. Mouse, key and focus events do not travel from a child to
// its parent in wxWidgets, so BindChildEvents routes those of the children to the same handlers.
wxBEGIN_EVENT_TABLE(wxVButPanel, wxPanel) EVT_PAINT(wxVButPanel::OnPaint)
    EVT_ERASE_BACKGROUND(wxVButPanel::OnEraseBackground) EVT_LEFT_DOWN(wxVButPanel::OnPanelLeftDown)
        EVT_LEFT_UP(wxVButPanel::OnLeftUp) EVT_LEAVE_WINDOW(wxVButPanel::OnLeave)
            EVT_ENTER_WINDOW(wxVButPanel::OnEnter)
                EVT_MOUSE_CAPTURE_LOST(wxVButPanel::OnCaptureLost)
                    EVT_SET_FOCUS(wxVButPanel::OnSetFocus) EVT_KILL_FOCUS(wxVButPanel::OnKillFocus)
                        EVT_KEY_DOWN(wxVButPanel::OnKeyDown) EVT_KEY_UP(wxVButPanel::OnKeyUp)
                            wxEND_EVENT_TABLE()

                                wxVButPanel::wxVButPanel(wxWindow* parent, int id,
                                                         const wxString& labelText, int type,
                                                         long radioStyle)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(50, 20),
              wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, "panel"),
      type(type), owner(parent), requestedId(id)
{
    // The buffered paint DC in OnPaint needs this style, and it has to be set before the first
    // paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    RegisterWindow(this);
    // One row and no columns yet: AddToRow and AddSpacerToRow add a column for each item.
    sizer = new wxFlexGridSizer(1, 0, 0, 0);
    if (type == WithCheckBox)
        checkBox = new wxVCheckBox(this, AllocChildId(), wxString(), wxDefaultPosition,
                                   wxDefaultSize, 0, true);
    else if (type == WithRadio)
    {
        radio = new wxXRadioButton(this, AllocChildId(), wxString(), wxDefaultPosition,
                                   wxDefaultSize, radioStyle, true);
        // Alone in its group, GTK would show it on while the value is off.
        radio->SetValue(false);
    }
    // At most one of the two marks exists. A plain row has neither, so this block is passed over.
    if (wxWindow* mark = checkBox ? static_cast<wxWindow*>(checkBox) : radio)
    {
        AddToRow(mark, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForFont(4, 0.7f));
        BindChildEvents(mark);
        // The mark's own change (an accessibility action, a key the control
        // took itself) is a click of the row.
        mark->Bind(checkBox ? wxEVT_CHECKBOX : wxEVT_RADIOBUTTON,
                   [this](wxCommandEvent&)
                   {
                       // A press of the row's own sets the mark as it is
                       // released.
                       if (pressed)
                           return;
                       const bool on = radio ? radio->GetValue() : checkBox->GetValue();
                       // A change that only repeats the known value is no click.
                       if (on == value)
                           return;
                       value = on;
                       PostClick();
                       RefreshLook();
                   });
    }
    if (!labelText.empty())
    {
        label = new wxWrapText(this, AllocChildId(), labelText, true);
        // Read back from the label, so that later switches restore the text as the label holds it.
        fullText = label->GetText();
        AddSpacerToRow(ScaleForFont(3, 0.5f), 0);
        AddToRow(label, wxALIGN_CENTER_VERTICAL, 0);
        AddSpacerToRow(ScaleForFont(2, 0.6f), 0);
        BindChildEvents(label);
        // The growable column is the spacer just added behind the label, so spare width goes
        // there. With a mark in front the columns are mark 0, spacer 1, label 2, spacer 3, and
        // column 3 grows.
        sizer->AddGrowableCol(sizer->GetCols() - 1);
        // The label is drawn beside the mark: it is the mark's name too.
        wxString name = fullText;
        name.Replace("\n", " ");
        SetAccessibleName(checkBox ? static_cast<wxWindow*>(checkBox) : radio, name);
    }
    sizer->AddGrowableRow(0);
    SetSizer(sizer);
    FitRowHeight();
    // Keeps the present width and takes over the height FitRowHeight has just set.
    SetSize(wxSize(GetSize().x, GetMinSize().y));
}

wxVButPanel::~wxVButPanel()
{
    // The base class deletes the child windows after this body, so their pointers can still be
    // used here to give the ids back.
    UnregisterWindow(this);
    ReleaseChildId(checkBox);
    ReleaseChildId(radio);
    ReleaseChildId(picture);
    ReleaseChildId(label);
}

void wxVButPanel::AddToRow(wxWindow* w, int flags, int border)
{
    // With a single row there is one cell per column, so the column has to exist before the item
    // is added.
    sizer->SetCols(sizer->GetCols() + 1);
    sizer->Add(w, 0, flags, border);
}

void wxVButPanel::AddSpacerToRow(int width, int height)
{
    sizer->SetCols(sizer->GetCols() + 1);
    sizer->Add(width, height);
}

// Puts a window in front of the existing items. The row height is not fitted again here; a caller
// that inserts something taller has to call FitRowHeight.
void wxVButPanel::InsertFirstInRow(wxWindow* w, int flags, int border)
{
    // Growable columns are counted from the left: the one at the end of the
    // label moves one to the right.
    std::vector<size_t> growing;
    for (int i = 0; i < sizer->GetCols(); ++i)
        if (sizer->IsColGrowable(static_cast<size_t>(i)))
            growing.push_back(static_cast<size_t>(i));
    // The old marks go before the insertion and come back one higher: growable column 3 becomes
    // column 4. Left in place, 3 would then stand for the label itself.
    for (size_t i : growing)
        sizer->RemoveGrowableCol(i);
    sizer->SetCols(sizer->GetCols() + 1);
    sizer->Insert(0, w, 0, flags, border);
    for (size_t i : growing)
        sizer->AddGrowableCol(i + 1);
}

// Sets the minimum height to what the items need plus 4 pixels and leaves the minimum width open
// with -1. It has to run again after items are added, as AddControl, AddSizer and SetShortLabel
// do.
void wxVButPanel::FitRowHeight()
{
    SetMinSize(wxSize(-1, sizer->GetMinSize().y + 4));
}

// Sets the value from code: the mark follows, but no wxEVT_BUTTON is posted from here.
void wxVButPanel::SetValue(bool v)
{
    if (radio)
        radio->SetValue(v);
    if (checkBox)
        checkBox->SetValue(v);
    value = v;
    RefreshLook();
    // RefreshLook is virtual, so the repaint is asked for here as well and does not depend on an
    // override.
    Refresh();
}

// Stores the default tip and shows it at once, even while a variant is on; UpdateTip goes back to
// the variant's tip.
void wxVButPanel::SetTip(const wxString& text)
{
    tip = text;
    ApplyTip(text);
}

// Shows a text on the row and its own parts without storing it. Windows added by AddControl or
// AddSizer keep their own tips.
void wxVButPanel::ApplyTip(const wxString& text)
{
    GiveTip(radio, text);
    GiveTip(checkBox, text);
    GiveTip(picture, text);
    if (label)
        label->SetHelpToolTip(text);
    GiveTip(this, text);
}

// Picks the tip for the current variant: A comes before B, and a variant without a text falls
// through to the next choice. The setters for variants and their tips only store, so this has to
// be called after them.
void wxVButPanel::UpdateTip()
{
    if (variantA && !tipA.empty())
        ApplyTip(tipA);
    else if (variantB && !tipB.empty())
        ApplyTip(tipB);
    else
        ApplyTip(tip);
}

void wxVButPanel::RefreshLook()
{
    Refresh();
}

bool wxVButPanel::Enable(bool enable)
{
    enabled = enable;
    const bool changed = wxPanel::Enable(enable);
    RefreshLook();
    return changed;
}

bool wxVButPanel::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

// Finds the hot flag that belongs to a window, or null when the row does not know it. The pointer
// may lead into the tracked vector, so it must not be kept across AddTrackedWindow or
// RemoveTrackedWindow.
bool* wxVButPanel::HotFlagOf(wxWindow* w)
{
    if (w == this)
        return &mouseInPanel;
    // The test for null matters because parts the row lacks are null too and would match a null
    // window.
    if (w && w == checkBox)
        return &hotCheck;
    if (w && w == radio)
        return &hotRadio;
    if (w && w == picture)
        return &hotPicture;
    if (w && w == label)
        return &hotLabel;
    for (auto& entry : tracked)
        if (entry.first == w)
            return &entry.second;
    return nullptr;
}

// A held Space or Enter counts as hot too, so the pointer leaving the row does not cancel a key
// press in Leave.
bool wxVButPanel::IsHot() const
{
    for (const auto& entry : tracked)
        if (entry.second)
            return true;
    return mouseInPanel || hotLabel || hotPicture || hotCheck || hotRadio || keyPressed;
}

// Compares the focused window with the known parts only. Focus deeper inside a part counts only if
// that inner window is tracked itself.
bool wxVButPanel::HasFocusWithin() const
{
    const wxWindow* focused = wxWindow::FindFocus();
    if (!focused)
        return false;
    if (focused == this || focused == checkBox || focused == radio || focused == picture ||
        focused == label)
        return true;
    for (const auto& entry : tracked)
        if (entry.first == focused)
            return true;
    return false;
}

// The event is queued, not handled on the spot, so its handlers run after the current mouse or key
// handler has finished with the row.
void wxVButPanel::PostClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(click);
}

// A press sets the sub-control as its own click would: a radio on, a check
// box toggled, so that the mark and the value never disagree.
void wxVButPanel::SetSubControl()
{
    if (radio)
    {
        // The value is written before the mark. Should setting the mark raise its change event,
        // the handler bound in the constructor finds both equal and posts no second click.
        value = true;
        radio->SetValue(true);
    }
    else if (checkBox)
    {
        value = !value;
        checkBox->SetValue(value);
    }
}

// Starts a press for the panel or a bound child. The event is not skipped, so the child's default
// handling of the press does not run and the mark changes on release instead.
void wxVButPanel::OnLeftDown(wxMouseEvent& event)
{
    pressed = true;
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    // A child reports the position in its own coordinates; going through screen coordinates turns
    // it into the panel's.
    downPos = from && from != this ? ScreenToClient(from->ClientToScreen(event.GetPosition()))
                                   : event.GetPosition();
    SetFocus();
    armed = true;
    RefreshLook();
}

// Completes a click when the press began in this row and the pointer is still on it. A release
// whose press began elsewhere finds pressed false and changes nothing.
void wxVButPanel::Release(wxMouseEvent& event)
{
    armed = false;
    if (IsHot() && pressed)
    {
        pressed = false;
        SetSubControl();
        SetFocus();
        PostClick();
    }
    pressed = false;
    event.Skip();
    RefreshLook();
}

// Marks the part as hot. A press survives the move only while the left button is down and the
// focus is in the row; entering never starts one.
void wxVButPanel::Enter(wxWindow* w, wxMouseEvent& event)
{
    armed = false;
    if (bool* hot = HotFlagOf(w))
        *hot = true;
    if (!event.LeftIsDown() || !HasFocusWithin())
        pressed = false;
    event.Skip();
    RefreshLook();
}

void wxVButPanel::Leave(wxWindow* w, wxMouseEvent& event)
{
    armed = false;
    if (bool* hot = HotFlagOf(w))
        *hot = false;
    // Moving between parts keeps the press as long as another part is hot. Once none is, the press
    // is gone, and coming back with the button down does not revive it.
    if (!IsHot())
        pressed = false;
    event.Skip();
    RefreshLook();
}

// The usual leave and release events may not follow a lost capture, so the flags are reset here,
// or the row could stay hot or pressed.
void wxVButPanel::CaptureLost()
{
    mouseInPanel = hotCheck = hotRadio = hotPicture = hotLabel = false;
    for (auto& entry : tracked)
        entry.second = false;
    keyPressed = false;
    pressed = false;
    RefreshLook();
}

// Space or Enter without a modifier starts a press. Repeats while the key is held just set the
// same flags again, as the click waits for KeyUp.
void wxVButPanel::KeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        !event.ControlDown() && !event.ShiftDown() && !event.AltDown())
        pressed = keyPressed = true;
    event.Skip();
    RefreshLook();
}

void wxVButPanel::KeyUp(wxKeyEvent& event)
{
    if (pressed)
    {
        SetSubControl();
        PostClick();
    }
    pressed = keyPressed = false;
    event.Skip();
    RefreshLook();
}

void wxVButPanel::OnKillFocus(wxFocusEvent& event)
{
    RefreshLook();
    event.Skip();
}

// Routes a child's events into the row's handlers. Enter and Leave also need a flag for the
// window, so one that HotFlagOf does not know by name must be passed to AddTrackedWindow too, as
// SetShortLabel does with its label panel.
void wxVButPanel::BindChildEvents(wxWindow* w)
{
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { CaptureLost(); });
    w->Bind(wxEVT_LEAVE_WINDOW, [this, w](wxMouseEvent& e) { Leave(w, e); });
    w->Bind(wxEVT_ENTER_WINDOW, [this, w](wxMouseEvent& e) { Enter(w, e); });
    w->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLeftDown(e); });
    w->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { Release(e); });
    w->Bind(wxEVT_SET_FOCUS,
            [this](wxFocusEvent& e)
            {
                RefreshLook();
                e.Skip();
            });
    w->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnKillFocus(e); });
    w->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { KeyDown(e); });
    w->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) { KeyUp(e); });
}

void wxVButPanel::AddTrackedWindow(wxWindow* w)
{
    tracked.emplace_back(w, false);
}

// Drops the window's flag with its entry. Handlers already bound stay bound; their Enter and Leave
// calls then find no flag and set none.
void wxVButPanel::RemoveTrackedWindow(wxWindow* w)
{
    tracked.erase(std::remove_if(tracked.begin(), tracked.end(),
                                 [w](const auto& entry) { return entry.first == w; }),
                  tracked.end());
}

// Only the pointer and the focus of a further control count; its own
// clicks work as they always do.
void wxVButPanel::AddControl(wxWindow* w, int border)
{
    AddTrackedWindow(w);
    w->Bind(wxEVT_LEAVE_WINDOW, [this, w](wxMouseEvent& e) { Leave(w, e); });
    w->Bind(wxEVT_ENTER_WINDOW, [this, w](wxMouseEvent& e) { Enter(w, e); });
    w->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnKillFocus(e); });
    const int b = ScaleForFont(2, 0.7f);
    const int flags = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT;
    // A sizer item has one border width for its chosen sides. A right gap that differs from the
    // left one therefore needs a spacer: with b at 2 and a border of 5, a 2 pixel spacer goes in
    // front and 5 pixels go behind.
    if (border < 0)
        AddToRow(w, flags | wxLEFT, b);
    else if (border == b)
        AddToRow(w, flags | wxLEFT | wxRIGHT, b);
    else
    {
        AddSpacerToRow(b, 0);
        AddToRow(w, flags | wxRIGHT, border);
    }
    FitRowHeight();
}

void wxVButPanel::AddSizer(wxSizer* s)
{
    // Walks nested sizers with a stack of its own and tracks the windows found. Windows put into
    // the sizer after this call are not tracked.
    std::vector<wxSizer*> open{s};
    while (!open.empty())
    {
        wxSizer* at = open.back();
        open.pop_back();
        for (wxSizerItem* item : at->GetChildren())
        {
            if (wxWindow* w = item->GetWindow())
            {
                AddTrackedWindow(w);
                w->Bind(wxEVT_LEAVE_WINDOW, [this, w](wxMouseEvent& e) { Leave(w, e); });
                w->Bind(wxEVT_ENTER_WINDOW, [this, w](wxMouseEvent& e) { Enter(w, e); });
                w->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnKillFocus(e); });
            }
            else if (wxSizer* inner = item->GetSizer())
                open.push_back(inner);
        }
    }
    AddSpacerToRow(GetHiDpiScaled(3), 0);
    sizer->SetCols(sizer->GetCols() + 1);
    sizer->Add(s, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, GetHiDpiScaled(1));
    FitRowHeight();
}

// Moves the label into a panel of its own that may become narrower than the long text. Call it
// once, after the label has been laid out: its present width becomes the switching limit, and the
// label is looked up as a direct item of the row.
void wxVButPanel::SetShortLabel(const wxString& text)
{
    if (!label)
        return;
    fullWidth = label->GetSize().x;
    fullText = label->GetText();
    const int fullHeight = label->GetBestSize().y;
    // The short text is put in for a moment to measure it; the long one comes back below.
    label->SetText(text);
    shortText = label->GetLabel();
    const wxSize shortSize = label->GetMinSize();
    const int shortHeight = std::max(fullHeight, label->GetBestSize().y);

    const int column = [&]
    {
        int i = 0;
        for (wxSizerItem* item : sizer->GetChildren())
        {
            if (item->GetWindow() == label)
                return i;
            ++i;
        }
        return -1;
    }();
    labelPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxNO_BORDER | wxTAB_TRAVERSAL, "panel");
    sizer->Detach(label);
    label->Reparent(labelPanel);
    sizer->Insert(column, labelPanel, 0, wxEXPAND | wxTOP | wxBOTTOM, 0);
    // The panel may shrink to the width of the short text. The label's own minimum is cleared
    // next, so that it does not hold the panel wider.
    labelPanel->SetMinSize(wxSize(shortSize.x, -1));
    label->SetMinSize(wxDefaultSize);
    label->SetLabel(fullText);
    // A spacer without width, as high as the taller of the two texts, keeps the row from changing
    // height when they switch.
    AddSpacerToRow(0, shortHeight);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    labelPanel->SetSizer(inner);
    BindChildEvents(labelPanel);
    AddTrackedWindow(labelPanel);
    labelPanel->Bind(wxEVT_SIZE, &wxVButPanel::OnLabelPanelSize, this);
    showingShort = false;
    FitRowHeight();
}

// The panel's item was added with a border of 0 above and below; this makes it 2, effective at the
// next layout.
void wxVButPanel::SetLabelBorder()
{
    if (!labelPanel)
        return;
    if (wxSizerItem* item = sizer->GetItem(labelPanel))
        item->SetBorder(2);
}

// Takes the larger count of the two texts, so the result does not depend on which one is showing:
// a long text with one break and a short one without give 2.
int wxVButPanel::GetLabelLineCount() const
{
    if (!label)
        return 0;
    return 1 + std::max(CountLineBreaks(shortText), CountLineBreaks(fullText));
}

void wxVButPanel::OnLabelPanelSize(wxSizeEvent& event)
{
    if (labelSwitch)
        SwitchLabel(event.GetSize().x);
    event.Skip();
}

// Acts only when the text has to change. With a full width of 120, a width of 119 switches to the
// short text and 120 back to the long one. EnableLabelSwitch governs the size handler alone; a
// direct call works without it.
void wxVButPanel::SwitchLabel(int width)
{
    if (!label || !labelPanel || fullText.empty())
        return;
    const int w = width < 0 ? labelPanel->GetSize().x : width;
    const bool toShort = !showingShort && w < fullWidth;
    const bool toFull = showingShort && w >= fullWidth;
    if (!toShort && !toFull)
        return;
    showingShort = toShort;
    labelPanel->Freeze();
    label->SetLabel(showingShort ? shortText : fullText);
    labelPanel->Layout();
    labelPanel->Thaw();
}

// A marked row reports that bit alone. Otherwise the bits add up: pressed and hot without focus
// give 4 + 1 = 5.
int wxVButPanel::GetLookFlags() const
{
    if (IsMarked())
        return LookMarked;
    return (pressed ? LookPressed : 0) | (IsHot() ? LookHot : 0) |
           (HasFocusWithin() ? LookFocused : 0);
}

void wxVButPanel::DrawLook(wxDC& dc, int flags)
{
    wxColour c = owner && owner->UseBackgroundColour()
                     ? owner->GetBackgroundColour()
                     : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (flags & (LookPressed | LookMarked))
        c = BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    else if (flags & LookHot)
        c = BlueTint(c);
    // The background is set only when the flags differ from the last paint, so an unchanged
    // repaint does not touch it. lastLook starts at -1, which no combination of flags equals, so
    // the first paint goes in here.
    if (flags != lastLook)
    {
        // The children paint on the panel's colour.
        SetBackgroundColour(flags & (LookHot | LookPressed | LookMarked) ? c : wxNullColour);
        lastLook = flags;
    }
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    dc.SetBrush(wxBrush(c));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, w, h);
    auto line = [&dc](const wxColour& colour, int x1, int y1, int x2, int y2, int width = 1)
    {
        dc.SetPen(wxPen(colour, width));
        dc.DrawLine(x1, y1, x2, y2);
    };
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Pressed comes before hot and focused. The sunken edge is drawn from dark at the top left to
    // white at the bottom right, and the white lines come last and take the corners they share.
    if (flags & LookPressed)
    {
        const wxColour dark = BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
        const wxColour shadow = BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        const wxColour light = BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        line(dark, 0, 0, w, 0);
        line(dark, 0, h, 0, 0);
        line(shadow, 1, 1, w - 1, 1);
        line(shadow, 1, h, 1, 0);
        line(light, 2, h - 2, w, h - 2);
        line(light, w - 2, h - 1, w - 2, 1);
        line(*wxWHITE, 1, h - 1, w, h - 1);
        line(*wxWHITE, w - 1, h, w - 1, 0);
    }
    else if (flags & (LookHot | LookFocused))
    {
        dc.SetPen(wxPen(flags & LookFocused ? wxColour(60, 128, 215) : wxColour(110, 170, 255)));
        dc.DrawRectangle(0, 0, w, h);
    }
    else if (flags & LookMarked)
    {
        dc.SetPen(wxPen(wxColour(60, 128, 215)));
        dc.DrawRectangle(0, 0, w, h);
    }
    else
    {
        const int p = GetBitmapScale();
        // A wide pen is centred on its line, so half its width is added to stay inside: with p at
        // 2, the line at 1 covers pixels 0 and 1.
        line(*wxWHITE, p / 2, h, p / 2, 0, p);
        line(*wxWHITE, 0, p / 2, w, p / 2, p);
        const wxColour edge = HasDarkEdge() ? wxColour(171, 171, 171) : wxColour(201, 201, 201);
        line(edge, 0, h - 1, w, h - 1, p);
        // DrawLine leaves out its end point, so the line runs on to -1 to include the top pixel.
        line(edge, w - 1, h, w - 1, -1, p);
    }
}

void wxVButPanel::OnPaint(wxPaintEvent&)
{
    // The erase handler does nothing, so DrawLook has to cover the whole client area.
    wxAutoBufferedPaintDC dc(this);
    DrawLook(dc, GetLookFlags());
}
