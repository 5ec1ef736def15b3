#pragma once
// The close's wait for threads that may themselves wait for a dialog of
// the GUI thread (message box 2241, file dialog 2246, font dialog 2249).
// The GUI thread handles no events while it waits, so such a thread would
// wait for ever and the close with it.
//
// How the frame uses it, before it deletes the controller and without
// holding the worker lock or any lock a worker takes: run the controller's
// StopBackgroundCheck and StopSearch on a helper (std::async) and pass
// `[&](auto t) { return done.wait_for(t) == std::future_status::ready; }`
// with the GUI wait bound the host uses; on false, report the thread that
// did not end.

#include <chrono>
#include <functional>

// Between slices of waitSlice (which waits up to the time given and
// answers whether the threads have ended) every pending worker dialog is
// answered with its preset answer and its worker woken. False when the
// threads did not end within the bound.
bool WaitAnsweringWorkerDialogs(const std::function<bool(std::chrono::milliseconds)>& waitSlice,
                                std::chrono::milliseconds bound,
                                std::chrono::milliseconds slice = std::chrono::milliseconds(20));
