#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "InnerPageShift.h"
#include "Krizky.h"
#include "Montaz.h"

#include <wx/filefn.h>
#include <wx/window.h>

#include <vector>

namespace
{

// Tool state of the canvas while custom marks are edited.
constexpr int MarkEditing = 4;

// The export tool's forms; every one of them runs the export.
constexpr int ExportPlain = 4008;
constexpr int ExportCorrected = 7517;
constexpr int ExportNotFitting = 7518;
constexpr int ExportOptions = 7519;

// Clears the controller's interface-update flag for a sweep and sets it
// again however the sweep ends.
class SweepScope
{
public:
    explicit SweepScope(bool& flag) : flag(flag) { flag = false; }
    ~SweepScope() { flag = true; }
    SweepScope(const SweepScope&) = delete;
    SweepScope& operator=(const SweepScope&) = delete;

private:
    bool& flag;
};

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// Show-on flags of a custom mark that pick the sheets by number.
constexpr uint32_t ShowOnEveryNth = 128;
constexpr uint32_t ShowOnPages = 512;

// Whether a selected mark stands turned, so that its width and height
// fields are read across the sheet's directions: a strip of the plain
// pictures shows its turned size in the row labels instead.
bool SizeReadTurned(const CustomMarks& marks)
{
    for (int i = 0; i < marks.GetCount(); ++i)
    {
        const CustomMark* mark = marks.GetMark(i);
        if (!mark || !mark->selected)
            continue;
        const bool plainStrip = mark->GetKind() == CustomMark::KindStrip && mark->GetSubkind() != CustomMark::SubkindPdf;
        if (!plainStrip && !mark->IsHorizontal())
            return true;
    }
    return false;
}

// The custom-mark editor's warnings that the selection does not show on the
// current sheet: the one beside the first-sheet and step rows (stepRows)
// for a single mark picking its sheets by number, the one of the show-on
// row for every other case.
bool MarkShowOnWarning(Montaz& imposition, bool stepRows)
{
    CustomMarks& list = imposition.GetKrizky().GetCustomMarks();
    if (const CustomMark* single = list.GetSingleSelected())
    {
        const bool byNumber = (single->GetShowOn() & (ShowOnEveryNth | ShowOnPages)) != 0;
        return byNumber == stepRows && !imposition.IsMarkOnCurrentSheet(*single);
    }
    if (stepRows)
        return false;
    std::vector<CustomMark*> selected;
    list.GetSelected(selected);
    for (const CustomMark* mark : selected)
        if (!imposition.IsMarkOnCurrentSheet(*mark))
            return true;
    return false;
}

} // namespace

void CProstredi::UpdateToolbars(int flags)
{
    // A sweep started from inside a sweep (a control's handler reacting to
    // its new value) returns here, as does any sweep over half-built state.
    if (!interfaceupdates || !mainwindow || !mainwindow->IsGuiThread())
        return;
    SweepScope scope(interfaceupdates);
    mainwindow->UpdateInterfaceState(flags != 0);
}

int CProstredi::GetExportToolId()
{
    const ExportSetting& setting = GetExportSetting();
    if (setting.Cor)
    {
        const Montaz* m = GetCurrentMontaz();
        const double size[2] = {m->GetSheetRect().width, m->GetSheetRect().height};
        return setting.IsValidForSheet(size, m->IsOneSided()) ? ExportCorrected : ExportNotFitting;
    }
    return setting.HasAnyOption() ? ExportOptions : ExportPlain;
}

bool CProstredi::HasPositionPresets() const { return settings.GetPosPresetCount() > 0; }

bool CProstredi::GetControlEnable(int id, bool& enabled)
{
    if (id == 6695 || id == 6696)
    {
        enabled = HasPositionPresets();
        return true;
    }
    return GetCurrentMontaz()->GetCommandEnable(id, enabled);
}

bool CProstredi::DecidePanelItem(wxWindow* window, int sizeState, bool* visible)
{
    const int id = window ? window->GetId() : 0;
    Montaz* m = document ? GetCurrentMontaz() : nullptr;
    if (!m)
        return false;
    const bool free = m->IsFreeLayout();
    const int tool = mainwindow ? mainwindow->GetToolState() : 0;
    const CustomMarks& marks = m->GetKrizky().GetCustomMarks();
    const CustomMark* single = marks.GetSingleSelected();
    const int kind = single ? single->GetKind() : 0;
    const unsigned impositions = GetJob()->GetCount();

    bool shown = false;
    if (InRange(id, 3820, 3833) || id == 6641)
    {
        // A hidden mark kind still shows while that mark is on, so that it
        // can be switched off again.
        const int shownId = id == 6641 ? 3833 : id;
        bool on = false;
        shown = settings.IsControlShown(shownId) || (m->GetCommandCheck(shownId, on) && on);
    }
    else if (id == 5239 || id == 5244)
        shown = impositions > 1;
    else if (id == 7410)
    {
        // The marks palette's warning: marks that do not fit the margins.
        if (!m->layoutvalid)
            m->FitMarginsToMarks();
        shown = m->marksoutsidemargins && !m->automargin;
    }
    else if (id == 6502 || id == 6834 || id == 6997)
        shown = !free;
    else if (id == 6563 || id == 6744 || id == 6745 || id == 7026 || id == 7533 || id == 7637)
        shown = free;
    else if (id == 6559 || InRange(id, 6741, 6743) || id == 7530 || id == 7531)
        shown = advancedlayout;
    else if (id == 6654)
        shown = advancedlayout || !m->croppages;
    else if (id == 6512)
        shown = marks.HasSelection() && marks.IsSelectionOnPositions() && m->GetImpoType() == 1 &&
                m->GetSubtype() == 0;
    else if (id == 6522 || id == 6850 || id == 6993)
        shown = kind == 256 && single->IsVariable();
    else if (id == 6854 || id == 6991)
        shown = kind == 64 && single->IsVariable();
    else if (id == 6774 || id == 7001)
        // A line has a length only; a plain strip runs along its whole side.
        shown = !(tool == MarkEditing && (kind == CustomMark::KindLine || (kind == CustomMark::KindStrip && single->GetSubkind() != CustomMark::SubkindPdf)));
    else if (id == 6829)
        // The cutter's number of ups, while the cutter cuts a stack whose
        // order the automatic fill does not decide.
        shown = advancedlayout && m->IsCutStack() && m->autocutter && m->cutstackactive &&
                (free || !m->IsAutoFillActiveNow());
    else if (id == 6830 || id == 6965 || id == 7520)
        shown = m->IsFoldedTogetherActive();
    else if (id == 7036)
        shown = tool == MarkEditing && single && (single->HasStaticPdf() || kind == 1024);
    else if (id == 7604 || id == 7605)
        shown = tool == MarkEditing && MarkShowOnWarning(*m, id == 7605);
    else if (id == 7032)
        shown = tool == MarkEditing && marks.HasSelection() &&
                (marks.GetSelectionSheetRules() & (ShowOnEveryNth | ShowOnPages)) != 0;
    else if (id == 7033)
    {
        bool moving = false;
        shown = tool == MarkEditing && m->GetCommandCheck(6505, moving) && moving;
    }
    else if (id == 7550)
    {
        // The barcode check leaves its message as the icon's tip.
        shown = tool == MarkEditing && kind == 1024 && !window->GetToolTipText().empty();
    }
    else if (id == 7606)
        shown = tool == MarkEditing && SizeReadTurned(marks);
    else if (id == 7552)
        shown = tool == MarkEditing && kind == 64 && single->HasPdfPath() &&
                !wxFileExists(single->GetPdfPage().GetFilePath());
    else if (id == 7384)
        shown = !IsStartingUp() && m->IsRepeatFromBegin() && m->GetRepeat();
    else if (id == 7416)
        shown = GetMode() == 1 || sizeState != 1;
    else if (id == 6544)
        shown = impositions > 1 && sizeState != 1;
    else if (id == 6968 || id == 6775)
        shown = HasInnerPageShift(*m);
    else if (id == 7534)
        shown = tool == MarkEditing || free;
    else if (id == 7535)
        shown = tool != MarkEditing && !free;
    else
        return false;
    *visible = shown;
    return true;
}
