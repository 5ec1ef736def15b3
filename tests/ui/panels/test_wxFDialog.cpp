// The font dialog: what a request builds, how the engine's style answer and
// clicks on bold and italic settle the toggles, the sample of full, partial,
// symbol and raster faces, the size texts, the copy button, and a worker's
// request. Faces other than DejaVu Sans are fakes of the font query; every
// dialog runs through a scripted modal runner and style replies are direct
// calls.

#include "../kit/FakeFontQuery.h"
#include "KitTestApp.h"
#include "../kit/WorkerRequestStandIn.h"

#include "KitDialogSeams.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "RecordingCommandSink.h"
#include "WindowRegistry.h"
#include "wxFDialog.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

using kit_test::FakeFace;
using kit_test::FakeFontQuery;
using kit_test::WorkerRequestStandIn;

namespace
{

// Probes() keeps the recorded commands that carry this code, so it has to equal the code the
// dialog sends when it asks the engine about a face.
constexpr int ProbeCommand = 2074;

// Tests either hold a dialog open through Open() and call its handlers directly, or set a modal
// runner that acts as the user while ShowModal runs. Each test gets its own fixture object, so
// recorded commands and fake faces start afresh.
class FontDialogTest : public ::testing::Test
{
protected:
    // The thread id is set for each test because the headless part of the worker test leaves an
    // empty one behind, with which no dialog would be made.
    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        FakeFace partial;
        // A range is a first character and a count: {'A', 4} covers A to D. This face has 1 + 4 +
        // 1 + 4 = 10 characters, and no digits.
        partial.ranges = {{' ', 1}, {'A', 4}, {'_', 1}, {'a', 4}};
        fonts.faces["Fake Partial"] = partial;
        FakeFace dashOnly;
        // As the face above, but with "-" in place of "_", so the sample has to use its second
        // choice of filler.
        dashOnly.ranges = {{' ', 1}, {'-', 1}, {'A', 4}, {'a', 4}};
        fonts.faces["Fake Dash"] = dashOnly;
        FakeFace symbol;
        // Apart from the space it covers U+F021 to U+F034, so no letter or digit of the usual
        // sample is found in it.
        symbol.ranges = {{' ', 1}, {0xF021, 20}};
        fonts.faces["Fake Symbol"] = symbol;
        FakeFace raster;
        raster.ranges = {{' ', 95}};
        // The ranges alone would cover the whole sample, 0x20 to 0x7E. It is the missing outlines
        // that make the dialog refuse this face.
        raster.outlines = false;
        fonts.faces["Fake Raster"] = raster;
        faces = wxArrayString();
        for (const char* face : {"DejaVu Sans", "Fake Partial", "Fake Dash", "Fake Symbol", "Fake Raster"})
            faces.Add(face);
    }
    // The runners set by the tests capture local variables by reference. Those are gone by now, so
    // the runner is replaced before anything else could call it.
    void TearDown() override
    {
        request.reset();
        SetModalRunner(ModalRunner());
    }

    // A dialog built for the request, as CreateDialog makes it.
    wxFDialog& Open(const wxString& face, double size = 10.0, bool showSize = true, int style = FontStyleNormal,
                    int weight = FontWeightNormal, const wxString& fallback = wxString())
    {
        // Assigning here destroys the request of an earlier Open(), so call Close() first. The
        // returned reference is valid until Close() deletes the dialog.
        request = std::make_unique<wxFontDialArr>(faces, face, size, style, weight, showSize, "Font", fallback);
        request->CreateDialog();
        return *request->dialog;
    }
    // A plain delete runs the destructor at once, where Destroy() on a top-level window waits for
    // idle time. The lookup that follows a Close() relies on this. Clearing the pointer keeps the
    // request from holding a deleted dialog.
    void Close()
    {
        delete request->dialog;
        request->dialog = nullptr;
    }
    // Lists the faces asked about in the order of asking. The sink is not cleared between dialogs,
    // so a test that opens several sees all their questions in one list; a dialog with no face
    // selected adds none.
    std::vector<wxString> Probes()
    {
        std::vector<wxString> probes;
        for (const auto& entry : sink.Entries())
            if (entry.code == ProbeCommand)
                probes.push_back(entry.record->path);
        return probes;
    }
    static wxString Selected(wxFDialog& dialog)
    {
        return dialog.GetFaceList()->GetStringSelection();
    }
    // SetValue() sends no event, so the new value is set first and the event sent by hand. This is
    // the order of a real click: the handler finds the toggle already flipped.
    static void Click(wxToggleButton* toggle)
    {
        toggle->SetValue(!toggle->GetValue());
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, toggle->GetId());
        click.SetEventObject(toggle);
        click.SetInt(toggle->GetValue());
        toggle->ProcessWindowEvent(click);
    }
    // Selecting from code sends no event either, so without the hand-made one the dialog would not
    // notice the new face. The face should be in the list: an unknown one gives wxNOT_FOUND, which
    // clears the selection.
    static void SelectFace(wxFDialog& dialog, const wxString& face)
    {
        wxListBox* list = dialog.GetFaceList();
        list->SetSelection(list->FindString(face));
        wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
        selected.SetEventObject(list);
        list->ProcessWindowEvent(selected);
    }

    FakeFontQuery fonts;
    RecordingCommandSink sink;
    // Holds a pointer to the sink, so the sink must stay declared above it: members are destroyed
    // in reverse order and the queue has to go first.
    ScopedCommandQueue queue{&sink};
    wxArrayString faces;
    std::unique_ptr<wxFontDialArr> request;
};

TEST_F(FontDialogTest, ARequestBuildsTheSizeFieldAndSelectsItsFaceOrAFallback)
{
    // One dialog is opened per row. The requested face is used if listed, then the fallback; the
    // size field is checked separately for its text, for being enabled and for being shown.
    struct Case
    {
        const char* face;
        const char* fallback;
        double size;
        bool showSize;
        const char* selected;
        const char* comboText;
        bool comboEnabled;
        double handedBack;
    };
    const Case cases[] = {
        {"Fake Partial", "", 12.0, true, "Fake Partial", "12 pt", true, 12.0},
        {"Fake Partial", "", 10.25, true, "Fake Partial", "10.25 pt", true, 10.25},
        // No editable size: "8 pt", disabled, and 8 is handed back.
        {"Fake Partial", "", -1.0, true, "Fake Partial", "8 pt", false, 8.0},
        {"Missing Face", "Fake Dash", 9.0, false, "Fake Dash", "9 pt", true, 9.0},
        // Neither the face nor the fallback is listed: nothing selected.
        {"Missing Face", "Other Missing", 9.0, true, "", "9 pt", true, 9.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face + std::string(" / ") + c.fallback);
        wxFDialog& dialog = Open(c.face, c.size, c.showSize, FontStyleNormal, FontWeightNormal, c.fallback);
        EXPECT_EQ(Selected(dialog), c.selected);
        EXPECT_EQ(dialog.GetNameField()->GetValue(), c.selected);
        EXPECT_EQ(dialog.GetSizeCombo()->GetValue(), c.comboText);
        EXPECT_EQ(dialog.GetSizeCombo()->IsEnabled(), c.comboEnabled);
        // Shown and enabled are independent: the "Fake Dash" row hides the field, yet it stays
        // enabled, keeps its text and still hands back 9.
        EXPECT_EQ(dialog.GetSizeCombo()->IsShown(), c.showSize);
        EXPECT_EQ(dialog.GetSizeLabel()->IsShown(), c.showSize);
        EXPECT_DOUBLE_EQ(dialog.GetFontSize(), c.handedBack);
        EXPECT_EQ(dialog.GetSample()->IsShown(), *c.selected != 0);
        // A new dialog starts out waiting, whether or not a face was selected, and OK stays off
        // until a reply arrives.
        EXPECT_EQ(dialog.GetStyleMask(), StyleMaskAwaited);
        EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
        Close();
    }
    // The probe asks about each face that was selected, without its "@".
    EXPECT_EQ(Probes(), (std::vector<wxString>{"Fake Partial", "Fake Partial", "Fake Partial", "Fake Dash"}));

    // A hidden size keeps its space: the rows below stay where they were.
    wxFDialog& shown = Open("Fake Partial", 10.0, true);
    const int shownTop = shown.GetSamplePanel()->GetPosition().y;
    Close();
    wxFDialog& hidden = Open("Fake Partial", 10.0, false);
    EXPECT_EQ(hidden.GetSamplePanel()->GetPosition().y, shownTop);
    Close();

    // The dialog is found under its id while it exists, as the style reply
    // looks for it.
    wxFDialog& registered = Open("Fake Partial");
    EXPECT_EQ(LookupWindow(7491), &registered);
    // The style reply knows only the receiver interface, so the window registered under the id
    // must also be castable to it. If the dialog stopped implementing the interface, this would be
    // null.
    EXPECT_EQ(dynamic_cast<FontStyleReceiver*>(LookupWindow(7491)), &registered);
    Close();
    EXPECT_EQ(LookupWindow(7491), nullptr);
}

TEST_F(FontDialogTest, TheEnginesMaskSettlesTheTogglesAndOk)
{
    struct Case
    {
        // A bit for each style the face offers: 1 regular, 2 bold, 4 italic, 8 bold italic. Zero
        // is a real answer here, meaning none of them, and differs from still waiting.
        int mask;
        bool bold;
        bool italic;
        // The starting style is kept if offered, otherwise another one is taken. The choice
        // depends on the start and is not simply the lowest bit: with 1 | 2, bold italic becomes
        // bold although regular is there too.
        bool boldAfter;
        bool italicAfter;
        // A toggle can be used only if the offered styles differ in it. With 2 | 8 both are bold,
        // so bold is fixed, while one is italic and one is not, so italic is free. With 1 | 8 they
        // differ in both.
        bool boldEnabled;
        bool italicEnabled;
        bool okEnabled;
    };
    const Case cases[] = {
        {2, false, false, true, false, false, false, true},  // bold only
        {4, false, false, false, true, false, false, true},  // italic only
        {8, false, false, true, true, false, false, true},   // bold italic only
        {1, true, true, false, false, false, false, true},   // regular only
        {15, true, true, true, true, true, true, true},      // all: kept
        {1 | 8, true, false, false, false, true, true, true}, // bold missing: regular first
        {2 | 4, false, false, true, false, true, true, true}, // regular missing: bold first
        {1 | 2, true, true, true, false, true, false, true},  // bold italic missing: bold first
        {2 | 8, false, true, true, true, false, true, true},  // only bold ones: bold fixed, italic free
        {0, true, false, false, false, false, false, false},  // nothing usable
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        wxFDialog& dialog = Open("Fake Partial", 10.0, true, c.italic ? FontStyleItalic : FontStyleNormal,
                                 c.bold ? FontWeightBold : FontWeightNormal);
        // Until the reply comes the toggles show what the request asked for, even where the face
        // turns out not to have it.
        EXPECT_EQ(dialog.GetBoldToggle()->GetValue(), c.bold);
        EXPECT_EQ(dialog.GetItalicToggle()->GetValue(), c.italic);
        // True means the reply was accepted, as it names the face that is now selected.
        EXPECT_TRUE(dialog.OnStyleProbeReply("Fake Partial", c.mask));
        EXPECT_EQ(dialog.GetBoldToggle()->GetValue(), c.boldAfter);
        EXPECT_EQ(dialog.GetItalicToggle()->GetValue(), c.italicAfter);
        EXPECT_EQ(dialog.GetBoldToggle()->IsEnabled(), c.boldEnabled);
        EXPECT_EQ(dialog.GetItalicToggle()->IsEnabled(), c.italicEnabled);
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), c.okEnabled);
        // An unusable face can be looked at: struck through and grey.
        EXPECT_EQ(dialog.GetSample()->GetFont().GetStrikethrough(), c.mask == 0);
        EXPECT_EQ(dialog.GetSample()->IsEnabled(), c.mask != 0);
        EXPECT_EQ(dialog.GetCharMap()->IsGreyed(), c.mask == 0);
        // A pressed toggle looks bold and larger.
        EXPECT_EQ(dialog.GetBoldToggle()->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, c.boldAfter);
        Close();
    }
}

// The clicked toggle keeps its new value in every row. If the resulting style is not offered, the
// other toggle gives way, as the user has just said which of the two matters.
TEST_F(FontDialogTest, ClicksOnBoldAndItalicKeepToTheMask)
{
    struct Case
    {
        int mask; // 0: no answer yet
        bool bold;
        bool italic;
        bool clickBold;
        // Traced for mask 1 | 4 | 8 from regular: pressing bold asks for style 2, which is not in
        // the mask, so italic is pressed too and the result is 8, bold italic.
        bool boldAfter;
        bool italicAfter;
    };
    const Case cases[] = {
        // Awaiting the answer, a click flips the other toggle too.
        {0, false, false, true, true, true},
        {0, false, false, false, true, true},
        {15, false, false, true, true, false},
        {15, true, false, false, true, true},
        {1 | 2, false, false, true, true, false},
        // Bold italic is missing: italic on bold releases bold.
        {1 | 2 | 4, true, false, false, false, true},
        // Bold is missing: bold on regular presses italic as well.
        {1 | 4 | 8, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mask << (c.clickBold ? " bold" : " italic"));
        wxFDialog& dialog = Open("Fake Partial", 10.0, true, c.italic ? FontStyleItalic : FontStyleNormal,
                                 c.bold ? FontWeightBold : FontWeightNormal);
        if (c.mask)
            dialog.OnStyleProbeReply("Fake Partial", c.mask);
        Click(c.clickBold ? dialog.GetBoldToggle() : dialog.GetItalicToggle());
        EXPECT_EQ(dialog.GetBoldToggle()->GetValue(), c.boldAfter);
        EXPECT_EQ(dialog.GetItalicToggle()->GetValue(), c.italicAfter);
        EXPECT_EQ(dialog.GetBoldToggle()->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, c.boldAfter);
        Close();
    }
}

TEST_F(FontDialogTest, AnotherFaceAsksAgainAndLateRepliesAreIgnored)
{
    wxFDialog& dialog = Open("Fake Partial");
    EXPECT_TRUE(dialog.OnStyleProbeReply("Fake Partial", 15));
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());

    // The 15 received for the first face says nothing about this one, so the mask goes back to
    // waiting and OK is switched off again.
    SelectFace(dialog, "Fake Dash");
    EXPECT_EQ(dialog.GetStyleMask(), StyleMaskAwaited);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog.GetNameField()->GetValue(), "Fake Dash");
    EXPECT_EQ(Probes(), (std::vector<wxString>{"Fake Partial", "Fake Dash"}));

    // The old face's answer comes late: nothing changes.
    EXPECT_FALSE(dialog.OnStyleProbeReply("Fake Partial", 2));
    EXPECT_EQ(dialog.GetStyleMask(), StyleMaskAwaited);
    // An accepted mask of 2 would have pressed bold, so a released toggle shows that the late
    // reply was dropped as a whole.
    EXPECT_FALSE(dialog.GetBoldToggle()->GetValue());

    // A double-click while the answer is awaited does not close, nor Enter.
    wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, dialog.GetFaceList()->GetId());
    dialog.GetFaceList()->ProcessWindowEvent(doubleClick);
    // The dialog is not running modally, so the return code serves as the sign of closing: it
    // stays 0 until the dialog is ended with a button's id.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    dialog.GetFaceList()->ProcessWindowEvent(enter);
    EXPECT_EQ(dialog.GetReturnCode(), 0);

    EXPECT_TRUE(dialog.OnStyleProbeReply("Fake Dash", 1));
    dialog.GetFaceList()->ProcessWindowEvent(enter);
    // The same Enter event now confirms, because the reply for the current face has enabled OK.
    // 5100 is the answer for OK and 5101 the one for Cancel.
    EXPECT_EQ(dialog.GetReturnCode(), 5100);
    Close();
}

TEST_F(FontDialogTest, TheSampleFollowsTheFacesCoverage)
{
    struct Case
    {
        const char* face;
        wxString sample;
        // The number of cells expected in the character map, space included: 10 for the two
        // partial faces and 1 + 20 = 21 for the symbol face. Zero means the count is not compared
        // in this loop.
        size_t glyphs;
        bool outline;
    };
    wxString symbolSample;
    // Twelve characters, U+F021 to U+F02C, because the replacement sample is as long as the usual
    // one.
    for (unsigned ch = 0xF021; ch < 0xF021 + 12; ++ch)
        symbolSample += wxUniChar(ch);
    const Case cases[] = {
        {"DejaVu Sans", "abcdABCD0123", 0, true},
        // 8 of 12 covered: the missing ones show "_", or "-" without it.
        {"Fake Partial", "abcdABCD____", 10, true},
        {"Fake Dash", "abcdABCD----", 10, true},
        // None covered: the face's own characters above the space.
        {"Fake Symbol", symbolSample, 21, true},
        {"Fake Raster", FontDashLine, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        wxFDialog& dialog = Open(c.face);
        EXPECT_EQ(dialog.GetSample()->GetLabel(), c.sample);
        EXPECT_EQ(dialog.UpdatePreview(0), c.outline);
        if (c.glyphs)
        {
            EXPECT_EQ(dialog.GetCharMap()->glyphs.size(), c.glyphs);
        }
        if (!c.outline)
        {
            // A raster face: an empty map, in the dialog's face, nothing
            // to choose.
            EXPECT_TRUE(dialog.GetCharMap()->glyphs.empty());
            EXPECT_FALSE(dialog.GetCharMap()->GetFont().GetStrikethrough());
            EXPECT_EQ(dialog.GetSample()->GetFont().GetFaceName(), dialog.GetFont().GetFaceName());
            EXPECT_FALSE(dialog.GetBoldToggle()->IsEnabled());
            EXPECT_FALSE(dialog.GetItalicToggle()->IsEnabled());
            EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
            EXPECT_FALSE(dialog.GetCharMap()->IsMagnifierAllowed());
        }
        else
            EXPECT_TRUE(dialog.GetCharMap()->IsMagnifierAllowed());
        Close();
    }

    // A real face fills the map with every character below U+10000 it
    // covers, and the sample fits the panel.
    wxFDialog& dialog = Open("DejaVu Sans");
    std::vector<CharRange> ranges;
    // Asserted, since a failed query would leave the ranges empty and the count below would have
    // nothing real to be compared with. The key asks for the regular style, as the dialog was
    // opened with it.
    ASSERT_TRUE(GetFontQuery().GetRanges(FontFaceKey{"DejaVu Sans", false, false}, ranges));
    EXPECT_EQ(dialog.GetCharMap()->glyphs.size(), CharsOfRanges(ranges).size());
    // Keeps the comparison above from passing with two short or empty lists.
    EXPECT_GT(dialog.GetCharMap()->glyphs.size(), 3000u);
    EXPECT_EQ(dialog.GetCharMap()->glyphs.front().character, 0x20);
    wxClientDC dc(dialog.GetSample());
    // The text is measured in the sample's own font, whatever size the dialog gave it, so the
    // width can be compared with the panel's in pixels.
    dc.SetFont(dialog.GetSample()->GetFont());
    EXPECT_LE(dc.GetTextExtent(dialog.GetSample()->GetLabel()).x, dialog.GetSamplePanel()->GetClientSize().x);
    Close();
}

TEST_F(FontDialogTest, SizeTextsKeepTheLastValidSizeAndTheStartSizesPrecision)
{
    struct Case
    {
        double start;
        // The "pt" is optional and sums are worked out, so "7+5" gives 12. Text that gives no size
        // leaves the last valid one in force.
        const char* typed;
        double handedBack;
        const char* afterLeaving;
    };
    const Case cases[] = {
        {10.0, "12 pt", 12.0, "12 pt"},
        {10.0, "10.5", 10.5, "10.5 pt"},
        {10.0, "7+5", 12.0, "12 pt"},
        {10.0, "big", 10.0, "10 pt"},
        {10.0, "", 10.0, "10 pt"},
        // The start size as shown with three decimals stands for itself.
        {9.12345, "9.123 pt", 9.12345, "9.123 pt"},
        {9.12345, "9.124", 9.124, "9.124 pt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        wxFDialog& dialog = Open("Fake Partial", c.start);
        // ChangeValue() sends no text event, so the size has to be right without one, and before
        // leaving the field has tidied its text.
        dialog.GetSizeCombo()->ChangeValue(c.typed);
        EXPECT_DOUBLE_EQ(dialog.GetFontSize(), c.handedBack);
        wxFocusEvent leave(wxEVT_KILL_FOCUS, dialog.GetSizeCombo()->GetId());
        // Called directly, so the test needs no real keyboard focus. Leaving rewrites the text
        // from the size in force: "10.5" gains its unit and "big" turns back into "10 pt".
        dialog.OnSizeKillFocus(leave);
        EXPECT_EQ(dialog.GetSizeCombo()->GetValue(), c.afterLeaving);
        Close();
    }
}

TEST_F(FontDialogTest, ChosenCharactersAreCollectedAndCopied)
{
    wxFDialog& dialog = Open("Fake Partial");
    dialog.OnStyleProbeReply("Fake Partial", 15);
    wxCharMap* map = dialog.GetCharMap();
    // Double-clicking the cell of "B" (index 3 after " ", "A") and typing
    // "a" then Enter collect both.
    map->SetSize(dialog.FromDIP(wxSize(320, 200)));
    const double c = map->GetCellSize();
    wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
    // The middle of the third cell in the top row. The map lists the face's characters in order,
    // space, A, B, so this cell holds "B".
    doubleClick.SetPosition(wxPoint(static_cast<int>(2.5 * c), static_cast<int>(0.5 * c)));
    map->ProcessWindowEvent(doubleClick);
    map->TypeCharacter('a');
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    map->ProcessWindowEvent(enter);
    EXPECT_EQ(dialog.GetCharField()->GetValue(), "Ba");

    wxCommandEvent copy(wxEVT_BUTTON, 5032);
    dialog.ProcessWindowEvent(copy);
    // Data can be read only while the clipboard is open, and an open clipboard blocks others, so
    // it is closed right after reading. The text object keeps its own copy for the comparison.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText(), "Ba");
    Close();
}

// The request's fields are written back on Cancel as well, so a caller must look at the answer
// before using them.
TEST_F(FontDialogTest, TheOutcomeIsStoredWhateverTheAnswer)
{
    int shown = 0;
    ModalRunner runner;
    runner.runDialog = [&shown](wxDialog& dialog)
    {
        ++shown;
        // The cast to a reference throws if some other dialog is run, so a wrong dialog cannot
        // pass unnoticed.
        auto& font = dynamic_cast<wxFDialog&>(dialog);
        EXPECT_EQ(LookupWindow(7491), &font);
        // The reply names the face without "@", though the request below asks with it. Only bold
        // styles are offered, so the regular start becomes bold and italic stays released.
        font.OnStyleProbeReply("Fake Partial", 2 | 8);
        font.GetSizeCombo()->ChangeValue("14 pt");
        // The counter also picks the button: OK in the first round, Cancel in the second, matching
        // the order of the expected answers below.
        return PressDialogButton(dialog, shown == 1 ? 5100 : 5101);
    };
    SetModalRunner(runner);
    for (int expected : {5100, 5101})
    {
        wxFontDialArr asked(faces, "@Fake Partial", 10.0, FontStyleNormal, FontWeightNormal, true, "Font", "");
        // Added before ShowModal() builds the dialog, so that the name with "@" is in the list and
        // can be selected.
        asked.faces.Add("@Fake Partial");
        EXPECT_EQ(asked.ShowModal(), expected);
        EXPECT_EQ(asked.GetFace(), "Fake Partial");
        EXPECT_DOUBLE_EQ(asked.size, 14.0);
        EXPECT_EQ(asked.weight, FontWeightBold);
        EXPECT_EQ(asked.style, FontStyleNormal);
        EXPECT_EQ(asked.dialog, nullptr);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(LookupWindow(7491), nullptr);
}

TEST_F(FontDialogTest, AWorkersRequestIsShownOnTheGuiThreadOrAnsweredCancel)
{
    // Stands in for the main window that takes over a worker's request, and counts the events
    // posted to it.
    WorkerRequestStandIn standIn;
    std::thread::id runnerThread;
    int shown = 0;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog)
    {
        ++shown;
        runnerThread = std::this_thread::get_id();
        // OK is off until the engine has replied, so the runner gives the reply before pressing
        // it.
        dynamic_cast<wxFDialog&>(dialog).OnStyleProbeReply("Fake Dash", 15);
        return PressDialogButton(dialog, 5100);
    };
    SetModalRunner(runner);
    const auto ask = [this]
    {
        // The launch policy is needed: without it the call may be deferred, which starts no
        // thread, and the future would never report ready to the polling below.
        return std::async(std::launch::async,
                          [this]
                          {
                              wxFontDialArr asked(faces, "Fake Dash", 11.0, FontStyleNormal, FontWeightNormal, true,
                                                  "Font", "");
                              const int answer = asked.ShowModal();
                              return std::make_pair(answer, asked.GetFace());
                          });
    };
    // The worker blocks in ShowModal() until this thread has shown the dialog, so calling get()
    // straight away would leave both waiting for each other. Polling with a zero wait lets this
    // thread go on handling events.
    const auto pump = [](std::future<std::pair<int, wxString>>& worker)
    {
        return WorkerRequestStandIn::PumpUntil(
            [&worker] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    };

    // With a main window: shown on this thread, the answer goes back.
    auto worker = ask();
    ASSERT_TRUE(pump(worker));
    EXPECT_EQ(worker.get(), std::make_pair(5100, wxString("Fake Dash")));
    // Read after get(), by which time the runner has finished, so the plain variables need no
    // lock.
    EXPECT_EQ(runnerThread, std::this_thread::get_id());
    EXPECT_EQ(shown, 1);

    // Without one: Cancel, nothing shown.
    standIn.mainWindow = false;
    worker = ask();
    ASSERT_TRUE(pump(worker));
    EXPECT_EQ(worker.get().first, 5101);
    EXPECT_EQ(shown, 1);
    // One event for each of the two requests so far: the second was posted as well and was
    // answered with Cancel.
    EXPECT_EQ(standIn.posted, 2);

    // Headless: no dialog is made and no event sent, on any thread.
    SetGuiThreadId(std::thread::id());
    worker = ask();
    ASSERT_TRUE(pump(worker));
    EXPECT_EQ(worker.get().first, 5101);
    wxFontDialArr here(faces, "Fake Dash", 11.0, FontStyleNormal, FontWeightNormal, true, "Font", "");
    EXPECT_EQ(here.ShowModal(), 5101);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(standIn.posted, 2);
}

TEST_F(FontDialogTest, TheReplacementLoopGetsTheChosenFaceStyleAndSize)
{
    struct Case
    {
        // The style bits offered by the face chosen in the dialog, which decide the weight and
        // slant of the resulting font.
        int mask;
        const char* sizeText;
        int button;
        bool chosen;
        bool bold;
        bool italic;
        // The size the caller is left with. On Cancel it stays 11 although "12" was typed: the
        // request itself would store it, but this function passes results on only when OK was
        // pressed.
        double size;
    };
    const Case cases[] = {
        {2 | 8, "14 pt", 5100, true, true, false, 14.0},
        {4, "9.5", 5100, true, false, true, 9.5},
        {15, "12", 5101, false, false, false, 11.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        wxString title;
        wxString missingSelected;
        ModalRunner runner;
        runner.runDialog = [&](wxDialog& dialog)
        {
            auto& font = dynamic_cast<wxFDialog&>(dialog);
            title = dialog.GetTitle();
            // Read before another face is selected, so it holds the one the dialog opened with.
            missingSelected = font.GetFaceList()->GetStringSelection();
            // The list holds the installed faces.
            SelectFace(font, "Liberation Sans");
            // The reply has to name the newly selected face; one for the face shown at first would
            // be ignored.
            font.OnStyleProbeReply("Liberation Sans", c.mask);
            font.GetSizeCombo()->ChangeValue(c.sizeText);
            return PressDialogButton(dialog, c.button);
        };
        // Set anew in each round because the runner refers to this round's variables.
        SetModalRunner(runner);
        // The missing face is not installed: the current face is shown
        // first when it is.
        wxFont font(wxFontInfo(11).FaceName("DejaVu Sans"));
        // Goes in as the starting size and comes back as the chosen one.
        double size = 11.0;
        EXPECT_EQ(ChooseFontForEngine(font, "Missing Face", size, FontStyleNormal, FontWeightNormal, true, "Replace"),
                  c.chosen);
        EXPECT_EQ(title, "Replace");
        EXPECT_EQ(missingSelected, "DejaVu Sans");
        EXPECT_DOUBLE_EQ(size, c.size);
        if (c.chosen)
        {
            EXPECT_EQ(font.GetFaceName(), "Liberation Sans");
            EXPECT_EQ(font.GetWeight() == wxFONTWEIGHT_BOLD, c.bold);
            EXPECT_EQ(font.GetStyle() == wxFONTSTYLE_ITALIC, c.italic);
        }
        else
            EXPECT_EQ(font.GetFaceName(), "DejaVu Sans");
    }
}

} // namespace
