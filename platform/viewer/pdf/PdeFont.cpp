// Fonts of installed faces in written documents: a simple TrueType font in
// WinAnsiEncoding, or a Type 0 font in Identity-H whose codes are glyph ids;
// widths and ToUnicode entries follow the codes a document uses, and so does
// the embedded font file of a font made to be subset.

#include "PdeModel.h"
#include "FontSubset.h"

#include <qpdf/QUtil.hh>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace hostsdk;

namespace viewerpdf {

// Loads an installed face through FreeType and keeps, for each document it is written into, the
// PDF objects that describe it. NewFont fills one FontData; EncodeText turns text into codes and
// notes the text behind them; FontObjectFor builds a document's font object on first use and later
// only adds what new codes need. What belongs to the face is shared by all documents, while an
// InDoc holds the objects and codes of one. Encode text before passing its codes to FontObjectFor:
// a code's ToUnicode text is fixed when the document first records it.
struct FontData {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // FreeType reads the face from this buffer without copying it, so the bytes must stay
    // unchanged and in place as long as the face is open.
    std::string fileBytes;
    std::string psName;
    int32_t faceIndex = 0;
    uint32_t flags = 0;
    bool subset = false; // embedded as a subset of the glyphs used
    bool multiByte = false;
    bool trueType = true;
    bool italic = false;
    int italicAngle = 0; // degrees, from the face
    // Per document: the font object and the codes used, with their text.
    struct InDoc {
        QPDFObjectHandle font;
        QPDFObjectHandle descendant;
        QPDFObjectHandle toUnicode;
        QPDFObjectHandle fontFile;
        std::set<uint32_t> fileGlyphs; // the glyphs the embedded subset holds
        std::string baseName;          // the PostScript name, with its subset tag
        // Codes are added and not removed, which lets Refresh detect new ones by comparing the
        // size with `written`.
        std::map<uint32_t, std::u16string> used;
        size_t written = 0; // number of used codes the object describes
        bool embedded = false;
    };
    std::map<CosDocRec*, InDoc> docs;
    std::map<uint32_t, std::u16string> codeText; // the text each code was encoded from
    std::map<uint32_t, std::u16string> reverseCmap; // glyph id to character, built when needed
    bool reverseBuilt = false;

    // Finds the text of a code for ToUnicode. What EncodeText recorded comes first; otherwise a
    // one-byte code is read as WinAnsi, and a glyph id is looked up in the face's character map
    // turned round. Empty when no character leads to the glyph.
    std::u16string TextOf(uint32_t code)
    {
        auto it = codeText.find(code);
        if (it != codeText.end())
            return it->second;
        if (!multiByte)
            return Utf8ToUtf16(QUtil::win_ansi_to_utf8(std::string(1, static_cast<char>(code))));
        if (!reverseBuilt) {
            // Set before the scan, so a face without usable characters is not scanned again for
            // every code.
            reverseBuilt = true;
            FT_UInt gid = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &gid); gid != 0; c = FT_Get_Next_Char(face, c, &gid)) {
                // Characters come in ascending order, so a glyph shared by several keeps the
                // lowest one.
                if (reverseCmap.count(gid))
                    continue;
                std::u16string u;
                // Characters above U+FFFF need a surrogate pair: for U+1F600 the offset is F600,
                // which gives D800 + 3D = D83D and DC00 + 200 = DE00.
                if (c >= 0x10000) {
                    u += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                    u += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    u += static_cast<char16_t>(c);
                }
                reverseCmap[gid] = u;
            }
        }
        auto r = reverseCmap.find(code);
        return r != reverseCmap.end() ? r->second : std::u16string();
    }

    // The face goes before the library that owns it. Either may be null when NewFont failed part
    // way.
    ~FontData()
    {
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }

    // Advance of a glyph in thousandths of the em, the unit of PDF widths. FT_LOAD_NO_SCALE gives
    // font units, so an advance of 1139 in an em of 2048 becomes 556, rounded towards zero. A
    // glyph that cannot be measured counts as 0.
    int32_t Width(uint32_t gid) const
    {
        FT_Fixed adv = 0;
        if (FT_Get_Advance(face, gid, FT_LOAD_NO_SCALE, &adv) != 0 || face->units_per_EM == 0)
            return 0;
        return static_cast<int32_t>(adv * 1000 / face->units_per_EM);
    }

    // Two-byte codes are glyph ids already. A one-byte code goes through its WinAnsi character to
    // the face's character map: 0x80 is the euro sign, looked up as U+20AC. Glyph 0 means the face
    // has no such character.
    uint32_t GlyphOfCode(uint32_t code) const
    {
        if (multiByte)
            return code;
        const std::string utf8 = QUtil::win_ansi_to_utf8(std::string(1, static_cast<char>(code)));
        const std::u16string u = Utf8ToUtf16(utf8);
        return u.empty() ? 0 : FT_Get_Char_Index(face, u[0]);
    }
};

namespace {

std::string Hex4(uint32_t v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

// Writes the map from codes to text that lets a reader search and copy. Code 41 with the text "A"
// becomes <41> <0041>; text of several UTF-16 units is written as their hex digits in a row. The
// code space and the digits per code must both match the font's code length.
std::string ToUnicodeCMap(const std::map<uint32_t, std::u16string>& used, bool twoBytes)
{
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    out += twoBytes ? "<0000> <FFFF>\n" : "<00> <FF>\n";
    out += "endcodespacerange\n";
    std::vector<std::pair<uint32_t, std::u16string>> entries(used.begin(), used.end());
    // A bfchar block may hold at most 100 entries, so 250 codes make blocks of 100, 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            char code[8];
            std::snprintf(code, sizeof code, twoBytes ? "%04X" : "%02X", entries[k].first);
            std::string uni;
            for (char16_t c : entries[k].second)
                uni += Hex4(c);
            // A code without known text maps to U+FFFD, the replacement character, as an entry
            // needs some value.
            out += std::string("<") + code + "> <" + (uni.empty() ? "FFFD" : uni) + ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// Describes the face's metrics, scaled from font units to thousandths of the em. The name must
// equal the font's /BaseFont, subset tag included, so callers pass InDoc's baseName.
QPDFObjectHandle Descriptor(FontData& f, const std::string& name, QPDF& q)
{
    FT_Face face = f.face;
    const double scale = face->units_per_EM ? 1000.0 / face->units_per_EM : 1.0;
    auto d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    d.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
    // 4 marks a symbolic font, whose codes are glyph ids here; 32 marks a nonsymbolic one with a
    // standard Latin encoding.
    d.replaceKey("/Flags", QPDFObjectHandle::newInteger(f.multiByte ? 4 : 32));
    auto bbox = QPDFObjectHandle::newArray();
    for (long v : {face->bbox.xMin, face->bbox.yMin, face->bbox.xMax, face->bbox.yMax})
        bbox.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(v * scale)));
    d.replaceKey("/FontBBox", bbox);
    // The angle read from the face wins; a face only marked italic gets -12, and an upright one 0.
    d.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(f.italicAngle != 0 ? f.italicAngle : f.italic ? -12 : 0));
    d.replaceKey("/Ascent", QPDFObjectHandle::newInteger(static_cast<long long>(face->ascender * scale)));
    d.replaceKey("/Descent", QPDFObjectHandle::newInteger(static_cast<long long>(face->descender * scale)));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 table has sCapHeight from version 2 on; for older or missing tables the ascender
    // stands in.
    const long cap = os2 && os2->version >= 2 ? os2->sCapHeight : face->ascender;
    d.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(static_cast<long long>(cap * scale)));
    d.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    return q.makeIndirectObject(d);
}

// The glyphs of the codes a document used.
std::set<uint32_t> UsedGlyphs(const FontData& f, const FontData::InDoc& in)
{
    // A set, because several codes can lead to the same glyph.
    std::set<uint32_t> glyphs;
    for (const auto& used : in.used)
        glyphs.insert(f.GlyphOfCode(used.first));
    return glyphs;
}

// Rewrites the embedded subset when the document uses glyphs it lacks.
void RefreshSubset(FontData& f, FontData::InDoc& in)
{
    // Nothing to do until Embed has made the file stream, or for a font embedded whole.
    if (!f.subset || !in.fontFile.isInitialized() || !in.fontFile.isStream())
        return;
    std::set<uint32_t> glyphs = UsedGlyphs(f, in);
    if (glyphs == in.fileGlyphs)
        return;
    std::string bytes = SubsetFontFile(f.fileBytes, f.faceIndex, glyphs);
    if (bytes.empty())
        bytes = f.fileBytes; // cannot happen for a face checked at creation; whole is still right
    // Replaces the data inside the same stream object, so the descriptor's reference stays valid.
    // The null filter and parameters say that the bytes are plain.
    in.fontFile.replaceStreamData(bytes, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    // /Length1 is the uncompressed length of the TrueType program and must follow each new cut.
    if (f.trueType)
        in.fontFile.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(bytes.size())));
    in.fileGlyphs = std::move(glyphs);
}

// A six-letter subset tag, the same for the same face and font object of a
// document, so that writing a document twice gives the same names.
std::string SubsetTag(const std::string& psName, int objectNumber)
{
    // An FNV-1a hash over the name and object number, so two font objects of the same face in one
    // document are told apart.
    uint32_t h = 2166136261u;
    for (unsigned char c : psName + "#" + std::to_string(objectNumber))
        h = (h ^ c) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + h % 26);
        h /= 26;
        // Small hashes run out of base-26 digits before six letters are made: 27 gives B, then 1
        // gives B and leaves 0. A new seed that depends on the position supplies the remaining
        // letters.
        if (h == 0)
            h = 2166136261u + static_cast<uint32_t>(i);
    }
    return tag + "+";
}

// Adds the font file to the descriptor, at most once per document. PDEFontDoNotEmbed overrides
// PDEFontEmbed. The font dictionary and its descriptor must exist already.
void Embed(FontData& f, FontData::InDoc& in, QPDF& q)
{
    if (in.embedded || (f.flags & PDEFontDoNotEmbed) || !(f.flags & PDEFontEmbed))
        return;
    auto file = q.newStream(f.fileBytes);
    in.fontFile = file;
    // In a Type 0 font the descriptor hangs on the descendant, not on the outer font dictionary.
    QPDFObjectHandle target = f.multiByte ? in.descendant : in.font;
    auto desc = target.getKey("/FontDescriptor");
    if (f.trueType) {
        file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(f.fileBytes.size())));
        desc.replaceKey("/FontFile2", file);
    } else {
        file.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/OpenType"));
        desc.replaceKey("/FontFile3", file);
    }
    in.embedded = true;
    // On first use no codes are recorded yet, so both glyph sets are empty and the whole file
    // stays; the Refresh that follows in FontObjectFor cuts it once there are codes.
    RefreshSubset(f, in);
}

// Records new codes and rewrites the parts of the font object that depend on them. A simple font
// needs no new widths here, as its /Widths covers codes 32 to 255 from the start.
void Refresh(FontData& f, FontData::InDoc& in, QPDF& q, const std::vector<uint32_t>& codes)
{
    for (uint32_t code : codes)
        if (!in.used.count(code))
            in.used[code] = f.TextOf(code);
    // The second condition makes the first call write a ToUnicode stream even when no codes were
    // given.
    if (in.written == in.used.size() && in.toUnicode.isInitialized() && in.toUnicode.isStream())
        return;
    RefreshSubset(f, in);
    if (f.multiByte) {
        // Each glyph gets its own entry, the id followed by a one-element array: glyph 36 of width
        // 667 is written as 36 [667].
        auto w = QPDFObjectHandle::newArray();
        for (const auto& [gid, text] : in.used) {
            auto one = QPDFObjectHandle::newArray();
            one.appendItem(QPDFObjectHandle::newInteger(f.Width(gid)));
            w.appendItem(QPDFObjectHandle::newInteger(gid));
            w.appendItem(one);
        }
        in.descendant.replaceKey("/W", w);
    }
    auto cmap = ToUnicodeCMap(in.used, f.multiByte);
    // Later calls refill the same stream, so /ToUnicode is set just once.
    if (in.toUnicode.isStream())
        in.toUnicode.replaceStreamData(cmap, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    else {
        in.toUnicode = q.newStream(cmap);
        in.font.replaceKey("/ToUnicode", in.toUnicode);
    }
    in.written = in.used.size();
}

} // namespace

// Gives the document's font object, the same one on every call, so pages already written see the
// widths and text of codes added later.
QPDFObjectHandle FontObjectFor(PDEObjectRec& font, CosDocRec& doc, const std::vector<uint32_t>& codes)
{
    FontData& f = *font.fontData;
    QPDF& q = *doc.qpdf;
    auto& in = f.docs[&doc];
    if (!in.font.isInitialized() || in.font.isNull()) {
        // The object is made empty first because the subset tag is computed from its object
        // number.
        in.font = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        const bool embeds = (f.flags & PDEFontEmbed) && !(f.flags & PDEFontDoNotEmbed);
        // The tag marks a partial font program, so a font that is not embedded keeps its plain
        // name.
        in.baseName = (f.subset && embeds ? SubsetTag(f.psName, in.font.getObjectID()) : "") + f.psName;
        auto dict = in.font;
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + in.baseName));
        if (f.multiByte) {
            auto cid = QPDFObjectHandle::newDictionary();
            cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
            cid.replaceKey("/Subtype", QPDFObjectHandle::newName(f.trueType ? "/CIDFontType2" : "/CIDFontType0"));
            cid.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + in.baseName));
            auto info = QPDFObjectHandle::newDictionary();
            info.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
            info.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
            info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
            cid.replaceKey("/CIDSystemInfo", info);
            cid.replaceKey("/FontDescriptor", Descriptor(f, in.baseName, q));
            cid.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
            // Identity makes CIDs equal glyph ids, which the two-byte codes rely on; the entry
            // applies to CIDFontType2 only.
            if (f.trueType)
                cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
            in.descendant = q.makeIndirectObject(cid);
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
            dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
            auto desc = QPDFObjectHandle::newArray();
            desc.appendItem(in.descendant);
            dict.replaceKey("/DescendantFonts", desc);
        } else {
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName(f.trueType ? "/TrueType" : "/Type1"));
            dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
            dict.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
            dict.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
            auto widths = QPDFObjectHandle::newArray();
            // Must yield one width for each code from /FirstChar to /LastChar, 224 in all.
            for (uint32_t code = 32; code <= 255; ++code)
                widths.appendItem(QPDFObjectHandle::newInteger(f.Width(f.GlyphOfCode(code))));
            dict.replaceKey("/Widths", widths);
            dict.replaceKey("/FontDescriptor", Descriptor(f, in.baseName, q));
        }
        Embed(f, in, q);
    }
    Refresh(f, in, q, codes);
    return in.font;
}

// Sums the glyph advances alone, without character or word spacing. Widths of 556 and 278 give
// 834, which is 10.008 units at a text size of 12.
double CodesWidth(PDEObjectRec& font, const std::string& codes)
{
    FontData& f = *font.fontData;
    double w = 0;
    for (uint32_t code : CodesOf(font, codes))
        w += f.Width(f.GlyphOfCode(code));
    return w;
}

// Drops this object's share; the face and library close when the last holder lets go.
void ReleaseFontData(PDEObjectRec& font)
{
    font.fontData.reset();
}

void EmbedFontNow(PDEObjectRec& font, CosDocRec& doc)
{
    FontData& f = *font.fontData;
    // The empty code list creates the font object, with its file if the flags ask for it, without
    // recording a use.
    FontObjectFor(font, doc, {});
    Embed(f, f.docs[&doc], *doc.qpdf);
}

bool FontIsMultiByte(PDEObjectRec& font)
{
    return font.fontData->multiByte;
}

int32_t FontCodeWidth(PDEObjectRec& font, uint32_t code)
{
    FontData& f = *font.fontData;
    return f.Width(f.GlyphOfCode(code));
}

// Splits encoded text as EncodeText joined it: bytes 01 2C make glyph id 300. An odd last byte of
// two-byte text is ignored. The unsigned casts keep bytes from 80 up from turning negative.
std::vector<uint32_t> CodesOf(PDEObjectRec& font, const std::string& codes)
{
    std::vector<uint32_t> out;
    if (font.fontData->multiByte) {
        for (size_t i = 0; i + 1 < codes.size(); i += 2)
            out.push_back((static_cast<unsigned char>(codes[i]) << 8) | static_cast<unsigned char>(codes[i + 1]));
    } else {
        for (unsigned char c : codes)
            out.push_back(c);
    }
    return out;
}

PDEFont NewFont(PDSysFontRec& sys, uint32_t flags, const std::string& encoding)
{
    Require(encoding == "WinAnsiEncoding" || encoding == "Identity-H", ErrPdfBadParameter,
            "a font is encoded by WinAnsiEncoding or Identity-H");
    auto data = std::make_shared<FontData>();
    std::ifstream in(sys.file, std::ios::binary);
    if (!in)
        Fail(ErrPdfFileOpen, "cannot read the font file " + sys.file);
    std::ostringstream all;
    all << in.rdbuf();
    data->fileBytes = all.str();
    if (FT_Init_FreeType(&data->lib) != 0 ||
        FT_New_Memory_Face(data->lib, reinterpret_cast<const FT_Byte*>(data->fileBytes.data()),
                           static_cast<FT_Long>(data->fileBytes.size()), sys.index, &data->face) != 0)
        Fail(ErrPdfGeneral, "cannot open the font " + sys.psName);
    FT_ULong glyfLength = 0;
    // With a null buffer the call reports only the table's length. Faces with glyf outlines are
    // TrueType; others, such as those with CFF outlines, are written as Type 1 or CIDFontType0 and
    // embedded as OpenType.
    data->trueType = FT_Load_Sfnt_Table(data->face, TTAG_glyf, 0, nullptr, &glyfLength) == 0 && glyfLength > 0;
    data->psName = sys.psName;
    // The name becomes a PDF name in /BaseFont and /FontName, so "My Font" is written as My-Font.
    for (char& c : data->psName)
        if (c == ' ')
            c = '-';
    data->flags = flags;
    data->multiByte = encoding == "Identity-H";
    data->faceIndex = sys.index;
    // Subsetting keeps glyph ids, so both encodings stay valid; a face it
    // cannot cut is embedded whole under its own name.
    data->subset = (flags & PDEFontWillSubset) && !SubsetFontFile(data->fileBytes, sys.index, {}).empty();
    data->italic = sys.italic;
    // The post table holds the angle as a 16.16 fixed number; dividing drops the fraction, so
    // -12.5 becomes -12. Without the table the angle stays 0.
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(data->face, FT_SFNT_POST)))
        data->italicAngle = static_cast<int>(post->italicAngle / 65536);
    PDEObject font = NewPde(PDEFontType);
    font->fontData = std::move(data);
    return font;
}

// Turns UTF-16 text into the bytes shown by the font and remembers the character behind each code,
// which TextOf prefers to its own reverse look-up.
std::string EncodeText(PDEObjectRec& font, const std::u16string& text)
{
    FontData& f = *font.fontData;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        std::u16string unit(1, text[i]);
        // Joins a surrogate pair into one character: D83D DE00 gives 10000 + F400 + 200 = 1F600.
        // Both units stay in `unit`, so the recorded text is complete.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            unit += text[++i];
        }
        if (f.multiByte) {
            const uint32_t gid = FT_Get_Char_Index(f.face, cp);
            out += static_cast<char>((gid >> 8) & 0xFF);
            out += static_cast<char>(gid & 0xFF);
            // emplace keeps the first text: when two characters share a glyph, ToUnicode gives the
            // one encoded first.
            f.codeText.emplace(gid, unit);
        } else {
            std::string win;
            if (!QUtil::utf8_to_win_ansi(Utf16ToUtf8(unit), win, '?'))
                win = "?";
            out += win;
            // A question mark that merely replaces an unencodable character is not recorded;
            // otherwise real question marks could be copied out as that character.
            if (win != "?" || unit == u"?")
                f.codeText.emplace(static_cast<unsigned char>(win[0]), unit);
        }
    }
    return out;
}

} // namespace viewerpdf
