#include "FileNameChars.h"

#include <gtest/gtest.h>

TEST(FileNameChars, TheNineWindowsCharactersAreFound)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"plain name.pdf", true}, {"a*b?c", false}, {"x\\y", false}, {"y/z", false},
        {"z:w", false},           {"\"q\"", false},  {"<r>", false},    {"a|b", false},
        {"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(c.name), c.valid);
    }
}
