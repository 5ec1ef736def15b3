/*
 * Checks the XML form of the data file by writing values and comparing the text on disk, or by
 * reopening the file and reading them back. One fixture writes a file with repeated, nested and
 * indexed elements, on which the position tests follow how finding, entering, leaving and
 * rewinding move the cursor. Later tests feed hand-written and damaged files and look at what
 * closing leaves on disk. A written file is there once Close or the destructor has run, which is
 * why many writers sit in an inner scope that ends before the file is read.
 */
#include "XDataFile.h"
#include "XDataFileTestUtil.h"
#include "XmlElementNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <wx/xml/xml.h>

namespace {

// GoogleTest takes ownership of the environment, so it must not be deleted here. The variable
// exists for its initialiser, which registers the environment before main runs the tests.
const auto* const XDataFileEnvironment = testing::AddGlobalTestEnvironment(new WxLibraryEnvironment);

// A fixed version text, so that the header can be compared byte for byte whatever version the
// program has.
wxString TestVersionText()
{
    return wxT("2.0.3.3330");
}

using XDataFileTest = XmlFileTest;

// ---------------------------------------------------------------------------
// Writing

TEST_F(XDataFileTest, NewFileHoldsTheHeaderInItsExactLayout)
{
    // The source is a static setting, so it must be in place while the file is made and is taken
    // out again afterwards, or later tests would see this text too.
    XDataFile::SetVersionTextSource(&TestVersionText);
    const wxString path = PathOf("empty.xml");
    {
        XDataFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_TRUE(file.Close());
    }
    XDataFile::SetVersionTextSource(nullptr);

    // With no version set, the file version element is written empty while the software version is
    // written as 0.
    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<vorlex-radozur>\n"
                              "  <description>Vorlex Radozur Plugin File - XML data</description>\n"
                              "  <fileid>500</fileid>\n"
                              "  <appversion>2.0.3.3330</appversion>\n"
                              "  <fileversion></fileversion>\n"
                              "  <softwareversion>0</softwareversion>\n"
                              "</vorlex-radozur>\n");
}

TEST_F(XDataFileTest, NestedBlocksAreIndentedWithTheirIndexAttribute)
{
    const wxString path = PathOf("job.xml");
    {
        XDataFile file(path, true);
        // A whole number put as a double keeps its decimal point in the file: 210 becomes "210.",
        // which the whole-number readers refuse.
        file.BeginBlock(BlockCommon).PutDouble(210, TagSheetWidth).EndBlock();
        // Despite its name, PutBool with a block tag opens that block and writes the number 2 as
        // its value attribute, so it needs its own EndBlock.
        file.PutBool(2, BlockImposition).PutString(wxT("A&B <x>"), TagImpoName).EndBlock();
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("  <common>\n    <sheetwidth>210.</sheetwidth>\n  </common>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  <imposition value=\"2\">\n    <imponame>A&amp;B &lt;x&gt;</imponame>\n  </imposition>\n"),
              std::string::npos)
        << text;
}

TEST_F(XDataFileTest, FileVersionOnlyRisesAndSoftwareVersionKeepsItsOwnBits)
{
    const wxString path = PathOf("versions.xml");
    {
        XDataFile file(path, true);
        file.SetFileVersion(7);
        file.SetFileVersion(5);
        EXPECT_EQ(file.GetFileVersion(), 7);
        // Negative as a signed number: lower than 7.
        file.SetFileVersion(static_cast<int>(0x80000009u));
        EXPECT_EQ(file.GetFileVersion(), 7);
        // 0x10000 is 1 shifted up by 16 bits. It comes out as software version 1 and leaves the
        // file version at 7.
        file.SetSoftwareVersion(0x10000);
        EXPECT_EQ(file.GetFileVersion(), 7);
        // Asking for version 30 does not raise the number either; the file still says 7.
        file.RequireFileVersion(30);
        EXPECT_EQ(file.GetFileVersion(), 7);
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<fileversion>7</fileversion>"), std::string::npos) << text;
    EXPECT_NE(text.find("<softwareversion>1</softwareversion>"), std::string::npos) << text;

    XDataFile reader(path, false);
    ASSERT_TRUE(reader.IsUsable());
    EXPECT_EQ(reader.GetFileVersion(), 7);
    // Reading never changes the version.
    reader.SetFileVersion(9);
    EXPECT_EQ(reader.GetFileVersion(), 7);
}

TEST_F(XDataFileTest, TagsWithoutANameAreLeftOutWithEverythingInsideTheirBlocks)
{
    const wxString path = PathOf("unnamed.xml");
    {
        XDataFile file(path, true);
        file.BeginBlock(BlockCommon);
        // Neither tag has an element name, so both values vanish without an error and the chain
        // goes on.
        file.PutUInt(1, 0).PutUInt(2, TagUnnamed);
        // This block has no name, so everything up to its EndBlock is dropped, even the width and
        // the page, which do have names.
        file.BeginBlock(BlockColour);
        file.PutDouble(11, TagSheetWidth);
        // The dropped blocks must still be counted. If this EndBlock ended the unnamed block, the
        // next one would close "common" and the height 13 would land outside it.
        file.PutBool(1, BlockPage).PutDouble(12, TagSheetHeight).EndBlock();
        file.EndBlock();
        file.PutDouble(13, TagSheetHeight);
        file.EndBlock();
        file.PutString(wxT("after"), TagImpoName);
    }
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("sheetwidth"), std::string::npos) << text;
    EXPECT_EQ(text.find("<page"), std::string::npos) << text;
    EXPECT_NE(text.find("  <common>\n    <sheetheight>13.</sheetheight>\n  </common>\n  <imponame>after</imponame>"),
              std::string::npos)
        << text;
}

// Every kind of value comes back through the interface as it was written.
TEST_F(XDataFileTest, ValuesReadBackAsWritten)
{
    const wxString path = PathOf("values.xml");
    // Brings together what XML tends to lose or change: blanks at both ends, letters outside
    // ASCII, markup characters, both kinds of quotes and a Windows line end.
    const wxString text = wxString::FromUTF8("  Žluťoučký <kůň> & \"x\" 'y'\r\nline ");
    {
        XDataFile file(path, true);
        file.BeginBlock(BlockCommon);
        file.PutString(text, TagImpoName);
        file.PutDouble(-0.125, TagSheetWidth);
        file.PutDouble(210, TagSheetHeight);
        file.PutInt64(std::numeric_limits<int64_t>::min(), 19);
        file.PutInt64(std::numeric_limits<int64_t>::max(), 20);
        file.PutUInt(0xFFFFFFFFu, 21);
        // Put as a number and read back below as a bool; the element holds text, and its kind is
        // decided by the call that reads it.
        file.PutUInt(1, TagOneSided);
        // The last argument is an index kept with the value: below, tag 30 with index 2 gives 3,
        // while index 7 finds nothing and gives the fallback -5.
        file.PutInt(3, 30, 2);
        file.PutDouble2(4.5, 38, 1);
        file.EndBlock();
        EXPECT_TRUE(file.Close());
    }

    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_FALSE(file.IsBinary());
    // Opening leaves the position in the common settings.
    EXPECT_TRUE(file.IsAtCommonBlock());
    EXPECT_TRUE(file.HasImpositionSettings());

    wxString readText;
    double width = 0, height = 0;
    int64_t low = 0, high = 0;
    unsigned all = 0;
    bool oneSided = false;
    file.GetString(readText, TagImpoName).GetDouble(width, TagSheetWidth).GetDouble(height, TagSheetHeight);
    file.GetInt64(low, 19).GetInt64(high, 20).GetUInt(all, 21).GetBool(oneSided, TagOneSided);
    EXPECT_EQ(readText, text);
    EXPECT_EQ(width, -0.125);
    EXPECT_EQ(height, 210);
    EXPECT_EQ(low, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(high, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(all, 0xFFFFFFFFu);
    EXPECT_TRUE(oneSided);
    EXPECT_EQ(file.GetIntAtOr(0, 30, 2), 3);
    EXPECT_EQ(file.GetIntAtOr(-5, 30, 7), -5);
    EXPECT_EQ(file.GetDoubleAtOr(0, 38, 1), 4.5);
}

// Blanks and line breaks are part of a value: a separator of one space or a
// text that starts with an empty line must survive saving and reopening,
// next to the indentation the writer puts between elements.
TEST_F(XDataFileTest, BlankAndLineBreakTextsReadBackAsWritten)
{
    // The carriage returns are the hard cases: an XML parser turns a plain "\r" or "\r\n" into
    // "\n", so these must be written in another form to come back unchanged.
    const wxString texts[] = {
        wxT(" "),   wxT("  "),    wxT("\t"),          wxT("\n"),       wxT("\nA"), wxT("A\n"),
        wxT("\n\nA\n\n"), wxT(" A "), wxT(""),        wxT(" \t\n "),   wxT("a\r\nb"), wxT("\r"),
        wxT("\r\n"), wxT("A\n  B\n"),
    };
    const wxString path = PathOf("blanks.xml");
    {
        XDataFile file(path, true);
        file.BeginBlock(BlockCommon);
        for (const wxString& text : texts)
        {
            // Each value once at the first level of a block and once deeper,
            // after an element and before the end of a block.
            file.PutString(text, TagImpoName);
            // Opens a block with the text as its value attribute, then puts the same text inside
            // it. Parsers replace plain tabs and line breaks in attributes by spaces, so the
            // attribute needs care of its own.
            file.PutString2(text, BlockPages).PutString(text, TagImpoName).EndBlock();
        }
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }

    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    ASSERT_TRUE(file.IsAtCommonBlock());
    wxXmlNode* common = nullptr;
    wxXmlNode* unused = nullptr;
    // Remembers the element of the common block, so that each round can check that it has come
    // back to it.
    file.GetXmlPosition(common, unused);
    // Works because repeated tags are read in turn: every round takes the next name and the next
    // pages block, in the order they were written.
    for (const wxString& text : texts)
    {
        SCOPED_TRACE(std::string(text.utf8_str()));
        // A start value that is not among the texts, so that an empty text must really be assigned
        // to pass.
        wxString value = wxT("unset");
        EXPECT_TRUE(file.FindString(value, TagImpoName));
        EXPECT_EQ(value, text);
        ASSERT_TRUE(file.EnterTag(BlockPages, false));
        wxXmlNode* block = nullptr;
        file.GetXmlPosition(block, unused);
        EXPECT_EQ(block->GetAttribute(wxT("value")), text);
        value = wxT("unset");
        EXPECT_TRUE(file.FindString(value, TagImpoName));
        EXPECT_EQ(value, text);
        file.LeaveBlock();
        wxXmlNode* at = nullptr;
        file.GetXmlPosition(at, unused);
        // An assertion rather than an expectation, because in another element the following rounds
        // would search the wrong children.
        ASSERT_EQ(at, common);
    }
}

TEST_F(XDataFileTest, ControlCharactersAreDroppedSoTheFileStaysReadable)
{
    const wxString path = PathOf("control.xml");
    {
        XDataFile file(path, true);
        // XML 1.0 does not allow the characters 1 and 0x1B even in escaped form, so a file holding
        // them could not be opened again. The tab is allowed and stays.
        file.PutString(wxString(wxT("a")) + wxUniChar(1) + wxT("b") + wxUniChar(0x1B) + wxT("\tc"), TagImpoName);
        file.PutString2(wxString(wxT("v")) + wxUniChar(2), BlockImposition).EndBlock();
    }
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    // The name was put outside any block, so the search has to start at the root.
    file.Rewind();
    wxString name;
    EXPECT_TRUE(file.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxT("ab\tc"));
    EXPECT_TRUE(file.FindTagAnywhere(BlockImposition, false));
    // FindTagAnywhere has entered the block, so the first node returned is the imposition element
    // itself and its attribute can be read directly.
    wxXmlNode* element = nullptr;
    wxXmlNode* child = nullptr;
    file.GetXmlPosition(element, child);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttribute(wxT("value")), wxT("v"));
}

// ---------------------------------------------------------------------------
// The reading position

class XDataFilePositionTest : public XmlFileTest
{
protected:
    // Writes the file the position tests share. Almost all values differ, so a number that is read
    // tells which element it came from; the widths of the imposition blocks are 100 plus their
    // index.
    void SetUp() override
    {
        XmlFileTest::SetUp();
        m_path = PathOf("positions.xml");
        // The destructor writes the file at the end of SetUp, before the test body opens it.
        XDataFile file(m_path, true);
        file.BeginBlock(BlockCommon);
        file.PutDouble(1, TagSheetWidth).PutDouble(2, TagSheetWidth).PutDouble(3, TagSheetHeight);
        // These two tags share one element name, so the file holds two elements that a reader
        // cannot tell apart except by their order.
        file.PutDouble(4, TagBleedLeft).PutDouble(5, TagBleedLeftPage);
        file.BeginBlock(BlockGroupList).PutUInt(7, TagGroupNumber).EndBlock();
        file.EndBlock();
        for (int i = 0; i < 3; ++i)
            file.PutBool(i, BlockImposition).PutDouble(100 + i, TagSheetWidth).EndBlock();
        file.PutString(wxT("B"), BlockPages).PutDouble(200, TagSheetWidth).EndBlock();
        file.BeginBlock(BlockPages).PutDouble(300, TagSheetWidth).EndBlock();
        // Lies directly under the root, for the lookups that start from anywhere.
        file.PutUInt(5, TagOneSided);
    }

    wxString m_path;
};

TEST_F(XDataFilePositionTest, RepeatedTagsAreReadInTurnAndWrapRound)
{
    XDataFile file(m_path, false);
    ASSERT_TRUE(file.IsAtCommonBlock());
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 1);
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 2);
    // There are two widths, so the third search runs past the end of the block, starts again at
    // its beginning and finds the first.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 1);
    // Unlike the binary file, a value behind the position is found again.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetHeight), 3);
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 1);
    // Tags sharing a name read the next element of that name.
    EXPECT_EQ(file.GetDoubleOr(0, TagBleedLeftPage), 4);
    // The values come back the other way round from how they were put: the page tag took the 4,
    // which leaves the 5 for this one.
    EXPECT_EQ(file.GetDoubleOr(0, TagBleedLeft), 5);
}

TEST_F(XDataFilePositionTest, EnteringAndLeavingBlocks)
{
    XDataFile file(m_path, false);
    // Opening left the position inside "common"; Rewind takes it to the root.
    file.Rewind();
    EXPECT_FALSE(file.IsAtCommonBlock());

    // The group list lies inside "common": not a child of the root.
    EXPECT_FALSE(file.EnterTag(BlockGroupList, false));
    // Anywhere means from any position, not at any depth: the search covers the children of the
    // root.
    EXPECT_FALSE(file.FindTagAnywhere(BlockGroupList, false));
    ASSERT_TRUE(file.EnterTag(BlockCommon, false));
    EXPECT_TRUE(file.IsAtCommonBlock());
    unsigned group = 0;
    ASSERT_TRUE(file.EnterTag(BlockGroupList, false));
    EXPECT_TRUE(file.FindUInt(group, TagGroupNumber));
    EXPECT_EQ(group, 7u);
    file.LeaveBlock();
    // Back in "common", behind the group list.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetHeight), 3);
    file.LeaveBlock();
    EXPECT_FALSE(file.IsAtCommonBlock());

    // At the root only the cursor moves: the root's children are still found.
    file.LeaveBlock();
    file.LeaveBlock();
    EXPECT_TRUE(file.EnterTag(BlockCommon, false));
}

TEST_F(XDataFilePositionTest, IndexedBlocksAreFoundByTheirValue)
{
    XDataFile file(m_path, false);
    file.Rewind();
    // The order 2, 0, 1 jumps forwards and backwards. No LeaveBlock is needed between the
    // searches, as each starts from the top and not from the block entered before.
    for (unsigned i : {2u, 0u, 1u})
    {
        ASSERT_TRUE(file.FindValueAnywhere(i, BlockImposition, false)) << i;
        EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 100 + i);
    }
    file.Rewind();
    // Without "Anywhere" the search stays at the current level, hence the Rewind before it.
    ASSERT_TRUE(file.FindValue(1, BlockImposition));
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 101);
    file.LeaveBlock();

    // The letter B is group 1 only when letters are allowed; otherwise the
    // search falls back to the block without a value attribute.
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockPages, true));
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 200);
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockPages, false));
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 300);
    EXPECT_FALSE(file.FindValueAnywhere(9, BlockPage, false));
}

TEST_F(XDataFilePositionTest, SavedPositionAndWholeFileLookups)
{
    XDataFile file(m_path, false);
    file.Rewind();
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockImposition, false));
    file.SavePosition();
    // The position was saved before this read, so the same width is read again after restoring.
    // The root has no width of its own, and a position lost there would give 0.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 101);
    file.Rewind();
    file.RestorePosition();
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 101);

    wxString height;
    file.GetStringInBlock(height, TagSheetHeight, BlockCommon);
    // The text comes back as it stands in the file, with the decimal point of a double.
    EXPECT_EQ(height, wxT("3."));
    wxString untouched = wxT("kept");
    file.GetStringInBlock(untouched, TagSheetHeight, BlockPage);
    EXPECT_EQ(untouched, wxT("kept"));

    unsigned group = 0;
    file.Rewind();
    // Given a block tag, this reads the index of the first such block. That index is 0, the value
    // group already has, so the returned true is what shows that something was read.
    EXPECT_TRUE(file.FindUIntAnywhere(group, BlockImposition));
    EXPECT_EQ(group, 0u);

    // A value found from anywhere puts the position at the top level, as in
    // the binary file: the next search looks among the root's children.
    unsigned oneSided = 0;
    ASSERT_TRUE(file.FindValueAnywhere(2, BlockImposition, false));
    EXPECT_TRUE(file.FindUIntAnywhere(oneSided, TagOneSided));
    EXPECT_EQ(oneSided, 5u);
    EXPECT_FALSE(file.IsAtCommonBlock());
    EXPECT_TRUE(file.EnterTag(BlockCommon, false));
}

TEST_F(XDataFilePositionTest, AbsentValuesKeepTheCallersValue)
{
    XDataFile file(m_path, false);
    double d = 1.0;
    bool b = true;
    unsigned u = 9;
    // The position is in "common", which has no such element. The variables keep what they had: d
    // stays 1.0 and does not become the default 2.5.
    file.GetDoubleDef(d, 2.5, TagImpoName).GetBoolDef(b, false, TagImpoName).GetUIntDef(u, 3, TagImpoName);
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(b);
    EXPECT_EQ(u, 9u);
    EXPECT_FALSE(file.GetUIntDefFound(u, 3, TagImpoName));
    // "3." is a double's text, no whole number.
    EXPECT_FALSE(file.GetUIntDefFound(u, 3, TagSheetHeight));
    EXPECT_EQ(u, 9u);
    // The second argument is the value to keep, so an absent tag gives 7 and not the 0 before it.
    EXPECT_EQ(file.GetIntKeep(0, 7, TagImpoName), 7);
    EXPECT_EQ(file.GetIntOr(-1, TagImpoName), -1);
    EXPECT_EQ(file.GetInt64Or(-2, TagImpoName), -2);
    EXPECT_EQ(file.GetDoubleOr(-3, TagImpoName), -3);
    EXPECT_FALSE(file.NextTagIs(TagSheetWidth));
    // A file open for reading ignores the request to fail: the answer is false and the file stays
    // usable.
    EXPECT_FALSE(file.FailIf(true));
    EXPECT_TRUE(file.IsUsable());
}

// ---------------------------------------------------------------------------
// Hand-written control files

enum class Kind
{
    Bool,
    // A group is a letter, with A as 0 and Z as 25, or a number up to 26.
    Group,
    UInt,
    Int64,
    Double,
};

// One element text and what reading it as the given kind must yield. The expected value is a
// double so that one field serves all kinds; it is not used when valid is false.
struct TextCase
{
    const char* text;
    Kind kind;
    bool valid;
    double expected;
};

TEST_F(XDataFileTest, ElementTextIsReadLeniently)
{
    // Some pairs mark the edges. As UInt, "-1" is accepted and wraps to 4294967295 while
    // "2147483648" is refused, so the range is that of a signed 32-bit number. As Int64, a blank
    // is allowed in front but not behind. A decimal comma counts as a point.
    const TextCase cases[] = {
        {"TRUE", Kind::Bool, true, 1},          {"False", Kind::Bool, true, 0},
        {" 1 ", Kind::Bool, true, 1},           {"2", Kind::Bool, true, 1},
        {"0", Kind::Bool, true, 0},             {"yes", Kind::Bool, false, 0},
        {"", Kind::Bool, false, 0},             {"c", Kind::Group, true, 2},
        {" Z ", Kind::Group, true, 25},         {"26", Kind::Group, true, 26},
        {"27", Kind::Group, false, 0},          {"-1", Kind::Group, false, 0},
        {"xy", Kind::Group, false, 0},          {" 42 ", Kind::UInt, true, 42},
        {"-1", Kind::UInt, true, 4294967295.0}, {"+7", Kind::UInt, true, 7},
        {"2147483648", Kind::UInt, false, 0},   {"12abc", Kind::UInt, false, 0},
        {"1.5", Kind::UInt, false, 0},          {" 5", Kind::Int64, true, 5},
        {"5 ", Kind::Int64, false, 0},          {"-9000000000", Kind::Int64, true, -9e9},
        {"99999999999999999999", Kind::Int64, false, 0},
        {"3,5", Kind::Double, true, 3.5},       {" 2.5 ", Kind::Double, true, 2.5},
        {"abc", Kind::Double, false, 0},        {"", Kind::Double, false, 0},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " as kind " + std::to_string(static_cast<int>(c.kind)));
        // Every kind is read from the same width element, since the conversion follows from the
        // call and not from the tag.
        const wxString path = WriteTicket("t.xml", std::string("<common><sheetwidth>") + c.text + "</sheetwidth></common>");
        XDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        switch (c.kind)
        {
        case Kind::Bool: {
            // The two variables start with opposite values, so a refused text shows by both
            // staying as they were. Both reads get the same element, because the search wraps
            // round.
            bool first = false, second = true;
            file.GetBool(first, TagSheetWidth).GetBool(second, TagSheetWidth);
            EXPECT_EQ(file.FindBool(first, TagSheetWidth), c.valid);
            if (c.valid)
                EXPECT_EQ(first, c.expected != 0);
            else
                EXPECT_TRUE(!first && second);
            break;
        }
        case Kind::Group: {
            // 13 is the result of none of the cases, so finding it afterwards means that the
            // variable was not touched.
            int group = 13;
            file.GetInt(group, TagSheetWidth);
            EXPECT_EQ(group, c.valid ? static_cast<int>(c.expected) : 13);
            break;
        }
        case Kind::UInt: {
            unsigned value = 13;
            EXPECT_EQ(file.FindUInt(value, TagSheetWidth), c.valid);
            EXPECT_EQ(value, c.valid ? static_cast<unsigned>(c.expected) : 13u);
            // For "-1" the unsigned 4294967295 turns back into -1 here, which the fallback -9
            // keeps apart from a refused text.
            EXPECT_EQ(file.GetIntOr(-9, TagSheetWidth), c.valid ? static_cast<int>(value) : -9);
            break;
        }
        case Kind::Int64: {
            int64_t value = 13;
            EXPECT_EQ(file.FindInt64(value, TagSheetWidth), c.valid);
            EXPECT_EQ(value, c.valid ? static_cast<int64_t>(c.expected) : 13);
            break;
        }
        case Kind::Double: {
            double value = 13;
            EXPECT_EQ(file.FindDouble(value, TagSheetWidth), c.valid);
            EXPECT_EQ(value, c.valid ? c.expected : 13);
            break;
        }
        }
    }
}

TEST_F(XDataFileTest, FlagElementsOfAControlFile)
{
    struct FlagCase
    {
        const char* body;
        bool anyInputName;
    };
    // The flag reads true when present unless it says 0; a ticket without
    // it does not accept any input name.
    const FlagCase cases[] = {
        {"", false},
        {"<anyinputname/>", true},
        {"<anyinputname>0</anyinputname>", false},
        {"<anyinputname>no</anyinputname>", true},
        // Blanks alone say nothing, as an empty element.
        {"<anyinputname>\n  </anyinputname>", true},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        // The ticket is written anew under the same name for each case; the reader of the case
        // before is gone by then.
        XDataFile file(WriteTicket("flags.xml", c.body), false);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_EQ(file.AcceptsAnyInputName(), c.anyInputName);
    }

    XDataFile file(WriteTicket("flags.xml", "<common><sheetwidth>4</sheetwidth><a/><b>0</b><c>1</c><d>yes</d><e> </e></common>"),
                   false);
    ASSERT_TRUE(file.IsAtCommonBlock());
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 4);
    struct BoolElementCase
    {
        const char* name;
        bool defTrue;
        bool expected;
    };
    // "0" and "1" decide by themselves, and an empty or blank element means true. Any other text,
    // such as the "yes" in d, gives the default, so d follows its second column. The absent z is
    // false even when the default is true.
    const BoolElementCase elements[] = {
        {"a", true, true}, {"a", false, true},  {"b", true, false}, {"b", false, false}, {"c", false, true},
        {"d", true, true}, {"d", false, false}, {"e", true, true},  {"e", false, true},  {"z", true, false},
        {"z", false, false},
    };
    for (const BoolElementCase& e : elements)
        EXPECT_EQ(file.GetBoolElement(e.name, e.defTrue), e.expected) << e.name << " " << e.defTrue;
    // The lookups keep the position: the next read wraps to the same value.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 4);
}

TEST_F(XDataFileTest, UnknownElementsCommentsAndCDataAreTolerated)
{
    // The width 9 inside the unknown element must not be taken for the 5 in "common". "Page" with
    // a capital does not count as the page block, since names are compared with their case.
    const wxString path = WriteTicket(
        "ticket.xml", "<!-- made by hand --><unknown><sheetwidth>9</sheetwidth></unknown>"
                      "<imposition value=\" 1 \"><imponame><![CDATA[<raw> & text]]></imponame></imposition>"
                      "<Page/><common><sheetwidth>5</sheetwidth></common>");
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_TRUE(file.HasImpositionSettings());
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 5);
    // The attribute is " 1 " in the file; blanks around an index do not prevent the match.
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockImposition, false));
    wxString name;
    EXPECT_TRUE(file.FindString(name, TagImpoName));
    // Markup characters inside CDATA are plain text and come back as they are.
    EXPECT_EQ(name, wxT("<raw> & text"));
    EXPECT_FALSE(file.FindTagAnywhere(BlockPage, false));
}

TEST_F(XDataFileTest, TicketWithoutImpositionSettings)
{
    XDataFile file(WriteTicket("plain.xml", "<preservexml/><listofpagesgroups value=\"4\"/>"), false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_FALSE(file.HasImpositionSettings());
    EXPECT_FALSE(file.IsAtCommonBlock());
    EXPECT_EQ(file.GetFileVersion(), 1);

    XDataFile groups(WriteTicket("groups.xml", "<common><listofpagesgroups value=\"4\"/></common>"), false);
    EXPECT_EQ(groups.GetPageGroupCount(), 4);
    // The list of this ticket lies directly under the root, where it is not looked for, so the
    // count falls back to 1 despite its value of 4.
    EXPECT_EQ(file.GetPageGroupCount(), 1);
}

// A ticket typed by hand: indented with tabs and spaces, blank lines between
// elements, Windows line ends, a value on lines of its own.
TEST_F(XDataFileTest, IndentationOfAHandWrittenTicketIsNoContent)
{
    const wxString path = WriteFile("hand.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                "<vorlex-radozur>\r\n"
                                                "\r\n"
                                                "\t<!-- written by hand -->\r\n"
                                                "\t<anyinputname/>\r\n"
                                                "\r\n"
                                                "  <common>\r\n"
                                                "    <sheetwidth>\r\n"
                                                "      210\r\n"
                                                "    </sheetwidth>\r\n"
                                                "\r\n"
                                                "    <imponame>Job A</imponame>\r\n"
                                                "  </common>\r\n"
                                                "  <imposition value=\"1\">\r\n"
                                                "    <sheetwidth>300</sheetwidth>\r\n"
                                                "  </imposition>\r\n"
                                                "</vorlex-radozur>\r\n");
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_TRUE(file.AcceptsAnyInputName());
    ASSERT_TRUE(file.IsAtCommonBlock());

    wxXmlNode* common = nullptr;
    wxXmlNode* unused = nullptr;
    file.GetXmlPosition(common, unused);
    // Looks at the direct children of "common" and of the root, where white space between the
    // elements would appear as text nodes and get in the way of stepping through them.
    for (const wxXmlNode* block : {common, common->GetParent()})
        for (const wxXmlNode* node = block->GetChildren(); node; node = node->GetNext())
            EXPECT_NE(node->GetType(), wxXML_TEXT_NODE) << block->GetName() << ": '" << node->GetContent() << "'";

    // The number stands on a line of its own; the line breaks and blanks around it do not hinder
    // the conversion.
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 210);
    wxString name;
    EXPECT_TRUE(file.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxT("Job A"));
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockImposition, false));
    EXPECT_EQ(file.GetDoubleOr(0, TagSheetWidth), 300);
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(XDataFileTest, UnreadableFilesSetTheErrorFlagAndAnswerNothing)
{
    // Each refusal says why, so that the caller can show or log it.
    struct Unreadable
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The reasons are fragments to look for in the message: the expected root name for a
    // well-formed file of another kind, otherwise the line where parsing stopped. The binary bytes
    // need their length of 6 given, because the zero among them would end the string after "VLX".
    const Unreadable files[] = {
        {"wrongroot.xml", "<?xml version=\"1.0\"?><other><common><sheetwidth>3</sheetwidth></common></other>",
         "\"vorlex-radozur\""},
        {"truncated.xml", "<vorlex-radozur>\n<common><sheetwidth>3</sheetwidth>", "line 2"},
        {"empty.xml", "", "line 1"},
        {"binary.xml", std::string("VLX\0\x01\x02", 6), "line 1"},
    };
    for (const auto& [name, bytes, reason] : files)
    {
        SCOPED_TRACE(name);
        const wxString path = WriteFile(name, bytes);
        XDataFile file(path, false);
        EXPECT_TRUE(file.HasOpenError());
        EXPECT_NE(file.ErrorText().Find(wxString::FromUTF8(reason)), wxNOT_FOUND) << file.ErrorText();
        EXPECT_FALSE(file.IsUsable());
        double width = 42;
        // The calls from here on have no document to work on. They must leave the caller's value
        // alone or return the fallback, and not crash.
        file.Rewind();
        file.GetDouble(width, TagSheetWidth);
        EXPECT_EQ(width, 42);
        EXPECT_FALSE(file.FindTagAnywhere(BlockCommon, false));
        EXPECT_FALSE(file.EnterTag(BlockCommon, false));
        EXPECT_EQ(file.GetDoubleOr(-1, TagSheetWidth), -1);
        EXPECT_FALSE(file.HasImpositionSettings());
        // Close reports the failed opening even though a reader has nothing to write, and the
        // bytes on disk stay as they were.
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(ReadFile(path), bytes);
    }

    XDataFile missing(PathOf("missing.xml"), false);
    EXPECT_TRUE(missing.HasOpenError());
    EXPECT_FALSE(missing.ErrorText().empty());
    // Trying to read a file that is not there must not create it.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing.xml"));

    XDataFile good(WriteTicket("good.xml", ""), false);
    EXPECT_TRUE(good.IsUsable());
    EXPECT_TRUE(good.ErrorText().empty());
}

// Whatever the program saves it opens again, however long its texts: a name
// or text of 100,000 characters, texts of a thousand lines each, a long
// index attribute.
TEST_F(XDataFileTest, LargeTextsReadBackAfterSaving)
{
    wxString single;
    // Every seventh character is a letter that takes two bytes in UTF-8, so the 100,000 characters
    // make about 114,000 bytes and characters fall across whatever block boundaries a parser uses.
    for (int i = 0; i < 100000; ++i)
        single += wxUniChar(i % 7 == 0 ? 0x17D : wxT('a') + i % 26);
    std::vector<wxString> multiline(10);
    // Text and line number are part of every line, so a lost, doubled or misplaced piece changes
    // the result. The markup characters add escaping throughout.
    for (size_t t = 0; t < multiline.size(); ++t)
        for (int line = 0; line < 1000; ++line)
            multiline[t] << wxT("text ") << t << wxT(" line ") << line << wxT(" <&>\n");
    const wxString longIndex(20000, wxT('7'));

    const wxString path = PathOf("large.xml");
    {
        XDataFile file(path, true);
        file.PutString(single, TagImpoName);
        for (const wxString& text : multiline)
            file.BeginBlock(BlockPages).PutString(text, TagImpoName).EndBlock();
        file.PutString2(longIndex, BlockPage).EndBlock();
        ASSERT_TRUE(file.Close());
    }
    // Makes sure that the file really is large: about 114,000 bytes for the name, 299,000 for the
    // ten texts with their escapes and 20,000 for the index come to some 433,000.
    ASSERT_GT(std::filesystem::file_size(m_dir / "large.xml"), 400000u);

    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable()) << file.ErrorText();
    file.Rewind();
    wxString text;
    EXPECT_TRUE(file.FindString(text, TagImpoName));
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 100,000
    // characters.
    EXPECT_TRUE(text == single);
    file.Rewind();
    // Entering the next pages block depends on LeaveBlock keeping the cursor behind the one just
    // read; otherwise the first text would be found every time.
    for (size_t t = 0; t < multiline.size(); ++t)
    {
        SCOPED_TRACE(t);
        ASSERT_TRUE(file.EnterTag(BlockPages, false));
        text.clear();
        EXPECT_TRUE(file.FindString(text, TagImpoName));
        EXPECT_TRUE(text == multiline[t]) << text.length() << " " << multiline[t].length();
        file.LeaveBlock();
    }
    file.Rewind();
    text.clear();
    EXPECT_TRUE(file.FindTagAnywhere(BlockPage, false));
    wxXmlNode* element = nullptr;
    wxXmlNode* child = nullptr;
    file.GetXmlPosition(element, child);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->GetAttribute(wxT("value")) == longIndex);
}

// ---------------------------------------------------------------------------
// Closing and saving

TEST_F(XDataFileTest, ClosingAReadFileNeverRewritesIt)
{
    // Much of this would not survive a rewrite by the program: the missing declaration, the
    // comment, the extra attribute and the blanks around the 7. Equal bytes therefore mean that
    // nothing was written.
    const std::string bytes = "<vorlex-radozur>\n<!-- keep -->\n<common a=\"1\" value=\"2\"><sheetwidth> 7 "
                              "</sheetwidth></common></vorlex-radozur>";
    const wxString path = WriteFile("keep.xml", bytes);
    {
        XDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(XDataFileTest, CloseWritesOnceAndTheDestructorCompletesAForgottenFile)
{
    const wxString path = PathOf("once.xml");
    {
        XDataFile file(path, true);
        file.PutString(wxT("first"), TagImpoName);
        ASSERT_TRUE(file.Close());
        // The file is removed so that a second write would show by bringing it back. The late
        // value is accepted without an error and goes nowhere, and Close repeats its first result.
        std::filesystem::remove(m_dir / "once.xml");
        file.PutString(wxT("late"), TagImpoName);
        EXPECT_TRUE(file.Close());
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "once.xml"));

    const wxString forgotten = PathOf("forgotten.xml");
    {
        XDataFile file(forgotten, true);
        // No Close here: the end of the scope has to save the file.
        file.PutString(wxT("saved anyway"), TagImpoName);
    }
    XDataFile reader(forgotten, false);
    wxString name;
    EXPECT_TRUE(reader.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxT("saved anyway"));
}

TEST_F(XDataFileTest, SavingReplacesTheOldFileWholeAndKeepsItsPermissions)
{
    // The old contents are not XML, which must not matter, since a file opened for writing starts
    // afresh.
    const wxString path = WriteFile("job.xml", "old contents");
    ASSERT_EQ(chmod(std::string(path.utf8_str()).c_str(), 0640), 0);
    {
        XDataFile file(path, true);
        file.PutString(wxT("new"), TagImpoName);
        EXPECT_TRUE(file.Close());
    }
    XDataFile reader(path, false);
    EXPECT_TRUE(reader.IsUsable());
    EXPECT_EQ(std::filesystem::status(m_dir / "job.xml").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // A target that cannot be replaced: the save fails and leaves no
    // temporary file behind.
    std::filesystem::create_directory(m_dir / "folder.xml");
    std::ofstream(m_dir / "folder.xml" / "inside") << "x";
    // A failed save tells the system's reason.
    {
        // The target is a folder, and a file cannot be moved over it. The failure comes out of
        // Close, with the system's message in the error text.
        XDataFile file(PathOf("folder.xml"), true);
        file.PutString(wxT("lost"), TagImpoName);
        EXPECT_FALSE(file.Close());
        EXPECT_NE(file.ErrorText().Find(wxT("directory")), wxNOT_FOUND) << file.ErrorText();
    }
    // The folder is missing, so not even a temporary file can be created; the message must carry
    // the system's text for that.
    XDataFile nowhere(PathOf("no-such-folder/job.xml"), true);
    EXPECT_FALSE(nowhere.Close());
    EXPECT_NE(nowhere.ErrorText().Find(wxT("No such file or directory")), wxNOT_FOUND) << nowhere.ErrorText();

    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
    {
        ++entries;
        EXPECT_EQ(entry.path().extension(), ".xml") << entry.path();
    }
    // Just "job.xml" and "folder.xml" may remain. A forgotten temporary file would raise the
    // count.
    EXPECT_EQ(entries, 2);
}

TEST_F(XDataFileTest, CreatedByNameAsTheXmlImplementation)
{
    // wxWidgets finds the class by its registered name and returns null for an unknown one. The
    // caller owns the object, hence the unique_ptr; the pointer obtained from it below is merely
    // borrowed.
    std::unique_ptr<wxObject> object(wxCreateDynamicObject(wxT("XDataFile")));
    ASSERT_NE(object, nullptr);
    auto* file = wxDynamicCast(object.get(), XDataFile);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsKindOf(wxCLASSINFO(DataFile)));
    // Nothing opened: nothing to write.
    EXPECT_TRUE(file->Close());
    // With no document at all the count is still 1, so callers need not treat that state
    // separately.
    EXPECT_EQ(file->GetPageGroupCount(), 1);
}

} // namespace
