#include "KitTestApp.h"

#include "DataVstup.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "WindowRegistry.h"
#include "wxTextVstup.h"

#include <functional>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

// The in-place edit box: how often its text is handed over, how it goes
// away, and where it sits over its parent.

namespace
{

struct HandOver
{
    int id;
    wxString text;
    int valueA;
    int valueB;
    bool flag;
};

class InPlaceEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "in place");
        parent = new wxPanel(frame, wxID_ANY);
        // Wide enough for a few labels in the parent's font, whatever it is.
        parent->SetSize(0, 0, 8 * TextWidth("Page 000"), 4 * TextHeight());
        parent->Bind(wxEVT_INPLACE_EDIT_DONE,
                     [this](wxCommandEvent& event)
                     {
                         auto* input = static_cast<DataVstup*>(event.GetClientObject());
                         ASSERT_NE(input, nullptr);
                         EXPECT_EQ(event.GetEventObject(), nullptr);
                         handed.push_back({event.GetId(), input->GetText(), input->GetKind(),
                                           input->GetValue(), input->GetFlag()});
                     });
    }
    void TearDown() override
    {
        frame->Destroy();
        FinishEvents();
    }

    int TextWidth(const wxString& text) const { return parent->GetTextExtent(text).x; }
    int TextHeight() const { return parent->GetTextExtent("0").y; }
    int ParentWidth() const { return parent->GetClientSize().x; }
    // What the growing box needs at least for the text: the text as the
    // font measures it and a margin.
    int NeededWidth(const wxString& text) const
    {
        return TextWidth(text.empty() ? wxString("0") : text) + GetHiDpiScaled(15);
    }

    // By default as narrow as the owner may ask: the text decides the width.
    wxTextVstup* Growing(wxPoint centre, const wxString& text, wxSize size = wxSize(1, -1))
    {
        return new wxTextVstup(parent, centre, text, 3, 41, true, size);
    }

    static void Key(wxWindow* box, int code)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    static void LoseFocus(wxWindow* box)
    {
        wxFocusEvent event(wxEVT_KILL_FOCUS, box->GetId());
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    // The removal a box asked for happens once the current events are
    // done, when the application next idles.
    static void FinishEvents()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    wxFrame* frame = nullptr;
    wxPanel* parent = nullptr;
    std::vector<HandOver> handed;
};

// A tolerance of a pixel for a label measured against the font: GTK rounds
// the label's extent up where the font's text extent may round down.
constexpr int Rounding = 1;

TEST_F(InPlaceEditTest, EveryWayOfClosingHandsTheTextOverOnce)
{
    struct Case
    {
        const char* how;
        std::function<void(wxTextVstup*)> close;
        bool removed; // the box goes away by itself
    };
    const Case cases[] = {
        {"Enter", [](wxTextVstup* b) { Key(b, WXK_RETURN); }, true},
        {"keypad Enter", [](wxTextVstup* b) { Key(b, WXK_NUMPAD_ENTER); }, true},
        {"Tab", [](wxTextVstup* b) { Key(b, WXK_TAB); }, true},
        {"focus loss", [](wxTextVstup* b) { LoseFocus(b); }, true},
        {"close request", [](wxTextVstup* b) { b->Close(); }, true},
        // The main window's dispatcher commits before a command runs; the
        // box then waits for its owner.
        {"dispatcher", [](wxTextVstup* b) { b->Commit(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        handed.clear();
        auto* box = Growing(wxPoint(ParentWidth() / 2, TextHeight()), "Page 7");
        box->AppendText("a");
        wxWeakRef<wxTextVstup> alive(box);

        c.close(box);
        // The removal takes the focus away; further closing keys and a
        // second commit find the text handed over already.
        LoseFocus(box);
        Key(box, WXK_RETURN);
        box->Commit();
        box->Close();

        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].id, 7362);
        EXPECT_EQ(handed[0].text, "Page 7a");
        EXPECT_EQ(handed[0].valueA, 3);
        EXPECT_EQ(handed[0].valueB, 41);
        EXPECT_TRUE(handed[0].flag);

        FinishEvents();
        EXPECT_EQ(alive.get() == nullptr, c.removed);
        if (alive)
        {
            EXPECT_EQ(LookupWindow(7362), alive.get()) << "still registered for its owner";
            alive->Destroy();
        }
        EXPECT_EQ(LookupWindow(7362), nullptr);
    }
}

TEST_F(InPlaceEditTest, EscapeHandsNothingOverAndRemovesTheBox)
{
    auto* box = Growing(wxPoint(ParentWidth() / 2, TextHeight()), "Page 7");
    wxWeakRef<wxTextVstup> alive(box);
    Key(box, WXK_ESCAPE);
    EXPECT_EQ(LookupWindow(7362), nullptr) << "the id is free at once";
    EXPECT_FALSE(box->IsShown());
    LoseFocus(box);
    box->Commit();
    Key(box, WXK_RETURN);
    FinishEvents();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(InPlaceEditTest, TheNextBoxUnderTheSameIdKeepsItsEntryWhenTheOldOneGoes)
{
    // Tab hands a page label over and the owner opens the next label's
    // box at once, before the first box is deleted.
    auto* first = Growing(wxPoint(ParentWidth() / 4, TextHeight()), "Page 1");
    Key(first, WXK_TAB);
    auto* second = Growing(wxPoint(ParentWidth() / 2, TextHeight()), "Page 2");
    EXPECT_EQ(LookupWindow(7362), second);
    FinishEvents();
    EXPECT_EQ(LookupWindow(7362), second);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].text, "Page 1");
}

TEST_F(InPlaceEditTest, ABoxWhoseParentGoesFirstIsNotDeletedTwice)
{
    auto* box = Growing(wxPoint(ParentWidth() / 2, TextHeight()), "Page 7");
    Key(box, WXK_RETURN);
    delete parent;
    FinishEvents();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(LookupWindow(7362), nullptr);
}

TEST_F(InPlaceEditTest, TheRectangleBoxHandsItsOwnValuesOver)
{
    const wxRect rect(TextWidth("Page"), 0, 2 * TextWidth("Page 000"), 2 * TextHeight());
    auto* box = new wxTextVstup(parent, rect, "Sheet 1", 9);
    EXPECT_EQ(LookupWindow(7827), box);
    long from = -1;
    long to = -1;
    box->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 7) << "the whole text is selected";
    Key(box, WXK_RETURN);
    FinishEvents();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].id, 7827);
    EXPECT_EQ(handed[0].text, "Sheet 1");
    EXPECT_EQ(handed[0].valueA, 16);
    EXPECT_EQ(handed[0].valueB, 9);
    EXPECT_FALSE(handed[0].flag);
    EXPECT_EQ(LookupWindow(7827), nullptr);
}

TEST_F(InPlaceEditTest, TheRectangleBoxIsMovedInsideItsParent)
{
    const int width = ParentWidth();
    const int h = 2 * TextHeight();
    const int w = width / 3;
    struct Case
    {
        const char* where;
        wxRect rect;
        wxRect expected;
    };
    const Case cases[] = {
        {"inside", {w, h, w, h}, {w, h, w, h}},
        {"touching the right edge", {width - w, h, w, h}, {width - w, h, w, h}},
        {"a pixel past the right edge", {width - w + 1, h, w, h}, {width - w, h, w, h}},
        {"past the right edge", {width - w / 2, h, w, h}, {width - w, h, w, h}},
        {"left of the parent", {-w / 2, h, w, h}, {0, h, w, h}},
        {"above the parent", {w, -h / 2, w, h}, {w, 0, w, h}},
        {"wider than the parent", {w, h, 2 * width, h}, {0, h, width, h}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        auto* box = new wxTextVstup(parent, c.rect, "Sheet 1", 0);
        EXPECT_EQ(box->GetRect(), c.expected);
        delete box;
    }
}

TEST_F(InPlaceEditTest, TheGrowingBoxFitsItsTextAndStaysCentred)
{
    const wxPoint centre(ParentWidth() / 2, 2 * TextHeight());
    auto* box = Growing(centre, "");
    const wxRect empty = box->GetRect();
    EXPECT_NEAR(empty.width, NeededWidth(""), Rounding) << "an empty text is one digit wide";
    EXPECT_EQ(empty.x, centre.x - empty.width / 2);
    EXPECT_EQ(empty.y, centre.y - empty.height / 2);

    const wxString typed = "Imposition of the cover";
    box->AppendText(typed);
    const wxRect grown = box->GetRect();
    EXPECT_NEAR(grown.width, NeededWidth(typed), Rounding);
    EXPECT_EQ(grown.x, centre.x - grown.width / 2);
    EXPECT_EQ(box->GetValue(), typed);
    long from = -1;
    long to = -1;
    box->GetSelection(&from, &to);
    EXPECT_EQ(from, static_cast<long>(typed.length())) << "the caret stays after the typing";
    EXPECT_EQ(to, from);

    // Deleting never shrinks the box; only a text longer than the longest
    // measured one widens it again.
    box->Remove(0, 10);
    EXPECT_EQ(box->GetRect(), grown);
    box->AppendText("x");
    EXPECT_EQ(box->GetRect(), grown);
    delete box;

    // A box given more room than the text needs keeps it.
    const int roomy = 2 * NeededWidth("Page 7");
    auto* wide = Growing(centre, "Page 7", wxSize(roomy, -1));
    EXPECT_EQ(wide->GetRect().width, roomy);
    EXPECT_EQ(wide->GetRect().x, centre.x - roomy / 2);
    delete wide;
}

TEST_F(InPlaceEditTest, TheGrowingBoxKeepsItsEdgesAtTheParentsSides)
{
    const int width = ParentWidth();
    const wxString label = "Page 7";
    const int need = NeededWidth(label);
    const wxString tooLong = wxString('W', 2 * width / TextWidth("W") + 1);
    struct Case
    {
        const char* where;
        wxString text;
        int centreX;
        int givenWidth; // -1: as narrow as can be, so the text decides
        int left;       // expected left edge
        int right;      // expected right edge (left + width)
        int tolerance;
    };
    const Case cases[] = {
        // Against the right side the right edge meets the parent's.
        {"at the right edge", label, width, -1, width - need, width, Rounding},
        {"just inside the right edge", label, width - need / 4, -1, width - need, width,
         Rounding},
        // On the left the box may stand out by two pixels; it is narrowed
        // around its centre, never below what the text needs.
        {"at the left edge", label, 0, -1, -2, need - 2, Rounding},
        {"roomy, near the left edge", label, need, 3 * need, -2, 2 * need + 2, Rounding},
        {"roomy, closer to the left edge", label, need / 4, need + need / 4, -2, need - 2,
         Rounding},
        // A text longer than the parent is wide: the box spans the parent
        // with two pixels to spare on either side.
        {"longer than the parent", tooLong, width / 2, -1, -2, width + 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        auto* box = Growing(wxPoint(c.centreX, 2 * TextHeight()), c.text,
                            wxSize(c.givenWidth > 0 ? c.givenWidth : 1, -1));
        const wxRect placed = box->GetRect();
        EXPECT_NEAR(placed.x, c.left, c.tolerance);
        EXPECT_NEAR(placed.GetRight() + 1, c.right, c.tolerance);
        EXPECT_GE(placed.width, std::min(need, width + 4) - Rounding);
        delete box;
    }
    // Typing at the left edge keeps the box at -2.
    auto* box = Growing(wxPoint(0, 0), "");
    box->AppendText(label + label);
    EXPECT_EQ(box->GetRect().x, -2);
    EXPECT_EQ(box->GetRect().y, 0) << "a centre above the box's half height";
    EXPECT_NEAR(box->GetRect().width, NeededWidth(label + label), Rounding);
    delete box;
}

} // namespace
