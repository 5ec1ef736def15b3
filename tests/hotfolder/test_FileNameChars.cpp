#include "FileNameChars.h"

#include <gtest/gtest.h>

TEST(FileNameChars, TheNineWindowsCharactersAreFoundAndBlanked)
{
    struct Case
    {
        const char* name;
        bool valid;
        const char* replaced;
    };
    const Case cases[] = {
        {"plain name.pdf", true, "plain name.pdf"},
        {"a*b?c", false, "a b c"},
        {"x\\y/z:w", false, "x y z w"},
        {"\"q\"<r>|", false, " q  r  "},
        {"", true, " "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(c.name), c.valid);
        EXPECT_EQ(ReplaceForbiddenChars(c.name), c.replaced);
    }
}
