// Values typed into palette fields and in-place boxes: page references,
// lengths of the grid, margins, marks texts and imposition names.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DataVstup.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "Pozice.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

TEST(ParsePageReferenceTest, LettersNumbersAndWhatIsNoPage)
{
    const struct
    {
        const char* text;
        int group;
        int page;
    } cases[] = {
        {"b-3", 1, 2},
        {"B3", 1, 2},
        {"B 3", 1, 2},
        {" c\t7 ", 2, 6},
        {"12", -1, 11},
        {"0", -1, -1},
        {"A0", 0, -1},
        {"A", 0, -1},
        {"A-", 0, -1},
        // Only a letter's dash is skipped.
        {"-3", -1, -1},
        {"A--3", 0, -1},
        {"3x", -1, -1},
        {"AB3", 0, -1},
        {"", -1, -1},
        {"2147483647", -1, 2147483646},
        // Too large for an int: no page at all, not a wrapped one.
        {"2147483648", -1, -1},
        {"B99999999999999999999", 1, -1},
    };
    for (const auto& c : cases)
    {
        int group = -1;
        int page = -1;
        ParsePageReference(wxString::FromUTF8(c.text), group, page);
        EXPECT_EQ(group, c.group) << c.text;
        EXPECT_EQ(page, c.page) << c.text;
    }
    // An index whose part is missing is left as it was.
    int group = 4;
    int page = 9;
    ParsePageReference(wxS("x"), group, page);
    EXPECT_EQ(group, 23);
    EXPECT_EQ(page, 9);
}

// Records the tab renames.
class EntryWindow : public RecordingMainWindow
{
public:
    void RenameImpositionTab(int id, const wxString& name) override { renamed.push_back({id, name}); }
    std::vector<std::pair<int, wxString>> renamed;
};

std::map<int, wxString> markTexts;

struct TypedEntries : ::testing::Test
{
    EntryWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    // Message keys shown, and the answer the next question gets.
    std::vector<wxString> shown;
    int answer = QuestionOk;
    MontazStateServices servicesBefore = GetMontazStateServices();

    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                for (const char* key : {"MSG/PAGENOTFOUND", "MSG/ASSIGNONLYFIRSTSHEET",
                                        "MSG/ANOTHERPAGE", "MSG/ANOTHERPAGEUNIFORMBS",
                                        "MSG/DISABLEQUICK"})
                    if (question.message == GetTextForKey(wxString::FromUTF8(key)))
                        shown.push_back(wxString::FromUTF8(key));
                return answer;
            });
        MontazStateServices services = servicesBefore;
        services.getMarksText = [](const Montaz&, int code, wxString& text)
        {
            text = markTexts[code];
            return true;
        };
        services.setMarksText = [](int32_t, int code, const wxString& text, Montaz&)
        {
            const bool changed = markTexts[code] != text;
            markTexts[code] = text;
            return changed;
        };
        SetMontazStateServices(services);
        markTexts.clear();
        // A new job starts in the quick mode, where the grid is not the
        // user's to size; the cases work in the standard mode unless they
        // say otherwise.
        controller.SetMode(DataProstredi::ModeStandard, false, false, 0);
        controller.PushUndo(wxS("UNDO/NEW"), true);
    }
    void TearDown() override
    {
        SetControllerQuestionHandler(nullptr);
        SetMontazStateServices(servicesBefore);
    }

    Montaz& Current() { return *controller.GetCurrentMontaz(); }
    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }

    // A group of pages of one file, each tagged as the imposition's (tag)
    // or as nobody's (-1).
    void AddGroup(int id, const char* file, int pages, int tag)
    {
        if (!Groups().HasGroup(id))
            Groups().AddGroup(id);
        PageGroup& group = Groups().FindGroup(id);
        for (int p = 1; p <= pages; ++p)
            group.InsertPage(tag, SourcePage(wxString::FromUTF8(file), p), group.GetPageCount());
    }

    // Applies a typed entry; whether it recorded an undo step.
    bool Apply(int kind, const wxString& text, int index = 0, bool flag = false,
               DataVstup* out = nullptr)
    {
        const int steps = controller.GetUndoCount();
        DataVstup entry(text, kind, index, flag);
        controller.ApplyLayoutText(entry);
        if (out)
            *out = entry;
        return controller.GetUndoCount() == steps + 1;
    }

    wxString LastStep()
    {
        wxString text;
        controller.GetUndoActionText(text);
        return text;
    }
};

TEST_F(TypedEntries, LengthsOfTheGridTakeOnlyRealChanges)
{
    Montaz& m = Current();
    ASSERT_TRUE(m.SetGridSize(2, 2, false, nullptr));
    m.Recompute(true, false);
    const double height = m.GetPositionAt(2, 1).GetHeight();
    const double width = m.GetPositionAt(1, 2).GetWidth();
    ASSERT_GT(m.GetRowGap(2), -1.0);
    const struct
    {
        const char* what;
        int kind;
        wxString text;
        bool step;
        const char* undoKey;
    } cases[] = {
        {"row height", 1, wxS("50"), true, "UNDO/ROWHEIGHT"},
        {"the same height within 1e-4 mm", 1, wxS("50.00005"), false, ""},
        {"an expression", 1, wxS("40+2"), true, "UNDO/ROWHEIGHT"},
        {"not a length", 1, wxS("tall"), false, ""},
        {"negative", 1, wxS("-5"), false, ""},
        {"too long", 1, wxString(wxS('1'), 100), false, ""},
        {"column width", 2, wxS("33"), true, "UNDO/COLWIDTH"},
        {"row gap", 3, wxS("7"), true, "UNDO/ROWSPACE"},
        {"the same row gap", 3, wxS("7"), false, ""},
        {"column gap", 4, wxS("3.5"), true, "UNDO/COLSPACE"},
        {"left margin", 5, wxS("12"), true, "UNDO/MARGIN"},
        {"the same left margin", 5, wxS("12"), false, ""},
        {"bottom margin", 8, wxS("9"), true, "UNDO/MARGIN"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Apply(c.kind, c.text, 0), c.step) << c.what;
        if (c.step)
        {
            EXPECT_EQ(LastStep(), GetTextForKey(wxString::FromUTF8(c.undoKey))) << c.what;
        }
    }
    EXPECT_EQ(m.GetPositionAt(1, 1).GetHeight(), 42.0);
    EXPECT_EQ(m.GetPositionAt(2, 1).GetHeight(), height) << "only the first row";
    EXPECT_EQ(m.GetPositionAt(1, 1).GetWidth(), 33.0);
    EXPECT_EQ(m.GetPositionAt(1, 2).GetWidth(), width);
    EXPECT_EQ(m.GetRowGap(2), 7.0);
    EXPECT_EQ(m.GetColumnGap(2), 3.5);
    EXPECT_EQ(m.impomarginleft, 12.0);
    EXPECT_EQ(m.impomarginbottom, 9.0);
    EXPECT_FALSE(m.autosizepos);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TypedEntries, QuickModeAsksBeforeTheGridChanges)
{
    for (const int reply : {QuestionCancel, QuestionOk})
    {
        SCOPED_TRACE(reply == QuestionOk ? "OK" : "Cancel");
        controller.GetDocument().SetMode(DataProstredi::ModeQuick, false);
        answer = reply;
        shown.clear();
        const double before = Current().GetPositionAt(1, 1).GetHeight();
        EXPECT_EQ(Apply(1, wxS("61"), 0), reply == QuestionOk);
        EXPECT_EQ(shown, std::vector<wxString>{wxS("MSG/DISABLEQUICK")});
        if (reply == QuestionOk)
        {
            EXPECT_EQ(controller.GetMode(), DataProstredi::ModeStandard);
            EXPECT_EQ(Current().GetPositionAt(1, 1).GetHeight(), 61.0);
        }
        else
        {
            EXPECT_EQ(controller.GetMode(), DataProstredi::ModeQuick);
            EXPECT_EQ(Current().GetPositionAt(1, 1).GetHeight(), before);
        }
    }
    // Gaps are no question of the mode.
    controller.GetDocument().SetMode(DataProstredi::ModeQuick, false);
    shown.clear();
    Current().SetGridSize(2, 1, false, nullptr);
    EXPECT_TRUE(Apply(3, wxS("4"), 0));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TypedEntries, MarksTextsFontAndNames)
{
    DataVstup entry;
    EXPECT_TRUE(Apply(10, wxS("Job 12"), 0, false, &entry));
    EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/INFO")));
    EXPECT_EQ(markTexts[10], wxS("Job 12"));
    EXPECT_EQ(entry.GetResult(), 0);
    // The same text again: no step, and the palette is told to put it back.
    EXPECT_FALSE(Apply(10, wxS("Job 12"), 0, false, &entry));
    EXPECT_EQ(entry.GetResult(), 1);

    // Kinds that stand for nothing, and empty or repeated names.
    for (const int kind : {13, 14, 15})
        EXPECT_FALSE(Apply(kind, wxS("x"))) << kind;
    const int id = Current().GetId();
    Current().SetName(wxS("Cover"));
    EXPECT_FALSE(Apply(16, wxString(), id));
    EXPECT_FALSE(Apply(16, wxS("Cover"), id));
    EXPECT_FALSE(Apply(16, wxS("Lost"), id + 50)) << "no imposition with that id";
    EXPECT_TRUE(window.renamed.empty());
    EXPECT_TRUE(Apply(16, wxS("Inside"), id));
    EXPECT_EQ(Current().GetName(), wxS("Inside"));
    EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/IMPONAME")));
    ASSERT_EQ(window.renamed.size(), 1u);
    EXPECT_EQ(window.renamed[0], std::make_pair(id, wxString(wxS("Inside"))));
}

// Two positions side by side, one-sided, over group A of six pages (three
// sheets) and group B of two.
struct TypedPages : TypedEntries
{
    void SetUp() override
    {
        TypedEntries::SetUp();
        // Group B's pages are nobody's until one is typed.
        AddGroup(0, "a.pdf", 6, Current().GetId());
        AddGroup(1, "b.pdf", 2, -1);
        Groups().SetCurrentGroupId(0);
        Montaz& m = Current();
        ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
        m.onesided = true;
        m.Recompute(true, false);
    }

    // The page (group, index) the first sheet shows on a front.
    std::pair<int, int> Shown(int position)
    {
        int group = -1;
        int page = -1;
        Current().GetPositionSidePageOnFirstSheet(group, page, position, false);
        return {group, page & ~(1 << 30)};
    }
};

TEST_F(TypedPages, APageTypedOnAPosition)
{
    ASSERT_EQ(Current().GetSheetCount(), 3);
    ASSERT_EQ(Shown(1), std::make_pair(0, 1));
    const struct
    {
        const char* what;
        const char* text;
        bool step;
        std::vector<wxString> messages;
        std::pair<int, int> shown;
    } cases[] = {
        {"a page of the group the side shows", "4", true, {}, {0, 3}},
        {"the same page again", "4", false, {}, {0, 3}},
        {"a page of another group", "b-2", true, {}, {1, 1}},
        {"page 0", "0", false, {wxS("MSG/PAGENOTFOUND")}, {1, 1}},
        {"past the group's end", "B3", false, {wxS("MSG/PAGENOTFOUND")}, {1, 1}},
        {"a group that does not exist", "C1", false, {wxS("MSG/PAGENOTFOUND")}, {1, 1}},
        {"no number", "A", false, {wxS("MSG/PAGENOTFOUND")}, {1, 1}},
        {"back to the first group", "a 6", true, {}, {0, 5}},
    };
    for (const auto& c : cases)
    {
        shown.clear();
        EXPECT_EQ(Apply(0, wxString::FromUTF8(c.text), 1, false), c.step) << c.what;
        EXPECT_EQ(shown, c.messages) << c.what;
        EXPECT_EQ(Shown(1), c.shown) << c.what;
        if (c.step)
        {
            EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/ALIGNPAGE"))) << c.what;
        }
    }
    // The typed page counts as used by this imposition.
    EXPECT_TRUE(Groups().FindGroup(1).PageHasTag(controller.GetAssignmentKey(), 1));
}

TEST_F(TypedPages, PagesAreTypedOnTheFirstSheetOnly)
{
    Current().currentsheet = 2;
    for (const int kind : {0, 9})
    {
        shown.clear();
        Current().GetPosition(0).selectedfront = true;
        EXPECT_FALSE(Apply(kind, wxS("3"), 0, false)) << kind;
        EXPECT_EQ(shown, std::vector<wxString>{wxS("MSG/ASSIGNONLYFIRSTSHEET")}) << kind;
        EXPECT_EQ(Shown(0), std::make_pair(0, 0)) << kind;
    }
}

TEST_F(TypedPages, APageTypedForTheSelectedSides)
{
    Current().GetPosition(0).selectedfront = true;
    Current().GetPosition(1).selectedfront = true;
    // Neither a group nor a page: nothing, not even a message.
    EXPECT_FALSE(Apply(9, wxS("0"), 0));
    EXPECT_TRUE(shown.empty());
    // A letter of no group.
    EXPECT_FALSE(Apply(9, wxS("x9"), 0));
    EXPECT_EQ(shown, std::vector<wxString>{wxS("MSG/PAGENOTFOUND")});
    shown.clear();
    EXPECT_TRUE(Apply(9, wxS("B"), 0)) << "a group alone";
    EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/ALIGNPAGE")));
    EXPECT_EQ(Shown(0).first, 1);
    EXPECT_EQ(Shown(1).first, 1);
    EXPECT_FALSE(Apply(9, wxS("B"), 0)) << "nothing changed";
    EXPECT_TRUE(shown.empty());
}

} // namespace

namespace
{

// The mark palettes' own entries: a value handed over by its code, and an
// on/off command (a group box's lock) with its record's options.
TEST_F(TypedEntries, PaletteValuesAndSwitches)
{
    const auto applyValue = [&](int code, const wxString& text, int size = 0, int style = 0, int weight = 0) {
        const int steps = controller.GetUndoCount();
        DataVstup entry(text, code, size, false, style, weight);
        controller.ApplyPaletteValue(&entry);
        return std::make_pair(controller.GetUndoCount() - steps, entry.GetResult());
    };
    EXPECT_EQ(applyValue(10, wxS("first")), std::make_pair(1, 0));
    EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/INFO")));
    // The same value again: no step, and the sender is told.
    EXPECT_EQ(applyValue(10, wxS("first")), std::make_pair(0, 1));
    // The font: face, size, style and weight; unchanged is told as well.
    EXPECT_EQ(applyValue(11, wxS("Liberation Sans"), 12, 93, 92).first, 1);
    EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/FONT")));
    EXPECT_EQ(applyValue(11, wxS("Liberation Sans"), 12, 93, 92), std::make_pair(0, 1));
    // Codes that are no palette value are not taken.
    const int id = Current().GetId();
    Current().SetName(wxS("Cover"));
    DataVstup rename(wxS("Inside"), 16, id, false);
    controller.ApplyPaletteValue(&rename);
    EXPECT_EQ(Current().GetName(), wxS("Cover"));
    controller.ApplyPaletteValue(nullptr);

    // The trim marks' lock: off and on again, each one step; a record that
    // asks for no step changes the setting without one.
    Krizky& marks = Current().GetKrizky();
    ASSERT_TRUE(marks.trimcommon);
    const struct
    {
        bool value;
        bool undo;
        int steps;
    } locks[] = {{false, true, 1}, {true, true, 1}, {false, false, 0}};
    for (const auto& l : locks)
    {
        const int steps = controller.GetUndoCount();
        DataBool record(l.value);
        record.pushUndo = l.undo;
        controller.ApplyBoolCommand(7138, &record);
        EXPECT_EQ(marks.trimcommon, l.value);
        EXPECT_TRUE(record.changed);
        EXPECT_EQ(controller.GetUndoCount() - steps, l.steps);
        if (l.steps)
        {
            EXPECT_EQ(LastStep(), GetTextForKey(wxS("UNDO/MARKS")));
        }
    }
    // The same state again changes nothing and says so.
    DataBool again(false);
    controller.ApplyBoolCommand(7138, &again);
    EXPECT_FALSE(again.changed);
}

} // namespace
