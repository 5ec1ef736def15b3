/*
 * Tests the file table PdfSoubory together with the functions it builds on: counting pages,
 * reading file stamps and holding the list of files modified in the host. The SourceFiles tests
 * work on real files in a temporary folder, the SourceFileTable tests on invented paths. A stamp
 * is a size, a modification time in milliseconds and a file type, and an entry is current when its
 * recorded stamps are known and match the file. Paths are looked up through a key index that has
 * to follow each move of an entry, so tests that change the table call ExpectAllFindable
 * afterwards.
 */
#include "FileStamp.h"
#include "HostModifiedList.h"
#include "PdfSoubory.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include "ObjectsPdf.h"

namespace
{
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SourceFiles : public ::testing::Test
{
protected:
    // The list of held files is shared by the tests and would otherwise carry over to the next
    // one.
    void TearDown() override { ClearModifiedInHost(); }

    wxString PathOf(const std::string& name) const
    {
        return wxString::FromUTF8((m_dir / name).string());
    }

    // A PDF with one page per size given (width, height in points).
    wxString MakePdf(const std::string& name,
                     const std::vector<std::pair<double, double>>& sizes) const
    {
        PoDoFo::PdfMemDocument document;
        for (const auto& size : sizes)
            document.CreatePage(PoDoFo::PdfRect(0, 0, size.first, size.second));
        const wxString path = PathOf(name);
        document.Write(path.fn_str().data());
        return path;
    }

    wxString MakeFile(const std::string& name, const std::string& bytes) const
    {
        const wxString path = PathOf(name);
        // Binary mode keeps the byte count exact, which the size checks rely on. The stream closes
        // when the function returns, so callers find the bytes on disk.
        std::ofstream out(path.fn_str().data(), std::ios::binary);
        out << bytes;
        return path;
    }

    // A one-page PDF protected by a user password that nobody knows; the
    // offsets of its cross-reference table are worked out as it is built.
    static std::string EncryptedPdf()
    {
        // 64 hex digits stand for the 32 bytes that /O and /U each hold. They were not computed
        // from a password, so opening the file with an empty one fails.
        const std::string key(64, 'A');
        const std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
            "<< /Filter /Standard /V 1 /R 2 /O <" + key + "> /U <" + key + "> /P -4 >>",
        };
        // The first 32 digits make a file identifier of 16 bytes. It is given twice because /ID is
        // an array of two strings. /Encrypt points to object 4, the last in the list above.
        const std::string id = "<" + key.substr(0, 32) + ">";
        return ObjectsPdf(objects, "/Encrypt 4 0 R /ID [" + id + " " + id + "]");
    }

    static std::string ReadBytes(const wxString& path)
    {
        std::ifstream in(path.fn_str().data(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Sets the last-write time to whole seconds since 1970; answers it in
    // milliseconds as the table records it.
    static int64_t SetTime(const wxString& path, int64_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(::utimensat(AT_FDCWD, path.fn_str().data(), times, 0), 0);
        return seconds * 1000;
    }

    static uint64_t SizeOf(const wxString& path) { return fs::file_size(path.fn_str().data()); }

    // An entry recorded with the file's present stamps.
    static SourceFileInfo Recorded(const wxString& path, int32_t pages)
    {
        // The zeros and type 2 are placeholders that GetFileStamp overwrites. For a file held in
        // the host it still succeeds, but leaves size and time at 0.
        SourceFileInfo entry(path, pages, 0, 0, 2);
        EXPECT_TRUE(GetFileStamp(path, entry.fileSize, entry.modificationTime, entry.fileType));
        return entry;
    }

    TempFolder m_folder{"vlx_sourcefiles"};
    // Initialized after m_folder, which it reads, so the two declarations must keep this order.
    const fs::path m_dir = m_folder.FsPath();
};

// A table of entries with the given paths, each one page, no stamps.
PdfSoubory TableOf(const std::vector<wxString>& paths)
{
    PdfSoubory table;
    for (const wxString& path : paths)
        table.AddFile(SourceFileInfo(path, 1, 0, 0, 0));
    return table;
}

// Every entry is found at its own index through the key index.
void ExpectAllFindable(const PdfSoubory& table)
{
    // The index holds one item per entry, also for entries whose keys collide. The loop below
    // expects each path at its own position, so a table with duplicate paths cannot pass here.
    ASSERT_EQ(table.GetKeyIndex().size(), static_cast<std::size_t>(table.GetCount()));
    for (int i = 0; i < table.GetCount(); ++i)
        EXPECT_EQ(table.FindFile(table.GetAt(i).path), i) << table.GetAt(i).path;
}

// "plumless" and "buckeroo" have the same CRC-32, and so have two paths that
// differ only there.
const wxString CollidingA = wxS("/jobs/plumless.pdf");
const wxString CollidingB = wxS("/jobs/buckeroo.pdf");
} // namespace

// Covers the ways a count is reached: PDFs and temporary files are opened and counted, images and
// text files count as one page by their extension, and whatever cannot be counted gives -1.
TEST_F(SourceFiles, CountsPagesFromTheFileItself)
{
    const wxString onePage = MakePdf("one.pdf", {{595, 842}});
    const wxString threePages = MakePdf("three.pdf", {{595, 842}, {842, 595}, {200, 300}});
    // The upper-case extension must still be taken for a temporary file, whose content is read as
    // a PDF.
    const wxString tmp = MakePdf("spool.TMP", {{100, 100}, {100, 100}});
    const std::string whole = ReadBytes(threePages);
    // The first third of the bytes lacks the end of the file, where a PDF keeps its
    // cross-reference table and trailer.
    const wxString truncated = MakeFile("truncated.pdf", whole.substr(0, whole.size() / 3));
    const wxString garbage = MakeFile("garbage.pdf", std::string(4096, '\x5a'));
    const wxString empty = MakeFile("empty.pdf", "");
    // The content is no image, so the expected count of 1 can only come from the extension.
    const wxString image = MakeFile("photo.jpg", "not looked at");
    const wxString text = MakeFile("data.CSV", "a;b\n");
    const wxString other = MakeFile("notes.xyz", "x");
    // Has a header and a trailer but no /Root, so there is no catalog that would lead to the
    // pages.
    const wxString noRoot = MakeFile("noroot.pdf", "%PDF-1.4\ntrailer\n<< /Size 1 >>\n%%EOF\n");
    const wxString locked = MakeFile("locked.pdf", EncryptedPdf());
    // A folder with a PDF's name must not be taken for a file.
    fs::create_directories(m_dir / "folder.pdf");

    const struct
    {
        wxString path;
        int32_t pages;
    } cases[] = {
        {onePage, 1},
        {threePages, 3},
        {tmp, 2},
        {truncated, -1},
        {garbage, -1},
        {empty, -1},
        {image, 1},
        {text, 1},
        {other, -1},
        {PathOf("gone.pdf"), -1},
        {PathOf("folder.pdf"), -1},
        {wxString(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountPagesWithPoDoFo(c.path), c.pages) << c.path;
}

TEST_F(SourceFiles, StampsNameOnlyExistingRegularFiles)
{
    const wxString pdf = MakeFile("a.pdf", "12345");
    // 1600000000 seconds come back as 1600000000000 milliseconds, the unit GetFileStamp uses.
    const int64_t time = SetTime(pdf, 1600000000);
    fs::create_directories(m_dir / "dir.pdf");

    // Odd starting values show that a failed call leaves its output arguments untouched.
    uint64_t size = 77;
    int64_t stamp = 88;
    int32_t type = 99;
    EXPECT_FALSE(GetFileStamp(PathOf("missing.pdf"), size, stamp, type));
    EXPECT_FALSE(GetFileStamp(PathOf("dir.pdf"), size, stamp, type));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(stamp, 88);
    EXPECT_EQ(type, 99);
    EXPECT_EQ(GetFileModificationTime(PathOf("dir.pdf")), 0);

    ASSERT_TRUE(GetFileStamp(pdf, size, stamp, type));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(stamp, time);
    // Type 0 comes from the name: the five bytes in the file are no PDF.
    EXPECT_EQ(type, 0);
    EXPECT_EQ(GetFileModificationTime(pdf), time);
}

TEST(SourceFileTable, FindsPathsExactlyThroughTheKeyIndex)
{
    // The rest of the test rests on this collision. With different keys it would pass without
    // comparing any paths.
    ASSERT_EQ(PdfSoubory::PathKey(CollidingA), PdfSoubory::PathKey(CollidingB));

    // Colliding keys are told apart by the paths themselves, whichever of
    // the two was added first; paths differing in letter case are different
    // files here.
    for (const bool aFirst : {true, false})
    {
        PdfSoubory table = aFirst ? TableOf({wxS("/jobs/c.pdf"), CollidingA, CollidingB})
                                  : TableOf({wxS("/jobs/c.pdf"), CollidingB, CollidingA});
        ExpectAllFindable(table);
        // c.pdf takes index 0, so CollidingA stands at 1 when it was added first and at 2
        // otherwise.
        EXPECT_EQ(table.FindFile(CollidingA), aFirst ? 1 : 2);
        EXPECT_EQ(table.FindFile(wxS("/JOBS/C.PDF")), -1);
        EXPECT_EQ(table.FindFile(wxS("/jobs/other.pdf")), -1);

        // Takes out the first of the colliding pair. The other one moves from 2 to 1 and must stay
        // findable under the key they shared.
        table.RemoveFileAt(1);
        ExpectAllFindable(table);
        EXPECT_EQ(table.FindFile(aFirst ? CollidingA : CollidingB), -1);
    }

    PdfSoubory table = TableOf({wxS("/a/Report.pdf"), wxS("/a/report.pdf")});
    EXPECT_EQ(table.FindFile(wxS("/a/report.pdf")), 1);
    // With true as second argument the search goes by the bare name, without folder and extension.
    // Letter case still counts, and a name given with its extension finds nothing.
    EXPECT_EQ(table.FindFile(wxS("report"), true), 1);
    EXPECT_EQ(table.FindFile(wxS("Report"), true), 0);
    EXPECT_EQ(table.FindFile(wxS("report.pdf"), true), -1);
}

TEST(SourceFileTable, RemovingAndRenamingKeepEveryEntryFindable)
{
    PdfSoubory table = TableOf(
        {wxS("/p/0.pdf"), wxS("/p/1.pdf"), wxS("/p/2.pdf"), wxS("/p/3.pdf"), wxS("/p/4.pdf")});
    // The entries behind the gap move down by one, so 3.pdf goes from index 3 to 2 and 4.pdf from
    // 4 to 3, and the key index has to follow.
    table.RemoveFileAt(2);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.FindFile(wxS("/p/3.pdf")), 2);
    EXPECT_EQ(table.FindFile(wxS("/p/4.pdf")), 3);
    EXPECT_EQ(table.FindFile(wxS("/p/2.pdf")), -1);
    ExpectAllFindable(table);

    // Onto another entry's path and back again.
    table.RenameFile(wxS("/p/3.pdf"), 0);
    // Between the two renames entries 0 and 2 share the path /p/3.pdf. Renaming back must take
    // only entry 0 out of the index, or 3.pdf could no longer be found at 2.
    table.RenameFile(wxS("/p/0.pdf"), 0);
    ExpectAllFindable(table);
    table.RenameFile(wxS("/q/moved.pdf"), 1);
    EXPECT_EQ(table.FindFile(wxS("/q/moved.pdf")), 1);
    EXPECT_EQ(table.FindFile(wxS("/p/1.pdf")), -1);
    ExpectAllFindable(table);

    // Out of range: nothing happens, getters answer empty values.
    table.RenameFile(wxS("/x.pdf"), 9);
    table.RemoveFileAt(-1);
    // The count comes first and the index second: 5 pages for index 4, one past the last of the
    // four entries.
    table.SetPageCountAt(5, 4);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetFileName(4), wxString());
    EXPECT_EQ(table.GetPageCountAt(-1), 0);
    // A lookup by path answers -1 for a file that is not listed, unlike the 0 that a lookup by a
    // bad index gives.
    EXPECT_EQ(table.GetPageCount(wxS("/x.pdf")), -1);
    const SourceFileInfo absent = table.GetFileInfo(wxS("/x.pdf"));
    EXPECT_TRUE(absent.path.empty());
    EXPECT_EQ(absent.pageCount, 0);
    // An empty entry has type 2, the type also used where nothing is known about a file.
    EXPECT_EQ(absent.fileType, 2);
    ExpectAllFindable(table);
}

TEST(SourceFileTable, DuplicatesGoWithTheLaterEntry)
{
    PdfSoubory table = TableOf({wxS("/d/a.pdf"), wxS("/d/b.pdf")});
    SourceFileInfo second(wxS("/d/a.pdf"), 7, 0, 0, 0);
    // AddFile does not look for an entry with the same path, which is how a table can come to hold
    // duplicates.
    table.AddFile(second);
    ASSERT_EQ(table.GetCount(), 3);

    table.RemoveDuplicateFiles();
    ASSERT_EQ(table.GetCount(), 2);
    // The count 1 belongs to the first a.pdf. The later entry with 7 pages was the one dropped.
    EXPECT_EQ(table.GetPageCountAt(0), 1);
    EXPECT_EQ(table.GetFileName(1), wxS("/d/b.pdf"));
    ExpectAllFindable(table);

    PdfSoubory single = TableOf({wxS("/d/a.pdf")});
    single.RemoveDuplicateFiles();
    EXPECT_EQ(single.GetCount(), 1);
    PdfSoubory none;
    none.RemoveDuplicateFiles();
    EXPECT_EQ(none.GetCount(), 0);

    // Colliding keys alone are no duplicates.
    PdfSoubory colliding = TableOf({CollidingA, CollidingB});
    // Both paths have the same key, so duplicates have to be told by comparing the paths.
    colliding.RemoveDuplicateFiles();
    EXPECT_EQ(colliding.GetCount(), 2);
}

TEST(SourceFileTable, KeepsOnlyUsedFilesAndCopiesShareNothing)
{
    PdfSoubory table =
        TableOf({wxS("/u/0.pdf"), wxS("/u/1.pdf"), wxS("/u/2.pdf"), wxS("/u/3.pdf")});
    table.SetUsedAt(1, true);
    table.SetUsedAt(3, true);

    PdfSoubory copy(table);
    // Works on the copy only. Entries 1 and 3 move to 0 and 1, while the original must keep its
    // four entries and its own key index.
    copy.RemoveUnusedFiles();
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetFileName(0), wxS("/u/1.pdf"));
    EXPECT_EQ(copy.GetFileName(1), wxS("/u/3.pdf"));
    ExpectAllFindable(copy);

    EXPECT_EQ(table.GetCount(), 4);
    ExpectAllFindable(table);

    // With no entry marked as used, the removal below empties the table and its key index.
    table.ClearUsedFlags();
    table.RemoveUnusedFiles();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(table.GetKeyIndex().empty());
}

TEST(SourceFileTable, AddsReplacesMergesAndTakesBackCheckedEntries)
{
    PdfSoubory table;
    // An empty path is ignored and makes no entry.
    table.SetFile(wxString(), 3, 1, 1, 0);
    EXPECT_EQ(table.GetCount(), 0);
    table.SetFile(wxS("/m/a.pdf"), 3, 100, 5000, 0);
    // The same path again replaces the entry in place: the count goes from 3 to 4 and the size
    // from 100 to 200.
    table.SetFile(wxS("/m/a.pdf"), 4, 200, 6000, 0);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetPageCountAt(0), 4);
    EXPECT_EQ(table.GetAt(0).fileSize, 200u);

    // Already listed, so no second entry is made. Of the two calls below, mark.pdf is added and
    // the empty path is ignored.
    table.AddMarkFile(wxS("/m/a.pdf"));
    table.AddMarkFile(wxS("/m/mark.pdf"));
    table.AddMarkFile(wxString());
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(1).pageCount, 1);
    EXPECT_EQ(table.GetAt(1).fileType, 0);

    PdfSoubory other = TableOf({wxS("/m/mark.pdf"), wxS("/m/new.pdf")});
    // Only new.pdf is appended, at index 2, because mark.pdf is already in the table.
    table.MergeFrom(other);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.FindFile(wxS("/m/new.pdf")), 2);
    ExpectAllFindable(table);

    // A changed entry comes back whole; an unchanged one only brings its
    // failed re-read time; an unknown one nothing.
    SourceFileInfo checked = table.GetAt(0);
    // This mark decides that ApplyCheckedFile takes over the whole entry, including the 9 pages.
    checked.changed = true;
    checked.pageCount = 9;
    table.ApplyCheckedFile(checked);
    EXPECT_EQ(table.GetPageCountAt(0), 9);
    EXPECT_TRUE(table.GetAt(0).changed);

    SourceFileInfo failed = table.GetAt(1);
    // The entry is not marked changed, so the 42 must be dropped and only the failedTime of 1234
    // taken over.
    failed.pageCount = 42;
    failed.failedTime = 1234;
    table.ApplyCheckedFile(failed);
    EXPECT_EQ(table.GetAt(1).failedTime, 1234);
    EXPECT_EQ(table.GetPageCountAt(1), 1);

    table.ApplyCheckedFile(SourceFileInfo(wxS("/m/unknown.pdf"), 1, 0, 0, 0));
    EXPECT_EQ(table.GetCount(), 3);

    PolePdf changed;
    table.CollectChangedFiles(changed);
    // a.pdf is collected for its changed mark and mark.pdf for its failed re-read time, while
    // new.pdf stays out.
    ASSERT_EQ(changed.GetCount(), 2u);
    EXPECT_EQ(changed[0].path, wxS("/m/a.pdf"));
    EXPECT_EQ(changed[1].path, wxS("/m/mark.pdf"));
}

TEST_F(SourceFiles, UpdateRecordsStampsAndMarksChanges)
{
    PdfSoubory table;
    // There is no file to take stamps from, so no entry is made.
    table.UpdateFile(PathOf("missing.pdf"), 3, false);
    EXPECT_EQ(table.GetCount(), 0);

    const wxString pdf = MakePdf("doc.pdf", {{100, 100}});
    const int64_t first = SetTime(pdf, 1500000000);
    // The last argument becomes the entry's reread mark.
    table.UpdateFile(pdf, 1, true);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0).modificationTime, first);
    EXPECT_EQ(table.GetAt(0).fileSize, SizeOf(pdf));
    EXPECT_TRUE(table.GetAt(0).reread);
    EXPECT_TRUE(table.IsFileCurrent(pdf));

    // A new time marks the entry changed; a second update with the same
    // file does not clear the mark.
    SourceFileInfo reset = table.GetAt(0);
    // Cleared by hand, so that a mark seen later can only come from the new time. The failedTime
    // of 77 is there to be wiped by the same update.
    reset.changed = false;
    reset.failedTime = 77;
    table.SetEntry(0, reset);
    const int64_t second = SetTime(pdf, 1500000100);
    EXPECT_FALSE(table.IsFileCurrent(pdf));
    table.UpdateFile(pdf, 2, false);
    EXPECT_TRUE(table.GetAt(0).changed);
    EXPECT_EQ(table.GetAt(0).modificationTime, second);
    // A failure noted for the old version says nothing about the new one, so recording other
    // stamps clears it.
    EXPECT_EQ(table.GetAt(0).failedTime, 0);
    EXPECT_EQ(table.GetAt(0).pageCount, 2);
    EXPECT_FALSE(table.GetAt(0).reread);
    // The stamps are the same this time, and the mark has to survive until someone takes it back.
    table.UpdateFile(pdf, 2, false);
    EXPECT_TRUE(table.GetAt(0).changed);

    // A vanished file changes nothing.
    fs::remove(pdf.fn_str().data());
    table.UpdateFile(pdf, 5, true);
    EXPECT_EQ(table.GetAt(0).pageCount, 2);
    EXPECT_FALSE(table.IsFileCurrent(pdf));
}

TEST_F(SourceFiles, ReplaceAndRefreshTakeStampsFromTheFile)
{
    const wxString pdf = MakePdf("new.pdf", {{100, 100}, {100, 100}});
    const int64_t time = SetTime(pdf, 1550000000);
    PdfSoubory table;
    // Here the size, 999, comes before the time, 1. The SourceFileInfo constructor takes the time
    // first.
    table.SetFile(wxS("/old/place.pdf"), 1, 999, 1, 2);
    SourceFileInfo entry = table.GetAt(0);
    entry.failedTime = 5;
    table.SetEntry(0, entry);

    // Arguments are the new path, its page count and the index. The entry keeps its position, gets
    // the file's stamps, and loses the failedTime of 5.
    table.ReplaceFile(pdf, 2, 0);
    EXPECT_EQ(table.FindFile(pdf), 0);
    EXPECT_EQ(table.FindFile(wxS("/old/place.pdf")), -1);
    EXPECT_EQ(table.GetAt(0).modificationTime, time);
    EXPECT_EQ(table.GetAt(0).fileSize, SizeOf(pdf));
    EXPECT_EQ(table.GetAt(0).fileType, 0);
    EXPECT_EQ(table.GetAt(0).failedTime, 0);

    // A missing file keeps time 0 and the size it had.
    table.ReplaceFile(PathOf("absent.pdf"), 4, 0);
    EXPECT_EQ(table.GetAt(0).modificationTime, 0);
    EXPECT_EQ(table.GetAt(0).fileSize, SizeOf(pdf));
    EXPECT_EQ(table.GetPageCountAt(0), 4);

    // Renaming changes the path only and the time is still 0, so the refresh after it is what
    // brings the stamps back.
    table.RenameFile(pdf, 0);
    table.SetPageCountAndRefresh(2, 0);
    EXPECT_EQ(table.GetAt(0).modificationTime, time);
    EXPECT_TRUE(table.IsFileCurrent(pdf));
    // Size 0 and type 2 mean unknown stamps, so the entry is no longer current although the file
    // itself has not changed.
    table.ClearStampsAt(0);
    EXPECT_EQ(table.GetAt(0).fileSize, 0u);
    EXPECT_EQ(table.GetAt(0).fileType, 2);
    EXPECT_FALSE(table.IsFileCurrent(pdf));
}

TEST_F(SourceFiles, CurrencyNeedsRecordedStampsThatMatchTheFiles)
{
    PdfSoubory table;
    // An empty table has no entry that could be out of date.
    EXPECT_TRUE(table.AreFilesCurrent());

    const wxString a = MakePdf("a.pdf", {{100, 100}});
    const wxString b = MakePdf("b.pdf", {{100, 100}});
    SetTime(a, 1400000000);
    SetTime(b, 1400000000);
    table.AddFile(Recorded(a, 1));
    table.AddFile(Recorded(b, 1));
    EXPECT_TRUE(table.AreFilesCurrent());

    // One second is enough. The size stays the same, so the time alone has to reveal the change,
    // and one stale entry makes the whole table stale.
    SetTime(b, 1400000001);
    EXPECT_FALSE(table.AreFilesCurrent());
    EXPECT_TRUE(table.IsFileCurrent(a));
    EXPECT_FALSE(table.IsFileCurrent(b));

    // A zero-byte file records size 0, which counts as unknown.
    PdfSoubory zero;
    const wxString empty = MakeFile("empty.pdf", "");
    // The recorded size equals the real one, and the table must still not count as current.
    zero.AddFile(Recorded(empty, 1));
    EXPECT_FALSE(zero.AreFilesCurrent());
}

TEST_F(SourceFiles, FilesHeldModifiedInTheHostHaveNoStamps)
{
    const wxString pdf = MakePdf("held.pdf", {{100, 100}});
    SetModifiedInHost(pdf, true);

    PdfSoubory table;
    table.AddFile(Recorded(pdf, 1));
    // A held file exists and its stamps are read without an error, but size and time stay 0, so
    // that the entry cannot pass for current.
    EXPECT_EQ(table.GetAt(0).fileSize, 0u);
    EXPECT_EQ(table.GetAt(0).modificationTime, 0);
    table.UpdateFile(pdf, 1, false);
    EXPECT_EQ(table.GetAt(0).modificationTime, 0);
    table.SetPageCountAndRefresh(1, 0);
    EXPECT_EQ(table.GetAt(0).modificationTime, 0);
    EXPECT_FALSE(table.AreFilesCurrent());
    // State 1 although the stamps are unknown: a check leaves a held file alone.
    EXPECT_EQ(table.GetFileState(pdf), 1);

    SetModifiedInHost(pdf, false);
    // Releasing the file does not touch the table; the entry needs this refresh to get real
    // stamps.
    table.SetPageCountAndRefresh(1, 0);
    EXPECT_TRUE(table.AreFilesCurrent());
}

// The states seen here are 1 for nothing to do, 2 for changed stamps with the recorded page count,
// and 4 for a count that differs, a file that cannot be counted or one that is not listed.
TEST_F(SourceFiles, FileStateTellsWhatACheckHasToDo)
{
    const wxString current = MakePdf("current.pdf", {{100, 100}});
    const wxString samePages = MakePdf("same.pdf", {{100, 100}, {100, 100}});
    const wxString morePages = MakePdf("more.pdf", {{100, 100}});
    const wxString unknown = MakeFile("data.xyz", "x");
    const wxString lowerTmp = MakeFile("a.tmp", "garbage");
    // Not entered in the table below. It still gets state 1, while the unlisted PDF gets 4, so the
    // temporary extension outweighs the missing entry.
    const wxString upperTmp = MakeFile("b.TmP", "garbage");

    PdfSoubory table;
    table.AddFile(Recorded(current, 1));
    SourceFileInfo same = Recorded(samePages, 2);
    // 5000 ms off the real time makes the entry stale, while the recorded 2 pages still agree with
    // the file.
    same.modificationTime -= 5000;
    table.AddFile(same);
    SourceFileInfo more = Recorded(morePages, 3);
    // One byte off makes the stamps differ, so the file is counted: 1 page against the 3 recorded
    // gives state 4.
    more.fileSize += 1;
    table.AddFile(more);
    // The count recorded is 1, but a file of this extension cannot be counted and gives -1.
    table.AddFile(SourceFileInfo(unknown, 1, 1, 1, 2));
    table.AddFile(SourceFileInfo(lowerTmp, 1, 1, 1, 0));

    const struct
    {
        wxString path;
        int state;
    } cases[] = {
        {current, 1},
        {samePages, 2},
        {morePages, 4},
        {unknown, 4},
        {lowerTmp, 1},
        {upperTmp, 1},
        {PathOf("notlisted.pdf"), 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.GetFileState(c.path), c.state) << c.path;
}

TEST_F(SourceFiles, FindsMovedFilesInFolders)
{
    fs::create_directories(m_dir / "a");
    fs::create_directories(m_dir / "b");
    fs::create_directories(m_dir / "job");
    const wxString original = MakeFile("x.pdf", "0123456789");
    const int64_t time = SetTime(original, 1300000000);
    // Four bytes against the ten recorded: the right name but the wrong size, in the folder
    // searched first.
    MakeFile("a/x.pdf", "0123");
    const wxString inB = MakeFile("b/x.pdf", "0123456789");
    SetTime(inB, 1300000000);

    PdfSoubory table;
    // The constructor takes the time before the size, so 10 is the size that candidates are
    // compared with.
    table.AddFile(SourceFileInfo(wxS("/gone/x.pdf"), 1, time, 10, 0));
    const wxString sep(wxFILE_SEP_PATH);
    wxArrayString folders;
    folders.Add(wxString());
    folders.Add(PathOf("a"));
    // A folder may come with or without a closing separator. The path found must not have it
    // doubled, and the empty folder name above must not stop the search.
    folders.Add(PathOf("b") + sep);

    // The same size in the second folder wins over another size in the first.
    bool same = false;
    wxString found;
    ASSERT_TRUE(table.FindInFolders(0, folders, same, found));
    EXPECT_EQ(found, inB);
    EXPECT_TRUE(same);

    // Nothing of that size: the first existing file, not the same.
    fs::remove((m_dir / "b" / "x.pdf"));
    ASSERT_TRUE(table.FindInFolders(0, folders, same, found));
    EXPECT_EQ(found, PathOf("a") + sep + wxS("x.pdf"));
    EXPECT_FALSE(same);

    wxArrayString nowhere;
    nowhere.Add(PathOf("job"));
    // When nothing is found, the caller's path has to stay as it was.
    found = wxS("untouched");
    EXPECT_FALSE(table.FindInFolders(0, nowhere, same, found));
    EXPECT_EQ(found, wxS("untouched"));
    // Index 3 is out of range in a table with one entry.
    EXPECT_FALSE(table.FindInFolders(3, folders, same, found));
}

TEST_F(SourceFiles, PrefersTheJobFolderForFilesRecordedByName)
{
    fs::create_directories(m_dir / "a");
    fs::create_directories(m_dir / "job");
    MakeFile("a/x.pdf", "0123");
    const wxString inJob = MakeFile("job/x.pdf", "0123456789");
    // 1200000000 seconds against the recorded 1100000000000 ms: the times differ, and only the
    // size of 10 bytes agrees.
    SetTime(inJob, 1200000000);
    wxArrayString folders;
    folders.Add(PathOf("a"));

    // Recorded by name alone: the job folder's file of the recorded size is
    // the same file even with another time.
    const struct
    {
        // All three find the file in the job folder. Only the bare name has no folder at all,
        // while /x.pdf names the root and is held to its recorded time.
        wxString recorded;
        bool same;
    } cases[] = {{wxS("x.pdf"), true}, {wxS("/old/x.pdf"), false}, {wxS("/x.pdf"), false}};
    for (const auto& c : cases)
    {
        PdfSoubory table;
        table.AddFile(SourceFileInfo(c.recorded, 1, 1100000000000, 10, 0));
        // Starts as the opposite of what is expected, so the test fails if the call does not set
        // it.
        bool same = !c.same;
        wxString found;
        ASSERT_TRUE(table.FindMovedFile(0, folders, same, found, PathOf("job"))) << c.recorded;
        EXPECT_EQ(found, inJob) << c.recorded;
        EXPECT_EQ(same, c.same) << c.recorded;

        // Without a job folder the candidate of the folders stands.
        ASSERT_TRUE(table.FindMovedFile(0, folders, same, found, wxString()));
        EXPECT_EQ(found, PathOf("a") + wxFILE_SEP_PATH + wxS("x.pdf"));
        // The file in folder a has 4 bytes instead of 10, so it is offered as a candidate but not
        // as the same file.
        EXPECT_FALSE(same);
    }
}

TEST_F(SourceFiles, MarkPagesAreReadThroughTheEngineWhenTheirFileExists)
{
    const wxString pdf = MakePdf("mark.pdf", {{50, 50}});
    int calls = 0;
    // Stands in for the engine: a reader enters the file in the table itself and answers true. The
    // other one enters nothing and answers false.
    const auto reads = [&](PdfSoubory& table)
    {
        ++calls;
        table.UpdateFile(pdf, 1, false);
        return true;
    };
    const auto fails = [&](PdfSoubory&)
    {
        ++calls;
        return false;
    };

    PdfSoubory table;
    table.AddMarkPageFile(pdf, reads);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0).fileSize, SizeOf(pdf));
    // The file is listed by now, so the reader is not called again and the count of calls stays at
    // 1.
    table.AddMarkPageFile(pdf, reads);
    EXPECT_EQ(calls, 1);

    // A failed read or a missing file: listed with one page and no stamps.
    PdfSoubory failed;
    failed.AddMarkPageFile(pdf, fails);
    const wxString image = PathOf("missing.png");
    failed.AddMarkPageFile(image, fails);
    // The second call came from mark.pdf. The missing image never reached the reader, since there
    // is no file to read.
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(failed.GetCount(), 2);
    EXPECT_EQ(failed.GetAt(0).pageCount, 1);
    EXPECT_EQ(failed.GetAt(0).fileSize, 0u);
    // Type 1 comes from the image's extension, so it is known even without a file.
    EXPECT_EQ(failed.GetAt(1).fileType, 1);
    EXPECT_EQ(failed.GetAt(1).modificationTime, 0);
}
