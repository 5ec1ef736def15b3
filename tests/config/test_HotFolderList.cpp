/*
 * Checks how hot folders and their options pass between the program's structures and a settings
 * store held in memory. Each folder is one entry under /Hotfolder: its key is made from the path,
 * its value is a comma-separated line. Some tests call the line formatter and parser directly,
 * others feed raw lines through WriteList and read them with Load, and others let the program's
 * own writers fill a store and load it again. Keys are relative, so the store's current path has
 * to be right at the time of each access.
 */
#include "HotFolderLayout.h"
#include "HotFolderList.h"
#include "HotFolderOptions.h"
#include "TempFolder.h"
#include "UConfig.h"
#include "UFConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <wx/sstream.h>

namespace
{
namespace fs = std::filesystem;

// The stream ends with this function, so the store has to take in its text while it is being
// constructed.
std::unique_ptr<UConfig> EmptyStore()
{
    wxStringInputStream text("");
    return std::make_unique<UConfig>(text);
}

// Stores the lines exactly as given, past the formatter, so that a test can also supply shortened
// lines or paths that must be rejected.
void WriteList(UConfig& store, const std::vector<std::pair<wxString, wxString>>& entries)
{
    store.SetPath("/Hotfolder");
    for (const auto& [path, value] : entries)
        store.WriteString(HotFolderKeyFromPath(path), value);
    // The current path is state of the store and outlives this call; back at the root, later code
    // starts from a known place.
    store.SetPath("/");
}

// The options are a copy, so whatever the loader reads into them is lost on return. A test that
// checks loaded options has to call LoadHotFolderList itself.
HotFolderList Load(UConfig& store, HotFolderOptions options = HotFolderOptions())
{
    HotFolderList list;
    LoadHotFolderList(store, options, list);
    return list;
}

// Leaves out the position, which the formatter takes as an argument and not from the fields;
// callers compare it on their own.
void ExpectSameLine(const HotFolderLine& a, const HotFolderLine& b)
{
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.outputAction, b.outputAction);
    EXPECT_EQ(a.inputAction, b.inputAction);
    EXPECT_EQ(a.actionTarget, b.actionTarget);
    EXPECT_EQ(a.createLog, b.createLog);
    EXPECT_EQ(a.logOnImpositionError, b.logOnImpositionError);
    EXPECT_EQ(a.copyLog, b.copyLog);
    EXPECT_EQ(a.xmlControl, b.xmlControl);
    EXPECT_EQ(a.variableData, b.variableData);
    EXPECT_EQ(a.templateTime, b.templateTime);
    EXPECT_EQ(a.preflightErrorsFatal, b.preflightErrorsFatal);
}

// A hot folder on disk with its template file modified at `templateMs`.
wxString MakeFolder(const TempFolder& root, const wxString& name, int64_t templateMs)
{
    const wxString path = root.Path() + "/" + name + "/";
    fs::create_directories((path + "template").utf8_string());
    fs::create_directories(HotFolderLayout::OutputFolder(path, name).utf8_string());
    const wxString templateFile = HotFolderLayout::TemplateFile(path, name);
    // The stream is a temporary and closes at the end of this statement, so no late write can move
    // the file time that is set below.
    std::ofstream(templateFile.utf8_string()) << "job";
    timespec times[2];
    // Splits milliseconds into seconds and nanoseconds: 1500 would give 1 s and 500000000 ns. Both
    // slots, access and modification time, get the same value.
    times[0].tv_sec = times[1].tv_sec = templateMs / 1000;
    times[0].tv_nsec = times[1].tv_nsec = (templateMs % 1000) * 1000000;
    EXPECT_EQ(::utimensat(AT_FDCWD, templateFile.utf8_str(), times, 0), 0);
    return path;
}

TEST(HotFolderLine, WrittenLinesReadBackUnchanged)
{
    HotFolderLine full;
    full.active = true;
    full.outputAction = 3;
    full.inputAction = 0;
    // The comma belongs to the target: the parser must not split inside the quotes, or every later
    // field would shift by one.
    full.actionTarget = "/srv/out, done";
    full.createLog = true;
    full.copyLog = true;
    full.variableData = 1;
    full.templateTime = 1700000000000;
    full.preflightErrorsFatal = true;
    // Takes the opposite of nearly every flag in the first line, so a field that is swapped with
    // its neighbour or stuck at one value shows up.
    HotFolderLine quiet;
    quiet.active = false;
    quiet.outputAction = 4;
    quiet.inputAction = 1;
    quiet.createLog = false;
    quiet.logOnImpositionError = true;
    quiet.xmlControl = true;
    quiet.variableData = 0;
    quiet.templateTime = wxVDateTime::InvalidValue;
    const HotFolderLine defaults;
    for (const HotFolderLine* fields : std::vector<const HotFolderLine*>{&full, &quiet, &defaults})
    {
        // A position other than 0 proves that the number is really carried in the line and is not
        // just the default.
        for (const int position : {0, 7})
        {
            HotFolderLine read;
            ParseHotFolderLine(FormatHotFolderLine(*fields, position), read);
            ExpectSameLine(read, *fields);
            EXPECT_EQ(read.position, position);
        }
    }
    // The format itself, worked out by hand.
    HotFolderLine example = full;
    example.actionTarget = "/srv/out";
    // Field order: active, output action, input action, quoted target, create log, log on
    // imposition error, copy log, XML control, variable data, template time, position, preflight
    // errors fatal. The position is thus the last but one, here 0.
    EXPECT_EQ(FormatHotFolderLine(example, 0), "1,3,0,\"/srv/out\",1,0,1,0,1,1700000000000,0,1");
    // An invalid template time is written as the smallest 64-bit number, and an empty target keeps
    // its quotes so that the field count stays the same.
    EXPECT_EQ(FormatHotFolderLine(quiet, 2), "0,4,1,\"\",0,1,0,1,0,-9223372036854775808,2,0");
    // A target cannot hold a double quote: the writer cuts it where the
    // reader would, so the later fields are not lost.
    HotFolderLine quoted = full;
    quoted.actionTarget = "/srv/\"odd\"";
    HotFolderLine read;
    ParseHotFolderLine(FormatHotFolderLine(quoted, 1), read);
    EXPECT_EQ(read.actionTarget, "/srv/");
    EXPECT_EQ(read.templateTime, full.templateTime);
    EXPECT_TRUE(read.preflightErrorsFatal);
}

TEST(HotFolderLine, ShortAndOddLinesFallBackToDefaults)
{
    struct Case
    {
        const char* line;
        bool active;
        int outputAction;
        wxString target;
        bool createLog;
        int variableData;
    };
    // Only a first field of exactly 1 makes a folder active: "01" and " 1" do not. Numbers are
    // read more loosely, so " 4x" gives 4, while 99999999999 is too large for an int and gives 0.
    // A missing or unreadable variable data field, such as "z", becomes 2, and a missing log flag
    // becomes true.
    const Case cases[] = {
        {"1,2,1", true, 2, "", true, 2},
        {"01,2,1,\"/x\",0", false, 2, "/x", false, 2},
        {" 1,0,0,\"/x\"", false, 0, "/x", true, 2},
        {"1", true, 0, "", true, 2},
        {"1, 4x,0,\"/y\",1,0,0,0,z,5", true, 4, "/y", true, 2},
        {"1,99999999999,0,\"\",0,0,0,0,1", true, 0, "", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Fresh fields for each case, so nothing parsed from the line before can pass for a
        // default.
        HotFolderLine fields;
        ParseHotFolderLine(c.line, fields);
        EXPECT_EQ(fields.active, c.active);
        EXPECT_EQ(fields.outputAction, c.outputAction);
        EXPECT_EQ(fields.actionTarget, c.target);
        EXPECT_EQ(fields.createLog, c.createLog);
        EXPECT_EQ(fields.variableData, c.variableData);
    }
}

TEST(HotFolderListLoad, StoredFieldsTemplateTimeAndRenameSetting)
{
    TempFolder root;
    const int64_t stamp = 1700000000000;
    const wxString same = MakeFolder(root, "Same", stamp);
    // One second newer than the time stored in its line, which is enough for the loader to
    // distrust the stored answer.
    const wxString changed = MakeFolder(root, "Changed", stamp + 1000);
    auto store = EmptyStore();
    // Both lines store 1 for variable data and differ only in position, so the 2 expected for the
    // second folder can only come from its newer template file.
    WriteList(*store, {{same, "1,3,0,\"/srv/out\",1,0,1,0,1,1700000000000,0,1"},
                       {changed, "1,3,0,\"/srv/out\",1,0,1,0,1,1700000000000,1,1"}});

    HotFolderList list = Load(*store);
    ASSERT_EQ(list.GetCount(), 2u);
    const HotFolderData& folder = list[0];
    EXPECT_EQ(folder.path, same);
    EXPECT_EQ(folder.name, "Same");
    EXPECT_TRUE(folder.active);
    EXPECT_EQ(folder.outputAction, 3);
    EXPECT_EQ(folder.inputAction, 0);
    EXPECT_EQ(folder.actionTarget, "/srv/out");
    EXPECT_TRUE(folder.createLog);
    EXPECT_FALSE(folder.logOnImpositionError);
    EXPECT_TRUE(folder.copyLog);
    EXPECT_FALSE(folder.xmlControl);
    EXPECT_EQ(folder.variableData, 1);
    EXPECT_EQ(folder.templateTime.GetValue(), stamp);
    EXPECT_TRUE(folder.preflightErrorsFatal);
    // The template changed since the answer was worked out.
    EXPECT_EQ(list[1].variableData, 2);

    // Without own output names the inputs are always deleted.
    HotFolderOptions noRename;
    noRename.renameOutput = false;
    // Loading also reads options from the store, so the setting is switched off there as well as
    // in the options passed in. The stored input action 0 must then come out as 1.
    store->WriteBool("/Main/HotRenameOutput", false);
    list = Load(*store, noRename);
    EXPECT_EQ(list[0].inputAction, 1);
}

TEST(HotFolderListLoad, StoredPositionsOrderTheListAndEntriesOfNoFolderAreSkipped)
{
    auto store = EmptyStore();
    // Positions 5 and 2 put /hot/b before /hot/a, and /hot/c, which has no position, comes last.
    // The root and the relative path are dropped although their lines are well formed.
    WriteList(*store, {{"/hot/a/", "0,0,0,\"\",1,0,0,0,2,0,5,0"},
                       {"/", "1,0,0,\"\",1,0,0,0,2,0,0,0"},
                       {"relative/x/", "1,0,0,\"\",1,0,0,0,2,0,1,0"},
                       {"/hot/c/", "1"},
                       {"/hot/b", "1,0,0,\"\",1,0,0,0,2,0,2,0"}});
    const HotFolderList list = Load(*store);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0].path, "/hot/b/"); // a separator is appended
    EXPECT_EQ(list[0].name, "b");
    EXPECT_EQ(list[1].path, "/hot/a/");
    EXPECT_FALSE(list[1].active);
    // A bare "1" is an active folder with every later field at its default.
    EXPECT_TRUE(list[2].active);
    EXPECT_TRUE(list[2].createLog);
    EXPECT_EQ(list[2].variableData, 2);
    EXPECT_TRUE(list[2].actionTarget.empty());
}

TEST(HotFolderListWrite, PositionsFollowTheListAndReadBack)
{
    HotFolderList list;
    for (const char* name : {"one", "two", "three"})
    {
        HotFolderData folder;
        folder.path = wxString("/hot/") + name; // no separator: the writer adds one
        folder.name = name;
        folder.active = true;
        folder.outputAction = 2;
        folder.actionTarget = "/usr/bin/lp";
        list.Add(folder);
    }
    HotFolderOptions options;
    options.xmlLog = true;
    options.xmlLogNamedLog = true;
    auto store = EmptyStore();
    WriteList(*store, {{"/old/", "1"}});
    ASSERT_TRUE(WriteHotFolderList(*store, options, list, false, true));

    // Entries are counted in the current group only, so the path has to point at the list first.
    store->SetPath("/Hotfolder");
    EXPECT_EQ(store->GetNumberOfEntries(), 3u); // the old group was replaced
    wxString value;
    ASSERT_TRUE(store->ReadString(HotFolderKeyFromPath("/hot/three/"), &value));
    // The trailing 2 is the index of the third folder, taken from its place in the list. Fields
    // never set on the folder appear with their defaults, such as 1 for the log and 2 for variable
    // data.
    EXPECT_EQ(value, "1,2,0,\"/usr/bin/lp\",1,0,0,0,2,0,2,0");
    store->SetPath("/");
    long xml = 0;
    ASSERT_TRUE(store->ReadLong("/Main/HotOutputXML", &xml));
    // 3 stands for the XML log together with the named log; the log alone would be 1.
    EXPECT_EQ(xml, 3);
    EXPECT_FALSE(store->HasEntry("/Main/HotCreateFolder"));

    const HotFolderList read = Load(*store);
    ASSERT_EQ(read.GetCount(), 3u);
    // In list order, although the store sorts "three" before "two".
    EXPECT_EQ(read[0].path, "/hot/one/");
    EXPECT_EQ(read[1].path, "/hot/two/");
    EXPECT_EQ(read[2].path, "/hot/three/");
    EXPECT_EQ(read[1].actionTarget, "/usr/bin/lp");
}

TEST(HotFolderOptions, OutputXmlValuesInBothDirections)
{
    struct Case
    {
        long stored;
        bool xmlLog;
        bool namedLog;
    };
    // The named-log flag survives a value of 0: it is the earlier choice.
    const Case reads[] = {
        {0, false, true}, {-1, false, true}, {1, true, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : reads)
    {
        SCOPED_TRACE(c.stored);
        auto store = EmptyStore();
        store->WriteLong("/Main/HotOutputXML", c.stored);
        HotFolderOptions options;
        // Set beforehand so that the cases differ: 0 and -1 must leave it alone, while 1 and 2
        // must clear it.
        options.xmlLogNamedLog = true;
        UFConfig reader(store.get());
        ReadHotFolderOptions(reader, options, nullptr);
        EXPECT_EQ(options.xmlLog, c.xmlLog);
        EXPECT_EQ(options.xmlLogNamedLog, c.namedLog);
    }
    // With the XML log off the writer stores 0 even if the named log is set, so that flag is not
    // kept in the store.
    const Case writes[] = {{0, false, true}, {1, true, false}, {3, true, true}};
    for (const Case& c : writes)
    {
        auto store = EmptyStore();
        HotFolderOptions options;
        options.xmlLog = c.xmlLog;
        options.xmlLogNamedLog = c.namedLog;
        WriteHotFolderOptions(*store, options, false, false);
        // No case expects -5, so a value left untouched fails the comparison.
        long value = -5;
        store->ReadLong("/Main/HotOutputXML", &value);
        EXPECT_EQ(value, c.stored);
    }
}

} // namespace

namespace
{
// The live settings give the hot folders their ticket guards and the
// export's time limit; relative trusted folders and absurd limits are no
// settings of ours and are dropped.
TEST(HotFolderGuards, TheListLoadReadsThemAndTheWriterRoundTrips)
{
    auto store = EmptyStore();
    // Folders are separated by "|". The relative one is dropped, and the trailing slash of the
    // last is kept as written.
    store->WriteString("/Main/HotTrustedFolders", "/srv/a| relative |/srv/b/");
    store->WriteBool("/Main/HotAllowTicketActions", true);
    store->WriteLong("/Main/HotExportTimeLimit", 0);
    HotFolderOptions options;
    HotFolderList list;
    LoadHotFolderList(*store, options, list);
    ASSERT_EQ(options.trustedFolders.size(), 2u);
    EXPECT_EQ(options.trustedFolders[0], "/srv/a");
    EXPECT_EQ(options.trustedFolders[1], "/srv/b/");
    EXPECT_TRUE(options.allowTicketActions);
    // The stored 0 is refused as a limit, which leaves 60 minutes.
    EXPECT_EQ(options.exportTimeLimitMinutes, 60);

    options.exportTimeLimitMinutes = 15;
    auto written = EmptyStore();
    // Guards and ordinary options have separate writers, and both fill the same store here.
    ASSERT_TRUE(WriteHotFolderGuards(*written, options));
    ASSERT_TRUE(WriteHotFolderOptions(*written, options, false, false));
    // Starts from new options, so the values compared below must come from the store; 15 also
    // differs from the 60 seen before.
    HotFolderOptions read;
    LoadHotFolderList(*written, read, list);
    EXPECT_EQ(read.trustedFolders, options.trustedFolders);
    EXPECT_TRUE(read.allowTicketActions);
    EXPECT_EQ(read.exportTimeLimitMinutes, 15);
}
} // namespace
