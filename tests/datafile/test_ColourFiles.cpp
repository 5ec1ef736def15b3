/*
 * Checks that colours and colour lists survive being written to a data file and read back, and
 * that older layouts still load. Tests fill a file through WriteAndReopen, which closes the writer
 * before it opens a reader on the same path. Reading moves a position forward, so a test either
 * loads in the order of writing or rewinds first. The tests use the binary form, except the last
 * one, which shows that XML drops colours.
 */
#include "Barva.h"
#include "Barvy.h"
#include "CmykToScreen.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <functional>
#include <memory>
#include <vector>

#include "TempFolder.h"

namespace {

// Block tags have the top bit set, so as int they are negative, while the value tags used here,
// such as 205, are small positive numbers.
constexpr int ColourBlock = static_cast<int>(0x80000018u);
constexpr int LegacyColourBlock = static_cast<int>(0x80000015u);
constexpr int OldestColourBlock = static_cast<int>(0x80000011u);
constexpr int ListBlock = static_cast<int>(0x80000016u);
// Any block tag of the job serves as the parent the colours are written into.
constexpr int ParentBlock = static_cast<int>(0x80000002u);

enum class Kind
{
    Binary,
    Xml
};

std::unique_ptr<DataFile> OpenFile(Kind kind, const wxString& path, bool forWrite)
{
    if (kind == Kind::Binary)
        return std::make_unique<VDataFile>(path, forWrite);
    return std::make_unique<XDataFile>(path, forWrite);
}

class ColourFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set before the transform is freed, so that one built afterwards starts
        // from this folder.
        SetCmykProfileFolder(
            wxFileName(wxString::FromUTF8(VLX_RESOURCES_DIR), wxS("icc")).GetFullPath());
        FreeCmykTransform();
    }

    // Writes through fill, closes, and opens the result for reading.
    std::unique_ptr<DataFile> WriteAndReopen(const std::function<void(DataFile&)>& fill,
                                             Kind kind = Kind::Binary)
    {
        // The name is fixed for each kind, so a second call in one test overwrites the first file;
        // the earlier reader should be gone by then.
        const wxString path =
            m_folder.File(kind == Kind::Binary ? wxS("colours.vlx") : wxS("colours.xml"));
        {
            std::unique_ptr<DataFile> out = OpenFile(kind, path, true);
            // EXPECT is used because gtest's ASSERT macros need a function that returns void.
            EXPECT_TRUE(out->IsUsable());
            fill(*out);
            // Checked here so that a failed write shows up as such and not as a puzzling
            // difference while reading.
            EXPECT_TRUE(out->Close());
        }
        std::unique_ptr<DataFile> in = OpenFile(kind, path, false);
        EXPECT_TRUE(in->IsUsable());
        return in;
    }

    TempFolder m_folder;
};

// One colour for each way of building one: named with components, named from a screen colour,
// registration, an unnamed mix, and none.
std::vector<Barva> SampleColours()
{
    std::vector<Barva> colours;
    Barva gold(wxS("Gold"), 0.05, 0.25, 0.9, 0.1, 0.6);
    // Overprint and line style 4 differ from what Load falls back to (no overprint, line style 1),
    // so a lost field is noticed.
    gold.overprint = true;
    gold.lineStyle = 4;
    colours.push_back(gold);
    colours.push_back(Barva(wxS("PANTONE 286 C"), wxColour(0, 51, 160), 1.0));
    colours.push_back(Barva(ColourKindRegistration));
    colours.push_back(Barva(0.3, 0.6, 0.0, 0.2));
    colours.push_back(Barva(ColourKindNone));
    return colours;
}

void ExpectSameColour(const Barva& read, const Barva& written)
{
    SCOPED_TRACE(written.name);
    // A none colour never computed its screen colour; the file stores one.
    if (!written.none)
    {
        EXPECT_TRUE(read.IsEqual(written));
    }
    EXPECT_TRUE(read.IsSameIncludingStyle(written));
    EXPECT_EQ(read.name, written.name);
    // Components are stored as whole billionths, so what is read can differ from the original by
    // less than 1e-9.
    EXPECT_NEAR(read.c, written.c, 1e-9);
    EXPECT_NEAR(read.m, written.m, 1e-9);
    EXPECT_NEAR(read.y, written.y, 1e-9);
    EXPECT_NEAR(read.k, written.k, 1e-9);
    EXPECT_NEAR(read.tint, written.tint, 1e-9);
    EXPECT_EQ(read.overprint, written.overprint);
    EXPECT_EQ(read.lineStyle, written.lineStyle);
    EXPECT_EQ(read.none, written.none);
    EXPECT_EQ(read.rgbDefined, written.rgbDefined);
    EXPECT_EQ(read.cmykDefined, written.cmykDefined);
    EXPECT_TRUE(read.defined);
    EXPECT_EQ(read.GetScreenColour(), written.GetScreenColour());
}

} // namespace

TEST_F(ColourFiles, ColoursRoundTrip)
{
    const std::vector<Barva> colours = SampleColours();
    // With the older form each colour takes up two blocks. Five loads must still give the five
    // colours in order, so Load has to pass over the second block of each pair.
    for (bool withLegacy : {false, true})
    {
        SCOPED_TRACE(withLegacy ? "with the older form" : "new form only");
        std::unique_ptr<DataFile> in = WriteAndReopen([&](DataFile& out) {
            out.BeginBlock(ParentBlock);
            for (const Barva& colour : colours)
                colour.Save(out, withLegacy);
            out.EndBlock();
        });
        ASSERT_TRUE(in->EnterTag(ParentBlock, false));
        for (const Barva& colour : colours)
        {
            Barva read;
            ASSERT_TRUE(read.Load(*in));
            ExpectSameColour(read, colour);
        }
        // A load past the last colour fails, but not without effect: the name stays while
        // overprint is already cleared. An object is therefore not unchanged after a failed Load.
        Barva beyond(wxS("Keep"), 0.5);
        beyond.overprint = true;
        EXPECT_FALSE(beyond.Load(*in));
        EXPECT_EQ(beyond.name, wxS("Keep"));
        EXPECT_FALSE(beyond.overprint);
        EXPECT_EQ(in->GetFileVersion(), 13);
    }
}

TEST_F(ColourFiles, ComponentsKeepNineDecimals)
{
    // 0.1234567891234 times 1e9 is 123456789.1234, of which 123456789 is kept; read back it gives
    // 0.123456789.
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) {
        Barva(0.1234567891234, 0.5, 1.0, 0.0).Save(out, false);
    });
    ASSERT_TRUE(in->EnterTag(ColourBlock, false));
    unsigned stored = 0;
    in->GetUInt(stored, 317);
    EXPECT_EQ(stored, 123456789u);
    // EnterTag left the position inside the block, and Load has to find that block from outside.
    in->Rewind();
    Barva read;
    ASSERT_TRUE(read.Load(*in));
    EXPECT_DOUBLE_EQ(read.c, 0.123456789);
    EXPECT_DOUBLE_EQ(read.y, 1.0);
}

TEST_F(ColourFiles, ListSavesSpotColoursOnly)
{
    Barvy list;
    list.entries.Add(Barva(wxS("Cyan"), 1, 0, 0, 0, 1));
    list.entries.Add(Barva(wxS("Gold"), 0.05, 0.25, 0.9, 0.1, 1));
    list.entries.Add(Barva(ColourKindRegistration));

    std::unique_ptr<DataFile> in = WriteAndReopen([&](DataFile& out) { list.Save(out); });

    wxString blockValue;
    ASSERT_TRUE(in->FindStringQuiet(blockValue, ListBlock, false));
    // The stored count is that of the whole list, 3, although Cyan is left out and two colours
    // follow. A reader must not expect as many blocks as the count says.
    EXPECT_EQ(in->GetIntOr(-1, 204), 3);
    int colourBlocks = 0;
    while (in->EnterTag(ColourBlock, true))
    {
        ++colourBlocks;
        // The block must be left first, because its older twin follows beside it and not inside
        // it.
        in->LeaveBlock();
        EXPECT_TRUE(in->EnterTag(LegacyColourBlock, true));
        in->LeaveBlock();
    }
    EXPECT_EQ(colourBlocks, 2);

    in->Rewind();
    Barvy read;
    // Load replaces what the list held, so this entry must be gone afterwards.
    read.entries.Add(Barva(wxS("Stale"), 0.5));
    read.Load(*in);
    ASSERT_EQ(read.GetCount(), 2u);
    ExpectSameColour(read.Item(0), list.Item(1));
    ExpectSameColour(read.Item(1), list.Item(2));
}

TEST_F(ColourFiles, MissingValuesGetRepairedDefaults)
{
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) {
        // Tag 317 and the tint are left out. Load fills both with 1.0, while the three components
        // stored as 0 stay 0.
        out.PutUInt(0, ColourBlock);
        out.PutString(wxS("Sparse"), 205);
        out.PutUInt(0, 318);
        out.PutUInt(0, 319);
        out.PutUInt(0, 320);
        // The word is 9 * 256 + 4 = 2308, yet the colour ends up with line style 1, which is
        // neither of the two numbers.
        out.PutUInt((9u << 8) | 4u, 507);
        out.EndBlock();
    });
    Barva read;
    ASSERT_TRUE(read.Load(*in));
    EXPECT_EQ(read.name, wxS("Sparse"));
    EXPECT_DOUBLE_EQ(read.c, 1.0);
    EXPECT_DOUBLE_EQ(read.m, 0.0);
    EXPECT_DOUBLE_EQ(read.tint, 1.0);
    EXPECT_EQ(read.lineStyle, 1);
    EXPECT_TRUE(read.cmykDefined);
    // The block holds no screen colour, so Load has to provide one itself.
    EXPECT_TRUE(read.screenValid);
}


namespace {

// Uses the same component tags as the current block but stores doubles: 0.25 is written as it is,
// where the current block holds 250000000.
void PutOlderColour(DataFile& out, int blockTag, const wxString& name, double c, unsigned red)
{
    out.PutUInt(0, blockTag);
    out.PutString(name, 205);
    out.PutDouble(c, 317);
    out.PutDouble(0.0, 318);
    out.PutDouble(0.0, 319);
    out.PutDouble(0.0, 320);
    out.PutUInt(red, 207);
    out.PutUInt(0, 208);
    out.PutUInt(0, 209);
    out.PutUInt(0, 321);
    out.PutUInt(1, 322);
    out.PutDouble(0.5, 395);
    // The tests read back line style 1, so this 12 does not get through.
    out.PutUInt(12, 494);
    out.EndBlock();
}

} // namespace

TEST_F(ColourFiles, OlderBlockSkipsItsDuplicate)
{
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) {
        // In version 12 the oldest block merely repeats the one before it. The second Load must
        // therefore return "Second" and not "First" again.
        out.SetFileVersion(12);
        PutOlderColour(out, LegacyColourBlock, wxS("First"), 0.25, 200);
        PutOlderColour(out, OldestColourBlock, wxS("First"), 0.25, 200);
        PutOlderColour(out, LegacyColourBlock, wxS("Second"), 0.75, 100);
    });
    Barva first;
    ASSERT_TRUE(first.Load(*in));
    EXPECT_EQ(first.name, wxS("First"));
    EXPECT_DOUBLE_EQ(first.c, 0.25);
    EXPECT_TRUE(first.rgbDefined);
    EXPECT_TRUE(first.cmykDefined); // absent: true
    EXPECT_EQ(first.screen, wxColour(200, 0, 0));
    EXPECT_DOUBLE_EQ(first.tint, 0.5);
    EXPECT_EQ(first.lineStyle, 1);
    EXPECT_FALSE(first.overprint);

    Barva second;
    ASSERT_TRUE(second.Load(*in));
    EXPECT_EQ(second.name, wxS("Second"));
    EXPECT_DOUBLE_EQ(second.c, 0.75);
}

TEST_F(ColourFiles, OldestBlockOnlyInOldFiles)
{
    // Version 11 is the last in which an oldest block counts as a colour of its own; in 12 it is
    // passed over and the name stays empty.
    for (int version : {11, 12})
    {
        SCOPED_TRACE(version);
        std::unique_ptr<DataFile> in = WriteAndReopen([&](DataFile& out) {
            out.SetFileVersion(version);
            PutOlderColour(out, OldestColourBlock, wxS("Ancient"), 0.4, 10);
        });
        Barva read;
        EXPECT_EQ(read.Load(*in), version <= 11);
        EXPECT_EQ(read.name, version <= 11 ? wxS("Ancient") : wxS(""));
    }
}

TEST_F(ColourFiles, OldestListForm)
{
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) {
        // This form has no blocks: a count, then the values of each entry in a row. Of the four
        // entries two remain, since a process colour name is dropped even in lower case and the
        // first "Gold" wins over the second.
        out.PutUInt(4, 204);
        const struct
        {
            const wxChar* name;
            unsigned red, green, blue;
        } entries[] = {{wxS("Gold"), 200, 160, 0},
                       {wxS("magenta"), 255, 0, 255},
                       {wxS("Silver"), 190, 190, 190},
                       {wxS("Gold"), 1, 2, 3}};
        for (const auto& entry : entries)
        {
            out.PutString(entry.name, 205);
            out.PutUInt(0, 206);
            out.PutUInt(entry.red, 207);
            out.PutUInt(entry.green, 208);
            out.PutUInt(entry.blue, 209);
        }
    });
    Barvy read;
    read.Load(*in);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.Item(0).name, wxS("Gold"));
    EXPECT_EQ(read.Item(0).screen, wxColour(200, 160, 0));
    EXPECT_TRUE(read.Item(0).rgbDefined);
    EXPECT_EQ(read.Item(1).name, wxS("Silver"));
}

TEST_F(ColourFiles, ListCountBeyondItsBlocks)
{
    // A damaged count must not keep the loader busy.
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) {
        out.PutString(wxString(), ListBlock);
        // The count promises 2147483647 colours but one follows; loading has to end when no
        // further block is found.
        out.PutUInt(0x7FFFFFFF, 204);
        Barva(wxS("Gold"), 0.1, 0.2, 0.3, 0.0, 1.0).Save(out, true);
        out.EndBlock();
        // A second list in the form without blocks, with a count and no entries. The second Load
        // goes on from where the first stopped and finds this one.
        out.PutUInt(0x7FFFFFFF, 204);
    });
    Barvy read;
    read.Load(*in);
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read.Item(0).name, wxS("Gold"));

    Barvy flat;
    flat.Load(*in);
    EXPECT_EQ(flat.GetCount(), 0u);
}

TEST_F(ColourFiles, XmlFilesCarryNoColours)
{
    Barvy list;
    list.entries.Add(Barva(wxS("Gold"), 0.05, 0.25, 0.9, 0.1, 1));
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [&](DataFile& out) {
            // PutUInt takes the value first, so this is 5 under tag 4. The numbers before and
            // after the colours show that saving and loading colours leaves the rest of the file
            // readable.
            out.PutUInt(5, 4);
            Barva(wxS("Gold"), 0.5).Save(out, true);
            list.Save(out);
            out.PutUInt(7, 5);
        },
        Kind::Xml);
    EXPECT_EQ(in->GetIntOr(-1, 4), 5);
    Barva colour;
    EXPECT_FALSE(colour.Load(*in));
    EXPECT_FALSE(colour.defined);
    Barvy read;
    read.Load(*in);
    EXPECT_EQ(read.GetCount(), 0u);
    EXPECT_EQ(in->GetIntOr(-1, 5), 7);
}
