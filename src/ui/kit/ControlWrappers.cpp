/*
 * Builds each toolkit control first and then enters it in the window register, and the destructor
 * takes it out again under a matching condition. Wrappers with a registerId argument store it in
 * m_registered and test that both times; the others call RegisterWindow without a test and let the
 * id decide in the destructor. Key questions go to one of two shared rules, TextFieldKeepsKey for
 * the fields that take typed text and ButtonKeepsKey for the rest. The in-place field also turns
 * focus loss and Escape into events for its owner.
 */
#include "ControlWrappers.h"

#include "GtkScreen.h"
#include "KitEvents.h"
#include "WindowRegistry.h"

#include <wx/valtext.h>

namespace
{

// Decides in the destructors of the wrappers without a stored flag. Ids that wxWidgets generates
// for wxID_ANY are negative and fail the test. The id is read at destruction, so it has to stay as
// constructed for registering and unregistering to match.
bool RegistersAlways(const wxWindow* window)
{
    return window->GetId() > 0;
}

// Right-button presses stop at the field: its native context menu would
// otherwise compete with the palettes' own.
void SwallowRightButton(wxMouseEvent&) {}

} // namespace

wxNFPanel::wxNFPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    RegisterWindow(this);
}

wxNFPanel::~wxNFPanel()
{
    // Children still alive here are destroyed later by the base class, so they leave the register
    // after their panel.
    if (RegistersAlways(this))
        UnregisterWindow(this);
}

// Asks the direct children in turn and stops at the first that can take the focus. A nested
// wxNFPanel answers by the same walk, so the question travels down the tree, and a panel without
// children answers false. IsEnabled is also false while a parent is disabled, so a disabled panel
// refuses too.
bool wxNFPanel::AcceptsFocusFromKeyboard() const
{
    for (const wxWindow* child : GetChildren())
    {
        if (child->AcceptsFocusFromKeyboard() && child->IsShown() && child->IsEnabled())
            return true;
    }
    return false;
}

wxVStaticText::wxVStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxStaticText(parent, id, label, pos, size, style, name)
{
    RegisterWindow(this);
}

// The base is default-constructed here, so no native widget exists until Create runs; that gap is
// what lets the look be recorded first. Create gets no name, so the label has the toolkit's
// default one.
wxVStaticText::wxVStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxVisualAttributes& look, const wxSize& size, long style)
{
    // Only the records, before the widget exists: the widget is made with
    // them, and the inherited font is not applied on top.
    wxWindowBase::SetFont(look.font);
    // The qualified wxWindowBase calls bypass the platform's overrides, which work on a native
    // widget that Create has yet to make.
    if (look.colFg.IsOk())
        wxWindowBase::SetForegroundColour(look.colFg);
    if (look.colBg.IsOk())
        wxWindowBase::SetBackgroundColour(look.colBg);
    Create(parent, id, label, wxDefaultPosition, size, style);
    RegisterWindow(this);
}

wxVStaticText::~wxVStaticText()
{
    if (RegistersAlways(this))
        UnregisterWindow(this);
}

wxVStaticLine::wxVStaticLine(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : wxStaticLine(parent, id, pos, size, style, name)
{
    RegisterWindow(this);
}

wxVStaticLine::~wxVStaticLine()
{
    if (RegistersAlways(this))
        UnregisterWindow(this);
}

wxVTextCtrl::wxVTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long style, bool registerId)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text"),
      m_registered(registerId)
{
    // SwallowRightButton does not call Skip, and that is what ends the press here.
    Bind(wxEVT_RIGHT_DOWN, &SwallowRightButton);
    if (m_registered)
        RegisterWindow(this);
}

wxVTextCtrl::~wxVTextCtrl()
{
    // The stored flag, not the id, decides, so the destructor undoes just what the constructor
    // did.
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVTextCtrl::KeepsKey(const wxKeyEvent& event) const
{
    return TextFieldKeepsKey(event);
}

// The base constructor registers the field, as the flag is fixed to true. Style 0 leaves out
// wxTE_PROCESS_ENTER, so the toolkit sends no wxEVT_TEXT_ENTER for it. The handlers are bound last
// and see nothing that happens while the control is being built.
wxVITextCtrl::wxVITextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                           const wxPoint& pos, const wxSize& size)
    : wxVTextCtrl(parent, id, value, pos, size, 0, true)
{
    Bind(wxEVT_KILL_FOCUS, &wxVITextCtrl::OnKillFocus, this);
    Bind(wxEVT_CHAR, &wxVITextCtrl::OnChar, this);
}

// The text is not compared with an earlier one, so an unchanged field sends the event too. A
// commit before a command is followed by another when the focus then leaves, so receivers must
// bear repeats.
void wxVITextCtrl::CommitValue()
{
    SendControlEvent(this, wxEVT_VALUE_CHANGED);
}

void wxVITextCtrl::OnKillFocus(wxFocusEvent& event)
{
    CommitValue();
    // The native control needs the focus event to complete its own change of focus, so it must go
    // on.
    event.Skip();
}

void wxVITextCtrl::OnChar(wxKeyEvent& event)
{
    // The text is left as it stands: a later loss of focus still enters it through OnKillFocus,
    // after the cancel was reported.
    if (event.GetKeyCode() == WXK_ESCAPE)
        SendControlEvent(this, wxEVT_EDIT_CANCELLED);
    event.Skip();
}

wxVComboBox::wxVComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, const wxArrayString& choices, long style,
                         bool registerId)
    : wxComboBox(parent, id, value, pos, size, choices, style, wxDefaultValidator, "comboBox"),
      m_registered(registerId)
{
    Bind(wxEVT_RIGHT_DOWN, &SwallowRightButton);
    if (m_registered)
        RegisterWindow(this);
}

// Delegating to the full constructor also binds the right-button handler; with the flag false the
// destructor leaves the register alone.
wxVComboBox::wxVComboBox(wxWindow* parent, const wxString& value, const wxPoint& pos,
                         const wxSize& size, const wxArrayString& choices, long style)
    : wxVComboBox(parent, wxID_ANY, value, pos, size, choices, style, false)
{
}

wxVComboBox::~wxVComboBox()
{
    if (m_registered)
        UnregisterWindow(this);
}

// The combo box follows the text field rule whatever its style, since the style is not looked at
// here.
bool wxVComboBox::KeepsKey(const wxKeyEvent& event) const
{
    return TextFieldKeepsKey(event);
}

wxVCheckBox::wxVCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size, long style, bool registerId)
    : wxCheckBox(parent, id, label, pos, size, style, wxDefaultValidator, "check"),
      m_registered(registerId)
{
    if (m_registered)
        RegisterWindow(this);
}

wxVCheckBox::~wxVCheckBox()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVCheckBox::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

wxVButton::wxVButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                     const wxSize& size, long style, bool registerId)
    : wxButton(parent, id, label, pos, size, style, wxDefaultValidator, "button"),
      m_registered(registerId)
{
    if (m_registered)
        RegisterWindow(this);
}

wxVButton::~wxVButton()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVButton::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

wxVRadioButton::wxVRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxPoint& pos, const wxSize& size, long style, bool registerId)
    : wxRadioButton(parent, id, label, pos, size, style, wxDefaultValidator, "radioButton"),
      m_registered(registerId)
{
    if (m_registered)
        RegisterWindow(this);
}

wxVRadioButton::~wxVRadioButton()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVRadioButton::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

void wxVRadioButton::SetValue(bool value)
{
    // GTK keeps one button of a radio group on, so the active button cannot simply be set off and
    // the whole group is cleared instead. Setting on, or setting off a button that is already off,
    // takes the toolkit's normal way.
    if (!value && GetValue())
        ClearRadioGroup(this);
    else
        wxRadioButton::SetValue(value);
}

wxVChoice::wxVChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     const wxArrayString& choices, long style, bool registerId)
    : wxChoice(parent, id, pos, size, choices, style, wxDefaultValidator, "choice"),
      m_registered(registerId)
{
    if (m_registered)
        RegisterWindow(this);
}

wxVChoice::~wxVChoice()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVChoice::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

// m_noFocus is set only after the base constructor has run. A call to AcceptsFocus during that
// time reaches the toolkit's own version, so the unset member is not read.
wxVBitmapButton::wxVBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                 const wxPoint& pos, const wxSize& size, long style, bool noFocus,
                                 bool registerId)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, wxDefaultValidator, "button"),
      m_noFocus(noFocus), m_registered(registerId)
{
    if (m_registered)
        RegisterWindow(this);
}

wxVBitmapButton::~wxVBitmapButton()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVBitmapButton::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

wxVToggleButton::wxVToggleButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxToggleButton(parent, id, label, pos, size, style, wxDefaultValidator, "check")
{
    RegisterWindow(this);
}

wxVToggleButton::~wxVToggleButton()
{
    if (RegistersAlways(this))
        UnregisterWindow(this);
}

bool wxVToggleButton::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

// An invalid bitmap counts as 0 by 0, because GetSize may be asked only of a valid one.
// FitButtonFrame receives the size as the caller passed it, not the size the button ended up with.
wxVBitmapToggleButton::wxVBitmapToggleButton(wxWindow* parent, wxWindowID id,
                                             const wxBitmap& bitmap, const wxPoint& pos,
                                             const wxSize& size, long style, bool registerId)
    : wxBitmapToggleButton(parent, id, bitmap, pos, size, style, wxDefaultValidator, "check"),
      m_registered(registerId)
{
    // Palettes size these buttons to their pictures; the theme's frame
    // would leave the picture no room.
    FitButtonFrame(this, size, bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0));
    if (m_registered)
        RegisterWindow(this);
}

wxVBitmapToggleButton::~wxVBitmapToggleButton()
{
    if (m_registered)
        UnregisterWindow(this);
}

bool wxVBitmapToggleButton::KeepsKey(const wxKeyEvent& event) const
{
    return ButtonKeepsKey(event);
}

wxVColourPickerCtrl::wxVColourPickerCtrl(wxWindow* parent, wxWindowID id, const wxColour& colour,
                                         const wxPoint& pos, const wxSize& size, long style,
                                         const wxString& name)
    : wxColourPickerCtrl(parent, id, colour, pos, size, style, wxDefaultValidator, name)
{
    // The toolkit's picker is a composite with the clickable control as its child; only the outer
    // window is registered here.
    RegisterWindow(this);
}

wxVColourPickerCtrl::~wxVColourPickerCtrl()
{
    if (RegistersAlways(this))
        UnregisterWindow(this);
}

wxVAnimationCtrl::wxVAnimationCtrl(wxWindow* parent, wxWindowID id, const wxAnimation& animation,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
    : wxAnimationCtrl(parent, id, animation, pos, size, style, name)
{
    // Nothing here starts the animation; the control stands still until Play is called.
    RegisterWindow(this);
}

wxVAnimationCtrl::~wxVAnimationCtrl()
{
    if (RegistersAlways(this))
        UnregisterWindow(this);
}
