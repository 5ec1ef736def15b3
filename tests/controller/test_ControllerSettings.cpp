/*
 * Checks which settings a controller takes from the store when it is made, which it writes back
 * when it ends, and how the list of remembered fonts is built and parsed. The fixture empties the
 * store groups and both font lists before each test. A test then writes raw values, builds a
 * controller on the temporary program folder and looks at its state, or lets the controller go out
 * of scope and reads the store again. The order matters: values must be stored before the
 * controller is constructed, and a controller saves only if its window was marked ready.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "PdfFontTable.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <thread>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{

void SetFontTable(const std::vector<wxString>& oldestFirst)
{
    // The font table is shared, so it is cleared and filled under one lock and no other thread can
    // see it half filled.
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    GetParamFontu().items.clear();
    // New entries go to the front: the last face given is the newest.
    for (const wxString& face : oldestFirst)
        GetParamFontu().SetStyle(face, 0, 0, 1);
}

// Returns a copy made while the lock is held, so callers can compare it without locking.
std::vector<wxString> Remembered()
{
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    return GetRememberedFonts();
}

// Opens a store of its own for each read, so the result is what was stored and not the state of
// some controller.
wxString ReadMain(const wxString& key)
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    wxString value;
    store.ReadString(wxS("/Main/") + key, &value);
    return value;
}

// Every test starts from an empty store and an empty font table.
struct SettingsFixture : ::testing::Test
{
    void SetUp() override
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        for (const wxChar* group :
             {wxS("/Main"), wxS("/Windows"), wxS("/LastImpo"), wxS("/LastTemplate"), wxS("/Path")})
            store.DeleteGroup(group);
        SetFontTable({});
        // The remembered faces are global state like the table; an empty value clears what an
        // earlier test parsed.
        ParseRememberedFonts(wxString());
    }
    // The store object ends with the call, so a controller made afterwards finds the value.
    void Write(const wxString& key, const wxString& value)
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        store.WriteString(key, value);
    }
    void WriteLong(const wxString& key, long value)
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        store.WriteLong(key, value);
    }
    TempFolder program;
};

TEST_F(SettingsFixture, FontsValueKeepsTheNewestTableFacesAndRememberedFaces)
{
    // Twelve faces, F12 the newest; three remembered faces, R1 written first.
    std::vector<wxString> faces;
    for (int i = 1; i <= 12; ++i)
        faces.push_back(wxString::Format("F%d", i));
    SetFontTable(faces);
    ParseRememberedFonts(wxS("\"R1\" \"R2\" \"R3\" "));
    // At most nine table faces are written, newest first, then remembered faces up to eleven in
    // all: F12 to F4 and R1, R2. F3 to F1 and R3 fall out.
    EXPECT_EQ(BuildRememberedFonts(),
              wxS("\"F12\" \"F11\" \"F10\" \"F9\" \"F8\" \"F7\" \"F6\" \"F5\" \"F4\" \"R1\" \"R2\" "));
    // The table is the engine's cache: it stays whole.
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    EXPECT_EQ(GetParamFontu().GetCount(), 12u);
}

TEST_F(SettingsFixture, FontsValueWritesEachFaceOnceInTheTablePosition)
{
    // A bold and a regular entry of one face, and a remembered face that is
    // in the table too.
    {
        std::lock_guard<std::recursive_mutex> lock(GetFontLock());
        GetParamFontu().SetStyle(wxS("Arial"), 0, 0, 1);
        GetParamFontu().SetStyle(wxS("Times"), 0, 0, 1);
        GetParamFontu().SetStyle(wxS("Arial"), 1, 0, 1);
    }
    ParseRememberedFonts(wxS("\"Courier\" \"Times\""));
    // The newest table entry is the bold Arial, then Times, then the regular Arial, which is
    // skipped as a repeat. Of the remembered faces Times is already written, so only Courier is
    // added.
    EXPECT_EQ(BuildRememberedFonts(), wxS("\"Arial\" \"Times\" \"Courier\" "));
}

TEST_F(SettingsFixture, FontsValueIsParsedBetweenQuotes)
{
    // Text outside quotes gives no face and a repeated face counts once. An empty name ends the
    // parsing, so Times after it is lost, and a name without its closing quote is dropped.
    const struct
    {
        const char* value;
        std::vector<wxString> faces;
    } cases[] = {
        {"Arial Times", {}},
        {"\"Arial\" \"Arial\" \"DejaVu Sans\" ", {wxS("Arial"), wxS("DejaVu Sans")}},
        {"\"Arial\" \"\" \"Times\"", {wxS("Arial")}},
        {"\"Arial\" \"Tim", {wxS("Arial")}},
    };
    for (const auto& c : cases)
    {
        ParseRememberedFonts(wxString::FromUTF8(c.value));
        EXPECT_EQ(Remembered(), c.faces) << c.value;
    }
}

TEST_F(SettingsFixture, MainWindowControllerWritesItsSettingsWhenItEnds)
{
    SetFontTable({wxS("Arial")});
    {
        RecordingMainWindow window;
        CProstredi controller(program.Path(), &window, false);
        // Without this call the controller would write nothing when it ends. It is destroyed at
        // the end of the block, before the window it points to, because it was declared later.
        controller.SetMainWindowReady(true);
        controller.jobhistory.Add(wxS("/jobs/a.vlx"));
        controller.jobhistory.Add(wxS("/jobs/b.vlx"));
        controller.templatehistory.Add(wxS("/templates/t.vlx"));
        controller.lastpdfpath = wxS("/pdf");
        controller.panelplacements.SetPanelPlacement(wxS("Marks"), wxRect(10, 20, 300, 400), 1, 0, 0,
                                                     false, 0, -1, wxSize(0, 0));
        controller.SetMode(DataProstredi::ModeStandard, false, false, 0);
    }
    RecordingMainWindow window;
    CProstredi reread(program.Path(), &window, false);
    // The comparison includes the order: the history comes back as it was added, oldest first.
    EXPECT_EQ(reread.jobhistory, wxArrayString(2, std::vector<wxString>{wxS("/jobs/a.vlx"), wxS("/jobs/b.vlx")}.data()));
    ASSERT_EQ(reread.templatehistory.GetCount(), 1u);
    EXPECT_EQ(reread.templatehistory[0], wxS("/templates/t.vlx"));
    EXPECT_EQ(reread.lastpdfpath, wxS("/pdf"));
    EXPECT_EQ(reread.GetMode(), DataProstredi::ModeStandard);
    EXPECT_FALSE(reread.IsExpertMode());
    wxRect rect;
    ASSERT_TRUE(reread.panelplacements.GetPanelPlacement(wxS("Marks"), &rect, nullptr, nullptr));
    EXPECT_EQ(rect, wxRect(10, 20, 300, 400));
    EXPECT_EQ(ReadMain(wxS("Fonts")), wxS("\"Arial\" "));
}

TEST_F(SettingsFixture, NothingIsWrittenAfterTheStoreWasRestoredOrBeforeTheWindowWasReady)
{
    // The two passes block the save in different ways: first the window is ready but saving was
    // disabled, then saving is allowed but the window was never ready. In both, /changed must not
    // replace /restored.
    for (const bool disable : {true, false})
    {
        Write(wxS("/Main/LastPdfPath"), wxS("/restored"));
        {
            RecordingMainWindow window;
            CProstredi controller(program.Path(), &window, false);
            controller.SetMainWindowReady(disable);
            if (disable)
                controller.DisableSettingsSave();
            controller.lastpdfpath = wxS("/changed");
        }
        EXPECT_EQ(ReadMain(wxS("LastPdfPath")), wxS("/restored")) << disable;
    }
}

TEST_F(SettingsFixture, HeadlessControllerStartsExpertAndLeavesTheDataFolderAndPlacementsAlone)
{
    const wxString data = program.Path() + wxS("/userdata");
    Write(wxS("/Path/User Data Path"), data);
    WriteLong(wxS("/Main/Mod"), 2);
    Write(wxS("/Windows/Marks"), wxS("1,2,3,4,1,0"));
    // The headless controller lives and ends on a worker thread. The join below makes sure it is
    // gone before the folder is checked.
    std::thread worker(
        [&]
        {
            CProstredi headless(program.Path(), nullptr, false);
            EXPECT_EQ(headless.GetMode(), DataProstredi::ModeExpert);
            EXPECT_TRUE(headless.IsExpertMode());
            EXPECT_EQ(headless.panelplacements.Count(), 0u);
            // The stored path is reported with a slash added, although the folder itself is not
            // made.
            EXPECT_EQ(headless.GetUserDataPath(), data + wxS("/"));
        });
    worker.join();
    EXPECT_FALSE(wxDirExists(data));

    // With a window the folder is made and the placement read.
    RecordingMainWindow window;
    CProstredi controller(program.Path(), &window, false);
    EXPECT_TRUE(wxDirExists(data));
    EXPECT_EQ(controller.panelplacements.Count(), 1u);
    EXPECT_EQ(controller.GetMode(), DataProstredi::ModeStandard);
}

TEST_F(SettingsFixture, StoredModeIsTakenOnlyWithinOneToFour)
{
    RecordingMainWindow window;
    // The default is read from a controller on an empty store, so the cases don't depend on which
    // mode it is.
    int defaultMode = 0;
    {
        CProstredi plain(program.Path(), &window, false);
        defaultMode = plain.GetMode();
        EXPECT_FALSE(plain.IsExpertMode());
    }
    const struct
    {
        long stored;
        bool expert;
        // The expert flag is read apart from the mode: with 7 and the flag set, the mode falls
        // back to the default but the controller is still expert.
        int mode;
    } cases[] = {{2, true, 2}, {4, true, 4}, {1, false, 1}, {7, true, defaultMode}, {0, false, defaultMode}};
    for (const auto& c : cases)
    {
        WriteLong(wxS("/Main/Mod"), c.stored);
        WriteLong(wxS("/Main/Emod"), c.expert ? 1 : 0);
        CProstredi controller(program.Path(), &window, false);
        EXPECT_EQ(controller.GetMode(), c.mode) << c.stored;
        EXPECT_EQ(controller.IsExpertMode(), c.expert) << c.stored;
    }
}

TEST_F(SettingsFixture, ModeSwitchSetsTheExpertFlag)
{
    RecordingMainWindow window;
    // Mode 1 leaves the flag as it was, mode 2 clears it and mode 4 sets it. That is also why 4
    // and 2 serve below to bring the controller into the wanted starting state.
    const struct
    {
        bool before;
        int mode;
        bool after;
    } cases[] = {{true, 1, true}, {false, 1, false}, {true, 2, false}, {false, 4, true}};
    for (const auto& c : cases)
    {
        CProstredi controller(program.Path(), &window, false);
        controller.SetMode(c.before ? 4 : 2, false, false, 0);
        controller.SetMode(c.mode, false, false, 0);
        EXPECT_EQ(controller.IsExpertMode(), c.after) << c.before << " " << c.mode;
        EXPECT_EQ(controller.GetMode(), c.mode);
        EXPECT_EQ(controller.GetLastActionId(), c.mode);
    }
}

TEST_F(SettingsFixture, LanguageWithoutItsFileFallsBackToEnglish)
{
    Write(wxS("/Main/Language"), wxS("DE"));
    RecordingMainWindow window;
    {
        CProstredi controller(program.Path(), &window, false);
        EXPECT_EQ(controller.GetLanguage(), wxS("EN"));
    }
    // The temporary file object closes at the end of the statement, so the language file is
    // complete on disk before the next controller looks for it. The stored DE was not replaced by
    // the earlier fallback.
    wxFFile(program.Path() + wxS("/VorlexDE.lng"), "w").Write(wxS("A=B\n"));
    CProstredi controller(program.Path(), &window, false);
    EXPECT_EQ(controller.GetLanguage(), wxS("DE"));
}

} // namespace
