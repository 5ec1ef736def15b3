/*
 * Checks how a request for help turns into an opened page, a viewer command line or a tip window.
 * Topics are resolved through a fake main window, the pages are files in a temporary folder, and a
 * launcher hook collects the page names instead of opening them. The provider tests extend the
 * same fixture with real windows and with a fixed dpi and font size, which makes pixel widths
 * predictable. Closed tips are deleted late, so these tests flush the deletions before they look
 * at what is left. Host, launcher, help provider and size sources are shared by the whole process
 * and are taken back after each test.
 */
#include "KitTestApp.h"

#include "AssertionCounter.h"

#include "DisplayScale.h"
#include "KitHost.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxVTipWindow.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/weakref.h>

// Help pages by topic and language, the help provider's answers, and the
// tip windows it opens.

namespace
{

namespace fs = std::filesystem;

// Fixed values for dpi and font size keep the expected tip widths independent of the display the
// tests run on.
int Dpi96()
{
    return 96;
}
int FontSize8()
{
    return 8;
}

// The main window as the kit sees it: a topic table and the open tip.
class FakeHost : public KitHost
{
public:
    std::map<int, std::pair<wxString, int>> paletteTopics; // window id -> page, topic
    std::map<int, wxString> topicPages;
    wxVTipWindow* openTip = nullptr;

    void GetPaletteHelpTopic(wxWindow* palette, wxString& page, int& topicId) const override
    {
        // The lookup goes by window id. A palette that is not in the table yields an empty page
        // and topic -1, which the provider test expects to end at the start page.
        const auto it = paletteTopics.find(palette->GetId());
        page = it == paletteTopics.end() ? wxString() : it->second.first;
        topicId = it == paletteTopics.end() ? -1 : it->second.second;
    }
    wxString GetHelpTopicPage(int topicId) const override
    {
        const auto it = topicPages.find(topicId);
        // An empty name stands for an unknown topic; the controller then falls back to the start
        // page.
        return it == topicPages.end() ? wxString() : it->second;
    }
    void RedrawCanvas(bool) override {}
    void StartDeferredLayoutTimer(bool) override {}
    void StartHighlightTimer() override {}
    void StopHighlightTimer() override {}
    void SetPendingFocusId(int) override {}
    int GetPendingFocusId() const override { return 0; }
    // Null for both, even in the provider tests: there the provider gets its controller and host
    // through its constructor.
    wxVHelpController* GetHelpController() const override { return nullptr; }
    wxVHelpProv* GetHelpProvider() const override { return nullptr; }
    wxVTipWindow* GetOpenTipWindow() const override { return openTip; }
    // Only the pointer is kept, not ownership. Closing a tip has to reset it to null, which
    // OneTipAtATime checks.
    void SetOpenTipWindow(wxVTipWindow* tip) override { openTip = tip; }
};

// A help folder of the test's own, the host installed and every page that
// would open recorded instead of opened.
class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The launcher captures the fixture, so TearDown must remove it before the fixture is
        // gone.
        SetHelpPageLauncher([this](const wxString& page) { opened.push_back(page); });
        // Topic 60 names a page that leaves its language folder: from help/EN, "../outside.html"
        // is help/outside.html. The case using it creates that very file, so the fallback to the
        // start page is not due to a missing file.
        host.topicPages = {{49, "palette-marks.html"}, {54, "palette-sheet-size.html"},
                           {60, "../outside.html"}};
        SetKitHost(&host);
        UseLanguage("EN");
    }
    void TearDown() override
    {
        SetKitHost(nullptr);
        SetHelpPageLauncher(nullptr);
    }

    // The texts load from the help root too (there are none): that makes
    // it the folder and code the help is looked up with.
    void UseLanguage(const char* code) { LoadLanguage(code, root.Path()); }

    void AddPages(const std::vector<std::string>& pages)
    {
        for (const std::string& page : pages)
        {
            // The language folder has to exist before the page is written: "EN/index.html" needs
            // help/EN.
            fs::create_directories((root.FsPath() / "help" / page).parent_path());
            root.Write("help/" + page, "<html></html>");
        }
    }

    // The opened pages relative to the help folder, and forgets them.
    std::vector<std::string> TakeOpened()
    {
        std::vector<std::string> pages;
        const std::string prefix = (root.FsPath() / "help").string() + "/";
        for (const wxString& page : opened)
        {
            std::string path = page.ToStdString();
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix. A page outside the help folder keeps its full path and makes the
            // comparison fail visibly.
            pages.push_back(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        }
        // Forgetting the pages lets each case of a loop see only what it opened itself.
        opened.clear();
        return pages;
    }

    TempFolder root{"help"};
    FakeHost host;
    std::vector<wxString> opened;
};

TEST_F(HelpTest, TopicsOpenTheirPagesInTheInterfaceLanguage)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pages;
        const char* language;
        int topic; // -2: the contents
        std::vector<std::string> expected;
    };
    // The start page decides whether a language has help. In the FR case without index.html, the
    // existing French topic page is ignored and the search moves to English, which has no page for
    // topic 49, so EN/index.html opens.
    const std::vector<Case> cases = {
        {"a topic with its page", {"EN/index.html", "EN/palette-marks.html"}, "EN", 49,
         {"EN/palette-marks.html"}},
        {"a topic whose page is missing", {"EN/index.html"}, "EN", 54, {"EN/index.html"}},
        {"an unknown topic", {"EN/index.html", "EN/palette-marks.html"}, "EN", 77, {"EN/index.html"}},
        {"no topic", {"EN/index.html", "EN/palette-marks.html"}, "EN", -1, {"EN/index.html"}},
        {"a page name outside the folder", {"EN/index.html", "outside.html"}, "EN", 60,
         {"EN/index.html"}},
        {"the contents", {"EN/index.html", "DE/index.html"}, "DE", -2, {"DE/index.html"}},
        {"the language's own page", {"EN/index.html", "DE/index.html", "DE/palette-marks.html"}, "DE",
         49, {"DE/palette-marks.html"}},
        {"a language without help: English", {"EN/index.html", "EN/palette-marks.html"}, "FR", 49,
         {"EN/palette-marks.html"}},
        {"a language folder without start page", {"EN/index.html", "FR/palette-marks.html"}, "FR", 49,
         {"EN/index.html"}},
        {"Slovak reads the Czech help", {"EN/index.html", "CZ/index.html", "SK/index.html"}, "SK", -2,
         {"CZ/index.html"}},
        {"no help at all", {}, "EN", 49, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Pages left from the case before could answer for one that is meant to be missing.
        fs::remove_all(root.FsPath() / "help");
        AddPages(c.pages);
        UseLanguage(c.language);
        wxVHelpController help;
        // The value -2 is only this table's mark for the contents and is never passed on. The call
        // returns true even in the last case, where no page exists and nothing opens.
        EXPECT_TRUE(c.topic == -2 ? help.DisplayContents() : help.DisplaySection(c.topic));
        EXPECT_EQ(TakeOpened(), c.expected);
    }
}

TEST_F(HelpTest, WithoutAMainWindowATopicOpensTheStartPage)
{
    // The topic's page does exist, so opening the start page shows that the name for topic 49
    // comes from the host and cannot be found without it.
    AddPages({"EN/index.html", "EN/palette-marks.html"});
    SetKitHost(nullptr);
    wxVHelpController help;
    EXPECT_TRUE(help.DisplaySection(49));
    EXPECT_EQ(TakeOpened(), std::vector<std::string>{"EN/index.html"});
}

TEST(HelpViewerCommand, CompiledHelpViewerGetsTheTopic)
{
    struct Case
    {
        const char* command;
        const char* path;
        int topic;
        const char* expected;
    };
    // The command is rebuilt only if the program's file name is hh.exe, in upper or lower case,
    // and the topic is 0 or more. Program and path are then both quoted, with -mapid and the topic
    // between them. The name must match as a whole, so xhh.exe is another viewer. Topic -1 or an
    // empty command leaves the text as it was.
    const Case cases[] = {
        {R"("C:\Windows\hh.exe" C:\Help\VorlexEN.chm)", R"(C:\Help\VorlexEN.chm)", 49,
         R"("C:\Windows\hh.exe" -mapid 49 "C:\Help\VorlexEN.chm")"},
        {R"(C:\Windows\HH.EXE "C:\Program Files\Help\VorlexEN.chm")",
         R"(C:\Program Files\Help\VorlexEN.chm)", 54,
         R"("C:\Windows\HH.EXE" -mapid 54 "C:\Program Files\Help\VorlexEN.chm")"},
        {R"(C:\Windows\hh.exe C:\Help\x.chm)", R"(C:\Help\x.chm)", 0,
         R"("C:\Windows\hh.exe" -mapid 0 "C:\Help\x.chm")"},
        // Another viewer opens the start page whatever the topic.
        {R"("C:\Tools\chmview.exe" C:\Help\x.chm)", R"(C:\Help\x.chm)", 49,
         R"("C:\Tools\chmview.exe" C:\Help\x.chm)"},
        {R"("C:\Tools\xhh.exe" C:\Help\x.chm)", R"(C:\Help\x.chm)", 49,
         R"("C:\Tools\xhh.exe" C:\Help\x.chm)"},
        {R"("C:\Windows\hh.exe" C:\Help\x.chm)", R"(C:\Help\x.chm)", -1,
         R"("C:\Windows\hh.exe" C:\Help\x.chm)"},
        {"/usr/bin/xdg-open /opt/help/index.html", "/opt/help/index.html", 49,
         "/usr/bin/xdg-open /opt/help/index.html"},
        {"", R"(C:\Help\x.chm)", 49, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpViewerCommand(c.command, c.path, c.topic), wxString(c.expected)) << c.command;
}

// The provider over a main window with a palette, a control with help text
// and one without.
class HelpProviderTest : public HelpTest
{
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        // Both sources must be in place before BuildScaledSizes runs, or the sizes would be worked
        // out from the real display.
        SetScreenDpiSource(&Dpi96);
        SetFontSizeSource(&FontSize8);
        BuildScaledSizes();
        AddPages({"EN/index.html", "EN/palette-marks.html"});
        // Only window 3602 has a topic. 3650 is left out on purpose so that it takes the fallback.
        host.paletteTopics = {{3602, {"palette-marks.html", 49}}};
        frame = new wxFrame(nullptr, KitWindowId::MainWindow, "main");
        marks = new wxFrame(frame, 3602, "marks");
        other = new wxFrame(frame, 3650, "other");
        helped = new wxButton(frame, wxID_ANY, "helped", wxPoint(10, 10));
        plain = new wxButton(frame, wxID_ANY, "plain", wxPoint(10, 60));
        frame->Show();
        provider = new wxVHelpProv(&controller, &host, frame);
        // Set hands back the provider installed before without deleting it. It is kept so that
        // TearDown can reinstall it.
        previous = wxHelpProvider::Set(provider);
        provider->AddHelp(helped, "What the helped button does.");
    }
    void TearDown() override
    {
        // Tips hold the mouse: a tip torn down under another one's hold is
        // an assertion of the toolkit (and a crash later).
        EXPECT_EQ(assertions.Seen(), 0);
        // The old provider goes back before this one is deleted, because the toolkit asks the
        // installed provider to drop a window's help when that window is destroyed and must not
        // reach a deleted object.
        wxHelpProvider::Set(previous);
        delete provider;
        // Destroying the main frame takes its child frames and buttons with it, but a top-level
        // window is only scheduled for deletion, hence the flush.
        frame->Destroy();
        FlushDeletions();
        SetScreenDpiSource(nullptr);
        SetFontSizeSource(nullptr);
        // The sizes are built again once the fixed sources are gone, so that later tests do not
        // inherit them.
        BuildScaledSizes();
        HelpTest::TearDown();
    }
    // A destroyed window is deleted only after the pending events are done and the application
    // idles. Both are run by hand here; without them a weak reference to a closed tip would still
    // be set.
    static void FlushDeletions()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    enum Target
    {
        Main,
        Helped,
        Marks,
        Other,
        Plain
    };
    wxWindow* Window(Target target) const
    {
        // The order must match Target, whose values are the indexes: Helped is 1 and picks the
        // helped button.
        wxWindow* const windows[] = {frame, helped, marks, other, plain};
        return windows[target];
    }

    // Toolkit assertions are counted over the life of the fixture and checked at the start of
    // TearDown.
    AssertionCounter assertions;
    wxVHelpController controller;
    wxVHelpProv* provider = nullptr;
    wxHelpProvider* previous = nullptr;
    wxFrame* frame = nullptr;
    wxFrame* marks = nullptr;
    wxFrame* other = nullptr;
    wxButton* helped = nullptr;
    wxButton* plain = nullptr;
};

TEST_F(HelpProviderTest, AnswersByArmedFlagOriginAndWindow)
{
    struct Case
    {
        const char* name;
        bool armed;
        wxHelpEvent::Origin origin;
        Target window;
        bool answer;
        std::vector<std::string> pages;
        bool tip;
    };
    // The checks come in order: an unarmed provider only arms itself and answers true, then any
    // origin but the help button is refused, even for a control with help text. Only after that
    // does the window matter. A palette without a topic still gets the start page, while a plain
    // control gets nothing and the answer false.
    const Case cases[] = {
        {"not armed: only arms", false, wxHelpEvent::Origin_HelpButton, Main, true,
         {}, false},
        {"from the keyboard", true, wxHelpEvent::Origin_Keyboard, Helped, false, {},
         false},
        {"origin unknown", true, wxHelpEvent::Origin_Unknown, Main, false, {}, false},
        {"the main window", true, wxHelpEvent::Origin_HelpButton, Main, true,
         {"EN/index.html"}, false},
        {"a control with help text", true, wxHelpEvent::Origin_HelpButton, Helped,
         true, {}, true},
        {"a palette with a topic", true, wxHelpEvent::Origin_HelpButton, Marks, true,
         {"EN/palette-marks.html"}, false},
        {"a palette without one", true, wxHelpEvent::Origin_HelpButton, Other, true,
         {"EN/index.html"}, false},
        {"a control without help", true, wxHelpEvent::Origin_HelpButton, Plain, false,
         {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flag is set anew for each case because ShowHelp leaves the provider armed, whatever
        // it answered.
        provider->SetArmed(c.armed);
        provider->SetRequestOrigin(c.origin);
        EXPECT_EQ(provider->ShowHelp(Window(c.window)), c.answer);
        EXPECT_TRUE(provider->IsArmed());
        EXPECT_EQ(TakeOpened(), c.pages);
        EXPECT_EQ(GetCurrentTip() != nullptr, c.tip);
        if (GetCurrentTip())
            GetCurrentTip()->Close();
        // The closed tip must be gone before the next case, which may expect that there is none.
        FlushDeletions();
    }
}

// The toolkit's own path: a help event from context-help mode reaches the
// provider with its origin.
TEST_F(HelpProviderTest, ContextHelpClickOnAControlShowsItsTip)
{
    wxHelpEvent event(wxEVT_HELP, helped->GetId(), wxDefaultPosition, wxHelpEvent::Origin_HelpButton);
    event.SetEventObject(helped);
    // Sending the event through the window's handler, instead of calling ShowHelp, also covers the
    // step where the toolkit passes the origin to the provider.
    helped->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(provider->GetRequestOrigin(), wxHelpEvent::Origin_HelpButton);
    ASSERT_NE(GetCurrentTip(), nullptr);
    EXPECT_EQ(host.openTip, GetCurrentTip());
    GetCurrentTip()->Close();
    FlushDeletions();
}

TEST_F(HelpProviderTest, TipWidthFollowsTheTextsLength)
{
    struct Case
    {
        size_t length;
        int width; // at 96 dpi and font size 8
    };
    // The pairs sit on both sides of each step: up to 50 characters give 200 pixels, 51 to 100
    // give 300, and anything longer tested here gives 400.
    const Case cases[] = {{1, 200}, {50, 200}, {51, 300}, {100, 300}, {101, 400}, {400, 400}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // Words of four letters, so the tip can break its lines.
        wxString text;
        // Every fifth character is a blank, and the loop stops at exactly the wanted length: 51
        // characters are ten groups of "wwww " and one more letter.
        while (text.length() < c.length)
            text += text.length() % 5 == 4 ? wxString(" ") : wxString("w");
        provider->ShowTip(plain, text);
        auto* tip = dynamic_cast<wxVTipWindow*>(GetCurrentTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetMaxWidth(), c.width);

        // The toolkit breaks a line after the word that passes the width.
        wxClientDC dc(plain);
        // The word must be measured in the tip's font, since the button's may differ in width.
        dc.SetFont(tip->GetFont());
        const int word = dc.GetTextExtent("wwww ").GetWidth();
        // A line may therefore exceed the maximum by one word; the further 8 pixels leave room
        // around the text.
        EXPECT_LE(tip->GetClientSize().GetWidth(), c.width + word + 8);
        tip->Close();
        FlushDeletions();
    }
}

TEST_F(HelpProviderTest, OneTipAtATime)
{
    provider->ShowTip(plain, "first");
    // The weak reference turns null when the window is deleted, which a plain pointer could not
    // show.
    wxWeakRef<wxTipWindow> first(GetCurrentTip());
    ASSERT_TRUE(first);
    EXPECT_EQ(host.openTip, first.get());

    provider->ShowTip(helped, "second");
    // The replaced tip is only scheduled for deletion by the call above, so it has to be flushed
    // before the check.
    FlushDeletions();
    EXPECT_FALSE(first) << "the first tip is gone";
    wxWeakRef<wxTipWindow> second(GetCurrentTip());
    ASSERT_TRUE(second);
    EXPECT_EQ(host.openTip, second.get()) << "the main window's open tip follows";

    // The main window's pointer takes precedence over the process-wide one:
    // a tip it forgot about still closes.
    host.openTip = nullptr;
    provider->ShowTip(plain, "third");
    FlushDeletions();
    EXPECT_FALSE(second);
    wxWeakRef<wxTipWindow> third(GetCurrentTip());
    ASSERT_TRUE(third);

    // A tip beside a rectangle replaces it too, and is not the main
    // window's open tip.
    const wxRect rect(300, 200, 80, 40);
    // This kind of tip is tracked apart from the others: GetCurrentTipAt returns it, while
    // GetCurrentTip and the host's pointer stay null.
    provider->ShowTipAt(plain, "beside", rect);
    FlushDeletions();
    EXPECT_FALSE(third);
    EXPECT_EQ(GetCurrentTip(), nullptr);
    EXPECT_EQ(host.openTip, nullptr);
    wxWeakRef<wxTipWindow> beside(GetCurrentTipAt());
    ASSERT_TRUE(beside);
    // The tip starts at the rectangle's left edge and is centred on its height. With y 200 and
    // height 40, a tip 20 high would sit at 210 and one 60 high at 190, above the rectangle's top.
    EXPECT_EQ(beside->GetPosition(),
              wxPoint(rect.x, rect.y + (rect.height - beside->GetSize().GetHeight()) / 2));

    // Replacement works in the other direction too: an ordinary tip closes the one beside a
    // rectangle.
    provider->ShowTip(helped, "fourth");
    FlushDeletions();
    EXPECT_FALSE(beside);
    EXPECT_EQ(GetCurrentTipAt(), nullptr);
    ASSERT_NE(GetCurrentTip(), nullptr);
    EXPECT_EQ(host.openTip, GetCurrentTip());

    GetCurrentTip()->Close();
    FlushDeletions();
    EXPECT_EQ(GetCurrentTip(), nullptr);
    // Closing the tip clears both pointers, so neither is left aimed at a deleted window.
    EXPECT_EQ(host.openTip, nullptr);

    provider->ShowTip(plain, "");
    EXPECT_EQ(GetCurrentTip(), nullptr) << "an empty text shows nothing";
}

TEST_F(HelpProviderTest, TooltipComesBackFromTheHelpTextWhenTheTipCloses)
{
    const wxString text = "What the helped button does.";
    // This is the same text that SetUp registered as the button's help. The equality is what makes
    // the tooltip give way to the tip.
    helped->SetToolTip(text);
    plain->SetToolTip("Another tooltip");

    // No text is passed here; the tip shows the one registered for the button.
    provider->ShowHelpTip(helped);
    ASSERT_NE(GetCurrentTip(), nullptr);
    EXPECT_EQ(helped->GetToolTipText(), "") << "the tip replaces the same tooltip";
    GetCurrentTip()->Close();
    FlushDeletions();
    // The tooltip is back only after the tip has closed and its deletion has been flushed.
    EXPECT_EQ(helped->GetToolTipText(), text);

    provider->ShowTip(plain, "Something else");
    // The tip's text differs from this tooltip, so the tooltip is left alone both while the tip is
    // open and after it closes.
    EXPECT_EQ(plain->GetToolTipText(), "Another tooltip") << "a different tooltip stays";
    GetCurrentTip()->Close();
    FlushDeletions();
    EXPECT_EQ(plain->GetToolTipText(), "Another tooltip");
}

} // namespace
