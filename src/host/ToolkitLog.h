#pragma once
// The toolkit's own log (its start-up errors, debug messages of the
// libraries) stays off the standard error stream, which a job run keeps for
// its one error line; with VLX_VERBOSE set (the viewer's --verbose) it goes
// there as before.

#include <wx/string.h>

namespace host
{

// True when VLX_VERBOSE is set to anything but "" or "0".
bool IsVerboseRun();

// The line the program's log gets for an assertion of the toolkit: where
// it failed (file, line, function), the condition and message, and the
// thread it failed on.
wxString ToolkitAssertionLine(const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message,
                              bool interfaceThread, long threadId);

// An assertion of the toolkit writes that line to the standard error stream
// (the program's log) on every thread. On a worker thread it goes no
// further: the toolkit's own handler would stop the whole program there
// with a trap, and the worker's drawing is better lost than the user's
// work. On the interface thread a debug build then does what the toolkit
// does (its dialog); a release build goes on after the line. On the
// interface thread after the toolkit's start.
void InstallToolkitAssertHandler();

// Makes the toolkit log through the plug-in's target. Before the toolkit is
// initialised; the toolkit's final clean-up deletes the target.
void RouteToolkitLog();

} // namespace host
