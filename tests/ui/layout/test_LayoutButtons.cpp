// The small picture buttons of the layout palettes and the custom-mark
// editor: the fill-order and work-and-turn buttons, the rotation selector,
// the rotate-with-sheet toggle and the printing button. Each is driven by
// the setter the controller calls, in sequences, and read back by the
// pictures it shows (names and pixels), its enabled and shown states, its
// tooltip and, for the selector, the events its parents receive.

#include "KitTestApp.h"

#include "DataInt.h"
#include "KitEvents.h"
#include "KitPictures.h"
#include "LayoutButtonPictures.h"
#include "PaletteData.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFillButt.h"
#include "wxPrintButton.h"
#include "wxRBitmap.h"
#include "wxRotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace
{

// Compares the decoded RGB bytes, so two bitmaps that are separate objects count as equal when
// they show the same colours. Alpha lies outside the buffer that is compared and plays no part.
bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    // An invalid bitmap equals nothing, not even another invalid one, so an expected match fails
    // when either picture did not load.
    if (!a.IsOk() || !b.IsOk())
        return false;
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    // Has to come before the memcmp, which takes its length from x alone and would read past the
    // end of a smaller y.
    if (x.GetSize() != y.GetSize())
        return false;
    // wxImage keeps three bytes per pixel, so a 19 by 19 picture compares 1083 bytes. The cast
    // makes the whole product size_t.
    return memcmp(x.GetData(), y.GetData(), static_cast<size_t>(x.GetWidth()) * x.GetHeight() * 3) == 0;
}

// Expected texts are looked up by key instead of being spelled out, so the tests hold for whatever
// wording the loaded language file has.
wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// A parent that counts its layouts and records what reaches it.
class Parent : public wxPanel
{
public:
    explicit Parent(wxWindow* frame) : wxPanel(frame, wxID_ANY)
    {
        // The handler does not skip the event, so it ends here and the frame never sees it. -999
        // marks an event whose client object is missing or is no DataInt, which keeps it apart
        // from the real codes, -1 included.
        Bind(wxEVT_RADIO_CHOSEN, [this](wxCommandEvent& event) {
            auto* record = dynamic_cast<DataInt*>(event.GetClientObject());
            chosen.push_back({event.GetId(), record ? record->value : -999});
        });
        // Bound without an id, so it catches the event from the selector as well as one that
        // climbs up unhandled from the field inside it. That is what lets a test notice an angle
        // reported twice.
        Bind(wxEVT_SPINTEXT_CHANGED, [this](wxCommandEvent& event) {
            auto* record = dynamic_cast<DataFloat*>(event.GetClientObject());
            angles.push_back({event.GetId(), record ? record->value : -999.0});
        });
    }
    // Counts before handing on to the panel, so the children are still placed as usual.
    bool Layout() override
    {
        ++layouts;
        return wxPanel::Layout();
    }

    // Never reset. A test reads it before a call and compares afterwards.
    int layouts = 0;
    // Event id and code, in order of arrival.
    std::vector<std::pair<int, int>> chosen;
    std::vector<std::pair<int, double>> angles;
};

class LayoutButtonTest : public ::testing::Test
{
protected:
    // Runs once for the whole fixture. The text table is built before the language file is loaded,
    // and both are there before a button is constructed or T looks up a key.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        // A failed ASSERT returns from this function at once, so the pictures would not be
        // registered either.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        RegisterKitPictures();
        // SetActiveTarget hands back the previous target, which then belongs to the caller, hence
        // the delete. Messages go to stderr from here on, so no log window can wait for an answer
        // during a run.
        delete wxLog::SetActiveTarget(new wxLogStderr());
    }
    // Members are initialised in the order of their declaration, so frame has to stay declared
    // before parent, which is built on it.
    LayoutButtonTest() : frame(new wxFrame(nullptr, wxID_ANY, "buttons")), parent(new Parent(frame)) {}
    // The frame takes its child windows with it, parent and the buttons included, so the tests
    // create widgets with new and do not delete them.
    ~LayoutButtonTest() override { frame->Destroy(); }

    wxFrame* frame;
    Parent* parent;
};

TEST_F(LayoutButtonTest, PicturesExistAtBothSizesAndDiffer)
{
    RegisterLayoutButtonPictures();
    // The names expected at 19 by 19. The smaller printing pictures are gathered in their own list
    // further down.
    std::vector<wxString> square;
    // Four stems by four corners give sixteen names, from IDB_FILLHORIZLT to IDB_FILLDVERTRB. The
    // D before the stem marks the greyed form.
    for (const char* stem : {"HORIZ", "VERT", "DHORIZ", "DVERT"})
        for (const char* corner : {"LT", "RT", "LB", "RB"})
            square.push_back(wxString("IDB_FILL") + stem + corner);
    for (const char* name : {"IDB_FILLDISABLEDC", "IDB_FILLA", "IDB_FILLB", "IDB_FILLC", "IDB_FILLD", "IDB_FILLE",
                             "IDB_FILLF", "IDB_FILLG", "IDB_TURN", "IDB_TURNONLY", "IDB_TURNOFF", "IDB_NOTURNONLY",
                             "IDB_TUMBLE", "IDB_TUMBLEONLY", "IDB_CMSHEETROTP", "IDB_CMSHEETROTL",
                             "IDB_CMSHEETROTDP", "IDB_CMSHEETROTDL", "IDB_CMSHEETROTDPL", "IDB_CMSHEETROTDPR",
                             "IDB_CMSHEETROTDLL", "IDB_CMSHEETROTDLR", "IDB_CMSHEETROTPDIF", "IDB_CMSHEETROTLDIF",
                             "IDB_CMSHEETROTDIS"})
        square.push_back(name);
    // Here the pressed form is the same name with a D at the end, so each entry stands for two
    // pictures.
    for (const char* name : {"IDB_ROTA", "IDB_ROTD0", "IDB_ROTD90", "IDB_ROTD180", "IDB_ROTD270"})
    {
        square.push_back(name);
        square.push_back(wxString(name) + "D");
    }
    std::vector<wxString> small;
    for (const char* name : {"PRINTABLE", "NOPRINTABLE", "LAYER", "PRINTABLEDIF"})
    {
        small.push_back(name);
        small.push_back(wxString(name) + "D");
    }
    small.push_back("PRINTABLEDIS");

    std::vector<std::pair<wxString, wxImage>> drawn;
    // The ASSERTs inside leave only this lambda, so one missing picture fails under its own name
    // and the remaining names are still checked.
    auto check = [&](const wxString& name, const wxSize& size) {
        SCOPED_TRACE(name.ToStdString());
        wxBitmap normal, twice;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal));
        // The flag asks for the double-size picture, which has to measure exactly twice the normal
        // one, 38 by 38 for a 19 by 19 button.
        ASSERT_TRUE(LoadResourcePicture(name, true, twice));
        EXPECT_EQ(normal.GetSize(), size);
        EXPECT_EQ(twice.GetSize(), size * 2);
        const wxImage image = normal.ConvertToImage();
        // Compares with the pictures seen so far, which covers each pair once. SamePixels is false
        // for unequal sizes, so a square picture can only clash with another square one.
        for (const auto& [other, picture] : drawn)
            EXPECT_FALSE(SamePixels(wxBitmap(image), wxBitmap(picture))) << "same as " << other;
        // Added after the comparison, otherwise the picture would be found equal to itself.
        drawn.push_back({name, image});
    };
    for (const wxString& name : square)
        check(name, wxSize(19, 19));
    for (const wxString& name : small)
        check(name, wxSize(17, 13));
}

// ---- fill order ----

TEST_F(LayoutButtonTest, FillOrderPicturesFollowTheCallsInSequence)
{
    auto* button = new wxFillButt(parent);
    // The constructor takes no id argument, so this pins the number under which the button
    // registers itself.
    EXPECT_EQ(LookupWindow(6742), button);
    EXPECT_EQ(button->GetNormalName(), "IDB_FILLHORIZLT");
    EXPECT_EQ(button->GetDisabledName(), "IDB_FILLDHORIZLT");
    EXPECT_TRUE(button->IsThisEnabled());

    // The rows run on one button and build on each other: a row's expected names depend on the
    // orientation, corner and greyed picture left by the rows before it. Inserting or moving a row
    // changes what later ones must expect.
    const struct
    {
        int code;
        bool lettered;
        // 8, 16 and 32 select RT, LB and RB. Codes 7 and 8 ignore this value and use the
        // remembered corner: after {3, false, 8} the call {7, false, 0} gives IDB_FILLDHORIZRT.
        int corner;
        const char* normal;
        // In this table only code 8 replaces the greyed picture; the other codes leave the one
        // from before. That is why IDB_FILLDVERTLB stays through the rows that draw other corners
        // and letters.
        const char* disabled;
        bool enabled;
    } steps[] = {
        // Columns from each corner: the set's own corner order.
        {1, false, 32, "IDB_FILLVERTRB", "IDB_FILLDHORIZLT", true},
        {1, false, 16, "IDB_FILLVERTLB", "IDB_FILLDHORIZLT", true},
        // Disabled: the greyed columns of the last corner given.
        {8, false, 0, "IDB_FILLVERTLB", "IDB_FILLDVERTLB", false},
        // Greyed but enabled: the same picture as the normal one.
        {7, false, 0, "IDB_FILLDVERTLB", "IDB_FILLDVERTLB", true},
        // Rows from the bottom right, then a lettered-variant code without
        // letters: columns drawn, the orientation stays rows.
        {0, false, 32, "IDB_FILLHORIZRB", "IDB_FILLDVERTLB", true},
        {3, false, 8, "IDB_FILLVERTRT", "IDB_FILLDVERTLB", true},
        {7, false, 0, "IDB_FILLDHORIZRT", "IDB_FILLDVERTLB", true},
        // The booklet's letters; its greyed form is the plain cross.
        {3, true, 8, "IDB_FILLD", "IDB_FILLDVERTLB", true},
        {0, true, 8, "IDB_FILLA", "IDB_FILLDVERTLB", true},
        {6, true, 4, "IDB_FILLG", "IDB_FILLDVERTLB", true},
        {8, true, 0, "IDB_FILLG", "IDB_FILLDISABLEDC", false},
        {7, true, 0, "IDB_FILLDISABLEDC", "IDB_FILLDISABLEDC", true},
        // Codes above 8 change no picture; a corner outside the four counts
        // as top left.
        {12, false, 4, "IDB_FILLDISABLEDC", "IDB_FILLDISABLEDC", true},
        {0, false, 0, "IDB_FILLHORIZLT", "IDB_FILLDISABLEDC", true},
        {1, false, 64, "IDB_FILLVERTLT", "IDB_FILLDISABLEDC", true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.code << (step.lettered ? " lettered " : " ") << step.corner);
        button->SetFillOrder(step.code, step.lettered, step.corner);
        EXPECT_EQ(button->GetNormalName(), step.normal);
        EXPECT_EQ(button->GetDisabledName(), step.disabled);
        // The name and the bitmap are checked separately, since a name could be updated without
        // the picture being set.
        EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), wxRBitmap(step.normal)));
        EXPECT_TRUE(SamePixels(button->GetBitmapDisabled(), wxRBitmap(step.disabled)));
        EXPECT_EQ(button->IsThisEnabled(), step.enabled);
    }

    // The same call again leaves the button alone.
    button->SetBitmapLabel(wxRBitmap("IDB_TURN"));
    // Repeats the last row of the table. The foreign IDB_TURN picture set just before serves as a
    // marker: any redraw would put IDB_FILLVERTLT back in its place.
    button->SetFillOrder(1, false, 64);
    EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), wxRBitmap("IDB_TURN")));
}

TEST_F(LayoutButtonTest, TurnButtonStatesInSequence)
{
    auto* button = new wxToggleTurn(parent);
    EXPECT_EQ(LookupWindow(6741), button);
    EXPECT_EQ(button->GetNormalName(), "IDB_TUMBLE") << "the constructor's picture is replaced at once";
    EXPECT_TRUE(button->IsThisEnabled());
    EXPECT_TRUE(button->IsShown());
    EXPECT_EQ(button->GetBitmapSize(), wxSize(19, 19));

    // Again a sequence on one button, since both the result and the enabled state depend on the
    // row before.
    const struct
    {
        int code;
        // True exactly when the call switches the button between shown and hidden. Code 2 after 32
        // shows it again and returns true; the second 2 in a row returns false, and so does 18
        // after 17, although the picture changes.
        bool result;
        const char* normal;
        // Code 0 disables the button and 32 leaves this as it was, so 32 expects true in the first
        // row but false right after 0. Code 17 enables it again.
        bool enabled;
        bool shown;
    } steps[] = {
        {32, true, "IDB_TURNOFF", true, false},
        {2, true, "IDB_TURN", true, true},
        {2, false, "IDB_TURN", true, true},
        // An unknown code is stored and changes nothing.
        {3, false, "IDB_TURN", true, true},
        {32, true, "IDB_TURNOFF", true, false},
        {0, true, "IDB_TURNOFF", false, true},
        // Hiding keeps the enabled state.
        {32, true, "IDB_TURNOFF", false, false},
        {17, true, "IDB_TUMBLEONLY", true, true},
        {18, false, "IDB_TURNONLY", true, true},
        {20, false, "IDB_NOTURNONLY", true, true},
        {4, false, "IDB_TURNOFF", true, true},
        {1, false, "IDB_TUMBLE", true, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.code);
        EXPECT_EQ(button->SetState(step.code), step.result);
        // The stored code is the one passed in, even for 3, whose picture stays that of the call
        // before.
        EXPECT_EQ(button->GetState(), step.code);
        EXPECT_EQ(button->GetNormalName(), step.normal);
        EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), wxRBitmap(step.normal)));
        EXPECT_EQ(button->IsThisEnabled(), step.enabled);
        EXPECT_EQ(button->IsShown(), step.shown);
        // The greyed picture is the same in every state; only the normal one follows the code.
        EXPECT_EQ(button->GetDisabledName(), "IDB_NOTURNONLY");
        EXPECT_TRUE(SamePixels(button->GetBitmapDisabled(), wxRBitmap("IDB_NOTURNONLY")));
    }
}

// ---- rotation selector ----

// Each toggle (free, 0, 90, 180, 270) as one letter: '-' absent, 'h' hidden,
// 'P' pressed, 'o' not pressed, lower case 'p' and 'x' the same disabled;
// then the field: '-' absent, 'f' hidden, 'F' shown.
std::string Look(const wxRotation& selector)
{
    std::string out;
    // The free toggle comes first, so the letters stand for free, 0, 90, 180 and 270 in that
    // order.
    std::vector<wxVBitmapToggleButton*> toggles = {selector.GetFreeToggle()};
    // Absent toggles are pushed as null pointers too, which keeps each letter at its place: a
    // two-step selector ends its toggles with "--".
    for (int quarters = 0; quarters < 4; ++quarters)
        toggles.push_back(selector.GetQuarterToggle(quarters));
    for (wxVBitmapToggleButton* toggle : toggles)
    {
        // The order of the tests matters: null before any call on the toggle, and hidden before
        // pressed, so 'h' says nothing about the value of a hidden toggle.
        if (!toggle)
            out += '-';
        else if (!toggle->IsShown())
            out += 'h';
        else if (toggle->GetValue())
            out += toggle->IsThisEnabled() ? 'P' : 'p';
        else
            out += toggle->IsThisEnabled() ? 'o' : 'x';
    }
    out += ' ';
    if (!selector.GetAngleField())
        out += '-';
    else
        out += selector.GetAngleField()->IsShown() ? 'F' : 'f';
    return out;
}

TEST_F(LayoutButtonTest, RotationSelectorShowsTheValueOnEachLayout)
{
    struct Step
    {
        int code;
        double angle;
        bool enabled;
        const char* look;
        // Differs from code when the call disables: {3, 0, false} stores 0. Its look "xPxxx" shows
        // the 0 toggle pressed and still enabled while the others are disabled.
        int stored;
        // True where the angle field appears or disappears, as on going to 128 and on leaving it.
        // Moving between quarter codes leaves the parent's layout alone.
        bool relayout;
    };
    const struct
    {
        const char* name;
        bool freeAngle;
        // Leaves out the 180 and 270 toggles. With four steps the field replaces the quarter
        // toggles ("Phhhh F"); with two steps they stay visible beside the pressed free toggle
        // ("Poo-- F").
        bool twoSteps;
        std::vector<Step> steps;
    } layouts[] = {
        {"four steps, free angle",
         true,
         false,
         {{-1, 0, true, "ooooo f", -1, false},
          {128, 12.5, true, "Phhhh F", 128, true},
          {2, 12.5, true, "oooPo f", 2, true},
          {3, 0, false, "xPxxx f", 0, false},
          {3, 0, true, "ooooP f", 3, false},
          {-1, 0, true, "ooooo f", -1, false}}},
        {"four steps", false, false, {{1, 0, true, "-oPoo -", 1, false}, {3, 0, false, "-Pxxx -", 0, false}}},
        {"two steps, free angle",
         true,
         true,
         {{128, 45, true, "Poo-- F", 128, true},
          {1, 45, true, "ooP-- f", 1, true},
          {1, 0, false, "xPx-- f", 0, false}}},
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        auto* selector = new wxRotation(parent, 6662, 0, layout.freeAngle, layout.twoSteps);
        // The three layouts use the same id one after the other, so this also shows that the
        // lookup gives the new selector and not the destroyed one.
        EXPECT_EQ(LookupWindow(6662), selector);
        for (const Step& step : layout.steps)
        {
            SCOPED_TRACE(testing::Message() << step.code << " " << step.enabled);
            // Read directly before SetValue, so layouts caused by building the selector are not
            // counted as an answer to the step.
            const int before = parent->layouts;
            selector->SetValue(step.code, step.angle, step.enabled);
            EXPECT_EQ(Look(*selector), step.look);
            EXPECT_EQ(selector->GetValue(), step.stored);
            EXPECT_EQ(parent->layouts > before, step.relayout);
            // Exists only in the layouts with a free angle. There the field takes the angle on
            // each call, hidden or not: code 2 with 12.5 leaves 12.5 in the hidden field.
            if (SpinText* field = selector->GetAngleField())
            {
                EXPECT_TRUE(field->IsValid());
                EXPECT_DOUBLE_EQ(field->GetValue(), step.angle);
            }
        }
        // Frees the id and the parent's space before the next layout builds its own selector.
        selector->Destroy();
    }
}

TEST_F(LayoutButtonTest, RotationFieldTakesTheWidthOfTheToggles)
{
    auto* four = new wxRotation(parent, wxID_ANY, 0, true, false);
    auto* two = new wxRotation(parent, wxID_ANY, 0, true, true);
    const int w = four->GetFreeToggle()->GetSize().x;
    EXPECT_EQ(w, 19);
    // Minimum and maximum are equal, which fixes the width: 4 * 19 + 6 = 82 pixels here and 3 * 19
    // + 4 = 61 for the two-step selector.
    EXPECT_EQ(four->GetAngleField()->GetMinSize().x, 4 * w + 6);
    EXPECT_EQ(four->GetAngleField()->GetMaxSize().x, 4 * w + 6);
    EXPECT_EQ(two->GetAngleField()->GetMinSize().x, 3 * w + 4);
    EXPECT_EQ(two->GetAngleField()->GetMaxSize().x, 3 * w + 4);
    EXPECT_EQ(four->GetAngleField()->GetUnit(), 9);
    EXPECT_EQ(four->GetAngleField()->GetDecimals(), 3);
    // The two-step selector stands the field under its toggles.
    two->SetValue(128, 5, true);
    two->SetSize(two->GetBestSize());
    // Positions are only worked out by a layout, and no event loop runs here to bring one about,
    // so it is asked for before they are read.
    two->Layout();
    EXPECT_GT(two->GetAngleField()->GetPosition().y, two->GetQuarterToggle(0)->GetPosition().y);
}

TEST_F(LayoutButtonTest, RotationTogglesReportTheirCodes)
{
    auto* selector = new wxRotation(parent, 6663, 0, true, false);
    // Sends the toggle's event directly, without a mouse. ProcessEvent runs the handlers before it
    // returns, so the parent's record can be read straight after. The pressed state of the toggle
    // is not set by this.
    auto click = [&](wxWindow* toggle) {
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
        event.SetEventObject(toggle);
        toggle->GetEventHandler()->ProcessEvent(event);
    };
    // Starts at 0, so the first click in the loop is on the value already shown, which has to be
    // reported as well.
    selector->SetValue(0, 0, true);
    const std::pair<int, int> quarterCodes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& [quarters, code] : quarterCodes)
    {
        // Emptied for each click, so a size of one proves that a click sends a single event.
        parent->chosen.clear();
        click(selector->GetQuarterToggle(quarters));
        ASSERT_EQ(parent->chosen.size(), 1u) << quarters;
        // The id is the selector's own, 6663, and not that of the toggle inside it.
        EXPECT_EQ(parent->chosen[0], std::make_pair(6663, code));
    }
    // The free-angle toggle asks for the free angle, or, while it is shown,
    // to leave it.
    parent->chosen.clear();
    click(selector->GetFreeToggle());
    // Puts the selector into the free angle the way the controller would, so that the second click
    // on the same toggle reports 129 in place of 128.
    selector->SetValue(128, 30, true);
    click(selector->GetFreeToggle());
    ASSERT_EQ(parent->chosen.size(), 2u);
    EXPECT_EQ(parent->chosen[0], std::make_pair(6663, 128));
    EXPECT_EQ(parent->chosen[1], std::make_pair(6663, 129));
    // Neither the clicks nor SetValue with an angle of 30 may pass for an angle typed by the user.
    EXPECT_TRUE(parent->angles.empty());
}

TEST_F(LayoutButtonTest, AngleReachesTheParentsOnceUnderTheSelectorsId)
{
    auto* selector = new wxRotation(parent, 6674, 0, true, false);
    selector->SetValue(128, 10, true);
    SpinText* field = selector->GetAngleField();
    // ChangeValue sets the text without sending a text event, so the angle can only be reported
    // through the Commit that follows.
    field->GetTextCtrl()->ChangeValue("37.5");
    ASSERT_TRUE(field->Commit());
    // One entry means that the selector's event arrived and the field's own did not also climb up
    // to the parent.
    ASSERT_EQ(parent->angles.size(), 1u);
    EXPECT_EQ(parent->angles[0].first, 6674);
    EXPECT_DOUBLE_EQ(parent->angles[0].second, 37.5);

    // An event without a value goes no further.
    wxCommandEvent empty(wxEVT_SPINTEXT_CHANGED, field->GetId());
    // Carries no client object. Had it been passed on, the parent would have recorded a second
    // entry with -999.
    empty.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(empty);
    EXPECT_EQ(parent->angles.size(), 1u);
    EXPECT_TRUE(parent->chosen.empty());
}

TEST_F(LayoutButtonTest, RotationTipsGoToEveryToggleAndThePanel)
{
    auto* selector = new wxRotation(parent, 6674, 0, true, false);
    // The constructor gives a default tip, which SetToolTips then replaces.
    EXPECT_EQ(selector->GetToolTipText(), T("CUSTOM/ROTATETIP"));
    selector->SetToolTips(T("CUSTOM/TEXTDETROTTIP"));
    EXPECT_EQ(selector->GetToolTipText(), T("CUSTOM/TEXTDETROTTIP"));
    EXPECT_EQ(selector->GetFreeToggle()->GetToolTipText(), T("CUSTOM/TEXTDETROTTIP"));
    for (int quarters = 0; quarters < 4; ++quarters)
        EXPECT_EQ(selector->GetQuarterToggle(quarters)->GetToolTipText(), T("CUSTOM/TEXTDETROTTIP")) << quarters;
}

// ---- rotate with the sheet and printing ----

TEST_F(LayoutButtonTest, RotateWithSheetStatesInSequence)
{
    auto* toggle = new wxRotSheet(parent, wxSize(19, 19));
    EXPECT_EQ(LookupWindow(6640), toggle);
    // 0 is the state before the first call and occurs in none of the rows, so the first row is
    // always a change.
    EXPECT_EQ(toggle->GetState(), 0);
    EXPECT_TRUE(SamePixels(toggle->GetBitmapDisabled(), wxRBitmap("IDB_CMSHEETROTDIS")));
    const wxString turning = T("CUSTOM/ROTATEWITHSHEETTIP") + "\n" + T("CUSTOM/ROTATEWITHSHEETON");
    const wxString still = T("CUSTOM/ROTATEWITHSHEETTIP") + "\n" + T("CUSTOM/ROTATEWITHSHEETOFF");
    const wxString differ = T("CUSTOM/ROTATEWITHSHEETTIP") + "\n" + T("CUSTOM/ROTATEWITHSHEETDIFF");
    // A marker put on the button before each step; finding it afterwards proves that SetState left
    // the tip alone.
    const wxString untouched = "untouched";

    const struct
    {
        bool enabled;
        // 0 turns with the sheet, 1 stays still, 2 stands for differing marks, as the tips
        // expected below show.
        int mode;
        bool portrait, left, right;
        // A sum: 1 for portrait or 2 for landscape, plus 4 in mode 0 or 12 in mode 2, plus 16 for
        // left or 32 for right in mode 0. Landscape turning left is 2 + 4 + 16 = 22. Mode 2
        // ignores the direction, so landscape with left is 14.
        int state;
        const char* normal;
        const char* pressed;
        // Down for every state but the still ones, 1 and 2.
        bool down;
        // Written only when the mode's tip changes: going from state 22 to 38 keeps the tip, going
        // from 5 to 2 sets it.
        wxString tip;
    } steps[] = {
        {true, 0, false, true, false, 22, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDLL", true, turning},
        // The same class of state: the tip stays.
        {true, 0, false, false, true, 38, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDLR", true, untouched},
        // Both directions count as none.
        {true, 0, true, true, true, 5, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDP", true, untouched},
        // Disabled: nothing but the enabled state changes, and the next
        // enabled call with the old code only enables.
        {false, 1, false, false, false, 5, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDP", true, untouched},
        {true, 0, true, false, false, 5, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDP", true, untouched},
        {true, 1, false, false, false, 2, "IDB_CMSHEETROTL", "IDB_CMSHEETROTDL", false, still},
        {true, 1, true, false, false, 1, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDP", false, untouched},
        {true, 2, true, false, false, 13, "IDB_CMSHEETROTP", "IDB_CMSHEETROTPDIF", true, differ},
        {true, 2, false, true, false, 14, "IDB_CMSHEETROTP", "IDB_CMSHEETROTLDIF", true, untouched},
        {true, 0, true, true, false, 21, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDPL", true, turning},
        {true, 0, true, false, true, 37, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDPR", true, untouched},
        {true, 0, false, false, false, 6, "IDB_CMSHEETROTP", "IDB_CMSHEETROTDL", true, untouched},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.enabled << " " << step.mode << " " << step.portrait << step.left
                                        << step.right);
        // The qualified call goes to wxWindow's own version, whatever the button class declares
        // under that name.
        toggle->wxWindow::SetToolTip(untouched);
        toggle->SetState(step.enabled, step.mode, step.portrait, step.left, step.right);
        EXPECT_EQ(toggle->IsThisEnabled(), step.enabled);
        // In the disabled row this still expects 5 although mode 1 was passed, so the arguments of
        // a disabled call are not remembered.
        EXPECT_EQ(toggle->GetState(), step.state);
        EXPECT_EQ(toggle->GetNormalName(), step.normal);
        EXPECT_EQ(toggle->GetPressedName(), step.pressed);
        EXPECT_TRUE(SamePixels(toggle->GetBitmapLabel(), wxRBitmap(step.normal)));
        EXPECT_TRUE(SamePixels(toggle->GetBitmapPressed(), wxRBitmap(step.pressed)));
        EXPECT_EQ(toggle->GetValue(), step.down);
        EXPECT_EQ(toggle->GetToolTipText(), step.tip);
    }
}

TEST_F(LayoutButtonTest, PrintingButtonStatesInSequence)
{
    auto* button = new wxPrintButton(parent);
    EXPECT_EQ(LookupWindow(7825), button);
    EXPECT_EQ(button->GetState(), 1);
    EXPECT_EQ(button->GetNormalName(), "PRINTABLE");
    EXPECT_EQ(button->GetToolTipText(), T("CUSTOM/PRINTABLETIP"));
    EXPECT_TRUE(SamePixels(button->GetBitmapDisabled(), wxRBitmap("PRINTABLEDIS")));
    EXPECT_EQ(button->GetBitmapLabel().GetSize(), wxSize(17, 13));

    const struct
    {
        // 0x200 outranks 1, so 0x201 shows the layer picture, while 0x400 beside 1 or 2 changes
        // nothing. 1 and 2 together give the differing state, and so does 0x602, which is 0x400 +
        // 0x200 + 2.
        int flags;
        // What GetState returns is the reduced state, not the flags passed in: 0x401 is stored as
        // 1 and mixed flags as 0x8000.
        int state;
        const char* normal;
        const char* tip;
    } steps[] = {
        {3, 0x8000, "PRINTABLEDIF", "CUSTOM/PRINTABLEDIFFERENTTIP"},
        {0x602, 0x8000, "PRINTABLEDIF", "CUSTOM/PRINTABLEDIFFERENTTIP"},
        {0x201, 0x200, "LAYER", "CUSTOM/LAYERTIP"},
        {0x401, 1, "PRINTABLE", "CUSTOM/PRINTABLETIP"},
        {0x402, 2, "NOPRINTABLE", "CUSTOM/NONPRINTABLETIP"},
        // No known flag: stored, nothing redrawn ...
        {0, 0, "NOPRINTABLE", "CUSTOM/NONPRINTABLETIP"},
        // ... so that printable afterwards is drawn again.
        {1, 1, "PRINTABLE", "CUSTOM/PRINTABLETIP"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.flags);
        button->SetState(step.flags);
        EXPECT_EQ(button->GetState(), step.state);
        EXPECT_EQ(button->GetNormalName(), step.normal);
        // The pressed picture follows the normal one by name, including after flags 0, where both
        // stay as they were.
        EXPECT_EQ(button->GetPressedName(), wxString(step.normal) + "D");
        EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), wxRBitmap(step.normal)));
        EXPECT_TRUE(SamePixels(button->GetBitmapPressed(), wxRBitmap(wxString(step.normal) + "D")));
        EXPECT_EQ(button->GetToolTipText(), T(step.tip));
    }
    // The same state again changes nothing.
    button->SetBitmapLabel(wxRBitmap("LAYER"));
    // 0x401 reduces to 1, the state left by the last row, so the call counts as a repeat although
    // the flags differ from that row's. The LAYER picture set before it would be replaced by
    // PRINTABLE if anything were redrawn.
    button->SetState(0x401);
    EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), wxRBitmap("LAYER")));
}

} // namespace
