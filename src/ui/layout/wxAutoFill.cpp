/*
 * Lays out the palette's controls once, in the constructor, then refreshes them from the current
 * Montaz and the job on each UpdateContent. The refresh writes a text only when it differs and
 * gathers the outcome in one flag, so a new layout is asked for only after a change. The step
 * buttons just move the tab of the impositions notebook; the figures follow when UpdateContent
 * next runs. BuildContent has to run before UpdateContent, which uses the control pointers without
 * testing them.
 */
#include "wxAutoFill.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxNBmontaze.h"
#include "wxTPanel.h"
#include "wxWrapText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

constexpr int OwnId = 3611;
constexpr int EveryMode = 0xFFFF;
constexpr int NoRule = SubModeRule::None;
constexpr int ImpositionsNotebook = 3610;

wxString T(const char* key) { return GetTextForKey(key); }

int Border() { return ScaleForFont(4, 0.8f); }
int SmallBorder() { return ScaleForFont(2, 0.8f); }

void Tip(wxWindow* window, const char* key, bool help = false)
{
    window->SetToolTip(T(key));
    if (help)
        window->SetHelpText(T(key));
}

// The first text is a sample such as "00000": its width goes into the row measurement, so the
// column has room for real numbers before UpdateContent replaces the sample.
wxStaticText* Value(wxWindow* parent, const char* first, const char* tipKey)
{
    auto* label = new wxStaticText(parent, wxID_ANY, first, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    Tip(label, tipKey);
    return label;
}

// A caption, a stretch and the value on the right.
wxBoxSizer* FigureRow(wxWindow* caption, wxWindow* value, int& widest)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, SmallBorder());
    // Carries the largest row width from call to call; the stretch counts as zero. A caption of
    // 90, a value of 40 and a border of 2 raise a widest of 120 to 132.
    widest = std::max(widest, caption->GetBestSize().x + value->GetBestSize().x + SmallBorder());
    return row;
}

} // namespace

bool SetNumberText(wxStaticText* label, int value)
{
    // Zero is a real figure and prints as "0"; callers pass -1 for a figure that is not known.
    const wxString text = value < 0 ? wxString("-") : wxString::Format("%i", value);
    if (label->GetLabel() == text)
        return false;
    label->SetLabel(text);
    return true;
}

wxBEGIN_EVENT_TABLE(wxAutoFill, wxFrPanel)
    EVT_BUTTON(6693, wxAutoFill::OnPrevious)
    EVT_BUTTON(6694, wxAutoFill::OnNext)
wxEND_EVENT_TABLE()

wxAutoFill::wxAutoFill(wxWindow* parent, const wxString& title, const wxString& paletteName, int dockState,
                       CProstredi* controller)
    : wxFrPanel(parent, OwnId, title, paletteName, GetTextForKey("AUTOFILL/CHECK"), 6554,
                dockState == 7 ? DockState::LeftColumn : dockState, controller, 3, false, nullptr, false, 1, 0,
                true),
      controller(controller)
{
    // The title window carries the id 6554 handed to the base constructor, so it can be looked up
    // here.
    if (wxWindow* title = FindWindow(6554))
        Tip(title, "AUTOFILL/CHECKTIP", true);
    wxTPanel* content = GetTPanel();
    content->Freeze();
    BuildContent();
    content->Thaw();
    ShowPanel(true, false, wxDefaultPosition);
    // A wider palette shares half its spare width with the figures.
    const int need = contentSizer->GetMinSize().x + 2 * Border();
    // With a minimum of 200, borders of 4 and a content width of 300, need is 208 and spare is 92,
    // so the figures get a minimum of 246. The height of -1 stays unconstrained.
    const int spare = content->GetSize().x - need;
    if (spare > 0)
    {
        contentSizer->SetMinSize(wxSize(contentSizer->GetMinSize().x + spare / 2, -1));
        content->Layout();
    }
    // Caps the label at the content width, so a long name ends in an ellipsis instead of widening
    // the palette.
    nameLabel->SetMaxSize(wxSize(content->GetSize().x - 2 * Border(), -1));
    UpdateContent(false, false);
}

void wxAutoFill::BuildContent()
{
    wxTPanel* content = GetTPanel();
    nameLabel = new wxStaticText(content, wxID_ANY, T("NEWIMPONAME"), wxDefaultPosition, wxDefaultSize,
                                 wxST_ELLIPSIZE_END);
    Tip(nameLabel, "AUTOFILL/IMPOTIP");
    content->AddItem(nameLabel, Border(), false, false, EveryMode, wxTOP | wxLEFT | wxRIGHT, 0, NoRule, false, true);

    auto* figures = new wxBoxSizer(wxVERTICAL);
    contentSizer = figures;
    int widest = 0;
    uniqueCaption = new wxWrapText(content, wxID_ANY, T("AUTOFILL/POSUNIQ"), false);
    Tip(uniqueCaption, "AUTOFILL/POSUNIQTIP");
    uniqueValue = Value(content, "000", "AUTOFILL/POSUNIQTIP");
    figures->Add(FigureRow(uniqueCaption, uniqueValue, widest), 0, wxEXPAND | wxTOP, SmallBorder());

    fullCaption = new wxWrapText(content, wxID_ANY, T("AUTOFILL/POSFULL"), false);
    Tip(fullCaption, "AUTOFILL/POSFULLTIP");
    fullValue = Value(content, "00000", "AUTOFILL/POSFULLTIP");
    figures->Add(FigureRow(fullCaption, fullValue, widest), 0, wxEXPAND | wxTOP, SmallBorder());

    auto* maximumRow = new wxBoxSizer(wxHORIZONTAL);
    maximumCheck = new wxVCheckBox(content, 6555, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(maximumCheck, "AUTOFILL/MAXTIP", true);
    auto* maximumLabel = new wxWrapText(content, 6960, T("AUTOFILL/MAX"), true);
    Tip(maximumLabel, "AUTOFILL/MAXTIP");
    maximumField = new SpinText(content, 6836, UnitNone, 0, GetHiDpiScaled(45), true, true);
    maximumField->SetMin(0.0, true);
    Tip(maximumField, "AUTOFILL/MAXBOXTIP");
    maximumRow->Add(maximumCheck, 0, wxALIGN_CENTER_VERTICAL);
    maximumRow->Add(maximumLabel, 0, wxALIGN_CENTER_VERTICAL);
    maximumRow->AddStretchSpacer();
    maximumRow->Add(maximumField, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, SmallBorder());
    widest = std::max(widest, maximumCheck->GetBestSize().x + maximumLabel->GetBestSize().x +
                                  maximumField->GetBestSize().x + SmallBorder());
    figures->Add(maximumRow, 0, wxEXPAND | wxTOP, SmallBorder());

    auto* leftCaption = new wxWrapText(content, wxID_ANY, T("AUTOFILL/LEFT"), false);
    Tip(leftCaption, "AUTOFILL/LEFTTIP");
    leftValue = Value(content, "00000", "AUTOFILL/LEFTTIP");
    figures->Add(FigureRow(leftCaption, leftValue, widest), 0, wxEXPAND | wxTOP, SmallBorder());
    // Set only now because widest is complete after the fourth row; the constructor may enlarge it
    // later through contentSizer.
    figures->SetMinSize(wxSize(widest, -1));
    content->AddSizer(figures, Border(), false, false, EveryMode, wxLEFT | wxRIGHT, nullptr, NoRule, true);
    content->AddSpacer(wxSize(0, SmallBorder()), 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    previousButton = new wxVButton(content, 6693, T("AUTOFILL/PREV"), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(previousButton, "AUTOFILL/PREVTIP", true);
    nextButton = new wxVButton(content, 6694, T("AUTOFILL/NEXT"), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(nextButton, "AUTOFILL/NEXTTIP", true);
    buttons->Add(previousButton, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(nextButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(3));
    // Under a parent of another class the cast gives null and the buttons keep their own minimum
    // height.
    if (auto* frame = dynamic_cast<wxMainFrm*>(GetParent()))
    {
        frame->LimitMinHeight(previousButton);
        frame->LimitMinHeight(nextButton);
    }
    content->AddSizer(buttons, Border(), false, false, EveryMode, wxALL, nullptr, NoRule, true);
}

void wxAutoFill::UpdateContent(bool, bool)
{
    Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr;
    CSkupMont* job = controller ? controller->GetJob() : nullptr;
    // Without a current imposition or a job the controls keep what they last showed.
    if (!m || !job)
        return;
    wxTPanel* content = GetTPanel();

    // 1. The neighbours in the job's order.
    const int order = job->GetOrderOf(m->GetId());
    const bool several = job->GetCount() >= 2;
    // A negative order disables both buttons. With three impositions, order 0 allows only next,
    // order 2 only previous and order 1 both, provided the job returns an imposition at the
    // neighbouring place.
    nextButton->Enable(several && order >= 0 && order < int(job->GetCount()) - 1 && job->GetMontazAtOrder(order + 1));
    previousButton->Enable(several && order > 0 && job->GetMontazAtOrder(order - 1));

    // 2.
    bool frozen = false;
    bool changed = false;
    const wxString name = controller->GetImpositionName(m->GetId());
    if (nameLabel->GetLabel() != name)
    {
        // Freezes only when nobody else has, and remembers it in frozen, so the Thaw below pairs
        // with this Freeze and leaves a caller's freeze in place.
        if (!content->IsFrozen())
        {
            content->Freeze();
            frozen = true;
        }
        nameLabel->SetLabel(name);
        changed = true;
    }

    // 3. Distinct positions, counted afresh when the last pass kept none.
    int unique = m->uniquepositions;
    bool repeated = m->repeatedpages;
    // If the count is negative as well, the value shows "-" and its caption is greyed below.
    if (unique < 0)
        unique = m->CountUniquePositions(repeated);
    const wxString caption = T(repeated ? "AUTOFILL/POSUNIQ" : "AUTOFILL/POS");
    if (uniqueCaption->GetText() != caption)
    {
        uniqueCaption->SetText(caption);
        changed = true;
    }
    uniqueCaption->Enable(unique >= 0);

    // 4. The figures of the last layout pass.
    const int left = m->losspages;
    changed |= SetNumberText(uniqueValue, unique);
    // A negative losspages marks both figures as unknown: with losspages -1 and pagesum 120 both
    // show "-", while losspages 0 shows 120 and 0.
    changed |= SetNumberText(fullValue, left >= 0 ? m->pagesum : -1);
    fullValue->Enable(left >= 0);
    fullCaption->Enable(left >= 0);
    changed |= SetNumberText(leftValue, left);

    // 5.
    if (changed)
    {
        // Other panels need moving only if the new texts changed the content's size; otherwise
        // laying out the inside of this one is enough.
        const wxSize before = content->GetSize();
        content->UpdateLayout(true);
        if (content->GetSize() != before)
            RelayoutPanels(-1, 0, true, false, false, false, nullptr);
        else
            content->Layout();
    }
    if (frozen)
        content->Thaw();
    if (changed)
        Refresh(true);
}

void wxAutoFill::StepImposition(bool next)
{
    // If the window is not found or is not a wxNBmontaze, no tab changes. The focus comes to the
    // palette either way.
    if (auto* notebook = dynamic_cast<wxNBmontaze*>(LookupWindow(ImpositionsNotebook)))
    {
        if (next)
            notebook->SelectNextTab();
        else
            notebook->SelectPreviousTab();
    }
    SetFocus();
}

void wxAutoFill::OnPrevious(wxCommandEvent&) { StepImposition(false); }

void wxAutoFill::OnNext(wxCommandEvent&) { StepImposition(true); }

wxAutoFill* BuildAutoFillPalette(wxWindow* mainWindow, CProstredi* controller, int dockState)
{
    // The main window is the parent and so destroys the palette with itself; callers do not delete
    // the returned pointer.
    return new wxAutoFill(mainWindow, GetTextForKey("AUTOFILL/TITLE"), "autofill", dockState, controller);
}
