/*
 * Reads the table directory of a TrueType file, works out which glyphs are needed, and writes a
 * new font file with only their outlines. Reader checks bounds and throws Damaged, which
 * SubsetTrueType catches and turns into an empty string, the same answer it gives for unsupported
 * files. The new tables are collected in a map from tag to bytes and then laid out behind a fresh
 * directory. The checksum adjustment comes last, since it depends on all other bytes.
 */
#include "TrueTypeSubset.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace viewerpdf {

namespace {

// Any read outside the file ends the subsetting: the caller embeds the
// whole file instead.
struct Damaged : std::runtime_error {
    Damaged() : std::runtime_error("damaged font file") {}
};

// Big-endian access to the file's bytes. It holds a reference, so the string must outlive it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}

    uint32_t U8(size_t at) const
    {
        Need(at, 1);
        return static_cast<unsigned char>(bytes[at]);
    }
    uint32_t U16(size_t at) const { return (U8(at) << 8) | U8(at + 1); }
    // Narrowing to 16 bits brings the sign back: 0xFFFF reads as -1, which matters for the contour
    // count of composite glyphs.
    int32_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return (U16(at) << 16) | U16(at + 2); }
    std::string Slice(size_t at, size_t length) const
    {
        Need(at, length);
        return bytes.substr(at, length);
    }
    void Need(size_t at, size_t length) const
    {
        // Compares by subtraction because at + length could wrap around for a huge length; the
        // first test keeps the subtraction from going below zero.
        if (at > bytes.size() || length > bytes.size() - at)
            throw Damaged();
    }

private:
    const std::string& bytes;
};

struct Table {
    size_t offset = 0;
    size_t length = 0;
};

// Packs four characters in file order, so "glyf" becomes 0x676C7966. Shorter tags must be padded
// to four, as "cvt " is with a space.
uint32_t Tag(const char* t)
{
    return (static_cast<uint32_t>(t[0]) << 24) | (static_cast<uint32_t>(t[1]) << 16) |
           (static_cast<uint32_t>(t[2]) << 8) | static_cast<uint32_t>(t[3]);
}

void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// Overwrites four bytes that must already exist in the string; nothing is appended.
void Set32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// Adds the data up as big-endian 32-bit words modulo 2^32, counting missing bytes at the end as
// zero: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304. Zero padding added later
// therefore does not change the sum.
uint32_t Checksum(const std::string& data)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The glyph ids a composite glyph's components refer to.
std::vector<uint32_t> Components(const Reader& r, size_t glyph, size_t end)
{
    std::vector<uint32_t> out;
    constexpr uint32_t argsAreWords = 0x1, haveScale = 0x8, moreComponents = 0x20, xyScale = 0x40, twoByTwo = 0x80;
    // The component records follow the ten-byte glyph header, which holds the contour count and
    // the bounding box.
    size_t at = glyph + 10;
    for (;;) {
        if (at + 4 > end)
            throw Damaged();
        const uint32_t flags = r.U16(at);
        out.push_back(r.U16(at + 2));
        // A record is flags and glyph id, then two arguments of one or two bytes each, then an
        // optional scale. Flags 0x21 mean word arguments and another record, which starts 8 bytes
        // further on.
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        if (flags & haveScale)
            at += 2;
        else if (flags & xyScale)
            at += 4;
        else if (flags & twoByTwo)
            at += 8;
        if (!(flags & moreComponents))
            break;
    }
    return out;
}

} // namespace

std::string SubsetTrueType(const std::string& file, int faceIndex, const std::set<uint32_t>& glyphs)
{
    try {
        const Reader r(file);
        size_t base = 0;
        // A collection lists its faces' offsets from byte 12, so face 2 is found at byte 20.
        // Offsets in a face's directory count from the start of the whole file, which is why base
        // is used only to read the directory.
        if (file.size() >= 4 && r.U32(0) == Tag("ttcf")) {
            const uint32_t faces = r.U32(8);
            if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= faces)
                return {};
            base = r.U32(12 + 4 * static_cast<size_t>(faceIndex));
        } else if (faceIndex != 0) {
            return {};
        }
        const uint32_t version = r.U32(base);
        if (version != 0x00010000 && version != Tag("true"))
            return {}; // CFF outlines ("OTTO") are embedded whole
        const uint32_t count = r.U16(base + 4);
        std::map<uint32_t, Table> tables;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t rec = base + 12 + 16 * static_cast<size_t>(i);
            Table t{r.U32(rec + 8), r.U32(rec + 12)};
            // Checked once here, so the ranges taken from the directory lie inside the file for
            // all later steps.
            r.Need(t.offset, t.length);
            tables[r.U32(rec)] = t;
        }
        for (const char* needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"})
            if (!tables.count(Tag(needed)))
                return {};
        const Table head = tables[Tag("head")], maxp = tables[Tag("maxp")];
        const Table loca = tables[Tag("loca")], glyf = tables[Tag("glyf")];
        // Ensures that the fields used below exist, up to byte 51 of "head" and byte 5 of "maxp".
        if (head.length < 54 || maxp.length < 6)
            return {};
        const bool longLoca = r.S16(head.offset + 50) == 1;
        const uint32_t numGlyphs = r.U16(maxp.offset + 4);
        // The table has one entry more than there are glyphs, as a glyph ends where the next
        // begins: 3 glyphs need 4 entries, 16 bytes long or 8 bytes short.
        if (loca.length < (static_cast<size_t>(numGlyphs) + 1) * (longLoca ? 4 : 2))
            return {};
        // Gives a glyph's start and end as file offsets; equal values mean an empty outline. It
        // reads entry g + 1, so g must be below numGlyphs. Short entries store half the offset, so
        // 300 stands for 600.
        auto glyphRange = [&](uint32_t g) {
            const size_t from = longLoca ? r.U32(loca.offset + 4 * g) : 2 * r.U16(loca.offset + 2 * g);
            const size_t to = longLoca ? r.U32(loca.offset + 4 * (g + 1)) : 2 * r.U16(loca.offset + 2 * (g + 1));
            if (to < from || to > glyf.length)
                throw Damaged();
            return std::make_pair(glyf.offset + from, glyf.offset + to);
        };

        // The glyphs kept: those asked for, glyph 0, and every component.
        std::set<uint32_t> kept;
        std::vector<uint32_t> pending(glyphs.begin(), glyphs.end());
        pending.push_back(0);
        while (!pending.empty()) {
            const uint32_t g = pending.back();
            pending.pop_back();
            // Insertion fails for a glyph already kept, so components that refer to each other in
            // a circle still come to an end.
            if (g >= numGlyphs || !kept.insert(g).second)
                continue;
            const auto [from, to] = glyphRange(g);
            // A negative contour count marks a composite glyph. Its components go onto the same
            // stack, so nested composites are followed too.
            if (to - from >= 10 && r.S16(from) < 0)
                for (uint32_t c : Components(r, from, to))
                    pending.push_back(c);
        }

        // New outlines and a long location table for them.
        std::string newGlyf, newLoca;
        for (uint32_t g = 0; g < numGlyphs; ++g) {
            // Each glyph gets a location, kept or not, so ids do not shift. If glyphs 0 and 2 of
            // three are kept with 20 and 8 bytes, the locations are 0, 20, 20 and 28, which leaves
            // glyph 1 empty.
            Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
            if (!kept.count(g))
                continue;
            const auto [from, to] = glyphRange(g);
            newGlyf += file.substr(from, to - from);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
        Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));

        // Ordered by tag value, which gives the ascending order the table directory must have.
        std::map<uint32_t, std::string> out;
        for (const char* copied : {"hhea", "maxp", "hmtx", "cmap", "cvt ", "fpgm", "prep", "OS/2", "name", "gasp"})
            if (tables.count(Tag(copied)))
                out[Tag(copied)] = r.Slice(tables[Tag(copied)].offset, tables[Tag(copied)].length);
        std::string newHead = r.Slice(head.offset, head.length);
        Set32(newHead, 8, 0);       // checksum adjustment, set below
        // Must agree with newLoca, which has 32-bit entries whatever format the input used.
        newHead[50] = 0;
        newHead[51] = 1;            // long locations
        out[Tag("head")] = newHead;
        out[Tag("loca")] = newLoca;
        out[Tag("glyf")] = newGlyf;
        if (tables.count(Tag("post")) && tables[Tag("post")].length >= 32) {
            std::string post = r.Slice(tables[Tag("post")].offset, 32);
            Set32(post, 0, 0x00030000); // no glyph names
            out[Tag("post")] = post;
        }

        const uint32_t n = static_cast<uint32_t>(out.size());
        // Finds the largest power of two not above n for the directory's search fields: 10 tables
        // give 8 and 3, hence 128, 3 and 32.
        uint32_t power = 1, log2 = 0;
        while (power * 2 <= n) {
            power *= 2;
            ++log2;
        }
        std::string font;
        Put32(font, version);
        Put16(font, n);
        Put16(font, power * 16);
        Put16(font, log2);
        Put16(font, n * 16 - power * 16);
        size_t offset = 12 + 16 * static_cast<size_t>(n);
        std::string body;
        size_t headAt = 0;
        for (auto& [tag, data] : out) {
            Put32(font, tag);
            Put32(font, Checksum(data));
            Put32(font, static_cast<uint32_t>(offset + body.size()));
            // The recorded length leaves out the padding added below, while offsets include it so
            // that tables start on 4-byte boundaries.
            Put32(font, static_cast<uint32_t>(data.size()));
            if (tag == Tag("head"))
                headAt = offset + body.size();
            body += data;
            while (body.size() % 4)
                body += '\0';
        }
        font += body;
        // The sum is taken while the adjustment field is still zero; storing the difference makes
        // the whole file add up to 0xB1B0AFBA.
        Set32(font, headAt + 8, 0xB1B0AFBAu - Checksum(font));
        return font;
    } catch (const Damaged&) {
        return {};
    }
}

} // namespace viewerpdf
