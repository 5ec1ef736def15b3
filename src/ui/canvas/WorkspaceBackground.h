#pragma once
// The background of the windows that stand on the workspace (the page
// strips' lists): the system's application-workspace colour.

class wxDC;
class wxWindow;

// Fills the window's visible area: the client size from the context's
// logical origin, so that a context prepared for a scroll position is
// covered where the window shows.
void PaintWorkspaceBackground(wxWindow& window, wxDC& dc);
