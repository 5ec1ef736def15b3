/*
 * Keeps a stored number, its validity and the text that shows it in agreement. Typed text is read
 * by ParseTyped, which changes nothing itself; Commit and Step store what it returns, redraw the
 * text and send the change event. Values from the program come in through SetValue, which redraws
 * but sends no event. The hints, the text colour and the state of the spin buttons all follow from
 * the validity flag together with the two hint texts.
 */
#include "SpinText.h"

#include "ControlWrappers.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "MontazStateServices.h"
#include "NumberText.h"
#include "PaletteData.h"
#include "WindowRegistry.h"
#include "wxVSpin.h"

#include <cmath>

#include <wx/cshelp.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace
{

// Units shown with a fixed number of decimals, whatever the caller asks.
int ForcedDecimals(int unit, int decimals)
{
    // SetLengthUnit repeats this choice of decimals, so a change here has to be made there as
    // well.
    switch (unit)
    {
    case UnitMillimetre:
    case UnitPoint:
        return 3;
    case UnitCentimetre:
    case UnitInchShort:
        return 4;
    default:
        return decimals;
    }
}

void AddHelp(wxWindow* window, const wxString& text)
{
    // Get returns null when the program has installed no help provider; the text is then dropped.
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(window, text);
}

// Longer texts are no number anyone typed.
constexpr size_t MaxTypedLength = 99;

} // namespace

wxIMPLEMENT_CLASS(SpinText, wxPanel);

wxBEGIN_EVENT_TABLE(SpinText, wxPanel) EVT_SPIN_UP(wxID_ANY, SpinText::OnSpinUp)
    EVT_SPIN_DOWN(wxID_ANY, SpinText::OnSpinDown) EVT_ERASE_BACKGROUND(SpinText::OnEraseBackground)
        EVT_SIZE(SpinText::OnSize) wxEND_EVENT_TABLE()

            SpinText::SpinText(wxWindow* parent, int id, int unit, int decimals, int width,
                               bool withSpin, bool registerId)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel"), registerId(registerId),
      unit(unit), decimals(ForcedDecimals(unit, decimals))
{
    // The flag is kept as a member so that the destructor unregisters exactly the fields
    // registered here.
    if (registerId)
        RegisterWindow(this);

    textCtrl = new wxVTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                               wxTE_PROCESS_ENTER, false);
    // An odd height gives the two spin buttons beside the field equal
    // heights around their middle row.
    int h = textCtrl->GetSize().GetHeight();
    // A height of 22, for example, becomes 23: a middle row with 11 rows on either side.
    if (h % 2 == 0)
        ++h;
    textCtrl->SetMinSize(wxSize(width, h));
    textCtrl->SetMaxSize(wxSize(-1, h));

    // Key and focus events do not climb to the parent window, so they are bound on the text
    // control itself and not in the panel's event table.
    textCtrl->Bind(wxEVT_CHAR, &SpinText::OnChar, this);
    textCtrl->Bind(wxEVT_TEXT_ENTER, &SpinText::OnTextEnter, this);
    textCtrl->Bind(wxEVT_SET_FOCUS, &SpinText::OnTextSetFocus, this);
    textCtrl->Bind(wxEVT_KILL_FOCUS, &SpinText::OnTextKillFocus, this);

    // Both children fill the panel's height, which is theirs: centring them
    // as well would say nothing more (and the toolkit refuses the pair).
    sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(textCtrl, 1, wxEXPAND, 0);

    const int spinWidth = 2 * (ScaleSpinPixels(3, 0.8) + SpinArrowSize());
    if (withSpin)
    {
        spinButtons = new wxVSpin(this);
        spinButtons->SetMinSize(wxSize(spinWidth, h));
        spinButtons->SetMaxSize(wxSize(spinWidth, h));
        sizer->Add(spinButtons, 0, wxEXPAND, 0);
        SetMinSize(wxSize(width + spinWidth, h));
    }
    else
    {
        // The empty strip is as wide as the buttons would be.
        sizer->AddSpacer(spinWidth);
    }
    SetSizer(sizer);
    SetMaxSize(wxSize(-1, h));
}

SpinText::~SpinText()
{
    if (registerId)
        UnregisterWindow(this);
}

double SpinText::Rounded(double v) const
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(v * scale + 0.5) / scale;
}

// Reads the text without touching the field. The result starts from the stored value and the ok
// and prefix passed in, so a text that gives no number returns those. Commit passes the current
// validity, which such a text then leaves alone; Step passes false, so that only a readable number
// counts.
SpinText::Typed SpinText::ParseTyped(bool ok, const wxString& prefix) const
{
    Typed typed;
    typed.ok = ok;
    typed.prefix = prefix;
    typed.value = value;

    wxString text = textCtrl->GetValue();
    // Spaces go wherever they stand, so "1 000" is read as 1000.
    text.Replace(" ", "");
    if (letterPrefix && !text.empty())
    {
        const wxString first = text.Left(1);
        const wxString upper = first.Upper();
        // With "a12" the prefix becomes "a" and 12 is left to be read. The letter is kept in the
        // case it was typed in, and a change of case counts as a change. A text without a letter
        // keeps the prefix passed in.
        if (upper[0] >= 'A' && upper[0] <= 'Z')
        {
            typed.changed = first != typed.prefix;
            typed.prefix = first;
            text.erase(0, 1);
        }
    }

    double v = 0;
    if (text.length() <= MaxTypedLength && ParseLengthText(text, &v, unit, false))
    {
        v = Rounded(v);
        // A typed value beyond a bound is brought to it, not refused.
        if (minOn && v < minValue)
            v = minValue;
        if (maxOn && v > maxValue)
            v = maxValue;
        // The stored value may have more digits than the text shows, so it is rounded before
        // comparing. A stored 1.23456 with 3 decimals matches a text of 1.235: leaving the field
        // reports no change and keeps the full value. In a field without a valid value each
        // readable number is a change.
        const bool same = std::fabs(Rounded(value) - v) < GetEqualityTolerance(unit) && valid;
        typed.changed = typed.changed || !same;
        typed.value = v;
        typed.produced = true;
        typed.ok = true;
    }
    else if (emptyIsZero)
    {
        typed.changed = typed.changed || !(IsEqualInUnit(value, 0, unit) && valid);
        typed.value = 0;
        typed.produced = true;
    }
    // This can set changed with no number read, so callers must look at produced before they use
    // the value.
    typed.changed = typed.changed || alwaysReport;
    return typed;
}

// On false the output is left untouched. With emptyIsZero an unreadable text gives 0 and true.
bool SpinText::GetTypedValue(double* out) const
{
    const Typed typed = ParseTyped(valid, prefixLetter);
    if (!typed.produced)
        return false;
    *out = typed.value;
    return true;
}

// The new state is stored before the event goes out, because handlers read it from the field. The
// redraw comes last and shows whatever a handler has set meanwhile. It also runs without a change,
// so that a typed expression gives way to the formatted number and an unreadable text to the
// stored state.
bool SpinText::Commit()
{
    const Typed typed = ParseTyped(valid, prefixLetter);
    valid = typed.ok;
    prefixLetter = typed.prefix;
    if (typed.changed)
    {
        if (typed.produced)
            value = typed.value;
        SendChanged(true);
    }
    UpdateDisplay();
    return typed.changed;
}

void SpinText::CommitPendingEdit()
{
    // A trial reading comes first because Commit rewrites the text in any case, which would wipe
    // out a half-typed entry. The comparison with the stored value also stops fields that always
    // report from sending an event when the number is the same.
    const Typed typed = ParseTyped(valid, prefixLetter);
    if (!typed.changed || !typed.produced || IsEqualInUnit(typed.value, value, unit))
        return;
    if (!Commit() && notifyActivity)
    {
        LeaveEdit();
        SendLeft(this);
    }
}

void SpinText::SendChanged(bool byTyping)
{
    // Set before the event, since owners read it in their handlers.
    editEnded = byTyping;
    DataFloat data(value);
    data.second = 0;
    data.recompute = true;
    data.valid = valid;
    data.computeValue = false;
    data.commit = true;
    wxCommandEvent event(wxEVT_SPINTEXT_CHANGED, GetId());
    event.SetEventObject(this);
    // Handlers run before ProcessEvent returns and must not keep the pointer to the record.
    event.SetClientObject(&data);
    GetEventHandler()->ProcessEvent(event);
    // The record lives on this stack; the event must not delete it.
    event.SetClientObject(nullptr);
}

void SpinText::SendLeft(wxObject* source)
{
    // The id is the field's own, but the event object is whichever source was passed: on focus
    // loss that is the text control.
    wxCommandEvent event(wxEVT_SPINTEXT_LEFT, GetId());
    event.SetEventObject(source);
    GetEventHandler()->ProcessEvent(event);
}

// The first case that applies wins: a valid number, the empty text, the no-value hint, and last
// the bare prefix letter. With the empty text shown the spin buttons keep the state they had.
void SpinText::UpdateDisplay()
{
    wxString text;
    bool emptyShown = false;
    if (valid)
    {
        wxString number;
        FormatDouble(number, value, decimals, true, -1);
        text = prefixLetter + number + GetUnitSuffix(unit);
        SetTextColourState(true);
    }
    else if (!emptyText.empty())
    {
        text = emptyText;
        emptyShown = true;
    }
    else if (!noValueText.empty())
    {
        SetTextColourState(false);
        text = noValueText;
    }
    else
    {
        SetTextColourState(true);
        text = prefixLetter;
    }
    textCtrl->SetValue(text);
    if (!emptyShown)
        UpdateSpinState();
}

void SpinText::UpdateSpinState()
{
    // A field showing a no-value hint cannot be stepped.
    if (spinButtons)
        spinButtons->Enable(valid || noValueText.empty() || useDefault);
}

void SpinText::SetTextColourState(bool normal)
{
    // Does nothing unless the field greys its hint and the colour really switches, so callers that
    // need the buttons brought up to date call UpdateSpinState themselves.
    if (!greyHint || textColourNormal == normal)
        return;
    textColourNormal = normal;
    textCtrl->SetForegroundColour(normal ? *wxBLACK : wxColour(128, 128, 128));
    UpdateSpinState();
}

void SpinText::SetValue(double v, bool isValid, wxString* tip)
{
    if (tip && !tip->empty() && isValid)
    {
        // The mark is taken out of the caller's string, so the same string passed again counts as
        // a fault; a repeated warning needs the mark appended anew.
        const bool warning = tip->Last() == wxUniChar(1);
        if (warning)
            tip->RemoveLast();
        if (!faultShown)
        {
            faultShown = true;
            textCtrl->SetBackgroundColour(warning ? wxColour(255, 240, 240)
                                                  : wxColour(255, 150, 150));
            ApplyToolTip(*tip);
            textCtrl->Refresh();
        }
        else
        {
            // The colour chosen when the fault appeared stays.
            ApplyToolTip(*tip);
        }
    }
    else if (faultShown)
    {
        faultShown = false;
        textCtrl->SetBackgroundColour(wxNullColour);
        ApplyToolTip(toolTipText);
        textCtrl->Refresh();
    }
    editEnded = false;
    noValueText.clear();
    // The comparison is exact, so an owner that hands back the very number it was sent causes no
    // redraw. The number is stored as given: neither rounding nor the bounds apply to it.
    if (valid != isValid || value != v)
    {
        valid = isValid;
        value = v;
        UpdateDisplay();
    }
}

void SpinText::SetNoValueText(const wxString& text)
{
    // Only the validity is dropped. GetValue goes on returning the old number, so owners have to
    // ask IsValid.
    valid = false;
    noValueText = text;
    UpdateDisplay();
}

void SpinText::SetEmptyText(const wxString& text)
{
    emptyText = text;
}

void SpinText::SetMin(double v, bool on)
{
    // The stored value is not checked against a new bound; bounds take effect when text is next
    // read or the field is stepped.
    minValue = v;
    minOn = on;
}

void SpinText::SetMax(double v)
{
    maxValue = v;
    maxOn = true;
}

void SpinText::SetStep(double s)
{
    step = s;
}

void SpinText::SetLengthUnit(int newUnit, bool noRefresh)
{
    int newDecimals;
    if (newUnit == UnitMillimetre || newUnit == UnitPoint)
        newDecimals = 3;
    else if (newUnit == UnitCentimetre || newUnit == UnitInchShort)
        newDecimals = 4;
    else
        return;
    // Without this an unneeded redraw would overwrite a text being typed.
    if (newUnit == unit && newDecimals == decimals)
        return;
    unit = newUnit;
    decimals = newDecimals;
    // With noRefresh the old text stays until the next redraw, although typed text is already read
    // in the new unit.
    if (!noRefresh)
        UpdateDisplay();
}

void SpinText::SetEmptyIsZero()
{
    emptyIsZero = true;
}

void SpinText::SetGreyHint()
{
    greyHint = true;
}

void SpinText::SetAlwaysReport()
{
    alwaysReport = true;
}

void SpinText::SetToolTip(const wxString& text)
{
    toolTipText = text;
    ApplyToolTip(text);
}

void SpinText::ApplyToolTip(const wxString& text)
{
    textCtrl->SetToolTip(text);
    if (spinButtons)
        spinButtons->SetToolTip(text);
    // The qualified call matters: this class's own SetToolTip calls back into this method without
    // end, and would store a fault's text as the normal tooltip.
    wxPanel::SetToolTip(text);
    SetHelpText(text);
}

void SpinText::SetHelpText(const wxString& text)
{
    AddHelp(textCtrl, text);
    if (spinButtons)
        AddHelp(spinButtons, text);
    AddHelp(this, text);
}

wxString SpinText::GetText() const
{
    return textCtrl->GetValue();
}

wxColour SpinText::GetTextBackground() const
{
    return textCtrl->GetBackgroundColour();
}

void SpinText::SetTextBackground(const wxColour& colour)
{
    textCtrl->SetBackgroundColour(colour);
    textCtrl->Refresh();
    // Refresh alone only marks the area for a later paint; Update carries it out now.
    textCtrl->Update();
}

// Steps from the text as it reads now, even if it was not committed: with a stored 5, a typed 7
// and a step of 1, up gives 8. A text that is no number gives the default value, or else leaves
// the field without a valid value.
void SpinText::Step(int direction)
{
    if (notifyActivity)
        SendControlEvent(this, wxEVT_SPINTEXT_SPIN);
    if (direction > 0 && !valid && emptyIsZero)
    {
        // An empty field starts at one whatever the step.
        valid = true;
        value = 1;
    }
    else
    {
        editEnded = false;
        const Typed typed = ParseTyped(false, prefixLetter);
        prefixLetter = typed.prefix;
        bool ok = typed.ok;
        if (ok)
        {
            // Centimetres and inches with decimals step by a tenth.
            const double s = (unit == UnitCentimetre || unit == UnitInchShort) && decimals > 0
                                 ? step / 10
                                 : step;
            // With a step of 1, a centimetre field goes from 2.5 to 2.6.
            const double next = direction > 0 ? typed.value + s : typed.value - s;
            // Only the bound ahead needs a check, as ParseTyped has already brought the start
            // value within both. With a maximum of 100, a step of 1 from 99.5 stops at 100.
            if (direction > 0)
                value = maxOn && next > maxValue ? maxValue : next;
            else
                value = minOn && next < minValue ? minValue : next;
        }
        else if (useDefault)
        {
            value = defaultValue;
            ok = true;
        }
        valid = ok;
    }
    // The redraw comes before the event here, so a value that a handler sets is drawn last and
    // stays.
    UpdateDisplay();
    if (valid || alwaysReport)
        SendChanged(false);
}

void SpinText::ClearText()
{
    textCtrl->SetValue(wxEmptyString);
}

void SpinText::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_ESCAPE:
        // Escape brings back the stored state, but a field with a no-value hint is emptied for
        // typing instead of showing the hint again. The key goes no further.
        if (valid || noValueText.empty())
        {
            UpdateDisplay();
        }
        else
        {
            ClearText();
            SetTextColourState(true);
        }
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    {
        // As Tab would: the focus leaves the field, which commits.
        const wxWindow* before = wxWindow::FindFocus();
        Navigate(wxNavigationKeyEvent::IsForward);
        // When nothing else took the focus, Enter is still unused and is passed on.
        if (wxWindow::FindFocus() == before)
            event.Skip();
        return;
    }
    default:
        event.Skip();
    }
}

void SpinText::OnTextEnter(wxCommandEvent&)
{
    // Where the toolkit reports Enter only as the field's activation, it
    // moves the focus on all the same.
    Navigate(wxNavigationKeyEvent::IsForward);
}

void SpinText::EnterEdit()
{
    editEnded = false;
    // The user types into an empty field rather than into the hint.
    if (!valid && (!noValueText.empty() || !emptyText.empty()))
        ClearText();
    SetTextColourState(true);
    // The colour call above returns early if the colour was already normal, so the buttons are
    // updated separately.
    UpdateSpinState();
}

// Follows a Commit that reported nothing and has just redrawn the hint, which is cleared again
// here. It runs before SendLeft so that owners find editEnded set.
void SpinText::LeaveEdit()
{
    editEnded = true;
    if (!valid && !noValueText.empty())
        ClearText();
    SetTextColourState(true);
    UpdateSpinState();
}

void SpinText::OnTextSetFocus(wxFocusEvent& event)
{
    EnterEdit();
    event.Skip();
}

void SpinText::OnTextKillFocus(wxFocusEvent& event)
{
    if (!Commit() && notifyActivity)
    {
        LeaveEdit();
        SendLeft(textCtrl);
    }
    // The text control needs the event for its own focus handling, whatever was committed.
    event.Skip();
}

void SpinText::OnSpinUp(wxSpinEvent&)
{
    StepUp();
}

void SpinText::OnSpinDown(wxSpinEvent&)
{
    StepDown();
}

void SpinText::OnEraseBackground(wxEraseEvent& event)
{
    // The field and the buttons cover the whole panel: erasing under them
    // would only flicker.
    if (spinButtons && textCtrl->GetSize().GetHeight() >= GetSize().GetHeight())
        return;
    // Without buttons the spacer's strip shows the panel itself, which has to be erased.
    event.Skip();
}

void SpinText::OnSize(wxSizeEvent& event)
{
    Layout();
    event.Skip();
}

SpinText* FindFocusedSpinText(wxWindow* focused)
{
    if (!focused)
        return nullptr;
    // The focus sits in the text control, whose parent is the field. A window without a parent, or
    // with another kind of parent, gives null.
    return wxDynamicCast(focused->GetParent(), SpinText);
}

namespace
{

void RingBell(const wxString&)
{
    // The argument is ignored: each request rings the same bell.
    wxBell();
}

// Returns false for other kinds of control and then leaves previous untouched. The old colour is
// read before the new one is set, so that the caller can restore it; previous may be null.
bool SetSpinTextBackground(wxWindow* control, const wxColour& colour, wxColour* previous)
{
    auto* field = wxDynamicCast(control, SpinText);
    if (!field)
        return false;
    if (previous)
        *previous = field->GetTextBackground();
    field->SetTextBackground(colour);
    return true;
}

} // namespace

void InstallSpinTextWarningServices()
{
    LimitedValueWarningServices services;
    // Both services are plain functions without state, so they stay callable whichever fields
    // exist.
    services.playSound = &RingBell;
    services.setSpinTextBackground = &SetSpinTextBackground;
    SetLimitedValueWarningServices(services);
}
