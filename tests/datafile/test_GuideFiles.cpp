/*
 * Saves lists of guidelines into data files, reopens the files and checks what loading gives back.
 * In the binary format the guides lie in a block of their own inside a parent block, and the tests
 * cover order, sides, selection, file version and raw values that a normal save would not produce.
 * Loading replaces the list it is called on, even when it finds no guides. The last test does the
 * same with an XML file, where the guides are left out.
 */
#include "Guidelines.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <functional>
#include <memory>
#include <vector>

#include "TempFolder.h"

namespace
{

// Any block of the imposition serves as the parent the guides are written in.
constexpr int GuideParentBlock = static_cast<int>(0x80000002u);

// Provides the write and reopen cycle. The path is the same on every call, so a second call in one
// test writes to the file of the first.
class GuideFiles : public testing::Test
{
protected:
    // Writes through fill inside a parent block, closes, and opens the
    // result for reading, inside the parent block.
    std::unique_ptr<DataFile> WriteAndReopen(const std::function<void(DataFile&)>& fill)
    {
        const wxString path = m_folder.File(wxS("guides.vlx"));
        {
            // The inner scope destroys the writer before the same path is opened for reading.
            std::unique_ptr<DataFile> out = std::make_unique<VDataFile>(path, true);
            EXPECT_TRUE(out->IsUsable());
            out->BeginBlock(GuideParentBlock);
            fill(*out);
            out->EndBlock();
            EXPECT_TRUE(out->Close());
        }
        std::unique_ptr<DataFile> in = std::make_unique<VDataFile>(path, false);
        EXPECT_TRUE(in->IsUsable());
        EXPECT_TRUE(in->EnterTag(GuideParentBlock, false));
        return in;
    }

    // Belongs to the fixture, so it outlives the readers that the test bodies hold.
    TempFolder m_folder;
};

struct Stored
{
    double position;
    bool horizontal;
    int sides;
};

std::vector<Stored> Contents(const Guidelines& list)
{
    std::vector<Stored> out;
    for (const Guideline& guide : list.guides)
        out.push_back({guide.position, guide.horizontal, guide.sides});
    return out;
}

// Compares in list order. The size check is fatal and leaves this function early, so the loop
// cannot index past the shorter list.
void ExpectContents(const Guidelines& list, const std::vector<Stored>& expected)
{
    const std::vector<Stored> actual = Contents(list);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(actual[i].position, expected[i].position);
        EXPECT_EQ(actual[i].horizontal, expected[i].horizontal);
        EXPECT_EQ(actual[i].sides, expected[i].sides);
    }
}

} // namespace

// SetSides counts in the order of adding: index 0 is 120.125 and index 2 is 47.0000001. The guide
// at -3.5 is left alone and comes back with the value 3. The digits of 47.0000001 would be lost if
// positions were stored as float.
TEST_F(GuideFiles, RoundTripSortsAndKeepsSides)
{
    Guidelines written;
    written.Add(120.125, false);
    written.Add(-3.5, true);
    written.Add(47.0000001, true);
    written.SetSides(0, 2);
    written.SetSides(2, 1);

    std::unique_ptr<DataFile> in =
        WriteAndReopen([&](DataFile& out) { EXPECT_TRUE(written.Save(out)); });
    Guidelines read;
    // A guide and a selection from before the load, both of which must be gone afterwards.
    read.Add(999, true);
    read.selected = 0;
    ASSERT_TRUE(read.Load(*in));
    // Loaded guides come back in order of position, none selected.
    ExpectContents(read, {{-3.5, true, 3}, {47.0000001, true, 1}, {120.125, false, 2}});
    EXPECT_TRUE(read.sorted);
    EXPECT_EQ(read.GetSelected(), -1);
    EXPECT_EQ(in->GetFileVersion(), 15);
}

TEST_F(GuideFiles, EmptyListWritesNothing)
{
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [](DataFile& out)
        {
            // Saving an empty list counts as success although no block is written.
            EXPECT_TRUE(Guidelines().Save(out));
            // A value after the place where the block would be, read back at the end to test the
            // position.
            out.PutUInt(7, 900);
        });
    EXPECT_LT(in->GetFileVersion(), 15) << "the version is not raised";
    Guidelines read;
    read.Add(5, false);
    EXPECT_FALSE(read.Load(*in));
    EXPECT_EQ(read.GetCount(), 0u);
    EXPECT_EQ(read.GetSelected(), -1);
    // A failed search leaves the reading position where it was.
    EXPECT_EQ(in->GetIntOr(-1, 900), 7);
}

TEST_F(GuideFiles, UnknownKindLoadsVerticalAndTheSortMarkIsDropped)
{
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [](DataFile& out)
        {
            out.BeginBlock(GuidesBlockTag);
            // Kind 4 is the one that loads as horizontal; 7, 0 and 8 load as vertical. The sides
            // value 2 with bit 27 added is 134217730 and must come back as 2. The positions are
            // out of order, so the load has to sort them.
            const struct
            {
                unsigned kind;
                unsigned sides;
                double position;
            } raw[] = {{4, 1, 30}, {7, 3, 10}, {0, 2u | (1u << 27), 20}, {8, 3, 40}};
            for (const auto& g : raw)
            {
                // The guides follow one another in the block without a block of their own, each as
                // kind, sides and position.
                out.PutUInt(g.kind, GuideKindTag);
                out.PutUInt(g.sides, GuideSidesTag);
                out.PutDouble(g.position, GuidePositionTag);
            }
            out.EndBlock();
        });
    Guidelines read;
    ASSERT_TRUE(read.Load(*in));
    ExpectContents(read, {{10, false, 3}, {20, false, 2}, {30, true, 1}, {40, false, 3}});
}

TEST_F(GuideFiles, LoadedListSurvivesASecondSave)
{
    Guidelines first;
    first.Add(1, true);
    first.Add(2, false);
    std::unique_ptr<DataFile> in = WriteAndReopen([&](DataFile& out) { first.Save(out); });
    Guidelines middle;
    ASSERT_TRUE(middle.Load(*in));
    // The reader has to be released first, because the next call writes to the same path.
    in.reset();
    std::unique_ptr<DataFile> again = WriteAndReopen([&](DataFile& out) { middle.Save(out); });
    Guidelines last;
    ASSERT_TRUE(last.Load(*again));
    ExpectContents(last, {{1, true, 3}, {2, false, 3}});
}

TEST(GuideXmlFiles, XmlFilesLeaveGuidesOut)
{
    // The guides block has no element name, so an XML file drops it whole;
    // the values around it survive and loading finds no guides.
    TempFolder folder;
    const wxString path = folder.File(wxS("guides.xml"));
    {
        // Closed and destroyed at the end of this scope, before the file is read back.
        XDataFile out(path, true);
        ASSERT_TRUE(out.IsUsable());
        out.PutUInt(5, 4);
        Guidelines list;
        list.Add(10, true);
        // Save reports success even though the XML file will not contain the guides.
        EXPECT_TRUE(list.Save(out));
        out.PutUInt(7, 5);
        ASSERT_TRUE(out.Close());
    }
    XDataFile in(path, false);
    ASSERT_TRUE(in.IsUsable());
    EXPECT_EQ(in.GetIntOr(-1, 4), 5);
    Guidelines read;
    // Must disappear although Load returns false: a file without guides leaves an empty list.
    read.Add(3, false);
    EXPECT_FALSE(read.Load(in));
    EXPECT_EQ(read.GetCount(), 0u);
    EXPECT_EQ(in.GetIntOr(-1, 5), 7);
}
