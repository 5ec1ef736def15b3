// A reader must survive any bytes: damaged copies of a sound file are opened
// and searched in every way; nothing may crash or read outside the file, and
// a failed read leaves its output alone.

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "VDataFile.h"
#include "VDataFileTestUtil.h"

namespace
{

constexpr uint32_t B = 0x80000000u;

Bytes SoundFile(const ScratchFolder& dir)
{
    {
        VDataFile f(dir.WxPath("sound.vlx"), true);
        f.SetFileVersion(11);
        f.BeginBlock(static_cast<int>(B + 1));
        f.PutUInt(3, static_cast<int>(B + 9)).EndBlock();
        f.PutString("job name", 205).PutDouble(210.0, 206).PutInt64(-77, 207);
        for (int page = 0; page < 4; ++page)
        {
            f.PutBool(page, static_cast<int>(B + 6));
            f.PutDouble(page * 1.5, 50).PutString(wxString('p', page * 3), 51);
            f.BeginBlock(static_cast<int>(B + 24)).PutUInt(page, 52).EndBlock();
            f.EndBlock();
        }
        f.EndBlock();
        f.PutUInt(1, 60);
        EXPECT_TRUE(f.Close());
    }
    return ReadFileBytes(dir.Path("sound.vlx"));
}

// Keeps the header and trailer checks passing, so that the damage reaches the
// index and the pool.
void Reseal(Bytes& b, std::mt19937& random)
{
    if (b.size() < 24)
        return;
    FileBuilder::Patch(b, 0, 0xA39E6B41u);
    FileBuilder::Patch(b, 4, 7);
    FileBuilder::Patch(b, 12, 13);
    FileBuilder::Patch(b, 16, static_cast<uint32_t>(b.size()));
    FileBuilder::Patch(b, b.size() - 4, 0x5C6194BEu);
    const uint32_t indexOffset =
        b[8] | b[9] << 8 | b[10] << 16 | static_cast<uint32_t>(b[11]) << 24;
    if (indexOffset < 20 || indexOffset > b.size() - 4)
        FileBuilder::Patch(b, 8, 20 + random() % static_cast<uint32_t>(b.size() - 23));
}

Bytes Damage(const Bytes& sound, std::mt19937& random, bool& resealed)
{
    Bytes b = sound;
    const uint32_t indexOffset = b[8] | b[9] << 8;
    switch (random() % 6)
    {
    case 0: // flip bytes anywhere
        for (unsigned n = 1 + random() % 8; n > 0; --n)
            b[random() % b.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case 1: // wild tags and offsets in the index
        for (unsigned n = 1 + random() % 6; n > 0; --n)
        {
            const size_t at = indexOffset + 4 * (random() % ((b.size() - 4 - indexOffset) / 4));
            const uint32_t values[] = {
                0x7FFFFFFF, 0x80000006, 0xFFFFFFFF, 0, static_cast<uint32_t>(random()), 0xFFFFFFF0};
            FileBuilder::Patch(b, at, values[random() % 6]);
        }
        break;
    case 2: // huge or wrong lengths and values in the pool
        for (unsigned n = 1 + random() % 4; n > 0; --n)
            FileBuilder::Patch(b, 20 + random() % (indexOffset - 23),
                               random() % 2 ? 0xFFFFFFFFu : random());
        break;
    case 3: // truncated
        b.resize(random() % b.size());
        break;
    case 4: // extended or shortened with the index offset moved
        b.resize(24 + random() % (2 * b.size()), static_cast<uint8_t>(random()));
        FileBuilder::Patch(b, 8, random() % static_cast<uint32_t>(b.size() + 8));
        break;
    default: // a run of block starts without ends
        for (size_t at = indexOffset; at + 8 <= b.size() - 4; at += 8)
            if (random() % 2)
                FileBuilder::Patch(b, at, 0x80000000u + random() % 32);
        break;
    }
    resealed = random() % 4 != 0;
    if (resealed)
        Reseal(b, random);
    return b;
}

} // namespace

TEST(VDataFileDamage, AnyBytesReadSafely)
{
    ScratchFolder dir;
    const Bytes sound = SoundFile(dir);
    std::mt19937 random(20240611);
    const int tags[] = {8,
                        11,
                        50,
                        51,
                        52,
                        60,
                        205,
                        206,
                        207,
                        999,
                        0x7FFFFFFF,
                        static_cast<int>(B + 1),
                        static_cast<int>(B + 6),
                        static_cast<int>(B + 9),
                        static_cast<int>(B + 24)};
    const auto anyTag = [&] { return tags[random() % std::size(tags)]; };
    int accepted = 0;

    for (int round = 0; round < 3000; ++round)
    {
        bool resealed = false;
        const Bytes bytes = Damage(sound, random, resealed);
        // A new name each round: truncating a file that was just written makes
        // some file systems flush it first, which would only cost time here.
        const std::string name = "damaged" + std::to_string(round) + ".vlx";
        WriteFileBytes(dir.Path(name), bytes);
        VDataFile f(dir.WxPath(name), false);
        ASSERT_FALSE(f.HasOpenError());
        if (resealed && bytes.size() >= 24)
        {
            // A sealed file passes every header check whatever its body holds.
            ASSERT_FALSE(f.HasError()) << round;
        }
        if (f.IsUsable())
            ++accepted;

        for (int op = 0; op < 60; ++op)
        {
            const bool broken = f.HasError();
            unsigned u = 0xABCD;
            double d = -1.25;
            int64_t big = 0x1234;
            wxString s = "sentinel";
            bool found = false;
            switch (random() % 14)
            {
            case 0:
                found = f.FindUInt(u, anyTag());
                break;
            case 1:
                found = f.FindDouble(d, anyTag());
                break;
            case 2:
                found = f.FindInt64(big, anyTag());
                break;
            case 3:
                found = f.FindString(s, anyTag());
                break;
            case 4:
                found = f.FindUIntAnywhere(u, anyTag());
                break;
            case 5:
                f.EnterTag(anyTag(), true);
                break;
            case 6:
                f.FindTagAnywhere(anyTag(), true);
                break;
            case 7:
                f.FindValue(random() % 5, anyTag());
                break;
            case 8:
                f.FindValueAnywhere(random() % 5, anyTag(), false);
                break;
            case 9:
                f.LeaveBlock();
                break;
            case 10:
                f.NextTagIs(anyTag());
                break;
            case 11:
                random() % 2 ? f.SavePosition() : f.RestorePosition();
                break;
            case 12:
                f.GetStringInBlock(s, anyTag(), anyTag());
                break;
            default:
                EXPECT_GE(f.GetPageGroupCount(), 1);
                f.Rewind();
                break;
            }
            if (!found)
            {
                ASSERT_EQ(u, 0xABCDu);
                ASSERT_EQ(d, -1.25);
                ASSERT_EQ(big, 0x1234);
            }
            if (broken)
            {
                // A broken file stays broken and finds nothing.
                ASSERT_TRUE(f.HasError());
                ASSERT_FALSE(found);
            }
        }
        EXPECT_TRUE(f.Close());
        std::filesystem::remove(dir.Path(name));
    }
    // The damage reached the searches, not only the header checks.
    EXPECT_GT(accepted, 1500);
}
