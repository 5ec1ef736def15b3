#pragma once

#include <wx/event.h>

// Command events of the kit's own controls. Each is a plain command event
// whose id is the sending control's id and whose object is the control; it
// travels up the window chain to the palette and the main window.

// A page list changed its page groups (orientation, letter): the main
// window relabels its page menu. The id is the list's.
wxDECLARE_EVENT(wxEVT_PAGE_GROUPS_CHANGED, wxCommandEvent);
// A control's value has been entered and is to be applied.
wxDECLARE_EVENT(wxEVT_VALUE_CHANGED, wxCommandEvent);
// The user pressed Escape in an in-place text field.
wxDECLARE_EVENT(wxEVT_EDIT_CANCELLED, wxCommandEvent);
// An in-place edit box hands its text to its owner: the event's client
// object is a DataVstup with the text, valid while the event is processed.
// It carries no event object.
wxDECLARE_EVENT(wxEVT_INPLACE_EDIT_DONE, wxCommandEvent);
// A number field took a new value; the event carries a DataFloat.
wxDECLARE_EVENT(wxEVT_SPINTEXT_CHANGED, wxCommandEvent);
// The user left a number field without changing it.
wxDECLARE_EVENT(wxEVT_SPINTEXT_LEFT, wxCommandEvent);
// A spin button of a number field was pressed (sent before the step).
wxDECLARE_EVENT(wxEVT_SPINTEXT_SPIN, wxCommandEvent);
// A combo's entry was chosen: the integer is the entry's id, the string its
// key; the object is the list's panel.
wxDECLARE_EVENT(wxEVT_VCOMBO_CHOSEN, wxCommandEvent);
// A combo that shows a fixed text is opening its list: its owner fills it.
wxDECLARE_EVENT(wxEVT_VCOMBO_OPENING, wxCommandEvent);

// A radio panel's choice changed; the client object is a DataInt with the
// chosen button's id, valid while the event is processed.
wxDECLARE_EVENT(wxEVT_RADIO_CHOSEN, wxCommandEvent);

// Builds an event of the type for the control and processes it at once
// through the control's own handler.
void SendControlEvent(wxWindow* control, wxEventType type);

// A number row panel's title was clicked, or its lock changed; the client
// object is a DataBool, valid while the event is processed.
wxDECLARE_EVENT(wxEVT_TEXTPANEL_CLICK, wxCommandEvent);

// The mark palettes' own commands, processed on the sending box and
// travelling to the main window, which hands them to the controller. The id
// is a command id; the client object, valid while the event is processed, is
// a DataBool with the new value and its options (PALETTE_BOOL) or a DataVstup
// with a text and its value code (PALETTE_VALUE).
wxDECLARE_EVENT(wxEVT_PALETTE_BOOL, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_PALETTE_VALUE, wxCommandEvent);
