// The main function of every test program: GoogleTest's, with the toolkit
// started around the run when a file of the program asked for it
// (SharedToolkit.h).

#include "SharedToolkit.h"
#include "ToolkitStart.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

namespace
{

bool& Needed()
{
    static bool needed = false;
    return needed;
}

bool g_started = false;
std::string g_failure;

class SharedTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

namespace vlx_test
{

bool NeedDisplayToolkit()
{
    Needed() = true;
    return true;
}

bool DisplayToolkitNeeded()
{
    return Needed();
}

testing::AssertionResult DisplayToolkitStarted()
{
    if (g_started)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << (g_failure.empty() ? "the toolkit was not started" : g_failure);
}

} // namespace vlx_test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests starts nothing, as before.
    const bool start = vlx_test::DisplayToolkitNeeded() && !GTEST_FLAG_GET(list_tests);
    if (start)
    {
        const testing::AssertionResult started = StartSharedToolkitForTests<SharedTestApp>("vlx-test");
        g_started = static_cast<bool>(started);
        if (g_started)
            g_started = wxTheApp->CallOnInit();
        if (!g_started)
        {
            g_failure = started ? "the test application did not start" : started.message();
            std::fprintf(stderr, "%s\n", g_failure.c_str());
        }
    }
    const int status = RUN_ALL_TESTS();
    if (g_started)
    {
        wxTheApp->OnExit();
        wxUninitialize();
    }
    return status;
}
