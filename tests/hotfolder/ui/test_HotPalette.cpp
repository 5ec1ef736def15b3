// The hot-folder settings palette as a window: it suspends the scan while it
// is open, shows the stored folders, keeps the settings' controls in step,
// hands the list view's commands to the folder commands, writes the store
// only on OK and has the hot folders reloaded when it goes.

#include "KitTestApp.h"
#include "../../ui/panels/DockTestHost.h"

#include "Accel.h"
#include "CProstredi.h"
#include "CommandData.h"
#include "DockLists.h"
#include "HotFolderEdits.h"
#include "HotFolderLayout.h"
#include "HotFolderSettingsMutex.h"
#include "KitPictures.h"
#include "KitState.h"
#include "LabelBaseline.h"
#include "MenuPopup.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "NamedMutex.h"
#include "ModalRunner.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxFrPanel.h"
#include "wxHot.h"
#include "wxInfo.h"
#include "wxWarnBitmap.h"
#include "WildcardCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

namespace fs = std::filesystem;

// The palette stores its placement when it goes: into a home of the test's
// own, never the user's settings.
class SettingsHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder.reset(new TempFolder("vlxhotpalhome"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);

// A readiness pause that tells when a pass has ended and holds the thread
// there until the test lets the next pass run (or the thread is stopped),
// so that a test reads the flags of whole passes.
class GatePause : public ReadinessPause
{
public:
    void Step() override
    {
        std::unique_lock<std::mutex> hold(mutex);
        ++steps;
        changed.notify_all();
        changed.wait(hold, [this] { return awake || allowed >= steps; });
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> hold(mutex);
        awake = true;
        changed.notify_all();
    }
    // Waits until the pass (counted from 1) has ended: each pass is
    // followed by its steps of pause.
    bool WaitForPass(int pass)
    {
        const int first = 1 + (pass - 1) * VerHotFolderThr::StepsPerPass;
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(30),
                                [this, first] { return steps >= first; });
    }
    // Lets the pause run out, so that one more pass runs.
    void AllowNextPass()
    {
        std::lock_guard<std::mutex> hold(mutex);
        allowed = steps + VerHotFolderThr::StepsPerPass - 1;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    int steps = 0;
    int allowed = 0;
    bool awake = false;
};

class HotPaletteTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        host.reset(new dock_test::DockTestHost);
        SetGuiThreadId(std::this_thread::get_id());
        wxStringInputStream text("");
        store = std::make_shared<UConfig>(text);
        for (const char* name : {"a", "b", "c"})
            AddFolderRecord(stored, m_temp.Path() + "/" + name, name);
        stored[1].active = false;
        WriteHotFolderList(*store, HotFolderOptions(), stored, false, false);
        ModalRunner runner;
        // Answers with the next of chosenFiles (an empty name cancels),
        // Cancel when none is left.
        runner.runFileDialog = [this](FileDialogRun& run)
        {
            ++fileDialogs;
            fileWildcards.push_back(run.wildcard);
            fileStarts.push_back(run.directory + "|" + run.file);
            if (chosenFiles.empty())
                return 5101;
            run.path = chosenFiles.front();
            chosenFiles.erase(chosenFiles.begin());
            return run.path.empty() ? 5101 : 5100;
        };
        runner.runDialog = [this](wxDialog& dialog)
        {
            // The box's text as one line, however it was wrapped.
            if (auto* box = dynamic_cast<wxIDialog*>(&dialog); box && box->messageText)
            {
                wxString text = box->messageText->GetLabel();
                text.Replace("\n", " ");
                messages.push_back(text);
            }
            return ++boxes, static_cast<int>(InfoOk);
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetGuiThreadId(std::thread::id());
        host.reset();
    }

    wxHot* Open(VariableDataServices variableData = VariableDataServices(),
                std::unique_ptr<NamedMutex> settingsMutex = nullptr)
    {
        HotPaletteServices services;
        services.variableData = std::move(variableData);
        services.openStore = [this] { return store; };
        services.setSuspended = [this](bool on)
        {
            suspended.push_back(on);
            endOrder.push_back(std::string(on ? "suspend" : "resume") +
                               (IsHotFolderSettingsMutexHeld() ? ", settings open" : ""));
        };
        services.reloadHotFolders = [this]
        {
            ++reloads;
            endOrder.push_back(IsHotFolderSettingsMutexHeld() ? "reload, settings open" : "reload");
        };
        services.makeReadinessPause = [this]
        {
            auto made = std::make_unique<GatePause>();
            pause = made.get();
            return made;
        };
        services.commands.beginBusy = [] { return true; };
        services.commands.endBusy = [] {};
        services.commands.updateVariableData = [](HotFolderList&) {};
        return new wxHot(host.get(), &controller, lock, openSettings, services, std::move(settingsMutex));
    }

    // Destroys the palette as the toolkit would at idle time.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }

    static void Click(wxHot& palette, int id, bool checked)
    {
        auto* control = palette.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
        {
            box->SetValue(checked);
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetInt(checked ? 1 : 0);
            event.SetEventObject(box);
            box->ProcessWindowEvent(event);
        }
        else if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        {
            radio->SetValue(true);
            wxCommandEvent event(wxEVT_RADIOBUTTON, id);
            event.SetInt(1);
            event.SetEventObject(radio);
            radio->ProcessWindowEvent(event);
        }
        else
        {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(control);
            control->ProcessWindowEvent(event);
        }
    }
    static bool Checked(wxHot& palette, int id)
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(palette.FindWindow(id)))
            return box->GetValue();
        return dynamic_cast<wxRadioButton*>(palette.FindWindow(id))->GetValue();
    }

    // What the opener read from the store.
    HotFolderOptions openSettings = []
    {
        HotFolderOptions settings;
        settings.xmlLog = true;
        return settings;
    }();
    std::vector<wxString> messages;
    TempFolder m_temp{"vlxhotpal"};
    std::unique_ptr<dock_test::DockTestHost> host;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    std::recursive_mutex lock;
    std::shared_ptr<UConfig> store;
    HotFolderList stored;
    std::vector<bool> suspended;
    int reloads = 0;
    // What the palette's end did, in order, and whether the settings were
    // still held open then.
    std::vector<std::string> endOrder;
    GatePause* pause = nullptr;
    int fileDialogs = 0;
    std::vector<wxString> chosenFiles;
    std::vector<wxString> fileWildcards;
    std::vector<wxString> fileStarts;
    int boxes = 0;
};

} // namespace

TEST_F(HotPaletteTest, CancelAfterEditsWritesNothingAndTheFoldersAreReloaded)
{
    wxHot* palette = Open();
    EXPECT_EQ(suspended, std::vector<bool>{true});
    ASSERT_EQ(palette->GetList()->GetRowCount(), 3);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_TRUE(palette->GetList()->GetRow(0).active->GetValue());
    EXPECT_FALSE(palette->GetList()->GetRow(1).active->GetValue());
    EXPECT_EQ(palette->GetStatusText(), FormatMsgInt(GetTextForKey("HOT/STATUS"), 2));

    // Delete row 0 (confirmed) and switch a setting, then cancel.
    Click(*palette, wxHotScrl::DeleteBase, false);
    EXPECT_EQ(palette->GetList()->GetRowCount(), 2);
    Click(*palette, HotSettingId::RenameOutput, false);
    Click(*palette, HotSettingId::AllowTicketActions, true);
    Click(*palette, wxHot::CancelId, false);
    Settle();

    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
    HotFolderOptions read;
    HotFolderList list;
    LoadHotFolderList(*store, read, list);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(read.renameOutput);
    EXPECT_FALSE(read.allowTicketActions);
}

TEST_F(HotPaletteTest, OkWritesTheEditedCopiesButNotTheUnaskedNewFolderChoice)
{
    wxHot* palette = Open();
    // Drop row 2 on slot 0, switch folder b on through its row box.
    EXPECT_EQ(palette->MoveFolder(2, 0), 0);
    Click(*palette, wxHotScrl::ActiveBase + 2, true);
    Click(*palette, HotSettingId::RenameOutput, false);
    EXPECT_EQ(palette->GetStatusText(), FormatMsgInt(GetTextForKey("HOT/STATUS"), 3));
    Click(*palette, wxHot::OkId, false);
    EXPECT_TRUE(palette->Written());
    Settle();

    HotFolderOptions read;
    HotFolderList list;
    LoadHotFolderList(*store, read, list);
    EXPECT_FALSE(read.renameOutput);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0].name, "c");
    EXPECT_TRUE(list[2].active);
    bool createFolder = true;
    EXPECT_FALSE(store->ReadBool("/Main/HotCreateFolder", &createFolder));
    EXPECT_EQ(reloads, 1);
}

TEST_F(HotPaletteTest, TheSettingsControlsFollowEachOther)
{
    wxHot* palette = Open();
    // Notification without a program: the dialog is cancelled, the box
    // stays unchecked and the details stay off.
    Click(*palette, HotSettingId::ErrorNotify, true);
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_FALSE(Checked(*palette, HotSettingId::ErrorNotify));
    EXPECT_FALSE(palette->FindWindow(HotSettingId::AddParams)->IsEnabled());
    EXPECT_EQ(palette->GetPreview()->GetLabel(), GetTextForKey("HOT/ERRFILE"));

    // XML log on: ".xml" chosen; off: both radios off-limits, ".log" shown.
    EXPECT_TRUE(Checked(*palette, HotSettingId::LogNameXml));
    Click(*palette, HotSettingId::XmlLog, false);
    EXPECT_FALSE(palette->FindWindow(HotSettingId::LogNameXml)->IsEnabled());
    EXPECT_TRUE(Checked(*palette, HotSettingId::LogNameLog));
    Click(*palette, HotSettingId::XmlLog, true);
    EXPECT_TRUE(Checked(*palette, HotSettingId::LogNameXml));
    Click(*palette, HotSettingId::LogNameLog, true);
    EXPECT_TRUE(palette->Copy().settings.xmlLogNamedLog);
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

TEST_F(HotPaletteTest, ListCommandsReachTheFoldersAndTheRowBoxes)
{
    wxHot* palette = Open();
    std::vector<int> rows = {0, 1};
    DataString request;
    request.number = 0;
    request.pointer = &rows;
    wxCommandEvent command(EVT_HOTFOLDER_COMMAND, HotMenu::NoAction + 1);
    command.SetClientObject(&request);
    palette->GetList()->ProcessWindowEvent(command);
    command.SetClientObject(nullptr);
    EXPECT_EQ(palette->Copy().folders[1].outputAction, HotFolderData::ActionOpenDefault);
    EXPECT_TRUE(palette->GetList()->GetRow(1).action->GetValue());
    EXPECT_FALSE(palette->GetList()->GetRow(2).action->GetValue());

    // The settings of a row, asked by the menu.
    HotFolderData record;
    record.listIndex = 2;
    wxCommandEvent data(EVT_HOTFOLDER_DATA);
    data.SetClientObject(&record);
    palette->GetList()->ProcessWindowEvent(data);
    data.SetClientObject(nullptr);
    EXPECT_EQ(record.name, "c");
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

TEST_F(HotPaletteTest, RowsShowTheReadinessTheChecksFound)
{
    wxHot* palette = Open();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->WaitForPass(1));
    const wxColour notReady(255, 0, 0);
    EXPECT_EQ(palette->GetList()->GetRow(1).path->GetForegroundColour(), notReady);

    // b becomes a hot folder on disk while the palette is open; the next
    // pass finds it and the idle update shows it.
    const wxString b = m_temp.Path() + "/b/";
    fs::create_directories((b + "template").utf8_string());
    std::ofstream(HotFolderLayout::TemplateFile(b, "b").utf8_string()) << "job";
    fs::create_directories(HotFolderLayout::OutputFolder(b, "b").utf8_string());
    pause->AllowNextPass();
    ASSERT_TRUE(pause->WaitForPass(2));
    wxUpdateUIEvent idle(wxHot::PaletteId);
    idle.SetEventObject(palette);
    palette->ProcessWindowEvent(idle);
    EXPECT_EQ(palette->GetList()->GetRow(0).path->GetForegroundColour(), notReady);
    EXPECT_EQ(palette->GetList()->GetRow(1).path->GetForegroundColour(), *wxBLACK);
    EXPECT_EQ(palette->GetList()->GetRow(2).path->GetForegroundColour(), notReady);
    // Escape closes without writing; the thread is stopped first.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(palette);
    palette->ProcessWindowEvent(escape);
    Settle();
    EXPECT_EQ(reloads, 1);
    HotFolderOptions read;
    HotFolderList list;
    LoadHotFolderList(*store, read, list);
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST_F(HotPaletteTest, CtrlAAndCtrlDSelectRowsAndEditingATemplateAsksTheMainWindow)
{
    wxHot* palette = Open();
    struct Key
    {
        int code;
        std::size_t selected;
    };
    for (const Key& k : {Key{'A', 3u}, Key{'D', 0u}})
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = k.code;
        key.m_controlDown = true;
        key.SetEventObject(palette);
        palette->ProcessWindowEvent(key);
        EXPECT_EQ(palette->GetList()->GetSelection().size(), k.selected) << char(k.code);
    }

    // Other menu commands go on to the main window.
    std::vector<int> forwarded;
    host->Bind(wxEVT_MENU,
               [&forwarded](wxCommandEvent& event) { forwarded.push_back(event.GetId()); });
    wxCommandEvent menu(wxEVT_MENU, 6100);
    menu.SetEventObject(palette);
    palette->ProcessWindowEvent(menu);
    EXPECT_EQ(forwarded, std::vector<int>{6100});

    // The template of row 1 goes to the palette's parent to be opened.
    std::vector<DataString> asked;
    host->Bind(EVT_EDIT_TEMPLATE, [&asked](wxCommandEvent& event)
               { asked.push_back(*static_cast<DataString*>(event.GetClientObject())); });
    for (int row : {1, 5})
    {
        DataString request;
        request.number = row;
        wxCommandEvent edit(EVT_EDIT_TEMPLATE);
        edit.SetClientObject(&request);
        palette->GetList()->ProcessWindowEvent(edit);
        edit.SetClientObject(nullptr);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, m_temp.Path() + "/b/template/b.vlx");
    EXPECT_EQ(asked[0].value, "b");
    EXPECT_TRUE(asked[0].flag);
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

// The palette's own Ctrl+A and Ctrl+D win over the shortcut table even when
// the table binds those keys to other commands; a key the palette does not
// take still runs the table's command.
TEST_F(HotPaletteTest, CtrlAAndCtrlDSelectEvenWhenTheShortcutTableBindsThem)
{
    static Accel table({{wxACCEL_CTRL, 'A', 4100}, {wxACCEL_CTRL, 'D', 4101}, {wxACCEL_CTRL, 'K', 4102}},
                       {});
    SetPaletteShortcutSource([]() -> const Accel* { return &table; });
    wxHot* palette = Open();
    palette->ApplyAccelerators();
    std::vector<int> ran;
    auto record = [&ran](wxCommandEvent& event) { ran.push_back(event.GetId()); };
    palette->Bind(wxEVT_MENU, record, 4100, 4102);
    host->Bind(wxEVT_MENU, record, 4100, 4102);
    auto press = [palette](int code)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetControlDown(true);
        key.SetEventObject(palette->GetList());
        palette->GetEventHandler()->ProcessEvent(key);
    };
    press('A');
    EXPECT_EQ(palette->GetList()->GetSelection(), (std::vector<int>{0, 1, 2}));
    press('D');
    EXPECT_TRUE(palette->GetList()->GetSelection().empty());
    EXPECT_TRUE(ran.empty());
    press('A');
    press('K');
    EXPECT_EQ(ran, std::vector<int>{4102});
    EXPECT_EQ(palette->GetList()->GetSelection().size(), 3u);
    palette->Unbind(wxEVT_MENU, record, 4100, 4102);
    host->Unbind(wxEVT_MENU, record, 4100, 4102);
    Click(*palette, wxHot::CancelId, false);
    Settle();
    SetPaletteShortcutSource(nullptr);
}

// What is typed into the parameters field is taken when the field loses the
// focus: the command preview then shows it, and OK writes it. Before that the
// working copy keeps the parameters it had.
TEST_F(HotPaletteTest, TheParametersAreTakenWhenTheirFieldLosesTheFocus)
{
    const wxString program = m_temp.Path() + "/notify-errors";
    std::ofstream(program.utf8_string()) << "#!/bin/sh\n";
    fs::permissions(program.utf8_string(), fs::perms::owner_all, fs::perm_options::replace);
    wxHot* palette = Open();
    chosenFiles = {program};
    Click(*palette, HotSettingId::ErrorNotify, true);
    Click(*palette, HotSettingId::AddParams, true);
    ASSERT_TRUE(palette->Copy().settings.errorNotify);
    const wxString bare = GetTextForKey("HOT/ERRFILE") + " " + program + " ";
    EXPECT_EQ(palette->GetPreview()->GetLabel(), bare);

    auto* field = dynamic_cast<wxTextCtrl*>(palette->FindWindow(HotSettingId::Parameters));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->IsEnabled());
    field->ChangeValue("--mail ops");
    EXPECT_EQ(palette->Copy().settings.parameters, wxString());
    EXPECT_EQ(palette->GetPreview()->GetLabel(), bare);

    wxFocusEvent lost(wxEVT_KILL_FOCUS, HotSettingId::Parameters);
    lost.SetEventObject(field);
    field->ProcessWindowEvent(lost);
    EXPECT_EQ(palette->Copy().settings.parameters, "--mail ops");
    EXPECT_EQ(palette->GetPreview()->GetLabel(), bare + "--mail ops");

    Click(*palette, wxHot::OkId, false);
    ASSERT_TRUE(palette->Written());
    Settle();
    HotFolderOptions read;
    HotFolderList list;
    LoadHotFolderList(*store, read, list);
    EXPECT_EQ(read.parameters, "--mail ops");
    EXPECT_TRUE(read.addParams);
    EXPECT_EQ(read.errorPath, program);
}

// The check at the opening waits for its thread in a loop of its own, with
// the other windows disabled; the loop ends with the thread (also when the
// thread ends before the loop runs, and when its evaluation throws) and the
// windows are usable again.
TEST_F(HotPaletteTest, TheVariableDataCheckEndsWithItsThreadAndFreesTheWindows)
{
    struct Case
    {
        const char* what;
        bool throws;
    };
    const Case cases[] = {
        {"no template to load", false},
        {"an evaluation that throws", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A job file as the template to evaluate: loading it needs a
        // controller.
        const wxString templateFile = HotFolderLayout::TemplateFile(m_temp.Path() + "/a/", "a");
        if (c.throws)
        {
            fs::create_directories(fs::path(templateFile.utf8_string()).parent_path());
            ASSERT_TRUE(controller.SaveToFile(false, templateFile, "a.vlx", false, false, false, false));
        }
        VariableDataServices variableData;
        int made = 0;
        if (c.throws)
            variableData.makeController = [&made](const wxString&) -> std::unique_ptr<CProstredi>
            {
                ++made;
                throw std::runtime_error("no controller");
            };
        wxHot* palette = Open(variableData);
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            for (HotFolderData& folder : palette->Copy().folders)
                folder.variableData = HotFolderData::VariableDataUnknown;
        }
        palette->RunVariableDataCheck();
        EXPECT_FALSE(palette->IsUpdating());
        EXPECT_TRUE(host->IsEnabled());
        EXPECT_EQ(made, c.throws ? 1 : 0) << "the evaluation ran";
        // No template exists, or the evaluation failed: each stays to be
        // worked out.
        for (const HotFolderData& folder : palette->Copy().folders)
            EXPECT_EQ(folder.variableData, HotFolderData::VariableDataUnknown);
        Click(*palette, wxHot::CancelId, false);
        Settle();
        fs::remove(templateFile.utf8_string());
    }
}

// The palette's end lets go of the settings first: the reload and the
// resumed scan that follow find them closed, so a service in another
// process that waits for them scans the reloaded list at once.
TEST_F(HotPaletteTest, ThePaletteLetsGoOfTheSettingsBeforeTheReload)
{
    // A runtime folder of the test's own: no other program's palette
    // shares the mutex.
    const fs::path runtime = m_temp.FsPath() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = before ? before : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    struct PutBack
    {
        bool had;
        std::string value;
        ~PutBack()
        {
            if (had)
                ::setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
        }
    } putBack{before != nullptr, kept};
    auto held = std::make_unique<NamedMutex>(HotFolderSettingsMutexName);
    ASSERT_TRUE(held->TryLock());
    wxHot* palette = Open(VariableDataServices(), std::move(held));
    ASSERT_TRUE(IsHotFolderSettingsMutexHeld());
    endOrder.clear();
    Click(*palette, wxHot::CancelId, false);
    Settle();
    EXPECT_EQ(endOrder, (std::vector<std::string>{"reload", "resume"}));
    EXPECT_FALSE(IsHotFolderSettingsMutexHeld());
}

// The settings explain themselves in tooltips that are also their help
// texts; the status bar carries the drag picture (drawn by the kit, with no
// page strip in the program), whose right click opens the list's menu for
// no row.
TEST_F(HotPaletteTest, TheSettingsCarryTheirTipsAndTheStatusBarTheDragPicture)
{
    RegisterKitPictures();
    wxHot* palette = Open();
    wxString renameTip = GetTextForKey("HOT/CHANGEOUTPUTFILENAMETIP");
    renameTip.Replace("%1", GetTextForKey("FILENAME/SUFFIX"));
    const std::pair<int, wxString> tips[] = {
        {HotSettingId::ErrorNotify, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::ChooseErrorProgram, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::AddParams, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::Parameters, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::AddInput, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::AddLog, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::CommandPreview, GetTextForKey("HOT/ERRORNOTIFYTIP")},
        {HotSettingId::RenameOutput, renameTip},
        {HotSettingId::XmlLog, GetTextForKey("HOT/XMLLOGTIP")},
        {HotSettingId::LogNameXml, GetTextForKey("HOT/LOGNAMETIP")},
        {HotSettingId::LogNameLog, GetTextForKey("HOT/LOGNAMETIP")},
        {HotSettingId::AllowTicketActions, GetTextForKey("HOT/ALLOWTICKETACTIONSTIP")},
        {HotSettingId::TrustedFolders, GetTextForKey("HOT/TRUSTEDFOLDERSTIP")},
    };
    for (const auto& [id, tip] : tips)
    {
        wxWindow* control = palette->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->GetToolTipText(), tip) << id;
    }

    wxWarnBitmap* icon = palette->GetDragIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetToolTipText(), GetTextForKey("STATBAR/DRAGINFO"));
    EXPECT_EQ(icon->GetBitmap().GetSize(), wxSize(12, 12));
    int menuRow = 99;
    palette->GetList()->showContextMenu = [&menuRow](int row, const wxPoint&) { menuRow = row; };
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetEventObject(icon);
    icon->ProcessWindowEvent(click);
    EXPECT_EQ(menuRow, -1);
    palette->Destroy();
    Settle();
}

// The two ticket guards sit with the global settings: the box and the field
// show what the store held, a folder that is no full path is refused with a
// message naming it (the field keeps the text, OK keeps the palette open),
// and OK writes both where the hot folders read them.
TEST_F(HotPaletteTest, TheTicketGuardsAreShownCheckedAndWrittenByOk)
{
    openSettings.trustedFolders.Add("/srv/shared");
    wxHot* palette = Open();
    ASSERT_NE(palette->GetTicketActionsBox(), nullptr);
    EXPECT_FALSE(palette->GetTicketActionsBox()->GetValue());
    EXPECT_EQ(palette->GetTrustedFoldersField()->GetValue(), "/srv/shared");

    Click(*palette, HotSettingId::AllowTicketActions, true);
    EXPECT_TRUE(palette->Copy().settings.allowTicketActions);

    palette->GetTrustedFoldersField()->ChangeValue("/srv/shared | incoming");
    wxFocusEvent lost(wxEVT_KILL_FOCUS, HotSettingId::TrustedFolders);
    lost.SetEventObject(palette->GetTrustedFoldersField());
    palette->GetTrustedFoldersField()->ProcessWindowEvent(lost);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], FormatMsgStr(GetTextForKey("HOT/TRUSTEDNOTFULLPATH"), "incoming"));
    EXPECT_EQ(palette->Copy().settings.trustedFolders.size(), 1u);
    EXPECT_EQ(palette->GetTrustedFoldersField()->GetValue(), "/srv/shared | incoming");

    // OK before the field was mended: refused again, nothing written.
    Click(*palette, wxHot::OkId, false);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(palette->Written());
    HotFolderOptions unwritten;
    HotFolderList list;
    LoadHotFolderList(*store, unwritten, list);
    EXPECT_FALSE(unwritten.allowTicketActions);

    palette->GetTrustedFoldersField()->ChangeValue("/srv/shared | /srv/incoming");
    Click(*palette, wxHot::OkId, false);
    EXPECT_TRUE(palette->Written());
    Settle();
    EXPECT_EQ(messages.size(), 2u);
    HotFolderOptions read;
    list.Clear();
    LoadHotFolderList(*store, read, list);
    EXPECT_TRUE(read.allowTicketActions);
    EXPECT_EQ(std::vector<wxString>(read.trustedFolders.begin(), read.trustedFolders.end()),
              (std::vector<wxString>{"/srv/shared", "/srv/incoming"}));
}

// The info text is as tall as its lines at the area's width: one line when
// the whole text fits, more when the area is narrowed. The new-folder
// group's caption is bold, its buttons are not. While the list's menu is up
// the palette knows it, so its frame leaves the mouse to the menu.
TEST_F(HotPaletteTest, TheInfoFitsItsWidthTheNewFolderCaptionIsBoldAndTheMenuMarksThePalette)
{
    wxHot* palette = Open();
    wxTextCtrl* info = palette->GetInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetValue(), GetTextForKey("HOT/INFO"));
    wxWindow* area = info->GetParent();
    const int line = info->GetCharHeight();
    const int textWidth = info->GetTextExtent(info->GetValue()).x;
    const auto sizeArea = [area](const wxSize& size)
    {
        area->SetSize(size);
        wxSizeEvent sized(area->GetSize(), area->GetId());
        sized.SetEventObject(area);
        area->ProcessWindowEvent(sized);
    };
    const auto idleUpdate = [palette]
    {
        wxUpdateUIEvent idle(wxHot::PaletteId);
        idle.SetEventObject(palette);
        palette->ProcessWindowEvent(idle);
    };

    // A wide palette: the text on one line.
    palette->SetSize(wxSize(textWidth + 40 + palette->GetSize().x - area->GetSize().x,
                            palette->GetSize().y));
    wxTheApp->ProcessIdle();
    sizeArea(area->GetSize());
    idleUpdate();
    ASSERT_GE(area->GetClientSize().x, textWidth);
    EXPECT_EQ(info->GetMinSize().y, line);

    // The area made half as wide (the toolkit sends the size event from
    // SetSize): the handler fits the text to that width, two lines or
    // more, although laying the palette out again, which the handler does,
    // gives the area back the palette's width...
    area->SetSize(wxSize(textWidth / 2, area->GetSize().y));
    EXPECT_GE(info->GetMinSize().y, 2 * line);
    EXPECT_GT(area->GetSize().x, textWidth / 2) << "laid out again";
    // ...which the idle update then follows.
    idleUpdate();
    EXPECT_EQ(info->GetMinSize().y, palette->InfoContentHeight());
    EXPECT_EQ(info->GetMinSize().y, line);

    auto* add = dynamic_cast<wxButton*>(palette->FindWindow(wxHot::AddFromJobId));
    ASSERT_NE(add, nullptr);
    auto* group = dynamic_cast<wxStaticBox*>(add->GetParent());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(add->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);

    std::vector<bool> openDuringMenu;
    SetMenuPopupRunner([&openDuringMenu, palette](wxWindow&, wxMenu&, const wxPoint&)
                       { openDuringMenu.push_back(palette->menuOpen); });
    EXPECT_FALSE(palette->menuOpen);
    palette->GetList()->ShowContextMenu(0, wxPoint(5, 5));
    SetMenuPopupRunner(MenuPopupRunner());
    EXPECT_EQ(openDuringMenu, std::vector<bool>{true});
    EXPECT_FALSE(palette->menuOpen);
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

namespace
{

// A file of the fixture's folder with the given permissions.
wxString MakeFile(const wxString& folder, const char* name, fs::perms permissions)
{
    const wxString path = folder + "/" + name;
    std::ofstream(path.utf8_string()) << "#!/bin/sh\n";
    fs::permissions(path.utf8_string(), permissions);
    return path;
}

// Whether one of the wildcard's filters takes the name, read as the
// toolkit reads it; false too when the toolkit cannot pair its texts and
// patterns.
bool WildcardTakes(const wxString& wildcard, const wxString& name)
{
    const ParsedWildcard parsed = ParseWildcard(wildcard);
    if (!parsed.assertions.empty())
        return false;
    for (const WildcardFilter& filter : parsed.filters)
        if (filter.Takes(name))
            return true;
    return false;
}

} // namespace

// The error program is chosen through the kit's file dialog, whose filter
// lists programs, which here have no extension; a file that cannot be
// started is refused with a message naming it and nothing is stored, also
// when the choice was asked for by switching the notification on.
TEST_F(HotPaletteTest, TheErrorProgramMustBeAProgramThatCanBeStarted)
{
    const wxString program = MakeFile(m_temp.Path(), "notify-errors", fs::perms::owner_all);
    const wxString text =
        MakeFile(m_temp.Path(), "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories((m_temp.Path() + "/tools").utf8_string());
    wxHot* palette = Open();

    // Switched on without a program: the choice is refused, the
    // notification stays off.
    chosenFiles = {text};
    Click(*palette, HotSettingId::ErrorNotify, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], FormatMsgStr(GetTextForKey("HOT/NOTAPROGRAM"), text));
    EXPECT_FALSE(palette->Copy().settings.errorNotify);
    EXPECT_FALSE(Checked(*palette, HotSettingId::ErrorNotify));
    EXPECT_TRUE(palette->Copy().settings.errorPath.empty());
    ASSERT_EQ(fileWildcards.size(), 1u);
    for (const char* name : {"notify-errors", "notify.sh", "run"})
        EXPECT_TRUE(WildcardTakes(fileWildcards[0], name)) << name;
    EXPECT_EQ(fileWildcards[0].Lower().Find(".exe"), wxNOT_FOUND);

    // A program is taken and shown; then a folder, a file that is gone, a
    // text file and a cancelled dialog each leave it as it was, and only
    // the refusals say why.
    chosenFiles = {program};
    EXPECT_TRUE(palette->ChooseErrorProgram());
    EXPECT_EQ(palette->Copy().settings.errorPath, program);
    EXPECT_TRUE(palette->GetPreview()->GetLabel().EndsWith(program));
    struct Case
    {
        wxString chosen;
        bool refused;
    };
    const Case cases[] = {
        {m_temp.Path() + "/tools", true},
        {m_temp.Path() + "/gone", true},
        {text, true},
        {wxString(), false},
    };
    for (const Case& c : cases)
    {
        messages.clear();
        chosenFiles = {c.chosen};
        EXPECT_FALSE(palette->ChooseErrorProgram()) << c.chosen;
        EXPECT_EQ(palette->Copy().settings.errorPath, program) << c.chosen;
        if (c.refused)
            EXPECT_EQ(messages, std::vector<wxString>{FormatMsgStr(
                                    GetTextForKey("HOT/NOTAPROGRAM"), c.chosen)});
        else
            EXPECT_TRUE(messages.empty());
    }
    // Each dialog starts at the program chosen last.
    EXPECT_EQ(fileStarts.back(), m_temp.Path() + "|notify-errors");
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

namespace
{

// The windows of a row, to tell whether a refresh kept them.
std::vector<wxWindow*> RowWindows(const HotRow& row)
{
    return {row.path, row.dataFile, row.xml, row.active, row.action, row.remove};
}

// Each row shows its record: the path without its final separator, red
// when the folder is not ready, the data-file and control-file notes and
// the two boxes.
void ExpectRowsShowRecords(wxHot& palette)
{
    const HotFolderList& folders = palette.Copy().folders;
    wxHotScrl& list = *palette.GetList();
    ASSERT_EQ(list.GetRowCount(), static_cast<int>(folders.GetCount()));
    for (int r = 0; r < list.GetRowCount(); ++r)
    {
        SCOPED_TRACE(r);
        const HotFolderData& folder = folders[static_cast<std::size_t>(r)];
        const HotRow& row = list.GetRow(r);
        wxString shown = folder.path;
        shown.RemoveLast();
        EXPECT_EQ(row.path->GetLabel(), shown);
        EXPECT_EQ(row.path->GetForegroundColour(), folder.ready ? *wxBLACK : wxColour(255, 0, 0));
        EXPECT_EQ(row.dataFile->GetLabel(),
                  folder.variableData == HotFolderData::VariableDataYes
                      ? GetTextForKey("HOT/DATAFILEREQUIRED")
                      : wxString());
        EXPECT_EQ(row.xml->GetLabel(),
                  folder.xmlControl ? GetTextForKey("HOT/XMLFILEREQUIRED") : wxString());
        EXPECT_EQ(row.active->GetValue(), folder.active);
        EXPECT_EQ(row.action->GetValue(), folder.outputAction != HotFolderData::ActionNone);
    }
}

} // namespace

// A command, a drop and a variable-data update refresh the rows in place:
// the row windows stay the same objects and show their records afterwards.
// The anchor stays when the row count did; a deletion keeps the windows of
// the rows that remain and loses the anchor.
TEST_F(HotPaletteTest, RefreshesKeepTheRowWindowsAndFollowTheRecords)
{
    // c is a whole hot folder on disk, so its row is the one not in red.
    const wxString c = m_temp.Path() + "/c/";
    fs::create_directories((c + "template").utf8_string());
    std::ofstream(HotFolderLayout::TemplateFile(c, "c").utf8_string()) << "job";
    fs::create_directories(HotFolderLayout::OutputFolder(c, "c").utf8_string());
    wxHot* palette = Open();
    ASSERT_TRUE(pause->WaitForPass(1));
    wxHotScrl& list = *palette->GetList();
    ASSERT_EQ(list.GetRowCount(), 3);
    std::vector<std::vector<wxWindow*>> windows;
    for (int r = 0; r < 3; ++r)
        windows.push_back(RowWindows(list.GetRow(r)));
    const auto expectSameWindows = [&](const char* after)
    {
        SCOPED_TRACE(after);
        for (int r = 0; r < list.GetRowCount(); ++r)
            EXPECT_EQ(RowWindows(list.GetRow(r)), windows[static_cast<std::size_t>(r)]) << r;
    };
    const auto rowMiddle = [&list](int r)
    {
        const wxRect rect = list.RowRect(r);
        return wxPoint(5, rect.y + rect.height / 2);
    };
    const auto idleUpdate = [palette]
    {
        wxUpdateUIEvent idle(wxHot::PaletteId);
        idle.SetEventObject(palette);
        palette->ProcessWindowEvent(idle);
    };

    // The control-file command on row 1, the anchor: the palette refreshes
    // the whole list.
    list.ClickRow(rowMiddle(1), false, false);
    std::vector<int> rows = {1};
    DataString request;
    request.number = 1;
    request.flag = true;
    request.pointer = &rows;
    wxCommandEvent command(EVT_HOTFOLDER_COMMAND, HotMenu::InputXml);
    command.SetClientObject(&request);
    list.ProcessWindowEvent(command);
    command.SetClientObject(nullptr);
    ASSERT_TRUE(palette->Copy().folders[1].xmlControl);
    expectSameWindows("the command");
    ExpectRowsShowRecords(*palette);
    EXPECT_EQ(list.GetAnchor(), 1);
    EXPECT_TRUE(list.GetSelection().empty());

    // Row 2 dropped before row 0: the records move, the windows stay.
    list.DropFolder("2", wxPoint(5, list.GetRow(0).heightCell->GetPosition().y));
    ASSERT_EQ(palette->Copy().folders[0].name, "c");
    expectSameWindows("the drop");
    ExpectRowsShowRecords(*palette);
    EXPECT_EQ(list.GetAnchor(), 0);
    EXPECT_EQ(list.GetRow(0).path->GetForegroundColour(), *wxBLACK);

    // The variable-data check found a template that needs a data file.
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        palette->Copy().folders[2].variableData = HotFolderData::VariableDataYes;
    }
    palette->UpdatePalette();
    expectSameWindows("the variable-data update");
    ExpectRowsShowRecords(*palette);
    EXPECT_EQ(list.GetRow(2).dataFile->GetLabel(), GetTextForKey("HOT/DATAFILEREQUIRED"));
    EXPECT_EQ(list.GetAnchor(), 0);

    // Row 0 deleted (confirmed): the other rows keep the first two rows'
    // windows and show the records that moved up.
    Click(*palette, wxHotScrl::DeleteBase, false);
    ASSERT_EQ(list.GetRowCount(), 2);
    expectSameWindows("the deletion");
    idleUpdate();
    ExpectRowsShowRecords(*palette);
    EXPECT_EQ(list.GetAnchor(), -1);
    Click(*palette, wxHot::CancelId, false);
    Settle();
}

// The palette floats always, whatever its name says; its parameters label
// stands beside its check box on the baseline the check boxes' labels take
// once that was measured, centred while it was not.
TEST_F(HotPaletteTest, TheLabelBesideTheParametersBoxTakesTheMeasuredBaselineAndThePaletteNeverDocks)
{
    for (const int offset : {3, -1})
    {
        SCOPED_TRACE(offset);
        ResetLabelCalibration();
        GetLabelCalibration().labelTopOffset = offset;
        GetLabelCalibration().calibrated = offset >= 0;
        wxHot* palette = Open();
        wxWindow* label = nullptr;
        for (wxWindow* child : palette->FindWindow(HotSettingId::AddParams)->GetParent()->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == GetTextForKey("HOT/ADDPARAM"))
                label = child;
        ASSERT_NE(label, nullptr);
        wxWindow* box = palette->FindWindow(HotSettingId::AddParams);
        ASSERT_LT(label->GetBestSize().y, box->GetBestSize().y) << "a label lower than its check box";
        wxSizerItem* item = label->GetContainingSizer()->GetItem(label);
        ASSERT_NE(item, nullptr);
        if (offset >= 0)
        {
            EXPECT_EQ(item->GetFlag() & (wxTOP | wxALIGN_CENTER_VERTICAL), wxTOP);
            EXPECT_EQ(item->GetBorder(), offset);
        }
        else
        {
            EXPECT_NE(item->GetFlag() & wxALIGN_CENTER_VERTICAL, 0);
            EXPECT_EQ(item->GetFlag() & wxTOP, 0);
        }

        palette->name = wxS("marks");
        SetDockingAllowed(palette, true);
        EXPECT_FALSE(palette->dockingAllowed);
        EXPECT_EQ(palette->floatingOnly, 1);
        Click(*palette, wxHot::CancelId, false);
        Settle();
    }
    ResetLabelCalibration();
}
