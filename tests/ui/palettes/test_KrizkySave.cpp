// The saved mark settings: the file and its header, units converted on
// reading, saving over a name and the refusal of a second name for the same
// settings, deleting, applying as one undo step, the matching item and its
// edited mark, the two rows kept in step and a file that cannot be written.
// Messages are answered by a scripted modal runner.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "RememberedAnswers.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UserDataFolder.h"
#include "VDataFile.h"
#include "wxComboSave.h"
#include "wxInfo.h"
#include "wxKrizkySave.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace
{

// Binary mode keeps the bytes as stored, so two reads can be compared exactly. A file that cannot
// be opened gives an empty string, so a caller must first check that the result is not empty, or
// two failed reads would compare as equal.
std::string ReadSavedBytes(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two rows share one controller and one marks file in a temporary folder. Tests call the rows'
// handlers directly through SaveAs and Pick, and any message box shown on the way is answered with
// OK and its text kept in messages, so an empty list means that nothing was asked or reported.
class KrizkySaveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        ClearRememberedAnswers();
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog) {
            // The cast is to a reference, so a dialog of another class throws std::bad_cast and
            // fails the test instead of being answered unnoticed.
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            messages.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        {
            // The folder and the file name are stored before the controller and the rows are made,
            // and the block ends the store's life first. FilePath() has to name the same file.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
            store.WriteString(wxS("/Path/Marks"), wxS("Marks.vlx"));
        }
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        controller->PushUndo(wxString(), true);
        // The rows are raw pointers because their parent window owns them, as usual in wxWidgets.
        marksRow = new wxKrizkySave(window.frame, wxKrizkySave::MarksPaletteRowId, controller.get());
        detailsRow = new wxKrizkySave(window.frame, wxKrizkySave::DetailsPaletteRowId, controller.get());
    }
    void TearDown() override
    {
        // The runner's lambda captures this fixture, so it is replaced first. The rows were given
        // the bare controller pointer and must go before the controller does. Pending events run
        // last, while the stub window still exists.
        SetModalRunner(ModalRunner());
        marksRow->Destroy();
        detailsRow->Destroy();
        controller.reset();
        wxTheApp->ProcessPendingEvents();
    }

    // Fetched from the controller on each call, so a test that applies a set should ask again
    // afterwards and not rely on an older reference.
    Krizky& Marks() { return controller->GetCurrentMontaz()->GetKrizky(); }
    wxString FilePath() const { return data.Path() + wxS("/Marks.vlx"); }

    // The user types a name and presses Save in a row.
    void SaveAs(wxKrizkySave* row, const wxString& name)
    {
        // ChangeValue sends no text event, unlike SetValue, so OnSave is the only handler set off
        // here.
        row->GetCombo()->GetCombo()->ChangeValue(name);
        wxCommandEvent press(wxEVT_BUTTON, PresetSaveId);
        row->OnSave(press);
    }
    // The user picks an item in a row.
    void Pick(wxKrizkySave* row, int item)
    {
        // The selection is set before the event is delivered, as with a real pick, where the
        // control already shows the item when the handler runs.
        row->GetCombo()->SetSelection(item);
        wxCommandEvent picked(wxEVT_COMBOBOX, wxKrizkySave::ComboId);
        picked.SetInt(item);
        row->OnApply(picked);
    }
    std::vector<wxString> Names(const wxKrizkySave* row) const
    {
        std::vector<wxString> names;
        const unsigned count = row->GetCombo()->GetCombo()->GetCount();
        for (unsigned i = 0; i < count; ++i)
            names.push_back(row->GetCombo()->GetString(static_cast<int>(i)));
        return names;
    }
    // Trim marks on with the given distance; every other kind off.
    void SetTrim(double distance)
    {
        Krizky& marks = Marks();
        marks.markson = true;
        marks.trimon = true;
        marks.trimcommon = false;
        // The distance is what makes one saved set differ from another: two calls with the same
        // value give settings that count as already known when saved.
        marks.trimdist = distance;
    }

    // Members are destroyed in reverse order, so the controller goes before the window it points
    // to, and the folders go last.
    TempFolder program;
    TempFolder data;
    StubMainWindow window{wxS("marks"), wxPoint(40, 40), wxSize(500, 300)};
    std::unique_ptr<CProstredi> controller;
    wxKrizkySave* marksRow = nullptr;
    wxKrizkySave* detailsRow = nullptr;
    std::vector<wxString> messages;
};

TEST_F(KrizkySaveTest, FileHoldsHeaderAndSetsAndReadsBackInAnotherUnit)
{
    SetTrim(4.0);
    SaveAs(marksRow, wxS("Four"));
    SetTrim(7.5);
    SaveAs(marksRow, wxS("Seven"));
    ASSERT_TRUE(messages.empty());

    {
        // Opened for reading. The enclosing block closes the file again before LoadSets reads it.
        VDataFile file(FilePath(), false);
        ASSERT_TRUE(file.IsUsable());
        ASSERT_TRUE(file.FindTagAnywhere(JobFile::HeaderBlock, true));
        unsigned version = 0, unit = 0, lineUnit = 0;
        EXPECT_TRUE(file.FindUInt(version, JobFile::TagKind));
        EXPECT_TRUE(file.FindUInt(unit, JobFile::TagLengthUnit));
        EXPECT_TRUE(file.FindUInt(lineUnit, JobFile::TagLineUnit));
        EXPECT_EQ(version, 4u);
        EXPECT_EQ(unit, static_cast<unsigned>(UnitMillimetre));
        EXPECT_EQ(lineUnit, static_cast<unsigned>(UnitPoint));
    }

    // The document now counts in inches: 4 mm and 7.5 mm read as inches.
    controller->SetUnit(UnitInch);
    ASSERT_EQ(controller->GetDocument().GetLengthUnit(), UnitInch);
    // The header says millimetres and the document now says inches, so the conversion happens in
    // this load: 4 / 25.4 is about 0.1575 and 7.5 / 25.4 about 0.2953.
    marksRow->LoadSets();
    EXPECT_EQ(Names(marksRow), (std::vector<wxString>{wxS("Four"), wxS("Seven")}));
    ASSERT_EQ(marksRow->GetSets().GetCount(), 2u);
    EXPECT_NEAR(marksRow->GetSets()[0].trimdist, 4.0 / 25.4, 1e-9);
    EXPECT_NEAR(marksRow->GetSets()[1].trimdist, 7.5 / 25.4, 1e-9);
    // A loaded set carries the document's unit, not the one in the file's header.
    EXPECT_EQ(marksRow->GetSets()[0].units, UnitInch);
}

TEST_F(KrizkySaveTest, SavingUnderAKnownNameOverwritesAndANewNameForKnownSettingsIsRefused)
{
    SetTrim(4.0);
    SaveAs(marksRow, wxS("Alpha"));
    SetTrim(5.0);
    // A known name replaces the set without a question: one item remains and its distance goes
    // from 4 to 5.
    SaveAs(marksRow, wxS("Alpha"));
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(Names(marksRow), std::vector<wxString>{wxS("Alpha")});
    ASSERT_EQ(marksRow->GetSets().GetCount(), 1u);
    EXPECT_DOUBLE_EQ(marksRow->GetSets()[0].trimdist, 5.0);

    const std::string before = ReadSavedBytes(FilePath());
    ASSERT_FALSE(before.empty());
    // The marks still have distance 5, the same as Alpha, so the new name is refused. The message
    // names Alpha, and both the list and the file's bytes stay as they were.
    SaveAs(marksRow, wxS("Beta"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(wxS("Alpha")), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(Names(marksRow), std::vector<wxString>{wxS("Alpha")});
    EXPECT_EQ(ReadSavedBytes(FilePath()), before);
}

TEST_F(KrizkySaveTest, BothRowsFollowSavesAndDeletes)
{
    SetTrim(4.0);
    SaveAs(marksRow, wxS("A"));
    SetTrim(5.0);
    SaveAs(detailsRow, wxS("B"));
    SetTrim(6.0);
    SaveAs(marksRow, wxS("C"));
    const std::vector<wxString> all{wxS("A"), wxS("B"), wxS("C")};
    EXPECT_EQ(Names(marksRow), all);
    EXPECT_EQ(Names(detailsRow), all);

    // Index 1 is B. After the deletion index 1 must be C with distance 6, which shows that the
    // sets and the shown names were shortened together.
    detailsRow->GetCombo()->SetSelection(1);
    wxCommandEvent press(wxEVT_BUTTON, PresetDeleteId);
    detailsRow->OnDelete(press);
    const std::vector<wxString> rest{wxS("A"), wxS("C")};
    EXPECT_EQ(Names(detailsRow), rest);
    EXPECT_EQ(Names(marksRow), rest);
    ASSERT_EQ(marksRow->GetSets().GetCount(), 2u);
    EXPECT_DOUBLE_EQ(marksRow->GetSets()[1].trimdist, 6.0);

    // Nothing selected: nothing deleted.
    detailsRow->GetCombo()->ClearValue();
    // The typed text and the selected index are separate states of a combo box, so both are
    // cleared.
    detailsRow->GetCombo()->GetCombo()->SetSelection(wxNOT_FOUND);
    detailsRow->OnDelete(press);
    EXPECT_EQ(Names(marksRow), rest);

    // A copy takes the list and the shown name with its edited mark.
    marksRow->GetCombo()->SetSelection(1);
    marksRow->GetCombo()->MarkModified(true);
    auto* copy = new wxKrizkySave(window.frame, 7400, controller.get());
    copy->CopyFrom(*marksRow);
    EXPECT_EQ(Names(copy), rest);
    EXPECT_EQ(copy->GetCombo()->GetValue(), wxS("C*"));
    EXPECT_TRUE(copy->GetCombo()->IsModified());
    // TearDown knows only the two fixture rows, so this third one is destroyed here, before the
    // controller it points to.
    copy->Destroy();
}

TEST_F(KrizkySaveTest, ApplyingIsOneUndoStepAndUnlinksTheCustomMarks)
{
    // A set whose custom mark follows a mark of another imposition, as a
    // file from elsewhere may hold it.
    {
        Krizky stored;
        stored.markson = true;
        stored.regon = true;
        stored.regdist = 9.0;
        stored.custmarkson = true;
        CustomMark* mark = stored.AddNewCustomMark(0, CustomMark::KindRectangle);
        ASSERT_NE(mark, nullptr);
        mark->linkImposition = 3;
        mark->linkMark = 7;
        // The file is written by hand, with the same header values that the first test reads back,
        // so that the link reaches the disk without passing through a row's save.
        VDataFile file(FilePath(), true);
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(4, JobFile::TagKind);
        file.PutUInt(UnitMillimetre, JobFile::TagLengthUnit);
        file.PutUInt(UnitPoint, JobFile::TagLineUnit);
        file.EndBlock();
        stored.Save(file, wxS("Linked"), 1, false);
        // The file must be closed before LoadSets opens it, and a failed write would show here.
        ASSERT_TRUE(file.Close());
    }
    marksRow->LoadSets();
    ASSERT_EQ(Names(marksRow), std::vector<wxString>{wxS("Linked")});

    // Only the difference counts, since SetUp has already pushed an entry.
    const int steps = controller->GetUndoCount();
    Pick(marksRow, 0);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
    wxString undo;
    ASSERT_TRUE(controller->GetUndoActionText(undo));
    EXPECT_EQ(undo, GetTextForKey(wxS("UNDO/MARKS")));

    Krizky& marks = Marks();
    EXPECT_TRUE(marks.regon);
    EXPECT_DOUBLE_EQ(marks.regdist, 9.0);
    EXPECT_EQ(marks.GetMarkSetName(), wxS("Linked"));
    ASSERT_EQ(marks.GetCustomMarkCount(), 1);
    // The links 3 and 7 become -1, which stands for no link, because they refer to marks of
    // another imposition.
    EXPECT_EQ(marks.GetCustomMark(0)->linkImposition, -1);
    EXPECT_EQ(marks.GetCustomMark(0)->linkMark, -1);
    // The stored set keeps its link: only the applied copy lost it.
    EXPECT_EQ(marksRow->GetSets()[0].custommarks.GetMark(0)->linkImposition, 3);
}

TEST_F(KrizkySaveTest, TheMatchingItemIsShownAndAnEditedOneMarked)
{
    SetTrim(4.0);
    SaveAs(marksRow, wxS("Alpha"));
    SetTrim(5.0);
    SaveAs(marksRow, wxS("Beta"));

    // The order of the cases matters, since the rows carry over what they last showed: distance 6
    // matches no set and gives "Beta*" only because Beta was shown just before. Going back to 4
    // finds Alpha again, without the asterisk.
    const struct
    {
        double distance;
        bool marksOn;
        const char* shown;
    } cases[] = {
        {4.0, true, "Alpha"},
        {5.0, true, "Beta"},
        // The last shown name gets the mark of an edited set.
        {6.0, true, "Beta*"},
        {4.0, true, "Alpha"},
        // No kind on: the text is emptied, whatever matched before.
        {4.0, false, ""},
    };
    for (const auto& c : cases)
    {
        SetTrim(c.distance);
        // SetTrim switches both flags on, so the case's own value has to be set after it.
        Marks().trimon = c.marksOn;
        Marks().markson = c.marksOn;
        // One call with the controller alone brings both rows up to date.
        UpdateMarkSetRows(*controller);
        EXPECT_EQ(marksRow->GetCombo()->GetValue(), wxString::FromUTF8(c.shown)) << c.distance;
        EXPECT_EQ(detailsRow->GetCombo()->GetValue(), wxString::FromUTF8(c.shown)) << c.distance;
    }
}

TEST_F(KrizkySaveTest, AFileThatCannotBeWrittenIsReportedAndTheListKept)
{
    SetTrim(4.0);
    SaveAs(marksRow, wxS("Alpha"));
    ASSERT_TRUE(messages.empty());
    // A folder in the file's place: nothing can be written there.
    ASSERT_TRUE(wxRemoveFile(FilePath()));
    // The file has to be removed first, as a folder cannot be made under a name already in use.
    ASSERT_TRUE(wxFileName::Mkdir(FilePath()));

    SetTrim(5.0);
    SaveAs(marksRow, wxS("Beta"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(FilePath()), wxNOT_FOUND) << messages[0];
    // Beta stays in the list although it never reached the disk, so the user's set is not lost
    // from the row. The single message gives the path that failed.
    EXPECT_EQ(Names(marksRow), (std::vector<wxString>{wxS("Alpha"), wxS("Beta")}));
    // The failed save must not remove or replace what stands in the file's place.
    EXPECT_TRUE(wxDirExists(FilePath()));
}

} // namespace
