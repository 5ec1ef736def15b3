// The printer's-mark group box: collapsed while its kind is off, the lock
// and the one switch event per click, the hide and two-sided lists, a
// sub-option keeping the box open for one refresh, the titles of a titled
// box, no lock in the quick mode, the corner and cut-type labels, and the
// refresh that builds a box once and copies the kind's lock.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "KitEvents.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "MarkGroupRefresh.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "PaletteGlobals.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxGPanel.h"
#include "wxRBitmap.h"
#include "wxTextPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace
{

// Checks the group box in two ways: most tests set its check box, lock and hide flags by hand and
// call UpdateState, and the last lets RefreshGroupBoxes derive them from the controller's marks.
// Setting a flag alone changes nothing on screen; the next UpdateState turns the flags into shown
// and hidden controls. Lock clicks leave the box as palette events, which the fixture catches on
// the frame and keeps in switches.
bool SameGPanelPixels(const wxBitmap& a, const wxBitmap& b)
{
    // A picture that failed to load counts as different, so a misspelt name cannot make a test
    // pass; equal sizes keep the byte comparison inside both images.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    // Three colour bytes per pixel, with any transparency left out of the comparison.
    const size_t n = static_cast<size_t>(ia.GetWidth()) * static_cast<size_t>(ia.GetHeight()) * 3;
    return std::equal(ia.GetData(), ia.GetData() + n, ib.GetData());
}

class GPanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        // The palettes remember the controller the last palette was made
        // with, which a palette of another test of the program may have
        // left behind: this panel is made without one.
        Palettes.controller = nullptr;
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        // The event travels up from the box to the frame, with the new value in its client object.
        // An event without a DataBool is kept as false.
        window.frame->Bind(wxEVT_PALETTE_BOOL, [this](wxCommandEvent& event) {
            const auto* record = dynamic_cast<DataBool*>(event.GetClientObject());
            switches.push_back({event.GetId(), record ? record->value : false});
        });
        sizer = new wxBoxSizer(wxVERTICAL);
        window.frame->SetSizer(sizer);
        window.frame->Show();
    }
    void TearDown() override
    {
        for (wxWindow* child : window.frame->GetChildren())
            child->Destroy();
        wxTheApp->ProcessPendingEvents();
        controller.reset();
    }

    // A trim-marks box as the details palette makes it, with a value in row
    // 1 that the lock hides, one in row 2 that the hide flag hides, and one
    // in row 1 shown for two-sided impositions only.
    wxGPanel* TrimBox(const wxString& title = wxString())
    {
        // A box made here starts locked: the lock test finds the locked control hidden without
        // setting the flag, while tests interested in other rules clear it first.
        auto* box = new wxGPanel(window.frame, 7038, title, wxS("Trim"), 6566, 2);
        box->AddLockButton(7138, true);
        locked = new wxPanel(box, wxID_ANY, wxDefaultPosition, wxSize(40, 10));
        hidden = new wxPanel(box, wxID_ANY, wxDefaultPosition, wxSize(40, 10));
        twoSided = new wxPanel(box, wxID_ANY, wxDefaultPosition, wxSize(40, 10));
        // The last two arguments choose the lists: the first of them makes the lock hide the
        // control, the second makes the hide flag do so. The third control is in neither list and
        // follows only the two-sided list it is added to below.
        box->AddControl(locked, 1, wxALL, true, false);
        box->AddControl(hidden, 2, wxALL, false, true);
        box->AddControl(twoSided, 1, wxALL, false, false);
        box->AddTwoSidedControl(twoSided);
        sizer->Add(box, 0, wxEXPAND);
        window.frame->Layout();
        return box;
    }
    // Setting a check box from code sends no event, so the box reacts only when UpdateState is
    // called afterwards.
    void Tick(wxGPanel* box, bool on) { box->GetCheckBox()->SetValue(on); }

    StubMainWindow window{wxS("boxes"), wxPoint(30, 30), wxSize(500, 600)};
    std::unique_ptr<CProstredi> controller;
    wxBoxSizer* sizer = nullptr;
    wxWindow* locked = nullptr;
    wxWindow* hidden = nullptr;
    wxWindow* twoSided = nullptr;
    std::vector<std::pair<int, bool>> switches;
};

TEST_F(GPanelTest, OffBoxShowsOnlyItsCheckBoxAndOpensWithItsItems)
{
    wxGPanel* box = TrimBox();
    box->locked = false;
    // Each flag hides its own control only: the hide flag takes away hidden, a one-sided
    // imposition takes away twoSided. In the last case the box is off, and that overrides
    // everything but the check box.
    const struct
    {
        bool on, hideFlag, oneSided;
        bool lockedShown, hiddenShown, twoSidedShown;
    } cases[] = {
        {false, false, false, false, false, false},
        {true, false, false, true, true, true},
        {true, true, false, true, false, true},
        {true, false, true, true, true, false},
        {false, true, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        Tick(box, c.on);
        box->hideFlag = c.hideFlag;
        box->UpdateState(c.oneSided);
        EXPECT_TRUE(box->GetCheckBox()->IsShown());
        EXPECT_EQ(box->GetLockButton()->IsShown(), c.on) << c.on;
        EXPECT_EQ(locked->IsShown(), c.lockedShown) << c.on << c.hideFlag << c.oneSided;
        EXPECT_EQ(hidden->IsShown(), c.hiddenShown) << c.on << c.hideFlag << c.oneSided;
        EXPECT_EQ(twoSided->IsShown(), c.twoSidedShown) << c.on << c.hideFlag << c.oneSided;
    }
}

TEST_F(GPanelTest, LockClickSendsOneSwitchAndHidesTheKindsOwnValues)
{
    wxGPanel* box = TrimBox();
    Tick(box, true);
    // Draws the lock's picture from the current flag; IDB_ZAMEKZ stands for locked and IDB_ZAMEKO
    // for unlocked.
    box->UpdateLockBitmap();
    box->UpdateState(false);
    EXPECT_FALSE(locked->IsShown());
    EXPECT_TRUE(SameGPanelPixels(box->GetLockButton()->GetBitmapLabel(), wxRBitmap(wxS("IDB_ZAMEKZ"))));

    // The box starts locked, so three clicks give unlocked, locked, unlocked. The list of events
    // is emptied before each click, which makes the count of one hold per click.
    for (bool expected : {false, true, false})
    {
        switches.clear();
        wxCommandEvent click(wxEVT_BUTTON, 7138);
        click.SetEventObject(box->GetLockButton());
        // The click flips the flag first and sends the flipped value, so the event and box->locked
        // agree.
        box->OnLockButton(click);
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches[0], std::make_pair(7138, expected));
        EXPECT_EQ(box->locked, expected);
        // The picture follows at once; the items with the next refresh.
        EXPECT_TRUE(SameGPanelPixels(box->GetLockButton()->GetBitmapLabel(),
                               wxRBitmap(expected ? wxS("IDB_ZAMEKZ") : wxS("IDB_ZAMEKO"))));
        box->UpdateState(false);
        EXPECT_EQ(locked->IsShown(), !expected);
        // The hide list's own item does not follow the lock.
        EXPECT_TRUE(hidden->IsShown());
    }
}

TEST_F(GPanelTest, UntickedSubOptionKeepsTheBoxOpenForOneRefresh)
{
    wxGPanel* box = TrimBox();
    box->locked = false;
    Tick(box, false);
    // The event stands for a sub-option inside the box being unticked while the box's own check
    // box is off.
    wxCommandEvent unticked(wxEVT_CHECKBOX, 6587);
    unticked.SetInt(0);
    box->OnSubOptionCheck(unticked);
    // The first refresh uses up the request to stay open, so the second one collapses the box as
    // its check box demands.
    box->UpdateState(false);
    EXPECT_TRUE(locked->IsShown());
    box->UpdateState(false);
    EXPECT_FALSE(locked->IsShown());

    // Ticked again: nothing is kept.
    wxCommandEvent ticked(wxEVT_CHECKBOX, 6587);
    // A value of 1 leaves no such request, so the very next refresh finds the box closed.
    ticked.SetInt(1);
    box->OnSubOptionCheck(ticked);
    box->UpdateState(false);
    EXPECT_FALSE(locked->IsShown());
}

TEST_F(GPanelTest, TitledBoxNamesItsState)
{
    wxGPanel* box = TrimBox(wxS("Trim marks"));
    // The title is kept apart from the visible label because the label changes with the state and
    // the title has to come back when the box is on and locked again.
    box->SetTitleText(wxS("Trim marks"));
    // The label is the title only while the box is on and locked. Unlocked it is a single space,
    // and once the box is off the lock no longer matters.
    const struct
    {
        bool on, locked;
        wxString label;
    } cases[] = {
        {true, true, wxS("Trim marks")},
        {true, false, wxS(" ")},
        {false, false, GetTextForKey(wxS("MARKS/NOTSHOWN"))},
        {false, true, GetTextForKey(wxS("MARKS/NOTSHOWN"))},
    };
    for (const auto& c : cases)
    {
        Tick(box, c.on);
        box->locked = c.locked;
        box->UpdateState(false);
        EXPECT_EQ(box->GetBoxLabel(), c.label) << c.on << c.locked;
    }
}

TEST_F(GPanelTest, QuickModeShowsNoLock)
{
    wxGPanel* box = TrimBox();
    // Mode 1 is the quick mode and hides the lock even when the box is on. In modes 2 and 4 the
    // lock follows the check box, so going from case one to case two must bring it back.
    const struct
    {
        int mode;
        bool on, shown;
    } cases[] = {{1, true, false}, {2, true, true}, {4, false, false}, {4, true, true}, {1, false, false}};
    for (const auto& c : cases)
    {
        Tick(box, c.on);
        box->SetMode(c.mode);
        // Read before UpdateState, so SetMode has to apply the rule by itself.
        EXPECT_EQ(box->GetLockButton()->IsShown(), c.shown) << c.mode << c.on;
        // A refresh normally shows the lock of a ticked box; in mode 1 it must not bring it back.
        box->UpdateState(false);
        if (c.mode == 1)
        {
            EXPECT_FALSE(box->GetLockButton()->IsShown());
        }
    }
}

TEST_F(GPanelTest, CornerAndCutTypeLabelsFollowTheirChoices)
{
    auto* box = new wxGPanel(window.frame, 7047, wxString(), wxS("Cut marks"), 6593, 3);
    auto* corners = new CornerControls;
    box->corners = corners;
    // wxRB_GROUP starts the group and the three buttons after it join in, so ticking one corner in
    // a case unticks the corner of the case before.
    corners->leftTop = new wxRadioButton(box, wxID_ANY, wxS("lt"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    corners->rightTop = new wxRadioButton(box, wxID_ANY, wxS("rt"));
    corners->leftBottom = new wxRadioButton(box, wxID_ANY, wxS("lb"));
    corners->rightBottom = new wxRadioButton(box, wxID_ANY, wxS("rb"));
    corners->distancePanel = new wxTextPanel(box, wxID_ANY, wxString(), 2, false, 0, false);
    // The question marks are placeholders: a label found later with real text can only have been
    // set by UpdateState.
    corners->distancePanel->AddSpinRow(6803, 7486, wxS("?"), 60, UnitMillimetre, 2, false, false);
    corners->distancePanel->AddSpinRow(6804, 7487, wxS("?"), 60, UnitMillimetre, 2, false, false);
    corners->sizePanel = new wxTextPanel(box, wxID_ANY, wxString(), 2, false, 0, false);
    corners->sizePanel->AddSpinRow(6801, 7542, wxS("?"), 60, UnitMillimetre, 2, false, false);
    corners->sizePanel->AddSpinRow(6802, 7543, wxS("?"), 60, UnitMillimetre, 2, false, false);
    const auto rowText = [](wxTextPanel* panel, int id) {
        wxWindow* label = panel->FindRowWindow(id);
        // A missing row gives an empty text, so the comparison fails with a message instead of the
        // test crashing.
        return label ? label->GetLabel() : wxString();
    };
    Krizky& marks = controller->GetCurrentMontaz()->GetKrizky();
    const auto key = [](const char* k) { return GetTextForKey(wxString::FromUTF8(k)); };
    // The corner's side picks the first distance label, its top or bottom the second, and the cut
    // type alone picks the size label. Left bottom with type 1 gives the left and bottom distances
    // and the angle size.
    const struct
    {
        wxRadioButton* ticked;
        int cutType;
        const char* first;
        const char* second;
        const char* size;
    } cases[] = {
        {corners->leftTop, 0, "MARKSDET/SHEETDISTLEFT", "MARKSDET/SHEETDISTTOP", "MARKSDET/CUTMARKWIDTH"},
        {corners->leftBottom, 1, "MARKSDET/SHEETDISTLEFT", "MARKSDET/SHEETDISTBOTTOM",
         "MARKSDET/CUTMARKANGLESIZE"},
        {corners->rightTop, 1, "MARKSDET/SHEETDISTRIGHT", "MARKSDET/SHEETDISTTOP", "MARKSDET/CUTMARKANGLESIZE"},
        {corners->rightBottom, 0, "MARKSDET/SHEETDISTRIGHT", "MARKSDET/SHEETDISTBOTTOM",
         "MARKSDET/CUTMARKWIDTH"},
    };
    for (const auto& c : cases)
    {
        c.ticked->SetValue(true);
        marks.cutmarktype = c.cutType;
        // The cut type is read from the imposition, so it is passed along here, unlike in the
        // tests that do not deal with corners.
        box->UpdateState(false, controller->GetCurrentMontaz());
        EXPECT_EQ(rowText(corners->distancePanel, 7486), key(c.first));
        EXPECT_EQ(rowText(corners->distancePanel, 7487), key(c.second));
        EXPECT_EQ(rowText(corners->sizePanel, 7542), key(c.size));
    }
    // With no corner ticked the labels stay.
    corners->rightBottom->SetValue(false);
    // The last case ticked the right bottom corner, so the label must still name the right side
    // although no corner is ticked now.
    box->UpdateState(false, controller->GetCurrentMontaz());
    EXPECT_EQ(rowText(corners->distancePanel, 7486), key("MARKSDET/SHEETDISTRIGHT"));
}

TEST_F(GPanelTest, RefreshBuildsOnceCopiesTheLockAndSetsTheHideFlags)
{
    wxGPanel* trim = TrimBox();
    auto* bleed = new wxGPanel(window.frame, 7042, wxString(), wxS("Bleed"), 6567, 2);
    Krizky& marks = controller->GetCurrentMontaz()->GetKrizky();
    // With the marks and the trim kind off, the refresh leaves the box unbuilt, so the work of
    // building waits until the kind is first used.
    marks.markson = false;
    marks.trimon = false;
    RefreshGroupBoxes(*controller);
    EXPECT_FALSE(trim->built);

    marks.markson = true;
    marks.trimon = true;
    // The box's lock mirrors trimcommon: false unlocks it, true locks it. The bleed box's hide
    // flag mirrors bleedbybleed in the same way.
    marks.trimcommon = false;
    marks.bleedbybleed = true;
    RefreshGroupBoxes(*controller);
    EXPECT_TRUE(trim->built);
    EXPECT_FALSE(trim->locked);
    EXPECT_TRUE(SameGPanelPixels(trim->GetLockButton()->GetBitmapLabel(), wxRBitmap(wxS("IDB_ZAMEKO"))));
    EXPECT_TRUE(bleed->hideFlag);

    // The box is already built by now; both values are reversed to show that a later refresh still
    // copies them, not only the one that builds.
    marks.trimcommon = true;
    marks.bleedbybleed = false;
    RefreshGroupBoxes(*controller);
    EXPECT_TRUE(trim->locked);
    EXPECT_FALSE(bleed->hideFlag);
}

} // namespace
