/*
 * Reads and changes the properties of the selected marks. SelectionOf gathers the marks; the
 * getters reduce them to one shared value through Common, CommonLength or CommonStep, and the
 * setters write to each mark in turn. Other methods take only the single selected mark and answer
 * a neutral value without one. Since the gathering relies on the list's selection summary, that
 * summary must be current before these methods run; FlaggedOf reads the marks' own flags instead.
 */
#include "CustomMarks.h"

#include "BarcodeServices.h"

#include "LengthUnit.h"
#include "MarkValueServices.h"

#include <cmath>

namespace
{

// 0.0001 mm in the list's unit: lengths closer than that count as equal.
double LengthTolerance(int unit)
{
    // The divisors are the millimetres in one unit: 0.0001 / 25.4 is about 0.0000039 inch, and
    // 0.0001 / 0.35278 is about 0.00028 point.
    switch (unit)
    {
    case 2:
        return 0.00001;
    case 3:
    case 4:
        return 0.0001 / 25.4;
    case 5:
    case 6:
        return 0.0001 / 0.3527777777777778;
    default:
        return 0.0001;
    }
}

// The common value of the marks, or mixed when they differ; none for an
// empty selection.
template <typename T, typename Get>
T Common(const std::vector<const CustomMark*>& marks, T none, T mixed, Get get)
{
    // Has to come first, because front() on an empty vector is undefined.
    if (marks.empty())
        return none;
    const T first = get(*marks.front());
    for (const CustomMark* mark : marks)
    {
        if (!(get(*mark) == first))
            return mixed;
    }
    return first;
}

// The kinds that the assignments to positions pass over.
bool IsSideOrStrip(const CustomMark& mark)
{
    return mark.kind == CustomMark::KindSide || mark.kind == CustomMark::KindStrip;
}

bool IsNumberOrText(const CustomMark* mark)
{
    return mark &&
           (mark->kind == CustomMark::KindNumber || mark->kind == CustomMark::KindText);
}

} // namespace

// ---- The marks acted on

namespace
{
// The summary answers first: with nothing selected the marks are not visited, and a single
// selected mark is taken directly. Only several selected marks need the scan, which keeps list
// order.
std::vector<const CustomMark*> SelectionOf(const CustomMarks& list)
{
    std::vector<const CustomMark*> out;
    if (!list.HasSelection())
        return out;
    if (const CustomMark* single = list.GetSingleSelected())
    {
        out.push_back(single);
        return out;
    }
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetMark(i)->selected)
            out.push_back(list.GetMark(i));
    }
    return out;
}

// The pointers lead to the list's own marks, not to copies, so writing through them changes the
// list.
std::vector<CustomMark*> SelectionOf(CustomMarks& list)
{
    std::vector<CustomMark*> out;
    list.GetSelected(out);
    return out;
}

// Every mark whose own selected flag is set.
std::vector<CustomMark*> FlaggedOf(CustomMarks& list)
{
    std::vector<CustomMark*> out;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetMark(i)->selected)
            out.push_back(list.GetMark(i));
    }
    return out;
}

// Null when there is no single selected mark, and also when that mark's own flag is not set.
CustomMark* FlaggedSingle(CustomMarks& list)
{
    CustomMark* mark = list.GetSingleSelected();
    return mark && mark->selected ? mark : nullptr;
}
} // namespace

// None and mixed share -1, so a caller cannot tell an empty selection from differing anchors.
int CustomMarks::GetSelectionAnchor() const
{
    return Common(SelectionOf(*this), -1, -1,
                  [](const CustomMark& m) { return m.GetAnchorCode(0, false); });
}

// Codes run row by row, three to a row: code 6 gives anchorV 5 / 3 = 1 and anchorH 5 % 3 = 2. A
// code outside 1 to 9 changes nothing.
void CustomMarks::SetSelectionAnchor(int code)
{
    if (code < 1 || code > 9)
        return;
    for (CustomMark* mark : SelectionOf(*this))
    {
        mark->anchorV = (code - 1) / 3;
        mark->anchorH = (code - 1) % 3;
        mark->changed = 1;
    }
}

bool CustomMarks::SetAlignOnBooklet(bool on)
{
    bool any = false;
    for (CustomMark* mark : SelectionOf(*this))
    {
        // The comparison has to precede the assignment, or no difference would ever be seen.
        any = any || mark->alignOnBooklet != on;
        mark->alignOnBooklet = on;
    }
    return any;
}

int CustomMarks::GetSelectionAlignOnBooklet() const
{
    return Common(SelectionOf(*this), -1, -1,
                  [](const CustomMark& m) { return m.alignOnBooklet ? 1 : 0; });
}

void CustomMarks::AssignSelectedToAllPositions(bool all, int count)
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        if (IsSideOrStrip(*mark))
            continue;
        mark->changed = 1;
        mark->positions.SetAllPositions(all, count);
        // A negative place means the mark was not selected on a position, so it moves to the front
        // of position 0. A mark already selected on a position keeps its place.
        if (mark->selectedAt < 0)
        {
            mark->selectedAt = 0;
            mark->selectedBack = false;
        }
    }
}

// Places the marks and their selection on the sheet together, and drops the booklet alignment, as
// the assignment to the trim box does too.
void CustomMarks::AssignSelectionToSheet()
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        mark->changed = 1;
        mark->selectedAt = CustomMark::SelectedOnSheet;
        mark->positions.SetOnSheet();
        mark->alignOnBooklet = false;
    }
}

void CustomMarks::AssignSelectionToPositions()
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        if (IsSideOrStrip(*mark))
            continue;
        mark->changed = 1;
        CMPozice& p = mark->positions;
        p.onSheet = false;
        p.onTrim = false;
        // An existing list or single position is taken up again; only a mark with neither falls
        // back to all positions.
        if (p.positionList.empty() && p.singlePosition < 0)
            p.allPositions = true;
        // The selection goes to the front of position 0 whatever place it had before, unlike in
        // AssignSelectedToAllPositions.
        mark->selectedAt = 0;
        mark->selectedBack = false;
    }
}

void CustomMarks::AssignSelectionToTrimBox()
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        mark->changed = 1;
        mark->selectedAt = CustomMark::SelectedOnTrim;
        mark->positions.SetOnTrim();
        mark->alignOnBooklet = false;
    }
}

// False covers an empty and a mixed selection as well. With one mark on the sheet and one on the
// trim box, this and IsSelectionOnTrimBox both answer false.
bool CustomMarks::IsSelectionOnSheet() const
{
    return Common(SelectionOf(*this), false, false,
                  [](const CustomMark& m) { return m.positions.IsOnSheet(); });
}

bool CustomMarks::IsSelectionOnTrimBox() const
{
    return Common(SelectionOf(*this), false, false,
                  [](const CustomMark& m) { return m.positions.IsOnTrim(); });
}

bool CustomMarks::IsSelectionOnPositions() const
{
    return Common(SelectionOf(*this), false, false,
                  [](const CustomMark& m) { return m.positions.IsOnPositions(); });
}

bool CustomMarks::IsSelectionOnAllPositions() const
{
    return Common(SelectionOf(*this), false, false, [](const CustomMark& m)
                  { return m.positions.IsOnPositions() && m.positions.allPositions; });
}

// Answers 0 both for an empty selection and for differing kinds.
int CustomMarks::GetSelectionKind() const
{
    return Common(SelectionOf(*this), 0, 0, [](const CustomMark& m) { return m.kind; });
}

void CustomMarks::SetSelectionKind(int requestor, int kind, int lineDirection, Montaz* imposition)
{
    for (CustomMark* mark : SelectionOf(*this))
        mark->SetKind(requestor, kind, lineDirection, imposition);
    // Recomputed once after the loop, when every selected mark has its new kind.
    NoteMarksChanged();
}

int CustomMarks::GetSelectedSubkind() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark ? mark->subkind : -1;
}

int CustomMarks::GetSelectionSubkind(int kind) const
{
    const std::vector<const CustomMark*> marks = SelectionOf(*this);
    // Only a single mark is tested against the kind; several marks are compared by subkind alone,
    // so marks of different kinds can share an answer.
    if (marks.size() == 1)
        return marks.front()->kind == kind ? marks.front()->subkind : -1;
    return Common(marks, -1, -1, [](const CustomMark& m) { return m.subkind; });
}

void CustomMarks::SetSelectionSubkind(int subkind, int ofKind)
{
    for (CustomMark* mark : SelectionOf(*this))
        mark->SetSubkind(subkind, ofKind);
}

namespace
{
// Each length is compared with the first one, not with its neighbours: with a tolerance of 0.0001,
// the values 0, 0.00009 and -0.00009 pass although the last two are 0.00018 apart. On false, out
// is left as it was.
bool CommonLength(const std::vector<const CustomMark*>& marks, double tolerance, double& out,
                  double (*get)(const CustomMark&, const Montaz*), const Montaz* imposition)
{
    if (marks.empty())
        return false;
    const double first = get(*marks.front(), imposition);
    for (const CustomMark* mark : marks)
    {
        if (std::fabs(get(*mark, imposition) - first) >= tolerance)
            return false;
    }
    out = first;
    return true;
}
} // namespace

// The tolerance follows the list's length unit, so the offsets must be in that unit too.
bool CustomMarks::GetSelectionOffsetX(const Montaz* imposition, double& out) const
{
    return CommonLength(
        SelectionOf(*this), LengthTolerance(lengthUnit), out,
        [](const CustomMark& m, const Montaz* i) { return m.GetOffsetX(i); }, imposition);
}

bool CustomMarks::GetSelectionOffsetY(const Montaz* imposition, double& out) const
{
    return CommonLength(
        SelectionOf(*this), LengthTolerance(lengthUnit), out,
        [](const CustomMark& m, const Montaz* i) { return m.GetOffsetY(i); }, imposition);
}

bool CustomMarks::ResetSelectionOffsets()
{
    // Both resets run before the results are joined; calling them inside the || would leave Y
    // alone whenever X had changed.
    const bool x = ResetSelectionOffsetX();
    const bool y = ResetSelectionOffsetY();
    return x || y;
}

// The result tells whether some offset was not zero before, yet every flagged mark is noted as
// changed.
bool CustomMarks::ResetSelectionOffsetX()
{
    bool any = false;
    for (CustomMark* mark : FlaggedOf(*this))
    {
        any = any || mark->offsetX != 0.0;
        mark->offsetX = 0.0;
        mark->changed = 1;
    }
    return any;
}

bool CustomMarks::ResetSelectionOffsetY()
{
    bool any = false;
    for (CustomMark* mark : FlaggedOf(*this))
    {
        any = any || mark->offsetY != 0.0;
        mark->offsetY = 0.0;
        mark->changed = 1;
    }
    return any;
}

// Keeps the offsets as GetOffsetX and GetOffsetY give them for this imposition, not the raw offset
// fields.
void CustomMarks::StoreDragStart(const Montaz* imposition)
{
    for (CustomMark* mark : FlaggedOf(*this))
    {
        mark->dragOffsetX = mark->GetOffsetX(imposition);
        mark->dragOffsetY = mark->GetOffsetY(imposition);
    }
}

void CustomMarks::SetSelectionStepping(bool on)
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        mark->stepping = on;
        mark->changed = 1;
    }
}

// A strip counts as not stepping whatever its flag says, so one strip in the selection is enough
// for false.
bool CustomMarks::GetSelectionStepping() const
{
    return Common(SelectionOf(*this), false, false, [](const CustomMark& m)
                  { return m.stepping && m.kind != CustomMark::KindStrip; });
}

// Setting a mode always drops the link to another mark, whichever mode is given.
void CustomMarks::SetLinkMode(int mode)
{
    for (CustomMark* mark : SelectionOf(*this))
    {
        mark->linkImposition = -1;
        mark->linkMark = -1;
        mark->stepMode = mode;
    }
}

int CustomMarks::GetSelectionLinkMode() const
{
    // An empty list answers 0, whereas a list with marks but no selection, or with differing
    // modes, answers -1.
    if (marks.IsEmpty())
        return 0;
    return Common(SelectionOf(*this), -1, -1,
                  [](const CustomMark& m) { return static_cast<int>(m.stepMode); });
}

namespace
{
// The mark whose steps this one shows: the start of its link chain in the
// job, or the mark itself when the chain cannot be followed.
const CustomMark* StepSource(Montaz& imposition, const CustomMark& mark)
{
    const CustomMark* source = nullptr;
    const MarkValueServices& services = GetMarkValueServices();
    // An installed service takes precedence over the search in the job.
    const Montaz* holder = services.resolveLinkedMark
                               ? services.resolveLinkedMark(imposition, mark, &source)
                               : ResolveLinkedMarkInJob(imposition, mark, &source);
    // Both the imposition and the mark must have been found; otherwise the mark's own steps are
    // used, so the result is never null.
    return holder && source ? source : &mark;
}

// Writes to the start of each mark's chain. Two selected marks of the same chain therefore set the
// same target twice, with the same value.
template <typename Set>
void SetStep(const std::vector<CustomMark*>& selection, Montaz& imposition, Set set)
{
    for (CustomMark* mark : selection)
    {
        // The chain's start belongs to the job, which lets the palette
        // change it through any of its continuations.
        CustomMark* target = const_cast<CustomMark*>(StepSource(imposition, *mark));
        // The flag tested is that of the chain's start: a selected continuation changes nothing
        // while its start is not selected.
        if (!target->selected)
            continue;
        set(*target);
        target->changed = 1;
    }
}

// Steps must match exactly, without the tolerance used for offsets. A result of 0.0 is a real step
// only when valid is true.
double CommonStep(const std::vector<const CustomMark*>& selection, Montaz& imposition,
                  bool& valid, double (*get)(const CustomMark&))
{
    valid = false;
    if (selection.empty())
        return 0.0;
    const double first = get(*StepSource(imposition, *selection.front()));
    for (const CustomMark* mark : selection)
    {
        if (get(*StepSource(imposition, *mark)) != first)
            return 0.0;
    }
    valid = true;
    return first;
}
} // namespace

void CustomMarks::SetSelectionStepX(Montaz& imposition, double value)
{
    SetStep(SelectionOf(*this), imposition, [value](CustomMark& m) { m.stepX = value; });
}

void CustomMarks::SetSelectionStepY(Montaz& imposition, double value)
{
    SetStep(SelectionOf(*this), imposition, [value](CustomMark& m) { m.stepY = value; });
}

double CustomMarks::GetSelectionStepX(Montaz& imposition, bool& valid) const
{
    return CommonStep(SelectionOf(*this), imposition, valid,
                      [](const CustomMark& m) { return m.stepX; });
}

double CustomMarks::GetSelectionStepY(Montaz& imposition, bool& valid) const
{
    return CommonStep(SelectionOf(*this), imposition, valid,
                      [](const CustomMark& m) { return m.stepY; });
}

// Asks the mark for its last number instead of reading numberTo.
int CustomMarks::GetSelectedNumberTo() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->kind == CustomMark::KindNumber ? mark->GetLastNumber(0) : 0;
}

// ---- Numbering and texts of the single selected mark

void CustomMarks::SetNumberFrom(int value)
{
    if (CustomMark* mark = FlaggedSingle(*this))
    {
        mark->numberFrom = value;
        mark->changed = 1;
    }
}

// Zero switches the counting off and leaves numberTo as it was. Any other value switches it on.
// For a number mark limited to the first or last sheet, the show-on value then keeps its two side
// bits and has its sheet rules replaced by ShowEverySheet.
void CustomMarks::SetNumberTo(int value)
{
    CustomMark* mark = GetSingleSelected();
    if (!mark)
        return;
    mark->changed = 1;
    if (value == 0)
    {
        mark->numberPerSheet = false;
        return;
    }
    mark->numberPerSheet = true;
    // With a step of 0 the number would not advance from sheet to sheet.
    if (mark->numberStep == 0)
        mark->numberStep = 1;
    mark->numberTo = value;
    // A counting mark shows on every sheet it counts.
    if (mark->kind == CustomMark::KindNumber &&
        (mark->showOn & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0)
        mark->showOn = (mark->showOn & 3u) | CustomMark::ShowEverySheet;
}

void CustomMarks::SetLeadingZeros(bool on)
{
    if (CustomMark* mark = FlaggedSingle(*this))
    {
        mark->leadingZeros = on;
        mark->changed = 1;
    }
}

bool CustomMarks::SetText(const wxString& text)
{
    CustomMark* mark = GetSingleSelected();
    if (!mark)
        return false;
    const bool differs = mark->SetText(text);
    // Done even when the text is the same; the list's token flags depend on the marks' texts and
    // must follow them.
    stale = true;
    UpdateTokenFlags();
    return differs;
}

// Makes the whole list stale, which the setters for the first number and the leading zeros do not.
void CustomMarks::SetSameNumberOnBack(bool on)
{
    if (CustomMark* mark = FlaggedSingle(*this))
    {
        mark->sameNumberOnBack = on;
        mark->changed = 1;
        stale = true;
    }
}

bool CustomMarks::GetSelectedSameNumberOnBack() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->sameNumberOnBack;
}

// Does not look at the kind: any single mark gives its step, and 1 is the answer without one.
int CustomMarks::GetSelectedNumberStep() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark ? mark->numberStep : 1;
}

int CustomMarks::GetSelectedNumberFrom() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->kind == CustomMark::KindNumber ? mark->numberFrom : 0;
}

bool CustomMarks::GetSelectedLeadingZeros() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->kind == CustomMark::KindNumber && mark->leadingZeros;
}

// Empty for other kinds of mark, even if their text field holds something.
wxString CustomMarks::GetSelectedText() const
{
    const CustomMark* mark = GetSingleSelected();
    return IsNumberOrText(mark) ? mark->text : wxString();
}

wxString CustomMarks::GetSelectedSecondText() const
{
    const CustomMark* mark = GetSingleSelected();
    return IsNumberOrText(mark) ? mark->secondText : wxString();
}

wxString CustomMarks::GetSelectedFontName() const
{
    const CustomMark* mark = GetSingleSelected();
    // Barcode marks have a font name too, though GetSelectedFontSize answers 0 for them. Both
    // halves of the test fail for null, so mark is set below.
    if (!IsNumberOrText(mark) && !(mark && mark->kind == CustomMark::KindBarcode))
        return wxString();
    return mark->GetFontName();
}

double CustomMarks::GetSelectedFontSize() const
{
    const CustomMark* mark = GetSingleSelected();
    // The font size of a number or text mark is its height field.
    return IsNumberOrText(mark) ? mark->height : 0.0;
}

Barva CustomMarks::GetSelectedFillColour() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark ? mark->GetFillColour() : Barva();
}

Barva CustomMarks::GetSelectedOutlineColour() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark ? mark->GetOutlineColour() : Barva();
}

// ---- Show-on rules

uint32_t CustomMarks::GetSelectionSides() const
{
    // The mask leaves values from 0 to 3, so neither 7 nor 256 can be mistaken for a real side
    // setting.
    return Common(SelectionOf(*this), 7u, 256u,
                  [](const CustomMark& m) { return m.GetShowOn() & 3u; });
}

uint32_t CustomMarks::GetSelectionSheetRules() const
{
    // Everything but the two side bits, so the two getters split one show-on value between them.
    return Common(SelectionOf(*this), 256u, 256u,
                  [](const CustomMark& m) { return m.GetShowOn() & ~3u; });
}

void CustomMarks::SetSelectionSides(int sides)
{
    // The marks' own setters act only on the selected ones.
    if (HasSeveralSelected())
    {
        for (CustomMark& mark : marks)
            mark.SetSides(sides);
    }
    else if (CustomMark* mark = GetSingleSelected())
        mark->SetSides(sides);
}

// With several marks selected, every mark of the list is called, as in SetSelectionSides, and the
// unselected ones are left out by the mark's own SetShowOn.
void CustomMarks::SetSelectionShowOn(uint32_t flags, int from, int step)
{
    if (HasSeveralSelected())
    {
        for (CustomMark& mark : marks)
            mark.SetShowOn(flags, from, step);
    }
    else if (CustomMark* mark = GetSingleSelected())
        mark->SetShowOn(flags, from, step);
}

// With differing values the first mark's value is still returned and common is false. With nothing
// selected common is not written, so the caller has to test for -1 first.
int CustomMarks::GetSelectionShowFrom(bool& common) const
{
    const std::vector<const CustomMark*> selection = SelectionOf(*this);
    if (selection.empty())
        return -1;
    const int first = selection.front()->showFrom;
    common = true;
    for (const CustomMark* mark : selection)
    {
        if (mark->showFrom != first)
            common = false;
    }
    return first;
}

// Works as GetSelectionShowFrom does, but compares the steps the marks report through
// GetSheetStep.
int CustomMarks::GetSelectionSheetStep(bool& common) const
{
    const std::vector<const CustomMark*> selection = SelectionOf(*this);
    if (selection.empty())
        return -1;
    const int first = selection.front()->GetSheetStep();
    common = true;
    for (const CustomMark* mark : selection)
    {
        if (mark->GetSheetStep() != first)
            common = false;
    }
    return first;
}

// ---- Further settings of the single selected mark

void CustomMarks::SetSelectedSheetSized(bool on)
{
    if (CustomMark* mark = GetSingleSelected())
        mark->SetSheetSized(on);
}

int CustomMarks::GetSelectedRowHeightMode() const
{
    // Only a text mark reports its mode; the setter below writes it to flagged marks of any kind.
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->kind == CustomMark::KindText ? mark->rowHeightMode : 0;
}

void CustomMarks::SetSelectionRowHeightMode(int mode)
{
    for (CustomMark* mark : FlaggedOf(*this))
    {
        mark->rowHeightMode = mode;
        mark->changed = 1;
    }
}

// Appends to out without clearing it. A position list takes precedence over a single position; a
// mark with neither, such as one on all positions, adds nothing.
void CustomMarks::GetSelectedPositions(std::vector<int>& out) const
{
    const CustomMark* mark = GetSingleSelected();
    if (!mark)
        return;
    const CMPozice& p = mark->positions;
    if (!p.positionList.empty())
        out.insert(out.end(), p.positionList.begin(), p.positionList.end());
    else if (p.singlePosition >= 0)
        out.push_back(p.singlePosition);
}

wxString CustomMarks::GetSelectedPdfLabel() const
{
    const CustomMark* mark = GetSingleSelected();
    return mark ? mark->GetPdfLabel() : wxString();
}

int CustomMarks::GetSelectedBarcodeOption(int id) const
{
    const CustomMark* mark = GetSingleSelected();
    // The range is tested before the barcode is asked. An answer of 0 can thus mean a foreign id,
    // no barcode mark or an option that is 0.
    if (!mark || mark->kind != CustomMark::KindBarcode || !mark->barcode || id < 6669 ||
        id > Barcode::OptionDataField)
        return 0;
    return mark->barcode->GetOption(id);
}

bool CustomMarks::GetSelectedBarcodeFlag(int id) const
{
    const CustomMark* mark = GetSingleSelected();
    return mark && mark->kind == CustomMark::KindBarcode && mark->barcode &&
           mark->barcode->GetFlag(id);
}

namespace
{
// The mark keeps ownership of the barcode; null covers no mark, another kind and a barcode mark
// without its barcode.
Barcode* SelectedBarcode(CustomMark* mark)
{
    return mark && mark->kind == CustomMark::KindBarcode ? mark->barcode.get() : nullptr;
}

// The barcode's symbols are measured again after a change: through the
// marks library when it is installed, otherwise at its next placement.
void RemeasureBarcode(CustomMark& mark, Montaz* imposition, int position, bool back)
{
    // The old size has to go before the service runs, so that it measures the changed symbol. The
    // mark must have a barcode, which both callers have checked.
    mark.barcode->InvalidateSize();
    const BarcodeServices& services = GetBarcodeServices();
    if (imposition && services.resizeMark)
        services.resizeMark(mark, *imposition, position, back);
}
} // namespace

bool CustomMarks::SetSelectedBarcodeText(int id, const wxString& text, Montaz* imposition,
                                         int position, bool back)
{
    CustomMark* mark = GetSingleSelected();
    Barcode* barcode = SelectedBarcode(mark);
    // A text the barcode does not take ends here, before the size is dropped. A barcode also
    // implies a mark, so mark can be dereferenced below.
    if (!barcode || !barcode->SetText(id, text))
        return false;
    RemeasureBarcode(*mark, imposition, position, back);
    return true;
}

bool CustomMarks::SetSelectedBarcodeValue(int id, double value, Montaz* imposition, int position,
                                          bool back)
{
    CustomMark* mark = GetSingleSelected();
    Barcode* barcode = SelectedBarcode(mark);
    // As with the text, a refused value leaves the measured size alone.
    if (!barcode || !barcode->SetValue(id, value))
        return false;
    RemeasureBarcode(*mark, imposition, position, back);
    return true;
}
