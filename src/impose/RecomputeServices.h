#pragma once

#include <thread>

class Montaz;

// What laying an imposition out again asks of the interface: which thread
// is the GUI thread, fitting the canvas view to the new layout, and the
// canvas tool in use while marks are edited. The
// windows live far above this library, so the application hands these down
// at start. Until a GUI thread is recorded every thread counts as the GUI
// thread, as the interface steps themselves check for a main window too.
struct RecomputeServices
{
    // Montaz::ZoomToFit: fits the imposition's view to its canvas.
    void (*zoomToFit)(Montaz& imposition) = nullptr;
    // The code of the tool in use on the imposition's canvas.
    int (*canvasToolCode)(const Montaz& imposition) = nullptr;
};

// Replaces the entry points at once; a default-constructed record removes
// them.
void SetRecomputeServices(const RecomputeServices& services);
// The entry points in force, so that one owner can add its own without
// dropping another's.
RecomputeServices GetRecomputeServices();

// The canvas tool of the imposition's view; 0 without a canvas.
int GetCanvasToolCode(const Montaz& imposition);

// Records the GUI thread; a default-constructed id records none.
void SetRecomputeGuiThread(std::thread::id id);
// True when the caller is the recorded GUI thread, or, with none recorded,
// the toolkit's main thread.
bool IsRecomputeOnGuiThread();

// Puts the fitting's recompute behind the seams through which code below it
// asks for a layout: the state queries' recompute and the thickness chain's
// layout pass and recompute.
void InstallRecomputeServices();
