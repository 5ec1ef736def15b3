#pragma once
// The host-thread entries after initialisation: the idle procedure that runs
// queued engine commands, the open-window action and the host notifications
// about its documents.

#include "hostsdk/HostCoreTables.h"

namespace host {

// One idle call: queued engine commands within the per-call budget, the
// journal's replay after a failed export, the closing of the engine's
// documents after a while without work.
void IdleProc();

// The action of the open item and of the toolbar button.
void OpenMainWindow();

// Notification 2 (a view became active), 7 (a view closes) and 33 (a
// document was saved).
void PostHostDocumentPath(void* view, void* clientData);
void ForgetModifiedView(void* view, void* clientData);
void ForgetModifiedDocument(void* document, void* clientData);

// Unregisters the three notifications above (those that are registered).
void UnregisterHostNotifications();

// The alert shown when the window cannot open: the installation is broken
// or the GUI did not start.
constexpr char NotInstalledMessage[] = "Vorlex Radozur Plugin is not properly installed. Reinstall It!";

} // namespace host
