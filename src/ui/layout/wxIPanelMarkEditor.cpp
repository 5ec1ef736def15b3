// The info palette's side of the custom-mark editor: the page's build, its
// relayout and the widths the docking reads.

#include "wxIPanel.h"

#include "CProstredi.h"
#include "DockLists.h"
#include "wxEditorZnacek.h"
#include "wxTPanel.h"

#include <algorithm>

namespace
{
constexpr int MarkEditing = 4;
constexpr int QuickMode = 1;
} // namespace

// Defined here because destroying the unique_ptr needs the full wxEditorZnacek type, which the
// header only declares.
wxIPanel::~wxIPanel() = default;

// The pointer is set before Build runs, so GetMarkEditor already works during the build.
void wxIPanel::BuildMarkEditor()
{
    if (markEditor)
        return;
    markEditor = std::make_unique<wxEditorZnacek>(*this);
    markEditor->Build();
}

bool wxIPanel::FreezeContent()
{
    wxTPanel* content = GetTPanel();
    if (content->IsFrozen())
        return false;
    content->Freeze();
    return true;
}

void wxIPanel::RelayoutEditor()
{
    if (buildingMarkPage)
        return;
    if (GetTPanel()->UpdateLayout(true))
        RelayoutPanels(-1, 0, true, false, false, false, nullptr);
}

// The width only grows: after 620, a stored width of 560 leaves 620.
void wxIPanel::RememberWidth() { widestWidth = std::max(widestWidth, minWidth); }

// With a stored width of 500 and a widest of 620, quick mode gives 500, or 620 with the mark tool
// active.
int wxIPanel::GetInfoWidth()
{
    const ControllerMainWindow* window = controller ? controller->GetMainFrame() : nullptr;
    const bool markTool = window && window->GetToolState() == MarkEditing;
    if (controller && controller->GetMode() == QuickMode && !markTool)
        return minWidth;
    return std::max(minWidth, widestWidth);
}
