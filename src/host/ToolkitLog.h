#pragma once
// The toolkit's own log (its start-up errors, debug messages of the
// libraries) stays off the standard error stream, which a job run keeps for
// its one error line; with VLX_VERBOSE set (the viewer's --verbose) it goes
// there as before.

namespace host
{

// True when VLX_VERBOSE is set to anything but "" or "0".
bool IsVerboseRun();

// Makes the toolkit log through the plug-in's target. Before the toolkit is
// initialised; the toolkit's final clean-up deletes the target.
void RouteToolkitLog();

} // namespace host
