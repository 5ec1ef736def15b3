// Reading binary data files laid out byte by byte by the test: values, block
// structure, the searches and the reader's checks.

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "InputFile.h"
#include "VDataFile.h"
#include "VDataFileTestUtil.h"

namespace
{

constexpr uint32_t B = 0x80000000u;

std::unique_ptr<VDataFile> OpenBytes(const ScratchFolder& dir, const Bytes& bytes,
                                     const std::string& name = "in.vlx")
{
    WriteFileBytes(dir.Path(name), bytes);
    return std::make_unique<VDataFile>(dir.WxPath(name), false);
}

// Three page blocks 0x80000006 with the values 0, 1 and 2, each holding
// tag 50 with the value 100 + its number, then tag 60.
Bytes ThreePages()
{
    FileBuilder b;
    b.VersionEntries();
    for (uint32_t i = 0; i < 3; ++i)
        b.Begin(B + 6, i).U32(50, 100 + i).EndBlock();
    b.U32(60, 6);
    return b.Build();
}

} // namespace

TEST(VDataFileRead, ReadsEveryKindOfValue)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries(0x00030007);
    b.U32(1, 42);
    b.Entry(2, b.Raw({0xFB, 0xFF, 0xFF, 0xFF}));
    b.U32(3, 2);
    b.Entry(4, b.Raw({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81}));
    b.Entry(5, b.Raw({0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}));
    const uint32_t text = b.RawString("\xC5\xBDlu\xC5\xA5");
    b.Entry(6, text).Entry(7, text);
    b.Str(8, "");
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());
    EXPECT_EQ(f->GetFileVersion(), 7);
    EXPECT_EQ(f->GetPosition(), 5u); // behind the version entry

    unsigned u = 0;
    int i = 0;
    bool flag = false;
    int64_t big = 0;
    double d = 0;
    wxString s, shared, empty = "x";
    f->GetUInt(u, 1).GetInt(i, 2).GetBool(flag, 3).GetInt64(big, 4).GetDouble(d, 5);
    f->GetString(s, 6).GetString(shared, 7).GetString(empty, 8);
    EXPECT_EQ(u, 42u);
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(big, static_cast<int64_t>(0x8102030405060708ull));
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(s, wxString::FromUTF8("\xC5\xBDlu\xC5\xA5"));
    EXPECT_EQ(shared, s);
    EXPECT_EQ(empty, "");
    EXPECT_FALSE(f->HasError());
}

TEST(VDataFileRead, ExtendedDoublesOutsideWhatWritersProduce)
{
    struct Case
    {
        std::initializer_list<uint8_t> bytes;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -0.0},
        {{0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 1}, inf}, // significand ignored
        {{0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, -inf},
        {{0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}, inf},                      // beyond double range
        {{0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0.0},                      // far below it
        {{0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2.0}, // 64 bits round
        {{0x40, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0}, 1.0}, // unnormalised significand
        // 1 + 2^-53 and 1 + 3 * 2^-53, halfway between two doubles: to the even one.
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0}, 1.0},
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x0C, 0}, 1.0 + 0x1p-51},
        // 1 + 2^-53 + 2^-63, just above halfway: up.
        {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0x01}, 1.0 + 0x1p-52},
        // 2^-1030 and 2^-1074 + 2^-1075 (a tie): subnormal doubles.
        {{0x3B, 0xF9, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x1p-1030},
        {{0x3B, 0xCD, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 0x1p-1073},
    };
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    for (const Case& c : cases)
        b.Entry(5, b.Raw(c.bytes));
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());
    for (const Case& c : cases)
    {
        double d = 123;
        ASSERT_TRUE(f->FindDouble(d, 5));
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(std::signbit(d), std::signbit(c.expected));
    }
}

TEST(VDataFileRead, SearchesRunForwardWithinTheCurrentBlock)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    b.Begin(B + 2).U32(1, 10).U32(2, 20).U32(3, 30);
    b.Begin(B + 3).U32(7, 70).EndBlock(); // 7 only exists in the nested block
    b.EndBlock();
    b.U32(1, 11); // after the block: out of reach from inside it
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());

    unsigned v = 0;
    ASSERT_TRUE(f->EnterTag(B + 2, false));
    EXPECT_TRUE(f->FindUInt(v, 3));
    EXPECT_EQ(v, 30u);
    v = 0;
    EXPECT_FALSE(f->FindUInt(v, 1)); // lies before the position
    EXPECT_EQ(v, 0u);

    const size_t before = f->GetPosition();
    EXPECT_FALSE(f->EnterTag(7, false));
    EXPECT_EQ(f->GetPosition(), before);
    EXPECT_FALSE(f->FindUInt(v, 99)); // stops at the end of the block...
    EXPECT_EQ(f->GetPosition(), before);
    EXPECT_TRUE(f->FindTagAnywhere(7, false)); // ...but the whole file holds 7
    EXPECT_EQ(f->GetIntOr(-1, 7), -1); // FindTagAnywhere left us behind it, no value follows
    f->LeaveBlock();                   // out of the nested block
    f->LeaveBlock();                   // and of the outer one
    EXPECT_EQ(f->GetIntOr(-1, 1), 11);

    f->Rewind();
    ASSERT_TRUE(f->EnterTag(B + 2, false));
    EXPECT_EQ(f->GetIntOr(-1, 1), 10);

    // At the top level an absent tag runs to the end of the index.
    f->Rewind();
    EXPECT_FALSE(f->FindUInt(v, 99));
    EXPECT_EQ(f->GetPosition(), 0u);
    EXPECT_FALSE(f->FindTagAnywhere(99, true));
    EXPECT_EQ(f->GetPosition(), 0u);
    EXPECT_FALSE(f->HasError());
}

TEST(VDataFileRead, WholeFileSearchVisitsEveryEntryOnceFromAnyPosition)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    b.U32(20, 1).Begin(B + 1).U32(21, 2).EndBlock().U32(22, 3);
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());
    // Every tag is unique, so finding entry k-1 puts the position at k.
    const uint32_t tags[] = {8, 9, 210, 10, 11, 20, B + 1, 21, FileBuilder::End, 22};
    const size_t count = std::size(tags);
    const auto moveTo = [&](size_t k)
    {
        f->Rewind();
        if (k > 0)
        {
            ASSERT_TRUE(f->FindTagAnywhere(static_cast<int>(tags[k - 1]), false));
        }
        ASSERT_EQ(f->GetPosition(), k);
    };
    struct Wanted
    {
        int tag;
        unsigned value;
        size_t behind;
    };
    const Wanted wanted[] = {{20, 1, 6}, {21, 2, 8}, {22, 3, 10}, {static_cast<int>(B + 1), 0, 7}};
    for (size_t start = 0; start <= count; ++start)
    {
        for (const Wanted& w : wanted)
        {
            moveTo(start);
            unsigned got = 99;
            EXPECT_TRUE(f->FindUIntAnywhere(got, w.tag)) << start;
            EXPECT_EQ(got, w.value);
            EXPECT_EQ(f->GetPosition(), w.behind);
        }
        moveTo(start);
        EXPECT_FALSE(f->FindTagAnywhere(99, false));
        EXPECT_EQ(f->GetPosition(), start);
    }
}

TEST(VDataFileRead, IndexedBlocksAreMatchedInTheirOrder)
{
    ScratchFolder dir;
    auto f = OpenBytes(dir, ThreePages());
    ASSERT_TRUE(f->IsUsable());

    // Out of order: the first block holds 0, and the next pass looks only
    // inside it.
    EXPECT_FALSE(f->FindValue(1, B + 6));
    EXPECT_EQ(f->GetPosition(), 6u); // inside the first block
    EXPECT_FALSE(f->HasError());

    // In order, each block is found and read.
    f->Rewind();
    for (unsigned i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(f->FindValue(i, B + 6)) << i;
        EXPECT_EQ(f->GetIntOr(-1, 50), static_cast<int>(100 + i));
        f->LeaveBlock();
    }
    EXPECT_EQ(f->GetIntOr(-1, 60), 6);

    // From anywhere, the whole-file match finds any of them; a value no
    // block has fails after one round.
    const std::function<void()> startAt[] = {
        [&] { f->Rewind(); },
        [&]
        {
            f->Rewind();
            f->FindTagAnywhere(11, false);
        },
        [&]
        {
            f->Rewind();
            f->FindValue(0, B + 6);
            f->LeaveBlock();
            f->FindValue(1, B + 6);
        },
        [&]
        {
            f->FindValueAnywhere(2, B + 6, false);
            f->GetIntOr(-1, 50);
        },
        [&] { f->FindTagAnywhere(60, false); },
    };
    const size_t expectedStart[] = {0, 5, 9, 13, 15};
    for (size_t s = 0; s < std::size(startAt); ++s)
    {
        for (unsigned i = 0; i < 3; ++i)
        {
            startAt[s]();
            ASSERT_EQ(f->GetPosition(), expectedStart[s]);
            ASSERT_TRUE(f->FindValueAnywhere(i, B + 6, false)) << s << " " << i;
            EXPECT_EQ(f->GetIntOr(-1, 50), static_cast<int>(100 + i));
        }
        startAt[s]();
        EXPECT_FALSE(f->FindValueAnywhere(7, B + 6, false));
    }
    EXPECT_FALSE(f->HasError());
}

TEST(VDataFileRead, AbsentValuesGiveTheBinaryDefaults)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());

    double d = 9;
    bool flag = false;
    unsigned u = 9;
    f->GetDoubleDef(d, 2.5, 300).GetBoolDef(flag, true, 301);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(f->GetUIntDefFound(u, 4, 302));
    EXPECT_EQ(u, 4u);
    EXPECT_EQ(f->GetIntKeep(0, 7, 303), 0);
    EXPECT_EQ(f->GetIntOr(-3, 304), -3);
    EXPECT_EQ(f->GetIntAtOr(-4, 304, 2), -4);
    EXPECT_EQ(f->GetDoubleOr(1.5, 305), 1.5);
    EXPECT_EQ(f->GetDoubleAtOr(1.25, 305, 1), 1.25);
    EXPECT_EQ(f->GetInt64Or(-7, 306), -7);

    wxString s = "keep";
    int i = 5;
    int64_t big = 6;
    f->GetString(s, 307).GetInt(i, 308).GetInt64(big, 309).GetStringInBlock(
        s, 307, static_cast<int>(B + 4));
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(i, 5);
    EXPECT_EQ(big, 6);
}

TEST(VDataFileRead, OptionalTrailingDataAndBlockNavigation)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    b.Begin(B + 24).U32(1, 1).Begin(B + 25).U32(2, 2).EndBlock().U32(3, 3).EndBlock();
    b.Str(4, "after");
    b.Begin(B + 23).Str(205, "inner").EndBlock();
    b.Str(205, "outer");
    auto f = OpenBytes(dir, b.Build());
    ASSERT_TRUE(f->IsUsable());

    ASSERT_TRUE(f->NextTagIs(static_cast<int>(B + 24)));
    EXPECT_EQ(f->GetIntOr(-1, 1), 1);
    f->SavePosition();
    EXPECT_FALSE(f->NextTagIs(3)); // the nested block comes first
    EXPECT_TRUE(f->NextTagIs(static_cast<int>(B + 25)));
    f->RestorePosition();
    EXPECT_EQ(f->GetIntOr(-1, 3), 3); // passes over the nested block
    f->LeaveBlock();
    wxString s;
    EXPECT_TRUE(f->FindString(s, 4));
    EXPECT_EQ(s, "after");

    // Leaving at the top level, where no block ends, keeps the position.
    const size_t p = f->GetPosition();
    f->LeaveBlock();
    EXPECT_EQ(f->GetPosition(), p);

    // The string is read inside the block found anywhere in the file.
    s.clear();
    f->GetStringInBlock(s, 205, static_cast<int>(B + 23));
    EXPECT_EQ(s, "inner");
    f->Rewind();
    s = "keep";
    f->GetStringInBlock(s, 206, static_cast<int>(B + 23));
    EXPECT_EQ(s, "keep");
}

TEST(VDataFileRead, PageGroupCountAndFixedHotFolderAnswers)
{
    struct Case
    {
        bool hasList;
        uint32_t groups;
        int expected;
    };
    const Case cases[] = {{true, 3, 3}, {true, 0, 1}, {false, 0, 1}};
    for (const Case& c : cases)
    {
        ScratchFolder dir;
        FileBuilder b;
        b.VersionEntries();
        b.U32(90, 1).Begin(B + 1).U32(91, 1);
        if (c.hasList)
            b.Begin(B + 9, c.groups).EndBlock();
        b.EndBlock();
        auto f = OpenBytes(dir, b.Build());
        ASSERT_TRUE(f->IsUsable());
        f->FindTagAnywhere(90, false); // from anywhere
        EXPECT_EQ(f->GetPageGroupCount(), c.expected);
    }

    ScratchFolder dir;
    auto f = OpenBytes(dir, ThreePages());
    wxString number = "n", maxNumber = "m";
    wxXmlNode* element = reinterpret_cast<wxXmlNode*>(&number);
    wxXmlNode* child = nullptr;
    bool flag = true, usedTemplate = false;
    wxString out = "o";
    PoleInputFile list;
    EXPECT_TRUE(f->IsBinary());
    EXPECT_TRUE(f->IsAtCommonBlock());
    EXPECT_FALSE(f->HasImpositionSettings());
    f->GetXmlPosition(element, child);
    EXPECT_EQ(element, reinterpret_cast<wxXmlNode*>(&number));
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(f->NextPageNumberEntry(number, maxNumber), 0);
    EXPECT_EQ(number, "n");
    EXPECT_FALSE(f->HasIgnorePage());
    EXPECT_EQ(f->GetPageNumber(3, flag), 0);
    EXPECT_FALSE(f->IsPageWithFile());
    EXPECT_FALSE(f->HasPageFileNames());
    EXPECT_TRUE(f->PageListFound());
    EXPECT_FALSE(f->ApplyInputFiles(list));
    EXPECT_FALSE(f->HasInputFiles());
    EXPECT_FALSE(f->ReadInputFiles(list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(f->IsNotIncrement());
    EXPECT_FALSE(f->GetStatic(flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(f->FindChildValue(50, out));
    EXPECT_FALSE(f->GetOutputNames(false, "a", "b", "c", out, usedTemplate));
    EXPECT_EQ(out, "o");
    EXPECT_FALSE(f->PreserveXmlCheck());
    EXPECT_EQ(f->GetInputTimeout(), 0);
    EXPECT_EQ(f->GetFirstPageFileName(), "");
    EXPECT_EQ(f->GetPosition(), 5u); // none of them moved the position
}

TEST(VDataFileRead, BrokenHeaderOrTrailerIsRefused)
{
    const Bytes good = ThreePages();
    const uint32_t length = static_cast<uint32_t>(good.size());
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case patches[] = {
        {"magic", 0, 0xA39E6B40},
        {"constant 7", 4, 8},
        {"constant 13", 12, 12},
        {"length one short", 16, length - 1},
        {"length one long", 16, length + 1},
        {"trailer", length - 4, 0x5C6194BF},
        {"index before the header ends", 8, 19},
        {"index after the trailer", 8, length - 3},
    };
    for (const Case& c : patches)
    {
        ScratchFolder dir;
        Bytes bad = good;
        FileBuilder::Patch(bad, c.at, c.value);
        auto f = OpenBytes(dir, bad);
        EXPECT_TRUE(f->HasError()) << c.what;
        EXPECT_FALSE(f->HasOpenError()) << c.what;
        unsigned v = 5;
        EXPECT_FALSE(f->FindUIntAnywhere(v, 50));
        EXPECT_FALSE(f->FindValueAnywhere(0, B + 6, false));
        EXPECT_EQ(v, 5u);
        EXPECT_TRUE(f->Close());
    }
    // The limits themselves are accepted: the index may start right after
    // the header (no label) or be empty.
    {
        ScratchFolder dir;
        Bytes bare = {0x41, 0x6B, 0x9E, 0xA3, 7,  0, 0, 0, 20,   0,    0,    0,
                      13,   0,    0,    0,    24, 0, 0, 0, 0xBE, 0x94, 0x61, 0x5C};
        auto f = OpenBytes(dir, bare);
        EXPECT_TRUE(f->IsUsable());
        EXPECT_EQ(f->GetFileVersion(), 1); // no tag 11
        EXPECT_FALSE(f->FindTagAnywhere(11, false));
    }
    {
        ScratchFolder dir;
        Bytes noIndex = good;
        FileBuilder::Patch(noIndex, 8, length - 4);
        auto f = OpenBytes(dir, noIndex);
        EXPECT_TRUE(f->IsUsable());
        EXPECT_EQ(f->GetFileVersion(), 1);
    }
    // Shorter than any header.
    for (size_t size : {0, 3, 19, 23})
    {
        ScratchFolder dir;
        auto f = OpenBytes(dir, Bytes(good.begin(), good.begin() + static_cast<long>(size)));
        EXPECT_TRUE(f->HasError()) << size;
    }
}

TEST(VDataFileRead, MissingOrOversizedFile)
{
    ScratchFolder dir;
    VDataFile missing(dir.WxPath("none.vlx"), false);
    EXPECT_TRUE(missing.HasOpenError());
    EXPECT_FALSE(missing.HasError());
    EXPECT_TRUE(missing.Close());

    VDataFile folder(dir.WxPath(""), false);
    EXPECT_TRUE(folder.HasOpenError());

    // A sparse file one byte over the limit: refused from its size, unread.
    const std::string big = dir.Path("big.vlx").string();
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 500000001), 0);
    ::close(fd);
    VDataFile oversized(wxString::FromUTF8(big), false);
    EXPECT_TRUE(oversized.HasError());
    EXPECT_FALSE(oversized.HasOpenError());
}

TEST(VDataFileRead, EntriesPointingOutsideTheFileReadAsAbsent)
{
    ScratchFolder dir;
    FileBuilder b;
    b.VersionEntries();
    b.Entry(1, 0xFFFFFFF0u);           // far past the end
    b.Entry(2, b.RawU32(0xFFFFFFF0u)); // a string claiming 4 GB
    b.U32(3, 33);
    b.Entry(5, 0xFFFFFFFEu); // a block value past the end
    const uint32_t nearEnd = static_cast<uint32_t>(b.Build().size() + 8 - 6);
    b.Entry(4, nearEnd); // six bytes before the end: an int64 or double runs over
    const Bytes file = b.Build();

    {
        auto f = OpenBytes(dir, file);
        ASSERT_TRUE(f->IsUsable());
        unsigned u = 7;
        wxString s = "keep";
        int64_t big = 8;
        double d = 9;
        EXPECT_FALSE(f->FindUInt(u, 1));
        EXPECT_FALSE(f->FindString(s, 2));
        EXPECT_EQ(f->GetIntOr(-1, 3), 33); // the file reads on after a bad value
        f->GetDoubleDef(d, 2.5, 4);
        EXPECT_EQ(d, 2.5);
        f->Rewind();
        EXPECT_FALSE(f->FindInt64(big, 4));
        EXPECT_EQ(u, 7u);
        EXPECT_EQ(s, "keep");
        EXPECT_EQ(big, 8);
        EXPECT_FALSE(f->HasError());
        // The last read ran past the end, which FailIf reports.
        EXPECT_TRUE(f->FailIf(false));
        EXPECT_TRUE(f->HasError());
    }
    {
        // Bytes after the last entry that make no whole entry are no entry.
        FileBuilder p;
        p.VersionEntries();
        Bytes partial = p.Build();
        partial.insert(partial.end() - 4, {77, 0, 0, 0});
        FileBuilder::Patch(partial, 16, static_cast<uint32_t>(partial.size()));
        auto f = OpenBytes(dir, partial, "partial.vlx");
        ASSERT_TRUE(f->IsUsable());
        EXPECT_FALSE(f->FindTagAnywhere(77, false));
        EXPECT_TRUE(f->FindTagAnywhere(10, false));
    }
    // A value match whose value cannot be read marks the file broken.
    auto f = OpenBytes(dir, file);
    EXPECT_FALSE(f->FindValue(0, 5));
    EXPECT_TRUE(f->HasError());
    EXPECT_EQ(f->GetIntOr(-1, 3), -1); // nothing is read from a broken file
}

TEST(VDataFileRead, FailIfAndObjectStates)
{
    ScratchFolder dir;
    auto f = OpenBytes(dir, ThreePages());
    EXPECT_FALSE(f->FailIf(false));
    EXPECT_TRUE(f->IsUsable());
    unsigned u = 0;
    EXPECT_TRUE(f->FindUIntAnywhere(u, 60));
    EXPECT_TRUE(f->FailIf(true));
    EXPECT_TRUE(f->HasError());
    EXPECT_FALSE(f->FindUIntAnywhere(u, 60));

    // A reader drops writes and leaves the file alone.
    const Bytes before = ReadFileBytes(dir.Path("in.vlx"));
    {
        VDataFile reader(dir.WxPath("in.vlx"), false);
        reader.PutUInt(1, 1).BeginBlock(static_cast<int>(B + 1)).EndBlock();
        reader.SetFileVersion(40);
        EXPECT_EQ(reader.GetFileVersion(), 1);
        EXPECT_TRUE(reader.Close());
        EXPECT_TRUE(reader.Close());
        EXPECT_FALSE(reader.FindUIntAnywhere(u, 60)); // closed: nothing to read
    }
    EXPECT_EQ(ReadFileBytes(dir.Path("in.vlx")), before);

    // A default object has nothing open; it is creatable by class name.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("VDataFile"));
    ASSERT_NE(made, nullptr);
    auto* df = wxDynamicCast(made.get(), DataFile);
    ASSERT_NE(df, nullptr);
    EXPECT_TRUE(df->IsBinary());
    EXPECT_FALSE(df->FindTagAnywhere(11, false));
    EXPECT_TRUE(df->Close());
    df->Open(dir.WxPath("in.vlx"), false);
    EXPECT_TRUE(df->IsUsable());
    EXPECT_TRUE(df->FindUIntAnywhere(u, 60));
    EXPECT_EQ(u, 6u);
    EXPECT_EQ(df->GetFileName(), dir.WxPath("in.vlx"));
}
