// The summary of a job that the templates list shows on a template's tile.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "FileStamp.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "TemplCont.h"

#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// Checks FillTemplateSummary by building jobs from compact descriptions and comparing the
// resulting template entry with a table. Apply turns each Shape into the settings of one
// imposition; a Case pairs the shapes of a job with the summary expected from it. The entry starts
// with wrong values, so fields that are left alone are noticed. File time and size are tested
// apart from the layout, once with a missing file and once with a real one.
struct Shape
{
    int kind = 0; // 0 n-up, 1 booklet, 2 calendar
    bool free = false;
    bool cutStack = false;
    bool oneSided = false;
    bool autoGrid = false;
    unsigned rows = 1;
    unsigned columns = 1;
};

// Booklet and calendar share impotype 1 and differ in subtype: kind 2 gives 1 and 1, kind 1 gives
// 1 and 0. A failed ASSERT leaves only this function, not the test calling it.
void Apply(Montaz& m, const Shape& s)
{
    ASSERT_TRUE(m.SetGridSize(s.rows, s.columns, false, nullptr));
    m.impotype = s.kind == 0 ? 0 : 1;
    m.subtype = s.kind == 2 ? 1 : 0;
    m.freemode = s.free;
    m.impocutstack = s.cutStack;
    m.onesided = s.oneSided;
    m.autorowcols = s.autoGrid;
    m.autofillpos = s.autoGrid;
}

struct Case
{
    const char* label;
    std::vector<Shape> impositions; // in tab order
    bool withPages;
    // From here on the fields are expected results: state is 1 for a single imposition and 2 for
    // several.
    int32_t state;
    int32_t rows;
    int32_t columns;
    int32_t flags;
    bool oneSided;
    bool autoPositions;
};

TEST(TemplateSummary, FillsKindsGridSidesAndPagesFromTheJob)
{
    // Values follow the field order of Shape: kind, free, cutStack, oneSided, autoGrid, rows,
    // columns.
    const Shape nup24{0, false, false, true, false, 2, 4};
    const Shape autoNup{0, false, false, false, true, 3, 2};
    const Shape free23{0, true, false, false, false, 2, 3};
    const Shape booklet{1, false, false, false, true, 1, 2};
    const Shape calendar{2, false, false, true, false, 2, 1};
    const Shape cutStack{0, false, true, false, false, 2, 2};
    // Flags of several impositions are combined. In "mixed", n-up 0x1, booklet 0x2, free layout
    // 0x100, grid 0x200, not a cut stack 0x400 and pages 0x800 add up to 0xF03. In "cut and not",
    // 0x80 from the cut stack stands beside 0x400 from the calendar.
    const Case cases[] = {
        // 0x1 n-up, 0x400 not a cut stack, 0x200 grid.
        {"one-sided n-up 2x4", {nup24}, false, 1, 2, 4, 0x601, true, false},
        {"automatic n-up", {autoNup}, false, 1, 3, 2, 0x601, false, true},
        // A free layout counts its positions as rows.
        {"free layout", {free23}, false, 1, 6, 1, 0x501, false, false},
        // Automatic rows and columns do not count in a booklet.
        {"booklet", {booklet}, false, 1, 1, 2, 0x602, false, false},
        {"calendar", {calendar}, false, 1, 2, 1, 0x604, true, false},
        {"cut stack", {cutStack}, false, 1, 2, 2, 0x281, false, false},
        {"with pages", {nup24}, true, 1, 2, 4, 0xE01, true, false},
        // Several: rows count the impositions; the last tab's sides remain.
        {"three n-ups", {nup24, autoNup, nup24}, false, 2, 3, 1, 0x601, true, false},
        {"mixed", {nup24, booklet, free23}, true, 2, 3, 1, 0xF03, false, false},
        {"cut and not", {cutStack, calendar}, false, 2, 2, 1, 0x685, true, false},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        // A new controller for each case keeps impositions and pages from carrying over.
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(controller);
        // A new job already holds one imposition, so only the others are added. Ids are collected
        // first and looked up afterwards, so no imposition pointer is held while the job grows.
        std::vector<int> ids = {job.GetCurrentMontaz()->GetId()};
        for (size_t i = 1; i < c.impositions.size(); ++i)
            ids.push_back(job.AddMontaz(-1));
        for (size_t i = 0; i < ids.size(); ++i)
            Apply(*job.FindMontaz(ids[i]), c.impositions[i]);
        if (c.withPages)
        {
            PageGroups& groups = Groups(controller);
            // GetGroupAt(0) below needs a group to exist.
            if (groups.GetGroupCount() == 0)
                groups.AddGroup(0);
            const wxString pdf = folder.Write("p.pdf", "%PDF-1.4\n");
            groups.GetGroupAt(0).InsertPage(0, SourcePage(pdf, 1), 0);
        }

        // Values that the summary must overwrite.
        TemplCont entry("t", wxString(), 0);
        entry.state = 4;
        entry.layoutFlags = 0x1000;
        entry.autoPositions = true;
        // Set to the opposite of the expected value, so the check works for both true and false.
        entry.oneSided = !c.oneSided;
        entry.fileTime = 77;
        entry.fileSize = 88;
        entry.path = folder.File("missing.vlx");
        // The result is false because missing.vlx was never written, yet the layout fields are
        // still filled.
        EXPECT_FALSE(controller.FillTemplateSummary(entry)) << c.label;
        EXPECT_EQ(entry.state, c.state) << c.label;
        EXPECT_EQ(entry.rows, c.rows) << c.label;
        EXPECT_EQ(entry.columns, c.columns) << c.label;
        EXPECT_EQ(entry.layoutFlags, c.flags) << c.label;
        EXPECT_EQ(entry.oneSided, c.oneSided) << c.label;
        EXPECT_EQ(entry.autoPositions, c.autoPositions) << c.label;
        // A missing file keeps the stamp.
        EXPECT_EQ(entry.fileTime, 77) << c.label;
        EXPECT_EQ(entry.fileSize, 88) << c.label;
    }
}

TEST(TemplateSummary, TakesTheTimeAndSizeOfAnExistingFile)
{
    TempFolder folder;
    const wxString path = folder.Write("t.vlx", "12345");
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    TemplCont entry("t", wxString(), 0);
    entry.path = path;
    ASSERT_TRUE(controller.FillTemplateSummary(entry));
    // The file holds the five characters "12345".
    EXPECT_EQ(entry.fileSize, 5);
    EXPECT_EQ(entry.fileTime, GetFileModificationTime(path));
    // Rules out that both times agree merely because neither could be read.
    EXPECT_GT(entry.fileTime, 0);
}

} // namespace
