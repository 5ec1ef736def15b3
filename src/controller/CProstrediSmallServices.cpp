/*
 * Holds small, mostly independent controller services: a shared message report kind, the shift or
 * spacing switch, the job's group value, the accelerator tables and the mouse position in the
 * status bar. Most act on the current imposition or the document and then bring the window up to
 * date.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DocumentData.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "UConfig.h"

#include <atomic>

#include <wx/intl.h>

namespace
{
// Atomic, so that one thread may set it while another reads it without a lock.
std::atomic<int32_t> forwardedMessageReportKind{0};
} // namespace

void SetForwardedMessageReportKind(int kind)
{
    forwardedMessageReportKind.store(kind);
}

int32_t GetForwardedMessageReportKind()
{
    return forwardedMessageReportKind.load();
}

// One switch serves two settings: the position shift in a free layout, automatic spacing
// otherwise. An undo step is made only if the value really changed.
void CProstredi::SetShiftOrSpacing(int value)
{
    Montaz& imposition = *GetCurrentMontaz();
    const bool on = value != 0;
    bool changed = false;
    wxString undoText;
    if (imposition.IsFreeLayout())
    {
        // The comparison must come before the assignment, or no change would ever be seen.
        changed = imposition.shiftposfreemode != on;
        imposition.shiftposfreemode = on;
        undoText = GetTextForKey(wxS("UNDO/FREEMODESHIFT"));
    }
    else
    {
        changed = imposition.SetAutoSpacing(on);
        undoText = GetTextForKey(wxS("UNDO/AUTOSPACE"));
    }
    if (!changed)
    {
        // No step; the box shows the imposition again.
        UpdateToolbars(0);
        return;
    }
    PushUndo(undoText, false);
    RefreshViews(true, false, false, false, true);
}

// The groups are only compared, not changed. For value 2, groups with modes 2 and 2 give the job
// 2, while 2 and 1 give 0; with one group or none the value is always taken.
CSkupMont* CProstredi::SetJobGroupValue(int value)
{
    CSkupMont* const job = document->GetSkupMont();
    const PageGroups& groups = *document->GetPageGroups();
    bool same = true;
    for (int i = 0; i < groups.GetGroupCount() && same; ++i)
        same = groups.GetGroupAt(i).autoOrientMode == value;
    job->groupmode = groups.GetGroupCount() <= 1 || same ? static_cast<uint32_t>(value) : 0;
    return job;
}

void CProstredi::RebuildAccelerators()
{
    // LoadSettings sets the accelerators before it calls this, so the store is opened here only
    // when no set exists yet.
    if (!accelerators)
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        accelerators = std::make_unique<Accel>(AccelBindings(), AccelBindings());
        accelerators->Load(store, nullptr);
    }
    acceleratortables[0] = accelerators->GetMainTable();
    acceleratortables[1] = accelerators->GetPageTable();
}

wxString CProstredi::FormatMousePosition(double x, double y) const
{
    wxString xText;
    wxString yText;
    FormatDouble(xText, x, 3, false, -1);
    FormatDouble(yText, y, 3, false, -1);
    const wxString& suffix = GetUnitSuffix(document->GetLengthUnit());
    return wxString::Format(wxS("%s%s%s%s%s%s"), _("x = "), xText, suffix, _(", y = "), yText,
                            suffix);
}

void CProstredi::ShowMousePosition(int x, int y, bool show)
{
    if (!mainwindow)
        return;
    wxString text;
    if (show)
    {
        const Montaz& imposition = *GetCurrentMontaz();
        const FRect& sheet = imposition.GetSheetRect();
        FPoint point;
        imposition.GetView().ToSheetPoint(point, wxPoint(x, y), nullptr, sheet.x + sheet.width,
                                          false);
        // The position is measured from the sheet's corner: x 30 on a sheet that starts at 10
        // shows 20.
        text = FormatMousePosition(point.x - sheet.x, point.y - sheet.y);
    }
    // Unchanged text is not set again, which spares the status bar needless updates. With show
    // false the text is empty and clears the field.
    if (mainwindow->GetStatusText(1) != text)
        mainwindow->SetStatusText(1, text);
}
