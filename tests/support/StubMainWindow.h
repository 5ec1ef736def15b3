#pragma once

// The main window as the controller sees it, doing nothing it is asked:
// tests and benchmarks that need a controller but no real main window use it,
// and a test that records some calls derives from it and overrides just those.

#include "CProstredi.h"

#include <wx/frame.h>

class StubMainWindow : public ControllerMainWindow
{
public:
    // Around a frame of its own, made as wxFrame makes it and deleted with the
    // stub: at once, so that no window of a finished test outlives it.
    explicit StubMainWindow(const wxString& title = wxS("main"), const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                            wxWindowID id = wxID_ANY)
        : frame(new wxFrame(nullptr, id, title, pos, size, style)), owned(true)
    {
    }
    // Around a frame the caller keeps and deletes.
    explicit StubMainWindow(wxFrame* frame) : frame(frame) {}
    ~StubMainWindow() override
    {
        if (owned)
            delete frame;
    }
    StubMainWindow(const StubMainWindow&) = delete;
    StubMainWindow& operator=(const StubMainWindow&) = delete;

    wxWindow* GetWindow() const override { return frame; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void UpdateImpositionTabs() override {}
    void UpdateUnitControls() override {}
    int GetToolState() const override { return toolState; }
    void SetToolState(int state) override { toolState = state; }

    wxFrame* frame;
    int toolState = 0;

private:
    bool owned = false;
};
