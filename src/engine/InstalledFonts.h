#pragma once
// The names an installed face carries, read through fontconfig and
// FreeType. Fontconfig stands where the system's font mapper would: it
// picks the font that text in a face and style is set in, substituting
// another face for one that is not installed.

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The names of an installed face for one style.
struct InstalledFontNames
{
    // The face the system sets text in for the requested face: the family
    // of the chosen font, or the requested name when a metric-compatible
    // stand-in serves it (see FindFaceStandIn).
    wxString gdiFace;
    wxString style;
    // The full name of the chosen font.
    wxString outlineFullName;
    // The face without its style.
    wxString baseName;
    wxString family;
    wxString postScriptName;
    // The full name of the font's name table (English first).
    wxString nameTableFullName;
    // FreeType's style flags of the font file.
    bool ftBold = false;
    bool ftItalic = false;
};

// The names of the face in the style. With deduplicate, the requested face
// and names repeated among them drop out.
void GetInstalledFontNames(const wxString& face, bool bold, bool italic, bool deduplicate,
                           InstalledFontNames& names);
// Names of the installed face as GetInstalledFontNames reads them, given
// the chosen font's file and index (for tests of the name-table rules).
bool ReadFontFileNames(const wxString& file, int index, InstalledFontNames& names);
// The name-table full name rule: English wins, a name in the user's
// language stays against others, otherwise a later record replaces an
// earlier one. Records are (platform, encoding, language, name id, bytes).
struct SfntNameRecord
{
    int platform = 0;
    int encoding = 0;
    int language = 0;
    int nameId = 0;
    std::string bytes;
};
// Walks the records: the full name, the Macintosh full name as fallback,
// and whether the font is a variable font (name id 25).
wxString PickNameTableFullName(const std::vector<SfntNameRecord>& records, int userLanguage, bool& variable);

// The installed face the system uses for the name (as it writes it), or an
// empty text.
wxString ResolveGdiFace(const wxString& face);

// The font file that text under the name is set in: for a family, the
// mapper's choice of the style; else the font whose PostScript or full name
// it is; else what the mapper substitutes. Empty when none.
wxString FontFileForName(const wxString& name, bool bold, bool italic);

// The families of the installed fonts, sorted, each once.
wxArrayString ListInstalledFaces();

// The user's language as a Windows language id, from the locale
// (1033 when it cannot be told).
int UserDefaultLanguage();
