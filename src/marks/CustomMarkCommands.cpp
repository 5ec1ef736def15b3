// The custom-mark commands of the palettes, menus and canvas: what each id
// does to the selected marks, when it is checked and when it is enabled,
// and the selection and edit context that the marks settings keep.

#include "CustomMarkCommands.h"

#include "Barcode.h"
#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecomputeServices.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include <wx/app.h>
#include <wx/utils.h>

// ---- Modifier keys

namespace
{
// Each entry stays null until the windows hand it down. The entries are atomic because a command
// may run on another thread than the one that sets them. Readers load an entry once into a local,
// test that copy and call it, so an entry cleared in between cannot turn into a call through null.
std::atomic<HeldKeys (*)()> heldKeysQuery{nullptr};
std::atomic<bool (*)(DataProstredi*, const wxString&, Barva&, bool*)> chooseColourEntry{nullptr};
std::atomic<void (*)(DataProstredi*, const Barva&)> addJobColourEntry{nullptr};
} // namespace

// Passing a default-constructed MarkColourServices clears both entries, after which the colour
// dialog ids change nothing.
void SetMarkColourServices(const MarkColourServices& services)
{
    chooseColourEntry.store(services.chooseColour);
    addJobColourEntry.store(services.addJobColour);
}

MarkColourServices GetMarkColourServices()
{
    MarkColourServices services;
    services.chooseColour = chooseColourEntry.load();
    services.addJobColour = addJobColourEntry.load();
    return services;
}

void SetHeldKeysQuery(HeldKeys (*query)())
{
    heldKeysQuery.store(query);
}

HeldKeys GetHeldKeys()
{
    const auto query = heldKeysQuery.load();
    // Off the GUI thread the query is not even called, so a command run by a worker acts as if no
    // key were down: SetKindOfSelection then converts a selection and DeleteMarks removes only the
    // selected marks.
    if (!query || !IsRecomputeOnGuiThread())
        return HeldKeys();
    return query();
}

// ---- Change watch

struct MarkChangeWatch::Snapshot
{
    // The state before the edit, copied when the watch is constructed. A change made before that
    // is part of the snapshot and is never reported.
    CustomMarks marks;
    bool markson;
    bool custmarkson;
};

// The parameter hides the member of the same name, so the snapshot is read from the argument. Its
// values follow the order of Snapshot's fields and must be kept in step with them.
MarkChangeWatch::MarkChangeWatch(Krizky& marks)
    : marks(marks), before(new Snapshot{marks.custommarks, marks.markson, marks.custmarkson})
{
}

// Defined here because the header only declares Snapshot: the unique_ptr needs the complete type
// to delete it.
MarkChangeWatch::~MarkChangeWatch() = default;

namespace
{
// IsEqual leaves out what does not move the mark on the sheet but is still
// the user's work.
bool SameMark(const CustomMark& a, const CustomMark& b)
{
    // The formats are compared here by their number alone; the other fields of this list are
    // compared by value.
    return a.IsEqual(b) && a.name == b.name && a.onBackground == b.onBackground &&
           a.height == b.height && a.width == b.width && a.formats.GetCount() == b.formats.GetCount();
}
} // namespace

// Compares the present marks with the snapshot, pairing them by id and not by place. Call it after
// the last change of the edit; the snapshot is kept, so a second call measures from the same
// start.
bool MarkChangeWatch::Finish()
{
    bool any = before->markson != marks.markson || before->custmarkson != marks.custmarkson;
    CustomMarks& now = marks.custommarks;
    const CustomMarks& old = before->marks;
    if (now.GetCount() != old.GetCount())
        any = true;
    for (int i = 0; i < now.GetCount(); ++i)
    {
        CustomMark& mark = *now.GetMark(i);
        const CustomMark* was = old.FindById(mark.id);
        // The range test has to come first, since the old list may be shorter than the new one. A
        // different id at the same place means that marks were reordered, inserted or removed
        // before it.
        const bool moved = i >= old.GetCount() || old.GetMark(i)->id != mark.id;
        if (!was || moved || !SameMark(*was, mark))
        {
            any = true;
            // A mark that only moved counts as a change of the document but gets no flag of its
            // own. With ids 5 and 7 swapped, both are found moved and the answer is true, yet
            // neither mark is flagged.
            if (!was || !SameMark(*was, mark))
                mark.changed = 1;
        }
    }
    // The list is told once, after the loop, and not at all when the edit left everything as it
    // was.
    if (any)
        now.MarkChanged();
    return any;
}

// ---- Id tables

namespace
{
bool In(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The new mark's kind of the kind ids 6719 to 6729.
int KindOfId(int id)
{
    switch (id)
    {
    case 6719:
        return CustomMark::KindRectangle;
    case 6720:
    // Both ids mean a line; SetKindOfSelection and GetCustomMarkCheck tell them apart by the
    // subkind, 0 for 6720 and 1 for 6721.
    case 6721:
        return CustomMark::KindLine;
    case 6722:
        return CustomMark::KindEllipse;
    case 6723:
        return CustomMark::KindCross;
    case 6724:
        return CustomMark::KindSide;
    case 6725:
        return CustomMark::KindPdf;
    case 6726:
        return CustomMark::KindText;
    case 6727:
        return CustomMark::KindNumber;
    case 6728:
        return CustomMark::KindStrip;
    case 6729:
        return CustomMark::KindBarcode;
    default:
        // Zero marks an id outside the table, and callers use the result directly as a condition.
        return 0;
    }
}

// The subkind set by a subkind id; -1 for other ids.
int SubkindOfId(int id)
{
    // Several ids give the same number because a subkind counts only together with the mark's
    // kind: 6875 and 6878 both set 0. Zero is therefore a valid subkind, and callers have to test
    // for >= 0.
    if (In(id, {6717, 6718, 6877, 6880, 6883}))
        return 2;
    if (In(id, {6875, 6878, 6881, 7459, 7461}))
        return 0;
    if (In(id, {6876, 6879, 6882, 7007, 7460, 7462}))
        return 1;
    if (id == 6884)
        return 3;
    if (id == 6885)
        return 4;
    return -1;
}

// These ids are not translated here: the barcode itself receives the id and picks the flag.
bool IsBarcodeFlagId(int id)
{
    return (id >= 6524 && id <= 6526) || (id >= 6886 && id <= 6891);
}

// Twenty ids in four blocks of five: 7793 to 7797 fill, 7798 to 7802 outline, 7803 to 7807 fill
// again, 7808 to 7812 outline again. The place within a block selects the action.
bool IsColourId(int id)
{
    return id >= 7793 && id <= 7812;
}

bool ShowsOnBack(const CustomMark& mark)
{
    return (mark.GetShowOn() & CustomMark::ShowBack) != 0;
}

// Both low bits must be set. A mark shown on one side alone fails here, while ShowsOnBack accepts
// it when that side is the back.
bool ShowsOnBothSides(const CustomMark& mark)
{
    return (mark.GetShowOn() & 3u) == 3u;
}

bool IsSideOrStrip(const CustomMark& mark)
{
    return mark.kind == CustomMark::KindSide || mark.kind == CustomMark::KindStrip;
}

// The vector holds pointers to the list's own marks, not copies, so an edit through them changes
// the document.
std::vector<CustomMark*> Selection(Krizky& k)
{
    std::vector<CustomMark*> out;
    k.custommarks.GetSelected(out);
    return out;
}

// Collects by each mark's own selected flag, in list order, and hands out read-only marks for the
// checked and enabled states.
std::vector<const CustomMark*> Selection(const Krizky& k)
{
    std::vector<const CustomMark*> out;
    const CustomMarks& list = k.custommarks;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetMark(i)->selected)
            out.push_back(list.GetMark(i));
    return out;
}

// Built from scratch, so it does not carry the overprint flag of the colour it replaces; a caller
// that wants to keep the flag saves it first.
Barva BlackColour()
{
    Barva colour(ColourKindBlack);
    colour.UpdateScreenColour();
    return colour;
}

Barva NoneColour()
{
    Barva colour(ColourKindNone);
    colour.UpdateScreenColour();
    return colour;
}

// What remains when the first three places of a colour block do not apply. At most one of places 0
// to 3 is therefore checked for a colour, and an undefined colour does not count as another one.
bool IsOtherColour(const Barva& colour)
{
    return colour.defined && !colour.IsNone() && !colour.IsBlack() && !colour.IsRegistration();
}

// ---- Colour commands

// Offsets within a block of five: 0 no colour, 1 black, 2 registration, 3
// the colour dialog, 4 overprint.
// The colour dialog: only with a main window and while the interface is
// not busy elsewhere; the chosen colour keeps the overprint flag.
bool ChooseColour(DataProstredi* document, bool fill, Barva& working, bool* listChanged)
{
    const auto choose = chooseColourEntry.load();
    if (!choose || !document || !document->GetMainWindow() || !IsRecomputeOnGuiThread())
        return false;
    // When this fails there is nothing to end. Once it succeeds, control must reach EndBusy below,
    // so no return may be placed in between.
    if (!BeginBusy(true))
        return false;
    // The dialog edits a copy; after Cancel the caller's colour is still the old one.
    Barva chosen = working;
    const bool ok = choose(document,
                           GetText(fill ? TXT_CUSTOM_COLORFILLTITLE : TXT_CUSTOM_COLOROUTLINETITLE),
                           chosen, listChanged);
    if (ok)
    {
        // The overprint flag comes from the colour before the dialog, whatever the dialog left in
        // it. No colour cannot overprint, so the flag is dropped there.
        chosen.overprint = chosen.IsNone() ? false : working.overprint;
        working = chosen;
        // Joins the job's list only after OK and after the overprint flag is settled. Without this
        // service the chosen colour is still used.
        if (const auto add = addJobColourEntry.load())
            add(document, working);
    }
    EndBusy();
    return ok;
}

bool ApplyColourCommand(Krizky& k, int id, bool value, DataProstredi* document)
{
    CustomMark* mark = k.custommarks.GetSingleSelected();
    if (!mark)
        return false;
    // For example 7804 gives 11: block 2, offset 1, so the fill becomes black. 7800 gives 7: block
    // 1, offset 2, so the outline becomes registration. The action changes only the copy in
    // working, which is written to the mark at the end.
    const int block = (id - 7793) / 5;
    const int offset = (id - 7793) % 5;
    const bool fill = block == 0 || block == 2;
    Barva working = fill ? mark->GetFillColour() : mark->GetOutlineColour();
    switch (offset)
    {
    case 0:
        working = NoneColour();
        break;
    case 1:
    {
        // BlackColour makes a new colour, so the mark's overprint flag is carried over by hand.
        const bool overprint = working.overprint;
        working = BlackColour();
        working.overprint = overprint;
        break;
    }
    case 2:
    {
        const bool overprint = working.overprint;
        working.SetRegistration();
        working.overprint = overprint;
        break;
    }
    // The one offset that reads value; the others set their colour whatever it says. Without a
    // colour there is nothing to overprint and the mark is left untouched.
    case 4:
        if (working.IsNone())
            return false;
        working.overprint = value;
        break;
    default:
    {
        // A spot colour defined in the dialog stays in the job's list even
        // when the mark's colour is not changed: still a change.
        bool listChanged = false;
        if (!ChooseColour(document, block == 0 || block == 2, working, &listChanged))
            return listChanged;
        break;
    }
    }

    if (fill)
    {
        // Clearing the fill sets the flags and leaves the other fields of fillColour in place, so
        // the former colour is still stored under the none flag. This is why ColourCheck asks
        // IsNone before it asks for black or registration.
        if (working.IsNone())
        {
            mark->fillColour.none = true;
            mark->fillColour.defined = true;
            mark->fillColour.overprint = false;
        }
        else
        {
            // The old flag is put back after the copy so that SetFillOverprint starts from the
            // mark's former state and makes the change itself.
            const bool overprint = mark->fillColour.overprint;
            mark->fillColour = working;
            mark->fillColour.overprint = overprint;
            mark->SetFillOverprint(working.overprint);
        }
    }
    else
    {
        mark->SetOutlineColour(working);
        mark->SetOutlineOverprint(working.IsNone() ? false : working.overprint);
    }
    return true;
}

// Serves the first two blocks only: up to 7797 the fill, above it the outline. The caller keeps
// higher ids out.
bool ColourCheck(const Krizky& k, int id)
{
    const bool fill = id <= 7797;
    const Barva colour = fill ? k.GetSelectionFillColour() : k.GetSelectionOutlineColour();
    switch ((id - 7793) % 5)
    {
    case 0:
        return colour.IsNone() && colour.defined;
    case 1:
        return !colour.IsNone() && colour.IsBlack();
    case 2:
        return !colour.IsNone() && colour.IsRegistration();
    case 3:
        return IsOtherColour(colour);
    default:
        return !colour.IsNone() && colour.overprint;
    }
}

// ---- The commands

void SetKindOfSelection(Krizky& k, int32_t threadId, int id, wxString& undoText,
                        Montaz& imposition)
{
    const int kind = KindOfId(id);
    const HeldKeys keys = GetHeldKeys();
    // Converts the selected marks, unless there are none or Shift or Control is held; then a new
    // mark is added and the selected ones keep their kind.
    if (!k.custommarks.HasSelection() || keys.shift || keys.control)
    {
        undoText = GetText(TXT_UNDO_CUSTOMMARKADD);
        k.AddNewCustomMark(threadId, kind);
    }
    else
    {
        undoText = GetText(TXT_UNDO_CUSTOMMARKTYPE);
        k.custommarks.SetSelectionKind(threadId, kind, id == 6721 ? 1 : 0, &imposition);
    }
    // AddNewCustomMark takes a kind but no subkind, so the line's subkind is set afterwards
    // through the selection. For converted lines this repeats the value already passed on.
    if (kind == CustomMark::KindLine)
        for (CustomMark* mark : Selection(k))
            mark->SetSubkind(id == 6721 ? 1 : 0, CustomMark::KindLine);
}

// With Shift every mark goes, otherwise the selected ones. Both ways report through variablePdf
// whether a variable PDF mark was among them.
void DeleteMarks(Krizky& k, Montaz& imposition)
{
    bool variablePdf = false;
    const bool removed = GetHeldKeys().shift ? k.custommarks.Clear(&variablePdf)
                                             : k.DeleteSelectedMarks(&variablePdf);
    if (!removed)
        return;
    // The index of the edited mark may now name a deleted mark or a different one that moved up,
    // so it is withdrawn. When nothing was removed it stays.
    k.editmark = -1;
    const CustomMarkServices& services = GetCustomMarkServices();
    // The rebuild of the file list is limited to removals that concern it, and is skipped while no
    // service is set.
    if (variablePdf && services.updateMarkFileList)
        services.updateMarkFileList(&imposition);
}

// Moves the selection and the edit context together. In editsheet, -1 stands for the sheet, -2 for
// the trim box and 0 or more for a position; editing restarts on the front.
void PlaceSelection(Krizky& k, int id)
{
    k.editcontextset = true;
    k.editback = false;
    switch (id)
    {
    case 6869:
        k.custommarks.AssignSelectionToSheet();
        k.editsheet = -1;
        break;
    case 6870:
        k.custommarks.AssignSelectionToPositions();
        k.editsheet = 0;
        break;
    default:
        k.custommarks.AssignSelectionToTrimBox();
        k.editsheet = -2;
        break;
    }
    // Must follow the assignment, since the summary describes where the selected marks now stand.
    k.custommarks.UpdateSelectionSummary();
}

void ResetSteps(CustomMarks& list, Montaz& imposition)
{
    bool validX = false;
    bool validY = false;
    const double x = list.GetSelectionStepX(imposition, validX);
    const double y = list.GetSelectionStepY(imposition, validY);
    // An axis without a valid step counts as not zero. Both axes are written together as soon as
    // one needs it; two valid zeros leave the marks untouched.
    if (!validX || !validY || x != 0.0 || y != 0.0)
    {
        list.SetSelectionStepX(imposition, 0.0);
        list.SetSelectionStepY(imposition, 0.0);
    }
}

// Applies the command; the change watch decides what it answers.
void Apply(Krizky& k, int32_t threadId, int id, bool v, wxString& undoText,
           DataProstredi* document, Montaz& imposition)
{
    CustomMarks& list = k.custommarks;
    CustomMark* single = list.GetSingleSelected();
    // The single selection, when its own flag says it is selected.
    CustomMark* flagged = single && single->selected ? single : nullptr;

    // The ids that follow a table are handled first and return; none of them has a case in the
    // switch below. Adding or converting marks may change the selection, so single is not used
    // after it.
    if (const int kind = KindOfId(id))
    {
        (void)kind;
        SetKindOfSelection(k, threadId, id, undoText, imposition);
        return;
    }
    if (const int subkind = SubkindOfId(id); subkind >= 0)
    {
        // Each mark is given its own kind, so marks of different kinds in one selection all take
        // the subkind.
        for (CustomMark* mark : Selection(k))
            mark->SetSubkind(subkind, mark->kind);
        return;
    }
    if (IsBarcodeFlagId(id))
    {
        // Needs exactly one selected barcode that has its barcode object. The edit context goes
        // along because the size depends on where the mark is being edited.
        if (single && single->kind == CustomMark::KindBarcode && single->GetBarcode())
            single->GetBarcode()->SetCheckValueAndResize(id, v, imposition, *single, k.editsheet,
                                                         k.editback);
        return;
    }
    if (IsColourId(id))
    {
        ApplyColourCommand(k, id, v, document);
        return;
    }

    switch (id)
    {
    case 6505:
        list.SetSelectionStepping(v);
        break;
    case 6506:
        list.AssignSelectedToAllPositions(v, 1);
        break;
    case 6508:
        if (single)
            single->leadingZeros = v;
        break;
    // Five ids write one flag. They differ in when they are offered: GetCommandEnable keeps 6510
    // and 6527 for text marks.
    case 6509:
    case 6510:
    case 6513:
    case 6514:
    case 6527:
        if (flagged)
            flagged->mirrorOnBack = v;
        break;
    case 6511:
        // Numbering per sheet needs an end and a step, so missing ones are filled in when it is
        // switched on: an end of 0 becomes 100, a step of 0 becomes 1. With a step of 0
        // GetCustomMarkCheck would show the switch as off. Switching off keeps both values.
        if (single && single->kind == CustomMark::KindNumber && v != single->numberPerSheet)
        {
            if (v && single->numberTo <= 0)
                single->numberTo = 100;
            if (v && single->numberStep == 0)
                single->numberStep = 1;
            single->numberPerSheet = v;
        }
        break;
    case 6512:
        list.SetAlignOnBooklet(v);
        break;
    case 6515:
    case 6516:
        if (flagged)
            flagged->turnOnBack = v;
        break;
    case 6517:
    case 6521:
    case 6522:
    case 6529:
        if (single)
            single->sameNumberOnBack = v;
        break;
    case 6518:
        if (single)
            single->fullStrokeExtent = v;
        break;
    case 6519:
        // The index of the edited mark is passed by address so that the list can correct it.
        list.SetSelectionBackground(v, &k.editmark);
        break;
    case 6520:
        if (single)
            single->SetSheetSized(v);
        break;
    case 6523:
    case 6535:
        if (single)
            single->separateOutline = v;
        break;
    case 6532:
        if (single)
            single->limitWidth = v;
        break;
    case 6533:
        if (single)
        {
            // Shrinking needs a width limit, so switching it on switches the limit on too.
            // Switching it off leaves the limit.
            single->shrinkToLimit = v;
            if (v)
                single->limitWidth = true;
        }
        break;
    case 6712:
        if (v)
        {
            undoText = GetText(TXT_UNDO_CUSTOMMARKADD);
            k.AddNewCustomMark(threadId, CustomMark::KindRectangle);
        }
        break;
    case 6747:
        DeleteMarks(k, imposition);
        break;
    case 6869:
    case 6870:
    case 6871:
        // These three behave as a radio group: only the button being switched on acts, and the
        // false value of the one being left is ignored.
        if (v)
            PlaceSelection(k, id);
        break;
    case 6872:
    case 6873:
    case 6874:
        // The ids give the side bits directly: 6872 is 1, 6873 is 2 and 6874 is 3, both sides.
        list.SetSelectionSides(id - 6871);
        break;
    case 6955:
    case 6956:
    case 6957:
        // Row height modes 0 to 2, written to every selected mark; the checked state reads them
        // only from a single text mark.
        for (CustomMark* mark : Selection(k))
            mark->rowHeightMode = id - 6955;
        break;
    case 6999:
    {
        // A toggle: it ignores the value passed in and reverses what 6508 shows as checked.
        bool known = false;
        const bool checked = GetCustomMarkCheck(k, 6508, known);
        if (single)
            single->leadingZeros = !checked;
        break;
    }
    case 7004:
        if (list.HasSelection())
            list.ResetSelectionOffsetX();
        break;
    case 7005:
        if (list.HasSelection())
            list.ResetSelectionOffsetY();
        break;
    case 7406:
        if (list.HasSelection())
            list.ResetSelectionOffsets();
        break;
    case 7407:
        ResetSteps(list, imposition);
        break;
    default:
        break;
    }
}
} // namespace

bool IsUnconditionalCustomMarkId(int id)
{
    return id == 6512 || id == 6519 || id == 7004 || id == 7005 || id == 7406 || id == 7407 ||
           IsColourId(id) || id == 7825;
}

// Has to follow Apply: an id given a case there must be listed here as well, or GetCustomMarkCheck
// reports it as unknown.
bool IsCustomMarkCommandId(int id)
{
    return KindOfId(id) != 0 || SubkindOfId(id) >= 0 || IsBarcodeFlagId(id) || IsColourId(id) ||
           In(id, {6505, 6506, 6508, 6509, 6510, 6511, 6512, 6513, 6514, 6515, 6516, 6517,
                   6518, 6519, 6520, 6521, 6522, 6523, 6527, 6529, 6532, 6533, 6535, 6712,
                   6747, 6869, 6870, 6871, 6872, 6873, 6874, 6955, 6956, 6957, 6999, 7004,
                   7005, 7406, 7407});
}

bool ExecuteCustomMarkCommand(Krizky& marks, int32_t threadId, int id, bool value,
                              wxString& undoText, DataProstredi* document, Montaz& imposition)
{
    // The watch must exist before Apply runs, as it takes the state to compare with. A command
    // that sets what was already set therefore answers false, even where undoText was filled in.
    MarkChangeWatch watch(marks);
    Apply(marks, threadId, id, value, undoText, document, imposition);
    return watch.Finish();
}

bool GetCustomMarkCheck(const Krizky& k, int id, bool& known)
{
    // The added ids have a checked state but no command here.
    known = IsCustomMarkCommandId(id) || In(id, {6840, 6982, 9108, 9109, 9110});
    if (!known)
        return false;
    const CustomMarks& list = k.custommarks;
    const CustomMark* single = list.GetSingleSelected();
    const std::vector<const CustomMark*> selection = Selection(k);

    if (const int kind = KindOfId(id))
    {
        if (!single)
            return false;
        // Two ids share this kind, so the subkind decides which of them is checked.
        if (kind == CustomMark::KindLine)
            return single->kind == kind && single->subkind == (id == 6721 ? 1 : 0);
        return single->kind == kind;
    }
    if (const int subkind = SubkindOfId(id); subkind >= 0)
        return list.GetSelectedSubkind() == subkind;
    // The third and fourth colour blocks run the same actions but are never shown as checked.
    if (IsColourId(id))
        return id <= 7802 && ColourCheck(k, id);
    if (IsBarcodeFlagId(id))
        return list.GetSelectedBarcodeFlag(id);

    switch (id)
    {
    case 6505:
        return list.GetSelectionStepping();
    case 6506:
        return list.IsSelectionOnAllPositions();
    case 6508:
    case 6840:
    case 6982:
        return single && single->kind == CustomMark::KindNumber && single->leadingZeros;
    case 6509:
    case 6510:
    case 6513:
    case 6514:
    case 6527:
        return single && single->mirrorOnBack;
    case 6511:
    {
        // A mark limited to the first or last sheet never counts as changing per sheet. A number
        // mark needs both the flag and a step; for other kinds it is enough that the content is
        // variable.
        if (!single)
            return false;
        if ((single->GetShowOn() & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0)
            return false;
        if (single->kind == CustomMark::KindNumber)
            return single->numberPerSheet && single->numberStep != 0;
        return single->IsVariable();
    }
    case 6512:
        // Without a selection, or with marks that are not on positions, the switch shows its
        // default, checked.
        if (!selection.empty() && list.IsSelectionOnPositions())
            return list.GetSelectionAlignOnBooklet() != 0;
        return true;
    case 6515:
    case 6516:
        return single && single->turnOnBack;
    case 6517:
    case 6521:
    case 6522:
        return single && single->sameNumberOnBack;
    case 6518:
        return single && single->fullStrokeExtent;
    case 6519:
        return list.GetSelectionBackground() == 1;
    case 6520:
        return single && single->IsRectOrLine() && single->sizedToFrame;
    case 6523:
    case 6535:
        return single && single->DrawsSeparateOutline();
    case 6529:
        // The same flag as 6517, but shown only for variable text, though Apply writes it for any
        // single mark.
        return single && single->sameNumberOnBack && single->IsVariable() &&
               single->kind == CustomMark::KindText;
    case 6532:
        return single && single->kind == CustomMark::KindText && single->limitWidth;
    case 6533:
        return single && single->IsShrinkingText();
    case 6869:
        return list.IsSelectionOnSheet();
    case 6870:
        return list.IsSelectionOnPositions();
    case 6871:
        return list.IsSelectionOnTrimBox();
    case 6872:
    case 6873:
    case 6874:
        return !selection.empty() && list.GetSelectionSides() == static_cast<uint32_t>(id - 6871);
    case 6955:
    case 6956:
    case 6957:
        return single && single->kind == CustomMark::KindText &&
               single->rowHeightMode == id - 6955;
    case 7407:
    {
        // With no single mark there is no step to reset, which counts as already reset.
        if (!single)
            return true;
        return single->stepX == 0.0 && single->stepY == 0.0;
    }
    case 9108:
    case 9109:
    case 9110:
    {
        // The alignment mode of the selection: bits 8 and 9 of the word; the
        // modes other than the first need a mark on the sheet or trim box.
        if (selection.empty())
            return false;
        // 9108 is mode 0, 9109 mode 1 and 9110 mode 2. A rotateFlags word of 0x0200 shifted by 8
        // gives 2, so 9110 is checked. One mark with another mode unchecks the item for the whole
        // selection.
        const uint32_t mode = static_cast<uint32_t>(id - 9108);
        for (const CustomMark* mark : selection)
        {
            if (((mark->rotateFlags >> 8) & 3u) != mode)
                return false;
            if (mode != 0 && mark->IsOnPositions())
                return false;
        }
        return true;
    }
    default:
        // 6712, 6747, 6999, 7004, 7005, 7406: no state.
        return false;
    }
}

// ---- Selection and edit context of the marks settings

CustomMark* Krizky::GetSelectedMark()
{
    return custommarks.GetSingleSelected();
}

const CustomMark* Krizky::GetSelectedMark() const
{
    return custommarks.GetSingleSelected();
}

int Krizky::GetSelectedMarkIndex() const
{
    // The last selected index is given out only when a single mark is selected; with several it
    // would name just one of them.
    return custommarks.GetSingleSelected() ? custommarks.GetLastSelected() : -1;
}

int Krizky::GetSelectedMarksKind() const
{
    return custommarks.GetSelectionKind();
}

void Krizky::SelectMarkById(int markId, int placement, bool back)
{
    // Starts at -1, so editmark names no mark unless SelectById fills in an index. The edit
    // context moves to the requested place either way.
    int index = -1;
    custommarks.SelectById(markId, placement, back, &index);
    editmark = index;
    editcontextset = true;
    editsheet = placement;
    editback = back;
}

void Krizky::SelectMarkForEditing(int index, bool frontOnly, int positionCount)
{
    editcontextset = true;
    if (positionCount < editsheet)
        editsheet = 0;
    // A bad index ends here: editmark and the selection stay, and only the lines above have taken
    // effect.
    CustomMark* mark = custommarks.GetMark(index);
    if (!mark)
        return;
    editmark = index;
    if (mark->IsOnSheet())
        editsheet = -1;
    else if (mark->IsOnTrim())
        editsheet = -2;
    else
    {
        // A mark on chosen positions is edited at the first one that holds it: on positions 3 and
        // 5 of 8 that is 3. Position 0 stands when the mark is on all positions or on none below
        // positionCount.
        editsheet = 0;
        if (!mark->positions.allPositions)
            for (int p = 0; p < positionCount; ++p)
                if (mark->positions.IsOnPosition(p))
                {
                    editsheet = p;
                    break;
                }
    }
    // frontOnly overrides the side on which the mark was last selected.
    editback = !frontOnly && mark->selectedBack;
    custommarks.SelectById(mark->id, editsheet, editback, nullptr);
    // Read back after selecting, so that the context follows the place recorded in the mark rather
    // than the one asked for.
    editsheet = mark->selectedAt;
}

CustomMark* Krizky::AddNewCustomMark(int32_t /*threadId*/, int kind)
{
    // The list chooses where the new mark stands; the edit context is then read from the mark. The
    // list keeps ownership of the returned mark.
    CustomMark& mark = custommarks.AddNewMark(kind);
    editcontextset = true;
    editsheet = mark.selectedAt;
    editback = mark.selectedBack;
    editmark = custommarks.GetLastSelected();
    // Both switches go on so that an added mark is not hidden. This alone makes MarkChangeWatch
    // report a change if one was off.
    custmarkson = true;
    markson = true;
    return &mark;
}

CustomMark* Krizky::AddCustomMark(const CustomMark& mark, bool atPlacement)
{
    // Without atPlacement the mark is only stored, and the edit context stays where the user was
    // working.
    if (!atPlacement)
    {
        custmarkson = true;
        markson = true;
        return &custommarks.AddMark(mark);
    }
    editcontextset = true;
    if (mark.IsOnSheet() || mark.IsOnTrim())
        editsheet = -1;
    else if (mark.positions.allPositions)
        editsheet = 0;
    else
        for (int p = 0; p < 1000; ++p)
            if (mark.positions.IsOnPosition(p))
            {
                editsheet = p;
                break;
            }
    CustomMark& copy = custommarks.AddMark(mark);
    // Taken from the copy in the list, not from the argument. A negative editsheet left from sheet
    // or trim box editing is no position, so a mark on positions is then selected at 0.
    copy.selectedAt = copy.IsOnSheet() ? -1 : copy.IsOnTrim() ? -2 : std::max(editsheet, 0);
    copy.selectedBack = false;
    editback = false;
    custmarkson = true;
    markson = true;
    return &copy;
}

bool Krizky::DeleteSelectedMarks(bool* variablePdfRemoved)
{
    return custommarks.DeleteSelected(variablePdfRemoved);
}

int Krizky::GetSelectedSubkind(int kind) const
{
    return custommarks.GetSelectionSubkind(kind);
}

void Krizky::ResetSelectedSubkinds(int kind)
{
    std::vector<CustomMark*> marks;
    custommarks.GetSelected(marks);
    for (CustomMark* mark : marks)
    {
        mark->SetSubkind(0, kind);
        // Flagged directly, without comparing, so a mark whose subkind was already 0 is flagged
        // too.
        mark->changed = 1;
    }
}

Barva Krizky::GetSelectionFillColour() const
{
    const CustomMark* mark = custommarks.GetSingleSelected();
    // Several selected marks give the same default colour as none; their colours are not compared.
    return mark ? mark->GetFillColour() : Barva();
}

Barva Krizky::GetSelectionOutlineColour() const
{
    const CustomMark* mark = custommarks.GetSingleSelected();
    return mark ? mark->GetOutlineColour() : Barva();
}

bool IsMarkSizeFixedAt(const CustomMark& mark, int placement)
{
    // Such a rectangle takes its size from its frame, so an entered size has nothing to act on.
    if (mark.kind == CustomMark::KindRectangle && mark.sizedToFrame)
        return true;
    if (mark.kind != CustomMark::KindBarcode)
        return false;
    // A sheet-level placement of a mark on positions, or a position of a
    // mark on the sheet or the trim box, is not where the mark stands.
    if (!mark.GetBarcode() || (placement < 0) == mark.IsOnPositions())
        return true;
    return mark.GetBarcodeWidth(1, placement) <= 0.0 || mark.GetBarcodeHeight(1, placement) <= 0.0;
}

bool Krizky::IsMarkSizeEditable(int id, int eventId) const
{
    // For other ids the answer depends on the event: they are editable unless it comes from 6773
    // or 6774, the size fields themselves.
    if (id != 6746 && id != 6773 && id != 6774)
        return eventId != 6773 && eventId != 6774;
    const CustomMark* mark = custommarks.GetSingleSelected();
    if (!mark || IsMarkSizeFixedAt(*mark, editsheet))
        return false;
    // The size fields need no more than a size that is not fixed. 6746 also needs a scale that
    // differs from 1, so it is offered only for PDF and barcode marks: 1.00005 still counts as 1,
    // 1.01 does not.
    if (id != 6746)
        return true;
    if (mark->kind == CustomMark::KindPdf)
        return std::fabs(mark->GetPdfPage().scale - 1.0) > 0.0001;
    if (mark->kind == CustomMark::KindBarcode && mark->GetBarcode())
        return std::fabs(mark->GetBarcode()->scale - 1.0) > 0.0001;
    return false;
}

// Each test returns at once, so an id is settled by the first list that holds it. Most conditions
// read the single selection and fail when several marks are selected.
bool Krizky::GetCommandEnable(int id) const
{
    const CustomMarks& list = custommarks;
    const CustomMark* single = list.GetSingleSelected();
    const bool any = list.HasSelection();
    const bool isText = single && single->kind == CustomMark::KindText;
    const bool variable = single && single->IsVariable();

    if (id == 6505)
        return any && !(single && single->kind == CustomMark::KindStrip);
    if (In(id, {6519, 6659, 6661, 6769, 6770, 6869, 6871, 6872, 6873, 6874, 6983, 6984, 6985,
                6987}))
        return any;
    if (In(id, {6506, 6507}))
        return any && list.IsSelectionOnPositions();
    if (In(id, {6509, 6513, 6514, 6515, 6516, 6988, 6989}))
        return single && ShowsOnBack(*single);
    if (In(id, {6510, 6527, 7014}))
        return isText && ShowsOnBack(*single);
    if (In(id, {6517, 6986}))
        return single && ShowsOnBothSides(*single);
    if (id == 6521)
        return single && ShowsOnBothSides(*single) && variable;
    if (In(id, {6522, 6529, 6990}))
        return isText && variable && ShowsOnBothSides(*single);
    if (In(id, {6523, 6535, 7012}))
    {
        if (!single)
            return false;
        // A separate outline makes sense only beside a fill, so both must be present. In text,
        // spans with their own outline or colour count as well as the mark's.
        const bool outline = single->GetStrokeWidth() != 0.0 || single->HasSpanOutline();
        const bool fill = !single->GetFillColour().IsNone() || single->HasSpanColour();
        return outline && fill;
    }
    if (In(id, {6530, 6856, 6994}))
        return variable;
    if (In(id, {6531, 6855, 6992, 7015}))
        return isText && variable;
    if (In(id, {6533, 6853, 7018}))
        return isText && single->limitWidth;
    // Asks for any mark in the list, not a selected one, because deleting with Shift held removes
    // them all.
    if (In(id, {6668, 6747}))
        return list.GetCount() > 0;
    if (In(id, {6746, 6773, 6774}))
        return IsMarkSizeEditable(id, 0);
    if (In(id, {6840, 6982}))
        return single && single->kind == CustomMark::KindNumber && single->leadingZeros;
    if (id == 6870)
    {
        // Side marks and strips are skipped by the assignment: it is offered
        // while some selected mark can take it.
        for (const CustomMark* mark : Selection(*this))
            if (!IsSideOrStrip(*mark))
                return true;
        return false;
    }
    if (In(id, {6669, 6735, 6843, 7009, 7403}))
    {
        // The value page's rows follow the barcode's value source.
        const Barcode* barcode =
            single && single->kind == CustomMark::KindBarcode ? single->GetBarcode() : nullptr;
        if (!barcode)
            return false;
        // 6735 and 7403 go with a typed text and 6669 with the file name. The remaining two, 6843
        // and 7009, also need a part of the name to be chosen, that is namePart other than 0.
        if (id == 6735 || id == 7403)
            return barcode->dataSource == Barcode::SourceText;
        if (id == 6669)
            return barcode->dataSource == Barcode::SourceFileName;
        // The number of characters counts from the beginning or the end.
        return barcode->dataSource == Barcode::SourceFileName && barcode->namePart != 0;
    }
    // Needs a single mark, and not a side mark of the PDF subkind.
    if (In(id, {7002, 7793, 7794, 7795, 7796}))
        return single && !(single->kind == CustomMark::KindSide &&
                           single->subkind == CustomMark::SubkindPdf);
    if (id == 7797 || id == 7802)
    {
        const bool fill = id == 7797;
        if (isText)
        {
            const Barva colour = fill ? single->GetFillColour() : single->GetOutlineColour();
            return !colour.IsNone() || (fill ? single->HasSpanColour() : single->HasSpanOutline());
        }
        const Barva colour = fill ? GetSelectionFillColour() : GetSelectionOutlineColour();
        return !colour.IsNone();
    }
    if (In(id, {6524, 6734}))
        return single && single->kind == CustomMark::KindBarcode && single->GetBarcode();
    // Ids without a rule are enabled, including those that have nothing to do with marks. A new
    // command that depends on the selection needs its own test above.
    return true;
}
