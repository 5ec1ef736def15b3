#pragma once

#include "ToolkitStart.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <wx/app.h>

// The toolkit started once per test program, with the window register
// ready. Needs a display (the tests run under a virtual X server).
namespace kit_test
{

class KitApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(StartToolkitForTests<KitApp>("vlx-kit-test"));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        InitWindowRegistry();
    }
    void TearDown() override
    {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

inline ::testing::Environment* const g_gui =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace kit_test
