#pragma once
// Palettes for the palette-window tests: an ordinary palette, an info bar,
// and a palette that records the group work done on it. They stand over the
// dock areas of the test host.

#include "DockTestHost.h"

#include "wxFrPanel.h"

#include <wx/app.h>

#include <memory>
#include <vector>

namespace palette_test
{

struct HostDeleter
{
    void operator()(dock_test::DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<dock_test::DockTestHost, HostDeleter>;

// Records what the group operations ask of a palette.
class RecordingPalette : public wxFrPanel
{
public:
    RecordingPalette(wxWindow* parent, int id, int dockState, const wxString& name, bool infoBar = false,
                     bool pageStrip = false, int contentFlags = 0, CProstredi* controller = nullptr,
                     bool restorePlacement = false)
        : wxFrPanel(parent, id, "Palette", name, wxString(), 0, dockState, controller, contentFlags, pageStrip,
                    nullptr, false, 1, 0, restorePlacement)
    {
        // The base constructor files the palette before this class exists,
        // as no info bar: tests that need the info bar's place file it again.
        infoBarFlag = infoBar;
    }

    bool IsInfoBar() const override { return infoBarFlag; }
    void SetContentMode(int mode, int flags) override
    {
        contentModes.push_back(mode);
        wxFrPanel::SetContentMode(mode, flags);
    }
    void UpdateContent(bool first, bool second) override
    {
        updates.push_back({first, second});
        wxFrPanel::UpdateContent(first, second);
    }
    void OnAcceleratorsApplied() override { ++acceleratorsApplied; }

    bool infoBarFlag = false;
    std::vector<int> contentModes;
    std::vector<std::pair<bool, bool>> updates;
    int acceleratorsApplied = 0;
};

inline void Settle()
{
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
}

} // namespace palette_test
