// The checked and enabled state the menus and palettes show for the
// imposition's command ids, in the cases where the state is not simply the
// setting behind the id.

#include "CommandFixture.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "EditingServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace command_test;

namespace
{

// Kept at file level because the services hold a plain function pointer, which cannot carry the
// mode with it.
int editMode = -1;

int CurrentEditMode(const DataProstredi*) { return editMode; }

// Installs an editing-mode record for one test.
struct EditModeScope
{
    // Sets the mode before the callback is installed, so the callback cannot report a value left
    // by an earlier scope.
    explicit EditModeScope(int mode)
    {
        editMode = mode;
        EditingServices services;
        services.getEditMode = &CurrentEditMode;
        SetEditingServices(services);
    }
    // Installs an empty record rather than the previous one, so scopes must not be nested: the end
    // of the inner one would also switch off the outer.
    ~EditModeScope() { SetEditingServices(EditingServices()); }
};

// Fails the test if the id is not handled. A handled id that leaves its argument untouched reads
// as false here, so such ids have to be queried directly with both starting values.
bool Checked(const Montaz& m, int id)
{
    bool checked = false;
    EXPECT_TRUE(m.GetCommandCheck(id, checked)) << id;
    return checked;
}

bool Enabled(const Montaz& m, int id)
{
    bool enabled = false;
    EXPECT_TRUE(m.GetCommandEnable(id, enabled)) << id;
    return enabled;
}

TEST(CommandState, FreeLayoutHidesGridOnlyStates)
{
    Fixture f;
    Montaz& m = f.montaz;
    // Both settings are on, so the unchecked answers below can only come from the free layout.
    // Once freemode is cleared, 6504 shows its setting again.
    m.autoshift = true;
    m.autorowcols = true;
    m.freemode = true;
    EXPECT_FALSE(Checked(m, 6504));
    EXPECT_FALSE(Enabled(m, 6504));
    EXPECT_FALSE(Checked(m, 6553));
    EXPECT_FALSE(Enabled(m, 6553));
    // A free booklet shows automatic filling unchecked even when it is set.
    m.impotype = 1;
    EXPECT_TRUE(m.autofillpos);
    EXPECT_FALSE(Checked(m, 6650));
    m.freemode = false;
    EXPECT_TRUE(Checked(m, 6650));
    EXPECT_TRUE(Checked(m, 6504));
}

TEST(CommandState, TheAutoFillMaximumIsOfferedOnlyWhileAutoFillIsOn)
{
    Fixture f;
    Montaz& m = f.montaz;
    const struct
    {
        bool autofill, limit;
        bool box, field;
    } cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    // The box and its label follow automatic filling alone, while the number also needs the limit
    // switched on. With filling off, a limit that is still set enables nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.autofill << c.limit);
        // The two switches live in different objects: filling belongs to the document, the limit
        // to the layout.
        f.document.autofill = c.autofill;
        m.autoassignlimit = c.limit;
        // The maximum's box, its label and its number.
        EXPECT_EQ(Enabled(m, 6555), c.box);
        EXPECT_EQ(Enabled(m, 6960), c.box);
        EXPECT_EQ(Enabled(m, 6836), c.field);
    }
}

TEST(CommandState, FixedAndComputedStates)
{
    Fixture f;
    Montaz& m = f.montaz;
    EXPECT_TRUE(Checked(m, 7050));
    EXPECT_FALSE(Checked(m, 7150));
    EXPECT_TRUE(Enabled(m, 6771));
    EXPECT_TRUE(Enabled(m, 6772));
    EXPECT_FALSE(Enabled(m, 6828));

    // Deleting positions needs two positions and a selection.
    EXPECT_FALSE(Enabled(m, 6745));
    Select(m, {0});
    EXPECT_TRUE(Enabled(m, 6745));
    // A single position cannot be deleted even when it is selected, which separates the count
    // condition from the selection condition.
    MakeGrid(m, 1, 1);
    Select(m, {0});
    EXPECT_FALSE(Enabled(m, 6745));

    // A selected back counts only in a two-sided layout.
    MakeGrid(m, 1, 2);
    // The last argument selects on the back. The selection itself stays when the layout becomes
    // one-sided; it just no longer counts.
    Select(m, {0}, true);
    EXPECT_TRUE(Enabled(m, 6745));
    m.onesided = true;
    EXPECT_FALSE(Enabled(m, 6745));
}

TEST(CommandState, PlateStates)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.plate = true;
    m.platex = 4;
    m.perfector = true;
    EXPECT_TRUE(Checked(m, 6561));
    EXPECT_TRUE(Enabled(m, 6561));
    EXPECT_TRUE(Checked(m, 6562));
    EXPECT_TRUE(Enabled(m, 7376));
    // The plate and perfector settings stay true, yet their boxes show unchecked and the dependent
    // fields go off. Treating the plate as the sheet overrides them without clearing them.
    m.plateassheet = true;
    EXPECT_FALSE(Checked(m, 6561));
    EXPECT_FALSE(Checked(m, 6562));
    EXPECT_FALSE(Enabled(m, 6780));
    EXPECT_FALSE(Enabled(m, 7376));
    EXPECT_TRUE(Checked(m, 6538));
}

TEST(CommandState, GuidesModeStates)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.guidelines.Add(10, true);
    // Value 2 makes the selected guide answer for 6873 and not for 6872.
    m.guidelines.guides[0].sides = 2;
    {
        // The mode lasts until the closing brace. It has to end before the next block installs
        // mode 5, because the destructor clears the whole record.
        EditModeScope guides(6);
        EXPECT_TRUE(Checked(m, 6873));
        EXPECT_FALSE(Checked(m, 6872));
        EXPECT_TRUE(Enabled(m, 6770));
        EXPECT_FALSE(Enabled(m, 6769));
        EXPECT_TRUE(Enabled(m, 6747));
        // One-sided: the back-side guide buttons are off even here.
        m.onesided = true;
        EXPECT_FALSE(Enabled(m, 6873));
        EXPECT_FALSE(Enabled(m, 6874));
        EXPECT_TRUE(Enabled(m, 6872));
        // With no guide selected there is nothing whose side could be shown or acted on, so 6873
        // loses its check and 6770 goes off.
        m.guidelines.selected = -1;
        EXPECT_FALSE(Checked(m, 6873));
        EXPECT_FALSE(Enabled(m, 6770));
    }
    {
        EditModeScope pages(5);
        EXPECT_TRUE(Checked(m, 6559));
    }
    // Without an editing-mode record 6559 is handled and left alone.
    bool checked = true;
    EXPECT_TRUE(m.GetCommandCheck(6559, checked));
    EXPECT_TRUE(checked);
    // The second starting value is needed: after the first call alone, true could just as well
    // have been the answer.
    checked = false;
    EXPECT_TRUE(m.GetCommandCheck(6559, checked));
    EXPECT_FALSE(checked);
}

TEST(CommandState, ThicknessAndScaleStates)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.thicknesscorr = true;
    m.thicknesstogether = false;
    m.thicknessapart = true;
    EXPECT_TRUE(Checked(m, 6541));
    EXPECT_TRUE(Checked(m, 6543));
    EXPECT_FALSE(Checked(m, 6542));
    EXPECT_TRUE(Enabled(m, 6776));
    EXPECT_FALSE(Enabled(m, 6777));
    // The total thickness needs a shifting position beyond the first pages.
    EXPECT_FALSE(Enabled(m, 6775));
    // Before this line no position shifts, so the total has nothing to act on. One shift on the
    // position with index 3 is enough to enable it.
    m.positions[3].posshift = 2;
    EXPECT_TRUE(Enabled(m, 6775));

    m.scale = true;
    EXPECT_TRUE(Enabled(m, 6832));
    // Filling takes over the scale, so the number goes off while the box for filling is checked.
    // When scaling itself is off, that box shows unchecked although scalefill is still set.
    m.scalefill = true;
    EXPECT_FALSE(Enabled(m, 6832));
    EXPECT_TRUE(Checked(m, 6551));
    m.scale = false;
    EXPECT_FALSE(Checked(m, 6551));
}

// The marks rows answer what the marks settings say of their selection:
// what acts on a selected mark is off without one, the back-side rows also
// need a two-sided layout and a mark shown on the back, and 6985 is on
// exactly while no mark is selected.
TEST(CommandState, MarksRowsFollowTheMarkSelection)
{
    constexpr int NoMode = -1;
    constexpr uint32_t BothSides = CustomMark::ShowFront | CustomMark::ShowBack |
                                   CustomMark::ShowEverySheet;
    constexpr uint32_t FrontOnly = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    // One situation and the ids worth checking in it. An id missing from the list is simply not
    // tested for that case.
    struct Case
    {
        const char* name;
        int marks;
        bool selected;
        uint32_t showOn;
        bool onesided;
        int editMode;
        std::vector<std::pair<int, bool>> enabled;
    };
    // Neighbouring cases differ in one condition, so a changed answer points to its cause. With
    // the mark on the front only, 6873 stays on and 6509 goes off; one-sided turns both off. In
    // guides mode the side buttons are on without a selected mark, but 6747 is off although a mark
    // exists, since no guide was added.
    const std::vector<Case> cases = {
        {"no marks", 0, false, BothSides, false, NoMode,
         {{6872, false}, {6873, false}, {6874, false}, {6985, true}, {6668, false},
          {6747, false}, {6505, false}, {6769, false}, {6509, false}}},
        {"a mark, none selected", 1, false, BothSides, false, NoMode,
         {{6872, false}, {6873, false}, {6874, false}, {6985, true}, {6668, true},
          {6747, true}, {6505, false}, {6519, false}, {6659, false}, {6769, false},
          {6770, false}, {6869, false}, {6870, false}, {6509, false}, {6517, false},
          {7793, false}}},
        {"a rectangle on both sides selected", 1, true, BothSides, false, NoMode,
         {{6872, true}, {6873, true}, {6874, true}, {6985, false}, {6747, true},
          {6505, true}, {6519, true}, {6769, true}, {6870, true}, {6509, true},
          {6517, true}, {7793, true}, {6510, false}, {6533, false}}},
        {"a rectangle on the front selected", 1, true, FrontOnly, false, NoMode,
         {{6872, true}, {6873, true}, {6509, false}, {6513, false}, {6517, false}}},
        {"one-sided, a rectangle on both sides selected", 1, true, BothSides, true, NoMode,
         {{6872, true}, {6873, false}, {6874, false}, {6985, false}, {6509, false},
          {6517, false}, {6505, true}}},
        {"guides, no mark selected", 1, false, BothSides, false, 6,
         {{6872, true}, {6873, true}, {6874, true}, {6985, true}, {6747, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so marks and selection cannot carry over from the one
        // before.
        Fixture f;
        Montaz& m = f.montaz;
        m.onesided = c.onesided;
        CustomMarks& list = m.marks.GetCustomMarks();
        for (int i = 0; i < c.marks; ++i)
            list.AddNewMark(CustomMark::KindRectangle).showOn = c.showOn;
        // Cleared after the marks are added, so a case without a selection holds whatever adding a
        // mark does to it.
        m.marks.ClearMarkSelection();
        if (c.selected)
        {
            ASSERT_TRUE(list.SelectMark(0, false, false));
        }
        // Declared outside the condition so that the mode lasts through the checks below and ends
        // with this pass of the loop. Cases with NoMode run without any record.
        std::unique_ptr<EditModeScope> mode;
        if (c.editMode != NoMode)
            mode = std::make_unique<EditModeScope>(c.editMode);
        for (const auto& [id, expected] : c.enabled)
            EXPECT_EQ(expected, Enabled(m, id)) << id;
    }
}

TEST(CommandState, UnhandledIdsLeaveTheAnswerAlone)
{
    Fixture f;
    bool checked = true;
    EXPECT_FALSE(f.montaz.GetCommandCheck(1234, checked));
    EXPECT_TRUE(checked);
    // The two queries differ for an unknown id. The check state keeps the caller's value, while
    // the enabled state starts false here and comes back true, so an unhandled command counts as
    // enabled.
    bool enabled = false;
    EXPECT_FALSE(f.montaz.GetCommandEnable(1234, enabled));
    EXPECT_TRUE(enabled);
}

} // namespace
