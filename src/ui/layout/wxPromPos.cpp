/*
 * Builds the palette for paper thickness and page shift, and keeps its texts and rows in step with
 * the current imposition. The constructor registers the pictures and lets BuildContent create the
 * controls from top to bottom inside the panel's wxTPanel. Later refreshes come through
 * UpdateThicknessPalette, which finds the palette in the window registry, takes the correction
 * from the Montaz and passes it to Update. The result of Update, together with a change of the
 * follow box, decides whether the content is laid out again.
 */
#include "wxPromPos.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "InnerPageShift.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxObrazekPosunu.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVStaticBitmap.h"
#include "wxWrapText.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/sizer.h>

#include <algorithm>

namespace
{

// BuildContent creates the two boxes under these ids, and OnCheckBox and UpdateThicknessPalette
// recognise them by the same ids. OwnId is also the key for the registry lookup.
constexpr int OwnId = 3604;
constexpr int FollowBox = 6544;
constexpr int ScaleBox = 6545;
constexpr int EveryMode = 0xFFFF;
constexpr int NoRule = SubModeRule::None;
constexpr int AskController = SubModeRule::AskController;

wxString T(const char* key) { return GetTextForKey(key); }

int Border() { return ScaleForFont(4, 0.8f); }

void Tip(wxWindow* window, const char* key, bool help = false)
{
    window->SetToolTip(T(key));
    if (help)
        window->SetHelpText(T(key));
}

// The same settings serve all the length fields of the palette. The minimum of 0 is set here, so
// callers choose only the unit, the tip and the step.
SpinText* Field(wxWindow* parent, int id, int unit, const char* tipKey, double step)
{
    auto* field = new SpinText(parent, id, unit, 3, ScaleForFont(50, 0.9f), true, true);
    field->SetStep(step);
    field->SetMin(0.0, true);
    Tip(field, tipKey);
    return field;
}

wxVCheckBox* Box(wxWindow* parent, int id, const char* tipKey)
{
    auto* box = new wxVCheckBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(box, tipKey);
    return box;
}

wxWrapText* Label(wxWindow* parent, int id, const char* key, const char* tipKey)
{
    // The last argument is true only for labels with an id of their own, such as 6966, and false
    // for those made with wxID_ANY.
    auto* label = new wxWrapText(parent, id, T(key), id != wxID_ANY);
    Tip(label, tipKey);
    return label;
}

// An icon of the registry at its own size, scaled for the display.
wxBitmap Icon(const char* name)
{
    wxBitmap picture;
    LoadResourcePicture(name, false, picture);
    // A name that could not be loaded leaves the bitmap invalid. It is returned that way, without
    // scaling, as it has no size to scale.
    if (picture.IsOk())
        ScaleBitmapForDisplay(picture);
    return picture;
}

wxFont SmallerFont(const wxFont& font)
{
    wxFont smaller = font;
    // A size of 9 becomes 8; the lower bound keeps 1 from becoming 0.
    smaller.SetPointSize(std::max(1, font.GetPointSize() - 1));
    return smaller;
}

// The correction with at most 3 decimals and no trailing zeros.
wxString CorrectionText(double correction, int unit)
{
    return FormatDoubleTrim(correction, 3) + GetUnitSuffix(unit);
}

// Two folded sheets; the outer pages' arrows point outwards ("PROM_OD") or
// the inner pages' arrows inwards ("PROM_K").
void DrawSignature(wxGraphicsContext& gc, double scale, const wxSize& size, bool outwards)
{
    // The context is scaled first, so the coordinates below are all in the picture's unscaled
    // units.
    gc.Scale(scale, scale);
    const double w = size.x, h = size.y;
    gc.SetPen(wxPen(wxColour(40, 40, 40), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    const double mid = w / 2;
    // Draws three nested folds, each narrower and flatter than the one before. In the 29 by 36
    // picture the first runs from (3, 32) up to (14.5, 6) and down to (26, 32); the third starts
    // at (9, 28) and peaks at 16.
    for (int sheet = 0; sheet < 3; ++sheet)
    {
        const double inset = 3 + sheet * 3;
        wxGraphicsPath fold = gc.CreatePath();
        fold.MoveToPoint(mid - (mid - inset), h - 4 - sheet * 2);
        fold.AddLineToPoint(mid, 6 + sheet * 5);
        fold.AddLineToPoint(mid + (mid - inset), h - 4 - sheet * 2);
        gc.StrokePath(fold);
    }
    gc.SetPen(wxPen(wxColour(200, 40, 40), 1.5));
    const double y = 3;
    // Each arrow is a shaft with a single slanted stroke as its head. In the picture 29 wide the
    // outward tips are at x 2 and 27; in the one 33 wide the inward tips are at 13.5 and 19.5,
    // three units on either side of the fold.
    if (outwards)
    {
        gc.StrokeLine(mid - 3, y, 2, y);
        gc.StrokeLine(2, y, 5, y - 2);
        gc.StrokeLine(mid + 3, y, w - 2, y);
        gc.StrokeLine(w - 2, y, w - 5, y - 2);
    }
    else
    {
        gc.StrokeLine(2, y, mid - 3, y);
        gc.StrokeLine(mid - 3, y, mid - 6, y - 2);
        gc.StrokeLine(w - 2, y, mid + 3, y);
        gc.StrokeLine(mid + 3, y, mid + 6, y - 2);
    }
}

} // namespace

void RegisterCreepPictures()
{
    // The drawing functions capture these sizes by value, so they stay valid after this function
    // returns.
    const wxSize outer(29, 36), inner(33, 35);
    RegisterDrawnPicture("PROM_OD", outer,
                         [outer](wxGraphicsContext& gc, double scale) { DrawSignature(gc, scale, outer, true); });
    RegisterDrawnPicture("PROM_K", inner,
                         [inner](wxGraphicsContext& gc, double scale) { DrawSignature(gc, scale, inner, false); });
}

wxIMPLEMENT_CLASS(wxPromPos, wxFrPanel);

wxBEGIN_EVENT_TABLE(wxPromPos, wxFrPanel)
    EVT_CHECKBOX(wxID_ANY, wxPromPos::OnCheckBox)
wxEND_EVENT_TABLE()

wxPromPos::wxPromPos(wxWindow* parent, CProstredi* controller, int dockState)
    : wxFrPanel(parent, OwnId, GetTextForKey("THICKNESS/TITLE"), "ofset", GetTextForKey("ENABLE"), 6541,
                dockState == 7 ? DockState::LeftColumn : dockState, controller, 3, false, nullptr, false, 1, 0, true),
      controller(controller)
{
    // 6541 is the id passed to the base class above. The control is searched for by that id
    // because the base class creates it, and the tip is skipped if none is found.
    if (wxWindow* title = FindWindow(6541))
        Tip(title, "THICKNESS/TITLETIP", true);
    // Must come before BuildContent, where Icon loads PROM_OD and PROM_K by name.
    RegisterCreepPictures();
    wxTPanel* content = GetTPanel();
    // Freezing keeps the panel from repainting for each control added; the Thaw after BuildContent
    // belongs to it.
    content->Freeze();
    BuildContent();
    content->Thaw();
    ShowPanel(true, false, wxDefaultPosition);
}

void wxPromPos::BuildContent()
{
    wxTPanel* content = GetTPanel();
    const int unit = controller ? controller->GetUnits() : UnitMillimetre;
    const wxFont small = SmallerFont(content->GetFont());
    // With a content font of 9 points, small is 8 and smallest 7. With 8 points both are 7, as the
    // second step is taken only above 7.
    const wxFont smallest = small.GetPointSize() > 7 ? SmallerFont(small) : small;
    const int border = Border();
    // These helpers fix the arguments that the rows have in common, so the code below states only
    // the window or sizer and its flags. Rows are added in the order in which they appear.
    auto addWindow = [&](wxWindow* window, int flags, bool expand) {
        content->AddItem(window, border, false, false, EveryMode, flags, 0, NoRule, expand, true);
    };
    auto addSizer = [&](wxSizer* sizer, int flags) {
        content->AddSizer(sizer, border, false, false, EveryMode, flags, nullptr, NoRule, true);
    };
    auto addLine = [&] {
        content->AddItem(new wxVStaticLine(content, wxID_ANY), 0, false, false, EveryMode, wxEXPAND, 0, NoRule,
                         true, true);
    };

    // 1. Following the previous imposition: only in a job of several.
    auto* follow = new wxVCheckBox(content, FollowBox, T("THICKNESS/FOLLOW"), wxDefaultPosition, wxDefaultSize, 0,
                                   true);
    Tip(follow, "THICKNESS/FOLLOWTIP", true);
    addWindow(follow, wxLEFT | wxTOP, false);
    // addWindow has just passed NoRule; this call gives the box the AskController rule.
    // UpdateThicknessPalette asks the controller about this box again on each refresh.
    content->TrackItem(follow, false, false, EveryMode, AskController);

    // 2. Paper thickness and the number of sheets folded together.
    auto* grid = new wxFlexGridSizer(2, GetHiDpiScaled(2), GetHiDpiScaled(2));
    // Columns count from 0, so it is the fields, not the labels, that take up spare width.
    grid->AddGrowableCol(1);
    grid->Add(Label(content, wxID_ANY, "THICKNESS/THICKNESS", "THICKNESS/THICKNESSTIP"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(content, 6778, unit, "THICKNESS/THICKNESSTIP", 0.1), 0, wxEXPAND);
    // Kept as a member because FromSheetRowDiffers reads the visibility of the whole row from this
    // label.
    fromSheetLabel = Label(content, 6968, "THICKNESS/CORRSSHEET", "THICKNESS/CORRSSHEETTIP");
    auto* fromSheet = Field(content, 6775, unit, "THICKNESS/CORRSSHEETTIP", 0.1);
    grid->Add(fromSheetLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fromSheet, 0, wxEXPAND);
    addSizer(grid, wxALL);
    // The controller shows this row exactly while inner pages are shifted.
    content->TrackItem(fromSheetLabel, false, false, EveryMode, AskController);
    content->TrackItem(fromSheet, false, false, EveryMode, AskController);
    addLine();

    // 4.-6. The outer pages.
    auto* outRow = new wxBoxSizer(wxHORIZONTAL);
    // The box is made without text; its caption is a separate label with its own id beside it.
    outRow->Add(Box(content, 6543, "THICKNESS/OUTTIP"), 0, wxALIGN_CENTER_VERTICAL);
    outRow->Add(Label(content, 6966, "THICKNESS/OUT", "THICKNESS/OUTTIP"), 1, wxALIGN_CENTER_VERTICAL);
    auto* outPicture = new wxVStaticBitmap(content, wxID_ANY, Icon("PROM_OD"));
    Tip(outPicture, "THICKNESS/OUTTIP");
    outRow->Add(outPicture, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(outRow, wxLEFT | wxRIGHT);

    auto* firstRow = new wxBoxSizer(wxHORIZONTAL);
    wxWrapText* firstLabel = Label(content, wxID_ANY, "THICKNESS/FIRST", "THICKNESS/OUTTIP");
    firstRow->Add(firstLabel, 0, wxALIGN_CENTER_VERTICAL);
    firstRow->Add(Field(content, 6776, unit, "THICKNESS/OUTTIP", 0.1), 1, wxALIGN_CENTER_VERTICAL);
    auto* outExample = new wxObrazekPosunu(content, 6860);
    Tip(outExample, "THICKNESS/OUTEXAMPLETIP");
    firstRow->Add(outExample, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(firstRow, wxLEFT | wxRIGHT);

    auto* outText = new wxBoxSizer(wxHORIZONTAL);
    auto* distOut = new wxStaticText(content, wxID_ANY, T("THICKNESS/DISTOUT"));
    Tip(distOut, "THICKNESS/OUTTIP");
    auto* saddle = new wxStaticText(content, wxID_ANY, T("THICKNESS/SADDLE"));
    saddle->SetFont(smallest);
    Tip(saddle, "THICKNESS/OUTEXAMPLETIP");
    outText->Add(distOut, 0, wxALIGN_CENTER_VERTICAL);
    outText->AddStretchSpacer();
    outText->Add(saddle, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(outText, wxLEFT | wxRIGHT | wxBOTTOM);
    addLine();

    // 8.-11. The inner pages: shifted or scaled.
    auto* inRow = new wxBoxSizer(wxHORIZONTAL);
    // Both choices share one grid, so their boxes and captions line up in columns beside the
    // picture.
    auto* inChoices = new wxFlexGridSizer(2, 0, 0);
    inChoices->Add(Box(content, 6542, "THICKNESS/INTIP"), 0, wxALIGN_CENTER_VERTICAL);
    inChoices->Add(Label(content, 6967, "THICKNESS/IN", "THICKNESS/INTIP"), 0, wxALIGN_CENTER_VERTICAL);
    inChoices->Add(Box(content, ScaleBox, "THICKNESS/SCALETIP"), 0, wxALIGN_CENTER_VERTICAL);
    inChoices->Add(Label(content, 6969, "THICKNESS/SCALE", "THICKNESS/SCALETIP"), 0, wxALIGN_CENTER_VERTICAL);
    inRow->Add(inChoices, 1, wxALIGN_CENTER_VERTICAL);
    auto* inPicture = new wxVStaticBitmap(content, wxID_ANY, Icon("PROM_K"));
    Tip(inPicture, "THICKNESS/INSCALETIP");
    inRow->Add(inPicture, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(inRow, wxLEFT | wxRIGHT);

    auto* lastRow = new wxBoxSizer(wxHORIZONTAL);
    // This row and the texts under it start with the wording for shifted pages; Update changes
    // them when the pages are scaled. That is why these three labels are members, while their
    // counterparts for the outer pages are local.
    lastLabel = Label(content, wxID_ANY, "THICKNESS/LAST", "THICKNESS/INSCALEVALTIP");
    lastRow->Add(lastLabel, 0, wxALIGN_CENTER_VERTICAL);
    lastRow->Add(Field(content, 6777, unit, "THICKNESS/INSCALEVALTIP", 0.1), 1, wxALIGN_CENTER_VERTICAL);
    auto* inExample = new wxObrazekPosunu(content, 6861);
    Tip(inExample, "THICKNESS/INEXAMPLETIP");
    lastRow->Add(inExample, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(lastRow, wxLEFT | wxRIGHT);
    content->AddSpacer(wxSize(0, 1), 0);

    auto* inText = new wxBoxSizer(wxHORIZONTAL);
    distInLabel = new wxStaticText(content, wxID_ANY, T("THICKNESS/DISTIN"));
    Tip(distInLabel, "THICKNESS/INSCALEVALTIP", true);
    innerEdgeLabel = new wxStaticText(content, wxID_ANY, T("THICKNESS/SADDLE"));
    innerEdgeLabel->SetFont(smallest);
    Tip(innerEdgeLabel, "THICKNESS/INEXAMPLETIP", true);
    inText->Add(distInLabel, 0, wxALIGN_CENTER_VERTICAL);
    inText->AddStretchSpacer();
    inText->Add(innerEdgeLabel, 0, wxALIGN_CENTER_VERTICAL);
    addSizer(inText, wxLEFT | wxRIGHT | wxBOTTOM);
    addLine();

    // 13. The resulting shift.
    infoText = new wxStaticText(content, 7395, T("THICKNESS/CORRINFO"));
    infoText->SetFont(small);
    RegisterWindow(infoText);
    addWindow(infoText, wxLEFT | wxRIGHT | wxBOTTOM, false);

    // The first and last fields line up whichever label the inner row has.
    const int lastWidth = std::max(lastLabel->GetTextExtent(T("THICKNESS/LASTSCALE")).x,
                                   lastLabel->GetTextExtent(T("THICKNESS/LAST")).x);
    // Both texts of the last label are measured, since it can change later. If they are 62 and 40
    // wide and the first label is 48, both labels get 62. SetLastLabel uses the stored width
    // again.
    labelWidth = std::max(lastWidth, firstLabel->GetBestSize().x);
    for (wxWindow* label : {static_cast<wxWindow*>(firstLabel), static_cast<wxWindow*>(lastLabel)})
        label->SetMinSize(wxSize(labelWidth, label->GetMinSize().y));
}

void wxPromPos::SetLastLabel(bool scaled)
{
    lastLabel->SetText(T(scaled ? "THICKNESS/LASTSCALE" : "THICKNESS/LAST"));
    // The minimum width is set again after the text, so that the field beside the label stays in
    // line with the one in the outer row.
    lastLabel->SetMinSize(wxSize(labelWidth, lastLabel->GetMinSize().y));
}

bool wxPromPos::FromSheetRowDiffers() const
{
    const Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr;
    // Without a controller or a current imposition the row is wanted hidden. The method only
    // compares and shows or hides nothing itself.
    const bool wanted = m && HasInnerPageShift(*m);
    return fromSheetLabel->IsShown() != wanted;
}

// True means that the content needs a new layout, and relayout tells whether the row of the sheet
// correction has to appear or disappear. When the result is false, relayout is not written, so the
// caller must set it beforehand. A new correction text alone does not make the result true.
bool wxPromPos::Update(bool scaled, bool* relayout, double correction, bool atMaximum)
{
    const int unit = controller ? controller->GetUnits() : UnitMillimetre;
    const wxString info = FormatMsgStr(T(atMaximum ? "THICKNESS/CORRINFOMAX" : "THICKNESS/CORRINFO"),
                                       CorrectionText(correction, unit));
    // An unchanged text is not set again, which spares a repaint on each refresh.
    if (infoText->GetLabel() != info)
        infoText->SetLabel(info);

    if (scaled == scaledMode)
    {
        // The mode is the same, but the row can still be out of step, for instance after a switch
        // to another imposition.
        if (!FromSheetRowDiffers())
            return false;
        *relayout = true;
        return true;
    }
    SetLastLabel(scaled);
    distInLabel->SetLabel(T(scaled ? "THICKNESS/DISTINSCALE" : "THICKNESS/DISTIN"));
    innerEdgeLabel->SetLabel(T(scaled ? "THICKNESS/TRIM" : "THICKNESS/SADDLE"));
    // Only Update stores the mode. OnCheckBox leaves it alone on purpose of order: after a click
    // the next Update still sees a difference and changes the remaining texts.
    scaledMode = scaled;
    *relayout = FromSheetRowDiffers();
    return true;
}

void wxPromPos::OnCheckBox(wxCommandEvent& event)
{
    // The label follows the box at once; the other texts wait for the
    // controller's refresh.
    if (event.GetId() == ScaleBox && lastLabel)
        SetLastLabel(event.IsChecked());
    // The handler receives the clicks of every check box in the palette and must pass them on, or
    // handlers further up would not see them.
    event.Skip();
}

wxPromPos* BuildOffsetPalette(wxWindow* mainWindow, CProstredi* controller, int dockState)
{
    return new wxPromPos(mainWindow, controller, dockState);
}

bool UpdateThicknessPalette(CProstredi& controller)
{
    // The lookup gives no palette when none is registered under the id or when the window is of
    // another type; the function then returns false.
    auto* palette = dynamic_cast<wxPromPos*>(LookupWindow(OwnId));
    Montaz* m = controller.GetCurrentMontaz();
    if (!palette || !m)
        return false;
    wxTPanel* content = palette->GetTPanel();
    // Comes after the early return, so each Freeze is matched by the Thaw at the end.
    content->Freeze();
    bool followChanged = false;
    if (wxWindow* follow = palette->FindWindow(FollowBox))
    {
        // Starts from the present visibility and is passed by pointer for the controller to
        // overwrite. The box is touched only when the controller gives a decision and it differs
        // from what is shown.
        bool shown = follow->IsShown();
        if (controller.DecidePanelItem(follow, content->GetSizeState(), &shown) && shown != follow->IsShown())
        {
            follow->Show(shown);
            followChanged = true;
        }
    }
    bool differs = false;
    // differs is filled in by this call and goes to Update as atMaximum, where it selects the
    // other message text.
    const double correction = m->GetShiftExtent(differs);
    // The scale flag counts only while the thickness correction itself is on.
    const bool scaled = m->thicknesscorr && m->thicknessscale;
    bool relayout = false;
    // Update has to stand first: with followChanged in front, a true value would skip the call and
    // leave the texts old. If only the follow box changed, relayout stays false and the layout
    // still runs.
    if (palette->Update(scaled, &relayout, correction, differs) || followChanged)
    {
        const wxSize before = content->GetSize();
        content->UpdateLayout(relayout);
        // If the new layout left the content at its old size, the palette is laid out explicitly.
        if (content->GetSize() == before)
            palette->Layout();
    }
    content->Thaw();
    return true;
}
