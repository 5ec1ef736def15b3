/*
 * Defines the event types the header declares, each getting its own type number at run time, and
 * sends the ones that need no payload.
 */
#include "KitEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_PAGE_GROUPS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PALETTE_BOOL, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PALETTE_VALUE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_VALUE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_EDIT_CANCELLED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_INPLACE_EDIT_DONE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SPINTEXT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SPINTEXT_LEFT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SPINTEXT_SPIN, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_VCOMBO_CHOSEN, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_VCOMBO_OPENING, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RADIO_CHOSEN, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_TEXTPANEL_CLICK, wxCommandEvent);

void SendControlEvent(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    // Going through GetEventHandler lets handlers pushed onto the control see the event first. It
    // lives on this stack, so handlers must not keep its address.
    control->GetEventHandler()->ProcessEvent(event);
}
