#include "HelpContents.h"

#include "Handshake.h"

#include "HelpAddress.h"

#include <wx/msgdlg.h>

wxString HelpUnavailableMessage(const wxString& installedHelp)
{
    const wxString web = GetWebAddress();
    if (installedHelp.empty())
        return "The help of " + wxString(host::ProductTitle) + " is not installed.\nIt is on the web at " + web +
               ".";
    return "The help file " + installedHelp + " is a compiled Windows help, which cannot be shown here.\nThe help is on the web at " +
           web + ".";
}

wxString HelpWithoutInterfaceMessage()
{
    return "The help cannot be shown while the interface of " + wxString(host::ProductTitle) +
           " does not run.\nIt is on the web at " + GetWebAddress() + ".";
}

void ShowHelpUnavailable(wxWindow* parent)
{
    wxMessageBox(HelpUnavailableMessage(GetHelpFilePath()), host::ProductTitle, wxOK | wxICON_INFORMATION, parent);
}
