#pragma once

// The fonts measured for the mode tool's labels, remembered in the settings
// group "/FType" so that a later start with the same screen resolution and
// language draws the labels without fitting them again.

#include <set>
#include <vector>

#include <wx/string.h>

// The five mode names in the order the records keep them: automatic,
// standard, expert, standard free, expert free.
std::vector<wxString> ModeLabelTextsInRecordOrder();

// One measured label font. Weights and styles are the library codes (90
// normal, 91 light, 92 bold; 90 normal, 93 italic, 94 slant).
struct FontDisp
{
    FontDisp(const wxString& faceName, int weight, int style);

    bool valid = false; // the measurement fields hold a result
    bool dirty = false; // measured now, to be written
    int weight;
    int style;
    int inkWidth = 0;
    int inkHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    wxString faceName;
    wxString configKey;
    double scale = 1.0; // 0: the labels are drawn through the device context

    // Reads a stored value; false, with the record left invalid, unless it
    // was written at the current screen resolution for the current mode
    // names and every field reads.
    bool Parse(const wxString& value);
    // The stored value: the current resolution and mode names, and the
    // pixel width as 0 (Pango knows no width of a font).
    wxString Format() const;
    // Same weight, style and face name (exact); sizes and key do not count.
    bool SameFont(const FontDisp& other) const;
    // The formatted value reads back into the same font and measurement.
    bool ReadsBack() const;
};

// The valid records of "/FType" and the keys they hold.
struct FontDispCache
{
    std::vector<FontDisp> records;
    std::set<long> usedKeys;

    // The cached record of the same font, or null.
    const FontDisp* Find(const FontDisp& font) const;
    // The smallest non-negative integer not yet used as a key, now used.
    wxString TakeFreeKey();
};

FontDispCache ReadFontDispCache();

// Writes every dirty candidate that reads back; one without a key first
// takes the smallest free one. A value that would not read back (a mode name
// with ";", a face name with "\";") is not written: that font is measured at
// every start instead.
void WriteFontDispCache(std::vector<FontDisp>& candidates, FontDispCache& cache);
