#include "DataProstredi.h"
#include "DocumentController.h"
#include "Guidelines.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// No window exists at this address. The tests only compare the pointer, so code run with it must
// not dereference it.
wxWindow* const FakeWindow = reinterpret_cast<wxWindow*>(0x10);

// Records every call the document makes.
class RecordingController : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override { return window; }
    int PushUndo(const wxString& actionText, bool saved) override
    {
        // The suffix appears only for saved == true, so an expected "undo:Rotate" also proves that
        // saved arrived as false.
        calls.push_back("undo:" + actionText + (saved ? ":saved" : ""));
        return 0;
    }
    void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                      bool busyCursor) override
    {
        // The digits follow the parameter order: refresh:10001 means recompute and busyCursor on,
        // the three flags between them off.
        calls.push_back(wxString::Format("refresh:%d%d%d%d%d", recompute, pageStrips, allPalettes,
                                         toolbars, busyCursor));
    }
    void NotifyDataChanged(bool clearSearch) override
    {
        calls.push_back(wxString::Format("changed:%d", clearSearch));
    }
    void UpdateToolbars(int flags) override
    {
        calls.push_back(wxString::Format("toolbars:%d", flags));
    }
    // Echoes the command number, so a recorded "undo:text6553" shows which command's text was
    // looked up.
    wxString GetUndoText(int command) const override { return wxString::Format("text%d", command); }
    void GetDocumentTitle(wxString& out, bool, int variant, bool) const override
    {
        out = wxString::Format("Job%d", variant);
    }
    void GetPathOfKind(wxString& out, int kind) const override
    {
        // Any other kind gives "?", so a document asking for the wrong folder fails the comparison
        // with "/jobs".
        out = kind == PathOfJobFolder ? wxS("/jobs") : wxS("?");
    }
    void CancelPendingMarkEdit() override { calls.push_back("cancel-edit"); }

    // Tests set this to null in mid-test to imitate a job without a main window; the document sees
    // it at once because it holds a pointer to this controller.
    wxWindow* window = FakeWindow;
    // Getters leave no entry here, so an empty list rules out notifications but not lookups.
    std::vector<wxString> calls;
};

// A document whose job-level steps are recorded: which imposition ids had
// automatic layout switched off and what each answers.
class HookedDocument : public DataProstredi
{
public:
    using DataProstredi::DataProstredi;

    std::vector<int> disabled;
    // Indexed by imposition id, with 0 meaning that the switch changed nothing. Because at()
    // checks the range, an id outside 0 to 9 throws instead of reading past the end.
    std::vector<int> changeBitsOf = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int tagged = 0;
    // Pairs of new mode, then old mode, in call order.
    std::vector<std::pair<int, int>> modeChanges;

protected:
    void OnModeChanged(int newMode, int oldMode, bool) override
    {
        modeChanges.emplace_back(newMode, oldMode);
    }
    void TagPagesForAutoFill() override { ++tagged; }
    int DisableAutoLayoutOf(int impositionId) override
    {
        disabled.push_back(impositionId);
        return changeBitsOf.at(static_cast<std::size_t>(impositionId));
    }
};

TEST(DataProstredi, AttachedRecordCallsItsControllerAndDetachedNever)
{
    RecordingController controller;
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr, &controller);

    // One sequence serves both the attached and the detached run, so the two results differ only
    // through the flag. The title is returned because its getter records nothing.
    const auto exercise = [](DataProstredi& d)
    {
        d.PushUndo(wxS("Rotate"));
        d.RefreshViews(true, false);
        d.UpdateToolbars();
        d.CancelPendingMarkEdit();
        return d.GetDocumentTitle(3);
    };

    EXPECT_EQ(exercise(document), "Job3");
    EXPECT_EQ(controller.calls,
              (std::vector<wxString>{"undo:Rotate", "refresh:10001", "toolbars:0", "cancel-edit"}));
    EXPECT_EQ(document.GetDocumentFolder(), "/jobs");

    controller.calls.clear();
    document.detached = true;
    document.keepwindow = true; // keeps the window, not the calls
    EXPECT_EQ(exercise(document), "");
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(document.GetMainWindow(), FakeWindow);

    // Without a main window the pending edit has nothing to stop.
    document.detached = false;
    controller.window = nullptr;
    document.CancelPendingMarkEdit();
    EXPECT_TRUE(controller.calls.empty());
}

TEST(DataProstredi, RequestorIsTheUserWithAWindowElseTheCallingThread)
{
    RecordingController controller;
    const DataProstredi document(UnitMillimetre, UnitPoint, nullptr, &controller);
    EXPECT_EQ(document.GetRequestorId(), 0);

    controller.window = nullptr; // a hot-folder job
    // Without a window the id comes from the calling thread, so it must be nonzero to stay
    // distinct from the user's 0.
    const int32_t here = document.GetRequestorId();
    int32_t there = 0;
    // Joining at once guarantees that the write to there is finished before it is read below.
    std::thread([&] { there = document.GetRequestorId(); }).join();
    EXPECT_NE(here, 0);
    EXPECT_NE(there, 0);
    EXPECT_NE(here, there);
    EXPECT_EQ(document.GetRequestorId(), here);

    const DataProstredi batch(UnitMillimetre, UnitPoint, nullptr);
    // Having no controller at all counts as the user, unlike a controller whose window is null.
    EXPECT_EQ(batch.GetRequestorId(), 0);
}

TEST(DataProstredi, SlowLayoutMarksKeepEachIdOnceAndRestartAfterTheSwitch)
{
    RecordingController controller;
    HookedDocument document(UnitMillimetre, UnitPoint, nullptr, &controller);

    document.MarkKeyChanged(3, true);
    document.MarkKeyChanged(5, true);
    // Repeating 3 neither adds a second entry nor moves it behind 5.
    document.MarkKeyChanged(3, true);
    EXPECT_EQ(document.GetMarkedIds(), (std::vector<int>{3, 5}));
    EXPECT_TRUE(document.IsMarking());

    document.DisableAutoLayoutForMarked(false);
    EXPECT_FALSE(document.IsMarking());
    EXPECT_EQ(document.GetMarkedIds(), (std::vector<int>{3, 5})); // kept until the next report
    // The first report after the switch starts a new list: the result is {7}, not {3, 5, 7}.
    document.MarkKeyChanged(7, true);
    EXPECT_EQ(document.GetMarkedIds(), (std::vector<int>{7}));

    // A false report for the only marked id empties the list and ends the marking too.
    document.MarkKeyChanged(7, false);
    EXPECT_TRUE(document.GetMarkedIds().empty());
    EXPECT_FALSE(document.IsMarking());

    // Nobody to ask in a job without a main window.
    controller.window = nullptr;
    document.MarkKeyChanged(2, true);
    EXPECT_TRUE(document.GetMarkedIds().empty());
    HookedDocument noController(UnitMillimetre, UnitPoint, nullptr);
    noController.MarkKeyChanged(2, true);
    EXPECT_TRUE(noController.GetMarkedIds().empty());
}

TEST(DataProstredi, SwitchingSlowLayoutsOffRefreshesAndStoresOneStepOnlyOnChange)
{
    struct Case
    {
        std::vector<int> marked;
        bool pushUndo;
        bool detached;
        std::vector<wxString> calls;
    };
    // In the second case only id 4 reports a change, yet all three ids are switched off, followed
    // by a single refresh and then a single undo step. The third drops the undo step because
    // pushUndo is false. In the last both ids change, but the detached document tells the
    // controller nothing.
    const Case cases[] = {
        // Impositions 1 and 2 change nothing.
        {{1, 2}, true, false, {}},
        {{1, 4, 2}, true, false, {"refresh:10001", "undo:text6553"}},
        {{4}, false, false, {"refresh:10001"}},
        {{4, 5}, true, true, {}},
    };
    for (const Case& c : cases)
    {
        RecordingController controller;
        HookedDocument document(UnitMillimetre, UnitPoint, nullptr, &controller);
        document.changeBitsOf[4] = 0x10;
        document.changeBitsOf[5] = 0x01;
        for (const int id : c.marked)
            document.MarkKeyChanged(id, true);
        // Detaching comes after the marking, so that the last case has ids to switch off.
        document.detached = c.detached;

        document.DisableAutoLayoutForMarked(c.pushUndo);
        // Every marked id is asked once and in marking order, whether or not it changes anything.
        EXPECT_EQ(document.disabled, c.marked) << c.marked.size();
        EXPECT_EQ(controller.calls, c.calls) << c.marked.size();
    }
}

TEST(DataProstredi, AutoFillNotifiesAndTagsOnlyWhenOn)
{
    RecordingController controller;
    HookedDocument document(UnitMillimetre, UnitPoint, nullptr, &controller);
    document.ApplyAutoFill();
    EXPECT_EQ(document.tagged, 0);
    EXPECT_TRUE(controller.calls.empty());

    document.autofill = true;
    document.ApplyAutoFill();
    EXPECT_EQ(document.tagged, 1);
    EXPECT_EQ(controller.calls, (std::vector<wxString>{"changed:1"}));

    // A worker's copy still tags its own pages.
    document.detached = true;
    document.ApplyAutoFill();
    EXPECT_EQ(document.tagged, 2);
    // Still the one entry from the attached run: the detached call tagged pages without notifying.
    EXPECT_EQ(controller.calls.size(), 1u);
}

TEST(DataProstredi, SetModeStoresTheModeAndPassesTheOldOne)
{
    HookedDocument document(UnitMillimetre, UnitPoint, nullptr);
    document.SetMode(DataProstredi::ModeExpert, false);
    document.SetMode(DataProstredi::ModeStandard, true);
    EXPECT_EQ(document.GetMode(), DataProstredi::ModeStandard);
    // A new document starts in mode 1, so the first pair is {4, 1}. The second, {2, 4}, shows that
    // the old mode is taken before the new one is stored.
    EXPECT_EQ(document.modeChanges, (std::vector<std::pair<int, int>>{{4, 1}, {2, 4}}));
}

TEST(DataProstredi, CloneCopiesTheSettingsButNotTheMarksOrTheWindowFlag)
{
    RecordingController controller;
    CProstredi* const owner = reinterpret_cast<CProstredi*>(0x20);
    DataProstredi document(UnitInch, UnitPoint, owner, &controller);
    document.autofill = true;
    document.mode = DataProstredi::ModeExpert;
    document.SetDefaultBleed(0.125);
    // Set to true so that a clone copying this flag would be noticed below.
    document.keepwindow = true;
    document.MarkKeyChanged(4, true);
    document.detached = true;

    const std::unique_ptr<DataProstredi> clone = document.Clone();
    EXPECT_EQ(clone->GetController(), owner);
    // The clone refers to the same controller as its source, so that controller has to outlive
    // both.
    EXPECT_EQ(clone->GetControllerServices(), &controller);
    EXPECT_EQ(clone->GetLengthUnit(), UnitInch);
    EXPECT_EQ(clone->GetWidthUnit(), UnitPoint);
    EXPECT_TRUE(clone->IsAutoFill());
    EXPECT_TRUE(clone->detached);
    EXPECT_EQ(clone->GetMode(), DataProstredi::ModeExpert);
    EXPECT_DOUBLE_EQ(clone->GetDefaultBleed(), 0.125);
    EXPECT_FALSE(clone->keepwindow);
    EXPECT_TRUE(clone->GetMarkedIds().empty());
    EXPECT_FALSE(clone->IsMarking());
    EXPECT_EQ(clone->GetMainWindow(), nullptr); // detached, without keepwindow

    // Changing the clone must leave the source at 0.125, as the two share no settings.
    clone->SetDefaultBleed(1);
    EXPECT_DOUBLE_EQ(document.GetDefaultBleed(), 0.125);
}

TEST(DataProstredi, DefaultBleedIsFiveMillimetresInTheUnit)
{
    struct Case
    {
        int unit;
        double bleed;
    };
    // The length is 5 mm converted to the unit: 5 / 10 = 0.5 cm, 5 / 25.4 = 0.19685 inch, and
    // about 14.17 points of 0.35278 mm. UnitNone and UnitFactor have no length to convert to and
    // keep the plain 5.
    const Case cases[] = {
        {UnitNone, 5},
        {UnitMillimetre, 5},
        {UnitCentimetre, 0.5},
        {UnitInchShort, 0.1968503937007874},
        {UnitInch, 0.1968503937007874},
        {UnitPoint, 5 / 0.3527777777777778},
        {UnitFactor, 5},
    };
    for (const Case& c : cases)
    {
        const DataProstredi document(c.unit, UnitPoint, nullptr);
        EXPECT_DOUBLE_EQ(document.defaultbleed, c.bleed) << c.unit;
        EXPECT_EQ(document.GetLengthUnit(), c.unit);
        EXPECT_EQ(document.GetWidthUnit(), UnitPoint);
        EXPECT_EQ(document.GetMode(), 1);
        EXPECT_FALSE(document.IsAutoFill());
    }
}

TEST(DataProstredi, MainWindowOnlyThroughAnAttachedController)
{
    // Static storage lets the lambda below use the pointer without capturing it.
    static wxWindow* const window = reinterpret_cast<wxWindow*>(0x10);
    CProstredi* const controller = reinterpret_cast<CProstredi*>(0x20);

    DataProstredi document(UnitMillimetre, UnitPoint, controller);
    EXPECT_EQ(document.GetController(), controller);
    EXPECT_EQ(document.GetMainWindow(), nullptr); // no lookup given yet

    // The document already exists at this point, so the lookup is consulted on each request and
    // not fixed at construction.
    SetControllerWindowLookup([](const CProstredi* c) { return c ? window : nullptr; });
    EXPECT_EQ(document.GetMainWindow(), window);
    document.detached = true;
    EXPECT_EQ(document.GetMainWindow(), nullptr);
    document.keepwindow = true;
    EXPECT_EQ(document.GetMainWindow(), window);

    const DataProstredi batch(UnitMillimetre, UnitPoint, nullptr);
    EXPECT_EQ(batch.GetMainWindow(), nullptr);
    // Removes the shared lookup, which would otherwise answer for documents in later tests.
    SetControllerWindowLookup(nullptr);
}

TEST(Guidelines, AddSelectsRemoveClearsSelectionAndCopiesAreDeep)
{
    Guidelines guides;
    EXPECT_EQ(guides.GetSelected(), -1);
    guides.Add(20, true);
    guides.Add(10, false);
    // The guide added last is selected, here index 1 of 0 and 1.
    EXPECT_EQ(guides.GetSelected(), 1);
    EXPECT_EQ(guides.guides[1].sides, 3);

    Guidelines copy = guides;
    copy.guides[0].position = 99;
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 20);

    // Index 5 is out of range for two guides: nothing is removed, but the selection is still
    // cleared.
    guides.RemoveAt(5);
    EXPECT_EQ(guides.GetCount(), 2u);
    EXPECT_EQ(guides.GetSelected(), -1);
    // A stored index beyond the list reads as -1, so callers never get 7 for a list of two.
    guides.selected = 7;
    EXPECT_EQ(guides.GetSelected(), -1);
    guides.RemoveAt(0);
    ASSERT_EQ(guides.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 10);

    // Positions are converted with the unit: 10 mm becomes 1 cm. Switching to UnitNone below
    // leaves the number as it is.
    guides.SetUnits(UnitMillimetre, UnitCentimetre);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 1);
    guides.SetUnits(UnitCentimetre, UnitNone);
    EXPECT_DOUBLE_EQ(guides.guides[0].position, 1);
}

} // namespace
