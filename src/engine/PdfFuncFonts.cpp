// The engine's font commands (face query, style probe, default face) and
// the glyph coverage of faces.

#include "PdfFunc.h"

#include "CommandExecutor.h"
#include "EngineReply.h"
#include "FontConfig.h"
#include "InstalledFonts.h"
#include "PdfFonts.h"

#include <podofo/podofo.h>

#include <exception>

// Answers the font commands and fits text to the glyphs a face has. InstallFontCommands, at the
// end, binds command codes to handlers; each takes its input from the CommandData, writes its
// outputs there and then posts a reply. The query, the style probe and the default face search all
// rest on FindFont, run against a document made for that one call. The glyph part works apart from
// this: it asks MatchFont for coverage and keeps substitutes in fallbackGlyphs.
void PdfFunc::ClearFonts(PoDoFo::PdfMemDocument* document, void** font)
{
    if (document != nullptr)
        ClearDocumentFonts(*document);
    if (font != nullptr)
        *font = nullptr;
}

// Sums one bit per style the face really has: regular and bold alone give 1 | 2 = 3. An exception
// ends the search but keeps the bits found so far.
int32_t PdfFunc::ProbeFontStyles(const wxString& face)
{
    int32_t mask = 0;
    try
    {
        std::unique_ptr<PoDoFo::PdfMemDocument> scratch;
        NewScratchFontDocument(scratch);
        if (!scratch)
            return 0;
        const struct
        {
            bool bold;
            bool italic;
            int32_t bit;
        } tries[] = {{false, false, 1}, {true, false, 2}, {false, true, 4}, {true, true, 8}};
        for (size_t i = 0; i < 4; ++i)
        {
            // FindFont can change these flags to the style it settled on, so it gets copies and
            // the request in tries stays intact for the comparison.
            bool bold = tries[i].bold;
            bool italic = tries[i].italic;
            wxArrayString tried;
            std::vector<void*> rejected;
            void* font = FindFont(scratch.get(), wxString(face), bold, italic, nullptr, tried, rejected);
            // A substitute style does not count.
            if (font != nullptr && bold == tries[i].bold && italic == tries[i].italic)
                mask |= tries[i].bit;
            // Fonts of one try are cleared before the next; after the last, scratch itself goes.
            if (i < 3)
                ClearFonts(scratch.get(), &font);
        }
    }
    catch (...)
    {
    }
    fontRecords.Clear();
    return mask;
}

// The two style bytes, bold then italic, are both input and output: a request of {1, 1} met by a
// bold face comes back as {1, 0}. Without a face or style no search runs and the result is 0.
void PdfFunc::RunFontQuery(CommandData& command)
{
    auto* face = static_cast<wxString*>(command.data1);
    auto* style = static_cast<uint8_t*>(command.data2);
    bool found = false;
    if (face != nullptr && style != nullptr)
    {
        PoDoFo::PdfMemDocument document;
        bool bold = style[0] != 0;
        bool italic = style[1] != 0;
        const PoDoFo::PdfEncoding* encoding =
            UseWinAnsiEncoding() ? PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance() : nullptr;
        wxArrayString tried;
        std::vector<void*> rejected;
        found = FindFont(&document, *face, bold, italic, const_cast<PoDoFo::PdfEncoding*>(encoding), tried,
                         rejected) != nullptr;
        style[0] = bold ? 1 : 0;
        style[1] = italic ? 1 : 0;
    }
    if (command.result != nullptr)
        *command.result = found ? 1 : 0;
    if (auto* colours = static_cast<Barvy*>(command.object))
        *colours = GetPageColours(nullptr, 0);
    PostCommandResult(command, ReplyCommandDone, command.tag, false, wxString(), nullptr);
}

// The first candidate that resolves and that FindFont accepts wins, so the list order is the
// preference. The style found is not compared, unlike in ProbeFontStyles. With no match or after
// an exception the reply still goes out, with an empty face.
void PdfFunc::FindDefaultFace(CommandData& command)
{
    wxString defaultFace;
    try
    {
        std::unique_ptr<PoDoFo::PdfMemDocument> scratch;
        NewScratchFontDocument(scratch);
        for (const wxChar* candidate : {wxS(""), wxS("Arial"), wxS("Segoe UI"), wxS("Helvetica"), wxS("SWISS"),
                                        wxS("DejaVu Sans"), wxS("Times New Roman")})
        {
            const wxString resolved = ResolveGdiFace(candidate);
            if (resolved.empty() || !scratch)
                continue;
            bool bold = false, italic = false;
            wxArrayString tried;
            std::vector<void*> rejected;
            if (FindFont(scratch.get(), resolved, bold, italic, nullptr, tried, rejected) != nullptr)
            {
                defaultFace = resolved;
                break;
            }
        }
    }
    catch (...)
    {
        defaultFace.clear();
    }
    command.text2 = defaultFace;
    // A waiting sender reads the face where it asked for it.
    if (auto* out = static_cast<wxString*>(command.list))
        *out = defaultFace;
    PostCommandResult(command, ReplyCommandDone, 0, false, defaultFace, nullptr);
}

// Matching uses only bits 1 and 8 of the flags, but the cache key holds them all: flags 1 and 3
// match alike (3 & 9 = 1) yet get separate entries.
wxUniChar PdfFunc::GetFallbackGlyph(const FontKey& key)
{
    const FontKey stored(key.faceName, key.flags);
    const auto it = fallbackGlyphs.find(stored);
    if (it != fallbackGlyphs.end())
        return it->second;
    const MatchedFont match = MatchFont(key.faceName, key.flags & 9);
    const wxUniChar glyph = FindFallbackGlyph(match.coverage);
    fallbackGlyphs.emplace(stored, glyph);
    return glyph;
}

// Each character yields exactly one, so the character count stays the same.
void PdfFunc::ReplaceMissingGlyphs(wxString& text, const wxString& face, int flags)
{
    if (text.empty())
        return;
    const MatchedFont match = MatchFont(face, flags & 9);
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text)
    {
        // Control characters (line ends) are layout, not glyphs.
        if (c.GetValue() < 0x20 || match.coverage.HasChar(c.GetValue()))
            out += c;
        else
            out += GetFallbackGlyph(FontKey(face, flags));
    }
    text = out;
}

// Empty text passes; é (233) does not.
bool IsAsciiOrBullet(const wxString& text)
{
    // Byte 149 of the single-byte code page of simple texts (1252).
    const wxUniChar bullet(0x2022);
    for (wxUniChar c : text)
        if (c.GetValue() >= 128 && c != bullet)
            return false;
    return true;
}

void InstallFontCommands()
{
    SetCommandHandler(
        CmdQueryPdfFont, [](PdfFunc& engine, CommandData& command) { engine.RunFontQuery(command); }, true, false);
    SetCommandHandler(
        CmdFindDefaultFont, [](PdfFunc& engine, CommandData& command) { engine.FindDefaultFace(command); }, false,
        false);
    SetCommandHandler(
        CmdTestFontEmbedding,
        [](PdfFunc& engine, CommandData& command)
        {
            // The listing posts no reply of its own that the sender can count on here, so the
            // handler posts it afterwards.
            engine.ListHostSystemFaces(command);
            PostCommandResult(command, ReplyCommandDone, command.tag, false, wxString(), nullptr);
        },
        true, false);
}
