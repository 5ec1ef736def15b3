/*
 * Checks the record of one undo step: it keeps the texts and flags it was given and owns the
 * snapshot handed over as a raw pointer. Ownership is measured with a document subclass that
 * counts its destructions, and the snapshot's independence by changing the document after it was
 * cloned.
 */
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "UndoRecord.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// A document that counts its destructions, to see the record free its
// snapshot once and through the virtual destructor.
class CountedDocument : public DataProstredi
{
public:
    // The counter is held by reference and written in the destructor, so it must outlive the
    // document. That is why the test declares it outside the block that holds the record.
    explicit CountedDocument(int& deaths)
        : DataProstredi(UnitMillimetre, UnitPoint, nullptr), deaths(deaths)
    {
    }
    ~CountedDocument() override { ++deaths; }

private:
    int& deaths;
};

TEST(UndoRecordTest, HoldsItsValuesAndFreesTheSnapshotOnce)
{
    int deaths = 0;
    {
        auto record =
            std::make_unique<ObjektyUndo>(new CountedDocument(deaths), wxS("job.vlx"),
                                          wxS("/jobs/job.vlx"), true, false, wxS("Undo move"));
        EXPECT_EQ(record->GetText(), "Undo move");
        EXPECT_EQ(record->GetName(), "job.vlx");
        EXPECT_EQ(record->GetPath(), "/jobs/job.vlx");
        EXPECT_TRUE(record->saved);
        EXPECT_FALSE(record->showadvanced);
        ASSERT_NE(record->snapshot, nullptr);

        // A copy of a getter's answer is the caller's own.
        wxString text = record->GetText();
        text += "!";
        EXPECT_EQ(record->GetText(), "Undo move");
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(UndoRecordTest, NullSnapshotDeletesNothing)
{
    const ObjektyUndo record(nullptr, wxString(), wxString(), false, true, wxS("Step"));
    EXPECT_EQ(record.snapshot, nullptr);
    EXPECT_TRUE(record.showadvanced);
}

TEST(UndoRecordTest, SnapshotIsAPrivateCopyOfTheDocument)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    document.SetMode(DataProstredi::ModeStandard, false);
    // release() gives up the clone's ownership, which the record takes over. Without it the clone
    // would be deleted twice.
    const ObjektyUndo record(document.Clone().release(), wxS("a"), wxS("b"), false, false,
                             wxS("Step"));
    document.SetMode(DataProstredi::ModeExpert, false);
    ASSERT_NE(record.snapshot, nullptr);
    EXPECT_EQ(record.snapshot->GetMode(), DataProstredi::ModeStandard);
}

} // namespace
