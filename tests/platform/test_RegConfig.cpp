/*
 * Tests a settings store with the wxConfig interface that keeps a tree of groups and entries in a
 * text file. Many tests write through one RegConfig, flush it and open another on the same file,
 * which checks both the tree in memory and its form on disk. In the file a bracketed line names a
 * group by its full path, "s" lines hold text and "n" lines hold numbers. Later tests feed it
 * damaged, very deep and very large files, and a path that cannot be read at all.
 */
#include "RegConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace std::string_literals;

// The test folder under the names these tests use.
class ScratchFolder
{
public:
    fs::path operator/(const std::string& name) const { return m_folder.FsFile(name); }
    const fs::path& Path() const { return m_folder.FsPath(); }

private:
    TempFolder m_folder{"regconfig"};
};

std::string ReadConfigBytes(const fs::path& file)
{
    // Binary mode, because the damaged copy is compared byte for byte, carriage returns and zero
    // bytes included.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteConfigBytes(const fs::path& file, const std::string& bytes)
{
    // The stream closes on return, so the bytes are in the file before a store opens it.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::vector<wxString> EntryNames(const wxConfigBase& config)
{
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    // The cookie holds the place in the enumeration between calls. Only the store's current group
    // is listed, so callers use SetPath first.
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie))
        names.push_back(name);
    return names;
}

std::vector<wxString> GroupNames(const wxConfigBase& config)
{
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(name, cookie); more;
         more = config.GetNextGroup(name, cookie))
        names.push_back(name);
    return names;
}

class RegConfigTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so the file does not exist until the test
    // writes it.
    wxString FileName() const { return wxString((m_folder / "store.settings").string()); }
    ScratchFolder m_folder;
};

TEST_F(RegConfigTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    {
        // The block ends this store before the next one opens, so what is read below has come from
        // the file.
        RegConfig store(FileName());
        ASSERT_TRUE(store.Write("/Main/DateLang", "cs"));
        ASSERT_TRUE(store.Write("/MAIN/datelang", "de")); // the same value
        ASSERT_TRUE(store.Write("/main/Date", "2024-01-02T03:04:05"));
        ASSERT_TRUE(store.Flush());
    }
    RegConfig store(FileName());
    wxString value;
    EXPECT_TRUE(store.Read("/main/DATELANG", &value));
    EXPECT_EQ(value, "de");
    EXPECT_TRUE(store.Read("/Main/Date", &value));
    EXPECT_EQ(value, "2024-01-02T03:04:05");
    EXPECT_TRUE(store.HasGroup("/mAiN"));
    EXPECT_TRUE(store.HasEntry("/MAIN/DATE"));

    store.SetPath("/MAIN");
    // "DateLang" keeps its first spelling although "datelang" was written later, and "Date" stays
    // an entry of its own although it is a prefix of the other.
    EXPECT_EQ(EntryNames(store), (std::vector<wxString>{"DateLang", "Date"}));
    store.SetPath("/");
    EXPECT_EQ(GroupNames(store), (std::vector<wxString>{"Main"}));
}

TEST_F(RegConfigTest, EnumeratesEntriesAndGroupsInTheOrderTheyWereFirstWritten)
{
    // An order that neither sorting nor hashing would produce.
    const std::vector<wxString> entries = {"zeta", "Alpha", "10", "9", "mid", "Beta"};
    const std::vector<wxString> groups = {"Windows", "Colors", "Tools", "A"};
    {
        RegConfig store(FileName());
        store.SetPath("/Positions");
        for (const wxString& name : entries)
            store.Write(name, "x");
        store.Write("ALPHA", "rewritten"); // stays where it was first written
        for (const wxString& group : groups)
            store.Write("/" + group + "/e", 1L);
        ASSERT_TRUE(store.Flush());

        store.SetPath("/Positions");
        // Asked for before the reload as well, so a wrong order can be traced to the tree or to
        // the file.
        EXPECT_EQ(EntryNames(store), entries) << "in memory";
    }
    RegConfig store(FileName());
    store.SetPath("/Positions");
    EXPECT_EQ(EntryNames(store), entries) << "after reloading";
    EXPECT_EQ(store.Read("Alpha", wxString()), "rewritten");
    store.SetPath("/");
    // "Positions" leads because its entries were written before the other groups came up.
    EXPECT_EQ(GroupNames(store),
              (std::vector<wxString>{"Positions", "Windows", "Colors", "Tools", "A"}));
    EXPECT_EQ(store.GetNumberOfGroups(), 5u);
    // Counts through all groups: six entries in "Positions" and one in each of the four others
    // make ten. The rewrite of "ALPHA" adds none.
    EXPECT_EQ(store.GetNumberOfEntries(true), entries.size() + groups.size());
}

TEST_F(RegConfigTest, ValuesSurviveTheFileUnchanged)
{
    struct Case
    {
        wxString name;
        wxString text;
    };
    // Texts with characters that have a meaning in the file: line ends, backslashes, equals signs
    // and brackets, in names as well as values. The backslash case holds a backslash followed by
    // the letter n, which must not come back as a line end, and it ends in a backslash.
    const std::vector<Case> texts = {
        {"empty", ""},
        {"spaces", "  leading and trailing  "},
        {"lines", "one\ntwo\r\nthree\tfour"},
        {"backslash", "C:\\Users\\x\\n\\"},
        {"equals", "a=b==c"},
        {"name = with \\ odd [chars]", "v"},
        {"brackets", "[Main]"},
        {"comment", "; not a comment"},
        {"unicode", wxString::FromUTF8("\xC5\x99\xC3\xAD\xC5\xBE \xE2\x82\xAC")},
    };
    // The two ends of the range of long show that neither the sign nor the last digit is lost on
    // the way.
    const std::vector<std::pair<wxString, long>> numbers = {
        {"zero", 0}, {"negative", -17}, {"min", LONG_MIN}, {"max", LONG_MAX}};
    {
        RegConfig store(FileName());
        for (const Case& c : texts)
            ASSERT_TRUE(store.Write("/Values/" + c.name, c.text)) << c.name;
        for (const auto& [name, number] : numbers)
            ASSERT_TRUE(store.Write("/Numbers/" + name, number)) << name;
        ASSERT_TRUE(store.Write("/Numbers/flag", true));
        // A group name may hold a bracket and a line end too, though it is written inside a
        // bracketed line.
        ASSERT_TRUE(store.Write("/Group [x]\n/sub", "deep"));
        ASSERT_TRUE(store.Flush());
    }
    RegConfig store(FileName());
    // wxConfig can replace environment variables in texts as it reads them; with that off, the
    // texts compare as they were stored.
    store.SetExpandEnvVars(false);
    // Shows that whatever the store writes for these odd names and values, its own loader accepts.
    EXPECT_EQ(store.GetMalformedLineCount(), 0u);
    for (const Case& c : texts)
    {
        // Starts as something else, so that the empty text cannot pass by the value being left
        // alone.
        wxString value = "unset";
        EXPECT_TRUE(store.Read("/Values/" + c.name, &value)) << c.name;
        EXPECT_EQ(value, c.text) << c.name;
        // The kind of an entry is kept as well as its value: even a text such as "[Main]" is still
        // text after the reload.
        EXPECT_EQ(store.GetEntryType("/Values/" + c.name), wxConfigBase::Type_String) << c.name;
    }
    for (const auto& [name, number] : numbers)
    {
        long value = 12345;
        EXPECT_TRUE(store.Read("/Numbers/" + name, &value)) << name;
        EXPECT_EQ(value, number) << name;
        EXPECT_EQ(store.GetEntryType("/Numbers/" + name), wxConfigBase::Type_Integer) << name;
    }
    bool flag = false;
    EXPECT_TRUE(store.Read("/Numbers/flag", &flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(store.Read("/Group [x]\n/sub", wxString()), "deep");
}

TEST_F(RegConfigTest, NumbersStoredAsTextReadAsNumbersOnlyWhenWhollyNumeric)
{
    RegConfig store(FileName());
    store.Write("/T/plain", "42");
    // Spaces around the digits are allowed, while "12abc" below is refused as a whole and not read
    // as 12.
    store.Write("/T/padded", " -7 ");
    store.Write("/T/word", "12abc");
    store.Write("/T/number", 5L);

    const std::vector<std::pair<const char*, long>> readable = {{"/T/plain", 42},
                                                                {"/T/padded", -7}};
    for (const auto& [key, expected] : readable)
    {
        long value = 0;
        EXPECT_TRUE(store.Read(key, &value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    // A failed read must leave the caller's variable alone, so the 99 has to outlast both calls.
    long untouched = 99;
    EXPECT_FALSE(store.Read("/T/word", &untouched));
    EXPECT_FALSE(store.Read("/T/missing", &untouched));
    EXPECT_EQ(untouched, 99);
    // The other direction has no such limit: a stored number can be read as text.
    EXPECT_EQ(store.Read("/T/number", wxString()), "5");
}

TEST_F(RegConfigTest, KeysResolveAgainstTheCurrentGroup)
{
    RegConfig store(FileName());
    store.Write("/A/B/C/leaf", "1");
    store.Write("/A/top", "2");
    store.Write("/rootEntry", "3");

    struct Case
    {
        const char* path;
        const char* key;
        const char* expectedPath;
        // Null marks a row whose key is itself a group path: it is given to SetPath, and the
        // resulting path is checked.
        const char* expected;
    };
    // In the second row "../../top" goes up from C to B and on to A, and finds the entry "top"
    // there with the value "2". The path expected is still "/A/B/C", since a read must not move
    // the current group.
    const Case cases[] = {
        {"/A/B", "C/leaf", "/A/B", "1"},
        {"/A/B/C", "../../top", "/A/B/C", "2"},
        {"/A/B/C", "/rootEntry", "/A/B/C", "3"},
        {"A", "B/./C/leaf", "/A", "1"},
        {"/A/B", "..", "/A", nullptr}, // changes the group
        {"/", "../../A/top", "", "2"}, // ".." above the root stays at the root
        {"", "rootEntry", "", "3"},
    };
    for (const Case& c : cases)
    {
        // Back to the root first, because the paths "A" and "" are relative and would otherwise
        // depend on the row before.
        store.SetPath("/");
        store.SetPath(c.path);
        if (!c.expected)
        {
            store.SetPath(c.key);
            EXPECT_EQ(store.GetPath(), c.expectedPath) << c.path << " + " << c.key;
            continue;
        }
        // The root reports its path as an empty text and not as "/", as the rows for "/" and ""
        // expect.
        EXPECT_EQ(store.GetPath(), c.expectedPath) << c.path;
        EXPECT_EQ(store.Read(c.key, wxString("missing")), c.expected) << c.path << " + " << c.key;
    }
    store.SetPath("/A");
    store.Write("B/new", "4");
    EXPECT_EQ(store.Read("/A/B/new", wxString()), "4");
    // A key ending in a slash names a group and no entry, so there is nothing to write to.
    EXPECT_FALSE(store.Write("/A/", "no name"));
    // An empty name is not taken for the current group or the root; the root has to be asked for
    // as "/".
    EXPECT_FALSE(store.HasGroup(""));
    EXPECT_TRUE(store.HasGroup("/"));
}

TEST_F(RegConfigTest, DeletingEntriesAndGroups)
{
    RegConfig store(FileName());
    store.Write("/Query/one", 1L);
    store.Write("/Query/two", 2L);
    store.Write("/Keep/only", 1L);
    store.Write("/Parent/Child/x", 1L);
    store.Write("/Parent/y", 1L);

    // With true as the second argument, a group left empty by the deletion is deleted too.
    EXPECT_TRUE(store.DeleteEntry("/Query/one", true));
    EXPECT_TRUE(store.HasGroup("/Query")) << "a group with entries left stays";
    EXPECT_TRUE(store.DeleteEntry("/query/TWO", true));
    EXPECT_FALSE(store.HasGroup("/Query")) << "the emptied group goes with its last entry";

    EXPECT_TRUE(store.DeleteEntry("/Keep/only", false));
    EXPECT_TRUE(store.HasGroup("/Keep")) << "kept when asked to";
    // Counts only the current group, which is the root here. The entries left are in groups below
    // it, so the count is 0.
    EXPECT_EQ(store.GetNumberOfEntries(), 0u);

    // "y" is the only entry directly in "Parent", but "Child" is still below it, so the group must
    // stay despite the true.
    EXPECT_TRUE(store.DeleteEntry("/Parent/y", true));
    EXPECT_TRUE(store.HasGroup("/Parent")) << "a group with subgroups is not empty";

    EXPECT_FALSE(store.DeleteEntry("/Parent/missing", true));
    EXPECT_FALSE(store.DeleteGroup("/Missing"));
    EXPECT_TRUE(store.DeleteGroup("/PARENT"));
    EXPECT_FALSE(store.HasEntry("/Parent/Child/x"));

    // Deletions reach the file and survive a reload.
    ASSERT_TRUE(store.Flush());
    // Opened while the first store is still alive, so the deletions must have come from Flush and
    // not from its destructor.
    RegConfig reloaded(FileName());
    EXPECT_FALSE(reloaded.HasGroup("/Query"));
    EXPECT_FALSE(reloaded.HasGroup("/Parent"));
    EXPECT_TRUE(reloaded.HasGroup("/Keep"));
}

TEST_F(RegConfigTest, RenamingKeepsThePlaceAndRefusesClashes)
{
    RegConfig store(FileName());
    store.SetPath("/G");
    store.Write("a", "1");
    store.Write("b", "2");
    store.Write("c", "3");
    EXPECT_TRUE(store.RenameEntry("b", "B2"));
    // "C" is taken by the entry "c", as names match without regard to case.
    EXPECT_FALSE(store.RenameEntry("a", "C")) << "another entry's name";
    EXPECT_FALSE(store.RenameEntry("missing", "x"));
    EXPECT_EQ(EntryNames(store), (std::vector<wxString>{"a", "B2", "c"}));
    // The new name matches the entry's own old one, which must not count as a clash.
    EXPECT_TRUE(store.RenameEntry("a", "A")) << "a change of case only";
    EXPECT_EQ(EntryNames(store).front(), "A");
}

TEST_F(RegConfigTest, FlushKeepsWhatAnotherWriterSavedMeanwhile)
{
    RegConfig first(FileName());
    // Opened before the first store writes, so it knows nothing of those entries. Its flush has to
    // bring its own changes into the file as it then stands; writing out its tree alone would lose
    // "fromFirst".
    RegConfig second(FileName());
    first.Write("/Main/fromFirst", "1");
    first.Write("/Main/shared", "first");
    ASSERT_TRUE(first.Flush());

    second.Write("/Main/fromSecond", "2");
    second.Write("/Main/shared", "second");
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(second.Read("/Main/fromFirst", wxString()), "1")
        << "after its flush a store sees the file as it is now";

    RegConfig reader(FileName());
    EXPECT_EQ(reader.Read("/Main/fromFirst", wxString()), "1");
    EXPECT_EQ(reader.Read("/Main/fromSecond", wxString()), "2");
    EXPECT_EQ(reader.Read("/Main/shared", wxString()), "second") << "the later write wins";
}

TEST_F(RegConfigTest, ReadingNeverWritesAndWritingReplacesTheFileWhole)
{
    {
        RegConfig store(FileName());
        // The default is returned but not stored, so this store has nothing to save when it ends.
        EXPECT_TRUE(store.Read("/Main/missing", wxString("d")) == "d");
    }
    EXPECT_FALSE(fs::exists(FileName().ToStdString())) << "nothing written, no file made";

    {
        RegConfig store(FileName());
        // There is no Flush here: the destructor has to save the change.
        store.Write("/Main/a", "1");
    } // unflushed changes are kept, as the registry keeps them
    const std::string path = FileName().ToStdString();
    ASSERT_TRUE(fs::exists(path));
    struct stat before = {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 0777, 0600u) << "settings are the user's own";
    {
        RegConfig store(FileName());
        EXPECT_EQ(store.Read("/Main/a", wxString()), "1");
        EXPECT_TRUE(store.Flush());
    }
    struct stat after = {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A save puts a new file in place and so changes the inode number. The same number after a
    // flush without changes shows that nothing was written.
    EXPECT_EQ(before.st_ino, after.st_ino) << "a store that only read left the file alone";

    {
        RegConfig store(FileName());
        store.Write("/Main/b", "2");
        ASSERT_TRUE(store.Flush());
    }
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(before.st_ino, after.st_ino) << "the new file is renamed into place";
    for (const auto& item : fs::directory_iterator(m_folder.Path()))
        EXPECT_EQ(item.path().filename(), "store.settings") << "no temporary file is left";
}

TEST_F(RegConfigTest, MalformedFileLoadsWhatItCanAndIsKeptAside)
{
    // The "s" after the last literal makes this a std::string with its full length; as a plain C
    // string it would end at the zero byte in the binary line. The last line has no line end and
    // must still be read.
    const std::string damaged = "s Before=root value\n"
                                "[Main]\n"
                                "s Good=yes\r\n"
                                "garbage line\n"
                                "n Count=notanumber\n"
                                "s Broken=escape at end\\\n"
                                "s NoEquals\n"
                                "\xFF\xFE\x00\x01 binary\n"
                                "[\n"
                                "[Main/Sub\n"
                                "n Count=7\n"
                                "[Other]\n"
                                "s =no name\n"
                                "s Last=ok"s;
    WriteConfigBytes(m_folder / "store.settings", damaged);
    {
        RegConfig store(FileName());
        EXPECT_TRUE(store.IsOk());
        // The eight are the garbage line, the number that is none, the escape cut off at the end,
        // the line without an equals sign, the binary line, the two unclosed headers and the entry
        // without a name.
        EXPECT_EQ(store.GetMalformedLineCount(), 8u);
        EXPECT_EQ(store.Read("/Before", wxString()), "root value");
        // The line ends in "\r\n", and the carriage return must not become part of the value.
        EXPECT_EQ(store.Read("/Main/Good", wxString()), "yes");
        // The header "[Main/Sub" is not closed and so does not change the group: the "Count=7"
        // after it still belongs to "Main", where the earlier "notanumber" line had left no value.
        EXPECT_EQ(store.Read("/Main/Count", 0L), 7L);
        EXPECT_EQ(store.Read("/Other/Last", wxString()), "ok");
        EXPECT_FALSE(store.HasEntry("/Main/Broken"));

        store.Write("/Main/New", "1");
        ASSERT_TRUE(store.Flush());
    }
    // The copy holds the bytes as they were before the flush, including the lines that could be
    // read.
    EXPECT_EQ(ReadConfigBytes(m_folder / "store.settings.damaged"), damaged)
        << "the lines that could not be read are not lost";
    RegConfig reloaded(FileName());
    // The rewritten file holds only what was understood and what was added, so it loads without
    // damage.
    EXPECT_EQ(reloaded.GetMalformedLineCount(), 0u);
    EXPECT_EQ(reloaded.Read("/Main/Good", wxString()), "yes");
    EXPECT_EQ(reloaded.Read("/Main/New", wxString()), "1");
}

std::string DeepGroupHeader(size_t depth)
{
    // A depth of 3 gives "[d/d/d]" and a line end.
    std::string header = "[";
    for (size_t level = 0; level < depth; ++level)
        header += level == 0 ? "d" : "/d";
    return header + "]\n";
}

wxString DeepKey(size_t depth)
{
    // The depth counts groups and not the entry: 2 gives "/d/d/Entry".
    wxString key;
    for (size_t level = 0; level < depth; ++level)
        key += "/d";
    return key + "/Entry";
}

// Group paths too deep for any real use are damage: their lines are set aside
// with the damaged copy and never reach the tree, whose writing and freeing
// follow its depth.
TEST_F(RegConfigTest, GroupPathsDeeperThanTheLimitAreDamage)
{
    const std::string damaged = "s Top=1\n"s + DeepGroupHeader(20000) +
                                "s Deep=lost\n"
                                "n DeepToo=2\n"
                                "[Main]\n"
                                "s Good=yes\n";
    WriteConfigBytes(m_folder / "store.settings", damaged);
    {
        RegConfig store(FileName());
        EXPECT_TRUE(store.IsOk());
        // The "[Main]" header ends the damage, so "Good" is read as usual.
        EXPECT_EQ(store.GetMalformedLineCount(), 3u) << "the header and the two entries below it";
        EXPECT_EQ(store.Read("/Top", wxString()), "1");
        EXPECT_EQ(store.Read("/Main/Good", wxString()), "yes");
        EXPECT_FALSE(store.HasGroup("/d"));
        // Entries under a refused header must not slip into the group that was current before it,
        // here the root. An unclosed header, as in the test above, leaves the earlier group in
        // force instead.
        EXPECT_FALSE(store.HasEntry("/Deep"));
        EXPECT_FALSE(store.HasEntry("/Main/Deep"));
        EXPECT_FALSE(store.Write(DeepKey(20000), "refused"));
        // One level over the limit is refused and the limit itself is accepted, which fixes the
        // exact border for Write.
        EXPECT_FALSE(store.Write(DeepKey(RegConfig::MaxGroupDepth + 1), "refused"));
        ASSERT_TRUE(store.Write(DeepKey(RegConfig::MaxGroupDepth), "deepest"));
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(ReadConfigBytes(m_folder / "store.settings.damaged"), damaged);
    RegConfig reloaded(FileName());
    EXPECT_EQ(reloaded.GetMalformedLineCount(), 0u);
    // The loader must allow the same depth as Write, or a store could save a key that it would
    // count as damage on the next load.
    EXPECT_EQ(reloaded.Read(DeepKey(RegConfig::MaxGroupDepth), wxString()), "deepest");
    EXPECT_EQ(reloaded.Read("/Main/Good", wxString()), "yes");
    EXPECT_FALSE(reloaded.HasEntry("/Deep"));
}

// A group with very many names loads and saves in time proportional to its
// size, names still matching without regard to case.
TEST_F(RegConfigTest, BigGroupsLoadAndMatchNamesWithoutCase)
{
    const int count = 50000;
    std::string text = "[Big]\n";
    for (int i = 0; i < count; ++i)
        text += "n Name" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "[Many]\n";
    // Gives 5000 subgroups with one entry each, so looking up groups is tried at size as well as
    // looking up entries.
    for (int i = 0; i < count / 10; ++i)
        text += "[Many/Sub" + std::to_string(i) + "]\ns v=" + std::to_string(i) + "\n";
    // Names that differ in case only are one name: the later value wins.
    text += "[BIG]\nn NAME7=-7\n";
    WriteConfigBytes(m_folder / "store.settings", text);
    {
        RegConfig store(FileName());
        EXPECT_EQ(store.GetMalformedLineCount(), 0u);
        store.SetPath("/big");
        // "NAME7" at the end of the file gives "Name7" a new value and adds no entry, so the count
        // stays 50000.
        EXPECT_EQ(store.GetNumberOfEntries(), static_cast<size_t>(count));
        EXPECT_EQ(store.Read("name0", 0L), 0L);
        EXPECT_EQ(store.Read("NAME49999", 0L), 49999L);
        EXPECT_EQ(store.Read("Name7", 0L), -7L);
        // The names run from 0 to 49999, so this is the first one past the end.
        EXPECT_FALSE(store.HasEntry("Name50000"));
        store.SetPath("/MANY");
        EXPECT_EQ(store.GetNumberOfGroups(), static_cast<size_t>(count / 10));
        // The last subgroup made, asked for with both the group and the entry in another case.
        EXPECT_EQ(store.Read("sub4999/V", wxString()), "4999");

        // Deleting and renaming in the middle keeps every other name found.
        store.SetPath("/Big");
        // Entries behind the deleted one move up by one place, so the lookups after it show
        // whether names still lead to the right entries.
        ASSERT_TRUE(store.DeleteEntry("NAME100"));
        ASSERT_TRUE(store.RenameEntry("name101", "Renamed"));
        EXPECT_FALSE(store.RenameEntry("Renamed", "NAME102")) << "clashes with an existing name";
        ASSERT_TRUE(store.Write("name102", 1020L));
        ASSERT_TRUE(store.Flush());
    }
    RegConfig store(FileName());
    store.SetPath("/Big");
    // One entry was deleted; the rename and the new value for "Name102" leave the count as it is.
    EXPECT_EQ(store.GetNumberOfEntries(), static_cast<size_t>(count - 1));
    EXPECT_FALSE(store.HasEntry("Name100"));
    EXPECT_FALSE(store.HasEntry("Name101"));
    EXPECT_EQ(store.Read("RENAMED", 0L), 101L);
    EXPECT_EQ(store.Read("Name102", 0L), 1020L);
    EXPECT_EQ(store.Read("Name103", 0L), 103L);
    EXPECT_EQ(store.Read("Name49999", 0L), 49999L);
    const std::vector<wxString> names = EntryNames(store);
    ASSERT_EQ(names.size(), static_cast<size_t>(count - 1));
    // Places up to 99 are untouched. With "Name100" gone, the former "Name101" moves from place
    // 101 to 100 under its new name, and "Name102" follows at 101.
    EXPECT_EQ(names[99], "Name99");
    EXPECT_EQ(names[100], "Renamed") << "a renamed entry keeps its place";
    EXPECT_EQ(names[101], "Name102");
}

TEST_F(RegConfigTest, UnreadableFileIsNeverReplaced)
{
    // A folder where the file should be cannot be read as one.
    fs::create_directory(m_folder / "store.settings");
    // A file in the folder lets the last check see that its contents were left alone.
    WriteConfigBytes(m_folder / "store.settings" / "inside", "precious");
    RegConfig store(FileName());
    EXPECT_FALSE(store.IsOk());
    // Refused at once and not only on Flush, and the value does not stay in memory either, as
    // HasEntry shows below.
    EXPECT_FALSE(store.Write("/Main/a", "1"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.HasEntry("/Main/a"));
    EXPECT_EQ(ReadConfigBytes(m_folder / "store.settings" / "inside"), "precious");
}

TEST_F(RegConfigTest, FileNameFollowsTheUserConfigFolder)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied now, because setenv may make the pointer from getenv useless. Afterwards oldXdg is
    // only compared with null, to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    const std::string home = (m_folder / "home").string();
    const std::string xdg = (m_folder / "xdg").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    EXPECT_EQ(GetRegistryFileName("App", "Vendor"), wxString(xdg + "/Vendor/App.settings"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative path is passed over, and the result is the same as with the variable not set:
    // ".config" under HOME.
    EXPECT_EQ(GetRegistryFileName("App", "Vendor"),
              wxString(home + "/.config/Vendor/App.settings"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetRegistryFileName("App", "Vendor"),
              wxString(home + "/.config/Vendor/App.settings"));

    // The vendor folder is made on the first write.
    ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    {
        // Neither "xdg" nor "Vendor" exists yet, so saving has to make both. The store saves as it
        // is destroyed at the end of the block, before the file is looked for.
        wxRegConfig store("App", "Vendor");
        store.Write("/Path/Program Path", "/opt/app/");
    }
    EXPECT_TRUE(fs::exists(xdg + "/Vendor/App.settings"));

    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
} // namespace
