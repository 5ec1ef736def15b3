// An image is shown with the program associated with it, and the toolkit
// starts programs on the interface thread only: a request from another
// thread (a hot folder's scan) is carried out there, in turn with the
// interface thread's other work.

#include "EngineSenders.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <thread>
#include <utility>
#include <vector>

namespace
{

TEST(ShowImageFile, AnImageOpensOnTheInterfaceThreadWhicheverThreadAsks)
{
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    ASSERT_NE(wxTheApp, nullptr);
    std::vector<std::pair<wxString, std::thread::id>> opened;
    SetAssociatedProgramOpener([&opened](const wxString& path) {
        opened.emplace_back(path, std::this_thread::get_id());
    });
    const std::thread::id interfaceThread = std::this_thread::get_id();

    // Asked on the interface thread: opened at once.
    ShowFileInViewer(0, wxS("/data/a b.png"), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, wxS("/data/a b.png"));
    EXPECT_EQ(opened[0].second, interfaceThread);

    // Asked on a scan thread: nothing happens there...
    std::thread scan([] { ShowFileInViewer(7, wxS("/hot/out/sheet.jpg"), 0); });
    scan.join();
    EXPECT_EQ(opened.size(), 1u);
    // ...and the interface thread opens it when it runs its queued work.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].first, wxS("/hot/out/sheet.jpg"));
    EXPECT_EQ(opened[1].second, interfaceThread);
    SetAssociatedProgramOpener(nullptr);
}

} // namespace
