#pragma once

// The toolkit with a display, started once per test program.
//
// The test files of a folder run in one program, and several of them need
// the toolkit started with a display for their whole run. Each used to start
// it in an environment of its own; in one program those starts would run one
// after another on a toolkit already started. So a file (or the environment
// it registers) only asks for the toolkit while the program's statics are
// made, and the program's main (TestMain.cpp) starts it once, before the
// first environment, and ends it after the last. The start goes through
// wxInitialize, so files that start the toolkit without a display, for the
// whole program or for each test, count on the running one and leave it up.

#include <gtest/gtest.h>

namespace vlx_test
{

// Asks for the toolkit with a display; call while the statics are made.
bool NeedDisplayToolkit();

// Whether a file of this program asked for it.
bool DisplayToolkitNeeded();

// Whether main started it; an environment's SetUp checks this.
testing::AssertionResult DisplayToolkitStarted();

// An environment of a file that needs the toolkit with a display: making it
// (in AddGlobalTestEnvironment) asks for the toolkit, and its SetUp fails
// where the toolkit could not start.
class DisplayEnvironment : public testing::Environment
{
public:
    DisplayEnvironment() { NeedDisplayToolkit(); }
    void SetUp() override { ASSERT_TRUE(DisplayToolkitStarted()); }
};

} // namespace vlx_test
