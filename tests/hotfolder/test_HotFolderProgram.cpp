// The program a hot-folder job asks for (thread event 2239) starts from an
// argument vector, never through a shell: the parameters reach it as they
// were split (or whole, when quoted), nothing in them is run, and a program
// that is not an executable file is not started, with a reason.

#include "HotFolderService.h"

#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string ReadWhenWritten(const fs::path& path)
{
    // The program is not waited for: poll for its record within a bound.
    for (int i = 0; i < 2400 && !fs::exists(path.string() + ".done"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(HotFolderProgram, ParametersReachTheProgramAsArgumentsWithoutAShell)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    TempFolder folder("vlxhotprogram");
    const fs::path script = folder.FsPath() / "record.sh";
    std::ofstream(script) << "#!/bin/sh\nout=\"$(dirname \"$0\")/args-$1\"\nshift\n"
                             "for a in \"$@\"; do printf '[%s]' \"$a\" >>\"$out\"; done\n"
                             "touch \"$out.done\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const wxString program = wxString::FromUTF8(script.string());
    const wxString marker = wxString::FromUTF8((folder.FsPath() / "ran").string());

    struct Case
    {
        const char* tag; // the first parameter: names the record
        wxString parameters;
        bool quote;
        std::string recorded; // the arguments after the tag
    };
    const std::string m = marker.utf8_string();
    const Case cases[] = {
        {"split", "split one \"two words\"", false, "[one][two words]"},
        {"noshell", "noshell $(touch " + marker + ") ;touch " + marker, false,
         "[$(touch][" + m + ")][;touch][" + m + "]"},
        // Quoted: the whole text is the one argument, so it is the tag.
        {"quoted a b", "quoted a b", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        wxString error;
        ASSERT_TRUE(host::StartProgramAfterHotJob(program, c.parameters, c.quote, error)) << error;
        EXPECT_EQ(ReadWhenWritten(folder.FsPath() / (std::string("args-") + c.tag)), c.recorded);
        EXPECT_TRUE(fs::exists(folder.FsPath() / (std::string("args-") + c.tag + ".done")));
    }
    EXPECT_FALSE(fs::exists(m)) << "a shell ran the parameters";

    // Not an executable file: not started, and the reason names it.
    wxString error;
    const fs::path plain = folder.FsPath() / "plain.txt";
    std::ofstream(plain) << "text";
    EXPECT_FALSE(host::StartProgramAfterHotJob(wxString::FromUTF8(plain.string()), "x", false, error));
    EXPECT_TRUE(error.Contains(wxString::FromUTF8(plain.string()))) << error;
}
