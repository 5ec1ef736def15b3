#pragma once
// The variable-data search palette (window 3623, "search"): checks the
// variable data of the one selected custom mark across the current
// imposition before an export. The controller's search thread scans a copy
// of the document and fills its result record; the palette starts it, asks
// it to stop through the application's search events, shows its progress
// and summary, and steps through the widest and narrowest texts, the most
// and fewest lines and the faulty places, making each hit's sheet current
// and scrolling the mark into view. It lives only in the expert mode and
// closes itself in the others. GUI thread only; the results are read under
// the record's own lock.

#include "MainTiming.h"
#include "wxFrPanel.h"

#include <cstdint>

class CProstredi;
class CustomMark;
class Montaz;
class VyskytyCM;
class wxButton;
class wxFlexGridSizer;
class wxGauge;
class wxMainFrm;
class wxStaticText;
class wxWarnBitmap;

class wxFindLong : public wxFrPanel
{
public:
    static constexpr int PaletteId = 3623;
    static constexpr int MainButtonId = 7610;
    static constexpr int WarningId = 7621;
    static constexpr int AutoSearchMenuId = 6004;
    // What the main button does while no search runs.
    enum ButtonMode
    {
        ButtonNothing = 0,
        ButtonClose = 1,
        ButtonSearch = 2,
    };
    // A start is not looked at for this long, so that a short search does
    // not flash its state; the status row keeps each look at least
    // StatusDelayMs.
    static constexpr int64_t StartQuietMs = 100;
    static constexpr int64_t StatusDelayMs = 500;
    static constexpr int GaugeRange = 200;

    // An empty palette (dynamic creation).
    wxFindLong();
    // Builds the palette, shows it and starts the first search.
    wxFindLong(wxMainFrm* parent, const wxString& title, const wxString& paletteName, CProstredi* controller);
    ~wxFindLong() override;

    // The clock of the delays; null gives the system's steady clock back.
    static void UseTiming(MainTiming* timing);

    void ShowPanel(bool recompute, bool oneSize, const wxPoint& pos) override;
    void ShowOptionsMenu(const wxPoint& position) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;

    // The main window asked for the open palette again: a new search when
    // the one selected searchable mark is not the one searched.
    void RestartIfSelectionChanged();
    // A new search of the selected mark, unless one is being started or the
    // controller refuses.
    void StartSearch();
    // The search thread's reports as the main window hands them on.
    void SetProgress(int value);
    void OnSearchEnded();
    // The status row: the gauge while searching, the texts when finished;
    // each switch waits as described at StatusDelayMs. True when anything
    // was shown or hidden.
    bool SetStatusRow(bool finished, bool partial, bool otherMark);
    // Everything the palette shows, brought up to date (its update-UI).
    void RefreshState();

    void OnButton(wxCommandEvent& event);
    void OnAutoSearchMenu(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);

    // ---- state for the palette's tests ----
    int GetCurrentList() const { return currentList; }
    int GetCurrentIndex() const { return currentIndex; }
    int GetButtonMode() const { return buttonMode; }
    bool IsStopping() const { return stopping; }
    wxButton* GetMainButton() const { return mainButton; }
    wxStaticText* GetStatusText() const { return statusText; }
    wxStaticText* GetPartialText() const { return partialText; }
    wxStaticText* GetInfoText() const { return infoText; }
    wxWarnBitmap* GetWarning() const { return warning; }
    wxGauge* GetGauge() const { return gauge; }
    // Row 1 widest, 2 narrowest, 3 most lines, 4 fewest lines, 5 faulty.
    wxStaticText* GetRowLabel(int row) const;
    wxButton* GetPreviousButton(int row) const;
    wxButton* GetNextButton(int row) const;

private:
    struct Row
    {
        int list = 0;
        const char* labelKey = "";
        const char* tipKey = nullptr;
        int previousId = 0;
        int nextId = 0;
        wxStaticText* label = nullptr;
        wxButton* previous = nullptr;
        wxButton* next = nullptr;
    };
    static constexpr int RowCount = 5;

    void Build();
    wxMainFrm* MainFrame() const;
    bool IsMainWindowClosing() const;
    // The current imposition's one selected custom mark; null with none or
    // several.
    CustomMark* SelectedMark() const;
    // The results were made for the current imposition and are complete or
    // partial.
    bool ResultsValid() const;
    // Asks the running search to stop, keeping what it found, through the
    // application's search events.
    void PostStopRequest();
    void ShowHit(int sheet, int position, bool back);
    // The selected-mark place of the current imposition set again;
    // redraws when it was not set.
    void RestoreMarkPlace();
    // Steps 4 and 5 of a refresh; true when a label or a visibility
    // changed. widthFlag: the results hold widths worth stepping through.
    bool RefreshMessages(bool running, bool valid, bool& widthFlag);
    bool RefreshRows(bool valid, bool widthFlag);
    void Relayout();
    int64_t Now() const;

    CProstredi* controller = nullptr;
    wxButton* mainButton = nullptr;
    wxStaticText* statusText = nullptr;
    wxStaticText* partialText = nullptr;
    wxWarnBitmap* warning = nullptr;
    wxGauge* gauge = nullptr;
    wxStaticText* infoText = nullptr;
    Row rows[RowCount];

    int currentIndex = -1;
    int currentList = 0;
    bool stopping = false;
    int buttonMode = ButtonClose;
    int64_t startTime = NoTime;
    bool startGuard = false;
    bool refreshPending = false;
    bool statusState = true;
    bool statusSwitchPending = false;
    int64_t statusTime = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxFindLong);
    wxDECLARE_EVENT_TABLE();
};

// The label set only when it differs and the control is shown; a static
// text's minimum width follows its new label. True when it changed.
bool SetLabelIfChanged(wxWindow* control, const wxString& text);

// Command 3782 of the main window: the open palette comes forward and
// searches again when the selection changed, else a new one opens.
void ShowSearchPalette(wxMainFrm& frame, CProstredi& controller);
// Hands ShowSearchPalette to the main window.
void InstallSearchPalette();
