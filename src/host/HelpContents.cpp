/*
 * Composes two plain-text notes from the product title and the web address, which the help item's
 * action puts below its alert's description.
 */
#include "HelpContents.h"

#include "Handshake.h"

#include "HelpAddress.h"

wxString HelpNotInstalledMessage()
{
    return "The help of " + wxString(host::ProductTitle) + " is not installed.\nIt is on the web at " +
           GetWebAddress() + ".";
}

wxString HelpWithoutInterfaceMessage()
{
    return "The help cannot be shown while the interface of " + wxString(host::ProductTitle) +
           " does not run.\nIt is on the web at " + GetWebAddress() + ".";
}
