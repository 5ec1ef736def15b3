// The text-mark editor: the shown forms of a text (line breaks as pilcrows,
// the one-line barcode form) and their reading back, a line break deleted
// by either half, the token colours read back from the control, the
// selection and its format, and the edit cycles: commits through the main
// window's timer (fired by hand), the twin kept in step, one undo step per
// cycle, Esc and Ctrl+Z reverting, the change to a variable text, Enter and
// Shift+Enter, the active editor and the recolouring after an undo.

#include "KitTestApp.h"
#include "StubMainWindow.h"
#include "../kit/FakeKitHost.h"

#include "CProstredi.h"
#include "CommandServices.h"
#include "RichText.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "KitHost.h"
#include "KitState.h"
#include "Krizky.h"
#include "MarkTextToken.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PaletteServices.h"
#include "TempFolder.h"
#include "TextAttr.h"
#include "TextEditorServices.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxTextCustom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <wx/frame.h>

namespace
{

const wxString P(wxUniChar(0x00B6));

// The main window's commit timer, in small: it keeps the last text handed
// over and the test fires it.
class TimerHost : public kit_test::FakeKitHost
{
public:
    void ScheduleTextApply(int id, const wxString& text, bool cancel) override
    {
        pending = !cancel;
        if (cancel)
            return;
        pendingId = id;
        pendingText = text;
        ++scheduled;
    }
    void FlushTextApply() override { Fire(); }
    // The timer fires: the main window hands the text to the editor with
    // the pending id, when it still exists.
    void Fire()
    {
        if (!pending)
            return;
        pending = false;
        if (auto* editor = dynamic_cast<wxTextCustom*>(LookupWindow(pendingId)))
            editor->CommitText(pendingId, pendingText, false);
    }

    bool pending = false;
    int pendingId = 0;
    wxString pendingText;
    int scheduled = 0;
};

class TextCustomTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InitTextTokens();
        InstallMarksServices();
        InstallTextEditorServices();
    }
    static void TearDownTestSuite() { RemoveTextEditorServices(); }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
        }
        window.frame->Show();
        window.toolState = 4;
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        controller->PushUndo(wxString(), true);
        textFocusTracking = true;
        ActiveTextEditorId = 0;
    }
    void TearDown() override
    {
        SetKitHost(nullptr);
        for (wxTextCustom* editor : editors)
            editor->Destroy();
        editors.clear();
        controller.reset();
        wxTheApp->ProcessPendingEvents();
    }

    Montaz& Current() { return *controller->GetCurrentMontaz(); }
    CustomMark& AddMark(int kind, const wxString& text)
    {
        CustomMark& mark = Current().GetKrizky().GetCustomMarks().AddNewMark(kind);
        if (kind == CustomMark::KindText)
            Current().GetKrizky().SetTextValue(0, 7401, text, &Current());
        else
            Current().GetKrizky().SetTextValue(0, 7403, text, &Current());
        return mark;
    }
    CustomMark* Selected() { return Current().GetKrizky().GetSelectedMark(); }

    // An editor as the palettes make it.
    wxTextCustom* Make(int id)
    {
        const bool single = id == wxTextCustom::BarcodeEditorId;
        auto* editor = new wxTextCustom(window.frame, id, 300,
                                        single ? wxTE_RICH : wxTextCustom::MultiLineStyle,
                                        id != wxTextCustom::TextEditorId, controller.get());
        if (single)
            editor->SetPilcrowIsLineBreak();
        editor->EnableLiveCommit();
        editors.push_back(editor);
        return editor;
    }
    void Key(wxTextCustom* editor, wxEventType type, int code, bool shift = false, bool control = false)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.m_controlDown = control;
        event.SetId(editor->GetId());
        event.SetEventObject(editor);
        if (type == wxEVT_CHAR_HOOK)
            editor->OnCharHook(event);
        else
            editor->OnChar(event);
        lastSkipped = event.GetSkipped();
    }
    // The user types at the caret, as the native view does after the key
    // events were skipped on.
    void Type(wxTextCustom* editor, const wxString& text)
    {
        for (wxUniChar c : text)
        {
            Key(editor, wxEVT_CHAR_HOOK, static_cast<int>(c.GetValue()));
            Key(editor, wxEVT_CHAR, static_cast<int>(c.GetValue()));
            editor->WriteText(wxString(c));
            wxTheApp->ProcessPendingEvents();
        }
    }
    void Focus(wxTextCustom* editor)
    {
        wxFocusEvent event(wxEVT_SET_FOCUS, editor->GetId());
        event.SetEventObject(editor);
        editor->OnSetFocus(event);
        wxTheApp->ProcessPendingEvents();
    }
    void LeaveFocus(wxTextCustom* editor)
    {
        wxFocusEvent event(wxEVT_KILL_FOCUS, editor->GetId());
        event.SetEventObject(editor);
        editor->OnKillFocus(event);
    }
    wxColour ColourAt(wxTextCustom* editor, long position)
    {
        wxTextAttr attr;
        EXPECT_TRUE(editor->GetStyle(position, attr)) << position;
        return attr.GetTextColour();
    }

    StubMainWindow window{wxS("editor"), wxPoint(40, 40), wxSize(500, 400)};
    TempFolder program;
    TempFolder data;
    std::unique_ptr<CProstredi> controller;
    std::vector<wxTextCustom*> editors;
    bool lastSkipped = false;
};

TEST(MarkLineBreaksTest, PilcrowsGoBeforeEachLineFeedAndPositionsMove)
{
    struct Case
    {
        wxString text;
        int from;
        wxString shown;
        int movedFrom;
    } cases[] = {
        {wxS("a\nb"), 0, wxS("a") + P + wxS("\nb"), 0},
        {wxS("a\n"), 2, wxS("a") + P + wxS("\n"), 3},
        {wxS("ab\ncd"), 4, wxS("ab") + P + wxS("\ncd"), 5},
        // The end of the first line stays where it is.
        {wxS("ab\ncd"), 2, wxS("ab") + P + wxS("\ncd"), 2},
        {wxS("a\n\nb"), 3, wxS("a") + P + wxS("\n") + P + wxS("\nb"), 5},
        // Pilcrows already there are replaced, not doubled.
        {wxS("a") + P + wxS("\nb") + P + wxS("c"), 0, wxS("a") + P + wxS("\nbc"), 0},
        {wxString(), 0, wxString(), 0},
    };
    for (const Case& c : cases)
    {
        wxString text = c.text;
        int from = c.from;
        int to = c.from;
        MarkLineBreaks(text, &from, &to);
        EXPECT_EQ(text, c.shown) << c.text;
        EXPECT_EQ(from, c.movedFrom) << c.text;
        EXPECT_EQ(to, c.movedFrom) << c.text;
    }
}

// Each editor's display form of a stored text, and the stored text read
// back from it.
TEST_F(TextCustomTest, DisplayFormsAndReadingBack)
{
    struct Case
    {
        int id;
        bool option;
        wxString stored;
        wxString shown;
    } cases[] = {
        {7401, true, wxS("a\nb"), wxS("a\nb")},
        {7402, false, wxS("a\nb"), wxS("a\nb")},
        {7402, true, wxS("a\nb"), wxS("a") + P + wxS("\nb")},
        {7402, true, wxS("a\n"), wxS("a") + P + wxS("\n")},
        {7404, true, wxS("x\ny"), wxS("x") + P + wxS("\ny")},
        {7403, false, wxS("a\nb"), wxS("a") + P + wxS("b")},
        {7403, true, wxS("a\n\nb"), wxS("a") + P + P + wxS("b")},
    };
    for (const Case& c : cases)
    {
        controller->linemarks = c.option;
        AddMark(c.id == 7403 || c.id == 7404 ? CustomMark::KindBarcode : CustomMark::KindText,
                wxS("z"));
        wxTextCustom* editor = Make(c.id);
        editor->ChangeValue(c.stored);
        EXPECT_EQ(editor->GetValue(), c.shown) << c.id << " " << c.option;
        EXPECT_EQ(editor->GetRevertValue(), c.shown) << c.id;
        EXPECT_EQ(editor->ReadPlainText(editor->ShowsLineBreakMarks()), c.stored) << c.id;
        EXPECT_EQ(editor->GetValue(), c.shown) << "reading leaves a display form as it is";
    }
}

// A pilcrow typed by the user never survives; in the one-line editor it is
// a line break.
TEST_F(TextCustomTest, TypedPilcrowsAreDroppedOrBecomeLineBreaks)
{
    controller->linemarks = true;
    AddMark(CustomMark::KindText, wxS("ab"));
    wxTextCustom* details = Make(7402);
    details->ChangeValue(wxS("ab"));
    details->SetInsertionPoint(1);
    Type(details, P);
    EXPECT_EQ(Selected()->GetText(), wxS("ab"));
    EXPECT_EQ(details->GetValue(), wxS("ab"));

    AddMark(CustomMark::KindBarcode, wxS("12"));
    wxTextCustom* barcode = Make(7403);
    barcode->ChangeValue(wxS("12"));
    barcode->SetInsertionPoint(1);
    Type(barcode, P);
    wxString data;
    Current().GetKrizky().GetTextValue(7403, data, &Current());
    EXPECT_EQ(data, wxS("1\n2"));
    EXPECT_EQ(barcode->GetValue(), wxS("1") + P + wxS("2"));
}

// Backspace after a shown pilcrow, or Delete of the line feed behind it,
// removes the whole line break.
TEST_F(TextCustomTest, DeletingEitherHalfOfABreakRemovesIt)
{
    controller->linemarks = true;
    struct Case
    {
        const char* name;
        int key;
        long from;  // the character the native view removes
        long caret; // where the native view leaves the caret
    } cases[] = {
        {"Backspace after the pilcrow", WXK_BACK, 1, 1},
        {"Delete of the line feed", WXK_DELETE, 2, 2},
    };
    for (const Case& c : cases)
    {
        AddMark(CustomMark::KindText, wxS("a\nb"));
        wxTextCustom* editor = Make(7402);
        editor->ChangeValue(wxS("a\nb"));
        Key(editor, wxEVT_CHAR_HOOK, c.key);
        EXPECT_TRUE(lastSkipped);
        editor->Remove(c.from, c.from + 1);
        editor->SetInsertionPoint(c.caret);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(Selected()->GetText(), wxS("ab")) << c.name;
        EXPECT_EQ(editor->GetValue(), wxS("ab")) << c.name;
        EXPECT_EQ(editor->GetInsertionPoint(), 1) << c.name;
        editor->Destroy();
        editors.pop_back();
    }
}

// Tokens are teal, format tags light teal, fields unknown to the loaded
// variable data light red; plain text keeps the control's colour.
TEST_F(TextCustomTest, TokenColoursReadBackFromTheControl)
{
    const wxString csv = data.Path() + wxS("/fields.csv");
    {
        std::ofstream out(csv.utf8_string(), std::ios::binary);
        out << "Name;City\nAnn;Rome\n";
    }
    ImportFile& file = Current().GetImportFile();
    file.SetFileName(csv);
    ASSERT_TRUE(file.Load());
    ASSERT_EQ(file.GetFieldCount(), 2);

    const wxString text = wxS("A[PAGENR]B[F:1]x[/F:1][FIELD:Name][FIELD2][FIELD:Other][FIELD9]");
    AddMark(CustomMark::KindText, text);
    wxTextCustom* editor = Make(7401);
    editor->ChangeValue(text);
    const wxColour plain = ColourAt(editor, 0);
    struct Case
    {
        const char* token;
        wxColour colour;
    } cases[] = {
        {"[PAGENR]", wxColour(0, 140, 140)},
        {"[F:1]", wxColour(170, 210, 210)},
        {"[/F:1]", wxColour(170, 210, 210)},
        {"[FIELD:Name]", wxColour(0, 140, 140)},   // known by its text
        {"[FIELD2]", wxColour(0, 140, 140)},       // known by its number
        {"[FIELD:Other]", wxColour(255, 100, 100)},
        {"[FIELD9]", wxColour(255, 100, 100)},
    };
    for (const Case& c : cases)
    {
        const long at = text.Find(wxString::FromUTF8(c.token));
        ASSERT_NE(at, wxNOT_FOUND);
        EXPECT_EQ(ColourAt(editor, at + 1), c.colour) << c.token;
    }
    EXPECT_EQ(ColourAt(editor, text.Find(wxS("B"))), plain);
    EXPECT_EQ(ColourAt(editor, text.Find(wxS("x"))), plain);
    EXPECT_NE(plain, wxColour(0, 140, 140));
}

// With the pilcrows shown, the colours still fall on the tokens.
TEST_F(TextCustomTest, TokenColoursCountShownPilcrows)
{
    controller->linemarks = true;
    const wxString text = wxS("a\nb\n[PAGENR]");
    AddMark(CustomMark::KindText, text);
    wxTextCustom* editor = Make(7402);
    editor->ChangeValue(text);
    const long at = editor->GetValue().Find(wxS("[PAGENR]"));
    EXPECT_EQ(at, 6);
    EXPECT_EQ(ColourAt(editor, at), wxColour(0, 140, 140));
    EXPECT_EQ(ColourAt(editor, at + 7), wxColour(0, 140, 140));
    EXPECT_NE(ColourAt(editor, at - 1), wxColour(0, 140, 140));
}

// The selection snapped to tokens and what applies to it: the whole mark
// for a caret, the range for text, nothing for format tags alone.
TEST_F(TextCustomTest, SelectionAttrTable)
{
    // "ab[F:1]cd[/F:1]e[PAGENR]" with span 1 bold.
    CustomMark& mark = AddMark(CustomMark::KindText, wxS("abcde[PAGENR]"));
    TextAttr bold(0, true);
    bold.SetWeight(92, 92);
    int a = 2;
    int b = 4;
    ASSERT_TRUE(ApplyMarkTextAttr(mark, bold, a, b, false, &Current()));
    const wxString text = mark.GetText();
    ASSERT_EQ(text.Find(wxS("[F:")), 2) << text;
    const int open = text.Find(wxS("[F:"));
    const int openEnd = static_cast<int>(text.find(wxS("]"), static_cast<size_t>(open))) + 1;
    const int pagenr = text.Find(wxS("[PAGENR]"));
    wxTextCustom* editor = Make(7401);
    editor->ChangeValue(text);

    struct Case
    {
        const char* name;
        long from;
        long to;
        int result;
        int snappedFrom;
        int snappedTo;
        int weight;
    } cases[] = {
        {"caret in plain text", 1, 1, 0, 1, 1, 90},
        {"caret inside a token moves behind it", pagenr + 3, pagenr + 3, 0, pagenr + 8, pagenr + 8, 90},
        {"range of text", 0, 2, 1, 0, 2, 90},
        {"range of bold text", openEnd, openEnd + 1, 1, openEnd, openEnd + 1, 92},
        {"range of the opening tag only", open, openEnd, 2, open, openEnd, 90},
    };
    for (const Case& c : cases)
    {
        editor->SetSelection(c.from, c.to);
        int from = -1;
        int to = -1;
        CustomMark* found = nullptr;
        TextAttr attr(0, true);
        EXPECT_EQ(editor->GetSelectionAttr(&from, &to, &found, &attr, false), c.result) << c.name;
        EXPECT_EQ(found, &mark) << c.name;
        EXPECT_EQ(from, c.snappedFrom) << c.name;
        EXPECT_EQ(to, c.snappedTo) << c.name;
        if (c.result != 2)
        {
            EXPECT_EQ(attr.GetWeight(), c.weight) << c.name;
        }
    }

    // A barcode never gets format tags.
    AddMark(CustomMark::KindBarcode, wxS("123"));
    wxTextCustom* barcode = Make(7403);
    barcode->ChangeValue(wxS("123"));
    barcode->SetSelection(0, 2);
    TextAttr untouched(0, true);
    EXPECT_EQ(barcode->GetSelectionAttr(nullptr, nullptr, nullptr, &untouched, false), 0);
}

// Typing reaches the mark through the commit timer; leaving the field ends
// the cycle with exactly one undo step.
TEST_F(TextCustomTest, TypingCommitsByTheTimerAndLeavingPushesOneStep)
{
    TimerHost host;
    SetKitHost(&host);
    AddMark(CustomMark::KindText, wxS("ab"));
    wxTextCustom* editor = Make(7401);
    wxTextCustom* twin = Make(7402);
    editor->ChangeValue(wxS("ab"));
    twin->ChangeValue(wxS("ab"));
    const int steps = controller->GetUndoCount();
    Focus(editor);
    editor->SetInsertionPointEnd();
    Type(editor, wxS("cd"));
    EXPECT_EQ(Selected()->GetText(), wxS("ab")) << "nothing written before the timer fires";
    EXPECT_EQ(host.pendingText, wxS("abcd"));
    EXPECT_EQ(host.pendingId, 7401);
    host.Fire();
    EXPECT_EQ(Selected()->GetText(), wxS("abcd"));
    EXPECT_EQ(twin->GetValue(), wxS("abcd")) << "the twin follows";
    EXPECT_EQ(controller->GetUndoCount(), steps) << "no step while typing";

    LeaveFocus(editor);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
    wxString undo;
    ASSERT_TRUE(controller->GetUndoActionText(undo));
    EXPECT_EQ(undo, controller->GetUndoText(7401));
    EXPECT_FALSE(editor->IsEditModified());

    // Focus in and out without an edit: no step.
    Focus(editor);
    LeaveFocus(editor);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
}

// Leaving the field before the timer fired still writes the typed text.
TEST_F(TextCustomTest, LeavingBeforeTheTimerWritesTheText)
{
    TimerHost host;
    SetKitHost(&host);
    AddMark(CustomMark::KindText, wxS("ab"));
    wxTextCustom* editor = Make(7401);
    editor->ChangeValue(wxS("ab"));
    const int steps = controller->GetUndoCount();
    Focus(editor);
    editor->SetInsertionPointEnd();
    Type(editor, wxS("c"));
    LeaveFocus(editor);
    EXPECT_FALSE(host.pending) << "the pending commit is cancelled";
    EXPECT_EQ(Selected()->GetText(), wxS("abc"));
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
}

// Esc and Ctrl+Z go back to the text of focus time without an undo step;
// Ctrl+Z with nothing changed is passed on.
TEST_F(TextCustomTest, EscAndCtrlZRevertTheCycle)
{
    for (const bool escape : {true, false})
    {
        AddMark(CustomMark::KindText, wxS("ab"));
        wxTextCustom* editor = Make(7401);
        editor->ChangeValue(wxS("ab"));
        const int steps = controller->GetUndoCount();
        Focus(editor);

        Key(editor, wxEVT_CHAR_HOOK, 'Z', false, true);
        EXPECT_TRUE(lastSkipped) << "Ctrl+Z on an unchanged text is not the editor's";

        editor->SetInsertionPointEnd();
        Type(editor, wxS("x"));
        ASSERT_EQ(Selected()->GetText(), wxS("abx"));
        if (escape)
            Key(editor, wxEVT_CHAR_HOOK, WXK_ESCAPE);
        else
            Key(editor, wxEVT_CHAR_HOOK, 'Z', false, true);
        EXPECT_EQ(lastSkipped, escape) << "Esc goes on, Ctrl+Z is consumed";
        EXPECT_EQ(editor->GetValue(), wxS("ab"));
        EXPECT_EQ(Selected()->GetText(), wxS("ab"));
        LeaveFocus(editor);
        EXPECT_EQ(controller->GetUndoCount(), steps) << (escape ? "Esc" : "Ctrl+Z");
        editor->Destroy();
        editors.pop_back();
    }
}

// A text that starts using variable data goes through the mark command, which
// lays the imposition out again and records the step itself.
TEST_F(TextCustomTest, BecomingVariableGoesThroughTheMarkCommand)
{
    AddMark(CustomMark::KindText, wxS("Sheet "));
    ASSERT_FALSE(Selected()->IsVariable());
    wxTextCustom* editor = Make(7401);
    editor->ChangeValue(wxS("Sheet "));
    const int steps = controller->GetUndoCount();
    Focus(editor);
    editor->SetInsertionPointEnd();
    Type(editor, wxS("[FIELD1]"));
    EXPECT_EQ(Selected()->GetText(), wxS("Sheet [FIELD1]"));
    EXPECT_TRUE(Selected()->IsVariable());
    EXPECT_EQ(controller->GetLastActionId(), 7401) << "the mark command ran";
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
    LeaveFocus(editor);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1) << "no second step for the same edit";
}

// Enter and Shift+Enter insert the same one line feed, shown with its
// pilcrow where the option asks; the one-line editor takes none.
TEST_F(TextCustomTest, EnterAndShiftEnterInsertOneLineFeed)
{
    controller->linemarks = true;
    struct Case
    {
        int id;
        bool shift;
        wxString shown;
        wxString stored;
        long caret;
    } cases[] = {
        {7401, false, wxS("a\nb"), wxS("a\nb"), 2},
        {7401, true, wxS("a\nb"), wxS("a\nb"), 2},
        {7402, false, wxS("a") + P + wxS("\nb"), wxS("a\nb"), 3},
        {7402, true, wxS("a") + P + wxS("\nb"), wxS("a\nb"), 3},
        {7403, false, wxS("ab"), wxS("ab"), 1},
    };
    for (const Case& c : cases)
    {
        AddMark(c.id == 7403 ? CustomMark::KindBarcode : CustomMark::KindText, wxS("ab"));
        wxTextCustom* editor = Make(c.id);
        editor->ChangeValue(wxS("ab"));
        editor->SetInsertionPoint(1);
        Key(editor, wxEVT_CHAR_HOOK, WXK_RETURN, c.shift);
        EXPECT_FALSE(lastSkipped) << c.id;
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(editor->GetValue(), c.shown) << c.id << " shift " << c.shift;
        EXPECT_EQ(editor->GetInsertionPoint(), c.caret) << c.id << " shift " << c.shift;
        wxString stored;
        Current().GetKrizky().GetTextValue(c.id == 7403 ? 7403 : 7401, stored, &Current());
        EXPECT_EQ(stored, c.stored) << c.id;
        editor->Destroy();
        editors.pop_back();
    }
}

// The editor focused last is recorded for the mark commands only while
// focus tracking is on, and only for the text editors.
TEST_F(TextCustomTest, ActiveEditorFollowsFocusWhileTracking)
{
    AddMark(CustomMark::KindText, wxS("ab"));
    wxTextCustom* editor = Make(7401);
    wxTextCustom* details = Make(7402);
    Focus(editor);
    EXPECT_EQ(ActiveTextEditorId, 7401);
    EXPECT_EQ(GetPaletteServices().getCurrentTextEditorId(), 7401);

    textFocusTracking = false;
    Focus(details);
    LeaveFocus(details);
    EXPECT_EQ(ActiveTextEditorId, 7401) << "a palette's activation changes nothing";
    textFocusTracking = true;
    Focus(details);
    EXPECT_EQ(ActiveTextEditorId, 7402);

    AddMark(CustomMark::KindBarcode, wxS("1"));
    Focus(Make(7403));
    EXPECT_EQ(ActiveTextEditorId, 7402);
}

// After an undo the editors show the restored text with its tokens
// coloured again.
TEST_F(TextCustomTest, UndoRecoloursTheEditors)
{
    AddMark(CustomMark::KindText, wxS("[PAGENR] a"));
    controller->PushUndo(wxS("mark"), false);
    wxTextCustom* editor = Make(7401);
    editor->ChangeValue(wxS("[PAGENR] a"));
    // Something painted the text over in one colour.
    wxTextAttr black(*wxBLACK);
    editor->SetStyle(0, editor->GetLastPosition(), black);
    ASSERT_EQ(ColourAt(editor, 1), *wxBLACK);
    Selected()->SetText(wxS("x"));
    controller->PushUndo(wxS("text"), false);
    controller->Undo();
    EXPECT_EQ(ColourAt(editor, 1), wxColour(0, 140, 140));
}

// The seams of the mark commands answer through the editors.
TEST_F(TextCustomTest, ServicesReachTheEditor)
{
    controller->linemarks = true;
    AddMark(CustomMark::KindText, wxS("a\nb"));
    wxTextCustom* editor = Make(7402);
    editor->ChangeValue(wxS("a\nb"));
    editor->SetSelection(3, 4);
    EditorSelection selection;
    EXPECT_EQ(GetPaletteServices().getEditorSelection(7402, selection), EditorRange);
    EXPECT_EQ(selection.from, 3);
    EXPECT_EQ(selection.to, 4);
    EXPECT_TRUE(selection.lineBreaksAsTwo);
    EXPECT_EQ(selection.mark, Selected());
    EXPECT_EQ(GetPaletteServices().getEditorSelection(7401, selection), EditorMissing);

    wxString text;
    ASSERT_TRUE(GetCommandServices().getControlText(7402, text));
    EXPECT_EQ(text, wxS("a\nb")) << "the stored form, pilcrows dropped";
    EXPECT_TRUE(GetCommandServices().isLineEndsShown(&controller->GetDocument()));
}

} // namespace
