// The settings palette against a hot-folder service in another process, the
// way an operator meets them: the service (the launcher with the built
// viewer and plug-in) watches a folder; while the palette is open in this
// process the service takes no job, and the list the palette's OK saves is
// the one the service follows once the palette has gone. Both share a home
// of the test's own (settings and runtime folders). The test waits for what
// the service prints in bounded loops and never asserts a duration.

#include "KitTestApp.h"
#include "../../ui/panels/DockTestHost.h"
#include "../../host/HotFolderServiceProcess.h"

#include "CProstredi.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderSetup.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "NamedMutex.h"
#include "TextTable.h"
#include "UConfig.h"
#include "YieldUntil.h"
#include "wxHot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/stattext.h>

namespace
{

using namespace hotservice;

// The settings and runtime folders of this process are the home's, so that
// the palette reads and writes the store the service follows and holds the
// mutex the service looks at. Put back when the test ends.
class SharedHome
{
public:
    explicit SharedHome(const fs::path& root)
    {
        Keep("XDG_CONFIG_HOME", (root / "config").string());
        Keep("XDG_RUNTIME_DIR", (root / "run").string());
    }
    ~SharedHome()
    {
        for (const auto& [name, value] : m_before)
        {
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void Keep(const std::string& name, const std::string& value)
    {
        const char* before = std::getenv(name.c_str());
        m_before.emplace_back(name, std::make_pair(before != nullptr, before ? std::string(before) : std::string()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_before;
};

// Where the text first occurs at or after `from`; npos when it does not.
std::size_t Where(const std::string& output, const std::string& text, std::size_t from = 0)
{
    return output.find(text, from);
}

} // namespace

TEST(HotPaletteService, TheServiceWaitsWhileThePaletteIsOpenAndFollowsTheListItSaves)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    Home home("vlxhotpalservice");
    const fs::path root = home.Root();
    const std::string hot = home.AddFolder("Hot", home.Template());

    Service service(home, root / "service.log");
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + hot + ": ready"); })) << service.Output();

    SharedHome shared(root);
    SetGuiThreadId(std::this_thread::get_id());
    auto host = std::make_unique<dock_test::DockTestHost>();
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    std::recursive_mutex lock;

    // The main window's command takes the mutex and hands it to the palette.
    auto held = std::make_unique<NamedMutex>(HotFolderSettingsMutexName);
    ASSERT_TRUE(held->TryLock());
    HotPaletteServices services;
    services.openStore = [] { return std::make_shared<UConfig>(ConfigAppName, ConfigVendorName, wxString()); };
    services.commands.beginBusy = [] { return true; };
    services.commands.endBusy = [] {};
    services.commands.updateVariableData = [](HotFolderList&) {};
    auto* palette = new wxHot(host.get(), &controller, lock, HotFolderOptions(), services, std::move(held));
    ASSERT_EQ(palette->GetList()->GetRowCount(), 1);
    EXPECT_EQ(palette->GetList()->GetRow(0).path->GetLabel() + "/", wxString::FromUTF8(hot));

    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folders paused: the hot-folder settings are open"); }))
        << service.Output();
    // A file dropped now wakes the service, which must leave it alone. The
    // palette stays open a while, as a user's would, so that a service that
    // scanned anyway would have taken the file by the end.
    Drop(home.Pages(), root / "Hot" / "early.pdf");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(root / "Hot" / "early.pdf"));
    EXPECT_FALSE(service.Printed("early.pdf")) << service.Output();

    // A second folder laid out on disk and added through the palette; OK
    // saves the list.
    const fs::path second = root / "Second";
    wxString error;
    ASSERT_TRUE(MakeHotFolderLayout(wxString::FromUTF8(second.string()), wxString::FromUTF8(home.Template().string()),
                                    error))
        << error;
    const std::string secondPath = second.string() + "/";
    palette->Commands().AddFolder(wxString::FromUTF8(secondPath), "Second", true);
    ASSERT_EQ(palette->GetList()->GetRowCount(), 2);
    wxCommandEvent ok(wxEVT_BUTTON, wxHot::OkId);
    ok.SetEventObject(palette);
    palette->ProcessWindowEvent(ok);
    ASSERT_TRUE(palette->Written());
    // The palette goes at idle time, and the mutex with it.
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    host.reset();
    SetGuiThreadId(std::thread::id());

    // The service scans again, takes the file that waited, and watches the
    // folder the palette added.
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + hot + "early.pdf"); })) << service.Output();
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + secondPath + ": ready"); }))
        << service.Output();
    const std::string output = service.Output();
    const std::size_t paused = Where(output, "hot folders paused: the hot-folder settings are open");
    const std::size_t resumed = Where(output, "hot folders scanning", paused);
    ASSERT_NE(resumed, std::string::npos) << output;
    EXPECT_GT(Where(output, "job done: " + hot + "early.pdf"), resumed) << output;

    Drop(home.Pages(), second / "late.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + secondPath + "late.pdf"); }))
        << service.Output();
    EXPECT_TRUE(fs::exists(second / ("out-Second") / "late_imposed.pdf")) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
}
