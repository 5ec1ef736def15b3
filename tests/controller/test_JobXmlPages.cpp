// Pages of a job read from XML: the file does not carry what was read from
// the source files, so reading it asks the engine to read the pages again,
// while a ".vlx" job whose sources are unchanged is taken as it stands.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandSink.h"
#include "DocumentData.h"
#include "EngineSenders.h"
#include "FileStamp.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "SourceCheckEngine.h"
#include "TempFolder.h"
#include "TrimFormula.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <podofo/podofo.h>

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace
{

wxString PagesOf(const PageGroups& groups)
{
    wxString text;
    for (int g = 0; g < groups.GetGroupCount(); ++g)
    {
        const PageGroup& group = groups.GetGroupAt(g);
        for (int p = 0; p < group.GetPageCount(); ++p)
            text << wxFileName(group.GetPage(p).GetFileName()).GetFullName() << "#"
                 << group.GetPage(p).GetPageNumber() << ";";
    }
    return text;
}

// An engine thread that counts pages (2061) with PoDoFo and, for a re-read
// of the source pages (2060), notes the pages it was given.
class PageEngine : public CommandSink
{
public:
    PageEngine()
    {
        thread = std::thread([this] { Run(); });
    }
    ~PageEngine() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void QueueCommand(int32_t, int32_t code, std::unique_ptr<CommandData> record, bool wait, bool,
                      const wxString&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        CommandData* const raw = record.get();
        queue.push_back({code, std::move(record)});
        changed.notify_all();
        if (wait)
            changed.wait(lock, [&] { return finished.count(raw) != 0; });
    }

    std::vector<wxString> Rereads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return rereads;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            changed.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            auto [code, record] = std::move(queue.front());
            queue.pop_front();
            if (code == CmdCountPages && record->sourceFiles)
            {
                PdfSoubory& table = *record->sourceFiles;
                for (int i = 0; i < table.GetCount(); ++i)
                    table.SetPageCountAt(CountPagesWithPoDoFo(table.GetAt(i).path), i);
            }
            else if (code == CmdRereadSourcePages && record->resultRecord)
            {
                // The sender waits: its page groups stay put while they are read.
                auto& groups = *static_cast<PageGroups*>(record->resultRecord);
                rereads.push_back(PagesOf(groups));
                // Every page is read as A4, trimmed to its media box, in
                // millimetres (y is the top edge, upward).
                for (int g = 0; g < groups.GetGroupCount(); ++g)
                    for (int p = 0; p < groups.GetGroupAt(g).GetPageCount(); ++p)
                        if (SourcePage* page = groups.GetGroupAt(g).GetPageAt(p))
                        {
                            page->mediaRect = page->mediaRectRounded = FRect(0, 297, 210, 297);
                            page->trimRect = page->trimRectRounded = FRect(0, 297, 210, 297);
                            page->bleed = page->bleedRounded = FSides(0, 0, 0, 0);
                            if (IsTrimFormulaBusy())
                                formulasBusyWhileRead = true;
                        }
            }
            finished.insert(record.get());
            done.push_back(std::move(record));
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int32_t, std::unique_ptr<CommandData>>> queue;
    std::set<const CommandData*> finished;
    std::vector<std::unique_ptr<CommandData>> done;
    std::vector<wxString> rereads;
    bool stopping = false;

public:
    // Formulas were being applied while pages were read: they must wait
    // for the pages' boxes.
    std::atomic<bool> formulasBusyWhileRead{false};

private:
    std::thread thread;
};

struct XmlPages : ::testing::Test
{
    TempFolder folder;

    void SetUp() override
    {
        // As the engine installs them at start.
        SourceCheckEngineHooks hooks;
        hooks.comparePages = [](int32_t requestor, PageGroups& groups, PdfSoubory& table, int unit)
        { return QueueCheckSourcePages(requestor, &groups, &table, unit); };
        hooks.rereadPages = [](int32_t requestor, PageGroups& groups, PdfSoubory& table, int unit)
        { QueueRereadSourcePages(requestor, &groups, &table, unit); };
        SetSourceCheckEngineHooks(std::move(hooks));
    }
    void TearDown() override { SetSourceCheckEngineHooks(SourceCheckEngineHooks()); }

    // A job whose group 0 holds both pages of a two-page PDF, saved under
    // the name.
    wxString SaveJob(const wxString& name)
    {
        const wxString pdf = folder.File(wxS("a.pdf"));
        if (!wxFileName::FileExists(pdf))
        {
            PoDoFo::PdfMemDocument document;
            document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 300));
            document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 300));
            document.Write(pdf.fn_str().data());
        }
        CProstredi written(nullptr, UnitMillimetre, UnitPoint);
        PageGroups& groups = static_cast<DocumentData&>(written.GetDocument()).GetOwnPageGroups();
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        EXPECT_TRUE(GetFileStamp(pdf, size, time, type));
        groups.GetSourceFiles().SetFile(pdf, 2, size, time, type);
        groups.AddGroup(0);
        groups.FindGroup(0).pages.Add(SourcePage(pdf, 1));
        groups.FindGroup(0).pages.Add(SourcePage(pdf, 2));
        const wxString path = folder.File(name);
        EXPECT_TRUE(written.SaveToFile(false, path, name, true, false, false, false));
        return path;
    }
};

TEST_F(XmlPages, ReadingAnXmlJobReadsItsPagesAgain)
{
    const wxString path = SaveJob(wxS("job.xml"));
    PageEngine engine;
    ScopedCommandQueue installed(&engine);
    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    bool changed = false;
    ASSERT_TRUE(read.ReadJob(file, wxS("job.xml"), false, &changed, false, false, false));
    const PageGroups& groups = static_cast<DocumentData&>(read.GetDocument()).GetOwnPageGroups();
    EXPECT_EQ(PagesOf(groups), wxS("a.pdf#1;a.pdf#2;"));
    EXPECT_EQ(engine.Rereads(), (std::vector<wxString>{wxS("a.pdf#1;a.pdf#2;")}));
}

// The trim and bleed values of an XML job's pages are formulas over the
// page's own boxes: they are applied once the pages have been read, each
// record seeing the values from before it.
TEST_F(XmlPages, TrimAndBleedFormulasApplyOnceThePagesAreRead)
{
    const wxString path = SaveJob(wxS("job.xml"));
    wxString text;
    {
        wxFFile in(path, "rb");
        ASSERT_TRUE(in.ReadAll(&text, wxConvUTF8));
    }
    // The values go into the two page entries the job wrote, in place of
    // the margins and bleeds it wrote there (0 on these pages).
    const int second = text.Find(wxS("<page value=\"1\">"));
    ASSERT_NE(second, wxNOT_FOUND) << text;
    wxString firstPage = text.Left(second);
    wxString secondPage = text.Mid(second);
    const auto replace = [](wxString& in, const wxString& from, const wxString& to)
    { return in.Replace(from, to, false) == 1; };
    ASSERT_TRUE(replace(firstPage, "<trimleft>0.</trimleft>", "<trimleft>trimleft+3</trimleft>")) << text;
    ASSERT_TRUE(replace(firstPage, "<trimtop>0.</trimtop>", "<trimtop>trimleft</trimtop>")) << text;
    ASSERT_TRUE(replace(secondPage, "<bleedleft>0.</bleedleft>", "<bleedleft>2</bleedleft>")) << text;
    ASSERT_TRUE(replace(secondPage, "<trimright>0.</trimright>", "<trimright>mediawidth-200</trimright>")) << text;
    text = firstPage + secondPage;
    {
        wxFFile out(path, "wb");
        ASSERT_TRUE(out.Write(text, wxConvUTF8));
    }
    PageEngine engine;
    ScopedCommandQueue installed(&engine);
    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    bool changed = false;
    ASSERT_TRUE(read.ReadJob(file, wxS("job.xml"), false, &changed, false, false, false));
    EXPECT_FALSE(engine.formulasBusyWhileRead);
    EXPECT_FALSE(IsTrimFormulaBusy());
    const PageGroups& groups = static_cast<DocumentData&>(read.GetDocument()).GetOwnPageGroups();
    ASSERT_EQ(PagesOf(groups), wxS("a.pdf#1;a.pdf#2;"));
    const SourcePage& one = groups.GetGroupAt(0).GetPage(0);
    const SourcePage& two = groups.GetGroupAt(0).GetPage(1);
    // Page 1: the left edge 3 inward; the top 0 down, as the left margin
    // was before the record moved it.
    EXPECT_DOUBLE_EQ(one.trimRect.x, 3);
    EXPECT_DOUBLE_EQ(one.trimRect.width, 207);
    EXPECT_DOUBLE_EQ(one.trimRect.y, 297);
    EXPECT_DOUBLE_EQ(one.trimRect.height, 297);
    EXPECT_DOUBLE_EQ(one.bleed.left, 0);
    // Page 2: the right edge 10 inside the media box, a bleed of 2 on the
    // left.
    EXPECT_DOUBLE_EQ(two.trimRect.x, 0);
    EXPECT_DOUBLE_EQ(two.trimRect.width, 200);
    EXPECT_DOUBLE_EQ(two.bleed.left, 2);
}

TEST_F(XmlPages, AVlxJobWithUnchangedSourcesIsNotReadAgain)
{
    const wxString path = SaveJob(wxS("job.vlx"));
    PageEngine engine;
    ScopedCommandQueue installed(&engine);
    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    VDataFile file(path, false);
    bool changed = false;
    ASSERT_TRUE(read.ReadJob(file, wxS("job.vlx"), false, &changed, false, false, false));
    EXPECT_EQ(PagesOf(static_cast<DocumentData&>(read.GetDocument()).GetOwnPageGroups()), wxS("a.pdf#1;a.pdf#2;"));
    EXPECT_TRUE(engine.Rereads().empty());
}

} // namespace
