#pragma once

#include <wx/gdicmn.h>

class DataProstredi;
class wxWindow;

// What editing an imposition asks of the windows above this library: the
// question whether automatic page placement may be switched off ("MSG/
// AUTOFILLOFF", with Yes, Cancel and "do not show again"), and how far the
// canvas is scrolled. The windows hand their entry points down at start.
// Until then, and for a document that must not reach its controller (a
// worker's copy, a batch job), the answer is Cancel, so that nothing is
// switched off without someone agreeing, and the canvas counts as not
// scrolled.
struct MontazEditServices
{
    // True for Yes.
    bool (*askAutoFillOff)(DataProstredi* document) = nullptr;
    // The canvas's scroll position times its pixels per scroll unit, on
    // each axis; false for a window that is not the canvas.
    bool (*getScrollPixels)(const wxWindow* canvas, wxPoint& pixels) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetMontazEditServices(const MontazEditServices& services);
// The entry points in force, so that one owner can replace its own alone.
MontazEditServices GetMontazEditServices();

// The user's answer, or false when nobody can be asked.
bool AskAutoFillOff(DataProstredi* document);

// The canvas's scroll offset in pixels; (0, 0) without a canvas or without
// the windows' entry point.
wxPoint GetCanvasScrollPixels(const wxWindow* canvas);
