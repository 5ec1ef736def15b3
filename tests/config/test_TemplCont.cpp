/*
 * Checks the template list from a single stored value up to the whole /Templates group. The value
 * tests parse and format an entry in memory and fix the rules for quoting, defaults, summaries and
 * name encoding. The store tests then write and read whole lists through new handles, where the
 * number in front of each key decides the order. They also check when a write must leave the store
 * file untouched, and that the backup list handles names and paths by the same rules.
 */
#include "test_StoredSettings.h"

#include "TemplCont.h"
#include "TemplateRestore.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{

using namespace stored_settings;
::testing::Environment* const TemplContEnvironment = ::testing::AddGlobalTestEnvironment(new WxLibrary);

// Tests that write raw entries bypass the template methods, so this must name the same group that
// those methods read and write.
const wxString Group = "/Templates";

// The cases fill this by position. Here `columns` follows `rows`, while in the stored text the
// columns are the last field, after the tile id.
struct Expected
{
    wxString name;
    wxString path;
    int32_t state;
    int32_t layoutFlags;
    int32_t rows;
    int32_t columns;
    bool autoPositions;
    bool oneSided;
    int64_t fileTime;
    int64_t fileSize;
    int32_t tileId;
};

// The checks do not stop at the first mismatch, so one run shows all the fields that differ.
// `order` is not compared, as it comes from the caller and not from the value.
void ExpectEntry(const TemplCont& got, const Expected& want, const std::string& label)
{
    EXPECT_EQ(got.name, want.name) << label;
    EXPECT_EQ(got.path, want.path) << label;
    EXPECT_EQ(got.state, want.state) << label;
    EXPECT_EQ(got.layoutFlags, want.layoutFlags) << label;
    EXPECT_EQ(got.rows, want.rows) << label;
    EXPECT_EQ(got.columns, want.columns) << label;
    EXPECT_EQ(got.autoPositions, want.autoPositions) << label;
    EXPECT_EQ(got.oneSided, want.oneSided) << label;
    EXPECT_EQ(got.fileTime, want.fileTime) << label;
    EXPECT_EQ(got.fileSize, want.fileSize) << label;
    EXPECT_EQ(got.tileId, want.tileId) << label;
}

TEST(TemplContValue, ReadsFieldByFieldAndKeepsDefaultsForWhatDoesNotRead)
{
    // The stored fields are path, state, flags, rows, automatic, one-sided, time, size, tile id
    // and columns. In the first case, 385 is the flags, 8 the rows, 8465 the tile id and the final
    // 1 the columns.
    struct Case
    {
        const char* value;
        Expected want;
    };
    // Defaults: state 0, flags 1, rows 1, columns 1, not automatic,
    // one-sided, time and size 0, no tile.
    const Case cases[] = {
        {"\"/t/a.vlx\";1;385;8;0;1;0;0;8465;1;",
         {"n", "/t/a.vlx", 1, 385, 8, 1, false, true, 0, 0, 8465}},
        // Eight fields only: no tile id, one column.
        {"\"/t/b.vlx\";2;3;4;1;0;-5;1234567890123;",
         {"n", "/t/b.vlx", 2, 3, 4, 1, true, false, -5, 1234567890123, -1}},
        // Letters in the rows field: rows stays 1, later fields still read.
        {"\"/t/c.vlx\";1;1;abc;1;1;7;9;8470;3;",
         {"n", "/t/c.vlx", 1, 1, 1, 3, true, true, 7, 9, 8470}},
        // No opening quote: nothing is read.
        {"/t/d.vlx\";1;1;2;1;0;7;9;8470;3;", {"n", "", 0, 1, 1, 1, false, true, 0, 0, -1}},
        {"", {"n", "", 0, 1, 1, 1, false, true, 0, 0, -1}},
        // A doubled quote inside the path is one quote.
        {"\"/t/say \"\"hi\"\".vlx\";1;1;2;0;1;0;0;8466;2;",
         {"n", "/t/say \"hi\".vlx", 1, 1, 2, 2, false, true, 0, 0, 8466}},
        // Flags other than 1 are false; a number too wide for its field is
        // not taken; "+3" and " 3" are not whole numbers.
        {"\"/t/e.vlx\";1;99999999999;+3;2;2; 3;0;8467;",
         {"n", "/t/e.vlx", 1, 1, 1, 1, false, false, 0, 0, 8467}},
    };
    // The stored text doubles as the label, so a failure names the case it belongs to.
    for (const Case& c : cases)
        ExpectEntry(TemplCont("n", c.value, 0), c.want, c.value);
}

TEST(TemplContValue, FormatsTheStoredFieldsAndReadsThemBack)
{
    TemplCont entry("A", wxString(), 0);
    entry.path = "/t/a.vlx";
    entry.state = 5; // one imposition, file missing: the missing bit is never stored
    // 0x181 is 256 + 128 + 1, which appears as 385 in the decimal text below.
    entry.layoutFlags = 0x181;
    entry.rows = 8;
    entry.oneSided = true;
    entry.tileId = 8465;
    EXPECT_EQ(entry.FormatValue(), "\"/t/a.vlx\";1;385;8;0;1;0;0;8465;1;");

    // The semicolon is also the field separator and the quote ends the path, so this path survives
    // only if it is quoted and its inner quotes are doubled.
    entry.path = "/t/it's \"x\";y.vlx";
    // A negative time too large for 32 bits shows that the sign and the full width are kept.
    entry.fileTime = -1700000000000;
    entry.fileSize = 4096;
    entry.autoPositions = true;
    entry.columns = 4;
    const TemplCont back("A", entry.FormatValue(), 3);
    // The expected state is 1 although `entry.state` is still 5, because formatting leaves out the
    // missing bit.
    ExpectEntry(back, {"A", entry.path, 1, 0x181, 8, 4, true, true, -1700000000000, 4096, 8465},
                "round trip");
    EXPECT_EQ(back.order, 3);
}

TEST(TemplContSummary, ComparesSummariesButNotPlaces)
{
    // Parsed, this gives state 1, flags 1, rows 2, one-sided, time 10, size 20, tile id 8465 and 3
    // columns. The changes below each pick a value different from these.
    TemplCont a("a", "\"/t/a.vlx\";1;1;2;0;1;10;20;8465;3;", 0);
    TemplCont b = a;
    // Path, name, tile id and order say where an entry belongs and not what the template contains,
    // so changing all four must not matter.
    b.path = "/t/other.vlx";
    b.name = "other";
    b.tileId = 8470;
    b.order = 5;
    EXPECT_TRUE(a.SameSummary(b));

    struct Change
    {
        const char* what;
        void (*apply)(TemplCont&);
    };
    const Change changes[] = {
        {"rows", [](TemplCont& e) { e.rows = 3; }},
        {"columns", [](TemplCont& e) { e.columns = 1; }},
        {"auto", [](TemplCont& e) { e.autoPositions = true; }},
        {"flags", [](TemplCont& e) { e.layoutFlags = 2; }},
        {"sides", [](TemplCont& e) { e.oneSided = false; }},
        {"time", [](TemplCont& e) { e.fileTime = 11; }},
        {"size", [](TemplCont& e) { e.fileSize = 21; }},
        {"state", [](TemplCont& e) { e.state = 2; }},
    };
    for (const Change& c : changes)
    {
        // A new copy for each change means that one field alone has to make the summaries differ.
        TemplCont changed = a;
        c.apply(changed);
        EXPECT_FALSE(a.SameSummary(changed)) << c.what;
    }

    // Two missing files agree whatever else differs; unsummarised entries
    // never agree.
    TemplCont missingA = a;
    TemplCont missingB = a;
    // The missing bit is added to a summarised state. With it set on both sides, the different
    // size and rows below are ignored.
    missingA.state = 1 | TemplMissing;
    missingB.state = 1 | TemplMissing;
    missingB.fileSize = 999;
    missingB.rows = 7;
    EXPECT_TRUE(missingA.SameSummary(missingB));
    // An empty value leaves the state at 0, so this entry does not even agree with its own copy.
    TemplCont fresh("f", wxString(), 0);
    EXPECT_FALSE(fresh.SameSummary(TemplCont(fresh)));
}

TEST(TemplContName, EncodesOnlyTheCharactersTheStoreWouldSplit)
{
    // The percent sign has to be encoded along with the slash, otherwise a name that really
    // contains "%2F" would come back with a slash. The semicolon may stay, since only the first
    // one in a key separates number and name.
    const std::pair<const char*, const char*> cases[] = {
        {"Plain name", "Plain name"},
        {"a/b", "a%2Fb"},
        {"50% off/x", "50%25 off%2Fx"},
        {"semi;colon", "semi;colon"},
    };
    for (const auto& [name, stored] : cases)
    {
        EXPECT_EQ(EncodeTemplateName(name), stored) << name;
        EXPECT_EQ(DecodeTemplateName(stored), name) << name;
    }
    // Names stored before the encoding read as they stand.
    EXPECT_EQ(DecodeTemplateName("100%"), "100%");
    // "%x" is not followed by two hex digits, so it is ordinary text and not an escape.
    EXPECT_EQ(DecodeTemplateName("5%x"), "5%x");
}

class TemplateStore : public SettingsTest
{
protected:
    static TemplContArray Read()
    {
        TemplContArray entries;
        auto config = Open();
        config->ReadTemplates(entries);
        return entries;
    }

    static void Write(const TemplContArray& entries)
    {
        auto config = Open();
        UConfig::WriteTemplates(*config, entries);
    }

    static TemplCont Entry(int order, const wxString& name, const wxString& path, int tileId)
    {
        // The value supplies a summarised entry with state 1, two rows and one column. Path and
        // tile id are then set directly, so callers need not quote the path themselves.
        TemplCont entry(name, "\"\";1;1;2;0;1;0;0;0;1;", order);
        entry.path = path;
        entry.tileId = tileId;
        return entry;
    }

    std::string StoreFile() const
    {
        return GetRegistryFileName(ConfigAppName, ConfigVendorName).ToStdString();
    }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static struct timespec Mtime(const std::string& path)
    {
        struct stat st = {};
        ::stat(path.c_str(), &st);
        return st.st_mtim;
    }

    // Pushes the store file's time into the past, so that a rewrite within
    // the same clock tick still shows.
    static void Age(const std::string& path)
    {
        // Both the access and the modification time are set, as utimensat takes them as a pair;
        // the tests compare only the second.
        struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    static std::vector<wxString> Names(const TemplContArray& entries)
    {
        std::vector<wxString> names;
        for (size_t i = 0; i < entries.GetCount(); ++i)
            names.push_back(entries[i].name);
        return names;
    }
};

TEST_F(TemplateStore, ReadsGroupsInOrderNumbersWhateverTheirStoredOrder)
{
    // The tile id and columns are left out, which a value may do; these cases compare names only.
    const wxString v = "\"/t/x.vlx\";1;1;2;0;1;0;0;";
    struct Case
    {
        const char* label;
        std::vector<std::pair<wxString, wxString>> stored;
        std::vector<wxString> names;
    };
    // Reading looks for 0, then 1, and so on, and ends when a number is absent or a key without a
    // number is met first. In "numbers before a key without one", 0 and 1 are found ahead of
    // "x;C", but the search for 2 meets that key before "2;D", so the result is A and B.
    const Case cases[] = {
        {"reversed", {{"2;C", v}, {"1;B", v}, {"0;A", v}}, {"A", "B", "C"}},
        {"gap", {{"0;A", v}, {"2;C", v}}, {"A"}},
        {"no number met while looking for 1", {{"0;A", v}, {"x;B", v}, {"1;C", v}}, {"A"}},
        {"name with ;", {{"0;a;b", v}}, {"a;b"}},
        {"name with / and %", {{"0;a%2Fb%25", v}}, {"a/b%"}},
        {"no number first", {{"B", v}, {"0;A", v}}, {}},
        {"numbers before a key without one", {{"1;B", v}, {"0;A", v}, {"x;C", v}, {"2;D", v}}, {"A", "B"}},
        {"the first of two keys with one number", {{"0;A", v}, {"0;Z", v}, {"1;B", v}}, {"A", "B"}},
    };
    for (const Case& c : cases)
    {
        // WriteGroup empties the group first, so no entry from the previous case remains.
        WriteGroup(Group, c.stored);
        EXPECT_EQ(Names(Read()), c.names) << c.label;
    }
}

TEST_F(TemplateStore, WritesOnlyWhenTheGroupDiffers)
{
    TemplContArray entries;
    entries.Add(Entry(0, "One/two", "/t/1.vlx", 8465));
    entries.Add(Entry(1, "Two;x", "/t/\"2\".vlx", 8466));
    Write(entries);
    EXPECT_EQ(ReadGroup(Group),
              (std::vector<std::pair<wxString, wxString>>{
                  {"0;One%2Ftwo", "\"/t/1.vlx\";1;1;2;0;1;0;0;8465;1;"},
                  {"1;Two;x", "\"/t/\"\"2\"\".vlx\";1;1;2;0;1;0;0;8466;1;"}}));
    const TemplContArray back = Read();
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back[0].name, "One/two");
    EXPECT_EQ(back[1].path, "/t/\"2\".vlx");

    const std::string file = StoreFile();
    // The time has to be moved back before it is recorded, so that any rewrite by the next call
    // gives a clearly different one.
    Age(file);
    const std::string bytes = Bytes(file);
    const struct timespec before = Mtime(file);
    Write(entries);
    // Equal bytes alone would also result from rewriting the same content; the unchanged time
    // shows that the file was not written at all.
    EXPECT_EQ(Bytes(file), bytes);
    EXPECT_EQ(Mtime(file).tv_sec, before.tv_sec);
    EXPECT_EQ(Mtime(file).tv_nsec, before.tv_nsec);

    // A changed order rewrites the group.
    TemplContArray swapped;
    swapped.Add(Entry(0, "Two;x", "/t/\"2\".vlx", 8466));
    swapped.Add(Entry(1, "One/two", "/t/1.vlx", 8465));
    Write(swapped);
    EXPECT_EQ(Names(Read()), (std::vector<wxString>{"Two;x", "One/two"}));

    // A key added by hand rewrites the whole group.
    {
        auto config = Open();
        config->SetPath(Group);
        // Reading would never reach number 7, as 2 is absent, so the write must compare the stored
        // keys themselves and not just the list that reads back.
        config->WriteString("7;Extra", "\"/t/e.vlx\";1;1;1;0;1;0;0;");
    }
    Write(swapped);
    EXPECT_EQ(ReadGroup(Group).size(), 2u);

    // An empty list deletes the group.
    Write(TemplContArray());
    EXPECT_FALSE(Open()->HasGroup(Group));
}

TEST_F(TemplateStore, ReadOnlyStoreIsNeverChanged)
{
    TemplContArray entries;
    entries.Add(Entry(0, "A", "/t/a.vlx", 8465));
    Write(entries);
    const auto stored = ReadGroup(Group);

    // The flag is global, so it must be cleared again before the test ends. No check that could
    // leave the test early stands in between.
    settingsReadOnly = true;
    TemplContArray other;
    other.Add(Entry(0, "B", "/t/b.vlx", 8466));
    Write(other);
    // An empty list normally deletes the group, so this path needs the read-only guard as well.
    Write(TemplContArray());
    settingsReadOnly = false;
    EXPECT_EQ(ReadGroup(Group), stored);
}

TEST_F(TemplateStore, BackupListMovesPathsWithTheSameRules)
{
    TemplContArray entries;
    entries.Add(Entry(0, "a/b", "/old/q\"uote.vlx", 8465));
    Write(entries);
    std::vector<TemplateRef> refs;
    {
        auto config = Open();
        // Reads the same group through the backup code, which must decode the name and unquote the
        // path just as ReadTemplates does.
        ReadTemplateList(*config, refs);
    }
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].name, "a/b");
    EXPECT_EQ(refs[0].GetPath(), "/old/q\"uote.vlx");
    refs[0].SetPath("/new/q\"uote.vlx");
    {
        auto config = Open();
        WriteTemplateList(*config, refs);
    }
    const TemplContArray back = Read();
    ASSERT_EQ(back.GetCount(), 1u);
    EXPECT_EQ(back[0].name, "a/b");
    EXPECT_EQ(back[0].path, "/new/q\"uote.vlx");
    // Only the path was replaced, so the tile id must come through the backup list unchanged.
    EXPECT_EQ(back[0].tileId, 8465);
}

} // namespace
