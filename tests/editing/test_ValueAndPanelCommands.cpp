// Integer values of the palettes, token insertion into the mark-text
// editors and the palette controls that send only their id.

#include "CommandFixture.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "MontazFillSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace command_test;

namespace
{

// What the fake editor and controls hold and were given.
struct Controls
{
    bool editorOpen = true;
    wxString editorText;
    long from = 0;
    long to = 0;
    wxString shownText;
    long shownPoint = -1;
    bool comboOpen = true;
    wxString comboText;
    int navigatorSheet = 0;
};

Controls controls;

struct ControlsScope
{
    ControlsScope()
    {
        controls = Controls();
        CommandServices s;
        s.getEditorSelection = [](int, wxString& text, long& from, long& to)
        {
            if (!controls.editorOpen)
                return false;
            text = controls.editorText;
            from = controls.from;
            to = controls.to;
            return true;
        };
        s.showEditorText = [](int, const wxString& text, long point)
        {
            controls.shownText = text;
            controls.shownPoint = point;
        };
        s.getControlText = [](int, wxString& text)
        {
            text = controls.comboText;
            return controls.comboOpen;
        };
        s.setControlText = [](int, const wxString& text) { controls.comboText = text; };
        s.getNavigatorSheet = [](const DataProstredi*, int& sheet)
        {
            sheet = controls.navigatorSheet;
            return true;
        };
        SetCommandServices(s);
    }
    ~ControlsScope() { SetCommandServices(CommandServices()); }
};

TEST(ValueCommands, SheetAlignmentCells)
{
    struct Row
    {
        int value;
        int horizontal;
        int vertical;
    };
    for (const Row& r : {Row{5, 1, 1}, Row{1, 0, 0}, Row{9, 2, 2}, Row{3, 2, 0}})
    {
        Fixture f;
        f.montaz.layoutvalid = true;
        const CommandOutcome outcome = RunValueCommand(f.montaz, 6657, r.value);
        EXPECT_TRUE(outcome.undoRecorded) << r.value;
        EXPECT_EQ(r.horizontal, f.montaz.alignhoriz) << r.value;
        EXPECT_EQ(r.vertical, f.montaz.alignvert) << r.value;
        EXPECT_FALSE(f.montaz.autosheetsize);
        EXPECT_FALSE(f.montaz.enablesheetalign);
        EXPECT_FALSE(f.montaz.layoutvalid);
    }
    Fixture free;
    free.montaz.freemode = true;
    EXPECT_TRUE(free.montaz.DoMarkValueCommand(6657, 2));
    EXPECT_TRUE(free.montaz.enablesheetalign);
}

TEST(ValueCommands, PageAlignmentOfTheSelection)
{
    Fixture f;
    Select(f.montaz, {1});
    EXPECT_TRUE(f.montaz.DoMarkValueCommand(6658, 7));
    EXPECT_EQ(0, f.montaz.positions[1].posalignhoriz);
    EXPECT_EQ(2, f.montaz.positions[1].posalignvert);
    EXPECT_EQ(1, f.montaz.positions[0].posalignvert);

    Fixture none;
    none.montaz.layoutvalid = true;
    EXPECT_TRUE(none.montaz.DoMarkValueCommand(6658, 7));
    EXPECT_FALSE(none.montaz.layoutvalid);
    EXPECT_EQ(1, none.montaz.positions[0].posalignvert);

    EXPECT_FALSE(none.montaz.DoMarkValueCommand(4321, 1));
}

// A marks value stored again changes nothing and leaves no undo step; a new
// value is stored, invalidates the layout and is recorded.
TEST(ValueCommands, MarksValuesRecordOnlyChanges)
{
    const auto selectRectangle = [](Montaz& m)
    {
        m.marks.GetCustomMarks().AddNewMark(CustomMark::KindRectangle);
        m.marks.GetCustomMarks().SelectMark(0, false, false);
    };
    struct Row
    {
        const char* name;
        std::function<void(Montaz&)> setup;
        int id;
        int value;
        bool changed;
        std::function<void(const Montaz&)> effect;
    };
    const std::vector<Row> rows = {
        {"13 the information font size again", [](Montaz& m) { m.marks.infofontsize = 10; },
         13, 10, false, [](const Montaz& m) { EXPECT_EQ(10, m.marks.infofontsize); }},
        {"13 a new information font size", [](Montaz& m) { m.marks.infofontsize = 10; }, 13, 12,
         true, [](const Montaz& m) { EXPECT_EQ(12, m.marks.infofontsize); }},
        {"6703 the crop marks' show-on again", [](Montaz& m) { m.marks.trimshowon = 256; },
         6703, 256, false, [](const Montaz& m) { EXPECT_EQ(256, m.marks.trimshowon); }},
        {"6703 a new show-on", [](Montaz& m) { m.marks.trimshowon = 256; }, 6703, 5, true,
         [](const Montaz& m) { EXPECT_EQ(5, m.marks.trimshowon); }},
        // The sheet rule of the selection; its sides stay.
        {"6661 every sheet again", selectRectangle, 6661, 4, false,
         [](const Montaz& m) { EXPECT_EQ(7u, m.marks.GetCustomMarks().GetMark(0)->showOn); }},
        {"6661 the first sheet only", selectRectangle, 6661, 8, true,
         [](const Montaz& m) { EXPECT_EQ(11u, m.marks.GetCustomMarks().GetMark(0)->showOn); }},
        {"6661 with no mark selected", [](Montaz&) {}, 6661, 8, false, [](const Montaz&) {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        Fixture f;
        r.setup(f.montaz);
        f.montaz.layoutvalid = true;
        const CommandOutcome outcome = RunValueCommand(f.montaz, r.id, r.value);
        EXPECT_EQ(r.changed, outcome.changed);
        EXPECT_EQ(r.changed, outcome.undoRecorded);
        EXPECT_EQ(r.changed ? 1u : 0u, f.controller.undoTitles.size());
        EXPECT_EQ(!r.changed, f.montaz.layoutvalid);
        r.effect(f.montaz);
    }
}

TEST(ValueCommands, TokenInsertion)
{
    ControlsScope scope;
    Fixture f;
    // A selected word is wrapped, the insertion point right after "]".
    controls.editorText = wxS("a word b");
    controls.from = 2;
    controls.to = 6;
    EXPECT_TRUE(f.montaz.InsertMarkTextToken(6676, 31, wxString()));
    EXPECT_EQ(wxString("a [FORMAT]word[/FORMAT] b"), controls.shownText);
    EXPECT_EQ(10, controls.shownPoint);

    // No selection: a data field at the insertion point and nothing else.
    controls.editorText = wxS("xy");
    controls.from = controls.to = 1;
    EXPECT_TRUE(f.montaz.InsertMarkTextToken(6678, 3, wxString()));
    EXPECT_EQ(wxString("x[FIELD3]y"), controls.shownText);
    EXPECT_TRUE(f.montaz.InsertMarkTextToken(6679, 205, wxS("Name")));
    EXPECT_EQ(wxString("x[FIELD:Name]y"), controls.shownText);
    EXPECT_TRUE(f.montaz.InsertMarkTextToken(6680, 33, wxString()));
    EXPECT_EQ(wxString("x[IF][THEN][ELSE][/IF]y"), controls.shownText);

    // An editor that is not open: true, nothing shown.
    controls.editorOpen = false;
    controls.shownText.clear();
    EXPECT_TRUE(f.montaz.InsertMarkTextToken(6677, 31, wxString()));
    EXPECT_TRUE(controls.shownText.empty());
    EXPECT_FALSE(f.montaz.InsertMarkTextToken(6681, 31, wxString()));
}

// With a text mark selected, a selection inside a token of its text is
// moved off the token, so that an insertion never splits it.
TEST(ValueCommands, TokenInsertionKeepsTokensWhole)
{
    ControlsScope scope;
    struct Row
    {
        int id;
        int token;
        long from;
        long to;
        const char* shown;
        long point;
    };
    // "[SIDE]" stands at 2..8 of "ab[SIDE]cd".
    const Row rows[] = {
        // A caret inside the token goes to its start.
        {6676, 6, 4, 4, "ab[SHEETNR][SIDE]cd", 11},
        // A selection ending inside it takes the whole token.
        {6676, 31, 1, 5, "a[FORMAT]b[SIDE][/FORMAT]cd", 9},
        // Plain text is left as selected.
        {6676, 6, 9, 9, "ab[SIDE]c[SHEETNR]d", 18},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.shown);
        Fixture f;
        CustomMark& mark = f.montaz.marks.GetCustomMarks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("ab[SIDE]cd"));
        controls.editorText = wxS("ab[SIDE]cd");
        controls.from = r.from;
        controls.to = r.to;
        EXPECT_TRUE(f.montaz.InsertMarkTextToken(r.id, r.token, wxString()));
        EXPECT_EQ(wxString(r.shown), controls.shownText);
        EXPECT_EQ(r.point, controls.shownPoint);
    }
}

TEST(PanelCommands, RepeatOptions)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.layoutflags[fill_support::FlagRepeatAvailable] = true;
    // With fill: on once, then nothing more to do and no undo step.
    CommandOutcome first = RunPanelCommand(m, 6961);
    EXPECT_TRUE(first.undoRecorded);
    EXPECT_EQ(wxString("default 6961"), first.undoTitle);
    EXPECT_TRUE(m.repeat);
    EXPECT_TRUE(m.repeatfill);
    CommandOutcome again = RunPanelCommand(m, 6961);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(1u, f.controller.undoTitles.size());

    // Without fill clears the fill.
    EXPECT_TRUE(RunPanelCommand(m, 6962).changed);
    EXPECT_FALSE(m.repeatfill);
    EXPECT_FALSE(RunPanelCommand(m, 6962).changed);

    // From the beginning flips with repeat on.
    EXPECT_TRUE(RunPanelCommand(m, 6963).changed);
    EXPECT_TRUE(m.repeatfrombegin);
    EXPECT_TRUE(RunPanelCommand(m, 6963).changed);
    EXPECT_FALSE(m.repeatfrombegin);
}

TEST(PanelCommands, ForwardedToggles)
{
    Fixture f;
    Montaz& m = f.montaz;
    EXPECT_TRUE(RunPanelCommand(m, 6966).changed);
    EXPECT_TRUE(m.thicknessapart);
    EXPECT_TRUE(m.thicknesscorr);
    EXPECT_TRUE(RunPanelCommand(m, 7015).changed);
    EXPECT_EQ(1, m.GetRepeatMode());
    EXPECT_TRUE(RunPanelCommand(m, 6960).changed);
    EXPECT_TRUE(m.autoassignlimit);
    EXPECT_FALSE(RunPanelCommand(m, 1234).changed);
}

TEST(PanelCommands, NavigatorAndDelimiters)
{
    ControlsScope scope;
    Fixture f;
    Montaz& m = f.montaz;
    m.sheetcount = 3;
    m.currentsheet = 1;
    // Moving between sheets is never an undo step.
    controls.navigatorSheet = 2;
    EXPECT_FALSE(RunPanelCommand(m, 7389).undoRecorded);
    EXPECT_EQ(2, m.currentsheet);
    controls.navigatorSheet = 0;
    RunPanelCommand(m, 7389);
    EXPECT_EQ(2, m.currentsheet);
    controls.navigatorSheet = 4;
    RunPanelCommand(m, 7389);
    EXPECT_EQ(2, m.currentsheet);
    EXPECT_TRUE(f.controller.undoTitles.empty());

    // An emptied delimiter combo gets the current delimiter back.
    const wxString current = m.GetImportFile().GetFieldDelimiter();
    controls.comboText.clear();
    EXPECT_FALSE(RunPanelCommand(m, 7565).changed);
    EXPECT_EQ(current, controls.comboText);
    controls.comboOpen = false;
    EXPECT_FALSE(RunPanelCommand(m, 7566).changed);
}

} // namespace
