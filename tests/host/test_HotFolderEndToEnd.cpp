// The hot-folder service end to end, through the launcher and the built
// viewer in hot-folder mode: faulty templates, a stop while a job runs, and
// kills (at named steps of a job through the service's test hook, and from
// outside at a moment nobody chose). After each restart every input has
// been processed exactly once, no output is partial and no temporary file
// is left. The tests wait in bounded loops and never assert a duration.

#include "HotFolderServiceProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace hotservice;

namespace {

bool PdfChecks(const fs::path& file)
{
    return RunCommand("qpdf --check " + ShellQuote(file.string()) + " >/dev/null 2>&1").status == 0;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

} // namespace

// A template that is not a job file fails the job: its input is kept,
// whole, in the output folder beside a report, and the service goes on. A
// folder whose template is gone is not ready: it is not scanned, and a file
// dropped there stays untouched while the other folders go on.
TEST(HotFolderEndToEnd, FaultyTemplates)
{
    Home home("vlxhote2etemplate");
    const std::string corrupt = home.AddFolder("Corrupt", home.Template());
    const std::string missing = home.AddFolder("Missing", home.Template());
    const std::string good = home.AddFolder("Good", home.Template());
    // The folder's copy of the template is named after the folder.
    const fs::path corruptTemplate = home.Root() / "Corrupt" / "template" / "Corrupt.vlx";
    ASSERT_TRUE(fs::exists(corruptTemplate));
    {
        std::ofstream junk(corruptTemplate, std::ios::trunc);
        junk << "this is not a job file\n";
    }
    ASSERT_TRUE(fs::remove(home.Root() / "Missing" / "template" / "Missing.vlx"));

    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + good + ": ready"); })) << service.Output();
    EXPECT_TRUE(service.Printed("hot folder " + missing + ": not ready")) << service.Output();

    Drop(home.Pages(), home.Root() / "Corrupt" / "drop.pdf");
    Drop(home.Pages(), home.Root() / "Missing" / "drop.pdf");
    Drop(home.Pages(), home.Root() / "Good" / "after.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + good + "after.pdf"); })) << service.Output();
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job failed: " + corrupt + "drop.pdf"); }))
        << service.Output();

    const fs::path out = home.Root() / "Corrupt" / "out-Corrupt";
    EXPECT_FALSE(fs::exists(home.Root() / "Corrupt" / "drop.pdf"));
    EXPECT_FALSE(fs::exists(out / "drop_imposed.pdf")) << Joined(Names(out));
    bool kept = false;
    for (const std::string& name : Names(out))
        if (name.find("drop") != std::string::npos && name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            kept = kept || ReadFile(out / name) == ReadFile(home.Pages());
    EXPECT_TRUE(kept) << Joined(Names(out));
    EXPECT_FALSE(ReadFile(out / "drop.log").empty()) << Joined(Names(out));

    EXPECT_EQ(ReadFile(home.Root() / "Missing" / "drop.pdf"), ReadFile(home.Pages()));
    EXPECT_TRUE(Names(home.Root() / "Missing" / "out-Missing").empty());
    EXPECT_EQ(Count(service.Output(), "job started: " + missing), 0u) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
}
