#include "DataProstredi.h"
#include "Guidelines.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

namespace
{

TEST(DataProstredi, DefaultBleedIsFiveMillimetresInTheUnit)
{
    struct Case
    {
        int unit;
        double bleed;
    };
    const Case cases[] = {
        {UnitNone, 5},
        {UnitMillimetre, 5},
        {UnitCentimetre, 0.5},
        {UnitInchShort, 0.1968503937007874},
        {UnitInch, 0.1968503937007874},
        {UnitPoint, 5 / 0.3527777777777778},
        {UnitFactor, 5},
    };
    for (const Case& c : cases)
    {
        const DataProstredi document(c.unit, UnitPoint, nullptr);
        EXPECT_DOUBLE_EQ(document.defaultbleed, c.bleed) << c.unit;
        EXPECT_EQ(document.GetLengthUnit(), c.unit);
        EXPECT_EQ(document.GetWidthUnit(), UnitPoint);
        EXPECT_EQ(document.GetMode(), 1);
        EXPECT_FALSE(document.IsAutoFill());
    }
}

TEST(DataProstredi, MainWindowOnlyThroughAnAttachedController)
{
    static wxWindow* const window = reinterpret_cast<wxWindow*>(0x10);
    CProstredi* const controller = reinterpret_cast<CProstredi*>(0x20);

    DataProstredi document(UnitMillimetre, UnitPoint, controller);
    EXPECT_EQ(document.GetController(), controller);
    EXPECT_EQ(document.GetMainWindow(), nullptr); // no lookup given yet

    SetControllerWindowLookup([](const CProstredi* c) { return c ? window : nullptr; });
    EXPECT_EQ(document.GetMainWindow(), window);
    document.detached = true;
    EXPECT_EQ(document.GetMainWindow(), nullptr);
    document.keepwindow = true;
    EXPECT_EQ(document.GetMainWindow(), window);

    const DataProstredi batch(UnitMillimetre, UnitPoint, nullptr);
    EXPECT_EQ(batch.GetMainWindow(), nullptr);
    SetControllerWindowLookup(nullptr);
}

TEST(Guidelines, AddSelectsRemoveClearsSelectionAndCopiesAreDeep)
{
    Guidelines guides;
    EXPECT_EQ(guides.GetSelected(), -1);
    guides.Add(20, true);
    guides.Add(10, false);
    EXPECT_EQ(guides.GetSelected(), 1);
    EXPECT_EQ(guides.guides[1].sides, 3);

    Guidelines copy = guides;
    copy.guides[0].position = 99;
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 20);

    guides.RemoveAt(5);
    EXPECT_EQ(guides.GetCount(), 2u);
    EXPECT_EQ(guides.GetSelected(), -1);
    guides.selected = 7;
    EXPECT_EQ(guides.GetSelected(), -1);
    guides.RemoveAt(0);
    ASSERT_EQ(guides.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 10);

    guides.SetUnits(UnitMillimetre, UnitCentimetre);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 1);
    guides.SetUnits(UnitCentimetre, UnitNone);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 1);
}

} // namespace
