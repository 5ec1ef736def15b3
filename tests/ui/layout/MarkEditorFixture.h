#pragma once
// The info palette with its custom-mark editor page, over a controller with
// a stand-in main window: the controller's refresh of the page, where a
// control shows, and the commands of the page's controls sent as the main
// window sends them.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "CustomMarks.h"
#include "DataInt.h"
#include "InterfaceUpdates.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "PaletteData.h"
#include "WindowRegistry.h"
#include "wxIPanel.h"
#include "wxTPanel.h"
#include "wxVComboCtrl.h"

namespace mark_editor_test
{

constexpr int MarkTool = 4;
constexpr int GuideTool = 6;

class MarkEditorTest : public layout_test::LayoutTest
{
protected:
    MarkEditorTest() : host(new dock_test::DockTestHost)
    {
        bar = BuildInfoPalette(host, controller.get());
        // The palette's first showing measures it, which ends its build;
        // until then rows keep their state.
        bar->GetTPanel()->SetBuilding(false);
    }
    ~MarkEditorTest() override
    {
        bar->Destroy();
        delete host;
    }

    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }

    // The controller's refresh of the info palette with the tool on.
    void Refresh(int tool)
    {
        window.toolState = tool;
        UpdateInfoPanel(*controller, true);
    }

    // Shown on screen as far as the palette goes: the window and every
    // parent up to the content panel.
    static bool Shown(int id)
    {
        wxWindow* window = LookupWindow(id);
        if (!window)
            return false;
        for (; window && !window->IsTopLevel(); window = window->GetParent())
            if (!window->IsShown())
                return false;
        return true;
    }

    static bool Enabled(int id)
    {
        wxWindow* window = LookupWindow(id);
        return window && window->IsThisEnabled();
    }

    // The page's commands as the main window hands them to the controller:
    // a check box, radio button or toggle (the colour slots too) with its
    // state, a number field's value, a button or small label by its id, and
    // a list's chosen value.
    void Check(int id, bool on) { controller->DoImpositionCommand(id, on ? 1 : 0, true, true); }
    void Number(int id, double value)
    {
        DataFloat data(value);
        controller->DoImpositionValueCommand(id, data, true);
    }
    bool Press(int id) { return controller->DoMarkCommand(id, true, true, nullptr); }
    // A click on a clickable title or row label of a text panel.
    void Click(int id)
    {
        DataBool data(true);
        data.refreshPageStrips = true;
        controller->DoImpositionBoolCommand(id, data, true);
    }
    void List(int id, int value)
    {
        DataInt data(value);
        controller->DoMarksValueCommand(id, data);
    }

    dock_test::DockTestHost* host;
    wxIPanel* bar = nullptr;
};

// A choice as the combo reports it: the entry's value and key.
inline void Choose(int id, int value, const wxString& key = wxString())
{
    auto* combo = dynamic_cast<wxVComboCtrl*>(LookupWindow(id));
    ASSERT_NE(combo, nullptr);
    wxCommandEvent chosen(wxEVT_VCOMBO_CHOSEN, id);
    chosen.SetInt(value);
    chosen.SetString(key);
    chosen.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(chosen);
}

} // namespace mark_editor_test
