// The tool windows in the assembled window session, reached as a user
// reaches them: the variable-data import palette from the Window menu and
// its read-again button; the hot-folder settings palette from the Edit
// menu's command, moving a folder while a hot-folder service in another
// process waits for the settings; the position-size presets editor from
// the main window's preset button. The waits are bounded idle loops.

#include "MainWindowEndToEnd.h"
#include "HotFolderServiceProcess.h"

#include "CommandData.h"
#include "HotFolderSettingsMutex.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "TrimFormula.h"
#include "wxHot.h"
#include "wxHotScrl.h"
#include "wxImport.h"
#include "wxPageSizes.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

using namespace main_window_e2e;

namespace
{

// Presses a window's button as a click does, when it is enabled.
bool PressButton(wxWindow* parent, int id)
{
    wxWindow* button = parent ? parent->FindWindow(id) : nullptr;
    if (!button || !button->IsEnabled())
        return false;
    wxCommandEvent click(dynamic_cast<wxToggleButton*>(button) ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return true;
}

// Gives the window the focus. The toolkit's focus events are not waited
// for: another program on the display may hold the display's focus, and
// then none come; the window asked for is the focus as far as the dialog
// can tell.
bool FocusOn(wxWindow* window)
{
    window->SetFocus();
    return wxWindow::FindFocus() == window;
}

} // namespace

// Read again in the import palette re-reads the data file: the hold on the
// linked-files checks (set while input documents are reloaded) goes, and one
// forced check is asked for; while page trim formulas are applied the hold
// goes too but no check is asked for.
TEST_F(MainWindowEndToEnd, ReadAgainLetsTheLinksCheckGoUnlessTrimFormulasAreApplied)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    // A text mark showing a field of a data file: the job uses variable
    // data, and the palette shows the file.
    const std::string names = (work / "names.csv").string();
    std::ofstream(names) << "Name\nAl\nBarbara Long\n";
    std::function<bool()> addMark = [names]
    {
        Montaz& m = *MainFrame()->GetController()->GetCurrentMontaz();
        m.GetKrizky().markson = true;
        m.GetKrizky().custmarkson = true;
        ImportFile& data = m.GetImportFile();
        data.SetFileName(wxString::FromUTF8(names));
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        if (!data.Load())
            return false;
        CustomMark& mark = m.GetKrizky().GetCustomMarks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        mark.positions.SetOnSheet();
        return true;
    };
    bool added = false;
    ASSERT_TRUE(OnGui(addMark, added) && added);

    ASSERT_TRUE(OpenFromWindowMenu(3121));
    ASSERT_TRUE(PaletteOpen(wxImport::PaletteId));
    // The button is offered once the palette shows the data file.
    std::function<bool()> offered = []
    {
        wxWindow* palette = LookupWindow(wxImport::PaletteId);
        if (palette)
            palette->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxWindow* button = palette ? palette->FindWindow(wxImport::ReadAgainId) : nullptr;
        return button && button->IsEnabled();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            bool on = false;
            return OnGui(offered, on) && on;
        },
        Bound));

    auto asked = std::make_shared<std::atomic<int>>(0);
    std::function<bool()> count = [asked]
    {
        ImportPaletteServices services;
        services.requestLinksCheck = [asked](CProstredi&) { ++*asked; };
        SetImportPaletteServices(services);
        return true;
    };
    bool counting = false;
    ASSERT_TRUE(OnGui(count, counting) && counting);

    struct Case
    {
        const char* what;
        bool formulasApplied;
        int checksAsked;
    };
    const Case cases[] = {
        {"held for a reload", false, 1},
        {"while trim formulas are applied", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = asked->load();
        std::function<bool()> press = [&c]
        {
            CProstredi& controller = *MainFrame()->GetController();
            controller.HoldLinkChecks(true);
            std::unique_ptr<TrimFormulaBusyScope> busy;
            if (c.formulasApplied)
                busy = std::make_unique<TrimFormulaBusyScope>();
            if (!PressButton(LookupWindow(wxImport::PaletteId), wxImport::ReadAgainId))
                return false;
            return !controller.AreLinkChecksHeldOff();
        };
        bool released = false;
        ASSERT_TRUE(OnGui(press, released));
        EXPECT_TRUE(released) << "the hold stayed";
        EXPECT_EQ(asked->load() - before, c.checksAsked);
    }
    std::function<bool()> restore = []
    {
        SetImportPaletteServices(ImportPaletteServices());
        return true;
    };
    bool restored = false;
    ASSERT_TRUE(OnGui(restore, restored));
    CloseAndEnd();
}

// The position-size presets editor, opened from the main window's preset
// button with 100 presets stored: Add refuses a hundred and first and
// leaves the editor as it was; a name left for another field of the dialog
// is taken over when GTK tells no window, and Enter in the name takes it
// over too.
TEST_F(MainWindowEndToEnd, ThePresetsEditorRefusesTheHundredAndFirstAndTakesTheName)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();
    std::function<bool()> fill = []
    {
        PredvolbyData& settings = *MainFrame()->GetController()->GetSettings();
        settings.ClearPosPresets();
        for (int i = 0; i < 100; ++i)
            settings.AddPosPreset(PosPreset(10 + i, 20, FormatPosPreset(10 + i, 20)));
        return settings.GetPosPresetCount() == 100;
    };
    bool filled = false;
    ASSERT_TRUE(OnGui(fill, filled) && filled);

    struct Seen
    {
        bool editorShown = false;
        size_t countAfterAdd = 0;
        bool addingAfterAdd = true;
        bool editAfterAdd = true;
        int selectionAfterAdd = -1;
        wxString byFocus;
        wxString byEnter;
        bool nameLeftByEnter = false;
    };
    auto seen = std::make_shared<Seen>();
    Answer(
        [seen](wxDialog& dialog)
        {
            auto* editor = dynamic_cast<wxPageSizes*>(&dialog);
            if (!editor)
                return 0;
            seen->editorShown = true;
            wxListBox& list = *editor->GetList();
            auto& name = *dynamic_cast<wxTextCtrl*>(editor->FindWindow(7521));
            list.SetSelection(3);
            wxCommandEvent select(wxEVT_LISTBOX, list.GetId());
            select.SetEventObject(&list);
            select.SetInt(3);
            editor->GetEventHandler()->ProcessEvent(select);
            PressButton(editor, 7414);
            seen->countAfterAdd = list.GetCount();
            seen->addingAfterAdd = editor->IsAdding();
            seen->editAfterAdd = editor->IsEditMode();
            seen->selectionAfterAdd = list.GetSelection();

            editor->Show();
            PressButton(editor, 7532);
            editor->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            // The focus goes to the width field; GTK's focus-out of the name
            // names no window.
            wxWindow* width = dynamic_cast<SpinText*>(editor->FindWindow(7522))->GetTextCtrl();
            if (FocusOn(&name))
            {
                name.ChangeValue("Card");
                if (FocusOn(width))
                {
                    wxFocusEvent lost(wxEVT_KILL_FOCUS, name.GetId());
                    lost.SetWindow(nullptr);
                    lost.SetEventObject(&name);
                    name.GetEventHandler()->ProcessEvent(lost);
                    wxTheApp->ProcessPendingEvents();
                    seen->byFocus = list.GetString(static_cast<unsigned>(list.GetSelection()));
                }
            }
            // Enter in the name.
            if (FocusOn(&name))
            {
                name.ChangeValue("Flyer");
                wxKeyEvent enter(wxEVT_CHAR_HOOK);
                enter.m_keyCode = WXK_RETURN;
                enter.SetEventObject(&name);
                // Taken only when the focus moved on.
                seen->nameLeftByEnter = name.GetEventHandler()->ProcessEvent(enter);
                // The name's losing the focus to the next field, as the
                // toolkit tells it to a window that has the display's focus.
                wxFocusEvent lost(wxEVT_KILL_FOCUS, name.GetId());
                lost.SetWindow(width);
                lost.SetEventObject(&name);
                name.GetEventHandler()->ProcessEvent(lost);
                wxTheApp->ProcessPendingEvents();
                seen->byEnter = list.GetString(static_cast<unsigned>(list.GetSelection()));
            }
            editor->Hide();
            return static_cast<int>(wxID_CANCEL);
        });
    std::function<bool()> pressPreset = []
    {
        wxMainFrm* frame = MainFrame();
        wxCommandEvent press(wxEVT_BUTTON, 6691);
        press.SetEventObject(frame);
        frame->ProcessWindowEvent(press);
        return true;
    };
    bool pressed = false;
    ASSERT_TRUE(OnGui(pressPreset, pressed) && pressed);
    ASSERT_TRUE(seen->editorShown) << Diagnostics();
    EXPECT_EQ(seen->countAfterAdd, 100u);
    EXPECT_FALSE(seen->addingAfterAdd);
    EXPECT_FALSE(seen->editAfterAdd);
    EXPECT_EQ(seen->selectionAfterAdd, 3);
    EXPECT_EQ(seen->byFocus, "Card");
    EXPECT_TRUE(seen->nameLeftByEnter);
    EXPECT_EQ(seen->byEnter, "Flyer");
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_NE(std::find_if(dialogs.begin(), dialogs.end(),
                               [](const std::string& title) { return title.find("Warning") != std::string::npos; }),
                  dialogs.end())
            << Diagnostics();
    }
    Answer(nullptr);
    CloseAndEnd();
}

// A hot folder "Jobs" moved from the settings palette (Edit > "Hot
// folders...") to a folder named "jobs": names that differ in case are two
// folders, so the hot folder goes inside it, as a folder of its own. A
// hot-folder service in another process waits while the palette is open
// and, once the palette has closed, follows the list it saved.
TEST_F(MainWindowEndToEnd, AHotFolderMovedIntoAFolderNamedLikeItInAnotherCaseGoesInside)
{
    // The window session and the service share the settings and the
    // runtime folder (the settings mutex).
    const fs::path home = folder.FsPath();
    fs::create_directories(home / "config");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    const fs::path jobs = home / "place" / "Jobs";
    const CommandResult addedFolder =
        RunCommand(std::string(VLX_HOTFOLDERS_PATH) + " add " + ShellQuote(jobs.string()) + " " + ShellQuote(job) + " 2>&1");
    ASSERT_EQ(addedFolder.status, 0) << addedFolder.output;
    hotservice::Service service(home, home / "service.log");
    ASSERT_TRUE(hotservice::WaitFor([&] { return service.Printed("hot folder " + jobs.string() + "/: ready"); }))
        << service.Output();

    Load(Viewer());
    OpenWindow();
    const fs::path target = home / "other" / "jobs";
    fs::create_directories(target);
    AnswerFiles(
        [target](FileDialogRun& run)
        {
            if (!run.folder)
                return 5101;
            run.path = wxString::FromUTF8(target.string());
            return 5100;
        });
    ASSERT_TRUE(WaitForCommand(3749)) << Diagnostics();
    ASSERT_TRUE(SendCommand(3749));
    ASSERT_TRUE(WaitForPalette(wxHot::PaletteId)) << Diagnostics();
    ASSERT_TRUE(hotservice::WaitFor([&] { return service.Printed("hot folders paused: the hot-folder settings are open"); }))
        << service.Output();

    std::function<wxString()> move = []
    {
        auto* palette = dynamic_cast<wxHot*>(LookupWindow(wxHot::PaletteId));
        if (!palette || palette->GetList()->GetRowCount() != 1)
            return wxString();
        // The list's menu item "Move the hot folder...", for its selected
        // row, as the list sends it to the palette.
        palette->GetList()->SelectAll();
        std::vector<int> rows{0};
        DataString request;
        request.number = 0;
        request.pointer = &rows;
        wxCommandEvent command(EVT_HOTFOLDER_COMMAND, HotMenu::MoveFolder);
        command.SetEventObject(palette->GetList());
        command.SetClientObject(&request);
        palette->GetList()->ProcessWindowEvent(command);
        command.SetClientObject(nullptr);
        std::lock_guard<std::recursive_mutex> guard(palette->Copy().folderListLock);
        const wxString moved = palette->Copy().folders[0].path;
        wxCommandEvent ok(wxEVT_BUTTON, wxHot::OkId);
        ok.SetEventObject(palette);
        palette->ProcessWindowEvent(ok);
        return moved;
    };
    wxString moved;
    ASSERT_TRUE(OnGui(move, moved));
    const std::string inside = (target / "Jobs").string() + "/";
    EXPECT_EQ(moved.utf8_string(), inside) << Diagnostics();
    // Two folders: "jobs", and the hot folder "Jobs" inside it.
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::exists(target / "Jobs" / "template" / "Jobs.vlx"));
    EXPECT_TRUE(fs::is_directory(target / "Jobs" / "out-Jobs"));
    std::function<bool()> gone = [] { return LookupWindow(wxHot::PaletteId) == nullptr; };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            bool closed = false;
            return OnGui(gone, closed) && closed;
        },
        Bound));
    EXPECT_FALSE(IsHotFolderSettingsMutexHeld());

    // The service scans the list the palette saved: the moved folder.
    ASSERT_TRUE(hotservice::WaitFor([&] { return service.Printed("hot folder " + inside + ": "); })) << service.Output();
    EXPECT_TRUE(service.Printed("hot folders scanning")) << service.Output();
    CloseAndEnd();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
}
