#pragma once

class wxWindow;

// The process-wide register of windows by id: code that knows a control's id
// finds the control without holding a pointer to it. No entry owns its
// window; a window unregisters itself before it is destroyed. GUI thread only.

// Enters the window under its id. The dialog ids 5100 and 5101 (OK and
// Cancel of every dialog) and ids of 0 or below are never entered; a window
// already entered under the id is replaced.
void RegisterWindow(wxWindow* window);

// Removes the entry of the window's id, whatever window it holds.
void UnregisterWindow(wxWindow* window);

// The window entered under the id, or null. A negative id is looked up
// through the toolkit's search by id; id 0 gives null.
wxWindow* LookupWindow(int id);
