// What the imposition adds around the printer's-marks and custom-mark
// commands: invalidating the layout, keeping linked copies in step, the
// guides, and the paths of the ids that need more than the marks settings.

#include "Montaz.h"

#include "CanvasToolCommands.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "CustomMarkCommands.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "MontazCommandGroups.h"
#include "TextTable.h"

namespace
{

int32_t RequestorId(const Montaz& m) { return m.document ? m.document->GetRequestorId() : 0; }

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

bool Forward(Montaz& m, int id, bool value, wxString& undoText)
{
    return m.marks.ExecuteCommand(RequestorId(m), id, value, undoText, m.document, m);
}

// The paths below report the forwarded result: a command that changed
// nothing is no change, so the caller records no undo step for it.
bool MarksPath(Montaz& m, int id, bool value, wxString& undoText, bool& pushUndo)
{
    const bool changed = Forward(m, id, value, undoText);
    if (changed)
    {
        m.SetLayoutValid(false);
        const EditingServices& services = GetEditingServices();
        if (value && InRange(id, 6566, 6641) && services.revealMarkInPalette && m.document)
            services.revealMarkInPalette(m.document, id);
    }
    else
        pushUndo = false;
    return changed;
}

bool LinkedPath(Montaz& m, int id, bool value, wxString& undoText, bool& pushUndo)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const bool changed = Forward(m, id, value, undoText);
    if (changed)
    {
        m.UpdateLinkedMarks(links);
        m.SetLayoutValid(false);
    }
    else
        pushUndo = false;
    return changed;
}

bool IsMarksPathId(int id)
{
    return InRange(id, 3820, 3832) || InRange(id, 6566, 6597) || InRange(id, 6893, 6934) ||
           id == 7127 || InRange(id, 7138, 7149);
}

bool IsDirectId(int id)
{
    return InRange(id, 6598, 6639) && !((id - 6600) % 4 == 0 && id >= 6600 && id <= 6632);
}

bool GuideSide(Montaz& m, int code, wxString& undoText)
{
    undoText = GetTextForKey(wxS("UNDO/GUIDELINE"));
    const int selected = m.guidelines.GetSelected();
    if (selected < 0)
        return false;
    const int sides = m.guidelines.guides[selected].sides;
    const int wanted = (sides & ~3) | code;
    if (wanted == sides)
        return false;
    m.guidelines.SetSides(selected, wanted);
    return true;
}

bool DeleteGuides(Montaz& m, wxString& undoText)
{
    undoText = GetTextForKey(wxS("UNDO/GUIDELINE"));
    const CommandServices s = GetCommandServices();
    if (s.isShiftDown && s.isShiftDown())
    {
        const bool any = m.guidelines.GetCount() > 0;
        for (int i = static_cast<int>(m.guidelines.GetCount()) - 1; i >= 0; --i)
            m.guidelines.RemoveAt(i);
        return any;
    }
    const int selected = m.guidelines.GetSelected();
    if (selected < 0)
        return false;
    m.guidelines.RemoveAt(selected);
    return true;
}

// Side marks and strips keep their places, and marks that already have
// the state stay as they are: only a real change is reported.
bool AssignToAllPositions(Montaz& m, bool value)
{
    if (value)
        m.CancelToolMode(6506);
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    MarkChangeWatch watch(m.marks);
    m.marks.GetCustomMarks().AssignSelectedToAllPositions(value,
                                                          static_cast<int>(m.GetPositionCount()));
    const bool changed = watch.Finish();
    if (changed)
    {
        m.UpdateLinkedMarks(links);
        m.SetLayoutValid(false);
    }
    m.SyncMarkPositionSelection();
    return changed;
}

bool ResetSubkind(Montaz& m, int id, bool value, wxString& undoText)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    m.marks.ResetSelectedSubkinds(id == 6724 ? 32 : CustomMark::KindStrip);
    Forward(m, id, value, undoText);
    // The subkind was reset whatever the marks settings answered.
    m.UpdateLinkedMarks(links);
    m.SetLayoutValid(false);
    return true;
}

bool PdfMark(Montaz& m, wxString& undoText)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const bool selected = m.marks.HasSelectedCustomMark();
    if (!selected)
    {
        m.marks.AddNewCustomMark(RequestorId(m), CustomMark::KindPdf);
        undoText = GetTextForKey(wxS("UNDO/CUSTOMMARKADD"));
    }
    m.SetLayoutValid(false);
    if (selected)
    {
        Forward(m, 6725, true, undoText);
        m.UpdateLinkedMarks(links);
    }
    return true;
}

// A PDF file for the selected marks; the buttons that always ask open the
// dialog even for a mark whose file is there. A refused or cancelled
// choice changes nothing and is reported so, whatever the button.
bool LoadPdfFile(Montaz& m, int id, bool alwaysAsk, wxString& undoText, bool& pushUndo)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    if (m.LoadMarkPdf(id, GetText(TXT_MARKSDET_PDFSELECT), alwaysAsk, undoText) == 0)
    {
        pushUndo = false;
        return false;
    }
    m.UpdateLinkedMarks(links);
    return true;
}

bool NaturalSize(Montaz& m)
{
    CustomMark* mark = m.marks.GetSelectedMark();
    if (!mark)
        return false;
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    mark->ResetPdfScale();
    m.UpdateLinkedMarks(links);
    return true;
}

// Picking positions for the selected mark on the canvas; a canvas state,
// not an edit of its own.
bool PickPositions(Montaz& m, bool value, bool& pushUndo)
{
    pushUndo = false;
    const EditingServices& services = GetEditingServices();
    if (!m.viewwindow || !services.setCanvasState)
        return true;
    services.setCanvasState(m, value ? 10 : 0);
    if (value)
    {
        OwningArray<CustomLinked> links;
        m.GetSelectedMarkLinks(links);
        if (CustomMark* mark = m.marks.GetSelectedMark())
            mark->AssignToAllPositions(false, static_cast<int>(m.GetPositionCount()));
        m.UpdateLinkedMarks(links);
        m.SelectPositionsOfSelectedMarks();
    }
    else
        m.SetAllPositionsSelected(false, false, true);
    return true;
}

bool AssignFrame(Montaz& m, int id, bool value, wxString& undoText)
{
    if ((id == 6869 || id == 6871) && value)
        m.CancelToolMode(id);
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    // A radio sent off, marks assigned there already, or side marks and
    // strips refused for positions: no change, so no undo step.
    const bool changed = Forward(m, id, value, undoText);
    if (changed)
    {
        m.SetLayoutValid(false);
        m.UpdateLinkedMarks(links);
    }
    m.SyncMarkPositionSelection();
    return changed;
}

} // namespace

bool ExecuteMarkCommand(Montaz& m, int id, bool value, wxString& undoText, bool& pushUndo)
{
    const bool guides = GetEditMode(m) == EditModeGuides;
    if (IsDirectId(id))
        return Forward(m, id, value, undoText);
    if (IsMarkDialogCommand(id))
        return ExecuteMarkDialogCommand(m, id);
    if (id == 3820 && !value && GetEditMode(m) == EditModeCustomMarks)
        SetEditMode(m, EditModePositions, false);
    if (id == CustomMarksOnCommand)
    {
        if (value && !m.marks.GetCommandCheck(CustomMarksOnCommand, m.freemode) &&
            m.marks.GetCustomMarkCount() == 0)
            return ExecuteCanvasToolCommand(m, CustomMarkToolCommand, true, pushUndo);
        const bool changed = Forward(m, id, value, undoText);
        if (changed)
        {
            m.SetLayoutValid(false);
            pushUndo = true;
        }
        if (!value && GetEditMode(m) >= 0)
            SetEditMode(m, EditModePositions, false);
        return changed;
    }
    if (IsMarksPathId(id))
        return MarksPath(m, id, value, undoText, pushUndo);
    if (InRange(id, 6872, 6874) && guides)
        return GuideSide(m, id - 6871, undoText);
    if (id == 6747 && guides)
        return DeleteGuides(m, undoText);
    switch (id)
    {
    case 6506:
        return AssignToAllPositions(m, value);
    case 6507:
        return PickPositions(m, value, pushUndo);
    case 6869:
    case 6870:
    case 6871:
        return AssignFrame(m, id, value, undoText);
    case 6724:
    case 6728:
        return ResetSubkind(m, id, value, undoText);
    case 6725:
        return PdfMark(m, undoText);
    case 6716:
    case 6717:
    case 6718:
        return LoadPdfFile(m, id, true, undoText, pushUndo);
    case 6880:
    case 6883:
        return LoadPdfFile(m, id, false, undoText, pushUndo);
    case 6746:
        return NaturalSize(m);
    case 6520:
        return SetMarkSizedToFrame(m, value);
    case 6726:
    {
        const bool changed = LinkedPath(m, id, value, undoText, pushUndo);
        FocusMarkTextEditor();
        return changed;
    }
    case 6936:
    {
        const bool changed = Forward(m, id, value, undoText);
        if (!changed)
            pushUndo = false;
        return changed;
    }
    default:
        // The remaining mark ids take the linked path: the selected custom
        // marks and their copies in other impositions change together.
        return LinkedPath(m, id, value, undoText, pushUndo);
    }
}
