#pragma once

// Temporary files that an interrupted run removes before it ends. A run
// stopped by Ctrl-C or SIGTERM while it writes would otherwise leave its
// half-written temporary beside the target for good.
//
// The handlers do only what a signal handler may: they remove the files
// registered at that moment (paths kept in fixed slots, no allocation, no
// locks), then end the process by the same signal with its default action,
// so the caller sees the run killed by it. Registering and unregistering
// may happen on any thread, also while a handler runs.

// Installs the handlers of SIGINT and SIGTERM. A signal that the process was
// started with ignored stays ignored (a run in the background of a shell
// must not die by the terminal's Ctrl-C). False when a handler could not be
// installed.
bool InstallInterruptCleanup();

// Registers a temporary file by its path, relative to the open folder
// folderFd (AT_FDCWD for the working folder); the folder descriptor must
// stay open until the file is unregistered. The token for
// UnregisterTemporaryFile, or -1 when every slot is taken or the path is too
// long: the file is then not removed by an interruption.
int RegisterTemporaryFile(int folderFd, const char* path);

// Removes the files registered at this moment, as the handlers do, for a
// run that is about to end some other way (its display lost); how many there
// were. Safe in a signal handler; the slots taken are never given out again,
// as the process is ending.
int RemoveRegisteredTemporaries();

// The file is no longer the caller's to lose (renamed into place, removed,
// or kept on purpose). -1 is ignored.
void UnregisterTemporaryFile(int token);
