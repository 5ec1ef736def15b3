/*
 * Tests the lookup of custom messages by numeric code. Table() builds an array in which each
 * message text carries the message's position, and the tests call RebuildIndex() before
 * FindById(), because added messages stay invisible to the lookup until then. FindById() returns a
 * position in the array, or -1 when no message matches.
 */
#include "FFArrayCustomMsg.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

FFArrayCustomMsg Table(const std::vector<int>& codes)
{
    FFArrayCustomMsg table;
    for (std::size_t i = 0; i < codes.size(); ++i)
        table.Add(CustomMsgCont(CustomMsgCont::UseDefaultSeverity, 2,
                                wxString::Format(wxS("message %zu"), i), codes[i]));
    return table;
}

TEST(FFArrayCustomMsg, FindsNothingUntilTheIndexIsRebuilt)
{
    FFArrayCustomMsg table = Table({30, 10, 20});
    for (unsigned code : {10u, 20u, 30u})
        EXPECT_EQ(-1, table.FindById(code)) << code;

    table.RebuildIndex();
    EXPECT_EQ(1, table.FindById(10));
    EXPECT_EQ(2, table.FindById(20));
    EXPECT_EQ(0, table.FindById(30));
    EXPECT_EQ(2, table.FindById(20)); // the remembered hit
    for (unsigned code : {0u, 15u, 31u, 0xFFFFFFFFu})
        EXPECT_EQ(-1, table.FindById(code)) << code;
}

TEST(FFArrayCustomMsg, FindsEveryCodeOfALargeTableInAnyOrder)
{
    std::vector<int> codes;
    // 7919 shares no factor with 500, so the products run through all 500 remainders once, in
    // scrambled order: i = 1 gives 419 * 3 + 1000 = 2257. Unique codes let each one map back to
    // its own position.
    for (int i = 0; i < 500; ++i)
        codes.push_back((i * 7919) % 500 * 3 + 1000);
    FFArrayCustomMsg table = Table(codes);
    table.RebuildIndex();
    for (std::size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(static_cast<int>(i), table.FindById(static_cast<unsigned>(codes[i]))) << codes[i];
    // Codes step by 3 from 1000, so 1001 lies between two stored neighbours.
    EXPECT_EQ(-1, table.FindById(1001));
}

TEST(FFArrayCustomMsg, SharedCodeGivesTheFirstMessage)
{
    FFArrayCustomMsg table = Table({5, 7, 5, 5, 3});
    table.RebuildIndex();
    EXPECT_EQ(0, table.FindById(5));
    EXPECT_EQ(1, table.FindById(7));
    EXPECT_EQ(4, table.FindById(3));
}

TEST(FFArrayCustomMsg, NegativeCodesAreFoundToo)
{
    // A negative code is a large unsigned one; the index must be sorted the
    // way it is searched.
    FFArrayCustomMsg table = Table({-1, 4, -20, 9});
    table.RebuildIndex();
    EXPECT_EQ(0, table.FindById(static_cast<unsigned>(-1)));
    EXPECT_EQ(1, table.FindById(4));
    EXPECT_EQ(2, table.FindById(static_cast<unsigned>(-20)));
    EXPECT_EQ(3, table.FindById(9));
}

TEST(FFArrayCustomMsg, ChangedCodeIsNotFoundUnderItsOldOne)
{
    FFArrayCustomMsg table = Table({1, 2});
    table.RebuildIndex();
    EXPECT_EQ(1, table.FindById(2));
    // No rebuild follows, so the lookup has to notice that the message at position 1 no longer
    // carries 2.
    table.Item(1).code = 3;
    EXPECT_EQ(-1, table.FindById(2));
    table.RebuildIndex();
    EXPECT_EQ(1, table.FindById(3));
}

TEST(FFArrayCustomMsg, ClearAndCopy)
{
    FFArrayCustomMsg table = Table({1, 2});
    table.RebuildIndex();
    FFArrayCustomMsg copy(table);
    // Changes the original after copying, so a copy that shared its messages would show severity 1
    // or an empty table.
    table.Item(0).userSeverity = 1;
    table.Clear();
    EXPECT_EQ(-1, table.FindById(1));
    EXPECT_EQ(0u, table.GetCount());

    ASSERT_EQ(2u, copy.GetCount());
    EXPECT_EQ(0, copy.FindById(1));
    EXPECT_EQ(CustomMsgCont::UseDefaultSeverity, copy.Item(0).userSeverity);
    EXPECT_EQ(wxS("message 1"), copy.Item(static_cast<std::size_t>(copy.FindById(2))).text);
    EXPECT_STREQ(wxS("FFArrayCustomMsg"), copy.GetClassInfo()->GetClassName());
}

} // namespace
