#include "ToolkitStart.h"

#include "AssertionCounter.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <string>
#include <vector>

// The start that the GUI test programs share, against a display that
// refuses: a display no server serves fails every try, and the message names
// it; where the display comes back between tries, a retry opens it, and
// windows can be made on it.
TEST(ToolkitStart, EveryTryOpensTheDisplayAgain)
{
    const char* real = std::getenv("DISPLAY");
    ASSERT_NE(real, nullptr) << "the GUI tests run under xvfb-run";
    const std::string display = real;
    const std::string dead = ":31999";
    setenv("DISPLAY", dead.c_str(), 1);

    // A failed try reports on the standard error stream: the toolkit's own
    // log would be a message box, which asserts without a display.
    AssertionCounter assertions;
    int retries = 0;
    const testing::AssertionResult refused =
        StartToolkitForTests("vlx-toolkit-start-test", [&](int) { ++retries; });
    EXPECT_FALSE(refused);
    EXPECT_EQ(retries, ToolkitStartTries - 1);
    EXPECT_NE(std::string(refused.message()).find("\"" + dead + "\""), std::string::npos)
        << refused.message();
    EXPECT_EQ(wxTheApp, nullptr);
    EXPECT_EQ(assertions.Seen(), 0);
    wxEntryCleanup();

    std::vector<int> tries;
    const testing::AssertionResult started =
        StartToolkitForTests("vlx-toolkit-start-test",
                             [&](int attempt)
                             {
                                 tries.push_back(attempt);
                                 if (attempt == 3)
                                     setenv("DISPLAY", display.c_str(), 1);
                             });
    ASSERT_TRUE(started);
    EXPECT_EQ(tries, (std::vector<int>{2, 3}));
    ASSERT_NE(wxTheApp, nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("started"));
    EXPECT_NE(frame->GetHandle(), nullptr);
    frame->Destroy();
    wxEntryCleanup();
}
