// Opening a file with a program of the user's choice: the desktop's chooser
// runs through the modal runner and the chosen program gets the file as one
// argument; without any program for the type the desktop's own opener
// (xdg-open) takes the file, the path as one argument.

#include "DesktopLauncher.h"
#include "GtkScreen.h"
#include "KitTestApp.h"
#include "ModalRunner.h"
#include "TempFolder.h"

#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The desktop's programs come from this test's own data folder: one
// program for plain text, which records the arguments it is started with.
// GLib reads the folder's name once, before the toolkit starts.
struct DesktopData
{
    DesktopData()
    {
        setenv("XDG_DATA_HOME", folder.FsPath().c_str(), 1);
        fs::create_directories(folder.FsFile("applications"));
        const fs::path recorder = folder.FsFile("record");
        std::ofstream(recorder) << "#!/bin/sh\n"
                                << "printf '%s\\0' \"$@\" > '" << Record().string() << ".part'\n"
                                << "mv '" << Record().string() << ".part' '" << Record().string() << "'\n";
        fs::permissions(recorder, fs::perms::owner_all);
        std::ofstream(folder.FsFile("applications") / "vlxtest-recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string()
            << " %f\nMimeType=text/plain;\n";
        // GLib finds programs by type through the folder's cache, as the
        // desktop's database tool writes it.
        std::ofstream(folder.FsFile("applications") / "mimeinfo.cache")
            << "[MIME Cache]\ntext/plain=vlxtest-recorder.desktop;\n";
    }
    fs::path Record() const { return folder.FsFile("arguments"); }

    std::vector<std::string> WaitForArguments() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(Record()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(Record(), std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

    TempFolder folder{"vlxdesktop"};
};
DesktopData& Desktop()
{
    static DesktopData data;
    return data;
}
const bool desktopReady = (Desktop(), true);

class DesktopOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "pages");
        SetDesktopProgramStarter([this](const std::vector<std::string>& arguments) {
            started.push_back(arguments);
            return true;
        });
        ModalRunner runner;
        runner.runAppChooser = [this](AppChooserRun& run) {
            asked.push_back(run);
            run.application = answer;
            return answer.empty() ? int(wxID_CANCEL) : int(wxID_OK);
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetDesktopProgramStarter(nullptr);
        frame->Destroy();
    }

    wxFrame* frame = nullptr;
    TempFolder files{"vlxopen"};
    std::vector<std::vector<std::string>> started;
    std::vector<AppChooserRun> asked;
    wxString answer;
};

TEST_F(DesktopOpenTest, WithoutAProgramForTheTypeXdgOpenGetsThePathAsOneArgument)
{
    const wxString path = files.Write("scan; 'two' words.vlxnone", "data");
    ASSERT_FALSE(DesktopHasApplicationFor(path)) << "the test needs a type no program opens";
    EXPECT_TRUE(OpenFileWithChosenApplication(frame, path));
    EXPECT_TRUE(asked.empty()) << "no chooser stands empty";
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", path.utf8_string()}));
}

TEST_F(DesktopOpenTest, TheChooserRunsThroughTheModalRunnerAndTheChosenProgramGetsTheFile)
{
    const wxString path = files.Write("notes; 'two' words.txt", "text");
    ASSERT_TRUE(DesktopHasApplicationFor(path));

    // Cancelled: nothing starts.
    EXPECT_FALSE(OpenFileWithChosenApplication(frame, path));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, frame);
    EXPECT_EQ(asked[0].path, path);
    // A program the desktop does not have is not started either.
    answer = "vlxtest-nothing.desktop";
    EXPECT_FALSE(OpenFileWithChosenApplication(frame, path));

    answer = "vlxtest-recorder.desktop";
    EXPECT_TRUE(OpenFileWithChosenApplication(frame, path));
    EXPECT_EQ(Desktop().WaitForArguments(), std::vector<std::string>{path.utf8_string()});
    EXPECT_TRUE(started.empty()) << "the chooser's program, not xdg-open";

    // While the program goes away no chooser is shown.
    BreakOffModalDialogs();
    EXPECT_FALSE(OpenFileWithChosenApplication(frame, path));
    AllowModalDialogs();
    EXPECT_EQ(asked.size(), 3u);
}

} // namespace
