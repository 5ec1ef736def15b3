#pragma once
// Measuring fonts: the PoDoFo font paired with a host system font, made
// only when its names show that it is the same face.

#include "FontNames.h"

#include <wx/string.h>

namespace PoDoFo
{
class PdfFont;
class PdfMemDocument;
} // namespace PoDoFo

// A measuring font for the style or a lower one (bold italic, bold, plain;
// or italic, plain), recorded under the requested style. Null when none of
// the names gives the face.
PoDoFo::PdfFont* CreateMeasuringFontWithFallback(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document,
                                                 const wxString& candidate, const wxString& secondName,
                                                 const wxString& hostName, bool bold, bool italic,
                                                 const wxString& requestedFace);
PoDoFo::PdfFont* CreateMeasuringFont(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document,
                                     const wxString& candidate, const wxString& secondName,
                                     const wxString& hostName, bool bold, bool italic, bool recordBold,
                                     bool recordItalic, const wxString& requestedFace);
// Whether the font is the face the host named (expected) or the requested
// face; on false the pointer is set to null.
bool IsExpectedFace(PoDoFo::PdfFont*& font, const wxString& expectedName, const wxString& requestedFace);
