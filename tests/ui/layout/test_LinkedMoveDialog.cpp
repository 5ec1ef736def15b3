// The linked-move dialog through the moving-mode command 6667 and the modal
// runner, on a job of three impositions whose moving rectangle each follows
// the one of the tab before: what it offers and preselects, what OK anchors
// and copies (one edited mark, several marks, a mark that does not move, a
// circle), and that only OK with a change leaves an undo step.

#include "LayoutFixture.h"

#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataInt.h"
#include "Krizky.h"
#include "ModalRunner.h"
#include "PointerSource.h"
#include "wxSelectCMForLink.h"
#include "wxVComboCtrl.h"

#include <wx/choice.h>

#include <functional>

using layout_test::LayoutTest;

namespace
{

constexpr int LinkedMove = 2;
const wxPoint Pointer(100, 120);

PointerState FixedPointer()
{
    PointerState state;
    state.position = Pointer;
    return state;
}

class LinkedMoveTest : public LayoutTest
{
protected:
    LinkedMoveTest()
    {
        InstallJobNavigation();
        SetPointerSource(&FixedPointer);
        // A's rectangle moves; B and C are added as copies, each following
        // the mark of the tab it was copied from.
        CustomMark& first = Marks(Current()).AddNewMark(CustomMark::KindRectangle);
        first.stepping = true;
        first.lineWidth = 1.0;
        a = &Current();
        job().SelectMontaz(job().AddMontaz(-1), false);
        b = &Current();
        job().SelectMontaz(job().AddMontaz(-1), false);
        c = &Current();
        for (Montaz* m : {a, b, c})
            m->GetKrizky().ClearMarkSelection();
        // The document's first state, as a loaded document has it.
        controller->PushUndo(wxString(), false);
    }
    ~LinkedMoveTest() override
    {
        SetModalRunner(ModalRunner());
        SetPointerSource(nullptr);
    }

    CSkupMont& job() { return *controller->GetJob(); }
    static CustomMarks& Marks(Montaz& m) { return m.GetKrizky().GetCustomMarks(); }
    static CustomMark& Mark(Montaz& m, int i = 0) { return *Marks(m).GetMark(i); }

    void Show(Montaz* m) { job().SelectMontaz(m->GetId(), false); }

    // The test answers the dialog; the end code is the one the dialog set.
    void Answer(std::function<void(wxSelectCMForLink&)> act)
    {
        ModalRunner runner;
        runner.runDialog = [this, act](wxDialog& dialog) {
            auto* link = dynamic_cast<wxSelectCMForLink*>(&dialog);
            if (!link)
                return int(wxID_CANCEL);
            ++shown;
            items = link->GetChoice()->GetStrings();
            preselected = link->GetChoice()->GetSelection();
            position = link->GetPosition();
            dialog.SetReturnCode(0);
            act(*link);
            return dialog.GetReturnCode();
        };
        SetModalRunner(runner);
    }

    // The editor's moving-mode list chose "CUSTOM/LINKEDMOVE".
    void ChooseLinkedMove()
    {
        DataInt value(LinkedMove);
        controller->DoMarksValueCommand(6667, value);
    }

    static void Press(wxSelectCMForLink& dialog, int id)
    {
        wxCommandEvent button(wxEVT_BUTTON, id);
        dialog.ProcessWindowEvent(button);
    }
    static std::function<void(wxSelectCMForLink&)> Choose(int item)
    {
        return [item](wxSelectCMForLink& dialog) {
            if (item >= 0)
                dialog.GetChoice()->SetSelection(item);
            Press(dialog, wxID_OK);
        };
    }

    wxString LastUndoText()
    {
        wxString text;
        controller->GetUndoActionText(text);
        return text;
    }

    Montaz* a = nullptr;
    Montaz* b = nullptr;
    Montaz* c = nullptr;
    int shown = 0;
    wxArrayString items;
    int preselected = -2;
    wxPoint position;
};

TEST_F(LinkedMoveTest, WithoutAnEarlierMovingMarkNoDialogOpens)
{
    Answer(Choose(0));
    // The first tab has nothing before it.
    Show(a);
    Marks(*a).SelectMark(0, false, false);
    const int undoBefore = controller->GetUndoCount();
    ChooseLinkedMove();
    // Later tabs whose earlier marks do not move.
    Mark(*a).stepping = false;
    Mark(*b).stepping = false;
    Show(c);
    Marks(*c).SelectMark(0, false, false);
    ChooseLinkedMove();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(controller->GetUndoCount(), undoBefore);
    EXPECT_EQ(Mark(*c).linkImposition, b->GetId()) << "the copy's own anchor stays";
}

TEST_F(LinkedMoveTest, OffersEarlierMovingMarksAndPreselectsTheAnchor)
{
    CustomMark& second = Marks(*c).AddNewMark(CustomMark::KindEllipse);
    second.stepping = true;
    const struct
    {
        const char* what;
        std::function<void()> select;
        int preselected;
    } cases[] = {
        {"the edited mark follows B's", [&] { Marks(*c).SelectMark(0, false, false); }, 1},
        {"a mark following nothing", [&] { Marks(*c).SelectMark(1, false, false); }, wxNOT_FOUND},
        {"the anchor of a mark that does not move",
         [&] {
             Mark(*c).stepping = false;
             Marks(*c).SelectMark(0, false, false);
         },
         wxNOT_FOUND},
        {"several marks", [&] {
             Marks(*c).SelectMark(0, false, false);
             Marks(*c).SelectMark(1, true, false);
         },
         wxNOT_FOUND},
    };
    Show(c);
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.what);
        Mark(*c).stepping = true;
        c->GetKrizky().ClearMarkSelection();
        one.select();
        const CustomMark before = Mark(*c);
        const int undoBefore = controller->GetUndoCount();
        shown = 0;
        Answer([](wxSelectCMForLink& dialog) { Press(dialog, wxID_CANCEL); });
        ChooseLinkedMove();
        ASSERT_EQ(shown, 1);
        ASSERT_EQ(items.size(), 2u);
        // "imposition : number - kind", in job order; C's own marks are not
        // offered.
        EXPECT_EQ(items[0], a->GetName() + " : 1 - " + Mark(*a).GetKindName(false));
        EXPECT_EQ(items[1], b->GetName() + " : 1 - " + Mark(*b).GetKindName(false));
        EXPECT_EQ(preselected, one.preselected);
        // At the pointer, which lies well inside the display.
        EXPECT_EQ(position, Pointer);
        // Cancel changes nothing and leaves no undo step.
        EXPECT_TRUE(Mark(*c).IsEqual(before));
        EXPECT_EQ(controller->GetUndoCount(), undoBefore);
    }
}

TEST_F(LinkedMoveTest, OkWithNothingChosenIsCancel)
{
    CustomMark& free = Marks(*c).AddNewMark(CustomMark::KindEllipse);
    free.stepping = true;
    Show(c);
    Marks(*c).SelectMark(1, false, false);
    const int undoBefore = controller->GetUndoCount();
    int code = 0;
    Answer([&code](wxSelectCMForLink& dialog) {
        Press(dialog, wxID_OK);
        code = dialog.GetReturnCode();
    });
    ChooseLinkedMove();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_EQ(Mark(*c, 1).linkImposition, -1);
    EXPECT_EQ(Mark(*c, 1).linkMark, -1);
    EXPECT_EQ(controller->GetUndoCount(), undoBefore);
}

// One edited mark takes the settings and the whole placement of the mark
// at the end of its chain (A's), not those of the mark it names (B's); the
// same candidate chosen again copies again.
TEST_F(LinkedMoveTest, OneEditedMarkTakesTheEndOfItsChain)
{
    Mark(*a).lineWidth = 3.0;
    Mark(*a).positions.SetOnPositions(false);
    Mark(*a).positions.AddPosition(1);
    Mark(*b).lineWidth = 2.0;
    Mark(*c).linkImposition = -1;
    Mark(*c).linkMark = -1;
    Show(c);
    Marks(*c).SelectMark(0, false, false);

    const struct
    {
        const char* what;
        int choose;
        int preselected;
    } steps[] = {
        {"B chosen for a mark following nothing", 1, wxNOT_FOUND},
        {"B again, left as preselected", -1, 1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        Mark(*c).lineWidth = 0.5;
        Mark(*c).positions.SetOnSheet();
        const int undoBefore = controller->GetUndoCount();
        Answer(Choose(step.choose));
        ChooseLinkedMove();
        EXPECT_EQ(preselected, step.preselected);
        EXPECT_EQ(Mark(*c).linkImposition, b->GetId());
        EXPECT_EQ(Mark(*c).linkMark, Mark(*b).id);
        EXPECT_DOUBLE_EQ(Mark(*c).lineWidth, 3.0);
        EXPECT_TRUE(Mark(*c).positions.IsOnPositions());
        EXPECT_EQ(Mark(*c).positions.positionList, Mark(*a).positions.positionList);
        EXPECT_TRUE(Mark(*c).stepping);
        EXPECT_EQ(controller->GetUndoCount(), undoBefore + 1);
        EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/CUSTOMMARK"));
    }
}

// Several selected marks are anchored and keep their own settings; the
// marks that follow them in later tabs are laid out again.
TEST_F(LinkedMoveTest, SeveralMarksAreAnchoredAndTheirFollowersRefreshed)
{
    // B gets a second moving mark, and C a copy of it that follows it.
    Show(b);
    CustomMark& extra = Marks(*b).AddNewMark(CustomMark::KindEllipse);
    extra.stepping = true;
    extra.lineWidth = 1.5;
    CustomMark& copy = Marks(*c).AddMark(extra);
    copy.linkImposition = b->GetId();
    copy.linkMark = extra.id;
    c->GetKrizky().ClearMarkSelection();
    Mark(*a).lineWidth = 3.0;
    Mark(*b).lineWidth = 1.0;
    Mark(*c).lineWidth = 1.0;
    Marks(*b).SelectMark(0, false, false);
    Marks(*b).SelectMark(1, true, false);
    ASSERT_TRUE(Marks(*b).HasSeveralSelected());
    c->layoutvalid = true;

    const int undoBefore = controller->GetUndoCount();
    Answer(Choose(0));
    ChooseLinkedMove();
    ASSERT_EQ(shown, 1);
    for (int i : {0, 1})
    {
        EXPECT_EQ(Mark(*b, i).linkImposition, a->GetId()) << i;
        EXPECT_EQ(Mark(*b, i).linkMark, Mark(*a).id) << i;
    }
    EXPECT_DOUBLE_EQ(Mark(*b, 0).lineWidth, 1.0);
    EXPECT_DOUBLE_EQ(Mark(*b, 1).lineWidth, 1.5);
    // C's marks still follow B's with B's settings, and C is laid out
    // again.
    EXPECT_EQ(Mark(*c, 1).linkMark, Mark(*b, 1).id);
    EXPECT_DOUBLE_EQ(Mark(*c, 0).lineWidth, 1.0);
    EXPECT_DOUBLE_EQ(Mark(*c, 1).lineWidth, 1.5);
    EXPECT_FALSE(c->layoutvalid);
    EXPECT_EQ(controller->GetUndoCount(), undoBefore + 1);
}

// A mark that does not move, or whose chain comes back to it, gets the
// anchor and nothing else.
TEST_F(LinkedMoveTest, AMarkWithoutAChainGetsOnlyTheAnchor)
{
    const struct
    {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"move option off", [&] { Mark(*c).stepping = false; }},
        {"A's mark follows C's",
         [&] {
             Mark(*a).linkImposition = c->GetId();
             Mark(*a).linkMark = Mark(*c).id;
         }},
    };
    Show(c);
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.what);
        Mark(*a).linkImposition = -1;
        Mark(*a).linkMark = -1;
        Mark(*a).lineWidth = 3.0;
        Mark(*c).stepping = true;
        Mark(*c).linkImposition = -1;
        Mark(*c).linkMark = -1;
        Mark(*c).lineWidth = 0.5;
        one.arrange();
        Marks(*c).SelectMark(0, false, false);
        shown = 0;
        Answer(Choose(0));
        ChooseLinkedMove();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(Mark(*c).linkImposition, a->GetId());
        EXPECT_EQ(Mark(*c).linkMark, Mark(*a).id);
        EXPECT_DOUBLE_EQ(Mark(*c).lineWidth, 0.5);
    }
}

// The editor's moving-mode list offers the linked move only where the
// dialog has something to offer and the selection moves.
TEST_F(LinkedMoveTest, TheModeListOffersTheLinkedMoveWhereItCanBeUsed)
{
    auto* list = new wxVComboCtrl(window.frame, wxID_ANY, GetTextForKey("CUSTOM/NEXTSHEET"), true);
    list->AddItem(GetTextForKey("CUSTOM/NEXTSHEET"), 0, wxString());
    list->AddItem(GetTextForKey("CUSTOM/NEXTGROUP"), 1, wxString());
    CustomMark& still = Marks(*c).AddNewMark(CustomMark::KindEllipse);
    still.stepping = false;
    const struct
    {
        const char* what;
        Montaz* current;
        std::function<void()> arrange;
        bool offered;
    } cases[] = {
        {"C's moving mark", c, [&] { Marks(*c).SelectMark(0, false, false); }, true},
        {"the same again", c, [&] { Marks(*c).SelectMark(0, false, false); }, true},
        {"nothing selected", c, [] {}, false},
        {"the first tab", a, [&] { Marks(*a).SelectMark(0, false, false); }, false},
        {"B's moving mark", b, [&] { Marks(*b).SelectMark(0, false, false); }, true},
        {"a mark that does not move", c, [&] { Marks(*c).SelectMark(1, false, false); }, false},
        {"both of C's marks", c, [&] {
             Marks(*c).SelectMark(0, false, false);
             Marks(*c).SelectMark(1, true, false);
         },
         false},
        {"no moving mark before C", c, [&] {
             Mark(*a).stepping = false;
             Mark(*b).stepping = false;
             Marks(*c).SelectMark(0, false, false);
         },
         false},
    };
    bool listed = false;
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.what);
        for (Montaz* m : {a, b, c})
            m->GetKrizky().ClearMarkSelection();
        one.arrange();
        EXPECT_EQ(UpdateLinkedMoveEntry(*list, *one.current), one.offered != listed);
        listed = one.offered;
        ASSERT_EQ(list->GetCount(), one.offered ? 3 : 2);
        if (one.offered)
        {
            EXPECT_EQ(list->GetPopup()->GetItemLabel(2), GetTextForKey("CUSTOM/LINKEDMOVE"));
            EXPECT_EQ(list->GetPopup()->GetItemId(2), 2) << "the value the command takes";
        }
    }
}

} // namespace
