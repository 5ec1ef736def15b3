#include "ProcessSetup.h"

#include <gtest/gtest.h>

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

} // namespace
