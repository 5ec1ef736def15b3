#pragma once
// Where palette dragging, docking and resizing read the pointer: the
// toolkit's pointer position and mouse state, or a source that tests put in.

#include <wx/gdicmn.h>

struct PointerState
{
    wxPoint position; // screen coordinates
    bool leftDown = false;
};

using PointerSourceFunction = PointerState (*)();
// Null restores the toolkit's pointer.
void SetPointerSource(PointerSourceFunction source);
PointerState GetPointerState();
inline wxPoint GetPointerPosition() { return GetPointerState().position; }
inline bool IsLeftButtonDown() { return GetPointerState().leftDown; }
