/*
 * Puts a real wxTPanel inside a bare frame and points the framework's calls and the pointer source
 * at lambdas that write to a FrameworkLog. The panel talks to its frame through the PaletteOwner
 * overrides: some record the call, some answer from public fields the test sets beforehand, a few
 * pass the call back to the panel, and the rest do nothing. The framework lambdas capture nothing
 * and find the log through Current(), so Install() has to run before anything makes a framework
 * call, and the log has to stay alive and in place while it is installed.
 */
#pragma once
// A palette as the content panel sees it, for the kit's tests: a plain
// border-less frame that records what its content panel asks and tells it,
// with the framework's calls replaced by recorders. Every palette of a test
// shares one recorder of framework calls (FrameworkLog).

#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "PointerSource.h"
#include "wxTPanel.h"

#include <wx/frame.h>

#include <vector>

namespace kit_test
{

// Keeps three of the arguments of a relayoutPanels call. The recorder fills it by position, so the
// order of the fields matters.
struct RelayoutCall
{
    int dropIndex;
    int dropState;
    bool floatingOnly;
};

struct QuestionAsked
{
    wxWindow* parent = nullptr;
    wxString message;
    wxString title;
    int buttons = 0;
    // Tells a question asked without a position from one asked at (0, 0), since position is (0, 0)
    // in both cases.
    bool atPosition = false;
    wxPoint position;
};

// What the framework was asked, and the answers the test gives.
struct FrameworkLog
{
    std::vector<RelayoutCall> relayouts;
    std::vector<std::pair<int, bool>> deferredLayouts;
    std::vector<int> shownMarkControls;
    std::vector<QuestionAsked> questions;
    // Returned for every question until the test changes it.
    int answer = 2;
    // Docking at a release: whether a target lies there, and what it gives.
    bool dockHere = false;
    // Handed out only while dockHere is true.
    int dockedState = 3;
    int dockedIndex = -1;
    std::vector<wxPoint> dockPoints;
    std::vector<PaletteOwner*> floating;
    PointerState pointer;

    // Returns a reference to the pointer, so that Install() and the destructor can assign through
    // it.
    static FrameworkLog*& Current()
    {
        static FrameworkLog* log = nullptr;
        return log;
    }

    void Install()
    {
        Current() = this;
        // Calls not set below keep whatever a default PaletteFrameworkCalls holds.
        PaletteFrameworkCalls calls;
        calls.relayoutPanels = [](int index, int state, bool, bool, bool, bool floatingOnly, PaletteOwner*)
        {
            Current()->relayouts.push_back({index, state, floatingOnly});
            return true;
        };
        calls.scheduleDeferredLayout = [](int id, bool add) { Current()->deferredLayouts.emplace_back(id, add); };
        calls.showMarkControl = [](int id) { Current()->shownMarkControls.push_back(id); };
        calls.askQuestion = [](wxWindow* parent, const wxString& message, const wxString& title, int buttons,
                               const wxPoint* position)
        {
            QuestionAsked asked{parent, message, title, buttons, position != nullptr,
                                position ? *position : wxPoint()};
            Current()->questions.push_back(asked);
            return Current()->answer;
        };
        calls.dockAtCursor = [](PaletteOwner*, const wxPoint& point, bool, int* state, int*, int* index)
        {
            FrameworkLog* log = Current();
            // Recorded before the answer is chosen, so refused attempts are listed too. On a
            // refusal the caller's state and index stay untouched.
            log->dockPoints.push_back(point);
            if (!log->dockHere)
                return false;
            *state = log->dockedState;
            *index = log->dockedIndex;
            return true;
        };
        calls.floatingPalettes = []() { return Current()->floating; };
        SetPaletteFrameworkCalls(calls);
        // The pointer state is read at each call, so a test can change it after Install().
        SetPointerSource([]() { return Current()->pointer; });
    }

    ~FrameworkLog()
    {
        // The lambdas dereference Current() without a null check, so they are taken out before it
        // is cleared.
        SetPaletteFrameworkCalls(PaletteFrameworkCalls());
        SetPointerSource(nullptr);
        Current() = nullptr;
    }
};

// The palette frame. Its content panel stands inset by the frame border, as
// the real palette places it.
class FakePalette : public wxFrame, public PaletteOwner
{
public:
    struct Options
    {
        wxString title = "Palette";
        wxString checkBoxLabel;
        int checkBoxId = 0;
        int flags = 0x0F;
        int displayMode = 4;
        int columns = 1;
        bool pageStrip = false;
        bool resizable = false;
        bool infoBar = false;
        int id = wxID_ANY;
    };

    explicit FakePalette(const Options& options)
        : wxFrame(nullptr, options.id, options.title, wxPoint(100, 100), wxSize(300, 200),
                  wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE)
    {
        // The owner's fields are filled before the panel is created, so anything the panel asks of
        // its owner while being built gets the answers from the options.
        title = options.title;
        pageStrip = options.pageStrip;
        resizable = options.resizable;
        infoBar = options.infoBar;
        hasToolbar = (options.flags & ContentFlag::Toolbar) != 0;
        contentPanel = new wxTPanel(this, options.title, options.checkBoxLabel, options.checkBoxId, options.flags,
                                    options.resizable, options.displayMode, options.columns, 0);
        contentPanel->Move(Palettes.frameBorder, Palettes.frameBorder);
        // The palette places its content itself: no filling of the frame
        // with its only child.
        Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    }

    // The panel is a child window of the frame and is deleted with it, so the pointer must not
    // outlive the palette.
    wxTPanel* Content() const { return contentPanel; }

    wxFrame* GetFrame() override { return this; }
    // Closing is recorded; the test deletes the frame itself.
    bool Destroy() override
    {
        // wxFrame's own Destroy would schedule the frame for deletion, and the test could then no
        // longer read its records.
        ++destroyCalls;
        return true;
    }

    void ShowPanel(bool, bool, const wxPoint&) override {}
    bool GetReopenValue(int& value) override
    {
        value = 0;
        return pageStrip;
    }
    bool IsPageStrip() const override { return pageStrip; }
    void ShowOptionsMenu(const wxPoint& position) override { menuPoints.push_back(position); }
    void UpdateContent(bool, bool) override {}
    bool IsInfoBar() const override { return infoBar; }
    void StoreContentHeight() override { ++storeHeightCalls; }
    // The height follows SetDockedSize, which overwrites minHeight.
    wxSize GetMinContentSize() override { return wxSize(userWidth, minHeight); }
    wxSize GetMinFrameSize(int state) override
    {
        // The state is only recorded; the answer is the same for all states.
        minFrameSizeStates.push_back(state);
        return minFrameSize;
    }
    wxString GetPanelName() const override { return name; }
    bool SelectPage(int page, int subMode, bool keepSize, bool* frozen) override
    {
        return contentPanel->SelectPage(page, subMode, keepSize, frozen);
    }
    void FocusContent() override { ++focusCalls; }
    void SetContentMode(int mode, int) override { contentPanel->SetContentMode(mode); }
    void BeginContentRebuild() override { ++rebuildCalls; }
    void EndContentRebuild() override {}
    bool IsRebuildingContent() const override { return false; }
    void EndDrag() override { ++endDragCalls; }
    void RecomputeSizes() override {}
    bool IsResizable() const override { return resizable; }
    void OnAcceleratorsApplied() override {}
    void OnUpdateUI(wxUpdateUIEvent&) override {}
    void ApplyAccelerators() override { ++acceleratorCalls; }
    void OnLayoutSaved() override {}
    void OnSize(wxSizeEvent&) override {}
    void OnActivate(wxActivateEvent&) override {}
    void RestoreState(bool, const wxPoint&) override {}

    int GetMinContentHeight() override { return minContentHeight; }
    // The thumbnail list of a page strip changes its height when the
    // content's layout tells the palette its new size.
    void SetDockedSizeFromContent(const wxSize& size) override
    {
        dockedContentSizes.push_back(size);
        if (pageListHeightOnLayout >= 0)
            pageListHeight = pageListHeightOnLayout;
        // The new height is applied once: with pageListHeight 50 and pageListHeightOnLayout 80,
        // the first call makes it 80 and later calls leave it alone until the test sets another
        // value.
        pageListHeightOnLayout = -1;
    }
    void SetDockedSize(int width, int height) override
    {
        // The pair is recorded as passed, but a negative value leaves that dimension unchanged:
        // (-1, 120) sets minHeight to 120 and keeps minWidth.
        dockedSizes.emplace_back(width, height);
        if (width >= 0)
            minWidth = width;
        if (height >= 0)
            minHeight = height;
    }
    void FixClientSize(const wxSize& size) override { fixedClientSizes.push_back(size); }
    void SetMinClientSize(const wxSize& size) override { minClientSizes.push_back(size); }
    bool FitToDockArea() override
    {
        ++fitToAreaCalls;
        return false;
    }
    void MakeFloating() override {}
    void SetSavedContentSize(const wxSize& size) override { savedContentSizes.push_back(size); }
    int GetDockIndex() const override { return -1; }
    wxSize GetPaletteClientSize() const override
    {
        const wxSize frame = GetSize();
        // The border is taken off on both sides: with a border of 4, a 300 by 200 frame gives 292
        // by 192. This matches the panel's inset in the constructor.
        return wxSize(frame.x - 2 * Palettes.frameBorder, frame.y - 2 * Palettes.frameBorder);
    }
    bool IsCurrentPageGroupAutoRotated() const override { return autoRotated; }
    int GetPageListHeight() const override { return pageListHeight; }
    void FitToList(bool grow) override { fitToListCalls.push_back(grow); }

    bool resizable = false;
    bool infoBar = false;
    bool autoRotated = false;
    int minContentHeight = 0;
    wxSize minFrameSize{0, 0};
    int pageListHeight = 0;
    // Negative means no change is waiting for the next layout; 0 is a real height.
    int pageListHeightOnLayout = -1;

    // The counters start at 0 before the constructor's body runs, so calls made while the panel is
    // being built would count as well.
    int destroyCalls = 0;
    int storeHeightCalls = 0;
    int focusCalls = 0;
    int rebuildCalls = 0;
    int endDragCalls = 0;
    int acceleratorCalls = 0;
    int fitToAreaCalls = 0;
    std::vector<wxPoint> menuPoints;
    std::vector<int> minFrameSizeStates;
    std::vector<wxSize> dockedContentSizes;
    std::vector<std::pair<int, int>> dockedSizes;
    std::vector<wxSize> fixedClientSizes;
    std::vector<wxSize> minClientSizes;
    std::vector<wxSize> savedContentSizes;
    std::vector<bool> fitToListCalls;
};

} // namespace kit_test
