#pragma once
// The programs a job ticket may start, where the settings let tickets act:
// only one below a trusted folder that nobody but the service's user can
// change. A ticket is written by whoever drops it; without this rule it
// could start any program of the system (a shell with a command of its own)
// or one it dropped beside itself.

#include <wx/arrstr.h>
#include <wx/string.h>

// Why the program a ticket names may not be started, empty when it may.
// The program must resolve (links followed) to an executable regular file
// below one of the trusted folders; neither the file nor its folder may be
// writable by anyone but the service's user: owned by that user or by the
// system's administrator, with no write permission for the group or
// others. The reason names the program and the rule it breaks.
wxString TicketProgramRefusal(const wxString& program, const wxArrayString& trustedFolders);
