#include "AcroFunc.h"
#include "AssertionCounter.h"
#include "CPdfPage.h"
#include "CommandExecutor.h"
#include "EngineReply.h"
#include "EngineRequests.h"
#include "FFArrayStringInt.h"
#include "HostModifiedList.h"
#include "HostTables.h"
#include "EngineCommandTest.h"
#include "HostTestViewer.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "SourcePage.h"
#include "StringIntBarvy.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <wx/filename.h>

namespace
{

// A PDF of `pages` pages of width × height points, written byte by byte
// with a correct cross-reference table; `damage` spoils it afterwards.
enum class Damage
{
    None,
    // The table's rows are garbage.
    BrokenTable,
    // Every offset points 7 bytes off.
    WrongOffsets,
    // The trailer's previous table is the table itself.
    LoopingChain,
};

std::string MakePdf(int pages, int width, int height, Damage damage)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                          std::to_string(height) + "] >>");
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets)
    {
        char row[32];
        const size_t written = damage == Damage::WrongOffsets ? offset + 7 : offset;
        std::snprintf(row, sizeof row, "%010zu 00000 n \n", written);
        pdf += damage == Damage::BrokenTable ? std::string("garbage garbage xx\n") : std::string(row);
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
    if (damage == Damage::LoopingChain)
        pdf += " /Prev " + std::to_string(xref);
    pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << bytes;
}

// Writes a fixture again as a later edit does. The file system stamps a
// write with a clock coarser than a millisecond, so a rewrite right after
// the first write may keep its time; with the same size the file would look
// untouched. The rewrite is dated a second after the first write instead.
void Rewrite(const wxString& path, const std::string& bytes)
{
    const std::filesystem::path file(path.utf8_string());
    const auto written = std::filesystem::last_write_time(file);
    WriteFile(path, bytes);
    std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
}

class HandlerFixture : public EngineCommandTest
{
protected:
    void TearDown() override
    {
        EngineCommandTest::TearDown();
        engine.CloseAllDocuments();
        engine.CloseQueuedDocuments();
    }

    bool Run(int32_t code, std::unique_ptr<CommandData> record)
    {
        return Execute(engine, code, std::move(record));
    }

    wxString Fixture(const char* name, const std::string& bytes)
    {
        const wxString path = folder.Path() + "/" + name;
        WriteFile(path, bytes);
        return path;
    }

    TempFolder folder{"vlxhandlers"};
    AcroFunc engine;
};

constexpr int32_t Job = 9;

} // namespace

TEST_F(HandlerFixture, DamagedFilesThatTheHostRepairsAreCountedInFull)
{
    struct Case
    {
        const char* name;
        Damage damage;
    };
    const Case cases[] = {
        {"good.pdf", Damage::None},
        {"broken-table.pdf", Damage::BrokenTable},
        {"wrong-offsets.pdf", Damage::WrongOffsets},
        {"looping-chain.pdf", Damage::LoopingChain},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = Fixture(c.name, MakePdf(3, 200, 100, c.damage));
        int32_t count = 0;
        auto record = std::make_unique<CommandData>();
        record->requestor = Job;
        record->tag = 41;
        record->path = path;
        record->data1 = &count;
        ASSERT_TRUE(Run(CmdCountPages, std::move(record)));
        EXPECT_EQ(count, 3);
    }
    // Every command was answered with its own value, and no file was
    // reported as unreadable.
    const auto done = RepliesWithId(ReplyCommandDone);
    ASSERT_EQ(done.size(), 4u);
    for (const EngineReply& reply : done)
    {
        EXPECT_EQ(reply.intValue, Job);
        EXPECT_EQ(reply.longValue, 41);
    }
    EXPECT_TRUE(RepliesWithId(ReplyEngineMessage).empty());
}

TEST_F(HandlerFixture, ATableOfFilesGetsTheirCountsAndMinusOneForWhatCannotBeRead)
{
    const wxString good = Fixture("good.pdf", MakePdf(2, 200, 100, Damage::None));
    const wxString repaired = Fixture("repaired.pdf", MakePdf(5, 200, 100, Damage::WrongOffsets));
    const wxString garbage = Fixture("garbage.pdf", "this is no PDF at all\n");
    const wxString missing = folder.Path() + "/missing.pdf";
    PdfSoubory table;
    for (const wxString& path : {good, repaired, garbage, missing})
        table.AddFile(SourceFileInfo(path, 0, 0, 0, 0));
    auto record = std::make_unique<CommandData>();
    record->requestor = Job;
    record->sourceFiles = &table;
    ASSERT_TRUE(Run(CmdCountPages, std::move(record)));

    EXPECT_EQ(table.GetPageCountAt(0), 2);
    EXPECT_EQ(table.GetPageCountAt(1), 5);
    EXPECT_EQ(table.GetPageCountAt(2), -1);
    EXPECT_EQ(table.GetPageCountAt(3), -1);
    EXPECT_EQ(RepliesWithId(ReplyCommandDone).size(), 1u);
}

// A file the viewer cannot read: the message gives the reason and names the
// file once, at its end, although the viewer's own text begins with it.
TEST_F(HandlerFixture, AnUnreadableFileIsNamedOnceInItsMessage)
{
    const wxString path = Fixture("broken.pdf", "%PDF-1.4\ngarbage garbage\n%%EOF\n");
    int32_t count = 0;
    auto record = std::make_unique<CommandData>();
    record->requestor = Job;
    record->path = path;
    record->data1 = &count;
    ASSERT_TRUE(Run(CmdCountPages, std::move(record)));
    const auto messages = RepliesWithId(ReplyEngineMessage);
    ASSERT_EQ(messages.size(), 1u);
    const wxString text = messages[0].text;
    EXPECT_TRUE(text.EndsWith(": " + path)) << text;
    EXPECT_EQ(text.Find(path), static_cast<int>(text.length() - path.length())) << text;
    EXPECT_NE(text.Find("trailer"), wxNOT_FOUND) << "the viewer's reason: " << text;
}

TEST_F(HandlerFixture, PageBoxesOfOnePageAndOfAListAreAnswered)
{
    const wxString path = Fixture("two.pdf", MakePdf(2, 300, 200, Damage::BrokenTable));

    auto one = std::make_unique<CommandData>();
    one->requestor = Job;
    one->path = path;
    one->page = 2;
    ASSERT_TRUE(Run(CmdReadPageBoxes, std::move(one)));
    const auto boxes = RepliesWithId(ReplyPageBoxes);
    ASSERT_EQ(boxes.size(), 1u);
    std::unique_ptr<StringIntBarvy> answer(static_cast<StringIntBarvy*>(boxes[0].payload));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->path, path);
    EXPECT_EQ(answer->page, 2);
    EXPECT_EQ(boxes[0].intValue, Job);

    // A file that is not there gets no answer at all.
    auto none = std::make_unique<CommandData>();
    none->requestor = Job;
    none->path = folder.Path() + "/absent.pdf";
    none->page = 1;
    ASSERT_TRUE(Run(CmdReadPageBoxes, std::move(none)));
    EXPECT_EQ(RepliesWithId(ReplyPageBoxes).size(), 1u);

    // Three pairs, one of a missing file: three colour lists all the same.
    FFArrayStringInt pairs;
    pairs.Add(path, 1);
    pairs.Add(folder.Path() + "/absent.pdf", 1);
    pairs.Add(path, 2);
    BarvyArray lists;
    auto list = std::make_unique<CommandData>();
    list->requestor = Job;
    list->list = &pairs;
    list->data1 = &lists;
    ASSERT_TRUE(Run(CmdReadPageBoxesOfFiles, std::move(list)));
    EXPECT_EQ(lists.GetCount(), 3u);
    EXPECT_EQ(lists[1].GetCount(), 0u);
    EXPECT_EQ(RepliesWithId(ReplyCommandDone).size(), 1u);
}

TEST_F(HandlerFixture, SourcePagesAreCheckedAndRereadAgainstTheirFiles)
{
    const wxString kept = Fixture("kept.pdf", MakePdf(1, 200, 100, Damage::LoopingChain));
    const wxString changing = Fixture("changing.pdf", MakePdf(1, 200, 100, Damage::None));
    const wxString going = Fixture("going.pdf", MakePdf(1, 200, 100, Damage::None));

    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    PageGroup& group = groups.GetGroupAt(0);
    for (const wxString& path : {kept, changing, going})
    {
        SourcePage page(path, 1);
        // The engine fills the boxes as it does when pages are imported.
        ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
        group.InsertPage(-1, page, -1);
    }
    // 200 × 100 points read from the file, in fixed points.
    EXPECT_EQ(group.GetPage(0).GetMediaBoxFixed().right, 200 * 65536);
    EXPECT_EQ(group.GetPage(0).GetMediaBoxFixed().top, 100 * 65536);

    auto check = [&]
    {
        uint8_t result = 7;
        auto record = std::make_unique<CommandData>();
        record->requestor = Job;
        record->resultRecord = &groups;
        record->unit = 5;
        record->result = &result;
        EXPECT_TRUE(Run(CmdCheckSourcePages, std::move(record)));
        return result;
    };
    EXPECT_EQ(check(), 1) << "nothing changed";

    // One file gets a larger page; the next check sees it.
    engine.CloseAllDocuments();
    Rewrite(changing, MakePdf(1, 400, 100, Damage::None));
    EXPECT_EQ(check(), 0);

    // Re-reading takes the new size and drops the page whose file is gone.
    engine.CloseAllDocuments();
    std::filesystem::remove(going.utf8_string());
    PdfSoubory table;
    auto reread = std::make_unique<CommandData>();
    reread->requestor = Job;
    reread->resultRecord = &groups;
    reread->sourceFiles = &table;
    reread->unit = 5;
    ASSERT_TRUE(Run(CmdRereadSourcePages, std::move(reread)));
    ASSERT_EQ(group.GetPageCount(), 2);
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        const SourcePage& page = group.GetPage(i);
        EXPECT_NE(page.GetFileName(), going);
        EXPECT_EQ(page.GetMediaBoxFixed().right, (page.GetFileName() == changing ? 400 : 200) * 65536)
            << page.GetFileName();
    }
    const auto messages = RepliesWithId(ReplyEngineMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find("going.pdf"), wxNOT_FOUND) << messages[0].text;
    // The table holds the files still in use, with their page counts.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetPageCount(kept), 1);
    EXPECT_EQ(table.GetPageCount(changing), 1);
    EXPECT_EQ(check(), 1) << "the re-read pages match their files again";
}

TEST_F(HandlerFixture, LoadingSourceFilesInsertsEveryReadablePageWithItsTags)
{
    const wxString repaired = Fixture("repaired.pdf", MakePdf(3, 200, 100, Damage::BrokenTable));
    Fixture("second.pdf", MakePdf(2, 300, 150, Damage::None));

    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    SourcePage existing(folder.Path() + "/other.pdf", 1);
    groups.GetGroupAt(0).InsertPage(-1, existing, 0);

    LoadSourceFilesRequest request;
    request.requestor = InteractiveRequestor;
    request.folder = folder.Path();
    // Relative names against the folder, an empty one passed over, and a
    // missing file that is given up after the short wait.
    request.fileNames.Add("repaired.pdf");
    request.fileNames.Add("");
    request.fileNames.Add("missing.pdf");
    request.fileNames.Add("second.pdf");
    request.pageGroups = &groups;
    request.groupId = 1;
    request.tags = {4, 6};
    request.table = &groups.sourceFiles;
    // Before the page that was there.
    request.insertIndex = 0;

    auto record = std::make_unique<CommandData>();
    record->requestor = InteractiveRequestor;
    record->tag = 12;
    record->data1 = &request;
    ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));

    const PageGroup& group = groups.GetGroupAt(0);
    ASSERT_EQ(group.GetPageCount(), 6);
    const struct
    {
        const char* file;
        int32_t number;
        int32_t width;
    } expected[] = {{"repaired.pdf", 1, 200}, {"repaired.pdf", 2, 200}, {"repaired.pdf", 3, 200},
                    {"second.pdf", 1, 300},   {"second.pdf", 2, 300},   {"other.pdf", 1, 0}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const SourcePage& page = group.GetPage(i);
        EXPECT_EQ(page.GetFileName(), folder.Path() + "/" + expected[i].file);
        EXPECT_EQ(page.GetPageNumber(), expected[i].number);
        EXPECT_EQ(page.GetMediaBoxFixed().right, expected[i].width * 65536);
        if (i < 5)
        {
            EXPECT_EQ(page.GetTags(), (std::vector<int32_t>{4, 6}));
        }
    }
    EXPECT_TRUE(groups.pagesLoaded);
    EXPECT_EQ(groups.sourceFiles.GetPageCount(repaired), 3);
    // Pages were loaded but one file failed: the user hears of it.
    const auto messages = RepliesWithId(ReplyEngineMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, GetTextForKey("MSG/IMPORTPAGESERROR"));
    const auto done = RepliesWithId(ReplyCommandDone);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].longValue, 12);
}

// An automatic job gives its watched folder and the full paths of its
// inputs, which may lie in a subfolder of it or elsewhere: a full path is
// loaded as it is, never cut to its name under the folder, and raises no
// toolkit assertion.
TEST_F(HandlerFixture, FullPathsAreLoadedAsTheyAreBesideNamesInTheFolder)
{
    Fixture("near.pdf", MakePdf(1, 210, 100, Damage::None));
    const wxString sub = folder.Path() + "/sub";
    ASSERT_TRUE(wxFileName::Mkdir(sub));
    const wxString far = sub + "/far.pdf";
    WriteFile(far, MakePdf(2, 330, 100, Damage::None));
    // A file of the same name in the folder itself, which a path cut to its
    // name would load instead.
    Fixture("far.pdf", MakePdf(1, 999, 100, Damage::None));

    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    LoadSourceFilesRequest request;
    request.requestor = Job;
    request.folder = folder.Path();
    request.fileNames.Add(far);
    request.fileNames.Add("near.pdf");
    request.pageGroups = &groups;
    request.groupId = 1;
    request.table = &groups.sourceFiles;
    auto record = std::make_unique<CommandData>();
    record->requestor = Job;
    record->data1 = &request;
    AssertionCounter assertions;
    ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));
    EXPECT_EQ(assertions.Seen(), 0);

    const PageGroup& group = groups.GetGroupAt(0);
    const struct
    {
        wxString file;
        int32_t number;
        int32_t width;
    } expected[] = {{far, 1, 330}, {far, 2, 330}, {folder.Path() + "/near.pdf", 1, 210}};
    ASSERT_EQ(group.GetPageCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(group.GetPage(i).GetFileName(), expected[i].file);
        EXPECT_EQ(group.GetPage(i).GetPageNumber(), expected[i].number);
        EXPECT_EQ(group.GetPage(i).GetMediaBoxFixed().right, expected[i].width * 65536);
    }
}

TEST_F(HandlerFixture, AMarkPageIsCheckedAgainstItsRepairedFile)
{
    const wxString path = Fixture("mark.pdf", MakePdf(2, 200, 100, Damage::WrongOffsets));
    struct Case
    {
        int32_t pageNumber;
        bool usable;
    };
    const Case cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pageNumber);
        PdfSoubory table;
        CPdfPage page;
        page.SetFilePath(path);
        page.pageNumber = c.pageNumber;
        auto record = std::make_unique<CommandData>();
        record->requestor = Job;
        record->path = path;
        record->pdfPage = &page;
        record->sourceFiles = &table;
        ASSERT_TRUE(Run(CmdReadPdfPageInfo, std::move(record)));
        EXPECT_EQ(page.IsUsable(), c.usable);
        if (c.usable)
        {
            EXPECT_EQ(table.GetPageCount(path), 2);
        }
    }

    // The table's entry of the page's file is refreshed with its count.
    PdfSoubory table;
    CPdfPage page;
    page.SetFilePath(path);
    auto update = std::make_unique<CommandData>();
    update->requestor = Job;
    update->pdfPage = &page;
    update->sourceFiles = &table;
    ASSERT_TRUE(Run(CmdCountPdfPageFile, std::move(update)));
    EXPECT_EQ(table.GetPageCount(path), 2);
    EXPECT_EQ(RepliesWithId(ReplyCommandDone).size(), 3u);

    // Re-reading the page's record: available while its file has pages,
    // with the table's stamps; unavailable once the file is gone.
    for (const bool present : {true, false})
    {
        SCOPED_TRACE(present);
        if (!present)
        {
            engine.CloseAllDocuments();
            std::filesystem::remove(path.utf8_string());
        }
        CPdfPage record;
        record.SetFilePath(path);
        record.pageNumber = 2;
        auto refresh = std::make_unique<CommandData>();
        refresh->requestor = Job;
        refresh->pdfPage = &record;
        refresh->sourceFiles = &table;
        ASSERT_TRUE(Run(CmdRefreshPdfPage, std::move(refresh)));
        EXPECT_EQ(record.IsUsable(), present);
        if (present)
        {
            EXPECT_NE(record.fileSize, 0u);
        }
    }
}

TEST_F(HandlerFixture, RelinkingKeepsFilesWhosePagesStillMatchAndDropsTheOthers)
{
    const wxString kept = Fixture("kept.pdf", MakePdf(2, 200, 100, Damage::None));
    const wxString changing = Fixture("changing.pdf", MakePdf(1, 200, 100, Damage::None));
    const wxString found = Fixture("found.pdf", MakePdf(1, 200, 100, Damage::None));

    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    PageGroup& group = groups.GetGroupAt(0);
    for (const wxString& path : {kept, changing, found})
    {
        SourcePage page(path, 1);
        ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
        group.InsertPage(-1, page, -1);
        // Recorded with a page count of 1 and the file's present stamps.
        groups.sourceFiles.UpdateFile(path, 1, false);
        groups.sourceFiles.SetUsedAt(groups.sourceFiles.FindFile(path), true);
    }
    auto relink = [&](const wxArrayString& alreadyFound)
    {
        uint8_t result = 7;
        auto record = std::make_unique<CommandData>();
        record->requestor = Job;
        record->resultRecord = &groups;
        record->list = const_cast<wxArrayString*>(&alreadyFound);
        record->unit = 5;
        record->result = &result;
        EXPECT_TRUE(Run(CmdCheckPageList, std::move(record)));
        return result;
    };
    EXPECT_EQ(relink(wxArrayString()), 1) << "every page matches";
    // The entry of the two-page file now holds its true count.
    EXPECT_EQ(groups.sourceFiles.GetPageCount(kept), 2);

    // Two files get wider pages; one of them was already found by the user,
    // so only the other is checked, fails and leaves use with its old stamps.
    engine.CloseAllDocuments();
    Rewrite(changing, MakePdf(1, 400, 100, Damage::None));
    Rewrite(found, MakePdf(1, 400, 100, Damage::None));
    wxArrayString alreadyFound;
    alreadyFound.Add(found);
    EXPECT_EQ(relink(alreadyFound), 0);
    const PdfSoubory& table = groups.sourceFiles;
    EXPECT_FALSE(table.GetAt(table.FindFile(changing)).used);
    EXPECT_FALSE(table.IsFileCurrent(changing)) << "the old stamps stay";
    EXPECT_TRUE(table.GetAt(table.FindFile(found)).used);
    EXPECT_TRUE(table.GetAt(table.FindFile(kept)).used);
    EXPECT_EQ(RepliesWithId(ReplyCommandDone).size(), 2u);
}

TEST_F(HandlerFixture, AMarkFileIsTakenAgainOnlyWithThePageCountTheTableRecorded)
{
    const wxString path = Fixture("mark.pdf", MakePdf(2, 200, 100, Damage::WrongOffsets));
    const wxString missing = folder.Path() + "/missing.pdf";
    struct Case
    {
        const char* what;
        wxString file;
        int32_t pageNumber;
        int32_t recordedCount; // 0: the table has no entry for the file
        bool taken;
    };
    const Case cases[] = {
        {"same count", path, 2, 2, true},
        {"file lost a page", path, 2, 3, false},
        {"new to the table", path, 1, 0, true},
        {"page beyond the file", path, 3, 0, false},
        {"file missing", missing, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdfSoubory table;
        if (c.recordedCount > 0)
            table.SetFile(c.file, c.recordedCount, 1, 1, 0);
        CPdfPage page;
        page.SetFilePath(c.file);
        page.pageNumber = c.pageNumber;
        page.fileTime = 5;
        page.fileSize = 5;
        uint8_t result = 7;
        auto record = std::make_unique<CommandData>();
        record->requestor = Job;
        record->path = c.file;
        record->pdfPage = &page;
        record->sourceFiles = &table;
        record->result = &result;
        ASSERT_TRUE(Run(CmdVerifyPdfPage, std::move(record)));
        EXPECT_EQ(result, c.taken ? 1 : 0);
        EXPECT_EQ(page.IsUsable(), c.taken);
        if (c.taken)
        {
            // The file's present stamps, from the refreshed entry.
            EXPECT_EQ(table.GetPageCount(c.file), 2);
            EXPECT_TRUE(table.IsFileCurrent(c.file));
            EXPECT_EQ(page.fileSize, std::filesystem::file_size(c.file.utf8_string()));
        }
        else
        {
            EXPECT_EQ(page.fileSize, 0u);
            EXPECT_EQ(page.fileTime, 0);
            if (c.recordedCount > 0)
            {
                EXPECT_EQ(table.GetPageCount(c.file), c.recordedCount) << "the entry is left as it was";
                EXPECT_FALSE(table.IsFileCurrent(c.file));
            }
        }
    }
}

TEST_F(HandlerFixture, LoadingStopsAtThePageLimitAndAnEmptyNameWithoutAnActiveDocumentFails)
{
    const wxString path = Fixture("five.pdf", MakePdf(5, 200, 100, Damage::None));
    struct Case
    {
        int firstPage;
        int pageLimit;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {{2, 2, {2, 3}}, {4, 3, {4, 5}}, {1, 0, {1, 2, 3, 4, 5}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pageLimit);
        PageGroups groups(nullptr, 5);
        groups.AddGroup(1);
        LoadSourceFilesRequest request;
        request.requestor = InteractiveRequestor;
        request.fileNames.Add(path);
        request.pageGroups = &groups;
        request.groupId = 1;
        request.table = &groups.sourceFiles;
        request.firstPage = c.firstPage;
        request.pageLimit = c.pageLimit;
        auto record = std::make_unique<CommandData>();
        record->requestor = InteractiveRequestor;
        record->data1 = &request;
        ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));
        const PageGroup& group = groups.GetGroupAt(0);
        std::vector<int32_t> numbers;
        for (int i = 0; i < group.GetPageCount(); ++i)
            numbers.push_back(group.GetPage(i).GetPageNumber());
        EXPECT_EQ(numbers, c.numbers);
        // The table knows the whole file.
        EXPECT_EQ(groups.sourceFiles.GetPageCount(path), 5);
    }

    // The viewer shows no document: an empty name loads nothing.
    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    LoadSourceFilesRequest request;
    request.requestor = InteractiveRequestor;
    request.fileNames.Add(wxString());
    request.pageGroups = &groups;
    request.groupId = 1;
    auto record = std::make_unique<CommandData>();
    record->requestor = InteractiveRequestor;
    record->data1 = &request;
    ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));
    EXPECT_EQ(groups.GetGroupAt(0).GetPageCount(), 0);
    EXPECT_FALSE(groups.pagesLoaded);
}

namespace
{

namespace fs = std::filesystem;

// Sets a file's last-write time as minutes before now (negative: after).
void SetAge(const wxString& path, int minutes)
{
    fs::last_write_time(path.utf8_string(), fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

} // namespace

TEST_F(HandlerFixture, APageMarkedAsReadIsNotReadAgainUntilItsFileChanges)
{
    const wxString path = Fixture("marked.pdf", MakePdf(1, 200, 100, Damage::None));
    const wxString other = Fixture("other.pdf", MakePdf(1, 300, 100, Damage::None));
    SetAge(path, 60);
    SetAge(other, 60);

    SourcePage page(path, 1);
    ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
    ASSERT_TRUE(page.IsMarkedAsRead());
    EXPECT_EQ(page.GetMediaBoxFixed().right, 200 * 65536);

    // Same size, same last-write time: the file counts as read, and its
    // new content is not looked at.
    engine.CloseAllDocuments();
    const auto written = fs::last_write_time(path.utf8_string());
    WriteFile(path, MakePdf(1, 400, 100, Damage::None));
    fs::last_write_time(path.utf8_string(), written);
    ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
    EXPECT_EQ(page.GetMediaBoxFixed().right, 200 * 65536);

    // A new last-write time ends the mark: the page is read again.
    engine.CloseAllDocuments();
    SetAge(path, 30);
    EXPECT_FALSE(page.IsMarkedAsRead());
    ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
    EXPECT_EQ(page.GetMediaBoxFixed().right, 400 * 65536);
    EXPECT_TRUE(page.IsMarkedAsRead());

    // A new size with the old time ends it too.
    engine.CloseAllDocuments();
    const auto before = fs::last_write_time(path.utf8_string());
    WriteFile(path, MakePdf(1, 1200, 100, Damage::None));
    fs::last_write_time(path.utf8_string(), before);
    ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
    EXPECT_EQ(page.GetMediaBoxFixed().right, 1200 * 65536);

    // Unsaved changes in the host: the file on disk says nothing about them.
    SetModifiedInHost(path, true);
    EXPECT_FALSE(page.IsMarkedAsRead());
    SetModifiedInHost(path, false);
    EXPECT_TRUE(page.IsMarkedAsRead());

    // The page pointed at another file (relinked): the mark was for the old one.
    page.fileName = other;
    EXPECT_FALSE(page.IsMarkedAsRead());
    ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
    EXPECT_EQ(page.GetMediaBoxFixed().right, 300 * 65536);

    // A file that is gone fails the read and leaves no mark behind.
    engine.CloseAllDocuments();
    const auto otherWritten = fs::last_write_time(other.utf8_string());
    fs::remove(other.utf8_string());
    EXPECT_FALSE(page.IsMarkedAsRead());
    EXPECT_FALSE(engine.ReadPageInfo(page, 5, Job));
    // Back with the very bytes and time it had.
    WriteFile(other, MakePdf(1, 300, 100, Damage::None));
    fs::last_write_time(other.utf8_string(), otherWritten);
    EXPECT_FALSE(page.IsMarkedAsRead()) << "the mark went with the failed read";
}

TEST_F(HandlerFixture, AFileWrittenJustBeforeItIsReadIsNotMarked)
{
    // A second write within the file system's time step could keep both
    // size and time: such a file is read every time until it settles.
    const wxString path = Fixture("fresh.pdf", MakePdf(1, 200, 100, Damage::None));
    struct Case
    {
        int ageMinutes;
        bool marked;
    };
    const Case cases[] = {{0, false}, {-10, false}, {1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ageMinutes);
        SetAge(path, c.ageMinutes);
        SourcePage page(path, 1);
        ASSERT_TRUE(engine.ReadPageInfo(page, 5, Job));
        EXPECT_EQ(page.IsMarkedAsRead(), c.marked);
    }
}

TEST_F(HandlerFixture, LoadedPagesAreMarkedAsReadAndTheMarkTravelsWithCopies)
{
    const wxString settled = Fixture("settled.pdf", MakePdf(2, 200, 100, Damage::None));
    const wxString fresh = Fixture("fresh.pdf", MakePdf(1, 200, 100, Damage::None));
    SetAge(settled, 60);

    PageGroups groups(nullptr, 5);
    groups.AddGroup(1);
    LoadSourceFilesRequest request;
    request.requestor = InteractiveRequestor;
    request.fileNames.Add(settled);
    request.fileNames.Add(fresh);
    request.pageGroups = &groups;
    request.groupId = 1;
    request.table = &groups.sourceFiles;
    auto record = std::make_unique<CommandData>();
    record->requestor = InteractiveRequestor;
    record->data1 = &request;
    ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));

    const PageGroup& group = groups.GetGroupAt(0);
    ASSERT_EQ(group.GetPageCount(), 3);
    EXPECT_TRUE(group.GetPage(0).IsMarkedAsRead());
    EXPECT_TRUE(group.GetPage(1).IsMarkedAsRead());
    EXPECT_FALSE(group.GetPage(2).IsMarkedAsRead());

    // An undo snapshot or a worker's copy keeps the mark, and loses it with
    // the original once the file is written again.
    const PageGroups copy = groups;
    EXPECT_TRUE(copy.GetGroupAt(0).GetPage(0).IsMarkedAsRead());
    engine.CloseAllDocuments();
    Rewrite(settled, MakePdf(2, 400, 100, Damage::None));
    EXPECT_FALSE(copy.GetGroupAt(0).GetPage(0).IsMarkedAsRead());

    // Re-reading the groups takes the rewritten file's boxes.
    PdfSoubory table;
    auto reread = std::make_unique<CommandData>();
    reread->requestor = Job;
    reread->resultRecord = &groups;
    reread->sourceFiles = &table;
    reread->unit = 5;
    ASSERT_TRUE(Run(CmdRereadSourcePages, std::move(reread)));
    ASSERT_EQ(group.GetPageCount(), 3);
    EXPECT_EQ(group.GetPage(0).GetMediaBoxFixed().right, 400 * 65536);
    EXPECT_EQ(group.GetPage(1).GetMediaBoxFixed().right, 400 * 65536);
    EXPECT_EQ(group.GetPage(2).GetMediaBoxFixed().right, 200 * 65536);
}

TEST_F(HandlerFixture, AnEmptyNameLoadsTheActiveDocumentsPagesUpToThePageLimit)
{
    const wxString five = Fixture("five.pdf", MakePdf(5, 200, 100, Damage::None));
    const wxString three = Fixture("three.pdf", MakePdf(3, 300, 150, Damage::None));
    hostsdk::View fiveView = viewer.viewer().OpenView(five.utf8_string());
    hostsdk::View threeView = viewer.viewer().OpenView(three.utf8_string());
    ASSERT_TRUE(fiveView);
    ASSERT_TRUE(threeView);

    struct Case
    {
        hostsdk::View active;
        int32_t requestor;
        int firstPage;
        int pageLimit;
        wxString path;
        std::vector<int32_t> numbers;
        int32_t width;
        int32_t count;
    };
    const Case cases[] = {
        // The view opened first, brought to the front again.
        {fiveView, InteractiveRequestor, 2, 3, five, {2, 3, 4}, 200, 5},
        // A limit beyond the end stops at the last page.
        {fiveView, Job, 4, 10, five, {4, 5}, 200, 5},
        {threeView, Job, 1, 0, three, {1, 2, 3}, 300, 3},
        {threeView, InteractiveRequestor, 1, 1, three, {1}, 300, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " from " + std::to_string(c.firstPage) + " limit " + std::to_string(c.pageLimit));
        viewer.viewer().ActivateView(c.active);
        PageGroups groups(nullptr, 5);
        groups.AddGroup(1);
        LoadSourceFilesRequest request;
        request.requestor = c.requestor;
        request.fileNames.Add(wxString());
        request.pageGroups = &groups;
        request.groupId = 1;
        request.tags = {3};
        request.table = &groups.sourceFiles;
        request.firstPage = c.firstPage;
        request.pageLimit = c.pageLimit;
        auto record = std::make_unique<CommandData>();
        record->requestor = c.requestor;
        record->data1 = &request;
        ASSERT_TRUE(Run(CmdLoadSourceFiles, std::move(record)));

        const PageGroup& group = groups.GetGroupAt(0);
        std::vector<int32_t> numbers;
        for (int i = 0; i < group.GetPageCount(); ++i)
        {
            const SourcePage& page = group.GetPage(i);
            numbers.push_back(page.GetPageNumber());
            EXPECT_EQ(page.GetFileName(), c.path);
            EXPECT_EQ(page.GetMediaBoxFixed().right, c.width * 65536);
            EXPECT_EQ(page.GetTags(), (std::vector<int32_t>{3}));
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_TRUE(groups.pagesLoaded);
        ASSERT_EQ(groups.sourceFiles.GetCount(), 1);
        EXPECT_EQ(groups.sourceFiles.GetPageCount(c.path), c.count);
        EXPECT_TRUE(RepliesWithId(ReplyEngineMessage).empty()) << "no file failed";
    }
}
