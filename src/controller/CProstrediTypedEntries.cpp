/*
 * Applies what was typed into an entry field to the current imposition. The entry's kind picks the
 * branch, and its text is read as a length, a page reference or plain text. A length or name equal
 * to the present one leaves the imposition as it is. An applied change invalidates the layout,
 * refreshes the views and pushes one undo step, in that order. Typed pages take a longer way: the
 * page is assigned, the layout is normally recomputed, and a warning follows when another page
 * than the typed one is shown.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DataVstup.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "Pozice.h"
#include "TextTable.h"

#include <algorithm>
#include <climits>

namespace
{

// Kinds of typed entries.
enum EntryKind
{
    EntryPagePosition = 0,
    EntryRowHeight = 1,
    EntryColumnWidth = 2,
    EntryRowGap = 3,
    EntryColumnGap = 4,
    EntryMarginFirst = 5,
    EntryMarginLast = 8,
    EntryPageSelection = 9,
    EntryInfoText = 10,
    EntryInfoFont = 11,
    EntryStripPdf = 12,
    EntryImpositionName = 16,
    EntryCustomPdf = 17,
};

// The first margin command (left, right, top, bottom follow).
constexpr int MarginCommand = 6749;
// Marks the page reference a sheet keeps for a page counted from the end.
constexpr int FromEndBit = 1 << 30;
// Longer texts are no length anybody typed.
constexpr std::size_t LengthTextLimit = 99;

int Ask(CProstredi& controller, int messageId, bool offerRemember, int buttons,
        const char* messageKey, const char* titleKey, int noAskAnswer)
{
    ControllerQuestion box;
    box.parent = controller.GetMainWindow();
    box.messageId = messageId;
    box.offerDontShowAgain = offerRemember;
    box.standardButtons = buttons;
    // Escape counts as Cancel only where a Cancel button is offered; in a plain message it counts
    // as OK.
    box.escapeAnswer = buttons & QuestionCancel ? QuestionCancel : QuestionOk;
    box.message = GetTextForKey(wxString::FromUTF8(messageKey));
    box.title = GetTextForKey(wxString::FromUTF8(titleKey));
    return AskControllerQuestion(box, noAskAnswer);
}

void Tell(CProstredi& controller, int messageId, bool offerRemember, const char* messageKey,
          const char* titleKey)
{
    Ask(controller, messageId, offerRemember, QuestionOk, messageKey, titleKey, QuestionOk);
}

void TellPageNotFound(CProstredi& controller)
{
    Tell(controller, 2, true, "MSG/PAGENOTFOUND", "MSG/ERROR");
}

void TellFirstSheetOnly(CProstredi& controller)
{
    Tell(controller, 3, false, "MSG/ASSIGNONLYFIRSTSHEET", "MSG/ERROR");
}

void WarnAnotherPage(CProstredi& controller, const Montaz& imposition)
{
    Tell(controller, 11, true,
         imposition.IsIdentBackOn() ? "MSG/ANOTHERPAGEUNIFORMBS" : "MSG/ANOTHERPAGE", "MSG/WARNING");
}

// A typed length in the document unit; false for a text too long or not a
// non-negative length.
bool ReadLength(const DataVstup& entry, int unit, double& value)
{
    // A text of 99 characters is still parsed, one of 100 is refused unread.
    wxString text = entry.GetText();
    if (text.length() > LengthTextLimit)
        return false;
    return ParseLengthText(text, &value, unit, true);
}

// What typing a page can change of a position and its imposition.
struct SidePages
{
    // Both arrays hold the page, the group page value and the from-end flag as 0 or 1, in that
    // order; SidePagesOf fills them by position.
    int front[3];
    int back[3];
    bool autoRowsColumns;
    bool autoFill;
    bool operator==(const SidePages& other) const
    {
        return std::equal(front, front + 3, other.front) && std::equal(back, back + 3, other.back) &&
               autoRowsColumns == other.autoRowsColumns && autoFill == other.autoFill;
    }
};

// Copies the values, so a result taken before an assignment can be compared with one taken after
// it.
SidePages SidePagesOf(const Montaz& imposition, const Pozice& p)
{
    return SidePages{{p.pospagefront, p.pospagefrontgrouppages, p.posfrontfromend ? 1 : 0},
                     {p.pospageback, p.pospagebackgrouppages, p.posbackfromend ? 1 : 0},
                     imposition.autorowcols,
                     imposition.autofillpos};
}

} // namespace

// Writes only the parts it could read, so callers preset both to -1 to see what was missing. "b -
// 12" becomes "B-12" and gives group 1, page 11. "C" gives group 2 and leaves the page alone, and
// so does "C1x", as the group is stored before the digits are checked.
void ParsePageReference(wxString text, int& group, int& page)
{
    // Blanks go from inside the text too, so "1 2" reads as 12.
    text.Replace(wxS(" "), wxString());
    text.Replace(wxS("\t"), wxString());
    text.MakeUpper();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    {
        group = static_cast<int>(text[0].GetValue() - 'A');
        text.erase(0, 1);
        if (!text.empty() && text[0] == '-')
            text.erase(0, 1);
    }
    if (text.empty())
        return;
    // Wider than int: the value is at most INT_MAX before each further digit, so the
    // multiplication cannot overflow before the check below it.
    long long number = 0;
    for (const wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return;
        number = number * 10 + (c.GetValue() - '0');
        // Beyond an int there is no such page.
        if (number > INT_MAX)
            return;
    }
    // Pages are typed from 1 and kept from 0. A typed 0 names no page and leaves the caller's
    // value.
    if (number > 0)
        page = static_cast<int>(number - 1);
}

void CProstredi::ApplyLayoutText(DataVstup& entry)
{
    NotifyDataChanged(true);
    Montaz& imposition = *GetCurrentMontaz();
    const int unit = GetUnits();
    // Shared end of the branches that changed something. The undo step comes last, after the
    // layout was invalidated and the views refreshed.
    const auto commit = [&](const char* undoKey)
    {
        InvalidateLayout(false);
        RefreshViews(true, true, false, false, true);
        PushUndo(GetTextForKey(wxString::FromUTF8(undoKey)), false);
    };
    // Kinds that change the grid leave the quick mode, when the user agrees.
    const auto leaveQuickMode = [&]
    {
        // Returns true at once outside the quick mode. After a refusal the caller must return
        // without changing the imposition.
        if (GetMode() != DataProstredi::ModeQuick)
            return true;
        if (Ask(*this, 49, true, QuestionOk | QuestionCancel, "MSG/DISABLEQUICK", "MSG/WARNING",
                QuestionOk) != QuestionOk)
        {
            RefreshViews(false, false, false, false, true);
            return false;
        }
        SetMode(IsExpertMode() ? DataProstredi::ModeExpert : DataProstredi::ModeStandard, true,
                false, 0);
        return true;
    };
    // For the marks texts a false result means nothing was changed: the entry is marked and no
    // undo step is made.
    const auto marksText = [&](int code, const char* undoKey)
    {
        if (imposition.SetMarksTextValue(code, entry.GetText()))
            commit(undoKey);
        else
            entry.MarkNotApplied();
    };

    const int kind = entry.GetKind();
    const int index = entry.GetValue();
    switch (kind)
    {
    case EntryPagePosition:
        ApplyTypedPage(entry);
        return;
    case EntryPageSelection:
        ApplyTypedSelectionPage(entry);
        return;
    case EntryRowHeight:
    case EntryColumnWidth:
    {
        double value = 0.0;
        if (index < 0 || !ReadLength(entry, unit, value))
            return;
        const bool rows = kind == EntryRowHeight;
        // Rows and columns of the grid count from 1: the row's first
        // position, the column's position in the first row. (Row or column
        // 0 would give the blank stand-in, whose size 0 makes every typed
        // length look like a change.)
        const auto line = static_cast<unsigned>(index) + 1;
        // The index counts from 0, so index 2 reads position (3, 1) for a row and (1, 3) for a
        // column.
        const Pozice& sample = rows ? imposition.GetPositionAt(line, 1) : imposition.GetPositionAt(1, line);
        // Compared before the quick mode question, so that confirming an unchanged field asks
        // nothing.
        if (IsEqualInUnit(value, rows ? sample.GetHeight() : sample.GetWidth(), unit))
            return;
        if (!leaveQuickMode())
            return;
        // The setters get the index as it came, not the line number counted from 1 that was used
        // for reading.
        if (rows)
            imposition.SetRowHeight(index, value);
        else
            imposition.SetColumnWidth(index, value);
        imposition.autosizepos = false;
        commit(imposition.IsFreeLayout() ? "UNDO/POSITIONSIZE"
                                         : (rows ? "UNDO/ROWHEIGHT" : "UNDO/COLWIDTH"));
        return;
    }
    case EntryRowGap:
    case EntryColumnGap:
    {
        double value = 0.0;
        if (index < 0 || !ReadLength(entry, unit, value))
            return;
        const bool rows = kind == EntryRowGap;
        const auto before = static_cast<unsigned>(index + 2);
        const double current = rows ? imposition.GetRowGap(before) : imposition.GetColumnGap(before);
        // -1: no gap there (a free layout, a row past the last).
        if (current < 0.0 || IsEqualInUnit(value, current, unit))
            return;
        if (rows)
            imposition.SetRowGapLocked(before, value);
        else
            imposition.SetColumnGapLocked(before, value);
        commit(rows ? "UNDO/ROWSPACE" : "UNDO/COLSPACE");
        return;
    }
    case EntryInfoText:
        marksText(10, "UNDO/INFO");
        return;
    case EntryInfoFont:
    {
        bool changed = imposition.SetMarksTextValue(11, entry.GetText());
        // The call stands left of the || so that it runs even when an earlier part has changed
        // already. With the operands swapped, a new font name would keep the other three values
        // from being applied.
        changed = imposition.DoMarkValueCommand(13, index) || changed;
        changed = imposition.DoMarkValueCommand(14, entry.GetResult()) || changed;
        changed = imposition.DoMarkValueCommand(15, entry.GetExtra()) || changed;
        if (changed)
            commit("UNDO/FONT");
        else
            entry.MarkNotApplied();
        return;
    }
    case EntryStripPdf:
        marksText(12, "UNDO/STRIP");
        return;
    case EntryCustomPdf:
        marksText(17, "UNDO/CUSTOMPDF");
        return;
    case EntryImpositionName:
    {
        const wxString name = entry.GetText();
        // Looked up by the entry's value, which need not be the current imposition; the tab is
        // renamed by the same value.
        Montaz* named = GetJob()->FindMontaz(index);
        // A name typed again, or for an imposition that is gone, is no step.
        if (name.empty() || named == nullptr || named->GetName() == name)
            return;
        named->SetName(name);
        if (mainwindow)
            mainwindow->RenameImpositionTab(index, name);
        commit("UNDO/IMPONAME");
        return;
    }
    default:
        break;
    }
    // The margins are tested as a range because only the first and last of the four kinds have
    // names. Other unknown kinds end here without effect.
    if (kind >= EntryMarginFirst && kind <= EntryMarginLast)
    {
        double value = 0.0;
        if (!ReadLength(entry, unit, value))
            return;
        // Kinds 5 to 8 map to commands 6749 to 6752, so kind 7 gives 6751. The kinds must stay in
        // the order of the commands.
        const int command = MarginCommand + kind - EntryMarginFirst;
        double current = 0.0;
        bool uniform = true;
        if (!imposition.GetParameterValue(command, current, uniform, nullptr, command) ||
            value == current)
            return;
        if (!leaveQuickMode())
            return;
        wxString undoText;
        if (imposition.SetParameterValue(command, value, false, 0.0, undoText))
            commit("UNDO/MARGIN");
    }
}

// Assigns a typed page to one side of one position. The text must contain a page number; the group
// letter may be left out. The checks come first, so a refused entry changes nothing in the
// imposition.
void CProstredi::ApplyTypedPage(DataVstup& entry)
{
    Montaz& imposition = *GetCurrentMontaz();
    if (imposition.GetCurrentSheet() > 1)
    {
        TellFirstSheetOnly(*this);
        return;
    }
    int groupId = -1;
    int page = -1;
    ParsePageReference(entry.GetText(), groupId, page);
    if (page < 0)
    {
        TellPageNotFound(*this);
        return;
    }
    const int position = entry.GetValue();
    const bool back = entry.GetFlag();
    // The sign is tested before the cast, which would turn a negative position into a large
    // unsigned one.
    if (position < 0 || static_cast<unsigned>(position) >= imposition.GetPositionCount())
        return;
    // Without a letter the page is looked for in the group this side already uses.
    if (groupId < 0)
        groupId = imposition.GetPosition(static_cast<unsigned>(position)).GetPageGroup(back);
    PageGroups& groups = *document->GetPageGroups();
    // The order matters: the group is fetched only once it is known to exist. Pages count from 0
    // here, so in a group of 8 a typed 8 passes as 7 and a typed 9 is refused as 8.
    if (groupId < 0 || !groups.HasGroup(groupId) || page >= groups.FindGroup(groupId).GetPageCount())
    {
        TellPageNotFound(*this);
        return;
    }

    PageGroup& group = groups.FindGroup(groupId);
    const int key = GetAssignmentKey();
    SourcePage* source = group.GetPageAt(page);
    bool changed = false;
    // A tag that was newly set makes the group filter its pages again, and it counts as a change
    // even if the side keeps its page.
    if (source != nullptr && source->SetTag(true, key))
    {
        group.FilterByTag(key, -1);
        changed = true;
    }

    PageRef ref;
    ref.page = page;
    ref.groupId = groupId;
    // From here ref.page is what gets assigned, while page keeps the typed number for the
    // comparison with the page shown.
    const bool fromEnd = ResolveTypedPage(ref);
    Pozice& side = imposition.GetPosition(static_cast<unsigned>(position));
    // Must be taken before the from-end flag is written, or a change of that flag alone would go
    // unnoticed.
    const SidePages before = SidePagesOf(imposition, side);
    (back ? side.posbackfromend : side.posfrontfromend) = fromEnd;
    imposition.SetPositionPage(static_cast<unsigned>(position), groupId, ref.page, back, false);
    // Can touch the other side too, which is why the comparison covers front and back.
    imposition.AssignOppositePage(position, back);
    // The page the side showed already: no step to undo.
    if (!changed && before == SidePagesOf(imposition, side))
    {
        imposition.SetLayoutValid(false);
        RefreshViews(true, false, false, false, true);
        return;
    }

    // A booklet places the pages of its second half by their order: what
    // the side shows there is no surprise.
    if (!(imposition.impotype == 1 && fromEnd))
    {
        InvalidateLayout(false);
        // The page shown is read from the layout, so the new assignment has to be worked out
        // first.
        imposition.Recompute(true, false);
        int shownGroup = -1;
        int shownPage = -1;
        imposition.GetPositionSidePageOnFirstSheet(shownGroup, shownPage, position, back);
        // Removes the from-end mark before comparing: (1 << 30) + 3 becomes 3. A negative value
        // means no page and is left alone, since masking would alter it.
        if (shownPage >= 0)
            shownPage &= ~FromEndBit;
        if (shownGroup != groupId || shownPage != page)
            WarnAnotherPage(*this, imposition);
    }
    // Also serves the booklet case, which skipped the block above and has not invalidated the
    // layout yet.
    InvalidateLayout(false);
    RefreshViews(true, true, false, false, true);
    PushUndo(GetTextForKey(wxS("UNDO/ALIGNPAGE")), false);
}

// Assigns a page to the selected positions. Unlike ApplyTypedPage it accepts a letter or a number
// alone; the missing part is passed on as -1.
void CProstredi::ApplyTypedSelectionPage(DataVstup& entry)
{
    Montaz& imposition = *GetCurrentMontaz();
    // An entry that assigns nothing leaves the typed text in the field: the
    // sweep shows the selection's page again.
    const auto showOldPage = [this] { UpdateToolbars(0); };
    if (imposition.GetCurrentSheet() > 1)
    {
        TellFirstSheetOnly(*this);
        showOldPage();
        return;
    }
    int groupId = -1;
    int page = -1;
    ParsePageReference(entry.GetText(), groupId, page);
    if (groupId < 0 && page < 0)
    {
        showOldPage();
        return;
    }
    // A letter of no page group would leave the sides showing nothing.
    if (groupId >= 0 && !document->GetPageGroups()->HasGroup(groupId))
    {
        TellPageNotFound(*this);
        showOldPage();
        return;
    }
    // False means nothing was assigned, so the call ends without an undo step.
    if (!imposition.SetSelectedPositionPage(groupId, page))
    {
        showOldPage();
        return;
    }
    InvalidateLayout(false);
    imposition.Recompute(true, false);
    int shownGroup = -1;
    int shownPage = -1;
    imposition.GetSelectedPositionPage(shownGroup, shownPage);
    if (shownPage >= 0)
        shownPage &= ~FromEndBit;
    const bool firstOfJob = GetJob()->GetFirstMontaz() == &imposition;
    // Pages that run on from earlier impositions may well show another
    // number than the one typed.
    const bool pageMatters = !document->IsAutoFill() || firstOfJob || imposition.IsIdentBackOn();
    // Only the parts that were typed are compared. With automatic filling on, in a later
    // imposition without the identical back setting, a different page number passes silently, but
    // a different group still brings the warning.
    if ((groupId >= 0 && shownGroup != groupId) || (page >= 0 && shownPage != page && pageMatters))
        WarnAnotherPage(*this, imposition);
    InvalidateLayout(false);
    RefreshViews(true, true, false, false, true);
    PushUndo(GetTextForKey(wxS("UNDO/ALIGNPAGE")), false);
}
