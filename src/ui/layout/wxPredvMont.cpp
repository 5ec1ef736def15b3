/*
 * Asks for a bleed limit in a modal dialog and stores the answer in the job. RunLimitBleedDialog
 * drives it: it enters a busy section, fills the dialog, places it around the pointer, runs it and
 * reads the controls back while the dialog still exists. The handlers for OK, Escape and the close
 * box all end through FinishDialog, and the id they pass becomes the result that the caller
 * compares with wxID_OK.
 */
#include "wxPredvMont.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "ModalRunner.h"
#include "PanelPlacement.h"
#include "PointerSource.h"
#include "PredvolbyData.h"
#include "SpinText.h"
#include "TextTable.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
constexpr int LimitCommand = 3773;
}

wxBEGIN_EVENT_TABLE(wxPredvMont, wxDialog)
    EVT_BUTTON(wxID_OK, wxPredvMont::OnOk)
    EVT_CHAR_HOOK(wxPredvMont::OnCharHook)
    EVT_CLOSE(wxPredvMont::OnClose)
wxEND_EVENT_TABLE()

wxPredvMont::wxPredvMont(wxWindow* parent, CProstredi* controller, bool limit, double distance)
    : wxDialog(parent, wxID_ANY, GetTextForKey("PREFIMPO/TITLE"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      controller(controller)
{
    // The font is set before the controls are created, so that they inherit it and the final fit
    // measures them with it.
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);
    SetEscapeId(wxID_CANCEL);

    const int border = GetHiDpiScaled(5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, GetTextForKey("PREFIMPO/BLEED"));
    limitBox = new wxVCheckBox(box->GetStaticBox(), 6564, GetTextForKey("PREFIMPO/RESTRICT"), wxDefaultPosition,
                               wxDefaultSize, 0, false);
    limitBox->SetValue(limit);
    const int unit = controller ? controller->GetUnits() : 1;
    distanceField = new SpinText(box->GetStaticBox(), 6779, unit, 3, GetHiDpiScaled(60), true, false);
    distanceField->SetMin(0.0, true);
    distanceField->SetValue(distance, true);
    box->Add(limitBox, 0, wxEXPAND | wxALL, border);
    box->Add(distanceField, 0, wxEXPAND | wxALL, border);
    column->Add(box, 0, wxEXPAND | wxALL, border);
    row->Add(column);
    row->Add(new wxButton(this, wxID_OK, GetTextForKey("OK")), 0, wxALL, border);
    SetSizerAndFit(row);
    Layout();
}

bool wxPredvMont::IsLimitChecked() const { return limitBox->IsChecked(); }

double wxPredvMont::GetDistance() const { return distanceField->GetValue(); }

void wxPredvMont::PlaceAt(const wxPoint& point)
{
    const wxSize size = GetSize();
    // A dialog of 200 by 100 at the point (50, 300) starts as a rectangle at (-50, 250), which is
    // then clamped. Only the position is used afterwards; the size stays.
    wxRect rect(point.x - size.x / 2, point.y - size.y / 2, size.x, size.y);
    ClampRectToDisplay(rect);
    Move(rect.GetPosition());
}

void wxPredvMont::OnOk(wxCommandEvent&) { FinishDialog(*this, wxID_OK); }

void wxPredvMont::OnCharHook(wxKeyEvent& event)
{
    // Without a Cancel button the toolkit lets Escape pass unanswered.
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        FinishDialog(*this, wxID_CANCEL);
        return;
    }
    event.Skip();
}

void wxPredvMont::OnClose(wxCloseEvent&) { FinishDialog(*this, wxID_CANCEL); }

bool RunLimitBleedDialog(wxWindow& parent, CProstredi& controller)
{
    CSkupMont* job = controller.GetJob();
    BusyState& busy = GetBusyState();
    // The job is tested first, so that no busy section is opened without one. Once BeginBusy
    // succeeds, the code must reach EndBusy below; keep early returns out of the part between.
    if (!job || !busy.BeginBusy(1))
        return false;
    controller.SetLastActionId(LimitCommand);
    bool accepted = false;
    {
        // The box starts checked whatever limitbleed holds, with the distance stored in the job.
        // The block around the dialog destroys it before the busy section ends and the panels
        // refresh.
        wxPredvMont dialog(&parent, &controller, true, job->bleedlimit);
        dialog.PlaceAt(GetPointerPosition());
        if (RunModalDialog(dialog) == wxID_OK)
        {
            accepted = true;
            // With the box cleared, only the flag changes and the job keeps its old distance.
            job->limitbleed = dialog.IsLimitChecked();
            if (job->limitbleed)
                job->SetBleedLimit(dialog.GetDistance());
        }
    }
    // The busy section ends and the panels are refreshed after a cancel too.
    busy.EndBusy();
    RefreshAllPanels();
    return accepted;
}
