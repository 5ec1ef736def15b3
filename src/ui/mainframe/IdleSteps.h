#pragma once
// Steps of the main window's idle update that decide something on their
// own, kept apart from the frame so that each can be tried with small
// inputs: the extra canvas redraw while page previews are still coming,
// the dialog brought to the front while a nested loop runs, and the offer
// to switch automatic layout off after slow layouts.
//
// How the frame uses it: its idle update calls each with its own state
// (the missing-preview mark and the last raised window are frame members).
// GUI thread only.

#include <wx/string.h>

class CProstredi;
class wxWindow;

// The missing-preview step: while previews are missing and no palette is
// dragged, the canvas is drawn once more whenever fewer are missing than at
// the last redraw asked for here. True when a redraw is to be asked for;
// mark is the count at that redraw, 0 when none is missing (or a palette
// is dragged).
bool UpdateMissingPreviewMark(int& mark, int missingCount, bool paletteDragged);

// Some palette of the dock lists is being dragged by the user.
bool AnyPaletteDragged();

// The top-level window to bring to the front while a modal dialog or the
// busy loop runs: walking up from the focused window, the first top-level
// window met before the window raised last time or the main window. Null
// when there is none.
wxWindow* FindWindowToRaise(wxWindow* focus, const wxWindow* raisedLast, const wxWindow* mainWindow);

// The offer to switch automatic layout off for the impositions whose
// automatic layout was slow (the document's marked list). While holdBack
// (the busy loop, the wait dialog or the start-up) the list is dropped
// unasked. Otherwise, when a report is pending, the operator is asked once
// (message 48, or the notice of message 3 right after the operator switched
// automatic layout on again having asked never to be asked), and the
// answer is applied; the list is dropped afterwards.
void AdviseAutoLayoutOff(CProstredi& controller, bool holdBack, wxWindow* parent);
