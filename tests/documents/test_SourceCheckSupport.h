#pragma once

// Fixtures shared by the source-check tests: real files in a temporary
// folder, page groups that refer to them, and scripted stand-ins for the
// engine, the message boxes, the file dialog and the job report.

#include "EngineRequests.h"
#include "FileStamp.h"
#include "PageGroups.h"
#include "SourceCheck.h"
#include "SourceCheckDialogs.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace source_check_test
{
namespace fs = std::filesystem;

// What the installed stand-ins saw.
struct Recorded
{
    std::vector<SourceCheckMessage> messages;
    // Used up from the front, one for each message; once the queue is empty the reply is 0.
    std::deque<int> answers;
    std::vector<wxString> fileDialogs;
    std::vector<wxString> fileWildcards;
    // One path for each file dialog; with an empty queue the dialog answers false, as if
    // cancelled.
    std::deque<wxString> chosenFiles;
    struct ReportEntry
    {
        int32_t code;
        int32_t requestor;
        wxString text;
    };
    std::vector<ReportEntry> reports;
    std::vector<LoadSourceFilesRequest> loads;
    int counts = 0;
    int compares = 0;
    int rereads = 0;
    int changedRereads = 0;
    // The list from the latest rereadChangedFiles call; an earlier one is overwritten.
    wxArrayString lastUnreadable;
    // The reply to each comparePages call until a test changes it; unlike the queues it is not
    // used up.
    bool boxesAgree = true;
    bool changedRereadSucceeds = true;
};

class SourceCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest runs this once for each suite built on the fixture, before its first test, so
        // the language files are not read again for every test.
        LoadLanguage(wxS("EN"), wxString::FromUTF8(VLX_RESOURCES_DIR) + wxS("/lng"));
    }

    void SetUp() override { InstallStandIns(); }

    void TearDown() override
    {
        // The lambdas captured this, so a handler left installed would reach into a destroyed
        // fixture.
        SetSourceCheckMessageHandler({});
        SetSourceCheckFileHandler({});
        SetJobReportEntryHandler({});
        SetSourceCheckEngineHooks({});
        SetLoadSourceFilesHandler({});
    }

    void InstallStandIns()
    {
        SetSourceCheckMessageHandler(
            [this](const SourceCheckMessage& message)
            {
                seen.messages.push_back(message);
                if (seen.answers.empty())
                    return 0;
                const int answer = seen.answers.front();
                seen.answers.pop_front();
                return answer;
            });
        SetSourceCheckFileHandler(
            [this](const wxString& message, const wxString&, const wxString&, const wxString& wildcard,
                   wxString& chosen)
            {
                seen.fileDialogs.push_back(message);
                seen.fileWildcards.push_back(wildcard);
                // Without a scripted path, chosen stays as the caller passed it.
                if (seen.chosenFiles.empty())
                    return false;
                chosen = seen.chosenFiles.front();
                seen.chosenFiles.pop_front();
                return true;
            });
        SetJobReportEntryHandler(
            [this](int32_t code, int32_t requestor, const wxString& text, const wxString&) {
                seen.reports.push_back({code, requestor, text});
            });

        SourceCheckEngineHooks hooks;
        // The engine's count is what PoDoFo reads.
        hooks.countSourcePages = [this](int32_t, PdfSoubory& table)
        {
            ++seen.counts;
            // The counts are overwritten in place, also with the -1 that CountPagesWithPoDoFo
            // answers for a file it cannot read.
            for (int i = 0; i < table.GetCount(); ++i)
                table.SetPageCountAt(CountPagesWithPoDoFo(table.GetAt(i).path), i);
        };
        hooks.comparePages = [this](int32_t, PageGroups&, PdfSoubory&, int)
        {
            ++seen.compares;
            return seen.boxesAgree;
        };
        hooks.rereadPages = [this](int32_t, PageGroups&, PdfSoubory&, int) { ++seen.rereads; };
        hooks.rereadChangedFiles =
            [this](int32_t, PageGroups& groups, const wxArrayString& unreadable, int)
        {
            ++seen.changedRereads;
            seen.lastUnreadable = unreadable;
            // As the engine does: the files read again are recorded anew.
            PdfSoubory& files = groups.sourceFiles;
            for (int i = 0; i < files.GetCount(); ++i)
            {
                // A copy, because UpdateFile rewrites the very entry whose path it is given. Its
                // last argument, false, clears the reread mark; if the file has vanished, the
                // entry stays as it was.
                const SourceFileInfo entry = files.GetAt(i);
                if (entry.reread)
                    files.UpdateFile(entry.path, CountPagesWithPoDoFo(entry.path), false);
            }
            // The entries are recorded anew even when the scripted reply is a failure.
            return seen.changedRereadSucceeds;
        };
        SetSourceCheckEngineHooks(hooks);

        // Reads the file's pages from firstPage on into the group.
        SetLoadSourceFilesHandler(
            [this](const LoadSourceFilesRequest& request)
            {
                seen.loads.push_back(request);
                PageGroup& group = request.pageGroups->FindGroup(request.groupId);
                // Runs on from file to file, so the inserted pages follow the order of fileNames.
                int at = request.insertIndex;
                for (const wxString& name : request.fileNames)
                {
                    const wxString path = request.folder + wxS("/") + name;
                    const int32_t count = CountPagesWithPoDoFo(path);
                    // firstPage counts from 0 and page numbers from 1: with firstPage 2, a file of
                    // 4 pages gives pages 3 and 4. A count of -1 gives none.
                    for (int32_t n = request.firstPage + 1; n <= count; ++n)
                    {
                        SourcePage page(path, n);
                        page.tags = request.tags;
                        group.pages.Insert(page, static_cast<std::size_t>(at++));
                    }
                    request.table->UpdateFile(path, count, false);
                }
            });
    }

    wxString PathOf(const std::string& relative) const
    {
        return wxString::FromUTF8((dir / relative).string());
    }

    // A PDF of that many pages; width tells versions of a file apart by size.
    wxString MakePdf(const std::string& relative, int pages, double width = 200) const
    {
        // The name may contain subfolders, which have to exist before PoDoFo opens the file for
        // writing. A file already there is overwritten, which is how tests edit one.
        fs::create_directories((dir / relative).parent_path());
        PoDoFo::PdfMemDocument document;
        for (int i = 0; i < pages; ++i)
            document.CreatePage(PoDoFo::PdfRect(0, 0, width, 300));
        const wxString path = PathOf(relative);
        document.Write(path.fn_str().data());
        return path;
    }

    static void SetTime(const wxString& path, int64_t seconds)
    {
        // utimensat takes the access time first and the modification time second; the second is
        // the one the table compares.
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // ASSERT needs a function that returns void, and a failure leaves only this function: the
        // calling test runs on.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.fn_str().data(), times, 0), 0);
    }

    // Moves a file to another folder, keeping its time.
    wxString Move(const wxString& from, const std::string& to) const
    {
        fs::create_directories((dir / to).parent_path());
        // A rename within the folder tree leaves the modification time alone, and this overload
        // throws when the file cannot be moved.
        fs::rename(from.fn_str().data(), dir / to);
        return PathOf(to);
    }

    // Pages 1..count of the file appended to the group, each with the tags.
    static void AddPages(PageGroups& groups, int32_t groupId, const wxString& path, int first,
                         int last, const std::vector<int32_t>& tags = {})
    {
        // Called again for each further file of a group, so adding a group that exists has to
        // leave its pages in place.
        groups.AddGroup(groupId);
        // The numbers are not checked against the file, which need not even exist. With last below
        // first, no page is added.
        for (int n = first; n <= last; ++n)
        {
            SourcePage page(path, n);
            page.tags = tags;
            groups.FindGroup(groupId).pages.Add(page);
        }
    }

    // The file entered in the table with its present stamps.
    static void Record(PageGroups& groups, const wxString& path, int32_t pageCount)
    {
        groups.sourceFiles.UpdateFile(path, pageCount, false);
    }

    static std::vector<wxString> FilesOf(const PageGroup& group)
    {
        std::vector<wxString> names;
        for (int p = 0; p < group.GetPageCount(); ++p)
            names.push_back(group.GetPage(p).fileName);
        return names;
    }

    static std::vector<int32_t> NumbersOf(const PageGroup& group)
    {
        // Numbers without their files, in group order: two files of 2 pages each give 1, 2, 1, 2.
        std::vector<int32_t> numbers;
        for (int p = 0; p < group.GetPageCount(); ++p)
            numbers.push_back(group.GetPage(p).pageNumber);
        return numbers;
    }

    TempFolder tempFolder{"vlx_srccheck"};
    // Members are initialized in the order of their declaration, so tempFolder has to stand above
    // this line, which reads it.
    const fs::path dir = tempFolder.FsPath();
    Recorded seen;
};
} // namespace source_check_test
