/*
 * Reads the names stored in a PDF font's face, groups them by language and compares them in a
 * normalised form. ReadPdfFontNames decodes the name records and feeds them to SetName, which
 * keeps one entry per language; the getters then fill gaps in one entry from the others. The font
 * records at the end are a separate lookup by face, weight, slant and encoding width.
 */
#include "FontNames.h"

#include <podofo/podofo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <cctype>

// ------------------------------------------------------------------- names

wxString NormalizeFontName(const wxString& name)
{
    // Drops separators and raises case so that spellings compare equal: "Arial-Bold, Italic"
    // becomes "ARIALBOLDITALIC". Beyond ASCII, only the first character of the upper-case result
    // is used, so one character stays one.
    wxString out;
    out.reserve(name.length());
    for (wxUniChar c : name)
    {
        if (c == ' ' || c == ',' || c == '-' || c == '_')
            continue;
        const wxUint32 code = c.GetValue();
        out += code < 128 ? wxUniChar(static_cast<wxUint32>(std::toupper(static_cast<int>(code))))
                          : wxUniChar(wxString(c).Upper()[0]);
    }
    return out;
}

void NormalizeFontNameInPlace(wxString& name)
{
    name = NormalizeFontName(name);
}

wxString DecodeSfntName(const unsigned char* bytes, size_t length)
{
    wxString out;
    if (bytes == nullptr)
        return out;
    // The bytes are big-endian 16-bit units, so 0x00 0x41 gives 'A'. An odd last byte is ignored.
    std::u16string units;
    for (size_t i = 0; i + 1 < length; i += 2)
        units += static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
    // Pairs of surrogates become one character.
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
        {
            // Each half supplies ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // A surrogate without its partner is passed on unchanged by the other branch.
            out += wxUniChar(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
            out += wxUniChar(static_cast<wxUint32>(u));
    }
    return out;
}

bool FTFontName::operator==(const FTFontName& other) const
{
    // The language is left out, so entries of two languages with the same names are equal.
    return family == other.family && fullName == other.fullName && postScriptName == other.postScriptName &&
           styleName == other.styleName;
}

bool FTFontName::MatchesAny(const wxString& a, const wxString& b, const wxString& c) const
{
    // Each own name is tested against each given one, whatever its kind. Empty arguments are
    // skipped, or they would match an entry that lacks a name. The comparison is exact, so both
    // sides need the same normalisation.
    for (const wxString* mine : {&family, &fullName, &postScriptName})
        for (const wxString* given : {&a, &b, &c})
            if (!given->empty() && *mine == *given)
                return true;
    return false;
}

void FontNames::SetName(int type, const wxString& name, int language)
{
    if (name.empty())
        return;
    // The pointer is taken after emplace_back, since growing the vector may move the entries. A
    // later name of the same type and language replaces the earlier one.
    FTFontName* entry = nullptr;
    for (FTFontName& candidate : entries)
        if (candidate.language == language)
        {
            entry = &candidate;
            break;
        }
    if (entry == nullptr)
    {
        entries.emplace_back();
        entry = &entries.back();
        entry->language = language;
    }
    switch (type)
    {
    case FontNameFull:
        entry->fullName = name;
        break;
    case FontNameFamily:
        entry->family = name;
        break;
    case FontNamePostScript:
        entry->postScriptName = name;
        break;
    case FontNameStyle:
        // A regular style is not stored, so it is not appended to full names later. The test
        // matches only the normalised upper-case spelling.
        if (name != wxS("REGULAR"))
            entry->styleName = name;
        break;
    default:
        break;
    }
}

wxString FontNames::GetName(int type, size_t entry) const
{
    if (entry >= entries.size())
        return wxString();
    const FTFontName& e = entries[entry];
    switch (type)
    {
    case FontNameFull:
        return e.fullName;
    case FontNameFamily:
        return e.family;
    case FontNamePostScript:
        return e.postScriptName;
    case FontNameStyle:
        return e.styleName;
    default:
        return wxString();
    }
}

wxString FontNames::GetNameAnyLanguage(int type) const
{
    // Language 1033, US English, is preferred; otherwise the first entry with a non-empty name of
    // this type wins, in the order the languages were added.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].language == 1033 && !GetName(type, i).empty())
            return GetName(type, i);
    for (size_t i = 0; i < entries.size(); ++i)
        if (!GetName(type, i).empty())
            return GetName(type, i);
    return wxString();
}

FTFontName FontNames::GetNames(size_t entry) const
{
    if (entry >= entries.size())
        return FTFontName();
    // Works on a copy, so borrowed names do not reach the stored entry. The style is not borrowed:
    // it stays that of the entry's own language.
    FTFontName names = entries[entry];
    if (names.family.empty())
        names.family = GetNameAnyLanguage(FontNameFamily);
    if (names.fullName.empty())
        names.fullName = GetNameAnyLanguage(FontNameFull);
    if (names.postScriptName.empty())
        names.postScriptName = GetNameAnyLanguage(FontNamePostScript);
    return names;
}

namespace
{
void AppendStyle(FTFontName& names)
{
    // The suffix test prevents doubling: "ARIAL" with style "BOLD" becomes "ARIALBOLD", while
    // "ARIALBOLD" stays as it is.
    if (!names.styleName.empty() && !names.fullName.EndsWith(names.styleName))
        names.fullName += names.styleName;
}
} // namespace

FTFontName FontNames::GetNamesWithStyle(size_t entry) const
{
    FTFontName names = GetNames(entry);
    AppendStyle(names);
    return names;
}

FTFontName FontNames::GetEnglishNames() const
{
    // Only 1033 counts as English here; an entry for another English locale, such as 2057, is not
    // found.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].language == 1033)
            return GetNames(i);
    return FTFontName();
}

FTFontName FontNames::GetEnglishNamesWithStyle() const
{
    FTFontName names = GetEnglishNames();
    // A found entry carries language 1033 and passes; language 0 is taken to mean that there was
    // no English entry.
    if (names.language != 0)
        AppendStyle(names);
    return names;
}

void FontNames::RemoveEmpty()
{
    // An entry with nothing but a style is dropped too. The order is kept, but indexes after a
    // removed entry shift down.
    std::vector<FTFontName> kept;
    for (const FTFontName& entry : entries)
        if (!entry.fullName.empty() || !entry.family.empty() || !entry.postScriptName.empty())
            kept.push_back(entry);
    entries.swap(kept);
}

bool ReadPdfFontNames(const PoDoFo::PdfFont* font, FontNames& names, bool normalise)
{
    if (font == nullptr)
        return false;
    // Only metrics backed by FreeType have a face to read; with others, names stays untouched.
    const auto* metrics = dynamic_cast<const PoDoFo::PdfFontMetricsFreetype*>(font->GetFontMetrics());
    if (metrics == nullptr)
        return false;
    FT_Face face = const_cast<PoDoFo::PdfFontMetricsFreetype*>(metrics)->GetFace();
    const FT_UInt count = face != nullptr ? FT_Get_Sfnt_Name_Count(face) : 0;
    if (count != 0)
    {
        for (FT_UInt i = 0; i < count; ++i)
        {
            FT_SfntName record;
            // Only platform 3, the Windows platform, is read, as its text is in the 16-bit form
            // DecodeSfntName expects. The string has no terminating zero, so its length must go
            // along.
            if (FT_Get_Sfnt_Name(face, i, &record) != 0 || record.platform_id != 3 || record.string_len == 0)
                continue;
            int type = -1;
            switch (record.name_id)
            {
            case 1:
                type = FontNameFamily;
                break;
            case 2:
                type = FontNameStyle;
                break;
            case 4:
                type = FontNameFull;
                break;
            case 6:
                type = FontNamePostScript;
                break;
            default:
                continue;
            }
            // Records longer than 256 bytes are read as far as that.
            const size_t length = std::min<size_t>(record.string_len, 256);
            wxString text = DecodeSfntName(record.string, length);
            if (normalise)
                NormalizeFontNameInPlace(text);
            // Text made up only of separators is empty after normalising, and SetName then ignores
            // it.
            names.SetName(type, text, record.language_id);
        }
        // The fallback below is for faces without any name records; it is not tried when records
        // exist but none was usable. Entries already in names count towards the result, as they
        // are not cleared first.
        return !names.entries.empty();
    }
    // Fallback names get language -1, so GetNameAnyLanguage finds them but GetEnglishNames does
    // not. They are stored without normalising, and the result is false even when names were
    // added.
    if (face != nullptr && face->family_name != nullptr)
        names.SetName(FontNameFamily, wxString::FromUTF8(face->family_name), -1);
    const char* fontName = metrics->GetFontname();
    if (fontName != nullptr)
        names.SetName(FontNamePostScript, wxString::FromUTF8(fontName), -1);
    return false;
}

// ---------------------------------------------------------------- records

PdfFontRec::PdfFontRec(PoDoFo::PdfFont* font_, const wxString& face_, bool bold_, bool italic_, bool singleByte_,
                       const wxString& resolvedName_)
    : face(face_), bold(bold_), italic(italic_), singleByte(singleByte_), font(font_), resolvedName(resolvedName_)
{
}

bool PdfFontRec::Matches(const wxString& requestedFace, bool requestedBold, bool requestedItalic,
                         bool requestSingleByte) const
{
    // A single-byte record serves only single-byte requests, while a record that is not
    // single-byte serves both kinds. The face is compared exactly as given.
    return face == requestedFace && bold == requestedBold && italic == requestedItalic &&
           (!singleByte || requestSingleByte);
}

void PdfFontRecArray::Append(const PdfFontRec& record, size_t count)
{
    // The copies share the same PdfFont pointer; a count of 0 adds nothing.
    for (size_t i = 0; i < count; ++i)
        records.push_back(record);
}

PdfFontRec* PdfFontRecArray::FindMatch(const wxString& face, bool bold, bool italic, bool singleByte)
{
    // The first match in insertion order wins, even if a later record fits the encoding width more
    // closely. The result points at the stored record, so changes through it stay in the array.
    for (PdfFontRec& record : records)
        if (record.Matches(face, bold, italic, singleByte))
            return &record;
    return nullptr;
}
