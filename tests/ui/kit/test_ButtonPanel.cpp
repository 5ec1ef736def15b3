/*
 * Drives button panels with hand-made mouse, key, size and accessibility actions and checks value,
 * clicks, look, tooltips, accessible names and child ids. The fixture shows a frame, Make puts
 * panels into its column and records the id of each click in a vector, and Play turns a string of
 * letters into events sent straight to the panel or its label. Queued events are run before
 * results are read, so a check after Play sees the whole outcome. The tint function and the id
 * pool are tested without a window; the last tests cover a state picture and a palette check box.
 */
#include "KitTestApp.h"

#include "ChildIdPool.h"
#include "ControlWrappers.h"
#include "GtkScreen.h"
#include "LengthUnit.h"
#include "SpinText.h"
#include "wxPCheckBox.h"
#include "wxRBPanel.h"
#include "wxVButPanel.h"
#include "wxVStaticBitmap.h"
#include "wxWrapText.h"

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

// A button panel acts as one button over all its parts, paints its state,
// and hands its sub-controls ids from a pool.

namespace
{

class ButtonPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "button panels");
        // A known background, because the painting test works out the colours it expects from this
        // grey.
        frame->SetBackgroundColour(wxColour(200, 200, 200));
        column = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(column);
        frame->Show();
    }
    // Destroying the frame destroys its children too, so the tests do not delete the panels they
    // make.
    void TearDown() override { frame->Destroy(); }

    // Type 0 makes a plain button, 1 one with a check box and 2 one with a radio mark. Ids count
    // up from 6500, so the recorded clicks tell the panels of one test apart and stay clear of the
    // 6600 numbers used further down.
    wxVButPanel* Make(int type, const wxString& label = "Booklet")
    {
        auto* panel = new wxVButPanel(frame, 6500 + made++, label, type);
        column->Add(panel, 0, wxEXPAND);
        frame->Layout();
        panel->Bind(wxEVT_BUTTON,
                    [this, panel](wxCommandEvent& e)
                    {
                        // The click must come from the panel itself, even when the mouse was
                        // pressed on its label or the mark was triggered.
                        EXPECT_EQ(e.GetEventObject(), panel);
                        clicks.push_back(e.GetId());
                    });
        return panel;
    }

    // Hands the event to the window's handler directly, so no real pointer is moved and the
    // handlers have run when this returns. leftDown is the button state the event reports, not a
    // press.
    static void Mouse(wxWindow* target, wxEventType type, bool leftDown)
    {
        wxMouseEvent e(type);
        e.SetEventObject(target);
        e.m_leftDown = leftDown;
        target->GetEventHandler()->ProcessEvent(e);
    }
    static void Key(wxWindow* target, wxEventType type, int code, int modifiers)
    {
        wxKeyEvent e(type);
        e.SetEventObject(target);
        e.m_keyCode = code;
        // wxKeyEvent has a field for each modifier, so the combined flags are taken apart here.
        e.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        e.m_altDown = (modifiers & wxMOD_ALT) != 0;
        target->GetEventHandler()->ProcessEvent(e);
    }

    // Plays a sequence: "E" enter the panel, "e" enter the label, "L"/"l"
    // leave them, "D"/"d" left button down on the panel / the label, "U"/"u"
    // up, "H" enter the panel with the button held, "C" capture lost,
    // "S" Space down and up, "R" Return down and up, "^" Ctrl+Space,
    // "+" Shift+Space, "!" Alt+Space.
    void Play(wxVButPanel* panel, const std::string& steps)
    {
        wxWindow* label = panel->GetLabelText();
        for (const char step : steps)
        {
            switch (step)
            {
            case 'E':
                Mouse(panel, wxEVT_ENTER_WINDOW, false);
                break;
            case 'H':
                // Differs from E only in reporting the button as held, as when the pointer comes
                // back during a press.
                Mouse(panel, wxEVT_ENTER_WINDOW, true);
                break;
            case 'e':
                Mouse(label, wxEVT_ENTER_WINDOW, false);
                break;
            case 'L':
                Mouse(panel, wxEVT_LEAVE_WINDOW, true);
                break;
            case 'l':
                Mouse(label, wxEVT_LEAVE_WINDOW, true);
                break;
            case 'D':
                Mouse(panel, wxEVT_LEFT_DOWN, true);
                break;
            case 'd':
                Mouse(label, wxEVT_LEFT_DOWN, true);
                break;
            case 'U':
                Mouse(panel, wxEVT_LEFT_UP, false);
                break;
            case 'u':
                Mouse(label, wxEVT_LEFT_UP, false);
                break;
            case 'C':
            {
                wxMouseCaptureLostEvent lost(panel->GetId());
                lost.SetEventObject(panel);
                panel->GetEventHandler()->ProcessEvent(lost);
                break;
            }
            default:
            {
                // Whatever has no case above ends here. A letter other than R and the three signs
                // plays as a plain Space, so a new step needs a case of its own.
                const int modifiers = step == '^'   ? wxMOD_CONTROL
                                      : step == '+' ? wxMOD_SHIFT
                                      : step == '!' ? wxMOD_ALT
                                                    : 0;
                const int code = step == 'R' ? WXK_RETURN : WXK_SPACE;
                Key(panel, wxEVT_KEY_DOWN, code, modifiers);
                Key(panel, wxEVT_KEY_UP, code, modifiers);
            }
            }
        }
        // Delivers what the steps put into the event queue. Without it, clicks could still be
        // incomplete when Play returns.
        wxTheApp->ProcessPendingEvents();
    }

    wxFrame* frame = nullptr;
    wxBoxSizer* column = nullptr;
    int made = 0;
    std::vector<int> clicks;
};

TEST_F(ButtonPanelTest, MouseAndKeySequencesGiveValueEventsAndMark)
{
    struct Case
    {
        const char* what;
        int type;
        std::string steps;
        bool value;
        int clicks;
    };
    // Leaving the panel ends a press: in EDLHU the button is still held on return, yet the release
    // gives nothing. Moving off the label onto the panel does not end it, so EedlU is a click. In
    // EDEU the panel is entered with the button up, which shows that the release was missed, and
    // the press is dropped. A check box turns back on its second click, while a radio stays on but
    // still sends its event. The plain button sends events and keeps its value false.
    const Case cases[] = {
        {"click", 1, "EDU", true, 1},
        {"two clicks", 1, "EDUDU", false, 2},
        {"click on the label", 1, "EedulL", true, 1},
        {"release outside", 1, "EDLU", false, 0},
        {"leave and enter again held", 1, "EDLHU", false, 0},
        {"moving over the label held", 1, "EedlU", true, 1},
        {"enter with the button up", 1, "EDEU", false, 0},
        {"capture lost", 1, "EDCU", false, 0},
        {"space", 1, "S", true, 1},
        {"return", 1, "R", true, 1},
        {"ctrl space", 1, "^", false, 0},
        {"shift space", 1, "+", false, 0},
        {"alt space", 1, "!", false, 0},
        {"radio clicked twice", 2, "EDUDU", true, 2},
        {"radio by space", 2, "S", true, 1},
        {"plain", 0, "EDUS", false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        clicks.clear();
        // A fresh panel for each case, as the value of the last one would otherwise carry over.
        // The earlier panels stay in the frame.
        wxVButPanel* panel = Make(c.type);
        if (panel->GetRadio())
        {
            EXPECT_FALSE(panel->GetRadio()->GetValue()) << "a new row is not chosen";
        }
        Play(panel, c.steps);
        EXPECT_EQ(panel->value, c.value);
        // Compares number and sender at once: two clicks must give the panel's id twice, none an
        // empty vector.
        EXPECT_EQ(clicks, std::vector<int>(c.clicks, panel->GetId()));
        if (panel->GetCheckBox())
        {
            EXPECT_EQ(panel->GetCheckBox()->GetValue(), c.value);
        }
        if (panel->GetRadio())
        {
            EXPECT_EQ(panel->GetRadio()->GetValue(), c.value);
        }
        // Whatever the steps were, no press may be left hanging at the end, neither in the state
        // nor in the look.
        EXPECT_FALSE(panel->IsPressed());
        EXPECT_EQ(panel->GetLookFlags() & wxVButPanel::LookPressed, 0);
    }
}

// A screen reader (or a test from outside) presses the mark through its
// accessible action, which the toolkit carries out on the control itself:
// the row takes it as a click, once, and the mark and the value agree.
TEST_F(ButtonPanelTest, TheMarksAccessibleActionIsAClickOfTheRow)
{
    wxVButPanel* radio = Make(wxVButPanel::WithRadio, "N-up");
    EXPECT_EQ(ReadAccessibleName(radio->GetRadio()), "N-up") << "named by the label beside it";
    ASSERT_TRUE(DoAccessibleAction(radio->GetRadio(), "click"));
    // The row learns of the change through events, so these are run before value and clicks are
    // read.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(radio->value);
    EXPECT_TRUE(radio->GetRadio()->GetValue());
    EXPECT_EQ(clicks, std::vector<int>{radio->GetId()});
    // A radio that is on stays on and is not chosen again.
    clicks.clear();
    ASSERT_TRUE(DoAccessibleAction(radio->GetRadio(), "click"));
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(radio->value);
    EXPECT_TRUE(clicks.empty());

    wxVButPanel* check = Make(wxVButPanel::WithCheckBox, "Crop the pages");
    EXPECT_EQ(ReadAccessibleName(check->GetCheckBox()), "Crop the pages");
    clicks.clear();
    // A check box turns with each action, on first and then off, and both count as clicks.
    for (const bool expected : {true, false})
    {
        ASSERT_TRUE(DoAccessibleAction(check->GetCheckBox(), "click"));
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(check->value, expected);
        EXPECT_EQ(check->GetCheckBox()->GetValue(), expected);
    }
    EXPECT_EQ(clicks, std::vector<int>(2, check->GetId()));

    // The mouse's click still counts once, though the toolkit may report the
    // mark's change as well.
    wxVButPanel* mouse = Make(wxVButPanel::WithRadio, "Booklet");
    clicks.clear();
    Play(mouse, "EDU");
    // One entry and not two: the panel's own click and the change of its mark must not both be
    // counted.
    EXPECT_EQ(clicks, std::vector<int>{mouse->GetId()});
}

// A picture button has no label; its tooltip is what a screen reader says.
TEST_F(ButtonPanelTest, APictureButtonIsNamedByItsTooltip)
{
    // Has to be installed before the tooltips are set, as the names are expected to follow each
    // later change of a tooltip.
    InstallAccessibleNamesFromTips();
    auto* picture = new wxButton(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT | wxBU_NOTEXT);
    auto* labelled = new wxButton(frame, wxID_ANY, "Colours...");
    frame->Layout();
    wxTheApp->ProcessPendingEvents();
    // The starting point: with neither label nor tooltip there is no name, so the one read below
    // must come from the tooltip.
    EXPECT_EQ(ReadAccessibleName(picture), "");
    picture->SetToolTip("Next sheet");
    labelled->SetToolTip("Change the colours of the workspace");
    EXPECT_EQ(ReadAccessibleName(picture), "Next sheet");
    EXPECT_EQ(ReadAccessibleName(labelled), "Colours...") << "a label stays the name";
    picture->SetToolTip("Last sheet");
    EXPECT_EQ(ReadAccessibleName(picture), "Last sheet") << "the name follows the tooltip";
}

// A palette's number field (the grid's Rows and Columns) stands after its
// label; a screen reader and the accessibility bus know it by that label,
// or by its tooltip when no label stands before it.
TEST_F(ButtonPanelTest, AFieldIsNamedByTheLabelBeforeItOrItsTooltip)
{
    InstallAccessibleNamesFromTips();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // One label is a wxWrapText and the others are wxStaticText, so that both kinds are covered.
    auto* rowsLabel = new wxWrapText(frame, wxID_ANY, "Rows", false);
    auto* rows = new SpinText(frame, wxID_ANY, UnitNone, 0, 50, true, false);
    auto* colsLabel = new wxStaticText(frame, wxID_ANY, "Co&lumns:");
    auto* cols = new SpinText(frame, wxID_ANY, UnitNone, 0, 50, true, false);
    auto* button = new wxButton(frame, wxID_ANY, "Apply");
    auto* tipped = new wxTextCtrl(frame, wxID_ANY);
    tipped->SetToolTip("Gap between the columns");
    auto* choiceLabel = new wxStaticText(frame, wxID_ANY, "Units");
    auto* choice = new wxChoice(frame, wxID_ANY);
    auto* hiddenLabel = new wxStaticText(frame, wxID_ANY, "Hidden");
    hiddenLabel->Hide();
    auto* bare = new wxTextCtrl(frame, wxID_ANY);
    // Creation and layout follow the same order, so the control before a field is the same one
    // whichever of the two is looked at.
    for (wxWindow* item : std::vector<wxWindow*>{rowsLabel, rows, colsLabel, cols, button, tipped, choiceLabel,
                                                 choice, hiddenLabel, bare})
        row->Add(item);
    column->Add(row);
    frame->Layout();
    wxTheApp->ProcessPendingEvents();

    // A SpinText is made of several windows. The name belongs on the text control inside it, which
    // is what takes the typing.
    EXPECT_EQ(ReadAccessibleName(rows->GetTextCtrl()), "Rows");
    EXPECT_EQ(ReadAccessibleName(cols->GetTextCtrl()), "Columns") << "without the mnemonic and the colon";
    // The nearest control before this field is the Apply button. It is not a label and is not
    // skipped to reach one further back, so the tooltip is used.
    EXPECT_EQ(ReadAccessibleName(tipped), "Gap between the columns") << "a button stands before it";
    EXPECT_EQ(ReadAccessibleName(choice), "Units");
    EXPECT_EQ(ReadAccessibleName(bare), "") << "a hidden label names nothing";

    // The label of a free layout's grid row reads Positions.
    rowsLabel->SetText("Positions");
    EXPECT_EQ(ReadAccessibleName(rows->GetTextCtrl()), "Positions") << "the name follows the label";
    // A name given by the program stays.
    SetAccessibleName(cols->GetTextCtrl(), "Number of columns");
    // Changing the label is what would bring a derived name up to date. The name set by hand must
    // survive it.
    colsLabel->SetLabel("Width");
    EXPECT_EQ(ReadAccessibleName(cols->GetTextCtrl()), "Number of columns");
}

// Follows one press step by step through the look flags. Each Play call continues from the state
// the last one left.
TEST_F(ButtonPanelTest, PressShowsInTheLookUntilTheButtonLeaves)
{
    wxVButPanel* panel = Make(1);
    Play(panel, "E");
    // The mask leaves the focus out, because the panel has not been clicked yet and its focus is
    // not the point here.
    EXPECT_EQ(panel->GetLookFlags() & (wxVButPanel::LookHot | wxVButPanel::LookPressed),
              wxVButPanel::LookHot);
    Play(panel, "D");
    EXPECT_TRUE(panel->IsArmed());
    // The press also moved the focus into the panel, so from here on the full set of flags is
    // compared.
    EXPECT_TRUE(panel->HasFocusWithin());
    EXPECT_EQ(panel->GetLookFlags(),
              wxVButPanel::LookHot | wxVButPanel::LookPressed | wxVButPanel::LookFocused);
    Play(panel, "L");
    EXPECT_FALSE(panel->IsArmed());
    // Leaving takes away hot and pressed together. The focus stays, since it does not depend on
    // the pointer.
    EXPECT_EQ(panel->GetLookFlags(), wxVButPanel::LookFocused);
}

TEST_F(ButtonPanelTest, VariantTipsReplaceTheTipOnEveryPart)
{
    struct Case
    {
        bool variantA;
        bool variantB;
        const char* tipA;
        const char* tipB;
        const char* shown;
    };
    // With both variants on, A goes before B. A variant that is off does not lend its tip, so with
    // B alone the text of B is shown although A has one too.
    const Case cases[] = {
        {false, false, "A", "B", "plain"}, {true, false, "A", "B", "A"},
        {false, true, "A", "B", "B"},      {true, true, "A", "B", "A"},
        {true, true, "", "B", "B"},        {true, false, "", "B", "plain"},
        {false, true, "A", "", "plain"},
    };
    // One panel serves all cases, so each also shows that the tip of the case before is replaced.
    wxVButPanel* panel = Make(1);
    panel->SetTip("plain");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.variantA << c.variantB << c.tipA << c.tipB);
        panel->SetTipA(c.tipA);
        panel->SetTipB(c.tipB);
        panel->SetVariantA(c.variantA);
        panel->SetVariantB(c.variantB);
        // The setters only supply the parts of the choice. The call comes after all four, so that
        // one decision is made from a complete set.
        panel->UpdateTip();
        EXPECT_EQ(panel->GetToolTipText(), c.shown);
        // The pointer is over a child most of the time, and a child shows its own tooltip, so the
        // parts must carry the same text as the panel.
        EXPECT_EQ(panel->GetCheckBox()->GetToolTipText(), c.shown);
        EXPECT_EQ(panel->GetLabelText()->GetToolTipText(), c.shown);
    }
}

TEST_F(ButtonPanelTest, FurtherControlsCountForHotButKeepTheirOwnClicks)
{
    wxVButPanel* panel = Make(1);
    auto* field =
        new wxVTextCtrl(panel, wxID_ANY, "12", wxDefaultPosition, wxDefaultSize, 0, false);
    panel->AddControl(field, -1);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    // Reaches the panel inside a sizer and not through AddControl; the loop below expects it to be
    // tracked all the same.
    auto* unit = new wxVButton(panel, wxID_ANY, "mm", wxDefaultPosition, wxDefaultSize, 0, false);
    inner->Add(unit);
    panel->AddSizer(inner);
    // The panel grows with its contents and keeps at least 4 pixels of height beyond the field's
    // best size.
    EXPECT_GE(panel->GetMinSize().y, field->GetBestSize().y + 4);
    for (wxWindow* part : {static_cast<wxWindow*>(field), static_cast<wxWindow*>(unit)})
    {
        Mouse(part, wxEVT_ENTER_WINDOW, false);
        EXPECT_TRUE(panel->IsHot());
        // A whole click on the part. It belongs to the field or the small button, so the panel
        // must neither send an event nor change its value.
        Mouse(part, wxEVT_LEFT_DOWN, true);
        Mouse(part, wxEVT_LEFT_UP, false);
        Mouse(part, wxEVT_LEAVE_WINDOW, false);
        EXPECT_FALSE(panel->IsHot());
    }
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(panel->value);
    // Once it is no longer tracked, entering the field leaves the panel cold, although it is still
    // a child.
    panel->RemoveTrackedWindow(field);
    Mouse(field, wxEVT_ENTER_WINDOW, false);
    EXPECT_FALSE(panel->IsHot());
}

TEST(BlueTint, TintsRedDownAndBlueUp)
{
    struct Case
    {
        wxColour in;
        wxColour out;
    };
    // Green is unchanged throughout. For 100, 50, 100 red falls to 100 * 0.6 = 60 and blue rises
    // to 100 / 0.6 = 166, cut to a whole number. For 170 the same step would give 283, which is
    // held at 255. The light grey moves much less, from 200 to 194 and 206, and black stays black.
    const Case cases[] = {
        {wxColour(255, 255, 255), wxColour(242, 255, 255)},
        {wxColour(200, 200, 200), wxColour(194, 200, 206)},
        {wxColour(100, 50, 100), wxColour(60, 50, 166)},
        {wxColour(250, 0, 180), wxColour(242, 0, 185)},
        {wxColour(170, 7, 170), wxColour(102, 7, 255)},
        {wxColour(0, 0, 0), wxColour(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlueTint(c.in), c.out) << c.in.GetAsString(wxC2S_CSS_SYNTAX);
}

TEST_F(ButtonPanelTest, EachLookPaintsItsFrameAndColour)
{
    wxVButPanel* panel = Make(0, "");
    // The same size as the bitmap below, so that the frame falls on column w - 1 and row h - 1.
    panel->SetSize(60, 24);
    const int w = 60;
    const int h = 24;
    const wxColour base(200, 200, 200);
    // The base is the frame's background, which the panel shows through when it is neither hot,
    // pressed nor marked.
    const wxColour tinted = BlueTint(base);
    const wxColour light = BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    const wxColour focus(60, 128, 215);
    const wxColour hover(110, 170, 255);
    struct Pixel
    {
        int x;
        int y;
        wxColour colour;
    };
    struct Case
    {
        const char* look;
        // A sum of bits: 1 hot, 2 focused, 4 pressed, 8 marked. Pressed is tested as 5 because the
        // pointer is over the panel then. The mask 13 used below is 1 + 4 + 8, the states that
        // change the background; focus alone changes just the frame.
        int flags;
        std::vector<Pixel> pixels;
    };
    // Focus wins over hot in the frame: with both, the edge has the focus colour while the middle
    // keeps the tint. Pressed has two dark lines at the top and left and light ones at the bottom
    // and right, which makes the button look sunken.
    const Case cases[] = {
        {"plain",
         0,
         {{w / 2, h / 2, base},
          {0, h / 2, *wxWHITE},
          {w / 2, 0, *wxWHITE},
          {w / 2, h - 1, wxColour(201, 201, 201)},
          {w - 1, h / 2, wxColour(201, 201, 201)}}},
        {"hot", 1, {{w / 2, h / 2, tinted}, {0, h / 2, hover}, {w - 1, h / 2, hover}}},
        {"focused", 2, {{w / 2, h / 2, base}, {0, h / 2, focus}, {w / 2, h - 1, focus}}},
        {"hot and focused", 3, {{w / 2, h / 2, tinted}, {w / 2, 0, focus}}},
        {"pressed",
         5,
         {{w / 2, h / 2, light},
          {w / 2, 0, BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW))},
          {0, h / 2, BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW))},
          {w / 2, 1, BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW))},
          {w / 2, h - 2, BlueTint(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT))},
          {w / 2, h - 1, *wxWHITE},
          {w - 1, h / 2, *wxWHITE}}},
        {"marked", 8, {{w / 2, h / 2, light}, {0, h / 2, focus}, {w - 1, h / 2, focus}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.look);
        // 24 bits deep, so there is no alpha channel and the colours can be compared exactly.
        wxBitmap bitmap(w, h, 24);
        {
            wxMemoryDC dc(bitmap);
            // A new bitmap has undefined contents. Clearing it makes a pixel that DrawLook leaves
            // out read as black on each run.
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            panel->DrawLook(dc, c.flags);
        }
        const wxImage image = bitmap.ConvertToImage();
        for (const Pixel& p : c.pixels)
        {
            const wxColour got(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y),
                               image.GetBlue(p.x, p.y));
            EXPECT_EQ(got, p.colour) << p.x << "," << p.y;
        }
        // DrawLook remembers the flags it was given, and the background asked for next depends on
        // them.
        EXPECT_EQ(panel->GetLastLook(), c.flags);
        // The children paint on the tinted colour, and on their own default
        // otherwise.
        EXPECT_EQ(panel->UseBackgroundColour(), (c.flags & 13) != 0);
    }
}

TEST_F(ButtonPanelTest, LabelSwitchesToItsShortTextBelowTheLongWidthOnlyWhenAsked)
{
    for (const bool switching : {true, false})
    {
        SCOPED_TRACE(switching);
        wxVButPanel* panel = Make(1, "Automatic filling of the sheet");
        // The width of the long text as the label was made. This is the limit for switching, also
        // while the short text is shown.
        const int longWidth = panel->GetLabelText()->GetSize().x;
        // The short text has to be narrower for the switch to make sense; with a font where it is
        // not, the test stops here.
        ASSERT_GT(longWidth, panel->GetLabelText()->GetTextExtent("Filling").x);
        panel->SetShortLabel("Filling");
        if (switching)
            panel->EnableLabelSwitch();
        EXPECT_EQ(panel->GetLabelLineCount(), 1);
        // Sends a size event with the wanted width to the label panel instead of resizing the
        // window, so the layout cannot interfere. Returns the text shown afterwards.
        auto resize = [&](int width)
        {
            wxSizeEvent e(wxSize(width, 20), panel->GetLabelPanel()->GetId());
            e.SetEventObject(panel->GetLabelPanel());
            panel->GetLabelPanel()->GetEventHandler()->ProcessEvent(e);
            return panel->GetLabelText()->GetLabel();
        };
        EXPECT_EQ(resize(longWidth - 1), switching ? "Filling" : "Automatic filling of the sheet");
        EXPECT_EQ(resize(longWidth - 20), switching ? "Filling" : "Automatic filling of the sheet");
        // Exactly the long width is enough, one pixel less is not. The steps go down, up, down and
        // up again, so the text must change in both directions and not stay short once it has
        // switched.
        EXPECT_EQ(resize(longWidth), "Automatic filling of the sheet");
        EXPECT_EQ(resize(longWidth - 1), switching ? "Filling" : "Automatic filling of the sheet");
        EXPECT_EQ(resize(longWidth + 40), "Automatic filling of the sheet");
    }
}

TEST_F(ButtonPanelTest, SubControlsTakePoolIdsAndGiveThemBack)
{
    wxVButPanel* panel = Make(1);
    const int checkId = panel->GetCheckBox()->GetId();
    const int labelId = panel->GetLabelText()->GetId();
    for (const int id : {checkId, labelId})
    {
        // The pool covers FirstId up to, but not including, FirstId + Size.
        EXPECT_GE(id, ChildIdPool::FirstId);
        EXPECT_LT(id, ChildIdPool::FirstId + ChildIdPool::Size);
    }
    // The lookup knows both kinds of id: those taken from the pool for the parts and the one given
    // to the panel by its maker.
    EXPECT_EQ(LookupWindow(checkId), panel->GetCheckBox());
    EXPECT_EQ(LookupWindow(panel->GetId()), panel);
    // Ids are noted before the deletion, since neither the panel nor its parts can be asked
    // afterwards.
    const int panelId = panel->GetId();
    column->Detach(panel);
    // Deletes the check box and the label along with the panel. Their ids must leave the lookup
    // and return to the pool, or the pool would run dry as panels come and go.
    delete panel;
    EXPECT_EQ(LookupWindow(panelId), nullptr);
    EXPECT_EQ(LookupWindow(checkId), nullptr);
    // The lower id given back comes out first again.
    EXPECT_EQ(AllocChildId(), std::min(checkId, labelId));
}

TEST(ChildIdPool, HandsOutReleasesAndReusesIds)
{
    // A pool of its own, so the numbers do not depend on what the panels of other tests have
    // taken.
    ChildIdPool pool;
    EXPECT_EQ(pool.Alloc(), 7964);
    EXPECT_EQ(pool.Alloc(), 7965);
    EXPECT_EQ(pool.Alloc(), 7966);
    pool.Release(7966);
    EXPECT_EQ(pool.Alloc(), 7966);
    pool.Release(7964);
    EXPECT_EQ(pool.Alloc(), 7964);
    // 7965 and 7966 are still in use and are passed over.
    EXPECT_EQ(pool.Alloc(), 7967);
    // Ids outside the pool are ignored.
    pool.Release(7963);
    // 8463 is the last id, so 8464 is the first one past the end, as 7963 is the last one before
    // the start. Neither may free anything or move the search, which goes on with 7968.
    pool.Release(8464);
    pool.Release(-1);
    EXPECT_EQ(pool.Alloc(), 7968);
    // A freed id in the middle is found again once the end is reached.
    pool.Release(7965);
    EXPECT_EQ(pool.Alloc(), 7965); // the cursor fell back to it
    // The ids 7966 to 7968 are taken, so the search jumps from 7965 to 7969 and runs to the end.
    // The loop uses ASSERT, so that one wrong id does not cause hundreds of failures.
    for (int i = 7969; i <= 8463; ++i)
        ASSERT_EQ(pool.Alloc(), i);
    // With each id in use the answer is -1, and the pool does not start handing out ids twice.
    EXPECT_EQ(pool.Alloc(), -1);
    pool.Release(8000);
    pool.Release(8463);
    // The id freed last comes out first, although 8000 is lower. The next search still finds 8000
    // further down, and after that the pool is empty again.
    EXPECT_EQ(pool.Alloc(), 8463);
    EXPECT_EQ(pool.Alloc(), 8000);
    EXPECT_EQ(pool.Alloc(), -1);
}

TEST_F(ButtonPanelTest, StaticBitmapShowsThePictureOfItsState)
{
    auto solid = [](const wxColour& c)
    {
        wxImage image(4, 4);
        image.SetRGB(wxRect(0, 0, 4, 4), c.Red(), c.Green(), c.Blue());
        wxRBitmap bitmap;
        // Assigns to the wxBitmap part of the object, which puts in the ready pixels without any
        // loading by name.
        static_cast<wxBitmap&>(bitmap) = wxBitmap(image);
        return bitmap;
    };
    const wxRBitmap normal = solid(*wxRED);
    auto* picture = new wxVStaticBitmap(frame, 6600, normal);
    picture->SetHotBitmap(solid(*wxGREEN));
    picture->SetSelectedBitmap(solid(*wxBLUE));
    picture->SetDisabledBitmap(solid(*wxBLACK));
    EXPECT_EQ(LookupWindow(6600), picture);
    // Each picture has a single colour, so one pixel is enough to tell which is shown.
    auto shown = [&]
    {
        const wxImage image = picture->GetBitmap().ConvertToImage();
        return wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1));
    };
    struct Case
    {
        bool selected;
        bool enabled;
        bool hot;
        wxColour colour;
    };
    // Disabled wins over everything, then hot, then selected; the normal picture is what remains.
    // Selected and hot together therefore give green, and hot but disabled gives black.
    const Case cases[] = {
        {true, true, false, *wxBLUE},   {true, true, true, *wxGREEN},
        {false, true, true, *wxGREEN},  {false, false, true, *wxBLACK},
        {true, false, false, *wxBLACK}, {false, true, false, *wxRED},
    };
    for (const Case& c : cases)
    {
        picture->UpdateState(c.selected, c.enabled, c.hot);
        EXPECT_EQ(shown(), c.colour) << c.selected << c.enabled << c.hot;
    }
    // Starts from the last row of the table, enabled and neither selected nor hot, so leaving must
    // return to the normal picture.
    Mouse(picture, wxEVT_ENTER_WINDOW, false);
    EXPECT_EQ(shown(), *wxGREEN);
    Mouse(picture, wxEVT_LEAVE_WINDOW, false);
    EXPECT_EQ(shown(), *wxRED);
    // Enable alone must change the picture, without a call to UpdateState.
    picture->Enable(false);
    EXPECT_EQ(shown(), *wxBLACK);
    delete picture;
    EXPECT_EQ(LookupWindow(6600), nullptr);
}

TEST_F(ButtonPanelTest, PaletteCheckBoxKeepsItsElementFlagsInStep)
{
    // The box sits in a panel of its own so that it can be disabled through its parent, without a
    // call on the box itself.
    auto* holder = new wxPanel(frame, wxID_ANY);
    auto* box = new wxPCheckBox(holder, 6601, "Crop marks", wxCHK_3STATE);
    // Sends by hand the update event that wxWidgets otherwise sends when the program is idle, so
    // the test does not depend on the event loop.
    auto update = [&]
    {
        wxUpdateUIEvent e(box->GetId());
        e.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(e);
    };
    EXPECT_TRUE(box->active);
    EXPECT_TRUE(box->showValue);
    EXPECT_FALSE(box->value);
    box->SetValue(true);
    EXPECT_TRUE(box->value);
    box->SetThreeStateValue(wxCHK_UNDETERMINED);
    EXPECT_TRUE(box->value) << "undetermined counts as checked for showValue true";
    box->SetState(false);
    // After SetState the flag is read only once the update event has run, which brings it in line
    // with the box.
    update();
    EXPECT_FALSE(box->value);
    holder->Enable(false);
    update();
    EXPECT_FALSE(box->enabled);
    holder->Enable(true);
    update();
    EXPECT_TRUE(box->enabled);

    // Made without the three-state style, unlike the first box.
    auto* twoState = new wxPCheckBox(holder, 6602, "Bleeds");
    twoState->SetValue(true);
    // A box with two states cannot show undetermined and falls back to unchecked. It was checked
    // before, so the change can be seen both in the box and in its flag.
    twoState->SetThreeStateValue(wxCHK_UNDETERMINED);
    EXPECT_EQ(twoState->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_FALSE(twoState->value);
}

} // namespace
