#include "FontSubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <cstdint>
#include <memory>

namespace viewerpdf {

namespace {

struct BlobFree {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceFree {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct FontFree {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct InputFree {
    void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
struct SetFree {
    void operator()(hb_set_t* s) const { hb_set_destroy(s); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobFree>;
using Face = std::unique_ptr<hb_face_t, FaceFree>;

uint32_t U32(const std::string& b, size_t at)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Whether every table the face's directory names lies inside the file.
// HarfBuzz reads a table cut off by the file's end as a shorter table, so a
// truncated file would give a subset with outlines missing; such a file is
// embedded whole instead, as it came.
bool TablesInsideFile(const std::string& b, int faceIndex)
{
    size_t header = 0;
    if (b.size() >= 12 && b.compare(0, 4, "ttcf") == 0) {
        const uint32_t faces = U32(b, 8);
        const size_t entry = 12 + 4 * static_cast<size_t>(faceIndex);
        if (static_cast<uint32_t>(faceIndex) >= faces || entry + 4 > b.size())
            return false;
        header = U32(b, entry);
    }
    if (header > b.size() || b.size() - header < 12)
        return false;
    const size_t tables = (static_cast<uint32_t>(static_cast<unsigned char>(b[header + 4])) << 8) |
                          static_cast<unsigned char>(b[header + 5]);
    if (tables == 0 || (b.size() - header - 12) / 16 < tables)
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = header + 12 + 16 * i;
        const uint64_t offset = U32(b, record + 8), length = U32(b, record + 12);
        if (offset + length > b.size())
            return false;
    }
    return true;
}

bool HasTable(hb_face_t* face, hb_tag_t tag)
{
    const Blob table(hb_face_reference_table(face, tag));
    return hb_blob_get_length(table.get()) > 0;
}

// The characters the face maps to one of the kept glyphs: the subset's
// character map keeps them, so simple fonts whose codes reach their glyphs
// through the map still draw.
void AddCharactersOf(hb_face_t* face, hb_set_t* keptGlyphs, hb_set_t* characters)
{
    const std::unique_ptr<hb_set_t, SetFree> all(hb_set_create());
    hb_face_collect_unicodes(face, all.get());
    const std::unique_ptr<hb_font_t, FontFree> font(hb_font_create(face));
    hb_codepoint_t c = HB_SET_VALUE_INVALID;
    while (hb_set_next(all.get(), &c)) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(font.get(), c, &glyph) && hb_set_has(keptGlyphs, glyph))
            hb_set_add(characters, c);
    }
}

} // namespace

std::string SubsetFontFile(const std::string& file, int faceIndex, const std::set<uint32_t>& glyphs)
{
    if (file.empty() || faceIndex < 0 || file.size() > 0x7fffffffu)
        return {};
    // Read-only and borrowed: the bytes outlive every object made here.
    const Blob blob(hb_blob_create_or_fail(file.data(), static_cast<unsigned>(file.size()),
                                           HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    if (!blob || static_cast<unsigned>(faceIndex) >= hb_face_count(blob.get()) || !TablesInsideFile(file, faceIndex))
        return {};
    const Face face(hb_face_create(blob.get(), static_cast<unsigned>(faceIndex)));
    const unsigned glyphCount = hb_face_get_glyph_count(face.get());
    const bool trueType = HasTable(face.get(), HB_TAG('g', 'l', 'y', 'f')) && HasTable(face.get(), HB_TAG('l', 'o', 'c', 'a'));
    const bool cff = HasTable(face.get(), HB_TAG('C', 'F', 'F', ' '));
    if (glyphCount == 0 || !(trueType || cff))
        return {};

    const std::unique_ptr<hb_subset_input_t, InputFree> input(hb_subset_input_create_or_fail());
    if (!input)
        return {};
    hb_set_t* keep = hb_subset_input_glyph_set(input.get());
    hb_set_add(keep, 0);
    for (uint32_t g : glyphs)
        if (g < glyphCount)
            hb_set_add(keep, g);
    AddCharactersOf(face.get(), keep, hb_subset_input_unicode_set(input.get()));
    // Only the outlines, metrics and character map matter in a PDF: text is
    // placed glyph by glyph, so the shaping tables would be dead weight.
    hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t t : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                       HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
                       HB_TAG('k', 'e', 'r', 'n'), HB_TAG('D', 'S', 'I', 'G')})
        hb_set_add(drop, t);
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);

    const Face cut(hb_subset_or_fail(face.get(), input.get()));
    if (!cut)
        return {};
    const Blob bytes(hb_face_reference_blob(cut.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    if (!data || length == 0)
        return {};
    return std::string(data, length);
}

} // namespace viewerpdf
