#pragma once
// PoDoFo fonts for installed faces. PoDoFo quietly takes another font for a
// name it cannot find, so fonts are made only under names the installed face
// carries, the names inside every font it hands back are checked, and a
// style that is not installed is given up step by step (italic first, then
// bold). Host thread only.

#include "FontNames.h"
#include "InstalledFonts.h"

namespace PoDoFo
{
class PdfEncoding;
class PdfFont;
class PdfMemDocument;
} // namespace PoDoFo

// The font of the face in the style or the nearest lower style; bold and
// italic become the style of the font returned. Null for a face that is not
// installed, or when no style gives an acceptable font.
PoDoFo::PdfFont* FindOrMakePdfFont(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document, const wxString& face,
                                   bool& bold, bool& italic, const PoDoFo::PdfEncoding* encoding);

// True when the face equals one of the non-empty names, or overlaps one
// after normalising (NamesOverlap).
bool FaceMatchesAnyName(const wxString& face, std::initializer_list<wxString> names);
bool NamesOverlap(const wxString& normalisedName, const wxString& normalisedFace);

// Whether a made font carries the face: F and P are the family and
// PostScript name of the installed face, R the requested face, G the face
// the system reports for it.
bool CheckCreatedFont(const PoDoFo::PdfFont* font, const wxString& family, const wxString& postScriptName,
                      bool bold, bool italic, const wxString& requestedFace, const wxString& gdiFace);

// Whether an entry of the font's names (English first) matches one of the
// given names.
bool PdfFontMatchesNames(const PoDoFo::PdfFont* font, const wxString& a, const wxString& b, const wxString& c,
                         bool normalise);

// The family, PostScript and style names of a font's FreeType face; false
// for a font without FreeType metrics.
bool GetMetricsNames(const PoDoFo::PdfFont* font, wxString& family, wxString& fontName, wxString& style);
// Whether the font's FreeType face has a usable character map; true for a
// font without FreeType metrics (nothing to check).
bool HasUsableCharmap(const PoDoFo::PdfFont* font);
// Whether the encoding takes one byte a character.
bool IsSingleByte(const PoDoFo::PdfEncoding* encoding);

// Forgets every font PoDoFo made for the document (their objects stay in
// the document).
void ClearDocumentFonts(PoDoFo::PdfMemDocument& document);

// A new font of the name in the style, with the encoding and embedded;
// null when PoDoFo cannot make one.
PoDoFo::PdfFont* CreatePoDoFoFont(PoDoFo::PdfMemDocument& document, const wxString& name, bool bold, bool italic,
                                  const PoDoFo::PdfEncoding* encoding, bool embed);

// True when every character from 128 up is the bullet of the single-byte
// code page of simple texts (Windows-1252 byte 149, U+2022): such a text
// needs no Identity encoding.
bool IsAsciiOrBullet(const wxString& text);

// Registers the engine's handlers of the font commands: the face query
// (2073), the default face (2080) and the list of faces the host can write
// (2064).
void InstallFontCommands();
