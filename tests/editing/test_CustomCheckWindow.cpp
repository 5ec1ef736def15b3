/*
 * Runs the check settings window on a real display and drives it by calling its click, wheel and
 * choice methods directly. The fixture fills a severity table, opens the window on it and passes
 * hooks that count saves and changes and record when checks are allowed. A test acts on the
 * window, then compares the rows shown, the table behind them and the hook records. The window
 * works on the fixture's own table, so the table must outlive it.
 */
#include "../core/DrawTestSupport.h"
#include "CheckMessageTable.h"
#include "CustomCheckWindow.h"
#include "CustomMsgCont.h"
#include "Messages.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/choice.h>

// The check settings window under a display (Xvfb): sorting by either
// column, editing one row with the shared choice, storing at once and the
// reset to the defaults.
namespace
{

// Registered while the program starts, before any test runs. GoogleTest owns the environment and
// deletes it, so this pointer must not be deleted.
const ::testing::Environment* const CustomCheckWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

class CustomCheckWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InstallCheckMessageCatalogue();
    }
    static void TearDownTestSuite() { SetCheckMessageCatalogue(nullptr); }

    // The table is filled before the window opens on it. The hooks capture this fixture, so they
    // are valid only as long as it lives. The wxYield at the end lets the pending size and show
    // events run before a test measures rows or clicks on them.
    CustomCheckWindowTest()
    {
        table.InitDefaults();
        wxCustomCheck::Hooks hooks;
        hooks.save = [this] { ++saves; };
        hooks.checksAllowed = [this](bool allowed) { allowedStates.push_back(allowed); };
        hooks.dataChanged = [this] { ++changes; };
        window = new wxCustomCheck(nullptr, table, hooks);
        window->SetSize(500, 400);
        window->Show();
        wxYield();
    }
    // Destroy puts off deleting a top-level window until idle time, so idle processing is run by
    // hand here. The window must be gone before the members are destroyed, because it still refers
    // to the table and, through the hooks, to the counters.
    ~CustomCheckWindowTest() override
    {
        window->Destroy();
        for (int i = 0; i < 3; ++i)
            wxTheApp->ProcessIdle();
    }

    wxCustomScrl& Rows() { return *window->GetRowsWindow(); }

    // Codes in the order the rows are shown, which makes the current sort order visible to a test.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const CustomCont& row : Rows().GetRows())
            codes.push_back(row.id - CheckRowBaseId);
        return codes;
    }

    // Gives -1 when no row shows the code, so callers check the result before using it as an
    // index.
    int RowOf(int code)
    {
        const auto& rows = Rows().GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id - CheckRowBaseId == code)
                return static_cast<int>(i);
        return -1;
    }

    // Returns the user's choice and not the severity in effect: while nothing is chosen this is
    // UseDefaultSeverity, whatever the built-in value is.
    int UserSeverity(int code)
    {
        CustomMsgCont entry;
        EXPECT_TRUE(table.Find(code, entry));
        return entry.userSeverity;
    }

    Messages table;
    wxCustomCheck* window = nullptr;
    int saves = 0;
    int changes = 0;
    std::vector<bool> allowedStates;
};

TEST_F(CustomCheckWindowTest, ClicksOnATitleCycleThroughTheSortOrders)
{
    const std::vector<int> tableOrder = Codes();
    ASSERT_EQ(tableOrder.size(), 96u);
    // Copies the texts on every call, since each click changes the rows and an earlier copy would
    // show the old order.
    const auto texts = [this]
    {
        std::vector<wxString> out;
        for (const CustomCont& row : Rows().GetRows())
            out.push_back(row.text);
        return out;
    };

    window->SortClick(0);
    EXPECT_EQ(window->GetSortFlags(), CheckSortByText | CheckSortAscending);
    std::vector<wxString> ascending = texts();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                               [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; }));
    window->SortClick(0);
    EXPECT_EQ(window->GetSortFlags(), CheckSortByText | CheckSortDescending);
    std::vector<wxString> descending = texts();
    EXPECT_TRUE(std::is_sorted(descending.begin(), descending.end(),
                               [](const wxString& a, const wxString& b) { return a.Cmp(b) > 0; }));
    window->SortClick(0);
    // The third click drops the direction but keeps the column's key. A key without a direction
    // means table order, so the codes are back where they started.
    EXPECT_EQ(window->GetSortFlags(), CheckSortByText);
    EXPECT_EQ(Codes(), tableOrder);

    // The other column starts ascending.
    window->SortClick(0);
    // The first column is sorted ascending again at this point. Clicking the other one replaces
    // the key instead of adding to it, and the cycle starts anew.
    window->SortClick(1);
    EXPECT_EQ(window->GetSortFlags(), CheckSortBySeverity | CheckSortAscending);
    const auto& rows = Rows().GetRows();
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].severityText.Cmp(rows[i].severityText), 0);
}

TEST_F(CustomCheckWindowTest, ClickedRowIsEditedWithItsSeveritySelected)
{
    const int height = Rows().GetRowHeight();
    ASSERT_GT(height, 0);
    // Aims at the middle of the third row: with a height of 20 this is y = 50, inside 40 to 59,
    // which is index 2.
    Rows().ClickAt(height * 2 + height / 2);
    EXPECT_EQ(Rows().GetEditedRow(), 2);
    wxChoice* choice = Rows().GetChoice();
    EXPECT_TRUE(choice->IsShown());
    // One choice control serves all rows and takes the id of the row it edits, so the id shows
    // which row a selection belongs to.
    EXPECT_EQ(choice->GetId(), Rows().GetRows()[2].id);
    EXPECT_EQ(choice->GetPosition().x, Rows().GetClientSize().x - Rows().GetSeverityWidth());
    ASSERT_EQ(choice->GetCount(), 4u);
    // The item of the built-in severity carries the default mark and is
    // selected, as nothing was chosen yet.
    const int selected = choice->GetSelection();
    ASSERT_GE(selected, 0);
    EXPECT_TRUE(choice->GetString(static_cast<unsigned>(selected))
                    .EndsWith(GetTextForKey(wxS("CUSTOMCHECK/DEFAULTVALUE"))));

    // Below the last row: editing ends.
    Rows().Scroll(-1, 0);
    // The list has 96 rows, so 200 row heights lie well below the last one.
    Rows().ClickAt(height * 200);
    EXPECT_EQ(Rows().GetEditedRow(), -1);
    EXPECT_FALSE(choice->IsShown());
}

TEST_F(CustomCheckWindowTest, ChoosingASeverityStoresItAtOnce)
{
    const int code = Rows().GetRows()[0].id - CheckRowBaseId;
    // Editing has to start first, because the items belong to the edited row; y = 1 lies in row 0.
    Rows().ClickAt(1);
    const auto& items = Rows().GetChoiceItems();
    // Looked up by value, since the place of the default item depends on the built-in severity of
    // the row. SeverityChosen takes the position in this list, not the severity.
    const auto ignore = std::find_if(items.begin(), items.end(),
                                     [](const SeverityChoiceItem& i)
                                     { return i.value == CustomMsgCont::IgnoreSeverity; });
    const auto fallback = std::find_if(items.begin(), items.end(),
                                       [](const SeverityChoiceItem& i)
                                       { return i.value == CustomMsgCont::UseDefaultSeverity; });
    ASSERT_NE(ignore, items.end());
    ASSERT_NE(fallback, items.end());

    window->SeverityChosen(static_cast<int>(ignore - items.begin()));
    EXPECT_EQ(UserSeverity(code), CustomMsgCont::IgnoreSeverity);
    EXPECT_EQ(Rows().GetRows()[0].severityText, GetSeverityTextByCode(table, code));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(changes, 1);
    // Checks are barred while the change is made and allowed again afterwards; the order of the
    // two calls matters as much as their number.
    EXPECT_EQ(allowedStates, (std::vector<bool>{false, true}));

    // The marked default item stores the default marker again.
    window->SeverityChosen(static_cast<int>(fallback - items.begin()));
    EXPECT_EQ(UserSeverity(code), CustomMsgCont::UseDefaultSeverity);
    EXPECT_EQ(saves, 2);
}

TEST_F(CustomCheckWindowTest, ResetReturnsEveryRowToItsDefault)
{
    // These choices go directly into the table, so the window has not heard of them and nothing is
    // saved. The three clicks make it rebuild its rows and end in table order.
    ASSERT_TRUE(ChooseSeverity(table, 10, CustomMsgCont::IgnoreSeverity));
    ASSERT_TRUE(ChooseSeverity(table, 21, 1));
    window->SortClick(0);
    window->SortClick(0);
    window->SortClick(0);
    const int row = RowOf(10);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Rows().GetRows()[static_cast<std::size_t>(row)].severityText,
              GetSeverityTextByCode(table, 10));

    window->ResetDefaults();
    std::vector<int> codes;
    std::vector<int> severities;
    table.GetCustomised(codes, severities);
    EXPECT_TRUE(codes.empty());
    const wxString defaultMark = GetTextForKey(wxS("CUSTOMCHECK/DEFAULTVALUE"));
    for (const CustomCont& r : Rows().GetRows())
        EXPECT_TRUE(r.severityText.EndsWith(defaultMark)) << r.text;
    // The whole reset is saved once, not once for each changed row.
    EXPECT_EQ(saves, 1);
}

TEST_F(CustomCheckWindowTest, WheelScrollsOneRowPerNotch)
{
    const int height = Rows().GetRowHeight();
    Rows().Scroll(-1, height * 10);
    // One notch is 120. A negative turn moves down, from row 10 to 11; the 240 that follows is two
    // notches up, to row 9. The view start is compared with row heights directly, so one scroll
    // unit is one pixel.
    Rows().Wheel(-120, 120);
    EXPECT_EQ(Rows().GetViewStart().y, height * 11);
    Rows().Wheel(240, 120);
    EXPECT_EQ(Rows().GetViewStart().y, height * 9);
    Rows().Scroll(-1, 0);
    Rows().Wheel(120, 120);
    EXPECT_EQ(Rows().GetViewStart().y, 0) << "never above the first row";
}

} // namespace
