/*
 * Turns a requested face and style into a PoDoFo font of the caller's document, refusing one whose
 * own names do not fit. FindOrMakePdfFont reads the installed names for a style and hands them to
 * PdfFontRecArray::FindOrCreate, which returns a recorded font or tries the names in turn in a
 * scratch document. CheckCreatedFont judges a trial by its FreeType metrics first and the names
 * inside the font second, both through FTFontName::MatchesFace. Recorded fonts belong to the
 * PoDoFo cache of their document, so a record list must be used only with the document it was
 * filled for.
 */
#include "PdfFonts.h"

#include <podofo/podofo.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

// Only the upper-case spelling is replaced, so names have to be normalised first. Needed because
// StyleWord knows the slanted style as ITALIC alone.
wxString ItalicForOblique(wxString name)
{
    name.Replace(wxS("OBLIQUE"), wxS("ITALIC"));
    return name;
}

// Bold comes first: both flags give "BOLDITALIC". The regular style gives an empty word, which
// callers must test before comparing a name with the word appended.
wxString StyleWord(bool bold, bool italic)
{
    wxString word;
    if (bold)
        word += wxS("BOLD");
    if (italic)
        word += wxS("ITALIC");
    return word;
}

// Windows lists the vertical-writing variant of a face under its name with a leading "@"; the font
// file itself does not carry that sign.
wxString WithoutAt(const wxString& name)
{
    return name.StartsWith(wxS("@")) ? name.Mid(1) : name;
}

// Reaches the font cache PoDoFo keeps inside each document.
struct FontCacheAccess : PoDoFo::PdfMemDocument
{
    // m_fontCache is protected. Naming it through the derived struct makes it accessible, and the
    // resulting member pointer belongs to the base class, so it applies to any document without a
    // cast.
    static PoDoFo::PdfFontCache& Of(PoDoFo::PdfDocument& document)
    {
        return document.*(&FontCacheAccess::m_fontCache);
    }
};

} // namespace

// A null encoding counts as multi-byte, which leads FindOrCreate to the Identity encoding.
bool IsSingleByte(const PoDoFo::PdfEncoding* encoding)
{
    return encoding != nullptr && encoding->IsSingleByteEncoding();
}

// PoDoFo deletes its font objects here. Font pointers recorded for this document dangle
// afterwards, and FindOrCreate would return them unchecked, so the records must go too.
void ClearDocumentFonts(PoDoFo::PdfMemDocument& document)
{
    FontCacheAccess::Of(document).EmptyCache();
}

// The three outputs stay untouched when the result is false. A name the face lacks comes back
// empty.
bool GetMetricsNames(const PoDoFo::PdfFont* font, wxString& family, wxString& fontName, wxString& style)
{
    if (font == nullptr)
        return false;
    auto* metrics = dynamic_cast<const PoDoFo::PdfFontMetricsFreetype*>(font->GetFontMetrics());
    if (metrics == nullptr)
        return false;
    FT_Face face = const_cast<PoDoFo::PdfFontMetricsFreetype*>(metrics)->GetFace();
    family = face != nullptr && face->family_name != nullptr ? wxString::FromUTF8(face->family_name) : wxString();
    style = face != nullptr && face->style_name != nullptr ? wxString::FromUTF8(face->style_name) : wxString();
    const char* name = metrics->GetFontname();
    fontName = name != nullptr ? wxString::FromUTF8(name) : wxString();
    return true;
}

bool HasUsableCharmap(const PoDoFo::PdfFont* font)
{
    if (font == nullptr)
        return false;
    auto* metrics = dynamic_cast<const PoDoFo::PdfFontMetricsFreetype*>(font->GetFontMetrics());
    if (metrics == nullptr)
        return true;
    // FreeType leaves charmap null when it could select no Unicode map on opening the face;
    // characters could then not be turned into glyphs.
    FT_Face face = const_cast<PoDoFo::PdfFontMetricsFreetype*>(metrics)->GetFace();
    return face != nullptr && face->charmap != nullptr;
}

PoDoFo::PdfFont* CreatePoDoFoFont(PoDoFo::PdfMemDocument& document, const wxString& name, bool bold, bool italic,
                                  const PoDoFo::PdfEncoding* encoding, bool embed)
{
    if (name.empty())
        return nullptr;
    // PoDoFo looks names up as families only and without the mapper's
    // substitutions; the file is found here the way the system finds it.
    const wxString file = FontFileForName(name, bold, italic);
    if (file.empty())
        return nullptr;
    try
    {
        // No base-14 shortcut: those fonts carry no outlines to check.
        return document.CreateFont(name.utf8_str().data(), bold, italic, false, encoding,
                                   PoDoFo::PdfFontCache::eFontCreationFlags_None, embed, file.utf8_str().data());
    }
    catch (const PoDoFo::PdfError&)
    {
        return nullptr;
    }
}

// A deliberately loose test: "DEMO" overlaps "DEMONARROW". Names of one or two characters never
// overlap, not even equal ones, since they would turn up inside too many others.
bool NamesOverlap(const wxString& normalisedName, const wxString& normalisedFace)
{
    return normalisedName.length() > 2 && normalisedFace.length() > 2 &&
           (normalisedName.Find(normalisedFace) != wxNOT_FOUND || normalisedFace.Find(normalisedName) != wxNOT_FOUND);
}

bool FaceMatchesAnyName(const wxString& face, std::initializer_list<wxString> names)
{
    const wxString normalisedFace = NormalizeFontName(face);
    for (const wxString& name : names)
    {
        if (name.empty())
            continue;
        // The raw comparison comes first so that equal names too short for NamesOverlap still
        // match.
        if (name == face || NamesOverlap(NormalizeFontName(name), normalisedFace))
            return true;
    }
    return false;
}

bool FTFontName::MatchesFace(const wxString& familyF, bool bold, bool italic, const wxString& requestedFace,
                             const wxString& gdiFace) const
{
    wxString h = ItalicForOblique(NormalizeFontName(familyF));
    const wxString w = StyleWord(bold, italic);
    const wxString hw = w.empty() ? wxString() : h + w;
    h = WithoutAt(h);

    const wxString s = NormalizeFontName(requestedFace);
    if (postScriptName == s || fullName == s)
        return true;
    if (!w.empty() && (postScriptName == s + w || fullName == s + w))
        return true;

    wxString p, q;
    // Family names may shorten the word: style "BLACKITALIC" gives p = "BLKITALIC". Both p and q
    // stay empty for other styles, which switches off the tests using them.
    if (styleName.Find(wxS("BLACK")) != wxNOT_FOUND)
    {
        p = styleName;
        p.Replace(wxS("BLACK"), wxS("BLK"));
        q = wxS("BLK");
    }
    // The tests below mostly look at the installed family, not at the requested face. This gate
    // stops them from accepting a font when the request has nothing to do with any of the names.
    if (!FaceMatchesAnyName(s, {postScriptName, fullName, hw, family, styleName, h, gdiFace}))
        return false;
    if (postScriptName == h || fullName == h)
        return true;
    if (!hw.empty() && (postScriptName == hw || fullName == hw))
        return true;
    // The family alone does not settle the style, so the style word must also appear in the
    // installed name.
    if (family == h)
    {
        if (styleName.length() > 2 && h.Find(styleName) != wxNOT_FOUND)
            return true;
        if (!p.empty() && (h.Find(p) != wxNOT_FOUND || (!hw.empty() && hw.Find(p) != wxNOT_FOUND)))
            return true;
        // Catches a different word order: h = "DEMOBLK" in italic gives hw = "DEMOBLKITALIC".
        // Style "ITALICBLACK" makes p = "ITALICBLK", which is not in hw, but BLK is, and the style
        // contains ITALIC.
        if (!q.empty() && !hw.empty() && hw.Find(q) != wxNOT_FOUND && !w.empty() && styleName.Find(w) != wxNOT_FOUND)
            return true;
    }
    return MatchesFaceName(s, gdiFace, bold, italic);
}

bool FTFontName::MatchesFaceName(const wxString& normalisedFace, const wxString& gdiFace, bool bold,
                                 bool italic) const
{
    wxString b = ItalicForOblique(NormalizeFontName(gdiFace));
    wxString a = ItalicForOblique(normalisedFace);
    const wxString w = StyleWord(bold, italic);
    const wxString aw = w.empty() ? wxString() : a + w;
    a = WithoutAt(a);
    b = WithoutAt(b);
    // Without the check for an empty b, a missing system face would equal an entry's missing
    // PostScript or full name.
    if (postScriptName == a || fullName == a || (!b.empty() && (postScriptName == b || fullName == b)))
        return true;
    if (!w.empty() && (postScriptName == aw || fullName == aw))
        return true;
    // The family comes from the requested face and the style from the system's face name. The
    // length test matters because an empty style would be found in any string.
    return family == a && styleName.length() > 2 && b.Find(styleName) != wxNOT_FOUND;
}

bool CheckCreatedFont(const PoDoFo::PdfFont* font, const wxString& familyF, const wxString& postScriptP, bool bold,
                      bool italic, const wxString& requestedFace, const wxString& gdiFace)
{
    wxString family, fontName, style;
    if (!GetMetricsNames(font, family, fontName, style))
        return false;
    if (requestedFace == family || requestedFace == fontName || (!postScriptP.empty() && postScriptP == fontName))
        return true;

    // An entry built from the metrics is tried before the names inside the font are read.
    FTFontName made;
    made.family = ItalicForOblique(NormalizeFontName(family));
    made.postScriptName = ItalicForOblique(NormalizeFontName(fontName));
    made.styleName = NormalizeFontName(style);
    // A regular font's full name is then its family alone, "DEMO" and not "DEMOREGULAR".
    if (made.styleName == wxS("REGULAR"))
        made.styleName.clear();
    made.styleName = ItalicForOblique(made.styleName);
    made.fullName = made.family;
    // Avoids doubling a style the family already ends with: "DEMOBOLD" with style "BOLD" stays as
    // it is. An empty style also passes EndsWith, so nothing is added.
    if (!made.fullName.EndsWith(made.styleName))
        made.fullName += made.styleName;
    made.fullName = ItalicForOblique(made.fullName);
    if (made.MatchesFace(familyF, bold, italic, requestedFace, gdiFace))
        return true;

    FontNames names;
    ReadPdfFontNames(font, names, true);
    names.RemoveEmpty();
    for (FTFontName& entry : names.entries)
        for (wxString* name : {&entry.family, &entry.fullName, &entry.postScriptName, &entry.styleName})
            *name = ItalicForOblique(*name);
    for (size_t i = 0; i < names.entries.size(); ++i)
    {
        const FTFontName entry = names.GetNames(i);
        // An entry equal to the one already refused would give the same answer again.
        if (entry != made && entry.MatchesFace(familyF, bold, italic, requestedFace, gdiFace))
            return true;
    }
    for (size_t i = 0; i < names.entries.size(); ++i)
    {
        const FTFontName entry = names.GetNamesWithStyle(i);
        if (entry != made && entry.MatchesFace(familyF, bold, italic, requestedFace, gdiFace))
            return true;
    }
    return false;
}

bool PdfFontMatchesNames(const PoDoFo::PdfFont* font, const wxString& a, const wxString& b, const wxString& c,
                         bool normalise)
{
    FontNames names;
    ReadPdfFontNames(font, names, false);
    names.RemoveEmpty();
    // Works on a copy, so the list keeps its original spelling. Only the font's names are
    // normalised; a caller setting the flag has to pass a, b and c normalised.
    auto prepared = [normalise](FTFontName entry)
    {
        if (normalise)
        {
            NormalizeFontNameInPlace(entry.family);
            NormalizeFontNameInPlace(entry.fullName);
            NormalizeFontNameInPlace(entry.postScriptName);
        }
        return entry;
    };
    const FTFontName english = names.GetEnglishNames();
    if (english.language != 0 && prepared(english).MatchesAny(a, b, c))
        return true;
    const FTFontName englishStyled = names.GetEnglishNamesWithStyle();
    if (englishStyled.language != 0 && prepared(englishStyled).MatchesAny(a, b, c))
        return true;
    for (size_t i = 0; i < names.entries.size(); ++i)
        if (prepared(names.GetNames(i)).MatchesAny(a, b, c))
            return true;
    return false;
}

// ------------------------------------------------------------ record list

PoDoFo::PdfFont* PdfFontRecArray::FindOrCreate(PoDoFo::PdfMemDocument& document, const InstalledFontNames& names,
                                               const wxString& requestedFace, bool bold, bool italic,
                                               bool requestedBold, bool requestedItalic, bool singleByte)
{
    // A record without a font does not end the search; it is filled in below once a font is found.
    if (PdfFontRec* record = FindMatch(requestedFace, bold, italic, singleByte))
        if (record->font != nullptr)
            return record->font;

    // The caller's own encoding object is not used, only whether it is single-byte. Both instances
    // are shared ones owned by PoDoFo.
    const PoDoFo::PdfEncoding* encoding = singleByte ? PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance()
                                                     : PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance();
    // The installed names often coincide, and each distinct spelling needs only one trial.
    wxArrayString tried;
    // Candidates are tried in a document of their own, so that a refused
    // font leaves nothing behind in the caller's document.
    PoDoFo::PdfMemDocument probe;
    for (const wxString& candidate : {names.nameTableFullName, names.postScriptName, names.family, names.gdiFace,
                                      names.baseName, names.outlineFullName, requestedFace})
    {
        if (candidate.empty() || tried.Index(candidate, true) != wxNOT_FOUND)
            continue;
        tried.Add(candidate);
        const PoDoFo::PdfFont* trial = CreatePoDoFoFont(probe, candidate, bold, italic, encoding, true);
        if (trial == nullptr || !HasUsableCharmap(trial) ||
            !CheckCreatedFont(trial, names.family, names.postScriptName, bold, italic, requestedFace, names.gdiFace))
            continue;
        // The trial font dies with the probe document, so the accepted name is made again in the
        // caller's document.
        PoDoFo::PdfFont* font = CreatePoDoFoFont(document, candidate, bold, italic, encoding, true);
        if (font == nullptr)
            continue;
        // Filed under the style first asked for, not the one tried, so a repeated request is
        // answered by its first lookup.
        if (PdfFontRec* record = FindMatch(requestedFace, requestedBold, requestedItalic, singleByte))
            record->font = font;
        else
            Append(PdfFontRec(font, requestedFace, requestedBold, requestedItalic, singleByte, wxString()));
        return font;
    }
    return nullptr;
}

PoDoFo::PdfFont* FindOrMakePdfFont(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document, const wxString& face,
                                   bool& bold, bool& italic, const PoDoFo::PdfEncoding* encoding)
{
    const bool requestedBold = bold;
    const bool requestedItalic = italic;
    const wxString name = WithoutAt(face);
    const bool singleByte = IsSingleByte(encoding);
    bool b = bold, i = italic;
    try
    {
        for (;;)
        {
            InstalledFontNames names;
            // Read again for each style, because another style can be another file with other
            // names.
            GetInstalledFontNames(name, b, i, false, names);
            // The system may answer with a substitute face. That ends the search at once; lower
            // styles are not tried.
            if (!FaceMatchesAnyName(name, {names.outlineFullName, names.baseName, names.family, names.gdiFace,
                                           names.postScriptName, names.nameTableFullName}))
                return nullptr;
            if (PoDoFo::PdfFont* font =
                    list.FindOrCreate(document, names, name, b, i, requestedBold, requestedItalic, singleByte))
            {
                bold = b;
                italic = i;
                return font;
            }
            // Bold italic goes to bold, then regular; italic goes straight to regular. Italic
            // alone is never tried for a bold italic request. A failure leaves the caller's flags
            // unchanged.
            if (i)
                i = false;
            else if (b)
                b = false;
            else
                return nullptr;
        }
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    catch (const PoDoFo::PdfError&)
    {
        // PdfError has no std::exception base in this PoDoFo interface, so it needs its own
        // handler.
        return nullptr;
    }
}
