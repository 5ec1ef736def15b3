#pragma once
// Cutting a TrueType font file down to the glyphs a document uses.

#include <cstdint>
#include <set>
#include <string>

namespace viewerpdf {

// The font file `file` (face `faceIndex` of a collection) with only the
// outlines of `glyphs`, glyph 0 and the components of composite glyphs kept.
// Glyph ids stay as they are, so codes that are glyph ids and the font's
// character map keep working; the outlines not kept are empty. Layout
// tables and glyph names are dropped. Empty when the file is not a
// TrueType font with "glyf" outlines, or is damaged.
std::string SubsetTrueType(const std::string& file, int faceIndex, const std::set<uint32_t>& glyphs);

} // namespace viewerpdf
