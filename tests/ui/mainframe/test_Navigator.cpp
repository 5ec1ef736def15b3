// The sheet navigator: the sheet field's text and colours for one and for
// several impositions, the navigation buttons' states, typed sheet numbers
// (Enter, Escape, focus loss, the job marker), the link icon's states, the
// events it sends to the main window and the files and pictures it uses.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "DisplayCache.h"
#include "DisplayScale.h"
#include "MenuPopup.h"
#include "NavigatorPictures.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "wxNavigArch.h"

#include <gtest/gtest.h>

#include <wx/animate.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// The first pair counts within the current imposition and the second across the whole job. The
// tests pass -1 for both job numbers when the job has a single imposition.
CisloArchu Numbers(int sheet, int count, int jobSheet, int jobTotal)
{
    CisloArchu n;
    n.sheet = sheet;
    n.sheetcount = count;
    n.jobsheet = jobSheet;
    n.jobsheetcount = jobTotal;
    return n;
}

// Returns an invalid colour when the style cannot be read or carries no text colour. An invalid
// colour differs from the navigator's own colours, so an equality check fails on it, while a
// not-equal check passes.
wxColour ColourAt(wxTextCtrl& field, long position)
{
    wxTextAttr attr;
    if (!field.GetStyle(position, attr) || !attr.HasTextColour())
        return wxColour();
    return attr.GetTextColour();
}

// Builds a real navigator inside a frame, but replaces what lies around it: the services are
// lambdas on the fixture's own members, and the events that reach the frame are recorded in
// vectors. A test sets state, sends an event and then reads what was recorded.
class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language must be loaded before the navigator is built, since the tests compare the
        // field with literal English text such as "3 of 10".
        LoadLanguage("EN", wxS(VLX_RESOURCES_DIR "/lng"));
        // The arrows shared with the import palette come from the icon files.
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        // One fixed display keeps the screen map's geometry independent of the machine that runs
        // the tests.
        SetDisplaySource([] {
            return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 1000), wxRect(0, 0, 1280, 1024), true}};
        });
        // Both animation files have to exist before the constructor runs, because it is given this
        // folder to look in. The second argument is the scale: 1 makes frames of 20 by 20 pixels,
        // 2 makes 40 by 40.
        ASSERT_TRUE(WriteWorkingAnimation(folder.File("working.gif"), 1));
        ASSERT_TRUE(WriteWorkingAnimation(folder.File("workingg.gif"), 2));
        frame = new wxFrame(nullptr, wxID_ANY, "navigator", wxPoint(0, 0), wxSize(1100, 200));
        // These lambdas capture the fixture, so the navigator must not outlive it. The job's sheet
        // counts start empty, which stands for a navigator without a job behind it until a test
        // fills them.
        NavigatorServices services;
        services.isScreenMapShown = [this] { return mapShown; };
        services.setScreenMapShown = [this](bool show) { mapShown = show; };
        services.innerScreenRect = [] { return wxRect(0, 0, 1100, 200); };
        services.canvasScreenRect = [] { return wxRect(10, 10, 900, 120); };
        services.noteLastClicked = [this](wxWindow* w) { lastClicked = w; };
        services.jobSheetCounts = [this] { return counts; };
        services.showJobSheet = [this](int index, int sheet) { shown.emplace_back(index, sheet); };
        navigator = new wxNavigArch(frame, folder.Folder(), true, services);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The stretching spacer takes the spare height, so the navigator sits at the bottom with
        // the frame's full width and its own height.
        sizer->AddStretchSpacer(1);
        sizer->Add(navigator, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        // Command events propagate from child to parent, so binding on the frame sees what the
        // main window would see. A sheet event carries its number in GetInt, the others are told
        // apart by their id; clicks on the light and on the link icon share one list to keep their
        // order.
        frame->Bind(wxEVT_SHEET_ENTERED, [this](wxCommandEvent& e) { entered.push_back(e.GetInt()); });
        frame->Bind(wxEVT_NAVIGATE, [this](wxCommandEvent& e) { navigated.push_back(e.GetId()); });
        frame->Bind(wxEVT_HOTLIGHT_CLICKED, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
        frame->Bind(wxEVT_LINKICON_CLICKED, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    }
    void TearDown() override
    {
        // Destroy puts a top-level window on the pending-delete list, and idle processing does the
        // deletion. Running it here removes the navigator while the members its services point to
        // still exist. The display source and the popup runner are global and are cleared so that
        // they do not leak into the next test.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        SetDisplaySource(nullptr);
        SetMenuPopupRunner(nullptr);
    }

    // ChangeValue sends no text event, unlike SetValue, so the typed text stays uncommitted until
    // a key or a loss of focus follows.
    void Type(const wxString& text) { navigator->GetSheetField()->ChangeValue(text); }
    // Sends the character event straight to the field's handlers and returns once they have run,
    // so neither keyboard focus nor a running event loop is needed. It exercises the handlers; use
    // Type to put text in the field.
    void Key(int code)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(navigator->GetSheetField());
        navigator->GetSheetField()->GetEventHandler()->ProcessEvent(key);
    }
    // Reads the state the button has at this moment. A test that changes the sheet numbers calls
    // UpdateWindowUI first.
    bool Enabled(int id)
    {
        return navigator->GetNavigationButton(id)->IsEnabled();
    }

    TempFolder folder;
    wxFrame* frame = nullptr;
    wxNavigArch* navigator = nullptr;
    bool mapShown = true;
    wxWindow* lastClicked = nullptr;
    std::vector<int> counts;
    std::vector<std::pair<int, int>> shown;
    std::vector<int> entered;
    std::vector<int> navigated;
    std::vector<int> clicks;
};

TEST_F(NavigatorTest, OneImpositionShowsItsOwnNumbersOnly)
{
    navigator->SetSheetInfo(Numbers(3, 10, -1, -1), true, true);
    wxTextCtrl& field = *navigator->GetSheetField();
    EXPECT_EQ(field.GetValue(), "3 of 10");
    EXPECT_EQ(field.GetToolTipText(), GetText(TXT_NAVIG_SHEETTIP));
    // In "3 of 10" position 5 is the 1 of the total, so this shows that the imposition's own
    // numbers stay out of the job colour.
    EXPECT_NE(ColourAt(field, 5), wxNavigArch::JobColour);

    // A sheet count of zero shows the empty text instead of "1 of 0", whatever the sheet number
    // is.
    navigator->SetSheetInfo(Numbers(1, 0, -1, -1), true, true);
    EXPECT_EQ(field.GetValue(), GetText(TXT_NAVIG_EMPTY));
}

TEST_F(NavigatorTest, SeveralImpositionsAddTheJobNumbersInTheirColour)
{
    navigator->SetSheetInfo(Numbers(3, 10, 13, 40), false, false);
    wxTextCtrl& field = *navigator->GetSheetField();
    const wxString text = field.GetValue();
    EXPECT_EQ(text, "3 of 10 (13 of 40)");
    EXPECT_EQ(field.GetToolTipText(), GetText(TXT_NAVIG_SHEETMORETIP));
    // The bracket stands at position 8 of "3 of 10 (13 of 40)" and the closing one at 17. Checking
    // both ends shows that the job colour covers the brackets too.
    const long open = text.Find('(');
    EXPECT_NE(ColourAt(field, 0), wxNavigArch::JobColour);
    EXPECT_EQ(ColourAt(field, open), wxNavigArch::JobColour);
    EXPECT_EQ(ColourAt(field, text.length() - 1), wxNavigArch::JobColour);
}

TEST_F(NavigatorTest, ImpositionWithoutSheetsGreysTheJobNumberThatIsNoSheet)
{
    // The current imposition is the last and empty: the job's sheet number
    // past its end is shown as the total, in the placeholder colour.
    navigator->SetSheetInfo(Numbers(1, 0, 21, 20), false, true);
    wxTextCtrl& field = *navigator->GetSheetField();
    const wxString text = field.GetValue();
    EXPECT_EQ(text, GetText(TXT_NAVIG_EMPTY) + " (20 of 20)");
    // Counted from the bracket in "(20 of 20)", offsets 1 and 2 are the digits of the first
    // number, 4 is the "o" and 7 starts the total. So the job colour is interrupted for exactly
    // the first number and resumes after it, although both numbers read 20.
    const long open = text.Find('(');
    EXPECT_EQ(ColourAt(field, open), wxNavigArch::JobColour);
    EXPECT_EQ(ColourAt(field, open + 1), wxNavigArch::PlaceholderColour);
    EXPECT_EQ(ColourAt(field, open + 2), wxNavigArch::PlaceholderColour);
    EXPECT_EQ(ColourAt(field, open + 4), wxNavigArch::JobColour);
    EXPECT_EQ(ColourAt(field, open + 7), wxNavigArch::JobColour);
}

TEST_F(NavigatorTest, PlaceholderFollowsTheFirstNumberWhereverTheTextPutsIt)
{
    // A language may name the total first; the greyed number is still the
    // first one's.
    const wxString file = folder.Write("VorlexXX.lng", "NAVIG/PAGEOFTOTAL=%2 / %1\n");
    // This small file replaces one entry, with the second parameter placed before the first. The
    // test would miss an implementation that searches for the number from the left if the order
    // stayed as in English.
    ASSERT_TRUE(LoadLanguageFile(file, true));
    // The formatting needs no window: it returns the text together with the ranges to colour. Here
    // 7 does not exceed the total of 123, so it is shown as it is and not cut down to the total.
    const SheetText look = FormatSheetText(Numbers(1, 0, 7, 123));
    EXPECT_EQ(look.text, GetText(TXT_NAVIG_EMPTY) + " (123 / 7)");
    // The placeholder range is half open: its end is the position after the last greyed character,
    // so the difference of the two is the length. For "(123 / 7)" it covers the single character
    // 7.
    EXPECT_EQ(look.text.Mid(look.placeholderFrom, look.placeholderTo - look.placeholderFrom), "7");
    EXPECT_EQ(look.text.Mid(look.jobFrom, 1), "(");
}

// Previous and Next look at the whole job, First and Last at the current imposition. On sheet 1 of
// a later imposition First is disabled but Previous is not, as there are sheets before it; on the
// last sheet of a middle imposition Last is disabled and Next stays enabled.
TEST_F(NavigatorTest, ButtonStatesAtTheFirstAndLastSheets)
{
    struct Case
    {
        const char* what;
        CisloArchu numbers;
        // These tell whether the current imposition is the first or the last of the job; both are
        // true for a job of one.
        bool first, last;
        bool veryFirst, firstSheet, previous, next, lastSheet, veryLast;
    };
    const Case cases[] = {
        {"sheet 1 of the first imposition", Numbers(1, 5, 1, 12), true, false,
         false, false, false, true, true, true},
        {"sheet 1 of a later imposition", Numbers(1, 5, 6, 12), false, false,
         true, false, true, true, true, true},
        {"last sheet of a middle imposition", Numbers(5, 5, 10, 12), false, false,
         true, true, true, true, false, true},
        {"last sheet of the last imposition", Numbers(2, 2, 12, 12), false, true,
         true, true, true, false, false, false},
        {"the only sheet of the only imposition", Numbers(1, 1, -1, -1), true, true,
         false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The very-last button is left as it is for a job of one
        // imposition: start it disabled, as the last case expects.
        navigator->GetNavigationButton(NavigatorId::VeryLast)->Disable();
        navigator->SetSheetInfo(c.numbers, c.first, c.last);
        // Sends the update events to the navigator and its children at once. They would otherwise
        // wait for idle time, and the checks below could read the state of the previous case.
        navigator->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(Enabled(NavigatorId::VeryFirst), c.veryFirst);
        EXPECT_EQ(Enabled(NavigatorId::First), c.firstSheet);
        EXPECT_EQ(Enabled(NavigatorId::Previous), c.previous);
        EXPECT_EQ(Enabled(NavigatorId::Next), c.next);
        EXPECT_EQ(Enabled(NavigatorId::Last), c.lastSheet);
        EXPECT_EQ(Enabled(NavigatorId::VeryLast), c.veryLast);
    }
    // One imposition: the very-last button keeps whatever state it had.
    navigator->GetNavigationButton(NavigatorId::VeryLast)->Enable();
    navigator->SetSheetInfo(Numbers(4, 4, -1, -1), true, true);
    navigator->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(Enabled(NavigatorId::VeryLast));
}

// The text is read as a leading number with an optional star. A number within the imposition is
// entered as its sheet; a larger one, or one with a star, counts through the job. With 3, 8 and 29
// sheets, 12 exceeds 8, and 12 - 3 - 8 = 1 gives sheet 1 of imposition index 2, while 11 - 3 = 8
// gives sheet 8 of index 1. "3*" is sheet 3 of index 0 although the current imposition has a sheet
// 3 as well.
TEST_F(NavigatorTest, TypedNumbers)
{
    // The current imposition is the second of three with 3, 8 and 29 sheets.
    counts = {3, 8, 29};
    struct Case
    {
        const char* typed;
        int entered;                 // -1: none
        std::pair<int, int> jobSheet; // (-1, -1): none
        // Null means the field is not checked: showing a sheet of another imposition is left to
        // the service, and the fixture's version just records the request without updating the
        // navigator.
        const char* shownAfter;
    };
    // After an entered sheet the job number in brackets stays at 11, because the navigator changes
    // just its own sheet number and the job numbers come with the next SetSheetInfo. Plain 0 is
    // passed on as a sheet, whereas "0*" is refused, as are numbers past 40, numbers too long for
    // an integer and text without a number; a refusal puts the old text back.
    const Case cases[] = {
        {"5", 5, {-1, -1}, "5 of 8 (11 of 40)"},
        {"  5  ", 5, {-1, -1}, "5 of 8 (11 of 40)"},
        {"5 of 8 (11 of 40)", 5, {-1, -1}, "5 of 8 (11 of 40)"},
        {"0", 0, {-1, -1}, "0 of 8 (11 of 40)"},
        {"12", -1, {2, 1}, nullptr},
        {"11", -1, {1, 8}, nullptr},
        {"3*", -1, {0, 3}, nullptr},
        {"12 and some words", -1, {2, 1}, nullptr},
        {"40", -1, {2, 29}, nullptr},
        {"41", -1, {-1, -1}, "3 of 8 (11 of 40)"},
        {"999999999999999999999", -1, {-1, -1}, "3 of 8 (11 of 40)"},
        {"abc", -1, {-1, -1}, "3 of 8 (11 of 40)"},
        {"", -1, {-1, -1}, "3 of 8 (11 of 40)"},
        {"0*", -1, {-1, -1}, "3 of 8 (11 of 40)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Starts each case from sheet 3 again, since an entered number stays in the navigator and
        // would change what a refused one restores.
        navigator->SetSheetInfo(Numbers(3, 8, 11, 40), false, false);
        entered.clear();
        shown.clear();
        Type(c.typed);
        Key(WXK_RETURN);
        if (c.entered >= 0)
        {
            ASSERT_EQ(entered.size(), 1u);
            EXPECT_EQ(entered[0], c.entered);
            // The navigator has already taken the number over when the event has been handled, so
            // a receiver can read it from there as well as from the event.
            EXPECT_EQ(navigator->GetSheetNumbers().sheet, c.entered);
        }
        else
        {
            EXPECT_TRUE(entered.empty());
        }
        if (c.jobSheet.first >= 0)
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.jobSheet);
        }
        else
        {
            EXPECT_TRUE(shown.empty());
        }
        if (c.shownAfter)
        {
            EXPECT_EQ(navigator->GetSheetField()->GetValue(), c.shownAfter);
        }
    }
}

// The steps build on each other: Escape drops the 4 without an event, the keypad's Enter commits
// it, and losing the focus commits the 6. That 6 is then the number to which the refused 9 falls
// back.
TEST_F(NavigatorTest, EscapeRestoresAndFocusLossCommits)
{
    navigator->SetSheetInfo(Numbers(2, 6, -1, -1), true, true);
    Type("4");
    Key(WXK_ESCAPE);
    EXPECT_EQ(navigator->GetSheetField()->GetValue(), "2 of 6");
    EXPECT_TRUE(entered.empty());

    Type("4");
    Key(WXK_NUMPAD_ENTER);
    EXPECT_EQ(entered, std::vector<int>{4});

    Type("6");
    // A made-up event stands in for a real change of focus, which a test run cannot rely on
    // getting from the window system.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, NavigatorId::SheetField);
    lost.SetEventObject(navigator->GetSheetField());
    navigator->GetSheetField()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(entered, (std::vector<int>{4, 6}));
    EXPECT_EQ(lastClicked, navigator);

    // Without the main window's job a number beyond the imposition restores
    // the field.
    Type("9");
    // The fixture's counts are empty here, so 9 cannot be looked up as a sheet of the job and is
    // refused, being larger than the 6 sheets of the imposition.
    Key(WXK_RETURN);
    EXPECT_EQ(navigator->GetSheetField()->GetValue(), "6 of 6");
}

TEST_F(NavigatorTest, OtherKeysReachTheField)
{
    bool reached = false;
    navigator->GetSheetField()->Bind(wxEVT_CHAR, [&](wxKeyEvent& e) { reached = e.GetKeyCode() == '7'; });
    Key('7');
    EXPECT_TRUE(reached);
}

// SetLinkStatus returns whether any of its values changed, not whether the picture did. The first
// case moves from state 0 to 1 and returns true with the same icon as before. Each case must
// therefore differ from the one before it.
TEST_F(NavigatorTest, LinkIconStates)
{
    EXPECT_EQ(navigator->GetLinkIconName(), "IDC_LINKSOK");
    EXPECT_FALSE(navigator->SetLinkStatus(0, true, true));

    struct Case
    {
        int state;
        bool linksOk, dataOk;
        const char* icon;
        wxString text;
    };
    const wxString error = GetText(TXT_NAVIG_LINKSERR) + GetText(TXT_NAVIG_LINKSERRUPDATE);
    // States 2 and 4 show the error whatever the flags say, as state 2 does with both flags true.
    // In states 1 and 6 the flags count: with the links in order, a false data flag turns the icon
    // into the warning.
    const Case cases[] = {
        {1, true, true, "IDC_LINKSOK", GetText(TXT_NAVIG_LINKSOK)},
        {1, true, false, "IDC_LINKSWARN", GetText(TXT_NAVIG_LINKSDATAERROR)},
        {2, true, true, "IDC_LINKSERR", error},
        {4, false, true, "IDC_LINKSERR", error},
        {6, true, true, "IDC_LINKSOK", GetText(TXT_NAVIG_LINKSOK)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.icon);
        EXPECT_TRUE(navigator->SetLinkStatus(c.state, c.linksOk, c.dataOk));
        EXPECT_EQ(navigator->GetLinkIconName(), c.icon);
        EXPECT_EQ(navigator->GetLinkStatusText(), c.text);
        const wxBitmap& shown = navigator->GetLinkIcon()->GetBitmap();
        ASSERT_TRUE(shown.IsOk());
        // At normal display scale the pictures are 20 by 20; the double-density test expects 40 by
        // 40 from the same call.
        EXPECT_EQ(shown.GetSize(), wxSize(20, 20));
        // The same values again change nothing.
        EXPECT_FALSE(navigator->SetLinkStatus(c.state, c.linksOk, c.dataOk));
    }
}

TEST_F(NavigatorTest, ClicksReachTheMainWindow)
{
    wxCommandEvent click(wxEVT_BUTTON, NavigatorId::Next);
    click.SetEventObject(navigator->GetNavigationButton(NavigatorId::Next));
    navigator->GetNavigationButton(NavigatorId::Next)->ProcessWindowEvent(click);
    EXPECT_EQ(navigated, std::vector<int>{NavigatorId::Next});

    for (wxWindow* icon : {static_cast<wxWindow*>(navigator->GetLight()),
                           static_cast<wxWindow*>(navigator->GetLinkIcon())})
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(icon);
        icon->ProcessWindowEvent(down);
    }
    // The ids arrive in the order of the loop, 7485 from the light and then 7548 from the link
    // icon.
    EXPECT_EQ(clicks, (std::vector<int>{7485, 7548}));
    EXPECT_EQ(lastClicked, navigator);

    int colours = 0;
    // Kept in a named variable because Unbind has to be given the same function object that Bind
    // received. It refers to a local counter, so it must be unbound before the test ends; the
    // application object lives on.
    auto count = [&](wxThreadEvent& e) { colours += e.GetId() == 2224; };
    wxTheApp->Bind(wxEVT_THREAD, count);
    wxCommandEvent press(wxEVT_BUTTON, NavigatorId::Colours);
    press.SetEventObject(navigator->GetColoursButton());
    navigator->GetColoursButton()->ProcessWindowEvent(press);
    // The colours button reports through an event queued on the application, so nothing is counted
    // until the queue is processed here.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Unbind(wxEVT_THREAD, count);
    EXPECT_EQ(colours, 1);
}

TEST_F(NavigatorTest, ContextMenuSwitchesTheScreenMap)
{
    bool wasChecked = false;
    // Replaces the popup, which would wait for the user, with a function that inspects the menu
    // and picks its item. The check mark is read before choosing, since choosing switches the map.
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&)
                       {
                           ASSERT_EQ(menu.GetMenuItemCount(), 1u);
                           wxMenuItem* item = menu.FindItemByPosition(0);
                           EXPECT_EQ(item->GetItemLabelText(), GetText(TXT_NAVIG_MNU_SHOWMOUSEPANEL));
                           wasChecked = item->IsChecked();
                           ChooseMenuItem(menu, item->GetId());
                       });
    ASSERT_TRUE(navigator->GetScreenMap()->IsShown());
    navigator->ShowContextMenu(*navigator->GetScreenMap(), wxPoint(2, 2));
    EXPECT_TRUE(wasChecked);
    EXPECT_FALSE(mapShown);
    EXPECT_FALSE(navigator->GetScreenMap()->IsShown());
    // The second menu is opened on the navigator itself, because the map is hidden by now and
    // cannot be clicked. It offers the same single item, now unchecked.
    navigator->ShowContextMenu(*navigator, wxPoint(2, 2));
    EXPECT_FALSE(wasChecked);
    EXPECT_TRUE(mapShown);
    EXPECT_TRUE(navigator->GetScreenMap()->IsShown());
}

TEST_F(NavigatorTest, LayoutKeepsTheMapRightAndTheLinesBoxWithTheRulers)
{
    navigator->SetSize(wxSize(1000, navigator->GetSize().y));
    wxMousePanel* map = navigator->GetScreenMap();
    // The map takes its minimum width at the right edge and starts at the top, so its left side is
    // the navigator's width less that minimum.
    EXPECT_EQ(map->GetPosition(), wxPoint(1000 - map->GetMinSize().x, 0));
    EXPECT_EQ(map->GetSize().y, navigator->GetSize().y);
    // The picture fits that height: the display's outline is inside it.
    ASSERT_EQ(map->GetGeometry().GetMappedDisplays().size(), 1u);
    // GetBottom gives the last row inside a rectangle, hence the extra 1. With a height of 40 and
    // a margin of 3 the outline would end at row 36, leaving rows 37 to 39 free.
    EXPECT_EQ(map->GetGeometry().GetMappedDisplays()[0].rect.GetBottom(),
              navigator->GetSize().y - map->GetGeometry().GetMarginY() - 1);
    // A taller navigator gets a taller map, still at the right edge.
    const int taller = navigator->GetSize().y + 14;
    navigator->SetSize(wxSize(1000, taller));
    EXPECT_EQ(map->GetMinSize().y, taller);
    EXPECT_EQ(map->GetGeometry().GetMappedDisplays()[0].rect.GetBottom(),
              taller - map->GetGeometry().GetMarginY() - 1);
    EXPECT_EQ(map->GetPosition().x, 1000 - map->GetMinSize().x);

    wxWindow* lines = navigator->FindWindow(NavigatorId::Lines);
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->IsShown());
    navigator->ShowLinesBox(false);
    EXPECT_FALSE(lines->IsShown());
    // The sizer item is checked as well as the window, and is found by the id it was given, not by
    // its position. An item left shown would keep its space in the layout.
    EXPECT_FALSE(navigator->GetSizer()->GetItemById(1)->IsShown());
    navigator->ShowLinesBox(true);
    EXPECT_TRUE(navigator->GetSizer()->GetItemById(1)->IsShown());

    // The navigation buttons have an odd common side, at least the field's
    // height less one.
    const int field = navigator->GetSheetField()->GetSize().y;
    // The loop relies on the six navigation ids being consecutive, from the very-first to the
    // very-last button.
    for (int id = NavigatorId::VeryFirst; id <= NavigatorId::VeryLast; ++id)
    {
        const wxSize min = navigator->GetNavigationButton(id)->GetMinSize();
        // The colours button's maximum height caps the demand, so a field taller than that does
        // not force the buttons to grow with it.
        EXPECT_GE(min.y, std::min(field, navigator->GetColoursButton()->GetMaxSize().y) - 1) << id;
        EXPECT_GE(min.x, navigator->GetNavigationButton(id)->GetBitmapLabel().GetWidth() + 6) << id;
    }
    // The sheet field holds the widest text in one line.
    EXPECT_GE(navigator->GetSheetField()->GetSize().x,
              navigator->GetSheetField()->GetTextExtent("10000 of 10000 (10000 of 10000)").x);
}

TEST_F(NavigatorTest, AnimationAndPictures)
{
    // wxImage reads a GIF just when a handler for the type is registered. The list of handlers is
    // global, so it is asked first to avoid adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    EXPECT_TRUE(navigator->GetAnimationPath().EndsWith("working.gif"));
    EXPECT_EQ(wxImage::GetImageCount(navigator->GetAnimationPath(), wxBITMAP_TYPE_GIF), 8);
    wxImage large(folder.File("workingg.gif"), wxBITMAP_TYPE_GIF);
    ASSERT_TRUE(large.IsOk());
    EXPECT_EQ(large.GetSize(), wxSize(40, 40));
    EXPECT_TRUE(navigator->GetAnimation()->GetAnimation().IsOk()) << "the toolkit reads our GIF";
    EXPECT_EQ(navigator->GetAnimation()->GetAnimation().GetSize(), wxSize(20, 20));
    EXPECT_TRUE(navigator->GetAnimation()->GetInactiveBitmap().IsOk());
    EXPECT_EQ(WorkingAnimationName(2), "workingg.gif");

    // Each navigation picture has its disabled form, drawn lighter.
    for (const char* name : {"IDB_UPRVNI", "IDB_PRVNI", "IDB_PREDCHOZI", "IDB_DALSI",
                             "IDB_POSLEDNI", "IDB_UPOSLEDNI"})
    {
        SCOPED_TRACE(name);
        wxBitmap normal;
        wxBitmap disabled;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal));
        // The disabled picture goes by the same name with a D appended.
        ASSERT_TRUE(LoadResourcePicture(wxString(name) + "D", false, disabled));
        wxBitmap twice;
        // The second argument asks for the double-density picture, twice as large in both
        // directions.
        ASSERT_TRUE(LoadResourcePicture(name, true, twice));
        EXPECT_EQ(twice.GetSize(), normal.GetSize() * 2);
        const wxImage a = normal.ConvertToImage();
        const wxImage b = disabled.ConvertToImage();
        // The darkest opaque ink of each.
        auto darkest = [](const wxImage& im)
        {
            // Starts at the sum for pure white, 765, and keeps the lowest sum of red, green and
            // blue. Pixels with an alpha of 200 or less are passed over, so the soft edges and the
            // transparent ground do not decide the result.
            int best = 255 * 3;
            for (int y = 0; y < im.GetHeight(); ++y)
                for (int x = 0; x < im.GetWidth(); ++x)
                    if (!im.HasAlpha() || im.GetAlpha(x, y) > 200)
                        best = std::min(best, im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y));
            return best;
        };
        // A difference of more than 150 in the sum means more than 50 per channel on average,
        // enough to tell the two forms apart.
        EXPECT_LT(darkest(a) + 150, darkest(b));
    }
    for (const char* name : {"IDC_LINKSOK", "IDC_LINKSWARN", "IDC_LINKSERR", "IDC_RECT", "IDI_WORKDONE"})
        EXPECT_EQ(LoadNavigatorIcon(name).GetSize(), wxSize(20, 20)) << name;

    // With the icon files the outer pair is made of the set's own arrows:
    // the six buttons' pictures share one size, and the outer ones are not
    // copies of the first and last.
    std::vector<wxImage> shown;
    for (const char* name : {"IDB_UPRVNI", "IDB_PRVNI", "IDB_PREDCHOZI", "IDB_DALSI", "IDB_POSLEDNI", "IDB_UPOSLEDNI"})
    {
        wxBitmap picture;
        ASSERT_TRUE(LoadResourcePicture(name, false, picture)) << name;
        EXPECT_EQ(picture.GetSize(), wxSize(16, 16)) << name;
        shown.push_back(picture.ConvertToImage());
    }
    // Compares the colour bytes, three per pixel, and leaves the alpha channel out. The sizes are
    // compared first because std::equal reads as many bytes from the second picture as the first
    // one has.
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    EXPECT_FALSE(same(shown[0], shown[1]));
    EXPECT_FALSE(same(shown[5], shown[4]));
}

TEST_F(NavigatorTest, ScreenMapFollowsTheDisplays)
{
    wxMousePanel* map = navigator->GetScreenMap();
    ASSERT_EQ(map->GetGeometry().GetMappedDisplays().size(), 1u);
    const int oneWidth = map->GetMinSize().x;
    EXPECT_TRUE(map->GetGeometry().IsMapped());

    // A second display of the same size to the right: the map grows to
    // about twice the picture and stays at the navigator's right edge.
    SetDisplaySource([] {
        return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 1000), wxRect(0, 0, 1280, 1024), true},
                                        {wxRect(1280, 0, 1280, 1000), wxRect(1280, 0, 1280, 1024), false}};
    });
    // The display source is asked again when the map is rebuilt; the navigator made in SetUp still
    // shows the single display until then.
    navigator->RebuildScreenMap();
    const ScreenMapGeometry& geometry = map->GetGeometry();
    ASSERT_EQ(geometry.GetMappedDisplays().size(), 2u);
    const int margins = 2 * geometry.GetMarginX();
    // The margins do not double, so they are taken off before comparing. If one display gave a
    // width of 60 with margins of 10 in all, two would give 2 * 50 = 100 besides the margins. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(map->GetMinSize().x - margins, 2 * (oneWidth - margins), 1);
    EXPECT_EQ(map->GetPosition().x, navigator->GetSize().x - map->GetMinSize().x);
    // Both rectangles come unchanged from the services set up in the fixture; the raw ones are in
    // screen coordinates, before scaling to the map.
    EXPECT_EQ(geometry.GetRawMainRect(), wxRect(0, 0, 1100, 200));
    EXPECT_EQ(geometry.GetRawCanvasRect(), wxRect(10, 10, 900, 120));
}

TEST_F(NavigatorTest, EveryTextItShowsIsInTheLanguageFile)
{
    // Checks the loaded flag and not the text itself, and a failure prints the key to look up in
    // the language file.
    for (int index : {TXT_NAVIG_FFIRSTTIP, TXT_NAVIG_FIRSTTIP, TXT_NAVIG_PREVTIP, TXT_NAVIG_NEXTTIP,
                      TXT_NAVIG_LASTTIP, TXT_NAVIG_LLASTTIP, TXT_NAVIG_PAGEOFTOTAL, TXT_NAVIG_SHOWPREVIEW,
                      TXT_NAVIG_LINES, TXT_NAVIG_LINESTIP, TXT_NAVIG_DIMENSIONS, TXT_NAVIG_DIMENSIONSTIP,
                      TXT_NAVIG_COLORSETTINGS, TXT_NAVIG_COLORSETTINGSTIP, TXT_NAVIG_MNU_SHOWMOUSEPANEL,
                      TXT_NAVIG_LINKSOK, TXT_NAVIG_LINKSDATAERROR, TXT_NAVIG_LINKSERR,
                      TXT_NAVIG_LINKSERRUPDATE, TXT_NAVIG_EMPTY, TXT_NAVIG_SHEETTIP, TXT_NAVIG_SHEETMORETIP,
                      TXT_HOT_READYTIP, TXT_HOT_WORKINGTIP, TXT_HOT_WAITINGTIP, TXT_HOT_ERRORTIP,
                      TXT_HOT_EXPORTERRORTIP, TXT_HOT_SETTINGTIP})
        EXPECT_TRUE(GetTextEntry(index).loaded) << GetTextKey(index);
}

TEST_F(NavigatorTest, HighDensityDisplayTakesTheDoublePictures)
{
    // The scale is global to the program. It is kept here and put back at the end so that later
    // tests see the normal one.
    const double kept = DisplayScaleCache.load();
    DisplayScaleCache = 2.0;
    // Built after the scale has been changed, since the animation and the pictures are chosen at
    // construction. The pointer owns it although it has a parent: deleting a child window takes it
    // off the parent's list, so the frame does not delete it again.
    std::unique_ptr<wxNavigArch> dense(new wxNavigArch(frame, folder.Folder(), false));
    EXPECT_TRUE(dense->GetAnimationPath().EndsWith("workingg.gif"));
    EXPECT_EQ(dense->GetLinkIcon()->GetBitmap().GetSize(), wxSize(40, 40));
    EXPECT_EQ(dense->GetLight()->GetSize(), wxSize(40, 40));
    // The letter has to fit well inside the 40 by 40 light, yet be taller than 14 pixels, which a
    // letter fitted for the normal 20 by 20 light would not reach.
    const LetterFit& fit = dense->GetLight()->GetLetterFit();
    EXPECT_LE(fit.ink.width, 24);
    EXPECT_LE(fit.ink.height, 28);
    EXPECT_GT(fit.ink.height, 14) << "fitted for the double size";
    dense->SetLinkStatus(2, true, true);
    EXPECT_EQ(dense->GetLinkIcon()->GetBitmap().GetSize(), wxSize(40, 40));
    dense.reset();
    DisplayScaleCache = kept;
}

// Runs the navigator on a real controller and job, with the main window as a stub, in place of the
// fixture's lambdas. The steps share one job, so each starts where the one before it ended.
TEST(NavigatorWithController, NumbersButtonsAndJobSheetsComeFromTheController)
{
    LoadLanguage("EN", wxS(VLX_RESOURCES_DIR "/lng"));
    StubMainWindow window;
    window.toolState = 3;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    CSkupMont& job = *controller.GetJob();
    // Impositions 0, 1, 2 with 2, 3 and 1 sheets, laid out.
    while (job.GetCount() < 3)
        job.AddMontaz(-1);
    const int sheets[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i)
    {
        job.FindMontaz(i)->sheetcount = sheets[i];
        job.FindMontaz(i)->layoutvalid = true;
    }
    ASSERT_TRUE(job.SelectMontaz(1, false));
    // The second imposition's sheet 3 follows the 2 sheets of the first, which makes it sheet 5 of
    // 2 + 3 + 1 = 6 and gives the text "3 of 3 (5 of 6)".
    controller.SetCurrentSheet(3, false);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "navigator");
    auto* navigator = new wxNavigArch(frame, wxString(), true, ControllerNavigatorServices(controller));
    navigator->UpdateFromController(controller);
    EXPECT_EQ(navigator->GetSheetField()->GetValue(), "3 of 3 (5 of 6)");
    navigator->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(navigator->GetNavigationButton(NavigatorId::VeryFirst)->IsShown());
    EXPECT_FALSE(navigator->GetNavigationButton(NavigatorId::Last)->IsEnabled());
    // Next stays enabled on the imposition's last sheet because the third imposition still
    // follows.
    EXPECT_TRUE(navigator->GetNavigationButton(NavigatorId::Next)->IsEnabled());

    // A sheet typed within the imposition goes through the command 7389,
    // which reads it from the navigator.
    navigator->GetSheetField()->ChangeValue("2");
    navigator->CommitSheetNumber();
    int typed = 0;
    // The navigator is found without being passed in, and the number read is the one just
    // committed.
    ASSERT_TRUE(ReadNavigatorSheet(nullptr, typed));
    EXPECT_EQ(typed, 2);

    // Sheet 6 of the job is the third imposition's only sheet.
    navigator->GetSheetField()->ChangeValue("6");
    navigator->CommitSheetNumber();
    // 6 is more than the imposition's 3 sheets, so it counts through the job: 6 - 2 - 3 = 1, the
    // first sheet of the imposition with index 2. The job has changed by now, and the field
    // follows with UpdateFromController.
    EXPECT_EQ(job.GetCurrentMontaz()->GetId(), 2);
    EXPECT_EQ(job.GetCurrentMontaz()->currentsheet, 1);
    navigator->UpdateFromController(controller);
    EXPECT_EQ(navigator->GetSheetField()->GetValue(), "1 of 1 (6 of 6)");

    // The screen-map switch is the controller's setting.
    controller.GetSettings()->ShowMousePanel = true;
    navigator->ShowScreenMap(false);
    EXPECT_FALSE(controller.GetSettings()->ShowMousePanel);

    // A job of one imposition hides the job buttons but keeps their places.
    const wxPoint firstAt = navigator->GetNavigationButton(NavigatorId::First)->GetPosition();
    // Imposition 0 is made current before the others are removed, so the current one is never
    // among those that go.
    ASSERT_TRUE(job.SelectMontaz(0, false));
    job.RemoveMontaz(2);
    job.RemoveMontaz(1);
    navigator->UpdateFromController(controller);
    // Lays the buttons out again before their places are compared; without it a button that would
    // move could still stand at its old position.
    navigator->Layout();
    EXPECT_FALSE(navigator->GetNavigationButton(NavigatorId::VeryFirst)->IsShown());
    EXPECT_FALSE(navigator->GetNavigationButton(NavigatorId::VeryLast)->IsShown());
    EXPECT_EQ(navigator->GetNavigationButton(NavigatorId::First)->GetPosition(), firstAt);
    EXPECT_EQ(navigator->GetSheetField()->GetValue(), "1 of 2");

    // The animation shows while the controller shows page previews.
    for (const bool previews : {false, true})
    {
        controller.navigatorpreviews = previews;
        navigator->UpdateFromController(controller);
        EXPECT_EQ(navigator->GetAnimation()->IsShown(), previews);
    }
    // The navigator's services use the controller, a local of this test, so the window has to be
    // gone before the test returns. Once idle processing has deleted it, no navigator is left to
    // read a sheet from and the call returns false.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(ReadNavigatorSheet(nullptr, typed));
}

// The thumbnail cache plays the animation while previews are being made and
// stops it when none is pending; the calls find the navigator by the
// animation's id and come over from other threads; turning the previews
// off stops and hides it.
TEST_F(NavigatorTest, PreviewAnimationPlaysWhileTheCacheWorks)
{
    wxAnimationCtrl& animation = *navigator->GetAnimation();
    ASSERT_TRUE(animation.GetAnimation().IsOk());
    // The steps run in order on one animation. Starts are not counted: after two of them a single
    // stop ends the playing.
    const struct
    {
        const char* what;
        std::function<void()> call;
        bool playing;
        int tip;
    } steps[] = {
        {"a render queued", [] { StartPreviewActivity(); }, true, TXT_NAVIG_PREVWORKINGTIP},
        {"queued again", [] { StartPreviewActivity(); }, true, TXT_NAVIG_PREVWORKINGTIP},
        {"none pending", [] { StopPreviewActivity(); }, false, TXT_NAVIG_PREVREADYTIP},
        {"from the engine's thread",
         []
         {
             // Joining makes sure the other thread has made its request; processing the pending
             // events then lets it take effect on the main thread, before the checks.
             std::thread([] { StartPreviewActivity(); }).join();
             wxTheApp->ProcessPendingEvents();
         },
         true, TXT_NAVIG_PREVWORKINGTIP},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.call();
        EXPECT_EQ(animation.IsPlaying(), step.playing);
        // The control, the free function and the navigator have to agree, as they are three ways
        // to ask about one state.
        EXPECT_EQ(IsPreviewActivityPlaying(), step.playing);
        EXPECT_EQ(navigator->IsPreviewAnimationPlaying(), step.playing);
        EXPECT_EQ(animation.GetToolTipText(), GetText(step.tip));
    }

    // Previews off: stopped and hidden, its place kept; on again: shown,
    // still until the next render.
    const wxPoint lightAt = navigator->GetLight()->GetPosition();
    // Hiding also stops the animation, and showing it again does not restart it; a new
    // StartPreviewActivity is needed for that.
    navigator->ShowPreviewAnimation(false);
    navigator->Layout();
    EXPECT_FALSE(animation.IsShown());
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FALSE(IsPreviewActivityPlaying());
    EXPECT_EQ(navigator->GetLight()->GetPosition(), lightAt);
    navigator->ShowPreviewAnimation(true);
    EXPECT_TRUE(animation.IsShown());
    EXPECT_FALSE(animation.IsPlaying());

    // A navigator that goes while it plays leaves nothing playing, and
    // later calls find nothing to drive.
    StartPreviewActivity();
    EXPECT_TRUE(IsPreviewActivityPlaying());
    frame->Destroy();
    wxTheApp->ProcessIdle();
    // TearDown destroys whatever frame points to, so it needs a living window here. The navigator
    // pointer and the animation reference belong to the deleted frame and must not be used from
    // here on.
    frame = new wxFrame(nullptr, wxID_ANY, "empty");
    EXPECT_FALSE(IsPreviewActivityPlaying());
    StartPreviewActivity();
    StopPreviewActivity();
    EXPECT_FALSE(IsPreviewActivityPlaying());
}

TEST(NavigatorEmpty, DynamicCreationHasNoChildrenAndNumbersMinusOne)
{
    // Creation by class name runs just the default constructor, so the object has no window and no
    // children yet. It has no parent to delete it either, so the pointer owns it.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("wxNavigArch"));
    auto* navigator = dynamic_cast<wxNavigArch*>(made.get());
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->GetSheetNumbers().sheet, -1);
    EXPECT_EQ(navigator->GetSheetNumbers().jobsheetcount, -1);
    EXPECT_EQ(navigator->GetSheetField(), nullptr);
    // With no sheet field to write to, the refresh has to return quietly; the link status likewise
    // has no icon to change and reports no change.
    navigator->RefreshSheetText();
    EXPECT_FALSE(navigator->SetLinkStatus(0, true, true));
}

} // namespace
