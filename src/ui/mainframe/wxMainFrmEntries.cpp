// Typed entries handed over by in-place boxes, the text-variable and field
// lists of the kit's combos, and the custom-mark search.

#include "wxMainFrm.h"

#include "ApplicationServices.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarkRects.h"
#include "CustomMarks.h"
#include "DataVstup.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "MarkFieldLists.h"
#include "MessageText.h"
#include "SearchPaletteSeam.h"
#include "Montaz.h"
#include "TextTable.h"
#include "TextVariableTargets.h"
#include "VyskytyCM.h"
#include "wxVComboCtrl.h"

#include <algorithm>
#include <functional>

namespace
{

// The kit combos that insert a text variable.
bool IsTextVariableCombo(int id)
{
    // OnComboDropDown fills a combo with any other id from the import fields.
    return id == 6676 || id == 6677 || id == 6680;
}

// The gauge value shown when a search has run to its end.
constexpr int SearchGaugeEnd = 200;

// The placements of a sheet that show the mark, in order until visit says
// stop: the front, then the back of a two-sided layout, each walking the
// positions in order (a mark not placed per position is tested once per
// side, position -1).
bool VisitMarkPlacements(const Montaz& imposition, const CustomMark& mark, int sheet,
                         const std::function<bool(int position, bool back)>& visit)
{
    // Bit 30 of a page reference is a flag and not part of the number, so it is removed before the
    // comparison: 0x40000005 becomes 5.
    constexpr int FromEndBit = 1 << 30;
    const int placements = mark.IsOnPositions() ? static_cast<int>(imposition.GetPositionCount()) : 1;
    for (const bool side : {false, true})
    {
        // The back comes last, so leaving the loop here skips only that side.
        if (side && imposition.IsOneSided())
            break;
        const uint32_t mask = imposition.GetCustomMarkSheetMask(sheet, side);
        for (int i = 0; i < placements; ++i)
        {
            const int place = mark.IsOnPositions() ? i : -1;
            // Without a position there is no page and the reference is -1. Negative values skip
            // the masking, which would turn -1 into a different number.
            int pageRef = place >= 0 ? imposition.sheets.GetPage(sheet, place, side) : -1;
            if (pageRef >= 0)
                pageRef &= ~FromEndBit;
            // visit is called only for placements that show the mark. Its true ends the walk and
            // becomes the result, so false means either that no placement shows the mark or that
            // visit turned each one down.
            if (mark.IsShownOn(mask, place, sheet, imposition.IsGroupsSheet(), pageRef) &&
                visit(place, side))
                return true;
        }
    }
    return false;
}

} // namespace

// Position 0 is a real position, so only negative values are replaced by one of the two constants
// for marks placed once per side.
int MarkOccurrencePlacement(const CustomMark& mark, int position)
{
    if (position >= 0)
        return position;
    return mark.IsOnTrim() ? CustomMark::SelectedOnTrim : CustomMark::SelectedOnSheet;
}

// The placement is the value from MarkOccurrencePlacement, not the raw -1 of the walk; the same
// value picks the reference rectangle and the rotation.
FRect MarkRectAtOccurrence(const Montaz& imposition, const CustomMark& mark, int sheet, int placement, bool back)
{
    FRect out;
    GetMarkRectAtPosition(out, mark, imposition, sheet, placement, back,
                          imposition.GetReferenceRect(placement),
                          imposition.GetPositionRotation(placement, back));
    return out;
}

// The callback captures this window, so the call with false has to come before the window is
// destroyed. The services are read, changed in one member and written back, which leaves the other
// members alone.
void wxMainFrm::BindEntryEvents(bool bind)
{
    host::ApplicationServices services = host::GetApplicationServices();
    if (bind)
    {
        Bind(wxEVT_INPLACE_EDIT_DONE, &wxMainFrm::OnInPlaceEdit, this);
        Bind(wxEVT_VCOMBO_OPENING, &wxMainFrm::OnComboDropDown, this);
        services.findEvent = [this](int32_t id, int32_t value) { OnSearchProgress(id, value); };
    }
    else
    {
        Unbind(wxEVT_INPLACE_EDIT_DONE, &wxMainFrm::OnInPlaceEdit, this);
        Unbind(wxEVT_VCOMBO_OPENING, &wxMainFrm::OnComboDropDown, this);
        services.findEvent = nullptr;
    }
    host::SetApplicationServices(services);
}

void wxMainFrm::OnInPlaceEdit(wxCommandEvent& event)
{
    if (!controller)
        return;
    // The action id is set before the text is applied, and also when the event carries no entry.
    controller->SetLastActionId(event.GetId());
    if (auto* entry = dynamic_cast<DataVstup*>(event.GetClientObject()))
        controller->ApplyLayoutText(*entry);
}

void wxMainFrm::OnComboDropDown(wxCommandEvent& event)
{
    event.Skip();
    auto* combo = dynamic_cast<wxVComboCtrl*>(event.GetEventObject());
    // A hidden combo isn't filled.
    if (!controller || combo == nullptr || !combo->IsShown())
        return;
    // The text variables come from the controller alone, whereas the import fields need a current
    // imposition.
    if (IsTextVariableCombo(combo->GetId()))
    {
        ComboVariableTarget list(*combo);
        controller->FillTextVariableList(list, true);
    }
    else if (Montaz* current = GetCurrentMontaz())
        FillImportFieldCombo(combo, *current);
}

// The type says what happened: 0 is progress with its value, 1 the end of the search, 2 makes the
// results invalid, and 3 clears their finished mark.
void wxMainFrm::OnSearchProgress(int type, int value)
{
    // The palette may be closed while a search goes on. Only the display depends on it; the
    // controller's state is updated regardless.
    const bool paletteOpen = searchHooks.isOpen && searchHooks.isOpen();
    switch (type)
    {
    case 0:
        if (paletteOpen && searchHooks.setProgress)
            searchHooks.setProgress(value);
        break;
    case 1:
        // The search ran on its own thread, which is joined here; a
        // background check running meanwhile goes on.
        if (controller)
            controller->EndSearch();
        if (paletteOpen)
        {
            // The results are read only after EndSearch. A search that ended early isn't finished,
            // so its gauge stays where it was.
            if (controller && controller->GetSearchResults().IsFinished() && searchHooks.setProgress)
                searchHooks.setProgress(SearchGaugeEnd);
            if (searchHooks.setRunning)
                searchHooks.setRunning(false);
        }
        break;
    case 2:
        if (controller)
            controller->InvalidateSearch(false, false);
        break;
    case 3:
        if (controller)
            controller->GetSearchResults().SetFinished(false);
        break;
    default:
        break;
    }
}

void wxMainFrm::GoToMarkOccurrence()
{
    Montaz* imposition = GetCurrentMontaz();
    if (!controller || imposition == nullptr)
        return;
    std::vector<CustomMark*> selected;
    imposition->GetKrizky().GetCustomMarks().GetSelected(selected);
    if (selected.size() != 1)
        return;
    CustomMark& mark = *selected.front();
    // At least one sheet is assumed, because std::clamp needs an upper bound not below the lower
    // one.
    const int count = std::max(1, imposition->GetSheetCount());
    // If the current sheet already shows the mark, the search starts at sheet 1. Otherwise it goes
    // on from the current sheet: with 5 sheets and sheet 3 current the order is 3, 4, 5, 2, 1.
    const int start = imposition->IsMarkOnCurrentSheet(mark)
                          ? 1
                          : std::clamp(imposition->currentsheet, 1, count);

    const auto showAt = [&](int sheet)
    {
        int position = -1;
        bool back = false;
        // The visitor accepts the first placement it is given and keeps its position and side for
        // the steps below.
        if (!VisitMarkPlacements(*imposition, mark, sheet, [&](int place, bool side) {
                position = place;
                back = side;
                return true;
            }))
            return false;
        // The sheet is switched before scrolling, so that the view already shows the sheet the
        // rectangle belongs to.
        if (sheet != imposition->currentsheet)
        {
            controller->SetCurrentSheet(sheet, true);
            controller->RefreshViews(false, false, false, false, true);
        }
        // That occurrence becomes the selected one of the mark.
        const int placement = MarkOccurrencePlacement(mark, position);
        mark.selectedAt = placement;
        mark.selectedBack = back;
        controller->ScrollToMarkRect(MarkRectAtOccurrence(*imposition, mark, sheet, placement, back), back);
        return true;
    };
    for (int sheet = start; sheet <= count; ++sheet)
        if (showAt(sheet))
            return;
    // The sheets before the start come last, walking backwards. After a start at sheet 1 none are
    // left.
    for (int sheet = start - 1; sheet >= 1; --sheet)
        if (showAt(sheet))
            return;

    // Reached only when no sheet shows the mark.
    ControllerQuestion box;
    box.parent = this;
    box.messageId = 42;
    box.offerDontShowAgain = true;
    box.standardButtons = QuestionOk;
    box.message = FormatMsgStr(GetTextForKey(wxS("SEARCH/NOTFOUND")), GetTextForKey(wxS("CUSTOM/SHOWON")));
    box.title = GetTextForKey(wxS("MSG/QUERY"));
    AskControllerQuestion(box, QuestionOk);
}

bool wxMainFrm::ShowMarkOnCurrentSheet(const CustomMark* mark)
{
    // Without a mark there is nothing to show, which counts as success.
    if (mark == nullptr)
        return true;
    Montaz* imposition = GetCurrentMontaz();
    if (!controller || imposition == nullptr || !imposition->IsMarkOnCurrentSheet(*mark))
        return false;
    const int sheet = imposition->currentsheet;
    // If ShowMarkRect returns false, the walk tries the mark's next placement on this sheet.
    // Unlike GoToMarkOccurrence, this leaves the mark's selected occurrence and the current sheet
    // unchanged.
    return VisitMarkPlacements(*imposition, *mark, sheet, [&](int place, bool side) {
        const int placement = MarkOccurrencePlacement(*mark, place);
        return controller->ShowMarkRect(MarkRectAtOccurrence(*imposition, *mark, sheet, placement, side), side);
    });
}
