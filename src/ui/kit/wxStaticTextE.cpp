/*
 * Couples a label's entry in the window registry to its lifetime and gives one tip text to both
 * the tooltip and the help provider.
 */
#include "wxStaticTextE.h"

#include "WindowRegistry.h"

#include <wx/cshelp.h>

wxStaticTextE::wxStaticTextE(wxWindow* parent, wxWindowID id, const wxString& label,
                             bool registerId)
    : wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, "staticText"),
      registerId(registerId)
{
    if (registerId)
        RegisterWindow(this);
}

wxStaticTextE::~wxStaticTextE()
{
    if (registerId && GetId() > 0)
        UnregisterWindow(this);
}

void wxStaticTextE::SetTip(const wxString& text)
{
    SetToolTip(text);
    // An application need not install a help provider, so the tooltip is set without depending on
    // one.
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(this, text);
}
