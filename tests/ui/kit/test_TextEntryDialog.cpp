#include "KitTestApp.h"

#include "wxVTextEntryDialog.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

// The text-entry dialog opens at its anchor and stays inside a work area.

namespace
{

wxTextCtrl* FindTextField(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            return field;
        if (wxTextCtrl* inner = FindTextField(child))
            return inner;
    }
    return nullptr;
}

TEST(TextEntryDialog, TheDialogLandsInsideTheWorkAreaOfItsDisplay)
{
    // Two displays side by side; the first has a panel along its top.
    const std::vector<wxRect> areas = {wxRect(0, 24, 1000, 776), wxRect(1000, 0, 800, 600)};
    // A 300 × 150 dialog whose field lies 20 px right of and 40 px below
    // its corner and is 20 px high: the field's left edge goes 2 px left of
    // the anchor (22 in all), the corner 50 px above it.
    const wxRect dialog(50, 60, 300, 150);
    const wxRect field(70, 100, 200, 20);
    struct Case
    {
        const char* where;
        wxPoint anchor;
        int parentDisplay;
        wxPoint expected;
    } cases[] = {
        {"inside", {500, 400}, -1, {478, 350}},
        {"near the right edge", {950, 400}, -1, {700, 350}},
        {"near the bottom edge", {500, 790}, -1, {478, 650}},
        {"near the bottom right corner", {990, 795}, -1, {700, 650}},
        {"left of the area", {5, 400}, -1, {0, 350}},
        {"above the area", {500, 20}, -1, {478, 24}},
        {"near the right edge of the second display", {1790, 300}, -1, {1500, 250}},
        {"below the second display, parent on it", {1900, 700}, 1, {1500, 450}},
        {"below the second display, no parent", {1900, 700}, -1, {700, 650}},
        {"parent display unknown", {1900, 700}, 5, {700, 650}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        const wxPoint placed =
            PlaceTextEntryDialog(c.anchor, dialog, field, 2, areas, c.parentDisplay);
        EXPECT_EQ(placed, c.expected);
    }
}

TEST(TextEntryDialog, TheFieldOpensAtTheAnchor)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "anchor");
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxPoint anchor(area.x + area.width / 2, area.y + area.height / 2);
    {
        wxVTextEntryDialog dialog(frame, "Name:", "Rename", "sheet", anchor);
        wxTextCtrl* field = FindTextField(&dialog);
        ASSERT_NE(field, nullptr);
        // Shown, so that the toolkit knows where the field is on the screen
        // (there is no window manager to add a border).
        dialog.Show();
        wxYield();
        const wxPoint at = field->GetScreenPosition();
        EXPECT_EQ(at.x, anchor.x - 2);
        EXPECT_EQ(at.y + field->GetSize().GetHeight() / 2, anchor.y);
        EXPECT_EQ(dialog.GetValue(), "sheet");
        dialog.Hide();
    }
    frame->Destroy();
}

} // namespace
