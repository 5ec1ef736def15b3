// The sheet field is a multi-line rich field shown as one line (so that the
// job's numbers can have their own colour): real key presses must still
// commit on Enter without starting a second line, and Escape must restore
// the numbers. Runs alone: without a window manager the keyboard focus
// follows the pointer, which other programs' windows would take.

#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "TextTable.h"
#include "YieldUntil.h"
#include "wxNavigArch.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <vector>

TEST(SheetFieldKeys, EnterCommitsOnOneLineAndEscapeRestores)
{
    LoadLanguage("EN", wxS(VLX_RESOURCES_DIR "/lng"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "navigator", wxPoint(0, 0), wxSize(1100, 120));
    auto* navigator = new wxNavigArch(frame, wxString(), true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(navigator, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    CisloArchu numbers;
    numbers.sheet = 3;
    numbers.sheetcount = 10;
    numbers.jobsheet = numbers.jobsheetcount = -1;
    navigator->SetSheetInfo(numbers, true, true);
    std::vector<int> entered;
    frame->Bind(wxEVT_SHEET_ENTERED, [&](wxCommandEvent& e) { entered.push_back(e.GetInt()); });
    wxTextCtrl* field = navigator->GetSheetField();
    ASSERT_TRUE(YieldUntil([&] { return field->IsShownOnScreen(); }));

    wxUIActionSimulator keys;
    const wxRect at = field->GetScreenRect();
    keys.MouseMove(at.x + 5, at.y + 5);
    field->SetFocus();
    ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == field; }));
    field->SelectAll();
    keys.Char('7');
    ASSERT_TRUE(YieldUntil([&] { return field->GetValue() == "7"; }));
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(YieldUntil([&] { return !entered.empty(); }));
    EXPECT_EQ(entered, std::vector<int>{7});
    EXPECT_EQ(field->GetValue(), "7 of 10");
    EXPECT_EQ(field->GetNumberOfLines(), 1);

    keys.Char('4');
    ASSERT_TRUE(YieldUntil([&] { return field->GetValue().Contains("4"); }));
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(YieldUntil([&] { return field->GetValue() == "7 of 10"; }));
    EXPECT_EQ(entered.size(), 1u);
    frame->Destroy();
}
