#pragma once

// The toolkit without a display, started for the whole test program by an
// environment. wxInitialize counts its calls, so several files of one program
// may each register this, and a program whose toolkit runs with a display
// (SharedToolkit.h) keeps that one.

#include <gtest/gtest.h>

#include <wx/init.h>

#include <memory>

class ToolkitLibraryEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_init = std::make_unique<wxInitializer>();
        ASSERT_TRUE(m_init->IsOk());
    }
    void TearDown() override { m_init.reset(); }

private:
    std::unique_ptr<wxInitializer> m_init;
};
