/*
 * Finds the font that serves a face and style, and collects the names that font goes by. A request
 * goes to fontconfig, whose match gives the file, families, style and full name; FreeType then
 * opens that file for the PostScript name, the style flags and the name table. The collected names
 * can be thinned so that repeats of the requested face drop out. The same match also answers which
 * face really serves a name and which file holds it, while the list of families comes from
 * fontconfig's font list. When fontconfig cannot be set up, the lookups give empty results.
 */
#include "InstalledFonts.h"

#include "FaceStandIn.h"
#include "FontConfig.h"
#include "FontNames.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdlib>

#include <wx/strconv.h>

namespace
{

// The pointer is borrowed from the buffer, so the caller keeps the buffer in a named variable
// until fontconfig has taken the text.
const FcChar8* Utf8(const wxScopedCharBuffer& buffer)
{
    return reinterpret_cast<const FcChar8*>(buffer.data());
}

// The text is converted into a string of its own, so it outlives the pattern that owns the
// original.
wxString FromFc(const FcChar8* text)
{
    return wxString::FromUTF8(reinterpret_cast<const char*>(text));
}

// What the font mapper chose for a face and a style.
struct ChosenFont
{
    // Set only when the match gave both a file and at least one family, so users of a found font
    // may call families.front().
    bool found = false;
    wxString file;
    int index = 0;
    std::vector<wxString> families;
    wxString style;
    wxString fullName;
};

ChosenFont ChooseFont(const wxString& face, bool bold, bool italic)
{
    ChosenFont chosen;
    if (!EnsureFontConfig())
        return chosen;
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return chosen;
    // Without a family in the pattern, the configuration's default font for the style is matched.
    if (!face.empty())
    {
        const wxString family = FamilyToMatch(face);
        const wxScopedCharBuffer name = family.utf8_str();
        FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(name));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects the configuration's substitutions first, then the defaults, and only then
    // the match; without them the match may pick another font.
    if (FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) != FcTrue)
        return chosen;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return chosen;
    // The strings read below belong to the match and are copied before it is released. A missing
    // index leaves 0, the first face of the file.
    FcChar8* text = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &text) == FcResultMatch && text != nullptr)
        chosen.file = FromFc(text);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &chosen.index);
    // A font can carry its family in several languages; the loop ends at the first position that
    // has no value.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i)
        chosen.families.push_back(FromFc(text));
    if (FcPatternGetString(match.get(), FC_STYLE, 0, &text) == FcResultMatch)
        chosen.style = FromFc(text);
    if (FcPatternGetString(match.get(), FC_FULLNAME, 0, &text) == FcResultMatch)
        chosen.fullName = FromFc(text);
    chosen.found = !chosen.file.empty() && !chosen.families.empty();
    return chosen;
}

// The face name the mapper reports for the request: the family as the font
// writes it when the font has that family, the requested face when a
// stand-in serves it, else the family of the substitute.
wxString ReportedFace(const wxString& face, const ChosenFont& chosen)
{
    if (!chosen.found)
        return wxString();
    // The comparison ignores case but returns the font's own spelling, so a request for "dejavu
    // sans" reports "DejaVu Sans".
    for (const wxString& family : chosen.families)
        if (!face.empty() && family.CmpNoCase(face) == 0)
            return family;
    FaceStandInName standIn;
    if (FindFaceStandIn(face, standIn))
        for (const wxString& family : chosen.families)
            if (family.CmpNoCase(standIn.installed) == 0)
                return standIn.face;
    return chosen.families.front();
}

// An empty end never matches, so a font without a style name loses nothing from its base name.
bool EndsWith(const wxString& text, const wxString& end)
{
    return !end.empty() && text.length() >= end.length() && text.compare(text.length() - end.length(), end.length(), end) == 0;
}

// The count must not exceed the length. Cutting 4 from "DejaVu Sans Bold" leaves "DejaVu Sans "
// and the trim removes the blank.
void CutEnd(wxString& text, size_t count)
{
    text.Truncate(text.length() - count);
    text.Trim(true);
}

// Goes through the names in a fixed order (outline full name, base name, family, PostScript name,
// name-table full name, gdiFace); each one still filled clears its equals further on. For face
// "Arial" with full names "Arial Bold" and base, family and gdiFace "Arial", the outline full name
// stays and the other five slots lose their text, except a differing PostScript name; then "Arial"
// is put back once, in nameTableFullName.
void ThinNames(const wxString& face, InstalledFontNames& n)
{
    wxString& result = n.gdiFace;
    // Must be worked out before anything is cleared, since it remembers that the face was among
    // the names.
    const bool noted = face == n.outlineFullName || face == n.postScriptName || face == n.baseName ||
                       face == n.family || face == n.nameTableFullName || face == result;
    auto clearIf = [](wxString& name, const wxString& other)
    {
        if (name == other)
            name.clear();
    };
    if (face == n.outlineFullName)
        n.outlineFullName.clear();
    else if (!n.outlineFullName.empty())
    {
        const wxString full = n.outlineFullName;
        clearIf(n.baseName, full);
        clearIf(n.family, full);
        clearIf(n.nameTableFullName, full);
        clearIf(result, full);
    }
    if (face == n.baseName)
        n.baseName.clear();
    else if (!n.baseName.empty())
    {
        const wxString base = n.baseName;
        clearIf(n.family, base);
        clearIf(n.nameTableFullName, base);
        clearIf(result, base);
    }
    if (face == n.family)
        n.family.clear();
    else if (!n.family.empty())
    {
        const wxString family = n.family;
        clearIf(n.nameTableFullName, family);
        clearIf(result, family);
    }
    // The PostScript name is compared but not cleared here, even when it equals the requested
    // face.
    if (!n.postScriptName.empty())
    {
        clearIf(n.nameTableFullName, n.postScriptName);
        clearIf(result, n.postScriptName);
    }
    if (face == n.nameTableFullName)
        n.nameTableFullName.clear();
    else if (!n.nameTableFullName.empty())
        clearIf(result, n.nameTableFullName);
    clearIf(result, face);

    // Nothing is left besides perhaps the PostScript name, so the face itself goes into gdiFace.
    if (n.nameTableFullName.empty() && result.empty() && n.family.empty() && n.baseName.empty() &&
        n.outlineFullName.empty())
    {
        result = face;
        return;
    }
    // The face was among the names and has dropped out of all of them: it returns once, in the
    // first empty slot of this order.
    if (noted && face != n.outlineFullName && face != n.postScriptName && face != n.baseName &&
        face != n.family && face != n.nameTableFullName && face != result)
    {
        for (wxString* slot : {&n.outlineFullName, &n.nameTableFullName, &n.family, &result, &n.baseName})
            if (slot->empty())
            {
                *slot = face;
                break;
            }
    }
}

} // namespace

// The first variable that is set and not empty decides, even if its language is not in the table:
// LC_ALL "C" gives 1033 although LANG is "de_DE.UTF-8". Only the beginning is compared, so
// "de_AT.UTF-8" gives 1031.
int UserDefaultLanguage()
{
    struct Language
    {
        const char* prefix;
        int id;
    };
    static const Language languages[] = {{"en", 1033}, {"de", 1031}, {"cs", 1029}, {"fr", 1036},
                                         {"it", 1040},  {"es", 3082}, {"pl", 1045}, {"sk", 1051}};
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        for (const Language& language : languages)
            if (std::string(value).rfind(language.prefix, 0) == 0)
                return language.id;
        return 1033;
    }
    return 1033;
}

wxString DecodeMacRomanName(const unsigned char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return wxString();
    wxCSConv macRoman(wxFONTENCODING_MACROMAN);
    wxString text(reinterpret_cast<const char*>(bytes), macRoman, length);
    // ISO 8859-1 has a character for every byte, so it serves when the Mac Roman conversion yields
    // nothing.
    if (text.empty())
        text = wxString(reinterpret_cast<const char*>(bytes), wxConvISO8859_1, length);
    return text;
}

wxString PickNameTableFullName(const std::vector<SfntNameRecord>& records, int userLanguage, bool& variable)
{
    variable = false;
    wxString full, mac;
    int storedLanguage = 0;
    bool stored = false;
    for (const SfntNameRecord& record : records)
    {
        // The walk can stop here, because the name of a variable font is emptied below whatever
        // was found.
        if (record.nameId == 25)
        {
            variable = true;
            break;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.bytes.data());
        if (record.platform == 3 && record.encoding == 1 && record.nameId == 4)
        {
            // With user language 1031 and records in 1036, 1031, 1040 and 1033, the name goes from
            // 1036 to 1031, stays there against 1040, and ends with 1033, which nothing replaces.
            const bool englishStored = stored && storedLanguage == 1033;
            if (!englishStored && (record.language == 1033 || !stored || storedLanguage != userLanguage))
            {
                full = DecodeSfntName(bytes, record.bytes.size());
                storedLanguage = record.language;
                stored = true;
            }
        }
        else if (record.platform == 1 && record.encoding == 0 && record.nameId == 4)
            mac = DecodeMacRomanName(bytes, record.bytes.size());
    }
    if (full.empty())
        full = mac;
    if (variable)
        full.clear();
    return full;
}

// False means that FreeType did not start or the file did not open, and names is then untouched.
// True does not promise new names: a variable font may return early with nothing filled in.
bool ReadFontFileNames(const wxString& file, int index, InstalledFontNames& names)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    FtLibraryPtr library(rawLibrary);
    FtFacePtr face = OpenFace(library.get(), file, index);
    if (!face)
        return false;
    // A variable font names its instances apart from the file; the system
    // does not read those from the file.
    FT_ULong fvarLength = 0;
    // With no buffer and a length of 0, FreeType only reports the size of the table; a font
    // without the table gives an error and is read on.
    if (FT_Load_Sfnt_Table(face.get(), TTAG_fvar, 0, nullptr, &fvarLength) == 0 && fvarLength > 0)
        return true;
    const char* postScript = FT_Get_Postscript_Name(face.get());
    if (postScript != nullptr)
        names.postScriptName = wxString::FromUTF8(postScript);
    names.ftBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    names.ftItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    std::vector<SfntNameRecord> records;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face.get());
    for (FT_UInt i = 0; i < count; ++i)
    {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face.get(), i, &name) != 0)
            continue;
        SfntNameRecord record;
        record.platform = name.platform_id;
        record.encoding = name.encoding_id;
        record.language = name.language_id;
        record.nameId = name.name_id;
        // The bytes have no terminator and UTF-16 text contains zero bytes, so the length must be
        // passed along.
        record.bytes.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        records.push_back(std::move(record));
    }
    bool variable = false;
    const wxString full = PickNameTableFullName(records, UserDefaultLanguage(), variable);
    // The PostScript name was read before the records showed a variable font, so it is taken back
    // here; the style flags stay.
    if (variable)
    {
        names.nameTableFullName.clear();
        names.postScriptName.clear();
    }
    else if (!full.empty())
        names.nameTableFullName = full;
    return true;
}

void GetInstalledFontNames(const wxString& face, bool bold, bool italic, bool deduplicate,
                           InstalledFontNames& names)
{
    // Cleared before the search, so an empty gdiFace tells the caller that no font was found.
    names.gdiFace.clear();
    names.outlineFullName.clear();
    const ChosenFont chosen = ChooseFont(face, bold, italic);
    if (!chosen.found)
        return;
    // The result is not needed: if the file cannot be read, the names from fontconfig are still
    // filled in below.
    ReadFontFileNames(chosen.file, chosen.index, names);

    names.gdiFace = ReportedFace(face, chosen);
    names.family = chosen.families.front();
    names.style = chosen.style;
    names.outlineFullName = chosen.fullName;

    // The face without its style, or the family when that begins with it.
    names.baseName = names.outlineFullName.empty() ? names.gdiFace : names.outlineFullName;
    // "Foo-Bold" with style "Bold" becomes "Foo-" and then "Foo". If the family is "Foo Text",
    // which begins with "Foo" and is longer, the base name becomes "Foo Text".
    if (EndsWith(names.baseName, names.style))
        CutEnd(names.baseName, names.style.length());
    if (EndsWith(names.baseName, wxS("-")))
        CutEnd(names.baseName, 1);
    if (names.family.length() > names.baseName.length() && names.family.StartsWith(names.baseName))
        names.baseName = names.family;

    // Thinning comes last, because the base name is derived from full and family names that it may
    // clear.
    if (deduplicate)
        ThinNames(face, names);
}

wxString ResolveGdiFace(const wxString& face)
{
    const ChosenFont first = ChooseFont(face, false, false);
    const wxString reported = ReportedFace(face, first);
    if (reported.empty())
        return wxString();
    if (reported.CmpNoCase(face) == 0)
        return reported;
    // A substitute counts only if asking for it by its own name reports the same face again;
    // otherwise the result is empty.
    const wxString again = ReportedFace(reported, ChooseFont(reported, false, false));
    return again.CmpNoCase(reported) == 0 ? reported : wxString();
}

wxString FontFileForName(const wxString& name, bool bold, bool italic)
{
    if (name.empty() || !EnsureFontConfig())
        return wxString();
    // A family name keeps the mapper's choice of the style.
    const bool family = IsFaceInstalled(name);
    for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME})
    {
        if (family)
            break;
        FcPatternPtr pattern(FcPatternCreate());
        // The argument list ends with a null of pointer type, as a variadic call does not convert
        // a plain 0 to a pointer.
        FcObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
        if (!pattern || !objects)
            return wxString();
        const wxScopedCharBuffer text = name.utf8_str();
        FcPatternAddString(pattern.get(), object, Utf8(text));
        // Listing returns only fonts that carry the name and substitutes none, so an unknown name
        // falls through to the match below. Bold and italic play no part in this step.
        FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
        // Only the first face of a file can be handed on by its path.
        for (int i = 0; fonts && i < fonts->nfont; ++i)
        {
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            if (index == 0 && FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                return FromFc(file);
        }
    }
    const ChosenFont chosen = ChooseFont(name, bold, italic);
    return chosen.found && chosen.index == 0 ? chosen.file : wxString();
}

wxArrayString ListInstalledFaces()
{
    wxArrayString faces;
    if (!EnsureFontConfig())
        return faces;
    FcPatternPtr pattern(FcPatternCreate());
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects)
        return faces;
    FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i)
    {
        FcChar8* family = nullptr;
        // Only a font's first family is listed. The styles of one family repeat it, hence the
        // search before adding; that search heeds case.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
        {
            const wxString name = FromFc(family);
            if (faces.Index(name) == wxNOT_FOUND)
                faces.Add(name);
        }
    }
    faces.Sort();
    return faces;
}
