// The mark commands that ask the user through a dialog or act on the
// mark-text editor, and the palette controls that read the sheet-size and
// plate palettes, run as the controller runs them: the change, the state the
// menus then show, the value read back and whether an undo step was
// recorded. The dialogs, editor and palettes are recording doubles.

#include "CommandFixture.h"
#include "CustomMark.h"
#include "CustomMarkCommands.h"
#include "CustomMarks.h"
#include "PaletteServices.h"
#include "RichText.h"
#include "SourceCheckEngine.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

using namespace command_test;

namespace
{

// What the doubles answer and what they were asked.
struct Doubles
{
    // False makes the beginBusy hook refuse, as when something else holds the interface; a colour
    // command must then end before it opens its dialog.
    bool busyGranted = true;
    // When false, ChooseColour leaves the caller's colour as it was, yet still reports
    // colourListChanged. The two are independent so that a cancelled dialog can have altered the
    // job's list.
    bool colourOk = true;
    // The dialog kept a spot colour it defined in the job's list.
    bool colourListChanged = false;
    // A spot colour, set by each scope.
    Barva colour;
    // One entry for each time the dialog opened, holding the colour it was opened with, so the
    // size also tells how often the user was asked.
    std::vector<Barva> colourOffered;

    bool fontOk = true;
    // The default answer differs from the mark AddTextMark makes in face, size, style and weight
    // alike, so an attribute that fails to reach the mark shows up.
    wxString face = wxS("DejaVu Serif");
    double size = 14.0;
    int style = FontStyleItalic;
    int weight = FontWeightBold;
    // The arguments of one ChooseFont call as they arrived, taken before the answer overwrites
    // them.
    struct Offer
    {
        wxString title;
        wxString face;
        double size;
        int style;
        int weight;
    };
    std::vector<Offer> fontOffered;

    int currentEditor = 0;
    // The answer for an editor listed in openEditors. For other ids the double returns
    // EditorMissing whatever this holds.
    int selectionKind = EditorMissing;
    EditorSelection selection;
    // Gets a 1 for each commitPendingEdit call; only the number of entries matters.
    std::vector<int> commitsAsked;
    // Ids of the editors told to reload, in call order. Empty means that the command stopped early
    // or worked on the mark as a whole.
    std::vector<int> reloaded;
    // Refused requests are recorded too, so the order in which the command tries the editors can
    // be checked.
    std::vector<int> focusAsked;
    std::vector<int> openEditors;

    // The palette double fills in its values even when this is false, so the case with a closed
    // palette proves that the command obeys the result and not the values.
    bool sheetPaletteOpen = true;
    SheetSizePaletteValues sheet;
    int sheetReads = 0;
    bool platePaletteOpen = true;
    PlatePaletteValues plate;
};

// Global because the doubles are free functions and lambdas without captures, which have no object
// of their own to keep state in. DialogScope resets it for each case.
Doubles d;

// Stands in for the colour dialog. The offered colour is recorded first, because colour is both
// input and output and is overwritten on success.
bool ChooseColour(DataProstredi*, const wxString&, Barva& colour, bool* listChanged)
{
    d.colourOffered.push_back(colour);
    if (listChanged)
        *listChanged = d.colourListChanged;
    if (d.colourOk)
        colour = d.colour;
    return d.colourOk;
}

// Stands in for the font dialog. On cancel the arguments stay untouched; otherwise all but a
// negative size are replaced by the answer held in d.
bool ChooseFont(DataProstredi*, const wxString& title, wxString& face, double& size, int& style,
                int& weight)
{
    d.fontOffered.push_back({title, face, size, style, weight});
    if (!d.fontOk)
        return false;
    face = d.face;
    // A negative size means that the caller offers none. It goes back unchanged, which lets 6734
    // change the face while the mark keeps its size of 12.
    if (size >= 0.0)
        size = d.size;
    style = d.style;
    weight = d.weight;
    return true;
}

bool IsOpen(int id)
{
    for (int open : d.openEditors)
        if (open == id)
            return true;
    return false;
}

// Installs the doubles and gives the controller a main window.
struct DialogScope
{
    DialogScope()
    {
        // Clears what an earlier case set or recorded. It has to come before the colour is
        // assigned, since it would wipe it, and before the case's own setup runs.
        d = Doubles();
        d.colour = Barva(wxS("PANTONE 185 C"), 0.0, 1.0, 0.8, 0.0, 1.0);
        MarkColourServices colours;
        colours.chooseColour = &ChooseColour;
        SetMarkColourServices(colours);
        PaletteServices palettes;
        palettes.chooseFont = &ChooseFont;
        palettes.getCurrentTextEditorId = [] { return d.currentEditor; };
        palettes.commitPendingEdit = [](DataProstredi*) { d.commitsAsked.push_back(1); };
        palettes.getEditorSelection = [](int id, EditorSelection& out)
        {
            // An id that is not open is answered before the selection is copied, so the caller's
            // EditorSelection stays as it was.
            if (!IsOpen(id))
                return static_cast<int>(EditorMissing);
            out = d.selection;
            return d.selectionKind;
        };
        palettes.reloadAndCommitEditor = [](int id, CustomMark&, long, long)
        { d.reloaded.push_back(id); };
        palettes.focusTextEditor = [](int id)
        {
            // Recorded before the answer is known. A false answer for one editor is what makes the
            // 6726 command go on to the next.
            d.focusAsked.push_back(id);
            return IsOpen(id);
        };
        palettes.readSheetSizePalette = [](const DataProstredi*, SheetSizePaletteValues& out)
        {
            ++d.sheetReads;
            out = d.sheet;
            return d.sheetPaletteOpen;
        };
        palettes.readPlatePalette = [](const DataProstredi*, PlatePaletteValues& out)
        {
            // Filled in regardless of the result, as for the sheet-size palette.
            out = d.plate;
            return d.platePaletteOpen;
        };
        SetPaletteServices(palettes);
        SourceCheckEngineHooks hooks;
        hooks.beginBusy = [](bool) { return d.busyGranted; };
        hooks.endBusy = [] {};
        SetSourceCheckEngineHooks(hooks);
    }
    // Puts default-constructed services and hooks back, so that later tests in the same program do
    // not call doubles that read and write d.
    ~DialogScope()
    {
        SetMarkColourServices(MarkColourServices());
        SetPaletteServices(PaletteServices());
        SetSourceCheckEngineHooks(SourceCheckEngineHooks());
    }
};

// The toolkit with a main window that is never shown: the commands only ask
// whether the controller has one.
wxFrame* mainWindow = nullptr;

// Creates the one main window that all cases share, once before the first test, since the toolkit
// has to be running before a frame can exist.
class WxEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so no frame is constructed without a started
        // toolkit.
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        mainWindow = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    }
    void TearDown() override
    {
        // Top-level windows in wxWidgets are disposed of with Destroy, not with delete.
        mainWindow->Destroy();
    }
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of the
// object, so it must not be deleted here; the constant exists only to have the call made.
const ::testing::Environment* const MarkDialogCommandsEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Gives the imposition's controller the shared window. The cast is unchecked and relies on the
// document's controller services being the fixture's RecordingController. The signature fits
// DialogCase::setup, so tables can name the function directly.
void WithWindow(Montaz& m)
{
    static_cast<RecordingController*>(m.document->GetControllerServices())->mainWindow = mainWindow;
}

// Lies outside 0 and 1, the two states a case can expect, so it can mark a check to skip.
constexpr int DialogNotAsked = -1;

// One row of a test table. The rows are filled by position, so a new field belongs at the end with
// a default value; inserted earlier it would shift the values of the existing rows. Fields from
// stateId on may be left out.
struct DialogCase
{
    const char* name;
    std::function<void(Montaz&)> setup;
    // Run as a panel command (only the id) rather than an imposition
    // command with a value.
    bool panel;
    int id;
    // Passed to imposition commands only; panel commands ignore it.
    bool value;
    // Covers four expectations at once: the command's result, the undo flag, the number of undo
    // titles (1 or 0) and whether the layout was invalidated.
    bool changed;
    // Runs after the command while the doubles are still installed, so it can look at both the
    // imposition and what d recorded.
    std::function<void(Montaz&)> effect;
    // Checked or enabled state of stateId afterwards (DialogNotAsked to skip).
    int stateId = 0;
    // 1 expects the state to be on, 0 expects it off; enabled below works the same way.
    int checked = DialogNotAsked;
    int enabled = DialogNotAsked;
    // The undo title when it is the command's own.
    const char* title = nullptr;
};

// Runs each case on a fresh set of doubles and a fresh fixture, so the rows do not depend on their
// order. Setup comes first, then the command, the undo and layout checks, the case's own effect
// and last the menu state.
void RunDialogCases(const std::vector<DialogCase>& cases)
{
    for (const DialogCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, hence destroyed after it: the doubles stay installed for
        // the whole life of the imposition.
        DialogScope scope;
        Fixture f;
        f.montaz.marks.markson = f.montaz.marks.custmarkson = true;
        c.setup(f.montaz);
        // Set after the setup, whose own edits may have cleared it. From here on only the command
        // can make the layout invalid.
        f.montaz.layoutvalid = true;
        const CommandOutcome outcome = c.panel ? RunPanelCommand(f.montaz, c.id)
                                               : RunImpositionCommand(f.montaz, c.id, c.value);
        EXPECT_EQ(c.changed, outcome.changed);
        EXPECT_EQ(c.changed, outcome.undoRecorded);
        // An assertion and not an expectation, because undoTitles[0] is read below. A failure
        // leaves the function, so the remaining rows of the table are not run.
        ASSERT_EQ(c.changed ? 1u : 0u, f.controller.undoTitles.size());
        if (c.changed)
        {
            // Without a title of its own the row expects the fallback built from the id, for
            // example "default 6604".
            const wxString title =
                c.title ? wxString(c.title) : wxString::Format(wxS("default %d"), c.id);
            EXPECT_EQ(title, f.controller.undoTitles[0]);
        }
        // The layout must be invalid after a change and still valid without one; a cancelled
        // dialog may not cost a new layout.
        EXPECT_EQ(!c.changed, f.montaz.layoutvalid);
        c.effect(f.montaz);
        if (c.checked != DialogNotAsked)
        {
            // Starts as the opposite of what is expected. With checked = 1 it begins false, so a
            // call that returns true without writing the state fails the comparison below.
            bool checked = c.checked == 0;
            EXPECT_TRUE(f.montaz.GetCommandCheck(c.stateId, checked));
            EXPECT_EQ(c.checked == 1, checked);
        }
        if (c.enabled != DialogNotAsked)
        {
            // Starts as the opposite of the expected state, for the same reason as the check
            // above.
            bool enabled = c.enabled == 0;
            EXPECT_TRUE(f.montaz.GetCommandEnable(c.stateId, enabled));
            EXPECT_EQ(c.enabled == 1, enabled);
        }
    }
}

void DoNothing(Montaz&) {}

bool SameColour(const Barva& a, const Barva& b)
{
    return a.IsEqual(b);
}

// The ids differ only in the colour they store, so 6604 also goes through the ways of ending
// without a change: cancelled, same colour, no window and busy. The first two still open the
// dialog once, the last two must not open it.
TEST(MarkDialogCommands, ColoursOfThePrintersMarks)
{
    RunDialogCases({
        {"6604 stores the trim-mark colour", WithWindow, false, 6604, true, true,
         [](Montaz& m)
         {
             ASSERT_EQ(1u, d.colourOffered.size());
             EXPECT_TRUE(SameColour(d.colour, m.marks.trimcolor));
             // The common colour has to stay different, which shows that the id picks a single
             // field.
             EXPECT_FALSE(SameColour(d.colour, m.marks.commoncolor));
         }},
        {"6600 stores the common colour", WithWindow, false, 6600, true, true,
         [](Montaz& m) { EXPECT_TRUE(SameColour(d.colour, m.marks.commoncolor)); }},
        {"6632 stores the cut-mark colour", WithWindow, false, 6632, true, true,
         [](Montaz& m) { EXPECT_TRUE(SameColour(d.colour, m.marks.cutmarkcolor)); }},
        {"6604 cancelled",
         [](Montaz& m)
         {
             WithWindow(m);
             d.colourOk = false;
         },
         false, 6604, true, false,
         [](Montaz& m)
         {
             EXPECT_EQ(1u, d.colourOffered.size());
             EXPECT_FALSE(SameColour(d.colour, m.marks.trimcolor));
         }},
        {"6604 cancelled after defining a spot colour: still a change",
         [](Montaz& m)
         {
             WithWindow(m);
             d.colourOk = false;
             // The colour is refused, but the job's colour list has grown. That alone must count
             // as a change, otherwise the new spot colour would have no undo step.
             d.colourListChanged = true;
         },
         false, 6604, true, true,
         [](Montaz& m) { EXPECT_FALSE(SameColour(d.colour, m.marks.trimcolor)); }},
        {"6604 the colour it has",
         [](Montaz& m)
         {
             WithWindow(m);
             // The dialog will answer with the colour already stored. Accepting it is no change,
             // so no undo step may follow.
             m.marks.trimcolor = d.colour;
         },
         false, 6604, true, false, [](Montaz&) { EXPECT_EQ(1u, d.colourOffered.size()); }},
        {"6604 without a main window asks nothing", DoNothing, false, 6604, true, false,
         [](Montaz&) { EXPECT_TRUE(d.colourOffered.empty()); }},
        {"6604 while the interface is busy elsewhere",
         [](Montaz& m)
         {
             WithWindow(m);
             d.busyGranted = false;
         },
         false, 6604, true, false, [](Montaz&) { EXPECT_TRUE(d.colourOffered.empty()); }},
        {"6605 goes to the marks settings without a dialog", WithWindow, false, 6605, true, false,
         [](Montaz&) { EXPECT_TRUE(d.colourOffered.empty()); }},
    });
}

// A selected text mark in DejaVu Sans, 12, normal.
CustomMark& AddTextMark(Montaz& m)
{
    CustomMark& mark = m.marks.GetCustomMarks().AddNewMark(CustomMark::KindText);
    mark.SetFontName(wxS("DejaVu Sans"));
    mark.height = 12.0;
    mark.fontStyle = FontStyleNormal;
    mark.fontWeight = FontWeightNormal;
    // Eleven characters; SelectHello states the same length and selects the first five, so the two
    // have to be kept in step.
    mark.SetText(wxS("Hello world"));
    return mark;
}

void TextMark(Montaz& m)
{
    AddTextMark(m);
}

// The case must have added a mark first, as the pointer is dereferenced directly. Only the first
// mark is looked at.
const CustomMark& Only(Montaz& m)
{
    return *m.marks.GetCustomMarks().GetMark(0);
}

// Reads a parameter through the imposition and not from the mark's fields. The expectations do not
// stop the test: after a failure the value is still returned, 0 if none was written.
double ReadBack(Montaz& m, int id)
{
    double value = 0.0;
    bool uniform = true;
    EXPECT_TRUE(m.GetParameterValue(id, value, uniform, nullptr, id));
    EXPECT_TRUE(uniform);
    return value;
}

// These commands act on the whole mark, as no editor is open. The dialog has to be offered the
// mark's present font, and only an accepted answer that differs from it counts as a change.
TEST(MarkDialogCommands, FontOfTheMarkText)
{
    RunDialogCases({
        {"6714 face, size, style and weight", TextMark, false, 6714, true, true,
         [](Montaz& m)
         {
             ASSERT_EQ(1u, d.fontOffered.size());
             const Doubles::Offer& offer = d.fontOffered[0];
             EXPECT_EQ(wxString("SELFONT/TITLE"), offer.title);
             EXPECT_EQ(wxString("DejaVu Sans"), offer.face);
             EXPECT_EQ(12.0, offer.size);
             EXPECT_EQ(FontStyleNormal, offer.style);
             EXPECT_EQ(FontWeightNormal, offer.weight);
             const CustomMark& mark = Only(m);
             EXPECT_EQ(wxString("DejaVu Serif"), mark.GetFontName());
             EXPECT_EQ(FontStyleItalic, mark.fontStyle);
             EXPECT_EQ(FontWeightBold, mark.fontWeight);
             // The size is checked through parameter 6837 and not through the mark's height, so
             // storing and reading back are both covered.
             EXPECT_EQ(14.0, ReadBack(m, 6837));
         }},
        {"6734 offers no size and keeps it", TextMark, false, 6734, true, true,
         [](Montaz& m)
         {
             ASSERT_EQ(1u, d.fontOffered.size());
             EXPECT_LT(d.fontOffered[0].size, 0.0);
             EXPECT_EQ(wxString("DejaVu Serif"), Only(m).GetFontName());
             // Still 12 although the double holds 14, because a negative size was offered and came
             // back as it was.
             EXPECT_EQ(12.0, ReadBack(m, 6837));
         }},
        {"6714 cancelled",
         [](Montaz& m)
         {
             AddTextMark(m);
             d.fontOk = false;
         },
         false, 6714, true, false,
         [](Montaz& m) { EXPECT_EQ(wxString("DejaVu Sans"), Only(m).GetFontName()); }},
        {"6714 the font it has",
         [](Montaz& m)
         {
             AddTextMark(m);
             // The same four values AddTextMark gives the mark: the dialog is asked and accepted,
             // yet nothing changes.
             d.face = wxS("DejaVu Sans");
             d.size = 12.0;
             d.style = FontStyleNormal;
             d.weight = FontWeightNormal;
         },
         false, 6714, true, false, [](Montaz&) { EXPECT_EQ(1u, d.fontOffered.size()); }},
        // No editor open: the font of the whole mark.
        {"6715 without an editor", TextMark, false, 6715, true, true,
         [](Montaz& m)
         {
             EXPECT_EQ(wxString("DejaVu Serif"), Only(m).GetFontName());
             EXPECT_TRUE(d.reloaded.empty());
         }},
    });
}

// The editor 7401 shows the text mark with "Hello" selected.
void SelectHello(Montaz& m)
{
    CustomMark& mark = AddTextMark(m);
    d.openEditors = {7401};
    d.selectionKind = EditorRange;
    // The end is exclusive: 0 to 5 covers the five letters of "Hello", and the space at position 5
    // stays outside.
    d.selection.from = 0;
    d.selection.to = 5;
    d.selection.textLength = 11;
    // The address of a mark that belongs to the imposition, so the mark has to stay in place until
    // the command is done.
    d.selection.mark = &mark;
    // Matches the mark's own font. As the answer below differs from it in weight alone, the
    // command has exactly one attribute to apply.
    d.selection.attr = TextAttr(Barva(), Barva(), 0.0, wxS("DejaVu Sans"), FontWeightNormal,
                                FontStyleNormal, 12.0);
    d.face = wxS("DejaVu Sans");
    d.size = 12.0;
    d.style = FontStyleNormal;
    d.weight = FontWeightBold;
}

// Finds the attributes that apply at a text position. The result starts as a copy of the mark's
// base format, so where no span says otherwise the base values remain.
TextAttr FormatAt(Montaz& m, int position)
{
    const RichText rich = GetMarkRichText(Only(m), &m);
    TextAttr out(rich.base);
    GetFormatInForce(out, rich.items, rich.formats, position, rich.base, false);
    return out;
}

// With an editor open, 6715 and 6731 format the selected range and then reload that editor. A
// refused, unchanged or mixed selection must leave the mark without spans and the editor without a
// reload.
TEST(MarkDialogCommands, FontOfTheEditorSelection)
{
    RunDialogCases({
        // Only the weight changed: the range gets the weight alone, the
        // rest of the text keeps the mark's own format.
        {"6715 bold for the selected word", SelectHello, false, 6715, true, true,
         [](Montaz& m)
         {
             EXPECT_EQ(1u, d.commitsAsked.size());
             ASSERT_EQ(1u, d.fontOffered.size());
             EXPECT_EQ(wxString("DejaVu Sans"), d.fontOffered[0].face);
             EXPECT_EQ(12.0, d.fontOffered[0].size);
             ASSERT_EQ(1u, d.reloaded.size());
             EXPECT_EQ(7401, d.reloaded[0]);
             const CustomMark& mark = Only(m);
             // Asserted because the first span is fetched next. One span is enough: the text after
             // the word falls back to the mark's base format.
             ASSERT_EQ(1u, mark.formats.GetCount());
             const TextAttr& span = *mark.formats.GetAt(0);
             EXPECT_TRUE(span.IsKindSpecified(TextAttr::KindWeight));
             // Face, size and style must stay unspecified, although the dialog returned values for
             // them, since they equal what the selection already had.
             EXPECT_FALSE(span.IsKindSpecified(TextAttr::KindFace));
             EXPECT_FALSE(span.IsKindSpecified(TextAttr::KindSize));
             EXPECT_FALSE(span.IsKindSpecified(TextAttr::KindStyle));
             EXPECT_EQ(wxString("DejaVu Sans"), mark.GetFontName());
             EXPECT_TRUE(mark.GetText().Contains(wxS("Hello")));
             EXPECT_TRUE(mark.GetText().EndsWith(wxS(" world")));
             // Checked at the end of the text, where the bold must have stopped. The position
             // comes from the text as it is after the command, not from the eleven characters it
             // started with.
             EXPECT_EQ(FontWeightNormal,
                       FormatAt(m, static_cast<int>(mark.GetText().length())).GetWeight());
         }},
        // The editor made current last is the one asked.
        {"6731 the current editor",
         [](Montaz& m)
         {
             SelectHello(m);
             // Replaces 7401, which is now closed. A reload of 7404 therefore proves that the
             // current editor's id was used and not a fixed one.
             d.openEditors = {7404};
             d.currentEditor = 7404;
         },
         false, 6731, true, true,
         [](Montaz&)
         {
             ASSERT_EQ(1u, d.reloaded.size());
             EXPECT_EQ(7404, d.reloaded[0]);
         }},
        {"6715 the font the selection has",
         [](Montaz& m)
         {
             SelectHello(m);
             // Undoes the one difference SelectHello prepared, so the answer equals the
             // selection's format.
             d.weight = FontWeightNormal;
         },
         false, 6715, true, false,
         [](Montaz& m)
         {
             EXPECT_TRUE(d.reloaded.empty());
             EXPECT_EQ(0u, Only(m).formats.GetCount());
         }},
        {"6715 a range of mixed formats asks nothing",
         [](Montaz& m)
         {
             SelectHello(m);
             // The editor is open and has a selection, but no single font to offer, so the command
             // must end before the dialog.
             d.selectionKind = EditorMixed;
         },
         false, 6715, true, false, [](Montaz&) { EXPECT_TRUE(d.fontOffered.empty()); }},
        {"6715 cancelled",
         [](Montaz& m)
         {
             SelectHello(m);
             d.fontOk = false;
         },
         false, 6715, true, false,
         [](Montaz& m)
         {
             EXPECT_EQ(1u, d.fontOffered.size());
             EXPECT_TRUE(d.reloaded.empty());
             EXPECT_EQ(0u, Only(m).formats.GetCount());
         }},
    });
}

TEST(MarkDialogCommands, EditorFocusAfterATextMark)
{
    RunDialogCases({
        // The text-detail editor is not open: the palette's editor gets the
        // focus.
        {"6726 adds a text mark and focuses the editor", [](Montaz&) { d.openEditors = {7401}; },
         false, 6726, true, true,
         [](Montaz& m)
         {
             ASSERT_EQ(1, m.marks.GetCustomMarkCount());
             EXPECT_EQ(CustomMark::KindText, Only(m).kind);
             // 7402 is tried first and refuses because it is not open; only then does 7401 get its
             // turn.
             EXPECT_EQ((std::vector<int>{7402, 7401}), d.focusAsked);
         },
         0, DialogNotAsked, DialogNotAsked, "UNDO/CUSTOMMARKADD"},
        {"6726 with the text-detail editor open",
         [](Montaz&) {
             // With both open the first request succeeds, so 7401 must not be asked at all.
             d.openEditors = {7401, 7402};
         },
         false, 6726, true, true,
         [](Montaz&) { EXPECT_EQ((std::vector<int>{7402}), d.focusAsked); }, 0, DialogNotAsked, DialogNotAsked,
         "UNDO/CUSTOMMARKADD"},
    });
}

// A selected horizontal line on the sheet (450 wide), 100 long.
void SheetLine(Montaz& m)
{
    CustomMark& line = m.marks.GetCustomMarks().AddNewMark(CustomMark::KindLine);
    line.positions.SetOnSheet();
    line.width = 100.0;
}

// A size that follows the frame is stored as the difference from the frame's size, so switching it
// on or off must not alter what is drawn. 7013 toggles the same property from a panel, which is
// why its result is read through state 6520.
TEST(MarkDialogCommands, SizedToTheFrame)
{
    RunDialogCases({
        // The line keeps its drawn length of 100 as 100 - 450.
        {"6520 line follows the sheet", SheetLine, false, 6520, true, true,
         [](Montaz& m)
         {
             const CustomMark& line = Only(m);
             EXPECT_TRUE(line.sizedToFrame);
             EXPECT_DOUBLE_EQ(-350.0, line.width);
             // Adding the sheet's 450 to the stored -350 gives the drawn length of 100 again.
             EXPECT_DOUBLE_EQ(100.0, line.GetWidthInFrame(-1, false, m.GetSheetRect()));
         },
         6520, 1},
        {"6520 off again gives the length back",
         [](Montaz& m)
         {
             SheetLine(m);
             CustomMark& line = *m.marks.GetCustomMarks().GetMark(0);
             // The state 6520 would have left behind. Switching it off has to turn -350 into 450 -
             // 350 = 100.
             line.sizedToFrame = true;
             line.width = -350.0;
         },
         false, 6520, false, true,
         [](Montaz& m)
         {
             EXPECT_FALSE(Only(m).sizedToFrame);
             EXPECT_DOUBLE_EQ(100.0, Only(m).width);
         },
         6520, 0},
        {"6520 off where off", SheetLine, false, 6520, false, false,
         [](Montaz& m) { EXPECT_DOUBLE_EQ(100.0, Only(m).width); }},
        {"6520 a text mark has no frame size", TextMark, false, 6520, true, false,
         [](Montaz& m) { EXPECT_FALSE(Only(m).sizedToFrame); }},
        {"7013 toggles a rectangle",
         [](Montaz& m) { m.marks.GetCustomMarks().AddNewMark(CustomMark::KindRectangle); }, true,
         7013, true, true, [](Montaz& m) { EXPECT_TRUE(Only(m).sizedToFrame); }, 6520, 1},
        {"7013 without a selected mark", DoNothing, true, 7013, true, false,
         [](Montaz& m) { EXPECT_EQ(0, m.marks.GetCustomMarkCount()); }},
    });
}

// Fills the palette with values that differ from the fixture's sheet of 450 by 320. The automatic
// orientation is cleared first so that the palette's true is a change as well.
void SheetPalette(Montaz& m)
{
    WithWindow(m);
    m.autosheetorientation = false;
    d.sheet.widthValid = d.sheet.heightValid = true;
    d.sheet.width = 500.0;
    d.sheet.height = 350.0;
    d.sheet.margins.left = 5.0;
    d.sheet.presetName = wxS("B2");
    d.sheet.autoOrientation = true;
}

void PlatePalette(Montaz& m)
{
    WithWindow(m);
    d.plate.width = 510.0;
    d.plate.height = 400.0;
    d.plate.margins.top = 8.0;
    d.plate.x = 2.0;
    d.plate.name = wxS("Plate 510");
    d.plate.asSheet = true;
}

// Each command takes over its palette's values as a whole and counts as a change only if at least
// one of them differs. Without a main window or with the sheet palette closed, the imposition must
// stay as it was.
TEST(MarkDialogCommands, SheetSizeAndPlatePalettes)
{
    RunDialogCases({
        {"7352 size, margins, preset and orientation", SheetPalette, true, 7352, true, true,
         [](Montaz& m)
         {
             EXPECT_EQ(500.0, m.sheetrect.width);
             EXPECT_EQ(350.0, m.sheetrect.height);
             EXPECT_EQ(5.0, m.sheetmarginleft);
             EXPECT_EQ(wxString("B2"), m.sheetname);
             EXPECT_TRUE(m.autosheetorientation);
             // Taking over a size from the palette fixes it, so the automatic sheet size must be
             // off afterwards.
             EXPECT_FALSE(m.autosheetsize);
         }},
        {"7352 an invalid width keeps the size",
         [](Montaz& m)
         {
             SheetPalette(m);
             // One invalid dimension rejects the size together with its preset name. The
             // orientation is still taken over, so the command counts as a change.
             d.sheet.widthValid = false;
         },
         true, 7352, true, true,
         [](Montaz& m)
         {
             EXPECT_EQ(450.0, m.sheetrect.width);
             EXPECT_TRUE(m.sheetname.empty());
             EXPECT_TRUE(m.autosheetorientation);
         }},
        {"7352 what the imposition has",
         [](Montaz& m)
         {
             SheetPalette(m);
             d.sheet.width = 450.0;
             d.sheet.height = 320.0;
             d.sheet.margins.left = 0.0;
             // Rotation and non-print values are copied from the imposition, so the case holds
             // whatever defaults it starts with.
             d.sheet.rotation = m.sheetrotatenonprint;
             d.sheet.originalRotation = m.sheetorigrot;
             d.sheet.nonPrint = m.sheetnonprint;
             d.sheet.presetName.clear();
             d.sheet.autoOrientation = false;
             // Needed for a true "no change": with the automatic size on, the same numbers would
             // still switch it off, as the next case shows.
             m.autosheetsize = false;
         },
         true, 7352, true, false, [](Montaz& m) { EXPECT_EQ(450.0, m.sheetrect.width); }},
        {"7352 a fixed sheet size where it was automatic",
         [](Montaz& m)
         {
             SheetPalette(m);
             d.sheet.width = 450.0;
             d.sheet.height = 320.0;
             d.sheet.margins.left = 0.0;
             d.sheet.rotation = m.sheetrotatenonprint;
             d.sheet.originalRotation = m.sheetorigrot;
             d.sheet.nonPrint = m.sheetnonprint;
             d.sheet.presetName.clear();
             d.sheet.autoOrientation = false;
             // The only difference from the case before. The dimensions are equal, but going from
             // automatic to fixed is a change in itself.
             m.autosheetsize = true;
         },
         true, 7352, true, true, [](Montaz& m) { EXPECT_FALSE(m.autosheetsize); }},
        {"7352 without a main window reads nothing", DoNothing, true, 7352, true, false,
         [](Montaz&) { EXPECT_EQ(0, d.sheetReads); }},
        {"7352 palette not open",
         [](Montaz& m)
         {
             SheetPalette(m);
             d.sheetPaletteOpen = false;
         },
         true, 7352, true, false, [](Montaz& m) { EXPECT_EQ(450.0, m.sheetrect.width); }},
        // Expert mode: the plate shows, and as the sheet it leaves the plate
        // ids disabled.
        {"7378 plate settings", PlatePalette, true, 7378, true, true,
         [](Montaz& m)
         {
             EXPECT_EQ(510.0, m.platewidth);
             EXPECT_EQ(400.0, m.plateheight);
             EXPECT_EQ(8.0, m.platemargintop);
             EXPECT_EQ(2.0, m.platex);
             EXPECT_EQ(wxString("Plate 510"), m.platename);
             EXPECT_TRUE(m.plateassheet);
             EXPECT_TRUE(m.plate);
         },
         7378, DialogNotAsked, 0},
        {"7378 in the standard mode the plate stays off",
         [](Montaz& m)
         {
             PlatePalette(m);
             // The palette's values are still taken over and recorded, so this is a change, but
             // the plate is not switched on and its id stays enabled.
             m.document->mode = DataProstredi::ModeStandard;
         },
         true, 7378, true, true, [](Montaz& m) { EXPECT_FALSE(m.plate); }, 7378, DialogNotAsked, 1},
        {"7378 what the imposition has",
         [](Montaz& m)
         {
             PlatePalette(m);
             d.plate = PlatePaletteValues();
             // Copied from the imposition so that it cannot count as a difference; the other
             // fields keep the defaults of a new PlatePaletteValues.
             d.plate.identShift = m.plateidentshift;
         },
         true, 7378, true, false, [](Montaz& m) { EXPECT_FALSE(m.plate); }},
        {"7378 without a main window", [](Montaz&) { d.plate.width = 510.0; }, true, 7378, true,
         false, [](Montaz& m) { EXPECT_EQ(0.0, m.platewidth); }},
    });
}

} // namespace
