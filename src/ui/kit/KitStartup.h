#pragma once

// Readies the control kit on the GUI thread, before any window exists: the
// screen resolution from GDK's font resolution, the table of scaled sizes
// that follows it, the compact control style, the window register, and the
// number fields behind the limited-value warning.
void InstallControlKit();
