#pragma once

// How the toolkit's device contexts lay text out with Pango, for the code
// that lays out the same texts itself (KeptTextLayouts, TextMeasureThreads).

#ifdef __WXGTK3__

#include <cairo.h>

#include <wx/dc.h>

// The Cairo context the device context draws with; null when it draws
// otherwise.
cairo_t* CairoOfDc(wxDC& dc);

// The toolkit's Cairo contexts scale every font by the screen's font
// resolution over 96 (the desktop's font scaling), read afresh for each
// context; whoever lays out as they do takes the font the same way.
float ToolkitFontScaling();

#endif
