/*
 * Checks how lists of text formats are saved to a job file and loaded back. The tests hand their
 * writing code to WriteAndReopen, which runs it on a file, closes that and returns the same file
 * opened for reading; a test then loads a TextAttrArray from it or reads the tags itself.
 * SampleFormats supplies the records where a list is not put together tag by tag. Several tests
 * also put a plain value behind the list in the same parent block and read it back, to show that
 * loading ends outside the list block.
 */
#include "CmykToScreen.h"
#include "TextAttr.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <functional>
#include <memory>

#include "TempFolder.h"

namespace
{

// Block tags have the top bit set, which makes them negative as a 32-bit int; the cast keeps the
// bits.
constexpr int TextAttrListBlock = static_cast<int>(0x8000001Au);
constexpr int RecordBlock = static_cast<int>(0x8000001Bu);
constexpr int TextAttrColourBlock = static_cast<int>(0x80000018u);
// Any named block of a job serves as the parent the formats are saved in.
constexpr int TextAttrParentBlock = static_cast<int>(0x80000001u);

class TextAttrFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCmykProfileFolder(
            wxFileName(wxString::FromUTF8(VLX_RESOURCES_DIR), wxS("icc")).GetFullPath());
        FreeCmykTransform();
    }

    // The inner scope destroys the writer before the same path is opened for reading. Failures are
    // reported with EXPECT because ASSERT returns without a value and so needs a void function.
    // The file lies in m_folder, a fixture member that outlives a reader held in a test's local
    // variable.
    std::unique_ptr<DataFile> WriteAndReopen(const std::function<void(DataFile&)>& fill,
                                             bool xml = false)
    {
        const wxString path = m_folder.File(xml ? wxS("formats.xml") : wxS("formats.vlx"));
        {
            std::unique_ptr<DataFile> out;
            if (xml)
                out = std::make_unique<XDataFile>(path, true);
            else
                out = std::make_unique<VDataFile>(path, true);
            EXPECT_TRUE(out->IsUsable());
            fill(*out);
            EXPECT_TRUE(out->Close());
        }
        std::unique_ptr<DataFile> in;
        if (xml)
            in = std::make_unique<XDataFile>(path, false);
        else
            in = std::make_unique<VDataFile>(path, false);
        EXPECT_TRUE(in->IsUsable());
        return in;
    }

    TempFolder m_folder;
};

// Tests count on the number and order of these records: four, with the fully specified one at
// index 0 and the one without an outline colour at index 3.
TextAttrArray SampleFormats()
{
    TextAttrArray list;
    const Barva gold(wxS("Gold"), 0.05, 0.25, 0.9, 0.1, 1.0);
    const Barva black(wxS("Black"), 0.0, 0.0, 0.0, 1.0, 1.0);
    TextAttr full(gold, black, 0.75, wxS("DejaVu Sans"), FontWeightBold, FontStyleItalic, 14.5);
    // The constructor call above passes no id, so it is set here; RecordsUseTheirTags expects this
    // 1 under tag 556.
    full.id = 1;
    list.Add(full);

    TextAttr sizeOnly(2, true);
    sizeOnly.SetSize(6.25, 6.25);
    list.Add(sizeOnly);

    TextAttr colourOnly(Barva(0.3, 0.6, 0.0, 0.2), 5, gold);
    list.Add(colourOnly);

    TextAttr outlineNone(7, true);
    // Although black is passed here, the outline colour is expected to be none after loading.
    outlineNone.SetOutline(black, 0.0, black, 0.0, false);
    outlineNone.SetWeight(FontWeightLight, FontWeightLight);
    list.Add(outlineNone);
    return list;
}

} // namespace

TEST_F(TextAttrFiles, FormatsRoundTripThroughBinaryFile)
{
    const TextAttrArray written = SampleFormats();
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [&](DataFile& out)
        {
            out.BeginBlock(TextAttrParentBlock);
            written.Save(out);
            out.PutUInt(77, 3);
            out.EndBlock();
        });

    ASSERT_TRUE(in->EnterTag(TextAttrParentBlock, false));
    TextAttrArray read;
    ASSERT_TRUE(read.Load(*in));
    // A wrong count must stop the test, since the loop below indexes both lists up to the written
    // count.
    ASSERT_EQ(read.GetCount(), written.GetCount());
    for (std::size_t i = 0; i < written.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].id, written[i].id);
        EXPECT_TRUE(read[i].HasSameSpecified(written[i]));
        EXPECT_TRUE(read[i].IsEqual(written[i]));
        EXPECT_TRUE(read[i].firstSetActive);
    }
    EXPECT_TRUE(read[0].colour.IsSameAsOverprint(written[0].colour));
    EXPECT_TRUE(read[3].outlineColour.IsNone());
    // The list block is left: what follows it is read next.
    unsigned after = 0;
    in->GetUInt(after, 3);
    EXPECT_EQ(after, 77u);
}

// Reads the raw entries instead of calling Load, so a changed tag number is noticed even if Save
// and Load were changed together.
TEST_F(TextAttrFiles, RecordsUseTheirTags)
{
    std::unique_ptr<DataFile> in = WriteAndReopen([](DataFile& out) { SampleFormats().Save(out); });

    ASSERT_TRUE(in->EnterTag(TextAttrListBlock, true));
    unsigned count = 0;
    in->GetUInt(count, 543);
    EXPECT_EQ(count, 4u);
    ASSERT_TRUE(in->EnterTag(RecordBlock, true));
    unsigned id = 0;
    in->GetUInt(id, 556);
    EXPECT_EQ(id, 1u);
    wxString face;
    // A search runs on from the last value found, so these reads have to follow the order within
    // the record: 552, 554, 555, 553, 558.
    in->GetString(face, 552);
    EXPECT_EQ(face, wxS("DejaVu Sans"));
    EXPECT_EQ(in->GetIntOr(0, 554), FontWeightBold);
    EXPECT_EQ(in->GetIntOr(0, 555), FontStyleItalic);
    EXPECT_DOUBLE_EQ(in->GetDoubleOr(0.0, 553), 14.5);
    EXPECT_DOUBLE_EQ(in->GetDoubleOr(0.0, 558), 0.75);
    // Text colour then outline colour, each as a colour block.
    EXPECT_TRUE(in->EnterTag(TextAttrColourBlock, true));
    // Without leaving the first colour block, the next search would run inside it and miss the
    // second.
    in->LeaveBlock();
    EXPECT_TRUE(in->EnterTag(TextAttrColourBlock, true));
    in->LeaveBlock();
    // The search stops at the end of the record, so the colour blocks of later records do not
    // count here.
    EXPECT_FALSE(in->EnterTag(TextAttrColourBlock, true));
}

TEST_F(TextAttrFiles, MissingValuesKeepThePreviousRecords)
{
    // The second record lacks its face and size: it takes them from the first.
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [](DataFile& out)
        {
            // A value put under a block tag opens that block, and EndBlock closes it.
            out.PutUInt(0, TextAttrListBlock);
            out.PutUInt(2, 543);
            out.PutUInt(0, RecordBlock);
            out.PutUInt(1, 556);
            out.PutUInt(1, 546);
            out.PutUInt(1, 547);
            out.PutString(wxS("First face"), 552);
            out.PutDouble(18.0, 553);
            out.EndBlock();
            out.PutUInt(0, RecordBlock);
            // The record holds nothing but its id, so the face, the size of 18 and hasFace have to
            // come from the first one.
            out.PutUInt(2, 556);
            out.EndBlock();
            out.EndBlock();
        });
    TextAttrArray read;
    ASSERT_TRUE(read.Load(*in));
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read[1].id, 2);
    EXPECT_EQ(read[1].faceName, wxS("First face"));
    EXPECT_DOUBLE_EQ(read[1].size, 18.0);
    EXPECT_TRUE(read[1].hasFace);
}

TEST_F(TextAttrFiles, DamagedListsKeepWhatWasRead)
{
    struct Case
    {
        const char* name;
        std::function<void(DataFile&)> fill;
        std::size_t kept;
    };
    const Case cases[] = {
        {"colour announced but missing",
         [](DataFile& out)
         {
             out.PutUInt(0, TextAttrListBlock);
             out.PutUInt(3, 543);
             TextAttr plain(1, true);
             plain.SetSize(9.0, 9.0);
             plain.Save(out);
             out.PutUInt(0, RecordBlock);
             out.PutUInt(2, 556);
             // The 1 under 544 announces a colour, but the record ends without a colour block.
             // Loading stops there: the sound record behind it is not taken either, so one of
             // three is kept.
             out.PutUInt(1, 544);
             out.EndBlock();
             plain.Save(out);
             out.EndBlock();
         },
         1},
        {"fewer records than counted",
         [](DataFile& out)
         {
             out.PutUInt(0, TextAttrListBlock);
             out.PutUInt(5, 543);
             TextAttr(1, true).Save(out);
             TextAttr(2, true).Save(out);
             out.EndBlock();
         },
         2},
        {"count of zero",
         [](DataFile& out)
         {
             out.PutUInt(0, TextAttrListBlock);
             // The count decides, not the contents: the record that follows is ignored and Load
             // returns false.
             out.PutUInt(0, 543);
             TextAttr(1, true).Save(out);
             out.EndBlock();
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DataFile> in = WriteAndReopen(
            [&](DataFile& out)
            {
                out.BeginBlock(TextAttrParentBlock);
                c.fill(out);
                out.PutUInt(55, 3);
                out.EndBlock();
            });
        ASSERT_TRUE(in->EnterTag(TextAttrParentBlock, false));
        TextAttrArray read;
        // False does not mean an empty array: in the first two cases it still holds the records
        // read before the damage.
        EXPECT_FALSE(read.Load(*in));
        EXPECT_EQ(read.GetCount(), c.kept);
        // Reading goes on after the list, whatever broke inside it.
        unsigned after = 0;
        in->GetUInt(after, 3);
        EXPECT_EQ(after, 55u);
    }
}

// An empty list leaves out its block altogether. Load then returns false, as it does for a damaged
// list, so the result alone does not tell the two apart.
TEST_F(TextAttrFiles, EmptyListWritesNothing)
{
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [](DataFile& out)
        {
            TextAttrArray().Save(out);
            out.PutUInt(1, 3);
        });
    EXPECT_FALSE(in->EnterTag(TextAttrListBlock, true));
    in->Rewind();
    TextAttrArray read;
    // The array starts with one record, so that a Load which cleared it before finding no list
    // would be noticed.
    read.Add(TextAttr(4, true));
    EXPECT_FALSE(read.Load(*in));
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read[0].id, 4);
}

TEST_F(TextAttrFiles, XmlFilesCarryNoFormats)
{
    // The format blocks have no XML element name, so an XML job leaves
    // them out whole and loading finds none.
    std::unique_ptr<DataFile> in = WriteAndReopen(
        [](DataFile& out)
        {
            out.BeginBlock(TextAttrParentBlock);
            SampleFormats().Save(out);
            out.PutUInt(12, 2);
            out.EndBlock();
        },
        true);
    in->Rewind();
    ASSERT_TRUE(in->EnterTag(TextAttrParentBlock, false));
    TextAttrArray read;
    EXPECT_FALSE(read.Load(*in));
    EXPECT_TRUE(read.IsEmpty());
    // Finding the 12 inside the parent shows that leaving out the format blocks did not upset the
    // nesting.
    EXPECT_EQ(in->GetIntOr(0, 2), 12);
}
