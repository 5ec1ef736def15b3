#pragma once

#include "DisplayScale.h"
#include "KitPictures.h"
#include "TextTable.h"
#include "ToolkitStart.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>

// The toolkit started once per canvas test program: 96 dpi and display
// scale 1 whatever the test display says, so that expected pixels can be
// worked out by hand; the window register, the English texts, and the kit's
// pictures for the tests that draw them.
namespace canvas_test
{

inline int Dpi96()
{
    return 96;
}

class CanvasEnvironment : public ::testing::Environment
{
public:
    CanvasEnvironment(const char* programName, bool withKitPictures)
        : name(programName), pictures(withKitPictures)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(StartToolkitForTests(name));
        wxInitAllImageHandlers();
        InitWindowRegistry();
        SetScreenDpiSource(&Dpi96);
        ClearScreenDpiY();
        DisplayScaleCache = 1.0;
        BuildScaledSizes();
        BuildTextTable();
        if (pictures)
            RegisterKitPictures();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void TearDown() override { wxEntryCleanup(); }

private:
    const char* name;
    bool pictures;
};

} // namespace canvas_test
