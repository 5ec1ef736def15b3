#pragma once

#include "Barva.h"
#include "FRect.h"
#include "LastFont.h"
#include "Radek.h"
#include "TextAttr.h"
#include "TextLayout.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxFont;
class wxGraphicsContext;
class wxGraphicsPath;

// Draws measured mark-text lines with their runs (fonts, colours, outline)
// in the box, turned by the angle about the box position: clockwise on the
// screen when clockwise is set; flip (with clockwise) turns the text over
// about the box's bottom-left corner. Alignment 0 left, 1 centre, 2 right
// within boxWidth. On a graphics context the text goes through its
// transform, on a device context each piece is drawn as rotated text.
// flags (1 italic, 8 bold), size and face give the font when no run does;
// outlineWidth is in pixels; outlineFirst puts the fill over the outline.
void DrawMarkText(CustomMarkFont* mark, int requestor, wxGraphicsContext* context, wxDC* dc,
                  LastFont& lastFont, const RadekArray& lines, TextAttrArray& runs, double angle,
                  bool flip, const FRect& box, bool clockwise, int alignment, double boxWidth,
                  int flags, double size, const wxString& face, const Barva& textColour,
                  int outlineWidth, const Barva& outlineColour, bool outlineFirst);

// One piece of text at the point (its top-left), turned counter-clockwise by
// the angle in degrees, in the device context's current font, with the
// glyphs the face lacks replaced.
void DrawTextPieceDc(wxDC& dc, const wxString& text, const double point[2], const double& angle,
                     int outlineWidth, const Barva& outlineColour, bool outlineFirst,
                     const Barva& textColour, const wxString& face, int flags);
// Strokes the outline of the text in the device context's current font.
void DrawOutlinedText(wxDC& dc, const wxString& text, const double point[2], const double& angle,
                      int width, const Barva& colour);
// One piece of text on a graphics context, in the face, flags and size (in
// the context's units), filled and outlined as asked.
void DrawTextPieceGc(wxGraphicsContext& context, const wxString& text, const double point[2],
                     const double& angle, double outlineWidth, const Barva& outlineColour,
                     bool outlineFirst, const Barva& textColour, int flags, const wxString& face,
                     double size);
// Strokes a path with mitred joins and flat ends, the width in the context's
// units.
void StrokeTextPath(wxGraphicsContext& context, const wxColour& colour, double width,
                    const wxGraphicsPath& path);
// Adds the glyph outlines of the text to the path with the text's top-left
// at (x, y); false when the face's outlines cannot be read.
bool AddTextToPath(wxGraphicsPath& path, const wxString& face, int flags, double emSize,
                   const wxString& text, double x, double y);

// Plain horizontal text in the font and colour, on a transparent background.
void DrawTextAt(wxDC& dc, const wxString& text, const wxColour& colour, const wxPoint& point,
                const wxFont& font);
// 2 on a high-density display, else 1.
int GetBitmapScale();
// " -> ", the separator of the arrows in texts.
const wxString& GetArrowSeparator();
