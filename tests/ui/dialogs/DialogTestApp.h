#pragma once

#include "ToolkitStart.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <wx/app.h>

// The toolkit started once per test program, with the window register
// ready. Needs a display (the tests run under a virtual X server).
namespace dialog_test
{

class DialogApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(StartToolkitForTests<DialogApp>("vlx-dialog-test"));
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

} // namespace dialog_test
