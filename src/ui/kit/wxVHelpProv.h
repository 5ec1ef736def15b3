#pragma once

#include <wx/cshelp.h>

class KitHost;
class wxTipWindow;
class wxVHelpController;

// The help provider of the program: it keeps the short help texts of the
// controls (the toolkit's AddHelp) and answers help requests, with a tip
// beside a control, a help page for a palette, or the start page for the
// main window. The main window creates it with its help controller and
// installs it as the toolkit's provider. GUI thread only.
class wxVHelpProv : public wxHelpControllerHelpProvider
{
public:
    // owner is the main window as the kit knows it, ownerWindow the same
    // window as a window; either may be null (no main window).
    wxVHelpProv(wxVHelpController* controller, KitHost* owner, wxWindow* ownerWindow);

    // A request while not armed only arms the provider and counts as
    // answered: the main window's help key has shown help already. Only
    // requests from the help button (context-help mode) are answered.
    bool ShowHelp(wxWindowBase* window) override;

    // The text in a tip window next to the window, replacing the open tip
    // (of either kind).
    // A window whose tooltip says the same loses the tooltip while the tip
    // is open. An empty text shows nothing.
    void ShowTip(wxWindowBase* window, const wxString& text);
    // The same, tracked apart from the main window's open tip, placed at the
    // rectangle's left edge and centred on its height.
    void ShowTipAt(wxWindowBase* window, const wxString& text, const wxRect& rect);
    // The help text registered for the window in a tip, when there is one.
    void ShowHelpTip(wxWindowBase* window);

    void SetArmed(bool armed) { m_armed = armed; }
    bool IsArmed() const { return m_armed; }
    // The origin of the request being answered (the toolkit's own requests
    // set it too).
    void SetRequestOrigin(wxHelpEvent::Origin origin) { m_helptextOrigin = origin; }
    wxHelpEvent::Origin GetRequestOrigin() const { return m_helptextOrigin; }

private:
    wxVHelpController* m_controller;
    KitHost* m_owner;
    wxWindow* m_ownerWindow;
    bool m_armed = true;
};

// The program's help provider, or null while none is installed.
wxVHelpProv* GetHelpProv();

// The open tip of ShowTip (null when none) and the open tip of ShowTipAt.
wxTipWindow* GetCurrentTip();
wxTipWindow* GetCurrentTipAt();
