#pragma once
// The sheet navigator (window 7389): the strip under the sheet canvas with
// the navigation buttons around the sheet-number field, the display
// switches, the preview animation, the hot-folder light, the linked-files
// icon, the colours button and the screen map.
//
// How the main window wires it (in its layout, into the navigator cell):
//
//     NavigatorServices services = ControllerNavigatorServices(*controller);
//     services.innerScreenRect = [this] { return GetInnerScreenRect(); };
//     services.canvasScreenRect = [this] { return canvas->GetScreenRect(); };
//     services.statusTextHeight = [this] { return statusTextHeight; };
//     services.noteLastClicked = [](wxWindow* w) { LastClickedWindow = w; };
//     navigator = new wxNavigArch(this, controller->GetProgramPath(),
//                                 rulersShown, services);
//
// and binds its events: wxEVT_NAVIGATE (ids 5239..5244: the controller's
// OnNavigatorCommand, then the canvas takes the focus), wxEVT_SHEET_ENTERED
// (id 7389: the controller's imposition command 7389, which reads the
// typed sheet through ReadNavigatorSheet, installed once as the command
// services' getNavigatorSheet), wxEVT_HOTLIGHT_CLICKED (7485) and
// wxEVT_LINKICON_CLICKED (7548). The controller gives it the numbers with
// SetSheetInfo; the main window calls SetViewRects on moves and sizes,
// RebuildScreenMap after a display change and SetLinkStatus after a
// linked-files check; its refresh of the views (and of the toolbars) calls
// UpdateFromController(*controller). The colours button queues thread
// event 2224 to the application.

#include "CProstredi.h"
#include "ScreenMap.h"
#include "StatusIcons.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

class wxAnimationCtrl;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxVBitmapButton;
class wxVTextCtrl;

// The preview-activity animation of the navigator registered as 7396, for
// the thumbnail cache: nothing without a navigator. From another thread the
// call goes to the GUI thread; whether it plays may be asked from any
// thread.
void StartPreviewActivity();
void StopPreviewActivity();
bool IsPreviewActivityPlaying();

wxDECLARE_EVENT(wxEVT_NAVIGATE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_SHEET_ENTERED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_HOTLIGHT_CLICKED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_LINKICON_CLICKED, wxCommandEvent);

namespace NavigatorId
{
constexpr int Navigator = 7389;
constexpr int VeryFirst = 5239;
constexpr int First = 5240;
constexpr int Previous = 5241;
constexpr int Next = 5242;
constexpr int Last = 5243;
constexpr int VeryLast = 5244;
constexpr int SheetField = 7392;
constexpr int ShowPreviews = 6556;
constexpr int Lines = 6557;
constexpr int Dimensions = 6558;
constexpr int Animation = 7396;
constexpr int Colours = 7408;
constexpr int ColoursThreadEvent = 2224;
}

// What the navigator asks of the main window and its controller. A member
// left empty stands for the main window's absence: a navigator elsewhere
// (a test, the toolkit's empty creation) skips that part.
struct NavigatorServices
{
    std::function<bool()> isScreenMapShown;
    std::function<void(bool)> setScreenMapShown;
    // The main window's inner rectangle and the canvas's, on the screen.
    std::function<wxRect()> innerScreenRect;
    std::function<wxRect()> canvasScreenRect;
    // The height the main window measured for its status text.
    std::function<int()> statusTextHeight;
    // The window that last took a click (the help topic follows it).
    std::function<void(wxWindow*)> noteLastClicked;
    // The sheet counts of the job's impositions in tab order, and showing
    // one: select the tab at the index, make the sheet current, refresh.
    std::function<std::vector<int>()> jobSheetCounts;
    std::function<void(int index, int sheet)> showJobSheet;
};

// The controller's part of the services: the screen-map setting and the
// job's impositions.
NavigatorServices ControllerNavigatorServices(CProstredi& controller);

// The sheet the navigator (window 7389) holds, for the imposition command
// 7389 (the command services' getNavigatorSheet); false without a
// navigator.
bool ReadNavigatorSheet(const DataProstredi* document, int& sheet);

// The field's text and colours for a set of sheet numbers.
struct SheetText
{
    wxString text;
    // Characters from jobFrom to the end in the job colour; -1: none.
    long jobFrom = -1;
    // Characters [placeholderFrom, placeholderTo) in the placeholder colour.
    long placeholderFrom = -1;
    long placeholderTo = -1;
    int tooltip = 0;
};
SheetText FormatSheetText(const CisloArchu& numbers);

// A typed sheet number: false when the text is no number; star when a '*'
// follows the digits (a sheet of the whole job).
bool ParseTypedSheet(const wxString& text, long& value, bool& star);

// Where a sheet of the whole job lies: the imposition's index in tab order
// and its own sheet; false when the job has fewer sheets.
bool FindJobSheet(const std::vector<int>& sheetCounts, long sheet, int& index, int& ownSheet);

// Whether a navigation button is enabled; false in known when the state is
// to stay as it is.
bool IsNavigationEnabled(int id, const CisloArchu& numbers, bool firstImposition,
                         bool lastImposition, bool& known);

class wxNavigArch : public wxPanel
{
public:
    static const wxColour JobColour;
    static const wxColour PlaceholderColour;

    // The empty navigator of the toolkit's dynamic creation: numbers -1, no
    // children.
    wxNavigArch();
    wxNavigArch(wxWindow* parent, const wxString& programPath, bool rulersShown,
                NavigatorServices services = NavigatorServices());
    ~wxNavigArch() override;

    void SetSheetInfo(const CisloArchu& numbers, bool isFirstImposition, bool isLastImposition);
    // The controller's numbers and first/last flags for the current
    // imposition, with the job buttons shown only while the job holds
    // several impositions (their places are kept while hidden).
    void UpdateFromController(CProstredi& controller);
    void RefreshSheetText();
    void CommitSheetNumber();
    // False when nothing differs from the stored values.
    bool SetLinkStatus(int state, bool linksOk, bool dataOk);
    wxString GetLinkStatusText() const;
    void ShowLinesBox(bool show);
    void SetViewRects(const wxRect& mainWindow, const wxRect& canvas);
    void RebuildScreenMap();
    // Shows the screen map as the context menu's item does.
    void ShowScreenMap(bool show);
    // The preview-activity animation (7396): plays with the "working" tip
    // while page previews are being made, stops with the "ready" tip, when
    // stopped showing its still picture. With page previews off it stops
    // and is hidden (its place kept).
    void PlayPreviewAnimation();
    void StopPreviewAnimation();
    bool IsPreviewAnimationPlaying() const { return previewActivity; }
    void ShowPreviewAnimation(bool previewsOn);

    const CisloArchu& GetSheetNumbers() const { return numbers; }
    wxVTextCtrl* GetSheetField() const { return field; }
    wxMousePanel* GetScreenMap() const { return screenMap; }
    wxLBitmap* GetLinkIcon() const { return linkIcon; }
    wxHBitmap* GetLight() const { return light; }
    wxAnimationCtrl* GetAnimation() const { return animation; }
    wxButton* GetColoursButton() const { return coloursButton; }
    wxVBitmapButton* GetNavigationButton(int id) const;
    // The animation file the navigator chose (it may be missing).
    const wxString& GetAnimationPath() const { return animationPath; }
    // The link icon's picture name for the stored status.
    const wxString& GetLinkIconName() const { return linkIconName; }
    // The context menu of the navigator and the screen map (tests read it).
    void ShowContextMenu(wxWindow& clicked, const wxPoint& position);

private:
    void Build(const wxString& programPath, bool rulersShown);
    void NoteClicked();
    void PlaceScreenMap();
    void LayOutScreenMap(int height, const wxRect& mainRect, const wxRect& canvasRect);
    void OnFieldChar(wxKeyEvent& event);
    void OnFieldFocus(wxFocusEvent& event);
    void OnFieldKillFocus(wxFocusEvent& event);
    void OnNavigationButton(wxCommandEvent& event);
    void OnNavigationUpdate(wxUpdateUIEvent& event);
    void OnColours(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    NavigatorServices services;
    CisloArchu numbers;
    bool firstImposition = true;
    bool lastImposition = true;
    wxTextAttr jobStyle;
    wxTextAttr placeholderStyle;
    int linkState = 0;
    bool linksOk = true;
    bool dataOk = true;
    wxString linkIconName = "IDC_LINKSOK";
    wxString animationPath;
    bool committing = false;
    bool previewActivity = false;

    wxBoxSizer* sizer = nullptr;
    wxVBitmapButton* buttons[6] = {};
    wxVTextCtrl* field = nullptr;
    wxCheckBox* previewsBox = nullptr;
    wxCheckBox* linesBox = nullptr;
    wxCheckBox* dimensionsBox = nullptr;
    wxAnimationCtrl* animation = nullptr;
    wxHBitmap* light = nullptr;
    wxLBitmap* linkIcon = nullptr;
    wxButton* coloursButton = nullptr;
    wxMousePanel* screenMap = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxNavigArch);
};
