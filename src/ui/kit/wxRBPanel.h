#pragma once

#include "ControlWrappers.h"

#include <vector>

class wxRBPanel;

// A radio button of a wxRBPanel. Inside the panel it leaves the arrow keys
// and Tab to the panel, and a selection that only came with the keyboard
// focus can be taken back. Outside a panel it is a plain kit radio button.
class wxXRadioButton : public wxVRadioButton
{
public:
    wxXRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, bool registerId = true);

    // True only while the button takes the focus from the keyboard.
    bool IsFocusing() const { return focusing; }
    void SetUndoSelection(bool undo) { undoSelection = undo; }
    bool GetUndoSelection() const { return undoSelection; }
    void AllowKeyboardFocus(bool allow) { keyboardFocusAllowed = allow; }

    void SetFocusFromKbd() override;
    void SetValue(bool value) override;
    bool AcceptsFocusFromKeyboard() const override { return keyboardFocusAllowed; }

protected:
    bool TryBefore(wxEvent& event) override;

private:
    wxRBPanel* Panel() const;
    void OnCharHook(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    bool focusing = false;
    bool focusEventSeen = false;
    bool undoSelection = false;
    bool keyboardFocusAllowed = true;
};

// A panel that owns a group of radio buttons: it keeps the number of the
// chosen button (from 1), turns the toolkit's radio events into one
// wxEVT_RADIO_CHOSEN carrying the chosen button's id, and moves the focus
// round the group with the arrow keys.
//
// GTK neither selects a radio button that gets the focus nor sees the arrow
// keys the panel takes, so a move by arrow key selects the button it lands
// on itself, as the toolkit would after a click.
class wxRBPanel : public wxPanel
{
public:
    wxRBPanel(wxWindow* parent, wxWindowID id);
    ~wxRBPanel() override;

    // Appends a button (a child the owner made) to the group.
    void AddButton(wxXRadioButton* button);
    const std::vector<wxXRadioButton*>& GetButtons() const { return buttons; }
    // The button's number in the group, from 1; 0 when it is not a member.
    int NumberOf(const wxXRadioButton* button) const;

    // n > 0 chooses the n-th button, 0 none; -5 shows the fifth chosen in a
    // disabled panel and any other negative number chooses none and
    // disables the panel.
    // Virtual so that a panel which shows no choice differently (a hidden
    // member on GTK) can follow.
    virtual void SetSelection(int n);
    int GetSelection() const { return selection; }
    void SetSelectionNumber(int n) { selection = n; }

    void SetSendEvents(bool send) { sendEvents = send; }
    bool GetSendEvents() const { return sendEvents; }

    // The tooltip and help text of the panel and of every button.
    virtual void SetTip(const wxString& text);
    // The key handling of the buttons' char hook; true when the key is used.
    virtual bool HandleArrowKey(wxKeyEvent& event);
    // Gives the focus to the chosen button; without one nothing takes it.
    void SetFocus() override;

    // For owners to bind to wxEVT_SET_FOCUS of the buttons at the ends of a
    // group: a focus arriving from outside lands on the chosen button.
    void OnFocusToButton(wxFocusEvent& event);

private:
    void OnRadio(wxCommandEvent& event);
    void MoveFocus(wxXRadioButton* from, int step);

    bool sendEvents = true;
    std::vector<wxXRadioButton*> buttons;
    int selection = -1;

    wxDECLARE_EVENT_TABLE();
};
