#include "AcroFunc.h"
#include "RunCommand.h"
#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "EngineIdle.h"
#include "GuiThread.h"
#include "PdfCallLog.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "EngineCommandTest.h"
#include "HostTestViewer.h"
#include "LengthUnit.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "ObjectsPdf.h"

using namespace hostsdk;

namespace
{

// The boxes and rotation of every page as pdfinfo reads them: "1 TrimBox"
// to left, bottom, right, top; "1 rot" to the angle in the first value.
std::map<std::string, std::array<double, 4>> PdfInfoBoxes(const std::string& path, int pages)
{
    int status = -1;
    const std::string text =
        RunOutput("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" + path + "'", &status);
    EXPECT_EQ(status, 0) << text;
    std::map<std::string, std::array<double, 4>> boxes;
    const std::regex box(R"(Page\s+(\d+)\s+(\w+):\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+))");
    const std::regex rot(R"(Page\s+(\d+)\s+rot:\s+(-?\d+))");
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
    {
        if (std::regex_search(line, m, box))
            boxes[m[1].str() + " " + m[2].str()] = {std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                                                    std::stod(m[6])};
        else if (std::regex_search(line, m, rot))
            boxes[m[1].str() + " rot"] = {std::stod(m[2]), 0, 0, 0};
    }
    return boxes;
}

std::vector<std::string> FolderEntries(const wxString& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.utf8_string()))
        names.push_back(entry.path().filename().string());
    return names;
}

// An engine whose placements fail, standing for any command that throws in
// the middle of an export.
class FailingPlacementEngine : public AcroFunc
{
public:
    void PlaceOnSheet(CommandData&) override { throw std::runtime_error("the source page cannot be read"); }
};

// A PDF of pages that each draw a square from a stream of their own; the
// last page's stream claims an encoding its bytes do not have, so a save of
// an output that carries it fails.
std::string PagesWithDamagedLastStream(int pages)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < pages; ++i)
    {
        const int page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        const std::string data = i + 1 < pages ? "0 0 1 rg 10 10 80 80 re f\n" : "zz not hexadecimal zz\n";
        objects.push_back("<< /Length " + std::to_string(data.size()) +
                          (i + 1 < pages ? "" : " /Filter /ASCIIHexDecode") + " >>\nstream\n" + data + "endstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string pdf = ObjectsPdf(objects);
    return pdf;
}

// The descriptors this process has open.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Notes at every save what the process holds: open descriptors and the
// bytes in use on its heap.
class SaveWatchingEngine : public AcroFunc
{
public:
    bool SaveOutput(CommandData& command, bool* done) override
    {
        descriptors.push_back(OpenDescriptors());
        heapBytes.push_back(mallinfo2().uordblks);
        return AcroFunc::SaveOutput(command, done);
    }
    std::vector<int> descriptors;
    std::vector<size_t> heapBytes;
};

// Runs commands through the executor and records every reply the engine
// posts.
class OutputFixture : public EngineCommandTest
{
protected:
    std::unique_ptr<CommandData> Command(int32_t requestor)
    {
        auto record = std::make_unique<CommandData>();
        record->requestor = requestor;
        return record;
    }

    // A sheet page command: rectangles are left, top, width, height with y
    // measured down from the sheet's top edge.
    std::unique_ptr<CommandData> Sheet(int32_t requestor, int unit, double width, double height,
                                       CommandRect trim, bool withBleed, CommandRect bleed,
                                       std::unique_ptr<SheetExportSetting> setting, int32_t tag)
    {
        auto record = Command(requestor);
        record->unit = unit;
        record->rect1 = CommandRect{0, 0, width, height};
        record->rect2 = CommandRect{0, 0, width, height};
        record->rect4 = trim;
        record->rect3 = bleed;
        record->flagA = withBleed;
        record->sheetSetting = std::move(setting);
        record->tag = tag;
        return record;
    }

    std::unique_ptr<CommandData> Save(int32_t requestor, const wxString& path)
    {
        auto record = Command(requestor);
        record->path = path;
        return record;
    }

    // A source page placed at the sheet's top-left corner, 100 points square.
    std::unique_ptr<CommandData> Place(int32_t requestor, const wxString& source, int page)
    {
        auto record = Command(requestor);
        record->path = source;
        record->page = page;
        record->unit = UnitPoint;
        record->rect2 = CommandRect{0, 0, 100, 100};
        record->point = CommandPoint{0, 0};
        record->rect1 = CommandRect{0, 100, 0, 0};
        record->values[0] = 1.0;
        record->values[1] = 1.0;
        record->rect3 = CommandRect{0, 100, 100, 100};
        return record;
    }

    TempFolder folder{"vlxoutput"};
};

constexpr int32_t Job = 7;

std::atomic<int> documentCloses{0};
void CountDocumentCloses(const char* call)
{
    if (std::strcmp(call, "PDModel.DocClose") == 0)
        ++documentCloses;
}

void ExpectBox(const std::map<std::string, std::array<double, 4>>& boxes, const std::string& key,
               std::array<double, 4> expected)
{
    SCOPED_TRACE(key);
    const auto found = boxes.find(key);
    ASSERT_NE(found, boxes.end());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(found->second[i], expected[i], 0.01) << "value " << i;
}

} // namespace

TEST_F(OutputFixture, SheetsOfDifferentSizesKeepTheirBoxesRotationAndCorrection)
{
    AcroFunc engine;
    const wxString path = folder.Path() + "/Sheets.pdf";
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));

    // An A4 sheet in points with trim and bleed boxes.
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(Job, 5, 595, 842, {10, 20, 575, 800}, true, {5, 15, 585, 810}, nullptr, 1)));
    // A 10 × 5 inch sheet turned a quarter, without a bleed box.
    auto turned = std::make_unique<SheetExportSetting>();
    turned->SheetRotation = 1;
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(Job, 4, 10, 5, {1, 1, 8, 3}, false, {}, std::move(turned), 2)));
    // A corrected sheet: the content turned by 180 degrees about the centre
    // of a 400 × 300 pt sheet; the page turned -90 degrees, that is 270.
    auto corrected = std::make_unique<SheetExportSetting>();
    corrected->Cor = true;
    corrected->Rotation = 180;
    corrected->SheetRotation = -1;
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(Job, 5, 400, 300, {10, 20, 100, 50}, true, {-10, -10, 420, 320}, std::move(corrected),
                          3)));
    ASSERT_TRUE(Execute(engine, CmdSaveOutput, Save(Job, path)));
    ASSERT_TRUE(Execute(engine, CmdFinishExport, Command(Job)));

    // Each sheet was answered with its own value; the save succeeded.
    const auto sheets = RepliesWithId(ReplySheetAdded);
    ASSERT_EQ(sheets.size(), 3u);
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        EXPECT_EQ(sheets[i].intValue, Job);
        EXPECT_EQ(sheets[i].longValue, static_cast<long>(i + 1));
    }
    const auto saves = RepliesWithId(ReplyOutputSaved);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].longValue, 0) << "not failed";
    EXPECT_TRUE(RepliesWithId(ReplyEngineMessage).empty());
    EXPECT_EQ(RepliesWithId(ReplyExportFinished).size(), 1u);
    EXPECT_EQ(engine.outputDocument, nullptr);

    int status = -1;
    const std::string check = RunOutput("qpdf --check '" + path.utf8_string() + "'", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    // Only the output: the temporary file of the save is gone.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Sheets.pdf"});

    const auto boxes = PdfInfoBoxes(path.utf8_string(), 3);
    ExpectBox(boxes, "1 MediaBox", {0, 0, 595, 842});
    ExpectBox(boxes, "1 TrimBox", {10, 22, 585, 822});
    ExpectBox(boxes, "1 BleedBox", {5, 17, 590, 827});
    ExpectBox(boxes, "1 rot", {0, 0, 0, 0});
    ExpectBox(boxes, "2 MediaBox", {0, 0, 720, 360});
    ExpectBox(boxes, "2 TrimBox", {72, 72, 648, 288});
    ExpectBox(boxes, "2 rot", {90, 0, 0, 0});
    ExpectBox(boxes, "3 MediaBox", {0, 0, 400, 300});
    // (10, 230)-(110, 280) turned about (200, 150); the bleed box turned
    // stays (-10, -10)-(410, 310) and is kept on the sheet.
    ExpectBox(boxes, "3 TrimBox", {290, 20, 390, 70});
    ExpectBox(boxes, "3 BleedBox", {0, 0, 400, 300});
    ExpectBox(boxes, "3 rot", {270, 0, 0, 0});

    // The output carries the XMP packet the metadata job built, titled
    // after the file.
    const std::string xmp = RunOutput("pdfinfo -meta '" + path.utf8_string() + "'", &status);
    EXPECT_NE(xmp.find("xmpmeta"), std::string::npos) << xmp;
    EXPECT_NE(xmp.find("Sheets"), std::string::npos) << xmp;

    // pdfinfo shows a missing bleed box as the crop box: ask the file.
    PathName file = host::Support().pathFromText(path.utf8_string().c_str());
    PDDoc saved = host::Model().DocOpen(file, false);
    host::Support().releasePath(file);
    PDPage second = host::Model().DocAcquirePage(saved, 1);
    hostsdk::FixedRect ignored;
    EXPECT_FALSE(host::Model().PageGetBox(second, "BleedBox", &ignored));
    host::Model().PageRelease(second);
    host::Model().DocClose(saved);
}

TEST_F(OutputFixture, SheetCorrectionMatricesForEveryQuarterTurnAndShift)
{
    struct Case
    {
        const char* name;
        double rotation, skewX, skewY, scaleX, shiftX, shiftY;
        // a, b, c, d, h, v in points for a 400 × 300 pt sheet.
        std::array<double, 6> expected;
    };
    // Worked by hand: a point is moved to the centre, turned, skewed,
    // scaled, and moved back; (x, y) maps to (a x + c y + h, b x + d y + v).
    const Case cases[] = {
        {"turned 180", 180, 0, 0, 1, 0, 0, {-1, 0, 0, -1, 400, 300}},
        {"turned 90", 90, 0, 0, 1, 0, 0, {0, 1, -1, 0, 350, -50}},
        {"turned -270", -270, 0, 0, 1, 0, 0, {0, 1, -1, 0, 350, -50}},
        {"turned -90", -90, 0, 0, 1, 0, 0, {0, -1, 1, 0, 50, 350}},
        {"skew 90", 0, 90, 0, 1, 0, 0, {1, 1, 0, 1, 0, -200}},
        {"skew -90", 0, -90, 0, 1, 0, 0, {1, -1, 0, 1, 0, 200}},
        {"skew 270", 0, 270, 0, 1, 0, 0, {1, -1, 0, 1, 0, 200}},
        {"skew 180", 0, 180, 0, 1, 0, 0, {1, 0, 0, 1, 0, 0}},
        {"second skew 90", 0, 0, 90, 1, 0, 0, {1, 0, 1, 1, -150, 0}},
        {"skew 45", 0, 45, 0, 1, 0, 0, {1, 1, 0, 1, 0, -200}},
        {"half width, shifted right", 0, 0, 0, 0.5, 10, 0, {0.5, 0, 0, 1, 105, 0}},
        {"shifted down", 0, 0, 0, 1, 0, 20, {1, 0, 0, 1, 0, -20}},
    };
    AcroFunc engine;
    engine.sheetMediaBox.right = 400 * 65536;
    engine.sheetMediaBox.top = 300 * 65536;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SheetExportSetting setting;
        setting.Cor = true;
        setting.Rotation = c.rotation;
        setting.SkewX = c.skewX;
        setting.SkewY = c.skewY;
        setting.ScaleX = c.scaleX;
        setting.ShiftX = c.shiftX;
        setting.ShiftY = c.shiftY;
        engine.SetupSheetTransform(setting, 5);
        const FixedMatrix& m = engine.SheetCorrectionMatrix;
        const Fixed actual[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(actual[i] / 65536.0, c.expected[i], 2.0 / 65536) << "entry " << i;
        EXPECT_TRUE(engine.sheetCorrectionOn);
    }

    // Off: the identity, whatever the values say.
    SheetExportSetting off;
    off.Rotation = 90;
    engine.SetupSheetTransform(off, 5);
    EXPECT_FALSE(engine.sheetCorrectionOn);
    EXPECT_EQ(engine.SheetCorrectionMatrix.a, 65536);
    EXPECT_EQ(engine.SheetCorrectionMatrix.b, 0);
    EXPECT_EQ(engine.SheetCorrectionMatrix.h, 0);

    // A skew so near vertical that its factor cannot be a fixed number is
    // refused, not wrapped into a wrong matrix.
    SheetExportSetting steep;
    steep.Cor = true;
    steep.SkewX = 89.99999;
    EXPECT_THROW(engine.SetupSheetTransform(steep, 5), HostError);
}

TEST_F(OutputFixture, ASheetBeyondWhatAPageHoldsFailsWithItsMessage)
{
    AcroFunc engine;
    engine.retriesLeft = 0;
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
    // 12 m wide: more than 32767 points.
    EXPECT_FALSE(Execute(engine, CmdAddSheetPage, Sheet(Job, 1, 12000, 500, {}, false, {}, nullptr, 1)));
    EXPECT_EQ(engine.currentPage, nullptr);
    // The viewer's text of the refusal, not a clamped page, with the
    // length in the unit it names: 12000 mm are 34016 points.
    const auto messages = RepliesWithId(ReplyEngineMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find("34016 points"), wxNOT_FOUND) << messages[0].text;
    EXPECT_EQ(messages[0].longValue, 1) << "an export error";
    EXPECT_EQ(host::Model().DocGetNumPages(engine.outputDocument), 0);
    // The sheet is still answered.
    EXPECT_EQ(RepliesWithId(ReplySheetAdded).size(), 1u);
}

TEST_F(OutputFixture, AFailedSaveLeavesNoFileBehind)
{
    struct Case
    {
        const char* name;
        wxString target;
        // A folder or a FIFO stands at the target itself.
        bool targetIsFolder;
        bool targetIsFifo;
    };
    const Case cases[] = {
        {"missing folder", folder.Path() + "/missing/Out.pdf", false, false},
        {"folder at the target", folder.Path() + "/Taken.pdf", true, false},
        // Opened for writing, it would wait for a reader for ever.
        {"FIFO at the target", folder.Path() + "/Pipe.pdf", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(mutex);
            replies.clear();
        }
        if (c.targetIsFolder)
            std::filesystem::create_directory(c.target.utf8_string());
        if (c.targetIsFifo)
        {
            ASSERT_EQ(::mkfifo(c.target.utf8_str(), 0644), 0);
        }
        const auto before = FolderEntries(folder.Path());
        AcroFunc engine;
        engine.retriesLeft = 0;
        ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
        ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                        Sheet(Job, 5, 200, 100, {0, 0, 200, 100}, false, {}, nullptr, 1)));
        EXPECT_FALSE(Execute(engine, CmdSaveOutput, Save(Job, c.target)));

        const auto saves = RepliesWithId(ReplyOutputSaved);
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].longValue, 1) << "failed";
        const auto messages = RepliesWithId(ReplyEngineMessage);
        ASSERT_EQ(messages.size(), 1u);
        // The refused target is named; the viewer's write error has its
        // own text.
        if (c.targetIsFolder || c.targetIsFifo)
            EXPECT_NE(messages[0].text.Find(c.target), wxNOT_FOUND) << messages[0].text;
        else
            EXPECT_FALSE(messages[0].text.empty());
        // Nothing new in the folder, no temporary file, and the output is
        // closed.
        EXPECT_EQ(FolderEntries(folder.Path()), before);
        if (!c.targetIsFolder && !c.targetIsFifo)
        {
            EXPECT_FALSE(std::filesystem::exists(c.target.utf8_string()));
        }
        EXPECT_EQ(engine.outputDocument, nullptr);
        EXPECT_EQ(engine.currentPage, nullptr);
    }
}

TEST_F(OutputFixture, AnExportThatFailsMidwayWritesNothingAndIsCleanedUp)
{
    FailingPlacementEngine engine;
    engine.retriesLeft = 0;
    int brokenReports = 0;
    CommandQueue::Hooks hooks;
    hooks.breakJobReport = [&] { ++brokenReports; };
    GetEngineQueue().SetHooks(hooks);
    const wxString path = folder.Path() + "/Broken.pdf";
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage, Sheet(Job, 5, 200, 100, {0, 0, 200, 100}, false, {}, nullptr, 1)));
    auto place = Command(Job);
    place->path = folder.Path() + "/Source.pdf";
    EXPECT_FALSE(Execute(engine, CmdPlacePage, std::move(place)));

    // The failure was shown, the export stopped and its output thrown away.
    const auto messages = RepliesWithId(ReplyEngineMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error creating PDF: 2056");
    EXPECT_TRUE(GetEngineQueue().IsExportStopped(Job));
    EXPECT_EQ(engine.outputDocument, nullptr);
    EXPECT_EQ(engine.currentPage, nullptr);
    EXPECT_EQ(engine.retriesLeft, 1) << "the next export has its retry";
    // The automatic job's report ends as broken off and the job hears that
    // its export is over, failed.
    GetEngineQueue().SetHooks(CommandQueue::Hooks());
    EXPECT_EQ(brokenReports, 1);
    bool failedEnd = false;
    for (const EngineReply& reply : RepliesWithId(ReplyExportFinished))
        failedEnd = failedEnd || (reply.intValue == Job && reply.longValue == 1);
    EXPECT_TRUE(failedEnd);

    // A save that still arrives finds no sheet and writes nothing.
    EXPECT_FALSE(Execute(engine, CmdSaveOutput, Save(Job, path)));
    EXPECT_FALSE(std::filesystem::exists(path.utf8_string()));
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
    GetEngineQueue().RemoveStoppedExport(0, Job);
    GetEngineQueue().RemoveStoppedExport(1, Job);
}

TEST_F(OutputFixture, SavingWithoutASheetFailsQuietlyWhileARetryIsLeft)
{
    for (const int retries : {1, 0})
    {
        SCOPED_TRACE(retries);
        {
            std::lock_guard<std::mutex> lock(mutex);
            replies.clear();
        }
        AcroFunc engine;
        engine.retriesLeft = retries;
        ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
        CommandData save;
        save.requestor = Job;
        save.path = folder.Path() + "/Empty.pdf";
        EXPECT_FALSE(engine.SaveOutput(save, &save.done));
        const auto messages = RepliesWithId(ReplyEngineMessage);
        if (retries > 0)
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Unknown error");
        }
        ASSERT_EQ(engine.errorTexts.size(), 1u);
        EXPECT_EQ(engine.errorTexts[0], "SAVEX");
        EXPECT_FALSE(std::filesystem::exists((folder.Path() + "/Empty.pdf").utf8_string()));
    }
}

TEST_F(OutputFixture, AnInteractiveExportIsShownInAViewerWindow)
{
    AcroFunc engine;
    hostWindowHandle.store(0);
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(InteractiveRequestor)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, 1)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, 2)));
    ASSERT_TRUE(Execute(engine, CmdSaveOutput, Save(InteractiveRequestor, "Sheets.pdf")));

    const auto saves = RepliesWithId(ReplyOutputSaved);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].longValue, 0);
    EXPECT_NE(hostWindowHandle.load(), 0u);
    EXPECT_EQ(engine.outputDocument, nullptr) << "the viewer owns the shown output";
    hostsdk::View active = host::View().activeView();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(host::Model().DocGetNumPages(host::View().viewDocument(active)), 2);
    char title[256] = {};
    host::View().windowTitle(host::View().viewWindow(active), title, sizeof title);
    EXPECT_STREQ(title, "Sheets.pdf");

    // A second export of the same name, while the first is shown, gets the
    // next free name as its window title.
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(InteractiveRequestor)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, 1)));
    ASSERT_TRUE(Execute(engine, CmdSaveOutput, Save(InteractiveRequestor, "sheets.PDF")));
    active = host::View().activeView();
    host::View().windowTitle(host::View().viewWindow(active), title, sizeof title);
    EXPECT_STREQ(title, "sheets_1.PDF");
}

// A tool's document that the interactive user asked to be written to a file
// (the measuring tool's sheet, named by its completion message) is saved
// there and replaces the file of the last run; no viewer window shows an
// unsaved copy of it.
TEST_F(OutputFixture, AnInteractiveSaveToAFileWritesThatFileAndOpensNoWindow)
{
    std::vector<std::string> shown;
    HostTestViewer::viewer().SetOutputFolder(folder.Path().utf8_string() + "/shown");
    HostTestViewer::viewer().SetOutputReport([&shown](const std::string& path, const std::string& error)
                                             { shown.push_back(path.empty() ? "error: " + error : path); });
    const wxString path = folder.Path() + "/Measure.pdf";
    for (int pages : {2, 1})
    {
        SCOPED_TRACE(pages);
        const hostsdk::View before = host::View().activeView();
        AcroFunc engine;
        ASSERT_TRUE(Execute(engine, CmdStartExport, Command(InteractiveRequestor)));
        for (int page = 1; page <= pages; ++page)
            ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                                Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, page)));
        auto save = Save(InteractiveRequestor, path);
        save->flagB = true;
        ASSERT_TRUE(Execute(engine, CmdSaveOutput, std::move(save)));
        EXPECT_EQ(engine.outputDocument, nullptr);
        EXPECT_EQ(host::View().activeView(), before) << "no new window";
        int status = 0;
        const std::string check = RunOutput("qpdf --check " + ShellQuote(path.utf8_string()), &status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_EQ(RunCommand("qpdf --show-npages " + ShellQuote(path.utf8_string())).output,
                  std::to_string(pages) + "\n");
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(OutputFixture, AViewerWithoutWindowsSavesTheShownExportIntoItsOutputFolder)
{
    // As the viewer program does: the shown output goes to a file, and the
    // viewer says which.
    std::vector<std::string> saved;
    HostTestViewer::viewer().SetOutputFolder(folder.Path().utf8_string());
    HostTestViewer::viewer().SetOutputReport([&saved](const std::string& path, const std::string& error)
                                             { saved.push_back(path.empty() ? "error: " + error : path); });
    AcroFunc engine;
    ASSERT_TRUE(Execute(engine, CmdStartExport, Command(InteractiveRequestor)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, 1)));
    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                    Sheet(InteractiveRequestor, 5, 300, 200, {0, 0, 300, 200}, false, {}, nullptr, 2)));
    ASSERT_TRUE(Execute(engine, CmdSaveOutput, Save(InteractiveRequestor, "Sheets.pdf")));

    const std::string path = (folder.Path() + "/Sheets.pdf").utf8_string();
    ASSERT_EQ(saved, std::vector<std::string>{path});
    int status = 0;
    const std::string check = RunOutput("qpdf --check " + ShellQuote(path), &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(RunCommand("qpdf --show-npages " + ShellQuote(path)).output, "2\n");
    // The shown document is the saved file now.
    hostsdk::View active = host::View().activeView();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(engine.GetDocumentPath(host::View().viewDocument(active)), wxString::FromUTF8(path));
}

TEST_F(OutputFixture, AnnotatedSourcesAreListedAfterTheSave)
{
    struct Case
    {
        std::vector<wxString> sources;
        wxString list;
    };
    // One source stands alone; several each follow a line break.
    const Case cases[] = {{{"/a.pdf"}, "/a.pdf"},
                          {{"/a.pdf", "/b.pdf", "/c.pdf"}, "\n/a.pdf\n/b.pdf\n/c.pdf"},
                          {{}, ""}};
    const wxString notice = GetTextForKey("MSG/ANNOTATION");
    const wxString lead = notice.Left(notice.Find("%1"));
    ASSERT_FALSE(lead.empty());
    for (const Case& c : cases)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            replies.clear();
        }
        AcroFunc engine;
        ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
        ASSERT_TRUE(Execute(engine, CmdAddSheetPage, Sheet(Job, 5, 100, 100, {0, 0, 100, 100}, false, {}, nullptr, 1)));
        for (const wxString& source : c.sources)
            engine.annotatedSources.Add(source);
        ASSERT_TRUE(Execute(engine, CmdSaveOutput, Save(Job, folder.Path() + "/Notes.pdf")));
        const auto notices = RepliesWithId(ReplyEngineMessageHidden);
        EXPECT_TRUE(engine.annotatedSources.empty());
        if (c.sources.empty())
        {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, lead + c.list);
        EXPECT_EQ(notices[0].longValue, 0) << "not an export error";
    }
}

// A save that fails is replayed once from the journal. The replay reads each
// source as the first attempt did, once, and holds what that attempt held:
// no more descriptors, about the same memory, however many pages it places.
TEST_F(OutputFixture, AReplayAfterAFailedSaveHoldsWhatTheFirstAttemptHeld)
{
    for (const int pages : {40, 80})
    {
        SCOPED_TRACE(pages);
        {
            std::lock_guard<std::mutex> lock(mutex);
            replies.clear();
        }
        const wxString source = folder.Write("Pages" + std::to_string(pages) + ".pdf", PagesWithDamagedLastStream(pages));
        const wxString target = folder.Path() + "/Imposed.pdf";
        const size_t heapBefore = mallinfo2().uordblks;
        {
            SaveWatchingEngine engine;
            ASSERT_TRUE(Execute(engine, CmdStartExport, Command(Job)));
            for (int page = 0; page < pages; ++page)
            {
                if (page % 4 == 0)
                {
                    ASSERT_TRUE(Execute(engine, CmdAddSheetPage,
                                        Sheet(Job, UnitPoint, 400, 100, {0, 0, 400, 100}, false, {}, nullptr, page / 4 + 1)));
                }
                ASSERT_TRUE(Execute(engine, CmdPlacePage, Place(Job, source, page)));
            }
            EXPECT_FALSE(Execute(engine, CmdSaveOutput, Save(Job, target)));
            ReplayAfterFailure(engine);

            ASSERT_EQ(engine.descriptors.size(), 2u) << "the first save and the replay's";
            EXPECT_LE(engine.descriptors[1], engine.descriptors[0]);
            // An allocator that reports no heap (a sanitizer's) leaves the
            // descriptors to tell.
            if (heapBefore > 0)
            {
                const auto held = [&](size_t bytes) { return static_cast<int64_t>(bytes) - static_cast<int64_t>(heapBefore); };
                const int64_t first = held(engine.heapBytes[0]);
                const int64_t replay = held(engine.heapBytes[1]);
                EXPECT_LT(replay, first + first / 2) << first << " bytes held at the first save";
            }
            // The replay failed as the first attempt did: shown once, nothing
            // written, the sources closed.
            const auto messages = RepliesWithId(ReplyEngineMessage);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].text.Find(source), wxNOT_FOUND) << "the damaged file is named: " << messages[0].text;
            const auto saves = RepliesWithId(ReplyOutputSaved);
            ASSERT_FALSE(saves.empty());
            EXPECT_EQ(saves.back().longValue, 1) << "failed";
            EXPECT_EQ(engine.GetReadDocumentCount(), 0u);
        }
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{("Pages" + std::to_string(pages) + ".pdf")});
        std::filesystem::remove(source.utf8_string());
    }
}

// Freeing a saved export's documents is left until the export has been
// reported: the save closes nothing, the engine's next rest closes the
// output and its source, and so does the next export's start.
TEST_F(OutputFixture, ASavedExportsDocumentsAreClosedWhenTheEngineRests)
{
    AcroFunc* engine = host::GetEngine();
    EngineIdle* idle = host::GetEngineIdle();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(idle, nullptr);
    const wxString source = folder.Write(
        "Source.pdf", ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}));
    const wxString target = folder.Path() + "/Imposed.pdf";
    auto exportOnce = [&]
    {
        ASSERT_TRUE(Execute(*engine, CmdStartExport, Command(Job)));
        ASSERT_TRUE(Execute(*engine, CmdAddSheetPage, Sheet(Job, UnitPoint, 200, 100, {0, 0, 200, 100}, false, {}, nullptr, 1)));
        ASSERT_TRUE(Execute(*engine, CmdPlacePage, Place(Job, source, 0)));
        ASSERT_TRUE(Execute(*engine, CmdSaveOutput, Save(Job, target)));
    };
    documentCloses = 0;
    viewerpdf::SetPdfCallLogger(&CountDocumentCloses);

    exportOnce();
    EXPECT_EQ(documentCloses.load(), 0);
    EXPECT_EQ(engine->GetReadDocumentCount(), 0u) << "a later read opens the file afresh";
    EXPECT_EQ(engine->GetFinishedDocumentCount(), 2u);
    // The output is whole before its documents close.
    int status = -1;
    const std::string info = RunOutput("pdfinfo '" + target.utf8_string() + "'", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;

    // The idle tail comes after a few rounds without work.
    for (int round = 0; round < 4; ++round)
        idle->RunIdle();
    EXPECT_EQ(documentCloses.load(), 2);
    EXPECT_EQ(engine->GetFinishedDocumentCount(), 0u);

    exportOnce();
    EXPECT_EQ(engine->GetFinishedDocumentCount(), 2u);
    ASSERT_TRUE(Execute(*engine, CmdStartExport, Command(Job)));
    EXPECT_EQ(documentCloses.load(), 4) << "the next export closes them before it begins";
    EXPECT_EQ(engine->GetFinishedDocumentCount(), 0u);
    engine->CleanupAfterFailure(nullptr);
    viewerpdf::SetPdfCallLogger(nullptr);
}
