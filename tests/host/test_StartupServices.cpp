#include "StartupServices.h"

#include "Barva.h"
#include "CProstredi.h"
#include "MontazFileServices.h"
#include "BarcodeServices.h"
#include "CSkupMont.h"
#include "CustomLinked.h"
#include "CustomMark.h"
#include "CustomMarkCommands.h"
#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DocumentData.h"
#include "JobNavigation.h"
#include "Messages.h"
#include "Montaz.h"
#include "MarkValueServices.h"
#include "MontazStateServices.h"
#include "PredvolbyData.h"
#include "RecomputeServices.h"
#include "SharedFileNames.h"
#include "LengthUnit.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UserDataFolder.h"
#include "VersionText.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

TEST(StartupServices, EverySeamTheLibrariesProvideIsFilled)
{
    // Nothing is installed before the start.
    EXPECT_EQ(GetMontazStateServices().recompute, nullptr);
    EXPECT_EQ(GetRecomputeServices().zoomToFit, nullptr);
    EXPECT_EQ(GetInterfaceFontSize(), 8);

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

    const CustomMarkServices& customMarks = GetCustomMarkServices();
    EXPECT_NE(customMarks.matchJobColour, nullptr);
    EXPECT_NE(customMarks.updateMarkFileList, nullptr);

    // The check codes are in the severity table, and an imposition finds
    // the other impositions of its job.
    Messages checks;
    checks.InitDefaults();
    EXPECT_GT(checks.GetCount(), 0);
    DocumentData document(1, 1, nullptr);
    EXPECT_EQ(GetJobOrder(&document).size(), 1u);

    // The recompute belongs to the GUI thread that was named, not this one.
    EXPECT_FALSE(IsRecomputeOnGuiThread());
    // The fitting zooms through the editing library's view.
    EXPECT_NE(GetRecomputeServices().zoomToFit, nullptr);

    // The interface font size follows the preferences.
    const int savedFontSize = FontSize.load();
    FontSize.store(11);
    EXPECT_EQ(GetInterfaceFontSize(), 11);
    FontSize.store(savedFontSize);

    TempFolder folder("vlxstart");

    // XML files carry the program's version, not the placeholder.
    const wxString xmlPath = folder.File("job.xml");
    {
        XDataFile file(xmlPath, true);
        ASSERT_TRUE(file.IsUsable());
        ASSERT_TRUE(file.Close());
    }
    std::ifstream xml(folder.FsFile("job.xml"), std::ios::binary);
    const std::string xmlText((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>());
    EXPECT_NE(xmlText.find("<appversion>2.0.3.3330</appversion>"), std::string::npos) << xmlText;

    // Colour names come from the loaded texts.
    ASSERT_TRUE(LoadLanguageFile(folder.Write("t.lng", "CUSTOM/BLACK=Schwarz\n"), true));
    EXPECT_EQ(Barva(0.0, 0.0, 0.0, 1.0).GetDisplayName(false), wxS("Schwarz"));

    // The data file names read from the settings reach the data-file layer.
    const DataFileNames savedNames = CurrentDataFileNames();
    CurrentDataFileNames().marks = wxS("Marken.vlx");
    host::PublishSharedFileNames();
    EXPECT_EQ(SharedFileNames::Get().marks, wxS("Marken.vlx"));
    EXPECT_TRUE(SharedFileNames::Get().IsShortWaitName(wxS("Marken.vlx")));
    CurrentDataFileNames() = savedNames;
    host::PublishSharedFileNames();
}

TEST(StartupServices, MarkCommandsReachTheLinkedMarksOfTheEditingCode)
{
    host::InstallStartupServices(std::this_thread::get_id());
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    Montaz imposition(&document, 1, 0, nullptr);
    CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    CustomMark& mark = marks.AddNewMark(CustomMark::KindRectangle);
    mark.stepping = true;
    marks.SelectMark(0, false, false);

    // Without the editing code's entry point nothing would be collected.
    OwningArray<CustomLinked> links;
    CollectMarkLinks(imposition, links);
    ASSERT_EQ(links.GetCount(), 1u);
    EXPECT_EQ(links[0].markId, mark.id);
}

TEST(StartupServices, TheImpositionModelAsksItsControllerOnceTheStartHasRun)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.settings.Cross = true;
    DataProstredi& document = controller.GetDocument();
    SetMontazFileServices(MontazFileServices());
    // Before: the batch answers (the fallback, nothing switched on).
    EXPECT_FALSE(GetCrossPreference(&document, false));
    EXPECT_FALSE(ShowAdvancedLayout(&document));

    host::InstallStartupServices(std::this_thread::get_id());
    EXPECT_TRUE(GetCrossPreference(&document, false));
    controller.settings.Cross = false;
    EXPECT_FALSE(GetCrossPreference(&document, true));
    EXPECT_TRUE(ShowAdvancedLayout(&document));
    EXPECT_TRUE(controller.advancedlayout);
    // A controller without a main window has nobody to tell.
    EXPECT_FALSE(ShowPositionError(&document));
}

TEST(StartupServices, CustomMarksReachTheirJobOnceTheStartHasRun)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    CSkupMont& job = *controller.GetJob();
    Montaz& imposition = *job.GetCurrentMontaz();
    CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();

    // The job defines Gold with 20 % magenta; the mark's own Gold has 5 %
    // and overprints.
    Barva jobGold(wxS("Gold"), 0.0, 0.2, 0.6, 0.0, 1.0);
    jobGold.priority = true;
    job.colours.entries.Add(jobGold);
    CustomMark& rectangle = marks.AddNewMark(CustomMark::KindRectangle);
    rectangle.fillColour = Barva(wxS("Gold"), 0.0, 0.05, 0.0, 0.0, 1.0);
    rectangle.fillColour.overprint = true;

    // A PDF mark showing a logo; the job's table also lists a file that
    // another mark still shows.
    const auto addPdfMark = [&](const wxString& path) -> CustomMark&
    {
        CustomMark& mark = marks.AddNewMark(CustomMark::KindPdf);
        mark.GetPdfPage().SetFilePath(path);
        return mark;
    };
    addPdfMark(wxS("/marks/kept.pdf"));
    job.markfiles.AddMarkFile(wxS("/marks/kept.pdf"));
    job.markfiles.AddMarkFile(wxS("/marks/logo.pdf"));

    SetCustomMarkServices(CustomMarkServices());
    EXPECT_DOUBLE_EQ(marks.GetMark(0)->GetOutputFillColour(&imposition).m, 0.05);
    addPdfMark(wxS("/marks/logo.pdf")).SetKind(0, CustomMark::KindRectangle, 0, &imposition);
    EXPECT_EQ(job.markfiles.GetCount(), 2);

    host::InstallStartupServices(std::this_thread::get_id());
    const Barva output = marks.GetMark(0)->GetOutputFillColour(&imposition);
    EXPECT_DOUBLE_EQ(output.m, 0.2);
    EXPECT_DOUBLE_EQ(output.y, 0.6);
    EXPECT_TRUE(output.overprint);
    // A colour the job does not define stays the mark's own.
    marks.GetMark(0)->fillColour = Barva(wxS("Zinc"), 0.0, 0.05, 0.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(marks.GetMark(0)->GetOutputFillColour(&imposition).m, 0.05);

    // Turning the logo's mark into a rectangle drops the logo from the table.
    addPdfMark(wxS("/marks/logo.pdf")).SetKind(0, CustomMark::KindRectangle, 0, &imposition);
    ASSERT_EQ(job.markfiles.GetCount(), 1);
    EXPECT_EQ(job.markfiles.GetAt(0).path, wxS("/marks/kept.pdf"));
}
