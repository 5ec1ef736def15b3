/*
 * Drives the content panel of a fake palette through its public calls and checks what is shown,
 * how large the panel gets and what it asks of its owner. Each test makes a palette, adds labels
 * or check boxes to its panel with visibility rules, then changes page, mode, size state or
 * limits. Results are read from the windows, from the panel and from the values that the fake
 * palette, the fake job and the framework log have recorded. Most tests that look at sizes or
 * pages call MeasureSizes first, after the items are added and before anything is compared.
 */
#include "FakeKitJob.h"
#include "FakePalette.h"
#include "KitTestApp.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "wxPCheckBox.h"
#include "wxTPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/stattext.h>

using kit_test::FakeKitJob;
using kit_test::FakePalette;
using kit_test::FrameworkLog;

namespace
{

struct PaletteDeleter
{
    void operator()(FakePalette* palette) const { delete palette; }
};
using PalettePtr = std::unique_ptr<FakePalette, PaletteDeleter>;

// Holds what the tests share: the fake job behind the kit's calls, the palette globals and the
// log. The globals are reset before and after each test, because a test may write to them, as the
// first one does with Palettes.controller.
class ContentPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kit asks its job through the calls; a fake job answers.
        FakeKitJob::Install();
        ResetPaletteGlobals();
        log.Install();
    }
    void TearDown() override { ResetPaletteGlobals(); }

    // The caller owns the palette and must keep the pointer for as long as it uses the panel from
    // Content().
    PalettePtr Make(FakePalette::Options options = {})
    {
        return PalettePtr(new FakePalette(options));
    }

    // A control with some text, sized by what the font measures.
    static wxWindow* Label(wxWindow* parent, int id = wxID_ANY, const wxString& text = "Some label")
    {
        // The parent window owns the label, so the tests hold plain pointers and delete nothing.
        return new wxStaticText(parent, id, text);
    }

    FrameworkLog log;
};

enum class Reach
{
    Normal,
    Minimised,
    Expanded
};

// Normal makes no call, so it relies on a newly made panel being in that state already.
void Enter(wxTPanel& panel, Reach state)
{
    if (state == Reach::Minimised)
        panel.Minimise(true);
    else if (state == Reach::Expanded)
        panel.Maximize(true, false);
}

} // namespace

// Each row tracks one control and asks whether it shows under a display
// mode, a sub-mode and a size state.
TEST_F(ContentPanelTest, TrackedItemsShowByModeSubModeAndSizeState)
{
    constexpr int None = SubModeRule::None;
    // The two highest bits are set. In the rows with this mask the answer comes from the job's
    // panelItems and not from a sub-mode.
    constexpr int AskController = int(0xC0000000u);
    constexpr int MarkKindBox = 3821;
    struct Case
    {
        const char* what;
        // A bit mask over display modes. Mask 6 covers modes 2 and 4, so mode 2 shows the item,
        // while mask 4 in mode 1 has no bit in common and hides it.
        int modeMask;
        // Works on sub-modes as modeMask does on modes: 6 accepts 2 and 4 and rejects 1 and 8.
        // None accepts whatever sub-mode is selected.
        int subModeMask;
        bool expandedOnly;
        bool showWhenMinimised;
        int id;
        int controllerShows; // -1: the controller has no rule to give
        int displayMode;
        int subMode;
        Reach state;
        bool shown;
    };
    // The conditions must all hold together. An item allowed in the minimised state is still
    // hidden by a wrong mode, and a controller that says yes cannot bring back an expanded-only
    // item in the normal state.
    const Case cases[] = {
        {"mode mask 4 in mode 1", 4, None, false, false, wxID_ANY, -1, 1, None, Reach::Normal, false},
        {"mode mask 4 in mode 2", 4, None, false, false, wxID_ANY, -1, 2, None, Reach::Normal, false},
        {"mode mask 4 in mode 4", 4, None, false, false, wxID_ANY, -1, 4, None, Reach::Normal, true},
        {"mode mask 6 in mode 2", 6, None, false, false, wxID_ANY, -1, 2, None, Reach::Normal, true},
        {"expanded-only, normal", 7, None, true, false, wxID_ANY, -1, 4, None, Reach::Normal, false},
        {"expanded-only, expanded", 7, None, true, false, wxID_ANY, -1, 4, None, Reach::Expanded, true},
        {"not for minimised, minimised", 7, None, false, false, wxID_ANY, -1, 4, None, Reach::Minimised, false},
        {"for minimised, minimised", 7, None, false, true, wxID_ANY, -1, 4, None, Reach::Minimised, true},
        {"for minimised, wrong mode", 2, None, false, true, wxID_ANY, -1, 4, None, Reach::Minimised, false},
        {"expanded shows the normal items", 7, None, false, false, wxID_ANY, -1, 4, None, Reach::Expanded, true},
        {"no sub-mode rule, sub-mode 0", 7, None, false, false, wxID_ANY, -1, 4, 0, Reach::Normal, true},
        {"no sub-mode rule, sub-mode 5", 7, None, false, false, wxID_ANY, -1, 4, 5, Reach::Normal, true},
        {"sub-modes 2 and 4, sub-mode 2", 7, 6, false, false, wxID_ANY, -1, 4, 2, Reach::Normal, true},
        {"sub-modes 2 and 4, sub-mode 4", 7, 6, false, false, wxID_ANY, -1, 4, 4, Reach::Normal, true},
        {"sub-modes 2 and 4, sub-mode 1", 7, 6, false, false, wxID_ANY, -1, 4, 1, Reach::Normal, false},
        {"sub-modes 2 and 4, sub-mode 8", 7, 6, false, false, wxID_ANY, -1, 4, 8, Reach::Normal, false},
        {"controller hides a mark kind", 7, AskController, false, false, MarkKindBox, 0, 4, None, Reach::Normal,
         false},
        {"controller shows a mark kind", 7, AskController, false, false, MarkKindBox, 1, 4, None, Reach::Normal,
         true},
        {"controller not asked for a hidden item", 7, AskController, true, false, MarkKindBox, 1, 4, None,
         Reach::Normal, false},
        {"controller without a rule for the id", 7, AskController, false, false, 5000, -1, 4, None,
         Reach::Normal, true},
    };
    FakeKitJob job;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Palettes.controller = job.Handle();
        // The job outlives the rows, so the answers of the row before must go first. A row with -1
        // adds no entry, which stands for a controller without a rule, and the item then shows.
        job.panelItems.clear();
        if (c.controllerShows >= 0)
            job.panelItems[c.id] = c.controllerShows == 1;
        FakePalette::Options options;
        options.displayMode = c.displayMode;
        PalettePtr palette = Make(options);
        wxTPanel& panel = *palette->Content();
        wxWindow* item = Label(&panel, c.id);
        // The last argument makes the panel track the item, and without tracking the rules would
        // not be what decides here. The display mode was fixed when the palette was made; sub-mode
        // and size state follow, and the layout is updated last so that it sees all three.
        panel.AddItem(item, 0, c.showWhenMinimised, c.expandedOnly, c.modeMask, 0, 0, c.subModeMask, false, true);
        panel.SelectPage(0, c.subMode, false, nullptr);
        Enter(panel, c.state);
        panel.UpdateLayout(true);
        EXPECT_EQ(item->IsShown(), c.shown);
    }
}

// The pending list keeps one entry per object and only real changes.
TEST_F(ContentPanelTest, PendingChangesMergePerObject)
{
    wxObject a;
    wxObject b;
    // The wish is visible and the state at that moment is current. When both are equal there is
    // nothing to change.
    struct Request
    {
        wxObject* object;
        bool visible;
        bool current;
    };
    struct Case
    {
        const char* what;
        std::vector<Request> requests;
        std::vector<std::pair<wxObject*, bool>> pending;
    };
    // In the reverse case the first request records "show a". The second wants it hidden, which it
    // already is, so the entry is dropped and the list ends empty. In the turned-round case "hide
    // a" becomes "show a" within the same entry. Different objects keep the order in which they
    // were first asked for, b before a.
    const Case cases[] = {
        {"no change asked", {{&a, true, true}}, {}},
        {"the same change twice", {{&a, true, false}, {&a, true, false}}, {{&a, true}}},
        {"a change and its reverse", {{&a, true, false}, {&a, false, false}}, {}},
        {"a change turned round", {{&a, false, true}, {&a, true, false}}, {{&a, true}}},
        {"two objects in order", {{&b, false, true}, {&a, true, false}}, {{&b, false}, {&a, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ItemsToShow list;
        for (const Request& r : c.requests)
            RecordItemToShow(r.visible, r.current, r.object, list);
        // Must stop the test on a mismatch, because the loop below uses the index of one list in
        // the other.
        ASSERT_EQ(list.size(), c.pending.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ(list[i].object, c.pending[i].first);
            EXPECT_EQ(list[i].show, c.pending[i].second);
        }
    }
}

// Two rules on one control: the same wish gives one entry, opposite wishes
// none, when the panel collects its changes.
TEST_F(ContentPanelTest, CollectingMergesTwoRulesOnOneControl)
{
    PalettePtr palette = Make();
    wxTPanel& panel = *palette->Content();
    wxWindow* same = Label(&panel);
    wxWindow* opposite = Label(&panel);
    // Both start hidden, so that a wish to show is a real change and a wish to hide is none.
    same->Hide();
    opposite->Hide();
    // The result rests on the palette's default display mode matching mask 4. Both rules on the
    // first label then want it shown and give one entry. On the second label mask 4 wants it shown
    // and mask 1 wants it hidden, so the two cancel out and it stays as it was.
    panel.AddItem(same, 0, false, false, 4, 0, 0, SubModeRule::None, false, true);
    panel.TrackItem(same, false, false, 4, SubModeRule::None);
    panel.AddItem(opposite, 0, false, false, 4, 0, 0, SubModeRule::None, false, true);
    panel.TrackItem(opposite, false, false, 1, SubModeRule::None);
    ItemsToShow list;
    EXPECT_TRUE(panel.CollectItemsToShow(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object, same);
    EXPECT_TRUE(list[0].show);
    // Applying also empties the list, so the caller can use it again for the next collection.
    panel.ApplyItemsToShow(list);
    EXPECT_TRUE(same->IsShown());
    EXPECT_FALSE(opposite->IsShown());
    EXPECT_TRUE(list.empty());
}

// Walks through the outcomes of SelectPage: a new sub-mode, no change, another page, a page that
// does not exist, and a switch that leaves the panel frozen. The steps build on each other, since
// each starts from the page and sub-mode that the one before left.
TEST_F(ContentPanelTest, PagesSwitchWithAndWithoutANewSubMode)
{
    FakePalette::Options options;
    options.flags = 0x20;
    PalettePtr palette = Make(options);
    wxTPanel& panel = *palette->Content();
    wxWindow* first = Label(&panel);
    wxWindow* untracked = Label(&panel);
    panel.AddItem(first, 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    panel.AddItem(untracked, 0, false, false, 7, 0, 0, SubModeRule::None, false, false);
    // The new page becomes the current one, and the items added from here on belong to it. The two
    // labels above stay on page 0.
    panel.AddPage(-1, true);
    wxWindow* second = Label(&panel);
    wxWindow* secondOnly2 = Label(&panel);
    panel.AddItem(second, 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    // Mask 2 keeps this label hidden until sub-mode 2 is selected, even while its page is in
    // front.
    panel.AddItem(secondOnly2, 0, false, false, 7, 0, 0, 2, false, true);
    EXPECT_EQ(panel.GetPageCount(), 2);
    EXPECT_EQ(panel.GetCurrentPage(), 1);
    panel.MeasureSizes(wxSize(2000, 2000), true, false);

    EXPECT_FALSE(first->IsShown()) << "the page put away hides its controls";
    EXPECT_TRUE(second->IsShown());
    EXPECT_FALSE(secondOnly2->IsShown()) << "sub-mode 2 is not selected";

    EXPECT_TRUE(panel.SelectPage(1, 2, false, nullptr)) << "a new sub-mode on the same page";
    EXPECT_TRUE(secondOnly2->IsShown());

    // Taken just before the repeated call, to show that selecting what is already selected causes
    // neither a relayout nor a new size.
    const size_t relayouts = log.relayouts.size();
    const wxSize size = panel.GetSize();
    EXPECT_FALSE(panel.SelectPage(1, 2, false, nullptr)) << "same page, same sub-mode";
    EXPECT_EQ(log.relayouts.size(), relayouts);
    EXPECT_EQ(panel.GetSize(), size);

    EXPECT_TRUE(panel.SelectPage(0, 2, false, nullptr));
    EXPECT_TRUE(first->IsShown());
    EXPECT_TRUE(untracked->IsShown()) << "an untracked control comes back with its page";
    EXPECT_FALSE(second->IsShown());
    EXPECT_FALSE(secondOnly2->IsShown());

    // The call returns true although nothing is switched. Page 0 stays, and the sub-mode stays 2
    // instead of taking the 0 that was passed.
    EXPECT_TRUE(panel.SelectPage(7, 0, false, nullptr)) << "no such page";
    EXPECT_EQ(panel.GetCurrentPage(), 0);
    EXPECT_EQ(panel.GetSubMode(), 2);

    bool frozen = false;
    // With the third argument true the panel is still frozen on return, and the flag tells the
    // caller so. The caller must match it with one Thaw, as below.
    EXPECT_TRUE(panel.SelectPage(1, 2, true, &frozen));
    EXPECT_TRUE(frozen) << "the caller thaws";
    EXPECT_TRUE(panel.IsFrozen());
    panel.Thaw();
    EXPECT_TRUE(second->IsShown());
}

TEST_F(ContentPanelTest, MinimumWidthWidensThePanelAndTheOwnersUserWidth)
{
    FakePalette::Options options;
    options.flags = 0x20;
    PalettePtr palette = Make(options);
    wxTPanel& panel = *palette->Content();
    panel.AddItem(Label(&panel), 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    panel.MeasureSizes(wxSize(2000, 2000), true, false);
    const int natural = panel.GetSize().x;
    ASSERT_GT(natural, 0);
    // The owner's width is the content width plus a frame border on both sides. With a content
    // width of 120 and a border of 4 it is 128, and once the minimum has raised the content to 170
    // it is 178.
    EXPECT_EQ(palette->userWidth, natural + 2 * Palettes.frameBorder);

    const int wide = natural + 50;
    panel.SetMinWidth(wide);
    // True tells the caller that the size changed. The palette has by then been given the new
    // content size too, as its recorded docked sizes show.
    EXPECT_TRUE(panel.UpdateLayout(true)) << "the palette must re-dock";
    EXPECT_EQ(panel.GetSize().x, wide);
    EXPECT_EQ(palette->userWidth, wide + 2 * Palettes.frameBorder);
    ASSERT_FALSE(palette->dockedContentSizes.empty());
    EXPECT_EQ(palette->dockedContentSizes.back().x, wide);
}

TEST_F(ContentPanelTest, AMaximumSizeIsNeverExceeded)
{
    FakePalette::Options options;
    options.flags = 0x20;
    PalettePtr palette = Make(options);
    wxTPanel& panel = *palette->Content();
    panel.AddItem(Label(&panel), 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    panel.MeasureSizes(wxSize(2000, 2000), true, false);
    const wxSize natural = panel.GetSize();
    // Only a little above the natural size, so the requests below can go past it in both
    // directions.
    const wxSize maximum(natural.x + 10, natural.y + 5);
    panel.SetMaxContentSize(maximum, true);
    // A minimum beyond the maximum: the maximum still wins.
    panel.ApplySize(wxSize(natural.x + 40, natural.y + 40));
    // The first request is beyond the maximum both ways. The second has exactly the maximum width
    // and a height below the limit. In both cases the requested size is kept as asked, while the
    // actual size is held within the maximum.
    for (const wxSize asked : {wxSize(natural.x + 100, natural.y + 100), wxSize(natural.x + 10, natural.y + 1)})
    {
        panel.SetSizeLimited(asked, true);
        EXPECT_LE(panel.GetSize().x, maximum.x);
        EXPECT_LE(panel.GetSize().y, maximum.y);
        EXPECT_EQ(panel.GetRequestedSize(), asked);
    }
    // Both calls pass false, and the same oversized request is then taken in full.
    panel.SetMaxContentSize(maximum, false);
    panel.SetSizeLimited(wxSize(natural.x + 100, natural.y + 100), false);
    EXPECT_EQ(panel.GetSize(), wxSize(natural.x + 100, natural.y + 100)) << "without the maximum";
}

// A resizable palette: the content follows the frame, and the size state
// rules give the frame the sizes the states need.
TEST_F(ContentPanelTest, ResizableOwnerRulesWhenLeavingMinimisedAndWhenExpanding)
{
    FakePalette::Options options;
    options.flags = 0x05;
    options.resizable = true;
    PalettePtr palette = Make(options);
    wxTPanel& panel = *palette->Content();
    panel.AddItem(Label(&panel), 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    // This item exists only in the expanded state and so makes the expanded height larger than the
    // normal one. The size checks need that difference.
    panel.AddItem(Label(&panel, wxID_ANY, "Shown only when expanded"), 0, false, true, 7, 0, 0, SubModeRule::None,
                  false, true);
    panel.MeasureSizes(wxSize(2000, 2000), true, false);
    const wxSize normal = panel.GetStateSize(SizeState::Normal);
    const wxSize expandedSize = panel.GetStateSize(SizeState::Expanded);
    const wxSize minimised = panel.GetStateSize(SizeState::Minimised);
    ASSERT_GT(expandedSize.y, normal.y);
    ASSERT_LT(minimised.y, normal.y);

    // Normal to expanded: the height grows by what the expanded items need.
    panel.SetSize(normal);
    const int before = panel.GetSize().y;
    panel.Maximize(true, false);
    // With a normal height of 40 and an expanded height of 60, a panel at 40 is first raised to 60
    // and then grows by the difference of 20, which gives 80.
    EXPECT_EQ(panel.GetSize().y, std::max(before, expandedSize.y) + expandedSize.y - normal.y);
    ASSERT_FALSE(palette->minClientSizes.empty());
    EXPECT_EQ(palette->minClientSizes.back(), expandedSize);

    panel.Minimise(true);
    // Minimising sets one exact size and fixes the frame to it, where expanding only gave the
    // frame a minimum.
    EXPECT_EQ(panel.GetSize(), minimised);
    ASSERT_FALSE(palette->fixedClientSizes.empty());
    EXPECT_EQ(palette->fixedClientSizes.back(), minimised);

    // Leaving the minimised state takes the palette's minimum frame size.
    palette->minFrameSize = wxSize(expandedSize.x + 7, expandedSize.y + 9);
    // Cleared so that the comparison below covers just the query made by Restore, and would notice
    // a second one.
    palette->minFrameSizeStates.clear();
    // Restoring goes back to the state before minimising, which was expanded and not normal.
    panel.Restore(true);
    EXPECT_EQ(panel.GetSizeState(), SizeState::Expanded);
    EXPECT_EQ(panel.GetSize(), palette->minFrameSize);
    EXPECT_EQ(palette->minFrameSizeStates, std::vector<int>{3});

    // The owner's size for the saved placement, and the remembered size.
    EXPECT_EQ(panel.GetOwnerSize(), palette->minFrameSize);
    // Collapsed first so that the next call is a real change to expanded. That call hands the
    // remembered size to the palette as a saved content size and asks for the minimum frame size
    // again.
    panel.SetExpanded(false, nullptr);
    const wxSize remembered(321, 123);
    panel.SetExpanded(true, &remembered);
    EXPECT_EQ(palette->savedContentSizes, std::vector<wxSize>{remembered});
    EXPECT_EQ(palette->minFrameSizeStates.back(), SizeState::Expanded);
}

TEST_F(ContentPanelTest, ATriggerKeepsThePanelExpandedUntilTheUserCollapsesIt)
{
    PalettePtr palette = Make();
    wxTPanel& panel = *palette->Content();
    auto* trigger = new wxPCheckBox(&panel, 6200, "Trigger");
    auto* plain = Label(&panel);
    panel.AddItem(plain, 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
    // A trigger is an expanded-only item whose checked state opens the panel. It is therefore
    // still hidden when it takes effect.
    panel.AddItem(trigger, 0, false, true, 7, 0, 0, SubModeRule::None, false, true);
    ASSERT_EQ(panel.GetTriggerItems().size(), 1u) << "only the palette element is a trigger";
    panel.MeasureSizes(wxSize(2000, 2000), true, false);
    ASSERT_EQ(panel.GetSizeState(), SizeState::Normal);

    // Sends the expand button an update event by hand, since no event loop runs here, and returns
    // what the handlers wrote into it.
    const auto expandEnabled = [&panel]()
    {
        wxUpdateUIEvent event(TitleButtonId::Expand);
        event.SetEventObject(panel.GetExpandButton());
        panel.GetExpandButton()->ProcessWindowEvent(event);
        return event.GetEnabled();
    };
    trigger->SetValue(false);
    EXPECT_FALSE(panel.CheckAutoExpand());
    EXPECT_TRUE(expandEnabled());

    trigger->SetValue(true);
    // True is returned only by the call that expands the panel. While the trigger stays checked,
    // later calls return false and the button stays disabled.
    EXPECT_TRUE(panel.CheckAutoExpand());
    EXPECT_EQ(panel.GetSizeState(), SizeState::Expanded);
    EXPECT_TRUE(trigger->IsShown());
    EXPECT_FALSE(expandEnabled()) << "the user cannot collapse it now";
    EXPECT_FALSE(panel.CheckAutoExpand()) << "already kept expanded";

    // Clearing the trigger only gives the button back to the user. The panel collapses when the
    // button is pressed, which also hides the trigger again.
    trigger->SetValue(false);
    EXPECT_FALSE(panel.CheckAutoExpand());
    EXPECT_TRUE(expandEnabled());
    EXPECT_EQ(panel.GetSizeState(), SizeState::Expanded) << "stays until the user collapses it";

    wxCommandEvent press(wxEVT_BUTTON, TitleButtonId::Expand);
    panel.GetExpandButton()->ProcessWindowEvent(press);
    EXPECT_EQ(panel.GetSizeState(), SizeState::Normal);
    EXPECT_FALSE(trigger->IsShown());

    // An inactive element is no trigger.
    trigger->active = false;
    trigger->SetValue(true);
    EXPECT_FALSE(panel.CheckAutoExpand());
    EXPECT_EQ(panel.GetSizeState(), SizeState::Normal);
}

// Checks two things: whether an id is offered under the current mode and size state, and which
// windows EnableItems reaches.
TEST_F(ContentPanelTest, ItemsOfferedAndEnabled)
{
    PalettePtr palette = Make();
    wxTPanel& panel = *palette->Content();
    wxWindow* expert = Label(&panel, 6300);
    wxWindow* expandedOnly = Label(&panel, 6301);
    wxWindow* inSizer = Label(&panel, 6302);
    wxWindow* deeper = Label(&panel, 6303);
    wxWindow* untracked = Label(&panel, 6304);
    panel.AddItem(expert, 0, false, false, 4, 0, 0, SubModeRule::None, false, true);
    panel.AddItem(expandedOnly, 0, false, true, 7, 0, 0, SubModeRule::None, false, true);
    // One window sits directly in the row and one a level deeper, so that enabling has to go down
    // through nested sizers.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* nested = new wxBoxSizer(wxVERTICAL);
    row->Add(inSizer);
    nested->Add(deeper);
    row->Add(nested);
    panel.AddSizer(row, 0, false, false, 7, 0, nullptr, SubModeRule::None, false);
    panel.AddItem(untracked, 0, false, false, 7, 0, 0, SubModeRule::None, false, false);

    struct Case
    {
        int id;
        int mode;
        bool expand;
        bool offered;
    };
    // Item 6300 has mask 4, so mode 4 offers it and mode 2 does not. Item 6301 needs the expanded
    // state as well. Id 6999 was never added, and an unknown id counts as offered.
    const Case cases[] = {
        {6300, 4, false, true}, {6300, 2, false, false}, {6301, 4, false, false},
        {6301, 4, true, true},  {6999, 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode);
        panel.SetContentMode(c.mode);
        if (c.expand)
            panel.Maximize(true, false);
        EXPECT_EQ(panel.IsItemOffered(c.id), c.offered);
        // The rows share one panel, so the expanded state must be taken back before the next row
        // is checked.
        panel.SetExpanded(false, nullptr);
        panel.Restore(true);
    }

    panel.EnableItems(false);
    EXPECT_FALSE(expert->IsEnabled());
    EXPECT_FALSE(inSizer->IsEnabled());
    EXPECT_FALSE(deeper->IsEnabled()) << "windows of nested sizers too";
    // The label was added without tracking, so EnableItems leaves it as it is.
    EXPECT_TRUE(untracked->IsEnabled());
    panel.EnableItems(true);
    EXPECT_TRUE(deeper->IsEnabled());
}

// The check box row of the title, and the warning picture beside it.
TEST_F(ContentPanelTest, TitleCheckBoxRowTakesAWarningPicture)
{
    FakePalette::Options options;
    // The id and label given here are what makes the palette's title have a check box row.
    options.checkBoxId = 6400;
    options.checkBoxLabel = "Use it";
    PalettePtr palette = Make(options);
    wxTPanel& panel = *palette->Content();
    ASSERT_TRUE(panel.HasTitleCheckBox());
    // The picture is created hidden, with its tip already set, so showing it is a separate step.
    wxWindow* warning = panel.AddWarnBitmap(6401, wxBitmap(8, 8), "Something is wrong");
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->IsShown());
    EXPECT_EQ(warning->GetToolTipText(), "Something is wrong");

    PalettePtr plain = Make();
    // Without a check box row there is no place for the picture. Nothing is made and the result is
    // null, which callers have to expect.
    EXPECT_EQ(plain->Content()->AddWarnBitmap(6402, wxBitmap(8, 8), "tip"), nullptr);
}

// The marks palette brings back a mark control that is hidden although its
// box asks for it; other palettes and other boxes are left alone.
TEST_F(ContentPanelTest, UpdateShowsHiddenMarkControlsOfTheMarksPalette)
{
    for (const int id : {3602, 3603})
    {
        SCOPED_TRACE(id);
        // The log belongs to the fixture and lasts through both passes, so entries of the first
        // palette must not count for the second.
        log.shownMarkControls.clear();
        FakePalette::Options options;
        options.id = id;
        PalettePtr palette = Make(options);
        wxTPanel& panel = *palette->Content();
        // Only the first box will be both checked and hidden. The second is hidden but unchecked,
        // and the third is checked but visible, so each lacks one of the two conditions.
        auto* wanted = new wxPCheckBox(&panel, 3821, "Crop marks");
        auto* notWanted = new wxPCheckBox(&panel, 3822, "Fold marks");
        auto* visible = new wxPCheckBox(&panel, 3823, "Bleed marks");
        for (wxPCheckBox* box : {wanted, notWanted, visible})
            panel.AddItem(box, 0, false, false, 7, 0, 0, SubModeRule::None, false, true);
        panel.MeasureSizes(wxSize(2000, 2000), true, false);
        // Done after measuring, because the layout also decides which items are shown and could
        // undo a Hide made earlier.
        wanted->SetValue(true);
        wanted->Hide();
        notWanted->SetValue(false);
        notWanted->Hide();
        visible->SetValue(true);

        // The event goes straight to the panel, so the check does not depend on idle time. For
        // palette 3602 the log must then hold just 3821, and for 3603 nothing, although the boxes
        // are set up the same way.
        wxUpdateUIEvent update(panel.GetId());
        update.SetEventObject(&panel);
        panel.ProcessWindowEvent(update);
        EXPECT_EQ(log.shownMarkControls, id == 3602 ? std::vector<int>{3821} : std::vector<int>{});
    }
}
