#include "ProcessSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ProcessSetup, HugePagesAreAddedToTheAllocatorSettingsKeepingTheUsers)
{
    struct Case
    {
        const char* given; // nullptr: not set
        const char* expected; // "": nothing to change
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=1", ""},
        // The user's own choice stands, wherever it is in the list.
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", ""},
        {"glibc.malloc.hugetlb=0:glibc.malloc.arena_max=2", ""},
        // A name that only begins like the setting is another setting.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlxviewer::TunablesWithHugePages(c.given), c.expected) << (c.given ? c.given : "(not set)");
}

// A windowless run leaves out GTK's accessibility bridge, but a user who set
// NO_AT_BRIDGE keeps that choice.
TEST(ProcessSetup, WindowlessRunLeavesOutTheAccessibilityBridgeUnlessTheUserChose)
{
    const char* before = std::getenv("NO_AT_BRIDGE");
    const std::string saved = before ? before : "";
    struct Case
    {
        const char* given; // nullptr: not set
        const char* expected;
    };
    const Case cases[] = {{nullptr, "1"}, {"0", "0"}, {"1", "1"}};
    for (const Case& c : cases)
    {
        if (c.given)
            setenv("NO_AT_BRIDGE", c.given, 1);
        else
            unsetenv("NO_AT_BRIDGE");
        vlxviewer::PrepareWindowlessRun();
        const char* now = std::getenv("NO_AT_BRIDGE");
        EXPECT_STREQ(now ? now : "(not set)", c.expected) << (c.given ? c.given : "(not set)");
    }
    if (before)
        setenv("NO_AT_BRIDGE", saved.c_str(), 1);
    else
        unsetenv("NO_AT_BRIDGE");
}

} // namespace
