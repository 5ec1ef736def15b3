// Palette controls that send only their id: toggles of other commands and
// values read from the control itself.

#include "Montaz.h"

#include "CommandServices.h"
#include "DataProstredi.h"
#include "EditingSupport.h"
#include "ImportFile.h"
#include "JobNavigation.h"
#include "MontazCommandGroups.h"

using namespace editing_support;

namespace
{

int32_t RequestorId(const Montaz& m) { return m.document ? m.document->GetRequestorId() : 0; }

// The first imposition of the job while pages run across it, where the
// repeat settings then live; null when the job has none.
Montaz* RepeatHolder(Montaz& m)
{
    if (m.document && m.document->IsAutoFill())
    {
        const std::vector<Montaz*> order = GetJobOrder(m.document);
        return order.empty() ? nullptr : order.front();
    }
    return &m;
}

// A marks command on the selected custom marks, copied on to their linked
// copies in other impositions when it changed something.
bool MarksCommandLinked(Montaz& m, int id, bool value, wxString& undoText)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const bool changed = m.marks.ExecuteCommand(RequestorId(m), id, value, undoText, m.document, m);
    if (changed)
        m.UpdateLinkedMarks(links);
    return changed;
}

bool MarksToggleLinked(Montaz& m, int id, wxString& undoText, bool invalidate)
{
    if (invalidate)
        m.SetLayoutValid(false);
    return MarksCommandLinked(m, id, !m.marks.GetCommandCheck(id, m.freemode), undoText);
}

bool SetTextLinked(Montaz& m, int id, const wxString& text)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const bool changed = m.marks.SetTextValue(RequestorId(m), id, text, &m);
    if (changed)
        m.UpdateLinkedMarks(links);
    return changed;
}

bool RepeatWithFill(Montaz& m)
{
    if (!m.IsRepeatAllowed())
        return false;
    const bool switched = m.SetRepeat(true);
    if (!switched && (!m.GetRepeat() || m.repeatfill))
        return false;
    m.SetLayoutValid(false);
    m.repeatfill = true;
    if (Montaz* holder = RepeatHolder(m))
        if (holder->repeatfrombegin)
        {
            holder->repeatfrombegin = false;
            holder->SetLayoutValid(false);
        }
    return true;
}

bool RepeatWithoutFill(Montaz& m)
{
    if (m.SetRepeat(true) || (m.GetRepeat() && m.repeatfill))
    {
        m.SetLayoutValid(false);
        m.repeatfill = false;
        return true;
    }
    return false;
}

// Repeat from the beginning: switched on with repeat, else flipped. A job
// without an imposition to hold the flag changes nothing.
bool RepeatFromBeginning(Montaz& m)
{
    Montaz* holder = RepeatHolder(m);
    if (!holder)
        return false;
    m.SetLayoutValid(false);
    if (!m.GetRepeat())
    {
        const bool switched = m.SetRepeat(true);
        const bool flagged = Store(holder->repeatfrombegin, true);
        return switched || flagged;
    }
    holder->repeatfrombegin = !holder->repeatfrombegin;
    return true;
}

// The sheet the navigator shows becomes the current sheet; moving between
// sheets is no edit, so it never reports a change.
void GoToNavigatorSheet(Montaz& m)
{
    const CommandServices s = GetCommandServices();
    int sheet = 0;
    if (!s.getNavigatorSheet || !s.getNavigatorSheet(m.document, sheet))
        return;
    if (sheet >= 1 && sheet <= m.GetSheetCount())
        m.currentsheet = sheet;
    if (m.document && m.document->GetMainWindow())
        m.document->RefreshViews(false, false);
}

bool SetDelimiter(Montaz& m, int id)
{
    const CommandServices s = GetCommandServices();
    wxString text;
    if (!s.getControlText || !s.getControlText(id, text))
        return false;
    ImportFile& file = m.GetImportFile();
    if (text.empty())
    {
        if (s.setControlText)
            s.setControlText(id, id == 7565 ? file.GetFieldDelimiter() : file.GetRecordDelimiter());
        return false;
    }
    return id == 7565 ? file.SetFieldDelimiter(text, true, false)
                      : file.SetRecordDelimiter(text, true, false);
}

bool SetControlTextLinked(Montaz& m, int id)
{
    const CommandServices s = GetCommandServices();
    wxString text;
    if (!s.getControlText || !s.getControlText(id, text))
        return false;
    if (id == 7403)
        text.Replace(wxString(wxUniChar(0xB6)), wxString());
    const bool changed = SetTextLinked(m, id, text);
    if (!changed)
        return false;
    const bool single = m.marks.GetSelectedMark() != nullptr;
    if (id == 7402 || id == 7404 || ((id == 7401 || id == 7403) && single))
        m.SetLayoutValid(false);
    return true;
}

// Check boxes of the custom-mark palette and the marks command each
// toggles; the last column says whether the layout is invalidated first.
struct LinkedToggle
{
    int id;
    int command;
    bool invalidate;
};

const LinkedToggle LinkedToggles[] = {
    {6986, 6517, true}, {6988, 6514, true}, {6989, 6516, true},  {6990, 6529, true},
    {6998, 6511, true}, {6999, 6508, true}, {7008, 6518, true},  {7012, 6523, true},
    {7014, 6527, false}, {7017, 6532, false}, {7018, 6533, false},
};

// Buttons that send a marks command with value 1.
struct Press
{
    int id;
    int command;
    bool linked;
};

const Press Presses[] = {
    {6974, 6925, false}, {6975, 6926, false}, {6976, 6927, false}, {6977, 6928, false},
    {6978, 6931, false}, {6979, 6932, false}, {6980, 6933, false}, {6981, 6934, false},
    {7007, 6882, true},  {7462, 6882, true},  {7459, 6878, true},  {7460, 6879, true},
    {7461, 6881, true},
};

} // namespace

bool Montaz::ExecutePanelCommand(int id, wxString& undoText)
{
    for (const LinkedToggle& t : LinkedToggles)
        if (t.id == id)
            return MarksToggleLinked(*this, t.command, undoText, t.invalidate);
    for (const Press& p : Presses)
        if (p.id == id)
            return p.linked ? MarksCommandLinked(*this, p.command, true, undoText)
                            : marks.ExecuteCommand(RequestorId(*this), p.command, true, undoText,
                                                   document, *this);
    const bool thicknessOn = IsThicknessCorrectionOn();
    bool pushUndo = true;
    switch (id)
    {
    case 6960:
        SetLayoutValid(false);
        return ExecuteCommand(6555, !autoassignlimit, undoText, pushUndo);
    case 6961:
        return RepeatWithFill(*this);
    case 6962:
        return RepeatWithoutFill(*this);
    case 6963:
        return RepeatFromBeginning(*this);
    case 6966:
        return ExecuteCommand(6543, !(thicknessapart && thicknessOn), undoText, pushUndo);
    case 6967:
        return ExecuteCommand(6542, !(thicknesstogether && thicknessOn), undoText, pushUndo);
    case 6969:
        return ExecuteCommand(6545, !(thicknessscale && thicknessOn), undoText, pushUndo);
    case 6973:
        return marks.ExecuteCommand(RequestorId(*this), 6596, !marks.GetCommandCheck(6596, freemode),
                                    undoText, document, *this);
    case 7015:
        SetRepeatMode(GetRepeatMode() != 1 ? 1 : 0);
        SetLayoutValid(false);
        return true;
    case 7013:
        return SetMarkSizedToFrame(*this, !marks.GetCommandCheck(6520, freemode));
    case 7352:
        return ApplySheetSizePalette(*this);
    case 7378:
        return ApplyPlatePalette(*this);
    case 7389:
        GoToNavigatorSheet(*this);
        return false;
    case 7399:
    case 7400:
    case 7401:
    case 7402:
    case 7403:
    case 7404:
        return SetControlTextLinked(*this, id);
    case 7565:
    case 7566:
        return SetDelimiter(*this, id);
    default:
        return false;
    }
}
