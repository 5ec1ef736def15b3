// The hot-folder service end to end, as an operator runs it: the launcher
// with no DISPLAY set (it starts its own virtual display), the built viewer
// and plug-in, a settings folder of the test's own. A PDF dropped into a
// folder comes out imposed with a report; a folder added while the service
// runs is followed; an open settings window pauses the scan; SIGTERM ends
// the service with status 0 and lets go of the folders' locks. The test
// waits for results in bounded loops and never asserts a duration.

#include "FileLock.h"
#include "FolderLocks.h"
#include "HotFolderServiceProcess.h"
#include "HotFolderSettingsMutex.h"
#include "NamedMutex.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace hotservice;

// The lines of the service's output that hold the text.
std::string LinesWith(const std::string& output, const std::string& text)
{
    std::istringstream lines(output);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos)
            found += line + "\n";
    return found;
}

} // namespace

TEST(HotFolderService, ADroppedPdfIsImposedAndTheServiceStopsCleanly)
{
    Home home("vlxhotservice");
    const fs::path root = home.Root();
    const fs::path pages = home.Pages();
    const std::string hot = home.AddFolder("Hot", home.Template());

    Service service(home, root / "service.log");
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + hot + ": ready"); })) << service.Output();
    EXPECT_EQ(FileLock::TryExclusive(HotFolderLockFile(wxString::FromUTF8(hot))).GetStatus(),
              FileLock::Status::Busy);

    // A plain drop.
    Drop(pages, root / "Hot" / "drop.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + hot + "drop.pdf"); })) << service.Output();
    EXPECT_TRUE(service.Printed("report: " + hot + "out-Hot/drop.log")) << service.Output();
    EXPECT_FALSE(fs::exists(root / "Hot" / "drop.pdf"));
    const fs::path imposed = root / "Hot" / "out-Hot" / "drop_imposed.pdf";
    ASSERT_TRUE(fs::exists(imposed)) << service.Output();
    const CommandResult check = RunCommand("qpdf --check " + ShellQuote(imposed.string()) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;

    // A folder added while the service runs is followed.
    const std::string secondPath = home.AddFolder("Second", home.Template());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + secondPath + ": ready"); }))
        << service.Output();

    // An open settings window anywhere pauses the scan; closing it resumes.
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    {
        NamedMutex palette(HotFolderSettingsMutexName);
        ASSERT_TRUE(palette.TryLock());
        EXPECT_TRUE(WaitFor([&] { return service.Printed("paused: the hot-folder settings are open"); }))
            << service.Output();
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    Drop(pages, root / "Second" / "late.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + secondPath + "late.pdf"); }))
        << service.Output();

    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(wxString::FromUTF8(hot))).IsLocked());
}

// Two services on one folder: the one holding the folder's lock takes every
// file exactly once, the other leaves the folder alone until the first has
// stopped, then takes it over.
TEST(HotFolderService, TwoServicesOnOneFolderTakeEachFileOnce)
{
    Home home("vlxhotservices");
    const fs::path root = home.Root();
    const std::string hot = home.AddFolder("Hot", home.Template());

    Service first(home, root / "first.log");
    ASSERT_TRUE(WaitFor([&] { return first.Printed("hot folder " + hot + ": ready"); })) << first.Output();
    Service second(home, root / "second.log");
    ASSERT_TRUE(WaitFor([&] { return second.Printed("hot folder " + hot + ": skipped: another process watches it"); }))
        << second.Output();

    const int count = 20;
    for (int i = 0; i < count; ++i)
        Drop(home.Pages(), root / "Hot" / ("f" + std::to_string(i) + ".pdf"));
    ASSERT_TRUE(WaitFor([&] { return Count(first.Output(), "job done: ") == static_cast<std::size_t>(count); }))
        << first.Output();
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "f" + std::to_string(i);
        EXPECT_EQ(Count(first.Output(), "job started: " + hot + name + ".pdf "), 1u) << name;
        EXPECT_TRUE(fs::exists(root / "Hot" / "out-Hot" / (name + "_imposed.pdf"))) << name;
        EXPECT_FALSE(fs::exists(root / "Hot" / (name + ".pdf"))) << name;
    }
    EXPECT_EQ(Count(second.Output(), "job started: "), 0u) << second.Output();

    EXPECT_EQ(first.Stop(), 0) << first.Output();
    ASSERT_TRUE(WaitFor([&] { return second.Printed("hot folder " + hot + ": ready"); })) << second.Output();
    Drop(home.Pages(), root / "Hot" / "after.pdf");
    ASSERT_TRUE(WaitFor([&] { return second.Printed("job done: " + hot + "after.pdf"); })) << second.Output();
    EXPECT_EQ(Count(second.Output(), "job started: "), 1u) << second.Output();
    EXPECT_EQ(second.Stop(), 0) << second.Output();
}

// Many files at once: two hundred files dropped together into a folder two
// services watch. The lock holder imposes and reports every file exactly
// once, none fails, no input stays behind, and the output folder holds
// nothing but the outputs, reports and moved inputs: no temporary file and
// no second copy. The other service takes none of them.
TEST(HotFolderService, TwoHundredFilesDroppedAtOnceAreEachProcessedOnce)
{
    Home home("vlxhotmany");
    const fs::path root = home.Root();
    const std::string hot = home.AddFolder("Hot", home.Template());

    Service first(home, root / "first.log");
    ASSERT_TRUE(WaitFor([&] { return first.Printed("hot folder " + hot + ": ready"); })) << first.Output();
    Service second(home, root / "second.log");
    ASSERT_TRUE(WaitFor([&] { return second.Printed("hot folder " + hot + ": skipped: another process watches it"); }))
        << second.Output();

    // All written beside the folder first, then renamed in one after the
    // other, so the scan finds them as one drop.
    const int count = 200;
    std::vector<std::string> names;
    const fs::path staging = root / "staging";
    fs::create_directories(staging);
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d", i);
        names.push_back(name);
        fs::copy_file(home.Pages(), staging / (names.back() + ".pdf"));
    }
    for (const std::string& name : names)
        fs::rename(staging / (name + ".pdf"), root / "Hot" / (name + ".pdf"));

    ASSERT_TRUE(WaitFor([&] { return Count(first.Output(), "job done: ") >= static_cast<std::size_t>(count); }, 900))
        << "done " << Count(first.Output(), "job done: ") << "\n" << first.Output();
    EXPECT_EQ(first.Stop(), 0) << first.Output();
    EXPECT_EQ(Count(second.Output(), "job started: "), 0u) << second.Output();
    EXPECT_EQ(second.Stop(), 0) << second.Output();

    const std::string both = first.Output() + second.Output();
    EXPECT_EQ(Count(both, "job failed: "), 0u) << both;
    std::set<std::string> expected;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(both, "job done: " + hot + name + ".pdf;"), 1u) << LinesWith(both, name);
        EXPECT_FALSE(fs::exists(root / "Hot" / (name + ".pdf")));
        // The input is moved beside its output, as the folder's input
        // action says.
        expected.insert(name + ".pdf");
        expected.insert(name + "_imposed.pdf");
        expected.insert(name + ".log");
    }
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Hot" / "out-Hot"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
    // Nothing is left waiting in the watched folder but the service's own.
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Hot"))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "out-Hot" || name == "m-in-Hot" || name == "template" || name == ".vlx-hotfolder")
            << name;
    }
}
