/*
 * Checks the mapping between data file tags and XML element names, which goes through one slot
 * index: value tags take the first slots and block tags follow them. Fixed cases pin the edges of
 * both ranges, then a loop over the slots goes from slot to tag to name and back. Further tests
 * cover the page-list words, building the name tables from several threads at once, and the
 * recognition of XML files by their path.
 */
#include "DataFile.h"
#include "IsXmlFile.h"
#include "XmlElementNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

// The bit is combined while the value is unsigned and cast afterwards, because the lookups take
// tags as int.
constexpr int Block(unsigned n)
{
    return static_cast<int>(DataFile::BlockTagBit | n);
}

TEST(XmlElementNamesTest, SlotsOfValueAndBlockTags)
{
    // The edges of both ranges: 563 is the last value tag, and Block(0x1F) lands on 564 + 31 =
    // 595. Plain 564 gives -1 although slot 564 exists, because that slot belongs to Block(0); a
    // tag and a slot index are not interchangeable.
    const std::pair<int, int> cases[] = {
        {0, 0},
        {563, 563},
        {564, -1},
        {Block(0), 564},
        {Block(0x1F), 595},
        {Block(0x20), -1},
        {static_cast<int>(0xFFFFFFFFu), -1},
        {DataFile::EndOfBlockTag, -1},
    };
    for (const auto& [tag, index] : cases)
        EXPECT_EQ(TagToNameIndex(tag), index) << std::hex << tag;
}

TEST(XmlElementNamesTest, NamesOfTags)
{
    const std::pair<int, const char*> cases[] = {
        {0, ""},          {1, "filetype"},       {6, ""},           {16, ""},
        {48, "sheetwidth"}, {515, "delete"},     {561, "reversegroup"}, {562, ""},
        {Block(0), ""},   {Block(1), "common"},  {Block(6), "page"}, {Block(0x10), ""},
        {Block(0x17), "exportoptions"},          {Block(0x18), ""}, {Block(0x20), ""},
    };
    // A tag without a slot, such as Block(0x20), gives the same empty name as a slot that has
    // none.
    for (const auto& [tag, name] : cases)
        EXPECT_EQ(XmlElementName(tag), wxString(name)) << std::hex << tag;
}

// Every name maps back to its tag, and only the documented pairs share one.
TEST(XmlElementNamesTest, NamesMapBothWays)
{
    const wxArrayString& names = XmlElementNames();
    // Fatal on purpose: the loop below indexes names up to this count.
    ASSERT_EQ(names.size(), static_cast<size_t>(XmlElementNameCount));

    int named = 0;
    std::set<wxString> shared;
    for (int index = 0; index < XmlElementNameCount; ++index)
    {
        if (names[index].empty())
            continue;
        ++named;
        // The inverse of TagToNameIndex. Slot 570, for example, lies 6 past the first block slot
        // and becomes Block(6).
        const int tag = index < XmlValueTagCount ? index : Block(static_cast<unsigned>(index - XmlValueTagCount));
        EXPECT_EQ(TagToNameIndex(tag), index);
        const std::vector<int> tags = XmlTagsForName(names[index]);
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << names[index];
        // A shared name is met once at each of its tags; the set keeps it once.
        if (tags.size() != 1)
            shared.insert(names[index]);
        // Tags sharing a name must be of one kind, either value tags or block tags, never a
        // mixture.
        for (int other : tags)
            EXPECT_EQ(DataFile::IsBlockTag(other), DataFile::IsBlockTag(tag)) << names[index];
    }
    // Counts named slots, not distinct names, so a name with two tags adds two.
    EXPECT_EQ(named, 341);
    const std::set<wxString> pairs = {"bleedleft", "bleedright", "bleedtop",    "bleedbottom",
                                      "alignhoriz", "alignvert",  "repeat",      "repeatcount",
                                      "scaleval",   "autorotation", "filename"};
    EXPECT_EQ(shared, pairs);
    // Vector comparison depends on order, so the tags must come back ascending.
    EXPECT_EQ(XmlTagsForName("filename"), (std::vector<int>{92, 358}));
    EXPECT_TRUE(XmlTagsForName("Common").empty());
    // An empty name must find nothing, although many slots hold an empty one.
    EXPECT_TRUE(XmlTagsForName("").empty());
}

TEST(XmlElementNamesTest, PageListWordsAreCaseSensitive)
{
    // Index 0 means that the word is not in the list, so the words count from 1. "pages" shows
    // that a known word at the start is not enough.
    const std::pair<const char*, int> cases[] = {
        {"page", 1},    {"repeatpages", 2},   {"reversepages", 3}, {"restart", 4}, {"setpagenumber", 5},
        {"repeatpagesx", 6}, {"Page", 0},     {"", 0},             {"pages", 0},
    };
    for (const auto& [word, index] : cases)
        EXPECT_EQ(PageListWordIndex(word), index) << word;
    EXPECT_EQ(PageListWords().size(), static_cast<size_t>(PageListWordCount));
}

TEST(XmlElementNamesTest, TablesBuiltFromSeveralThreadsAgree)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so the elements never move while each thread writes its own
    // one. They are read only after the joins.
    std::vector<wxString> seen(8);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            BuildXmlElementNames();
            seen[i] = XmlElementName(Block(0x13)) + XmlElementName(92);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const wxString& name : seen)
        EXPECT_EQ(name, wxString("datafilefilename"));
}

TEST(IsXmlFileTest, ExtensionDecides)
{
    // Only the end of the file name counts, in either letter case: "dir.xml/file" fails because
    // its dot belongs to the folder, while ".xml" passes with nothing before the dot.
    const std::pair<const char*, bool> cases[] = {
        {"job.xml", true},        {"/hot/in/TICKET.XML", true}, {"a.b.Xml", true}, {".xml", true},
        {"", false},              {"noext", false},             {"job.xmlx", false}, {"job.xml.tmp", false},
        {"dir.xml/file", false},  {"job.pdf", false},           {"job.", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IsXmlFile(path), expected) << path;
}

} // namespace
