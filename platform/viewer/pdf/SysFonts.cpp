// Installed fonts ("PDSysFont"), listed once through fontconfig.

#include "PdeModel.h"
#include "PdfTables.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

using namespace hostsdk;

namespace viewerpdf {
namespace {

// Folds a font name for comparison by dropping separators and lowering the rest, so "Arial-BoldMT"
// and "arial boldmt" both become "arialboldmt". The cast to unsigned char is needed because
// tolower is undefined for negative char values.
std::string Key(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != ',' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Builds the list on the first call and returns the same vector afterwards; call_once makes other
// threads wait until it is filled. The handles given out point at the records themselves, which
// stay where they are because sorting moves the owning pointers, not the records.
std::vector<std::unique_ptr<PDSysFontRec>>& Fonts()
{
    static std::vector<std::unique_ptr<PDSysFontRec>> fonts;
    static std::once_flag once;
    std::call_once(once, [] {
        FcPattern* pattern = FcPatternCreate();
        // FcFontList fills in only the properties named here, so a property read in the loop below
        // must also stand in this set. The empty pattern matches every installed font.
        FcObjectSet* os = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX,
                                           FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, os);
        for (int i = 0; set != nullptr && i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            FcChar8 *ps = nullptr, *family = nullptr, *style = nullptr, *file = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            // File and family are required, since both become strings below without a null check.
            // A face lacking either is left out of the list.
            if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            // These lookups may fail and then leave the variable at its starting value: a missing
            // PostScript name falls back to the family, a missing style to "Regular".
            FcPatternGetString(p, FC_POSTSCRIPT_NAME, 0, &ps);
            FcPatternGetString(p, FC_STYLE, 0, &style);
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(p, FC_SLANT, 0, &slant);
            auto rec = std::make_unique<PDSysFontRec>();
            // The pattern owns these strings, so they are copied before the font set is destroyed.
            rec->family = reinterpret_cast<const char*>(family);
            rec->psName = ps ? reinterpret_cast<const char*>(ps) : rec->family;
            rec->style = style ? reinterpret_cast<const char*>(style) : "Regular";
            rec->file = reinterpret_cast<const char*>(file);
            rec->index = index;
            // Semibold faces lie below this limit and count as not bold, while oblique faces count
            // as italic. FindSysFont compares requested styles with these two flags.
            rec->bold = weight >= FC_WEIGHT_BOLD;
            rec->italic = slant != FC_SLANT_ROMAN;
            fonts.push_back(std::move(rec));
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pattern);
        // A stable order: the same machine lists its fonts the same way.
        std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) {
            // File and index settle the order of faces that share a PostScript name. The order
            // also decides which of several matches FindSysFont returns, as it takes the first.
            return std::tie(a->psName, a->file, a->index) < std::tie(b->psName, b->file, b->index);
        });
    });
    return fonts;
}

// What the face's file says about it, read once: embedding rights, italic
// angle, character maps and outlines.
PDSysFontRec& Facts(PDSysFontRec& f)
{
    if (f.protectionRead)
        return f;
    // Set before the file is opened, so a file that cannot be read is not tried again; its record
    // keeps the initial facts.
    f.protectionRead = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return f;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, f.file.c_str(), f.index, &face) == 0) {
        const FT_UShort fs = FT_Get_FSType_Flags(face);
        // The restricted bit is tested first and wins when both are set. With neither bit the
        // protection stays as the record started.
        if (fs & FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING)
            f.protection = PDSysFontNoEmbedding | PDSysFontNoEditing;
        else if (fs & FT_FSTYPE_PREVIEW_AND_PRINT_EMBEDDING)
            f.protection = PDSysFontNoEditing;
        // The angle is 16.16 fixed point, so -786432 / 65536 gives -12. A face without this table
        // keeps its initial angle.
        if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
            f.italicAngle = static_cast<int16_t>(std::lround(post->italicAngle / 65536.0));
        f.anyMap = face->num_charmaps > 0;
        // Selecting the map succeeds only when the face has a Unicode one, whereas anyMap is
        // satisfied by a map of whatever encoding.
        f.unicodeMap = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
        f.outlines = FT_IS_SCALABLE(face);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return f;
}

// The functions fill the table by position, so their order must follow the order of the members in
// PDSysFontTable.
const PDSysFontTable kSysFont = {
    /*FindSysFont*/
    [](const PDSysFontAttrs* attrs, uint32_t) -> PDSysFont {
        return Guarded([&]() -> PDSysFont {
            Require(attrs != nullptr && attrs->name != nullptr, ErrPdfBadParameter, "no font name");
            const std::string name = attrs->name;
            const std::string key = Key(name);
            // A PostScript name that matches as a whole wins over the family and style search
            // below.
            for (auto& f : Fonts())
                if (Key(f->psName) == key)
                    return f.get();
            // A family and a style: "Family,Bold" or "Family-BoldItalic".
            std::string family = name, style;
            // Cuts at the first comma or hyphen, so "Arial,BoldItalic" becomes family "Arial" and
            // style "BoldItalic". Without a separator the style stays empty, and only an upright
            // face that is not bold can match.
            const auto cut = name.find_first_of(",-");
            if (cut != std::string::npos) {
                family = name.substr(0, cut);
                style = name.substr(cut + 1);
            }
            const std::string s = Key(style);
            const bool bold = s.find("bold") != std::string::npos;
            // "It" is the short italic of PostScript names ("BoldIt").
            const bool italic = s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos ||
                                (s.size() >= 2 && s.compare(s.size() - 2, 2, "it") == 0);
            for (auto& f : Fonts())
                if (Key(f->family) == Key(family) && f->bold == bold && f->italic == italic)
                    return f.get();
            return nullptr;
        });
    },
    /*SysFontGetAttrs*/
    [](PDSysFont font, PDSysFontAttrs* attrs) {
        Guarded([&] {
            Require(font != nullptr && attrs != nullptr, ErrPdfBadParameter, "no font");
            // The caller gets pointers into the record, not copies, so they last as long as the
            // font list.
            attrs->name = font->psName.c_str();
            attrs->familyName = font->family.c_str();
            attrs->styleName = font->style.c_str();
            attrs->bold = font->bold;
            attrs->italic = font->italic;
            // Facts has to run before italicAngle is read on the next line, because it fills both
            // from the font file.
            attrs->protection = Facts(*font).protection;
            attrs->italicAngle = font->italicAngle;
        });
    },
    /*EnumSysFonts*/
    [](PDSysFontEnumProc proc, void* clientData) -> bool {
        Require(proc != nullptr, ErrPdfBadParameter, "no procedure");
        // The lambda returns an address because returning Fonts() itself would deduce a copy,
        // which a vector of unique_ptr does not allow.
        auto& fonts = *Guarded([] { return &Fonts(); });
        for (auto& f : fonts)
            if (!proc(f.get(), clientData))
                return false;
        return true;
    },
    /*SysFontGetFilePath*/
    [](PDSysFont font, int32_t* faceIndex) -> const char* {
        Require(font != nullptr, ErrPdfBadParameter, "no font");
        if (faceIndex)
            *faceIndex = font->index;
        return font->file.c_str();
    },
    /*SysFontVerifyEncoding*/
    [](PDSysFont font, const char* encoding) -> int32_t {
        return Guarded([&]() -> int32_t {
            Require(font != nullptr && encoding != nullptr, ErrPdfBadParameter, "no font or encoding");
            // The answer is 0 for yes and -1 for no. Both encodings need outlines; Identity-H also
            // needs a Unicode map, while WinAnsiEncoding accepts any map. Other encoding names get
            // -1 whatever the font holds.
            const PDSysFontRec& f = Facts(*font);
            if (std::strcmp(encoding, "Identity-H") == 0)
                return f.outlines && f.unicodeMap ? 0 : -1;
            if (std::strcmp(encoding, "WinAnsiEncoding") == 0)
                return f.outlines && f.anyMap ? 0 : -1;
            return -1;
        });
    },
};

} // namespace

const PDSysFontTable& SysFontTable() { return kSysFont; }

} // namespace viewerpdf
