/*
 * Checks the command record, its geometry and file-name helpers, and the global seam through which
 * QueueCommand hands records to an installed sink. The table-driven cases run plain functions on
 * fixed inputs. The two tests that use the seam depend on scope: ScopedCommandQueue swaps the
 * installed queue and puts the previous one back at its closing brace, so what was dropped or
 * recorded is examined after that brace.
 */
#include "CommandData.h"
#include "CommandSink.h"

#include "RecordingCommandSink.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Counts its own destruction, to see what a dropped record takes with it.
class CountedDrawData : public CommandDrawData
{
public:
    explicit CountedDrawData(int& counter) : deleted(counter) {}
    ~CountedDrawData() override { ++deleted; }

private:
    int& deleted;
};

bool IsZero(const CommandRect& r)
{
    return r.x == 0.0 && r.y == 0.0 && r.width == 0.0 && r.height == 0.0;
}
} // namespace

TEST(CommandDataTest, FreshRecordHasTheDocumentedInitialValues)
{
    CommandData record;
    EXPECT_EQ(record.page, -1);
    EXPECT_EQ(record.intB, -1);
    EXPECT_TRUE(record.flagA);
    EXPECT_FALSE(record.flagB);
    EXPECT_FALSE(record.done);
    EXPECT_EQ(record.priority, 0);
    EXPECT_TRUE(IsZero(record.rect1));
    EXPECT_TRUE(IsZero(record.rect2));
    EXPECT_TRUE(IsZero(record.rect3));
    EXPECT_TRUE(IsZero(record.rect4));
    EXPECT_EQ(record.object, nullptr);
    EXPECT_EQ(record.result, nullptr);
}

TEST(CommandDataTest, DroppedRecordDeletesWhatItOwnsAndLeavesBorrowedData)
{
    int drawDataDeleted = 0;
    uint8_t borrowedResult = 42;
    {
        auto record = std::make_unique<CommandData>();
        // The count rises only if deleting the record runs this class's destructor through the
        // virtual one of its base.
        record->drawData = std::make_unique<CountedDrawData>(drawDataDeleted);
        record->colour1.emplace(0.1, 0.2, 0.3, 0.4);
        record->colour2.emplace(wxString("Spot"), 0.5);
        record->sheetSetting = std::make_unique<SheetExportSetting>();
        record->strings = std::make_unique<wxArrayString>();
        record->strings->Add("a");
        // A raw pointer to a stack variable: were the record to delete it, the test would corrupt
        // memory or crash rather than pass.
        record->result = &borrowedResult;
        // No queue installed: the seam drops the command like a cancelled one.
        ScopedCommandQueue none(nullptr);
        QueueCommand(5, CmdDrawMark, std::move(record), false, false);
    }
    EXPECT_EQ(drawDataDeleted, 1);
    EXPECT_EQ(borrowedResult, 42);
}

TEST(CommandDataTest, RectRelativeToNormalisesNegativeSizes)
{
    struct Case
    {
        CommandRect rect;
        CommandPoint origin;
        CommandRect expected;
    };
    // A negative size moves the starting edge: the first case spans x from 10 - 4 = 6 to 10, so
    // relative to x = 2 it starts at 4 with width 4, and y is 10 - 3 = 7. The last case has
    // positive sizes and is merely shifted.
    const Case cases[] = {
        {{10, 10, -4, 6}, {2, 3}, {4, 7, 4, 6}},
        {{10, 10, 4, -6}, {2, 3}, {8, 1, 4, 6}},
        {{10, 10, -4, -6}, {0, 0}, {6, 4, 4, 6}},
        {{1, 2, 3, 4}, {1, 2}, {0, 0, 3, 4}},
    };
    for (const Case& c : cases)
    {
        const CommandRect r = RectRelativeTo(c.rect, c.origin);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x);
        EXPECT_DOUBLE_EQ(r.y, c.expected.y);
        EXPECT_DOUBLE_EQ(r.width, c.expected.width);
        EXPECT_DOUBLE_EQ(r.height, c.expected.height);
    }
    EXPECT_DOUBLE_EQ(RectRight(CommandRect{2, 0, 5, 1}), 7.0);
    const CommandPoint d = PointDifference({5, 1}, {2, 4});
    EXPECT_DOUBLE_EQ(d.x, 3.0);
    EXPECT_DOUBLE_EQ(d.y, -3.0);
}

TEST(CommandDataTest, RoundHalfUpRoundsHalvesTowardsPositive)
{
    // The negative halves tell this apart from std::round, which goes away from zero: -0.5 would
    // give -1 there, and -1.5 would give -2.
    const std::pair<double, double> cases[] = {{0.5, 1.0}, {-0.5, 0.0}, {-1.5, -1.0}, {2.49, 2.0}, {2.5, 3.0}};
    for (const auto& [value, expected] : cases)
        EXPECT_DOUBLE_EQ(RoundHalfUp(value), expected) << value;
}

TEST(CommandDataTest, XmlExtensionIsRecognisedWithoutRegardToCase)
{
    // In folder.xml/job the dot belongs to a folder, and plain xml has no dot at all, so neither
    // counts as an extension.
    const std::pair<const char*, bool> cases[] = {
        {"job.xml", true},         {"JOB.XML", true},     {"a/b/control.Xml", true}, {"job.xmlx", false},
        {"xml", false},            {"folder.xml/job", false}, {"", false},           {"job.pdf", false},
    };
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ(HasXmlExtension(name), expected) << name;
        EXPECT_EQ(IsXmlFile(name), expected) << name;
    }
}

TEST(CommandSinkTest, QueueCommandForwardsToTheInstalledSinkFromAnyThread)
{
    RecordingCommandSink sink;
    {
        ScopedCommandQueue installed(&sink);
        // The lambda captures nothing, so the worker can reach the sink only through the global
        // seam. Joining before the next command fixes the order of the two entries.
        std::thread worker(
            []
            {
                auto record = std::make_unique<CommandData>();
                record->page = 3;
                QueueCommand(77, CmdPlacePage, std::move(record), false, true, "placing");
            });
        worker.join();
        QueueCommand(0, CmdCountPages, std::make_unique<CommandData>(), true, false);
    }
    // The scope put the previous (none) back.
    EXPECT_EQ(GetCommandQueue(), nullptr);

    ASSERT_EQ(sink.Count(), 2u);
    const auto& first = sink.Entries()[0];
    EXPECT_EQ(first.requestor, 77);
    EXPECT_EQ(first.code, CmdPlacePage);
    EXPECT_TRUE(first.showProgress);
    EXPECT_EQ(first.message, "placing");
    EXPECT_EQ(first.record->page, 3);
    // The requestor passed to QueueCommand is also written into the record, which was not given
    // one above.
    EXPECT_EQ(first.record->requestor, 77);
    const auto& second = sink.Entries()[1];
    EXPECT_EQ(second.code, CmdCountPages);
    EXPECT_TRUE(second.wait);
}
