// The checks that keep the settings palette's folder flags current: the
// readiness pass on its thread and the variable-data evaluation.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "FolderChecks.h"
#include "HotFolderLayout.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

// What a template's impositions hold.
enum class Marks
{
    None,          // one imposition without custom marks
    VariableFirst, // a shown variable mark in the first of two impositions
    VariableHidden // a variable mark in an imposition whose custom marks are off
};

class FolderChecksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;

    // A watched folder with its output folder; the template is written
    // separately.
    HotFolderData MakeFolder(const wxString& name)
    {
        HotFolderData folder;
        folder.path = m_root.Path() + "/" + name + "/";
        folder.name = name;
        fs::create_directories(HotFolderLayout::OutputFolder(folder.path, name).utf8_string());
        fs::create_directories((folder.path + "template").utf8_string());
        return folder;
    }

    static wxString TemplateOf(const HotFolderData& folder)
    {
        return HotFolderLayout::TemplateFile(folder.path, folder.name);
    }

    static void AddMark(Montaz& imposition, bool shown)
    {
        Krizky& marks = imposition.GetKrizky();
        marks.markson = true;
        marks.custmarkson = shown;
        CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
        mark.positions.SetOnSheet();
        mark.pdfSource = 1; // the file named by field 1 of each record
        mark.GetPdfPage().pageNumber = 1;
    }

    // Saves a template as the main window's "save as template" does.
    static void WriteTemplate(const HotFolderData& folder, Marks marks)
    {
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = *controller.GetJob();
        Montaz& first = *job.GetMontaz(0);
        if (marks == Marks::VariableFirst)
        {
            AddMark(first, true);
            job.AddMontaz(0); // the second, without marks
        }
        else if (marks == Marks::VariableHidden)
            AddMark(first, false);
        ASSERT_TRUE(controller.SaveToFile(false, TemplateOf(folder), folder.name + ".vlx", false,
                                          false, false, false));
    }

    static wxVDateTime SetModified(const wxString& file, int secondsAgo)
    {
        fs::last_write_time(file.utf8_string(),
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
        return wxVDateTime::FileModified(file);
    }

    TempFolder m_root;
    std::recursive_mutex m_lock;
    HotFolderList m_folders;
};

// A readiness pause that steps only when the test ticks it, and tells the
// test when the thread has reached a step.
class TickedPause : public ReadinessPause
{
public:
    void Step() override
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(hold, [this] { return m_awake || m_ticks > 0; });
        if (!m_awake)
            --m_ticks;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_awake = true;
        m_changed.notify_all();
    }
    void Tick(int steps)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_ticks += steps;
        m_changed.notify_all();
    }
    // Until the thread has entered `count` steps since it started.
    void WaitForStep(int count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [&] { return m_entered >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    int m_ticks = 0;
    bool m_awake = false;
};

// One evaluation over folders in every state the palette meets. The
// expected flags follow from the files alone.
TEST_F(FolderChecksTest, EvaluationGivesEachFolderItsFlagAndTime)
{
    struct Case
    {
        const char* name;
        bool withTemplate;
        Marks marks;
        int flagBefore;
        bool timeKnown; // templateTime already equals the file's time
        int flagAfter;
    };
    const std::vector<Case> cases = {
        {"shown", true, Marks::VariableFirst, 2, false, 1},
        {"hidden", true, Marks::VariableHidden, 2, false, 0},
        {"plain", true, Marks::None, 2, false, 0},
        // Touched since its flag was worked out: loaded again.
        {"touched", true, Marks::VariableFirst, 0, false, 1},
        // Unchanged: the stored answer stands, the template is not loaded.
        {"unchanged", true, Marks::VariableFirst, 0, true, 0},
        {"deleted", false, Marks::None, 1, false, 2},
    };
    std::vector<wxVDateTime> times;
    for (const Case& c : cases)
    {
        HotFolderData folder = MakeFolder(c.name);
        wxVDateTime time(0);
        if (c.withTemplate)
        {
            WriteTemplate(folder, c.marks);
            time = SetModified(TemplateOf(folder), 100);
        }
        folder.variableData = c.flagBefore;
        folder.templateTime = c.timeKnown ? time : wxVDateTime(12345);
        m_folders.Add(folder);
        times.push_back(time);
    }
    // A file that is no job: its flag stays unknown, with the time read.
    HotFolderData broken = MakeFolder("broken");
    std::ofstream(TemplateOf(broken).utf8_string()) << "not a job";
    const wxVDateTime brokenTime = SetModified(TemplateOf(broken), 50);
    m_folders.Add(broken);

    EXPECT_TRUE(UpdateVariableDataFlags(m_folders, m_lock, wxString()));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(m_folders[i].variableData, cases[i].flagAfter);
        EXPECT_EQ(m_folders[i].templateTime, times[i]);
    }
    EXPECT_EQ(m_folders.Last().variableData, HotFolderData::VariableDataUnknown);
    EXPECT_EQ(m_folders.Last().templateTime, brokenTime);
}

// The result counts only templates evaluated in this call, and one
// temporary controller serves them all.
TEST_F(FolderChecksTest, ResultAndControllerOfOneCall)
{
    HotFolderData shown = MakeFolder("shown");
    WriteTemplate(shown, Marks::VariableFirst);
    HotFolderData plain = MakeFolder("plain");
    WriteTemplate(plain, Marks::None);
    m_folders.Add(shown);
    m_folders.Add(plain);
    int made = 0;
    VariableDataServices services;
    services.makeController = [&made](const wxString&) {
        ++made;
        return std::make_unique<CProstredi>(nullptr, UnitMillimetre, UnitPoint);
    };

    EXPECT_TRUE(UpdateVariableDataFlags(m_folders, m_lock, wxString(), services));
    EXPECT_EQ(made, 1);
    // Nothing changed on disk: nothing is loaded, nothing found anew.
    EXPECT_FALSE(UpdateVariableDataFlags(m_folders, m_lock, wxString(), services));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_folders[0].variableData, HotFolderData::VariableDataYes);
}

TEST_F(FolderChecksTest, EvaluationStopsAtTheShutdown)
{
    for (const char* name : {"a", "b", "c"})
    {
        HotFolderData folder = MakeFolder(name);
        WriteTemplate(folder, Marks::VariableFirst);
        m_folders.Add(folder);
    }
    int asked = 0;
    VariableDataServices services;
    services.isShuttingDown = [&asked] { return ++asked > 1; };

    EXPECT_FALSE(UpdateVariableDataFlags(m_folders, m_lock, wxString(), services));
    EXPECT_EQ(m_folders[0].variableData, HotFolderData::VariableDataYes);
    for (std::size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(m_folders[i].variableData, HotFolderData::VariableDataUnknown);
        EXPECT_EQ(m_folders[i].templateTime, wxVDateTime(0));
    }
}

// The readiness pass runs at once, then once per ten steps of the pause; it
// follows the disk and the list as the palette changes it in between.
TEST_F(FolderChecksTest, ReadinessPassesFollowTheDiskAndTheList)
{
    HotFolderData ready = MakeFolder("ready");
    WriteTemplate(ready, Marks::None);
    ready.ready = false;
    HotFolderData bare = MakeFolder("bare"); // no template
    m_folders.Add(ready);
    m_folders.Add(bare);

    auto pause = std::make_unique<TickedPause>();
    TickedPause& ticks = *pause;
    VerHotFolderThr thread(m_folders, m_lock, std::move(pause));
    ticks.WaitForStep(1);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        EXPECT_TRUE(m_folders[0].ready);
        EXPECT_FALSE(m_folders[1].ready);
        fs::remove(TemplateOf(m_folders[0]).utf8_string());
        WriteTemplate(m_folders[1], Marks::None);
        HotFolderData added = MakeFolder("added");
        added.ready = true; // no template: the next pass says so
        m_folders.Add(added);
    }
    // Nine steps are not yet a new pass.
    ticks.Tick(9);
    ticks.WaitForStep(10);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        EXPECT_TRUE(m_folders[0].ready);
    }
    ticks.Tick(1);
    ticks.WaitForStep(11);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        EXPECT_FALSE(m_folders[0].ready);
        EXPECT_TRUE(m_folders[1].ready);
        EXPECT_FALSE(m_folders[2].ready);
    }
    // Stopped in the middle of a pause, without a tick.
    thread.Stop();
    thread.Stop();
}

// A folder whose output folder is gone, or is a file, is not ready even
// with its template.
TEST_F(FolderChecksTest, ReadinessNeedsAnOutputFolder)
{
    HotFolderData gone = MakeFolder("gone");
    WriteTemplate(gone, Marks::None);
    fs::remove(HotFolderLayout::OutputFolder(gone.path, "gone").utf8_string());
    HotFolderData file = MakeFolder("file");
    WriteTemplate(file, Marks::None);
    const std::string output = HotFolderLayout::OutputFolder(file.path, "file").utf8_string();
    fs::remove(output);
    std::ofstream(output) << "a file";
    m_folders.Add(gone);
    m_folders.Add(file);

    auto pause = std::make_unique<TickedPause>();
    TickedPause& ticks = *pause;
    VerHotFolderThr thread(m_folders, m_lock, std::move(pause));
    ticks.WaitForStep(1);
    thread.Stop();
    EXPECT_FALSE(m_folders[0].ready);
    EXPECT_FALSE(m_folders[1].ready);
}

// The update thread hands on its result and then tells of its end; an
// evaluation that throws hands on nothing but still ends.
TEST_F(FolderChecksTest, UpdateThreadPostsAndAlwaysEnds)
{
    HotFolderData shown = MakeFolder("shown");
    WriteTemplate(shown, Marks::VariableFirst);
    m_folders.Add(shown);

    struct Outcome
    {
        std::vector<bool> results;
        bool endedAfterResult = false;
        bool ended = false;
    };
    const auto run = [this](VariableDataServices services) {
        Outcome outcome;
        HotUpdateThr::Hooks hooks;
        hooks.result = [&outcome](bool found) { outcome.results.push_back(found); };
        hooks.ended = [&outcome] {
            outcome.ended = true;
            outcome.endedAfterResult = !outcome.results.empty();
        };
        HotUpdateThr thread(m_folders, m_lock, wxString(), hooks, std::move(services));
        thread.Join();
        EXPECT_TRUE(thread.HasEnded());
        return outcome;
    };

    const Outcome found = run(VariableDataServices());
    ASSERT_EQ(found.results.size(), 1u);
    EXPECT_TRUE(found.results[0]);
    EXPECT_TRUE(found.endedAfterResult);

    // Unchanged now: evaluated to nothing new.
    const Outcome nothing = run(VariableDataServices());
    ASSERT_EQ(nothing.results.size(), 1u);
    EXPECT_FALSE(nothing.results[0]);

    m_folders[0].variableData = HotFolderData::VariableDataUnknown;
    VariableDataServices throwing;
    throwing.makeController = [](const wxString&) -> std::unique_ptr<CProstredi> {
        throw std::runtime_error("no controller");
    };
    const Outcome failed = run(throwing);
    EXPECT_TRUE(failed.results.empty());
    EXPECT_TRUE(failed.ended);
}

} // namespace
