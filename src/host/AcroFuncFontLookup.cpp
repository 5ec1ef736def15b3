// Finding the host's system font for a face and style. The host knows fonts
// under its own names, so the lookup tries the names the installed face
// carries, blank variants of each, and style words with separators, and
// accepts a system font only when a measuring font of the same face can be
// made for it. Host thread only.

#include "AcroFunc.h"

#include "HostFontLookup.h"
#include "HostTables.h"
#include "InstalledFonts.h"
#include "PdfFonts.h"

#include <podofo/podofo.h>

#include <algorithm>

using namespace hostsdk;

namespace
{

const PDSysFontTable& SysFonts()
{
    return *static_cast<const PDSysFontTable*>(host::Host().pdSysFont.table);
}

// Names go to the host as UTF-8, the encoding its font list is kept in, so
// that no name is cut or lost to a code page.
std::string Narrow(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

// The way back from Narrow. A host font without a name gives an empty string, which the callers
// can compare and search like any other.
wxString Wide(const char* text)
{
    return text != nullptr ? wxString::FromUTF8(text) : wxString();
}

PDSysFontAttrs AttrsOf(PDSysFont font)
{
    PDSysFontAttrs attrs;
    SysFonts().SysFontGetAttrs(font, &attrs);
    return attrs;
}

// Windows lists the vertical-writing form of a face with a leading @, which is not part of the
// font's real name.
wxString WithoutAt(const wxString& name)
{
    return name.StartsWith(wxS("@")) ? name.Mid(1) : name;
}

} // namespace

// -------------------------------------------------------- measuring fonts

bool IsExpectedFace(PoDoFo::PdfFont*& font, const wxString& expected, const wxString& requested)
{
    // Tells whether the font just made really is the wanted face, by tests that grow looser from
    // exact names to normalized ones. On failure the caller's pointer is set to null as well; the
    // font object itself is not deleted here.
    wxString family, postScript, style;
    if (!GetMetricsNames(font, family, postScript, style))
    {
        font = nullptr;
        return false;
    }
    if (postScript == expected || postScript == requested || family == requested)
        return true;
    NormalizeFontNameInPlace(family);
    NormalizeFontNameInPlace(style);
    // Regular is the absence of a style, so it is dropped and the family alone can equal a host
    // name that leaves the word out.
    if (style.CmpNoCase(wxS("REGULAR")) == 0)
        style.clear();
    wxString familyStyle = family + style;
    wxString nx = NormalizeFontName(expected);
    wxString np = NormalizeFontName(postScript);
    // Roman and Normal may or may not be written in the host's name. Keeping the bare family
    // beside familyStyle lets both spellings match: with family TIMES and style ROMAN, either
    // TIMES or TIMESROMAN is accepted.
    const wxString roman = style == wxS("ROMAN") ? family : wxString();
    const wxString normal = style == wxS("NORMAL") ? family : wxString();
    // Foundries use either word for a slanted face, so all three names are brought to one of them
    // before the comparison.
    for (wxString* name : {&nx, &np, &familyStyle})
        name->Replace(wxS("OBLIQUE"), wxS("ITALIC"));
    if (np == nx || familyStyle == nx || (!roman.empty() && roman == nx) || (!normal.empty() && normal == nx))
        return true;
    // The shared matcher decides the rest, first with the names as given and then with their
    // normalized forms.
    if (PdfFontMatchesNames(font, expected, requested, wxString(), false))
        return true;
    if (PdfFontMatchesNames(font, NormalizeFontName(expected), NormalizeFontName(requested),
                            NormalizeFontName(expected), true))
        return true;
    font = nullptr;
    return false;
}

PoDoFo::PdfFont* CreateMeasuringFont(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document,
                                     const wxString& candidate, const wxString& secondName, const wxString& hostName,
                                     bool bold, bool italic, bool recordBold, bool recordItalic,
                                     const wxString& requested)
{
    // The style looked up is the one being tried now, while a new font is stored under the
    // recorded style. A record can exist with only a resolved name and no font, hence the second
    // test.
    if (PdfFontRec* record = list.FindMatch(requested, bold, italic, false))
        if (record->font != nullptr)
            return record->font;

    // The host's own name goes first because it is the likeliest to be known under that spelling;
    // respelled forms follow, then the second name and the candidate. Repeated names are not
    // filtered out.
    wxArrayString attempts;
    if (!hostName.empty())
        attempts.Add(hostName);
    attempts.Add(requested);
    // Turns a name such as "Arial,Bold" into "Arial-Bold", the form PostScript names use.
    if (hostName.Find(',') != wxNOT_FOUND)
    {
        wxString dashed = hostName;
        dashed.Replace(wxS(","), wxS("-"));
        attempts.Add(dashed);
    }
    // Turns "Liberation Sans Bold" into "LiberationSansBold".
    if (hostName.Find(' ') != wxNOT_FOUND)
    {
        wxString joined = hostName;
        joined.Replace(wxS(" "), wxEmptyString);
        attempts.Add(joined);
    }
    if (!secondName.empty())
        attempts.Add(secondName);
    if (!candidate.empty())
        attempts.Add(candidate);

    const PoDoFo::PdfEncoding* identity = PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance();
    for (const wxString& name : attempts)
    {
        PoDoFo::PdfFont* font = CreatePoDoFoFont(document, name, bold, italic, identity, false);
        // Font creation may hand back a substitute for a name it does not know, so each result has
        // to prove its face before it is accepted.
        if (font == nullptr || !IsExpectedFace(font, hostName, requested))
            continue;
        // An existing record is completed rather than doubled, which keeps the name already
        // resolved in it.
        if (PdfFontRec* record = list.FindMatch(requested, recordBold, recordItalic, false))
            record->font = font;
        else
            list.Append(PdfFontRec(font, requested, recordBold, recordItalic, false, wxString()));
        return font;
    }
    return nullptr;
}

PoDoFo::PdfFont* CreateMeasuringFontWithFallback(PdfFontRecArray& list, PoDoFo::PdfMemDocument& document,
                                                 const wxString& candidate, const wxString& secondName,
                                                 const wxString& hostName, bool bold, bool italic,
                                                 const wxString& requested)
{
    // The style being tried is kept apart from the one asked for. A font found after falling back
    // is still recorded under the asked style, so the next request for that style finds it
    // directly.
    bool b = bold, i = italic;
    try
    {
        for (;;)
        {
            if (PoDoFo::PdfFont* font =
                    CreateMeasuringFont(list, document, candidate, secondName, hostName, b, i, bold, italic, requested))
                return font;
            // Bold italic falls back to bold and then to plain; bold or italic alone goes straight
            // to plain. That is at most three rounds.
            if (b && i)
                i = false;
            else if (b || i)
                b = i = false;
            else
                return nullptr;
        }
    }
    catch (const PoDoFo::PdfError&)
    {
        // A PoDoFo error ends the whole search, including the styles not yet tried, and counts as
        // no font.
        return nullptr;
    }
}

// ------------------------------------------------------------------ lookup

void* AcroFunc::FindFont(PoDoFo::PdfMemDocument* document, const wxString& face, bool& bold, bool& italic, void*,
                         wxArrayString& triedNames, std::vector<void*>& rejectedFonts)
{
    // MatchSystemFont rewrites the name it is given, so it works on a copy, and the face itself
    // stays the key of the record. The host name and the found spelling are not passed on. The
    // tried and rejected lists are the caller's: handing the same ones to several calls spares
    // repeated questions to the host.
    wxString name = face;
    std::string atom;
    wxString found;
    return MatchSystemFont(document, name, bold, italic, atom, found, true, face, triedNames, rejectedFonts);
}

PDSysFont AcroFunc::MatchSystemFont(PoDoFo::PdfMemDocument* document, wxString& name, bool& bold, bool& italic,
                                    std::string& nameAtom, wxString& foundName, bool singleByte,
                                    const wxString& requested, wxArrayString& tried, std::vector<void*>& rejected)
{
    // Searches in two stages: the names of the installed font first, then those inside a PDF font
    // made for the face. On success bold and italic describe the font found, which may differ from
    // what was asked.
    foundName.clear();
    if (document == nullptr)
        return nullptr;
    // The search changes bold and italic, but records must be found again by the style that was
    // asked for, so that style is kept here.
    const bool bold0 = bold, italic0 = italic;
    // Only the spelling that worked is remembered, not the font. It becomes the first candidate
    // below and still passes every check.
    if (PdfFontRec* record = fontRecords.FindMatch(requested, bold0, italic0, singleByte))
        foundName = record->GetResolvedName();
    name = WithoutAt(name);

    InstalledFontNames names;
    GetInstalledFontNames(name, bold0, italic0, true, names);
    // When none of the names read for the face matches it, the names belong to some other font,
    // and searching with them would return the wrong face.
    if (!FaceMatchesAnyName(name, {names.baseName, names.outlineFullName, names.family, names.gdiFace,
                                   names.postScriptName, names.nameTableFullName}))
        return nullptr;

    PDSysFont system = nullptr;
    // The first hit wins; later calls return at once. The candidate is copied because
    // TryNameVariants changes it to the spelling that succeeded, and that spelling is what gets
    // recorded.
    auto tryCandidate = [&](const wxString& candidate)
    {
        if (system != nullptr || candidate.empty())
            return;
        wxString variant = candidate;
        system = TryNameVariants(*document, variant, bold, italic, nameAtom, requested, tried, rejected);
        if (system != nullptr)
            foundName = variant;
    };
    for (const wxString& candidate : {wxString(foundName), name, names.outlineFullName, names.gdiFace,
                                      names.nameTableFullName, names.postScriptName, names.baseName, names.family})
        tryCandidate(candidate);

    if (system == nullptr)
    {
        // The names inside the PDF font of the face.
        PdfFontRecArray local;
        // The lookup may change the style, so it gets copies, and the caller's flags follow only
        // when a font came back.
        bool b = bold, i = italic;
        const PoDoFo::PdfFont* font = FindOrMakePdfFont(local, *document, name, b, i,
                                                        PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance());
        if (font != nullptr)
        {
            bold = b;
            italic = i;
            FontNames fontNames;
            ReadPdfFontNames(font, fontNames, false);
            fontNames.RemoveEmpty();
            const FTFontName english = fontNames.GetEnglishNames();
            if (english.language != 0)
            {
                // English names are tried first, plain and then with the style, before the names
                // of every entry. Names the host has already denied cost little here, as the tried
                // list stops them.
                tryCandidate(english.postScriptName);
                tryCandidate(english.fullName);
                const FTFontName styled = fontNames.GetEnglishNamesWithStyle();
                tryCandidate(styled.postScriptName);
                tryCandidate(styled.fullName);
            }
            for (size_t k = 0; k < fontNames.entries.size(); ++k)
            {
                const FTFontName entry = fontNames.GetNames(k);
                tryCandidate(entry.postScriptName);
                tryCandidate(entry.fullName);
            }
        }
    }

    // Only a success is recorded. A new record has no font, just the spelling that led to one; an
    // existing record keeps its font and gets the new spelling.
    if (system != nullptr)
    {
        if (PdfFontRec* record = fontRecords.FindMatch(requested, bold0, italic0, singleByte))
            record->resolvedName = foundName;
        else
            fontRecords.Append(PdfFontRec(nullptr, requested, bold0, italic0, singleByte, foundName));
    }
    // The caller's name becomes the GDI face name even when no system font was found.
    if (!names.gdiFace.empty())
        name = names.gdiFace;
    return system;
}

PDSysFont AcroFunc::TryNameVariants(PoDoFo::PdfMemDocument& document, wxString& candidate, bool& bold,
                                    bool& italic, std::string& nameAtom, const wxString& requested,
                                    wxArrayString& tried, std::vector<void*>& rejected)
{
    if (candidate.empty())
        return nullptr;
    PDSysFont found = nullptr;
    // Tries up to three spellings, for example "Liberation Sans Mono", "Liberation-Sans-Mono" and
    // "LiberationSansMono". The candidate is overwritten only by the spelling that succeeds, so
    // its blanks are still there for the third attempt.
    host::InHostFrame(
        [&]
        {
            found = TryStyleNames(document, candidate, bold, italic, nameAtom, requested, tried, rejected);
            if (found == nullptr && candidate.Find(' ') != wxNOT_FOUND)
            {
                wxString dashed = candidate;
                dashed.Replace(wxS(" "), wxS("-"));
                found = TryStyleNames(document, dashed, bold, italic, nameAtom, requested, tried, rejected);
                if (found != nullptr)
                    candidate = dashed;
            }
            if (found == nullptr && candidate.Find(' ') != wxNOT_FOUND)
            {
                wxString joined = candidate;
                joined.Replace(wxS(" "), wxEmptyString);
                found = TryStyleNames(document, joined, bold, italic, nameAtom, requested, tried, rejected);
                if (found != nullptr)
                    candidate = joined;
            }
        },
        [&](const HostError&)
        {
            // A host error counts as not found for this candidate, and MatchSystemFont can go on
            // to the next. Clearing both results keeps a half-finished hit from getting out.
            nameAtom.clear();
            found = nullptr;
        });
    return found;
}

PDSysFont AcroFunc::TryStyleNames(PoDoFo::PdfMemDocument& document, const wxString& family, bool& bold,
                                  bool& italic, std::string& nameAtom, const wxString& requested,
                                  wxArrayString& tried, std::vector<void*>& rejected)
{
    if (family.empty())
        return nullptr;
    PDSysFont found = nullptr;
    // The passes work on copies, so a failed search leaves the caller's style as it was.
    bool b = bold, i = italic;
    const bool ok = host::InHostFrame(
        [&]
        {
            wxString upper = family.Upper();
            // Each pass drops one style word, italic before bold: "BoldItalic", then "Bold", then
            // none. The pass without a style is the last.
            for (;;)
            {
                wxString style = wxString(b ? wxS("Bold") : wxS("")) + (i ? wxS("Italic") : wxS(""));
                const wxString shortStyle = wxString(b ? wxS("Bold") : wxS("")) + (i ? wxS("It") : wxS(""));
                auto attempt = [&](const wxString& base)
                {
                    if (found == nullptr)
                        found = TryFamilyAndStyle(document, base, style, nameAtom, b, i, requested, tried, rejected);
                    // Some fonts shorten Italic to "It", as in "BoldIt". Once italic has been
                    // dropped the short form equals the long one, and the tried and rejected lists
                    // turn the repeated names away.
                    if (found == nullptr && italic)
                        found =
                            TryFamilyAndStyle(document, base, shortStyle, nameAtom, b, i, requested, tried, rejected);
                };
                attempt(family);
                // In a family such as "Times Roman" the style word takes the place of Roman, so
                // "Times" is tried as well, giving "Times-Bold". The upper-case copy serves only
                // the comparison; the cut is made in the original spelling.
                if (found == nullptr && (b || i) && upper.EndsWith(wxS("ROMAN")))
                {
                    wxString base = family.Left(family.length() - 5);
                    base.Trim(true);
                    attempt(base);
                }
                if (found != nullptr || style.empty())
                    break;
                if (i)
                    i = false;
                else
                    b = false;
            }
        },
        [&](const HostError&)
        {
            nameAtom.clear();
            found = nullptr;
        });
    if (!ok || found == nullptr)
        return nullptr;

    // The style of the successful pass is only a starting point, since a plain pass can meet a
    // styled font. A style word at the end of the host's name overrides it; a name without one
    // leaves it alone.
    bold = b;
    italic = i;
    const PDSysFontAttrs attrs = AttrsOf(found);
    const wxString hostName = Wide(attrs.name);
    const wxString upperName = hostName.Upper();
    // Up to three trailing characters are ignored, to reach a style word before a suffix:
    // "Arial-BoldMT" matches BOLD once two characters are gone.
    for (size_t k = 0; k < 4 && k <= upperName.length(); ++k)
    {
        const wxString u = upperName.Left(upperName.length() - k);
        if (u.EndsWith(wxS("BOLD")))
        {
            bold = true;
            italic = false;
            break;
        }
        // Has to come before the italic test, which would also accept "BOLDITALIC" and lose the
        // bold.
        if (u.EndsWith(wxS("BOLDITALIC")) || u.EndsWith(wxS("BOLDIT")) || u.EndsWith(wxS("BOLDITAL")) ||
            u.EndsWith(wxS("BOLDOBLIQUE")))
        {
            bold = true;
            italic = true;
            break;
        }
        // The short "It" is compared in its original case, so a name that merely ends in "it",
        // such as "Benefit", is not taken for italic.
        if (u.EndsWith(wxS("ITALIC")) || hostName.EndsWith(wxS("It")) || u.EndsWith(wxS("ITAL")) ||
            u.EndsWith(wxS("OBLIQUE")))
        {
            bold = false;
            italic = true;
            break;
        }
        if (u.EndsWith(wxS("ROMAN")))
        {
            bold = false;
            italic = false;
            break;
        }
    }
    // A slanted face is italic whatever its name says.
    if (attrs.italicAngle != 0)
        italic = true;
    return found;
}

PDSysFont AcroFunc::TryFamilyAndStyle(PoDoFo::PdfMemDocument& document, const wxString& family,
                                      const wxString& style, std::string& nameAtom, bool bold, bool italic,
                                      const wxString& requested, wxArrayString& tried, std::vector<void*>& rejected)
{
    // Cleared first, so that the atom is filled only when this call finds a font.
    nameAtom.clear();
    PDSysFont found = nullptr;
    host::InHostFrame(
        [&]
        {
            wxArrayString texts;
            // For "Arial" and "Bold" this gives "Arial-Bold", "Arial Bold", "Arial,Bold" and
            // "ArialBold". Without a style the bare family comes first, then the same separators
            // with Roman.
            if (!style.empty())
                for (const wxChar* separator : {wxS("-"), wxS(" "), wxS(","), wxS("")})
                    texts.Add(family + separator + style);
            else
                for (const wxChar* roman : {wxS(""), wxS("-Roman"), wxS(" Roman"), wxS(",Roman"), wxS("Roman")})
                    texts.Add(family + roman);
            for (const wxString& text : texts)
            {
                found = TrySystemFontName(document, Narrow(text), tried, rejected, bold, italic, requested);
                if (found != nullptr)
                    break;
            }
            // Takes the host's own name for the font, which can differ from the text that found
            // it.
            if (found != nullptr)
                nameAtom = AttrsOf(found).name != nullptr ? AttrsOf(found).name : "";
        },
        [&](const HostError&) { found = nullptr; });
    return found;
}

PDSysFont AcroFunc::TrySystemFontName(PoDoFo::PdfMemDocument& document, const std::string& text,
                                      wxArrayString& tried, std::vector<void*>& rejected, bool bold, bool italic,
                                      const wxString& requested)
{
    const wxString wide = wxString::FromUTF8(text.c_str());
    // Holds the names for which the host had no font, compared with case. A name that led to a
    // rejected font is not entered here; the rejected list catches it.
    if (tried.Index(wide, true) != wxNOT_FOUND)
        return nullptr;
    PDSysFontAttrs attrs;
    attrs.name = text.c_str();
    PDSysFont found = SysFonts().FindSysFont(&attrs, 1);
    if (found == nullptr)
    {
        tried.Add(wide);
        return nullptr;
    }
    // Several names can lead to the same font, so a rejection is remembered by the font itself and
    // the costly measuring check is not repeated. The list keeps no style, so a rejected font
    // stays out in later passes too.
    if (std::find(rejected.begin(), rejected.end(), static_cast<void*>(found)) != rejected.end())
        return nullptr;
    if (CheckSystemFont(document, found, bold, italic, wide, requested))
        return found;
    rejected.push_back(found);
    return nullptr;
}

bool AcroFunc::CheckSystemFont(PoDoFo::PdfMemDocument& document, PDSysFont font, bool bold, bool italic,
                               const wxString& candidate, const wxString& requested)
{
    const PDSysFontAttrs attrs = AttrsOf(font);
    const wxString hostName = Wide(attrs.name);
    // The host keeps one name a font; it is also its PostScript name.
    const wxString postScript = hostName;
    // The measuring font must be the face the host found: a name without a
    // style word ("Liberation Sans Bold") can find a bold font in a plain
    // pass, so the font's own style counts, not the pass's.
    bold = bold || attrs.bold;
    // Styles are only added: a plain pass that meets a slanted font measures it as italic, while
    // an asked style that the font lacks is left to the fallback.
    italic = italic || attrs.italic;
    // The list lives for this call only. What counts is whether a matching font can be made, so
    // nothing enters fontRecords here.
    PdfFontRecArray local;
    return CreateMeasuringFontWithFallback(local, document, candidate, postScript, hostName, bold, italic,
                                           requested) != nullptr;
}
