// The plug-in as the viewer meets it: a module opened with dlopen, and the
// viewer program run as a person would run it.

#include "HostTestViewer.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CommandResult RunViewer(const std::string& arguments)
{
    return RunCommand(std::string(VLX_VIEWER_PATH) + " --plugin " + VLX_PLUGIN_PATH + " " + arguments);
}

} // namespace

TEST(PluginModule, TheModuleLoadsThroughItsOneExport)
{
    HostTestViewer fixture;
    ASSERT_EQ(fixture.viewer().Load(VLX_PLUGIN_PATH), vlxviewer::LoadResult::Loaded);
    EXPECT_EQ(fixture.viewer().MenuItemNames("Extensions"), std::vector<std::string>{"FELK:Vorlex"});
    EXPECT_NE(fixture.viewer().FindButton("FELK:Vorlex"), nullptr);
    EXPECT_EQ(fixture.viewer().IdleProcedureCount(), 1u);
    EXPECT_TRUE(fixture.viewer().Unload());
    EXPECT_EQ(fixture.viewer().IdleProcedureCount(), 0u);
}

// A file the viewer cannot open is refused with its reason, the file named
// once.
TEST(PluginModule, TheViewerProgramSaysWhyItCannotOpenAFile)
{
    char folder[] = "/tmp/vlxviewerXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string broken = std::string(folder) + "/broken.pdf";
    FILE* out = std::fopen(broken.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("%PDF-1.4\ngarbage garbage\n%%EOF\n", out);
    std::fclose(out);

    const CommandResult result = RunViewer(broken + " 2>&1");
    EXPECT_NE(result.status, 0);
    const std::string expected = "cannot open " + broken + ": unable to find trailer dictionary";
    EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(broken), result.output.rfind(broken)) << result.output;
    std::remove(broken.c_str());
    ::rmdir(folder);
}

// The host-call log is kept while asked for: the viewer program keeps none
// unless it is to print it, for a service that runs for days.
TEST(PluginModule, TheViewerKeepsItsCallLogOnlyWhileAsked)
{
    HostTestViewer fixture;
    vlxviewer::Viewer& viewer = fixture.viewer();
    viewer.SetCallLogging(false);
    ASSERT_EQ(viewer.Load(VLX_PLUGIN_PATH), vlxviewer::LoadResult::Loaded);
    EXPECT_TRUE(viewer.Log().empty());
    viewer.SetCallLogging(true);
    EXPECT_TRUE(viewer.Unload());
    EXPECT_GT(viewer.Log().size(), 0u) << "the unload's calls";
    EXPECT_TRUE(viewer.Reset());
    viewer.LogCall("Reset switches the log on");
    EXPECT_EQ(viewer.CountLog("Reset switches"), 1u);
}

TEST(PluginModule, TheViewerProgramRunsThePluginAndRefusesItAsReader)
{
    struct Case {
        const char* arguments;
        int status;
        const char* inOutput;
    };
    const Case cases[] = {
        {"--product Reader --log", 2, "Core.getConfig Product"},
        {"--choose FELK:Vorlex --run 100 --log", 0, "AcroView.registerIdle 5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const CommandResult result = RunViewer(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.inOutput), std::string::npos) << result.output;
    }
    // The module exports nothing but its entry.
    // Defined text symbols (T) and weak ones (W) only.
    const CommandResult symbols =
        RunCommand(std::string("nm -D --defined-only ") + VLX_PLUGIN_PATH + " | grep -E ' [TW] '");
    EXPECT_NE(symbols.output.find("PlugInMain"), std::string::npos);
    EXPECT_EQ(symbols.output.find('\n'), symbols.output.rfind('\n')) << "one exported function:\n" << symbols.output;
}
