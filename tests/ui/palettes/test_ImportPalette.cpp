// The variable-data palette on a controller whose main window hands the
// palette the current imposition's settings at every tool update, as the
// main window's sweep does: the option controls against the import
// settings, re-reads and undo steps; the info text and the message label
// for each file state; the choices against the delimiter texts and the
// encoding codes; the grid's paging, row labels, pilcrows and column
// fitting; and the openers. Files are small fixtures written per test.

#include "KitTestApp.h"
#include "ScreenCapture.h"
#include "StubMainWindow.h"
#include "YieldUntil.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandServices.h"
#include "DisplayCache.h"
#include "ImportEncodings.h"
#include "ImportCellRenderer.h"
#include "ImportFile.h"
#include "ImportTable.h"
#include "KeptTextLayouts.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "NavigatorPictures.h"
#include "ResourcePictures.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxImport.h"
#include "WildcardCheck.h"
#include "wxTPanel.h"
#include "wxWrapText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontenc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace
{

// Every column's width, then every row's height.
std::vector<int> ColumnWidthsAndRowHeights(const wxGrid* grid)
{
    std::vector<int> all;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        all.push_back(grid->GetColSize(col));
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        all.push_back(grid->GetRowSize(row));
    return all;
}

class FrameWindow : public StubMainWindow
{
public:
    FrameWindow() : StubMainWindow(wxS("import"), wxPoint(40, 40), wxSize(700, 500)) {}
    // The main window's refresh ends with the controller's tool update.
    void RefreshViews(bool, bool, bool, bool, bool) override
    {
        if (controller)
            controller->UpdateToolbars(0);
    }
    // The main window's sweep: the palette follows the current imposition.
    void UpdateInterfaceState(bool) override
    {
        if (controller)
            UpdateImportPalette(*controller, false);
    }
    void RequestLinksCheck(bool force) override { linkChecks += force ? 1 : 0; }

    CProstredi* controller = nullptr;
    int linkChecks = 0;
};

class ImportPaletteTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        // The program's pictures as the plug-in has them: the icon files,
        // and the navigator's pictures entered once its window was built.
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        RegisterNavigatorPictures();
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
        }
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        window.controller = controller.get();
        controller->PushUndo(wxString(), true);
        ImportPaletteServices services;
        services.beginBusy = [] { return true; };
        services.endBusy = [] {};
        services.chooseFolder = [this](wxWindow*, const wxString&, const wxString&, wxString& chosen) {
            chosen = folderAnswer;
            return !folderAnswer.empty();
        };
        services.openWith = [this](wxWindow*, const wxString& path) { openedWith = path; };
        services.refreshTextEditors = [this] { ++editorRefreshes; };
        SetImportPaletteServices(services);
        ModalRunner runner;
        runner.runFileDialog = [this](FileDialogRun& run) {
            lastWildcard = run.wildcard;
            run.path = fileAnswer;
            return fileAnswer.empty() ? 5101 : 5100;
        };
        SetModalRunner(runner);
        // The delimiter fields' commit reads and writes the field by id, as
        // the main window's command services do.
        CommandServices commands = GetCommandServices();
        savedCommands = commands;
        commands.getControlText = [](int id, wxString& text) {
            auto* field = dynamic_cast<wxTextCtrl*>(LookupWindow(id));
            if (field)
                text = field->GetValue();
            return field != nullptr;
        };
        commands.setControlText = [](int id, const wxString& text) {
            if (auto* field = dynamic_cast<wxTextCtrl*>(LookupWindow(id)))
                field->ChangeValue(text);
        };
        SetCommandServices(commands);
        palette = BuildImportPalette(window.frame, controller.get(), 7);
        palette->SetSize(wxSize(600, 700));
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetCommandServices(savedCommands);
        SetImportPaletteServices(ImportPaletteServices());
        if (auto* open = LookupWindow(wxImport::PaletteId))
            open->Destroy();
        wxTheApp->ProcessPendingEvents();
        // The palette stores its placement through the controller as it goes.
        wxTheApp->ProcessIdle();
        window.controller = nullptr;
        controller.reset();
    }

    ImportFile& File() { return controller->GetCurrentMontaz()->GetImportFile(); }
    wxString Write(const std::string& name, const std::string& bytes)
    {
        const wxString path = data.Path() + wxS("/") + wxString::FromUTF8(name);
        std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
        return path;
    }
    // Opens a file as the user does, through the select-file button.
    void Choose(const wxString& path)
    {
        fileAnswer = path;
        Press(wxImport::SelectFileId);
        fileAnswer.clear();
    }
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        palette->OnButton(event);
    }
    void Pick(wxChoice* choice, int item)
    {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(item);
        palette->OnChoice(event);
    }
    void Tick(int id, bool on)
    {
        palette->GetCheckBox(id)->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        palette->OnCheckBox(event);
    }
    // Commits a delimiter text as the main window does with the field's
    // commit event.
    void Commit(wxTextCtrl* text, const wxString& value)
    {
        text->ChangeValue(value);
        controller->DoMarkCommand(text->GetId(), false, false, text);
    }
    void UpdatePass()
    {
        wxUpdateUIEvent event(wxImport::PaletteId);
        palette->OnUpdateUI(event);
    }
    bool ButtonEnabled(int id)
    {
        wxUpdateUIEvent event(id);
        palette->OnUpdateButtonUI(event);
        return event.GetEnabled();
    }
    std::string Lines(int count, int fields)
    {
        std::string text;
        for (int r = 1; r <= count; ++r)
        {
            for (int f = 1; f <= fields; ++f)
                text += (f > 1 ? ";" : "") + std::string("r") + std::to_string(r) + "f" + std::to_string(f);
            text += "\n";
        }
        return text;
    }

    TempFolder program;
    TempFolder data;
    FrameWindow window;
    std::unique_ptr<CProstredi> controller;
    wxImport* palette = nullptr;
    wxString fileAnswer;
    wxString folderAnswer;
    wxString openedWith;
    int editorRefreshes = 0;
    wxString lastWildcard;
    CommandServices savedCommands;
};

TEST_F(ImportPaletteTest, OptionChangesSetTheSettingReadAgainAndRecordOneUndoStep)
{
    // The file changes on disk after it was read: a control that reads the
    // file again shows the new record count.
    const wxString path = Write("data.csv", "a;b\n1;2\n");
    Choose(path);
    ASSERT_EQ(File().GetRecordCount(), 2);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> setting;
        bool reread;
        int undo;
    };
    const Case cases[] = {
        {"field choice tab", [&] { Pick(palette->GetFieldChoice(), 2); },
         [&] { return File().GetFieldDelimiter() == wxS("[TAB]"); }, true, 1},
        {"field choice semicolon", [&] { Pick(palette->GetFieldChoice(), 1); },
         [&] { return File().GetFieldDelimiter() == wxS(";"); }, true, 1},
        {"record choice two lines", [&] { Pick(palette->GetRecordChoice(), 1); },
         [&] { return File().GetRecordDelimiter() == wxS("[NEWLINE][NEWLINE]"); }, true, 1},
        {"record text committed", [&] { Commit(palette->GetRecordText(), wxS("[NEWLINE]")); },
         [&] { return File().GetRecordDelimiter() == wxS("[NEWLINE]"); }, true, 0},
        {"field text committed", [&] { Commit(palette->GetFieldText(), wxS(",")); },
         [&] { return File().GetFieldDelimiter() == wxS(","); }, true, 0},
        {"encoding", [&] { Pick(palette->GetEncodingChoice(), FindEncodingItem(palette->GetEncodingChoice(), 33)); },
         [&] { return File().GetEncoding() == 33; }, true, 1},
        {"ignore empty rows", [&] { Tick(wxImport::IgnoreEmptyId, true); },
         [&] { return File().GetSettings().ignoreemptyrows; }, true, 1},
        {"ignore first row", [&] { Tick(wxImport::IgnoreFirstId, true); },
         [&] { return File().GetSettings().ignorefirstrow; }, false, 1},
        {"names in first row", [&] { Tick(wxImport::NamesFirstId, true); },
         [&] { return File().GetSettings().namesinfirstrow; }, false, 1},
        {"default folder", [&] { folderAnswer = data.Path(); Press(wxImport::DefaultDirId); folderAnswer.clear(); },
         [&] { return File().GetDefaultDir() == data.Path(); }, false, 1},
        {"read again", [&] { Press(wxImport::ReadAgainId); }, [&] { return true; }, true, 0},
    };
    // Each step writes a new first value: the rows hold it once the file
    // was read again.
    int version = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_GE(File().GetRecordCount(), 0); // the rows are loaded now
        const wxString before = File().GetLoadedValue(0, 1, false);
        const std::string first = "v" + std::to_string(++version);
        Write("data.csv", first + ";b\n1;2\n");
        const int undo = controller->GetUndoCount();
        c.act();
        EXPECT_TRUE(c.setting());
        EXPECT_EQ(controller->GetUndoCount() - undo, c.undo);
        const wxString after = File().GetLoadedValue(0, 1, false);
        if (c.reread)
            EXPECT_TRUE(after.StartsWith(wxString::FromUTF8(first))) << after;
        else
            EXPECT_EQ(after, before);
    }
    EXPECT_GE(editorRefreshes, 7);
    // The file dialog's filters: the data files, then every file.
    ExpectFilters(lastWildcard, {DataNames, EveryName});
    EXPECT_GE(window.linkChecks, 1);

    // The same choice again changes nothing and records nothing.
    const int undo = controller->GetUndoCount();
    Pick(palette->GetFieldChoice(), 1);
    Pick(palette->GetFieldChoice(), 1);
    EXPECT_EQ(controller->GetUndoCount() - undo, 1);

    // Remove: path and folder go in one step; the file buttons are off.
    Press(wxImport::RemoveFileId);
    EXPECT_TRUE(File().GetFileName().empty());
    EXPECT_TRUE(File().GetDefaultDir().empty());
    EXPECT_EQ(controller->GetUndoCount() - undo, 2);
    for (int id : {wxImport::ReadAgainId, wxImport::RemoveFileId, wxImport::OpenWithId})
        EXPECT_FALSE(ButtonEnabled(id)) << id;
}

TEST_F(ImportPaletteTest, RemoveWithOnlyADefaultFolderClearsItInOneStep)
{
    File().SetDefaultDir(data.Path());
    const int undo = controller->GetUndoCount();
    Press(wxImport::RemoveFileId);
    EXPECT_TRUE(File().GetDefaultDir().empty());
    EXPECT_EQ(controller->GetUndoCount() - undo, 1);
    Press(wxImport::RemoveFileId);
    EXPECT_EQ(controller->GetUndoCount() - undo, 1);
}

TEST_F(ImportPaletteTest, InfoTextAndMessageLabelFollowTheFileState)
{
    struct Case
    {
        const char* what;
        std::string file;   // empty: no file is named
        std::string bytes;  // written unless the file is to be missing
        bool missing;
        const char* infoKey; // with the count text when empty
        bool table;
    };
    const Case cases[] = {
        {"no file", "", "", false, "CUSTOM/IMPORTFILENOTDEFINED", false},
        {"missing file", "gone.csv", "", true, "CUSTOM/IMPORTFILENOTFOUND", false},
        {"one unsplit value", "one.txt", "hello world\n", false, "", false},
        {"a table", "table.csv", "a;b\n1;2\n3;4\n", false, "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxString path;
        if (!c.file.empty())
            path = c.missing ? data.Path() + wxS("/") + wxString::FromUTF8(c.file) : Write(c.file, c.bytes);
        File().SetFileName(path);
        UpdateImportPalette(*controller, false);
        wxString expected = c.infoKey[0] ? GetTextForKey(wxString::FromAscii(c.infoKey)) : wxString();
        if (expected.empty())
        {
            expected = GetTextForKey(wxS("CUSTOM/IMPORTRECCOUNT"));
            expected.Replace(wxS("%1"), wxString::Format(wxS("%d"), File().GetRecordCount()));
            expected.Replace(wxS("%2"), wxString::Format(wxS("%d"), File().GetFieldCount()));
        }
        EXPECT_EQ(palette->GetInfoText()->GetText(), expected);
        EXPECT_EQ(palette->GetTablePanel()->IsShown(), c.table);
        EXPECT_EQ(palette->GetMessageLabel()->IsShown(), !c.table);
        EXPECT_EQ(palette->GetFitToggle()->IsShown(), c.table);
        EXPECT_EQ(palette->GetFileLabel()->GetLabel().empty(), c.file.empty());
    }
    // The unsplit value's text is what the message label shows.
    Write("one.txt", "hello world\n");
    File().SetFileName(data.Path() + wxS("/one.txt"));
    UpdateImportPalette(*controller, true);
    EXPECT_TRUE(palette->GetMessageText().StartsWith(wxS("hello world")));
}

// The info text is bold: opened on an imposition whose file is in each
// state, the palette sizes it to hold its whole text as its own bold font
// measures it, so that no word of it is cut off.
TEST_F(ImportPaletteTest, TheBoldInfoTextHoldsItsWholeTextInEachFileState)
{
    std::string tooManyFields;
    for (int i = 0; i < 202; ++i)
        tooManyFields += "f" + std::to_string(i) + ";";
    struct Case
    {
        const char* what;
        std::string file; // empty: no file is named
        std::string bytes;
        bool missing;
        const char* infoKey; // the count text when empty
    };
    const Case cases[] = {
        {"no file", "", "", false, "CUSTOM/IMPORTFILENOTDEFINED"},
        {"missing file", "gone.csv", "", true, "CUSTOM/IMPORTFILENOTFOUND"},
        {"too many fields", "wide.csv", tooManyFields + "last\n", false, "CUSTOM/IMPORTFILEERROR"},
        {"no records", "empty.csv", "", false, "CUSTOM/IMPORTNORECORDS"},
        {"records", "long.csv", Lines(1200, 20), false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxString path;
        if (!c.file.empty())
            path = c.missing ? data.Path() + wxS("/") + wxString::FromUTF8(c.file)
                             : Write(c.file, c.bytes);
        File().SetFileName(path);
        palette->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        palette = BuildImportPalette(window.frame, controller.get(), 7);
        palette->Show();
        UpdatePass();

        wxString expected = c.infoKey[0] ? GetTextForKey(wxString::FromAscii(c.infoKey))
                                         : wxS("1200 records, 20 fields");
        wxWrapText* info = palette->GetInfoText();
        ASSERT_TRUE(info->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
        wxString shown = info->GetLabelText();
        shown.Replace(wxS("\n"), wxS(" "));
        EXPECT_EQ(shown, expected);
        const wxFont bold = info->GetFont();
        int height = 0;
        for (const wxString& line : wxSplit(info->GetLabelText(), '\n', '\0'))
        {
            int w = 0;
            int h = 0;
            info->GetTextExtent(line, &w, &h, nullptr, nullptr, &bold);
            EXPECT_GE(info->GetSize().x, w) << line;
            height += h;
        }
        EXPECT_GE(info->GetSize().y, height);

        // A look at the row for whoever asks for it.
        const char* folder = std::getenv("VLX_PICTURE_SHOTS");
        if (folder && !c.infoKey[0])
        {
            wxInitAllImageHandlers();
            wxImage shot;
            // Drawn once the text shows dark on a light row.
            const auto drawn = [&]
            {
                const wxRect frame = palette->GetScreenRect();
                shot = CaptureScreen(frame);
                if (!shot.IsOk())
                    return false;
                wxRect text = info->GetScreenRect();
                text.Offset(-frame.GetTopLeft());
                text.Intersect(wxRect(shot.GetSize()));
                int dark = 0;
                int light = 0;
                for (int y = text.y; y <= text.GetBottom(); ++y)
                    for (int x = text.x; x <= text.GetRight(); ++x)
                    {
                        const int red = shot.GetRed(x, y);
                        dark += red < 100 ? 1 : 0;
                        light += red > 200 ? 1 : 0;
                    }
                return dark > 0 && light > dark;
            };
            YieldUntil(drawn);
            if (shot.IsOk())
                shot.SaveFile(wxString::FromUTF8(folder) + "/import-info.png", wxBITMAP_TYPE_PNG);
        }
    }
}

TEST_F(ImportPaletteTest, SingleLinesAgainstTheIgnoredFirstRow)
{
    Choose(Write("one.txt", "only\n"));
    EXPECT_FALSE(palette->GetTablePanel()->IsShown());
    Tick(wxImport::IgnoreFirstId, true);
    EXPECT_EQ(palette->GetInfoText()->GetText(), GetTextForKey(wxS("CUSTOM/IMPORTNORECORDS")));

    Choose(Write("two.txt", "head\nvalue\n"));
    EXPECT_TRUE(File().GetSettings().ignorefirstrow);
    EXPECT_TRUE(palette->GetTablePanel()->IsShown());
    EXPECT_EQ(palette->GetGrid()->GetNumberRows(), 1);
    EXPECT_EQ(palette->GetGrid()->GetCellValue(0, 0), wxS("value"));
    EXPECT_EQ(palette->GetGrid()->GetRowLabelValue(0), wxS("1"));
}

TEST_F(ImportPaletteTest, NamesInFirstRowAlsoIgnoresItAndUncheckingLeavesThat)
{
    Choose(Write("names.csv", "Name;City\nAnn;Oslo\n"));
    Tick(wxImport::NamesFirstId, true);
    EXPECT_TRUE(palette->GetCheckBox(wxImport::IgnoreFirstId)->GetValue());
    EXPECT_EQ(palette->GetGrid()->GetColLabelValue(1), wxS("City"));
    EXPECT_EQ(palette->GetGrid()->GetCellValue(0, 0), wxS("Ann"));
    Tick(wxImport::NamesFirstId, false);
    EXPECT_TRUE(File().GetSettings().ignorefirstrow);
    EXPECT_TRUE(palette->GetCheckBox(wxImport::IgnoreFirstId)->GetValue());
    EXPECT_EQ(palette->GetGrid()->GetColLabelValue(1), GetTextForKey(wxS("CUSTOM/TEXTDETFIELD")) + wxS(" 2"));
}

TEST_F(ImportPaletteTest, DelimiterChoicesAndTexts)
{
    Choose(Write("d.csv", "a,b\n"));
    struct Case
    {
        const char* typed;
        int item;
    };
    // Preset words select their items; other case or text the custom item.
    const Case fields[] = {{",", 0}, {";", 1}, {"[TAB]", 2}, {"[NEWLINE]", 3}, {"[tab]", 4}, {"|", 4}};
    for (const Case& c : fields)
    {
        Commit(palette->GetFieldText(), wxString::FromAscii(c.typed));
        EXPECT_EQ(palette->GetFieldChoice()->GetSelection(), c.item) << c.typed;
        EXPECT_EQ(palette->GetFieldText()->GetValue(), wxString::FromAscii(c.typed));
    }
    const Case records[] = {{"[NEWLINE][NEWLINE]", 1}, {"[2NEWLINE+]", 2}, {"#", 3}, {"[NEWLINE]", 0}};
    for (const Case& c : records)
    {
        Commit(palette->GetRecordText(), wxString::FromAscii(c.typed));
        EXPECT_EQ(palette->GetRecordChoice()->GetSelection(), c.item) << c.typed;
    }
    // The custom item changes nothing until a text is committed; an empty
    // commit puts the delimiter back.
    const int undo = controller->GetUndoCount();
    Pick(palette->GetFieldChoice(), 4);
    EXPECT_EQ(File().GetFieldDelimiter(), wxS("|"));
    EXPECT_EQ(controller->GetUndoCount(), undo);
    Commit(palette->GetFieldText(), wxString());
    EXPECT_EQ(File().GetFieldDelimiter(), wxS("|"));
    EXPECT_EQ(palette->GetFieldText()->GetValue(), wxS("|"));
}

TEST_F(ImportPaletteTest, EncodingItemsCarryTheToolkitCodesAndSharedCodesSelectTheFirst)
{
    std::size_t count = 0;
    const ImportEncodingItem* items = GetImportEncodingItems(count);
    ASSERT_EQ(count, 91u);
    const std::pair<const char*, int> pinned[] = {
        {"AUTO", -1}, {"UTF7", wxFONTENCODING_UTF7}, {"UTF8", wxFONTENCODING_UTF8},
        {"UTF16BE", wxFONTENCODING_UTF16BE}, {"UTF32LE", wxFONTENCODING_UTF32LE},
        {"ISO8859_1", wxFONTENCODING_ISO8859_1}, {"ISO8859_15", wxFONTENCODING_ISO8859_15},
        {"KOI8_U", wxFONTENCODING_KOI8_U}, {"CP437", wxFONTENCODING_CP437}, {"CP936", wxFONTENCODING_CP936},
        {"CP1252", wxFONTENCODING_CP1252}, {"CP1361", wxFONTENCODING_CP1361}, {"GB2312", wxFONTENCODING_GB2312},
        {"BIG5", wxFONTENCODING_BIG5}, {"SHIFT_JIS", wxFONTENCODING_SHIFT_JIS}, {"EUCJP", wxFONTENCODING_EUC_JP},
        {"EUCKR", wxFONTENCODING_EUC_KR}, {"JOHAB", wxFONTENCODING_JOHAB},
        {"VIETNAMESE", wxFONTENCODING_VIETNAMESE}, {"ISO2022_JP", wxFONTENCODING_ISO2022_JP},
        {"MACROMAN", wxFONTENCODING_MACROMAN}, {"MACTHAI", wxFONTENCODING_MACTHAI},
        {"MACKEYBOARD", wxFONTENCODING_MACKEYBOARD}};
    for (const auto& [key, code] : pinned)
    {
        bool found = false;
        for (std::size_t i = 0; i < count; ++i)
            if (std::string(items[i].keySuffix) == key)
            {
                found = true;
                EXPECT_EQ(items[i].code, code) << key;
            }
        EXPECT_TRUE(found) << key;
    }
    // Every item's text is in the language file.
    for (std::size_t i = 0; i < count; ++i)
    {
        const wxString key = wxS("CUSTOM/IMPORTENCODING") + wxString::FromAscii(items[i].keySuffix);
        EXPECT_NE(GetTextForKey(key), key) << key;
    }

    Choose(Write("e.csv", "a;b\n"));
    wxChoice* choice = palette->GetEncodingChoice();
    int gb2312 = -1;
    for (std::size_t i = 0; i < count; ++i)
        if (std::string(items[i].keySuffix) == "GB2312")
            gb2312 = static_cast<int>(i);
    Pick(choice, gb2312);
    EXPECT_EQ(File().GetEncoding(), 28);
    EXPECT_EQ(choice->GetSelection(), FindEncodingItem(choice, 28));
    EXPECT_LT(choice->GetSelection(), gb2312);
}

TEST_F(ImportPaletteTest, PagingThroughTwelveHundredRecords)
{
    Choose(Write("long.csv", Lines(1200, 2)));
    EXPECT_TRUE(palette->GetNavigationPanel()->IsShown());
    EXPECT_EQ(palette->GetGrid()->GetNumberRows(), 500);
    EXPECT_FALSE(ButtonEnabled(wxImport::FirstPageId));
    EXPECT_TRUE(ButtonEnabled(wxImport::NextPageId));
    struct Step
    {
        int button;
        int start;
    };
    const Step steps[] = {{wxImport::NextPageId, 500},     {wxImport::NextPageId, 700},
                          {wxImport::PreviousPageId, 200}, {wxImport::PreviousPageId, 0},
                          {wxImport::LastPageId, 700},     {wxImport::FirstPageId, 0}};
    for (const Step& step : steps)
    {
        Press(step.button);
        EXPECT_EQ(palette->GetPageStart(), step.start);
        EXPECT_EQ(palette->GetGrid()->GetRowLabelValue(0), wxString::Format(wxS("%d"), step.start + 1));
        EXPECT_EQ(palette->GetGrid()->GetCellValue(0, 0), wxString::Format(wxS("r%df1"), step.start + 1));
    }
    Press(wxImport::LastPageId);
    EXPECT_EQ(palette->GetGrid()->GetCellValue(499, 1), wxS("r1200f2"));
    EXPECT_FALSE(ButtonEnabled(wxImport::NextPageId));
    EXPECT_TRUE(ButtonEnabled(wxImport::PreviousPageId));

    // A file of one page has no navigation bar; a new setting starts at 0.
    Choose(Write("short.csv", Lines(500, 2)));
    EXPECT_FALSE(palette->GetNavigationPanel()->IsShown());
    EXPECT_EQ(palette->GetPageStart(), 0);
}

// The record buttons show the Tango arrows of the icon files, pixel for
// pixel, also after the navigator entered its own pictures.
TEST_F(ImportPaletteTest, RecordButtonsShowTheTangoArrows)
{
    wxInitAllImageHandlers();
    const std::pair<int, const char*> buttons[] = {{wxImport::FirstPageId, "IDB_PRVNI"},
                                                   {wxImport::PreviousPageId, "IDB_PREDCHOZI"},
                                                   {wxImport::NextPageId, "IDB_DALSI"},
                                                   {wxImport::LastPageId, "IDB_POSLEDNI"}};
    for (const auto& [id, name] : buttons)
    {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<wxBitmapButton*>(palette->FindWindow(id));
        ASSERT_NE(button, nullptr);
        const wxImage shown = button->GetBitmapLabel().ConvertToImage();
        const wxImage file(wxString(VLX_RESOURCES_DIR "/icons/tango/") + name + ".png", wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(file.IsOk());
        ASSERT_EQ(shown.GetSize(), file.GetSize());
        ASSERT_TRUE(shown.HasAlpha());
        const size_t pixels = static_cast<size_t>(file.GetWidth()) * file.GetHeight();
        EXPECT_TRUE(std::equal(file.GetData(), file.GetData() + 3 * pixels, shown.GetData()));
        EXPECT_TRUE(std::equal(file.GetAlpha(), file.GetAlpha() + pixels, shown.GetAlpha()));
    }
}

// The grid asks for a minimum height of 10,000 pixels so that it takes the
// palette's whole height; the palette, opened fresh or from a stored
// rectangle reaching below the display, still fits the display's work area
// with its minimum, its record buttons lie in its visible client area, and
// the grid scrolls its rows instead of growing to them.
TEST_F(ImportPaletteTest, ThePaletteFitsTheWorkAreaWithItsRecordButtonsInSight)
{
    const wxString path = Write("long.csv", Lines(1200, 3));
    struct Case
    {
        const char* what;
        bool stored;
        wxRect rect;
    };
    const Case cases[] = {
        {"opened without a stored placement", false, wxRect()},
        {"a stored rectangle reaching far below the display", true, wxRect(200, 300, 600, 2500)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.stored)
        {
            palette->Destroy();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            controller->panelplacements.SetPanelPlacement(wxS("import"), c.rect, DockState::Floating,
                                                          SizeState::Normal, 0, false, 0, -1, wxSize());
            palette = BuildImportPalette(window.frame, controller.get(), 7);
        }
        // The controller's window has not finished starting: the palette is
        // shown here as it is once it has.
        palette->Show();
        const int screen = wxDisplay::GetFromWindow(palette);
        const wxRect area = wxDisplay(screen == wxNOT_FOUND ? 0 : screen).GetClientArea();
        const wxRect frame = palette->GetRect();
        EXPECT_TRUE(area.Contains(frame)) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
        EXPECT_LE(palette->GetMinSize().y, area.height);
        EXPECT_LE(palette->GetMinSize().x, area.width);

        Choose(path);
        UpdatePass();
        // Where a control lies in the frame, from the offsets of its parents
        // (the X server reports screen positions only after it moved them).
        const auto inFrame = [this](wxWindow* control) {
            wxPoint at;
            for (wxWindow* w = control; w && w != palette; w = w->GetParent())
                at += w->GetPosition();
            return wxRect(at, control->GetSize());
        };
        const wxRect content = inFrame(palette->GetTPanel());
        for (int id : {wxImport::FirstPageId, wxImport::PreviousPageId, wxImport::NextPageId, wxImport::LastPageId})
        {
            wxWindow* button = palette->FindWindow(id);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->IsShownOnScreen()) << id;
            const wxRect place = inFrame(button);
            EXPECT_TRUE(content.Contains(place)) << id << " at " << place.y << " below " << content.GetBottom();
            EXPECT_TRUE(area.Contains(wxRect(palette->GetPosition() + place.GetPosition(), place.GetSize())))
                << id << " on the screen at " << palette->GetPosition().y + place.y;
        }

        // A page of 500 rows scrolls: the last row is out of sight until
        // the last page brings it in.
        wxGrid* grid = palette->GetGrid();
        ASSERT_EQ(grid->GetNumberRows(), 500);
        EXPECT_LT(grid->GetSize().y, area.height);
        EXPECT_TRUE(grid->IsVisible(0, 0, false));
        EXPECT_FALSE(grid->IsVisible(499, 0, false));
        Press(wxImport::LastPageId);
        EXPECT_TRUE(grid->IsVisible(499, 0, false));
        EXPECT_FALSE(grid->IsVisible(0, 0, false));
    }
}

// The bound set at restore belongs to the display the palette was restored
// onto: a move onto a display of another height bounds it by that
// display's work area, and a move back by the first one's.
TEST_F(ImportPaletteTest, TheHeightBoundFollowsTheDisplayThePaletteMovesTo)
{
    // Two displays side by side within the screen; the right one shorter.
    SetDisplaySource(
        []
        {
            return std::vector<DisplayArea>{{wxRect(0, 0, 640, 1000), wxRect(0, 0, 640, 1024), true},
                                            {wxRect(640, 20, 640, 480), wxRect(640, 0, 640, 500), false}};
        });
    struct PutBack
    {
        ~PutBack() { SetDisplaySource(nullptr); }
    } putBack;
    palette->SetSize(wxSize(400, 400));
    const auto moveTo = [this](const wxPoint& at)
    {
        palette->Move(at);
        // The toolkit tells the move when the server has made it; the
        // palette's handler is what that calls.
        wxMoveEvent moved(palette->GetPosition(), palette->GetId());
        moved.SetEventObject(palette);
        palette->GetEventHandler()->ProcessEvent(moved);
    };
    struct Step
    {
        const char* what;
        wxPoint at;
        int bound;
    };
    const Step steps[] = {
        {"onto the shorter display", wxPoint(700, 40), 480},
        {"back onto the first", wxPoint(20, 40), 1000},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        moveTo(step.at);
        EXPECT_EQ(palette->maxHeight, step.bound);
    }
}

TEST_F(ImportPaletteTest, LineFeedsInsideValuesShowAsPilcrows)
{
    // Records end at "#", so a line feed is part of a value.
    File().SetRecordDelimiter(wxS("#"), false, false);
    Choose(Write("lines.csv", "a;two\nlines#b;c#"));
    EXPECT_EQ(palette->GetGrid()->GetCellValue(0, 1), wxS("two") + wxString(wxUniChar(0xB6)) + wxS("lines"));
}

TEST_F(ImportPaletteTest, ColumnsKeepTheirHeadersAndTheToggleFollowsTheWidth)
{
    // Long values in a narrow palette: too wide.
    const std::string wide(120, 'w');
    Choose(Write("wide.csv", "a;" + wide + ";" + wide + "\nb;" + wide + ";c\n"));
    palette->SetSize(wxSize(300, 700));
    palette->GetTPanel()->Layout();
    controller->GetSettings()->FitTable = false;
    palette->ForgetShownFile();
    UpdateImportPalette(*controller, true);
    UpdatePass();
    ASSERT_TRUE(palette->IsTooWide());
    wxGrid* grid = palette->GetGrid();
    const std::vector<int>& headers = palette->GetHeaderWidths();
    ASSERT_EQ(static_cast<int>(headers.size()), grid->GetNumberCols());
    int sum = 0;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
    {
        EXPECT_GE(grid->GetColSize(col), headers[static_cast<std::size_t>(col)]) << col;
        sum += grid->GetColSize(col);
    }
    EXPECT_LE(sum, palette->GetTablePanel()->GetSize().x - palette->GetRowLabelWidth());
    EXPECT_TRUE(palette->GetFitToggle()->IsEnabled());
    EXPECT_FALSE(palette->GetFitToggle()->GetValue());

    // Toggle on: the contents keep their widths and the grid scrolls.
    palette->GetFitToggle()->SetValue(true);
    wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, palette->GetFitToggle()->GetId());
    palette->OnToggleFit(toggled);
    EXPECT_TRUE(controller->GetSettings()->FitTable);
    int contentSum = 0;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        contentSum += grid->GetColSize(col);
    EXPECT_GT(contentSum, palette->GetTablePanel()->GetSize().x);

    // Narrow data: not too wide, the toggle is off and released.
    Choose(Write("narrow.csv", "a;b\n1;2\n"));
    UpdatePass();
    EXPECT_FALSE(palette->IsTooWide());
    EXPECT_FALSE(palette->GetFitToggle()->IsEnabled());
    EXPECT_FALSE(palette->GetFitToggle()->GetValue());
}

TEST_F(ImportPaletteTest, ARefreshMeasuresEachValueOnceAndSizesTheGridAsWithoutRemembering)
{
    // Four distinct values, two of them repeated, of clearly different widths.
    Choose(Write("repeats.csv", "a;wwwwwwwwwwww\nbb;i\na;wwwwwwwwwwww\nbb;wwwwwwwwwwww\n"));
    wxGrid* grid = palette->GetGrid();
    ImportCellRenderer* cells = palette->GetCellRenderer();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(grid->GetNumberCols(), 2);
    grid->AutoSize();
    const std::vector<int> measuredEveryTime = ColumnWidthsAndRowHeights(grid);
    EXPECT_EQ(cells->MeasuredCount(), 0u);

    {
        const ImportCellRefresh refresh(cells);
        grid->AutoSize();
        EXPECT_EQ(cells->MeasuredCount(), 4u);
        EXPECT_EQ(ColumnWidthsAndRowHeights(grid), measuredEveryTime);
        // The second fit of a refresh measures nothing new.
        grid->AutoSize();
        EXPECT_EQ(cells->MeasuredCount(), 4u);
        EXPECT_EQ(ColumnWidthsAndRowHeights(grid), measuredEveryTime);
    }
    // Forgotten at the end, so a change of font is measured anew.
    EXPECT_EQ(cells->MeasuredCount(), 0u);
    EXPECT_FALSE(cells->IsRemembering());
    EXPECT_GT(measuredEveryTime[1], measuredEveryTime[0]);
}

TEST_F(ImportPaletteTest, TheSharedLayoutSizesEveryCellAsTheGridMeasuresIt)
{
    // Records end at "#": accents, a line feed shown as a pilcrow, empty
    // fields, wide and narrow letters, right-to-left and CJK text, a
    // combining accent, inner and outer spaces.
    File().SetRecordDelimiter(wxS("#"), false, false);
    Choose(Write("mixed.csv", "N\xC3\xA1zev;Cena;Pozn\xC3\xA1mka#"
                              "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88;1 250,00;two\nlines#"
                              ";WWWWWWWWWWWW;\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E#"
                              "iiii;;\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42#"
                              "x;e\xCC\x81;  spaced  #"));
    wxGrid* grid = palette->GetGrid();
    ImportCellRenderer* cells = palette->GetCellRenderer();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 5);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    ASSERT_EQ(grid->GetCellValue(1, 2), wxS("two") + wxString(wxUniChar(0xB6)) + wxS("lines"));

    wxClientDC dc(grid->GetGridWindow());
    const auto cellSizes = [&](wxGridCellRenderer& renderer) {
        std::vector<wxSize> all;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            for (int col = 0; col < grid->GetNumberCols(); ++col)
            {
                // The cell's font is all a string cell's size depends on.
                const wxGridCellAttrPtr attr(new wxGridCellAttr);
                attr->SetFont(grid->GetCellFont(row, col));
                all.push_back(renderer.GetBestSize(*grid, *attr, dc, row, col));
            }
        return all;
    };
    const auto gridSizes = [grid] { return ColumnWidthsAndRowHeights(grid); };

    // What the grid measures and fits with the toolkit's own string renderer.
    wxGridCellStringRenderer plainRenderer;
    const std::vector<wxSize> measuredByTheGrid = cellSizes(plainRenderer);
    cells->IncRef();
    grid->RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new wxGridCellTextEditor);
    grid->AutoSize();
    const std::vector<int> fittedByTheGrid = gridSizes();
    grid->RegisterDataType(wxGRID_VALUE_STRING, cells, new wxGridCellTextEditor);
    // Twelve capital W make the middle column the widest.
    ASSERT_GT(fittedByTheGrid[1], fittedByTheGrid[0]);
    ASSERT_GT(fittedByTheGrid[1], fittedByTheGrid[2]);

    // As a cell is drawn, outside a refresh.
    EXPECT_EQ(cellSizes(*cells), measuredByTheGrid);
    grid->AutoSize();
    EXPECT_EQ(gridSizes(), fittedByTheGrid);

    const ImportCellRefresh refresh(cells);
    EXPECT_EQ(cellSizes(*cells), measuredByTheGrid);
    // Fifteen cells, the empty value twice: fourteen values. The empty one
    // takes the height of a letter, which the device context measures.
    EXPECT_EQ(cells->MeasuredCount(), 14u);
    EXPECT_EQ(cells->LaidOutCount(), 13u);
    grid->AutoSize();
    EXPECT_EQ(gridSizes(), fittedByTheGrid);
}

// A refresh measures its page's values ahead of the fits, sharing them out
// to worker threads: every cell is given the size the toolkit's own
// renderer measures, and the palette fits its grid to the same column widths
// and row heights as with that renderer.
TEST_F(ImportPaletteTest, ValuesMeasuredAheadByWorkersSizeTheGridAsTheToolkitsRenderer)
{
    // Enough distinct values for the workers to take part: numbers, wide and
    // narrow letters, kerning pairs and ligatures, accents, right-to-left and
    // CJK text, a line feed, empty fields and repeats.
    const char* kinds[] = {"r%df%d",
                           "WWWW%dWW%d",
                           "ii%di%d",
                           "AV To Ty %d.%d",
                           "office affluent %d/%d",
                           "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD %d k\xC5\xAF\xC5\x88 %d",
                           "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D %d %d",
                           "\xE6\x97\xA5\xE6\x9C\xAC %d\xE8\xAA\x9E%d",
                           "two %d\nlines %d",
                           "",
                           "same"};
    std::string bytes;
    char value[128];
    const int records = 60;
    const int fields = 4;
    for (int r = 0; r < records; ++r)
    {
        for (int f = 0; f < fields; ++f)
        {
            std::snprintf(value, sizeof value, kinds[(r + f) % 11], r, f);
            bytes += (f > 0 ? ";" : "");
            bytes += value;
        }
        bytes += '#';
    }
    // The palette's thread leaves the values to the workers, so that what
    // the workers measure is what is checked, however loaded the machine.
    ImportCellRenderer* cells = palette->GetCellRenderer();
    ASSERT_NE(cells, nullptr);
    cells->LeaveMeasuringToWorkers();
    File().SetRecordDelimiter(wxS("#"), false, false);
    Choose(Write("ahead.csv", bytes));
    wxGrid* grid = palette->GetGrid();
    ASSERT_EQ(palette->GetCellRenderer(), cells);
    ASSERT_EQ(grid->GetNumberRows(), records);
    ASSERT_EQ(grid->GetNumberCols(), fields);
    ASSERT_EQ(grid->GetCellValue(8, 0), wxS("two 8") + wxString(wxUniChar(0xB6)) + wxS("lines 0"));
    const std::size_t byWorkers = cells->MeasuredByWorkersCount();
    if (std::thread::hardware_concurrency() > 1)
    {
        EXPECT_GT(byWorkers, 0u) << "the workers measured part of the page";
    }

    wxClientDC dc(grid->GetGridWindow());
    const auto cellSizes = [&](wxGridCellRenderer& renderer) {
        std::vector<wxSize> all;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            for (int col = 0; col < grid->GetNumberCols(); ++col)
            {
                const wxGridCellAttrPtr attr = grid->GetOrCreateCellAttrPtr(row, col);
                all.push_back(renderer.GetBestSize(*grid, *attr, dc, row, col));
            }
        return all;
    };
    const auto gridSizes = [grid] { return ColumnWidthsAndRowHeights(grid); };
    wxGridCellStringRenderer plain;
    const std::vector<wxSize> measuredByTheToolkit = cellSizes(plain);
    {
        const ImportCellRefresh refresh(cells);
        cells->MeasureAhead(*grid, *palette->GetTable());
        EXPECT_GT(cells->MeasuredByWorkersCount(), byWorkers);
        EXPECT_EQ(cellSizes(*cells), measuredByTheToolkit);
    }

    // The palette's own refresh, with the palette's renderer and then with
    // the toolkit's.
    const auto refreshed = [&] {
        wxCommandEvent first(wxEVT_BUTTON, wxImport::FirstPageId);
        palette->OnButton(first);
        return gridSizes();
    };
    const std::vector<int> fitted = refreshed();
    cells->IncRef();
    grid->RegisterDataType(wxGRID_VALUE_STRING, new wxGridCellStringRenderer, new wxGridCellTextEditor);
    EXPECT_EQ(refreshed(), fitted);
    grid->RegisterDataType(wxGRID_VALUE_STRING, cells, new wxGridCellTextEditor);
}

// The palette measures its headers on a scratch table in the label font;
// the records shown next must be measured in the cell font, every column
// (the grid keeps the last cell attributes it looked up, and the scratch
// table's last header cell must not lend the records its bold font).
TEST_F(ImportPaletteTest, RecordsAreMeasuredInTheCellFontNeverInTheHeaderFont)
{
    class FontSpy : public wxGridCellStringRenderer
    {
    public:
        explicit FontSpy(wxGridTableBase* records) : records(records) {}
        wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override
        {
            if (grid.GetTable() == records)
                fonts.push_back(attr.GetFont().GetNativeFontInfoDesc());
            return wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
        }
        int GetBestWidth(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int) override
        {
            return GetBestSize(grid, attr, dc, row, col).x;
        }
        int GetBestHeight(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int) override
        {
            return GetBestSize(grid, attr, dc, row, col).y;
        }
        wxGridTableBase* records;
        std::vector<wxString> fonts;
    };
    Choose(Write("three.csv", "Name;Town;Note\nAnna;Brno;first\nBo;Praha;second\n"));
    wxGrid* grid = palette->GetGrid();
    ASSERT_EQ(grid->GetNumberCols(), 3);
    ASSERT_NE(grid->GetLabelFont().GetNativeFontInfoDesc(), grid->GetDefaultCellFont().GetNativeFontInfoDesc());
    ImportCellRenderer* cells = palette->GetCellRenderer();
    cells->IncRef();
    auto* spy = new FontSpy(palette->GetTable());
    spy->IncRef();
    grid->RegisterDataType(wxGRID_VALUE_STRING, spy, new wxGridCellTextEditor);
    wxCommandEvent first(wxEVT_BUTTON, wxImport::FirstPageId);
    palette->OnButton(first);
    EXPECT_FALSE(spy->fonts.empty());
    const wxString cellFont = grid->GetDefaultCellFont().GetNativeFontInfoDesc();
    for (const wxString& font : spy->fonts)
        EXPECT_EQ(font, cellFont);
    grid->RegisterDataType(wxGRID_VALUE_STRING, cells, new wxGridCellTextEditor);
    spy->DecRef();
}

// A cell drawn by the palette's renderer shows the pixels the toolkit's
// string renderer draws, for every alignment, selected or not, whether the
// value fits, is clipped or overflows.
TEST_F(ImportPaletteTest, CellsAreDrawnAsTheStringRendererDrawsThem)
{
    File().SetRecordDelimiter(wxS("#"), false, false);
    Choose(Write("cells.csv", "r1f1;\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88;"
                              "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42#"
                              "WWWWWWWWWWWWWWWWWWWWWWWW;two\nlines;  spaced  #"
                              "WWWWWWWWWWWWWWWWWWWWWWWW;;WWWWWWWWWWWWWWWWWWWWWWWW#"));
    wxGrid* grid = palette->GetGrid();
    ImportCellRenderer* cells = palette->GetCellRenderer();
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    wxGridCellStringRenderer plain;
    const wxRect cellRect(3, 4, 130, 30);
    // Values of a page are drawn once: the layouts kept for other texts
    // stay as they are.
    const std::size_t kept = KeptTextLayouts::OfThisThread().GetCount();
    const auto drawn = [&](wxGridCellRenderer& renderer, int row, int col, int h, int v, bool selected,
                           const wxGridFitMode& fit) {
        wxBitmap bitmap(140, 40, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            // The grid's defaults, as a cell without attributes of its own
            // has them.
            const wxGridCellAttrPtr attr(new wxGridCellAttr(grid->GetDefaultCellTextColour(),
                                                            grid->GetDefaultCellBackgroundColour(),
                                                            grid->GetDefaultCellFont(), h, v));
            attr->SetFitMode(fit);
            renderer.Draw(*grid, *attr, dc, cellRect, row, col, selected);
        }
        return bitmap.ConvertToImage();
    };
    const int horizontal[] = {wxALIGN_LEFT, wxALIGN_CENTRE, wxALIGN_RIGHT};
    const int vertical[] = {wxALIGN_TOP, wxALIGN_CENTRE, wxALIGN_BOTTOM};
    struct Cell
    {
        int row;
        int col;
        bool fits;
        // The value is wider and the next cell holds a value: it cannot
        // run on.
        bool stopped;
    };
    // Accents, right-to-left text, outer spaces and a pilcrow fit their
    // cell. A row of capitals is wider: clipped at a cell that holds a
    // value; running on over an empty cell, or from the last column, it is
    // the string renderer's, and so is every value the cell would shorten.
    const Cell cases[] = {{0, 0, true, false},  {0, 1, true, false},  {0, 2, true, false},
                          {1, 1, true, false},  {1, 2, true, false},  {1, 0, false, true},
                          {2, 0, false, false}, {2, 2, false, false}};
    const wxGridFitMode modes[] = {grid->GetDefaultCellFitMode(), wxGridFitMode::Clip(), wxGridFitMode::Ellipsize()};
    ASSERT_TRUE(modes[0].IsOverflow());
    for (const Cell& c : cases)
        for (const wxGridFitMode& fit : modes)
            for (int h : horizontal)
                for (int v : vertical)
                    for (bool selected : {false, true})
                    {
                        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.col << " align " << h << "/"
                                                        << v << " fit " << (fit.IsClip() ? "clip" : fit.IsOverflow() ? "overflow" : "ellipsize")
                                                        << (selected ? " selected" : ""));
                        const wxImage expected = drawn(plain, c.row, c.col, h, v, selected, fit);
                        const std::size_t before = cells->DrawnCount();
                        const wxImage actual = drawn(*cells, c.row, c.col, h, v, selected, fit);
                        const bool fromLayouts =
                            fit.IsClip() || (fit.IsOverflow() && (c.fits || c.stopped));
                        EXPECT_EQ(cells->DrawnCount() - before, fromLayouts ? 1u : 0u);
                        ASSERT_EQ(expected.GetSize(), actual.GetSize());
                        const std::size_t bytes =
                            3u * static_cast<std::size_t>(expected.GetWidth() * expected.GetHeight());
                        EXPECT_TRUE(std::equal(expected.GetData(), expected.GetData() + bytes, actual.GetData()));
                    }
    EXPECT_EQ(KeptTextLayouts::OfThisThread().GetCount(), kept);
    // The text is there to compare: dark pixels inside the cell.
    const wxImage text = drawn(*cells, 0, 0, wxALIGN_LEFT, wxALIGN_TOP, false, modes[0]);
    int dark = 0;
    for (int y = cellRect.y; y < cellRect.GetBottom(); ++y)
        for (int x = cellRect.x; x < cellRect.GetRight(); ++x)
            dark += text.GetRed(x, y) < 128 ? 1 : 0;
    EXPECT_GT(dark, 10);
}

TEST_F(ImportPaletteTest, EqualSettingsOnAnotherImpositionRebuildNothing)
{
    const wxString path = Write("same.csv", "a;b\n1;2\n");
    Choose(path);
    // Another imposition's settings, equal to these.
    ImportFile other(File());
    palette->GetInfoText()->SetText(wxS("marker"));
    palette->UpdateFromImportFile(other);
    EXPECT_EQ(palette->GetInfoText()->GetText(), wxS("marker"));
    // Read-again on the unchanged file refreshes fully without an undo step.
    const int undo = controller->GetUndoCount();
    Press(wxImport::ReadAgainId);
    EXPECT_EQ(controller->GetUndoCount(), undo);
    EXPECT_NE(palette->GetInfoText()->GetText(), wxS("marker"));
}

TEST_F(ImportPaletteTest, OpenersKeepOnePaletteAndTheDetailsButtonToggles)
{
    EXPECT_EQ(BuildImportPalette(window.frame, controller.get(), 7), palette);
    Choose(Write("open.csv", "a;b\n"));
    Press(wxImport::OpenWithId);
    EXPECT_EQ(openedWith, File().GetFileName());

    ToggleImportPalette(window.frame, controller.get());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(LookupWindow(wxImport::PaletteId), nullptr);
    ToggleImportPalette(window.frame, controller.get());
    palette = dynamic_cast<wxImport*>(LookupWindow(wxImport::PaletteId));
    ASSERT_NE(palette, nullptr);
    // The new palette shows the current settings at once.
    EXPECT_EQ(palette->GetFileLabel()->GetLabel(), File().GetFileName());
}

TEST_F(ImportPaletteTest, EveryTextThePaletteLooksUpIsInTheLanguageFile)
{
    const char* const keys[] = {
        "CUSTOM/BEGINOFFILE",
        "CUSTOM/ENDOFFILE",
        "CUSTOM/IMPORTDEFAULTDIR",
        "CUSTOM/IMPORTDEFAULTDIRCAPTION",
        "CUSTOM/IMPORTDEFAULTDIRTIP",
        "CUSTOM/IMPORTDELIMITERCOMMA",
        "CUSTOM/IMPORTDELIMITERCUSTOM",
        "CUSTOM/IMPORTDELIMITERENTER",
        "CUSTOM/IMPORTDELIMITERMOREENTER",
        "CUSTOM/IMPORTDELIMITERSEMICOLON",
        "CUSTOM/IMPORTDELIMITERTAB",
        "CUSTOM/IMPORTDELIMITERTWOENTER",
        "CUSTOM/IMPORTENCODINGAUTO",
        "CUSTOM/IMPORTFIELDDELIMITER",
        "CUSTOM/IMPORTFILEENCODING",
        "CUSTOM/IMPORTFILEENCODINGTIP",
        "CUSTOM/IMPORTFILEERROR",
        "CUSTOM/IMPORTFILENOTDEFINED",
        "CUSTOM/IMPORTFILENOTFOUND",
        "CUSTOM/IMPORTFILESPEC",
        "CUSTOM/IMPORTFILESPECALL",
        "CUSTOM/IMPORTIGNOREEMPTYROW",
        "CUSTOM/IMPORTIGNOREFIRSTROW",
        "CUSTOM/IMPORTNAMESINFIRSTROW",
        "CUSTOM/IMPORTNAMESINFIRSTROWTIP",
        "CUSTOM/IMPORTNORECORDS",
        "CUSTOM/IMPORTOPEN",
        "CUSTOM/IMPORTOPENTIP",
        "CUSTOM/IMPORTPREVIEWFILE",
        "CUSTOM/IMPORTREADAGAIN",
        "CUSTOM/IMPORTREADAGAINTIP",
        "CUSTOM/IMPORTRECCOUNT",
        "CUSTOM/IMPORTRECDELIMITER",
        "CUSTOM/IMPORTREMOVEFILE",
        "CUSTOM/IMPORTSELECTFILE",
        "CUSTOM/IMPORTSELECTFILECAPTION",
        "CUSTOM/IMPORTSELECTFILETIP",
        "CUSTOM/IMPORTTITLE",
        "CUSTOM/NEXTRECORDS",
        "CUSTOM/PREVIOUSRECORDS",
        "UNDO/IMPORTSETTING",
    };
    for (const char* key : keys)
    {
        const wxString text = GetTextForKey(wxString::FromAscii(key));
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_NE(text, wxString::FromAscii(key)) << key;
    }
}

} // namespace

// A move to another page fits the grid to its records, which sizes the
// grid window to its whole content for a moment; the palette lays it out
// again before anything is painted, so the grid keeps its place above the
// record buttons rather than covering them until the next update pass.
TEST_F(ImportPaletteTest, AfterEveryPageMoveTheGridKeepsItsPlaceAboveTheRecordButtons)
{
    palette->Show();
    Choose(Write("long.csv", Lines(1200, 3)));
    UpdatePass();
    wxGrid* grid = palette->GetGrid();
    wxWindow* buttons = palette->FindWindow(wxImport::NextPageId)->GetParent();
    // A look at the palette as painted right after a move, before any
    // update pass, for whoever asks for it.
    if (const char* folder = std::getenv("VLX_PICTURE_SHOTS"))
    {
        wxInitAllImageHandlers();
        for (int i = 0; i < 50; ++i)
            wxTheApp->Yield(true);
        Press(wxImport::NextPageId);
        palette->Update();
        grid->Update();
        CaptureScreen(palette->GetScreenRect())
            .SaveFile(wxString::FromUTF8(folder) + wxS("/import-next-page.png"), wxBITMAP_TYPE_PNG);
        Press(wxImport::FirstPageId);
        UpdatePass();
    }
    ASSERT_TRUE(buttons->IsShown());
    const wxRect laidOut = grid->GetRect();
    ASSERT_LT(laidOut.GetBottom(), buttons->GetPosition().y);
    for (int id : {wxImport::NextPageId, wxImport::LastPageId, wxImport::PreviousPageId, wxImport::FirstPageId})
    {
        SCOPED_TRACE(id);
        Press(id);
        EXPECT_EQ(grid->GetRect(), laidOut);
        EXPECT_FALSE(grid->GetRect().Intersects(buttons->GetRect()));
        UpdatePass();
        EXPECT_EQ(grid->GetRect(), laidOut);
    }
    // The fit toggle refits the grid too.
    wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, palette->GetFitToggle()->GetId());
    palette->OnToggleFit(toggled);
    EXPECT_EQ(grid->GetRect(), laidOut);
}

// The grid keeps its minimal sizes to itself; the fitting sets them, so a
// comparison of fits reads them too.
struct GridMinimalSizes : wxGrid
{
    static int Col(const wxGrid& grid, int col) { return (grid.*(&GridMinimalSizes::GetColMinimalWidth))(col); }
    static int Row(const wxGrid& grid, int row) { return (grid.*(&GridMinimalSizes::GetRowMinimalHeight))(row); }
};

// The palette fits a page twice in a refresh and gives the second fit the
// sizes the first took, so they must be what the grid's own fitting gives
// after the first fit's changes: checked on pages of varied widths, empty
// values, line feeds and a taller label font than cell font, with the grid
// disturbed as the first fit leaves it and as scroll bars leave it.
TEST_F(ImportPaletteTest, SizesGivenBackAreTheGridsOwnFittingOnEveryPage)
{
    std::string text = "id;short;long;empty\n";
    for (int r = 1; r <= 1300; ++r)
    {
        const std::string wide(static_cast<std::size_t>((r * 7) % 37), (r % 3) ? 'w' : 'i');
        const std::string narrow(static_cast<std::size_t>(r % 4), 'l');
        text += std::to_string(r * 97) + ";" + narrow + ";" + wide + ";" +
                ((r % 11) == 0 ? "\"two\nlines\"" : "") + "\n";
    }
    Choose(Write("varied.csv", text));
    Tick(wxImport::NamesFirstId, true);
    wxGrid* grid = palette->GetGrid();
    ASSERT_EQ(grid->GetNumberCols(), 4);

    struct Sizes
    {
        std::vector<int> values;
        wxSize window;
        bool operator==(const Sizes& other) const { return values == other.values && window == other.window; }
    };
    const auto take = [grid] {
        Sizes s;
        for (int col = 0; col < grid->GetNumberCols(); ++col)
        {
            s.values.push_back(grid->GetColSize(col));
            s.values.push_back(GridMinimalSizes::Col(*grid, col));
        }
        for (int row = 0; row < grid->GetNumberRows(); ++row)
        {
            s.values.push_back(grid->GetRowSize(row));
            s.values.push_back(GridMinimalSizes::Row(*grid, row));
        }
        s.window = grid->GetSize();
        return s;
    };
    const int defaultRow = grid->GetDefaultRowSize();
    const auto disturb = [grid, defaultRow](int page) {
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            grid->SetRowSize(row, defaultRow);
        for (int col = 0; col < grid->GetNumberCols(); ++col)
        {
            grid->SetColMinimalWidth(col, 40 + 3 * col + page);
            grid->SetColSize(col, 45 + 11 * col);
        }
        grid->SetSize(wxSize(220 + page, 160));
    };

    const int moves[] = {0, wxImport::NextPageId, wxImport::NextPageId, wxImport::LastPageId,
                         wxImport::PreviousPageId};
    int page = 0;
    for (int move : moves)
    {
        if (move)
            Press(move);
        SCOPED_TRACE(palette->GetPageStart());
        GridAutoSizes fit;
        {
            const ImportCellRefresh refresh(palette->GetCellRenderer());
            fit.Fit(*grid);
        }
        const Sizes fitted = take();
        ASSERT_TRUE(fit.Fits(*grid));
        disturb(page);
        fit.Restore(*grid);
        const Sizes restored = take();
        disturb(page);
        grid->AutoSize();
        const Sizes ownFitting = take();
        EXPECT_TRUE(restored == ownFitting);
        EXPECT_TRUE(fitted == ownFitting);
        // The varied widths do show: the long column is not the short one's.
        EXPECT_NE(grid->GetColSize(1), grid->GetColSize(2));
        ++page;
    }
}
