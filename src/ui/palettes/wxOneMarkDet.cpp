/*
 * Shows the box of one mark group in a floating palette that removes itself once the operator
 * turns to other work. The constructor builds the box inside frozen content, and FitToContent has
 * to run later to size and thaw it. Two routes of closing share closePending: OnActivate sets it
 * when the activation is lost and destroys the palette if the program is still active; otherwise
 * OnUpdateUI closes it once the program is back.
 */
#include "wxOneMarkDet.h"

#include "CProstredi.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "ControlWrappers.h"
#include "wxGPanel.h"
#include "wxTPanel.h"

#include <functional>

#include <wx/app.h>

namespace
{

constexpr int EveryMode = 0xFFFF;
constexpr int CommonSizes = 7050;

struct MarkGroup
{
    int markId;
    int groupId;
};

constexpr MarkGroup MarkGroups[] = {
    {3821, 7038}, {3822, 7042}, {3823, 7040}, {3824, 7046}, {3825, 7039}, {3826, 7041}, {3827, 7044},
    {3828, 7045}, {3829, 7043}, {3830, 7049}, {3831, 7047}, {3832, 7048}, {CommonSizes, CommonSizes},
};

// Dialogs and pop-ups may be parented to a control deep inside, so the search goes through the
// whole tree and not just the direct children.
bool HasTopLevelBelow(const wxWindow& window)
{
    for (const wxWindow* child : window.GetChildren())
        if (child->IsTopLevel() || HasTopLevelBelow(*child))
            return true;
    return false;
}

} // namespace

int OneMarkGroupId(int markId)
{
    for (const MarkGroup& group : MarkGroups)
        if (group.markId == markId)
            return group.groupId;
    return 0;
}

wxOneMarkDet::wxOneMarkDet(wxWindow* parent, const wxString& title, const wxString& paletteName,
                           CProstredi* controller, int markId)
    : wxFrPanel(parent, WindowId, title, paletteName, wxString(), 0, 3, controller, ContentFlag::Close, false,
                nullptr, false, 1, 0, true)
{
    wxTPanel* content = GetTPanel();
    content->Freeze();
    const MarkGroupKind* kind = FindMarkGroupKind(OneMarkGroupId(markId));
    // An id without a group leaves groupBox null and the content frozen. FitToContent still thaws
    // it, and OnActivate takes the null box as a reason not to close.
    if (!kind)
        return;
    const bool common = kind->groupId == CommonSizes;
    const wxString boxTitle = common ? wxString() : GetTextForKey(wxS("MARKS/DEFAULTVALUES"));
    groupBox = new wxGPanel(content, kind->groupId, boxTitle, common ? wxString() : GetTextForKey(kind->labelKey),
                            kind->checkId, kind->extraRows);
    if (!common)
        groupBox->SetTitleText(boxTitle);
    groupBox->BuildContent();
    const Montaz* current = controller ? controller->FindCurrentMontaz() : nullptr;
    SwitchLabels(current && current->IsFreeLayout(), true, false);
    content->AddItem(groupBox, ScaleForFont(4, 0.8f), false, false, EveryMode, wxALL, 0, SubModeRule::None, true,
                     true);
    // Always shown unlocked: the lock the box would show is not the one it
    // keeps, so it offers none.
    groupBox->keepsOwnLock = true;
    if (groupBox->locked)
    {
        groupBox->locked = false;
        groupBox->UpdateLockBitmap();
    }
    if (wxWindow* lock = groupBox->GetLockButton())
        lock->Hide();
}

std::function<bool()> wxOneMarkDet::programActive;

namespace
{
bool ProgramActive()
{
    if (wxOneMarkDet::programActive)
        return wxOneMarkDet::programActive();
    return wxTheApp && wxTheApp->IsActive();
}
} // namespace

void wxOneMarkDet::ShowAt(const wxRect& place) { ShowPanel(true, false, place.GetPosition()); }

void wxOneMarkDet::FitToContent()
{
    wxTPanel* content = GetTPanel();
    content->UpdateLayout(true);
    wxSize size = content->GetBestSize();
    if (content->GetSizeState() != SizeState::Minimised && storedMinHeight > size.y)
        size.y = storedMinHeight;
    SetClientSize(size);
    // wxWidgets asserts on a Thaw without a matching Freeze, and a repeated call finds the content
    // already thawed.
    if (content->IsFrozen())
        content->Thaw();
    SetFocus();
}

bool wxOneMarkDet::HasTopLevelChild() const { return HasTopLevelBelow(*this); }

void wxOneMarkDet::OnActivate(wxActivateEvent& event)
{
    if (Palettes.closing || IsBeingDeleted() || !activationHandling)
    {
        event.Skip();
        return;
    }
    wxFrPanel::OnActivate(event);
    if (event.GetActive())
        return;
    const KitHost* host = GetKitHost();
    const bool focusTarget = host && host->GetPendingFocusId() == GetId();
    // Decided afresh at each deactivation: the palette stays while the host is about to focus it,
    // a dialog hangs below it or its box is busy.
    closePending = !(focusTarget || HasTopLevelChild() || !groupBox || groupBox->busy);
    // Another window of the program took the activation: the palette goes
    // now. Another program took it: it goes once this one is back.
    if (closePending && ProgramActive())
        Destroy();
}

void wxOneMarkDet::OnUpdateUI(wxUpdateUIEvent& event)
{
    wxFrPanel::OnUpdateUI(event);
    if (!closePending || IsBeingDeleted())
        return;
    // Coming back to the program by a click into the palette leaves the focus inside it, so it
    // stays open although closePending is still set.
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == this)
            return;
    if (HasTopLevelChild())
        return;
    if (ProgramActive())
        Close(false);
}
