#pragma once
// The printer's-marks palettes of the main window, built here above it; the
// window reaches them through the calls the plug-in's assembly hands over.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxFrPanel;
class wxMainFrm;

// The marks palette (3602) and the marks-details palette (3619) with the
// dock (7: above the canvas, respectively floating).
wxFrPanel* BuildMarksPalette(wxMainFrm& frame, int dock);
wxFrPanel* BuildMarksDetailsPalette(wxMainFrm& frame, int dock);
// The one-mark details palette (7821) of a marks command id at the place's
// position; an open one goes first.
void BuildOneMarkPalette(wxMainFrm& frame, const wxRect& place, const wxString& title, int markId);
// What the group boxes ask of the window, for as long as it lives.
void InstallMarkBoxHooks(wxMainFrm& frame);
void ReleaseMarkBoxHooks();

// Hands the main window all it asks of the printer's-marks palettes.
void InstallMarkPaletteCalls();
