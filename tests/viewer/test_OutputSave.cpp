// A document that a plug-in shows in a new view under a title, without a
// file of its own, is saved by the viewer stand-in into its output folder:
// under the title, never over a file the viewer holds open, through the
// model's temporary-file-and-rename save, with the path reported.

#include "OutputSave.h"
#include "PdfTables.h"
#include "ViewerHost.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace hostsdk;

namespace {

std::string ReadAll(const fs::path& path)
{
    // Read as bytes, so two results can be compared for an unchanged file. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting lets the tests compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A one-page document made by the model, with no file yet.
Document NewDocument()
{
    const PDModelTable& model = viewerpdf::ModelTable();
    Document document = model.DocCreate();
    // Fixed-point points: 200 by 300.
    FixedRect box;
    // Coordinates are 16.16 fixed point, so 300 points are stored as 300 * 65536 = 19660800. The
    // other two edges keep the values the type starts with.
    box.top = 300 << 16;
    box.right = 200 << 16;
    // The page handle is released at once, as only the document is needed. It is returned open,
    // and closing it is up to whoever takes it over.
    model.PageRelease(model.DocCreatePage(document, -1, box));
    return document;
}

// Leaves a finished file on disk and no open document behind, so a test can open the file itself.
void WriteSource(const std::string& path)
{
    const PDModelTable& model = viewerpdf::ModelTable();
    Document document = NewDocument();
    PathName name = viewerpdf::FileSysTable().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.path = name;
    model.DocSave(document, &params);
    // The path name is used by the save through the parameters, so it is released only afterwards.
    viewerpdf::FileSysTable().releasePath(name);
    model.DocClose(document);
}

class OutputSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The viewer is one object for the whole process. It is reset before and after each test
        // so that documents and settings of one test do not reach the next.
        viewer().Reset();
        // Successes and failures go into one list in the order they are reported. An empty path
        // marks a failure, which is stored with the prefix "error: " to tell it from a saved path.
        viewer().SetOutputReport([this](const std::string& path, const std::string& error)
                                 { reports.push_back(path.empty() ? "error: " + error : path); });
        view = static_cast<const AcroViewTable*>(viewer().OfferedTable("AcroView"));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override { viewer().Reset(); }

    static vlxviewer::Viewer& viewer() { return vlxviewer::Viewer::Get(); }
    fs::path Folder() const { return fs::path(folder.Path().utf8_string()); }
    // The plug-in's call: the document shown in a new view under a title.
    View Show(const char* title) { return view->openViewOfDocumentTitled(NewDocument(), title); }

    TempFolder folder{"vlxoutput"};
    const AcroViewTable* view = nullptr;
    std::vector<std::string> reports;
};

} // namespace

TEST(OutputSave, TheTitleGivesTheFileName)
{
    // Only the part after the last slash counts, so "a/" leaves nothing and falls back to
    // Untitled, as does "..". An ending of .pdf in either case is kept as written; "flyer.pdf.txt"
    // ends otherwise and gets .pdf added.
    const struct
    {
        const char* title;
        const char* name;
    } cases[] = {
        {"booklet", "booklet.pdf"},        {"booklet.pdf", "booklet.pdf"},
        {"Booklet.PDF", "Booklet.PDF"},    {"sub/dir/report", "report.pdf"},
        {"", "Untitled.pdf"},             {"..", "Untitled.pdf"},
        {"a/", "Untitled.pdf"},           {"flyer.pdf.txt", "flyer.pdf.txt.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vlxviewer::OutputFileName(c.title), c.name) << c.title;
}

TEST(OutputSave, AnOpenFileIsNeverChosenItsNameGetsTheNextFreeNumber)
{
    // The plain name and number 2 are taken, so 3 is chosen although 4 is taken as well: the first
    // gap wins, not the number after the highest.
    const std::vector<std::string> open = {"/out/booklet.pdf", "/out/booklet-2.pdf", "/out/booklet-4.pdf"};
    const auto isOpen = [&open](const std::string& path)
    { return std::find(open.begin(), open.end(), path) != open.end(); };
    EXPECT_EQ(vlxviewer::ChooseOutputPath("/out", "booklet", isOpen), "/out/booklet-3.pdf");
    EXPECT_EQ(vlxviewer::ChooseOutputPath("/out", "flyer", isOpen), "/out/flyer.pdf");
    // With every candidate open the search has to end all the same, and an empty path tells that
    // none was found.
    EXPECT_EQ(vlxviewer::ChooseOutputPath("/out", "x", [](const std::string&) { return true; }), "");
}

TEST(OutputSave, PathsNamingOneFileAreTheSame)
{
    TempFolder temp{"vlxsame"};
    const fs::path base(temp.Path().utf8_string());
    fs::create_directory(base / "real");
    // Only the folder and its link are made, never a.pdf or b.pdf, so the comparison must also
    // work for files that do not exist yet.
    fs::create_directory_symlink(base / "real", base / "link");
    EXPECT_TRUE(vlxviewer::SameFile((base / "real/a.pdf").string(), (base / "link/a.pdf").string()));
    EXPECT_TRUE(vlxviewer::SameFile((base / "real/../real/a.pdf").string(), (base / "real/a.pdf").string()));
    EXPECT_FALSE(vlxviewer::SameFile((base / "real/a.pdf").string(), (base / "real/b.pdf").string()));
    // Two empty paths name no file, so they do not count as the same one.
    EXPECT_FALSE(vlxviewer::SameFile("", ""));
}

TEST_F(OutputSaveTest, WithoutAnOutputFolderTheShownDocumentStaysUnsaved)
{
    // An empty folder name means that there is no output folder. The view must still open, with
    // neither a report nor a file.
    viewer().SetOutputFolder(std::string());
    ASSERT_NE(Show("booklet.pdf"), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

TEST_F(OutputSaveTest, TheShownDocumentIsSavedUnderItsTitleAndATakenSourceIsLeftAlone)
{
    // The job's source lies where the output would go and is open in the
    // viewer, as an export's sources are.
    const fs::path source = Folder() / "booklet.pdf";
    WriteSource(source.string());
    const std::string before = ReadAll(source);
    Document sourceDocument = nullptr;
    {
        // Opening the source makes its path one the viewer holds open, which is what keeps the
        // output off it. The document stays open until the end of the test.
        PathName name = viewerpdf::FileSysTable().pathFromText(source.c_str());
        sourceDocument = viewerpdf::ModelTable().DocOpen(name, false);
        viewerpdf::FileSysTable().releasePath(name);
    }
    viewer().SetOutputFolder(Folder().string());

    ASSERT_NE(Show("booklet.pdf"), nullptr);
    // A second export under the same title finds the first one open.
    ASSERT_NE(Show("booklet"), nullptr);
    // The title "booklet.pdf" meets the open source and moves on to number 2. The title "booklet"
    // gives the same file name, finds the source and number 2 open, and gets number 3.
    const std::vector<std::string> expected = {(Folder() / "booklet-2.pdf").string(),
                                               (Folder() / "booklet-3.pdf").string()};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(ReadAll(source), before);
    // Complete files, and no temporary file left beside them.
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"booklet-2.pdf", "booklet-3.pdf", "booklet.pdf"}));
    for (const std::string& path : expected)
    {
        const std::string text = ReadAll(path);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // file begins with the PDF header. The end marker below shows that it was written to its
        // end.
        EXPECT_EQ(text.rfind("%PDF-", 0), 0u) << path;
        EXPECT_NE(text.find("%%EOF"), std::string::npos) << path;
    }
    EXPECT_EQ(viewer().CountLog("saved "), 2u);
    viewerpdf::ModelTable().DocClose(sourceDocument);
}

TEST_F(OutputSaveTest, AFolderThatCannotTakeTheFileIsReportedAndTheViewStays)
{
    // This folder is never created, so the save has nowhere to write.
    const fs::path missing = Folder() / "gone";
    viewer().SetOutputFolder(missing.string());
    EXPECT_NE(Show("booklet"), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    // Only the beginning of the message is compared; what follows the path is left open. The
    // prefix comes from the fixture's report function.
    EXPECT_EQ(reports[0].rfind("error: cannot save booklet as " + (missing / "booklet.pdf").string(), 0), 0u)
        << reports[0];
    // A failed save must not create the folder on its own.
    EXPECT_FALSE(fs::exists(missing));
}
