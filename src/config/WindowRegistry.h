#pragma once

class wxWindow;

// The process-wide register of windows by id: code that knows a control's id
// finds the control without holding a pointer to it. No entry owns its
// window; a window unregisters itself before it is destroyed. GUI thread only.

// Makes the register ready; the application's start calls it once, before
// any window exists. Later calls change nothing.
void InitWindowRegistry();

// Enters the window under its id. The dialog ids 5100 and 5101 (OK and
// Cancel of every dialog) and ids of 0 or below are never entered; a window
// already entered under the id is replaced.
void RegisterWindow(wxWindow* window);

// Removes the window's entry. A detached window only drops its detached
// record: the entry of its id may belong to a newer window by now. Otherwise
// the entry of the window's id is cleared whatever window it holds, so that
// of two windows registered under one id, destroying either leaves none.
void UnregisterWindow(wxWindow* window);

// Takes the entries of the window and of all its descendants out of the
// register and keeps them as detached, so that a new window can take the same
// ids at once while the old one waits for its deletion. An entry is taken
// only when it holds that very window: a newer window's entry stays, and the
// old window's deletion leaves it alone too.
void DetachWindowIds(wxWindow* window);

// The window entered under the id, or null. A negative id is looked up
// through the toolkit's search by id; id 0 gives null.
wxWindow* LookupWindow(int id);

// The window entered under the id; when there is none, the toolkit's search
// by id over all top-level windows (which also finds the dialog buttons 5100
// and 5101 and windows that never registered).
wxWindow* LookupWindowOrSearch(int id);
