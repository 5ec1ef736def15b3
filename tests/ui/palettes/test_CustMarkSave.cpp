// The saved custom-mark sets: the sets file written and read back (header,
// lengths between inches and millimetres), a new name for marks equal to a
// stored set refused with the file left byte-equal, saving under an existing
// name replacing, nothing without a selection, deleting the only set, and
// applying a set as one undo step with its marks named after it and
// unlinked, stopped by a missing PDF file the operator does not locate; the
// matching set shown for the selection and the "*" once it was changed.
// Messages and the file question are answered by a scripted modal runner.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CPdfPage.h"
#include "CProstredi.h"
#include "CustomMark.h"
#include "ControlWrappers.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "RememberedAnswers.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "VDataFile.h"
#include "wxComboSave.h"
#include "wxCustMarkSave.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>

namespace
{

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CustMarkSaveTest : public ::testing::Test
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
            ++dialogs;
            return PressDialogButton(dialog, wxID_CANCEL) == wxID_CANCEL ? wxID_CANCEL
                                                                          : PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
            store.WriteString(wxS("/Path/CustMarks"), wxS("CustMarks.vlx"));
        }
        window.toolState = 4;
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        controller->PushUndo(wxString(), true);
        row = new wxCustMarkSave(window.frame, controller.get());
        Marks().markson = true;
        Marks().custmarkson = true;
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        row->Destroy();
        controller.reset();
        wxTheApp->ProcessPendingEvents();
    }

    Krizky& Marks() { return controller->GetCurrentMontaz()->GetKrizky(); }
    CustomMarks& List() { return Marks().GetCustomMarks(); }
    wxString FilePath() const { return data.Path() + wxS("/CustMarks.vlx"); }

    // Two marks, both selected.
    void AddTwo(double width)
    {
        CustomMark& a = List().AddNewMark(CustomMark::KindRectangle);
        a.width = width;
        CustomMark& b = List().AddNewMark(CustomMark::KindEllipse);
        b.width = width * 2;
        SelectAll();
    }
    void SelectAll()
    {
        for (int i = 0; i < List().GetCount(); ++i)
            List().GetMark(i)->selected = true;
        List().UpdateSelectionSummary();
    }
    // Only the marks from index first on are selected.
    void SelectOnlyAdded(int first)
    {
        for (int i = 0; i < List().GetCount(); ++i)
            List().GetMark(i)->selected = i >= first;
        List().UpdateSelectionSummary();
    }
    void SaveAs(const wxString& name)
    {
        row->GetCombo()->GetCombo()->ChangeValue(name);
        wxCommandEvent press(wxEVT_BUTTON, PresetSaveId);
        row->OnSave(press);
    }
    void Pick(int item)
    {
        row->GetCombo()->SetSelection(item);
        wxCommandEvent picked(wxEVT_COMBOBOX, row->GetCombo()->GetCombo()->GetId());
        picked.SetInt(item);
        row->OnApply(picked);
    }

    StubMainWindow window{wxS("sets"), wxPoint(40, 40), wxSize(500, 300)};
    TempFolder program;
    TempFolder data;
    std::unique_ptr<CProstredi> controller;
    wxCustMarkSave* row = nullptr;
    int dialogs = 0;
};

TEST_F(CustMarkSaveTest, SavedSetsAreReadBackByANewRow)
{
    AddTwo(7.0);
    SaveAs(wxS("Pair"));
    ASSERT_TRUE(wxFileName::FileExists(FilePath()));
    auto* other = new wxCustMarkSave(window.frame, controller.get());
    ASSERT_EQ(other->GetSets().GetCount(), 1u);
    const CustomMarksGroup& set = other->GetSets()[0];
    EXPECT_EQ(set.name, wxS("Pair"));
    ASSERT_EQ(set.marks.GetCount(), 2u);
    EXPECT_EQ(set.marks[0].name, wxS("Pair"));
    EXPECT_EQ(set.marks[1].kind, CustomMark::KindEllipse);
    EXPECT_DOUBLE_EQ(set.marks[1].width, 14.0);
    EXPECT_EQ(other->GetCombo()->GetString(0), wxS("Pair"));
    other->Destroy();

    VDataFile file(FilePath(), false);
    ASSERT_TRUE(file.FindTagAnywhere(JobFile::HeaderBlock, true));
    unsigned unit = 0;
    file.FindUInt(unit, JobFile::TagLengthUnit);
    EXPECT_EQ(unit, static_cast<unsigned>(controller->GetDocument().GetLengthUnit()));
}

// Marks stored in inches come back in millimetres with the same sizes.
TEST_F(CustMarkSaveTest, LengthsComeBackInTheDocumentsUnit)
{
    controller->SetUnit(UnitInch);
    ASSERT_EQ(controller->GetDocument().GetLengthUnit(), UnitInch);
    CustomMark& mark = List().AddNewMark(CustomMark::KindRectangle);
    mark.width = 1.0;
    ASSERT_EQ(mark.lengthUnit, UnitInch);
    SelectAll();
    SaveAs(wxS("Inch"));
    controller->SetUnit(UnitMillimetre);
    auto* other = new wxCustMarkSave(window.frame, controller.get());
    ASSERT_EQ(other->GetSets().GetCount(), 1u);
    EXPECT_NEAR(other->GetSets()[0].marks[0].width, 25.4, 1e-9);
    other->Destroy();
}

TEST_F(CustMarkSaveTest, SavingRulesAndRefusals)
{
    // Nothing selected: nothing written.
    List().AddNewMark(CustomMark::KindRectangle).selected = false;
    List().UpdateSelectionSummary();
    SaveAs(wxS("None"));
    EXPECT_FALSE(wxFileName::FileExists(FilePath()));

    AddTwo(5.0);
    SaveAs(wxS("First"));
    const std::string stored = ReadBytes(FilePath());
    // The same marks under a new name are refused, the file stays.
    SaveAs(wxS("Second"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ReadBytes(FilePath()), stored);
    EXPECT_EQ(row->GetSets().GetCount(), 1u);

    // Under the existing name the set is replaced.
    List().GetMark(1)->width = 3.0;
    SaveAs(wxS("First"));
    ASSERT_EQ(row->GetSets().GetCount(), 1u);
    EXPECT_DOUBLE_EQ(row->GetSets()[0].marks[1].width, 3.0);

    // Custom marks switched off: nothing.
    Marks().custmarkson = false;
    SaveAs(wxS("Third"));
    EXPECT_EQ(row->GetCombo()->GetCombo()->GetCount(), 1u);
}

TEST_F(CustMarkSaveTest, DeletingTheOnlySetLeavesTheHeader)
{
    AddTwo(5.0);
    SaveAs(wxS("Only"));
    row->GetCombo()->SetSelection(0);
    wxCommandEvent press(wxEVT_BUTTON, PresetDeleteId);
    row->OnDelete(press);
    EXPECT_EQ(row->GetSets().GetCount(), 0u);
    VDataFile file(FilePath(), false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_TRUE(file.FindTagAnywhere(JobFile::HeaderBlock, true));
    file.LeaveBlock();
    EXPECT_FALSE(file.FindTagAnywhere(static_cast<int>(0x80000012u), true));
}

// Applying adds the set's marks as one step, named after the set and
// unlinked; the selection then matches the set until a mark changes.
TEST_F(CustMarkSaveTest, ApplyingIsOneStepAndTheMatchFollows)
{
    AddTwo(5.0);
    List().GetMark(0)->linkImposition = 3;
    List().GetMark(0)->linkMark = 9;
    SaveAs(wxS("Pair"));
    EXPECT_EQ(List().GetMark(0)->linkImposition, 3) << "the imposition's own mark keeps its link";
    const int count = List().GetCount();
    const int steps = controller->GetUndoCount();
    Pick(0);
    EXPECT_EQ(List().GetCount(), count + 2);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);
    wxString undo;
    controller->GetUndoActionText(undo);
    EXPECT_EQ(undo, GetTextForKey(wxS("UNDO/CUSTOMMARKADD")));
    int selected = 0;
    for (int i = 0; i < List().GetCount(); ++i)
    {
        const CustomMark& mark = *List().GetMark(i);
        if (!mark.selected)
            continue;
        ++selected;
        EXPECT_EQ(mark.name, wxS("Pair"));
        EXPECT_EQ(mark.linkImposition, -1);
        EXPECT_EQ(mark.linkMark, -1);
    }
    EXPECT_EQ(selected, 1) << "the mark added last is selected";

    SelectOnlyAdded(count);
    EXPECT_EQ(row->UpdateSelection(false), 0u);
    EXPECT_FALSE(row->GetCombo()->IsModified());
    List().GetMark(count)->width = 1.0;
    EXPECT_EQ(row->UpdateSelection(false), 99999u);
    EXPECT_TRUE(row->GetCombo()->IsModified());
}

// Selected marks that match no set mark the typed name as changed.
TEST_F(CustMarkSaveTest, UnmatchedSelectionMarksTheNameModified)
{
    AddTwo(5.0);
    row->GetCombo()->GetCombo()->ChangeValue(wxS("Draft"));
    EXPECT_EQ(row->UpdateSelection(false), 0u) << "no items: the count";
    EXPECT_EQ(row->GetCombo()->GetValue(), wxS("Draft*"));
}

// A PDF mark whose file the operator does not locate stops the set: the
// marks before it stay, as one step; with nothing added, no step at all.
TEST_F(CustMarkSaveTest, ADeclinedMissingPdfStopsTheSet)
{
    for (const bool pdfFirst : {false, true})
    {
        List().Clear();
        CustomMark pdf(CustomMark::KindPdf, controller->GetDocument().GetLengthUnit(),
                       controller->GetDocument().GetWidthUnit());
        pdf.GetPdfPage().SetFilePath(data.Path() + wxS("/missing.pdf"));
        ASSERT_TRUE(pdf.HasPdfPath());
        if (pdfFirst)
            List().AddMark(pdf, true);
        List().AddNewMark(CustomMark::KindRectangle);
        if (!pdfFirst)
            List().AddMark(pdf, true);
        List().AddNewMark(CustomMark::KindEllipse);
        SelectAll();
        const wxString name = pdfFirst ? wxS("B") : wxS("A");
        SaveAs(name);
        List().Clear();
        const int steps = controller->GetUndoCount();
        Pick(row->GetCombo()->FindString(name));
        EXPECT_EQ(List().GetCount(), pdfFirst ? 0 : 1) << name;
        EXPECT_EQ(controller->GetUndoCount(), steps + (pdfFirst ? 0 : 1)) << name;
    }
}

} // namespace
