#pragma once
// Cutting a font file down to the glyphs a document uses.

#include <cstdint>
#include <set>
#include <string>

namespace viewerpdf {

// The font file `file` (face `faceIndex` of a collection) with only the
// outlines of `glyphs`, glyph 0 and the glyphs they are drawn from kept,
// TrueType ("glyf") and CFF outlines alike. Glyph ids stay as they are, so
// codes that are glyph ids keep working, and the character map keeps the
// characters of the kept glyphs; the outlines not kept are empty. Layout
// tables and glyph names of TrueType faces are dropped. Empty when the file
// is no font with outlines of either kind, lacks the face, or is damaged.
std::string SubsetFontFile(const std::string& file, int faceIndex, const std::set<uint32_t>& glyphs);

} // namespace viewerpdf
