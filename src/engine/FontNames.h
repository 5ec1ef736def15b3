#pragma once
// Records and tables that describe font faces and their names: the style
// table of the user interface, the names one font carries in its languages,
// and the PDF fonts the engine has made for faces.

#include "PdfFontTable.h"

#include <memory>
#include <vector>

#include <wx/string.h>

namespace PoDoFo
{
class PdfFont;
class PdfMemDocument;
} // namespace PoDoFo

// The names of one font in one language.
class FTFontName
{
public:
    FTFontName() = default;
    virtual ~FTFontName() = default;

    // The four names; the language is not compared.
    bool operator==(const FTFontName& other) const;
    bool operator!=(const FTFontName& other) const { return !(*this == other); }

    // Whether the names (normalised) carry the face in the style.
    bool MatchesFace(const wxString& family, bool bold, bool italic, const wxString& requestedFace,
                     const wxString& gdiFace) const;
    bool MatchesFaceName(const wxString& normalisedFace, const wxString& gdiFace, bool bold,
                         bool italic) const;
    // Whether the family, full or PostScript name equals one of the names;
    // empty names given are not compared.
    bool MatchesAny(const wxString& a, const wxString& b = wxString(), const wxString& c = wxString()) const;

    // A Windows language id (1033 US English); 0 no entry; -1 names taken
    // from a font without a name table.
    int language = 0;
    wxString family;
    wxString fullName;
    wxString postScriptName;
    wxString styleName;
};

// Name types of FontNames.
enum FontNameType
{
    FontNameFull = 0,
    FontNameFamily = 1,
    FontNamePostScript = 2,
    FontNameStyle = 3
};

// The names of one font in all its languages, in the order the languages
// first appear.
class FontNames
{
public:
    FontNames() = default;
    virtual ~FontNames() = default;

    void SetName(int type, const wxString& name, int language);
    wxString GetName(int type, size_t entry) const;
    wxString GetNameAnyLanguage(int type) const;
    FTFontName GetNames(size_t entry) const;
    FTFontName GetNamesWithStyle(size_t entry) const;
    FTFontName GetEnglishNames() const;
    FTFontName GetEnglishNamesWithStyle() const;
    void RemoveEmpty();

    std::vector<FTFontName> entries;
};

// Without blanks, commas, hyphens and underscores, in upper case.
wxString NormalizeFontName(const wxString& name);
void NormalizeFontNameInPlace(wxString& name);
// A name record's bytes as UTF-16 big-endian; an odd last byte is ignored.
wxString DecodeSfntName(const unsigned char* bytes, size_t length);
// A name record's bytes as Mac Roman.
wxString DecodeMacRomanName(const unsigned char* bytes, size_t length);

// Fills the names from the font's name table (true), or, for a font without
// one, its family and font name with language -1 (false). False without
// reading anything when the font has no FreeType metrics.
bool ReadPdfFontNames(const PoDoFo::PdfFont* font, FontNames& names, bool normalise);

// One PDF font the engine has made. The font belongs to the PoDoFo document
// that made it.
class PdfFontRec
{
public:
    PdfFontRec() = default;
    PdfFontRec(PoDoFo::PdfFont* font, const wxString& face, bool bold, bool italic, bool singleByte,
               const wxString& resolvedName);
    PdfFontRec(const PdfFontRec& other) = default;
    PdfFontRec& operator=(const PdfFontRec& other) = default;
    virtual ~PdfFontRec() = default;

    // Same face and style, and a font made with a one-byte encoding serves
    // only requests that accept one.
    bool Matches(const wxString& requestedFace, bool requestedBold, bool requestedItalic,
                 bool requestSingleByte) const;
    wxString GetResolvedName() const { return resolvedName; }

    wxString face;
    bool bold = false;
    bool italic = false;
    // The font was made with a single-byte encoding (WinAnsi): it cannot
    // serve a text that needs the Identity encoding.
    bool singleByte = false;
    PoDoFo::PdfFont* font = nullptr;
    wxString resolvedName;
};

class PdfFontRecArray
{
public:
    void Append(const PdfFontRec& record, size_t count = 1);
    // The first record that serves the request, or null.
    PdfFontRec* FindMatch(const wxString& face, bool bold, bool italic, bool singleByte);
    void Clear() { records.clear(); }
    size_t GetCount() const { return records.size(); }

    // The font of a remembered record, or a new font made under the first
    // candidate name that carries the face; null otherwise.
    PoDoFo::PdfFont* FindOrCreate(PoDoFo::PdfMemDocument& document, const struct InstalledFontNames& names,
                                  const wxString& requestedFace, bool bold, bool italic, bool requestedBold,
                                  bool requestedItalic, bool singleByte);

    std::vector<PdfFontRec> records;
};
