/*
 * Runs the plugin inside an in-process test viewer and checks what the viewer, the engine and the
 * command queue show afterwards. Most cases build a HostTestViewer, adjust what the plugin reads
 * at load, load it through LoadLinkedPlugin, and only then use host::GetEngine(), which is null
 * again after an unload. Commands go into GetEngineQueue() and reach their handler when the viewer
 * runs an idle round; answers come back through the engine reply handler. Both handlers and the
 * memory probe are set through free functions, not through the fixture, so a case that sets them
 * also clears them.
 */
#include "AcroFunc.h"
#include "GuiThread.h"
#include "Handshake.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "IdleProc.h"

#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "EngineReply.h"
#include "HostModifiedList.h"

#include "BusyState.h"
#include "Image.h"
#include "LengthUnit.h"

#include <podofo/podofo.h>


#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <gtest/gtest.h>

#include <thread>

using vlxviewer::LoadResult;

namespace {

// The entry point is passed by address, so the plugin under test is the code linked into this
// program. viewer() is reached statically here, and callers construct their HostTestViewer first.
LoadResult LoadLinkedPlugin()
{
    return HostTestViewer::viewer().LoadEntry(&host::PlugInMain);
}

// Gives the first line without its newline, which is the form in which a comm file holds a thread
// name. A file that cannot be opened gives an empty string, so a thread that ends while
// ThreadCount walks the directory matches no program name and is not counted.
std::string ReadName(const std::string& path)
{
    std::ifstream file(path);
    std::string name;
    std::getline(file, name);
    return name;
}

// The threads of this program: the toolkit's own (GLib's workers, named
// after their pool) come and go as they like and are not counted.
size_t ThreadCount()
{
    // A new Linux thread inherits the name of the thread that creates it, so threads nobody
    // renamed still carry the program's name and are counted.
    const std::string program = ReadName("/proc/self/comm");
    size_t count = 0;
    // If the directory cannot be opened, the count stays 0.
    if (DIR* dir = opendir("/proc/self/task"))
    {
        // The test on the first character skips the entries "." and "..", leaving one entry per
        // thread, named by its number.
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' &&
                ReadName(std::string("/proc/self/task/") + entry->d_name + "/comm") == program)
                ++count;
        closedir(dir);
    }
    return count;
}

// Writes a PDF of blank A4 pages into the folder and returns its full path. PoDoFo throws when it
// cannot write, so a returned path names a file that was written.
wxString WritePdf(const wxString& folder, const wxString& name, int pages)
{
    const wxString path = folder + "/" + name;
    PoDoFo::PdfMemDocument document;
    for (int i = 0; i < pages; ++i)
        document.CreatePage(PoDoFo::PdfPage::CreateStandardPageSize(PoDoFo::ePdfPageSize_A4));
    document.Write(path.utf8_str().data());
    return path;
}

} // namespace

// Each expected menu item is looked up by name in the viewer's full list, and must also be the
// last entry of its own menu.
TEST(HostPlugin, MenuItemsAndTheButtonGoWhereTheyBelong)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    vlxviewer::Viewer& viewer = fixture.viewer();

    struct Expected {
        const char* menu;
        const char* name;
        const char* title;
        bool enabling;
    };
    const Expected expected[] = {
        {"Extensions", "FELK:Vorlex", "&Vorlex Radozur", true},
        {"UsingExtensions", "FELK:VorlexHelp", "Vorlex Radozur", false},
        {"AboutExtensions", "FELK:AboutVorlex", "Vorlex Radozur", false},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        // Without this flag a missing item would go unnoticed, because the checks inside the loop
        // run only on a match.
        bool found = false;
        for (const vlxviewer::MenuItemInfo& item : viewer.MenuItems())
            if (item.name == e.name)
            {
                found = true;
                EXPECT_EQ(item.menu, e.menu);
                EXPECT_EQ(item.title, e.title);
                EXPECT_TRUE(item.hasAction);
                EXPECT_EQ(item.hasEnabling, e.enabling);
                EXPECT_EQ(viewer.MenuItemNames(e.menu).back(), e.name) << "appended at the end";
            }
        EXPECT_TRUE(found);
    }
    // The plugin's button must land after Print and directly before endToolsGroup, with the
    // viewer's own buttons keeping their order.
    EXPECT_EQ(viewer.ToolbarOrder(),
              (std::vector<std::string>{"Open", "Save", "Print", "FELK:Vorlex", "endToolsGroup", "Hand"}));
    const vlxviewer::ToolButtonInfo* button = viewer.FindButton("FELK:Vorlex");
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label, "Vorlex Radozur");
    EXPECT_EQ(button->labelPriority, 300);
    EXPECT_EQ(button->helpText, "Vorlex Radozur");
    EXPECT_TRUE(button->hasAction);
    EXPECT_TRUE(button->hasEnabling);
    EXPECT_EQ(button->iconWidth, 20);
}

// The threshold itself belongs to the small icon: 1.6 still gives 20 pixels and 1.61 gives 40. No
// viewer is needed, since the icon depends only on the scale passed in.
TEST(HostPlugin, TheIconDoublesOnlyAboveScaleOnePointSix)
{
    EXPECT_EQ(host::ToolButtonIcon(1.0).width, 20);
    EXPECT_EQ(host::ToolButtonIcon(1.6).width, 20);
    EXPECT_EQ(host::ToolButtonIcon(1.61).width, 40);
    EXPECT_EQ(host::ToolButtonIcon(1.61).height, 40);
    EXPECT_EQ(host::ToolButtonIcon(2.0).bitsPerPixel, 4);
}

TEST(HostPlugin, AMissingMenuOrAFullToolbarOnlyLeavesThatOut)
{
    HostTestViewer fixture;
    // Both changes must come before the load, as the plugin adds its menu items and button while
    // loading. The load still has to succeed, with the other two menu items in place.
    fixture.viewer().RemoveMenu("UsingExtensions");
    fixture.viewer().SetToolbarRoom(false);
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    EXPECT_EQ(fixture.viewer().MenuItemNames("Extensions"), std::vector<std::string>{"FELK:Vorlex"});
    EXPECT_EQ(fixture.viewer().MenuItemNames("AboutExtensions"), std::vector<std::string>{"FELK:AboutVorlex"});
    EXPECT_EQ(fixture.viewer().FindButton("FELK:Vorlex"), nullptr);
}

TEST(HostPlugin, StartReadsTheViewersVersionAndLanguage)
{
    struct Case {
        int16_t major;
        int16_t minor;
        const char* locale;
        const char* version;
        const char* language;
    };
    // The minor version is printed as a whole number, so 11 and 10 give "11.10", not "11.1". The
    // locales cover an underscore, a hyphen and no separator at all: a bare "Cs" comes out as
    // "CZ", while "x" is only put in upper case.
    for (const Case c : {Case{11, 0, "cs_CZ", "11.0", "CZ"}, Case{11, 10, "de-DE", "11.10", "DE"},
                         Case{9, 1, "Cs", "9.1", "CZ"}, Case{10, 0, "x", "10.0", "X"}})
    {
        // A fresh viewer and load for each case, because version and language are set before the
        // load that picks them up.
        HostTestViewer fixture;
        fixture.viewer().SetAppVersion(c.major, c.minor);
        fixture.viewer().SetLanguage(c.locale);
        ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
        EXPECT_EQ(host::GetHostVersionText(), c.version);
        EXPECT_EQ(host::GetPluginHostLanguage(), c.language);
    }
}

// Needs a run without a display, which is what makes GetGuiFailure() non-empty. The load succeeds
// regardless and the idle procedure is registered once.
TEST(HostPlugin, WithoutADisplayTheHostRunsAndTheWindowReportsItCannotOpen)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    EXPECT_FALSE(host::GetGuiFailure().empty());
    EXPECT_EQ(fixture.viewer().IdleProcedureCount(), 1u);
    ASSERT_TRUE(fixture.viewer().ChooseMenuItem("FELK:Vorlex"));
    ASSERT_EQ(fixture.viewer().Alerts().size(), 1u);
    EXPECT_NE(fixture.viewer().Alerts()[0].message.find("cannot open"), std::string::npos);
    // The button ends in the same way as the menu item: each use adds one alert, so the count goes
    // from 1 to 2.
    EXPECT_TRUE(fixture.viewer().PressButton("FELK:Vorlex"));
    EXPECT_EQ(fixture.viewer().Alerts().size(), 2u);
}

TEST(HostPlugin, ABrokenInstallationIsReportedWhenTheWindowIsAskedFor)
{
    HostTestViewer fixture;
    // An empty plug-ins folder makes the installation invalid, yet the load still reports Loaded.
    fixture.viewer().SetPlugInsFolder(std::string());
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    EXPECT_FALSE(host::IsInstallationValid());
    ASSERT_TRUE(fixture.viewer().ChooseMenuItem("FELK:Vorlex"));
    // Exactly one alert after the menu choice also shows that the load itself raised none.
    ASSERT_EQ(fixture.viewer().Alerts().size(), 1u);
    EXPECT_EQ(fixture.viewer().Alerts()[0].message, host::NotInstalledMessage);
}

TEST(HostPlugin, HelpWithoutTheInterfaceShowsTheProductAlert)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    ASSERT_TRUE(fixture.viewer().ChooseMenuItem("FELK:VorlexHelp"));
    ASSERT_EQ(fixture.viewer().Alerts().size(), 1u);
    const vlxviewer::AlertInfo alert = fixture.viewer().Alerts()[0];
    EXPECT_EQ(alert.title, "Adobe Acrobat");
    EXPECT_EQ(alert.iconType, 3);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the text.
    EXPECT_EQ(alert.message.rfind("Vorlex Radozur\n\nPlugin for PDF imposition\n", 0), 0u) << alert.message;
    // The user learns why no help comes, not only what the product is.
    EXPECT_NE(alert.message.find("The help cannot be shown while the interface of Vorlex Radozur does not run."),
              std::string::npos)
        << alert.message;
}

TEST(HostPlugin, QueuedCommandsRunOnTheHostThreadAHundredACall)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    // Plain variables are enough here: the sender is joined before the first idle round, and the
    // handler is expected to run inside RunIdle on this thread.
    int ran = 0;
    bool elsewhere = false;
    const std::thread::id hostThread = std::this_thread::get_id();
    SetCommandHandler(
        CmdCountPdfPageFile,
        [&](PdfFunc& engine, CommandData&)
        {
            ++ran;
            // The flag is sticky: one command on another thread, or with an engine other than the
            // host's, leaves it true for the final check.
            elsewhere = elsewhere || std::this_thread::get_id() != hostThread || &engine != host::GetEngine();
        },
        true, false);
    // Commands come from another thread, as the GUI's and the workers' do.
    std::thread sender(
        []
        {
            for (int i = 0; i < 150; ++i)
                GetEngineQueue().QueueCommand(0, CmdCountPdfPageFile, std::make_unique<CommandData>(), false, false,
                                              wxString());
        });
    // All 150 commands must be in the queue before the first round; otherwise that round could
    // find fewer than 100 and the counts would depend on timing. The rounds then run 100 and the
    // remaining 50.
    sender.join();
    fixture.viewer().RunIdle();
    EXPECT_EQ(ran, 100);
    fixture.viewer().RunIdle();
    EXPECT_EQ(ran, 150);
    EXPECT_FALSE(elsewhere);
    // The handler refers to local variables of this test, so it must be gone before they are.
    SetCommandHandler(CmdCountPdfPageFile, nullptr, true, false);
}

// Work queued from another thread asks the viewer for its next idle round:
// it runs without waiting for the end of the period, here an hour, so that
// only the request can end the pause within the time the run is given.
TEST(HostPlugin, WorkQueuedFromAnotherThreadRunsInTheNextRoundAtOnce)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    fixture.viewer().SetIdlePeriod(std::chrono::hours(1));
    std::atomic<int> ran{0};
    // The pauses begun before the round that ran the command, read in that
    // round.
    std::atomic<uint64_t> pausesAtRun{0};
    SetCommandHandler(
        CmdCountPdfPageFile,
        [&](PdfFunc&, CommandData&)
        {
            // Stored before the counter rises: the sender waits for the counter and then reads
            // this value, so the other order could hand it a stale one.
            pausesAtRun.store(fixture.viewer().IdlePausesBegun());
            ++ran;
        },
        true, false);
    // Each command is queued once the viewer pauses after a round: the
    // first after a round that found nothing, the second after the round
    // that ran the first (the viewer looks whether it is done only after
    // that pause).
    const uint64_t pausesAtStart = fixture.viewer().IdlePausesBegun();
    std::thread sender(
        [&]
        {
            // For command 0 the wait on the counter passes at once, and the thread waits for a
            // pause beyond the starting count. For command 1 it waits until the first has run,
            // takes the count stored by that round, and waits for the next pause. Both commands
            // therefore arrive while the viewer is pausing, never during a round.
            uint64_t pausesBefore = pausesAtStart;
            for (int command = 0; command < 2; ++command)
            {
                while (ran.load() < command)
                    std::this_thread::yield();
                if (command > 0)
                    pausesBefore = pausesAtRun.load();
                while (fixture.viewer().IdlePausesBegun() == pausesBefore)
                    std::this_thread::yield();
                GetEngineQueue().QueueCommand(0, CmdCountPdfPageFile, std::make_unique<CommandData>(), false,
                                              false, wxString());
            }
        });
    EXPECT_TRUE(fixture.viewer().RunIdleUntil([&] { return ran.load() == 2; }, 60000));
    sender.join();
    EXPECT_EQ(ran.load(), 2);
    SetCommandHandler(CmdCountPdfPageFile, nullptr, true, false);
}

TEST(HostPlugin, AFailedCommandRepliesWithItsErrorText)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    // Fixed figures replace the machine's own, so the outcome does not depend on how much memory
    // is free during the run.
    SetMemoryProbe(
        [](int64_t& workingSet, int64_t& available)
        {
            workingSet = 1000;
            available = 1000000;
            return true;
        });
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&](const EngineReply& reply) { replies.push_back(reply); });
    // Opening a view from two null arguments makes the command fail inside the handler. The
    // failure must not escape RunIdle; it has to arrive as a single engine message.
    SetCommandHandler(
        CmdCountPdfPageFile,
        [](PdfFunc&, CommandData&) { host::View().openView(nullptr, nullptr); }, true, false);
    GetEngineQueue().QueueCommand(0, CmdCountPdfPageFile, std::make_unique<CommandData>(), false, false, wxString());
    fixture.viewer().RunIdle();
    // Everything is taken out before the assertions, because a failed ASSERT leaves the function
    // at once and would keep a reply handler that refers to the destroyed vector.
    SetCommandHandler(CmdCountPdfPageFile, nullptr, true, false);
    SetEngineReplyHandler(nullptr);
    SetMemoryProbe(nullptr);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].id, ReplyEngineMessage);
    EXPECT_EQ(replies[0].text, "Unknown error");
}

TEST(HostPlugin, ChangeNotificationsKeepTheModifiedListUnlessAnExportRuns)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    const wxString path = WritePdf(fixture.FolderPath(), "source.pdf", 2);
    hostsdk::View view = fixture.viewer().OpenView(path.utf8_string());
    ASSERT_NE(view, nullptr);
    hostsdk::Document document = host::View().viewDocument(view);
    EXPECT_EQ(AcroFunc::HostDocumentPath(document), path);

    AcroFunc& engine = *host::GetEngine();
    engine.RegisterChangeNotifications();
    EXPECT_EQ(fixture.viewer().NotificationCount(hostsdk::NotifyPageContentsChanged), 1u);
    // Starts from an empty list, so that the checks below see only what this test causes.
    ClearModifiedInHost();

    // While this flag is set, a change notification leaves the list alone. It is a global, so it
    // is set back before the next notification, which must then add the path.
    notificationsMuted.store(true);
    fixture.viewer().Notify(hostsdk::NotifyPageContentsChanged, document);
    EXPECT_FALSE(IsModifiedInHost(path));
    notificationsMuted.store(false);
    fixture.viewer().Notify(hostsdk::NotifyPagesChanged, document);
    EXPECT_TRUE(IsModifiedInHost(path));

    // A saved document leaves the list.
    host::ForgetModifiedDocument(document, nullptr);
    EXPECT_FALSE(IsModifiedInHost(path));

    // The list is rebuilt from the documents that need saving.
    fixture.viewer().SetViewModified(view, true);
    // The refresh works both ways: it adds a document the viewer marks as modified and, after the
    // mark is removed, drops it again.
    engine.RefreshModifiedDocuments();
    EXPECT_TRUE(IsModifiedInHost(path));
    fixture.viewer().SetViewModified(view, false);
    engine.RefreshModifiedDocuments();
    EXPECT_FALSE(IsModifiedInHost(path));

    engine.UnregisterChangeNotifications();
    EXPECT_EQ(fixture.viewer().NotificationCount(hostsdk::NotifyPageContentsChanged), 0u);
    EXPECT_EQ(fixture.viewer().NotificationCount(hostsdk::NotifyDocumentNotice), 0u);
}

TEST(HostPlugin, TheReadCacheFindsPathsWithoutCaseAndEmptiesPastItsLimit)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    AcroFunc& engine = *host::GetEngine();
    const wxString first = WritePdf(fixture.FolderPath(), "first.pdf", 1);
    HostDocument document = engine.GetHostDocument(first, 0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(engine.GetPageCount(document), 1);
    // No file has this name, but the cache answers it.
    wxString upper = first;
    // Only the file name changes case, the folder stays as it is. Getting the same handle back,
    // with the count still at 1, shows that no second document was opened.
    upper.Replace("first.pdf", "FIRST.PDF");
    EXPECT_EQ(engine.GetHostDocument(upper, 0), document);
    EXPECT_EQ(engine.GetReadDocumentCount(), 1u);

    // With the first document these thirty make 31 cached entries, which are all still kept. The
    // next open finds the cache past its limit, empties it and leaves only the new document, so
    // the count falls from 31 to 1.
    for (int i = 0; i < 30; ++i)
        ASSERT_NE(engine.GetHostDocument(WritePdf(fixture.FolderPath(), wxString::Format("s%i.pdf", i), 1), 0),
                  nullptr);
    EXPECT_EQ(engine.GetReadDocumentCount(), 31u);
    // Past the limit, every cached document is closed before the next opens.
    ASSERT_NE(engine.GetHostDocument(WritePdf(fixture.FolderPath(), "last.pdf", 1), 0), nullptr);
    EXPECT_EQ(engine.GetReadDocumentCount(), 1u);

    // A missing file is recorded as the export's error.
    engine.errorTexts.Clear();
    // With 0 as second argument a failed open adds one text beginning with "GETDOC: ". With -1,
    // below, the result is null as well but nothing is recorded.
    EXPECT_EQ(engine.GetHostDocument(fixture.FolderPath() + "/missing.pdf", 0), nullptr);
    ASSERT_EQ(engine.errorTexts.size(), 1u);
    EXPECT_TRUE(engine.errorTexts[0].StartsWith("GETDOC: "));
    engine.errorTexts.Clear();
    EXPECT_EQ(engine.GetHostDocument(fixture.FolderPath() + "/missing.pdf", -1), nullptr);
    EXPECT_TRUE(engine.errorTexts.empty());
    engine.CloseQueuedDocuments();
}

TEST(HostPlugin, PdfVersionsTrackTheNewest)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    AcroFunc& engine = *host::GetEngine();
    // Starts below all three files, so the first one already has to raise the version.
    engine.pdfVersionMajor = 1;
    engine.pdfVersionMinor = 3;
    // PoDoFo writes the version it was told.
    auto versioned = [&](const char* name, PoDoFo::EPdfVersion version)
    {
        const wxString path = fixture.FolderPath() + "/" + name;
        PoDoFo::PdfMemDocument document;
        document.CreatePage(PoDoFo::PdfPage::CreateStandardPageSize(PoDoFo::ePdfPageSize_A4));
        document.SetPdfVersion(version);
        document.Write(path.utf8_str().data());
        return engine.GetHostDocument(path, 0);
    };
    // The tracked version goes from 1.3 to 1.4 and then 1.7, and the 1.5 file leaves it there.
    // Putting a lower version last tells the newest apart from the most recent.
    engine.TrackPdfVersion(versioned("a.pdf", PoDoFo::ePdfVersion_1_4));
    engine.TrackPdfVersion(versioned("b.pdf", PoDoFo::ePdfVersion_1_7));
    engine.TrackPdfVersion(versioned("c.pdf", PoDoFo::ePdfVersion_1_5));
    EXPECT_EQ(engine.pdfVersionMajor, 1);
    EXPECT_EQ(engine.pdfVersionMinor, 7);
    engine.CloseQueuedDocuments();
}

// Titles are compared without case, and the number goes before the last dot, or at the end when
// there is none. "Sheets.pdf" is taken by "sheets.pdf" and "Sheets_1.pdf" is taken too, so the
// answer is "Sheets_2.pdf"; "a.b.pdf" becomes "a.b_1.pdf". A name nobody uses comes back
// unchanged.
TEST(HostPlugin, UniqueNamesAmongTheOpenWindows)
{
    struct Case {
        const char* name;
        std::vector<const char*> titles;
        const char* expected;
    };
    const Case cases[] = {
        {"Sheets.pdf", {"sheets.pdf", "Sheets_1.pdf"}, "Sheets_2.pdf"},
        {"Sheets", {"sheets"}, "Sheets_1"},
        {"new.pdf", {"old.pdf"}, "new.pdf"},
        {"a.b.pdf", {"A.B.PDF"}, "a.b_1.pdf"},
    };
    for (const Case& c : cases)
    {
        wxArrayString titles;
        for (const char* title : c.titles)
            titles.Add(title);
        EXPECT_EQ(AcroFunc::UniqueNameAmong(c.name, titles), c.expected) << c.name;
    }
}

TEST(HostPlugin, RetryIsGivenOncePerExport)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    AcroFunc& engine = *host::GetEngine();
    // HasRetry only looks: the ConsumeRetry after it still succeeds. That call uses up the retry,
    // so both then answer false.
    EXPECT_TRUE(engine.HasRetry());
    EXPECT_TRUE(engine.ConsumeRetry());
    EXPECT_FALSE(engine.HasRetry());
    EXPECT_FALSE(engine.ConsumeRetry());
}

TEST(HostPlugin, UnloadLeavesNoThreadAndNoRegistration)
{
    // Counted before the viewer exists, as the baseline for the count at the end.
    const size_t before = ThreadCount();
    {
        // The inner block destroys the viewer before the threads are counted again.
        HostTestViewer fixture;
        ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
        // Registered on purpose, so that the unload has change notifications to remove; the test
        // does not unregister them itself.
        host::GetEngine()->RegisterChangeNotifications();
        EXPECT_TRUE(fixture.viewer().Unload());
        EXPECT_EQ(fixture.viewer().IdleProcedureCount(), 0u);
        for (int32_t n : {2, 7, 24, 33, 34, 108})
            EXPECT_EQ(fixture.viewer().NotificationCount(n), 0u) << n;
        // The engine ends with the unload, so a pointer to it must be fetched again after the next
        // load.
        EXPECT_EQ(host::GetEngine(), nullptr);
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST(HostPlugin, ShowingAFileInTheViewerAnswersOnlyTheInteractiveUserAboutMissingPages)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    // Blanks and a semicolon: a shell would split the name or run the rest.
    const wxString path = WritePdf(fixture.FolderPath(), "shown page; two.pdf", 2);
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&](const EngineReply& reply) { replies.push_back(reply); });
    struct Case {
        int32_t page;
        int32_t requestor;
        int32_t replyId; // 0: none
        const char* text;
    };
    // Pages count from 0, so in this file of two pages page 2 is missing and page 1 is the last.
    // The missing page is reported to requestor 0 but not to requestor 5, and the page that exists
    // is confirmed with a reply that has no text.
    const Case cases[] = {
        {2, 0, ReplyEngineMessage, "PAGES/PAGENOTFOUND"},
        {2, 5, 0, ""},
        {1, 0, 2226, ""},
    };
    for (const Case& c : cases)
    {
        // Gives each case its own label: 20, 25 and 10.
        SCOPED_TRACE(c.page * 10 + c.requestor);
        // The handler only appends, so replies of the previous case would otherwise be counted
        // again.
        replies.clear();
        CommandData command;
        command.path = path;
        command.page = c.page;
        command.requestor = c.requestor;
        command.tag = 7;
        host::GetEngine()->ShowInHost(command);
        if (c.replyId == 0)
        {
            EXPECT_TRUE(replies.empty());
            continue;
        }
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].id, c.replyId);
        EXPECT_EQ(replies[0].text, c.text);
    }
    // The file was opened once and found again afterwards.
    EXPECT_EQ(fixture.viewer().CountLog("AcroView.openViewOfDocument"), 1u);
    EXPECT_NE(hostWindowHandle.load(), 0u);
    // The viewer has no window of its own: the page that was found is
    // handed to the desktop's PDF program, the path as one argument, and
    // the viewer's log says so.
    const std::vector<std::vector<std::string>> launched = fixture.LaunchedPrograms();
    // One launch for three calls: the two cases with a missing page start no program.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", path.utf8_string()}));
    EXPECT_EQ(fixture.viewer().CountLog("desktop shows " + path.utf8_string()), 1u);
    SetEngineReplyHandler(nullptr);
}

TEST(HostPlugin, UnloadGivesTheImageLibraryAndTheBusyStateBack)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    {
        Image image(UnitMillimetre, 0); // initialises the image library
    }
    EXPECT_TRUE(fixture.viewer().Unload());
    // Already de-initialised by the unload.
    EXPECT_FALSE(ReleaseImageLibrary());
    // The busy state held for the unload is free again for the next load.
    EXPECT_TRUE(GetBusyState().BeginBusy(1));
    GetBusyState().EndBusy();
}

TEST(HostPlugin, ThePluginsCallsIntoThePdfTablesAreLoggedWhenAsked)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    // One call into the table creates a text and one destroys it, both within a single host frame,
    // so each run should add exactly two log entries when logging is on.
    const auto makeText = []
    {
        host::InHostFrame(
            []
            {
                hostsdk::ASText text = host::Extra().TextFromUtf8("sheet");
                host::Extra().TextDestroy(text);
            });
    };
    makeText();
    // The first run happens with logging off and must leave no entry from this table. The counts
    // of 1 further down therefore come from the second run alone.
    EXPECT_EQ(fixture.viewer().CountLog("ASExtra."), 0u);
    fixture.viewer().SetPdfCallLogging(true);
    makeText();
    fixture.viewer().SetPdfCallLogging(false);
    EXPECT_EQ(fixture.viewer().CountLog("ASExtra.TextFromUtf8"), 1u);
    EXPECT_EQ(fixture.viewer().CountLog("ASExtra.TextDestroy"), 1u);
}
