/*
 * Offers candidate marks in a modal dialog and anchors the selected marks of the job's current
 * imposition to the chosen one. RunLinkSourceDialog opens the dialog inside a busy section, OnOK
 * turns the selection into an index, and AnchorSelectedMarks stores the anchor ids and carries
 * over what the end of the chain holds. Names, imposition ids and mark ids are parallel lists, so
 * one index addresses all three. UpdateLinkedMoveEntry decides separately whether the editor's
 * list offers this command, and InstallLinkSourceDialog makes the dialog reachable through the
 * editing services.
 */
#include "wxSelectCMForLink.h"

#include "BarcodeOptions.h"
#include "BusyState.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "EditingServices.h"
#include "Krizky.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PanelPlacement.h"
#include "PointerSource.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "wxVComboCtrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(wxSelectCMForLink, wxDialog)
    EVT_BUTTON(wxID_CANCEL, wxSelectCMForLink::OnCancel)
    EVT_BUTTON(wxID_OK, wxSelectCMForLink::OnOK)
wxEND_EVENT_TABLE()

wxSelectCMForLink::wxSelectCMForLink(wxWindow* parent, const wxPoint& pos, const wxArrayString& names,
                                     const std::vector<int>& impositionIds, const std::vector<int>& markIds,
                                     CustomMark* mark, CSkupMont* job)
    : wxDialog(parent, wxID_ANY, GetTextForKey("CUSTOM/SELECTMARKFORLINK"), pos, wxDefaultSize, wxCAPTION,
               "dialog"),
      names(names), impositionIds(impositionIds), markIds(markIds), mark(mark), job(job)
{
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);

    auto* all = new wxBoxSizer(wxHORIZONTAL);
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
                              "panel");
    all->Add(panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          "choice");
    row->Add(choice, 0, wxALL, GetHiDpiScaled(6));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(panel, wxID_OK, GetTextForKey("OK")));
    buttons->Add(new wxButton(panel, wxID_CANCEL, GetTextForKey("CANCEL")), 0, wxTOP, GetHiDpiScaled(6));
    row->Add(buttons, 0, wxRIGHT | wxTOP | wxBOTTOM, GetHiDpiScaled(6));
    panel->SetSizer(row);

    // A mark whose move option is off follows nothing, so no candidate is
    // its anchor.
    const int anchorImposition = mark ? mark->GetLinkImposition() : -1;
    const int anchorMark = mark ? mark->GetLinkMark() : -1;
    // Stops at the shortest list, so an index stored below is valid in all three: 5 names with 4
    // mark ids give 4 entries.
    const std::size_t count = std::min({names.size(), impositionIds.size(), markIds.size()});
    for (std::size_t i = 0; i < count; ++i)
    {
        // The choice owns the index object and deletes it with the item.
        const int item = choice->Append(names[i], new DataComboIndex(int(i)));
        // Without a match the choice is left with no selection, which OnOK treats as a cancel.
        if (mark && impositionIds[i] == anchorImposition && markIds[i] == anchorMark)
            choice->SetSelection(item);
    }

    SetSizerAndFit(all);
    // The size is final only after the fit above, so the move onto the screen has to follow it.
    wxRect rect(pos, GetSize());
    MoveWindowOntoScreen(this, rect);
}

void wxSelectCMForLink::OnCancel(wxCommandEvent&) { FinishDialog(*this, wxID_CANCEL); }

void wxSelectCMForLink::OnOK(wxCommandEvent&)
{
    const int selected = choice->GetSelection();
    auto* data = selected == wxNOT_FOUND
                     ? nullptr
                     : dynamic_cast<DataComboIndex*>(choice->GetClientObject(unsigned(selected)));
    // Nothing chosen: nothing to anchor to, as Cancel.
    if (!data || data->index < 0 || std::size_t(data->index) >= impositionIds.size())
    {
        FinishDialog(*this, wxID_CANCEL);
        return;
    }
    // The marks are changed before the dialog ends, so a caller that receives wxID_OK already sees
    // the new anchors.
    AnchorSelectedMarks(data->index);
    FinishDialog(*this, wxID_OK);
}

// Needs a k that is valid in both id lists; OnOK checks it. Without a job or a current imposition
// nothing changes.
void wxSelectCMForLink::AnchorSelectedMarks(int k)
{
    Montaz* current = job ? job->GetCurrentMontaz() : nullptr;
    if (!current)
        return;
    CustomMarks& list = current->GetKrizky().GetCustomMarks();
    // One mark edited on its own takes the chain's end at once.
    const bool singleEditing = list.GetSingleSelected() != nullptr;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark* edited = list.GetMark(i);
        if (!edited || !edited->selected)
            continue;
        // The ids are stored first and stay, even when the walk below finds nothing to take over.
        edited->linkImposition = impositionIds[std::size_t(k)];
        edited->linkMark = markIds[std::size_t(k)];
        edited->changed = 1;

        // The walk is bounded and stops at an anchor that leads nowhere; a
        // mark that does not move keeps only the ids.
        CustomMark* found = nullptr;
        job->ResolveLinkedMark(found, edited, current->GetId());
        // The walk only steps to earlier tabs, so a circle shows as a chain
        // whose end is anchored back to the edited mark: it ends at the
        // edited mark itself, which has nothing to take over.
        if (found && found->GetLinkImposition() == current->GetId() && found->GetLinkMark() == edited->id)
            found = edited;
        // In a circle with current imposition 7 and edited mark 3, the chain's end is linked to 7
        // and 3, so found was set to the edited mark and is passed over here, with the new ids
        // kept.
        if (!found || found == edited)
            continue;
        std::vector<CustomMark*> followers;
        std::vector<Montaz*> holders;
        job->CollectLinkedCopies(edited, current, followers, holders);
        // A single mark copies settings and positions straight from the chain's end, and the loop
        // can stop because no other mark is selected. With several selected, each goes through
        // UpdateLinkedMark together with its followers and the impositions collected with them.
        // The break leaves only the loop, so the change notice and the layout reset after it still
        // happen.
        if (singleEditing)
        {
            edited->CopySettings(*found);
            edited->positions.Assign(found->positions);
            break;
        }
        current->UpdateLinkedMark(edited, followers, holders);
    }
    // The anchors (and what the edited mark took over) change the marks in
    // place: the imposition lays its sheets out again.
    list.MarkChanged();
    current->SetLayoutValid(false);
}

bool RunLinkSourceDialog(Montaz& imposition, const std::vector<wxString>& labels,
                         const std::vector<int>& impositionIds, const std::vector<int>& markIds)
{
    DataProstredi* document = imposition.document;
    CSkupMont* job = document ? document->GetSkupMont() : nullptr;
    if (!job || labels.empty())
        return false;
    BusyState& busy = GetBusyState();
    // A refused section must not be ended, so this return comes before any path that reaches
    // EndBusy.
    if (!busy.BeginBusy(1))
        return false;
    wxArrayString names;
    for (const wxString& label : labels)
        names.Add(label);
    bool accepted = false;
    {
        // The inner block destroys the dialog before the busy section ends. The selected mark
        // passed here only preselects its present anchor; the marks to change are found anew on
        // OK.
        wxSelectCMForLink dialog(document->GetMainWindow(), GetPointerPosition(), names, impositionIds, markIds,
                                 imposition.GetKrizky().GetSelectedMark(), job);
        accepted = RunModalDialog(dialog) == wxID_OK;
    }
    busy.EndBusy();
    return accepted;
}

bool UpdateLinkedMoveEntry(wxVComboCtrl& list, const Montaz& imposition)
{
    const CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    // Starting from HasSelection makes an empty selection count as not moving. The loop ends at
    // the first selected mark that does not step, so one still mark among several moving ones is
    // enough to withdraw the entry.
    bool moving = marks.HasSelection();
    for (int i = 0; i < marks.GetCount() && moving; ++i)
        if (const CustomMark* mark = marks.GetMark(i); mark && mark->selected)
            moving = mark->IsStepping();
    const CSkupMont* job = imposition.document ? imposition.document->GetSkupMont() : nullptr;
    const bool offered = moving && job && job->HasLinkedMarksBefore(imposition.GetId());
    // The entry is recognised by count alone: two items mean it is absent, three that it is there.
    // The list must therefore hold exactly two other items, or the wrong one would be removed.
    const bool listed = list.GetCount() > 2;
    if (offered == listed)
        return false;
    if (offered)
        list.AddItem(GetTextForKey("CUSTOM/LINKEDMOVE"), 2, wxString());
    else
        list.RemoveThirdItem();
    // The entry's text may be the widest, so the list's width is worked out again after either
    // change.
    list.RecalcListWidth();
    return true;
}

void InstallLinkSourceDialog()
{
    // Takes the present services, replaces one pointer and sets them back, so the other services
    // installed earlier are kept.
    EditingServices services = GetEditingServices();
    services.chooseLinkSource = &RunLinkSourceDialog;
    SetEditingServices(services);
}
