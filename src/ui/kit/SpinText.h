#pragma once

#include <wx/panel.h>

class wxBoxSizer;
class wxSpinEvent;
class wxVSpin;
class wxVTextCtrl;

// The field in which a length, count, percentage or angle is typed. It shows
// the stored number with a fixed number of decimals and the suffix of its
// unit ("210 mm"); the user may type a number, an arithmetic expression or a
// number with another unit's suffix, which is converted into the field's
// unit. A typed value is taken over when the field loses the focus, when
// Enter moves the focus on, when a spin button is pressed, or when the main
// window commits the focused field before it runs a command. Each change
// reaches the owner as one wxEVT_SPINTEXT_CHANGED carrying a DataFloat.
//
// The program puts values in with SetValue, optionally with a tooltip that
// marks the value as faulty (a red background) or, with a last character of
// code 1, as a warning (a pale red one). GUI thread only.
class SpinText : public wxPanel
{
public:
    // unit is a LengthUnit code. Millimetres and points always show 3
    // decimals and centimetres and inches (") 4, whatever decimals says.
    // width is the text field's width; without spin buttons the field still
    // leaves their room, so that fields with and without them line up.
    SpinText(wxWindow* parent, int id, int unit, int decimals, int width, bool spinButtons,
             bool registerId);
    ~SpinText() override;

    // The program's value. A non-empty tip for a valid value shows the
    // value as faulty; any other call clears a fault shown. A call that
    // changes neither the value nor its validity leaves the text alone, so
    // that a field being typed in is not overwritten. A last character of
    // code 1 in tip marks a warning and is removed from the caller's string.
    void SetValue(double value, bool valid, wxString* tip = nullptr);
    // Shows the hint instead of a number (no single value exists).
    void SetNoValueText(const wxString& text);
    // Forgets the no-value hint, validity and text untouched.
    void ClearNoValueText() { noValueText.clear(); }
    // Shown, in the normal colour, whenever there is no valid value; takes
    // precedence over the no-value hint. Not shown until the next redisplay.
    void SetEmptyText(const wxString& text);
    void SetMin(double value, bool on);
    void SetMax(double value);
    void SetStep(double step);
    // Only millimetres and points (3 decimals) and centimetres and inches
    // (", 4 decimals) are taken; other codes are ignored. The stored number
    // is not converted.
    void SetLengthUnit(int unit, bool noRefresh);
    // A text that is not a number counts as 0.
    void SetEmptyIsZero();
    // The no-value hint is drawn in grey.
    void SetGreyHint();
    // Every commit and every spin step reports, even without a change.
    void SetAlwaysReport();

    // The field's normal tooltip, given back when a fault is cleared.
    void SetToolTip(const wxString& text);
    // Sets the tooltip of the field, its spin buttons and the panel, and
    // enters it as their help text.
    void ApplyToolTip(const wxString& text);
    // Enters the help text of the three windows, tooltips untouched.
    void SetHelpText(const wxString& text);

    wxString GetText() const;
    wxVTextCtrl* GetTextCtrl() const { return textCtrl; }
    wxVSpin* GetSpinButtons() const { return spinButtons; }
    wxColour GetTextBackground() const;
    // Sets the text field's background and repaints it at once; the limited
    // value warning flashes a field this way.
    void SetTextBackground(const wxColour& colour);

    double GetValue() const { return value; }
    // The number the text reads as now, typed but not yet taken over;
    // false when the text reads as no number.
    bool GetTypedValue(double* out) const;
    bool IsValid() const { return valid; }
    int GetUnit() const { return unit; }
    int GetDecimals() const { return decimals; }
    bool IsFaultShown() const { return faultShown; }

    // Rewrites the text from the stored state.
    void UpdateDisplay();
    // Takes over a typed number that differs from the stored one; the main
    // window's command dispatcher calls it on the focused field before a
    // command runs. A text that is not a number is left as typed.
    void CommitPendingEdit();

    // Takes over the typed text (focus loss); true when it reported.
    bool Commit();
    // One step of the spin buttons: up for a positive direction, else down.
    void Step(int direction);
    void StepUp() { Step(1); }
    void StepDown() { Step(-1); }

    // Event handlers, public so that tests can drive them.
    void OnChar(wxKeyEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnTextSetFocus(wxFocusEvent& event);
    void OnTextKillFocus(wxFocusEvent& event);
    void OnSpinUp(wxSpinEvent& event);
    void OnSpinDown(wxSpinEvent& event);

    // Owners set these directly.
    // Send wxEVT_SPINTEXT_SPIN and wxEVT_SPINTEXT_LEFT.
    bool notifyActivity = false;
    // A spin step on a text that is not a number sets defaultValue.
    bool useDefault = false;
    double defaultValue = 0;
    // A leading letter of the typed text is kept apart (the page order
    // fields), in prefixLetter.
    bool letterPrefix = false;
    wxString prefixLetter;
    // The user ended an edit: set by a commit from typing and by leaving the
    // field unchanged; cleared when the field gains the focus, by a spin step
    // and by SetValue. Owners read and clear it as they react.
    bool editEnded = false;

private:
    // What the typed text reads as.
    struct Typed
    {
        bool changed = false;  // the field reports (a change, or always)
        bool produced = false; // value holds a number read from the text
        bool ok = false;
        double value = 0;
        wxString prefix;
    };
    Typed ParseTyped(bool ok, const wxString& prefix) const;
    double Rounded(double v) const;
    void SendChanged(bool byTyping);
    void SendLeft(wxObject* source);
    void EnterEdit();
    void LeaveEdit();
    void ClearText();
    void SetTextColourState(bool normal);
    void UpdateSpinState();
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);

    bool registerId;
    wxString emptyText;
    bool faultShown = false;
    wxString toolTipText;
    bool emptyIsZero = false;
    bool greyHint = false;
    bool textColourNormal = true;
    double step = 1.0;
    bool alwaysReport = false;
    wxString noValueText;
    wxVTextCtrl* textCtrl = nullptr;
    wxVSpin* spinButtons = nullptr;
    wxBoxSizer* sizer = nullptr;
    int unit;
    int decimals;
    bool valid = false;
    double value = 0;
    bool minOn = false;
    bool maxOn = false;
    double minValue = 0;
    double maxValue = 100;

    wxDECLARE_CLASS(SpinText);
    wxDECLARE_EVENT_TABLE();
};

// The number field whose text field has the focus (the focused window's
// parent), or null.
SpinText* FindFocusedSpinText(wxWindow* focused);

// Lets the limited-value warning reach the program's number fields (their
// background) and the speaker (the toolkit's bell).
void InstallSpinTextWarningServices();
