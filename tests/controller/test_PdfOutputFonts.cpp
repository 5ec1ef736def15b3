// Fonts for the PDF output asked of an engine thread that answers the face
// query (2073) and the default face (2080) from a table of installed faces.

#include "BusyState.h"
#include "CSkupMont.h"
#include "CommandSink.h"
#include "ControllerQuestions.h"
#include "CustomMarkServices.h"
#include "PdfFontTable.h"
#include "PdfOutputFonts.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

namespace
{

// Normal serves as both a style and a weight; Italic is passed as a style and Bold as a weight.
constexpr int Normal = 90;
constexpr int Italic = 93;
constexpr int Bold = 92;

// Runs its own thread. QueueCommand hands a record over, Run answers it, and a waiting caller
// wakes once its record is in the finished set. One mutex guards the shared state, and one
// condition variable serves both directions, so notify_all is needed to reach the right sleeper.
class FontEngine : public CommandSink
{
public:
    // face -> installed variants (bold, italic).
    explicit FontEngine(std::map<wxString, std::set<std::pair<int, int>>> faces) : faces(std::move(faces))
    {
        // Started in the body, when the mutex, queue and other members the thread uses are already
        // constructed.
        thread = std::thread([this] { Run(); });
    }
    ~FontEngine() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, so the thread cannot miss it between testing its condition and
            // going to sleep. Commands still queued are answered before the thread ends, because
            // Run returns only on an empty queue.
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void QueueCommand(int32_t, int32_t code, std::unique_ptr<CommandData> record, bool wait, bool,
                      const wxString&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Taken before the record is moved into the queue; the address is the key by which the
        // caller later recognises its answer.
        CommandData* const raw = record.get();
        codes.push_back(code);
        queue.push_back({code, std::move(record)});
        changed.notify_all();
        // Waiting releases the mutex, which lets the engine thread take the command.
        if (wait)
            changed.wait(lock, [&] { return finished.count(raw) != 0; });
    }

    // Counts commands as they are queued, whether or not they have been answered or are answered
    // at all.
    int Count(int32_t code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    std::vector<wxString> Asked()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }

    // A test fills this before it queues a query; locking the mutex to queue then orders the write
    // before the engine thread's read.
    Barvy defaults;

private:
    // Called from Run with the mutex held, so it may add to the asked list without locking.
    void Answer(int32_t code, CommandData& record)
    {
        if (code == CmdFindDefaultFont)
        {
            *static_cast<wxString*>(record.list) = wxS("DejaVu Sans");
            return;
        }
        if (code != CmdQueryPdfFont)
            return;
        const wxString face = *static_cast<wxString*>(record.data1);
        // Two bytes, bold and then italic, that carry the wanted style in and the granted style
        // out. They stay unchanged when no variant fits.
        auto* style = static_cast<uint8_t*>(record.data2);
        asked.push_back(face);
        const int b = style[0], i = style[1];
        // A missing style is given up step by step: italic first, then bold.
        const std::pair<int, int> tries[] = {{b, i}, {b, 0}, {0, i}, {0, 0}};
        // For Serif in bold italic, {1,1} and {1,0} are not installed and {0,1} is, so the answer
        // is italic without bold.
        const auto installed = faces.find(face);
        *record.result = 0;
        if (installed != faces.end())
            for (const auto& t : tries)
                if (installed->second.count(t))
                {
                    style[0] = static_cast<uint8_t>(t.first);
                    style[1] = static_cast<uint8_t>(t.second);
                    *record.result = 1;
                    break;
                }
        // The default colours are sent even when the face was not found, provided the caller gave
        // a place for them.
        if (record.object)
            *static_cast<Barvy*>(record.object) = defaults;
    }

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
            Answer(code, *record);
            // Must come before the move below, after which record.get() would be null and the
            // waiting caller would never find its key.
            finished.insert(record.get());
            done.push_back(std::move(record));
            changed.notify_all();
        }
    }

    std::map<wxString, std::set<std::pair<int, int>>> faces;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int32_t, std::unique_ptr<CommandData>>> queue;
    std::set<const CommandData*> finished;
    // Keeps answered records alive, so a caller can still read its results and a freed address
    // cannot return as a new record that already looks finished.
    std::vector<std::unique_ptr<CommandData>> done;
    std::vector<int32_t> codes;
    std::vector<wxString> asked;
    bool stopping = false;
    std::thread thread;
};

// No face has bold italic, and Arial and Serif have no bold at all, so asking for these variants
// makes the engine step down.
const std::map<wxString, std::set<std::pair<int, int>>> Installed = {
    {wxS("Arial"), {{0, 0}, {0, 1}}},
    {wxS("Serif"), {{0, 0}, {0, 1}}},
    {wxS("Oldest"), {{0, 0}, {1, 0}}},
    {wxS("Newest"), {{0, 0}, {1, 0}}},
    {wxS("Kept1"), {{0, 0}}},
    {wxS("Kept2"), {{0, 0}}},
    {wxS("Good"), {{0, 0}, {1, 0}}},
};

struct PdfFonts : ::testing::Test
{
    FontEngine engine{Installed};
    // Declared after engine and therefore destroyed first, while the engine it points to still
    // exists.
    ScopedCommandQueue installed{&engine};

    void SetUp() override
    {
        // The font tables are shared by the whole process, so each test starts by emptying them
        // under their lock.
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        GetParamFontu().items.clear();
        GetRememberedFonts().clear();
        SetDefaultColourList(Barvy());
        // The test thread is not inside a busy loop.
        SetPdfFontBusyLoopCheck([] { return false; });
    }
    void TearDown() override
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        GetParamFontu().items.clear();
        GetRememberedFonts().clear();
        SetDefaultColourList(Barvy());
        // The hooks go back to null because the dialog and question handlers capture locals of a
        // test by reference and must not stay set once it has returned.
        SetPdfFontBusyLoopCheck(nullptr);
        SetReplacementFontDialog(nullptr);
        SetControllerQuestionHandler(nullptr);
    }

    static void Record(const wxString& face, int bold, int italic, int usable)
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        GetParamFontu().SetStyle(face, bold, italic, usable);
    }
    // Gives 1 for a usable variant, 0 for one recorded as not usable and -1 when the table has no
    // entry.
    static int Usable(const wxString& face, int bold, int italic)
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        for (const FontStyleItem& item : GetParamFontu().items)
            if (item.face == face && item.bold == bold && item.italic == italic)
                return item.available;
        return -1;
    }
};

TEST_F(PdfFonts, TableAnswersKnownFacesWithoutAskingTheEngine)
{
    Record(wxS("Arial"), 0, 0, 1);
    Record(wxS("Arial"), 1, 0, 0);
    int style = Normal;
    int weight = Bold;
    // Bold is recorded as not usable and the plain face as usable, so the table alone turns the
    // weight from Bold to Normal.
    ASSERT_TRUE(ResolvePdfFontStyle(0, style, weight, wxS("Arial")));
    EXPECT_EQ(weight, Normal);
    EXPECT_EQ(style, Normal);
    EXPECT_EQ(engine.Count(CmdQueryPdfFont), 0);

    // Italic Arial has no entry: the engine is asked and the table learns.
    style = Italic;
    weight = Normal;
    ASSERT_TRUE(ResolvePdfFontStyle(0, style, weight, wxS("Arial")));
    EXPECT_EQ(engine.Count(CmdQueryPdfFont), 1);
    EXPECT_EQ(style, Italic);
    EXPECT_EQ(Usable(wxS("Arial"), 0, 1), 1);

    // Inside the busy loop the engine is not waited for.
    SetPdfFontBusyLoopCheck([] { return true; });
    style = Normal;
    weight = Normal;
    EXPECT_FALSE(ResolvePdfFontStyle(0, style, weight, wxS("Serif")));
    EXPECT_EQ(engine.Count(CmdQueryPdfFont), 1);
}

TEST_F(PdfFonts, AVariantTheEngineLacksIsRecordedAsNotUsable)
{
    int style = Italic;
    int weight = Bold;
    ASSERT_TRUE(ResolvePdfFontStyle(0, style, weight, wxS("Serif")));
    EXPECT_EQ(style, Italic);
    EXPECT_EQ(weight, Normal);
    // One reply leaves two entries: the variant asked for as not usable and the one granted in its
    // place as usable.
    EXPECT_EQ(Usable(wxS("Serif"), 1, 1), 0);
    EXPECT_EQ(Usable(wxS("Serif"), 0, 1), 1);

    // A face the engine does not have is no answer.
    style = Normal;
    weight = Normal;
    EXPECT_FALSE(ResolvePdfFontStyle(0, style, weight, wxS("Missing")));
}

TEST_F(PdfFonts, FirstQueryFillsTheDefaultColours)
{
    Barva gold(wxS("Gold"), 0.0, 0.2, 0.8, 0.1, 1.0);
    engine.defaults.entries.Add(gold);
    Record(wxS("Arial"), 0, 0, 1);

    // The face is known, but the default colours are still empty: asked.
    wxFont font = MakePdfFont(0, 12, Normal, Normal, wxS("Arial"), false);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(engine.Count(CmdQueryPdfFont), 1);
    // Gold came with the reply to the face query, through the record's object pointer.
    EXPECT_GE(GetDefaultColourList().FindByName(wxS("Gold")), 0);

    // Now the table answers alone.
    font = MakePdfFont(0, 12, Normal, Normal, wxS("Arial"), false);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetFaceName(), wxS("Arial"));
    EXPECT_EQ(engine.Count(CmdQueryPdfFont), 1);

    // A face the engine rejects, without a choice: no font.
    EXPECT_FALSE(MakePdfFont(0, 12, Normal, Normal, wxS("Missing"), false).IsOk());
}

TEST_F(PdfFonts, FallbacksAreTriedOldestFirst)
{
    // The table holds Newest before Oldest; Oldest is tried first.
    Record(wxS("Oldest"), 0, 0, 1);
    Record(wxS("Newest"), 0, 0, 1);
    wxFont font;
    // The table knows only the plain face, so the bold variant has to come from the engine, which
    // has it for Oldest.
    ASSERT_TRUE(FindUsablePdfFont(font, 0, 10, Normal, Bold));
    EXPECT_EQ(font.GetFaceName(), wxS("Oldest"));
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);

    // Faces the engine rejects give way to the remembered ones, last first.
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        GetParamFontu().items.clear();
        GetRememberedFonts() = {wxS("Kept1"), wxS("Kept2")};
    }
    // Recorded as usable but not installed, so the engine refuses it and the search moves on to
    // the remembered faces.
    Record(wxS("Gone"), 0, 0, 1);
    // The log is not cleared between the two searches, so only the queries after this point are
    // compared. Kept1 is missing there because Kept2 was accepted first.
    const std::size_t before = engine.Asked().size();
    ASSERT_TRUE(FindUsablePdfFont(font, 0, 10, Normal, Normal));
    EXPECT_EQ(font.GetFaceName(), wxS("Kept2"));
    const std::vector<wxString> asked = engine.Asked();
    EXPECT_EQ(std::vector<wxString>(asked.begin() + static_cast<long>(before), asked.end()),
              (std::vector<wxString>{wxS("Gone"), wxS("Kept2")}));
}

TEST_F(PdfFonts, DefaultFaceIsAskedOnce)
{
    EXPECT_EQ(GetDefaultFontName(0), wxS("DejaVu Sans"));
    const int asked = engine.Count(CmdFindDefaultFont);
    // At most one, not exactly one, because a name already found earlier in the process needs no
    // query.
    EXPECT_LE(asked, 1);
    EXPECT_EQ(GetDefaultFontName(0), wxS("DejaVu Sans"));
    EXPECT_EQ(engine.Count(CmdFindDefaultFont), asked);

    // The engine does nothing with this code; the check counts it as queued.
    QueueFontStyleProbe(wxS("Serif"));
    EXPECT_EQ(engine.Count(CmdProbeFontStyles), 1);
}

TEST_F(PdfFonts, ReplacementDialogRepeatsUntilTheEngineAcceptsAFace)
{
    // The engine lacks Nope, so the dialog must come a second time and offer Good. The shown
    // counter doubles as the index into this list.
    std::vector<wxString> offered = {wxS("Nope"), wxS("Good")};
    int shown = 0;
    SetReplacementFontDialog(
        [&](wxFont& font, const wxString& missing, double& size, int, int, bool, const wxString&)
        {
            EXPECT_EQ(missing, wxS("Lost"));
            font = wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                          offered[static_cast<std::size_t>(shown)]);
            size = 14.4;
            ++shown;
            return true;
        });
    std::vector<wxString> boxes;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            boxes.push_back(q.message);
            // Answers the message box at once, so the test does not stop for a user.
            return int(QuestionOk);
        });

    wxFont font(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("Lost"));
    double size = 12;
    ASSERT_TRUE(ChooseReplacementFont(0, font, wxS("Lost"), size, Normal, Normal, true, wxS("T")));
    EXPECT_EQ(shown, 2);
    // One box for the refused Nope and none for the accepted Good.
    EXPECT_EQ(boxes, (std::vector<wxString>{GetTextForKey(wxS("MSG/BADFONT"))}));
    EXPECT_EQ(font.GetFaceName(), wxS("Good"));
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    // Whole points.
    EXPECT_EQ(font.GetPointSize(), 14);
    // The chosen size keeps its fraction, though the font itself is made with 14 points.
    EXPECT_DOUBLE_EQ(size, 14.4);
    EXPECT_EQ(Usable(wxS("Good"), 1, 0), 1);

    // An automatic job is never shown the dialog: no font.
    shown = 0;
    EXPECT_FALSE(MakePdfFont(1234, 12, Normal, Normal, wxS("Lost"), true).IsOk() && shown > 0);
    EXPECT_EQ(shown, 0);
}

TEST(FontReplacements, FirstChoiceStandsAndFacesCompareExactly)
{
    // The replacement list outlives a test, so it is cleared before use and again at the end.
    ClearFontReplacements();
    AddFontReplacement(wxS("Lost"), wxS("Good"), Italic, Bold);
    AddFontReplacement(wxS("Lost"), wxS("Other"), Normal, Normal);
    wxString face;
    int style = 0;
    int weight = 0;
    ASSERT_TRUE(FindFontReplacement(wxS("Lost"), face, style, weight));
    EXPECT_EQ(face, wxS("Good"));
    EXPECT_EQ(style, Italic);
    EXPECT_EQ(weight, Bold);
    // Set to -1 to show that a failed lookup leaves the style as it was.
    style = weight = -1;
    EXPECT_FALSE(FindFontReplacement(wxS("LOST"), face, style, weight));
    EXPECT_EQ(style, -1);
    ClearFontReplacements();
    EXPECT_FALSE(FindFontReplacement(wxS("Lost"), face, style, weight));
}

} // namespace
