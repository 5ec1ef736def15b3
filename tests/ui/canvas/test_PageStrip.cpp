// The page strip palette around a stand-in thumbnail list: the trim and
// bleed panels stacked or side by side, the values the list shows and the
// edits handed back to it, the row notes, the zoom step kept in the
// placement, the strip closing with its page group, and the drop band below
// the list.

#include "../panels/DockTestHost.h"

#include "CProstredi.h"
#include "CommandSink.h"
#include "DataProstredi.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "PageDrag.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "SpinText.h"
#include "StripList.h"
#include "wxStrPanel.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxTitlePanel.h"
#include "wxWarnBitmap.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// GoogleTest takes ownership of the environment; the constant only gives the registration a place
// to run before main.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("pagestrip", true));

// The thumbnail list as the palette sees it: records what it is asked and
// answers as the test sets.
class FakeList : public wxPanel, public StripList
{
public:
    explicit FakeList(wxWindow* parent, int id) : wxPanel(parent, id) {}

    wxWindow* GetListWindow() override { return this; }
    // Each logged call becomes one line of text, so a test compares a whole sequence at once,
    // order and number of calls included.
    void SetRepeatOfSelection(int count) override { calls.push_back("repeat " + Num(count)); }
    void SetScaleOfSelection(double percent) override { calls.push_back("scale " + Num(percent)); }
    void SetBleedOfSelection(int side, double value, bool commit) override
    {
        // The word commit is added only for a final value, which lets the tests tell a preview
        // from a change that completes an undo step.
        calls.push_back("bleed " + Num(side) + " " + Num(value) + (commit ? " commit" : ""));
    }
    void SetTrimOfSelection(int side, double value, bool commit) override
    {
        calls.push_back("trim " + Num(side) + " " + Num(value) + (commit ? " commit" : ""));
    }
    bool GetCommonBleed(double& l, double& r, double& t, double& b) override
    {
        return Common(l, r, t, b);
    }
    bool GetCommonTrim(double& l, double& r, double& t, double& b) override
    {
        return Common(l, r, t, b);
    }
    void RefreshStatus(bool full) override { calls.push_back(full ? "status full" : "status"); }
    // Leaves no trace in calls, like the other empty methods below, so a test cannot tell from the
    // log whether the palette used it.
    void UpdatePanelFromSelection() override {}
    // Zoom and cell size are kept in fields and not logged, so they outlast the clearing of calls
    // in Open and can still be checked afterwards.
    void SetZoom(int step) override { zoom = step; }
    int GetZoom() const override { return zoom; }
    void SetCellSize(const wxSize& size) override { cell = size; }
    wxSize GetCellSize() const override { return cell; }
    void ShowPage(bool current) override
    {
        calls.push_back(current ? "show current" : "show selected");
    }
    // Enters the minimum width the palette gives the list: two columns of 53 pixel cells make 127
    // pixels.
    int GetColumnsPerRow() const override { return 2; }
    void SetDisplayMode(int) override {}
    wxDragResult PageDragOver(const wxPoint& point, bool) override
    {
        calls.push_back("over " + Num(point.x) + "," + Num(point.y));
        return wxDragCopy;
    }
    void DropPages(const wxPoint& point, wxStranaObject& page) override
    {
        calls.push_back("page " + Num(page.GetPage()) + " at " + Num(point.x) + "," + Num(point.y));
    }
    void DropFiles(const wxPoint& point, const wxArrayString& files) override
    {
        calls.push_back("files " + Num(int(files.size())) + " at " + Num(point.x) + "," +
                        Num(point.y));
    }
    // Reports whether a marker was up before the call and takes it down; a second call therefore
    // returns false.
    bool ClearDropMarker() override
    {
        calls.push_back("clear marker");
        const bool was = marker;
        marker = false;
        return was;
    }
    // Logs the position the event carries during the call, which the palette has shifted into the
    // list's coordinates by then.
    bool OnPaletteWheel(wxMouseEvent& event) override
    {
        calls.push_back("wheel " + Num(event.GetPosition().x) + "," + Num(event.GetPosition().y));
        return takesWheel;
    }
    void ShowContextMenu(const wxPoint& point) override
    {
        calls.push_back("menu at " + Num(point.x) + "," + Num(point.y));
    }
    wxMenu* GetContextMenu() override { return &menu; }
    void BuildContextMenu() override {}
    void DeleteContextMenu() override {}

    // Formats with a dot whatever the locale and without trailing zeros: 4 becomes "4" and 0.5
    // becomes "0.5", as the expected strings spell them.
    static std::string Num(double v) { return wxString::FromCDouble(v).ToStdString(); }

    wxMenu menu;
    bool takesWheel = false;
    bool marker = false;
    // False plays an empty selection: the common values are still filled in, but the getters
    // return false and the caller must not use them.
    bool selection = true;
    double commonTop = 4;
    int zoom = 0;
    wxSize cell;
    std::vector<std::string> calls;

private:
    // The other three sides differ from the default top value of 4, so a lock that copied the
    // wrong side would show up in the log.
    bool Common(double& l, double& r, double& t, double& b)
    {
        l = 1;
        r = 2;
        t = commonTop;
        b = 3;
        return selection;
    }
};

class PageStripTest : public ::testing::Test
{
protected:
    PageStripTest()
    {
        // Has to be in place before a strip is built, because the strip asks it for its list. The
        // lambda also notes the fake in the fixture, where the tests reach it.
        wxStrPanel::UseListMaker(
            [this](wxWindow* parent, int id, CProstredi*, int, wxStrPanel*)
            {
                list = new FakeList(parent, id);
                return static_cast<StripList*>(list);
            });
        host.reset(new dock_test::DockTestHost);
        // The ids leave a gap on purpose of the lettering checks: group 2 is expected as C, so the
        // letter follows the id and not the place among the groups.
        Groups().AddGroup(0);
        Groups().AddGroup(2);
    }
    // The palette goes before the host that is its parent, and the maker is reset because its
    // lambda holds this fixture. A test that has already disposed of its palette must set the
    // pointer to null, or it would be destroyed twice.
    ~PageStripTest() override
    {
        if (palette)
            palette->Destroy();
        host.reset();
        wxStrPanel::UseListMaker(nullptr);
        // Shared by the tests of the program, so it is put back here for the next one.
        Palettes.closing = false;
    }

    PageGroups& Groups() { return *controller.GetDocument().GetPageGroups(); }

    // Building the strip runs the list maker, so list is valid from the next line on. Restoring
    // the placement sets the zoom and makes calls on the list; the log is emptied afterwards, so a
    // test sees only what it causes itself.
    wxStrPanel* Open(int group = 2)
    {
        palette = new wxStrPanel(host.get(), 3500, "Pages", "Pages", 7, &controller, group);
        palette->RestorePlacement(true);
        list->calls.clear();
        return palette;
    }

    // Types a number into a field and leaves it, as the user would.
    static void Type(SpinText* field, const wxString& text)
    {
        // ChangeValue sends no event of its own; it is Commit that makes the field hand its number
        // on.
        field->GetTextCtrl()->ChangeValue(text);
        field->Commit();
    }

    struct HostDeleter
    {
        void operator()(dock_test::DockTestHost* h) const { delete h; }
    };
    // Filled in the constructor's body, when controller already exists, and reset in the
    // destructor's body, while controller still lives. The windows can thus use the controller for
    // their whole life.
    std::unique_ptr<dock_test::DockTestHost, HostDeleter> host;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    wxStrPanel* palette = nullptr;
    FakeList* list = nullptr;
};

TEST(PageStripNote, NumbersShortenedToFitTheRowTitle)
{
    struct Case
    {
        double value;
        int unit;
        const char* note;
    };
    // The two limits differ: with its suffix a note may have six characters, without it the number
    // must have fewer than six. "1.25 mm" has seven, so the suffix goes. For 123.456 two decimals
    // give 123.46, still six characters, so one decimal is left: 123.5. With no decimals left to
    // drop, 1234567 stays as long as it is.
    const Case cases[] = {
        {0, UnitMillimetre, "(0 mm)"},
        {2.5, UnitMillimetre, "(2.5 mm)"},    // six characters keep the suffix
        {1.25, UnitMillimetre, "(1.25)"},     // seven drop it
        {12.3456, UnitMillimetre, "(12.35)"}, // and lose decimals below six
        {123.456, UnitPoint, "(123.5)"},
        {12345.6, UnitMillimetre, "(12346)"},
        {1234567, UnitMillimetre, "(1234567)"}, // the last try stays
        {-1.5, UnitInchShort, "(-1.5\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStripNote(c.value, c.unit), wxString(c.note)) << c.value;
}

TEST(PageStripNote, SavedZoomStepsOutsideOneToSixReopenAsThree)
{
    // The two lists are read by the same index and must stay equally long. 1 and 6 are the
    // outermost steps kept, 0 and 7 the first ones replaced.
    const int saved[] = {0, 1, 3, 6, 7, -2};
    const int reopened[] = {3, 1, 3, 6, 3, 3};
    for (size_t i = 0; i < std::size(saved); ++i)
        EXPECT_EQ(StripZoomFromPlacement(saved[i]), reopened[i]) << saved[i];
}

TEST_F(PageStripTest, TrimAndBleedStackOnlyBelowTheirWidthsAndTheGap)
{
    Open();
    // The panels show in the expanded state only.
    palette->FocusRepeat();
    ASSERT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Expanded);
    // 13 is the gap between the panels. At exactly this width they still fit side by side; one
    // pixel less stacks them.
    const int sum = palette->GetTrimWidth() + palette->GetBleedWidth() + 13;
    ASSERT_GT(palette->GetTrimWidth(), 0);
    ASSERT_GT(palette->GetBleedWidth(), 0);

    // The result is not checked here, since the arrangement before this call depends on the size
    // the palette opened with. From here on it is known, so the next calls can test the returned
    // value: true only when the arrangement changed.
    palette->ArrangeTrimBleed(sum);
    EXPECT_FALSE(palette->IsStacked());
    EXPECT_FALSE(palette->ArrangeTrimBleed(sum)) << "no change, no relayout";
    const wxRect trimSide = palette->GetTrimPanel()->GetRect();
    const wxRect bleedSide = palette->GetBleedPanel()->GetRect();
    EXPECT_GE(bleedSide.x, trimSide.GetRight());
    EXPECT_EQ(bleedSide.y, trimSide.y);

    EXPECT_TRUE(palette->ArrangeTrimBleed(sum - 1));
    EXPECT_TRUE(palette->IsStacked());
    const wxRect trimStacked = palette->GetTrimPanel()->GetRect();
    const wxRect bleedStacked = palette->GetBleedPanel()->GetRect();
    EXPECT_GE(bleedStacked.y, trimStacked.GetBottom());
    EXPECT_EQ(bleedStacked.x, trimStacked.x);

    EXPECT_TRUE(palette->ArrangeTrimBleed(sum));
    EXPECT_FALSE(palette->IsStacked());
}

TEST_F(PageStripTest, RepeatAndScaleShowCountsHintsOrNothing)
{
    Open();
    SpinText* repeat = palette->GetRepeatField();
    SpinText* scale = palette->GetScaleField();

    palette->ShowRepeat(true, 3, wxString());
    EXPECT_TRUE(repeat->IsEnabled());
    EXPECT_TRUE(repeat->IsValid());
    EXPECT_EQ(repeat->GetValue(), 3);

    // -1 means there is no common count: the field stays enabled for typing but shows no number.
    palette->ShowRepeat(true, -1, wxString());
    EXPECT_FALSE(repeat->IsValid());
    EXPECT_EQ(repeat->GetText(), wxString());

    // A hint takes the place of the number, even though a usable count of 3 is passed along.
    palette->ShowRepeat(true, 3, "various");
    EXPECT_FALSE(repeat->IsValid());
    EXPECT_EQ(repeat->GetText(), "various");

    // Disabling wins over the count: the 3 is not shown, and the hint from the call before is gone
    // as well.
    palette->ShowRepeat(false, 3, wxString());
    EXPECT_FALSE(repeat->IsEnabled());
    EXPECT_FALSE(repeat->IsValid());
    EXPECT_EQ(repeat->GetText(), wxString());

    palette->ShowScale(true, 150, wxString());
    EXPECT_TRUE(scale->IsValid());
    EXPECT_EQ(scale->GetValue(), 150);
    palette->ShowScale(true, -1, wxString());
    EXPECT_FALSE(scale->IsValid());
    palette->ShowScale(false, 150, wxString());
    EXPECT_FALSE(scale->IsEnabled());
}

TEST_F(PageStripTest, MinusOneIsNoBleedButATrim)
{
    Open();
    palette->ShowBleedValue(true, 0, 2);
    EXPECT_TRUE(palette->GetBleedField(0)->IsValid());
    // For a bleed -1 marks a missing value, so the field goes blank, while the panel stays enabled
    // for a new entry.
    palette->ShowBleedValue(true, 0, -1);
    EXPECT_FALSE(palette->GetBleedField(0)->IsValid());
    EXPECT_EQ(palette->GetBleedField(0)->GetText(), wxString());
    EXPECT_TRUE(palette->GetBleedPanel()->IsEnabled());

    // A trim may be negative, so -1 is an ordinary value here. That is why mixed trims need a flag
    // of their own instead of a reserved number.
    palette->ShowTrimValue(true, 1, -1, false);
    EXPECT_TRUE(palette->GetTrimField(1)->IsValid());
    EXPECT_EQ(palette->GetTrimField(1)->GetValue(), -1);
    palette->ShowTrimValue(true, 1, 5, true);
    EXPECT_FALSE(palette->GetTrimField(1)->IsValid()) << "mixed trims show nothing";

    // Hiding one side's value disables the whole bleed panel, not just the field of side 3.
    palette->ShowBleedValue(false, 3, 4);
    EXPECT_FALSE(palette->GetBleedField(3)->IsValid());
    EXPECT_FALSE(palette->GetBleedPanel()->IsEnabled());
}

TEST_F(PageStripTest, NotesShowTheValueMixedOrNothingAndClearGoesBack)
{
    Open();
    struct Case
    {
        bool show;
        double value;
        bool mixed;
        bool valid;
        const char* note;
    };
    // The note appears only if both show and valid are set; then mixed puts dots in place of the
    // value. In the last row mixed and valid are set, yet show being false leaves the note empty.
    const Case cases[] = {
        {true, 3, false, true, "(3 mm)"},
        {true, 3, true, true, "(...)"},
        {true, 3, false, false, ""},
        {false, 3, true, true, ""},
    };
    for (const Case& c : cases)
    {
        palette->ShowBleedNote(c.show, 2, c.value, c.mixed, c.valid);
        palette->ShowTrimNote(c.show, 3, c.value, c.mixed, c.valid);
        EXPECT_EQ(palette->GetBleedNote(2), wxString(c.note));
        EXPECT_EQ(palette->GetTrimNote(3), wxString(c.note));
    }

    // Fills all four sides first, so that clearing has a value and a note to remove on each of
    // them.
    for (int side = 0; side < 4; ++side)
    {
        palette->ShowBleedValue(true, side, 1);
        palette->ShowBleedNote(true, side, 1, false, true);
    }
    palette->ClearBleed();
    for (int side = 0; side < 4; ++side)
    {
        EXPECT_FALSE(palette->GetBleedField(side)->IsValid()) << side;
        EXPECT_EQ(palette->GetBleedNote(side), wxString()) << side;
    }
    EXPECT_FALSE(palette->GetBleedPanel()->IsEnabled());
    EXPECT_TRUE(palette->GetTrimPanel()->IsEnabled()) << "the trim panel is left alone";
}

TEST_F(PageStripTest, EditedValuesGoToTheSelectedPagesByTheirSide)
{
    Open();
    // Typed into the fields and left, in the order top, right, bottom, left.
    for (int side = 0; side < 4; ++side)
    {
        // Bleeds get 1 to 4 and trims 5 to 8 by side. No value occurs twice, so a swapped side or
        // a swapped panel cannot pass unnoticed.
        Type(palette->GetBleedField(side), wxString::Format("%d", side + 1));
        Type(palette->GetTrimField(side), wxString::Format("%d", 5 + side));
    }
    const std::vector<std::string> expected{
        "bleed 0 1 commit", "trim 0 5 commit", "bleed 1 2 commit", "trim 1 6 commit",
        "bleed 2 3 commit", "trim 2 7 commit", "bleed 3 4 commit", "trim 3 8 commit"};
    EXPECT_EQ(list->calls, expected);

    list->calls.clear();
    // The scale is one number for the whole page, so its call carries neither a side nor a commit
    // flag.
    Type(palette->GetScaleField(), "80");
    EXPECT_EQ(list->calls, std::vector<std::string>{"scale 80"});
}

TEST_F(PageStripTest, ARepeatCountIsTruncatedAndRemembered)
{
    Open();
    SpinText* repeat = palette->GetRepeatField();
    // The field must hold a valid number as well as the event: the handler applies nothing when
    // the field has none, as the end of the test shows.
    repeat->SetValue(2.9, true);
    wxCommandEvent entered(wxEVT_SPINTEXT_CHANGED, StripId::Repeat);
    DataFloat data(2.9);
    entered.SetClientObject(&data);
    palette->GetEventHandler()->ProcessEvent(entered);
    // The event is used again below, so its pointer to the local data is taken off first.
    entered.SetClientObject(nullptr);
    // 2.9 gives 2, cut off and not rounded to 3. The same whole number goes into the recent
    // values.
    EXPECT_EQ(list->calls, std::vector<std::string>{"repeat 2"});
    std::vector<int> recent;
    controller.GetRecentPageValues(recent);
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), 2);

    // A field without a number applies nothing.
    list->calls.clear();
    repeat->SetValue(0, false);
    palette->OnRepeat(entered);
    EXPECT_TRUE(list->calls.empty());
}

TEST_F(PageStripTest, ClosingALockCopiesTheTopValueInOneUndoStep)
{
    Open();
    wxCommandEvent press(wxEVT_BUTTON, StripId::BleedLock);
    list->commonTop = 4;
    palette->GetBleedPanel()->OnLockButton(press);
    ASSERT_TRUE(palette->GetBleedPanel()->IsLocked());
    // The top value 4 goes to left, right and bottom, sides 3, 1 and 2. The top has it already and
    // gets no call. Only the last call commits, so the three changes make up one undo step.
    EXPECT_EQ(list->calls,
              (std::vector<std::string>{"bleed 3 4", "bleed 1 4", "bleed 2 4 commit"}));

    // Opening the lock changes nothing.
    list->calls.clear();
    palette->GetBleedPanel()->OnLockButton(press);
    EXPECT_TRUE(list->calls.empty());

    // Nothing selected: the lock closes and no page changes.
    list->selection = false;
    // The handler is called directly, so the same press serves the trim panel although it carries
    // the bleed lock's id.
    palette->GetTrimPanel()->OnLockButton(press);
    EXPECT_TRUE(palette->GetTrimPanel()->IsLocked());
    EXPECT_TRUE(list->calls.empty());

    // The trim lock was closed above without a selection. It takes one press to open it and a
    // second to close it, and only that second one copies the value.
    list->selection = true;
    list->commonTop = 0.5;
    palette->GetTrimPanel()->OnLockButton(press); // open
    palette->GetTrimPanel()->OnLockButton(press); // closed again
    EXPECT_EQ(list->calls,
              (std::vector<std::string>{"trim 3 0.5", "trim 1 0.5", "trim 2 0.5 commit"}));
}

TEST_F(PageStripTest, TheZoomStepIsKeptInThePlacementAndReopened)
{
    Open();
    EXPECT_EQ(list->zoom, 3) << "no placement yet";
    list->zoom = 5;
    // Destroying puts the strip on the pending list; the idle pass below deletes it, so the old
    // strip is gone before a new one opens under the same name.
    palette->Destroy();
    palette = nullptr;
    wxTheApp->ProcessIdle();

    Open();
    EXPECT_EQ(list->zoom, 5);

    for (int saved : {0, 7})
    {
        // Two page groups: the placement name carries the group's letter.
        ASSERT_EQ(palette->GetPanelName(), "PagesC");
        // Stores a zoom step outside 1 to 6 directly, as an opened strip would find it, and has
        // the strip read its placement again.
        controller.panelplacements.SetPanelPlacement("PagesC", wxRect(100, 100, 200, 300), 3, 0,
                                                     saved, false, 0, -1, wxSize(0, 0));
        palette->RestorePlacement(true);
        EXPECT_EQ(list->zoom, 3) << saved;
    }
}

TEST_F(PageStripTest, TheStripClosesItselfWhenItsGroupIsGone)
{
    Open(2);
    // The strip looks for its group on the user interface update passes. As long as the group
    // exists, such a pass must leave it open.
    wxUpdateUIEvent pass(palette->GetId());
    palette->GetEventHandler()->ProcessEvent(pass);
    EXPECT_FALSE(wxPendingDelete.Member(palette));

    ASSERT_TRUE(Groups().RemoveGroup(2, false));
    palette->GetEventHandler()->ProcessEvent(pass);
    EXPECT_TRUE(wxPendingDelete.Member(palette));
    // The strip is already waiting for deletion, so the fixture must not destroy it once more.
    palette = nullptr;
}

TEST_F(PageStripTest, TheBandBelowTheListHandsDragsAndDropsToTheList)
{
    Open();
    palette->GetTPanel()->Layout();
    // Drop points are the palette's; the list stands in the content panel.
    wxRect area = list->GetRect();
    // GetRect is relative to the content panel; adding that panel's position turns it into palette
    // coordinates, in which the drag methods take their points.
    area.Offset(palette->GetTPanel()->GetPosition());
    // With the panel at the palette's origin, a conversion that was left out would go unnoticed,
    // so the test insists on an offset.
    ASSERT_NE(palette->GetTPanel()->GetPosition(), wxPoint(0, 0));
    // GetBottom is the last row inside the list, so the band starts one row above it. For a list
    // from y 20 with height 100 the bottom is 119 and the band runs from 118 to 128; 117 and 129
    // are outside.
    const int top = area.GetBottom() - 1;
    const int band = 10; // unscaled at 96 dpi

    struct Case
    {
        wxPoint point;
        bool inBand;
    };
    // Both ends of the band belong to it, across as well as down: the first and last column and
    // row are accepted, one pixel further is not.
    const Case cases[] = {
        {{area.x, top}, true},          {{area.GetRight(), top + band}, true},
        {{area.x + 5, top - 1}, false}, {{area.x + 5, top + band + 1}, false},
        {{area.x - 1, top + 2}, false}, {{area.GetRight() + 1, top + 2}, false},
    };
    for (const Case& c : cases)
    {
        list->calls.clear();
        // The list is to receive points measured from its own corner, so those in the band lie at
        // or just past its lower edge.
        const wxPoint inList = c.point - area.GetPosition();
        const wxDragResult result = palette->DragOverBelowList(c.point.x, c.point.y, wxDragCopy);
        if (c.inBand)
        {
            EXPECT_EQ(result, wxDragCopy);
            EXPECT_EQ(list->calls, std::vector<std::string>{"over " + FakeList::Num(inList.x) +
                                                            "," + FakeList::Num(inList.y)});
        }
        else
        {
            EXPECT_EQ(result, wxDragNone);
            // Outside the band the drag is refused, and a marker left from an earlier move is
            // taken down.
            EXPECT_EQ(list->calls, std::vector<std::string>{"clear marker"});
        }

        // Drops are tested apart from the drag, with a fresh log. Outside the band they vanish
        // without a call, not even one to clear the marker.
        list->calls.clear();
        wxStranaObject page(palette);
        const auto record = wxStranaObject::MakeRecord(6, 2, false);
        page.SetData(record.size(), record.data());
        palette->DropPagesBelowList(c.point.x, c.point.y, page);
        wxArrayString files;
        files.Add("/jobs/a.pdf");
        palette->DropFilesBelowList(c.point.x, c.point.y, files);
        if (c.inBand)
        {
            const std::string at = FakeList::Num(inList.x) + "," + FakeList::Num(inList.y);
            EXPECT_EQ(list->calls,
                      (std::vector<std::string>{"page 6 at " + at, "files 1 at " + at}));
        }
        else
            EXPECT_TRUE(list->calls.empty());
    }
}

TEST_F(PageStripTest, ShowPageRestoresAMinimisedStripFirst)
{
    Open();
    // A minimised strip would show nothing of the page, so ShowPage has to bring it back before it
    // passes the request to the list.
    palette->GetTPanel()->Minimise(true);
    ASSERT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Minimised);
    palette->ShowPage(false);
    EXPECT_NE(palette->GetTPanel()->GetSizeState(), SizeState::Minimised);
    EXPECT_EQ(list->calls, std::vector<std::string>{"show selected"});
}

TEST_F(PageStripTest, TheStripReopensForItsGroupAndNamesItselfAPageStrip)
{
    Open(2);
    int value = -1;
    EXPECT_TRUE(palette->GetReopenValue(value));
    // The value is the group id, which is what a reopened strip needs to find its pages again.
    EXPECT_EQ(value, 2);
    EXPECT_EQ(palette->GetShownGroupId(), 2);
    EXPECT_TRUE(palette->IsKindOf(wxCLASSINFO(wxStrPanel)));
    // The list's id is the strip's own plus 4333, here 7833, so strips with different ids have
    // lists with different ids.
    EXPECT_EQ(list->GetId(), 3500 + 4333);
    // A drop target refuses drags over a window that is no PageDropWindow, so the strip has to be
    // one to take pages at all.
    EXPECT_NE(dynamic_cast<PageDropWindow*>(palette), nullptr);
}

TEST_F(PageStripTest, TheStatusIconStandsBeforeTheGripAndOpensTheListsMenu)
{
    Open();
    wxWarnBitmap* icon = palette->GetDragIcon();
    ASSERT_NE(icon, nullptr);
    wxSizer* bar = palette->bottomBar->GetSizer();
    const size_t count = bar->GetItemCount();
    ASSERT_GE(count, 2u);
    // Counted from the end, so further items before the icon do not matter; the icon and the grip
    // must be the last two.
    EXPECT_EQ(bar->GetItem(count - 2)->GetWindow(), icon);
    EXPECT_EQ(bar->GetItem(count - 1)->GetWindow(), palette->gripPanel);
    EXPECT_EQ(icon->GetBitmap().GetSize(), wxSize(12, 12));

    // A right press on the icon: the menu opens at the press in palette
    // coordinates.
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetEventObject(icon);
    press.SetPosition(wxPoint(3, 4));
    icon->GetEventHandler()->ProcessEvent(press);
    // The press is measured from the icon's corner. Adding the icon's place in the bar and the
    // bar's place in the palette gives palette coordinates.
    const wxPoint expected =
        wxPoint(3, 4) + icon->GetPosition() + palette->bottomBar->GetPosition();
    EXPECT_EQ(list->calls, std::vector<std::string>{"menu at " + FakeList::Num(expected.x) + "," +
                                                    FakeList::Num(expected.y)});
}

TEST_F(PageStripTest, AMenuItemsHelpIsKeptWhileTheMenuIsUp)
{
    Open();
    // The submenu belongs to the list's menu once appended and is deleted with it.
    wxMenu* sub = new wxMenu;
    sub->Append(5678, "Other...", "Another repeat count");
    list->menu.Append(5640, "Repeat", "Repeat the pages");
    list->menu.AppendSubMenu(sub, "More");

    // The id belongs to an entry one level down, so the lookup has to go through submenus as well
    // as the list's menu itself.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, 5678);
    palette->GetEventHandler()->ProcessEvent(highlight);
    EXPECT_EQ(palette->GetKeptHelp(), "Another repeat count") << "found in the submenu";
    palette->SetPopupShown(true);
    // The text passed is empty, yet with a popup up the status bar shows the help kept from the
    // highlight.
    palette->DoGiveHelp(wxString(), true);
    EXPECT_EQ(palette->bottomBar->GetStatusText(0), "Another repeat count");
    list->calls.clear();
    palette->DoGiveHelp(wxString(), false);
    EXPECT_EQ(list->calls, std::vector<std::string>{"status"}) << "the status line comes back";

    // No menu has an entry with this id. The kept help is emptied, so the text of the entry before
    // does not linger.
    wxMenuEvent other(wxEVT_MENU_HIGHLIGHT, 9999);
    palette->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(palette->GetKeptHelp(), wxString());
}

TEST_F(PageStripTest, DropMarksGoFromStripsThePointerHasLeft)
{
    Open();
    // Where the pointer stands is judged in screen coordinates, so the windows have to be shown
    // and placed before any rectangle is read.
    host->ShowAndPlace();
    palette->Show();
    wxTheApp->ProcessIdle();
    const wxRect listOnScreen = list->GetScreenRect();
    ASSERT_FALSE(listOnScreen.IsEmpty());
    ASSERT_FALSE(GetDockList(DockState::Floating).empty());

    list->marker = true;
    dock_test::DockTestHost::SetPointer(listOnScreen.GetPosition() + wxPoint(2, 2), true);
    ClearPageStripDropMarks(&controller);
    EXPECT_TRUE(list->marker) << "the pointer is over the list";

    // Three rows below the list's last row, well within the ten rows of the band, which counts as
    // part of the drop area.
    dock_test::DockTestHost::SetPointer(listOnScreen.GetBottomLeft() + wxPoint(2, 3), true);
    ClearPageStripDropMarks(&controller);
    EXPECT_TRUE(list->marker) << "the pointer is in the band below it";

    // 200 pixels to the right of the list is outside both list and band, so the mark goes.
    dock_test::DockTestHost::SetPointer(listOnScreen.GetTopRight() + wxPoint(200, 0), true);
    ClearPageStripDropMarks(&controller);
    EXPECT_FALSE(list->marker);
}

TEST_F(PageStripTest, TheTitleNamesTheGroupsFileAndAutomaticRotation)
{
    Open(2);
    ASSERT_NE(palette->GetTPanel()->GetTitlePanel(), nullptr);
    // The title is brought up to date on an update pass, so each check sends one first.
    wxUpdateUIEvent pass(palette->GetId());
    palette->GetEventHandler()->ProcessEvent(pass);
    // Two groups: the third letter for group 2.
    EXPECT_EQ(palette->GetTPanel()->GetTitlePanel()->title, "Pages C");

    // FindGroup gives access to the group itself, so the change reaches the strip with the next
    // pass; no other call announces it.
    Groups().FindGroup(2).autoOrientMode = 3;
    palette->GetEventHandler()->ProcessEvent(pass);
    EXPECT_EQ(palette->GetTPanel()->GetTitlePanel()->title, "Pages C Automatic rotation");
}

TEST_F(PageStripTest, ContentUpdatesWaitForTheMainWindow)
{
    Open();
    struct Case
    {
        bool ready;
        bool full;
        std::vector<std::string> calls;
    };
    // While the main window is not ready even a full update does nothing. Once it is, the full
    // flag reaches the list unchanged.
    const Case cases[] = {
        {false, true, {}},
        {true, false, {"status"}},
        {true, true, {"status full"}},
    };
    for (const Case& c : cases)
    {
        list->calls.clear();
        mainWindowReady = c.ready;
        palette->UpdateContent(c.full, false);
        EXPECT_EQ(list->calls, c.calls) << c.ready << c.full;
    }
    // Shared with the other tests, which count on a ready main window, so it is set back after the
    // last case.
    mainWindowReady = true;
}

TEST_F(PageStripTest, ResizingAcrossTheThresholdRearrangesThePanels)
{
    Open();
    const int sum = palette->GetTrimWidth() + palette->GetBleedWidth() + 13;
    // What the frame and title add around the client area. With it a test can ask for an exact
    // client width, on which the threshold depends.
    const wxSize decoration = palette->GetSize() - palette->GetPaletteClientSize();
    auto resizeTo = [&](int clientWidth)
    {
        palette->SetSize(wxSize(clientWidth + decoration.x, palette->GetSize().y));
        // Sent by hand, so the panels are rearranged before the next check without waiting for the
        // toolkit's own event.
        wxSizeEvent sized(palette->GetSize(), palette->GetId());
        palette->GetEventHandler()->ProcessEvent(sized);
        return palette->GetPaletteClientSize().x;
    };
    // The returned width is asserted first: if a minimum size held the palette wider, the check
    // for stacking would say nothing about the threshold.
    ASSERT_EQ(resizeTo(sum + 40), sum + 40);
    EXPECT_FALSE(palette->IsStacked());
    ASSERT_EQ(resizeTo(sum - 1), sum - 1);
    EXPECT_TRUE(palette->IsStacked());
    ASSERT_EQ(resizeTo(sum), sum);
    EXPECT_FALSE(palette->IsStacked());
}

// Keeps the windows whose queued previews were dropped.
class CancelRecorder : public CommandSink
{
public:
    // The command comes in by value, so it is deleted as the call returns; previews queued during
    // the test are dropped unrun.
    void QueueCommand(int32_t, int32_t, std::unique_ptr<CommandData>, bool, bool,
                      const wxString&) override
    {
    }
    void CancelPreviewRequestsOf(int32_t windowId) override { cancelled.push_back(windowId); }
    std::vector<int32_t> cancelled;
};

TEST_F(PageStripTest, RestoringThePlacementDropsTheListsQueuedPreviews)
{
    CancelRecorder sink;
    // Installed before Open, because the cancelling happens while the strip opens, and the former
    // sink is put back right after. The recorder is a local, and the fixture destroys the palette
    // only after it is gone.
    CommandSink* before = SetCommandQueue(&sink);
    Open();
    SetCommandQueue(before);
    // The previews are dropped under the list's id, 7833, not under the strip's 3500.
    EXPECT_EQ(sink.cancelled, std::vector<int32_t>{3500 + 4333});
    // The cell of zoom step 3 at 96 dpi, and the list two cells wide.
    EXPECT_EQ(list->cell, wxSize(53, 60));
    // A margin of 7, then two cells of 53 with 7 after each: 7 + 2 * 60 = 127.
    EXPECT_EQ(list->GetMinSize().x, 7 + 2 * (53 + 7));
}

TEST_F(PageStripTest, TheMainWindowHearsOfActivationAndClosing)
{
    std::vector<std::string> heard;
    wxStrPanel::UseNotifier(
        [&heard](wxStrPanel& strip, bool activated) {
            heard.push_back((activated ? "active " : "closed ") +
                            std::to_string(strip.GetGroupKey()));
        });
    Open(2);
    // Another group is made current first, so that the change to group 2 can only come from the
    // activation.
    Groups().SetCurrentGroupId(0);
    wxActivateEvent activate(wxEVT_ACTIVATE, true, palette->GetId());
    palette->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(Groups().GetCurrentGroupId(), 2);

    mainWindowReady = false;
    // With the main window not ready this activation is not reported, so the list below has a
    // single "active 2".
    palette->GetEventHandler()->ProcessEvent(activate);
    mainWindowReady = true;

    // Deleted at once, not queued, so that the closing is reported while the notifier is still
    // set. The notifier holds a reference to a local and must be removed before the test ends.
    delete palette;
    palette = nullptr;
    wxStrPanel::UseNotifier(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"active 2", "closed 2"}));
}

TEST_F(PageStripTest, TheWheelReachesTheListInItsOwnCoordinates)
{
    Open();
    host->ShowAndPlace();
    palette->Show();
    wxTheApp->ProcessIdle();
    const wxPoint inPalette(30, 40);
    // The list stands in the content panel, which stands inside the frame.
    const wxPoint inList = inPalette - list->GetPosition() - palette->GetTPanel()->GetPosition();
    for (bool taken : {false, true})
    {
        list->calls.clear();
        list->takesWheel = taken;
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(inPalette);
        palette->OnMouseWheel(wheel);
        EXPECT_EQ(list->calls, std::vector<std::string>{"wheel " + FakeList::Num(inList.x) + "," +
                                                        FakeList::Num(inList.y)});
        EXPECT_EQ(wheel.GetPosition(), inPalette) << "the position is given back";
        // A wheel turn the list does not take is skipped, so other handlers still get it; one it
        // takes ends here.
        EXPECT_EQ(wheel.GetSkipped(), !taken);
    }
}

TEST_F(PageStripTest, TrimAndBleedFieldsTakeOnlyLengthUnits)
{
    Open();
    struct Case
    {
        int unit;
        int expectedUnit;
        int decimals;
    };
    // The order matters: the factor comes straight after centimetres, and the fields must keep
    // that unit and its four decimals. Points use three decimals, centimetres and inches four.
    const Case cases[] = {
        {UnitCentimetre, UnitCentimetre, 4},
        {UnitFactor, UnitCentimetre, 4}, // not a length: kept
        {UnitPoint, UnitPoint, 3},
        {UnitInchShort, UnitInchShort, 4},
    };
    for (const Case& c : cases)
    {
        palette->SetUnit(c.unit);
        for (int side = 0; side < 4; ++side)
        {
            // Both fields of each side are checked, since one SetUnit call has to reach all eight.
            for (SpinText* field : {palette->GetTrimField(side), palette->GetBleedField(side)})
            {
                EXPECT_EQ(field->GetUnit(), c.expectedUnit) << c.unit << " side " << side;
                EXPECT_EQ(field->GetDecimals(), c.decimals) << c.unit << " side " << side;
            }
        }
    }
}

} // namespace
