#include "ProgramPath.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>

#include <unistd.h>

namespace
{

// An application object that counts how often its traits are made.
class CountingApp : public wxAppConsole
{
public:
    int traitsMade = 0;

protected:
    wxAppTraits* CreateTraits() override
    {
        ++traitsMade;
        return wxAppConsole::CreateTraits();
    }
};

// The folder is this test program's, with a separator at the end.
TEST(ProgramFolder, IsTheFolderOfTheRunningProgram)
{
    char link[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", link, sizeof link - 1);
    ASSERT_GT(length, 0);
    const wxString expected = wxFileName(wxString::FromUTF8(link)).GetPath() + "/";
    EXPECT_EQ(GetProgramFolder(), expected);
    EXPECT_TRUE(wxFileName::DirExists(GetProgramFolder()));
}

// Other threads ask for the folder while the interface thread may still be
// making its application object: the question must not make the object's
// traits, which would then be the console's for the object's whole life.
TEST(ProgramFolder, LeavesTheApplicationsTraitsUnmade)
{
    CountingApp app;
    wxAppConsole::SetInstance(&app);
    const wxString folder = GetProgramFolder();
    const int made = app.traitsMade;
    wxAppConsole::SetInstance(nullptr);
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(made, 0);
}

} // namespace
