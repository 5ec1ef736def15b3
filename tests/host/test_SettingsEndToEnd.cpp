// The windows that set the program up, reached as the user reaches them in
// the window session under a display (run under Xvfb; skipped without one):
// the viewer loads the plug-in through its real entry and its menu item
// opens the main window; the length unit chosen in the preferences (the
// Edit menu's command) shows in a palette's fields, and the viewer's own
// about item opens the about box, which goes when the user turns to another
// window. Dialogs are answered by script; the only waits are bounded idle
// loops.

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "GuiThread.h"
#include "HostTestViewer.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PdfiumLibrary.h"
#include "PluginApp.h"
#include "Predvolby.h"
#include "RunCommand.h"
#include "SpinText.h"
#include "TextTable.h"
#include "ToolkitAssertions.h"
#include "WindowRegistry.h"
#include "WindowSession.h"
#include "wxAbout.h"
#include "wxFrPanel.h"
#include "wxInfo.h"
#include "wxMainFrm.h"

#include "hostsdk/HostCoreTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

// The plug-in module's entry, compiled into this test from the module's
// own source, so that the windows come in as the viewer gets them.
extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                           const hostsdk::WindowData* window);

namespace
{

namespace fs = std::filesystem;
constexpr int Bound = 30000;

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

template <typename Result>
bool OnGui(std::function<Result()> call, Result& result)
{
    return RunOnGuiThread(std::move(call), result, Bound);
}

wxMainFrm* MainFrame()
{
    auto* app = dynamic_cast<host::PluginApp*>(wxTheApp);
    return app ? dynamic_cast<wxMainFrm*>(app->GetMainWindow()) : nullptr;
}

// Sends a command to the main window as its menu does (the Window menu's
// palette items come ticked).
bool SendCommand(int id, int checked = 0)
{
    std::function<bool()> send = [id, checked]
    {
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return false;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return true;
    };
    bool sent = false;
    return OnGui(send, sent) && sent;
}

// Every length field of the shown palettes: its id, unit and text.
struct FieldShown
{
    int unit = 0;
    wxString text;
};

void CollectFields(wxWindow& window, std::map<int, FieldShown>& fields)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* field = dynamic_cast<SpinText*>(child))
            fields[field->GetId()] = FieldShown{field->GetUnit(), field->GetText()};
        CollectFields(*child, fields);
    }
}

std::map<int, FieldShown> PaletteFields()
{
    std::function<std::map<int, FieldShown>()> read = []
    {
        std::map<int, FieldShown> fields;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* palette = dynamic_cast<wxFrPanel*>(window); palette && palette->IsShown())
                CollectFields(*palette, fields);
        return fields;
    };
    std::map<int, FieldShown> fields;
    OnGui(read, fields);
    return fields;
}

class SettingsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Settings of the session's own.
        ::setenv("XDG_CONFIG_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("XDG_DATA_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("HOME", folder.Path().utf8_str().data(), 1);
        const fs::path work = fs::path(folder.Path().utf8_string()) / "example";
        const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()));
        ASSERT_EQ(made.status, 0) << made.output;
        job = (work / "booklet.vlx").string();
        ASSERT_TRUE(fs::exists(job));
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        Answer([](wxDialog&) { return 0; });
        assertions = std::make_unique<ToolkitAssertions>();
    }

    void TearDown() override
    {
        if (Viewer().IsLoaded())
            Viewer().Unload();
        for (const std::string& assertion : ToolkitAssertions::Seen())
            ADD_FAILURE() << "toolkit assertion: " << assertion;
        SetControllerQuestionHandler(nullptr);
        SetModalRunner(ModalRunner());
        host::SetApplicationServices(host::ApplicationServices());
        host::SetMainWindowFactory(nullptr);
    }

    // Dialogs go to the given script first (an answer of 0 passes them on);
    // a message box is answered with Yes where it asks, else OK, and any
    // other dialog with its affirmative id. Runs on the interface thread.
    void Answer(std::function<int(wxDialog&)> script)
    {
        ModalRunner runner;
        runner.runDialog = [this, script](wxDialog& dialog)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                dialogs.push_back(dialog.GetTitle().utf8_string());
            }
            if (const int answer = script(dialog))
                return answer;
            if (dynamic_cast<wxIDialog*>(&dialog))
                for (const int button : {int(wxID_YES), int(wxID_OK)})
                    if (dialog.FindWindow(button))
                        return PressDialogButton(dialog, button);
            return dialog.GetAffirmativeId();
        };
        SetModalRunner(runner);
    }

    // The viewer with no windows of its own loads the plug-in through its
    // entry, from a plug-in folder with the English texts and the help.
    void Load()
    {
        const fs::path plugin = fs::path(fixture->FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        fs::copy(fs::path(VLX_RESOURCES_DIR) / "help", plugin / "help",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(plugin / "icons");
        fs::copy(fs::path(VLX_RESOURCES_DIR) / "icons" / "tango", plugin / "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Viewer().SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        ASSERT_EQ(Viewer().LoadEntry(&::PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(host::IsGuiRunning()) << host::GetGuiFailure();
        // Questions get their first custom answer, else OK or Yes.
        SetControllerQuestionHandler(
            [](ControllerQuestion& question)
            {
                if (!question.buttons.empty())
                    return question.buttons.front().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
    }

    void OpenWindow()
    {
        ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); }, Bound));
        ASSERT_NE(MainFrame(), nullptr);
    }

    // The example job (a booklet of two sheets, in millimetres) handed
    // over by the viewer, in the expert interface, once the window is free.
    void OpenExampleJobInTheExpertInterface()
    {
        std::function<bool()> expert = []
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            frame->GetController()->GetDocument().SetMode(DataProstredi::ModeExpert, true);
            return true;
        };
        bool expertSet = false;
        ASSERT_TRUE(OnGui(expert, expertSet) && expertSet);
        ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
        std::function<bool()> loaded = []
        {
            wxMainFrm* frame = MainFrame();
            return frame && frame->GetCurrentMontaz() && frame->GetCurrentMontaz()->GetSheetCount() == 2 &&
                   !frame->IsBusyOrWaiting();
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                bool done = false;
                return OnGui(loaded, done) && done;
            },
            Bound));
    }

    // Closes the window as the user does, once it is free; the session ends
    // with the host's quit and status 0.
    void CloseAndEnd()
    {
        std::function<bool()> closeWhenFree = []
        {
            wxMainFrm* frame = MainFrame();
            if (frame && frame->IsBusyOrWaiting())
                return false;
            if (frame)
                frame->Close();
            return true;
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                bool asked = false;
                return OnGui(closeWhenFree, asked) && asked;
            },
            Bound));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return !host::MainWindowExists.load() && Viewer().QuitRequested(); }, Bound));
        EXPECT_TRUE(Viewer().Unload());
        EXPECT_EQ(Viewer().ExitStatus(), 0);
        EXPECT_FALSE(host::IsGuiRunning());
    }

    std::vector<std::string> Dialogs()
    {
        std::lock_guard<std::mutex> guard(lock);
        return dialogs;
    }

    TempFolder folder{"vlxsettings"};
    std::string job;
    std::unique_ptr<ToolkitAssertions> assertions;
    std::unique_ptr<HostTestViewer> fixture = std::make_unique<HostTestViewer>(false);
    std::mutex lock;
    std::vector<std::string> dialogs;
};

// The creep palette (the Window menu's 3104) holds the creep amount (6778),
// typed as 1 mm. Inches chosen in the preferences: the palettes' length
// fields change to inches, the amount reads 1 / 25.4 = 0.0394 of them.
TEST_F(SettingsEndToEnd, TheLengthUnitChosenInThePreferencesShowsInThePalettesFields)
{
    constexpr int CreepPalette = 3604;
    constexpr int CreepOn = 6541;
    constexpr int CreepAmount = 6778;
    constexpr int Millimetres = 1;
    constexpr int Inches = 3;
    Load();
    OpenWindow();
    OpenExampleJobInTheExpertInterface();
    ASSERT_TRUE(SendCommand(3104, 1));
    std::function<bool()> creepOneMillimetre = []
    {
        auto* palette = LookupWindow(CreepPalette);
        auto* on = dynamic_cast<wxCheckBox*>(LookupWindow(CreepOn));
        if (!palette || !palette->IsShown() || !on || !on->IsEnabled())
            return false;
        on->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, CreepOn);
        tick.SetInt(1);
        tick.SetEventObject(on);
        on->ProcessWindowEvent(tick);
        auto* field = dynamic_cast<SpinText*>(LookupWindow(CreepAmount));
        if (!field || !field->IsEnabled())
            return false;
        field->GetTextCtrl()->ChangeValue(wxS("1"));
        field->Commit();
        return true;
    };
    bool typed = false;
    ASSERT_TRUE(OnGui(creepOneMillimetre, typed) && typed);

    const std::map<int, FieldShown> before = PaletteFields();
    ASSERT_TRUE(before.count(CreepAmount));
    EXPECT_EQ(before.at(CreepAmount).unit, Millimetres);
    EXPECT_EQ(before.at(CreepAmount).text, wxS("1 mm"));

    // The preferences as the user drives them: the inch radio of the length
    // units, then OK.
    bool prefsRun = false;
    Answer(
        [&prefsRun](wxDialog& dialog)
        {
            auto* prefs = dynamic_cast<Predvolby*>(&dialog);
            if (!prefs)
                return 0;
            prefsRun = true;
            const int id = Predvolby::IdFirstLengthUnit + 2;
            auto* radio = dynamic_cast<wxRadioButton*>(prefs->FindWindow(id));
            if (!radio)
                return int(wxID_CANCEL);
            radio->SetValue(true);
            wxCommandEvent click(wxEVT_RADIOBUTTON, id);
            click.SetInt(1);
            click.SetEventObject(radio);
            radio->ProcessWindowEvent(click);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            prefs->OnOK(ok);
            return prefs->GetReturnCode();
        });
    ASSERT_TRUE(SendCommand(4016));
    EXPECT_TRUE(prefsRun);

    const std::map<int, FieldShown> after = PaletteFields();
    ASSERT_TRUE(after.count(CreepAmount));
    EXPECT_EQ(after.at(CreepAmount).unit, Inches);
    EXPECT_EQ(after.at(CreepAmount).text, wxS("0.0394\""));
    int lengthFields = 0;
    for (const auto& [id, shown] : before)
    {
        if (shown.unit != Millimetres)
            continue;
        ++lengthFields;
        ASSERT_TRUE(after.count(id)) << id;
        EXPECT_EQ(after.at(id).unit, Inches) << id << " " << after.at(id).text;
    }
    EXPECT_GE(lengthFields, 1);
    std::function<int()> documentUnit = [] { return MainFrame()->GetController()->GetUnits(); };
    int unit = 0;
    ASSERT_TRUE(OnGui(documentUnit, unit));
    EXPECT_EQ(unit, Inches);
    CloseAndEnd();
}

// The viewer's about item (its Help menu's "About extensions" group) opens
// the about box over the main window, as the viewer's box: its title, its
// version line; it closes when the user activates another window.
TEST_F(SettingsEndToEnd, TheViewersAboutItemOpensTheAboutBoxThatGoesWhenAnotherWindowIsActivated)
{
    Load();
    OpenWindow();
    struct Seen
    {
        int runs = 0;
        int id = 0;
        wxString title;
        bool versionShown = false;
        bool shownBefore = false;
        bool shownAfter = true;
    };
    auto seen = std::make_shared<Seen>();
    Answer(
        [seen](wxDialog& dialog)
        {
            auto* box = dynamic_cast<wxAbout*>(&dialog);
            if (!box)
                return 0;
            ++seen->runs;
            seen->id = box->GetId();
            seen->title = box->GetTitle();
            std::function<void(wxWindow&)> find = [&](wxWindow& window)
            {
                for (wxWindow* child : window.GetChildren())
                {
                    if (auto* text = dynamic_cast<wxStaticText*>(child);
                        text && text->GetLabel() == wxAbout::VersionLineText())
                        seen->versionShown = true;
                    find(*child);
                }
            };
            find(*box);
            box->Show();
            seen->shownBefore = box->IsShown();
            wxActivateEvent away(wxEVT_ACTIVATE, false);
            box->GetEventHandler()->ProcessEvent(away);
            seen->shownAfter = box->IsShown();
            return int(wxID_OK);
        });
    ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:AboutVorlex"));
    std::function<int()> runs = [seen] { return seen->runs; };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            int count = 0;
            return OnGui(runs, count) && count > 0;
        },
        Bound));
    EXPECT_EQ(seen->runs, 1);
    EXPECT_EQ(seen->id, wxAbout::HostAboutId);
    EXPECT_EQ(seen->title, wxS("About Vorlex Radozur Plugin 2.0"));
    EXPECT_TRUE(seen->versionShown);
    EXPECT_TRUE(seen->shownBefore);
    EXPECT_FALSE(seen->shownAfter) << "deactivation closes the viewer's box";
    CloseAndEnd();
}

} // namespace
