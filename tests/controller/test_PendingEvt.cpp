#include "PendingEvt.h"

#include <gtest/gtest.h>

namespace {

Eventy Message(const wxString& text, bool flag1 = false)
{
    return Eventy(PendingEvt::MessageId, text, 0, flag1, false, false);
}

Eventy Notice(int32_t id, const wxString& path)
{
    return Eventy(id, path, 0, false, false, false);
}

} // namespace

TEST(PendingEvt, EqualNoticesMergeIntoOneRecordWithACount)
{
    PendingEvt list;
    list.AddOrCount(Message("disk full"));
    list.AddOrCount(Message("disk full"));
    // Flags take no part in equality: this one merges too, and the first
    // record keeps its flags.
    list.AddOrCount(Message("disk full", true));
    list.AddOrCount(Notice(2213, "disk full"));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_FALSE(list[0].flag1);
    EXPECT_EQ(list[1].id, 2213);
    EXPECT_EQ(list[1].count, 1);
    // Text compares with case.
    list.AddOrCount(Message("Disk full"));
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST(PendingEvt, TakeSkipsTheExcludedTextAndLeavesTheListWhenNothingMatches)
{
    PendingEvt list;
    list.AddOrCount(Message("preview error"));
    list.AddOrCount(Notice(2209, "/a.pdf"));
    list.AddOrCount(Message("save failed"));

    const Eventy taken = list.Take(PendingEvt::MessageId, "preview error");
    EXPECT_EQ(taken.text, "save failed");
    ASSERT_EQ(list.GetCount(), 2u);

    // Only the excluded text is left among the messages: a blank record.
    const Eventy blank = list.Take(PendingEvt::MessageId, "preview error");
    EXPECT_EQ(blank.id, 0);
    EXPECT_TRUE(blank.text.empty());
    EXPECT_EQ(blank.count, 1);
    EXPECT_EQ(list.GetCount(), 2u);

    // Id 0 takes the first record of any id that is not held back.
    EXPECT_EQ(list.Take(0, "preview error").text, "/a.pdf");
    list.AddOrCount(Notice(2209, "/a.pdf"));
    // Without a text, the first record whatever it is.
    EXPECT_EQ(list.Take(0).text, "preview error");
    EXPECT_EQ(list.Take(0).text, "/a.pdf");
    EXPECT_EQ(list.Take(0).id, 0);
}

TEST(PendingEvt, HasOtherTextAndRemoveMessages)
{
    PendingEvt list;
    EXPECT_FALSE(list.HasOtherText(""));
    list.AddOrCount(Message("x"));
    EXPECT_TRUE(list.HasOtherText(""));
    EXPECT_FALSE(list.HasOtherText("x"));
    EXPECT_TRUE(list.HasOtherText("y"));

    list.AddOrCount(Eventy(PendingEvt::MessageId, "x", 1, false, true, false)); // a flag set: no message
    list.AddOrCount(Notice(2211, "x"));
    list.AddOrCount(Message("z"));
    list.RemoveMessages("x");
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list[0].flag2);
    EXPECT_EQ(list[1].id, 2211);
    EXPECT_EQ(list[2].text, "z");
}

TEST(PendingEvt, MovingIncomingRecordsCountsEachAsOne)
{
    IncomingEvents().Take(0);
    while (!IncomingEvents().IsEmpty())
        IncomingEvents().Take(0);
    while (!PendingEvents().IsEmpty())
        PendingEvents().Take(0);

    MoveIncomingToPending();
    EXPECT_TRUE(PendingEvents().IsEmpty());

    for (int i = 0; i < 3; ++i)
        IncomingEvents().AddOrCount(Message("a"));
    IncomingEvents().AddOrCount(Message("b"));
    PendingEvents().AddOrCount(Message("a"));
    MoveIncomingToPending();
    // "a" (count 3) met an equal pending record: that one grows by one only;
    // "b" arrives with its own count.
    ASSERT_EQ(PendingEvents().GetCount(), 2u);
    EXPECT_EQ(PendingEvents()[0].count, 2);
    EXPECT_EQ(PendingEvents()[1].text, "b");
    EXPECT_TRUE(IncomingEvents().IsEmpty());

    IncomingEvents().AddOrCount(Message("b"));
    IncomingEvents().AddOrCount(Notice(2213, "/c.pdf"));
    IncomingEvents().AddOrCount(Message("a"));
    DropAlreadyPending();
    ASSERT_EQ(IncomingEvents().GetCount(), 1u);
    EXPECT_EQ(IncomingEvents()[0].id, 2213);

    PendingEvents().AddOrCount(Notice(2213, "/d.pdf"));
    PurgePendingMessages();
    ASSERT_EQ(PendingEvents().GetCount(), 1u);
    EXPECT_EQ(PendingEvents()[0].text, "/d.pdf");
}

TEST(PendingEvt, AListIsBoundedByDistinctNotices)
{
    PendingEvt list;
    for (size_t i = 0; i < PendingEvt::Capacity; ++i)
        ASSERT_TRUE(list.AddOrCount(Message(wxString::Format("m%zu", i))));
    EXPECT_FALSE(list.AddOrCount(Message("one too many")));
    // An equal notice is still counted.
    EXPECT_TRUE(list.AddOrCount(Message("m0")));
    EXPECT_EQ(list.GetCount(), PendingEvt::Capacity);
    EXPECT_EQ(list[0].count, 2);
}
