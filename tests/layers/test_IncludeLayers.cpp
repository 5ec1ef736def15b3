// The source tree keeps its layers: no file includes a header of a layer
// above its own. The rule itself is tried on small planted trees.

#include "IncludeLayers.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

TEST(IncludeLayers, SourceTreeIncludesOnlyDownwards)
{
    const std::vector<layers::Breach> breaches =
        layers::CheckIncludeLayers(VLX_SOURCE_DIR, layers::PendingIncludes());
    EXPECT_TRUE(breaches.empty()) << breaches.size() << " include(s) against the layers:\n"
                                  << layers::Describe(breaches);
}

// A tree of a few files: each case adds one file with one include and says
// what the check reports of it.
TEST(IncludeLayers, PlantedIncludes)
{
    struct Case
    {
        const char* what;
        const char* file;
        const char* include;
        const char* report;  // empty: allowed
    };
    const Case cases[] = {
        {"the kit includes the controller", "ui/kit/Tool.cpp", "Controller.h",
         "src/ui/kit/Tool.cpp:3: includes Controller.h of controller, above ui/kit"},
        {"the engine includes the controller", "engine/Preview.cpp", "Controller.h",
         "src/engine/Preview.cpp:3: includes Controller.h of controller, above engine"},
        {"the controller includes the engine", "controller/Job.cpp", "Engine.h",
         "src/controller/Job.cpp:3: includes Engine.h of engine, above controller"},
        {"a window includes the host", "ui/mainframe/Frame.cpp", "App.h",
         "src/ui/mainframe/Frame.cpp:3: includes App.h of host, above ui/mainframe"},
        {"the model includes a window", "core/Value.cpp", "Combo.h",
         "src/core/Value.cpp:3: includes Combo.h of ui/kit, above core"},
        {"a lower window includes a higher one", "ui/panels/Panel.cpp", "Frame.h",
         "src/ui/panels/Panel.cpp:3: includes Frame.h of ui/mainframe, above ui/panels"},
        {"the kit includes the model", "ui/kit/Tool.cpp", "Value.h", ""},
        {"a window includes the controller", "ui/panels/Panel.cpp", "Controller.h", ""},
        {"the host includes a window", "host/App.cpp", "Frame.h", ""},
        {"the core includes a seam", "core/Value.cpp", "Command.h", ""},
        {"a header of the file's own folder", "controller/Job.cpp", "Controller.h", ""},
        {"a header outside the tree", "ui/kit/Tool.cpp", "wx/window.h", ""},
        {"a file in a folder of no layer", "extra/Loose.cpp", "Value.h",
         "src/extra/Loose.cpp: the folder extra is not one of the layers"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tree;
        const fs::path src = tree.FsPath() / "src";
        auto write = [&](const std::string& name, const std::string& text)
        {
            fs::create_directories((src / name).parent_path());
            std::ofstream(src / name) << text;
        };
        write("core/Value.h", "#pragma once\n");
        write("engine/seam/Command.h", "#pragma once\n#include \"Value.h\"\n");
        write("controller/Controller.h", "#pragma once\n#include \"Value.h\"\n#include \"Command.h\"\n");
        write("engine/Engine.h", "#pragma once\n#include \"Value.h\"\n");
        write("ui/kit/Combo.h", "#pragma once\n#include \"Value.h\"\n");
        write("ui/mainframe/Frame.h", "#pragma once\n#include \"Combo.h\"\n#include \"Controller.h\"\n");
        write("host/App.h", "#pragma once\n#include \"Engine.h\"\n");
        write(c.file, std::string("// a planted file\n\n#include \"") + c.include + "\"\n");
        const std::string report = layers::Describe(layers::CheckIncludeLayers(src));
        if (*c.report == '\0')
            EXPECT_EQ(report, "");
        else
        {
            EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        }
    }
}

// A pending include is let through while it is there, and reported once it
// is gone, so that the list cannot outlive what it names.
TEST(IncludeLayers, PendingIncludesOnlyShrink)
{
    TempFolder tree;
    const fs::path src = tree.FsPath() / "src";
    fs::create_directories(src / "host");
    fs::create_directories(src / "ui/mainframe");
    std::ofstream(src / "host/App.h") << "#pragma once\n";
    std::ofstream(src / "ui/mainframe/Frame.cpp") << "#include \"App.h\"\n";
    const std::vector<layers::PendingInclude> pending = {{"ui/mainframe/Frame.cpp", "App.h"}};
    EXPECT_EQ(layers::Describe(layers::CheckIncludeLayers(src, pending)), "");
    std::ofstream(src / "ui/mainframe/Frame.cpp") << "// the application is reached through a seam now\n";
    EXPECT_EQ(layers::Describe(layers::CheckIncludeLayers(src, pending)),
              "src/ui/mainframe/Frame.cpp: no longer includes App.h against the layers: take it off the pending "
              "list\n");
}

// Two folders holding one header name: an include of it finds whichever
// comes first on the include path, so the name itself is reported.
TEST(IncludeLayers, HeaderNameInTwoFolders)
{
    TempFolder tree;
    const fs::path src = tree.FsPath() / "src";
    for (const char* folder : {"editing", "ui/canvas"})
    {
        fs::create_directories(src / folder);
        std::ofstream(src / folder / "CanvasTools.h") << "#pragma once\n";
    }
    EXPECT_EQ(layers::Describe(layers::CheckIncludeLayers(src)),
              "src/editing/CanvasTools.h: the header name CanvasTools.h is also in ui/canvas: which one an include "
              "finds depends on the include path\n");
}

} // namespace
