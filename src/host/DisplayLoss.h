#pragma once
// The display going away under the plug-in (a closed remote session, a
// virtual display that was stopped). The toolkit's own handler of a broken
// display connection ends the process at once, with no word and with the
// temporary file of a save left beside its target.

namespace host {

// Installs the handler that Xlib calls when the connection to the display
// breaks: it removes the temporary files of the saves under way, prints one
// line on stderr ("the display closed during the export; nothing was
// written" while a job is exported or a save was under way, else "the
// display closed") and ends the process with status 1. GUI thread, once the
// toolkit has opened its display (it installs a handler of its own then).
void InstallDisplayLossHandler();

} // namespace host
