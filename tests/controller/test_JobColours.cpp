#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandSink.h"
#include "CustomMark.h"
#include "DocumentData.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "RecordingCommandSink.h"
#include "SourcePage.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <thread>

namespace
{

Barva Spot(const wxString& name, double c, double m, double y, double k)
{
    return Barva(name, c, m, y, k, 1.0);
}

Barvy Colours(std::initializer_list<Barva> list)
{
    Barvy out;
    for (const Barva& colour : list)
        out.entries.Add(colour);
    return out;
}

const Barva* Find(const Barvy& list, const wxString& name)
{
    const int i = list.FindByName(name);
    return i < 0 ? nullptr : &list.Item(i);
}

// The default list is process-wide: each test sets its own and puts an
// empty one back.
struct DefaultColours
{
    explicit DefaultColours(const Barvy& list) { SetDefaultColourList(list); }
    ~DefaultColours() { SetDefaultColourList(Barvy()); }
};

// A document whose sources bring Gold (two pages) and Silver, whose first
// imposition has a rectangle filled with Gold and outlined in Mint, and
// whose custom PDF mark shows a page in Bronze. The process defaults are
// Varnish (with priority) and Copper (without).
struct JobColours : ::testing::Test
{
    DocumentData document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont& job = *document.GetSkupMont();
    DefaultColours defaults{[] {
        Barva varnish = Spot(wxS("Varnish"), 0.1, 0.1, 0.0, 0.0);
        varnish.priority = true;
        return Colours({varnish, Spot(wxS("Copper"), 0.0, 0.6, 0.9, 0.2)});
    }()};

    JobColours()
    {
        PageGroups& groups = *document.GetPageGroups();
        groups.AddGroup(0);
        PageGroup& group = groups.FindGroup(0);
        SourcePage a(wxS("/src/a.pdf"), 1);
        a.colours = Colours({Spot(wxS("Gold"), 0.0, 0.2, 0.8, 0.1)});
        SourcePage b(wxS("/src/b.pdf"), 2);
        b.colours = Colours({Spot(wxS("Gold"), 0.0, 0.25, 0.8, 0.1), Spot(wxS("Silver"), 0, 0, 0, 0.3)});
        group.pages.Add(a);
        group.pages.Add(b);

        Krizky& marks = job.GetMontaz(0)->GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark& rectangle = marks.custommarks.AddNewMark(CustomMark::KindRectangle);
        rectangle.fillColour = Spot(wxS("Gold"), 0.5, 0.5, 0.5, 0.5);
        rectangle.outlineColour = Spot(wxS("Mint"), 0.4, 0.0, 0.3, 0.0);
        marks.custpdfon = true;
        marks.custompage.filePath = wxS("/marks/badge.pdf");
        marks.custompage.pageNumber = 3;
        marks.custompage.colours = Colours({Spot(wxS("Bronze"), 0.0, 0.4, 0.7, 0.4)});
    }
};

TEST_F(JobColours, ListHoldsEachNameOnceWithItsFlags)
{
    const struct
    {
        const char* name;
        bool inUse;
        bool priority;
    } expected[] = {
        // Source pages merge with priority; the first page's Gold stays.
        {"Gold", true, true},
        {"Silver", true, true},
        // Defaults keep their own priority and are not in use by themselves.
        {"Varnish", false, true},
        {"Copper", false, false},
        // A mark's outline is in use, without priority.
        {"Mint", true, false},
        // The custom PDF page's inks come with priority.
        {"Bronze", true, true},
    };
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(job.CollectMarkColours(), 1);
        for (const auto& e : expected)
        {
            const Barva* colour = Find(job.colours, wxString::FromUTF8(e.name));
            ASSERT_NE(colour, nullptr) << e.name;
            EXPECT_EQ(colour->inUse, e.inUse) << e.name << " round " << round;
            EXPECT_EQ(colour->priority, e.priority) << e.name << " round " << round;
        }
        for (std::size_t i = 0; i < job.colours.GetCount(); ++i)
            for (std::size_t j = i + 1; j < job.colours.GetCount(); ++j)
                EXPECT_NE(job.colours.entries[i].GetSeparationName(),
                          job.colours.entries[j].GetSeparationName());
    }
    // The source page's Gold wins over the mark's values.
    EXPECT_DOUBLE_EQ(Find(job.colours, wxS("Gold"))->m, 0.2);
    // The mark takes the job's Gold.
    const CustomMark& rectangle = *job.GetMontaz(0)->GetKrizky().custommarks.GetMark(0);
    EXPECT_DOUBLE_EQ(rectangle.fillColour.m, 0.2);
}

TEST_F(JobColours, ResetKeepingNothingLeavesWhatTheMarksMerge)
{
    job.CollectMarkColours();
    job.ResetColourList(true, true);
    EXPECT_NE(Find(job.colours, wxS("Mint")), nullptr);
    EXPECT_NE(Find(job.colours, wxS("Bronze")), nullptr);
    EXPECT_NE(Find(job.colours, wxS("Gold")), nullptr); // the rectangle's fill
    EXPECT_EQ(Find(job.colours, wxS("Silver")), nullptr);
    EXPECT_EQ(Find(job.colours, wxS("Varnish")), nullptr);
    EXPECT_EQ(Find(job.colours, wxS("Copper")), nullptr);

    // Marks that are off merge nothing.
    job.GetMontaz(0)->GetKrizky().markson = false;
    job.ResetColourList(true, true);
    EXPECT_EQ(job.colours.GetCount(), 0u);
}

TEST_F(JobColours, ResolveTakesPriorityEntriesElseTheCache)
{
    job.CollectMarkColours();
    job.StorePageColours(wxS("/cache/c.pdf"), 1, Colours({Spot(wxS("Copper"), 0.0, 0.7, 0.7, 0.3)}));

    const struct
    {
        const char* name;
        bool found;
        double m;
    } cases[] = {
        {"Gold", true, 0.2},    // listed with priority
        {"Copper", true, 0.7},  // listed without priority: the cache's
        {"Mint", false, 0.0},   // listed without priority, not cached
        {"Zinc", false, 0.0},   // nowhere
    };
    for (const auto& c : cases)
    {
        Barva colour = Spot(wxString::FromUTF8(c.name), 0.0, 0.05, 0.0, 0.0);
        EXPECT_EQ(job.ResolveColour(colour), c.found) << c.name;
        EXPECT_DOUBLE_EQ(colour.m, c.found ? c.m : 0.05) << c.name;
    }
}

TEST_F(JobColours, SourceOfASeparation)
{
    job.CollectMarkColours();
    const struct
    {
        const char* name;
        bool found;
        const char* path;
        int page;
    } cases[] = {
        {"Gold", true, "/src/a.pdf", 1},
        {"Silver", true, "/src/b.pdf", 2},
        // Found only in a mark's PDF, with an empty cache.
        {"Bronze", true, "/marks/badge.pdf", 3},
        // Listed without priority and not cached.
        {"Copper", false, "", 0},
        {"Zinc", false, "", 0},
    };
    for (const auto& c : cases)
    {
        StringInt out;
        EXPECT_EQ(job.FindColourSource(wxString::FromUTF8(c.name), out), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(out.text, wxString::FromUTF8(c.path)) << c.name;
            EXPECT_EQ(out.number, c.page) << c.name;
        }
    }
    // A cached page answers for an ink the job lists without priority.
    job.StorePageColours(wxS("/cache/c.pdf"), 4, Colours({Spot(wxS("Copper"), 0, 0.7, 0.7, 0.3)}));
    StringInt out;
    ASSERT_TRUE(job.FindColourSource(wxS("Copper"), out));
    EXPECT_EQ(out.text, wxS("/cache/c.pdf"));
    EXPECT_EQ(out.number, 4);
    // The engine's question goes the same way.
    wxString path;
    int32_t page = 0;
    ASSERT_TRUE(job.FindSeparationSource(wxS("Bronze"), path, page));
    EXPECT_EQ(path, wxS("/marks/badge.pdf"));
    EXPECT_EQ(page, 3);
}

TEST_F(JobColours, UnknownPageIsAskedOnceWithoutWaiting)
{
    RecordingCommandSink sink;
    ScopedCommandQueue installed(&sink);

    EXPECT_EQ(job.GetPageColours(wxS("/m/x.pdf"), 2, false), nullptr);
    EXPECT_EQ(job.GetPageColours(wxS("/M/X.PDF"), 2, false), nullptr);
    EXPECT_EQ(job.GetPageColours(wxS("/m/x.pdf"), 3, false), nullptr);
    ASSERT_EQ(sink.Count(), 2u);
    EXPECT_EQ(sink.Entries()[0].code, CmdReadPageBoxes);
    EXPECT_EQ(sink.Entries()[0].record->path, wxS("/m/x.pdf"));
    EXPECT_EQ(sink.Entries()[0].record->page, 2);
    EXPECT_FALSE(sink.Entries()[0].wait);
    EXPECT_EQ(sink.Entries()[1].record->page, 3);
    EXPECT_EQ(job.pagecolours.GetPending().GetCount(), 2u);

    // The reply is stored; the page is then known under any case of its path.
    EXPECT_TRUE(job.StorePageColours(wxS("/m/x.pdf"), 2, Colours({Spot(wxS("Ruby"), 0, 1, 0.5, 0)})));
    EXPECT_EQ(job.pagecolours.GetPending().GetCount(), 1u);
    const Barvy* known = job.GetPageColours(wxS("/M/x.pdf"), 2, false);
    ASSERT_NE(known, nullptr);
    EXPECT_NE(Find(*known, wxS("Ruby")), nullptr);
    EXPECT_EQ(sink.Count(), 2u);

    job.ClearPageColourCache();
    EXPECT_EQ(job.pagecolours.GetCount(), 0u);
    EXPECT_EQ(job.pagecolours.GetPending().GetCount(), 0u);
}

// An engine on its own thread: a waiting sender is released once its command
// ran; replies of commands without a wait are handed to the test like the
// GUI thread receives them.
class ColoursEngine : public CommandSink
{
public:
    explicit ColoursEngine(std::map<wxString, Barvy> pages) : pages(std::move(pages))
    {
        thread = std::thread([this] { Run(); });
    }
    ~ColoursEngine() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool, const wxString&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        record->requestor = requestor;
        record->wait = wait;
        CommandData* const raw = record.get();
        queue.push_back({code, std::move(record)});
        ++queued;
        changed.notify_all();
        if (wait)
            changed.wait(lock, [&] { return finished.count(raw) != 0; });
    }

    // Waits for the next reply of a command that did not wait.
    std::pair<StringInt, Barvy> NextReply()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !replies.empty(); });
        auto reply = replies.front();
        replies.pop_front();
        return reply;
    }

    int Queued()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return queued;
    }

private:
    static wxString Key(const wxString& path, int page) { return wxString::Format("%s|%d", path, page); }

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
            if (code == CmdReadPageBoxes)
            {
                replies.push_back({StringInt(record->path, record->page), pages[Key(record->path, record->page)]});
            }
            else if (code == CmdReadPageBoxesOfFiles)
            {
                const auto* asked = static_cast<const FFArrayStringInt*>(record->list);
                auto* answers = static_cast<BarvyArray*>(record->data1);
                for (std::size_t i = 0; i < asked->GetCount(); ++i)
                    answers->Add(pages[Key(asked->Item(i).text, asked->Item(i).number)]);
            }
            finished.insert(record.get());
            done.push_back(std::move(record));
            changed.notify_all();
        }
    }

    std::map<wxString, Barvy> pages;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int32_t, std::unique_ptr<CommandData>>> queue;
    std::deque<std::pair<StringInt, Barvy>> replies;
    std::set<const CommandData*> finished;
    std::vector<std::unique_ptr<CommandData>> done;
    int queued = 0;
    bool stopping = false;
    std::thread thread;
};

TEST_F(JobColours, EngineThreadAnswersWaitingAndPendingRequests)
{
    ColoursEngine engine({{wxS("/m/a.pdf|1"), Colours({Spot(wxS("Ruby"), 0, 1, 0.5, 0)})},
                       {wxS("/m/b.pdf|2"), Colours({Spot(wxS("Jade"), 0.8, 0, 0.6, 0)})},
                       {wxS("/m/c.pdf|5"), Colours({Spot(wxS("Onyx"), 0, 0, 0, 1)})}});
    ScopedCommandQueue installed(&engine);

    // Waiting: the answer is there when the call returns.
    const Barvy* a = job.GetPageColours(wxS("/m/a.pdf"), 1, true);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(Find(*a, wxS("Ruby")), nullptr);
    // A page the engine does not know is stored empty.
    const Barvy* none = job.GetPageColours(wxS("/m/none.pdf"), 1, true);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0u);

    // Not waiting: null, one request, the reply stored as the GUI thread does.
    EXPECT_EQ(job.GetPageColours(wxS("/m/b.pdf"), 2, false), nullptr);
    EXPECT_EQ(job.GetPageColours(wxS("/m/b.pdf"), 2, false), nullptr);
    const auto reply = engine.NextReply();
    EXPECT_TRUE(job.StorePageColours(reply.first.text, reply.first.number, reply.second));
    const Barvy* b = job.GetPageColours(wxS("/m/b.pdf"), 2, false);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(Find(*b, wxS("Jade")), nullptr);
    EXPECT_EQ(job.pagecolours.GetPending().GetCount(), 0u);

    // A list of requests in one waiting command.
    FFArrayStringInt requests;
    requests.Add(wxS("/m/c.pdf"), 5);
    requests.Add(wxS("/m/a.pdf"), 1);
    job.FetchPageColours(requests);
    EXPECT_EQ(engine.Queued(), 4);
    EXPECT_NE(Find(job.pagecolours.GetColours(wxS("/m/c.pdf"), 5), wxS("Onyx")), nullptr);
    StringInt source;
    ASSERT_TRUE(job.FindColourSource(wxS("Onyx"), source));
    EXPECT_EQ(source.text, wxS("/m/c.pdf"));
}

TEST(JobColoursDocument, TheDocumentAnswersPageColoursFromItsJobsCache)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.GetDocument().GetSkupMont()->StorePageColours(wxS("/m/a.pdf"), 1,
                                                            Colours({Spot(wxS("Ruby"), 0, 1, 0.5, 0)}));
    const Barvy* found = controller.GetDocument().GetJobPageColours(wxS("/m/a.pdf"), 1, false);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(Find(*found, wxS("Ruby")), nullptr);
}

TEST(JobColoursUndo, UndoBringsBackTheListAndKeepsPageColours)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    auto job = [&]() -> CSkupMont& { return *controller.GetDocument().GetSkupMont(); };
    job().colours.MergeSeparation(Spot(wxS("Gold"), 0, 0.2, 0.8, 0.1), true);
    controller.PushUndo(wxString(), true);

    job().colours.MergeSeparation(Spot(wxS("Silver"), 0, 0, 0, 0.3), true);
    controller.PushUndo(wxS("Colours"), false);
    job().StorePageColours(wxS("/m/a.pdf"), 1, Colours({Spot(wxS("Ruby"), 0, 1, 0.5, 0)}));

    controller.Undo();
    EXPECT_NE(Find(job().colours, wxS("Gold")), nullptr);
    EXPECT_EQ(Find(job().colours, wxS("Silver")), nullptr);
    EXPECT_EQ(job().pagecolours.GetColours(wxS("/m/a.pdf"), 1).GetCount(), 1u);
    controller.Redo();
    EXPECT_NE(Find(job().colours, wxS("Silver")), nullptr);
    EXPECT_EQ(job().pagecolours.GetColours(wxS("/m/a.pdf"), 1).GetCount(), 1u);
}

} // namespace
