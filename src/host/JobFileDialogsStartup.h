#pragma once

namespace host {

// Gives the controller's file commands their message boxes and file dialogs:
// shown on the GUI thread over the main window, also when a worker asks.
void InstallJobFileDialogs();

} // namespace host
