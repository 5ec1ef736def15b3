#include "StartupServices.h"

#include "BarcodeServices.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "JobNavigation.h"
#include "Messages.h"
#include "Montaz.h"
#include "MarkValueServices.h"
#include "MontazStateServices.h"
#include "RecomputeServices.h"

#include <gtest/gtest.h>

#include <thread>

TEST(StartupServices, EverySeamTheLibrariesProvideIsFilled)
{
    // Nothing is installed before the start.
    EXPECT_EQ(GetMontazStateServices().recompute, nullptr);

    std::thread::id guiThread;
    std::thread gui([&] { guiThread = std::this_thread::get_id(); });
    gui.join();
    host::InstallStartupServices(guiThread);

    const MontazStateServices state = GetMontazStateServices();
    EXPECT_NE(state.measureMarks, nullptr);
    EXPECT_NE(state.executeMarksCommand, nullptr);
    EXPECT_NE(state.getMarksText, nullptr);
    EXPECT_NE(state.setMarksText, nullptr);
    EXPECT_NE(state.recompute, nullptr);
    EXPECT_NE(state.setPositionBleed, nullptr);

    const MarkValueServices& values = GetMarkValueServices();
    EXPECT_NE(values.evaluateMarkText, nullptr);
    EXPECT_NE(values.normalizeMarkText, nullptr);
    EXPECT_NE(values.getExtentRight, nullptr);
    EXPECT_NE(values.getSidePlateRect, nullptr);

    const BarcodeServices& barcodes = GetBarcodeServices();
    EXPECT_NE(barcodes.parseText, nullptr);
    EXPECT_NE(barcodes.updateSize, nullptr);

    // The check codes are in the severity table, and an imposition finds
    // the other impositions of its job.
    Messages checks;
    checks.InitDefaults();
    EXPECT_GT(checks.GetCount(), 0);
    DocumentData document(1, 1, nullptr);
    EXPECT_EQ(GetJobOrder(&document).size(), 1u);

    // The recompute belongs to the GUI thread that was named, not this one.
    EXPECT_FALSE(IsRecomputeOnGuiThread());
}
