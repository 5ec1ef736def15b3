/*
 * Checks how an imposition works out its boxes, plate area, automatic-setting states,
 * cut-and-stack rule and position selection, and how it hands mark texts and bleeds to outside
 * services. The fixture installs fake services that write short strings into a log, so a test can
 * compare which calls were made and in what order. The fakes reach that log through a file-level
 * pointer, which is valid between SetUp and TearDown. Services, warning sounds and the job order
 * lookup are shared by the whole process, so TearDown sets them back for whatever test runs next.
 */
#include "DataProstredi.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A grid of rows x columns positions of the given size, side by side
// without gaps, starting at (x, y).
void SetGrid(Montaz& m, int rows, int columns, double x = 0.0, double y = 0.0,
             double width = 10.0, double height = 20.0)
{
    // The fields are written directly rather than through SetGridSize, so a test starts from
    // exactly these rectangles.
    m.rowscount = rows;
    m.columnscount = columns;
    m.positions.Clear();
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            Pozice p;
            // Positions are stored row by row, so index = r * columns + c. In a 2 x 3 grid at (5,
            // 7) the last one, index 5, starts at (25, 27).
            p.posleft = x + c * width;
            p.postop = y + r * height;
            p.poswidth = width;
            p.posheight = height;
            m.positions.Add(p);
        }
    }
    m.rowgaps.Clear();
    m.columngaps.Clear();
    // There is one gap less than there are rows or columns. The guards matter for an empty grid
    // too: with 0 columns, columns - 1 would be -1 and the cast would turn it into a huge count.
    if (rows > 1)
        m.rowgaps.Add(Mezery(), static_cast<std::size_t>(rows - 1));
    if (columns > 1)
        m.columngaps.Add(Mezery(), static_cast<std::size_t>(columns - 1));
}

// A document whose page groups the test provides.
class GroupsDocument : public DataProstredi
{
public:
    GroupsDocument() : DataProstredi(UnitMillimetre, UnitPoint, nullptr) {}
    // The document does not own the groups. A test keeps them alive as long as the document uses
    // them, and null stands for a document without page groups.
    PageGroups* GetPageGroups() const override { return groups; }
    PageGroups* groups = nullptr;
};

// What the fake services saw.
struct ServiceLog
{
    // Calls in the order they came, for example "set10", "cmd3829=1" or "bleed0/1" for position 0,
    // side 1.
    std::vector<std::string> calls;
    wxString lastText;
    bool loadSucceeds = true;
    bool paragraphOption = false;
    // Positions whose bleed the fake editing code limits.
    std::vector<int> limitedPositions;
    std::vector<wxString> sounds;
};
// The fake services capture nothing, so they find the log of the running test through this
// pointer. Calling one of the logging fakes while it is null would crash.
ServiceLog* activeLog = nullptr;

MontazStateServices FakeStateServices()
{
    MontazStateServices s;
    // The text is built from the code, so a test can tell that the right code was passed on. Reads
    // leave no entry in the log.
    s.getMarksText = [](const Montaz&, int code, wxString& text) {
        text = wxString::Format("text%d", code);
        return true;
    };
    s.setMarksText = [](int32_t, int code, const wxString& text, Montaz&) {
        activeLog->calls.push_back("set" + std::to_string(code));
        activeLog->lastText = text;
        return true;
    };
    s.executeMarksCommand = [](int32_t, int command, int value, const wxString&,
                               DataProstredi*, Montaz&) {
        activeLog->calls.push_back("cmd" + std::to_string(command) + "=" +
                                   std::to_string(value));
        return true;
    };
    // The attempt is logged before the result is given, so a failed load still shows up in the
    // calls.
    s.loadStripPdf = [](DataProstredi*, const wxString&) {
        activeLog->calls.push_back("loadstrip");
        return activeLog->loadSucceeds;
    };
    s.loadMarksPdf = [](DataProstredi*, const wxString&) {
        activeLog->calls.push_back("loadmarks");
        return activeLog->loadSucceeds;
    };
    s.isParagraphMarkEditing = [](const CProstredi*) { return activeLog->paragraphOption; };
    s.recompute = [](Montaz& m) {
        activeLog->calls.push_back("recompute" + std::to_string(m.GetId()));
    };
    // The value is stored unchanged even for a limited position. The return value alone tells the
    // caller that a limit applied, which is what triggers the warning.
    s.setPositionBleed = [](Montaz& m, int position, int side, double value) {
        activeLog->calls.push_back("bleed" + std::to_string(position) + "/" +
                                   std::to_string(side));
        m.positions[static_cast<std::size_t>(position)].SetBleedSide(side, value, m.unit);
        for (const int limited : activeLog->limitedPositions)
        {
            if (limited == position)
                return true;
        }
        return false;
    };
    return s;
}

class MontazStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer is set before the services are installed, so a fake cannot run without a
        // log.
        activeLog = &log;
        SetMontazStateServices(FakeStateServices());
        LimitedValueWarningServices warning;
        warning.playSound = [](const wxString& name) { activeLog->sounds.push_back(name); };
        SetLimitedValueWarningServices(warning);
    }
    void TearDown() override
    {
        // Default-constructed services replace the fakes, whose lambdas would otherwise write
        // through the null pointer set below.
        SetMontazStateServices(MontazStateServices());
        SetLimitedValueWarningServices(LimitedValueWarningServices());
        SetJobOrderLookup(nullptr);
        activeLog = nullptr;
    }

    ServiceLog log;
    // A document with a null controller acts as a batch job. Tests that need an interactive one
    // build their own with a non-null controller.
    DataProstredi batch{UnitMillimetre, UnitPoint, nullptr};
};

TEST_F(MontazStateTest, TrimBoxIsTheUnionOfPositionsAndTheAreaAddsTheMargins)
{
    Montaz m(&batch, 1, 0, nullptr);
    SetGrid(m, 2, 3, 5.0, 7.0);
    // A position drawn with a negative size still counts by its true extent.
    m.positions[5].posleft = 50.0;
    // Left 50 with width -15 covers 35 to 50. The other positions end at 5 + 3 * 10 = 35, so this
    // one alone stretches the box to 50 - 5 = 45.
    m.positions[5].poswidth = -15.0;
    m.impomarginleft = 1.0;
    m.impomarginright = 2.0;
    m.impomargintop = 3.0;
    m.impomarginbottom = 4.0;

    // The return value is the height of the area: two rows of 20 plus the margins 3 and 4 give 47.
    // The area starts at 5 - 1 = 4 across and 7 - 3 = 4 down, and is 45 + 1 + 2 = 48 wide.
    EXPECT_DOUBLE_EQ(m.ComputeTrimBox(), 40.0 + 7.0);
    EXPECT_DOUBLE_EQ(m.trimbox.x, 5.0);
    EXPECT_DOUBLE_EQ(m.trimbox.y, 7.0);
    EXPECT_DOUBLE_EQ(m.trimbox.width, 45.0);
    EXPECT_DOUBLE_EQ(m.trimbox.height, 40.0);
    EXPECT_DOUBLE_EQ(m.arearect.x, 4.0);
    EXPECT_DOUBLE_EQ(m.arearect.y, 4.0);
    EXPECT_DOUBLE_EQ(m.arearect.width, 48.0);
    EXPECT_DOUBLE_EQ(m.GetTrimBoxSize().x, 45.0);
    EXPECT_DOUBLE_EQ(m.GetTrimBoxSize().y, 40.0);

    // Without positions the box stays; the area follows new margins.
    m.positions.Clear();
    m.impomargintop = 0.0;
    // The kept height of 40 plus margins of 0 and 4.
    EXPECT_DOUBLE_EQ(m.ComputeTrimBox(), 44.0);
    EXPECT_DOUBLE_EQ(m.trimbox.width, 45.0);
}

TEST_F(MontazStateTest, BackTrimBoxMirrorsAcrossTheSheetOrTheWiderArea)
{
    struct Case
    {
        double boxX, boxWidth, sheetX, sheetWidth, areaX, areaWidth, expectedX, expectedWidth;
    };
    // The back x is the further right edge of sheet and area, less the right edge of the box.
    // First row: the sheet ends at 300, the area at 115, so 300 - 110 = 190. Third row: the sheet
    // ends at -50 + 300 = 250, giving 140. Last row: the box covers -90 to 10, so 300 - 10 = 290
    // with width 100.
    const Case cases[] = {
        {10, 100, 0, 300, 5, 110, 190, 100},   // the sheet reaches further
        {10, 100, 0, 300, 0, 400, 290, 100},   // the area reaches further
        {10, 100, -50, 300, 0, 120, 140, 100}, // a sheet with an offset
        {10, -100, 0, 300, 0, 120, 290, 100},  // negative width turned positive
    };
    for (const Case& c : cases)
    {
        Montaz m(&batch, 1, 0, nullptr);
        m.trimbox = FRect(c.boxX, 20.0, 1.0, 30.0);
        m.trimbox.width = c.boxWidth;
        m.sheetrect = FRect(c.sheetX, 0.0, c.sheetWidth, 200.0);
        m.arearect = FRect(c.areaX, 0.0, c.areaWidth, 60.0);
        const FRect back = m.GetTrimBoxRect(true);
        EXPECT_DOUBLE_EQ(back.x, c.expectedX) << c.boxX << " " << c.areaWidth;
        EXPECT_DOUBLE_EQ(back.width, c.expectedWidth);
        EXPECT_DOUBLE_EQ(back.y, 20.0);
        EXPECT_DOUBLE_EQ(back.height, 30.0);
        // The front rectangle is not mirrored and keeps its x.
        EXPECT_DOUBLE_EQ(m.GetTrimBoxRect(false).x, c.boxX);
    }
}

TEST_F(MontazStateTest, FitAreaAndPlateSizeFollowThePlateSettings)
{
    struct Case
    {
        bool asSheet;
        double x, y, width, height;
        double fitWidth, fitHeight;
    };
    // The width loses twice the size of the x offset, the height loses the y offset once: 500 - 2
    // * 10 = 480 and 400 - 20 = 380. An offset that would use up the whole length is ignored: 2 *
    // 260 = 520 exceeds 500, so the full width stays, and 450 exceeds 400, so the full height
    // stays.
    const Case cases[] = {
        {false, 10, 20, 500, 400, 480, 380},
        {false, -10, 20, 500, 400, 480, 380}, // the offset counts on both sides
        {false, 260, 20, 500, 400, 500, 380}, // wider than half the plate
        {false, 10, 450, 500, 400, 480, 400}, // taller than the plate
        {true, 10, 20, 500, 400, 300, 200},   // the sheet is the plate
    };
    for (const Case& c : cases)
    {
        Montaz m(&batch, 1, 0, nullptr);
        m.sheetrect = FRect(5.0, 5.0, 300.0, 200.0);
        m.plateassheet = c.asSheet;
        m.platex = c.x;
        m.platey = c.y;
        m.platewidth = c.width;
        m.plateheight = c.height;
        EXPECT_DOUBLE_EQ(m.GetFitArea().x, c.fitWidth) << c.x;
        EXPECT_DOUBLE_EQ(m.GetFitArea().y, c.fitHeight) << c.y;
        EXPECT_DOUBLE_EQ(m.GetPlateSize().x, c.asSheet ? 300.0 : c.width);
        EXPECT_DOUBLE_EQ(m.GetPlateSize().y, c.asSheet ? 200.0 : c.height);
    }

    Montaz m(&batch, 1, 0, nullptr);
    m.platemarginleft = 1.0;
    m.platemarginright = 2.0;
    m.platemargintop = 3.0;
    m.platemarginbottom = 4.0;
    const FSides margins = m.GetPlateMargins();
    EXPECT_EQ(std::vector<double>({margins.left, margins.right, margins.top, margins.bottom}),
              std::vector<double>({1.0, 2.0, 3.0, 4.0}));
}

TEST_F(MontazStateTest, AutoBleedStatesOverAllAndOverSelectedPositions)
{
    struct Case
    {
        bool impositionAuto;
        std::vector<bool> positionsAuto;
        int expected;
    };
    // 1 means automatic throughout, 0 means off throughout and 2 means mixed. The imposition's own
    // flag takes part in the comparison, so three automatic positions under a manual imposition
    // still count as mixed. With no positions that flag decides alone.
    const Case cases[] = {
        {true, {}, 1},
        {true, {true, true, true}, 1},
        {false, {true, true, true}, 2}, // the first differs from the imposition
        {false, {false, false}, 0},
        {true, {true, false, true}, 2},
    };
    for (const Case& c : cases)
    {
        Montaz m(&batch, 1, 0, nullptr);
        SetGrid(m, 1, static_cast<int>(c.positionsAuto.size()));
        m.autobleed = c.impositionAuto;
        for (std::size_t i = 0; i < c.positionsAuto.size(); ++i)
            m.positions[i].posautobleed = c.positionsAuto[i];
        EXPECT_EQ(m.GetAutoBleedState(), c.expected) << c.positionsAuto.size();
    }

    Montaz m(&batch, 1, 0, nullptr);
    SetGrid(m, 1, 3);
    m.positions[0].posautobleed = true;
    m.positions[1].posautobleed = false;
    m.positions[2].posautobleed = false;
    // The positions differ here, yet the answer is 1 and not 2, so unselected positions play no
    // part.
    EXPECT_EQ(m.GetSelectedAutoBleedState(), 1) << "nothing selected";
    m.positions[1].selectedfront = true;
    EXPECT_EQ(m.GetSelectedAutoBleedState(), 0);
    // Position 0 is automatic and selected on the back, position 1 is manual and selected on the
    // front. One-sided, position 1 counts alone and gives 0; two-sided, both count and the result
    // is mixed.
    m.positions[0].selectedback = true;
    m.onesided = true;
    EXPECT_EQ(m.GetSelectedAutoBleedState(), 0) << "a one-sided layout has no back selection";
    m.onesided = false;
    EXPECT_EQ(m.GetSelectedAutoBleedState(), 2);

    m.positions.Clear();
    EXPECT_EQ(m.GetSelectedAutoBleedState(), 1);
}

TEST_F(MontazStateTest, AutoSpaceStateComparesGridGapsOrTemplates)
{
    // Locks: 'L' user lock, 'F' forced (counts as not locked), '-' free.
    const auto gap = [](char code) {
        // A forced gap is built as locked and forced at once, so the test can show that the lock
        // flag alone does not make a user lock.
        return Mezery(0.0, code != '-', code == 'F');
    };
    struct Case
    {
        int rows, columns;
        std::string columnGaps, rowGaps;
        char columnTemplate, rowTemplate;
        int expected;
    };
    // 0 means all locked by the user, 1 means none locked and 2 means mixed. Where a direction has
    // gaps, its template is ignored: in the fourth row both templates are free, yet the locked
    // gaps give 0. In the last row the missing column gaps are replaced by the free column
    // template, while the locked row template has no effect.
    const Case cases[] = {
        {1, 1, "", "", 'L', 'L', 0}, // a 1 x 1 grid compares the templates only
        {1, 1, "", "", 'L', '-', 2},
        {1, 1, "", "", '-', 'F', 1},
        {2, 3, "LL", "L", '-', '-', 0},
        {2, 3, "LF", "L", 'L', 'L', 2},
        {2, 3, "--", "L", '-', '-', 2},
        {1, 3, "LL", "", 'L', '-', 2}, // no row gaps: the row template counts
        {3, 1, "", "--", '-', 'L', 1}, // no column gaps: the column template counts
    };
    for (const Case& c : cases)
    {
        Montaz m(&batch, 1, 0, nullptr);
        SetGrid(m, c.rows, c.columns);
        for (std::size_t i = 0; i < c.columnGaps.size(); ++i)
            m.columngaps[i] = gap(c.columnGaps[i]);
        for (std::size_t i = 0; i < c.rowGaps.size(); ++i)
            m.rowgaps[i] = gap(c.rowGaps[i]);
        m.columngaptemplate = gap(c.columnTemplate);
        m.rowgaptemplate = gap(c.rowTemplate);
        EXPECT_EQ(m.GetAutoSpaceState(), c.expected)
            << c.rows << "x" << c.columns << " " << c.columnGaps << "/" << c.rowGaps;

        // Zero margins and free layout each force 0 on their own, whatever the gaps say. The first
        // flag is cleared again before the second is set, so each is checked alone.
        m.nullmargin = true;
        EXPECT_EQ(m.GetAutoSpaceState(), 0);
        m.nullmargin = false;
        m.freemode = true;
        EXPECT_EQ(m.GetAutoSpaceState(), 0);
    }
}

TEST_F(MontazStateTest, CutStackAppliesInExpertModeWithEnoughStacksOrPages)
{
    // Declared before the document, so the groups outlive the pointer it holds.
    PageGroups groups(nullptr, UnitMillimetre);
    groups.AddGroup(0);
    groups.AddGroup(3);
    // The positions take pages of the second group.
    const int32_t group = 3;
    GroupsDocument document;
    document.groups = &groups;
    document.mode = DataProstredi::ModeExpert;

    Montaz m(&document, 1, 0, nullptr);
    SetGrid(m, 2, 2);
    m.impocutstack = true;
    m.workturn = 4;
    m.autofillpos = true;
    EXPECT_TRUE(m.IsCutStackApplicable()) << "2 x 2 stacks";
    // Work-and-tumble (one-sided only) halves the rows.
    m.onesided = true;
    // Halving the two rows leaves 1 x 2 = 2 stacks, which is no longer enough.
    m.workturn = 1;
    EXPECT_FALSE(m.IsCutStackApplicable());
    // Both settings go back to the state that passed, so the next checks each fail through one
    // changed condition.
    m.workturn = 4;
    m.onesided = false;

    m.impocutstack = false;
    EXPECT_FALSE(m.IsCutStackApplicable());
    m.impocutstack = true;
    document.mode = DataProstredi::ModeStandard;
    EXPECT_FALSE(m.IsCutStackApplicable());
    document.mode = DataProstredi::ModeExpert;

    // Filled by hand: more than two sides must take pages of one group.
    m.autofillpos = false;
    m.onesided = true;
    for (unsigned i = 0; i < 4; ++i)
        m.positions[i].pospagefrontgrouppages = group;
    m.positions[1].blank = true;
    m.positions[2].pospagefront = -1;
    // Positions 0 and 3 count. A blank position and one without a page do not, although their
    // group matches.
    EXPECT_EQ(m.CountGroupSides(group, false), 2);
    EXPECT_FALSE(m.IsCutStackApplicable());
    m.onesided = false;
    // The back of position 0 adds a third side, which passes the limit of two once the layout is
    // two-sided.
    m.positions[0].pospageback = 0;
    m.positions[0].pospagebackgrouppages = group;
    EXPECT_EQ(m.CountGroupSides(group, false), 3);
    EXPECT_TRUE(m.IsCutStackApplicable()) << "a back side counts in a two-sided layout";

    // Booklets count from the start and from the end apart.
    m.impotype = 1;
    m.positions[0].posbackfromend = true;
    m.positions[3].posfrontfromend = true;
    // Of the same three sides, the front of position 0 counts from the start, while its back and
    // the front of position 3 count from the end. Split into 1 and 2, neither part exceeds two, so
    // the rule no longer applies.
    EXPECT_EQ(m.CountGroupSides(group, false), 1);
    EXPECT_EQ(m.CountGroupSides(group, true), 2);
    EXPECT_FALSE(m.IsCutStackApplicable());

    // With the type back at 0 the settings are those that passed with three sides, so the missing
    // groups alone turn the result.
    document.groups = nullptr;
    m.impotype = 0;
    EXPECT_FALSE(m.IsCutStackApplicable()) << "no page groups";
}

TEST_F(MontazStateTest, SelectingAllPositionsOfOneOrEveryImposition)
{
    Montaz first(&batch, 1, 0, nullptr);
    Montaz second(&batch, 2, 1, nullptr);
    SetGrid(first, 1, 2);
    SetGrid(second, 2, 1);

    // The second argument extends the selection to the whole job and the third asks for a
    // recompute. With both false, the other imposition and the log stay untouched.
    second.SetAllPositionsSelected(true, false, false);
    EXPECT_TRUE(second.positions[0].selectedfront && second.positions[1].selectedback);
    EXPECT_FALSE(first.positions[0].selectedfront);
    EXPECT_TRUE(log.calls.empty());

    // Without a job there is nothing to select across it.
    second.SetAllPositionsSelected(false, true, false);
    // The call asked to deselect across the job, but no job order is installed yet, so even this
    // imposition keeps its selection.
    EXPECT_TRUE(second.positions[0].selectedfront);

    // Static storage lets the lambda use the list without a capture. It is assigned rather than
    // initialised, so a repeated run does not keep pointers to the impositions of an earlier run.
    static std::vector<Montaz*> order;
    order = {&first, &second};
    SetJobOrderLookup([](const DataProstredi*) { return order; });
    second.SetAllPositionsSelected(true, true, true);
    for (Montaz* m : order)
    {
        for (unsigned i = 0; i < m->GetPositionCount(); ++i)
            EXPECT_TRUE(m->positions[i].selectedfront && m->positions[i].selectedback);
    }
    // Both impositions changed, but a single recompute follows, for the one the call was made on.
    EXPECT_EQ(log.calls, std::vector<std::string>{"recompute2"});
}

TEST_F(MontazStateTest, BleedOnSelectedWarnsOnceWhenAValueWasLimited)
{
    Montaz m(&batch, 1, 0, nullptr);
    SetGrid(m, 1, 4);
    m.positions[0].selectedfront = true;
    m.positions[1].selectedback = true;
    m.positions[3].selectedfront = true;

    // Two-sided, a position counts when either side is selected, so the back selection of position
    // 1 is enough. Position 2 is not selected and is skipped.
    m.SetBleedOnSelected(1, 3.0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bleed0/1", "bleed1/1", "bleed3/1"}));
    EXPECT_TRUE(log.sounds.empty());

    log.calls.clear();
    log.limitedPositions = {0, 3};
    // One-sided, the back selection of position 1 no longer counts. Positions 0 and 3 both report
    // a limit, yet one sound is played for the whole call.
    m.onesided = true;
    m.SetBleedOnSelected(2, 9.0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bleed0/2", "bleed3/2"}));
    EXPECT_EQ(log.sounds, std::vector<wxString>{"BEEP_WARNING"});

    // Without the editing code the bleed is set as it is.
    SetMontazStateServices(MontazStateServices());
    // Side 3 is the left bleed. With no service to report a limit, no further warning sounds.
    m.SetBleedOnSelected(3, 4.5);
    EXPECT_DOUBLE_EQ(m.positions[0].posbleedleft, 4.5);
    EXPECT_DOUBLE_EQ(m.positions[3].posbleedleft, 4.5);
    EXPECT_NE(m.positions[2].posbleedleft, 4.5);
    EXPECT_EQ(log.sounds.size(), 1u);
}

TEST_F(MontazStateTest, BleedFieldsOfTheSides)
{
    // The ids do not rise with the side number, so they have to be looked up rather than computed
    // from a base. A side outside 0 to 3 gives 0.
    const int expected[] = {6765, 6764, 6766, 6763};
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(GetBleedControlId(side), expected[side]);
    EXPECT_EQ(GetBleedControlId(4), 0);
    EXPECT_EQ(GetBleedControlId(-1), 0);
}

TEST_F(MontazStateTest, MarksTextsAreReadForTheirCodesOnly)
{
    Montaz m(&batch, 1, 0, nullptr);
    for (const int code : {10, 11, 12, 17, 6935, 7399, 7402, 7404})
        EXPECT_EQ(m.GetMarksTextValue(code), wxString::Format("text%d", code));
    // 7398 and 7405 lie just outside the accepted codes 7399 and 7404. 7825 can be set but not
    // read back.
    for (const int code : {7825, 7398, 7405, 0, 13})
        EXPECT_TRUE(m.GetMarksTextValue(code).empty()) << code;
}

TEST_F(MontazStateTest, SettingMarksTextsRoutesEachCode)
{
    // Any non-null controller: the document only passes it on.
    static int controllerStandIn = 0;
    // The pointer refers to a plain int, so nothing on this path may dereference it. Being
    // non-null is what makes the document interactive and lets the mark PDFs load.
    DataProstredi interactive(UnitMillimetre, UnitPoint,
                              reinterpret_cast<CProstredi*>(&controllerStandIn));
    struct Case
    {
        int code;
        bool result;
        // Whether the call must clear layoutvalid, so that the layout is computed again.
        bool invalidates;
        std::vector<std::string> calls;
    };
    // For 12 and 17 the order is part of the check: the PDF is loaded first, then the marks are
    // switched on by commands, and the name is stored last. Codes 6935 and 7825 are stored without
    // making the layout invalid. 7403 is refused although 7402 is accepted.
    const Case cases[] = {
        {10, true, true, {"set10"}},
        {11, true, true, {"set11"}},
        {7401, true, true, {"set7401"}},
        {6935, true, false, {"set6935"}},
        {7825, true, false, {"set7825"}},
        {7402, true, true, {"set7402"}},
        {12, true, true, {"loadstrip", "cmd3829=1", "cmd6920=1", "set12"}},
        {17, true, true, {"loadmarks", "cmd3832=1", "set17"}},
        {7403, false, false, {}},
        {9, false, false, {}},
    };
    for (const Case& c : cases)
    {
        Montaz m(&interactive, 1, 0, nullptr);
        // The flag starts out true, since only then can a cleared flag show that the call
        // invalidated the layout.
        m.layoutvalid = true;
        log.calls.clear();
        EXPECT_EQ(m.SetMarksTextValue(c.code, wxS("value")), c.result) << c.code;
        EXPECT_EQ(m.layoutvalid, !c.invalidates) << c.code;
        EXPECT_EQ(log.calls, c.calls) << c.code;
    }

    // A PDF that does not load changes nothing.
    Montaz m(&interactive, 1, 0, nullptr);
    m.layoutvalid = true;
    log.calls.clear();
    log.loadSucceeds = false;
    EXPECT_FALSE(m.SetMarksTextValue(12, wxS("missing.pdf")));
    EXPECT_FALSE(m.SetMarksTextValue(17, wxS("missing.pdf")));
    // Each call stops after the failed load, so no marks are switched on and no name is stored.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"loadstrip", "loadmarks"}));
    EXPECT_TRUE(m.layoutvalid);
}

TEST_F(MontazStateTest, BatchJobsLoadNoMarkPdfs)
{
    Montaz m(&batch, 1, 0, nullptr);
    m.layoutvalid = true;
    // The refusal comes before the loader is called, which is why the log stays empty although
    // loading would succeed here.
    EXPECT_FALSE(m.SetMarksTextValue(12, wxS("strip.pdf")));
    EXPECT_FALSE(m.SetMarksTextValue(17, wxS("marks.pdf")));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(m.layoutvalid);
    // Plain texts still reach the marks.
    EXPECT_TRUE(m.SetMarksTextValue(10, wxS("info")));
    EXPECT_EQ(log.calls, std::vector<std::string>{"set10"});
}

TEST_F(MontazStateTest, ParagraphMarksAreDroppedFromCustomTextsWhenTheOptionIsOn)
{
    static int controllerStandIn = 0;
    DataProstredi interactive(UnitMillimetre, UnitPoint,
                              reinterpret_cast<CProstredi*>(&controllerStandIn));
    Montaz m(&interactive, 1, 0, nullptr);
    // Built from its code point, so the test does not depend on the encoding of the source.
    const wxString pilcrow(wxUniChar(0x00B6));
    // One mark stands inside the text and one at its end. Both must go, with nothing put in their
    // place, which gives "linenext".
    const wxString text = wxS("line") + pilcrow + wxS("next") + pilcrow;

    m.SetMarksTextValue(7402, text);
    EXPECT_EQ(log.lastText, text) << "option off";
    log.paragraphOption = true;
    m.SetMarksTextValue(7404, text);
    EXPECT_EQ(log.lastText, wxS("linenext"));
    // The option is still on here, so it is the code that exempts this field.
    m.SetMarksTextValue(7401, text);
    EXPECT_EQ(log.lastText, text) << "other fields keep the marks";
}

} // namespace
