// The viewer's own file source for qpdf: positions, reads across its block,
// ends of lines and errors, held against qpdf's stdio file source.

#include "FileBlockInput.h"
#include "TempFolder.h"

#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDFSystemError.hh>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using viewerpdf::FileBlockInput;

namespace {

std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder.Path().utf8_string() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadString(InputSource& in, size_t length)
{
    std::string out(length, '\0');
    out.resize(in.read(out.data(), length));
    return out;
}

} // namespace

TEST(FileBlockInput, EndsOfLinesAreFoundAndSkippedAsAWhole)
{
    TempFolder folder;
    //                        0123 4 5 67 8 9AB
    const std::string text = "abc\r\n\ndef\rg";
    FileBlockInput in(WriteFile(folder, "eol.txt", text));
    struct Case {
        qpdf_offset_t from;
        qpdf_offset_t eol;   // where the end of line starts
        qpdf_offset_t after; // the position past it
    };
    const Case cases[] = {
        {0, 3, 6},   // "\r\n\n" skipped together
        {3, 3, 6},   // starting on the end of line itself
        {5, 5, 6},
        {6, 9, 10},  // a lone "\r"
        {10, 11, 11}, // no end of line left: the end of the file
        {11, 11, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        in.seek(c.from, SEEK_SET);
        EXPECT_EQ(in.findAndSkipNextEOL(), c.eol);
        EXPECT_EQ(in.tell(), c.after);
        EXPECT_EQ(in.getLastOffset(), c.after);
    }
}

TEST(FileBlockInput, ReadsAcrossBlocksAndStopsAtTheEnd)
{
    TempFolder folder;
    std::string bytes;
    for (size_t i = 0; bytes.size() < 3 * FileBlockInput::BlockSize + 123; ++i)
        bytes += "object " + std::to_string(i) + "\n";
    FileBlockInput in(WriteFile(folder, "big.txt", bytes));
    const qpdf_offset_t block = static_cast<qpdf_offset_t>(FileBlockInput::BlockSize);

    in.seek(block - 5, SEEK_SET);
    EXPECT_EQ(ReadString(in, 10), bytes.substr(block - 5, 10)); // across a block's end
    EXPECT_EQ(in.getLastOffset(), block - 5);
    EXPECT_EQ(in.tell(), block + 5);

    in.seek(100, SEEK_SET);
    EXPECT_EQ(ReadString(in, 2 * FileBlockInput::BlockSize + 7), bytes.substr(100, 2 * block + 7)); // a large read

    in.unreadCh('x');
    EXPECT_EQ(in.tell(), 100 + 2 * block + 6);
    EXPECT_EQ(ReadString(in, 1), bytes.substr(100 + 2 * block + 6, 1));

    in.seek(-4, SEEK_END);
    EXPECT_EQ(ReadString(in, 100), bytes.substr(bytes.size() - 4)); // short at the end
    EXPECT_EQ(ReadString(in, 100), "");
    EXPECT_EQ(in.tell(), static_cast<qpdf_offset_t>(bytes.size()));

    // Past the end reads nothing and lands at the end, as with stdio.
    const qpdf_offset_t end = static_cast<qpdf_offset_t>(bytes.size());
    in.seek(10, SEEK_END);
    EXPECT_EQ(in.tell(), end + 10);
    EXPECT_EQ(ReadString(in, 5), "");
    EXPECT_EQ(in.tell(), end);
    EXPECT_EQ(in.getLastOffset(), end);
    in.seek(10, SEEK_END);
    EXPECT_EQ(in.findAndSkipNextEOL(), end);
    EXPECT_EQ(in.tell(), end);

    in.rewind();
    EXPECT_EQ(ReadString(in, 8), "object 0");
    in.seek(-8, SEEK_CUR);
    EXPECT_EQ(in.tell(), 0);
}

// Reading back and forth between blocks reads each from the file once while
// it is kept; the block used longest ago gives way to a new one.
TEST(FileBlockInput, KeptBlocksAreNotReadAgain)
{
    TempFolder folder;
    const size_t blockCount = FileBlockInput::KeptBlocks + 2;
    std::string bytes;
    for (size_t i = 0; bytes.size() < blockCount * FileBlockInput::BlockSize; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    FileBlockInput in(WriteFile(folder, "blocks.txt", bytes));
    const auto readIn = [&](size_t block) {
        const size_t at = block * FileBlockInput::BlockSize + 10;
        in.seek(static_cast<qpdf_offset_t>(at), SEEK_SET);
        EXPECT_EQ(ReadString(in, 20), bytes.substr(at, 20)) << "block " << block;
        return in.BlocksRead();
    };
    struct Step {
        size_t block;
        size_t readsAfter;
    };
    const size_t kept = FileBlockInput::KeptBlocks;
    std::vector<Step> steps;
    // A page's objects at the end, its content near the start: back and
    // forth costs two reads in all.
    for (size_t i = 0; i < 5; ++i) {
        steps.push_back({kept - 1, i == 0 ? 1u : 2u});
        steps.push_back({0, 2});
    }
    // Every kept block read once.
    for (size_t b = 1; b + 1 < kept; ++b)
        steps.push_back({b, b + 2});
    steps.push_back({3, kept});
    // One more: the last block of the back and forth, used longest ago,
    // gives way to it and is read again when asked for, and block 1 then
    // gives way to that; block 0, used since, stays.
    steps.push_back({kept, kept + 1});
    steps.push_back({0, kept + 1});
    steps.push_back({kept - 1, kept + 2});
    steps.push_back({2, kept + 2});
    steps.push_back({1, kept + 3});
    for (const Step& step : steps)
        EXPECT_EQ(readIn(step.block), step.readsAfter) << "block " << step.block;
}

TEST(FileBlockInput, MissingFilesAndSeeksBeforeTheStartFail)
{
    TempFolder folder;
    EXPECT_THROW(FileBlockInput(folder.Path().utf8_string() + "/none.pdf"), QPDFSystemError);

    FileBlockInput in(WriteFile(folder, "small.txt", "12345"));
    in.seek(2, SEEK_SET);
    EXPECT_THROW(in.seek(-3, SEEK_CUR), QPDFSystemError);
    EXPECT_THROW(in.seek(-6, SEEK_END), QPDFSystemError);
    EXPECT_EQ(in.tell(), 2); // a refused seek leaves the position
    EXPECT_EQ(ReadString(in, 3), "345");
}

// Random walks of every call over a file with long and short lines and
// binary runs, made on both sources side by side: each answer, position and
// last offset must be the same.
TEST(FileBlockInput, AnswersAsQpdfsStdioSourceDoes)
{
    TempFolder folder;
    std::mt19937 random(20261214);
    std::string bytes;
    // More blocks than are kept, so that blocks give way and are read again.
    while (bytes.size() < (FileBlockInput::KeptBlocks + 3) * FileBlockInput::BlockSize) {
        switch (random() % 4) {
        case 0: bytes += std::string(random() % 200, 'x') + "\n"; break;
        case 1: bytes += "\r\n\r\r\n"; break;
        case 2: bytes += std::string(random() % 90000, 'b'); break; // lines longer than a block
        default:
            for (int i = 0; i < 300; ++i)
                bytes += static_cast<char>(random() % 256);
        }
    }
    const std::string path = WriteFile(folder, "mixed.bin", bytes);
    FileInputSource expected(path.c_str());
    FileBlockInput actual(path);
    const long long size = static_cast<long long>(bytes.size());

    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        const unsigned what = random() % 8;
        if (what == 0 || what == 1) {
            const long long to = static_cast<long long>(random() % (bytes.size() + 20));
            expected.seek(to, SEEK_SET);
            actual.seek(to, SEEK_SET);
        } else if (what == 2) {
            const long long back = static_cast<long long>(random() % 2000) - 1000;
            if (actual.tell() + back >= 0) {
                expected.seek(back, SEEK_CUR);
                actual.seek(back, SEEK_CUR);
            }
        } else if (what == 3) {
            const long long back = -static_cast<long long>(random() % 3000);
            expected.seek(back, SEEK_END);
            actual.seek(back, SEEK_END);
        } else if (what == 4 || what == 5) {
            static const size_t lengths[] = {1, 7, 128, 4096, 70000, 200000};
            const size_t length = lengths[random() % 6];
            ASSERT_EQ(ReadString(actual, length), ReadString(expected, length));
        } else if (what == 6) {
            ASSERT_EQ(actual.findAndSkipNextEOL(), expected.findAndSkipNextEOL());
        } else if (actual.tell() > 0 && actual.tell() <= size) {
            // The stdio source pushes the given character back, so both are
            // given the one just read, as the tokenizer does.
            const char previous = bytes[static_cast<size_t>(actual.tell() - 1)];
            expected.unreadCh(previous);
            actual.unreadCh(previous);
        }
        ASSERT_EQ(actual.tell(), expected.tell());
        ASSERT_EQ(actual.getLastOffset(), expected.getLastOffset());
    }
}
