#include "PageGroups.h"
#include "PageStripWindow.h"
#include "SharedToolkit.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/window.h>

namespace
{
// The toolkit, started once for the whole program (needs a display).
class PanelsEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override { ASSERT_TRUE(vlx_test::DisplayToolkitStarted()); }
};

testing::Environment* const PageGroupsPanelsEnvironment =
    testing::AddGlobalTestEnvironment(new PanelsEnvironment);

// A page strip as the pages panel makes them: a window that shows a group
// and registers under its id.
class FakeStrip : public wxWindow, public PageStripWindow
{
public:
    FakeStrip(wxWindow* parent, int id, int32_t groupId) : wxWindow(parent, id), m_groupId(groupId)
    {
        RegisterWindow(this);
    }
    ~FakeStrip() override { UnregisterWindow(this); }
    int32_t GetShownGroupId() const override { return m_groupId; }

private:
    int32_t m_groupId;
};

class PageGroupsPanels : public testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, wxS("pages")); }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    wxFrame* frame = nullptr;
};
} // namespace

TEST_F(PageGroupsPanels, RegistryFindsWindowsByIdInEveryRange)
{
    auto* inSlots = new wxWindow(frame, 4000);
    auto* inMap = new wxWindow(frame, 12000);
    auto* okButton = new wxWindow(frame, 5100);
    for (wxWindow* w : {inSlots, inMap, okButton})
        RegisterWindow(w);

    EXPECT_EQ(LookupWindow(4000), inSlots);
    EXPECT_EQ(LookupWindow(12000), inMap);
    EXPECT_EQ(LookupWindow(5100), nullptr);
    EXPECT_EQ(LookupWindow(0), nullptr);
    EXPECT_EQ(LookupWindow(4001), nullptr);

    UnregisterWindow(inSlots);
    UnregisterWindow(inMap);
    EXPECT_EQ(LookupWindow(4000), nullptr);
    EXPECT_EQ(LookupWindow(12000), nullptr);
}

TEST_F(PageGroupsPanels, GroupsFindTheirStripsAndCloseThemWhenRemoved)
{
    PageGroups table(frame, 1);
    table.AddGroup(2);
    table.AddGroup(5);

    new FakeStrip(frame, 3501, 5);
    new FakeStrip(frame, 3503, 2);
    new FakeStrip(frame, 3504, -1);
    // A window in the strips' range that is no strip is passed over.
    auto* other = new wxWindow(frame, 3502);
    RegisterWindow(other);

    table.UpdatePanelIds();
    EXPECT_EQ(table.FindGroup(5).panelId, 3501);
    EXPECT_EQ(table.FindGroup(2).panelId, 3503);
    EXPECT_EQ(table.GetPanelIdByCommandId(table.GetGroupCommandId(5)), 3501);
    EXPECT_EQ(table.GetPanelIdByCommandId(3999), 0);

    // Interactive removal closes the group's strip; the rest are renumbered.
    EXPECT_TRUE(table.RemoveGroup(5, true));
    EXPECT_EQ(LookupWindow(3501), nullptr);
    EXPECT_EQ(table.FindGroup(2).panelId, 3503);
    EXPECT_EQ(table.GetGroupCommandId(2), PageGroups::FirstCommandId);
    EXPECT_EQ(LookupWindow(3502), other);
    UnregisterWindow(other);
}

// A job read on another thread removes its groups at once, but the strips are
// closed on the interface thread only, when it handles its queued work.
TEST_F(PageGroupsPanels, RemovalOffTheInterfaceThreadClosesTheStripThere)
{
    PageGroups table(frame, 1);
    table.AddGroup(4);
    new FakeStrip(frame, 3506, 4);
    table.UpdatePanelIds();
    ASSERT_EQ(table.FindGroup(4).panelId, 3506);

    bool removed = false;
    std::thread reader([&] { removed = table.RemoveGroup(4, true); });
    reader.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(table.HasGroup(4));
    EXPECT_NE(LookupWindow(3506), nullptr);

    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(LookupWindow(3506), nullptr);
}
