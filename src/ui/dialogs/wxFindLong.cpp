/*
 * Runs the search for the places of the selected mark and lets the user step through what it
 * found. The constructor builds the controls, hooks into the main window and starts a search; from
 * then on UI update events drive RefreshState, which compares the selected mark with the results
 * and starts, stops or closes accordingly. It then sets the messages first and the result rows
 * second, because the rows depend on a flag the messages work out. The buttons step with
 * currentList and currentIndex, where list 0 and index -1 mean that no hit is shown. While
 * stopping is set, refreshes leave the controls alone until the search thread's end is reported.
 */
#include "wxFindLong.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "FindThr.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "SearchPaletteSeam.h"
#include "TextTable.h"
#include "VyskytyCM.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxTPanel.h"
#include "wxVMenu.h"
#include "wxWarnBitmap.h"

#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{

// Replaces the system clock for all palettes while it is set; null brings the system clock back.
// It is not owned, so it has to outlive its use.
MainTiming* timingOverride = nullptr;

// The search event with which the palette asks a running search to stop
// (the thread's own reports are 0, progress, and 1, the end).
constexpr int SearchEventStopRequest = 2;

wxString T(const char* key) { return GetTextForKey(key); }

int Border() { return ScaleForFont(5, 0.8f); }

// The kinds RefreshState starts a search for by itself.
bool IsSearchableKind(int kind)
{
    return kind == CustomMark::KindPdf || kind == CustomMark::KindNumber || kind == CustomMark::KindText ||
           kind == CustomMark::KindBarcode;
}

// The kinds whose places are compared by width and number of lines; for the others only flagged
// places count.
bool IsTextKind(int kind)
{
    return kind == CustomMark::KindText || kind == CustomMark::KindNumber;
}

// Shows or hides; true when that changed anything.
bool ShowIfChanged(wxWindow* window, bool show)
{
    // A missing window counts as unchanged. The results of these helpers are gathered, so that a
    // refresh that changed nothing costs no layout.
    if (window == nullptr || window->IsShown() == show)
        return false;
    window->Show(show);
    return true;
}

bool EnableIfChanged(wxWindow* window, bool enable)
{
    // IsThisEnabled looks at the window's own state. IsEnabled would also be false under a
    // disabled parent, and the window would then be enabled anew on each refresh.
    if (window == nullptr || window->IsThisEnabled() == enable)
        return false;
    window->Enable(enable);
    return true;
}

void SetTipAndHelp(wxWindow* window, const wxString& text)
{
    if (text.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(text);
    // Set for an empty text too, so that an old help text goes together with its tip.
    window->SetHelpText(text);
}

// The largest text width of the keys in the DC's font, and the text height.
wxSize LargestText(wxDC& dc, std::initializer_list<const char*> keys)
{
    wxSize largest(0, 0);
    for (const char* key : keys)
    {
        // Width and height are taken separately: texts of 40 x 12 and 30 x 14 give 40 x 14.
        const wxSize extent = dc.GetTextExtent(T(key));
        largest.x = std::max(largest.x, extent.x);
        largest.y = std::max(largest.y, extent.y);
    }
    return largest;
}

} // namespace

// A hidden control keeps its old label and counts as unchanged. Callers that show a control and
// set its text must therefore show it first.
bool SetLabelIfChanged(wxWindow* control, const wxString& text)
{
    if (control == nullptr || !control->IsShown() || control->GetLabel() == text)
        return false;
    auto* staticText = wxDynamicCast(control, wxStaticText);
    // A static text measures its new label from its default size, and
    // keeps that width as its minimum so that the palette gives it room.
    if (staticText)
        staticText->SetMinSize(wxDefaultSize);
    control->SetLabel(text);
    if (staticText)
        staticText->SetMinSize(wxSize(staticText->GetBestSize().x + 1, -1));
    return true;
}

wxIMPLEMENT_DYNAMIC_CLASS(wxFindLong, wxFrPanel);

// The button entry takes every id, which is why OnButton has to pass on the buttons it does not
// know.
wxBEGIN_EVENT_TABLE(wxFindLong, wxFrPanel)
    EVT_BUTTON(wxID_ANY, wxFindLong::OnButton)
    EVT_MENU(wxFindLong::AutoSearchMenuId, wxFindLong::OnAutoSearchMenu)
    EVT_RIGHT_DOWN(wxFindLong::OnRightDown)
wxEND_EVENT_TABLE()

wxFindLong::wxFindLong() = default;

wxFindLong::wxFindLong(wxMainFrm* parent, const wxString& title, const wxString& paletteName,
                       CProstredi* controller)
    : wxFrPanel(parent, PaletteId, title, paletteName, wxString(), -1, DockState::Floating, controller,
                ContentFlag::Close | ContentFlag::Menu, false, nullptr, false, 1, 0, true),
      controller(controller),
      rows{{VyskytyCM::LargestMeasure, "SEARCH/MAXWIDTH", "SEARCH/WIDTHTIP", 7616, 7615},
           {VyskytyCM::SmallestMeasure, "SEARCH/MINWIDTH", "SEARCH/WIDTHTIP", 7618, 7617},
           {VyskytyCM::MostLines, "SEARCH/MAXROW", nullptr, 7612, 7611},
           {VyskytyCM::FewestLines, "SEARCH/MINROW", nullptr, 7614, 7613},
           {VyskytyCM::Flagged, "SEARCH/EMPTY", nullptr, 7620, 7619}}
{
    statusTime = Now();
    if (wxWindow* menuButton = GetTPanel()->GetMenuButton())
        SetTipAndHelp(menuButton, T("SEARCH/AUTOSTART"));
    // The controls must exist before the hooks are set and the search starts, since both work on
    // the gauge and the labels.
    Build();

    // The main window hands the search thread's reports on while the
    // palette lives.
    wxMainFrm::SearchPaletteHooks& hooks = parent->GetSearchPaletteHooks();
    // The hooks capture this palette, so the destructor has to replace them before it is gone.
    hooks.isOpen = [] { return true; };
    hooks.setProgress = [this](int value) { SetProgress(value); };
    hooks.setRunning = [this](bool running) {
        if (!running)
            OnSearchEnded();
    };

    // The base version is called by name because the palette's own ShowPanel would start a search
    // as well; the one start follows here.
    wxFrPanel::ShowPanel(true, false, wxDefaultPosition);
    StartSearch();
    GetTPanel()->UpdateLayout(true);

    // A right click anywhere but on the gauge opens the options menu.
    wxTPanel* content = GetTPanel();
    content->Bind(wxEVT_RIGHT_DOWN, &wxFindLong::OnRightDown, this);
    // Mouse events do not travel up to the parent window, so each child needs its own binding.
    std::vector<wxWindow*> clickable = {statusText, partialText, warning, mainButton, infoText};
    for (Row& row : rows)
        clickable.insert(clickable.end(), {row.label, row.previous, row.next});
    for (wxWindow* window : clickable)
        window->Bind(wxEVT_RIGHT_DOWN, &wxFindLong::OnRightDown, this);
}

wxFindLong::~wxFindLong()
{
    // A closing main window has let its controller go already: nothing of
    // it is touched then (its own end stops the search).
    if (controller == nullptr || IsMainWindowClosing())
        return;
    // Empty hooks take the place of those that point at this palette, so that later reports cannot
    // reach it.
    if (wxMainFrm* frame = MainFrame())
        frame->GetSearchPaletteHooks() = wxMainFrm::SearchPaletteHooks();
    // Stopped and cleared at once, and cleared again by the thread's end:
    // no result written after this survives the palette.
    controller->InvalidateSearch(false, true);
    // StartSearch may have hidden the mark's edited place; without this it would stay hidden after
    // the palette closes.
    RestoreMarkPlace();
}

void wxFindLong::UseTiming(MainTiming* timing)
{
    timingOverride = timing;
}

int64_t wxFindLong::Now() const
{
    return (timingOverride ? *timingOverride : GetSystemTiming()).NowMs();
}

wxMainFrm* wxFindLong::MainFrame() const
{
    // Null when the parent is no main window, or when there is none, as after the default
    // constructor.
    return dynamic_cast<wxMainFrm*>(GetParent());
}

bool wxFindLong::IsMainWindowClosing() const
{
    const wxMainFrm* frame = MainFrame();
    return Palettes.closing || (frame && frame->IsClosing());
}

// Creates the controls from top to bottom: the main button, the status row, the result rows and
// the info text. Those that depend on results start hidden, and the refresh shows them as needed.
void wxFindLong::Build()
{
    wxTPanel* content = GetTPanel();
    wxSizer* column = content->GetMainSizer();
    const float factor = 0.8f;

    wxSize stepSize;
    wxSize mainSize;
    {
        // The buttons are sized for the longest of the captions they can take, so they do not
        // change width when, say, "first" becomes "next".
        wxClientDC dc(content);
        dc.SetFont(content->GetFont());
        const wxSize pad(ScaleForFont(14, factor), ScaleForFont(7, factor));
        stepSize = LargestText(dc, {"SEARCH/PREV", "SEARCH/NEXT", "SEARCH/FIRST"}) + pad;
        mainSize = LargestText(dc, {"SEARCH/CANCEL", "CUSTOM/TEXTDETCLOSE", "SEARCH/SEARCH"}) + pad;
    }

    column->Add(ScaleForFont(0, factor), ScaleForFont(1, factor));
    mainButton = new wxVButton(content, MainButtonId, T("SEARCH/CANCEL"), wxDefaultPosition, mainSize, 0, true);
    mainButton->SetMinSize(mainSize);
    column->Add(mainButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, Border());

    // The status row: a strut keeps its height whichever look it has.
    auto* status = new wxFlexGridSizer(5, 0, 0);
    // Columns 3 and 4 hold the warning and the gauge, counted from the strut in column 0.
    status->AddGrowableCol(3);
    status->AddGrowableCol(4);
    statusText = new wxStaticText(content, wxID_ANY, T("SEARCH/INVALID"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticText"));
    statusText->SetFont(statusText->GetFont().Bold());
    partialText = new wxStaticText(content, wxID_ANY, T("SEARCH/PARTLY"));
    {
        wxFont narrow = partialText->GetFont();
        const wxSize pixels = narrow.GetPixelSize();
        // Makes the font half as wide as it is high. A font that reports no pixel height is left
        // as it is.
        if (pixels.y > 0)
            narrow.SetPixelSize(wxSize(pixels.y / 2, pixels.y));
        partialText->SetFont(narrow);
    }
    partialText->Hide();
    warning = new wxWarnBitmap(content, WarningId, SmallWarningPicture());
    warning->SetTip(T("SEARCH/ANOTHER"));
    warning->Hide();
    gauge = new wxGauge(content, wxID_ANY, GaugeRange, wxDefaultPosition, wxDefaultSize,
                        wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, wxS("gauge"));
    gauge->Hide();
    // The text and the gauge take turns, so the row gets the height of the taller: 16 and 20 give
    // 20.
    const int strut = std::max(statusText->GetBestSize().y, gauge->GetBestSize().y);
    status->Add(0, strut);
    status->Add(statusText, 0, wxALIGN_CENTER_VERTICAL);
    status->Add(partialText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    status->Add(warning, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT | wxRIGHT, 2);
    status->Add(gauge, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    column->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, Border());

    // The results: a label and the previous and next buttons per row.
    auto* results = new wxFlexGridSizer(3, 0, 0);
    results->AddGrowableCol(0);
    for (int i = 0; i < RowCount; ++i)
    {
        Row& row = rows[i];
        row.label = new wxStaticText(content, wxID_ANY, T(row.labelKey));
        row.previous = new wxVButton(content, row.previousId, T("SEARCH/PREV"), wxDefaultPosition, wxDefaultSize,
                                     0, true);
        row.next = new wxVButton(content, row.nextId, T("SEARCH/NEXT"), wxDefaultPosition, wxDefaultSize, 0, true);
        for (wxButton* button : {row.previous, row.next})
            button->SetMinSize(stepSize);
        if (row.tipKey)
            for (wxWindow* window : {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.previous),
                                     static_cast<wxWindow*>(row.next)})
                SetTipAndHelp(window, T(row.tipKey));
        results->Add(row.label, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 5);
        if (i == 0)
        {
            // The column keeps its width while every previous button hides.
            auto* keeper = new wxBoxSizer(wxVERTICAL);
            keeper->Add(stepSize.x, 0);
            keeper->Add(row.previous, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
            results->Add(keeper, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        }
        else
            results->Add(row.previous, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 5);
        results->Add(row.next, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 5);
        // Hidden until RefreshRows finds entries for the row.
        for (wxWindow* window :
             {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.previous),
              static_cast<wxWindow*>(row.next)})
            window->Hide();
    }
    column->Add(results, 0, wxEXPAND | wxLEFT | wxRIGHT, Border());

    infoText = new wxStaticText(content, wxID_ANY, wxString());
    infoText->Hide();
    column->Add(infoText, 0, wxLEFT | wxRIGHT | wxBOTTOM, Border());
}

// Rows count from 1 here, while the array counts from 0: row 1 is rows[0], and row 0 or one beyond
// RowCount gives null. The two button getters below do the same.
wxStaticText* wxFindLong::GetRowLabel(int row) const
{
    return row >= 1 && row <= RowCount ? rows[row - 1].label : nullptr;
}

wxButton* wxFindLong::GetPreviousButton(int row) const
{
    return row >= 1 && row <= RowCount ? rows[row - 1].previous : nullptr;
}

wxButton* wxFindLong::GetNextButton(int row) const
{
    return row >= 1 && row <= RowCount ? rows[row - 1].next : nullptr;
}

// ---- the search ----

CustomMark* wxFindLong::SelectedMark() const
{
    // Null without a controller, without a current imposition or without a selection, so callers
    // need only one test.
    Montaz* current = controller ? controller->GetCurrentMontaz() : nullptr;
    return current ? current->GetKrizky().GetSelectedMark() : nullptr;
}

// Partial results count as valid too, but only for the imposition now current; after a switch to
// another one the old hits must not be stepped through. The controller is used unchecked, so
// callers test it first.
bool wxFindLong::ResultsValid() const
{
    const VyskytyCM& results = controller->GetSearchResults();
    Montaz* current = controller->GetCurrentMontaz();
    return current != nullptr && (results.IsFinished() || results.IsPartial()) && results.GetImposition() == current;
}

// Each showing of the palette starts a search, whether or not the results at hand still fit.
void wxFindLong::ShowPanel(bool recompute, bool oneSize, const wxPoint& pos)
{
    wxFrPanel::ShowPanel(recompute, oneSize, pos);
    StartSearch();
}

// Used when the palette is asked for while it is already open. Finished results for the same mark
// and imposition are kept; partial ones are searched again. The auto search setting plays no part
// here.
void wxFindLong::RestartIfSelectionChanged()
{
    const CustomMark* mark = SelectedMark();
    if (mark == nullptr || !IsSearchableKind(mark->GetKind()) || stopping)
        return;
    const VyskytyCM& results = controller->GetSearchResults();
    if (!results.IsFinished() || results.GetImposition() != controller->GetCurrentMontaz() ||
        results.GetMarkId() != mark->id)
        StartSearch();
}

void wxFindLong::StartSearch()
{
    // The guard turns away a nested call made while this start is under way. Each way out below
    // has to release it, or no search could be started again.
    if (startGuard || controller == nullptr)
        return;
    startGuard = true;
    // When the controller refuses, the palette keeps its labels, its index and its old state.
    if (!controller->StartSearch())
    {
        startGuard = false;
        return;
    }
    // No hit is shown yet, so the first step goes to entry 0.
    currentIndex = -1;
    // Lets the first refresh after the search's end decide, once, whether the edited place comes
    // back.
    refreshPending = true;
    gauge->SetValue(0);
    // This may only note the time of the change: the old status text can stay for a while, whereas
    // the partial mark and the warning go at once.
    SetStatusRow(false, false, false);
    partialText->Hide();
    warning->Hide();
    SetLabelIfChanged(mainButton, T("SEARCH/CANCEL"));
    // The canvas stops showing the mark's edited place while its places
    // are searched.
    if (Montaz* current = controller->GetCurrentMontaz())
    {
        Krizky& marks = current->GetKrizky();
        if (marks.editcontextset)
        {
            // RestoreMarkPlace sets this again, either when there is nothing to step through or
            // when the palette closes.
            marks.editcontextset = false;
            controller->RefreshViews(false, false, false, false, true);
        }
    }
    // Until a refresh has looked at the results, the main button can only cancel a running search.
    buttonMode = ButtonNothing;
    // Begins the quiet time at the top of RefreshState.
    startTime = Now();
    // The search runs: the start is over.
    startGuard = false;
}

// This only asks. The callers set stopping themselves, and OnSearchEnded clears it when the end is
// reported; without a service to post to, nothing is sent.
void wxFindLong::PostStopRequest()
{
    const FindThrServices services = GetFindThrServices();
    if (services.postSearchEvent)
        services.postSearchEvent(SearchEventStopRequest, 0);
}

void wxFindLong::SetProgress(int value)
{
    // A value outside the range shows as an empty or a full gauge.
    gauge->SetValue(std::clamp(value, 0, GaugeRange));
}

void wxFindLong::OnSearchEnded()
{
    // A search that was stopped leaves the gauge where it stood; only a finished one fills it.
    if (controller && controller->GetSearchResults().IsFinished())
        gauge->SetValue(GaugeRange);
    // Refreshes work again from here, so a newly selected mark gets its search on the next one.
    stopping = false;
}

void wxFindLong::RestoreMarkPlace()
{
    Montaz* current = controller ? controller->GetCurrentMontaz() : nullptr;
    if (current == nullptr)
        return;
    Krizky& marks = current->GetKrizky();
    // Already shown: returning here saves a redraw of the views.
    if (marks.editcontextset)
        return;
    marks.editcontextset = true;
    controller->RefreshViews(false, false, false, false, true);
}

// ---- the refresh ----

bool wxFindLong::SetStatusRow(bool finished, bool partial, bool otherMark)
{
    // Delays both switches so that the row does not flicker. Going to the gauge, the first call
    // only notes the time, and a call at least StatusDelayMs later makes the switch; a search that
    // ends sooner never shows it. Going back, the text waits until the gauge has been visible for
    // StatusDelayMs. A delayed switch depends on later refreshes calling again with the same
    // state.
    const int64_t now = Now();
    if (finished != statusState)
    {
        if (!finished && !statusSwitchPending)
        {
            statusSwitchPending = true;
            statusTime = now;
            return false;
        }
        if (now - statusTime < StatusDelayMs)
            return false;
    }
    // Also reached when the wanted state is the one shown, which drops a switch that was waiting.
    statusSwitchPending = false;
    bool changed = false;
    if (ShowIfChanged(gauge, !finished))
    {
        changed = true;
        // The gauge's minimum time counts from its appearance, not from the search's start.
        if (!finished)
            statusTime = now;
    }
    changed |= ShowIfChanged(statusText, finished);
    changed |= ShowIfChanged(partialText, finished && partial);
    changed |= ShowIfChanged(warning, finished && otherMark);
    statusState = finished;
    // The tip tells of another mark being selected, so it goes once that no longer holds.
    if (finished && !otherMark && !statusText->GetToolTipText().empty())
    {
        SetTipAndHelp(statusText, wxString());
        SetTipAndHelp(partialText, wxString());
    }
    return changed;
}

void wxFindLong::OnUpdateUI(wxUpdateUIEvent& event)
{
    RefreshState();
    wxFrPanel::OnUpdateUI(event);
}

// The heart of the palette, run on each UI update. It settles first whether a search has to stop
// or start or the palette has to close, and returns early in those cases; only a settled state
// reaches the messages and rows.
void wxFindLong::RefreshState()
{
    if (controller == nullptr || IsMainWindowClosing())
        return;
    // For StartQuietMs after a start nothing is refreshed, so neither the labels nor the automatic
    // start act on a state read that early.
    if (startTime != NoTime)
    {
        if (Now() - startTime < StartQuietMs)
            return;
        startTime = NoTime;
    }

    const CustomMark* selected = SelectedMark();
    const bool valid = ResultsValid();
    // Hits of results that no longer hold cannot be stepped on from; the next step begins at the
    // first entry.
    if (!valid)
        currentList = 0;
    if (stopping)
        return;

    VyskytyCM& results = controller->GetSearchResults();
    const bool expert = controller->GetMode() == DataProstredi::ModeExpert;
    const bool autoSearch = controller->GetSettings()->Autosearch;
    const bool searchable = selected != nullptr && IsSearchableKind(selected->GetKind());
    const int searchedId = results.GetMarkId();
    const bool running = controller->GetSearchControl().IsRunning();
    bool changed = false;
    if (running)
    {
        startGuard = false;
        // Outside expert mode the palette goes away in two steps: the search is asked to stop
        // here, and a refresh after its end takes the branch below that closes the palette.
        if (!expert)
        {
            stopping = true;
            PostStopRequest();
            buttonMode = ButtonNothing;
            return;
        }
        // Another mark chosen: this search ends, and the next refresh
        // after its end starts the new one.
        if (searchable && autoSearch && selected->id != searchedId)
        {
            stopping = true;
            PostStopRequest();
        }
        changed |= SetStatusRow(false, false, false);
        changed |= SetLabelIfChanged(mainButton, T("SEARCH/CANCEL"));
        buttonMode = ButtonNothing;
        if (stopping)
        {
            // The row or the label may have changed just before, and the refreshes that follow
            // return early while stopping is set.
            if (changed)
                Relayout();
            return;
        }
    }
    else
    {
        if (!expert)
        {
            Close();
            return;
        }
        // Starts for a newly selected mark or when the results no longer hold. With auto search
        // off, the old results stay and the warning points out that another mark is selected.
        if (searchable && autoSearch && (selected->id != searchedId || !valid))
        {
            StartSearch();
            return;
        }
        const bool another = selected != nullptr && selected->id != searchedId;
        // The tips change only together with the row, so they are not set anew on each refresh.
        if (SetStatusRow(true, results.IsPartial() && valid, valid && another))
        {
            changed = true;
            const wxString tip = another ? T("SEARCH/ANOTHER") : wxString();
            SetTipAndHelp(statusText, tip);
            SetTipAndHelp(partialText, tip);
        }
    }

    bool widthFlag = false;
    // This order matters: RefreshRows needs the flag that RefreshMessages sets.
    changed |= RefreshMessages(running, valid, widthFlag);
    changed |= RefreshRows(valid, widthFlag);
    if (changed)
        Relayout();
}

// Sets the status text, the info text and the main button. widthFlag comes back true when some
// places differ from the rest and so are worth stepping through.
bool wxFindLong::RefreshMessages(bool running, bool valid, bool& widthFlag)
{
    VyskytyCM& results = controller->GetSearchResults();
    Montaz* current = controller->GetCurrentMontaz();
    const CustomMark* selected = SelectedMark();
    // While the switch to the gauge is waiting, the text still belongs to the previous state; it
    // is kept rather than changed for the short time left.
    const bool keepStatus = statusSwitchPending && statusText->IsShown();
    bool changed = false;
    widthFlag = false;
    if (!valid)
    {
        if (!running)
        {
            changed |= ShowIfChanged(infoText, false);
            if (!keepStatus)
                changed |= SetLabelIfChanged(statusText, T("SEARCH/INVALID"));
        }
    }
    else
    {
        // Stepping goes on only while the hit last shown still exists and lies on the current
        // sheet. Once the user turns to another sheet, the list is dropped and the next step
        // starts at its first entry. The index is raised to 0 for the call because -1 would become
        // a huge unsigned number.
        if (currentList != 0)
        {
            int sheet = -1, position = -1, back = -1;
            if (!results.GetAt(currentList, static_cast<std::size_t>(std::max(currentIndex, 0)), sheet, position,
                               back) ||
                currentIndex < 0 || sheet != current->GetCurrentSheet())
                currentList = 0;
        }

        const int kind = results.GetMarkKind();
        const bool textKind = IsTextKind(kind);
        const bool allFlagged = results.AllSevere();
        const bool someFlagged = results.GetCount(VyskytyCM::Flagged) > 0;
        const int commonLines = results.GetCommonLines();
        wxString message;
        wxString info;
        // The order decides: results not collected come first, then the cases where every place is
        // flagged, and the comparison of widths and lines last.
        if (!results.IsCollected())
            message = T("SEARCH/NOTSHOWN");
        else if (allFlagged && kind == CustomMark::KindPdf)
            message = T("SEARCH/ALLPDFNOTFOUND");
        else if (allFlagged && kind == CustomMark::KindBarcode)
            message = T("SEARCH/ALLBARCODESINCORRECT");
        else if (allFlagged && kind == CustomMark::KindNumber)
            message = T("SEARCH/ALLEMPTY");
        else if (textKind)
        {
            const bool widths = results.GetCount(VyskytyCM::LargestMeasure) > 0;
            const bool lines = results.GetCount(VyskytyCM::FewestLines) > 0;
            // True for differing widths, for line counts that differ (commonLines is -1), or when
            // some but not all places are flagged. With equal widths, 2 lines everywhere and 3 of
            // 10 places flagged, the last part makes it true, and the info text still gives the 2
            // lines.
            widthFlag = (widths && !results.SameMeasure()) || (commonLines == -1 && (lines || someFlagged)) ||
                        (commonLines != -1 && !allFlagged && someFlagged);
            message = T(widthFlag || !results.SameMeasure() ? "SEARCH/SEARCHLARGEST" : "SEARCH/ALLEQUAL");
            // With -1 or 0 lines the info stays empty, and its control is hidden below.
            if (commonLines > 0)
                info = T("SEARCH/ALLEQUALROWSNUM");
            info.Replace(wxS("%1"), wxString::Format(wxS("%i"), commonLines));
        }
        else
        {
            widthFlag = someFlagged;
            message = T(someFlagged ? "SEARCH/SEARCHLARGEST" : "SEARCH/ALLOBJECTSOK");
        }
        message.Replace(wxS("%1"), results.GetLabel());
        if (!keepStatus)
            changed |= SetLabelIfChanged(statusText, message);
        if (info.empty())
            changed |= ShowIfChanged(infoText, false);
        else
        {
            // Shown before its text is set, since SetLabelIfChanged passes over hidden controls.
            changed |= ShowIfChanged(infoText, true);
            changed |= SetLabelIfChanged(infoText, info);
        }
    }

    if (!running)
    {
        // The button closes when there is nothing left to search: no mark, a mark without data, or
        // complete results for this very mark. Partial results or another mark offer the search
        // again.
        const bool close = selected == nullptr || !selected->HasDataContent() ||
                           (valid && selected->id == results.GetMarkId() && !results.IsPartial());
        changed |= SetLabelIfChanged(mainButton, T(close ? "CUSTOM/TEXTDETCLOSE" : "SEARCH/SEARCH"));
        buttonMode = close ? ButtonClose : ButtonSearch;
        // Runs once per search, on the first refresh after its end; later ones leave the canvas as
        // the user has it.
        if (refreshPending)
        {
            refreshPending = false;
            // Nothing to step through: the canvas shows the edited place
            // again.
            if (!widthFlag)
                RestoreMarkPlace();
        }
    }
    if (currentIndex < 0)
        currentList = 0;
    return changed;
}

// Decides for each row which of its controls show. The indexes 0 to 4 below follow the order of
// the table in the constructor, so the two have to change together.
bool wxFindLong::RefreshRows(bool valid, bool widthFlag)
{
    const VyskytyCM& results = controller->GetSearchResults();
    const int kind = results.GetMarkKind();
    const bool textKind = IsTextKind(kind);
    // Position -1 is the place before entry 0, so this is true when the list has an entry at all.
    const auto nonEmpty = [&results](int list) { return results.HasNext(list, static_cast<std::size_t>(-1)); };
    const bool sameRows = results.GetCommonLines() != -1;
    const bool informative = !results.SameNonZero();
    const bool someFlagged = results.GetCount(VyskytyCM::Flagged) > 0;

    bool labelShown[RowCount];
    bool nextShown[RowCount];
    labelShown[0] = nextShown[0] = textKind && widthFlag && !results.SameMeasure();
    labelShown[1] = nextShown[1] = textKind && widthFlag && informative && nonEmpty(VyskytyCM::SmallestMeasure);
    // The rows for line counts make sense only when the places have no count in common.
    const bool rowsDiffer = !sameRows && textKind && valid;
    labelShown[2] = nonEmpty(VyskytyCM::FewestLines) && rowsDiffer;
    nextShown[2] = nonEmpty(VyskytyCM::MostLines) && rowsDiffer;
    labelShown[3] = nextShown[3] = nonEmpty(VyskytyCM::FewestLines) && rowsDiffer;
    // When every place is flagged, none stands out and the row stays hidden.
    labelShown[4] = nextShown[4] = valid && someFlagged && !results.AllSevere();

    bool changed = false;
    // One row serves all kinds of mark; its label names the fault that the kind can have.
    const char* faultyKey = kind == CustomMark::KindPdf       ? "SEARCH/PDFNOTFOUND"
                            : kind == CustomMark::KindBarcode ? "SEARCH/BARCODESINCORRECT"
                                                              : "SEARCH/EMPTY";
    for (int i = 0; i < RowCount; ++i)
    {
        Row& row = rows[i];
        // The row is shown before its labels are set, because hidden controls would keep their old
        // text.
        changed |= ShowIfChanged(row.label, labelShown[i]);
        changed |= ShowIfChanged(row.next, nextShown[i]);
        if (row.list == VyskytyCM::Flagged)
            changed |= SetLabelIfChanged(row.label, T(faultyKey));
        const bool stepping = row.list == currentList && currentIndex >= 0;
        changed |= SetLabelIfChanged(row.next, T(stepping ? "SEARCH/NEXT" : "SEARCH/FIRST"));
        // At index 0 there is nothing before the hit, so the previous button shows from index 1
        // on.
        const bool previous = row.list == currentList && currentIndex > 0 &&
                              results.HasPrevious(currentList, static_cast<std::size_t>(currentIndex));
        changed |= ShowIfChanged(row.previous, previous);
        // In the list being stepped the search for a next entry starts at the current one, in the
        // others before the first. With 3 entries and index 2 the next button is disabled.
        const std::size_t from = row.list == currentList ? static_cast<std::size_t>(currentIndex)
                                                         : static_cast<std::size_t>(-1);
        // The result is dropped because enabling a button changes no sizes.
        EnableIfChanged(row.next, results.HasNext(row.list, from));
    }
    return changed;
}

void wxFindLong::Relayout()
{
    wxTPanel* content = GetTPanel();
    // The plain layout is the fallback for when the panel's own update reports false.
    if (!content->UpdateLayoutAndDock(true, true))
        content->Layout();
}

// ---- buttons and menu ----

void wxFindLong::OnButton(wxCommandEvent& event)
{
    if (controller == nullptr)
        return;
    const int id = event.GetId();
    if (id == MainButtonId)
    {
        // A running search comes before the button's mode, so a press during one always cancels,
        // whatever the last refresh set.
        if (controller->GetSearchControl().IsRunning())
        {
            startGuard = false;
            stopping = true;
            PostStopRequest();
        }
        else if (buttonMode == ButtonClose)
            Close();
        else if (buttonMode == ButtonSearch)
        {
            currentIndex = -1;
            StartSearch();
        }
        return;
    }
    const bool ours = std::any_of(std::begin(rows), std::end(rows),
                                  [id](const Row& row) { return id == row.nextId || id == row.previousId; });
    if (!ours)
    {
        // Not a button of the palette's rows: others may want it.
        event.Skip();
        return;
    }
    // The imposition may have changed since the last refresh, while the buttons are still shown.
    if (!ResultsValid())
        return;
    VyskytyCM& results = controller->GetSearchResults();
    for (const Row& row : rows)
    {
        int sheet = -1, position = -1, back = -1;
        if (id == row.nextId)
        {
            // Changing lists starts over: at index 2 of one list, a press on another list's button
            // goes to its entry 0. Pressing again in the same list goes on from the current index.
            if (row.list != currentList)
                currentIndex = -1;
            currentList = row.list;
            // The entry is read with the count in one locked call.
            if (results.GetAt(row.list, static_cast<std::size_t>(currentIndex + 1), sheet, position, back))
            {
                ++currentIndex;
                ShowHit(sheet, position, back != 0);
            }
            return;
        }
        if (id == row.previousId)
        {
            // Going back works only within the list being stepped, and the test for 1 keeps the
            // index from falling below 0. The index moves only once the entry has been read.
            if (row.list == currentList && currentIndex >= 1 &&
                results.GetAt(row.list, static_cast<std::size_t>(currentIndex - 1), sheet, position, back))
            {
                --currentIndex;
                ShowHit(sheet, position, back != 0);
            }
            return;
        }
    }
}

// Turns to the sheet, selects the searched mark at the hit's place and scrolls to it. The mark is
// looked up by its id because it may have been deleted since the search; then only the sheet
// changes. Since the same mark is selected again, the automatic start sees no new mark and the
// results stay.
void wxFindLong::ShowHit(int sheet, int position, bool back)
{
    controller->SetCurrentSheet(sheet, true);
    Montaz* current = controller->GetCurrentMontaz();
    if (current == nullptr)
        return;
    Krizky& marks = current->GetKrizky();
    const int markId = controller->GetSearchResults().GetMarkId();
    const CustomMark* searched = marks.GetCustomMarks().FindById(markId);
    if (searched == nullptr)
        return;
    const int placement = MarkOccurrencePlacement(*searched, position);
    marks.SelectMarkById(markId, placement, back);

    wxWindow* frame = GetParent();
    // Held until the views are refreshed and scrolled, so the user sees one change. There must be
    // no return before the Thaw.
    frame->Freeze();
    // A selection needs no new layout; a recompute would report a change of
    // the imposition, which clears the very results being stepped through.
    controller->RefreshViews(false, false, false, false, true);
    if (const CustomMark* mark = marks.GetSelectedMark())
        controller->ScrollToMarkRect(MarkRectAtOccurrence(*current, *mark, sheet, placement, back), back);
    frame->Thaw();
}

void wxFindLong::ShowOptionsMenu(const wxPoint& position)
{
    wxVMenu menu;
    menu.AppendCheckItem(AutoSearchMenuId, T("SEARCH/AUTOSTART"), wxString())
        ->Check(controller && controller->GetSettings()->Autosearch);
    // Set for as long as the popup runs and cleared when it returns.
    menuOpen = true;
    RunMenuPopup(*this, menu, position);
    menuOpen = false;
}

void wxFindLong::OnAutoSearchMenu(wxCommandEvent& event)
{
    // Only the setting changes here. The next refresh acts on it, so turning it on can start a
    // search right away.
    if (controller)
        controller->GetSettings()->Autosearch = event.IsChecked();
}

void wxFindLong::OnRightDown(wxMouseEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxPoint point = event.GetPosition();
    // Turns the point from the clicked child's coordinates into the palette's by adding each
    // position on the way up. A click at (5, 5) in a label at (10, 40) of a panel at (0, 20) gives
    // (15, 65).
    for (wxWindow* step = window; step != nullptr && step != this; step = step->GetParent())
        point += step->GetPosition();
    ShowOptionsMenu(point);
}

// ---- the main window's command ----

void ShowSearchPalette(wxMainFrm& frame, CProstredi& controller)
{
    // There is only one palette at a time: an open one is brought to the front and searches again
    // only if its results do not fit the selection.
    if (auto* open = dynamic_cast<wxFindLong*>(LookupWindow(wxFindLong::PaletteId)))
    {
        open->Raise();
        open->SetFocus();
        open->RestartIfSelectionChanged();
        return;
    }
    // The pointer is not kept, because the main window owns its child and the constructor already
    // shows it and starts the search.
    new wxFindLong(&frame, GetTextForKey("SEARCH/TITLE"), wxS("search"), &controller);
}

void InstallSearchPalette()
{
    // Has to run before the palette's command is used, since the command reaches the palette
    // through this opener.
    SetSearchPaletteOpener(&ShowSearchPalette);
}
