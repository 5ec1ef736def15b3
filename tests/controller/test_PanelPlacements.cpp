/*
 * Checks how panel placements are read from text, kept in a list by name, and carried through a
 * config. The stored text has up to twelve comma-separated numbers: the rectangle, dock state,
 * size state, window value, flag, owner width and height, floating only and dock index. The first
 * six are required and the tail may be missing. The parser gets a callback that supplies the
 * floating default for a name, and the save test compares entries by their formatted text.
 */
#include "PanelPlacements.h"
#include "UConfig.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

namespace {

bool FloatsWhenNamedFloat(const wxString& name)
{
    return name == wxT("import") || name == wxT("measure");
}

struct ParseCase
{
    const char* name;
    const char* text;
    bool accepted;
    // Expected values for accepted rows; in a refused row they are fillers and are not compared.
    int windowValue, flag, ownerW, ownerH, floatingOnly, dockIndex;
};

} // namespace

TEST(PanelPlacements, ParsesStoredEntriesAndTheirMissingTails)
{
    const ParseCase cases[] = {
        {"layout", "1,2,3,4,5,6,7,1,80,90,0,2", true, 7, 1, 80, 90, 0, 2},
        {"layout", "1,2,3,4", false, 0, 0, 0, 0, 0, -1},
        {"layout", "1,2,3,4,12a,6", false, 0, 0, 0, 0, 0, -1},
        {"layout", "1,,3,4,5,6", false, 0, 0, 0, 0, 0, -1},
        // Six numbers: everything else takes its default; floating only
        // follows the name's default when the owner width is missing.
        {"layout", "1,2,3,4,5,6", true, 0, 0, 0, 0, 0, -1},
        {"import", "1,2,3,4,5,6", true, 0, 0, 0, 0, 1, -1},
        // Owner size read but floating only missing: the name's default.
        {"measure", "1,2,3,4,5,6,9,0,10,20", true, 9, 0, 10, 20, 1, -1},
        // Only the owner height missing: floating only stays 0.
        {"measure", "1,2,3,4,5,6,9,0,10", true, 9, 0, 10, 0, 0, -1},
        // An invalid window value is 0, the rest is still read.
        {"layout", "1,2,3,4,5,6,x,3,10,20,1,4", true, 0, 1, 10, 20, 1, 4},
        {"layout", "1,2,3,4,5,6,99999999999", true, 0, 0, 0, 0, 0, -1},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        PozicePanelu p;
        ASSERT_EQ(ParsePanelPlacement(c.name, c.text, p, FloatsWhenNamedFloat), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(p.name, c.name);
        // Accepted rows all begin with 1 to 6, so these fields are checked against constants and
        // need no columns.
        EXPECT_EQ(p.rect, wxRect(1, 2, 3, 4));
        EXPECT_EQ(p.dockState, 5);
        EXPECT_EQ(p.sizeState, 6);
        EXPECT_EQ(p.windowValue, c.windowValue);
        // The flag is a bool, so a stored 3 reads as true just as a 1 does.
        EXPECT_EQ(p.flag, c.flag != 0);
        EXPECT_EQ(p.ownerSize, wxSize(c.ownerW, c.ownerH));
        EXPECT_EQ(p.floatingOnly, c.floatingOnly);
        EXPECT_EQ(p.dockIndex, c.dockIndex);
    }
}

TEST(PanelPlacements, SetKeepsTheStoredRectangleOfAWindowWithoutSize)
{
    PanelPlacements list;
    list.SetPanelPlacement("marks", wxRect(10, 20, 300, 400), 1, 0, 5, true, 0, 2, wxSize(50, 60));
    // The same name updates the entry in place, so the count stays 1. The empty rectangle is
    // dropped while the states, value, flag and dock index are taken over.
    list.SetPanelPlacement("marks", wxRect(0, 0, 0, 0), 3, 1, 6, false, 1, -1, wxSize(0, 70));
    ASSERT_EQ(list.Count(), 1u);
    const PozicePanelu& p = list.At(0);
    EXPECT_EQ(p.rect, wxRect(10, 20, 300, 400));
    EXPECT_EQ(p.dockState, 3);
    EXPECT_EQ(p.sizeState, 1);
    EXPECT_EQ(p.windowValue, 6);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.floatingOnly, 1);
    EXPECT_EQ(p.dockIndex, -1);
    EXPECT_EQ(p.ownerSize, wxSize(50, 60)) << "owner size with width 0 is not stored";

    wxRect rect;
    // Start values that no result uses, so the 0 after the failed lookup proves that the value is
    // reset.
    int value = -5, dock = -5;
    EXPECT_TRUE(list.GetPanelPlacement("marks", &rect, &value, &dock));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(list.GetPanelPlacement("Marks", &rect, &value, &dock)) << "names compare exactly";
    EXPECT_EQ(value, 0);
}

TEST(PanelPlacements, SaveAndLoadRoundTripThroughTheWindowsGroup)
{
    wxStringInputStream empty("");
    UConfig config(empty);
    PanelPlacements none;
    EXPECT_TRUE(none.SavePanelPlacements(config));
    // HasGroup looks relative to the current path, so go back to the root first.
    config.SetPath("/");
    EXPECT_FALSE(config.HasGroup("Windows")) << "an empty list writes nothing";

    PanelPlacements list;
    list.SetPanelPlacement("main", wxRect(-4, 8, 1200, 900), 0, 1, 1, false, 0, 1, wxSize(0, 0));
    list.SetPanelPlacement("import", wxRect(5, 6, 7, 8), 3, 2, 0, true, 1, -1, wxSize(30, 40));
    ASSERT_TRUE(list.SavePanelPlacements(config));
    wxString stored;
    ASSERT_TRUE(config.ReadString("/Windows/main", &stored));
    // The text order differs from the argument order: owner size comes before floating only and
    // dock index, hence 0,0,0,1 at the end.
    EXPECT_EQ(stored, "-4,8,1200,900,0,1,1,0,0,0,0,1");

    PanelPlacements loaded;
    loaded.LoadPanelPlacements(config);
    ASSERT_EQ(loaded.Count(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // Entries are matched by name, so the test does not depend on the order in which they are
        // loaded.
        const int j = loaded.FindPanelPlacement(list.At(i).name);
        ASSERT_GE(j, 0);
        EXPECT_EQ(FormatPanelPlacement(loaded.At(static_cast<size_t>(j))), FormatPanelPlacement(list.At(i)));
    }
}
