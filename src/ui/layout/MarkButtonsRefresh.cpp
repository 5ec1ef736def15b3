/*
 * Reads the selected custom marks of the controller's current montage and pushes what they have in
 * common, or that they differ, into picture buttons found by window number. UpdateMarkButtons runs
 * three updaters in turn, and each passes over a control that is missing. No state is kept between
 * calls, so the buttons show a change only after the next call.
 */
#include "MarkButtonsRefresh.h"

#include "CProstredi.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "Montaz.h"
#include "WindowRegistry.h"
#include "wxPrintButton.h"
#include "wxRotation.h"

#include <vector>

namespace
{

constexpr int CustomMarksCommand = 3833;
constexpr int FreeAngleValue = 6783;
// Each number serves twice: as the window to look up and as the choice value to read for it.
constexpr int SelectorIds[] = {6662, 6663, 6664, 6665, 6666, 6674};

bool ShownWithParent(const wxWindow* window)
{
    // Only the window and its direct parent are tested; a hidden window further up does not count.
    return window->IsShown() && (!window->GetParent() || window->GetParent()->IsShown());
}

void UpdatePrintButton(CustomMarks& marks)
{
    auto* button = dynamic_cast<wxPrintButton*>(LookupWindow(7825));
    if (!button || !ShownWithParent(button))
        return;
    std::vector<CustomMark*> selected;
    marks.GetSelected(selected);
    if (selected.empty())
    {
        button->Enable(false);
        return;
    }
    // The flags are joined with OR, so a flag set on just one of the marks shows as set: marks
    // with 1 and 2 give 3.
    int flags = 0;
    for (const CustomMark* mark : selected)
        flags |= mark->outputFlags;
    button->Enable(true);
    button->SetState(flags);
}

void UpdateRotateWithSheet(Montaz& m)
{
    auto* toggle = dynamic_cast<wxRotSheet*>(LookupWindow(6640));
    if (!toggle || !toggle->IsShown())
        return;
    bool marksShown = false;
    m.GetCommandCheck(CustomMarksCommand, marksShown);
    std::vector<CustomMark*> selected;
    m.GetKrizky().GetCustomMarks().GetSelected(selected);
    if (!marksShown || selected.empty())
    {
        toggle->SetState(false, 1, false, false, false);
        return;
    }
    const uint32_t turning = CustomMark::RotateLeft | CustomMark::RotateRight;
    bool anyStill = false, anyTurning = false, left = false, right = false;
    for (const CustomMark* mark : selected)
    {
        // This is counted before the skip below, so marks on positions still decide the mode
        // though they add no side.
        const uint32_t direction = mark->rotateFlags & turning;
        (direction ? anyTurning : anyStill) = true;
        // Marks placed per position turn with their sheet without a side.
        if (mark->IsOnPositions())
            continue;
        left = left || (direction & CustomMark::RotateLeft) != 0;
        right = right || (direction & CustomMark::RotateRight) != 0;
    }
    // 1 means no mark turns, 2 a mixture and 0 that all turn. One mark with RotateLeft and one
    // with neither flag give mode 2 with left set.
    const int mode = !anyTurning ? 1 : anyStill ? 2 : 0;
    const FRect& sheet = m.GetSheetRect();
    // A square sheet counts as upright.
    toggle->SetState(true, mode, sheet.width <= sheet.height, left, right);
}

void UpdateRotationSelectors(Montaz& m, CProstredi& controller)
{
    const CustomMark* single = m.GetKrizky().GetCustomMarks().GetSingleSelected();
    for (int id : SelectorIds)
    {
        auto* selector = dynamic_cast<wxRotation*>(LookupWindow(id));
        if (!selector)
            continue;
        int step = -1;
        // After a failed read the step goes back to -1, so no leftover value reaches the selector.
        // Without exactly one selected mark it is -1 as well.
        if (!single || !m.GetChoiceValue(id, step))
            step = -1;
        double angle = 0.0;
        bool uniform = true;
        m.GetParameterValue(FreeAngleValue, angle, uniform, nullptr, FreeAngleValue);
        // With no single mark to ask, the selector is told that rotation is possible.
        selector->SetValue(step, angle, single ? single->CanRotate() : true);
        selector->Refresh();
    }
}

} // namespace

void UpdateMarkButtons(CProstredi& controller)
{
    Montaz* m = controller.GetCurrentMontaz();
    if (!m)
        return;
    UpdatePrintButton(m->GetKrizky().GetCustomMarks());
    UpdateRotateWithSheet(*m);
    UpdateRotationSelectors(*m, controller);
}
