/*
 * Brings the group boxes in line with the current Montaz: content, lock state, hide flags and
 * one-sided state. Boxes are found by window id, and an id with no wxGPanel behind it is skipped.
 * The controller must have a current Montaz.
 */
#include "MarkGroupRefresh.h"

#include "CProstredi.h"
#include "Montaz.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxGPanel.h"

namespace
{
constexpr int BleedGroup = 7042;
constexpr int InsideGroup = 7041;
constexpr int BleedByBleed = 6577;

// A command the Montaz does not answer counts as unchecked.
bool Check(const Montaz& imposition, int id)
{
    bool checked = false;
    return imposition.GetCommandCheck(id, checked) && checked;
}
} // namespace

void RefreshGroupBox(CProstredi& controller, int groupId)
{
    auto* box = dynamic_cast<wxGPanel*>(LookupWindow(groupId));
    if (!box)
        return;
    const Montaz& imposition = *controller.GetCurrentMontaz();
    // Content is built late, when its group is first found checked; unchecking does not remove it
    // here.
    if (!box->built && Check(imposition, groupId))
    {
        box->BuildContent();
        // Labels the new content registered read as the layout asks.
        if (wxFrPanel* palette = box->GetPalette())
            palette->SwitchLabels(imposition.IsFreeLayout(), true, false);
    }
    // Groups without a lock command (lockId 0) and boxes that keep their own lock stay untouched.
    const MarkGroupKind* kind = FindMarkGroupKind(groupId);
    if (!kind || kind->lockId == 0 || box->keepsOwnLock)
        return;
    const bool locked = Check(imposition, kind->lockId);
    // The bitmap is updated only when the state really changes.
    if (box->locked != locked)
    {
        box->locked = locked;
        box->UpdateLockBitmap();
    }
}

void RefreshGroupBoxes(CProstredi& controller)
{
    const Montaz& imposition = *controller.GetCurrentMontaz();
    for (const MarkGroupKind& kind : MarkGroupKinds())
        RefreshGroupBox(controller, kind.groupId);
    if (auto* bleed = dynamic_cast<wxGPanel*>(LookupWindow(BleedGroup)))
        bleed->hideFlag = Check(imposition, BleedByBleed);
    if (auto* inside = dynamic_cast<wxGPanel*>(LookupWindow(InsideGroup)))
        inside->hideFlag = !imposition.IsFreeLayout();
}

// Neither builds content nor touches locks.
void UpdateGroupBoxStates(CProstredi& controller)
{
    const Montaz& imposition = *controller.GetCurrentMontaz();
    for (const MarkGroupKind& kind : MarkGroupKinds())
        if (auto* box = dynamic_cast<wxGPanel*>(LookupWindow(kind.groupId)))
            box->UpdateState(imposition.IsOneSided(), &imposition);
}
