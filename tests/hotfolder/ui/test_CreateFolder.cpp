// The dialog that names a new hot folder: the picked folder itself or a new
// folder of a typed name inside it, the line showing the resulting path, the
// OK button's state and the answer read after the dialog ran through the
// modal runner.

#include "KitTestApp.h"

#include "ModalRunner.h"
#include "TextTable.h"
#include "wxCreateFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

class CreateFolderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(0, 0), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        m_frame->Destroy();
    }

    std::unique_ptr<wxCreateFolder> Make(const wxString& location, bool createFolder)
    {
        return std::make_unique<wxCreateFolder>(m_frame, location, createFolder);
    }

    // Runs the dialog through the modal runner, which presses the button.
    int RunAndPress(wxCreateFolder& dialog, int button)
    {
        ModalRunner runner;
        runner.runDialog = [button](wxDialog& shown) { return PressDialogButton(shown, button); };
        SetModalRunner(runner);
        return RunModalDialog(dialog);
    }

    // Types into the name field as the user would: the text changes, then
    // the key is released.
    static void Type(wxCreateFolder& dialog, const wxString& text)
    {
        wxTextCtrl* field = dialog.GetNameField();
        field->ChangeValue(text);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.SetEventObject(field);
        field->ProcessWindowEvent(up);
    }

    static void ClickBox(wxCreateFolder& dialog, bool checked)
    {
        wxCheckBox* box = dialog.GetUseSelectedBox();
        box->SetValue(checked);
        wxCommandEvent click(wxEVT_CHECKBOX, wxCreateFolder::UseSelectedId);
        click.SetInt(checked ? 1 : 0);
        click.SetEventObject(box);
        box->ProcessWindowEvent(click);
    }

    static bool OkEnabled(wxCreateFolder& dialog)
    {
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return dialog.FindWindow(wxCreateFolder::OkId)->IsEnabled();
    }

    static std::string Line(const wxCreateFolder& dialog)
    {
        return dialog.GetLocationLine()->GetLabel().utf8_string();
    }

    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(CreateFolderTest, ThePickedFolderItselfIsTheHotFolder)
{
    auto dialog = Make("/jobs/Incoming/", false);
    EXPECT_EQ(dialog->GetTitle(), "New hot folder");
    ASSERT_NE(dialog->GetUseSelectedBox(), nullptr);
    EXPECT_EQ(dialog->GetUseSelectedBox()->GetId(), wxCreateFolder::UseSelectedId);
    EXPECT_EQ(dialog->GetUseSelectedBox()->GetLabel(), "Use the selected folder Incoming");
    EXPECT_TRUE(dialog->GetUseSelectedBox()->GetValue());
    EXPECT_EQ(dialog->GetNameField()->GetValue(), "Incoming");
    EXPECT_FALSE(dialog->GetNameField()->IsEnabled());
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/");
    EXPECT_TRUE(OkEnabled(*dialog));

    EXPECT_EQ(RunAndPress(*dialog, wxCreateFolder::OkId), wxCreateFolder::OkId);
    EXPECT_EQ(dialog->GetName(), "Incoming");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/");
}

TEST_F(CreateFolderTest, ANewFolderIsNamedInsideThePickedOne)
{
    auto dialog = Make("/jobs/Incoming/", true);
    ASSERT_NE(dialog->GetUseSelectedBox(), nullptr);
    EXPECT_FALSE(dialog->GetUseSelectedBox()->GetValue());
    EXPECT_TRUE(dialog->GetNameField()->IsEnabled());
    EXPECT_EQ(dialog->GetNameField()->GetValue(), "");
    EXPECT_EQ(Line(*dialog), "Location ---");
    EXPECT_FALSE(OkEnabled(*dialog));
    // OK cannot end the dialog while the name is empty.
    EXPECT_EQ(PressDialogButton(*dialog, wxCreateFolder::OkId), 0);

    // The line follows each key.
    Type(*dialog, "P");
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/P/");
    Type(*dialog, "Proofs");
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/Proofs/");
    EXPECT_TRUE(OkEnabled(*dialog));

    EXPECT_EQ(RunAndPress(*dialog, wxCreateFolder::OkId), wxCreateFolder::OkId);
    EXPECT_EQ(dialog->GetName(), "Proofs");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/Incoming/");
    // The palette remembers the choice from the box.
    EXPECT_FALSE(dialog->GetUseSelectedBox()->GetValue());
}

TEST_F(CreateFolderTest, TheBoxSwitchesBetweenThePickedFolderAndATypedName)
{
    auto dialog = Make("/jobs/Incoming/", false);
    ClickBox(*dialog, false);
    EXPECT_EQ(dialog->GetNameField()->GetValue(), "");
    EXPECT_TRUE(dialog->GetNameField()->IsEnabled());
    EXPECT_EQ(Line(*dialog), "Location ---");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/Incoming/");

    Type(*dialog, "Proofs");
    ClickBox(*dialog, true);
    EXPECT_EQ(dialog->GetNameField()->GetValue(), "Incoming");
    EXPECT_FALSE(dialog->GetNameField()->IsEnabled());
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/");

    // Cancel is the answer of the Cancel button (and of Escape).
    EXPECT_EQ(dialog->GetEscapeId(), wxCreateFolder::CancelId);
    EXPECT_EQ(RunAndPress(*dialog, wxCreateFolder::CancelId), wxCreateFolder::CancelId);
}

// A location picked without its closing separator is still read as a
// folder: for the box's label, for its parent, and in the line.
TEST_F(CreateFolderTest, ALocationWithoutItsSeparatorIsAFolder)
{
    auto dialog = Make("/jobs/Incoming", false);
    ASSERT_NE(dialog->GetUseSelectedBox(), nullptr);
    EXPECT_EQ(dialog->GetUseSelectedBox()->GetLabel(), "Use the selected folder Incoming");
    EXPECT_EQ(dialog->GetName(), "Incoming");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/");
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/");
    ClickBox(*dialog, false);
    Type(*dialog, "Proofs");
    EXPECT_EQ(Line(*dialog), "Location /jobs/Incoming/Proofs/");
    EXPECT_EQ(dialog->GetLocation(), "/jobs/Incoming");
}

// The root has no folder to use: the dialog only asks for a name.
TEST_F(CreateFolderTest, TheRootOffersNoBox)
{
    auto dialog = Make("/", false);
    EXPECT_EQ(dialog->GetUseSelectedBox(), nullptr);
    EXPECT_EQ(dialog->FindWindow(wxCreateFolder::UseSelectedId), nullptr);
    EXPECT_TRUE(dialog->GetNameField()->IsEnabled());
    EXPECT_EQ(Line(*dialog), "Location ---");
    Type(*dialog, "Hot");
    EXPECT_EQ(Line(*dialog), "Location /Hot/");
    EXPECT_EQ(RunAndPress(*dialog, wxCreateFolder::OkId), wxCreateFolder::OkId);
    EXPECT_EQ(dialog->GetName(), "Hot");
    EXPECT_EQ(dialog->GetLocation(), "/");
}

// The name field starts as wide as the line with a typical name, and a line
// that outgrows the field widens the dialog.
TEST_F(CreateFolderTest, TheDialogIsWideEnoughForTheLine)
{
    auto dialog = Make("/jobs/Incoming/", true);
    wxStaticText* line = dialog->GetLocationLine();
    wxTextCtrl* field = dialog->GetNameField();
    const int sampleWidth = line->GetTextExtent("Location /jobs/Incoming/ABCDEFGHI").GetWidth();
    EXPECT_GE(field->GetMinSize().GetWidth(), sampleWidth);
    EXPECT_GE(field->GetSize().GetWidth(), sampleWidth);
    const int before = dialog->GetSize().GetWidth();

    const wxString longName(wxS('W'), 80);
    Type(*dialog, longName);
    const int lineWidth = line->GetTextExtent(line->GetLabel()).GetWidth();
    EXPECT_GT(lineWidth, sampleWidth);
    EXPECT_GE(field->GetSize().GetWidth(), lineWidth);
    EXPECT_GE(line->GetSize().GetWidth(), lineWidth);
    EXPECT_GT(dialog->GetSize().GetWidth(), before);
}
