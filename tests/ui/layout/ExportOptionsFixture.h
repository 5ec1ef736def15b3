/*
 * Lets a test open the dialog, work its controls and read back both the edited setting and the
 * stored ones. Open copies the test's setting and sheet size into members the dialog points to;
 * the click helpers then find controls by id and send them events, so the dialog has to be open
 * first. Store and Stored use the same settings store the setup clears, so a test starts without
 * named settings. Answers belong in the queue before the step that raises a box.
 */
#pragma once
// The export options dialog over a small controller (millimetres, a new
// job), with a scripted modal runner that records every message box and
// answers it from a queue, and helpers that click the dialog's controls as
// the toolkit reports the clicks.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "NamedExportSettings.h"
#include "RememberedAnswers.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxExpOptionsDial.h"
#include "wxInfo.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <wx/frame.h>

namespace export_options_test
{

constexpr int Mm = 1;

class ExportOptionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    ExportOptionsTest() : controller(&window, Mm, Mm) {}

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        ClearRememberedAnswers();
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup(NamedExportSettingsGroup);
        }
        ModalRunner runner;
        // Stands in for the modal loop: a dialog that is no wxIDialog is cancelled unrecorded; a
        // box takes the next answer, or OK once the queue is empty, and its return code goes back
        // to the caller.
        runner.runDialog = [this](wxDialog& dialog) -> int {
            auto* box = dynamic_cast<wxIDialog*>(&dialog);
            if (!box)
                return wxID_CANCEL;
            messages.push_back(box->messageText ? box->messageText->GetLabel() : wxString());
            int button = wxID_OK;
            if (!answers.empty())
            {
                button = answers.front();
                answers.pop_front();
            }
            PressDialogButton(dialog, button);
            return dialog.GetReturnCode();
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        // The dialog goes while the runner, controller and window it may need are still there. The
        // runner is then removed because it captures this fixture.
        dialog.reset();
        SetModalRunner(ModalRunner());
        SetMeasureToolRunner(nullptr);
        wxTheApp->ProcessPendingEvents();
    }

    // Opens the dialog over the setting on a sheet of the size.
    wxExpOptionsDial& Open(const ExportSetting& setting, double width = 320, double height = 450,
                           wxPoint position = wxPoint(0, 0))
    {
        // The old dialog was given pointers to the members overwritten below, so it is destroyed
        // before they change.
        dialog.reset();
        caller = setting;
        sheet[0] = width;
        sheet[1] = height;
        dialog = std::make_unique<wxExpOptionsDial>(window.frame, wxS("Export options"), &caller, &controller,
                                                    position, Mm, Mm, sheet, &jobFlag);
        return *dialog;
    }
    ExportSetting& Edited() { return dialog->GetEdited(); }

    template <typename T> T* Control(int id)
    {
        // A missing control and one of another type both fail the test here, but the null is still
        // returned, so callers must check it.
        T* control = dynamic_cast<T*>(LookupWindow(id));
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    SpinText* Field(int id) { return Control<SpinText>(id); }
    // An unknown id counts as hidden. IsShown tells the control's own state and not its parents'.
    bool Shown(int id) { return LookupWindow(id) && LookupWindow(id)->IsShown(); }
    bool Enabled(int id) { return LookupWindow(id) && LookupWindow(id)->IsEnabled(); }
    bool Checked(int id)
    {
        wxWindow* w = LookupWindow(id);
        if (auto* box = dynamic_cast<wxCheckBox*>(w))
            return box->IsChecked();
        if (auto* radio = dynamic_cast<wxRadioButton*>(w))
            return radio->GetValue();
        return false;
    }

    void ClickCheck(int id, bool on)
    {
        auto* box = Control<wxCheckBox>(id);
        ASSERT_NE(box, nullptr);
        // SetValue sends no event in wxWidgets, so the click is completed by one sent by hand.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    void ClickRadio(int id)
    {
        auto* radio = Control<wxRadioButton>(id);
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetInt(1);
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
    void Press(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        // A toggle sends another event type than a button. Its pressed state is left as it was.
        wxCommandEvent event(dynamic_cast<wxToggleButton*>(button) ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Types into a number field and leaves it.
    void Type(int id, const wxString& text)
    {
        SpinText* field = Field(id);
        ASSERT_NE(field, nullptr);
        // ChangeValue raises no text event, so the new text takes effect through Commit.
        field->GetTextCtrl()->ChangeValue(text);
        field->Commit();
    }
    void TypeName(const wxString& name) { dialog->GetPresetRow()->GetCombo()->ChangeValue(name); }
    wxString ComboText() { return dialog->GetPresetRow()->GetValue(); }

    static ExportSetting Correction(const wxString& name, double shiftX)
    {
        ExportSetting s;
        s.CorName = name;
        s.Cor = true;
        s.CorValidBack = true;
        s.CorShiftXFront = shiftX;
        s.CorSheetWidth = 320;
        s.CorSheetHeight = 450;
        return s;
    }
    static void Store(const std::vector<ExportSetting>& settings, const std::vector<wxString>& damaged = {})
    {
        std::vector<const ExportSetting*> list;
        // By reference, so that the list points at the caller's settings and not at a loop copy.
        for (const ExportSetting& s : settings)
            list.push_back(&s);
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        WriteNamedExportSettings(store, list, damaged, Mm);
    }
    static NamedExportSettings Stored()
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        return ReadNamedExportSettings(store, Mm);
    }
    static wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

    // Order matters: the controller is built with a pointer to the window, and the dialog with
    // pointers to members above it, so those are declared first and destroyed after it.
    StubMainWindow window{wxS("main"), wxPoint(0, 0), wxSize(400, 300),
                          wxFRAME_NO_TASKBAR | wxBORDER_NONE};
    CProstredi controller;
    ExportSetting caller;
    double sheet[2] = {320, 450};
    bool jobFlag = false;
    std::unique_ptr<wxExpOptionsDial> dialog;
    std::vector<wxString> messages;
    std::deque<int> answers;
};

} // namespace export_options_test
