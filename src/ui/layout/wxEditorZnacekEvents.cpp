// The custom-mark editor page's controls that the main window's event
// table does not take: the page's lists (the selector, the moving mode, the
// name part, the border kind and the symbology) and its picture toggles
// (moving, position picking, booklet alternation). Each goes to the
// controller as the main window sends a command: by its id, one undo step
// named by the controller.

#include "wxEditorZnacek.h"

#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "DataInt.h"
#include "KitEvents.h"
#include "MarkEditorRefresh.h"
#include "Montaz.h"
#include "wxIPanel.h"
#include "wxTPanel.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>

namespace
{
constexpr int Selector = 6668;
constexpr int Symbology = 6670;
// The sheet choice (6661) and the data-field lists (6681-6683) go on to the
// main window, which asks its questions or opens the data palette first.
constexpr int ListIds[] = {6667, 6669, 6671, 6676};
constexpr int ToggleIds[] = {6505, 6507, 6512};
} // namespace

void wxEditorZnacek::BindCommands()
{
    content->Bind(wxEVT_VCOMBO_CHOSEN, [this](wxCommandEvent& event) {
        CProstredi* controller = palette.GetController();
        const int id = event.GetId();
        Montaz* imposition = controller ? controller->GetCurrentMontaz() : nullptr;
        if (!imposition)
        {
            event.Skip();
            return;
        }
        if (id == Selector)
        {
            const ControllerMainWindow* window = controller->GetMainFrame();
            ChooseSelectorEntry(*imposition, window ? window->GetToolState() : 0, event.GetInt(),
                                event.GetString());
            controller->RefreshViews(false, false, true, true, false);
            return;
        }
        for (int listId : ListIds)
        {
            if (id != listId)
                continue;
            DataInt chosen(event.GetInt());
            chosen.text = event.GetString();
            controller->DoMarksValueCommand(id, chosen);
            return;
        }
        event.Skip();
    });
    content->Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent& event) {
            CProstredi* controller = palette.GetController();
            auto* choice = dynamic_cast<wxChoice*>(event.GetEventObject());
            const int index = event.GetSelection();
            if (!controller || !controller->GetCurrentMontaz() || !choice || index < 0)
                return;
            // The item's client data is the symbology's code.
            auto* code = dynamic_cast<DataComboIndex*>(choice->GetClientObject(static_cast<unsigned>(index)));
            if (!code)
                return;
            DataInt chosen(code->index);
            controller->DoMarksValueCommand(Symbology, chosen);
        },
        Symbology);
    // Turning the barcode's notebook refreshes the page now on top.
    barcodeNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() != barcodeNotebook)
            return;
        CProstredi* controller = palette.GetController();
        if (controller && controller->GetCurrentMontaz())
            UpdateBarcodePage(*controller, *this);
        palette.RelayoutEditor();
    });
    for (int id : ToggleIds)
        content->Bind(
            wxEVT_TOGGLEBUTTON,
            [this](wxCommandEvent& event) {
                if (CProstredi* controller = palette.GetController(); controller && controller->GetCurrentMontaz())
                    controller->DoImpositionCommand(event.GetId(), event.GetInt(), true, true);
            },
            id);
}
