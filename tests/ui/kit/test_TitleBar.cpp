/*
 * Checks the title bar of a palette's content panel: which buttons it makes and shows, how they
 * move the palette between its normal, minimised and expanded states, when closing asks a
 * question, and how a drag moves and docks the palette. Events are built by hand and sent straight
 * to the windows, so everything happens before the call returns. The fixture's log stands in for
 * the framework: it supplies answers such as the message box result and the pointer, and records
 * relayouts, questions and dock points. It lasts for the whole test, so loops that count its
 * entries clear it first.
 */
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "FakePalette.h"
#include "KitTestApp.h"
#include "PaletteFontSize.h"
#include "PaletteGlobals.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxTitlePanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>

using kit_test::FakePalette;
using kit_test::FrameworkLog;

namespace
{

// Ends the palette with its scope. The tests still read its counters after the close button was
// pressed, so the palette must not vanish at that moment.
struct PaletteDeleter
{
    void operator()(FakePalette* palette) const { delete palette; }
};
using PalettePtr = std::unique_ptr<FakePalette, PaletteDeleter>;

class TitleBarTest : public ::testing::Test
{
protected:
    // Runs once for all the tests here. The text table has to exist before a language is loaded
    // into it; the tooltips and messages compared below are the English ones.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        // Palette settings are global, so each test starts from the defaults and not from what the
        // test before it left behind.
        ResetPaletteGlobals();
        // A fixed size, because the buttons' borders are derived from it.
        SetPaletteFontSize(8);
        log.Install();
    }
    void TearDown() override
    {
        SetPaletteFontSize(0);
        ResetPaletteGlobals();
    }

    // The bar and its buttons exist after this, but the content has no controls and is not
    // measured. Tests that change the size state need MakeBuilt.
    PalettePtr Make(FakePalette::Options options = {})
    {
        return PalettePtr(new FakePalette(options));
    }

    // A built palette: one control of each kind of show rule, measured.
    PalettePtr MakeBuilt(FakePalette::Options options = {})
    {
        PalettePtr palette = Make(options);
        wxTPanel& panel = *palette->Content();
        panel.AddItem(new wxStaticText(&panel, wxID_ANY, "Always"), 0, false, false, 7, 0, 0, SubModeRule::None,
                      false, true);
        // Apart from its text this call differs from the one above only in the fourth argument,
        // the flag for a control shown in the expanded palette alone.
        panel.AddItem(new wxStaticText(&panel, wxID_ANY, "When expanded"), 0, false, true, 7, 0, 0,
                      SubModeRule::None, false, true);
        // Must follow the last AddItem, as the sizes are worked out from the controls present.
        panel.MeasureSizes(wxSize(2000, 2000), true, false);
        return palette;
    }

    // Sends the click as the button would, with the button as its sender. It needs no pointer and
    // no visible window, and the handler has finished when it returns.
    static void Press(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    FrameworkLog log;
};

// Compares with the normal-size picture of that name by colour only. Validity and size are checked
// first, because memcmp trusts the length worked out from the first image.
bool SamePicture(const wxBitmap& shown, const char* name)
{
    const wxImage a = shown.ConvertToImage();
    const wxImage b = wxRBitmap(name).ConvertToImage();
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// The buttons from first to last in the bar, or an empty list when there is no bar. The title
// text's place in the sizer is not a window and is passed over. A title check box is not filtered
// out by this loop, so the callers use palettes without one.
std::vector<wxWindow*> ButtonsInOrder(wxTPanel& panel)
{
    std::vector<wxWindow*> order;
    if (!panel.GetTitleSizer())
        return order;
    for (wxSizerItem* item : panel.GetTitleSizer()->GetChildren())
        if (item->IsWindow())
            order.push_back(item->GetWindow());
    return order;
}

} // namespace

TEST_F(TitleBarTest, ButtonsByContentFlagsAndDisplayMode)
{
    // Bits of this test's own, not those of the palette's flags: there, as the rows show, 0x01
    // gives the minimise button and 0x02 the close button, while here they are 4 and 8.
    enum : unsigned
    {
        Menu = 1,
        Expand = 2,
        Minimise = 4,
        Close = 8
    };
    // A button can be absent or merely hidden, so the two sets are kept apart. With flags 0x82 the
    // menu button is made in every mode but shown only in mode 4; in mode 2 the row expects it to
    // exist and be hidden.
    struct Case
    {
        const char* what;
        int flags;
        int mode;
        unsigned made;
        unsigned shown;
    };
    const Case cases[] = {
        {"all four in mode 4", 0x0F, 4, Menu | Expand | Minimise | Close, Menu | Expand | Minimise | Close},
        {"mode 1 hides the expand button", 0x0F, 1, Menu | Expand | Minimise | Close, Menu | Minimise | Close},
        {"minimise and close", 0x03, 4, Minimise | Close, Minimise | Close},
        {"expert menu in mode 2", 0x80 | 0x02, 2, Menu | Close, Close},
        {"expert menu in mode 4", 0x80 | 0x02, 4, Menu | Close, Menu | Close},
        {"no title bar", 0x20 | 0x0F, 4, 0, 0},
        {"title at the side", 0x10 | 0x0F, 4, Menu | Expand | Minimise | Close, Menu | Expand | Minimise | Close},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakePalette::Options options;
        options.flags = c.flags;
        options.displayMode = c.mode;
        PalettePtr palette = MakeBuilt(options);
        wxTPanel& panel = *palette->Content();
        const std::pair<unsigned, wxWindow*> buttons[] = {{Menu, panel.GetMenuButton()},
                                                          {Expand, panel.GetExpandButton()},
                                                          {Minimise, panel.GetMinimiseButton()},
                                                          {Close, panel.GetCloseButton()}};
        for (const auto& [bit, button] : buttons)
        {
            SCOPED_TRACE(testing::Message() << "button " << bit);
            EXPECT_EQ(button != nullptr, (c.made & bit) != 0);
            // An absent button counts as not shown, and the null check keeps IsShown from being
            // called on it.
            EXPECT_EQ(button && button->IsShown(), (c.shown & bit) != 0);
        }
        // Flag 0x20 takes the whole bar away, whatever buttons the other bits ask for.
        EXPECT_EQ(panel.HasTitleBar(), (c.flags & 0x20) == 0);
    }
}

TEST_F(TitleBarTest, ButtonOrderAndTooltips)
{
    FakePalette::Options options;
    PalettePtr top = Make(options);
    wxTPanel& panel = *top->Content();
    EXPECT_EQ(ButtonsInOrder(panel), (std::vector<wxWindow*>{panel.GetMenuButton(), panel.GetExpandButton(),
                                                             panel.GetMinimiseButton(), panel.GetCloseButton()}));
    EXPECT_EQ(panel.GetMenuButton()->GetToolTipText(), "Show the palette menu");
    EXPECT_EQ(panel.GetCloseButton()->GetToolTipText(), "Close the palette");
    EXPECT_EQ(panel.GetMinimiseButton()->GetToolTipText(), "Minimise the palette");
    EXPECT_EQ(panel.GetExpandButton()->GetToolTipText(), "Expand the palette");
    EXPECT_FALSE(panel.GetTitlePanel()->AcceptsFocus());

    // Adds 0x10, which puts the title at the side. The buttons then stand in a column in another
    // order, with the close button first instead of last.
    options.flags = 0x1F;
    PalettePtr side = Make(options);
    wxTPanel& sidePanel = *side->Content();
    EXPECT_EQ(ButtonsInOrder(sidePanel),
              (std::vector<wxWindow*>{sidePanel.GetCloseButton(), sidePanel.GetMinimiseButton(),
                                      sidePanel.GetMenuButton(), sidePanel.GetExpandButton()}));
    EXPECT_EQ(sidePanel.GetTitleSizer()->GetOrientation(), wxVERTICAL);

    // Back to a bar on top, so that the page strip is the only difference from the first palette.
    options.flags = 0x0F;
    options.pageStrip = true;
    PalettePtr strip = Make(options);
    EXPECT_EQ(strip->Content()->GetMenuButton()->GetToolTipText(), "Palette menu");
}

// The border around the buttons follows the interface font size: half of it
// less 2 pixels; the smallest size also borders the leading side.
TEST_F(TitleBarTest, ButtonBordersAtTwoFontSizes)
{
    // The halving drops the remainder: size 8 gives 8 / 2 - 2 = 2, size 7 gives 3 - 2 = 1. Size 7
    // gets the extra side, the left in a top bar and the bottom in a side bar, so its buttons are
    // bordered all round.
    struct Case
    {
        int fontSize;
        int flags;
        int border96;
        int extraSide;
    };
    const Case cases[] = {
        {8, 0x0F, 2, 0},
        {7, 0x0F, 1, wxLEFT},
        {8, 0x1F, 2, 0},
        {7, 0x1F, 1, wxBOTTOM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font size " << c.fontSize << " flags " << c.flags);
        // Has to come before the palette is made, because the borders and fonts are taken while
        // the bar is built.
        SetPaletteFontSize(c.fontSize);
        FakePalette::Options options;
        options.flags = c.flags;
        PalettePtr palette = Make(options);
        wxTPanel& panel = *palette->Content();
        const bool side = (c.flags & 0x10) != 0;
        // The sides that are bordered at both sizes; a side bar leaves out the bottom where a top
        // bar leaves out the left.
        const int always = side ? (wxLEFT | wxRIGHT | wxTOP) : (wxTOP | wxBOTTOM | wxRIGHT);
        for (wxWindow* button : ButtonsInOrder(panel))
        {
            wxSizerItem* item = panel.GetTitleSizer()->GetItem(button);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetBorder(), ScaleForDpi(c.border96));
            // Masked with wxALL, since the same flag word also carries alignment bits that are not
            // under test.
            EXPECT_EQ(item->GetFlag() & wxALL, always | c.extraSide);
            EXPECT_EQ(button->GetFont().GetPointSize(), c.fontSize) << "the panel's font size";
        }
    }
}

// Each row starts in a state, acts through a button or a call, and
// expects the size state, the expanded flag and the button pictures.
TEST_F(TitleBarTest, SizeStatesThroughButtonsAndCalls)
{
    // The two WasExpanded starts differ from their plain forms only in the remembered expanded
    // flag, which decides where the palette goes back to.
    enum class From
    {
        Normal,
        NormalWasExpanded,
        Minimised,
        MinimisedWasExpanded,
        Expanded
    };
    // Buttons and direct calls are listed side by side because both ways must end in the same
    // state.
    enum class Act
    {
        MinimiseButton,
        ExpandButton,
        Minimise,
        Restore,
        RestoreWithoutDocking,
        Maximize,
        TitleCheckBox,
        Mode1,
        Mode2,
        Mode4
    };
    // In the state column 0 is normal, 1 minimised and 2 expanded. The expanded flag is separate
    // and outlives minimising: expanded then minimised is state 1 with the flag still true, so the
    // minimise button leads back to 2 and not to 0.
    struct Case
    {
        const char* what;
        From from;
        Act act;
        int state;
        bool expanded;
    };
    const Case cases[] = {
        {"normal, minimise button", From::Normal, Act::MinimiseButton, 1, false},
        {"normal, Minimise", From::Normal, Act::Minimise, 1, false},
        {"normal, expand button", From::Normal, Act::ExpandButton, 2, true},
        {"normal, Maximize", From::Normal, Act::Maximize, 2, true},
        {"normal, mode 4 while expanded before", From::NormalWasExpanded, Act::Mode4, 2, true},
        {"normal, mode 2 while expanded before", From::NormalWasExpanded, Act::Mode2, 2, true},
        {"normal, mode 4 never expanded", From::Normal, Act::Mode4, 0, false},
        {"minimised, minimise button", From::Minimised, Act::MinimiseButton, 0, false},
        {"minimised after expanded, minimise button", From::MinimisedWasExpanded, Act::MinimiseButton, 2, true},
        {"minimised, Restore", From::Minimised, Act::Restore, 0, false},
        {"minimised after expanded, Restore", From::MinimisedWasExpanded, Act::Restore, 2, true},
        {"minimised after expanded, RestoreWithoutDocking", From::MinimisedWasExpanded,
         Act::RestoreWithoutDocking, 2, true},
        {"minimised, title check box", From::Minimised, Act::TitleCheckBox, 0, false},
        {"minimised after expanded, title check box", From::MinimisedWasExpanded, Act::TitleCheckBox, 2, true},
        {"minimised, Maximize", From::Minimised, Act::Maximize, 2, true},
        {"expanded, expand button", From::Expanded, Act::ExpandButton, 0, false},
        {"expanded, minimise button", From::Expanded, Act::MinimiseButton, 1, true},
        {"expanded, Minimise", From::Expanded, Act::Minimise, 1, true},
        {"expanded, mode 1", From::Expanded, Act::Mode1, 0, true},
        {"normal, title check box", From::Normal, Act::TitleCheckBox, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakePalette::Options options;
        // Every row gets a title check box, though only the check box rows use it, so that all of
        // them start from the same bar.
        options.checkBoxId = 6500;
        options.checkBoxLabel = "On";
        PalettePtr palette = MakeBuilt(options);
        wxTPanel& panel = *palette->Content();
        switch (c.from)
        {
        case From::Normal: break;
        case From::NormalWasExpanded:
            // Expanding sets the flag; content mode 1 then brings the state back to normal without
            // clearing it. That is the only way this table reaches state 0 with the flag set.
            panel.Maximize(true, false);
            panel.SetContentMode(1);
            break;
        case From::Minimised: panel.Minimise(true); break;
        case From::MinimisedWasExpanded:
            // Minimising an expanded palette leaves the flag on, which is what the later restore
            // relies on.
            panel.Maximize(true, false);
            panel.Minimise(true);
            break;
        case From::Expanded: panel.Maximize(true, false); break;
        }
        switch (c.act)
        {
        case Act::MinimiseButton: Press(panel.GetMinimiseButton()); break;
        case Act::ExpandButton: Press(panel.GetExpandButton()); break;
        case Act::Minimise: panel.Minimise(true); break;
        case Act::Restore: panel.Restore(true); break;
        case Act::RestoreWithoutDocking: panel.RestoreWithoutDocking(); break;
        case Act::Maximize: panel.Maximize(true, false); break;
        case Act::TitleCheckBox:
        {
            // SetValue sends no event, so the click's event is built and sent separately. Ticking
            // the box in the title of a minimised palette also restores it.
            panel.GetTitleCheckBox()->SetValue(true);
            wxCommandEvent event(wxEVT_CHECKBOX, 6500);
            event.SetInt(1);
            event.SetEventObject(panel.GetTitleCheckBox());
            panel.GetTitleCheckBox()->ProcessWindowEvent(event);
            break;
        }
        case Act::Mode1: panel.SetContentMode(1); break;
        case Act::Mode2: panel.SetContentMode(2); break;
        case Act::Mode4: panel.SetContentMode(4); break;
        }
        EXPECT_EQ(panel.GetSizeState(), c.state);
        EXPECT_EQ(panel.IsExpanded(), c.expanded);
        // The button shows what a press would do next: minimised it offers the larger form,
        // otherwise the smaller. The expand button changes its picture in the same way.
        EXPECT_TRUE(SamePicture(panel.GetMinimiseButton()->GetBitmapLabel(), c.state == 1 ? "IDB_MAXIM" : "IDB_MINIM"));
        EXPECT_TRUE(
            SamePicture(panel.GetExpandButton()->GetBitmapLabel(), c.state == 2 ? "IDB_INVEXPD" : "IDB_EXPAND"));
        // Hidden in display mode 1, which has no expanded form, and while the palette is
        // minimised.
        EXPECT_EQ(panel.GetExpandButton()->IsShown(), c.state != 1 && panel.GetDisplayMode() != 1);
        // The size asked for and the size the window has must not drift apart after a change of
        // state.
        EXPECT_EQ(panel.GetRequestedSize(), panel.GetSize());
    }
}

// A state change that changes the size re-lays out the docks with the
// palette's floating state; a page strip is told around it.
TEST_F(TitleBarTest, StateChangesRedockAndTellAPageStrip)
{
    PalettePtr palette = MakeBuilt();
    wxTPanel& panel = *palette->Content();
    const wxSize normal = panel.GetSize();
    Press(panel.GetMinimiseButton());
    ASSERT_EQ(log.relayouts.size(), 1u);
    // An index of -1 names no place to drop: the docks are laid out again, but nothing is being
    // docked.
    EXPECT_EQ(log.relayouts[0].dropIndex, -1);
    EXPECT_EQ(log.relayouts[0].dropState, 3);
    EXPECT_TRUE(log.relayouts[0].floatingOnly);
    EXPECT_LT(panel.GetSize().y, normal.y);
    // Only page strips take the focus back after a button; this palette must leave it alone.
    EXPECT_EQ(palette->focusCalls, 0);

    FakePalette::Options options;
    options.pageStrip = true;
    PalettePtr strip = MakeBuilt(options);
    wxTPanel& stripPanel = *strip->Content();
    // The fake list is 100 high before the layout and 80 after it, so the panel has 20 pixels to
    // make up.
    strip->pageListHeight = 100;
    strip->pageListHeightOnLayout = 80;
    Press(stripPanel.GetExpandButton());
    EXPECT_EQ(strip->rebuildCalls, 1);
    // The strip is asked once to fit itself to its list, with false as the argument.
    EXPECT_EQ(strip->fitToListCalls, std::vector<bool>{false});
    EXPECT_EQ(strip->focusCalls, 1);
    // The list lost 20 pixels to the new layout: the panel gives them back.
    EXPECT_EQ(stripPanel.GetSize().y, stripPanel.GetStateSize(SizeState::Expanded).y + 20);
    ASSERT_FALSE(log.relayouts.empty());
    Press(stripPanel.GetMinimiseButton());
    EXPECT_EQ(strip->acceleratorCalls, 1) << "the shortcut list of a minimised page strip";
    // The count is still the one from the expand button, so minimising added none.
    EXPECT_EQ(strip->focusCalls, 1) << "no focus while minimised";
}

// The message box answers 1 for OK and 2 for Cancel. The rows that expect no question are set to
// Cancel, so if one were asked after all, the palette would stay open and the row would fail.
TEST_F(TitleBarTest, ClosingAsksWhenTheTitleBoxIsChecked)
{
    struct Case
    {
        const char* what;
        bool titleBox;
        bool titleChecked;
        int answer;
        bool asked;
        bool closed;
    };
    const Case cases[] = {
        {"nothing to guard", false, false, 2, false, true},
        {"title box not checked", true, false, 2, false, true},
        {"title box checked, Cancel", true, true, 2, true, false},
        {"title box checked, OK", true, true, 1, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log is shared by all the rows; without this the second question would be counted on
        // top of the first.
        log.questions.clear();
        log.answer = c.answer;
        FakePalette::Options options;
        if (c.titleBox)
        {
            options.checkBoxId = 6600;
            options.checkBoxLabel = "Marks on";
        }
        PalettePtr palette = MakeBuilt(options);
        wxTPanel& panel = *palette->Content();
        std::vector<std::pair<int, int>> handled;
        // Listens on the palette, above the check box, and keeps the id and the new value of each
        // event that reaches it.
        palette->Bind(wxEVT_CHECKBOX, [&handled](wxCommandEvent& event)
                      { handled.emplace_back(event.GetId(), event.GetInt()); });
        if (c.titleBox)
            panel.GetTitleCheckBox()->SetValue(c.titleChecked);

        Press(panel.GetCloseButton());
        // The fake counts the request and stays alive, so the checks below can still look at its
        // check box.
        EXPECT_EQ(palette->destroyCalls, c.closed ? 1 : 0);
        ASSERT_EQ(log.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            const kit_test::QuestionAsked& q = log.questions[0];
            EXPECT_EQ(q.parent, &panel);
            EXPECT_EQ(q.message, "Do you want to discard the changes?");
            EXPECT_EQ(q.title, "Question");
            EXPECT_EQ(q.buttons, 3);
            EXPECT_FALSE(q.atPosition);
        }
        // The box is cleared only when the question was answered with OK. After Cancel it must
        // still be ticked.
        const bool cleared = c.asked && c.closed;
        if (c.titleBox)
        {
            EXPECT_EQ(panel.GetTitleCheckBox()->GetValue(), c.titleChecked && !cleared);
        }
        // The box cleared on OK went through its handler, as a click would.
        std::vector<std::pair<int, int>> expected;
        // SetValue alone sends nothing, neither here in the set-up nor in the panel, so an entry
        // shows that the panel sent the event on purpose.
        if (cleared)
            expected.emplace_back(6600, 0);
        EXPECT_EQ(handled, expected);
    }
}

TEST_F(TitleBarTest, ConfirmCloseWithoutCloseButtonAndAtAPosition)
{
    FakePalette::Options options;
    // Only the minimise button: a palette without a close button refuses at once.
    options.flags = 0x01;
    PalettePtr noClose = Make(options);
    EXPECT_FALSE(noClose->Content()->ConfirmClose(wxPoint(-1, -1), false)) << "nothing may close it";
    // 0x40 marks a toolbar palette, which may close although it has no close button either.
    options.flags = 0x41;
    PalettePtr toolbar = Make(options);
    EXPECT_TRUE(toolbar->Content()->ConfirmClose(wxPoint(-1, -1), false)) << "a toolbar palette may close";

    options.flags = 0x0F;
    options.checkBoxId = 6700;
    options.checkBoxLabel = "On";
    PalettePtr palette = Make(options);
    palette->Content()->GetTitleCheckBox()->SetValue(true);
    // Cancel, so the refusal below comes from the answer and not from the flags.
    log.answer = 2;
    EXPECT_FALSE(palette->Content()->ConfirmClose(wxPoint(40, 50), true));
    // One entry in all: the two palettes above were decided without a question.
    ASSERT_EQ(log.questions.size(), 1u);
    // The true passed to ConfirmClose marks the point as valid, and the box is then placed there.
    // The calls with (-1, -1) and false leave the place open.
    EXPECT_TRUE(log.questions[0].atPosition);
    EXPECT_EQ(log.questions[0].position, wxPoint(40, 50));

    // Without the framework's message box nobody is asked: the palette
    // stays.
    PaletteFrameworkCalls calls = GetPaletteFrameworkCalls();
    // Works on a copy of the call table and puts it back whole, so that only this one call goes
    // missing.
    calls.askQuestion = nullptr;
    SetPaletteFrameworkCalls(calls);
    EXPECT_FALSE(palette->Content()->ConfirmClose(wxPoint(-1, -1), false)) << "nobody to ask: it stays";
    // A question that could not be asked changes nothing: the box stays ticked, as it does after
    // Cancel.
    EXPECT_TRUE(palette->Content()->GetTitleCheckBox()->GetValue());
}

TEST_F(TitleBarTest, OptionsMenuOpensAtTheButtonForAPageStripAndOthers)
{
    for (const bool pageStrip : {false, true})
    {
        SCOPED_TRACE(pageStrip ? "page strip" : "other palette");
        FakePalette::Options options;
        options.pageStrip = pageStrip;
        PalettePtr palette = MakeBuilt(options);
        // The frame is made as large as its content plus the border on both sides, so the layout
        // does not squeeze the buttons.
        palette->SetSize(palette->Content()->GetSize() + wxSize(2, 2) * Palettes.frameBorder);
        palette->Show();
        // Lets the toolkit place the windows; before that the button has no position that could be
        // compared.
        wxYield();
        wxTPanel& panel = *palette->Content();
        wxWindow* button = panel.GetMenuButton();
        // Taken through screen coordinates, as the menu point is expected in the content panel's
        // coordinates and the button need not be its direct child.
        const wxRect rect(panel.ScreenToClient(button->GetScreenPosition()), button->GetSize());
        // Stops if the button was not laid out, since its centre would then mean nothing.
        ASSERT_GT(rect.width, 0);
        Press(button);
        ASSERT_EQ(palette->menuPoints.size(), 1u);
        if (pageStrip)
            EXPECT_EQ(palette->menuPoints[0], wxPoint(rect.x + rect.width / 2, 0)) << "top edge, button centre";
        else
            EXPECT_EQ(palette->menuPoints[0], wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        EXPECT_EQ(palette->focusCalls, pageStrip ? 1 : 0);
    }
}

TEST_F(TitleBarTest, ATitleDragStartsOnlyInTheTitleBand)
{
    // Negative values are worked out from the real bar. For a bar 20 pixels thick, -1 becomes 19,
    // the last row inside, and -2 becomes 20, the first one outside. Without a bar the band is the
    // top 15 pixels, so 14 starts a drag and 15 does not.
    struct Case
    {
        const char* what;
        int flags;
        int across; // -1: the bar's thickness less one, -2: the thickness
        bool starts;
    };
    const Case cases[] = {
        {"top bar, last row", 0x0F, -1, true},
        {"top bar, first row below", 0x0F, -2, false},
        {"side bar, last column", 0x1F, -1, true},
        {"side bar, first column beside", 0x1F, -2, false},
        {"no bar, 14 pixels down", 0x2F, 14, true},
        {"no bar, 15 pixels down", 0x2F, 15, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakePalette::Options options;
        options.flags = c.flags;
        PalettePtr palette = MakeBuilt(options);
        palette->Show();
        wxYield();
        wxTPanel& panel = *palette->Content();
        const bool side = (c.flags & 0x10) != 0;
        int across = c.across;
        if (across < 0)
        {
            // Read only for rows with a bar. The rows without one give their distance directly and
            // never reach this line.
            const wxSize bar = panel.GetTitlePanel()->GetSize();
            across = (side ? bar.x : bar.y) + (across == -1 ? -1 : 0);
        }
        // Only the distance across the bar matters; 20 is just a point along it.
        const wxPoint at = side ? wxPoint(across, 20) : wxPoint(20, across);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetLeftDown(true);
        panel.ProcessWindowEvent(down);
        EXPECT_EQ(panel.IsTitleDragging(), c.starts);
        // The drag captures the mouse, so that it goes on receiving moves when the pointer leaves
        // the panel.
        EXPECT_EQ(panel.HasCapture(), c.starts);
        if (c.starts)
        {
            // The offset counts from the frame's corner and not the content's, hence the border.
            EXPECT_EQ(panel.GetDragOffset(), at + wxPoint(Palettes.frameBorder, Palettes.frameBorder));
        }
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        // Sent in every row: a release must leave neither a drag nor a capture behind, even if
        // none was begun.
        panel.ProcessWindowEvent(up);
        EXPECT_FALSE(panel.IsTitleDragging());
        EXPECT_FALSE(panel.HasCapture());
    }
}

// A press on the title panel itself counts in the content panel's
// coordinates; the drag moves the frame with the pointer and the release
// docks where a target lies, or fits the palette where it stands.
TEST_F(TitleBarTest, DraggingByTheTitleMovesAndDocksThePalette)
{
    for (const bool target : {true, false})
    {
        SCOPED_TRACE(target ? "a target under the pointer" : "no target");
        // Both passes share the log, and the counts below are meant for one pass.
        log.relayouts.clear();
        log.dockPoints.clear();
        // Whether the fake finds a dock under the pointer. The state and index below are what it
        // reports when it does, and the relayout must then receive the same two numbers.
        log.dockHere = target;
        log.dockedState = 1;
        log.dockedIndex = 0;
        PalettePtr palette = MakeBuilt();
        palette->dockState = DockState::Floating;
        // A bare pointer, set again in each pass because the palette of the pass before is gone by
        // then.
        log.floating = {palette.get()};
        palette->Move(200, 150);
        palette->Show();
        wxYield();
        wxTPanel& panel = *palette->Content();
        wxWindow* bar = panel.GetTitlePanel();

        const wxPoint grip(10, 3);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(grip);
        down.SetLeftDown(true);
        // Names the title panel as the sender, which tells the handler that the position is in
        // that panel's coordinates and has to be shifted by its place in the content.
        down.SetEventObject(bar);
        bar->ProcessWindowEvent(down);
        ASSERT_TRUE(panel.IsTitleDragging());
        const wxPoint offset = grip + bar->GetPosition() + wxPoint(Palettes.frameBorder, Palettes.frameBorder);
        EXPECT_EQ(panel.GetDragOffset(), offset);

        // The pointer is read through the framework and not from the event, which carries no
        // position here.
        log.pointer.position = wxPoint(400, 300);
        log.pointer.leftDown = true;
        wxMouseEvent move(wxEVT_MOTION);
        move.SetLeftDown(true);
        panel.ProcessWindowEvent(move);
        // With the bar at (0, 0) and a border of 1 the offset is (11, 4), so the frame moves to
        // (389, 296) and the point that was gripped stays under the pointer.
        EXPECT_EQ(palette->GetPosition(), wxPoint(400, 300) - offset);
        EXPECT_TRUE(palette->dockFlag);
        EXPECT_FALSE(palette->dockSlotValid);

        // Made different from the least width, so the check below can tell which of the two was
        // used.
        palette->userWidth = palette->minWidth + 30;
        const wxPoint releaseAt(12, 4);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(releaseAt);
        panel.ProcessWindowEvent(up);
        EXPECT_FALSE(panel.IsTitleDragging());
        ASSERT_EQ(log.dockPoints.size(), 1u);
        // The release was given to the content panel, so its own screen position turns the point
        // into the one the dock search gets.
        EXPECT_EQ(log.dockPoints[0], panel.GetScreenPosition() + releaseAt);
        if (target)
        {
            ASSERT_EQ(log.relayouts.size(), 1u);
            EXPECT_EQ(log.relayouts[0].dropIndex, 0);
            EXPECT_EQ(log.relayouts[0].dropState, 1);
            // A docked palette gets its size from the new layout and must not be fitted where it
            // stood.
            EXPECT_EQ(palette->fitToAreaCalls, 0);
        }
        else
        {
            EXPECT_TRUE(log.relayouts.empty());
            EXPECT_EQ(palette->fitToAreaCalls, 1);
            ASSERT_FALSE(palette->dockedSizes.empty());
            // Left floating, the palette keeps the width the user gave it but goes back to its
            // least height.
            EXPECT_EQ(palette->dockedSizes.back(), std::make_pair(palette->userWidth, palette->minHeight));
        }
        EXPECT_FALSE(palette->dockFlag);
    }
}

// A palette whose title drag is not on: a release docks nothing.
TEST_F(TitleBarTest, AReleaseWithoutAPressDocksNothing)
{
    // A dock is on offer, so if the release did try to dock, the log would show it.
    log.dockHere = true;
    PalettePtr palette = MakeBuilt();
    log.floating = {palette.get()};
    palette->Show();
    wxYield();
    wxTPanel& panel = *palette->Content();
    // Only the palette's moving flag is set by hand; the panel never saw a press, so its own title
    // drag is off.
    palette->dragging = true;
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(5, 5));
    panel.ProcessWindowEvent(up);
    EXPECT_TRUE(log.dockPoints.empty());
    EXPECT_TRUE(log.relayouts.empty());
    EXPECT_FALSE(palette->dragging) << "the moving flag is cleared";
}

TEST_F(TitleBarTest, TitleTextTakesWhatTheFontMeasures)
{
    PalettePtr palette = MakeBuilt();
    wxTPanel& panel = *palette->Content();
    wxTitlePanel* bar = panel.GetTitlePanel();
    const wxString text = "A much longer palette title";
    panel.SetTitle(text, 0x80);
    int w = 0;
    int h = 0;
    // Measured after SetTitle and with the bar's own font, because the text's space is worked out
    // in that font.
    bar->GetTextExtent(text, &w, &h);
    const int inset = ScaleForFont(4, 0.8f);
    // The first item holds the text's place: the inset is added on both sides and one row below. A
    // text of 180 by 15 with an inset of 4 needs 188 by 16.
    EXPECT_EQ(panel.GetTitleSizer()->GetItem(size_t(0))->GetMinSize(), wxSize(w + 2 * inset, h + 1));
    EXPECT_EQ(bar->textHeight, h + 1);
    EXPECT_EQ(bar->title, text);
    EXPECT_TRUE(bar->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);

    FakePalette::Options options;
    options.pageStrip = true;
    PalettePtr strip = MakeBuilt(options);
    strip->autoRotated = true;
    strip->Content()->SetTitle("Pages of group 1", 0x80);
    // The tooltip is settled whenever a title is set, so the flag has to be changed before
    // SetTitle; once the strip is no longer rotated by itself the tooltip goes away.
    EXPECT_EQ(strip->Content()->GetTitlePanel()->GetToolTipText(), "Rotate the pages to suit their positions");
    strip->autoRotated = false;
    strip->Content()->SetTitle("Pages of group 2", 0x80);
    EXPECT_TRUE(strip->Content()->GetTitlePanel()->GetToolTipText().empty());
}

namespace
{

// Copies what the window shows at present. Refresh only marks it for painting; Update paints it at
// once, without which the copy could still hold the old colours.
wxImage Capture(wxWindow& window)
{
    window.Refresh();
    window.Update();
    wxClientDC screen(&window);
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    // Releases the bitmap from the context, so that the finished drawing is what gets converted.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

} // namespace

// The bar paints the system's caption colours: active while its palette is
// the active one.
TEST_F(TitleBarTest, CaptionColoursOnScreen)
{
    FakePalette::Options options;
    options.title = "";
    PalettePtr palette = MakeBuilt(options);
    palette->SetSize(palette->Content()->GetSize() + wxSize(2, 2) * Palettes.frameBorder);
    palette->Move(50, 50);
    // The colours are read back from the window's own surface, so it has to be shown and laid out
    // first.
    palette->Show();
    wxYield();
    wxTPanel& panel = *palette->Content();
    for (const bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        panel.SetTitleActive(active);
        const wxImage image = Capture(*panel.GetTitlePanel());
        ASSERT_TRUE(image.IsOk());
        const wxColour expected = wxTitlePanel::CaptionColour(active);
        // A single pixel near the left edge at half height stands for the whole bar.
        const int y = image.GetHeight() / 2;
        EXPECT_EQ(wxColour(image.GetRed(1, y), image.GetGreen(1, y), image.GetBlue(1, y)), expected);
    }
}

// The buttons' pictures are drawn at both sizes on a transparent ground;
// the pressed form is a different picture of the same size.
TEST_F(TitleBarTest, ButtonPicturesAtBothSizes)
{
    // The order matters: the last check takes the inverted expand picture by its index, 5.
    const char* const names[] = {"IDB_MINIM", "IDB_MAXIM", "IDB_CLOSE", "IDB_MENU", "IDB_EXPAND", "IDB_INVEXPD"};
    // The size is compared first, so the memcmp calls never see buffers of different length.
    // Transparency counts too, as two glyphs may share their colours and differ only in shape.
    // Both images need an alpha channel.
    const auto differ = [](const wxImage& a, const wxImage& b)
    {
        return a.GetSize() != b.GetSize() ||
               std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) != 0 ||
               std::memcmp(a.GetAlpha(), b.GetAlpha(), size_t(a.GetWidth()) * a.GetHeight()) != 0;
    };
    std::vector<wxImage> plainOnes;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        wxBitmap plain;
        wxBitmap pressed;
        wxBitmap twice;
        ASSERT_TRUE(LoadResourcePicture(name, false, plain));
        ASSERT_TRUE(LoadResourcePicture(wxString(name) + "D", false, pressed));
        ASSERT_TRUE(LoadResourcePicture(name, true, twice));
        EXPECT_EQ(twice.GetSize(), plain.GetSize() * 2);
        EXPECT_EQ(pressed.GetSize(), plain.GetSize());
        const wxImage image = plain.ConvertToImage();
        // Has to stop the test: GetAlpha gives no data for an image without the channel.
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << "the caption shows through";
        EXPECT_EQ(twice.ConvertToImage().GetAlpha(0, 0), 0);
        EXPECT_TRUE(differ(image, pressed.ConvertToImage()));
        // Each picture is held against all those before it, so after the sixth every pair has been
        // compared once.
        for (const wxImage& other : plainOnes)
            EXPECT_TRUE(differ(image, other)) << "each glyph its own";
        plainOnes.push_back(image);
    }
    wxBitmap disabled;
    ASSERT_TRUE(LoadResourcePicture("IDB_INVEXPDIS", false, disabled));
    EXPECT_TRUE(differ(disabled.ConvertToImage(), plainOnes[5]));
}
