// What VDataFile writes, compared byte for byte with the layout of the
// binary data file.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "VDataFile.h"
#include "VDataFileTestUtil.h"

namespace
{

// The expected offsets are worked out from the label's length, so another label text needs no
// change to them. With a label of 33 bytes, FirstFree is 20 + 4 + 33 + 20 = 77.
const uint32_t Label = static_cast<uint32_t>(WriterLabel().size());
// Offset of the first value a model puts: header, label, four version parts
// and the version word.
const uint32_t FirstFree = 20 + 4 + Label + 20;

// The index offset at byte 8 and the file length at byte 16 stay zero here; Complete fills them in
// once the sizes are known. Behind the header come the label as a counted string, the version
// parts 2, 0, 3 and 0x0D02, and the version word, as little-endian 32-bit numbers.
Bytes ExpectedStart(uint32_t versionWord = 1)
{
    Bytes b = {0x41, 0x6B, 0x9E, 0xA3, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0, 0, 0, 0, 0, 0, 0};
    AppendLE32(b, Label);
    // WriterLabel() is called twice, so both calls must refer to the same text, or the two
    // iterators would not form a range.
    b.insert(b.end(), WriterLabel().begin(), WriterLabel().end());
    const Bytes versions = {0x02, 0, 0, 0, 0x00, 0, 0, 0, 0x03, 0, 0, 0, 0x02, 0x0D, 0, 0};
    b.insert(b.end(), versions.begin(), versions.end());
    AppendLE32(b, versionWord);
    return b;
}

// An entry is a tag followed by the offset of its value. Tag 11 points at the version word, base +
// 16, which is the same place as FirstFree - 4. The order of the tags matters, as files are
// compared byte for byte.
void AppendVersionEntries(Bytes& index)
{
    const uint32_t base = 20 + 4 + Label;
    const uint32_t tags[] = {8, 9, 210, 10, 11};
    for (uint32_t i = 0; i < 5; ++i)
    {
        AppendLE32(index, tags[i]);
        AppendLE32(index, base + 4 * i);
    }
}

// The index offset is the pool's size before the index is added. The length is patched last
// because it counts the whole file, trailer included.
Bytes Complete(Bytes pool, const Bytes& index)
{
    const uint32_t indexOffset = static_cast<uint32_t>(pool.size());
    pool.insert(pool.end(), index.begin(), index.end());
    pool.insert(pool.end(), {0xBE, 0x94, 0x61, 0x5C});
    FileBuilder::Patch(pool, 8, indexOffset);
    FileBuilder::Patch(pool, 16, static_cast<uint32_t>(pool.size()));
    return pool;
}

template <typename Fill> Bytes WriteWith(const ScratchFolder& dir, Fill fill)
{
    {
        VDataFile f(dir.WxPath("out.vlx"), true);
        EXPECT_TRUE(f.IsUsable());
        fill(f);
        EXPECT_TRUE(f.Close());
    }
    return ReadFileBytes(dir.Path("out.vlx"));
}

} // namespace

TEST(VDataFileFormat, EmptyFileIsHeaderLabelVersionsIndexAndTrailer)
{
    ScratchFolder dir;
    const Bytes file = WriteWith(dir, [](VDataFile&) {});

    Bytes index;
    AppendVersionEntries(index);
    const Bytes expected = Complete(ExpectedStart(), index);
    EXPECT_EQ(file, expected);
    // The header takes 20 bytes, the label 4 + Label, the versions 20, the five index entries 40
    // and the trailer 4.
    EXPECT_EQ(file.size(), 88u + Label);
    EXPECT_EQ(file[8] | file[9] << 8, static_cast<int>(44 + Label));
}

// Equal 32-bit numbers, doubles and strings are stored once and their entries share an offset,
// while an equal int64 is stored again. Each put still adds its own index entry, in writing order.
TEST(VDataFileFormat, ValuesBlocksAndSharingLaidOutInWritingOrder)
{
    ScratchFolder dir;
    const Bytes file = WriteWith(
        dir,
        [](VDataFile& f)
        {
            f.BeginBlock(0x80000018);
            f.PutString("abc", 205);
            f.PutDouble(1.0, 206);
            f.PutUInt(5, 100);
            f.PutUInt(5, 100);
            f.PutInt64(5, 101);
            f.PutInt64(5, 101);
            f.PutDouble(-2.5, 207);
            // An empty string is four zero bytes, just like the number 0, yet it gets its own
            // place instead of sharing the zero slot.
            f.PutString("", 208);
            f.PutString("abc", 209);
            f.PutBool(1, 300); // 1 is the version word's value, but that slot is never shared
            f.EndBlock();
            // The third arguments here and in the next call, 7 and 9, add nothing to the expected
            // pool or index.
            f.PutInt(-1, 301, 7);
            f.PutDouble2(1.0, 302, 9);
            f.PutDouble(210.0, 303);
            f.SetFileVersion(7);
        });

    const uint32_t s = FirstFree; // 77 with the current label
    Bytes pool = ExpectedStart(7);
    // clang-format off
    const Bytes values = {
        0x03, 0, 0, 0, 'a', 'b', 'c',                          // s: "abc"
        0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,                 // s+7: 1.0
        0x05, 0, 0, 0,                                         // s+17: 5
        0x05, 0, 0, 0, 0, 0, 0, 0,                             // s+21: int64 5
        0x05, 0, 0, 0, 0, 0, 0, 0,                             // s+29: int64 5 again
        0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0,                 // s+37: -2.5
        0x00, 0, 0, 0,                                         // s+47: ""
        0x01, 0, 0, 0,                                         // s+51: 1
        0xFF, 0xFF, 0xFF, 0xFF,                                // s+55: -1
        0x40, 0x06, 0xD2, 0, 0, 0, 0, 0, 0, 0,                 // s+59: 210.0
    };
    // clang-format on
    pool.insert(pool.end(), values.begin(), values.end());

    Bytes index;
    AppendVersionEntries(index);
    // The block is opened with the value 0, which the pool already holds as a version part, so its
    // entry points there: offset 61 with a label of 33 bytes.
    const uint32_t zeroSlot = 20 + 4 + Label + 4; // the minor version's 0
    // The end of a block is the entry 0x7FFFFFFF with offset 0 and takes no room in the pool.
    const std::pair<uint32_t, uint32_t> entries[] = {
        {0x80000018, zeroSlot}, {205, s},        {206, s + 7},  {100, s + 17}, {100, s + 17},
        {101, s + 21},          {101, s + 29},   {207, s + 37}, {208, s + 47}, {209, s},
        {300, s + 51},          {0x7FFFFFFF, 0}, {301, s + 55}, {302, s + 7},  {303, s + 59},
    };
    for (const auto& [tag, offset] : entries)
    {
        AppendLE32(index, tag);
        AppendLE32(index, offset);
    }
    EXPECT_EQ(file, Complete(pool, index));
}

TEST(VDataFileFormat, VersionSlotIsRewrittenInPlace)
{
    ScratchFolder dir;
    const Bytes file =
        WriteWith(dir,
                  [](VDataFile& f)
                  {
                      // The values must differ, because equal ones would share a slot; 100 of them
                      // fill exactly 400 bytes.
                      for (unsigned i = 0; i < 100; ++i)
                          f.PutUInt(1000 + i, 500);
                      f.SetFileVersion(7);
                      f.SetFileVersion(5);          // never lowers
                      f.SetFileVersion(0x80000009); // negative as a signed number: lower still
                      // This lands in the upper half of the version word: together with file
                      // version 7 it gives 0x00010007, stored as 07 00 01 00.
                      f.SetSoftwareVersion(0x10000);
                      f.PutUInt(77, 501);
                  });
    const uint32_t slot = FirstFree - 4;
    EXPECT_EQ(Bytes(file.begin() + slot, file.begin() + slot + 4), (Bytes{0x07, 0x00, 0x01, 0x00}));
    // The value after the 100 values went where the pool ended, not over the slot.
    const uint32_t next = FirstFree + 400;
    EXPECT_EQ(Bytes(file.begin() + next, file.begin() + next + 4), (Bytes{77, 0, 0, 0}));

    VDataFile in(dir.WxPath("out.vlx"), false);
    ASSERT_TRUE(in.IsUsable());
    // The software version in the upper half is not part of the result.
    EXPECT_EQ(in.GetFileVersion(), 7);
}

// Two bytes hold the sign and the exponent, biased by 16383, and eight hold the significand with
// its leading one written out. For -2.5, which is -1.25 * 2^1, that makes 0x8000 + 16384 = 0xC000,
// then 0xA0. Negative zero loses its sign, and a NaN of either sign is written as positive
// infinity.
TEST(VDataFileFormat, DoublesAreTenByteExtendedBigEndian)
{
    struct Case
    {
        double value;
        Bytes bytes;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A double has 53 significant bits, so the lowest 11 of the 64 stay zero; that is why the
    // largest double ends in F8 00.
    const Case cases[] = {
        {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-2.5, {0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
        {210.0, {0x40, 0x06, 0xD2, 0, 0, 0, 0, 0, 0, 0}},
        {0.5, {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {inf, {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-inf, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::nan(""), {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-std::nan(""), {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 2^-1074, the smallest subnormal: normal in the wider format.
        {std::numeric_limits<double>::denorm_min(), {0x3B, 0xCD, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {std::numeric_limits<double>::max(),
         {0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}},
        {0.1, {0x3F, 0xFB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00}},
    };
    for (const Case& c : cases)
    {
        ScratchFolder dir;
        const Bytes file = WriteWith(dir, [&](VDataFile& f) { f.PutDouble(c.value, 500); });
        EXPECT_EQ(Bytes(file.begin() + FirstFree, file.begin() + FirstFree + 10), c.bytes)
            << c.value;
    }
}

// The count is in bytes, not characters: four letters, two of them accented, count as 6. It is
// taken after the cut, so five characters with a NUL in third place count as 2.
TEST(VDataFileFormat, StringsAreCountedUtf8CutAtNul)
{
    struct Case
    {
        wxString text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"abc", {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"", {0, 0, 0, 0}},
        {wxString::FromUTF8("\xC5\xBDlu\xC5\xA5"), {6, 0, 0, 0, 0xC5, 0xBD, 'l', 'u', 0xC5, 0xA5}},
        {wxString::FromUTF8("\xF0\x9F\x98\x80"), {4, 0, 0, 0, 0xF0, 0x9F, 0x98, 0x80}},
        {wxString("ab\0cd", 5), {2, 0, 0, 0, 'a', 'b'}},
    };
    for (const Case& c : cases)
    {
        ScratchFolder dir;
        const Bytes file = WriteWith(dir, [&](VDataFile& f) { f.PutString(c.text, 500); });
        EXPECT_EQ(Bytes(file.begin() + FirstFree, file.begin() + FirstFree + c.bytes.size()),
                  c.bytes);
    }
}

TEST(VDataFileFormat, RepeatedStringsReadBackAsWritten)
{
    // More distinct texts than the reader keeps decoded, coming round again
    // in another order, with texts of the same length and an empty one.
    const std::vector<wxString> texts{
        "/jobs/source.pdf", "A", "/jobs/source.pdf", "B", "", "/jobs/other.pdf",
        wxString::FromUTF8("\xC5\xBDlu\xC5\xA5"), "C", "D", "A", "/jobs/source.pdf",
        "/jobs/sourcf.pdf", "", "B", wxString::FromUTF8("\xC5\xBDlu\xC5\xA5"), "/jobs/source.pdf"};
    ScratchFolder dir;
    WriteWith(dir,
              [&](VDataFile& f)
              {
                  // The version entries include a tag 9 too, but a newly opened reader stands
                  // behind them, so the searches below meet only these strings. As each search
                  // goes on from the last find, one tag can serve for the whole list.
                  for (const wxString& text : texts)
                      f.PutString(text, 9);
              });
    VDataFile in(dir.WxPath("out.vlx"), false);
    ASSERT_TRUE(in.IsUsable());
    for (const wxString& expected : texts)
    {
        // The start value is not empty, or an output left untouched would pass for one of the
        // empty texts.
        wxString got = "unread";
        ASSERT_TRUE(in.FindString(got, 9));
        EXPECT_EQ(got, expected);
    }
}

TEST(VDataFileFormat, EveryDoubleReadsBackExactly)
{
    ScratchFolder dir;
    // The fixed seed gives the same values on each run. Random bit patterns spread over the
    // exponents; NaN is skipped below because it is stored as infinity and cannot come back.
    std::mt19937_64 random(12345);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i)
    {
        const uint64_t bits = random();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isnan(d))
            values.push_back(d);
    }
    // The smallest normal and subnormal magnitudes are added by hand, since random bits would
    // hardly ever hit them.
    values.push_back(std::numeric_limits<double>::min());
    values.push_back(-std::numeric_limits<double>::denorm_min());
    WriteWith(dir,
              [&](VDataFile& f)
              {
                  for (double d : values)
                      f.PutDouble(d, 7);
              });

    VDataFile in(dir.WxPath("out.vlx"), false);
    ASSERT_TRUE(in.IsUsable());
    for (double expected : values)
    {
        double got = 0;
        ASSERT_TRUE(in.FindDouble(got, 7));
        if (expected == 0)
            EXPECT_EQ(got, 0.0); // either zero is stored as the same ten zero bytes
        else
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << expected;
    }
    double nan = 0;
    VDataFile nanFile(dir.WxPath("nan.vlx"), true);
    nanFile.PutDouble(std::nan(""), 1);
    // Closed explicitly, because the writer is still in scope when the reader opens the same file.
    ASSERT_TRUE(nanFile.Close());
    VDataFile nanIn(dir.WxPath("nan.vlx"), false);
    ASSERT_TRUE(nanIn.FindDouble(nan, 1));
    EXPECT_EQ(nan, std::numeric_limits<double>::infinity());
}
