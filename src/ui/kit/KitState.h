#pragma once
// Process-wide state of the interface that code on any thread reads: which
// thread is the GUI thread, whether the interface is active, the open
// progress dialog and the window worker requests are parented by.

#include <atomic>
#include <thread>

class wxProgrDial;
class wxWindow;

// The GUI thread's start records its id; the end of the GUI thread clears
// it. While no id is recorded no GUI runs (a headless run): no dialog is
// made, whatever thread asks.
void SetGuiThreadId(std::thread::id id);
std::thread::id GetGuiThreadId();
bool IsGuiThreadRunning();
// True on the recorded GUI thread only.
bool IsOnGuiThread();

// Set by the application's start and again by the main window; palette
// activation and the page-strip refreshes do nothing while it is clear.
extern std::atomic<bool> interfaceActive;

// The one open progress dialog, set and cleared by the code that opens and
// closes it; callers test it for null first.
extern std::atomic<wxProgrDial*> currentProgressDialog;

// The main window while it lives (null otherwise): the parent of the
// dialogs that code off the GUI thread asks for without a window of its
// own. Set and cleared by the application on the GUI thread.
extern std::atomic<wxWindow*> workerDialogParent;
