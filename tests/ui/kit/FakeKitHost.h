#pragma once
// A main window as the kit sees it, for the kit's and the palettes' tests:
// it answers the help lookups with nothing and keeps the pending focus.

#include "KitHost.h"

namespace kit_test
{

class FakeKitHost : public KitHost
{
public:
    void GetPaletteHelpTopic(wxWindow*, wxString& page, int& topicId) const override
    {
        page.clear();
        topicId = -1;
    }
    void RedrawCanvas(bool) override {}
    void StartDeferredLayoutTimer(bool) override {}
    void StartHighlightTimer() override {}
    void StopHighlightTimer() override {}
    void SetPendingFocusId(int id) override { pendingFocus = id; }
    int GetPendingFocusId() const override { return pendingFocus; }
    wxVHelpController* GetHelpController() const override { return nullptr; }
    wxVHelpProv* GetHelpProvider() const override { return nullptr; }
    wxVTipWindow* GetOpenTipWindow() const override { return nullptr; }
    void SetOpenTipWindow(wxVTipWindow*) override {}

private:
    int pendingFocus = 0;
};

} // namespace kit_test
