// The sizes docked palettes take: the docked size and the content panel
// following each other, the minimum widths inside a column, palettes cut to
// the space of their dock area, and the deferred content layout. Palettes
// stand over the areas of a small test host; the geometry is read from the
// areas' rectangles, the expected values worked out by hand.

#include "../kit/KitTestApp.h"
#include "DockTestHost.h"

#include "DockLists.h"
#include "PaletteGlobals.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

#include <memory>

using dock_test::DockTestHost;

namespace
{

struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<DockTestHost, HostDeleter>;

wxFrPanel* MakePalette(DockTestHost* host, int id, int dockState, const wxString& name = "test")
{
    return new wxFrPanel(host, id, "Palette", name, wxString(), 0, dockState, nullptr, 0, false, nullptr, false,
                         1, 0, false);
}

TEST(DockTestHostTest, AreasStandAroundTheCanvasAndAPaletteFilesIntoItsList)
{
    HostPtr host(new DockTestHost);
    host->ShowAndPlace();
    ASSERT_EQ(host->GetClientSize(), wxSize(DockTestHost::ClientWidth, DockTestHost::ClientHeight));
    for (int state : {0, 1, 2, 4, 5, 6})
        ASSERT_NE(host->Area(state), nullptr) << state;
    EXPECT_EQ(host->Area(DockState::LeftColumn)->GetName(), "LPanel");
    EXPECT_EQ(host->Area(DockState::RightColumn)->GetName(), "RPanel");
    EXPECT_EQ(LookupWindow(KitWindowId::SheetCanvas), host->Canvas());

    wxFrPanel* palette = MakePalette(host.get(), 3601, DockState::LeftColumn);
    ASSERT_EQ(GetDockList(DockState::LeftColumn).size(), 1u);
    EXPECT_EQ(GetDockList(DockState::LeftColumn)[0], palette);
    EXPECT_EQ(palette->GetDockIndex(), 0);
}

} // namespace
