/*
 * Drives a real wxTextPanel inside a frame that is never shown and checks its grid, its lock, its
 * labels and the events it sends up. The fixture's frame catches value and lock events and copies
 * them into two lists, which the tests read after typing into a field or calling the panel's
 * handlers directly. Make must come before the helpers that use the panel, and a test that builds
 * several panels destroys each one before the next. The last tests compare the ink of a painted
 * label with ink measured separately in the same fonts.
 */
#include "KitTestApp.h"

#include "FakeKitJob.h"
#include "ControlWrappers.h"
#include "FakePalette.h"
#include "InkBounds.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "PaletteData.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "wxStaticTextE.h"
#include "wxTextPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/image.h>

// The rows of labelled number fields: where the rows go in the grid, how
// the lock copies the first value into the others and opens by itself, and
// where a painted label puts its two lines.

namespace
{

// The lock button's events carry this id plus 100, so 6700 is taken by the panel too.
const int PanelId = 6600;

// Plain copy of one value event, so it can be checked after the event is gone. It is filled by
// position, so the order of the members must match the push_back in SetUp.
struct Change
{
    int id = 0;
    double value = 0;
    bool recompute = false;
    bool commit = false;
    bool computeValue = false;
};

// One lock event. The member a receives refreshPageStrips and b receives pushUndo; both are set
// when the user works the lock and clear when the lock opens by itself.
struct LockSeen
{
    int id = 0;
    bool locked = false;
    bool a = false;
    bool b = false;
};

// The frame is the parent of every panel here, and command events climb from a child to its
// parents, so handlers on the frame see what the fields and the panel send. The panel pointer is
// not owned: the frame destroys its children.
class TextPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kit asks its job through the calls; a fake job answers.
        kit_test::FakeKitJob::Install();
        frame = new wxFrame(nullptr, wxID_ANY, "number rows");
        frame->Bind(wxEVT_SPINTEXT_CHANGED,
                    [this](wxCommandEvent& e)
                    {
                        auto* data = dynamic_cast<DataFloat*>(e.GetClientObject());
                        // A failed ASSERT leaves only this lambda, which is enough to keep the
                        // null pointer from being read below.
                        ASSERT_NE(data, nullptr);
                        changes.push_back(
                            {e.GetId(), data->value, data->recompute, data->commit,
                             data->computeValue});
                    });
        frame->Bind(wxEVT_TEXTPANEL_CLICK,
                    [this](wxCommandEvent& e)
                    {
                        auto* data = dynamic_cast<DataBool*>(e.GetClientObject());
                        ASSERT_NE(data, nullptr);
                        // Lock events must name the panel as their sender, not the button.
                        EXPECT_EQ(e.GetEventObject(), panel);
                        locks.push_back({e.GetId(), data->value, data->refreshPageStrips,
                                         data->pushUndo});
                    });
    }
    void TearDown() override { frame->Destroy(); }

    // A panel of count rows numbered 7100.. with labels 7200..
    void Make(int rowsMode, int count, bool lock = true)
    {
        // Overwrites the pointer without destroying an earlier panel, so a loop has to do that
        // itself.
        panel = new wxTextPanel(frame, PanelId, "Margins", rowsMode, lock, 0, false);
        // The parity flag makes rows 2, 4 and so on painted labels (labelPanel) and the others
        // toolkit labels (labelText).
        for (int i = 0; i < count; ++i)
            panel->AddSpinRow(7100 + i, 7200 + i, wxString::Format("Row %d", i + 1), 70, 1, 3,
                              i % 2 == 1, false);
    }
    // Counts from zero, so Field(0) is the one the lock copies from; at() throws when there is no
    // such field.
    SpinText* Field(size_t i) const { return panel->GetNumbers().at(i); }
    void Type(size_t i, const wxString& text)
    {
        // ChangeValue sends no text event, so the change is announced by the Commit that follows
        // and by nothing before it.
        Field(i)->GetTextCtrl()->ChangeValue(text);
        Field(i)->Commit();
    }
    void UpdateUI()
    {
        // Calls the handler directly instead of waiting for idle time, so a test decides exactly
        // when the panel compares its fields and updates its lock button.
        wxUpdateUIEvent event(PanelId);
        panel->OnUpdateUI(event);
    }
    void ToggleLock()
    {
        // Goes past the button itself, so the lock toggles even where the button would be
        // disabled.
        wxCommandEvent click(wxEVT_BUTTON, PanelId + 100);
        panel->OnLockButton(click);
    }
    // The grid position of the sizer item holding the window.
    wxGBPosition CellOf(wxWindow* window) const
    {
        for (wxSizerItem* item : panel->GetGrid()->GetChildren())
        {
            // Labels and fields sit in a sizer of their own inside the grid cell. The spacer row
            // has no sizer, hence the null check.
            wxSizer* box = item->GetSizer();
            if (box && box->GetItem(window))
                return static_cast<wxGBSizerItem*>(item)->GetPos();
        }
        // The same value the case table uses for a row that got no cell.
        return wxGBPosition(-1, -1);
    }

    wxFrame* frame = nullptr;
    wxTextPanel* panel = nullptr;
    std::vector<Change> changes;
    std::vector<LockSeen> locks;
};

// Rows go down a column pair first and then to the next pair, with a spacer row between. Row 3 of
// four, for example, has its label at (0, 2) and its number at (0, 3). A mode of 3 with four rows
// ends up as mode 4.
TEST_F(TextPanelTest, RowsFillTheirCellsByColumnPair)
{
    struct Case
    {
        int rowsMode;
        int rows;
        int expectedMode;
        std::vector<wxGBPosition> labels; // (-1,-1): the row got no cell
    };
    const Case cases[] = {
        {2, 2, 2, {{0, 0}, {2, 0}}},
        {4, 4, 4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        {3, 4, 4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
        // A fifth row would fall on row 1's cells, which are taken.
        {4, 5, 4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {-1, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rowsMode " << c.rowsMode << ", rows " << c.rows);
        Make(c.rowsMode, c.rows);
        EXPECT_EQ(panel->GetRowsMode(), c.expectedMode);
        for (size_t i = 0; i < c.labels.size(); ++i)
        {
            const wxGBPosition label = CellOf(panel->GetRows()[i].GetWindow());
            const wxGBPosition number = CellOf(Field(i));
            EXPECT_EQ(label, c.labels[i]) << "row " << i + 1;
            // The number stands one column right of its label. A row without a cell keeps (-1, -1)
            // for both; adding one there would give (-1, 0), which CellOf never returns.
            const wxGBPosition expectedNumber =
                c.labels[i].GetRow() < 0 ? c.labels[i]
                                         : wxGBPosition(c.labels[i].GetRow(),
                                                        c.labels[i].GetCol() + 1);
            EXPECT_EQ(number, expectedNumber) << "row " << i + 1;
        }
        // The spacer row between the two grid rows of the first pair.
        wxGBSizerItem* spacer = panel->GetGrid()->FindItemAtPosition(wxGBPosition(1, 0));
        ASSERT_NE(spacer, nullptr);
        EXPECT_TRUE(spacer->IsSpacer());
        EXPECT_EQ(spacer->GetSpan(), wxGBSpan(1, 2));
        EXPECT_TRUE(panel->GetGrid()->IsColGrowable(1));
        // Column 3 holds the numbers of the second pair, so it grows only in mode 4.
        EXPECT_EQ(panel->GetGrid()->IsColGrowable(3), c.expectedMode == 4);
        EXPECT_TRUE(panel->GetGrid()->IsRowGrowable(0));
        EXPECT_TRUE(panel->GetGrid()->IsRowGrowable(2));
        // Removes the panel from the shared frame before the next case builds another with the
        // same ids.
        panel->Destroy();
    }
}

TEST_F(TextPanelTest, LockCopiesATypedChangeIntoEveryField)
{
    Make(4, 4);
    for (size_t i = 0; i < 4; ++i)
        Field(i)->SetValue(1.0 + static_cast<double>(i), true);
    // The fields hold 1, 2, 3 and 4 at this point, so equal values later can come only from the
    // copying.
    ToggleLock();
    ASSERT_TRUE(panel->IsLocked());
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].id, PanelId + 100);
    EXPECT_TRUE(locks[0].locked);
    EXPECT_TRUE(locks[0].a);
    EXPECT_TRUE(locks[0].b);
    EXPECT_TRUE(Field(0)->IsEnabled());
    // While locked only the first field can be edited; the others follow it.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(Field(i)->IsEnabled()) << "field " << i;

    Type(0, "12");
    // The list was not cleared before, so a count of exactly four also shows that SetValue and
    // closing the lock sent no value events.
    ASSERT_EQ(changes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].id, 7100 + static_cast<int>(i));
        EXPECT_DOUBLE_EQ(changes[i].value, 12.0);
        // One recompute and one undo step for the whole group.
        EXPECT_EQ(changes[i].recompute, i == 3);
        EXPECT_EQ(changes[i].commit, i == 3);
        EXPECT_FALSE(changes[i].computeValue);
        EXPECT_DOUBLE_EQ(Field(i)->GetValue(), 12.0);
        EXPECT_TRUE(Field(i)->IsValid());
    }
    // The text must match too, not only the number behind it.
    EXPECT_EQ(Field(3)->GetText(), Field(0)->GetText());

    // Open again: a typed change reaches the owner as the field sent it.
    ToggleLock();
    EXPECT_FALSE(panel->IsLocked());
    EXPECT_FALSE(locks.back().locked);
    EXPECT_TRUE(Field(3)->IsEnabled());
    // Drops the four events of the locked change, so the count below covers the open panel alone.
    changes.clear();
    Type(2, "5");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].id, 7102);
    EXPECT_TRUE(changes[0].recompute);
    // With the lock open, field 3's change stays its own: the first field keeps the 12 from
    // before.
    EXPECT_DOUBLE_EQ(Field(0)->GetValue(), 12.0);
}

TEST_F(TextPanelTest, LockedChangeClearsAFaultShownInAnotherField)
{
    Make(2, 2);
    Field(0)->SetValue(3, true);
    wxString tip = "too large";
    // Passing a tip is what makes the field show a fault; the value itself equals the first
    // field's, so the lock can close.
    Field(1)->SetValue(3, true, &tip);
    ASSERT_TRUE(Field(1)->IsFaultShown());
    ToggleLock();
    Type(0, "4");
    EXPECT_FALSE(Field(1)->IsFaultShown());
    EXPECT_DOUBLE_EQ(Field(1)->GetValue(), 4.0);
}

// The update handler opens the lock when a field has drifted from the first by more than a small
// tolerance. With 10 in the first field, 10.00002 and 9.99998 open it, while 10.000005 does not,
// so the sign of the difference is of no account and the limit lies between 5e-6 and 2e-5.
TEST_F(TextPanelTest, ProgramChangeBeyondToleranceOpensTheLock)
{
    struct Case
    {
        double difference;
        bool opens;
    };
    const Case cases[] = {{2e-5, true}, {-2e-5, true}, {5e-6, false}, {0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.difference);
        Make(4, 4);
        for (size_t i = 0; i < 4; ++i)
            Field(i)->SetValue(10.0, true);
        ToggleLock();
        // Forgets the event sent when the lock closed; what is counted below is the opening alone.
        locks.clear();
        Field(2)->SetValue(10.0 + c.difference, true);
        UpdateUI();
        EXPECT_EQ(panel->IsLocked(), !c.opens);
        ASSERT_EQ(locks.size(), c.opens ? 1u : 0u);
        if (c.opens)
        {
            // A lock that opens by itself reports false for all three, so the owner is asked
            // neither to refresh page strips nor to record an undo step.
            EXPECT_FALSE(locks[0].locked);
            EXPECT_FALSE(locks[0].a);
            EXPECT_FALSE(locks[0].b);
            EXPECT_TRUE(Field(2)->IsEnabled());
        }
        panel->Destroy();
    }
}

TEST_F(TextPanelTest, AFieldWithoutValueOpensTheLock)
{
    Make(2, 2);
    Field(0)->SetValue(1, true);
    Field(1)->SetValue(1, true);
    ToggleLock();
    // The number stays 1 and only the flag changes, so it is the missing value that opens the lock
    // and not a difference.
    Field(1)->SetValue(1, false);
    UpdateUI();
    EXPECT_FALSE(panel->IsLocked());
}

TEST_F(TextPanelTest, LockButtonNeedsAValidFirstValue)
{
    Make(2, 2);
    Field(0)->SetValue(1, false);
    UpdateUI();
    EXPECT_FALSE(panel->GetLockButton()->IsEnabled());
    Field(0)->SetValue(1, true);
    UpdateUI();
    EXPECT_TRUE(panel->GetLockButton()->IsEnabled());
    // Replacing the number by a text also takes away the valid value, though SetValue had just
    // given one.
    Field(0)->SetNoValueText("various");
    UpdateUI();
    EXPECT_FALSE(panel->GetLockButton()->IsEnabled());
}

TEST_F(TextPanelTest, LockPicturesFollowTheLockAtBothSizes)
{
    for (const char* name : {"IDB_ZAMEKO", "IDB_ZAMEKZ", "IDB_ZAMEKOD", "IDB_ZAMEKZD"})
    {
        wxBitmap normal;
        wxBitmap doubled;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal)) << name;
        ASSERT_TRUE(LoadResourcePicture(name, true, doubled)) << name;
        EXPECT_EQ(doubled.GetSize(), normal.GetSize() * 2) << name;
    }
    Make(2, 2);
    // Compares colour bytes only, three for each pixel, and not transparency. The size test comes
    // first and keeps std::equal from running past the smaller image.
    auto same = [](const wxBitmap& a, const wxBitmap& b)
    {
        const wxImage x = a.ConvertToImage();
        const wxImage y = b.ConvertToImage();
        return x.GetSize() == y.GetSize() &&
               std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3,
                          y.GetData());
    };
    wxBitmap open;
    wxBitmap closed;
    LoadResourcePicture("IDB_ZAMEKO", false, open);
    LoadResourcePicture("IDB_ZAMEKZ", false, closed);
    // If the two pictures were alike, the checks below would pass whichever one the button showed.
    EXPECT_FALSE(same(open, closed));
    EXPECT_TRUE(same(panel->GetLockButton()->GetBitmapLabel(), open));
    ToggleLock();
    EXPECT_TRUE(same(panel->GetLockButton()->GetBitmapLabel(), closed));
}

TEST_F(TextPanelTest, PanelWithoutLockSendsNoLockEvent)
{
    Make(2, 2, false);
    EXPECT_EQ(panel->GetLockButton(), nullptr);
    // With no button there is nothing to report: the call returns false and the frame hears
    // nothing.
    EXPECT_FALSE(panel->SendLockEvent(true, true));
    EXPECT_TRUE(locks.empty());
}

TEST_F(TextPanelTest, SuffixesAndLabelTexts)
{
    Make(2, 2);
    // Row 1 is a toolkit label, row 2 a painted one.
    wxTextCont& plain = const_cast<wxTextCont&>(panel->GetRows()[0]);
    plain.SetSuffix("(mm)");
    // A toolkit label takes the suffix as a second line of its own text; an empty suffix removes
    // the line break as well.
    EXPECT_EQ(plain.labelText->GetLabel(), "Row 1\n(mm)");
    // The same suffix again leaves a label changed meanwhile alone.
    plain.labelText->SetLabel("other");
    plain.SetSuffix("(mm)");
    // SetSuffix compares with the suffix it keeps, not with the label's text, so an equal suffix
    // returns without writing.
    EXPECT_EQ(plain.labelText->GetLabel(), "other");
    plain.SetSuffix("");
    EXPECT_EQ(plain.labelText->GetLabel(), "Row 1");

    panel->SetRowSuffix(7201, "(2)");
    const wxTextCont& painted = panel->GetRows()[1];
    EXPECT_EQ(painted.labelPanel->GetSecondLine(), "(2)");
    // A new row text drops the old suffix, so a caller that wants both must set the suffix
    // afterwards.
    panel->SetRowText(7201, "Right");
    EXPECT_EQ(painted.label, "Right");
    EXPECT_TRUE(painted.suffix.empty());
    EXPECT_EQ(painted.labelPanel->GetLabelText(), "Right");
    EXPECT_TRUE(painted.labelPanel->GetSecondLine().empty());

    EXPECT_EQ(panel->FindRowWindow(7201), painted.labelPanel);
    EXPECT_EQ(panel->FindRowWindow(7299), nullptr);
    EXPECT_EQ(panel->GetLastRowLabel(), painted.labelPanel);
    // The result tells whether the title changed: true from "Margins" to "Bleeds", false when the
    // same title is set again.
    EXPECT_TRUE(panel->SetTitle("Bleeds"));
    EXPECT_FALSE(panel->SetTitle("Bleeds"));
}

TEST_F(TextPanelTest, SpecialRowKeepsItsTag)
{
    // Built by hand because Make would number the first label 7200, and here it has to be 7000.
    panel = new wxTextPanel(frame, PanelId, "Sizes", 2, false, 0, false);
    panel->AddSpinRow(7100, 7000, "Width", 70, 1, 3, false, false);
    panel->AddSpinRow(7101, 7201, "Height", 70, 1, 3, false, false);
    EXPECT_EQ(panel->GetSpecialRowTag(), 0);
    panel->SetSpecialRow(3, "Gap");
    EXPECT_EQ(panel->GetSpecialRowTag(), 3);
    EXPECT_EQ(panel->GetRows()[0].labelText->GetLabel(), "Gap");
}

TEST_F(TextPanelTest, TitleClickTravelsUpWithAllFlagsSet)
{
    panel = new wxTextPanel(frame, PanelId, "Margins", 2, false, 7400, false);
    int seenId = 0;
    wxObject* seenObject = nullptr;
    int flagsSet = 0;
    // This handler does not call Skip, so the event ends at the panel. The frame's handler, which
    // expects the panel as sender, never sees this one from the title window.
    panel->Bind(wxEVT_TEXTPANEL_CLICK,
                [&](wxCommandEvent& e)
                {
                    seenId = e.GetId();
                    seenObject = e.GetEventObject();
                    auto* d = dynamic_cast<DataBool*>(e.GetClientObject());
                    ASSERT_NE(d, nullptr);
                    // Each flag counts as 0 or 1, so a sum of five means all of them are set. The
                    // variable starts at 0, so an event that never came fails as well.
                    flagsSet = d->value + d->refreshPageStrips + d->changed + d->pushUndo +
                               d->refresh;
                });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(panel->GetTitleWindow());
    panel->OnTitleClick(down);
    EXPECT_EQ(seenId, 7400);
    EXPECT_EQ(seenObject, panel->GetTitleWindow());
    EXPECT_EQ(flagsSet, 5);
}

// Rows [first, last] of the image that hold ink in columns [x0, x1).
bool InkRows(const wxImage& image, int x0, int x1, int* first, int* last)
{
    *first = -1;
    *last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = x0; x < x1 && x < image.GetWidth(); ++x)
            if (IsInkPixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
            {
                if (*first < 0)
                    *first = y;
                *last = y;
                // One inked pixel settles the row; this leaves the column loop and goes on with
                // the next row.
                break;
            }
    return *first >= 0;
}

// The ink rectangle and line height of a text in a font, drawn on its own.
wxRect InkOf(const wxString& text, const wxFont& font, int* lineHeight)
{
    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    // One pixel larger each way than the measured text.
    wxBitmap bitmap(extent.GetWidth() + 1, extent.GetHeight() + 1, 24);
    dc.SelectObject(bitmap);
    dc.SetFont(font);
    wxRect ink;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that has a result.
    EXPECT_TRUE(GetInkBounds(ink, text, dc, nullptr, true));
    // The bitmap is declared after the context and so destroyed before it; it has to be released
    // from the context first.
    dc.SelectObject(wxNullBitmap);
    *lineHeight = extent.GetHeight();
    return ink;
}

TEST_F(TextPanelTest, PaintedLabelPlacesBothLinesByTheDigitsInk)
{
    // A holder without a sizer, so that the label keeps the size it sets.
    auto* holder = new wxPanel(frame, wxID_ANY);
    const wxString first = "W";
    const wxString second = "(0123456789)";
    auto* label = new wxTextPanelT(holder, wxID_ANY, first, false);
    label->SetBackgroundColour(*wxWHITE);
    label->SetSecondLine(second);

    const wxFont font = label->GetFont();
    wxFont smaller = font;
    // The second line is drawn one point smaller than the first, so its ink must be measured in
    // that size.
    smaller.SetFractionalPointSize(font.GetFractionalPointSize() - 1);
    int firstHeight = 0;
    const wxRect firstInk = InkOf(first, font, &firstHeight);
    int digitHeight = 0;
    const wxRect digitInk = InkOf("0123456789()", smaller, &digitHeight);
    int secondHeight = 0;
    const wxRect secondInk = InkOf(second, smaller, &secondHeight);
    // These are static and shared by all labels. If they did not match the sample measured here,
    // every position below would be off, so the test stops.
    ASSERT_EQ(wxTextPanelT::digitInkTop, digitInk.GetTop());
    ASSERT_EQ(wxTextPanelT::digitInkHeight, digitInk.GetHeight());

    // The first line's block runs from its ink top to two rows below its
    // line box; the digits' ink follows directly under it.
    const int block = firstHeight + 2 - firstInk.GetTop();
    const wxSize size = label->GetSize();
    // With a line height of 20, an ink top of 4 and digits 10 high, the block is 20 + 2 - 4 = 18
    // and the label 28 high, the digits filling rows 18 to 27.
    EXPECT_EQ(size.GetHeight(), block + digitInk.GetHeight());
    // GetRight is the last column inside the rectangle, so the width needed is one more.
    EXPECT_GE(size.GetWidth(), secondInk.GetRight() + 1);

    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        // The context lives in its own block so that it lets go of the bitmap before the image is
        // taken from it.
        wxMemoryDC dc(bitmap);
        label->Draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    int top = 0;
    int bottom = 0;
    // The first line lies above the second, so the first inked row is its.
    ASSERT_TRUE(InkRows(image, 0, image.GetWidth(), &top, &bottom));
    EXPECT_EQ(top, 0) << "the first line's ink starts at the top of the block";
    // Right of the first line's ink only the second line has ink.
    ASSERT_GT(secondInk.GetRight(), firstInk.GetRight() + 2);
    ASSERT_TRUE(InkRows(image, firstInk.GetRight() + 2, image.GetWidth(), &top, &bottom));
    EXPECT_EQ(top, block);
    EXPECT_EQ(bottom, block + digitInk.GetHeight() - 1);

    // Without the second line the text is centred in its line box again.
    label->SetLabel(first);
    // Setting the label drops the second line, and with it the block layout.
    EXPECT_EQ(label->GetSize().GetHeight(), firstHeight + 1);
}

// The digits' ink is measured once, by the first label: inside a palette
// whose document measures in points the sample carries the unit the numbers
// show there (" pt", whose "p" reaches below the digits); elsewhere, or in
// another unit, the digits and brackets alone.
TEST_F(TextPanelTest, TheDigitSampleCarriesThePointUnitInAPaletteOfAPointDocument)
{
    struct Case
    {
        const char* what;
        bool inPalette;
        int unit;
        bool withUnit;
    };
    const Case cases[] = {
        {"a palette of a document in points", true, UnitPoint, true},
        {"a palette of a document in millimetres", true, UnitMillimetre, false},
        {"outside a palette", false, UnitPoint, false},
    };
    // Kept to be put back at the end of each case, since the controller is global and later tests
    // use it.
    CProstredi* const before = Palettes.controller;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Must outlive the palette and the label, which ask for the document's unit through it; it
        // ends with the loop's body.
        kit_test::FakeKitJob job(c.unit);
        Palettes.controller = job.Handle();
        auto* palette = new kit_test::FakePalette(kit_test::FakePalette::Options());
        wxWindow* parent = c.inPalette ? static_cast<wxWindow*>(palette->Content()) : frame;
        // Labels measure the sample only while these are unset. Without the reset the second and
        // third case would read the values of the first.
        wxTextPanelT::digitInkTop = -1;
        wxTextPanelT::digitInkHeight = -1;
        auto* label = new wxTextPanelT(parent, wxID_ANY, "W", false);

        // The ink of both samples one point smaller than the label's font.
        wxFont smaller = label->GetFont();
        smaller.SetFractionalPointSize(smaller.GetFractionalPointSize() - 1);
        int lineHeight = 0;
        const wxRect digits = InkOf("0123456789()", smaller, &lineHeight);
        const wxRect withUnit = InkOf("0123456789() pt", smaller, &lineHeight);
        // If the unit did not change the ink's height, both samples would look alike and the cases
        // could not tell which was used.
        ASSERT_NE(digits.GetHeight(), withUnit.GetHeight()) << "the font gives the unit no descender";
        const wxRect& expected = c.withUnit ? withUnit : digits;
        EXPECT_EQ(wxTextPanelT::digitInkTop, expected.GetTop());
        EXPECT_EQ(wxTextPanelT::digitInkHeight, expected.GetHeight());
        palette->Destroy();
        // Put back before the job goes out of scope, so the global never keeps a handle to a job
        // that is gone.
        Palettes.controller = before;
    }
}

} // namespace
