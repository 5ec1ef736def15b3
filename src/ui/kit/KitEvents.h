#pragma once

#include <wx/event.h>

// Command events of the kit's own controls. Each is a plain command event
// whose id is the sending control's id and whose object is the control; it
// travels up the window chain to the palette and the main window.

// A control's value has been entered and is to be applied.
wxDECLARE_EVENT(wxEVT_VALUE_CHANGED, wxCommandEvent);
// The user pressed Escape in an in-place text field.
wxDECLARE_EVENT(wxEVT_EDIT_CANCELLED, wxCommandEvent);
// A number field took a new value; the event carries a DataFloat.
wxDECLARE_EVENT(wxEVT_SPINTEXT_CHANGED, wxCommandEvent);
// The user left a number field without changing it.
wxDECLARE_EVENT(wxEVT_SPINTEXT_LEFT, wxCommandEvent);
// A spin button of a number field was pressed (sent before the step).
wxDECLARE_EVENT(wxEVT_SPINTEXT_SPIN, wxCommandEvent);

// Builds an event of the type for the control and processes it at once
// through the control's own handler.
void SendControlEvent(wxWindow* control, wxEventType type);
